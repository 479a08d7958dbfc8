// The parts of a read package that no reader opened: filed by the part that
// owns them when reading ends, and written back, with the relationship ids
// they were read with, into every package saved from the same model.
#include <unordered_map>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12FileData5.h"

namespace {

// The name TOPC_XLSX::CreateWorkbook gives the workbook part it writes.
const char16_t kWrittenWorkbookPart[] = u"xl/workbook.xml";

bool EndsWith(const UnicodeString& text, const UnicodeString& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool StartsWith(const UnicodeString& text, const UnicodeString& head) {
    return text.compare(0, head.size(), head) == 0;
}

// Parts the writer makes from the model or anew; never kept.
bool IsNeverKept(const TOPCItem& item) {
    return item.FTargetMode != otmInternal || item.FName == u"calcChain.xml" ||
           item.FName == u"app.xml" || StartsWith(item.FName, u"printerSettings");
}

} // namespace

// ---- kept parts and their lists ----------------------------------------------------------

TXLSSavedFileData::TXLSSavedFileData() = default;
TXLSSavedFileData::~TXLSSavedFileData() = default;

TXLSSavedFileDataList& TXLSSavedFileData::AddChilds() {
    if (!FChilds) FChilds = std::make_unique<TXLSSavedFileDataList>();
    return *FChilds;
}

TXLSSavedFileData* TXLSSavedFileDataList::Add(const UnicodeString& type,
                                              const UnicodeString& target,
                                              const UnicodeString& content,
                                              std::unique_ptr<TStream> data,
                                              const UnicodeString& id) {
    auto part = std::make_unique<TXLSSavedFileData>();
    part->FType = type;
    part->FTarget = target;
    part->FContent = content;
    part->FId = id;
    part->FData = std::move(data);
    if (target == u"vbaProject.bin") FHasVBA = true;
    if (target == u"vbaProjectSignature.bin") FHasSignedVBA = true;
    FItems.push_back(std::move(part));
    return FItems.back().get();
}

TXLSSavedFileData* TXLSSavedFileDataList::FindByType(const UnicodeString& type) const {
    for (auto& part : FItems)
        if (part->FType == type) return part.get();
    return nullptr;
}

// ---- reading -----------------------------------------------------------------------------

void TXc12FileData::AddSaveSheet(const UnicodeString& rId, const TXc12DataWorksheet& sheet) {
    FSavedSheets.push_back({rId, sheet.Serial, nullptr});
}

void TXc12FileData::ReadUnusedData() {
    TOPCItemList unread;
    FOPC->SaveUnchecked(unread);

    // Every kept part by the item it was read from, so that a part owned by
    // a kept part is filed under that very part.
    std::unordered_map<const TOPCItem*, TXLSSavedFileData*> kept;
    if (TXLSSavedFileData* theme = FSavedWorkbook.FindByType(opc_types::OfficeRel(u"theme")))
        if (FOPC->FWorkbook)
            if (TOPCItem* item = FOPC->FWorkbook->FindByTarget(theme->FTarget)) kept[item] = theme;

    auto listFor = [&](const TOPCItem& item) -> TXLSSavedFileDataList* {
        const TOPCItem* owner = item.FParent;
        if (auto found = kept.find(owner); found != kept.end()) return &found->second->AddChilds();
        if (owner->IsRoot()) return &FSavedRoot;
        if (owner == FOPC->FWorkbook) return &FSavedWorkbook;
        if (owner->FParent == FOPC->FWorkbook) {
            UnicodeString id = owner->GetId();
            for (SheetEntry& sheet : FSavedSheets) {
                if (sheet.rId != id) continue;
                if (!sheet.parts) sheet.parts = std::make_unique<TXLSSavedFileDataSheet>();
                return EndsWith(item.FType, u"/table") ? &sheet.parts->FTableData
                                                       : &sheet.parts->FSheetData;
            }
            if (EndsWith(owner->FType, u"/worksheet"))
                throw VURORException(u"Unknown OPC sheet id \"" + id + u"\"");
        }
        // The owner was read and is written anew from the model: the image
        // store holds the pictures of drawings; the rest waits for the
        // writer to name the new owner.
        if (EndsWith(owner->FType, u"/drawing") && StartsWith(item.FName, u"image")) return nullptr;
        UnicodeString ownerName = owner->AbsoluteTarget();
        for (SavedOwned& owned : FSavedOwned)
            if (owned.partName == ownerName) return &owned.parts;
        FSavedOwned.push_back({ownerName, {}});
        return &FSavedOwned.back().parts;
    };

    for (int i = 0; i < unread.Count(); ++i) {
        TOPCItem* item = unread.GetItems(i);
        // An external target of a kept part (the book an external link names,
        // a kept chart's hyperlink) goes back with that part.
        if (item->FTargetMode != otmInternal) {
            if (auto owner = kept.find(item->FParent); owner != kept.end())
                owner->second->AddChilds()
                    .Add(item->FType, item->GetTarget(), UnicodeString(), nullptr, item->GetId())
                    ->FExternal = true;
            continue;
        }
        // What the writer makes anew is not kept, unless a kept part owns it
        // (a chart sheet's printer settings, which its own bytes name).
        if (IsNeverKept(*item) && !kept.count(item->FParent)) continue;
        // A part missing from the archive has no bytes to write back; its
        // own parts then find no kept owner either.
        if (!item->FData && item->FDamage.empty()) continue;
        TXLSSavedFileDataList* list = listFor(*item);
        if (!list) continue;
        // A part to carry that the archive holds damaged fails the load, as
        // a damaged part read does: it would go missing from every save.
        if (!item->FDamage.empty()) throw VURORException(item->FDamage);
        // A part typed by its extension keeps that type as its own: the
        // package written has other defaults ("bin" is printer settings).
        UnicodeString content =
            item->FContent.empty() ? DefaultContentType(item->FName) : item->FContent;
        kept[item] =
            list->Add(item->FType, item->GetTarget(), content, item->TakeData(), item->GetId());
    }
}

void TXc12FileData::ForEachSaved(const std::function<void(TXLSSavedFileData&)>& visit) {
    std::function<void(const TXLSSavedFileDataList&)> walk =
        [&](const TXLSSavedFileDataList& list) {
            for (int i = 0; i < list.Count(); ++i) {
                visit(*list.Items(i));
                if (list.Items(i)->FChilds) walk(*list.Items(i)->FChilds);
            }
        };
    walk(FSavedRoot);
    walk(FSavedWorkbook);
    for (SheetEntry& sheet : FSavedSheets)
        if (sheet.parts) {
            walk(sheet.parts->FSheetData);
            walk(sheet.parts->FTableData);
        }
    for (SavedOwned& owned : FSavedOwned)
        walk(owned.parts);
}

UnicodeString TXc12FileData::DefaultContentType(const UnicodeString& name) const {
    size_t dot = name.rfind(u'.');
    if (dot == UnicodeString::npos) return UnicodeString();
    UnicodeString extension = LowerTextAscii(UnicodeStringView(name).substr(dot + 1));
    auto& defaults = FContentType->GetTypes().FDefaultXpgList;
    for (int i = 0; i < defaults.Count(); ++i)
        if (LowerTextAscii(defaults.GetItems(i)->FExtension) == extension)
            return defaults.GetItems(i)->FContentType;
    return UnicodeString();
}

// ---- writing -----------------------------------------------------------------------------

void TXc12FileData::SaveData(TOPCItem* owner, const TXLSSavedFileData& part) {
    if (part.FExternal) {
        FOPC->ItemCreateExternal(owner, part.FType, part.FTarget, part.FId);
        return;
    }
    TOPCItem* item = FOPC->ItemCreate(owner, part.FType, part.FTarget, part.FContent, part.FId);
    // A part the writer made under this name already (a chart sheet's kept
    // drawing named like the drawing the writer numbered for a worksheet)
    // leaves the name to it: the kept part takes a free one, for every owner.
    const UnicodeString read = LowerTextAscii(item->AbsoluteTarget());
    if (auto renamed = FRenamedParts.find(read); renamed != FRenamedParts.end()) {
        item->FName = renamed->second;
    } else if (!FWrittenParts.count(item->AbsoluteTarget()) &&
               FOPC->Zip()->Find(item->AbsoluteTarget()) >= 0) {
        const UnicodeString original = item->FName;
        const size_t dot = original.rfind(u'.');
        const UnicodeString stem = dot == UnicodeString::npos ? original : original.substr(0, dot);
        const UnicodeString extension =
            dot == UnicodeString::npos ? UnicodeString() : original.substr(dot);
        for (int32_t k = 1; FOPC->Zip()->Find(item->AbsoluteTarget()) >= 0; ++k)
            item->FName = stem + u"_" + XLSIntToStr(k) + extension;
        FRenamedParts[read] = item->FName;
        if (!part.FContent.empty())
            FOPC->ContentTypes().AddOverride(item->AbsoluteTarget(), part.FContent);
    }
    // A part that two owners name is written once, with its own parts.
    if (!FWrittenParts.insert(item->AbsoluteTarget()).second) {
        FOPC->ItemClose(item);
        return;
    }
    if (part.FModel) {
        TMemoryStream stream;
        part.FModel->SaveToStream(stream);
        stream.SetPosition(0);
        FOPC->ItemWrite(item, stream);
    } else if (part.FData) {
        part.FData->SetPosition(0);
        FOPC->ItemWrite(item, *part.FData);
    }
    FOPC->ItemClose(item);
    if (part.FChilds) SaveList(item, *part.FChilds);
}

void TXc12FileData::SaveList(TOPCItem* owner, const TXLSSavedFileDataList& list) {
    for (int i = 0; i < list.Count(); ++i)
        SaveData(owner, *list.Items(i));
}

void TXc12FileData::WriteUnusedDataSheet(const TXc12DataWorksheet& sheet, TOPCItem* sheetItem) {
    if (const TXLSSavedFileDataSheet* parts = SavedSheet(sheet)) {
        SaveList(sheetItem, parts->FSheetData);
        SaveList(sheetItem, parts->FTableData);
    }
}

void TXc12FileData::WriteUnusedDataOwnedBy(const UnicodeString& readPartName, TOPCItem* owner) {
    if (const TXLSSavedFileDataList* parts = SavedOwnedBy(readPartName)) SaveList(owner, *parts);
}

void TXc12FileData::WriteUnusedData() {
    SaveList(FOPC->FRoot.get(), FSavedRoot);
    if (FSavedWorkbook.Count() > 0) {
        FOPC->CheckWorkbookOpen();
        for (int i = 0; i < FSavedWorkbook.Count(); ++i)
            if (!FLeftOut.count(FSavedWorkbook.Items(i)->FId))
                SaveData(FOPC->FWorkbook, *FSavedWorkbook.Items(i));
    }
}

void TXc12FileData::ReserveSavedIds() {
    for (int i = 0; i < FSavedRoot.Count(); ++i)
        FOPC->ReserveId(UnicodeString(), FSavedRoot.Items(i)->FId);
    for (int i = 0; i < FSavedWorkbook.Count(); ++i)
        FOPC->ReserveId(kWrittenWorkbookPart, FSavedWorkbook.Items(i)->FId);
}

// ---- lookups -----------------------------------------------------------------------------

TStream* TXc12FileData::StreamByName(const UnicodeString& target) const {
    for (int i = 0; i < FSavedWorkbook.Count(); ++i)
        if (FSavedWorkbook.Items(i)->FTarget == target) return FSavedWorkbook.Items(i)->FData.get();
    return nullptr;
}

const TXLSSavedFileDataSheet* TXc12FileData::SavedSheet(const TXc12DataWorksheet& sheet) const {
    for (const SheetEntry& saved : FSavedSheets)
        if (saved.serial == sheet.Serial) return saved.parts.get();
    return nullptr;
}

const TXLSSavedFileDataList* TXc12FileData::SavedOwnedBy(const UnicodeString& readPartName) const {
    for (const SavedOwned& owned : FSavedOwned)
        if (owned.partName == readPartName) return &owned.parts;
    return nullptr;
}

void TXc12FileData::ClearSaved() {
    FSavedRoot.Clear();
    FSavedWorkbook.Clear();
    FSavedSheets.clear();
    FSavedOwned.clear();
    FWrittenParts.clear();
    FRenamedParts.clear();
    FLeftOut.clear();
}
