// The standard grid: construction and class-wide state, properties, the
// cell-data pipeline, measuring texts, automatic row heights, the align
// column, column fitting and the colour set.
#include "grids/qv_standard_grid.h"

#include <algorithm>

#include "platform/vcl/graphics/draw_text.h"

// Lays out a string grid whose cells get their text and look from the OnCellData callback.
// Questions about a cell's state, text, width or height go through getCellData, which fills the
// one cellData, the textRect and the measuring font, so an answer must be read before the next
// cell is asked. Size changes lead to updateColsRowsSizes, which stretches the align column first
// and then measures rows against the new widths. While validData is false, OnCellData is not
// called and updateColsRowsSizes returns at once. The measuring counter holds back row height
// notices until a whole pass is done.
int QV_standard_grid::referenceCount = 0;
QV_FONT* QV_standard_grid::DefaultFontTable = nullptr;
const TEXT_ELEM* QV_standard_grid::DefaultTextElemTable = nullptr;
bool QV_standard_grid::touchMode = false;
bool QV_standard_grid::useWinScrolling = false;
GridCheckboxImages QV_standard_grid::CheckboxImages;

namespace {
// A rectangle no text fills, for measuring without a limit.
constexpr int kUnlimited = 0x7FFFFFFF;
} // namespace

// Built on the first call and then shared by the grids of the process.
SortArrows& QV_standard_grid::sortArrows() {
    static SortArrows arrows;
    return arrows;
}

TBitmap& QV_standard_grid::bitmap() {
    return CellBitmap();
}

QV_standard_grid::QV_standard_grid(TComponent* owner)
    : TStringGrid(owner), colors_(std::make_unique<QV_Colors>()) {
    ++referenceCount;
    TBitmap& shared = bitmap();
    // Measuring needs a canvas, so the shared bitmap gets at least one pixel each way. A side that
    // is already larger keeps its size, as other grids use the same bitmap.
    if (shared.Width() < 1 || shared.Height() < 1)
        shared.SetSize(std::max(1, shared.Width()), std::max(1, shared.Height()));
    // The table pointers are taken over here, so a later change of the defaults does not reach
    // grids that already exist. A null font table is allowed: getQvFont then falls back to the
    // built-in one.
    fontTable_ = DefaultFontTable;
    textElemTable_ = DefaultTextElemTable;
    SetDefaultDrawing(false);
    SetBorderStyle(bsNone);
    SetBorderWidth(1);
    // The handler holds a bare this, which is why the destructor clears it.
    colors_->OnChange = [this](TObject*) { colorsChanged(); };
    colors_->AdjustGradientColors(headerGradientHi, headerGradientLo);
    checks.assign(size_t(RowCount()), false);
}

QV_standard_grid::~QV_standard_grid() {
    --referenceCount;
    colors_->OnChange = nullptr;
}

// --- Properties ---------------------------------------------------------------------

void QV_standard_grid::setPopupMenu(int index, TPopupMenuBase* menu) {
    // There are two slots, 0 and 1. Only the menu in slot 0 is also handed to the base control.
    if (index < 0 || index > 1) return;
    popupMenus_[index] = menu;
    // Asks the menu to report its own destruction, which reaches Notification and empties the
    // slot. Without this the slot would keep a dangling pointer.
    if (menu) FreeNotification(menu);
    if (index == 0) SetPopupMenu(menu);
}

void QV_standard_grid::Notification(TComponent* component, TOperation operation) {
    TStringGrid::Notification(component, operation);
    if (operation != opRemove) return;
    // The same menu may sit in both slots, so the loop goes on after a match.
    for (TPopupMenuBase*& menu : popupMenus_) {
        if (menu == component) menu = nullptr;
    }
}

void QV_standard_grid::SetAlignColNumber(int value) {
    if (value == alignColNumber_) return;
    alignColNumber_ = value;
    // Takes the same path as a real width change: the hook ends in updateColsRowsSizes, which
    // gives the new align column the spare width.
    ColWidthsChanged();
}

void QV_standard_grid::SetAlignColMinWidth(int value) {
    if (value == alignColMinWidth_) return;
    alignColMinWidth_ = value;
    updateColsRowsSizes(-1);
}

void QV_standard_grid::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    if (autoSize_) updateColsRowsSizes(-1);
}

void QV_standard_grid::SetColors(const QV_Colors& colors) {
    colors_->Assign(colors);
}

void QV_standard_grid::colorsChanged() {
    // The header gradient is derived from the colour set, so it is worked out again before the
    // repaint.
    colors_->AdjustGradientColors(headerGradientHi, headerGradientLo);
    Invalidate();
}

void QV_standard_grid::setShowBorder(bool value) {
    if (value == showBorder_) return;
    showBorder_ = value;
    SetBorderWidth(value ? 1 : 0);
    UpdateFrame();
}

void QV_standard_grid::UpdateFrame() {
    ScrollArea()->update();
}

void QV_standard_grid::setUseChecks(bool value) {
    useChecks_ = value;
    // One mark is kept per row. The vector only grows here, so existing marks survive switching
    // checks off and on.
    if (value && checks.size() < size_t(RowCount())) checks.resize(size_t(RowCount()), false);
    Invalidate();
}

void QV_standard_grid::setOneLineList(bool value) {
    if (value == OneLineList) return;
    OneLineList = value;
    // One-line cells and wrapped cells differ in height, so rows are measured again, not just
    // repainted.
    updateColsRowsSizes(-1);
    Invalidate();
}

void QV_standard_grid::setSortColNumber(int value) {
    if (value == SortColNumber) return;
    SortColNumber = value;
    Invalidate();
}

void QV_standard_grid::setSortColType(SORT_COL_TYPE value) {
    if (value == SortColType) return;
    SortColType = value;
    Invalidate();
}

// --- View and repaint control ------------------------------------------------------

void QV_standard_grid::DontUpdateView() {
    validData = false;
}

void QV_standard_grid::UpdateView() {
    // Must come first, because updateColsRowsSizes does nothing while the data counts as invalid.
    validData = true;
    updateColsRowsSizes(-1);
    // What the owner gives may have changed with the same rows and sizes.
    Invalidate();
}

// Unlike UpdateView this only repaints; column widths and row heights are not worked out again.
void QV_standard_grid::setValidData(bool value) {
    if (value == validData) return;
    validData = value;
    if (validData && Visible()) Invalidate();
}

void QV_standard_grid::DenyRepaint() {
    // Besides what CanRepaint tells its callers, this makes Resize skip the sizing pass.
    canRepaint = false;
}

void QV_standard_grid::AllowRepaint() {
    canRepaint = true;
    Invalidate();
}

bool QV_standard_grid::CanRepaint() {
    return canRepaint;
}

void QV_standard_grid::setRow(int row) {
    // Keeps the row among the data rows. With 1 fixed row and 5 rows in all, 9 becomes 4 and 0
    // becomes 1.
    row = std::max(FixedRows(), std::min(row, RowCount() - 1));
    SetRow(row);
}

// --- The cell-data pipeline ----------------------------------------------------------

TGridDrawState QV_standard_grid::getGridDrawState(int col, int row) {
    // Fixed cells are tested first, so they do not report selection or focus.
    if (col < FixedCols() || row < FixedRows()) return gdFixed;
    if (col == Col() && row == Row()) return Focused() ? gdSelected | gdFocused : gdSelected;
    return 0;
}

int QV_standard_grid::AdjustRowNumber(int row) {
    // With BlockFirstRow the first data row stands in for whichever row is scrolled to the top.
    // With 1 fixed row and TopRow 7, row 7 is asked for as row 1, while row 8 stays 8.
    return BlockFirstRow && row == TopRow() ? FixedRows() : row;
}

bool QV_standard_grid::initCellDrawing(int col, int row, const TRect& rect,
                                       TGridDrawState drawState) {
    cellData.init(this, col, row, rect, drawState);
    if (HighlightCurrentRow && row == Row() && col >= FixedCols()) cellData.AddStateFlag(GCS_GLASS);
    return true;
}

void QV_standard_grid::invokeCellDataEvent() {
    GridCellData& d = cellData;
    // Set before the callback, so that OnCellData sees the selected flag of a checked row and can
    // still change it.
    if (useChecks_ && d.col >= FixedCols() && getChecks(d.row) &&
        (UseChecksOptions & checks_option(ucDrawSelected)))
        d.AddStateFlag(GCS_SELECTED);
    if (validData && OnCellData) OnCellData(this, d);
    // Done after the callback, so that one-line mode wins over wrapping flags the callback has
    // set. Fixed rows keep their own flags.
    if (OneLineList && d.row >= FixedRows()) {
        d.RemoveTextFlag(DT_WORDBREAK | DT_SINGLELINE | DT_END_ELLIPSIS);
        d.AddTextFlag(DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // Both rectangles are relative to the cell, with the origin at its top left. OnCellTextRect
    // may later narrow textRect.
    bitmapRect = TRect{0, 0, d.rect.Width(), d.rect.Height()};
    textRect = bitmapRect;
    if (d.stateFlags & GCS_CHECKBOX) {
        // The checkbox's on and off flags are rebuilt from d.enabled, so whatever the callback put
        // there is dropped.
        d.RemoveStateFlag(GCS_EDITOR_OFF | GCS_EDITOR_ON);
        if (!d.enabled) d.AddStateFlag(GCS_EDITOR_OFF);
    }
}

bool QV_standard_grid::getCellData(int col, int row, const TRect& rect, bool editorRequest) {
    return getCellData(col, row, rect, getGridDrawState(col, row), editorRequest);
}

bool QV_standard_grid::getCellData(int col, int row, const TRect& rect, TGridDrawState drawState,
                                   bool editorRequest) {
    if (!initCellDrawing(col, AdjustRowNumber(row), rect, drawState)) return false;
    // Set before the callback runs, so the callback can tell a request made for the editor from
    // one for display.
    cellData.editorRequest = editorRequest;
    invokeCellDataEvent();
    // Runs after the callback because the callback may choose another text element or colours. It
    // also leaves the cell's font in the measuring canvas, which calculateCellHeight and
    // calculateCellWidth rely on.
    updateFontsAndColors();
    return true;
}

void QV_standard_grid::updateFontsAndColors() {
    cellData.UpdateFontAndColors();
    cellData.setCanvasFont(measuringCanvas());
}

uint32_t QV_standard_grid::GetCellState(int col, int row) {
    if (!getCellData(col, row, TRect{0, 0, ColWidths(col), RowHeights(row)})) return 0;
    return cellData.stateFlags;
}

std::u16string QV_standard_grid::GetCellText(int col, int row) {
    // The text does not depend on the cell's size here, so an unlimited rectangle is passed
    // instead of the real one.
    if (!getCellData(col, row, TRect{0, 0, kUnlimited, kUnlimited})) return {};
    return cellData.text;
}

// --- Fonts and measuring -----------------------------------------------------------------

TCanvas* QV_standard_grid::measuringCanvas() {
    return bitmap().Canvas();
}

const QV_FONT& QV_standard_grid::getQvFont(int index) {
    QV_FONT* table = fontTable_ ? fontTable_ : DefaultQvFontTable();
    // Only the built-in table has a length known here, so only its index is clamped. With a table
    // of the grid's own, the index must already be in range.
    if (!fontTable_) index = std::clamp(index, 0, DefaultFontElemCount - 1);
    return table[index];
}

const QV_FONT& QV_standard_grid::GetQvFont(GRID_CELL_TYPE type) {
    const TEXT_ELEM* table = textElemTable_ ? textElemTable_ : cellData.textElemTable();
    return getQvFont(table[getTextElemIndex(type)].fontIndex);
}

int QV_standard_grid::CalcCellHeight(GRID_CELL_TYPE type, int width, uint32_t textFlags,
                                     const std::u16string& text) {
    return CalcCellHeight(GetQvFont(type), width, textFlags, text);
}

int QV_standard_grid::CalcCellHeight(const QV_FONT& font, int width, uint32_t textFlags,
                                     const std::u16string& text) {
    TCanvas* canvas = measuringCanvas();
    if (font.font) canvas->Font.Assign(*font.font);
    // Mirrors what invokeCellDataEvent does to cell flags, so that a height measured from given
    // text agrees with one-line cells.
    if (OneLineList) {
        textFlags &= ~DT_WORDBREAK;
        textFlags |= DT_SINGLELINE;
    }
    return calcCellHeight(canvas->Handle(), width, font.ave_char_width, textFlags, text);
}

int QV_standard_grid::CalcCellWidth(GRID_CELL_TYPE type, const std::u16string& text, bool addSpace,
                                    bool addCharWidth) {
    const QV_FONT& font = GetQvFont(type);
    TCanvas* canvas = measuringCanvas();
    if (font.font) canvas->Font.Assign(*font.font);
    return calcCellWidth(canvas->Handle(), font, text, addSpace, addCharWidth, DT_SINGLELINE);
}

int QV_standard_grid::calculateCellHeight(const std::u16string& text, int fontIndex) {
    // Does not select a font: the one for fontIndex must already be in the measuring canvas. The
    // width is that of textRect, so an indent set by OnCellTextRect makes text wrap earlier.
    return calcCellHeight(measuringCanvas()->Handle(), getQvFont(fontIndex), textRect.Width(), 1,
                          text, cellData.textFlags);
}

int QV_standard_grid::calculateCellWidth(const std::u16string& text, int fontIndex) {
    const QV_FONT& font = getQvFont(fontIndex);
    // The rectangle is wide enough that text with DT_WORDBREAK breaks only at its own line ends.
    TRect r{0, 0, 0x3FFFFFFF, 0x3FFFFFFF};
    // Cells show an ampersand as it is.
    DrawText(measuringCanvas()->Handle(), text, r, cellData.textFlags | DT_CALCRECT | DT_NOPREFIX);
    // One average character is added as room. Text 50 pixels wide in a font averaging 6 gives 56.
    return r.Width() + font.ave_char_width;
}

void QV_standard_grid::SetDefaultRowHeight() {
    // A tall capital and a letter with a descender cover the usual extent of a line, and the large
    // width keeps them on one line.
    const int height = CalcCellHeight(gctCell, 1000, 0, u"Mg");
    if (height != DefaultRowHeight()) TStringGrid::SetDefaultRowHeight(height);
}

// --- Row heights -------------------------------------------------------------------------

int QV_standard_grid::findRowHeight(int col, int row, bool editing) {
    // The width decides where text wraps; the height of 1 is a placeholder, since the height is
    // what is being sought. An 80 pixel column with 1 pixel lines gives 80.
    const TRect rect{0, 0, ColWidths(col) + GridLineWidth() - 1, 1};
    if (!getCellData(col, row, rect, getGridDrawState(col, row), editing)) return 0;
    if (OnCellTextRect) OnCellTextRect(this, textRect, cellData);
    // A zero leaves the row at its default height, because UpdateRowHeight takes the largest
    // value.
    if (!cellData.IsDrawFlag(GDF_TEXT)) return 0;
    int height = 0;
    if (!cellData.text.empty())
        height += calculateCellHeight(cellData.text, cellData.textElem.fontIndex);
    if (!cellData.text2.empty()) {
        const int index = cellData.textElemTable()[19].fontIndex;
        const QV_FONT& font = getQvFont(index);
        // The canvas still holds the first text's font, so the second text's font has to be
        // selected before measuring. The two heights add up, as opposed to GetCellTextWidth, which
        // takes the wider text.
        if (font.font) measuringCanvas()->Font.Assign(*font.font);
        height += calculateCellHeight(cellData.text2, index);
    }
    return height;
}

// Takes the tallest cell of the row, but not less than the default height, and stores it if it
// differs. Hidden rows, whose height is -1, stay hidden and return -1.
int QV_standard_grid::UpdateRowHeight(int row, bool editing) {
    if (!validData || row < 0 || row >= RowCount()) return RowHeights(row);
    int height = DefaultRowHeight();
    bool changed = false;
    {
        // SetRowHeights can lead back to RowHeightsChanged, which stays quiet while the counter is
        // above zero. The guard lowers the counter on every way out, exceptions included.
        ++measuring;
        struct Done {
            int& counter;
            ~Done() { --counter; }
        } done{measuring};
        for (int col = 0; col < ColCount(); ++col) {
            if (ColWidths(col) == -1) continue;
            // Only the current column can be measured as being edited.
            height = std::max(height, findRowHeight(col, row, editing && col == Col()));
        }
        // Touch mode asks for at least 8 pixels above the default: with a default of 20, a row of
        // 22 becomes 28.
        if (touchMode) height = std::max(height, DefaultRowHeight() + 8);
        // The callback comes last and can raise or lower the height. It gets the adjusted row
        // number, as OnCellData does.
        if (OnDrawCellSetRowHeight) OnDrawCellSetRowHeight(this, AdjustRowNumber(row), height);
        if (RowHeights(row) != -1 && RowHeights(row) != height) {
            SetRowHeights(row, height);
            changed = true;
        }
    }
    if (changed) rowsResized_ = true;
    // Inside a pass over many rows the counter is still above zero, so the notice is left to that
    // pass and goes out once.
    if (measuring == 0) rowHeightsSettled();
    return RowHeights(row) == -1 ? -1 : height;
}

bool QV_standard_grid::canCheckRowHeights() const {
    if (!AutoRowHeight || RowCount() <= 0 || !Visible()) return false;
    // A grid owned by a hidden control is not measured, even if its own Visible is set. An owner
    // that is no control does not matter.
    if (const auto* owner = dynamic_cast<const TControl*>(Owner())) return owner->Visible();
    return true;
}

void QV_standard_grid::rowHeightsSettled() {
    // While skipPaint is set the flag stays raised, so a later call can still send the notice.
    if (!rowsResized_ || measuring != 0 || skipPaint) return;
    // Cleared before the notice, so that a nested call does not send it again.
    rowsResized_ = false;
    // Through the descendants' handling too: an open in-cell editor follows
    // the height of its row.
    RowHeightsChanged();
}

void QV_standard_grid::CheckVisibleRowsHeight() {
    // Changing heights can scroll the grid and come back here through TopLeftChanged; the flag
    // stops that second entry.
    if (checkingVisibleRows_ || !canCheckRowHeights()) return;
    checkingVisibleRows_ = true;
    {
        ++measuring;
        struct Done {
            int& counter;
            bool& flag;
            ~Done() {
                --counter;
                flag = false;
            }
        } done{measuring, checkingVisibleRows_};
        for (int row = 0; row < FixedRows(); ++row)
            UpdateRowHeight(row, false);
        // The bounds are read again on each turn because new heights change how many rows fit. One
        // row more is taken for a partly visible one: with TopRow 5 and 10 visible rows, rows 5 to
        // 15 are measured.
        for (int row = TopRow(); row < RowCount() && row < TopRow() + VisibleRowCount() + 1; ++row)
            UpdateRowHeight(row, false);
    }
    rowHeightsSettled();
    Invalidate();
}

void QV_standard_grid::checkAllRowsHeight() {
    if (checkingAllRows_) return;
    checkingAllRows_ = true;
    // Holds the flag until the method returns, so it also covers SetHeight below, whose resize can
    // lead back here through updateColsRowsSizes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{checkingAllRows_};
    if (!canCheckRowHeights()) return; // no rows to count: the height stays
    int sum = 0;
    {
        ++measuring;
        struct Measured {
            int& counter;
            ~Measured() { --counter; }
        } measured{measuring};
        for (int row = 0; row < RowCount(); ++row)
            sum += UpdateRowHeight(row, false) + GridLineWidth();
    }
    rowHeightsSettled();
    if (OnRowSizeChanged) OnRowSizeChanged(this);
    if (autoSize_) {
        // Three rows of 20 with 1 pixel lines give 63, and so a height of 65. If the align column
        // could not shrink enough, room for the horizontal scroll bar is added.
        int height = sum + 2;
        if (alignColClipped) height += HorizontalScrollBarHeight();
        if (height != Height()) SetHeight(height);
    } else {
        Invalidate();
    }
}

void QV_standard_grid::updateColsRowsSizes(int width) {
    if (!validData) return;
    // Serves as a lock: setting the align column's width calls ColWidthsChanged, which would start
    // this method again. It also keeps OnColSizeChanged from firing for that inner change.
    validData = false;
    struct Valid {
        bool& flag;
        ~Valid() { flag = true; }
    } valid{validData};
    recalcAlignColSize(width);
    // The row passes need valid data, or UpdateRowHeight would return the old heights. The guard
    // above covers the case of an exception.
    validData = true;
    if (autoSize_)
        checkAllRowsHeight();
    else
        CheckVisibleRowsHeight();
}

// --- The align column and column fitting ---------------------------------------------------

void QV_standard_grid::recalcAlignColSize(int width) {
    alignColClipped = false;
    if (alignColNumber_ < 0 || alignColNumber_ >= ColCount()) return;
    // A negative width stands for the current client width.
    if (width < 0) width = ClientWidth();
    int spare = width - ColCount() * GridLineWidth();
    for (int col = 0; col < ColCount(); ++col) {
        // In a 400 pixel client area with 3 columns, 1 pixel lines and other widths of 100 and 80,
        // 217 is left. A hidden column counts -1, which gives back its 1 pixel line.
        if (col != alignColNumber_) spare -= ColWidths(col);
    }
    // The minimum wins over fitting, so the columns may then be wider than the client area. The
    // flag tells checkAllRowsHeight about it.
    if (spare < alignColMinWidth_) {
        spare = alignColMinWidth_;
        alignColClipped = true;
    }
    if (ColWidths(alignColNumber_) != spare) SetColWidths(alignColNumber_, spare);
}

int QV_standard_grid::GetCellTextWidth(int col, int row) {
    ++measuring;
    struct Done {
        int& counter;
        ~Done() { --counter; }
    } done{measuring};
    if (!getCellData(col, row, TRect{0, 0, kUnlimited, kUnlimited})) return 0;
    if (OnCellTextRect) OnCellTextRect(this, textRect, cellData);
    int width = 0;
    // Merged cells add no text width, so their text does not widen a single column.
    if (cellData.IsDrawFlag(GDF_TEXT) && !cellData.IsStateFlag(GCS_MERGED)) {
        if (!cellData.text.empty())
            width = calculateCellWidth(cellData.text, cellData.textElem.fontIndex);
        if (!cellData.text2.empty()) {
            const int index = cellData.textElemTable()[19].fontIndex;
            const QV_FONT& font = getQvFont(index);
            if (font.font) measuringCanvas()->Font.Assign(*font.font);
            width = std::max(width, calculateCellWidth(cellData.text2, index));
        }
    }
    // The left edge of textRect is the indent set by OnCellTextRect, and the column has to hold it
    // too.
    return width + textRect.Left;
}

int QV_standard_grid::getCellsMaxWidth(int col, int maxRows) {
    // Zero, a negative number or more rows than exist means that all rows are measured.
    const int rows = maxRows > 0 && maxRows <= RowCount() ? maxRows : RowCount();
    int width = minColumnWidth;
    for (int row = 0; row < rows; ++row)
        width = std::max(width, GetCellTextWidth(col, row));
    return width + GridLineWidth();
}

void QV_standard_grid::adjustColumnSize(int col, int maxRows) {
    // Passes over hidden columns to the visible one on their left, stopping at the first data
    // column.
    while (col > FixedCols() && ColWidths(col) == -1)
        --col;
    // The align column is left out, as its width comes from the spare room and not from its text.
    if (col < FixedCols() || col >= ColCount() || col == alignColNumber_) return;
    setColWidths(col, getCellsMaxWidth(col, maxRows));
}

void QV_standard_grid::setColWidths(int col, int width) {
    // A width given to the align column becomes its minimum. The change below then leads to
    // recalcAlignColSize, which may stretch it beyond that.
    if (col == alignColNumber_) alignColMinWidth_ = width;
    // -1 marks a hidden column, so smaller values are raised to it.
    SetColWidths(col, std::max(-1, width));
}

// Looks at the column itself, then leftwards, then to the right. With columns 1 and 2 hidden, 2
// gives 0 even if 3 is visible. The result is -1 if all are hidden.
int QV_standard_grid::getNearestVisibleColumn(int col) const {
    for (int c = col; c >= 0; --c) {
        if (ColWidths(c) != -1) return c;
    }
    for (int c = col + 1; c < ColCount(); ++c) {
        if (ColWidths(c) != -1) return c;
    }
    return -1;
}

// --- Change hooks ----------------------------------------------------------------------------

void QV_standard_grid::ColWidthsChanged() {
    TStringGrid::ColWidthsChanged();
    // Reported only while the user drags a column edge, not for widths set by code.
    if (GridState() == gsColSizing && validData && OnColSizeChanged) OnColSizeChanged(this);
    updateColsRowsSizes(-1);
}

void QV_standard_grid::RowHeightsChanged() {
    // A notice held back here is made up for by rowHeightsSettled when UpdateRowHeight has changed
    // a row.
    if (measuring == 0 && !skipPaint) TStringGrid::RowHeightsChanged();
}

void QV_standard_grid::TopLeftChanged() {
    TStringGrid::TopLeftChanged();
    // In the non-autosize case only rows in view are measured, so rows that scroll in need it now.
    CheckVisibleRowsHeight();
}

void QV_standard_grid::SizeChanged(int oldColCount, int oldRowCount) {
    TStringGrid::SizeChanged(oldColCount, oldRowCount);
    // The marks must cover the new rows before the sizing below, which asks for the checks of each
    // measured row when checks are in use.
    if (checks.size() < size_t(RowCount())) checks.resize(size_t(RowCount()), false);
    updateColsRowsSizes(-1);
}

void QV_standard_grid::Resize() {
    if (canRepaint) updateColsRowsSizes(ClientWidth());
    TStringGrid::Resize();
}
