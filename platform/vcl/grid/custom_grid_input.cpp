// The grid's input: mouse presses, moves and releases (selecting, sizing at
// column and row edges, moving rows and columns), the scroll timer of a
// drag, keys, scroll messages and the events of the window and viewport.
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "platform/vcl/forms/menus.h"
#include "platform/vcl/grid/custom_grid.h"
#include "platform/vcl/grid/grid_widget.h"

namespace {

TMouseButton mouse_button(Qt::MouseButton button) {
    return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

} // namespace

// The new size is the distance from the start of the sized cell to the edge under the mouse. With
// FixedBoundary 50, two shown cells of span 65 before sizingIndex_ and sizingPos_ 230, the start
// is 180 and the size 50. It turns negative when the mouse goes back past the start, so sizeTo
// sets a lower limit.
int TCustomGrid::resizeLine(const TGridAxisDrawInfo& axis) const {
    int start = axis.FixedBoundary;
    for (int i = axis.FirstGridCell; i < sizingIndex_; ++i)
        start += axis.Span(i);
    return sizingPos_ - start;
}

void TCustomGrid::sizeTo(int x, int y) {
    sizingPos_ = (gridState_ == gsRowSizing ? y : x) + sizingOfs_;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // The size follows the mouse, down to 2 pixels.
    if (gridState_ == gsColSizing)
        SetColWidths(sizingIndex_, std::max(2, resizeLine(info.Horz)));
    else
        SetRowHeights(sizingIndex_, std::max(2, resizeLine(info.Vert)));
}

// A left press is tried first as a sizing drag, then as a press on a scrolling cell, then as the
// start of a row or column move. The gridState_ it leaves decides what MouseMove, timerTick and
// MouseUp do until the release.
void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus() && !isActiveControl()) SetFocus();
    // Kept for timerTick, which has no mouse event of its own and must know the pointer's place
    // even when it rests after the press.
    lastMouse_ = TPoint{x, y};
    if (button == mbLeft && (shift & ssDouble)) {
        editOnRelease_ = false; // the double click decides
        DblClick();
    } else if (button == mbLeft) {
        editOnRelease_ = false;
        TGridDrawInfo info;
        CalcDrawInfo(info);
        CalcSizingState(x, y, gridState_, sizingIndex_, sizingPos_, sizingOfs_, info);
        if (gridState_ != gsNormal) return;
        const TGridCoord hit = MouseCoord(x, y);
        if (hit.X >= fixedCols_ && hit.Y >= fixedRows_) {
            if (options_ & goEditing) {
                if (hit == current_) {
                    // The editor opens when the click ends: the second press
                    // of a double click comes as a press before the double
                    // click itself (the VCL sees the double click alone),
                    // and the double click decides what it opens.
                    editOnRelease_ = true;
                } else {
                    moveCurrent(hit.X, hit.Y, true, true);
                    UpdateEdit();
                }
                Click();
            } else {
                // Without goEditing the press opens a drag selection, and the timer lets it go on
                // while the pointer rests outside the cells. With Shift the move is made like
                // those of the drag itself, with false as third argument.
                gridState_ = gsSelecting;
                timer_.start();
                moveCurrent(hit.X, hit.Y, !(shift & ssShift), true);
            }
        } else if ((options_ & goRowMoving) && hit.X >= 0 && hit.X < fixedCols_ &&
                   hit.Y >= fixedRows_) {
            // moveIndex_ stays at the row picked up while movePos_ follows the pointer: a drag
            // from row 3 to row 6 ends with 3 and 6, the pair MouseUp hands to MoveRow.
            moveIndex_ = movePos_ = hit.Y;
            if (BeginRowDrag(moveIndex_, movePos_, TPoint{x, y})) StartRowMoving(moveIndex_);
        } else if ((options_ & goColMoving) && hit.Y >= 0 && hit.Y < fixedRows_ &&
                   hit.X >= fixedCols_) {
            moveIndex_ = movePos_ = hit.X;
            if (BeginColumnDrag(moveIndex_, movePos_, TPoint{x, y})) StartColumnMoving(moveIndex_);
        }
    }
    TControl::MouseDown(button, shift, x, y);
}

// Shifts the drop target of a moving row or column and scrolls at most one line per call.
// timerTick calls it too, so holding the mouse still past an edge keeps scrolling.
void TCustomGrid::moveAndScroll(int mouse, int cellHit, const TGridAxisDrawInfo& axis,
                                int scrollBar, TPoint mousePt) {
    if (cellHit == movePos_ || (movePos_ == axis.FixedCellCount && mouse < axis.FixedBoundary) ||
        (movePos_ == axis.GridCellCount - 1 && mouse > axis.GridBoundary))
        return;
    if (mouse < axis.FixedBoundary) {
        if (movePos_ > axis.FixedCellCount) ModifyScrollBar(scrollBar, SB_LINEUP, 0);
        cellHit = scrollBar == SB_VERT ? topLeft_.Y : topLeft_.X;
    } else if (mouse >= axis.FullVisBoundary) {
        // The target goes to the last whole cell first, and the view scrolls from the next call
        // on. With cell 9 last and the target at 7, one call sets 9; the next scrolls and takes
        // the new last cell.
        if (movePos_ == axis.LastFullVisibleCell && movePos_ < axis.GridCellCount - 1)
            ModifyScrollBar(scrollBar, SB_LINEDOWN, 0);
        // The axis passed in is the caller's layout from before the scroll, hence a fresh one.
        TGridDrawInfo info;
        CalcDrawInfo(info);
        cellHit = (scrollBar == SB_VERT ? info.Vert : info.Horz).LastFullVisibleCell;
    } else if (cellHit < 0) {
        cellHit = movePos_;
    }
    const bool accept = gridState_ == gsColMoving ? CheckColumnDrag(moveIndex_, cellHit, mousePt)
                                                  : CheckRowDrag(moveIndex_, cellHit, mousePt);
    if (accept) movePos_ = cellHit;
    InvalidateGrid();
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    lastMouse_ = TPoint{x, y};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (gridState_) {
    case gsSelecting: {
        const TGridCoord hit = MouseCoord(x, y);
        // One cell past the last whole one is allowed, since that cell may be partly in view.
        // Cells farther out are left to timerTick, which steps towards them.
        if (hit.X >= fixedCols_ && hit.Y >= fixedRows_ &&
            hit.X <= info.Horz.LastFullVisibleCell + 1 &&
            hit.Y <= info.Vert.LastFullVisibleCell + 1 && !(hit == current_))
            moveCurrent(hit.X, hit.Y, false, true);
        break;
    }
    case gsColMoving:
        moveAndScroll(x, AxisCellAt(info.Horz, x), info.Horz, SB_HORZ, TPoint{x, y});
        break;
    case gsRowMoving:
        moveAndScroll(y, AxisCellAt(info.Vert, y), info.Vert, SB_VERT, TPoint{x, y});
        break;
    case gsColSizing:
    case gsRowSizing:
        sizeTo(x, y);
        break;
    case gsNormal: {
        // Locals take the result, because passing over an edge without a drag must not touch
        // gridState_ or the sizing fields; just the cursor follows.
        TGridState state = gsNormal;
        int index = 0, pos = 0, ofs = 0;
        CalcSizingState(x, y, state, index, pos, ofs, info);
        QWidget* viewport = area_->viewport();
        if (state == gsColSizing)
            viewport->setCursor(Qt::SplitHCursor);
        else if (state == gsRowSizing)
            viewport->setCursor(Qt::SplitVCursor);
        else
            viewport->unsetCursor();
        break;
    }
    }
    TControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The exchange clears the flag before the state and the cell are compared, so a left release
    // elsewhere uses it up as well. The short circuit leaves it alone for other buttons.
    const bool edit = button == mbLeft && std::exchange(editOnRelease_, false) &&
                      gridState_ == gsNormal && MouseCoord(x, y) == current_;
    // Puts the grid back to gsNormal however the method ends, an exception included, so the drag
    // doesn't outlive its button. It acts at the very end: the switch below still sees the state
    // of the drag.
    struct Normal {
        TGridState& state;
        ~Normal() { state = gsNormal; }
    } normal{gridState_};
    const TPoint pt{x, y};
    switch (gridState_) {
    case gsSelecting:
        // A last move with gridState_ still gsSelecting takes the selection to the point of
        // release before the drag is closed.
        MouseMove(shift, x, y);
        timer_.stop();
        UpdateEdit();
        Click();
        break;
    case gsColSizing:
    case gsRowSizing:
        sizeTo(x, y);
        break;
    case gsColMoving:
        timer_.stop();
        // Set ahead of the guard: drawMoveMarker draws nothing in gsNormal, so a repaint from here
        // on, even one during EndColumnDrag, comes without the marker.
        gridState_ = gsNormal;
        InvalidateGrid();
        if (EndColumnDrag(moveIndex_, movePos_, pt) && moveIndex_ != movePos_)
            MoveColumn(moveIndex_, movePos_);
        UpdateEdit();
        break;
    case gsRowMoving:
        timer_.stop();
        gridState_ = gsNormal;
        InvalidateGrid();
        if (EndRowDrag(moveIndex_, movePos_, pt) && moveIndex_ != movePos_)
            MoveRow(moveIndex_, movePos_);
        UpdateEdit();
        break;
    default:
        if (!edit) UpdateEdit();
        break;
    }
    if (edit) ShowEditor();
    TControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::timerTick() {
    if (gridState_ != gsSelecting && gridState_ != gsRowMoving && gridState_ != gsColMoving) {
        timer_.stop();
        return;
    }
    const TPoint pt = lastMouse_;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridCoord hit{AxisCellAt(info.Horz, pt.X), AxisCellAt(info.Vert, pt.Y)};
    if (gridState_ == gsColMoving) {
        moveAndScroll(pt.X, hit.X, info.Horz, SB_HORZ, pt);
    } else if (gridState_ == gsRowMoving) {
        moveAndScroll(pt.Y, hit.Y, info.Vert, SB_VERT, pt);
    } else {
        // Each tick goes one shown cell along either axis, or along both when the pointer is past
        // a corner. With the current column 5, column 6 hidden and the pointer to the right,
        // next.X becomes 7.
        TGridCoord next = current_;
        if (pt.X < info.Horz.FixedBoundary && next.X > fixedCols_)
            next.X = AxisStep(info.Horz, next.X, -1);
        else if (pt.X > info.Horz.FullVisBoundary && next.X < colCount_ - 1)
            next.X = AxisStep(info.Horz, next.X, 1);
        if (pt.Y < info.Vert.FixedBoundary && next.Y > fixedRows_)
            next.Y = AxisStep(info.Vert, next.Y, -1);
        else if (pt.Y > info.Vert.FullVisBoundary && next.Y < rowCount_ - 1)
            next.Y = AxisStep(info.Vert, next.Y, 1);
        if (!(next == current_)) moveCurrent(next.X, next.Y, false, true);
    }
}

void TCustomGrid::KeyDown(WORD& key, TShiftState shift) {
    // Comes first so that the inherited handling can use up the key by setting it to 0; the grid
    // then leaves it alone.
    TWinControl::KeyDown(key, shift);
    if (key == 0) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - topLeft_.Y + 1);
    TGridCoord top = topLeft_, cur = current_;
    const bool rowSelect = options_ & goRowSelect;
    if (shift & ssCtrl) {
        switch (key) {
        case VK_UP:
            ModifyScrollBar(SB_VERT, SB_LINEUP, 0);
            break;
        case VK_DOWN:
            ModifyScrollBar(SB_VERT, SB_LINEDOWN, 0);
            break;
        case VK_LEFT:
            ModifyScrollBar(SB_HORZ, SB_LINEUP, 0);
            break;
        case VK_RIGHT:
            ModifyScrollBar(SB_HORZ, SB_LINEDOWN, 0);
            break;
        case VK_PRIOR:
            cur.Y = topLeft_.Y;
            break;
        case VK_NEXT:
            cur.Y = info.Vert.LastFullVisibleCell;
            break;
        case VK_HOME:
            cur = TGridCoord{fixedCols_, fixedRows_};
            break;
        case VK_END:
            cur = TGridCoord{colCount_ - 1, rowCount_ - 1};
            break;
        default:
            break;
        }
        top = topLeft_; // the scroll commands moved it already
    } else {
        switch (key) {
        case VK_UP:
            --cur.Y;
            break;
        case VK_DOWN:
            ++cur.Y;
            break;
        case VK_LEFT:
            if (rowSelect)
                ModifyScrollBar(SB_HORZ, SB_LINEUP, 0);
            else
                --cur.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ModifyScrollBar(SB_HORZ, SB_LINEDOWN, 0);
            else
                ++cur.X;
            break;
        case VK_NEXT:
            // Cell and view go down by the same number of rows, so the current cell keeps its
            // place on the screen unless a limit below cuts one of them.
            cur.Y += pageHeight;
            top.Y += pageHeight;
            break;
        case VK_PRIOR:
            cur.Y -= pageHeight;
            top.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                cur.Y = fixedRows_;
            else
                cur.X = fixedCols_;
            break;
        case VK_END:
            if (rowSelect)
                cur.Y = rowCount_ - 1;
            else
                cur.X = colCount_ - 1;
            break;
        case VK_F2:
            SetEditorMode(true);
            break;
        default:
            break;
        }
        // With goRowSelect, left and right have scrolled since top was copied; without this line
        // moveTopLeft would put the old column back.
        top.X = topLeft_.X;
    }
    const TGridCoord max = MaxTopLeft();
    // The upper limit is at least the present position, so a key press doesn't pull back a view
    // already past MaxTopLeft: with max.Y 90 and topLeft_.Y 95 the row stays at 95. From 85, a
    // page of 10 stops at 90.
    top.X = std::max(fixedCols_, std::min(top.X, std::max(max.X, topLeft_.X)));
    top.Y = std::max(fixedRows_, std::min(top.Y, std::max(max.Y, topLeft_.Y)));
    if (!(top == topLeft_)) moveTopLeft(top.X, top.Y);
    cur.X = std::max(fixedCols_, std::min(cur.X, colCount_ - 1));
    cur.Y = std::max(fixedRows_, std::min(cur.Y, rowCount_ - 1));
    if (!(cur == current_)) FocusCell(cur.X, cur.Y, !(shift & ssShift));
}

void TCustomGrid::KeyPress(char16_t& key) {
    // Backspace (8) and printable characters open the editor and go to it as input. Where
    // ShowEditor leaves no visible editor, the key goes on to the inherited handling instead.
    if ((options_ & goEditing) && (key == 8 || key >= 32) && key != 127) {
        ShowEditor();
        if (inplaceEdit_ && inplaceEdit_->Visible()) {
            SendChar(inplaceEdit_->Widget(), key);
            key = 0;
            return;
        }
    }
    TWinControl::KeyPress(key);
    if (key == u'\r' && (options_ & goEditing)) {
        if (editorMode_)
            HideEditor();
        else
            ShowEditor();
        key = 0;
    }
}

void TCustomGrid::WndProc(TMessage& message) {
    if (message.Msg == WM_VSCROLL || message.Msg == WM_HSCROLL) {
        ModifyScrollBar(message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ, int(message.WParam & 0xFFFF),
                        int(message.LParam));
        return;
    }
    TWinControl::WndProc(message);
}

bool TCustomGrid::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return false; // the frame's: the cells' mouse comes through the viewport
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The look of the selection depends on isActiveControl: drawCells marks the focused cell
        // just while the grid is the active control, so gaining and losing focus both need a
        // repaint.
        InvalidateRect(Selection());
        return TWinControl::HandleEvent(event);
    case QEvent::Resize:
        return false; // Resize runs when the client (the viewport) has its new size
    default:
        return TWinControl::HandleEvent(event);
    }
}

void TCustomGrid::viewportEvent(QEvent* event, bool& handled) {
    switch (event->type()) {
    case QEvent::Paint:
        paintViewport(static_cast<QPaintEvent*>(event)->region());
        handled = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        TShiftState shift = ShiftStateFromQt(e->modifiers(), e->buttons());
        // Qt reports the second press as its own event type; the VCL marks it with ssDouble, which
        // MouseDown tests.
        if (event->type() == QEvent::MouseButtonDblClick) shift |= ssDouble;
        MouseDown(mouse_button(e->button()), shift, p.x(), p.y());
        handled = true;
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        MouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        handled = true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        // Qt leaves the released button out of buttons() here, so the shift state lacks it and the
        // button goes as its own argument.
        MouseUp(mouse_button(e->button()), ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(),
                p.y());
        handled = true;
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        const QPoint p = e->globalPosition().toPoint();
        handled = DoMouseWheel(ShiftStateFromQt(e->modifiers(), e->buttons()), e->angleDelta().y(),
                               TPoint{p.x(), p.y()});
        break;
    }
    case QEvent::ContextMenu: {
        // The control's popup menu, at the mouse (or where the keyboard asked).
        const QPoint p = static_cast<QContextMenuEvent*>(event)->globalPos();
        handled = ContextPopup(TPoint{p.x(), p.y()});
        break;
    }
    case QEvent::Resize:
        // The client changed its size: the window did, or a scroll bar came
        // or went.
        updateScrollRange();
        Realign();
        Resize();
        break;
    default:
        break;
    }
}
