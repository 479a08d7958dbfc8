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
        if (!item || !item->FLocked) break;
        ++n;
    }
    return n;
}

std::vector<std::unique_ptr<TXLSStyleObject>> TXLSStyleObjectList::ExtractFrom(int32_t from) {
    std::vector<std::unique_ptr<TXLSStyleObject>> taken;
    if (from < 0) from = 0;
    if (from >= Count()) return taken;
    taken.reserve(size_t(Count() - from));
    for (size_t i = FItems.size(); i-- > size_t(from);)
        taken.emplace_back(static_cast<TXLSStyleObject*>(FItems[i].release()));
    FItems.resize(size_t(from));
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

void TXc12PhoneticPr::Clear() {
    FontId = 0;
    Type = x12ptFullwidthKatakana;
    Alignment = x12paLeft;
    Assigned = false;
}
