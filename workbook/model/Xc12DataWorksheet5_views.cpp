/*
 * Sets the defaults of a sheet's view and print settings and copies them from one model object to
 * another. Sheet views and custom sheet views are the outer objects: their Clear and Assign handle
 * plain fields directly and call the same method on the panes, selections, page settings and other
 * parts they hold. Most parts are plain values, but the printer settings are an owned stream that
 * is duplicated, so two page setups do not share one. Page breaks can also be looked up by id or
 * counted by the range they span.
 */
#include "workbook/model/Xc12DataWorksheet5_views.h"

void TXc12Pane::Clear() {
    XSplit = 0;
    YSplit = 0;
    // The top left cell is cleared rather than set to 0,0, unlike the active cell of a selection,
    // which gets a real position.
    ClearCellArea(TopLeftCell);
    ActivePane = x12pTopLeft;
    State = x12psSplit;
    Excel97 = false;
}

void TXc12Selection::Clear() {
    Pane = x12pTopLeft;
    SetCellArea(ActiveCell, 0, 0);
    ActiveCellId = 0;
    // The list is emptied before the one cell is added, or each further Clear would add another
    // area. The result is a selection of cell 0,0, which matches the active cell.
    SQRef.Clear();
    SQRef.Add(0, 0);
}

void TXc12Selection::Assign(const TXc12Selection& source) {
    Pane = source.Pane;
    ActiveCell = source.ActiveCell;
    ActiveCellId = source.ActiveCellId;
    SQRef.Assign(source.SQRef);
}

void TXc12PivotAreaReference::Clear() {
    Field = 0;
    // A reference starts out selected, while every other flag, including the whole subtotal chain
    // below, starts false.
    Selected = true;
    ByPosition = Relative = DefaultSubtotal = SumSubtotal = CountASubtotal = AvgSubtotal =
        MaxSubtotal = MinSubtotal = ProductSubtotal = CountSubtotal = StdDevSubtotal =
            StdDevPSubtotal = VarSubtotal = VarPSubtotal = false;
    Values.clear();
}

void TXc12PivotArea::Clear() {
    Field = 0;
    Type = x12patNormal;
    // DataOnly and Outline are the two flags that start true; LabelOnly is the counterpart that
    // starts false.
    DataOnly = true;
    LabelOnly = GrandRow = GrandCol = CacheIndex = false;
    Outline = true;
    ClearCellArea(Offset);
    CollapsedLevelsAreSubtotals = false;
    Axis = x12aUnknown;
    FieldPosition = 0;
    References.Clear();
}

void TXc12PivotArea::Assign(const TXc12PivotArea& source) {
    Field = source.Field;
    Type = source.Type;
    DataOnly = source.DataOnly;
    LabelOnly = source.LabelOnly;
    GrandRow = source.GrandRow;
    GrandCol = source.GrandCol;
    CacheIndex = source.CacheIndex;
    Outline = source.Outline;
    Offset = source.Offset;
    CollapsedLevelsAreSubtotals = source.CollapsedLevelsAreSubtotals;
    Axis = source.Axis;
    FieldPosition = source.FieldPosition;
    // The references are a list, so they are copied through their own Assign and not field by
    // field here.
    References.Assign(source.References);
}

void TXc12PivotSelection::Clear() {
    Pane = x12pTopLeft;
    ShowHeader = Label = Data = Extendable = false;
    Axis = x12aUnknown;
    Dimension = Start = Min = Max = ActiveRow = ActiveCol = PreviousRow = PreviousCol = Click = 0;
    RId.clear();
    // The nested pivot area has defaults of its own, some of them true, so it is reset by its
    // Clear and not zeroed with the numbers above.
    PivotArea.Clear();
}

void TXc12PivotSelection::Assign(const TXc12PivotSelection& source) {
    Pane = source.Pane;
    ShowHeader = source.ShowHeader;
    Label = source.Label;
    Data = source.Data;
    Extendable = source.Extendable;
    Count = source.Count;
    Axis = source.Axis;
    Dimension = source.Dimension;
    Start = source.Start;
    Min = source.Min;
    Max = source.Max;
    ActiveRow = source.ActiveRow;
    ActiveCol = source.ActiveCol;
    PreviousRow = source.PreviousRow;
    PreviousCol = source.PreviousCol;
    Click = source.Click;
    RId = source.RId;
    PivotArea.Assign(source.PivotArea);
}

void TXc12SheetView::Clear() {
    WindowProtection = false;
    ShowFormulas = false;
    ShowGridLines = true;
    ShowRowColHeaders = true;
    ShowZeros = true;
    RightToLeft = false;
    TabSelected = false;
    ShowRuler = true;
    ShowOutlineSymbols = true;
    DefaultGridColor = true;
    ShowWhiteSpace = true;
    View = x12svtNormal;
    ClearCellArea(TopLeftCell);
    ColorId = 64;
    // The current zoom starts at 100, but the three zooms for particular views start at 0, so code
    // that reads those must expect 0 and not use it as a scale.
    ZoomScale = 100;
    ZoomScaleNormal = 0;
    ZoomScaleSheetLayoutView = 0;
    ZoomScalePageLayoutView = 0;
    WorkbookViewId = 0;
    // The parts reset themselves, which keeps their defaults in one place: a custom sheet view
    // calls the same Clear methods.
    Pane.Clear();
    Selection.Clear();
    PivotSelection.Clear();
    ExtLst.clear();
}

void TXc12SheetView::Assign(const TXc12SheetView& source) {
    WindowProtection = source.WindowProtection;
    ShowFormulas = source.ShowFormulas;
    ShowGridLines = source.ShowGridLines;
    ShowRowColHeaders = source.ShowRowColHeaders;
    ShowZeros = source.ShowZeros;
    RightToLeft = source.RightToLeft;
    TabSelected = source.TabSelected;
    ShowRuler = source.ShowRuler;
    ShowOutlineSymbols = source.ShowOutlineSymbols;
    DefaultGridColor = source.DefaultGridColor;
    ShowWhiteSpace = source.ShowWhiteSpace;
    View = source.View;
    TopLeftCell = source.TopLeftCell;
    ColorId = source.ColorId;
    ZoomScale = source.ZoomScale;
    ZoomScaleNormal = source.ZoomScaleNormal;
    ZoomScaleSheetLayoutView = source.ZoomScaleSheetLayoutView;
    ZoomScalePageLayoutView = source.ZoomScalePageLayoutView;
    WorkbookViewId = source.WorkbookViewId;
    // From here on the parts copy themselves. A field added to one of them belongs in that part's
    // Assign, while a new plain field of the view needs a line here and one in Clear.
    Pane.Assign(source.Pane);
    Selection.Assign(source.Selection);
    PivotSelection.Assign(source.PivotSelection);
    ZoomToFit = source.ZoomToFit;
    ExtLst = source.ExtLst;
}

void TXc12PrintOptions::Clear() {
    HorizontalCentered = VerticalCentered = Headings = GridLines = false;
    // This is the one print flag that starts true; GridLines itself starts false.
    GridLinesSet = true;
}

void TXc12PageMargins::Clear() {
    // Margins are in inches. The header starts 0.3 from the paper edge and the cells 0.75, which
    // leaves 0.45 for the header text; the footer has the same room at the bottom.
    Left = 0.7;
    Right = 0.7;
    Top = 0.75;
    Bottom = 0.75;
    Header = 0.3;
    Footer = 0.3;
}

void TXc12PageSetup::Clear() {
    PaperSize = 0;
    Scale = 100;
    FirstPageNumber = 1;
    FitToWidth = 1;
    FitToHeight = 1;
    PageOrder = x12poDownThenOver;
    Orientation = x12oPortrait;
    UsePrinterDefaults = true;
    BlackAndWhite = false;
    Draft = false;
    CellComments = x12ccNone;
    // While this is false the FirstPageNumber of 1 set above is only a stored value and does not
    // force the numbering.
    UseFirstPageNumber = false;
    Errors = x12peDisplayed;
    HorizontalDpi = 600;
    VerticalDpi = 600;
    Copies = 1;
    // Frees the owned stream; null means that there are no printer settings.
    PrinterSettings.reset();
}

void TXc12PageSetup::Assign(const TXc12PageSetup& source) {
    // Needed for more than speed: the reset of PrinterSettings below would free the source's
    // stream before it could be copied.
    if (&source == this) return;
    PaperSize = source.PaperSize;
    Scale = source.Scale;
    FirstPageNumber = source.FirstPageNumber;
    FitToWidth = source.FitToWidth;
    FitToHeight = source.FitToHeight;
    PageOrder = source.PageOrder;
    Orientation = source.Orientation;
    UsePrinterDefaults = source.UsePrinterDefaults;
    BlackAndWhite = source.BlackAndWhite;
    Draft = source.Draft;
    CellComments = source.CellComments;
    UseFirstPageNumber = source.UseFirstPageNumber;
    Errors = source.Errors;
    HorizontalDpi = source.HorizontalDpi;
    VerticalDpi = source.VerticalDpi;
    Copies = source.Copies;
    PrinterSettings.reset();
    if (source.PrinterSettings) {
        // The copy gets a stream of its own, so either page setup can be changed or freed without
        // touching the other. Writing leaves the position at the end, hence the rewind for the
        // next reader.
        PrinterSettings = std::make_unique<TMemoryStream>();
        source.PrinterSettings->SaveToStream(*PrinterSettings);
        PrinterSettings->SetPosition(0);
    }
}

// Takes over the stream and frees it on return, keeping only a copy in memory. A null stream just
// removes the present settings. These are dropped first, so if reading raises, the page setup is
// left with none.
void TXc12PageSetup::SetPrinterSettings(std::unique_ptr<TStream> stream) {
    PrinterSettings.reset();
    if (!stream) return;
    auto copy = std::make_unique<TMemoryStream>();
    int64_t size = stream->GetSize();
    copy->SetSize(size);
    // Reads the full size from the stream's current position, so the caller has to hand it over at
    // its start. A stream of 100 bytes standing at 40 has only 60 left for a read of 100.
    stream->ReadBuffer(copy->Memory(), size);
    copy->SetPosition(0);
    PrinterSettings = std::move(copy);
}

void TXc12HeaderFooter::Clear() {
    // With both Different flags false, the odd header and footer serve all pages, and the even and
    // first texts have no effect.
    DifferentOddEven = false;
    DifferentFirst = false;
    ScaleWithDoc = true;
    AlignWithMargins = true;
    OddHeader.clear();
    OddFooter.clear();
    EvenHeader.clear();
    EvenFooter.clear();
    FirstHeader.clear();
    FirstFooter.clear();
}

void TXc12Break::Clear() {
    // Min and Max are inclusive, so a cleared break still spans position 0, and Hits(0) counts it.
    Id = Min = Max = 0;
    Man = Pt = false;
}

// Searches from the front without relying on any order, and returns the first match if an id
// occurs twice. The result is an index into the list, or -1.
int32_t TXc12PageBreaks::Find(int32_t id) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Id == id) return i;
    return -1;
}

// Here id is a position tested against the span of each break, not against its Id. With spans
// 0..10 and 5..20, position 10 gives 2, position 15 gives 1 and position 21 gives 0.
int32_t TXc12PageBreaks::Hits(int32_t id) const {
    int32_t n = 0;
    for (const auto& b : FItems)
        if (b->Min <= id && id <= b->Max) ++n;
    return n;
}

TXc12CustomSheetView::TXc12CustomSheetView(TXLSClassFactory* classFactory)
    : ClassFactory(classFactory), AutoFilter(classFactory) {
    // Runs in the body because it calls Clear on the members, which must all be constructed by
    // then. The filter has already received the class factory, which Clear leaves in place.
    Clear();
}

void TXc12CustomSheetView::Clear() {
    Guid.clear();
    Scale = 100;
    ColorId = 64;
    ShowPageBreaks = false;
    ShowFormulas = false;
    ShowGridLines = true;
    ShowRowCol = true;
    OutlineSymbols = true;
    ZeroValues = true;
    FitToPage = PrintArea = Filter = ShowAutoFilter = HiddenRows = HiddenColumns = false;
    State = x12ssVisible;
    FilterUnique = false;
    View = x12svtNormal;
    ShowRuler = true;
    ClearCellArea(TopLeftCell);
    Pane.Clear();
    Selection.Clear();
    RowBreaks.Clear();
    ColBreaks.Clear();
    PageMargins.Clear();
    PrintOptions.Clear();
    PageSetup.Clear();
    HeaderFooter.Clear();
    AutoFilter.Clear();
    ExtLst.clear();
}

void TXc12CustomSheetView::Assign(const TXc12CustomSheetView& source) {
    // Protects the parts whose Assign starts by emptying the target, which would lose the data if
    // a view were assigned to itself.
    if (&source == this) return;
    Guid = source.Guid;
    Scale = source.Scale;
    ColorId = source.ColorId;
    ShowPageBreaks = source.ShowPageBreaks;
    ShowFormulas = source.ShowFormulas;
    ShowGridLines = source.ShowGridLines;
    ShowRowCol = source.ShowRowCol;
    OutlineSymbols = source.OutlineSymbols;
    ZeroValues = source.ZeroValues;
    FitToPage = source.FitToPage;
    PrintArea = source.PrintArea;
    Filter = source.Filter;
    ShowAutoFilter = source.ShowAutoFilter;
    HiddenRows = source.HiddenRows;
    HiddenColumns = source.HiddenColumns;
    State = source.State;
    FilterUnique = source.FilterUnique;
    View = source.View;
    ShowRuler = source.ShowRuler;
    TopLeftCell = source.TopLeftCell;
    Pane.Assign(source.Pane);
    Selection.Assign(source.Selection);
    RowBreaks.Assign(source.RowBreaks);
    ColBreaks.Assign(source.ColBreaks);
    PageMargins.Assign(source.PageMargins);
    PrintOptions.Assign(source.PrintOptions);
    PageSetup.Assign(source.PageSetup);
    HeaderFooter.Assign(source.HeaderFooter);
    // The class factory is not among the copied fields, so this view and its filter keep the one
    // given to the constructor.
    AutoFilter.Assign(source.AutoFilter);
    ZoomToFit = source.ZoomToFit;
    ExtLst = source.ExtLst;
}

void TXc12CustomSheetViews::Assign(const TXc12CustomSheetViews& source) {
    // Clear below would otherwise destroy the views that are about to be copied.
    if (&source == this) return;
    Clear();
    for (const auto& view : source.FItems)
        Add()->Assign(*view);
}
