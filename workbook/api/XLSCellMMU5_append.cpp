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
