/*
 * Paints a splitter bar as a bevel, a row of dots or diagonal stripes, and leaves its movement to
 * the base class. A setter stores a changed value and calls update, which redraws the stripes
 * bitmap if that style is chosen and invalidates the bar; Paint then picks the routine for the
 * current style. Bevel and dots read their colours at each paint, while stripes come from the
 * stored bitmap and show what update last put there.
 */
#include "controls/qv_splitter.h"

#include "platform/vcl/graphics/canvas.h"

QV_splitter::QV_splitter(TComponent* owner) : TSplitter(owner) {}

void QV_splitter::setColorBorderLo(TColor value) {
    if (value == colorBorderLo_) return;
    colorBorderLo_ = value;
    update();
}

void QV_splitter::setColorBorderHi(TColor value) {
    if (value == colorBorderHi_) return;
    colorBorderHi_ = value;
    update();
}

void QV_splitter::setBevelType(TBevelType value) {
    if (value == bevelType_) return;
    bevelType_ = value;
    update();
}

void QV_splitter::setDotCount(int value) {
    if (value == dotCount_) return;
    dotCount_ = value;
    update();
}

void QV_splitter::update() {
    if (bevelType_ == bvtStripes) createStripesPattern();
    Invalidate();
}

void QV_splitter::Loaded() {
    TSplitter::Loaded();
    // Color has no setter in this class, so a Color read in after the own properties reaches the
    // stripes only through this rebuild.
    update();
}

void QV_splitter::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect r = ClientRect();
    if (Beveled()) {
        switch (bevelType_) {
        case bvtLowered:
        case bvtRaised:
            drawBeveled(canvas, r);
            break;
        case bvtDots:
            drawDots(canvas, r);
            break;
        case bvtStripes:
            drawStripes(canvas, r);
            break;
        }
    } else if (ComponentState & csDesigning) {
        drawDesignerOutline(canvas, r);
    }
    if (OnPaint) OnPaint(this);
}

void QV_splitter::drawFrameRect(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Brush.Color = ColorToRGB(color);
    canvas.Brush.Style = bsSolid;
    canvas.FrameRect(r);
}

void QV_splitter::drawBeveled(TCanvas& canvas, const TRect& r) {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
    // The frames reach past the ends of the bar: only their long sides show.
    TRect frame1, frame2;
    if (Vertical()) {
        // A vertical bar 6 wide and 100 high gives (2, -1, 6, 103) here and (0, -3, 4, 101) below:
        // one-pixel columns at x 2 and 5, and at 0 and 3.
        frame1 = TRect{r.Left + 2, r.Top - 1, r.Right, r.Bottom + 3};
        frame2 = TRect{r.Left, r.Top - 3, r.Right - 2, r.Bottom + 1};
    } else {
        frame1 = TRect{r.Left - 1, r.Top + 2, r.Right + 3, r.Bottom};
        frame2 = TRect{r.Left - 3, r.Top, r.Right + 1, r.Bottom - 2};
    }
    const bool lowered = bevelType_ == bvtLowered;
    drawFrameRect(canvas, frame1, lowered ? colorBorderHi_ : colorBorderLo_);
    // At a width of 5 both frames claim the column at x 2, and this later one wins.
    drawFrameRect(canvas, frame2, lowered ? colorBorderLo_ : colorBorderHi_);
}

void QV_splitter::createStripesPattern() {
    stripes_.SetSize(4, 4);
    TCanvas& c = *stripes_.Canvas();
    c.Brush.Color = Color();
    c.Brush.Style = bsSolid;
    c.FillRect(TRect{0, 0, 4, 4});
    c.Pen.Color = colorBorderLo_;
    c.MoveTo(0, 0);
    c.LineTo(4, 4);
    c.Pen.Color = colorBorderHi_;
    // LineTo leaves out its end point: the dark line covers (0, 0) to (3, 3), this light one (1,
    // 0) to (3, 2), and the pixel (0, 3) below carries the light diagonal on across the tile's
    // edge.
    c.MoveTo(1, 0);
    c.LineTo(4, 3);
    c.MoveTo(0, 3);
    c.LineTo(1, 4);
}

void QV_splitter::drawStripes(TCanvas& canvas, const TRect& r) {
    // Cleared first, so that a rebuilt pattern is taken.
    canvas.Brush.Bitmap = nullptr;
    canvas.Brush.Bitmap = &stripes_;
    canvas.FillRect(r);
    canvas.Brush.Bitmap = nullptr;
}

void QV_splitter::drawDots(TCanvas& canvas, const TRect& r) {
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
    if (dotCount_ <= 0) return;
    // With 5 dots on a vertical bar 6 wide and 100 high, x is 2 and y starts at 49 - 10 = 39; the
    // 2 x 2 dots then sit at y 39, 43, 47, 51 and 55.
    int x = (r.Right - 2 - r.Left) / 2;
    int y = (r.Bottom - 2 - r.Top) / 2;
    if (Vertical())
        y -= 2 * dotCount_;
    else
        x -= 2 * dotCount_;
    canvas.Brush.Color = colorBorderLo_;
    for (int i = 0; i < dotCount_; ++i) {
        canvas.FillRect(TRect{x, y, x + 2, y + 2});
        if (Vertical())
            y += 4;
        else
            x += 4;
    }
}

void QV_splitter::drawDesignerOutline(TCanvas& canvas, const TRect& r) {
    canvas.Pen.Color = TColor(0x123456);
    canvas.Pen.Style = psInsideFrame;
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(r);
    canvas.Brush.Style = bsSolid;
}

namespace Qv_splitter {
void Register() {
    // The palette page "QV" of a form designer; the running program has none.
}
} // namespace Qv_splitter
