#include "base/xml_encoding.h"

#include <cstring>

#include "base/code_pages.h"
#include "platform/win/code_page.h"

namespace {

ENCD_type g_encoding = ENCD_UTF_8;

const char* const encoding_names[] = {"none", "iso-8859-2", "utf-8"};

// One Windows-1250 byte in ISO-8859-2.
unsigned char w1250_to_iso2_byte(unsigned char c) {
    char in = char(c), out;
    w1250_iso2_dsl(&out, &in, 1);
    return static_cast<unsigned char>(out);
}

void append_utf8(std::string& out, char32_t c) {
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

// The length of the well-formed UTF-8 sequence at p and its code point; 0 when
// none starts there (overlong forms, surrogates and values above U+10FFFF
// included).
int utf8_sequence(const unsigned char* p, char32_t& c) {
    const unsigned char b = p[0];
    int n;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0; // the terminator stops here too
        c = (c << 6) | (p[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

} // namespace

void set_encoding_type(ENCD_type type) {
    g_encoding = type;
}

ENCD_type get_encoding_type() {
    return g_encoding;
}

const char* encoding_name(ENCD_type type) {
    return type >= ENCD_NONE && type <= ENCD_UTF_8 ? encoding_names[type] : encoding_names[0];
}

bool encoding_from_name(const char* name, ENCD_type& type) {
    if (!name) return false;
    for (int i = 0; i < 3; ++i) {
        if (std::strcmp(name, encoding_names[i]) == 0) {
            type = ENCD_type(i);
            return true;
        }
    }
    return false;
}

char* utf8_to_w1250_keep(char* text) {
    if (!text) return text;
    unsigned char* in = reinterpret_cast<unsigned char*>(text);
    unsigned char* out = in;
    while (*in) {
        char32_t c;
        const int n = *in >= 0x80 ? utf8_sequence(in, c) : 0;
        if (n == 0) {
            *out++ = *in++;
            continue;
        }
        const int byte = c <= 0xFFFF ? win::cp1250_byte(char16_t(c)) : -1;
        *out++ = byte >= 0 ? static_cast<unsigned char>(byte) : '?';
        in += n;
    }
    *out = 0;
    return text;
}

char* decode(char* text) {
    if (!text) return text;
    switch (g_encoding) {
    case ENCD_ISO_8859_2:
        return iso2_w1250(text);
    case ENCD_UTF_8:
        return utf8_to_w1250_keep(text);
    default:
        return text;
    }
}

void append_code_point(std::string& text, char32_t code_point, ENCD_type type) {
    if (type != ENCD_ISO_8859_2) {
        append_utf8(text, code_point);
        return;
    }
    const int byte = code_point <= 0xFFFF ? win::cp1250_byte(char16_t(code_point)) : -1;
    text += char(byte >= 0 ? w1250_to_iso2_byte(static_cast<unsigned char>(byte)) : '?');
}

void append_encoded_byte(std::string& out, unsigned char byte, ENCD_type type) {
    switch (type) {
    case ENCD_ISO_8859_2:
        out += char(w1250_to_iso2_byte(byte));
        return;
    case ENCD_UTF_8:
        if (byte < 0x80)
            out += char(byte);
        else
            append_utf8(out, win::cp1250_char(byte));
        return;
    default:
        out += char(byte);
        return;
    }
}
