// Defined names by value: a name that is one cell or one area of a sheet
// reads and writes the first cell of its area.
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// The first cell of a simple name's area, its absolute markers taken off;
// nullptr for any other name (or a sheet that is gone).
TXLSWorksheet* NameCell(const TXLSWorkbook& book, const UnicodeString& text, int32_t& col,
                        int32_t& row) {
    TXLSNames_Int* names = book.GetNames();
    TXLSName* name = names ? names->Find(text) : nullptr;
    // Names that are not a single cell or area have no first cell to offer, so they end here just
    // like unknown names.
    if (!name || (name->SimpleName != xsntRef && name->SimpleName != xsntArea)) return nullptr;
    const TXLS3dCellArea& area = name->Area;
    // The stored index is checked against the present sheet count, which keeps GetItems below
    // within range.
    if (area.SheetIndex < 0 || area.SheetIndex >= book.Count()) return nullptr;
    // The top bit of each stored coordinate is a marker and not part of the position: a Col1 of
    // 0x8003 gives column 3, and a Row1 of 0x80000004 gives row 4.
    col = area.Col1 & 0x7FFF;
    row = int32_t(uint32_t(area.Row1) & 0x7FFFFFFFu);
    return book.GetItems(area.SheetIndex);
}

} // namespace

// The position found is thrown away; only whether the name leads to a cell on an existing sheet
// counts.
bool TXLSWorkbook::GetNameIsSimpeName(const UnicodeString& name) const {
    int32_t col = 0, row = 0;
    return NameCell(*this, name, col, row) != nullptr;
}

// A result of 0 can also come from an empty cell or from text that is no number, so ask
// GetNameIsSimpeName first where the difference matters.
double TXLSWorkbook::GetNameAsFloat(const UnicodeString& name) {
    int32_t col = 0, row = 0;
    TXLSWorksheet* sheet = NameCell(*this, name, col, row);
    return sheet ? sheet->GetAsFloat(col, row) : 0;
}

// Follows the sheet's GetAsString, so a formula cell gives its formula instead of its result while
// the workbook shows formulas.
UnicodeString TXLSWorkbook::GetNameAsString(const UnicodeString& name) {
    int32_t col = 0, row = 0;
    TXLSWorksheet* sheet = NameCell(*this, name, col, row);
    return sheet ? sheet->GetAsString(col, row) : UnicodeString();
}

bool TXLSWorkbook::GetNameAsBoolean(const UnicodeString& name) {
    int32_t col = 0, row = 0;
    TXLSWorksheet* sheet = NameCell(*this, name, col, row);
    return sheet ? sheet->GetAsBoolean(col, row) : false;
}

// errUnknown stands for a name that leads to no cell.
TXc12CellError TXLSWorkbook::GetNameAsError(const UnicodeString& name) {
    int32_t col = 0, row = 0;
    TXLSWorksheet* sheet = NameCell(*this, name, col, row);
    return sheet ? sheet->GetAsError(col, row) : errUnknown;
}

UnicodeString TXLSWorkbook::GetNameAsFmtString(const UnicodeString& name) {
    int32_t col = 0, row = 0;
    TXLSWorksheet* sheet = NameCell(*this, name, col, row);
    return sheet ? sheet->GetAsFmtString(col, row) : UnicodeString();
}

UnicodeString TXLSWorkbook::GetNameAsFormula(const UnicodeString& name) {
    int32_t col = 0, row = 0;
    TXLSWorksheet* sheet = NameCell(*this, name, col, row);
    return sheet ? sheet->GetAsFormula(col, row) : UnicodeString();
}

// A name that leads to no cell makes this and the other setters do nothing, without an exception.
// For an area such as B2:D5 only B2 is written.
void TXLSWorkbook::SetNameAsFloat(const UnicodeString& name, double value) {
    int32_t col = 0, row = 0;
    if (TXLSWorksheet* sheet = NameCell(*this, name, col, row)) sheet->SetAsFloat(col, row, value);
}

void TXLSWorkbook::SetNameAsString(const UnicodeString& name, const UnicodeString& value) {
    int32_t col = 0, row = 0;
    if (TXLSWorksheet* sheet = NameCell(*this, name, col, row)) sheet->SetAsString(col, row, value);
}

void TXLSWorkbook::SetNameAsBoolean(const UnicodeString& name, bool value) {
    int32_t col = 0, row = 0;
    if (TXLSWorksheet* sheet = NameCell(*this, name, col, row))
        sheet->SetAsBoolean(col, row, value);
}

void TXLSWorkbook::SetNameAsError(const UnicodeString& name, TXc12CellError value) {
    int32_t col = 0, row = 0;
    if (TXLSWorksheet* sheet = NameCell(*this, name, col, row)) sheet->SetAsError(col, row, value);
}

void TXLSWorkbook::SetNameAsFormula(const UnicodeString& name, const UnicodeString& value) {
    int32_t col = 0, row = 0;
    if (TXLSWorksheet* sheet = NameCell(*this, name, col, row))
        sheet->SetAsFormula(col, row, value);
}
