#include "workbook/model/Xc12FontMetrics5.h"

#include <algorithm>
#include <cmath>

namespace {

struct DigitWidth {
    const char16_t* name; // upper case
    double em;            // advance width of the digits as a fraction of the em
};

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
    UnicodeString upper = Xc12UpperCase(name);
    double em = kDigitWidths[0].em;
    for (const DigitWidth& d : kDigitWidths)
        if (upper == d.name) em = d.em;
    if (!(size > 0) || pixelsPerInch <= 0) return 0;
    double pixels = size * pixelsPerInch / 72.0 * em;
    return std::max(1, int32_t(std::nearbyint(std::min(pixels, 100000.0))));
}

const TXLSFixedFontMetrics& TXLSFixedFontMetrics::Instance() {
    static const TXLSFixedFontMetrics metrics;
    return metrics;
}
