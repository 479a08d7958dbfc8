#include "platform/vcl/graphics/fonts.h"

#include <QCoreApplication>
#include <QFontInfo>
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

TFontResource::TFontResource(const QFont& font) : font_(font), metrics_(font) {
    tm_.tmAscent = metrics_.ascent();
    tm_.tmDescent = metrics_.descent();
    tm_.tmHeight = tm_.tmAscent + tm_.tmDescent;
    tm_.tmInternalLeading = std::max(0, tm_.tmHeight - QFontInfo(font).pixelSize());
    tm_.tmExternalLeading = std::max(0, metrics_.leading());
    tm_.tmAveCharWidth = metrics_.averageCharWidth();
    tm_.tmMaxCharWidth = metrics_.maxWidth();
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
