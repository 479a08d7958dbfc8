// The self-painted group box.
#include "controls/qv_group_box.h"

#include <algorithm>

#include "controls/cmpt_common.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/frames.h"

QV_GroupBox::QV_GroupBox(TComponent* owner) : TGroupBox(owner) {}

void QV_GroupBox::setColors(int index, TColor color) {
    if (index == 0)
        colorBorderLo_ = color;
    else if (index == 1)
        colorBorderHi_ = color;
    else
        return;
    Invalidate();
}

// Turning it on resizes the box at once; turning it off keeps the size it has, because AdjustSize
// then returns early.
void QV_GroupBox::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    AdjustSize();
}

bool QV_GroupBox::CanAutoSize(int& newWidth, int& newHeight) {
    // A left of -1 means that no visible child has been met yet.
    int left = -1, right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible()) continue;
        left = left < 0 ? c->Left() : std::min(left, c->Left());
        right = std::max(right, c->Left() + c->Width());
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    if (left < 0) return false; // nothing to hold
    // The smallest left distance serves as the margin at the right and bottom too: children
    // spanning 8 to 108 across and ending at 60 down give 116 by 68.
    newWidth = right + left;
    newHeight = bottom + left;
    return true;
}

void QV_GroupBox::AdjustSize() {
    if (!autoSize_ || adjusting_) return;
    int width = Width(), height = Height();
    if (!CanAutoSize(width, height) || (width == Width() && height == Height())) return;
    // When SetBounds realigns the children, AlignControls calls this method again; the flag ends
    // that inner call.
    adjusting_ = true;
    SetBounds(Left(), Top(), width, height);
    adjusting_ = false;
}

void QV_GroupBox::AlignControls(TRect& free) {
    // The children are aligned first, so that AdjustSize measures their final places.
    TGroupBox::AlignControls(free);
    AdjustSize();
}

void QV_GroupBox::setShowBorder(bool value) {
    if (value == showBorder_) return;
    showBorder_ = value;
    Invalidate();
}

void QV_GroupBox::Paint() {
    TCanvas& canvas = *Canvas();
    FastFillRect(&canvas, ClientRect(), Color());
    if (!showBorder_) return;
    canvas.Font.Assign(Font);
    const int h = canvas.TextHeight(u"0");
    // The frame's top line runs through the middle of the caption: a text height of 16 puts it at
    // 7.
    TRect r{0, h / 2 - 1, Width(), Height()};
    canvas.Brush.Color = colorBorderHi_;
    Frame3D(canvas, r, colorBorderLo_, colorBorderHi_, 1);
    // The first call leaves r one pixel smaller on each side, so this one, with the colours
    // swapped, draws just inside it and gives the etched look.
    Frame3D(canvas, r, colorBorderHi_, colorBorderLo_, 1);
    const std::u16string caption = Caption();
    if (caption.empty()) return;
    canvas.Brush.Color = Color();
    TRect text{8, 0, Width() - 8, h};
    DrawTextW(canvas.Handle(), caption.c_str(), -1, &text, DT_SINGLELINE);
}

void QV_GroupBox::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) { // never erased: Paint covers it all
        message.Result = 1;
        return;
    }
    TGroupBox::WndProc(message);
}
