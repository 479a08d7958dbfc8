#pragma once
// Fonts on the screen: a TFont (the font's published properties) made into a
// QFont, with the text metrics the grids and controls read (height, ascent,
// average character width).
//
// Height and size: a negative Height is the character height in pixels (the
// QFont's pixel size), a positive one the cell height (ascent + descent); the
// Windows character set is accepted and ignored. Face names of Windows fonts
// that this system lacks fall back to the DejaVu families (Tahoma, Arial and
// the like to "DejaVu Sans", Courier New to "DejaVu Sans Mono", Times New
// Roman to "DejaVu Serif"), so a form's fonts look alike wherever it runs.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/vcl/core/graphics.h"

struct TTextMetric {
    int32_t tmHeight = 0; // ascent + descent: the height of a line
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0; // tmHeight less the character height
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
};

// A font made ready for drawing: the QFont, its metrics and its text metric.
// Shared and never changed once made; FontResource hands out one per
// distinct set of properties.
//
// Text is set without kerning, as GDI sets it, so the width of a text of
// simple characters (the scripts up to Cyrillic, without combining marks) is
// the sum of its characters' advances: those are looked up once per
// character, and measuring needs no shaping. Other texts are measured by Qt.
class TFontResource {
public:
    explicit TFontResource(const QFont& font);

    const QFont& Font() const { return font_; }
    const QFontMetrics& Metrics() const { return metrics_; }
    const TTextMetric& TextMetric() const { return tm_; }
    // The advance width of a text in pixels.
    int32_t TextWidth(QStringView text) const;
    // The running sums of the characters' advances: sums[i] is the width of
    // the first i characters (unrounded); false for a text that is not made
    // of simple characters (then sums is left empty).
    bool AdvanceSums(QStringView text, std::vector<float>& sums) const;

    // Draws a text of simple characters with its baseline starting at
    // (x, y), placing the glyphs by their advances without shaping (what
    // QPainter::drawText would draw); false for any other text, and for an
    // underlined or struck-out font, which the caller draws with
    // QPainter::drawText.
    // Characters whose advance starts right of stopX are not drawn.
    bool DrawSimple(QPainter& painter, int x, int y, QStringView text,
                    int stopX = std::numeric_limits<int>::max()) const;

    // Draws what DrawSimple draws with an opaque pen `color` on a painter
    // on `image` (no transform but the window origin), straight into the
    // image's pixels without a painter: the text's baseline starts at the
    // logical point (x, y), which lands on device pixel (x + dx, y + dy), and
    // nothing outside `clip` (device pixels) changes. Each glyph's coverage
    // is taken once per character from Qt's own drawing and blended as Qt
    // blends it, so every pixel is the same. False, with nothing drawn, for
    // a text, font, colour or image this does not cover (32-bit RGB and
    // premultiplied ARGB images, fonts below 48 pixels): the caller draws
    // with a painter then.
    bool BlitSimple(QImage& image, int dx, int dy, int x, int y, QStringView text, QRgb color,
                    const QRect& clip, int stopX = std::numeric_limits<int>::max()) const;

    // Characters below this have simple advances (unless combining marks).
    static constexpr char16_t SimpleLimit = 0x0590;

private:
    float advance(char16_t c) const;
    // The glyph of a simple character in the font itself; 0 when the font
    // lacks it (another font would stand in).
    quint32 glyph(char16_t c) const;

    // A glyph's coverage (0 to 255 per pixel) as Qt draws it at one
    // position: `left` and `top` from the pen position on the baseline.
    struct GlyphMask {
        int left = 0, top = 0, width = 0, height = 0;
        int stride = 0;    // width rounded up to four pixels, zeros after it
        size_t offset = 0; // in maskBits_, row by row
        size_t rows = 0;   // in maskRows_: per row the columns with coverage
    };
    struct MaskRow {
        uint16_t begin = 0, end = 0;
    };
    // Qt places a glyph by its pen position in 64ths of a pixel: the whole
    // pixels move it, the 64ths pick its rendering.
    static constexpr int MaskPositions = 64;
    // The mask (index in masks_) of a simple character at a pen position's
    // 64ths; -1 when the glyph cannot be taken (its drawing is too large).
    int32_t mask(char16_t c, int fraction) const;
    void captureMasks(char16_t c) const;
    // The masks and device pixels of the characters whose pen position
    // (from device x) is not beyond `stop`, into runMasks_; false when a
    // character is not simple or has no mask.
    bool layOutMasks(int x, QStringView text, float stop) const;
    void blitMasks(QImage& image, int y, QRgb color, const QRect& clip) const;
    // Whether blitting gives the pixels of Qt's drawing on images of a
    // format (tried once per font and format).
    bool blitMatchesPainter(QImage::Format format) const;

    QFont font_;
    QFontMetrics metrics_;
    QFontMetricsF metricsF_;
    QRawFont raw_;
    TTextMetric tm_;
    mutable std::vector<float> advances_; // by character; negative: not looked up
    mutable std::vector<quint32> glyphs_; // by character; ~0u: not looked up
    mutable QList<quint32> runGlyphs_;
    mutable QList<QPointF> runPositions_;

    // Per character the first of its MaskPositions entries in maskSlots_
    // (-1: not taken yet); the entries index masks_ (-1: no mask).
    mutable std::vector<int32_t> maskFirst_;
    mutable std::vector<int32_t> maskSlots_;
    mutable std::vector<GlyphMask> masks_;
    mutable std::vector<uint8_t> maskBits_;
    mutable std::vector<MaskRow> maskRows_;
    // The pen colour's share of a pixel at each coverage, for the colour
    // blitted last.
    mutable std::vector<QRgb> colorShares_;
    mutable QRgb sharesColor_ = 0;
    struct PlacedMask {
        int32_t mask; // in masks_
        int x;        // device pixel of the pen position
    };
    mutable std::vector<PlacedMask> runMasks_;
    // Per image format (RGB32, premultiplied ARGB32): 0 not tried yet,
    // 1 blitting matches Qt, -1 it does not.
    mutable int8_t blitChecked_[2] = {0, 0};
};

// The QFont of a font's properties (colour aside).
QFont ToQFont(const TFont& font);
// The drawing resource of a font's properties, made on first use and kept
// (a small cache serves the fonts in use).
std::shared_ptr<const TFontResource> FontResource(const TFont& font);
// The font properties of a QFont (pixel size as a negative Height).
void AssignQFont(TFont& target, const QFont& source);

// The text metric of a font (GetTextMetrics on a context holding it).
TTextMetric GetTextMetrics(const TFont& font);

// Two fonts with the same drawing properties (everything but the colour).
bool SameFontFace(const TFont& a, const TFont& b);

// A UTF-16 text as a QString without copying; the view must outlive it.
inline QString QStringView16(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                qsizetype(text.size()));
}
