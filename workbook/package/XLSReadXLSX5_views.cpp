// The sheet-level settings of the xlsx reader besides the cell grid and the
// parts a worksheet names: after a worksheet part has been parsed, its sheet
// properties, views (panes, selections, pivot selections), protection (with
// a salted password hash, kept as read), protected ranges, scenarios, data
// consolidation, custom views, phonetic properties, print options, margins,
// page setup (with its printer settings part), header and footer, manual
// page breaks, custom properties, watched cells, ignored errors, smart tags
// and web publishing items go into the sheet model.
//
// Every value is checked before it is stored; values other programs open
// anyway are read leniently, each with warning 3012 naming the sheet and the
// element, and the load goes on: a zoom or print scale outside 10..400
// percent is clipped, a grid colour index above 64, a margin outside 0..100
// inches, a count, size or id below 0 and a pane split outside the sheet
// too; a view keeps its first four selections, a break list its first 1026
// breaks, a scenario its first 32 changing cells; a cell reference or area
// that names no place on the sheet is dropped (with the watched cell, smart
// tag or changing cell it gives), as are a current or shown scenario past
// the list, a relationship the sheet does not have (with the custom property
// that names it) and a phonetic font id past the fonts; a legacy password
// hash keeps its low 16 bits.
#include <algorithm>
#include <cmath>
#include <optional>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"

namespace x = xpgParserXLSX;

namespace {

// The markup's not-set value of an enumeration field.
constexpr uint8_t kEnumNotSet = 255;
// The most selections (one per pane) and pivot selections of a view.
constexpr int kMaxSelections = 4;
// The most breaks a break list holds.
constexpr int kMaxBreaks = 1026;
// The most cells a scenario changes.
constexpr int kMaxScenarioCells = 32;
// Margins are inches; no page is this large.
constexpr double kMaxMargin = 100;

class TSheetFeatureReader {
public:
    TSheetFeatureReader(TXLSReadXLSX& owner, TXc12Manager& manager, TOPC_XLSX& package,
                        TXc12DataWorksheet& sheet)
        : FOwner(owner), FManager(manager), FPackage(package), FSheet(sheet) {}

    void Read(const x::TCT_Worksheet& ws);
    // The settings of a chart sheet part.
    void ReadChart(const x::TCT_Chartsheet& cs);

private:
    // A value read leniently: warning 3012 naming the sheet and the element.
    void Warn(const char16_t* element, const UnicodeString& text) const;
    // A value clipped into low..high, with a warning when it was outside.
    int32_t Clipped(int32_t value, int32_t low, int32_t high, const char16_t* element) const;
    // A legacy password hash: its low 16 bits, with a warning when it had more.
    uint16_t PasswordHash(int32_t value, const char16_t* element) const;
    // A cell or an area ("B7", "A1:C3") into area; false, with a warning,
    // when the text names no place on the sheet.
    bool ReadArea(const UnicodeString& text, const char16_t* element, TXLSCellArea& area) const;
    // A cell or an area; an empty text, or one that names no place on the
    // sheet (told of), is an unset area.
    TXLSCellArea Area(const UnicodeString& text, const char16_t* element) const;
    // Each area of a space-delimited list; those that name no place on the
    // sheet are dropped.
    void Areas(const TStringXpgList& list, TCellAreas& areas, const char16_t* element) const;
    // A margin in inches, clipped into 0..100; one that is no number keeps def.
    double Margin(double value, double def, const char16_t* element) const;
    // A zoom or print scale in percent, clipped into 10..400; 0 stays where
    // it says "not given".
    int32_t Zoom(int32_t value, bool zeroAllowed, const char16_t* element) const;

    void ReadSheetPr(const x::TCT_SheetPr& e);
    void ReadDimension(const UnicodeString& ref);
    void CheckSheetFormatPr(const x::TCT_SheetFormatPr& e) const;
    void ReadSheetView(const x::TCT_SheetView& e, TXc12SheetView& v);
    void ReadPane(const x::TCT_Pane& e, TXc12Pane& pane);
    void ReadSelection(const x::TCT_Selection& e, TXc12Selection& s);
    void ReadPivotSelection(const x::TCT_PivotSelection& e, TXc12PivotSelection& s);
    void ReadSheetProtection(const x::TCT_SheetProtection& e);
    void ReadCustomSheetView(const x::TCT_CustomSheetView& e, TXc12CustomSheetView& v);
    static void ReadPrintOptions(const x::TCT_PrintOptions& e, TXc12PrintOptions& o);
    void ReadPageMargins(const x::TCT_PageMargins& e, TXc12PageMargins& m);
    void ReadPageSetup(const x::TCT_PageSetup& e, TXc12PageSetup& s);
    // A chart sheet's page setup; what it lacks takes a worksheet's defaults.
    void ReadCsPageSetup(const x::TCT_CsPageSetup& e, TXc12PageSetup& s);
    void ReadWebPublishItems(const x::TCT_WebPublishItems& e);
    static void ReadHeaderFooter(const x::TCT_HeaderFooter& e, TXc12HeaderFooter& h);
    void ReadPageBreaks(const x::TCT_PageBreak& e, TXc12PageBreaks& breaks, bool rows);
    // Protected ranges, scenarios, data consolidation, custom properties,
    // watched cells, ignored errors, smart tags and web publishing items.
    void ReadRecords(const x::TCT_Worksheet& ws);
    // A cell reference ("B7") on the sheet; one that names no cell of the
    // sheet is told of (with what is dropped for it) and gives nothing.
    std::optional<TCellRef> Cell(const UnicodeString& text, const char16_t* element,
                                 const char16_t* dropped) const;
    // Whether a relationship id of the sheet part names a relationship (an
    // empty one does): a part written back under it must be the part it
    // named. One that does not is told of, with what is dropped for it.
    bool RelationshipExists(const UnicodeString& id, const char16_t* element,
                            const char16_t* dropped) const;
    // A pane's split: frozen, the columns or rows kept in view; split, twips.
    double PaneSplit(double value, double high, const char16_t* element) const;

    TXLSReadXLSX& FOwner;
    TXc12Manager& FManager;
    TOPC_XLSX& FPackage;
    TXc12DataWorksheet& FSheet;
};

bool TSheetFeatureReader::ReadArea(const UnicodeString& text, const char16_t* element,
                                   TXLSCellArea& area) const {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    const bool cell = text.find(u':') == UnicodeString::npos;
    bool read =
        cell ? RefStrToColRow(text, col1, row1) : AreaStrToColRow(text, col1, row1, col2, row2);
    if (cell) {
        col2 = col1;
        row2 = row1;
    }
    if (col1 > col2) std::swap(col1, col2);
    if (row1 > row2) std::swap(row1, row2);
    read = read && col1 >= 0 && row1 >= 0 && col2 <= XLS_MAXCOL && row2 <= XLS_MAXROW;
    if (!read) {
        Warn(element, u"\"" + text + (cell ? u"\" is no cell" : u"\" is no area") +
                          u" of the sheet; dropped");
        return false;
    }
    area = TXLSCellArea{row1, row2, col1, col2};
    return true;
}

TXLSCellArea TSheetFeatureReader::Area(const UnicodeString& text, const char16_t* element) const {
    TXLSCellArea area;
    ClearCellArea(area);
    if (!text.empty() && !ReadArea(text, element, area)) ClearCellArea(area);
    return area;
}

void TSheetFeatureReader::Areas(const TStringXpgList& list, TCellAreas& areas,
                                const char16_t* element) const {
    areas.Clear();
    for (int i = 0; i < list.Count(); ++i) {
        TXLSCellArea area;
        if (!list.GetItems(i).empty() && ReadArea(list.GetItems(i), element, area)) areas.Add(area);
    }
}

void TSheetFeatureReader::Warn(const char16_t* element, const UnicodeString& text) const {
    if (FManager.FErrors)
        FManager.FErrors->Warning(u"sheet \"" + FSheet.Name + u"\", " + element + u": " + text,
                                  kErrCellValueRead);
}

int32_t TSheetFeatureReader::Clipped(int32_t value, int32_t low, int32_t high,
                                     const char16_t* element) const {
    const int32_t clipped = std::clamp(value, low, high);
    if (clipped != value)
        Warn(element, XmlIntToStr(value) + u" is outside " + XmlIntToStr(low) + u".." +
                          XmlIntToStr(high) + u"; read as " + XmlIntToStr(clipped));
    return clipped;
}

uint16_t TSheetFeatureReader::PasswordHash(int32_t value, const char16_t* element) const {
    const uint16_t hash = uint16_t(uint32_t(value) & 0xFFFF);
    if (uint32_t(value) > 0xFFFF)
        Warn(element, u"the password hash " + XmlIntToStr(value) +
                          u" has more than 16 bits; read as " + XmlIntToStr(hash));
    return hash;
}

double TSheetFeatureReader::Margin(double value, double def, const char16_t* element) const {
    if (!std::isfinite(value)) {
        Warn(element, u"a margin that is no number; read as " + XmlFloatToStr(def));
        return def;
    }
    const double clipped = std::clamp(value, 0.0, kMaxMargin);
    if (clipped != value)
        Warn(element, XmlFloatToStr(value) + u" inches is outside 0..100; read as " +
                          XmlFloatToStr(clipped));
    return clipped;
}

int32_t TSheetFeatureReader::Zoom(int32_t value, bool zeroAllowed, const char16_t* element) const {
    if (value == 0 && zeroAllowed) return 0;
    return Clipped(value, 10, 400, element);
}

void TSheetFeatureReader::Read(const x::TCT_Worksheet& ws) {
    if (ws.FSheetPr.Available()) ReadSheetPr(ws.FSheetPr);
    ReadDimension(ws.FDimension.FRef);
    if (ws.FSheetFormatPr.Available()) CheckSheetFormatPr(ws.FSheetFormatPr);

    if (ws.FSheetViews.Available()) {
        FSheet.SheetViews.Clear();
        const auto& list = ws.FSheetViews.FSheetViewXpgList;
        for (int i = 0; i < list.Count(); ++i)
            ReadSheetView(*list.GetItems(i), *FSheet.SheetViews.Add());
        TXLSReadXLSX::ReadExtensions(ws.FSheetViews.FExtLst, FSheet.SheetViewsExtLst);
    }
    if (ws.FSheetProtection.Available()) ReadSheetProtection(ws.FSheetProtection);

    const auto& custom = ws.FCustomSheetViews.FCustomSheetViewXpgList;
    if (custom.Count() > 0) {
        FSheet.CustomSheetViews.Clear();
        for (int i = 0; i < custom.Count(); ++i)
            ReadCustomSheetView(*custom.GetItems(i), *FSheet.CustomSheetViews.Add());
        TXLSReadXLSX::ReadExtensions(ws.FCustomSheetViews.FExtLst, FSheet.CustomSheetViewsExtLst);
    }

    // Phonetic properties name a font of the style sheet; without one they
    // say nothing.
    const x::TCT_PhoneticPr& ph = ws.FPhoneticPr;
    if (ph.Available() && ph.FFontId >= 0) {
        TXc12PhoneticPr& p = FSheet.PhoneticPr;
        p.Assigned = true;
        if (ph.FFontId < FManager.FStyleSheet->FFonts->Count())
            p.FontId = ph.FFontId;
        else
            Warn(u"phoneticPr fontId",
                 u"the font " + XmlIntToStr(ph.FFontId) + u" is not in the style sheet; read as 0");
        if (ph.FType != kEnumNotSet) p.Type = TXc12PhoneticType(ph.FType);
        if (ph.FAlignment != kEnumNotSet) p.Alignment = TXc12PhoneticAlignment(ph.FAlignment);
    }

    if (ws.FPrintOptions.Available()) ReadPrintOptions(ws.FPrintOptions, FSheet.PrintOptions);
    if (ws.FPageMargins.Available()) ReadPageMargins(ws.FPageMargins, FSheet.PageMargins);
    // Without a page setup the markup's defaults hold (the element's initial
    // values), not the model's own: a sheet read without one is written
    // back without one.
    ReadPageSetup(ws.FPageSetup, FSheet.PageSetup);
    if (ws.FHeaderFooter.Available()) ReadHeaderFooter(ws.FHeaderFooter, FSheet.HeaderFooter);
    if (ws.FRowBreaks.Available()) ReadPageBreaks(ws.FRowBreaks, FSheet.RowBreaks, true);
    if (ws.FColBreaks.Available()) ReadPageBreaks(ws.FColBreaks, FSheet.ColBreaks, false);
    ReadRecords(ws);
}

std::optional<TCellRef> TSheetFeatureReader::Cell(const UnicodeString& text,
                                                  const char16_t* element,
                                                  const char16_t* dropped) const {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(text, col, row) || col < 0 || row < 0 || col > XLS_MAXCOL ||
        row > XLS_MAXROW) {
        Warn(element, u"\"" + text + u"\" is no cell of the sheet; " + dropped + u" is dropped");
        return std::nullopt;
    }
    TCellRef ref;
    ref.FCol = col;
    ref.FRow = row;
    return ref;
}

bool TSheetFeatureReader::RelationshipExists(const UnicodeString& id, const char16_t* element,
                                             const char16_t* dropped) const {
    if (id.empty() || !FPackage.FindSheetItemTarget(FSheet.RId, id).empty()) return true;
    Warn(element, u"the relationship \"" + id + u"\" is not in the sheet's relationships; " +
                      dropped + u" is dropped");
    return false;
}

double TSheetFeatureReader::PaneSplit(double value, double high, const char16_t* element) const {
    if (!std::isfinite(value)) {
        Warn(element, u"a split that is no number; read as 0");
        return 0;
    }
    const double clipped = std::clamp(value, 0.0, high);
    if (clipped != value)
        Warn(element, XmlFloatToStr(value) + u" is outside 0.." + XmlFloatToStr(high) +
                          u"; read as " + XmlFloatToStr(clipped));
    return clipped;
}

void TSheetFeatureReader::ReadRecords(const x::TCT_Worksheet& ws) {
    const auto& ranges = ws.FProtectedRanges.FProtectedRangeXpgList;
    for (int i = 0; i < ranges.Count(); ++i) {
        const x::TCT_ProtectedRange& e = *ranges.GetItems(i);
        TXc12ProtectedRange& r = *FSheet.ProtectedRanges.Add();
        r.Password = PasswordHash(e.FPassword, u"protectedRange password");
        Areas(e.FSqrefXpgList, r.Sqref, u"protectedRange sqref");
        r.Name = e.FName;
        r.SecurityDescriptor = e.FSecurityDescriptor;
        // A range none of whose areas lies on the sheet protects nothing and
        // could not be written (it needs one area): it goes, with a warning.
        if (r.Sqref.Count() == 0) {
            Warn(u"protectedRange", u"\"" + e.FName + u"\" holds no area on the sheet; dropped");
            FSheet.ProtectedRanges.Delete(FSheet.ProtectedRanges.Count() - 1);
        }
    }

    const auto& scenarios = ws.FScenarios.FScenarioXpgList;
    if (scenarios.Count() > 0) {
        TXc12Scenarios& model = FSheet.Scenarios;
        model.Clear();
        // A current or shown scenario past the list is dropped.
        const auto scenario = [&](int32_t value, const char16_t* element) {
            if (value >= 0 && value < scenarios.Count()) return value;
            Warn(element, XmlIntToStr(value) + u" is outside 0.." +
                              XmlIntToStr(scenarios.Count() - 1) + u"; dropped");
            return int32_t(0);
        };
        model.Current = scenario(ws.FScenarios.FCurrent, u"scenarios current");
        model.Show = scenario(ws.FScenarios.FShow, u"scenarios show");
        Areas(ws.FScenarios.FSqrefXpgList, model.Sqref, u"scenarios sqref");
        for (int i = 0; i < scenarios.Count(); ++i) {
            const x::TCT_Scenario& e = *scenarios.GetItems(i);
            TXc12Scenario& s = *model.Add();
            s.Name = e.FName;
            s.Locked = e.FLocked;
            s.Hidden = e.FHidden;
            s.Count = e.FCount;
            s.User = e.FUser;
            s.Comment = e.FComment;
            const auto& cells = e.FInputCellsXpgList;
            // A scenario changes at most 32 cells: the first 32 are kept.
            if (cells.Count() > kMaxScenarioCells)
                Warn(u"scenario inputCells",
                     u"the scenario \"" + e.FName + u"\" has " + XmlIntToStr(cells.Count()) +
                         u" changing cells; a scenario changes at most 32: the first 32 are kept");
            for (int j = 0; j < std::min(cells.Count(), kMaxScenarioCells); ++j) {
                const x::TCT_InputCells& ce = *cells.GetItems(j);
                const std::optional<TCellRef> ref =
                    Cell(ce.FR, u"inputCells r", u"the changing cell");
                if (!ref) continue;
                TXc12InputCell& c = *s.InputCells.Add();
                c.Col = ref->FCol;
                c.Row = ref->FRow;
                c.Deleted = ce.FDeleted;
                c.Undone = ce.FUndone;
                c.Val = ce.FVal;
                c.NumFmtId = ce.FNumFmtId;
            }
        }
    }

    if (ws.FDataConsolidate.Available()) {
        const x::TCT_DataConsolidate& e = ws.FDataConsolidate;
        TXc12DataConsolidate& dc = FSheet.DataConsolidate;
        dc.Clear();
        if (e.FFunction != kEnumNotSet) dc.Function = TXc12DataConsolidateFunction(e.FFunction);
        dc.StartLabels = e.FStartLabels;
        dc.LeftLabels = e.FLeftLabels;
        dc.TopLabels = e.FTopLabels;
        dc.Link = e.FLink;
        const auto& refs = e.FDataRefs.FDataRefXpgList;
        for (int i = 0; i < refs.Count(); ++i) {
            const x::TCT_DataRef& re = *refs.GetItems(i);
            TXc12DataRef& r = *dc.DataRefs.Add();
            // A reference by name gives no area.
            r.Ref = Area(re.FRef, u"dataRef ref");
            r.Name = re.FName;
            r.Sheet = re.FSheet;
            if (RelationshipExists(re.FR_Id, u"dataRef r:id", u"the relationship id"))
                r.RId = re.FR_Id;
        }
    }

    const auto& props = ws.FCustomProperties.FCustomPrXpgList;
    for (int i = 0; i < props.Count(); ++i) {
        const x::TCT_CustomProperty& e = *props.GetItems(i);
        if (!RelationshipExists(e.FR_Id, u"customPr r:id", u"the custom property")) continue;
        TXc12CustomProperty& p = *FSheet.CustomProperties.Add();
        p.Name = e.FName;
        p.RId = e.FR_Id;
    }

    const auto& watches = ws.FCellWatches.FCellWatchXpgList;
    for (int i = 0; i < watches.Count(); ++i)
        if (const std::optional<TCellRef> ref =
                Cell(watches.GetItems(i)->FR, u"cellWatch r", u"the cell watch"))
            *FSheet.CellWatches.Add(UnicodeString()) = *ref;

    const auto& errors = ws.FIgnoredErrors.FIgnoredErrorXpgList;
    for (int i = 0; i < errors.Count(); ++i) {
        const x::TCT_IgnoredError& e = *errors.GetItems(i);
        TXc12IgnoredError& r = *FSheet.IgnoredErrors.Add();
        Areas(e.FSqrefXpgList, r.Sqref, u"ignoredError sqref");
        r.EvalError = e.FEvalError;
        r.TwoDigitTextYear = e.FTwoDigitTextYear;
        r.NumberStoredAsText = e.FNumberStoredAsText;
        r.Formula = e.FFormula;
        r.FormulaRange = e.FFormulaRange;
        r.UnlockedFormula = e.FUnlockedFormula;
        r.EmptyCellReference = e.FEmptyCellReference;
        r.ListDataValidation = e.FListDataValidation;
        r.CalculatedColumn = e.FCalculatedColumn;
    }
    TXLSReadXLSX::ReadExtensions(ws.FIgnoredErrors.FExtLst, FSheet.IgnoredErrorsExtLst);

    const auto& tags = ws.FSmartTags.FCellSmartTagsXpgList;
    for (int i = 0; i < tags.Count(); ++i) {
        const x::TCT_CellSmartTags& e = *tags.GetItems(i);
        const std::optional<TCellRef> ref =
            Cell(e.FR, u"cellSmartTags r", u"the cell's smart tags");
        if (!ref) continue;
        TXc12CellSmartTags& cell = *FSheet.SmartTags.Add();
        cell.Ref = *ref;
        for (int j = 0; j < e.FCellSmartTagXpgList.Count(); ++j) {
            const x::TCT_CellSmartTag& te = *e.FCellSmartTagXpgList.GetItems(j);
            TXc12CellSmartTag& tag = *cell.Add();
            tag.Type = Clipped(te.FType, 0, INT32_MAX, u"cellSmartTag type");
            tag.Deleted = te.FDeleted;
            tag.XmlBased = te.FXmlBased;
            for (int k = 0; k < te.FCellSmartTagPrXpgList.Count(); ++k) {
                TXc12CellSmartTagPr& p = *tag.Add();
                p.Key = te.FCellSmartTagPrXpgList.GetItems(k)->FKey;
                p.Val = te.FCellSmartTagPrXpgList.GetItems(k)->FVal;
            }
        }
    }

    ReadWebPublishItems(ws.FWebPublishItems);
}

void TSheetFeatureReader::ReadWebPublishItems(const x::TCT_WebPublishItems& list) {
    const auto& items = list.FWebPublishItemXpgList;
    for (int i = 0; i < items.Count(); ++i) {
        const x::TCT_WebPublishItem& e = *items.GetItems(i);
        TXc12WebPublishItem& w = *FSheet.WebPublishItems.Add();
        w.Id = e.FId;
        w.DivId = e.FDivId;
        if (e.FSourceType != kEnumNotSet) w.SourceType = TXc12WebSourceType(e.FSourceType);
        // The source is kept by its first cell.
        TXLSCellArea area;
        if (!e.FSourceRef.empty() && ReadArea(e.FSourceRef, u"webPublishItem sourceRef", area)) {
            w.SourceRef.FCol = area.Col1;
            w.SourceRef.FRow = area.Row1;
            w.SourceRefText = e.FSourceRef;
        }
        w.SourceObject = e.FSourceObject;
        w.DestinationFile = e.FDestinationFile;
        w.Title = e.FTitle;
        w.AutoRepublish = e.FAutoRepublish;
    }
}

void TSheetFeatureReader::ReadChart(const x::TCT_Chartsheet& cs) {
    const x::TCT_ChartsheetPr& pr = cs.FSheetPr;
    if (pr.Available()) {
        FSheet.SheetPr.CodeName = pr.FCodeName;
        FSheet.SheetPr.Published = pr.FPublished;
        if (pr.FTabColor.Available()) FOwner.GetColor(pr.FTabColor, FSheet.SheetPr.TabColor);
    }
    if (cs.FSheetViews.Available()) {
        FSheet.SheetViews.Clear();
        const auto& list = cs.FSheetViews.FSheetViewXpgList;
        for (int i = 0; i < list.Count(); ++i) {
            const x::TCT_ChartsheetView& e = *list.GetItems(i);
            TXc12SheetView& v = *FSheet.SheetViews.Add();
            v.TabSelected = e.FTabSelected;
            v.ZoomScale = Zoom(e.FZoomScale, false, u"sheetView zoomScale");
            v.WorkbookViewId =
                Clipped(e.FWorkbookViewId, 0, INT32_MAX, u"sheetView workbookViewId");
            v.ZoomToFit = e.FZoomToFit;
            TXLSReadXLSX::ReadExtensions(e.FExtLst, v.ExtLst);
        }
        TXLSReadXLSX::ReadExtensions(cs.FSheetViews.FExtLst, FSheet.SheetViewsExtLst);
    }
    // A chart sheet's protection: its contents (the sheet flag of a
    // worksheet's) and its objects.
    const x::TCT_ChartsheetProtection& p = cs.FSheetProtection;
    FSheet.SheetProtection.Password = PasswordHash(p.FPassword, u"sheetProtection password");
    FSheet.SheetProtection.Sheet = p.FContent;
    FSheet.SheetProtection.Objects = p.FObjects;

    const auto& custom = cs.FCustomSheetViews.FCustomSheetViewXpgList;
    if (custom.Count() > 0) {
        FSheet.CustomSheetViews.Clear();
        for (int i = 0; i < custom.Count(); ++i) {
            const x::TCT_CustomChartsheetView& e = *custom.GetItems(i);
            TXc12CustomSheetView& v = *FSheet.CustomSheetViews.Add();
            v.Guid = e.FGuid;
            v.Scale = Zoom(e.FScale, false, u"customSheetView scale");
            v.State = TXc12SheetState(e.FState);
            v.ZoomToFit = e.FZoomToFit;
            if (e.FPageMargins.Available()) ReadPageMargins(e.FPageMargins, v.PageMargins);
            if (e.FPageSetup.Available()) ReadCsPageSetup(e.FPageSetup, v.PageSetup);
            if (e.FHeaderFooter.Available()) ReadHeaderFooter(e.FHeaderFooter, v.HeaderFooter);
        }
    }
    if (cs.FPageMargins.Available()) ReadPageMargins(cs.FPageMargins, FSheet.PageMargins);
    ReadCsPageSetup(cs.FPageSetup, FSheet.PageSetup);
    if (cs.FHeaderFooter.Available()) ReadHeaderFooter(cs.FHeaderFooter, FSheet.HeaderFooter);
    ReadWebPublishItems(cs.FWebPublishItems);
}

void TSheetFeatureReader::ReadCsPageSetup(const x::TCT_CsPageSetup& e, TXc12PageSetup& s) {
    s.PaperSize = Clipped(e.FPaperSize, 0, INT32_MAX, u"pageSetup paperSize");
    s.Scale = 100;
    s.FirstPageNumber = e.FFirstPageNumber;
    s.FitToWidth = 1;
    s.FitToHeight = 1;
    s.PageOrder = x12poDownThenOver;
    s.Orientation = TXc12Orientation(e.FOrientation);
    s.UsePrinterDefaults = e.FUsePrinterDefaults;
    s.BlackAndWhite = e.FBlackAndWhite;
    s.Draft = e.FDraft;
    s.CellComments = x12ccNone;
    s.UseFirstPageNumber = e.FUseFirstPageNumber;
    s.Errors = x12peDisplayed;
    s.HorizontalDpi = Clipped(e.FHorizontalDpi, 0, INT32_MAX, u"pageSetup horizontalDpi");
    s.VerticalDpi = Clipped(e.FVerticalDpi, 0, INT32_MAX, u"pageSetup verticalDpi");
    s.Copies = Clipped(e.FCopies, 0, INT32_MAX, u"pageSetup copies");
    if (!e.FR_Id.empty()) s.SetPrinterSettings(FPackage.ReadPrinterSettings(e.FR_Id));
}

void TSheetFeatureReader::ReadSheetPr(const x::TCT_SheetPr& e) {
    TXc12SheetPr& pr = FSheet.SheetPr;
    pr.SyncHorizontal = e.FSyncHorizontal;
    pr.SyncVertical = e.FSyncVertical;
    pr.SyncRef = Area(e.FSyncRef, u"sheetPr syncRef");
    pr.TransitionEvaluation = e.FTransitionEvaluation;
    pr.TransitionEntry = e.FTransitionEntry;
    pr.Published = e.FPublished;
    pr.CodeName = e.FCodeName;
    pr.FilterMode = e.FFilterMode;
    pr.EnableFormatConditionsCalculation = e.FEnableFormatConditionsCalculation;
    if (e.FTabColor.Available()) FOwner.GetColor(e.FTabColor, pr.TabColor);
    if (e.FOutlinePr.Available()) {
        pr.OutlinePr.ApplyStyles = e.FOutlinePr.FApplyStyles;
        pr.OutlinePr.SummaryBelow = e.FOutlinePr.FSummaryBelow;
        pr.OutlinePr.SummaryRight = e.FOutlinePr.FSummaryRight;
        pr.OutlinePr.ShowOutlineSymbols = e.FOutlinePr.FShowOutlineSymbols;
    }
    if (e.FPageSetUpPr.Available()) {
        pr.PageSetupPr.AutoPageBreaks = e.FPageSetUpPr.FAutoPageBreaks;
        pr.PageSetupPr.FitToPage = e.FPageSetUpPr.FFitToPage;
    }
}

void TSheetFeatureReader::ReadDimension(const UnicodeString& ref) {
    // The area the file says the sheet uses, widened to the cells read; a
    // ref that names no area is passed over (a save writes the area the
    // cells take).
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (ref.find(u':') == UnicodeString::npos) {
        if (!RefStrToColRow(ref, col1, row1)) return;
        col2 = col1;
        row2 = row1;
    } else if (!AreaStrToColRow(ref, col1, row1, col2, row2)) {
        return;
    }
    if (col1 > col2) std::swap(col1, col2);
    if (row1 > row2) std::swap(row1, row2);
    if (col1 < 0 || row1 < 0 || col2 > XLS_MAXCOL || row2 > XLS_MAXROW) return;
    TXLSCellArea area{row1, row2, col1, col2};
    if (!FSheet.Cells->CalcDimensions()) {
        const TXLSCellArea& cells = FSheet.Cells->Dimension();
        area = TXLSCellArea{std::min(row1, cells.Row1), std::max(row2, cells.Row2),
                            std::min(col1, cells.Col1), std::max(col2, cells.Col2)};
    }
    FSheet.SetDimension(area);
}

void TSheetFeatureReader::CheckSheetFormatPr(const x::TCT_SheetFormatPr& e) const {
    // Values other programs open are kept as read; those past what the
    // sheet shows are told of.
    auto level = [this](int32_t value, const char16_t* element) {
        if (value < 0 || value > 7)
            Warn(element, XmlIntToStr(value) +
                              u" is outside the 0..7 outline levels a sheet shows; kept as read");
    };
    level(e.FOutlineLevelRow, u"sheetFormatPr outlineLevelRow");
    level(e.FOutlineLevelCol, u"sheetFormatPr outlineLevelCol");
    if (e.FBaseColWidth < 0 || e.FBaseColWidth > 255)
        Warn(u"sheetFormatPr baseColWidth",
             XmlIntToStr(e.FBaseColWidth) +
                 u" characters is outside the 0..255 a column shows; kept as read");
    if (!std::isfinite(e.FDefaultColWidth))
        Warn(u"sheetFormatPr defaultColWidth",
             u"a width that is no number; the sheet keeps its default");
    else if (e.FDefaultColWidth < 0 || e.FDefaultColWidth > 255)
        Warn(u"sheetFormatPr defaultColWidth",
             XmlFloatToStr(e.FDefaultColWidth) +
                 u" characters is outside the 0..255 a column shows; kept as read");
    if (!std::isfinite(e.FDefaultRowHeight))
        Warn(u"sheetFormatPr defaultRowHeight",
             u"a height that is no number; the sheet keeps its default");
    else if (e.FDefaultRowHeight < 0 || e.FDefaultRowHeight > 409.5)
        Warn(u"sheetFormatPr defaultRowHeight",
             XmlFloatToStr(e.FDefaultRowHeight) + u" points is outside the 0..409.5 a row shows" +
                 (e.FDefaultRowHeight > 0 && e.FDefaultRowHeight * 20 < 0xFFFF
                      ? u"; kept as read"
                      : u"; the sheet keeps its default"));
}

void TSheetFeatureReader::ReadSheetView(const x::TCT_SheetView& e, TXc12SheetView& v) {
    v.WindowProtection = e.FWindowProtection;
    v.ShowFormulas = e.FShowFormulas;
    v.ShowGridLines = e.FShowGridLines;
    v.ShowRowColHeaders = e.FShowRowColHeaders;
    v.ShowZeros = e.FShowZeros;
    v.RightToLeft = e.FRightToLeft;
    v.TabSelected = e.FTabSelected;
    v.ShowRuler = e.FShowRuler;
    v.ShowOutlineSymbols = e.FShowOutlineSymbols;
    v.DefaultGridColor = e.FDefaultGridColor;
    v.ShowWhiteSpace = e.FShowWhiteSpace;
    v.View = TXc12SheetViewType(e.FView);
    v.TopLeftCell = Area(e.FTopLeftCell, u"sheetView topLeftCell");
    v.ColorId = Clipped(e.FColorId, 0, 64, u"sheetView colorId");
    v.ZoomScale = Zoom(e.FZoomScale, false, u"sheetView zoomScale");
    v.ZoomScaleNormal = Zoom(e.FZoomScaleNormal, true, u"sheetView zoomScaleNormal");
    v.ZoomScaleSheetLayoutView =
        Zoom(e.FZoomScaleSheetLayoutView, true, u"sheetView zoomScaleSheetLayoutView");
    v.ZoomScalePageLayoutView =
        Zoom(e.FZoomScalePageLayoutView, true, u"sheetView zoomScalePageLayoutView");
    v.WorkbookViewId = Clipped(e.FWorkbookViewId, 0, INT32_MAX, u"sheetView workbookViewId");
    if (e.FPane.Available()) ReadPane(e.FPane, v.Pane);
    // A view has at most one selection per pane: the first four are kept.
    const auto& selections = e.FSelectionXpgList;
    if (selections.Count() > kMaxSelections)
        Warn(u"sheetView selection",
             XmlIntToStr(selections.Count()) + u" selections; the first 4 are kept");
    for (int i = 0; i < std::min(selections.Count(), kMaxSelections); ++i)
        ReadSelection(*selections.GetItems(i), *v.Selection.Add());
    const auto& pivots = e.FPivotSelectionXpgList;
    if (pivots.Count() > kMaxSelections)
        Warn(u"sheetView pivotSelection",
             XmlIntToStr(pivots.Count()) + u" pivot selections; the first 4 are kept");
    for (int i = 0; i < std::min(pivots.Count(), kMaxSelections); ++i)
        ReadPivotSelection(*pivots.GetItems(i), *v.PivotSelection.Add());
    TXLSReadXLSX::ReadExtensions(e.FExtLst, v.ExtLst);
}

void TSheetFeatureReader::ReadPane(const x::TCT_Pane& e, TXc12Pane& pane) {
    pane.State = TXc12PaneState(e.FState);
    pane.ActivePane = TXc12PaneEnum(e.FActivePane);
    const bool frozen = pane.State != x12psSplit;
    // Frozen: the numbers of columns and rows kept in view; split: twips.
    pane.XSplit = PaneSplit(e.FXSplit, frozen ? XLS_MAXCOL + 1 : 1e9, u"pane xSplit");
    pane.YSplit = PaneSplit(e.FYSplit, frozen ? XLS_MAXROW + 1 : 1e9, u"pane ySplit");
    pane.TopLeftCell = Area(e.FTopLeftCell, u"pane topLeftCell");
}

void TSheetFeatureReader::ReadSelection(const x::TCT_Selection& e, TXc12Selection& s) {
    s.Pane = TXc12PaneEnum(e.FPane);
    s.ActiveCell = Area(e.FActiveCell, u"selection activeCell");
    // Without areas the selection keeps its default, the cell A1.
    if (e.FSqrefXpgList.Count() > 0) Areas(e.FSqrefXpgList, s.SQRef, u"selection sqref");
    s.ActiveCellId =
        Clipped(e.FActiveCellId, 0, std::max(s.SQRef.Count() - 1, 0), u"selection activeCellId");
}

void TSheetFeatureReader::ReadPivotSelection(const x::TCT_PivotSelection& e,
                                             TXc12PivotSelection& s) {
    s.Pane = TXc12PaneEnum(e.FPane);
    s.ShowHeader = e.FShowHeader;
    s.Label = e.FLabel;
    s.Data = e.FData;
    s.Extendable = e.FExtendable;
    s.Count = e.FCount;
    s.Axis = e.FAxis == kEnumNotSet ? x12aUnknown : TXc12Axis(e.FAxis);
    s.Dimension = e.FDimension;
    s.Start = e.FStart;
    s.Min = e.FMin;
    s.Max = e.FMax;
    s.ActiveRow = e.FActiveRow;
    s.ActiveCol = e.FActiveCol;
    s.PreviousRow = e.FPreviousRow;
    s.PreviousCol = e.FPreviousCol;
    s.Click = e.FClick;
    // A relationship the sheet does not have is dropped: written back it
    // would name nothing.
    if (!e.FR_Id.empty() && FPackage.FindSheetItemTarget(FSheet.RId, e.FR_Id).empty())
        Warn(u"pivotSelection r:id",
             u"the relationship \"" + e.FR_Id + u"\" is not in the sheet's relationships; dropped");
    else
        s.RId = e.FR_Id;
    const x::TCT_PivotArea& pa = e.FPivotArea;
    TXc12PivotArea& a = s.PivotArea;
    a.Field = pa.FField;
    a.Type = TXc12PivotAreaType(pa.FType);
    a.DataOnly = pa.FDataOnly;
    a.LabelOnly = pa.FLabelOnly;
    a.GrandRow = pa.FGrandRow;
    a.GrandCol = pa.FGrandCol;
    a.CacheIndex = pa.FCacheIndex;
    a.Outline = pa.FOutline;
    a.Offset = Area(pa.FOffset, u"pivotArea offset");
    a.CollapsedLevelsAreSubtotals = pa.FCollapsedLevelsAreSubtotals;
    a.Axis = pa.FAxis == kEnumNotSet ? x12aUnknown : TXc12Axis(pa.FAxis);
    a.FieldPosition = pa.FFieldPosition;
    const auto& refs = pa.FReferences.FReferenceXpgList;
    for (int i = 0; i < refs.Count(); ++i) {
        const x::TCT_PivotAreaReference& re = *refs.GetItems(i);
        TXc12PivotAreaReference& r = *a.References.Add();
        r.Field = re.FField;
        r.Selected = re.FSelected;
        r.ByPosition = re.FByPosition;
        r.Relative = re.FRelative;
        r.DefaultSubtotal = re.FDefaultSubtotal;
        r.SumSubtotal = re.FSumSubtotal;
        r.CountASubtotal = re.FCountASubtotal;
        r.AvgSubtotal = re.FAvgSubtotal;
        r.MaxSubtotal = re.FMaxSubtotal;
        r.MinSubtotal = re.FMinSubtotal;
        r.ProductSubtotal = re.FProductSubtotal;
        r.CountSubtotal = re.FCountSubtotal;
        r.StdDevSubtotal = re.FStdDevSubtotal;
        r.StdDevPSubtotal = re.FStdDevPSubtotal;
        r.VarSubtotal = re.FVarSubtotal;
        r.VarPSubtotal = re.FVarPSubtotal;
        for (int j = 0; j < re.FXXpgList.Count(); ++j)
            r.Values.push_back(
                Clipped(re.FXXpgList.GetItems(j)->FV, 0, INT32_MAX, u"pivotArea reference x"));
    }
}

void TSheetFeatureReader::ReadSheetProtection(const x::TCT_SheetProtection& e) {
    TXc12SheetProtection& p = FSheet.SheetProtection;
    p.Password = PasswordHash(e.FPassword, u"sheetProtection password");
    p.AlgorithmName = e.FAlgorithmName;
    p.HashValue = e.FHashValue;
    p.SaltValue = e.FSaltValue;
    p.SpinCount = Clipped(e.FSpinCount, 0, INT32_MAX, u"sheetProtection spinCount");
    p.Sheet = e.FSheet;
    p.Objects = e.FObjects;
    p.Scenarios = e.FScenarios;
    p.FormatCells = e.FFormatCells;
    p.FormatColumns = e.FFormatColumns;
    p.FormatRows = e.FFormatRows;
    p.InsertColumns = e.FInsertColumns;
    p.InsertRows = e.FInsertRows;
    p.InsertHyperlinks = e.FInsertHyperlinks;
    p.DeleteColumns = e.FDeleteColumns;
    p.DeleteRows = e.FDeleteRows;
    p.SelectLockedCells = e.FSelectLockedCells;
    p.Sort = e.FSort;
    p.AutoFilter = e.FAutoFilter;
    p.PivotTables = e.FPivotTables;
    p.SelectUnlockedCells = e.FSelectUnlockedCells;
}

void TSheetFeatureReader::ReadCustomSheetView(const x::TCT_CustomSheetView& e,
                                              TXc12CustomSheetView& v) {
    v.Guid = e.FGuid;
    v.Scale = Zoom(e.FScale, false, u"customSheetView scale");
    v.ColorId = Clipped(e.FColorId, 0, 64, u"customSheetView colorId");
    v.ShowPageBreaks = e.FShowPageBreaks;
    v.ShowFormulas = e.FShowFormulas;
    v.ShowGridLines = e.FShowGridLines;
    v.ShowRowCol = e.FShowRowCol;
    v.OutlineSymbols = e.FOutlineSymbols;
    v.ZeroValues = e.FZeroValues;
    v.FitToPage = e.FFitToPage;
    v.PrintArea = e.FPrintArea;
    v.Filter = e.FFilter;
    v.ShowAutoFilter = e.FShowAutoFilter;
    v.HiddenRows = e.FHiddenRows;
    v.HiddenColumns = e.FHiddenColumns;
    v.State = TXc12SheetState(e.FState);
    v.FilterUnique = e.FFilterUnique;
    v.View = TXc12SheetViewType(e.FView);
    v.ShowRuler = e.FShowRuler;
    v.TopLeftCell = Area(e.FTopLeftCell, u"customSheetView topLeftCell");
    if (e.FPane.Available()) ReadPane(e.FPane, v.Pane);
    if (e.FSelection.Available()) ReadSelection(e.FSelection, v.Selection);
    if (e.FRowBreaks.Available()) ReadPageBreaks(e.FRowBreaks, v.RowBreaks, true);
    if (e.FColBreaks.Available()) ReadPageBreaks(e.FColBreaks, v.ColBreaks, false);
    if (e.FPageMargins.Available()) ReadPageMargins(e.FPageMargins, v.PageMargins);
    if (e.FPrintOptions.Available()) ReadPrintOptions(e.FPrintOptions, v.PrintOptions);
    if (e.FPageSetup.Available()) ReadPageSetup(e.FPageSetup, v.PageSetup);
    if (e.FHeaderFooter.Available()) ReadHeaderFooter(e.FHeaderFooter, v.HeaderFooter);
    // The view's autofilter by the rules of the sheet's own.
    if (e.FAutoFilter.Available()) FOwner.ReadAutoFilter(e.FAutoFilter, v.AutoFilter);
    TXLSReadXLSX::ReadExtensions(e.FExtLst, v.ExtLst);
}

void TSheetFeatureReader::ReadPrintOptions(const x::TCT_PrintOptions& e, TXc12PrintOptions& o) {
    o.HorizontalCentered = e.FHorizontalCentered;
    o.VerticalCentered = e.FVerticalCentered;
    o.Headings = e.FHeadings;
    o.GridLines = e.FGridLines;
    o.GridLinesSet = e.FGridLinesSet;
}

void TSheetFeatureReader::ReadPageMargins(const x::TCT_PageMargins& e, TXc12PageMargins& m) {
    m.Left = Margin(e.FLeft, m.Left, u"pageMargins left");
    m.Right = Margin(e.FRight, m.Right, u"pageMargins right");
    m.Top = Margin(e.FTop, m.Top, u"pageMargins top");
    m.Bottom = Margin(e.FBottom, m.Bottom, u"pageMargins bottom");
    m.Header = Margin(e.FHeader, m.Header, u"pageMargins header");
    m.Footer = Margin(e.FFooter, m.Footer, u"pageMargins footer");
}

void TSheetFeatureReader::ReadPageSetup(const x::TCT_PageSetup& e, TXc12PageSetup& s) {
    s.PaperSize = Clipped(e.FPaperSize, 0, INT32_MAX, u"pageSetup paperSize");
    s.Scale = Zoom(e.FScale, false, u"pageSetup scale");
    s.FirstPageNumber = e.FFirstPageNumber;
    s.FitToWidth = Clipped(e.FFitToWidth, 0, INT32_MAX, u"pageSetup fitToWidth");
    s.FitToHeight = Clipped(e.FFitToHeight, 0, INT32_MAX, u"pageSetup fitToHeight");
    s.PageOrder = TXc12PageOrder(e.FPageOrder);
    s.Orientation = TXc12Orientation(e.FOrientation);
    s.UsePrinterDefaults = e.FUsePrinterDefaults;
    s.BlackAndWhite = e.FBlackAndWhite;
    s.Draft = e.FDraft;
    s.CellComments = TXc12CellComments(e.FCellComments);
    s.UseFirstPageNumber = e.FUseFirstPageNumber;
    s.Errors = TXc12PrintError(e.FErrors);
    s.HorizontalDpi = Clipped(e.FHorizontalDpi, 0, INT32_MAX, u"pageSetup horizontalDpi");
    s.VerticalDpi = Clipped(e.FVerticalDpi, 0, INT32_MAX, u"pageSetup verticalDpi");
    s.Copies = Clipped(e.FCopies, 0, INT32_MAX, u"pageSetup copies");
    // The printer settings part it names, kept as it is; a missing part is
    // skipped.
    if (!e.FR_Id.empty()) s.SetPrinterSettings(FPackage.ReadPrinterSettings(e.FR_Id));
}

void TSheetFeatureReader::ReadHeaderFooter(const x::TCT_HeaderFooter& e, TXc12HeaderFooter& h) {
    h.DifferentOddEven = e.FDifferentOddEven;
    h.DifferentFirst = e.FDifferentFirst;
    h.ScaleWithDoc = e.FScaleWithDoc;
    h.AlignWithMargins = e.FAlignWithMargins;
    h.OddHeader = e.FOddHeader;
    h.OddFooter = e.FOddFooter;
    h.EvenHeader = e.FEvenHeader;
    h.EvenFooter = e.FEvenFooter;
    h.FirstHeader = e.FFirstHeader;
    h.FirstFooter = e.FFirstFooter;
}

void TSheetFeatureReader::ReadPageBreaks(const x::TCT_PageBreak& e, TXc12PageBreaks& breaks,
                                         bool rows) {
    const auto& list = e.FBrkXpgList;
    if (list.Count() > kMaxBreaks)
        Warn(rows ? u"rowBreaks" : u"colBreaks",
             XmlIntToStr(list.Count()) +
                 u" breaks; a sheet has at most 1026: the first 1026 are kept");
    // A row break lies after a row and spans columns; a column break the other way.
    const int32_t maxId = rows ? XLS_MAXROW + 1 : XLS_MAXCOL + 1;
    const int32_t maxSpan = rows ? XLS_MAXCOL : XLS_MAXROW;
    const char16_t* id = rows ? u"rowBreaks brk id" : u"colBreaks brk id";
    const char16_t* min = rows ? u"rowBreaks brk min" : u"colBreaks brk min";
    const char16_t* max = rows ? u"rowBreaks brk max" : u"colBreaks brk max";
    breaks.Clear();
    for (int i = 0; i < std::min(list.Count(), kMaxBreaks); ++i) {
        const x::TCT_Break& b = *list.GetItems(i);
        TXc12Break& brk = *breaks.Add();
        brk.Id = Clipped(b.FId, 0, maxId, id);
        brk.Min = Clipped(b.FMin, 0, maxSpan, min);
        brk.Max = Clipped(b.FMax, 0, maxSpan, max);
        brk.Man = b.FMan;
        brk.Pt = b.FPt;
    }
}

} // namespace

void TXLSReadXLSX::ReadSheetFeatures(const x::TCT_Worksheet& ws) {
    TSheetFeatureReader(*this, *FManager, Package(), *FCurrSheet).Read(ws);
}

void TXLSReadXLSX::ReadChartSheetFeatures(const x::TCT_Chartsheet& cs) {
    TSheetFeatureReader(*this, *FManager, Package(), *FCurrSheet).ReadChart(cs);
}
