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
