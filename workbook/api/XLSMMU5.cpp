/*
 * Stores the items of up to XLS_MMU_BLOCKROWS rows in one growing buffer per block, each row being
 * a packed vector: a 16-bit item count, a 32-bit offset of the last run, a header from byte 6 on,
 * then the runs. A run is one byte for a stretch of empty items, a count and an XLate byte before
 * items of equal size, or an extended run for one item with its own length. The block manager
 * selects a row and moves the buffer, the vector manager edits the selected row in place where it
 * can, and the iterator remembers the run it last stood on. Edits that would recut several runs go
 * through the rebuild vector, which unpacks the row, changes its item table and writes it back. An
 * address into a row holds only until the buffer changes, so offsets are kept across a change and
 * pointers are taken again after it.
 */
#include "workbook/api/XLSMMU5.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "workbook/api/XLSUtils5.h"

namespace {

[[noreturn]] void Raise(const char* message) {
    throw VURORException(message);
}

[[noreturn]] void RaiseInvalidXLate(int32_t xlate) {
    throw VURORException("Invalid XLate value \"" + std::to_string(xlate) + "\"");
}

// The run tests for the iterator and the exploded vector.
bool IsEmptyRun(const uint8_t* run) {
    return TXLSMMUVectorManager::IsEmptyRun(run);
}
bool IsExtendedRun(const uint8_t* run) {
    return TXLSMMUVectorManager::IsExtendedRun(run);
}

UnicodeString Ascii(const char* text) {
    return win::utf8_to_wide(text);
}

// Text beyond the 255 characters the buffer holds is cut off by snprintf, not written past it.
template <class... Args> UnicodeString Fmt(const char* fmt, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof(buf), fmt, args...);
    return Ascii(buf);
}

} // namespace

// An offset of -1 marks a row without a vector. A buffer the block already holds is not released
// here, so this suits only a block that owns none.
void TXLSMMUBlock::Init() {
    MemSize = 0;
    Memory = nullptr;
    AllocSize = 0;
    std::fill(std::begin(VectorsOffs), std::end(VectorsOffs), -1);
}

// A size of 0 makes the XLate value unusable: Alloc refuses it. The table has 256 entries, but
// Alloc also refuses values with bit 7 set, since in a run's second byte that bit marks an
// extended run.
void TXLSMMUSettings::SetXLate(int32_t index, int32_t size) {
    if (index < 0 || index > 255) throw VURORException("Index out of range");
    XLateSizes[index] = size;
}

// New vectors start with a copy of these default bytes. Defaults shorter than size are padded with
// zeros and longer ones are cut: 4 default bytes for a size of 6 leave the last two at 0.
void TXLSMMUSettings::SetItemsHeaderSize(int32_t size, const uint8_t* defaultBytes,
                                         int32_t defaultSize) {
    if (size < 0 || size > int32_t(sizeof(DefaultHeader)))
        throw VURORException("Index out of range");
    ItemsHeaderSize = size;
    std::memset(DefaultHeader, 0, sizeof(DefaultHeader));
    if (defaultBytes) std::memcpy(DefaultHeader, defaultBytes, size_t(std::min(defaultSize, size)));
}

// The exploded vector.

TXLSMMURebuildVector::TXLSMMURebuildVector(const TXLSMMUSettings& settings)
    : FSettings(settings) {
    FMem.reserve(65535);
}

// The item table is made at first use and then kept. Entries at or behind FItemCount may therefore
// hold offsets of an earlier vector, and code that raises the count has to set the entries it
// takes in.
void TXLSMMURebuildVector::MakeEntries() {
    if (FItems.empty()) FItems.assign(XLS_MMU_MAXENTRIES, Empty);
}

// Unpacks a vector into FItems, one offset per item, and FMem, which holds the entries. An entry
// is the XLate byte and the data, or for an extended item the XLate byte with bit 7, the two size
// bytes and the data. The copy is independent of the block's buffer, so the buffer may move or be
// overwritten afterwards.
void TXLSMMURebuildVector::Load(const uint8_t* vector) {
    MakeEntries();
    FMem.clear();
    FItemCount = 0;
    FWrittenMem = 0;
    if (!vector) return;
    int32_t count = std::min<int32_t>(XLSReadU16(vector), XLS_MMU_MAXENTRIES);
    int32_t p = FSettings.RunsOffset();
    int32_t idx = 0;
    while (idx < count) {
        const uint8_t* run = vector + p;
        if (IsEmptyRun(run)) {
            int32_t n = run[0] & 0x7F;
            for (int32_t k = 0; k < n && idx < count; ++k)
                FItems[size_t(idx++)] = Empty;
            p += 1;
            // A count of 0 would leave idx where it is while p runs on, so the load ends here with
            // the items read so far.
            if (n == 0) break;
        } else if (IsExtendedRun(run)) {
            int32_t size = XLSReadU16(run + 2);
            FItems[size_t(idx++)] = int32_t(FMem.size());
            // Everything but the run's count byte is copied: a run with 10 data bytes is 14 bytes
            // long and gives an entry of 13.
            FMem.insert(FMem.end(), run + 1, run + 4 + size);
            p += size + 4;
        } else {
            int32_t n = run[0];
            int32_t x = run[1];
            int32_t s = FSettings.XLateSizes[x];
            for (int32_t k = 0; k < n && idx < count; ++k) {
                FItems[size_t(idx++)] = int32_t(FMem.size());
                FMem.push_back(uint8_t(x));
                const uint8_t* data = run + 2 + k * s;
                FMem.insert(FMem.end(), data, data + s);
            }
            p += 2 + n * s;
            if (n == 0) break;
        }
    }
    FItemCount = idx;
    TrimEnd();
}

// Keeps the rule that a vector ends with a stored item. The last-run offset in the vector's head
// depends on it, as that run must not be an empty one.
void TXLSMMURebuildVector::TrimEnd() {
    while (FItemCount > 0 && FItems[size_t(FItemCount - 1)] == Empty)
        --FItemCount;
}

// The entry's bytes stay in FMem without an item pointing to them, and WriteVector leaves them
// out. The result is true only when a stored item went away, which tells FreeMem whether the row
// must be written again.
bool TXLSMMURebuildVector::DeleteItem(int32_t item) {
    MakeEntries();
    if (item < 0 || item >= FItemCount || FItems[size_t(item)] == Empty) return false;
    FItems[size_t(item)] = Empty;
    if (item == FItemCount - 1) TrimEnd();
    return true;
}

void TXLSMMURebuildVector::InsertEmpty(int32_t item, int32_t count) {
    MakeEntries();
    if (item < 0 || item >= FItemCount || count <= 0) return;
    const int32_t limit = XLS_MMU_MAXITEM + 1;
    count = std::min(count, limit);
    // Runs from the top down so that no entry is overwritten before it has moved. With 5 items,
    // inserting 3 at item 2 moves items 2 to 4 to 5 to 7 and the count becomes 8. Items pushed
    // past XLS_MMU_MAXITEM are dropped.
    for (int32_t i = FItemCount - 1; i >= item; --i) {
        int32_t j = i + count;
        if (j < limit) FItems[size_t(j)] = FItems[size_t(i)];
    }
    for (int32_t i = item; i < std::min(item + count, limit); ++i)
        FItems[size_t(i)] = Empty;
    FItemCount = std::min(FItemCount + count, limit);
    TrimEnd();
}

// Appends a new zeroed entry and points the item at it; an entry the item had before is simply no
// longer used. xlate must be a valid index of the size table, which Alloc checks before it comes
// here.
void TXLSMMURebuildVector::InsertXLateItem(int32_t item, int32_t xlate) {
    MakeEntries();
    int32_t off = int32_t(FMem.size());
    FMem.push_back(uint8_t(xlate));
    FMem.resize(FMem.size() + size_t(FSettings.XLateSizes[xlate]), 0);
    // The entries between the old end and the new item may be left from an earlier vector, so they
    // are set to Empty before the count takes them in.
    for (int32_t i = FItemCount; i < item; ++i)
        FItems[size_t(i)] = Empty;
    if (item >= FItemCount) FItemCount = item + 1;
    FItems[size_t(item)] = off;
}

void TXLSMMURebuildVector::InsertExItem(int32_t item, int32_t xlate, int32_t size) {
    MakeEntries();
    int32_t off = int32_t(FMem.size());
    FMem.push_back(uint8_t(xlate | 0x80));
    FMem.push_back(uint8_t(size & 0xFF));
    FMem.push_back(uint8_t((size >> 8) & 0xFF));
    FMem.resize(FMem.size() + size_t(size), 0);
    for (int32_t i = FItemCount; i < item; ++i)
        FItems[size_t(i)] = Empty;
    if (item >= FItemCount) FItemCount = item + 1;
    FItems[size_t(item)] = off;
}

// Closes the gap between dst and src, so the items dst to src - 1 are lost. With 8 items, src 5
// and dst 3, items 5 to 7 become 3 to 5 and the count is 6. With 4 items nothing moves and the
// count is cut to 3.
int32_t TXLSMMURebuildVector::MoveItems(int32_t src, int32_t dst) {
    MakeEntries();
    if (dst >= src || dst < 0) return 0;
    int32_t moved = std::max(0, FItemCount - src);
    // Ascending order is needed because the ranges may overlap and dst lies below src.
    for (int32_t i = 0; i < moved; ++i)
        FItems[size_t(dst + i)] = FItems[size_t(src + i)];
    FItemCount = FItemCount <= src ? std::min(FItemCount, dst) : FItemCount - (src - dst);
    TrimEnd();
    return moved;
}

// The size of the data alone, without the XLate byte or the size bytes of an extended entry.
int32_t TXLSMMURebuildVector::EntrySize(int32_t offset) const {
    uint8_t x = FMem[size_t(offset)];
    if (x & 0x80) return FMem[size_t(offset) + 1] | (FMem[size_t(offset) + 2] << 8);
    return FSettings.XLateSizes[x];
}

// Must cut the items into runs just as WriteVector does, because the buffer is sized from this
// number and WriteRebuilt raises an error when the two differ. Neighbours with the same XLate
// value share a run: three items of 4 bytes take 3 * 4 + 2 = 14 bytes.
int32_t TXLSMMURebuildVector::RequiredMem() const {
    int32_t total = FSettings.RunsOffset();
    int32_t i = 0;
    while (i < FItemCount) {
        int32_t off = FItems[size_t(i)];
        if (off == Empty) {
            int32_t k = 0;
            while (i < FItemCount && FItems[size_t(i)] == Empty)
                ++i, ++k;
            total += TXLSMMUVectorManager::GetEmptySlotCount(k);
        } else if (FMem[size_t(off)] & 0x80) {
            total += EntrySize(off) + 4;
            ++i;
        } else {
            uint8_t x = FMem[size_t(off)];
            int32_t m = 0;
            while (i < FItemCount && FItems[size_t(i)] != Empty &&
                   FMem[size_t(FItems[size_t(i)])] == x)
                ++i, ++m;
            int32_t s = FSettings.XLateSizes[x];
            total += (m / XLS_MMU_MAXRUN) * (XLS_MMU_MAXRUN * s + 2);
            if (m % XLS_MMU_MAXRUN) total += s * (m % XLS_MMU_MAXRUN) + 2;
        }
    }
    return total;
}

// Writes the runs and the six head bytes but not the items header between them, which keeps what
// the buffer holds. The buffer must already have RequiredMem bytes for the vector. Returns the
// address of item's data, or nullptr when item was not written.
uint8_t* TXLSMMURebuildVector::WriteVector(uint8_t* vector, int32_t item) {
    const int32_t runs = FSettings.RunsOffset();
    uint8_t* p = vector + runs;
    uint8_t* result = nullptr;
    int32_t lastRun = runs;
    int32_t i = 0;
    while (i < FItemCount) {
        int32_t off = FItems[size_t(i)];
        if (off == Empty) {
            int32_t k = 0;
            while (i < FItemCount && FItems[size_t(i)] == Empty)
                ++i, ++k;
            p = TXLSMMUVectorManager::AddEmpty(p, k);
        } else if (FMem[size_t(off)] & 0x80) {
            int32_t size = EntrySize(off);
            lastRun = int32_t(p - vector);
            p[0] = 1;
            std::memcpy(p + 1, FMem.data() + off, size_t(size) + 3);
            // For an extended item the address is that of its two size bytes, with the data behind
            // them, as AllocEx and the iterator also return it.
            if (i == item) result = p + 2;
            p += size + 4;
            ++i;
        } else {
            uint8_t x = FMem[size_t(off)];
            int32_t s = FSettings.XLateSizes[x];
            int32_t first = i;
            while (i < FItemCount && FItems[size_t(i)] != Empty &&
                   FMem[size_t(FItems[size_t(i)])] == x)
                ++i;
            // A stretch longer than XLS_MMU_MAXRUN is split into full runs and a rest. lastRun
            // follows each piece, so it ends on the one holding the vector's last item.
            for (int32_t start = first; start < i; start += XLS_MMU_MAXRUN) {
                int32_t n = std::min(XLS_MMU_MAXRUN, i - start);
                lastRun = int32_t(p - vector);
                p[0] = uint8_t(n);
                p[1] = x;
                p += 2;
                for (int32_t k = 0; k < n; ++k) {
                    if (start + k == item) result = p;
                    std::memcpy(p, FMem.data() + FItems[size_t(start + k)] + 1, size_t(s));
                    p += s;
                }
            }
        }
    }
    XLSWriteU16(vector, FItemCount);
    XLSWriteI32(vector + 2, lastRun);
    FWrittenMem = int32_t(p - vector);
    return result;
}

// The iterator.

bool TXLSMMUVectorIterator::HitSlot(int32_t item) {
    FResItem = nullptr;
    if (!FVector || FIsEmpty || FEQIndex < 0 || item < FEQIndex || item >= FEQIndex + FSlotCount)
        return false;
    uint8_t* run = const_cast<uint8_t*>(FVector) + FItem + 2;
    // With a run that begins at item 4 and items of 8 bytes, item 6 lies 16 bytes behind the run's
    // two head bytes. An extended run has one item, so no step is added.
    FResItem = (FItemXL & 0x80) ? run : run + (item - FEQIndex) * FSettings.XLateSizes[FItemXL];
    return true;
}

// A stored item is given the current end of FMem as its offset, so its bytes have to be added with
// AddMem before the next item. The first of them must be the XLate byte.
int32_t TXLSMMURebuildVector::AddItem(bool empty) {
    MakeEntries();
    if (FItemCount >= XLS_MMU_MAXENTRIES) throw VURORException("Item count error");
    FItems[size_t(FItemCount)] = empty ? Empty : int32_t(FMem.size());
    return FItemCount++;
}

// The bytes are zeroed. The address is valid only until FMem grows again.
uint8_t* TXLSMMURebuildVector::AddMem(int32_t n) {
    const size_t at = FMem.size();
    FMem.resize(at + size_t(std::max(n, 0)), 0);
    return FMem.data() + at;
}

// Points at the entry's XLate byte, not at its data; nullptr for an empty item or an index outside
// the vector.
uint8_t* TXLSMMURebuildVector::Address(int32_t index) {
    if (index < 0 || index >= FItemCount || FItems[size_t(index)] == Empty) return nullptr;
    return FMem.data() + FItems[size_t(index)];
}

// NewVector returns the address of the items header, which begins 6 bytes into the vector.
uint8_t* TXLSMMUVectorManager::New() {
    return FBlockManager->NewVector(FBlockManager->CurrentVector()) - 6;
}

// Starts an empty vector with a run of the given total length. The caller has to write the run's
// head as well as its data, because AppendRun only makes the room.
uint8_t* TXLSMMUVectorManager::InitVector(int32_t item, int32_t bytes) {
    if (ItemCount() > 0) throw VURORException("Vector is not empty");
    return AppendRun(item, bytes);
}

// Puts the iterator on the first run. FPrev becomes -1, which says that no run lies before; NoRun
// instead says that the run before is not known and has to be looked for.
void TXLSMMUVectorIterator::Clear(const uint8_t* vector) {
    FVector = vector;
    FItem = FSettings.RunsOffset();
    FPrev = -1;
    if (vector && XLSReadU16(vector) > 0) {
        FEQIndex = 0;
        LoadRun(vector);
    } else {
        FEQIndex = -1;
        FSlotCount = 0;
    }
}

// Finds an item by stepping forward from the current run, since runs can not be walked backwards.
// For an empty item the result is nullptr and item is moved to the last index of its empty run,
// which lets FindNext skip the whole run.
uint8_t* TXLSMMUVectorIterator::FindFrom(const uint8_t* vector, int32_t& item, int32_t& xlate) {
    if (!vector) return nullptr;
    int32_t count = XLSReadU16(vector);
    if (item < 0 || item >= count) return nullptr;
    if (FEQIndex >= 0 && FSlotCount > 0 && item == FEQIndex + FSlotCount) {
        // The first item of the run behind (a row read cell by cell): one
        // step, without the look at the vector's last run.
    } else if (FEQIndex < 0 || item < FEQIndex || item >= FEQIndex + FSlotCount) {
        // The vector's head names its last run: an item there (the one
        // stored last, when a row is filled in order) is found at once.
        const int32_t last = XLSReadI32(vector + 2);
        const uint8_t* run = vector + last;
        if (!IsEmptyRun(run)) {
            // The last run covers the items from count - n on: with 20 items and a last run of 4,
            // items 16 to 19 are found without walking the runs before.
            int32_t n = IsExtendedRun(run) ? 1 : run[0];
            if (n > 0 && item >= count - n) {
                // Runs cover the items in order: when the run stood on ends
                // where the last one begins, it is the run before the last.
                const bool before =
                    FEQIndex >= 0 && FSlotCount > 0 && FEQIndex + FSlotCount == count - n;
                FPrev = before ? FItem : NoRun;
                FItem = last;
                FEQIndex = count - n;
                LoadRun(vector);
            }
        }
        // An item before the current run can be reached only from the first run again.
        if (FEQIndex < 0 || item < FEQIndex) Clear(vector);
    }
    // The size is taken from the run that is left: 1 byte when empty, 4 and the data when
    // extended, else 2 and the items. FItem, FEQIndex and FPrev must be moved before LoadRun reads
    // the new run.
    while (item >= FEQIndex + FSlotCount) {
        const uint8_t* run = vector + FItem;
        int32_t size;
        if (FIsEmpty)
            size = 1;
        else if (IsExtendedRun(run))
            size = XLSReadU16(run + 2) + 4;
        else
            size = FSlotCount * FSettings.XLateSizes[FItemXL] + 2;
        FPrev = FItem;
        FItem += size;
        FEQIndex += FSlotCount;
        LoadRun(vector);
    }
    if (FIsEmpty) {
        item = FEQIndex + FSlotCount - 1;
        return nullptr;
    }
    xlate = FItemXL;
    uint8_t* run = const_cast<uint8_t*>(vector) + FItem;
    if (FItemXL & 0x80) return run + 2;
    return run + 2 + (item - FEQIndex) * FSettings.XLateSizes[FItemXL];
}

uint8_t* TXLSMMUVectorIterator::FindNext(const uint8_t* vector, int32_t& item, int32_t& xlate) {
    if (!vector) return nullptr;
    int32_t count = XLSReadU16(vector);
    if (item < 0) item = 0;
    while (item < count) {
        if (uint8_t* p = Find(vector, item, xlate)) return p;
        // Find has left item on the last index of an empty run, so one step reaches the first item
        // of the run behind it.
        ++item;
    }
    return nullptr;
}

// The vector manager.

TXLSMMUVectorManager::TXLSMMUVectorManager(TXLSMMUBlockManager* blockManager,
                                           const TXLSMMUSettings& settings)
    : FBlockManager(blockManager), FSettings(settings), FIterator(settings), FRebuild(settings) {}

// Makes room at the vector's end for a run of the given total length that begins at item, and
// writes empty runs for the items skipped. item must not lie before the current count. The run's
// own head is left to the caller.
uint8_t* TXLSMMUVectorManager::AppendRun(int32_t item, int32_t bytes) {
    // A row without a vector first gets an empty one with the default header.
    if (!FVector) FBlockManager->NewVector(FBlockManager->CurrentVector());
    // With 3 items stored and item 5 wanted, the gap is 2 and items 3 and 4 become one empty run
    // of one byte.
    int32_t gap = item - ItemCount();
    int32_t empties = gap > 0 ? GetEmptySlotCount(gap) : 0;
    int32_t vsize = MemorySize();
    uint8_t* run = FBlockManager->InsertMem_(
        FBlockManager->Block()->VectorsOffs[FBlockManager->CurrentVector()] + vsize,
        empties + bytes);
    if (gap > 0) run = AddEmpty(run, gap);
    // Offsets in the head count from the vector's start: with a vector of 40 bytes and one byte of
    // empty runs, the new last run is at 41. FVector is read after InsertMem_, which may have
    // moved the vector.
    XLSWriteI32(FVector + 2, vsize + empties);
    XLSWriteU16(FVector, uint16_t(item + 1));
    return run;
}

// Gives the item room of the size set for xlate and returns its address. An item behind the end is
// appended; one inside the vector is replaced in place when the runs around it allow, else the row
// is rebuilt.
uint8_t* TXLSMMUVectorManager::Alloc(int32_t item, int32_t xlate) {
    // The unsigned comparison also catches negative values, so the size table is not read outside
    // its bounds.
    int32_t s = uint32_t(xlate) < 256 ? FSettings.XLateSizes[xlate] : 0;
    if (s <= 0 || (xlate & 0x80)) RaiseInvalidXLate(xlate);
    if (uint32_t(item) > uint32_t(XLS_MMU_MAXITEM)) Raise("Index out of range");
    if (item < ItemCount()) {
        if (uint8_t* replaced = ReplaceItem(item, xlate)) return replaced;
        return Rebuild(item, xlate, -1);
    }
    return AllocBehind(item, xlate);
}

// The caller must have checked item and xlate and made sure that item lies at or behind the count.
uint8_t* TXLSMMUVectorManager::AllocBehind(int32_t item, int32_t xlate) {
    // A row without a vector first gets an empty one with the default header
    // (at its block's end).
    if (!FVector) FBlockManager->NewVector(FBlockManager->CurrentVector());
    if (uint8_t* p = FBlockManager->AppendInPlace(*FBlockManager->Block(),
                                                  FBlockManager->CurrentVector(), item, xlate))
        return p;
    // The vector grows where it lies; the bytes behind it move.
    const int32_t s = FSettings.XLateSizes[xlate];
    const int32_t count = ItemCount();
    const int32_t eq = count > 0 ? XLSReadI32(FVector + 2) : -1;
    const int32_t end =
        FBlockManager->Block()->VectorsOffs[FBlockManager->CurrentVector()] + MemorySize();
    // The next item of a last run of equal items (see AppendInPlace).
    if (item == count && count > 0 && FVector[eq] < XLS_MMU_MAXRUN && FVector[eq + 1] == xlate) {
        // The iterator keeps the run before when it stands on this run.
        const int32_t prev = FIterator.RunFirst() >= 0 && FIterator.Run() == eq
                                 ? FIterator.PrevRun()
                                 : TXLSMMUVectorIterator::NoRun;
        // eq counts from the vector's start and stays right when the buffer moves; FVector has to
        // be read again after this call.
        uint8_t* result = FBlockManager->InsertMem_(end, s);
        FVector[eq] = uint8_t(FVector[eq] + 1);
        XLSWriteU16(FVector, uint16_t(item + 1));
        // The first item of the run follows from its raised count: item 9 in a run that now holds
        // 4 items means that the run begins at item 6.
        FIterator.Place(FVector, eq, item + 1 - FVector[eq], prev);
        return result;
    }
    uint8_t* run = AppendRun(item, s + 2);
    run[0] = 1;
    run[1] = uint8_t(xlate);
    PlaceOnAppended(run, item, count, eq);
    return run + 2;
}

// Leaves the iterator on the run just added, so the next access to this item or the one behind it
// needs no walk. An empty run is one byte long, hence at - 1 for the run before.
void TXLSMMUVectorManager::PlaceOnAppended(const uint8_t* run, int32_t item, int32_t oldCount,
                                           int32_t oldLast) {
    // The run before is the last empty run of the gap, else the old last run.
    const int32_t at = int32_t(run - FVector);
    FIterator.Place(FVector, at, item, item > oldCount ? at - 1 : oldCount > 0 ? oldLast : -1);
}

// Stores an item with a length of its own, at most 0xFFFF because the run keeps it in two bytes.
// The result points at those size bytes, and the data begins 2 bytes further on. An item inside
// the vector always takes the way through a rebuild.
uint8_t* TXLSMMUVectorManager::AllocEx(int32_t item, int32_t xlate, int32_t size) {
    if (size < 0 || size > 0xFFFF) Raise("Item too large");
    if (item < 0 || item > XLS_MMU_MAXITEM) Raise("Index out of range");
    const int32_t count = ItemCount();
    if (item < count) return Rebuild(item, xlate, size);
    const int32_t eq = count > 0 ? XLSReadI32(FVector + 2) : -1;
    uint8_t* run = AppendRun(item, size + 4);
    run[0] = 1;
    run[1] = uint8_t(xlate | 0x80);
    XLSWriteU16(run + 2, uint16_t(size));
    PlaceOnAppended(run, item, count, eq);
    return run + 2;
}

// Exchanges a stored item of fixed size without unpacking the row, and returns its zeroed data.
// Returns nullptr, with the vector unchanged, when the item is empty or extended or when the runs
// behind would have to be cut anew; Alloc then rebuilds.
uint8_t* TXLSMMUVectorManager::ReplaceItem(int32_t item, int32_t xlate) {
    FBlockManager->Changed();
    // The run holding item (found by the iterator, which usually stands on
    // it already), the run before it and the first item of each.
    int32_t probe = item, found = 0;
    // probe is a copy because Find moves its argument to the end of an empty run.
    if (!FIterator.Find(FVector, probe, found) || (found & 0x80)) return nullptr;
    const int32_t last = XLSReadI32(FVector + 2);
    const int32_t at = FIterator.Run(), first = FIterator.RunFirst();
    int32_t prev = FIterator.PrevRun();
    uint8_t* run = FVector + at;
    const int32_t n = run[0], x = run[1], size = FSettings.XLateSizes[x];
    const int32_t newSize = FSettings.XLateSizes[xlate];
    const int32_t k = item - first, right = n - k - 1;
    if (x == xlate) {
        uint8_t* data = run + 2 + k * size;
        std::memset(data, 0, size_t(size));
        return data;
    }
    // From here on the run offsets may change, so the iterator must not be trusted again until
    // Place sets it.
    FIterator.Invalidate();
    // A run of equal items after this one continues a sequence that would be
    // cut anew: the items behind item in a full run, or the new item's own.
    if (at != last) {
        const uint8_t* next = run + 2 + n * size;
        if (!IsEmptyRun(next) && !IsExtendedRun(next) &&
            ((right > 0 && next[1] == x && n == XLS_MMU_MAXRUN) ||
             (right == 0 && next[1] == xlate)))
            return nullptr;
    }
    // The first item of a run joins the run before when that one holds
    // items like the new one and has room.
    if (k == 0 && prev == TXLSMMUVectorIterator::NoRun) prev = RunBefore(at);
    const bool join = k == 0 && prev >= 0 && !IsEmptyRun(FVector + prev) &&
                      !IsExtendedRun(FVector + prev) && FVector[prev + 1] == xlate &&
                      FVector[prev] < XLS_MMU_MAXRUN;
    // The bytes from `from` (the old item, with its run's head when it was
    // the run's first) become the new item (with a head of its own unless it
    // joins) and the head of the items behind it.
    const int32_t from = k > 0 ? at + 2 + k * size : at;
    // Replacing the third of 5 items of 4 bytes, in a run at offset 12, by one of 8 bytes: from is
    // 12 + 2 + 8 = 22, the old length 4 and the new one 2 + 8 + 2 = 12. Eight bytes are inserted,
    // the old run keeps 2 items, and a run for the other 2 begins at offset 32.
    const int32_t oldLen = (k > 0 ? 0 : 2) + size;
    const int32_t head = join ? 0 : 2;
    const int32_t newLen = head + newSize + (right > 0 ? 2 : 0);
    const int32_t vectorStart = FBlockManager->Block()->VectorsOffs[FBlockManager->CurrentVector()];
    // Only the difference in length moves the bytes behind; with equal lengths the buffer is left
    // alone.
    if (newLen > oldLen)
        FBlockManager->InsertMem_(vectorStart + from + oldLen, newLen - oldLen);
    else if (newLen < oldLen)
        FBlockManager->RemoveMem_(vectorStart + from + newLen, oldLen - newLen);
    uint8_t* p = FVector + from; // the vector may have moved
    // The old run is cut down to the items before the new one. Its former count and XLate value
    // are still needed for the items behind and were copied to n and x above.
    if (k > 0) FVector[at] = uint8_t(k);
    if (join) FVector[prev] = uint8_t(FVector[prev] + 1);
    // A last run further back moves by the change in length. When the run that was split is itself
    // the last, the last one is now the rest behind the item, the run joined, or the new run.
    int32_t lastRun = last + newLen - oldLen;
    if (at == last) lastRun = right > 0 ? from + head + newSize : join ? prev : from;
    if (!join) {
        p[0] = 1;
        p[1] = uint8_t(xlate);
    }
    uint8_t* data = p + head;
    std::memset(data, 0, size_t(newSize));
    if (right > 0) {
        data[newSize] = uint8_t(right);
        data[newSize + 1] = uint8_t(x);
    }
    XLSWriteI32(FVector + 2, lastRun);
    // The iterator stands on the new item's run.
    if (join)
        FIterator.Place(FVector, prev, item + 1 - FVector[prev], TXLSMMUVectorIterator::NoRun);
    else
        FIterator.Place(FVector, from, item, k > 0 ? at : prev);
    return data;
}

// Turns the vector's last item into one of type xlate whose data is 2 bytes longer, keeping the
// old value behind the two new bytes. Returns the address of those bytes, which are not cleared
// and are for the caller to fill. Returns nullptr, changing nothing, when data is not the last
// item or the sizes do not differ by exactly 2.
uint8_t* TXLSMMUVectorManager::PrefixLast(const uint8_t* data, int32_t xlate) {
    // The last run holds the vector's last item; it is never an empty run.
    uint8_t* const v = FVector;
    if (!v || uint32_t(xlate) > 0x7F) return nullptr;
    const int32_t count = XLSReadU16(v);
    const int32_t at = XLSReadI32(v + 2);
    // With no items the last-run offset names no run, so nothing may be read there.
    if (count == 0) return nullptr;
    const int32_t n = v[at], x = v[at + 1];
    if (x & 0x80) return nullptr;
    const int32_t size = FSettings.XLateSizes[x];
    const int32_t from = at + 2 + (n - 1) * size; // the last item's bytes
    if (v + from != data || x == xlate || FSettings.XLateSizes[xlate] != size + 2) return nullptr;
    FBlockManager->Changed();
    int32_t prev = TXLSMMUVectorIterator::NoRun;
    if (n == 1) {
        // The only item of the last run joins the run before when that one
        // holds items like the new one and has room: its two new bytes take
        // the place of the run's head.
        if (FIterator.RunFirst() >= 0 && FIterator.Run() == at) prev = FIterator.PrevRun();
        // An iterator that does not know the run before costs a walk from the first run.
        if (prev == TXLSMMUVectorIterator::NoRun) prev = RunBefore(at);
        if (prev >= 0 && v[prev] < XLS_MMU_MAXRUN && v[prev + 1] == xlate) {
            // (An empty run's count byte and an extended run's XLate byte
            // have bit 7 set, which neither the limit nor xlate has.)
            const int32_t joined = v[prev] + 1;
            // The vector keeps its length here: the head of the dropped run has the same 2 bytes
            // the longer item needs. No byte has to move, and only the run's count and the
            // last-run offset change.
            v[prev] = uint8_t(joined);
            XLSWriteI32(v + 2, prev);
            FIterator.PlaceOnItems(prev, count - joined, TXLSMMUVectorIterator::NoRun, joined,
                                   xlate);
            return v + at;
        }
    }
    // Room at the vector's end (usually its block's end, so nothing else
    // moves) for the two new bytes, and for a run head of the item's own
    // when it leaves a run of several; its value moves behind them.
    const int32_t by = n > 1 ? 4 : 2;
    // With 3 items of 8 bytes in a run at 12, the last begins at 30. Its value moves to 34, the
    // head of its own run takes 30 and 31, and the result is 32. A single item has by = 2: its
    // value moves from 14 to 16 and the result is 14.
    TXLSMMUBlock& block = *FBlockManager->Block();
    const int32_t end = int32_t(v - block.Memory) + from + size;
    uint8_t* w = v;
    if (end == block.MemSize && end + by <= block.AllocSize) {
        block.MemSize = end + by; // the buffer has room: nothing moves
    } else {
        FBlockManager->InsertMem_(end, by);
        w = FVector; // the vector may have moved
    }
    // The value has to move before the new head is written, as the head takes the place of the
    // value's first bytes.
    MoveUp(w + from, w + from + by, size);
    if (n > 1) {
        w[at] = uint8_t(n - 1);
        w[from] = 1;
        w[from + 1] = uint8_t(xlate);
        XLSWriteI32(w + 2, from);
        FIterator.PlaceOnItems(from, count - 1, at, 1, xlate);
        return w + from + 2;
    }
    w[at + 1] = uint8_t(xlate);
    FIterator.PlaceOnItems(at, count - 1, prev, 1, xlate);
    return w + at + 2;
}

// Runs hold no link backwards, so this walks from the first one. Returns -1 when at is the first
// run itself.
int32_t TXLSMMUVectorManager::RunBefore(int32_t at) const {
    int32_t p = FSettings.RunsOffset(), before = -1;
    while (p < at) {
        before = p;
        p += GetItemsBlockSize(FVector + p);
    }
    return before;
}

// The way for changes that can merge or split runs. A negative exSize asks for an item of fixed
// size, any other for an extended one of that many bytes, 0 included.
uint8_t* TXLSMMUVectorManager::Rebuild(int32_t item, int32_t xlate, int32_t exSize) {
    FRebuild.Load(FVector);
    if (exSize < 0)
        FRebuild.InsertXLateItem(item, xlate);
    else
        FRebuild.InsertExItem(item, xlate, exSize);
    return WriteRebuilt(item, exSize < 0 ? "Rebuild mem error" : "Rebuild ex mem error");
}

// Writes the unpacked row back over the current vector. Load must have been called before, because
// the old runs are overwritten.
uint8_t* TXLSMMUVectorManager::WriteRebuilt(int32_t item, const char* sizeError) {
    FBlockManager->Changed();
    int32_t required = FRebuild.RequiredMem();
    // MemorySize reads the old head, so it has to be asked before WriteVector replaces the count
    // and the last-run offset.
    FBlockManager->Realloc_(MemorySize(), required);
    uint8_t* result = FRebuild.WriteVector(FVector, item);
    FIterator.Invalidate();
    // A difference means that RequiredMem and WriteVector cut the runs differently, so that the
    // vector would not fill its place in the buffer exactly.
    if (FRebuild.WrittenMem() != required) Raise(sizeError);
    return result;
}

// Ends every edit that can leave the row without items. The hook decides from the items header, at
// byte 6, whether an empty vector is worth keeping; without a hook it is removed.
void TXLSMMUVectorManager::WriteBackOrRemove() {
    FBlockManager->Changed();
    if (FRebuild.ItemCount() > 0) {
        WriteRebuilt(TXLSMMURebuildVector::Empty, "Rebuild mem error");
        return;
    }
    // The vector lost its last item: kept with its header only when the hook says so.
    const int32_t runs = FSettings.RunsOffset();
    bool keep =
        FSettings.EmptyVectorHook && FSettings.EmptyVectorHook(FSettings.HookContext, FVector + 6);
    if (keep) {
        // The old size is read before the head is reset. What stays is the head and the items
        // header, with the last-run offset set to where the first run will begin.
        FBlockManager->Realloc_(MemorySize(), runs);
        XLSWriteU16(FVector, 0);
        XLSWriteI32(FVector + 2, runs);
        FIterator.Invalidate();
    } else {
        FBlockManager->Delete_(MemorySize());
    }
}

uint8_t* TXLSMMUVectorManager::GetNextMem(int32_t& item, int32_t& xlate) {
    return FIterator.FindNext(FVector, item, xlate);
}

int32_t TXLSMMUVectorManager::FirstItem() {
    int32_t item = 0, xlate = 0;
    return FIterator.FindNext(FVector, item, xlate) ? item : -1;
}

// Frees the items from item1 to item2, both included, with the range cut to the items stored. The
// row is written again only when one of them was stored; FVector may be null afterwards when the
// row became empty.
void TXLSMMUVectorManager::FreeMem(int32_t item1, int32_t item2) {
    int32_t count = ItemCount();
    if (!FVector || !(item1 < count || item2 < count)) return;
    FRebuild.Load(FVector);
    bool deleted = false;
    for (int32_t i = std::max(item1, 0); i <= std::min(item2, count - 1); ++i)
        deleted = FRebuild.DeleteItem(i) || deleted;
    if (deleted) WriteBackOrRemove();
}

// At or behind the count nothing has to be done, since empty items at the end are not stored. The
// insert can push the last stored items past the limit, which is why the row may also end up
// removed.
void TXLSMMUVectorManager::InsertEmpty(int32_t item, int32_t count) {
    if (!FVector || item < 0 || item >= ItemCount() || count <= 0) return;
    FRebuild.Load(FVector);
    FRebuild.InsertEmpty(item, count);
    WriteBackOrRemove();
}

// Moves the items from src on down to dst; the items between them are lost. The row is removed
// when nothing is left, unless the hook keeps it.
void TXLSMMUVectorManager::MoveMem(int32_t src, int32_t dst) {
    int32_t count = ItemCount();
    if (!FVector || dst < 0 || dst >= src || !(src < count || dst < count)) return;
    FRebuild.Load(FVector);
    FRebuild.MoveItems(src, dst);
    WriteBackOrRemove();
}

// Checks the vector's structure run by run. Without a list the first error is thrown; with one it
// is added to the list, behind the lines describing the runs, and false is returned.
bool TXLSMMUVectorManager::WalkVector(std::vector<UnicodeString>* list) {
    auto fail = [&](const char* text) {
        if (!list) throw VURORException(text);
        list->push_back(Ascii(text));
        return false;
    };
    const uint8_t* vec = FVector;
    if (!vec) return fail("Memory size error");
    TXLSMMUBlock* block = FBlockManager->Block();
    int32_t available = block->MemSize - int32_t(vec - block->Memory);
    int32_t count = XLSReadU16(vec);
    int32_t eq = XLSReadI32(vec + 2);
    if (list) list->push_back(Fmt("Vect hdr: Cont=%d, EqOffs=%.4X", count, eq));
    if (count >= XLS_MMU_MAXENTRIES) return fail("Invalid item count in vector");
    int32_t p = FSettings.RunsOffset();
    int32_t idx = 0;
    int32_t lastRun = p;
    bool lastEmpty = false;
    while (idx < count) {
        // Two bytes can be asked for even where an empty run takes only one, because a valid
        // vector has another run behind it.
        if (p + 2 > available) return fail("Memory size error");
        const uint8_t* run = vec + p;
        lastRun = p;
        lastEmpty = IsEmptyRun(run);
        int32_t size;
        if (lastEmpty) {
            int32_t n = run[0] & 0x7F;
            if (n == 0) return fail("Item count error");
            if (list)
                list->push_back(n == 1 ? Fmt("[%.4X] Item #%d: Empty", p, idx)
                                       : Fmt("[%.4X] Item #%d..%d: Empty", p, idx, idx + n - 1));
            idx += n;
            size = 1;
        } else if (IsExtendedRun(run)) {
            size = XLSReadU16(run + 2) + 4;
            if (list) list->push_back(Fmt("[%.4X] Item #%d: [Extended] Size=%d", p, idx, size - 4));
            idx += 1;
        } else {
            int32_t n = run[0];
            int32_t s = FSettings.XLateSizes[run[1]];
            if (s <= 0) return fail("Invalid XLate byte");
            if (n == 0) return fail("Item count error");
            size = n * s + 2;
            if (list)
                list->push_back(n == 1
                                    ? Fmt("[%.4X] Item #%d: XLate=%d, Size=%d", p, idx, run[1], s)
                                    : Fmt("[%.4X] Item #%d..%d: XLate=%d, Size=%d", p, idx,
                                          idx + n - 1, run[1], s));
            idx += n;
        }
        if (p + size > available) return fail("Memory size error");
        if (list && !lastEmpty) list->push_back(BytesToHexStr(run, size));
        // The last run must end exactly at the count; a run that reaches past it shows that the
        // two disagree.
        if (idx > count) return fail("Item count error");
        p += size;
    }
    // The head's offset must name the run reached last, and that run must hold items. AppendRun,
    // PrefixLast and the iterator's short cut build on both.
    if (count > 0 && (lastRun != eq || lastEmpty)) return fail("Memory size error");
    if (p != VectorMemSize(vec)) return fail("Memory size error");
    return true;
}

// The block manager.

TXLSMMUBlockManager::TXLSMMUBlockManager(const TXLSMMUSettings& settings)
    : FSettings(settings), FVectManager(this, settings) {}

// The selection and the remembered tail belong to the block left behind, so they are dropped; a
// row has to be selected again before it is worked on.
void TXLSMMUBlockManager::SetBlock(TXLSMMUBlock* block) {
    ++FChanges;
    FBlock = block;
    FTail.Vector = -1;
    FCurrVectorIndex = -1;
    FVectManager.SetVector(nullptr);
}

// Selects the row as a side effect. The address is nullptr for a row without a vector and holds
// until the buffer moves or changes.
uint8_t* TXLSMMUBlockManager::GetVector(int32_t v) {
    SetVector(v);
    return FVectManager.FVector;
}

// Reads the row's header without selecting the row.
uint8_t* TXLSMMUBlockManager::GetItemsHeader(int32_t v) const {
    int32_t offs = FBlock->VectorsOffs[v];
    return offs >= 0 ? FBlock->Memory + offs + 6 : nullptr;
}

// Returns the items header of the row, making an empty vector first when there is none. A vector
// already there is left as it is.
uint8_t* TXLSMMUBlockManager::NewVector(int32_t v) {
    SetVector(v);
    if (!FVectManager.FVector) {
        // At the buffer's end.
        const int32_t runs = FSettings.RunsOffset();
        const int32_t offs = FBlock->MemSize;
        ++FChanges;
        // Reserve may replace the buffer, so the vector's address is formed only afterwards from
        // its offset.
        if (offs + runs > FBlock->AllocSize) Reserve(offs + runs);
        FBlock->MemSize = offs + runs;
        FBlock->VectorsOffs[v] = offs;
        uint8_t* const vec = FBlock->Memory + offs;
        FVectManager.FVector = vec;
        // An empty vector has count 0 and names the place of its first run as the last one, the
        // same state WriteBackOrRemove leaves when it keeps a vector.
        XLSWriteU16(vec, 0);
        XLSWriteI32(vec + 2, runs);
        const int32_t header = FSettings.ItemsHeaderSize;
        if (header == 6) // the cell store's row header, copied without a call
            std::memcpy(vec + 6, FSettings.DefaultHeader, 6);
        else
            std::memcpy(vec + 6, FSettings.DefaultHeader, size_t(header));
        FVectManager.ResetIterator();
    }
    return FVectManager.FVector + 6;
}

uint8_t* TXLSMMUBlockManager::AllocMem(int32_t v, int32_t item, int32_t xlate) {
    SetVector(v);
    return FVectManager.Alloc(item, xlate);
}

uint8_t* TXLSMMUBlockManager::AllocMemEx(int32_t v, int32_t item, int32_t xlate, int32_t size) {
    SetVector(v);
    return FVectManager.AllocEx(item, xlate, size);
}

uint8_t* TXLSMMUBlockManager::GetNextItem(int32_t& item, int32_t& xlate) {
    return FVectManager.GetNextMem(item, xlate);
}

// Looks from v on for the next row with a vector and selects it, so GetNextItem can follow at
// once. To go on, the caller passes v + 1; at the end v is -1.
uint8_t* TXLSMMUBlockManager::GetNextVector(int32_t& v) {
    for (int32_t s = std::max(v, 0); s < XLS_MMU_BLOCKROWS; ++s) {
        if (FBlock->VectorsOffs[s] >= 0) {
            SetVector(s);
            v = s;
            return FVectManager.FVector;
        }
    }
    v = -1;
    return nullptr;
}

void TXLSMMUBlockManager::FreeMem(int32_t v, int32_t item) {
    FreeMem(v, item, item);
}

void TXLSMMUBlockManager::FreeMem(int32_t v, int32_t item1, int32_t item2) {
    SetVector(v);
    FVectManager.FreeMem(item1, item2);
}

void TXLSMMUBlockManager::FreeMemAll(int32_t item1, int32_t item2) {
    for (int32_t v = 0; v < XLS_MMU_BLOCKROWS; ++v)
        if (FBlock->VectorsOffs[v] >= 0) FreeMem(v, item1, item2);
}

// Delete_ works on the selected row, so the row has to be selected first.
void TXLSMMUBlockManager::FreeVector(int32_t v) {
    if (FBlock->VectorsOffs[v] < 0) return;
    SetVector(v);
    Delete_(FVectManager.MemorySize());
}

void TXLSMMUBlockManager::FreeVectors(int32_t first, int32_t last) {
    for (int32_t v = std::max(first, 0); v <= std::min(last, XLS_MMU_BLOCKROWS - 1); ++v)
        FreeVector(v);
}

void TXLSMMUBlockManager::InsertEmpty(int32_t v, int32_t item, int32_t count) {
    SetVector(v);
    FVectManager.InsertEmpty(item, count);
}

void TXLSMMUBlockManager::InsertEmptyAll(int32_t item, int32_t count) {
    for (int32_t v = 0; v < XLS_MMU_BLOCKROWS; ++v)
        if (FBlock->VectorsOffs[v] >= 0) InsertEmpty(v, item, count);
}

void TXLSMMUBlockManager::MoveMem(int32_t v, int32_t src, int32_t dst) {
    SetVector(v);
    FVectManager.MoveMem(src, dst);
}

void TXLSMMUBlockManager::MoveMemAll(int32_t src, int32_t dst) {
    for (int32_t v = 0; v < XLS_MMU_BLOCKROWS; ++v)
        if (FBlock->VectorsOffs[v] >= 0) MoveMem(v, src, dst);
}

// Only the offset changes hands and the bytes stay where they are, so the order of the vectors in
// the buffer need not be that of the rows. What dst held is freed even when src has no vector.
void TXLSMMUBlockManager::MoveVector(int32_t src, int32_t dst) {
    if (src == dst) return;
    ++FChanges;
    // Freeing dst can move the vectors behind it, so the offset of src is read only after this.
    if (FBlock->VectorsOffs[dst] >= 0) FreeVector(dst);
    if (FBlock->VectorsOffs[src] >= 0) {
        FBlock->VectorsOffs[dst] = FBlock->VectorsOffs[src];
        FBlock->VectorsOffs[src] = -1;
    }
    FCurrVectorIndex = -1;
    FVectManager.SetVector(nullptr);
}

int32_t TXLSMMUBlockManager::VectorMemSize(int32_t v) const {
    int32_t offs = FBlock->VectorsOffs[v];
    return offs >= 0 ? FVectManager.VectorMemSize(FBlock->Memory + offs) : 0;
}

// The copy is a whole vector as InsertVector takes it. The caller owns it and releases it with
// FreeCopy.
uint8_t* TXLSMMUBlockManager::CopyVector(int32_t v) {
    int32_t offs = FBlock->VectorsOffs[v];
    if (offs < 0) return nullptr;
    int32_t size = VectorMemSize(v);
    auto* copy = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, FBlock->Memory + offs, size_t(size));
    return copy;
}

void TXLSMMUBlockManager::FreeCopy(uint8_t* copy) {
    std::free(copy);
}

// Replaces the row's vector by the given bytes; nullptr just removes it. The bytes must not lie in
// this block's own buffer, which is shifted or replaced before they are copied.
void TXLSMMUBlockManager::InsertVector(int32_t v, const uint8_t* bytes) {
    FreeVector(v);
    if (!bytes) return;
    int32_t size = FVectManager.VectorMemSize(bytes);
    SetVector(v);
    int32_t offs = FBlock->MemSize;
    AddMem_(size);
    FBlock->VectorsOffs[v] = offs;
    // AddMem_ ran while the row still had no offset, so the vector's address has to be taken again
    // now that it has one.
    RePoint();
    std::memcpy(FVectManager.FVector, bytes, size_t(size));
    FVectManager.ResetIterator();
}

// Widens the limits passed in and does not reset them, so the caller sets the start values and can
// go through several blocks. A row with an empty vector counts for the rows but not for the items.
void TXLSMMUBlockManager::CalcDimensions(int32_t& minV, int32_t& maxV, int32_t& minItem,
                                         int32_t& maxItem) {
    for (int32_t v = 0; v < XLS_MMU_BLOCKROWS; ++v) {
        if (FBlock->VectorsOffs[v] < 0) continue;
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
        SetVector(v);
        if (FVectManager.ItemCount() == 0) continue;
        // A row whose first run holds items (an empty run's count byte has
        // bit 7 set) begins at item 0; the others' first item is found.
        const uint8_t n = FBlock->Memory[FBlock->VectorsOffs[v] + FSettings.RunsOffset()];
        minItem = std::min(minItem, n != 0 && !(n & 0x80) ? 0 : FVectManager.FirstItem());
        maxItem = std::max(maxItem, FVectManager.LastItem());
    }
}

bool TXLSMMUBlockManager::WalkVectors(std::vector<UnicodeString>* list, int32_t rowOffset) {
    if (!FBlock) return false;
    // The vectors must exactly fill the buffer, without overlapping.
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (int32_t v = 0; v < XLS_MMU_BLOCKROWS; ++v) {
        int32_t offs = FBlock->VectorsOffs[v];
        if (offs < 0) continue;
        // The head must lie inside the buffer before VectorMemSize may read it.
        if (offs + FSettings.RunsOffset() > FBlock->MemSize) {
            if (!list) throw VURORException("Memory size error");
            list->push_back(u"Memory size error");
            return false;
        }
        spans.emplace_back(offs, VectorMemSize(v));
    }
    // Sorted by offset, each vector has to begin where the one before ends: with 40 bytes at 0 and
    // 20 at 40, the buffer must be 60 bytes long. Sorting is needed because MoveVector lets rows
    // and offsets differ in order.
    std::sort(spans.begin(), spans.end());
    int32_t at = 0;
    for (auto& [offs, size] : spans) {
        if (offs != at) {
            if (!list) throw VURORException("Memory size error");
            list->push_back(u"Memory size error");
            return false;
        }
        at = offs + size;
    }
    if (at != FBlock->MemSize) {
        if (!list) throw VURORException("Memory size error");
        list->push_back(u"Memory size error");
        return false;
    }
    for (int32_t v = 0; v < XLS_MMU_BLOCKROWS; ++v) {
        if (FBlock->VectorsOffs[v] < 0) continue;
        if (list) list->push_back(Fmt("Vector #%d =========================", v + rowOffset));
        SetVector(v);
        if (!FVectManager.WalkVector(list)) return false;
    }
    return true;
}

// Makes the buffer at least size bytes long. The offsets stay valid but addresses do not, so
// callers have to set the current vector's address again.
void TXLSMMUBlockManager::Reserve(int32_t size) {
    if (size <= FBlock->AllocSize) return;
    // Growing by half keeps repeated small additions from copying the buffer each time: a buffer
    // of 200 bytes that needs 210 asks for 300. The hint counts only for a block's first buffer.
    int32_t capacity = std::max({size, FBlock->AllocSize + FBlock->AllocSize / 2, 64});
    if (!FBlock->Memory) capacity = std::max(capacity, FGrowHint);
    int32_t got = 0;
    uint8_t* memory = FArena.Alloc(capacity, got);
    if (FBlock->Memory) {
        std::memcpy(memory, FBlock->Memory, size_t(FBlock->MemSize));
        FArena.Free(FBlock->Memory, FBlock->AllocSize);
    }
    FBlock->Memory = memory;
    // The arena reports the size it really gave, and that same size is handed back to Free when
    // the buffer is replaced.
    FBlock->AllocSize = got;
}

// The new bytes at the buffer's end are not cleared and belong to no row until the caller stores
// their offset.
uint8_t* TXLSMMUBlockManager::AddMem_(int32_t n) {
    ++FChanges;
    Reserve(FBlock->MemSize + n);
    uint8_t* p = FBlock->Memory + FBlock->MemSize;
    FBlock->MemSize += n;
    RePoint();
    return p;
}

// Moves the bytes from at to the buffer's end by the given distance, negative to close a gap, and
// corrects the offsets of the vectors behind the current one. For growth the room must be reserved
// before. MemSize must still be the old size, as it tells how many bytes to move.
void TXLSMMUBlockManager::ShiftTail(int32_t at, int32_t by) {
    std::memmove(FBlock->Memory + at + by, FBlock->Memory + at, size_t(FBlock->MemSize - at));
    const int32_t cur = FBlock->VectorsOffs[FCurrVectorIndex];
    // The caller adds by to the buffer's size.
    if (FCurrVectorIndex == FTail.Vector && cur == FTail.Offs && FBlock->MemSize == FTail.End) {
        FTail.End += by; // no vector lies behind: no offset moves
        return;
    }
    // Without a branch, so that the offsets are moved several at a time.
    int32_t behind = 0;
    for (int32_t& offs : FBlock->VectorsOffs) {
        // The mask is -1 for a vector behind the current one and 0 otherwise, so by & mask is
        // either by or 0. Rows without a vector hold -1, which is not above cur, and so keep their
        // mark.
        const int32_t mask = -int32_t(offs > cur);
        behind |= mask;
        offs += by & mask;
    }
    // When nothing lies behind, the row and its end are remembered, and the next shift for the
    // same row can skip the loop.
    FTail = behind ? TTail{} : TTail{FCurrVectorIndex, cur, FBlock->MemSize + by};
}

// Changes the length of the current vector at its end. Its own bytes are not rearranged, so the
// caller has to write the runs and head that fit the new size.
void TXLSMMUBlockManager::Realloc_(int32_t oldSize, int32_t newSize) {
    ++FChanges;
    FTail.Vector = -1;
    if (oldSize == newSize) return;
    int32_t diff = newSize - oldSize;
    int32_t tail = FBlock->VectorsOffs[FCurrVectorIndex] + oldSize;
    // The room has to be there before the tail is shifted into it, and the size is changed only
    // after the shift, which still needs the old one.
    if (diff > 0) Reserve(FBlock->MemSize + diff);
    if (tail < FBlock->MemSize) ShiftTail(tail, diff); // vectors lie behind this one
    FBlock->MemSize += diff;
    RePoint();
}

// at counts from the buffer's start, not from the vector's. The bytes that close the gap may be
// the rest of the current vector as well as the vectors behind it.
void TXLSMMUBlockManager::RemoveMem_(int32_t at, int32_t n) {
    ++FChanges;
    FTail.Vector = -1;
    if (n <= 0) return;
    if (at + n < FBlock->MemSize) ShiftTail(at + n, -n); // vectors lie behind
    FBlock->MemSize -= n;
    RePoint();
}

// Removes the current vector, whose full size n must be. Nothing is selected afterwards.
void TXLSMMUBlockManager::Delete_(int32_t n) {
    ++FChanges;
    FTail.Vector = -1;
    int32_t cur = FBlock->VectorsOffs[FCurrVectorIndex];
    if (cur + n < FBlock->MemSize) ShiftTail(cur + n, -n);
    // The mark is set after the shift, because ShiftTail compares the other offsets with this one.
    FBlock->VectorsOffs[FCurrVectorIndex] = -1;
    FBlock->MemSize -= n;
    // A block without vectors keeps no buffer; the next NewVector or AddMem_ reserves a new one.
    if (FBlock->MemSize == 0) FreeBlockMemory(*FBlock);
    FVectManager.SetVector(nullptr);
}
