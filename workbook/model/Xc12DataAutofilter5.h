#pragma once
// The autofilter of a sheet, a table or a custom sheet view (autoFilter with
// its filterColumn elements: filters, top10, customFilters, dynamicFilter,
// colorFilter, iconFilter), and the sort state (sortState, sortCondition) that
// a sheet, a table or an autofilter carries. Filter columns are made by the
// class factory, so that they are the API's class once the API supplies it.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"
#include "workbook/model/Xc12Utils5.h"

enum TXc12CalendarType : uint8_t {
    x12ctNone,
    x12ctGregorian,
    x12ctGregorianUs,
    x12ctJapan,
    x12ctTaiwan,
    x12ctKorea,
    x12ctHijri,
    x12ctThai,
    x12ctHebrew,
    x12ctGregorianMeFrench,
    x12ctGregorianArabic,
    x12ctGregorianXlitEnglish
};
enum TXc12DateTimeGrouping : uint8_t {
    x12dtgYear,
    x12dtgMonth,
    x12dtgDay,
    x12dtgHour,
    x12dtgMinute,
    x12dtgSecond
};
enum TXc12FilterOperator : uint8_t {
    x12foEqual,
    x12foLessThan,
    x12foLessThanOrEqual,
    x12foNotEqual,
    x12foGreaterThanOrEqual,
    x12foGreaterThan
};
// 19..22 are the quarters Q1..Q4, 23..34 the months M1..M12.
enum TXc12DynamicFilterType : uint8_t {
    x12dftNull,
    x12dftAboveAverage,
    x12dftBelowAverage,
    x12dftTomorrow,
    x12dftToday,
    x12dftYesterday,
    x12dftNextWeek,
    x12dftThisWeek,
    x12dftLastWeek,
    x12dftNextMonth,
    x12dftThisMonth,
    x12dftLastMonth,
    x12dftNextQuarter,
    x12dftThisQuarter,
    x12dftLastQuarter,
    x12dftNextYear,
    x12dftThisYear,
    x12dftLastYear,
    x12dftYearToDate,
    x12dftQ1,
    x12dftQ2,
    x12dftQ3,
    x12dftQ4,
    x12dftM1,
    x12dftM2,
    x12dftM3,
    x12dftM4,
    x12dftM5,
    x12dftM6,
    x12dftM7,
    x12dftM8,
    x12dftM9,
    x12dftM10,
    x12dftM11,
    x12dftM12,
    x12dftUnset = 255
};
enum TXc12SortMethod : uint8_t { x12smStroke, x12smPinYin, x12smNone };
enum TXc12SortBy : uint8_t { x12sbValue, x12sbCellColor, x12sbFontColor, x12sbIcon };

class TXc12DateGroupItem {
public:
    TXc12DateGroupItem() { Clear(); }
    void Clear();
    void Assign(const TXc12DateGroupItem& source) { *this = source; }

    int32_t Year, Month, Day, Hour, Minute, Second;
    TXc12DateTimeGrouping DateTimeGrouping;
};
using TXc12DateGroupItems = TXc12ObjectList<TXc12DateGroupItem>;

class TXc12Filters {
public:
    TXc12Filters() { Clear(); }
    void Clear();
    void Assign(const TXc12Filters& source);

    bool Blank;
    TXc12CalendarType CalendarType;
    std::vector<UnicodeString> Filter; // the values shown
    TXc12DateGroupItems DateGroupItems;
};

class TXc12Top10 {
public:
    TXc12Top10() { Clear(); }
    void Clear();
    void Assign(const TXc12Top10& source) { *this = source; }

    bool Assigned; // the column has a top-10 filter
    bool Top;
    bool Percent;
    double Val;
    double FilterVal;
};

class TXc12CustomFilter {
public:
    TXc12CustomFilter() { Clear(); }
    void Clear();
    void Assign(const TXc12CustomFilter& source) { *this = source; }
    // "=", "<", "<=", "<>", ">=" or ">".
    UnicodeString GetOperatorAsString() const;
    // One of those six texts sets the operator; any other text leaves it.
    void SetOperatorAsString(const UnicodeString& text);

    TXc12FilterOperator Operator;
    UnicodeString Val;
};

class TXc12CustomFilters {
public:
    TXc12CustomFilters() { Clear(); }
    void Clear();
    void Assign(const TXc12CustomFilters& source);

    bool Assigned;
    TXc12CustomFilter Filter1;
    TXc12CustomFilter Filter2;
    bool And; // false: either condition, true: both
};

class TXc12DynamicFilter {
public:
    TXc12DynamicFilter() { Clear(); }
    void Clear();
    void Assign(const TXc12DynamicFilter& source) { *this = source; }

    TXc12DynamicFilterType Type; // x12dftUnset: no dynamic filter
    double Val;
    double MaxVal;
};

class TXc12ColorFilter {
public:
    TXc12ColorFilter() { Clear(); }
    void Clear();
    // CellColor, and the DXF as Xc12CopyDXF gives it.
    void Assign(const TXc12ColorFilter& source, TXc12DataStyleSheet* styles = nullptr);

    TXc12DXF* DXF; // borrowed from the style sheet's DXFs
    bool CellColor;
};

class TXc12IconFilter {
public:
    TXc12IconFilter() { Clear(); }
    void Clear();
    void Assign(const TXc12IconFilter& source) { *this = source; }

    TXc12IconSetType IconSet;
    int32_t IconId;
};

class TXc12FilterColumn : public TXLSObject {
public:
    TXc12FilterColumn() { Clear(); }
    void Clear();
    void Assign(const TXc12FilterColumn& source, TXc12DataStyleSheet* styles = nullptr);

    int32_t ColId; // offset from the first column of the filtered range
    bool HiddenButton;
    bool ShowButton;
    TXc12Filters Filters;
    TXc12Top10 Top10;
    TXc12CustomFilters CustomFilters;
    TXc12DynamicFilter DynamicFilter;
    TXc12ColorFilter ColorFilter;
    TXc12IconFilter IconFilter;
    TXc12KeptExtensions ExtLst; // the column's extension list, kept as read
};

class TXc12FilterColumns : public TXc12ObjectList<TXc12FilterColumn> {
public:
    explicit TXc12FilterColumns(TXLSClassFactory* classFactory) : ClassFactory(classFactory) {}

    // A new column of the class factory (kind xcftAutofilterColumn), appended.
    TXc12FilterColumn* Add();
    // The first column with that id, nullptr when none.
    TXc12FilterColumn* Find(int32_t colId) const;
    // Frees the first column with that id; false when there is none.
    bool Remove(int32_t colId);
    void Assign(const TXc12FilterColumns& source, TXc12DataStyleSheet* styles = nullptr);

    TXLSClassFactory* ClassFactory; // borrowed
};

class TXc12SortCondition {
public:
    TXc12SortCondition() { Clear(); }
    void Clear();
    void Assign(const TXc12SortCondition& source) { *this = source; }

    bool Descending;
    TXc12SortBy SortBy;
    TXLSCellArea Ref;
    UnicodeString CustomList;
    int32_t DxfId;
    TXc12IconSetType IconSet;
    int32_t IconId;
};
using TXc12SortConditions = TXc12ObjectList<TXc12SortCondition>;

// A new sort state is not cleared: method x12smStroke and the area A1 until
// its owner clears it.
class TXc12SortState {
public:
    TXc12SortState() { SetCellArea(Ref, 0, 0, 0, 0); }
    void Clear();
    void Assign(const TXc12SortState& source);

    bool ColumnSort = false;
    bool CaseSensitive = false;
    TXc12SortMethod SortMethod = x12smStroke;
    TXLSCellArea Ref;
    TXc12SortConditions SortConditions;
    bool Assigned = false; // read from a file: kept with its range alone
    TXc12KeptExtensions ExtLst; // the sort state's extension list, kept as read
};

class TXc12AutoFilter : public TXLSObject {
public:
    explicit TXc12AutoFilter(TXLSClassFactory* classFactory);

    // The filtered range is assigned.
    bool Active() const { return Ref.Col1 >= 0 && Ref.Row1 >= 0; }
    void Clear();
    void Assign(const TXc12AutoFilter& source, TXc12DataStyleSheet* styles = nullptr);

    TXLSClassFactory* ClassFactory; // borrowed
    TXc12FilterColumns FilterColumns;
    TXc12SortState SortState;
    TXLSCellArea Ref;
    TXc12KeptExtensions ExtLst; // the filter's extension list, kept as read
};
