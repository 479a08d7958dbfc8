/*
 * Converts wide texts to the 8-bit code page, strips characters, reads numbers and makes column
 * letters. The number readers share one path: to_dot rewrites the decimal separator, then
 * parse_whole accepts the text only if nothing but white space follows a finite number.
 */
#include "base/text_utils.h"

#include <cmath>
#include <string>

#include "base/format_settings.h"
#include "base/number_parse.h"
#include "platform/win/code_page.h"

namespace {

std::string g_shared;

bool parse_whole(const std::string& text, double& value) {
    double v = 0;
    const char* end = scan_double(text.c_str(), v);
    if (!end || !std::isfinite(v)) return false;
    while (*end == ' ' || (*end >= '\t' && *end <= '\r'))
        ++end;
    if (*end) return false;
    value = v;
    return true;
}

// The decimal separator of FormatSettings becomes "."; with `keep_dots`
// existing dots stay dots, otherwise they are no number's part.
std::string to_dot(const char* text, bool keep_dots) {
    std::string s = text ? text : "";
    const char ds = static_cast<char>(FormatSettings.DecimalSeparator & 0xFF);
    if (ds == '.') return s;
    for (char& c : s) {
        // With ',' as separator "1,5" becomes "1.5", while a typed "1.5" gets a character no
        // number has, so parse_whole refuses it unless dots are kept.
        if (c == ds)
            c = '.';
        else if (c == '.' && !keep_dots)
            c = '\x01';
    }
    return s;
}

} // namespace

const char* char_from_string(const UnicodeString& text) {
    g_shared = win::wide_to_cp1250(text);
    return g_shared.c_str();
}

const char* char_from_wchar(const char16_t* text) {
    g_shared = win::wide_to_cp1250(text ? text : u"");
    return g_shared.c_str();
}

void remove_chars(UnicodeString& text, char16_t first, char16_t second) {
    UnicodeString kept;
    kept.reserve(text.size());
    for (char16_t c : text)
        if (c != first && c != second) kept += c;
    text.swap(kept);
}

bool str_to_double(const char* text, double& value) {
    return parse_whole(to_dot(text, false), value);
}

double str_to_double_def(const QvStr& text, double default_value) {
    double value = 0;
    return str_to_double(text.c_str(), value) ? value : default_value;
}

bool str_to_double_ex(const char* text, double& value) {
    value = 0;
    return parse_whole(to_dot(text, true), value);
}

UnicodeString number_to_letters(int n) {
    UnicodeString letters;
    if (n <= 0) return letters;
    // The digits run from 1 to 26 with no zero, hence m - 1: 28 gives 27 % 26 = 1, "B", then 27 /
    // 26 = 1, "A", so "AB".
    long m = n;
    for (;;) {
        letters.insert(letters.begin(), char16_t(u'A' + (m - 1) % 26));
        if (m - 1 < 26) break;
        m = (m - 1) / 26;
    }
    return letters;
}
