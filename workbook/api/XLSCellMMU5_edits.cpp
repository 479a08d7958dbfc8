// The cell store: iteration, the used area and the row and column edits.
#include <cstdlib>
#include <cstring>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

// Walks, measures and rearranges the cells of a store that keeps its rows as vectors in blocks of
// XLS_MMU_BLOCKROWS rows. A row number splits into a block index and a slot, and the block manager
// works on one selected block at a time, so a block has to be selected before its slots are
// addressed. The walk keeps its position in FIterate, which BeginIterate or BeginIterateRow must
// set before the IterateNext methods are called. The inserts check the sheet's limits before they
// move anything, and the removals release items before freeing the memory that holds them.
constexpr int32_t kMaxInt = 2147483647;
constexpr int32_t kMinDim = -2147483646;

} // namespace

// Iteration.

void TXLSCellMMU::BeginIterateRow(int32_t row) {
    // The walk stands on this row without visiting it: IterateNextRow looks from the row after it,
    // so -1 starts the walk at row 0.
    FIterate.Row = row;
    FIterate.Col = -1;
    FIterate.RunLeft = 0;
    // The end of the walk is fixed here, so rows added below it while the walk runs are not
    // visited.
    FIterate.LastRow = GetLastRow();
    FIterate.Ended = false;
    FIterate.RowHeader = nullptr;
    FIterate.Cell = TXLSCellItem{};
}

bool TXLSCellMMU::IterateNextRow() {
    if (FIterate.Ended) return false;
    int32_t r = FIterate.Row + 1;
    if (r < 0) r = 0;
    while (r <= FIterate.LastRow) {
        int32_t b = r / XLS_MMU_BLOCKROWS;
        if (b >= BlockCount()) break;
        if (!FBlocks[size_t(b)].Memory) {
            // A block without memory has no rows, so the search jumps to the first row of the next
            // block.
            r = (b + 1) * XLS_MMU_BLOCKROWS;
            continue;
        }
        SelectBlock(b);
        int32_t slot = r % XLS_MMU_BLOCKROWS;
        // GetNextVector moves slot forward to the next row present in the block. That row can lie
        // below LastRow when rows were added during the walk, hence the second test.
        if (FBlockManager->GetNextVector(slot) &&
            b * XLS_MMU_BLOCKROWS + slot <= FIterate.LastRow) {
            FIterate.Row = b * XLS_MMU_BLOCKROWS + slot;
            FIterate.Col = -1;
            FIterate.RunLeft = 0;
            FIterate.RowHeader = RowHeader(slot);
            return true;
        }
        r = (b + 1) * XLS_MMU_BLOCKROWS;
    }
    // Row -1 makes IterateNextCol fail as well, and Ended keeps later calls from starting again at
    // row 0.
    FIterate.Row = -1;
    FIterate.Ended = true;
    FIterate.RowHeader = nullptr;
    return false;
}

// Steps to the next cell of the current row by one of two ways: a pointer step inside a run of
// equal items, or a search from the column after the current one. False means the row has no more
// cells and leaves the row position as it is.
bool TXLSCellMMU::IterateNextCol() {
    TXLSCellMMUIterate& it = FIterate;
    // The next item of the run the walk stands on: the bytes after the
    // current item, while nothing changed in the store.
    if (it.RunLeft > 0 && it.RunChanges == FBlockManager->Changes()) {
        --it.RunLeft;
        ++it.Col;
        it.Cell.Data += it.RunItemSize;
        return true;
    }
    it.RunLeft = 0;
    if (FIterate.Ended || FIterate.Row < 0) return false;
    int32_t b = FIterate.Row / XLS_MMU_BLOCKROWS;
    if (b >= BlockCount()) return false;
    SelectBlock(b);
    int32_t slot = FIterate.Row % XLS_MMU_BLOCKROWS;
    if (!FBlockManager->HasVector(slot)) return false;
    FBlockManager->SetVector(slot);
    // The header pointer follows the buffer when it moved.
    FIterate.RowHeader = RowHeader(slot);
    // GetNextItem takes the first column to try and moves it to the column found, so gaps in the
    // row are skipped.
    int32_t item = FIterate.Col + 1;
    int32_t xlate = 0;
    uint8_t* p = FBlockManager->GetNextItem(item, xlate);
    if (!p) return false;
    FIterate.Col = item;
    FIterate.Cell.XLate = xlate;
    FIterate.Cell.Data = p;
    // The finder stands on the item's run: the items after it there.
    if (!(xlate & xcExtendedFlag)) {
        const TXLSMMUVectorIterator& run = FBlockManager->VectorManager().Finder();
        // Counts the items still to come in the run: with a run of 4 items from column 3 and the
        // walk on column 3, 3 + 4 - 3 - 1 leaves 3 pointer steps. Extended items carry their own
        // sizes, so no fixed step exists for them and RunLeft stays 0.
        it.RunLeft = run.RunFirst() + run.RunCount() - item - 1;
        it.RunItemSize = FSettings.XLateSizes[xlate];
        it.RunChanges = FBlockManager->Changes();
    }
    return true;
}

// Goes through the cells row by row; the loop passes over rows that turn out to have no cells.
bool TXLSCellMMU::IterateNext() {
    while (!IterateNextCol())
        if (!IterateNextRow()) return false;
    return true;
}

// Starting from row - 1 lets the given row itself be found. The walk then stands before the first
// cell of that row or the next one present, so IterateNext has to be called to reach a cell.
void TXLSCellMMU::BeginIterate(int32_t row) {
    BeginIterateRow(row - 1);
    IterateNextRow();
    BeginIterateCol();
}

double TXLSCellMMU::IterGetFloat() const {
    int32_t code = FIterate.Cell.XLate & 0x1F;
    // The range test relies on the numeric codes from xcInt8 to xcDouble being consecutive.
    if (!(FIterate.Cell.XLate & xcExtendedFlag) && code >= xcInt8 && code <= xcDouble)
        return GetFloat(FIterate.Cell);
    throw VURORException("Invalid float XLate");
}

int32_t TXLSCellMMU::IterGetStringIndex() const {
    // Extended items are refused here, so the text result of a formula does not count as a string
    // index.
    int32_t index = (FIterate.Cell.XLate & xcExtendedFlag) ? -1 : GetStringSST(FIterate.Cell);
    if (index < 0) throw VURORException("Invalid string XLate");
    return index;
}

// Dimension.

int32_t TXLSCellMMU::GetLastRow() const {
    if (FBlocks.empty()) return -1;
    const TXLSMMUBlock& last = FBlocks.back();
    int32_t base = (BlockCount() - 1) * XLS_MMU_BLOCKROWS;
    for (int32_t slot = XLS_MMU_BLOCKROWS - 1; slot >= 0; --slot)
        if (last.VectorsOffs[slot] >= 0) return base + slot;
    // The last block has no rows, so this is the last row number of the block before it, whether
    // or not that row exists. The result is an upper bound for loops; HighestRowWithVector finds a
    // row that is really there.
    return base - 1;
}

int32_t TXLSCellMMU::HighestRowWithVector() const {
    for (int32_t b = BlockCount() - 1; b >= 0; --b) {
        const TXLSMMUBlock& block = FBlocks[size_t(b)];
        if (!block.Memory) continue;
        for (int32_t slot = XLS_MMU_BLOCKROWS - 1; slot >= 0; --slot)
            if (block.VectorsOffs[slot] >= 0) return b * XLS_MMU_BLOCKROWS + slot;
    }
    return -1;
}

bool TXLSCellMMU::CalcDimensions() {
    ClearCellArea(FDimension);
    if (!FBlocks.empty()) {
        // Both ends start at the opposite extremes, so the first real value replaces them through
        // min and max.
        FDimension.Col1 = FDimension.Row1 = kMaxInt;
        FDimension.Col2 = FDimension.Row2 = kMinDim;
    }
    for (int32_t b = 0; b < BlockCount(); ++b) {
        if (!FBlocks[size_t(b)].Memory) continue;
        SelectBlock(b);
        int32_t minV = kMaxInt, maxV = kMinDim, minItem = kMaxInt, maxItem = kMinDim;
        FBlockManager->CalcDimensions(minV, maxV, minItem, maxItem);
        // An untouched minV means the block reported no rows; adding the block's first row to
        // kMaxInt would overflow.
        if (minV != kMaxInt) {
            FDimension.Row1 = std::min(FDimension.Row1, minV + b * XLS_MMU_BLOCKROWS);
            FDimension.Row2 = std::max(FDimension.Row2, maxV + b * XLS_MMU_BLOCKROWS);
        }
        FDimension.Col1 = std::min(FDimension.Col1, minItem);
        FDimension.Col2 = std::max(FDimension.Col2, maxItem);
    }
    // Sentinels that no cell replaced fail this test too, so a store whose blocks hold no cells
    // ends up as the area 0, 0, 0, 0 and true is returned.
    if (FDimension.Col1 > XLS_MAXCOL + 1 || FDimension.Col2 > XLS_MAXCOL + 1 ||
        FDimension.Row1 > XLS_MAXROW + 1 || FDimension.Row2 > XLS_MAXROW + 1 ||
        FDimension.Col2 < 0 || FDimension.Row2 < 0) {
        FDimension = SetCellArea(0, 0, 0, 0);
        return true;
    }
    return false;
}

void TXLSCellMMU::CalcRowDimensions(int32_t row, int32_t& col1, int32_t& col2) {
    // A row outside the blocks gives -1 for both columns, while a block without memory leaves
    // kMaxInt and kMinDim, so that col1 is greater than col2.
    col1 = col2 = -1;
    if (row < 0 || row / XLS_MMU_BLOCKROWS >= BlockCount()) return;
    col1 = kMaxInt;
    col2 = kMinDim;
    if (!FBlocks[size_t(row / XLS_MMU_BLOCKROWS)].Memory) return;
    SelectBlock(row / XLS_MMU_BLOCKROWS);
    int32_t minV = kMaxInt, maxV = kMinDim;
    FBlockManager->CalcDimensions(minV, maxV, col1, col2);
}

// Helpers of the edits.

void TXLSCellMMU::ReleaseRowItems(int32_t slot, int32_t col1, int32_t col2) {
    // Releases the items from col1 to col2 but leaves their bytes in the row. The caller must have
    // the row's block selected and must remove or overwrite the items afterwards, or they would be
    // released twice.
    FBlockManager->SetVector(slot);
    int32_t item = col1;
    int32_t xlate = 0;
    while (uint8_t* p = FBlockManager->GetNextItem(item, xlate)) {
        if (item > col2) break;
        ReleaseItem(TXLSCellItem{xlate, p});
        ++item;
    }
}

void TXLSCellMMU::RemoveRowVector(int32_t row) {
    int32_t b = row / XLS_MMU_BLOCKROWS;
    if (b >= BlockCount()) return;
    SelectBlock(b);
    int32_t slot = row % XLS_MMU_BLOCKROWS;
    if (!FBlockManager->HasVector(slot)) return;
    FEdited = true;
    // The items and the header style are read from the row's own memory, so both are released
    // before FreeVector drops it.
    ReleaseRowItems(slot, 0, XLS_MAXCOL);
    FStyles->XFEditor().FreeStyle(RowHeader(slot)->Style);
    FBlockManager->FreeVector(slot);
}

// Moves a whole row with its header and replaces what stood at dst. The uses of strings and styles
// travel with the bytes, so no counts change for the moved row. A missing source row returns early
// and leaves dst untouched.
void TXLSCellMMU::MoveRow(int32_t src, int32_t dst) {
    if (src == dst) return;
    int32_t bs = src / XLS_MMU_BLOCKROWS, bd = dst / XLS_MMU_BLOCKROWS;
    int32_t ss = src % XLS_MMU_BLOCKROWS, sd = dst % XLS_MMU_BLOCKROWS;
    if (bs >= BlockCount() || FBlocks[size_t(bs)].VectorsOffs[ss] < 0) return;
    FEdited = true;
    if (bd >= BlockCount()) ExtendBlocks(dst);
    if (FBlocks[size_t(bd)].VectorsOffs[sd] >= 0) RemoveRowVector(dst);
    if (bs == bd) {
        // Selected anew because RemoveRowVector or ExtendBlocks may have run in between.
        SelectBlock(bs);
        FBlockManager->MoveVector(ss, sd);
        return;
    }
    SelectBlock(bs);
    // The two rows lie in different blocks and one block is selected at a time, so the row travels
    // in a copy outside both.
    uint8_t* copy = FBlockManager->CopyVector(ss);
    FBlockManager->FreeVector(ss);
    SelectBlock(bd);
    FBlockManager->InsertVector(sd, copy);
    TXLSMMUBlockManager::FreeCopy(copy);
}

// Column edits.

void TXLSCellMMU::InsertColumns(int32_t col, int32_t count) {
    if (count < 1 || col < 0 || col > XLS_MAXCOL) return;
    // This pass changes nothing: it throws before the first row is shifted, so a refused insert
    // leaves the sheet whole. A last cell two columns before XLS_MAXCOL allows a count of 2 and
    // refuses 3. Rows that end before col do not move and are not tested.
    ForEachRow(0, XLS_MAXROW, [&](int32_t row, int32_t slot) {
        FBlockManager->SetVector(slot);
        int32_t last = FBlockManager->VectorItemsCount_() - 1;
        if (last >= col && int64_t(last) + count > XLS_MAXCOL)
            throw VURORException("Can not insert " + std::to_string(count) + " columns: the cell " +
                                 win::wide_to_utf8(ColRowToRefStr(last, row)) +
                                 " would move past the last column of the sheet");
    });
    FEdited = true;
    for (int32_t b = 0; b < BlockCount(); ++b) {
        if (!FBlocks[size_t(b)].Memory) continue;
        SelectBlock(b);
        FBlockManager->InsertEmptyAll(col, count);
    }
}

void TXLSCellMMU::RemoveColumns(int32_t col1, int32_t col2, bool shift) {
    if (col1 > col2 || col1 < 0 || col2 > XLS_MAXCOL) return;
    FEdited = true;
    TXc12XFEditor& editor = FStyles->XFEditor();
    ForEachRow(0, XLS_MAXROW, [&](int32_t, int32_t slot) {
        // Read first, because removing the row's last cells can free the whole row and its header
        // with it.
        int32_t headerStyle = RowHeader(slot)->Style;
        ReleaseRowItems(slot, col1, col2);
        // With shift, the items behind col2 move to col1: removing columns 2 to 4 brings column 5
        // to column 2. Without it the columns stay as a gap.
        if (shift)
            FBlockManager->MoveMem(slot, col2 + 1, col1);
        else
            FBlockManager->FreeMem(slot, col1, col2);
        if (!FBlockManager->HasVector(slot)) editor.FreeStyle(headerStyle); // the row went
    });
}

void TXLSCellMMU::DeleteColumns(int32_t col1, int32_t col2) {
    RemoveColumns(col1, col2, false);
}

void TXLSCellMMU::DeleteAndShiftColumns(int32_t col1, int32_t col2) {
    RemoveColumns(col1, col2, true);
}

// Row edits.

void TXLSCellMMU::InsertRows(int32_t row, int32_t count) {
    if (count < 1 || row < 0 || row > XLS_MAXROW) return;
    int32_t last = GetLastRow();
    if (row > last) return;
    int32_t highest = HighestRowWithVector();
    // Tested on the highest row that really exists, in 64 bits so that a large count can not
    // overflow, and before any row has moved.
    if (highest >= row && int64_t(highest) + count > XLS_MAXROW)
        throw VURORException("Can not insert " + std::to_string(count) + " rows: row " +
                             std::to_string(int64_t(highest) + 1) +
                             " would move past the last row of the sheet");
    int32_t newLast = int32_t(std::min<int64_t>(int64_t(last) + count, XLS_MAXROW));
    if (newLast / XLS_MMU_BLOCKROWS >= BlockCount()) ExtendBlocks(newLast);
    // Runs from the bottom up so that each destination is already vacated: with rows 5 and 6 and a
    // count of 1, row 6 goes to 7 before 5 goes to 6. The other way round, row 6 would be replaced
    // by row 5.
    for (int32_t r = std::min(last, highest); r >= row; --r) {
        int32_t b = r / XLS_MMU_BLOCKROWS;
        if (!FBlocks[size_t(b)].Memory) {
            r = b * XLS_MMU_BLOCKROWS; // the loop steps to the block before
            continue;
        }
        MoveRow(r, r + count);
    }
    int32_t end = int32_t(std::min<int64_t>(int64_t(row) + count - 1, XLS_MAXROW));
    for (int32_t r = row; r <= end && r / XLS_MMU_BLOCKROWS < BlockCount(); ++r)
        RemoveRowVector(r);
}

void TXLSCellMMU::DeleteRows(int32_t row1, int32_t row2) {
    if (row1 > row2 || row1 < 0 || row2 > XLS_MAXROW || FBlocks.empty()) return;
    // The rows below keep their numbers; this only empties the range.
    ForEachRow(row1, row2, [this](int32_t row, int32_t) { RemoveRowVector(row); });
    TrimEndBlocks();
}

void TXLSCellMMU::DeleteAndShiftRows(int32_t row1, int32_t row2) {
    if (row1 > row2 || row1 < 0 || row2 > XLS_MAXROW || FBlocks.empty()) return;
    DeleteRows(row1, row2);
    int32_t n = row2 - row1 + 1;
    // Relies on ascending rows: after removing rows 3 to 5, n is 3 and row 6 moves to 3, then 7 to
    // 4, always into a place already emptied.
    ForEachRow(row2 + 1, XLS_MAXROW, [&](int32_t row, int32_t) { MoveRow(row, row - n); });
    // Moving rows up can empty blocks at the end that DeleteRows had to keep.
    TrimEndBlocks();
}

// Single cells.

TXLSCellItem TXLSCellMMU::CopyCell(int32_t col, int32_t row) {
    // Returns a copy on the heap that stays valid while the store changes. The caller owns it and
    // must give it to FreeCell; an empty position gives an item without data.
    TXLSCellItem cell;
    if (!FindCell(col, row, cell)) return {};
    int32_t size = ItemSize(cell.XLate, cell.Data, FSettings);
    auto* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, cell.Data, size_t(size));
    int32_t index = GetStringSST(cell);
    // The copy holds a use of its shared string, so the string outlives the deletion of the
    // original cell.
    if (index >= 0) FSST->UsesString(index);
    return TXLSCellItem{cell.XLate, copy};
}

// Stores a copied item at a position. The item's bytes must lie outside the store, as in the
// copies from CopyCell, because they are read after the allocation, which may move the buffer.
void TXLSCellMMU::InsertCell(int32_t col, int32_t row, const TXLSCellItem& cell) {
    if (!cell.Data) return;
    CheckPos(col, row);
    XLateToCellType(cell.XLate);
    FEdited = true;
    if (IsFormula(cell)) FMayHoldFormulas = true;
    int32_t size = ItemSize(cell.XLate, cell.Data, FSettings);
    TakeUses(col, row, CheckedStyle(GetStyle(cell)), GetStringSST(cell));
    int32_t slot = row % XLS_MMU_BLOCKROWS;
    if (cell.XLate & xcExtendedFlag) {
        // The allocation covers the record without its two-byte size word, which stays as
        // AllocMemEx set it: a 20-byte item asks for 18 bytes and copies from offset 2.
        uint8_t* p = FBlockManager->AllocMemEx(slot, col, cell.XLate & 0x7F, size - 2);
        std::memcpy(p + 2, cell.Data + 2, size_t(size) - 2);
    } else {
        std::memcpy(FBlockManager->AllocMem(slot, col, cell.XLate), cell.Data, size_t(size));
    }
}

void TXLSCellMMU::MoveCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow) {
    if (col == destCol && row == destRow) return;
    // Checked before the copy exists, so a bad destination leaves nothing to free.
    CheckPos(destCol, destRow);
    TXLSCellItem copy = CopyCell(col, row);
    if (copy.Data) {
        try {
            InsertCell(destCol, destRow, copy);
        } catch (...) {
            FreeCell(copy);
            throw;
        }
        FreeCell(copy);
    }
    DeleteCell(col, row);
}

void TXLSCellMMU::ExchangeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    if (col1 == col2 && row1 == row2) return;
    CheckPos(col1, row1);
    CheckPos(col2, row2);
    // Both cells are copied before either is overwritten; an empty one clears the other position.
    TXLSCellItem first = CopyCell(col1, row1);
    TXLSCellItem second = CopyCell(col2, row2);
    try {
        if (second.Data)
            InsertCell(col1, row1, second);
        else
            DeleteCell(col1, row1);
        if (first.Data)
            InsertCell(col2, row2, first);
        else
            DeleteCell(col2, row2);
    } catch (...) {
        FreeCell(first);
        FreeCell(second);
        throw;
    }
    FreeCell(first);
    FreeCell(second);
}

// Row headers.

void TXLSCellMMU::CopyRowHeaders(TXLSCellMMU& source, int32_t row1, int32_t row2, int32_t destRow) {
    if (row1 > row2 || row1 < 0 || row2 > XLS_MAXROW) return;
    TXc12XFEditor& editor = FStyles->XFEditor();
    // Within one store, copying down runs from the last row up, so that no
    // source header is overwritten before it was read.
    const bool backwards = &source == this && destRow > row1;
    for (int32_t i = 0; i <= row2 - row1; ++i) {
        int32_t r = backwards ? row2 - i : row1 + i;
        int64_t dest = int64_t(destRow) + (r - row1);
        if (dest < 0 || dest > XLS_MAXROW) continue;
        TXLSMMURowHeader* sourceHeader = source.FindRow(r);
        // Copied by value, since the lookup of the destination row may select another block or
        // find the same row's header.
        TXLSMMURowHeader header = sourceHeader ? *sourceHeader : FDefaultRowHdr;
        TXLSMMURowHeader* destHeader = FindRow(int32_t(dest));
        if (sourceHeader) {
            StoreRowHeader(int32_t(dest), header);
        } else if (destHeader) {
            // The destination exists but the source does not, so the header falls back to the
            // default and its style use is exchanged. When neither row exists, none is created.
            editor.UseDefault();
            editor.FreeStyle(destHeader->Style);
            *destHeader = FDefaultRowHdr;
        }
    }
}

void TXLSCellMMU::ClearRowHeaders(int32_t row1, int32_t row2) {
    if (row1 > row2 || row1 < 0 || row2 > XLS_MAXROW) return;
    TXc12XFEditor& editor = FStyles->XFEditor();
    ForEachRow(row1, row2, [&](int32_t, int32_t slot) {
        FBlockManager->SetVector(slot);
        TXLSMMURowHeader* header = RowHeader(slot);
        editor.FreeStyle(header->Style);
        // A row without items was kept for its header, so it goes completely; a row with cells
        // needs a header and gets the default one.
        if (FBlockManager->VectorItemsCount_() == 0) {
            FBlockManager->FreeVector(slot);
        } else {
            *header = FDefaultRowHdr;
            editor.UseDefault();
        }
    });
}

bool TXLSCellMMU::CheckIntegrity(std::vector<UnicodeString>* list) {
    for (int32_t b = 0; b < BlockCount(); ++b) {
        if (!FBlocks[size_t(b)].Memory) continue;
        SelectBlock(b);
        // Stops at the first block that fails, so problems in later blocks are not reported.
        if (!FBlockManager->WalkVectors(list, b * XLS_MMU_BLOCKROWS)) return false;
    }
    return true;
}
