#pragma once
// Comparing 8-bit (Windows-1250) and wide texts.

// An ASCII capital as its small letter; every other byte as it is.
inline int ascii_lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Ordinal comparison: negative, 0 or positive; both null give 0, only the left
// null -1, only the right null 1.
int str_cmp(const char* a, const char* b);
int wcs_cmp(const char16_t* a, const char16_t* b);
// The same without regard to case (ASCII letters for 8-bit text; Latin, Greek
// and Cyrillic letters for wide text).
int str_icmp(const char* a, const char* b);
int wcs_icmp(const char16_t* a, const char16_t* b);
// Sort comparator over an array of text pointers: ordinal comparison of the
// texts the two elements point to.
int str_ptr_cmp(const void* a, const void* b);
// Whether the text begins with the prefix (an empty prefix always; false for a
// null argument).
bool str_start_with(const char* text, const char* prefix);
// The same with both sides through polish_to_upper_seq.
bool stri_start_with(const char* text, const char* prefix);
// Natural Polish comparison of Windows-1250 texts: characters by their
// collation weights (w1250_collation: case-insensitive, Polish letters in their
// alphabetical places), and where both texts have a digit, the numbers there
// (digit runs with at most one '.' or ',' as decimal point, up to 1215
// characters) by value: 1 or -1, equal numbers going on behind them. Otherwise
// the difference of the first differing weights; 0 for equal texts. Null reads
// as an empty text.
int strcmp_pl_i_dig(const char* a, const char* b);
