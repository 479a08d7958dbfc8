/*
 * Resets, copies and looks up the parts of an autofilter and of a sort state. Clear and Assign run
 * from the top down: the autofilter passes them on to its columns and its sort state, and a column
 * passes them on to its six kinds of filter. The style sheet pointer travels down the same path,
 * because the colour filter at the end needs it to copy its DXF. Copied columns are made by the
 * class factory of the receiving list, not by that of the source.
 */
#include "workbook/model/Xc12DataAutofilter5.h"

#include <algorithm>

void TXc12DateGroupItem::Clear() {
    Year = Month = Day = Hour = Minute = Second = 0;
    DateTimeGrouping = x12dtgYear;
}

void TXc12Filters::Clear() {
    Blank = false;
    CalendarType = x12ctNone;
    Filter.clear();
    DateGroupItems.Clear();
}

void TXc12Filters::Assign(const TXc12Filters& source) {
    Blank = source.Blank;
    CalendarType = source.CalendarType;
    Filter = source.Filter;
    DateGroupItems.Assign(source.DateGroupItems);
}

void TXc12Top10::Clear() {
    Assigned = false;
    Top = true;
    Percent = false;
    Val = 0;
    FilterVal = 0;
}

namespace {
// Indexed by the value of TXc12FilterOperator, so the order here must stay that of the enum:
// x12foNotEqual is 3 and entry 3 is "<>".
const char16_t* const kFilterOperators[] = {u"=", u"<", u"<=", u"<>", u">=", u">"};
} // namespace

void TXc12CustomFilter::Clear() {
    Operator = x12foEqual;
    Val.clear();
}

UnicodeString TXc12CustomFilter::GetOperatorAsString() const {
    // A value above x12foGreaterThan would index past the table, so it is given as "=".
    return kFilterOperators[Operator <= x12foGreaterThan ? Operator : x12foEqual];
}

void TXc12CustomFilter::SetOperatorAsString(const UnicodeString& text) {
    // The comparison is exact, blanks included. For ">=" the match comes at i = 4, which is
    // x12foGreaterThanOrEqual.
    for (int i = 0; i <= x12foGreaterThan; ++i)
        if (text == kFilterOperators[i]) Operator = TXc12FilterOperator(i);
}

void TXc12CustomFilters::Clear() {
    Assigned = false;
    Filter1.Clear();
    Filter2.Clear();
    And = false;
}

void TXc12CustomFilters::Assign(const TXc12CustomFilters& source) {
    Assigned = source.Assigned;
    Filter1.Assign(source.Filter1);
    Filter2.Assign(source.Filter2);
    And = source.And;
}

void TXc12DynamicFilter::Clear() {
    // Zero would be x12dftNull, a type of its own, so the state without a filter needs
    // x12dftUnset.
    Type = x12dftUnset;
    Val = 0;
    MaxVal = 0;
}

void TXc12ColorFilter::Clear() {
    // The DXF belongs to the style sheet, so the pointer is dropped and nothing is freed.
    DXF = nullptr;
    CellColor = true;
}

void TXc12ColorFilter::Assign(const TXc12ColorFilter& source, TXc12DataStyleSheet* styles) {
    CellColor = source.CellColor;
    // The present DXF is an argument too, so it must be set before the call; the Clear in the
    // constructor makes it null at first.
    DXF = Xc12CopyDXF(DXF, source.DXF, styles);
}

void TXc12IconFilter::Clear() {
    IconSet = x12ist3Arrows;
    IconId = -1;
}

void TXc12FilterColumn::Clear() {
    // Zero is also the id of the first column in the range, so Find(0) can return a newly added
    // column whose ColId has not been set yet.
    ColId = 0;
    HiddenButton = false;
    ShowButton = true;
    Filters.Clear();
    Top10.Clear();
    CustomFilters.Clear();
    DynamicFilter.Clear();
    ColorFilter.Clear();
    IconFilter.Clear();
    ExtLst.clear();
}

void TXc12FilterColumn::Assign(const TXc12FilterColumn& source, TXc12DataStyleSheet* styles) {
    if (&source == this) return;
    ColId = source.ColId;
    HiddenButton = source.HiddenButton;
    ShowButton = source.ShowButton;
    Filters.Assign(source.Filters);
    Top10.Assign(source.Top10);
    CustomFilters.Assign(source.CustomFilters);
    DynamicFilter.Assign(source.DynamicFilter);
    ColorFilter.Assign(source.ColorFilter, styles);
    IconFilter.Assign(source.IconFilter);
    ExtLst = source.ExtLst;
}

TXc12FilterColumn* TXc12FilterColumns::Add() {
    return Append(ClassFactory->Create<TXc12FilterColumn>(xcftAutofilterColumn, nullptr));
}

TXc12FilterColumn* TXc12FilterColumns::Find(int32_t colId) const {
    for (const auto& column : FItems)
        if (column->ColId == colId) return column.get();
    return nullptr;
}

bool TXc12FilterColumns::Remove(int32_t colId) {
    auto it = std::find_if(FItems.begin(), FItems.end(),
                           [colId](const auto& column) { return column->ColId == colId; });
    if (it == FItems.end()) return false;
    // Erasing frees the column, so pointers to it from Add or Find are dangling afterwards.
    FItems.erase(it);
    return true;
}

void TXc12FilterColumns::Assign(const TXc12FilterColumns& source, TXc12DataStyleSheet* styles) {
    // Without this test Clear would empty the source before the loop reads it.
    if (&source == this) return;
    Clear();
    for (const auto& column : source.FItems)
        Add()->Assign(*column, styles);
}

void TXc12SortCondition::Clear() {
    Descending = false;
    SortBy = x12sbValue;
    SetCellArea(Ref, 0, 0);
    CustomList.clear();
    DxfId = -1;
    IconSet = x12ist3Arrows;
    IconId = 0;
}

void TXc12SortState::Clear() {
    ColumnSort = false;
    CaseSensitive = false;
    SortMethod = x12smNone;
    ClearCellArea(Ref);
    SortConditions.Clear();
    Assigned = false;
    ExtLst.clear();
}

void TXc12SortState::Assign(const TXc12SortState& source) {
    ColumnSort = source.ColumnSort;
    CaseSensitive = source.CaseSensitive;
    SortMethod = source.SortMethod;
    Ref = source.Ref;
    SortConditions.Assign(source.SortConditions);
    Assigned = source.Assigned;
    ExtLst = source.ExtLst;
}

TXc12AutoFilter::TXc12AutoFilter(TXLSClassFactory* classFactory)
    : ClassFactory(classFactory), FilterColumns(classFactory) {
    // The sort state's own constructor leaves x12smStroke and the area A1; this call brings it to
    // x12smNone and a cleared area.
    Clear();
}

void TXc12AutoFilter::Clear() {
    FilterColumns.Clear();
    SortState.Clear();
    ClearCellArea(Ref);
    ExtLst.clear();
}

void TXc12AutoFilter::Assign(const TXc12AutoFilter& source, TXc12DataStyleSheet* styles) {
    if (&source == this) return;
    Clear();
    FilterColumns.Assign(source.FilterColumns, styles);
    SortState.Assign(source.SortState);
    // Active() looks at Ref alone, so copied columns do not make the filter active unless the
    // source has a range.
    Ref = source.Ref;
    ExtLst = source.ExtLst;
}
