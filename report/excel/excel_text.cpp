// How much room the writer's texts take: header captions wrapped in their
// columns, so that a header row is as tall as its captions, and the legend's
// labels, so that their column is wide enough.
//
// The workbook's font is Calibri 11, but a program without it shows a wider
// font in its place (DejaVu Sans on many systems, a quarter wider). The
// widths below are those of the wider font, so a caption is never given
// fewer lines than it takes; in Calibri it may get a spare one.
#include <algorithm>

#include "report/excel/excel.h"

namespace exporter {

namespace {

// The font's em at 96 pixels per inch: 11 points.
constexpr double em = 11.0 * 96 / 72;
// The room a cell leaves around its text, in pixels.
constexpr int32_t cellPadding = 6;

// A character's advance in pixels, by its class (the classes' widths those
// of the wider font, in ems).
double advance(char16_t c) {
    static constexpr struct {
        const char16_t* characters;
        double ems;
    } classes[] = {
        {u"ijlI!|'.,:;", 0.28}, {u" ", 0.32}, {u"ftr()[]{}-/\\", 0.40}, {u"scz?\"_", 0.52},
        {u"w", 0.82},           {u"M", 0.87}, {u"mW@%\u2211", 1.0},
    };
    for (const auto& k : classes)
        if (UnicodeStringView(k.characters).find(c) != UnicodeStringView::npos) return k.ems * em;
    if (c >= u'A' && c <= u'Z') return 0.72 * em;
    return c < 0x3000 ? 0.64 * em : 1.0 * em; // wide scripts a whole em
}

double width(UnicodeStringView text) {
    double sum = 0;
    for (char16_t c : text)
        sum += advance(c);
    return sum;
}

// The lines one paragraph (no line break in it) takes in the room: words
// as far as they go, a word longer than a line broken between characters,
// as spreadsheet programs wrap.
int32_t paragraphLines(UnicodeStringView text, double room) {
    int32_t lines = 1;
    double used = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(u' ', at);
        if (end == UnicodeStringView::npos) end = text.size();
        const UnicodeStringView word = text.substr(at, end - at);
        const double blank = used > 0 ? advance(u' ') : 0;
        const double w = width(word);
        if (used + blank + w <= room) {
            used += blank + w;
        } else if (w <= room) {
            ++lines;
            used = w;
        } else {
            // Broken between characters, from a line of its own.
            if (used > 0) ++lines;
            used = 0;
            for (char16_t c : word) {
                if (used + advance(c) > room && used > 0) {
                    ++lines;
                    used = 0;
                }
                used += advance(c);
            }
        }
        at = end + 1;
    }
    return lines;
}

} // namespace

int32_t Excel::textPixelWidth(UnicodeStringView text) {
    return int32_t(width(text) + 0.5) + cellPadding;
}

int32_t Excel::wrappedLines(UnicodeStringView text, int32_t columnPixels) {
    const double room = std::max(1.0, double(columnPixels - cellPadding));
    int32_t lines = 0;
    size_t at = 0;
    for (;;) {
        size_t end = text.find_first_of(u"\r\n", at);
        if (end == UnicodeStringView::npos) end = text.size();
        lines += paragraphLines(text.substr(at, end - at), room);
        if (end == text.size()) break;
        at = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

} // namespace exporter
