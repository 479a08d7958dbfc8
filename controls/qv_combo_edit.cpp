/*
 * Implements an edit whose button opens a popup list of choices, along with that list and its
 * popup window. The edit builds both in its constructor and routes the list's mouse, measuring and
 * drawing events to its own methods; the focus stays in the edit, which moves the list's selection
 * itself. Opening and closing both go through setDroppedDown, whether a button, key, mouse press,
 * focus change or move of the edit asks for it. Row texts come from GetString, which in virtual
 * mode asks OnGetData instead of the stored items. The last reported top row is shared by all list
 * boxes.
 */
#include "controls/qv_combo_edit.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QListView>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "controls/cmpt_common.h"
#include "platform/vcl/core/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"

// --- QV_list_box ----------------------------------------------------------------------

int QV_list_box::top_index = 0;
// True while an OnTopIndexChanged handler runs; like top_index it is one value for all list boxes.
bool QV_list_box::block = false;

QV_list_box::QV_list_box(TComponent* owner) : TListBox(owner) {
    Update();
}

// The result refers to the text_ member, which the next call clears, so a caller that needs the
// text for longer must copy it. The column and color arguments matter in virtual mode alone, where
// they go to OnGetData as given. A stored list gives an empty text for an index out of range.
const std::u16string& QV_list_box::GetString(int index, int column, TColor* color) {
    text_.clear();
    if (Virtual()) {
        if (OnGetData) OnGetData(this, index, column, text_, color);
    } else if (index >= 0 && index < Items().Count()) {
        text_ = Items().Get(index);
    }
    return text_;
}

// The count is remembered even while the component is loading, when it is not yet passed on to the
// list; set_virtual uses the remembered value again.
void QV_list_box::set_count(int count) {
    count_ = count;
    if (!(ComponentState & csLoading)) SetCount(count);
}

void QV_list_box::set_virtual(bool value) {
    if (value == Virtual()) return;
    SetVirtual(value);
    // The list starts anew, with the count it was given (in virtual mode
    // the only one it takes).
    if (!(ComponentState & csLoading)) SetCount(count_);
}

// A column out of range has width 0, so callers can subtract the result without a check of their
// own.
int QV_list_box::get_col_widths(int index) const {
    if (index < 0 || index >= ColumnCount()) return 0;
    return colWidths_[size_t(index)];
}

void QV_list_box::set_color(int index, TColor color) {
    if (index < 0 || index > 3) return;
    colors_[index] = color;
    Update();
}

// The focus picks the colour pair: entries 2 and 3 when focused, 0 and 1 otherwise. That is why
// DoEnter and DoExit just call this method. A colour is written only when it differs from the
// present one.
void QV_list_box::Update() {
    const bool active = Focused();
    const TColor fore = colors_[active ? 2 : 0], back = colors_[active ? 3 : 1];
    if (Font.Color != fore) Font.Color = fore;
    if (Color() != back) SetColor(back);
    TListBox::Update();
}

void QV_list_box::DoEnter() {
    Update();
    TListBox::DoEnter();
}

void QV_list_box::DoExit() {
    Update();
    TListBox::DoExit();
}

void QV_list_box::KeyPress(char16_t& key) {
    TListBox::KeyPress(key);
    // An OnKeyPress that took the Enter (cleared it) keeps the focus here.
    if (key == u'\r') select_next();
}

void QV_list_box::Ctl3DChanged() {
    ListView()->setFrameShadow(Ctl3D() ? QFrame::Sunken : QFrame::Plain);
}

// Reports a changed top row and tells the caller whether texts may be requested now. With
// top_index 0 and the list scrolled to row 5, the handler gets (0, 5) and the result is true. A
// request made from inside that handler finds 5 already stored and block set, so it gets false
// instead of raising the event again.
bool QV_list_box::notify_top_index() {
    const int top = TopIndex();
    if (top != top_index) {
        const int old = top_index;
        block = true;
        // Stored before the handler runs, so that a nested call sees no change and does not
        // recurse.
        top_index = top;
        // Clears block on every way out, also when the handler throws.
        struct Unblock {
            ~Unblock() { block = false; }
        } unblock;
        if (OnTopIndexChanged) OnTopIndexChanged(this, old, top);
        return true;
    }
    return !block;
}

void QV_list_box::WndProc(TMessage& message) {
    switch (message.Msg) {
    case LB_GETTEXT:
    case LB_GETTEXTLEN:
        if (!Virtual() || !OnGetData) break;
        // Set in advance, so the early return below reports an error to a request that arrives
        // during a top row change.
        message.Result = LB_ERR;
        if (!notify_top_index()) return;
        {
            std::u16string text;
            OnGetData(this, int(message.WParam), 0, text, nullptr);
            // LParam points to a std::u16string here, not to a character buffer. The result is the
            // length in UTF-16 units without a terminator.
            if (message.Msg == LB_GETTEXT && message.LParam)
                *reinterpret_cast<std::u16string*>(message.LParam) = text;
            message.Result = LRESULT(text.size());
        }
        return;
    case CN_DRAWITEM:
        // The new top row is announced before the base class handles the drawing, so the handler
        // can prepare the data for the rows about to be painted.
        if (Virtual() && TopIndex() != top_index) notify_top_index();
        break;
    default:
        break;
    }
    TListBox::WndProc(message);
}

// --- QV_drop_down_window --------------------------------------------------------------

QV_drop_down_window::QV_drop_down_window(TComponent* owner) : THintWindow(owner) {
    // No frame of its own: the list's border is the popup's.
    SetBorder(false);
    SetBorderWidth(0);
}

// Puts the list into the window and lets it fill the client area before the window appears, then
// raises the window above its siblings.
void QV_drop_down_window::Show() {
    if (List) {
        List->SetParent(this);
        List->SetAlign(alClient);
        List->SetVisible(true);
    }
    SetVisible(true);
    Widget()->raise();
}

// --- QV_combo_edit --------------------------------------------------------------------

QV_combo_edit::QV_combo_edit(TComponent* owner) : QV_multi_edit(owner) {
    // The window must come first, because createListBox makes it the parent of the list.
    createDropDownWindow();
    createListBox();
    Button()->OnClick = [this](TObject* sender) { buttonOnClick(sender); };
    separatorPen_ = ExtCreatePen(psDot, 1, clBtnFace, pecFlat);
}

QV_combo_edit::~QV_combo_edit() {
    // The popup is a window of its own: it goes before the edit.
    delete dropDown_;
}

void QV_combo_edit::createDropDownWindow() {
    dropDown_ = new QV_drop_down_window(this);
    dropDown_->SetVisible(false);
}

void QV_combo_edit::createListBox() {
    listBox_ = new QV_list_box(this);
    listBox_->SetParent(dropDown_);
    dropDown_->List = listBox_;
    listBox_->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        listBoxOnMouseDown(s, b, sh, x, y);
    };
    listBox_->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        listBoxOnMouseUp(s, b, sh, x, y);
    };
    listBox_->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        listBoxOnMouseMove(s, sh, x, y);
    };
    listBox_->OnMeasureItem = [this](TWinControl* c, int i, int& h) {
        listBoxOnMeasureItem(c, i, h);
    };
    listBox_->OnDrawItem = [this](TWinControl* c, int i, const TRect& r, TOwnerDrawState st) {
        listBoxOnDrawItem(c, i, r, st);
    };
    listBox_->SetBorderStyle(bsSingle);
    // One flat pixel of border and no horizontal scroll bar (a list box has
    // none): the popup's height (its first items' and 3) holds those items
    // whole.
    listBox_->SetCtl3D(false);
    listBox_->ListView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With this style the list asks for a height per row through OnMeasureItem and leaves the
    // painting to OnDrawItem.
    listBox_->SetStyle(lbOwnerDrawVariable);
    // The keys stay in the edit, which passes them on; a click on the list
    // does not take the focus from it.
    listBox_->ListView()->setFocusPolicy(Qt::NoFocus);
    listBox_->ListView()->viewport()->setFocusPolicy(Qt::NoFocus);
    listBox_->SetTabStop(false);
    // Without tracking, moves would arrive only with a button held down, and the selection could
    // not follow the mouse.
    listBox_->ListView()->setMouseTracking(true);
}

void QV_combo_edit::buttonOnClick(TObject*) {
    setDroppedDown(!dropped_);
}

// Does nothing without the button, whether asked to open or to close. dropped_ changes before any
// event is raised, so handlers see the new state.
void QV_combo_edit::setDroppedDown(bool dropped) {
    if (!get_show_button()) return;
    dropped_ = dropped;
    if (dropped) {
        // Must precede setDropDownPosition, which reads this width and adds 1 to it; setting it
        // afresh at each opening keeps that pixel from adding up.
        dropDown_->SetWidth(std::max(MinDropWidth, Width()));
        listBox_->SetColor(Color());
        setDropDownPosition();
        SelectItem(getText());
        // The list is chosen from with the mouse: the arrow, whatever cursor
        // the application shows (a busy or a hidden one).
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
        if (OnDropDown) OnDropDown(this);
        dropDown_->Show();
    } else {
        dropDown_->SetVisible(false);
        if (OnDropUp) OnDropUp(this);
    }
}

// Makes the popup as high as its first DropDownCount rows, or fewer if the list is shorter, plus 3
// pixels, and puts it under the edit, or above it when the desktop's height does not suffice.
void QV_combo_edit::setDropDownPosition() {
    if (!listBox_) return;
    const TPoint p = ClientToScreen(TPoint{-1, Height() - 1});
    const int n = std::min(DropDownCount, listBox_->get_count());
    int h = 0;
    for (int i = 0; i < n; ++i) {
        int item = 0;
        listBoxOnMeasureItem(listBox_, i, item);
        h += item;
    }
    const TRect desktop = Screen()->DesktopRect();
    // With a desktop height of 1080, p.Y 1000, h 100 and an edit 24 high, 1103 exceeds 1080, so
    // the top becomes 1000 - 100 - 3 - 24 = 873 and the popup ends at 976, at the edit's upper
    // edge. With p.Y 900 it stays below.
    const int top = p.Y + h + 3 > desktop.Height() ? p.Y - h - 3 - Height() : p.Y;
    dropDown_->SetBounds(p.X, top, dropDown_->Width() + 1, h + 3);
}

// When nothing matches, the list keeps the selection it had.
bool QV_combo_edit::SelectItem(const std::u16string& text) {
    const int index = findItem(text);
    if (index < 0) return false;
    listBox_->SetItemIndex(index);
    return true;
}

// Finds the first item that begins with the text, case included: "ab" passes over "Abc" and finds
// "abd". An empty text would match every item and therefore gives -1. In virtual mode each row
// tried costs one OnGetData call.
int QV_combo_edit::findItem(const std::u16string& text) {
    if (text.empty()) return -1;
    const int count = listBox_->get_count();
    for (int i = 0; i < count; ++i) {
        const std::u16string& item = listBox_->GetString(i, 0, nullptr);
        if (item.size() >= text.size() && item.compare(0, text.size(), text) == 0) return i;
    }
    return -1;
}

// Measures on a one-pixel image, since DT_CALCRECT only computes the height and draws nothing. The
// wrapping width is what the other columns leave over: an edit 200 wide with columns of 40 and 30
// gives 200 - 6 - 70 = 124. Virtual rows all get the height of a sample line, so no data is
// requested for them. The 6 added pixels are the margins of 3 above and below in
// listBoxOnDrawItem.
void QV_combo_edit::listBoxOnMeasureItem(TWinControl*, int index, int& height) {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    TCanvas canvas(&image);
    canvas.Font.Assign(listBox_->Font);
    TRect r{0, 0, Width() - 6, 1000};
    std::u16string text = u"My";
    if (!listBox_->Virtual()) {
        for (int n = listBox_->ColumnCount() - 1; n >= 1; --n)
            r.Right -= listBox_->get_col_widths(n);
        text = listBox_->GetString(index, 0, nullptr);
    }
    height = DrawText(canvas.Handle(), text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX) + 6;
}

void QV_combo_edit::listBoxOnDrawItem(TWinControl*, int index, const TRect& rect,
                                      TOwnerDrawState state) {
    TCanvas& canvas = *listBox_->Canvas();
    TColor color = Color();
    // Called for the colour alone: OnGetData may replace the edit's colour as the row's
    // background.
    listBox_->GetString(index, 0, &color);
    if (state & odSelected) {
        DrawGradient(canvas.Handle(), rect, OffsetColorPrct(clHighlight, -20),
                     OffsetColorPrct(clHighlight, 20));
    } else {
        DrawGradient(canvas.Handle(), rect, OffsetColorPrct(color, -20),
                     OffsetColorPrct(color, 20));
        const TPen pen = canvas.Pen;
        canvas.Pen = separatorPen_;
        canvas.MoveTo(rect.Left, rect.Bottom - 1);
        canvas.LineTo(rect.Right, rect.Bottom - 1);
        canvas.Pen = pen;
    }
    TRect r = rect;
    r.Left += 3;
    r.Top += 3;
    r.Bottom -= 3;
    // A clear brush keeps the text from painting a solid box over the gradient; the solid style is
    // put back at the end.
    canvas.Brush.Style = bsClear;
    // Virtual rows have one fixed height, so long text is cut with an ellipsis; stored rows were
    // measured with wrapping and are drawn the same way.
    const uint32_t format = (listBox_->Virtual() ? DT_END_ELLIPSIS : DT_WORDBREAK) | DT_NOPREFIX;
    // Columns are laid from the right edge inwards, each one moving r.Right to its separator, and
    // column 0 takes the rest. For a row from 0 to 200 with widths 40 and 30, column 2 starts at
    // 170, column 1 at 130, and column 0 has 3 to 130.
    for (int n = listBox_->ColumnCount() - 1; n >= 1; --n) {
        TRect cell{r.Right - listBox_->get_col_widths(n), r.Top, r.Right, r.Bottom};
        const TPen pen = canvas.Pen;
        canvas.Pen = separatorPen_;
        canvas.MoveTo(cell.Left, cell.Top - 2);
        canvas.LineTo(cell.Left, cell.Bottom + 2);
        canvas.Pen = pen;
        const int separator = cell.Left;
        cell.Left += 3;
        DrawText(canvas.Handle(), listBox_->GetString(index, n, &color), cell, format);
        r.Right = separator;
    }
    DrawText(canvas.Handle(), listBox_->GetString(index, 0, &color), r, format);
    canvas.Brush.Style = bsSolid;
}

// An in-cell editor with ExitAfterCloseUp hands the focus to its grid; otherwise the edit takes
// it.
void QV_combo_edit::focusAfterChoice() {
    if (grid_capability.is_bound() && ExitAfterCloseUp) {
        if (TWinControl* grid = grid_capability.get_grid()->EditorHostControl()) grid->SetFocus();
    } else {
        SetFocus();
    }
}

// The choice is made at the press, not at the release. The text is set before the focus moves, so
// whatever the focus change sets off already finds the new text. A press that hits no row changes
// no text but still closes the list.
void QV_combo_edit::listBoxOnMouseDown(TObject*, TMouseButton, TShiftState, int x, int y) {
    const int index = listBox_->ItemAtPos(TPoint{x, y}, true);
    if (index >= 0) {
        setText(listBox_->GetString(index, 0, nullptr));
        Memo()->selectAll();
    }
    focusAfterChoice();
    setDroppedDown(false);
}

void QV_combo_edit::listBoxOnMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (Visible()) SetFocus();
}

void QV_combo_edit::listBoxOnMouseMove(TObject*, TShiftState, int x, int y) {
    // A repeated notice at the same place is ignored, so a resting mouse does not undo a selection
    // made with the keys.
    if (lastMouse_.X == x && lastMouse_.Y == y) return;
    lastMouse_ = TPoint{x, y};
    listBox_->SetItemIndex(listBox_->ItemAtPos(TPoint{x, y}, true));
}

void QV_combo_edit::DoEnter() {
    if (AutoDropDown) setDroppedDown(true);
    QV_multi_edit::DoEnter();
}

void QV_combo_edit::DoExit() {
    setDroppedDown(false);
    QV_multi_edit::DoExit();
}

// Completes typed text from the list: after "ab" with an item "abcd" the edit holds "abcd" with
// "cd" selected, so the next character typed replaces the proposal. Backspace and Delete are left
// out, or the text they removed would come straight back.
void QV_combo_edit::Change() {
    // Auto-completion is running (shared by all combo edits).
    static bool lock = false;
    const std::u16string text = getText();
    if (AutoComplete && !lock && lastKey_ != 0 && lastKey_ != VK_BACK && lastKey_ != VK_RETURN &&
        lastKey_ != VK_DELETE && !text.empty()) {
        // Should setText lead back into Change, the nested call skips the completion and goes to
        // the base class.
        lock = true;
        struct Unlock {
            ~Unlock() { lock = false; }
        } unlock;
        const int index = findItem(text);
        if (index >= 0) {
            const int typed = int(text.size());
            // One key press gives at most one completion; later changes made without a key are
            // left alone.
            lastKey_ = 0;
            // Copied because GetString's buffer does not outlast its next call.
            const std::u16string item = listBox_->GetString(index, 0, nullptr);
            setText(item);
            QTextCursor cursor = Memo()->textCursor();
            // Qt's characterCount includes the final paragraph separator, so the last valid
            // position is one less.
            cursor.setPosition(std::min(typed, int(Memo()->document()->characterCount() - 1)));
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            Memo()->setTextCursor(cursor);
            return;
        }
    }
    QV_multi_edit::Change();
}

// Remembers the key for Change, then handles the navigation keys and Enter itself while an open
// list has items. All other keys, and all keys with a closed or empty list, go to the base class.
void QV_combo_edit::KeyDown(WORD& key, TShiftState shift) {
    lastKey_ = key;
    if (dropped_ && listBox_->get_count() > 0) {
        switch (key) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_UP:
        case VK_DOWN: {
            // The list moves first, then its item goes into the edit.
            const int count = listBox_->get_count();
            // A page is one row less than the visible rows, so one row stays in sight. With
            // DropDownCount 8 and 20 items it is 7: Page Down goes from 3 to 10, from 15 to the
            // last row 19, and from no selection (-1) to 7.
            const int page = std::max(1, std::min(DropDownCount, count) - 1);
            int index = listBox_->ItemIndex();
            switch (key) {
            case VK_PRIOR:
                index = std::max(0, index - page);
                break;
            case VK_NEXT:
                index = std::min(count - 1, index < 0 ? page : index + page);
                break;
            case VK_END:
                index = count - 1;
                break;
            case VK_HOME:
                index = 0;
                break;
            case VK_UP:
                index = std::max(0, index - 1);
                break;
            default:
                index = std::min(count - 1, index + 1);
                break;
            }
            listBox_->SetItemIndex(index);
            // Relies on SetItemIndex having made the row current; the list may have to scroll to
            // show it.
            listBox_->ListView()->scrollTo(listBox_->ListView()->currentIndex());
            setText(listBox_->GetString(index, 0, nullptr));
            Memo()->selectAll();
            // The keys stay in the list: they do not move the caret or leave
            // a grid's cell.
            key = 0;
            return;
        }
        case VK_RETURN:
            if (grid_capability.is_bound() && ExitAfterCloseUp) {
                // The grid gets its own copy of the key, as key_down takes it by reference. The
                // text needs no update here, because the arrow keys and the mouse press put it
                // into the edit themselves.
                WORD enter = VK_RETURN;
                grid_capability.key_down(enter, 0);
            } else {
                SetFocus();
            }
            setDroppedDown(false);
            key = 0;
            return;
        default:
            break;
        }
    }
    QV_multi_edit::KeyDown(key, shift);
}

// Scrolls the list one step for each call, whatever the size of the delta; a negative delta
// scrolls down. Selection and text stay as they are.
bool QV_combo_edit::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    (void)shift, (void)mousePos;
    QScrollBar* bar = listBox_->ListView()->verticalScrollBar();
    if (bar)
        bar->triggerAction(wheelDelta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                          : QAbstractSlider::SliderSingleStepSub);
    return true;
}

void QV_combo_edit::WndProc(TMessage& message) {
    QV_multi_edit::WndProc(message);
    // CM_CANCELMODE carries the control concerned in LParam. The edit's own list is excepted,
    // since closing the popup at that point would come before the press on a row could choose it.
    if (message.Msg == CM_CANCELMODE && dropped_ &&
        reinterpret_cast<TControl*>(message.LParam) != listBox_) {
        setDroppedDown(false);
        SetFocus();
    }
}

bool QV_combo_edit::HandleEvent(QEvent* event) {
    // The base class handles the event first, and its result is returned whether or not the popup
    // closes. The popup's place is computed in screen coordinates at opening only, so it would not
    // follow the edit.
    const bool handled = QV_multi_edit::HandleEvent(event);
    // Moved or sized, the edit leaves the popup behind: it closes. A notice
    // that repeats the place or size it had (one held back since the edit
    // was made) is no move.
    if (dropped_) {
        const bool moved =
            event->type() == QEvent::Move &&
            static_cast<QMoveEvent*>(event)->oldPos() != static_cast<QMoveEvent*>(event)->pos();
        const bool sized =
            event->type() == QEvent::Resize && static_cast<QResizeEvent*>(event)->oldSize() !=
                                                   static_cast<QResizeEvent*>(event)->size();
        if (moved || sized) setDroppedDown(false);
    }
    return handled;
}
