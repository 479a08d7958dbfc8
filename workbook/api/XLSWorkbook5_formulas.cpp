// The workbook's formulas and names: the formula handler of the model root,
// compiling every sheet's formulas, and keeping references right when sheets
// are inserted or deleted or when rows and columns change on one sheet.
#include <algorithm>
#include <vector>

#include "workbook/api/XLSFormulaEvaluator5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"

// Ties formulas to the current model root and rewrites their compiled tokens when the workbook's
// structure changes. BindFormulas replaces the handler and hands plain pointers to it to the
// names, so it must run again for each new root before anything calculates. CompileFormulas
// produces the tokens, and Calculate compiles first if that has not been done. The Adjust methods
// then walk the sheets' tokens, and Insert relies on them once its new sheets are in place.
void TXLSWorkbook::BindFormulas() {
    FFormulas = std::make_unique<TXLSFormulaHandler>(*FManager);
    // The evaluator (and the user-function event set through the handler)
    // outlives the handlers of the files read.
    if (!FEvaluatorImpl) FEvaluatorImpl = std::make_unique<TXLSFormulaEvaluatorImpl>(*this);
    FFormulas->SetEvaluator(FEvaluatorImpl.get());
    if (TXLSNames_Int* names = GetNames()) {
        names->FManager = FManager;
        names->FFormulas = FFormulas.get();
    }
}

// Gives nullptr when the root holds no names object of this type, so callers test the result
// before using it.
TXLSNames_Int* TXLSWorkbook::GetNames() const {
    return dynamic_cast<TXLSNames_Int*>(FManager->FWorkbook->DefinedNames.get());
}

void TXLSWorkbook::CompileFormulas() {
    FManager->BeginProgress(xptCompileFormulas, Count());
    CalcDimensions();
    for (int32_t i = 0; i < Count(); ++i) {
        FItems[size_t(i)]->CompileFormulas();
        FManager->WorkProgress(i + 1);
    }
    FManager->EndProgress();
    // Set only after the last sheet, so an exception on the way leaves the workbook uncompiled and
    // the next Calculate starts over.
    FCompiled = true;
}

void TXLSWorkbook::Calculate() {
    CalcDimensions();
    if (!FCompiled) CompileFormulas();
    FFormulas->Calculate();
    FFormulas->FormulasUncalced = false;
}

// The tokens are changed in place through the pointer that ForEachFormula passes, so their size
// stays the same. Names carry sheet indexes too and are shifted by the same delta.
void TXLSWorkbook::AdjustSheetIndex(int32_t sheetIndex, int32_t delta) {
    if (delta == 0) return;
    for (auto& sheet : FItems)
        sheet->ForEachFormula([&](uint8_t* ptgs, int32_t size) {
            FFormulas->AdjustSheetIndex(ptgs, size, sheetIndex, delta);
        });
    if (TXLSNames_Int* names = GetNames()) names->AdjustSheetIndex(sheetIndex, delta);
}

void TXLSWorkbook::AdjustTables(const TXLSTableEdit& edit) {
    for (int32_t s = 0; s < Count(); ++s) {
        TXLSCellMMU& cells = *FItems[size_t(s)]->Cells();
        // Positions are gathered first and the formulas stored again after the walk, so that no
        // cell is rewritten while the iterator is still passing over the cells.
        std::vector<TXLSCellPos> found;
        cells.BeginIterate(0);
        while (cells.IterateNext()) {
            const TXLSCellItem& cell = *cells.IterCell();
            if (!TXLSCellMMU::IsFormula(cell) || !TXLSCellMMU::IsFormulaCompiled(cell)) continue;
            const uint8_t* ptgs = nullptr;
            const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
            if (size > 0 && TXLSFormulaHandler::HasTableRefs(ptgs, size))
                found.push_back({cells.IterCellCol(), cells.IterCellRow()});
        }
        // A reference that goes changes the size of its token string: the
        // formula is stored again.
        for (const TXLSCellPos& p : found) {
            TXLSCellItem cell = cells.FindCell(p.Col, p.Row);
            const uint8_t* ptgs = nullptr;
            const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
            std::vector<uint8_t> tokens(ptgs, ptgs + size);
            if (TXLSFormulaHandler::AdjustTables(tokens, s, edit))
                cells.SetFormulaPtgs(p.Col, p.Row, cell, tokens.data(), int32_t(tokens.size()));
        }
    }
    if (TXLSNames_Int* names = GetNames()) names->AdjustTables(edit);
}

void TXLSWorkbook::AdjustColumnsFormulas1d(int32_t sheetIndex, int32_t col, int32_t delta) {
    if (delta == 0) return;
    for (auto& sheet : FItems) {
        // The changed sheet's own formulas are left out here; only references to it from other
        // sheets are moved.
        if (sheet->Index() == sheetIndex) continue;
        sheet->ForEachFormula([&](uint8_t* ptgs, int32_t size) {
            FFormulas->AdjustCellColsChanged1d(ptgs, size, sheetIndex, col, delta);
        });
    }
}

void TXLSWorkbook::AdjustRowsFormulas1d(int32_t sheetIndex, int32_t row, int32_t delta) {
    if (delta == 0) return;
    for (auto& sheet : FItems) {
        if (sheet->Index() == sheetIndex) continue;
        sheet->ForEachFormula([&](uint8_t* ptgs, int32_t size) {
            FFormulas->AdjustCellRowsChanged1d(ptgs, size, sheetIndex, row, delta);
        });
    }
}

void TXLSWorkbook::Insert(int32_t index, int32_t count) {
    if (index < 0 || count <= 0) return;
    if (index > Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    // Compiling comes before the first insertion, so that the tokens hold the old sheet positions,
    // which the final AdjustSheetIndex then shifts.
    if (!FCompiled) CompileFormulas();
    TXc12DataWorksheets& sheets = *FManager->FWorksheets;
    for (int32_t i = 0; i < count; ++i) {
        TXc12DataWorksheet* sheet = sheets.Insert(index + i);
        try {
            sheet->Name = GetUniqueSheetname();
            FItems.insert(FItems.begin() + index + i,
                          std::make_unique<TXLSWorksheet>(FManager->FClassFactory, this, FManager, sheet));
        } catch (...) {
            sheets.Delete(index + i);
            ReIndexSheets();
            // Sheets already added stay, so references move by that number only: if Insert(2, 3)
            // fails on its third sheet, i is 2 and references shift by 2, not 3.
            if (i > 0) AdjustSheetIndex(index, i);
            throw;
        }
    }
    ReIndexSheets();
    // The sheets are in place: references from index on move behind them.
    AdjustSheetIndex(index, count);
}
