// The sheet-level settings of the xlsx writer besides the cell grid and the
// parts a worksheet names: the sheet properties, the sheet views with their
// panes, selections and pivot selections, the protection (with a kept salted
// password hash), the protected ranges, scenarios, data consolidation,
// custom views, phonetic properties, print options, margins, page setup
// (with the kept printer settings part), header and footer, manual page
// breaks, custom properties, watched cells, ignored errors, smart tags and
// web publishing items. Each is copied from the sheet model into its element
// of the worksheet; the elements write themselves in the worksheet's order,
// and one whose values all hold their defaults is not written.
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace x = xpgParserXLSX;

namespace {

// The source of a web publishing item: as the file gave it (an area keeps
// its extent) while it starts at the model's cell, that cell when it was
// set otherwise, none when neither was ever given (a chart's item).
UnicodeString WebSourceRef(const TXc12WebPublishItem& w) {
    // A text of "B2:D9" is compared by its part before the colon. While the model's cell is B2 the
    // whole text goes back; once the cell is C5 the result is "C5", without the old extent. A text
    // without a colon is compared whole.
    const TCellRef& ref = w.SourceRef;
    if (!w.SourceRefText.empty()) {
        const UnicodeStringView text = w.SourceRefText;
        int32_t col = 0, row = 0;
        if (RefStrToColRow(text.substr(0, text.find(u':')), col, row) && col == ref.FCol &&
            row == ref.FRow)
            return w.SourceRefText;
        // Reached when the text does not parse or names another cell: the model's cell wins over
        // what was read.
        return ref.GetAsString();
    }
    // Column 0 and row 0 count as no cell given here. A file's own "A1" does not get this far, as
    // its text matched above.
    return ref.FCol == 0 && ref.FRow == 0 ? UnicodeString() : ref.GetAsString();
}

// The areas as one space-delimited list.
void SqrefToList(const TBaseCellAreas& areas, TStringXpgList& list) {
    // Whatever the list held before is dropped, so it ends up with exactly the model's areas in
    // their order; no areas give an empty list.
    list.Clear();
    for (int32_t i = 0; i < areas.Count(); ++i)
        list.Add(areas.GetItems(i)->GetAsString());
}

} // namespace

// Works on FCurrSheet, which has to be the sheet that ws stands for. Most of it only fills
// elements, but a custom view with printer settings writes a part under FOPCSheet at once, so that
// item must be this sheet's as well before the call.
void TXLSWriteXLSX::WriteSheetFeatures(x::TCT_Worksheet& ws) {
    TXc12DataWorksheet& sheet = *FCurrSheet;

    const TXc12SheetPr& pr = sheet.SheetPr;
    x::TCT_SheetPr& p = ws.FSheetPr;
    p.FSyncHorizontal = pr.SyncHorizontal;
    p.FSyncVertical = pr.SyncVertical;
    p.FSyncRef = CellAreaToAreaStr(pr.SyncRef);
    p.FTransitionEvaluation = pr.TransitionEvaluation;
    p.FTransitionEntry = pr.TransitionEntry;
    p.FPublished = pr.Published;
    p.FCodeName = pr.CodeName;
    p.FFilterMode = pr.FilterMode;
    p.FEnableFormatConditionsCalculation = pr.EnableFormatConditionsCalculation;
    // GetColor sets no colour for an unassigned one but still copies the tint, so the test here
    // keeps the tab colour element wholly untouched.
    if (pr.TabColor.ColorType != exctUnassigned) GetColor(pr.TabColor, p.FTabColor);
    p.FOutlinePr.FApplyStyles = pr.OutlinePr.ApplyStyles;
    p.FOutlinePr.FSummaryBelow = pr.OutlinePr.SummaryBelow;
    p.FOutlinePr.FSummaryRight = pr.OutlinePr.SummaryRight;
    p.FOutlinePr.FShowOutlineSymbols = pr.OutlinePr.ShowOutlineSymbols;
    p.FPageSetUpPr.FAutoPageBreaks = pr.PageSetupPr.AutoPageBreaks;
    p.FPageSetUpPr.FFitToPage = pr.PageSetupPr.FitToPage;

    // The extensions of the view list are written inside this call, so a sheet without views gets
    // neither.
    if (sheet.SheetViews.Count() > 0) WriteSheetViews(sheet, ws.FSheetViews);

    const TXc12SheetProtection& prot = sheet.SheetProtection;
    x::TCT_SheetProtection& sp = ws.FSheetProtection;
    // The short password and the salted hash travel side by side, unchanged. Algorithm, hash, salt
    // and spin count belong together: a password can be checked against the hash only with the
    // other three as they were when it was made.
    sp.FPassword = prot.Password;
    sp.FAlgorithmName = prot.AlgorithmName;
    sp.FHashValue = prot.HashValue;
    sp.FSaltValue = prot.SaltValue;
    sp.FSpinCount = prot.SpinCount;
    // No flag is inverted on the way. The model thus keeps the sense of the markup, where a set
    // flag such as the one for formatting cells forbids the action while the sheet is protected.
    sp.FSheet = prot.Sheet;
    sp.FObjects = prot.Objects;
    sp.FScenarios = prot.Scenarios;
    sp.FFormatCells = prot.FormatCells;
    sp.FFormatColumns = prot.FormatColumns;
    sp.FFormatRows = prot.FormatRows;
    sp.FInsertColumns = prot.InsertColumns;
    sp.FInsertRows = prot.InsertRows;
    sp.FInsertHyperlinks = prot.InsertHyperlinks;
    sp.FDeleteColumns = prot.DeleteColumns;
    sp.FDeleteRows = prot.DeleteRows;
    sp.FSelectLockedCells = prot.SelectLockedCells;
    sp.FSort = prot.Sort;
    sp.FAutoFilter = prot.AutoFilter;
    sp.FPivotTables = prot.PivotTables;
    sp.FSelectUnlockedCells = prot.SelectUnlockedCells;

    WriteSheetRecords(ws);

    if (sheet.CustomSheetViews.Count() > 0) {
        WriteSheetCustomSheetViews(sheet.CustomSheetViews, ws.FCustomSheetViews);
        WriteExtensions(sheet.CustomSheetViewsExtLst, ws.FCustomSheetViews.FExtLst);
    }

    // Assigned keeps settings that name font 0, which the id alone could not tell from none. An id
    // other than 0 is enough without the mark: font 3 is written either way. The id needs no
    // translation because WriteFonts keeps every font at its index.
    if (sheet.PhoneticPr.Assigned || sheet.PhoneticPr.FontId != 0) {
        x::TCT_PhoneticPr& ph = ws.FPhoneticPr;
        ph.FFontId = sheet.PhoneticPr.FontId;
        ph.FType = uint8_t(sheet.PhoneticPr.Type);
        ph.FAlignment = uint8_t(sheet.PhoneticPr.Alignment);
    }

    WriteSheetPrintOptions(sheet.PrintOptions, ws.FPrintOptions);
    WriteSheetPageMargins(sheet.PageMargins, ws.FPageMargins);
    // The sheet's printer settings part is written with its other parts.
    WriteSheetPageSetup(sheet.PageSetup, ws.FPageSetup);
    WriteSheetHeaderFooter(sheet.HeaderFooter, ws.FHeaderFooter);
    // The count is tested here because WriteSheetPageBreak sets the number of manual breaks even
    // for an empty list.
    if (sheet.RowBreaks.Count() > 0) WriteSheetPageBreak(sheet.RowBreaks, ws.FRowBreaks);
    if (sheet.ColBreaks.Count() > 0) WriteSheetPageBreak(sheet.ColBreaks, ws.FColBreaks);
}

// Adds one element for each view in the model's order. The pane is a single element of the view,
// while selections and pivot selections are lists, each entry naming the pane it belongs to.
void TXLSWriteXLSX::WriteSheetViews(const TXc12DataWorksheet& sheet, x::TCT_SheetViews& views) {
    for (int32_t i = 0; i < sheet.SheetViews.Count(); ++i) {
        const TXc12SheetView& v = *sheet.SheetViews.GetItems(i);
        x::TCT_SheetView& e = *views.FSheetViewXpgList.Add();
        e.FWindowProtection = v.WindowProtection;
        e.FShowFormulas = v.ShowFormulas;
        e.FShowGridLines = v.ShowGridLines;
        e.FShowRowColHeaders = v.ShowRowColHeaders;
        e.FShowZeros = v.ShowZeros;
        e.FRightToLeft = v.RightToLeft;
        e.FTabSelected = v.TabSelected;
        e.FShowRuler = v.ShowRuler;
        e.FShowOutlineSymbols = v.ShowOutlineSymbols;
        e.FDefaultGridColor = v.DefaultGridColor;
        e.FShowWhiteSpace = v.ShowWhiteSpace;
        e.FView = uint8_t(v.View);
        e.FTopLeftCell = CellAreaToAreaStr(v.TopLeftCell);
        e.FColorId = v.ColorId;
        e.FZoomScale = v.ZoomScale;
        e.FZoomScaleNormal = v.ZoomScaleNormal;
        e.FZoomScaleSheetLayoutView = v.ZoomScaleSheetLayoutView;
        e.FZoomScalePageLayoutView = v.ZoomScalePageLayoutView;
        // A position in the workbook's own list of views, copied without a check: it holds only
        // while that list is written in the same order.
        e.FWorkbookViewId = v.WorkbookViewId;
        WriteSheetPane(v.Pane, e.FPane);
        for (int32_t j = 0; j < v.Selection.Count(); ++j)
            WriteSheetSelection(*v.Selection.GetItems(j), *e.FSelectionXpgList.Add());
        for (int32_t j = 0; j < v.PivotSelection.Count(); ++j)
            WriteSheetPivotSelection(*v.PivotSelection.GetItems(j),
                                     *e.FPivotSelectionXpgList.Add());
        WriteExtensions(v.ExtLst, e.FExtLst);
    }
    WriteExtensions(sheet.SheetViewsExtLst, views.FExtLst);
}

// Serves sheet views and custom views alike. The split values mean nothing without the state
// beside them: with frozen panes an XSplit of 2 is two columns, with a plain split it is a
// distance of two twentieths of a point. They are copied raw, so a change to one has to consider
// the other.
void TXLSWriteXLSX::WriteSheetPane(const TXc12Pane& pane, x::TCT_Pane& e) {
    e.FXSplit = pane.XSplit;
    e.FYSplit = pane.YSplit;
    e.FTopLeftCell = CellAreaToAreaStr(pane.TopLeftCell);
    e.FActivePane = uint8_t(pane.ActivePane);
    e.FState = uint8_t(pane.State);
}

// ActiveCellId is the position, from 0, of the area that holds the active cell. With the areas "A1
// C3:D5" and an id of 1 it is C3:D5, so the areas must keep their order, as SqrefToList sees to.
void TXLSWriteXLSX::WriteSheetSelection(const TXc12Selection& selection, x::TCT_Selection& e) {
    e.FPane = uint8_t(selection.Pane);
    e.FActiveCell = CellAreaToAreaStr(selection.ActiveCell);
    e.FActiveCellId = selection.ActiveCellId;
    SqrefToList(selection.SQRef, e.FSqrefXpgList);
}

// Copies the selection's own state first and then the pivot area it covers, with one reference
// element for each field reference and, inside it, one element for each selected value.
void TXLSWriteXLSX::WriteSheetPivotSelection(const TXc12PivotSelection& s,
                                             x::TCT_PivotSelection& e) {
    e.FPane = uint8_t(s.Pane);
    e.FShowHeader = s.ShowHeader;
    e.FLabel = s.Label;
    e.FData = s.Data;
    e.FExtendable = s.Extendable;
    e.FCount = s.Count;
    // The model's unknown axis is no axis of the markup, so it is replaced by 255 and not cast to
    // its own number. The pivot area's axis below is treated the same way.
    e.FAxis = s.Axis == x12aUnknown ? uint8_t(255) : uint8_t(s.Axis);
    e.FDimension = s.Dimension;
    e.FStart = s.Start;
    e.FMin = s.Min;
    e.FMax = s.Max;
    e.FActiveRow = s.ActiveRow;
    e.FActiveCol = s.ActiveCol;
    e.FPreviousRow = s.PreviousRow;
    e.FPreviousCol = s.PreviousCol;
    e.FClick = s.Click;
    e.FR_Id = s.RId;
    const TXc12PivotArea& a = s.PivotArea;
    x::TCT_PivotArea& pa = e.FPivotArea;
    pa.FField = a.Field;
    pa.FType = uint8_t(a.Type);
    pa.FDataOnly = a.DataOnly;
    pa.FLabelOnly = a.LabelOnly;
    pa.FGrandRow = a.GrandRow;
    pa.FGrandCol = a.GrandCol;
    pa.FCacheIndex = a.CacheIndex;
    pa.FOutline = a.Outline;
    pa.FOffset = CellAreaToAreaStr(a.Offset);
    pa.FCollapsedLevelsAreSubtotals = a.CollapsedLevelsAreSubtotals;
    pa.FAxis = a.Axis == x12aUnknown ? uint8_t(255) : uint8_t(a.Axis);
    pa.FFieldPosition = a.FieldPosition;
    for (int32_t i = 0; i < a.References.Count(); ++i) {
        const TXc12PivotAreaReference& r = *a.References.GetItems(i);
        x::TCT_PivotAreaReference& re = *pa.FReferences.FReferenceXpgList.Add();
        re.FField = r.Field;
        // The model keeps no count of its own; it is taken from the values that the loop below
        // writes. Values 0, 2 and 5 give a count of 3 and three elements.
        re.FCount = int32_t(r.Values.size());
        re.FSelected = r.Selected;
        re.FByPosition = r.ByPosition;
        re.FRelative = r.Relative;
        re.FDefaultSubtotal = r.DefaultSubtotal;
        re.FSumSubtotal = r.SumSubtotal;
        re.FCountASubtotal = r.CountASubtotal;
        re.FAvgSubtotal = r.AvgSubtotal;
        re.FMaxSubtotal = r.MaxSubtotal;
        re.FMinSubtotal = r.MinSubtotal;
        re.FProductSubtotal = r.ProductSubtotal;
        re.FCountSubtotal = r.CountSubtotal;
        re.FStdDevSubtotal = r.StdDevSubtotal;
        re.FStdDevPSubtotal = r.StdDevPSubtotal;
        re.FVarSubtotal = r.VarSubtotal;
        re.FVarPSubtotal = r.VarPSubtotal;
        for (int32_t v : r.Values)
            re.FXXpgList.Add()->FV = v;
    }
    // Set also when there are no references, as 0.
    pa.FReferences.FCount = a.References.Count();
}

// A custom view carries its own copy of much that a sheet has, so the sheet's helpers for pane,
// breaks, margins, print options, page setup and header and footer are used here too. A change to
// one of them therefore changes both outputs.
void TXLSWriteXLSX::WriteSheetCustomSheetViews(const TXc12CustomSheetViews& views,
                                               x::TCT_CustomSheetViews& e) {
    for (int32_t i = 0; i < views.Count(); ++i) {
        const TXc12CustomSheetView& v = *views.GetItems(i);
        x::TCT_CustomSheetView& c = *e.FCustomSheetViewXpgList.Add();
        // The GUID pairs this view with the workbook's custom view of the same GUID, so it has to
        // go over unchanged.
        c.FGuid = v.Guid;
        c.FScale = v.Scale;
        c.FColorId = v.ColorId;
        c.FShowPageBreaks = v.ShowPageBreaks;
        c.FShowFormulas = v.ShowFormulas;
        c.FShowGridLines = v.ShowGridLines;
        c.FShowRowCol = v.ShowRowCol;
        c.FOutlineSymbols = v.OutlineSymbols;
        c.FZeroValues = v.ZeroValues;
        c.FFitToPage = v.FitToPage;
        c.FPrintArea = v.PrintArea;
        c.FFilter = v.Filter;
        c.FShowAutoFilter = v.ShowAutoFilter;
        c.FHiddenRows = v.HiddenRows;
        c.FHiddenColumns = v.HiddenColumns;
        c.FState = uint8_t(v.State);
        c.FFilterUnique = v.FilterUnique;
        c.FView = uint8_t(v.View);
        c.FShowRuler = v.ShowRuler;
        c.FTopLeftCell = CellAreaToAreaStr(v.TopLeftCell);
        WriteSheetPane(v.Pane, c.FPane);
        // A custom view has one selection, where a sheet view has a list of them.
        WriteSheetSelection(v.Selection, c.FSelection);
        if (v.RowBreaks.Count() > 0) WriteSheetPageBreak(v.RowBreaks, c.FRowBreaks);
        if (v.ColBreaks.Count() > 0) WriteSheetPageBreak(v.ColBreaks, c.FColBreaks);
        WriteSheetPageMargins(v.PageMargins, c.FPageMargins);
        WriteSheetPrintOptions(v.PrintOptions, c.FPrintOptions);
        WriteSheetPageSetup(v.PageSetup, c.FPageSetup);
        // Unlike the sheet's own settings, a view's are written as a part right here, since the id
        // of that part has to be in the view's element before the worksheet is written.
        WritePrinterSettings(v.PageSetup, c.FPageSetup);
        WriteSheetHeaderFooter(v.HeaderFooter, c.FHeaderFooter);
        // The view's autofilter with its filter columns and sort state.
        if (v.AutoFilter.FilterColumns.Count() > 0 || v.AutoFilter.Active())
            WriteSheetAutoFilter(v.AutoFilter, c.FAutoFilter);
        WriteExtensions(v.ExtLst, c.FExtLst);
    }
}

// Printed grid lines depend on two flags, GridLines and GridLinesSet, and readers print them only
// when both are on. Both must therefore be carried over.
void TXLSWriteXLSX::WriteSheetPrintOptions(const TXc12PrintOptions& o, x::TCT_PrintOptions& e) {
    e.FHorizontalCentered = o.HorizontalCentered;
    e.FVerticalCentered = o.VerticalCentered;
    e.FHeadings = o.Headings;
    e.FGridLines = o.GridLines;
    e.FGridLinesSet = o.GridLinesSet;
}

void TXLSWriteXLSX::WriteSheetPageMargins(const TXc12PageMargins& m, x::TCT_PageMargins& e) {
    // The model's margins are always given, zero ones included.
    e.FLeft = m.Left;
    // Set whatever the value is, because a left margin of 0 could not be told by its number from
    // one not given.
    e.FLeftSet = true;
    e.FRight = m.Right;
    e.FTop = m.Top;
    e.FBottom = m.Bottom;
    e.FHeader = m.Header;
    e.FFooter = m.Footer;
}

// Leaves the id of the printer settings alone: it exists only once WritePrinterSettings has
// written the part, which is a step of its own.
void TXLSWriteXLSX::WriteSheetPageSetup(const TXc12PageSetup& s, x::TCT_PageSetup& e) {
    // The model's paper size 0 says that none is given; the markup has no 0.
    if (s.PaperSize > 0) e.FPaperSize = s.PaperSize;
    // Both ways of scaling go over together. Which one counts, the scale or the fit to pages wide
    // and tall, is decided by the FitToPage flag, which is kept outside the page setup.
    e.FScale = s.Scale;
    e.FFirstPageNumber = s.FirstPageNumber;
    e.FFitToWidth = s.FitToWidth;
    e.FFitToHeight = s.FitToHeight;
    e.FPageOrder = uint8_t(s.PageOrder);
    e.FOrientation = uint8_t(s.Orientation);
    e.FUsePrinterDefaults = s.UsePrinterDefaults;
    e.FBlackAndWhite = s.BlackAndWhite;
    e.FDraft = s.Draft;
    e.FCellComments = uint8_t(s.CellComments);
    // The first page number copied above takes effect only with this flag, so a number without it
    // is kept but does not change the numbering.
    e.FUseFirstPageNumber = s.UseFirstPageNumber;
    e.FErrors = uint8_t(s.Errors);
    e.FHorizontalDpi = s.HorizontalDpi;
    e.FVerticalDpi = s.VerticalDpi;
    e.FCopies = s.Copies;
}

// The shorter page setup of a chart sheet. Scale, fit to width and height, page order, cell
// comments and error display have no place here and are not copied; a paper size of 0 is left out
// as for a worksheet.
void TXLSWriteXLSX::WriteCsPageSetup(const TXc12PageSetup& s, x::TCT_CsPageSetup& e) {
    if (s.PaperSize > 0) e.FPaperSize = s.PaperSize;
    e.FFirstPageNumber = s.FirstPageNumber;
    e.FOrientation = uint8_t(s.Orientation);
    e.FUsePrinterDefaults = s.UsePrinterDefaults;
    e.FBlackAndWhite = s.BlackAndWhite;
    e.FDraft = s.Draft;
    e.FUseFirstPageNumber = s.UseFirstPageNumber;
    e.FHorizontalDpi = s.HorizontalDpi;
    e.FVerticalDpi = s.VerticalDpi;
    e.FCopies = s.Copies;
}

// Without kept settings the element's id stays as it was. Otherwise the id returned is a relation
// of FOPCSheet, so that item must be the sheet whose element is being filled.
void TXLSWriteXLSX::WritePrinterSettings(const TXc12PageSetup& setup, x::TCT_CsPageSetup& e) {
    if (!setup.PrinterSettings) return;
    TMemoryStream& settings = *setup.PrinterSettings;
    // Rewound before the write so that the part gets the whole stream, wherever its last user left
    // the position.
    settings.SetPosition(0);
    e.FR_Id = Package().WritePrinterSettings(FOPCSheet, settings);
    settings.SetPosition(0);
}

void TXLSWriteXLSX::WritePrinterSettings(const TXc12PageSetup& setup, x::TCT_PageSetup& e) {
    if (!setup.PrinterSettings) return;
    // The kept printer settings go back as a part of the sheet.
    TMemoryStream& settings = *setup.PrinterSettings;
    settings.SetPosition(0);
    e.FR_Id = Package().WritePrinterSettings(FOPCSheet, settings);
    // The stream belongs to the model and outlives the save. Although the setup is const, its
    // position moves, so it is put back to the start for the next user.
    settings.SetPosition(0);
}

// All six texts are copied whatever the flags say. The even and first page texts are used only
// with DifferentOddEven and DifferentFirst, but they survive a save while their flag is off. The
// codes inside the texts, such as "&P" for the page number, are not touched.
void TXLSWriteXLSX::WriteSheetHeaderFooter(const TXc12HeaderFooter& h, x::TCT_HeaderFooter& e) {
    e.FDifferentOddEven = h.DifferentOddEven;
    e.FDifferentFirst = h.DifferentFirst;
    e.FScaleWithDoc = h.ScaleWithDoc;
    e.FAlignWithMargins = h.AlignWithMargins;
    e.FOddHeader = h.OddHeader;
    e.FOddFooter = h.OddFooter;
    e.FEvenHeader = h.EvenHeader;
    e.FEvenFooter = h.EvenFooter;
    e.FFirstHeader = h.FirstHeader;
    e.FFirstFooter = h.FirstFooter;
}

// Automatic breaks are written along with manual ones, but only the manual ones are counted: three
// breaks of which two have Man set give a manual count of 2.
void TXLSWriteXLSX::WriteSheetPageBreak(const TXc12PageBreaks& breaks, x::TCT_PageBreak& e) {
    int32_t manual = 0;
    for (int32_t i = 0; i < breaks.Count(); ++i) {
        const TXc12Break& b = *breaks.GetItems(i);
        x::TCT_Break& brk = *e.FBrkXpgList.Add();
        brk.FId = b.Id;
        brk.FMin = b.Min;
        brk.FMax = b.Max;
        brk.FMan = b.Man;
        brk.FPt = b.Pt;
        if (b.Man) ++manual;
    }
    e.FManualBreakCount = manual;
}

// Takes its records from FCurrSheet. Plain lists need no test for being empty, as their loops then
// add nothing. Scenarios and consolidation also have settings of their own beside the list, so
// they are tested before anything is set.
void TXLSWriteXLSX::WriteSheetRecords(x::TCT_Worksheet& ws) {
    const TXc12DataWorksheet& sheet = *FCurrSheet;
    for (int32_t i = 0; i < sheet.ProtectedRanges.Count(); ++i) {
        const TXc12ProtectedRange& r = *sheet.ProtectedRanges.GetItems(i);
        x::TCT_ProtectedRange& e = *ws.FProtectedRanges.FProtectedRangeXpgList.Add();
        e.FPassword = r.Password;
        SqrefToList(r.Sqref, e.FSqrefXpgList);
        e.FName = r.Name;
        e.FSecurityDescriptor = r.SecurityDescriptor;
    }

    const TXc12Scenarios& scenarios = sheet.Scenarios;
    // Current and Show are positions in the scenario list, so without scenarios there is nothing
    // they could name, and the loop has to add the scenarios in the model's order.
    if (scenarios.Count() > 0) {
        x::TCT_Scenarios& e = ws.FScenarios;
        e.FCurrent = scenarios.Current;
        e.FShow = scenarios.Show;
        SqrefToList(scenarios.Sqref, e.FSqrefXpgList);
        for (int32_t i = 0; i < scenarios.Count(); ++i) {
            const TXc12Scenario& s = *scenarios.GetItems(i);
            x::TCT_Scenario& se = *e.FScenarioXpgList.Add();
            se.FName = s.Name;
            se.FLocked = s.Locked;
            se.FHidden = s.Hidden;
            se.FCount = s.InputCells.Count();
            se.FUser = s.User;
            se.FComment = s.Comment;
            for (int32_t j = 0; j < s.InputCells.Count(); ++j) {
                const TXc12InputCell& c = *s.InputCells.GetItems(j);
                x::TCT_InputCells& ce = *se.FInputCellsXpgList.Add();
                ce.FR = ColRowToRefStr(c.Col, c.Row);
                ce.FDeleted = c.Deleted;
                ce.FUndone = c.Undone;
                ce.FVal = c.Val;
                // Needs no translation: WriteNumberFormats gives each format its position in the
                // list as its id, which is the number kept here.
                ce.FNumFmtId = c.NumFmtId;
            }
        }
    }

    // The consolidation settings go back also without data references: the
    // function and label choices are the sheet's own.
    const TXc12DataConsolidate& dc = sheet.DataConsolidate;
    // A single setting off its default is enough. Link alone, with the sum function and no
    // references, writes the element; with everything at its default it stays untouched.
    if (dc.DataRefs.Count() > 0 || dc.Function != x12dcfSum || dc.StartLabels || dc.LeftLabels ||
        dc.TopLabels || dc.Link) {
        x::TCT_DataConsolidate& e = ws.FDataConsolidate;
        e.FFunction = uint8_t(dc.Function);
        e.FStartLabels = dc.StartLabels;
        e.FLeftLabels = dc.LeftLabels;
        e.FTopLabels = dc.TopLabels;
        e.FLink = dc.Link;
        e.FDataRefs.FCount = dc.DataRefs.Count();
        for (int32_t i = 0; i < dc.DataRefs.Count(); ++i) {
            const TXc12DataRef& r = *dc.DataRefs.GetItems(i);
            x::TCT_DataRef& re = *e.FDataRefs.FDataRefXpgList.Add();
            re.FRef = CellAreaToAreaStr(r.Ref);
            re.FName = r.Name;
            re.FSheet = r.Sheet;
            re.FR_Id = r.RId;
        }
    }

    // The relation id is taken as the model holds it, and no part or relation is made in this
    // loop. It has to be valid for the sheet being written before this runs.
    for (int32_t i = 0; i < sheet.CustomProperties.Count(); ++i) {
        const TXc12CustomProperty& p = *sheet.CustomProperties.GetItems(i);
        x::TCT_CustomProperty& e = *ws.FCustomProperties.FCustomPrXpgList.Add();
        e.FName = p.Name;
        e.FR_Id = p.RId;
    }
    for (int32_t i = 0; i < sheet.CellWatches.Count(); ++i)
        ws.FCellWatches.FCellWatchXpgList.Add()->FR = sheet.CellWatches.GetItems(i)->GetAsString();

    // One record can switch off several checks for the same cells, so its flags are independent of
    // each other and are all copied.
    for (int32_t i = 0; i < sheet.IgnoredErrors.Count(); ++i) {
        const TXc12IgnoredError& r = *sheet.IgnoredErrors.GetItems(i);
        x::TCT_IgnoredError& e = *ws.FIgnoredErrors.FIgnoredErrorXpgList.Add();
        SqrefToList(r.Sqref, e.FSqrefXpgList);
        e.FEvalError = r.EvalError;
        e.FTwoDigitTextYear = r.TwoDigitTextYear;
        e.FNumberStoredAsText = r.NumberStoredAsText;
        e.FFormula = r.Formula;
        e.FFormulaRange = r.FormulaRange;
        e.FUnlockedFormula = r.UnlockedFormula;
        e.FEmptyCellReference = r.EmptyCellReference;
        e.FListDataValidation = r.ListDataValidation;
        e.FCalculatedColumn = r.CalculatedColumn;
    }
    // The list's extensions go only with at least one record, so that they do not bring about a
    // list element by themselves.
    if (sheet.IgnoredErrors.Count() > 0)
        WriteExtensions(sheet.IgnoredErrorsExtLst, ws.FIgnoredErrors.FExtLst);

    WriteSheetSmartTags(ws.FSmartTags);
    WriteWebPublishItems(sheet.WebPublishItems, ws.FWebPublishItems);
}

// Three levels deep: a cell has tags and a tag has key and value pairs. Each inner loop adds to
// the element that the loop around it has just made, so the order of cells, tags and pairs is the
// model's.
void TXLSWriteXLSX::WriteSheetSmartTags(x::TCT_SmartTags& e) {
    const TXc12DataWorksheet& sheet = *FCurrSheet;
    for (int32_t i = 0; i < sheet.SmartTags.Count(); ++i) {
        const TXc12CellSmartTags& cell = *sheet.SmartTags.GetItems(i);
        x::TCT_CellSmartTags& ce = *e.FCellSmartTagsXpgList.Add();
        ce.FR = cell.Ref.GetAsString();
        for (int32_t j = 0; j < cell.Count(); ++j) {
            const TXc12CellSmartTag& tag = *cell.GetItems(j);
            x::TCT_CellSmartTag& te = *ce.FCellSmartTagXpgList.Add();
            te.FType = tag.Type;
            te.FDeleted = tag.Deleted;
            te.FXmlBased = tag.XmlBased;
            for (int32_t k = 0; k < tag.Count(); ++k) {
                x::TCT_CellSmartTagPr& pe = *te.FCellSmartTagPrXpgList.Add();
                pe.FKey = tag.GetItems(k)->Key;
                pe.FVal = tag.GetItems(k)->Val;
            }
        }
    }

}

// Gets its items as a parameter and does not look at FCurrSheet, so it does not depend on the kind
// of sheet they come from.
void TXLSWriteXLSX::WriteWebPublishItems(const TXc12WebPublishItems& items,
                                         x::TCT_WebPublishItems& list) {
    for (int32_t i = 0; i < items.Count(); ++i) {
        const TXc12WebPublishItem& w = *items.GetItems(i);
        x::TCT_WebPublishItem& e = *list.FWebPublishItemXpgList.Add();
        e.FId = w.Id;
        e.FDivId = w.DivId;
        e.FSourceType = uint8_t(w.SourceType);
        // May be empty, as for a chart's item, whose source is then told by its type and object
        // name.
        e.FSourceRef = WebSourceRef(w);
        e.FSourceObject = w.SourceObject;
        e.FDestinationFile = w.DestinationFile;
        e.FTitle = w.Title;
        e.FAutoRepublish = w.AutoRepublish;
    }
}
