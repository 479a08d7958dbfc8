#include "host/ifc/step_string.h"

#include "host/ifc/step_string_tables.h"
#include "platform/win/code_page.h"

namespace orvana::ifc {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool starts_with(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// One character of the upper half of the current code page.
char16_t high_character(int page, unsigned code) {
    if (code >= 0xA0 && code <= 0xFF) return kIso8859High[page][code - 0xA0];
    return char16_t(code); // C1 controls: the same in every page
}

// \X2\ (width 4) or \X4\ (width 8) from `at` (after the directive) up to
// \X0\. Returns the position after it and whether the run was well formed.
std::size_t decode_hex_run(std::string_view raw, std::size_t at, int width, std::u16string& out,
                           bool& ok) {
    std::size_t end = at;
    while (end < raw.size() && hex_value(raw[end]) >= 0)
        ++end;
    std::size_t digits = end - at;
    std::size_t whole = digits - digits % std::size_t(width);
    for (std::size_t i = at; i < at + whole; i += std::size_t(width)) {
        char32_t value = 0;
        for (int k = 0; k < width; ++k)
            value = (value << 4) | char32_t(hex_value(raw[i + std::size_t(k)]));
        if (width == 4) {
            out += char16_t(value);
        } else {
            if (value > 0x10FFFF) ok = false;
            win::append_utf16(out, value);
        }
    }
    // Digits that make no whole unit are kept as written.
    if (whole != digits) {
        ok = false;
        for (std::size_t i = at + whole; i < end; ++i)
            out += char16_t(raw[i]);
    }
    if (starts_with(raw, end, "\\X0\\")) return end + 4;
    ok = false;
    return end;
}

// A raw byte sequence from `at`: a whole UTF-8 character, or one byte taken as
// Windows-1252.
std::size_t decode_raw_byte(std::string_view raw, std::size_t at, std::u16string& out) {
    char32_t c;
    if (const std::size_t len = win::utf8_sequence(raw.substr(at), c)) {
        win::append_utf16(out, c);
        return at + len;
    }
    const unsigned char b = static_cast<unsigned char>(raw[at]);
    out += b < 0xA0 ? kWindows1252Low[b - 0x80] : char16_t(b);
    return at + 1;
}

} // namespace

bool decode_step_string(std::string_view raw, std::u16string& out) {
    bool ok = true;
    int page = 0;
    std::size_t i = 0;
    const std::size_t n = raw.size();
    while (i < n) {
        char c = raw[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            i = decode_raw_byte(raw, i, out);
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c == '\'') {
            out += u'\'';
            i += (i + 1 < n && raw[i + 1] == '\'') ? 2 : 1;
            continue;
        }
        if (c != '\\') {
            out += char16_t(c);
            ++i;
            continue;
        }
        // A directive.
        if (starts_with(raw, i, "\\\\")) {
            out += u'\\';
            i += 2;
        } else if (starts_with(raw, i, "\\S\\")) {
            if (i + 3 >= n) {
                ok = false;
                out += u"\\S\\";
                i = n;
                continue;
            }
            unsigned char next = static_cast<unsigned char>(raw[i + 3]);
            std::size_t used = 4;
            // A quote or backslash after \S\ is itself written doubled.
            if ((next == '\'' || next == '\\') && i + 4 < n && raw[i + 4] == char(next)) used = 5;
            if (next >= 0x80) {
                ok = false;
                out += high_character(page, next);
            } else {
                out += high_character(page, next + 0x80u);
            }
            i += used;
        } else if (i + 3 < n && raw[i + 1] == 'P' && raw[i + 2] >= 'A' && raw[i + 2] <= 'I' &&
                   raw[i + 3] == '\\') {
            page = raw[i + 2] - 'A';
            i += 4;
        } else if (starts_with(raw, i, "\\X\\")) {
            int hi = i + 3 < n ? hex_value(raw[i + 3]) : -1;
            int lo = i + 4 < n ? hex_value(raw[i + 4]) : -1;
            if (hi < 0 || lo < 0) {
                ok = false;
                out += u"\\X\\";
                i += 3;
            } else {
                out += char16_t(hi * 16 + lo);
                i += 5;
            }
        } else if (starts_with(raw, i, "\\X2\\")) {
            i = decode_hex_run(raw, i + 4, 4, out, ok);
        } else if (starts_with(raw, i, "\\X4\\")) {
            i = decode_hex_run(raw, i + 4, 8, out, ok);
        } else if (starts_with(raw, i, "\\X0\\")) {
            ok = false; // an end without a start
            i += 4;
        } else if (starts_with(raw, i, "\\N\\")) {
            out += u'\n';
            i += 3;
        } else if (starts_with(raw, i, "\\T\\")) {
            out += u'\t';
            i += 3;
        } else {
            // A lone backslash (common in paths) stands for itself.
            out += u'\\';
            ++i;
        }
    }
    return ok;
}

} // namespace orvana::ifc
