/*
 * Converts between UTF-8 and UTF-16 one code point at a time. fromUtf8 checks the form of each
 * sequence and leaves the check for surrogates and the upper limit to appendCodePoint.
 */
#include "host/model/unicode.h"

namespace host::model {

void appendCodePoint(std::u16string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c >= 0x10000) {
        // U+1F600 less 0x10000 is 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten,
        // 0x200, give 0xDE00.
        out += char16_t(0xD800 + ((c - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += char16_t(c);
    }
}

void appendUtf8(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The increment consumes the second unit of the pair, so the loop does not see it
            // again as a lone surrogate.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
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
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    appendUtf8(out, text);
    return out;
}

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        // The length comes from the lead byte's top bits; 0 marks a byte that cannot start a
        // sequence, such as a stray continuation byte.
        std::size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = 0xFFFD;
        if (len == 0 || i + len > text.size()) {
            ++i;
        } else {
            // Keeps the lead byte's payload: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and
            // 4.
            c = b & (0x7F >> len);
            bool ok = true;
            for (std::size_t k = 1; k < len; ++k) {
                unsigned char cb = static_cast<unsigned char>(text[i + k]);
                if ((cb & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (cb & 0x3F);
            }
            // Overlong forms are as invalid as broken ones.
            static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && c < kMin[len]) ok = false;
            // After a failure only the lead byte is skipped, so valid text behind it survives: E2
            // 41 42 gives U+FFFD, A, B.
            i += ok ? len : 1;
            if (!ok) c = 0xFFFD;
        }
        appendCodePoint(out, c);
    }
    return out;
}

} // namespace host::model
