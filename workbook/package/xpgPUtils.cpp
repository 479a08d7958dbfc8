#include "workbook/package/xpgPUtils.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/exception.h"

// ---- text encodings -------------------------------------------------------

UnicodeString AsciiToUnicode(std::string_view text) {
    UnicodeString out(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = char16_t(static_cast<unsigned char>(text[i]));
    return out;
}

namespace {

std::string Narrow(const UnicodeString& text) {
    // Numbers, booleans and dates are ASCII; anything else fails the parse.
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text)
        out += c < 0x80 ? char(c) : '\x01';
    return out;
}

bool IsBlank(char16_t c) {
    return c <= u' ';
}

std::string_view TrimAscii(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Sign, optional hexadecimal prefix, digits; the whole text must be used.
bool ParseInt32(std::string_view s, int32_t& value) {
    s = TrimAscii(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && (s.front() == 'x' || s.front() == 'X')) {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (error != std::errc() || end != s.data() + s.size()) return false;
    int64_t result;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull) return false;
        result = int32_t(uint32_t(magnitude)); // hexadecimal wraps like a 32-bit pattern
        if (negative) result = -result;
    } else {
        if (magnitude > 2147483648ull) return false;
        result = negative ? -int64_t(magnitude) : int64_t(magnitude);
        if (result > INT32_MAX) return false;
    }
    value = int32_t(result);
    return true;
}

} // namespace

// ---- integers and booleans -----------------------------------------------

UnicodeString XmlIntToStr(int64_t value) {
    return AsciiToUnicode(std::to_string(value));
}

UnicodeString XmlIntToHexStr(int64_t value, int digits) {
    uint64_t bits = value >= INT32_MIN && value < 0 ? uint32_t(int32_t(value)) : uint64_t(value);
    char buf[32];
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, bits, 16);
    (void)error;
    std::string hex(buf, end);
    for (auto& c : hex)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (int(hex.size()) < digits) hex.insert(0, size_t(digits) - hex.size(), '0');
    return AsciiToUnicode(hex);
}

int32_t XmlStrHexToIntDef(const UnicodeString& text, int32_t defaultValue) {
    std::string s = Narrow(text);
    int32_t value = 0;
    if (!s.empty() && s[0] == '#') {
        std::string_view digits = TrimAscii(std::string_view(s).substr(1));
        uint64_t magnitude = 0;
        auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 16);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            magnitude > 0xFFFFFFFFull)
            return defaultValue;
        return int32_t(uint32_t(magnitude));
    }
    return ParseInt32(s, value) ? value : defaultValue;
}

bool XmlTryStrToInt(const UnicodeString& text, int32_t& value) {
    return ParseInt32(Narrow(text), value);
}

bool XmlTryStrToInt(std::string_view text, int32_t& value) {
    return ParseInt32(text, value);
}

bool XmlTryStrToInt(const UnicodeString& text, uint32_t& value) {
    int32_t signedValue = 0;
    if (!ParseInt32(Narrow(text), signedValue)) return false;
    value = uint32_t(signedValue);
    return true;
}

UnicodeString XmlBoolToStr(bool value) {
    return value ? u"1" : u"0";
}

bool XmlStrToBool(const UnicodeString& text) {
    UnicodeString lower = LowerTextAscii(text);
    if (lower == u"true" || lower == u"1" || lower == u"t") return true;
    if (lower == u"false" || lower == u"0" || lower == u"f") return false;
    throw Exception(u"Invalid boolean value \"" + text + u"\"");
}

bool XmlTryStrToBool(const UnicodeString& text, bool& value) {
    UnicodeString lower = LowerTextAscii(text);
    if (lower == u"true") {
        value = true;
        return true;
    }
    if (lower == u"false") {
        value = false;
        return true;
    }
    return false;
}

// ---- floating point --------------------------------------------------------

namespace {

// A decimal of at most 4 places and 15 digits written plainly ("-12.375",
// "0.0025"), the form of most fractional numbers of a sheet, faster than the
// shortest-digits search: m / 10^k for the smallest k that reads back as
// value. Fifteen digits of a decimal always come back from a double, so at
// that k no other decimal of as many digits reads back as value: the digits
// are those the search finds. Returns 0 for any other number, after one
// test for most of them (a number of more places lies far from an integer
// when scaled by 10^4).
size_t ShortDecimalToChars(double value, char* out) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4};
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e11)) return 0;
    // Rounded to the nearest integer (exact below 2^52, no call). A k that
    // reads back lies within a few units in the last place of an integer.
    auto nearInteger = [](double scaled, double& m) {
        m = double(int64_t(scaled + 0.5));
        return std::fabs(scaled - m) <= scaled * 1e-13;
    };
    double m = 0;
    if (!nearInteger(magnitude * kPow10[4], m)) return 0;
    for (int k = 1; k <= 4; ++k) {
        if (!nearInteger(magnitude * kPow10[k], m) || m / kPow10[k] != magnitude) continue;
        // The smallest k: m does not end in 0.
        char text[20];
        char* end = std::to_chars(text, text + sizeof text, uint64_t(m)).ptr;
        const int count = int(end - text);
        char* p = out;
        if (value < 0) *p++ = '-';
        if (count > k) {
            std::memcpy(p, text, size_t(count - k));
            p += count - k;
            *p++ = '.';
            std::memcpy(p, text + (count - k), size_t(k));
            p += k;
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = count; i < k; ++i)
                *p++ = '0';
            std::memcpy(p, text, size_t(count));
            p += count;
        }
        return size_t(p - out);
    }
    return 0;
}

} // namespace

size_t XmlFloatToChars(double value, char* out) {
    char* p = out;
    auto put = [&p](const char* text) {
        while (*text)
            *p++ = *text++;
    };
    if (std::isnan(value)) {
        put("NAN");
        return size_t(p - out);
    }
    if (std::isinf(value)) {
        put(value < 0 ? "-INF" : "INF");
        return size_t(p - out);
    }
    if (value == 0) {
        *p++ = '0';
        return 1;
    }
    // Whole numbers below 10^15 are written as integers.
    if (value > -1e15 && value < 1e15 && value == double(int64_t(value))) {
        auto [end, error] = std::to_chars(out, out + kXmlFloatChars, int64_t(value));
        (void)error;
        return size_t(end - out);
    }
    if (const size_t n = ShortDecimalToChars(value, out)) return n;
    // The fewest digits (at most 17) that read back as the same double, as
    // the shortest scientific form gives them: [-]d[.ddd]e(+|-)dd[d].
    char buf[40];
    const char* end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    const char* q = buf;
    if (*q == '-') {
        *p++ = '-';
        ++q;
    }
    // The exponent: two or three digits after its sign, at the end.
    const char* e = end - 3;
    int exponent = (e[1] - '0') * 10 + (e[2] - '0');
    if (*e != '+' && *e != '-') {
        exponent += (e[0] - '0') * 100;
        --e;
    }
    if (*e == '-') exponent = -exponent;
    --e; // the 'e'
    // The digits: the first, then those after the point (none zero at the end).
    const char* digits = q;
    const char* rest = q + 2;
    const size_t more = e > q + 1 ? size_t(e - rest) : 0;
    const size_t count = 1 + more;
    auto digit = [&](size_t i) { return i == 0 ? digits[0] : rest[i - 1]; };
    if (exponent < -5 || exponent >= 15) {
        *p++ = digits[0];
        if (more > 0) {
            *p++ = '.';
            std::memcpy(p, rest, more);
            p += more;
        }
        *p++ = 'E';
        p = std::to_chars(p, out + kXmlFloatChars, exponent).ptr;
    } else if (exponent >= 0) {
        // More digits than the integer part (a whole number took the path
        // above): the point falls inside the digits.
        const size_t intDigits = size_t(exponent) + 1;
        for (size_t i = 0; i < intDigits; ++i)
            *p++ = i < count ? digit(i) : '0';
        if (count > intDigits) {
            *p++ = '.';
            for (size_t i = intDigits; i < count; ++i)
                *p++ = digit(i);
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            *p++ = '0';
        *p++ = digits[0];
        std::memcpy(p, rest, more);
        p += more;
    }
    return size_t(p - out);
}

UnicodeString XmlFloatToStr(double value) {
    char buf[kXmlFloatChars];
    const size_t n = XmlFloatToChars(value, buf);
    return UnicodeString(buf, buf + n);
}

namespace {

// Plain decimals ("-12.375") of at most 15 digits, the form of most numbers
// in a file: the digits as an integer are exact, as is the power of ten, and
// one division rounds once, to the double the full parse gives. False for
// any other form.
bool TryPlainDecimal(std::string_view v, double& value) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    size_t i = 0;
    const bool negative = !v.empty() && v[0] == '-';
    if (negative) ++i;
    const size_t first = i;
    uint64_t digits = 0;
    int count = 0, scale = 0;
    bool point = false;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + uint64_t(c - '0');
            ++count;
            scale += point ? 1 : 0;
        } else if (c == '.' && !point && i > first && i + 1 < v.size()) {
            point = true;
        } else {
            return false;
        }
    }
    if (count == 0 || count > 15) return false;
    const double result = double(digits) / kPow10[scale];
    value = negative ? -result : result;
    return true;
}

// The double nearest a number that from_chars finds outside the doubles:
// the largest double when its magnitude is too large, 0 when too small,
// with its sign.
double OutOfRangeFloat(std::string_view v) {
    const bool negative = !v.empty() && v[0] == '-';
    // The magnitude's decimal exponent: the digits before the point (leading
    // zeros left out, those after the point counted down) plus the exponent.
    int64_t exponent = 0;
    bool point = false, seen = false;
    size_t i = negative ? 1 : 0;
    for (; i < v.size() && v[i] != 'e' && v[i] != 'E'; ++i) {
        if (v[i] == '.') {
            point = true;
        } else if (v[i] != '0' || seen) {
            if (!seen && point) break; // the first digit after leading zeros
            seen = true;
            if (!point) ++exponent;
        } else if (point) {
            --exponent;
        }
    }
    while (i < v.size() && v[i] != 'e' && v[i] != 'E')
        ++i;
    if (i < v.size()) {
        // The written exponent may not fit in 64 bits ("1e-99999999999999999999"):
        // it stops growing far beyond any count of digits, where its sign
        // alone decides.
        constexpr int64_t kExponentCap = std::numeric_limits<int64_t>::max() / 16;
        size_t j = i + 1;
        const bool down = j < v.size() && v[j] == '-';
        if (j < v.size() && (v[j] == '-' || v[j] == '+')) ++j;
        int64_t e = 0;
        for (; j < v.size() && v[j] >= '0' && v[j] <= '9'; ++j)
            if (e < kExponentCap) e = e * 10 + (v[j] - '0');
        exponent += down ? -e : e;
    }
    const double magnitude = exponent > 0 ? std::numeric_limits<double>::max() : 0.0;
    return negative ? -magnitude : magnitude;
}

} // namespace

bool XmlTryStrToFloat(std::string_view text, double& value) {
    std::string_view v = TrimAscii(text);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty() || v.front() == '+') return false;
    if (TryPlainDecimal(v, value)) return true;
    double result = 0;
    auto [end, error] =
        std::from_chars(v.data(), v.data() + v.size(), result, std::chars_format::general);
    if (end != v.data() + v.size()) return false;
    if (error == std::errc::result_out_of_range) {
        // A number beyond the doubles (the largest double written with too
        // few digits, 1.797693134862316E+308) is the nearest one: the
        // largest, or 0 for one too small.
        result = OutOfRangeFloat(v);
    } else if (error != std::errc()) {
        return false;
    }
    value = result;
    return true;
}

bool XmlTryStrToFloat(const UnicodeString& text, double& value) {
    // Numbers are short: narrowed on the stack, no allocation.
    char buf[64];
    if (text.size() > sizeof buf) return XmlTryStrToFloat(std::string_view(Narrow(text)), value);
    for (size_t i = 0; i < text.size(); ++i)
        buf[i] = text[i] < 0x80 ? char(text[i]) : '\x01';
    return XmlTryStrToFloat(std::string_view(buf, text.size()), value);
}

double XmlStrToFloat(const UnicodeString& text) {
    double value = 0;
    return XmlTryStrToFloat(text, value) ? value : 0.0;
}

double XmlStrToFloat(std::string_view text) {
    double value = 0;
    return XmlTryStrToFloat(text, value) ? value : 0.0;
}

// ---- dates -----------------------------------------------------------------

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(y + (month <= 2));
}

const int64_t kEpochDays = DaysFromCivil(1899, 12, 30);
constexpr int64_t kMsPerDay = 86400000;

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool ReadDigits(std::string_view& s, size_t count, int& value) {
    if (s.size() < count) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    s.remove_prefix(count);
    return true;
}

bool Take(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

} // namespace

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochDays;
    double time =
        double(((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + msec) / double(kMsPerDay);
    return days >= 0 ? double(days) + time : double(days) - time;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec) {
    if (!std::isfinite(value)) value = 0;
    double whole = std::trunc(value);
    int64_t days = int64_t(whole);
    int64_t ms = std::llround(std::fabs(value - whole) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        days += 1;
    }
    CivilFromDays(days + kEpochDays, year, month, day);
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

UnicodeString XmlDateTimeToStr(TDateTime value) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(value, y, mo, d, h, mi, s, ms);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%.2d-%.2dT%.2d:%.2d:%.2dZ", y, mo, d, h, mi, s);
    return AsciiToUnicode(buf);
}

bool XmlTryStrToDateTime(const UnicodeString& text, TDateTime& value) {
    std::string narrow = Narrow(text);
    std::string_view s = TrimAscii(narrow);
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    double fraction = 0;
    if (!ReadDigits(s, 4, year)) return false;
    if (Take(s, '-')) {
        if (!ReadDigits(s, 2, month)) return false;
        if (Take(s, '-') && !ReadDigits(s, 2, day)) return false;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
    int offsetMinutes = 0;
    if (!s.empty() && (s.front() == 'T' || s.front() == 't' || s.front() == ' ')) {
        s.remove_prefix(1);
        if (!ReadDigits(s, 2, hour) || !Take(s, ':') || !ReadDigits(s, 2, minute)) return false;
        if (Take(s, ':')) {
            if (!ReadDigits(s, 2, second)) return false;
            if (Take(s, '.') || Take(s, ',')) {
                double scale = 0.1;
                size_t n = 0;
                while (n < s.size() && s[n] >= '0' && s[n] <= '9') {
                    fraction += (s[n] - '0') * scale;
                    scale /= 10;
                    ++n;
                }
                if (n == 0) return false;
                s.remove_prefix(n);
            }
        }
        if (hour > 24 || minute > 59 || second > 60) return false;
        if (hour == 24 && (minute != 0 || second != 0 || fraction != 0)) return false;
        if (second == 60) second = 59; // a leap second reads as the second before it
        if (Take(s, 'Z') || Take(s, 'z')) {
        } else if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            int sign = s.front() == '-' ? -1 : 1;
            s.remove_prefix(1);
            int oh = 0, om = 0;
            if (!ReadDigits(s, 2, oh)) return false;
            if (Take(s, ':')) {
                if (!ReadDigits(s, 2, om)) return false;
            } else if (!s.empty() && !ReadDigits(s, 2, om)) {
                return false;
            }
            if (oh > 23 || om > 59) return false;
            offsetMinutes = sign * (oh * 60 + om);
        }
    }
    if (!s.empty()) return false;
    int64_t days = DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochDays;
    int64_t ms = ((int64_t(hour) * 60 + minute - offsetMinutes) * 60 + second) * 1000 +
                 std::llround(fraction * 1000);
    // Move whole days out of the time so that the fraction stays a time of day.
    int64_t carry = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    days += carry;
    ms -= carry * kMsPerDay;
    double time = double(ms) / double(kMsPerDay);
    value = days >= 0 ? double(days) + time : double(days) - time;
    return true;
}

TDateTime XmlStrToDateTime(const UnicodeString& text) {
    TDateTime value = 0;
    return XmlTryStrToDateTime(text, value) ? value : 0.0;
}

// ---- hashes and strings ------------------------------------------------------

uint32_t CalcHash_A(const UnicodeString& text) {
    uint32_t sum = 0;
    for (char16_t c : text)
        sum += uint32_t(c & 0xFF) + uint32_t(c >> 8);
    return sum;
}

uint32_t CalcHash_B(const UnicodeString& text) {
    uint32_t h = 0, a = 63689;
    for (char16_t c : text) {
        h = h * a + c;
        a *= 378551;
    }
    return h;
}

UnicodeString NameOfQName(const UnicodeString& text) {
    size_t at = text.find(u':');
    return at == UnicodeString::npos ? text : text.substr(at + 1);
}

std::vector<uint8_t> XPGDecodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (unsigned char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) continue;
        bits = (bits << 6) | uint32_t(v);
        if (++count == 4) {
            out.push_back(uint8_t(bits >> 16));
            out.push_back(uint8_t(bits >> 8));
            out.push_back(uint8_t(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 3) {
        out.push_back(uint8_t(bits >> 10));
        out.push_back(uint8_t(bits >> 2));
    } else if (count == 2) {
        out.push_back(uint8_t(bits >> 4));
    }
    return out;
}

void HtmlCheckText(UnicodeString& text) {
    auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    size_t first = 0, last = text.size();
    while (first < last && isBreak(text[first]))
        ++first;
    while (last > first && isBreak(text[last - 1]))
        --last;
    UnicodeString out;
    out.reserve(last - first);
    for (size_t i = first; i < last; ++i) {
        char16_t c = text[i];
        if (isBreak(c)) {
            if (i + 1 < last && isBreak(text[i + 1]) && text[i + 1] != c) ++i; // CR LF or LF CR
            out += u' ';
        } else {
            out += c;
        }
    }
    text = std::move(out);
}

UnicodeString TrimText(const UnicodeString& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// ---- error sink --------------------------------------------------------------

void TXpgPErrors::Error(TXpgErrorMsg kind, const UnicodeString& name, int row) {
    FKind = kind;
    FErrorText = u"Row " + XmlIntToStr(row) + u": " +
                 (kind == xemUnknownAttribute ? u"Unknown Attribute \""
                  : kind == xemUnknownElement ? u"Unknown Element \""
                                              : u"Unknown Value \"") +
                 name + u"\"";
    if (FErrorEvent) FErrorEvent(*this);
}
