#pragma once
// Fills with alpha and gradients: what the windows draw through GDI+ and the
// DevExpress paint helpers (colour swatches with transparency, gradient bars,
// the hatch and checkerboard behind transparent colours). Colours with alpha
// are ARGB values (alpha in the top byte, then red, green, blue).
#include <QRgb>
#include <cstdint>
#include <vector>

#include "platform/vcl/graphics/canvas.h"

// A Windows colour value with an alpha, as an ARGB value.
inline QRgb ColorToArgb(TColor color, uint8_t alpha) {
    return (ColorToQRgb(color) & 0xFFFFFF) | uint32_t(alpha) << 24;
}

// Fills a rectangle with a colour blended by its alpha.
void FillAlphaRect(TDeviceContext& dc, const TRect& rect, QRgb argb);

// A rectangle filled with the brush colour and framed with the pen colour,
// each with its own alpha; the frame is penWidth pixels wide inside the
// rectangle (the GDI+ paint canvas's Rectangle).
void DrawAlphaRectangle(TDeviceContext& dc, const TRect& rect, TColor penColor, TColor brushColor,
                        int penWidth, uint8_t penAlpha, uint8_t brushAlpha);

// A colour stop of a gradient: the position from 0 (start) to 1 (end).
struct TGradientStop {
    double position;
    QRgb argb;
};

// Fills a rectangle with a linear gradient through the stops, left to right
// (top to bottom when vertical); the gradient runs across `span` (the
// rectangle when null) and repeats beyond it.
void FillGradient(TDeviceContext& dc, const TRect& rect, const std::vector<TGradientStop>& stops,
                  bool vertical = false, const TRect* span = nullptr);
// Two colours.
void FillGradient(TDeviceContext& dc, const TRect& rect, TColor from, TColor to,
                  bool vertical = false);

// Diagonal bands `step` pixels wide, alternately in the two colours with
// their alphas (the hatch shown behind a transparent colour).
void DrawHatch(TDeviceContext& dc, const TRect& rect, TColor color1, TColor color2, int step,
               uint8_t alpha1, uint8_t alpha2);

// A checkerboard of white and light grey squares of `cellSize` pixels (the
// background of a transparent gradient).
void DrawTransparencyCheckerboard(TDeviceContext& dc, const TRect& rect, int cellSize);
