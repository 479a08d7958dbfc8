// Copying and moving cells, rows, columns and whole sheets between the
// sheets of one workbook, and from another workbook; the workbook's forms of
// the worksheets' row, column and cell edits. Within one sheet every call
// goes to the worksheet's own operation.
#include <algorithm>
#include <map>
#include <vector>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12MergedCells5.h"

// Copies a block between two sheets of this workbook in two independent passes chosen by the
// options: the stored cells, then the merged areas. A copy within one sheet is handed to the
// worksheet and leaves at once, so everything below may take source and destination as different
// cell stores. Corners may come in either order; a block wholly outside the sheet copies nothing.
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
    // Taken after normalizing and clipping, so destCol and destRow say where the corner that
    // remains lands. With col1 = 2 and destCol = 5 the offset is 3, and a cell in column 4 goes to
    // column 7.
    const int32_t deltaCol = destCol - col1, deltaRow = destRow - row1;
    if (HasCopyOption(options, ccoCopyValues)) {
        // Has to come before any cell is copied: the step that keeps table references, further
        // down, works on tokens and passes over a formula that is still text.
        CompileFormulas();
        TXLSCellMMU& from = *source.Cells();
        TXLSCellMMU& to = *dest.Cells();
        // Destination cells whose source position holds no cell go.
        int32_t c2 = int32_t(std::min<int64_t>(int64_t(col2) + deltaCol, XLS_MAXCOL));
        // The sum is made in 64 bits so that a large offset can't wrap before it is cut to the
        // last row. Source rows 10 to 20 copied to row 100 give an offset of 90 and an end of row
        // 110.
        int32_t r2 = int32_t(std::min<int64_t>(int64_t(row2) + deltaRow, XLS_MAXROW));
        for (const TXLSCellPos& p : XLSStoredCells(to, destCol, destRow, c2, r2))
            if (from.EmptyCell(p.Col - deltaCol, p.Row - deltaRow)) {
                to.DeleteCell(p.Col, p.Row);
                // The marks are held apart from the cell store, so deleting the cell alone would
                // leave its old mark on an empty position.
                dest.Xc12Sheet()->CellMarks.SetCell(p.Col, p.Row, 0, false);
            }
        for (const TXLSCellPos& p : XLSStoredCells(from, col1, row1, col2, row2)) {
            const int32_t dc = p.Col + deltaCol, dr = p.Row + deltaRow;
            // Cells that would fall off the sheet are dropped one by one; the rest of the block is
            // still copied.
            if (!InsideExtent(dc, dr)) continue;
            // The copy is owned here, and both ways out of the insert have to give it back through
            // FreeCell: the normal path and the catch block, which then passes the exception on.
            TXLSCellItem copy = from.CopyCell(p.Col, p.Row);
            if (!copy.Data) continue;
            try {
                to.InsertCell(dc, dr, copy);
            } catch (...) {
                from.FreeCell(copy);
                throw;
            }
            from.FreeCell(copy);
            dest.Xc12Sheet()->CellMarks.CopyCell(source.Xc12Sheet()->CellMarks, p.Col, p.Row, dc,
                                                 dr);
            // Structured references keep naming the tables of the source
            // sheet.
            TXLSCellItem moved;
            // Looked up again in the destination, since the temporary copy has already been freed
            // and the tokens to change are those of the stored cell.
            if (to.FindCell(dc, dr, moved) && TXLSCellMMU::IsFormula(moved) &&
                TXLSCellMMU::IsFormulaCompiled(moved)) {
                const uint8_t* ptgs = nullptr;
                const int32_t size = TXLSCellMMU::GetFormulaPtgs(moved, ptgs);
                // The tokens are edited in a copy, because ptgs points at data the cell holds.
                // They are written back only if KeepTablesOfSheet reports a change; a negative
                // size gives an empty vector.
                std::vector<uint8_t> tokens(ptgs, ptgs + std::max(size, 0));
                if (TXLSFormulaHandler::KeepTablesOfSheet(tokens, srcSheet))
                    to.SetFormulaPtgs(dc, dr, moved, tokens.data(), int32_t(tokens.size()));
            }
            // Only the first matching option acts: clearing formulas wins over adjusting, and
            // adjusting over locking the first rows. With none of them set, the references stay as
            // they were copied.
            if (HasCopyOption(options, ccoCopyClearFormulas))
                to.ClearFormulaKeepValue(dc, dr);
            else if (HasCopyOption(options, ccoAdjustCells))
                dest.AdjustCell(p.Col, p.Row, dc, dr, false);
            else if (HasCopyOption(options, ccoLockStartRow))
                // Moved by the copy's offset as a copy within a sheet is,
                // the first rows' references kept.
                dest.AdjustCell(p.Col, p.Row, dc, dr, true);
        }
    }
    if (HasCopyOption(options, ccoCopyMerged)) {
        const TXc12MergedCells& merged = *source.Xc12Sheet()->MergedCells;
        const TXLSCellArea block = SetCellArea(col1, row1, col2, row2);
        std::vector<TXLSCellArea> areas;
        for (int32_t i = 0; i < merged.Count(); ++i) {
            TXLSCellArea overlap;
            // A merged area that straddles the block's edge is carried over only as far as it
            // overlaps. One over columns 1 to 3, copied with a block starting at column 2, arrives
            // two columns wide.
            if (IntersectCellArea(merged.GetItems(i)->GetAsRecArea(), block, overlap))
                areas.push_back(overlap);
        }
        for (const TXLSCellArea& a : areas) {
            int32_t c1 = a.Col1 + deltaCol, r1 = a.Row1 + deltaRow;
            int32_t c2 = a.Col2 + deltaCol, r2 = a.Row2 + deltaRow;
            // Clipping at the sheet's edge or at the block's may leave a single cell, which is no
            // merge and is skipped.
            if (ClipAreaToSheet(c1, r1, c2, r2) && (c1 != c2 || r1 != r2))
                dest.Xc12Sheet()->MergedCells->Include(c1, r1, c2, r2);
        }
    }
}

// Between two sheets a move is a copy followed by a delete of the source block. The order matters:
// if the copy throws, the delete is not reached and the source cells are still there.
void TXLSWorkbook::MoveCells(int32_t srcSheet, int32_t col1, int32_t row1, int32_t col2,
                             int32_t row2, int32_t destSheet, int32_t destCol, int32_t destRow,
                             TCopyCellsOptions options) {
    if (srcSheet == destSheet) {
        GetItems(srcSheet)->MoveCells(col1, row1, col2, row2, destCol, destRow, options);
        return;
    }
    // A block that would cut a merged area of its sheet is refused before
    // anything is copied.
    int32_t c1 = col1, r1 = row1, c2 = col2, r2 = row2;
    // Normalizing and clipping change their arguments, so the check works on its own copies, and
    // CopyCells receives the corners as the caller gave them.
    NormalizeArea(c1, r1, c2, r2);
    if (ClipAreaToSheet(c1, r1, c2, r2) &&
        GetItems(srcSheet)->Xc12Sheet()->MergedCells->CutsArea(c1, r1, c2, r2))
        throw VURORException("Can not change part of a merged cell");
    CopyCells(srcSheet, col1, row1, col2, row2, destSheet, destCol, destRow, options);
    GetItems(srcSheet)->DeleteCells(col1, row1, col2, row2, XLS_DELETE_ALL);
}

// Copies the cells first and the column records after them, as CopyCells handles cells, marks and
// merged areas but no column settings. Between sheets a reversed range does nothing here, though
// CopyCells itself would swap the corners.
void TXLSWorkbook::CopyColumns(int32_t srcSheet, int32_t col1, int32_t col2, int32_t destSheet,
                               int32_t destCol) {
    TXLSWorksheet& source = *GetItems(srcSheet);
    if (srcSheet == destSheet) {
        source.CopyColumns(col1, col2, destCol);
        return;
    }
    if (col2 < col1) return;
    // CalcDimensions returns true for a sheet without cells, and Dimension is read only when it
    // returns false. The last used row bounds the block, so the copy need not span the full height
    // of the sheet.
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
    // Throws if a merged area crosses the edge of the moved columns. As it comes before the two
    // record steps, a refused move leaves the column records of both sheets alone.
    MoveCells(srcSheet, col1, 0, col2, lastRow, destSheet, destCol, 0, XLS_COPY_ALL);
    GetItems(destSheet)->CopyColumnRecords(source.Xc12Sheet()->Columns, col1, col2, destCol);
    // Must follow the copy of the records, which reads them from the source sheet.
    source.ClearColumnRecords(col1, col2);
}

// The row counterpart of CopyColumns: the block runs from column 0 to the last used column, and
// the row headers, which CopyCells between sheets doesn't carry, are copied separately.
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
    // The headers were already copied above, so clearing them here loses nothing that the
    // destination needs.
    source.Cells()->ClearRowHeaders(row1, row2);
}

// Copies used cells to the same addresses, so both offsets are 0, then adds what lies outside the
// cell store: row headers, column records, merged areas, validations and conditional formats.
// Copying a sheet onto itself does nothing.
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
    // Stands outside the test for used cells, since a sheet with no cells may still have column
    // widths or formats.
    dest.CopyColumnRecords(source.Xc12Sheet()->Columns, 0, XLS_MAXCOL, 0);
    TXc12DataWorksheet& from = *source.Xc12Sheet();
    TXc12DataWorksheet& to = *dest.Xc12Sheet();
    // These lists are taken whole and not by block, so that entries lying outside the used cells
    // come along too.
    to.MergedCells->Assign(*from.MergedCells);
    to.DataValidations->Assign(*from.DataValidations);
    to.ConditionalFormatting->Assign(*from.ConditionalFormatting);
}

bool TXLSWorkbook::CopyCells(int32_t srcSheet, const TBaseCellAreas& areas, int32_t destSheet,
                             int32_t destCol, int32_t destRow, bool /*flag*/) {
    // Several areas are refused with a warning and false, before any cell is touched. An empty
    // list counts as success and copies nothing.
    if (areas.Count() > 1) {
        FManager->FErrors->Warning(u"Copy", kErrMultipleAreas);
        return false;
    }
    if (areas.Count() == 1) {
        const TCellArea& a = *areas.GetItems(0);
        CopyCells(srcSheet, a.GetCol1(), a.GetRow1(), a.GetCol2(), a.GetRow2(), destSheet, destCol,
                  destRow, XLS_COPY_ALL);
    }
    return true;
}

namespace {

// The cell formats of a sheet of another workbook, each found in this style
// sheet or added to it once.
class TForeignStyles {
public:
    TForeignStyles(TXc12Manager& from, TXc12Manager& to) : FFrom(from), FTo(to) {}
    // Turns a format index of the source workbook into one of this workbook. The order is:
    // remembered answer, equal format already here, newly added format. An index outside the
    // source's list gives 0.
    int32_t Map(int32_t index) {
        // With one manager on both sides the index already belongs to this style sheet, and a
        // search could only cost time.
        if (&FFrom == &FTo) return index;
        auto at = FMapped.find(index);
        if (at != FMapped.end()) return at->second;
        TXc12XFs& xfs = *FTo.FStyleSheet->FXFs;
        const TXc12XFs& sourceXfs = *FFrom.FStyleSheet->FXFs;
        const TXc12XF* xf =
            index >= 0 && index < sourceXfs.Count() ? sourceXfs.GetItems(index) : nullptr;
        TXc12XF* mine = xf ? xfs.Find(*xf) : nullptr;
        if (!mine && xf) mine = xfs.AddExtern(*xf);
        // The fallback 0 is remembered as well, so every index is resolved once per TForeignStyles
        // object, however many cells share it.
        return FMapped[index] = mine ? mine->GetIndex() : 0;
    }

private:
    TXc12Manager& FFrom;
    TXc12Manager& FTo;
    // Source index to index here. It holds for this pair of managers only, which is why each copy
    // makes its own object.
    std::map<int32_t, int32_t> FMapped;
};

} // namespace

// Copies a block from another workbook by value: nothing that indexes the source's styles, strings
// or links may be stored here as it is. Formats go through TForeignStyles, strings and formulas as
// text. Only stored source cells are visited, so a destination cell facing an empty source
// position is left as it is.
void TXLSWorkbook::CopyCells(TXLSWorkbook& source, int32_t srcSheet, int32_t col1, int32_t row1,
                             int32_t col2, int32_t row2, int32_t destSheet, int32_t destCol,
                             int32_t destRow, bool noFormat) {
    TXLSWorksheet& src = *source.GetItems(srcSheet);
    TXLSWorksheet& dest = *GetItems(destSheet);
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return;
    const int32_t deltaCol = destCol - col1, deltaRow = destRow - row1;
    TXLSCellMMU& from = *src.Cells();
    TXLSCellMMU& to = *dest.Cells();
    TForeignStyles styles(*source.FManager, *FManager);
    // The copied formulas are texts until compiled.
    FCompiled = false;
    for (const TXLSCellPos& p : XLSStoredCells(from, col1, row1, col2, row2)) {
        const int32_t dc = p.Col + deltaCol, dr = p.Row + deltaRow;
        if (!InsideExtent(dc, dr)) continue;
        const TXLSCellItem cell = from.FindCell(p.Col, p.Row);
        if (!cell.Data) continue;
        // Read before anything is stored: with noFormat the destination's own format is kept, and
        // the formula branch below deletes that cell before it writes the new one.
        const int32_t xf = noFormat ? to.GetStyle(dc, dr) : styles.Map(TXLSCellMMU::GetStyle(cell));
        switch (TXLSCellMMU::CellType(cell)) {
        case xctBlank:
            to.StoreBlank(dc, dr, xf);
            break;
        case xctBoolean:
            to.StoreBoolean(dc, dr, xf, TXLSCellMMU::GetBoolean(cell));
            break;
        case xctError:
            to.StoreError(dc, dr, xf, TXLSCellMMU::GetError(cell));
            break;
        case xctString:
            // Asked of the source's cell store, and passed on as text, so no string index of the
            // other workbook gets in.
            to.StoreString(dc, dr, xf, from.GetString(cell));
            break;
        case xctFloat:
            to.StoreFloat(dc, dr, xf, TXLSCellMMU::GetFloat(cell));
            break;
        default: {
            if (!TXLSCellMMU::IsFormula(cell)) break;
            // The formula as text, its relative references moved to the new
            // position in the source workbook's terms; one that was compiled
            // there is compiled here against this workbook's sheets, names
            // and links, so that the file gets it in its own form (an
            // external book by its number) and not as the text it shows.
            UnicodeString text;
            const bool compiled = TXLSCellMMU::IsFormulaCompiled(cell);
            if (compiled) {
                const uint8_t* ptgs = nullptr;
                const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
                // AdjustCell rewrites the tokens in place, so it gets a copy and the source
                // formula stays unchanged.
                std::vector<uint8_t> tokens(ptgs, ptgs + std::max(size, 0));
                // Example: =A1 in B2, copied to D5, has offsets of 2 columns and 3 rows, and its
                // relative reference becomes C4. With both offsets 0 the tokens are decoded as
                // they are.
                if (deltaCol != 0 || deltaRow != 0)
                    source.Formulas()->AdjustCell(tokens.data(), size, deltaCol, deltaRow, false);
                text =
                    source.Formulas()->DecodeFormula(&from, srcSheet, tokens.data(), size, false);
            } else {
                text = TXLSCellMMU::GetFormula(cell);
            }
            // The cached result goes with it.
            const TXLSCellType type = TXLSCellMMU::CellType(cell);
            // All four kinds of result are read, but the cell type decides which one is stored; a
            // formula that is not of the string, boolean or error type takes the number.
            const double number = TXLSCellMMU::GetFormulaValFloat(cell);
            const UnicodeString str = TXLSCellMMU::GetFormulaValString(cell);
            const bool boolean = TXLSCellMMU::GetFormulaValBoolean(cell);
            const TXc12CellError error = TXLSCellMMU::GetFormulaValError(cell);
            to.DeleteCell(dc, dr);
            switch (type) {
            case xctStringFormula:
                to.AddFormula(dc, dr, xf, text, str);
                break;
            case xctBooleanFormula:
                to.AddFormula(dc, dr, xf, text, boolean);
                break;
            case xctErrorFormula:
                to.AddFormula(dc, dr, xf, text, error);
                break;
            default:
                to.AddFormula(dc, dr, xf, text, number);
                break;
            }
            // Done after AddFormula, which stores the text this call compiles. A formula that was
            // still text in the source is left as text, and the FCompiled flag cleared above keeps
            // it due for compiling.
            if (compiled) dest.CompileFormula(dc, dr);
            break;
        }
        }
        // The show-phonetic flag goes with the cell; value metadata points
        // into the source workbook's own metadata part and stays behind.
        const TXc12CellMark* mark = src.Xc12Sheet()->CellMarks.FindCell(p.Col, p.Row);
        // Set even when the source has no mark: a null mark gives false, which clears a flag left
        // from the destination's former cell.
        dest.Xc12Sheet()->CellMarks.SetCell(dc, dr, 0, mark && mark->Ph);
        // A row both sheets have takes the source row's height.
        const TXLSMMURowHeader* header = from.FindRow(p.Row);
        TXLSMMURowHeader* mine = to.FindRow(dr);
        // Reached once for each copied cell, so a row that has no stored cell within the area
        // doesn't get its height here.
        if (header && mine) mine->Height = header->Height;
    }
    // The source's merged areas within the area replace the destination's
    // there.
    const TXc12MergedCells& merged = *src.Xc12Sheet()->MergedCells;
    std::vector<TXLSCellArea> areas;
    for (int32_t i = 0; i < merged.Count(); ++i) {
        const TXLSCellArea a = merged.GetItems(i)->GetAsRecArea();
        // Unlike the copy within the workbook, an area has to lie wholly inside the block. For a
        // block over columns 1 to 3, a merge over columns 3 and 4 is left out, not trimmed.
        if (a.Col1 >= col1 && a.Col2 <= col2 && a.Row1 >= row1 && a.Row2 <= row2)
            areas.push_back(a);
    }
    if (!areas.empty()) {
        TXc12MergedCells& target = *dest.Xc12Sheet()->MergedCells;
        for (const TXLSCellArea& a : areas) {
            int32_t c1 = a.Col1 + deltaCol, r1 = a.Row1 + deltaRow;
            int32_t c2 = a.Col2 + deltaCol, r2 = a.Row2 + deltaRow;
            if (!ClipAreaToSheet(c1, r1, c2, r2)) continue;
            target.Include(c1, r1, c2, r2);
        }
    }
}

// Copies in the order sheet defaults, cells, column records, row headers. Formats are mapped into
// this workbook throughout; a source that is this same workbook takes the simpler form, which
// needs no mapping.
void TXLSWorkbook::CopySheet(TXLSWorkbook& source, int32_t srcSheet, int32_t destSheet) {
    if (&source == this) {
        CopySheet(srcSheet, destSheet);
        return;
    }
    TXLSWorksheet& src = *source.GetItems(srcSheet);
    TXLSWorksheet& dest = *GetItems(destSheet);
    dest.Xc12Sheet()->SheetFormatPr.Assign(src.Xc12Sheet()->SheetFormatPr);
    TXLSCellMMU& cells = *src.Cells();
    const bool empty = cells.CalcDimensions();
    const TXLSCellArea dim = cells.Dimension();
    // Starts at 0, 0 and not at the first used cell, so every cell keeps its address and formulas
    // need no adjusting.
    if (!empty) CopyCells(source, srcSheet, 0, 0, dim.Col2, dim.Row2, destSheet, 0, 0, false);
    // Column records with their formats found or added here.
    TForeignStyles styles(*source.FManager, *FManager);
    TXc12XFs& xfs = *FManager->FStyleSheet->FXFs;
    // The records are rebuilt in a temporary list, because CopyColumnRecords gets no style mapping
    // and the source's own records must stay unchanged.
    TXc12Columns columns;
    const TXc12Columns& from = src.Xc12Sheet()->Columns;
    for (int32_t i = 0; i < from.Count(); ++i) {
        const TXc12Column* column = from.GetItems(i);
        if (!column) continue;
        TXc12Column* copy = columns.Add();
        copy->Assign(*column);
        // Replaces whatever Assign put there with a format owned by this workbook's style sheet; a
        // column without a format keeps null.
        copy->Style = column->Style ? xfs.GetItems(styles.Map(column->Style->GetIndex())) : nullptr;
    }
    // Old records go first, so that columns the source has no record for don't keep the
    // destination's settings.
    dest.ClearColumnRecords(0, XLS_MAXCOL);
    dest.CopyColumnRecords(columns, 0, XLS_MAXCOL, 0);
    // Row headers of rows 0..the last used row, their formats mapped.
    if (!empty) {
        TXLSCellMMU& to = *dest.Cells();
        for (int32_t row = 0; row <= dim.Row2; ++row) {
            const TXLSMMURowHeader* header = cells.FindRow(row);
            if (!header) continue;
            // Copied by value so that the mapped style index is written to this copy and not to
            // the source's header.
            TXLSMMURowHeader copy = *header;
            copy.Style = uint16_t(styles.Map(header->Style));
            to.StoreRowHeader(row, copy);
        }
    }
}

// Picks the sheet and leaves the work to the worksheet; the two forms below that take areas end
// here as well.
void TXLSWorkbook::DeleteCells(int32_t sheet, int32_t col1, int32_t row1, int32_t col2,
                               int32_t row2, TXLSDeleteOptions options) {
    GetItems(sheet)->DeleteCells(col1, row1, col2, row2, options);
}

void TXLSWorkbook::DeleteCells(int32_t sheet, const TCellArea& area, TXLSDeleteOptions options) {
    DeleteCells(sheet, area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2(), options);
}

void TXLSWorkbook::DeleteCells(int32_t sheet, const TBaseCellAreas& areas,
                               TXLSDeleteOptions options) {
    // Areas are deleted one at a time in list order, so an exception partway leaves the earlier
    // ones deleted. An empty list does nothing.
    for (int32_t i = 0; i < areas.Count(); ++i)
        DeleteCells(sheet, *areas.GetItems(i), options);
}

// Takes a start and a count, whereas the delete and clear forms below take a first and a last
// index. All of them pass their arguments on unchecked, so any limits are the worksheet's to
// apply.
void TXLSWorkbook::InsertColumns(int32_t sheet, int32_t col, int32_t count) {
    GetItems(sheet)->InsertColumns(col, count);
}

void TXLSWorkbook::InsertRows(int32_t sheet, int32_t row, int32_t count) {
    GetItems(sheet)->InsertRows(row, count);
}

void TXLSWorkbook::DeleteColumns(int32_t sheet, int32_t col1, int32_t col2) {
    GetItems(sheet)->DeleteColumns(col1, col2);
}

void TXLSWorkbook::DeleteRows(int32_t sheet, int32_t row1, int32_t row2) {
    GetItems(sheet)->DeleteRows(row1, row2);
}

void TXLSWorkbook::ClearColumns(int32_t sheet, int32_t col1, int32_t col2) {
    GetItems(sheet)->ClearColumns(col1, col2);
}

void TXLSWorkbook::ClearRows(int32_t sheet, int32_t row1, int32_t row2) {
    GetItems(sheet)->ClearRows(row1, row2);
}
