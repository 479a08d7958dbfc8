// The standard grid's painting and measuring on the offscreen platform: the
// owner is not asked before the first paint; the header gradient, the focus
// glass and the check mark in their pixels; rows growing to their texts;
// column fitting by a double click on a header edge; the current-row glass,
// checked rows, the blocked first row, the align column and the sort arrow.
#include "grids/qv_standard_grid.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "base/color_contrast.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/resources.h"
#include "tests/common/canvas_surface.h"
#include "tests/grids/owner_grid.h"

namespace qv_standard_grid_test {

using owner_grid::OwnerGrid;

// The pixels of a column of a cell (x from its left), rows 0 to height - 1,
// against the same column of a reference image.
void expect_column(const QImage& image, const TRect& cell, const QImage& reference, int x, int from,
                   int to) {
    for (int y = from; y < to; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(pixel_color(image, cell.Left + x, cell.Top + y), pixel_color(reference, x, y));
    }
}

TEST(StandardGrid, TheOwnerIsNotAskedBeforeTheFirstPaint) {
    OwnerGrid owner(4, 10, 400, 300, false);
    QV_standard_grid& grid = owner.grid;
    owner.texts[{2, 4}] = u"one\ntwo\nthree";
    const int stored = grid.RowHeights(4);
    EXPECT_EQ(grid.UpdateRowHeight(4), stored);
    EXPECT_EQ(grid.GetCellText(2, 4), u"");
    EXPECT_FALSE(grid.ValidData());
    EXPECT_EQ(owner.calls, 0);

    owner.Show();
    EXPECT_TRUE(grid.ValidData());
    EXPECT_GT(owner.calls, 0);
    EXPECT_EQ(grid.GetCellText(2, 4), u"one\ntwo\nthree");
}

TEST(StandardGrid, AThreeLineTextGrowsItsRowAndAHiddenRowStaysHidden) {
    OwnerGrid owner(4, 10, 400, 300, false);
    QV_standard_grid& grid = owner.grid;
    owner.texts[{2, 4}] = u"one\ntwo\nthree";
    owner.texts[{1, 3}] = u"one line";
    owner.texts[{1, 5}] = u"a\nb\nc\nd";
    grid.SetRowHeights(5, -1);
    owner.Show();
    const int h = DefaultQvFontTable()[0].height;
    EXPECT_EQ(grid.RowHeights(4), 3 * h + 4);
    EXPECT_EQ(grid.RowHeights(3), grid.DefaultRowHeight()); // one line is lower than the default
    EXPECT_EQ(grid.RowHeights(5), -1);
    // A handler may change the computed height.
    grid.OnDrawCellSetRowHeight = [](TObject*, int row, int& height) {
        if (row == 4) height = 70;
    };
    EXPECT_EQ(grid.UpdateRowHeight(4), 70);
    EXPECT_EQ(grid.RowHeights(4), 70);
}

// The writers of the one-line mode, the sort column and its direction show
// the change at once: the rows are measured again and the grid repaints
// (it asks its owner for the cells again); the same value changes nothing.
TEST(StandardGrid, OneLineModeAndSortArrowWritersShowTheChangeAtOnce) {
    OwnerGrid owner(4, 10, 400, 300);
    QV_standard_grid& grid = owner.grid;
    owner.texts[{2, 4}] = u"one\ntwo\nthree";
    grid.UpdateView();
    QApplication::processEvents();
    const int h = DefaultQvFontTable()[0].height;
    ASSERT_EQ(grid.RowHeights(4), 3 * h + 4);

    const auto repainted = [&](const std::function<void()>& change) {
        QApplication::processEvents();
        const int before = owner.calls;
        change();
        QApplication::processEvents();
        return owner.calls > before;
    };
    EXPECT_TRUE(repainted([&] { grid.setOneLineList(true); }));
    EXPECT_TRUE(grid.OneLineList);
    EXPECT_EQ(grid.RowHeights(4), grid.DefaultRowHeight());
    EXPECT_TRUE(repainted([&] { grid.setSortColNumber(2); }));
    EXPECT_EQ(grid.SortColNumber, 2);
    EXPECT_TRUE(repainted([&] { grid.setSortColType(sctUp); }));
    EXPECT_EQ(grid.SortColType, sctUp);
    EXPECT_FALSE(repainted([&] {
        grid.setSortColNumber(2);
        grid.setSortColType(sctUp);
        grid.setOneLineList(true);
    }));
    EXPECT_TRUE(repainted([&] { grid.setOneLineList(false); }));
    EXPECT_EQ(grid.RowHeights(4), 3 * h + 4);
}

TEST(StandardGrid, HeaderGradientFocusGlassAndCheckMarkInTheirPixels) {
    OwnerGrid owner(4, 10, 400, 300, false);
    QV_standard_grid& grid = owner.grid;
    grid.UseChecksOptions = checks_option(ucDrawCheck);
    owner.Show();
    owner.Focus();
    grid.checkRow(3, true);
    const QImage image = owner.paint();
    const QV_Colors& colors = *grid.Colors();
    ASSERT_NE(grid.HeaderGradientHi(), grid.HeaderGradientLo());

    // The header cell: the gradient inside a raised one-pixel frame.
    const TRect header = grid.CellRect(1, 0);
    const int w = header.Width(), h = header.Height();
    CanvasSurface gradient(w, h, Qt::white);
    DrawGradient(&gradient.canvas, TRect{0, 0, w, h}, grid.HeaderGradientHi(),
                 grid.HeaderGradientLo());
    expect_column(image, header, gradient.done(), w / 2, 1, h);
    EXPECT_EQ(pixel_color(image, header.Left + w / 2, header.Top),
              ColorToRGB(colors.HeaderBorderHi()));
    EXPECT_EQ(pixel_color(image, header.Left + w / 2, header.Bottom),
              ColorToRGB(colors.HeaderBorderLo()));
    EXPECT_EQ(pixel_color(image, header.Right, header.Top + h / 2),
              ColorToRGB(colors.HeaderBorderLo()));

    // The focused current cell: the focus glass, then its grid lines.
    ASSERT_TRUE(grid.Focused());
    const TRect current = grid.CellRect(grid.Col(), grid.Row());
    CanvasSurface glass(w, current.Height(), Qt::white);
    DrawGlass(&glass.canvas, TRect{0, 0, w, current.Height()}, colors.FocusGradientHi(),
              colors.FocusGradientMid(), colors.FocusGradientLo());
    expect_column(image, current, glass.done(), w / 2, 0, current.Height());
    EXPECT_EQ(pixel_color(image, current.Left + w / 2, current.Bottom),
              ColorToRGB(colors.LinesColor()));
    // Its neighbour is a plain white cell.
    const TRect plain = grid.CellRect(grid.Col() + 1, grid.Row());
    EXPECT_EQ(pixel_color(image, plain.Left + w / 2, plain.Top + 3), clWhite);

    // The check mark "√" in the fixed column of the checked row.
    const TRect mark = grid.CellRect(0, 3);
    CanvasSurface symbol(mark.Width(), mark.Height(), QColor(BgrToRgb(clBtnFace)));
    const QV_FONT& font = DefaultQvFontTable()[0];
    symbol.canvas.Font.Assign(*font.font);
    DrawTextQV(symbol.canvas.Handle(), font.ave_char_width, ColorToRGB(clBtnText),
               TRect{0, 0, mark.Width(), mark.Height()}, u"\u221A", DT_WORDBREAK);
    const QImage& reference = symbol.done();
    int differing = 0, ink = 0;
    for (int y = 0; y < mark.Height(); ++y) {
        for (int x = 0; x < mark.Width(); ++x) {
            differing +=
                pixel_color(image, mark.Left + x, mark.Top + y) != pixel_color(reference, x, y);
            ink += pixel_color(reference, x, y) != ColorToRGB(clBtnFace);
        }
    }
    EXPECT_GT(ink, 5);
    EXPECT_EQ(differing, 0);
    // The unchecked row's fixed cell shows no mark.
    const TRect bare = grid.CellRect(0, 2);
    for (int x = 0; x < bare.Width(); ++x)
        ASSERT_EQ(pixel_color(image, bare.Left + x, bare.Top + 5), ColorToRGB(clBtnFace)) << x;
}

TEST(StandardGrid, CheckedRowsShowAsTheOptionsSay) {
    OwnerGrid owner(4, 10);
    QV_standard_grid& grid = owner.grid;
    grid.checkRow(3, true);
    EXPECT_EQ(grid.GetCellState(2, 3) & GCS_SELECTED, 0u);
    grid.UseChecksOptions = checks_option(ucDrawSelected);
    EXPECT_EQ(grid.GetCellState(2, 3) & GCS_SELECTED, GCS_SELECTED);
    EXPECT_EQ(grid.GetCellState(0, 3) & GCS_SELECTED, 0u); // not in the fixed column
    grid.setUseChecks(false);
    EXPECT_EQ(grid.GetCellState(2, 3) & GCS_SELECTED, 0u);
}

TEST(StandardGrid, TheCurrentRowGlassLeavesTheFixedCells) {
    OwnerGrid owner(4, 10);
    QV_standard_grid& grid = owner.grid;
    grid.SetRow(4);
    EXPECT_EQ(grid.GetCellState(2, 4) & GCS_GLASS, 0u);
    grid.HighlightCurrentRow = true;
    EXPECT_EQ(grid.GetCellState(2, 4) & GCS_GLASS, GCS_GLASS);
    EXPECT_EQ(grid.GetCellState(3, 4) & GCS_GLASS, GCS_GLASS);
    EXPECT_EQ(grid.GetCellState(0, 4) & GCS_GLASS, 0u);
    EXPECT_EQ(grid.GetCellState(2, 5) & GCS_GLASS, 0u);
}

TEST(StandardGrid, ABlockedFirstRowShowsTheFirstDataRowOnTop) {
    OwnerGrid owner(3, 40);
    QV_standard_grid& grid = owner.grid;
    std::vector<int> asked;
    owner.style = [&](GridCellData& data) { asked.push_back(data.row); };
    grid.SetTopRow(6);
    ASSERT_EQ(grid.TopRow(), 6);
    asked.clear();
    grid.GetCellText(1, 6);
    grid.GetCellText(1, 7);
    grid.BlockFirstRow = true;
    grid.GetCellText(1, 6);
    grid.GetCellText(1, 7);
    EXPECT_EQ(asked, (std::vector<int>{6, 7, 1, 7}));
}

TEST(StandardGrid, ADoubleClickOnAHeaderEdgeFitsTheColumn) {
    OwnerGrid owner(5, 6, 500, 300);
    QV_standard_grid& grid = owner.grid;
    grid.DblClickAdjustColumnSize = true;
    owner.texts[{2, 1}] = u"a";
    owner.texts[{2, 2}] = u"a longer text";
    owner.texts[{2, 3}] = u"mid";
    std::vector<std::pair<int, int>> dblClickHead;
    grid.OnDblClickHead = [&](TObject*, int col, int row) { dblClickHead.push_back({col, row}); };
    const QV_FONT& font = DefaultQvFontTable()[0];
    CanvasSurface measure(10, 10, Qt::white);
    measure.canvas.Font.Assign(*font.font);
    const int fitted = measure.canvas.TextWidth(u"a longer text") + font.ave_char_width + 1;
    ASSERT_NE(fitted, grid.ColWidths(2));

    // On the right edge of column 2.
    QTest::mouseDClick(owner.viewport(), Qt::LeftButton, {},
                       QPoint(grid.CellRect(2, 0).Right - 1, 5));
    EXPECT_EQ(grid.ColWidths(2), fitted);
    EXPECT_TRUE(dblClickHead.empty());

    // Two pixels right of column 3's left edge fits the column before it.
    grid.SetColWidths(2, 64);
    QTest::mouseDClick(owner.viewport(), Qt::LeftButton, {},
                       QPoint(grid.CellRect(3, 0).Left + 2, 5));
    EXPECT_EQ(grid.ColWidths(2), fitted);
    EXPECT_EQ(grid.ColWidths(3), 64);
    EXPECT_TRUE(dblClickHead.empty());

    // Four pixels away it is a double click on the header.
    QTest::mouseDClick(owner.viewport(), Qt::LeftButton, {},
                       QPoint(grid.CellRect(3, 0).Left + 4, 5));
    EXPECT_EQ(dblClickHead, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(grid.ColWidths(3), 64);

    // A column of empty cells gets the least width.
    grid.adjustColumnSize(4);
    EXPECT_EQ(grid.ColWidths(4), QV_standard_grid::minColumnWidth + grid.GridLineWidth());
}

TEST(StandardGrid, TheAlignColumnTakesTheSpareWidthAndAutoSizeTheRows) {
    OwnerGrid owner(4, 3, 400, 300);
    QV_standard_grid& grid = owner.grid;
    grid.SetAlignColNumber(2);
    const int spare = grid.ClientWidth() - 4 * grid.GridLineWidth() - 3 * 64;
    EXPECT_EQ(grid.ColWidths(2), spare);

    // Too little room: the least width, and AutoSize makes room for the
    // horizontal scroll bar.
    grid.SetAlignColMinWidth(300);
    EXPECT_EQ(grid.ColWidths(2), 300);
    grid.SetAutoSize(true);
    QApplication::processEvents();
    const int rows = 3 * (grid.DefaultRowHeight() + grid.GridLineWidth());
    EXPECT_EQ(grid.Height(), rows + 2 + QV_standard_grid::HorizontalScrollBarHeight());
}

TEST(StandardGrid, TheSortArrowStandsTwelvePixelsLeftOfARightAlignedText) {
    OwnerGrid owner(4, 4, 400, 200);
    QV_standard_grid& grid = owner.grid;
    owner.texts[{2, 0}] = u"Ab";
    owner.style = [](GridCellData& data) {
        if (data.row == 0) data.AddTextFlag(DT_RIGHT);
    };
    const QImage without = owner.paint();
    grid.SortColNumber = 2;
    grid.SortColType = sctDown;
    grid.Invalidate();
    const QImage with = owner.paint();
    const TRect cell = grid.CellRect(2, 0);
    int minX = -1;
    for (int x = cell.Left; x < cell.Right && minX < 0; ++x) {
        for (int y = cell.Top; y < cell.Bottom; ++y) {
            if (pixel_color(with, x, y) != pixel_color(without, x, y)) {
                minX = x - cell.Left;
                break;
            }
        }
    }
    // The arrow picture's first column with ink.
    TBitmap arrow;
    ASSERT_TRUE(LoadBitmapResource(arrow, "DOWN"));
    int ink = -1;
    for (int x = 0; x < arrow.Width() && ink < 0; ++x)
        for (int y = 0; y < arrow.Height(); ++y)
            if (pixel_color(arrow.Image(), x, y) != clWhite) {
                ink = x;
                break;
            }
    CanvasSurface measure(10, 10, Qt::white);
    measure.canvas.Font.Assign(*DefaultQvFontTable()[2].font);
    const int w = measure.canvas.TextWidth(u"Ab");
    EXPECT_EQ(minX, cell.Width() - w - 12 + ink);

    // A long left-aligned text would put it past the cell: it stops 8 pixels
    // in from the right edge (the text itself kept to the left 10 pixels).
    owner.texts[{2, 0}] = u"A header text far wider than its column";
    owner.style = nullptr;
    grid.OnCellTextRect = [](TObject*, TRect& rect, GridCellData& data) {
        if (data.row == 0) rect.Right = 10;
    };
    grid.SortColNumber = -1;
    const QImage plain = owner.paint();
    grid.SortColNumber = 2;
    const QImage arrowed = owner.paint();
    int clampedX = -1;
    for (int x = cell.Left; x < cell.Right && clampedX < 0; ++x) {
        for (int y = cell.Top; y < cell.Bottom; ++y) {
            if (pixel_color(arrowed, x, y) != pixel_color(plain, x, y)) {
                clampedX = x - cell.Left;
                break;
            }
        }
    }
    EXPECT_EQ(clampedX, cell.Width() - 8 + ink);
}

TEST(StandardGrid, ASecondTextUnderAnEmptyFirstStandsAtTheTop) {
    OwnerGrid owner(4, 6, 400, 200);
    QV_standard_grid& grid = owner.grid;
    owner.style = [](GridCellData& data) {
        if (data.col == 2 && data.row == 3) data.text2 = u"second";
    };
    const QImage image = owner.paint();
    const TRect cell = grid.CellRect(2, 3);
    // Text element 19: its font (a struck-out one) and grey, in the shade of
    // that grey that reads on the white cell.
    const TEXT_ELEM& elem = default_text_elem[19];
    const QV_FONT& font = DefaultQvFontTable()[elem.fontIndex];
    CanvasSurface reference(cell.Width(), cell.Height(), Qt::white);
    reference.canvas.Font.Assign(*font.font);
    const TColor grey = TColor(readable_shade(uint32_t(ColorToRGB(elem.textColor)), {0xFFFFFF}, 5));
    DrawTextQV(reference.canvas.Handle(), font.ave_char_width, grey,
               TRect{0, 0, cell.Width(), cell.Height()}, u"second", DT_WORDBREAK);
    const QImage& expected = reference.done();
    int differing = 0, ink = 0;
    for (int y = 0; y < cell.Height(); ++y) {
        for (int x = 0; x < cell.Width(); ++x) {
            differing +=
                pixel_color(image, cell.Left + x, cell.Top + y) != pixel_color(expected, x, y);
            ink += pixel_color(expected, x, y) != clWhite;
        }
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(differing, 0);
}

TEST(StandardGrid, ThePipelineAppliesTheOneLineAndCheckBoxRules) {
    OwnerGrid owner(4, 6);
    QV_standard_grid& grid = owner.grid;
    owner.style = [](GridCellData& data) {
        data.AddTextFlag(DT_RIGHT);
        if (data.col == 3) {
            data.AddStateFlag(GCS_CHECKBOX);
            data.EnableEditor();
            data.enabled = data.row != 4;
        }
    };
    grid.OneLineList = true;
    grid.GetCellText(2, 3);
    EXPECT_EQ(grid.CellData().textFlags, DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS);
    grid.GetCellText(2, 0); // the header row keeps its word breaks
    EXPECT_EQ(grid.CellData().textFlags, DT_RIGHT | DT_WORDBREAK);
    EXPECT_EQ(grid.GetCellState(3, 3) & (GCS_EDITOR_ON | GCS_EDITOR_OFF), 0u);
    EXPECT_EQ(grid.GetCellState(3, 4) & (GCS_EDITOR_ON | GCS_EDITOR_OFF), GCS_EDITOR_OFF);
    EXPECT_EQ(grid.GetCellState(2, 4) & (GCS_EDITOR_ON | GCS_EDITOR_OFF), 0u);
}

// A cell far taller than the window (a long text wrapped) is painted a part
// at a time: the part of it a paint asks for has the pixels the whole cell
// would give there.
TEST(StandardGrid, APartOfATallCellIsPaintedAsTheWholeCellGivesIt) {
    OwnerGrid owner(3, 4, 300, 200);
    QV_standard_grid& grid = owner.grid;
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    owner.texts[{1, 1}] = text;
    grid.UpdateView();
    QApplication::processEvents();
    const TRect cell = grid.CellRect(1, 1);
    ASSERT_GT(grid.RowHeights(1), 200) << "the row is taller than the window";
    QWidget* viewport = owner.viewport();
    QImage whole(viewport->size(), QImage::Format_RGB32);
    viewport->render(&whole);
    for (const QRect part :
         {QRect(cell.Left, 120, cell.Width(), 30), QRect(cell.Left + 10, 60, 40, 100)}) {
        SCOPED_TRACE(part.top());
        QImage painted(viewport->size(), QImage::Format_RGB32);
        painted.fill(Qt::magenta);
        viewport->render(&painted, QPoint(), QRegion(part));
        // The region's top left lands on the image's.
        EXPECT_EQ(painted.copy(QRect(QPoint(0, 0), part.size())), whole.copy(part));
    }
}

} // namespace qv_standard_grid_test
