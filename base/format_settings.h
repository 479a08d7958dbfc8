#pragma once
// The program's number display settings (the decimal and thousand separators
// shown to the user). Texts that the number formatting shows take these;
// numbers stored in files or read from them always use "." and are not
// affected. They start as "." and the no-break space; the program may set them
// from the user's preferences.
//
// The workbook engine shows dates and times of the built-in date formats
// with the two date and time format codes (workbook number-format syntax):
// they start as the ISO forms "yyyy-mm-dd" and "hh:mm:ss".
#include "base/wide_string.h"

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u'\u00A0';
    UnicodeString ShortDateFormat = u"yyyy-mm-dd";
    UnicodeString LongTimeFormat = u"hh:mm:ss";
};

extern TFormatSettings FormatSettings;
