#pragma once
// The row, cell and column source of one worksheet of the xlsx writer
// (TXLSWriteXLSX): it feeds the pull events of the worksheet element of the
// writer's document from the sheet model, one reusable element at a time
// (XLSWriteXLSX5_sheet.cpp).
#include <cstdint>

#include "workbook/package/XLSWriteXLSX5.h"

class TXLSWriteSheetData {
public:
    // data: the worksheet's sheetData element; none when only the comments
    // part is written.
    TXLSWriteSheetData(TXLSWriteXLSX* owner, TXc12DataWorksheet* sheet,
                       xpgParserXLSX::TCT_SheetData* data)
        : FOwner(owner), FManager(owner->FManager), FCurrSheet(sheet), FSheetData(data) {}

    // Binds the row and cell events and starts the cell store's iteration.
    void Initiate();
    void OnWriteRow(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteCell(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteCol(xpgPElement::TXpgElement* item, bool& more);

    static bool Bit(uint32_t set, int bit) { return (set >> bit) & 1u; }

private:
    // The cell at the iteration position is a formula cell: its f element
    // and cached value.
    void WriteFormulaCell(xpgParserXLSX::TCT_Cell& c);
    void WriteFormula(const TXLSFormulaHelper& h, xpgParserXLSX::TCT_CellFormula& f);

    TXLSWriteXLSX* FOwner;
    TXc12Manager* FManager;
    TXc12DataWorksheet* FCurrSheet;
    xpgParserXLSX::TCT_SheetData* FSheetData;
    int32_t FCurrCol = 0;
};
