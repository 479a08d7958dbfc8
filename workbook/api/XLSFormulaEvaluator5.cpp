// The formula evaluator: a stack machine over the token string, values as
// spreadsheets have them, and the calculation of every formula cell.
#include "workbook/api/XLSFormulaEvaluator5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSFormulaHelper5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSStructure5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

using CV = TXLSCalcValue;

// The functions the evaluator calculates.
enum TCalcFn : int32_t {
    // These values index kCalcFnNames, so both lists must keep the same order; a new function goes
    // in at the same place in both, before fnCount_, which is the size of the name table.
    fnSum, fnAverage, fnMin, fnMax, fnCount, fnCountA, fnCountBlank, fnProduct, fnSumIf,
    fnCountIf, fnAverageIf, fnIf, fnIfError, fnIfNA, fnAnd, fnOr, fnNot, fnXor, fnTrue, fnFalse,
    fnChoose, fnAbs, fnInt, fnRound, fnRoundUp, fnRoundDown, fnTrunc, fnMod, fnPower, fnSqrt,
    fnExp, fnLn, fnLog, fnLog10, fnPi, fnSign, fnLen, fnLeft, fnRight, fnMid, fnUpper, fnLower,
    fnTrim, fnConcatenate, fnConcat, fnRept, fnExact, fnValue, fnIsBlank, fnIsNumber, fnIsText,
    fnIsLogical, fnIsError, fnIsErr, fnIsNA, fnNA, fnVLookup, fnHLookup, fnMatch, fnIndex, fnRow,
    fnColumn, fnRows, fnColumns, fnDate, fnYear, fnMonth, fnDay, fnToday, fnNow, fnSearch, fnFind,
    fnWeekday, fnEDate, fnFloor, fnCount_
};

// Names are in upper case because CalcFnOfName upper-cases what it looks for and then compares it
// with these unchanged.
const char16_t* const kCalcFnNames[fnCount_] = {
    u"SUM", u"AVERAGE", u"MIN", u"MAX", u"COUNT", u"COUNTA", u"COUNTBLANK", u"PRODUCT",
    u"SUMIF", u"COUNTIF", u"AVERAGEIF", u"IF", u"IFERROR", u"IFNA", u"AND", u"OR", u"NOT",
    u"XOR", u"TRUE", u"FALSE", u"CHOOSE", u"ABS", u"INT", u"ROUND", u"ROUNDUP", u"ROUNDDOWN",
    u"TRUNC", u"MOD", u"POWER", u"SQRT", u"EXP", u"LN", u"LOG", u"LOG10", u"PI", u"SIGN", u"LEN",
    u"LEFT", u"RIGHT", u"MID", u"UPPER", u"LOWER", u"TRIM", u"CONCATENATE", u"CONCAT", u"REPT",
    u"EXACT", u"VALUE", u"ISBLANK", u"ISNUMBER", u"ISTEXT", u"ISLOGICAL", u"ISERROR", u"ISERR",
    u"ISNA", u"NA", u"VLOOKUP", u"HLOOKUP", u"MATCH", u"INDEX", u"ROW", u"COLUMN", u"ROWS",
    u"COLUMNS", u"DATE", u"YEAR", u"MONTH", u"DAY", u"TODAY", u"NOW", u"SEARCH", u"FIND",
    u"WEEKDAY", u"EDATE", u"FLOOR"};

// Changes the letters a to z alone; other letters keep their case, so comparisons built on this
// function distinguish their cases.
UnicodeString CalcUpper(UnicodeStringView text) {
    UnicodeString s(text);
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return s;
}

// Function by the id of the function table, and by name.
int32_t CalcFnOfId(int32_t id) {
    // Built once, on the first call, by looking each name up in the function table. A function
    // without an id there gets no entry and can be reached by its name only, through CalcFnOfName.
    static const std::unordered_map<int32_t, int32_t> map = [] {
        std::unordered_map<int32_t, int32_t> m;
        for (int32_t f = 0; f < fnCount_; ++f) {
            const int32_t id = G_XLSExcelFuncNames().FindId(kCalcFnNames[f]);
            if (id >= 0) m.emplace(id, f);
        }
        return m;
    }();
    auto it = map.find(id);
    return it == map.end() ? -1 : it->second;
}

int32_t CalcFnOfName(UnicodeStringView name) {
    const UnicodeString upper = CalcUpper(name);
    for (int32_t f = 0; f < fnCount_; ++f)
        if (upper == kCalcFnNames[f]) return f;
    return -1;
}

// Every arithmetic result should pass through here, so that overflow and undefined results become
// #NUM! instead of an infinity or a NaN in a cell. For example, a negative number raised to a
// broken power gives a NaN from std::pow.
CV CalcNum(double v) {
    if (!std::isfinite(v)) return CV::FromError(errNum);
    return CV::FromNumber(v);
}

// CalcNum of a single value (not a reference).
bool CalcNumber(const CV& v, double& out, TXc12CellError& err) {
    // An error value hands on its own code, while text that is no number gives #VALUE!. References
    // and arrays also give #VALUE!, so callers reduce their argument with Scalar first. On failure
    // the result is in err and out is not to be used.
    switch (v.Kind) {
    case CV::cvEmpty:
    case CV::cvMissing:
        out = 0;
        return true;
    case CV::cvNumber:
        out = v.Number;
        return true;
    case CV::cvBoolean:
        out = v.Boolean ? 1 : 0;
        return true;
    case CV::cvText:
        if (XLSCalcTextToNumber(v.Text, out)) return true;
        err = errValue;
        return false;
    case CV::cvError:
        err = v.Error;
        return false;
    default:
        err = errValue;
        return false;
    }
}

// Blank values give the empty text. References and arrays do so too, without any error, so callers
// have to reduce them to a single value beforehand.
UnicodeString CalcText(const CV& v) {
    switch (v.Kind) {
    case CV::cvNumber:
        return XLSFloatToStr(v.Number);
    case CV::cvBoolean:
        return v.Boolean ? XLS_STR_TRUE : XLS_STR_FALSE;
    case CV::cvText:
        return v.Text;
    case CV::cvError:
        return CellErrorToErrorText(v.Error);
    default:
        return {};
    }
}

bool CalcBool(const CV& v, bool& out, TXc12CellError& err) {
    switch (v.Kind) {
    case CV::cvEmpty:
    case CV::cvMissing:
        out = false;
        return true;
    case CV::cvBoolean:
        out = v.Boolean;
        return true;
    case CV::cvNumber:
        out = v.Number != 0;
        return true;
    case CV::cvText: {
        // Only the two words are accepted, in either case; a numeric text such as "1" is #VALUE!
        // here although CalcNumber would take it.
        const UnicodeString u = CalcUpper(v.Text);
        if (u == XLS_STR_TRUE || u == XLS_STR_FALSE) {
            out = u == XLS_STR_TRUE;
            return true;
        }
        err = errValue;
        return false;
    }
    case CV::cvError:
        err = v.Error;
        return false;
    default:
        err = errValue;
        return false;
    }
}

// Spreadsheet comparison: numbers < texts < booleans; texts ignore case; an
// empty value is 0, the empty text or false beside the other kind.
int32_t CalcCompare(CV a, CV b) {
    // Chooses what a blank stands for from the kind on the other side, so a blank equals 0, the
    // empty text and FALSE alike.
    auto blank = [](const CV& other) {
        if (other.Kind == CV::cvText) return CV::FromText(u"");
        if (other.Kind == CV::cvBoolean) return CV::FromBoolean(false);
        return CV::FromNumber(0);
    };
    const bool ea = a.Kind == CV::cvEmpty || a.Kind == CV::cvMissing;
    const bool eb = b.Kind == CV::cvEmpty || b.Kind == CV::cvMissing;
    // Two blanks are settled first, as neither has a kind for the other to adapt to.
    if (ea && eb) return 0;
    if (ea) a = blank(b);
    if (eb) b = blank(a);
    // The kind decides before the value does: the text "1" is greater than the number 999, and
    // FALSE is greater than any text.
    auto rank = [](const CV& v) { return v.Kind == CV::cvNumber ? 0 : v.Kind == CV::cvText ? 1 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
    if (a.Kind == CV::cvNumber) return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
    if (a.Kind == CV::cvText) {
        const UnicodeString x = CalcUpper(a.Text), y = CalcUpper(b.Text);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return int32_t(a.Boolean) - int32_t(b.Boolean);
}

// Days from 1 January 1970 of a date of the civil calendar.
int64_t CalcDaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is taken to begin in March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // An era is 400 years or 146097 days, after which the calendar repeats. The shift by 399 makes
    // the division round down for negative years too.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day within the March year: 1 March is 0 and 1 January is (153 * 10 + 2) / 5 = 306, the sum
    // of the ten months before it.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Serial day of a date (1900 system, which counts a 29 February 1900):
// months and days beyond their range roll over, as spreadsheets do.
double CalcDateSerial(int64_t year, int64_t month, int64_t day) {
    // Years 0 to 1899 count from 1900, so 24 means 1924. A caller with a true year below 1900 must
    // reject it before coming here.
    if (year >= 0 && year < 1900) year += 1900;
    const int64_t months = year * 12 + month - 1;
    // Months are counted through from year 0 and split again, rounding down. Month 14 of 2023 is
    // 24289 months, hence year 2024 and month 2; month 0 is December of the year before.
    const int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
    const int64_t m = months - y * 12 + 1;
    const int64_t days = CalcDaysFromCivil(y, m, 1) - CalcDaysFromCivil(1899, 12, 30) + (day - 1);
    // From 1 March 1900 (61 days after 30 December 1899) the difference is the serial itself.
    // Earlier days are one less because the counted 29 February lies after them: 1 January 1900 is
    // 2 days on and gets serial 1.
    return double(days < 61 ? days - 1 : days);
}

void CalcSerialToDate(double serial, int64_t& year, int64_t& month, int64_t& day) {
    int64_t n = int64_t(std::floor(serial));
    // Serial 60 is the 29 February 1900 that the civil calendar does not have, so it cannot come
    // out of the calculation below.
    if (n == 60) {
        year = 1900;
        month = 2;
        day = 29;
        return;
    }
    // The reverse of the step in CalcDateSerial: serials before 60 are moved up one to be counted
    // from 30 December 1899.
    if (n < 60) ++n;
    // The civil date n days after 30 December 1899 (day -25569 of 1970).
    const int64_t z = n - 25569 + 719468;
    // Splits the days into eras, years of the era and days of a year starting in March. Serial
    // 45292 gives z = 739191, era 5, doe 8706, yoe 23 and doy 306; that is mp 10 and day 1, so 1
    // January 2024.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp + (mp < 10 ? 3 : -9);
    // January and February close the March year, so they are given the next calendar year.
    year = yoe + era * 400 + (month <= 2);
}

// A criterion of SUMIF and COUNTIF: an operator (=, <>, <, <=, >, >=) and a
// value; a text compares ignoring case with the wildcards * and ?.
struct TCalcCriterion {
    int32_t Op = 0; // 0 =, 1 <>, 2 <, 3 <=, 4 >, 5 >=
    CV Value;
};

TCalcCriterion CalcCriterion(const CV& c) {
    TCalcCriterion k;
    // A criterion that is no text asks for equality with that value, Op staying 0; a blank one
    // asks for the number 0.
    if (c.Kind != CV::cvText) {
        k.Value = c.Kind == CV::cvEmpty || c.Kind == CV::cvMissing ? CV::FromNumber(0) : c;
        return k;
    }
    UnicodeString t = c.Text;
    // The operators of two characters come first. Were "<" tried before "<=", the criterion "<=5"
    // would be split into "<" and the text "=5".
    static const struct {
        const char16_t* text;
        int32_t op;
    } ops[] = {{u"<>", 1}, {u"<=", 3}, {u">=", 5}, {u"<", 2}, {u">", 4}, {u"=", 0}};
    for (const auto& o : ops) {
        const UnicodeString p = o.text;
        if (t.compare(0, p.size(), p) == 0) {
            k.Op = o.op;
            t = t.substr(p.size());
            break;
        }
    }
    double n = 0;
    // The rest is typed as a number if it reads as one, then as a boolean, else as text. ">5" thus
    // compares numbers, and a cell holding the text "7" does not meet it.
    if (XLSCalcTextToNumber(t, n))
        k.Value = CV::FromNumber(n);
    else if (CalcUpper(t) == XLS_STR_TRUE || CalcUpper(t) == XLS_STR_FALSE)
        k.Value = CV::FromBoolean(CalcUpper(t) == XLS_STR_TRUE);
    else
        k.Value = CV::FromText(t);
    return k;
}

bool CalcWildMatch(UnicodeStringView pattern, UnicodeStringView text) {
    size_t p = 0, t = 0, star = UnicodeString::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'~' && p + 1 < pattern.size() &&
            pattern[p + 1] == text[t]) {
            p += 2;
            ++t;
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            // Remembers the place of the star and the text position from which it has taken
            // nothing yet.
            mark = t;
        } else if (star != UnicodeString::npos) {
            // After a mismatch the last star takes one more character and the pattern resumes
            // behind it. With "A*C" and "ABCC" the star first takes nothing, then "B", then "BC",
            // and the final C matches. Going back to the last star is enough; an earlier one need
            // not be tried again.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over at the end can stand for nothing, so "AB*" matches "AB".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Whether the pattern (? one character, * any run, ~ taking the next one
// as it is) matches the start of the text; both already in upper case.
bool CalcWildPrefix(UnicodeStringView pattern, UnicodeStringView text) {
    if (pattern.empty()) return true;
    if (pattern[0] == u'*') {
        // Tries the star with no characters first, then one more each time. As only the start of
        // the text has to match, a star at the end of the pattern succeeds at once.
        for (size_t k = 0; k <= text.size(); ++k)
            if (CalcWildPrefix(pattern.substr(1), text.substr(k))) return true;
        return false;
    }
    if (text.empty()) return false;
    if (pattern[0] == u'?') return CalcWildPrefix(pattern.substr(1), text.substr(1));
    // A tilde with a character after it makes that character literal and uses up two places of the
    // pattern; a tilde at the very end stands for itself.
    const size_t n = pattern[0] == u'~' && pattern.size() > 1 ? 2 : 1;
    if (pattern[n - 1] != text[0]) return false;
    return CalcWildPrefix(pattern.substr(n), text.substr(1));
}

// Days in the month of the civil calendar.
int64_t CalcDaysInMonth(int64_t year, int64_t month) {
    static const int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1 to 12, as it indexes the table directly.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The serial days of the 1904 date system start 1462 days after those of
// the 1900 system.
constexpr double kDays1904 = 1462;

bool CalcMeets(const CV& v, const TCalcCriterion& k) {
    if (k.Value.Kind == CV::cvText) {
        // Against a text criterion a cell of another kind meets "<>" and nothing else. The
        // exception is a blank cell with an empty criterion, which goes on and compares as the
        // empty text.
        if (v.Kind != CV::cvText && !(v.Kind == CV::cvEmpty && k.Value.Text.empty()))
            return k.Op == 1;
        const bool same = CalcWildMatch(CalcUpper(k.Value.Text), CalcUpper(v.Kind == CV::cvText ? v.Text : u""));
        if (k.Op == 0) return same;
        if (k.Op == 1) return !same;
        // Wildcards have a meaning for = and <> only; the order operators compare the criterion as
        // plain text.
        const int32_t c = CalcCompare(v, k.Value);
        return k.Op == 2 ? c < 0 : k.Op == 3 ? c <= 0 : k.Op == 4 ? c > 0 : c >= 0;
    }
    // A number never meets a boolean criterion or the reverse, apart from "<>": "<>5" is met by
    // texts, booleans and blank cells.
    if (v.Kind != k.Value.Kind) return k.Op == 1;
    const int32_t c = CalcCompare(v, k.Value);
    switch (k.Op) {
    case 0:
        return c == 0;
    case 1:
        return c != 0;
    case 2:
        return c < 0;
    case 3:
        return c <= 0;
    case 4:
        return c > 0;
    default:
        return c >= 0;
    }
}

} // namespace

// ---- values ----

TXLSCalcValue TXLSCalcValue::FromNumber(double value) {
    TXLSCalcValue v;
    v.Kind = cvNumber;
    v.Number = value;
    return v;
}
TXLSCalcValue TXLSCalcValue::FromText(const UnicodeString& value) {
    TXLSCalcValue v;
    v.Kind = cvText;
    v.Text = value;
    return v;
}
TXLSCalcValue TXLSCalcValue::FromBoolean(bool value) {
    TXLSCalcValue v;
    v.Kind = cvBoolean;
    v.Boolean = value;
    return v;
}
TXLSCalcValue TXLSCalcValue::FromError(TXc12CellError value) {
    TXLSCalcValue v;
    v.Kind = cvError;
    v.Error = value;
    return v;
}
TXLSCalcValue TXLSCalcValue::FromArea(const TXLSCalcArea& area) {
    TXLSCalcValue v;
    v.Kind = cvRef;
    v.Areas.push_back(area);
    return v;
}

bool XLSCalcTextToNumber(const UnicodeString& text, double& value) {
    UnicodeString t = text;
    // Trailing blanks are dropped before the percent sign is looked for, so "50% " becomes 0.5.
    while (!t.empty() && t.back() == u' ')
        t.pop_back();
    bool percent = false;
    if (!t.empty() && t.back() == u'%') {
        percent = true;
        t.pop_back();
    }
    if (!XLSTryStrToFloat(t, value)) return false;
    if (percent) value /= 100;
    return true;
}

// ---- the evaluator ----

TXLSFormulaEvaluator::TXLSFormulaEvaluator(TXLSWorkbook& book) : FBook(book) {}

bool TXLSFormulaEvaluator::Date1904() const {
    const TXc12Manager* manager = FBook.Manager();
    return manager && manager->FWorkbook && manager->FWorkbook->WorkbookPr.Date1904;
}

// Subtracted from a serial of the 1900 system to get the workbook's own, and added to go back. 1
// January 2024 is 45292, or 43830 in a workbook with the 1904 system.
double TXLSFormulaEvaluator::DateOffset() const {
    return Date1904() ? kDays1904 : 0;
}

// nullptr for an index outside the workbook, which callers turn into an empty value, an error or a
// skipped area.
TXLSCellMMU* TXLSFormulaEvaluator::Cells(int32_t sheet) {
    if (sheet < 0 || sheet >= FBook.Count()) return nullptr;
    return FBook.GetItems(sheet)->Cells();
}

void TXLSFormulaEvaluator::Warn(const UnicodeString& text, int32_t code) {
    TXLSErrorManager& errors = *FBook.Manager()->FErrors;
    if (!errors.FIgnoreErrors) errors.Warning(text, code);
}

TXLSCalcValue TXLSFormulaEvaluator::NotCalculated(const UnicodeString& what) {
    // The flag is separate from the returned error on purpose: IFERROR can replace the error in
    // the formula, but the cell's result still counts as unknown.
    FUnknown = true;
    Warn(what, kErrNotCalculated);
    return CV::FromError(errName);
}

TXLSCalcValue TXLSFormulaEvaluator::Evaluate(const uint8_t* ptgs, int32_t size, int32_t sheet,
                                             int32_t col, int32_t row) {
    // The tokens are copied: calculating a cell they refer to may move the
    // bytes of the store they came from.
    std::vector<uint8_t> copy(ptgs, ptgs + std::max(size, 0));
    return Run(copy.data(), int32_t(copy.size()), TFrame{sheet, col, row});
}

// FState has three answers for a cell: no entry is not calculated in this run, false is in
// progress, true is done. A result is returned to the caller and, while FStoring is set, also
// written to the cell. An empty value means that there was nothing to calculate here, such as no
// formula, a member of an array or a formula not compiled.
TXLSCalcValue TXLSFormulaEvaluator::CalculateCell(int32_t sheet, int32_t col, int32_t row) {
    TXLSCellMMU* cells = Cells(sheet);
    TXLSCellItem cell;
    if (!cells || !cells->FindCell(col, row, cell) || !TXLSCellMMU::IsFormula(cell)) return CV();
    const uint8_t* ptgs = nullptr;
    int32_t size = 0;
    // A save calculates a formula held as its text from tokens of its own,
    // and the cell keeps the text as it was read.
    std::vector<uint8_t> compiled;
    if (TXLSCellMMU::IsFormulaCompiled(cell)) {
        size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
    } else {
        // Outside a save a formula held as text is left alone. When its text cannot be compiled it
        // is treated in the same way, without an error.
        if (!FForSave || !CompileText(sheet, col, row, cell, compiled)) return CV();
        // Looked up again because compiling may have changed the store since the cell was found.
        cells->FindCell(col, row, cell);
        ptgs = compiled.data();
        size = int32_t(compiled.size());
    }
    if (size <= 0 || ptgs[0] == xptgArrayChild || ptgs[0] == xptgDataTableChild ||
        ptgs[0] == xptgArrayChild97 || ptgs[0] == xptgDataTable)
        return CV();
    const uint64_t key = Key(sheet, col, row);
    auto state = FState.find(key);
    if (state != FState.end() && !state->second) {
        // Met again while it is being calculated: a circle.
        FUnknown = true;
        Warn(FBook.GetItems(sheet)->GetName() + u"!" + ColRowToRefStr(col, row),
             kErrCircularFormula);
        return CV::FromNumber(0);
    }
    // An array formula gives its cells values the evaluator does not calculate.
    const bool array = TXLSCellMMU::FormulaType(cell) != xcftNormal;
    FState[key] = false;
    ++FDepth;
    // FUnknown is collected for each formula separately: the caller's flag is set aside, this
    // formula starts clean, and both are joined afterwards. Without this, one unknown operand
    // would mark formulas that do not depend on it.
    const bool outer = FUnknown;
    FUnknown = false;
    TXLSCalcValue result;
    try {
        result = CellResult(Evaluate(ptgs, size, sheet, col, row), col, row);
    } catch (...) {
        --FDepth;
        // Taken out again so that a later attempt is not mistaken for a circle, since an entry
        // left at false means in progress.
        FState.erase(key);
        FUnknown = outer;
        throw;
    }
    --FDepth;
    // Set only after CellResult, which may itself read a cell to reduce a reference to one value.
    FState[key] = true;
    const bool unknown = FUnknown || array;
    if (unknown) FUnknownCells.insert(key);
    // Passes the uncertainty up: a formula using an unknown result is unknown as well.
    FUnknown = outer || unknown;
    // Added after the evaluation, so the formulas calculated on the way are already in the chain
    // and stand before the ones that need them.
    if (FChain) {
        TXLSCalcChainItem item;
        item.SheetIndex = uint16_t(sheet);
        item.Col = uint16_t(col);
        item.Row = row;
        FChain->push_back(item);
    }
    // The cell is looked up again before each write, because evaluating may have stored other
    // results and moved this one.
    if (FStoring && FForSave && unknown && cells->FindCell(col, row, cell) &&
        TXLSCellMMU::IsFormula(cell)) {
        // Left for the readers to calculate.
        cells->RetriveFormula(cell);
        TXLSFormulaHelper& h = cells->FormulaHelper();
        h.FCol = col;
        h.FRow = row;
        h.SetNoResult();
        cells->StoreFormula();
    } else if (FStoring && cells->FindCell(col, row, cell) && TXLSCellMMU::IsFormula(cell)) {
        switch (result.Kind) {
        case CV::cvNumber:
            cells->AddFormulaVal(cell, col, row, result.Number);
            break;
        case CV::cvText:
            cells->AddFormulaVal(cell, col, row, result.Text);
            break;
        case CV::cvBoolean:
            cells->AddFormulaVal(cell, col, row, result.Boolean);
            break;
        case CV::cvError:
            // errUnknown is not written to a cell; it is stored as #VALUE!, as ValueText shows it.
            cells->AddFormulaVal(cell, col, row,
                                 result.Error == errUnknown ? errValue : result.Error);
            break;
        default:
            cells->AddFormulaVal(cell, col, row, 0.0);
            break;
        }
    }
    return result;
}

// Works in two stages: first the positions of the formula cells are listed, then they are
// calculated and stored. The list is needed because storing a result changes the cells that the
// iteration walks over. It is kept in FFormulaCells, where CalculateForSave goes through it
// afterwards.
void TXLSFormulaEvaluator::CalculateAll() {
    TXc12Manager& manager = *FBook.Manager();
    FState.clear();
    // Switches CellValue from reading cached values to calculating the formulas it meets; it has
    // to be cleared on every way out.
    FStoring = true;
    std::vector<std::vector<TXLSCellPos>> formulas(size_t(FBook.Count()));
    int32_t total = 0;
    for (int32_t s = 0; s < FBook.Count(); ++s) {
        TXLSCellMMU& cells = *Cells(s);
        cells.BeginIterate(0);
        while (cells.IterateNext())
            if (TXLSCellMMU::IsFormula(*cells.IterCell()))
                formulas[size_t(s)].push_back({cells.IterCellCol(), cells.IterCellRow()});
        total += int32_t(formulas[size_t(s)].size());
    }
    // Building a chain for the formula handler, which reports the progress.
    const bool progress = FChain == nullptr && !FForSave;
    if (progress) manager.BeginProgress(xptCalculateFormulas, total);
    int32_t done = 0;
    try {
        // Formulas are calculated in sheet and row order, each after the
        // formulas it refers to; chains deeper than one go are finished by
        // further passes.
        for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
            // Set by CellValue when a chain of references reaches kMaxDepth. The next pass begins
            // with empty states but finds the results stored by this one, so values behind the cut
            // are newer; without a cut the first pass is the last.
            FIncomplete = false;
            FState.clear();
            FUnknownCells.clear();
            // Each pass calculates the formulas again, so the chain starts over or it would list
            // them twice.
            if (FChain) FChain->clear();
            for (int32_t s = 0; s < FBook.Count(); ++s)
                for (const TXLSCellPos& p : formulas[size_t(s)]) {
                    // A formula already calculated because an earlier one referred to it is
                    // skipped here.
                    if (!FState.count(Key(s, p.Col, p.Row))) CalculateCell(s, p.Col, p.Row);
                    // total counts each formula once, so further passes must not add to the
                    // progress.
                    if (pass == 0 && progress) manager.WorkProgress(++done);
                }
            if (!FIncomplete) break;
        }
    } catch (...) {
        FStoring = false;
        if (progress) manager.EndProgress();
        throw;
    }
    FStoring = false;
    if (progress) manager.EndProgress();
    FFormulaCells = std::move(formulas);
}

bool TXLSFormulaEvaluator::CompileText(int32_t sheet, int32_t col, int32_t row,
                                       const TXLSCellItem& cell, std::vector<uint8_t>& ptgs) {
    TXLSFormulaHandler* formulas = FBook.Formulas();
    if (!formulas) return false;
    // Sets the sheet's tables on the formula handler for the time of the encoding, so the formula
    // text is read against the tables of its own sheet.
    const TXLSFormulaHandler::TablesScope tables(*formulas, FBook.Manager()->SheetTables(sheet));
    try {
        const int32_t size =
            formulas->EncodeFormula(TXLSCellMMU::GetFormula(cell), ptgs, sheet, col, row, true);
        ptgs.resize(size_t(std::max(size, 0)));
        // Success needs at least one byte of tokens; an exception of the library's type while
        // encoding counts as not compiled, and others go on to the caller.
        return size > 0;
    } catch (const Exception&) {
        return false;
    }
}

// Calculates all formulas with errors kept quiet, then takes away the results of those whose value
// is not known. Returns true when at least one such formula is left, so that the caller knows the
// stored results are not complete.
bool TXLSFormulaEvaluator::CalculateForSave() {
    TXLSErrorsIgnored quiet(*FBook.Manager()->FErrors);
    // Changes three things during the run: formulas held as text are compiled and calculated,
    // progress is not reported, and an unknown result is removed instead of stored.
    FForSave = true;
    try {
        CalculateAll();
    } catch (...) {
        FForSave = false;
        throw;
    }
    FForSave = false;
    // The formulas of no calculation (not compiled, members of arrays and
    // data tables, those a chain too long left behind) have no result either.
    bool left = false;
    for (int32_t s = 0; s < int32_t(FFormulaCells.size()); ++s) {
        TXLSCellMMU& cells = *Cells(s);
        for (const TXLSCellPos& p : FFormulaCells[size_t(s)]) {
            const uint64_t key = Key(s, p.Col, p.Row);
            const auto state = FState.find(key);
            // Kept as calculated only with both signs: the state is done and the cell is not among
            // the unknown ones.
            if (state != FState.end() && state->second && !FUnknownCells.count(key)) continue;
            left = true;
            TXLSCellItem cell;
            if (!cells.FindCell(p.Col, p.Row, cell)) continue;
            cells.RetriveFormula(cell);
            TXLSFormulaHelper& h = cells.FormulaHelper();
            // Most often the result was already removed in CalculateCell; the test saves storing
            // the formula a second time.
            if (!h.HasResult()) continue;
            h.FCol = p.Col;
            h.FRow = p.Row;
            h.SetNoResult();
            cells.StoreFormula();
        }
    }
    return left;
}

UnicodeString TXLSFormulaEvaluator::ValueText(const TXLSCalcValue& value) {
    // A reference or an array is shown by its first item, the top left one.
    const CV v = value.Kind == CV::cvRef || value.Kind == CV::cvArray ? ItemAt(value, 0, 0) : value;
    switch (v.Kind) {
    case CV::cvBoolean:
        return v.Boolean ? G_StrTRUE : G_StrFALSE;
    case CV::cvError:
        return CellErrorToErrorText(v.Error == errUnknown ? errValue : v.Error);
    default:
        return CalcText(v);
    }
}

// Turns what a formula yields into what its cell can hold: the first item of an array, one cell of
// a reference, and 0 for a blank. That is why =A1 shows 0 when A1 is empty. The frame has no
// sheet, as Scalar uses only the column and row and takes the sheet from the area.
TXLSCalcValue TXLSFormulaEvaluator::CellResult(const TXLSCalcValue& value, int32_t col,
                                               int32_t row) {
    CV v = value;
    if (v.Kind == CV::cvArray) v = ItemAt(v, 0, 0);
    if (v.Kind == CV::cvRef) v = Scalar(v, TFrame{-1, col, row});
    if (v.Kind == CV::cvEmpty || v.Kind == CV::cvMissing) return CV::FromNumber(0);
    return v;
}

// The one place where a reference becomes a value. Positions outside the sheet and cells not
// stored are empty values, not errors. While FStoring is set, a formula not yet calculated in this
// run is calculated first, which is how the recursion through a chain of formulas comes about;
// otherwise its cached value is used.
TXLSCalcValue TXLSFormulaEvaluator::CellValue(int32_t sheet, int32_t col, int32_t row) {
    TXLSCellMMU* cells = Cells(sheet);
    TXLSCellItem cell;
    if (!cells || col < 0 || row < 0 || col > XLS_MAXCOL || row > XLS_MAXROW ||
        !cells->FindCell(col, row, cell))
        return CV();
    switch (TXLSCellMMU::CellType(cell)) {
    case xctBoolean:
        return CV::FromBoolean(TXLSCellMMU::GetBoolean(cell));
    case xctError:
        return CV::FromError(TXLSCellMMU::GetError(cell));
    case xctString:
        return CV::FromText(cells->GetString(cell));
    case xctFloat:
        return CV::FromNumber(TXLSCellMMU::GetFloat(cell));
    case xctFloatFormula:
    case xctStringFormula:
    case xctBooleanFormula:
    case xctErrorFormula: {
        // A formula being calculated that needs its own value: a circle.
        if (FStoring) {
            // An entry at false is a formula further up the current chain, so going on would never
            // end. It counts as 0 and makes the formulas of the circle unknown.
            const auto state = FState.find(Key(sheet, col, row));
            if (state != FState.end() && !state->second) {
                FUnknown = true;
                Warn(FBook.GetItems(sheet)->GetName() + u"!" + ColRowToRefStr(col, row),
                     kErrCircularFormula);
                return CV::FromNumber(0);
            }
        }
        // A formula of this run is calculated before its value is used (a
        // chain too deep for one go keeps its cached value until the next
        // pass of CalculateAll).
        if (FStoring && !FState.count(Key(sheet, col, row)) &&
            (FForSave || TXLSCellMMU::IsFormulaCompiled(cell))) {
            // Limits the depth of the recursion, and with it the use of the call stack. The cached
            // value serves for now and FIncomplete asks for another pass.
            if (FDepth >= kMaxDepth) {
                FIncomplete = true;
                goto cached;
            }
            const CV computed = CalculateCell(sheet, col, row);
            // An empty value says that CalculateCell had nothing to calculate, as for a member of
            // an array; then the stored value is used, after finding the cell again in case it has
            // moved.
            if (computed.Kind != CV::cvEmpty) return computed;
            cells->FindCell(col, row, cell);
        }
    cached:
        if (FStoring) {
            // A cached value of no calculation of this run is not known.
            const uint64_t key = Key(sheet, col, row);
            const auto state = FState.find(key);
            // A formula done earlier in this run also ends here, reading the result just stored.
            // It is trusted as known only if its state is done and it is not listed as unknown;
            // otherwise the formula being evaluated becomes unknown too.
            if (state == FState.end() || !state->second || FUnknownCells.count(key))
                FUnknown = true;
        }
        switch (TXLSCellMMU::CellType(cell)) {
        case xctStringFormula:
            return CV::FromText(TXLSCellMMU::GetFormulaValString(cell));
        case xctBooleanFormula:
            return CV::FromBoolean(TXLSCellMMU::GetFormulaValBoolean(cell));
        case xctErrorFormula:
            return CV::FromError(TXLSCellMMU::GetFormulaValError(cell));
        default:
            return CV::FromNumber(TXLSCellMMU::GetFormulaValFloat(cell));
        }
    }
    default:
        return CV();
    }
}

// Reduces an operand to one value. A reference of several cells gives the one in line with the
// formula: A1:A10 used in row 5 means A5, and A1:E1 used in column C means C1. Rows and columns
// are compared without regard to the sheet. When the formula is not in line with the area, or the
// reference has several areas, the result is #VALUE!.
TXLSCalcValue TXLSFormulaEvaluator::Scalar(const TXLSCalcValue& value, const TFrame& at) {
    if (value.Kind == CV::cvArray) return ItemAt(value, 0, 0);
    if (value.Kind != CV::cvRef) return value;
    if (value.Areas.size() != 1) return CV::FromError(errValue);
    const TXLSCalcArea& a = value.Areas[0];
    if (a.Col1 == a.Col2 && a.Row1 == a.Row2) return CellValue(a.Sheet, a.Col1, a.Row1);
    // The cell of the area in the formula's row or column.
    if (a.Col1 == a.Col2 && at.Row >= a.Row1 && at.Row <= a.Row2)
        return CellValue(a.Sheet, a.Col1, at.Row);
    if (a.Row1 == a.Row2 && at.Col >= a.Col1 && at.Col <= a.Col2)
        return CellValue(a.Sheet, at.Col, a.Row1);
    return CV::FromError(errValue);
}

// A single value counts as one row and one column, and so does a reference of more than one area.
void TXLSFormulaEvaluator::Extent(const TXLSCalcValue& v, int32_t& rows, int32_t& cols) {
    if (v.Kind == CV::cvArray) {
        rows = v.Rows;
        cols = v.Cols;
    } else if (v.Kind == CV::cvRef && v.Areas.size() == 1) {
        rows = v.Areas[0].Row2 - v.Areas[0].Row1 + 1;
        cols = v.Areas[0].Col2 - v.Areas[0].Col1 + 1;
    } else {
        rows = cols = 1;
    }
}

TXLSCalcValue TXLSFormulaEvaluator::ItemAt(const TXLSCalcValue& v, int32_t r, int32_t c) {
    if (v.Kind == CV::cvArray) {
        if (r < 0 || c < 0 || r >= v.Rows || c >= v.Cols) return CV::FromError(errRef);
        // Items are stored row by row: in an array of 3 columns, row 1 and column 2, both from 0,
        // are item 1 * 3 + 2 = 5.
        return v.Items[size_t(r) * size_t(v.Cols) + size_t(c)];
    }
    if (v.Kind == CV::cvRef) {
        if (v.Areas.empty()) return CV::FromError(errRef);
        // Positions count from the top left corner of the first area; further areas are not looked
        // at.
        const TXLSCalcArea& a = v.Areas[0];
        if (r < 0 || c < 0 || r > a.Row2 - a.Row1 || c > a.Col2 - a.Col1)
            return CV::FromError(errRef);
        return CellValue(a.Sheet, a.Col1 + c, a.Row1 + r);
    }
    return r == 0 && c == 0 ? v : CV::FromError(errRef);
}

// Calls f with each value and with true when the value comes from a cell. Callers need that flag
// because texts and booleans in cells are treated differently from those written as arguments.
// Blank positions without a stored cell are not visited, so a function that counts blanks must
// work them out from the size of the area. Overlapping areas of a union give their shared cells
// once for each area.
template <class F> void TXLSFormulaEvaluator::ForEach(const TXLSCalcValue& arg, F f) {
    if (arg.Kind == CV::cvArray) {
        for (const CV& item : arg.Items)
            f(item, false);
        return;
    }
    if (arg.Kind != CV::cvRef) {
        f(arg, false);
        return;
    }
    for (const TXLSCalcArea& a : arg.Areas) {
        TXLSCellMMU* cells = Cells(a.Sheet);
        if (!cells) continue;
        // The stored cells only: an area may span the whole sheet.
        for (const TXLSCellPos& p : XLSStoredCells(*cells, a.Col1, a.Row1, a.Col2, a.Row2))
            f(CellValue(a.Sheet, p.Col, p.Row), true);
    }
}

TXLSCalcValue TXLSFormulaEvaluator::NameValue(int32_t index, const TFrame& at) {
    TXLSNames_Int* names = FBook.GetNames();
    if (!names || index < 0 || index >= names->Count()) return CV::FromError(errName);
    TXLSName* name = names->Items(index);
    if (!name || name->Deleted) return CV::FromError(errName);
    if (name->SimpleName == xsntError) return CV::FromError(errRef);
    // Names that are just a cell or an area carry their position ready, so no tokens have to be
    // run.
    if (name->SimpleName == xsntRef || name->SimpleName == xsntArea) {
        const TXLS3dCellArea& a = name->Area;
        TXLSCalcArea area;
        area.Sheet = a.SheetIndex;
        // Keeps 14 bits for the column (0 to 16383) and 20 bits for the row (0 to 1048575);
        // anything above these is cut off before the numbers are used as positions.
        area.Col1 = a.Col1 & 0x3FFF;
        area.Col2 = a.Col2 & 0x3FFF;
        area.Row1 = int32_t(uint32_t(a.Row1) & 0xFFFFF);
        area.Row2 = int32_t(uint32_t(a.Row2) & 0xFFFFF);
        if (name->SimpleName == xsntRef) {
            area.Col2 = area.Col1;
            area.Row2 = area.Row1;
        }
        return CV::FromArea(area);
    }
    if (!name->Ptgs || name->PtgsSz <= 0) return CV::FromError(errName);
    // The depth goes up by one for each name evaluated inside another. A name that leads back to
    // itself would recurse without end, so beyond 32 it gives #REF!.
    if (FNameDepth > 32) return CV::FromError(errRef); // names that name themselves
    ++FNameDepth;
    std::vector<uint8_t> copy(name->Ptgs.get(), name->Ptgs.get() + name->PtgsSz);
    CV v;
    try {
        // Run with the frame of the formula that uses the name, so a reference without a sheet and
        // the choice of a cell in line go by that formula.
        v = Run(copy.data(), int32_t(copy.size()), at);
    } catch (...) {
        --FNameDepth;
        throw;
    }
    --FNameDepth;
    return v;
}

TXLSCalcValue TXLSFormulaEvaluator::Binary(uint8_t op, const TXLSCalcValue& ra,
                                           const TXLSCalcValue& rb, const TFrame& at) {
    // Both operands are reduced to single values before the operator is looked at; an area is
    // never combined cell by cell.
    const CV a = Scalar(ra, at), b = Scalar(rb, at);
    if (op == xptgConcat) {
        if (a.IsError()) return a;
        if (b.IsError()) return b;
        return CV::FromText(CalcText(a) + CalcText(b));
    }
    // Relies on the comparison tokens having consecutive codes from xptgLT to xptgNE. The error of
    // the left operand wins over that of the right one.
    if (op >= xptgLT && op <= xptgNE) {
        if (a.IsError()) return a;
        if (b.IsError()) return b;
        const int32_t c = CalcCompare(a, b);
        switch (op) {
        case xptgLT:
            return CV::FromBoolean(c < 0);
        case xptgLE:
            return CV::FromBoolean(c <= 0);
        case xptgEQ:
            return CV::FromBoolean(c == 0);
        case xptgGE:
            return CV::FromBoolean(c >= 0);
        case xptgGT:
            return CV::FromBoolean(c > 0);
        default:
            return CV::FromBoolean(c != 0);
        }
    }
    double x = 0, y = 0;
    TXc12CellError err = errValue;
    // The left operand is converted first and the right one only if that succeeds, so here too the
    // left error is the one returned.
    if (!CalcNumber(a, x, err) || !CalcNumber(b, y, err)) return CV::FromError(err);
    switch (op) {
    case xptgAdd:
        return CalcNum(x + y);
    case xptgSub:
        return CalcNum(x - y);
    case xptgMul:
        return CalcNum(x * y);
    case xptgDiv:
        return y == 0 ? CV::FromError(errDiv0) : CalcNum(x / y);
    case xptgPower:
        if (x == 0 && y < 0) return CV::FromError(errDiv0);
        return CalcNum(std::pow(x, y));
    default:
        return CV::FromError(errValue);
    }
}

// Goes through the tokens in postfix order: operands are pushed, operators and functions take
// theirs from the top and push one result. For 2+3*4 the stack is 2 3 4, then 2 12, then 14.
// References are pushed as areas and their cells are read only when something needs the values,
// which lets functions such as ROW or INDEX work with the position. Too few operands end the run
// with #VALUE!.
TXLSCalcValue TXLSFormulaEvaluator::Run(const uint8_t* ptgs, int32_t size, const TFrame& at) {
    if (size <= 0) return CV();
    if (ptgs[0] == xptgBiff || ptgs[0] == xptgBiffArray)
        return NotCalculated(u"a formula of the older binary format");
    std::vector<CV> stack;
    auto pop = [&]() {
        CV v = std::move(stack.back());
        stack.pop_back();
        return v;
    };
    TXLSIteratePtgs walk(ptgs, size);
    while (walk.Next()) {
        const uint8_t* p = walk.CurrPtgs();
        const uint8_t c = p[0];
        if (c >= xptgAdd && c <= xptgNE) {
            if (stack.size() < 2) return CV::FromError(errValue);
            // The right operand was pushed last, so it comes off first.
            CV b = pop(), a = pop();
            stack.push_back(Binary(c, a, b, at));
            continue;
        }
        switch (c) {
        case xptgUPlus:
        case xptgUMinus:
        case xptgPercent: {
            if (stack.empty()) return CV::FromError(errValue);
            CV a = Scalar(pop(), at);
            // A leading plus converts nothing: a text stays a text.
            if (c == xptgUPlus) {
                stack.push_back(a);
                break;
            }
            double x = 0;
            TXc12CellError err = errValue;
            if (!CalcNumber(a, x, err)) {
                stack.push_back(CV::FromError(err));
                break;
            }
            stack.push_back(CalcNum(c == xptgUMinus ? -x : x / 100));
            break;
        }
        // Grouping and spacing were settled when the tokens were put in order, so nothing happens
        // to the stack.
        case xptgParen:
        case xptgSpace:
        case xptgSpaceAfter:
            break;
        case xptgRange:
        case xptgUnion:
        case xptgIsect: {
            if (stack.size() < 2) return CV::FromError(errValue);
            CV b = pop(), a = pop();
            if (a.IsError() || b.IsError()) {
                stack.push_back(a.IsError() ? a : b);
                break;
            }
            if (a.Kind != CV::cvRef || b.Kind != CV::cvRef) {
                stack.push_back(CV::FromError(errValue));
                break;
            }
            if (c == xptgUnion) {
                // A union just lists the areas one after the other, without merging those that
                // overlap.
                a.Areas.insert(a.Areas.end(), b.Areas.begin(), b.Areas.end());
                stack.push_back(a);
                break;
            }
            if (a.Areas.size() != 1 || b.Areas.size() != 1 ||
                a.Areas[0].Sheet != b.Areas[0].Sheet) {
                stack.push_back(CV::FromError(errValue));
                break;
            }
            const TXLSCalcArea &x = a.Areas[0], &y = b.Areas[0];
            TXLSCalcArea r;
            r.Sheet = x.Sheet;
            // The range operator gives the smallest area around both operands: B2:C3 and D1 make
            // B1:D3.
            if (c == xptgRange) {
                r.Col1 = std::min(x.Col1, y.Col1);
                r.Row1 = std::min(x.Row1, y.Row1);
                r.Col2 = std::max(x.Col2, y.Col2);
                r.Row2 = std::max(x.Row2, y.Row2);
            } else {
                // The intersection takes the inner borders: A1:B5 and B3:C9 share B3:B5. If a
                // first border lies beyond the last one there is nothing in common, and #NULL! is
                // pushed instead of an area.
                r.Col1 = std::max(x.Col1, y.Col1);
                r.Row1 = std::max(x.Row1, y.Row1);
                r.Col2 = std::min(x.Col2, y.Col2);
                r.Row2 = std::min(x.Row2, y.Row2);
                if (r.Col1 > r.Col2 || r.Row1 > r.Row2) {
                    stack.push_back(CV::FromError(errNull));
                    break;
                }
            }
            stack.push_back(CV::FromArea(r));
            break;
        }
        case xptgErr:
            stack.push_back(CV::FromError(TXc12CellError(p[1])));
            break;
        case xptgBool:
            stack.push_back(CV::FromBoolean(p[1] != 0));
            break;
        case xptgNum: {
            double v;
            // Copied bytewise, as the number stands in the token stream at any address.
            std::memcpy(&v, p + 1, 8);
            stack.push_back(CV::FromNumber(v));
            break;
        }
        case xptgInt:
            stack.push_back(CV::FromNumber(XLSReadI32(p + 1)));
            break;
        case xptgStr: {
            const uint16_t n = XLSReadU16(p + 1);
            // The length counts UTF-16 units, so twice as many bytes follow it.
            UnicodeString s(n, u'\0');
            std::memcpy(s.data(), p + 3, size_t(n) * 2);
            stack.push_back(CV::FromText(s));
            break;
        }
        case xptgMissArg: {
            CV v;
            v.Kind = CV::cvMissing;
            stack.push_back(v);
            break;
        }
        case xptgArray: {
            const int32_t cols = XLSReadU16(p + 1), rows = XLSReadI32(p + 3);
            // The items of an array constant are already on the stack, row by row, and the token
            // only says how many to gather. The product is formed in 64 bits so that a large size
            // cannot wrap around and pass the test.
            const int64_t n = int64_t(cols) * rows;
            if (cols <= 0 || rows <= 0 || n > int64_t(stack.size()))
                return CV::FromError(errValue);
            CV a;
            a.Kind = CV::cvArray;
            a.Cols = cols;
            a.Rows = rows;
            a.Items.assign(stack.end() - std::ptrdiff_t(n), stack.end());
            stack.resize(stack.size() - size_t(n));
            stack.push_back(std::move(a));
            break;
        }
        case xptgRef:
        case xptgRef3d: {
            TXLSCalcArea a;
            // A reference with a sheet carries the sheet's index in its last byte; one without
            // belongs to the sheet of the formula. Column and row are cut to 14 and 20 bits as in
            // NameValue.
            a.Sheet = c == xptgRef3d ? p[7] : at.Sheet;
            a.Col1 = a.Col2 = PtgsRefCol(p) & 0x3FFF;
            a.Row1 = a.Row2 = int32_t(PtgsRefRow(p) & 0xFFFFF);
            // A sheet index beyond the workbook becomes #REF! here, so no area with such a sheet
            // gets onto the stack.
            stack.push_back(a.Sheet < FBook.Count() ? CV::FromArea(a) : CV::FromError(errRef));
            break;
        }
        case xptgArea:
        case xptgArea3d: {
            TXLSCalcArea a;
            a.Sheet = c == xptgArea3d ? p[13] : at.Sheet;
            a.Col1 = PtgsAreaCol1(p) & 0x3FFF;
            a.Col2 = PtgsAreaCol2(p) & 0x3FFF;
            a.Row1 = int32_t(PtgsAreaRow1(p) & 0xFFFFF);
            a.Row2 = int32_t(PtgsAreaRow2(p) & 0xFFFFF);
            stack.push_back(a.Sheet < FBook.Count() ? CV::FromArea(a) : CV::FromError(errRef));
            break;
        }
        case xptgRefErr:
        case xptgAreaErr:
        case xptgArea3dErr:
            stack.push_back(CV::FromError(errRef));
            break;
        case xptgRef3dErr:
        case xptgRef3dRangeErr:
            stack.push_back(CV::FromError(TXc12CellError(p[7])));
            break;
        case xptgArea3dRangeErr:
            stack.push_back(CV::FromError(TXc12CellError(p[13])));
            break;
        case xptgName: {
            const uint16_t index = XLSReadU16(p + 1);
            stack.push_back(index == XLS_PTGS_NO_NAME ? CV::FromError(errName) : NameValue(index, at));
            break;
        }
        case xptgNameText:
            stack.push_back(CV::FromError(errName));
            break;
        case xptgFunc:
        case xptgFuncVar: {
            const int32_t id = c == xptgFunc ? XLSReadU16(p + 1) : XLSReadU16(p + 2);
            // A function with a fixed number of arguments takes the number from the function
            // table, the variable form carries it in the token. A negative number from the table
            // ends the run with #VALUE!.
            const int32_t count = c == xptgFunc ? G_XLSExcelFuncNames().ArgCount(id) : p[1];
            if (count < 0 || size_t(count) > stack.size()) return CV::FromError(errValue);
            // The arguments lie on the stack in the order they were written, so they can be copied
            // as one block. They have all been evaluated by now, including the branch that IF will
            // not choose.
            TArgs args(stack.end() - count, stack.end());
            stack.resize(stack.size() - size_t(count));
            stack.push_back(Call(id, args, at));
            break;
        }
        case xptgFuncName: {
            const int32_t count = p[1];
            const uint16_t n = XLSReadU16(p + 2);
            UnicodeString name(n, u'\0');
            std::memcpy(name.data(), p + 4, size_t(n) * 2);
            if (size_t(count) > stack.size()) return CV::FromError(errValue);
            TArgs args(stack.end() - count, stack.end());
            stack.resize(stack.size() - size_t(count));
            stack.push_back(CallByName(UnicodeString(XLSStripFunctionPrefix(name)), args, at));
            break;
        }
        default:
            // Structured references, references into other workbooks,
            // data tables and whatever else this evaluator does not know.
            return NotCalculated(u"a reference of kind " + XLSIntToStr(c));
        }
    }
    if (stack.size() != 1) return stack.empty() ? CV() : stack.back();
    return stack.back();
}

TXLSCalcValue TXLSFormulaEvaluator::CallByName(const UnicodeString& name, TArgs& args,
                                               const TFrame& at) {
    const int32_t fn = CalcFnOfName(name);
    // CONCAT is answered here because it joins each value of its areas and arrays, whereas
    // CONCATENATE in CallFn takes one value from each argument. The first error met becomes the
    // result.
    if (fn == fnConcat) {
        UnicodeString text;
        for (const CV& a : args) {
            bool failed = false;
            CV error;
            ForEach(a, [&](const CV& v, bool) {
                if (failed) return;
                if (v.IsError()) {
                    failed = true;
                    error = v;
                    return;
                }
                text += CalcText(v);
            });
            if (failed) return error;
        }
        return CV::FromText(text);
    }
    // The evaluator's own functions come first; a user function cannot replace one of the same
    // name.
    if (fn >= 0) return CallFn(fn, args, at);
    CV result;
    if (OnUserFunction && OnUserFunction(name, args, result)) return result;
    return NotCalculated(name);
}

// Gathers sum, product, extreme and count in one walk over the arguments, and kind only decides at
// the end which of them is returned. The treatment of a value depends on where it comes from:
// inside areas and arrays only numbers count, while booleans and numeric texts written as
// arguments are converted. SUM("3",TRUE) is 4, but the same two values in cells add nothing.
TXLSCalcValue TXLSFormulaEvaluator::Aggregate(int32_t kind, TArgs& args) {
    double sum = 0, product = 1, best = 0;
    int64_t count = 0;
    bool any = false;
    CV error;
    bool failed = false;
    for (const CV& arg : args) {
        if (arg.Kind == CV::cvMissing) continue;
        ForEach(arg, [&](const CV& v, bool fromRef) {
            if (failed) return;
            // COUNTA is settled before the test for errors, because an error counts as a value for
            // it.
            if (kind == fnCountA) {
                if (v.Kind != CV::cvEmpty && v.Kind != CV::cvMissing) ++count;
                return;
            }
            if (v.IsError()) {
                // COUNT passes over errors and texts that are no numbers; for the other kinds the
                // first of them becomes the result.
                if (kind == fnCount) return;
                failed = true;
                error = v;
                return;
            }
            double x = 0;
            if (v.Kind == CV::cvNumber) {
                x = v.Number;
            } else if (fromRef || arg.Kind == CV::cvArray) {
                return; // texts, booleans and empty cells of an area do not count
            } else if (v.Kind == CV::cvBoolean) {
                x = v.Boolean ? 1 : 0;
            } else if (v.Kind == CV::cvText) {
                if (!XLSCalcTextToNumber(v.Text, x)) {
                    if (kind == fnCount) return;
                    failed = true;
                    error = CV::FromError(errValue);
                    return;
                }
            } else {
                return;
            }
            ++count;
            sum += x;
            product *= x;
            // The first number is taken whatever it is, so the starting 0 of best cannot win
            // against numbers that are all negative or all positive.
            if (!any || (kind == fnMin ? x < best : x > best)) best = x;
            any = true;
        });
    }
    if (failed) return error;
    switch (kind) {
    case fnSum:
        return CalcNum(sum);
    case fnProduct:
        // Without any number PRODUCT gives 0, not the starting value 1; MIN and MAX give 0 as
        // well, while AVERAGE gives #DIV/0!.
        return CalcNum(any ? product : 0);
    case fnAverage:
        return count ? CalcNum(sum / double(count)) : CV::FromError(errDiv0);
    case fnMin:
    case fnMax:
        return CalcNum(any ? best : 0);
    default:
        return CV::FromNumber(double(count));
    }
}

TXLSCalcValue TXLSFormulaEvaluator::Conditional(int32_t kind, TArgs& args) {
    // SUMIF, COUNTIF, AVERAGEIF (range, criterion, [values])
    if (args.size() < 2 || args[0].Kind != CV::cvRef || args[0].Areas.size() != 1)
        return CV::FromError(errValue);
    // The frame at -1 is in line with no area, so a criterion of several cells is not reduced to
    // the one beside the formula.
    const TCalcCriterion k = CalcCriterion(Scalar(args[1], TFrame{-1, -1, -1}));
    const TXLSCalcArea range = args[0].Areas[0];
    TXLSCalcArea values = range;
    if (args.size() > 2 && args[2].Kind == CV::cvRef && args[2].Areas.size() == 1) {
        const TXLSCalcArea& v = args[2].Areas[0];
        // Only the sheet and the top left corner of the third argument are used; its size follows
        // from the range. With SUMIF(A1:A10,">5",C1) a match in A3 adds C3.
        values.Sheet = v.Sheet;
        values.Col1 = v.Col1;
        values.Row1 = v.Row1;
    }
    double sum = 0;
    int64_t count = 0;
    TXLSCellMMU* cells = Cells(range.Sheet);
    if (!cells) return CV::FromError(errRef);
    auto visit = [&](int32_t col, int32_t row) {
        if (!CalcMeets(CellValue(range.Sheet, col, row), k)) return;
        const CV v =
            CellValue(values.Sheet, values.Col1 + col - range.Col1, values.Row1 + row - range.Row1);
        if (kind == fnCountIf) {
            ++count;
        } else if (v.Kind == CV::cvNumber) {
            sum += v.Number;
            ++count;
        }
    };
    // Empty cells meet a criterion for the empty text; their positions are
    // visited only where the area is small.
    const int64_t positions =
        int64_t(range.Col2 - range.Col1 + 1) * int64_t(range.Row2 - range.Row1 + 1);
    // Tests the criterion once with a blank value. If blanks meet it, as they do with "<>5", the
    // cells not stored must be visited too; otherwise the stored ones are enough and a whole
    // column costs little.
    if (CalcMeets(CV(), k) && positions <= 1000000) {
        for (int32_t row = range.Row1; row <= range.Row2; ++row)
            for (int32_t col = range.Col1; col <= range.Col2; ++col)
                visit(col, row);
    } else {
        for (const TXLSCellPos& p :
             XLSStoredCells(*cells, range.Col1, range.Row1, range.Col2, range.Row2))
            visit(p.Col, p.Row);
    }
    if (kind == fnCountIf) return CV::FromNumber(double(count));
    if (kind == fnAverageIf) return count ? CalcNum(sum / double(count)) : CV::FromError(errDiv0);
    return CalcNum(sum);
}

TXLSCalcValue TXLSFormulaEvaluator::Lookup(int32_t kind, TArgs& args, const TFrame& at) {
    // INDEX returns an area when it is given one, so its result can still be used as a reference.
    // Row or column 0 keeps all rows or columns of it.
    if (kind == fnIndex) {
        if (args.size() < 2) return CV::FromError(errValue);
        double r = 0, c = 0;
        TXc12CellError err = errValue;
        if (!CalcNumber(Scalar(args[1], at), r, err)) return CV::FromError(err);
        if (args.size() > 2 && !CalcNumber(Scalar(args[2], at), c, err)) return CV::FromError(err);
        int32_t rows = 0, cols = 0;
        Extent(args[0], rows, cols);
        int32_t ri = int32_t(r), ci = int32_t(c);
        // With a single row and one number, the number means the column: INDEX(A1:E1,3) becomes
        // row 0 and column 3, which is C1.
        if (rows == 1 && args.size() == 2) std::swap(ri, ci); // a row of values
        if (ri < 0 || ci < 0 || ri > rows || ci > cols) return CV::FromError(errRef);
        if (args[0].Kind == CV::cvRef && args[0].Areas.size() == 1) {
            TXLSCalcArea a = args[0].Areas[0];
            if (ri > 0) a.Row1 = a.Row2 = a.Row1 + ri - 1;
            if (ci > 0) a.Col1 = a.Col2 = a.Col1 + ci - 1;
            return CV::FromArea(a);
        }
        return ItemAt(args[0], std::max(ri, 1) - 1, std::max(ci, 1) - 1);
    }
    if (kind == fnMatch) {
        if (args.size() < 2) return CV::FromError(errValue);
        const CV want = Scalar(args[0], at);
        if (want.IsError()) return want;
        // Without a third argument the list is taken as ascending. A third argument left empty
        // reads as 0, which asks for an exact match.
        double type = 1;
        TXc12CellError err = errValue;
        if (args.size() > 2 && !CalcNumber(Scalar(args[2], at), type, err)) return CV::FromError(err);
        int32_t rows = 0, cols = 0;
        Extent(args[1], rows, cols);
        // The list must be one row or one column; the position in a block would not be a single
        // number.
        if (rows != 1 && cols != 1) return CV::FromError(errNA);
        const int32_t n = std::max(rows, cols);
        int32_t found = -1;
        for (int32_t i = 0; i < n; ++i) {
            const CV v = rows == 1 ? ItemAt(args[1], 0, i) : ItemAt(args[1], i, 0);
            const int32_t cmp = CalcCompare(v, want);
            if (type == 0) {
                const bool same = want.Kind == CV::cvText && v.Kind == CV::cvText
                                      ? CalcWildMatch(CalcUpper(want.Text), CalcUpper(v.Text))
                                      : cmp == 0 && v.Kind == want.Kind;
                if (same) return CV::FromNumber(i + 1);
            } else if (type > 0 ? cmp <= 0 : cmp >= 0) {
                // Items of another kind, such as blanks, may be passed over but are never the
                // answer.
                if (v.Kind == want.Kind) found = i;
            } else {
                break;
            }
        }
        return type != 0 && found >= 0 ? CV::FromNumber(found + 1) : CV::FromError(errNA);
    }
    // VLOOKUP and HLOOKUP (value, table, index, [approximate])
    if (args.size() < 3) return CV::FromError(errValue);
    const CV want = Scalar(args[0], at);
    if (want.IsError()) return want;
    double index = 0;
    TXc12CellError err = errValue;
    if (!CalcNumber(Scalar(args[2], at), index, err)) return CV::FromError(err);
    bool approximate = true;
    if (args.size() > 3 && args[3].Kind != CV::cvMissing &&
        !CalcBool(Scalar(args[3], at), approximate, err))
        return CV::FromError(err);
    int32_t rows = 0, cols = 0;
    Extent(args[1], rows, cols);
    const bool vertical = kind == fnVLookup;
    // From here on both functions are the same search: n is the number of keys and width the
    // number of lines an index may choose from. VLOOKUP has its keys in the first column, HLOOKUP
    // in the first row.
    const int32_t n = vertical ? rows : cols, width = vertical ? cols : rows;
    const int32_t k = int32_t(index);
    // An index below 1 gives #VALUE!, one beyond the table #REF!; both are checked before the
    // search, so they win over #N/A.
    if (k < 1) return CV::FromError(errValue);
    if (k > width) return CV::FromError(errRef);
    int32_t found = -1;
    for (int32_t i = 0; i < n; ++i) {
        const CV key = vertical ? ItemAt(args[1], i, 0) : ItemAt(args[1], 0, i);
        const int32_t cmp = CalcCompare(key, want);
        if (!approximate) {
            // An exact search for a text ignores case and takes wildcards; other values must agree
            // in kind as well, so that a blank key is not found when looking for 0. The first
            // match wins.
            const bool same = want.Kind == CV::cvText && key.Kind == CV::cvText
                                  ? CalcWildMatch(CalcUpper(want.Text), CalcUpper(key.Text))
                                  : cmp == 0 && key.Kind == want.Kind;
            if (same) {
                found = i;
                break;
            }
        } else if (cmp <= 0) {
            if (key.Kind == want.Kind) found = i;
        } else {
            break;
        }
    }
    if (found < 0) return CV::FromError(errNA);
    return vertical ? ItemAt(args[1], found, k - 1) : ItemAt(args[1], k - 1, found);
}

TXLSCalcValue TXLSFormulaEvaluator::Call(int32_t id, TArgs& args, const TFrame& at) {
    const int32_t fn = CalcFnOfId(id);
    if (fn >= 0) return CallFn(fn, args, at);
    // An id missing from the function table is named by its number, such as #999, so that the user
    // function and the warning have something to go by.
    const UnicodeString name = G_XLSExcelFuncNames().GetItems(id)
                                   ? G_XLSExcelFuncNames().FindName(id)
                                   : u"#" + XLSIntToStr(id);
    CV result;
    if (OnUserFunction && OnUserFunction(name, args, result)) return result;
    return NotCalculated(name);
}

TXLSCalcValue TXLSFormulaEvaluator::CallFn(int32_t fn, TArgs& args, const TFrame& at) {
    // Arguments as single values, errors passed on, for the simple functions.
    auto num = [&](size_t i, double& out, CV& fail) {
        // A missing argument counts as 0, so a function whose default is another number has to
        // test for it itself, as LEFT, LOG and WEEKDAY do.
        if (i >= args.size() || args[i].Kind == CV::cvMissing) {
            out = 0;
            return true;
        }
        TXc12CellError err = errValue;
        if (CalcNumber(Scalar(args[i], at), out, err)) return true;
        fail = CV::FromError(err);
        return false;
    };
    auto text = [&](size_t i, UnicodeString& out, CV& fail) {
        // An argument that was not given reads as the empty text, and an error is passed on
        // unchanged.
        const CV v = i < args.size() ? Scalar(args[i], at) : CV();
        if (v.IsError()) {
            fail = v;
            return false;
        }
        out = CalcText(v);
        return true;
    };
    CV fail;
    double x = 0, y = 0;
    UnicodeString s;
    switch (fn) {
    case fnSum:
    case fnAverage:
    case fnMin:
    case fnMax:
    case fnCount:
    case fnCountA:
    case fnProduct:
        return Aggregate(fn, args);
    case fnCountBlank: {
        if (args.empty() || args[0].Kind != CV::cvRef) return CV::FromError(errValue);
        int64_t blanks = 0;
        for (const TXLSCalcArea& a : args[0].Areas) {
            // Starts with all positions of the areas and takes away the stored cells that hold
            // something, as ForEach does not visit the others. Ten positions with three filled
            // cells leave 7. A cell with an empty text counts as blank.
            blanks += int64_t(a.Col2 - a.Col1 + 1) * int64_t(a.Row2 - a.Row1 + 1);
        }
        ForEach(args[0], [&](const CV& v, bool) {
            if (!(v.Kind == CV::cvEmpty || (v.Kind == CV::cvText && v.Text.empty()))) --blanks;
        });
        return CV::FromNumber(double(blanks));
    }
    case fnSumIf:
    case fnCountIf:
    case fnAverageIf:
        return Conditional(fn, args);
    case fnIf: {
        bool cond = false;
        TXc12CellError err = errValue;
        const CV c = Scalar(args.empty() ? CV() : args[0], at);
        if (!CalcBool(c, cond, err)) return CV::FromError(err);
        const size_t pick = cond ? 1 : 2;
        // Without a third argument a false condition gives FALSE; a branch left empty between its
        // separators gives 0.
        if (pick >= args.size()) return cond ? CV::FromNumber(0) : CV::FromBoolean(false);
        if (args[pick].Kind == CV::cvMissing) return CV::FromNumber(0);
        // Returned as it is, so a chosen reference stays a reference and can be used as one by the
        // function around the IF.
        return args[pick];
    }
    case fnIfError:
    case fnIfNA: {
        if (args.size() < 2) return CV::FromError(errValue);
        const CV v = Scalar(args[0], at);
        const bool caught = fn == fnIfError ? v.IsError() : v.IsError() && v.Error == errNA;
        // v is only for the test; the argument itself is returned, which keeps a reference intact.
        return caught ? args[1] : args[0];
    }
    case fnAnd:
    case fnOr:
    case fnXor: {
        int32_t trues = 0, seen = 0;
        for (const CV& arg : args) {
            bool failed = false;
            ForEach(arg, [&](const CV& v, bool fromRef) {
                if (failed || v.Kind == CV::cvEmpty || v.Kind == CV::cvMissing) return;
                if (v.IsError()) {
                    failed = true;
                    fail = v;
                    return;
                }
                // Text in cells is ignored, while text written as an argument must be TRUE or
                // FALSE or the result is #VALUE!.
                if (v.Kind == CV::cvText && fromRef) return;
                bool b = false;
                TXc12CellError err = errValue;
                if (!CalcBool(v, b, err)) {
                    failed = true;
                    fail = CV::FromError(err);
                    return;
                }
                ++seen;
                trues += b;
            });
            if (failed) return fail;
        }
        // No usable value at all is an error rather than TRUE or FALSE.
        if (!seen) return CV::FromError(errValue);
        if (fn == fnAnd) return CV::FromBoolean(trues == seen);
        if (fn == fnOr) return CV::FromBoolean(trues > 0);
        // XOR is true for an odd number of true values, not just for exactly one.
        return CV::FromBoolean(trues % 2 == 1);
    }
    case fnNot: {
        bool b = false;
        TXc12CellError err = errValue;
        if (!CalcBool(Scalar(args.empty() ? CV() : args[0], at), b, err)) return CV::FromError(err);
        return CV::FromBoolean(!b);
    }
    case fnTrue:
        return CV::FromBoolean(true);
    case fnFalse:
        return CV::FromBoolean(false);
    case fnChoose: {
        if (!num(0, x, fail)) return fail;
        const int32_t i = int32_t(x);
        // The number itself is argument 0, so choice i is simply argument i. A fraction is cut
        // off: 2.9 chooses the second.
        if (i < 1 || size_t(i) >= args.size()) return CV::FromError(errValue);
        return args[size_t(i)];
    }
    case fnAbs:
        return num(0, x, fail) ? CalcNum(std::fabs(x)) : fail;
    case fnInt:
        return num(0, x, fail) ? CalcNum(std::floor(x)) : fail;
    case fnRound:
    case fnRoundUp:
    case fnRoundDown:
    case fnTrunc: {
        if (!num(0, x, fail) || !num(1, y, fail)) return fail;
        // Scales by a power of ten so that rounding happens at the unit. Negative digits work the
        // same way: 1234 with -2 becomes 12.34, then 12, then 1200. Digits left out count as 0.
        const double f = std::pow(10.0, std::trunc(y));
        const double v = x * f;
        double r;
        // ROUNDUP, ROUNDDOWN and TRUNC allow for a tiny binary error by 1e-9 instead. 1.1 * 100 is
        // slightly above 110 and would go up to 111; 0.29 * 100 is slightly below 29 and would be
        // cut to 28.
        if (fn == fnRound) {
            // Halves away from zero, of the value as 15 significant digits
            // show it (2.345 is 234.5 hundredths, not 234.4999...).
            char digits[64];
            std::snprintf(digits, sizeof digits, "%.15g", v);
            const double shown = std::strtod(digits, nullptr);
            r = std::round(shown) / f;
        }
        else if (fn == fnRoundUp)
            r = (v < 0 ? -std::ceil(-v - 1e-9) : std::ceil(v - 1e-9)) / f;
        else
            r = std::trunc(v + (v < 0 ? -1e-9 : 1e-9)) / f;
        return CalcNum(r);
    }
    case fnMod: {
        if (!num(0, x, fail) || !num(1, y, fail)) return fail;
        if (y == 0) return CV::FromError(errDiv0);
        // The result takes the sign of the divisor, unlike std::fmod: MOD(-3,2) is -3 - 2 * -2 =
        // 1, and MOD(3,-2) is -1.
        return CalcNum(x - y * std::floor(x / y));
    }
    case fnPower:
        if (!num(0, x, fail) || !num(1, y, fail)) return fail;
        if (x == 0 && y < 0) return CV::FromError(errDiv0);
        return CalcNum(std::pow(x, y));
    case fnSqrt:
        if (!num(0, x, fail)) return fail;
        return x < 0 ? CV::FromError(errNum) : CalcNum(std::sqrt(x));
    case fnExp:
        return num(0, x, fail) ? CalcNum(std::exp(x)) : fail;
    case fnLn:
    case fnLog10:
    case fnLog: {
        if (!num(0, x, fail)) return fail;
        if (x <= 0) return CV::FromError(errNum);
        if (fn == fnLn) return CalcNum(std::log(x));
        if (fn == fnLog10) return CalcNum(std::log10(x));
        y = 10;
        if (args.size() > 1 && !num(1, y, fail)) return fail;
        // Base 1 has a logarithm of 0, so it would divide by zero; a base of 0 or less has no
        // logarithm at all.
        if (y <= 0 || y == 1) return CV::FromError(y == 1 ? errDiv0 : errNum);
        return CalcNum(std::log(x) / std::log(y));
    }
    case fnPi:
        return CV::FromNumber(3.14159265358979323846);
    case fnSign:
        return num(0, x, fail) ? CV::FromNumber(x > 0 ? 1 : x < 0 ? -1 : 0) : fail;
    case fnLen:
        return text(0, s, fail) ? CV::FromNumber(double(s.size())) : fail;
    case fnLeft:
    case fnRight: {
        if (!text(0, s, fail)) return fail;
        // One character when the number is left out. A number larger than the text returns the
        // whole text.
        x = 1;
        if (args.size() > 1 && !num(1, x, fail)) return fail;
        if (x < 0) return CV::FromError(errValue);
        const size_t n = std::min(s.size(), size_t(x));
        return CV::FromText(fn == fnLeft ? s.substr(0, n) : s.substr(s.size() - n));
    }
    case fnMid: {
        if (!text(0, s, fail) || !num(1, x, fail) || !num(2, y, fail)) return fail;
        if (x < 1 || y < 0) return CV::FromError(errValue);
        // Positions count from 1. A start behind the end gives the empty text, and a length that
        // goes beyond the end is cut by substr.
        const size_t from = size_t(x) - 1;
        return CV::FromText(from >= s.size() ? UnicodeString() : s.substr(from, size_t(y)));
    }
    case fnUpper:
    case fnLower: {
        if (!text(0, s, fail)) return fail;
        for (char16_t& ch : s)
            ch = fn == fnUpper ? (ch >= u'a' && ch <= u'z' ? char16_t(ch - 32) : ch)
                               : (ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch);
        return CV::FromText(s);
    }
    case fnTrim: {
        if (!text(0, s, fail)) return fail;
        UnicodeString out;
        for (char16_t ch : s)
            if (ch != u' ' || (!out.empty() && out.back() != u' ')) out += ch;
        while (!out.empty() && out.back() == u' ')
            out.pop_back();
        return CV::FromText(out);
    }
    case fnConcatenate: {
        UnicodeString out;
        for (size_t i = 0; i < args.size(); ++i) {
            if (!text(i, s, fail)) return fail;
            out += s;
        }
        return CV::FromText(out);
    }
    case fnRept: {
        if (!text(0, s, fail) || !num(1, x, fail)) return fail;
        // The length is tested as a double before anything is built, so a huge count is refused
        // without using memory.
        if (x < 0 || double(s.size()) * x > 32767) return CV::FromError(errValue);
        UnicodeString out;
        for (int32_t i = 0; i < int32_t(x); ++i)
            out += s;
        return CV::FromText(out);
    }
    case fnExact: {
        UnicodeString t;
        if (!text(0, s, fail) || !text(1, t, fail)) return fail;
        return CV::FromBoolean(s == t);
    }
    case fnValue: {
        const CV v = Scalar(args.empty() ? CV() : args[0], at);
        if (v.IsError()) return v;
        if (v.Kind == CV::cvNumber) return v;
        if (v.Kind == CV::cvText && XLSCalcTextToNumber(v.Text, x)) return CalcNum(x);
        return CV::FromError(errValue);
    }
    case fnIsBlank:
    case fnIsNumber:
    case fnIsText:
    case fnIsLogical:
    case fnIsError:
    case fnIsErr:
    case fnIsNA: {
        const CV v = Scalar(args.empty() ? CV() : args[0], at);
        switch (fn) {
        case fnIsBlank:
            // Only a cell with nothing in it is blank here; one with an empty text is not,
            // although COUNTBLANK counts it.
            return CV::FromBoolean(v.Kind == CV::cvEmpty);
        case fnIsNumber:
            return CV::FromBoolean(v.Kind == CV::cvNumber);
        case fnIsText:
            return CV::FromBoolean(v.Kind == CV::cvText);
        case fnIsLogical:
            return CV::FromBoolean(v.Kind == CV::cvBoolean);
        case fnIsError:
            return CV::FromBoolean(v.IsError());
        case fnIsErr:
            return CV::FromBoolean(v.IsError() && v.Error != errNA);
        default:
            return CV::FromBoolean(v.IsError() && v.Error == errNA);
        }
    }
    case fnNA:
        return CV::FromError(errNA);
    case fnVLookup:
    case fnHLookup:
    case fnMatch:
    case fnIndex:
        return Lookup(fn, args, at);
    case fnRow:
    case fnColumn: {
        // Without an argument the position of the formula itself is meant. Rows and columns count
        // from 0 inside the evaluator and from 1 in formulas, hence the 1 added here.
        if (args.empty() || args[0].Kind == CV::cvMissing)
            return CV::FromNumber((fn == fnRow ? at.Row : at.Col) + 1);
        if (args[0].Kind != CV::cvRef || args[0].Areas.empty()) return CV::FromError(errValue);
        return CV::FromNumber((fn == fnRow ? args[0].Areas[0].Row1 : args[0].Areas[0].Col1) + 1);
    }
    case fnRows:
    case fnColumns: {
        int32_t rows = 0, cols = 0;
        if (args.empty()) return CV::FromError(errValue);
        Extent(args[0], rows, cols);
        return CV::FromNumber(fn == fnRows ? rows : cols);
    }
    case fnDate: {
        double m = 0, d = 0;
        if (!num(0, x, fail) || !num(1, m, fail) || !num(2, d, fail)) return fail;
        // CalcDateSerial counts in the 1900 system; a date before the start of the workbook's own
        // system becomes negative and gives #NUM!.
        const double serial = CalcDateSerial(int64_t(x), int64_t(m), int64_t(d)) - DateOffset();
        return serial < 0 ? CV::FromError(errNum) : CalcNum(serial);
    }
    case fnYear:
    case fnMonth:
    case fnDay:
    case fnWeekday: {
        if (!num(0, x, fail)) return fail;
        // 2958465 is the serial that CalcSerialToDate turns into 31 December 9999.
        if (x < 0 || x > 2958465) return CV::FromError(errNum);
        int64_t year = 0, month = 0, day = 0;
        // Serial 0 of the 1900 system is shown as day 0 of January 1900, a date that the calendar
        // calculation cannot give.
        if (std::floor(x) == 0 && !Date1904()) {
            year = 1900;
            month = 1;
            day = 0;
        } else {
            CalcSerialToDate(x + DateOffset(), year, month, day);
        }
        if (fn != fnWeekday)
            return CV::FromNumber(double(fn == fnYear ? year : fn == fnMonth ? month : day));
        if (!num(1, y, fail)) return fail;
        // num gives 0 for a missing type, so the default of 1 is set afterwards.
        if (args.size() < 2 || args[1].Kind == CV::cvMissing) y = 1;
        // Days since a Sunday: serial 1 is a Sunday in the 1900 system,
        // serial 0 a Friday in the 1904 one.
        const int64_t fromSunday = (int64_t(std::floor(x)) + (Date1904() ? 5 : 6)) % 7;
        // Type 1 runs from Sunday 1 to Saturday 7, type 2 from Monday 1 to Sunday 7, type 3 from
        // Monday 0 to Sunday 6. Serial 45292 has fromSunday 45298 % 7 = 1, a Monday, and gives 2,
        // 1 and 0.
        if (y == 1) return CV::FromNumber(double(fromSunday + 1));
        if (y == 2) return CV::FromNumber(double((fromSunday + 6) % 7 + 1));
        if (y == 3) return CV::FromNumber(double((fromSunday + 6) % 7));
        return CV::FromError(errNum);
    }
    case fnEDate: {
        if (!num(0, x, fail) || !num(1, y, fail)) return fail;
        if (x < 0 || x > 2958465) return CV::FromError(errNum);
        int64_t year = 0, month = 0, day = 0;
        CalcSerialToDate(x + DateOffset(), year, month, day);
        // Months are counted through from year 0, so steps across a year's end need no special
        // case in either direction.
        const int64_t months = year * 12 + (month - 1) + int64_t(std::trunc(y));
        year = months / 12;
        month = months % 12 + 1;
        // Must come before CalcDateSerial, which would move a year below 1900 up by 1900.
        if (months < 0 || year < 1900 || year > 9999) return CV::FromError(errNum);
        const double serial =
            CalcDateSerial(year, month, std::min(day, CalcDaysInMonth(year, month))) - DateOffset();
        return serial < 0 ? CV::FromError(errNum) : CalcNum(serial);
    }
    case fnToday:
    case fnNow: {
        // Records that the result depends on the clock and not on cells alone.
        FVolatile = true;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        double serial = CalcDateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) -
                        DateOffset();
        if (fn == fnNow)
            serial += (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
        return CV::FromNumber(serial);
    }
    case fnSearch:
    case fnFind: {
        // SEARCH ignores case and takes wildcards; FIND takes the text as it is.
        UnicodeString within;
        if (!text(0, s, fail) || !text(1, within, fail)) return fail;
        x = 1;
        if (args.size() > 2 && args[2].Kind != CV::cvMissing && !num(2, x, fail)) return fail;
        // One place behind the last character is still a valid start, where only an empty search
        // text or one of stars can be found.
        if (x < 1 || x > double(within.size()) + 1) return CV::FromError(errValue);
        if (fn == fnSearch) {
            s = CalcUpper(s);
            within = CalcUpper(within);
        }
        // The result counts from the beginning of the whole text, not from the start position:
        // FIND("b","abcb",3) is 4.
        for (size_t k = size_t(x) - 1; k <= within.size(); ++k) {
            const UnicodeStringView rest = UnicodeStringView(within).substr(k);
            if (fn == fnSearch ? CalcWildPrefix(s, rest) : rest.substr(0, s.size()) == s)
                return CV::FromNumber(double(k + 1));
        }
        return CV::FromError(errValue);
    }
    case fnFloor: {
        if (!num(0, x, fail) || !num(1, y, fail)) return fail;
        if (y == 0) return x == 0 ? CV::FromNumber(0) : CV::FromError(errDiv0);
        if (x > 0 && y < 0) return CV::FromError(errNum);
        // Rounds to a multiple of y: 7 and 2 give 6, -7 and 2 give -8, and -7 and -2 give -6, as
        // their quotient is positive.
        return CalcNum(std::floor(x / y) * y);
    }
    default:
        return NotCalculated(kCalcFnNames[fn]);
    }
}
