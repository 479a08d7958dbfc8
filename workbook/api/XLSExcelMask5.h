#pragma once
// The number-format mask: a cell's number format code (such as "#,##0.00",
// "0.0%", "d-mmm-yy h:mm", "# ?/?", "[Red]0;(0)") turned into the text a
// number shows. A code has up to four sections separated by ";": without
// conditions the first shows positive numbers (all numbers when it is the
// only one, zero too when there are two), the second negative numbers
// without their sign, the third zero; the fourth is for texts and never
// shows a number. A section may start with a colour ([Red], [Color10]) and a
// condition ([>=100]); then the first section whose condition holds shows the
// number with its sign, a section without a condition taking what the ones
// before it left.
//
// Numbers use the decimal and thousand separators of FormatSettings; dates
// and times count days since 30 December 1899 (days 1 to 59 are those of
// the 1900 date system, 1 January to 28 February 1900, and day 60 its
// 29 February 1900), or since 1 January 1904 in workbooks of that date
// system (the fraction is the time of day), and
// show English month and day names; AM/PM shows AM or PM in either case,
// A/P shows A or P in the case written. A value a date section cannot show
// (below 0 or after the year 9999) shows as "#".
#include <cstdint>
#include <vector>

#include "base/wide_string.h"

// The colour of a section that names none (TExcelMask::Format).
constexpr uint32_t XLS_MASK_NO_COLOR = 0xFF000000;
// Day 0 of the 1904 date system (1 January 1904) in the 1900 system's count.
constexpr double XLS_DATE1904_DAYS = 1462;

class TExcelMask {
public:
    explicit TExcelMask(const UnicodeString& code);
    ~TExcelMask();
    TExcelMask(const TExcelMask&);
    TExcelMask& operator=(const TExcelMask&);

    // The value's text. color, when given, receives the section's colour as
    // RGB 0x00RRGGBB, or XLS_MASK_NO_COLOR.
    UnicodeString Format(double value, uint32_t* color = nullptr) const;
    // The text a text value shows: the code's text section (the fourth, or
    // the last when it holds "@") with the text in place of each "@"; the
    // text as it is when the code has none. color as for Format.
    UnicodeString FormatText(const UnicodeString& text, uint32_t* color = nullptr) const;
    // Dates and times count from 1904-01-01 (a workbook of the 1904 date
    // system) instead of from 1899-12-30.
    void SetDate1904(bool value) { FDate1904 = value; }

    struct Token;
    struct Section;

private:
    std::vector<Section> FSections;
    bool FDate1904 = false;
};

// The general text of a number: at most 15 significant digits, an exponent
// with its sign and at least two digits from 1E+15 up and below 1E-04
// (1.5E+20, 1.2345E-05), the decimal separator of FormatSettings.
UnicodeString XLSGeneralNumberText(double value);
