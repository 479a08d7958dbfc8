// The sheet collection and the workbook component: sheets in the model's
// order, sheet naming, clearing, and loading and saving through the package
// layer with nothing lost on failure.
#include "workbook/api/XLSWorkbook5.h"

#include <algorithm>

#include "platform/win/code_page.h"
#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/package/XLSReadXLSX5.h"

// ---- sheet collection ----------------------------------------------------------------------

TXLSWorkbook::~TXLSWorkbook() = default;

TXLSWorksheet* TXLSWorkbook::GetItems(int32_t index) const {
    if (index < 0 || index >= Count())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[size_t(index)].get();
}

UnicodeString TXLSWorkbook::GetUniqueSheetname() const {
    int32_t first = FManager->FWorksheets->Count();
    for (int32_t k = 0; k <= 1000; ++k) {
        UnicodeString name = FDefaultName + win::utf8_to_wide(std::to_string(first + k));
        if (FManager->FWorksheets->Find(name) < 0) return name;
    }
    throw VURORException("Can not create unique worksheet name");
}

TXLSWorksheet* TXLSWorkbook::Add() {
    TXc12DataWorksheets& sheets = *FManager->FWorksheets;
    TXc12DataWorksheet* sheet = sheets.Add(-1);
    try {
        sheet->Name = GetUniqueSheetname();
        FItems.push_back(std::make_unique<TXLSWorksheet>(this, FManager, sheet));
    } catch (...) {
        sheets.Delete(sheets.Count() - 1);
        throw;
    }
    return FItems.back().get();
}

void TXLSWorkbook::Delete(int32_t index, int32_t count) {
    if (index < 0 || index >= Count() || count < 1) return;
    count = std::min(count, Count() - index);
    // Sheet references can only be repaired in compiled formulas.
    CompileFormulas();
    // Structured references to the tables of the sheets that go are #REF!.
    for (int32_t i = index; i < index + count; ++i) {
        TXLSTableEdit gone;
        gone.Sheet = i;
        gone.Tables.resize(size_t(FItems[size_t(i)]->Xc12Sheet()->Tables.Count()));
        if (!gone.Tables.empty()) AdjustTables(gone);
    }
    for (int32_t i = index + count - 1; i >= index; --i) {
        FItems.erase(FItems.begin() + i);
        FManager->FWorksheets->Delete(i);
    }
    AdjustSheetIndex(index, -count);
}

TXLSWorksheet* TXLSWorkbook::SheetByName(const UnicodeString& name) const {
    int32_t i = FManager->FWorksheets->Find(name);
    return i < 0 ? nullptr : FItems[size_t(i)].get();
}

void TXLSWorkbook::CalcDimensions() {
    for (auto& sheet : FItems)
        sheet->Cells()->CalcDimensions();
}

TXLSCmdFormat& TXLSWorkbook::CmdFormat() {
    if (!FCmdFormat || FCmdFormatManager != FManager) {
        FCmdFormat = std::make_unique<TXLSCmdFormat>(FManager);
        FCmdFormatManager = FManager;
    }
    return *FCmdFormat;
}

void TXLSWorkbook::ResetFormats() {
    FDefaultFormat = nullptr;
    FCmdFormat.reset();
    FCmdFormatManager = nullptr;
}

void TXLSWorkbook::SyncSheets() {
    FItems.clear();
    TXc12DataWorksheets& sheets = *FManager->FWorksheets;
    for (int32_t i = 0; i < sheets.Count(); ++i)
        FItems.push_back(std::make_unique<TXLSWorksheet>(this, FManager, sheets.GetItems(i)));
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
    return FileTypeFromMagic(head, size_t(n));
}
} // namespace

// ---- component -----------------------------------------------------------------------------

DARAViroZuzudER5::DARAViroZuzudER5(void* /*owner*/)
    : FErrors(std::make_unique<TXLSErrorManager>()),
      FClassFactory(std::make_unique<TXLSClassFactoryImpl>(this)) {
    FModel = NewModel();
    FManager = FModel.get();
    BindFormulas();
    Clear(1);
}

DARAViroZuzudER5::~DARAViroZuzudER5() {
    // The worksheet objects and the format command point into the model:
    // they go first.
    ResetFormats();
    FItems.clear();
    FModel.reset();
}

std::unique_ptr<TXc12Manager> DARAViroZuzudER5::NewModel() {
    auto model = std::make_unique<TXc12Manager>(FClassFactory.get(), FErrors.get());
    model->CreateMembers();
    return model;
}

void DARAViroZuzudER5::Clear(int32_t count) {
    ResetFormats();
    GetOptionsDialog()->Clear();
    FItems.clear();
    FManager->Clear();
    count = std::clamp(count, 0, 255);
    for (int32_t i = 0; i < count; ++i)
        Add();
}

void DARAViroZuzudER5::SetVersion(TExcelVersion version) {
    if (version == xvExcel2007) return;
    if (version == xvExcel97)
        throw VURORException("The older binary workbook format (.xls) is not supported");
}

void DARAViroZuzudER5::SetFilename(const UnicodeString& name) {
    FManager->FFilename = name;
}

const UnicodeString& DARAViroZuzudER5::GetFilename() const {
    return FManager->FFilename;
}

void DARAViroZuzudER5::SaveToStream(TStream& stream) {
    const TXLSPackageIO& io = XLSGetPackageIO();
    if (!io.write) throw VURORException("Writing .xlsx packages is not available in this build");
    CalcDimensions();
    GetOptionsDialog()->ApplyRightToLeft(*FManager->FWorksheets);
    for (const auto& sheet : FItems)
        sheet->SelectionToSheetView();
    FManager->BeforeWrite();
    io.write(*FManager, stream);
}

void DARAViroZuzudER5::SaveToFile(const UnicodeString& path) {
    FManager->FFilename = path;
    if (path.empty()) throw VURORException("Can not create a workbook file without a name");
    // The package goes to a temporary file beside the target, which takes
    // the target's place only once all of it was written.
    TFileStream file(win::wide_to_utf8(path), TFileStream::fmCreate);
    SaveToStream(file);
    file.Commit();
}

void DARAViroZuzudER5::ReadInto(TXc12Manager& model, TStream& stream) {
    switch (StreamFileType(stream)) {
    case xftZip:
        break;
    case xftCompoundFile:
        throw VURORException("Encrypted workbooks and the older binary workbook format (.xls) "
                             "are not supported");
    default:
        // Say what the file is: nothing at all, or something else than a package.
        stream.SetPosition(0);
        throw VURORException(stream.GetSize() == 0
                                 ? "XLSX File read error: the file is empty"
                                 : "XLSX File read error: the file is no ZIP package, so no "
                                   ".xlsx workbook");
    }
    const TXLSPackageIO& io = XLSGetPackageIO();
    if (!io.read) throw VURORException("Reading .xlsx packages is not available in this build");
    stream.SetPosition(0);
    model.BeforeRead();
    io.read(model, stream);
    model.AfterRead();
}

void DARAViroZuzudER5::LoadFromStream(TStream& stream) {
    std::unique_ptr<TXc12Manager> model = NewModel();
    model->FFilename = FManager->FFilename;
    ReadInto(*model, stream);
    // The whole file was read: the new model takes the old one's place.
    ResetFormats();
    FItems.clear();
    FModel = std::move(model);
    FManager = FModel.get();
    BindFormulas();
    // Names are compiled once the sheets they name are known; a definition
    // that does not compile keeps its text.
    if (TXLSNames_Int* names = GetNames()) names->AfterRead();
    SyncSheets();
    // The drawings take the objects of the anchors read (before any save
    // counts them anew).
    for (auto& sheet : FItems)
        sheet->GetDrawing()->AfterRead();
}

void DARAViroZuzudER5::LoadFromFile(const UnicodeString& path) {
    TFileStream file(win::wide_to_utf8(path), TFileStream::fmOpenRead);
    LoadFromStream(file);
    FManager->FFilename = path;
}

int32_t DARAViroZuzudER5::GetSheetNames(const UnicodeString& path,
                                        std::vector<UnicodeString>& list) {
    TFileStream file(win::wide_to_utf8(path), TFileStream::fmOpenRead);
    if (StreamFileType(file) != xftZip) return int32_t(list.size());
    const TXLSPackageIO& io = XLSGetPackageIO();
    if (!io.sheetNames)
        throw VURORException("Reading .xlsx packages is not available in this build");
    std::unique_ptr<TXc12Manager> scratch = NewModel();
    file.SetPosition(0);
    io.sheetNames(*scratch, file, list);
    return int32_t(list.size());
}
