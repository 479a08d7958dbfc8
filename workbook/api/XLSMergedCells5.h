#pragma once
// The merged cells of a worksheet as the API sees them: each member carries a
// flag for painters that draw every merged area once.
#include "workbook/model/Xc12MergedCells5.h"

class TXLSMergedCell : public TXc12MergedCell {
public:
    bool FPainted = false;
};

class TXLSMergedCells : public TXc12MergedCells {
public:
    using TBaseCellAreas::Add;
    using TXc12MergedCells::TXc12MergedCells;
    TCellArea* CreateObject() override { return new TXLSMergedCell(); }
    TXLSMergedCell* Add() { return static_cast<TXLSMergedCell*>(TBaseCellAreas::Add()); }
    TXLSMergedCell* Add(const TXLSCellArea& area);
    TXLSMergedCell* GetItems(int32_t index) const {
        return static_cast<TXLSMergedCell*>(TBaseCellAreas::GetItems(index));
    }
    void ClearPainted();
};
