/*
 * Converts between bytes and base64 text, three bytes against four characters, by packing a group
 * into one integer and slicing it into 6-bit or 8-bit pieces. The encoder takes its characters
 * from the alphabet string, and the decoder inverts that string by character ranges, so the two
 * must agree. Both create the result buffer first, so null input still yields one to delete.
 */
#include "base/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

QvBuff* base64_encode(const unsigned char* bytes, unsigned int length) {
    auto* out = new QvBuff();
    if (!bytes) return out;
    unsigned int i = 0;
    for (; i + 3 <= length; i += 3) {
        // The first byte takes the top bits: 0x4D 0x61 0x6E packs to 0x4D616E, whose pieces 19,
        // 22, 5 and 46 give "TWFu".
        const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        out->add_char(kAlphabet[v >> 18]);
        out->add_char(kAlphabet[(v >> 12) & 63]);
        out->add_char(kAlphabet[(v >> 6) & 63]);
        out->add_char(kAlphabet[v & 63]);
    }
    if (length - i == 1) {
        const unsigned v = unsigned(bytes[i]) << 16;
        out->add_char(kAlphabet[v >> 18]);
        out->add_char(kAlphabet[(v >> 12) & 63]);
        out->add_char('=');
        out->add_char('=');
    } else if (length - i == 2) {
        const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8;
        out->add_char(kAlphabet[v >> 18]);
        out->add_char(kAlphabet[(v >> 12) & 63]);
        out->add_char(kAlphabet[(v >> 6) & 63]);
        out->add_char('=');
    }
    return out;
}

QvBuff* base64_decode(const unsigned char* text, unsigned int length) {
    auto* out = new QvBuff();
    if (!text) return out;
    unsigned group = 0;
    int count = 0;
    for (unsigned int i = 0; i < length; ++i) {
        const int v = value_of(text[i]);
        if (v < 0) break;
        group = group << 6 | unsigned(v);
        if (++count == 4) {
            out->add_uchar(static_cast<unsigned char>(group >> 16));
            out->add_uchar(static_cast<unsigned char>(group >> 8));
            out->add_uchar(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    // Two characters hold 12 bits, the low 4 being filler: "TQ" is 19 and 16, so group is 0x4D0
    // and the byte 0x4D. Three characters hold 18 bits with 2 of filler.
    if (count == 2) {
        out->add_uchar(static_cast<unsigned char>(group >> 4));
    } else if (count == 3) {
        out->add_uchar(static_cast<unsigned char>(group >> 10));
        out->add_uchar(static_cast<unsigned char>(group >> 2));
    }
    return out;
}
