/*
 * Duplicates, joins, cuts and pads texts, on the C heap or in a caller's buffer. The variadic
 * functions only open and close the argument list: cpycat_list does the work for fixed buffers and
 * cuts what doesn't fit, while append_list measures the list first and then grows a heap text.
 * Both heap joins begin with a text from str_dup or the caller and return whatever append_list
 * leaves them. Bounded copies keep one place back for the terminator.
 */
#include "base/str_copy.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/str_edit.h"
#include "base/wide_cstr.h"

char* str_dup(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

char16_t* wcs_dup(const char16_t* text) {
    if (!text) return nullptr;
    const size_t n = qv::wlen(text) + 1;
    auto* copy = static_cast<char16_t*>(std::malloc(n * sizeof(char16_t)));
    if (copy) std::memcpy(copy, text, n * sizeof(char16_t));
    return copy;
}

void* memdup(const void* data, unsigned n) {
    if (!data) return nullptr;
    // One byte is requested for n = 0, so that an empty block still gives a pointer and null keeps
    // meaning failure.
    void* copy = std::malloc(n ? n : 1);
    if (copy && n) std::memcpy(copy, data, n);
    return copy;
}

void* malloc_max(uint64_t maximum, uint64_t minimum, uint64_t* size) {
    uint64_t s = maximum;
    for (;;) {
        void* p = s ? std::malloc(s) : nullptr;
        if (size) *size = s;
        // With maximum 100 and minimum 30 the tries are 100, 50 and 25; 25 is the last because it
        // is no longer above the minimum. The zero test ends the loop when the maximum itself is
        // 0.
        if (p || s <= minimum || s == 0) return p;
        s /= 2;
    }
}

char* str_n_cpy(char* destination, const char* source, int n) {
    if (!destination || n < 1) return destination;
    int i = 0;
    if (source)
        for (; i < n - 1 && source[i]; ++i)
            destination[i] = source[i];
    // i is at most n - 1 here, so the terminator fits: with n = 4, "abcdef" becomes "abc".
    destination[i] = 0;
    return destination;
}

char16_t* wcs_n_cpy(char16_t* destination, const char16_t* source, int n) {
    if (!destination || n < 1) return destination;
    return qv::wcopy(destination, source, static_cast<size_t>(n));
}

char* str_n_cat(char* destination, const char* source, int n) {
    if (!destination || !source || n < 1) return destination;
    size_t len = 0;
    // The search for the end is bounded by n, so a buffer without a terminator is not read past
    // its size and is then left as it is.
    while (len < size_t(n) && destination[len])
        ++len;
    if (len + 1 >= size_t(n)) return destination;
    // The copy gets only the remaining room, its terminator included: with n = 8 and "abcde" in
    // place, 3 is passed and two characters are added.
    str_n_cpy(destination + len, source, n - static_cast<int>(len));
    return destination;
}

namespace {

template <class C> C* cpycat_list(C* destination, int n, va_list args) {
    if (!destination || n < 1) return destination;
    int out = 0;
    // The list must end with a null pointer, as nothing else stops va_arg. Once the buffer is full
    // the remaining arguments are still fetched, but nothing more is copied.
    while (const C* text = va_arg(args, const C*))
        for (; *text && out < n - 1; ++text)
            destination[out++] = *text;
    destination[out] = 0;
    return destination;
}

template <class C> C* cpycat_two(C* destination, size_t size, const C* first, const C* second) {
    if (!destination || size == 0) return destination;
    size_t out = 0;
    for (const C* text : {first, second})
        if (text)
            for (; *text && out + 1 < size; ++text)
                destination[out++] = *text;
    destination[out] = 0;
    return destination;
}

} // namespace

char* str_n_cpycat(char* destination, int n, ...) {
    va_list args;
    va_start(args, n);
    cpycat_list<char>(destination, n, args);
    va_end(args);
    return destination;
}

char16_t* wcs_n_cpycat(char16_t* destination, int n, ...) {
    va_list args;
    va_start(args, n);
    cpycat_list<char16_t>(destination, n, args);
    va_end(args);
    return destination;
}

char* strcpycat(char* destination, size_t size, const char* first, const char* second) {
    return cpycat_two(destination, size, first, second);
}

char16_t* wcscpycat(char16_t* destination, size_t size, const char16_t* first,
                    const char16_t* second) {
    return cpycat_two(destination, size, first, second);
}

namespace {

char* append_list(char* text, size_t len, va_list args) {
    va_list count;
    // The list is walked twice, for measuring and for copying, and a va_list can't be rewound, so
    // the first pass uses its own copy.
    va_copy(count, args);
    size_t total = len;
    while (const char* t = va_arg(count, const char*))
        total += std::strlen(t);
    va_end(count);
    // realloc may move the block, so none of the listed texts may point into the text being grown.
    auto* grown = static_cast<char*>(std::realloc(text, total + 1));
    if (!grown) {
        // realloc keeps the old block when it fails; freeing it here means the caller has nothing
        // left to release.
        std::free(text);
        return nullptr;
    }
    while (const char* t = va_arg(args, const char*)) {
        const size_t n = std::strlen(t);
        std::memcpy(grown + len, t, n);
        len += n;
    }
    grown[len] = 0;
    return grown;
}

} // namespace

char* strdup_n_cpycat(const char* first, ...) {
    char* text = str_dup(first ? first : "");
    if (!text) return nullptr;
    va_list args;
    va_start(args, first);
    text = append_list(text, std::strlen(text), args);
    va_end(args);
    return text;
}

char* strdup_n_cat(char* text, ...) {
    if (!text) text = str_dup("");
    if (!text) return nullptr;
    va_list args;
    va_start(args, text);
    text = append_list(text, std::strlen(text), args);
    va_end(args);
    return text;
}

char* strcpy_and_norm(char* destination, const char* source, uint64_t n) {
    if (!destination) return nullptr;
    // The limit also keeps the terminator's index n within the range of a 32-bit int.
    if (n >= 0x7FFFFFFF) n = 0x7FFFFFFE;
    uint64_t i = 0;
    if (source)
        for (; i < n && source[i]; ++i)
            destination[i] = source[i];
    destination[i] = 0;
    // Trimming follows the cut, so leading spaces use up part of n: with n = 4, "  abcd" is cut to
    // "  ab" and ends as "ab".
    trim(destination);
    return destination;
}

char* str_copy_expand(char* destination, const char* source, int n) {
    if (!destination || n < 0) return destination;
    int i = 0;
    if (source)
        for (; i < n && source[i]; ++i)
            destination[i] = source[i];
    for (; i < n; ++i)
        destination[i] = ' ';
    destination[n] = 0;
    return destination;
}

char* center_string(char* text, int n) {
    if (!text || n < 1) return text;
    const int len = static_cast<int>(strnlen(text, static_cast<size_t>(n)));
    if (len >= n) return text;
    // The odd space goes in front: for n = 8 and a length of 3, (8 - 3 + 1) / 2 puts 3 spaces
    // before and leaves 2 behind.
    const int before = (n - len + 1) / 2;
    // The text must move before the spaces are written over its old place, and memmove is needed
    // because the two ranges can overlap.
    std::memmove(text + before, text, static_cast<size_t>(len));
    std::memset(text, ' ', static_cast<size_t>(before));
    for (int i = before + len; i < n; ++i)
        text[i] = ' ';
    text[n] = 0;
    return text;
}

int insert_spaces_at_end(char* text, int n) {
    if (!text || n < 1) return 0;
    // Only n - 1 characters are examined, so a longer text skips the padding and is cut by the
    // terminator below.
    int len = static_cast<int>(strnlen(text, static_cast<size_t>(n - 1)));
    for (; len < n - 1; ++len)
        text[len] = ' ';
    text[n - 1] = 0;
    return n - 1;
}
