// The xlsx writer: the save road and its part order, the application
// properties, the workbook part with its defined names, and the shared
// strings with their rich text.
#include "workbook/package/XLSWriteXLSX5.h"

#include <algorithm>
#include <set>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/xpgParseDocPropsApp.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {
// The calculation engine id a model starts with.
constexpr int32_t kDefaultCalcId = 125725;
} // namespace

// FOwnFormulas is declared before FFormulas in the class, so it is built first and FFormulas can
// take its pointer. A codec passed in is only borrowed: FOwnFormulas then stays empty, and the
// caller must keep its codec alive as long as the writer.
TXLSWriteXLSX::TXLSWriteXLSX(TXc12Manager* manager, TXLSFormulaHandler* formulas)
    : FManager(manager),
      FOwnFormulas(formulas ? nullptr : std::make_unique<TXLSFormulaHandler>(*manager)),
      FFormulas(formulas ? formulas : FOwnFormulas.get()),
      FXML(std::make_unique<x::TXPGDocXLSX>()) {
    // The document has one worksheet element that serves every sheet, so its two callbacks are set
    // once here. They capture this, which stays valid because the writer can not be copied or
    // moved.
    x::TCT_Worksheet& ws = FXML->GetWorksheet();
    ws.FMergeCells.FOnWriteMergeCell = [this](TXpgElement* item, bool& more) {
        OnWriteMergeCell(item, more);
    };
    ws.FHyperlinks.FOnWriteHyperlink = [this](TXpgElement* item, bool& more) {
        OnWriteHyperlink(item, more);
    };
}

TXLSWriteXLSX::~TXLSWriteXLSX() = default;

// The package is opened first and committed last; an exception from a step in between leaves it
// uncommitted. The workbook part follows the sheets because it lists their relationship ids and
// reads FResultsMissing, which tells whether a formula went out without a result.
void TXLSWriteXLSX::SaveToStream(TStream& stream) {
    TXc12FileData& fileData = *FManager->FFileData;
    fileData.BeginSaveToStream(stream);
    BeginWriteWorkbook();
    WriteDocPropsApp();
    WriteStyles();
    for (int32_t i = 0; i < FManager->FWorksheets->Count(); ++i) {
        const TXc12DataWorksheet& sheet = *FManager->FWorksheets->GetItems(i);
        // The chart test comes before the dialog test, and EndWriteWorkbook picks the relationship
        // id in the same order. Keep the two in step, or a sheet would be listed under the id of
        // another kind of part.
        if (sheet.IsChartSheet) {
            WriteChartSheet(i);
        } else if (sheet.IsDialogSheet) {
            // A dialog sheet goes back as the kept part it was read from.
            WarnCellsNotSaved(sheet, u"dialog sheet");
            // EndWriteWorkbook uses this same id as the sheet's reference, so an empty one would
            // leave a sheet entry that points to no part. Raising here stops the save before the
            // commit.
            if (KeptSheetId(sheet).empty())
                throw VURORException(u"Sheet \"" + sheet.Name +
                                     u"\" is a dialog sheet whose part was not read from a file; "
                                     u"it can not be saved");
        } else {
            WriteSheet(i);
        }
    }
    WriteSST();
    WriteConnections();
    WriteMetadata();
    EndWriteWorkbook();
    // Reached only when every step before it has returned without an exception.
    fileData.CommitSaveToStream();
}

// All parts of a save share the one document root, so the list is emptied first; otherwise the
// namespaces of the part written before would stay and be repeated. It must be called before each
// part is saved.
void TXLSWriteXLSX::SetRootAttributes(bool relationships) {
    TStringXpgList& lines = FXML->FRoot.FRootAttributes;
    lines.Clear();
    lines.Add(u"xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"");
    if (relationships)
        lines.Add(u"xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                  u"relationships\"");
}

// The part is built whole in memory and then handed to the package, unlike the shared strings,
// which go straight into their entry. With close false the item stays open for more work by the
// package.
void TXLSWriteXLSX::WritePart(TOPCItem* item, const xpgPElement::TXpgClass& rootClass, bool close) {
    TMemoryStream stream;
    FXML->SaveToStream(stream, rootClass);
    // Saving leaves the position behind the last byte, so it is put back to the start before the
    // package gets the stream.
    stream.SetPosition(0);
    Package().ItemWrite(item, stream);
    if (close) Package().ItemClose(item);
}

void TXLSWriteXLSX::BeginWriteWorkbook() {
    // A kept macro project makes the workbook a macro-enabled one.
    Package().CreateWorkbook(FManager->FFileData->GetHasMacros());
}

// The properties object is changed in place: the application, its version and the two vectors are
// replaced, and properties not named here keep the values they had.
void TXLSWriteXLSX::WriteDocPropsApp() {
    TXc12FileData& fileData = *FManager->FFileData;
    xpgParseDocPropsApp::TCT_Properties& p = fileData.FDocPropsApp->GetProperties();
    p.FApplication = u"Microsoft Excel";
    p.FAppVersion = u"12.000";
    // Counts the whole sheet list, chart and dialog sheets included. The same number is used for
    // the heading count and the size of the titles, so the two agree: three sheets give the pair
    // "Worksheets", 3 and three titles.
    const int32_t sheets = FManager->FWorksheets->Count();
    // The two vectors hold the saved sheets alone: members of other types a
    // file's vectors had would no longer match their size.
    xpgParseDocPropsApp::TCT_Vector& pairs = p.FHeadingPairs.FVt_Vector;
    pairs.Clear();
    // The size counts variants, not pairs: one heading is a name variant followed by a number
    // variant, hence 2. The order of the two Add calls below matters for the same reason.
    pairs.FSize = 2;
    pairs.FBaseType = xpgParseDocPropsApp::stvbtVariant;
    xpgParseDocPropsApp::TCT_VariantXpgList& variants = pairs.CreateTCT_VariantXpgList();
    variants.Add()->FVt_Lpstr = u"Worksheets";
    variants.Add()->FVt_I4 = sheets;
    xpgParseDocPropsApp::TCT_Vector& titles = p.FTitlesOfParts.FVt_Vector;
    titles.Clear();
    titles.FSize = sheets;
    titles.FBaseType = xpgParseDocPropsApp::stvbtLpstr;
    // Titles follow the model's sheet order, one for each sheet, which makes the vector as long as
    // the size set above.
    for (int32_t i = 0; i < sheets; ++i)
        titles.FVt_LpstrXpgList.Add(FManager->FWorksheets->GetItems(i)->Name);
    TMemoryStream stream;
    fileData.FDocPropsApp->SaveToStream(stream);
    stream.SetPosition(0);
    Package().AddDocPropsApp(stream);
}

// ---- the workbook part -------------------------------------------------------------------

void TXLSWriteXLSX::EndWriteWorkbook() {
    // The element belongs to the shared document: it is filled from the model here, written, and
    // cleared at the end. Most lists below are appended to, so it has to be empty on entry.
    x::TCT_Workbook& wb = FXML->GetWorkbook();
    const TXc12DataWorkbook& model = *FManager->FWorkbook;
    // A sheet keeps its id (defined names and other programs' parts name
    // sheets by it) unless another sheet has it or it is none.
    std::set<int32_t> ids;
    // Starts above the highest id in use, and at 1 at the least, so a number handed out later can
    // not meet an id that another sheet keeps. Ids 3, 3 and 0 make next 4: the first sheet keeps
    // 3, the second gets 4 and the third 5.
    int32_t next = 1;
    for (int32_t i = 0; i < FManager->FWorksheets->Count(); ++i)
        next = std::max(next, FManager->FWorksheets->GetItems(i)->SheetId + 1);
    // Sheets are listed in model order, and i + 1 is the number their part is asked for by, so
    // this loop and the one in SaveToStream must walk the same unchanged list.
    for (int32_t i = 0; i < FManager->FWorksheets->Count(); ++i) {
        const TXc12DataWorksheet* sheet = FManager->FWorksheets->GetItems(i);
        x::TCT_Sheet* e = wb.FSheets.FSheetXpgList.Add();
        e->FName = sheet->Name;
        // The test for a positive id comes first, so 0 and negative ids are not put into the set.
        // Ids taken from next need no entry there, as they lie above all ids of the model.
        e->FSheetId =
            sheet->SheetId > 0 && ids.insert(sheet->SheetId).second ? sheet->SheetId : next++;
        e->FState = uint8_t(sheet->State);
        // The package returns the item the sheet was written to.
        e->FR_Id = sheet->IsChartSheet    ? Package().CreateChartSheet(i + 1)->GetId()
                   : sheet->IsDialogSheet ? KeptSheetId(*sheet)
                                          : Package().CreateSheet(i + 1)->GetId();
    }
    WriteWorkbookKept(wb);

    const TXc12FileVersion& version = model.FileVersion;
    wb.FFileVersion.FAppName = version.AppName;
    wb.FFileVersion.FLastEdited = version.LastEdited;
    wb.FFileVersion.FLowestEdited = version.LowestEdited;
    wb.FFileVersion.FRupBuild = version.RupBuild;
    wb.FFileVersion.FCodeName = version.CodeName;

    wb.FFileSharing.FReadOnlyRecommended = model.FileSharing.ReadOnlyReccomended;
    wb.FFileSharing.FUserName = model.FileSharing.Username;
    wb.FFileSharing.FReservationPassword = model.FileSharing.ReservationPassword;

    const TXc12WorkbookPr& pr = model.WorkbookPr;
    x::TCT_WorkbookPr& e = wb.FWorkbookPr;
    e.FDate1904 = pr.Date1904;
    e.FShowObjects = uint8_t(pr.ShowObjects);
    e.FShowBorderUnselectedTables = pr.ShowBorderUnselectedTables;
    e.FFilterPrivacy = pr.FilterPrivacy;
    e.FPromptedSolutions = pr.PromptedSolutions;
    e.FShowInkAnnotation = pr.ShowInkAnnotation;
    e.FBackupFile = pr.BackupFile;
    e.FSaveExternalLinkValues = pr.SaveExternalLinkValues;
    e.FUpdateLinks = uint8_t(pr.UpdateLinks);
    e.FCodeName = pr.CodeName;
    e.FHidePivotFieldList = pr.HidePivotFieldList;
    e.FShowPivotChartFilter = pr.ShowPivotChartFilter;
    e.FAllowRefreshQuery = pr.AllowRefreshQuery;
    e.FPublishItems = pr.PublishItems;
    e.FCheckCompatibility = pr.CheckCompatibility;
    e.FAutoCompressPictures = pr.AutoCompressPictures;
    e.FRefreshAllConnections = pr.RefreshAllConnections;
    e.FDefaultThemeVersion = pr.DefaultThemeVersion;

    const TXc12WorkbookProtection& protection = model.WorkbookProtection;
    wb.FWorkbookProtection.FWorkbookPassword = protection.WorkbookPassword;
    wb.FWorkbookProtection.FRevisionsPassword = protection.RevisionPassword;
    wb.FWorkbookProtection.FLockStructure = protection.LockStructure;
    wb.FWorkbookProtection.FLockWindows = protection.LockWindows;
    wb.FWorkbookProtection.FLockRevision = protection.LockRevision;

    for (int32_t i = 0; i < model.BookViews.Count(); ++i) {
        const TXc12BookView& v = *model.BookViews.GetItems(i);
        x::TCT_BookView* b = wb.FBookViews.FWorkbookViewXpgList.Add();
        b->FVisibility = uint8_t(v.Visibility);
        b->FMinimized = v.Minimized;
        b->FShowHorizontalScroll = v.ShowHorizontalScroll;
        b->FShowVerticalScroll = v.ShowVerticalScroll;
        b->FShowSheetTabs = v.ShowSheetTabs;
        b->FXWindow = v.XWindow;
        b->FYWindow = v.YWindow;
        b->FWindowWidth = v.WindowWidth;
        b->FWindowHeight = v.WindowHeight;
        b->FTabRatio = v.TabRatio;
        b->FFirstSheet = v.FirstSheet;
        b->FActiveTab = v.ActiveTab;
        b->FAutoFilterDateGrouping = v.AutoFilterDateGrouping;
        WriteExtensions(v.ExtLst, b->FExtLst);
    }

    wb.FFunctionGroups.FBuiltInGroupCount = model.FunctionGroups.BuiltInGroupCount;
    for (int32_t i = 0; i < model.FunctionGroups.Count(); ++i)
        wb.FFunctionGroups.FFunctionGroupXpgList.Add()->FName = model.FunctionGroups.GetItems(i);

    const TXc12CalcPr& calc = model.CalcPr;
    x::TCT_CalcPr& c = wb.FCalcPr;
    // The calculation engine's id as read, or 0 once the engine calculated
    // the results of a changed workbook; the model's default (a new
    // workbook's) is written as 0, and alone writes no calcPr.
    c.FCalcId = calc.CalcId == kDefaultCalcId ? 0 : calc.CalcId;
    // Tells an id of 0 that is meant from the 0 that stands for the default. A model id of 0 gives
    // 0 with the flag true, 125725 gives 0 with the flag false, and any other id is written as it
    // is with the flag true.
    c.FCalcIdSet = calc.CalcId != kDefaultCalcId;
    c.FCalcMode = uint8_t(calc.CalcMode);
    // Either reason is enough. The model is not changed, so a missing result affects this save's
    // output and not the workbook's own setting.
    c.FFullCalcOnLoad = calc.FullCalcOnLoad || FResultsMissing;
    c.FRefMode = uint8_t(calc.RefMode);
    c.FIterate = calc.Iterate;
    c.FIterateCount = calc.IterateCount;
    c.FIterateDelta = calc.IterateDelta;
    c.FFullPrecision = calc.FullPrecision;
    c.FCalcCompleted = calc.CalcCompleted;
    c.FCalcOnSave = calc.CalcOnSave;
    c.FConcurrentCalc = calc.ConcurrentCalc;
    c.FConcurrentManualCount = calc.ConcurrentManualCount;
    c.FForceFullCalc = calc.ForceFullCalc;

    // The name list may be null, which counts as no names. The number covers all slots, deleted
    // names included; OnWriteDefinedName skips those.
    const int32_t names = model.DefinedNames ? model.DefinedNames->Count() : 0;
    if (names > 0)
        wb.FOnWriteDefinedNames = [this](TXpgElement*, bool& more) { OnWriteDefinedNames(more); };
    // FCurrCount and FCurrIndex are the cursor that the pull callbacks share, also used for the
    // shared strings. They must be set again before each part that pulls through them, and
    // FCurrIndex has to be 0 for OnWriteDefinedNames to open the list.
    FCurrCount = names;
    FCurrIndex = 0;
    wb.FDefinedNames.FOnWriteDefinedName = [this](TXpgElement* item, bool& more) {
        OnWriteDefinedName(item, more);
    };

    // The model starts with the area A1: that one is no size a file gave.
    const TXLSCellArea& ole = model.OleSize;
    // Columns and rows count from 0, so the area A1 is four zeros; one value other than 0 is
    // enough for the size to be written.
    if (ole.Col1 != 0 || ole.Row1 != 0 || ole.Col2 != 0 || ole.Row2 != 0)
        wb.FOleSize.FRef = CellAreaToAreaStr(ole);

    WriteWorkbookViewsAndPublishing(wb);

    // The sheet entries carry relationship ids, so this part needs the relationships namespace as
    // well as the main one.
    SetRootAttributes(true);
    // The workbook item stays in the write state: closing the package writes
    // its relationship part.
    WritePart(Package().FWorkbook, x::TCT_Workbook::StaticClass(), false);
    // The lists were filled with Add, so without this a second save through the same writer would
    // append its sheets and views to the old ones.
    wb.Clear();
    // The callback is set only when the model has names. It is taken away again so that a later
    // save without names does not find the old one still in place.
    wb.FOnWriteDefinedNames = nullptr;
}

// Called by EndWriteWorkbook while the workbook element is being filled, before the part is
// written. It appends to the element's lists and relies on them being empty; an empty model list
// adds no entries.
void TXLSWriteXLSX::WriteWorkbookViewsAndPublishing(x::TCT_Workbook& wb) {
    const TXc12DataWorkbook& model = *FManager->FWorkbook;
    for (int32_t i = 0; i < model.CustomWorkbookViews.Count(); ++i) {
        const TXc12CustomWorkbookView& v = *model.CustomWorkbookViews.GetItems(i);
        x::TCT_CustomWorkbookView& e = *wb.FCustomWorkbookViews.FCustomWorkbookViewXpgList.Add();
        e.FName = v.Name;
        e.FGuid = v.Guid;
        e.FAutoUpdate = v.AutoUpdate;
        e.FMergeInterval = v.MergeInterval;
        e.FChangesSavedWin = v.ChangesSavedWin;
        e.FOnlySync = v.OnlySync;
        e.FPersonalView = v.PersonalView;
        e.FIncludePrintSettings = v.IncludePrintSettings;
        e.FIncludeHiddenRowCol = v.IncludeHiddenRowCol;
        e.FMaximized = v.Maximized;
        e.FMinimized = v.Minimized;
        e.FShowHorizontalScroll = v.ShowHorizontalScroll;
        e.FShowVerticalScroll = v.ShowVerticalScroll;
        e.FShowSheetTabs = v.ShowSheetTabs;
        e.FXWindow = v.XWindow;
        e.FYWindow = v.YWindow;
        e.FWindowWidth = v.WindowWidth;
        e.FWindowHeight = v.WindowHeight;
        e.FTabRatio = v.TabRatio;
        e.FActiveSheetId = v.ActiveSheetId;
        e.FShowFormulaBar = v.ShowFormulaBar;
        e.FShowStatusbar = v.ShowStatusbar;
        e.FShowComments = uint8_t(v.ShowComments);
        e.FShowObjects = uint8_t(v.ShowObjects);
        WriteExtensions(v.ExtLst, e.FExtLst);
    }

    wb.FSmartTagPr.FEmbed = model.SmartTagPr.Embed;
    wb.FSmartTagPr.FShow = uint8_t(model.SmartTagPr.Show);
    for (int32_t i = 0; i < model.SmartTagTypes.Count(); ++i) {
        const TXc12SmartTagType& t = *model.SmartTagTypes.GetItems(i);
        x::TCT_SmartTagType& e = *wb.FSmartTagTypes.FSmartTagTypeXpgList.Add();
        e.FNamespaceUri = t.NamespaceUri;
        e.FName = t.Name;
        e.FUrl = t.Url;
    }

    const TXc12WebPublishing& web = model.WebPublishing;
    x::TCT_WebPublishing& w = wb.FWebPublishing;
    w.FCss = web.Css;
    w.FThicket = web.Thicket;
    w.FLongFileNames = web.LongFileNames;
    w.FVml = web.Vml;
    w.FAllowPng = web.AllowPng;
    w.FTargetScreenSize = uint8_t(web.TargetScreenSize);
    w.FDpi = web.Dpi;
    w.FCodePage = web.CodePage;

    for (int32_t i = 0; i < model.FileRecoveryPrs.Count(); ++i) {
        const TXc12FileRecoveryPr& f = *model.FileRecoveryPrs.GetItems(i);
        x::TCT_FileRecoveryPr& e = *wb.FFileRecoveryPrXpgList.Add();
        e.FAutoRecover = f.AutoRecover;
        e.FCrashSave = f.CrashSave;
        e.FDataExtractLoad = f.DataExtractLoad;
        e.FRepairLoad = f.RepairLoad;
    }

    // The count is set by hand here and must equal the number of objects the loop below adds.
    wb.FWebPublishObjects.FCount = model.WebPublishObjects.Count();
    for (int32_t i = 0; i < model.WebPublishObjects.Count(); ++i) {
        const TXc12WebPublishObject& o = *model.WebPublishObjects.GetItems(i);
        x::TCT_WebPublishObject& e = *wb.FWebPublishObjects.FWebPublishObjectXpgList.Add();
        e.FId = o.Id;
        e.FDivId = o.DivId;
        e.FSourceObject = o.SourceObject;
        e.FDestinationFile = o.DestinationFile;
        e.FTitle = o.Title;
        e.FAutoRepublish = o.AutoRepublish;
    }
}

// Works because the callback is set only when there is at least one slot, and pulling names moves
// FCurrIndex on even if every slot is deleted. With three slots the first call sees 0 and opens
// the element, the second sees 3 and stops.
void TXLSWriteXLSX::OnWriteDefinedNames(bool& more) {
    // Writing the element pulls every name, so the second call ends the list.
    more = FCurrIndex == 0;
}

// Each call moves the cursor to the next usable name and fills the element from it. With the slots
// deleted, Rate, null the first call passes slot 0 and returns Rate, leaving the index at 2; the
// second passes the null slot, reaches 3 and leaves more false.
void TXLSWriteXLSX::OnWriteDefinedName(TXpgElement* item, bool& more) {
    more = false;
    const TXc12DefinedNames& names = *FManager->FWorkbook->DefinedNames;
    const TXc12DefinedName* name = nullptr;
    while (FCurrIndex < FCurrCount && !name) {
        const TXc12DefinedName* n = names.GetItems(FCurrIndex++);
        if (n && !n->Deleted) name = n;
    }
    if (!name) return;
    more = true;
    if (!item) return;
    auto& e = static_cast<x::TCT_DefinedName&>(*item);
    // Clearing first keeps a value set only for some names, such as the local sheet id below, from
    // carrying over when the element is used again.
    e.Clear();
    // Indexed directly by the built-in value, so the order must follow the enumeration from
    // bnConsolidateArea on, with an entry for every value below bnNone. A new built-in value needs
    // its string at the same position.
    static const char16_t* const kBuiltIn[] = {u"_xlnm.Consolidate_Area", u"_xlnm.Extract",
                                               u"_xlnm.Database",         u"_xlnm.Criteria",
                                               u"_xlnm.Print_Area",       u"_xlnm.Print_Titles",
                                               u"_xlnm.Sheet_Title",      u"_xlnm._FilterDatabase"};
    // A value outside the table's range is an ordinary name, and its own text is written.
    e.FName = name->BuiltIn >= bnConsolidateArea && name->BuiltIn < bnNone
                  ? UnicodeString(kBuiltIn[name->BuiltIn])
                  : name->Name;
    e.FHidden = name->Hidden;
    e.FFunction = name->Function;
    e.FVbProcedure = name->VbProcedure;
    e.FXlm = name->Xlm;
    e.FPublishToServer = name->PublishToServer;
    e.FWorkbookParameter = name->WorkbookParameter;
    e.FComment = name->Comment;
    e.FCustomMenu = name->CustomMenu;
    e.FDescription = name->Description;
    e.FHelp = name->Help;
    e.FStatusBar = name->StatusBar;
    e.FFunctionGroupId = name->FunctionGroupId;
    e.FShortcutKey = name->ShortcutKey;
    // Outside 0 .. 65534 the name is global.
    if (name->LocalSheetId >= 0 && name->LocalSheetId < 65535) e.FLocalSheetId = name->LocalSheetId;
    // The file separates the columns of an array constant with ","; the
    // sheet's own separator comes back also when the text can not be made.
    struct Separator {
        // A reference to the manager's field beside a copy of its value. The copy is taken when
        // the guard is built, and the destructor puts it back however the function is left, by an
        // exception too.
        char16_t& current;
        const char16_t kept;
        ~Separator() { current = kept; }
    } separator{FManager->FColSeparator, FManager->FColSeparator};
    // Has to come after the guard, which would otherwise keep the comma as the value to restore. A
    // model that uses ";" has "," only while GetContent makes the text, and ";" again on return.
    FManager->FColSeparator = u',';
    e.FContent = name->GetContent();
}

// ---- shared strings -----------------------------------------------------------------------

void TXLSWriteXLSX::WriteSST() {
    const TXc12DataSST& sst = *FManager->FSST;
    // A workbook without strings gets no shared strings part at all, so the item must not be
    // created before this test.
    if (sst.GetTotalCount() <= 0) return;
    TOPCItem* item = Package().CreateSST();
    SetRootAttributes(false);
    x::TCT_Sst& e = FXML->GetSst();
    // Free slots are counted too, since OnWriteSSTItem gives each index an entry of its own.
    e.FCount = sst.GetTotalCount();
    FCurrCount = sst.GetTotalCount();
    FCurrIndex = 0;
    // The writer pulls one entry at a time through this callback while saving, so the cursor above
    // must be ready before SaveToStream is called.
    e.FOnWriteSi = [this](TXpgElement* si, bool& more) { OnWriteSSTItem(si, more); };
    // The entry is written as the strings are pulled, which avoids holding the whole table's
    // markup in memory as WritePart would. The stream is closed before the item it belongs to.
    TStream* stream = Package().ItemCreateStream(item);
    FXML->SaveToStream(*stream, x::TCT_Sst::StaticClass());
    Package().ItemCloseStream(item, stream);
    Package().ItemClose(item);
    e.Clear();
}

// A call without an element only asks whether a string is left and does not move the cursor; a
// call with one uses up an index.
void TXLSWriteXLSX::OnWriteSSTItem(TXpgElement* item, bool& more) {
    more = FCurrIndex < FCurrCount;
    if (!more || !item) return;
    auto& si = static_cast<x::TCT_Rst&>(*item);
    // The cursor moves before the record is looked at, so a free slot is used up as well. If slot
    // 1 of three is free, an empty entry goes out for it and the string of slot 2 stays at index
    // 2, where the cells look for it.
    const int32_t index = FCurrIndex++;
    PXLSString record = FManager->FSST->GetItems(index);
    if (!record) return; // a free slot: an empty text keeps the indexes
    const UnicodeString text = TXc12DataSST::GetText(record);
    if (TXc12DataSST::SSTStringIsRichStr(record))
        GetRst(text, TXc12DataSST::GetFontRuns(record), TXc12DataSST::GetFontRunsCount(record), si);
    else
        si._FT = text;
    // Phonetic text is looked up by the string's index, not in its record, so plain and rich
    // strings can both have it.
    if (const TXc12SSTPhonetic* phonetic = FManager->FSST->GetPhonetic(index)) {
        for (const TXc12SSTPhonetic::TRun& run : phonetic->Runs) {
            x::TCT_PhoneticRun& r = *si.FRPhXpgList.Add();
            r.FSb = run.Sb;
            r.FEb = run.Eb;
            r.FT = run.Text;
        }
        si.FPhoneticPr.FFontId = phonetic->FontId;
        si.FPhoneticPr.FType = phonetic->Type;
        si.FPhoneticPr.FAlignment = phonetic->Alignment;
    }
}

// Expects the runs in ascending order of index, as only the first is checked for a gap before it.
// Runs at 4 and 9 become 0, 4 and 9, the added one without a font; runs at 0 and 9 stay two.
std::vector<TXc12FontRun> TXLSWriteXLSX::CvtFontRuns(int32_t count, const TXc12FontRun* runs) {
    std::vector<TXc12FontRun> all;
    if (!runs || count <= 0) return all;
    // The text before the first formatted run is a run of its own.
    if (runs[0].Index > 0) all.push_back(TXc12FontRun{});
    all.insert(all.end(), runs, runs + count);
    return all;
}

// Without a font the run's properties are left untouched, which is how the text before the first
// formatted run is written.
void TXLSWriteXLSX::GetRichStr(const UnicodeString& piece, const TXc12Font* font,
                               x::TCT_Rst& element) {
    x::TCT_RElt* r = element.FRXpgList.Add();
    if (font) GetPrFont(*font, r->FRPr);
    r->FT = piece;
}

// Each run reaches to the start of the next, the last one to the end of the text. "Hello world"
// with one run at 6 gives the piece "Hello " without a font and "world" with the run's font.
void TXLSWriteXLSX::GetRst(const UnicodeString& text, const TXc12FontRun* runs, int32_t count,
                           x::TCT_Rst& element) {
    // Text without runs goes into the plain text field, so a string marked as rich but holding no
    // runs is still written.
    if (!runs || count <= 0) {
        element._FT = text;
        return;
    }
    const std::vector<TXc12FontRun> all = CvtFontRuns(count, runs);
    for (size_t k = 0; k < all.size(); ++k) {
        // Both ends are held within the text: a negative index counts as 0 and one past the end as
        // the length. A run at 20 in a text of 11 characters therefore starts and ends at 11.
        const size_t begin = std::min(text.size(), size_t(std::max(all[k].Index, 0)));
        const size_t end = k + 1 < all.size()
                               ? std::min(text.size(), size_t(std::max(all[k + 1].Index, 0)))
                               : text.size();
        // The lengths are unsigned, so end - begin would wrap to a huge number if a run started
        // after the next one. Such a run, or one of no length, gets an empty piece and is still
        // added, which keeps one element for each run.
        GetRichStr(begin < end ? text.substr(begin, end - begin) : UnicodeString(), all[k].Font,
                   element);
    }
}
