#pragma once
// The canvas: drawing with the VCL's and GDI's meaning over a QPainter, on an
// image (a bitmap's QImage) or on a painter that the caller has begun (a
// widget's, in its paint event).
//
// Two levels, as in the VCL:
// - TDeviceContext is the device context (HDC): its selected pen, brush and
//   font, text colour, background colour and mode, current position, clip
//   rectangle, window origin and a stack of saved states, and the GDI calls
//   that draw with them (MoveToEx/LineTo, Rectangle, FillRect, ExtTextOut, ...).
// - TCanvas adds the VCL's Pen, Brush and Font objects. Its own drawing calls
//   first select into the device context the objects that changed since they
//   were last selected: the font sets the text colour, a solid brush sets the
//   background colour and opaque mode, any other brush transparent mode. The
//   device-context calls use the device context as it stands; Handle()
//   selects all three objects and returns the device context.
//
// The GDI's pixel rules are kept: rectangles leave out their right and bottom
// edges (FillRect(0, 0, 10, 10) fills columns and rows 0-9); Rectangle draws
// its one-pixel pen on the outermost pixels of the rectangle (columns 0 and 9)
// and fills inside; a line leaves out its end point; a styled pen's gaps take
// the background colour in opaque mode; hatch brushes repeat every 8 device
// pixels. Colours given to the device context are resolved (ColorToRGB), so a
// system colour may be passed anywhere.
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/vcl/core/forms.h"
#include "platform/vcl/core/graphics.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/fonts.h"

class TGraphic;
class TBitmap;
class TDeviceContext;
class TCanvas;
using HDC = TDeviceContext*;
// A font selected into a device context (CreateFontIndirect / SelectObject).
using HFONT = std::shared_ptr<const TFontResource>;

enum TPenStyle {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};
enum TPenEndCap { pecRound, pecSquare, pecFlat };

// A pen. A cosmetic pen (CreatePen, the VCL's pens) has fixed dash lengths;
// a geometric one (ExtCreatePen) scales them with its width and ends its
// lines with EndCap. A styled pen wider than one pixel draws solid, except
// a geometric one.
struct TPen {
    TColor Color = clBlack;
    int32_t Width = 1;
    TPenStyle Style = psSolid;
    bool Geometric = false;
    TPenEndCap EndCap = pecRound;
    // psUserStyle: the lengths of dashes and gaps in turn, in pixels.
    std::vector<uint32_t> UserDashes;

    bool operator==(const TPen&) const = default;
};
TPen CreatePen(TPenStyle style, int32_t width, TColor color);
TPen ExtCreatePen(TPenStyle style, int32_t width, TColor color, TPenEndCap cap = pecRound);

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// A brush: a colour, a hatch (lines of the colour every 8 pixels, the gaps in
// the background colour in opaque mode) or, with Bitmap set, the bitmap
// repeated (not owned; it must live while the brush is in use).
struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    const TBitmap* Bitmap = nullptr;

    bool operator==(const TBrush&) const = default;
};
TBrush CreateSolidBrush(TColor color);

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// ExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 0x0002;
constexpr uint32_t ETO_CLIPPED = 0x0004;

// Raster operations of BitBlt (only copying is offered).
constexpr uint32_t SRCCOPY = 0x00CC0020;

// RectInflate and friends on TRect.
inline void InflateRect(TRect& r, int dx, int dy) {
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}
inline void OffsetRect(TRect& r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}
inline bool IsRectEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}
inline bool PtInRect(const TRect& r, TPoint p) {
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}
// The common part of two rectangles; false (and an empty result) when none.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b);
inline QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect FromQRect(const QRect& r) {
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

class TDeviceContext {
public:
    // A device context on an image; the painter begins with the first
    // drawing call and ends with Release.
    explicit TDeviceContext(QImage* image);
    // A device context on a painter the caller has begun and keeps; its
    // transform and clip stay underneath the device context's.
    explicit TDeviceContext(QPainter* painter);
    virtual ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    // Ends the painter on the image (before the image is read, copied or
    // resized). The device context keeps its state; drawing begins it again.
    void Release();
    // The image drawn on (null for a painter handed in).
    QImage* Image() const { return image_; }
    // The painter, ready with the window origin and clip rectangle, for
    // drawing that has no GDI call.
    QPainter& Painter();

    // Colours and modes. The setters return the previous value.
    TColor SetTextColor(TColor color);
    TColor GetTextColor() const { return textColor_; }
    TColor SetBkColor(TColor color);
    TColor GetBkColor() const { return bkColor_; }
    int SetBkMode(int mode);
    int GetBkMode() const { return bkMode_; }

    // Selected objects (SelectObject); each returns the previous one.
    TPen SelectPen(const TPen& pen);
    const TPen& CurrentPen() const { return pen_; }
    TBrush SelectBrush(const TBrush& brush);
    const TBrush& CurrentBrush() const { return brush_; }
    HFONT SelectFont(HFONT font);
    // The selected font (at first the default TFont's).
    const HFONT& CurrentFont() const;
    TTextMetric GetTextMetrics() const { return CurrentFont()->TextMetric(); }

    // Lines and shapes with the selected pen and brush.
    void MoveToEx(int x, int y, TPoint* previous = nullptr);
    TPoint GetCurrentPosition() const { return pos_; }
    void LineTo(int x, int y);
    void Polyline(const TPoint* points, int count);
    void Polygon(const TPoint* points, int count);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Fills with a brush, leaving out the right and bottom edges.
    void FillRect(const TRect& rect, const TBrush& brush);
    // A one-pixel frame just inside the rectangle, with a brush.
    void FrameRect(const TRect& rect, const TBrush& brush);
    // One colour, the fastest fill (ExtTextOut with ETO_OPAQUE and no text
    // after SetBkColor); the background colour becomes the colour.
    void FastFill(const TRect& rect, TColor color);
    // One colour, leaving the device context's state as it is.
    void FillColor(const TRect& rect, TColor color);

    // Text with the selected font and text colour, its top left at (x, y);
    // in opaque mode on the background colour. ETO_OPAQUE fills rect with
    // the background colour first, ETO_CLIPPED clips the text to it.
    void ExtTextOut(int x, int y, uint32_t options, const TRect* rect, std::u16string_view text);
    // The width and height (line height) of a text in the selected font.
    TSize GetTextExtentPoint32(std::u16string_view text) const;

    // Copies pixels of another device context's image (SRCCOPY).
    bool BitBlt(int x, int y, int width, int height, TDeviceContext& source, int sourceX,
                int sourceY, uint32_t rop = SRCCOPY);
    // Draws an image into a rectangle; smooth scaling when the sizes differ.
    // With alpha, the image is blended, otherwise copied as opaque pixels.
    void DrawImage(const TRect& dest, const QImage& image, bool alpha);

    // Saved states: SaveDC returns the new depth (1 for the first);
    // RestoreDC(n) goes back to the state saved at depth n, RestoreDC(-1)
    // to the last one.
    int SaveDC();
    bool RestoreDC(int saved);

    // The clip rectangle, in device pixels: SelectClipRect(nullptr) removes
    // it (SelectClipRgn). IntersectClipRect narrows it, in logical units.
    void SelectClipRect(const TRect* deviceRect);
    void IntersectClipRect(int left, int top, int right, int bottom);
    // The clip rectangle in logical units (the device's bounds without one).
    TRect GetClipBox() const;
    // Whether any part of a rectangle (logical units) lies inside the clip.
    bool RectVisible(const TRect& rect) const;
    std::optional<TRect> GetDeviceClip() const { return clip_; }

    // The window origin: the logical point that lands on device pixel (0, 0).
    void SetWindowOrgEx(int x, int y, TPoint* previous = nullptr);
    TPoint GetWindowOrg() const { return origin_; }

    // The device's size in pixels (HORZRES, VERTRES).
    int DeviceWidth() const;
    int DeviceHeight() const;

protected:
    struct State {
        TPen pen;
        TBrush brush;
        HFONT font;
        TColor textColor;
        TColor bkColor;
        int bkMode;
        TPoint pos;
        std::optional<TRect> clip;
        TPoint origin;
    };

    friend class TTextLayout;
    // Draws one line of text with its top left at (x, y), underlining the
    // character at `underline` when it is not negative; in opaque mode the
    // line's box (width by the line height) first takes the background colour.
    // Characters starting right of `stopX` (a clip's right edge) are left out.
    void drawTextLine(int x, int y, const QString& text, int width, int underline,
                      int stopX = std::numeric_limits<int>::max());
    // Sets the clip rectangle (device pixels) without a saved state.
    void setDeviceClip(const std::optional<TRect>& clip);

private:
    void begin();
    void applyState();
    void applyClip();
    void fill(const QRect& rect, QRgb color);
    bool fillImage(const QRect& rect, QRgb color);
    // drawTextLine's glyphs without the painter, into the image drawn on
    // (the painter's own for a painter handed in), when the font can blit them.
    bool blitTextLine(const TFontResource& font, int x, int baseline, const QString& text,
                      QRgb color, int stopX);
    void fillBrush(const QRect& rect, const TBrush& brush);
    void drawLine(int x0, int y0, int x1, int y1);
    void drawStyledLine(int x0, int y0, int x1, int y1, const std::vector<int>& dashes);
    void setPainterBrush(const TBrush& brush);

    QImage* image_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    QTransform baseTransform_;
    std::optional<QRect> baseClip_;
    bool stateDirty_ = true; // the painter needs the whole state again
    bool clipDirty_ = false; // the painter needs the clip again

    TPen pen_;
    TBrush brush_;
    mutable HFONT font_;
    TColor textColor_ = clBlack;
    TColor bkColor_ = clWhite;
    int bkMode_ = OPAQUE;
    TPoint pos_;
    std::optional<TRect> clip_; // device pixels
    TPoint origin_;
    std::vector<State> saved_;

    // What the painter holds now, to skip setting it again.
    const TFontResource* painterFont_ = nullptr;
    QRgb painterPenColor_ = 0;
};

// Selects a clip rectangle (device pixels, as SelectClipRgn) for the
// guard's lifetime and then the clip that was there before.
class TClipGuard {
public:
    TClipGuard(TDeviceContext& dc, const TRect& deviceRect);
    ~TClipGuard();
    TClipGuard(const TClipGuard&) = delete;
    TClipGuard& operator=(const TClipGuard&) = delete;

private:
    TDeviceContext& dc_;
    std::optional<TRect> previous_;
};

// Saves the device context's state (SaveDC) for the guard's lifetime.
class TSaveDCGuard {
public:
    explicit TSaveDCGuard(TDeviceContext& dc) : dc_(dc), level_(dc.SaveDC()) {}
    ~TSaveDCGuard() { dc_.RestoreDC(level_); }
    TSaveDCGuard(const TSaveDCGuard&) = delete;
    TSaveDCGuard& operator=(const TSaveDCGuard&) = delete;

private:
    TDeviceContext& dc_;
    int level_;
};

class TCanvas : public TDeviceContext {
public:
    explicit TCanvas(QImage* image) : TDeviceContext(image) {}
    explicit TCanvas(QPainter* painter) : TDeviceContext(painter) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Selects the pen, brush and font and returns the device context.
    HDC Handle();

    TPoint PenPos() const { return GetCurrentPosition(); }
    void SetPenPos(TPoint p) { TDeviceContext::MoveToEx(p.X, p.Y); }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Polygon(const std::vector<TPoint>& points);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Fills with Brush, leaving out the right and bottom edges.
    void FillRect(const TRect& rect);
    // A one-pixel frame inside the rectangle in Brush.
    void FrameRect(const TRect& rect);

    int TextWidth(std::u16string_view text);
    int TextHeight(std::u16string_view text);
    TSize TextExtent(std::u16string_view text);
    // The text at (x, y), on Brush unless it is clear; the pen moves to the
    // text's end.
    void TextOut(int x, int y, std::u16string_view text);
    // The text at (x, y) clipped to the rectangle, which is first filled
    // with Brush unless it is clear.
    void TextRect(const TRect& rect, int x, int y, std::u16string_view text);

    // A graphic at its own size, and stretched into a rectangle.
    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& rect, const TGraphic& graphic);
    // Copies a rectangle of another canvas's image, scaling as needed.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    // The clip rectangle in logical units.
    TRect ClipRect() const { return GetClipBox(); }

private:
    void requirePen();
    void requireBrush();
    void requireFont();

    std::optional<TPen> selectedPen_;
    std::optional<TBrush> selectedBrush_;
    bool fontSelected_ = false;
    TFontStyles selectedFontStyle_ = 0;
    int32_t selectedFontHeight_ = 0;
    TFontPitch selectedFontPitch_ = fpDefault;
    std::u16string selectedFontName_;
    TColor selectedFontColor_ = clNone;
};
