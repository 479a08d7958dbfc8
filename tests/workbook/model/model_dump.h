/*
 * Turns the tree of model records into indented text that a test can compare with a stored copy.
 * DumpModel makes one Dumper and passes it down by reference; the Dump functions write a record's
 * fields at the current depth and enter nested records through Block and List, which shift the
 * depth while a callback runs. The text gathers in one stream and is read out at the end, so the
 * order of the calls is the order of the lines, and moving a call changes the expected text. Many
 * collections appear as a count alone, so a change inside their items does not show.
 */
#pragma once
// A text dump of a workbook model for golden-file tests: one "name = value"
// line per field, nested records indented by two blanks, lists with their
// counts and one block per item. The default paper size, which comes from
// the locale, is left out.
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/win/code_page.h"
#include "workbook/model/Xc12Manager5.h"

namespace model_dump {

// The overloads turn a value into text and end in the std::string one, which writes the line. They
// return the Dumper itself, so calls chain, and the lines come out in the order of the chain. A
// new value type needs an overload here or a cast at the call, because C++ would otherwise pick
// whichever built-in conversion fits.
class Dumper {
public:
    Dumper& Field(const char* name, const std::string& value) {
        // At depth 2 this gives four blanks, so a bool ZeroHeight inside a block of a block reads
        // "    ZeroHeight = true". The size_t cast selects the count-and-character constructor
        // with an unsigned count.
        out_ << std::string(size_t(depth_) * 2, ' ') << name << " = " << value << '\n';
        return *this;
    }
    Dumper& Field(const char* name, const UnicodeString& value) {
        // The quotes tell an empty text from a missing value: it shows as "". Quotes and line
        // breaks within the value are not escaped here, so a text with several lines takes up
        // several lines of the dump.
        return Field(name, "\"" + win::wide_to_utf8(value) + "\"");
    }
    // Needed for u"" literals and raw wide pointers: without it the built-in conversion from
    // pointer to bool would win over the class conversion to UnicodeString, and the dump would say
    // "true" instead of the text.
    Dumper& Field(const char* name, const char16_t* value) {
        return Field(name, UnicodeString(value));
    }
    Dumper& Field(const char* name, bool value) {
        // The explicit std::string matters. A bare "true" is a const char*, which converts to bool
        // more readily than to std::string, so the call would come back to this overload and
        // recurse without end.
        return Field(name, std::string(value ? "true" : "false"));
    }
    // Enums reach this overload through int32_t casts at the calls, so the dump shows their
    // numbers, and renumbering an enum changes the expected text. A size_t has no exact match
    // among the overloads and would be ambiguous, which is why the sizes of containers are cast as
    // well.
    Dumper& Field(const char* name, int32_t value) { return Field(name, std::to_string(value)); }
    Dumper& Field(const char* name, uint32_t value) { return Field(name, std::to_string(value)); }
    Dumper& Field(const char* name, double value) {
        char text[32];
        // Fifteen significant digits hide binary rounding noise: 0.1 prints as 0.1, not
        // 0.10000000000000001, and 1.0 prints as 1. Doubles that differ only beyond those digits
        // therefore look the same. The longest result, with sign, point and a three-digit
        // exponent, is 22 characters and fits the buffer with its terminating zero.
        std::snprintf(text, sizeof text, "%.15g", value);
        return Field(name, std::string(text));
    }
    // Columns come before rows and the numbers are written as stored, not as cell names: Col1 0,
    // Row1 2, Col2 3, Row2 9 gives "(0,2)-(3,9)".
    Dumper& Field(const char* name, const TXLSCellArea& area) {
        return Field(name, "(" + std::to_string(area.Col1) + "," + std::to_string(area.Row1) +
                               ")-(" + std::to_string(area.Col2) + "," + std::to_string(area.Row2) +
                               ")");
    }
    // ARGB is written in decimal, not in hex, so a stored 0x0000FF00 reads 65280.
    Dumper& Field(const char* name, const TXc12Color& color) {
        return Field(name, "type " + std::to_string(color.ColorType) + " argb " +
                               std::to_string(color.ARGB));
    }
    // Puts a whole set of areas on one line, using the set's own delimited text. It is quoted like
    // other texts, so an empty result still shows as "".
    Dumper& Areas(const char* name, const TBaseCellAreas& areas) {
        return Field(name, "\"" + win::wide_to_utf8(areas.GetDelimitedText()) + "\"");
    }
    // A nested block.
    template <class F> Dumper& Block(const std::string& name, F body) {
        // The heading has no " = ", which sets it apart from a field. The body gets no argument:
        // it must write to this same Dumper, usually by capturing it, or its lines miss the deeper
        // indent.
        out_ << std::string(size_t(depth_) * 2, ' ') << name << '\n';
        // The depth is raised after the heading is written and lowered once the body returns, so
        // the heading lines up with its sibling fields and what follows the block returns to their
        // level.
        ++depth_;
        body();
        --depth_;
        return *this;
    }
    // A list: its count, then one block per item.
    template <class L, class F> Dumper& List(const char* name, const L& list, F item) {
        // Works with any type that has Count() and an indexed GetItems() returning something to
        // dereference; the items must not be null. Two selections give "Selection [2]", then "#0"
        // and "#1" one level in, with their fields another level in. An empty list leaves just
        // "Selection [0]".
        return Block(std::string(name) + " [" + std::to_string(list.Count()) + "]", [&] {
            for (int32_t i = 0; i < list.Count(); ++i)
                Block("#" + std::to_string(i), [&] { item(*list.GetItems(i)); });
        });
    }
    // Returns a copy of what has been written so far and leaves the stream as it is.
    std::string Text() const { return out_.str(); }

private:
    std::ostringstream out_;
    // The number of blocks now open, not of blanks; the writing code doubles it.
    int depth_ = 0;
};

// Serves both the sort state of a filter and that of a sheet. The conditions are only counted, so
// two sorts that differ in a condition's details dump alike.
inline void DumpSortState(Dumper& d, const TXc12SortState& s) {
    d.Field("ColumnSort", s.ColumnSort)
        .Field("CaseSensitive", s.CaseSensitive)
        .Field("SortMethod", int32_t(s.SortMethod))
        .Field("Ref", s.Ref)
        .Field("SortConditions", s.SortConditions.Count());
}

inline void DumpAutoFilter(Dumper& d, const TXc12AutoFilter& a) {
    d.Field("Ref", a.Ref)
        .Field("Active", a.Active())
        .Field("FilterColumns", a.FilterColumns.Count());
    // This is the filter's own sort state. A worksheet has another one, which DumpWorksheet writes
    // under the same heading one level further out.
    d.Block("SortState", [&] { DumpSortState(d, a.SortState); });
}

// Writes the pane's fields unconditionally, whatever the split values and the state are, so a view
// without a split has the same lines as one with it.
inline void DumpPane(Dumper& d, const TXc12Pane& p) {
    d.Field("XSplit", p.XSplit)
        .Field("YSplit", p.YSplit)
        .Field("TopLeftCell", p.TopLeftCell)
        .Field("ActivePane", int32_t(p.ActivePane))
        .Field("State", int32_t(p.State))
        .Field("Excel97", p.Excel97);
}

// ActiveCell uses the coordinate form of the area overload, while SQRef, which can hold several
// areas, goes through Areas as delimited text.
inline void DumpSelection(Dumper& d, const TXc12Selection& s) {
    d.Field("Pane", int32_t(s.Pane))
        .Field("ActiveCell", s.ActiveCell)
        .Field("ActiveCellId", s.ActiveCellId)
        .Areas("SQRef", s.SQRef);
}

inline void DumpSheetView(Dumper& d, const TXc12SheetView& v) {
    d.Field("WindowProtection", v.WindowProtection)
        .Field("ShowFormulas", v.ShowFormulas)
        .Field("ShowGridLines", v.ShowGridLines)
        .Field("ShowRowColHeaders", v.ShowRowColHeaders)
        .Field("ShowZeros", v.ShowZeros)
        .Field("RightToLeft", v.RightToLeft)
        .Field("TabSelected", v.TabSelected)
        .Field("ShowRuler", v.ShowRuler)
        .Field("ShowOutlineSymbols", v.ShowOutlineSymbols)
        .Field("DefaultGridColor", v.DefaultGridColor)
        .Field("ShowWhiteSpace", v.ShowWhiteSpace)
        .Field("View", int32_t(v.View))
        .Field("TopLeftCell", v.TopLeftCell)
        .Field("ColorId", v.ColorId)
        .Field("ZoomScale", v.ZoomScale)
        .Field("ZoomScaleNormal", v.ZoomScaleNormal)
        .Field("ZoomScaleSheetLayoutView", v.ZoomScaleSheetLayoutView)
        .Field("ZoomScalePageLayoutView", v.ZoomScalePageLayoutView)
        .Field("WorkbookViewId", v.WorkbookViewId)
        .Field("ZoomToFit", v.ZoomToFit);
    d.Block("Pane", [&] { DumpPane(d, v.Pane); });
    // The callback receives the item but not the Dumper, so it captures d; List has already set
    // the depth for the item's fields.
    d.List("Selection", v.Selection, [&](const TXc12Selection& s) { DumpSelection(d, s); });
    d.Field("PivotSelection", v.PivotSelection.Count());
}

// Takes the four print records one by one rather than a worksheet, so it depends on nothing else
// of the sheet. It opens no block around them: the four headings stand at the caller's depth.
inline void DumpPrint(Dumper& d, const TXc12PrintOptions& o, const TXc12PageMargins& m,
                      const TXc12PageSetup& p, const TXc12HeaderFooter& h) {
    d.Block("PrintOptions", [&] {
        d.Field("HorizontalCentered", o.HorizontalCentered)
            .Field("VerticalCentered", o.VerticalCentered)
            .Field("Headings", o.Headings)
            .Field("GridLines", o.GridLines)
            .Field("GridLinesSet", o.GridLinesSet);
    });
    d.Block("PageMargins", [&] {
        d.Field("Left", m.Left)
            .Field("Right", m.Right)
            .Field("Top", m.Top)
            .Field("Bottom", m.Bottom)
            .Field("Header", m.Header)
            .Field("Footer", m.Footer);
    });
    // PrinterSettings is reduced to whether it is there. Its address would differ from run to run
    // and could not be compared.
    d.Block("PageSetup", [&] {
        d.Field("PaperSize", p.PaperSize)
            .Field("Scale", p.Scale)
            .Field("FirstPageNumber", p.FirstPageNumber)
            .Field("FitToWidth", p.FitToWidth)
            .Field("FitToHeight", p.FitToHeight)
            .Field("PageOrder", int32_t(p.PageOrder))
            .Field("Orientation", int32_t(p.Orientation))
            .Field("UsePrinterDefaults", p.UsePrinterDefaults)
            .Field("BlackAndWhite", p.BlackAndWhite)
            .Field("Draft", p.Draft)
            .Field("CellComments", int32_t(p.CellComments))
            .Field("UseFirstPageNumber", p.UseFirstPageNumber)
            .Field("Errors", int32_t(p.Errors))
            .Field("HorizontalDpi", p.HorizontalDpi)
            .Field("VerticalDpi", p.VerticalDpi)
            .Field("Copies", p.Copies)
            .Field("PrinterSettings", p.PrinterSettings != nullptr);
    });
    d.Block("HeaderFooter", [&] {
        d.Field("DifferentOddEven", h.DifferentOddEven)
            .Field("DifferentFirst", h.DifferentFirst)
            .Field("ScaleWithDoc", h.ScaleWithDoc)
            .Field("AlignWithMargins", h.AlignWithMargins)
            .Field("OddHeader", h.OddHeader)
            .Field("OddFooter", h.OddFooter)
            .Field("EvenHeader", h.EvenHeader)
            .Field("EvenFooter", h.EvenFooter)
            .Field("FirstHeader", h.FirstHeader)
            .Field("FirstFooter", h.FirstFooter);
    });
}

// Expects a sheet with its members in place: Hyperlinks, MergedCells, Autofilter,
// ConditionalFormatting and DataValidations are followed without a null test. Drawing may be null
// and is written as a bool.
inline void DumpWorksheet(Dumper& d, const TXc12DataWorksheet& s) {
    d.Field("Index", s.GetIndex())
        .Field("Name", s.Name)
        .Field("SheetId", s.SheetId)
        .Field("State", int32_t(s.State))
        .Field("RId", s.RId)
        .Field("IsChartSheet", s.IsChartSheet)
        .Field("Dimension", s.GetDimension())
        .Field("Columns", s.Columns.Count())
        .Field("DefColWidth", s.Columns.DefColWidth)
        .Field("Comments", s.Comments.Count())
        .Field("Authors", s.Comments.Authors.Count())
        .Field("Hyperlinks", s.Hyperlinks->Count())
        .Field("MergedCells", s.MergedCells->Count())
        .Field("CustomSheetViews", s.CustomSheetViews.Count())
        .Field("PivotTables", s.PivotTables.Count());
    // The block appears even when the filter is not in use; its "Active" line tells the two cases
    // apart.
    d.Block("Autofilter", [&] { DumpAutoFilter(d, *s.Autofilter); });
    d.List("SheetViews", s.SheetViews, [&](const TXc12SheetView& v) { DumpSheetView(d, v); });
    // The small records inside SheetPr get dotted names such as "OutlinePr.SummaryBelow" instead
    // of blocks of their own, so these lines stay at one depth.
    d.Block("SheetPr", [&] {
        const TXc12SheetPr& p = s.SheetPr;
        d.Field("SyncHorizontal", p.SyncHorizontal)
            .Field("SyncVertical", p.SyncVertical)
            .Field("SyncRef", p.SyncRef)
            .Field("TransitionEvaluation", p.TransitionEvaluation)
            .Field("TransitionEntry", p.TransitionEntry)
            .Field("Published", p.Published)
            .Field("CodeName", p.CodeName)
            .Field("FilterMode", p.FilterMode)
            .Field("EnableFormatConditionsCalculation", p.EnableFormatConditionsCalculation)
            .Field("TabColor", p.TabColor)
            .Field("OutlinePr.ApplyStyles", p.OutlinePr.ApplyStyles)
            .Field("OutlinePr.SummaryBelow", p.OutlinePr.SummaryBelow)
            .Field("OutlinePr.SummaryRight", p.OutlinePr.SummaryRight)
            .Field("OutlinePr.ShowOutlineSymbols", p.OutlinePr.ShowOutlineSymbols)
            .Field("PageSetupPr.AutoPageBreaks", p.PageSetupPr.AutoPageBreaks)
            .Field("PageSetupPr.FitToPage", p.PageSetupPr.FitToPage);
    });
    d.Block("SheetFormatPr", [&] {
        // DefaultColWidth here and DefColWidth near the top of the sheet come from different
        // objects, so the dump shows it if they disagree.
        const TXc12SheetFormatPr& f = s.SheetFormatPr;
        d.Field("BaseColWidth", f.BaseColWidth)
            .Field("DefaultColWidth", f.DefaultColWidth)
            .Field("DefaultRowHeight", f.DefaultRowHeight)
            .Field("CustomHeight", f.CustomHeight)
            .Field("ZeroHeight", f.ZeroHeight)
            .Field("ThickTop", f.ThickTop)
            .Field("ThickBottom", f.ThickBottom)
            .Field("OutlineLevelRow", f.OutlineLevelRow)
            .Field("OutlineLevelCol", f.OutlineLevelCol);
    });
    d.Field("SheetCalcPr.FullCalcOnLoad", s.SheetCalcPr.FullCalcOnLoad);
    d.Block("SheetProtection", [&] {
        const TXc12SheetProtection& p = s.SheetProtection;
        // The cast picks the unsigned overload, so the value is a plain decimal number and not a
        // quoted text.
        d.Field("Password", uint32_t(p.Password))
            .Field("Sheet", p.Sheet)
            .Field("Objects", p.Objects)
            .Field("Scenarios", p.Scenarios)
            .Field("FormatCells", p.FormatCells)
            .Field("FormatColumns", p.FormatColumns)
            .Field("FormatRows", p.FormatRows)
            .Field("InsertColumns", p.InsertColumns)
            .Field("InsertRows", p.InsertRows)
            .Field("InsertHyperlinks", p.InsertHyperlinks)
            .Field("DeleteColumns", p.DeleteColumns)
            .Field("DeleteRows", p.DeleteRows)
            .Field("SelectLockedCells", p.SelectLockedCells)
            .Field("Sort", p.Sort)
            .Field("AutoFilter", p.AutoFilter)
            .Field("PivotTables", p.PivotTables)
            .Field("SelectUnlockedCells", p.SelectUnlockedCells);
    });
    d.Field("ProtectedRanges", s.ProtectedRanges.Count())
        .Field("Scenarios", s.Scenarios.Count())
        .Field("Scenarios.Current", s.Scenarios.Current)
        .Field("Scenarios.Show", s.Scenarios.Show);
    // Has the same heading as the block inside "Autofilter"; the indent tells which one a
    // difference belongs to.
    d.Block("SortState", [&] { DumpSortState(d, s.SortState); });
    d.Field("DataConsolidate.Function", int32_t(s.DataConsolidate.Function))
        .Field("DataConsolidate.DataRefs", s.DataConsolidate.DataRefs.Count())
        .Field("PhoneticPr.FontId", s.PhoneticPr.FontId)
        .Field("PhoneticPr.Type", int32_t(s.PhoneticPr.Type))
        .Field("PhoneticPr.Alignment", int32_t(s.PhoneticPr.Alignment))
        .Field("ConditionalFormatting", s.ConditionalFormatting->Count())
        .Field("DataValidations", s.DataValidations->Count())
        .Field("DataValidations.DisablePrompts", s.DataValidations->DisablePrompts);
    // The print blocks fall between the data validation and page break lines, at the same depth as
    // the sheet's own fields.
    DumpPrint(d, s.PrintOptions, s.PageMargins, s.PageSetup, s.HeaderFooter);
    // From here on mostly counts and presence flags: a table or control that is added or lost
    // shows up, one that merely changes does not.
    d.Field("RowBreaks", s.RowBreaks.Count())
        .Field("ColBreaks", s.ColBreaks.Count())
        .Field("CustomProperties", s.CustomProperties.Count())
        .Field("CellWatches", s.CellWatches.Count())
        .Field("IgnoredErrors", s.IgnoredErrors.Count())
        .Field("SmartTags", s.SmartTags.Count())
        .Field("OleObjects", s.OleObjects.Count())
        .Field("Controls", s.Controls.Count())
        .Field("WebPublishItems", s.WebPublishItems.Count())
        .Field("Tables", s.Tables.Count())
        .Field("Drawing", s.Drawing != nullptr)
        .Field("VmlDrawing.Empty", s.VmlDrawing.Empty())
        .Field("VmlDrawingRels", int32_t(s.VmlDrawingRels.size()));
}

// Writes the data held by the workbook itself. The cells' sheets are separate objects, which
// DumpModel lists after this. DefinedNames is followed without a null test.
inline void DumpWorkbook(Dumper& d, const TXc12DataWorkbook& w) {
    d.Block("FileVersion", [&] {
        d.Field("AppName", w.FileVersion.AppName)
            .Field("LastEdited", w.FileVersion.LastEdited)
            .Field("LowestEdited", w.FileVersion.LowestEdited)
            .Field("RupBuild", w.FileVersion.RupBuild)
            .Field("CodeName", w.FileVersion.CodeName);
    });
    d.Block("FileSharing", [&] {
        d.Field("ReadOnlyReccomended", w.FileSharing.ReadOnlyReccomended)
            .Field("Username", w.FileSharing.Username)
            .Field("ReservationPassword", w.FileSharing.ReservationPassword);
    });
    d.Block("WorkbookPr", [&] {
        const TXc12WorkbookPr& p = w.WorkbookPr;
        d.Field("Date1904", p.Date1904)
            .Field("ShowObjects", int32_t(p.ShowObjects))
            .Field("ShowBorderUnselectedTables", p.ShowBorderUnselectedTables)
            .Field("FilterPrivacy", p.FilterPrivacy)
            .Field("PromptedSolutions", p.PromptedSolutions)
            .Field("ShowInkAnnotation", p.ShowInkAnnotation)
            .Field("BackupFile", p.BackupFile)
            .Field("SaveExternalLinkValues", p.SaveExternalLinkValues)
            .Field("UpdateLinks", int32_t(p.UpdateLinks))
            .Field("CodeName", p.CodeName)
            .Field("HidePivotFieldList", p.HidePivotFieldList)
            .Field("ShowPivotChartFilter", p.ShowPivotChartFilter)
            .Field("AllowRefreshQuery", p.AllowRefreshQuery)
            .Field("PublishItems", p.PublishItems)
            .Field("CheckCompatibility", p.CheckCompatibility)
            .Field("AutoCompressPictures", p.AutoCompressPictures)
            .Field("RefreshAllConnections", p.RefreshAllConnections)
            .Field("DefaultThemeVersion", p.DefaultThemeVersion);
    });
    d.Block("WorkbookProtection", [&] {
        const TXc12WorkbookProtection& p = w.WorkbookProtection;
        d.Field("WorkbookPassword", p.WorkbookPassword)
            .Field("RevisionPassword", p.RevisionPassword)
            .Field("LockStructure", p.LockStructure)
            .Field("LockWindows", p.LockWindows)
            .Field("LockRevision", p.LockRevision);
    });
    // Unlike the many counted collections, the book views are written out field by field, so a
    // changed window size or active tab shows.
    d.List("BookViews", w.BookViews, [&](const TXc12BookView& v) {
        d.Field("Visibility", int32_t(v.Visibility))
            .Field("Minimized", v.Minimized)
            .Field("ShowHorizontalScroll", v.ShowHorizontalScroll)
            .Field("ShowVerticalScroll", v.ShowVerticalScroll)
            .Field("ShowSheetTabs", v.ShowSheetTabs)
            .Field("XWindow", v.XWindow)
            .Field("YWindow", v.YWindow)
            .Field("WindowWidth", v.WindowWidth)
            .Field("WindowHeight", v.WindowHeight)
            .Field("TabRatio", v.TabRatio)
            .Field("FirstSheet", v.FirstSheet)
            .Field("ActiveTab", v.ActiveTab)
            .Field("AutoFilterDateGrouping", v.AutoFilterDateGrouping);
    });
    // These entries are the workbook's own list of sheets. Name, SheetId, State and RId occur
    // again in DumpWorksheet, taken from the worksheet objects, so the dump reveals it when the
    // two lists drift apart.
    d.List("Sheets", w.Sheets, [&](const TXc12Sheet& s) {
        d.Field("Name", s.Name)
            .Field("SheetId", s.SheetId)
            .Field("State", int32_t(s.State))
            .Field("RId", s.RId);
    });
    // BuiltInGroupCount is stored beside the groups and is not derived from their count here, so
    // both are written.
    d.Field("FunctionGroups", w.FunctionGroups.Count())
        .Field("FunctionGroups.BuiltInGroupCount", w.FunctionGroups.BuiltInGroupCount)
        .Field("DefinedNames", w.DefinedNames->Count());
    d.Block("CalcPr", [&] {
        const TXc12CalcPr& c = w.CalcPr;
        d.Field("CalcId", c.CalcId)
            .Field("CalcMode", int32_t(c.CalcMode))
            .Field("FullCalcOnLoad", c.FullCalcOnLoad)
            .Field("RefMode", int32_t(c.RefMode))
            .Field("Iterate", c.Iterate)
            .Field("IterateCount", c.IterateCount)
            .Field("IterateDelta", c.IterateDelta)
            .Field("FullPrecision", c.FullPrecision)
            .Field("CalcCompleted", c.CalcCompleted)
            .Field("CalcOnSave", c.CalcOnSave)
            .Field("ConcurrentCalc", c.ConcurrentCalc)
            .Field("ConcurrentManualCount", c.ConcurrentManualCount)
            .Field("ForceFullCalc", c.ForceFullCalc);
    });
    d.Field("OleSize", w.OleSize)
        .Field("CustomWorkbookViews", w.CustomWorkbookViews.Count())
        .Field("PivotCaches", w.PivotCaches.Count())
        .Field("SmartTagPr.Embed", w.SmartTagPr.Embed)
        .Field("SmartTagPr.Show", int32_t(w.SmartTagPr.Show))
        .Field("SmartTagTypes", w.SmartTagTypes.Count());
    d.Block("WebPublishing", [&] {
        const TXc12WebPublishing& p = w.WebPublishing;
        d.Field("Css", p.Css)
            .Field("Thicket", p.Thicket)
            .Field("LongFileNames", p.LongFileNames)
            .Field("Vml", p.Vml)
            .Field("AllowPng", p.AllowPng)
            .Field("TargetScreenSize", int32_t(p.TargetScreenSize))
            .Field("Dpi", p.Dpi)
            .Field("CodePage", p.CodePage);
    });
    d.Field("FileRecoveryPrs", w.FileRecoveryPrs.Count())
        .Field("WebPublishObjects", w.WebPublishObjects.Count())
        .Field("Connections.Empty", w.Connections.Empty())
        .Field("UserName", w.UserName);
}

// The dump of the whole model.
inline std::string DumpModel(TXc12Manager& m) {
    // The manager must have its members by now, since they are followed below without null tests;
    // the Model fixture gets them by calling CreateMembers() in its constructor.
    Dumper d;
    d.Block("Manager", [&] {
        // The separators are wrapped in one-character strings to reach the text overload and show
        // in quotes; a bare char16_t would be promoted to an integer and print as a number.
        d.Field("Version", int32_t(m.FVersion))
            .Field("Filename", m.FFilename)
            .Field("IsUpdating", m.FIsUpdating)
            .Field("PaletteChanged", m.FPaletteChanged)
            .Field("ColSeparator", UnicodeString(1, m.FColSeparator))
            .Field("RowSeparator", UnicodeString(1, m.FRowSeparator))
            .Field("DirectRead", m.FDirectRead)
            .Field("DirectWrite", m.FDirectWrite)
            .Field("EventCell.TargetArea", m.FEventCell->FTargetArea)
            .Field("DocProps.AutoUpdate", m.FDocProps->FAutoUpdate)
            .Field("DocProps.Creator", m.FDocProps->GetCreator())
            .Field("DocProps.LastModifiedBy", m.FDocProps->GetLastModifiedBy())
            .Field("DocProps.DateCreated", m.FDocProps->GetDateCreatedText())
            .Field("VirtualCells", int32_t(m.FVirtualCells.size()));
    });
    d.Block("FileData", [&] {
        // The first value is asked of the manager although it stands under this heading. The
        // second is the saved text of the core properties in full, so a change in how they are
        // saved alters the dump too.
        d.Field("UseAlternateZip", m.GetUseAlternateZip())
            .Field("DocPropsCore", m.FFileData->FDocPropsCore->SaveToString());
    });
    d.Block("StyleSheet", [&] {
        // Tables are compared by size only: a font that is added shows, a font whose name changes
        // does not.
        d.Field("NumFmts", m.FStyleSheet->FNumFmts->Count())
            .Field("Fonts", m.FStyleSheet->FFonts->Count())
            .Field("Fills", m.FStyleSheet->FFills->Count())
            .Field("Borders", m.FStyleSheet->FBorders->Count())
            .Field("XFs", m.FStyleSheet->FXFs->Count())
            .Field("StyleXFs", m.FStyleSheet->FStyleXFs->Count())
            .Field("Styles", m.FStyleSheet->FStyles->Count())
            .Field("DXFs", m.FStyleSheet->FDXFs->Count());
    });
    d.Field("SST", m.FSST->GetTotalCount())
        .Field("XLinks", m.FXLinks->Count())
        .Field("Images", m.FGrManager->FImages->Count());
    d.Block("Workbook", [&] { DumpWorkbook(d, *m.FWorkbook); });
    // Builds by hand the shape that List gives: two sheets make "Worksheets [2]" with the blocks
    // "#0" and "#1". The index is the position in the manager's list, and each block also has the
    // sheet's own "Index" line to compare it with.
    d.Block("Worksheets [" + std::to_string(m.FWorksheets->Count()) + "]", [&] {
        for (int32_t i = 0; i < m.FWorksheets->Count(); ++i)
            d.Block("#" + std::to_string(i),
                    [&] { DumpWorksheet(d, *m.FWorksheets->GetItems(i)); });
    });
    return d.Text();
}

} // namespace model_dump
