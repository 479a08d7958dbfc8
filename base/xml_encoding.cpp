#include "base/xml_encoding.h"

#include <cstring>
#include <string_view>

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

// Unlike win::utf8_to_wide, which puts U+FFFD for every byte that starts no
// sequence, this keeps such bytes as they are: text that is already
// Windows-1250 passes through.
char* utf8_to_w1250_keep(char* text) {
    if (!text) return text;
    const std::string_view in(text);
    char* out = text;
    for (size_t i = 0; i < in.size();) {
        char32_t c;
        const size_t n = win::utf8_sequence(in.substr(i), c);
        if (n <= 1) {
            *out++ = in[i++];
            continue;
        }
        const int byte = c <= 0xFFFF ? win::cp1250_byte(char16_t(c)) : -1;
        *out++ = byte >= 0 ? char(byte) : '?';
        i += n;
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
    // A "none" text is the file's bytes: a reference up to 255 is that byte.
    // One above has no byte of its own and is written as UTF-8 rather than
    // cut to its low byte.
    if (type == ENCD_NONE && code_point <= 0xFF) {
        text += char(code_point);
        return;
    }
    if (type != ENCD_ISO_8859_2) {
        win::append_utf8(text, code_point);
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
            win::append_utf8(out, win::cp1250_char(byte));
        return;
    default:
        out += char(byte);
        return;
    }
}
