#pragma once
// The base library's 8-bit texts are Windows-1250 (Central European), with
// explicit tables for the Polish letters: character classes, Polish-aware case
// tables, conversions to and from ISO-8859-2, from UTF-8, between the Polish
// DOS code pages (Mazovia and CP852), removal of diacritics and two Polish
// collations. Every table is indexed by the unsigned byte value.
#include <cstdint>

// Character classes of Windows-1250 bytes.
enum : unsigned char {
    W1250_SPACE = 0x01,   // 0x09-0x0D, 0x20, 0xA0 (no-break space), 0xB7 (middle dot)
    W1250_DIGIT = 0x02,   // '0'-'9'
    W1250_UPPER = 0x04,   // 'A'-'Z' and every byte 0x80-0xFF but 0xA0 and 0xB7
    W1250_LOWER = 0x08,   // 'a'-'z' and the same high bytes
    W1250_HEX = 0x10,     // 'A'-'F', 'a'-'f', and the digits (a digit is 0x12)
    W1250_CONTROL = 0x20, // 0x00-0x1F, 0x7F
    W1250_PUNCT = 0x40,   // 0x21-0x2F, 0x3A-0x40, 0x5B-0x60, 0x7B-0x7E
    W1250_BLANK = 0x80,   // 0x20, 0xB7
};
extern const unsigned char w1250_ctype[256];

// Windows-1250 collation weights: upper and lower case of the Latin and the
// nine Polish letters share a weight, in the order A Ą B C Ć D E Ę F G H I J K
// L Ł M N Ń O Ó P Q R S Ś T U V W X Y Z Ż Ź.
extern const unsigned char w1250_collation[256];

// Upper case for text in the Mazovia (Polish DOS) code page.
extern const unsigned char polish_to_upper_seq[256];

// Case (Windows-1250): 'a'-'z' and the Polish letters; other bytes unchanged.
// The text forms work in place and return the text (null stays null).
char* w1250_to_upper(char* text);
char* w1250_to_lower(char* text);
char w1250_to_u(char c);
char w1250_to_l(char c);
// n bytes from source to destination through the upper-case table.
void cvtn_w1250_u(void* destination, const void* source, uint64_t n);
// Case-insensitive search: the first place in the text where the pattern
// occurs; the text itself for an empty pattern; null when not found, for an
// empty text or for a null argument.
const char* str_1250_upr_str(const char* text, const char* pattern);

// Windows-1250 <-> ISO-8859-2: the six Polish letters whose codes differ
// (Ś Ź ś ź Ą ą); other bytes stay. In place up to the terminator; _ds from the
// source (second argument) into the destination, terminator included; _dsl n
// bytes. Null texts are left alone.
char* w1250_iso2(char* text);
char* iso2_w1250(char* text);
void w1250_iso2_ds(char* destination, const char* source);
void iso2_w1250_ds(char* destination, const char* source);
void w1250_iso2_dsl(char* destination, const char* source, int n);
void iso2_w1250_dsl(char* destination, const char* source, int n);

// UTF-8 to Windows-1250 in place, for the Polish letters and a few marks:
// U+00B7 and U+00A0 (as a blank), Ó ó, the Polish letters of U+0104-U+017C
// (other letters of those ranges become 0xFF), en dash as '-', right double
// quotation mark as '"', U+02D9 as 0xFF. Bytes outside 0xC0-0xC7 that start
// nothing known are copied unchanged, so Windows-1250 text without bytes 0xC0-0xC5
// and 0xC7 passes through. Any other sequence starting with 0xC0-0xC5 or 0xC7
// (two bytes), or with 0xE2 0x80 (three bytes), becomes one '?'. A sequence cut
// by the terminator ends the text there. Null stays null.
char* utf8_w1250_str(char* text);

// Mazovia to Windows-1250 in place (the Polish letters and six marks).
char* maz_ibm(char* text);
// CP852 to Mazovia in place (the Polish letters whose codes differ).
char* dos_maz(char* text);
// Removes diacritics in place: Polish letters (Windows-1250 and Mazovia codes)
// become plain Latin letters of the same case; see the table in the source.
char* w1250_ascii(char* text);

// Compares two zero-terminated Mazovia texts by the Mazovia collation weights:
// at the first position where the weights differ, weight(first) -
// weight(second); 0 when they end together. Usable as a sort comparator of
// texts. A null text sorts first.
int cmp_uascii_uascii(const void* first, const void* second);

// Writes the sort key of a Windows-1250 text: the text without space-class
// bytes, each byte replaced by its collation weight, at most n bytes, then a
// terminator (the destination holds n + 1 bytes); for n below 1 only the
// terminator. A null source gives an empty key.
void convert_polish(char* destination, const char* source, int n);
