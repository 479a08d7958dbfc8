#pragma once
// The hint window (THintWindow): a small top-level window without a frame of
// the window system, shown over everything without taking the focus.
// ActivateHint shows it at a screen rectangle with a text (its Caption); it
// paints its Color (clInfoBk by default) and, with Border (the window
// style's border, on by default), a one-pixel frame in clWindowFrame around
// the client area; Paint draws the text 2 pixels in, word-wrapped, without
// '&' prefixes. Hint windows of the controls override Paint, and may hold
// controls (a drop-down list sits in one).
#include "platform/vcl/controls/control.h"

class THintWindow : public TCustomControl {
public:
    explicit THintWindow(TComponent* owner);

    // The window's border; the client area is 1 pixel in on each side.
    bool Border() const { return border_; }
    void SetBorder(bool value);
    TRect ClientRect() const override;
    TRect AlignRect() const override;

    // Shows the window at the screen rectangle (the window's outer edges)
    // with the text.
    virtual void ActivateHint(const TRect& rect, const std::u16string& text);
    // Hides it.
    void ReleaseHandle();
    bool Active() const;

    void Paint() override;
    bool HandleEvent(QEvent* event) override;

private:
    bool border_ = true;
};
