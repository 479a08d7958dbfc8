/*
 * Shows a text in a frameless tool-tip window that takes no focus. ActivateHint stores the text as
 * the caption, sets the outer rectangle, realigns the children and then shows the window;
 * ReleaseHandle just hides it, so it can be shown again. Paint works in client coordinates, and
 * HandleEvent paints the border and moves the origin before calling it.
 */
#include "platform/vcl/controls/hint_window.h"

#include <QPainter>

#include "platform/vcl/graphics/draw_text.h"

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    QWidget* w = Widget();
    w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    SetVisible(false);
    SetColor(clInfoBk);
}

void THintWindow::SetBorder(bool value) {
    if (value == border_) return;
    border_ = value;
    Realign();
    Invalidate();
}

TRect THintWindow::ClientRect() const {
    const int b = border_ ? 1 : 0;
    return TRect{0, 0, std::max(0, Width() - 2 * b), std::max(0, Height() - 2 * b)};
}

// ClientRect starts at 0, 0 even with a border, so the shift by one pixel is made here to keep
// aligned controls off the frame.
TRect THintWindow::AlignRect() const {
    TRect r = TWinControl::AlignRect();
    if (border_) OffsetRect(r, 1, 1);
    return r;
}

void THintWindow::ActivateHint(const TRect& rect, const std::u16string& text) {
    SetCaption(text);
    Widget()->setGeometry(rect.Left, rect.Top, std::max(0, rect.Width()),
                          std::max(0, rect.Height()));
    Realign();
    SetVisible(true);
    Widget()->raise();
    Invalidate();
}

void THintWindow::ReleaseHandle() {
    SetVisible(false);
}

bool THintWindow::Active() const {
    return Widget() && Widget()->isVisible();
}

void THintWindow::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
    r.Left += 2;
    r.Top += 2;
    canvas.Brush.Style = bsClear;
    canvas.Font.Color = clInfoText;
    DrawText(canvas.Handle(), Caption(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

bool THintWindow::HandleEvent(QEvent* event) {
    if (event->type() != QEvent::Paint || !Widget()) return TCustomControl::HandleEvent(event);
    QPainter painter(Widget());
    if (border_) {
        PaintOn(painter, [this] {
            TCanvas& canvas = *Canvas();
            canvas.Brush.Color = clWindowFrame;
            canvas.Brush.Style = bsSolid;
            canvas.FrameRect(TRect{0, 0, Width(), Height()});
        });
        // After the shift, Paint's 0, 0 is the pixel inside the frame, and the clip keeps an
        // overriding Paint from drawing over the frame.
        painter.translate(1, 1);
        painter.setClipRect(QRect(0, 0, ClientWidth(), ClientHeight()));
    }
    PaintOn(painter, [this] { Paint(); });
    return true;
}
