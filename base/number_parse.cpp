#include "base/number_parse.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal order of magnitude of a number written in [p, end) (digits, an
// optional fraction and exponent): n for a value in [10^(n-1), 10^n). Only its
// sign matters: a value out of range is too large above 0, too small below.
// The exponent is held at a billion, far beyond any double.
long long decimal_order(const char* p, const char* end) {
    long long order = 0;
    bool significant = false;
    for (; p < end && is_digit(*p); ++p) {
        significant = significant || *p != '0';
        if (significant) ++order;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && is_digit(*p); ++p) {
            if (*p != '0') significant = true;
            if (!significant) --order;
        }
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) ++p;
        long long exponent = 0;
        for (; p < end && is_digit(*p); ++p)
            if (exponent < 1000000000) exponent = exponent * 10 + (*p - '0');
        order += negative ? -exponent : exponent;
    }
    return order;
}

} // namespace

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
    if (r.ec == std::errc::result_out_of_range) v = decimal_order(p, r.ptr) > 0 ? HUGE_VAL : 0.0;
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
