#pragma once
// The merged areas of a sheet model: a list of areas that never overlap;
// including an area replaces every area it meets by one bounding area. Items
// added by the model come from the class factory (the API's merged cell); an
// item the area list makes itself is a plain TXc12MergedCell.
#include <memory>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSClassFactory5.h"

// A cell area of the model kept as one area record (merged cells, hyperlinks).
class TXc12RefCellArea : public TCellArea {
public:
    int32_t GetCol1() const override { return Ref.Col1; }
    int32_t GetRow1() const override { return Ref.Row1; }
    int32_t GetCol2() const override { return Ref.Col2; }
    int32_t GetRow2() const override { return Ref.Row2; }
    void SetCol1(int32_t value) override { Ref.Col1 = value; }
    void SetRow1(int32_t value) override { Ref.Row1 = value; }
    void SetCol2(int32_t value) override { Ref.Col2 = value; }
    void SetRow2(int32_t value) override { Ref.Row2 = value; }

    TXLSCellArea Ref;
};

class TXc12MergedCell : public TXc12RefCellArea {
public:
    void Assign(const TXc12MergedCell& source) { Ref = source.Ref; }
};

class TXc12MergedCells : public TSolidCellAreas {
public:
    explicit TXc12MergedCells(TXLSClassFactory* classFactory = nullptr)
        : ClassFactory(classFactory) {}

    TCellArea* CreateObject() override { return new TXc12MergedCell(); }
    // A new item of the class factory (kind xcftMergedCellsMember); without a
    // factory the list's own item.
    std::unique_ptr<TXc12MergedCell> CreateMember();
    // Appends a new member covering the area, without an overlap check.
    TXc12MergedCell* Add(const TXLSCellArea& area);
    TXc12MergedCell* GetItems(int32_t index) const {
        return static_cast<TXc12MergedCell*>(TBaseCellAreas::GetItems(index));
    }

    TXLSClassFactory* ClassFactory; // borrowed
};
