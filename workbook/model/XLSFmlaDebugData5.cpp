/*
 * Records each token with its text span first; its end position, offset and order can be filled in
 * later, looked up by handle.
 */
#include "workbook/model/XLSFmlaDebugData5.h"

void TFmlaDebugFmlaItems::Add(int32_t steps, int32_t offset, int32_t ptgs, UnicodeString result) {
    FItems.push_back({steps, offset, ptgs, std::move(result)});
}

// The returned reference holds only until the next Add or Clear, since the vector may move its
// items.
TFmlaDebugItem& TFmlaDebugItems::Add(int32_t ptgs, uint32_t p1, uint32_t p2) {
    TFmlaDebugItem& item = FItems.emplace_back();
    item.P1 = p1;
    item.P2 = p2;
    item.Ptgs = ptgs;
    return item;
}

TFmlaDebugItem* TFmlaDebugItems::Find(int32_t ptgs) {
    for (TFmlaDebugItem& item : FItems)
        if (item.Ptgs == ptgs) return &item;
    return nullptr;
}

TFmlaDebugItem* TFmlaDebugItems::FindOffs(int32_t offset) {
    // Searching for -1 finds the first item without an offset.
    for (TFmlaDebugItem& item : FItems)
        if (item.PtgsOffs == offset) return &item;
    return nullptr;
}

void TFmlaDebugItems::UpdatePos(int32_t ptgs, uint32_t p2) {
    // An unknown handle changes nothing.
    if (TFmlaDebugItem* item = Find(ptgs)) item->P2 = p2;
}

void TFmlaDebugItems::UpdateOffs(int32_t ptgs, int32_t offset, int32_t index) {
    if (TFmlaDebugItem* item = Find(ptgs)) {
        item->PtgsOffs = offset;
        item->Index = index;
    }
}

// CollectFormulas keeps its value across a clear.
void TFmlaDebugItems::Clear() {
    FItems.clear();
    FmlaItems.Clear();
    Steps = 0;
    CurrPtgs = CurrPtgsOffs = -1;
    TempPosStack.Clear();
}
