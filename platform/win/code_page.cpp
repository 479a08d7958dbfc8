/*
 * Converts texts between UTF-16 and either UTF-8 or Windows-1250. The two functions that take a
 * code page number only choose a converter. The UTF-8 converters work through code points: one
 * side decodes a sequence or a surrogate pair, and the append functions encode the result,
 * replacing what is no character. Windows-1250 goes unit by unit through one table, which is
 * inverted on first use for the way back.
 */
#include "platform/win/code_page.h"

#include <array>

namespace win {

namespace {

// Windows-1250, bytes 0x80-0xFF.
constexpr char16_t kHigh1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

bool is_character(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Whether a high and a low surrogate, one character, stand at i.
bool surrogate_pair_at(std::u16string_view text, size_t i) {
    // i must lie inside the text. The size test comes before the read of text[i + 1], so a high
    // surrogate at the very end counts as a lone one.
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
           text[i + 1] <= 0xDFFF;
}

} // namespace

void append_utf16(std::u16string& out, char32_t c) {
    if (!is_character(c)) c = 0xFFFD;
    if (c >= 0x10000) {
        // The 20 bits above 0x10000 are split in two halves: 0x1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        out += char16_t(0xD800 + ((c - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

void append_utf8(std::string& out, char32_t c) {
    if (!is_character(c)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // The lead byte takes the top four bits and each further byte six: 0x20AC becomes E2 82
        // AC.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// c can hold a partial value when the result is 0, so callers test the length before they use it.
size_t utf8_sequence(std::string_view text, char32_t& c) {
    if (text.empty()) return 0;
    const unsigned char b = static_cast<unsigned char>(text[0]);
    size_t len;
    char32_t min;
    if (b < 0x80) {
        c = b;
        // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII
        // characters.
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < len) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cb = static_cast<unsigned char>(text[k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms of three and four bytes show only in the finished value: E0 80 AF decodes to
    // 0x2F, below the minimum 0x800. The same test drops surrogates and, after a lead byte F4,
    // values above 0x10FFFF.
    return c >= min && is_character(c) ? len : 0;
}

std::u16string utf8_to_wide(std::string_view text) {
    std::u16string out;
    // The byte count is enough room: no sequence gives more units than it has bytes, and an
    // invalid byte gives one.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c;
        const size_t len = utf8_sequence(text.substr(i), c);
        if (len) {
            append_utf16(out, c);
            i += len;
        } else {
            // In E2 82 41 the first two bytes fail one after the other, so the result is two
            // U+FFFD and then 'A'.
            out += char16_t(0xFFFD); // and go on behind the first byte
            ++i;
        }
    }
    return out;
}

std::string wide_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    append_utf8(out, text);
    return out;
}

void append_utf8(std::string& out, std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // c already holds the high surrogate when ++i steps to the low one; the loop's own step
        // then passes the pair.
        if (surrogate_pair_at(text, i)) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        append_utf8(out, c); // a lone surrogate becomes U+FFFD there
    }
}

char16_t cp1250_char(unsigned char byte) {
    // The table starts at byte 0x80, so 0x8A reads entry 10, U+0160.
    return byte < 0x80 ? char16_t(byte) : kHigh1250[byte - 0x80];
}

int cp1250_byte(char16_t ch) {
    if (ch < 0x80) return ch;
    // Built once, on the first character from 0x80 up, and never freed, so it stays usable while
    // static objects are destroyed. Entries not filled in remain 0.
    static const std::array<unsigned char, 0x10000>* table = [] {
        auto* t = new std::array<unsigned char, 0x10000>();
        for (int b = 0x80; b < 0x100; ++b)
            (*t)[kHigh1250[b - 0x80]] = static_cast<unsigned char>(b);
        return t;
    }();
    const unsigned char b = (*table)[ch];
    // 0 can mean "no byte" because the table stores only bytes from 0x80 up; character 0 has
    // already returned above.
    return b == 0 ? -1 : b;
}

std::u16string cp1250_to_wide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += cp1250_char(static_cast<unsigned char>(c));
    return out;
}

std::string wide_to_cp1250(std::u16string_view text, bool* used_default) {
    std::string out;
    out.reserve(text.size());
    bool defaulted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const int b = cp1250_byte(c);
        if (b >= 0) {
            out += char(b);
            continue;
        }
        // A surrogate pair is one character and gets one default character.
        if (surrogate_pair_at(text, i)) ++i;
        out += '?';
        defaulted = true;
    }
    // Written on success too, so a caller needn't clear the flag first.
    if (used_default) *used_default = defaulted;
    return out;
}

// CP_ACP equals CP_UTF8 and takes the first branch. An empty result can mean an empty text or an
// unknown code page.
std::u16string MultiByteToWideChar(unsigned code_page, std::string_view text) {
    if (code_page == CP_UTF8) return utf8_to_wide(text);
    if (code_page == CP_1250) return cp1250_to_wide(text);
    return {};
}

std::string WideCharToMultiByte(unsigned code_page, std::u16string_view text, bool* used_default) {
    // Cleared here for the paths that don't touch it. UTF-8 output leaves it false even where a
    // lone surrogate was replaced.
    if (used_default) *used_default = false;
    if (code_page == CP_UTF8) return wide_to_utf8(text);
    if (code_page == CP_1250) return wide_to_cp1250(text, used_default);
    return {};
}

} // namespace win
