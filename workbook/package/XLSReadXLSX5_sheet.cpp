// The worksheet part of the xlsx reader ("xl/worksheets/sheetN.xml"). The
// cell grid is never built as a tree: TXLSReadSheetData takes each cell, row,
// column, merged range and hyperlink from the read events of the worksheet
// element while the part is parsed and stores it at once in the sheet's cell
// store and lists. Shared formulas are compiled once per master and moved per
// dependent cell; array formulas and data tables become a master cell plus
// member cells that point to it.
//
// Positions: a cell without "r" takes the column after the previous cell of
// its row (the first column for the first), a row without "r" the row after
// the previous row. Every position, style id and shared-string index is
// checked against the sheet and the lists read before.
//
// The sheet data is far too large to pass through the element tree tag by
// tag, so the sink also reads it itself (a content reader of the element
// reader), in two steps:
//  - whole rows straight from the read buffer, before the tokenizer sees
//    them: a row in its usual form (known attributes, cells with "r", "s",
//    "t", at most an "f" with known attributes and a text without markup
//    but references, then at most a "v" whose text has no markup but
//    references, or an inline string of one such text, white space between
//    the tags) is scanned to its end tag
//    and then stored; a row in any other form, or one the buffer cuts off,
//    is left to
//  - the tags: rows and cells in their usual form (known attributes without
//    prefix, a "v" child) go from the tags' bytes into the cell store.
//    Anything else is declined and takes the element tree: a row or cell
//    with other attributes whole, and a cell with a formula, an inline
//    string or other children from the first such child on (the values read
//    so far move into the tree's cell).
// All ways store through the same code, with the same conversions and checks;
// a formula of a cell's own in its plainest form, read whole from the bytes
// (some producers write every truth value so), is stored straight from them
// as that code would store it (StorePlainFormula).
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/XLSReadXLSX5_enums.h"
#include "workbook/package/xpgPUtils.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {

// The first serial day of the 1904 date system in the 1900 system.
constexpr double kDate1904Offset = 1462;

using xlsx_reader::SetBit;

// True for "true" in any case, "1", "t" and "T"; anything else is false.
bool CellBool(std::string_view text) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (text.size() == 4) {
        char l[4];
        for (size_t i = 0; i < 4; ++i)
            l[i] = lower(text[i]);
        return std::string_view(l, 4) == "true";
    }
    return text == "1" || text == "t" || text == "T";
}
// A short text as the bytes the readers of bytes take (a character past
// ASCII as one that matches nothing); false when it does not fit.
template <size_t N>
bool ShortBytes(const UnicodeString& text, char (&buf)[N], std::string_view& out) {
    if (text.size() > N) return false;
    for (size_t i = 0; i < text.size(); ++i)
        buf[i] = text[i] < 0x80 ? char(text[i]) : '\x01';
    out = std::string_view(buf, text.size());
    return true;
}

bool CellBool(const UnicodeString& text) {
    char buf[4];
    std::string_view bytes;
    return ShortBytes(text, buf, bytes) && CellBool(bytes);
}

// True for the texts a boolean cell is written with: "1", "0", "true",
// "false" (any case) and the short "t" and "f"; CellBool reads them.
bool BoolText(std::string_view text) {
    if (text.size() == 1)
        return text[0] == '1' || text[0] == '0' || (text[0] | 0x20) == 't' ||
               (text[0] | 0x20) == 'f';
    if (text.size() != 4 && text.size() != 5) return false;
    char l[5];
    for (size_t i = 0; i < text.size(); ++i)
        l[i] = char(text[i] | 0x20);
    const std::string_view lower(l, text.size());
    return lower == "true" || lower == "false";
}
bool BoolText(const UnicodeString& text) {
    char buf[5];
    std::string_view bytes;
    return ShortBytes(text, buf, bytes) && BoolText(bytes);
}

// How the text of a number cell reads.
enum TNumberText : uint8_t {
    ntNumber,    // a number
    ntNoNumber,  // no number at all: it reads as 0
    ntBeyond,    // beyond the largest double, not one written short: the largest
    ntNotFinite, // infinity or not a number: no cell holds one
};

// A number (a text XmlTryStrToFloat reads) whose magnitude exceeds the
// largest double by more than a rounding of it to 15 digits
// (1.79769313486232E+308 is the largest; 1E999 is none). Decided on the
// digits, whatever the process's locale.
bool BeyondDoubles(UnicodeStringView text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'+' || text[i] == u'-'))
        ++i;
    // The magnitude as 0.DIGITS times ten to the power decimal.
    int64_t decimal = 0;
    bool point = false, seen = false;
    std::string digits;
    for (; i < text.size() && text[i] != u'e' && text[i] != u'E'; ++i) {
        const char16_t c = text[i];
        if (c == u'.') {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            if (!seen && c == u'0') {
                if (point) --decimal; // a zero between the point and the first digit
                continue;
            }
            seen = true;
            if (!point) ++decimal;
            if (digits.size() < 15) digits += char(c);
        }
    }
    int64_t exponent = 0;
    bool negative = false;
    for (size_t k = i + 1; k < text.size(); ++k) {
        if (text[k] == u'-') negative = true;
        if (text[k] >= u'0' && text[k] <= u'9')
            exponent = std::min<int64_t>(exponent * 10 + (text[k] - u'0'), 1000000);
    }
    decimal += negative ? -exponent : exponent;
    if (!seen || decimal != 309) return seen && decimal > 309;
    digits.resize(15, '0');
    return digits > "179769313486232";
}

TNumberText ReadNumberText(const UnicodeString& text, double& value) {
    value = 0;
    if (!XmlTryStrToFloat(text, value)) {
        value = 0;
        return ntNoNumber;
    }
    if (!std::isfinite(value)) return ntNotFinite;
    if (std::fabs(value) == DBL_MAX && BeyondDoubles(text)) return ntBeyond;
    return ntNumber;
}

// The text a warning quotes: at most 40 characters of it.
UnicodeString Quoted(const UnicodeString& text) {
    if (text.size() <= 40) return u"\"" + text + u"\"";
    const size_t cut = text[39] >= 0xD800 && text[39] <= 0xDBFF ? 39 : 40;
    return u"\"" + text.substr(0, cut) + u"...\"";
}

// 1 to 9 decimal digits and nothing else, read at once.
bool PlainDigits(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// A shared-string index; -1 when the text is none.
int32_t CellIndex(std::string_view text) {
    int32_t value = -1;
    return PlainDigits(text, value) || XmlTryStrToInt(text, value) ? value : -1;
}
int32_t CellIndex(const UnicodeString& text) {
    int32_t value = -1;
    return XmlTryStrToInt(text, value) ? value : -1;
}

// The names the sheet data is read by.
const xpgPElement::TXpgElementName kRow = xpgPElement::XpgN(xpgPElement::xnsSml, "row", u"row");
const xpgPElement::TXpgElementName kCell = xpgPElement::XpgN(xpgPElement::xnsSml, "c", u"c");
const xpgPElement::TXpgElementName kValue = xpgPElement::XpgN(xpgPElement::xnsSml, "v", u"v");

// An attribute value read from its bytes as written: at most this long, and
// plain (the element tree's decoding would leave it as it is).
constexpr size_t kShortValue = 32;

// The bytes of a short plain value widened into the buffer; false when the
// value is too long for it.
bool Widen(std::string_view bytes, char16_t (&buf)[kShortValue], UnicodeStringView& out) {
    if (bytes.size() > kShortValue) return false;
    for (size_t i = 0; i < bytes.size(); ++i)
        buf[i] = char16_t(static_cast<unsigned char>(bytes[i]));
    out = UnicodeStringView(buf, bytes.size());
    return true;
}

// An integer attribute as the element tree reads it (0 when it is none);
// plain digits are read at once.
int32_t ShortInt(std::string_view bytes) {
    int32_t value = 0;
    if (PlainDigits(bytes, value)) return value;
    char16_t buf[kShortValue];
    UnicodeStringView text;
    value = 0;
    return Widen(bytes, buf, text) && xpgPElement::XpgTryParseInt(text, value) ? value : 0;
}

// A cell type as the element tree reads it: any case, and a text that is no
// type reads as a number.
uint8_t CellType(std::string_view bytes) {
    if (bytes.size() == 1) {
        switch (bytes[0] | 0x20) {
        case 's':
            return x::stctS;
        case 'n':
            return x::stctN;
        case 'b':
            return x::stctB;
        case 'e':
            return x::stctE;
        case 'd':
            return x::stctD;
        default:
            break;
        }
    }
    char16_t buf[kShortValue];
    UnicodeStringView text;
    const int type = Widen(bytes, buf, text) ? x::EnumTST_CellType.Find(text) : -1;
    return type < 0 ? uint8_t(x::stctN) : uint8_t(type);
}

// A cell reference in its plain form ("B12": capitals, then digits without
// a leading zero) within the sheet; false for any other, which the full
// parse takes.
bool PlainRef(std::string_view r, int32_t& col, int32_t& row) {
    size_t i = 0;
    int32_t c = 0;
    while (i < r.size() && i < 3 && r[i] >= 'A' && r[i] <= 'Z')
        c = c * 26 + (r[i++] - 'A' + 1);
    if (i == 0 || i == r.size() || r[i] < '1' || r[i] > '9' || r.size() - i > 7) return false;
    int32_t n = 0;
    for (; i < r.size(); ++i) {
        if (r[i] < '0' || r[i] > '9') return false;
        n = n * 10 + (r[i] - '0');
    }
    col = c - 1;
    row = n - 1;
    return col <= XLS_MAXCOL && row <= XLS_MAXROW;
}

// The attribute values of a row as the element tree reads them.
struct TRowValues {
    int32_t R = 0;
    int32_t S = 0;
    double Ht = 0;
    bool Hidden = false;
    bool CustomHeight = false;
    int32_t OutlineLevel = 0;
    bool Collapsed = false;
    bool ThickTop = false;
    bool ThickBot = false;
    bool Ph = false;
    // The row's span in its usual form, one "First:Last" of 1-based
    // columns (0: none); other forms are the tree's to read.
    int32_t SpanFirst = 0;
    int32_t SpanLast = 0;
};

// True when the name is the text (a comparison the compiler unrolls).
template <size_t N> bool Named(std::string_view name, const char (&text)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), text, N - 1) == 0;
}

// A row attribute without prefix as the element tree reads it; false for
// one that is not read from the bytes (the tree reads the row then, and
// reports what it does not know).
// `plain` tells that the value has no markup (XpgPlainText).
bool RowAttribute(TRowValues& v, std::string_view name, std::string_view bytes, bool plain) {
    if (bytes.size() > kShortValue || !plain) return false;
    // Short plain ASCII: what XpgParseBool gives for its widened text.
    const bool flag = CellBool(bytes);
    // By length first: rows carry up to ten of these, on every row.
    switch (name.size()) {
    case 1:
        if (Named(name, "r")) {
            // A row number in another form is the tags' to read (and to
            // refuse when it is no row of the sheet).
            return PlainDigits(bytes, v.R) && v.R >= 1 && v.R <= XLS_MAXROW + 1;
        }
        if (!Named(name, "s")) return false;
        v.S = ShortInt(bytes);
        return true;
    case 2:
        if (Named(name, "ht")) {
            v.Ht = XmlStrToFloat(bytes);
            return true;
        }
        if (!Named(name, "ph")) return false;
        v.Ph = flag;
        return true;
    case 5: {
        if (!Named(name, "spans")) return false;
        const size_t colon = bytes.find(':');
        if (colon == std::string_view::npos || !PlainDigits(bytes.substr(0, colon), v.SpanFirst) ||
            !PlainDigits(bytes.substr(colon + 1), v.SpanLast) || v.SpanFirst < 1 ||
            v.SpanLast < v.SpanFirst || v.SpanLast > XLS_MAXCOL + 1) {
            v.SpanFirst = v.SpanLast = 0;
            return false;
        }
        return true;
    }
    case 6:
        if (!Named(name, "hidden")) return false;
        v.Hidden = flag;
        return true;
    case 8:
        if (Named(name, "thickTop"))
            v.ThickTop = flag;
        else if (Named(name, "thickBot"))
            v.ThickBot = flag;
        else
            return false;
        return true;
    case 9:
        if (!Named(name, "collapsed")) return false;
        v.Collapsed = flag;
        return true;
    case 12:
        if (Named(name, "outlineLevel"))
            v.OutlineLevel = ShortInt(bytes);
        else if (Named(name, "customHeight"))
            v.CustomHeight = flag;
        else if (!Named(name, "customFormat")) // kept by no one
            return false;
        return true;
    default:
        return false;
    }
}

// A cell as written: "r" (empty when absent), style id, type and the text
// of its "v" child as written (undecoded; Plain when it has no markup).
struct TCellBytes {
    std::string_view Ref;
    int32_t Col = -1, Row = -1; // "r" read as PlainRef reads it, when the scan did
    int32_t Style = 0;
    uint8_t Type = x::stctN;
    bool HasValue = false;
    bool Plain = true;
    // The value converted while it was scanned: the number of a number cell
    // (as XmlStrToFloat reads it) or the index of a shared-string cell (as
    // CellIndex reads it), when the scan did.
    bool Converted = false;
    // The scan read all of the cell and gave its form for the cell store
    // (see QuickCell).
    bool Quick = false;
    int32_t Index = -1;
    double Number = 0;
    std::string_view Value;
    // The cell's formula among the row's formulas (TFormulaBytes), or -1.
    int32_t Formula = -1;
    // The text of an inline string ("<is><t>" ... "</t></is>", undecoded),
    // when the scan read one; InlineAsIs when it decodes to its own bytes.
    bool HasInline = false;
    bool InlineAsIs = false;
    std::string_view Inline;
};

// A cell's formula as the element tree reads it (the attributes of "f" and
// its text).
struct TFormulaValues {
    uint8_t T = x::stcftNormal;
    bool Aca = false, Ca = false, Bx = false;
    bool Dt2D = false, Dtr = false, Del1 = false, Del2 = false;
    int32_t Si = 65535;
    UnicodeString Ref, R1, R2, Content;
    // The cell's metadata index ("cm" of the cell, 0 for none): it marks a
    // dynamic array formula and goes back with the formula.
    uint32_t Cm = 0;
};

// A formula as written: the values of its attributes (short, plain, no white
// space) and its text (undecoded), none of them read yet.
struct TFormulaBytes {
    std::string_view T, Aca, Ca, Bx, Dt2D, Dtr, Del1, Del2, Si, Ref, R1, R2;
    std::string_view Content;

    // The attribute's place, or nullptr for a name "f" does not have.
    std::string_view* Attribute(std::string_view name) {
        switch (name.size()) {
        case 1:
            return Named(name, "t") ? &T : nullptr;
        case 2:
            return Named(name, "ca")   ? &Ca
                   : Named(name, "bx") ? &Bx
                   : Named(name, "si") ? &Si
                   : Named(name, "r1") ? &R1
                   : Named(name, "r2") ? &R2
                                       : nullptr;
        case 3:
            return Named(name, "aca") ? &Aca : Named(name, "ref") ? &Ref : Named(name, "dtr") ? &Dtr
                                                                                           : nullptr;
        case 4:
            return Named(name, "dt2D")   ? &Dt2D
                   : Named(name, "del1") ? &Del1
                   : Named(name, "del2") ? &Del2
                                         : nullptr;
        default:
            return nullptr;
        }
    }

    // A flag as the element tree reads it: short plain ASCII, what
    // XpgParseBool gives for its widened text; false when not written.
    static bool Flag(std::string_view bytes) { return bytes.data() && CellBool(bytes); }
    // A formula of the cell's own ("t" not written) with no attribute but
    // the flags "aca", "ca" and "bx".
    bool OnlyFlags() const {
        return !T.data() && !Si.data() && !Ref.data() && !R1.data() && !R2.data() && !Dt2D.data() &&
               !Dtr.data() && !Del1.data() && !Del2.data();
    }

    // The values the element tree reads from these bytes, with the same
    // conversions ("t" names a formula type: the scan checked it). The
    // strings keep their memory from one formula to the next.
    void Read(TFormulaValues& f) const {
        char16_t buf[kShortValue];
        UnicodeStringView text;
        auto widen = [&](std::string_view bytes) {
            Widen(bytes, buf, text);
            return text;
        };
        auto flag = Flag;
        auto ascii = [](UnicodeString& to, std::string_view bytes) {
            if (bytes.empty()) {
                to.clear();
                return;
            }
            to.resize(bytes.size());
            for (size_t i = 0; i < bytes.size(); ++i)
                to[i] = char16_t(bytes[i]);
        };
        f.T = T.data() ? uint8_t(x::EnumTST_CellFormulaType.Find(widen(T)))
                       : uint8_t(x::stcftNormal);
        f.Aca = flag(Aca);
        f.Ca = flag(Ca);
        f.Bx = flag(Bx);
        f.Dt2D = flag(Dt2D);
        f.Dtr = flag(Dtr);
        f.Del1 = flag(Del1);
        f.Del2 = flag(Del2);
        int32_t si = 0;
        f.Si = !Si.data() ? 65535 : xpgPElement::XpgTryParseInt(widen(Si), si) ? si : 0;
        ascii(f.Ref, Ref);
        ascii(f.R1, R1);
        ascii(f.R2, R2);
        // XpgDecodeText's road for a plain text, without a new string.
        if (XpgPlainText(Content))
            ascii(f.Content, Content);
        else
            f.Content = XpgDecodeText(Content.data(), Content.data() + Content.size());
    }
};

// The formula of a cell the element tree read.
TFormulaValues FormulaValues(const x::TCT_CellFormula& e) {
    TFormulaValues f;
    f.T = e.FT;
    f.Aca = e.FAca;
    f.Ca = e.FCa;
    f.Bx = e.FBx;
    f.Dt2D = e.FDt2D;
    f.Dtr = e.FDtr;
    f.Del1 = e.FDel1;
    f.Del2 = e.FDel2;
    f.Si = e.FSi;
    f.Ref = e.FRef;
    f.R1 = e.FR1;
    f.R2 = e.FR2;
    f.Content = e.FContent;
    return f;
}

// A cell attribute without prefix ("r", "s", "t"); false for any other and
// for values that are not read from the bytes.
bool CellAttribute(TCellBytes& c, std::string_view name, std::string_view bytes, bool plain) {
    if (name.size() != 1 || bytes.size() > kShortValue || !plain) return false;
    switch (name[0]) {
    case 'r':
        c.Ref = bytes;
        return true;
    case 's':
        c.Style = ShortInt(bytes);
        return true;
    case 't':
        c.Type = CellType(bytes);
        return true;
    default:
        return false;
    }
}

// ---- rows straight from the bytes --------------------------------------------------------

// How a scan of one element ended: read whole, in a form that is not read
// from the bytes (the tokenizer takes it), or cut off by the buffer's end.
enum TScan : uint8_t { scRead, scOther, scShort };

// Byte classes of the scan: white space, the bytes that end a name, the
// bytes that make a text more than plain, and those that the decoding of a
// text changes (the same and the carriage return: XpgPlainText).
enum : uint8_t { kSpaceByte = 1, kNameEnd = 2, kMarkupByte = 4, kDecodedByte = 8 };
constexpr auto kScanClass = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\r', '\n'})
        t[c] = kSpaceByte | kNameEnd;
    t['\r'] |= kDecodedByte;
    for (unsigned char c : {'>', '/', '='})
        t[c] = kNameEnd;
    for (unsigned char c : {'&', '<', '_'})
        t[c] = kMarkupByte | kDecodedByte;
    for (size_t c = 0x80; c < 0x100; ++c)
        t[c] = kMarkupByte | kDecodedByte;
    return t;
}();
uint8_t ScanClass(char c) {
    return kScanClass[static_cast<unsigned char>(c)];
}
// XpgPlainText by the table: XpgDecodeText gives the bytes as they are.
bool DecodesAsIs(std::string_view text) {
    for (char c : text)
        if (ScanClass(c) & kDecodedByte) return false;
    return true;
}
bool XmlSpace(char c) {
    return ScanClass(c) & kSpaceByte;
}
void SkipSpace(const char*& p, const char* end) {
    while (p < end && XmlSpace(*p))
        ++p;
}
// True when the bytes at p begin with the text; `cut` is set when they end
// before it could be told.
template <size_t N> bool At(const char* p, const char* end, const char (&text)[N], bool& cut) {
    const size_t have = size_t(end - p);
    if (have < N - 1) {
        cut = cut || std::memcmp(p, text, have) == 0;
        return false;
    }
    return std::memcmp(p, text, N - 1) == 0; // of a known length: compiled inline
}
// A start tag's name ends here.
bool NameEnd(char c) {
    return c != '=' && (ScanClass(c) & kNameEnd);
}

// The attributes of a start tag from p (after its name) to its ">" or "/>",
// as name="value" or name='value' pairs; take(name, value, plain) false
// ends the scan as scOther. `empty` is set for "/>".
template <class TTake>
TScan ScanAttributes(const char*& p, const char* end, bool& empty, TTake&& take) {
    for (;;) {
        SkipSpace(p, end);
        if (p == end) return scShort;
        if (*p == '>') {
            ++p;
            empty = false;
            return scRead;
        }
        if (*p == '/') {
            if (end - p < 2) return scShort;
            if (p[1] != '>') return scOther;
            p += 2;
            empty = true;
            return scRead;
        }
        const char* name = p;
        while (p < end && !(ScanClass(*p) & kNameEnd))
            ++p;
        if (p == end || end - p < 2) return scShort;
        if (*p != '=' || p == name) return scOther;
        const char quote = p[1];
        if (quote != '"' && quote != '\'') return scOther;
        const char* value = p + 2;
        const char* close = value;
        uint8_t seen = 0;
        while (close < end && *close != quote)
            seen |= ScanClass(*close++);
        if (close == end) return scShort;
        p = close + 1;
        if (!take(std::string_view(name, size_t(value - 2 - name)),
                  std::string_view(value, size_t(close - value)), !(seen & kMarkupByte)))
            return scOther;
    }
}

// The digits of a row's "r" as its cells' references repeat them: 1 to 7
// digits without a leading zero, so that the row they give is inside the
// sheet. Matches compares them and the closing quote at once.
struct TRowDigits {
    uint64_t Pattern = 0, Mask = 0; // Mask 0: the row's "r" is not in this form
    int32_t Count = 0;
    int32_t Row = 0; // the number they give (the row's position + 1)

    void Set(std::string_view r) {
        Mask = 0;
        int32_t row = 0;
        if (r.empty() || r.size() > 7 || r[0] == '0' || !PlainDigits(r, row) ||
            row - 1 > XLS_MAXROW)
            return;
        char pattern[8] = {}, mask[8] = {};
        std::memcpy(pattern, r.data(), r.size());
        pattern[r.size()] = '"';
        std::memset(mask, 0xFF, r.size() + 1);
        std::memcpy(&Pattern, pattern, 8);
        std::memcpy(&Mask, mask, 8);
        Count = int32_t(r.size());
        Row = row;
    }
    // True when the bytes at p (8 of them readable) are the digits and '"'.
    bool Matches(const char* p) const {
        uint64_t bytes;
        std::memcpy(&bytes, p, 8);
        return Mask && (bytes & Mask) == Pattern;
    }
};

// A cell's formula from p (at "<f"): attributes of "f", each once, with
// short plain values without white space (prefixed ones go to `other`, as a
// cell's do), then "/>", or its text (without markup but references) and
// "</f>". Anything else is scOther.
template <class TOther>
TScan ScanFormula(const char*& p, const char* end, TFormulaBytes& f, TOther&& other) {
    if (end - p < 3) return scShort;
    if (!NameEnd(p[2])) return scOther;
    p += 2;
    bool empty = false;
    const TScan scan = ScanAttributes(
        p, end, empty, [&](std::string_view name, std::string_view value, bool plain) {
            std::string_view* place = f.Attribute(name);
            if (!place) return other(name);
            if (place->data() || !plain || value.size() > kShortValue ||
                std::any_of(value.begin(), value.end(), XmlSpace))
                return false;
            if (place == &f.T) {
                // A text that is no formula type: the tree reports it.
                char16_t buf[kShortValue];
                UnicodeStringView text;
                Widen(value, buf, text);
                if (x::EnumTST_CellFormulaType.Find(text) < 0) return false;
            }
            *place = value;
            return true;
        });
    if (scan != scRead || empty) return scan;
    const void* lt = std::memchr(p, '<', size_t(end - p));
    if (!lt) return scShort;
    const char* close = static_cast<const char*>(lt);
    bool cut = false;
    if (!At(close, end, "</f>", cut)) return cut ? scShort : scOther;
    f.Content = std::string_view(p, size_t(close - p));
    p = close + 4;
    return scRead;
}

// The value of a cell in the form nearly every producer writes, from p (after
// the start tag): "<v>", a plain decimal ("-12.375"), "</v></c>". Sets what
// the general scan sets (Value, HasValue, Plain) and converts the value for
// a number or shared-string cell; false, with nothing moved or set, for any
// other form, which the general scan reads.
bool UsualCellValue(const char*& p, const char* end, TCellBytes& c) {
    // At most "<v>", a sign, 16 digits, a point and "</v></c>": 29 bytes.
    if (end - p < 32 || std::memcmp(p, "<v>", 3) != 0) return false;
    const char* text = p + 3;
    const char* t = text;
    const bool negative = *t == '-';
    t += negative ? 1 : 0;
    uint64_t digits = 0;
    int count = 0, whole = 0;
    bool point = false;
    for (unsigned d; count < 16 && (d = unsigned(*t - '0')) < 10; ++t, ++count)
        digits = digits * 10 + d;
    whole = count;
    if (*t == '.') {
        point = true;
        ++t;
        for (unsigned d; count < 16 && (d = unsigned(*t - '0')) < 10; ++t, ++count)
            digits = digits * 10 + d;
    }
    if (t == text || std::memcmp(t, "</v></c>", 8) != 0) return false;
    c.Value = std::string_view(text, size_t(t - text));
    c.HasValue = true;
    c.Plain = true;
    const int scale = count - whole;
    if (c.Type == x::stctN) {
        // XmlStrToFloat's plain decimals: 1 to 15 digits, a point only
        // between digits; the digits are exact, as is the power of ten, and
        // one division rounds once.
        if (count > 0 && count <= 15 && (!point || (whole > 0 && scale > 0))) {
            static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double value = scale ? double(digits) / kPow10[scale] : double(digits);
            c.Number = negative ? -value : value;
            c.Converted = true;
        }
    } else if (c.Type == x::stctS) {
        // PlainDigits' form: 1 to 9 digits and nothing else.
        if (!negative && !point && count > 0 && count <= 9) {
            c.Index = int32_t(digits);
            c.Converted = true;
        }
    }
    p = t + 8;
    return true;
}

// An inline string of one text from p (at "<is>") to behind its "</is>":
// "<t>", or "<t xml:space="preserve">", a text without markup but references,
// "</t>"; or "<t/>". Rich runs, phonetic readings and every other form are
// scOther (the tree reads them).
TScan ScanInlineString(const char*& p, const char* end, TCellBytes& c) {
    bool cut = false;
    const char* q = p + 4;
    uint8_t seen = 0;
    if (At(q, end, "<t/>", cut)) {
        q += 4;
    } else {
        if (At(q, end, "<t>", cut))
            q += 3;
        else if (At(q, end, "<t xml:space=\"preserve\">", cut))
            q += 24;
        else
            return cut ? scShort : scOther;
        const char* const text = q;
        while (q < end && *q != '<')
            seen |= ScanClass(*q++);
        if (q == end) return scShort;
        if (!At(q, end, "</t>", cut)) return cut ? scShort : scOther;
        c.Inline = std::string_view(text, size_t(q - text));
        q += 4;
    }
    if (!At(q, end, "</is>", cut)) return cut ? scShort : scOther;
    p = q + 5;
    c.HasInline = true;
    c.InlineAsIs = !(seen & kDecodedByte);
    return scRead;
}

// The attributes of a cell start tag in the form nearly every producer
// writes, from p (after "<c") to its ">" or "/>": ' r="B12"' (up to 3
// capitals and 7 digits), then ' s="12"' (up to 9 digits) and ' t="s"' (one
// of the one-letter types, or "inlineStr"), each optional, in this order, one
// space before each and double quotes. They give what CellAttribute gives for
// them. False, with nothing moved or set, for any other form, which
// ScanAttributes reads.
bool UsualCellAttributes(const char*& p, const char* end, TCellBytes& c, bool& empty,
                         const TRowDigits& rowDigits) {
    // The longest form, ' r="XFD1048576" s="123456789" t="inlineStr"/>', is
    // 45 bytes.
    if (end - p < 48 || std::memcmp(p, " r=\"", 4) != 0) return false;
    const char* q = p + 4;
    int letters = 0, digits = 0;
    int32_t col = 0, row = 0;
    while (letters < 3 && q[letters] >= 'A' && q[letters] <= 'Z')
        col = col * 26 + (q[letters++] - 'A' + 1);
    if (rowDigits.Matches(q + letters)) {
        digits = rowDigits.Count;
        row = rowDigits.Row;
    } else {
        for (const char* d = q + letters; digits < 7 && *d >= '0' && *d <= '9'; ++d, ++digits)
            row = row * 10 + (*d - '0');
    }
    if (letters == 0 || digits == 0 || q[letters + digits] != '"') return false;
    const std::string_view ref(q, size_t(letters + digits));
    // PlainRef's form: no leading zero, inside the sheet.
    const bool plain = q[letters] != '0' && col - 1 <= XLS_MAXCOL && row - 1 <= XLS_MAXROW;
    q += letters + digits + 1;
    int32_t style = 0;
    if (std::memcmp(q, " s=\"", 4) == 0) {
        q += 4;
        int n = 0;
        // The digits as PlainDigits reads them.
        for (unsigned d; n < 9 && (d = unsigned(q[n] - '0')) < 10; ++n)
            style = style * 10 + int32_t(d);
        if (n == 0 || q[n] != '"') return false;
        q += n + 1;
    }
    uint8_t type = x::stctN;
    if (std::memcmp(q, " t=\"inlineStr\"", 14) == 0) {
        type = x::stctInlineStr;
        q += 14;
    } else if (std::memcmp(q, " t=\"", 4) == 0) {
        if (q[5] != '"') return false;
        // CellType's one-letter types.
        switch (q[4] | 0x20) {
        case 's':
            type = x::stctS;
            break;
        case 'n':
            type = x::stctN;
            break;
        case 'b':
            type = x::stctB;
            break;
        case 'e':
            type = x::stctE;
            break;
        case 'd':
            type = x::stctD;
            break;
        default:
            return false;
        }
        q += 6;
    }
    if (*q == '>') {
        empty = false;
        p = q + 1;
    } else if (q[0] == '/' && q[1] == '>') {
        empty = true;
        p = q + 2;
    } else {
        return false;
    }
    c.Ref = ref;
    if (plain) {
        c.Col = col - 1;
        c.Row = row - 1;
    }
    c.Style = style;
    c.Type = type;
    return true;
}

// A cell the scan read whole in its usual form (a plain reference, a value
// converted or a boolean, or none) in the form the cell store appends, as
// ReadCellBytes gives it, and marked Quick; any other is left unmarked.
void QuickCell(TCellBytes& c, TXLSCellMMU::TReadCell& r) {
    using TKind = TXLSCellMMU::TReadCell::TKind;
    r.Col = c.Col;
    r.Style = c.Style;
    if (c.Col < 0 || !c.Plain) return;
    if (c.HasInline) {
        // Its shared string is found when the row is stored.
        r.Kind = TKind::rcString;
        r.Index = -1;
        c.Quick = true;
    } else if (!c.HasValue) {
        r.Kind = TKind::rcBlank;
        c.Quick = c.Type != x::stctInlineStr;
    } else if (c.Converted) {
        // A number or a shared-string cell.
        if (c.Type == x::stctN) {
            r.Kind = TKind::rcNumber;
            r.Number = c.Number;
        } else {
            r.Kind = TKind::rcString;
            r.Index = c.Index;
        }
        c.Quick = true;
    } else if (c.Type == x::stctB && BoolText(c.Value)) {
        r.Kind = TKind::rcBoolean;
        r.Boolean = CellBool(c.Value);
        c.Quick = true;
    }
}

bool Inside(const TXLSCellArea& a, int32_t col, int32_t row) {
    return row >= a.Row1 && row <= a.Row2 && col >= a.Col1 && col <= a.Col2;
}

} // namespace

// The cell, row and column sink of one worksheet part.
class TXLSReadSheetData : public xpgPElement::TXpgContentReader {
public:
    TXLSReadSheetData(TXLSReadXLSX* owner, TXc12DataWorksheet* sheet, x::TCT_Worksheet* ws)
        : FOwner(owner), FManager(owner->FManager), FSheet(sheet), FWorksheet(ws),
          FCells(*sheet->Cells) {}

    void Attach() {
        x::TCT_SheetData& data = FWorksheet->FSheetData;
        // Direct reading hands every cell to the model's event with the
        // element tree's cell; it reads through the tree (the rows are only
        // checked here).
        FOwner->FXML->FReader.SetContentReader(&data, this);
        data.FOnReadRow = [this](TXpgElement* row) { OnRow(static_cast<x::TCT_Row&>(*row)); };
        data.FRow.FOnReadC = [this](TXpgElement* c) { OnCell(static_cast<x::TCT_Cell&>(*c)); };
        FOwner->FXML->FOnReadWorksheetColsCol = [this](TXpgElement* col) {
            OnCol(static_cast<x::TCT_Col&>(*col));
        };
        FWorksheet->FMergeCells.FOnReadMergeCell = [this](TXpgElement* m) {
            OnMergeCell(static_cast<x::TCT_MergeCell&>(*m));
        };
        FWorksheet->FHyperlinks.FOnReadHyperlink = [this](TXpgElement* h) {
            OnHyperlink(static_cast<x::TCT_Hyperlink&>(*h));
        };
    }

    void Detach() {
        EndValueWarnings();
        x::TCT_SheetData& data = FWorksheet->FSheetData;
        FOwner->FXML->FReader.SetContentReader(nullptr, nullptr);
        data.FOnReadRow = nullptr;
        data.FRow.FOnReadC = nullptr;
        FOwner->FXML->FOnReadWorksheetColsCol = nullptr;
        FWorksheet->FMergeCells.FOnReadMergeCell = nullptr;
        FWorksheet->FHyperlinks.FOnReadHyperlink = nullptr;
    }

    // The sheet data read from the bytes (see the top of the file).
    TAction BeginTag(xpgPElement::TXpgElementReader& reader, TXpgElement*& current) override;
    void EndTag(xpgPElement::TXpgElementReader& reader) override;
    size_t ScanContent(xpgPElement::TXpgElementReader& reader, const char* begin, const char* end,
                       bool eof, bool& more) override;

private:
    [[noreturn]] void Raise(const UnicodeString& text) const {
        throw VURORException(u"Sheet \"" + FSheet->Name + u"\": " + text);
    }
    bool StyleExists(int32_t style) const {
        return style >= 0 && style < FManager->FStyleSheet->FXFs->Count() &&
               FManager->FStyleSheet->FXFs->GetItems(style);
    }
    [[noreturn]] void RaiseStyle(int32_t style, const UnicodeString& where) const {
        Raise(where + u" has style id " + XmlIntToStr(style) + u", but the style sheet has " +
              XmlIntToStr(FManager->FStyleSheet->FXFs->Count()) + u" cell formats");
    }
    void CheckStyle(int32_t style, const UnicodeString& where) const {
        if (!StyleExists(style)) RaiseStyle(style, where);
    }
    // The row a row element with that "r" stands for (set at its first cell
    // or at its end, whichever comes first).
    int32_t CurrentRow(int32_t r) {
        if (!FInRow) {
            FInRow = true;
            if (r != 0) {
                if (r < 1 || r > XLS_MAXROW + 1)
                    Raise(u"row number " + XmlIntToStr(r) + u" is outside the sheet");
                FRow = r - 1;
            } else {
                FRow = FLastRow + 1;
                if (FRow > XLS_MAXROW) Raise(u"more rows than the sheet holds");
            }
            FNextCol = 0;
        }
        return FRow;
    }

    // A row's "r" as written: a number of a row of the sheet, or the load
    // fails naming it (it is never taken as the next row).
    void CheckRowNumber(const xpgPElement::TXpgElementReader& reader) const;
    void OnRow(x::TCT_Row& e);
    // The end of a row: its header into the cell store.
    void StoreRow(const TRowValues& v);
    void OnCell(x::TCT_Cell& e);
    // The position of a cell from its "r" or, when it has none, the next
    // one in its row; checked.
    void CellPosition(UnicodeStringView r, int32_t& col, int32_t& row);
    // Reading the sheet data from the tags.
    bool ReadRowStart(const xpgPElement::TXpgElementReader& reader);
    bool ReadCellStart(const xpgPElement::TXpgElementReader& reader);
    void ReadValueText(const xpgPElement::TXpgElementReader& reader);
    // Moves the cell read so far into the element tree's cell item.
    x::TCT_Cell& PromoteCell();
    // A cell read from the bytes: its position (row, cell.Col) and format
    // checked, and its value in the form the cell store appends; false when
    // it takes StoreOtherCell.
    bool ReadCellBytes(const TCellBytes& c, int32_t& row, TXLSCellMMU::TReadCell& cell);
    void StoreOtherCell(const TCellBytes& c, int32_t row, const TXLSCellMMU::TReadCell& cell);
    // A cell whose formula is of its own with at most the flags "aca", "ca"
    // and "bx", and a text and value that read as they are written, with
    // a result read without a warning (a truth value, a number or a text, or
    // none): what StoreFormula stores for it, straight from the bytes.
    // False (nothing done) for any other, which takes StoreFormula. Out of
    // line: StoreOtherCell, among the row scan's code, stays small.
    [[gnu::noinline]] bool StorePlainFormula(const TCellBytes& c, int32_t row,
                                             const TXLSCellMMU::TReadCell& cell);
    // A cell read from the bytes into the cell store.
    void StoreCellBytes(const TCellBytes& c);
    // The shared string of a scanned inline string's text (HasInline): the
    // one of that text the shared strings hold, or a new one, as the cells
    // of a shared-strings part share one.
    int32_t InlineString(const TCellBytes& c);
    // Whole rows from the bytes: one row at p (moved past it) into FScanRow
    // and FScanCells, then stored.
    TScan ScanRow(const xpgPElement::TXpgElementReader& reader, const char*& p, const char* end);
    void StoreScannedRow();
    void OnCol(x::TCT_Col& e);
    void OnMergeCell(x::TCT_MergeCell& e);
    void OnHyperlink(x::TCT_Hyperlink& e);
    // A cell without formula: its type, value text and inline string (or nullptr).
    void StoreValue(int32_t col, int32_t row, int32_t style, uint8_t type, const UnicodeString& v,
                    const x::TCT_Rst* inlineString);
    // A cell with a formula: the formula, the cell's type, value text and
    // inline string (or nullptr).
    void StoreFormula(const TFormulaValues& f, int32_t col, int32_t row, int32_t style,
                      uint8_t type, const UnicodeString& v, const x::TCT_Rst* inlineString);
    // The value of a boolean cell or result (as CellBool reads it), with a
    // warning for a text that is no truth value.
    bool CellBoolean(const UnicodeString& v, int32_t col, int32_t row);
    // The value of a number cell or result, with a warning for a text that
    // is no number (it reads as 0) or one beyond the doubles (the largest);
    // false, with a warning, for one that reads as infinity or not a number,
    // which is kept as the error #NUM!.
    bool CellNumber(const UnicodeString& v, int32_t col, int32_t row, double& value);
    // A value of the file changed on reading, named by sheet and cell; after
    // kValueWarnings of a sheet the others are only counted (EndValueWarnings).
    void ValueWarning(int32_t col, int32_t row, const UnicodeString& v, const UnicodeString& what);
    // A row's or column's setting kept as read or passed over, named by the
    // sheet; counted as ValueWarning counts.
    void LayoutWarning(const UnicodeString& what);
    // A row's or column's outline level as read: one past the seven levels
    // a sheet shows is kept, one outside what a row header holds (0..255)
    // reads as 0; both told of, at the row or column `what` of the number
    // given (1-based).
    int32_t OutlineLevel(int32_t level, const char16_t* what, int64_t number);
    // A number (CellNumber) onto the formula record or the event cell: one
    // that is not finite as the error #NUM!.
    template <class TTarget>
    void SetNumber(TTarget& target, const UnicodeString& v, int32_t col, int32_t row);
    // The cached result of a formula cell onto the formula record or the
    // event cell (both have the four setters).
    template <class TTarget>
    void SetResult(TTarget& target, uint8_t type, const UnicodeString& v, int32_t col, int32_t row);
    // The cached result of a formula cell onto the formula record: none
    // when the cell has no value (SetNoResult).
    void SetFormulaResult(TXLSFormulaHelper& h, uint8_t type, const UnicodeString& v, int32_t col,
                          int32_t row);
    void OnCellDirect(x::TCT_Cell& e, int32_t col, int32_t row);
    // The value of a date cell; false (told of) for a text that is no date:
    // the cell reads as that text, as other programs read it.
    bool DateValue(const UnicodeString& text, int32_t col, int32_t row, double& value);
    // A shared-string index that the shared strings hold; -1 (told of) for
    // one they do not: the cell reads as empty.
    int32_t SharedString(const UnicodeString& v, int32_t col, int32_t row);
    // The error of an error cell or result; a text that is no error (nor of
    // an error's shape, Xc12ErrorTextCode) reads (told of) as #N/A.
    TXc12CellError CellError(const UnicodeString& v, int32_t col, int32_t row);
    TXLSCellArea Area(const UnicodeString& text, const char16_t* what) const;

    // The warning of how many more values were changed than were named.
    void EndValueWarnings();

    static constexpr int32_t kValueWarnings = 100;

    TXLSReadXLSX* FOwner;
    TXc12Manager* FManager;
    TXc12DataWorksheet* FSheet;
    x::TCT_Worksheet* FWorksheet;
    TXLSCellMMU& FCells;
    int32_t FValueWarnings = 0;
    int32_t FLayoutWarnings = 0;
    bool FInRow = false;
    int32_t FRow = 0;
    int32_t FLastRow = -1;
    int32_t FNextCol = 0;
    std::vector<uint8_t> FPtgs;

    // The sheet data read from the bytes: where the reading stands, and the
    // cell being read.
    enum TReadState : uint8_t { rsSheetData, rsRow, rsCell };
    TReadState FReadState = rsSheetData;
    TRowValues FReadRow;
    bool FRowTouched = false;    // the tree's row item took a declined tag
    bool FPromoted = false;      // the tree's cell item holds the cell
    char FRefBytes[kShortValue]; // "r" as written
    TCellBytes FCell;            // its "r" in FRefBytes, its value in FValue
    int32_t FCheckedStyle = -1;  // the style id a cell had last (checked)
    std::string FValue;
    // Rows scanned from the bytes: the row and its cells (in the buffer).
    TRowValues FScanRow;
    std::vector<TCellBytes> FScanCells;
    std::vector<TFormulaBytes> FScanFormulas; // the formulas of FScanCells
    // The attributes after "r" of the last rows read whole in different
    // forms (from their "r"'s closing quote to their tag's end) and what
    // they gave; none at first. Rows of a few outline levels, say, take
    // turns.
    struct TRowTail {
        std::string Bytes;
        TRowValues Values;
        bool Empty = false;
    };
    std::array<TRowTail, 4> FRowTails;
    size_t FRowTailNext = 0; // the one the next new form replaces
    TFormulaValues FFormula;                  // one of them read
    std::vector<TXLSCellMMU::TReadCell> FScanRead; // FScanCells in the store's form
    std::vector<TXLSCellMMU::TReadCell> FRowCells; // cells of one row for the store
    // The shared strings of the inline texts met last, by a hash of their
    // bytes (-1: none yet); each is checked against the string's record
    // before it is taken.
    std::array<int32_t, 64> FInlineSeen = [] {
        std::array<int32_t, 64> none;
        none.fill(-1);
        return none;
    }();
};

void TXLSReadSheetData::OnRow(x::TCT_Row& e) {
    TRowValues v;
    v.R = e.FR;
    v.S = e.FS;
    v.Ht = e.FHt;
    v.Hidden = e.FHidden;
    v.CustomHeight = e.FCustomHeight;
    v.OutlineLevel = e.FOutlineLevel;
    v.Collapsed = e.FCollapsed;
    v.ThickTop = e.FThickTop;
    v.ThickBot = e.FThickBot;
    v.Ph = e.FPh;
    StoreRow(v);
    if (e.FSpansXpgList.Count() > 0 && !FManager->FDirectRead) {
        // Spans in any other form than the bytes read: kept when they are a
        // list of spans within the sheet, else told of and dropped (they are
        // a hint only).
        const UnicodeString text = e.FSpansXpgList.GetDelimitedText();
        if (!FSheet->CellMarks.SetRowSpans(FLastRow, text))
            FManager->FErrors->Warning(u"sheet \"" + FSheet->Name + u"\", row " +
                                           XmlIntToStr(FLastRow + 1) + u": the spans " +
                                           Quoted(text) + u" are no columns of the sheet; dropped",
                                       kErrCellValueRead);
    }
    e.Clear();
}

void TXLSReadSheetData::StoreRow(const TRowValues& v) {
    const int32_t row = CurrentRow(v.R);
    FInRow = false;
    FLastRow = row;
    ++FOwner->FTotRows;
    if (FManager->FDirectRead) return; // rows are not kept
    TXLSMMURowHeader header = FCells.DefaultRowHeader();
    if (!StyleExists(v.S)) RaiseStyle(v.S, u"row " + XmlIntToStr(row + 1));
    header.Style = uint16_t(v.S);
    header.Height = 0xFFFF;
    if (v.Ht != 0) {
        // Points to twips, halves to the even neighbour.
        const double twips = std::nearbyint(v.Ht * 20);
        if (twips >= 0 && twips < 0xFFFF)
            header.Height = uint16_t(twips);
        else
            LayoutWarning(u"row " + XmlIntToStr(row + 1) + u": the height " + XmlFloatToStr(v.Ht) +
                          u" is outside the 0..3276 points a row takes; the row has the "
                          u"sheet's default height");
    }
    TXLSRowOptions options = 0;
    SetBit(options, xroHidden, v.Hidden);
    SetBit(options, xroCustomHeight, v.CustomHeight);
    SetBit(options, xroCollapsed, v.Collapsed);
    SetBit(options, xroThickTop, v.ThickTop);
    SetBit(options, xroThickBottom, v.ThickBot);
    SetBit(options, xroPhonetic, v.Ph);
    SetBit(options, xroHeightStated, header.Height != 0xFFFF);
    header.Options = options;
    header.OutlineLevel = uint8_t(OutlineLevel(v.OutlineLevel, u"row ", row + 1));
    FCells.StoreRowHeader(row, header);
    if (v.SpanFirst > 0) FSheet->CellMarks.SetRowSpan(row, v.SpanFirst, v.SpanLast);
}

void TXLSReadSheetData::CellPosition(UnicodeStringView r, int32_t& col, int32_t& row) {
    const int32_t rowOfRow = CurrentRow(FWorksheet->FSheetData.FRow.FR);
    col = FNextCol;
    row = rowOfRow;
    if (!r.empty()) {
        if (!RefStrToColRow(r, col, row) || col < 0 || col > XLS_MAXCOL || row < 0 ||
            row > XLS_MAXROW)
            Raise(u"invalid cell reference \"" + UnicodeString(r) + u"\"");
    } else if (col > XLS_MAXCOL) {
        Raise(u"row " + XmlIntToStr(row + 1) + u" has more cells than the sheet has columns");
    }
    FNextCol = col + 1;
    ++FOwner->FTotCells;
}

void TXLSReadSheetData::OnCell(x::TCT_Cell& e) {
    int32_t col = 0, row = 0;
    CellPosition(e.FR, col, row);
    if (FManager->FDirectRead) {
        OnCellDirect(e, col, row);
        return;
    }
    const int32_t style = e.FS;
    if (!StyleExists(style)) RaiseStyle(style, u"cell " + ColRowToRefStr(col, row));
    if (e.FF.Available()) {
        TFormulaValues f = FormulaValues(e.FF);
        f.Cm = e.FCm > 0 ? uint32_t(e.FCm) : 0;
        StoreFormula(f, col, row, style, e.FT, e.FV, e.FIs.Available() ? &e.FIs : nullptr);
    } else {
        StoreValue(col, row, style, e.FT, e.FV, e.FIs.Available() ? &e.FIs : nullptr);
    }
    // The value metadata index and the show-phonetic flag wait beside the
    // cell store for the save, with the value the metadata describes.
    if (e.FVm > 0 || e.FPh) {
        TXc12CellMark* mark =
            FSheet->CellMarks.SetCell(col, row, e.FVm > 0 ? uint32_t(e.FVm) : 0, e.FPh);
        TXLSCellItem cell;
        if (mark && FCells.FindCell(col, row, cell)) mark->Value = Xc12CellMarkValue(cell);
    }
}

// ---- the sheet data from the bytes -----------------------------------------------------------

xpgPElement::TXpgContentReader::TAction
TXLSReadSheetData::BeginTag(xpgPElement::TXpgElementReader& reader, TXpgElement*& current) {
    x::TCT_Row& rowItem = FWorksheet->FSheetData.FRow;
    switch (FReadState) {
    case rsSheetData:
        if (!reader.Matches(kRow)) return caDecline;
        CheckRowNumber(reader);
        if (FManager->FDirectRead || !ReadRowStart(reader)) return caDecline;
        // The tags of the row that are declined go to the tree's row item.
        current = &rowItem;
        FRowTouched = false;
        FReadState = rsRow;
        CurrentRow(FReadRow.R);
        return caEnter;
    case rsRow:
        if (reader.Matches(kCell) && ReadCellStart(reader)) {
            FReadState = rsCell;
            return caEnter;
        }
        FRowTouched = true;
        return caDecline;
    case rsCell:
        if (!FPromoted && reader.Matches(kValue)) {
            ReadValueText(reader);
            return caLeaf;
        }
        // A formula, an inline string or anything else: the tree's cell
        // takes the rest of the cell.
        if (!FPromoted) current = &PromoteCell();
        return caDecline;
    }
    return caDecline;
}

void TXLSReadSheetData::EndTag(xpgPElement::TXpgElementReader&) {
    x::TCT_Row& rowItem = FWorksheet->FSheetData.FRow;
    if (FReadState == rsCell) {
        FReadState = rsRow;
        if (FPromoted) {
            FPromoted = false;
            OnCell(rowItem.FC);
            rowItem.FC.Clear();
        } else {
            StoreCellBytes(FCell);
        }
        return;
    }
    FReadState = rsSheetData;
    if (FRowTouched) rowItem.Clear();
    StoreRow(FReadRow);
}

void TXLSReadSheetData::CheckRowNumber(const xpgPElement::TXpgElementReader& reader) const {
    for (int i = 0; i < reader.RawAttributeCount(); ++i) {
        if (reader.RawAttributeName(i) != "r") continue;
        const std::string_view raw = reader.RawAttributeValue(i);
        const UnicodeString text = XpgDecodeText(raw.data(), raw.data() + raw.size());
        int32_t r = 0;
        if (xpgPElement::XpgTryParseInt(text, r) && r >= 1 && r <= XLS_MAXROW + 1) return;
        const UnicodeString trimmed = TrimText(text);
        UnicodeStringView digits = trimmed;
        if (!digits.empty() && (digits[0] == u'-' || digits[0] == u'+')) digits.remove_prefix(1);
        const bool number =
            !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                           [](char16_t c) { return c >= u'0' && c <= u'9'; });
        if (number) Raise(u"row number " + trimmed + u" is outside the sheet");
        Raise(u"row number \"" + text + u"\" is not a number");
    }
}

// The attributes of a row start tag; false when one of them is not read
// here (the tree reads the row then, and reports what it does not know).
bool TXLSReadSheetData::ReadRowStart(const xpgPElement::TXpgElementReader& reader) {
    TRowValues& v = FReadRow;
    v = TRowValues();
    for (int i = 0; i < reader.RawAttributeCount(); ++i) {
        const std::string_view name = reader.RawAttributeName(i);
        if (name.find(':') != std::string_view::npos || name.starts_with("xmlns")) {
            // Declarations and names in ignorable namespaces ("x14ac:dyDescent"
            // of most files) are no attributes of the row; any other prefixed
            // name is left to the tree, which reports it.
            if (reader.SkipsAttribute(i)) continue;
            return false;
        }
        const std::string_view value = reader.RawAttributeValue(i);
        if (!RowAttribute(v, name, value, XpgPlainText(value))) return false;
    }
    return true;
}

bool TXLSReadSheetData::ReadCellStart(const xpgPElement::TXpgElementReader& reader) {
    FCell = TCellBytes();
    FValue.clear();
    for (int i = 0; i < reader.RawAttributeCount(); ++i) {
        const std::string_view name = reader.RawAttributeName(i);
        if (name.size() != 1 && reader.SkipsAttribute(i)) continue; // see ReadRowStart
        const std::string_view value = reader.RawAttributeValue(i);
        if (!CellAttribute(FCell, name, value, XpgPlainText(value))) return false;
    }
    // The tag's bytes do not stay: "r" is kept aside.
    if (!FCell.Ref.empty()) std::memcpy(FRefBytes, FCell.Ref.data(), FCell.Ref.size());
    FCell.Ref = std::string_view(FRefBytes, FCell.Ref.size());
    return true;
}

void TXLSReadSheetData::ReadValueText(const xpgPElement::TXpgElementReader& reader) {
    FValue.assign(reader.RawText());
    FCell.HasValue = !FValue.empty();
    FCell.Plain = XpgPlainText(FValue);
    FCell.Value = FValue;
}

x::TCT_Cell& TXLSReadSheetData::PromoteCell() {
    x::TCT_Cell& cell = FWorksheet->FSheetData.FRow.FC;
    cell.Clear();
    cell.FAssigneds = xaRead;
    cell.FR = AsciiToUnicode(FCell.Ref);
    cell.FS = FCell.Style;
    cell.FT = FCell.Type;
    if (FCell.HasValue) cell.FV = XpgDecodeText(FValue.data(), FValue.data() + FValue.size());
    FPromoted = true;
    return cell;
}

bool TXLSReadSheetData::ReadCellBytes(const TCellBytes& c, int32_t& row,
                                      TXLSCellMMU::TReadCell& cell) {
    int32_t col = 0;
    if (c.Col >= 0) {
        col = c.Col;
        row = c.Row;
        FNextCol = col + 1;
        ++FOwner->FTotCells;
    } else if (!c.Ref.empty() && PlainRef(c.Ref, col, row)) {
        // The row is current: the cell is inside a row read here.
        FNextCol = col + 1;
        ++FOwner->FTotCells;
    } else {
        char16_t buf[kShortValue];
        UnicodeStringView ref;
        Widen(c.Ref, buf, ref); // read as a short value
        CellPosition(ref, col, row);
    }
    const int32_t style = c.Style;
    if (style != FCheckedStyle) { // the style sheet stays as it is while a sheet is read
        if (!StyleExists(style)) RaiseStyle(style, u"cell " + ColRowToRefStr(col, row));
        FCheckedStyle = style;
    }
    cell.Col = col;
    cell.Style = style;
    const std::string_view v = c.Value;
    const bool plain = !c.HasValue || c.Plain;
    if (!plain || c.Formula >= 0 || FOwner->FArrayFormulas.Reach(row)) return false;
    // The frequent forms straight from the bytes, by the cell store's road
    // for cells read in ascending columns.
    using TKind = TXLSCellMMU::TReadCell::TKind;
    if (c.HasInline) {
        cell.Kind = TKind::rcString;
        cell.Index = InlineString(c);
        return true;
    }
    if (!c.HasValue) {
        cell.Kind = TKind::rcBlank;
        return c.Type != x::stctInlineStr;
    }
    switch (c.Type) {
    case x::stctN: {
        // A number of another form than the scan converts is read here; a
        // text that reads as no finite number, or only as the largest one,
        // is told of by StoreValue.
        double number = c.Number;
        if (!c.Converted && (!XmlTryStrToFloat(v, number) || !std::isfinite(number) ||
                             std::fabs(number) == DBL_MAX))
            return false;
        cell.Kind = TKind::rcNumber;
        cell.Number = number;
        return true;
    }
    case x::stctS: {
        const int32_t index = c.Converted ? c.Index : CellIndex(v);
        const int32_t count = FManager->FSST->GetTotalCount();
        // An index the shared strings do not hold is told of by StoreValue.
        if (index < 0 || index >= count || !FManager->FSST->GetItems(index)) return false;
        cell.Kind = TKind::rcString;
        cell.Index = index;
        return true;
    }
    case x::stctB:
        if (!BoolText(v)) return false; // told of by StoreValue
        cell.Kind = TKind::rcBoolean;
        cell.Boolean = CellBool(v);
        return true;
    default:
        return false;
    }
}

void TXLSReadSheetData::StoreOtherCell(const TCellBytes& c, int32_t row,
                                       const TXLSCellMMU::TReadCell& cell) {
    if (c.Formula >= 0 && StorePlainFormula(c, row, cell)) return;
    // A member of an array formula or a data table takes no text of its own.
    if (c.HasInline && !FOwner->FArrayFormulas.Find(cell.Col, row, true)) {
        FCells.StoreString(cell.Col, row, cell.Style, InlineString(c));
        return;
    }
    const std::string_view v = c.Value;
    const UnicodeString value =
        c.HasValue ? XpgDecodeText(v.data(), v.data() + v.size()) : UnicodeString();
    if (c.Formula >= 0) {
        FScanFormulas[size_t(c.Formula)].Read(FFormula);
        StoreFormula(FFormula, cell.Col, row, cell.Style, c.Type, value, nullptr);
        return;
    }
    StoreValue(cell.Col, row, cell.Style, c.Type, value, nullptr);
}

int32_t TXLSReadSheetData::InlineString(const TCellBytes& c) {
    TXc12DataSST& sst = *FManager->FSST;
    const std::string_view bytes = c.Inline;
    if (!c.InlineAsIs)
        return sst.AddString(XpgDecodeText(bytes.data(), bytes.data() + bytes.size()));
    // A text of one-byte characters as they stand: the string it had last,
    // while its record still holds that text.
    int32_t& seen = FInlineSeen[std::hash<std::string_view>()(bytes) % FInlineSeen.size()];
    if (seen >= 0 && seen < sst.GetTotalCount()) {
        const PXLSString record = sst.GetItems(seen);
        if (record && TXLSString::Of(record).Options == 0 &&
            size_t(TXc12DataSST::GetLength(record)) == bytes.size() &&
            (bytes.empty() || // "<t/>": no bytes to compare
             std::memcmp(TXc12DataSST::GetDataPointer(record), bytes.data(), bytes.size()) == 0))
            return seen;
    }
    seen = sst.AddString(UnicodeString(bytes.begin(), bytes.end()));
    return seen;
}

void TXLSReadSheetData::StoreCellBytes(const TCellBytes& c) {
    int32_t row = 0;
    TXLSCellMMU::TReadCell cell;
    if (ReadCellBytes(c, row, cell))
        FCells.AppendCells(row, &cell, 1);
    else
        StoreOtherCell(c, row, cell);
}

size_t TXLSReadSheetData::ScanContent(xpgPElement::TXpgElementReader& reader, const char* begin,
                                      const char* end, bool eof, bool& more) {
    more = false;
    // Between rows only, and "row" and "c" without prefix must be the
    // worksheet's names.
    if (FReadState != rsSheetData || FManager->FDirectRead ||
        !reader.UnprefixedIn(xpgPElement::xnsSml))
        return 0;
    const char* p = begin;
    // The names' scope stays as it is until this returns (see ScanRow).
    for (TRowTail& t : FRowTails)
        t.Bytes.clear();
    for (;;) {
        const char* next = p;
        const TScan scan = ScanRow(reader, next, end);
        if (scan != scRead) {
            more = scan == scShort && !eof;
            break;
        }
        StoreScannedRow();
        p = next;
        SkipSpace(p, end);
        if (p == end || *p != '<') break;
    }
    return size_t(p - begin);
}

// A row in its usual form: "<row" with known attributes (and ignorable
// prefixed ones), then cells "<c" with "r", "s" and "t" only, each empty,
// or with an "<f>" (see ScanFormula), a "<v>" whose text has no markup but
// references, both in this order or neither, or (t="inlineStr") with an
// inline string of one text (ScanInlineString), and "</row>"; white space
// between the tags. Everything else is scOther, and nothing of the row is
// stored then.
TScan TXLSReadSheetData::ScanRow(const xpgPElement::TXpgElementReader& reader, const char*& p,
                                 const char* end) {
    bool cut = false;
    if (!At(p, end, "<row", cut)) return cut ? scShort : scOther;
    if (p + 4 == end) return scShort;
    if (!NameEnd(p[4])) return scOther;
    p += 4;
    // Declarations would change the names' scope; an mc:Ignorable the
    // ignored namespaces.
    auto other = [&reader](std::string_view name) {
        if (name.starts_with("xmlns")) return false;
        const size_t colon = name.find(':');
        return colon != std::string_view::npos && name.substr(colon + 1) != "Ignorable" &&
               reader.SkipsAttributeName(name);
    };
    TRowValues& v = FScanRow;
    bool empty = false;
    std::string_view rowRef;
    // A producer writes the same attributes after "r" on row after row:
    // the same bytes as the last row's read the same again.
    const char* const attributes = p;
    if (end - p > 4 && std::memcmp(p, " r=\"", 4) == 0) {
        const char* digits = p + 4;
        const void* quote = std::memchr(digits, '"', size_t(std::min<ptrdiff_t>(end - digits, 8)));
        const char* tail = quote ? static_cast<const char*>(quote) + 1 : nullptr;
        for (const TRowTail& t : FRowTails) {
            if (!tail || t.Bytes.empty() || size_t(end - tail) < t.Bytes.size() ||
                std::memcmp(tail, t.Bytes.data(), t.Bytes.size()) != 0)
                continue;
            const std::string_view r(digits, size_t(tail - 1 - digits));
            v = t.Values;
            if (RowAttribute(v, "r", r, XpgPlainText(r))) {
                rowRef = r;
                empty = t.Empty;
                p = tail + t.Bytes.size();
            }
            break;
        }
    }
    if (rowRef.empty()) {
        v = TRowValues();
        const TScan scan = ScanAttributes(
            p, end, empty, [&](std::string_view name, std::string_view value, bool plain) {
                // Names of the row's own are never prefixed, nor declarations.
                if (RowAttribute(v, name, value, plain)) {
                    if (Named(name, "r")) rowRef = value;
                    return true;
                }
                return (name.starts_with("xmlns") || name.find(':') != std::string_view::npos) &&
                       other(name);
            });
        if (scan != scRead) return scan;
        // "r" first, in its usual form: the rest is kept for the next row.
        if (rowRef.data() == attributes + 4 && std::memcmp(attributes, " r=\"", 4) == 0) {
            TRowTail& t = FRowTails[FRowTailNext];
            FRowTailNext = (FRowTailNext + 1) % FRowTails.size();
            t.Bytes.assign(rowRef.data() + rowRef.size() + 1, p);
            t.Values = v;
            t.Empty = empty;
        }
    }
    TScan scan = scRead;
    TRowDigits rowDigits;
    rowDigits.Set(rowRef);
    FScanCells.clear();
    FScanRead.clear();
    FScanFormulas.clear();
    while (!empty) {
        SkipSpace(p, end);
        if (end - p < 4) return scShort;
        if (*p != '<') return scOther;
        if (p[1] == '/') {
            if (!At(p, end, "</row>", cut)) return cut ? scShort : scOther;
            p += 6;
            break;
        }
        if (p[1] != 'c' || !NameEnd(p[2])) return scOther;
        // More cells than a row holds: the tree reports it.
        if (FScanCells.size() > size_t(XLS_MAXCOL)) return scOther;
        p += 2;
        TCellBytes& c = FScanCells.emplace_back();
        TXLSCellMMU::TReadCell& quick = FScanRead.emplace_back();
        bool emptyCell = false;
        if (UsualCellAttributes(p, end, c, emptyCell, rowDigits)) {
            if (emptyCell || UsualCellValue(p, end, c)) {
                QuickCell(c, quick);
                continue;
            }
        } else {
            scan = ScanAttributes(p, end, emptyCell,
                                  [&](std::string_view name, std::string_view value, bool plain) {
                                      if (name.size() != 1) return other(name);
                                      return CellAttribute(c, name, value, plain);
                                  });
            if (scan != scRead) return scan;
            if (emptyCell) continue;
        }
        SkipSpace(p, end);
        if (c.Type == x::stctInlineStr && At(p, end, "<is>", cut)) {
            scan = ScanInlineString(p, end, c);
            if (scan != scRead) return scan;
            SkipSpace(p, end);
            if (!At(p, end, "</c>", cut)) return cut || p == end ? scShort : scOther;
            p += 4;
            QuickCell(c, quick);
            continue;
        }
        if (At(p, end, "<f", cut)) {
            c.Formula = int32_t(FScanFormulas.size());
            scan = ScanFormula(p, end, FScanFormulas.emplace_back(), other);
            if (scan != scRead) return scan;
            SkipSpace(p, end);
        }
        if (At(p, end, "<v>", cut)) {
            const char* text = p + 3;
            const char* lt = text;
            uint8_t seen = 0;
            while (lt < end && *lt != '<')
                seen |= ScanClass(*lt++);
            if (lt == end) return scShort;
            if (!At(lt, end, "</v>", cut)) return cut ? scShort : scOther;
            c.Value = std::string_view(text, size_t(lt - text));
            c.HasValue = lt > text;
            c.Plain = !(seen & kMarkupByte);
            p = lt + 4;
            SkipSpace(p, end);
        } else if (At(p, end, "<v/>", cut)) {
            p += 4;
            SkipSpace(p, end);
        }
        if (!At(p, end, "</c>", cut)) return cut || p == end ? scShort : scOther;
        p += 4;
    }
    return scRead;
}

void TXLSReadSheetData::StoreScannedRow() {
    CurrentRow(FScanRow.R);
    // The cells of one row go to the cell store together. The store checks
    // nothing the checks here have not passed, except a format beyond
    // 0xFFFF: such a cell is stored at once, so that errors come in the
    // order of the cells.
    // First the cells the scan gave in the store's form (FScanRead), while
    // they lie in one row: the checks of ReadCellBytes only.
    size_t first = 0;
    if (!FScanCells.empty() && !FOwner->FArrayFormulas.Reach(FScanCells[0].Row)) {
        const int32_t row = FScanCells[0].Row;
        const TXc12DataSST& sst = *FManager->FSST;
        const int32_t strings = sst.GetTotalCount();
        // (The row's cells and their count as locals: the checks' calls
        // would make the loop read them again from the vectors otherwise.)
        const TCellBytes* const cells = FScanCells.data();
        TXLSCellMMU::TReadCell* const reads = FScanRead.data();
        const size_t count = FScanCells.size();
        bool missing = false;
        for (; first < count; ++first) {
            const TCellBytes& c = cells[first];
            TXLSCellMMU::TReadCell& r = reads[first];
            if (!c.Quick || c.Row != row || r.Style > 0xFFFF) break;
            if (r.Style != FCheckedStyle) {
                if (!StyleExists(r.Style)) {
                    FNextCol = r.Col + 1;
                    FOwner->FTotCells += uint32_t(first + 1);
                    RaiseStyle(r.Style, u"cell " + ColRowToRefStr(r.Col, row));
                }
                FCheckedStyle = r.Style;
            }
            // An inline string's shared string is found now that the cell
            // is stored; a cell whose shared string is missing goes the
            // slower way, which tells of it.
            if (c.HasInline) {
                r.Index = InlineString(c);
            } else if (r.Kind == TXLSCellMMU::TReadCell::rcString &&
                       (r.Index >= strings || !sst.GetItems(r.Index))) {
                missing = true;
                break;
            }
        }
        // The cells taken are counted, and the next column is the one behind
        // the last (or the missing string's, which is read again below).
        FOwner->FTotCells += uint32_t(first);
        if (missing)
            FNextCol = reads[first].Col;
        else if (first > 0)
            FNextCol = reads[first - 1].Col + 1;
        if (first > 0) FCells.AppendCells(row, reads, int32_t(first));
    }
    // The rest each read into its place in FRowCells.
    if (FRowCells.size() < FScanCells.size()) FRowCells.resize(FScanCells.size());
    TXLSCellMMU::TReadCell* const queue = FRowCells.data();
    int32_t queued = 0, rowOfCells = -1;
    for (size_t i = first; i < FScanCells.size(); ++i) {
        const TCellBytes& c = FScanCells[i];
        int32_t row = 0;
        TXLSCellMMU::TReadCell& cell = queue[queued];
        const bool read = ReadCellBytes(c, row, cell);
        if (read && cell.Style <= 0xFFFF) {
            if (row != rowOfCells && queued > 0) {
                FCells.AppendCells(rowOfCells, queue, queued);
                queue[0] = cell;
                queued = 0;
            }
            rowOfCells = row;
            ++queued;
            continue;
        }
        if (queued > 0) FCells.AppendCells(rowOfCells, queue, queued);
        if (read)
            FCells.AppendCells(row, &cell, 1);
        else
            StoreOtherCell(c, row, cell);
        if (queued > 0) {
            queued = 0;
            rowOfCells = -1;
        }
    }
    if (queued > 0) FCells.AppendCells(rowOfCells, queue, queued);
    StoreRow(FScanRow);
}

bool TXLSReadSheetData::DateValue(const UnicodeString& text, int32_t col, int32_t row,
                                  double& value) {
    TDateTime date = 0;
    if (!XmlTryStrToDateTime(text, date)) {
        ValueWarning(col, row, text, u"is no date; it reads as text");
        return false;
    }
    // The serial numbers of the 1900 system; a 1904 workbook counts from 1904.
    value = FManager->FWorkbook->WorkbookPr.Date1904 ? double(date) - kDate1904Offset
                                                     : double(date);
    return true;
}

TXc12CellError TXLSReadSheetData::CellError(const UnicodeString& v, int32_t col, int32_t row) {
    // Errors of newer programs ("#BLOCKED!") are kept as read.
    const TXc12CellError error = Xc12ErrorTextCode(v);
    if (error != errUnknown) return error;
    ValueWarning(col, row, v, u"is no error value; it reads as #N/A");
    return errNA;
}

void TXLSReadSheetData::StoreValue(int32_t col, int32_t row, int32_t style, uint8_t type,
                                   const UnicodeString& v, const x::TCT_Rst* inlineString) {
    // A cell inside an array formula or a data table is one of its members.
    if (const TXLSArrayFormulaArea* found = FOwner->FArrayFormulas.Find(col, row, true)) {
        const TXLSArrayFormulaArea& a = *found;
        TXLSFormulaHelper& h = FCells.FormulaHelper();
        h.Clear();
        h.FCol = col;
        h.FRow = row;
        h.FParentCol = a.Col;
        h.FParentRow = a.Row;
        h.FStyle = style;
        h.FFormulaType = a.IsArray ? xcftArrayChild : xcftDataTableChild;
        SetFormulaResult(h, type, v, col, row);
        FCells.StoreFormula();
        return;
    }
    switch (type) {
    case x::stctInlineStr:
        if (inlineString) {
            FCells.StoreString(col, row, style, FOwner->AddInlineString(*inlineString));
            return;
        }
        break;
    case x::stctD:
        if (!v.empty()) {
            double value = 0;
            if (DateValue(v, col, row, value))
                FCells.StoreFloat(col, row, style, value);
            else
                FCells.StoreString(col, row, style, v);
            return;
        }
        break;
    default:
        break;
    }
    if (v.empty()) {
        FCells.StoreBlank(col, row, style);
        return;
    }
    switch (type) {
    case x::stctB:
        FCells.StoreBoolean(col, row, style, CellBoolean(v, col, row));
        break;
    case x::stctE:
        FCells.StoreError(col, row, style, CellError(v, col, row));
        break;
    case x::stctS: {
        const int32_t index = SharedString(v, col, row);
        if (index >= 0)
            FCells.StoreString(col, row, style, index);
        else
            FCells.StoreBlank(col, row, style);
        break;
    }
    case x::stctStr:
    case x::stctInlineStr: // a value given instead of the inline text
        FCells.StoreString(col, row, style, v);
        break;
    default: {
        double value = 0;
        if (CellNumber(v, col, row, value))
            FCells.StoreFloat(col, row, style, value);
        else
            FCells.StoreError(col, row, style, errNum);
        break;
    }
    }
}

bool TXLSReadSheetData::CellBoolean(const UnicodeString& v, int32_t col, int32_t row) {
    const bool value = CellBool(v);
    if (!BoolText(v))
        ValueWarning(col, row, v,
                     value ? u"is no truth value; it reads as TRUE"
                           : u"is no truth value; it reads as FALSE");
    return value;
}

bool TXLSReadSheetData::CellNumber(const UnicodeString& v, int32_t col, int32_t row,
                                   double& value) {
    switch (ReadNumberText(v, value)) {
    case ntNumber:
        return true;
    case ntNoNumber:
        ValueWarning(col, row, v, u"is no number; it reads as 0");
        return true;
    case ntBeyond:
        ValueWarning(col, row, v,
                     u"is beyond the largest number; it reads as " + XmlFloatToStr(value));
        return true;
    case ntNotFinite:
        break;
    }
    ValueWarning(col, row, v, u"is no finite number; it reads as #NUM!");
    return false;
}

void TXLSReadSheetData::ValueWarning(int32_t col, int32_t row, const UnicodeString& v,
                                     const UnicodeString& what) {
    if (!FManager->FErrors || ++FValueWarnings > kValueWarnings) return;
    FManager->FErrors->Warning(u"sheet \"" + FSheet->Name + u"\", cell " +
                                   ColRowToRefStr(col, row) + u": " + Quoted(v) + u" " + what,
                               kErrCellValueRead);
}

void TXLSReadSheetData::LayoutWarning(const UnicodeString& what) {
    if (!FManager->FErrors || ++FLayoutWarnings > kValueWarnings) return;
    FManager->FErrors->Warning(u"sheet \"" + FSheet->Name + u"\", " + what, kErrCellValueRead);
}

int32_t TXLSReadSheetData::OutlineLevel(int32_t level, const char16_t* what, int64_t number) {
    // The place's text is made only for a warning: for every row it cost
    // more than the rest of the row's header.
    if (level >= 0 && level <= 7) return level;
    const bool kept = level > 7 && level <= 255;
    LayoutWarning(what + XmlIntToStr(number) + u": the outline level " + XmlIntToStr(level) +
                  u" is outside the 0..7 levels a sheet shows; " +
                  (kept ? u"kept as read" : u"read as 0"));
    return kept ? level : 0;
}

void TXLSReadSheetData::EndValueWarnings() {
    if (!FManager->FErrors) return;
    if (FValueWarnings > kValueWarnings)
        FManager->FErrors->Warning(u"sheet \"" + FSheet->Name + u"\": " +
                                       XmlIntToStr(FValueWarnings - kValueWarnings) +
                                       u" more cells, not named one by one",
                                   kErrCellValueRead);
    if (FLayoutWarnings > kValueWarnings)
        FManager->FErrors->Warning(u"sheet \"" + FSheet->Name + u"\": " +
                                       XmlIntToStr(FLayoutWarnings - kValueWarnings) +
                                       u" more rows and columns, not named one by one",
                                   kErrCellValueRead);
}

// The four setters of the event cell under the formula record's names.
struct TEventResult {
    TXLSEventCell& Cell;
    void SetAsBoolean(bool value) { Cell.SetBoolean(value); }
    void SetAsError(TXc12CellError value) { Cell.SetError(value); }
    void SetAsString(const UnicodeString& value) { Cell.SetString(value); }
    void SetAsFloat(double value) { Cell.SetFloat(value); }
};

template <class TTarget>
void TXLSReadSheetData::SetNumber(TTarget& target, const UnicodeString& v, int32_t col,
                                  int32_t row) {
    double value = 0;
    if (CellNumber(v, col, row, value))
        target.SetAsFloat(value);
    else
        target.SetAsError(errNum);
}

template <class TTarget>
void TXLSReadSheetData::SetResult(TTarget& h, uint8_t type, const UnicodeString& v, int32_t col,
                                  int32_t row) {
    switch (type) {
    case x::stctB:
        h.SetAsBoolean(CellBoolean(v, col, row));
        break;
    case x::stctE:
        h.SetAsError(CellError(v, col, row));
        break;
    case x::stctStr:
    case x::stctInlineStr:
        h.SetAsString(v);
        break;
    case x::stctS: {
        const int32_t index = SharedString(v, col, row);
        h.SetAsString(index >= 0 ? FManager->FSST->GetItemText(index) : UnicodeString());
        break;
    }
    case x::stctD: {
        double value = 0;
        if (v.empty())
            h.SetAsFloat(0);
        else if (DateValue(v, col, row, value))
            h.SetAsFloat(value);
        else
            h.SetAsString(v);
        break;
    }
    default:
        SetNumber(h, v, col, row);
        break;
    }
}

void TXLSReadSheetData::SetFormulaResult(TXLSFormulaHelper& h, uint8_t type, const UnicodeString& v,
                                         int32_t col, int32_t row) {
    // A formula saved without a value (by a program that does not
    // calculate) has no result; an empty text is one.
    if (v.empty() && type != x::stctStr && type != x::stctInlineStr)
        h.SetNoResult();
    else
        SetResult(h, type, v, col, row);
}

int32_t TXLSReadSheetData::SharedString(const UnicodeString& v, int32_t col, int32_t row) {
    const int32_t index = CellIndex(v);
    const int32_t count = FManager->FSST->GetTotalCount();
    if (index < 0 || index >= count || !FManager->FSST->GetItems(index)) {
        ValueWarning(col, row, v,
                     u"names no shared string (there are " + XmlIntToStr(count) +
                         u"); the cell reads as empty");
        return -1;
    }
    return index;
}

TXLSCellArea TXLSReadSheetData::Area(const UnicodeString& text, const char16_t* what) const {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (!AreaStrToColRow(text, col1, row1, col2, row2) || col1 < 0 || row1 < 0 ||
        col2 > XLS_MAXCOL || row2 > XLS_MAXROW || col1 > col2 || row1 > row2)
        Raise(UnicodeString(what) + u" has the invalid area \"" + text + u"\"");
    return TXLSCellArea{row1, row2, col1, col2};
}

void TXLSReadSheetData::StoreFormula(const TFormulaValues& f, int32_t col, int32_t row,
                                     int32_t style, uint8_t type, const UnicodeString& v,
                                     const x::TCT_Rst* inlineString) {
    TXLSFormulaHelper& h = FCells.FormulaHelper();
    h.Clear();
    h.FCol = col;
    h.FRow = row;
    h.FStyle = style;
    uint8_t options = 0;
    SetBit(options, 1, f.Bx);
    SetBit(options, 2, f.Ca);
    h.FFormulaType = xcftNormal;
    FPtgs.clear();
    switch (f.T) {
    case x::stcftArray:
    case x::stcftDataTable: {
        const bool isArray = f.T == x::stcftArray;
        const TXLSCellArea area =
            f.Ref.empty() ? TXLSCellArea{row, row, col, col}
                          : Area(f.Ref, isArray ? u"the array formula" : u"the data table");
        h.SetTargetRef(area.Col1, area.Row1, area.Col2, area.Row2);
        h.FFormula = f.Content;
        FOwner->FArrayFormulas.Add(TXLSArrayFormulaArea{area, col, row, isArray});
        if (isArray) {
            SetBit(options, 0, f.Aca);
            h.FFormulaType = xcftArray;
        } else {
            h.FFormulaType = xcftDataTable;
            uint8_t table = 0;
            SetBit(table, 0, f.Del1);
            SetBit(table, 1, f.Del2);
            SetBit(table, 2, f.Dt2D);
            SetBit(table, 3, f.Dtr);
            h.FTableOptions = table;
            h.FIsTABLE = true;
            if (!f.R1.empty()) h.SetStrR1(f.R1);
            if (!f.R2.empty()) h.SetStrR2(f.R2);
        }
        break;
    }
    case x::stcftShared:
        if (!f.Content.empty()) {
            // The master: compiled once, kept for the cells that share it.
            TXLSSharedFormula master;
            master.FRef.Col = col;
            master.FRef.Row = row;
            master.FApplyArea = f.Ref.empty() ? TXLSCellArea{row, row, col, col}
                                              : Area(f.Ref, u"the shared formula");
            std::optional<TXLSErrorPlace> at;
            if (FManager->FErrors)
                at.emplace(*FManager->FErrors,
                           u"sheet \"" + FSheet->Name + u"\", cell " + ColRowToRefStr(col, row));
            const int32_t size =
                FOwner->FFormulas->EncodeFormula(f.Content, FPtgs, FSheet->FIndex, col, row, true);
            if (size > 0) {
                FPtgs.resize(size_t(size));
                master.FPtgs = FPtgs;
                h.AllocPtgs(FPtgs.data(), size);
            } else {
                // Kept as written; the cells sharing it keep their values.
                h.FFormula = f.Content;
            }
            FOwner->FSharedFormulas.Insert(f.Si, std::move(master));
        } else if (const TXLSSharedFormula* master = FOwner->FSharedFormulas.GetItems(f.Si);
                   master && !master->FPtgs.empty() && Inside(master->FApplyArea, col, row)) {
            FPtgs = master->CopyPtgs();
            FOwner->FFormulas->AdjustCell(FPtgs.data(), int32_t(FPtgs.size()), col - master->FRef.Col,
                                          row - master->FRef.Row, false);
            h.AllocPtgs(FPtgs.data(), int32_t(FPtgs.size()));
        } else {
            // No master to share: the cached value alone.
            StoreValue(col, row, style, type, v, inlineString);
            return;
        }
        break;
    default:
        h.FFormula = f.Content;
        break;
    }
    h.FOptions = options;
    h.FCellMeta = f.Cm;
    SetFormulaResult(h, type, v, col, row);
    FCells.StoreFormula();
}

bool TXLSReadSheetData::StorePlainFormula(const TCellBytes& c, int32_t row,
                                          const TXLSCellMMU::TReadCell& cell) {
    const TFormulaBytes& f = FScanFormulas[size_t(c.Formula)];
    if (!f.OnlyFlags() || !DecodesAsIs(f.Content)) return false;
    TXLSCellMMU::TReadFormula r;
    r.Col = cell.Col;
    r.Style = cell.Style;
    r.Text = f.Content;
    // StoreFormula's options of a normal formula ("aca" is kept for arrays).
    SetBit(r.Options, 1, TFormulaBytes::Flag(f.Bx));
    SetBit(r.Options, 2, TFormulaBytes::Flag(f.Ca));
    const std::string_view v = c.Value;
    if (!c.HasValue) {
        // SetFormulaResult: an empty text is a result, else there is none.
        if (c.Type == x::stctStr || c.Type == x::stctInlineStr)
            r.Type = xctStringFormula;
        else
            r.NoResult = true;
    } else {
        if (!c.Plain || !DecodesAsIs(v)) return false;
        switch (c.Type) {
        case x::stctB:
            if (!BoolText(v)) return false; // told of by CellBoolean
            r.Type = xctBooleanFormula;
            r.Boolean = CellBool(v);
            break;
        case x::stctStr:
        case x::stctInlineStr:
            if (v.size() > 0xFFFF) return false; // refused by the helper
            r.Type = xctStringFormula;
            r.String = v;
            break;
        case x::stctN: {
            // As ReadCellBytes reads a number cell: one that CellNumber
            // would tell of is left to it.
            double number = 0;
            if (!XmlTryStrToFloat(v, number) || !std::isfinite(number) ||
                std::fabs(number) == DBL_MAX)
                return false;
            r.Number = number;
            break;
        }
        default:
            return false;
        }
    }
    FCells.StoreReadFormula(row, r);
    return true;
}

// Direct reading: every cell with a value goes to the model's read-cell
// event instead of the cell store. Members of array formulas and data tables
// and the masters of those give no event; a cell sharing a formula gets the
// master's formula moved to it, as text.
void TXLSReadSheetData::OnCellDirect(x::TCT_Cell& e, int32_t col, int32_t row) {
    TXLSEventCell& cell = *FManager->FEventCell;
    cell.Clear();
    cell.FSheetIndex = FSheet->FIndex;
    cell.FSheetName = FSheet->Name;
    cell.SetCol(col);
    cell.SetRow(row);
    TEventResult result{cell};
    if (e.FF.Available()) {
        const x::TCT_CellFormula& f = e.FF;
        switch (f.FT) {
        case x::stcftArray:
        case x::stcftDataTable: {
            const TXLSCellArea area = f.FRef.empty() ? TXLSCellArea{row, row, col, col}
                                                     : Area(f.FRef, u"an array formula");
            FOwner->FArrayFormulas.Add(TXLSArrayFormulaArea{area, col, row, f.FT == x::stcftArray});
            return;
        }
        case x::stcftShared:
            if (!f.FContent.empty()) {
                TXLSSharedFormula master;
                master.FRef.Col = col;
                master.FRef.Row = row;
                master.FApplyArea = f.FRef.empty() ? TXLSCellArea{row, row, col, col}
                                                  : Area(f.FRef, u"the shared formula");
                std::optional<TXLSErrorPlace> at;
                if (FManager->FErrors)
                    at.emplace(*FManager->FErrors, u"sheet \"" + FSheet->Name + u"\", cell " +
                                                       ColRowToRefStr(col, row));
                const int32_t size = FOwner->FFormulas->EncodeFormula(
                    f.FContent, FPtgs, FSheet->FIndex, col, row, true);
                if (size > 0) master.FPtgs.assign(FPtgs.begin(), FPtgs.begin() + size);
                FOwner->FSharedFormulas.Insert(f.FSi, std::move(master));
                cell.SetFormula(f.FContent);
            } else if (const TXLSSharedFormula* master = FOwner->FSharedFormulas.GetItems(f.FSi);
                       master && !master->FPtgs.empty() && Inside(master->FApplyArea, col, row)) {
                FPtgs = master->CopyPtgs();
                FOwner->FFormulas->AdjustCell(FPtgs.data(), int32_t(FPtgs.size()),
                                              col - master->FRef.Col, row - master->FRef.Row, false);
                cell.SetFormula(FOwner->FFormulas->DecodeFormula(
                    &FCells, FSheet->FIndex, FPtgs.data(), int32_t(FPtgs.size()), true));
            }
            break;
        default:
            cell.SetFormula(f.FContent);
            break;
        }
        SetResult(result, e.FT, e.FV, col, row);
        FManager->FireReadCellEvent();
        return;
    }
    if (FOwner->FArrayFormulas.Find(col, row, false)) return;
    const UnicodeString& v = e.FV;
    if (e.FT == x::stctInlineStr) {
        if (!v.empty())
            Raise(u"cell " + ColRowToRefStr(col, row) + u": Unhandled string type in file");
        if (!e.FIs.Available()) return;
        UnicodeString text = e.FIs._FT;
        for (int i = 0; i < e.FIs.FRXpgList.Count(); ++i)
            text += e.FIs.FRXpgList.GetItems(i)->FT;
        cell.SetString(text);
    } else if (v.empty()) {
        return;
    } else {
        switch (e.FT) {
        case x::stctB:
            cell.SetBoolean(CellBoolean(v, col, row));
            break;
        case x::stctE:
            cell.SetError(CellError(v, col, row));
            break;
        case x::stctS: {
            const int32_t index = SharedString(v, col, row);
            if (index < 0) return;
            cell.SetString(FManager->FSST->GetItemText(index));
            break;
        }
        case x::stctStr:
            cell.SetString(v);
            break;
        case x::stctD: {
            double value = 0;
            if (DateValue(v, col, row, value))
                cell.SetFloat(value);
            else
                cell.SetString(v);
            break;
        }
        default:
            SetNumber(result, v, col, row);
            break;
        }
    }
    FManager->FireReadCellEvent();
}

void TXLSReadSheetData::OnCol(x::TCT_Col& e) {
    if (FManager->FDirectRead) return; // columns are not kept
    if (e.FMin < 1 || e.FMax < e.FMin || e.FMax > XLS_MAXCOL + 1)
        Raise(u"the column range " + XmlIntToStr(e.FMin) + u".." + XmlIntToStr(e.FMax) +
              u" is outside the sheet");
    CheckStyle(e.FStyle, u"column " + XmlIntToStr(e.FMin));
    const int32_t level = OutlineLevel(e.FOutlineLevel, u"column ", e.FMin);
    TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(e.FStyle);
    FManager->FStyleSheet->XFEditor().UseStyle(xf);
    TXc12Column& column = *FSheet->Columns.Add(xf);
    column.Min = e.FMin - 1;
    column.Max = e.FMax - 1;
    // A width that is no number is dropped, and with it the custom-width
    // flag: written back as 0 it would hide the column.
    const bool width = e.FWidthSet && std::isfinite(e.FWidth);
    column.Width = width ? e.FWidth : 0;
    column.OutlineLevel = level;
    TXc12ColumnOptions options = 0;
    SetBit(options, xcoHidden, e.FHidden);
    SetBit(options, xcoBestFit, e.FBestFit);
    SetBit(options, xcoCustomWidth, e.FCustomWidth && width);
    SetBit(options, xcoPhonetic, e.FPhonetic);
    SetBit(options, xcoCollapsed, e.FCollapsed);
    column.Options = options;
}

void TXLSReadSheetData::OnMergeCell(x::TCT_MergeCell& e) {
    FSheet->MergedCells->Add(Area(e.FRef, u"a merged range"));
}

void TXLSReadSheetData::OnHyperlink(x::TCT_Hyperlink& e) {
    TXc12Hyperlink& link = *FSheet->Hyperlinks->Add();
    link.Ref = Area(e.FRef, u"a hyperlink");
    UnicodeString address = e.FLocation;
    if (!e.FR_Id.empty()) {
        address = FOwner->Package().FindSheetItemTarget(FSheet->RId, e.FR_Id);
        if (address.empty())
            Raise(u"the hyperlink at " + e.FRef + u" names the missing relationship \"" + e.FR_Id +
                  u"\"");
    }
    link.Location = e.FLocation;
    link.Display = e.FDisplay;
    link.Tooltip = e.FTooltip;
    link.SetRawAddress(address);
    // A link without a relationship leads into the workbook; the writer
    // gives only the others a relationship.
    if (link.HyperlinkType == xhltUnknown)
        link.HyperlinkType = e.FR_Id.empty() ? xhltWorkbook : xhltURL;
}

void TXLSArrayFormulaList::Clear() {
    FItems.clear();
    FLive.clear();
    FLiveRow = -1;
}

void TXLSArrayFormulaList::Add(const TXLSArrayFormulaArea& area) {
    FLive.push_back(uint32_t(FItems.size()));
    FItems.push_back(area);
}

void TXLSArrayFormulaList::MoveTo(int32_t row) {
    if (row <= FLiveRow) return;
    FLiveRow = row;
    std::erase_if(FLive, [&](uint32_t i) { return FItems[i].Area.Row2 < row; });
}

const TXLSArrayFormulaArea* TXLSArrayFormulaList::Find(int32_t col, int32_t row, bool passMaster) {
    const auto holds = [&](const TXLSArrayFormulaArea& a) {
        return Inside(a.Area, col, row) && !(passMaster && a.Col == col && a.Row == row);
    };
    if (FItems.empty()) return nullptr;
    if (row < FLiveRow) {
        for (const TXLSArrayFormulaArea& a : FItems)
            if (holds(a)) return &a;
        return nullptr;
    }
    MoveTo(row);
    for (uint32_t i : FLive)
        if (holds(FItems[i])) return &FItems[i];
    return nullptr;
}

bool TXLSArrayFormulaList::Reach(int32_t row) {
    if (FItems.empty()) return false;
    if (row < FLiveRow) return true;
    MoveTo(row);
    return !FLive.empty();
}

void TXLSReadXLSX::ReadSheet(const UnicodeString& rId) {
    FSharedFormulas.Clear();
    FArrayFormulas.Clear();
    std::unique_ptr<TStream> stream = Package().OpenAndReadSheet(rId);
    // The part's size as its archive states it tells the cell store what
    // to expect.
    FCurrSheet->Cells->ExpectPart(stream->GetSize());
    x::TCT_Worksheet& ws = FXML->GetWorksheet();
    TXLSReadSheetData data(this, FCurrSheet, &ws);
    data.Attach();
    try {
        FXML->LoadFromStream(*stream);
    } catch (...) {
        data.Detach();
        ws.Clear();
        throw;
    }
    data.Detach();
    try {
        ReadSheetFilter(ws);
        ReadSheetRules(ws);
    } catch (...) {
        ws.Clear();
        throw;
    }

    const x::TCT_SheetFormatPr& f = ws.FSheetFormatPr;
    if (f.Available()) {
        TXc12SheetFormatPr& format = FCurrSheet->SheetFormatPr;
        format.BaseColWidth = f.FBaseColWidth;
        if (std::isfinite(f.FDefaultColWidth)) format.DefaultColWidth = f.FDefaultColWidth;
        if (f.FDefaultColWidth > 0 && std::isfinite(f.FDefaultColWidth))
            FCurrSheet->Columns.DefColWidth = f.FDefaultColWidth;
        const double twips = f.FDefaultRowHeight * 20;
        if (twips > 0 && twips < 0xFFFF) format.DefaultRowHeight = twips;
        format.CustomHeight = f.FCustomHeight;
        format.ZeroHeight = f.FZeroHeight;
        format.ThickTop = f.FThickTop;
        format.ThickBottom = f.FThickBottom;
        format.OutlineLevelRow = f.FOutlineLevelRow;
        format.OutlineLevelCol = f.FOutlineLevelCol;
    }
    FCurrSheet->SheetCalcPr.FullCalcOnLoad = ws.FSheetCalcPr.FFullCalcOnLoad;
    try {
        ReadSheetParts(ws);
        ReadSheetFeatures(ws);
    } catch (...) {
        ws.Clear();
        throw;
    }
    ws.Clear();
    stream.reset();
    Package().CloseSheet();
    FSharedFormulas.Clear();
    FArrayFormulas.Clear();
}
