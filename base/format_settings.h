#pragma once
// The program's number display settings (the decimal and thousand separators
// shown to the user). Texts that the number formatting shows take these;
// numbers stored in files or read from them always use "." and are not
// affected. They start as "." and the no-break space; the program may set them
// from the user's preferences.

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u'\u00A0';
};

extern TFormatSettings FormatSettings;
