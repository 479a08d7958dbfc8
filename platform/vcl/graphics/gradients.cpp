/*
 * Fills rectangles with translucent colours, gradients and patterns on a device context. Solid and
 * gradient fills go through the context's QPainter, the hatch is composed as an image first, and
 * the checkerboard is laid out cell by cell. Empty rectangles draw nothing.
 */
#include "platform/vcl/graphics/gradients.h"

#include <QLinearGradient>
#include <algorithm>

void FillAlphaRect(TDeviceContext& dc, const TRect& rect, QRgb argb) {
    if (IsRectEmpty(rect) || qAlpha(argb) == 0) return;
    // fromRgba keeps the alpha, which QColor's plain QRgb constructor would drop.
    dc.Painter().fillRect(ToQRect(rect), QColor::fromRgba(argb));
}

void DrawAlphaRectangle(TDeviceContext& dc, const TRect& rect, TColor penColor, TColor brushColor,
                        int penWidth, uint8_t penAlpha, uint8_t brushAlpha) {
    if (IsRectEmpty(rect)) return;
    const int w = std::max(0, penWidth);
    TRect inner = rect;
    InflateRect(inner, -w, -w);
    FillAlphaRect(dc, inner, ColorToArgb(brushColor, brushAlpha));
    if (w == 0) return;
    const QRgb pen = ColorToArgb(penColor, penAlpha);
    // A border that leaves no inside covers the whole rectangle in one fill, as the four strips
    // would overlap.
    if (IsRectEmpty(inner)) {
        FillAlphaRect(dc, rect, pen);
        return;
    }
    // The strips do not overlap, so a translucent pen is blended once per pixel, corners included.
    // For a 10 by 10 rectangle and width 2 they are two of 10 by 2 and two of 2 by 6.
    FillAlphaRect(dc, TRect{rect.Left, rect.Top, rect.Right, inner.Top}, pen);
    FillAlphaRect(dc, TRect{rect.Left, inner.Bottom, rect.Right, rect.Bottom}, pen);
    FillAlphaRect(dc, TRect{rect.Left, inner.Top, inner.Left, inner.Bottom}, pen);
    FillAlphaRect(dc, TRect{inner.Right, inner.Top, rect.Right, inner.Bottom}, pen);
}

void FillGradient(TDeviceContext& dc, const TRect& rect, const std::vector<TGradientStop>& stops,
                  bool vertical, const TRect* span) {
    if (IsRectEmpty(rect) || stops.empty()) return;
    // The colours run across the span, so several rectangles can share one gradient: with a
    // vertical span of 0 to 100, a rectangle from 40 to 60 shows positions 0.4 to 0.6. Beyond the
    // span the gradient repeats.
    const TRect& s = span ? *span : rect;
    QLinearGradient gradient =
        vertical ? QLinearGradient(0, s.Top, 0, s.Bottom) : QLinearGradient(s.Left, 0, s.Right, 0);
    gradient.setSpread(QGradient::RepeatSpread);
    for (const TGradientStop& stop : stops)
        gradient.setColorAt(std::clamp(stop.position, 0.0, 1.0), QColor::fromRgba(stop.argb));
    dc.Painter().fillRect(ToQRect(rect), QBrush(gradient));
}

void FillGradient(TDeviceContext& dc, const TRect& rect, TColor from, TColor to, bool vertical) {
    FillGradient(dc, rect, {{0.0, ColorToArgb(from, 255)}, {1.0, ColorToArgb(to, 255)}}, vertical);
}

void DrawHatch(TDeviceContext& dc, const TRect& rect, TColor color1, TColor color2, int step,
               uint8_t alpha1, uint8_t alpha2) {
    if (IsRectEmpty(rect)) return;
    // Keeps the division below from dividing by zero.
    step = std::max(1, step);
    const QRgb a = ColorToArgb(color1, alpha1), b = ColorToArgb(color2, alpha2);
    QImage bands(rect.Width(), rect.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < bands.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bands.scanLine(y));
        // Pixels with equal x + y form a diagonal: with step 4, sums 0 to 3 take the first colour
        // and 4 to 7 the second, counted from the rectangle's corner.
        for (int x = 0; x < bands.width(); ++x)
            line[x] = (x + y) / step % 2 == 0 ? a : b;
    }
    dc.DrawImage(rect, bands, true);
}

void DrawTransparencyCheckerboard(TDeviceContext& dc, const TRect& rect, int cellSize) {
    if (IsRectEmpty(rect)) return;
    cellSize = std::max(1, cellSize);
    dc.FillColor(rect, clWhite);
    // Only the grey cells are drawn over the white, shifted by one cell on every other row and cut
    // off at the edges. With cells of 8 and a width of 20, the first row is grey at 8 to 16, the
    // second at 0 to 8 and 16 to 20.
    for (int y = rect.Top; y < rect.Bottom; y += cellSize)
        for (int x = rect.Left + ((y - rect.Top) / cellSize % 2 ? 0 : cellSize); x < rect.Right;
             x += 2 * cellSize)
            dc.FillColor(TRect{x, y, std::min(x + cellSize, rect.Right),
                               std::min(y + cellSize, rect.Bottom)},
                         RGB(0xCC, 0xCC, 0xCC));
}
