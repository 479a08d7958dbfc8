/*
 * Converts between numbers and their texts and groups digits for display. Both put_commas forms go
 * through group, which decides whether the separators fit before it shifts anything; edit_commas
 * strips the old separators and calls put_commas to set them afresh. double_from_str goes the
 * other way, reducing a localized text to plain ASCII for scan_double. The hexadecimal and Roman
 * conversions stand alone and report bad input as -1.
 */
#include "base/str_numbers.h"

#include <cstring>
#include <string>

#include "base/format_settings.h"
#include "base/number_parse.h"
#include "platform/win/code_page.h"

namespace {

template <class C> size_t length(const C* t) {
    size_t n = 0;
    while (t[n])
        ++n;
    return n;
}

template <class C> void group(C* text, int width, size_t size, C separator) {
    if (!text) return;
    size_t len = length(text);
    for (size_t i = 0; i < len; ++i)
        if (text[i] == C(',')) {
            // This happens before the checks below, so the comma is replaced even when no grouping
            // follows.
            text[i] = C('.');
            break;
        }
    size_t point = len;
    for (size_t i = 0; i < len; ++i)
        if (text[i] == C('.')) {
            point = i;
            break;
        }
    auto digit = [](C c) { return c >= C('0') && c <= C('9'); };
    if (width > 0) {
        const int fraction = static_cast<int>(len - point);
        int d = 0;
        for (size_t i = 0; i < point; ++i)
            if (digit(text[i])) ++d;
        const int rest = width - fraction;
        // d digits need (d - 1) / 3 separators. "1234.50" with width 8 has a fraction part of 3,
        // leaving 5 for 4 digits and 1 separator, so it is grouped; with width 7 it is not.
        if (rest < d + (d - 1) / 3) return;
    }
    // Besides ending early for short numbers, this keeps the unsigned point - 3 from wrapping.
    if (point < 4) return;
    // Separators go at point - 3, point - 6, ... while a digit is in front.
    size_t count = 0;
    // The digit test stops at a sign: "-123456" gets one separator, before the 4, and none behind
    // the minus.
    for (size_t pos = point - 3; pos > 0 && digit(text[pos - 1]); pos = pos > 3 ? pos - 3 : 0)
        ++count;
    if (len + count + 1 > size) return;
    size_t pos = point - 3;
    // Working from right to left leaves the positions still to come valid. In "1234567" the
    // separators go in at 4 and then at 1.
    for (size_t k = 0; k < count; ++k, pos -= 3) {
        for (size_t i = len + 1; i > pos; --i)
            text[i] = text[i - 1];
        text[pos] = separator;
        ++len;
    }
}

} // namespace

void put_commas(char* text, int width, size_t size) {
    group<char>(text, width, size, static_cast<char>(0xA0));
}

void put_commas(char16_t* text, int width, size_t size) {
    group<char16_t>(text, width, size, u'\u00A0');
}

int edit_commas(char* text, int* cursor, size_t size) {
    if (!text) return 0;
    const int before = static_cast<int>(std::strlen(text));
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) != 0xA0) *out++ = *p;
    *out = 0;
    put_commas(text, 0, size);
    const int after = static_cast<int>(std::strlen(text));
    if (cursor) {
        *cursor += after - before;
        if (*cursor < 0) *cursor = 0;
    }
    return after;
}

double double_from_str(const UnicodeString& text) {
    std::string plain;
    for (char16_t c : text) {
        // With ',' as decimal and '.' as thousand separator, "1.234,5" becomes "1234.5".
        if (c == FormatSettings.DecimalSeparator)
            plain += '.';
        else if (c == FormatSettings.ThousandSeparator || c == u'\u00A0')
            continue;
        else if (c < 0x80)
            plain += static_cast<char>(c);
        else
            plain += '?'; // no digit or sign: ends the number
    }
    double value = 0;
    return scan_double(plain.c_str(), value) ? value : 0.0;
}

char* str_to_hex(char* destination, const char* source, int n) {
    if (!destination) return destination;
    static const char digits[] = "0123456789ABCDEF";
    int out = 0;
    if (source)
        for (int i = 0; i < n; ++i) {
            // The unsigned byte keeps b >> 4 between 0 and 15, a valid index into digits.
            const auto b = static_cast<unsigned char>(source[i]);
            destination[out++] = digits[b >> 4];
            destination[out++] = digits[b & 15];
        }
    destination[out] = 0;
    return destination;
}

int hex_to_str(char* destination, const char* source) {
    if (!destination || !source) return -1;
    auto value = [](char c) {
        return (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    };
    int n = 0;
    while (*source) {
        const int hi = value(source[0]);
        // Testing source[1] here catches an odd digit at the end and keeps the step of 2 from
        // jumping over the terminator.
        if (hi < 0 || !source[1]) return -1;
        const int lo = value(source[1]);
        if (lo < 0) return -1;
        destination[n++] = static_cast<char>(hi * 16 + lo);
        source += 2;
    }
    // No terminator is written, since the bytes may include zeros; the count is the only measure
    // of the result.
    return n;
}

int roman2arabic(const char* text) {
    static const char symbols[] = "MDCLXVI";
    static const int values[] = {1000, 500, 100, 50, 10, 5, 1};
    if (!text) return -1;
    int k = 0;
    int sum = 0;
    size_t i = 0;
    while (text[i]) {
        const char c = text[i];
        bool taken = false;
        // k is not reset between symbols, so a larger symbol after a smaller one finds no match
        // and gives -1.
        while (k < 7 && !taken) {
            const char s = symbols[k];
            if (c == s) {
                sum += values[k];
                i += 1;
                taken = true;
                break;
            }
            const int smaller = (k % 2 == 0) ? k + 2 : k + 1;
            if (smaller < 7 && c == symbols[smaller] && text[i + 1] == s) {
                sum += values[k] - values[smaller];
                i += 2;
                // Moving on bars the same pair from repeating. "XIV" adds 10, then 5 - 1 at V,
                // making 14, while "IXIX" fails at its second X.
                ++k;
                taken = true;
                break;
            }
            ++k;
        }
        if (!taken) return -1;
    }
    return sum;
}
