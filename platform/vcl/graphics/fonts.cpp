#include "platform/vcl/graphics/fonts.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QStringList>
#include <cmath>
#include <list>
#include <mutex>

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

FontCache& fontCache() {
    static FontCache* cache = [] {
        qAddPostRoutine([] { fontCache().entries.clear(); });
        return new FontCache;
    }();
    return *cache;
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
