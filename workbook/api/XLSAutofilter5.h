#pragma once
// The autofilter of a worksheet as the API sees it: the class factory makes
// the sheet model's autofilter and its filter columns as these classes. The
// filter is placed on an area together with the hidden filter-database name
// a workbook needs for it; a column gets one or two custom conditions; and a
// column tells whether a value passes its filter. Numbers in conditions are
// written and read without regard to the locale ("." as the decimal
// separator).
#include <cstdint>

#include "workbook/model/Xc12DataAutofilter5.h"

class TXc12DataWorksheet;
class TXLSNames;

class TXLSAutofilterColumn : public TXc12FilterColumn {
public:
    // Condition 1 (and 2); the and/or choice stays.
    void Add(const UnicodeString& text, TXc12FilterOperator op);
    void Add(double value, TXc12FilterOperator op);
    void Add(const UnicodeString& text1, const UnicodeString& text2, TXc12FilterOperator op1,
             TXc12FilterOperator op2);
    void Add(double value1, double value2, TXc12FilterOperator op1, TXc12FilterOperator op2);

    // True when the value passes the column's filter (its row stays
    // visible). A column with neither a usable condition nor a value list
    // lets nothing pass.
    bool Apply(const UnicodeString& value) const;
    bool Apply(double value) const;
    bool Apply(bool value) const;
};

class TXLSAutofilter : public TXc12AutoFilter {
public:
    TXLSAutofilter(TXLSClassFactory* classFactory, TXc12DataWorksheet* sheet,
                   TXLSNames* names = nullptr)
        : TXc12AutoFilter(classFactory), FNames(names), FXc12Sheet(sheet) {}

    // The filter on the area (columns and sort state cleared) and the
    // sheet's hidden filter-database name for it.
    void Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // The model's filter cleared and the filter-database name deleted.
    void Clear();
    // The sheet has a filter-database name.
    bool Assigned() const;
    bool IsFiltered() const { return Active(); }
    int32_t GetCol1() const { return Ref.Col1; }
    int32_t GetRow1() const { return Ref.Row1; }
    int32_t GetCol2() const { return Ref.Col2; }
    int32_t GetRow2() const { return Ref.Row2; }
    void Move(int32_t, int32_t, int32_t) {}
    // A new filter column for the column at that offset from the area's
    // first column (the one there is reused).
    TXLSAutofilterColumn* AddColumn(int32_t colId);
    TXLSAutofilterColumn* GetColumns(int32_t index) const;

    TXLSNames* FNames;              // borrowed; bound by the worksheet
    TXc12DataWorksheet* FXc12Sheet; // borrowed
};
