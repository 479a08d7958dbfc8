// The column grid's input: the current cell stepping over hidden columns and
// rows, arrows at the ends of a row, the editors and selection events by
// column id, the header button and its menu, and row dragging.
#include <QCursor>
#include <algorithm>
#include <cstdlib>

#include "grids/qv_column_grid.h"
#include "platform/vcl/forms/forms.h"

// --- Selection over hidden columns and rows ------------------------------------------------------

bool QV_column_grid::SelectCell(int col, int row) {
    // Positions outside the grid are refused before any width or height is looked up.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
    // A width of -1 marks a hidden column. With row selection the column doesn't matter, so a
    // hidden one is accepted.
    if (ColWidths(col) != -1 || (Options() & goRowSelect)) {
        if (RowHeights(row) != -1) {
            notifyWinEvents(col, row);
            return QV_editors_grid::SelectCell(col, row);
        }
        // A hidden row: the current row moves on past it.
        if (row >= Row()) {
            // This cell is refused and the neighbour is asked for in the same direction. Coming
            // down from row 3 onto hidden row 5 asks for row 6, coming up from row 7 asks for row
            // 4. At either end of the data rows the current cell stays.
            if (row < RowCount() - 1) FocusCell(col, row + 1);
        } else if (row > FixedRows()) {
            FocusCell(col, row - 1);
        }
        return false;
    }
    // A hidden column: the move continues in its direction.
    if (col < Col()) {
        if (col < TCustomGrid::FixedCols()) return false;
        if (col == TCustomGrid::FixedCols()) {
            // The first scrolling column is hidden, so a move to the left wraps to the last
            // visible column of the row above. In the first data row it stops at the first visible
            // column.
            if (row > FixedRows())
                FocusCell(GetLastVisibleCol(-1), row - 1);
            else
                FocusCell(GetFirstVisibleCol(-1), row);
        } else {
            FocusCell(col - 1, std::min(row, RowCount() - 1));
        }
    } else if (col == ColCount() - 1) {
        // The last column is hidden, so a move to the right wraps to the next row's first visible
        // column. In the last row it falls back to the last visible one.
        if (row < RowCount() - 1)
            FocusCell(GetFirstVisibleCol(-1), row + 1);
        else
            FocusCell(GetLastVisibleCol(-1), row);
    } else {
        FocusCell(col + 1, row);
    }
    // The refusal holds even when FocusCell has moved the current cell, since the cell asked about
    // is not the one selected.
    return false;
}

void QV_column_grid::handleArrowsChangeRow(WORD& key) {
    // The ends of a row are its visible ends, so hidden edge columns don't stop the wrap. The last
    // row has no wrap to the right and the first data row none to the left.
    if (key == VK_RIGHT && Col() == GetLastVisibleCol(-1) && Row() < RowCount() - 1) {
        FocusCell(GetFirstVisibleCol(-1), Row() + 1);
        // A zero key marks the arrow as handled, so that later handling doesn't move a second
        // time.
        key = 0;
    } else if (key == VK_LEFT && Col() == GetFirstVisibleCol(-1) && Row() > FixedRows()) {
        FocusCell(GetLastVisibleCol(-1), Row() - 1);
        key = 0;
    }
}

bool QV_column_grid::invokeOnSelectCellEvents(int col, int row) {
    // Handlers work with column ids, so both positions are translated before the inherited call
    // raises the events.
    selectCell.oldColId = get_col_id(Col());
    selectCell.newColId = get_col_id(col);
    return QV_editors_grid::invokeOnSelectCellEvents(col, row);
}

TWinControl* QV_column_grid::getEditorForCell(int col, int row) {
    // The editor bound to the position is the starting value. This override also serves the
    // inherited editor code, which asks for editors through getEditorForCell.
    TWinControl* editor = QV_editors_grid::getColEditors(col);
    if (OnGetEditor) {
        OnGetEditor(this, get_col_id(col), row, editor);
        if (QV_grid_capability* cap = getGridCapability(editor)) {
            // An editor that names another grid is bound to this one before it is used.
            // getGridCapability gives null for no editor and throws for a control of the wrong
            // type.
            if (cap->get_grid() != this) cap->set_grid(this);
        }
    }
    return editor;
}

// --- The header button and its menu
// -----------------------------------------------------------------

bool QV_column_grid::pointInMenuButtonRect(int x, int y) const {
    if (!showButtonAndMenu_ || ColCount() < 1 || RowCount() < 1) return false;
    const int width = ColWidths(0);
    if (width < 0) return false;
    const TRect cell = CellRect(0, 0);
    // The button stays at least 3 pixels short of the column's width. A 20 pixel button in a
    // column of 15 ends 12 pixels from the left.
    const int right = cell.Left + std::min(buttonWidth_, width - 3);
    return x >= cell.Left && x <= right && y >= cell.Top && y <= cell.Bottom;
}

void QV_column_grid::popupGridMenu() {
    // Runs first, so what the handler changes in the grid's properties shows in the items set
    // below.
    if (OnBeforePopupGridMenu) OnBeforePopupGridMenu(this);
    // The items are addressed by index, so inserting or moving a menu item means changing these
    // numbers as well.
    menu_->Items()->Items(1)->Visible = SaveDialog != nullptr;
    menu_->Items()->Items(2)->Checked = OneLineList;
    menu_->Items()->Items(3)->Visible = DblClickAdjustColumnSize;
    menu_->SetImages(Images);
    const TRect cell = CellRect(0, 0);
    const TPoint at = ClientToScreen(TPoint{cell.Left, cell.Bottom});
    menu_->Popup(at.X, at.Y);
}

void QV_column_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    mouseDownY_ = y;
    // The pressed cell and height are recorded for every press, because MouseMove measures a row
    // drag from them.
    MouseToCell(x, y, pressCol_, pressRow_);
    if (FixedRows() > 0 && pointInMenuButtonRect(x, y)) {
        menu_button_down = true;
        InvalidateCell(0, 0);
        // A press on the button ends here, so it neither selects a cell nor starts an edit.
        return;
    }
    QV_editors_grid::MouseDown(button, shift, x, y);
}

void QV_column_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (showButtonAndMenu_ && menu_button_down) {
        menu_button_down = false;
        InvalidateCell(0, 0);
        // The menu opens only when the button is released where it was pressed. Releasing
        // elsewhere just restores the button's look.
        if (pointInMenuButtonRect(x, y)) {
            activateGrid();
            popupGridMenu();
        }
    }
    QV_editors_grid::MouseUp(button, shift, x, y);
}

// --- Row dragging
// --------------------------------------------------------------------------------------

void QV_column_grid::MouseMove(TShiftState shift, int x, int y) {
    // A drag starts after 11 pixels of vertical travel, up or down: a press at 100 needs 89 or
    // 111. The press must lie in the data area, and a visible editor in the current cell prevents
    // the drag.
    if ((shift & ssLeft) && GridState() != gsRowMoving && (Options() & goRowMoving) &&
        std::abs(y - mouseDownY_) >= 11 && pressCol_ >= TCustomGrid::FixedCols() &&
        pressRow_ >= FixedRows()) {
        TWinControl* editor = getEditorForCell(Col(), Row());
        if (!editor || !editor->Visible()) {
            int origin = pressRow_, destination = pressRow_;
            // StartRowMoving takes origin after the call, so a handler that changes it decides
            // which row moves.
            if (BeginRowDrag(origin, destination, TPoint{x, y})) StartRowMoving(origin);
        }
    }
    QV_editors_grid::MouseMove(shift, x, y);
}

bool QV_column_grid::BeginRowDrag(int& origin, int& destination, TPoint mousePt) {
    // An accepted drag does not deliver a left-button release first: the
    // platform's grid keeps no press of its own that such a release undoes.
    bool accept = true;
    // Without a handler every drag is accepted.
    if (OnCanDragRow) OnCanDragRow(this, origin, destination, mousePt, accept);
    return accept;
}

bool QV_column_grid::EndRowDrag(int& origin, int& destination, TPoint mousePt) {
    bool accept = true;
    // A drop follows the same rule as the start: accepted unless the handler refuses.
    if (OnCanDropRow) OnCanDropRow(this, origin, destination, mousePt, accept);
    return accept;
}
