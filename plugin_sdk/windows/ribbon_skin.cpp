/*
 * Turns a theme number and the host's table of GUI colours into text colours and a palette, and
 * paints tool-button backgrounds, separators and arrows with them. The constructor works
 * everything out once and the other methods are const, so a change of theme or colour needs a new
 * object. The button painters go through drawState, which asks StateColors for a fill and a frame
 * and paints nothing when it returns false. StateColors has two layers: the state picks theme
 * colours, then the colour behind the button may replace the fill.
 */
#include "plugin_sdk/windows/ribbon_skin.h"

#include "base/color_contrast.h"
#include "controls/cmpt_common.h"
#include "platform/vcl/graphics/colors.h"
#include "plugin_sdk/viewer_types.h"

namespace vcl_qv {

namespace {

SkinKind kind_of(int32_t theme) {
    return theme == 2 ? SkinKind::Black : theme == 1 ? SkinKind::Blue : SkinKind::White;
}

} // namespace

// The order of the steps matters: the text colour is chosen against the form, the disabled text is
// mixed from that text colour, and the palette is filled from both.
RibbonSkin::RibbonSkin(int32_t theme, const Colors& colors)
    : theme_(theme), kind_(kind_of(theme)), colors_(colors) {
    const TColor form = colors_[viewer::GuiForm];
    text_ = TColor(readable_text_color(uint32_t(form)));
    // Greyed text halfway to the form, but no fainter than reads on the form,
    // the fields and the buttons it is drawn on (5:1, so its glyphs' soft
    // edges read too); the style draws a button's face up to a fifth lighter
    // than its colour.
    const TColor panel = colors_[viewer::GuiPanel2];
    const TColor face = QColorToColor(ColorToQColor(panel).lighter(125));
    disabledText_ = TColor(readable_shade(
        uint32_t(MixColors(text_, form, 0)),
        {uint32_t(form), uint32_t(colors_[viewer::GuiPanel1]), uint32_t(panel), uint32_t(face)},
        5.0));
    // Active and Inactive get the same colour, so widgets keep their look when their window loses
    // the focus; just the disabled group differs.
    const auto set = [this](QPalette::ColorRole role, TColor active, TColor disabled) {
        palette_.setColor(QPalette::Active, role, ColorToQColor(active));
        palette_.setColor(QPalette::Inactive, role, ColorToQColor(active));
        palette_.setColor(QPalette::Disabled, role, ColorToQColor(disabled));
    };
    const auto gui = [this](viewer::GuiColor index) { return colors_[size_t(index)]; };
    const TColor highlight = gui(viewer::GuiFocusMiddle);
    // Chosen against the highlight itself and not taken from text_, because the highlight can be
    // light where the form is dark, or the reverse.
    const TColor highlightText = TColor(readable_text_color(uint32_t(highlight)));
    set(QPalette::Window, form, form);
    set(QPalette::WindowText, text_, disabledText_);
    set(QPalette::Base, form, gui(viewer::GuiPanel1));
    set(QPalette::AlternateBase, gui(viewer::GuiPanel1), gui(viewer::GuiPanel1));
    set(QPalette::Text, text_, disabledText_);
    set(QPalette::Button, gui(viewer::GuiPanel2), gui(viewer::GuiPanel2));
    set(QPalette::ButtonText, text_, disabledText_);
    set(QPalette::BrightText, clWhite, clWhite);
    set(QPalette::Light, gui(viewer::GuiBorderLight), gui(viewer::GuiBorderLight));
    set(QPalette::Midlight, gui(viewer::GuiPanel3), gui(viewer::GuiPanel3));
    set(QPalette::Mid, gui(viewer::GuiBorderDark), gui(viewer::GuiBorderDark));
    set(QPalette::Dark, gui(viewer::GuiBorderDark), gui(viewer::GuiBorderDark));
    set(QPalette::Shadow, gui(viewer::GuiBorderDark), gui(viewer::GuiBorderDark));
    set(QPalette::Highlight, highlight, gui(viewer::GuiPanel2));
    set(QPalette::HighlightedText, highlightText, disabledText_);
    set(QPalette::Link, text_, disabledText_);
    set(QPalette::LinkVisited, text_, disabledText_);
    set(QPalette::ToolTipBase, gui(viewer::GuiPanel1), gui(viewer::GuiPanel1));
    set(QPalette::ToolTipText, text_, text_);
    set(QPalette::PlaceholderText, disabledText_, disabledText_);
}

// Valid numbers are 0 to 18; -1 or 19 gives clNone instead of reading outside the array.
TColor RibbonSkin::Color(int index) const {
    return index >= 0 && index < ColorCount ? colors_[size_t(index)] : clNone;
}

// When the result is false, fill and frame are left as they were, so a caller must test the result
// before using either.
bool RibbonSkin::StateColors(int state, TColor& fill, TColor& frame) const {
    const auto gui = [this](viewer::GuiColor index) { return colors_[size_t(index)]; };
    switch (state) {
    case 2: // hot
        fill = gui(viewer::GuiPanel3);
        frame = gui(viewer::GuiBorderLight);
        return true;
    case 3: // the other part of a hot drop-down button
        fill = gui(viewer::GuiPanel2);
        frame = gui(viewer::GuiBorderLight);
        return true;
    case 4: // pressed
        fill = gui(viewer::GuiBorderLight);
        frame = gui(viewer::GuiBorderDark);
        return true;
    case 6: // checked and hot
        fill = gui(viewer::GuiBorderLight);
        frame = gui(viewer::GuiBorderDark);
        return true;
    case 7: // checked
        fill = gui(viewer::GuiPanel3);
        frame = gui(viewer::GuiBorderDark);
        return true;
    default:
        return false;
    }
}

// Starts from the theme's colours for the state and replaces the fill alone; the frame stays the
// theme's even on a panel with a colour of its own.
bool RibbonSkin::StateColors(int state, TColor behind, TColor& fill, TColor& frame) const {
    if (!StateColors(state, fill, frame)) return false;
    // Has to come before the conversion below: clNone means that no colour is known, not a colour
    // to compare with.
    if (behind == clNone) return true;
    const uint32_t back = uint32_t(ColorToRGB(behind));
    // A face of the theme's that stands out from what is behind it: that is
    // no panel of the theme's; a shade of it takes the face's place, deeper
    // for the pressed states than for the hot ones.
    if (contrast_ratio(uint32_t(ColorToRGB(fill)), back) <= 3.0) return true;
    // The depth is 16 for the hot states, 32 for checked, and 48 for pressed and for checked and
    // hot.
    const int depth = state == 2 || state == 3 ? 16 : state == 7 ? 32 : 48;
    // A light ground is darkened and a dark one lightened, so the shade has room to differ. White
    // has luminance 1, so a pressed button there gets an offset of -48; black has luminance 0 and
    // gets +48.
    fill = OffsetColor(TColor(back), relative_luminance(back) > 0.4 ? -depth : depth);
    return true;
}

// Fills the face first and then lays four one-pixel edges over it, so the reverse order would lose
// the frame. Right and Bottom are exclusive: for a rectangle 0,0,20,10 the bottom edge covers row
// 9 and the right edge column 19. StateColors stands first in the test because it sets fill and
// frame.
void RibbonSkin::drawState(TCanvas& canvas, const TRect& r, int state, TColor behind) const {
    TColor fill, frame;
    if (!StateColors(state, behind, fill, frame) || IsRectEmpty(r)) return;
    canvas.FillColor(r, fill);
    canvas.FillColor(TRect{r.Left, r.Top, r.Right, r.Top + 1}, frame);
    canvas.FillColor(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, frame);
    canvas.FillColor(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, frame);
    canvas.FillColor(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, frame);
}

// The six button painters share drawState and give the same result for the same arguments; a
// difference between large and small buttons, or between main and arrow parts, comes from the
// rectangle and state the caller passes.
void RibbonSkin::DrawLargeButton(TCanvas& canvas, const TRect& r, int state, TColor behind) const {
    drawState(canvas, r, state, behind);
}

void RibbonSkin::DrawSmallButton(TCanvas& canvas, const TRect& r, int state, TColor behind) const {
    drawState(canvas, r, state, behind);
}

void RibbonSkin::DrawLargeDropButtonMainPart(TCanvas& canvas, const TRect& r, int state,
                                             TColor behind) const {
    drawState(canvas, r, state, behind);
}

void RibbonSkin::DrawLargeDropButtonArrowPart(TCanvas& canvas, const TRect& r, int state,
                                              TColor behind) const {
    drawState(canvas, r, state, behind);
}

void RibbonSkin::DrawSmallDropButtonMainPart(TCanvas& canvas, const TRect& r, int state,
                                             TColor behind) const {
    drawState(canvas, r, state, behind);
}

void RibbonSkin::DrawSmallDropButtonArrowPart(TCanvas& canvas, const TRect& r, int state,
                                              TColor behind) const {
    drawState(canvas, r, state, behind);
}

// The middle is rounded by integer division: Top 0 and Bottom 25 put the line on row 12. An empty
// rectangle draws nothing.
void RibbonSkin::DrawSeparator(TCanvas& canvas, const TRect& r, bool horizontal) const {
    if (IsRectEmpty(r)) return;
    if (horizontal) {
        const int y = (r.Top + r.Bottom) / 2;
        canvas.FillColor(TRect{r.Left, y, r.Right, y + 1}, colors_[viewer::GuiBorderLight]);
    } else {
        const int x = (r.Left + r.Right) / 2;
        canvas.FillColor(TRect{x, r.Top, x + 1, r.Bottom}, colors_[viewer::GuiBorderLight]);
    }
}

// Reads just the left and top of the box and draws three rows down from there, each one pixel
// shorter at both ends. With Left 30 the rows span 30 to 35, 31 to 34 and 32 to 33, right ends
// exclusive. The size of the box does not scale or clip the arrow, and the arrow looks the same in
// each state.
void RibbonSkin::DrawArrowDown(TCanvas& canvas, const TRect& r, int /*state*/) const {
    const TColor color = text_;
    // Rows of 5, 3 and 1 pixels.
    for (int row = 0; row < 3; ++row)
        canvas.FillColor(TRect{r.Left + row, r.Top + row, r.Left + 5 - row, r.Top + row + 1},
                         color);
}

} // namespace vcl_qv
