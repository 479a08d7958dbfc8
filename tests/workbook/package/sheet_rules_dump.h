/*
 * Turns the rule, filter and link records of a sheet model into lines of text, so that two models
 * can be compared as string vectors and a mismatch shows which fact differs. DumpSheetRules walks
 * the sheet in a fixed order and appends to one vector, handing it on to the autofilter and sort
 * state dumps; the small text functions format single values. Enums and flags are printed as
 * numbers, so the lines are meant for comparing with each other or with literal expectations.
 * PlainPart stands apart: it works on the bytes of a written package and makes its markup easy to
 * compare.
 */
#pragma once
// The conditional formats, data validations, autofilter, sort state and
// hyperlinks of a sheet model as text lines, one fact a line, for the tests
// of the xlsx writer and reader that compare a model before and after a
// round trip; and the parts of a written package as plain markup.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataWorksheet5.h"

namespace package_test {

// A part of a package without the writer's CR after every tag and its blank
// before ">" and "/>"; empty when the package has no such part.
inline std::string PlainPart(const std::string& package, const std::string& name) {
    // An absent part and a part without content both give "", so a test that must tell them apart
    // has to look at the entries itself.
    for (auto& [entry, data] : ReadZip(package)) {
        if (entry != name) continue;
        std::string out;
        for (size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '\r') continue;
            // Turns <a b="1" /> into <a b="1"/>. The length checks keep the look-ahead inside the
            // data. The scan knows nothing of tags or quotes, so a blank before ">" in text or in
            // an attribute value goes too.
            if (data[i] == ' ' && i + 1 < data.size() &&
                (data[i + 1] == '>' ||
                 (i + 2 < data.size() && data[i + 1] == '/' && data[i + 2] == '>')))
                continue;
            out += data[i];
        }
        return out;
    }
    return "";
}

// Fifteen significant digits keep 0.1 as "0.1" instead of showing its binary rounding; values that
// differ only beyond them print alike.
inline std::string Num(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

inline std::string AreasText(const TBaseCellAreas& areas) {
    std::string out;
    for (int32_t i = 0; i < areas.Count(); ++i) {
        const TCellArea& a = *areas.GetItems(i);
        // The area is rebuilt with both rows before both columns, the order this initializer
        // needs; swapping the middle two would still compile and print wrong ranges.
        out += (i ? " " : "") + Utf8(CellAreaToAreaStr(TXLSCellArea{a.GetRow1(), a.GetRow2(),
                                                                    a.GetCol1(), a.GetCol2()}));
    }
    return out;
}

// The fields are printed whatever the colour type is, so a value left over in a field the type
// does not use also counts as a difference. Type 2 with RGB FF00, theme 4 and index 0 gives
// "2/00FF00/4/0".
inline std::string ColorText(const TXc12Color& c) {
    char text[64];
    std::snprintf(text, sizeof text, "%d/%06X/%d/%d", int(c.ColorType), unsigned(c.OrigRGB),
                  int(c.Theme), int(c.Indexed));
    return text;
}

// Greater-or-equal is left unmarked and a strict comparison gets a suffix: type 3 with value 50
// gives "3:50", or "3:50:gt" when Gte is false.
inline std::string CfvoText(const TXc12Cfvo& c) {
    return std::to_string(int(c.Type)) + ":" + Utf8(c.Val) + (c.Gte ? "" : ":gt");
}

// A format is named by its index, not by its content, so a round trip that renumbers the formats
// changes these lines even if they look the same.
inline std::string DxfText(const TXc12DXF* dxf) {
    return dxf ? std::to_string(dxf->GetIndex()) : "-";
}

inline void DumpAutoFilter(const TXc12AutoFilter& f, const std::string& name,
                           std::vector<std::string>& lines);

// The name in front tells whose sort state it is, as the same lines serve the autofilter ("af sort
// ...") and the sheet itself ("sheet sort ...").
inline void DumpSortState(const TXc12SortState& s, const std::string& name,
                          std::vector<std::string>& lines) {
    lines.push_back(name + " sort " + Utf8(CellAreaToAreaStr(s.Ref)) + " col=" +
                    std::to_string(s.ColumnSort) + " case=" + std::to_string(s.CaseSensitive) +
                    " method=" + std::to_string(int(s.SortMethod)));
    for (int32_t i = 0; i < s.SortConditions.Count(); ++i) {
        const TXc12SortCondition& c = *s.SortConditions.GetItems(i);
        lines.push_back(
            name + " by " + Utf8(CellAreaToAreaStr(c.Ref)) +
            " desc=" + std::to_string(c.Descending) + " by=" + std::to_string(int(c.SortBy)) +
            " list=" + Utf8(c.CustomList) + " dxf=" + std::to_string(c.DxfId) +
            " icons=" + std::to_string(int(c.IconSet)) + "/" + std::to_string(c.IconId));
    }
}

inline void DumpAutoFilter(const TXc12AutoFilter& f, const std::string& name,
                           std::vector<std::string>& lines) {
    // An inactive filter prints "-" instead of a range, and its columns still follow, so columns
    // left without a range do not go unseen.
    lines.push_back(name + " " + (f.Active() ? Utf8(CellAreaToAreaStr(f.Ref)) : "-"));
    for (int32_t i = 0; i < f.FilterColumns.Count(); ++i) {
        const TXc12FilterColumn& c = *f.FilterColumns.GetItems(i);
        std::string line = name + " col " + std::to_string(c.ColId) +
                           " hidden=" + std::to_string(c.HiddenButton) +
                           " show=" + std::to_string(c.ShowButton);
        // From here on a criterion is added only when it is set, so a column without criteria ends
        // after its show flag. The calendar type alone does not open the values group; it shows
        // only beside a blank, a value or a date group.
        if (c.Filters.Blank || !c.Filters.Filter.empty() || c.Filters.DateGroupItems.Count()) {
            line += " values[blank=" + std::to_string(c.Filters.Blank) +
                    " cal=" + std::to_string(int(c.Filters.CalendarType));
            for (const UnicodeString& v : c.Filters.Filter)
                line += " '" + Utf8(v) + "'";
            for (int32_t g = 0; g < c.Filters.DateGroupItems.Count(); ++g) {
                const TXc12DateGroupItem& d = *c.Filters.DateGroupItems.GetItems(g);
                line += " date:" + std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" +
                        std::to_string(d.Day) + "/" + std::to_string(int(d.DateTimeGrouping));
            }
            line += "]";
        }
        if (c.Top10.Assigned)
            line += " top10[" + std::to_string(c.Top10.Top) + " " +
                    std::to_string(c.Top10.Percent) + " " + Num(c.Top10.Val) + " " +
                    Num(c.Top10.FilterVal) + "]";
        if (c.CustomFilters.Assigned)
            line += " custom[and=" + std::to_string(c.CustomFilters.And) + " " +
                    std::to_string(int(c.CustomFilters.Filter1.Operator)) + "'" +
                    Utf8(c.CustomFilters.Filter1.Val) + "' " +
                    std::to_string(int(c.CustomFilters.Filter2.Operator)) + "'" +
                    Utf8(c.CustomFilters.Filter2.Val) + "']";
        if (c.DynamicFilter.Type != x12dftUnset)
            line += " dynamic[" + std::to_string(int(c.DynamicFilter.Type)) + " " +
                    Num(c.DynamicFilter.Val) + " " + Num(c.DynamicFilter.MaxVal) + "]";
        if (c.ColorFilter.DXF)
            line += " color[" + DxfText(c.ColorFilter.DXF) + " " +
                    std::to_string(c.ColorFilter.CellColor) + "]";
        // A negative icon id counts as no icon filter, while 0 is a valid icon and is printed.
        if (c.IconFilter.IconId >= 0)
            line += " icon[" + std::to_string(int(c.IconFilter.IconSet)) + " " +
                    std::to_string(c.IconFilter.IconId) + "]";
        lines.push_back(line);
    }
    // Written after the columns and only with conditions: a sort state that has a range but no
    // condition leaves no line.
    if (f.SortState.SortConditions.Count() > 0) DumpSortState(f.SortState, name, lines);
}

// Every fact of the sheet's rules, filters and links.
inline std::vector<std::string> DumpSheetRules(const TXc12DataWorksheet& sheet) {
    std::vector<std::string> lines;
    const TXc12ConditionalFormattings& formats = *sheet.ConditionalFormatting;
    for (int32_t i = 0; i < formats.Count(); ++i) {
        const TXc12ConditionalFormatting& cf = *formats.GetItems(i);
        lines.push_back("cf " + AreasText(cf.SQRef) + " pivot=" + std::to_string(cf.Pivot));
        for (int32_t r = 0; r < cf.CfRules.Count(); ++r) {
            const TXc12CfRule& rule = *cf.CfRules.GetItems(r);
            // Every field goes out whatever the rule type is, so a value wrongly set or lost shows
            // even where the type ignores it. The leading blank marks the rule as belonging to the
            // cf line above; its details below are indented by two.
            std::string line =
                " rule type=" + std::to_string(int(rule.Type)) + " dxf=" + DxfText(rule.DXF) +
                " prio=" + std::to_string(rule.Priority) +
                " stop=" + std::to_string(rule.StopIfTrue) +
                " op=" + std::to_string(int(rule.Operator)) + " text=" + Utf8(rule.Text) +
                " period=" + std::to_string(int(rule.TimePeriod)) +
                " rank=" + std::to_string(rule.Rank) + " stddev=" + std::to_string(rule.StdDev) +
                " above=" + std::to_string(rule.AboveAverage) +
                " eq=" + std::to_string(rule.EqualAverage) +
                " pct=" + std::to_string(rule.Percent) + " bottom=" + std::to_string(rule.Bottom) +
                " f=";
            // Brackets keep the formulas apart, and an empty one visible: A1>1 and an empty text
            // give "f=[A1>1][]".
            for (const UnicodeString& f : rule.Formula)
                line += "[" + Utf8(f) + "]";
            lines.push_back(line);
            // Decided by content, unlike the bar and the icons below, which go by the rule type:
            // stray scale entries on a rule of another type are printed too.
            if (rule.ColorScale.Cfvos.Count() || rule.ColorScale.Colors.Count()) {
                std::string scale = "  scale";
                for (int32_t c = 0; c < rule.ColorScale.Cfvos.Count(); ++c)
                    scale += " " + CfvoText(*rule.ColorScale.Cfvos.GetItems(c));
                for (int32_t c = 0; c < rule.ColorScale.Colors.Count(); ++c)
                    scale += " " + ColorText(rule.ColorScale.Colors.GetItems(c));
                lines.push_back(scale);
            }
            if (rule.Type == x12ctDataBar) {
                const TXc12DataBar& b = rule.DataBar;
                lines.push_back("  bar " + std::to_string(b.MinLength) + " " +
                                std::to_string(b.MaxLength) + " " + std::to_string(b.ShowValue) +
                                " " + CfvoText(b.Cfvo1) + " " + CfvoText(b.Cfvo2) + " " +
                                ColorText(b.Color));
            }
            if (rule.Type == x12ctIconSet) {
                const TXc12IconSet& s = rule.IconSet;
                std::string icons = "  icons " + std::to_string(int(s.IconSet)) + " " +
                                    std::to_string(s.ShowValue) + " " + std::to_string(s.Percent) +
                                    " " + std::to_string(s.Reverse);
                for (int32_t c = 0; c < s.Cfvos.Count(); ++c)
                    icons += " " + CfvoText(*s.Cfvos.GetItems(c));
                lines.push_back(icons);
            }
        }
    }
    const TXc12DataValidations& dvs = *sheet.DataValidations;
    // The settings of the whole list appear only when there is a validation, so a change to them
    // on an empty list is not seen.
    if (dvs.Count() > 0)
        lines.push_back("dvs prompts=" + std::to_string(dvs.DisablePrompts) + " " +
                        std::to_string(dvs.XWindow) + " " + std::to_string(dvs.YWindow));
    for (int32_t i = 0; i < dvs.Count(); ++i) {
        const TXc12DataValidation& v = *dvs.GetItems(i);
        // The four flags run together as digits: "1011" means blanks allowed, ShowDropDown off,
        // and both messages shown.
        lines.push_back(
            "dv " + AreasText(v.Sqref) + " type=" + std::to_string(int(v.Type)) +
            " err=" + std::to_string(int(v.ErrorStyle)) + " ime=" + std::to_string(int(v.ImeMode)) +
            " op=" + std::to_string(int(v.Operator)) + " flags=" + std::to_string(v.AllowBlank) +
            std::to_string(v.ShowDropDown) + std::to_string(v.ShowInputMessage) +
            std::to_string(v.ShowErrorMessage) + " '" + Utf8(v.ErrorTitle) + "' '" + Utf8(v.Error) +
            "' '" + Utf8(v.PromptTitle) + "' '" + Utf8(v.Prompt) + "' f1=" + Utf8(v.Formula1) +
            " f2=" + Utf8(v.Formula2));
    }
    // Columns alone are enough, so that a filter that lost its range but kept its columns still
    // shows up, with "-" as its range.
    if (sheet.Autofilter->Active() || sheet.Autofilter->FilterColumns.Count() > 0)
        DumpAutoFilter(*sheet.Autofilter, "af", lines);
    if (sheet.SortState.SortConditions.Count() > 0) DumpSortState(sheet.SortState, "sheet", lines);
    for (int32_t i = 0; i < sheet.Hyperlinks->Count(); ++i) {
        const TXc12Hyperlink& h = *sheet.Hyperlinks->GetItems(i);
        lines.push_back("link " + Utf8(CellAreaToAreaStr(h.Ref)) +
                        " type=" + std::to_string(int(h.HyperlinkType)) +
                        " address=" + Utf8(h.Address) + " location=" + Utf8(h.Location) +
                        " display=" + Utf8(h.Display) + " tip=" + Utf8(h.Tooltip));
    }
    return lines;
}

} // namespace package_test
