/*
 * Computes the library's text and number hashes by feeding one value after another through step().
 * The public functions differ only in start value, width and two switches, skip and lower, which
 * they pass to hash8 or hash16. A result can serve as the start of a further call, so several
 * texts and numbers can be chained into one hash; their order matters.
 */
#include "base/hash.h"

#include <cmath>

#include "base/code_pages.h"
#include "platform/win/logical_compare.h"

namespace {

constexpr uint32_t kPrime = 16777619u;

// Multiplies before the XOR; swapping the two would change the hashes. H must be unsigned so that
// overflow wraps around, modulo 2^32 or 2^64.
template <class H> H step(H h, H c) {
    return (h * kPrime) ^ c;
}

// Going through signed char gives the same result whether plain char is signed or not: byte 0xE9
// becomes 0xFFFFFFE9 in 32 bits.
template <class H> H narrow(char c) {
    return static_cast<H>(static_cast<int64_t>(static_cast<signed char>(c)));
}

bool skipped(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x01 && b <= 0x20;
}

// Needs no lower bound, since the loop in hash16 stops at the terminator before asking.
bool skipped(char16_t c) {
    return c <= 0x20 || c == 0xB7;
}

template <class H> H hash8(H h, const char* s, bool skip, bool lower) {
    if (!s) return h;
    for (; *s; ++s) {
        if (skip && skipped(*s)) continue;
        // Byte 0xE9 enters as 0xFFFFFFE9 through narrow, but a lower-cased 0xE9 as plain 0xE9. So
        // the two forms can differ even for text already in lower case.
        h = step<H>(h, lower ? static_cast<unsigned char>(w1250_to_l(*s)) : narrow<H>(*s));
    }
    return h;
}

template <class H> H hash16(H h, const char16_t* s, bool skip, bool lower) {
    if (!s) return h;
    for (; *s; ++s) {
        if (skip && skipped(*s)) continue;
        h = step<H>(h, lower ? win::to_lower(*s) : *s);
    }
    return h;
}

} // namespace

uint32_t calc_hash(const char* text) {
    return hash8<uint32_t>(empty_hash, text, true, false);
}
uint32_t calc_hash(const char16_t* text) {
    return hash16<uint32_t>(empty_hash, text, true, false);
}
uint32_t calc_hash_(uint32_t start, const char* text) {
    return hash8<uint32_t>(start, text, true, false);
}
uint32_t calc_hash_(uint32_t start, const char16_t* text) {
    return hash16<uint32_t>(start, text, true, false);
}
uint32_t calc_hash_hash(const char* first, const char* second) {
    // The first hash is the start of the second, with no separator between: "ab", "c" hashes like
    // "a", "bc".
    return hash8<uint32_t>(hash8<uint32_t>(empty_hash, first, true, false), second, true, false);
}
uint32_t calc_add_hash(uint32_t start, const char* text) {
    return hash8<uint32_t>(start, text, false, false);
}
uint32_t calc_add_hash(uint32_t start, const char16_t* text) {
    return hash16<uint32_t>(start, text, false, false);
}
uint32_t calc_add_hash(uint32_t start, uint32_t number) {
    return step<uint32_t>(start, number);
}
uint32_t calc_ihash(const char* text) {
    return hash8<uint32_t>(empty_hash, text, true, true);
}
uint32_t calc_ihash(const char16_t* text) {
    return hash16<uint32_t>(empty_hash, text, true, true);
}
uint32_t calc_ihash_(uint32_t start, const char* text) {
    return hash8<uint32_t>(start, text, true, true);
}
uint32_t calc_ihash_(uint32_t start, const char16_t* text) {
    return hash16<uint32_t>(start, text, true, true);
}
uint32_t calc_add_ihash(uint32_t start, const char* text) {
    return hash8<uint32_t>(start, text, false, true);
}
uint32_t calc_add_ihash(uint32_t start, const char16_t* text) {
    return hash16<uint32_t>(start, text, false, true);
}

uint64_t calc_hash64(const char* text) {
    return hash8<uint64_t>(empty_hash, text, false, false);
}
uint64_t calc_hash64(const char16_t* text) {
    return hash16<uint64_t>(empty_hash, text, false, false);
}
uint64_t calc_hash64_lower(const char* text) {
    return hash8<uint64_t>(empty_hash, text, false, true);
}
uint64_t calc_hash64_lower(const char16_t* text) {
    return hash16<uint64_t>(empty_hash, text, false, true);
}
uint64_t calc_hash_hash64(const char* first, const char* second) {
    return hash8<uint64_t>(hash8<uint64_t>(empty_hash, first, false, false), second, false, false);
}
uint64_t calc_add_hash64(uint64_t start, const char* text) {
    return hash8<uint64_t>(start, text, false, false);
}
uint64_t calc_add_hash64(uint64_t start, const char16_t* text) {
    return hash16<uint64_t>(start, text, false, false);
}

uint64_t calc_add_hash64(uint64_t start, double value) {
    uint64_t c;
    if (value == 0.0) {
        // Zero has a constant of its own, which keeps it apart from fractions: 0.25 and 0.75 are
        // both cut to 0 below and enter alike.
        c = 0x58FB2A48B1F65400ull;
    } else if (std::isnan(value) || value >= 18446744073709551616.0 ||
               value < -9223372036854775808.0) {
        c = 0x8000000000000000ull;
    } else if (value >= 9223372036854775808.0) {
        // From 2^63 up to below 2^64 a value fits only the unsigned type.
        c = static_cast<uint64_t>(value);
    } else {
        // The signed step keeps negative values defined: -3.7 is cut to -3 and enters as
        // 0xFFFFFFFFFFFFFFFD.
        c = static_cast<uint64_t>(static_cast<int64_t>(value));
    }
    return step<uint64_t>(start, c);
}

uint64_t calc_add_hash64(uint64_t start, bool value) {
    return step<uint64_t>(start, value ? 0x4D26D3A99A4DA800ull : 0x762F4E5DEC5E9C00ull);
}
