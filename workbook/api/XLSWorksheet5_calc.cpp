// The worksheet's calculation calls, its relative cells and its pivot
// tables.
#include "workbook/api/XLSFormulaEvaluator5.h"
#include "workbook/api/XLSPivotTables5.h"
#include "workbook/api/XLSRelCells5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12Manager5.h"

// Evaluates single formula cells to text, hands out relative-cell objects for areas of the sheet,
// and builds the list of editable pivot tables from the model. The rectangle, single-cell and text
// forms of CreateRelativeCells end in the four-corner form, which binds the new object to the
// workbook's command format. The pivot calls use these objects to describe source and destination
// cells. A sheet without a workbook gives an empty result, an unbound object or an empty pivot
// list.
UnicodeString TXLSWorksheet::CalculateAsString(int32_t col, int32_t row) {
    if (!FOwner) return {};
    if (!FOwner->GetCompiled()) FOwner->CompileFormulas();
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell) || !TXLSCellMMU::IsFormula(cell)) return {};
    // The workbook pass leaves a formula it can't encode as text, so a cell may still be
    // uncompiled here; a second failure gives an empty string.
    if (!TXLSCellMMU::IsFormulaCompiled(cell)) {
        if (!CompileFormula(col, row)) return {};
        // CompileFormula stores the tokens through an item of its own, so this one describes the
        // old text until it is fetched again.
        Cells()->FindCell(col, row, cell);
    }
    const uint8_t* ptgs = nullptr;
    const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
    // A child token names the anchor cell of its array or data table and holds no expression to
    // evaluate.
    if (size <= 0 || ptgs[0] == xptgArrayChild || ptgs[0] == xptgDataTableChild) return {};
    // The tokens are copied out of the cell store.
    const std::vector<uint8_t> copy(ptgs, ptgs + size);
    return FOwner->Formulas()->EvaluateFormulaStr(nullptr, Index(), col, row, copy.data(),
                                                  int32_t(copy.size()));
}

// The variant holds text even when the formula yields a number.
TXLSVariant TXLSWorksheet::Calculate(int32_t col, int32_t row) {
    return TXLSVariant::String(CalculateAsString(col, row));
}

// Recalculates the whole workbook, not just this sheet.
void TXLSWorksheet::CalculateSheet() {
    if (FOwner) FOwner->Calculate();
}

std::unique_ptr<TXLSRelCellsImpl> TXLSWorksheet::CreateRelativeCells() {
    return CreateRelativeCells(0, 0, XLS_MAXCOL, XLS_MAXROW);
}

std::unique_ptr<TXLSRelCellsImpl> TXLSWorksheet::CreateRelativeCells(int32_t col, int32_t row) {
    return CreateRelativeCells(col, row, col, row);
}

std::unique_ptr<TXLSRelCellsImpl> TXLSWorksheet::CreateRelativeCells(int32_t col1, int32_t row1,
                                                                     int32_t col2, int32_t row2) {
    auto cells = std::make_unique<TXLSRelCellsImpl>(this, col1, row1, col2, row2);
    if (FOwner) cells->Bind(this, col1, row1, col2, row2, &FOwner->CmdFormat());
    return cells;
}

std::unique_ptr<TXLSRelCellsImpl> TXLSWorksheet::CreateRelativeCells(const TXLSCellArea& area) {
    return CreateRelativeCells(area.Col1, area.Row1, area.Col2, area.Row2);
}

std::unique_ptr<TXLSRelCellsImpl> TXLSWorksheet::CreateRelativeCells(const UnicodeString& ref) {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    AreaStrToColRow(ref, col1, row1, col2, row2);
    auto cells = CreateRelativeCells(col1, row1, col2, row2);
    cells->FRef = ref;
    return cells;
}

void TXLSWorksheet::EditPivotTables() {
    // Cleared before the owner test, so a repeated call adds no duplicates.
    FPivotTables->Clear();
    if (!FOwner) return;
    const TXLSSavedFileDataList& kept = FManager->FFileData->FSavedWorkbook;
    for (int32_t i = 0; i < FSheet->PivotTables.Count(); ++i) {
        TXc12PivotTableDefinition* table = FSheet->PivotTables.GetItems(i);
        if (!table->Cache) continue;
        // The cache's definition part, kept as read, names its source.
        std::string part;
        for (int32_t k = 0; k < kept.Count(); ++k) {
            const TXLSSavedFileData& data = *kept.Items(k);
            if (data.FId != table->Cache->RId || !data.FData) continue;
            TStream& stream = *data.FData;
            // The kept stream belongs to the saved file data, so its position is put back after
            // the read.
            const int64_t at = stream.GetPosition();
            part.resize(size_t(stream.GetSize()));
            stream.SetPosition(0);
            if (!part.empty()) stream.ReadBuffer(part.data(), int64_t(part.size()));
            stream.SetPosition(at);
            break;
        }
        UnicodeString sourceSheet, sourceRef;
        if (!XLSPivotCacheWorksheetSource(part, sourceSheet, sourceRef)) continue;
        // The source may lie on another sheet, and that sheet must create the source cells. The
        // destination belongs to this one and stays null when the table has no location.
        TXLSWorksheet* sheet = FOwner->SheetByName(sourceSheet);
        if (!sheet) continue;
        TXLSCellArea location;
        std::unique_ptr<TXLSRelCellsImpl> destination;
        if (table->GetLocation(location)) destination = CreateRelativeCells(location);
        FPivotTables->Edit(table, std::move(destination), sheet->CreateRelativeCells(sourceRef));
    }
}

void TXLSWorksheet::MakePivotTable(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    FPivotTables->MakeCache(CreateRelativeCells(col1, row1, col2, row2));
}
