// Block memory of the cell store: an item that grows by two bytes where it
// stands in its row (a cell's first format word given after its value, as a
// program formats a row whose values are all stored). The item's run is cut
// around it, or the item joins the run before; the bytes behind it move by
// the few bytes it and the new run heads take, and its value moves behind
// the two new bytes: the same bytes the general road (ReplaceItem, or a
// rebuild) writes, without finding the item or its runs again.
#include <cstring>

#include "workbook/api/XLSMMU5.h"
#include "workbook/api/XLSUtils5.h"

uint8_t* TXLSMMUBlockManager::PrefixFound(const uint8_t* data, int32_t item, int32_t xlate,
                                          uint8_t*& next, int32_t& nextXLate) {
    next = nullptr;
    if (FCurrVectorIndex < 0 || uint32_t(xlate) > 0x7F) return nullptr;
    const int32_t offs = FBlock->VectorsOffs[FCurrVectorIndex];
    if (offs < 0) return nullptr;
    uint8_t* v = FBlock->Memory + offs;
    FVectManager.FVector = v;
    TXLSMMUVectorIterator& finder = FVectManager.FIterator;
    // The finder stands on a run of fixed-size items holding item, at data:
    // the run (at, n items of x), the item's place in it (k), the run before
    // (prev), and the vector's last run and its end.
    const int32_t first = finder.FEQIndex, n = finder.FSlotCount, x = finder.FItemXL;
    const int32_t k = item - first;
    if (first < 0 || finder.FIsEmpty || (x & 0x80) || uint32_t(k) >= uint32_t(n)) return nullptr;
    const int32_t at = finder.FItem;
    if (v + at + 2 + k * FSettings.XLateSizes[x] != data || v[at] != n || v[at + 1] != x)
        return nullptr;
    const int32_t last = XLSReadI32(v + 2);
    const int32_t end = last + FVectManager.GetItemsBlockSize(v + last);
    int32_t prev = finder.FPrev;
    if (k == 0 && prev == TXLSMMUVectorIterator::NoRun) prev = FVectManager.RunBefore(at);
    const int32_t size = FSettings.XLateSizes[x];
    if (x == xlate || FSettings.XLateSizes[xlate] != size + 2) return nullptr;
    const int32_t valueAt = at + 2 + k * size, right = n - k - 1;
    const int32_t runEnd = at + 2 + n * size;
    // A run of equal items behind this one continues a sequence that would
    // be cut anew (the items behind item in a full run, or the new item's
    // own): the general road rebuilds the row.
    if (at != last) {
        const uint8_t* behind = v + runEnd;
        if (!TXLSMMUVectorManager::IsEmptyRun(behind) &&
            !TXLSMMUVectorManager::IsExtendedRun(behind) &&
            ((right > 0 && behind[1] == x && n == XLS_MMU_MAXRUN) ||
             (right == 0 && behind[1] == xlate)))
            return nullptr;
    }
    // The first item of a run joins the run before when that one holds
    // items like the new one and has room (an empty run's count byte and an
    // extended run's XLate byte have bit 7 set, which neither the limit nor
    // xlate has).
    const bool join = k == 0 && prev >= 0 && v[prev] < XLS_MMU_MAXRUN && v[prev + 1] == xlate;
    // The value moves behind the new item's run head (none when it joins;
    // its old run's head is reused when it was the run's first) and format
    // word; the items behind it get a run head of their own.
    const int32_t shift = join ? 0 : k > 0 ? 4 : 2;
    const int32_t by = shift + (right > 0 ? 2 : 0);
    const int32_t valueEnd = valueAt + size;
    ++FChanges;
    if (by > 0) {
        if (offs + end == FBlock->MemSize && FBlock->MemSize + by <= FBlock->AllocSize) {
            // The row ends its block's buffer, which has room: only the
            // row's own bytes move.
            std::memmove(v + valueEnd + by, v + valueEnd, size_t(end - valueEnd));
            FBlock->MemSize += by;
        } else {
            InsertMem_(offs + valueEnd, by);
            v = FVectManager.FVector; // the buffer may have moved
        }
        if (shift > 0) TXLSMMUVectorManager::MoveUp(v + valueAt, v + valueAt + shift, size);
    }
    // The new item's run and bytes.
    int32_t run;
    if (join) {
        run = prev;
        v[prev] = uint8_t(v[prev] + 1);
    } else {
        run = k > 0 ? valueAt : at;
        if (k > 0) v[at] = uint8_t(k);
        v[run] = 1;
        v[run + 1] = uint8_t(xlate);
    }
    const int32_t word = join ? at : run + 2;
    const int32_t rest = word + 2 + size; // the items behind it, or the next run
    if (right > 0) {
        v[rest] = uint8_t(right);
        v[rest + 1] = uint8_t(x);
    }
    const int32_t newLast = at != last ? last + by : right > 0 ? rest : run;
    XLSWriteI32(v + 2, newLast);
    // The finder stands on the item behind (its run, or the next run), else
    // on the new item's run.
    if (right > 0)
        finder.PlaceOnItems(rest, item + 1, run, right, x);
    else if (at != last)
        finder.Place(v, rest, item + 1, run);
    else if (join)
        finder.PlaceOnItems(run, item + 1 - v[run], TXLSMMUVectorIterator::NoRun, v[run], xlate);
    else
        finder.PlaceOnItems(run, item, k > 0 ? at : prev, 1, xlate);
    if ((right > 0 || at != last) && !finder.FIsEmpty && !(finder.FItemXL & 0x80)) {
        next = v + rest + 2;
        nextXLate = finder.FItemXL;
    }
    return v + word;
}
