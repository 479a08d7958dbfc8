#include "plugin_sdk/windows/ribbon_skin.h"

#include "platform/vcl/graphics/colors.h"

namespace vcl_qv {

namespace {

SkinKind kind_of(int32_t theme) {
    return theme == 2 ? SkinKind::Black : theme == 1 ? SkinKind::Blue : SkinKind::White;
}

} // namespace

RibbonSkin::RibbonSkin(int32_t theme, const Colors& colors)
    : theme_(theme), kind_(kind_of(theme)), colors_(colors) {
    const auto set = [this](QPalette::ColorRole role, int active, int disabled) {
        palette_.setColor(QPalette::Active, role, ColorToQColor(colors_[size_t(active)]));
        palette_.setColor(QPalette::Inactive, role, ColorToQColor(colors_[size_t(active)]));
        palette_.setColor(QPalette::Disabled, role, ColorToQColor(colors_[size_t(disabled)]));
    };
    set(QPalette::Window, 0, 0);
    set(QPalette::WindowText, 5, 17);
    set(QPalette::Base, 0, 1);
    set(QPalette::AlternateBase, 1, 1);
    set(QPalette::Text, 5, 17);
    set(QPalette::Button, 2, 2);
    set(QPalette::ButtonText, 5, 17);
    set(QPalette::BrightText, 14, 14);
    set(QPalette::Light, 0, 0);
    set(QPalette::Midlight, 3, 3);
    set(QPalette::Mid, 10, 10);
    set(QPalette::Dark, 15, 15);
    set(QPalette::Shadow, 17, 17);
    set(QPalette::Highlight, 13, 2);
    set(QPalette::HighlightedText, 14, 17);
    set(QPalette::Link, 13, 13);
    set(QPalette::LinkVisited, 18, 18);
    set(QPalette::ToolTipBase, 1, 1);
    set(QPalette::ToolTipText, 5, 5);
    set(QPalette::PlaceholderText, 17, 17);
}

TColor RibbonSkin::Color(int index) const {
    return index >= 0 && index < ColorCount ? colors_[size_t(index)] : clNone;
}

bool RibbonSkin::StateColors(int state, TColor& fill, TColor& frame) const {
    switch (state) {
    case 2: // hot
        fill = colors_[7];
        frame = colors_[8];
        return true;
    case 3: // the other part of a hot drop-down button
        fill = colors_[9];
        frame = colors_[8];
        return true;
    case 4: // pressed
        fill = colors_[8];
        frame = colors_[13];
        return true;
    case 6: // checked and hot
        fill = colors_[7];
        frame = colors_[13];
        return true;
    case 7: // checked
        fill = colors_[9];
        frame = colors_[13];
        return true;
    default:
        return false;
    }
}

void RibbonSkin::drawState(TCanvas& canvas, const TRect& r, int state) const {
    TColor fill, frame;
    if (!StateColors(state, fill, frame) || IsRectEmpty(r)) return;
    canvas.FillColor(r, fill);
    canvas.FillColor(TRect{r.Left, r.Top, r.Right, r.Top + 1}, frame);
    canvas.FillColor(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, frame);
    canvas.FillColor(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, frame);
    canvas.FillColor(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, frame);
}

void RibbonSkin::DrawLargeButton(TCanvas& canvas, const TRect& r, int state) const {
    drawState(canvas, r, state);
}

void RibbonSkin::DrawSmallButton(TCanvas& canvas, const TRect& r, int state) const {
    drawState(canvas, r, state);
}

void RibbonSkin::DrawLargeDropButtonMainPart(TCanvas& canvas, const TRect& r, int state) const {
    drawState(canvas, r, state);
}

void RibbonSkin::DrawLargeDropButtonArrowPart(TCanvas& canvas, const TRect& r, int state) const {
    drawState(canvas, r, state);
}

void RibbonSkin::DrawSmallDropButtonMainPart(TCanvas& canvas, const TRect& r, int state) const {
    drawState(canvas, r, state);
}

void RibbonSkin::DrawSmallDropButtonArrowPart(TCanvas& canvas, const TRect& r, int state) const {
    drawState(canvas, r, state);
}

void RibbonSkin::DrawSeparator(TCanvas& canvas, const TRect& r, bool horizontal) const {
    if (IsRectEmpty(r)) return;
    if (horizontal) {
        const int y = (r.Top + r.Bottom) / 2;
        canvas.FillColor(TRect{r.Left, y, r.Right, y + 1}, colors_[4]);
    } else {
        const int x = (r.Left + r.Right) / 2;
        canvas.FillColor(TRect{x, r.Top, x + 1, r.Bottom}, colors_[4]);
    }
}

void RibbonSkin::DrawArrowDown(TCanvas& canvas, const TRect& r, int state) const {
    const TColor color = state == 4 ? colors_[13] : colors_[5];
    // Rows of 5, 3 and 1 pixels.
    for (int row = 0; row < 3; ++row)
        canvas.FillColor(TRect{r.Left + row, r.Top + row, r.Left + 5 - row, r.Top + row + 1},
                         color);
}

} // namespace vcl_qv
