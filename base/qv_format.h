#pragma once
// printf-style formatting for the base library's narrow (Windows-1250) and wide
// (UTF-16) texts, independent of the process's locale: numbers always use "."
// as decimal point.
//
// Conversions: d i u o x X c s p e E f F g G a A %, with the flags "-+ #0",
// width and precision (also as *), and the length modifiers hh h l ll j z t L.
// In the wide form %s and %ls take a char16_t text and %hs a narrow one; in the
// narrow form %s and %hs take a narrow text and %ls a char16_t text (converted
// to Windows-1250). A null text prints "(null)". %n writes nothing.
#include <cstdarg>
#include <cstddef>

// Formats into a buffer of `size` characters, cutting the text at size - 1 and
// always terminating it (when size > 0). Returns the length the whole text has,
// like vsnprintf, so a result >= size means the text was cut.
int qv_vsnprintf(char* out, size_t size, const char* format, va_list args);
int qv_vsnprintf(char16_t* out, size_t size, const char16_t* format, va_list args);
int qv_snprintf(char* out, size_t size, const char* format, ...);
int qv_snprintf(char16_t* out, size_t size, const char16_t* format, ...);
