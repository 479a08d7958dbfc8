// The A1 forms of the worksheet's getters and setters not in the values
// unit, lists of variants, merging the selected areas, the objects of
// deleted cells and the worksheet's members that other objects reach.
#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSComments5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// The position a setter's reference names; a text that names none is warned
// about (3004) and gives false.
bool SetterPos(TXc12Manager* manager, const UnicodeString& ref, int32_t& col, int32_t& row) {
    if (RefStrToColRow(ref, col, row)) return true;
    manager->FErrors->Warning(ref, kErrInvalidCellRef);
    return false;
}

// The position a getter's reference names; a text that names none reads as
// a position without a cell.
void GetterPos(const UnicodeString& ref, int32_t& col, int32_t& row) {
    if (!RefStrToColRow(ref, col, row)) col = row = -1;
}

} // namespace

int32_t TXLSWorksheet::GetAsIntegerRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsInteger(col, row);
}
bool TXLSWorksheet::GetAsBooleanRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsBoolean(col, row);
}
TXc12CellError TXLSWorksheet::GetAsErrorRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsError(col, row);
}
bool TXLSWorksheet::GetAsBlankRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsBlank(col, row);
}
bool TXLSWorksheet::GetAsEmptyRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsEmpty(col, row);
}
double TXLSWorksheet::GetAsDateTimeRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsDateTime(col, row);
}
UnicodeString TXLSWorksheet::GetAsFormulaRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsFormula(col, row);
}
void TXLSWorksheet::SetAsFormulaRef(const UnicodeString& ref, const UnicodeString& text) {
    int32_t col = 0, row = 0;
    if (SetterPos(FManager, ref, col, row)) SetAsFormula(col, row, text);
}
TXLSVariant TXLSWorksheet::GetAsVariantRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsVariant(col, row);
}
void TXLSWorksheet::SetAsVariantRef(const UnicodeString& ref, const TXLSVariant& value) {
    int32_t col = 0, row = 0;
    if (SetterPos(FManager, ref, col, row)) SetAsVariant(col, row, value);
}
UnicodeString TXLSWorksheet::GetAsHyperlinkRef(const UnicodeString& ref) const {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsHyperlink(col, row);
}
void TXLSWorksheet::SetAsHyperlinkRef(const UnicodeString& ref, const UnicodeString& address) {
    int32_t col = 0, row = 0;
    if (SetterPos(FManager, ref, col, row)) SetAsHyperlink(col, row, address);
}
double TXLSWorksheet::GetAsNumFormulaValueRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsNumFormulaValue(col, row);
}
UnicodeString TXLSWorksheet::GetAsStrFormulaValueRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsStrFormulaValue(col, row);
}
bool TXLSWorksheet::GetAsBoolFormulaValueRef(const UnicodeString& ref) {
    int32_t col, row;
    GetterPos(ref, col, row);
    return GetAsBoolFormulaValue(col, row);
}
void TXLSWorksheet::SetAsNumFormulaValueRef(const UnicodeString& ref, double value) {
    int32_t col = 0, row = 0;
    if (SetterPos(FManager, ref, col, row)) SetAsNumFormulaValue(col, row, value);
}
void TXLSWorksheet::SetAsStrFormulaValueRef(const UnicodeString& ref, const UnicodeString& value) {
    int32_t col = 0, row = 0;
    if (SetterPos(FManager, ref, col, row)) SetAsStrFormulaValue(col, row, value);
}
void TXLSWorksheet::SetAsBoolFormulaValueRef(const UnicodeString& ref, bool value) {
    int32_t col = 0, row = 0;
    if (SetterPos(FManager, ref, col, row)) SetAsBoolFormulaValue(col, row, value);
}

void TXLSWorksheet::InsertColValues(int32_t col, int32_t row,
                                    const std::vector<TXLSVariant>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        SetAsVariant(col, row + int32_t(i), values[i]);
}

void TXLSWorksheet::InsertRowValues(int32_t col, int32_t row,
                                    const std::vector<TXLSVariant>& values) {
    for (size_t i = 0; i < values.size(); ++i)
        SetAsVariant(col + int32_t(i), row, values[i]);
}

void TXLSWorksheet::MergeCells() {
    // The areas first: merging changes no selection, but a copy keeps the
    // walk safe.
    std::vector<TXLSCellArea> areas;
    for (int32_t i = 0; i < FSelectedAreas->Count(); ++i) {
        const TCellArea& a = *FSelectedAreas->GetItems(i);
        if (a.CellCount() > 1) areas.push_back(a.GetAsRecArea());
    }
    for (const TXLSCellArea& a : areas)
        MergeCells(a.Col1, a.Row1, a.Col2, a.Row2);
}

void TXLSWorksheet::UnMergeCells() {
    std::vector<TXLSCellArea> areas;
    for (int32_t i = 0; i < FSelectedAreas->Count(); ++i) {
        const TCellArea& a = *FSelectedAreas->GetItems(i);
        if (a.CellCount() > 1) areas.push_back(a.GetAsRecArea());
    }
    for (const TXLSCellArea& a : areas)
        UnMergeCells(a.Col1, a.Row1, a.Col2, a.Row2);
}

void TXLSWorksheet::DeleteCellObjects(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Rows row1..row2 and columns col1..col2 count as deleted: a merged area
    // wholly inside goes, one behind moves back, one across shrinks.
    FSheet->MergedCells->DeleteAndAdjust(col1, row1, col2, row2);
}

void TXLSWorksheet::ColWidthChanged(void* /*sender*/, int32_t col1, int32_t col2) {
    FComments->ColWidthChanged(col1, col2);
}

void TXLSWorksheet::AfterRead() {
    // The selection of a read sheet view, and nothing else: the drawing
    // reads its anchors with the sheet.
    SelectionFromSheetView();
}
