#pragma once
// Screen measurements the style sheet converts column widths, row heights and
// drawing positions with: the screen's pixels per inch and the pixel width of
// a font's digits; and the text measures that fit rows and columns to their
// texts. The engine measures nothing itself; a workbook uses the fixed table
// below unless the caller gives it other metrics.
#include <cstdint>

#include "base/wide_string.h"
#include "workbook/model/Xc12StyleItems5.h"

// A font's measures in pixels: the height of a line (ascent and descent),
// the part of it above the em (internal leading) and the average character
// width.
struct TXLSTextMetrics {
    int32_t Height = 0;
    int32_t InternalLeading = 0;
    int32_t AveCharWidth = 0;
};

class TXLSFontMetrics {
public:
    virtual ~TXLSFontMetrics() = default;
    // Logical pixels per inch of the screen, horizontally and vertically.
    virtual void PixelsPerInchXY(int32_t& x, int32_t& y) const = 0;
    // Pixel width of the widest of the digits "0" to "9" in the font of that
    // name, size (points) and style at the given pixels per inch.
    virtual int32_t MaxDigitWidth(const UnicodeString& name, double size, TXc12FontStyles style,
                                  int32_t pixelsPerInch) const = 0;
    // The font's measures and the pixel width of a text on one line at the
    // given pixels per inch; the fixed table's unless overridden.
    virtual TXLSTextMetrics TextMetrics(const TXc12Font& font, int32_t pixelsPerInch) const;
    virtual int32_t TextWidth(const TXc12Font& font, int32_t pixelsPerInch,
                              UnicodeStringView text) const;
};

// 96 pixels per inch and a fixed table of digit widths (as a fraction of the
// em) for the usual fonts: Calibri 11 measures 7 pixels, Arial 10 also 7.
// Unknown fonts are measured as Calibri. For texts the table keeps each
// font's ascent, descent and average character width, and one set of
// character widths (those of Arial) scaled by the font's digit width; the em
// is the font's log-font height (Arial 10 at 96: em 13, line 15 pixels,
// internal leading 2; Calibri 11: em 15, line 18, leading 3).
class TXLSFixedFontMetrics : public TXLSFontMetrics {
public:
    void PixelsPerInchXY(int32_t& x, int32_t& y) const override;
    int32_t MaxDigitWidth(const UnicodeString& name, double size, TXc12FontStyles style,
                          int32_t pixelsPerInch) const override;

    // The one shared instance (it keeps no state).
    static const TXLSFixedFontMetrics& Instance();
};
