// The cell store: cells read from a file. The package reader stores a row's
// cells in ascending columns, so nearly every cell lands behind the last cell
// of its row, whose vector is the last one in its block's buffer (rows are
// read in order). Such a cell is appended to the buffer's end at once: the
// last run of equal items grows by one item (up to 127), or a new run starts
// behind empty runs for the columns skipped, the bytes Alloc writes for an
// item at the end; the first cell of a row makes the row's vector at its
// block's end, as Store* does. A cell over or before an existing cell, or in
// a row whose vector is not at its block's end, goes through the Store*
// operation of its kind.
#include <cstring>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

uint8_t* TXLSCellMMU::AppendItem(int32_t col, int32_t row, int32_t style, int32_t code,
                                 int32_t sstIndex) {
    CheckPos(col, row);
    TXc12XF* xf = CheckedStyle(style);
    const int32_t b = row / XLS_MMU_BLOCKROWS, slot = row % XLS_MMU_BLOCKROWS;
    const int32_t xlate = (style != 0 || code == xcBlank) ? code | xcStyleFlag : code;
    const int32_t size = FSettings.XLateSizes[xlate];
    TXLSMMUBlock* block = size_t(b) < FBlocks.size() ? &FBlocks[size_t(b)] : nullptr;
    int32_t offs = block ? block->VectorsOffs[slot] : -1;
    // The vector's size and item count, and whether the item joins its last
    // run (the last run is never an empty run, and an extended run's XLate
    // byte has bit 7 set, which xlate has not).
    int32_t count = 0, vsize = FSettings.RunsOffset(), last = 0;
    bool join = false;
    if (offs >= 0) {
        const uint8_t* vector = block->Memory + offs;
        count = XLSReadU16(vector);
        if (col < count) return nullptr; // a cell there may be replaced
        if (count > 0) {
            last = XLSReadI32(vector + 2);
            vsize = last + FBlockManager->VectorManager().GetItemsBlockSize(vector + last);
            join = col == count && vector[last] < XLS_MMU_MAXRUN && vector[last + 1] == xlate;
        }
        if (offs + vsize != block->MemSize) return nullptr; // other rows lie behind
    }
    // The uses, as TakeUses takes them; a new row's header takes one use of
    // the default format, and its vector goes to the block's end.
    if (sstIndex >= 0) FSST->UsesString(sstIndex);
    FStyles->XFEditor().UseStyle(xf);
    const int32_t gap = col - count;
    const int32_t empties = join || gap <= 0 ? 0 : TXLSMMUVectorManager::GetEmptySlotCount(gap);
    const int32_t bytes = join ? size : empties + size + 2;
    if (offs < 0) {
        ExtendBlocks(row);
        FStyles->XFEditor().UseDefault();
        FBlockManager->NewVector(slot);
        block = &FBlocks[size_t(b)];
        offs = block->VectorsOffs[slot];
    }
    uint8_t* p;
    if (block->MemSize + bytes <= block->AllocSize) {
        // The buffer does not move: the block manager's places stay valid.
        p = block->Memory + block->MemSize;
        block->MemSize += bytes;
    } else {
        SelectBlock(b);
        FBlockManager->SetVector(slot);
        p = FBlockManager->AddMem_(bytes);
    }
    uint8_t* v = block->Memory + offs;
    if (join) {
        v[last] = uint8_t(v[last] + 1);
    } else {
        if (gap > 0) p = TXLSMMUVectorManager::AddEmpty(p, gap);
        XLSWriteI32(v + 2, vsize + empties);
        p[0] = 1;
        p[1] = uint8_t(xlate);
        p += 2;
    }
    XLSWriteU16(v, uint16_t(col + 1));
    // The finder's place in the current vector may name the runs changed.
    FBlockManager->VectorManager().ResetIterator();
    if (xlate & xcStyleFlag) {
        XLSWriteU16(p, style);
        p += 2;
    }
    return p;
}

uint8_t* TXLSCellMMU::AppendExtended(int32_t col, int32_t row, TXc12XF* xf, int32_t xlate,
                                     int32_t size) {
    const int32_t b = row / XLS_MMU_BLOCKROWS, slot = row % XLS_MMU_BLOCKROWS;
    if (size_t(b) >= FBlocks.size() || uint32_t(size) > 0xFFFF) return nullptr;
    TXLSMMUBlock& block = FBlocks[size_t(b)];
    const int32_t offs = block.VectorsOffs[slot];
    if (offs < 0) return nullptr;
    uint8_t* const vector = block.Memory + offs;
    const int32_t count = XLSReadU16(vector);
    if (col < count) return nullptr; // a cell there may be replaced
    int32_t vsize = FSettings.RunsOffset();
    if (count > 0) {
        const int32_t last = XLSReadI32(vector + 2);
        vsize = last + FBlockManager->VectorManager().GetItemsBlockSize(vector + last);
    }
    if (offs + vsize != block.MemSize) return nullptr; // other rows lie behind
    const int32_t gap = col - count;
    const int32_t empties = gap > 0 ? TXLSMMUVectorManager::GetEmptySlotCount(gap) : 0;
    const int32_t bytes = empties + 4 + size;
    if (block.MemSize + bytes > block.AllocSize) return nullptr;
    // TakeUses' uses: the row has a vector and no item at col to give back.
    FStyles->XFEditor().UseStyle(xf);
    uint8_t* p = block.Memory + block.MemSize;
    block.MemSize += bytes;
    if (gap > 0) p = TXLSMMUVectorManager::AddEmpty(p, gap);
    // An extended run of its own, the row's last.
    XLSWriteI32(vector + 2, vsize + empties);
    XLSWriteU16(vector, uint16_t(col + 1));
    p[0] = 1;
    p[1] = uint8_t(xlate | 0x80);
    XLSWriteU16(p + 2, uint16_t(size));
    // The finder's place in the vector may name the runs changed.
    FBlockManager->VectorManager().ResetIterator();
    return p + 2;
}

void TXLSCellMMU::AppendBlank(int32_t col, int32_t row, int32_t style) {
    if (!AppendItem(col, row, style, xcBlank, -1)) StoreBlank(col, row, style);
}

void TXLSCellMMU::AppendBoolean(int32_t col, int32_t row, int32_t style, bool value) {
    if (uint8_t* p = AppendItem(col, row, style, xcBoolean, -1))
        *p = value ? 1 : 0;
    else
        StoreBoolean(col, row, style, value);
}

void TXLSCellMMU::AppendFloat(int32_t col, int32_t row, int32_t style, double value) {
    const int32_t code = NumberCode(value);
    if (uint8_t* p = AppendItem(col, row, style, code, -1))
        WriteNumber(p, code, value);
    else
        StoreFloat(col, row, style, value);
}

void TXLSCellMMU::AppendString(int32_t col, int32_t row, int32_t style, int32_t index) {
    if (index < 0) throw VURORException("Index out of range");
    const int32_t code = index <= 0xFFFF ? xcString16 : xcString32;
    if (uint8_t* p = AppendItem(col, row, style, code, index)) {
        if (code == xcString16)
            XLSWriteU16(p, uint16_t(index));
        else
            XLSWriteI32(p, index);
    } else {
        StoreString(col, row, style, index);
    }
}

// A row's cells in one call: while the row's bytes end its block's buffer,
// each cell behind the row's last cell is written as AppendItem writes it,
// with the row's vector, last run and buffer kept at hand from cell to cell,
// and the format's uses taken once for a run of cells of one format. Any
// other cell takes AppendCell, the road of its own Append* operation.

void TXLSCellMMU::AppendCells(int32_t row, const TReadCell* cells, int32_t count) {
    int32_t i = 0;
    while (i < count) {
        i += AppendRun(row, cells + i, count - i);
        if (i < count) AppendCell(row, cells[i++]);
    }
}

void TXLSCellMMU::AppendCell(int32_t row, const TReadCell& cell) {
    switch (cell.Kind) {
    case TReadCell::rcBlank:
        AppendBlank(cell.Col, row, cell.Style);
        break;
    case TReadCell::rcBoolean:
        AppendBoolean(cell.Col, row, cell.Style, cell.Boolean);
        break;
    case TReadCell::rcNumber:
        AppendFloat(cell.Col, row, cell.Style, cell.Number);
        break;
    case TReadCell::rcString:
        AppendString(cell.Col, row, cell.Style, cell.Index);
        break;
    }
}

int32_t TXLSCellMMU::AppendRun(int32_t row, const TReadCell* cells, int32_t count) {
    if (uint32_t(row) > uint32_t(XLS_MAXROW)) return 0;
    const int32_t b = row / XLS_MMU_BLOCKROWS, slot = row % XLS_MMU_BLOCKROWS;
    TXLSMMUBlock* block = size_t(b) < FBlocks.size() ? &FBlocks[size_t(b)] : nullptr;
    int32_t offs = block ? block->VectorsOffs[slot] : -1;
    uint8_t* vector = nullptr;
    // The row's items, its last run (an equal run: its offset, count and
    // XLate) and the vector's size; the vector must end the block's buffer.
    int32_t items = 0, last = 0, runCount = 0, runXlate = -1, vsize = FSettings.RunsOffset();
    if (offs >= 0) {
        vector = block->Memory + offs;
        items = XLSReadU16(vector);
        if (items > 0) {
            last = XLSReadI32(vector + 2);
            const uint8_t* run = vector + last;
            if (TXLSMMUVectorManager::IsEmptyRun(run) || TXLSMMUVectorManager::IsExtendedRun(run))
                return 0;
            runCount = run[0];
            runXlate = run[1];
            vsize = last + FSettings.XLateSizes[runXlate] * runCount + 2;
        }
        if (offs + vsize != block->MemSize) return 0;
    }
    // The finder's place in the vector may name the runs changed.
    FBlockManager->VectorManager().ResetIterator();

    TXc12XF* xf = nullptr; // the format of the cells counted in uses
    int32_t style = 0, uses = 0;
    auto takeUses = [&] {
        if (uses > 0) FStyles->XFEditor().UseStyle(xf, uses);
        uses = 0;
    };
    int32_t k = 0;
    try {
        for (; k < count; ++k) {
            const TReadCell& c = cells[k];
            // As AppendItem: the position and format are checked first; a cell
            // at or before the row's last cell is not appended.
            if (c.Kind == TReadCell::rcString && c.Index < 0) break;
            CheckPos(c.Col, row);
            if (c.Col < items) break;
            if (!xf || c.Style != style) {
                takeUses();
                xf = CheckedStyle(c.Style);
                style = c.Style;
            }
            int32_t code = xcBlank;
            switch (c.Kind) {
            case TReadCell::rcBlank:
                break;
            case TReadCell::rcBoolean:
                code = xcBoolean;
                break;
            case TReadCell::rcNumber:
                code = NumberCode(c.Number);
                break;
            case TReadCell::rcString:
                code = c.Index <= 0xFFFF ? xcString16 : xcString32;
                FSST->UsesString(c.Index);
                break;
            }
            ++uses;
            const int32_t xlate = (style != 0 || code == xcBlank) ? code | xcStyleFlag : code;
            const int32_t size = FSettings.XLateSizes[xlate];
            const bool join = c.Col == items && runCount < XLS_MMU_MAXRUN && runXlate == xlate;
            const int32_t gap = c.Col - items;
            const int32_t empties =
                join || gap <= 0 ? 0 : TXLSMMUVectorManager::GetEmptySlotCount(gap);
            const int32_t bytes = join ? size : empties + size + 2;
            if (offs < 0) {
                // The row's first cell: its vector goes to the block's end
                // with the default header, which takes a use of the default
                // format.
                ExtendBlocks(row);
                FStyles->XFEditor().UseDefault();
                FBlockManager->NewVector(slot);
                block = &FBlocks[size_t(b)];
                offs = block->VectorsOffs[slot];
                vector = block->Memory + offs;
            }
            uint8_t* p;
            if (block->MemSize + bytes <= block->AllocSize) {
                p = block->Memory + block->MemSize;
                block->MemSize += bytes;
            } else {
                SelectBlock(b);
                FBlockManager->SetVector(slot);
                p = FBlockManager->AddMem_(bytes);
                vector = block->Memory + offs;
            }
            if (join) {
                vector[last] = uint8_t(++runCount);
            } else {
                if (gap > 0) p = TXLSMMUVectorManager::AddEmpty(p, gap);
                last = vsize + empties;
                XLSWriteI32(vector + 2, last);
                p[0] = 1;
                p[1] = uint8_t(xlate);
                p += 2;
                runCount = 1;
                runXlate = xlate;
            }
            vsize += bytes;
            items = c.Col + 1;
            XLSWriteU16(vector, uint16_t(items));
            if (xlate & xcStyleFlag) {
                XLSWriteU16(p, style);
                p += 2;
            }
            switch (c.Kind) {
            case TReadCell::rcBlank:
                break;
            case TReadCell::rcBoolean:
                *p = c.Boolean ? 1 : 0;
                break;
            case TReadCell::rcNumber:
                WriteNumber(p, code, c.Number);
                break;
            case TReadCell::rcString:
                if (code == xcString16)
                    XLSWriteU16(p, uint16_t(c.Index));
                else
                    XLSWriteI32(p, c.Index);
                break;
            }
        }
    } catch (...) {
        // The cells before the failing one are stored, with their uses.
        takeUses();
        throw;
    }
    takeUses();
    return k;
}
