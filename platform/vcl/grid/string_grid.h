#pragma once
// The VCL's string grid: the grid with a text and an object for every cell
// (Cells, Objects). With DefaultDrawing a cell shows its text 2 pixels in
// from its top left corner, clipped to the cell; the in-place editor edits
// the texts. Texts and objects move with their columns and rows, and the
// cells beyond a smaller column or row count are dropped.
#include <string>
#include <vector>

#include "platform/vcl/grid/custom_grid.h"

class TStringGrid : public TCustomGrid {
public:
    explicit TStringGrid(TComponent* owner);

    // The empty text and null outside the grid.
    std::u16string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::u16string& text);
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* object);

    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    std::u16string GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const std::u16string& value) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    struct Cell {
        std::u16string text;
        TObject* object = nullptr;
    };
    // By row; a row's cells are made when one of them is set.
    std::vector<std::vector<Cell>> rows_;
    const Cell* find(int col, int row) const;
    Cell& at(int col, int row);
};
