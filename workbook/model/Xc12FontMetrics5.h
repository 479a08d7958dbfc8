#pragma once
// Screen measurements the style sheet converts column widths, row heights and
// drawing positions with: the screen's pixels per inch and the pixel width of
// a font's digits. The engine measures nothing itself; a workbook uses the
// fixed table below unless the caller gives it other metrics.
#include <cstdint>

#include "base/wide_string.h"
#include "workbook/model/Xc12StyleItems5.h"

class TXLSFontMetrics {
public:
    virtual ~TXLSFontMetrics() = default;
    // Logical pixels per inch of the screen, horizontally and vertically.
    virtual void PixelsPerInchXY(int32_t& x, int32_t& y) const = 0;
    // Pixel width of the widest of the digits "0" to "9" in the font of that
    // name, size (points) and style at the given pixels per inch.
    virtual int32_t MaxDigitWidth(const UnicodeString& name, double size, TXc12FontStyles style,
                                  int32_t pixelsPerInch) const = 0;
};

// 96 pixels per inch and a fixed table of digit widths (as a fraction of the
// em) for the usual fonts: Calibri 11 measures 7 pixels, Arial 10 also 7.
// Unknown fonts are measured as Calibri.
class TXLSFixedFontMetrics : public TXLSFontMetrics {
public:
    void PixelsPerInchXY(int32_t& x, int32_t& y) const override;
    int32_t MaxDigitWidth(const UnicodeString& name, double size, TXc12FontStyles style,
                          int32_t pixelsPerInch) const override;

    // The one shared instance (it keeps no state).
    static const TXLSFixedFontMetrics& Instance();
};
