/*
 * Rounds numbers and turns them into display text, with helpers for separators, hexadecimal and
 * ids. The printing functions share one path: the text is built in a local scratch buffer, grouped
 * and given its separator there where wanted, and copied at the end into the next buffer of a
 * static ring. The ring and its counter are shared by all of them and by callers of
 * get_format_buffer, so each new text brings the reuse of an older one closer. FormatSettings is
 * read on each call, so a changed separator shows in the next text.
 */
#include "base/number_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/format_settings.h"
#include "base/str_numbers.h"
#include "platform/win/guid.h"

bool show_zero_ilosc = false;
bool show_zero_cena = false;
bool show_zero_norma = false;

namespace {

// Indexed by the number of decimals, which must go through clamp_decimals first to stay within 0
// to 6.
constexpr double kSteps[7] = {1, 0.1, 0.01, 0.001, 0.0001, 0.00001, 0.000001};
constexpr int kRingSize = 20;
constexpr size_t kBufferSize = 101;

// 102 bytes so that every buffer is aligned for wide results too.
struct alignas(char16_t) RingBuffer {
    char data[kBufferSize + 1];
};
RingBuffer g_ring[kRingSize];
int g_ring_counter = kRingSize;

int clamp_decimals(int d) {
    return d < 0 ? 0 : d > 6 ? 6 : d;
}

char narrow_separator() {
    return static_cast<char>(FormatSettings.DecimalSeparator & 0xFF);
}

// Texts are built in a scratch buffer large enough for any double, then copied
// to a ring buffer.
constexpr size_t kScratch = 1200;

// The largest double has 309 digits before the point, so with sign, point and 6 decimals it fits
// the scratch buffer easily. to_chars writes no terminator, hence the byte held back for it; an
// error would give an empty text.
size_t print_fixed(char* out, double value, int decimals) {
    const auto r = std::to_chars(out, out + kScratch - 1, value, std::chars_format::fixed,
                                 clamp_decimals(decimals));
    const size_t n = r.ec == std::errc() ? size_t(r.ptr - out) : 0;
    out[n] = 0;
    return n;
}

size_t print_exp18(char* out, double value) {
    const auto r = std::to_chars(out, out + kScratch - 1, value, std::chars_format::scientific, 18);
    const size_t n = r.ec == std::errc() ? size_t(r.ptr - out) : 0;
    out[n] = 0;
    return n;
}

void replace_dot(char* text) {
    const char ds = narrow_separator();
    if (ds == '.') return;
    for (char* p = text; *p; ++p)
        if (*p == '.') *p = ds;
}

// Copies a finished text into the next ring buffer, cut at 100 characters.
const char* to_ring(const char* text) {
    char* out = get_format_buffer();
    // At most 100 characters are taken, which leaves the last of the 101 bytes for the terminator.
    const size_t n = strnlen(text, kBufferSize - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
    return out;
}

const char16_t* to_ring_wide(const char* text) {
    auto* out = reinterpret_cast<char16_t*>(get_format_buffer());
    constexpr size_t kWide = kBufferSize / sizeof(char16_t); // 50 units
    size_t i = 0;
    // Stops at i = 49 at the latest, so the terminator goes into the 50th unit.
    for (; i + 1 < kWide && text[i]; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Restores the full 16-bit separator, of which the narrow text holds only the low byte:
        // U+066B arrives here as 0x6B. The grouping space 0xA0 is tested first and so wins if both
        // share that byte.
        out[i] = b == 0xA0                       ? u'\u00A0'
                 : text[i] == narrow_separator() ? FormatSettings.DecimalSeparator
                                                 : char16_t(b);
    }
    out[i] = 0;
    return out;
}

// Grouping comes first, while the decimal point is still a '.'.
const char* grouped(char* scratch, bool group, bool separator) {
    if (group) put_commas(scratch, 100, kScratch);
    if (separator) replace_dot(scratch);
    return to_ring(scratch);
}

// Drops trailing zeros but leaves at least keep decimals. "12.5000" with keep 2 has its point at
// 2, so min_end is 5 and "12.50" remains; "12.000" with keep 0 shrinks to "12." and then loses the
// point too.
void strip_zeros(char* text, int keep) {
    char* point = nullptr;
    for (char* p = text; *p; ++p)
        if (*p == '.' || *p == ',' || *p == narrow_separator()) {
            point = p;
            break;
        }
    // Without a point the zeros belong to the whole number: "100" must stay as it is.
    if (!point) return;
    size_t len = std::strlen(text);
    const size_t min_end = size_t(point - text) + 1 + size_t(keep < 0 ? 0 : keep);
    while (len > min_end && text[len - 1] == '0')
        text[--len] = 0;
    if (text + len == point + 1) text[--len] = 0;
}

} // namespace

// ---- rounding

double round_double(double value, double step) {
    // A zero step would divide by zero; NaN and infinities have nothing to round.
    if (step == 0 || std::isnan(value) || std::isinf(value)) return value;
    const double sign = value < 0 ? -1.0 : 1.0;
    // The bias makes up for decimals stored slightly too low. 1.005 / 0.01 comes out near
    // 100.49999999999999; adding 0.5000001 passes 101 and gives 1.01, where a plain 0.5 would give
    // 1.00. Working on the magnitude makes negative values mirror positive ones.
    return sign * std::floor(std::fabs(value) / step + 0.5000001) * step;
}

double* round_double(double* value, double step) {
    if (value) *value = round_double(*value, step);
    return value;
}

// The type of the second argument picks the overload: 2 means two decimals, while 2.0 means
// multiples of two.
double round_double(double value, int decimals) {
    return round_double(value, kSteps[clamp_decimals(decimals)]);
}

double round_double(double* value, int decimals) {
    if (!value) return 0;
    *value = round_double(*value, decimals);
    return *value;
}

double round_cena(double value) {
    return round_double(value, 0.01);
}

double round_cena(double* value) {
    if (!value) return 0;
    *value = round_cena(*value);
    return *value;
}

int round_up_to_int(double value) {
    if (std::isnan(value)) return 0;
    // The cast below truncates toward zero, so almost one is added first: 3.0 becomes 3.9999999999
    // and stays 3, 3.01 becomes 4.0099999999 and gives 4.
    const double v = value >= 0 ? value + 0.9999999999 : value - 0.9999999999;
    // Converting a double outside the int range is undefined, so both ends are caught before the
    // cast.
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// ---- printing

char* get_format_buffer() {
    // Counts down: the first call turns the initial 20 into index 19, and after index 0 it wraps
    // to 19 again.
    g_ring_counter = g_ring_counter == 0 ? kRingSize - 1 : g_ring_counter - 1;
    return g_ring[g_ring_counter].data;
}

const char* format_wartosc(double value, int decimals) {
    // Tests the value before rounding, so 0.001 with 2 decimals is not empty but prints as 0.00.
    if (value == 0) return to_ring("");
    char scratch[kScratch];
    const double v = round_double(value, decimals);
    if (std::fabs(v) > 1e18)
        print_exp18(scratch, v);
    else
        print_fixed(scratch, v, decimals);
    return grouped(scratch, true, true);
}

const char* format_percent(double value) {
    return format_wartosc(value, 2);
}

// Skips round_double, so to_chars rounds the exact binary value with ties to even: 0.125 with 2
// decimals gives 0.12 here and 0.13 in format_wartosc. format_ilosc switches between the two
// functions by show_zero_ilosc.
const char* format_wartosc_zero(double value, int decimals, bool group, bool separator) {
    char scratch[kScratch];
    print_fixed(scratch, value, decimals);
    return grouped(scratch, group, separator);
}

const char* format_cena(double value) {
    // Prices from 0.001 up to just under 0.005 pass this test and print as 0.00.
    if (std::fabs(value) < 0.001)
        return show_zero_cena ? format_wartosc_zero(0, 2, true, true) : to_ring("");
    char scratch[kScratch];
    if (std::fabs(value) > 1e18)
        print_exp18(scratch, value);
    else
        print_fixed(scratch, value, 2);
    return grouped(scratch, true, true);
}

const char* format_ilosc(double value) {
    // Rounding comes before the zero test, so 0.0000001 counts as zero and gives an empty text.
    const double v = round_double(value, 6);
    if (v == 0) return to_ring("");
    char scratch[kScratch];
    print_fixed(scratch, v, 6);
    strip_zeros(scratch, 0);
    put_commas(scratch, 100, kScratch);
    size_t len = std::strlen(scratch);
    const char* start = scratch;
    // Keeps the last 100 characters. The text is copied by hand because to_ring would cut the end
    // instead.
    if (len > kBufferSize - 1) start += len - (kBufferSize - 1);
    char* out = get_format_buffer();
    std::memcpy(out, start, std::strlen(start) + 1);
    replace_dot(out);
    return out;
}

const char* format_ilosc(double value, int decimals) {
    return show_zero_ilosc ? format_wartosc_zero(value, decimals, true, true)
                           : format_wartosc(value, decimals);
}

const char* format_krotnosc(double value, int decimals) {
    // Compares exactly, so 1.001 with 2 decimals still prints, as 1.00.
    if (value == 1) return to_ring("");
    return format_wartosc_zero(value, decimals, true, true);
}

const char* format_wartosc_ex(double value, int decimals, int keep) {
    char scratch[kScratch];
    print_fixed(scratch, value, decimals);
    put_commas(scratch, 100, kScratch);
    replace_dot(scratch);
    // Works after the separator was swapped in because strip_zeros also recognizes the narrow
    // separator as the point.
    strip_zeros(scratch, keep);
    return to_ring(scratch);
}

const char16_t* format_wartosc_exw(double value, int decimals, int keep) {
    char scratch[kScratch];
    print_fixed(scratch, value, decimals);
    put_commas(scratch, 100, kScratch);
    strip_zeros(scratch, keep);
    // Built with "." and converted to the wide separator on the way.
    const char ds = narrow_separator();
    // to_ring_wide widens only the separator's own low byte, so a '.' has to become that byte
    // first.
    if (ds != '.')
        for (char* p = scratch; *p; ++p)
            if (*p == '.') *p = ds;
    return to_ring_wide(scratch);
}

const char* format_int_not_zero(int value) {
    return value == 0 ? to_ring("") : int_to_str(value);
}

const char* format_int_with_delimiter(unsigned value) {
    if (value == 0) return to_ring("");
    char scratch[kScratch];
    const auto r = std::to_chars(scratch, scratch + 32, value);
    *r.ptr = 0;
    put_commas(scratch, 100, kScratch);
    return to_ring(scratch);
}

const char* int_to_str(int value) {
    char scratch[16];
    // The longest int, -2147483648, takes 11 characters, so the result needs no error check and
    // the terminator fits.
    const auto r = std::to_chars(scratch, scratch + 15, value);
    *r.ptr = 0;
    return to_ring(scratch);
}

const char16_t* int_to_wstr(int value) {
    char scratch[16];
    const auto r = std::to_chars(scratch, scratch + 15, value);
    *r.ptr = 0;
    return to_ring_wide(scratch);
}

const char* cena_to_str(double value) {
    char scratch[kScratch];
    print_fixed(scratch, value, 2);
    return to_ring(scratch);
}

const char* value_to_str(double value) {
    char scratch[kScratch];
    print_fixed(scratch, value, 6);
    replace_dot(scratch);
    return to_ring(scratch);
}

const char* double_to_str(double value, bool separator) {
    char scratch[kScratch];
    const auto r =
        std::to_chars(scratch, scratch + kScratch - 1, value, std::chars_format::general, 15);
    *(r.ec == std::errc() ? r.ptr : scratch) = 0;
    if (separator) replace_dot(scratch);
    return to_ring(scratch);
}

const char* double_to_str_dokl(double value, int decimals, bool separator) {
    char scratch[kScratch];
    // With 300 decimals even the largest double needs only about 611 characters, well within the
    // scratch buffer. The ring copy is still cut at 100.
    const int d = decimals < 0 ? 0 : decimals > 300 ? 300 : decimals;
    const auto r =
        std::to_chars(scratch, scratch + kScratch - 1, value, std::chars_format::fixed, d);
    *(r.ec == std::errc() ? r.ptr : scratch) = 0;
    if (separator) replace_dot(scratch);
    return to_ring(scratch);
}

const char* int64_to_hex_str(const uint64_t* value) {
    if (!value) return to_ring("");
    char scratch[24];
    const auto r = std::to_chars(scratch, scratch + 23, *value, 16);
    *r.ptr = 0;
    for (char* p = scratch; *p; ++p)
        if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 32);
    return to_ring(scratch);
}

// ---- separators

char* change_dot_to_DS(char* text) {
    if (text) replace_dot(text);
    return text;
}

char16_t* change_dot_to_DS(char16_t* text) {
    if (!text || FormatSettings.DecimalSeparator == u'.') return text;
    for (char16_t* p = text; *p; ++p)
        if (*p == u'.') *p = FormatSettings.DecimalSeparator;
    return text;
}

char* change_DS_to_dot(char* text) {
    const char ds = narrow_separator();
    if (!text || ds == '.') return text;
    for (char* p = text; *p; ++p)
        if (*p == ds) *p = '.';
    return text;
}

void change_dot_to_DS(std::string& target, const char* text) {
    target = text ? text : "";
    // The replacement swaps one character for one, so editing the string's own buffer leaves its
    // length right.
    change_dot_to_DS(target.data());
}

void change_DS_to_dot(std::string& target, const char* text) {
    target = text ? text : "";
    change_DS_to_dot(target.data());
}

void change_ds_separator_to_DS(UnicodeString* text) {
    if (!text) return;
    // Changes a single character, and a '.' wins over an earlier ',': in "1,234.5" the '.' is
    // replaced and the comma stays.
    size_t at = text->find(u'.');
    if (at == UnicodeString::npos) at = text->find(u',');
    if (at != UnicodeString::npos) (*text)[at] = FormatSettings.DecimalSeparator;
}

// ---- others

namespace {

// The whole text is searched for the separator before '.' is considered. With ',' as separator,
// "1.234,50" therefore shows 2 decimals and not 3. Counting ends at the first character that is no
// digit.
template <class C> int decimals_shown(const C* text, C separator) {
    if (!text) return 0;
    const C* at = nullptr;
    for (const C* p = text; *p && !at; ++p)
        if (*p == separator) at = p;
    for (const C* p = text; *p && !at; ++p)
        if (*p == C('.')) at = p;
    if (!at) return 0;
    int n = 0;
    for (const C* p = at + 1; n < 6 && *p >= C('0') && *p <= C('9'); ++p)
        ++n;
    return n;
}

} // namespace

int find_value_round(const char* text) {
    return decimals_shown(text, narrow_separator());
}

int find_value_round(const char16_t* text) {
    return decimals_shown(text, FormatSettings.DecimalSeparator);
}

const char* get_excel_number_format(SRV_RND_type decimals) {
    switch (decimals) {
    case SRV_RND_0:
        return "# ### ### ##0";
    case SRV_RND_1:
        return "# ### ### ##0.0";
    case SRV_RND_2:
        return "# ### ### ##0.00";
    case SRV_RND_4:
        return "# ### ### ##0.0000";
    case SRV_RND_5:
        return "# ### ### ##0.00000";
    case SRV_RND_6:
        return "# ### ### ##0.000000";
    // Covers SRV_RND_3 and also values outside the enumeration.
    default:
        return "# ### ### ##0.000";
    }
}

uint64_t hex_str_to_int64(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    auto digit = [](char c) {
        return (c >= '0' && c <= '9')   ? c - '0'
               : (c >= 'A' && c <= 'F') ? c - 'A' + 10
               : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                        : -1;
    };
    // The prefix is skipped only when a hexadecimal digit follows; in "0x" alone the leading 0 is
    // read as the number.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit(p[2]) >= 0) p += 2;
    if (digit(*p) < 0) return 0;
    uint64_t value = 0;
    bool overflow = false;
    for (; digit(*p) >= 0; ++p) {
        // A nonzero top digit would be shifted out by the next step. Leading zeros don't trigger
        // this, so the length of the text alone is no overflow.
        if (value >> 60) overflow = true;
        value = value << 4 | uint64_t(digit(*p));
    }
    if (overflow) return UINT64_MAX;
    // Negation modulo 2^64: "-1" gives sixteen F digits. Overflow was handled before, whatever the
    // sign.
    return negative ? ~value + 1 : value;
}

uint32_t create_id32() {
    win::GUID guid{};
    if (!win::create_guid(guid)) return 0;
    uint32_t words[4];
    std::memcpy(words, &guid, sizeof words);
    return words[0] + words[1] + words[2] + words[3];
}

bool create_id64(uint64_t* id) {
    win::GUID guid{};
    const bool ok = win::create_guid(guid);
    // A null id is accepted; the result then only tells whether a GUID could be made.
    if (id) {
        *id = 0;
        if (ok) std::memcpy(id, &guid, sizeof *id);
    }
    return ok;
}

int32_t set_text_left_right_flags(int32_t* flags, unsigned int bits) {
    if (!flags) return 0;
    *flags = static_cast<int32_t>((static_cast<uint32_t>(*flags) & ~3u) | bits);
    return *flags;
}
