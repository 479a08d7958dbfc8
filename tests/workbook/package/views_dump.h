/*
 * Flattens the display, print and protection settings of a sheet model into "name=value" lines, so
 * that a test can compare two models line by line or as one text. The constructor does all the
 * work: Sheet walks the model once in a fixed order, and the helpers it calls append through Add.
 * Add puts the current prefix before each name, so whoever starts a group sets the prefix first
 * and whoever changes it for nested records puts it back. Many lines are written even for empty or
 * default records, so a lost value changes a line instead of removing it.
 */
#pragma once
// A text dump of how a sheet model is shown and printed and of its smaller
// records: sheet properties, views with panes and selections, protection,
// custom views, print options, margins, page setup, header and footer, page
// breaks, protected ranges, scenarios, data consolidation, custom
// properties, watched cells, ignored errors, smart tags and web publishing
// items, one "name=value" line each, for the tests of the sheet feature
// writer and reader.
#include <cstdio>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12Utils5.h"

namespace views_test {

class Dump {
public:
    // The lines are complete when the constructor returns and the sheet is not kept: later changes
    // to the model do not show, and the dump may outlive it.
    explicit Dump(const TXc12DataWorksheet& sheet) { Sheet(sheet); }
    // Refers into this object, so keep the Dump alive while the lines are used.
    const std::vector<std::string>& Lines() const { return FLines; }
    std::string Text() const {
        std::string text;
        for (const std::string& line : FLines)
            text += line + "\n";
        return text;
    }

private:
    static std::string S(const UnicodeString& text) { return win::wide_to_utf8(text); }
    static std::string A(const TXLSCellArea& area) { return S(CellAreaToAreaStr(area)); }
    // Fifteen significant digits print a margin of 0.7 as "0.7"; differences beyond them do not
    // show. The longest such text, sign and exponent included, fits the 32 bytes.
    static std::string D(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        return text;
    }
    static std::string Areas(const TBaseCellAreas& areas) { return S(areas.GetDelimitedText()); }
    void Add(const std::string& name, const std::string& value) {
        FLines.push_back(FPrefix + name + "=" + value);
    }
    // Takes integers and plain enums by conversion to int64_t, so a field can be passed without
    // to_string; larger lines build their text and use the overload above.
    void Add(const std::string& name, int64_t value) { Add(name, std::to_string(value)); }

    void Sheet(const TXc12DataWorksheet& s) {
        const TXc12SheetPr& pr = s.SheetPr;
        // The prefix holds until the next assignment, so a line added between two groups gets the
        // name of the group before it.
        FPrefix = "sheetPr.";
        Add("sync", std::to_string(pr.SyncHorizontal) + std::to_string(pr.SyncVertical) + " " +
                        A(pr.SyncRef));
        Add("codeName", S(pr.CodeName));
        // Flags are joined as digits in the order of the name, here and in the lines below: "101"
        // means published, not in filter mode, condition calculation on. Changing the order
        // changes the expected texts of tests that spell them out.
        Add("published/filterMode/condCalc",
            std::to_string(pr.Published) + std::to_string(pr.FilterMode) +
                std::to_string(pr.EnableFormatConditionsCalculation));
        // An unset colour prints "none" without its ARGB, so whatever that field holds then does
        // not count as a difference. Otherwise the value is printed in decimal, not in hex.
        Add("tabColor",
            pr.TabColor.ColorType == exctUnassigned
                ? std::string("none")
                : std::to_string(pr.TabColor.ColorType) + ":" + std::to_string(pr.TabColor.ARGB));
        Add("outline", std::to_string(pr.OutlinePr.ApplyStyles) +
                           std::to_string(pr.OutlinePr.SummaryBelow) +
                           std::to_string(pr.OutlinePr.SummaryRight) +
                           std::to_string(pr.OutlinePr.ShowOutlineSymbols));
        Add("pageSetUp", std::to_string(pr.PageSetupPr.AutoPageBreaks) +
                             std::to_string(pr.PageSetupPr.FitToPage));
        // The index is part of the name, so the second view's zoom is "view1.zoom=..." and a view
        // that moved shows as a difference.
        for (int32_t i = 0; i < s.SheetViews.Count(); ++i) {
            FPrefix = "view" + std::to_string(i) + ".";
            View(*s.SheetViews.GetItems(i));
        }
        // Written for unprotected sheets too, so protection gained in a round trip changes these
        // lines just as lost protection does.
        const TXc12SheetProtection& p = s.SheetProtection;
        FPrefix = "protection.";
        Add("password", p.Password);
        Add("hash", S(p.AlgorithmName) + " " + S(p.HashValue) + " " + S(p.SaltValue) + " " +
                        std::to_string(p.SpinCount));
        // Sixteen digits in a fixed order, and the position names the flag: the first is Sheet,
        // the twelfth SelectLockedCells, the thirteenth Sort and the last SelectUnlockedCells.
        Add("flags", std::to_string(p.Sheet) + std::to_string(p.Objects) +
                         std::to_string(p.Scenarios) + std::to_string(p.FormatCells) +
                         std::to_string(p.FormatColumns) + std::to_string(p.FormatRows) +
                         std::to_string(p.InsertColumns) + std::to_string(p.InsertRows) +
                         std::to_string(p.InsertHyperlinks) + std::to_string(p.DeleteColumns) +
                         std::to_string(p.DeleteRows) + std::to_string(p.SelectLockedCells) +
                         std::to_string(p.Sort) + std::to_string(p.AutoFilter) +
                         std::to_string(p.PivotTables) + std::to_string(p.SelectUnlockedCells));
        for (int32_t i = 0; i < s.CustomSheetViews.Count(); ++i) {
            const TXc12CustomSheetView& v = *s.CustomSheetViews.GetItems(i);
            FPrefix = "custom" + std::to_string(i) + ".";
            Add("guid", S(v.Guid));
            Add("scale/colorId/state/view",
                std::to_string(v.Scale) + " " + std::to_string(v.ColorId) + " " +
                    std::to_string(v.State) + " " + std::to_string(v.View));
            // Fourteen digits, from ShowPageBreaks to ShowRuler; a difference in the seventh, for
            // example, is FitToPage.
            Add("flags", std::to_string(v.ShowPageBreaks) + std::to_string(v.ShowFormulas) +
                             std::to_string(v.ShowGridLines) + std::to_string(v.ShowRowCol) +
                             std::to_string(v.OutlineSymbols) + std::to_string(v.ZeroValues) +
                             std::to_string(v.FitToPage) + std::to_string(v.PrintArea) +
                             std::to_string(v.Filter) + std::to_string(v.ShowAutoFilter) +
                             std::to_string(v.HiddenRows) + std::to_string(v.HiddenColumns) +
                             std::to_string(v.FilterUnique) + std::to_string(v.ShowRuler));
            Add("topLeftCell", A(v.TopLeftCell));
            const std::string prefix = FPrefix;
            Pane(v.Pane);
            // A custom view holds a single selection, so it needs no index in the name, unlike the
            // list in View.
            Selection(v.Selection);
            // The same lines as for the sheet itself, told apart by the prefix: "custom0.margins="
            // here, "margins=" there.
            Layout(v.PrintOptions, v.PageMargins, v.PageSetup, v.HeaderFooter, v.RowBreaks,
                   v.ColBreaks);
            FPrefix = prefix;
            // Just the range of the filter; its columns and criteria are not part of this dump.
            Add("autoFilter", A(v.AutoFilter.Ref));
        }
        FPrefix = "phonetic.";
        Add("fontId/type/alignment", std::to_string(s.PhoneticPr.FontId) + " " +
                                         std::to_string(s.PhoneticPr.Type) + " " +
                                         std::to_string(s.PhoneticPr.Alignment));
        // Cleared so that the sheet's own layout and the records after it carry plain names;
        // otherwise they would appear as "phonetic.margins" and so on.
        FPrefix = "";
        Layout(s.PrintOptions, s.PageMargins, s.PageSetup, s.HeaderFooter, s.RowBreaks,
               s.ColBreaks);
        Records(s);
    }

    // Expects the empty prefix that Sheet has set. Lists with an index in the name give no line
    // when empty, while scenarios, dataConsolidate, customProperties and cellWatches are written
    // in any case.
    void Records(const TXc12DataWorksheet& s) {
        for (int32_t i = 0; i < s.ProtectedRanges.Count(); ++i) {
            const TXc12ProtectedRange& r = *s.ProtectedRanges.GetItems(i);
            Add("protectedRange" + std::to_string(i), std::to_string(r.Password) + " [" +
                                                          Areas(r.Sqref) + "] " + S(r.Name) + " " +
                                                          S(r.SecurityDescriptor));
        }
        // The settings of the whole scenario list; the area stands in brackets so that an empty
        // one still shows as "[]".
        Add("scenarios", std::to_string(s.Scenarios.Current) + " " +
                             std::to_string(s.Scenarios.Show) + " [" + Areas(s.Scenarios.Sqref) +
                             "]");
        for (int32_t i = 0; i < s.Scenarios.Count(); ++i) {
            const TXc12Scenario& c = *s.Scenarios.GetItems(i);
            std::string cells;
            for (int32_t j = 0; j < c.InputCells.Count(); ++j) {
                const TXc12InputCell& ic = *c.InputCells.GetItems(j);
                // Reference, value, the two flags and the number format: a cell B3 with value 5,
                // not deleted but undone, format 0, gives " B3=5/01/0". ColRowToRefStr takes the
                // column first.
                cells += " " + S(ColRowToRefStr(ic.Col, ic.Row)) + "=" + S(ic.Val) + "/" +
                         std::to_string(ic.Deleted) + std::to_string(ic.Undone) + "/" +
                         std::to_string(ic.NumFmtId);
            }
            // The cells are appended to the comment, each with a leading blank, so input cells
            // that are lost shorten this line instead of removing one.
            Add("scenario" + std::to_string(i), S(c.Name) + " " + std::to_string(c.Locked) +
                                                    std::to_string(c.Hidden) + " " + S(c.User) +
                                                    " " + S(c.Comment) + cells);
        }
        const TXc12DataConsolidate& dc = s.DataConsolidate;
        std::string refs;
        for (int32_t i = 0; i < dc.DataRefs.Count(); ++i) {
            const TXc12DataRef& r = *dc.DataRefs.GetItems(i);
            // The slashes stay when a field is empty, so a reference by name alone still shows
            // which of the four fields is filled.
            refs += " " + A(r.Ref) + "/" + S(r.Name) + "/" + S(r.Sheet) + "/" + S(r.RId);
        }
        Add("dataConsolidate", std::to_string(dc.Function) + " " + std::to_string(dc.LeftLabels) +
                                   std::to_string(dc.TopLabels) + std::to_string(dc.Link) + refs);
        std::string text;
        for (int32_t i = 0; i < s.CustomProperties.Count(); ++i)
            text += " " + S(s.CustomProperties.GetItems(i)->Name) + "/" +
                    S(s.CustomProperties.GetItems(i)->RId);
        Add("customProperties", text);
        // The same string collects the next list; without clearing it the watched cells would
        // start with the custom properties.
        text.clear();
        for (int32_t i = 0; i < s.CellWatches.Count(); ++i)
            text += " " + S(s.CellWatches.GetItems(i)->GetAsString());
        Add("cellWatches", text);
        for (int32_t i = 0; i < s.IgnoredErrors.Count(); ++i) {
            const TXc12IgnoredError& e = *s.IgnoredErrors.GetItems(i);
            // Nine digits after the ranges, from EvalError to CalculatedColumn: "001000000" is a
            // range where just numbers stored as text are ignored.
            Add("ignoredError" + std::to_string(i),
                "[" + Areas(e.Sqref) + "] " + std::to_string(e.EvalError) +
                    std::to_string(e.TwoDigitTextYear) + std::to_string(e.NumberStoredAsText) +
                    std::to_string(e.Formula) + std::to_string(e.FormulaRange) +
                    std::to_string(e.UnlockedFormula) + std::to_string(e.EmptyCellReference) +
                    std::to_string(e.ListDataValidation) + std::to_string(e.CalculatedColumn));
        }
        for (int32_t i = 0; i < s.SmartTags.Count(); ++i) {
            const TXc12CellSmartTags& c = *s.SmartTags.GetItems(i);
            // Assigned, not appended, so each cell starts its line afresh with its reference, and
            // what the loops above left in the string is dropped.
            text = S(c.Ref.GetAsString());
            for (int32_t j = 0; j < c.Count(); ++j) {
                const TXc12CellSmartTag& t = *c.GetItems(j);
                // The type number runs into its two flags, so read it from the right: "1201" is
                // type 12, not deleted, XML based. The key=value pairs up to the next tag belong
                // to it.
                text += " " + std::to_string(t.Type) + std::to_string(t.Deleted) +
                        std::to_string(t.XmlBased);
                for (int32_t k = 0; k < t.Count(); ++k)
                    text += " " + S(t.GetItems(k)->Key) + "=" + S(t.GetItems(k)->Val);
            }
            Add("smartTags" + std::to_string(i), text);
        }
        for (int32_t i = 0; i < s.WebPublishItems.Count(); ++i) {
            const TXc12WebPublishItem& w = *s.WebPublishItems.GetItems(i);
            // Texts are not quoted, so an empty title or file shows as two blanks in a row.
            Add("webPublishItem" + std::to_string(i),
                std::to_string(w.Id) + " " + S(w.DivId) + " " + std::to_string(w.SourceType) + " " +
                    S(w.SourceRef.GetAsString()) + " " + S(w.SourceObject) + " " +
                    S(w.DestinationFile) + " " + S(w.Title) + " " +
                    std::to_string(w.AutoRepublish));
        }
    }

    // Expects the prefix of the view, such as "view0.", and leaves it as it was, although the
    // selections below change it.
    void View(const TXc12SheetView& v) {
        // Eleven digits from WindowProtection to ShowWhiteSpace; the seventh tells whether the
        // sheet's tab is selected.
        Add("flags", std::to_string(v.WindowProtection) + std::to_string(v.ShowFormulas) +
                         std::to_string(v.ShowGridLines) + std::to_string(v.ShowRowColHeaders) +
                         std::to_string(v.ShowZeros) + std::to_string(v.RightToLeft) +
                         std::to_string(v.TabSelected) + std::to_string(v.ShowRuler) +
                         std::to_string(v.ShowOutlineSymbols) + std::to_string(v.DefaultGridColor) +
                         std::to_string(v.ShowWhiteSpace));
        Add("view", v.View);
        Add("topLeftCell", A(v.TopLeftCell));
        Add("colorId", v.ColorId);
        // The current zoom comes first, then the ones kept for normal, page break and page layout
        // view, so a mix-up between them shows.
        Add("zoom", std::to_string(v.ZoomScale) + " " + std::to_string(v.ZoomScaleNormal) + " " +
                        std::to_string(v.ZoomScaleSheetLayoutView) + " " +
                        std::to_string(v.ZoomScalePageLayoutView));
        Add("workbookViewId", v.WorkbookViewId);
        // Kept because the loops below replace the prefix: each name is built from this copy,
        // giving "view0.selection1." and not a chain that grows with each turn.
        const std::string prefix = FPrefix;
        Pane(v.Pane);
        for (int32_t i = 0; i < v.Selection.Count(); ++i) {
            FPrefix = prefix + "selection" + std::to_string(i) + ".";
            Selection(*v.Selection.GetItems(i));
        }
        for (int32_t i = 0; i < v.PivotSelection.Count(); ++i) {
            const TXc12PivotSelection& p = *v.PivotSelection.GetItems(i);
            FPrefix = prefix + "pivotSelection" + std::to_string(i) + ".";
            Add("pane/axis/dimension/rId", std::to_string(p.Pane) + " " + std::to_string(p.Axis) +
                                               " " + std::to_string(p.Dimension) + " " + S(p.RId));
            Add("count/start/min/max", std::to_string(p.Count) + " " + std::to_string(p.Start) +
                                           " " + std::to_string(p.Min) + " " +
                                           std::to_string(p.Max));
            // A summary of the pivot area: the number of references closes the line, and their
            // content follows in lines of their own.
            Add("area", std::to_string(p.PivotArea.Field) + " " + std::to_string(p.PivotArea.Type) +
                            " " + std::to_string(p.PivotArea.DataOnly) +
                            std::to_string(p.PivotArea.Outline) + " " + A(p.PivotArea.Offset) +
                            " refs " + std::to_string(p.PivotArea.References.Count()));
            for (int32_t j = 0; j < p.PivotArea.References.Count(); ++j) {
                const TXc12PivotAreaReference& r = *p.PivotArea.References.GetItems(j);
                std::string values;
                for (int32_t x : r.Values)
                    values += " " + std::to_string(x);
                // Named below the pivot selection, as in "view0.pivotSelection0.ref0=". The three
                // flags run together and the item values follow, each after a blank.
                Add("ref" + std::to_string(j), std::to_string(r.Field) + " " +
                                                   std::to_string(r.Selected) +
                                                   std::to_string(r.CountASubtotal) +
                                                   std::to_string(r.StdDevSubtotal) + values);
            }
        }
        // Gives the caller its prefix back; after a nested loop it would still name the last
        // selection.
        FPrefix = prefix;
    }

    // The splits are printed as floating point because they can be fractions, as with a pane that
    // is split but not frozen. The line is written for a view without panes too.
    void Pane(const TXc12Pane& p) {
        Add("pane", D(p.XSplit) + " " + D(p.YSplit) + " " + A(p.TopLeftCell) + " " +
                        std::to_string(p.ActivePane) + " " + std::to_string(p.State));
    }
    void Selection(const TXc12Selection& s) {
        Add("selection", std::to_string(s.Pane) + " " + A(s.ActiveCell) + " " +
                             std::to_string(s.ActiveCellId) + " [" + Areas(s.SQRef) + "]");
    }

    // Serves the sheet and its custom views alike and sets no prefix, so the caller decides whose
    // settings the lines describe.
    void Layout(const TXc12PrintOptions& o, const TXc12PageMargins& m, const TXc12PageSetup& s,
                const TXc12HeaderFooter& h, const TXc12PageBreaks& rows,
                const TXc12PageBreaks& cols) {
        Add("printOptions", std::to_string(o.HorizontalCentered) +
                                std::to_string(o.VerticalCentered) + std::to_string(o.Headings) +
                                std::to_string(o.GridLines) + std::to_string(o.GridLinesSet));
        Add("margins", D(m.Left) + " " + D(m.Right) + " " + D(m.Top) + " " + D(m.Bottom) + " " +
                           D(m.Header) + " " + D(m.Footer));
        // Words stand before numbers that would be hard to tell apart, for example "9 100 1 1x0
        // order0 orient2 1000 comments0 errors0 dpi600x600 copies1 printer-1": paper 9 at 100
        // percent, one page wide, printer defaults used. The printer settings count by size alone:
        // -1 means there are none, 0 an empty stream, and changed bytes of the same length are not
        // noticed.
        Add("pageSetup",
            std::to_string(s.PaperSize) + " " + std::to_string(s.Scale) + " " +
                std::to_string(s.FirstPageNumber) + " " + std::to_string(s.FitToWidth) + "x" +
                std::to_string(s.FitToHeight) + " order" + std::to_string(s.PageOrder) + " orient" +
                std::to_string(s.Orientation) + " " + std::to_string(s.UsePrinterDefaults) +
                std::to_string(s.BlackAndWhite) + std::to_string(s.Draft) +
                std::to_string(s.UseFirstPageNumber) + " comments" +
                std::to_string(s.CellComments) + " errors" + std::to_string(s.Errors) + " dpi" +
                std::to_string(s.HorizontalDpi) + "x" + std::to_string(s.VerticalDpi) + " copies" +
                std::to_string(s.Copies) + " printer" +
                std::to_string(s.PrinterSettings ? s.PrinterSettings->GetSize() : -1));
        // Four flags, then the header and footer of odd, even and first pages in that order. The
        // brackets keep empty texts countable, so a footer that was read as a header is seen to
        // move.
        Add("headerFooter", std::to_string(h.DifferentOddEven) + std::to_string(h.DifferentFirst) +
                                std::to_string(h.ScaleWithDoc) +
                                std::to_string(h.AlignWithMargins) + " [" + S(h.OddHeader) + "][" +
                                S(h.OddFooter) + "][" + S(h.EvenHeader) + "][" + S(h.EvenFooter) +
                                "][" + S(h.FirstHeader) + "][" + S(h.FirstFooter) + "]");
        // Both pairs have the same type, a name and a pointer to a break list, which lets one loop
        // write rows and columns without copying the lists.
        for (auto [name, list] : {std::pair{"rowBreaks", &rows}, std::pair{"colBreaks", &cols}}) {
            std::string text;
            for (int32_t i = 0; i < list->Count(); ++i) {
                const TXc12Break& b = *list->GetItems(i);
                // The position, then the span it covers, then a mark for each flag set: a manual
                // break at 10 over 0 to 16383 gives " 10:0-16383m", and "p" is added when Pt is
                // set.
                text += " " + std::to_string(b.Id) + ":" + std::to_string(b.Min) + "-" +
                        std::to_string(b.Max) + (b.Man ? "m" : "") + (b.Pt ? "p" : "");
            }
            // Written without breaks as well, as "rowBreaks=", so a break that appears or vanishes
            // changes this line and the number of lines stays the same.
            Add(name, text);
        }
    }

    std::vector<std::string> FLines;
    // State shared by all the helpers: Add reads it for each line, so it has to be set before the
    // first line of a group.
    std::string FPrefix;
};

} // namespace views_test
