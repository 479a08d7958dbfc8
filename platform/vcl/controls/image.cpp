/*
 * Keeps a copy of a picture, paints it at the corner or centred, and refits the control when the
 * picture or AutoSize changes.
 */
#include "platform/vcl/controls/image.h"

TImage::TImage(TComponent* owner) : TControl(owner, new QWidget) {
    SetBounds(0, 0, 105, 105);
}

void TImage::SetPicture(const TGraphic& graphic) {
    picture_.SetImage(graphic.Image());
    fit();
    Invalidate();
}

void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    fit();
}

void TImage::SetCenter(bool value) {
    center_ = value;
    Invalidate();
}

// An empty picture leaves the bounds alone, so clearing the picture does not shrink the control to
// nothing.
void TImage::fit() {
    if (autoSize_ && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TImage::Paint() {
    if (picture_.Empty()) return;
    int x = 0, y = 0;
    if (center_) {
        x = (Width() - picture_.Width()) / 2;
        y = (Height() - picture_.Height()) / 2;
    }
    Canvas()->Draw(x, y, picture_);
}
