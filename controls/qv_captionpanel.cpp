/*
 * Paints two kinds of panel and runs the collapsing of the second. The plain panel draws straight
 * onto its canvas, from the outer bevel inwards to the fill and the caption. The collapsible panel
 * draws its bar into a bitmap kept at the client width less 2 and copies that inside a one-pixel
 * frame. A click travels from MouseUp, which stores the point, to Click, which toggles through
 * set_expanded when the point lies on the bar. While the panel is being loaded set_expanded only
 * stores the value, and Loaded applies it afterwards.
 */
#include "controls/qv_captionpanel.h"

#include <QCursor>
#include <algorithm>

#include "base/color_contrast.h"
#include "controls/window_sizing.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/frames.h"

// --- QV_Panel ----------------------------------------------------------------------

QV_Panel::QV_Panel(TComponent* owner) : TPanel(owner) {}

// An unknown index returns before Invalidate, so it neither changes nor repaints anything.
void QV_Panel::set_colors(int index, TColor color) {
    if (index == 0)
        colorBorderLo_ = color;
    else if (index == 1)
        colorBorderHi_ = color;
    else
        return;
    Invalidate();
}

void QV_Panel::set_grad(int index, TColor color) {
    if (index == 0)
        colorGradientLo_ = color;
    else if (index == 1)
        colorGradientHi_ = color;
    else
        return;
    Invalidate();
}

void QV_Panel::set_transparent(bool value) {
    transparent_ = value;
    // A transparent panel lets Qt paint its parent below it.
    if (Widget()) Widget()->setAttribute(Qt::WA_OpaquePaintEvent, !value);
    Invalidate();
}

void QV_Panel::Paint() {
    TCanvas& canvas = *Canvas();
    // Each Frame3D call shrinks r by the width it draws. The order of the calls therefore nests
    // the frames, and the fill and the caption use only what they leave.
    TRect r = ClientRect();
    // A lowered bevel has the dark colour at its top and left, a raised one
    // the light colour.
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        const bool lowered = cut == bvLowered;
        Frame3D(canvas, r, lowered ? colorBorderLo_ : colorBorderHi_,
                lowered ? colorBorderHi_ : colorBorderLo_, BevelWidth());
    };
    // The flag alone is not enough: with either bevel present the panel is painted in full, fill
    // included.
    const bool transparent = transparent_ && BevelOuter() == bvNone && BevelInner() == bvNone;
    if (transparent) return; // the parent shows through
    bevel(BevelOuter());
    if (BorderWidth() > 0) Frame3D(canvas, r, Color(), Color(), BorderWidth());
    bevel(BevelInner());
    if (colorGradientHi_ != 0 || colorGradientLo_ != 0)
        DrawGradient(&canvas, r, colorGradientHi_, colorGradientLo_);
    else
        FastFillRect(&canvas, r, Color());
    const std::u16string caption = Caption();
    if (caption.empty()) return;
    canvas.Font.Assign(Font);
    // Only a plain fill is checked, since a gradient has no single colour to compare with. The
    // change is made to the canvas's font, so the panel's own Font keeps its colour.
    if (colorGradientHi_ == 0 && colorGradientLo_ == 0) {
        // A caption that would not read on the panel's own colour (a panel
        // coloured to mark a state, under the theme's text colour) is drawn
        // in black or white, whichever reads there.
        const uint32_t back = uint32_t(ColorToRGB(Color()));
        if (contrast_ratio(uint32_t(ColorToRGB(canvas.Font.Color)), back) < 4.5)
            canvas.Font.Color = TColor(readable_text_color(back));
    }
    // The line height comes from a fixed letter, so the band does not depend on the caption's
    // text. With r from 0 to 100 and a line of 16, Top is (0 + 100 - 16) / 2 = 42 and Bottom is
    // 58.
    const int h = canvas.TextHeight(u"W");
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
    const uint32_t align = Alignment == taLeftJustify    ? DT_LEFT
                           : Alignment == taRightJustify ? DT_RIGHT
                                                         : DT_CENTER;
    DrawTextW(canvas.Handle(), caption.c_str(), -1, &r, align | DT_EXPANDTABS | DT_VCENTER);
}

void QV_Panel::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) { // never erased: Paint covers it all
        message.Result = 1;
        return;
    }
    TPanel::WndProc(message);
}

// --- QV_CaptionPanel ---------------------------------------------------------------

QV_CaptionPanel::QV_CaptionPanel(TComponent* owner)
    : TPanel(owner), colors_(std::make_unique<QV_Colors>()), bar_(std::make_unique<TBitmap>()) {
    // Paint draws its own one-pixel frame, so the bevels of the base are turned off.
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    // The body is left to the children unless QuickRepaint is off.
    Widget()->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // The frame takes one pixel on each side: a client width of 200 gives a bar of 198. The lower
    // limit of 1 keeps the bitmap from getting a zero or negative width while the panel is very
    // narrow.
    bar_->SetSize(std::max(1, ClientWidth() - 2), captionHeight_);
    Realign();
}

QV_CaptionPanel::~QV_CaptionPanel() = default;

void QV_CaptionPanel::set_caption_height(int value) {
    if (value == captionHeight_) return;
    captionHeight_ = value;
    bar_->SetHeight(std::max(1, value));
    // AlignRect starts below the bar, so the aligned children have to move when its height
    // changes.
    Realign();
    Invalidate();
}

void QV_CaptionPanel::set_caption_color(TColor value) {
    if (value == captionColor_) return;
    captionColor_ = value;
    Invalidate();
}

void QV_CaptionPanel::set_caption_font(const TFont& font) {
    captionFont_.Assign(font);
    Invalidate();
}

void QV_CaptionPanel::SetImages(TImageList* images) {
    if (images == images_) return;
    // The old list is told to forget the panel before the pointer changes; afterwards there would
    // be no way to reach it.
    if (images_) RemoveFreeNotification(images_);
    images_ = images;
    if (images_) FreeNotification(images_);
    Invalidate();
}

void QV_CaptionPanel::set_images(int index, int image) {
    if (index == 0)
        collapsedImage_ = image;
    else if (index == 1)
        expandedImage_ = image;
    Invalidate();
}

// Copies the values into the panel's own set. The caller keeps its object, and null changes
// nothing.
void QV_CaptionPanel::set_colors(QV_Colors* colors) {
    if (colors) colors_->Assign(*colors);
}

void QV_CaptionPanel::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == images_) images_ = nullptr;
    TPanel::Notification(component, operation);
}

// A client area of 200 by 100 with a bar of 22 leaves 1, 23, 199, 99 for the children.
TRect QV_CaptionPanel::AlignRect() const {
    const TRect r = ClientRect();
    return TRect{r.Left + 1, r.Top + captionHeight_ + 1, r.Right - 1, r.Bottom - 1};
}

// A handler that sets allow to false leaves everything as it was, because nothing is changed
// before it is asked. expanded_ is stored last, so the handlers, and the Resize made on the way,
// still see the old value.
void QV_CaptionPanel::set_expanded(bool value) {
    if (ComponentState & (csLoading | csReading | csDesigning)) {
        expanded_ = value;
        return;
    }
    if (value == expanded_) return;
    bool allow = true;
    if (value) {
        if (OnExpand) OnExpand(this, allow);
        if (!allow) return;
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetVisible(true);
        // The collapse set this minimum, and it is lifted before the saved height is put back.
        Widget()->setMinimumHeight(0);
        SetHeight(expandedHeight_);
        AutoSize = expandedAutoSize_;
        Resize();
    } else {
        if (OnCollapse) OnCollapse(this, allow);
        if (!allow) return;
        // Both values are saved before the lines below overwrite them. A panel 150 high with a bar
        // of 22 stores 150 and shrinks to 23; expanding it sets 150 again.
        expandedAutoSize_ = AutoSize;
        expandedHeight_ = Height();
        AutoSize = false;
        SetHeight(captionHeight_ + 1);
        Widget()->setMinimumHeight(captionHeight_ + 1);
        for (int i = 0; i < ControlCount(); ++i)
            Controls(i)->SetVisible(false);
    }
    expanded_ = value;
}

void QV_CaptionPanel::Loaded() {
    // The base goes first because it ends the loading state; while csLoading is set, set_expanded
    // would only store the value.
    TPanel::Loaded();
    // Needed even if the panel loads expanded: the expanding branch restores these two, and
    // without them it would set a height of 0.
    expandedAutoSize_ = AutoSize;
    expandedHeight_ = Height();
    // The loaded value takes the whole way.
    const bool value = expanded_;
    // Flipped so that set_expanded finds a difference and does not return early. The handlers are
    // therefore asked at loading too.
    expanded_ = !value;
    set_expanded(value);
}

void QV_CaptionPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The click that follows a release asks where it was.
    hasClickPoint_ = true;
    clickPoint_ = TPoint{x, y};
    TPanel::MouseUp(button, shift, x, y);
}

// A click that no mouse release preceded, such as one made by code, is placed by the cursor's
// position instead. A stored point serves one click only. With a bar of 22, y up to 21 toggles the
// panel.
void QV_CaptionPanel::Click() {
    TPoint p = clickPoint_;
    if (!hasClickPoint_) {
        const QPoint cursor = QCursor::pos();
        p = ScreenToClient(TPoint{cursor.x(), cursor.y()});
    }
    hasClickPoint_ = false;
    if (p.Y < captionHeight_) set_expanded(!expanded_);
    TPanel::Click();
}

void QV_CaptionPanel::Resize() {
    bar_->SetWidth(std::max(1, ClientWidth() - 2));
    TPanel::Resize();
}

void QV_CaptionPanel::Paint() {
    const int w = ClientWidth(), h = captionHeight_;
    // Checked again here, so the bar fits even if the width changed without a Resize.
    if (bar_->Width() != std::max(1, w - 2)) bar_->SetWidth(std::max(1, w - 2));
    TCanvas& bar = *bar_->Canvas();
    bar.Font.Assign(captionFont_);
    const auto line = [&](TColor color, std::initializer_list<TPoint> points) {
        bar.Pen.Color = color;
        bar.Pen.Width = 1;
        bar.Pen.Style = psSolid;
        bar.Polyline(std::vector<TPoint>(points));
    };
    // Coordinates are the bitmap's, which is w - 2 wide. For w = 200 and h = 22 its last column is
    // 197 (w - 3), where the dark right edge runs. The dark bottom edge is row 20, and the light
    // line below it is row 21.
    line(colors_->BorderHi(), {{0, h - 1}, {0, 0}, {w - 2, 0}});
    line(colors_->BorderLo(), {{w - 3, 0}, {w - 3, h - 2}, {0, h - 2}});
    line(colors_->BorderHi(), {{0, h - 1}, {w - 2, h - 1}});
    const TRect inner{1, 1, w - 3, h - 2};
    DrawGlass(&bar, inner, colors_->SelGradientHi(), colors_->SelGradientMid(),
              colors_->SelGradientLo());
    TRect text = inner;
    // Leaves room for the picture, which is drawn at x = 2: with pictures 16 wide the text starts
    // at 1 + 18 = 19, without a list at 3.
    text.Left += images_ ? images_->Width() + 2 : 2;
    HDC dc = bar.Handle();
    dc->SetBkMode(TRANSPARENT);
    const std::u16string caption = Caption();
    DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (images_)
        images_->Draw(bar, 2, h / 2 - images_->Height() / 2,
                      expanded_ ? expandedImage_ : collapsedImage_, true);

    TCanvas& canvas = *Canvas();
    TRect frame{0, 0, Width(), Height()};
    Frame3D(canvas, frame, colors_->BorderLo(), colors_->BorderHi(), 1);
    canvas.Draw(1, 1, *bar_);
    // The bar, copied to row 1, ends at row h, so the fill starts at h + 1 and stays inside the
    // frame. A collapsed panel has no body to fill.
    if (!QuickRepaint && expanded_) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(TRect{1, h + 1, w - 1, ClientHeight() - 1});
    }
}

void QV_CaptionPanel::WndProc(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        // While a form is sized the background is left; otherwise the panel
        // paints at once instead.
        if (!is_window_sizing) Repaint();
        message.Result = 1;
        return;
    }
    TPanel::WndProc(message);
}
