/*
 * Sets the defaults of the records that make up a worksheet, builds and empties the sheet model
 * that owns them, and keeps the ordered list of sheet models. A new sheet gets its cell store
 * directly and its drawing, hyperlinks, merged cells, autofilter, conditional formats and
 * validations from the class factory, then one default view. Clearing a sheet empties those parts
 * in place and adds the view again. The list hands the same string table and style sheet to each
 * sheet it makes, so clearing the list clears these two as well. Sheet names are also quoted here
 * for use in references.
 */
#include "workbook/model/Xc12DataWorksheet5.h"

#include <atomic>

#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/XLSDecodeFmla5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12StyleItems5.h"

namespace {

// The counter is atomic, so sheets built on different threads still get different numbers.
// Numbering starts at 1.
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace

// ---- sheet records -----------------------------------------------------------------------

void TXc12OutlinePr::Clear() {
    ApplyStyles = false;
    SummaryBelow = true;
    SummaryRight = true;
    ShowOutlineSymbols = true;
}

void TXc12PageSetupPr::Clear() {
    AutoPageBreaks = true;
    FitToPage = false;
}

void TXc12SheetPr::Clear() {
    SyncHorizontal = false;
    SyncVertical = false;
    ClearCellArea(SyncRef);
    TransitionEvaluation = false;
    TransitionEntry = false;
    Published = true;
    CodeName.clear();
    FilterMode = false;
    EnableFormatConditionsCalculation = true;
    TabColor.ColorType = exctUnassigned;
    OutlinePr.Clear();
    PageSetupPr.Clear();
}

void TXc12SheetFormatPr::Clear() {
    BaseColWidth = 8;
    DefaultColWidth = 0;
    DefaultRowHeight = 0;
    CustomHeight = ZeroHeight = ThickTop = ThickBottom = false;
    OutlineLevelRow = 0;
    OutlineLevelCol = 0;
}

void TXc12SheetProtection::Clear() {
    Password = 0;
    Sheet = Objects = Scenarios = false;
    // As in the SpreadsheetML attributes, true means that the action is barred once the sheet is
    // protected. The defaults therefore bar formatting, inserting, deleting, sorting and
    // filtering, while the two selection flags at false leave selecting cells allowed.
    FormatCells = FormatColumns = FormatRows = InsertColumns = InsertRows = InsertHyperlinks =
        DeleteColumns = DeleteRows = true;
    SelectLockedCells = false;
    Sort = true;
    AutoFilter = true;
    PivotTables = true;
    SelectUnlockedCells = false;
    AlgorithmName.clear();
    HashValue.clear();
    SaltValue.clear();
    SpinCount = 0;
}

// Touches only the password fields. The Sheet flag and the permissions stay as they were, so
// setting a password does not by itself turn protection on.
void TXc12SheetProtection::SetPasswordAsString(const UnicodeString& password) {
    Password = MakePasswordHash(password);
    AlgorithmName.clear();
    HashValue.clear();
    SaltValue.clear();
    SpinCount = 0;
}

void TXc12ProtectedRange::Clear() {
    Password = 0;
    Sqref.Clear();
    Name.clear();
    SecurityDescriptor.clear();
}

// Copies field by field, unlike the records that assign the whole object, so a field added to the
// class has to be added here too. The same holds for the scenario, ignored error and smart tag
// records.
void TXc12ProtectedRange::Assign(const TXc12ProtectedRange& source) {
    Password = source.Password;
    Sqref.Assign(source.Sqref);
    Name = source.Name;
    SecurityDescriptor = source.SecurityDescriptor;
}

void TXc12InputCell::Clear() {
    Row = Col = 0;
    Deleted = Undone = false;
    Val.clear();
    NumFmtId = 0;
}

// The cell is added whether or not the text parses, so the caller gets a cell in both cases.
// Positions count from 0: "B3" gives Col 1 and Row 2.
TXc12InputCell* Tx12InputCells::Add(const UnicodeString& ref) {
    TXc12InputCell* cell = Add();
    // Parsed into locals first, so that a reference that fails halfway cannot leave a partial
    // position in the cell.
    int32_t col = 0, row = 0;
    if (RefStrToColRow(ref, col, row)) {
        cell->Col = col;
        cell->Row = row;
    }
    return cell;
}

void TXc12Scenario::Clear() {
    Name.clear();
    Locked = Hidden = false;
    User.clear();
    Comment.clear();
    InputCells.Clear();
}

void TXc12Scenario::Assign(const TXc12Scenario& source) {
    Name = source.Name;
    Locked = source.Locked;
    Hidden = source.Hidden;
    // A stored number, copied as it stands; it is not derived from InputCells.
    Count = source.Count;
    User = source.User;
    Comment = source.Comment;
    InputCells.Assign(source.InputCells);
}

void TXc12Scenarios::Clear() {
    TXc12ObjectList::Clear();
    Current = 0;
    Show = 0;
}

void TXc12DataRef::Clear() {
    ClearCellArea(Ref);
    Name.clear();
    Sheet.clear();
    RId.clear();
}

void TXc12DataConsolidate::Clear() {
    // Has to be set by name: the zero value of the enum is x12dcfAverage, so zero-filling the
    // record would pick another function.
    Function = x12dcfSum;
    StartLabels = LeftLabels = TopLabels = Link = false;
    DataRefs.Clear();
}

void TXc12IgnoredError::Clear() {
    Sqref.Clear();
    EvalError = TwoDigitTextYear = NumberStoredAsText = Formula = FormulaRange = UnlockedFormula =
        EmptyCellReference = ListDataValidation = CalculatedColumn = false;
}

void TXc12IgnoredError::Assign(const TXc12IgnoredError& source) {
    Sqref.Assign(source.Sqref);
    EvalError = source.EvalError;
    TwoDigitTextYear = source.TwoDigitTextYear;
    NumberStoredAsText = source.NumberStoredAsText;
    Formula = source.Formula;
    FormulaRange = source.FormulaRange;
    UnlockedFormula = source.UnlockedFormula;
    EmptyCellReference = source.EmptyCellReference;
    ListDataValidation = source.ListDataValidation;
    CalculatedColumn = source.CalculatedColumn;
}

void TXc12CellSmartTag::Clear() {
    TXc12ObjectList::Clear();
    Type = 0;
    Deleted = false;
    XmlBased = false;
}

void TXc12CellSmartTag::Assign(const TXc12CellSmartTag& source) {
    // The base class copies the list of properties; the tag's own fields follow by hand.
    TXc12ObjectList::Assign(source);
    Type = source.Type;
    Deleted = source.Deleted;
    XmlBased = source.XmlBased;
}

void TXc12CellSmartTags::Clear() {
    TXc12ObjectList::Clear();
    Ref.Clear();
}

void TXc12CellSmartTags::Assign(const TXc12CellSmartTags& source) {
    TXc12ObjectList::Assign(source);
    Ref = source.Ref;
}

void TXc12OleObject::Clear() {
    ProgId.clear();
    DvAspect = x12daDVASPECT_CONTENT;
    Link.clear();
    OleUpdate = x12ouOLEUPDATE_ALWAYS;
    AutoLoad = false;
    ShapeId = 0;
    RId.clear();
}

void TXc12WebPublishItem::Clear() {
    Id = 0;
    DivId.clear();
    SourceType = x12wstSheet;
    SourceRef.Clear();
    // Emptied together with SourceRef, since a leftover text would pass for a source given by the
    // file.
    SourceRefText.clear();
    SourceObject.clear();
    DestinationFile.clear();
    Title.clear();
    AutoRepublish = false;
}

// ---- the sheet model ---------------------------------------------------------------------

TXc12DataWorksheet::TXc12DataWorksheet(TXLSClassFactory* classFactory, int32_t index,
                                       TXc12DataSST* sst, TXc12DataStyleSheet* styles)
    : ClassFactory(classFactory), SST(sst), Styles(styles),
      Cells(std::make_unique<TXLSCellMMU>(index, sst, styles)), Comments(styles),
      CustomSheetViews(classFactory), Tables(classFactory), Serial(NextSerial()) {
    // Set in the body because the field belongs to the base class and cannot stand in the
    // initializer list.
    FIndex = index;
    Drawing.reset(classFactory->CreateAClass(xcftDrawing, nullptr));
    Hyperlinks = classFactory->Create<TXc12Hyperlinks>(xcftHyperlinks, nullptr);
    MergedCells = classFactory->Create<TXc12MergedCells>(xcftMergedCells, nullptr);
    // The autofilter receives its sheet as the factory's owner argument. The conditional formats
    // are created without one and get the sheet through Xc12Sheet right after creation.
    Autofilter = classFactory->Create<TXc12AutoFilter>(xcftAutofilter, this);
    ConditionalFormatting =
        classFactory->Create<TXc12ConditionalFormattings>(xcftConditionalFormats, nullptr);
    ConditionalFormatting->Xc12Sheet = this;
    DataValidations = classFactory->Create<TXc12DataValidations>(xcftDataValidations, nullptr);
    SetDefaultValues();
}

TXc12DataWorksheet::~TXc12DataWorksheet() = default;

// Appends without looking at what is there, so a second call without emptying SheetViews first
// leaves two views.
void TXc12DataWorksheet::SetDefaultValues() {
    SheetViews.Add();
}

// The owned parts are emptied, not replaced, so pointers to the cell store, hyperlinks or
// autofilter stay valid. Serial stays too, and with it whatever is filed under that number. A
// member added to the class needs its own line here, or its old contents survive into the emptied
// sheet.
void TXc12DataWorksheet::Clear() {
    Cells->Clear();
    CellMarks.Clear();
    Columns.Clear();
    Comments.Clear();
    Tables.Clear();
    // The cast gives null when the factory made no drawing or one of another kind; there is then
    // nothing to empty here.
    if (auto* drawing = dynamic_cast<xpgParseDrawing::TXPGDocXLSXDrawing*>(Drawing.get()))
        drawing->GetWsDr().Clear();
    VmlDrawing.Clear();
    VmlDrawingRels.clear();
    VmlDrawingPartName.clear();
    LegacyDrawingHFInVml = false;
    DrawingPartName.clear();
    PictureRId.clear();
    LegacyDrawingHFRId.clear();
    ExtLst.clear();
    SheetViewsExtLst.clear();
    CustomSheetViewsExtLst.clear();
    IgnoredErrorsExtLst.clear();
    Hyperlinks->Clear();
    MergedCells->Clear();
    Autofilter->Clear();
    CustomSheetViews.Clear();
    SheetViews.Clear();
    PivotTables.Clear();
    SheetPr.Clear();
    SheetFormatPr.Clear();
    SheetCalcPr.Clear();
    SheetProtection.Clear();
    ProtectedRanges.Clear();
    // The scenario list's own Current, Show and Sqref keep their values.
    Scenarios.TXc12ObjectList<TXc12Scenario>::Clear();
    SortState.Clear();
    DataConsolidate.Clear();
    PhoneticPr.Clear();
    ConditionalFormatting->Clear();
    DataValidations->Clear();
    PrintOptions.Clear();
    PageMargins.Clear();
    PageSetup.Clear();
    HeaderFooter.Clear();
    RowBreaks.Clear();
    ColBreaks.Clear();
    CustomProperties.Clear();
    CellWatches.Clear();
    IgnoredErrors.Clear();
    SmartTags.Clear();
    OleObjects.Clear();
    Controls.Clear();
    AlternateContents.clear();
    WebPublishItems.Clear();
    // Must come after SheetViews.Clear, so that the sheet ends with exactly one view.
    SetDefaultValues();
}

namespace {

// Fixed ranges, not a locale-aware test: column letters are ASCII, so an accented letter must not
// count as one.
bool IsAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Letters then digits ("A1", "XFD1048576"), or an R1C1 form ("R", "C5",
// "R2C3", "RC"): a name that a formula would read as a reference.
bool ReadsAsReference(const UnicodeString& name) {
    size_t i = 0, n = name.size();
    while (i < n && IsAsciiLetter(name[i]))
        ++i;
    size_t letters = i;
    while (i < n && IsDigit(name[i]))
        ++i;
    // One to three letters followed by at least one digit, up to the end. "Q1" matches; "ABC" has
    // no digit and "Sheet1" has five letters, so neither does. The column limit is not checked:
    // "XYZ9" matches although it lies past XFD, which only adds quotes that a formula accepts
    // anyway.
    if (i == n && letters >= 1 && letters <= 3 && letters < n) return true;
    // R1C1: R digits? C digits? with either part present.
    i = 0;
    // Both parts are optional, so this records that at least one was found; without it an empty
    // name would pass, as i equals n at once.
    bool any = false;
    if (i < n && (name[i] == u'R' || name[i] == u'r')) {
        any = true;
        for (++i; i < n && IsDigit(name[i]); ++i) {
        }
    }
    if (i < n && (name[i] == u'C' || name[i] == u'c')) {
        any = true;
        for (++i; i < n && IsDigit(name[i]); ++i) {
        }
    }
    // The whole name must be used up. "R2C3" is read to its end and matches; "Row1" stops at the
    // "o" with i at 1 and does not.
    return any && i == n;
}

} // namespace

UnicodeString Xc12QuoteSheetName(const UnicodeString& name) {
    // Quoted as the formula decoder quotes sheet names (which also covers
    // TRUE and FALSE), and also whenever the name reads as any reference.
    if (name.empty() || !(SheetNameNeedsQuotes(name) || ReadsAsReference(name))) return name;
    UnicodeString quoted = u"'";
    for (char16_t c : name) {
        quoted += c;
        // An undoubled apostrophe would end the quoted name early: Year's becomes 'Year''s'.
        if (c == u'\'') quoted += c;
    }
    return quoted + u"'";
}

UnicodeString TXc12DataWorksheet::GetQuotedName() const {
    return Xc12QuoteSheetName(Name);
}

// ---- the list of sheet models ------------------------------------------------------------

TXc12DataWorksheet* TXc12DataWorksheets::Add(int32_t sheetId) {
    auto sheet = std::make_unique<TXc12DataWorksheet>(ClassFactory, Count(), SST, Styles);
    // Count() is still the number before the append. With three sheets, Add(-1) builds a sheet
    // with index 3 and SheetId 4. An id of 0 is kept as given.
    sheet->SheetId = sheetId < 0 ? Count() + 1 : sheetId;
    // Taken before release(), which leaves the unique_ptr empty.
    TXc12DataWorksheet* result = sheet.get();
    TIndexObjectList::Add(sheet.release());
    return result;
}

TXc12DataWorksheet* TXc12DataWorksheets::Insert(int32_t index) {
    // A position equal to Count() is allowed and appends; only positions outside that range go to
    // CheckIndex.
    if (index < 0 || index > Count()) CheckIndex(index);
    auto sheet = std::make_unique<TXc12DataWorksheet>(ClassFactory, index, SST, Styles);
    sheet->SheetId = Count() + 1;
    TXc12DataWorksheet* result = sheet.get();
    FItems.insert(FItems.begin() + index, std::unique_ptr<TIndexObject>(sheet.release()));
    // The sheet went straight into FItems, so the sheets behind it still carry their old positions
    // until they are renumbered here.
    ReIndex();
    Changed();
    return result;
}

// Both names go through the same upper-casing, and the list is searched from the front on each
// call.
int32_t TXc12DataWorksheets::Find(const UnicodeString& name) const {
    UnicodeString upper = Xc12UpperCase(name);
    for (int32_t i = 0; i < Count(); ++i)
        if (Xc12UpperCase(GetItems(i)->Name) == upper) return i;
    return -1;
}

// Compares addresses, not contents: the result is the sheet that owns this very cell store, or
// null when none in the list does.
TXc12DataWorksheet* TXc12DataWorksheets::FindSheetFromCells(const TXLSCellMMU* cells) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItems(i)->Cells.get() == cells) return GetItems(i);
    return nullptr;
}

void TXc12DataWorksheets::Clear() {
    // The sheets go first, because their cell stores and comments were built on the string table
    // and style sheet emptied next. Either of those may be null and is then skipped.
    TIndexObjectList::Clear();
    if (SST) SST->Clear();
    if (Styles) Styles->Clear();
}
