/*
 * Classifies, recases, converts and collates 8-bit Polish text by lookups in 256-entry tables. The
 * case and conversion tables are built at compile time from identity() plus a list of exceptions,
 * and many public functions just hand one of them to map_in_place, map_copy or map_n. UTF-8 input
 * needs a scanner of its own, since there several bytes make one character. Of the two collation
 * tables, one lets cmp_uascii_uascii compare Mazovia texts directly and the other lets
 * convert_polish turn Windows-1250 text into a sort key. Nothing is kept between calls.
 */
#include "base/code_pages.h"

#include <array>
#include <cstring>

namespace {

using Table = std::array<unsigned char, 256>;

// The tests are independent and their bits add up, so a byte can be in several classes: a blank
// gets SPACE and BLANK (0x81), a tab SPACE and CONTROL (0x21), 'b' LOWER and HEX (0x18). Test
// single bits with &, not the whole value with ==.
constexpr Table make_ctype() {
    Table t{};
    for (int b = 0; b < 256; ++b) {
        unsigned char c = 0;
        if ((b >= 0x09 && b <= 0x0D) || b == 0x20 || b == 0xA0 || b == 0xB7) c |= W1250_SPACE;
        if (b >= '0' && b <= '9') c |= W1250_DIGIT;
        if ((b >= 'A' && b <= 'Z') || (b >= 0x80 && b != 0xA0 && b != 0xB7)) c |= W1250_UPPER;
        if ((b >= 'a' && b <= 'z') || (b >= 0x80 && b != 0xA0 && b != 0xB7)) c |= W1250_LOWER;
        if ((b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f') || (b >= '0' && b <= '9'))
            c |= W1250_HEX;
        if (b < 0x20 || b == 0x7F) c |= W1250_CONTROL;
        if ((b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
            (b >= 0x7B && b <= 0x7E))
            c |= W1250_PUNCT;
        if (b == 0x20 || b == 0xB7) c |= W1250_BLANK;
        t[b] = c;
    }
    return t;
}

// Capital and small letter of the nine Polish letters in Windows-1250.
constexpr unsigned char kPolish1250[9][2] = {{0xA5, 0xB9}, {0xC6, 0xE6}, {0xCA, 0xEA},
                                             {0xA3, 0xB3}, {0xD1, 0xF1}, {0xD3, 0xF3},
                                             {0x8C, 0x9C}, {0x8F, 0x9F}, {0xAF, 0xBF}};

// The case and conversion tables all start from this one, so a byte without an entry of its own
// maps to itself. That also keeps 0 at 0, which map_copy needs to carry the terminator over.
constexpr Table identity() {
    Table t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    return t;
}

// The Latin letters lie 32 apart, but the Polish ones have no common distance (0xB9 to 0xA5 is 20,
// 0xE6 to 0xC6 is 32), so they come from the pair table. Other accented letters, such as 0xE4,
// stay unchanged although w1250_ctype marks them as both upper and lower case.
constexpr Table make_upper() {
    Table t = identity();
    for (int b = 'a'; b <= 'z'; ++b)
        t[b] = static_cast<unsigned char>(b - 32);
    for (const auto& p : kPolish1250)
        t[p[1]] = p[0];
    return t;
}

// Reads the same pairs in the other direction, so a letter added to kPolish1250 gets both its
// mappings at once.
constexpr Table make_lower() {
    Table t = identity();
    for (int b = 'A'; b <= 'Z'; ++b)
        t[b] = static_cast<unsigned char>(b + 32);
    for (const auto& p : kPolish1250)
        t[p[0]] = p[1];
    return t;
}

// Here the pairs hold the small letter first and the capital second, the reverse of kPolish1250; a
// new pair must follow that order.
constexpr Table make_mazovia_upper() {
    Table t = identity();
    for (int b = 'a'; b <= 'z'; ++b)
        t[b] = static_cast<unsigned char>(b - 32);
    constexpr unsigned char pairs[9][2] = {{0x86, 0x8F}, {0x8D, 0x95}, {0x91, 0x90},
                                           {0x92, 0x9C}, {0x9E, 0x98}, {0xA2, 0xA3},
                                           {0xA4, 0xA5}, {0xA6, 0xA0}, {0xA7, 0xA1}};
    for (const auto& p : pairs)
        t[p[0]] = p[1];
    return t;
}

// Windows-1250 -> ISO-8859-2 for the six letters whose codes differ.
constexpr unsigned char kIsoPairs[6][2] = {{0x8C, 0xA6}, {0x8F, 0xAC}, {0x9C, 0xB6},
                                           {0x9F, 0xBC}, {0xA5, 0xA1}, {0xB9, 0xB1}};

// The target codes keep their identity entries, so two bytes can share a result: 0x8C becomes
// 0xA6, and a 0xA6 already in the text stays 0xA6. Converting back gives 0x8C for both, so the
// round trip is exact only for text without the six target codes.
constexpr Table make_to_iso() {
    Table t = identity();
    for (const auto& p : kIsoPairs)
        t[p[0]] = p[1];
    return t;
}

constexpr Table make_from_iso() {
    Table t = identity();
    for (const auto& p : kIsoPairs)
        t[p[1]] = p[0];
    return t;
}

// The entries do not chain, because a byte is looked up once: 0x8F gives 0xA5 and stops there,
// although 0xA5 has an entry of its own leading to 0xD1. For the same reason the conversion must
// run just once over a text; a second pass would turn that 0xA5 into 0xD1.
constexpr Table make_mazovia_to_1250() {
    Table t = identity();
    constexpr unsigned char map[][2] = {
        {0x8F, 0xA5}, {0x86, 0xB9}, {0x95, 0xC6}, {0x8D, 0xE6}, {0x90, 0xCA}, {0x91, 0xEA},
        {0x9C, 0xA3}, {0x92, 0xB3}, {0xA5, 0xD1}, {0xA4, 0xF1}, {0xA3, 0xD3}, {0xA2, 0xF3},
        {0x98, 0x8C}, {0x9E, 0x9C}, {0xA0, 0x8F}, {0xA6, 0x9F}, {0xA1, 0xAF}, {0xA7, 0xBF},
        {0xB3, 0xEE}, {0xBD, 0xA7}, {0xBF, 0xE9}, {0xF2, 0xA0}, {0xF8, 0xB0}, {0xFA, 0xB7}};
    for (const auto& p : map)
        t[p[0]] = p[1];
    return t;
}

// CP852 text reaches Windows-1250 in two steps, dos_maz and then maz_ibm: 0xA4 becomes 0x8F here
// and 0xA5 there.
constexpr Table make_cp852_to_mazovia() {
    Table t = identity();
    constexpr unsigned char map[][2] = {
        {0xA4, 0x8F}, {0xA5, 0x86}, {0x8F, 0x95}, {0x86, 0x8D}, {0xA8, 0x90}, {0xA9, 0x91},
        {0x9D, 0x9C}, {0x88, 0x92}, {0xE3, 0xA5}, {0xE4, 0xA4}, {0xE0, 0xA3}, {0x97, 0x98},
        {0x98, 0x9E}, {0x8D, 0xA0}, {0xAB, 0xA6}, {0xBD, 0xA1}, {0xBE, 0xA7}};
    for (const auto& p : map)
        t[p[0]] = p[1];
    return t;
}

// One table serves both code pages. Where a code is a Polish letter in each of them, the
// Windows-1250 reading holds: 0x8F becomes 'Z', although maz_ibm takes the same byte for 0xA5. No
// byte is listed twice, so the order of the entries does not matter.
constexpr Table make_ascii() {
    Table t = identity();
    constexpr unsigned char map[][2] = {
        // Polish letters in Windows-1250.
        {0xA5, 'A'},
        {0xB9, 'a'},
        {0xC6, 'C'},
        {0xE6, 'c'},
        {0xCA, 'E'},
        {0xEA, 'e'},
        {0xA3, 'L'},
        {0xB3, 'l'},
        {0xD1, 'N'},
        {0xF1, 'n'},
        {0xD3, 'O'},
        {0xF3, 'o'},
        {0x8C, 'S'},
        {0x9C, 's'},
        {0x8F, 'Z'},
        {0x9F, 'z'},
        {0xAF, 'Z'},
        {0xBF, 'z'},
        // Mazovia letters and a few marks. The no-break space 0xA0 (Ź in
        // Mazovia) becomes a plain blank: in Windows-1250 text it is the
        // digit-group separator, not a letter.
        {0x86, 'a'},
        {0x8D, 'c'},
        {0x90, 'E'},
        {0x91, 'e'},
        {0x92, 'l'},
        {0x95, 'C'},
        {0x98, 'S'},
        {0x9A, 's'},
        {0x9E, 's'},
        {0xA0, ' '},
        {0xA1, 'Z'},
        {0xA2, 'o'},
        {0xA6, 'z'},
        {0xA7, 'z'},
        {0xA4, 0xF1},
        {0xB4, '\''},
        {0xF6, 'o'},
        {0xF8, 0xB0},
        {0xFA, 0xB7}};
    for (const auto& p : map)
        t[p[0]] = p[1];
    return t;
}

constexpr Table kUpper = make_upper();
constexpr Table kLower = make_lower();
constexpr Table kToIso = make_to_iso();
constexpr Table kFromIso = make_from_iso();
constexpr Table kMazTo1250 = make_mazovia_to_1250();
constexpr Table kCp852ToMaz = make_cp852_to_mazovia();
constexpr Table kAscii = make_ascii();

// Mazovia collation weights.
constexpr unsigned char kMazoviaWeights[256] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,
    57,  58,  59,  60,  61,  62,  63,  64,  65,  67,  68,  70,  71,  73,  74,  75,  76,  77,  78,
    79,  81,  82,  84,  86,  87,  88,  89,  91,  92,  93,  94,  95,  96,  97,  100, 101, 102, 103,
    104, 105, 65,  67,  68,  70,  71,  73,  74,  75,  76,  77,  78,  79,  81,  82,  84,  86,  87,
    88,  89,  91,  92,  93,  94,  95,  96,  97,  141, 142, 143, 144, 145, 146, 147, 148, 149, 150,
    151, 66,  152, 153, 154, 155, 156, 157, 69,  158, 66,  72,  72,  80,  159, 160, 69,  161, 162,
    90,  163, 164, 165, 80,  90,  90,  167, 99,  98,  85,  85,  83,  83,  99,  98,  168, 169, 170,
    171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189,
    190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208,
    209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227,
    228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246,
    247, 248, 249, 250, 251, 252, 253, 254, 255};

// One byte replaces one byte, so the length stays the same and no extra room is needed. The text
// must be writable and end in a zero.
char* map_in_place(char* text, const Table& table) {
    if (!text) return nullptr;
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(table[static_cast<unsigned char>(*p)]);
    return text;
}

// The test comes after the copy, so the terminator is written too and an empty source still gives
// an empty destination. The destination needs as many bytes as the source has, terminator
// included.
void map_copy(char* destination, const char* source, const Table& table) {
    if (!destination || !source) return;
    size_t i = 0;
    do {
        destination[i] = static_cast<char>(table[static_cast<unsigned char>(source[i])]);
    } while (source[i++]);
}

// Maps exactly n bytes: a zero byte does not stop it and no terminator is added. With n of 0 or
// less nothing is written.
void map_n(char* destination, const char* source, int n, const Table& table) {
    if (!destination || !source) return;
    for (int i = 0; i < n; ++i)
        destination[i] = static_cast<char>(table[static_cast<unsigned char>(source[i])]);
}

} // namespace

constexpr Table kCtype = make_ctype();
// A built-in array cannot be initialised from a std::array, so these macros spell out the elements
// one by one: R8 lists eight, R32 four such runs, R256 eight of those.
#define R8(T, i) T[i], T[i + 1], T[i + 2], T[i + 3], T[i + 4], T[i + 5], T[i + 6], T[i + 7]
#define R32(T, i) R8(T, i), R8(T, i + 8), R8(T, i + 16), R8(T, i + 24)
#define R256(T)                                                                                    \
    R32(T, 0), R32(T, 32), R32(T, 64), R32(T, 96), R32(T, 128), R32(T, 160), R32(T, 192),          \
        R32(T, 224)
// The values are constant expressions, so the array is filled before any dynamic initialiser runs
// and other static objects may use it.
const unsigned char w1250_ctype[256] = {R256(kCtype)};

// The Latin letters leave gaps that the Polish ones fill: 'S' is 89, both cases of Ś (0x8C, 0x9C)
// are 90 and 'T' is 91. The middle dot 0xB7 weighs 32 like a blank. No byte but 0 has weight 0, so
// a key made from these weights cannot end early.
const unsigned char w1250_collation[256] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,
    38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,
    57,  58,  59,  60,  61,  62,  63,  64,  65,  67,  68,  70,  71,  73,  74,  75,  76,  77,  78,
    79,  81,  82,  84,  86,  87,  88,  89,  91,  92,  93,  94,  95,  96,  97,  100, 101, 102, 103,
    104, 105, 65,  67,  68,  70,  71,  73,  74,  75,  76,  77,  78,  79,  81,  82,  84,  86,  87,
    88,  89,  91,  92,  93,  94,  95,  96,  97,  141, 142, 143, 144, 145, 146, 147, 148, 149, 150,
    151, 152, 153, 154, 155, 156, 157, 90,  158, 159, 99,  160, 161, 162, 163, 164, 165, 166, 167,
    168, 169, 170, 171, 90,  172, 173, 99,  174, 175, 176, 80,  177, 66,  178, 179, 180, 181, 182,
    183, 184, 185, 186, 98,  187, 188, 189, 80,  190, 191, 192, 32,  194, 66,  195, 196, 197, 198,
    199, 98,  200, 201, 202, 203, 204, 205, 69,  206, 207, 208, 72,  209, 210, 211, 212, 213, 214,
    83,  215, 85,  216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231,
    232, 233, 69,  234, 235, 236, 72,  237, 238, 239, 240, 241, 242, 83,  243, 85,  244, 245, 246,
    247, 248, 249, 250, 251, 252, 253, 254, 255};

constexpr Table kMazUpper = make_mazovia_upper();
const unsigned char polish_to_upper_seq[256] = {R256(kMazUpper)};
#undef R256
#undef R32
#undef R8

char* w1250_to_upper(char* text) {
    return map_in_place(text, kUpper);
}
char* w1250_to_lower(char* text) {
    return map_in_place(text, kLower);
}
char w1250_to_u(char c) {
    // Plain char may be signed; without the cast to unsigned char, 0xB9 would index the table at
    // -71.
    return static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}
char w1250_to_l(char c) {
    return static_cast<char>(kLower[static_cast<unsigned char>(c)]);
}

// Meant for counted data: zero bytes are mapped like the others and do not end the run. Each byte
// is read before its own place is written, so source and destination may be the same block.
void cvtn_w1250_u(void* destination, const void* source, uint64_t n) {
    if (!destination || !source) return;
    auto* d = static_cast<unsigned char*>(destination);
    const auto* s = static_cast<const unsigned char*>(source);
    for (uint64_t i = 0; i < n; ++i)
        d[i] = kUpper[s[i]];
}

// Tries each start in turn and compares both sides through kUpper, so neither text is changed or
// copied. The result points into the caller's text and lives as long as that does.
const char* str_1250_upr_str(const char* text, const char* pattern) {
    if (!text || !pattern || !*text) return nullptr;
    if (!*pattern) return text;
    for (const char* start = text; *start; ++start) {
        const char* t = start;
        const char* p = pattern;
        while (*t && *p &&
               kUpper[static_cast<unsigned char>(*t)] == kUpper[static_cast<unsigned char>(*p)])
            ++t, ++p;
        // This test must come before the one for the end of the text: looking for "BC" in "abc",
        // both run out together, and that is a match.
        if (!*p) return start;
        // The text ended with part of the pattern left over. Later starts have even fewer
        // characters, so none of them can match.
        if (!*t) return nullptr;
    }
    return nullptr;
}

char* w1250_iso2(char* text) {
    return map_in_place(text, kToIso);
}
char* iso2_w1250(char* text) {
    return map_in_place(text, kFromIso);
}
void w1250_iso2_ds(char* destination, const char* source) {
    map_copy(destination, source, kToIso);
}
void iso2_w1250_ds(char* destination, const char* source) {
    map_copy(destination, source, kFromIso);
}
void w1250_iso2_dsl(char* destination, const char* source, int n) {
    map_n(destination, source, n, kToIso);
}
void iso2_w1250_dsl(char* destination, const char* source, int n) {
    map_n(destination, source, n, kFromIso);
}

// Reading and writing share one buffer. Each turn writes one byte and, if it goes on, consumes at
// least one, so out never overtakes the bytes still to be read.
char* utf8_w1250_str(char* text) {
    if (!text) return nullptr;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    char* out = text;
    size_t i = 0;
    constexpr char kUnknown = '?';
    while (in[i]) {
        const unsigned char b = in[i];
        const unsigned char n1 = in[i + 1]; // readable: b is not the terminator
        if (b == 0xC2 && (n1 == 0xB7 || n1 == 0xA0)) {
            *out++ = n1 == 0xB7 ? char(0xB7) : ' ';
            i += 2;
        } else if (b == 0xC3 && (n1 == 0x93 || n1 == 0xB3)) {
            *out++ = n1 == 0x93 ? char(0xD3) : char(0xF3);
            i += 2;
        } else if ((b == 0xC4 && n1 >= 0x84 && n1 <= 0x99) ||
                   (b == 0xC5 && ((n1 >= 0x81 && n1 <= 0x9B) || (n1 >= 0xB9 && n1 <= 0xBC)))) {
            // Joins the low five bits of the lead byte with the low six of the next: 0xC5 0x82
            // gives 5 * 64 + 2 = 0x142, which is ł and becomes 0xB3.
            const unsigned code = (unsigned(b & 0x1F) << 6) | (n1 & 0x3F);
            // Stays 0xFF for a letter of these ranges that has no case below, such as U+0148.
            unsigned char c = 0xFF;
            switch (code) {
            case 0x104:
                c = 0xA5;
                break;
            case 0x105:
                c = 0xB9;
                break;
            case 0x106:
                c = 0xC6;
                break;
            case 0x107:
                c = 0xE6;
                break;
            case 0x118:
                c = 0xCA;
                break;
            case 0x119:
                c = 0xEA;
                break;
            case 0x141:
                c = 0xA3;
                break;
            case 0x142:
                c = 0xB3;
                break;
            case 0x143:
                c = 0xD1;
                break;
            case 0x144:
                c = 0xF1;
                break;
            case 0x15A:
                c = 0x8C;
                break;
            case 0x15B:
                c = 0x9C;
                break;
            case 0x179:
                c = 0x8F;
                break;
            case 0x17A:
                c = 0x9F;
                break;
            case 0x17B:
                c = 0xAF;
                break;
            case 0x17C:
                c = 0xBF;
                break;
            default:
                break;
            }
            *out++ = static_cast<char>(c);
            i += 2;
        } else if (b == 0xE2) {
            // Without 0x80 behind it, 0xE2 is copied as a character of its own, and the next byte
            // is then examined afresh.
            if (n1 != 0x80) {
                *out++ = char(0xE2);
                i += 1;
            } else {
                const unsigned char n2 = in[i + 2]; // readable: n1 is not the terminator
                // Stepping on by three would jump over the terminator, so the loop ends here with
                // one '?' written.
                if (n2 == 0) {
                    *out++ = kUnknown;
                    break;
                }
                *out++ = n2 == 0x93 ? '-' : n2 == 0x9D ? '"' : kUnknown;
                i += 3;
            }
        } else if (b == 0xCB && n1 == 0x99) {
            *out++ = char(0xFF);
            i += 2;
        } else if (b >= 0xC0 && b <= 0xC7 && b != 0xC6) {
            *out++ = kUnknown;
            // A lead byte right before the terminator: moving on by two would read past the end of
            // the text.
            if (n1 == 0) break;
            i += 2;
        } else {
            *out++ = static_cast<char>(b);
            i += 1;
        }
    }
    *out = 0;
    return text;
}

char* maz_ibm(char* text) {
    return map_in_place(text, kMazTo1250);
}
char* dos_maz(char* text) {
    return map_in_place(text, kCp852ToMaz);
}
char* w1250_ascii(char* text) {
    return map_in_place(text, kAscii);
}

int cmp_uascii_uascii(const void* first, const void* second) {
    const auto* a = static_cast<const unsigned char*>(first);
    const auto* b = static_cast<const unsigned char*>(second);
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    for (;; ++a, ++b) {
        // Upper and lower case share a weight, so 'A' against 'a' gives 65 - 65 = 0 and the loop
        // goes on, while Ą (0x8F) against 'B' gives 66 - 67 = -1.
        const int d = int(kMazoviaWeights[*a]) - int(kMazoviaWeights[*b]);
        if (d != 0) return d;
        // Only the terminator has weight 0, so equal weights with *a at its end mean that b has
        // ended too. A shorter text differs at its terminator and sorts first, and neither text is
        // read beyond its end.
        if (!*a) return 0;
    }
}

// The limit n counts key bytes written, not source bytes read, so skipped spaces use up none of
// it. "Ąb a" in Windows-1250 gives the key 66, 67, 65.
void convert_polish(char* destination, const char* source, int n) {
    if (!destination) return;
    int out = 0;
    if (source)
        for (const char* p = source; *p && out < n; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            if (w1250_ctype[b] & W1250_SPACE) continue;
            // Weights run up to 255, so keys have to be compared as unsigned bytes, as strcmp
            // does.
            destination[out++] = static_cast<char>(w1250_collation[b]);
        }
    destination[out] = 0;
}
