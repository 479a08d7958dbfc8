// The sheet collection and the workbook component: sheets in the model's
// order, sheet naming, clearing, and loading and saving through the package
// layer with nothing lost on failure.
#include "workbook/api/XLSWorkbook5.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/win/code_page.h"
#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSRelCells5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/XLSReadXLSX5.h"

// ---- sheet collection ----------------------------------------------------------------------

TXLSWorkbook::~TXLSWorkbook() = default;

// Positions are checked against FItems, the worksheet objects, and not against the model's list.
// The pointer stays owned by FItems, so it dies with the sheet's deletion, a clear or a load.
TXLSWorksheet* TXLSWorkbook::GetItems(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

// Numbering starts at the count of sheet models and steps over names already taken. Add appends
// its model before it calls this, so the first sheet of an empty workbook sees a count of 1 and
// becomes Sheet1. Called with two sheets named Sheet1 and Sheet2, it tries Sheet2, finds it taken
// and returns Sheet3.
UnicodeString TXLSWorkbook::GetUniqueSheetname() const {
    int32_t first = FManager->FWorksheets->Count();
    for (int32_t k = 0; k <= 1000; ++k) {
        UnicodeString name = FDefaultName + win::utf8_to_wide(std::to_string(first + k));
        // A prefix that makes no sheet name (too long now) makes none later.
        if (!XLSValidSheetName(name)) break;
        if (FManager->FWorksheets->Find(name) < 0) return name;
    }
    throw VURORException("Can not create unique worksheet name");
}

void TXLSWorkbook::SetDefaultName(const UnicodeString& name) {
    // The empty text is replaced before the check, so it resets the prefix to Sheet instead of
    // being refused.
    const UnicodeString prefix = name.empty() ? UnicodeString(u"Sheet") : name;
    // The prefix and at least one digit must make a sheet name.
    if (!XLSValidSheetName(prefix + u"1")) {
        FManager->FErrors->Warning(prefix, kErrInvalidSheetName);
        return;
    }
    FDefaultName = prefix;
}

// The model comes first because the worksheet object is built on it and the name search counts it.
// FItems and the model's list must stay equal in length and order, since an index found in one is
// used in the other.
TXLSWorksheet* TXLSWorkbook::Add() {
    TXc12DataWorksheets& sheets = *FManager->FWorksheets;
    TXc12DataWorksheet* sheet = sheets.Add(-1);
    try {
        sheet->Name = GetUniqueSheetname();
        FItems.push_back(std::make_unique<TXLSWorksheet>(FManager->FClassFactory, this, FManager, sheet));
    } catch (...) {
        // The new model was appended last, so removing the last one undoes the addition when
        // naming or building the worksheet object raises.
        sheets.Delete(sheets.Count() - 1);
        throw;
    }
    FItems.back()->FIndex = Count() - 1;
    return FItems.back().get();
}

// The work runs in a fixed order: check the range, compile, turn table references into errors,
// remove the sheets, then shift the remaining sheet references. The end of the range is computed
// in 64 bits, so an index of 2 with the largest 32-bit count is refused instead of wrapping to a
// negative sum.
void TXLSWorkbook::Delete(int32_t index, int32_t count) {
    if (index < 0 || index >= Count() || count < 1) return;
    // Every sheet of the range must exist: the list refuses the first one
    // missing before anything is deleted.
    if (int64_t(index) + count > Count()) GetItems(int32_t(std::min<int64_t>(
                                               int64_t(index) + count - 1, INT32_MAX)));
    // Sheet references can only be repaired in compiled formulas.
    if (!FCompiled) CompileFormulas();
    // Structured references to the tables of the sheets that go are #REF!.
    for (int32_t i = index; i < index + count; ++i) {
        // This runs while the sheets still exist, since both the table count and the sheet index
        // refer to the numbering before the deletion.
        TXLSTableEdit gone;
        gone.Sheet = i;
        gone.Tables.resize(size_t(FItems[size_t(i)]->Xc12Sheet()->Tables.Count()));
        if (!gone.Tables.empty()) AdjustTables(gone);
    }
    // Going from the back keeps the lower indexes valid: Delete(1, 2) removes sheet 2 and then
    // sheet 1. The worksheet object goes before the model it was built on.
    for (int32_t i = index + count - 1; i >= index; --i) {
        FItems.erase(FItems.begin() + i);
        FManager->FWorksheets->Delete(i);
    }
    ReIndexSheets();
    // After Delete(1, 2), the former sheet 3 stands at 1, so references from sheet 1 on are
    // shifted by -2.
    AdjustSheetIndex(index, -count);
}

// The index comes from the model's list but is applied to FItems, which works because both lists
// have the same order.
TXLSWorksheet* TXLSWorkbook::SheetByName(const UnicodeString& name) const {
    int32_t i = FManager->FWorksheets->Find(name);
    return i < 0 ? nullptr : FItems[size_t(i)].get();
}

void TXLSWorkbook::CalcDimensions() {
    for (auto& sheet : FItems)
        sheet->Cells()->CalcDimensions();
}

void TXLSWorkbook::GetSheetExtent(int32_t index, int32_t& col1, int32_t& row1, int32_t& col2,
                                  int32_t& row2) {
    // An index outside the list raises here, before any of the four results is written.
    TXLSWorksheet& sheet = *GetItems(index);
    sheet.CalcDimensions();
    col1 = sheet.FirstCol();
    row1 = sheet.FirstRow();
    col2 = sheet.LastCol();
    row2 = sheet.LastRow();
}

// The model itself is left alone, so the component can drop the worksheet objects here and clear
// or replace the model afterwards. Without the read digest the workbook counts as changed, as one
// that was never read does.
void TXLSWorkbook::Clear() {
    ResetFormats();
    GetOptionsDialog()->Clear();
    FItems.clear();
    FCompiled = false;
    FHasReadDigest = false;
    FCurrFindSheet = 0;
}

// FManager must be set before this is called. The two getters are called for the objects they set
// up on the current model, and their results are not needed.
void TXLSWorkbook::CreateMembers() {
    FLocalizedFormulas = true;
    FDefaultName = u"Sheet";
    FShowFormulas = false;
    GetOptionsDialog();
    GetWorkbookData();
}

void TXLSWorkbook::AfterRead() {
    FCompiled = false;
    // The worksheet objects are rebuilt first, because the loop below and the compiling of the
    // names both depend on them.
    SyncSheets();
    for (auto& sheet : FItems)
        sheet->AfterRead();
    // Names are compiled once the sheets they name are known; a definition
    // that does not compile keeps its text.
    if (TXLSNames_Int* names = GetNames()) names->AfterRead();
}

void TXLSWorkbook::BeforeWrite() {
    CalcDimensions();
    GetOptionsDialog()->ApplyRightToLeft(*FManager->FWorksheets);
    for (const auto& sheet : FItems)
        sheet->SelectionToSheetView();
}

bool TXLSWorkbook::AddImage97(xpgParseDrawing::TCT_TwoCellAnchor* /*anchor*/, int32_t /*sheetIndex*/) {
    return false;
}

void TXLSWorkbook::ReIndexSheets() {
    for (size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->FIndex = int32_t(i);
}

// The command is kept together with the model root it was made for, and a different root makes a
// new one. A root that is cleared in place keeps its address and would pass this test, which is
// why Clear also calls ResetFormats.
TXLSCmdFormat& TXLSWorkbook::CmdFormat() {
    if (!FCmdFormat || FCmdFormatManager != FManager) {
        FCmdFormat = std::make_unique<TXLSCmdFormat>(FManager);
        FCmdFormatManager = FManager;
    }
    return *FCmdFormat;
}

void TXLSWorkbook::ResetFormats() {
    // The default format is not owned here, so its pointer is dropped and nothing is freed.
    FDefaultFormat = nullptr;
    FCmdFormat.reset();
    FCmdFormatManager = nullptr;
}

// Every worksheet object is made anew, so worksheet pointers handed out earlier are invalid
// afterwards.
void TXLSWorkbook::SyncSheets() {
    FItems.clear();
    TXc12DataWorksheets& sheets = *FManager->FWorksheets;
    for (int32_t i = 0; i < sheets.Count(); ++i)
        FItems.push_back(std::make_unique<TXLSWorksheet>(FManager->FClassFactory, this, FManager, sheets.GetItems(i)));
    ReIndexSheets();
}

// ---- package layer -------------------------------------------------------------------------

namespace {
TXLSPackageIO& PackageIO() {
    // Made on first use (no static initialisation order is involved): the
    // xlsx writer and the package layer's reader.
    static TXLSPackageIO io = [] {
        TXLSPackageIO made = XLSDefaultPackageIO();
        XLSAddPackageReader(made);
        return made;
    }();
    return io;
}
} // namespace

// The whole set is replaced, not merged with the defaults: a function left empty makes the
// operation that needs it raise.
void XLSSetPackageIO(const TXLSPackageIO& io) {
    PackageIO() = io;
}

const TXLSPackageIO& XLSGetPackageIO() {
    return PackageIO();
}

namespace {
// The kind of content by its leading bytes; the stream is left at 0.
TXLSFileType StreamFileType(TStream& stream) {
    uint8_t head[16] = {};
    stream.SetPosition(0);
    int64_t n = stream.Read(head, sizeof head);
    stream.SetPosition(0);
    // The number of bytes really read is passed on, so a stream shorter than 16 bytes is not
    // judged by the zeros that fill the rest of the buffer.
    return FileTypeFromMagic(head, size_t(n));
}
} // namespace

// ---- component -----------------------------------------------------------------------------

void TXLSTimer::SetEnabled(bool value) {
    // The time is stored before the flag, so a thread that sees the timer enabled also sees a
    // start time that belongs to it. Enabling again restarts the wait: with an interval of 1000,
    // enabled at 5000 and again at 5400, the timer is due from 6400 on. A burst of changes thus
    // gives one event after it settles.
    if (value)
        FEnabledAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    FEnabled = value;
}

bool TXLSTimer::CheckTimer() {
    if (!FEnabled) return false;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    if (now - FEnabledAt.load() < FInterval) return false;
    // The flag is cleared before the event runs, so an event that enables the timer again is not
    // undone on return.
    FEnabled = false;
    if (FOnTimer) FOnTimer();
    return true;
}

// The error manager and the class factory must exist before the model root, which is given plain
// pointers to them. FManager is set before BindFormulas, CreateMembers and Clear, which all work
// through it, and Clear(1) comes last because its new sheet needs the default name.
DARAViroZuzudER5::DARAViroZuzudER5(void* /*owner*/)
    : FErrors(std::make_unique<TXLSErrorManager>()),
      FClassFactory(std::make_unique<TXLSClassFactoryImpl>(this)),
      FMonitorFileTimer(std::make_unique<TXLSTimer>()) {
    FMonitorFileTimer->SetOnTimer([this] { MonitorFileTimerEvent(); });
    FModel = std::make_unique<TXc12Manager>(FClassFactory.get(), FErrors.get());
    FModel->CreateMembers();
    // The model root's own defaults of the settings the component keeps.
    FCompressStrings = FModel->FSST->GetCompress();
    FUseAlternateZip = FModel->GetUseAlternateZip();
    FDirectRead = FModel->FDirectRead;
    FDirectWrite = FModel->FDirectWrite;
    FManager = FModel.get();
    BindFormulas();
    CreateMembers();
    Clear(1);
}

DARAViroZuzudER5::~DARAViroZuzudER5() {
    // The monitor's thread enables FMonitorFileTimer, so it is stopped before any member goes.
    StopMonitor();
    // The worksheet objects and the format command point into the model:
    // they go first.
    ResetFormats();
    // FItems belongs to the base class, whose members are destroyed after those of this class.
    // Left to implicit destruction, the worksheet objects would outlive the model they point into.
    FItems.clear();
    FModel.reset();
}

// A setting or event added to the model root has to be copied here too, or it is lost with the
// next load.
std::unique_ptr<TXc12Manager> DARAViroZuzudER5::NewModel() {
    auto model = std::make_unique<TXc12Manager>(FClassFactory.get(), FErrors.get());
    model->CreateMembers();
    model->FDirectRead = FDirectRead;
    model->FDirectWrite = FDirectWrite;
    model->FCellReadEvent = FOnReadCell;
    model->FCellWriteEvent = FOnWriteCell;
    model->FProgress = FOnProgress;
    model->FPasswordEvent = FPasswordEvent;
    // The switch is taken from the current string table when there is one, so a change made
    // directly on the table carries over as well.
    model->FSST->SetCompress(FManager ? GetCompressStrings() : FCompressStrings);
    model->SetUseAlternateZip(FUseAlternateZip);
    // The password moves to the new model with the settings. Unless the read changes it, saving
    // after a load is still refused until the password is emptied.
    if (FManager) model->FPassword = FManager->FPassword;
    return model;
}

void DARAViroZuzudER5::Clear(int32_t count) {
    // The qualified call is essential: a plain Clear() would reach the override, which calls
    // Clear(1) and so this method again without end. It also frees the worksheet objects before
    // the model they point into is cleared.
    TXLSWorkbook::Clear();
    FManager->Clear();
    // A count of 300 gives 255 sheets, and a negative one gives a workbook with no sheet at all.
    count = std::clamp(count, 0, 255);
    for (int32_t i = 0; i < count; ++i)
        Add();
}

void DARAViroZuzudER5::SetVersion(TExcelVersion version) {
    if (version == xvExcel97)
        throw VURORException("The older binary workbook format (.xls) is not supported");
}

void DARAViroZuzudER5::SetFilename(const UnicodeString& name) {
    FManager->FFilename = name;
}

const UnicodeString& DARAViroZuzudER5::GetFilename() const {
    return FManager->FFilename;
}

const UnicodeString& DARAViroZuzudER5::GetPassword() const {
    return FManager->FPassword;
}

void DARAViroZuzudER5::SetPassword(const UnicodeString& value) {
    FManager->FPassword = value;
}

void DARAViroZuzudER5::SetDirectRead(bool value) {
    // Both copies are written: the model's takes effect at once, the component's is what NewModel
    // hands to the next model. The setters and events below follow the same pattern.
    FDirectRead = FManager->FDirectRead = value;
}

void DARAViroZuzudER5::SetDirectWrite(bool value) {
    FDirectWrite = FManager->FDirectWrite = value;
}

void DARAViroZuzudER5::SetOnReadCell(TCellReadWriteEvent event) {
    FOnReadCell = FManager->FCellReadEvent = std::move(event);
}

void DARAViroZuzudER5::SetOnWriteCell(TCellReadWriteEvent event) {
    FOnWriteCell = FManager->FCellWriteEvent = std::move(event);
}

void DARAViroZuzudER5::SetOnProgress(TXLSProgressEvent event) {
    FOnProgress = FManager->FProgress = std::move(event);
}

void DARAViroZuzudER5::SetOnPassword(TXLSPasswordEvent event) {
    FPasswordEvent = FManager->FPasswordEvent = std::move(event);
}

bool DARAViroZuzudER5::GetCompressStrings() const {
    return FManager ? FManager->FSST->GetCompress() : FCompressStrings;
}

void DARAViroZuzudER5::SetCompressStrings(bool value) {
    FCompressStrings = value;
    FManager->FSST->SetCompress(value);
}

void DARAViroZuzudER5::SetUseAlternateZip(bool value) {
    FUseAlternateZip = value;
    FManager->SetUseAlternateZip(value);
}

void DARAViroZuzudER5::SetDirectWriteArea(int32_t sheetIndex, int32_t col1, int32_t row1,
                                          int32_t col2, int32_t row2) {
    FManager->FEventCell->SetTargetArea(sheetIndex, col1, row1, col2, row2);
}

// During a load FManager is still the old model, so the call goes to the one being filled, which
// ReadInto notes in FLoading.
void DARAViroZuzudER5::BeforeRead() {
    (FLoading ? FLoading : FManager)->BeforeRead();
}

void DARAViroZuzudER5::AfterRead() {
    TXLSWorkbook::AfterRead();
    // A load has already run the model's own step in ReadInto, so it is repeated only while the
    // model still reports that it is updating.
    if (FManager->FIsUpdating) FManager->AfterRead();
    // This looks sheets up by name and needs the worksheet objects made by the base class's step
    // above.
    FixupRelativelCells();
}

void DARAViroZuzudER5::BeforeWrite() {
    TXLSWorkbook::BeforeWrite();
}

bool DARAViroZuzudER5::AddImage97(xpgParseDrawing::TCT_TwoCellAnchor* /*anchor*/, int32_t /*sheetIndex*/) {
    return false; // no data of the older binary format
}

void DARAViroZuzudER5::SaveToStream(TStream& stream, TExcelVersion version) {
    if (version == xvNone) version = GetVersion();
    switch (version) {
    case xvExcel97:
        BeforeWrite();
        throw VURORException("Can not convert XLSX to XLS");
    case xvExcel2007:
        break;
    default:
        return;
    }
    // The missing writer and the password are checked before the workbook is prepared, so a
    // refused save leaves the workbook and the stream as they were.
    const TXLSPackageIO& io = XLSGetPackageIO();
    if (!io.write) throw VURORException("Writing .xlsx packages is not available in this build");
    // Writing the package unencrypted would hand out what the password was
    // to protect.
    if (!FManager->FPassword.empty())
        throw VURORException("Encrypted workbooks are not supported: the workbook has a "
                             "password and is not written");
    BeforeWrite();
    CalcDimensions();
    // Results are settled before the model's own preparation and the writer, which then find the
    // cached values to be saved.
    PrepareResultsForSave();
    FManager->BeforeWrite();
    io.write(*FManager, stream);
}

void DARAViroZuzudER5::SaveToFile(const UnicodeString& path) {
    FManager->FFilename = path;
    SaveToFile(path, xvNone);
}

void DARAViroZuzudER5::SaveToFile(const UnicodeString& path, TExcelVersion version) {
    if (path.empty()) throw VURORException("Can not create a workbook file without a name");
    if (version == xvNone) version = GetVersion();
    if (version != xvExcel2007) {
        // Nothing to write (or refused) before any file is made.
        TMemoryStream nothing;
        SaveToStream(nothing, version);
        return;
    }
    // The package goes to a temporary file beside the target, which takes
    // the target's place only once all of it was written.
    TFileStream file(win::wide_to_utf8(path), TFileStream::fmCreate);
    SaveToStream(file, version);
    file.Commit();
}

// The content is filled into the given model and the component's own is not replaced here, so the
// caller can simply drop the model when this raises.
void DARAViroZuzudER5::ReadInto(TXc12Manager& model, TStream& stream) {
    switch (StreamFileType(stream)) {
    case xftZip:
        break;
    case xftCompoundFile:
        throw VURORException("Encrypted workbooks and the older binary workbook format (.xls) "
                             "are not supported");
    default:
        // Nothing at all, or something else than a package.
        throw VURORException("XLSX File read error.");
    }
    const TXLSPackageIO& io = XLSGetPackageIO();
    if (!io.read) throw VURORException("Reading .xlsx packages is not available in this build");
    stream.SetPosition(0);
    FLoading = &model;
    try {
        BeforeRead();
        io.read(model, stream);
    } catch (...) {
        // The caller destroys the model on failure, and a pointer left here would send the next
        // BeforeRead to freed memory.
        FLoading = nullptr;
        throw;
    }
    FLoading = nullptr;
    model.AfterRead();
}

// Everything that can fail because of the file's content happens on a separate model in ReadInto.
// An exception there destroys that model and leaves the current workbook as it was.
void DARAViroZuzudER5::LoadFromStream(TStream& stream) {
    std::unique_ptr<TXc12Manager> model = NewModel();
    model->FFilename = FManager->FFilename;
    ReadInto(*model, stream);
    // The whole file was read: the new model takes the old one's place.
    TXLSWorkbook::Clear();
    // This destroys the old model, and FManager points to freed memory until the next line.
    // Nothing may use the workbook between the two.
    FModel = std::move(model);
    FManager = FModel.get();
    // The formula handler has to belong to the new model before AfterRead, which compiles the
    // names.
    BindFormulas();
    AfterRead();
    // The drawings take the objects of the anchors read (before any save
    // counts them anew).
    for (auto& sheet : FItems)
        sheet->GetDrawing()->AfterRead();
    // This comes last, so that what the steps above did to sheets and names counts as read content
    // and not as a change by the caller.
    NoteReadContent();
}

void DARAViroZuzudER5::LoadFromFile(const UnicodeString& path) {
    TFileStream file(win::wide_to_utf8(path), TFileStream::fmOpenRead);
    LoadFromStream(file);
    // The name is taken over after the load succeeded. Until then the new model carries the
    // previous name, and a failed load keeps it.
    FManager->FFilename = path;
}

int32_t DARAViroZuzudER5::GetSheetNames(const UnicodeString& path,
                                        std::vector<UnicodeString>& list) {
    UnicodeString ext;
    const size_t dot = path.find_last_of(u'.');
    const size_t slash = path.find_last_of(u'/');
    // A dot counts only after the last slash: "/data.v2/book" has no extension, while
    // "/data/Book.XLSX" gives ".xlsx".
    if (dot != UnicodeString::npos && (slash == UnicodeString::npos || dot > slash))
        ext = LowerTextAscii(UnicodeStringView(path).substr(dot));
    if (ext == u".xls" || ext == u".xlm" || ext == u".xlt")
        throw VURORException("The older binary workbook format (.xls) is not supported");
    // Other extensions return before the file is opened, so it need not exist. The count includes
    // names the list already held.
    if (ext != u".xlsx" && ext != u".xlsm" && ext != u".xlst") return int32_t(list.size());
    TFileStream file(win::wide_to_utf8(path), TFileStream::fmOpenRead);
    if (StreamFileType(file) != xftZip) throw VURORException("XLSX File read error.");
    const TXLSPackageIO& io = XLSGetPackageIO();
    if (!io.sheetNames)
        throw VURORException("Reading .xlsx packages is not available in this build");
    // The names are read into a model of their own that is dropped at the end, which keeps the
    // component's workbook out of it.
    std::unique_ptr<TXc12Manager> scratch = NewModel();
    file.SetPosition(0);
    io.sheetNames(*scratch, file, list);
    return int32_t(list.size());
}

void DARAViroZuzudER5::FixupRelativelCells() {
    for (TXLSObject* object : FManager->FVirtualCells) {
        auto* cells = dynamic_cast<TXLSRelCellsImpl*>(object);
        // The list may hold objects of other classes, for which the cast gives null.
        if (!cells) continue;
        UnicodeString ref = cells->FRef;
        const size_t bang = ref.find(u'!');
        // A reference without a sheet part has nothing to bind to and is skipped.
        if (bang == UnicodeString::npos) continue;
        // The text is split at the first exclamation mark: "'My Sheet'!B2:C4" gives "'My Sheet'"
        // and "B2:C4". The quotes come off further down, after the test for a workbook prefix.
        // That test looks for the closing bracket from position 2, so "[1]Data" is skipped as
        // another workbook's, but "[]Data" is not.
        UnicodeString sheetPart = ref.substr(0, bang);
        const UnicodeString cellPart = ref.substr(bang + 1);
        // [n]Sheet!A1 names another workbook.
        if (!sheetPart.empty() && sheetPart[0] == u'[' && sheetPart.find(u']', 2) != UnicodeString::npos)
            continue;
        sheetPart = StripQuotes(sheetPart);
        TXLSWorksheet* sheet = SheetByName(sheetPart);
        if (!sheet) continue;
        int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
        AreaStrToColRow(cellPart, col1, row1, col2, row2);
        cells->Bind(sheet, col1, row1, col2, row2, &CmdFormat());
    }
    // The list is emptied of skipped entries too, so a reference that found no sheet is not tried
    // again.
    FManager->FVirtualCells.clear();
}
