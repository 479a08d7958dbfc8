// The checkable panel button.
#include "controls/qv_button.h"

#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/frames.h"

// The callback holds a bare this, so a changed colour in the set repaints the button without the
// caller having to ask for it.
QV_Button::QV_Button(TComponent* owner) : TPanel(owner), colors_(std::make_unique<QV_Colors>()) {
    colors_->OnChange = [this](TObject*) { Invalidate(); };
}

// colors_ is destroyed after this body has run. Clearing the callback first means that nothing the
// colour set does while it ends can reach a button that is already half gone.
QV_Button::~QV_Button() {
    colors_->OnChange = nullptr;
}

void QV_Button::set_img_i(int value) {
    imageIndex_ = value;
    Invalidate();
}

void QV_Button::set_check_i(int value) {
    imageCheckIndex_ = value;
    Invalidate();
}

void QV_Button::set_icon_i(int value) {
    iconIndex_ = value;
    Invalidate();
}

void QV_Button::set_enabled(bool value) {
    SetEnabled(value);
    Invalidate();
}

void QV_Button::set_img_list(TImageList* list) {
    if (list == imageList_) return;
    imageList_ = list;
    // The list is not owned. This call asks it to announce its end, which arrives in Notification
    // and clears the pointer before Paint could use it again.
    if (list) list->FreeNotification(this);
}

void QV_Button::set_icon_list(TImageList* list) {
    if (list == iconList_) return;
    iconList_ = list;
    if (list) list->FreeNotification(this);
}

// Both pointers are tested, with no else between them, because one list may serve as the main and
// the icon list at once.
void QV_Button::Notification(TComponent* component, TOperation operation) {
    TPanel::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == imageList_) imageList_ = nullptr;
    if (component == iconList_) iconList_ = nullptr;
}

// The recursion is one level deep: a sibling is called with false, which skips the loop. If A is
// checked and B is pressed, B stores true, A stores false and repaints, then B repaints. Without a
// parent there are no siblings to visit.
void QV_Button::set_checked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    if (value && Parent()) {
        TWinControl* parent = Parent();
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<QV_Button*>(parent->Controls(i));
            if (sibling && sibling != this) sibling->set_checked(false);
        }
    }
    Repaint();
}

void QV_Button::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TPanel::MouseDown(button, shift, x, y);
    if (checked_)
        Repaint();
    else
        set_checked(true);
}

void QV_Button::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TPanel::MouseUp(button, shift, x, y);
    Repaint();
}

void QV_Button::Paint() {
    TCanvas& canvas = *Canvas();
    const QV_Colors& c = *colors_;
    TRect r = ClientRect();
    // Taken before the bevels shrink r, so the gradient starts 2 pixels inside the client area
    // whatever the bevel and border widths are. Bevels that reach further in are painted over by
    // it.
    TRect inner = r;
    InflateRect(inner, -2, -2);
    // The frames and the gradient leave a ring between them (the window is
    // never erased): it shows the button's colour.
    FastFillRect(&canvas, r, Color());
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvLowered)
            Frame3D(canvas, r, c.BorderLo(), c.BorderHi(), BevelWidth());
        else if (cut == bvRaised)
            Frame3D(canvas, r, c.BorderHi(), c.BorderLo(), BevelWidth());
    };
    bevel(BevelOuter());
    Frame3D(canvas, r, Color(), Color(), BorderWidth());
    bevel(BevelInner());
    DrawGradient(&canvas, inner, c.GradientHi(), c.GradientLo());

    // A negative index means no picture. A list 32 pixels wide in a button 100 wide is drawn at x
    // = (100 - 32) / 2 = 34. At the bottom, 5 pixels stay free below the picture.
    if (imageList_ && Enabled() && imageIndex_ >= 0) {
        const int x = (Width() - imageList_->Width()) / 2;
        const int y = ImageAlign == at_TOP      ? 0
                      : ImageAlign == at_CENTER ? (Height() - imageList_->Height()) / 2
                                                : Height() - imageList_->Height() - 5;
        imageList_->Draw(canvas, x, y, imageIndex_);
    }
    if (iconList_ && iconIndex_ != -1)
        iconList_->Draw(canvas, 15, Height() - 15 - iconList_->Height(), iconIndex_);
    if (Type == bt_RADIO_BUTTON && iconList_ && checked_ && imageCheckIndex_ >= 0)
        iconList_->Draw(canvas, 10, 10, imageCheckIndex_);

    // Drawn last, so the caption lies over the pictures. The rectangle is one line high at the top
    // of the gradient, and DT_NOCLIP lets longer text run past it instead of being cut.
    const std::u16string caption = Caption();
    if (caption.empty()) return;
    canvas.Font.Assign(Font);
    TRect text = inner;
    text.Bottom = inner.Top + canvas.TextHeight(caption);
    canvas.SetBkMode(TRANSPARENT);
    DrawTextW(canvas.Handle(), caption.c_str(), -1, &text, DT_CENTER | DT_NOCLIP);
}

// The mouse messages call their handler and still go on to the base. Only the erase message ends
// here.
void QV_Button::WndProc(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        if (OnMouseEnter) OnMouseEnter(this);
        break;
    case CM_MOUSELEAVE:
        if (OnMouseLeave) OnMouseLeave(this);
        break;
    case WM_ERASEBKGND: // never erased: Paint covers it all
        message.Result = 1;
        return;
    default:
        break;
    }
    TPanel::WndProc(message);
}
