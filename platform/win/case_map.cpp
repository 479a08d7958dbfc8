/*
 * Maps single UTF-16 units between cases by arithmetic on fixed ranges, independent of any locale.
 * A unit outside the Latin, Greek and Cyrillic ranges tested comes back unchanged, surrogates
 * included.
 */
#include "platform/win/logical_compare.h"

namespace win {

char16_t to_lower(char16_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    // Pairs here start on an even value, so setting the low bit gives the small letter: 0x104
    // becomes 0x105.
    if (c >= 0x100 && c <= 0x137) return char16_t(c | 1);
    // Here pairs start on an odd value: 0x141 becomes 0x142, while 0x142 stays.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? char16_t(c + 1) : c;
    if (c >= 0x14A && c <= 0x177) return char16_t(c | 1);
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? char16_t(c + 1) : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
    return c;
}

char16_t to_upper(char16_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x137) return char16_t(c & ~1);
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : char16_t(c - 1);
    if (c >= 0x14A && c <= 0x177) return char16_t(c & ~1);
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : char16_t(c - 1);
    // 0x3C2, the final sigma, stays as it is: subtracting 32 would give the unassigned 0x3A2.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return char16_t(c - 32);
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
    return c;
}

} // namespace win
