/*
 * Reads and writes an OPC package as a tree of relationship targets laid over one ZIP archive. For
 * reading, OpenRead loads the archive, fills the content-type table and has the root build the
 * tree through ReadChilds; items are then looked up, streamed and checked out, and SaveUnchecked
 * copies the remaining internal parts into memory. For writing, OpenWrite sets up the archive,
 * ItemCreate adds items, ItemWrite stores their bytes, and Close adds the content types and
 * relationship parts. An item keeps its target as stated, relative to its parent, so part names
 * are computed by walking up the tree. Items reach the archive and the reserved ids through their
 * container.
 */
#include "workbook/package/DIDAredIriroZIR5.h"

#include <exception>

#include "platform/win/code_page.h"
#include "workbook/package/PackageError.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgParseContentType.h"
#include "workbook/package/xpgParseOPC.h"

namespace {} // namespace

UnicodeString NormalizePath(const UnicodeString& path) {
    UnicodeString s = path;
    if (s.empty()) return s;
    if (s.back() == u'/') s.pop_back();
    // The second emptiness test matters for "/" alone, which the line above has already reduced to
    // nothing.
    if (!s.empty() && s.front() == u'/') s.erase(0, 1);
    return s;
}

// Each pass drops one "../" together with the folder before it, so the text shrinks and the loop
// ends. A surplus "../" after a folder is dropped: "a/../../b" becomes "/../b", then "/b", then
// "b". A path that begins with "../" has no folder to drop and is returned as it is.
UnicodeString XMLExpandPath(const UnicodeString& path) {
    UnicodeString s = path;
    size_t q = s.find(u"../");
    while (q != UnicodeString::npos && q > 0) {
        // left: the text before the "/" that precedes "../"; right: from the
        // "/" of "../" on.
        UnicodeString left = q >= 1 ? s.substr(0, q - 1) : UnicodeString();
        // For "xl/worksheets/../media/a.png" q is 14, so left is "xl/worksheets" and right is
        // "/media/a.png"; cutting left at its last slash gives "xl" and the result
        // "xl/media/a.png".
        UnicodeString right = s.substr(q + 2);
        size_t slash = left.rfind(u'/');
        // With a single folder on the left nothing remains, so "xl/../a.xml" becomes "/a.xml" and
        // loses its slash after the loop.
        left = slash == UnicodeString::npos || slash == 0 ? UnicodeString() : left.substr(0, slash);
        s = left + right;
        q = s.find(u"../");
    }
    if (!s.empty() && s.front() == u'/') s.erase(0, 1);
    return s;
}

// ---- items ---------------------------------------------------------------------------------

TOPCItem::TOPCItem(TOPCContainer* owner, TOPCItem* parent)
    : FOwner(owner), FParent(parent), FIndex(parent ? parent->Count() : -1) {}

TOPCItem::~TOPCItem() {
    Clear();
}

void TOPCItem::Clear() {
    FData.reset();
    // Freed without recursion, so that a deep tree cannot exhaust the stack.
    std::vector<std::unique_ptr<TOPCItem>> pending;
    for (auto& c : FChilds)
        pending.push_back(std::move(c.item));
    // The entries hold only null pointers by now. FIdIndex stores positions in this vector, so
    // both are emptied together.
    FChilds.clear();
    FIdIndex.clear();
    while (!pending.empty()) {
        std::unique_ptr<TOPCItem> item = std::move(pending.back());
        pending.pop_back();
        for (auto& c : item->FChilds)
            pending.push_back(std::move(c.item));
        // The item is destroyed at the end of this pass; with no children left, its destructor's
        // own Clear has nothing to descend into.
        item->FChilds.clear();
    }
}

// Takes ownership and returns a pointer that stays valid while the vector grows, because the
// vector holds pointers to the items. FIndex must equal the position in FChilds, since GetId reads
// the id back through it.
TOPCItem* TOPCItem::Append(const UnicodeString& id, std::unique_ptr<TOPCItem> child) {
    child->FIndex = int(FChilds.size());
    FIdIndex.emplace(LowerTextAscii(id), FChilds.size()); // a repeated id keeps the first child
    FChilds.push_back({id, std::move(child)});
    return FChilds.back().item.get();
}

UnicodeString TOPCItem::GetId() const {
    // The root has no parent, and a child under construction has an index one past the end until
    // Append stores it; both give an empty id.
    if (!FParent || FIndex < 0 || size_t(FIndex) >= FParent->FChilds.size()) return UnicodeString();
    return FParent->FChilds[size_t(FIndex)].id;
}

UnicodeString TOPCItem::GetTarget() const {
    return FPath.empty() ? FName : FPath + u"/" + FName;
}

// Reads FTargetMode, so the mode must be set before the target. An internal "../media/a.png" is
// split into path "../media" and name "a.png".
void TOPCItem::SetTarget(const UnicodeString& target) {
    // An external target is not a path in the package; its slashes are left alone and the whole
    // text goes into FName.
    if (FTargetMode == otmExternal) {
        FName = target;
        return;
    }
    size_t slash = target.rfind(u'/');
    if (slash == UnicodeString::npos) {
        FPath.clear();
        FName = target;
    } else {
        FPath = target.substr(0, slash);
        FName = target.substr(slash + 1);
    }
}

// Puts the folders of the ancestors in front of the name. For a drawing stated as
// "../drawings/drawing1.xml" under "worksheets/sheet1.xml" under "xl/workbook.xml", the text grows
// to "xl/worksheets/../drawings/drawing1.xml" and collapses to "xl/drawings/drawing1.xml".
UnicodeString TOPCItem::AbsoluteTarget() const {
    if (!FPath.empty() && FPath.front() == u'/') return FPath.substr(1) + u"/" + FName;
    UnicodeString result = NormalizePath(FName);
    // The root has an empty name, which ends the walk; for the root itself the result is empty.
    for (const TOPCItem* item = this; item && !item->FName.empty(); item = item->FParent) {
        if (item->FPath.empty()) continue;
        result = NormalizePath(item->FPath) + u"/" + result;
        if (item->FPath.front() == u'/') break; // an absolute target ends the walk
    }
    return XMLExpandPath(result);
}

UnicodeString TOPCItem::AbsolutePath() const {
    UnicodeString target = AbsoluteTarget();
    size_t slash = target.rfind(u'/');
    // A part at the top of the package has no folder and gives an empty text.
    return slash == UnicodeString::npos || slash == 0 ? UnicodeString() : target.substr(0, slash);
}

UnicodeString TOPCItem::MakeFilename_rels() const {
    // The root has neither folder nor name, so this yields "/_rels/.rels", and dropping the slash
    // gives the package's own relationship part.
    UnicodeString name = AbsolutePath() + u"/_rels/" + FName + u".rels";
    if (name.size() > 1 && name.front() == u'/') name.erase(0, 1);
    return name;
}

UnicodeString TOPCItem::MakeId() const {
    // Children read from a file keep their ids, and a part written back
    // takes its old id later: a new id never collides with either.
    size_t n = FChilds.size() + 1;
    // With two children the first try is "rId3"; if that is present or reserved, "rId4" follows.
    // Both checks ignore letter case.
    UnicodeString id;
    do {
        id = u"rId" + XmlIntToStr(int64_t(n++));
    } while (Find(id) || FOwner->IsReservedId(this, id));
    return id;
}

// The index holds positions, which stay right because children are only appended or all cleared at
// once. Removing or reordering a single child would require rebuilding it.
TOPCItem* TOPCItem::Find(const UnicodeString& id) const {
    auto it = FIdIndex.find(LowerTextAscii(id));
    return it == FIdIndex.end() ? nullptr : FChilds[it->second].item.get();
}

UnicodeString TOPCItem::FindTarget(const UnicodeString& id) const {
    TOPCItem* item = Find(id);
    return item ? item->GetTarget() : UnicodeString();
}

TOPCItem* TOPCItem::FindByTarget(const UnicodeString& target) const {
    for (auto& c : FChilds)
        if (c.item->GetTarget() == target) return c.item.get();
    return nullptr;
}

// With clear false, earlier entries stay in the list, so the result can be true although this item
// has no child of the type.
bool TOPCItem::FindByType(const UnicodeString& type, TOPCItemList& list, bool clear) const {
    if (clear) list.Clear();
    for (auto& c : FChilds)
        if (c.item->FType == type) list.Add(c.item.get());
    return list.Count() > 0;
}

TOPCItem* TOPCItem::FindByType(const UnicodeString& type) const {
    TOPCItem* found = nullptr;
    // The loop goes on after the first match, because only a full pass shows that there is no
    // second one.
    for (auto& c : FChilds) {
        if (c.item->FType != type) continue;
        if (found)
            RaisePackageError(PackageMessage("OPC: only one item of type %s excpected", type));
        found = c.item.get();
    }
    return found;
}

// A missing target mode leaves the child internal, and the mode is stored before SetTarget reads
// it. A repeated id is not refused here: both children are kept, and Find returns the first.
TOPCItem* TOPCItem::Add(const xpgParseOPC::TCT_Relationship& relationship) {
    auto child = std::make_unique<TOPCItem>(FOwner, this);
    if (relationship.FTargetMode != xpgParseOPC::sttmNotSet)
        child->FTargetMode =
            relationship.FTargetMode == xpgParseOPC::sttmInternal ? otmInternal : otmExternal;
    child->FType = relationship.FType;
    child->SetTarget(relationship.FTarget);
    return Append(relationship.FId, std::move(child));
}

TOPCItem* TOPCItem::AddNew(const UnicodeString& type, const UnicodeString& target,
                           const UnicodeString& id) {
    if (id.empty()) {
        if (TOPCItem* existing = FindByTarget(target)) return existing;
    } else if (TOPCItem* existing = Find(id)) {
        // Asking again for the same relationship finds it.
        if (existing->FTargetMode == otmInternal && existing->GetTarget() == target)
            return existing;
    }
    // An id held by a child with another target, or by an external one, also arrives here, and
    // AddWritten raises for it.
    return AddWritten(type, target, otmInternal, id);
}

TOPCItem* TOPCItem::AddNewExternal(const UnicodeString& type, const UnicodeString& target,
                                   const UnicodeString& id) {
    // No search for an equal target is made, so adding the same link twice without an id gives two
    // relationships with different ids.
    return AddWritten(type, target, otmExternal, id);
}

TOPCItem* TOPCItem::AddWritten(const UnicodeString& type, const UnicodeString& target,
                               TOPCTargetMode mode, const UnicodeString& id) {
    // Checked before the child is made, so a refused id leaves the tree unchanged.
    if (!id.empty() && Find(id))
        RaisePackageError(PackageMessage("OPC: relationship id \"%s\" is already used", id));
    auto child = std::make_unique<TOPCItem>(FOwner, this);
    child->FTargetMode = mode;
    child->FType = type;
    child->SetTarget(target);
    child->FState = opcsWrite;
    return Append(id.empty() ? MakeId() : id, std::move(child));
}

void TOPCItem::ReadChilds() {
    TXLSZipArchiveIntf* zip = FOwner->FZIP.get();
    // Each relationship part is parsed once; a part with several owners (two
    // sheets sharing a drawing) gets its children under every owner.
    std::unordered_map<UnicodeString, std::unique_ptr<xpgParseOPC::TXPGDocOPC>> docs;
    // Relationships added again for parts met before, bounded so that parts
    // sharing parts in many layers can not make the tree explode.
    int64_t repeated = 0;
    struct Frame {
        TOPCItem* item;
        xpgParseOPC::TXPGDocOPC* doc;
        UnicodeString rels; // lower case
        int next;
    };
    // An explicit stack of half-read relationship parts; next is the position of the first
    // relationship not yet added.
    std::vector<Frame> stack;
    std::unordered_map<UnicodeString, int> onPath; // rels parts of the items on the current path
    // Makes the item current when it has a relationship part that is not
    // already being read further up the path (that would be a cycle).
    auto enter = [&](TOPCItem* item) {
        // An external target lies outside the package and has no relationship part in it.
        if (item->FTargetMode == otmExternal) return;
        const UnicodeString rels = item->MakeFilename_rels();
        UnicodeString key = LowerTextAscii(rels);
        // Operator [] creates a zero count for a new key. The count goes back down when the frame
        // is popped, so the same part can be entered again under another owner, just not below
        // itself.
        if (onPath[key] > 0) return;
        auto known = docs.find(key);
        if (known == docs.end()) {
            // No relationship part in the archive means the item is a leaf.
            if (zip->Find(rels) < 0) return;
            auto doc = std::make_unique<xpgParseOPC::TXPGDocOPC>();
            // Problems reported by the parser become warnings on the container. The name is
            // captured by value because the document outlives this call.
            doc->FErrors.SetErrorEvent(
                [this, rels](TXpgPErrors& errors) { FOwner->AddWarning(rels, errors.FErrorText); });
            std::unique_ptr<TStream> stream = zip->OpenStream(rels);
            doc->LoadFromStream(*stream);
            // The map owns the document until reading ends. Frames keep a plain pointer to it,
            // which survives growth of the map.
            known = docs.emplace(key, std::move(doc)).first;
        } else {
            // Counted before the children are added, so the limit stops the growth in advance. A
            // drawing with 3 relationships under two sheets adds 3 here, at the second sheet.
            repeated += known->second->GetRelationships().FRelationshipXpgList.Count();
            if (repeated > kOpcMaxRepeatedRelationships)
                RaisePackageError("OPC: the parts of the package share too many relationships");
        }
        // Must come before the next line, which moves the key away.
        ++onPath[key];
        stack.push_back({item, known->second.get(), std::move(key), 0});
    };
    // Depth first without recursion: a child's whole subtree is read before
    // the next relationship of its parent.
    enter(this);
    while (!stack.empty()) {
        Frame& top = stack.back();
        auto& list = top.doc->GetRelationships().FRelationshipXpgList;
        if (top.next >= list.Count()) {
            --onPath[top.rels];
            stack.pop_back();
            continue;
        }
        // The child is added even when enter declines it, which is how a cycle ends in an item
        // without children. Entering may reallocate the stack, so top must not be used after this
        // call.
        enter(top.item->Add(*list.GetItems(top.next++)));
    }
}

void TOPCItem::WriteChilds() {
    // Pre-order without recursion: an item's relationship part before those
    // of its children. A part with several owners has its relationship part
    // written once; a different one for the same part is a duplicate entry.
    std::unordered_map<UnicodeString, std::string> written;
    std::vector<TOPCItem*> pending{this};
    while (!pending.empty()) {
        TOPCItem* item = pending.back();
        pending.pop_back();
        // A leaf gets no relationship part.
        if (item->FChilds.empty()) continue;
        xpgParseOPC::TXPGDocOPC doc;
        if (!FOwner->FXmlns.empty())
            doc.Root().FRootAttributes.AddNameValue(u"xmlns", FOwner->FXmlns);
        for (auto& c : item->FChilds) {
            xpgParseOPC::TCT_Relationship* r = doc.GetRelationships().FRelationshipXpgList.Add();
            r->FId = c.id;
            r->FType = c.item->FType;
            if (c.item->FTargetMode != otmInternal) r->FTargetMode = xpgParseOPC::sttmExternal;
            r->FTarget = c.item->GetTarget();
        }
        TMemoryStream stream;
        doc.SaveToStream(stream);
        const UnicodeString rels = item->MakeFilename_rels();
        // The map keeps the first text written under a name, and emplace does not replace it.
        auto [at, first] = written.emplace(LowerTextAscii(rels), stream.AsString());
        // Skipping here also skips the children of this copy, as the loop below is not reached.
        if (!first && at->second == stream.AsString()) continue; // the same part again
        FOwner->FZIP->Write(rels, stream);
        // Pushed in reverse so that the first child is popped first.
        for (size_t i = item->FChilds.size(); i-- > 0;)
            pending.push_back(item->FChilds[i].item.get());
    }
}

// Marks the item and its whole subtree, so that CollectUnchecked passes over them.
void TOPCItem::CheckoutAll() {
    std::vector<TOPCItem*> pending{this};
    while (!pending.empty()) {
        TOPCItem* item = pending.back();
        pending.pop_back();
        item->FCheckedOut = true;
        for (auto& c : item->FChilds)
            pending.push_back(c.item.get());
    }
}

// ---- content types -------------------------------------------------------------------------

void TOPC_ContentTypes::SetDefault() {
    // FXLSXMode is read only while the table is being filled, so it has to be set before this call
    // or Clear; changing it later leaves the installed entries alone.
    FItems.clear();
    static const char16_t* const xlsx[][2] = {
        {u"bin", u"application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"},
        {u"rels", u"application/vnd.openxmlformats-package.relationships+xml"},
        {u"xml", u"application/xml"},
        {u"vml", u"application/vnd.openxmlformats-officedocument.vmlDrawing"},
        {u"jpeg", u"image/jpeg"},
        {u"png", u"image/png"},
        {u"gif", u"image/gif"},
        {u"wmf", u"image/x-wmf"},
        {u"emf", u"image/x-emf"}};
    static const char16_t* const general[][2] = {
        {u"rels", u"application/vnd.openxmlformats-package.relationships+xml"},
        {u"xml", u"application/xml"},
        {u"jpeg", u"image/jpeg"},
        {u"png", u"image/png"},
        {u"gif", u"image/gif"},
        {u"bmp", u"image/bmp"},
        {u"wmf", u"image/x-wmf"},
        {u"emf", u"image/x-emf"}};
    auto add = [this](const auto& table) {
        for (auto& d : table)
            AddDefault(d[0], d[1]);
    };
    if (FXLSXMode)
        add(xlsx);
    else
        add(general);
}

void TOPC_ContentTypes::AddDefault(const UnicodeString& extension,
                                   const UnicodeString& contentType) {
    // The first entry for an extension stays. Clear installs the built-in defaults before OpenRead
    // adds those of the package, so an entry for "png" in the package adds nothing.
    if (FindDefault(extension) >= 0) return;
    FItems.push_back(std::make_unique<TOPC_ContentTypeDefault>(extension, contentType));
}

void TOPC_ContentTypes::AddOverride(const UnicodeString& partName,
                                    const UnicodeString& contentType) {
    UnicodeString name = partName;
    // Makes "xl/workbook.xml" and "/xl/workbook.xml" the same entry.
    if (!name.empty() && name.front() != u'/') name.insert(0, 1, u'/');
    if (FindOverride(name) >= 0) return;
    FItems.push_back(std::make_unique<TOPC_ContentTypeOverride>(name, contentType));
}

// Defaults and overrides share one vector, so the dynamic type tells them apart. The index
// returned fits GetItems and is not a position among the defaults alone.
int TOPC_ContentTypes::FindDefault(const UnicodeString& extension) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(FItems[i].get());
        if (d && d->FExtension == extension) return int(i);
    }
    return -1;
}

// The name must carry its leading "/" and match in letter case; it is not adjusted here as
// AddOverride does.
int TOPC_ContentTypes::FindOverride(const UnicodeString& partName) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        auto* o = dynamic_cast<TOPC_ContentTypeOverride*>(FItems[i].get());
        if (o && o->FPartName == partName) return int(i);
    }
    return -1;
}

// ---- container -----------------------------------------------------------------------------

TOPCContainer::TOPCContainer()
    : FRoot(std::make_unique<TOPCItem>(this, nullptr)),
      FContentTypes(std::make_unique<TOPC_ContentTypes>()) {
    // IsRoot tests for this type. The root's name stays empty, which ends the walk in
    // AbsoluteTarget and keeps it out of CollectUnchecked.
    FRoot->FType = u"__ROOT__";
}

TOPCContainer::~TOPCContainer() = default;

// The root item itself survives, but pointers to items below it become invalid. The archive and
// the warnings are left as they are.
void TOPCContainer::Clear() {
    FRoot->Clear();
    FContentTypes->Clear();
    FReservedIds.clear();
}

void TOPCContainer::ReserveId(const UnicodeString& ownerPartName, const UnicodeString& id) {
    // Keyed by part name and not by item, so an id can be reserved before its owner exists.
    if (!id.empty()) FReservedIds[LowerTextAscii(ownerPartName)].insert(LowerTextAscii(id));
}

bool TOPCContainer::IsReservedId(const TOPCItem* owner, const UnicodeString& id) const {
    if (FReservedIds.empty()) return false;
    auto part = FReservedIds.find(LowerTextAscii(owner->AbsoluteTarget()));
    return part != FReservedIds.end() && part->second.count(LowerTextAscii(id)) > 0;
}

void TOPCContainer::OpenRead(TStream& stream, bool useAlternateZip) {
    (void)useAlternateZip;
    // Tested first, so a refused call leaves the open package untouched.
    if (FState != opcsClosed) RaisePackageError("OPC is allready open");
    FZIP = std::make_unique<TXLSZipArchiveIntfXLS>();
    Clear();
    FWarnings.clear();
    FMoreWarnings = 0;
    FState = opcsRead;
    try {
        FZIP->LoadFromStream(stream);
        {
            std::unique_ptr<TStream> types = FZIP->OpenStream(u"[Content_Types].xml");
            xpgParseContentType::TXPGDocContentType doc;
            doc.FErrors.SetErrorEvent([this](TXpgPErrors& errors) {
                AddWarning(u"[Content_Types].xml", errors.FErrorText);
            });
            doc.LoadFromStream(*types);
            auto& defaults = doc.GetTypes().FDefaultXpgList;
            for (int i = 0; i < defaults.Count(); ++i)
                FContentTypes->AddDefault(defaults.GetItems(i)->FExtension,
                                          defaults.GetItems(i)->FContentType);
            auto& overrides = doc.GetTypes().FOverrideXpgList;
            for (int i = 0; i < overrides.Count(); ++i)
                FContentTypes->AddOverride(overrides.GetItems(i)->FPartName,
                                           overrides.GetItems(i)->FContentType);
        }
        // Needs the loaded archive, as relationship parts are looked up and opened through FZIP.
        FRoot->ReadChilds();
    } catch (...) {
        // A package that could not be read leaves the container closed, so
        // that the next package can be opened.
        FState = opcsClosed;
        throw;
    }
}

void TOPCContainer::AddWarning(const UnicodeString& partName, const UnicodeString& text) {
    // Past the limit messages are only counted: 1005 problems give 1000 texts and a last line
    // saying "and 5 more problems in the package".
    if (FWarnings.size() < kOpcMaxWarnings)
        FWarnings.push_back(partName + u": " + text);
    else
        ++FMoreWarnings;
}

std::vector<UnicodeString> TOPCContainer::Warnings() const {
    std::vector<UnicodeString> all = FWarnings;
    if (FMoreWarnings > 0)
        all.push_back(u"and " + XmlIntToStr(FMoreWarnings) + u" more problems in the package");
    return all;
}

// The tree, the content types and the reserved ids are kept as they stand; for an empty package
// Clear has to be called before items are created.
void TOPCContainer::OpenWrite(TStream& stream, bool useAlternateZip) {
    (void)useAlternateZip;
    FZIP = std::make_unique<TXLSZipArchiveIntfXLS>(); // an unfinished earlier archive is given up
    FState = opcsWrite;
    FZIP->SaveToStream(stream);
}

// Part bytes must be in the archive before this call, which adds only the tables and the
// directory. After reading, only the state changes and FZIP stays in place.
void TOPCContainer::Close() {
    if (FState == opcsWrite) {
        try {
            WriteContentTypes();
            FRoot->WriteChilds();
            FZIP->Close();
        } catch (...) {
            FState = opcsClosed;
            FZIP.reset(); // the archive is given up without writing more
            throw;
        }
    }
    FState = opcsClosed;
}

void TOPCContainer::WriteContentTypes() {
    xpgParseContentType::TXPGDocContentType doc;
    doc.Root().FRootAttributes.AddNameValue(
        u"xmlns", u"http://schemas.openxmlformats.org/package/2006/content-types");
    // Entries are sorted into two lists by kind, each keeping the order of the table.
    for (int i = 0; i < FContentTypes->Count(); ++i) {
        TOPC_ContentType* entry = FContentTypes->GetItems(i);
        if (auto* o = dynamic_cast<TOPC_ContentTypeOverride*>(entry)) {
            auto* item = doc.GetTypes().FOverrideXpgList.Add();
            item->FContentType = o->FContentType;
            item->FPartName = o->FPartName;
        } else if (auto* d = dynamic_cast<TOPC_ContentTypeDefault*>(entry)) {
            auto* item = doc.GetTypes().FDefaultXpgList.Add();
            item->FExtension = d->FExtension;
            item->FContentType = d->FContentType;
        }
    }
    TMemoryStream stream;
    doc.SaveToStream(stream);
    FZIP->Write(UnicodeString(), u"[Content_Types].xml", stream);
}

TOPCItem* TOPCContainer::ItemCreate(TOPCItem* owner, const UnicodeString& type,
                                    const UnicodeString& target, const UnicodeString& contentType,
                                    const UnicodeString& id) {
    TOPCItem* item = owner->AddNew(type, target, id);
    // AddNew may have returned an existing child that was read or closed, so the state is set here
    // for that case too.
    item->FState = opcsWrite;
    if (!contentType.empty()) FContentTypes->AddOverride(item->AbsoluteTarget(), contentType);
    return item;
}

TOPCItem* TOPCContainer::ItemCreateExternal(TOPCItem* owner, const UnicodeString& type,
                                            const UnicodeString& target, const UnicodeString& id) {
    return owner->AddNewExternal(type, target, id);
}

// The item stays in opcsWrite afterwards; ItemClose ends that state.
void TOPCContainer::ItemWrite(TOPCItem* item, TStream& stream) {
    if (item->FState != opcsWrite) RaisePackageError("OPC Item is not opened for writing.");
    FZIP->Write(item->AbsolutePath(), item->FName, stream);
}

TStream* TOPCContainer::ItemCreateStream(TOPCItem* item) {
    if (item->FState != opcsWrite) RaisePackageError("OPC Item is not opened for writing.");
    return FZIP->CreateStream(item->AbsolutePath(), item->FName);
}

void TOPCContainer::ItemCloseStream(TOPCItem* item, TStream* stream) {
    (void)item;
    // Closes only the stream; the state of the item is not touched.
    FZIP->CloseStream(stream);
}

TOPCItem* TOPCContainer::ItemOpenRead(TOPCItem* owner, const UnicodeString& type,
                                      const UnicodeString& id) {
    TOPCItem* item = owner->Find(id);
    // An unknown id is an ordinary result and gives null, whereas a known id with the wrong type
    // raises.
    if (!item) return nullptr;
    if (item->FType != type)
        RaisePackageError(PackageMessage("OPC Item is not of excpected type \"%s\"", type));
    item->FState = opcsRead;
    return item;
}

TOPCItem* TOPCContainer::ItemOpenRead(TOPCItem* owner, const UnicodeString& type) {
    // Raises when the owner has several children of this type; those have to be opened by id.
    TOPCItem* item = owner->FindByType(type);
    if (item) item->FState = opcsRead;
    return item;
}

std::unique_ptr<TStream> TOPCContainer::ItemOpenStream(TOPCItem* item) {
    std::unique_ptr<TStream> stream = FZIP->OpenStream(item->AbsoluteTarget());
    // Done after the stream is open, so if opening raises, the item stays unchecked and
    // SaveUnchecked still picks it up.
    if (FAutoCheckout) item->Checkout();
    return stream;
}

void TOPCContainer::ItemClose(TOPCItem* item) {
    // Closing an item twice therefore raises.
    if (item->FState != opcsRead && item->FState != opcsWrite)
        RaisePackageError("Close on not open OPC Item.");
    item->FState = opcsClosed;
}

std::unique_ptr<TStream> TOPCContainer::ReadContentType() {
    // Null stands both for no archive and for an archive without this entry.
    if (!FZIP || FZIP->Find(u"[Content_Types].xml") < 0) return nullptr;
    return FZIP->OpenStream(u"[Content_Types].xml");
}

void TOPCContainer::CollectUnchecked(TOPCItemList& list) {
    // Pre-order: an item before its children, children in order.
    std::vector<TOPCItem*> pending{FRoot.get()};
    while (!pending.empty()) {
        TOPCItem* item = pending.back();
        pending.pop_back();
        // Only the item itself is left out when checked out; its children are still visited.
        // External items are listed as well.
        if (!item->FCheckedOut && !item->FName.empty()) list.Add(item);
        for (size_t i = item->FChilds.size(); i-- > 0;)
            pending.push_back(item->FChilds[i].item.get());
    }
}

void TOPCContainer::SaveUnchecked(TOPCItemList& list) {
    // Items the caller already had in the list are not saved again.
    int first = list.Count();
    CollectUnchecked(list);
    for (int i = first; i < list.Count(); ++i)
        if (list.GetItems(i)->FTargetMode == otmInternal) SaveItemData(list.GetItems(i));
}

void TOPCContainer::SaveItemData(TOPCItem* item) {
    UnicodeString target = item->AbsoluteTarget();
    // A target the archive does not hold is passed over, with neither bytes nor a damage text set.
    if (!FZIP || FZIP->Find(target) < 0) return;
    try {
        std::unique_ptr<TStream> stream = FZIP->OpenStream(target);
        // Copied into memory so that the bytes remain available without the archive.
        auto data = std::make_unique<TMemoryStream>();
        data->CopyFrom(*stream, stream->GetSize());
        // Copying leaves the position at the end; TakeData should hand over a stream that reads
        // from the start.
        data->SetPosition(0);
        item->FData = std::move(data);
        // Overrides are stored with a leading "/", which AbsoluteTarget leaves off. Without an
        // override FContent is not changed, and defaults by extension are not consulted.
        int index = FContentTypes->FindOverride(u"/" + target);
        if (index >= 0) item->FContent = FContentTypes->GetItems(index)->FContentType;
    } catch (const std::exception& e) {
        // Its owner decides what a damaged part means (the file data's
        // reading of kept parts fails the load with it).
        item->FData.reset();
        item->FDamage = win::utf8_to_wide(e.what());
        // A non-empty FDamage is the sign of a damaged part, so an exception without a message
        // still needs some text.
        if (item->FDamage.empty()) item->FDamage = u"it can not be read";
    }
}
