/*
 * Maps the parts of an Excel workbook onto the relationship tree of an OPC package, for writing
 * and for reading. The creating methods hang an item under its owner, pick a name that is still
 * free and register the content type; the reading methods look up a child by relationship type,
 * mostly with an id, and return its stream. Both depend on shared current items: a sheet must be
 * opened or made before its drawing, and a drawing before its charts and images. FWorkbook is the
 * owner of the sheets and of the workbook-wide parts, so a workbook has to be found or created
 * first.
 */
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

#include "workbook/package/PackageError.h"
#include "workbook/package/xpgPUtils.h"

namespace opc_types {
const UnicodeString kRelationships =
    u"http://schemas.openxmlformats.org/package/2006/relationships";
const UnicodeString kContentTypesNs =
    u"http://schemas.openxmlformats.org/package/2006/content-types";
const UnicodeString kCoreProperties =
    u"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
// The two chart types below do not share the officeDocument prefix, so OfficeRel can not build
// them and they are kept whole.
const UnicodeString kChartColorStyle =
    u"http://schemas.microsoft.com/office/2011/relationships/chartColorStyle";
const UnicodeString kChartStyle =
    u"http://schemas.microsoft.com/office/2011/relationships/chartStyle";

// OfficeRel(u"styles") gives the common prefix ending in "/styles". The result is compared with
// FType as a whole string, so the spelling and case of the name matter.
UnicodeString OfficeRel(const char16_t* name) {
    return UnicodeString(u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
           name;
}
} // namespace opc_types

using opc_types::OfficeRel;

namespace {

const char16_t* const kSheetML = u"application/vnd.openxmlformats-officedocument.spreadsheetml.";

// The prefix already ends in a dot: Sml(u"styles+xml") ends in "spreadsheetml.styles+xml".
UnicodeString Sml(const char16_t* kind) {
    return UnicodeString(kSheetML) + kind;
}

// Numbered(u"worksheets/sheet", 3, u".xml") gives "worksheets/sheet3.xml".
UnicodeString Numbered(const char16_t* before, int n, const char16_t* after) {
    return UnicodeString(before) + XmlIntToStr(n) + after;
}

// The name with "_k" before the extension of its last part: "a/b.xml" ->
// "a/b_2.xml".
UnicodeString Suffixed(const UnicodeString& name, int32_t k) {
    // A dot in front of the last slash belongs to a folder, not to an extension. In
    // "../media/image" the last dot is at 1 and the last slash at 8, so the suffix goes to the
    // end: "../media/image_1".
    const size_t slash = name.rfind(u'/');
    const size_t dot = name.rfind(u'.');
    const size_t at = dot == UnicodeString::npos || (slash != UnicodeString::npos && dot < slash)
                          ? name.size()
                          : dot;
    return name.substr(0, at) + u"_" + XmlIntToStr(k) + name.substr(at);
}

// Hands the item back so that the check can be wrapped around an argument or an assignment.
TOPCItem* Require(TOPCItem* item, const char* message) {
    if (!item) RaisePackageError(message);
    return item;
}

// The ids of the item's children of that type; true when there are any.
bool CollectIds(const TOPCItem* item, const UnicodeString& type, std::vector<UnicodeString>& ids) {
    // Ids are appended to what the vector already holds and the result looks at the whole vector,
    // so it answers for this item only when the caller passes an empty one. A null item adds
    // nothing.
    if (item)
        for (int i = 0; i < item->Count(); ++i)
            if (item->GetItems(i)->FType == type) ids.push_back(item->GetItems(i)->GetId());
    return !ids.empty();
}

} // namespace

TOPC_XLSX::TOPC_XLSX() {
    FContentTypes->FXLSXMode = true;
    FContentTypes->SetDefault();
    FAutoCheckout = true;
    FXmlns = opc_types::kRelationships;
}

TOPC_XLSX::~TOPC_XLSX() = default;

// Lets the container read the package, then insists on exactly one workbook relationship.
// FResultList is scratch space shared by the searches here and is emptied after use. Each failure
// sets the state to closed before raising, because the raise leaves the method at once.
void TOPC_XLSX::OpenRead(TStream& stream, bool useAlternateZip) {
    TOPCContainer::OpenRead(stream, useAlternateZip);
    FResultList.Clear();
    FRoot->FindByType(OfficeRel(u"officeDocument"), FResultList, true);
    int found = FResultList.Count();
    if (found != 1) {
        FResultList.Clear();
        FState = opcsClosed; // the next package can be opened
        // A Strict Open XML package names its workbook with the relationship
        // types of that form: say so instead of finding no workbook.
        for (int i = 0; found == 0 && i < FRoot->Count(); ++i)
            if (FRoot->GetItems(i)->FType ==
                u"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument")
                RaisePackageError(
                    "The workbook is saved as Strict Open XML, which can not be read: "
                    "save it as an Excel workbook (.xlsx) of the usual form");
        RaisePackageError(found == 0 ? "Can not find workbook in OPC"
                                     : "More than one workbook in OPC");
    }
    // The item is used after the list is cleared, so the list must not own what it holds; the tree
    // under FRoot does.
    FWorkbook = FResultList.GetItems(0);
    FResultList.Clear();
    // The relationship alone is not a workbook: its part must be there.
    if (FWorkbook->FTargetMode != otmInternal || FZIP->Find(FWorkbook->AbsoluteTarget()) < 0) {
        // Reset before raising, so that CheckWorkbookOpen and the null tests in the readers do not
        // take a failed open for an open workbook.
        FWorkbook = nullptr;
        FState = opcsClosed;
        RaisePackageError("Can not find workbook in OPC");
    }
    // A calculation chain is optional; when the search finds none, nothing is done.
    if (FWorkbook->FindByType(OfficeRel(u"calcChain"), FResultList, true))
        FResultList.GetItems(0)->Checkout();
    FResultList.Clear();
}

void TOPC_XLSX::OpenWrite(TStream& stream, bool useAlternateZip) {
    TOPCContainer::OpenWrite(stream, useAlternateZip);
    // Printer settings are numbered from 1 in each package written, since WritePrinterSettings
    // raises the count before using it.
    FPrinterSettingsCount = 0;
}

// The workbook pointer is dropped by a destructor, so it goes also when the container's Close
// throws, yet only after that Close has run with the pointer still set.
void TOPC_XLSX::Close() {
    struct Forget {
        TOPC_XLSX& p;
        ~Forget() { p.FWorkbook = nullptr; }
    } forget{*this};
    TOPCContainer::Close();
}

void TOPC_XLSX::Clear() {
    TOPCContainer::Clear();
    FResultList.Clear();
    FWorkbook = nullptr;
    // Items of the old tree are gone; current items must not point at them.
    FCurrSheet = FCurrChart = FCurrDrawing = FCurrTable = nullptr;
    // The map is keyed by owner address and holds item pointers. If entries stayed, a new item at
    // a reused address could be matched with a part of the old tree.
    FMade.clear();
}

// Guard for the methods that add directly under FWorkbook; it raises instead of letting a null
// owner reach Create.
void TOPC_XLSX::CheckWorkbookOpen() const {
    if (!FWorkbook) RaisePackageError("OPC Workbook is not open.");
}

// ---- creating ------------------------------------------------------------------------------

TOPCItem* TOPC_XLSX::Create(TOPCItem* owner, const char16_t* type, const UnicodeString& target,
                            const UnicodeString& contentType) {
    // Asked again for a part it made (the workbook names its sheets), the
    // owner gives that part, also when it was given another name.
    if (const auto made = FMade.find({owner, target}); made != FMade.end())
        return ItemCreate(owner, OfficeRel(type), made->second->GetTarget(), contentType);
    // A part kept from the read package may have gone back under this name
    // before (a sheet's kept parts are written first, under their names as
    // read): the new part takes a free one.
    auto taken = [&](const UnicodeString& name) { return owner->FindByTarget(name) != nullptr; };
    // The requested target is left unchanged because it is both the key in FMade and the base of
    // each try. If "worksheets/sheet1.xml" is taken, the tries are "worksheets/sheet1_1.xml", then
    // "worksheets/sheet1_2.xml", not "sheet1_1_2.xml".
    UnicodeString free = target;
    for (int32_t k = 1; taken(free); ++k)
        free = Suffixed(target, k);
    // No content type is passed yet: the name may still change below, and an override is tied to
    // the absolute name. It is added at the end, once the name is final.
    TOPCItem* item = ItemCreate(owner, OfficeRel(type), free, UnicodeString());
    // The loop above saw only children of this owner. The archive may already hold a part of the
    // same absolute name that was written under another owner, so it is asked as well.
    if (FZIP && FZIP->Find(item->AbsoluteTarget()) >= 0) {
        const UnicodeString name = item->FName;
        // A new name must pass both tests: no such part in the archive, and a search by target
        // under the owner must come back to this very item and not to a sibling. Only FName
        // changes, so the part stays in its folder.
        for (int32_t k = 1; FZIP->Find(item->AbsoluteTarget()) >= 0 ||
                            owner->FindByTarget(item->GetTarget()) != item;
             ++k)
            item->FName = Suffixed(name, k);
    }
    // Stored under the name asked for, not the one given. That is how a repeated request and
    // FindSheet reach a part that was renamed.
    FMade.emplace(std::pair<const TOPCItem*, UnicodeString>{owner, target}, item);
    // A part without a content type of its own, such as a .vml or .bin part, gets no override and
    // depends on the default for its extension.
    if (!contentType.empty()) FContentTypes->AddOverride(item->AbsoluteTarget(), contentType);
    return item;
}

// The guard is the reverse of CheckWorkbookOpen: a second workbook is refused. A macro-enabled
// workbook has the same part name and differs only in content type.
TOPCItem* TOPC_XLSX::CreateWorkbook(bool macroEnabled) {
    if (FWorkbook) RaisePackageError("OPC workbook is open");
    FWorkbook = Create(FRoot.get(), u"officeDocument", u"xl/workbook.xml",
                       macroEnabled ? u"application/vnd.ms-excel.sheet.macroEnabled.main+xml"
                                    : Sml(u"sheet.main+xml"));
    return FWorkbook;
}

// Targets are relative to the owner's folder: the workbook lies in "xl", so sheet 1 becomes
// "xl/worksheets/sheet1.xml". The new sheet becomes the current one, which CreatePivotTable needs.
TOPCItem* TOPC_XLSX::CreateSheet(int n) {
    CheckWorkbookOpen();
    FCurrSheet = Create(FWorkbook, u"worksheet", Numbered(u"worksheets/sheet", n, u".xml"),
                        Sml(u"worksheet+xml"));
    return FCurrSheet;
}

// Chart sheets have a folder of their own, so chart sheet 1 and worksheet 1 do not compete for a
// name. Both kinds share FCurrSheet, and CloseSheet serves both.
TOPCItem* TOPC_XLSX::CreateChartSheet(int n) {
    CheckWorkbookOpen();
    FCurrSheet = Create(FWorkbook, u"chartsheet", Numbered(u"chartsheets/sheet", n, u".xml"),
                        Sml(u"Chartsheet+xml"));
    return FCurrSheet;
}

TOPCItem* TOPC_XLSX::CreateSST() {
    CheckWorkbookOpen();
    return Create(FWorkbook, u"sharedStrings", u"sharedStrings.xml", Sml(u"sharedStrings+xml"));
}

TOPCItem* TOPC_XLSX::CreateStyles() {
    CheckWorkbookOpen();
    return Create(FWorkbook, u"styles", u"styles.xml", Sml(u"styles+xml"));
}

TOPCItem* TOPC_XLSX::CreateConnections() {
    CheckWorkbookOpen();
    return Create(FWorkbook, u"connections", u"connections.xml", Sml(u"connections+xml"));
}

TOPCItem* TOPC_XLSX::CreateMetadata() {
    CheckWorkbookOpen();
    return Create(FWorkbook, u"sheetMetadata", u"metadata.xml", Sml(u"sheetMetadata+xml"));
}

TOPCItem* TOPC_XLSX::CreateXLink(int n) {
    CheckWorkbookOpen();
    return Create(FWorkbook, u"externalLink", Numbered(u"externalLinks/externalLink", n, u".xml"),
                  Sml(u"externalLink+xml"));
}

// A null owner means the workbook itself, which must then be open.
TOPCItem* TOPC_XLSX::CreatePivotCacheDefinition(TOPCItem* owner, int n) {
    if (!owner) {
        CheckWorkbookOpen();
        owner = FWorkbook;
    }
    return Create(owner, u"pivotCacheDefinition",
                  Numbered(u"pivotCache/pivotCacheDefinition", n, u".xml"),
                  Sml(u"pivotCacheDefinition+xml"));
}

// The target has no folder, so the records land beside their owner: under
// "xl/pivotCache/pivotCacheDefinition1.xml" they become "xl/pivotCache/pivotCacheRecords1.xml".
TOPCItem* TOPC_XLSX::CreatePivotCacheRecords(TOPCItem* owner, int n) {
    return Create(Require(owner, "OPC Item is not opened for writing."), u"pivotCacheRecords",
                  Numbered(u"pivotCacheRecords", n, u".xml"), Sml(u"pivotCacheRecords+xml"));
}

// The number comes from a running count and not from the caller, because the pivot tables of all
// sheets share one folder.
TOPCItem* TOPC_XLSX::CreatePivotTable() {
    Require(FCurrSheet, "OPC worksheet is not open.");
    ++FPivotTableCount;
    return Create(FCurrSheet, u"pivotTable",
                  Numbered(u"../pivotTables/pivotTable", FPivotTableCount, u".xml"),
                  Sml(u"pivotTable+xml"));
}

// The drawing becomes the current one; CreateChart and CreateImage hang their parts under it.
TOPCItem* TOPC_XLSX::CreateDrawing(TOPCItem* owner, int n) {
    FCurrDrawing = Create(Require(owner, "OPC worksheet is not open."), u"drawing",
                          Numbered(u"../drawings/drawing", n, u".xml"),
                          u"application/vnd.openxmlformats-officedocument.drawing+xml");
    return FCurrDrawing;
}

// Does not touch FCurrDrawing, so charts and images made afterwards still go to the ordinary
// drawing.
TOPCItem* TOPC_XLSX::CreateVmlDrawing(TOPCItem* owner, int n) {
    return Create(Require(owner, "OPC worksheet is not open."), u"vmlDrawing",
                  Numbered(u"../drawings/vmlDrawing", n, u".vml"), UnicodeString());
}

// One step up from the sheet's folder and no further: "../comments1.xml" seen from "xl/worksheets"
// is "xl/comments1.xml".
TOPCItem* TOPC_XLSX::CreateComment(TOPCItem* owner, int n) {
    return Create(Require(owner, "OPC worksheet is not open."), u"comments",
                  Numbered(u"../comments", n, u".xml"), Sml(u"comments+xml"));
}

// The owner is checked before the count is raised, so a refused call does not use up a number.
// CreateQueryTable keeps the same order.
TOPCItem* TOPC_XLSX::CreateTable(TOPCItem* owner) {
    Require(owner, "OPC worksheet is not open.");
    ++FTableCount;
    return Create(owner, u"table", Numbered(u"../tables/table", FTableCount, u".xml"),
                  Sml(u"table+xml"));
}

TOPCItem* TOPC_XLSX::CreateQueryTable(TOPCItem* owner) {
    Require(owner, "OPC Item is not opened for writing.");
    ++FQueryTableCount;
    return Create(owner, u"queryTable",
                  Numbered(u"../queryTables/queryTable", FQueryTableCount, u".xml"),
                  Sml(u"queryTable+xml"));
}

TOPCItem* TOPC_XLSX::CreateImage(int n, const UnicodeString& extension,
                                 const UnicodeString& contentType) {
    // An open chart takes precedence over the drawing around it. Until CloseChart resets
    // FCurrChart, images are related to the chart.
    TOPCItem* owner = Require(FCurrChart ? FCurrChart : FCurrDrawing, "OPC drawing is not open.");
    // Registered once per extension rather than per part, so images of the same format share one
    // entry. The extension comes without a dot: number 4 and "png" give "../media/image4.png".
    if (!contentType.empty()) ContentTypes().AddDefault(extension, contentType);
    // The image store finds a free media name itself (the first number
    // after its own images) and names a part written before by its target.
    return ItemCreate(owner, OfficeRel(u"image"), Numbered(u"../media/image", n, u".") + extension,
                      UnicodeString());
}

// FChartCount also names the colors and style parts, so those are to be made before the next
// chart: right after chart 3 they are "colors3.xml" and "style3.xml".
TOPCItem* TOPC_XLSX::CreateChart() {
    Require(FCurrDrawing, "OPC drawing is not open.");
    ++FChartCount;
    FCurrChart = Create(FCurrDrawing, u"chart", Numbered(u"../charts/chart", FChartCount, u".xml"),
                        u"application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
    return FCurrChart;
}

// The shapes use the same folder and name pattern as CreateDrawing, so n should come from the same
// numbering; if "drawing2.xml" is already in the archive, Create turns the name into
// "drawing2_1.xml". The part replaces the current drawing, and CloseDrawing then closes this one.
TOPCItem* TOPC_XLSX::CreateChartUserShapes(TOPCItem* owner, int n) {
    Require(owner, "OPC chart is not open.");
    ++FChartCount;
    FCurrDrawing =
        Create(owner, u"chartUserShapes", Numbered(u"../drawings/drawing", n, u".xml"),
               u"application/vnd.openxmlformats-officedocument.drawingml.chartshapes+xml");
    return FCurrDrawing;
}

namespace {

// A part that a kept part of the read package already holds the name of
// takes a free one.
TOPCItem* UnclaimedName(TOPCItem* item, TXLSZipArchiveIntf* zip) {
    // The original name is the base of each try, so suffixes do not pile up. Without an archive
    // the name is left as it is.
    const UnicodeString name = item->FName;
    for (int32_t k = 1; zip && zip->Find(item->AbsoluteTarget()) >= 0; ++k)
        item->FName = Suffixed(name, k);
    return item;
}

} // namespace

// Goes to ItemCreate directly because Create would put the officeDocument prefix before the
// relationship type. The free name is settled before the override is added, as the override
// carries the absolute name.
TOPCItem* TOPC_XLSX::CreateChartColors(TOPCItem* owner) {
    TOPCItem* item = UnclaimedName(
        ItemCreate(Require(owner, "OPC chart is not open."), opc_types::kChartColorStyle,
                   Numbered(u"colors", FChartCount, u".xml"), UnicodeString()),
        FZIP.get());
    FContentTypes->AddOverride(item->AbsoluteTarget(),
                               u"application/vnd.ms-office.chartcolorstyle+xml");
    return item;
}

TOPCItem* TOPC_XLSX::CreateChartStyle(TOPCItem* owner) {
    TOPCItem* item =
        UnclaimedName(ItemCreate(Require(owner, "OPC chart is not open."), opc_types::kChartStyle,
                                 Numbered(u"style", FChartCount, u".xml"), UnicodeString()),
                      FZIP.get());
    FContentTypes->AddOverride(item->AbsoluteTarget(), u"application/vnd.ms-office.chartstyle+xml");
    return item;
}

// An external item is only a relationship: its target lies outside the package, so there is no
// part to name and no content type to register.
TOPCItem* TOPC_XLSX::CreateHyperlink(TOPCItem* owner, const UnicodeString& target) {
    return ItemCreateExternal(Require(owner, "OPC worksheet is not open."), OfficeRel(u"hyperlink"),
                              target);
}

TOPCItem* TOPC_XLSX::CreateXLinkPath(TOPCItem* owner, const UnicodeString& fileName) {
    return ItemCreateExternal(Require(owner, "OPC Item is not opened for writing."),
                              OfficeRel(u"externalLinkPath"), fileName);
}

// Writes a complete part in one go, so the item is never left open and needs no ItemClose. The
// owner is not checked and no free name is sought: callers pass the root or a checked workbook,
// with the package open for writing.
TOPCItem* TOPC_XLSX::AddWhole(TOPCItem* owner, const UnicodeString& type,
                              const UnicodeString& target, const UnicodeString& contentType,
                              TStream& stream) {
    TOPCItem* item = owner->AddNew(type, target);
    FZIP->Write(item->AbsolutePath(), item->FName, stream);
    FContentTypes->AddOverride(item->AbsoluteTarget(), contentType);
    return item;
}

// Document properties hang on the root, not on the workbook, so "docProps/core.xml" lies beside
// the "xl" folder and not in it.
TOPCItem* TOPC_XLSX::AddDocPropsCore(TStream& stream) {
    return AddWhole(FRoot.get(), opc_types::kCoreProperties, u"docProps/core.xml",
                    u"application/vnd.openxmlformats-package.core-properties+xml", stream);
}

TOPCItem* TOPC_XLSX::AddDocPropsApp(TStream& stream) {
    return AddWhole(FRoot.get(), OfficeRel(u"extended-properties"), u"docProps/app.xml",
                    u"application/vnd.openxmlformats-officedocument.extended-properties+xml",
                    stream);
}

TOPCItem* TOPC_XLSX::AddTheme(TStream& stream, int n) {
    CheckWorkbookOpen();
    return AddWhole(FWorkbook, OfficeRel(u"theme"), Numbered(u"theme/theme", n, u".xml"),
                    u"application/vnd.openxmlformats-officedocument.theme+xml", stream);
}

// Creates, writes and closes the part in one call and returns its relationship id, the key by
// which ReadPrinterSettings finds it again.
UnicodeString TOPC_XLSX::WritePrinterSettings(TOPCItem* owner, TStream& stream) {
    Require(owner, "OPC worksheet is not open.");
    ++FPrinterSettingsCount;
    TOPCItem* item =
        Create(owner, u"printerSettings",
               Numbered(u"../printerSettings/printerSettings", FPrinterSettingsCount, u".bin"),
               UnicodeString());
    ItemWrite(item, stream);
    UnicodeString id = item->GetId();
    ItemClose(item);
    return id;
}

// ---- reading -------------------------------------------------------------------------------

TOPCItem* TOPC_XLSX::OpenChild(TOPCItem* owner, const UnicodeString& type,
                               const UnicodeString& id) {
    // A null owner gives null just like an unknown id, so callers need one test for both and can
    // choose between raising and returning nothing.
    return owner ? ItemOpenRead(owner, type, id) : nullptr;
}

// The stream is fetched before the item is closed and handed out afterwards; the caller owns it.
std::unique_ptr<TStream> TOPC_XLSX::ReadAndClose(TOPCItem* item) {
    std::unique_ptr<TStream> stream = ItemOpenStream(item);
    ItemClose(item);
    return stream;
}

// For optional parts: a missing owner or part gives null, not an error. ReadById is the
// counterpart for parts that must exist.
std::unique_ptr<TStream> TOPC_XLSX::ReadByType(TOPCItem* owner, const UnicodeString& type) {
    TOPCItem* item = owner ? ItemOpenRead(owner, type) : nullptr;
    return item ? ReadAndClose(item) : nullptr;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadById(TOPCItem* owner, const UnicodeString& type,
                                             const UnicodeString& id, const std::string& missing) {
    TOPCItem* item = OpenChild(owner, type, id);
    if (!item) RaisePackageError(missing);
    return ReadAndClose(item);
}

// Closing the item ends its reading but keeps it in the tree. FWorkbook goes on pointing at it,
// because the sheets, styles and other parts are looked up among its children.
std::unique_ptr<TStream> TOPC_XLSX::ReadWorkbook() {
    FWorkbook = ItemOpenRead(FRoot.get(), OfficeRel(u"officeDocument"));
    return FWorkbook ? ReadAndClose(FWorkbook) : nullptr;
}

// This and the similar readers below return null when the package has no such part, so callers
// must test the result.
std::unique_ptr<TStream> TOPC_XLSX::ReadStyles() {
    return ReadByType(FWorkbook, OfficeRel(u"styles"));
}
std::unique_ptr<TStream> TOPC_XLSX::ReadSST() {
    return ReadByType(FWorkbook, OfficeRel(u"sharedStrings"));
}
std::unique_ptr<TStream> TOPC_XLSX::ReadConnections() {
    return ReadByType(FWorkbook, OfficeRel(u"connections"));
}
std::unique_ptr<TStream> TOPC_XLSX::ReadMetadata() {
    return ReadByType(FWorkbook, OfficeRel(u"sheetMetadata"));
}
std::unique_ptr<TStream> TOPC_XLSX::ReadTheme() {
    return ReadByType(FWorkbook, OfficeRel(u"theme"));
}
// Both property parts are searched from the root, so they can be read without a workbook item.
std::unique_ptr<TStream> TOPC_XLSX::ReadDocPropsApp() {
    return ReadByType(FRoot.get(), OfficeRel(u"extended-properties"));
}
std::unique_ptr<TStream> TOPC_XLSX::ReadDocPropsCore() {
    return ReadByType(FRoot.get(), opc_types::kCoreProperties);
}

// The sheet stays open as the current one, since its drawing, tables and pivot tables are found
// through it; CloseSheet ends that. FCurrSheet is assigned before the check, so an unknown id
// leaves it null and not on the previous sheet.
std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadSheet(const UnicodeString& id) {
    FCurrSheet = OpenChild(FWorkbook, OfficeRel(u"worksheet"), id);
    return ItemOpenStream(Require(FCurrSheet, "Can not find worksheet in OPC"));
}

std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadChartSheet(const UnicodeString& id) {
    FCurrSheet = OpenChild(FWorkbook, OfficeRel(u"chartsheet"), id);
    return ItemOpenStream(Require(FCurrSheet, "Can not find worksheet in OPC"));
}

// Looks only under the current sheet. With no sheet open the search comes back empty and the same
// error is raised. The drawing stays open for its images and charts until CloseDrawing.
std::unique_ptr<TStream> TOPC_XLSX::OpenAndReadDrawing(const UnicodeString& id) {
    FCurrDrawing = OpenChild(FCurrSheet, OfficeRel(u"drawing"), id);
    return ItemOpenStream(Require(FCurrDrawing, "Can not find Drawing in OPC"));
}

// The table is left open so that ReadQueryTable can find its query table under it; CloseTable ends
// that.
std::unique_ptr<TStream> TOPC_XLSX::ReadTable(const UnicodeString& id) {
    FCurrTable = OpenChild(FCurrSheet, OfficeRel(u"table"), id);
    return ItemOpenStream(Require(FCurrTable, "Can not find Table in OPC"));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadQueryTable() {
    return ReadByType(FCurrTable, OfficeRel(u"queryTable"));
}

// Missing settings are no error here: the result is null.
std::unique_ptr<TStream> TOPC_XLSX::ReadPrinterSettings(const UnicodeString& id) {
    TOPCItem* item = OpenChild(FCurrSheet, OfficeRel(u"printerSettings"), id);
    return item ? ReadAndClose(item) : nullptr;
}

std::unique_ptr<TStream>
TOPC_XLSX::ReadVmlDrawing(const UnicodeString& id,
                          std::vector<TOPCKeptRelationship>& relationships) {
    TOPCItem* item = OpenChild(FCurrSheet, OfficeRel(u"vmlDrawing"), id);
    if (!item) RaisePackageError(PackageMessage("Can not find VmlDrawing %s in OPC", id));
    std::unique_ptr<TStream> stream = ItemOpenStream(item);
    // The drawing's own relationships are copied out with their ids, so they can be used after the
    // item is closed. They are appended to what the caller's vector already holds.
    for (int i = 0; i < item->Count(); ++i) {
        const TOPCItem& child = *item->GetItems(i);
        relationships.push_back({child.FType, child.GetTarget(), child.GetId(), child.FTargetMode});
    }
    ItemClose(item);
    return stream;
}

// Takes the sheet by id and leaves FCurrSheet alone. The sheet is closed before its comments are
// looked up, which works because closing keeps its children in the tree.
std::unique_ptr<TStream> TOPC_XLSX::ReadComments(const UnicodeString& sheetId) {
    TOPCItem* sheet = OpenChild(FWorkbook, OfficeRel(u"worksheet"), sheetId);
    if (!sheet) return nullptr;
    ItemClose(sheet);
    return ReadByType(sheet, OfficeRel(u"comments"));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadPivotTable(const UnicodeString& id) {
    TOPCItem* item = OpenChild(FCurrSheet, OfficeRel(u"pivotTable"), id);
    if (!item) RaisePackageError(PackageMessage("Can not find pivotTable %s in OPC", id));
    std::unique_ptr<TStream> stream = ItemOpenStream(item);
    item->CheckoutAll();
    ItemClose(item);
    return stream;
}

std::unique_ptr<TStream> TOPC_XLSX::ReadPivotCacheDefinition(const UnicodeString& id) {
    return ReadById(FWorkbook, OfficeRel(u"pivotCacheDefinition"), id,
                    PackageMessage("Can not find pivotCacheDefintion %s in OPC", id));
}

// Relationship ids are unique only within their owner, so the records can not be found by their id
// alone: the definition is looked up first and the records under it. Each step has its own error
// message.
std::unique_ptr<TStream> TOPC_XLSX::ReadPivotCacheRecords(const UnicodeString& definitionId,
                                                          const UnicodeString& id) {
    TOPCItem* definition = OpenChild(FWorkbook, OfficeRel(u"pivotCacheDefinition"), definitionId);
    if (!definition)
        RaisePackageError(
            PackageMessage("Can not find pivotCacheDefintion %s in OPC", definitionId));
    return ReadById(definition, OfficeRel(u"pivotCacheRecords"), id,
                    PackageMessage("Can not find pivotCacheRecords %s in OPC", id));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadXLink(const UnicodeString& id) {
    return ReadById(FWorkbook, OfficeRel(u"externalLink"), id, "Can not find ExternalLink in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadDrawingMedia(const UnicodeString& id,
                                                     UnicodeString& target) {
    TOPCItem* item =
        Require(OpenChild(FCurrDrawing, OfficeRel(u"image"), id), "Can not find Image in OPC");
    // Emptied first, so a linked image gives a null stream and an empty target. An unknown id
    // raises instead.
    target.clear();
    if (item->FTargetMode != otmInternal) { // a linked image has no part
        ItemClose(item);
        return nullptr;
    }
    std::unique_ptr<TStream> stream = ReadAndClose(item);
    target = item->GetTarget();
    return stream;
}

// Reads the chart and closes it again. To read its colors or style as well, use FindAndOpenChart,
// which returns the item to pass to ReadChartColors and ReadChartStyle.
std::unique_ptr<TStream> TOPC_XLSX::ReadChart(const UnicodeString& id) {
    return ReadById(FCurrDrawing, OfficeRel(u"chart"), id, "Can not find Chart in OPC");
}

TOPCItem* TOPC_XLSX::FindAndOpenChart(const UnicodeString& id) {
    return Require(OpenChild(FCurrDrawing, OfficeRel(u"chart"), id), "Can not find Chart in OPC");
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChartColors(TOPCItem* chart, const UnicodeString& id) {
    return ReadById(chart, opc_types::kChartColorStyle, id,
                    PackageMessage("Can not find chart colors %s in OPC", id));
}

std::unique_ptr<TStream> TOPC_XLSX::ReadChartStyle(TOPCItem* chart, const UnicodeString& id) {
    return ReadById(chart, opc_types::kChartStyle, id,
                    PackageMessage("Can not find chart style %s in OPC", id));
}

// The item is given directly instead of being searched by type and id, so the state that goes with
// reading is set by hand before the stream is taken. The item must not be null.
std::unique_ptr<TStream> TOPC_XLSX::ReadAny(TOPCItem* item) {
    item->FState = opcsRead;
    return ReadAndClose(item);
}

// Closing without an open sheet raises, so a second call in a row fails. The same holds for the
// drawing and the table below.
void TOPC_XLSX::CloseSheet() {
    ItemClose(Require(FCurrSheet, "Close on not open OPC Item."));
    FCurrSheet = nullptr;
}

void TOPC_XLSX::CloseDrawing() {
    ItemClose(Require(FCurrDrawing, "Close on not open OPC Item."));
    FCurrDrawing = nullptr;
}

void TOPC_XLSX::CloseTable() {
    ItemClose(Require(FCurrTable, "Close on not open OPC Item."));
    FCurrTable = nullptr;
}

// The chart is passed in because FindAndOpenChart does not store it in FCurrChart. Clearing that
// field sends later images to the drawing again.
void TOPC_XLSX::CloseChart(TOPCItem* item) {
    ItemClose(Require(item, "Close on not open OPC Item."));
    FCurrChart = nullptr;
}

// ---- lookups -------------------------------------------------------------------------------

bool TOPC_XLSX::SheetIsChartSheet(const UnicodeString& id) const {
    // An unknown id or a missing workbook gives false, so false alone does not prove that the id
    // names a worksheet.
    TOPCItem* item = FWorkbook ? FWorkbook->Find(id) : nullptr;
    return item && item->FType == OfficeRel(u"chartsheet");
}

bool TOPC_XLSX::SheetIsDialogSheet(const UnicodeString& id) const {
    TOPCItem* item = FWorkbook ? FWorkbook->Find(id) : nullptr;
    return item && item->FType == OfficeRel(u"dialogsheet");
}

bool TOPC_XLSX::GetSheetPivotTables(std::vector<UnicodeString>& ids) const {
    return CollectIds(FCurrSheet, OfficeRel(u"pivotTable"), ids);
}

bool TOPC_XLSX::GetDrawingImages(std::vector<UnicodeString>& ids) const {
    return CollectIds(FCurrDrawing, OfficeRel(u"image"), ids);
}

// Unlike the id lookups below, this raises when the sheet is not found.
UnicodeString TOPC_XLSX::FindSheetItemTarget(const UnicodeString& sheetId,
                                             const UnicodeString& itemId) const {
    TOPCItem* sheet =
        Require(FWorkbook ? FWorkbook->Find(sheetId) : nullptr, "Can not find worksheet in OPC");
    return sheet->FindTarget(itemId);
}

TOPCItem* TOPC_XLSX::FindSheet(int n) const {
    if (!FWorkbook) return nullptr;
    // Must be spelled exactly as in CreateSheet, since it is the key in FMade. If sheet 2 had to
    // be written as "sheet2_1.xml", FindSheet(2) still returns it. A package that was only read
    // has no entry there and is searched by target.
    const UnicodeString target = Numbered(u"worksheets/sheet", n, u".xml");
    // The sheet the writer made for that name, also under another one.
    if (const auto made = FMade.find({FWorkbook, target}); made != FMade.end())
        return made->second;
    return FWorkbook->FindByTarget(target);
}

// No look into FMade is needed: CreateSheet makes only .xml names.
TOPCItem* TOPC_XLSX::FindSheetBin(int n) const {
    return FWorkbook ? FWorkbook->FindByTarget(Numbered(u"worksheets/sheet", n, u".bin")) : nullptr;
}

// An empty string means that there is no sheet or no such child. One id is returned even if the
// sheet has several children of the type.
UnicodeString TOPC_XLSX::SingleId(TOPCItem* sheet, const char16_t* type) const {
    TOPCItem* item = sheet ? sheet->FindByType(OfficeRel(type)) : nullptr;
    return item ? item->GetId() : UnicodeString();
}

UnicodeString TOPC_XLSX::FindDrawingId(TOPCItem* sheet) const {
    return SingleId(sheet, u"drawing");
}
UnicodeString TOPC_XLSX::FindPrinterSettingsId(TOPCItem* sheet) const {
    return SingleId(sheet, u"printerSettings");
}
UnicodeString TOPC_XLSX::FindVmlDrawingId(TOPCItem* sheet) const {
    return SingleId(sheet, u"vmlDrawing");
}

UnicodeString TOPC_XLSX::FindPictureId(TOPCItem* sheet, int n) const {
    // Built in the same way as the target in CreateVmlDrawing; the two must be changed together.
    TOPCItem* item =
        sheet ? sheet->FindByTarget(Numbered(u"../drawings/vmlDrawing", n, u".vml")) : nullptr;
    return item ? item->GetId() : UnicodeString();
}

UnicodeString TOPC_XLSX::FindTableId(TOPCItem* sheet, const UnicodeString& target) const {
    // The target is matched as the tree holds it, relative to the sheet, for example
    // "../tables/table1.xml".
    TOPCItem* item = sheet ? sheet->FindByTarget(target) : nullptr;
    return item ? item->GetId() : UnicodeString();
}
