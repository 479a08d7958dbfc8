#pragma once
// vcl_qv::RibbonSkin: the look of one of the host's GUI themes, made from the
// host's GUI colours (what each paints: viewer::GuiColor): a palette for the
// widgets Qt draws and for the system colours of the plug-in's own painting,
// and the painters of the tool buttons' backgrounds by drawing state.
//
// The palette: the form's colour as the window and the fields, panel colour
// 2 as the buttons, the bevels from the light and dark edges, the focused
// cell's middle glass colour as the highlight; text is the one of black and
// white that reads on the form (the theme's panels are of its lightness), a
// disabled text halfway to the form's colour, or the nearest shade of that
// grey that reads 5:1 on the form and the panels. Themes: 1 blue, 2 dark,
// any other the light one.
//
// Drawing states of a button's background: 2 hot, 3 the part of a hot
// drop-down button the mouse is not over, 4 pressed, 6 checked and hot, 7
// checked; any other draws nothing. They are shades of the panels framed by
// the edges, so that a caption reads on them as on the panel. A button on a
// panel of a colour of its own (not one of the theme's: a panel coloured to
// mark a state), whose pictures are drawn for that colour, shows its states
// in shades of that colour instead (behind: the colour it stands on). The
// down arrow is drawn in the text colour.
#include <QPalette>
#include <array>
#include <cstdint>

#include "platform/vcl/graphics/canvas.h"

namespace vcl_qv {

enum class SkinKind { White, Blue, Black };

class RibbonSkin {
public:
    static constexpr int ColorCount = 19;
    using Colors = std::array<TColor, ColorCount>;

    RibbonSkin(int32_t theme, const Colors& colors);

    SkinKind Kind() const { return kind_; }
    int32_t Theme() const { return theme_; }
    TColor Color(int index) const;
    // The text on the form and panels, and the disabled text.
    TColor TextColor() const { return text_; }
    TColor DisabledTextColor() const { return disabledText_; }
    // The widgets' palette of the theme (its system colours too).
    const QPalette& Palette() const { return palette_; }

    void DrawLargeButton(TCanvas& canvas, const TRect& r, int state, TColor behind = clNone) const;
    void DrawSmallButton(TCanvas& canvas, const TRect& r, int state, TColor behind = clNone) const;
    void DrawLargeDropButtonMainPart(TCanvas& canvas, const TRect& r, int state,
                                     TColor behind = clNone) const;
    void DrawLargeDropButtonArrowPart(TCanvas& canvas, const TRect& r, int state,
                                      TColor behind = clNone) const;
    void DrawSmallDropButtonMainPart(TCanvas& canvas, const TRect& r, int state,
                                     TColor behind = clNone) const;
    void DrawSmallDropButtonArrowPart(TCanvas& canvas, const TRect& r, int state,
                                      TColor behind = clNone) const;
    // A one-pixel line through the middle of the rectangle: across it
    // (horizontal) or down it.
    void DrawSeparator(TCanvas& canvas, const TRect& r, bool horizontal) const;
    // A small triangle pointing down, 5 pixels wide at the box's top.
    void DrawArrowDown(TCanvas& canvas, const TRect& r, int state) const;

    // The fill and frame colours of a state; false for a state that draws
    // nothing.
    bool StateColors(int state, TColor& fill, TColor& frame) const;
    // The same on what stands behind the button (clNone: the theme's panel).
    bool StateColors(int state, TColor behind, TColor& fill, TColor& frame) const;

private:
    void drawState(TCanvas& canvas, const TRect& r, int state, TColor behind) const;

    int32_t theme_;
    SkinKind kind_;
    Colors colors_;
    TColor text_ = clBlack, disabledText_ = clGray;
    QPalette palette_;
};

} // namespace vcl_qv
