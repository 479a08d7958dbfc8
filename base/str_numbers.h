#pragma once
// Number texts for display: digit grouping, parsing display texts, hexadecimal
// and Roman numerals.
#include <cstddef>

#include "base/wide_string.h"

// Groups the digits of a number text in thousands, in place: the first ',' becomes
// '.'; then, moving left from the decimal point in steps of three, a no-break
// space (the byte 0xA0, U+00A0 in the wide form) goes in front of every group
// of three that has a digit before it ("1234567" -> "1 234 567", "-1234.5" ->
// "-1 234.5"; texts with fewer than four characters before the point stay).
// With a width above 0, nothing is grouped unless the digits before the point
// and their separators fit in the width less the fraction. The text lives in a
// buffer of `size` characters: grouping that would not fit is not done.
void put_commas(char* text, int width, size_t size);
void put_commas(char16_t* text, int width, size_t size);
// Removes the group separators 0xA0 of a number text being edited and groups it
// again like put_commas (no width); moves the cursor position (when given) by
// the change of length. Returns the new length.
int edit_commas(char* text, int* cursor, size_t size);
// A number from a display text: the decimal separator of FormatSettings becomes
// '.', its thousand separator and U+00A0 are dropped, and the number at the
// start is read (white space skipped); 0 when none can be read.
double double_from_str(const UnicodeString& text);
// n bytes as 2n upper-case hexadecimal digits and a terminator.
char* str_to_hex(char* destination, const char* source, int n);
// Pairs of hexadecimal digits ('0'-'9', 'A'-'F') to bytes until the
// terminator. Returns the number of bytes written, or -1 when it meets any
// other character or a digit without its pair (the bytes before it are kept).
int hex_to_str(char* destination, const char* source);
// Value of a Roman numeral of the capitals M D C L X V I in non-increasing
// order with the subtractive pairs CM CD XC XL IX IV: "MMXIV" 2014, "IIII" 4;
// 0 for an empty text, -1 for anything else ("IC", "IM", lower case, null).
int roman2arabic(const char* text);
