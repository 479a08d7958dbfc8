#pragma once
// Relative cells: an area of a worksheet whose cells are reached by their
// position within the area (0, 0 is its top-left cell). The worksheet makes
// them (TXLSWorksheet::CreateRelativeCells), pivot tables keep their places
// in them, and a workbook read binds those the model registered while
// reading to their sheets. The caller owns an object it was given.
#include <cstdint>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12Utils5.h"

class TXLSWorksheet;
class TXLSCmdFormat;

class TXLSRelCellsImpl : public TXLSRelCells {
public:
    TXLSRelCellsImpl() = default;
    // On the sheet, over the area (corners ordered).
    TXLSRelCellsImpl(TXLSWorksheet* sheet, int32_t col1, int32_t row1, int32_t col2,
                     int32_t row2);

    // The sheet, the area and the format command (the sheet collection's)
    // the object works with.
    void Bind(TXLSWorksheet* sheet, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
              TXLSCmdFormat* cmdFormat);
    void SetArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // An A1 cell or area text, with or without a sheet (a sheet of the
    // workbook by its name; quotes allowed); false (nothing changed) for a
    // text that is neither.
    bool SetRef(const UnicodeString& ref);
    // The area as an absolute reference with the sheet ('Sheet 1'!$A$1:$B$2).
    UnicodeString GetRef() const;
    bool Assigned() const { return FSheet != nullptr; }
    TXLSWorksheet* Sheet() const { return FSheet; }
    const TXLSCellArea& Area() const { return FArea; }
    int32_t Width() const { return FArea.Col2 - FArea.Col1 + 1; }
    int32_t Height() const { return FArea.Row2 - FArea.Row1 + 1; }

    // The cell (col, row) of the area; a position outside the area, or an
    // object without a sheet, raises "Relative cell outside its area".
    UnicodeString GetAsString(int32_t col, int32_t row);
    void SetAsString(int32_t col, int32_t row, const UnicodeString& value);
    double GetAsFloat(int32_t col, int32_t row);
    void SetAsFloat(int32_t col, int32_t row, double value);
    UnicodeString GetAsFormula(int32_t col, int32_t row);
    void SetAsFormula(int32_t col, int32_t row, const UnicodeString& formula);
    TXLSCellType GetCellType(int32_t col, int32_t row);
    // Every cell of the area goes (values and formats).
    void ClearCells();
    // The format command begun on the sheet: state attributes, then
    // ApplyFormat formats the whole area.
    TXLSCmdFormat& BeginFormat();
    void ApplyFormat();

private:
    void Check(int32_t col, int32_t row) const;

    TXLSWorksheet* FSheet = nullptr; // borrowed
    TXLSCellArea FArea{0, 0, 0, 0};
    TXLSCmdFormat* FCmdFormat = nullptr; // borrowed
};
