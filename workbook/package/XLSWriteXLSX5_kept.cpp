// What the xlsx writer carries back of a read package besides the model's own
// parts: the parts themselves stay as read (the workbook file data writes
// them under their owners with the relationship ids they were read with);
// here the worksheet and workbook parts name them again by those ids (OLE
// objects, controls, background picture, header/footer drawing, pivot
// caches, dialog sheets; the external links are written from the model), the
// extension lists go back as read, and the kept connections and cell
// metadata documents become their parts.
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace x = xpgParserXLSX;

void TXLSWriteXLSX::WriteSheetKept(x::TCT_Worksheet& ws) {
    const TXc12DataWorksheet& sheet = *FCurrSheet;
    for (int32_t i = 0; i < sheet.OleObjects.Count(); ++i) {
        const TXc12OleObject& o = *sheet.OleObjects.GetItems(i);
        x::TCT_OleObject& e = *ws.FOleObjects.FOleObjectXpgList.Add();
        e.FProgId = o.ProgId;
        e.FDvAspect = uint8_t(o.DvAspect);
        e.FLink = o.Link;
        e.FOleUpdate = uint8_t(o.OleUpdate);
        e.FAutoLoad = o.AutoLoad;
        e.FShapeId = o.ShapeId;
        e.FR_Id = o.RId;
    }
    for (int32_t i = 0; i < sheet.Controls.Count(); ++i) {
        const TXc12Control& c = *sheet.Controls.GetItems(i);
        x::TCT_Control& e = *ws.FControls.FControlXpgList.Add();
        e.FShapeId = c.ShapeId;
        e.FR_Id = c.RId;
        e.FName = c.Name;
    }
    if (!sheet.PictureRId.empty()) ws.FPicture.FR_Id = sheet.PictureRId;
    // Header and footer pictures read from the part of the note shapes are
    // in the VML drawing written anew.
    if (sheet.LegacyDrawingHFInVml) {
        if (!ws.FLegacyDrawing.FR_Id.empty()) ws.FLegacyDrawingHF.FR_Id = ws.FLegacyDrawing.FR_Id;
    } else if (!sheet.LegacyDrawingHFRId.empty()) {
        ws.FLegacyDrawingHF.FR_Id = sheet.LegacyDrawingHFRId;
    }
    WriteExtensions(sheet.ExtLst, ws.FExtLst);
    WriteAlternateContents(ws);
}

void TXLSWriteXLSX::WriteAlternateContents(x::TCT_Worksheet& ws) {
    const TOPCItem& item = *FOPCSheet;
    auto target = [](const TOPCItem& r) {
        return r.FTargetMode == otmExternal ? r.GetTarget() : r.AbsoluteTarget();
    };
    // The id the written sheet has for what the read id named: the same id
    // for a part kept under it, the id of the same part, or for the drawing
    // and the VML drawing (written anew under other names) the one of its kind.
    auto renumber = [&](const TOPCKeptRelationship& r) -> UnicodeString {
        const TOPCItem* same = item.Find(r.Id);
        if (same && same->FType == r.Type && target(*same) == r.Target) return r.Id;
        const TOPCItem* ofKind = nullptr;
        int kind = 0;
        for (int i = 0; i < item.Count(); ++i) {
            const TOPCItem& child = *item.GetItems(i);
            if (child.FType != r.Type) continue;
            if (target(child) == r.Target) return child.GetId();
            ofKind = &child;
            ++kind;
        }
        if (kind == 1 && (r.Type == opc_types::OfficeRel(u"drawing") ||
                          r.Type == opc_types::OfficeRel(u"vmlDrawing")))
            return ofKind->GetId();
        return r.Id;
    };
    for (const TXc12KeptAlternateContent& kept : FCurrSheet->AlternateContents) {
        xpgPElement::TXpgAlternateContents* blocks = &ws.FAlternateContents;
        const xpgPElement::TXpgClass* holder = &x::TCT_Worksheet::StaticClass();
        if (kept.Parent == u"oleObjects") {
            blocks = &ws.FOleObjects.FAlternateContents;
            holder = &x::TCT_OleObjects::StaticClass();
        } else if (kept.Parent == u"controls") {
            blocks = &ws.FControls.FAlternateContents;
            holder = &x::TCT_Controls::StaticClass();
        }
        int place = kept.After.empty() ? -1 : int(holder->childCount) - 1;
        for (int i = 0; i < int(holder->childCount); ++i)
            if (!kept.After.empty() &&
                kept.After == win::utf8_to_wide(holder->children[i].name.local))
                place = i;
        xpgPElement::TXpgAlternateContent& block = *blocks->Add(place);
        block.FKept.FXml = kept.Xml;
        block.FKept.FNamespaces = kept.Namespaces;
        block.FKept.FXml = xpgPElement::XpgMapRelationshipIds(
            block.FKept, [&](const std::string& text) -> std::optional<std::string> {
                const UnicodeString id = win::utf8_to_wide(text);
                for (const TOPCKeptRelationship& r : kept.Relationships)
                    if (r.Id == id) return win::wide_to_utf8(renumber(r));
                return text;
            });
    }
}

void TXLSWriteXLSX::WriteExtensions(const TXc12KeptExtensions& kept, x::TCT_ExtensionList& e) {
    for (const TXc12KeptExtension& ext : kept) {
        x::TCT_Extension& item = *e.FExtXpgList.Add();
        item.FUri = ext.Uri;
        item.FKept.FXml = ext.Xml;
        item.FKept.FNamespaces = ext.Namespaces;
    }
}

void TXLSWriteXLSX::WriteSheetPivotTables() {
    const TXc12DataWorksheet& sheet = *FCurrSheet;
    const TXLSSavedFileDataList& kept = FManager->FFileData->FSavedWorkbook;
    for (int32_t i = 0; i < sheet.PivotTables.Count(); ++i) {
        const TXc12PivotTableDefinition& table = *sheet.PivotTables.GetItems(i);
        TOPCItem* item = Package().CreatePivotTable();
        TMemoryStream stream;
        if (!table.Data.empty()) stream.WriteBuffer(table.Data.data(), int64_t(table.Data.size()));
        stream.SetPosition(0);
        Package().ItemWrite(item, stream);
        Package().ItemClose(item);
        // The cache's definition goes back under the workbook as it was
        // kept; the table names that same part.
        for (int j = 0; table.Cache && j < kept.Count(); ++j) {
            const TXLSSavedFileData& part = *kept.Items(j);
            if (part.FId != table.Cache->RId || part.FExternal) continue;
            Package().ItemClose(Package().ItemCreate(item, part.FType, u"../" + part.FTarget,
                                                     UnicodeString(), table.CacheRId));
            break;
        }
    }
}

void TXLSWriteXLSX::WriteWorkbookKept(x::TCT_Workbook& wb) {
    const TXc12DataWorkbook& model = *FManager->FWorkbook;
    WriteXLinks(wb);
    // The caches the pivot tables use; one that no pivot table uses (its
    // tables deleted with their sheet, say) is left out with its parts.
    for (int32_t i = 0; i < model.PivotCaches.Count(); ++i) {
        const TXc12PivotCacheDefinition& cache = *model.PivotCaches.GetItems(i);
        if (!FManager->FindPivotTable(&cache)) {
            FManager->FFileData->LeaveOutSaved(cache.RId);
            continue;
        }
        x::TCT_PivotCache& e = *wb.FPivotCaches.FPivotCacheXpgList.Add();
        e.FCacheId = cache.CacheId;
        e.FR_Id = cache.RId;
    }
    WriteExtensions(model.ExtLst, wb.FExtLst);
}

UnicodeString TXLSWriteXLSX::KeptSheetId(const TXc12DataWorksheet& sheet) const {
    const TXLSSavedFileDataList& kept = FManager->FFileData->FSavedWorkbook;
    for (int i = 0; i < kept.Count(); ++i) {
        const TXLSSavedFileData& part = *kept.Items(i);
        // Kept under its own relationship, which for a part of another kind
        // than its relationship names (read as a dialog sheet is) is a
        // worksheet's or a chart sheet's.
        if (part.FId == sheet.RId && (part.FType == opc_types::OfficeRel(u"dialogsheet") ||
                                      part.FType == opc_types::OfficeRel(u"worksheet") ||
                                      part.FType == opc_types::OfficeRel(u"chartsheet")))
            return part.FId;
    }
    return UnicodeString();
}

void TXLSWriteXLSX::WriteConnections() {
    TXpgSimpleDOM& connections = FManager->FWorkbook->Connections;
    if (connections.Empty()) return;
    TOPCItem* item = Package().CreateConnections();
    TMemoryStream stream;
    connections.SaveToStream(stream);
    stream.SetPosition(0);
    Package().ItemWrite(item, stream);
    Package().ItemClose(item);
}

void TXLSWriteXLSX::WriteMetadata() {
    TXpgSimpleDOM& metadata = FManager->FWorkbook->Metadata;
    if (metadata.Empty()) return;
    TOPCItem* item = Package().CreateMetadata();
    TMemoryStream stream;
    metadata.SaveToStream(stream);
    stream.SetPosition(0);
    Package().ItemWrite(item, stream);
    Package().ItemClose(item);
}
