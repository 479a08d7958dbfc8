#pragma once
// A style sheet, a shared-string table and one cell store over them, with a
// few cell formats to store cells with.
#include <memory>
#include <vector>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

struct CellStoreFixture {
    explicit CellStoreFixture(int formats = 4) {
        // Formats that differ by font size: XF 1..formats.
        for (int i = 0; i < formats; ++i) {
            TXc12XFEditor& editor = styles.XFEditor();
            editor.BeginEdit(nullptr);
            editor.SetFontSize(12 + i);
            TXc12XF* xf = editor.EndEdit();
            xf->FLocked = true; // an XF without users would be reused by the next edit
            xfs.push_back(xf->FIndex);
        }
    }

    int32_t RefCount(int32_t xf) const { return styles.FXFs->GetItems(xf)->FRefCount; }

    TXc12DataStyleSheet styles;
    TXc12DataSST sst{&styles};
    TXLSCellMMU store{0, &sst, &styles};
    std::vector<int32_t> xfs;
};

// The bytes of row's vector (header and runs), empty when it has none.
inline std::vector<uint8_t> VectorBytes(TXLSCellMMU& store, int32_t row) {
    if (row / 256 >= store.BlockCount()) return {};
    store.ExtendBlocks(row); // selects the block; the block already exists
    TXLSMMUBlockManager& bm = store.BlockManager();
    if (!bm.HasVector(row % 256)) return {};
    uint8_t* v = bm.GetVector(row % 256);
    return std::vector<uint8_t>(v, v + bm.VectorMemSize(row % 256));
}

// The runs of row's vector only (after the 12 bytes of counts and header).
inline std::vector<uint8_t> RunBytes(TXLSCellMMU& store, int32_t row) {
    std::vector<uint8_t> bytes = VectorBytes(store, row);
    return bytes.size() > 12 ? std::vector<uint8_t>(bytes.begin() + 12, bytes.end())
                             : std::vector<uint8_t>{};
}

// Every block of the store (or only block only) as vector offsets, bytes in
// use and the bytes themselves: equal for two stores that hold the same
// vectors the same way. The second form fills out, keeping its memory, for
// checks after every step.
inline void StoreBlocks(TXLSCellMMU& store, int32_t only, std::vector<int32_t>& out) {
    out.clear();
    out.push_back(store.BlockCount());
    for (int32_t b = 0; b < store.BlockCount(); ++b) {
        if (only >= 0 && b != only) continue;
        store.ExtendBlocks(b * 256); // selects the block
        const TXLSMMUBlock* block = store.BlockManager().Block();
        out.insert(out.end(), block->VectorsOffs, block->VectorsOffs + 256);
        out.push_back(block->MemSize);
        if (block->Memory) out.insert(out.end(), block->Memory, block->Memory + block->MemSize);
    }
}

inline std::vector<int32_t> StoreBlocks(TXLSCellMMU& store, int32_t only = -1) {
    std::vector<int32_t> out;
    StoreBlocks(store, only, out);
    return out;
}

// The use count of shared string s, -1 for a free slot or an index past the
// table's end.
inline int32_t StringUses(CellStoreFixture& fx, int32_t s) {
    return s < fx.sst.GetTotalCount() && fx.sst.GetItems(s) ? fx.sst.GetRefCount(s) : -1;
}

// The use counts of every cell format, shared string, number format, font,
// fill and border (-1 for a free slot); without the shared strings when
// strings is false (a table of many strings makes them the bulk).
inline void UseCounts(CellStoreFixture& fx, std::vector<int32_t>& out, bool strings = true) {
    out.clear();
    for (int32_t i = 0; i < fx.styles.FXFs->Count(); ++i)
        out.push_back(fx.RefCount(i));
    for (int32_t i = 0; strings && i < fx.sst.GetTotalCount(); ++i)
        out.push_back(StringUses(fx, i));
    const TXLSStyleObjectList* parts[] = {fx.styles.FNumFmts.get(), fx.styles.FFonts.get(),
                                          fx.styles.FFills.get(), fx.styles.FBorders.get()};
    for (const TXLSStyleObjectList* list : parts) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            const TXLSStyleObject* part = list->GetItems(i);
            out.push_back(part ? part->FRefCount : -1);
        }
    }
}

inline std::vector<int32_t> UseCounts(CellStoreFixture& fx) {
    std::vector<int32_t> out;
    UseCounts(fx, out);
    return out;
}
