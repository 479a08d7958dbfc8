/*
 * Turns numbers and texts into display text as an Excel number format code asks. The constructor
 * splits the code at its semicolons, and ParseSection makes a token list of each part; after that
 * the tokens are only read. Format picks a section by condition or sign and passes it to the date
 * or the number formatter, while FormatText uses the text section. Number sections work on decimal
 * digit strings, not on the double: the digits are extracted, rounded, dealt out to the
 * placeholders as one piece per token and joined in token order. Separators come from the global
 * FormatSettings at formatting time, so a parsed mask follows a later change of them.
 */
#include "workbook/api/XLSExcelMask5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/date_time.h"
#include "base/format_settings.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Colors5.h"

// One element of a parsed section. Which fields mean something depends on kind; the rest keep
// their defaults. Positions in the token list matter too, because the number formatters keep a
// vector of text pieces with the same indexes.
struct TExcelMask::Token {
    enum Kind {
        Literal,     // Text shown as it is
        Digit,       // 0 # ? (Ch)
        Point,       // the decimal point
        Comma,       // thousands grouping or scaling
        Percent,     // % (also shown)
        Exponent,    // E+ E- e+ e- (Ch = the letter, Sign = the sign)
        Slash,       // the fraction bar
        Denominator, // a fixed denominator (Count)
        General,
        Year,  // Count letters
        Month, // Count letters; minutes when Minute is set
        Day,
        Hour,
        Second,
        SubSecond, // Count decimals of the seconds
        AmPm,      // Text: "AM/PM", "A/P" as written
        Elapsed,   // [h] [m] [s]: Ch, Count letters
        TextAt,    // @
    };
    Kind kind = Literal;
    UnicodeString text;
    char16_t ch = 0;
    char16_t sign = 0;
    // A run length for date letters, a number of decimals for SubSecond, but the denominator's
    // value itself for Denominator: 16 for "?/16".
    int32_t count = 0;
    // Set only in the second pass of ParseSection, since m can be told from a month only when its
    // neighbours are known.
    bool minute = false;
};

// One semicolon-separated part of the code. The flags are gathered during parsing so that Format
// can choose a formatter without walking the tokens again.
struct TExcelMask::Section {
    std::vector<Token> tokens;
    bool hasCondition = false;
    // Kept as written in the brackets, such as "<" or "<>", and compared as text in
    // ConditionHolds.
    UnicodeString condOp;
    double condValue = 0;
    uint32_t color = XLS_MASK_NO_COLOR;
    bool isDate = false;
    bool hasDigits = false;
    bool hasText = false;
    bool hasGeneral = false;
};

namespace {

using Token = TExcelMask::Token;
using Section = TExcelMask::Section;

// Compares without regard to ASCII case. A text that ends before the word does is no match, so
// callers may pass a position near the end without checking the length first.
bool StartsWithNoCase(const UnicodeString& s, size_t at, const char16_t* word) {
    for (size_t i = 0; word[i]; ++i)
        if (at + i >= s.size() || LowerAscii(s[at + i]) != LowerAscii(word[i])) return false;
    return true;
}

// Joins neighbouring texts into one token, so a run of plain characters takes a single position.
// An empty text still makes a token when the last one is no literal, and that token separates
// placeholder groups in FormatFraction.
void AddLiteral(std::vector<Token>& tokens, const UnicodeString& text) {
    if (!tokens.empty() && tokens.back().kind == Token::Literal)
        tokens.back().text += text;
    else {
        Token t;
        t.text = text;
        tokens.push_back(t);
    }
}

// Exchanges the lowest and the third byte, keeps the middle one and drops the top one: 0x0000FF
// becomes 0xFF0000. ParseBracket needs it to bring a palette colour into the byte order of its own
// colour table.
uint32_t SwapRB(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// A bracketed part: colour, condition, locale/currency or elapsed time.
void ParseBracket(const UnicodeString& inner, Section& section) {
    // Red is in the high byte here. The names must match over their full length, so a longer word
    // that starts with "red" is not taken for the colour.
    static const struct {
        const char16_t* name;
        uint32_t rgb;
    } kColors[] = {{u"black", 0x000000}, {u"blue", 0x0000FF},    {u"cyan", 0x00FFFF},
                   {u"green", 0x00FF00}, {u"magenta", 0xFF00FF}, {u"red", 0xFF0000},
                   {u"white", 0xFFFFFF}, {u"yellow", 0xFFFF00}};
    if (inner.empty()) return;
    for (const auto& c : kColors)
        if (inner.size() == std::char_traits<char16_t>::length(c.name) &&
            StartsWithNoCase(inner, 0, c.name)) {
            section.color = c.rgb;
            return;
        }
    // "color" with a number from 1 to 56 selects palette index n + 7, so [Color3] uses index 10.
    // Capping n at 1000 keeps a long row of digits from overflowing while still leaving it out of
    // range. Anything else after the word leaves the colour unset, and the bracket shows nothing.
    if (StartsWithNoCase(inner, 0, u"color")) {
        int32_t n = 0;
        bool digits = inner.size() > 5;
        for (size_t i = 5; i < inner.size(); ++i) {
            if (inner[i] < u'0' || inner[i] > u'9') digits = false;
            n = std::min(n * 10 + (inner[i] - u'0'), 1000);
        }
        if (digits && n >= 1 && n <= 56)
            section.color = SwapRB(Xc12ColorToRGB(IndexColorToXc12(n + 7), 0));
        return;
    }
    char16_t c0 = inner[0];
    if (c0 == u'<' || c0 == u'>' || c0 == u'=') {
        // n is the operator's length: 2 for "<=", ">=" and "<>", 1 for a single sign. In [<>5] the
        // operator is "<>" and the number 5. If the rest is no number, the section stays without a
        // condition.
        size_t n = 1;
        if (n < inner.size() && (inner[n] == u'=' || (c0 == u'<' && inner[n] == u'>'))) ++n;
        double v = 0;
        if (XLSTryStrToFloat(UnicodeStringView(inner).substr(n), v)) {
            section.hasCondition = true;
            section.condOp = inner.substr(0, n);
            section.condValue = v;
        }
        return;
    }
    // The currency symbol lies between the $ and the first dash: [$kr-41D] adds the text "kr". In
    // [$-409] the dash follows at once, the symbol is empty and nothing is added.
    if (c0 == u'$') {
        size_t dash = inner.find(u'-');
        UnicodeString symbol =
            inner.substr(1, dash == UnicodeString::npos ? UnicodeString::npos : dash - 1);
        if (!symbol.empty()) AddLiteral(section.tokens, symbol);
        return;
    }
    // Elapsed time needs a single repeated letter, as in [hh]; mixed letters are ignored. The
    // number of letters becomes the minimum width, and the section becomes a date section even
    // without other date letters.
    char16_t e = LowerAscii(c0);
    if (e == u'h' || e == u'm' || e == u's') {
        for (char16_t c : inner)
            if (LowerAscii(c) != e) return;
        Token t;
        t.kind = Token::Elapsed;
        t.ch = e;
        t.count = int32_t(inner.size());
        section.tokens.push_back(t);
        section.isDate = true;
    }
}

// Works in two passes. The first cuts the code into tokens without regard to context; the second
// runs for date sections only, because whether a character belongs to a date or to a number may be
// known only after later letters have been read.
Section ParseSection(const UnicodeString& code) {
    Section section;
    std::vector<Token>& tokens = section.tokens;
    size_t i = 0;
    while (i < code.size()) {
        char16_t c = code[i];
        char16_t lc = LowerAscii(c);
        Token t;
        switch (c) {
        // Without a closing quote the text runs to the end of the code; i then passes the end,
        // which stops the loop.
        case u'"': {
            size_t end = code.find(u'"', i + 1);
            if (end == UnicodeString::npos) end = code.size();
            AddLiteral(tokens, code.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // The next character is text whatever it means elsewhere. A backslash at the very end adds
        // nothing.
        case u'\\':
            if (i + 1 < code.size()) AddLiteral(tokens, UnicodeString(1, code[i + 1]));
            i += 2;
            continue;
        // The code asks for a gap as wide as the next character; in plain text one blank stands
        // for it, and that character is skipped.
        case u'_':
            AddLiteral(tokens, u" ");
            i += 2;
            continue;
        case u'*': // a fill repeats to the column's width: nothing in a text
            i += 2;
            continue;
        // An opening bracket without its partner is no instruction, so it and all that follows are
        // shown as text.
        case u'[': {
            size_t end = code.find(u']', i + 1);
            if (end == UnicodeString::npos) {
                AddLiteral(tokens, code.substr(i));
                i = code.size();
                continue;
            }
            ParseBracket(code.substr(i + 1, end - i - 1), section);
            i = end + 1;
            continue;
        }
        // Each placeholder gets its own token, even within a run, because the formatters later
        // assign digits to single placeholders.
        case u'0':
        case u'#':
        case u'?':
            t.kind = Token::Digit;
            t.ch = c;
            section.hasDigits = true;
            tokens.push_back(t);
            ++i;
            continue;
        case u'.':
            t.kind = Token::Point;
            tokens.push_back(t);
            ++i;
            continue;
        case u',':
            t.kind = Token::Comma;
            tokens.push_back(t);
            ++i;
            continue;
        case u'%':
            t.kind = Token::Percent;
            tokens.push_back(t);
            ++i;
            continue;
        case u'/':
            t.kind = Token::Slash;
            tokens.push_back(t);
            ++i;
            continue;
        case u'@':
            t.kind = Token::TextAt;
            section.hasText = true;
            tokens.push_back(t);
            ++i;
            continue;
        default:
            break;
        }
        // An e counts as an exponent only with a sign behind it; alone it ends up as text. The
        // letter is kept as written, so "e+" shows a small e.
        if ((lc == u'e') && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            t.kind = Token::Exponent;
            t.ch = c;
            t.sign = code[i + 1];
            tokens.push_back(t);
            i += 2;
            continue;
        }
        if (StartsWithNoCase(code, i, u"general")) {
            t.kind = Token::General;
            section.hasGeneral = true;
            tokens.push_back(t);
            i += 7;
            continue;
        }
        // This has to come before the date letters: otherwise the m of "am/pm" would be read as a
        // month. The second character tells the two forms apart, m for the five-character one and
        // the slash for the three-character one.
        if (StartsWithNoCase(code, i, u"am/pm") || StartsWithNoCase(code, i, u"a/p")) {
            size_t n = LowerAscii(code[i + 1]) == u'm' ? 5 : 3;
            t.kind = Token::AmPm;
            t.text = code.substr(i, n);
            section.isDate = true;
            tokens.push_back(t);
            i += n;
            continue;
        }
        // A run of one letter, in either case, is one token: "yyyy" gives Year with count 4. Every
        // m starts out as Month here.
        if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'h' || lc == u's') {
            size_t n = 1;
            while (i + n < code.size() && LowerAscii(code[i + n]) == lc)
                ++n;
            t.kind = lc == u'y'   ? Token::Year
                     : lc == u'm' ? Token::Month
                     : lc == u'd' ? Token::Day
                     : lc == u'h' ? Token::Hour
                                  : Token::Second;
            t.count = int32_t(n);
            section.isDate = true;
            tokens.push_back(t);
            i += n;
            continue;
        }
        // Digits directly behind a slash fix the denominator, so "# ?/16" gives 16. The first
        // digit must not be 0, which is a placeholder, but later ones may be, as in "/100". The
        // cap keeps long numbers from overflowing.
        if (c >= u'1' && c <= u'9' && !tokens.empty() && tokens.back().kind == Token::Slash) {
            int32_t n = 0;
            while (i < code.size() && code[i] >= u'0' && code[i] <= u'9') {
                n = std::min(n * 10 + (code[i] - u'0'), 1000000);
                ++i;
            }
            t.kind = Token::Denominator;
            t.count = n;
            tokens.push_back(t);
            continue;
        }
        // Whatever has no meaning of its own is shown as it stands, including blanks, signs and
        // the digits 1 to 9 away from a slash.
        AddLiteral(tokens, UnicodeString(1, c));
        ++i;
    }
    if (!section.isDate) return section;
    // In a date section the number characters are text, except the decimals
    // of the seconds; m next to an hour or a second means minutes.
    std::vector<Token> dated;
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& tk = tokens[k];
        // Decimals of a second must follow the seconds directly. In "ss.00" the point and both
        // zeros merge into one SubSecond token with count 2. At most three zeros are taken; a
        // fourth turns into text like other digits of a date section.
        bool afterSecond =
            !dated.empty() && (dated.back().kind == Token::Second ||
                               (dated.back().kind == Token::Elapsed && dated.back().ch == u's'));
        if (tk.kind == Token::Point && afterSecond && k + 1 < tokens.size() &&
            tokens[k + 1].kind == Token::Digit && tokens[k + 1].ch == u'0') {
            Token sub;
            sub.kind = Token::SubSecond;
            while (k + 1 < tokens.size() && tokens[k + 1].kind == Token::Digit &&
                   tokens[k + 1].ch == u'0' && sub.count < 3) {
                ++sub.count;
                ++k;
            }
            dated.push_back(sub);
            continue;
        }
        switch (tk.kind) {
        case Token::Digit:
            AddLiteral(dated, UnicodeString(1, tk.ch));
            break;
        case Token::Point:
            AddLiteral(dated, u".");
            break;
        case Token::Comma:
            AddLiteral(dated, u",");
            break;
        case Token::Percent:
            AddLiteral(dated, u"%");
            break;
        case Token::Slash:
            AddLiteral(dated, u"/");
            break;
        case Token::Denominator:
            AddLiteral(dated, XLSIntToStr(tk.count));
            break;
        case Token::Exponent:
            AddLiteral(dated, UnicodeString(1, tk.ch) + tk.sign);
            break;
        default:
            dated.push_back(tk);
        }
    }
    section.hasDigits = false;
    // With hour set it accepts h or [h], otherwise s or [s].
    auto isTime = [](const Token& t, bool hour) {
        return hour ? (t.kind == Token::Hour || (t.kind == Token::Elapsed && t.ch == u'h'))
                    : (t.kind == Token::Second || (t.kind == Token::Elapsed && t.ch == u's'));
    };
    // The nearest token that is no text decides: an hour before, or else a second after, makes m
    // minutes. In "yyyy-mm-dd hh:mm" the first mm follows a year and stays a month, the second
    // follows the hour. Texts such as ":" are passed over, and three or more letters always mean a
    // month.
    for (size_t k = 0; k < dated.size(); ++k) {
        if (dated[k].kind != Token::Month || dated[k].count > 2) continue;
        for (size_t p = k; p-- > 0;) {
            if (dated[p].kind == Token::Literal) continue;
            dated[k].minute = isTime(dated[p], true);
            break;
        }
        for (size_t n = k + 1; !dated[k].minute && n < dated.size(); ++n) {
            if (dated[n].kind == Token::Literal) continue;
            dated[k].minute = isTime(dated[n], false);
            break;
        }
    }
    tokens = std::move(dated);
    return section;
}

// ---- digits ------------------------------------------------------------------------------------

// The decimal digits of value (>= 0) to 15 significant digits, and the
// position of the decimal point in them (digits before it).
void SignificantDigits(double value, std::string& digits, int32_t& point) {
    // Zero has no leading digit to take an exponent from, so it gets one digit before the point.
    if (value == 0) {
        digits = "0";
        point = 1;
        return;
    }
    char buf[40];
    // One digit before the point and 14 after it make the 15. For 1234.5 the text is
    // "1.23450000000000e+03", which gives the digits 123450000000000 and the point after 3 + 1 = 4
    // of them. For 0.05 the exponent is -2 and point becomes -1.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    std::string s(buf);
    size_t e = s.find('e');
    digits.clear();
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') digits += s[i];
    point = std::atoi(s.c_str() + e + 1) + 1;
}

// Rounds digits (point before position `point`) to `decimals` places, halves
// away from zero; ip gets the whole part without leading zeros, fp exactly
// `decimals` digits.
void RoundDigits(std::string digits, int32_t point, int32_t decimals, std::string& ip,
                 std::string& fp) {
    // Leading zeros bring the point back into the string: 0.05 arrives as "5..." with point -1,
    // gets two zeros and becomes "005..." with point 1.
    if (point < 1) {
        digits.insert(0, size_t(1 - point), '0');
        point = 1;
    }
    size_t keep = size_t(point + decimals);
    // Pads until the first dropped digit exists, since it decides the rounding. This also fills up
    // large numbers, whose point lies beyond the 15 digits.
    if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        // Carries to the left: each 9 turns into 0 until another digit can take the one. If all
        // were 9, a new leading 1 moves the point. So 9.99 to one decimal goes from "99" to "00"
        // to "100" with point 2, giving "10" and "0".
        size_t i = keep;
        while (i > 0) {
            --i;
            if (digits[i] == '9')
                digits[i] = '0';
            else {
                ++digits[i];
                up = false;
                break;
            }
        }
        if (up) {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    // A number below 1 leaves ip empty. Whether a zero shows before the point is then up to the
    // placeholder: 0.5 is ".5" under "#.0" and "0.5" under "0.0".
    ip = digits.substr(0, size_t(point));
    fp = digits.substr(size_t(point));
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? std::string() : ip.substr(nz);
}

UnicodeString Widen(const std::string& s) {
    return UnicodeString(s.begin(), s.end());
}

// ---- number sections ---------------------------------------------------------------------------

struct NumberLayout {
    std::vector<size_t> intDigits, decDigits, expDigits; // token positions
    // SIZE_MAX means the section has no such token; for each kind, the first accepted one is kept.
    size_t point = SIZE_MAX, exponent = SIZE_MAX, slash = SIZE_MAX;
    bool grouping = false;
    int32_t scaleThousands = 0;
    int32_t percents = 0;
};

// Sorts the placeholders into groups in one pass from left to right, by what has been met before
// them. In "0.00E+00" the first is a whole digit, the next two are decimals and the last two
// belong to the exponent. A point is accepted only before any exponent or slash.
NumberLayout Layout(const std::vector<Token>& tokens) {
    NumberLayout l;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Token::Digit:
            if (l.exponent != SIZE_MAX)
                l.expDigits.push_back(i);
            else if (l.point != SIZE_MAX)
                l.decDigits.push_back(i);
            else
                l.intDigits.push_back(i);
            break;
        case Token::Point:
            if (l.point == SIZE_MAX && l.exponent == SIZE_MAX && l.slash == SIZE_MAX) l.point = i;
            break;
        case Token::Exponent:
            if (l.exponent == SIZE_MAX) l.exponent = i;
            break;
        case Token::Slash:
            if (l.slash == SIZE_MAX) l.slash = i;
            break;
        case Token::Percent:
            ++l.percents;
            break;
        // A comma between whole digits switches grouping on, as in "#,##0". One with no digit
        // behind its run of commas scales by a thousand, and each counts: "0,," shows 5000000 as
        // 5.
        case Token::Comma: {
            bool afterDigit =
                i > 0 && (tokens[i - 1].kind == Token::Digit || tokens[i - 1].kind == Token::Comma);
            size_t n = i + 1;
            while (n < tokens.size() && tokens[n].kind == Token::Comma)
                ++n;
            bool beforeDigit = n < tokens.size() && tokens[n].kind == Token::Digit;
            if (afterDigit && beforeDigit && l.point == SIZE_MAX)
                l.grouping = true;
            else if (afterDigit && !beforeDigit)
                ++l.scaleThousands;
            break;
        }
        default:
            break;
        }
    }
    return l;
}

// Pieces of the digit tokens of the whole part: digits right to left into
// the placeholders, the leftmost one taking the rest.
void FillWhole(const std::vector<Token>& tokens, const std::vector<size_t>& places,
               const std::string& digits, bool grouping, std::vector<UnicodeString>& piece) {
    char16_t sep = FormatSettings.ThousandSeparator;
    // emitted counts the digits written so far over all placeholders, so a separator falls after
    // every third from the right. Zeros added by a 0 placeholder count as well: 12 under "0,000"
    // gives "0,012".
    int32_t emitted = 0;
    size_t next = digits.size();
    auto put = [&](UnicodeString& out, char16_t c) { // out is built reversed
        if (grouping && emitted > 0 && emitted % 3 == 0) out += sep;
        out += c;
        ++emitted;
    };
    // For 1234567 under "#,##0" the last three placeholders take 7, 6 and 5, and the first takes
    // all the rest as "1,234,". With no digits left, 0 shows a zero, ? a blank and # nothing.
    for (size_t k = places.size(); k-- > 0;) {
        UnicodeString out;
        if (next > 0) {
            put(out, char16_t(digits[--next]));
            if (k == 0)
                while (next > 0)
                    put(out, char16_t(digits[--next]));
        } else if (tokens[places[k]].ch == u'0') {
            put(out, u'0');
        } else if (tokens[places[k]].ch == u'?') {
            out += u' ';
        }
        std::reverse(out.begin(), out.end());
        piece[places[k]] = out;
    }
}

// Pieces of the decimal placeholders: trailing zeros of # disappear, those
// of ? become blanks.
void FillDecimals(const std::vector<Token>& tokens, const std::vector<size_t>& places,
                  const std::string& digits, std::vector<UnicodeString>& piece) {
    size_t keep = places.size();
    while (keep > 0 && tokens[places[keep - 1]].ch != u'0' && digits[keep - 1] == '0')
        --keep;
    for (size_t k = 0; k < places.size(); ++k)
        piece[places[k]] = k < keep                       ? UnicodeString(1, char16_t(digits[k]))
                           : tokens[places[k]].ch == u'?' ? u" "
                                                          : u"";
}

// Puts the pieces and the fixed texts together in token order. Only the point chosen by Layout
// becomes the local decimal separator; other points stay ".".
UnicodeString Join(const std::vector<Token>& tokens, const std::vector<UnicodeString>& piece,
                   const NumberLayout& l, double value) {
    UnicodeString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Point:
            out += i == l.point ? FormatSettings.DecimalSeparator : u'.';
            break;
        case Token::Percent:
            out += u'%';
            break;
        // A comma behind a digit or another comma has already acted as grouping or scaling and
        // must not show; elsewhere it is plain text.
        case Token::Comma:
            if (piece[i].empty() && !(i > 0 && (tokens[i - 1].kind == Token::Digit ||
                                                tokens[i - 1].kind == Token::Comma)))
                out += u',';
            break;
        case Token::General:
            out += XLSGeneralNumberText(value);
            break;
        default:
            out += piece[i];
        }
    }
    return out;
}

// Whole numbers from this size on do not fit in a 64-bit integer; a double
// that large has no fraction.
constexpr double kWholeLimit = 9.0e18;

// The digits of a whole value too large for a 64-bit integer: 15
// significant digits, then zeros, as the other number sections show it.
std::string LargeWholeDigits(double value) {
    // Rounding to no decimals is used here for its padding: 1e19 has 15 digits and its point at
    // 20, so five zeros are appended.
    std::string digits, ip, fp;
    int32_t point = 1;
    SignificantDigits(value, digits, point);
    RoundDigits(digits, point, 0, ip, fp);
    return ip;
}

// The closest fraction num/den to value (0 <= value < 1 or a whole value
// without integer part) with den up to maxDen, or over a fixed denominator.
void Approximate(double value, int32_t maxDen, bool fixed, int64_t& num, int64_t& den) {
    // Rounds to the nearest numerator: 0.3 over 16 gives 4.8, so 5/16. A value just below 1 may
    // give a numerator equal to the denominator.
    if (fixed) {
        den = std::max(maxDen, 1);
        num = int64_t(std::floor(value * double(den) + 0.5));
        return;
    }
    // Starts with the nearest whole number and tries every denominator upwards until the match is
    // exact. The small margin makes a larger denominator win only if it is really closer, so 0.5
    // stays 1/2 and does not become 2/4. 0.25 with one digit ends at 1/4.
    num = int64_t(std::floor(value + 0.5));
    den = 1;
    double best = std::fabs(value - double(num));
    for (int64_t q = 2; q <= maxDen && best > 0; ++q) {
        int64_t p = int64_t(std::floor(value * double(q) + 0.5));
        double err = std::fabs(value - double(p) / double(q));
        if (err < best - 1e-12) {
            best = err;
            num = p;
            den = q;
        }
    }
}

// Lays out a fraction with or without a whole part. 1.5 is "1 1/2" under "# ?/?" but "3/2" under
// "?/?", where no placeholder group is left for the whole number.
UnicodeString FormatFraction(const std::vector<Token>& tokens, const NumberLayout& l,
                             double value) {
    std::vector<UnicodeString> piece(tokens.size());
    // Placeholders before the bar: the last group is the numerator, any
    // group before it (separated by text) the whole part.
    std::vector<size_t> before, whole, numer, denom;
    for (size_t i = 0; i < l.slash; ++i)
        if (tokens[i].kind == Token::Digit) before.push_back(i);
    // Walks back from the bar while the token positions are adjacent. In "# ?/?" the placeholders
    // stand at 0 and 2 with a text between them, so the one at 2 is the numerator and the one at 0
    // the whole part.
    size_t first = before.size();
    while (first > 0 && (first == before.size() || before[first - 1] + 1 == before[first]))
        --first;
    whole.assign(before.begin(), before.begin() + long(first));
    numer.assign(before.begin() + long(first), before.end());
    int32_t fixedDen = 0;
    for (size_t i = l.slash + 1; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Digit)
            denom.push_back(i);
        else if (tokens[i].kind == Token::Denominator && denom.empty())
            fixedDen = tokens[i].count;
        else if (!denom.empty() || fixedDen)
            break;
    }
    // Two placeholders allow denominators up to 10 * 10 - 1 = 99. Counting at most five of them
    // limits the search in Approximate to 99999 steps.
    int32_t maxDen = 1;
    for (size_t k = 0; k < std::min<size_t>(denom.size(), 5); ++k)
        maxDen = maxDen * 10;
    maxDen = fixedDen ? fixedDen : std::max(maxDen - 1, 1);
    double ipart = whole.empty() ? 0 : std::floor(value);
    int64_t num = 0, den = 1;
    // A numerator too large for 64 bits (a huge value without a whole part):
    // the value itself over 1 (or over the fixed denominator), as digits.
    std::string largeNum;
    const double fraction = value - ipart;
    // Tests the largest possible numerator before any conversion to int64_t, because converting a
    // double outside that range is undefined.
    if (fraction * double(maxDen) + 1 < kWholeLimit) {
        Approximate(fraction, maxDen, fixedDen != 0, num, den);
    } else {
        den = fixedDen ? std::max(maxDen, 1) : 1;
        largeNum = LargeWholeDigits(fraction * double(den));
    }
    // The fraction may round up to a whole: 1.999 under "# ?/?" gives 1/1, which is moved into the
    // whole part, leaving 2 and no fraction.
    if (!whole.empty() && num >= den && !fixedDen) {
        ipart += double(num / den);
        num %= den;
    }
    std::string ipDigits, fpDigits;
    std::string numDigits = !largeNum.empty() ? largeNum
                            : num             ? std::to_string(num)
                                              : std::string();
    std::string denDigits = std::to_string(den);
    // With a whole part to carry the value, a zero numerator means that no fraction is shown;
    // without one, "0/1" has to appear.
    bool noFraction = num == 0 && largeNum.empty() && !whole.empty();
    if (!whole.empty()) {
        const std::string ipText =
            ipart < kWholeLimit ? std::to_string(int64_t(ipart)) : LargeWholeDigits(ipart);
        RoundDigits(ipText, int32_t(ipText.size()), 0, ipDigits, fpDigits);
        // RoundDigits strips the zero of a value without a whole part. If the fraction is blank
        // too, nothing would be left to see, so the zero is put back.
        if (ipDigits.empty() && noFraction) ipDigits = "0";
        FillWhole(tokens, whole, ipDigits, l.grouping, piece);
    }
    if (numDigits.empty() && whole.empty()) numDigits = "0";
    FillWhole(tokens, numer, numDigits, false, piece);
    // The denominator is left aligned.
    for (size_t k = 0; k < denom.size(); ++k) {
        const char16_t ch = tokens[denom[k]].ch;
        piece[denom[k]] = k < denDigits.size() ? UnicodeString(1, char16_t(denDigits[k]))
                          : ch == u'0'         ? u"0"
                          : ch == u'?'         ? u" "
                                               : u"";
    }
    if (denDigits.size() > denom.size() && !denom.empty())
        piece[denom.back()] += Widen(denDigits.substr(denom.size()));
    UnicodeString out;
    bool inFraction = false;
    size_t fracStart = whole.empty() ? 0 : whole.back() + 1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // A missing fraction is replaced by blanks of the same width, so that 3 under "# ?/?"
        // lines up with 3 1/2 in a column. Texts behind the start of the numerator, such as a
        // unit, stay visible.
        inFraction = noFraction && i >= fracStart;
        UnicodeString text;
        switch (t.kind) {
        case Token::Literal:
            text = t.text;
            break;
        case Token::Slash:
            text = u"/";
            break;
        case Token::Denominator:
            text = XLSIntToStr(den);
            break;
        case Token::Percent:
            text = u"%";
            break;
        case Token::Point:
            text = u".";
            break;
        default:
            text = piece[i];
        }
        if (inFraction && (t.kind != Token::Literal || i < (numer.empty() ? 0 : numer[0])))
            text = UnicodeString(text.size(), u' ');
        out += text;
    }
    return out;
}

// Chooses the exponent first, then moves the decimal point by it and rounds the digit string. No
// division by a power of ten takes place, so no binary error enters the mantissa.
UnicodeString FormatScientific(const std::vector<Token>& tokens, const NumberLayout& l,
                               double value) {
    std::vector<UnicodeString> piece(tokens.size());
    int32_t ni = int32_t(l.intDigits.size());
    bool engineering = false;
    for (size_t p : l.intDigits)
        engineering = engineering || tokens[p].ch == u'#';
    // More than one whole placeholder with a # among them, as in "##0.0E+0", asks for exponents
    // that are multiples of their number, here 3.
    engineering = engineering && ni > 1;
    std::string digits, ip, fp;
    int32_t point = 1;
    SignificantDigits(value, digits, point);
    int32_t exp10 = value == 0 ? 0 : point - 1;
    // 12345 has exponent 4: "##0.0E+0" rounds it down to 3 and shows 12.3E+3. Without # all whole
    // places are filled instead, so "00.0E+0" takes 4 - 1 = 3 as well. floor is needed for small
    // values: -1 must go to -3, not to 0.
    auto chooseExp = [&](int32_t e) {
        if (engineering) return int32_t(std::floor(double(e) / ni)) * ni;
        return e - std::max(ni - 1, 0);
    };
    int32_t e = chooseExp(exp10);
    int32_t decimals = int32_t(l.decDigits.size());
    RoundDigits(digits, point - e, decimals, ip, fp);
    int32_t maxWhole = engineering ? ni : std::max(ni, 1);
    // Rounding can add a digit: 9.99 under "0.0E+00" becomes "10.0", one digit too many. The
    // exponent is then chosen again for the next power and the original digits are rounded afresh,
    // which gives 1.0E+01.
    if (value != 0 && int32_t(ip.size()) > maxWhole) {
        e = chooseExp(exp10 + 1);
        RoundDigits(digits, point - e, decimals, ip, fp);
    }
    // chooseExp may have returned a negative exponent for zero when there are several whole
    // placeholders.
    if (value == 0) e = 0;
    FillWhole(tokens, l.intDigits, ip, l.grouping, piece);
    FillDecimals(tokens, l.decDigits, fp, piece);
    const Token& et = tokens[l.exponent];
    // A negative exponent shows its minus under both forms; a plus appears only if the code has
    // E+.
    UnicodeString expText(1, et.ch);
    if (e < 0)
        expText += u'-';
    else if (et.sign == u'+')
        expText += u'+';
    piece[l.exponent] = expText;
    std::string ed = std::to_string(std::abs(e));
    // A zero exponent is passed as no digits, so a # placeholder shows nothing and a 0 placeholder
    // fills in its zero.
    FillWhole(tokens, l.expDigits, ed == "0" ? std::string() : ed, false, piece);
    UnicodeString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Exponent)
            out += piece[i];
        else if (t.kind == Token::Literal)
            out += t.text;
        else if (t.kind == Token::Point)
            out += i == l.point ? FormatSettings.DecimalSeparator : u'.';
        else if (t.kind == Token::Percent)
            out += u'%';
        else
            out += piece[i];
    }
    return out;
}

// The value as a number section shows it: times 100 for each percent sign,
// then divided by 1000 for each scaling comma.
double ScaledValue(const NumberLayout& l, double value) {
    for (int32_t i = 0; i < l.percents; ++i)
        value *= 100;
    for (int32_t i = 0; i < l.scaleThousands; ++i)
        value /= 1000;
    return value;
}

// Expects a finite value without sign; Format adds the minus afterwards. Scaling comes first,
// because rounding must act on the number as it is shown: 0.256 under "0%" is rounded as 25.6 and
// gives "26%".
UnicodeString FormatNumberSection(const Section& s, double value) {
    const std::vector<Token>& tokens = s.tokens;
    NumberLayout l = Layout(tokens);
    value = ScaledValue(l, value);
    if (!s.hasDigits) {
        std::vector<UnicodeString> piece(tokens.size());
        return Join(tokens, piece, l, value);
    }
    // A slash makes a fraction only with digits on both sides and neither point nor exponent in
    // the section.
    if (l.slash != SIZE_MAX && l.point == SIZE_MAX && l.exponent == SIZE_MAX) {
        bool before = false, after = false;
        for (size_t i = 0; i < tokens.size(); ++i) {
            bool digit = tokens[i].kind == Token::Digit || tokens[i].kind == Token::Denominator;
            (i < l.slash ? before : after) = (i < l.slash ? before : after) || digit;
        }
        if (before && after) return FormatFraction(tokens, l, value);
    }
    if (l.exponent != SIZE_MAX) return FormatScientific(tokens, l, value);
    std::vector<UnicodeString> piece(tokens.size());
    // The plain case: 1234.5 under "#,##0.00" splits into "1234" and "50" and is joined to
    // "1,234.50" with English separators.
    std::string digits, ip, fp;
    int32_t point = 1;
    SignificantDigits(value, digits, point);
    RoundDigits(digits, point, int32_t(l.decDigits.size()), ip, fp);
    FillWhole(tokens, l.intDigits, ip, l.grouping, piece);
    FillDecimals(tokens, l.decDigits, fp, piece);
    return Join(tokens, piece, l, value);
}

// ---- date sections -----------------------------------------------------------------------------

const char16_t* const kMonths[12] = {u"January",   u"February", u"March",    u"April",
                                     u"May",       u"June",     u"July",     u"August",
                                     u"September", u"October",  u"November", u"December"};
// Sunday must stay first: the weekday number in FormatDateSection counts from it.
const char16_t* const kDays[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                  u"Thursday", u"Friday", u"Saturday"};

// Fills up with zeros on the left; a longer number is never cut, so elapsed hours may exceed their
// width.
UnicodeString Pad(int64_t v, int32_t width) {
    UnicodeString s = XLSIntToStr(v);
    if (int32_t(s.size()) < width) s.insert(0, size_t(width - int32_t(s.size())), u'0');
    return s;
}

// Splits a day number into date and time fields once, then lets each token pick its own. The first
// loop has to see all tokens beforehand, since an AM/PM at the end changes the hour at the start.
UnicodeString FormatDateSection(const Section& s, double value) {
    int32_t subDigits = 0;
    bool ampm = false;
    for (const Token& t : s.tokens) {
        if (t.kind == Token::SubSecond) subDigits = std::max(subDigits, t.count);
        if (t.kind == Token::AmPm) ampm = true;
    }
    // Written as a negation so that NaN is rejected too. 2958466 is the day after 31 December
    // 9999.
    if (!(value >= 0) || value >= 2958466.0) return u"#";
    int64_t unitsPerSecond = 1;
    for (int32_t i = 0; i < subDigits; ++i)
        unitsPerSecond *= 10;
    // Rounds once, to the smallest unit shown, and derives every field from that integer. So
    // 0.999999 under "hh:mm:ss" becomes 86400 seconds, which is day 1 at 00:00:00, and no field
    // can show 60 seconds.
    int64_t total = int64_t(std::floor(value * 86400.0 * double(unitsPerSecond) + 0.5));
    int64_t perDay = 86400 * unitsPerSecond;
    int64_t days = total / perDay;
    int64_t rest = total % perDay;
    int64_t sub = rest % unitsPerSecond;
    int64_t secs = rest / unitsPerSecond;
    int64_t hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
    int year = 1899, month = 12, day = 30;
    if (days >= 1 && days <= 60) {
        // The 1900 date system counts 1900 as a leap year: its day 1 is
        // 1 January 1900 and day 60 is 29 February 1900; from day 61
        // (1 March 1900) on its days are those counted from 30 December 1899.
        year = 1900;
        // Day 31 is still 31 January; day 32 gives month 2 and 32 - 31 = 1.
        month = days <= 31 ? 1 : 2;
        day = int(days <= 31 ? days : days - 31);
    } else if (!decode_date(double(days), year, month, day)) {
        return u"#";
    }
    // Day 1 gives 7 % 7 = 0, a Sunday, and day 61 gives 67 % 7 = 4, a Thursday, which 1 March 1900
    // was.
    int32_t weekday = int32_t((days + 6) % 7);
    UnicodeString out;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Year:
            out += t.count <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
            break;
        case Token::Month:
            if (t.minute)
                out += Pad(minute, t.count >= 2 ? 2 : 1);
            else if (t.count <= 2)
                out += Pad(month, t.count);
            else if (t.count == 3)
                out += UnicodeString(kMonths[month - 1]).substr(0, 3);
            else if (t.count == 5)
                out += kMonths[month - 1][0];
            else
                out += kMonths[month - 1];
            break;
        case Token::Day:
            if (t.count <= 2)
                out += Pad(day, t.count);
            else if (t.count == 3)
                out += UnicodeString(kDays[weekday]).substr(0, 3);
            else
                out += kDays[weekday];
            break;
        case Token::Hour: {
            // On the twelve-hour clock both midnight and noon show 12, and 13 shows 1.
            int64_t h = ampm ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += Pad(h, std::min(t.count, 2));
            break;
        }
        case Token::Second:
            out += Pad(second, std::min(t.count, 2));
            break;
        case Token::SubSecond: {
            // sub is counted in the finest unit of the section, so it is padded to that width
            // before being cut. With three decimals, 50 is "050"; a token with one decimal then
            // shows "0" and not "5".
            UnicodeString digits = Pad(sub, subDigits);
            out += FormatSettings.DecimalSeparator;
            out += digits.substr(0, size_t(t.count));
            break;
        }
        case Token::AmPm: {
            bool pm = hour >= 12;
            // The long form always shows capitals, while the short form repeats its own letters:
            // "a/p" gives a or p.
            if (t.text.size() == 5) {
                out += pm ? u"PM" : u"AM";
            } else {
                out += pm ? t.text[2] : t.text[0];
            }
            break;
        }
        case Token::Elapsed: {
            // Elapsed units include the whole days: 1.5 under [h] is 36, and under [m] it is 2160.
            int64_t totalSecs = days * 86400 + secs;
            int64_t v = t.ch == u'h' ? totalSecs / 3600 : t.ch == u'm' ? totalSecs / 60 : totalSecs;
            out += Pad(v, t.count);
            break;
        }
        case Token::General:
            out += XLSGeneralNumberText(value);
            break;
        default:
            break;
        }
    }
    return out;
}

// Compares the value as stored, with its sign and before scaling or rounding. An operator it does
// not know holds for no value.
bool ConditionHolds(const Section& s, double v) {
    const UnicodeString& op = s.condOp;
    if (op == u"<") return v < s.condValue;
    if (op == u"<=") return v <= s.condValue;
    if (op == u">") return v > s.condValue;
    if (op == u">=") return v >= s.condValue;
    if (op == u"=") return v == s.condValue;
    if (op == u"<>") return v != s.condValue;
    return false;
}

} // namespace

// Splits at semicolons outside quotes and parses each part. A trailing semicolon yields an empty
// last section, which matters: under "0;" negative numbers show nothing.
TExcelMask::TExcelMask(const UnicodeString& code) {
    UnicodeString part;
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char16_t c = code[i];
        if (c == u'"') quoted = !quoted;
        // An escape is copied together with its character, so that an escaped semicolon does not
        // end the section and an escaped quote does not open a text. Within quotes these signs are
        // ordinary characters.
        if (!quoted && (c == u'\\' || c == u'_' || c == u'*') && i + 1 < code.size()) {
            part += c;
            part += code[++i];
            continue;
        }
        if (!quoted && c == u';') {
            FSections.push_back(ParseSection(part));
            part.clear();
            continue;
        }
        part += c;
    }
    // The last part has no semicolon behind it. An empty code thus still gives one section,
    // without tokens.
    FSections.push_back(ParseSection(part));
    // A fourth section and a trailing section for texts never show numbers.
    if (FSections.size() > 4) FSections.resize(4);
}

// These are defined here because Section is a complete type only in this source file, and
// destroying or copying the sections needs that.
TExcelMask::~TExcelMask() = default;
TExcelMask::TExcelMask(const TExcelMask&) = default;
TExcelMask& TExcelMask::operator=(const TExcelMask&) = default;

// color may be null; otherwise it is set on every path, starting with "no colour", so early
// returns leave a defined value.
UnicodeString TExcelMask::Format(double value, uint32_t* color) const {
    if (color) *color = XLS_MASK_NO_COLOR;
    // The digit code needs finite numbers, so these are handled before any section is chosen.
    if (std::isnan(value) || std::isinf(value)) return XLSGeneralNumberText(value);
    size_t count = FSections.size();
    // Leaves out the section meant for texts: the fourth, or a last one with @. A single section
    // stays even with @, because numbers have no other.
    if (count == 4 || (count > 1 && FSections[count - 1].hasText)) --count;
    if (count == 0) return XLSGeneralNumberText(value);
    const Section* chosen = nullptr;
    bool withSign = false;
    bool conditions = false;
    for (size_t i = 0; i < count && i < 2; ++i)
        conditions = conditions || FSections[i].hasCondition;
    if (conditions) {
        // The first section whose condition holds wins, and one without a condition takes whatever
        // reaches it. Under "[<10]0.0;[<100]0;#,##0" 5 goes to the first, 50 to the second and 500
        // to the third.
        for (size_t i = 0; i < count && !chosen; ++i) {
            const Section& s = FSections[i];
            if (!s.hasCondition || ConditionHolds(s, value)) chosen = &s;
        }
        if (!chosen) return u"#";
        // The minus shows in the first section only, and not there either
        // when its condition is "below zero" ([<0], [<=0]): such a section
        // is the negative numbers' own, as a second section is.
        const Section& first = FSections[0];
        withSign = chosen == &first &&
                   !(first.hasCondition && first.condValue == 0 &&
                     (first.condOp == u"<" || first.condOp == u"<="));
    } else if (count == 1 || value > 0 || (value == 0 && count == 2)) {
        // Zero belongs here unless a third section exists for it. A second section gets negative
        // numbers without an automatic minus: -5 under "0;(0)" shows "(5)".
        chosen = &FSections[0];
        withSign = true;
    } else if (value < 0) {
        chosen = &FSections[1];
    } else {
        chosen = &FSections[2];
    }
    if (color) *color = chosen->color;
    // A section of text alone (@) shows a number as the general format does.
    if (chosen->hasText && !chosen->hasDigits && !chosen->isDate && count == 1)
        return XLSGeneralNumberText(value);
    // Dates leave before the sign is handled. Values of the 1904 system are shifted first, because
    // FormatDateSection counts in 1900 days.
    if (chosen->isDate)
        return FormatDateSection(*chosen, FDate1904 ? value + XLS_DATE1904_DAYS : value);
    bool negative = value < 0;
    // A percentage of a number near the largest one overflows: it shows as
    // an infinite number does, with its sign.
    if (chosen->hasDigits && std::isinf(ScaledValue(Layout(chosen->tokens), value)))
        return XLSGeneralNumberText(negative ? -INFINITY : INFINITY);
    UnicodeString text = FormatNumberSection(*chosen, std::fabs(value));
    // The minus goes before the whole text, fixed parts included: -5 under "$0" is "-$5". An empty
    // section must show nothing at all, so it gets no minus either.
    if (negative && withSign && !chosen->tokens.empty()) text.insert(0, 1, u'-');
    return text;
}

// Uses the fourth section, or the last one if it contains @; without either the text comes back
// unchanged. Only texts and @ are shown, so ";;;" with its empty fourth section hides the text.
UnicodeString TExcelMask::FormatText(const UnicodeString& text, uint32_t* color) const {
    if (color) *color = XLS_MASK_NO_COLOR;
    const Section* section = nullptr;
    if (FSections.size() == 4)
        section = &FSections[3];
    else if (!FSections.empty() && FSections.back().hasText)
        section = &FSections.back();
    if (!section) return text;
    if (color) *color = section->color;
    UnicodeString out;
    for (const Token& t : section->tokens) {
        if (t.kind == Token::TextAt)
            out += text;
        else if (t.kind == Token::Literal)
            out += t.text;
    }
    return out;
}

// Swaps each "." of the converted number for the local decimal separator. Format also falls back
// on it where no number section fits, so those values look like General ones.
UnicodeString XLSGeneralNumberText(double value) {
    UnicodeString text = XLSFloatToStr(value);
    for (char16_t& c : text)
        if (c == u'.') c = FormatSettings.DecimalSeparator;
    return text;
}
