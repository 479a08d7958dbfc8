#pragma once
// The pivot caches of a workbook and the pivot tables of a sheet. Their
// contents belong to a pivot model this engine does not have (the parts of a
// read package that hold them are kept unread and written back); here the
// lists only exist, are cleared and freed, and a table knows its cache.
#include "workbook/model/Xc12Common5.h"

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
    void Assign(const TXc12PivotTableDefinition& source) { Cache = source.Cache; }
    const TXc12PivotCacheDefinition* Cache = nullptr; // the cache the table uses
};
using TXc12PivotTableDefinitions = TXc12ObjectList<TXc12PivotTableDefinition>;
