#pragma once
// Style objects: reference-counted, lockable records that know their position
// in an owning style list. The position is the id written in the styles part
// (the font at position 3 is font id 3); cells store cell-format positions.
// Nothing is ever freed by a count reaching zero: compaction decides.
// Also the common pieces of the workbook and worksheet models: the empty base
// of their records, owned formula-token buffers, the owning record list and
// the extensions of newer programs kept as read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/wide_string.h"
#include "workbook/api/XLSUtils5.h"

class TXLSStyleObjectList;

// The empty base of the model's records (workbook, columns, tables, comments).
class TXc12Data : public TXLSObject {};

// An owned buffer of compiled formula tokens (its size is kept beside it).
using TXc12Ptgs = std::unique_ptr<uint8_t[]>;
// A copy of size bytes of tokens; none for a size of 0 or less.
TXc12Ptgs Xc12CopyPtgs(const uint8_t* ptgs, int32_t size);

// Raises "List index out of bounds (n)".
[[noreturn]] void Xc12RaiseListIndex(int32_t index);

// One entry of an element's extension list that the model does not read
// (what newer programs add: data validations, sparklines, rule settings...),
// kept as read and written back: its uri, the UTF-8 markup inside it and the
// namespace declarations (prefix, URI) its prefixes need.
struct TXc12KeptExtension {
    UnicodeString Uri;
    std::string Xml;
    std::vector<std::pair<std::string, std::string>> Namespaces;
    bool operator==(const TXc12KeptExtension&) const = default;
};
using TXc12KeptExtensions = std::vector<TXc12KeptExtension>;

// The list pattern of the workbook and worksheet models: an owning list of
// records. Add makes an item with its defaults and appends it; Assign empties
// the list and appends a copy of every item of the source, in order.
template <class T> class TXc12ObjectList {
public:
    TXc12ObjectList() = default;
    TXc12ObjectList(const TXc12ObjectList&) = delete;
    TXc12ObjectList& operator=(const TXc12ObjectList&) = delete;
    virtual ~TXc12ObjectList() = default;

    T* Add() { return Append(std::make_unique<T>()); }
    T* GetItems(int32_t index) const {
        if (index < 0 || size_t(index) >= FItems.size()) Xc12RaiseListIndex(index);
        return FItems[size_t(index)].get();
    }
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Frees the item at index.
    void Delete(int32_t index) {
        GetItems(index);
        FItems.erase(FItems.begin() + index);
    }
    void Assign(const TXc12ObjectList& source) {
        if (&source == this) return;
        Clear();
        for (const auto& item : source.FItems)
            if (item) Add()->Assign(*item);
    }

protected:
    T* Append(std::unique_ptr<T> item) {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }

    std::vector<std::unique_ptr<T>> FItems;
};

class TXLSStyleObject : public TIndexObject {
public:
    TXLSStyleObject() = default;
    explicit TXLSStyleObject(TXLSStyleObjectList* owner) : FOwner(owner) {}

    // Computes FHash from the value.
    virtual void CalcHash() = 0;
    // Value equality with another item of the same class.
    virtual bool Equal(const TXLSStyleObject& other) const = 0;
    // Multi-line diagnostic text at the given indent.
    virtual UnicodeString AsString(int32_t /*indent*/) const { return {}; }

    void IncRef() { ++FRefCount; }
    void DecRef() { --FRefCount; }
    int32_t GetRefCount() const { return FRefCount; }
    bool GetLocked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }
    TXLSStyleObjectList* GetOwner() const { return FOwner; }
    // The hash, computed first when it is not valid.
    uint32_t GetHash();

    int32_t FRefCount = 0;
    bool FHashvalid = false;
    uint32_t FHash = 0;
    bool FLocked = false;
    TXLSStyleObjectList* FOwner = nullptr;
};

// An owning list of index objects that keeps every item's position.
class TXLSIndexObjectList : public TIndexObjectList {};

// The item hash of a style list: a fixed number of buckets, each a chain of
// borrowed items, the one added last first. An item's bucket is its hash
// modulo the number of buckets.
class TXLSStyleObjectHash {
public:
    struct Entry {
        Entry* Next;
        TXLSStyleObject* Item;
    };

    explicit TXLSStyleObjectHash(size_t size) : FBuckets(size ? size : 1, nullptr) {}
    ~TXLSStyleObjectHash() { Clear(); }
    TXLSStyleObjectHash(const TXLSStyleObjectHash&) = delete;
    TXLSStyleObjectHash& operator=(const TXLSStyleObjectHash&) = delete;

    // Puts the item at the head of its bucket (its hash computed first
    // unless it is valid).
    void Add(TXLSStyleObject* item);
    // The link to the first entry of the item's bucket whose item is equal
    // to it by value: the bucket's head or the previous entry's Next; its
    // target is nullptr when no item is equal.
    Entry** Find(TXLSStyleObject& item);
    // Unlinks and frees the entry Find reaches, if any.
    void Remove(TXLSStyleObject& item);
    // Frees every entry.
    void Clear();
    size_t BucketCount() const { return FBuckets.size(); }

private:
    Entry** Bucket(TXLSStyleObject& item);

    std::vector<Entry*> FBuckets;
};

// A list of style objects; every concrete list appends its built-in default
// items in SetIsDefault.
class TXLSStyleObjectList : public TXLSIndexObjectList {
public:
    // Number of leading locked items (the defaults after Clear).
    int32_t DefaultCount() const;
    TXLSStyleObject* GetItems(int32_t index) const {
        return static_cast<TXLSStyleObject*>(Get(index));
    }
    // The first item equal by value, or nullptr (linear, list order): what
    // the lists' searches use.
    TXLSStyleObject* FindEqual(const TXLSStyleObject& item) const;
    // An item equal by value through the item hash (of the list's 256
    // buckets), which is filled anew with every present item, in list
    // order, after each change of the list; nullptr when none is. Of equal
    // items it gives the one added to the hash last. The searches of the
    // style sheet go by FindEqual: a hash of an item does not cover all its
    // value does (fonts compare their names ignoring case) and items change
    // in place as they are filled.
    TXLSStyleObject* Find(TXLSStyleObject& item) const;
    // Fills the item hash when it does not hold the list as it is.
    void UpdateItemHash() const;
    bool ItemHashValid() const { return FItemHashValid; }
    // Takes the items from position from to the end out of the list in one
    // step (the positions before stay as they are) and hands them over, the
    // last first.
    std::vector<std::unique_ptr<TXLSStyleObject>> ExtractFrom(int32_t from);
    // Frees the items before position end for which drop is true, then
    // renumbers once: the others close up in their order. drop is asked of
    // every item before end in list order (empty slots are kept, unasked).
    // Returns the number freed.
    template <class Drop> int32_t DeleteWhere(int32_t end, Drop&& drop) {
        if (end > Count()) end = Count();
        size_t kept = 0;
        for (size_t i = 0; i < size_t(std::max(end, 0)); ++i) {
            auto* item = static_cast<TXLSStyleObject*>(FItems[i].get());
            if (item && drop(item)) {
                FItems[i].reset();
                continue;
            }
            if (kept != i) FItems[kept] = std::move(FItems[i]);
            ++kept;
        }
        const int32_t freed = int32_t(std::max(end, 0) - int32_t(kept));
        if (freed == 0) return 0;
        FItems.erase(FItems.begin() + ptrdiff_t(kept), FItems.begin() + end);
        Enumerate(0);
        Changed();
        return freed;
    }
    // Counts the changes of the list other than appending an item: items
    // removed or put, and items taken up again for new contents (NoteReused).
    uint64_t ChangeCount() const { return FChangeCount; }
    void NoteReused() {
        FItemHashValid = false;
        CountChange();
    }
    // Every change counted here is also added to *total (the owner's sum of
    // the changes of several lists).
    void AddChangesTo(uint64_t* total) { FChangeTotal = total; }

protected:
    virtual void SetIsDefault() = 0;
    // Add appends one item; Delete and Extract remove one, Put and Clear
    // keep no item count that is one more.
    void Changed() override {
        FItemHashValid = false;
        if (Count() != FKnownCount + 1) CountChange();
        FKnownCount = Count();
    }

private:
    void CountChange() {
        ++FChangeCount;
        if (FChangeTotal) ++*FChangeTotal;
    }

    uint64_t FChangeCount = 0;
    uint64_t* FChangeTotal = nullptr;
    int32_t FKnownCount = 0;
    mutable TXLSStyleObjectHash FItemHash{256};
    mutable bool FItemHashValid = false;
};

// The phonetic properties of a text (the reading over Japanese text): the
// font of the reading, its kind and its alignment. Sheets and comments
// carry them.
enum TXc12PhoneticType : uint8_t {
    x12ptHalfwidthKatakana,
    x12ptFullwidthKatakana,
    x12ptHiragana,
    x12ptNoConversion
};
enum TXc12PhoneticAlignment : uint8_t { x12paNoControl, x12paLeft, x12paCenter, x12paDistributed };

class TXc12PhoneticPr {
public:
    TXc12PhoneticPr() { Clear(); }
    void Clear();
    void Assign(const TXc12PhoneticPr& source) { *this = source; }

    int32_t FontId;
    TXc12PhoneticType Type;
    TXc12PhoneticAlignment Alignment;
    bool Assigned; // read from a file or set: written even with font 0
};
