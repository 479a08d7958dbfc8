/*
 * Keeps the state of a scrollable cell grid (counts, sizes, current cell, first scrolled cell,
 * in-place editor) and maps it to pixels. Geometry is not stored: a question about it fills a
 * TGridDrawInfo from the present state and client size and hands it to the Axis functions. Changes
 * of structure or size end in setScrollBars, which may pull topLeft_ back; scrolling goes through
 * moveTopLeft, which repaints and reports. moveCurrent is where SelectCell can refuse a new
 * current cell. The editor belongs to the cell in inplaceCol_ and inplaceRow_, and its text goes
 * back through SetEditText.
 */
#include "platform/vcl/grid/custom_grid.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/vcl/grid/grid_widget.h"

namespace {

// Grids alive now. The bitmap they share is freed when the count returns to 0.
int grid_count = 0;
std::unique_ptr<TBitmap> cell_bitmap;

// Gives a stored index its new value after the element at fromIndex has moved to toIndex. Moving 2
// to 5 turns 2 into 5 and 3 to 5 into 2 to 4; moving 5 to 2 turns 5 into 2 and 2 to 4 into 3 to 5.
// Indexes outside the range stay.
void move_adjust(int& cellPos, int fromIndex, int toIndex) {
    if (cellPos == fromIndex) {
        cellPos = toIndex;
        return;
    }
    const int lo = std::min(fromIndex, toIndex), hi = std::max(fromIndex, toIndex);
    if (cellPos >= lo && cellPos <= hi) cellPos += fromIndex > toIndex ? 1 : -1;
}

// Moves an element of a vector from one index to another, the ones between
// closing up.
void move_element(std::vector<int>& v, int fromIndex, int toIndex) {
    // An empty table means that the default size holds for all cells, so there is nothing to
    // reorder.
    if (v.empty()) return;
    const int value = v[size_t(fromIndex)];
    v.erase(v.begin() + fromIndex);
    // toIndex counts in the shortened vector, which puts the value at toIndex of the full one in
    // both directions: moving 0 to 2 in {a, b, c} gives {b, c, a}.
    v.insert(v.begin() + toIndex, value);
}

} // namespace

// The right and bottom cells belong to the rectangle, so a single cell has Left equal to Right.
bool PointInGridRect(int col, int row, const TGridRect& rect) {
    return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

// --- The in-place editor ------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TEdit(grid), grid_(grid) {
    Edit()->setFrame(false);
    Hide();
    SetParent(grid);
}

void TInplaceEdit::Move(const TRect& rect) {
    SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    Show();
    // Focus is taken only if the grid or a child of it has it already. Otherwise a scroll or a new
    // column width, which also come here, would pull the focus out of another control.
    if (grid_->isActiveControl()) SetFocus();
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift) {
    TEdit::KeyDown(key, shift);
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // These keys change the row, so the grid acts on them. The key is then set to 0 to mark it
        // as handled; a key that the base handler has set to 0 matches no case here.
        grid_->KeyDown(key, shift);
        key = 0;
        break;
    default:
        break;
    }
}

void TInplaceEdit::KeyPress(char16_t& key) {
    TEdit::KeyPress(key);
    // Enter is the grid's to handle, and is cleared so that nothing after this treats it as typed
    // text.
    if (key == u'\r') {
        grid_->KeyPress(key);
        key = 0;
    }
}

void TInplaceEdit::Change() {
    TEdit::Change();
    // Both indexes are -1 while UpdateEdit loads a text and after HideEdit, so those changes are
    // not written to a cell.
    if (grid_->inplaceCol_ >= 0 && grid_->inplaceRow_ >= 0)
        grid_->SetEditText(grid_->inplaceCol_, grid_->inplaceRow_, Text());
}

// --- The grid -------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner)
    : TWinControl(owner, new TGridWidget), area_(static_cast<TGridWidget*>(Widget())) {
    area_->grid = this;
    if (grid_count++ == 0 && !cell_bitmap) cell_bitmap = std::make_unique<TBitmap>();
    SetTabStop(true);
    SetColor(clWindow);
    SetBorderStyle(bsSingle);
    // Without tracking Qt reports a dragged thumb only when it is released. SetOptions turns
    // tracking on with goThumbTracking.
    area_->verticalScrollBar()->setTracking(false);
    area_->horizontalScrollBar()->setTracking(false);
    // With area_ as the context object, Qt drops the connection when the widget is destroyed.
    QObject::connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, area_, [this](int v) {
        Guarded("TCustomGrid scroll bar", [&] { scrollBarMoved(SB_VERT, v); });
    });
    QObject::connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, area_, [this](int v) {
        Guarded("TCustomGrid scroll bar", [&] { scrollBarMoved(SB_HORZ, v); });
    });
    timer_.setInterval(60);
    QObject::connect(&timer_, &QTimer::timeout, area_,
                     [this] { Guarded("TCustomGrid timer", [&] { timerTick(); }); });
    SetBounds(0, 0, 320, 120);
    updateScrollRange();
}

TCustomGrid::~TCustomGrid() {
    timer_.stop();
    // The widget is still there at this point, so its pointer back is cleared before the grid's
    // members go.
    area_->grid = nullptr;
    if (--grid_count == 0) cell_bitmap.reset();
}

// May be called with no grid alive: the bitmap is made then, the constructor keeps it, and it goes
// with the last grid.
TBitmap& TCustomGrid::CellBitmap() {
    if (!cell_bitmap) cell_bitmap = std::make_unique<TBitmap>();
    return *cell_bitmap;
}

int TCustomGrid::GridCount() {
    return grid_count;
}

int TCustomGrid::HorizontalScrollBarHeight() {
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QAbstractScrollArea* TCustomGrid::ScrollArea() const {
    return area_;
}

QWidget* TCustomGrid::ClientWidget() const {
    return area_->viewport();
}

TRect TCustomGrid::ClientRect() const {
    // Before the window is shown its viewport has not been placed yet.
    if (area_->isVisible()) {
        const QSize size = area_->viewport()->size();
        return TRect{0, 0, size.width(), size.height()};
    }
    // Takes the frame and the border margins off the widget's rectangle, but no room for scroll
    // bars. A widget smaller than its margins gives 0, not a negative size.
    const QMargins margins = area_->Margins();
    const QRect r = area_->contentsRect().marginsRemoved(margins);
    return TRect{0, 0, std::max(0, r.width()), std::max(0, r.height())};
}

TPoint TCustomGrid::ClientToScreen(TPoint p) const {
    const QPoint q = area_->viewport()->mapToGlobal(QPoint(p.X, p.Y));
    return TPoint{q.x(), q.y()};
}

TPoint TCustomGrid::ScreenToClient(TPoint p) const {
    const QPoint q = area_->viewport()->mapFromGlobal(QPoint(p.X, p.Y));
    return TPoint{q.x(), q.y()};
}

// --- Structure and sizes -------------------------------------------------------------

void TCustomGrid::SetColCount(int value) {
    if (value == colCount_) return;
    value = std::max(1, value);
    // Fixed columns must stay fewer than the columns. They are lowered first, while colCount_
    // still has its old value: going from 5 columns with 2 fixed to 2 columns leaves 1 fixed.
    // Lowering them also resets the current cell and the view.
    if (value <= fixedCols_) SetFixedCols(value - 1);
    changeSize(value, rowCount_);
    if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
}

void TCustomGrid::SetRowCount(int value) {
    if (value == rowCount_) return;
    value = std::max(1, value);
    if (value <= fixedRows_) SetFixedRows(value - 1);
    changeSize(colCount_, value);
}

// Takes over the new counts and brings each stored cell inside them before SizeChanged is called,
// so that an override sees a consistent grid.
void TCustomGrid::changeSize(int newColCount, int newRowCount) {
    const int oldColCount = colCount_, oldRowCount = rowCount_;
    colCount_ = newColCount;
    rowCount_ = newRowCount;
    // Only a table in use is resized, new cells getting the default size; an empty one goes on
    // meaning default sizes throughout.
    if (!colWidths_.empty()) colWidths_.resize(size_t(colCount_), defaultColWidth_);
    if (!rowHeights_.empty()) rowHeights_.resize(size_t(rowCount_), defaultRowHeight_);
    // lo is never above hi in these calls, because the fixed cells are always fewer than the
    // count.
    const auto clampCell = [](int& v, int lo, int hi) { v = std::max(lo, std::min(v, hi)); };
    clampCell(current_.X, fixedCols_, colCount_ - 1);
    clampCell(current_.Y, fixedRows_, rowCount_ - 1);
    clampCell(anchor_.X, fixedCols_, colCount_ - 1);
    clampCell(anchor_.Y, fixedRows_, rowCount_ - 1);
    if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
    // Kept from before the clamping because setScrollBars below may move topLeft_ as well;
    // comparing at the end reports both causes with one call.
    const TGridCoord oldTopLeft = topLeft_;
    clampCell(topLeft_.X, fixedCols_, colCount_ - 1);
    clampCell(topLeft_.Y, fixedRows_, rowCount_ - 1);
    // The editor's cell is gone, so its text must no longer reach SetEditText.
    if (inplaceCol_ >= colCount_ || inplaceRow_ >= rowCount_) inplaceCol_ = inplaceRow_ = -1;
    SizeChanged(oldColCount, oldRowCount);
    InvalidateGrid();
    setScrollBars(true);
    if (!(topLeft_ == oldTopLeft)) TopLeftChanged();
}

// Throws before anything changes if the value is negative or would leave no column to scroll.
// Otherwise the current cell and the view return to the first cell past the fixed ones, without
// SelectCell being asked.
void TCustomGrid::SetFixedCols(int value) {
    if (value == fixedCols_) return;
    if (value < 0) throw EInvalidGridOperation("Grid index out of range");
    if (value >= colCount_)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = value;
    initializeCurrent();
    InvalidateGrid();
    updateScrollRange();
}

void TCustomGrid::SetFixedRows(int value) {
    if (value == fixedRows_) return;
    if (value < 0) throw EInvalidGridOperation("Grid index out of range");
    if (value >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = value;
    initializeCurrent();
    InvalidateGrid();
    updateScrollRange();
}

void TCustomGrid::initializeCurrent() {
    topLeft_ = TGridCoord{fixedCols_, fixedRows_};
    current_ = topLeft_;
    anchor_ = current_;
    // With row selection the anchor stands in the last column, so that Selection spans the row.
    if (options_ & goRowSelect) anchor_.X = colCount_ - 1;
}

void TCustomGrid::SetDefaultColWidth(int value) {
    // Setting the default discards the widths set one by one, even when the value is the same as
    // before.
    colWidths_.clear();
    defaultColWidth_ = value;
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    rowHeights_.clear();
    defaultRowHeight_ = value;
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int index) const {
    // Reading outside the grid gives the default width, while SetColWidths throws for the same
    // index.
    if (colWidths_.empty() || index < 0 || index >= colCount_) return defaultColWidth_;
    return colWidths_[size_t(index)];
}

int TCustomGrid::RowHeights(int index) const {
    if (rowHeights_.empty() || index < 0 || index >= rowCount_) return defaultRowHeight_;
    return rowHeights_[size_t(index)];
}

void TCustomGrid::SetColWidths(int index, int value) {
    if (index < 0 || index >= colCount_) throw EInvalidGridOperation("Grid index out of range");
    if (value == ColWidths(index)) return;
    // The table is made by the first width that differs from the default; setting the default
    // width on a grid without a table has returned above.
    if (colWidths_.empty()) colWidths_.assign(size_t(colCount_), defaultColWidth_);
    colWidths_[size_t(index)] = value;
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int index, int value) {
    if (index < 0 || index >= rowCount_) throw EInvalidGridOperation("Grid index out of range");
    if (value == RowHeights(index)) return;
    if (rowHeights_.empty()) rowHeights_.assign(size_t(rowCount_), defaultRowHeight_);
    rowHeights_[size_t(index)] = value;
    RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
    value = std::max(0, value);
    if (value == gridLineWidth_) return;
    gridLineWidth_ = value;
    // One call serves both axes, since updateScrollRange works out rows as well as columns.
    ColWidthsChanged();
}

int TCustomGrid::GridWidth() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.GridBoundary;
}

int TCustomGrid::GridHeight() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.GridBoundary;
}

void TCustomGrid::SetOptions(TGridOptions value) {
    if (value == options_) return;
    // The bits that differ between the old and the new options.
    const TGridOptions changed = value ^ options_;
    options_ = value;
    if (!(options_ & goEditing)) HideEditor();
    // Moves the current cell to itself so that moveCurrent widens the selection to the row.
    // SelectCell is asked as for any other move and may refuse.
    if (options_ & goRowSelect) moveCurrent(current_.X, current_.Y, true, false);
    if (changed & goThumbTracking) {
        area_->verticalScrollBar()->setTracking(options_ & goThumbTracking);
        area_->horizontalScrollBar()->setTracking(options_ & goThumbTracking);
    }
    InvalidateGrid();
    ColWidthsChanged(); // the lines may take room or give it back
}

void TCustomGrid::SetDefaultDrawing(bool value) {
    if (value == defaultDrawing_) return;
    defaultDrawing_ = value;
    InvalidateGrid();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    area_->setFrameStyle(value == bsSingle ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
    // The frame takes its room from the viewport, so the number of cells that fit may have
    // changed.
    updateScrollRange();
}

void TCustomGrid::SetBorderWidth(int value) {
    TWinControl::SetBorderWidth(value);
    area_->SetMargins(BorderWidth());
    updateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor value) {
    fixedColor_ = value;
    InvalidateGrid();
}

// --- Geometry --------------------------------------------------------------------

void TCustomGrid::CalcDrawInfoXY(TGridDrawInfo& info, int width, int height) const {
    // Extents points to the grid's own tables, not to copies, so an info is out of date once
    // widths, heights, counts or topLeft_ change and has to be filled again. The inputs of an axis
    // must be set before its CalcAxis.
    TGridAxisDrawInfo& h = info.Horz;
    // One of the two options is enough to give the axis its line width, which it has for fixed and
    // scrolled cells alike.
    h.EffectiveLineWidth = (options_ & (goFixedVertLine | goVertLine)) ? gridLineWidth_ : 0;
    h.FixedCellCount = fixedCols_;
    h.FirstGridCell = topLeft_.X;
    h.GridCellCount = colCount_;
    h.Extents = &colWidths_;
    h.DefaultExtent = defaultColWidth_;
    h.GridExtent = width;
    CalcAxis(h);
    TGridAxisDrawInfo& v = info.Vert;
    v.EffectiveLineWidth = (options_ & (goFixedHorzLine | goHorzLine)) ? gridLineWidth_ : 0;
    v.FixedCellCount = fixedRows_;
    v.FirstGridCell = topLeft_.Y;
    v.GridCellCount = rowCount_;
    v.Extents = &rowHeights_;
    v.DefaultExtent = defaultRowHeight_;
    v.GridExtent = height;
    CalcAxis(v);
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    const TRect client = ClientRect();
    CalcDrawInfoXY(info, client.Width(), client.Height());
}

TRect TCustomGrid::BoxRect(int left, int top, int right, int bottom) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TRect r;
    // If either axis has no span for the range, the result is the empty rectangle and not a
    // half-filled one.
    if (!AxisSpan(info.Horz, left, right, false, r.Left, r.Right) ||
        !AxisSpan(info.Vert, top, bottom, false, r.Top, r.Bottom))
        return TRect{};
    return r;
}

TRect TCustomGrid::CellRect(int col, int row) const {
    return BoxRect(col, row, col, row);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridCoord c{AxisCellAt(info.Horz, x), AxisCellAt(info.Vert, y)};
    // A point off the cells on one axis is off the grid: both parts become -1, so that callers may
    // test either.
    if (c.X < 0 || c.Y < 0) c = TGridCoord{-1, -1};
    return c;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

void TCustomGrid::CalcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos,
                                  int& sizingOfs, const TGridDrawInfo& info) const {
    // The position and offset are written only on a hit, so a caller must look at the state before
    // using them.
    state = gsNormal;
    index = -1;
    // Grids are laid out left to right only: the zones are not mirrored for
    // right-to-left layouts.
    if (!(options_ & (goColSizing | goRowSizing))) return;
    TAxisSizingHit hit;
    TGridState hitState = gsNormal;
    // Columns are sized from the fixed rows and rows from the fixed columns, beyond the corner
    // they share. With column sizing on, a point right of the fixed columns is never tried for a
    // row.
    if (x > info.Horz.FixedBoundary && (options_ & goColSizing)) {
        if (y >= info.Vert.FixedBoundary) return;
        hit = AxisSizingHit(info.Horz, x, SizingZone());
        hitState = gsColSizing;
    } else if (y > info.Vert.FixedBoundary && (options_ & goRowSizing)) {
        if (x >= info.Horz.FixedBoundary) return;
        hit = AxisSizingHit(info.Vert, y, SizingZone());
        hitState = gsRowSizing;
    }
    if (!hit.hit) return;
    state = hitState;
    index = hit.index;
    sizingPos = hit.position;
    sizingOfs = hit.offset;
}

TGridCoord TCustomGrid::MaxTopLeft() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return TGridCoord{AxisMaxFirstCell(info.Horz, colCount_ - 1),
                      AxisMaxFirstCell(info.Vert, rowCount_ - 1)};
}

int TCustomGrid::VisibleRowCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Both ends count: a first row of 3 and a last full row of 7 make 5. A first row that does not
    // fit whole is not counted.
    return info.Vert.LastFullVisibleCell - topLeft_.Y + 1;
}

int TCustomGrid::VisibleColCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.LastFullVisibleCell - topLeft_.X + 1;
}

// --- Invalidation --------------------------------------------------------------------

void TCustomGrid::InvalidateRect(const TGridRect& rect) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TRect r;
    if (!AxisSpan(info.Horz, rect.Left, rect.Right, true, r.Left, r.Right) ||
        !AxisSpan(info.Vert, rect.Top, rect.Bottom, true, r.Top, r.Bottom))
        return;
    // update() only queues a paint, so several calls during one change are merged by Qt.
    area_->viewport()->update(ToQRect(r));
}

void TCustomGrid::InvalidateCell(int col, int row) {
    InvalidateRect(TGridRect{col, row, col, row});
}

void TCustomGrid::InvalidateRow(int row) {
    InvalidateRect(TGridRect{0, row, colCount_ - 1, row});
}

void TCustomGrid::InvalidateCol(int col) {
    InvalidateRect(TGridRect{col, 0, col, rowCount_ - 1});
}

void TCustomGrid::InvalidateGrid() {
    area_->viewport()->update();
}

// --- The current cell and scrolling --------------------------------------------------------

TGridRect TCustomGrid::Selection() const {
    // current_ and anchor_ are opposite corners in either order; the rectangle always comes out
    // with Left and Top the smaller.
    return TGridRect{std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y),
                     std::max(current_.X, anchor_.X), std::max(current_.Y, anchor_.Y)};
}

// Sets the corners directly: values outside the grid are clamped instead of raising, fixed cells
// are allowed, SelectCell is not asked, and neither the view nor the editor moves. The right
// bottom cell becomes the current one.
void TCustomGrid::SetSelection(const TGridRect& value) {
    const TGridRect old = Selection();
    const auto clampCol = [&](int v) { return std::max(0, std::min(v, colCount_ - 1)); };
    const auto clampRow = [&](int v) { return std::max(0, std::min(v, rowCount_ - 1)); };
    anchor_ = TGridCoord{clampCol(value.Left), clampRow(value.Top)};
    current_ = TGridCoord{clampCol(value.Right), clampRow(value.Bottom)};
    InvalidateRect(old);
    InvalidateRect(Selection());
}

void TCustomGrid::SetRow(int value) {
    if (value != current_.Y) FocusCell(current_.X, value, true);
}

void TCustomGrid::SetCol(int value) {
    if (value != current_.X) FocusCell(value, current_.Y, true);
}

// The editor is updated after the move because moveCurrent hides it and clears the editor mode.
// Click runs even if SelectCell refused, since moveCurrent does not report that.
void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    moveCurrent(col, row, moveAnchor, true);
    UpdateEdit();
    Click();
}

void TCustomGrid::MoveColRow(int col, int row, bool moveAnchor, bool show) {
    moveCurrent(col, row, moveAnchor, show);
}

void TCustomGrid::moveCurrent(int col, int row, bool moveAnchor, bool show) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    // Asked before anything changes: a refusal leaves the selection, the editor and the view as
    // they were.
    if (!SelectCell(col, row)) return;
    // Taken before the move, so that the cells losing the highlight can be repainted too.
    const TGridRect old = Selection();
    current_ = TGridCoord{col, row};
    HideEditor();
    (void)moveAnchor; // without range selection the anchor always follows
    anchor_ = current_;
    // The selection runs from the first unfixed column to the last, whatever column was asked for:
    // with 5 columns and 1 fixed, columns 1 to 4. A move that shows the cell therefore also
    // scrolls back to the first unfixed column.
    if (options_ & goRowSelect) {
        anchor_.X = colCount_ - 1;
        current_.X = fixedCols_;
    }
    // Scrolls before the rectangles are marked, as they are worked out from topLeft_. If the view
    // did move, the whole grid is marked already.
    if (show) clampInView(current_);
    InvalidateRect(old);
    InvalidateRect(Selection());
}

void TCustomGrid::clampInView(TGridCoord coord) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // A cell wholly in view needs no scrolling; one cut off at the far edge does.
    if (coord.X <= info.Horz.LastFullVisibleCell && coord.Y <= info.Vert.LastFullVisibleCell &&
        coord.X >= topLeft_.X && coord.Y >= topLeft_.Y)
        return;
    TGridCoord next = topLeft_;
    // Fixed cells do not scroll, so they leave their axis where it is. Otherwise a cell before the
    // view becomes its first, and for one past it AxisMaxFirstCell chooses the first cell.
    if (coord.X >= fixedCols_) {
        if (coord.X < topLeft_.X)
            next.X = coord.X;
        else if (coord.X > info.Horz.LastFullVisibleCell)
            next.X = AxisMaxFirstCell(info.Horz, coord.X);
    }
    if (coord.Y >= fixedRows_) {
        if (coord.Y < topLeft_.Y)
            next.Y = coord.Y;
        else if (coord.Y > info.Vert.LastFullVisibleCell)
            next.Y = AxisMaxFirstCell(info.Vert, coord.Y);
    }
    moveTopLeft(next.X, next.Y);
}

void TCustomGrid::SetTopRow(int value) {
    value = std::max(fixedRows_, std::min(value, rowCount_ - 1));
    if (value != topLeft_.Y) moveTopLeft(topLeft_.X, value);
}

void TCustomGrid::SetLeftCol(int value) {
    value = std::max(fixedCols_, std::min(value, colCount_ - 1));
    if (value != topLeft_.X) moveTopLeft(value, topLeft_.Y);
}

void TCustomGrid::moveTopLeft(int left, int top) {
    // No event and no repaint without a real move; the bars' own setValue would otherwise cause
    // idle rounds.
    if (left == topLeft_.X && top == topLeft_.Y) return;
    topLeft_ = TGridCoord{left, top};
    // Without pulling back, a view set past the last page stays there until updateScrollRange or
    // changeSize runs.
    setScrollBars(false);
    InvalidateGrid();
    TopLeftChanged();
}

// For changes in what fits the view. It repaints and reports only if the view was pulled back;
// other repainting is left to the callers.
void TCustomGrid::updateScrollRange() {
    const TGridCoord old = topLeft_;
    setScrollBars(true);
    if (topLeft_ == old) return;
    InvalidateGrid();
    TopLeftChanged();
}

void TCustomGrid::setScrollBars(bool pullBack) {
    // Setting a range or value makes the bars emit valueChanged, which leads to scrollBarMoved.
    // The flag turns away both that and a nested call of this method, so topLeft_ is not changed
    // halfway.
    if (updatingScrollBars_) return;
    updatingScrollBars_ = true;
    // Clears the flag on every way out, an exception included; left set, it would stop the bars
    // from working.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{updatingScrollBars_};
    // Showing or hiding a scroll bar changes the client size: a few passes
    // settle it.
    for (int pass = 0; pass < 3; ++pass) {
        const TRect before = ClientRect();
        TGridDrawInfo info;
        CalcDrawInfo(info);
        const TGridCoord max{AxisMaxFirstCell(info.Horz, colCount_ - 1),
                             AxisMaxFirstCell(info.Vert, rowCount_ - 1)};
        // A view that shows empty room past its last page (the client grew,
        // rows went) moves back to the last page.
        if (pullBack && (topLeft_.X > max.X || topLeft_.Y > max.Y)) {
            topLeft_.X = std::min(topLeft_.X, max.X);
            topLeft_.Y = std::min(topLeft_.Y, max.Y);
            // The last visible cell depends on topLeft_, so the info has to be filled again before
            // the page steps use it.
            CalcDrawInfo(info);
        }
        QScrollBar* v = area_->verticalScrollBar();
        // The range reaches at least to topLeft_. With a last page starting at 40 and a view at
        // 45, a range ending at 40 would make Qt clamp the value, and the bar would disagree with
        // the view.
        v->setRange(fixedRows_, std::max(max.Y, topLeft_.Y));
        // The step stays at least 1 even if not one cell fits whole.
        v->setPageStep(std::max(1, info.Vert.LastFullVisibleCell - topLeft_.Y + 1));
        v->setSingleStep(1);
        v->setValue(topLeft_.Y);
        QScrollBar* h = area_->horizontalScrollBar();
        h->setRange(fixedCols_, std::max(max.X, topLeft_.X));
        h->setPageStep(std::max(1, info.Horz.LastFullVisibleCell - topLeft_.X + 1));
        h->setSingleStep(1);
        h->setValue(topLeft_.X);
        // The bars left the client size alone, so the figures above hold.
        if (ClientRect() == before) break;
    }
}

void TCustomGrid::scrollBarMoved(int scrollBar, int value) {
    if (updatingScrollBars_) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool vert = scrollBar == SB_VERT;
    const TGridAxisDrawInfo& axis = vert ? info.Vert : info.Horz;
    const int first = vert ? topLeft_.Y : topLeft_.X;
    value = std::max(axis.FixedCellCount, std::min(value, axis.GridCellCount - 1));
    // A hidden cell shows nothing: go on to the next one shown.
    if (axis.Hidden(value)) {
        // Searches on in the direction of travel, and turns back if that finds no other cell. With
        // row 5 hidden and its neighbours shown, coming from 3 lands on 6 and coming from 8 lands
        // on 4.
        const int next = AxisStep(axis, value, value >= first ? 1 : -1);
        value = next != value ? next : AxisStep(axis, value, value >= first ? -1 : 1);
    }
    if (vert)
        moveTopLeft(topLeft_.X, value);
    else
        moveTopLeft(value, topLeft_.Y);
}

// Scrolls one axis by a Windows scroll code; pos counts cells and is used by the thumb codes
// alone.
void TCustomGrid::ModifyScrollBar(int scrollBar, int scrollCode, int pos) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool vert = scrollBar == SB_VERT;
    const TGridAxisDrawInfo& axis = vert ? info.Vert : info.Horz;
    const int first = vert ? topLeft_.Y : topLeft_.X;
    // Never below the present first cell, so a view already past the last page is not pulled back
    // by a scroll down.
    const int maxFirst = std::max(AxisMaxFirstCell(axis, axis.GridCellCount - 1), first);
    const int page = std::max(1, axis.LastFullVisibleCell - first + 1);
    int next = first;
    switch (scrollCode) {
    case SB_LINEUP:
        next = AxisStep(axis, first, -1);
        break;
    case SB_LINEDOWN:
        next = first < maxFirst ? AxisStep(axis, first, 1) : first;
        break;
    case SB_PAGEUP:
        // A page is the number of cells wholly in view: with 10 to 14 showing it is 5, so up goes
        // to 5 and down to 15.
        next = first - page;
        break;
    case SB_PAGEDOWN:
        next = first + page;
        break;
    case SB_THUMBTRACK:
        // Without the option a drag moves nothing until SB_THUMBPOSITION gives the final place.
        if (!(options_ & goThumbTracking)) return;
        next = pos;
        break;
    case SB_THUMBPOSITION:
        next = pos;
        break;
    case SB_TOP:
        next = axis.FixedCellCount;
        break;
    case SB_BOTTOM:
        next = maxFirst;
        break;
    default:
        return;
    }
    // One clamp serves all the codes: a page up of 5 from row 3 with 1 fixed row gives -2, which
    // becomes 1.
    next = std::max(axis.FixedCellCount, std::min(next, maxFirst));
    if (vert)
        moveTopLeft(topLeft_.X, next);
    else
        moveTopLeft(next, topLeft_.Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
    if (TWinControl::DoMouseWheel(shift, delta, mousePos)) return true; // OnMouseWheel
    // Fine wheels send parts of a notch (120), so the rest is carried over: three deltas of 50
    // scroll one row and leave 30. The division drops the fraction toward zero, so both directions
    // behave alike.
    wheelRest_ += delta;
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    // A part of a notch counts as handled, though nothing moves yet.
    if (notches == 0) return true;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const int maxFirst = std::max(AxisMaxFirstCell(info.Vert, rowCount_ - 1), topLeft_.Y);
    // A positive delta (away from the user) scrolls up.
    int next = AxisStep(info.Vert, topLeft_.Y, -notches);
    next = std::max(fixedRows_, std::min(next, maxFirst));
    moveTopLeft(topLeft_.X, next);
    return true;
}

// --- Hooks -------------------------------------------------------------------------

bool TCustomGrid::SelectCell(int col, int row) {
    // The cell may be selected unless a handler sets this to false.
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::ColWidthsChanged() {
    // The scroll range comes first, since it may move topLeft_, on which the editor's rectangle
    // depends.
    updateScrollRange();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::RowHeightsChanged() {
    updateScrollRange();
    UpdateEdit();
    InvalidateGrid();
}

void TCustomGrid::TopLeftChanged() {
    // An open editor is a control of its own and does not scroll with the painted cells, so it is
    // moved after them.
    if (editorMode_ && inplaceEdit_ && inplaceEdit_->Visible())
        inplaceEdit_->Move(CellRect(current_.X, current_.Y));
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::SizeChanged(int oldColCount, int oldRowCount) {
    (void)oldColCount;
    (void)oldRowCount;
}

void TCustomGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TCustomGrid::RowMoved(int fromIndex, int toIndex) {
    if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

// The base versions of the six drag hooks accept each drag and leave the indexes, passed by
// reference, unchanged; an override may refuse or alter them.
bool TCustomGrid::BeginColumnDrag(int&, int&, TPoint) {
    return true;
}
bool TCustomGrid::BeginRowDrag(int&, int&, TPoint) {
    return true;
}
bool TCustomGrid::CheckColumnDrag(int&, int&, TPoint) {
    return true;
}
bool TCustomGrid::CheckRowDrag(int&, int&, TPoint) {
    return true;
}
bool TCustomGrid::EndColumnDrag(int&, int&, TPoint) {
    return true;
}
bool TCustomGrid::EndRowDrag(int&, int&, TPoint) {
    return true;
}

void TCustomGrid::PaintBorder(TCanvas& canvas) {
    (void)canvas;
}

// --- Moving columns and rows ---------------------------------------------------------------

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= colCount_ || toIndex >= colCount_)
        throw EInvalidGridOperation("Grid index out of range");
    // Widths and stored cells are all moved before ColumnMoved is called, so a handler sees the
    // new order. The current cell follows its column, and SelectCell is not asked.
    move_element(colWidths_, fromIndex, toIndex);
    move_adjust(current_.X, fromIndex, toIndex);
    move_adjust(anchor_.X, fromIndex, toIndex);
    // The editor's cell travels with current_, so UpdateEdit below still finds them equal and
    // keeps the typed text.
    if (inplaceCol_ >= 0) move_adjust(inplaceCol_, fromIndex, toIndex);
    InvalidateGrid();
    ColumnMoved(fromIndex, toIndex);
    // With default widths throughout, the move changes no size and the scroll range stays right.
    if (!colWidths_.empty()) ColWidthsChanged();
    UpdateEdit();
}

void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= rowCount_ || toIndex >= rowCount_)
        throw EInvalidGridOperation("Grid index out of range");
    move_element(rowHeights_, fromIndex, toIndex);
    move_adjust(current_.Y, fromIndex, toIndex);
    move_adjust(anchor_.Y, fromIndex, toIndex);
    if (inplaceRow_ >= 0) move_adjust(inplaceRow_, fromIndex, toIndex);
    InvalidateGrid();
    RowMoved(fromIndex, toIndex);
    if (!rowHeights_.empty()) RowHeightsChanged();
    UpdateEdit();
}

void TCustomGrid::StartRowMoving(int row) {
    moveIndex_ = movePos_ = row;
    // The state is set before the timer starts, so that the first timerTick finds it.
    gridState_ = gsRowMoving;
    InvalidateGrid();
    timer_.start();
}

void TCustomGrid::StartColumnMoving(int col) {
    moveIndex_ = movePos_ = col;
    gridState_ = gsColMoving;
    InvalidateGrid();
    timer_.start();
}

// --- Editor mode ---------------------------------------------------------------------

bool TCustomGrid::isActiveControl() const {
    const QWidget* focus = QApplication::focusWidget();
    // A focused child counts too, so typing in the in-place editor does not make the grid
    // inactive.
    return focus && (focus == area_ || area_->isAncestorOf(focus));
}

bool TCustomGrid::CanEditShow() {
    // One comparison tests two options: goEditing must be set and goRowSelect clear.
    return (options_ & (goRowSelect | goEditing)) == goEditing && editorMode_ && isActiveControl();
}

// The new editor has the grid as its owner. UpdateEdit accepts null from an override and then
// shows no editor.
TInplaceEdit* TCustomGrid::CreateEditor() {
    return new TInplaceEdit(this);
}

// This class holds no cell texts: the editor starts empty and its changes go nowhere unless both
// methods are overridden.
std::u16string TCustomGrid::GetEditText(int, int) {
    return {};
}

void TCustomGrid::SetEditText(int, int, const std::u16string&) {}

void TCustomGrid::SetEditorMode(bool value) {
    if (value)
        ShowEditor();
    else
        HideEditor();
}

void TCustomGrid::ShowEditor() {
    // The mode stays on even if the editor cannot be shown yet, for want of focus for example; a
    // later UpdateEdit can then show it.
    editorMode_ = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    editorMode_ = false;
    HideEdit();
}

void TCustomGrid::UpdateEdit() {
    if (!CanEditShow()) return;
    // Made when first needed, then hidden and reused for other cells.
    if (!inplaceEdit_) inplaceEdit_ = CreateEditor();
    if (!inplaceEdit_) return;
    // For the same cell only the position is renewed. Loading the text again would lose what has
    // been typed whenever a column width changed.
    if (inplaceCol_ != current_.X || inplaceRow_ != current_.Y) {
        inplaceCol_ = inplaceRow_ = -1; // no SetEditText while the text is loaded
        inplaceEdit_->SetText(GetEditText(current_.X, current_.Y));
        inplaceCol_ = current_.X;
        inplaceRow_ = current_.Y;
        inplaceEdit_->SelectAll();
    }
    inplaceEdit_->Move(CellRect(current_.X, current_.Y));
}

void TCustomGrid::HideEdit() {
    if (!inplaceEdit_) return;
    // Read before hiding, because a hidden widget loses the focus in Qt and the answer would then
    // be false.
    const bool hadFocus = inplaceEdit_->Focused();
    // With no cell set, later changes of the text are not written back, and the next UpdateEdit
    // loads the text afresh.
    inplaceCol_ = inplaceRow_ = -1;
    inplaceEdit_->Hide();
    // Gives the focus back to the grid, so that the keys go on working there.
    if (hadFocus) area_->setFocus(Qt::OtherFocusReason);
}
