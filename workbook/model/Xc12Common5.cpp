/*
 * Finds style items by value, either in list order or through a bucket hash, and cuts the tail off
 * a style list; small helpers copy tokens, raise index errors and reset phonetic settings. The
 * hash is refilled lazily: a list change only clears the valid flag, and the next Find rebuilds
 * it. It owns its entries but borrows the items.
 */
#include "workbook/model/Xc12Common5.h"

#include <cstring>
#include <string>

uint32_t TXLSStyleObject::GetHash() {
    if (!FHashvalid) CalcHash();
    return FHash;
}

int32_t TXLSStyleObjectList::DefaultCount() const {
    int32_t n = 0;
    while (n < Count()) {
        const TXLSStyleObject* item = GetItems(n);
        // Stops at the first unlocked or empty slot, so locked items further on are not counted.
        if (!item || !item->FLocked) break;
        ++n;
    }
    return n;
}

TXLSStyleObjectHash::Entry** TXLSStyleObjectHash::Bucket(TXLSStyleObject& item) {
    // The hash of a style item's value, computed anew unless it is marked
    // valid (cell formats mark theirs).
    if (!item.FHashvalid) item.CalcHash();
    return &FBuckets[item.FHash % uint32_t(FBuckets.size())];
}

void TXLSStyleObjectHash::Add(TXLSStyleObject* item) {
    Entry** head = Bucket(*item);
    *head = new Entry{*head, item};
}

// Giving back the link rather than the entry lets Remove unlink a bucket's head and a later entry
// in the same way.
TXLSStyleObjectHash::Entry** TXLSStyleObjectHash::Find(TXLSStyleObject& item) {
    Entry** link = Bucket(item);
    while (*link && !(*link)->Item->Equal(item))
        link = &(*link)->Next;
    return link;
}

void TXLSStyleObjectHash::Remove(TXLSStyleObject& item) {
    Entry** link = Find(item);
    if (Entry* entry = *link) {
        *link = entry->Next;
        delete entry;
    }
}

void TXLSStyleObjectHash::Clear() {
    for (Entry*& head : FBuckets) {
        while (Entry* entry = head) {
            head = entry->Next;
            delete entry;
        }
    }
}

void TXLSStyleObjectList::UpdateItemHash() const {
    if (FItemHashValid) return;
    FItemHash.Clear();
    for (int32_t i = 0; i < Count(); ++i)
        if (TXLSStyleObject* item = GetItems(i)) FItemHash.Add(item);
    FItemHashValid = true;
}

TXLSStyleObject* TXLSStyleObjectList::Find(TXLSStyleObject& item) const {
    UpdateItemHash();
    const TXLSStyleObjectHash::Entry* entry = *FItemHash.Find(item);
    return entry ? entry->Item : nullptr;
}

std::vector<std::unique_ptr<TXLSStyleObject>> TXLSStyleObjectList::ExtractFrom(int32_t from) {
    std::vector<std::unique_ptr<TXLSStyleObject>> taken;
    if (from < 0) from = 0;
    if (from >= Count()) return taken;
    taken.reserve(size_t(Count() - from));
    // Releasing leaves null slots, so the resize below destroys no item.
    for (size_t i = FItems.size(); i-- > size_t(from);)
        taken.emplace_back(static_cast<TXLSStyleObject*>(FItems[i].release()));
    FItems.resize(size_t(from));
    // The hash may still point to items handed over; this makes the next Find rebuild it, and
    // clearing it never touches the items.
    Changed();
    return taken;
}

TXLSStyleObject* TXLSStyleObjectList::FindEqual(const TXLSStyleObject& item) const {
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSStyleObject* candidate = GetItems(i);
        if (candidate && candidate->Equal(item)) return candidate;
    }
    return nullptr;
}

TXc12Ptgs Xc12CopyPtgs(const uint8_t* ptgs, int32_t size) {
    if (!ptgs || size <= 0) return nullptr;
    TXc12Ptgs copy(new uint8_t[size_t(size)]);
    std::memcpy(copy.get(), ptgs, size_t(size));
    return copy;
}

void Xc12RaiseListIndex(int32_t index) {
    throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
}

// The constructor depends on this, as the fields have no initializers.
void TXc12PhoneticPr::Clear() {
    FontId = 0;
    Type = x12ptFullwidthKatakana;
    Alignment = x12paLeft;
    Assigned = false;
}
