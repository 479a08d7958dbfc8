#pragma once
// Copying and concatenating zero-terminated 8-bit (Windows-1250) and wide
// texts. Heap results use the C heap and are released with free(). Every
// function that writes into a caller's buffer is told the buffer's size and
// never writes beyond it: a result that doesn't fit is cut.
#include <cstddef>
#include <cstdint>

// Heap copy of the text; null for null or when memory runs out.
char* str_dup(const char* text);
char16_t* wcs_dup(const char16_t* text);
// Heap copy of n bytes; null when memory runs out (or for a null source).
void* memdup(const void* data, unsigned n);
// Allocates as large a buffer as it can get: the maximum first, then half of
// it, and so on while the size is above the minimum (a try at or below the
// minimum is the last). Stores the size of the last try; returns the buffer or
// null.
void* malloc_max(uint64_t maximum, uint64_t minimum, uint64_t* size);

// Copies into a buffer of n characters: at most n - 1, then a terminator. A null
// source gives an empty text; n below 1 leaves the buffer unchanged.
char* str_n_cpy(char* destination, const char* source, int n);
char16_t* wcs_n_cpy(char16_t* destination, const char16_t* source, int n);
// Appends to a text in a buffer of n bytes, keeping the total below n; a null
// source changes nothing.
char* str_n_cat(char* destination, const char* source, int n);
// The concatenation of a null-ended list of texts, cut at n - 1 characters and
// terminated (nothing for n below 1).
char* str_n_cpycat(char* destination, int n, ...);
char16_t* wcs_n_cpycat(char16_t* destination, int n, ...);
// destination = first followed by second, in a buffer of `size` characters
// (cut to fit); returns the destination. Null texts count as empty.
char* strcpycat(char* destination, size_t size, const char* first, const char* second);
char16_t* wcscpycat(char16_t* destination, size_t size, const char16_t* first,
                    const char16_t* second);
// New heap text: the first text followed by a null-ended list of texts.
char* strdup_n_cpycat(const char* first, ...);
// Grows the heap text (a new empty one for null) by a null-ended list of texts;
// returns the possibly moved text (null, with the old text freed, when memory
// runs out).
char* strdup_n_cat(char* text, ...);
// Copies at most n bytes of the source (the destination holds n + 1), then
// trims as trim() does; a null source gives an empty text; null for a null
// destination. n is taken below 0x7FFFFFFF.
char* strcpy_and_norm(char* destination, const char* source, uint64_t n);
// Writes the text into a field of exactly n characters (cut, or padded with
// spaces) and a terminator: the destination holds n + 1.
char* str_copy_expand(char* destination, const char* source, int n);
// Centres the text in place in a field of n characters ((n - length + 1) / 2
// spaces before, the rest after, terminated at n: the buffer holds n + 1); a
// text of n or more characters is left unchanged.
char* center_string(char* text, int n);
// Pads with spaces to n - 1 characters and terminates there (a longer text is
// cut); returns n - 1 (0 for n below 1, buffer unchanged).
int insert_spaces_at_end(char* text, int n);
