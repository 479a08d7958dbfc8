#pragma once
// The pivot caches of a workbook and the pivot tables of a sheet. Their
// contents belong to a pivot model this engine does not have: a cache's parts
// are kept unread and written back, a pivot table keeps its part's bytes as
// read; here the lists exist, are cleared and freed, a table knows its cache
// and the cells it covers (its part's <location ref>), which follow row and
// column edits of its sheet.
#include <string>

#include "base/wide_string.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12Utils5.h"

// A cache as the workbook part lists it: its id, which pivot tables name,
// and the relationship id of its definition part, kept as read.
class TXc12PivotCacheDefinition {
public:
    void Assign(const TXc12PivotCacheDefinition& source) { *this = source; }
    int32_t CacheId = 0;
    UnicodeString RId;
};
using TXc12PivotCacheDefinitions = TXc12ObjectList<TXc12PivotCacheDefinition>;

class TXc12PivotTableDefinition {
public:
    void Assign(const TXc12PivotTableDefinition& source) { *this = source; }
    // The cells the table covers, from its part's <location ref>; false when
    // the part names none that reads as a cell or an area.
    bool GetLocation(TXLSCellArea& area) const;
    // Writes the area into the part's <location ref>, nothing else of the
    // part changing; false (nothing changed) when the part has none that
    // reads as cells.
    bool SetLocation(const TXLSCellArea& area);
    // The cells the table lays out: its location and, above it, the rows
    // of its page fields (report filters) and the row between; false as
    // for GetLocation.
    bool GetExtent(TXLSCellArea& area) const;

    const TXc12PivotCacheDefinition* Cache = nullptr; // the cache the table uses
    std::string Data;                                 // the pivot table part as read
    UnicodeString CacheRId; // the id of the part's relationship to its cache
};
using TXc12PivotTableDefinitions = TXc12ObjectList<TXc12PivotTableDefinition>;

// The source cells of a pivot cache, from its definition part's
// <worksheetSource ref sheet>: false when the cache reads no cells of a sheet
// (a named range, an external source). An empty sheet means the sheet the
// part does not name.
bool XLSPivotCacheSource(const std::string& part, UnicodeString& sheet, TXLSCellArea& area);
// Writes the area into that ref, nothing else of the part changing; false
// when the part has none.
bool XLSSetPivotCacheSource(std::string& part, const TXLSCellArea& area);
