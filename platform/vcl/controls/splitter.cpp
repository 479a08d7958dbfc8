/*
 * Turns a mouse drag into a new size for the neighbouring control. MouseDown finds the neighbour
 * and records where the drag began, MouseMove sizes it from those values, and MouseUp ends the
 * drag; a non-null control_ is the sign that one is under way.
 */
#include "platform/vcl/controls/splitter.h"

#include <algorithm>

TSplitter::TSplitter(TComponent* owner) : TControl(owner, new QWidget) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool value) {
    if (value == beveled_) return;
    beveled_ = value;
    Invalidate();
}

TControl* TSplitter::FindControl() const {
    TWinControl* parent = Parent();
    if (!parent || Align() == alNone || Align() == alClient) return nullptr;
    // A point just outside the splitter, on the side of its neighbour.
    int x = Left(), y = Top();
    switch (Align()) {
    case alLeft:
        // Bounds are half open: a neighbour from 0 to 100 touches a splitter at Left 100, and the
        // point 99 lies inside it.
        x = Left() - 1;
        break;
    case alRight:
        x = Left() + Width();
        break;
    case alTop:
        y = Top() - 1;
        break;
    default:
        y = Top() + Height();
        break;
    }
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        const TRect r = c->BoundsRect();
        const bool inside = Vertical() ? x >= r.Left && x < r.Right : y >= r.Top && y < r.Bottom;
        if (inside) return c;
    }
    return nullptr;
}

int TSplitter::position(int x, int y) const {
    // The splitter moves while its neighbour is resized, so a point relative to it means little;
    // adding its own place gives a value comparable with downPosition_.
    return Vertical() ? Left() + x : Top() + y;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    control_ = FindControl();
    if (!control_) return;
    downPosition_ = position(x, y);
    downSize_ = Vertical() ? control_->Width() : control_->Height();
    // What the other aligned controls of that axis leave, less MinSize.
    const TRect area = Parent()->AlignRect();
    // The splitter's own width is taken off in the loop too, as it is an aligned control itself.
    // With an area 400 wide, MinSize 30 and only a splitter of 3 besides the neighbour, the limit
    // is 367.
    maxSize_ = (Vertical() ? area.Width() : area.Height()) - MinSize;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (!c->Visible() || c == control_) continue;
        if (Vertical() && (c->Align() == alLeft || c->Align() == alRight)) maxSize_ -= c->Width();
        if (!Vertical() && (c->Align() == alTop || c->Align() == alBottom)) maxSize_ -= c->Height();
    }
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TControl::MouseMove(shift, x, y);
    if (!control_) return;
    int delta = position(x, y) - downPosition_;
    // A neighbour on the right or below grows when the splitter moves towards the start of the
    // axis.
    if (Align() == alRight || Align() == alBottom) delta = -delta;
    // MinSize wins over maxSize_ when the parent is too small for both. A neighbour of 100 dragged
    // by -90 would be 10 and stays at 30.
    const int size = std::max(MinSize, std::min(downSize_ + delta, std::max(MinSize, maxSize_)));
    if (Vertical())
        control_->SetWidth(size);
    else
        control_->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !control_) return;
    // Cleared before the event, so the handler runs with the drag already over.
    control_ = nullptr;
    if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
    // The frames are pushed past the short ends so that only their long sides show. A client area
    // of 3 by 100 gives a light frame from (2, -1) to (3, 103) and a dark one from (0, -3) to (1,
    // 101): two upright lines at x 2 and x 0.
    if (beveled_) {
        if (Vertical())
            InflateRect(r, -1, 2);
        else
            InflateRect(r, 2, -1);
        OffsetRect(r, 1, 1);
        canvas.Brush.Color = clBtnHighlight;
        canvas.FrameRect(r);
        OffsetRect(r, -2, -2);
        canvas.Brush.Color = clBtnShadow;
        canvas.FrameRect(r);
    }
    if (OnPaint) OnPaint(this);
}
