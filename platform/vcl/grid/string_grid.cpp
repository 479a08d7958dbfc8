/*
 * Keeps the grid's contents in rows_, one entry per grid row, where a row has no cells until
 * something is written to it. Reads go through find, which gives null for a missing cell, and
 * writes go through at, which makes the row's cells or throws. The move and size overrides
 * rearrange rows_ before they call the inherited method.
 */
#include "platform/vcl/grid/string_grid.h"

#include <algorithm>

TStringGrid::TStringGrid(TComponent* owner) : TCustomGrid(owner) {
    rows_.resize(size_t(RowCount()));
}

const TStringGrid::Cell* TStringGrid::find(int col, int row) const {
    if (row < 0 || col < 0 || size_t(row) >= rows_.size()) return nullptr;
    const auto& cells = rows_[size_t(row)];
    return size_t(col) < cells.size() ? &cells[size_t(col)] : nullptr;
}

TStringGrid::Cell& TStringGrid::at(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        throw EInvalidGridOperation("Grid index out of range");
    auto& cells = rows_[size_t(row)];
    // The first write makes the whole row: setting column 2 of an untouched 5-column row makes 5
    // cells. It also lengthens a row left short when columns were added.
    if (cells.size() <= size_t(col)) cells.resize(size_t(ColCount()));
    return cells[size_t(col)];
}

std::u16string TStringGrid::Cells(int col, int row) const {
    const Cell* cell = find(col, row);
    return cell ? cell->text : std::u16string();
}

void TStringGrid::SetCells(int col, int row, const std::u16string& text) {
    at(col, row).text = text;
    InvalidateCell(col, row);
}

TObject* TStringGrid::Objects(int col, int row) const {
    const Cell* cell = find(col, row);
    return cell ? cell->object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* object) {
    at(col, row).object = object;
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (DefaultDrawing()) Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    TCustomGrid::DrawCell(col, row, rect, state);
}

std::u16string TStringGrid::GetEditText(int col, int row) {
    return Cells(col, row);
}

void TStringGrid::SetEditText(int col, int row, const std::u16string& value) {
    SetCells(col, row, value);
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
    for (auto& cells : rows_) {
        if (cells.empty()) continue;
        // The row may be shorter than the column count, and both indexes must fall inside it.
        cells.resize(size_t(ColCount()));
        Cell moved = std::move(cells[size_t(fromIndex)]);
        cells.erase(cells.begin() + fromIndex);
        // toIndex counts after the removal: moving 1 to 3 turns A B C D into A C D B.
        cells.insert(cells.begin() + toIndex, std::move(moved));
    }
    TCustomGrid::ColumnMoved(fromIndex, toIndex);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
    std::vector<Cell> moved = std::move(rows_[size_t(fromIndex)]);
    rows_.erase(rows_.begin() + fromIndex);
    rows_.insert(rows_.begin() + toIndex, std::move(moved));
    TCustomGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    rows_.resize(size_t(RowCount()));
    // Only a smaller count needs work here; at lengthens rows when they are written.
    if (ColCount() < oldColCount)
        for (auto& cells : rows_)
            if (cells.size() > size_t(ColCount())) cells.resize(size_t(ColCount()));
    TCustomGrid::SizeChanged(oldColCount, oldRowCount);
}
