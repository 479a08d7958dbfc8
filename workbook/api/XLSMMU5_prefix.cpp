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

namespace {

// Moves the len bytes at from up by by (1 to 7) bytes: a row's bytes behind
// a grown item, a few dozen as a rule, without a call. Up to 128 bytes, all
// are read (16 at a time, the last 16 ending at the last byte, no byte
// outside the len) before the first is written; longer rows take memmove.
struct TBytes16 {
    uint8_t b[16];
};
inline TBytes16 Load16(const uint8_t* p) {
    TBytes16 w;
    std::memcpy(&w, p, 16);
    return w;
}
inline void Store16(uint8_t* p, const TBytes16& w) {
    std::memcpy(p, &w, 16);
}
[[gnu::always_inline]] inline void MoveRowUp(uint8_t* from, int32_t len, int32_t by) {
    uint8_t* const to = from + by;
    if (len >= 16 && len <= 128) {
        const int32_t tail = len - 16;
        const TBytes16 last = Load16(from + tail);
        if (len <= 32) {
            const TBytes16 w0 = Load16(from);
            Store16(to, w0);
        } else if (len <= 48) {
            const TBytes16 w0 = Load16(from), w1 = Load16(from + 16);
            Store16(to, w0);
            Store16(to + 16, w1);
        } else if (len <= 64) {
            const TBytes16 w0 = Load16(from), w1 = Load16(from + 16), w2 = Load16(from + 32);
            Store16(to, w0);
            Store16(to + 16, w1);
            Store16(to + 32, w2);
        } else {
            const TBytes16 w0 = Load16(from), w1 = Load16(from + 16), w2 = Load16(from + 32),
                           w3 = Load16(from + 48);
            TBytes16 w4{}, w5{}, w6{};
            if (len > 80) w4 = Load16(from + 64);
            if (len > 96) w5 = Load16(from + 80);
            if (len > 112) w6 = Load16(from + 96);
            Store16(to, w0);
            Store16(to + 16, w1);
            Store16(to + 32, w2);
            Store16(to + 48, w3);
            if (len > 80) Store16(to + 64, w4);
            if (len > 96) Store16(to + 80, w5);
            if (len > 112) Store16(to + 96, w6);
        }
        Store16(to + tail, last);
    } else if (len >= 8 && len < 16) {
        uint64_t head, last;
        std::memcpy(&head, from, 8);
        std::memcpy(&last, from + len - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + len - 8, &last, 8);
    } else if (len < 8) {
        for (int32_t i = len - 1; i >= 0; --i)
            to[i] = from[i];
    } else {
        std::memmove(to, from, size_t(len));
    }
}

} // namespace

uint8_t* TXLSMMUBlockManager::PrefixFound(const uint8_t* data, int32_t item, int32_t xlate,
                                          uint8_t*& next, int32_t& nextXLate) {
    next = nullptr;
    if (FCurrVectorIndex < 0 || ((xlate) & ~0x7F)) return nullptr;
    // The item behind the last one grown, nothing changed since: what the
    // growth noted gives its runs. Else the finder stands on the item's run
    // (as the find of the cell left it): the run (at, n items of x), the
    // item's place in it (k), the run before (prev), the vector's last run
    // and the row's end in the vector.
    if (IsPrefixNoted(data, item)) return PrefixNoted(xlate, next, nextXLate);
    TXLSMMUBlock* const block = FBlock;
    TXLSMMUVectorIterator& finder = FVectManager.FIterator;
    const int32_t first = finder.FEQIndex, n = finder.FSlotCount, x = finder.FItemXL;
    const int32_t k = item - first;
    if (first < 0 || finder.FIsEmpty || (x & 0x80) || uint32_t(k) >= uint32_t(n)) return nullptr;
    const int32_t offs = block->VectorsOffs[FCurrVectorIndex];
    if (offs < 0) return nullptr;
    uint8_t* v = block->Memory + offs;
    const int32_t at = finder.FItem;
    if (v + at + 2 + k * FSettings.XLateSizes[x] != data || v[at] != n || v[at + 1] != x)
        return nullptr;
    int32_t prev = finder.FPrev;
    if (k == 0 && prev == TXLSMMUVectorIterator::NoRun) prev = FVectManager.RunBefore(at);
    int32_t last = XLSReadI32(v + 2);
    const int32_t end = last + FVectManager.GetItemsBlockSize(v + last);
    const int32_t size = FSettings.XLateSizes[x];
    if (x == xlate || FSettings.XLateSizes[xlate] != size + 2) return nullptr;
    FVectManager.FVector = v;
    const int32_t valueAt = at + 2 + k * size, valueEnd = valueAt + size, right = n - k - 1;
    // A run of equal items behind this one continues a sequence that would
    // be cut anew (the items behind item in a full run, or the new item's
    // own): the general road rebuilds the row. (Neither an empty run, whose
    // count byte has bit 7 set, nor an extended one, whose XLate byte has.)
    if (at != last) {
        const int32_t runEnd = valueEnd + right * size;
        const int32_t bn = v[runEnd], bx = v[runEnd + 1];
        if (!((bn | bx) & 0x80) && (right > 0 ? bx == x && n == XLS_MMU_MAXRUN : bx == xlate))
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
    ++FChanges;
    if (by > 0) {
        const int32_t memSize = block->MemSize;
        if (offs + end == memSize && memSize + by <= block->AllocSize) {
            // The row ends its block's buffer, which has room: only the
            // row's own bytes move.
            block->MemSize = memSize + by;
            MoveRowUp(v + valueEnd, end - valueEnd, by);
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
    // The finder stands on the item behind (its run, or the next run), else
    // on the new item's run; the item behind is noted for the next growth.
    int32_t nextCount = 0, nextX = 0;
    if (right > 0) {
        v[rest] = uint8_t(right);
        v[rest + 1] = uint8_t(x);
        last = at != last ? last + by : rest;
        nextCount = right;
        nextX = x;
    } else if (at != last) {
        last += by;
        nextCount = v[rest];
        nextX = v[rest + 1];
        if (nextCount == 0 || ((nextCount | nextX) & 0x80)) {
            nextCount = 0;
            finder.Place(v, rest, item + 1, run);
        }
    } else {
        last = run;
        if (join)
            finder.PlaceOnItems(run, item + 1 - v[run], TXLSMMUVectorIterator::NoRun, v[run], xlate);
        else
            finder.PlaceOnItems(run, item, k > 0 ? at : prev, 1, xlate);
    }
    XLSWriteI32(v + 2, last);
    if (nextCount > 0) {
        finder.PlaceOnItems(rest, item + 1, run, nextCount, nextX);
        next = v + rest + 2;
        nextXLate = nextX;
        FPrefixed = {next,     FChanges, block, FCurrVectorIndex, block->MemSize, item + 1, rest,
                     nextCount, nextX,    run,   last,             end + by};
    }
    return v + word;
}

uint8_t* TXLSMMUBlockManager::PrefixNoted(int32_t xlate, uint8_t*& next, int32_t& nextXLate) {
    next = nullptr;
    // All is read before the first byte is written, as the writes could
    // change any field of the note.
    TPrefixed& noted = FPrefixed;
    if (noted.Count != 1 || noted.Run == noted.Last) return PrefixNotedInRun(xlate, next, nextXLate);
    // Most often the item is its run's only one and a run follows: it joins
    // the run before, or, when the row ends its block's buffer, which has
    // room, its value and the row's bytes behind it move up by the two new
    // bytes at once, its run's head stays (one item) and takes the new
    // XLate.
    const int32_t at = noted.Run, x = noted.XLate, prev = noted.Prev, size = FSettings.XLateSizes[x];
    if ((xlate & ~0x7F) || x == xlate || FSettings.XLateSizes[xlate] != size + 2) return nullptr;
    TXLSMMUBlock* const block = FBlock;
    uint8_t* const v = const_cast<uint8_t*>(noted.Data) - 2 - at;
    const int32_t valueEnd = at + 2 + size, bn = v[valueEnd], bx = v[valueEnd + 1];
    const int32_t end = noted.End, memSize = block->MemSize;
    // (A run behind of items like the new one: the general road rebuilds.)
    if (!((bn | bx) & 0x80) && bx == xlate) return PrefixNotedInRun(xlate, next, nextXLate);
    TXLSMMUVectorIterator& finder = FVectManager.FIterator;
    const int32_t item = noted.Item;
    // The finder put on the run behind the item, now at rest, whose run is
    // now run; when that run holds fixed-size items, its first is noted for
    // the next growth (the block and the vector stay) and given back.
    auto behind = [&](int32_t rest, int32_t run, uint64_t changes) {
        if (bn == 0 || ((bn | bx) & 0x80)) {
            finder.Place(v, rest, item + 1, run);
            return false;
        }
        finder.PlaceOnItems(rest, item + 1, run, bn, bx);
        next = v + rest + 2;
        nextXLate = bx;
        noted.Data = next;
        noted.Changes = changes;
        noted.Item = item + 1;
        noted.Run = rest;
        noted.Count = bn;
        noted.XLate = bx;
        return true;
    };
    if (prev >= 0 && v[prev] < XLS_MMU_MAXRUN && v[prev + 1] == xlate) {
        // The run before holds items like the new one and has room: it
        // takes the item, whose run head becomes its format word. Nothing
        // moves.
        const uint64_t changes = ++FChanges;
        v[prev] = uint8_t(v[prev] + 1);
        behind(valueEnd, prev, changes);
        return v + at;
    }
    if (int32_t(v - block->Memory) + end != memSize || memSize + 2 > block->AllocSize)
        return PrefixNotedInRun(xlate, next, nextXLate);
    const int32_t last = noted.Last + 2;
    const uint64_t changes = ++FChanges;
    block->MemSize = memSize + 2;
    MoveRowUp(v + at + 2, end - at - 2, 2);
    v[at + 1] = uint8_t(xlate);
    XLSWriteI32(v + 2, last);
    if (behind(valueEnd + 2, at, changes)) {
        noted.MemSize = memSize + 2;
        noted.Prev = at;
        noted.Last = last;
        noted.End = end + 2;
    }
    return v + at + 2;
}

uint8_t* TXLSMMUBlockManager::PrefixNotedInRun(int32_t xlate, uint8_t*& next,
                                               int32_t& nextXLate) {
    const TPrefixed& noted = FPrefixed;
    TXLSMMUBlock* const block = FBlock;
    const int32_t at = noted.Run, n = noted.Count, x = noted.XLate, prev = noted.Prev;
    const int32_t size = FSettings.XLateSizes[x];
    if ((xlate & ~0x7F) || x == xlate || FSettings.XLateSizes[xlate] != size + 2) return nullptr;
    uint8_t* v = const_cast<uint8_t*>(noted.Data) - 2 - at;
    const int32_t last = noted.Last, end = noted.End, item = noted.Item, right = n - 1;
    const int32_t vector = FCurrVectorIndex;
    const int32_t valueEnd = at + 2 + size;
    if (at != last) {
        // (As in PrefixFound.)
        const int32_t runEnd = valueEnd + right * size;
        const int32_t bn = v[runEnd], bx = v[runEnd + 1];
        if (!((bn | bx) & 0x80) && (right > 0 ? bx == x && n == XLS_MMU_MAXRUN : bx == xlate))
            return nullptr;
    }
    const bool join = prev >= 0 && v[prev] < XLS_MMU_MAXRUN && v[prev + 1] == xlate;
    const int32_t by = (join ? 0 : 2) + (right > 0 ? 2 : 0);
    ++FChanges;
    int32_t memSize = block->MemSize;
    if (by > 0) {
        const int32_t offs = int32_t(v - block->Memory);
        if (offs + end == memSize && memSize + by <= block->AllocSize) {
            memSize += by;
            block->MemSize = memSize;
            MoveRowUp(v + valueEnd, end - valueEnd, by);
        } else {
            InsertMem_(offs + valueEnd, by);
            v = FVectManager.FVector; // the buffer may have moved
            memSize = block->MemSize;
        }
        if (!join) TXLSMMUVectorManager::MoveUp(v + at + 2, v + at + 4, size);
    }
    int32_t run, word;
    if (join) {
        run = prev;
        v[prev] = uint8_t(v[prev] + 1);
        word = at;
    } else {
        run = at;
        v[at] = 1;
        v[at + 1] = uint8_t(xlate);
        word = at + 2;
    }
    const int32_t rest = word + 2 + size;
    int32_t nextCount, nextX, newLast;
    if (right > 0) {
        v[rest] = uint8_t(right);
        v[rest + 1] = uint8_t(x);
        newLast = at != last ? last + by : rest;
        nextCount = right;
        nextX = x;
    } else if (at != last) {
        newLast = last + by;
        nextCount = v[rest];
        nextX = v[rest + 1];
    } else {
        newLast = run;
        nextCount = 0;
        nextX = 0;
    }
    XLSWriteI32(v + 2, newLast);
    TXLSMMUVectorIterator& finder = FVectManager.FIterator;
    uint8_t* const p = v + word;
    if (nextCount > 0 && !((nextCount | nextX) & 0x80)) {
        finder.PlaceOnItems(rest, item + 1, run, nextCount, nextX);
        next = v + rest + 2;
        nextXLate = nextX;
        FPrefixed = {next,      FChanges, block, vector, memSize, item + 1, rest,
                     nextCount, nextX,    run,   newLast, end + by};
    } else if (at != last) {
        finder.Place(v, rest, item + 1, run);
    } else if (join) {
        finder.PlaceOnItems(run, item + 1 - v[run], TXLSMMUVectorIterator::NoRun, v[run], xlate);
    } else {
        finder.PlaceOnItems(run, item, prev, 1, xlate);
    }
    return p;
}

uint8_t* TXLSMMUBlockManager::NoteBehindNoted(const uint8_t* data, int32_t item,
                                              int32_t& nextXLate) {
    if (!IsPrefixNoted(data, item)) return nullptr;
    TPrefixed& noted = FPrefixed;
    if (noted.Count != 1 || noted.Run == noted.Last) return nullptr;
    uint8_t* const v = const_cast<uint8_t*>(data) - 2 - noted.Run;
    const int32_t rest = noted.Run + 2 + FSettings.XLateSizes[noted.XLate];
    const int32_t n = v[rest], x = v[rest + 1];
    // (Neither an empty run, whose count byte has bit 7 set, nor an
    // extended one, whose XLate byte has.)
    if (n == 0 || ((n | x) & 0x80)) return nullptr;
    FVectManager.FIterator.PlaceOnItems(rest, item + 1, noted.Run, n, x);
    noted.Prev = noted.Run;
    noted.Run = rest;
    noted.Count = n;
    noted.XLate = x;
    noted.Item = item + 1;
    noted.Data = v + rest + 2;
    nextXLate = x;
    return v + rest + 2;
}

uint8_t* TXLSMMUBlockManager::NoteFirstItem(int32_t& xlate) {
    TXLSMMUBlock* const block = FBlock;
    if (!block || FCurrVectorIndex < 0) return nullptr;
    const int32_t offs = block->VectorsOffs[FCurrVectorIndex];
    if (offs < 0) return nullptr;
    uint8_t* const v = block->Memory + offs;
    const int32_t at = FSettings.RunsOffset();
    if (XLSReadU16(v) == 0) return nullptr;
    const int32_t n = v[at], x = v[at + 1];
    // (Neither an empty run, whose count byte has bit 7 set, nor an
    // extended one, whose XLate byte has.)
    if (n == 0 || ((n | x) & 0x80)) return nullptr;
    const int32_t last = XLSReadI32(v + 2);
    const int32_t end = last + FVectManager.GetItemsBlockSize(v + last);
    FVectManager.FVector = v;
    FVectManager.FIterator.PlaceOnItems(at, 0, -1, n, x);
    FPrefixed = {v + at + 2, FChanges, block, FCurrVectorIndex, block->MemSize, 0, at, n, x,
                 -1,         last,     end};
    xlate = x;
    return v + at + 2;
}
