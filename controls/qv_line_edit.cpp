/*
 * Implements a single-line edit with an optional button at its right end, and the button itself.
 * Focus drives the edit: entry puts on the active colours and saves the text, exit asks OnExit for
 * leave and only then hands over to the grid capability. A key goes through the shared key
 * handling, then to the grid, and only if the grid leaves it does it move the focus or press the
 * button. Changes of frame, size or button visibility end in SetEditRect, which keeps the text
 * margin and the button's place in step.
 */
#include "controls/qv_line_edit.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>

#include "base/localization.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/frames.h"

// --- QV_edit_button -------------------------------------------------------------------

int QV_edit_button::m_ref_count = 0;

QV_edit_button::QV_edit_button(TWinControl* owner) : TSpeedButton(owner) {
    ++m_ref_count;
    SetCursor(crArrow);
    const QStyle* style = QApplication::style();
    SetWidth(style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 17);
    SetParent(owner);
    setHint();
}

QV_edit_button::~QV_edit_button() {
    --m_ref_count;
}

bool QV_edit_button::get_visual_styles_enabled() {
    return NativePainter() != nullptr;
}

void QV_edit_button::setHint() {
    SetHint(std::u16string(GetLocalizationText("combo.show_menu", u"Wysuń menu")) + u" (F4)");
}

void QV_edit_button::set_type(EDIT_BUTTON_type type) {
    type_ = type;
    // Only the combo type sets the menu hint again; another type keeps the hint the button has.
    if (type == EBT_COMBO) setHint();
    Invalidate();
}

void QV_edit_button::set_images(TImageList* images) {
    if (images == images_) return;
    // The old list is released before the new one is registered, so that images_ is the one list
    // whose destruction Notification has to answer.
    if (images_) images_->RemoveFreeNotification(this);
    images_ = images;
    if (images_) images_->FreeNotification(this);
    Invalidate();
}

void QV_edit_button::set_image_index(int index) {
    imageIndex_ = index;
    Repaint();
}

void QV_edit_button::Notification(TComponent* component, TOperation operation) {
    TSpeedButton::Notification(component, operation);
    // The list can be destroyed before the button; with the pointer cleared, Paint skips the
    // image.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

bool QV_edit_button::HandleEvent(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        hot_ = event->type() == QEvent::Enter;
        Invalidate();
    }
    return TSpeedButton::HandleEvent(event);
}

void QV_edit_button::Paint() {
    const bool pressed = Down() || Button()->isDown();
    if (Flat()) {
        Canvas()->Brush.Color = clBtnFace;
        Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    } else {
        drawThemedButton(pressed);
    }
    if (type_ == EBT_IMAGE && images_) {
        int x = (Width() - images_->Width()) / 2, y = (Height() - images_->Height()) / 2;
        if (pressed) ++x, ++y;
        images_->Draw(*Canvas(), x, y, imageIndex_, Enabled());
    }
}

void QV_edit_button::drawThemedButton(bool pressed) {
    TRect r{0, 0, Width(), Height()};
    if (get_visual_styles_enabled()) {
        int state = pressed ? THEME_PRESSED : hot_ ? THEME_HOT : THEME_NORMAL;
        // Disabled is tested last, so it wins over pressed and hot.
        if (!Enabled()) state = THEME_DISABLED;
        // The push button is drawn one pixel past the left, top and bottom edges, so its outline
        // there is clipped away. The combo part fills the exact area.
        if (type_ == EBT_COMBO)
            DrawThemeBackground(Canvas(), r, TThemePart::ComboDropDown, state);
        else
            DrawThemeBackground(Canvas(), TRect{-1, -1, Width(), Height() + 1},
                                TThemePart::PushButton, state);
        return;
    }
    uint32_t flags = type_ == EBT_COMBO ? DFCS_SCROLLCOMBOBOX : DFCS_BUTTONPUSH;
    if (pressed) flags |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled()) flags |= DFCS_INACTIVE;
    DrawFrameControl(Canvas(), r, type_ == EBT_COMBO ? DFC_SCROLL : DFC_BUTTON, flags);
}

// --- QV_standard_edit -----------------------------------------------------------------

QV_standard_edit::QV_standard_edit(TComponent* owner)
    : TEdit(owner), colors_{clWindowText, clWindow,     clWindowText,
                            clWindow,     cl3DDkShadow, cl3DDkShadow} {
    SetColor(clWindow);
    button_ = new QV_edit_button(this);
    button_->SetWidth(18);
    button_->Hide();
    Update();
}

QV_standard_edit::~QV_standard_edit() {
    // This runs while the edit is still whole. The capability is a member and is destroyed later;
    // its destructor calls the grid only if it is still bound then.
    if (QV_cell_editor_host* grid = grid_capability.get_grid()) grid->RemoveEditor(this);
}

// Indexes 0 and 1 are the text and background without focus, 2 and 3 the same with focus, 4 and 5
// the border without and with focus.
void QV_standard_edit::set_color(int index, TColor color) {
    if (index < 0 || index > 5) return;
    colors_[index] = color;
    Update();
}

bool QV_standard_edit::get_show_button() const {
    return button_ && button_->Visible();
}

void QV_standard_edit::set_show_button(bool show) {
    if (!button_) return;
    button_->SetVisible(show);
    SetEditRect();
}

void QV_standard_edit::Ctl3DChanged() {
    applyFrame();
}

void QV_standard_edit::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value;
    applyFrame();
}

void QV_standard_edit::applyFrame() {
    // Three looks come out of this: Qt's frame for a 3D single border, a one-pixel margin that
    // leaves room for draw_border for a flat single border, and neither without a border.
    Edit()->setFrame(Ctl3D() && borderStyle_ == bsSingle);
    const int m = !Ctl3D() && borderStyle_ == bsSingle ? 1 : 0;
    Edit()->setContentsMargins(m, m, m, m);
    SetEditRect();
    Invalidate();
}

void QV_standard_edit::Update() {
    // With ParentColor on, only the text colour is taken from colors_; the background stays
    // whatever Color() gives, focused or not.
    if (ParentColor()) {
        Font.Color = colors_[0];
    } else {
        const bool active = Focused();
        const TColor fore = colors_[active ? 2 : 0], back = colors_[active ? 3 : 1];
        if (Font.Color != fore) Font.Color = fore;
        if (Color() != back) SetColor(back);
    }
    apply_edit_colors(Widget(), Color(), Font.Color);
    TEdit::Update();
    Invalidate(); // the border in the colour of the state
}

void QV_standard_edit::ApplyColor() {
    apply_edit_colors(Widget(), Color(), Font.Color);
}

void QV_standard_edit::draw_border() {
    draw_edit_border(Widget(), Focused() ? colors_[5] : colors_[4]);
}

void QV_standard_edit::SetEditRect() {
    if (!button_) return;
    const bool visible = button_->Visible();
    const int bw = button_->Width();
    // EM_SETMARGINS takes the right margin in the high word, so a width of 18 is sent as 18
    // shifted left by 16. This comes before the return below because a hidden button must give its
    // room back to the text.
    Perform(EM_SETMARGINS, EC_RIGHTMARGIN, LPARAM(visible ? bw : 0) << 16);
    if (!visible) return;
    const TRect client = ClientRect();
    const int height = Height();
    const bool themed = QV_edit_button::get_visual_styles_enabled();
    // For a client right edge of 100, a button 18 wide and an edit 24 high with a single border:
    // 3D puts the button at 81 themed or 82 unthemed, 20 high; flat unthemed at 83, 1 down and 22
    // high; flat themed at 82, 24 high.
    if (Ctl3D())
        button_->SetBounds(client.Right - bw - (themed ? 1 : 0), 0, bw,
                           borderStyle_ == bsSingle ? height - 4 : height);
    else if (!themed)
        button_->SetBounds(client.Right - bw + 1, 1, bw, height - 2);
    else
        button_->SetBounds(client.Right - bw, 0, bw, height);
}

void QV_standard_edit::Resize() {
    TEdit::Resize();
    SetEditRect();
}

void QV_standard_edit::SetFocus() {
    if (GetParentForm(this) && CanFocus()) TEdit::SetFocus();
}

void QV_standard_edit::DoEnter() {
    Update();
    aborted_ = false;
    if (AutoSelect) SelectAll();
    TEdit::DoEnter();
    // The flag is set again only by an allowed exit. When a refused exit brings the focus back,
    // the text saved before stays, so Esc still returns to it and not to the refused text.
    if (saveOnEnter_) save_contents();
    saveOnEnter_ = false;
}

void QV_standard_edit::DoExit() {
    Update();
    bool allow = true;
    if (OnExit) OnExit(this, allow);
    if (allow) {
        grid_capability.do_exit();
        saveOnEnter_ = true;
        return;
    }
    // A hidden control cannot take the focus, so it is shown before the delayed SetFocus. The
    // widget is the timer's context, so the call is dropped if the widget is destroyed first.
    if (!Visible()) Show();
    exit_refused();
    // The focus comes back once the change under way is over (taking it in
    // the middle would leave the other control an exit without an entry).
    QTimer::singleShot(0, Widget(), [this] { SetFocus(); });
}

// False means that the Insert key was used up and the caller must stop; in all other cases the
// caller goes on with key, which inherited may have changed.
bool edit_common_key_down(bool insertMode, WORD& key, TShiftState shift, bool& aborted,
                          const std::function<void()>& inherited,
                          const std::function<void()>& selectAll,
                          const std::function<void()>& restore) {
    const TShiftState keys = shift & (ssShift | ssAlt | ssCtrl);
    if (key == VK_INSERT && keys == 0 && check_replace_insert_mode(insertMode, key, shift))
        return false;
    if (key == 'A' && keys == ssCtrl) selectAll();
    inherited();
    // Tested after inherited, so a handler there that clears the key also prevents the restore.
    // The key is not cleared here: a bound grid still gets Esc, with the old text already back.
    if (key == VK_ESCAPE) {
        restore();
        selectAll();
        aborted = true;
    }
    return true;
}

void edit_button_key(WORD key, QV_edit_button* button) {
    if (key == VK_F4 && button && button->Visible() && button->OnClick) button->OnClick(button);
}

void QV_standard_edit::KeyDown(WORD& key, TShiftState shift) {
    if (!edit_common_key_down(
            insertMode_, key, shift, aborted_, [&] { TEdit::KeyDown(key, shift); },
            [this] { SelectAll(); }, [this] { return_contents(); }))
        return;
    // A bound grid takes Enter here, so select_next runs only for an edit outside a grid.
    if (grid_capability.key_down(key, shift)) return;
    if (key == VK_RETURN) select_next();
    edit_button_key(key, button_);
}

void QV_standard_edit::check_char_range(char16_t& key) {
    if (CharRange.empty() || key == 0) return;
    const bool printable = key >= 32 && key < 127;
    // Control characters pass whatever CharRange holds, so Backspace and Enter keep working. With
    // CharRange "0123456789", 5 passes, while x and any letter above 127 become 0.
    if (key <= 127 && !printable) return;
    if (CharRange.find(key) == std::u16string::npos) key = 0;
}

void QV_standard_edit::KeyPress(char16_t& key) {
    // The range check comes first, so a refused character cannot overwrite anything.
    check_char_range(key);
    if (!insertMode_ && key != 0) {
        std::u16string text = Text();
        int caret = 0;
        if (overwrite_typing(text, SelStart(), SelLength(), key, caret)) {
            SetText(text);
            // The whole text was replaced, so the caret and Modified are set by hand; key 0 then
            // keeps TEdit from typing the character a second time.
            Edit()->setCursorPosition(caret);
            Modified = true;
            key = 0;
        }
    }
    TEdit::KeyPress(key);
    grid_capability.key_press(key);
}

void QV_standard_edit::WndProc(TMessage& message) {
    if (message.Msg == CM_TEXTCHANGED) Change();
    TEdit::WndProc(message);
}

bool QV_standard_edit::HandleEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        if (Ctl3D() || borderStyle_ != bsSingle) break;
        // The edit paints itself, then the border goes round it.
        static_cast<QObject*>(Widget())->event(event);
        draw_border();
        // The widget has already handled the event; passing it on would paint the edit again over
        // the border.
        return true;
    case QEvent::ContextMenu:
        // The edit's own menu instead of PopupMenu.
        if (DefaultPopup) return false;
        break;
    case QEvent::FocusIn: {
        const bool handled = TEdit::HandleEvent(event);
        SetEditRect();
        return handled;
    }
    default:
        break;
    }
    return TEdit::HandleEvent(event);
}

// --- QV_line_edit ---------------------------------------------------------------------

void QV_line_edit::DoExit() {
    // Compares with the text saved at entry, so typing a character and deleting it again counts as
    // no change. It is set before the base exit so that OnExit sees the result.
    Modified = Text() != saved_;
    QV_standard_edit::DoExit();
}
