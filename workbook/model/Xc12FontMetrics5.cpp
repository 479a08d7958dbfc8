#include "workbook/model/Xc12FontMetrics5.h"

#include <algorithm>
#include <cmath>

namespace {

struct DigitWidth {
    const char16_t* name; // upper case
    double em;            // advance width of the digits as a fraction of the em
};

// Vertical measures and average character width in units of 2048 per em.
struct FontLines {
    const char16_t* name; // upper case
    int32_t ascent, descent, average;
};
const FontLines kFontLines[] = {
    {u"CALIBRI", 1950, 550, 1074},        {u"CARLITO", 1950, 550, 1074},
    {u"ARIAL", 1854, 434, 904},           {u"LIBERATION SANS", 1854, 434, 904},
    {u"TIMES NEW ROMAN", 1825, 443, 821}, {u"LIBERATION SERIF", 1825, 443, 821},
    {u"COURIER NEW", 1705, 615, 1229},    {u"LIBERATION MONO", 1705, 615, 1229},
    {u"CONSOLAS", 1521, 527, 1126},       {u"TAHOMA", 2049, 423, 1000},
    {u"VERDANA", 2059, 430, 1186},        {u"SEGOE UI", 2210, 514, 1044},
    {u"CAMBRIA", 1946, 455, 1130},        {u"DEJAVU SANS", 1901, 483, 1038},
};

// Advance widths of the characters 32..126 of Arial, in 1/1000 em; other
// characters measure as a digit.
const int16_t kAsciiWidths[95] = {
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' .. '/'
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // digits
    278, 278, 584, 584, 584, 556, 1015,                                              // ':' .. '@'
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                // A .. M
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                // N .. Z
    278, 278, 278, 469, 556, 333,                                                    // '[' .. '`'
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                // a .. m
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                // n .. z
    334, 260, 334, 584};                                                             // '{' .. '~'

template <class T, size_t N> const T& Lookup(const T (&table)[N], const UnicodeString& name) {
    UnicodeString upper = Xc12UpperCase(name);
    for (const T& row : table)
        if (upper == row.name) return row;
    return table[0];
}

int32_t EmPixels(const TXc12Font& font, int32_t pixelsPerInch) {
    return std::max(1, -font.LogFontHeight(pixelsPerInch));
}

// Digits of these fonts are tabular: every digit has the same advance.
const DigitWidth kDigitWidths[] = {
    {u"CALIBRI", 1038 / 2048.0},         {u"CARLITO", 1038 / 2048.0},
    {u"ARIAL", 1139 / 2048.0},           {u"LIBERATION SANS", 1139 / 2048.0},
    {u"TIMES NEW ROMAN", 1024 / 2048.0}, {u"LIBERATION SERIF", 1024 / 2048.0},
    {u"COURIER NEW", 1229 / 2048.0},     {u"LIBERATION MONO", 1229 / 2048.0},
    {u"CONSOLAS", 1126 / 2048.0},        {u"TAHOMA", 1114 / 2048.0},
    {u"VERDANA", 1302 / 2048.0},         {u"SEGOE UI", 1158 / 2048.0},
    {u"CAMBRIA", 1136 / 2048.0},         {u"DEJAVU SANS", 1303 / 2048.0},
};

} // namespace

void TXLSFixedFontMetrics::PixelsPerInchXY(int32_t& x, int32_t& y) const {
    x = y = 96;
}

int32_t TXLSFixedFontMetrics::MaxDigitWidth(const UnicodeString& name, double size,
                                            TXc12FontStyles /*style*/,
                                            int32_t pixelsPerInch) const {
    double em = Lookup(kDigitWidths, name).em;
    if (!(size > 0) || pixelsPerInch <= 0) return 0;
    double pixels = size * pixelsPerInch / 72.0 * em;
    return std::max(1, int32_t(std::nearbyint(std::min(pixels, 100000.0))));
}

const TXLSFixedFontMetrics& TXLSFixedFontMetrics::Instance() {
    static const TXLSFixedFontMetrics metrics;
    return metrics;
}

TXLSTextMetrics TXLSFontMetrics::TextMetrics(const TXc12Font& font, int32_t pixelsPerInch) const {
    const FontLines& lines = Lookup(kFontLines, font.GetName());
    const int32_t em = EmPixels(font, pixelsPerInch);
    auto scaled = [&](int32_t units) { return int32_t(std::nearbyint(double(units) * em / 2048)); };
    TXLSTextMetrics m;
    m.Height = scaled(lines.ascent) + scaled(lines.descent);
    m.InternalLeading = std::max(0, m.Height - em);
    m.AveCharWidth = std::max(1, scaled(lines.average));
    return m;
}

int32_t TXLSFontMetrics::TextWidth(const TXc12Font& font, int32_t pixelsPerInch,
                                   UnicodeStringView text) const {
    // Arial's widths scaled so that the digits measure as this font's.
    const double scale = Lookup(kDigitWidths, font.GetName()).em / 0.556;
    double units = 0;
    for (char16_t c : text)
        units += c >= 32 && c <= 126 ? kAsciiWidths[c - 32] : 556;
    return int32_t(std::nearbyint(units / 1000 * scale * EmPixels(font, pixelsPerInch)));
}
