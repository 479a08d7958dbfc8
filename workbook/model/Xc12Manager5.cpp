/*
 * Sets up the workbook model root and runs the steps around a load or a save. The parts are made
 * in CreateMembers, not in the constructor, and Clear, AfterRead, BeforeWrite and SetVersion use
 * them unchecked, so that call comes first. BeforeWrite stamps the dates through the document
 * properties, which edit elements of the file data's core tree in place. Direct reading and
 * writing share one event cell: FireWriteCellEvent moves it through the target area for the
 * handler to fill, while CheckDirectWrite judges positions by comparing them with the previous
 * one.
 */
#include "workbook/model/Xc12Manager5.h"

#include <langinfo.h>
#include <locale.h>

#include <chrono>
#include <cstdint>

// ---- the event cell ------------------------------------------------------------------------

void TXLSEventCell::Clear() {
    // One column left of the area, because FireWriteCellEvent steps before it calls the handler:
    // with Col1 = 0 the column starts at -1 and the first call lands on 0.
    FCol = FTargetArea.Col1 - 1;
    FRow = FTargetArea.Row1;
    // -1 lies before the first real position, so CheckDirectWrite accepts cell (0, 0) as a move
    // forward.
    FPrevCol = -1;
    FPrevRow = -1;
    FActive = false;
    FAborted = false;
    ClearValues();
}

void TXLSEventCell::ClearValues() {
    // The FVal fields keep their old contents; the cell type tells which of them counts, so
    // xctNone is enough to empty the cell.
    FCellType = xctNone;
    FFormula.clear();
    FIsFormula = false;
    FXF = nullptr;
}

void TXLSEventCell::SetTargetArea(int32_t sheetIndex, int32_t col1, int32_t row1, int32_t col2,
                                  int32_t row2) {
    // The current position stays where it was; Clear moves it to the start of the new area.
    FSheetIndex = sheetIndex;
    SetCellArea(FTargetArea, col1, row1, col2, row2);
}

bool TXLSEventCell::SetRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(ref, col, row)) return false;
    FCol = col;
    FRow = row;
    return true;
}

void TXLSEventCell::SetBoolean(bool value) {
    FValBoolean = value;
    FCellType = FIsFormula ? xctBooleanFormula : xctBoolean;
}

void TXLSEventCell::SetError(TXc12CellError value) {
    FValError = value;
    FCellType = FIsFormula ? xctErrorFormula : xctError;
}

void TXLSEventCell::SetFloat(double value) {
    FValFloat = value;
    FCellType = FIsFormula ? xctFloatFormula : xctFloat;
}

void TXLSEventCell::SetString(const UnicodeString& value) {
    FValString = value;
    FCellType = FIsFormula ? xctStringFormula : xctString;
}

// Leaves the cell type alone, so the order matters: SetFormula then SetFloat gives
// xctFloatFormula, while SetFloat then SetFormula stays at xctFloat.
void TXLSEventCell::SetFormula(const UnicodeString& formula) {
    FFormula = formula;
    FIsFormula = true;
}

// ---- document properties -----------------------------------------------------------------

namespace {

const char16_t kCoreNs[] =
    u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties";
const char16_t kElementsNs[] = u"http://purl.org/dc/elements/1.1/";
const char16_t kTermsNs[] = u"http://purl.org/dc/terms/";

// The prefix (with its colon) the element declares for the namespace; the
// usual one when it declares none.
UnicodeString PrefixOf(const TXpgDOMNode& element, const char16_t* nameSpace) {
    // The first declaration with this namespace wins: xmlns:a gives "a:", and a plain xmlns gives
    // the empty prefix, since its elements are written without one.
    for (int i = 0; i < element.FAttributes.Count(); ++i) {
        const TXpgDOMAttribute* a = element.FAttributes.GetItems(i);
        if (a->FValue != nameSpace) continue;
        if (a->FName == u"xmlns") return UnicodeString();
        if (a->FName.compare(0, 6, u"xmlns:") == 0) return a->FName.substr(6) + u":";
    }
    // Made into a string so that the texts are compared; two bare pointers would compare by
    // address.
    if (UnicodeString(nameSpace) == kCoreNs) return u"cp:";
    if (UnicodeString(nameSpace) == kElementsNs) return u"dc:";
    return u"dcterms:";
}

} // namespace

TXpgDOMNode* TXc12DocProps::Node(const char16_t* nameSpace, const char16_t* localName) const {
    if (!FDocPropsCore) return nullptr;
    TXpgDOMNode* root = FDocPropsCore->Root();
    TXpgDOMNode* properties = nullptr;
    for (int i = 0; i < root->Count() && !properties; ++i) {
        TXpgDOMNode* node = root->GetItems(i);
        // Matched by local name alone, because the prefix is only known once this element's own
        // declarations have been looked at.
        if (NameOfQName(node->FQName) == u"coreProperties") properties = node;
    }
    if (!properties) return nullptr;
    return properties->Find(PrefixOf(*properties, nameSpace) + localName, false);
}

UnicodeString TXc12DocProps::GetCreator() const {
    TXpgDOMNode* node = Node(kElementsNs, u"creator");
    return node ? node->FContent : UnicodeString();
}

void TXc12DocProps::SetCreator(const UnicodeString& value) {
    if (TXpgDOMNode* node = Node(kElementsNs, u"creator")) node->FContent = value;
}

UnicodeString TXc12DocProps::GetLastModifiedBy() const {
    TXpgDOMNode* node = Node(kCoreNs, u"lastModifiedBy");
    return node ? node->FContent : UnicodeString();
}

void TXc12DocProps::SetLastModifiedBy(const UnicodeString& value) {
    if (TXpgDOMNode* node = Node(kCoreNs, u"lastModifiedBy")) node->FContent = value;
}

TDateTime TXc12DocProps::GetDateCreated() const {
    TXpgDOMNode* node = Node(kTermsNs, u"created");
    return node ? XmlStrToDateTime(node->FContent) : 0.0;
}

// The raw text lets BeforeWrite tell a missing or empty date from one that is present but
// unreadable.
UnicodeString TXc12DocProps::GetDateCreatedText() const {
    TXpgDOMNode* node = Node(kTermsNs, u"created");
    return node ? node->FContent : UnicodeString();
}

void TXc12DocProps::SetDateCreated(TDateTime value) {
    if (TXpgDOMNode* node = Node(kTermsNs, u"created")) node->FContent = XmlDateTimeToStr(value);
}

TDateTime TXc12DocProps::GetDateModified() const {
    TXpgDOMNode* node = Node(kTermsNs, u"modified");
    return node ? XmlStrToDateTime(node->FContent) : 0.0;
}

void TXc12DocProps::SetDateModified(TDateTime value) {
    if (TXpgDOMNode* node = Node(kTermsNs, u"modified")) node->FContent = XmlDateTimeToStr(value);
}

TDateTime Xc12NowUTC() {
    using namespace std::chrono;
    int64_t seconds =
        duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
    // Day 25569 is 1970-01-01 counted from 1899-12-30, and a day has 86400 seconds: 43200 seconds
    // after the epoch gives 25569.5, noon. Fractions of a second are dropped.
    return 25569.0 + double(seconds) / 86400.0;
}

// ---- the image store binding -------------------------------------------------------------

TXLSObject* TXc12GraphicManagerImpl::CreateRelativeCells(const UnicodeString& reference) {
    TXLSObject* cells = FManager->FClassFactory->CreateAClass(xcftVirtualCells, nullptr);
    // An object of another class is still registered and returned, only without the reference.
    if (auto* rel = dynamic_cast<TXLSRelCells*>(cells)) rel->FRef = reference;
    if (cells) FManager->FVirtualCells.push_back(cells);
    return cells;
}

// ---- the model root ----------------------------------------------------------------------

char16_t TXc12Manager::ArrayColSeparator(char16_t decimalSeparator) {
    // With a decimal comma, "1,5" could be one number or two elements, so the columns need another
    // sign: {1,5\2}.
    return decimalSeparator == u',' ? u'\\' : u',';
}

// Height comes first and both sizes must match exactly; anything else, a sheet turned on its side
// included, falls back to A4.
TXc12PaperSize TXc12Manager::PaperSizeFromMillimetres(int32_t height, int32_t width) {
    if (height == 279 && width == 216) return psLetter;
    if (height == 356 && width == 216) return psLegal;
    if (height == 420 && width == 297) return psA3;
    return psA4;
}

TXc12PaperSize TXc12Manager::LocalePaperSize() {
    // The empty name takes the locale from the environment without changing the one the process
    // runs under.
    locale_t paper = newlocale(LC_PAPER_MASK, "", nullptr);
    if (!paper) return psNone;
    // The values are numbers handed back in the place of the text pointer.
    auto height = int32_t(intptr_t(nl_langinfo_l(_NL_PAPER_HEIGHT, paper)));
    auto width = int32_t(intptr_t(nl_langinfo_l(_NL_PAPER_WIDTH, paper)));
    // Freed only after both sizes have been read through it.
    freelocale(paper);
    return PaperSizeFromMillimetres(height, width);
}

TXc12Manager::TXc12Manager(TXLSClassFactory* classFactory, TXLSErrorManager* errors)
    : FErrors(errors), FClassFactory(classFactory) {
    FDefaultPaperSz = LocalePaperSize();
    // This is the process's current C locale, which stays "C" with its "." until the program calls
    // setlocale, whatever the environment says.
    const lconv* numbers = localeconv();
    FColSeparator = ArrayColSeparator(
        numbers && numbers->decimal_point ? char16_t(uint8_t(numbers->decimal_point[0])) : u'.');
    // Rows of array constants are always separated by ";".
    FRowSeparator = u';';
    FEventCell = std::make_unique<TXLSEventCell>();
}

TXc12Manager::~TXc12Manager() {
    // Users go before what they use: the worksheets were given the string table and the style
    // sheet, and the string table was given the style sheet.
    FXLinks.reset();
    FWorksheets.reset();
    FWorkbook.reset();
    FSST.reset();
    FStyleSheet.reset();
    FFileData.reset();
    FEventCell.reset();
    FGrManager.reset();
    FDocProps.reset();
}

void TXc12Manager::CreateMembers() {
    // The order follows the constructor arguments: the string table needs the style sheet, the
    // worksheets need both, and the document properties need the file data's core tree.
    FFileData = std::make_unique<TXc12FileData>();
    FStyleSheet = std::make_unique<TXc12DataStyleSheet>();
    FSST = std::make_unique<TXc12DataSST>(FStyleSheet.get());
    FWorkbook = std::make_unique<TXc12DataWorkbook>(FClassFactory);
    FWorksheets =
        std::make_unique<TXc12DataWorksheets>(FClassFactory, FSST.get(), FStyleSheet.get());
    FXLinks = std::make_unique<TXc12DataXLinks>();
    FGrManager = std::make_unique<TXc12GraphicManagerImpl>(this, FErrors);
    FDocProps = std::make_unique<TXc12DocProps>(FFileData->FDocPropsCore.get());
    // The theme of a read package colours this workbook only.
    FFileData->SetWorkbookColors(&FStyleSheet->Colors());
}

void TXc12Manager::Clear() {
    // Only the parts are emptied; the file name, password, version and event handlers stay as set.
    FXLinks->Clear();
    FWorksheets->Clear();
    FWorkbook->Clear();
    FSST->Clear();
    FStyleSheet->Clear();
    FFileData->Clear();
    FGrManager->Clear();
}

void TXc12Manager::AfterRead() {
    FIsUpdating = false;
    FStyleSheet->AfterRead();
    FSST->AfterRead();
    // Called last, so the handler meets styles and strings that have been through their own
    // AfterRead.
    if (FXSSAfterRead) FXSSAfterRead(*this);
}

void TXc12Manager::BeforeWrite() {
    FStyleSheet->BeforeWrite();
    FGrManager->BeforeWrite();
    if (!FDocProps->FAutoUpdate) return;
    // Taken once, so a first save stamps the same moment as created and modified.
    TDateTime now = Xc12NowUTC();
    // A created date that is there but can not be read is the user's: it stays.
    UnicodeString created = FDocProps->GetDateCreatedText();
    TDateTime date = 0;
    bool readable = XmlTryStrToDateTime(created, date);
    // A new workbook's placeholder (2000-01-01 12:00 UTC) becomes the time of
    // its first save; any other date, early as it may be, is the user's.
    if (created.empty() || (readable && (date == 0 || date == EncodeDateTime(2000, 1, 1, 12, 0, 0, 0))))
        FDocProps->SetDateCreated(now);
    FDocProps->SetDateModified(now);
}

void TXc12Manager::SetVersion(TExcelVersion version) {
    FVersion = version;
    // Relies on the versions being declared in ascending order.
    FSST->SetIsExcel97(version < xvExcel2007);
}

void TXc12Manager::BeginProgress(TXLSProgressType type, int32_t count) {
    // Kept even without a handler, since the later progress calls take their kind and total from
    // here.
    FProgressType = type;
    FProgressCount = count;
    if (FProgress) FProgress(type, xpsBegin, 0.0);
}

void TXc12Manager::WorkProgress(int32_t step) {
    // The step is the position reached, not an increment: 25 of 100 reports 0.25. A count of 0
    // reports no work steps and avoids the division.
    if (FProgress && FProgressCount > 0)
        FProgress(FProgressType, xpsWork, double(step) / double(FProgressCount));
}

void TXc12Manager::EndProgress() {
    if (FProgress) FProgress(FProgressType, xpsEnd, 1.0);
}

void TXc12Manager::FireReadCellEvent() {
    if (FCellReadEvent) FCellReadEvent(*FEventCell);
}

void TXc12Manager::FireWriteCellEvent(bool rowChanged) {
    if (!FCellWriteEvent) return;
    TXLSEventCell& cell = *FEventCell;
    // Worked out afresh on each call, because the end of a row switches it off; an abort still
    // holds, as GetActive also checks FAborted.
    cell.FActive = cell.FRow <= cell.FTargetArea.Row2;
    if (!cell.GetActive()) return;
    if (cell.FCol < cell.FTargetArea.Col2) {
        if (cell.FRow < 0) cell.FRow = cell.FTargetArea.Row1;
        // A row change alone keeps the cell active but neither steps nor calls the handler.
        if (rowChanged) return;
        ++cell.FCol;
        FCellWriteEvent(cell);
    } else {
        // The row is used up, so this call fires no event. For columns 0 to 2, three calls visit
        // 0, 1 and 2; the fourth returns to -1, moves one row down and leaves the cell inactive.
        cell.FCol = cell.FTargetArea.Col1 - 1;
        ++cell.FRow;
        cell.FActive = false;
    }
}

bool TXc12Manager::CheckDirectWrite() {
    TXLSEventCell& cell = *FEventCell;
    // A larger row is enough by itself: going from column 4, row 2 to column 0, row 3 counts,
    // while an unchanged position gives false.
    cell.FActive = cell.FPrevCol < cell.FCol || cell.FPrevRow < cell.FRow;
    if (cell.FActive) {
        cell.FPrevCol = cell.FCol;
        cell.FPrevRow = cell.FRow;
    }
    return cell.FActive;
}

int32_t TXc12Manager::FindTable(const UnicodeString& name, TXc12Tables*& tables,
                                int32_t& sheetIndex) const {
    for (int32_t s = 0; s < FWorksheets->Count(); ++s) {
        TXc12Tables& list = FWorksheets->GetItems(s)->Tables;
        // The output arguments are written only on a match, so they keep the caller's values when
        // -1 is returned.
        int32_t found = list.Find(name);
        if (found >= 0) {
            tables = &list;
            sheetIndex = s;
            return found;
        }
    }
    return -1;
}

const TXc12PivotTableDefinition*
TXc12Manager::FindPivotTable(const TXc12PivotCacheDefinition* cache) const {
    for (int32_t s = 0; s < FWorksheets->Count(); ++s) {
        const TXc12PivotTableDefinitions& tables = FWorksheets->GetItems(s)->PivotTables;
        // Compared by identity, not content; where several tables share the cache, the first in
        // sheet order is returned.
        for (int32_t t = 0; t < tables.Count(); ++t)
            if (tables.GetItems(t)->Cache == cache) return tables.GetItems(t);
    }
    return nullptr;
}

UnicodeString TXc12Manager::GetFilenameAsXLS() const {
    if (FFilename.empty()) return UnicodeString();
    // Either kind of slash ends the folder: "/data/Book.xlsx" becomes "/data/[Book.xlsx]", and a
    // bare "Book.xlsx" becomes "[Book.xlsx]".
    size_t split = FFilename.find_last_of(u"/\\");
    if (split == UnicodeString::npos) return u"[" + FFilename + u"]";
    return FFilename.substr(0, split + 1) + u"[" + FFilename.substr(split + 1) + u"]";
}
