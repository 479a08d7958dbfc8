// The parts of a worksheet and a workbook that the xlsx reader reads besides
// their own parts: the sheet's drawing (its pictures go to the image store,
// its charts and their parts stay in the package as read and go back under
// the drawing the writer makes), the VML drawing and tables (their own
// files), the OLE objects and controls, whose parts stay in the package, and
// the workbook's pivot caches, whose parts stay in the package as read and
// are named again by the workbook part written (external links are read
// into the model, XLSReadXLSX5_xlinks.cpp). Also the extension lists kept
// as read.
#include <algorithm>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/XLSReadXLSX5_enums.h"

namespace x = xpgParserXLSX;

namespace {

using xlsx_reader::Enum;
using xlsx_reader::kNotSet;

// Whether the part's target, joined to the folders of the parts above it as
// the package joins them, goes above the package's root on the way
// ("../../x.xml" from a workbook at its root folder).
bool TargetClimbsOut(const TOPCItem& item) {
    UnicodeString joined;
    if (!item.FPath.empty() && item.FPath.front() == u'/') {
        joined = item.FPath.substr(1) + u"/" + item.FName;
    } else {
        joined = NormalizePath(item.FName);
        for (const TOPCItem* up = &item; up && !up->FName.empty(); up = up->FParent) {
            if (up->FPath.empty()) continue;
            joined = NormalizePath(up->FPath) + u"/" + joined;
            if (up->FPath.front() == u'/') break;
        }
    }
    int64_t depth = 0;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find(u'/', start);
        if (end == UnicodeString::npos) end = joined.size();
        const UnicodeStringView segment(joined.data() + start, end - start);
        if (segment == u"..") {
            if (--depth < 0) return true;
        } else if (!segment.empty() && segment != u".") {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

void TXLSReadXLSX::DropPartsOutsidePackage() {
    // A part no reader took is kept and written back; one whose target
    // lies outside the package is no part of it: dropped, with what it
    // names, and told of.
    TOPCItemList unread;
    Package().CollectUnchecked(unread);
    for (int i = 0; i < unread.Count(); ++i) {
        TOPCItem* item = unread.GetItems(i);
        if (item->FTargetMode != otmInternal || item->FCheckedOut || !TargetClimbsOut(*item))
            continue;
        const TOPCItem* owner = item->FParent;
        if (FManager->FErrors)
            FManager->FErrors->Warning(
                u"the relationships of " +
                    (owner && !owner->IsRoot() ? u"\"" + owner->AbsoluteTarget() + u"\""
                                               : UnicodeString(u"the package")) +
                    u": \"" + item->GetId() + u"\" names \"" + item->GetTarget() +
                    u"\", outside the package; the part is dropped",
                kErrCellValueRead);
        item->CheckoutAll();
    }
}

void TXLSReadXLSX::CheckRelationships() {
    // Depth first over the part tree, with the part names of the path from
    // the root; a part that names a part of its own path closes a cycle.
    struct Step {
        const TOPCItem* item;
        size_t depth; // the path's length above the item
    };
    std::vector<UnicodeString> path;
    std::vector<Step> pending{{Package().FRoot.get(), 0}};
    while (!pending.empty()) {
        const Step step = pending.back();
        pending.pop_back();
        path.resize(step.depth);
        const TOPCItem& item = *step.item;
        if (!item.IsRoot()) {
            const UnicodeString name = LowerTextAscii(item.AbsoluteTarget());
            if (std::find(path.begin(), path.end(), name) != path.end())
                throw VURORException(u"The package's relationships form a cycle: the part \"" +
                                     item.AbsoluteTarget() +
                                     u"\" is named again by a part it names");
            path.push_back(name);
        }
        for (int i = item.Count() - 1; i >= 0; --i)
            if (item.GetItems(i)->FTargetMode == otmInternal)
                pending.push_back({item.GetItems(i), path.size()});
    }
}

std::unique_ptr<x::TXPGDocXLSX> TXLSReadXLSX::NewDocument() {
    auto doc = std::make_unique<x::TXPGDocXLSX>();
    doc->FErrors.SetErrorEvent(
        [this](TXpgPErrors& errors) { HandleParseError(errors.FErrorText); });
    return doc;
}

void TXLSReadXLSX::RaiseSheet(const UnicodeString& text) const {
    throw VURORException(u"Sheet \"" + (FCurrSheet ? FCurrSheet->Name : UnicodeString()) + u"\": " +
                         text);
}

TXLSCellArea TXLSReadXLSX::SheetArea(const UnicodeString& text, const UnicodeString& what) const {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (!AreaStrToColRow(text, col1, row1, col2, row2) || col1 < 0 || row1 < 0 ||
        col2 > XLS_MAXCOL || row2 > XLS_MAXROW || col1 > col2 || row1 > row2)
        RaiseSheet(what + u" has the invalid area \"" + text + u"\"");
    return TXLSCellArea{row1, row2, col1, col2};
}

bool TXLSReadXLSX::SheetPartExists(const char16_t* type, const UnicodeString& rId) {
    if (rId.empty()) return false;
    TOPCItem* item = Package().FCurrSheet ? Package().FCurrSheet->Find(rId) : nullptr;
    if (item && item->FType == opc_types::OfficeRel(type) && item->FTargetMode == otmInternal &&
        Package().Zip()->Find(item->AbsoluteTarget()) >= 0)
        return true;
    // The element that names the part, by the relationship's type.
    const UnicodeStringView kind(type);
    const char16_t* element = kind == u"table"        ? u"tablePart r:id"
                              : kind == u"vmlDrawing" ? u"legacyDrawing r:id"
                              : kind == u"image"      ? u"picture r:id"
                                                      : u"drawing r:id";
    SheetWarning(element, u"the " + UnicodeString(type) + u" part " + rId +
                              u" is missing; the element is left out");
    return false;
}

void TXLSReadXLSX::SheetWarning(const UnicodeString& element, const UnicodeString& text) const {
    if (FManager->FErrors)
        FManager->FErrors->Warning(u"sheet \"" + FCurrSheet->Name + u"\", " + element + u": " + text,
                                   kErrCellValueRead);
}

void TXLSReadXLSX::ReadSheetParts(const x::TCT_Worksheet& ws) {
    TXc12DataWorksheet& sheet = *FCurrSheet;
    const x::TCT_TablePartXpgList& tables = ws.FTableParts.FTablePartXpgList;
    for (int i = 0; i < tables.Count(); ++i)
        if (SheetPartExists(u"table", tables.GetItems(i)->FR_Id))
            ReadTable(tables.GetItems(i)->FR_Id);
    if (ws.FDrawing.Available() && SheetPartExists(u"drawing", ws.FDrawing.FR_Id))
        ReadDrawing(ws.FDrawing.FR_Id);
    if (ws.FLegacyDrawing.Available() && SheetPartExists(u"vmlDrawing", ws.FLegacyDrawing.FR_Id))
        ReadVmlDrawing(ws.FLegacyDrawing.FR_Id);
    if (ws.FLegacyDrawingHF.Available()) {
        sheet.LegacyDrawingHFRId = ws.FLegacyDrawingHF.FR_Id;
        // One VML part for the note shapes and the header and footer
        // pictures: it is written anew, and the header names the new part.
        const TOPCItem* hf = Package().FCurrSheet->Find(sheet.LegacyDrawingHFRId);
        const TOPCItem* notes = ws.FLegacyDrawing.Available()
                                    ? Package().FCurrSheet->Find(ws.FLegacyDrawing.FR_Id)
                                    : nullptr;
        sheet.LegacyDrawingHFInVml = hf && notes && hf->AbsoluteTarget() == notes->AbsoluteTarget();
    }
    // A background picture whose part is missing is skipped with a warning:
    // the worksheet written names no part that is not there.
    if (ws.FPicture.Available() && SheetPartExists(u"image", ws.FPicture.FR_Id))
        sheet.PictureRId = ws.FPicture.FR_Id;
    ReadExtensions(ws.FExtLst, sheet.ExtLst);
    ReadPivotTables();

    const x::TCT_OleObjectXpgList& objects = ws.FOleObjects.FOleObjectXpgList;
    for (int i = 0; i < objects.Count(); ++i) {
        const x::TCT_OleObject& e = *objects.GetItems(i);
        TXc12OleObject& o = *sheet.OleObjects.Add();
        o.ProgId = e.FProgId;
        o.DvAspect = Enum(e.FDvAspect, x12daDVASPECT_CONTENT);
        o.Link = e.FLink;
        o.OleUpdate = Enum(e.FOleUpdate, x12ouOLEUPDATE_ALWAYS);
        o.AutoLoad = e.FAutoLoad;
        o.ShapeId = e.FShapeId;
        o.RId = e.FR_Id;
    }
    const x::TCT_ControlXpgList& controls = ws.FControls.FControlXpgList;
    for (int i = 0; i < controls.Count(); ++i) {
        const x::TCT_Control& e = *controls.GetItems(i);
        TXc12Control& c = *sheet.Controls.Add();
        c.ShapeId = e.FShapeId;
        c.RId = e.FR_Id;
        c.Name = e.FName;
    }
    ReadAlternateContents(ws);
}

void TXLSReadXLSX::ReadAlternateContents(const x::TCT_Worksheet& ws) {
    TXc12DataWorksheet& sheet = *FCurrSheet;
    const TOPCItem& item = *Package().FCurrSheet;
    auto read = [&](const xpgPElement::TXpgAlternateContents& blocks,
                    const xpgPElement::TXpgClass& holder, const char16_t* parent) {
        for (int i = 0; i < blocks.Count(); ++i) {
            const xpgPElement::TXpgAlternateContent& block = *blocks.Items(i);
            if (block.FKept.Empty()) continue; // reported when read
            TXc12KeptAlternateContent& kept = sheet.AlternateContents.emplace_back();
            kept.Parent = parent;
            if (block.FPlace >= 0 && block.FPlace < int(holder.childCount))
                kept.After = win::utf8_to_wide(holder.children[block.FPlace].name.local);
            kept.Xml = block.FKept.FXml;
            kept.Namespaces = block.FKept.FNamespaces;
            // What each id names, once per id; an id that names nothing is
            // left as it is.
            xpgPElement::XpgMapRelationshipIds(
                block.FKept, [&](const std::string& text) -> std::optional<std::string> {
                    const UnicodeString id = win::utf8_to_wide(text);
                    for (const TOPCKeptRelationship& r : kept.Relationships)
                        if (r.Id == id) return text;
                    if (const TOPCItem* target = item.Find(id))
                        kept.Relationships.push_back(
                            {target->FType,
                             target->FTargetMode == otmExternal ? target->GetTarget()
                                                                : target->AbsoluteTarget(),
                             id, target->FTargetMode});
                    return text;
                });
        }
    };
    read(ws.FAlternateContents, x::TCT_Worksheet::StaticClass(), u"");
    read(ws.FOleObjects.FAlternateContents, x::TCT_OleObjects::StaticClass(), u"oleObjects");
    read(ws.FControls.FAlternateContents, x::TCT_Controls::StaticClass(), u"controls");
}

void TXLSReadXLSX::ReadExtensions(const x::TCT_ExtensionList& e, TXc12KeptExtensions& kept) {
    kept.clear();
    for (int i = 0; i < e.FExtXpgList.Count(); ++i) {
        const x::TCT_Extension& ext = *e.FExtXpgList.GetItems(i);
        kept.push_back({ext.FUri, ext.FKept.FXml, ext.FKept.FNamespaces});
    }
}

void TXLSReadXLSX::ReadPivotTables() {
    TOPC_XLSX& opc = Package();
    std::vector<UnicodeString> ids;
    opc.GetSheetPivotTables(ids);
    for (const UnicodeString& id : ids) {
        TOPCItem* item = opc.FCurrSheet->Find(id);
        if (!item || item->FTargetMode != otmInternal ||
            opc.Zip()->Find(item->AbsoluteTarget()) < 0) {
            HandleParseError(u"Sheet \"" + FCurrSheet->Name + u"\": the pivot table part " + id +
                             u" is missing and is skipped");
            continue;
        }
        // The cache the table uses: the workbook's cache whose definition
        // part the table's relationship names.
        const TXc12PivotCacheDefinition* cache = nullptr;
        UnicodeString cacheRId;
        const TXc12PivotCacheDefinitions& caches = FManager->FWorkbook->PivotCaches;
        for (int i = 0; i < item->Count() && !cache; ++i) {
            const TOPCItem* child = item->GetItems(i);
            if (child->FType != opc_types::OfficeRel(u"pivotCacheDefinition")) continue;
            for (int32_t c = 0; c < caches.Count(); ++c) {
                const TOPCItem* definition = opc.FWorkbook->Find(caches.GetItems(c)->RId);
                if (definition && definition->AbsoluteTarget() == child->AbsoluteTarget()) {
                    cache = caches.GetItems(c);
                    cacheRId = child->GetId();
                    break;
                }
            }
        }
        if (!cache) {
            HandleParseError(u"Sheet \"" + FCurrSheet->Name + u"\": the pivot table part " + id +
                             u" names no pivot cache of the workbook; it is kept as read");
            continue;
        }
        std::unique_ptr<TStream> stream = opc.ReadPivotTable(id);
        const int64_t size = stream->GetSize();
        TXc12PivotTableDefinition& table = *FCurrSheet->PivotTables.Add();
        table.Cache = cache;
        table.CacheRId = cacheRId;
        table.Data.resize(size_t(size));
        stream->SetPosition(0);
        if (size > 0) stream->ReadBuffer(table.Data.data(), size);
    }
}

void TXLSReadXLSX::ReadKeptUserShapes() {
    FManager->FFileData->ForEachSaved([this](TXLSSavedFileData& part) {
        if (part.FType != opc_types::OfficeRel(u"chartUserShapes") || !part.FData) return;
        auto model = std::make_unique<xpgParseDrawing::TXLSUserShapesPart>();
        model->FDoc.GetErrors().SetErrorEvent([this, &part](TXpgPErrors& errors) {
            if (errors.FKind == xemUnknownValue && FManager->FErrors)
                FManager->FErrors->Warning(u"the chart shapes \"" + part.FTarget + u"\": " +
                                               errors.FErrorText,
                                           kErrCellValueRead);
            else
                HandleParseError(errors.FErrorText);
        });
        part.FData->SetPosition(0);
        try {
            model->FDoc._LoadFromStream(*part.FData, true);
        } catch (const std::exception& e) {
            HandleParseError(u"The chart shapes \"" + part.FTarget + u"\" are kept as read: " +
                             win::utf8_to_wide(e.what()));
            return;
        }
        model->FDoc.GetErrors().SetErrorEvent(nullptr);
        part.FModel = std::move(model);
    });
}

UnicodeString TXLSReadXLSX::MediaContentType(const UnicodeString& partName,
                                             const UnicodeString& extension) {
    TOPC_ContentTypes& types = Package().ContentTypes();
    const int override = types.FindOverride(partName.empty() || partName[0] == u'/' ? partName
                                                                                    : u"/" + partName);
    if (override >= 0) return types.GetItems(override)->FContentType;
    const UnicodeString lower = LowerTextAscii(extension);
    for (int i = 0; i < types.Count(); ++i)
        if (auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(types.GetItems(i)))
            if (LowerTextAscii(d->FExtension) == lower) return d->FContentType;
    return UnicodeString();
}

void TXLSReadXLSX::ReadDrawing(const UnicodeString& rId) {
    TOPC_XLSX& opc = Package();
    std::unique_ptr<TStream> stream = opc.OpenAndReadDrawing(rId);
    TXc12GraphicManager& graphics = *FManager->FGrManager;
    if (!FCurrSheet->Drawing)
        FCurrSheet->Drawing = std::make_unique<xpgParseDrawing::TXPGDocXLSXDrawing>(&graphics);
    auto* doc = dynamic_cast<xpgParseDrawing::TXPGDocXLSXDrawing*>(FCurrSheet->Drawing.get());
    if (!doc) {
        opc.CloseDrawing();
        return;
    }
    doc->FGrManager = &graphics;
    // The pictures find their images through the package while the drawing
    // is read; the manager lets go of it afterwards, also on failure.
    struct Release {
        TXc12GraphicManager& g;
        ~Release() { g.FXLSOPC = nullptr; }
    } release{graphics};
    graphics.FXLSOPC = &opc;
    ReadMedia();
    // A value read as not set, or an object left out (a chart naming no
    // part), changes what the drawing shows: a warning of the sheet, told
    // also where unknown markup is not.
    doc->GetErrors().SetErrorEvent([this](TXpgPErrors& errors) {
        if (errors.FKind == xemUnknownValue)
            SheetWarning(u"drawing", errors.FErrorText);
        else
            HandleParseError(errors.FErrorText);
    });
    doc->_LoadFromStream(*stream, false);
    doc->GetErrors().SetErrorEvent(nullptr);
    FCurrSheet->DrawingPartName = opc.FCurrDrawing->AbsoluteTarget();
    stream.reset();
    opc.CloseDrawing();
}

void TXLSReadXLSX::ReadMedia() {
    TOPC_XLSX& opc = Package();
    TXc12GraphicManager& graphics = *FManager->FGrManager;
    std::vector<UnicodeString> ids;
    opc.GetDrawingImages(ids);
    for (const UnicodeString& id : ids) {
        TOPCItem* image = opc.FCurrDrawing->Find(id);
        if (image && image->FTargetMode == otmInternal &&
            opc.Zip()->Find(image->AbsoluteTarget()) < 0) {
            // A picture whose image part is missing shows nothing.
            SheetWarning(u"drawing image " + id, u"the image part \"" + image->AbsoluteTarget() +
                                                    u"\" is missing; the picture shows no image");
            continue;
        }
        UnicodeString target;
        std::unique_ptr<TStream> media = opc.ReadDrawingMedia(id, target);
        if (!media) continue; // a linked picture
        const size_t dot = target.rfind(u'.');
        const UnicodeString extension =
            dot == UnicodeString::npos ? UnicodeString() : target.substr(dot + 1);
        // An image of another type keeps its content type, written back with it.
        UnicodeString contentType;
        if (TXc12GraphicImages::TypeFromExt(extension) == x12itUnknown) {
            contentType = MediaContentType(image ? image->AbsoluteTarget() : target, extension);
            if (extension.empty() || contentType.empty()) {
                SheetWarning(u"drawing image " + id,
                             u"the image \"" + target + u"\" has no content type and is not kept");
                continue;
            }
        }
        graphics.FImages->Xc12_Add(*media, extension, target, FCurrSheet->RId, id, contentType);
    }
}

void TXLSReadXLSX::ReadKeptReferences(const x::TCT_Workbook& wb) {
    TXc12DataWorkbook& model = *FManager->FWorkbook;
    ReadXLinks(wb);
    // Every cache is read; the writer leaves out one that no pivot table uses.
    const x::TCT_PivotCacheXpgList& caches = wb.FPivotCaches.FPivotCacheXpgList;
    for (int i = 0; i < caches.Count(); ++i) {
        const x::TCT_PivotCache& e = *caches.GetItems(i);
        if (e.FR_Id.empty()) continue;
        TXc12PivotCacheDefinition& cache = *model.PivotCaches.Add();
        cache.CacheId = e.FCacheId;
        cache.RId = e.FR_Id;
    }
    // Its extension entries may name kept parts (slicer caches, timelines)
    // by the ids those parts keep.
    ReadExtensions(wb.FExtLst, model.ExtLst);
}
