// The xlsx reader: the order of a load, the shared strings with their rich
// text, the workbook part with its defined names, the loop over the sheets,
// and the reader's place in the workbook component's package reader.
#include "workbook/package/XLSReadXLSX5.h"

#include <unordered_set>

#include "workbook/api/XLSUtils5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12DataWorkbook5.h"
#include "workbook/model/Xc12StyleItems5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/VAVAredIzideZIV5.h"
#include "workbook/package/XLSReadXLSX5_enums.h"
#include "workbook/package/xpgPXML.h"
#include "workbook/package/xpgParseDocPropsApp.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {

using xlsx_reader::Enum;
using xlsx_reader::GetEnum;
using xlsx_reader::kNotSet;

// The reader of a part's first start tag: its name without prefix.
class TRootTagReader : public TXpgReadXML {
public:
    // The first start tag is the root element, so its name is stored and the reading is stopped
    // there. FRoot stays empty when the part holds no tag, and SheetPartRoot then returns that
    // empty name.
    void BeginTag() override {
        FRoot = Tag();
        Abort();
    }
    UnicodeString FRoot;
};

// A part read a few KiB at a time, for its first tag: that lies near the
// part's start (after the declaration and any comments), and a part of
// megabytes is not inflated any further than the tag.
class TSmallReads : public TStream {
public:
    // Holds a reference, not a copy, so the source stream has to outlive this object.
    explicit TSmallReads(TStream& source) : FSource(source) {}
    // A request for more than kMost bytes is cut, so one for 65536 is passed on as 4096. A short
    // count therefore does not mean the end of the part.
    int64_t Read(void* buffer, int64_t count) override {
        return FSource.Read(buffer, std::min<int64_t>(count, kMost));
    }
    // The wrapper is for reading alone; a write raises instead of reaching the source.
    int64_t Write(const void*, int64_t) override {
        throw Exception("Invalid stream operation");
    }
    // Nothing is buffered here, so the position is the source's own and a seek can go straight
    // through.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        return FSource.Seek(offset, origin);
    }

private:
    static constexpr int64_t kMost = 4096;
    TStream& FSource;
};

} // namespace

// The formula handler may be null: the reader then makes one for this manager and owns it. A
// handler passed in stays the caller's and must live as long as the reader.
TXLSReadXLSX::TXLSReadXLSX(TXc12Manager* manager, TXLSFormulaHandler* formulas)
    : FManager(manager), FFormulas(formulas), FXML(std::make_unique<x::TXPGDocXLSX>()) {
    if (!FFormulas) {
        FOwnFormulas = std::make_unique<TXLSFormulaHandler>(*manager);
        FFormulas = FOwnFormulas.get();
    }
    // The event captures this. The document it is set on belongs to the reader, unlike the one in
    // ReadDocPropsApp, which is given away and has its event taken off first.
    FXML->FErrors.SetErrorEvent(
        [this](TXpgPErrors& errors) { HandleParseError(errors.FErrorText); });
}

TXLSReadXLSX::~TXLSReadXLSX() = default;

// Takes the parser's messages and those of the package alike, under one warning code. Without an
// error list in the manager the text is dropped.
void TXLSReadXLSX::HandleParseError(const UnicodeString& text) {
    // Unknown elements and attributes are skipped; the load goes on.
    if (FManager->FErrors) FManager->FErrors->Warning(text, kErrXmlRead);
}

// The order of the steps matters. The styles come before the shared strings, because rich text
// asks the style sheet's editor for its fonts; the workbook part comes before the sheets, because
// ReadSheets walks the sheet list that ReadWorkbook fills. The package is closed last, as the
// steps before it still open parts from it.
void TXLSReadXLSX::LoadFromStream(TStream& stream) {
    // The totals belong to one load, so a reader used again starts from zero.
    FTotCells = 0;
    FTotRows = 0;
    TXc12FileData& fileData = *FManager->FFileData;
    fileData.LoadFromStream(stream);
    CheckRelationships();
    ReadDocPropsApp();
    ReadStyles();
    ReadSST();
    ReadConnections();
    ReadMetadata();
    ReadWorkbook();
    ReadSheets();
    DropPartsOutsidePackage();
    fileData.ReadUnusedData();
    // ReadSheets passes over dialog sheets, so they get their turn here. The flag may also have
    // been set by KeepSheetOfOtherKind, which means that a part with a root of another kind comes
    // this way too.
    for (int32_t i = 0; i < FManager->FWorksheets->Count(); ++i)
        if (FManager->FWorksheets->GetItems(i)->IsDialogSheet)
            ReadDialogSheet(*FManager->FWorksheets->GetItems(i));
    ReadKeptUserShapes();
    // What the package's own parts held that is not known (content types,
    // relationships) is told as the other parts' unknown markup is.
    for (const UnicodeString& warning : Package().Warnings())
        HandleParseError(warning);
    // Comes after the warnings have been taken, since they are asked of the same package object.
    Package().Close();
}

// Reads the workbook part and none of the sheets. The names are appended to what the list already
// holds, and they are the ones the model ends up with: a sheet without a relationship id is
// missing, and a repeated name appears in its renamed form.
void TXLSReadXLSX::LoadSheetNamesFromStream(TStream& stream, std::vector<UnicodeString>& names) {
    FManager->FFileData->LoadFromStream(stream);
    ReadWorkbook();
    const TXc12Sheets& sheets = FManager->FWorkbook->Sheets;
    // The list is still filled here because ReadSheets, which empties it, is not part of this
    // path.
    for (int32_t i = 0; i < sheets.Count(); ++i)
        names.push_back(sheets.GetItems(i)->Name);
    Package().Close();
}

void TXLSReadXLSX::ReadDocPropsApp() {
    // The application properties the file has (company, manager, ...) go
    // back with it; a save sets the application, its version and the sheets.
    std::unique_ptr<TStream> stream = Package().ReadDocPropsApp();
    // A package without this part is no error; FDocPropsApp is then left as it was.
    if (!stream) return;
    TXc12FileData& fileData = *FManager->FFileData;
    // The part is parsed into a document of its own, which is handed to the file data after the
    // whole part has been read. A failure halfway leaves FDocPropsApp untouched.
    auto doc = std::make_unique<xpgParseDocPropsApp::TXPGDocDocPropsApp>();
    doc->FErrors.SetErrorEvent([this](TXpgPErrors& errors) { HandleParseError(errors.FErrorText); });
    try {
        doc->LoadFromStream(*stream);
    } catch (const std::exception& e) {
        // A fault in the properties costs a warning and not the load, as no cell depends on them.
        HandleParseError(u"The application properties are written anew: " +
                         win::utf8_to_wide(e.what()));
        return;
    }
    // The document goes on living in the file data after this reader is gone. Its event captures
    // this, so it must be taken off before the move or a later parse error would call into a
    // destroyed reader.
    doc->FErrors.SetErrorEvent(nullptr);
    fileData.FDocPropsApp = std::move(doc);
}

// ---- shared strings ---------------------------------------------------------------------------

void TXLSReadXLSX::ReadSST() {
    // The strings are taken one by one while the part is being parsed: the callback moves each
    // finished item into the model and empties it, so the parsed text of a large table does not
    // pile up beside the model's.
    std::unique_ptr<TStream> stream = Package().ReadSST();
    if (!stream) return;
    x::TCT_Sst& sst = FXML->GetSst();
    sst.FOnReadSi = [this](TXpgElement* item) { OnSSTItem(item); };
    FXML->LoadFromStream(*stream);
    // FXML is used again for the workbook part, so the callback is taken off and the element
    // emptied once the strings are in.
    sst.FOnReadSi = nullptr;
    sst.Clear();
}

// The cast relies on this callback being set for the string items alone, whose element type is
// TCT_Rst. Cells refer to shared strings by position, so an item must be passed on even when its
// text is empty; the index AddRst returns is not needed here.
void TXLSReadXLSX::OnSSTItem(TXpgElement* item) {
    auto& si = static_cast<x::TCT_Rst&>(*item);
    AddRst(si);
    si.Clear();
}

// Returns the index of the string in the shared table. An item without runs is added as plain
// text, and so is one whose only run has no properties, since ReadRichText then gives no font
// runs; the rest go in as formatted strings.
int32_t TXLSReadXLSX::AddRst(const x::TCT_Rst& element) {
    TXc12DataSST& sst = *FManager->FSST;
    int32_t index = 0;
    if (element.FRXpgList.Count() == 0) {
        index = sst.FileAddString(element._FT);
    } else {
        UnicodeString text;
        std::vector<TXc12FontRun> fontRuns;
        ReadRichText(element, text, fontRuns);
        index = fontRuns.empty()
                    ? sst.FileAddString(text)
                    : sst.AddFormattedString(text, fontRuns.data(), int32_t(fontRuns.size()));
    }
    // The phonetic reading stays with the string for the file.
    const x::TCT_PhoneticRunXpgList& readings = element.FRPhXpgList;
    // The phonetic properties count by themselves: an item that has them but no phonetic runs
    // still gets a record, with an empty run list. When they are absent, the record keeps its own
    // defaults for font, type and alignment.
    if (readings.Count() > 0 || element.FPhoneticPr.Available()) {
        TXc12SSTPhonetic phonetic;
        for (int i = 0; i < readings.Count(); ++i) {
            const x::TCT_PhoneticRun& r = *readings.GetItems(i);
            phonetic.Runs.push_back({r.FSb, r.FEb, r.FT});
        }
        if (element.FPhoneticPr.Available()) {
            phonetic.FontId = element.FPhoneticPr.FFontId;
            phonetic.Type = element.FPhoneticPr.FType;
            phonetic.Alignment = element.FPhoneticPr.FAlignment;
        }
        // The reading is attached by index, so the string has to be in the table first.
        sst.SetPhonetic(index, std::move(phonetic));
    }
    return index;
}

// A string written in the cell itself joins the shared table too, and the caller gets its index.
// Text without runs or phonetic data takes the short way through AddString; anything richer goes
// through AddRst like an item of the shared strings part.
int32_t TXLSReadXLSX::AddInlineString(const x::TCT_Rst& element) {
    if (element.FRXpgList.Count() == 0 && element.FRPhXpgList.Count() == 0 &&
        !element.FPhoneticPr.Available())
        return FManager->FSST->AddString(element._FT);
    return AddRst(element);
}

// Hands the text, its font runs and its phonetic runs to the caller without adding a string to the
// shared table. The phonetic properties are not among the results. All three outputs are replaced,
// not appended to.
void TXLSReadXLSX::GetRst(const x::TCT_Rst& element, UnicodeString& text,
                          std::vector<TXc12FontRun>& runs, std::vector<TXc12PhoneticRun>& phonetic) {
    ReadRichText(element, text, runs);
    phonetic.clear();
    for (int i = 0; i < element.FRPhXpgList.Count(); ++i) {
        const x::TCT_PhoneticRun& r = *element.FRPhXpgList.GetItems(i);
        phonetic.push_back({r.FSb, r.FEb, r.FT});
    }
}

// Both outputs are emptied first. Once there are runs, the text is built from them alone and the
// element's own text is not used.
void TXLSReadXLSX::ReadRichText(const x::TCT_Rst& element, UnicodeString& text,
                                std::vector<TXc12FontRun>& fontRuns) {
    const x::TCT_REltXpgList& runs = element.FRXpgList;
    text.clear();
    fontRuns.clear();
    if (runs.Count() == 0) {
        text = element._FT;
        return;
    }
    // A first run without properties is the text before the first font run.
    TXc12XFEditor& editor = FManager->FStyleSheet->XFEditor();
    // A font run starts at the length of the text gathered so far, taken before the run's own text
    // is added. With the runs "ab" (no properties), "cd" (bold) and "ef" (no properties), the text
    // is "abcdef" and the font runs are 2 with the bold font and 4 with null.
    for (int i = 0; i < runs.Count(); ++i) {
        const x::TCT_RElt& r = *runs.GetItems(i);
        if (r.FRPr.Available()) {
            TXc12Font font;
            GetPrFont(r.FRPr, font);
            TXc12FontRun run;
            run.Index = int32_t(text.size());
            // The editor supplies the font that the run points at, so the local font may go out of
            // scope.
            run.Font = editor.UseRequiredFont(font);
            fontRuns.push_back(run);
        } else if (i > 0) {
            // A later run without properties still needs an entry, with a null font; otherwise the
            // font of the run before it would stretch over this text.
            TXc12FontRun run;
            run.Index = int32_t(text.size());
            run.Font = nullptr;
            fontRuns.push_back(run);
        }
        // Must stay after the index has been taken, or the font would begin behind its own text.
        text += r.FT;
    }
}

// ---- connections ------------------------------------------------------------------------------

void TXLSReadXLSX::ReadConnections() {
    // The model parses this part itself, without FXML. A package that has no such part leaves the
    // connections as they are; ReadMetadata works the same way.
    std::unique_ptr<TStream> stream = Package().ReadConnections();
    if (!stream) return;
    FManager->FWorkbook->Connections.LoadFromStream(*stream);
}

void TXLSReadXLSX::ReadMetadata() {
    std::unique_ptr<TStream> stream = Package().ReadMetadata();
    if (!stream) return;
    FManager->FWorkbook->Metadata.LoadFromStream(*stream);
}

// ---- the workbook part ----------------------------------------------------------------------

void TXLSReadXLSX::ReadWorkbook() {
    // Runs in two stages: the defined names reach the model through the callback during the parse,
    // and the rest is copied from the parsed tree afterwards. LoadSheetNamesFromStream uses this
    // method too, so it must not depend on the styles or strings having been read.
    std::unique_ptr<TStream> stream = Package().ReadWorkbook();
    if (!stream) return;
    x::TCT_Workbook& wb = FXML->GetWorkbook();
    // At this point the model has none of this file's sheets yet, which is why the check of a
    // name's sheet index waits until the end of the method.
    wb.FDefinedNames.FOnReadDefinedName = [this](TXpgElement* item) { OnDefinedName(item); };
    FXML->LoadFromStream(*stream);
    wb.FDefinedNames.FOnReadDefinedName = nullptr;

    TXc12DataWorkbook& model = *FManager->FWorkbook;
    // The single elements from here on are copied without asking whether the file had them; for a
    // missing one the model receives the values the parsed element holds by default.
    TXc12FileVersion& version = model.FileVersion;
    version.AppName = wb.FFileVersion.FAppName;
    version.LastEdited = wb.FFileVersion.FLastEdited;
    version.LowestEdited = wb.FFileVersion.FLowestEdited;
    version.RupBuild = wb.FFileVersion.FRupBuild;
    version.CodeName = wb.FFileVersion.FCodeName;

    model.FileSharing.ReadOnlyReccomended = wb.FFileSharing.FReadOnlyRecommended;
    model.FileSharing.Username = wb.FFileSharing.FUserName;
    model.FileSharing.ReservationPassword = wb.FFileSharing.FReservationPassword;

    const x::TCT_WorkbookPr& e = wb.FWorkbookPr;
    TXc12WorkbookPr& pr = model.WorkbookPr;
    pr.Date1904 = e.FDate1904;
    pr.ShowObjects = Enum(e.FShowObjects, x12oAll);
    pr.ShowBorderUnselectedTables = e.FShowBorderUnselectedTables;
    pr.FilterPrivacy = e.FFilterPrivacy;
    pr.PromptedSolutions = e.FPromptedSolutions;
    pr.ShowInkAnnotation = e.FShowInkAnnotation;
    pr.BackupFile = e.FBackupFile;
    pr.SaveExternalLinkValues = e.FSaveExternalLinkValues;
    pr.UpdateLinks = Enum(e.FUpdateLinks, pr.UpdateLinks);
    pr.CodeName = e.FCodeName;
    pr.HidePivotFieldList = e.FHidePivotFieldList;
    pr.ShowPivotChartFilter = e.FShowPivotChartFilter;
    pr.AllowRefreshQuery = e.FAllowRefreshQuery;
    pr.PublishItems = e.FPublishItems;
    pr.CheckCompatibility = e.FCheckCompatibility;
    pr.AutoCompressPictures = e.FAutoCompressPictures;
    pr.RefreshAllConnections = e.FRefreshAllConnections;
    pr.DefaultThemeVersion = e.FDefaultThemeVersion;

    const x::TCT_WorkbookProtection& p = wb.FWorkbookProtection;
    model.WorkbookProtection.WorkbookPassword = p.FWorkbookPassword;
    model.WorkbookProtection.RevisionPassword = p.FRevisionsPassword;
    model.WorkbookProtection.LockStructure = p.FLockStructure;
    model.WorkbookProtection.LockWindows = p.FLockWindows;
    model.WorkbookProtection.LockRevision = p.FLockRevision;

    const x::TCT_SheetXpgList& sheets = wb.FSheets.FSheetXpgList;
    const x::TCT_BookViewXpgList& views = wb.FBookViews.FWorkbookViewXpgList;
    // The model's existing views are replaced when the file brings its own, and stay when it has
    // none.
    if (views.Count() > 0) model.BookViews.Clear(false);
    for (int i = 0; i < views.Count(); ++i) {
        const x::TCT_BookView& v = *views.GetItems(i);
        TXc12BookView& b = *model.BookViews.Add();
        b.Visibility = Enum(v.FVisibility, x12vVisible);
        b.Minimized = v.FMinimized;
        b.ShowHorizontalScroll = v.FShowHorizontalScroll;
        b.ShowVerticalScroll = v.FShowVerticalScroll;
        b.ShowSheetTabs = v.FShowSheetTabs;
        b.XWindow = v.FXWindow;
        b.YWindow = v.FYWindow;
        b.WindowWidth = v.FWindowWidth;
        b.WindowHeight = v.FWindowHeight;
        b.TabRatio = v.FTabRatio;
        // The active and the first visible tab point at a sheet; a position
        // past the sheets (or below 0) becomes the first sheet.
        b.FirstSheet = v.FFirstSheet >= 0 && v.FFirstSheet < sheets.Count() ? v.FFirstSheet : 0;
        // With 3 sheets, a tab of 2 stays, while 3 or -1 becomes 0.
        b.ActiveTab = v.FActiveTab >= 0 && v.FActiveTab < sheets.Count() ? v.FActiveTab : 0;
        b.AutoFilterDateGrouping = v.FAutoFilterDateGrouping;
        ReadExtensions(v.FExtLst, b.ExtLst);
    }

    model.FunctionGroups.BuiltInGroupCount = wb.FFunctionGroups.FBuiltInGroupCount;
    for (int i = 0; i < wb.FFunctionGroups.FFunctionGroupXpgList.Count(); ++i)
        model.FunctionGroups.Add(wb.FFunctionGroups.FFunctionGroupXpgList.GetItems(i)->FName);

    const x::TCT_CalcPr& c = wb.FCalcPr;
    TXc12CalcPr& calc = model.CalcPr;
    calc.CalcId = c.FCalcId;
    calc.CalcMode = Enum(c.FCalcMode, calc.CalcMode);
    calc.FullCalcOnLoad = c.FFullCalcOnLoad;
    calc.RefMode = Enum(c.FRefMode, calc.RefMode);
    calc.Iterate = c.FIterate;
    calc.IterateCount = c.FIterateCount;
    calc.IterateDelta = c.FIterateDelta;
    calc.FullPrecision = c.FFullPrecision;
    calc.CalcCompleted = c.FCalcCompleted;
    calc.CalcOnSave = c.FCalcOnSave;
    calc.ConcurrentCalc = c.FConcurrentCalc;
    calc.ConcurrentManualCount = c.FConcurrentManualCount;
    calc.ForceFullCalc = c.FForceFullCalc;

    if (!wb.FOleSize.FRef.empty()) {
        int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
        // The parser fills column before row, whereas the area takes both rows first and then both
        // columns. A reference that can not be parsed leaves the model's OleSize alone.
        if (AreaStrToColRow(wb.FOleSize.FRef, col1, row1, col2, row2))
            model.OleSize = TXLSCellArea{row1, row2, col1, col2};
    }

    for (int i = 0; i < wb.FFileRecoveryPrXpgList.Count(); ++i) {
        const x::TCT_FileRecoveryPr& r = *wb.FFileRecoveryPrXpgList.GetItems(i);
        TXc12FileRecoveryPr& f = *model.FileRecoveryPrs.Add();
        f.AutoRecover = r.FAutoRecover;
        f.CrashSave = r.FCrashSave;
        f.DataExtractLoad = r.FDataExtractLoad;
        f.RepairLoad = r.FRepairLoad;
    }

    ReadWorkbookViewsAndPublishing(wb);

    for (int i = 0; i < sheets.Count(); ++i) {
        // The sheets keep the file's order, and ReadSheets later makes the worksheets in that same
        // order.
        const x::TCT_Sheet& s = *sheets.GetItems(i);
        if (s.FR_Id.empty()) continue; // a sheet without its part
        TXc12Sheet& sheet = *model.Sheets.Add();
        sheet.Name = s.FName;
        sheet.SheetId = s.FSheetId;
        sheet.State = Enum(s.FState, x12vVisible);
        sheet.RId = s.FR_Id;
    }
    // Has to wait until the list is complete, because a new name must also avoid those of later
    // sheets, and has to come before ReadSheets copies the names into the worksheets.
    RenameSameNamedSheets(model.Sheets);

    ReadKeptReferences(wb);

    // A name local to a sheet must name one of the sheets read.
    if (TXc12DefinedNames* names = model.DefinedNames.get()) {
        // With 3 sheets, indexes 0 to 2 pass and 3 raises, which ends the load. The value 65535 is
        // let through, and so are deleted names. A name with empty text is a built-in one, so the
        // message takes its text from the built-in id.
        for (int32_t i = 0; i < names->Count(); ++i) {
            const TXc12DefinedName* n = names->GetItems(i);
            if (n && !n->Deleted && n->LocalSheetId >= model.Sheets.Count() &&
                n->LocalSheetId != 65535)
                throw VURORException(u"Defined name \"" +
                                     (n->Name.empty() ? Xc12BuiltInNameText(n->BuiltIn) : n->Name) +
                                     u"\" belongs to sheet index " + XmlIntToStr(n->LocalSheetId) +
                                     u", but the workbook has " +
                                     XmlIntToStr(model.Sheets.Count()) + u" sheets");
        }
    }
    // The parsed tree has been copied by now; the references into it taken above must not be used
    // after this.
    wb.Clear();
}

// Reads from the parsed tree, so ReadWorkbook has to call it before it clears that tree.
void TXLSReadXLSX::ReadWorkbookViewsAndPublishing(const x::TCT_Workbook& wb) {
    TXc12DataWorkbook& model = *FManager->FWorkbook;
    const x::TCT_CustomWorkbookViewXpgList& custom = wb.FCustomWorkbookViews.FCustomWorkbookViewXpgList;
    for (int i = 0; i < custom.Count(); ++i) {
        const x::TCT_CustomWorkbookView& e = *custom.GetItems(i);
        TXc12CustomWorkbookView& v = *model.CustomWorkbookViews.Add();
        v.Name = e.FName;
        v.Guid = e.FGuid;
        v.AutoUpdate = e.FAutoUpdate;
        v.MergeInterval = e.FMergeInterval;
        v.ChangesSavedWin = e.FChangesSavedWin;
        v.OnlySync = e.FOnlySync;
        v.PersonalView = e.FPersonalView;
        v.IncludePrintSettings = e.FIncludePrintSettings;
        v.IncludeHiddenRowCol = e.FIncludeHiddenRowCol;
        v.Maximized = e.FMaximized;
        v.Minimized = e.FMinimized;
        v.ShowHorizontalScroll = e.FShowHorizontalScroll;
        v.ShowVerticalScroll = e.FShowVerticalScroll;
        v.ShowSheetTabs = e.FShowSheetTabs;
        v.XWindow = e.FXWindow;
        v.YWindow = e.FYWindow;
        v.WindowWidth = e.FWindowWidth;
        v.WindowHeight = e.FWindowHeight;
        v.TabRatio = e.FTabRatio;
        v.ActiveSheetId = e.FActiveSheetId;
        v.ShowFormulaBar = e.FShowFormulaBar;
        v.ShowStatusbar = e.FShowStatusbar;
        v.ShowComments = GetEnum(e.FShowComments, x12cCommIndicator);
        v.ShowObjects = GetEnum(e.FShowObjects, x12oAll);
        ReadExtensions(e.FExtLst, v.ExtLst);
    }

    model.SmartTagPr.Embed = wb.FSmartTagPr.FEmbed;
    model.SmartTagPr.Show = GetEnum(wb.FSmartTagPr.FShow, x12smtAll);
    const x::TCT_SmartTagTypeXpgList& types = wb.FSmartTagTypes.FSmartTagTypeXpgList;
    for (int i = 0; i < types.Count(); ++i) {
        const x::TCT_SmartTagType& e = *types.GetItems(i);
        TXc12SmartTagType& t = *model.SmartTagTypes.Add();
        t.NamespaceUri = e.FNamespaceUri;
        t.Name = e.FName;
        t.Url = e.FUrl;
    }

    const x::TCT_WebPublishing& w = wb.FWebPublishing;
    TXc12WebPublishing& web = model.WebPublishing;
    web.Css = w.FCss;
    web.Thicket = w.FThicket;
    web.LongFileNames = w.FLongFileNames;
    web.Vml = w.FVml;
    web.AllowPng = w.FAllowPng;
    web.TargetScreenSize = GetEnum(w.FTargetScreenSize, x12tss800x600);
    web.Dpi = w.FDpi;
    web.CodePage = w.FCodePage;

    const x::TCT_WebPublishObjectXpgList& objects = wb.FWebPublishObjects.FWebPublishObjectXpgList;
    for (int i = 0; i < objects.Count(); ++i) {
        const x::TCT_WebPublishObject& e = *objects.GetItems(i);
        TXc12WebPublishObject& o = *model.WebPublishObjects.Add();
        o.Id = e.FId;
        o.DivId = e.FDivId;
        o.SourceObject = e.FSourceObject;
        o.DestinationFile = e.FDestinationFile;
        o.Title = e.FTitle;
        o.AutoRepublish = e.FAutoRepublish;
    }
}

// Called during the parse, once for a defined name; the cast relies on the callback being set for
// that element type alone.
void TXLSReadXLSX::OnDefinedName(TXpgElement* item) {
    auto& e = static_cast<x::TCT_DefinedName&>(*item);
    TXc12DefinedNames* names = FManager->FWorkbook->DefinedNames.get();
    if (!names) return;
    // Every name is kept, whatever its text: the workbook's own and the
    // producer's private ones alike.
    const int32_t local = e.FLocalSheetId < 0 ? -1 : e.FLocalSheetId;
    // A negative index of whatever size becomes -1, for a name that belongs to no single sheet; 0
    // and above is the position of the sheet the name is local to.
    TXc12DefinedName* n = names->Add(e.FName, local);
    n->SetContent(e.FContent);
    n->Comment = e.FComment;
    n->CustomMenu = e.FCustomMenu;
    n->Description = e.FDescription;
    n->Help = e.FHelp;
    n->StatusBar = e.FStatusBar;
    n->FunctionGroupId = e.FFunctionGroupId;
    n->ShortcutKey = e.FShortcutKey;
    n->Hidden = e.FHidden;
    n->Function = e.FFunction;
    n->VbProcedure = e.FVbProcedure;
    n->Xlm = e.FXlm;
    n->PublishToServer = e.FPublishToServer;
    n->WorkbookParameter = e.FWorkbookParameter;
    // The name is in the model now, so the element gives up its text before the parse goes on.
    e.Clear();
}

void TXLSReadXLSX::RenameSameNamedSheets(TXc12Sheets& sheets) {
    // Sheet names are one in any letter case. A later sheet of a name taken
    // gets the first free "name (n)" (the name cut to fit 31 characters):
    // a workbook of two such sheets can not be written back.
    std::unordered_set<UnicodeString> taken;
    // This set holds the names of all sheets, the later ones included, while the second holds
    // those already passed. Take "Data", "DATA", "Data (2)": the second sheet clashes with the
    // first, "DATA (2)" is refused because the third sheet has it, and the sheet becomes "DATA
    // (3)". The third keeps its name.
    for (int32_t i = 0; i < sheets.Count(); ++i)
        taken.insert(Xc12UpperCase(sheets.GetItems(i)->Name));
    std::unordered_set<UnicodeString> seen;
    for (int32_t i = 0; i < sheets.Count(); ++i) {
        TXc12Sheet& sheet = *sheets.GetItems(i);
        if (seen.insert(Xc12UpperCase(sheet.Name)).second) continue;
        UnicodeString name;
        // The loop ends because a new number gives a new name and the set is finite. The tail "
        // (2)" takes 4 of the 31 characters and leaves 27 for the name; a longer number leaves
        // fewer.
        for (int32_t n = 2;; ++n) {
            const UnicodeString tail = u" (" + XmlIntToStr(n) + u")";
            name = sheet.Name.substr(0, 31 - tail.size()) + tail;
            if (!taken.count(Xc12UpperCase(name))) break;
        }
        // Reported before the sheet's name is replaced, as the message quotes the old one. The
        // sheet number in it counts from 1.
        if (FManager->FErrors)
            FManager->FErrors->Warning(u"\"" + sheet.Name +
                                           u"\" is the name of an earlier sheet; sheet " +
                                           XmlIntToStr(i + 1) + u" is read as \"" + name + u"\"",
                                       kErrSheetRenamed);
        // The new name counts as taken at once, so a further sheet of the same name moves on:
        // three sheets "A" become "A", "A (2)" and "A (3)".
        taken.insert(Xc12UpperCase(name));
        seen.insert(Xc12UpperCase(name));
        sheet.Name = name;
    }
}

// ---- the sheets -----------------------------------------------------------------------------

void TXLSReadXLSX::ReadSheets() {
    // Works in two passes. The first makes all the worksheets with their names and states, the
    // second reads the parts, so a sheet being read can already find the ones after it.
    TXc12Sheets& sheets = FManager->FWorkbook->Sheets;
    TXc12DataWorksheets& worksheets = *FManager->FWorksheets;
    for (int32_t i = 0; i < sheets.Count(); ++i) {
        const TXc12Sheet& s = *sheets.GetItems(i);
        TXc12DataWorksheet* sheet = worksheets.Add(s.SheetId);
        sheet->Name = s.Name;
        sheet->State = s.State;
        sheet->RId = s.RId;
    }
    for (int32_t i = 0; i < worksheets.Count(); ++i) {
        // ReadSheet and ReadChartSheet are given just the relationship id and ReadComments nothing
        // at all, so the current sheet has to be set before they are called.
        FCurrSheet = worksheets.GetItems(i);
        FManager->FFileData->AddSaveSheet(FCurrSheet->RId, *FCurrSheet);
        FCurrSheet->IsChartSheet = Package().SheetIsChartSheet(FCurrSheet->RId);
        FCurrSheet->IsDialogSheet = Package().SheetIsDialogSheet(FCurrSheet->RId);
        // Belongs between the two flags and the branch below: it compares the part with the kind
        // the flags tell and may change them, which changes the branch taken.
        KeepSheetOfOtherKind(*FCurrSheet);
        if (FCurrSheet->IsChartSheet) {
            ReadChartSheet(FCurrSheet->RId);
        } else if (!FCurrSheet->IsDialogSheet) {
            // A dialog sheet's part stays in the package as it was read.
            ReadSheet(FCurrSheet->RId);
            ReadComments();
        }
    }
    FCurrSheet = nullptr;
    // The list served to carry the names, states and ids from ReadWorkbook to here; from now on
    // the worksheets hold them.
    sheets.Clear();
}

UnicodeString TXLSReadXLSX::SheetPartRoot(const UnicodeString& rId) {
    // An empty result means that the kind could not be told: there is no such relationship, its
    // target lies outside the package, the part is missing, or it can not be read up to its first
    // tag.
    TOPCItem* item = Package().FWorkbook ? Package().FWorkbook->Find(rId) : nullptr;
    if (!item || item->FTargetMode != otmInternal || !Package().Zip() ||
        Package().Zip()->Find(item->AbsoluteTarget()) < 0)
        return UnicodeString();
    // Only the first tag is read, and nothing of the part is taken: the
    // part's reader (or its keeping) reads it whole and tells of its faults.
    try {
        std::unique_ptr<TStream> stream = Package().Zip()->OpenStream(item->AbsoluteTarget());
        TSmallReads start(*stream);
        TRootTagReader reader;
        reader.LoadFromStream(start);
        return reader.FRoot;
    } catch (const std::exception&) {
        // The fault is not reported here; the caller takes the empty name as no objection, and the
        // sheet goes its usual way.
        return UnicodeString();
    }
}

void TXLSReadXLSX::KeepSheetOfOtherKind(TXc12DataWorksheet& sheet) {
    // A sheet's part is read by the kind its relationship names; a part
    // whose root is of another kind (a dialog sheet's under a worksheet's
    // relationship) would read as an empty sheet of that kind and lose what
    // it holds: it is kept as read and written back as it was, as dialog
    // sheets are.
    const char16_t* expected = sheet.IsChartSheet    ? u"chartsheet"
                               : sheet.IsDialogSheet ? u"dialogsheet"
                                                     : u"worksheet";
    const UnicodeString root = SheetPartRoot(sheet.RId);
    // An unknown root is not treated as a wrong one, so the flags stay as the relationship set
    // them.
    if (root.empty() || root == expected) return;
    if (FManager->FErrors)
        FManager->FErrors->Warning(u"sheet \"" + sheet.Name + u"\": its relationship names a " +
                                       expected + u" part, but the part holds a \"" + root +
                                       u"\"; the sheet is kept as read, without its cells",
                                   kErrCellValueRead);
    // The dialog flag stands here for "keep the part as it is", whatever the root was. A chart
    // sheet's part under a worksheet's relationship is also kept this way and not read as a chart
    // sheet. The chart flag must go, because ReadSheets tests it first.
    sheet.IsChartSheet = false;
    sheet.IsDialogSheet = true;
}

// ---- the package reader of the workbook component -----------------------------------------------

void XLSAddPackageReader(TXLSPackageIO& io) {
    // A reader is made for the one call and passes no formula handler, so it creates its own. What
    // was read stays in the manager.
    io.read = [](TXc12Manager& manager, TStream& stream) {
        TXLSReadXLSX reader(&manager);
        reader.LoadFromStream(stream);
    };
    // The manager is filled with the workbook part's data here too, so it is not left untouched by
    // asking for the names.
    io.sheetNames = [](TXc12Manager& manager, TStream& stream, std::vector<UnicodeString>& names) {
        TXLSReadXLSX reader(&manager);
        reader.LoadSheetNamesFromStream(stream, names);
    };
}
