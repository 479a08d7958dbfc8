#pragma once
// Text helpers of the report model: comparing texts without regard to case,
// numbers as display texts and back, and printf-style messages with their
// arguments checked.
#include <cstdint>
#include <initializer_list>
#include <variant>

#include "base/wide_string.h"

namespace utils {

// Whether the texts are equal without regard to case, character by
// character, by the Unicode case rules (ASCII letters at the least).
bool sameText(UnicodeStringView a, UnicodeStringView b);

// The text without the blanks and control characters (all up to U+0020) at
// either end.
UnicodeString trimText(UnicodeStringView text);

// The order of texts shown to people, standing in for the system's
// locale-aware comparison: letters first by their base letter (accents and
// case left aside), then by accent, then lower case before upper case;
// punctuation and blanks before digits, digits before letters. Texts that
// are equal on all three counts are ordered by code units, so only equal
// texts compare equal. Returns -1, 0 or 1.
int compareStrings(UnicodeStringView a, UnicodeStringView b);

// A number as the platform's default float-to-text conversion writes it: up
// to 15 significant digits, the shortest form that keeps them, the display
// decimal separator (base/format_settings.h), an exponent as "E-5" or "E20"
// where the plain form would be too long or too small; "0" for zero.
UnicodeString floatToStr(double value);

// The text read as a plain decimal number: optional blanks, an optional
// sign, digits with an optional fraction after ".", an optional exponent,
// optional blanks. False (value unchanged) for any other text, an
// arithmetic expression such as "10-20" included.
bool tryParsePlainNumber(UnicodeStringView text, double& value);

// The most characters (UTF-16 code units) a worksheet cell holds.
inline constexpr size_t MaxCellText = 32767;
// Cuts a text longer than a cell holds so that it fits: its first part,
// never ending inside a surrogate pair, and "…" to show the cut. True when
// the text was cut.
bool fitCellText(UnicodeString& text);

// One argument of formatText.
using FormatArgument = std::variant<UnicodeString, int64_t>;

// The format with its conversions replaced by the arguments in order: "%s"
// (also "%ls", "%S") takes a text, "%d", "%i" and "%u" take a number
// (flags, width and length letters are read and ignored); "%%" is one "%".
// A conversion without an argument left, or of another kind than its
// argument, prints the argument as it is or nothing, so a format from a
// language file can never read more than it was given.
UnicodeString formatText(UnicodeStringView format, std::initializer_list<FormatArgument> arguments);

} // namespace utils
