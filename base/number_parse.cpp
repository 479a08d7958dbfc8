#include "base/number_parse.h"

#include <charconv>
#include <cmath>
#include <cstring>

const char* scan_double(const char* text, double& value) {
    if (!text) return nullptr;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '+' || *p == '-') return nullptr;
    double v = 0;
    const char* end = p + std::strlen(p);
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ptr == p) return nullptr;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small: the exponent's sign tells which.
        const char* e = p;
        while (e < r.ptr && *e != 'e' && *e != 'E')
            ++e;
        v = (e < r.ptr && e[1] == '-') ? 0.0 : HUGE_VAL;
    }
    value = negative ? -v : v;
    return r.ptr;
}

const char* scan_int(const char* text, int& value) {
    if (!text) return nullptr;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+' && p[1] != '-') ++p;
    int v = 0;
    const auto r = std::from_chars(p, p + std::strlen(p), v);
    if (r.ptr == p || r.ec != std::errc()) return nullptr;
    value = v;
    return r.ptr;
}
