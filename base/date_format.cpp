/*
 * Turns dates into text, with two kinds of storage for the result. The format functions take a
 * buffer from get_format_buffer for each text, while both prepare_date forms share one static
 * buffer, so each text they write replaces the previous one.
 */
#include "base/date_format.h"

#include <cstdio>
#include <cstring>

#include "base/number_format.h"

const char* format_date(int year, int month, int day) {
    char* out = get_format_buffer();
    std::snprintf(out, 101, "%4d-%02d-%02d", year, month, day);
    return out;
}

const char* format_date(TDateTime value) {
    int y = 0, m = 0, d = 0;
    if (!decode_date(value, y, m, d)) {
        char* out = get_format_buffer();
        out[0] = 0;
        return out;
    }
    return format_date(y, m, d);
}

const char* format_date(Qv_Short_Date date) {
    if (date.get_day() == 0) return nullptr;
    int y = 0, m = 0, d = 0;
    date.get(&y, &m, &d);
    return format_date(y, m, d);
}

const char* format_to_yyyy_mm_dd(const char* text) {
    // strnlen looks at no more than six bytes, and the precisions below take two each: "240131"
    // becomes "2024-01-31".
    if (!text || strnlen(text, 6) < 6) return nullptr;
    char* out = get_format_buffer();
    std::snprintf(out, 101, "20%2.2s-%2.2s-%2.2s", text, text + 2, text + 4);
    return out;
}

namespace {

char g_prepared[16];

} // namespace

const char* prepare_date(TDateTime value) {
    int y = 0, m = 0, d = 0;
    g_prepared[0] = 0;
    if (decode_date(value, y, m, d)) std::snprintf(g_prepared, 11, "%02d%02d%02d", y % 100, m, d);
    return g_prepared;
}

const char* prepare_date(int year, int month, int day) {
    if (year == 0 || month == 0 || day == 0) return nullptr;
    TDateTime value = 0;
    // Encoding first rejects impossible dates such as 30 February, which give an empty text rather
    // than null.
    if (!encode_date(year, month, day, value)) {
        g_prepared[0] = 0;
        return g_prepared;
    }
    return prepare_date(value);
}
