// Relative cells: an area of a worksheet addressed from its top-left cell.
#include "workbook/api/XLSRelCells5.h"

#include <algorithm>

#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataWorksheet5.h"

TXLSRelCellsImpl::TXLSRelCellsImpl(TXLSWorksheet* sheet, int32_t col1, int32_t row1,
                                   int32_t col2, int32_t row2)
    : FSheet(sheet) {
    // The area has to be set before GetRef, which builds its text from FArea. FCmdFormat stays
    // null here, so formatting falls back to the workbook's command.
    SetArea(col1, row1, col2, row2);
    FRef = GetRef();
}

void TXLSRelCellsImpl::Bind(TXLSWorksheet* sheet, int32_t col1, int32_t row1, int32_t col2,
                            int32_t row2, TXLSCmdFormat* cmdFormat) {
    FSheet = sheet;
    FCmdFormat = cmdFormat;
    SetArea(col1, row1, col2, row2);
}

void TXLSRelCellsImpl::SetArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Corners may come in any order: (3, 5, 1, 2) is first turned into (1, 2, 3, 5) and then
    // clipped.
    NormalizeArea(col1, row1, col2, row2);
    ClipAreaToExtent(col1, row1, col2, row2);
    SetCellArea(FArea, col1, row1, col2, row2);
}

// Both parts of the text are resolved into locals first, so each failing return leaves sheet, area
// and FRef as they were.
bool TXLSRelCellsImpl::SetRef(const UnicodeString& ref) {
    UnicodeString cellPart = ref;
    TXLSWorksheet* sheet = FSheet;
    // The last exclamation mark separates sheet from cells, since a quoted sheet name may contain
    // one itself.
    const size_t bang = ref.rfind(u'!');
    if (bang != UnicodeString::npos) {
        if (!FSheet || !FSheet->Owner()) return false;
        UnicodeString name = StripQuotes(ref.substr(0, bang));
        // A quote inside a quoted name is written twice. It''s becomes It's; the search goes on
        // after the quote that was kept, so four in a row become two.
        for (size_t at = name.find(u"''"); at != UnicodeString::npos; at = name.find(u"''", at + 1))
            name.erase(at, 1);
        sheet = FSheet->Owner()->SheetByName(name);
        if (!sheet) return false;
        cellPart = ref.substr(bang + 1);
    }
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (!AreaStrToColRow(cellPart, col1, row1, col2, row2)) return false;
    FSheet = sheet;
    SetArea(col1, row1, col2, row2);
    // FRef keeps the caller's text as given, not the absolute form GetRef makes.
    FRef = ref;
    return true;
}

// Built anew from FArea and the sheet's current name on each call, so it follows a later SetArea
// where FRef does not.
UnicodeString TXLSRelCellsImpl::GetRef() const {
    const UnicodeString area =
        FArea.Col1 == FArea.Col2 && FArea.Row1 == FArea.Row2
            ? ColRowToRefStr(FArea.Col1, FArea.Row1, true, true)
            : AreaToRefStr(FArea.Col1, FArea.Row1, FArea.Col2, FArea.Row2, true, true, true, true);
    if (!FSheet) return area;
    return Xc12QuoteSheetName(FSheet->GetName()) + u"!" + area;
}

void TXLSRelCellsImpl::Check(int32_t col, int32_t row) const {
    // Positions are 0-based offsets. In B2:D5 the width is 3 and the height 4, so (2, 3) is D5 and
    // (3, 0) is refused. An object never bound still has a 1 by 1 area, so only the sheet test
    // stops it.
    if (!FSheet || col < 0 || row < 0 || col >= Width() || row >= Height())
        throw VURORException("Relative cell outside its area");
}

UnicodeString TXLSRelCellsImpl::GetAsString(int32_t col, int32_t row) {
    Check(col, row);
    return FSheet->GetAsString(FArea.Col1 + col, FArea.Row1 + row);
}

void TXLSRelCellsImpl::SetAsString(int32_t col, int32_t row, const UnicodeString& value) {
    Check(col, row);
    FSheet->SetAsString(FArea.Col1 + col, FArea.Row1 + row, value);
}

double TXLSRelCellsImpl::GetAsFloat(int32_t col, int32_t row) {
    Check(col, row);
    return FSheet->GetAsFloat(FArea.Col1 + col, FArea.Row1 + row);
}

void TXLSRelCellsImpl::SetAsFloat(int32_t col, int32_t row, double value) {
    Check(col, row);
    FSheet->SetAsFloat(FArea.Col1 + col, FArea.Row1 + row, value);
}

UnicodeString TXLSRelCellsImpl::GetAsFormula(int32_t col, int32_t row) {
    Check(col, row);
    return FSheet->GetAsFormula(FArea.Col1 + col, FArea.Row1 + row);
}

void TXLSRelCellsImpl::SetAsFormula(int32_t col, int32_t row, const UnicodeString& formula) {
    Check(col, row);
    FSheet->SetAsFormula(FArea.Col1 + col, FArea.Row1 + row, formula);
}

TXLSCellType TXLSRelCellsImpl::GetCellType(int32_t col, int32_t row) {
    Check(col, row);
    return FSheet->GetCellType(FArea.Col1 + col, FArea.Row1 + row);
}

void TXLSRelCellsImpl::ClearCells() {
    // Position (0, 0) serves here as the test that there is a sheet.
    Check(0, 0);
    FSheet->DeleteCells(FArea.Col1, FArea.Row1, FArea.Col2, FArea.Row2,
                        DeleteBit(xdoCellValues) | DeleteBit(xdoFormats));
}

TXLSCmdFormat& TXLSRelCellsImpl::BeginFormat() {
    Check(0, 0);
    // ApplyFormat makes the same choice of command, and Apply is given no sheet. Do not call Bind
    // or SetRef between the two, and do not begin another edit on the same command, or the
    // attributes stated here may go elsewhere.
    TXLSCmdFormat& command = FCmdFormat ? *FCmdFormat : FSheet->Owner()->CmdFormat();
    command.BeginEdit(FSheet);
    return command;
}

void TXLSRelCellsImpl::ApplyFormat() {
    Check(0, 0);
    TXLSCmdFormat& command = FCmdFormat ? *FCmdFormat : FSheet->Owner()->CmdFormat();
    command.Apply(FArea.Col1, FArea.Row1, FArea.Col2, FArea.Row2);
}
