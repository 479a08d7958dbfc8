/*
 * A speed button that paints itself and handles its own mouse and keys. HandleEvent turns Qt's
 * events into MouseDown, MouseMove and MouseUp; a press then either goes to dropDown, which fills
 * and runs the menu and ends the press without a click, or to speedMouseDown, whose release inside
 * the button calls Click. The flags these set (pressed_, dragging_, mouseInControl_, dropDownHot_)
 * are what State, the shared painters and Paint read, so a change of look is followed by an
 * Invalidate or Repaint. Setters that change the content go through AdjustSize, which acts only
 * with AutoSize on and outside loading.
 */
#include "controls/qv_custom_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/fonts.h"

namespace {

// Any button other than right and middle counts as left, the side buttons included.
TMouseButton custom_button_mouse_button(Qt::MouseButton button) {
    return button == Qt::RightButton ? mbRight : button == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// A copy of a menu item for the drop-down menu: its texts, states, image,
// action and handlers.
TMenuItem* copy_menu_item(const TMenuItem& source, TComponent* owner) {
    auto* item = new TMenuItem(owner);
    item->Caption = source.Caption;
    // The action is set before the states and handlers, so those copied below from the source
    // stand even where an action brings its own.
    item->SetAction(source.Action());
    item->ShortCut = source.ShortCut;
    item->Checked = source.Checked;
    item->Default = source.Default;
    item->GroupIndex = source.GroupIndex;
    item->Enabled = source.Enabled;
    item->Hint = source.Hint;
    item->Tag = source.Tag;
    item->ImageIndex = source.ImageIndex;
    item->RadioItem = source.RadioItem;
    item->Visible = source.Visible;
    item->OnClick = source.OnClick;
    item->OnDrawItem = source.OnDrawItem;
    item->OnMeasureItem = source.OnMeasureItem;
    return item;
}

} // namespace

// Empty at first. Calling an empty std::function throws, which is why each use below tests the
// painter first.
QV_button_painter QV_custom_button::m_draw_normal;
QV_button_painter QV_custom_button::m_draw_hover;
QV_button_painter QV_custom_button::m_draw_down;

QV_custom_button::QV_custom_button(TComponent* owner) : TSpeedButton(owner) {
    // The drop-down part follows the mouse without a button held.
    Button()->setMouseTracking(true);
    // Marks the button as a stop of the Tab walk; setSeparator takes the mark away and gives it
    // back.
    Button()->setProperty(TCustomForm::TabWalkProperty, true);
}

QV_custom_button::~QV_custom_button() = default;

void QV_custom_button::setImageList(TImageList* list) {
    if (list == imageList_) return;
    // The old list's notification is dropped before the new one is asked for. The button does not
    // own the list; Notification clears the pointer when the list is destroyed.
    if (imageList_) RemoveFreeNotification(imageList_);
    imageList_ = list;
    if (imageList_) FreeNotification(imageList_);
    AdjustSize();
    Invalidate();
}

void QV_custom_button::setImageIndex(int index) {
    if (index == imageIndex_) return;
    // The width depends on whether there is a picture, not on which one: going from -1 to 3
    // resizes, going from 3 to 5 only repaints.
    const bool resize = imageIndex_ == -1 || index == -1;
    imageIndex_ = index;
    if (resize) AdjustSize();
    Invalidate();
}

// No repaint is needed: the item's children are read only when the menu drops down.
void QV_custom_button::setMenuItem(TMenuItem* item) {
    if (item == menuItem_) return;
    if (menuItem_) RemoveFreeNotification(menuItem_);
    menuItem_ = item;
    if (menuItem_) FreeNotification(menuItem_);
}

void QV_custom_button::PopupMenuChanged() {
    AdjustSize();
    Invalidate();
}

void QV_custom_button::setSeparator(bool value) {
    if (value == separator_) return;
    separator_ = value;
    Button()->setProperty(TCustomForm::TabWalkProperty, !separator_);
    if (separator_)
        SetWidth(8);
    else
        AdjustSize();
}

void QV_custom_button::setShowCaption(bool value) {
    if (value == showCaption_) return;
    showCaption_ = value;
    if (autoSize_) AdjustSize();
    Invalidate();
}

void QV_custom_button::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    // When AutoSize has just been turned off this returns at once, and the button keeps its
    // present width.
    AdjustSize();
}

void QV_custom_button::set_selected(bool value) {
    if (value == selected_) return;
    selected_ = value;
    Invalidate();
}

void QV_custom_button::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) {
        if (component == imageList_) imageList_ = nullptr;
        if (component == menuItem_) menuItem_ = nullptr;
    }
    TSpeedButton::Notification(component, operation);
}

QV_custom_button::TButtonState QV_custom_button::State() const {
    // The mouse press wins over Down. speedMouseDown and MouseMove set pressed_ only while the
    // button is not Down, so a Down button stays bsExclusive while it is held.
    if (pressed_) return bsDown;
    return Down() ? bsExclusive : bsUp;
}

QImage QV_custom_button::Glyph() const {
    const QIcon icon = Button()->icon();
    if (icon.isNull()) return QImage();
    return icon.pixmap(Button()->iconSize()).toImage();
}

bool QV_custom_button::hasAnyImage() const {
    return (imageList_ && imageIndex_ >= 0) || !Button()->icon().isNull();
}

bool QV_custom_button::canDrawCaption() const {
    return showCaption_ && !Caption().empty();
}

TRect QV_custom_button::getImageRect() const {
    TRect r = ClientRect();
    if (canDrawCaption()) {
        // With a caption the drop-down part needs no subtraction here, as the caption lies between
        // it and the picture. A client area of 100 by 22 gives the picture 0 to 22.
        r.Right = r.Bottom; // a square at the left
    } else if (PopupMenu()) {
        if (Vertical)
            r.Bottom -= DropDownWidth;
        else
            r.Right -= DropDownWidth;
    }
    return r;
}

TRect QV_custom_button::getCaptionRect() const {
    TRect r = ClientRect();
    // With a picture, a client area of 100 by 22 and a 10-pixel drop-down part at the right, the
    // caption gets 22 to 90.
    if (hasAnyImage()) r.Left = r.Bottom; // right of the picture's square
    if (PopupMenu()) {
        if (Vertical)
            r.Bottom -= DropDownWidth;
        else
            r.Right -= DropDownWidth;
    }
    return r;
}

void QV_custom_button::AdjustSize() {
    // While the form loads, the properties arrive one by one, so the stored width is left alone.
    if (!autoSize_ || (ComponentState & (csLoading | csReading))) return;
    const int h = ClientHeight();
    int width = 8;
    if (!separator_) {
        width = canDrawCaption() ? FontResource(Font)->TextWidth(QStringView16(Caption())) : 0;
        if (!hasAnyImage()) {
            width += 12;
        } else {
            // The picture adds its own width and one and a half times the height it leaves free.
            // Height 22, picture 16 and a caption of 40 give 40 + 16 + 6 * 3 / 2 = 65, and 77 with
            // a 10-pixel drop-down part. Without a picture the same caption gives 52.
            const int w = imageList_ && imageIndex_ >= 0 ? imageList_->Width() : Glyph().width();
            width += w + (h - w) * 3 / 2;
        }
        if (PopupMenu() || WholeBtnDropDown) width += DropDownWidth + 2;
    }
    SetBounds(Left(), Top(), width, h);
}

void QV_custom_button::drawBackground() {
    TCanvas* canvas = Canvas();
    const bool enabled = Enabled();
    // Pressed comes before hot, hot before normal. A Down button is not bsDown, so it gets the hot
    // or normal painter, which can tell it by State. A disabled button gets no background here
    // unless it is Down with DownWhenDisabled; Paint calls its normal painter last, over the
    // content.
    if (State() == bsDown && enabled) {
        if (m_draw_down) m_draw_down(this, canvas);
    } else if ((mouseInControl_ || selected_) && enabled) {
        if (m_draw_hover) m_draw_hover(this, canvas);
    } else if (enabled || (Down() && DownWhenDisabled)) {
        if (m_draw_normal) m_draw_normal(this, canvas);
    }
}

void QV_custom_button::Paint() {
    TCanvas* canvas = Canvas();
    drawBackground();
    const bool enabled = Enabled();
    if (!separator_) {
        const bool image = hasAnyImage();
        if (imageList_ && imageIndex_ >= 0) {
            const TRect r = getImageRect();
            // The added 1 rounds an odd remainder up: in a square of 22 a picture 16 wide starts
            // at 3, one 15 wide at 4. The offsets count from 0 because the picture's rectangle
            // starts at the top left corner.
            imageList_->Draw(*canvas, (r.Right - r.Left + 1 - imageList_->Width()) / 2,
                             (r.Bottom - r.Top + 1 - imageList_->Height()) / 2, imageIndex_,
                             enabled);
        } else if (image) {
            const TRect r = getImageRect();
            QImage glyph = Glyph();
            if (!enabled) glyph = DisabledImage(glyph);
            const int x = (r.Right - r.Left + 1 - glyph.width()) / 2;
            const int y = (r.Bottom - r.Top + 1 - glyph.height()) / 2;
            canvas->DrawImage(TRect{x, y, x + glyph.width(), y + glyph.height()}, glyph, true);
        }
        if (canDrawCaption()) {
            canvas->Font.Assign(Font);
            // Only the canvas's copy turns grey; the button's own Font keeps its colour for when
            // it is enabled again.
            if (!enabled) canvas->Font.Color = clGray;
            HDC dc = canvas->Handle();
            // Keeps the text from filling its cell over the background the painter has just drawn.
            dc->SetBkMode(TRANSPARENT);
            TRect r = getCaptionRect();
            const std::u16string caption = Caption();
            DrawTextW(dc, caption.c_str(), -1, &r,
                      DT_SINGLELINE | DT_VCENTER | (image ? 0 : DT_CENTER));
        }
    }
    // A disabled button: the normal painter may draw the disabled look over
    // picture and caption.
    if (!enabled && !(Down() && DownWhenDisabled) && m_draw_normal) m_draw_normal(this, canvas);
    // Reached with the keyboard: every other pixel just inside the edge.
    const QWidget* widget = Widget();
    // Qt sets this window attribute when the focus last moved by keyboard, so focus gained by a
    // mouse click shows no frame.
    if (widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        const TRect r{1, 1, Width() - 1, Height() - 1};
        const TColor color = Font.Color;
        const auto dot = [&](int x, int y) {
            // Testing the sum of x and y keeps the pattern even round the corners: (1,1) and (3,1)
            // are drawn, (2,1) is not.
            if ((x + y) % 2 == 0) canvas->FillColor(TRect{x, y, x + 1, y + 1}, color);
        };
        for (int x = r.Left; x < r.Right; ++x) {
            dot(x, r.Top);
            dot(x, r.Bottom - 1);
        }
        // The corner pixels belong to the rows above, so the columns leave out both ends.
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
            dot(r.Left, y);
            dot(r.Right - 1, y);
        }
    }
}

void QV_custom_button::WndProc(TMessage& message) {
    // The inherited handling runs first, so that AdjustSize measures with the new font or text in
    // place.
    TSpeedButton::WndProc(message);
    switch (message.Msg) {
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        AdjustSize();
        break;
    case CM_MOUSEENTER:
        mouseInControl_ = true;
        Invalidate();
        break;
    case CM_MOUSELEAVE:
        mouseInControl_ = false;
        Invalidate();
        break;
    default:
        break;
    }
}

int QV_custom_button::dropDownDistance(int x, int y) const {
    // For a width of 40 the pixel x = 30 gives 10 and still belongs to a 10-pixel drop-down part;
    // x = 29 gives 11 and does not.
    return Vertical ? Height() - y : Width() - x;
}

void QV_custom_button::speedMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseDown(button, shift, x, y);
    if (button == mbLeft && Enabled()) {
        if (!Down()) {
            pressed_ = true;
            Invalidate();
        }
        // Set for a Down button too, so that its release also reaches Click and can let a grouped
        // button up.
        dragging_ = true;
    }
}

void QV_custom_button::speedMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSpeedButton::MouseUp(button, shift, x, y);
    // A release whose press did not start here, or whose press dropDown has already ended, does
    // nothing more.
    if (!dragging_) return;
    dragging_ = false;
    // The pressed state is cleared before Click, so a click handler finds the button already
    // released.
    pressed_ = false;
    const bool click = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
    Invalidate();
    // A grouped button goes down (or up) in Click.
    if (click) Click();
}

void QV_custom_button::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && PopupMenu() &&
        (dropDownDistance(x, y) <= DropDownWidth || WholeBtnDropDown)) {
        dropDown(shift, x, y);
        return;
    }
    speedMouseDown(button, shift, x, y);
}

void QV_custom_button::dropDown(TShiftState shift, int x, int y) {
    // The lower left corner is taken before the press is handled, as a handler may move the
    // button.
    const TPoint p = ClientToScreen(TPoint{0, Height()});
    speedMouseDown(mbLeft, shift, x, y);
    TPopupMenuBase* menu = PopupMenu();
    if (!menu) return; // a handler of the press took it away
    if (auto* popup = dynamic_cast<TPopupMenu*>(menu); popup && menuItem_) {
        TMenuItem* items = popup->Items();
        // The items are rebuilt at each opening, so they follow the current children of the menu
        // item and do not pile up. Without a menu item the popup shows the items it already has.
        items->Clear();
        for (int i = 0; i < menuItem_->Count(); ++i)
            items->Add(copy_menu_item(*menuItem_->Items(i), items));
    }
    // Both values are kept because setting ShowHint in the VCL also turns ParentShowHint off. They
    // are restored in the same order, ParentShowHint last.
    const bool showHint = ShowHint(), parentShowHint = ParentShowHint();
    SetShowHint(false);
    // Qt's menu takes the mouse while it is open.
    QPointer<QWidget> alive(Widget());
    menu->PopupComponent = this;
    menu->Popup(p.X, p.Y);
    // The QPointer turns null when the widget is destroyed; no member may be touched after that,
    // so not even the hint settings are restored.
    if (!alive) return; // the button ended while its menu was open
    pressed_ = false;
    Invalidate();
    // Released outside the button: no click.
    speedMouseUp(mbLeft, shift, -100, -100);
    SetShowHint(showHint);
    SetParentShowHint(parentShowHint);
}

void QV_custom_button::MouseMove(TShiftState shift, int x, int y) {
    if (PopupMenu() && !WholeBtnDropDown) {
        const int d = dropDownDistance(x, y);
        // Repaints only when the mouse crosses the border of the drop-down part, not at each move.
        if (dropDownHot_ != (d <= DropDownWidth)) {
            dropDownHot_ = !dropDownHot_;
            Repaint();
        }
    }
    TSpeedButton::MouseMove(shift, x, y);
    if (dragging_) {
        const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
        // While the left button is held, the pressed look goes when the mouse leaves the button
        // and returns when it comes back.
        const bool pressed = inside && !Down();
        if (pressed != pressed_) {
            pressed_ = pressed;
            Invalidate();
        }
    }
}

void QV_custom_button::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    speedMouseUp(button, shift, x, y);
}

bool QV_custom_button::HandleEvent(QEvent* event) {
    // The button handles its mouse itself (the tool button of Qt sees none of
    // it), so that a press that opens the menu never clicks.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A double click counts as another press, so that quick clicking loses no click.
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        // Lets other controls react to the press first, for example by closing an open drop-down
        // list.
        SendCancelMode(this);
        MouseDown(custom_button_mouse_button(e->button()),
                  ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        MouseMove(ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        MouseUp(custom_button_mouse_button(e->button()),
                ShiftStateFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
        return true;
    }
    case QEvent::KeyPress: {
        auto* e = static_cast<QKeyEvent*>(event);
        const int key = e->key();
        const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool menu = PopupMenu() && (key == Qt::Key_Down || (press && WholeBtnDropDown));
        // Alt is let through for Alt+Down, and the keypad flag because the keypad's Enter carries
        // it. With Shift or Ctrl the key goes to the inherited handling.
        if (!Enabled() || (!press && !menu) ||
            (e->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)))
            return TSpeedButton::HandleEvent(event);
        if (menu)
            dropDown(TShiftState(), 0, 0);
        else
            Click();
        return true;
    }
    case QEvent::KeyRelease: {
        // Qt's button would click on the release of the Space it saw pressed.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) return true;
        return TSpeedButton::HandleEvent(event);
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The dotted focus frame comes or goes.
        Invalidate();
        return TSpeedButton::HandleEvent(event);
    default:
        return TSpeedButton::HandleEvent(event);
    }
}
