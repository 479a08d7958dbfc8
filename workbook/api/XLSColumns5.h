#pragma once
// The columns of a worksheet: the column collection over the sheet model's
// column records and its one shared column cursor. Records cover ranges
// Min..Max, do not overlap and are kept sorted; a change to one column of a
// wider record splits it, and neighbours with equal properties are joined
// again. A column no record covers has the default width, format 0, level 0
// and no flags. Widths are in 1/256 characters of the standard font; pixel
// widths go through the standard font's digit width.
#include <cstdint>

#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"

class TXLSColumns;

class TXLSColumn : public TXLSFormattedObj {
public:
    explicit TXLSColumn(TXLSColumns* owner);
    void Changed(int32_t col);
    int32_t Index() const { return FColIndex; }
    bool Assigned() const { return FCol != nullptr; }

    int32_t GetWidth() const;
    void SetWidth(int32_t value);
    double GetCharWidth() const;
    int32_t GetPixelWidth() const;
    int32_t GetPixelWidth2() const;
    // The pixel width as a whole number of characters.
    void SetPixelWidth(int32_t pixels);
    bool GetHidden() const;
    void SetHidden(bool value);
    int32_t GetOutlineLevel() const;
    void SetOutlineLevel(int32_t value);
    bool GetCollapsedOutline() const;
    void SetCollapsedOutline(bool value);

protected:
    void StyleChanged(TXc12XF* previous) override;

private:
    // The record of just this column: a wider record is split, a missing one
    // added with the default format and width.
    TXc12Column* OwnRecord();
    void SetOption(TXc12ColumnOption option, bool value);
    // Sorts and joins, then finds the cursor's record again.
    void Tidy();

    TXLSColumns* FOwner;
    int32_t FColIndex = 0;
    TXc12Column* FCol = nullptr;
};

class TXLSColumns {
public:
    TXLSColumns(TXc12Columns* cols, TXc12DataStyleSheet* styles);
    TXLSColumn* GetItems(int32_t col) {
        FTheColumn.Changed(col);
        return &FTheColumn;
    }
    int32_t GetColWidthPixels(int32_t col) { return GetItems(col)->GetPixelWidth(); }
    int32_t GetDefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int32_t value);
    int32_t DefaultPixelWidth() const;
    // The record covering col, or nullptr; its position, -1 when none.
    TXc12Column* FindCol(int32_t col) const;
    int32_t FindColIndex(int32_t col) const;
    // Joins neighbouring records with equal properties (the list sorted).
    void Compact();
    // The standard font's digit width in pixels (at least 1).
    int32_t FontWidth() const;

    TXc12Columns* FCols;          // borrowed
    TXc12DataStyleSheet* FStyles; // borrowed

private:
    int32_t FDefaultWidth;
    TXLSColumn FTheColumn;
};
