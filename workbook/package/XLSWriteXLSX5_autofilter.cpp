// The autofilters and sort states of the xlsx writer: a sheet's or a table's
// autofilter with its filter columns (value lists and date groups, top ten,
// custom, dynamic, colour and icon filters) and the sort states of a sheet,
// a table and an autofilter. Numbers are written with "." whatever the
// locale; differential formats are written as their index in the style
// sheet's list, which must hold them.
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace x = xpgParserXLSX;

// Fills the autofilter and sort state elements of the sheet being written from its model; nothing
// goes to the package here. WriteSheetFilter starts the work for a sheet and reads FCurrSheet,
// which must be set first, also because the error texts name it. WriteSheetAutoFilter adds one
// element per filter column and hands the filter's own sort state to WriteSheetSortState, after
// the same SortStateAssigned test that the sheet's sort state gets. A sort condition carries its
// differential format as an index, checked against the list's size, while a colour filter carries
// a pointer that DxfIndex turns into an index.
void TXLSWriteXLSX::WriteSheetSortState(const TXc12SortState& state, x::TCT_SortState& e) {
    e.FColumnSort = state.ColumnSort;
    e.FCaseSensitive = state.CaseSensitive;
    // Enumerations cross over by number here and below, so the model's values must stay equal to
    // the element's.
    e.FSortMethod = uint8_t(state.SortMethod);
    e.FRef = CellAreaToAreaStr(state.Ref);
    const int32_t dxfCount = FManager->FStyleSheet->FDXFs->Count();
    for (int32_t i = 0; i < state.SortConditions.Count(); ++i) {
        const TXc12SortCondition& c = *state.SortConditions.GetItems(i);
        // -1 stands for no format and passes. With three formats in the styles -1 to 2 are
        // accepted and 3 throws, before an element is added for the condition.
        if (c.DxfId < -1 || c.DxfId >= dxfCount)
            throw VURORException(u"Sheet \"" + FCurrSheet->Name + u"\": a sort condition has " +
                                 u"the differential format " + XmlIntToStr(c.DxfId) +
                                 u", but the styles hold " + XmlIntToStr(dxfCount));
        x::TCT_SortCondition& s = *e.FSortConditionXpgList.Add();
        s.FDescending = c.Descending;
        s.FSortBy = uint8_t(c.SortBy);
        s.FRef = CellAreaToAreaStr(c.Ref);
        s.FCustomList = c.CustomList;
        s.FDxfId = c.DxfId;
        s.FIconSet = uint8_t(c.IconSet);
        s.FIconId = c.IconId;
    }
    WriteExtensions(state.ExtLst, e.FExtLst);
}

void TXLSWriteXLSX::WriteSheetAutoFilter(const TXc12AutoFilter& filter, x::TCT_AutoFilter& e) {
    // A filter can come here for its columns alone; without an active range the reference is left
    // unset.
    if (filter.Active()) e.FRef = CellAreaToAreaStr(filter.Ref);
    for (int32_t i = 0; i < filter.FilterColumns.Count(); ++i) {
        const TXc12FilterColumn& c = *filter.FilterColumns.GetItems(i);
        x::TCT_FilterColumn& f = *e.FFilterColumnXpgList.Add();
        f.FColId = c.ColId;
        f.FHiddenButton = c.HiddenButton;
        f.FShowButton = c.ShowButton;

        f.FFilters.FBlank = c.Filters.Blank;
        f.FFilters.FCalendarType = uint8_t(c.Filters.CalendarType);
        for (const UnicodeString& value : c.Filters.Filter)
            f.FFilters.FFilterXpgList.Add()->FVal = value;
        for (int32_t g = 0; g < c.Filters.DateGroupItems.Count(); ++g) {
            const TXc12DateGroupItem& item = *c.Filters.DateGroupItems.GetItems(g);
            x::TCT_DateGroupItem& d = *f.FFilters.FDateGroupItemXpgList.Add();
            d.FYear = item.Year;
            d.FMonth = item.Month;
            d.FDay = item.Day;
            d.FHour = item.Hour;
            d.FMinute = item.Minute;
            d.FSecond = item.Second;
            d.FDateTimeGrouping = uint8_t(item.DateTimeGrouping);
        }

        // The numbers alone can not tell an unused top ten from a used one, so the model's flag
        // decides.
        if (c.Top10.Assigned) {
            f.FTop10.FTop = c.Top10.Top;
            f.FTop10.FPercent = c.Top10.Percent;
            f.FTop10.FVal = c.Top10.Val;
            f.FTop10.FValSet = true;
            f.FTop10.FFilterVal = c.Top10.FilterVal;
        }

        // Both criteria are kept; a second one that is still cleared is none.
        const TXc12CustomFilters& custom = c.CustomFilters;
        // The first criterion is added even with an empty value when the model marks the pair as
        // assigned.
        if (custom.Assigned || !custom.Filter1.Val.empty()) {
            f.FCustomFilters.FAnd = custom.And;
            x::TCT_CustomFilter& first = *f.FCustomFilters.FCustomFilterXpgList.Add();
            first.FOperator = uint8_t(custom.Filter1.Operator);
            first.FVal = custom.Filter1.Val;
            // Cleared means an empty value together with x12foEqual. An empty value with another
            // operator is a real criterion and is written.
            if (!custom.Filter2.Val.empty() || custom.Filter2.Operator != x12foEqual) {
                x::TCT_CustomFilter& second = *f.FCustomFilters.FCustomFilterXpgList.Add();
                second.FOperator = uint8_t(custom.Filter2.Operator);
                second.FVal = custom.Filter2.Val;
            }
        }

        if (c.DynamicFilter.Type != x12dftUnset) {
            f.FDynamicFilter.FType = uint8_t(c.DynamicFilter.Type);
            f.FDynamicFilter.FVal = c.DynamicFilter.Val;
            f.FDynamicFilter.FMaxVal = c.DynamicFilter.MaxVal;
        }
        // DxfIndex would give -1 for a null format, so the test keeps a column without a colour
        // filter from getting any of these fields.
        if (c.ColorFilter.DXF) {
            f.FColorFilter.FDxfId = DxfIndex(c.ColorFilter.DXF, u"a colour filter");
            f.FColorFilter.FCellColor = c.ColorFilter.CellColor;
        }
        // Icon 0 is a valid icon; a negative id means there is no icon filter.
        if (c.IconFilter.IconId >= 0) {
            f.FIconFilter.FIconSet = uint8_t(c.IconFilter.IconSet);
            f.FIconFilter.FIconId = c.IconFilter.IconId;
        }
        WriteExtensions(c.ExtLst, f.FExtLst);
    }
    if (SortStateAssigned(filter.SortState)) WriteSheetSortState(filter.SortState, e.FSortState);
    WriteExtensions(filter.ExtLst, e.FExtLst);
}

// Conditions are enough by themselves, even without the flag. Without them the range must start at
// 0 or above in both directions, so a state that was flagged but has no range is dropped.
bool TXLSWriteXLSX::SortStateAssigned(const TXc12SortState& state) {
    // A sort state read with its range is kept, conditions or not.
    return state.SortConditions.Count() > 0 ||
           (state.Assigned && state.Ref.Col1 >= 0 && state.Ref.Row1 >= 0);
}

void TXLSWriteXLSX::WriteSheetFilter(x::TCT_Worksheet& ws) {
    const TXc12AutoFilter& filter = *FCurrSheet->Autofilter;
    // Either test is enough, so columns without an active range are still written. The sort state
    // below is the sheet's own and does not depend on the filter.
    if (filter.FilterColumns.Count() > 0 || filter.Active())
        WriteSheetAutoFilter(filter, ws.FAutoFilter);
    if (SortStateAssigned(FCurrSheet->SortState))
        WriteSheetSortState(FCurrSheet->SortState, ws.FSortState);
}
