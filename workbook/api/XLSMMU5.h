#pragma once
// Block memory of the cell store. Rows are grouped in blocks of 256; each
// block owns one growable byte buffer in which the packed rows of the block,
// the vectors, lie back to back (in creation order, not row order).
//
// Vector layout (little-endian, offsets from the vector's start):
//   0  uint16  ItemCount: index of the last item + 1 (0 = no items)
//   2  int32   offset of the last run ("EqOffs")
//   6  items header (ItemsHeaderSize bytes; the cell store's row header)
//   then runs covering items 0 .. ItemCount-1:
//   empty run     1 byte: 0x80 | n, n = 1..127 empty items
//   equal run     count (1..127), XLate, then count items of XLateSizes[XLate] bytes
//   extended run  1, XLate | 0x80, uint16 size, size bytes (one item of any size)
// The last run of a vector with items is always an item run. Runs of equal
// items are as long as they can be, cut at 127 from the first item of the
// row's sequence of equal items: the bytes of a vector depend only on its
// items, not on the order they were stored in. Appending items in order
// extends the last run; an item of another size stored over an existing one
// changes only its run (and the run before when the item joins it); anything
// else explodes the vector into one entry per item (TXLSMMURebuildVector) and
// writes it back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/wide_string.h"
#include "workbook/api/XLSMMUArena5.h"
#include "workbook/api/XLSUtils5.h"

constexpr int32_t XLS_MMU_BLOCKROWS = 256;
constexpr int32_t XLS_MMU_MAXRUN = 127;
// Highest item index a vector holds (the last column).
constexpr int32_t XLS_MMU_MAXITEM = 16383;
// Item counts of 16,386 or more are invalid.
constexpr int32_t XLS_MMU_MAXENTRIES = 16386;

struct TXLSMMUBlock {
    int32_t MemSize = 0;                    // bytes in use in Memory
    uint8_t* Memory = nullptr;              // null when the block holds no vector
    int32_t AllocSize = 0;                  // bytes allocated
    int32_t VectorsOffs[XLS_MMU_BLOCKROWS]; // -1 = the row has no vector

    TXLSMMUBlock() { Init(); }
    void Init();
};

// Sizes and the items header shared by the vectors of one store.
struct TXLSMMUSettings {
    int32_t XLateSizes[256] = {};
    int32_t ItemsHeaderSize = 0;
    uint8_t DefaultHeader[16] = {};
    // Asked when a vector lost its last item: true keeps the vector (with its
    // items header and no items), false removes it.
    bool (*EmptyVectorHook)(void* context, const uint8_t* itemsHeader) = nullptr;
    void* HookContext = nullptr;

    // An index above 255 raises "Index out of range".
    void SetXLate(int32_t index, int32_t size);
    void SetItemsHeaderSize(int32_t size, const uint8_t* defaultBytes, int32_t defaultSize);
    int32_t RunsOffset() const { return 6 + ItemsHeaderSize; }
};

class TXLSMMUBlockManager;
class TXLSMMUVectorManager;

// A vector exploded into one entry per item, edited and written back.
class TXLSMMURebuildVector {
public:
    static constexpr int32_t Empty = 2147483647;

    explicit TXLSMMURebuildVector(const TXLSMMUSettings& settings);
    // Explodes the vector (an existing vector with its runs).
    void Load(const uint8_t* vector);
    // False when item is beyond the entries or already empty.
    bool DeleteItem(int32_t item);
    void InsertEmpty(int32_t item, int32_t count);
    // Room for a fixed item / an extended item of size bytes at item (an
    // existing entry is replaced).
    void InsertXLateItem(int32_t item, int32_t xlate);
    void InsertExItem(int32_t item, int32_t xlate, int32_t size);
    // Entries from src onward move down to dst (dst < src); entries between
    // are dropped. Returns the number of entries moved.
    int32_t MoveItems(int32_t src, int32_t dst);
    // Bytes the vector needs.
    int32_t RequiredMem() const;
    // Writes the runs into vector (RequiredMem bytes); returns the data
    // pointer of entry item (its size word for an extended item), null when
    // item holds nothing.
    uint8_t* WriteVector(uint8_t* vector, int32_t item);
    int32_t ItemCount() const { return FItemCount; }
    int32_t WrittenMem() const { return FWrittenMem; }
    // Building the table by hand: AddItem appends an entry (empty, or for
    // the bytes the next AddMem appends) and returns its index; AddMem
    // appends n zeroed bytes to the work buffer and returns them (valid
    // until the next addition); Address gives an entry's bytes (its XLate
    // byte first), null for an empty entry or one outside the table.
    int32_t AddItem(bool empty = false);
    uint8_t* AddMem(int32_t n);
    uint8_t* Address(int32_t index);

private:
    int32_t EntrySize(int32_t offset) const;
    void TrimEnd();
    // The entry table (64 KiB) is made when the first edit needs it, so
    // that a store that is only read and appended to never makes it.
    void MakeEntries();

    const TXLSMMUSettings& FSettings;
    std::vector<uint8_t> FMem;
    std::vector<int32_t> FItems;
    int32_t FItemCount = 0;
    int32_t FWrittenMem = 0;
};

// Finds items in the current vector; keeps its place between calls.
class TXLSMMUVectorIterator {
public:
    explicit TXLSMMUVectorIterator(const TXLSMMUSettings& settings) : FSettings(settings) {}
    // Stands on the first run of the vector (FVector).
    void Clear(const uint8_t* vector);
    // Clear of the vector it was last cleared on.
    void BeginSlot() { Clear(FVector); }
    // Whether item is an item of the run the iterator stands on (an empty
    // run holds none); FResItem is then its data (its size word for an
    // extended item).
    bool HitSlot(int32_t item);
    const uint8_t* FVector = nullptr;
    uint8_t* FResItem = nullptr;
    // Forgets the place; the next Find starts from the first run.
    void Invalidate() {
        FEQIndex = -1;
        FSlotCount = 0;
    }
    // Stands on the run at offset run whose first item is first; prev is
    // the offset of the run before it (-1 for none, NoRun when not known).
    void Place(const uint8_t* vector, int32_t run, int32_t first, int32_t prev) {
        FItem = run;
        FEQIndex = first;
        FPrev = prev;
        LoadRun(vector);
    }
    // The same for a run of count items of xlate (not an empty run).
    void PlaceOnItems(int32_t run, int32_t first, int32_t prev, int32_t count, int32_t xlate) {
        FItem = run;
        FEQIndex = first;
        FPrev = prev;
        FSlotCount = count;
        FIsEmpty = false;
        FItemXL = xlate;
    }
    // Pointer to the item's data (its size word for an extended item) and
    // the run's XLate, or null. In an empty run item becomes the run's last
    // index.
    uint8_t* Find(const uint8_t* vector, int32_t& item, int32_t& xlate) {
        // An item of the run the iterator stands on (a valid place has
        // FEQIndex >= 0 and FSlotCount > 0; an invalid one FSlotCount 0).
        if (vector && uint32_t(item - FEQIndex) < uint32_t(FSlotCount) && !FIsEmpty) {
            xlate = FItemXL;
            uint8_t* run = const_cast<uint8_t*>(vector) + FItem + 2;
            return (FItemXL & 0x80) ? run : run + (item - FEQIndex) * FSettings.XLateSizes[FItemXL];
        }
        return FindFrom(vector, item, xlate);
    }
    // The first item at or after item.
    uint8_t* FindNext(const uint8_t* vector, int32_t& item, int32_t& xlate);
    // The run the last Find stood on (valid after a Find that found an
    // item): its offset, its first item and the offset of the run before it
    // (-1 for none, NoRun when not known).
    static constexpr int32_t NoRun = -2;
    int32_t Run() const { return FItem; }
    int32_t RunFirst() const { return FEQIndex; }
    int32_t PrevRun() const { return FPrev; }
    // The items of that run (0 for an empty run).
    int32_t RunCount() const { return FIsEmpty ? 0 : FSlotCount; }

private:
    friend class TXLSMMUBlockManager;
    void LoadRun(const uint8_t* vector) {
        const uint8_t* run = vector + FItem;
        if (run[0] & 0x80) { // an empty run
            FIsEmpty = true;
            FSlotCount = run[0] & 0x7F;
            FItemXL = 0;
        } else {
            FIsEmpty = false;
            FItemXL = run[1];
            FSlotCount = (run[1] & 0x80) ? 1 : run[0]; // an extended run holds one item
        }
        if (FSlotCount <= 0) FSlotCount = 1; // never stall on a broken run
    }
    // Find for an item outside the current run.
    uint8_t* FindFrom(const uint8_t* vector, int32_t& item, int32_t& xlate);

    const TXLSMMUSettings& FSettings;
    int32_t FItem = 0;     // offset of the current run
    int32_t FEQIndex = -1; // first item of the current run
    int32_t FPrev = NoRun; // offset of the run before the current one
    int32_t FSlotCount = 0;
    bool FIsEmpty = false;
    int32_t FItemXL = 0;
};

class TXLSMMUVectorManager {
public:
    TXLSMMUVectorManager(TXLSMMUBlockManager* blockManager, const TXLSMMUSettings& settings);

    uint8_t* Alloc(int32_t item, int32_t xlate);
    // Alloc of a fixed-size item behind the vector's last (ItemCount <= item
    // <= XLS_MMU_MAXITEM), the vector made when the row has none. When the
    // vector ends its block's buffer and the buffer has room, nothing moves
    // and Changes() stays as it was.
    uint8_t* AllocBehind(int32_t item, int32_t xlate);
    uint8_t* AllocEx(int32_t item, int32_t xlate, int32_t size);
    // Puts an item of xlate, two bytes longer, in place of the item at data
    // when that is the vector's last item, its bytes following the two new
    // ones; returns the new bytes (for the caller to write), or null (nothing
    // changed) when data is not the last item's bytes, or the last item is
    // extended or not two bytes shorter. The bytes are those a rebuild gives.
    uint8_t* PrefixLast(const uint8_t* data, int32_t xlate);
    uint8_t* GetMem(int32_t item, int32_t& xlate) { return FIterator.Find(FVector, item, xlate); }
    uint8_t* GetNextMem(int32_t& item, int32_t& xlate);
    void FreeMem(int32_t item1, int32_t item2);
    void InsertEmpty(int32_t item, int32_t count);
    void MoveMem(int32_t src, int32_t dst);
    int32_t FirstItem();
    int32_t LastItem() const { return ItemCount() - 1; }
    int32_t ItemCount() const { return FVector ? XLSReadU16(FVector) : 0; }
    int32_t MemorySize() const { return VectorMemSize(FVector); }
    // The current slot's vector made when it has none (ItemCount 0, the
    // default items header); its pointer.
    uint8_t* New();
    // Room for the first run of an empty (or absent) vector at item: the
    // empty runs of items 0..item-1 written, ItemCount item + 1, the
    // last-run offset behind them; returns where the run (bytes bytes) goes.
    // A vector with items raises "Vector is not empty".
    uint8_t* InitVector(int32_t item, int32_t bytes);
    // Just past the last run; null without a vector.
    uint8_t* GetEndOfMem() const { return FVector ? FVector + MemorySize() : nullptr; }
    // The last run; null without a vector or items.
    uint8_t* GetLastEq() const {
        return FVector && ItemCount() > 0 ? FVector + XLSReadI32(FVector + 2) : nullptr;
    }
    // Writes a run's two leading bytes; the position after them.
    static uint8_t* SetEqualAndXLate(uint8_t* run, int32_t count, int32_t xlate) {
        run[0] = uint8_t(count);
        run[1] = uint8_t(xlate);
        return run + 2;
    }
    static int32_t GetEmptySlotCount(int32_t n) {
        return (n + XLS_MMU_MAXRUN - 1) / XLS_MMU_MAXRUN;
    }
    static uint8_t* AddEmpty(uint8_t* at, int32_t n) {
        for (; n >= XLS_MMU_MAXRUN; n -= XLS_MMU_MAXRUN)
            *at++ = 0xFF;
        if (n > 0) *at++ = uint8_t(0x80 | n);
        return at;
    }
    // Moves the n bytes at from up by a few bytes (to = from + 2 or 4), the
    // sizes of fixed items without a call.
    static void MoveUp(uint8_t* from, uint8_t* to, int32_t n) {
        auto move = [&](auto word) {
            std::memcpy(&word, from, sizeof word);
            std::memcpy(to, &word, sizeof word);
        };
        switch (n) {
        case 1:
            *to = *from;
            break;
        case 2:
            move(uint16_t());
            break;
        case 4:
            move(uint32_t());
            break;
        case 8:
            move(uint64_t());
            break;
        default:
            std::memmove(to, from, size_t(n));
            break;
        }
    }
    static bool IsEmptyRun(const uint8_t* run) { return run[0] & 0x80; }
    static bool IsExtendedRun(const uint8_t* run) { return !(run[0] & 0x80) && (run[1] & 0x80); }
    int32_t GetItemsBlockSize(const uint8_t* run) const {
        if (IsEmptyRun(run)) return 1;
        if (IsExtendedRun(run)) return XLSReadU16(run + 2) + 4;
        return FSettings.XLateSizes[run[1]] * run[0] + 2;
    }
    int32_t VectorMemSize(const uint8_t* vector) const {
        if (!vector) return 0;
        if (XLSReadU16(vector) == 0) return FSettings.RunsOffset();
        int32_t eq = XLSReadI32(vector + 2);
        return eq + GetItemsBlockSize(vector + eq);
    }
    // Consistency walk of the current vector; see TXLSMMUBlockManager::WalkVectors.
    bool WalkVector(std::vector<UnicodeString>* list);

    void SetVector(uint8_t* vector) {
        FVector = vector;
        FIterator.Invalidate();
    }
    uint8_t* Vector() const { return FVector; }
    void ResetIterator() { FIterator.Invalidate(); }
    // Where the last find stood (see TXLSMMUVectorIterator::Run).
    const TXLSMMUVectorIterator& Finder() const { return FIterator; }

private:
    friend class TXLSMMUBlockManager;
    // Room for a new last run of bytes bytes at item (item >= ItemCount),
    // behind empty runs for the items between; the vector is made when the
    // row has none. Returns the run's first byte.
    uint8_t* AppendRun(int32_t item, int32_t bytes);
    // Stands the iterator on a run AppendRun made (its head written) for
    // item, in a vector that had oldCount items and its last run at oldLast.
    void PlaceOnAppended(const uint8_t* run, int32_t item, int32_t oldCount, int32_t oldLast);
    // Explodes the vector, puts a new item at item and writes it back.
    uint8_t* Rebuild(int32_t item, int32_t xlate, int32_t exSize);
    // Puts a fixed-size item of xlate over the item at item (< ItemCount)
    // by changing only the runs around it, giving the bytes a rebuild gives;
    // returns its (zeroed) data, or null when the change needs a rebuild (an
    // empty or extended item there, or runs after it to cut anew).
    uint8_t* ReplaceItem(int32_t item, int32_t xlate);
    // Offset of the run before the run at offset at (-1 for the first).
    int32_t RunBefore(int32_t at) const;
    // Writes the exploded vector back; returns entry item's data.
    uint8_t* WriteRebuilt(int32_t item, const char* sizeError);
    // Writes the exploded vector back, or removes it (or keeps its header,
    // as the empty-vector hook says) when no item is left.
    void WriteBackOrRemove();

    uint8_t* FVector = nullptr;
    TXLSMMUBlockManager* FBlockManager;
    const TXLSMMUSettings& FSettings;
    TXLSMMUVectorIterator FIterator;
    TXLSMMURebuildVector FRebuild;
};

class TXLSMMUBlockManager {
public:
    explicit TXLSMMUBlockManager(const TXLSMMUSettings& settings);

    void SetBlock(TXLSMMUBlock* block);
    TXLSMMUBlock* Block() const { return FBlock; }
    void SetVector(int32_t v) {
        if (v == FCurrVectorIndex) {
            RePoint();
            return;
        }
        FCurrVectorIndex = v;
        int32_t offs = v >= 0 ? FBlock->VectorsOffs[v] : -1;
        FVectManager.SetVector(offs >= 0 ? FBlock->Memory + offs : nullptr);
    }
    bool HasVector(int32_t v) const { return FBlock->VectorsOffs[v] >= 0; }
    uint8_t* GetVector(int32_t v);
    uint8_t* GetItemsHeader(int32_t v) const;
    // The items header of v, adding an empty vector (with the default
    // header) when v has none.
    uint8_t* NewVector(int32_t v);
    uint8_t* AllocMem(int32_t v, int32_t item, int32_t xlate);
    // Alloc of a fixed-size item behind the last item of vector v of block
    // (any block of the store; item >= its ItemCount), done in place when
    // that vector ends the block's buffer and the buffer has room: the bytes
    // Alloc writes, nothing moves and Changes() stays. Null (nothing changed)
    // otherwise, or when v has no vector.
    [[gnu::always_inline]] uint8_t* AppendInPlace(TXLSMMUBlock& block, int32_t v, int32_t item,
                                                  int32_t xlate) {
        const int32_t offs = block.VectorsOffs[v];
        if (offs < 0) return nullptr;
        uint8_t* const vector = block.Memory + offs;
        const int32_t count = XLSReadU16(vector);
        if (count == 0) {
            const int32_t end = offs + FSettings.RunsOffset();
            if (end != block.MemSize) return nullptr;
            return AppendRunInPlace(block, v, vector, end, item, item, -1, xlate, -1);
        }
        // The last run: never an empty run; an extended run (XLate byte with
        // bit 7 set, which xlate has not) holds one item of its own size.
        const int32_t eq = XLSReadI32(vector + 2);
        uint8_t* const run = vector + eq;
        const int32_t n = run[0], x = run[1];
        const int32_t end = offs + eq +
                            ((n | x) & 0x80 ? FVectManager.GetItemsBlockSize(run)
                                            : n * FSettings.XLateSizes[x] + 2);
        if (end != block.MemSize) return nullptr;
        if (item != count || x != xlate || n >= XLS_MMU_MAXRUN)
            return AppendRunInPlace(block, v, vector, end, item, item - count, eq, xlate,
                                    item == count && n < XLS_MMU_MAXRUN ? x : -1);
        return JoinLastRun(block, v, vector, run, end, eq, item, xlate);
    }
    // AppendInPlace of the item right behind the vector's last item (item ==
    // its ItemCount > 0) when the last run holds fixed-size items, as a sheet
    // is filled: the same bytes, result and note (FAppended). Null (nothing
    // changed) in every other case, where AppendInPlace may still append.
    // An item joining the last run stands the finder on it, as AppendInPlace
    // does; behind a new run the finder keeps its place, still valid as the
    // runs before are untouched (the next find walks on from there). Calls
    // nothing, so that its callers keep their values in registers.
    [[gnu::always_inline]] uint8_t* AppendNextInPlace(TXLSMMUBlock& block, int32_t v, int32_t item,
                                                      int32_t xlate) {
        const int32_t offs = block.VectorsOffs[v];
        if (offs < 0) return nullptr;
        uint8_t* const vector = block.Memory + offs;
        if (item != XLSReadU16(vector) || item == 0) return nullptr;
        const int32_t eq = XLSReadI32(vector + 2);
        uint8_t* const run = vector + eq;
        const int32_t n = run[0], x = run[1];
        if ((n | x) & 0x80) return nullptr; // an extended run (the last run is never empty)
        const int32_t end = offs + eq + 2 + n * FSettings.XLateSizes[x];
        if (end != block.MemSize) return nullptr;
        if (x == xlate && n < XLS_MMU_MAXRUN)
            return JoinLastRun(block, v, vector, run, end, eq, item, xlate);
        // A run of its own behind the last run (what AppendRunInPlace writes
        // without a gap).
        const int32_t bytes = 2 + FSettings.XLateSizes[xlate];
        if (end + bytes > block.AllocSize) return nullptr;
        block.MemSize = end + bytes;
        uint8_t* const p = block.Memory + end;
        const int32_t at = end - offs;
        XLSWriteU16(vector, uint16_t(item + 1));
        XLSWriteI32(vector + 2, at);
        p[0] = 1;
        p[1] = uint8_t(xlate);
        if (&block == FBlock && v == FCurrVectorIndex) {
            FAppended = {
                p + 2, FChanges, v, end + bytes, item, xlate, at, eq, n < XLS_MMU_MAXRUN ? x : -1};
        }
        return p + 2;
    }
    // TXLSMMUVectorManager::PrefixLast for the item at data when it is the
    // item the last in-place append to the current vector wrote as a run of
    // its own, nothing changed since: the same bytes, place of the finder
    // and result, from what the append noted. Null (nothing changed)
    // otherwise, or when PrefixLast would give null or move the buffer.
    [[gnu::always_inline]] uint8_t* PrefixAppended(const uint8_t* data, int32_t xlate) {
        const TAppended& a = FAppended;
        if (data != a.Data || FChanges != a.Changes || FCurrVectorIndex != a.Vector ||
            FBlock->MemSize != a.End)
            return nullptr;
        const int32_t size = FSettings.XLateSizes[a.XLate];
        if (uint32_t(xlate) > 0x7F || xlate == a.XLate || FSettings.XLateSizes[xlate] != size + 2)
            return nullptr;
        uint8_t* const v = const_cast<uint8_t*>(data) - 2 - a.Run;
        TXLSMMUVectorIterator& finder = FVectManager.FIterator;
        if (xlate == a.JoinXLate) {
            // The item joins the run before (the old last run): its two new
            // bytes take the place of its run's head.
            ++FChanges;
            const int32_t joined = v[a.Prev] + 1;
            v[a.Prev] = uint8_t(joined);
            XLSWriteI32(v + 2, a.Prev);
            finder.PlaceOnItems(a.Prev, a.Item + 1 - joined, TXLSMMUVectorIterator::NoRun, joined,
                                xlate);
            return v + a.Run;
        }
        // The two new bytes at the buffer's end, the value moved behind them.
        if (a.End + 2 > FBlock->AllocSize) return nullptr;
        ++FChanges;
        FBlock->MemSize = a.End + 2;
        uint8_t* const p = v + a.Run + 2; // data
        TXLSMMUVectorManager::MoveUp(p, p + 2, size);
        p[-1] = uint8_t(xlate);
        finder.PlaceOnItems(a.Run, a.Item, a.Prev, 1, xlate);
        return p;
    }
    // Puts an item of xlate, two bytes longer, in place of item, a fixed-size
    // item of the current vector whose bytes are at data and whose run the
    // finder stands on (as a find of it leaves it), anywhere in the row: the
    // item's bytes follow the two new ones, and the runs around it are cut as
    // a rebuild cuts them. Returns the new bytes (for the caller to write),
    // or null (nothing changed) when the finder does not stand there, xlate
    // is not two bytes longer, or the runs behind it would have to be cut
    // anew. The finder then stands on the run of the item behind (the next
    // cell a row's formatting asks for), else on the new item's run; when it
    // stands on an item, next and nextXLate give that item (next is null
    // otherwise). (XLSMMU5_prefix.cpp)
    uint8_t* PrefixFound(const uint8_t* data, int32_t item, int32_t xlate, uint8_t*& next,
                         int32_t& nextXLate);
    // Whether item, at data, is the item behind the one PrefixFound last
    // grew, nothing changed since (as a row's next cell is formatted); then
    // PrefixNoted(xlate, ...) is PrefixFound(data, item, xlate, ...), without
    // the finder.
    [[gnu::always_inline]] bool IsPrefixNoted(const uint8_t* data, int32_t item) const {
        const TPrefixed& noted = FPrefixed;
        return data == noted.Data && item == noted.Item && FChanges == noted.Changes &&
               FBlock == noted.Block && FCurrVectorIndex == noted.Vector &&
               FBlock->MemSize == noted.MemSize;
    }
    uint8_t* PrefixNoted(int32_t xlate, uint8_t*& next, int32_t& nextXLate);
    // The noted item (see IsPrefixNoted) at data kept its size (its format
    // word was rewritten where it stands, as a cell that had a format before
    // its row was formatted): the item behind it noted instead, as the
    // noted item's growth would have noted it, and the finder stood on its
    // run. Its bytes and XLate; null (nothing changed) when the noted item
    // is not its run's only item or no run of fixed-size items follows.
    // Nothing moves, so the change count stays.
    uint8_t* NoteBehindNoted(const uint8_t* data, int32_t item, int32_t& nextXLate);
    // The current vector's first item noted as PrefixFound notes the item
    // behind the one it grew (see IsPrefixNoted), when the vector's first
    // run holds it and fixed-size items (a row whose first cell is about to
    // be formatted after its values): its growth then takes PrefixNoted,
    // without a find. The finder stands on that run. Its bytes and XLate;
    // null (nothing changed) otherwise. Nothing moves, so the change count
    // stays.
    uint8_t* NoteFirstItem(int32_t& xlate);
    uint8_t* AllocMemEx(int32_t v, int32_t item, int32_t xlate, int32_t size);
    uint8_t* GetMem(int32_t v, int32_t item, int32_t& xlate) {
        SetVector(v);
        return FVectManager.GetMem(item, xlate);
    }
    uint8_t* GetNextItem(int32_t& item, int32_t& xlate);
    uint8_t* GetNextVector(int32_t& v);
    void FreeMem(int32_t v, int32_t item);
    void FreeMem(int32_t v, int32_t item1, int32_t item2);
    void FreeMemAll(int32_t item1, int32_t item2);
    void FreeVector(int32_t v);
    void FreeVectors(int32_t first, int32_t last);
    void InsertEmpty(int32_t v, int32_t item, int32_t count);
    void InsertEmptyAll(int32_t item, int32_t count);
    void MoveMem(int32_t v, int32_t src, int32_t dst);
    void MoveMemAll(int32_t src, int32_t dst);
    void MoveVector(int32_t src, int32_t dst);
    // A separately allocated copy of v's vector (free it with FreeCopy), null
    // when v has none.
    uint8_t* CopyVector(int32_t v);
    static void FreeCopy(uint8_t* copy);
    void InsertVector(int32_t v, const uint8_t* bytes);
    void CalcDimensions(int32_t& minV, int32_t& maxV, int32_t& minItem, int32_t& maxItem);
    int32_t VectorItemsCount_() const { return FVectManager.ItemCount(); }
    int32_t VectorMemSize(int32_t v) const;
    // Checks every vector of the block (item counts, XLates, run counts and
    // sizes, and that the vectors exactly fill the buffer); writes a line
    // per run and failure to list, or raises the failure without list.
    bool WalkVectors(std::vector<UnicodeString>* list, int32_t rowOffset);
    TXLSMMUVectorManager& VectorManager() { return FVectManager; }
    int32_t CurrentVector() const { return FCurrVectorIndex; }

    // Buffer operations on the current block and vector.
    uint8_t* AddMem_(int32_t n);
    uint8_t* InsertMem_(int32_t at, int32_t n) {
        ++FChanges;
        if (FBlock->MemSize + n > FBlock->AllocSize) Reserve(FBlock->MemSize + n);
        if (at < FBlock->MemSize) ShiftTail(at, n);
        FBlock->MemSize += n;
        RePoint();
        return FBlock->Memory + at;
    }
    void Realloc_(int32_t oldSize, int32_t newSize);
    // Removes n bytes at at (inside the current vector).
    void RemoveMem_(int32_t at, int32_t n);
    void Delete_(int32_t n);
    // Points the vector manager at the current vector again.
    void RePoint() {
        int32_t offs = FCurrVectorIndex >= 0 ? FBlock->VectorsOffs[FCurrVectorIndex] : -1;
        FVectManager.FVector = offs >= 0 ? FBlock->Memory + offs : nullptr;
    }
    // Bytes to allocate at once when an empty block gets its first vector
    // (a neighbour block's size predicts it well when a sheet is filled in
    // order).
    void SetGrowHint(int32_t bytes) { FGrowHint = bytes; }
    // The blocks' buffers are expected to take about this many bytes in all.
    void Expect(size_t bytes) { FArena.Expect(bytes); }
    // Grows with every change that may move a stored item, rewrite its run or
    // free it: an item found while it stays the same is still where it was,
    // with the same XLate. Bytes written behind a row's last item without
    // moving the buffer (the reader's append road) leave it, as no item moves.
    uint64_t Changes() const { return FChanges; }
    void Changed() { ++FChanges; }
    // Gives back block's buffer (any block of the store); block then holds no
    // memory.
    void FreeBlockMemory(TXLSMMUBlock& block) {
        FArena.Free(block.Memory, block.AllocSize);
        block.Memory = nullptr;
        block.AllocSize = 0;
    }

private:
    // PrefixNoted where the noted item is not its run's only one, stands in
    // its row's last run, is followed by a run of items like the new one, or
    // has to move the row's bytes behind it while the row does not end its
    // block's buffer (or has no room there).
    uint8_t* PrefixNotedInRun(int32_t xlate, uint8_t*& next, int32_t& nextXLate);
    // The in-place appends' item that joins the vector's last run (at run,
    // vector offset eq, ending the buffer at end) as its next item, when the
    // buffer has room; null (nothing changed) otherwise.
    [[gnu::always_inline]] uint8_t* JoinLastRun(TXLSMMUBlock& block, int32_t v, uint8_t* vector,
                                                uint8_t* run, int32_t end, int32_t eq, int32_t item,
                                                int32_t xlate) {
        const int32_t n = run[0], s = FSettings.XLateSizes[xlate];
        if (end + s > block.AllocSize) return nullptr;
        block.MemSize = end + s;
        run[0] = uint8_t(n + 1);
        XLSWriteU16(vector, uint16_t(item + 1));
        if (&block == FBlock && v == FCurrVectorIndex) {
            // The finder's place, in this vector: on the run, keeping the run
            // before when it stood on it.
            TXLSMMUVectorIterator& finder = FVectManager.FIterator;
            const int32_t prev = finder.RunFirst() >= 0 && finder.Run() == eq
                                     ? finder.PrevRun()
                                     : TXLSMMUVectorIterator::NoRun;
            finder.PlaceOnItems(eq, item - n, prev, n + 1, xlate);
        }
        return block.Memory + end;
    }
    // AppendInPlace of an item that starts a new last run: behind empty runs
    // for gap items (none when gap <= 0) at end, the end of vector v (at
    // vector), which ends the block's buffer; last is the old last run (-1
    // for none), and joinXLate its XLate when the item follows it at once
    // and it has room, else -1.
    [[gnu::always_inline]] uint8_t* AppendRunInPlace(TXLSMMUBlock& block, int32_t v,
                                                     uint8_t* vector, int32_t end, int32_t item,
                                                     int32_t gap, int32_t last, int32_t xlate,
                                                     int32_t joinXLate) {
        const int32_t empties = gap > 0 ? TXLSMMUVectorManager::GetEmptySlotCount(gap) : 0;
        const int32_t bytes = empties + 2 + FSettings.XLateSizes[xlate];
        if (end + bytes > block.AllocSize) return nullptr;
        block.MemSize = end + bytes;
        uint8_t* p = block.Memory + end;
        if (gap > 0) p = TXLSMMUVectorManager::AddEmpty(p, gap);
        const int32_t at = int32_t(p - vector);
        XLSWriteU16(vector, uint16_t(item + 1));
        XLSWriteI32(vector + 2, at);
        p[0] = 1;
        p[1] = uint8_t(xlate);
        // The finder's place, in this vector: on the new run, the run before
        // it the last empty run of the gap, else the old last run.
        if (&block == FBlock && v == FCurrVectorIndex) {
            const int32_t prev = gap > 0 ? at - 1 : last;
            FVectManager.FIterator.PlaceOnItems(at, item, prev, 1, xlate);
            FAppended = {p + 2, FChanges, v, end + bytes, item, xlate, at, prev, joinXLate};
        }
        return p + 2;
    }
    void Reserve(int32_t size);
    // Moves the bytes from at to the buffer's end by `by` bytes (down when
    // negative) and the offsets of the vectors behind the current one with
    // them; the buffer has room and MemSize is not changed (the caller adds
    // by). The offsets are looked at only when some may move (FTail).
    void ShiftTail(int32_t at, int32_t by);

    TXLSMMUBlock* FBlock = nullptr;
    int32_t FCurrVectorIndex = -1;
    // The current block's last vector as ShiftTail last found it, when no
    // vector lay behind the current one: the vector, its offset and the
    // buffer's end. While all three still hold, no vector lies behind it:
    // a vector added grows the buffer, and the operations that shrink it
    // without ShiftTail (Realloc_, RemoveMem_, Delete_), and SetBlock,
    // forget it (Vector -1). A row's cells given their formats one after
    // the other so move their bytes without looking at the block's offsets.
    struct TTail {
        int32_t Vector = -1;
        int32_t Offs = -1;
        int32_t End = -1;
    } FTail;
    int32_t FGrowHint = 0;
    uint64_t FChanges = 0;
    // The item the last in-place append to the current vector wrote as a
    // run of its own (see PrefixAppended). It is still the vector's last
    // item, with the bytes noted here, while the change count and the
    // block's size stay and the vector stays the current one.
    struct TAppended {
        const uint8_t* Data = nullptr;   // its bytes
        uint64_t Changes = ~uint64_t(0); // none noted yet
        int32_t Vector = -1;
        int32_t End = 0; // the block's bytes in use behind it
        int32_t Item = 0;
        int32_t XLate = 0;
        int32_t Run = 0;        // offset of its run in the vector
        int32_t Prev = -1;      // offset of the run before (-1 for none)
        int32_t JoinXLate = -1; // XLate of the run before when the item may join it, else -1
    } FAppended;
    // The item behind the one PrefixFound last grew, when it holds fixed-size
    // items: the first item of its run (the next cell a row's formatting
    // asks for). Its run and the row's runs are as noted while the change
    // count, the block and its size stay and the vector stays the current
    // one (in-place appends change the size only).
    struct TPrefixed {
        const uint8_t* Data = nullptr;   // its bytes
        uint64_t Changes = ~uint64_t(0); // none noted yet
        const TXLSMMUBlock* Block = nullptr;
        int32_t Vector = -1;
        int32_t MemSize = 0;
        int32_t Item = 0;
        int32_t Run = 0;   // offset of its run in the vector
        int32_t Count = 0; // the run's items
        int32_t XLate = 0;
        int32_t Prev = -1; // offset of the run before (-1 for none)
        int32_t Last = 0;  // offset of the vector's last run
        int32_t End = 0;   // the vector's size
    } FPrefixed;
    const TXLSMMUSettings& FSettings;
    TXLSMMUVectorManager FVectManager;
    TXLSMMUArena FArena; // the blocks' buffers
};
