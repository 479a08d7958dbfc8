#pragma once
// The OPC package: a ZIP archive seen as a tree of parts tied together by
// relationships, with its table of content types.
//
// Reading builds the whole tree at once from "[Content_Types].xml" and every
// relationship part. A part with several owners (two sheets sharing one
// drawing) is an item under each owner, with its children under each; a
// relationship back to a part on the current path (a cycle) gives an item
// whose children are not read again.
// Writing creates the items one by one; Close writes "[Content_Types].xml",
// every relationship part and the ZIP central directory.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/wide_string.h"
#include "workbook/package/OPCKeptRelationship.h"
#include "workbook/package/Streams.h"
#include "workbook/package/VAVAredIzideZIV5.h"

namespace xpgParseOPC {
class TCT_Relationship;
}

enum TOPCState { opcsClosed, opcsRead, opcsWrite };

// Items that reading adds again for parts with several owners, at most.
constexpr int64_t kOpcMaxRepeatedRelationships = 100000;
// Messages kept from the documents of a read package, at most.
constexpr size_t kOpcMaxWarnings = 1000;

class TOPCContainer;
class TOPCItem;

// Items found by a lookup; does not own them.
class TOPCItemList {
public:
    int Count() const { return int(FItems.size()); }
    TOPCItem* GetItems(int index) const { return FItems.at(size_t(index)); }
    void Add(TOPCItem* item) { FItems.push_back(item); }
    void Clear() { FItems.clear(); }

private:
    std::vector<TOPCItem*> FItems;
};

// One part of the package: the root, or the target of one relationship of
// its parent. The item owns its children.
class TOPCItem {
public:
    TOPCItem(TOPCContainer* owner, TOPCItem* parent);
    ~TOPCItem();
    TOPCItem(const TOPCItem&) = delete;
    TOPCItem& operator=(const TOPCItem&) = delete;

    int Count() const { return int(FChilds.size()); }
    TOPCItem* GetItems(int index) const { return FChilds.at(size_t(index)).item.get(); }
    // The relationship id under which the parent holds this item.
    UnicodeString GetId() const;
    // The target as the relationship states it: path "/" name, or name.
    UnicodeString GetTarget() const;
    void SetTarget(const UnicodeString& target);
    // The part name in the archive, without a leading "/".
    UnicodeString AbsoluteTarget() const;
    // The folder of the absolute target.
    UnicodeString AbsolutePath() const;
    // The name of this item's relationship part ("xl/_rels/workbook.xml.rels").
    UnicodeString MakeFilename_rels() const;
    // An id for a new child: "rId" and the child count + 1, moved on past any
    // id already present or reserved for this part (TOPCContainer::ReserveId).
    UnicodeString MakeId() const;

    // The child with that id, letter case ignored.
    TOPCItem* Find(const UnicodeString& id) const;
    UnicodeString FindTarget(const UnicodeString& id) const;
    // The first child whose stated target equals the text exactly.
    TOPCItem* FindByTarget(const UnicodeString& target) const;
    // Appends every child of that type; true when the list holds any.
    bool FindByType(const UnicodeString& type, TOPCItemList& list, bool clear) const;
    // The single child of that type or none; two or more raise
    // "OPC: only one item of type %s excpected".
    TOPCItem* FindByType(const UnicodeString& type) const;

    // A child for a relationship read from a relationship part.
    TOPCItem* Add(const xpgParseOPC::TCT_Relationship& relationship);
    // Without an id: the child with that target, or a new internal child in
    // opcsWrite under a new id (MakeId). With an id: the child of that id
    // when it has that target, else a new child under that id (also when
    // another relationship names the same target); an id that a child with
    // another target holds raises "OPC: relationship id "%s" is already used".
    TOPCItem* AddNew(const UnicodeString& type, const UnicodeString& target,
                     const UnicodeString& id = UnicodeString());
    // Always a new external child in opcsWrite, under the given id or a new one.
    TOPCItem* AddNewExternal(const UnicodeString& type, const UnicodeString& target,
                             const UnicodeString& id = UnicodeString());
    // Reads this item's relationship part and those below it. Raises when
    // parts sharing parts would add more than kOpcMaxRepeatedRelationships.
    void ReadChilds();
    // Writes this item's relationship part, then those of its children; a
    // part met again under another owner is written once.
    void WriteChilds();

    void Checkout() { FCheckedOut = true; }
    void CheckoutAll();
    void Close() { FState = opcsClosed; }
    bool IsRoot() const { return FType == u"__ROOT__"; }
    // Frees the kept data and every child.
    void Clear();
    // Hands the kept part data over to the caller.
    std::unique_ptr<TStream> TakeData() { return std::move(FData); }

    TOPCContainer* FOwner;
    TOPCItem* FParent;
    int FIndex;
    TOPCState FState = opcsClosed;
    UnicodeString FPath;
    UnicodeString FName;
    UnicodeString FType;
    TOPCTargetMode FTargetMode = otmInternal;
    bool FCheckedOut = false;
    std::unique_ptr<TStream> FData;
    UnicodeString FContent;
    // Why the part's bytes could not be read from the archive (a damaged
    // entry), when SaveUnchecked met it; empty otherwise.
    UnicodeString FDamage;

private:
    friend class TOPCContainer;
    struct Child {
        UnicodeString id;
        std::unique_ptr<TOPCItem> item;
    };
    TOPCItem* Append(const UnicodeString& id, std::unique_ptr<TOPCItem> child);
    // A new child in opcsWrite under the given id, or a new one.
    TOPCItem* AddWritten(const UnicodeString& type, const UnicodeString& target,
                         TOPCTargetMode mode, const UnicodeString& id);

    std::vector<Child> FChilds;
    std::unordered_map<UnicodeString, size_t> FIdIndex; // lower-case id -> first child
};

// One entry of the content-type table.
class TOPC_ContentType {
public:
    explicit TOPC_ContentType(const UnicodeString& contentType) : FContentType(contentType) {}
    virtual ~TOPC_ContentType() = default;
    UnicodeString FContentType;
};
class TOPC_ContentTypeDefault : public TOPC_ContentType {
public:
    TOPC_ContentTypeDefault(const UnicodeString& extension, const UnicodeString& contentType)
        : TOPC_ContentType(contentType), FExtension(extension) {}
    UnicodeString FExtension;
};
class TOPC_ContentTypeOverride : public TOPC_ContentType {
public:
    TOPC_ContentTypeOverride(const UnicodeString& partName, const UnicodeString& contentType)
        : TOPC_ContentType(contentType), FPartName(partName) {}
    UnicodeString FPartName;
};

class TOPC_ContentTypes {
public:
    // Empties the table and installs the defaults of the mode.
    void SetDefault();
    void AddDefault(const UnicodeString& extension, const UnicodeString& contentType);
    // The part name gets a leading "/"; nothing is added twice for one name.
    void AddOverride(const UnicodeString& partName, const UnicodeString& contentType);
    int FindDefault(const UnicodeString& extension) const;
    int FindOverride(const UnicodeString& partName) const;
    int Count() const { return int(FItems.size()); }
    TOPC_ContentType* GetItems(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear() { SetDefault(); }

    bool FXLSXMode = false;

private:
    std::vector<std::unique_ptr<TOPC_ContentType>> FItems;
};

class TOPCContainer {
public:
    TOPCContainer();
    virtual ~TOPCContainer();
    TOPCContainer(const TOPCContainer&) = delete;
    TOPCContainer& operator=(const TOPCContainer&) = delete;

    // Opens the package in the stream and reads the whole tree. "OPC is
    // allready open" unless closed. The alternate-ZIP flag is accepted; the
    // engine's own archive is always used.
    virtual void OpenRead(TStream& stream, bool useAlternateZip);
    virtual void OpenWrite(TStream& stream, bool useAlternateZip);
    // A written package gets its content types, relationship parts and
    // directory; the package is closed in every state.
    virtual void Close();
    // Frees the tree and restores the default content types.
    virtual void Clear();

    // AddNew on the owner (the child with that target, or with the given id),
    // put in opcsWrite; a content type adds an Override. A part written back
    // from a read package passes the id it was read with, so that parts
    // naming it by id inside their bytes still find it.
    TOPCItem* ItemCreate(TOPCItem* owner, const UnicodeString& type, const UnicodeString& target,
                         const UnicodeString& contentType,
                         const UnicodeString& id = UnicodeString());
    TOPCItem* ItemCreateExternal(TOPCItem* owner, const UnicodeString& type,
                                 const UnicodeString& target,
                                 const UnicodeString& id = UnicodeString());
    // Keeps an id free among the relationships of the part with that name
    // ("" for the package itself, "xl/workbook.xml" for a workbook part),
    // also when that part's item is created later: new ids pass over it, and
    // only ItemCreate with that id takes it. Reservations last until Clear.
    void ReserveId(const UnicodeString& ownerPartName, const UnicodeString& id);
    bool IsReservedId(const TOPCItem* owner, const UnicodeString& id) const;
    // "OPC Item is not opened for writing." unless the item is in opcsWrite.
    void ItemWrite(TOPCItem* item, TStream& stream);
    TStream* ItemCreateStream(TOPCItem* item);
    void ItemCloseStream(TOPCItem* item, TStream* stream);
    // The owner's child with that id, or none; a child of another type raises
    // "OPC Item is not of excpected type "%s"".
    TOPCItem* ItemOpenRead(TOPCItem* owner, const UnicodeString& type, const UnicodeString& id);
    TOPCItem* ItemOpenRead(TOPCItem* owner, const UnicodeString& type);
    // A read stream over the item's part, owned by the caller.
    std::unique_ptr<TStream> ItemOpenStream(TOPCItem* item);
    // "Close on not open OPC Item." unless the item is open.
    void ItemClose(TOPCItem* item);
    // What the documents of the last package read reported and passed over
    // (unknown elements and attributes), each as "<part>: <message>", for
    // the reader to hand on as warnings.
    std::vector<UnicodeString> Warnings() const;
    // A read stream on "[Content_Types].xml", or none.
    std::unique_ptr<TStream> ReadContentType();
    // Appends every item (pre-order) that was not checked out and has a name.
    void CollectUnchecked(TOPCItemList& list);
    // CollectUnchecked, then keeps the bytes and content type of each internal
    // one; a part the archive holds but can not give keeps no bytes and the
    // reason in FDamage.
    void SaveUnchecked(TOPCItemList& list);
    void SaveItemData(TOPCItem* item);

    TXLSZipArchiveIntf* Zip() const { return FZIP.get(); }
    TOPC_ContentTypes& ContentTypes() { return *FContentTypes; }

    TOPCState FState = opcsClosed;
    std::unique_ptr<TXLSZipArchiveIntf> FZIP;
    bool FAutoCheckout = false;
    std::unique_ptr<TOPCItem> FRoot;
    UnicodeString FXmlns;
    std::unique_ptr<TOPC_ContentTypes> FContentTypes;

protected:
    void WriteContentTypes();

private:
    friend class TOPCItem;
    void AddWarning(const UnicodeString& partName, const UnicodeString& text);

    std::vector<UnicodeString> FWarnings;
    int64_t FMoreWarnings = 0;
    // Reserved ids by owner part name, both in lower case.
    std::unordered_map<UnicodeString, std::unordered_set<UnicodeString>> FReservedIds;
};

// "../" collapsing of package paths ("xl/worksheets/../media/a.png" ->
// "xl/media/a.png"); a leading "/" is removed.
UnicodeString XMLExpandPath(const UnicodeString& path);
// One trailing "/" and then one leading "/" removed.
UnicodeString NormalizePath(const UnicodeString& path);
