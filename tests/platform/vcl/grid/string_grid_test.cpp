// The string grid on the offscreen platform: its texts drawn into their
// cells, and the cells outside the grid.
#include "platform/vcl/grid/string_grid.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "tests/common/gui_test_env.h"

TEST(StringGrid, DefaultDrawingWritesTheCellTexts) {
    TStringGrid grid(nullptr);
    grid.Font.Name = u"DejaVu Sans";
    grid.Font.Height = -11;
    grid.SetBorderStyle(bsNone);
    grid.SetBounds(0, 0, 300, 200);
    grid.ScrollArea()->show();
    QApplication::processEvents();
    grid.SetCells(2, 2, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"); // wider than the cell
    grid.SetCells(1, 0, u"Head");
    const QImage image = grid.ScrollArea()->viewport()->grab().toImage();
    const auto inkIn = [&](const TRect& r) {
        int ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                ink += qGray(image.pixel(x, y)) < 100; // dark: text, not fill
        return ink;
    };
    const TRect text = grid.CellRect(2, 2);
    EXPECT_GT(inkIn(text), 20);
    EXPECT_EQ(inkIn(grid.CellRect(3, 3)), 0);
    // The text stops at the cell's edge: the next cell stays clean.
    EXPECT_EQ(inkIn(grid.CellRect(3, 2)), 0);
    // It starts 2 pixels in from the cell's left edge.
    EXPECT_EQ(inkIn(TRect{text.Left, text.Top, text.Left + 2, text.Bottom}), 0);
    EXPECT_GT(inkIn(grid.CellRect(1, 0)), 5);
    EXPECT_EQ(grid.Cells(2, 9), u""); // past the rows: empty
    EXPECT_THROW(grid.SetCells(5, 0, u"x"), EInvalidGridOperation);
}
