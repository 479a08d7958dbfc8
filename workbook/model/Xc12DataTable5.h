#pragma once
// The tables (list objects) of a sheet as a table part describes them: table,
// tableColumns, tableColumn, tableStyleInfo, xmlColumnPr, the table's own
// autoFilter and sortState, and its kept query-table part. The formula
// encoder resolves structured references through Find and FindCol.
#include <cstdint>
#include <memory>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/XLSFormulaModel5.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12DataAutofilter5.h"
#include "workbook/package/xpgPSimpleDOM.h"

enum TXc12TableType : uint8_t { x12ttWorksheet, x12ttXml, x12ttQueryTable };
enum TXc12TotalsRowFunction : uint8_t {
    x12trfNone,
    x12trfSum,
    x12trfMin,
    x12trfMax,
    x12trfAverage,
    x12trfCount,
    x12trfCountNums,
    x12trfStdDev,
    x12trfVar,
    x12trfCustom
};
// The XML Schema built-in types.
enum TXc12XmlDataType : uint8_t {
    x12xdtString,
    x12xdtNormalizedString,
    x12xdtToken,
    x12xdtByte,
    x12xdtUnsignedByte,
    x12xdtBase64Binary,
    x12xdtHexBinary,
    x12xdtInteger,
    x12xdtPositiveInteger,
    x12xdtNegativeInteger,
    x12xdtNonPositiveInteger,
    x12xdtNonNegativeInteger,
    x12xdtInt,
    x12xdtUnsignedInt,
    x12xdtLong,
    x12xdtUnsignedLong,
    x12xdtShort,
    x12xdtUnsignedShort,
    x12xdtDecimal,
    x12xdtFloat,
    x12xdtDouble,
    x12xdtBoolean,
    x12xdtTime,
    x12xdtDateTime,
    x12xdtDuration,
    x12xdtDate,
    x12xdtGMonth,
    x12xdtGYear,
    x12xdtGYearMonth,
    x12xdtGDay,
    x12xdtGMonthDay,
    x12xdtName,
    x12xdtQName,
    x12xdtNCName,
    x12xdtAnyURI,
    x12xdtLanguage,
    x12xdtID,
    x12xdtIDREF,
    x12xdtIDREFS,
    x12xdtENTITY,
    x12xdtENTITIES,
    x12xdtNOTATION,
    x12xdtNMTOKEN,
    x12xdtNMTOKENS,
    x12xdtAnyType
};

class TXc12TableFormula {
public:
    void Clear() {
        Array = false;
        Content.clear();
    }
    void Assign(const TXc12TableFormula& source) { *this = source; }

    bool Array = false; // an array formula
    UnicodeString Content;
};

class TXc12XmlColumnPr {
public:
    TXc12XmlColumnPr() { Clear(); }
    void Clear();
    void Assign(const TXc12XmlColumnPr& source) { *this = source; }

    int32_t MapId;
    UnicodeString Xpath;
    bool Denormalized;
    TXc12XmlDataType XmlDataType;
    TXc12KeptExtensions ExtLst; // kept as read
};

class TXc12TableColumn : public TXc12Data {
public:
    TXc12TableColumn() { Clear(); }
    ~TXc12TableColumn() override { Clear(); }
    void Clear();
    void Assign(const TXc12TableColumn& source);

    int32_t Id;
    UnicodeString UniqueName;
    UnicodeString Name;
    TXc12TotalsRowFunction TotalsRowFunction;
    UnicodeString TotalsRowLabel;
    int32_t QueryTableFieldId;
    UnicodeString HeaderRowDxfId, DataDxfId, TotalsRowDxfId;
    UnicodeString HeaderRowCellStyle, DataCellStyle, TotalsRowCellStyle;
    TXc12TableFormula CalculatedColumnFormula;
    TXc12TableFormula TotalsRowFormula;
    TXc12XmlColumnPr XmlColumnPr;
    TXc12KeptExtensions ExtLst; // the column's extension list, kept as read
};
using TXc12TableColumns = TXc12ObjectList<TXc12TableColumn>;

class TXc12TableStyleInfo {
public:
    TXc12TableStyleInfo() { Clear(); }
    void Clear();
    void Assign(const TXc12TableStyleInfo& source) { *this = source; }

    UnicodeString Name;
    bool ShowFirstColumn, ShowLastColumn, ShowRowStripes, ShowColumnStripes;
};

class TXc12Table : public TXc12Data {
public:
    explicit TXc12Table(TXLSClassFactory* classFactory);
    // Keeps the identity (id, names, comment, area, DXF ids and cell styles)
    // and resets the rest.
    void Clear();
    // The cell lies within Ref.
    bool Hit(int32_t col, int32_t row) const;

    TXLSClassFactory* ClassFactory; // borrowed
    int32_t Id = 0;
    UnicodeString Name;
    UnicodeString DisplayName;
    UnicodeString Comment;
    TXLSCellArea Ref{0, 0, 0, 0}; // header and totals rows included
    TXc12TableType TableType;
    int32_t HeaderRowCount;
    bool InsertRow;
    bool InsertRowShift;
    int32_t TotalsRowCount;
    bool TotalsRowShown;
    bool Published;
    UnicodeString HeaderRowDxfId, DataDxfId, TotalsRowDxfId, HeaderRowBorderDxfId, TableBorderDxfId,
        TotalsRowBorderDxfId;
    UnicodeString HeaderRowCellStyle, DataCellStyle, TotalsRowCellStyle;
    int32_t ConnectionId = 0;
    TXc12AutoFilter AutoFilter;
    TXc12SortState SortState;
    TXc12TableColumns TableColumns;
    TXc12TableStyleInfo TableStyleInfo;
    TXpgSimpleDOM QueryTable; // the kept query-table part
    // The table's extension list as read (the alternative text newer
    // programs give a table...).
    TXc12KeptExtensions ExtLst;
};

// A sheet's tables as its formulas' structured references see them.
class TXc12Tables : public TXc12ObjectList<TXc12Table>, public TXLSFormulaTables {
public:
    explicit TXc12Tables(TXLSClassFactory* classFactory) : ClassFactory(classFactory) {}

    int32_t TableCount() const override { return Count(); }
    TXLSFormulaTable GetTable(int32_t index) const override;
    int32_t FindTable(UnicodeStringView name) const override { return Find(UnicodeString(name)); }
    int32_t FindTableAt(int32_t col, int32_t row) const override { return Find(col, row); }
    int32_t FindColumn(int32_t table, UnicodeStringView nameAsWritten) const override;
    int32_t ColumnCount(int32_t table) const override;
    UnicodeString ColumnName(int32_t table, int32_t column) const override;

    TXc12Table* Add() { return Append(std::make_unique<TXc12Table>(ClassFactory)); }
    // Position of the first table whose Name equals name ignoring case (the
    // display name is not compared), -1 when none.
    int32_t Find(const UnicodeString& name) const;
    // Position of the first table holding the cell, -1 when none.
    int32_t Find(int32_t col, int32_t row) const;
    // Position within its own table of the first column (tables in order,
    // columns left to right) whose Name matches a column name as written in
    // a structured reference; -1 when none.
    int32_t FindCol(const UnicodeString& name) const;
    // '' gives ', any other apostrophe is dropped and the next character
    // taken as it is; the result upper-cased.
    static UnicodeString FixupColNameFromFormula(const UnicodeString& name);

    TXLSClassFactory* ClassFactory; // borrowed
};
