#pragma once
// The rows of a worksheet: the row collection and its one shared row cursor.
// A row keeps everything in the 6-byte row header of the cell store (height
// in twips, options, outline level, format); a row without a header has the
// default height of 300 twips, format 0, level 0 and no flags.
#include <cstdint>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSFormattedObj5.h"

class TXLSRows;

class TXLSRow : public TXLSFormattedObj {
public:
    static constexpr int32_t DefaultHeight = 300;
    // The highest row the file format knows: 409 points.
    static constexpr int32_t MaxHeight = 8180;

    explicit TXLSRow(TXLSRows* owner);
    // Positions the cursor on the row.
    void Changed(int32_t row);
    bool Assigned() const { return FRowItem != nullptr; }
    int32_t Index() const { return FIndex; }

    int32_t GetHeight() const;
    // Heights above 409 points are stored as 409 points; one below 0 raises
    // and changes nothing (the same for the points and pixel forms).
    void SetHeight(int32_t twips);
    double GetHeightPt() const { return GetHeight() / 20.0; }
    void SetHeightPt(double points);
    int32_t GetPixelHeight() const;
    void SetPixelHeight(int32_t pixels);
    bool GetHidden() const;
    void SetHidden(bool value);
    int32_t GetOutlineLevel() const;
    // A negative level does nothing; the limit of 7 belongs to grouping.
    void SetOutlineLevel(int32_t value);
    bool GetCollapsedOutline() const;
    void SetCollapsedOutline(bool value);
    bool GetCustomHeight() const;

protected:
    void StyleChanged(TXc12XF* previous) override;

private:
    TXLSMMURowHeader* MakeHeader();
    void SetOption(TXLSRowOption option, bool value);
    int32_t PixelsPerInchY() const;

    TXLSRows* FOwner;
    int32_t FIndex = 0;
    TXLSMMURowHeader* FRowItem = nullptr;
};

class TXLSRows {
public:
    TXLSRows(TXLSCellMMU* cells, TXc12DataStyleSheet* styles);
    // The shared cursor positioned on the row; every call returns the same object.
    TXLSRow* GetItems(int32_t row) {
        FTheRow.Changed(row);
        return &FTheRow;
    }
    int32_t DefaultPixelHeight() const;
    void Clear() { FLastVisibleRow = 0; }
    // When row 65535 is hidden, the nearest row above it that is not (rows
    // below are then treated as without header); else the last row.
    int32_t CalcLastVisibleRow();
    int32_t LastVisibleRow() const { return FLastVisibleRow; }
    // The outline button below a row group: collapses or expands the group
    // that ends above row; collapsed inner groups keep their state.
    void ToggleGrouped(int32_t row);
    // Shows the outline levels below level and hides the others.
    void ToggleGroupedAll(int32_t level);

    TXLSCellMMU* FCells;          // borrowed
    TXc12DataStyleSheet* FStyles; // borrowed
    bool FApplyStyleOnCells = true;
    int32_t FLastVisibleRow = 0;

private:
    TXLSRow FTheRow;
};

// Round to the nearest integer, halves to the even neighbour.
int32_t XLSRoundEven(double value);
