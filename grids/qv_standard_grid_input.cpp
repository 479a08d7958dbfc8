// The standard grid's input: row checks, the selection events, mouse presses
// and releases (check-box and link clicks, checks with Shift and Ctrl, the
// header clicks and column fitting), keys, the wheel, the window messages it
// handles itself, the custom editor, the clipboard, the sizing zones and the
// accessibility events that announce the current cell.
#include <QCursor>
#include <QEvent>
#include <algorithm>

#include "grids/qv_standard_grid.h"
#include "platform/vcl/accessibility/accessible.h"
#include "platform/vcl/messages/clipboard.h"

// --- Checks --------------------------------------------------------------------------

bool QV_standard_grid::getChecks(int row) {
    // While UseChecks is off every row reads as unchecked, though the stored marks are kept. A row
    // past the end of checks reads as unchecked too, since nothing grows the vector here.
    return useChecks_ && row >= 0 && size_t(row) < checks.size() && checks[size_t(row)];
}

// Returns true only when the mark really flips. A row outside checks, or one already in the wanted
// state, changes nothing and raises nothing, so SetCheckUpTo can run over rows that are already
// checked.
bool QV_standard_grid::checkRow(int row, bool checked) {
    if (row < 0 || size_t(row) >= checks.size()) return false;
    const bool previous = checks[size_t(row)];
    if (previous == checked) return false;
    checks[size_t(row)] = checked;
    // IsChecked and CheckCount read this counter instead of scanning, so it must move with each
    // flip. It is settled before the event, so a handler sees the new count.
    checkCount += checked ? 1 : -1;
    if (OnCheckRowChanged) OnCheckRowChanged(this, row, previous);
    // The bound tested above is the size of checks, not the row count, so a mark can exist for a
    // row the grid does not have; such a row is not repainted.
    if (row < RowCount()) InvalidateRow(row);
    return true;
}

// Marks are cleared directly rather than through checkRow, so OnCheckRowChanged stays silent and
// listeners get one OnCheckChanged for the whole grid, and only if some mark was set.
void QV_standard_grid::ClearChecks() {
    bool changed = false;
    for (size_t row = 0; row < checks.size(); ++row) {
        if (checks[row]) {
            checks[row] = false;
            changed = true;
        }
    }
    checkCount = 0;
    if (!changed) return;
    Invalidate();
    if (OnCheckChanged) OnCheckChanged(this, TRange{0, RowCount() - 1});
}

void QV_standard_grid::CheckAll() {
    // The loop below indexes checks by row, so the vector must first reach the row count.
    if (checks.size() < size_t(RowCount())) checks.resize(size_t(RowCount()), false);
    bool changed = false;
    for (int row = FixedRows(); row < RowCount(); ++row) {
        if (!checks[size_t(row)]) {
            checks[size_t(row)] = true;
            changed = true;
        }
    }
    // Counted over the whole vector, because marks outside the loop's range (fixed rows, or rows
    // past the row count) also belong to the total.
    checkCount = int(std::count(checks.begin(), checks.end(), true));
    if (!changed) return;
    Invalidate();
    if (OnCheckChanged) OnCheckChanged(this, TRange{0, RowCount() - 1});
}

// Toggles the row. The stored mark is read directly because getChecks answers false while
// UseChecks is off, which would turn the toggle into a plain set.
void QV_standard_grid::SetCheckAdd(int row) {
    const bool checked = row >= 0 && size_t(row) < checks.size() && checks[size_t(row)];
    checkRow(row, !checked);
    if (useChecks_ && OnCheckChanged) OnCheckChanged(this, TRange{row, row});
}

// Once ClearChecks has removed the marks, the toggle in SetCheckAdd ends up checking the row. The
// row also becomes the anchor from which a later SetCheckUpTo extends.
void QV_standard_grid::SetCheckOnly(int row) {
    ClearChecks();
    checkAnchor = row;
    SetCheckAdd(row);
    setRow(row);
}

void QV_standard_grid::SetCheckUpTo(int row) {
    int anchor;
    // With checks present the span starts at the stored anchor, otherwise at the row that was
    // current before the mouse press, or at the target itself when that is 0. For example, with
    // nothing checked, row 3 current and a Shift click on row 6, rows 3 to 6 are checked and 3
    // becomes the anchor; a Shift click on row 8 then extends from 3 again.
    if (IsChecked())
        anchor = checkAnchor;
    else
        anchor = rowBeforeClick != 0 ? rowBeforeClick : row;
    if (anchor < FixedRows()) anchor = FixedRows();
    checkAnchor = anchor;
    TRange range;
    if (anchor < row) {
        for (int r = anchor; r <= row; ++r)
            checkRow(r, true);
        range = TRange{anchor + 1, row};
    } else {
        for (int r = anchor; r >= row; --r)
            checkRow(r, true);
        range = TRange{row, anchor - 1};
    }
    if (useChecks_ && OnCheckChanged) OnCheckChanged(this, range);
    setRow(row);
}

// --- Selection -------------------------------------------------------------------------

bool QV_standard_grid::SelectCell(int col, int row) {
    // Row() is still the row being left here, so both it and the row being entered lose or gain
    // the highlight on the next paint.
    if (HighlightCurrentRow) {
        InvalidateRow(row);
        InvalidateRow(Row());
    }
    return invokeOnSelectCellEvents(col, row);
}

bool QV_standard_grid::initCellSelecting(int col, int row) {
    selectCell.oldRow = Row();
    selectCell.oldCol = Col();
    selectCell.newRow = row;
    selectCell.newCol = col;
    // Selection is allowed unless a handler says otherwise.
    selectCell.canSelect = true;
    selectCell.rowObject = nullptr;
    return true;
}

// Both events work on the one selectCell record: OnSelectCellEx runs first, and the target and
// permission it leaves there are what OnSelectCell receives. Without handlers the move is allowed
// at once; when initCellSelecting returns false it is refused and no event is raised.
bool QV_standard_grid::invokeOnSelectCellEvents(int col, int row) {
    if (!OnSelectCellEx && !OnSelectCell) return true;
    if (!initCellSelecting(col, row)) return false;
    if (OnSelectCellEx) OnSelectCellEx(this, selectCell);
    if (OnSelectCell)
        OnSelectCell(this, selectCell.newCol, selectCell.newRow, selectCell.canSelect);
    // The input methods set the cause just before the base acts (1 mouse, 2 keys, 3 wheel).
    // Resetting it keeps a later selection made by code from carrying an old cause.
    selectCell.cause = 0;
    return selectCell.canSelect;
}

void QV_standard_grid::SelectRow(int row) {
    setRow(row);
    // With BlockFirstRow the current row may not rest at the top of a scrolled view, so it steps
    // one down; the first data row is exempt.
    if (BlockFirstRow && Row() == TopRow() && Row() > FixedRows()) setRow(Row() + 1);
    const int visible = VisibleRowCount();
    // Scrolls until the row is in view with one row to spare below it. With 10 visible rows, top
    // row 5 and row 25, the top becomes 17 and rows 17 to 26 show. The guard ends the loop after
    // two tries if the top row cannot move far enough.
    for (int guard = 0; Row() >= TopRow() + visible && guard < 2; ++guard)
        SetTopRow(Row() - visible + 2);
    notifyWinEvents(Col(), Row());
}

void QV_standard_grid::notifyWinEvents(int col, int row) {
    if (noWinEvents || !Widget()) return;
    const int child = CellChildId(col, row);
    NotifyAccessibleSelection(Widget(), child);
    // The selection is announced in either case, but focus only when the grid really holds it.
    if (Focused()) NotifyAccessibleFocus(Widget(), child);
}

// --- Custom editor, clipboard, cursor ----------------------------------------------------

void QV_standard_grid::InvokeCustomEditor(GridCellData& data) {
    editorCell.row = data.row;
    editorCell.col = data.col;
    editorCell.colId = data.colId;
    editorCell.text = data.text;
    editorCell.tag = data.tag;
    // Posted to the grid's window: it is dropped with the window when the
    // grid ends first.
    PostMessage(Widget(), WM_GRID_CUSTOM_EDITOR);
}

void QV_standard_grid::CopyCellToClipboard(int col, int row) {
    Clipboard()->SetAsText(GetCellText(col, row));
}

void QV_standard_grid::CopyActiveCellToClipboard() {
    CopyCellToClipboard(Col(), Row());
}

// Uses where the pointer is now, unlike getCellFromCursor, which uses the point stored by the last
// MouseDown.
void QV_standard_grid::GetCellFromCursor(int& col, int& row) {
    const QPoint p = QCursor::pos();
    const TPoint client = ScreenToClient(TPoint{p.x(), p.y()});
    MouseToCell(client.X, client.Y, col, row);
}

void QV_standard_grid::getCellFromCursor(int& col, int& row) {
    MouseToCell(hitPoint_.X, hitPoint_.Y, col, row);
}

TInplaceEdit* QV_standard_grid::CreateEditor() {
    return new TInplaceEdit(this);
}

// --- Mouse ----------------------------------------------------------------------------------

namespace {

GridCheckboxButton checkbox_button(TMouseButton button) {
    return button == mbRight ? gcbRight : button == mbMiddle ? gcbMiddle : gcbLeft;
}

} // namespace

void QV_standard_grid::checkboxClick(int col, int row, GridCheckboxButton button) {
    if (col < 0 || row < 0) return;
    // Refreshes cellData for this cell first; otherwise the flags tested below could belong to
    // whichever cell went through the pipeline last.
    GetCellState(col, row);
    if (!(cellData.stateFlags & GCS_CHECKBOX) || !cellData.enabled) return;
    cellData.checkButton = button;
    if (OnCheckboxClick) OnCheckboxClick(this, cellData);
}

void QV_standard_grid::linkClick(int col, int row) {
    if (col < 0 || row < 0) return;
    GetCellState(col, row);
    if (!(cellData.stateFlags & GCS_LINK)) return;
    // The handler gets the text by reference, so it is given a copy and its edits do not reach
    // cellData.
    std::u16string text = cellData.text;
    if (OnLinkClick) OnLinkClick(this, cellData, text);
}

void QV_standard_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Must be taken before the base's MouseDown moves the current row, as SetCheckUpTo may start
    // its span here.
    rowBeforeClick = Row();
    if (OnBeforeMouseDown) OnBeforeMouseDown(this, button, shift, x, y);
    hitPoint_ = TPoint{x, y};
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (button == mbRight) {
        if (row >= FixedRows() && col >= FixedCols()) FocusCell(col, row, true);
        SetPopupMenu(row < FixedRows() ? popupMenus_[1] : popupMenus_[0]);
    }
    mouseDownRow = row;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState sizing = gsNormal;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(x, y, sizing, index, pos, ofs, info);
    const bool onSizingZone = sizing != gsNormal;
    // A press in a sizing zone starts a column or row resize, so it must not count as a click on
    // the cell.
    if (!onSizingZone) {
        if (OnCheckboxClick)
            checkboxClick(col, row, checkbox_button(button));
        else if (OnLinkClick)
            linkClick(col, row);
    }
    selectCell.cause = 1;
    // A press on the cell that is already current changes no selection, so with AlwaysSelectCell
    // the events are raised by hand.
    if (AlwaysSelectCell && col == Col() && row == Row()) invokeOnSelectCellEvents(col, row);
    TStringGrid::MouseDown(button, shift, x, y);
    if (button == mbLeft && !onSizingZone && row >= 0 && row < FixedRows() && validData &&
        OnClickHead)
        OnClickHead(this, col, row);
}

void QV_standard_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TStringGrid::MouseUp(button, shift, x, y);
    if (useChecks_ && FixedCols() > 0) {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        // A release on another row than the press is a drag and leaves the checks alone.
        if (row != mouseDownRow || button == mbRight || col < 0 || row < 0) return;
        // A plain click in a data cell of an unchecked row drops all checks instead of checking
        // that row. With rows 3 and 5 checked, clicking a data cell of row 4 clears both, while
        // clicking one of row 3 goes on to SetCheckOnly and leaves just row 3 checked.
        const bool dataClick =
            col >= FixedCols() && !(shift & (ssShift | ssCtrl)) && !getChecks(row);
        if (button != mbLeft || (shift & ssAlt) || mouseDownRow < FixedRows() || dataClick) {
            if (IsChecked()) ClearChecks();
        } else if (shift & ssShift) {
            SetCheckUpTo(row);
        } else if (shift & ssCtrl) {
            SetCheckAdd(row);
        } else {
            SetCheckOnly(row);
        }
    }
    if (OnAfterMouseUp) OnAfterMouseUp(this, button, shift, x, y);
}

void QV_standard_grid::DblClick() {
    int col = -1, row = -1;
    getCellFromCursor(col, row);
    if (col < 0 || row < 0) return;
    if (row >= FixedRows()) {
        TStringGrid::DblClick();
        return;
    }
    if (!validData) return;
    const int x = hitPoint_.X;
    if (DblClickAdjustColumnSize) {
        const TRect r = CellRect(col, row);
        // Within 3 pixels of the right edge this column is fitted; within 3 of the left edge, the
        // one before it. For a column from 100 to 180, x = 178 fits the column itself and x = 102
        // its left neighbour.
        if (r.Right - x <= 3) {
            adjustColumnSize(col);
            return;
        }
        if (x - r.Left <= 3 && col > 0) {
            adjustColumnSize(col - 1);
            return;
        }
    }
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState sizing = gsNormal;
    int index = 0, pos = 0, ofs = 0;
    CalcSizingState(hitPoint_.X, hitPoint_.Y, sizing, index, pos, ofs, info);
    // The sizing zone is wider than those 3 pixels, so a double click inside it but farther from
    // the edge is still not reported as one on the header.
    if (sizing == gsNormal && OnDblClickHead) OnDblClickHead(this, col, row);
}

// --- Keys and the wheel -------------------------------------------------------------------

void QV_standard_grid::handleArrowsChangeRow(WORD& key) {
    if (key == VK_RIGHT && Col() == ColCount() - 1 && Row() < RowCount() - 1) {
        FocusCell(FixedCols(), Row() + 1, true);
        key = 0;
    } else if (key == VK_LEFT && Col() == FixedCols() && Row() > FixedRows()) {
        FocusCell(ColCount() - 1, Row() - 1, true);
        key = 0;
    }
}

void QV_standard_grid::KeyDown(WORD& key, TShiftState shift) {
    if (ArrowsChangeRow) handleArrowsChangeRow(key);
    if (useChecks_) {
        if (key == 'A' && (shift & ssCtrl) && !(shift & ssAlt)) {
            DontUpdateView();
            CheckAll();
            UpdateView();
        }
        // Runs before the base moves the current cell, so it toggles the row being left.
        if ((key == VK_UP || key == VK_DOWN) && (shift & ssShift)) SetCheckAdd(Row());
    }
    if (key == 'C' && (shift & ssCtrl)) CopyActiveCellToClipboard();
    selectCell.cause = 2;
    TStringGrid::KeyDown(key, shift);
}

void QV_standard_grid::KeyPress(char16_t& key) {
    if (key == u'\r') {
        // Enter acts as a click on the current cell's link, so cellData has to be refreshed for
        // that cell first.
        GetCellState(Col(), Row());
        if ((cellData.stateFlags & GCS_LINK) && OnLinkClick) {
            std::u16string text = cellData.text;
            OnLinkClick(this, cellData, text);
        }
    } else if (key == u' ' && OnCheckboxClick) {
        checkboxClick(Col(), Row(), gcbSpace);
    }
    TStringGrid::KeyPress(key);
}

bool QV_standard_grid::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
    (void)shift;
    (void)mousePos;
    if (useWinScrolling) {
        if (delta >= 120 && delta < 240)
            Perform(WM_VSCROLL, SB_LINEUP);
        else if (delta <= -120 && delta > -240)
            Perform(WM_VSCROLL, SB_LINEDOWN);
        else
            Perform(WM_VSCROLL, SB_THUMBPOSITION, TopRow() - delta / 120);
        return true;
    }
    if (delta == 0) return true;
    selectCell.cause = 3;
    int rows = delta / 120;
    // Finer wheels send deltas below 120, which the division turns into 0; they still move one
    // row. A delta of 40 moves up one row, 360 moves up three.
    if (rows == 0) rows = delta > 0 ? 1 : -1;
    setRow(Row() - rows);
    return true;
}

// --- Messages and window events --------------------------------------------------------------

void QV_standard_grid::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_GRID_CUSTOM_EDITOR:
        // Reached through the message posted by InvokeCustomEditor, so the cell-data handler that
        // asked for the editor has already returned.
        if (OnCustomEditor) OnCustomEditor(this, editorCell);
        break;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    case CM_FONTCHANGED:
        Invalidate();
        // Leaves without calling the base, so a font change only repaints here.
        return;
    default:
        break;
    }
    TStringGrid::WndProc(message);
}

bool QV_standard_grid::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus entering the control is announced as focus on the current cell, so a screen reader
        // names the cell and not just the grid.
        if (Widget()) NotifyAccessibleFocus(Widget(), CellChildId(Col(), Row()));
        if (OnEnter) OnEnter(nullptr);
        break;
    case QEvent::FocusOut:
        if (OnExit) OnExit(nullptr);
        break;
    default:
        break;
    }
    return TStringGrid::HandleEvent(event);
}

// --- Sizing zones -----------------------------------------------------------------------------

int QV_standard_grid::SizingZone() const {
    return touchMode ? 17 : 7;
}
