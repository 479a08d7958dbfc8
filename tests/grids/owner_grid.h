#pragma once
// The owner of a grid in the grid tests: a grid (a standard grid, or any
// grid of the chain with OwnerGridOf) shown in a window of its own (no
// frame, the tables of the default fonts and text elements) whose
// OnCellData serves texts from a map and counts the calls.
#include <QApplication>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "grids/qv_standard_grid.h"
#include "tests/common/gui_test_env.h"

namespace owner_grid {

template <class Grid> struct OwnerGridOf {
    explicit OwnerGridOf(int cols = 4, int rows = 10, int width = 400, int height = 300,
                         bool show = true) {
        grid.SetFontTable(DefaultQvFontTable());
        grid.SetTextElemTable(default_text_elem);
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        grid.SetBounds(0, 0, width, height);
        grid.OnCellData = [this](TObject*, GridCellData& data) {
            ++calls;
            const auto found = texts.find({data.col, data.row});
            if (found != texts.end()) data.text = found->second;
            if (style) style(data);
        };
        if (show) Show();
    }
    void Show() {
        grid.ScrollArea()->show();
        QApplication::processEvents();
    }
    void Focus() {
        grid.ScrollArea()->activateWindow();
        grid.SetFocus();
        QApplication::processEvents();
    }
    QWidget* viewport() const { return grid.ScrollArea()->viewport(); }
    // The client area's pixels after a full repaint.
    QImage paint() {
        QApplication::processEvents();
        return viewport()->grab().toImage();
    }
    // A point inside a cell, dx and dy from its top left corner.
    QPoint at(int col, int row, int dx = 4, int dy = 4) const {
        const TRect r = grid.CellRect(col, row);
        return QPoint(r.Left + dx, r.Top + dy);
    }

    Grid grid{nullptr};
    std::map<std::pair<int, int>, std::u16string> texts;
    std::function<void(GridCellData&)> style;
    int calls = 0;
};

using OwnerGrid = OwnerGridOf<QV_standard_grid>;

} // namespace owner_grid
