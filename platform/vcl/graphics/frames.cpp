/*
 * Draws bevelled frames and classic button pictures from flat one-pixel fills in system colours,
 * and stamps images as plain, embossed or one-colour pictures. DrawThemeBackground first offers a
 * part to the installed painter and otherwise translates the theme state into DFCS flags for
 * DrawFrameControl. That builds the frame with DrawEdge, which looks its line colours up in the
 * tables below, and puts an arrow on top for the combo button. The installed painter is the one
 * piece of state kept between calls.
 */
#include "platform/vcl/graphics/frames.h"

#include <algorithm>

namespace {

// Marks a line that is not drawn; it is negative because the colour indices start at 0.
constexpr int none = -1;
// System colour indices; or-ed with clSystemColor they become a TColor.
constexpr int BTNFACE = 15, BTNSHADOW = 16, GRAYTEXT = 17, BTNTEXT = 18, BTNHIGHLIGHT = 20,
              DKSHADOW = 21, LIGHT = 22, WINDOW = 5, WINDOWFRAME = 6;

// The colours of the four edge lines, indexed by the edge bits (inner edge
// in bits 2-3, outer edge in bits 0-1).
constexpr int ltOuter[16] = {none,      LIGHT, BTNSHADOW, none,  BTNHIGHLIGHT, LIGHT,
                             BTNSHADOW, none,  DKSHADOW,  LIGHT, BTNSHADOW,    none,
                             none,      LIGHT, BTNSHADOW, none};
// A lone inner edge (index 4 or 8) has no entry in the inner tables: its colour sits in the outer
// ones, so it is drawn as a single line on the rectangle's border. Index 5, EDGE_RAISED, gives
// LIGHT outside and BTNHIGHLIGHT inside at the left and top.
constexpr int ltInner[16] = {none,         none, none, none,     none,     BTNHIGHLIGHT,
                             BTNHIGHLIGHT, none, none, DKSHADOW, DKSHADOW, none,
                             none,         none, none, none};
// The right and bottom sides have no soft variant, so these two tables serve both looks.
constexpr int rbOuter[16] = {none,         DKSHADOW, BTNHIGHLIGHT, none,     BTNSHADOW,    DKSHADOW,
                             BTNHIGHLIGHT, none,     LIGHT,        DKSHADOW, BTNHIGHLIGHT, none,
                             none,         DKSHADOW, BTNHIGHLIGHT, none};
constexpr int rbInner[16] = {none, none,  none,  none, none, BTNSHADOW, BTNSHADOW, none,
                             none, LIGHT, LIGHT, none, none, none,      none,      none};
// The soft outer edge of push buttons: the highlight outside the 3-D light.
constexpr int ltOuterSoft[16] = {
    none,      BTNHIGHLIGHT, DKSHADOW, none, LIGHT, BTNHIGHLIGHT, DKSHADOW, none,
    BTNSHADOW, BTNHIGHLIGHT, DKSHADOW, none, none,  BTNHIGHLIGHT, DKSHADOW, none};
constexpr int ltInnerSoft[16] = {none, none,      none,      none, none, LIGHT, LIGHT, none,
                                 none, BTNSHADOW, BTNSHADOW, none, none, none,  none,  none};

// Not owned: the painter must stay alive until another one or null replaces it, since
// DrawThemeBackground calls through this pointer.
TNativePainter* nativePainter = nullptr;

// A down-pointing arrow of `rows` rows centred in the rectangle.
void drawArrow(TDeviceContext& dc, const TRect& r, int dx, int dy, TColor color) {
    // Each row is two pixels narrower than the one above, down to a single pixel. In a 17 by 17
    // rectangle there are 4 rows, 7, 5, 3 and 1 pixels wide, starting 5 pixels in and 6 down.
    const int rows = std::max(2, std::min(r.Width(), r.Height()) / 4);
    const int left = r.Left + (r.Width() - (2 * rows - 1)) / 2 + dx;
    const int top = r.Top + (r.Height() - rows) / 2 + dy;
    for (int i = 0; i < rows; ++i)
        dc.FillColor(TRect{left + i, top + i, left + 2 * rows - 1 - i, top + i + 1}, color);
}

} // namespace

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    canvas.Pen.Width = 1;
    // Makes the right and bottom coordinates inclusive, so the lines fall on the last pixels
    // inside; the increments at the end undo it. With width 2, a rectangle 0,0,10,10 comes back as
    // 2,2,8,8.
    --rect.Bottom;
    --rect.Right;
    while (width-- > 0) {
        const TPoint topLeft{rect.Left, rect.Top}, topRight{rect.Right, rect.Top};
        const TPoint bottomLeft{rect.Left, rect.Bottom}, bottomRight{rect.Right, rect.Bottom};
        canvas.Pen.Color = topColor;
        canvas.Polyline({bottomLeft, topLeft, topRight});
        canvas.Pen.Color = bottomColor;
        // Going one pixel past the corner covers the bottom-left pixel even where a polyline
        // leaves out its end point, as GDI's does.
        canvas.Polyline({topRight, bottomRight, TPoint{bottomLeft.X - 1, bottomLeft.Y}});
        InflateRect(rect, -1, -1);
    }
    ++rect.Bottom;
    ++rect.Right;
}

bool DrawEdge(HDC dc, TRect& rect, uint32_t edge, uint32_t flags) {
    const uint32_t index = edge & 0xF;
    int lto = (flags & BF_SOFT ? ltOuterSoft : ltOuter)[index];
    int lti = (flags & BF_SOFT ? ltInnerSoft : ltInner)[index];
    int rbo = rbOuter[index];
    int rbi = rbInner[index];
    // Flat and mono frames drop the raised or sunken shading: each requested edge gets one colour
    // on all sides. Mono wins when both flags are set.
    if (flags & (BF_FLAT | BF_MONO)) {
        const int outer = flags & BF_MONO ? WINDOWFRAME : BTNSHADOW;
        const int inner = flags & BF_MONO ? WINDOW : BTNFACE;
        lto = rbo = (edge & 0x3) ? outer : none;
        lti = rbi = (edge & 0xC) ? inner : none;
    }
    // Leaves before the middle fill and the adjustment, so with no edge to draw BF_MIDDLE and
    // BF_ADJUST have no effect.
    if (lto == none && lti == none && rbo == none && rbi == none) return false;
    TRect r = rect;
    // Draws one ring of lines and then shrinks r past it, so the next ring and the middle fill
    // start inside. Right and bottom come second and so own the shared top-right and bottom-left
    // corners. Sides missing from the flags are neither drawn nor shrunk.
    const auto sides = [&](int lt, int rb) {
        if (lt != none) {
            if (flags & BF_TOP)
                dc->FillColor(TRect{r.Left, r.Top, r.Right, r.Top + 1}, TColor(clSystemColor | lt));
            if (flags & BF_LEFT)
                dc->FillColor(TRect{r.Left, r.Top, r.Left + 1, r.Bottom},
                              TColor(clSystemColor | lt));
        }
        if (rb != none) {
            if (flags & BF_BOTTOM)
                dc->FillColor(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom},
                              TColor(clSystemColor | rb));
            if (flags & BF_RIGHT)
                dc->FillColor(TRect{r.Right - 1, r.Top, r.Right, r.Bottom},
                              TColor(clSystemColor | rb));
        }
        if (lt != none || rb != none) {
            if (flags & BF_LEFT) ++r.Left;
            if (flags & BF_TOP) ++r.Top;
            if (flags & BF_RIGHT) --r.Right;
            if (flags & BF_BOTTOM) --r.Bottom;
        }
    };
    sides(lto, rbo);
    sides(lti, rbi);
    if (flags & BF_MIDDLE)
        dc->FillColor(r, TColor(clSystemColor | (flags & BF_MONO ? WINDOW : BTNFACE)));
    if (flags & BF_ADJUST) rect = r;
    return true;
}

bool DrawFrameControl(HDC dc, TRect& rect, uint32_t type, uint32_t state) {
    // The low byte names the control; the state flags lie above it.
    const uint32_t kind = state & 0xFF;
    const uint32_t flat = state & DFCS_FLAT ? BF_FLAT : 0;
    if (type == DFC_BUTTON && kind == DFCS_BUTTONPUSH) {
        const uint32_t edge = state & (DFCS_PUSHED | DFCS_FLAT) ? EDGE_SUNKEN : EDGE_RAISED;
        DrawEdge(dc, rect, edge, flat | BF_MIDDLE | BF_RECT | BF_SOFT);
        // DrawEdge is called without BF_ADJUST and leaves rect alone, so the two edge lines are
        // taken off here, on request.
        if (state & DFCS_ADJUSTRECT) InflateRect(rect, -2, -2);
        return true;
    }
    if (type == DFC_SCROLL && kind == DFCS_SCROLLCOMBOBOX) {
        if (state & (DFCS_PUSHED | DFCS_FLAT))
            DrawEdge(dc, rect, state & DFCS_PUSHED ? EDGE_SUNKEN : EDGE_RAISED,
                     flat | BF_MIDDLE | BF_RECT);
        else
            DrawEdge(dc, rect, EDGE_RAISED, BF_MIDDLE | BF_RECT | BF_SOFT);
        // A pressed button moves its arrow one pixel right and down.
        const int shift = state & DFCS_PUSHED ? 1 : 0;
        if (state & DFCS_INACTIVE) {
            // The highlight copy goes first so that the grey arrow covers it, leaving just a light
            // rim at the lower right.
            drawArrow(*dc, rect, shift + 1, shift + 1, TColor(clSystemColor | BTNHIGHLIGHT));
            drawArrow(*dc, rect, shift, shift, TColor(clSystemColor | GRAYTEXT));
        } else {
            drawArrow(*dc, rect, shift, shift, TColor(clSystemColor | BTNTEXT));
        }
        return true;
    }
    return false;
}

bool DrawState(HDC dc, const TBrush* brush, const QImage& image, int x, int y, uint32_t flags) {
    if (!dc || image.isNull()) return false;
    const TRect place{x, y, x + image.width(), y + image.height()};
    if (!(flags & (DSS_DISABLED | DSS_MONO))) {
        dc->DrawImage(place, image, image.hasAlphaChannel());
        return true;
    }
    // The foreground as a mask: opaque where the image is neither white nor
    // transparent.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const auto masked = [&](QRgb color) {
        QImage mask(source.size(), QImage::Format_ARGB32);
        for (int row = 0; row < source.height(); ++row) {
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(row));
            auto* out = reinterpret_cast<QRgb*>(mask.scanLine(row));
            for (int col = 0; col < source.width(); ++col) {
                const bool fore = qAlpha(in[col]) >= 128 && (in[col] & 0xFFFFFF) != 0xFFFFFF;
                out[col] = fore ? color : 0;
            }
        }
        return mask;
    };
    // Disabled takes precedence over mono when both are set, and the brush is then ignored.
    if (flags & DSS_DISABLED) {
        dc->DrawImage(TRect{x + 1, y + 1, place.Right + 1, place.Bottom + 1},
                      masked(ColorToQRgb(clBtnHighlight)), true);
        dc->DrawImage(place, masked(ColorToQRgb(clBtnShadow)), true);
    } else {
        dc->DrawImage(place, masked(ColorToQRgb(brush ? brush->Color : clBlack)), true);
    }
    return true;
}

void SetNativePainter(TNativePainter* painter) {
    nativePainter = painter;
}

TNativePainter* NativePainter() {
    return nativePainter;
}

void DrawThemeBackground(HDC dc, const TRect& rect, TThemePart part, int state) {
    // A painter that returns false hands the part on to the classic drawing.
    if (nativePainter && nativePainter->DrawPart(*dc, rect, part, state)) return;
    uint32_t flags = 0;
    if (state == THEME_PRESSED) flags |= DFCS_PUSHED;
    // DrawFrameControl reads this flag for the combo arrow alone, so a disabled push button keeps
    // its normal frame; the hot state also looks normal.
    if (state == THEME_DISABLED) flags |= DFCS_INACTIVE;
    // A copy, because DrawFrameControl takes a rectangle it may change.
    TRect r = rect;
    if (part == TThemePart::ComboDropDown)
        DrawFrameControl(dc, r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | flags);
    else
        DrawFrameControl(dc, r, DFC_BUTTON, DFCS_BUTTONPUSH | flags);
}
