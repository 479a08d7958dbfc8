/*
 * Runs a Qt memo as an edit that stands alone or serves as a grid's cell editor. DoEnter recolours
 * the edit, raises the change and saves the text; DoExit compares against that saved text, lets
 * OnExit refuse, and on a refusal brings the focus back later. entered_ and saveOnEnter_ link the
 * two, so a refused exit and the return after it stay one visit with one saved text. A key goes to
 * KeyDown, which leaves it to the memo, the grid or the next control, while KeyPress deals with
 * typed characters, overwriting and Esc.
 */
#include "controls/qv_multi_edit.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <utility>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/qt_strings.h"

QV_multi_edit::QV_multi_edit(TComponent* owner)
    : TMemo(owner), colors_{clWindowText, clWindow,     clWindowText,
                            clWindow,     cl3DDkShadow, cl3DDkShadow} {
    SetColor(clWindow);
    button_ = new QV_edit_button(this);
    button_->SetWidth(18);
    button_->Hide();
    Update();
}

QV_multi_edit::~QV_multi_edit() {
    // The grid drops this editor before it is gone; an edit with no grid gets null here and has
    // nothing to undo.
    if (QV_cell_editor_host* grid = grid_capability.get_grid()) grid->RemoveEditor(this);
}

// Example: "a\r\n\r\nb \n" becomes "a b": the four break characters in the middle give one space,
// and the blanks at the end go.
void QV_multi_edit::flush_return(std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            while (i < text.size() && (text[i] == u'\r' || text[i] == u'\n'))
                ++i;
            out += u' ';
        } else {
            out += text[i++];
        }
    }
    // The test takes every character up to the space, so tabs and other control characters at the
    // end go too, as does the space a closing line break has just become.
    while (!out.empty() && out.back() <= u' ')
        out.pop_back();
    text = std::move(out);
}

std::u16string QV_multi_edit::getText() const {
    std::u16string text = Text();
    if (flushReturns_) flush_return(text);
    return text;
}

void QV_multi_edit::setText(const std::u16string& text) {
    std::u16string t = text;
    if (flushReturns_) flush_return(t);
    SetText(t);
}

void QV_multi_edit::set_flush_ret(bool flush) {
    flushReturns_ = flush;
    // The flag is already set, so getText returns the flushed text and setText stores it. Turning
    // the flag off brings no line breaks back.
    if (flush) setText(getText());
}

void QV_multi_edit::set_color(int index, TColor color) {
    if (index < 0 || index > 5) return;
    colors_[index] = color;
    Update();
}

bool QV_multi_edit::get_show_button() const {
    return button_ && button_->Visible();
}

void QV_multi_edit::set_show_button(bool show) {
    if (!button_) return;
    button_->SetVisible(show);
    // The right margin depends on whether the button is visible, so it is worked out after the
    // change.
    SetEditRect();
}

void QV_multi_edit::Ctl3DChanged() {
    applyFrame();
}

void QV_multi_edit::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    applyFrame();
}

void QV_multi_edit::applyFrame() {
    // Qt draws a frame only for a 3D edit with bsSingle. A flat bsSingle edit gets its line from
    // draw_border during the paint event instead.
    Memo()->setFrameStyle(Ctl3D() && borderStyle_ == bsSingle ? QFrame::StyledPanel | QFrame::Sunken
                                                             : QFrame::NoFrame);
    SetEditRect();
    Invalidate();
}

void QV_multi_edit::Update() {
    const bool active = Focused();
    // Indexes 0 and 1 are text and background without the focus, 2 and 3 with it; draw_border
    // takes 4 and 5 in the same way.
    const TColor fore = colors_[active ? 2 : 0], back = colors_[active ? 3 : 1];
    if (Font.Color != fore) Font.Color = fore;
    if (Color() != back) SetColor(back);
    apply_edit_colors(Widget(), Color(), Font.Color);
    // The text area of a QPlainTextEdit is its viewport, a widget of its own, so it needs the
    // colours as well.
    apply_edit_colors(Memo()->viewport(), Color(), Font.Color);
    TMemo::Update();
    Invalidate();
}

void QV_multi_edit::ApplyColor() {
    apply_edit_colors(Widget(), Color(), Font.Color);
    apply_edit_colors(Memo()->viewport(), Color(), Font.Color);
}

void QV_multi_edit::draw_border() {
    draw_edit_border(Widget(), Focused() ? colors_[5] : colors_[4]);
}

void QV_multi_edit::SetEditRect() {
    // The text's rectangle: 4 and 2 in from the left and top without a
    // border, 2 more on the left and right of a flat edit, clear of the
    // button on the right.
    const bool flat = !Ctl3D();
    const bool ownBorder = flat && borderStyle_ == bsSingle;
    const bool buttonShown = button_ && button_->Visible();
    int left = borderStyle_ == bsNone ? 4 : 0, top = borderStyle_ == bsNone ? 2 : 0;
    int right = 2 + (buttonShown ? button_->Width() : 0);
    // left is 0 or 4 here, so setting bit 2 adds 2. A flat bsSingle edit with the 18 wide button
    // ends with margins of 3 left, 1 top, 23 right (2 + 18 + 2 + 1) and 1 bottom.
    if (flat) left |= 2, right += 2;
    const int border = ownBorder ? 1 : 0;
    Memo()->setContentsMargins(left + border, top + border, right + border, border);
    if (!buttonShown) return;
    const int bw = button_->Width();
    const TRect client = ClientRect();
    if (Ctl3D())
        button_->SetBounds(client.Right - bw, 0, bw,
                           borderStyle_ == bsSingle ? Height() - 4 : Height());
    else
        button_->SetBounds(client.Right - bw + 1, 1, bw, Height() - 2);
}

void QV_multi_edit::Resize() {
    TMemo::Resize();
    SetEditRect();
}

void QV_multi_edit::selectAllText() {
    Memo()->selectAll();
}

void QV_multi_edit::SetFocus() {
    // DoExit calls this from a timer, when the edit may have lost its form or its ability to take
    // the focus; the call then does nothing.
    if (GetParentForm(this) && CanFocus()) TMemo::SetFocus();
}

void QV_multi_edit::DoEnter() {
    entered_ = true;
    if (!Visible() && grid_capability.is_bound()) {
        // A hidden in-cell editor passes the focus to its grid, unasked.
        TExpandEvent onExit = std::exchange(OnExit, nullptr);
        if (TWinControl* grid = grid_capability.get_grid()->EditorHostControl())
            if (TCustomForm* form = GetParentForm(grid)) form->SetActiveControl(grid);
        OnExit = std::move(onExit);
    }
    Update();
    aborted_ = false;
    Change();
    if (AutoSelect) selectAllText();
    TMemo::DoEnter();
    // Saved after Change and TMemo::DoEnter, so a text set while those run counts as the starting
    // text. After a refused exit saveOnEnter_ is still false, and Esc goes back to the text from
    // before the whole visit.
    if (saveOnEnter_) save_contents();
    saveOnEnter_ = false;
    if (!AutoSelect && grid_capability.is_bound()) Memo()->moveCursor(QTextCursor::End);
}

void QV_multi_edit::DoExit() {
    Update();
    bool allow = true;
    // Set before the exit handlers run, so they can read it.
    Modified = getText() != saved_;
    TMemo::DoExit();
    if (entered_ && OnExit) OnExit(this, allow);
    if (allow) {
        // Taken away for the length of do_exit, so an exit raised from inside it does not ask
        // OnExit again.
        TExpandEvent onExit = std::exchange(OnExit, nullptr);
        grid_capability.do_exit();
        OnExit = std::move(onExit);
        saveOnEnter_ = true;
        entered_ = false;
        return;
    }
    if (!Visible()) Show();
    // The focus comes back once the change under way is over.
    QTimer::singleShot(0, Widget(), [this] { SetFocus(); });
}

void QV_multi_edit::Change() {
    TMemo::Change();
    if (QV_cell_editor_host* grid = grid_capability.get_grid())
        if (Visible()) grid->UpdateEditedRowHeight();
}

void QV_multi_edit::KeyDown(WORD& key, TShiftState shift) {
    // KeyPress receives no shift state and needs this one to tell Enter from Ctrl+Enter.
    keyShift_ = shift;
    const bool ctrl = (shift & ssCtrl) != 0;
    // A false result means the key needs no more work here.
    if (!edit_common_key_down(
            insertMode_, key, shift, aborted_, [&] { TMemo::KeyDown(key, shift); },
            [this] { selectAllText(); }, [this] { return_contents(); }))
        return;
    if (key == VK_UP || key == VK_DOWN) {
        // One of plain and Ctrl stays in the text, the other leaves the cell.
        if (ctrl == ArrowGoToNextCtrl) return;
        // The grid sees a plain arrow either way: with ArrowGoToNextCtrl off, Ctrl+Up arrives here
        // and goes on as Up; with it on, Up passes as it is.
        TShiftState passed = ArrowGoToNextCtrl ? shift : TShiftState(shift & ~ssCtrl);
        grid_capability.key_down(key, passed);
        return;
    }
    // A copy, because the grid may change key and the tests below still have to recognise Enter.
    const WORD pressed = key;
    bool taken = false;
    if (pressed == VK_RETURN && ctrl) {
        // Ctrl+Enter makes a new line, with or without WantReturns.
        Memo()->textCursor().insertBlock();
        key = 0;
        return;
    }
    if (!(pressed == VK_RETURN && WantReturns)) {
        taken = grid_capability.key_down(key, shift);
        if (!WantReturns && pressed == VK_RETURN) {
            char16_t enter = u'\r';
            grid_capability.key_press(enter);
        }
    }
    if (pressed == VK_RETURN && !WantReturns && !taken) {
        select_next();
        key = 0; // not typed
        return;
    }
    edit_button_key(key, button_);
}

void QV_multi_edit::KeyPress(char16_t& key) {
    if (key == u'\n' && !(keyShift_ & ssCtrl) && !WantReturns) key = 0;
    if (!insertMode_ && key != 0) {
        std::u16string text = getText();
        const QTextCursor cursor = Memo()->textCursor();
        const int start = cursor.selectionStart();
        const int length = cursor.selectionEnd() - start;
        int caret = 0;
        // On true, text already holds the typed character. Clearing key below keeps the memo from
        // inserting it a second time.
        if (overwrite_typing(text, start, length, key, caret)) {
            setText(text);
            QTextCursor moved = Memo()->textCursor();
            moved.setPosition(caret);
            // Moving the copied cursor does not move the memo's caret until it is handed back;
            // this comes after setText, which may displace the caret.
            Memo()->setTextCursor(moved);
            key = 0;
        }
    }
    TMemo::KeyPress(key);
    if (!WantReturns) grid_capability.key_press(key);
    if (key == u'\x1b') {
        return_contents();
        selectAllText();
    }
}

bool QV_multi_edit::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        if (Ctl3D() || borderStyle_ != bsSingle) break;
        // The call goes through QObject because event() is protected in QWidget; being virtual, it
        // still reaches the memo's own painting. The border is drawn afterwards, on top, and
        // returning true prevents a second paint.
        static_cast<QObject*>(Widget())->event(event);
        draw_border();
        return true;
    case QEvent::ContextMenu:
        if (DefaultPopup) return false;
        break;
    case QEvent::FocusIn: {
        const bool handled = TWinControl::HandleEvent(event);
        SetEditRect();
        return handled;
    }
    case QEvent::KeyPress:
        if (LimitTyping(static_cast<QKeyEvent*>(event))) return true;
        break;
    default:
        break;
    }
    // Not the memo's own Enter handling: the keys are decided here.
    return TWinControl::HandleEvent(event);
}
