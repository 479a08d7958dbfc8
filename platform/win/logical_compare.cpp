/*
 * Compares two texts in one pass, taking digit runs as whole numbers and other characters by their
 * lower case. Numbers are never converted, so a run of any length can't overflow.
 */
#include "platform/win/logical_compare.h"

namespace win {

namespace {

bool is_digit(char16_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

int StrCmpLogicalW(const char16_t* a, const char16_t* b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    while (*a && *b) {
        if (is_digit(*a) && is_digit(*b)) {
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            // Leading zeros are already skipped, so "007" and "7" both leave a run of one digit.
            // With equal lengths, the first differing digit decides.
            const char16_t* ea = a;
            const char16_t* eb = b;
            while (is_digit(*ea))
                ++ea;
            while (is_digit(*eb))
                ++eb;
            // The longer run of significant digits is the larger number.
            if (ea - a != eb - b) return ea - a < eb - b ? -1 : 1;
            for (; a < ea; ++a, ++b)
                if (*a != *b) return *a < *b ? -1 : 1;
            b = eb;
            continue;
        }
        const char16_t ca = to_lower(*a);
        const char16_t cb = to_lower(*b);
        if (ca != cb) {
            // Digits sort before letters and other characters.
            if (is_digit(*a) != is_digit(*b)) return is_digit(*a) ? -1 : 1;
            return ca < cb ? -1 : 1;
        }
        ++a;
        ++b;
    }
    // One text is a prefix of the other here, and the shorter sorts first.
    if (*a) return 1;
    if (*b) return -1;
    return 0;
}

} // namespace win
