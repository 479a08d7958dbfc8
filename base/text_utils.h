#pragma once
// Text and number utilities shared by the control library and the plug-in.
#include "base/qv_str.h"
#include "base/wide_string.h"

// Shared text constants.
namespace consts {
inline constexpr char16_t Space[] = u" ";
inline constexpr char16_t Colon[] = u":";
inline constexpr char16_t ColonSpace[] = u": ";
inline constexpr char16_t SemiColonSpace[] = u"; ";
inline constexpr char16_t LeftParen[] = u"(";
inline constexpr char16_t RightParen[] = u")";
inline constexpr char16_t NewLine[] = u"\r\n";
inline constexpr char16_t Percent[] = u"%";
inline constexpr char16_t Tab[] = u"\t";
inline constexpr char16_t Pipe[] = u"|";
inline constexpr char16_t SpaceDashSpace[] = u" - ";
} // namespace consts

// The text converted to the base library's 8-bit code page (Windows-1250, '?'
// for characters it lacks) in one shared buffer, valid until the next call of
// either function; never null.
const char* char_from_string(const UnicodeString& text);
const char* char_from_wchar(const char16_t* text);
// Removes every occurrence of either character, in place.
void remove_chars(UnicodeString& text, char16_t first, char16_t second);

// The text as a number (white space around it allowed, the decimal separator
// of FormatSettings as decimal point): true and the value stored when it is a
// finite number; false otherwise (the target unchanged).
bool str_to_double(const char* text, double& value);
// The number, or the default when the text is not one.
double str_to_double_def(const QvStr& text, double default_value);
// Sets the target to 0, then accepts both "." and the decimal separator:
// true and the value stored when the text is a finite number.
bool str_to_double_ex(const char* text, double& value);
// Spreadsheet column letters of a positive number: 1 "A", 26 "Z", 27 "AA",
// 703 "AAA"; empty for 0 or less.
UnicodeString number_to_letters(int n);
