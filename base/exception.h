#pragma once
// The general exception of the class library: an error with a message text.
// Components that report failures by exception (the workbook engine, the
// report model, the windows) raise this class or one derived from it; the
// command that started the work catches it and shows Message() to the user.
#include <exception>
#include <string>

#include "base/wide_string.h"

class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message)
        : message_(std::move(message)), utf8_(toUtf8(message_)) {}
    explicit Exception(const char* utf8) : Exception(std::string(utf8)) {}
    explicit Exception(const std::string& utf8) : message_(fromUtf8(utf8)), utf8_(utf8) {}

    // The message as the user sees it.
    const UnicodeString& Message() const noexcept { return message_; }
    // The same message in UTF-8.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    static std::string toUtf8(const UnicodeString& text);
    static UnicodeString fromUtf8(const std::string& text);

    UnicodeString message_;
    std::string utf8_;
};

// Lossless for valid UTF-16; a lone surrogate becomes U+FFFD.
inline std::string Exception::toUtf8(const UnicodeString& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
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

// Invalid or truncated sequences become U+FFFD.
inline UnicodeString Exception::fromUtf8(const std::string& text) {
    UnicodeString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        char32_t c = 0xFFFD;
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            ++i;
        } else {
            c = len == 1 ? b : b & (0x7F >> len);
            bool ok = true;
            for (size_t k = 1; k < len; ++k) {
                unsigned char cb = static_cast<unsigned char>(text[i + k]);
                if ((cb & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (cb & 0x3F);
            }
            i += ok ? len : 1;
            if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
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
