// The autofilters and sort states of the xlsx reader: a sheet's autofilter
// with its filter columns and sort state, and the sheet's own sort state,
// copied from the parsed worksheet element into the sheet model. The table
// and custom-view readers use ReadAutoFilter and ReadSortState as well.
//
// Ranges and differential formats are checked; a range outside the sheet or
// a format past the style sheet ends the load with a message naming the
// sheet and the value. Values other programs open anyway are read on, each
// with warning 3012 naming the sheet and the element: a filter column whose
// id lies outside the filtered range is dropped, an icon id outside its icon
// set is read as the nearest icon, a top-ten filter whose value is no
// number is dropped and a dynamic filter's value that is no number reads as
// none. Numbers are read with "." whatever the locale.
#include <cmath>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/package/XLSReadXLSX5.h"

namespace x = xpgParserXLSX;

namespace {

// An enumeration ordinal of the markup, or the model's default when the file
// does not set it.
template <class T> T Ordinal(uint8_t value, T unset) {
    return value == 255 ? unset : T(value);
}

// The number of icons of an icon set: its name starts with it.
int32_t IconCount(TXc12IconSetType set) {
    return set <= x12ist3Symbols2 ? 3 : set <= x12ist4TrafficLights ? 4 : 5;
}

} // namespace

TXc12DXF* TXLSReadXLSX::DxfAt(int32_t id, const UnicodeString& where) const {
    if (id < 0) return nullptr;
    const TXc12DXFs& dxfs = *FManager->FStyleSheet->FDXFs;
    if (id >= dxfs.Count() || !dxfs.GetItems(id))
        RaiseSheet(where + u" has the differential format " + XmlIntToStr(id) +
                   u", but the style sheet has " + XmlIntToStr(dxfs.Count()));
    return dxfs.GetItems(id);
}

void TXLSReadXLSX::SheetAreas(const TStringXpgList& list, TCellAreas& areas,
                              const UnicodeString& where) const {
    for (int i = 0; i < list.Count(); ++i) {
        if (list.GetItems(i).empty()) continue; // doubled blanks
        const TXLSCellArea a = SheetArea(list.GetItems(i), where);
        areas.Add(a.Col1, a.Row1, a.Col2, a.Row2);
    }
}

int32_t TXLSReadXLSX::IconId(int32_t id, TXc12IconSetType set, const char16_t* element) const {
    const int32_t last = IconCount(set) - 1;
    if (id >= 0 && id <= last) return id;
    const int32_t nearest = id < 0 ? 0 : last;
    SheetWarning(element, XmlIntToStr(id) + u" is outside the icon set's icons 0.." +
                              XmlIntToStr(last) + u"; read as " + XmlIntToStr(nearest));
    return nearest;
}

double TXLSReadXLSX::FilterNumber(double value, const char16_t* element) const {
    if (std::isfinite(value)) return value;
    SheetWarning(element, u"a value that is no number; read as 0");
    return 0;
}

void TXLSReadXLSX::ReadSortState(const x::TCT_SortState& e, TXc12SortState& state) {
    state.Clear();
    state.ColumnSort = e.FColumnSort;
    state.CaseSensitive = e.FCaseSensitive;
    state.SortMethod = Ordinal(e.FSortMethod, x12smNone);
    state.Ref = SheetArea(e.FRef, u"a sort state");
    state.Assigned = true;
    for (int i = 0; i < e.FSortConditionXpgList.Count(); ++i) {
        const x::TCT_SortCondition& s = *e.FSortConditionXpgList.GetItems(i);
        TXc12SortCondition& c = *state.SortConditions.Add();
        c.Clear();
        c.Descending = s.FDescending;
        c.SortBy = Ordinal(s.FSortBy, x12sbValue);
        c.Ref = SheetArea(s.FRef, u"a sort condition");
        c.CustomList = s.FCustomList;
        DxfAt(s.FDxfId, u"a sort condition");
        c.DxfId = s.FDxfId < 0 ? -1 : s.FDxfId;
        c.IconSet = Ordinal(s.FIconSet, x12ist3Arrows);
        c.IconId = IconId(s.FIconId, c.IconSet, u"sortCondition iconId");
    }
    ReadExtensions(e.FExtLst, state.ExtLst);
}

void TXLSReadXLSX::ReadAutoFilter(const x::TCT_AutoFilter& e, TXc12AutoFilter& filter) {
    filter.Clear();
    if (!e.FRef.empty()) filter.Ref = SheetArea(e.FRef, u"an autofilter");
    for (int i = 0; i < e.FFilterColumnXpgList.Count(); ++i) {
        const x::TCT_FilterColumn& f = *e.FFilterColumnXpgList.GetItems(i);
        // The column id counts from the filtered range's first column.
        const int32_t columns =
            filter.Active() ? filter.Ref.Col2 - filter.Ref.Col1 + 1 : XLS_MAXCOL + 1;
        if (f.FColId < 0 || f.FColId >= columns) {
            SheetWarning(u"filterColumn colId",
                         XmlIntToStr(f.FColId) + u" is outside the filtered range's columns 0.." +
                             XmlIntToStr(columns - 1) + u"; the filter column is dropped");
            continue;
        }
        TXc12FilterColumn& c = *filter.FilterColumns.Add();
        c.Clear();
        c.ColId = f.FColId;
        c.HiddenButton = f.FHiddenButton;
        c.ShowButton = f.FShowButton;

        const x::TCT_Filters& values = f.FFilters;
        c.Filters.Blank = values.FBlank;
        c.Filters.CalendarType = Ordinal(values.FCalendarType, x12ctNone);
        for (int v = 0; v < values.FFilterXpgList.Count(); ++v)
            c.Filters.Filter.push_back(values.FFilterXpgList.GetItems(v)->FVal);
        for (int g = 0; g < values.FDateGroupItemXpgList.Count(); ++g) {
            const x::TCT_DateGroupItem& d = *values.FDateGroupItemXpgList.GetItems(g);
            TXc12DateGroupItem& item = *c.Filters.DateGroupItems.Add();
            item.Clear();
            item.Year = d.FYear;
            item.Month = d.FMonth;
            item.Day = d.FDay;
            item.Hour = d.FHour;
            item.Minute = d.FMinute;
            item.Second = d.FSecond;
            item.DateTimeGrouping = Ordinal(d.FDateTimeGrouping, x12dtgYear);
        }

        if (f.FTop10.Available() && !std::isfinite(f.FTop10.FVal)) {
            SheetWarning(u"top10 val", u"a value that is no number; the top-ten filter is dropped");
        } else if (f.FTop10.Available()) {
            c.Top10.Assigned = true;
            c.Top10.Top = f.FTop10.FTop;
            c.Top10.Percent = f.FTop10.FPercent;
            c.Top10.Val = f.FTop10.FVal;
            c.Top10.FilterVal = FilterNumber(f.FTop10.FFilterVal, u"top10 filterVal");
        }

        // The first two criteria; a third has no place in the model.
        const x::TCT_CustomFilterXpgList& custom = f.FCustomFilters.FCustomFilterXpgList;
        if (custom.Count() > 0) {
            c.CustomFilters.Assigned = true;
            c.CustomFilters.And = f.FCustomFilters.FAnd;
            c.CustomFilters.Filter1.Operator = Ordinal(custom.GetItems(0)->FOperator, x12foEqual);
            c.CustomFilters.Filter1.Val = custom.GetItems(0)->FVal;
            if (custom.Count() > 1) {
                c.CustomFilters.Filter2.Operator =
                    Ordinal(custom.GetItems(1)->FOperator, x12foEqual);
                c.CustomFilters.Filter2.Val = custom.GetItems(1)->FVal;
            }
        }

        if (f.FDynamicFilter.Available()) {
            c.DynamicFilter.Type = Ordinal(f.FDynamicFilter.FType, x12dftUnset);
            c.DynamicFilter.Val = FilterNumber(f.FDynamicFilter.FVal, u"dynamicFilter val");
            c.DynamicFilter.MaxVal =
                FilterNumber(f.FDynamicFilter.FMaxVal, u"dynamicFilter maxVal");
        }
        if (f.FColorFilter.Available()) {
            c.ColorFilter.DXF = DxfAt(f.FColorFilter.FDxfId, u"a colour filter");
            c.ColorFilter.CellColor = f.FColorFilter.FCellColor;
        }
        if (f.FIconFilter.Available()) {
            c.IconFilter.IconSet = Ordinal(f.FIconFilter.FIconSet, x12ist3Arrows);
            c.IconFilter.IconId =
                IconId(f.FIconFilter.FIconId, c.IconFilter.IconSet, u"iconFilter iconId");
        }
        ReadExtensions(f.FExtLst, c.ExtLst);
    }
    if (e.FSortState.Available()) ReadSortState(e.FSortState, filter.SortState);
    ReadExtensions(e.FExtLst, filter.ExtLst);
}

void TXLSReadXLSX::ReadSheetFilter(const x::TCT_Worksheet& ws) {
    if (ws.FAutoFilter.Available()) ReadAutoFilter(ws.FAutoFilter, *FCurrSheet->Autofilter);
    if (ws.FSortState.Available()) ReadSortState(ws.FSortState, FCurrSheet->SortState);
}
