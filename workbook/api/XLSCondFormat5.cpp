// Conditional formats: lookup by cell, differential formats for rules, the
// statistics of an area and the evaluation of a cell against the rules.
#include "workbook/api/XLSCondFormat5.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/date_time.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// ---- a small formula evaluator -------------------------------------------------------------

struct TValue {
    enum TKind { vkEmpty, vkNumber, vkBool, vkText, vkError } Kind = vkEmpty;
    double Number = 0;
    UnicodeString Text;
};

TValue Number(double v) {
    TValue r;
    r.Kind = TValue::vkNumber;
    r.Number = v;
    return r;
}
TValue Boolean(bool v) {
    TValue r;
    r.Kind = TValue::vkBool;
    r.Number = v ? 1 : 0;
    return r;
}
TValue Text(UnicodeString v) {
    TValue r;
    r.Kind = TValue::vkText;
    r.Text = std::move(v);
    return r;
}
TValue Error() {
    TValue r;
    r.Kind = TValue::vkError;
    return r;
}

TValue CellValue(TXLSCellMMU& cells, int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (col < 0 || row < 0 || !cells.FindCell(col, row, cell)) return TValue();
    switch (TXLSCellMMU::CellType(cell)) {
    case xctFloat:
    case xctFloatFormula:
        return Number(cells.GetFloat(col, row));
    case xctString:
    case xctStringFormula: {
        UnicodeString s;
        cells.AsString(col, row, s);
        return Text(s);
    }
    case xctBoolean:
    case xctBooleanFormula: {
        bool b = false;
        cells.GetBoolean(col, row, b);
        return Boolean(b);
    }
    case xctError:
    case xctErrorFormula:
        return Error();
    default:
        return TValue();
    }
}

// The number an operand gives in arithmetic; false for an error or a text
// that is no number.
bool ToNumber(const TValue& v, double& out) {
    switch (v.Kind) {
    case TValue::vkEmpty:
        out = 0;
        return true;
    case TValue::vkNumber:
    case TValue::vkBool:
        out = v.Number;
        return true;
    case TValue::vkText:
        return XLSTryStrToFloat(v.Text, out);
    case TValue::vkError:
        break;
    }
    return false;
}

UnicodeString ToText(const TValue& v) {
    switch (v.Kind) {
    case TValue::vkNumber:
        return XLSFloatToStr(v.Number);
    case TValue::vkBool:
        return v.Number != 0 ? G_StrTRUE : G_StrFALSE;
    case TValue::vkText:
        return v.Text;
    default:
        return UnicodeString();
    }
}

UnicodeString Upper(UnicodeString s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return s;
}

// -1, 0 or 1; numbers below texts below Booleans, texts ignoring case; an
// empty operand takes the other's kind.
int32_t CompareValues(TValue a, TValue b) {
    if (a.Kind == TValue::vkEmpty) a = b.Kind == TValue::vkText ? Text(u"") : Number(0);
    if (b.Kind == TValue::vkEmpty) b = a.Kind == TValue::vkText ? Text(u"") : Number(0);
    auto rank = [](const TValue& v) {
        return v.Kind == TValue::vkNumber ? 0 : v.Kind == TValue::vkText ? 1 : 2;
    };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (a.Kind == TValue::vkText) {
        const UnicodeString x = Upper(a.Text), y = Upper(b.Text);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
}

// ---- functions ----------------------------------------------------------------------------

bool IsError(const TValue& v) {
    return v.Kind == TValue::vkError;
}

// A truth value of an operand; false for an error or a text.
bool ToBool(const TValue& v, bool& out) {
    double n = 0;
    if (v.Kind == TValue::vkText || !ToNumber(v, n)) return false;
    out = n != 0;
    return true;
}

// Days of the date system: the serial numbers of the 1900 system count 29
// February 1900 (serial 60), those of the 1904 system start 1462 days later.
struct TDates {
    bool Date1904 = false;

    bool Decode(double serial, int& year, int& month, int& day) const {
        double days = std::floor(serial);
        if (Date1904) {
            days += 1462;
        } else if (days == 60 || days == 0) {
            // 29 February 1900, and the day before the first
            year = 1900, month = days == 0 ? 1 : 2, day = days == 0 ? 0 : 29;
            return true;
        } else if (days < 60) {
            days += 1; // the system's days start a day earlier
        }
        return days >= 1 && decode_date(days, year, month, day);
    }
    bool Encode(int year, int month, int day, double& serial) const {
        TDateTime t = 0;
        if (!encode_date(year, month, day, t)) return false;
        serial = Date1904 ? t - 1462 : t < 61 ? t - 1 : t;
        return serial >= 0;
    }
    double Today() const {
        const double t = std::floor(date_time_now());
        return Date1904 ? t - 1462 : t;
    }
};

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Where the pattern (? one character, * any run, ~ escaping the next one)
// matches the start of text; texts compared ignoring case.
bool MatchesAt(UnicodeStringView pattern, UnicodeStringView text) {
    if (pattern.empty()) return true;
    if (pattern[0] == u'*') {
        for (size_t k = 0; k <= text.size(); ++k)
            if (MatchesAt(pattern.substr(1), text.substr(k))) return true;
        return false;
    }
    if (text.empty()) return false;
    if (pattern[0] == u'?') return MatchesAt(pattern.substr(1), text.substr(1));
    size_t n = 1;
    char16_t want = pattern[0];
    if (want == u'~' && pattern.size() > 1) {
        want = pattern[1];
        n = 2;
    }
    if (Upper(UnicodeString(1, want)) != Upper(UnicodeString(1, text[0]))) return false;
    return MatchesAt(pattern.substr(n), text.substr(1));
}

// The functions the conditional-format rules' formulas use; nullopt for a
// function the evaluator does not know.
std::optional<TValue> CallFunction(int32_t id, std::vector<TValue>& args, const TDates& dates) {
    const size_t n = args.size();
    auto number = [&](size_t i, double& out) { return i < n && ToNumber(args[i], out); };
    auto text = [&](size_t i) { return ToText(args[i]); };
    // An error argument is the result, except for the IS functions and for
    // IF, which takes only the branch it chooses.
    const bool takesErrors =
        id == 1 || id == 2 || id == 3 || id == 126 || id == 127 || id == 128 || id == 129;
    for (const TValue& a : args)
        if (IsError(a) && !takesErrors) return Error();
    switch (id) {
    case 1: { // IF
        bool c = false;
        if (IsError(args[0]) || !ToBool(args[0], c)) return Error();
        if (c) return n > 1 ? args[1] : Boolean(true);
        return n > 2 ? args[2] : Boolean(false);
    }
    case 3:   // ISERROR
    case 126: // ISERR
        return Boolean(IsError(args[0]));
    case 36: // AND
    case 37: // OR
    {
        bool any = false, result = id == 36;
        for (const TValue& a : args) {
            if (a.Kind == TValue::vkEmpty) continue;
            bool b = false;
            if (!ToBool(a, b)) return Error();
            any = true;
            result = id == 36 ? result && b : result || b;
        }
        return any ? Boolean(result) : Error();
    }
    case 38: { // NOT
        bool b = false;
        if (!ToBool(args[0], b)) return Error();
        return Boolean(!b);
    }
    case 128: // ISNUMBER
        return Boolean(args[0].Kind == TValue::vkNumber);
    case 127: // ISTEXT
        return Boolean(args[0].Kind == TValue::vkText);
    case 129: // ISBLANK
        return Boolean(args[0].Kind == TValue::vkEmpty);
    case 32: // LEN
        return Number(double(text(0).size()));
    case 115: // LEFT
    case 116: // RIGHT
    {
        double count = 1;
        if (n > 1 && !number(1, count)) return Error();
        if (count < 0) return Error();
        const UnicodeString t = text(0);
        const size_t k = size_t(std::min<double>(count, double(t.size())));
        return Text(id == 115 ? t.substr(0, k) : t.substr(t.size() - k));
    }
    case 118: { // TRIM: no blanks at the ends, single ones inside
        UnicodeString out;
        for (char16_t c : text(0)) {
            if (c == u' ' && (out.empty() || out.back() == u' ')) continue;
            out += c;
        }
        if (!out.empty() && out.back() == u' ') out.pop_back();
        return Text(out);
    }
    case 82:  // SEARCH: ignoring case, with wildcards
    case 124: // FIND: exact
    {
        double start = 1;
        if (n > 2 && !number(2, start)) return Error();
        const UnicodeString find = text(0), within = text(1);
        if (start < 1 || start > double(within.size()) + 1) return Error();
        for (size_t k = size_t(start) - 1; k <= within.size(); ++k) {
            const UnicodeStringView rest = UnicodeStringView(within).substr(k);
            if (id == 82 ? MatchesAt(find, rest) : rest.substr(0, find.size()) == find)
                return Number(double(k + 1));
        }
        return Error();
    }
    case 221: // TODAY
        return Number(dates.Today());
    case 25: { // INT
        double v = 0;
        if (!number(0, v)) return Error();
        return Number(std::floor(v));
    }
    case 213: { // ROUNDDOWN
        double v = 0, digits = 0;
        if (!number(0, v) || !number(1, digits)) return Error();
        const double scale = std::pow(10.0, std::trunc(digits));
        return Number(std::trunc(v * scale) / scale);
    }
    case 285: { // FLOOR
        double v = 0, step = 0;
        if (!number(0, v) || !number(1, step)) return Error();
        if (step == 0) return v == 0 ? Number(0) : Error();
        if (v > 0 && step < 0) return Error();
        return Number(std::floor(v / step) * step);
    }
    case 67: // DAY
    case 68: // MONTH
    case 69: // YEAR
    case 70: // WEEKDAY
    {
        double v = 0;
        int year = 0, month = 0, day = 0;
        if (!number(0, v) || v < 0 || !dates.Decode(v, year, month, day)) return Error();
        if (id == 67) return Number(day);
        if (id == 68) return Number(month);
        if (id == 69) return Number(year);
        double type = 1;
        if (n > 1 && !number(1, type)) return Error();
        // Days since a Sunday: serial 1 is a Sunday in the 1900 system,
        // serial 0 a Friday in the 1904 one.
        const int64_t fromSunday = (int64_t(std::floor(v)) + (dates.Date1904 ? 5 : 6)) % 7;
        if (type == 1) return Number(double(fromSunday + 1));
        if (type == 2) return Number(double((fromSunday + 6) % 7 + 1));
        if (type == 3) return Number(double((fromSunday + 6) % 7));
        return Error();
    }
    case 873: { // EDATE
        double v = 0, months = 0;
        int year = 0, month = 0, day = 0;
        if (!number(0, v) || !number(1, months) || v < 0 || !dates.Decode(v, year, month, day))
            return Error();
        const int64_t total = int64_t(year) * 12 + (month - 1) + int64_t(std::trunc(months));
        year = int(total / 12);
        month = int(total % 12) + 1;
        double serial = 0;
        if (year < 1900 || year > 9999 ||
            !dates.Encode(year, month, std::min(day, DaysInMonth(year, month)), serial))
            return Error();
        return Number(serial);
    }
    default:
        return std::nullopt;
    }
}

// Evaluates the token string at the sheet; an empty value when the tokens
// hold anything the evaluator does not know.
TValue Evaluate(const uint8_t* ptgs, int32_t size, TXLSCellMMU& cells, int32_t sheetIndex,
                const TDates& dates = {}) {
    std::vector<TValue> stack;
    auto pop = [&stack]() {
        TValue v = stack.back();
        stack.pop_back();
        return v;
    };
    try {
        TXLSIteratePtgs it(ptgs, size);
        while (it.Next()) {
            const uint8_t* p = it.CurrPtgs();
            switch (p[0]) {
            case xptgNum: {
                double v;
                std::memcpy(&v, p + 1, 8);
                stack.push_back(Number(v));
                break;
            }
            case xptgInt:
                stack.push_back(Number(XLSReadI32(p + 1)));
                break;
            case xptgBool:
                stack.push_back(Boolean(p[1] != 0));
                break;
            case xptgStr: {
                UnicodeString s(XLSReadU16(p + 1), u'\0');
                std::memcpy(s.data(), p + 3, s.size() * 2);
                stack.push_back(Text(std::move(s)));
                break;
            }
            case xptgErr:
                stack.push_back(Error());
                break;
            case xptgRef3d:
                if (p[7] != sheetIndex) return TValue();
                [[fallthrough]];
            case xptgRef:
                stack.push_back(
                    CellValue(cells, PtgsRefCol(p) & 0x7FFF, int32_t(PtgsRefRow(p) & 0x7FFFFFFF)));
                break;
            case xptgSpace:
            case xptgSpaceAfter:
            case xptgParen:
            case xptgUPlus:
                break;
            case xptgMissArg:
                stack.push_back(TValue());
                break;
            case xptgFunc:
            case xptgFuncVar: {
                const int32_t id = XLSReadU16(p + (p[0] == xptgFunc ? 1 : 2));
                const size_t count =
                    p[0] == xptgFunc ? size_t(G_XLSExcelFuncNames().ArgCount(id)) : size_t(p[1]);
                if (stack.size() < count) return TValue();
                std::vector<TValue> args(stack.end() - std::ptrdiff_t(count), stack.end());
                stack.resize(stack.size() - count);
                const std::optional<TValue> r = CallFunction(id, args, dates);
                if (!r) return TValue();
                stack.push_back(*r);
                break;
            }
            case xptgUMinus:
            case xptgPercent: {
                if (stack.empty()) return TValue();
                double v = 0;
                TValue a = pop();
                if (!ToNumber(a, v)) {
                    stack.push_back(Error());
                    break;
                }
                stack.push_back(Number(p[0] == xptgUMinus ? -v : v / 100));
                break;
            }
            case xptgAdd:
            case xptgSub:
            case xptgMul:
            case xptgDiv:
            case xptgPower:
            case xptgConcat:
            case xptgLT:
            case xptgLE:
            case xptgEQ:
            case xptgGE:
            case xptgGT:
            case xptgNE: {
                if (stack.size() < 2) return TValue();
                const TValue b = pop(), a = pop();
                if (a.Kind == TValue::vkError || b.Kind == TValue::vkError) {
                    stack.push_back(Error());
                    break;
                }
                if (p[0] == xptgConcat) {
                    stack.push_back(Text(ToText(a) + ToText(b)));
                    break;
                }
                if (p[0] >= xptgLT && p[0] <= xptgNE) {
                    const int32_t c = CompareValues(a, b);
                    const bool r = p[0] == xptgLT   ? c < 0
                                   : p[0] == xptgLE ? c <= 0
                                   : p[0] == xptgEQ ? c == 0
                                   : p[0] == xptgGE ? c >= 0
                                   : p[0] == xptgGT ? c > 0
                                                    : c != 0;
                    stack.push_back(Boolean(r));
                    break;
                }
                double x = 0, y = 0;
                if (!ToNumber(a, x) || !ToNumber(b, y) || (p[0] == xptgDiv && y == 0)) {
                    stack.push_back(Error());
                    break;
                }
                const double r = p[0] == xptgAdd   ? x + y
                                 : p[0] == xptgSub ? x - y
                                 : p[0] == xptgMul ? x * y
                                 : p[0] == xptgDiv ? x / y
                                                   : std::pow(x, y);
                stack.push_back(std::isfinite(r) ? Number(r) : Error());
                break;
            }
            default:
                return TValue();
            }
        }
    } catch (const Exception&) {
        return TValue();
    }
    return stack.size() == 1 ? stack.back() : TValue();
}

// Compiles the text for the sheet without reporting errors; no tokens when
// it does not compile.
void Compile(TXLSFormulaHandler* formulas, TXc12Manager* manager, const UnicodeString& text,
             int32_t sheetIndex, TXc12Ptgs& ptgs, int32_t& size) {
    size = 0;
    ptgs.reset();
    if (!formulas || !manager || text.empty()) return;
    TXLSErrorsIgnored ignored(*manager->FErrors);
    std::vector<uint8_t> tokens;
    try {
        size = formulas->EncodeFormula(text, tokens, sheetIndex);
    } catch (const Exception&) {
        size = 0;
    }
    if (size > 0) ptgs = Xc12CopyPtgs(tokens.data(), size);
}

} // namespace

// ---- TXLSConditionalFormat ---------------------------------------------------------------

void TXLSConditionalFormat::SetStyle(TXc12CfRule& rule, TXc12FontStyles fontStyle,
                                     const TXc12Color& fillColor) {
    if (!FXc12Sheet || !FXc12Sheet->Styles)
        throw VURORException("The conditional format belongs to no sheet");
    TXc12DXF* dxf = FXc12Sheet->Styles->FDXFs->Add();
    if (fontStyle != 0) dxf->AddFont()->FStyle = fontStyle;
    if (fillColor.ColorType != exctUnassigned) {
        TXc12Fill* fill = dxf->AddFill();
        fill->SetPatternType(efpSolid);
        fill->SetBgColor(fillColor);
    }
    rule.DXF = dxf;
}

bool TXLSConditionalFormat::CellValue(int32_t col, int32_t row, double& value) {
    bool empty = true;
    value = 0;
    TXc12CellError error = FXc12Sheet->Cells->AsFloat(col, row, value, empty);
    if (empty || error != errUnknown) {
        value = 0;
        return false;
    }
    return true;
}

void TXLSConditionalFormat::BeginExecute(int32_t areaIndex) {
    if (!FXc12Sheet) throw VURORException("The conditional format belongs to no sheet");
    FCurrArea = SQRef.GetItems(areaIndex);
    // Formulas are relative to the top-left cell of all the areas.
    const TXLSCellArea extent = SQRef.TotExtent();
    FAnchorCol = extent.Col1;
    FAnchorRow = extent.Row1;
    TXLSFormulaHandler* formulas = FOwner ? FOwner->FFormulas : nullptr;
    TXc12Manager* manager = FOwner ? FOwner->FManager : nullptr;
    const int32_t sheet = FXc12Sheet->GetIndex();
    // The numbers of the area, rows outer, columns inner.
    std::vector<double> values;
    for (int32_t row = FCurrArea->GetRow1(); row <= FCurrArea->GetRow2(); ++row)
        for (int32_t col = FCurrArea->GetCol1(); col <= FCurrArea->GetCol2(); ++col) {
            double v = 0;
            if (CellValue(col, row, v)) values.push_back(v);
        }
    for (int32_t i = 0; i < CfRules.Count(); ++i) {
        TXc12CfRule& rule = *CfRules.GetItems(i);
        for (int32_t f = 0; f < TXc12CfRule::FormulaMaxCount(); ++f)
            if (!rule.Formula[f].empty() && rule.PtgsSz[f] <= 0)
                Compile(formulas, manager, rule.Formula[f], sheet, rule.Ptgs[f], rule.PtgsSz[f]);
        auto compile = [&](TXc12Cfvo& cfvo) {
            if (cfvo.PtgsSz <= 0)
                Compile(formulas, manager, cfvo.Val, sheet, cfvo.Ptgs, cfvo.PtgsSz);
        };
        for (int32_t c = 0; c < rule.ColorScale.Cfvos.Count(); ++c)
            compile(*rule.ColorScale.Cfvos.GetItems(c));
        for (int32_t c = 0; c < rule.IconSet.Cfvos.Count(); ++c)
            compile(*rule.IconSet.Cfvos.GetItems(c));
        compile(rule.DataBar.Cfvo1);
        compile(rule.DataBar.Cfvo2);
        switch (rule.Type) {
        case x12ctColorScale:
        case x12ctDataBar:
        case x12ctIconSet:
            rule.ValMin = DBL_MAX;
            rule.ValMax = -DBL_MAX;
            for (double v : values) {
                rule.ValMin = std::min(rule.ValMin, v);
                rule.ValMax = std::max(rule.ValMax, v);
            }
            if (values.empty()) rule.ValMin = rule.ValMax = 0;
            // A colour scale's percentiles pick from the sorted numbers.
            if (rule.Type == x12ctColorScale) {
                rule.Values = values;
                rule.SortValues();
            }
            break;
        case x12ctTop10:
            rule.Values = values;
            rule.SortValues();
            break;
        case x12ctAboveAverage: {
            double sum = 0;
            for (double v : values)
                sum += v;
            rule.ValAverage = values.empty() ? 0 : sum / double(values.size());
            break;
        }
        default:
            break;
        }
    }
}

double TXLSConditionalFormat::CfvoValue(TXc12Cfvo& cfvo) {
    if (cfvo.PtgsSz <= 0) {
        double v = 0;
        return XLSTryStrToFloat(cfvo.Val, v) ? v : 0;
    }
    const TValue v =
        Evaluate(cfvo.Ptgs.get(), cfvo.PtgsSz, *FXc12Sheet->Cells, FXc12Sheet->GetIndex());
    return v.Kind == TValue::vkNumber ? v.Number : 0;
}

double TXLSConditionalFormat::ColorScaleValue(TXc12CfRule& rule, TXc12Cfvo& cfvo) {
    switch (cfvo.Type) {
    case x12ctMax:
        return rule.ValMax;
    case x12ctMin:
        return rule.ValMin;
    case x12ctPercent:
    case x12ctPercentile: {
        const int32_t count = rule.GetValuesCount();
        const double k = std::nearbyint(CfvoValue(cfvo) / 100 * count);
        if (k < 0) return rule.ValMin;
        if (k >= count) return rule.ValMax;
        return rule.GetValues(int32_t(k));
    }
    default:
        return CfvoValue(cfvo);
    }
}

double TXLSConditionalFormat::IconValue(TXc12CfRule& rule, TXc12Cfvo& cfvo) {
    switch (cfvo.Type) {
    case x12ctPercent:
    case x12ctPercentile:
        return (rule.ValMax - rule.ValMin) * CfvoValue(cfvo) / 100;
    case x12ctMax:
        return rule.ValMax;
    case x12ctMin:
        return rule.ValMin;
    default:
        return CfvoValue(cfvo);
    }
}

bool TXLSConditionalFormat::Duplicated(int32_t col, int32_t row) {
    TXLSCellMMU& cells = *FXc12Sheet->Cells;
    const TValue self = ::CellValue(cells, col, row);
    if (self.Kind == TValue::vkEmpty) return false;
    for (int32_t r = FCurrArea->GetRow1(); r <= FCurrArea->GetRow2(); ++r)
        for (int32_t c = FCurrArea->GetCol1(); c <= FCurrArea->GetCol2(); ++c) {
            if (c == col && r == row) continue;
            const TValue other = ::CellValue(cells, c, r);
            if (other.Kind != self.Kind) continue;
            if (self.Kind == TValue::vkText ? Upper(self.Text) == Upper(other.Text)
                                            : self.Number == other.Number)
                return true;
        }
    return false;
}

TXSSCondFmtResultType TXLSConditionalFormat::Execute(int32_t col, int32_t row) {
    if (!FCurrArea) throw VURORException("Conditional format: BeginExecute was not called");
    for (int32_t i = 0; i < CfRules.Count(); ++i) {
        TXc12CfRule& rule = *CfRules.GetItems(i);
        const TXSSCondFmtResultType result = ExecuteRule(rule, col, row);
        if (result == xcfrtNone) continue;
        if (result == xcfrtDXF) FResDXF = rule.DXF;
        return result;
    }
    return xcfrtNone;
}

TXSSCondFmtResultType TXLSConditionalFormat::ExecuteRule(TXc12CfRule& rule, int32_t col,
                                                         int32_t row) {
    TXLSCellMMU& cells = *FXc12Sheet->Cells;
    const int32_t sheet = FXc12Sheet->GetIndex();
    double v = 0;
    TXLSCellItem found;
    const bool stored = cells.FindCell(col, row, found);
    CellValue(col, row, v);
    // A formula's value evaluated where it stands (references not moved).
    auto formulaValue = [&](int32_t index) {
        if (rule.PtgsSz[index] <= 0) return 0.0;
        const TValue r = Evaluate(rule.Ptgs[index].get(), rule.PtgsSz[index], cells, sheet);
        return r.Kind == TValue::vkNumber ? r.Number : 0.0;
    };
    switch (rule.Type) {
    case x12ctExpression:
    case x12ctContainsText:
    case x12ctNotContainsText:
    case x12ctBeginsWith:
    case x12ctEndsWith:
    case x12ctContainsBlanks:
    case x12ctNotContainsBlanks:
    case x12ctContainsErrors:
    case x12ctNotContainsErrors:
    case x12ctTimePeriod: {
        if (rule.PtgsSz[0] <= 0) return xcfrtNone;
        std::vector<uint8_t> tokens(rule.Ptgs[0].get(), rule.Ptgs[0].get() + rule.PtgsSz[0]);
        if (FOwner && FOwner->FFormulas) {
            try {
                FOwner->FFormulas->AdjustCell(tokens.data(), int32_t(tokens.size()),
                                              col - FAnchorCol, row - FAnchorRow, false);
            } catch (const Exception&) {
                return xcfrtNone;
            }
        }
        TDates dates;
        if (FOwner && FOwner->FManager && FOwner->FManager->FWorkbook)
            dates.Date1904 = FOwner->FManager->FWorkbook->WorkbookPr.Date1904;
        const TValue r = Evaluate(tokens.data(), int32_t(tokens.size()), cells, sheet, dates);
        return r.Kind == TValue::vkBool && r.Number != 0 ? xcfrtDXF : xcfrtNone;
    }
    case x12ctCellIs: {
        const double b = formulaValue(0), c = formulaValue(1);
        bool match = false;
        switch (rule.Operator) {
        case x12cfoLessThan:
            match = v < b;
            break;
        case x12cfoLessThanOrEqual:
            match = v <= b;
            break;
        case x12cfoEqual:
            match = v == b;
            break;
        case x12cfoNotEqual:
            match = v != b;
            break;
        case x12cfoGreaterThanOrEqual:
            match = v >= b;
            break;
        case x12cfoGreaterThan:
            match = v > b;
            break;
        case x12cfoBetween:
            match = b <= v && v <= c;
            break;
        case x12cfoNotBetween:
            match = !(b <= v && v <= c);
            break;
        default:
            break;
        }
        return match ? xcfrtDXF : xcfrtNone;
    }
    case x12ctColorScale: {
        TXc12Cfvos& cfvos = rule.ColorScale.Cfvos;
        TXc12Colors& colors = rule.ColorScale.Colors;
        auto gradient = [&](int32_t from, double t) {
            FResColor =
                MakeGradientColor(colors.GetItems(from).ARGB, colors.GetItems(from + 1).ARGB, t);
        };
        if (colors.Count() == 2 && cfvos.Count() >= 2) {
            const double lo = ColorScaleValue(rule, *cfvos.GetItems(0));
            const double hi = ColorScaleValue(rule, *cfvos.GetItems(1));
            if (v < lo)
                FResColor = colors.GetItems(0).ARGB;
            else if (v > hi)
                FResColor = colors.GetItems(1).ARGB;
            else
                gradient(0, hi == lo ? 0 : (v - lo) / (hi - lo));
        } else if (colors.Count() == 3 && cfvos.Count() >= 3) {
            const double lo = ColorScaleValue(rule, *cfvos.GetItems(0));
            const double mid = ColorScaleValue(rule, *cfvos.GetItems(1));
            const double hi = ColorScaleValue(rule, *cfvos.GetItems(2));
            if (v < lo)
                FResColor = colors.GetItems(0).ARGB;
            else if (v > hi)
                FResColor = colors.GetItems(2).ARGB;
            else if (v <= mid)
                gradient(0, mid == lo ? 0 : (v - lo) / (mid - lo));
            else
                gradient(1, hi == mid ? 0 : (v - mid) / (hi - mid));
        }
        return xcfrtColor;
    }
    case x12ctDataBar: {
        if (!stored) return xcfrtNone;
        const double lo = IconValue(rule, rule.DataBar.Cfvo1);
        const double hi = IconValue(rule, rule.DataBar.Cfvo2);
        // A maximum of 0 gives no bar length rather than a division by 0.
        if (v >= hi)
            FResPercent = 1;
        else if (rule.ValMax == 0)
            FResPercent = 0;
        else
            FResPercent = v <= lo ? rule.ValMin / rule.ValMax : v / rule.ValMax;
        FResColor = rule.DataBar.Color.ARGB;
        return rule.DataBar.ShowValue ? xcfrtDataBar : xcfrtDataBarNoText;
    }
    case x12ctIconSet: {
        FResIconStyle = rule.IconSet.IconSet;
        TXc12Cfvos& cfvos = rule.IconSet.Cfvos;
        const int32_t n = cfvos.Count();
        if (!stored || n <= 2) return xcfrtNone;
        auto compared = [&](int32_t i) {
            const TXc12CfvoType type = cfvos.GetItems(i)->Type;
            return type == x12ctPercent || type == x12ctPercentile ? v - rule.ValMin : v;
        };
        auto threshold = [&](int32_t i) { return IconValue(rule, *cfvos.GetItems(i)); };
        int32_t icon = 0;
        if (compared(1) < threshold(1)) {
            icon = n - 1;
        } else if (compared(n - 1) >= threshold(n - 1)) {
            icon = 0;
        } else {
            double f = 0;
            for (int32_t i = 1; i < n; ++i) {
                const double t = threshold(i);
                if (compared(1) >= f && compared(i) < t) {
                    icon = n - i;
                    break;
                }
                f = t;
            }
        }
        if (rule.IconSet.Reverse) icon = n - icon - 1;
        FResIconIndex = icon;
        return rule.IconSet.ShowValue ? xcfrtIcon : xcfrtIconNoText;
    }
    case x12ctTop10: {
        const int32_t count = rule.GetValuesCount();
        const int32_t rank = rule.Rank;
        if (count == 0 || (!rule.Percent && rank >= count)) return xcfrtNone;
        int32_t index = 0;
        bool match = false;
        if (rule.Bottom) {
            index = rule.Percent ? int32_t(std::floor(double(count) * rank / 100)) : rank;
            index = std::clamp(index, 0, count - 1);
            match = v < rule.GetValues(index);
        } else {
            index = rule.Percent ? int32_t(std::ceil(double(count) * (1 - rank / 100.0)))
                                 : count - rank;
            // A top rule of rank 0 matches nothing.
            if (index >= count) return xcfrtNone;
            index = std::max(index, 0);
            match = v >= rule.GetValues(index);
        }
        return stored && match ? xcfrtDXF : xcfrtNone;
    }
    case x12ctUniqueValues:
    case x12ctDuplicateValues: {
        const bool duplicated = Duplicated(col, row);
        return (rule.Type == x12ctDuplicateValues) == duplicated ? xcfrtDXF : xcfrtNone;
    }
    case x12ctAboveAverage: {
        const double avg = rule.ValAverage;
        const bool match = rule.AboveAverage ? (rule.EqualAverage ? v >= avg : v > avg)
                                             : (rule.EqualAverage ? v <= avg : v < avg);
        return match ? xcfrtDXF : xcfrtNone;
    }
    default:
        return xcfrtNone;
    }
}

// ---- TXLSConditionalFormats --------------------------------------------------------------

std::unique_ptr<TXc12ConditionalFormatting> TXLSConditionalFormats::CreateMember() {
    std::unique_ptr<TXc12ConditionalFormatting> made = TXc12ConditionalFormattings::CreateMember();
    if (auto* format = dynamic_cast<TXLSConditionalFormat*>(made.get())) {
        format->FOwner = this;
        format->FXc12Sheet = Xc12Sheet;
    }
    return made;
}

TXLSConditionalFormat* TXLSConditionalFormats::Find(int32_t col, int32_t row) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItems(i)->SQRef.CellInAreas(col, row) >= 0) return GetItems(i);
    return nullptr;
}

void TXLSConditionalFormats::FillHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                         TBaseCellAreas& list) const {
    for (int32_t i = 0; i < Count(); ++i)
        GetItems(i)->SQRef.FillAndClipHitList(col1, row1, col2, row2, list, GetItems(i));
}
