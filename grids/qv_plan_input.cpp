// What the planning control does in answer to the user: selecting cells,
// rows and works; the mouse states that move works, drag new links, size and
// move columns, show the day hint and pan the time axis; scrolling by itself
// near the edges while a link is dragged; the wheel; the keys; the in-place
// cell editor; the hint of cells whose text does not fit; the pop-up menus.
// The control changes no work or link itself: a move, a new link and an
// accepted edit are reported through OnMoveWork, OnSetLink and
// OnEditorExit, and the owner rebuilds (setRoot).
#include <QDate>
#include <QIntValidator>
#include <algorithm>
#include <cmath>

#include "grids/qv_plan.h"

namespace QV {

// Changes the mouse state. With `repaint` the buffered picture is also marked stale and the whole
// control redrawn; states that need only a small area redrawn assign drag_ directly instead.
void TPlan::setDrag(TDragState state, bool repaint) {
    drag_ = state;
    if (repaint) {
        dirty_ = true;
        Invalidate();
    }
}

// --- Selection ----------------------------------------------------------------------

bool TPlan::SelectCell(TRow* row, TColumn* column) {
    if (OnSelectCell && !OnSelectCell(this, row, column)) return false;
    // The old row is invalidated before SelectedRow changes, as its marks must vanish too.
    if (SelectedRow) SelectedRow->Invalidate();
    dirty_ = true;
    SelectedRow = row;
    SelectedColumn = column;
    if (!row) return true;
    if (rows.First <= row->Index && row->Index < rows.Last) {
        row->Invalidate();
    } else {
        const int page = rows.Last - rows.First;
        // Scrolls no further than needed: a row above becomes the first, a row below the last on
        // the page. With rows 10 to 19 shown, page 10, row 25 gives 25 - 10 + 1 = 16.
        int first = row->Index < rows.First ? row->Index : row->Index - page + 1;
        // The inner max keeps the upper bound from going below 0 when all rows fit on a page;
        // std::clamp requires ordered bounds.
        first = std::clamp(first, 0, std::max(0, rows.Count() - page));
        rows.setFirst(first);
        // The cells move under the hint window, so it is taken down.
        hint_->ReleaseHandle();
    }
    return true;
}

// A null work clears the selection. The handler may refuse, and then neither the view nor the
// links change; the links are updated last, for the new work or for none.
bool TPlan::SelectWork(TWork* work) {
    if (OnSelectWork && !OnSelectWork(this, work)) return false;
    if (SelectedWork) SelectedWork->Invalidate();
    dirty_ = true;
    SelectedWork = work;
    if (work) {
        if (work->Stop < days.First)
            scrollTo(days, work->Stop - 1);
        else if (work->Start > days.Last)
            scrollTo(days, days.First + work->Start - days.Last + 1);
        else
            work->Invalidate();
    }
    links.SelectLinks(work);
    return true;
}

// An index out of range is ignored. The column is kept, and so is the selected work, which the two
// methods below clear.
void TPlan::SelectRow(int index) {
    if (index >= 0 && index < rows.Count())
        SelectCell(rows.Items[size_t(index)].get(), SelectedColumn);
}

// Moves up by `count` rows and stops at the first. False means there was no row to move from, the
// first was already selected, or the handler refused.
bool TPlan::SelectPrevRow(int count) {
    if (!SelectedRow || SelectedRow->Index < 1) return false;
    SelectWork(nullptr);
    return SelectCell(rows.Items[size_t(std::max(SelectedRow->Index - count, 0))].get(),
                      SelectedColumn);
}

void TPlan::SelectNextRow(int count) {
    if (!SelectedRow || SelectedRow->Index >= rows.Count() - 1) return;
    SelectWork(nullptr);
    SelectCell(rows.Items[size_t(std::min(SelectedRow->Index + count, rows.Count() - 1))].get(),
               SelectedColumn);
}

// --- Mouse ----------------------------------------------------------------------------

void TPlan::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    pin_ = false;
    hint_->ReleaseHandle();
    downPoint_ = lastPoint_ = TPoint{x, y};
    // The day chosen for an earlier pop-up menu is valid only until the next press.
    if (SelectedDay != -1) {
        SelectedDay = -1;
        dirty_ = true;
        Invalidate();
    }
    if (CanFocus()) SetFocus();
    // An open edit is accepted before the row and column are looked up: OnEditorExit may lead the
    // owner to rebuild the rows, which would leave pointers taken earlier dangling. It must also
    // precede a change of the selection, since the edit is reported for the selected cell.
    HideEditor(true);
    TColumn* column = GetCol(x);
    TRow* row = GetRow(y);
    const int hh = HH();

    if (popups_[peLink]) {
        // The link is kept in ClickedLink for the menu's commands.
        ClickedLink = linkButtons.GetLinkFromCursor(x, y);
        if (ClickedLink) {
            Popup(peLink, x, y, false);
            return;
        }
    } else {
        ClickedLink = nullptr;
    }

    if (button == mbLeft && column && y < hh) {
        TColumn* sized = nullptr;
        // Within 7 pixels of a column's left edge the column before it is sized, which is why the
        // first column is excluded. The left edge is tested first and wins in a narrow column.
        if (std::abs(x - column->Left) <= 7 && column->Index() > 0) {
            sized = columns_->getItem(column->Index() - 1);
            sizeX_ = column->Left - 1;
        } else if (std::abs(x - (column->Left + column->Width)) <= 7) {
            sized = column;
            sizeX_ = column->Left + column->Width - 1;
        }
        if (sized) {
            sizeColumn_ = sized;
            // Keeps the distance between the cursor and the edge, so that the edge does not jump
            // to the cursor on the first move.
            sizeOffset_ = sizeX_ - x;
            setDrag(dsColumnSize, true);
            return;
        }
        // Only a candidate for moving the column: MouseMove starts the move once the cursor has
        // gone more than 8 pixels.
        headerClicked_ = true;
    }

    bool workFound = false;
    if (row) {
        bool treeClick = false;
        if (button == mbLeft && column && column->DrawTree && row->Node->first_child &&
            !row->Node->is_childless())
            treeClick = IsTreeClicked(row->Node, root_ ? root_->level : 0, x - column->Left);
        TWork* work = row->GetWorkFromCursor(x);
        if (row != SelectedRow || column != SelectedColumn)
            SelectCell(row, column);
        else if (column && !treeClick)
            ShowEditor(row, column, 0);
        // Remembers whether this very press selected the work; the choice between moving and
        // linking below depends on it.
        bool changed = false;
        if (work != SelectedWork) changed = SelectWork(work);
        // The node is toggled, reported and the rows rebuilt. The method has to end here, because
        // `row` and `work` may no longer exist after setRoot.
        if (treeClick) {
            Smp_Node_Ex* node = row->Node;
            node->set_expanded(!node->is_expanded());
            if (OnTreeSign) OnTreeSign(this, node);
            setRoot(root_);
            return;
        }
        if (button == mbRight && drag_ == dsIdle) {
            if (work && work->Kind == TWork::NormalKind && popups_[peWork]) {
                Popup(peWork, x, y, false);
            } else if (column && popups_[peGrid]) {
                Popup(peGrid, x, y, false);
            } else if (!work && popups_[pePlan]) {
                SelectedDay = PixelToDay(x);
                // The plan menu needs a day in view and a selected row that has a normal work.
                // Otherwise the day is given up again, so no stale choice remains.
                if (SelectedDay >= days.First && SelectedRow && SelectedRow->HasNormalWork() &&
                    !ReadOnly) {
                    pin_ = true;
                    Popup(pePlan, x, y, true);
                } else {
                    SelectedDay = -1;
                }
            }
        }
        if (button == mbLeft && !column) {
            TWork* hit = nullptr;
            const THandleHit h = row->GetHandlesFromCursor(x, hit, TRow::maSelected);
            // A press inside the work, or on a handle of a work selected just now, begins a move.
            // Only a handle of a work that was already selected begins a link, so selecting a work
            // cannot start a link by accident.
            if (h != hhNone && hit) {
                workFound = true;
                if (!ReadOnly) {
                    if (changed || h == hhInside) {
                        // The distance from the work's start to the cursor. MouseMove subtracts
                        // it, so the start of the work, not the cursor, decides the new day.
                        moveOffset_ = x - (GW() + days.Margin +
                                           (hit->Start - days.First) * days.Width / days.Step);
                        moveOffsetClamped_ = x - X(hit->Start);
                        moveDays_ = 0;
                        drag_ = dsMove;
                        if (SelectedRow) SelectedRow->InvalidateGantt();
                    } else {
                        linkHandle_ = handle_of(h);
                        linkStartRow_ = linkRow_ = row->Index;
                        // The link leaves from the day of the handle that was caught, and its
                        // loose end begins at the same point.
                        linkStartDay_ = linkDay_ = linkHandle_ == htStop ? hit->Stop : hit->Start;
                        linkSnapped_ = false;
                        drag_ = dsLink;
                        InvalidateRect(x - 10, y - 10, x + 10, y + 10);
                    }
                }
                return;
            }
        }
    } else {
        if (hh / 2 < y && y < hh && !column && days.ViewType == vtDay && popups_[peDays]) {
            SelectedDay = PixelToDay(x);
            Popup(peDays, x, y, false);
            // A running day hint stays on after its menu; falling through would reset it or start
            // panning.
            if (drag_ == dsDayHint) return;
        }
        if (PtInRect(columnButton_, downPoint_)) {
            // Only the pressed look is set here; the dialog opens in MouseUp, if the button is
            // released over it.
            columnButtonPressed_ = true;
            dirty_ = true;
            Invalidate();
        }
    }
    if (button == mbLeft && !column && !workFound && x >= GW()) {
        // The first day at the press is kept as a fixed base for the panning.
        panFirst_ = days.First;
        panX_ = x;
        drag_ = dsPan;
    } else if (drag_ != dsIdle) {
        setDrag(dsIdle, true);
    }
}

// Without a drag it sets the cursor shape, shows cell hints and detects the start of a column move
// or a day hint; otherwise it updates the fields of the current state. Works and columns
// themselves are not changed until MouseUp.
void TPlan::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    lastPoint_ = TPoint{x, y};
    TColumn* column = GetCol(x);
    TRow* row = GetRow(y);
    const int hh = HH();
    const int w = days.Width;
    switch (drag_) {
    case dsIdle: {
        if (headerClicked_ && column && std::abs(downPoint_.X - x) > 8) {
            headerClicked_ = false;
            // The column is taken from where the button went down, since the cursor may already be
            // over its neighbour.
            moveColumn_ = GetCol(downPoint_.X);
            if (moveColumn_) {
                targetColumn_ = moveColumn_;
                indicatorX_ = moveColumn_->Left;
                setDrag(dsColumnMove, true);
            }
            return;
        }
        if (linkButtons.GetLinkFromCursor(x, y)) {
            SetCursor(crHandPoint);
            return;
        }
        if (row && !column && y >= hh) {
            TWork* work = nullptr;
            switch (row->GetHandlesFromCursor(x, work, TRow::maSelected)) {
            case hhInside:
                SetCursor(crSizeWE);
                break;
            case hhStart:
            case hhStop:
                SetCursor(crHandPoint);
                break;
            case hhNone:
                SetCursor(crDefault);
                break;
            }
            return;
        }
        if (column && y < hh) {
            const bool nearLeft = std::abs(x - column->Left) <= 7 && column->Index() > 0;
            const bool nearRight = std::abs(x - (column->Left + column->Width)) <= 7;
            SetCursor(nearLeft || nearRight ? crHSplit : crDefault);
            return;
        }
        if (!column && hh / 2 < y && y < hh) {
            drag_ = dsDayHint;
            SetCursor(crHandPoint);
            // Calls itself once so that the new state fills in the hint at once. In the left
            // margin that state falls back to idle without another call, so the recursion ends.
            MouseMove(shift, x, y);
            return;
        }
        SetCursor(crDefault);
        if (row && column)
            ActivateHint(column, row);
        else
            ReleaseHint();
        return;
    }
    case dsLink: {
        // The old rubber line must be invalidated before linkDay_ and linkRow_ change; afterwards
        // its place would be unknown.
        if (SelectedWork)
            InvalidateRect(SelectedWork->GetHandlePoint(linkHandle_),
                           TPoint{X(linkDay_), Y(linkRow_) + rows.Height / 2});
        // Half a day's width is added to round to the nearest day: with a width of 20 and a step
        // of 1, 29 pixels give 39 / 20 = 1 and 31 pixels give 41 / 20 = 2. std::floor also rounds
        // down left of the first day, where an int cast would round towards zero.
        linkDay_ =
            days.First + int(std::floor(double(days.Step) * (x + w / 2 - GW() - days.Margin) / w));
        linkRow_ = PixelToRow(y);
        linkSnapped_ = false;
        if (row && !column) {
            TWork* work = nullptr;
            const THandleHit h = row->GetHandlesFromCursor(x, work, TRow::maSnap);
            // Near a handle of another work the loose end jumps to that handle's exact day.
            if ((h == hhStart || h == hhStop) && work) {
                linkDay_ = handle_of(h) == htStart ? work->Start : work->Stop;
                linkSnapped_ = true;
            }
        }
        // In a zone 70 pixels deep the distance left becomes the timer's interval, so scrolling
        // speeds up as the cursor goes further out. The tests run in a fixed order, so in a corner
        // only one direction scrolls.
        if (x > cw_ - 70)
            createTimer(cw_ - x, true, false);
        else if (x >= GW() && y > ch_ - 70)
            createTimer(ch_ - y, true, true);
        else if (x >= GW() && y < hh)
            createTimer(y - hh + 70, false, true);
        else if (x < GW())
            createTimer(x - GW() + 70, false, false);
        else {
            deleteTimer();
            if (SelectedWork)
                InvalidateRect(SelectedWork->GetHandlePoint(linkHandle_),
                               TPoint{X(linkDay_), Y(linkRow_) + rows.Height / 2});
        }
        return;
    }
    case dsMove:
        if (!SelectedWork) return;
        // Finds the day nearest to the dragged start and subtracts the present one. With first day
        // 0, width 20, step 1, a start on day 5 and a drag of 25 pixels: (100 + 25 + 10) / 20 = 6,
        // so moveDays_ is 1.
        moveDays_ =
            days.First +
            int(std::floor(double(x + w / (2 * days.Step) - moveOffset_ - GW() - days.Margin) *
                           days.Step / w)) -
            SelectedWork->Start;
        if (SelectedRow) SelectedRow->InvalidateGantt();
        return;
    case dsColumnSize:
        // Only the old and the new place of the sizing line are redrawn; the column keeps its
        // width until the button is released.
        InvalidateRect(sizeX_ - 1, 0, sizeX_ + 1, ch_);
        sizeX_ = x + sizeOffset_;
        InvalidateRect(sizeX_ - 1, 0, sizeX_ + 1, ch_);
        return;
    case dsColumnMove: {
        if (!column) return;
        targetColumn_ = column;
        const int old = indicatorX_;
        // The mark shows where the column will land: taking the index of a column further right
        // puts it after that column, further left before it.
        indicatorX_ = moveColumn_ && moveColumn_->Index() < column->Index()
                          ? column->Left + column->Width
                          : column->Left;
        if (old != indicatorX_) {
            InvalidateRect(old - 2, 0, old + 2, ch_);
            InvalidateRect(indicatorX_ - 2, 0, indicatorX_ + 2, ch_);
        }
        return;
    }
    case dsDayHint:
        if (x > GW() + days.Margin && hh / 2 < y && y < hh) {
            hintDay_ = PixelToDay(x);
            // A plan without dates shows the running day number. With dates, WeekName in the day
            // view gives the date of that very day.
            hintText_ = withoutDate_ ? DayNumber(hintDay_) : WeekName(hintDay_);
            hintColor_ = clWhite;
        } else {
            drag_ = dsIdle;
        }
        dirty_ = true;
        InvalidateRect(GW() - 5, -5, cw_ + 5, hh + 5);
        return;
    case dsPan: {
        // Both points are converted in the same scroll position, so their difference is the drag
        // alone, though the view has already moved. It is applied doubled to the fixed panFirst_,
        // not to the current first day, so repeated moves do not add up: a drag of 3 days to the
        // left shows 6 days later.
        const int d0 = PixelToDay(downPoint_.X), d = PixelToDay(x);
        if (d0 != d) scrollTo(days, panFirst_ + 2 * (d0 - d));
        return;
    }
    }
}

void TPlan::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    // The timer goes first, so that no scroll step changes the link's end while it is being
    // reported.
    deleteTimer();
    const TDragState state = drag_;
    switch (state) {
    case dsLink: {
        TRow* row = GetRow(y);
        if (row && SelectedWork) {
            TWork* work = nullptr;
            // Tests the place of linkDay_, not of the cursor, so a link that has snapped to a
            // handle is accepted even if the cursor is a little off. Releasing on the work itself
            // makes no link.
            const THandleHit h = row->GetHandlesFromCursor(X(linkDay_), work, TRow::maAny);
            if ((h == hhStart || h == hhStop) && work && work != SelectedWork && OnSetLink)
                OnSetLink(this, SelectedWork, link_end_of(linkHandle_), work,
                          link_end_of(handle_of(h)));
        }
        break;
    }
    case dsMove:
        // A move of zero days is not reported. The owner may rebuild the works in the handler, so
        // the selected work must not be used after it here.
        if (OnMoveWork && moveDays_ != 0 && SelectedWork) OnMoveWork(this, SelectedWork, moveDays_);
        break;
    case dsColumnSize:
        if (sizeColumn_) {
            // sizeX_ is the column's last pixel, hence the + 1. The time area shares the window
            // with the columns, so its range is updated after the new width is set.
            const int w = std::max(sizeX_ - sizeColumn_->Left + 1, columns_->MinWidth);
            sizeColumn_->setWidth(w);
            days.Update();
        }
        break;
    case dsColumnMove:
        if (moveColumn_ && targetColumn_) moveColumn_->SetIndex(targetColumn_->Index());
        break;
    default:
        break;
    }
    // The day hint follows the cursor rather than a button, so releasing one does not end it.
    if (state == dsDayHint) return;
    if (state != dsIdle) setDrag(dsIdle, true);
    if (columnButtonPressed_) {
        columnButtonPressed_ = false;
        dirty_ = true;
        Invalidate();
        if (PtInRect(columnButton_, TPoint{x, y})) columns_->ShowDialog();
    }
    headerClicked_ = false;
}

// Control inherited from the base comes first. A wheel notch is 120 units; with Ctrl the time axis
// moves a step per notch, otherwise the selection moves a row per notch, and turning towards the
// user goes down.
bool TPlan::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    const int n = wheelDelta / 120;
    if (drag_ == dsDayHint) setDrag(dsIdle, true);
    if (shift & ssCtrl) {
        scrollTo(days, days.First - n * days.Step);
        return true;
    }
    // HideEditor reports the edit for SelectedRow and SelectedColumn, so it has to run before the
    // selection moves.
    HideEditor(true);
    if (wheelDelta <= -120) {
        SelectNextRow(-n);
    } else if (SelectedRow && SelectedRow->Index >= 1) {
        SelectWork(nullptr);
        SelectCell(rows.Items[size_t(std::max(SelectedRow->Index - n, 0))].get(), SelectedColumn);
    }
    return true;
}

// --- Keys ---------------------------------------------------------------------------------

void TPlan::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    // Escape abandons a drag without reporting it: MouseUp then finds the idle state and calls no
    // handler.
    if (key == 27 && drag_ != dsIdle) {
        deleteTimer();
        setDrag(dsIdle, true);
    }
}

// Moves the selection by the navigation keys, then lets Enter or a character open the selected
// cell's editor. Without a selected row it does nothing beyond the base class.
void TPlan::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (!SelectedRow) return;
    const int index = SelectedRow->Index;
    const int count = rows.Count();
    const int page = rows.Last - rows.First;
    auto go = [&](int i) {
        SelectWork(nullptr);
        SelectCell(rows.Items[size_t(i)].get(), SelectedColumn);
    };
    switch (key) {
    case VK_PRIOR:
        // Page moves go one row less than a page, so a row of the old page stays in sight: with a
        // page of 10, row 25 leads to 16.
        if (index > 0) go(std::max(index - page + 1, 0));
        break;
    case VK_NEXT:
        if (index < count - 1) go(std::min(count - 1, index + page - 1));
        break;
    case VK_END:
        if (index < count - 1) go(count - 1);
        break;
    case VK_HOME:
        if (index > 0) go(0);
        break;
    case VK_UP:
        if (index > 0) go(index - 1);
        break;
    case VK_DOWN:
        SelectNextRow(1);
        break;
    case VK_LEFT: {
        SelectWork(nullptr);
        // From the time side, where no column is selected, Left returns to the last column. At the
        // first column it stays there.
        TColumn* c = SelectedColumn ? SelectedColumn->Prev(false) : columns_->Last(false);
        if (!c) c = columns_->First(false);
        SelectCell(SelectedRow, c);
        break;
    }
    case VK_RIGHT: {
        TColumn* c = SelectedColumn ? SelectedColumn->Next() : nullptr;
        // Past the last column the column becomes null and the selection passes to the row's first
        // work, if it has one.
        SelectCell(SelectedRow, c);
        if (!c && !SelectedRow->Works.empty()) SelectWork(&SelectedRow->Works.front());
        break;
    }
    default:
        break;
    }
    if (SelectedRow && SelectedColumn && SelectedColumn->Editor != etNone) {
        const uint16_t ch = key == VK_RETURN ? 13 : GetCharFromVirtualKey(key);
        if (key == VK_RETURN || (ch >= 32 && ch <= 255)) {
            ShowEditor(SelectedRow, SelectedColumn, char16_t(ch));
            // The editor has just opened and missed the key that opened it, so the key is posted
            // to it and cleared here. editor_ stays null for a disabled cell and for a check cell.
            if (editor_ && key != VK_RETURN) {
                PostKeyEx(editor_, uint8_t(key), shift);
                key = 0;
            }
        }
    }
}

void TPlan::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_HSCROLL:
        // The high word of WParam is the thumb position and the low word the scroll code. Vertical
        // scrolling closes the editor first, because its row moves; horizontal scrolling moves
        // only the time axis.
        days.Scroll(int((message.WParam >> 16) & 0xFFFF), int(message.WParam & 0xFFFF));
        return;
    case WM_VSCROLL:
        HideEditor(true);
        rows.Scroll(int((message.WParam >> 16) & 0xFFFF), int(message.WParam & 0xFFFF));
        return;
    case WM_GETDLGCODE:
        // The plan keeps the arrows, Tab and the characters.
        message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
        return;
    case WM_KILLFOCUS:
    case CM_MOUSELEAVE:
        // The hint hides; the hinted cell is kept.
        hint_->ReleaseHandle();
        break;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

// --- The in-place editor ------------------------------------------------------------------

void TPlan::ShowEditor(TRow* row, TColumn* column, char16_t key) {
    HideEditor(false);
    if (!row || !column || column->Editor == etNone || ReadOnly) return;
    TCell cell(row, column);
    if (OnCellSetData) OnCellSetData(this, cell);
    if (cell.Options & cell_option(coDisabled)) return;
    // Keeps the value at opening, against which HideEditor decides whether anything was changed.
    openValue_ = TEditorValue(column->Editor);
    TWinControl* control = nullptr;
    switch (column->Editor) {
    case etText:
        if (!textEdit_) textEdit_ = new TEdit(this);
        textEdit_->SetText(cell.Value.Text);
        openValue_.Text = cell.Value.Text;
        control = textEdit_;
        break;
    case etNumber: {
        if (!numberEdit_) {
            numberEdit_ = new TEdit(this);
            numberEdit_->Edit()->setValidator(new QIntValidator(numberEdit_->Edit()));
            numberEdit_->SetAlignment(taRightJustify);
        }
        numberEdit_->SetText(cell.Value.Text);
        bool ok = false;
        const int n = QString::fromStdU16String(cell.Value.Text).trimmed().toInt(&ok);
        // Text that is not a whole number counts as 0.
        openValue_.Number = ok ? n : 0;
        control = numberEdit_;
        break;
    }
    case etDateTime: {
        if (!datePicker_) {
            datePicker_ = new TDateTimePicker(this);
            datePicker_->OnCloseUp = [this](TObject* sender) { dateCloseUp(sender); };
        }
        int y = 0, m = 0, d = 0;
        TDateTime date = std::floor(date_time_now());
        // The cell's text as a date (ISO or day.month.year), else today.
        const QString text = QString::fromStdU16String(cell.Value.Text).trimmed();
        QDate parsed = QDate::fromString(text, Qt::ISODate);
        if (!parsed.isValid()) parsed = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
        if (parsed.isValid()) encode_date(parsed.year(), parsed.month(), parsed.day(), date);
        if (decode_date(date, y, m, d)) datePicker_->SetDate(TDate{y, m, d});
        openValue_.Date = date;
        control = datePicker_;
        break;
    }
    case etBool: {
        // A check cell needs no control: the opposite value is reported at once. Only a click,
        // Enter or the space bar does this; other characters leave the cell alone.
        TEditorValue value(etBool);
        value.Checked = !cell.Value.Checked;
        openValue_ = value;
        if (OnEditorExit && (key == 0 || key == 13 || key == 32))
            OnEditorExit(this, SelectedRow, SelectedColumn, value);
        return;
    }
    default:
        return; // etMultiLine shows no editor
    }
    control->OnKeyDown = [this](TObject*, WORD& k, TShiftState) { editorKeyDown(k); };
    control->OnKeyPress = [this](TObject*, char16_t& k) { editorKeyPress(k); };
    control->SetParent(this);
    control->SetTabStop(false);
    const int top = SelectedRow ? SelectedRow->getTop() : row->getTop();
    TColumn* c = SelectedColumn ? SelectedColumn : column;
    // The control is a pixel smaller than the cell each way, leaving the grid lines visible.
    control->SetBounds(c->Left, top, c->Width - 1, rows.Height - 1);
    control->SetVisible(true);
    editor_ = control;
    control->SetFocus();
}

void TPlan::dateCloseUp(TObject*) {
    HideEditor(true);
}

// Closes the editor, with `accept` reporting a changed value first. If the owner's handler returns
// false, the editor stays open with its content, so callers cannot take it as closed.
void TPlan::HideEditor(bool accept) {
    if (!editor_ || !editor_->Visible()) return;
    TEditorValue value(SelectedColumn ? SelectedColumn->Editor : etNone);
    if (accept) {
        if (value.Type == etDateTime && datePicker_) {
            const TDate d = datePicker_->Date();
            TDateTime t = 0;
            encode_date(d.Year, d.Month, d.Day, t);
            value.Date = std::floor(t);
        } else if (value.Type == etNumber && numberEdit_) {
            bool ok = false;
            const int n = QString::fromStdU16String(numberEdit_->Text()).trimmed().toInt(&ok);
            // An empty or unreadable number falls back to the value at opening.
            value.Number = ok ? n : openValue_.Number;
            value.Text = numberEdit_->Text();
        } else if (value.Type == etText && textEdit_) {
            value.Text = textEdit_->Text();
        }
        const bool same = value.Type == openValue_.Type && value.Type >= etText &&
                          value.Type <= etBool && !(value != openValue_);
        if (OnEditorExit && !same && !OnEditorExit(this, SelectedRow, SelectedColumn, value))
            return;
    }
    TWinControl* control = editor_;
    // Cleared before the focus moves, so that a nested call caused by the focus change returns at
    // the first check.
    editor_ = nullptr;
    if (CanFocus()) SetFocus();
    control->SetVisible(false);
}

void TPlan::editorKeyDown(WORD& key) {
    // The key is zeroed before the editor closes, so that it is not handled a second time.
    if (key == VK_TAB || key == VK_RETURN) {
        key = 0;
        HideEditor(true);
    } else if (key == VK_ESCAPE) {
        key = 0;
        HideEditor(false);
    }
}

void TPlan::editorKeyPress(char16_t& key) {
    // Enter has already been dealt with in editorKeyDown; its character is swallowed.
    if (key == 13) key = 0;
}

// --- Hints and menus ------------------------------------------------------------------------

void TPlan::ActivateHint(TColumn* column, TRow* row) {
    // Mouse moves within the same cell stop here, so the owner is not asked for the content again.
    if (hintShown_ && hintColumn_ == column && hintRow_ == row) return;
    TCell cell(row, column);
    if (OnCellSetData) OnCellSetData(this, cell);
    if (!(cell.Options & cell_option(coText))) return;
    TCanvas* c = buffer_->Canvas();
    c->Font.Assign(Font);
    // The text must be measured in the cell's own style, since bold text is wider.
    c->Font.Style = cell.FontStyle;
    const int width = TextWidth(cell.Value.Text);
    TRect r = cell.Rect;
    if (column->DrawTree) r.Left += GetNodeOffset(row->Node, root_ ? root_->level : 0, true);
    // An 8 pixel allowance is made for the space around the text: a width of 95 in a cell of 100
    // gives 100 < 103, so the hint appears, widened to 103.
    if (r.Right - r.Left < width + 8) {
        r.Right = r.Left + width + 8;
        const TPoint a = ClientToScreen(TPoint{r.Left, r.Top});
        const TPoint b = ClientToScreen(TPoint{r.Right, r.Bottom});
        hint_->Font.Assign(c->Font);
        hint_->ActivateHint(TRect{a.X - 1, a.Y - 1, b.X, b.Y - 4}, cell.Value.Text);
        hintColumn_ = column;
        hintRow_ = row;
        hintShown_ = true;
    } else {
        ReleaseHint();
    }
    c->Font.Style = 0;
}

// Also forgets the cell, so the hint can appear for it again; hiding the window alone would leave
// ActivateHint treating it as still shown.
void TPlan::ReleaseHint() {
    hintColumn_ = nullptr;
    hintRow_ = nullptr;
    hintShown_ = false;
    hint_->ReleaseHandle();
}

void TPlan::Popup(TPopupEnum which, int x, int y, bool invalidate) {
    if (ReadOnly) return;
    if (invalidate) {
        const int w = days.Width;
        dirty_ = true;
        // Redraws the surroundings of the click before the menu opens, so the mark of the chosen
        // day shows beneath it.
        InvalidateRect(x - 2 * w, y - 2 * w, x + 2 * w, y + 2 * w);
    }
    TPopupMenuBase* menu = popups_[which];
    if (!menu) return;
    const TPoint p = ClientToScreen(TPoint{x, y});
    // Tells the menu's handlers which plan they were opened for.
    menu->PopupComponent = this;
    menu->Popup(p.X, p.Y);
}

// --- Scrolling by itself while a link is dragged ---------------------------------------------

void TPlan::createTimer(int interval, bool forward, bool vertical) {
    timerForward_ = forward;
    timerRows_ = vertical;
    if (timer_) {
        timer_->SetInterval(uint32_t(std::max(interval, 10)));
        return;
    }
    timer_ = new TTimer(this);
    timer_->OnTimer = [this](TObject*) { onTimer(); };
    timer_->SetInterval(100);
    timer_->SetEnabled(true);
}

// Can be called without a timer, since deleting null does nothing. Resetting the pointer lets
// createTimer make a new one.
void TPlan::deleteTimer() {
    delete timer_;
    timer_ = nullptr;
}

void TPlan::onTimer() {
    const int w = days.Width;
    // The cursor may stand still while the plan scrolls beneath it, so the day and row are worked
    // out again from the last mouse position at each tick.
    linkDay_ = days.First +
               int(std::floor(double(w / 2 + lastPoint_.X - GW() - days.Margin) * days.Step / w));
    linkRow_ = PixelToRow(lastPoint_.Y);
    TRange& range = timerRows_ ? static_cast<TRange&>(rows) : static_cast<TRange&>(days);
    range.Scroll(0, timerForward_ ? SB_LINEDOWN : SB_LINEUP);
}

} // namespace QV
