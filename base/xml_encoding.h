#pragma once
// The text encodings of the base library's XML engine. One process-wide
// encoding is in force for the reader and the writer: every read starts it at
// UTF-8 and a declaration may change it; the writer uses whatever is set.
// Element texts and attribute values are held in the tree as Windows-1250,
// except with the encoding "none", where they keep the bytes of the file.
#include <string>

#include "base/wide_string.h"

enum ENCD_type : int {
    ENCD_NONE = 0,       // "none": no conversion
    ENCD_ISO_8859_2 = 1, // "iso-8859-2"
    ENCD_UTF_8 = 2,      // "utf-8"
};

void set_encoding_type(ENCD_type type);
ENCD_type get_encoding_type();
// The name a declaration gives the encoding ("none" for unknown values).
const char* encoding_name(ENCD_type type);
// The encoding a declaration names (exact names only); false for others.
bool encoding_from_name(const char* name, ENCD_type& type);

// Converts a text in place from the encoding in force to Windows-1250, as the
// reader does with values; returns it (null stays null).
char* decode(char* text);
// UTF-8 to Windows-1250 in place: every well-formed UTF-8 sequence becomes the
// Windows-1250 byte of its character ('?' when the code page lacks it), and
// bytes that start no well-formed sequence are kept, so a text that already is
// Windows-1250 passes through. Null stays null.
char* utf8_to_w1250_keep(char* text);

// Appends the bytes that stand for one character (a code point) in a text of
// the given encoding, so that decoding the text gives that character: UTF-8
// for "utf-8", the ISO-8859-2 form of its Windows-1250 byte ('?' when there
// is none) for "iso-8859-2"; for "none", whose texts are the file's bytes, the
// byte of a code point up to 255 and UTF-8 above.
void append_code_point(std::string& text, char32_t code_point, ENCD_type type);

// Appends one Windows-1250 byte in the encoding in force, as the writer does:
// unchanged for "none", through the Windows-1250 to ISO-8859-2 table for
// "iso-8859-2", as UTF-8 for "utf-8".
void append_encoded_byte(std::string& out, unsigned char byte, ENCD_type type);
