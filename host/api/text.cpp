/*
 * Converts between UTF-8 and UTF-16 by decoding one code point at a time and encoding it again.
 * Bad input never stops a conversion: it leaves U+FFFD in the result and decoding goes on right
 * behind it.
 */
#include "host/api/text.h"

namespace orvana::api {

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The increment consumes the low surrogate, so the loop does not meet it again as a
            // lone one.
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
    return out;
}

std::u16string to_utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x06 ? 2
                              : (lead >> 4) == 0x0E ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        char32_t c = 0xFFFD;
        // A stray continuation byte or a sequence cut off by the end costs one byte, and the bytes
        // after it are tried afresh.
        if (length == 0 || i + length > text.size()) {
            ++i;
        } else {
            // The mask strips the length bits of the lead byte: 0x1F, 0x0F and 0x07 for lengths 2,
            // 3 and 4. For ASCII it would cut off a data bit, so that byte is taken whole.
            c = length == 1 ? lead : lead & (0x7F >> length);
            bool valid = true;
            for (size_t k = 1; k < length && valid; ++k) {
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                c = (c << 6) | (next & 0x3F);
            }
            // Overlong forms are invalid too.
            static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            // C0 80 decodes to 0, below the least value 0x80 for two bytes, so it is refused;
            // skipping one byte then makes 80 a second U+FFFD.
            if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c < least[length]) {
                c = 0xFFFD;
                i += 1;
            } else {
                i += length;
            }
        }
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

} // namespace orvana::api
