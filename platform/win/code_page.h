#pragma once
// Code-page conversions standing in for MultiByteToWideChar and
// WideCharToMultiByte. Only the code pages the system uses exist here: UTF-8
// (the "ANSI" code page of this platform: host texts and file names) and
// Windows-1250 (the base library's own 8-bit texts).
#include <cstddef>
#include <string>
#include <string_view>

namespace win {

constexpr unsigned CP_1250 = 1250;
constexpr unsigned CP_UTF8 = 65001;
// The system's ANSI code page: UTF-8 on Linux.
constexpr unsigned CP_ACP = CP_UTF8;

// UTF-8 to UTF-16. Like MultiByteToWideChar without MB_ERR_INVALID_CHARS: an
// invalid or truncated sequence (overlong forms, surrogates, values above
// U+10FFFF included) becomes U+FFFD and decoding goes on behind its first byte.
std::u16string utf8_to_wide(std::string_view text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD, as Windows does.
std::string wide_to_utf8(std::u16string_view text);
// The same, appended to out.
void append_utf8(std::string& out, std::u16string_view text);

// Appends one code point as UTF-16 (one unit or a surrogate pair) or as UTF-8
// (one to four bytes); a value that is no character (a surrogate, or above
// U+10FFFF) becomes U+FFFD.
void append_utf16(std::u16string& out, char32_t c);
void append_utf8(std::string& out, char32_t c);

// The well-formed UTF-8 sequence at the start of the text: its length (1 to 4)
// with its code point in c, or 0 when none starts there (a continuation byte,
// an overlong form, a surrogate, a value above U+10FFFF, a sequence broken or
// cut by the end of the text).
size_t utf8_sequence(std::string_view text, char32_t& c);

// Windows-1250 to UTF-16, byte by byte. The five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 controls of the same
// value, as Windows maps them.
std::u16string cp1250_to_wide(std::string_view text);

// UTF-16 to Windows-1250. A character without a Windows-1250 form becomes the
// default character '?' and *used_default (when given) is set true, like
// WideCharToMultiByte with WC_NO_BEST_FIT_CHARS.
std::string wide_to_cp1250(std::u16string_view text, bool* used_default = nullptr);

// One character of each direction; -1 when the character has no byte.
char16_t cp1250_char(unsigned char byte);
int cp1250_byte(char16_t ch);

// MultiByteToWideChar / WideCharToMultiByte by code page number (CP_UTF8,
// CP_ACP or CP_1250). Any other code page fails as on Windows with an invalid
// parameter: the result is empty.
std::u16string MultiByteToWideChar(unsigned code_page, std::string_view text);
std::string WideCharToMultiByte(unsigned code_page, std::u16string_view text,
                                bool* used_default = nullptr);

} // namespace win
