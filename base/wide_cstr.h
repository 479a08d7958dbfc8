#pragma once
// Helpers over zero-terminated UTF-16 texts (char16_t*), the wide C strings of
// the base library's buffer functions.
#include <cstddef>

namespace qv {

// Length up to the terminator; 0 for null.
inline size_t wlen(const char16_t* s) {
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

// Ordinal comparison of two non-null texts: negative, 0 or positive.
inline int wcmp(const char16_t* a, const char16_t* b) {
    while (*a && *a == *b)
        ++a, ++b;
    return int(*a) - int(*b);
}

// First and last occurrence of a character (the terminator included when c is
// 0), or null.
inline const char16_t* wchr(const char16_t* s, char16_t c) {
    for (;; ++s) {
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}
inline const char16_t* wrchr(const char16_t* s, char16_t c) {
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}

// Copies at most size - 1 characters and a terminator into a buffer of `size`
// characters (nothing for size 0); returns the destination.
inline char16_t* wcopy(char16_t* dest, const char16_t* src, size_t size) {
    if (size == 0) return dest;
    size_t i = 0;
    if (src)
        for (; i + 1 < size && src[i]; ++i)
            dest[i] = src[i];
    dest[i] = 0;
    return dest;
}

// Appends within a buffer of `size` characters, cutting what doesn't fit.
inline char16_t* wappend(char16_t* dest, const char16_t* src, size_t size) {
    const size_t len = wlen(dest);
    if (len + 1 < size) wcopy(dest + len, src, size - len);
    return dest;
}

} // namespace qv
