/*
 * Passes each copy, move or delete of a cell block to the items one by one; the items work out the
 * areas, while the list owns and selects them. CopyList collects borrowed pointers to the items
 * that meet a block, and InsertList and DeleteList take such a collection. The pointers hold only
 * as long as the owning list keeps the items.
 */
#include "workbook/api/XLSMoveCopy5.h"

#include <algorithm>
#include <string>

TXLSMoveCopyItem* TXLSMoveCopyList::Items(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

void TXLSMoveCopyList::Delete(int32_t index) {
    // Called for its range check alone: it throws before erase could get an iterator outside the
    // vector.
    Items(index);
    FItems.erase(FItems.begin() + index);
}

TXLSMoveCopyItem* TXLSMoveCopyList::Append(std::unique_ptr<TXLSMoveCopyItem> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

void TXLSMoveCopyList::CopyList(TXLSMoveCopyItems& target, int32_t col1, int32_t row1, int32_t col2,
                                int32_t row2) const {
    for (const auto& item : FItems)
        if (item->Intersect(col1, row1, col2, row2)) target.push_back(item.get());
}

void TXLSMoveCopyList::CopyLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                 int32_t destCol, int32_t destRow) {
    // Items take an offset, not a destination: col1 = 2 with destCol = 5 passes 3.
    for (auto& item : FItems)
        item->Copy(col1, row1, col2, row2, destCol - col1, destRow - row1);
}

void TXLSMoveCopyList::MoveLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                 int32_t deltaCol, int32_t deltaRow) {
    for (auto& item : FItems)
        item->Move(col1, row1, col2, row2, deltaCol, deltaRow);
}

void TXLSMoveCopyList::DeleteLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    for (auto& item : FItems)
        item->Delete(col1, row1, col2, row2);
}

void TXLSMoveCopyList::DeleteList(const TXLSMoveCopyItems& other, int32_t col1, int32_t row1,
                                  int32_t col2, int32_t row2) {
    for (TXLSMoveCopyItem* item : other) {
        // Compares addresses, so an equal item owned by another list is left alone.
        bool mine = std::any_of(FItems.begin(), FItems.end(),
                                [item](const auto& own) { return own.get() == item; });
        if (mine) item->Delete(col1, row1, col2, row2);
    }
}

void TXLSMoveCopyList::InsertList(const TXLSMoveCopyItems& other, int32_t col1, int32_t row1,
                                  int32_t col2, int32_t row2, int32_t destCol, int32_t destRow) {
    for (TXLSMoveCopyItem* source : other) {
        TXLSMoveCopyItem* item = Add();
        item->Assign(*source);
        // Cut before moving: the rectangle is in source coordinates and would not match areas
        // already moved.
        item->Include(col1, row1, col2, row2);
        item->Move(destCol - col1, destRow - row1);
    }
}
