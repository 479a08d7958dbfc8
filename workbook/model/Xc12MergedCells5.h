#pragma once
// The merged areas of a sheet model: a list of areas that never overlap;
// including an area replaces every area it meets by one bounding area.
#include "workbook/api/XLSCellAreas5.h"

class TXc12MergedCell : public TCellArea {
public:
    int32_t GetCol1() const override { return Ref.Col1; }
    int32_t GetRow1() const override { return Ref.Row1; }
    int32_t GetCol2() const override { return Ref.Col2; }
    int32_t GetRow2() const override { return Ref.Row2; }
    void SetCol1(int32_t value) override { Ref.Col1 = value; }
    void SetRow1(int32_t value) override { Ref.Row1 = value; }
    void SetCol2(int32_t value) override { Ref.Col2 = value; }
    void SetRow2(int32_t value) override { Ref.Row2 = value; }
    void Assign(const TXc12MergedCell& source) { Ref = source.Ref; }

    TXLSCellArea Ref;
};

class TXc12MergedCells : public TSolidCellAreas {
public:
    TCellArea* CreateObject() override { return new TXc12MergedCell(); }
    TXc12MergedCell* GetItems(int32_t index) const {
        return static_cast<TXc12MergedCell*>(TBaseCellAreas::GetItems(index));
    }
};
