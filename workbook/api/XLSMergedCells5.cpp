/*
 * Appends a merged cell sized from a given area, and resets the painted flag of every member.
 */
#include "workbook/api/XLSMergedCells5.h"

TXLSMergedCell* TXLSMergedCells::Add(const TXLSCellArea& area) {
    TXLSMergedCell* cell = Add();
    cell->SetSize(area.Col1, area.Row1, area.Col2, area.Row2);
    return cell;
}

void TXLSMergedCells::ClearPainted() {
    for (int32_t i = 0; i < Count(); ++i)
        GetItems(i)->FPainted = false;
}
