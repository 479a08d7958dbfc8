#pragma once
// The pivot tables of a worksheet as the API sees them: for each pivot-table
// definition of the sheet whose cache reads its data from a sheet of the
// workbook, the cells the table covers and the cells its data come from, as
// relative cells; and pivot caches made over an area of the sheet, whose
// fields (the area's first row) and items (the distinct values below) the
// list keeps. The definitions themselves stay as read and are written back
// unchanged; a cache made here is not written to the file.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSRelCells5.h"

class TXc12PivotTableDefinition;

// One field of a pivot cache: its name and its distinct values in the
// order met (texts as the cells show them).
struct TXLSPivotField {
    UnicodeString Name;
    std::vector<UnicodeString> Items;
    // Every value is a number: their least and greatest.
    bool Numeric = false;
    double Min = 0, Max = 0;
};

class TXLSPivotTable {
public:
    // The sheet's definition (borrowed), none for a cache made by MakeCache.
    TXc12PivotTableDefinition* Definition = nullptr;
    // The cells the table covers (none for a cache made here).
    std::unique_ptr<TXLSRelCellsImpl> Destination;
    // The cells its data come from.
    std::unique_ptr<TXLSRelCellsImpl> Source;
    std::vector<TXLSPivotField> Fields;
};

class TXLSPivotTables {
public:
    void Clear() { FItems.clear(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    TXLSPivotTable* Items(int32_t index) const { return FItems.at(size_t(index)).get(); }
    // A table for the definition, with its destination and source cells.
    TXLSPivotTable* Edit(TXc12PivotTableDefinition* definition,
                         std::unique_ptr<TXLSRelCellsImpl> destination,
                         std::unique_ptr<TXLSRelCellsImpl> source);
    // A cache over the source cells: one field per column, named by the
    // first row's text (empty names become "Column1", ...), its items the
    // distinct values of the rows below. Raises "Pivot table source must
    // have at least two rows" for a source of one row.
    TXLSPivotTable* MakeCache(std::unique_ptr<TXLSRelCellsImpl> source);

private:
    std::vector<std::unique_ptr<TXLSPivotTable>> FItems;
};

// The sheet name and area text of a pivot cache definition part's worksheet
// source (<worksheetSource ref="..." sheet="..."/>); false when it has none
// (a source by name, or another kind of source).
bool XLSPivotCacheWorksheetSource(const std::string& part, UnicodeString& sheet,
                                  UnicodeString& ref);
