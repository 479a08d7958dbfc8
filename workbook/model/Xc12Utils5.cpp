/*
 * Translates between the text and the number form of cell references, computes with cell areas,
 * and maps cell error texts to codes and back. Columns and rows are zero-based as numbers and
 * one-based as text. The public readers are thin wrappers that hand ParseRef, ParseCol, ParseRow,
 * ParseArea or ParseR1C1 the sheet limits to check against; they report failure by returning
 * false, and their outputs may then be partly written. Error texts are looked up in a fixed table
 * first and then in a table shared by the whole process, which only Xc12ErrorTextCode adds to.
 */
#include "workbook/model/Xc12Utils5.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include "workbook/api/XLSUtils5.h"

UnicodeString G_StrTRUE = u"TRUE";
UnicodeString G_StrFALSE = u"FALSE";

// The position in the table is the error code, so the order must follow TXc12CellError. Entry 0 is
// the fallback text for codes without a text of their own; lookups by text start at 1 and never
// match it.
const char16_t* const Xc12CellErrorNames[errFirstOther] = {
    u"_ERROR_ERROR_", u"#NULL!",    u"#DIV/0!",       u"#VALUE!", u"#REF!",    u"#NAME?",
    u"#NUM!",         u"#N/A",      u"#GETTING_DATA", u"#SPILL!", u"#CALC!",   u"#FIELD!",
    u"#CONNECT!",     u"#BLOCKED!", u"#UNKNOWN!",     u"#BUSY!",  u"#PYTHON!", u"#EXTERNAL!"};

namespace {

bool IsDecimalDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// The A1 readers accept capitals only, so "b2" is refused. ParseR1C1 raises its text to capitals
// beforehand.
bool IsUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}

// Digits only, value below 2^31; false for an empty text.
bool ParseDigits(UnicodeStringView text, int64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char16_t c : text) {
        if (!IsDecimalDigit(c)) return false;
        value = value * 10 + (c - u'0');
        // Testing after each digit keeps a long run of digits from overflowing value: 2147483647
        // passes, 2147483648 fails.
        if (value > 0x7FFFFFFF) return false;
    }
    return true;
}

// Reads the text from right to left: row digits, optional "$", column letters, optional "$".
// "$AB$12" gives the digits "12", then B = 2 and A = 26, together 28, so col 27 and row 11 with
// both flags set. col and row are written once the syntax holds, even if the limits then refuse
// them.
bool ParseRef(UnicodeStringView text, int32_t maxCol, int32_t maxRow, int32_t& col, int32_t& row,
              bool& absCol, bool& absRow) {
    absCol = absRow = false;
    if (text.empty()) return false;
    size_t end = text.size();
    size_t p = end;
    while (p > 0 && IsDecimalDigit(text[p - 1]))
        --p;
    // May be empty, as in "A" or "$A$"; ParseDigits refuses it further down.
    UnicodeStringView digits = text.substr(p, end - p);
    if (p > 0 && text[p - 1] == u'$') {
        absRow = true;
        --p;
    }
    size_t letterEnd = p;
    int64_t value = 0;
    int64_t weight = 1;
    while (p > 0 && IsUpper(text[p - 1])) {
        // Letters count from 1 to 26 with no zero digit: "XFD" is 4 + 6 * 26 + 24 * 676 = 16384,
        // thus column 16383.
        value += (text[p - 1] - 64) * weight;
        // Each letter adds at least its weight, so this test ends a long run of letters before
        // weight can overflow.
        if (value > maxCol + 1) return false;
        weight *= 26;
        --p;
    }
    if (p == letterEnd) return false; // no letters
    if (p > 0 && text[p - 1] == u'$') {
        absCol = true;
        --p;
    }
    // Whatever is left in front, such as the "Sheet1!" of "Sheet1!A1", makes the text invalid.
    if (p != 0) return false;
    int64_t number = 0;
    if (!ParseDigits(digits, number)) return false;
    col = int32_t(value - 1);
    row = int32_t(number - 1);
    // Row "0" ends up as -1 and is refused here.
    return col >= 0 && col <= maxCol && row >= 0 && row <= maxRow;
}

// Reads from left to right: "$AB" gives 1, then 1 * 26 + 2 = 28, so col 27. The "$" is accepted
// but not reported.
bool ParseCol(UnicodeStringView text, int32_t maxCol, int32_t& col) {
    if (!text.empty() && text[0] == u'$') text.remove_prefix(1);
    if (text.empty()) return false;
    int64_t value = 0;
    for (char16_t c : text) {
        if (!IsUpper(c)) return false;
        value = value * 26 + (c - 64);
        if (value > maxCol + 1) return false;
    }
    col = int32_t(value - 1);
    return col >= 0 && col <= maxCol;
}

bool ParseRow(UnicodeStringView text, int32_t maxRow, int32_t& row) {
    if (!text.empty() && text[0] == u'$') text.remove_prefix(1);
    int64_t number = 0;
    // Also refuses a lone "$", which leaves an empty text.
    if (!ParseDigits(text, number)) return false;
    row = int32_t(number - 1);
    return row >= 0 && row <= maxRow;
}

// Tries three forms in turn: two cells ("B2:C3"), whole columns ("B:D") and whole rows ("2:5"). A
// text without a colon must be a single cell. A failed attempt may leave values in the outputs,
// but the form that succeeds sets all four.
bool ParseArea(UnicodeStringView text, bool sheetPrefix, int32_t maxCol, int32_t maxRow,
               int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2) {
    if (sheetPrefix) {
        size_t bang = text.find(u'!');
        // A "!" at the very start is not taken as the end of a sheet name; it stays and makes the
        // parsing fail.
        if (bang != UnicodeStringView::npos && bang >= 1) text.remove_prefix(bang + 1);
    }
    bool a1, b1, a2, b2;
    size_t colon = text.find(u':');
    if (colon == UnicodeStringView::npos) {
        if (!ParseRef(text, maxCol, maxRow, col1, row1, a1, b1)) return false;
        col2 = col1;
        row2 = row1;
        return true;
    }
    UnicodeStringView first = text.substr(0, colon), second = text.substr(colon + 1);
    // Two cells are taken in the order given, so "C3:B2" succeeds with col1 greater than col2;
    // NormalizeArea can put them in order. The column and row forms below must be ascending.
    if (ParseRef(first, maxCol, maxRow, col1, row1, a1, b1) &&
        ParseRef(second, maxCol, maxRow, col2, row2, a2, b2))
        return true;
    if (ParseCol(first, maxCol, col1) && ParseCol(second, maxCol, col2) && col2 >= col1) {
        row1 = 0;
        row2 = maxRow;
        return true;
    }
    if (ParseRow(first, maxRow, row1) && ParseRow(second, maxRow, row2) && row2 >= row1) {
        col1 = 0;
        col2 = maxCol;
        return true;
    }
    return false;
}

// One R1C1 index part after "R" or "C": empty (offset 0, relative), an
// absolute 1-based number or a relative offset in brackets.
bool ParseR1C1Index(UnicodeStringView part, int32_t max, int32_t& value, bool& relative) {
    if (part.empty()) {
        value = 0;
        relative = true;
        return true;
    }
    relative = part.front() == u'[';
    if (relative) {
        // The shortest valid form has one character between the brackets, so "[]" and "[" fail.
        if (part.size() < 3 || part.back() != u']') return false;
        part = part.substr(1, part.size() - 2);
    }
    bool negative = false;
    // The sign is read for absolute numbers too: "R+3" is the same as "R3", while "R-3" fails the
    // lower limit below.
    if (!part.empty() && (part[0] == u'+' || part[0] == u'-')) {
        negative = part[0] == u'-';
        part.remove_prefix(1);
    }
    int64_t number = 0;
    if (!ParseDigits(part, number)) return false;
    if (negative) number = -number;
    if (relative) {
        // An offset may reach from one edge of the sheet to the other, but whether the target cell
        // exists depends on the base cell, which is not known here.
        if (number < -max || number > max) return false;
        value = int32_t(number);
    } else {
        // Absolute numbers run from 1 to max + 1 and are stored as 0 to max.
        if (number < 1 || number > int64_t(max) + 1) return false;
        value = int32_t(number - 1);
    }
    return true;
}

// R1C1 corner; rowGiven/colGiven tell which parts the text holds.
bool ParseR1C1(UnicodeStringView input, int32_t& col, int32_t& row, bool& colRel, bool& rowRel,
               bool& colGiven, bool& rowGiven) {
    // A copy is needed because the view cannot be written to and the letters are raised to
    // capitals in place.
    UnicodeString text(input);
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    // A part that the text does not give stays at -1 with its relative flag false.
    col = row = -1;
    colRel = rowRel = false;
    colGiven = rowGiven = false;
    if (text.empty()) return false;
    size_t c = text.find(u'C');
    if (text[0] == u'C') {
        colGiven = true;
        return ParseR1C1Index(UnicodeStringView(text).substr(1), XLS_MAXCOL, col, colRel);
    }
    if (text[0] != u'R') return false;
    rowGiven = true;
    if (c == UnicodeString::npos)
        return ParseR1C1Index(UnicodeStringView(text).substr(1), XLS_MAXROW, row, rowRel);
    colGiven = true;
    // The row part lies between "R" and the "C" found above. In "R2C[-1]" that is at position 2,
    // so "2" gives the absolute row 1 and "[-1]" the relative column -1. "RC" has two empty parts
    // and means the base cell itself.
    return ParseR1C1Index(UnicodeStringView(text).substr(1, c - 1), XLS_MAXROW, row, rowRel) &&
           ParseR1C1Index(UnicodeStringView(text).substr(c + 1), XLS_MAXCOL, col, colRel);
}

} // namespace

void ClearCellArea(TXLSCellArea& area) {
    area = TXLSCellArea{};
}

void SetCellArea(TXLSCellArea& area, int32_t col, int32_t row) {
    SetCellArea(area, col, row, col, row);
}

TXLSCellArea SetCellArea(int32_t col, int32_t row) {
    return SetCellArea(col, row, col, row);
}

void SetCellArea(TXLSCellArea& area, int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    area.Col1 = col1;
    area.Row1 = row1;
    area.Col2 = col2;
    area.Row2 = row2;
}

TXLSCellArea SetCellArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TXLSCellArea area;
    SetCellArea(area, col1, row1, col2, row2);
    return area;
}

bool AreaIsAssigned(const TXLSCellArea& area) {
    // Only the first corner is tested; the second may still be unset.
    return area.Col1 >= 0 && area.Row1 >= 0;
}
bool CellAreaAssigned(const TXLSCellArea& area) {
    return AreaIsAssigned(area);
}
// True for an area of one cell. Unset corners that are equal pass as well, so test with
// AreaIsAssigned first where that matters.
bool AreaIsRef(const TXLSCellArea& area) {
    return area.Col1 == area.Col2 && area.Row1 == area.Row2;
}

// Columns 0-4 and 3-8 give 3-4 and true; 0-2 and 5-8 give 5-2 and false. The output is written in
// both cases, so on false it holds an inverted area that must not be used.
bool IntersectCellArea(const TXLSCellArea& a, const TXLSCellArea& b, TXLSCellArea& out) {
    out.Col1 = std::max(a.Col1, b.Col1);
    out.Row1 = std::max(a.Row1, b.Row1);
    out.Col2 = std::min(a.Col2, b.Col2);
    out.Row2 = std::min(a.Row2, b.Row2);
    return out.Col2 >= out.Col1 && out.Row2 >= out.Row1;
}

// Gives the smallest rectangle around both areas. Both must be assigned, as a negative corner
// would win the minimum. Each output field depends only on the same field of the inputs, so out
// may be one of them, which the overload below relies on.
void ExtendCellArea(const TXLSCellArea& a, const TXLSCellArea& b, TXLSCellArea& out) {
    out.Col1 = std::min(a.Col1, b.Col1);
    out.Row1 = std::min(a.Row1, b.Row1);
    out.Col2 = std::max(a.Col2, b.Col2);
    out.Row2 = std::max(a.Row2, b.Row2);
}

void ExtendCellArea(TXLSCellArea& area, int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    ExtendCellArea(area, SetCellArea(col1, row1, col2, row2), area);
}

// Columns and rows are swapped independently: (5,1)-(2,8) becomes (2,1)-(5,8).
void NormalizeArea(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2) {
    if (col1 > col2) std::swap(col1, col2);
    if (row1 > row2) std::swap(row1, row2);
}

bool InsideExtent(int32_t col, int32_t row) {
    return col >= 0 && col <= XLS_MAXCOL && row >= 0 && row <= XLS_MAXROW;
}

bool InsideExtent(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Two corners inside are enough, since the other cells of the rectangle lie between them.
    return InsideExtent(col1, row1) && InsideExtent(col2, row2);
}

bool AreaInsideSheet(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    return InsideExtent(col1, row1, col2, row2);
}

// Cuts only the outward side of each corner, so an area wholly off the sheet would come out
// inverted. ClipAreaToSheet rules that case out first.
void ClipAreaToExtent(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2) {
    col1 = std::max(col1, 0);
    row1 = std::max(row1, 0);
    col2 = std::min(col2, XLS_MAXCOL);
    row2 = std::min(row2, XLS_MAXROW);
}

// Expects ordered corners. On false the coordinates are left untouched.
bool ClipAreaToSheet(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2) {
    if (col1 > XLS_MAXCOL || row1 > XLS_MAXROW || col2 < 0 || row2 < 0) return false;
    ClipAreaToExtent(col1, row1, col2, row2);
    return true;
}

// Expects a column from 0 to 18277, the range that one to three letters can name; no check is
// made.
UnicodeString ColToRefStr(int32_t col, bool abs) {
    UnicodeString s = abs ? u"$" : u"";
    if (col <= 25) {
        s += char16_t(u'A' + col);
    } else if (col <= 701) {
        // The - 1 is there because two-letter names begin at 26: column 27 gives 27 / 26 - 1 = 0
        // and 27 % 26 = 1, so "AB". The last one, 701, gives "ZZ".
        s += char16_t(u'A' + col / 26 - 1);
        s += char16_t(u'A' + col % 26);
    } else {
        // 702 columns have shorter names, and each first letter covers 26 * 26 = 676. For column
        // 16383, k is 15681 / 676 = 23 (X) and rest is 133, which gives 5 (F) and 3 (D): "XFD".
        int32_t k = (col - 702) / 676;
        int32_t rest = col - (k * 676 + 702);
        s += char16_t(u'A' + k);
        s += char16_t(u'A' + rest / 26);
        s += char16_t(u'A' + rest % 26);
    }
    return s;
}

UnicodeString RowToRefStr(int32_t row, bool abs) {
    // Widened before the addition so that the largest int32_t row does not overflow.
    return (abs ? UnicodeString(u"$") : UnicodeString()) + XLSIntToStr(int64_t(row) + 1);
}

UnicodeString ColRowToRefStr(int32_t col, int32_t row) {
    return ColRowToRefStr(col, row, false, false);
}

UnicodeString ColRowToRefStr(int32_t col, int32_t row, bool absCol, bool absRow) {
    return ColToRefStr(col, absCol) + RowToRefStr(row, absRow);
}

UnicodeString ColsToRefStr(int32_t col1, int32_t col2, bool abs) {
    return ColToRefStr(col1, abs) + u":" + ColToRefStr(col2, abs);
}

UnicodeString RowsToRefStr(int32_t row1, int32_t row2, bool abs) {
    return RowToRefStr(row1, abs) + u":" + RowToRefStr(row2, abs);
}

UnicodeString AreaToRefStr(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    return ColRowToRefStr(col1, row1) + u":" + ColRowToRefStr(col2, row2);
}

UnicodeString AreaToRefStr(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool absCol1,
                           bool absRow1, bool absCol2, bool absRow2) {
    return ColRowToRefStr(col1, row1, absCol1, absRow1) + u":" +
           ColRowToRefStr(col2, row2, absCol2, absRow2);
}

// The top bit of each value marks it as absolute: bit 15 for columns, bit 31 for rows. A first
// corner of 0x8002 and 0x80000004 is written as "$C$5".
UnicodeString AreaToRefStrEnc(uint32_t col1, uint32_t row1, uint32_t col2, uint32_t row2) {
    return AreaToRefStr(int32_t(col1 & 0x7FFF), int32_t(row1 & 0x7FFFFFFF), int32_t(col2 & 0x7FFF),
                        int32_t(row2 & 0x7FFFFFFF), (col1 & 0x8000) != 0, (row1 & 0x80000000u) != 0,
                        (col2 & 0x8000) != 0, (row2 & 0x80000000u) != 0);
}

UnicodeString CellAreaToAreaStr(const TXLSCellArea& area) {
    if (area.Col1 < 0 || area.Row1 < 0) return {};
    // An unset second corner is treated like a single cell, so the result is "B3" and not "B3:B3".
    if (area.Col2 < 0 || area.Row2 < 0 || AreaIsRef(area))
        return ColRowToRefStr(area.Col1, area.Row1);
    return AreaToRefStr(area.Col1, area.Row1, area.Col2, area.Row2);
}

bool RefStrToColRow(UnicodeStringView text, int32_t& col, int32_t& row) {
    bool a, b;
    // The absolute marks are accepted, but not passed on.
    return ParseRef(text, XLS_MAXCOL, XLS_MAXROW, col, row, a, b);
}

bool RefStrToColRow(UnicodeStringView text, int32_t& col, int32_t& row, bool& absCol,
                    bool& absRow) {
    return ParseRef(text, XLS_MAXCOL, XLS_MAXROW, col, row, absCol, absRow);
}

bool ColStrToCol(UnicodeStringView text, int32_t& col) {
    return ParseCol(text, XLS_MAXCOL, col);
}
bool RowStrToRow(UnicodeStringView text, int32_t& row) {
    return ParseRow(text, XLS_MAXROW, row);
}

bool AreaStrToColRow(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2,
                     int32_t& row2) {
    return ParseArea(text, true, XLS_MAXCOL, XLS_MAXROW, col1, row1, col2, row2);
}

// Takes only two full cells with a colon between them, because a flag is returned for each part.
// Single cells, "B:D", "2:5" and sheet prefixes are refused.
bool AreaStrToColRow(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2,
                     int32_t& row2, bool& absCol1, bool& absRow1, bool& absCol2, bool& absRow2) {
    size_t colon = text.find(u':');
    if (colon == UnicodeStringView::npos) return false;
    return ParseRef(text.substr(0, colon), XLS_MAXCOL, XLS_MAXROW, col1, row1, absCol1, absRow1) &&
           ParseRef(text.substr(colon + 1), XLS_MAXCOL, XLS_MAXROW, col2, row2, absCol2, absRow2);
}

// Reports failure through the area it returns: bad or empty text gives a default TXLSCellArea.
// Only the form with a colon may carry a sheet name, since a single cell goes through
// RefStrToColRow.
TXLSCellArea AreaStrToCellArea(UnicodeStringView text) {
    TXLSCellArea area;
    if (text.empty()) return area;
    bool ok;
    if (text.find(u':') != UnicodeStringView::npos) {
        ok = AreaStrToColRow(text, area.Col1, area.Row1, area.Col2, area.Row2);
    } else {
        ok = RefStrToColRow(text, area.Col1, area.Row1);
        area.Col2 = area.Col1;
        area.Row2 = area.Row1;
    }
    // A failed parse can leave some fields filled, so the area is reset as a whole.
    if (!ok) ClearCellArea(area);
    return area;
}

// The functions ending in 97 use the same parsers with the smaller limits XLS_MAXCOL97 and
// XLS_MAXROW97, so a reference valid for the others may fail here.
bool RefStrToColRow97(UnicodeStringView text, int32_t& col, int32_t& row) {
    bool a, b;
    return ParseRef(text, XLS_MAXCOL97, XLS_MAXROW97, col, row, a, b);
}

bool ColStrToCol97(UnicodeStringView text, int32_t& col) {
    return ParseCol(text, XLS_MAXCOL97, col);
}
bool RowStrToRow97(UnicodeStringView text, int32_t& row) {
    return ParseRow(text, XLS_MAXROW97, row);
}

bool AreaStrToColRow97(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2,
                       int32_t& row2) {
    // Unlike AreaStrToColRow, this one accepts no sheet name in front.
    return ParseArea(text, false, XLS_MAXCOL97, XLS_MAXROW97, col1, row1, col2, row2);
}

bool R1C1ToColRow(UnicodeStringView text, int32_t& col, int32_t& row, bool& colRel, bool& rowRel) {
    bool colGiven, rowGiven;
    // Which parts were given is not reported; the caller sees -1 for an absent one.
    return ParseR1C1(text, col, row, colRel, rowRel, colGiven, rowGiven);
}

// "R2:R4" gives rows 1 to 3 over all columns, and "C3" alone gives column 2 over all rows.
// Relative parts come back as offsets, not as positions, and only the relative flags tell them
// apart.
bool R1C1ToArea(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2,
                bool& col1Rel, bool& row1Rel, bool& col2Rel, bool& row2Rel) {
    bool c1, r1, c2, r2;
    size_t colon = text.find(u':');
    if (colon != UnicodeStringView::npos && colon >= 1) {
        if (!ParseR1C1(text.substr(0, colon), col1, row1, col1Rel, row1Rel, c1, r1) ||
            !ParseR1C1(text.substr(colon + 1), col2, row2, col2Rel, row2Rel, c2, r2))
            return false;
    } else {
        if (!ParseR1C1(text, col1, row1, col1Rel, row1Rel, c1, r1)) return false;
        col2 = col1;
        row2 = row1;
        col2Rel = col1Rel;
        row2Rel = row1Rel;
        // The given flags are copied too, so that a lone row or column is widened at both corners
        // below.
        c2 = c1;
        r2 = r1;
    }
    // Rows and columns that the text does not give span the whole sheet.
    if (!c1) col1 = 0;
    if (!r1) row1 = 0;
    if (!c2) col2 = XLS_MAXCOL;
    if (!r2) row2 = XLS_MAXROW;
    return true;
}

namespace {

// The error texts read from files that the table does not hold, by their
// codes from errFirstOther on. A text once given a code keeps it for the
// life of the process; readers in several threads may give them out.
class TOtherCellErrors {
public:
    TXc12CellError Find(UnicodeStringView text) const {
        // Takes no lock. The acquire load pairs with the release store in Add, so the texts below
        // count are fully written, and they never change afterwards.
        const int32_t count = FCount.load(std::memory_order_acquire);
        for (int32_t i = 0; i < count; ++i)
            if (FTexts[size_t(i)] == text) return TXc12CellError(errFirstOther + i);
        return errUnknown;
    }
    TXc12CellError Add(UnicodeStringView text) {
        std::lock_guard<std::mutex> lock(FMutex);
        // Searched again under the lock, since another thread may have added the same text after
        // the caller's own search. Without this, one text could get two codes.
        if (const TXc12CellError found = Find(text); found != errUnknown) return found;
        const int32_t count = FCount.load(std::memory_order_relaxed);
        // With all codes given out, further texts stay unknown; nothing is replaced, because codes
        // already handed out must keep their meaning.
        if (count >= kCapacity) return errUnknown;
        FTexts[size_t(count)] = UnicodeString(text);
        // The count is raised only after the text is stored. In the other order, a reader without
        // the lock could see a half-written string.
        FCount.store(count + 1, std::memory_order_release);
        return TXc12CellError(errFirstOther + count);
    }
    // The text of code errFirstOther + index; empty when none has it.
    UnicodeString Text(int32_t index) const {
        return index >= 0 && index < FCount.load(std::memory_order_acquire) ? FTexts[size_t(index)]
                                                                            : UnicodeString();
    }

private:
    // Both end codes are usable, hence the + 1. The array has a fixed size, so its strings never
    // move while other threads read them.
    static constexpr int32_t kCapacity = errLastCode - errFirstOther + 1;
    std::array<UnicodeString, kCapacity> FTexts;
    std::atomic<int32_t> FCount{0};
    std::mutex FMutex;
};

TOtherCellErrors& OtherCellErrors() {
    // Created on first use; the language guarantees that this happens once even when several
    // threads arrive together.
    static TOtherCellErrors errors;
    return errors;
}

// "#", then capitals, digits, "_", "/" or ".", then "!" or "?".
bool HasErrorShape(UnicodeStringView text) {
    // The limits of 3 and 32 include the "#" and the end mark. "#N/A" does not have this shape,
    // but it is found in the fixed table before the shape matters.
    if (text.size() < 3 || text.size() > 32 || text.front() != u'#' ||
        (text.back() != u'!' && text.back() != u'?'))
        return false;
    for (char16_t c : text.substr(1, text.size() - 2))
        if (!IsUpper(c) && !IsDecimalDigit(c) && c != u'_' && c != u'/' && c != u'.') return false;
    return true;
}

} // namespace

// Compares exactly, including letter case, and never adds a text. An unseen text gives errUnknown;
// use Xc12ErrorTextCode to have it given a code.
TXc12CellError ErrorTextToCellError(UnicodeStringView text) {
    for (int32_t i = 1; i < errFirstOther; ++i)
        if (text == Xc12CellErrorNames[i]) return TXc12CellError(i);
    if (text.size() > 2 && text.front() == u'#') return OtherCellErrors().Find(text);
    return errUnknown;
}

UnicodeString CellErrorToErrorText(TXc12CellError code) {
    if (code > errUnknown && code < errFirstOther) return Xc12CellErrorNames[code];
    if (code >= errFirstOther && code <= errLastCode) {
        UnicodeString text = OtherCellErrors().Text(code - errFirstOther);
        // A code in the upper range that no text has been given yet falls through to the fallback
        // text.
        if (!text.empty()) return text;
    }
    return Xc12CellErrorNames[errUnknown];
}

// A code from errFirstOther on becomes known only once a text has been added for it, so the answer
// for the same code can change from false to true while the process runs.
bool Xc12IsKnownCellError(int32_t code) {
    return (code > errUnknown && code < errFirstOther) ||
           (code >= errFirstOther && code <= errLastCode &&
            !OtherCellErrors().Text(code - errFirstOther).empty());
}

TXc12CellError Xc12ErrorTextCode(UnicodeStringView text) {
    const TXc12CellError known = ErrorTextToCellError(text);
    // The shape test keeps arbitrary text from using up the limited codes.
    if (known != errUnknown || !HasErrorShape(text)) return known;
    return OtherCellErrors().Add(text);
}

// Folds the variants of a token code into one: 0x44 gives 0x04 | 0x20 = 0x24, 0x64 gives 0x24 as
// well, and 0x24 stays as it is. Codes below 0x20 and those with the top bit set come back
// unchanged.
uint8_t GetBasePtgs(uint8_t code) {
    if (code & 0x80) return code;
    return uint8_t((code & 0x3F) | ((code & 0x40) ? 0x20 : 0));
}
