/*
 * Orders texts and tests prefixes, without allocating or keeping state. The plain comparisons pass
 * a null argument to null_order and otherwise walk to the first difference, whose sign is the
 * result. strcmp_pl_i_dig works differently: it reads null as empty, steps through both texts by
 * collation weight, and hands over to read_number wherever both texts stand on a digit.
 */
#include "base/str_compare.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/code_pages.h"
#include "platform/win/logical_compare.h"

namespace {

template <class C> int null_order(const C* a, const C* b) {
    if (!a && !b) return 0;
    return a ? 1 : -1;
}

bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Reads a number at p (which is a digit); returns the position behind it.
const char* read_number(const char* p, double& value) {
    char digits[1216];
    int n = 0;
    bool point = false;
    while (n < 1215) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (is_digit(c)) {
            digits[n++] = static_cast<char>(c);
        } else if ((c == '.' || c == ',') && !point && is_digit(static_cast<unsigned char>(p[1]))) {
            // Both separators are stored as '.', the form from_chars reads. One counts only with a
            // digit behind it and only once: "12." reads as 12, and "1.2.3" reads as 1.2 and stops
            // at the second point.
            digits[n++] = '.';
            point = true;
        } else {
            break;
        }
        ++p;
    }
    const auto r = std::from_chars(digits, digits + n, value);
    // from_chars leaves value unchanged when the result is out of range, so a number too large for
    // a double would otherwise keep the caller's 0 and sort lowest.
    if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return p;
}

} // namespace

int str_cmp(const char* a, const char* b) {
    if (!a || !b) return null_order(a, b);
    return std::strcmp(a, b);
}

int wcs_cmp(const char16_t* a, const char16_t* b) {
    if (!a || !b) return null_order(a, b);
    while (*a && *a == *b)
        ++a, ++b;
    // If b is the shorter text, its terminator is the first difference and the result is positive.
    return int(*a) - int(*b);
}

int str_icmp(const char* a, const char* b) {
    if (!a || !b) return null_order(a, b);
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && ascii_lower(*x) == ascii_lower(*y))
        ++x, ++y;
    return ascii_lower(*x) - ascii_lower(*y);
}

int wcs_icmp(const char16_t* a, const char16_t* b) {
    if (!a || !b) return null_order(a, b);
    while (*a && win::to_lower(*a) == win::to_lower(*b))
        ++a, ++b;
    return int(win::to_lower(*a)) - int(win::to_lower(*b));
}

int str_ptr_cmp(const void* a, const void* b) {
    // A sort passes the addresses of the elements, which are pointers themselves, hence one
    // dereference on each side.
    return str_cmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

bool str_start_with(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool stri_start_with(const char* text, const char* prefix) {
    if (!text || !prefix) return false;
    for (; *prefix; ++prefix, ++text)
        if (polish_to_upper_seq[static_cast<unsigned char>(*prefix)] !=
            polish_to_upper_seq[static_cast<unsigned char>(*text)])
            return false;
    return true;
}

int strcmp_pl_i_dig(const char* a, const char* b) {
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        const unsigned char ca = static_cast<unsigned char>(*a);
        const unsigned char cb = static_cast<unsigned char>(*b);
        if (!ca) return 0 - int(w1250_collation[cb]);
        const int wa = w1250_collation[ca];
        const int wb = w1250_collation[cb];
        const bool digits = is_digit(ca) && is_digit(cb);
        if (wa != wb && !digits) return wa - wb;
        if (digits) {
            double va = 0, vb = 0;
            // Each call consumes at least the digit it starts on, so the loop advances. "a2"
            // against "a10" compares 2 with 10 and gives -1, while "1,50" and "1.5" are equal and
            // the walk goes on behind them.
            a = read_number(a, va);
            b = read_number(b, vb);
            if (va > vb) return 1;
            if (va < vb) return -1;
            continue;
        }
        ++a;
        ++b;
    }
}
