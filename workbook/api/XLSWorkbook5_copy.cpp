// Copying and moving cells, rows, columns and whole sheets between the
// sheets of one workbook. Within one sheet every call goes to the
// worksheet's own operation.
#include <algorithm>
#include <vector>

#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"

void TXLSWorkbook::CopyCells(int32_t srcSheet, int32_t col1, int32_t row1, int32_t col2,
                             int32_t row2, int32_t destSheet, int32_t destCol, int32_t destRow,
                             TCopyCellsOptions options) {
    TXLSWorksheet& source = *GetItems(srcSheet);
    TXLSWorksheet& dest = *GetItems(destSheet);
    if (srcSheet == destSheet) {
        source.CopyCells(col1, row1, col2, row2, destCol, destRow, options);
        return;
    }
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return;
    const int32_t deltaCol = destCol - col1, deltaRow = destRow - row1;
    if (HasCopyOption(options, ccoCopyValues)) {
        CompileFormulas();
        TXLSCellMMU& from = *source.Cells();
        TXLSCellMMU& to = *dest.Cells();
        // Destination cells whose source position holds no cell go.
        int32_t c2 = int32_t(std::min<int64_t>(int64_t(col2) + deltaCol, XLS_MAXCOL));
        int32_t r2 = int32_t(std::min<int64_t>(int64_t(row2) + deltaRow, XLS_MAXROW));
        for (const TXLSCellPos& p : XLSStoredCells(to, destCol, destRow, c2, r2))
            if (from.EmptyCell(p.Col - deltaCol, p.Row - deltaRow)) to.DeleteCell(p.Col, p.Row);
        for (const TXLSCellPos& p : XLSStoredCells(from, col1, row1, col2, row2)) {
            const int32_t dc = p.Col + deltaCol, dr = p.Row + deltaRow;
            if (!InsideExtent(dc, dr)) continue;
            TXLSCellItem copy = from.CopyCell(p.Col, p.Row);
            if (!copy.Data) continue;
            try {
                to.InsertCell(dc, dr, copy);
            } catch (...) {
                from.FreeCell(copy);
                throw;
            }
            from.FreeCell(copy);
            // Structured references keep naming the tables of the source
            // sheet.
            TXLSCellItem moved;
            if (to.FindCell(dc, dr, moved) && TXLSCellMMU::IsFormula(moved) &&
                TXLSCellMMU::IsFormulaCompiled(moved)) {
                const uint8_t* ptgs = nullptr;
                const int32_t size = TXLSCellMMU::GetFormulaPtgs(moved, ptgs);
                std::vector<uint8_t> tokens(ptgs, ptgs + std::max(size, 0));
                if (TXLSFormulaHandler::KeepTablesOfSheet(tokens, srcSheet))
                    to.SetFormulaPtgs(dc, dr, moved, tokens.data(), int32_t(tokens.size()));
            }
            if (HasCopyOption(options, ccoCopyClearFormulas))
                to.ClearFormulaKeepValue(dc, dr);
            else if (HasCopyOption(options, ccoAdjustCells))
                dest.AdjustCell(p.Col, p.Row, dc, dr, false);
            else if (HasCopyOption(options, ccoLockStartRow))
                dest.AdjustCell(dc, dr, destCol, destRow, true);
        }
    }
    if (HasCopyOption(options, ccoCopyMerged)) {
        const TXc12MergedCells& merged = *source.Xc12Sheet()->MergedCells;
        const TXLSCellArea block = SetCellArea(col1, row1, col2, row2);
        std::vector<TXLSCellArea> areas;
        for (int32_t i = 0; i < merged.Count(); ++i) {
            TXLSCellArea overlap;
            if (IntersectCellArea(merged.GetItems(i)->GetAsRecArea(), block, overlap))
                areas.push_back(overlap);
        }
        for (const TXLSCellArea& a : areas) {
            int32_t c1 = a.Col1 + deltaCol, r1 = a.Row1 + deltaRow;
            int32_t c2 = a.Col2 + deltaCol, r2 = a.Row2 + deltaRow;
            if (ClipAreaToSheet(c1, r1, c2, r2) && (c1 != c2 || r1 != r2))
                dest.Xc12Sheet()->MergedCells->Include(c1, r1, c2, r2);
        }
    }
}

void TXLSWorkbook::MoveCells(int32_t srcSheet, int32_t col1, int32_t row1, int32_t col2,
                             int32_t row2, int32_t destSheet, int32_t destCol, int32_t destRow,
                             TCopyCellsOptions options) {
    if (srcSheet == destSheet) {
        GetItems(srcSheet)->MoveCells(col1, row1, col2, row2, destCol, destRow, options);
        return;
    }
    CopyCells(srcSheet, col1, row1, col2, row2, destSheet, destCol, destRow, options);
    GetItems(srcSheet)->DeleteCells(col1, row1, col2, row2, XLS_DELETE_ALL);
}

void TXLSWorkbook::CopyColumns(int32_t srcSheet, int32_t col1, int32_t col2, int32_t destSheet,
                               int32_t destCol) {
    TXLSWorksheet& source = *GetItems(srcSheet);
    if (srcSheet == destSheet) {
        source.CopyColumns(col1, col2, destCol);
        return;
    }
    if (col2 < col1) return;
    int32_t lastRow = source.Cells()->CalcDimensions() ? 0 : source.Cells()->Dimension().Row2;
    CopyCells(srcSheet, col1, 0, col2, lastRow, destSheet, destCol, 0, XLS_COPY_ALL);
    GetItems(destSheet)->CopyColumnRecords(source.Xc12Sheet()->Columns, col1, col2, destCol);
}

void TXLSWorkbook::MoveColumns(int32_t srcSheet, int32_t col1, int32_t col2, int32_t destSheet,
                               int32_t destCol) {
    TXLSWorksheet& source = *GetItems(srcSheet);
    if (srcSheet == destSheet) {
        source.MoveColumns(col1, col2, destCol);
        return;
    }
    if (col2 < col1) return;
    int32_t lastRow = source.Cells()->CalcDimensions() ? 0 : source.Cells()->Dimension().Row2;
    MoveCells(srcSheet, col1, 0, col2, lastRow, destSheet, destCol, 0, XLS_COPY_ALL);
    GetItems(destSheet)->CopyColumnRecords(source.Xc12Sheet()->Columns, col1, col2, destCol);
    source.ClearColumnRecords(col1, col2);
}

void TXLSWorkbook::CopyRows(int32_t srcSheet, int32_t row1, int32_t row2, int32_t destSheet,
                            int32_t destRow) {
    TXLSWorksheet& source = *GetItems(srcSheet);
    if (srcSheet == destSheet) {
        source.CopyRows(row1, row2, destRow);
        return;
    }
    if (row2 < row1) return;
    int32_t lastCol = source.Cells()->CalcDimensions() ? 0 : source.Cells()->Dimension().Col2;
    CopyCells(srcSheet, 0, row1, lastCol, row2, destSheet, 0, destRow, XLS_COPY_ALL);
    GetItems(destSheet)->Cells()->CopyRowHeaders(*source.Cells(), row1, row2, destRow);
}

void TXLSWorkbook::MoveRows(int32_t srcSheet, int32_t row1, int32_t row2, int32_t destSheet,
                            int32_t destRow) {
    TXLSWorksheet& source = *GetItems(srcSheet);
    if (srcSheet == destSheet) {
        source.MoveRows(row1, row2, destRow);
        return;
    }
    if (row2 < row1) return;
    int32_t lastCol = source.Cells()->CalcDimensions() ? 0 : source.Cells()->Dimension().Col2;
    // The headers go first: deleting the source cells may drop empty rows.
    GetItems(destSheet)->Cells()->CopyRowHeaders(*source.Cells(), row1, row2, destRow);
    MoveCells(srcSheet, 0, row1, lastCol, row2, destSheet, 0, destRow, XLS_COPY_ALL);
    source.Cells()->ClearRowHeaders(row1, row2);
}

void TXLSWorkbook::CopySheet(int32_t srcSheet, int32_t destSheet) {
    if (srcSheet == destSheet) return;
    TXLSWorksheet& source = *GetItems(srcSheet);
    TXLSWorksheet& dest = *GetItems(destSheet);
    TXLSCellMMU& cells = *source.Cells();
    if (!cells.CalcDimensions()) {
        const TXLSCellArea dim = cells.Dimension();
        CopyCells(srcSheet, dim.Col1, dim.Row1, dim.Col2, dim.Row2, destSheet, dim.Col1, dim.Row1,
                  488);
        dest.Cells()->CopyRowHeaders(cells, dim.Row1, dim.Row2, dim.Row1);
    }
    dest.CopyColumnRecords(source.Xc12Sheet()->Columns, 0, XLS_MAXCOL, 0);
    TXc12DataWorksheet& from = *source.Xc12Sheet();
    TXc12DataWorksheet& to = *dest.Xc12Sheet();
    to.MergedCells->Assign(*from.MergedCells);
    to.DataValidations->Assign(*from.DataValidations);
    to.ConditionalFormatting->Assign(*from.ConditionalFormatting);
}
