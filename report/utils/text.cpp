/*
 * Compares, trims, cuts, parses and formats the UTF-16 texts of the report model. Both comparisons
 * rest on fold, but sameText joins surrogate pairs and only tells equal from different, while
 * compareStrings ranks single code units by their collation_key. Numbers are not symmetric:
 * floatToStr writes the decimal separator of FormatSettings, whereas tryParsePlainNumber accepts
 * only ".". Apart from that setting, the functions share just the locale that case_locale creates
 * on first use.
 */
#include "report/utils/text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "base/format_settings.h"

namespace utils {

namespace {

// The C.UTF-8 locale's character classes, or none (ASCII rules) when the C
// library lacks it.
locale_t case_locale() {
    // Created on the first call and kept until the process ends; a local static is initialised
    // once even when several threads call.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

// The code point at i (a surrogate pair joined), i moved past it.
char32_t next_code_point(UnicodeStringView text, size_t& i) {
    char32_t c = text[i++];
    // A surrogate without its partner is returned as it is. The pair D801 DC00 gives 0x10000 + (1
    // << 10) + 0 = 0x10400.
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    return c;
}

// ASCII is folded by hand, so it neither needs the locale nor pays for the library call.
char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const locale_t locale = case_locale();
    return locale ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale)) : c;
}

// The base letters of the accented Latin letters U+00C0 to U+017F ("." for
// none): the primary weight of an accented letter is that of its base.
constexpr char16_t latin_base_first = 0xC0;
constexpr const char latin_base[] =
    "aaaaaa.ceeeeiiiidnooooo.ouuuuy.saaaaaa.ceeeeiiiidnooooo.ouuuuy.y"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii..jjkk.llllll."
    ".llnnnnnn...oooooo..rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzz.";

// How a character takes part in the order of texts shown to people.
struct CollationKey {
    uint32_t primary; // class (blank or mark, digit, letter) above the letter
    char16_t accent;  // the accented character itself; 0 for a plain one
    bool upper;
};

bool is_mark(char16_t c) {
    // Setting bit 0x20 turns A-Z into a-z, so one range test covers both cases; "@" becomes 0x60
    // and "[" becomes 0x7B, just outside the range.
    if (c < 0x80) return !((c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z'));
    return c <= 0xBF || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// The class sits above bit 23, clear of any 16-bit unit, so one comparison of primary ranks marks,
// then digits, then letters. With the locale present, U+00C9 and U+00E9 both get base "e" and
// accent U+00E9 and differ only in upper.
CollationKey collation_key(char16_t c) {
    if (c < 0x80) {
        if (c >= u'0' && c <= u'9') return {0x1000000u | c, 0, false};
        if (c >= u'a' && c <= u'z') return {0x2000000u | c, 0, false};
        if (c >= u'A' && c <= u'Z') return {0x2000000u | char16_t(c + 32), 0, true};
        return {c, 0, false};
    }
    if (is_mark(c)) return {c, 0, false};
    // Half of a surrogate pair is no character by itself, so it is not folded.
    const char16_t lower = c >= 0xD800 && c <= 0xDFFF ? c : char16_t(fold(c));
    const bool upper = lower != c;
    // The - 1 leaves out the 0 that ends the table. A letter marked "." there falls through and
    // ranks by its own code: U+00E6 comes after "z", since 0xE6 is above 0x7A.
    if (c >= latin_base_first && c < latin_base_first + sizeof latin_base - 1) {
        const char base = latin_base[c - latin_base_first];
        if (base != '.') return {0x2000000u | uint32_t(base), lower, upper};
    }
    return {0x2000000u | lower, 0, upper};
}

} // namespace

// A primary difference decides at once, while the first accent and case differences are only
// remembered. So "Abc" comes before "abd": c against d settles it, although the capital alone
// would put "Abc" last.
int compareStrings(UnicodeStringView a, UnicodeStringView b) {
    const size_t common = std::min(a.size(), b.size());
    int accent = 0, letter_case = 0;
    for (size_t i = 0; i < common; ++i) {
        if (a[i] == b[i]) continue;
        const CollationKey x = collation_key(a[i]), y = collation_key(b[i]);
        if (x.primary != y.primary) return x.primary < y.primary ? -1 : 1;
        if (accent == 0 && x.accent != y.accent) accent = x.accent < y.accent ? -1 : 1;
        if (letter_case == 0 && x.upper != y.upper) letter_case = x.upper ? 1 : -1;
    }
    // The common part matches in its base letters here, so the shorter text goes first, ahead of
    // any remembered accent or case difference.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    if (accent != 0) return accent;
    if (letter_case != 0) return letter_case;
    // Different units can still have equal keys, such as two capitals that fold to the same small
    // letter; the code units then keep the order strict.
    return a == b ? 0 : a < b ? -1 : 1;
}

UnicodeString trimText(UnicodeStringView text) {
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return UnicodeString(text.substr(begin, end - begin));
}

bool sameText(UnicodeStringView a, UnicodeStringView b) {
    // Case pairs are single code points of the same plane, so texts of
    // different lengths never compare equal.
    if (a.size() != b.size()) return false;
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // The common cases first: the same unit, or two ASCII characters.
        const char16_t x = a[i], y = b[j];
        // Surrogates are left out even when equal: D801 DC00 and D801 DC28 are a case pair, and
        // stepping over the equal D801 would leave two low halves that do not match.
        if (x == y && (x < 0xD800 || x > 0xDFFF)) {
            ++i, ++j;
            continue;
        }
        if (x < 0x80 && y < 0x80) {
            if (fold(x) != fold(y)) return false;
            ++i, ++j;
            continue;
        }
        // Each index moves by the length of its own code point, one or two units, so i and j may
        // drift apart; the final return checks that both texts were used up.
        if (fold(next_code_point(a, i)) != fold(next_code_point(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

bool fitCellText(UnicodeString& text) {
    if (text.size() <= MaxCellText) return false;
    // One unit is reserved for the ellipsis: 32766 kept units and "…" make 32767.
    size_t keep = MaxCellText - 1;
    // A high surrogate whose low half would be cut off goes too.
    if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
    text.resize(keep);
    text += u'\u2026';
    return true;
}

UnicodeString floatToStr(double value) {
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
    if (value == 0) return u"0";
    char buffer[64];
    // General format with 15 digits turns to an exponent below 1e-4 and from 1e15 on, so 64 bytes
    // are ample.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    const std::string text(buffer, end);
    const size_t exponent = text.find('e');
    UnicodeString out;
    for (size_t i = 0; i < std::min(exponent, text.size()); ++i)
        out += text[i] == '.' ? FormatSettings.DecimalSeparator : char16_t(text[i]);
    // The library writes at least two exponent digits and a "+"; both extras go, so "1e-05"
    // becomes "1E-5" and "1e+20" becomes "1E20".
    if (exponent != std::string::npos) {
        out += u'E';
        size_t p = exponent + 1;
        if (text[p] == '-') out += u'-';
        if (text[p] == '-' || text[p] == '+') ++p;
        // Stops before the last digit, so an exponent always keeps at least one.
        while (p + 1 < text.size() && text[p] == '0')
            ++p;
        for (; p < text.size(); ++p)
            out += char16_t(text[p]);
    }
    return out;
}

// The text is checked against the grammar while an ASCII copy is built for from_chars, which by
// itself would stop quietly at the first character it cannot use.
bool tryParsePlainNumber(UnicodeStringView text, double& value) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    if (end - begin > 64) return false;
    std::string narrow;
    size_t i = begin;
    auto digits = [&] {
        const size_t start = i;
        while (i < end && text[i] >= u'0' && text[i] <= u'9')
            narrow += char(text[i++]);
        return i - start;
    };
    if (i < end && (text[i] == u'+' || text[i] == u'-')) {
        // A leading "+" is dropped because from_chars does not accept one; in the exponent it
        // does, so the sign is copied there.
        if (text[i] == u'-') narrow += '-';
        ++i;
    }
    size_t count = digits();
    if (i < end && text[i] == u'.') {
        narrow += '.';
        ++i;
        count += digits();
    }
    // count covers both sides of the point, so "5." and ".5" pass and a lone "." fails.
    if (count == 0) return false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        narrow += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) narrow += char(text[i++]);
        if (digits() == 0) return false;
    }
    if (i != end) return false;
    double parsed = 0;
    const auto [stop, failure] =
        std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    // A number outside the range of double, such as 1e999, fails here; value is written only after
    // this test.
    if (failure != std::errc() || stop != narrow.data() + narrow.size()) return false;
    value = parsed;
    return true;
}

UnicodeString formatText(UnicodeStringView format,
                         std::initializer_list<FormatArgument> arguments) {
    UnicodeString out;
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out += format[i];
            continue;
        }
        size_t j = i + 1;
        // Flags, width, precision and length letters.
        while (j < format.size() && UnicodeStringView(u"-+ #0123456789.lhqjzt").find(format[j]) !=
                                        UnicodeStringView::npos)
            ++j;
        // A format that ends inside a conversion, as "100%" does, keeps that end as written.
        if (j >= format.size()) {
            out += format.substr(i);
            break;
        }
        const char16_t conversion = format[j];
        // Only an immediate "%%" is an escape; "%5%" goes to the last branch and stays as written.
        if (conversion == u'%' && j == i + 1) {
            out += u'%';
        } else if (conversion == u's' || conversion == u'S' || conversion == u'd' ||
                   conversion == u'i' || conversion == u'u') {
            if (next != arguments.end()) {
                if (const auto* text = std::get_if<UnicodeString>(&*next))
                    out += *text;
                else
                    for (char c : std::to_string(std::get<int64_t>(*next)))
                        out += char16_t(c);
                ++next;
            }
        } else {
            // No argument is used up here, so the next known conversion still gets the one due to
            // it.
            out += format.substr(i, j - i + 1); // unknown: kept as written
        }
        // Resumes after the conversion letter, since the loop adds 1.
        i = j;
    }
    return out;
}

} // namespace utils
