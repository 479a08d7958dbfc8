#include "workbook/model/Xc12Common5.h"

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
