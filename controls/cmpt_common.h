#pragma once
// The common drawing layer of the control library: the colour set QV_Colors
// that every painted control and grid owns, the colour arithmetic that
// derives shades from a base colour, one-colour fills and one-pixel lines,
// banded gradients and the glass look of selected cells, cell borders, the
// tree lines and plus and minus signs of tree rows, plain and markup text
// (draw_html.h), an arrow head, the grids' header menu button, two keyboard
// helpers and the default look of a menu item.
//
// Colours are Windows colour values (0x00BBGGRR, 0xFF0000nn for system
// colour nn); every helper resolves a system colour before it uses it, and
// every colour a helper returns is a plain RGB value with a zero top byte.
// Rectangles leave out their right and bottom edges, as in GDI; one-colour
// areas are filled as ExtTextOut(ETO_OPAQUE) fills them, so the device
// context's background colour is the fill colour afterwards.
//
// Apart from the colour sets and the shared pens and sign bitmap (Static),
// nothing here keeps state. Static's objects are made on first use, once the
// application object exists, and live until the module ends.
#include <cstdint>
#include <functional>
#include <string>

#include "base/smp_tree.h"
#include "platform/vcl/controls/control.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/graphics/canvas.h"
#include "platform/vcl/graphics/images.h"

// --- Colour arithmetic (BgrToRgb: platform/vcl/graphics/colors.h) -------------

// Each channel plus amount, kept within 0 to 255.
TColor OffsetColor(TColor color, int amount);
// Each channel moved by percent of its distance to 255 (a negative percent
// darkens by that share of the distance to white), kept within 0 to 255.
TColor OffsetColorPrct(TColor color, int percent);
// The channel-wise mean of two colours (rounded down) plus amount, kept
// within 0 to 255.
TColor MixColors(TColor a, TColor b, int amount);

// --- The colour set ------------------------------------------------------------

// Sixteen colours by index, each a published property with its default; a
// colour equal to its default is not streamed. The owner sets OnChange right
// after making the set (a grid recomputes its header colours, a button
// repaints).
class QV_Colors : public TPersistent {
public:
    static constexpr int Count = 16;
    // What each of the sixteen colours is for, by its index.
    enum class Role : int {
        BorderHi = 0,
        BorderLo,
        GradientHi,
        GradientLo,
        SelGradientHi,
        SelGradientMid,
        SelGradientLo,
        FocusGradientHi,
        FocusGradientMid,
        FocusGradientLo,
        Error,
        Lines,
        HeaderBorderLo,
        HeaderBorderHi,
        FocusedBorder,
        Background,
    };

    QV_Colors();

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    // The colour at an index (0 to 15), as stored.
    TColor Color(int index) const { return colors_[index]; }
    TColor BorderHi() const { return colors_[0]; }
    TColor BorderLo() const { return colors_[1]; }
    TColor GradientHi() const { return colors_[2]; }
    TColor GradientLo() const { return colors_[3]; }
    TColor SelGradientHi() const { return colors_[4]; }
    TColor SelGradientMid() const { return colors_[5]; }
    TColor SelGradientLo() const { return colors_[6]; }
    TColor FocusGradientHi() const { return colors_[7]; }
    TColor FocusGradientMid() const { return colors_[8]; }
    TColor FocusGradientLo() const { return colors_[9]; }
    TColor ErrorColor() const { return colors_[10]; }
    TColor LinesColor() const { return colors_[11]; }
    TColor HeaderBorderLo() const { return colors_[12]; }
    TColor HeaderBorderHi() const { return colors_[13]; }
    TColor FocusedBorder() const { return colors_[14]; }
    TColor Background() const { return colors_[15]; }

    // The default of an index.
    static TColor DefaultColor(int index);

    // Stores the colour at the index, then OnChange (the old value is not
    // compared); an index outside 0 to 15 changes nothing and tells nobody.
    void set_colors(int index, TColor color);
    void set_colors(Role role, TColor color) { set_colors(static_cast<int>(role), color); }
    // From a colour set of exactly this class, all sixteen colours; then,
    // whatever the source, OnChange. Never raises.
    void Assign(const TPersistent& source) override;
    // The selection and focus gradients from two base colours (10, 40 and 80
    // per cent towards white for Mid, Lo and Hi); one OnChange.
    void SetGlassEffect(TColor selection, TColor focus);
    // The two colours of a header gradient: the stored GradientHi and
    // GradientLo when either is not clBtnFace, otherwise from the button
    // face: a dark face gets a lighter top, a light face a darker bottom,
    // any other both.
    void AdjustGradientColors(TColor& hi, TColor& lo) const;

    TNotifyEvent OnChange;

private:
    void changed();
    TColor colors_[Count];
};

// --- The shared pens and the sign bitmap --------------------------------------

// The drawing objects every control shares, made on first use.
class Static {
public:
    // Dotted (every other pixel) in clSilver, in grey, and in the focus
    // colour less 10 per channel; a grey and a black solid pen.
    static const TPen& dotted_pen();
    static const TPen& gray_pen();
    static const TPen& gray_dot_pen();
    static const TPen& yellow_dot_pen();
    static const TPen& black_pen();
    // The white brush.
    static const TBrush& brush();
    // 18 x 9 pixels: the plus of a collapsed node at x 0, the minus of an
    // expanded one at x 9.
    static TBitmap& bitmap();
    // Copies the 9 x 9 sign to the rectangle's top left corner.
    static void DrawTreeSign(HDC dc, TRect& r, bool expanded);
};

// --- Fills and lines -----------------------------------------------------------

void FastFillRect(HDC dc, const TRect& rect, TColor color);
void FastFillRect(HDC dc, int left, int top, int right, int bottom, TColor color);
// (x1, y)-(x2, y + 1) and (x, y1)-(x + 1, y2).
void FastHorzLine(HDC dc, int x1, int y, int x2, TColor color);
void FastVertLine(HDC dc, int x, int y1, int y2, TColor color);
// A one-pixel frame on the rectangle's outermost pixels.
void DrawRectangle(HDC dc, const TRect& r, TColor color);
// A diamond of radius r about (x, y), with the current pen and brush.
void DrawDiamond(HDC dc, int x, int y, int r);

// --- Gradients and borders -------------------------------------------------------

// Top to bottom in 15 bands (equal colours: one fill); the bottom colour
// itself is never painted, the last band has step 13 of 14.
void DrawGradient(HDC dc, const TRect& rect, TColor top, TColor bottom);
// Left to right, the same way.
void DrawGradientVert(TCanvas* canvas, const TRect& rect, TColor left, TColor right);
// The glass look: upper to end on the top half, lower to end on the bottom.
void DrawGlass(TCanvas* canvas, const TRect& r, TColor upper, TColor lower, TColor end);
// A header cell's light top and left and dark bottom and right lines, or a
// cell's grid lines at its bottom (one pixel past its right) and right.
void DrawBorders(HDC dc, const TRect& r, QV_Colors* colors, bool header);

// --- Tree rows -----------------------------------------------------------------

// How far a node's text moves right for the tree: 0 for a root-level node
// that shows no children, else 10 per level from the root level, plus 6
// with extra.
int GetNodeOffset(Smp_Node* node, int rootLevel, bool extra);
// Whether a click at x hits the node's sign area.
bool IsTreeClicked(Smp_Node* node, int rootLevel, int x);
// The dotted tree lines and the sign of one row: node is the row's node,
// next the node of the row below (may be null), top the first root (its
// level is the base level).
void DrawTreeStructure(HDC dc, TRect rect, Smp_Node* node, Smp_Node* next, Smp_Node* top,
                       bool hideTopLines, int textOffset, bool grayLines);

// --- Text --------------------------------------------------------------------------

// A text to draw: markup when it begins with MarkupMarker (which is not
// part of the stored text), plain otherwise.
class UTF_Text {
public:
    explicit UTF_Text(const std::u16string& text);
    bool IsMarkup() const { return markup_; }
    const std::u16string& Text() const { return text_; }
    // Draws (or with DT_CALCRECT measures) plain text with DrawText (and
    // DT_NOPREFIX), markup with DrawHTML; a centred markup text first
    // narrows the rectangle to its width (one cut to an end ellipsis keeps
    // it). The height drawn or measured.
    int DrawTextW(HDC dc, TRect& rect, long format);

private:
    std::u16string text_;
    bool markup_ = false;
};

// A cell's text inside its margins (half the margin each side, 2 pixels top
// and bottom), with DT_EDITCONTROL; with DT_VCENTER and DT_WORDBREAK the
// lines are centred. The colour goes to the text colour as it is (a COLORREF);
// measuring (DT_CALCRECT) touches neither colour nor mode. The height plus 4.
int DrawTextQV(HDC dc, int margin, TColor color, const TRect& rect, const std::u16string& text,
               long format);

// --- Other -------------------------------------------------------------------------

// An event a handler may refuse: allow comes in true; false refuses (a
// caption panel stays as it is, an edit keeps the focus on its exit).
using TExpandEvent = std::function<void(TObject* sender, bool& allow)>;

// A filled head of length size / 3 and half-width size / 6 at (x2, y2),
// pointing along the line from (x1, y1); nothing for a line of no length.
void DrawArrowHead(HDC dc, int x1, int y1, int x2, int y2, int size);
// The grids' header menu button: a small table with a triangle (one pixel
// right and down when pressed) over a header gradient with its borders.
void DrawColumnGlyph(TCanvas* canvas, const TRect& rect, bool pressed);
void DrawColumnButton(TCanvas* canvas, const TRect& rect, bool pressed, QV_Colors* colors);

// A press and release of a virtual key with the shift state for the
// control, as synthetic key events of the GUI layer, handled before this
// returns (nothing for a null control). No keyboard state is read or set.
void PostKeyEx(TWinControl* control, uint8_t key, TShiftState shift);
// The character the key types with the keys held now (Shift, Ctrl; the US
// layout); 0 for none.
uint16_t GetCharFromVirtualKey(unsigned short key);

// An item's default look, for an owner-draw handler that falls back to it
// (the handler is set aside meanwhile).
void DrawDefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect,
                         TOwnerDrawState state);
