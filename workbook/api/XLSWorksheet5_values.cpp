// The worksheet's typed getters, the A1 forms of the value setters, lists of
// values, the format view of a cell and the date test.
#include <cmath>
#include <random>

#include "workbook/api/XLSUtils5.h"

#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// Shared exit of the getters below for a missing cell or one of another type. As it never returns,
// a switch branch may end in it without giving a value.
[[noreturn]] void WrongType() {
    throw VURORException("Cell is missing/is of wrong type");
}

// A formula kept as text (as a file holds it) that begins with "[n]" names
// the n-th book of the workbook's external links: it shows that book's name
// there, as the compiled formula does. A number that names no linked book
// stays.
UnicodeString WithExternalBookName(const UnicodeString& formula, const TXc12Manager& manager) {
    // The shortest prefix is "[1]", three characters. The search for the closing bracket starts at
    // index 2, so at least one character stands between the brackets.
    if (formula.size() < 3 || formula[0] != u'[') return formula;
    const size_t close = formula.find(u']', 2);
    if (close == UnicodeString::npos) return formula;
    int64_t n = 0;
    for (size_t i = 1; i < close; ++i) {
        if (formula[i] < u'0' || formula[i] > u'9') return formula;
        n = n * 10 + (formula[i] - u'0');
        // Testing after each digit keeps n small, so a long run of digits can't overflow it. With
        // 3 linked books, "[12]Sheet1!A1" goes 1, then 12, and the formula comes back unchanged.
        if (n > manager.ExternalBookCount()) return formula;
    }
    // The numbers in formulas count from 1, so "[0]" names no linked book and is left as it
    // stands.
    if (n < 1) return formula;
    // Book names are indexed from 0: "[2]Sheet1!A1" takes BookName(1). The tail is copied from the
    // closing bracket on, which is why only the opening one is added here.
    return u"[" + manager.BookName(int32_t(n - 1)) + formula.substr(close);
}

// True when the first section of a number format code shows a date or a
// time: a day, month, year, hour or second placeholder (or AM/PM) outside
// quoted text, escapes, fills and brackets other than elapsed-time ones.
bool FormatShowsDateTime(const UnicodeString& code) {
    for (size_t i = 0; i < code.size(); ++i) {
        char16_t c = code[i];
        switch (c) {
        // Quoted text, escapes and brackets are jumped over as a whole, so a semicolon met here
        // really ends the first section.
        case u';':
            return false;
        case u'"':
            // Lands on the closing quote, and the loop's own step then leaves it. Without a
            // closing quote the rest counts as text, so nothing more can show a date.
            i = code.find(u'"', i + 1);
            if (i == UnicodeString::npos) return false;
            break;
        case u'\\':
        case u'_':
        case u'*':
            // The character after one of these is not a placeholder: in "\d" the d is plain text.
            // At the end of the code the index just runs past the size and the loop stops.
            ++i;
            break;
        case u'[': {
            size_t end = code.find(u']', i + 1);
            if (end == UnicodeString::npos) return false;
            UnicodeString inner = code.substr(i + 1, end - i - 1);
            // Only brackets made up wholly of h, m and s count as elapsed time, so "[h]" and
            // "[mm]" do. "[Red]" fails at its R and its d is never taken for a day; "[]" fails for
            // being empty.
            bool elapsed = !inner.empty();
            for (char16_t e : inner)
                elapsed = elapsed && (e == u'h' || e == u'H' || e == u'm' || e == u'M' ||
                                      e == u's' || e == u'S');
            if (elapsed) return true;
            i = end;
            break;
        }
        default:
            // Setting this bit folds ASCII capitals to small letters, so D and d take the same
            // case.
            switch (c | 0x20) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's':
                return true;
            // An a alone proves nothing: in "General" it is followed by l, no marker matches, and
            // the result is false. The comparison stops at the end of the code, so a marker cut
            // short is harmless.
            case u'a':
                if (code.compare(i, 5, u"AM/PM") == 0 || code.compare(i, 5, u"am/pm") == 0 ||
                    code.compare(i, 3, u"A/P") == 0 || code.compare(i, 3, u"a/p") == 0)
                    return true;
                break;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace

// Takes a boolean, a formula's boolean result, or constant text that reads TRUE or FALSE in any
// letter case. Numbers and text results of formulas are not converted; they end in the exception.
bool TXLSWorksheet::GetAsBoolean(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindNoted(col, row, cell)) WrongType();
    switch (TXLSCellMMU::CellType(cell)) {
    case xctBoolean:
        return TXLSCellMMU::GetBoolean(cell);
    case xctBooleanFormula:
        return TXLSCellMMU::GetFormulaValBoolean(cell);
    case xctString: {
        UnicodeString text = Xc12UpperCase(Cells()->GetString(cell));
        if (text == u"TRUE") return true;
        if (text == u"FALSE") return false;
        WrongType();
    }
    default:
        WrongType();
    }
}

// Gives the error a cell holds or its formula resulted in. A cell without an error throws, so this
// is no test for whether there is one.
TXc12CellError TXLSWorksheet::GetAsError(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindNoted(col, row, cell)) WrongType();
    switch (TXLSCellMMU::CellType(cell)) {
    case xctError:
        return TXLSCellMMU::GetError(cell);
    case xctErrorFormula:
        return TXLSCellMMU::GetFormulaValError(cell);
    default:
        WrongType();
    }
}

// Reads through GetAsFloat and rounds in the current rounding mode; by default halves go to the
// even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t TXLSWorksheet::GetAsInteger(int32_t col, int32_t row) {
    double value = std::nearbyint(GetAsFloat(col, row));
    // Converting a double outside the range is undefined, so it is clamped first: 3e9 gives
    // INT32_MAX. The test is negated so that NaN, which fails every comparison, also lands here
    // and gives INT32_MIN.
    if (!(value >= INT32_MIN && value <= INT32_MAX)) return value > 0 ? INT32_MAX : INT32_MIN;
    return int32_t(value);
}

bool TXLSWorksheet::GetAsBlank(int32_t col, int32_t row) {
    return GetCellType(col, row) == xctBlank;
}

// Wider than GetAsBlank, which accepts xctBlank alone.
bool TXLSWorksheet::GetAsEmpty(int32_t col, int32_t row) {
    TXLSCellType type = GetCellType(col, row);
    return type == xctNone || type == xctBlank;
}

bool TXLSWorksheet::FindCell(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return Cells()->FindCell(col, row, cell);
}

// The sheet owns one format view and points it at another format on each call. A caller must not
// delete the result, and must finish with it before asking for the next cell's format.
TXLSFormattedCell* TXLSWorksheet::GetCellFormat(int32_t col, int32_t row) {
    TXc12XFs& xfs = *FManager->FStyleSheet->FXFs;
    TXLSCellItem cell;
    // A cell that doesn't exist shows the default format rather than null.
    FTheCellFormat->SetXF(Cells()->FindCell(col, row, cell)
                              ? xfs.GetItems(TXLSCellMMU::GetStyle(cell))
                              : xfs.DefaultXF());
    return FTheCellFormat.get();
}

bool TXLSWorksheet::GetIsDateTime(int32_t col, int32_t row) {
    TXLSCellItem cell;
    // A blank cell has no value to show, so it is no date even when its format is one.
    if (!Cells()->FindCell(col, row, cell) || TXLSCellMMU::CellType(cell) == xctBlank) return false;
    const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    const TXc12NumberFormat* format = xf ? xf->GetNumFmt() : nullptr;
    if (!format) return false;
    // The format's own answer comes first; the code is scanned only when that says no and there is
    // a code to scan.
    if (format->IsDateTime()) return true;
    return !format->GetValue().empty() && FormatShowsDateTime(format->GetValue());
}

namespace {

// The position of an A1 reference, or false (warning 3004 given).
bool RefPos(TXc12Manager* manager, const UnicodeString& ref, int32_t& col, int32_t& row) {
    if (RefStrToColRow(ref, col, row)) return true;
    manager->FErrors->Warning(ref, kErrInvalidCellRef);
    return false;
}

} // namespace

// Like the other setters by reference below, this resolves the reference and hands over to the
// setter by column and row. With a bad reference only the warning is given and no cell changes.
void TXLSWorksheet::SetAsStringRef(const UnicodeString& ref, const UnicodeString& text) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsString(col, row, text);
}
void TXLSWorksheet::SetAsFloatRef(const UnicodeString& ref, double value) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsFloat(col, row, value);
}
void TXLSWorksheet::SetAsIntegerRef(const UnicodeString& ref, int32_t value) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsInteger(col, row, value);
}
void TXLSWorksheet::SetAsBooleanRef(const UnicodeString& ref, bool value) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsBoolean(col, row, value);
}
void TXLSWorksheet::SetAsErrorRef(const UnicodeString& ref, TXc12CellError value) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsError(col, row, value);
}
void TXLSWorksheet::SetAsBlankRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsBlank(col, row);
}
void TXLSWorksheet::SetAsDateTimeRef(const UnicodeString& ref, double value) {
    int32_t col = 0, row = 0;
    if (RefPos(FManager, ref, col, row)) SetAsDateTime(col, row, value);
}

// Reading by reference gives no warning, unlike the setters: a bad reference yields an empty
// string.
UnicodeString TXLSWorksheet::GetAsStringRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    return RefStrToColRow(ref, col, row) ? GetAsString(col, row) : UnicodeString();
}

// A bad reference reads as 0, which a caller can't tell from a cell holding zero.
double TXLSWorksheet::GetAsFloatRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    return RefStrToColRow(ref, col, row) ? GetAsFloat(col, row) : 0;
}

// The list runs down from the given cell, one row per value; an empty list changes nothing.
void TXLSWorksheet::InsertStringColValues(int32_t col, int32_t row,
                                          const std::vector<UnicodeString>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        SetAsString(col, row + int32_t(i), values[i]);
}
void TXLSWorksheet::InsertFloatColValues(int32_t col, int32_t row,
                                         const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        SetAsFloat(col, row + int32_t(i), values[i]);
}
// The list runs to the right from the given cell, one column per value.
void TXLSWorksheet::InsertStringRowValues(int32_t col, int32_t row,
                                          const std::vector<UnicodeString>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        SetAsString(col + int32_t(i), row, values[i]);
}
void TXLSWorksheet::InsertFloatRowValues(int32_t col, int32_t row,
                                         const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        SetAsFloat(col + int32_t(i), row, values[i]);
}

namespace {

// Runs f with the workbook's formula handler, or with one made for the call
// when the workbook has none.
template <class F> auto WithFormulas(TXLSWorkbook* owner, TXc12Manager* manager, F f) {
    // The handler made below lives only until f returns, so f must not hand back anything that
    // points into it. Both returns must also have one type, as the result type is deduced.
    if (owner && owner->Formulas()) return f(*owner->Formulas());
    TXLSFormulaHandler handler(*manager);
    return f(handler);
}

} // namespace

// Compiles the text to tokens, then fills the cell store's formula helper and has it stored.
void TXLSWorksheet::SetAsFormula(int32_t col, int32_t row, const UnicodeString& text) {
    std::vector<uint8_t> ptgs;
    int32_t size = WithFormulas(FOwner, FManager, [&](TXLSFormulaHandler& handler) {
        // Structured references resolve against this sheet's tables.
        const TXLSFormulaHandler::TablesScope tables(handler, FManager->SheetTables(Index()));
        // The file's invariant notation unless the workbook takes formulas
        // in the process's formula locale.
        const bool strict = !(FOwner && FOwner->GetLocalizedFormulas());
        return handler.EncodeFormula(text, ptgs, Index(), col, row, strict);
    });
    // Text that gives no tokens is not stored, and the cell keeps what it held.
    if (size <= 0) return;
    // Like every value setter, an existing cell keeps its own format.
    TXLSCellItem cell;
    int32_t style = Cells()->FindCell(col, row, cell) ? TXLSCellMMU::GetStyle(cell) : 0;
    // Style 0 counts as having no format of its own. A cell with style 7 keeps 7; a new cell, or
    // one with style 0, takes the default for its position.
    if (style == 0) style = GetDefaultFormat(col, row);
    // Nothing calculated it: it has no result until one is given, and is
    // written without one (readers calculate it).
    TXLSFormulaHelper& h = Cells()->FormulaHelper();
    // The helper belongs to the cell store and is used again for each formula, so whatever the
    // last one left must go before the fields are set.
    h.Clear();
    h.FCol = col;
    h.FRow = row;
    h.FStyle = style;
    // The helper is given a pointer into the local token list, which therefore has to stay alive
    // and unchanged until StoreFormula has run.
    h.SetPtgs(ptgs.data());
    h.FPtgsSize = size;
    h.SetNoResult();
    Cells()->StoreFormula();
}

UnicodeString TXLSWorksheet::GetAsFormula(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell) || !TXLSCellMMU::IsFormula(cell)) WrongType();
    // A formula still kept as text needs no decoding, only its book number replaced by a name.
    if (!TXLSCellMMU::IsFormulaCompiled(cell))
        return WithExternalBookName(TXLSCellMMU::GetFormula(cell), *FManager);
    const uint8_t* ptgs = nullptr;
    int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
    return WithFormulas(FOwner, FManager, [&](TXLSFormulaHandler& handler) {
        return handler.DecodeFormula(Cells(), Index(), ptgs, size, false);
    });
}

// A missing cell counts as a normal formula, while an existing cell without a formula throws.
TXLSCellFormulaType TXLSWorksheet::GetFormulaType(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return xcftNormal;
    if (!TXLSCellMMU::IsFormula(cell)) throw VURORException("Cell is not formula");
    return TXLSCellMMU::FormulaType(cell);
}

// SetAsFormula leaves a formula without a result; this and the next two setters supply one. The
// type of the value picks the AddFormulaVal overload.
void TXLSWorksheet::SetAsNumFormulaValue(int32_t col, int32_t row, double value) {
    Cells()->AddFormulaVal(col, row, value);
}
void TXLSWorksheet::SetAsStrFormulaValue(int32_t col, int32_t row, const UnicodeString& value) {
    Cells()->AddFormulaVal(col, row, value);
}
void TXLSWorksheet::SetAsBoolFormulaValue(int32_t col, int32_t row, bool value) {
    Cells()->AddFormulaVal(col, row, value);
}

// An error becomes its number as text, not its display text, and a date becomes its plain serial
// number through the default branch.
UnicodeString TXLSVariant::AsText() const {
    switch (Type) {
    case xvtString:
        return Text;
    case xvtBoolean:
        return Boolean ? G_StrTRUE : G_StrFALSE;
    case xvtEmpty:
    case xvtNull:
    case xvtArray:
        return {};
    case xvtError:
        return XLSIntToStr(Error);
    default:
        return XLSFloatToStr(Float);
    }
}

void TXLSWorksheet::SetAsVariant(int32_t col, int32_t row, const TXLSVariant& value) {
    switch (value.Type) {
    case xvtArray: {
        size_t dims = value.Lengths.size();
        // Only lists and two-dimensional tables can be laid out on a sheet.
        if (dims == 0 || dims > 2 || value.LowBounds.size() != dims) {
            FManager->FErrors->Warning(u"", kErrInvalidCellValue);
            return;
        }
        int32_t across = value.Lengths[0], down = dims == 2 ? value.Lengths[1] : 1;
        // Negative lengths are ruled out first, since they would turn into huge sizes in the
        // product. Checking the item count before writing means a short array changes no cell at
        // all.
        if (across < 0 || down < 0 || value.Items.size() < size_t(across) * size_t(down)) {
            FManager->FErrors->Warning(u"", kErrInvalidCellValue);
            return;
        }
        for (int32_t j = 0; j < down; ++j)
            for (int32_t i = 0; i < across; ++i) {
                // The first dimension runs fastest: with across 3, j 1 and i 2 this is item 5,
                // written two columns right and one row down. An item may itself be an array,
                // which is then laid out from that cell.
                const TXLSVariant& item = value.Items[size_t(j) * size_t(across) + size_t(i)];
                // A one-dimensional array goes down the column, though its length is held in
                // across.
                if (dims == 1)
                    SetAsVariant(col, row + i, item);
                else
                    SetAsVariant(col + i, row + j, item);
            }
        return;
    }
    case xvtSmallint:
    case xvtInteger:
    case xvtSingle:
    case xvtDouble:
    case xvtCurrency:
    case xvtInt64:
    case xvtUInt64:
        SetAsFloat(col, row, value.Float);
        return;
    case xvtShortInt:
    case xvtByte:
    case xvtWord:
    case xvtLongWord:
        // Whole numbers; a 32-bit unsigned value past the signed range keeps
        // its value.
        SetAsFloat(col, row, std::trunc(value.Float));
        return;
    case xvtDate:
        SetAsDateTime(col, row, value.Float);
        return;
    case xvtBoolean:
        SetAsBoolean(col, row, value.Boolean);
        return;
    default:
        // Strings, errors, empty and null values are written as text; the last two give an empty
        // string.
        SetAsString(col, row, value.AsText());
        return;
    }
}

// A missing or blank cell gives integer 0, not an empty value. Errors come back as their display
// text, so writing one back with SetAsVariant makes a string cell. A date comes back as a plain
// double.
TXLSVariant TXLSWorksheet::GetAsVariant(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return TXLSVariant::Number(xvtInteger, 0);
    switch (TXLSCellMMU::CellType(cell)) {
    case xctBoolean:
        return TXLSVariant::Bool(TXLSCellMMU::GetBoolean(cell));
    case xctBooleanFormula:
        return TXLSVariant::Bool(TXLSCellMMU::GetFormulaValBoolean(cell));
    case xctError:
        return TXLSVariant::String(CellErrorToErrorText(TXLSCellMMU::GetError(cell)));
    case xctErrorFormula:
        return TXLSVariant::String(CellErrorToErrorText(TXLSCellMMU::GetFormulaValError(cell)));
    case xctString:
        return TXLSVariant::String(Cells()->GetString(cell));
    case xctStringFormula:
        return TXLSVariant::String(TXLSCellMMU::GetFormulaValString(cell));
    case xctFloat:
        return TXLSVariant::Number(xvtDouble, TXLSCellMMU::GetFloat(cell));
    case xctFloatFormula:
        return TXLSVariant::Number(xvtDouble, TXLSCellMMU::GetFormulaValFloat(cell));
    default:
        return TXLSVariant::Number(xvtInteger, 0);
    }
}

UnicodeString TXLSWorksheet::GetAsArray(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                        int32_t maxLength) {
    UnicodeString text = u"{";
    for (int32_t row = row1; row <= row2; ++row) {
        for (int32_t col = col1; col <= col2; ++col) {
            text += u'"' + GetAsString(col, row) + u'"';
            // The limit is tested after a whole cell is added, so it is a soft one: with maxLength
            // 5 and a first cell abc, the six characters so far stop the loop, and the closing
            // brace still follows.
            if (int32_t(text.size()) > maxLength) break;
            if (col < col2) text += FManager->FColSeparator;
        }
        if (row < row2) text += FManager->FRowSeparator;
        if (int32_t(text.size()) > maxLength) break;
    }
    return text + u"}";
}

void TXLSWorksheet::FillRandom(const UnicodeString& area, int32_t max) {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    // A max below 1 leaves no number to pick and would give the distribution an upper bound below
    // its lower one.
    if (!AreaStrToColRow(area, col1, row1, col2, row2) || max < 1) return;
    // Seeded once at the first use and shared by all sheets, so later calls continue the sequence
    // instead of starting it again.
    static std::mt19937 random(std::random_device{}());
    // Both bounds are included, so a max of 6 gives whole numbers from 0 to 5.
    std::uniform_int_distribution<int32_t> pick(0, max - 1);
    for (int32_t row = row1; row <= row2; ++row)
        for (int32_t col = col1; col <= col2; ++col)
            SetAsFloat(col, row, pick(random));
}
