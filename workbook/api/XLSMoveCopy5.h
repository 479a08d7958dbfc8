#pragma once
// The move/copy list: the base of a sheet's conditional formats and data
// validations, whose items cover cell areas and follow the cells when the
// worksheet copies, moves or deletes a block of cells.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSUtils5.h"

class TXLSMoveCopyItem : public TXLSObject {
public:
    // The item's areas meet the rectangle.
    virtual bool Intersect(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const = 0;
    // The parts of the areas within the rectangle are copied by the offset.
    virtual void Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                      int32_t deltaRow) = 0;
    // The parts of the areas within the rectangle are removed.
    virtual void Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    // The areas are cut to the rectangle.
    virtual void Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void Move(int32_t deltaCol, int32_t deltaRow) = 0;
    // The parts of the areas within the rectangle move by the offset.
    virtual void Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                      int32_t deltaRow) = 0;
    // Copies an item of the same class; another class raises.
    virtual void Assign(const TXLSMoveCopyItem& other) = 0;
};

// Items found by CopyList; does not own them.
using TXLSMoveCopyItems = std::vector<TXLSMoveCopyItem*>;

// An owning list of move/copy items; every loop runs in list order.
class TXLSMoveCopyList : public TXLSObject {
public:
    TXLSMoveCopyList() = default;
    TXLSMoveCopyList(const TXLSMoveCopyList&) = delete;
    TXLSMoveCopyList& operator=(const TXLSMoveCopyList&) = delete;

    // A new item of the list's class, appended.
    virtual TXLSMoveCopyItem* Add() = 0;
    virtual void Clear() { FItems.clear(); }

    int32_t Count() const { return int32_t(FItems.size()); }
    // Raises "List index out of bounds (n)" outside the list.
    TXLSMoveCopyItem* Items(int32_t index) const;
    // Frees the item at index.
    void Delete(int32_t index);

    // Appends every item that meets the rectangle to target.
    void CopyList(TXLSMoveCopyItems& target, int32_t col1, int32_t row1, int32_t col2,
                  int32_t row2) const;
    void CopyLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t destCol,
                   int32_t destRow);
    void MoveLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                   int32_t deltaRow);
    void DeleteLocal(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Delete on every item of other that is also an item of this list.
    void DeleteList(const TXLSMoveCopyItems& other, int32_t col1, int32_t row1, int32_t col2,
                    int32_t row2);
    // For each item of other: a new item, a copy of it cut to the rectangle
    // and moved to the destination.
    void InsertList(const TXLSMoveCopyItems& other, int32_t col1, int32_t row1, int32_t col2,
                    int32_t row2, int32_t destCol, int32_t destRow);

protected:
    // Appends the item (taking it over) and returns it.
    TXLSMoveCopyItem* Append(std::unique_ptr<TXLSMoveCopyItem> item);

    std::vector<std::unique_ptr<TXLSMoveCopyItem>> FItems;
};
