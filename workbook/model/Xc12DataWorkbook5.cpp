#include "workbook/model/Xc12DataWorkbook5.h"

void TXc12FileVersion::Clear() {
    AppName = u"xl";
    LastEdited = u"4";
    LowestEdited = u"4";
    RupBuild = u"6046";
    CodeName.clear();
}

void TXc12FileVersion::SetAppName(const UnicodeString& value) {
    if (!value.empty()) AppName = value;
}
void TXc12FileVersion::SetLastEdited(const UnicodeString& value) {
    if (!value.empty()) LastEdited = value;
}
void TXc12FileVersion::SetLowestEdited(const UnicodeString& value) {
    if (!value.empty()) LowestEdited = value;
}
void TXc12FileVersion::SetRupBuild(const UnicodeString& value) {
    if (!value.empty()) RupBuild = value;
}
void TXc12FileVersion::SetCodeName(const UnicodeString& value) {
    if (!value.empty()) CodeName = value;
}

void TXc12FileSharing::Clear() {
    ReadOnlyReccomended = false;
    Username.clear();
    ReservationPassword = 0;
}

void TXc12WorkbookPr::Clear() {
    ShowBorderUnselectedTables = true;
    FilterPrivacy = false;
    PromptedSolutions = false;
    ShowInkAnnotation = true;
    BackupFile = false;
    SaveExternalLinkValues = true;
    UpdateLinks = x12ulUserSet;
    CodeName.clear();
    HidePivotFieldList = ShowPivotChartFilter = AllowRefreshQuery = PublishItems =
        CheckCompatibility = false;
    AutoCompressPictures = true;
    RefreshAllConnections = false;
    DefaultThemeVersion = 124226;
}

void TXc12WorkbookProtection::Clear() {
    WorkbookPassword = 0;
    RevisionPassword = 0;
    LockStructure = LockWindows = LockRevision = false;
}

void TXc12BookView::Clear() {
    Visibility = x12vVisible;
    Minimized = false;
    ShowHorizontalScroll = ShowVerticalScroll = ShowSheetTabs = true;
    XWindow = YWindow = WindowWidth = WindowHeight = 0;
    TabRatio = 600;
    FirstSheet = 0;
    ActiveTab = 0;
    AutoFilterDateGrouping = true;
    ExtLst.clear();
}

void TXc12BookViews::Clear(bool addDefault) {
    TXc12ObjectList::Clear();
    if (!addDefault) return;
    TXc12BookView* view = Add();
    view->XWindow = 240;
    view->YWindow = 45;
    view->WindowWidth = 25875;
    view->WindowHeight = 15915;
}

void TXc12Sheet::Clear() {
    Name.clear();
    SheetId = -1;
    State = x12vVisible;
    RId.clear();
}

void TXc12FunctionGroups::Clear() {
    Items.clear();
    BuiltInGroupCount = 16;
}

const UnicodeString& TXc12FunctionGroups::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) Xc12RaiseListIndex(index);
    return Items[size_t(index)];
}

void TXc12CalcPr::Clear() {
    CalcId = 125725;
    CalcMode = cmAutomatic;
    FullCalcOnLoad = false;
    RefMode = x12rmA1;
    Iterate = false;
    IterateCount = 100;
    IterateDelta = 0.001;
    FullPrecision = CalcCompleted = CalcOnSave = ConcurrentCalc = true;
    ConcurrentManualCount = 0;
    ForceFullCalc = false;
}

void TXc12CustomWorkbookView::Clear() {
    Name.clear();
    Guid.clear();
    AutoUpdate = false;
    MergeInterval = 0;
    ChangesSavedWin = OnlySync = PersonalView = false;
    IncludePrintSettings = true;
    IncludeHiddenRowCol = true;
    Maximized = Minimized = false;
    ShowHorizontalScroll = ShowVerticalScroll = ShowSheetTabs = true;
    XWindow = YWindow = WindowWidth = WindowHeight = 0;
    TabRatio = 600;
    ActiveSheetId = 0;
    ShowFormulaBar = true;
    ShowStatusbar = true;
    ShowComments = x12cCommIndicator;
    ShowObjects = x12oAll;
    ExtLst.clear();
}

void TXc12WebPublishing::Clear() {
    Css = true;
    Thicket = true;
    LongFileNames = true;
    Vml = false;
    AllowPng = false;
    TargetScreenSize = x12tss800x600;
    Dpi = 96;
    CodePage = 0;
}

void TXc12FileRecoveryPr::Clear() {
    AutoRecover = true;
    CrashSave = DataExtractLoad = RepairLoad = false;
}

void TXc12WebPublishObject::Clear() {
    Id = 0;
    DivId.clear();
    SourceObject.clear();
    DestinationFile.clear();
    Title.clear();
    AutoRepublish = false;
}

TXc12DataWorkbook::TXc12DataWorkbook(TXLSClassFactory* classFactory)
    : DefinedNames(classFactory->Create<TXc12DefinedNames>(xcftNames, nullptr)),
      ClassFactory(classFactory) {
    Clear();
}

void TXc12DataWorkbook::Clear() {
    UserName.clear();
    FileVersion.Clear();
    FileSharing.Clear();
    WorkbookPr.Clear();
    WorkbookProtection.Clear();
    BookViews.Clear(true);
    Sheets.Clear();
    FunctionGroups.Clear();
    DefinedNames->Clear();
    CalcPr.Clear();
    CustomWorkbookViews.Clear();
    PivotCaches.Clear();
    SmartTagPr.Clear();
    SmartTagTypes.Clear();
    WebPublishing.Clear();
    FileRecoveryPrs.Clear();
    WebPublishObjects.Clear();
    Connections.Clear();
    Metadata.Clear();
    ExtLst.clear();
}
