#pragma once
// Three-dimensional frames and the classic control pictures: the VCL's
// Frame3D, GDI's DrawEdge, DrawFrameControl (push buttons and the combo box's
// drop-down button) and DrawState (an image drawn embossed as disabled, or in
// one colour), and the themed parts of buttons and combo boxes.
//
// The classic pictures use the system colours (button face, highlight,
// shadow, 3-D light and dark shadow). Themed parts are drawn by the native
// painter when one is installed: the widget layer installs one that draws
// through its style; without one (and in tests) they take the classic look.
#include <QImage>
#include <cstdint>

#include "platform/vcl/graphics/canvas.h"

// Frame3D: `width` nested one-pixel frames, the top and left sides in
// topColor and the bottom and right sides in bottomColor (which also owns
// the top-right and bottom-left corners); the rectangle shrinks by width.
// Like the VCL it leaves the canvas's pen one pixel wide in bottomColor.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// DrawEdge edges: outer and inner, raised or sunken.
constexpr uint32_t BDR_RAISEDOUTER = 0x1;
constexpr uint32_t BDR_SUNKENOUTER = 0x2;
constexpr uint32_t BDR_RAISEDINNER = 0x4;
constexpr uint32_t BDR_SUNKENINNER = 0x8;
constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
// DrawEdge sides and options.
constexpr uint32_t BF_LEFT = 0x1;
constexpr uint32_t BF_TOP = 0x2;
constexpr uint32_t BF_RIGHT = 0x4;
constexpr uint32_t BF_BOTTOM = 0x8;
constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr uint32_t BF_MIDDLE = 0x800;  // fill inside with the button face
constexpr uint32_t BF_SOFT = 0x1000;   // the softer outer edge of push buttons
constexpr uint32_t BF_ADJUST = 0x2000; // shrink the rectangle by the edges drawn
constexpr uint32_t BF_FLAT = 0x4000;   // a flat frame in the button shadow
constexpr uint32_t BF_MONO = 0x8000;   // a one-colour frame in the window frame colour

// Draws the edges of a rectangle; false for an edge type of nothing.
bool DrawEdge(HDC dc, TRect& rect, uint32_t edge, uint32_t flags);

// DrawFrameControl types and states.
constexpr uint32_t DFC_SCROLL = 3;
constexpr uint32_t DFC_BUTTON = 4;
constexpr uint32_t DFCS_SCROLLCOMBOBOX = 0x5;
constexpr uint32_t DFCS_BUTTONPUSH = 0x10;
constexpr uint32_t DFCS_INACTIVE = 0x100;
constexpr uint32_t DFCS_PUSHED = 0x200;
constexpr uint32_t DFCS_ADJUSTRECT = 0x2000;
constexpr uint32_t DFCS_FLAT = 0x4000;

// A push button (DFC_BUTTON, DFCS_BUTTONPUSH) or a combo box's drop-down
// button (DFC_SCROLL, DFCS_SCROLLCOMBOBOX) in the classic look; false for
// the other controls, which nothing here draws.
bool DrawFrameControl(HDC dc, TRect& rect, uint32_t type, uint32_t state);

// DrawState: an image drawn as it is, embossed as disabled (its foreground
// once one pixel right and down in the button highlight, then in the button
// shadow) or in one colour (the brush's). The foreground is every pixel that
// is not white and not transparent.
constexpr uint32_t DSS_NORMAL = 0x0;
constexpr uint32_t DSS_DISABLED = 0x20;
constexpr uint32_t DSS_MONO = 0x80;
bool DrawState(HDC dc, const TBrush* brush, const QImage& image, int x, int y, uint32_t flags);

// Themed parts (the visual styles' "combobox" part 1 and "button" part 1),
// states 1 normal, 2 hot, 3 pressed, 4 disabled.
enum class TThemePart { ComboDropDown, PushButton };
constexpr int THEME_NORMAL = 1;
constexpr int THEME_HOT = 2;
constexpr int THEME_PRESSED = 3;
constexpr int THEME_DISABLED = 4;

class TNativePainter {
public:
    virtual ~TNativePainter() = default;
    // Draws a part in the system's look; false leaves it to the classic look.
    virtual bool DrawPart(TDeviceContext& dc, const TRect& rect, TThemePart part, int state) = 0;
};
// Installs the painter of themed parts (not owned; null: the classic look).
void SetNativePainter(TNativePainter* painter);
TNativePainter* NativePainter();

// Draws a themed part: by the native painter, else as the classic frame
// control of that state.
void DrawThemeBackground(HDC dc, const TRect& rect, TThemePart part, int state);
