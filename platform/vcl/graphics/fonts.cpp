#include "platform/vcl/graphics/fonts.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Face names of Windows fonts and the families that stand in for them.
void insertSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList sans{"DejaVu Sans"};
        for (const char* name : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg",
                                 "MS Shell Dlg 2", "Segoe UI", "Arial", "Verdana", "Calibri"})
            QFont::insertSubstitutions(name, sans);
        for (const char* name : {"Courier New", "Courier", "Consolas", "Lucida Console"})
            QFont::insertSubstitutions(name, QStringList{"DejaVu Sans Mono"});
        for (const char* name : {"Times New Roman", "Times", "Georgia", "Cambria"})
            QFont::insertSubstitutions(name, QStringList{"DejaVu Serif"});
    });
}

// The pixel size that gives a font the cell height `height` (ascent +
// descent), found by measuring it at a large size.
int pixelSizeForCellHeight(QFont font, int height) {
    constexpr int probe = 256;
    font.setPixelSize(probe);
    const int cell = QFontMetrics(font).height();
    if (cell <= 0) return height;
    return std::max(1, int(std::lround(double(height) * probe / cell)));
}

// The fonts made so far, most recently used first. Emptied when the
// application object ends (Qt's fonts must not outlive it).
struct FontCache {
    static constexpr size_t capacity = 64;
    struct Entry {
        std::u16string name;
        int32_t height;
        TFontStyles style;
        TFontPitch pitch;
        std::shared_ptr<const TFontResource> resource;

        bool matches(const TFont& f) const {
            return height == f.Height && style == f.Style && pitch == f.Pitch && name == f.Name;
        }
    };
    std::list<Entry> entries;
};

FontCache& fontCache();

void clearFontCache() {
    fontCache().entries.clear();
}

// The cache is emptied by a routine the application calls when it ends. A
// module that goes away before the application (a plug-in) takes its routine
// back and empties its cache then, so the application never calls into a
// module that is gone.
struct FontCacheRoutine {
    FontCacheRoutine() { qAddPostRoutine(clearFontCache); }
    ~FontCacheRoutine() {
        qRemovePostRoutine(clearFontCache);
        clearFontCache();
    }
};

// An object, not a pointer kept for ever: a plug-in that unloads ends its
// cache with its other statics, after the routine above has emptied it.
FontCache& fontCache() {
    static FontCache cache;
    static const FontCacheRoutine routine;
    return cache;
}

} // namespace

QFont ToQFont(const TFont& font) {
    insertSubstitutions();
    QFont q(QString::fromStdU16String(font.Name));
    q.setKerning(false);
    if (font.Pitch == fpFixed) {
        q.setStyleHint(QFont::TypeWriter);
        q.setFixedPitch(true);
    }
    q.setBold(font.Style & font_style(fsBold));
    q.setItalic(font.Style & font_style(fsItalic));
    q.setUnderline(font.Style & font_style(fsUnderline));
    q.setStrikeOut(font.Style & font_style(fsStrikeOut));
    if (font.Height < 0)
        q.setPixelSize(-font.Height);
    else if (font.Height > 0)
        q.setPixelSize(pixelSizeForCellHeight(q, font.Height));
    else
        q.setPixelSize(-TFont().Height);
    return q;
}

void AssignQFont(TFont& target, const QFont& source) {
    target.Name = source.family().toStdU16String();
    if (source.pixelSize() > 0)
        target.Height = -source.pixelSize();
    else
        target.Height = -int32_t(std::lround(source.pointSizeF() * TFont::PixelsPerInch / 72.0));
    TFontStyles style = 0;
    if (source.bold()) style |= font_style(fsBold);
    if (source.italic()) style |= font_style(fsItalic);
    if (source.underline()) style |= font_style(fsUnderline);
    if (source.strikeOut()) style |= font_style(fsStrikeOut);
    target.Style = style;
    target.Pitch = source.fixedPitch() ? fpFixed : fpDefault;
}

namespace {

bool isSimple(char16_t c) {
    return c < TFontResource::SimpleLimit && !(c >= 0x0300 && c < 0x0370) && c >= 0x20;
}

} // namespace

TFontResource::TFontResource(const QFont& font)
    : font_(font), metrics_(font), metricsF_(font), raw_(QRawFont::fromFont(font)),
      advances_(SimpleLimit, -1.0f), glyphs_(SimpleLimit, ~0u) {
    tm_.tmAscent = metrics_.ascent();
    tm_.tmDescent = metrics_.descent();
    tm_.tmHeight = tm_.tmAscent + tm_.tmDescent;
    tm_.tmInternalLeading = std::max(0, tm_.tmHeight - QFontInfo(font).pixelSize());
    tm_.tmExternalLeading = std::max(0, metrics_.leading());
    tm_.tmAveCharWidth = metrics_.averageCharWidth();
    tm_.tmMaxCharWidth = metrics_.maxWidth();
}

float TFontResource::advance(char16_t c) const {
    float& a = advances_[c];
    if (a < 0) a = float(metricsF_.horizontalAdvance(QChar(c)));
    return a;
}

int32_t TFontResource::TextWidth(QStringView text) const {
    float sum = 0;
    for (QChar c : text) {
        if (!isSimple(c.unicode())) return metrics_.horizontalAdvance(text.toString());
        sum += advance(c.unicode());
    }
    return int32_t(std::lround(sum));
}

bool TFontResource::AdvanceSums(QStringView text, std::vector<float>& sums) const {
    const size_t n = size_t(text.size());
    sums.resize(n + 1);
    float* out = sums.data();
    const char16_t* chars = text.utf16();
    float sum = 0;
    out[0] = 0;
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (!isSimple(c)) {
            sums.clear();
            return false;
        }
        sum += advance(c);
        out[i + 1] = sum;
    }
    return true;
}

quint32 TFontResource::glyph(char16_t c) const {
    quint32& g = glyphs_[c];
    if (g == ~0u) {
        const QChar ch(c);
        const QList<quint32> found =
            raw_.isValid() ? raw_.glyphIndexesForString(QString(ch)) : QList<quint32>();
        g = found.size() == 1 ? found[0] : 0;
    }
    return g;
}

bool TFontResource::DrawSimple(QPainter& painter, int x, int y, QStringView text, int stopX) const {
    // Underlines and strike-outs are left to Qt, whose lines run exactly
    // along the advance.
    if (!raw_.isValid() || font_.underline() || font_.strikeOut()) return false;
    runGlyphs_.resize(text.size());
    runPositions_.resize(text.size());
    // A glyph may reach a little left of its advance: the stop keeps a margin.
    const float stop = float(stopX) - float(x) + float(tm_.tmAveCharWidth);
    float pen = 0;
    qsizetype i = 0;
    for (QChar c : text) {
        if (pen > stop) break;
        const char16_t u = c.unicode();
        if (!isSimple(u)) return false;
        const quint32 g = glyph(u);
        if (g == 0) return false;
        runGlyphs_[i] = g;
        runPositions_[i] = QPointF(pen, 0);
        pen += advance(u);
        ++i;
    }
    runGlyphs_.resize(i);
    runPositions_.resize(i);
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(runGlyphs_);
    run.setPositions(runPositions_);
    painter.drawGlyphRun(QPointF(x, y), run);
    return true;
}

namespace {

// Each channel of a pixel times a / 255, rounded as Qt rounds. Qt blends an
// opaque pen colour over a pixel by a glyph's coverage a (1 to 254) as
// byteMul(colour, a) + byteMul(pixel, 255 - a).
inline QRgb byteMul(QRgb x, uint a) {
    quint64 t = ((quint64(x) | quint64(x) << 24) & 0x00ff00ff00ff00ffull) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffull) + 0x0080008000800080ull) >> 8;
    t &= 0x00ff00ff00ff00ffull;
    return QRgb(uint(t) | uint(t >> 24));
}

#if defined(__SSE2__)
// Blends a pen colour (as 16-bit channels, two pixels) over four pixels by
// their coverage as Qt does: each channel is byteMul(colour, a) +
// byteMul(pixel, 255 - a), which keeps the pixel for coverage 0 and gives
// the colour for 255, so every pixel can take the same sum.
inline void blendFour(QRgb* out, const uint8_t* cover, __m128i colorChannels) {
    uint32_t four;
    std::memcpy(&four, cover, sizeof four);
    if (four == 0) return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    // Each 16-bit channel times f / 255, rounded as byteMul rounds.
    const auto mul = [half](__m128i x, __m128i f) {
        const __m128i t = _mm_mullo_epi16(x, f);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
    a = _mm_unpacklo_epi16(a, a);
    const __m128i aLow = _mm_unpacklo_epi32(a, a), aHigh = _mm_unpackhi_epi32(a, a);
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i low = _mm_add_epi16(
        mul(colorChannels, aLow), mul(_mm_unpacklo_epi8(pixels, zero), _mm_sub_epi16(full, aLow)));
    const __m128i high =
        _mm_add_epi16(mul(colorChannels, aHigh),
                      mul(_mm_unpackhi_epi8(pixels, zero), _mm_sub_epi16(full, aHigh)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
}
#endif

// Blends a pen colour over `count` pixels by their coverage as Qt does,
// four at a time where SSE2 is there.
void blendRow(QRgb* out, const uint8_t* cover, int count, QRgb color, const QRgb* shares) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i colorChannels =
        _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), _mm_setzero_si128());
    for (; i + 4 <= count; i += 4)
        blendFour(out + i, cover + i, colorChannels);
#endif
    for (; i < count; ++i) {
        const uint a = cover[i];
        if (a == 255)
            out[i] = color;
        else if (a)
            out[i] = shares[a] + byteMul(out[i], 255 - a);
    }
}

} // namespace

int32_t TFontResource::mask(char16_t c, int fraction) const {
    if (maskFirst_.empty()) maskFirst_.assign(SimpleLimit, -1);
    if (maskFirst_[c] < 0) captureMasks(c);
    return maskSlots_[size_t(maskFirst_[c]) + size_t(fraction)];
}

void TFontResource::captureMasks(char16_t c) const {
    const size_t first = maskSlots_.size();
    maskSlots_.resize(first + MaskPositions, -1);
    maskFirst_[c] = int32_t(first);
    // The glyph at each of the 64 positions, white on black in a strip of
    // cells far enough apart that no drawing reaches into the next cell.
    const int pad = tm_.tmHeight / 2 + 4;
    const int cellWidth = std::max(tm_.tmMaxCharWidth, 1) + 2 * pad;
    const int cellHeight = tm_.tmHeight + 2 * pad;
    QImage strip(cellWidth * MaskPositions, cellHeight, QImage::Format_RGB32);
    strip.fill(QColor(Qt::black));
    QList<QPointF> positions(MaskPositions);
    for (int f = 0; f < MaskPositions; ++f)
        positions[f] = QPointF(f * cellWidth + f / double(MaskPositions), 0);
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(QList<quint32>(MaskPositions, glyph(c)));
    run.setPositions(positions);
    {
        QPainter painter(&strip);
        painter.setPen(QColor(Qt::white));
        painter.drawGlyphRun(QPointF(pad, pad + tm_.tmAscent), run);
    }
    // A pixel's grey is the coverage there; a coloured pixel (sub-pixel
    // rendering) or a drawing touching its cell's edge leaves no mask.
    const size_t firstMask = masks_.size();
    for (int f = 0; f < MaskPositions; ++f) {
        const int cellLeft = f * cellWidth;
        int left = cellWidth, right = -1, top = cellHeight, bottom = -1;
        bool grey = true;
        for (int y = 0; y < cellHeight; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(strip.constScanLine(y)) + cellLeft;
            for (int x = 0; x < cellWidth; ++x) {
                const QRgb p = row[x];
                if ((p & 0xFFFFFF) == 0) continue;
                grey = grey && qRed(p) == qBlue(p) && qGreen(p) == qBlue(p);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
        if (!grey || (right >= 0 && (left == 0 || top == 0 || right == cellWidth - 1 ||
                                     bottom == cellHeight - 1)))
            continue;
        GlyphMask m;
        m.offset = maskBits_.size();
        m.rows = maskRows_.size();
        if (right >= 0) {
            m.left = left - pad;
            m.top = top - (pad + tm_.tmAscent);
            m.width = right - left + 1;
            m.stride = (m.width + 3) & ~3;
            m.height = bottom - top + 1;
            for (int y = top; y <= bottom; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(strip.constScanLine(y)) + cellLeft;
                MaskRow covered{uint16_t(m.width), 0};
                for (int x = left; x <= right; ++x) {
                    const uint8_t a = uint8_t(qBlue(row[x]));
                    maskBits_.push_back(a);
                    if (a) {
                        covered.begin = std::min(covered.begin, uint16_t(x - left));
                        covered.end = uint16_t(x - left + 1);
                    }
                }
                maskBits_.resize(maskBits_.size() + size_t(m.stride - m.width), 0);
                if (covered.end == 0) covered.begin = 0;
                maskRows_.push_back(covered);
            }
        }
        // Most positions draw what an earlier one drew: that mask serves.
        const size_t size = size_t(m.stride) * size_t(m.height);
        int32_t index = int32_t(masks_.size());
        for (size_t i = firstMask; i < masks_.size(); ++i) {
            const GlyphMask& seen = masks_[i];
            if (seen.left == m.left && seen.top == m.top && seen.width == m.width &&
                seen.stride == m.stride && seen.height == m.height &&
                std::equal(maskBits_.begin() + ptrdiff_t(seen.offset),
                           maskBits_.begin() + ptrdiff_t(seen.offset + size),
                           maskBits_.begin() + ptrdiff_t(m.offset))) {
                index = int32_t(i);
                break;
            }
        }
        if (index < int32_t(masks_.size())) {
            maskBits_.resize(m.offset);
            maskRows_.resize(m.rows);
        } else
            masks_.push_back(m);
        maskSlots_[first + size_t(f)] = index;
    }
}

bool TFontResource::layOutMasks(int x, QStringView text, float stop) const {
    runMasks_.clear();
    float pen = 0;
    for (QChar c : text) {
        if (pen > stop) break;
        const char16_t u = c.unicode();
        if (!isSimple(u) || glyph(u) == 0) return false;
        // Where Qt puts the glyph: the pen position in 64ths of a pixel, cut
        // towards zero as Qt's fixed-point numbers are made.
        const int at = int((double(x) + double(pen)) * MaskPositions);
        const int32_t m = mask(u, at & (MaskPositions - 1));
        if (m < 0) return false;
        runMasks_.push_back(PlacedMask{m, at >> 6});
        pen += advance(u);
    }
    return true;
}

void TFontResource::blitMasks(QImage& image, int y, QRgb color, const QRect& clip) const {
    if (clip.isEmpty() || runMasks_.empty()) return;
    if (colorShares_.empty() || sharesColor_ != color) {
        colorShares_.resize(256);
        for (uint a = 0; a < 256; ++a)
            colorShares_[a] = byteMul(color, a);
        sharesColor_ = color;
    }
    const QRgb* shares = colorShares_.data();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
#if defined(__SSE2__)
    const __m128i colorChannels =
        _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), _mm_setzero_si128());
#endif
    for (const PlacedMask& placed : runMasks_) {
        const GlyphMask& m = masks_[size_t(placed.mask)];
        const int left = placed.x + m.left, top = y + m.top;
        const uint8_t* cover = maskBits_.data() + m.offset;
        const MaskRow* rows = maskRows_.data() + m.rows;
#if defined(__SSE2__)
        // A mask inside the clip with its padding: four pixels a step, the
        // padding's zero coverage leaving its pixels as they are.
        if (left >= clip.left() && left + m.stride <= clip.right() + 1 && top >= clip.top() &&
            top + m.height <= clip.bottom() + 1) {
            for (int r = 0; r < m.height; ++r, cover += m.stride, ++rows) {
                QRgb* out = reinterpret_cast<QRgb*>(bits + (top + r) * stride) + left;
                const int end = rows->end;
                for (int i = rows->begin & ~3; i < end; i += 4)
                    blendFour(out + i, cover + i, colorChannels);
            }
            continue;
        }
#endif
        // The mask's columns and rows inside the clip.
        const int from = std::max(0, clip.left() - left);
        const int to = std::min(m.width, clip.right() + 1 - left);
        const int y0 = std::max(top, clip.top()), y1 = std::min(top + m.height, clip.bottom() + 1);
        if (from >= to || y0 >= y1) continue;
        cover += size_t(y0 - top) * size_t(m.stride);
        rows += y0 - top;
        for (int row = y0; row < y1; ++row, cover += m.stride, ++rows) {
            const int begin = std::max(from, int(rows->begin));
            const int end = std::min(to, int(rows->end));
            if (begin < end)
                blendRow(reinterpret_cast<QRgb*>(bits + row * stride) + (left + begin),
                         cover + begin, end - begin, color, shares);
        }
    }
}

bool TFontResource::blitMatchesPainter(QImage::Format format) const {
    const QString probe = QStringLiteral("Wg@1%ij&Qy");
    const int pad = tm_.tmHeight;
    QImage drawn(TextWidth(probe) + 2 * pad, tm_.tmHeight + 2 * pad, format);
    // A background of changing colours, and half-transparent pixels in a
    // premultiplied image.
    for (int y = 0; y < drawn.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const int r = (x * 37 + y * 11) & 255, g = (x * 5 + y * 53) & 255,
                      b = (x * 101 + y * 7) & 255;
            row[x] = format == QImage::Format_ARGB32_Premultiplied && (x + y) % 3 == 0
                         ? qPremultiply(qRgba(r, g, b, (x * 13 + y * 29) & 255))
                         : qRgb(r, g, b);
        }
    }
    for (const QRgb color : {qRgb(60, 138, 210), qRgb(250, 20, 0)}) {
        QImage blitted = drawn.copy();
        {
            QPainter painter(&drawn);
            painter.setPen(QColor::fromRgb(color));
            if (!DrawSimple(painter, pad, pad + tm_.tmAscent, probe)) return false;
        }
        if (!layOutMasks(pad, probe, std::numeric_limits<float>::max())) return false;
        blitMasks(blitted, pad + tm_.tmAscent, color, blitted.rect());
        if (blitted != drawn) return false;
    }
    return true;
}

bool TFontResource::BlitSimple(QImage& image, int dx, int dy, int x, int y, QStringView text,
                               QRgb color, const QRect& clip, int stopX) const {
    // Qt draws larger glyphs as paths, and a glyph's mask must be made
    // before anything is drawn.
    if (!raw_.isValid() || font_.underline() || font_.strikeOut() || qAlpha(color) != 255 ||
        font_.pixelSize() <= 0 || font_.pixelSize() >= 48)
        return false;
    int format = 0;
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        format = 1;
    else if (image.format() != QImage::Format_RGB32)
        return false;
    if (blitChecked_[format] == 0)
        blitChecked_[format] = blitMatchesPainter(image.format()) ? 1 : -1;
    if (blitChecked_[format] < 0) return false;
    // A glyph may reach a little left of its advance: the stop keeps a margin.
    const float stop = float(stopX) - float(x) + float(tm_.tmAveCharWidth);
    if (!layOutMasks(x + dx, text, stop)) return false;
    blitMasks(image, y + dy, color, clip & image.rect());
    return true;
}

bool SameFontFace(const TFont& a, const TFont& b) {
    return a.Height == b.Height && a.Style == b.Style && a.Pitch == b.Pitch && a.Name == b.Name;
}

std::shared_ptr<const TFontResource> FontResource(const TFont& font) {
    auto& entries = fontCache().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->matches(font)) {
            if (it != entries.begin()) entries.splice(entries.begin(), entries, it);
            return it->resource;
        }
    }
    auto resource = std::make_shared<const TFontResource>(ToQFont(font));
    entries.push_front(FontCache::Entry{font.Name, font.Height, font.Style, font.Pitch, resource});
    if (entries.size() > FontCache::capacity) entries.pop_back();
    return resource;
}

TTextMetric GetTextMetrics(const TFont& font) {
    return FontResource(font)->TextMetric();
}
