#pragma once
// The element pattern of the package's own small documents (relationships,
// content types): element objects that count what is set, pick the object for
// each child tag, take their attributes and write themselves; an owning list
// of them; the element reader that walks them while the XML reader runs; the
// document root that keeps the root element's attributes; and the document
// that loads and saves one such tree. This reader hands the attributes of
// every start tag that enters an element to that element, also when there
// are none.
//
// Elements are recognised by their local name within the document's own
// namespace, whatever prefix a producer binds to it ("<ns3:Relationship>"),
// and also when no namespace is declared at all; an element of any other
// namespace is unknown. Names are looked up by their hash (TXpgName,
// workbook/package/xpgPNames.h) and a hit is confirmed by comparing the name.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "workbook/package/xpgPLists.h"
#include "workbook/package/xpgPNames.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPDoc {

// True for the attributes that declare namespaces ("xmlns", "xmlns:p").
inline bool IsNamespaceDeclaration(UnicodeStringView name) {
    return name.substr(0, 5) == u"xmlns" && (name.size() == 5 || name[5] == u':');
}

class TXPGReader;

// The document that owns an element tree: its error sink.
class TXPGDocBase {
public:
    virtual ~TXPGDocBase() = default;
    TXpgPErrors FErrors;
};

class TXPGBase {
public:
    explicit TXPGBase(TXPGDocBase* owner) : FOwner(owner) {}
    virtual ~TXPGBase() = default;
    TXPGBase(const TXPGBase&) = delete;
    TXPGBase& operator=(const TXPGBase&) = delete;

    // Rewrites FAssigneds from the values; returns how much is set.
    virtual int CheckAssigned() { return 1; }
    // The object that receives the current start tag (a child, or itself).
    virtual TXPGBase* HandleElement(TXPGReader& reader) {
        (void)reader;
        return this;
    }
    virtual void AssignAttributes(TXpgXMLAttributeList& attributes) { (void)attributes; }
    virtual void AfterTag() {}
    // The element's text as the pending text of the writer; none here.
    void WriteContent(TXpgWriteXML& writer) const { (void)writer; }

    bool Assigned() const { return FAssigneds != 0; }
    bool Available() const { return (FAssigneds & xaRead) != 0; }

    TXPGDocBase* FOwner;
    TXpgAssigneds FAssigneds = 0;

protected:
    void UnknownElement(TXpgReadXML& reader) {
        FOwner->FErrors.Error(xemUnknownElement, reader.QName(), 0);
    }
    void UnknownAttribute(const UnicodeString& name) {
        FOwner->FErrors.Error(xemUnknownAttribute, name, 0);
    }
    // The child that a start tag selects: marked as read and made current.
    static TXPGBase* Enter(TXPGBase* child) {
        child->FAssigneds = xaRead;
        return child;
    }
    // The flags of an element with that many attributes set; returns the count.
    int AttributesAssigned(int count) {
        FAssigneds = count > 0 ? xaAttributes : 0;
        return count;
    }
    // The flags of an element whose children count that much; returns the sum.
    int ElementsAssigned(int sum) {
        FAssigneds = sum > 0 ? xaElements : 0;
        return sum;
    }
    // Takes each attribute into the field of its name (found by hash,
    // confirmed by the name); any other attribute is reported as unknown,
    // namespace declarations are passed over. Returns which fields were
    // taken: bit i for the i-th field.
    unsigned TakeAttributes(TXpgXMLAttributeList& attributes,
                            std::initializer_list<std::pair<TXpgName, UnicodeString*>> fields) {
        unsigned taken = 0;
        for (int i = 0; i < attributes.Count(); ++i) {
            const uint32_t hash = attributes.GetHashA(i);
            const std::string_view name = attributes.GetNameView(i);
            unsigned bit = 1, match = 0;
            for (auto& [fieldName, target] : fields) {
                if (fieldName.HashA == hash && fieldName.Is(name)) {
                    *target = attributes.GetValues(i);
                    match = bit;
                    break;
                }
                bit <<= 1;
            }
            if (match)
                taken |= match;
            else if (!IsNamespaceDeclaration(attributes.GetAttributes(i)))
                UnknownAttribute(attributes.GetAttributes(i));
        }
        return taken;
    }
};

// An owning list of elements of one class, in document order.
template <class T> class TXPGBaseObjectList {
public:
    explicit TXPGBaseObjectList(TXPGDocBase* owner) : FOwner(owner) {}

    T* Add() {
        FItems.push_back(std::make_unique<T>(FOwner));
        return FItems.back().get();
    }
    T* GetItems(int index) const {
        if (index < 0 || size_t(index) >= FItems.size())
            throw Exception("List index out of bounds (" + std::to_string(index) + ")");
        return FItems[size_t(index)].get();
    }
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }
    int CheckAssigned() {
        int sum = 0;
        for (auto& item : FItems)
            sum += item->CheckAssigned();
        FAssigned = sum > 0;
        return sum;
    }
    // Every element, whatever its flags: its attributes and text, then a
    // simple tag with the name.
    void Write(TXpgWriteXML& writer, UnicodeStringView name) const {
        for (auto& item : FItems) {
            item->WriteAttributes(writer);
            item->WriteContent(writer);
            writer.SimpleTag(name);
        }
    }

    TXPGDocBase* FOwner;
    bool FAssigned = false;

private:
    std::vector<std::unique_ptr<T>> FItems;
};

// The root of a document tree (not an element of the file): it keeps the
// attributes of every tag met at the top level as name="value" texts.
class TXPGRootBase : public TXPGBase {
public:
    using TXPGBase::TXPGBase;

    TStringXpgList FRootAttributes;

protected:
    // A lone element at the top (a relationship, a content type) takes its
    // own attributes: of its tag the root keeps only the namespace
    // declarations (namespacesOnly), so that none is written twice on it.
    void KeepRootAttributes(TXpgReadXML& reader, bool namespacesOnly = false) {
        TXpgXMLAttributeList& attributes = reader.AttrList();
        for (int i = 0; i < attributes.Count(); ++i)
            if (!namespacesOnly || IsNamespaceDeclaration(attributes.GetAttributes(i)))
                FRootAttributes.Add(attributes.AsXmlText2(i));
    }
    // An assigned container element: its start tag, its children and its end
    // tag, or an empty element when it has no children.
    template <class T>
    static void WriteContainer(TXpgWriteXML& writer, UnicodeStringView name, const T& element) {
        if (!element.Assigned()) return;
        if (element.FAssigneds & xaElements) {
            writer.BeginTag(name);
            element.Write(writer);
            writer.EndTag();
        } else {
            writer.SimpleTag(name);
        }
    }
};

class TXPGReader : public TXpgReadXML {
public:
    TXPGReader(TXpgPErrors* errors, TXPGBase* root) : FCurrent(root), FErrors(errors) {}

    // The element a start tag enters takes the tag's attributes. A tag that
    // the current element passes over (a child of a relationship, an unknown
    // element) leaves it current and gives it nothing: a child's "Id" or
    // "Target" never becomes its parent's.
    void BeginTag() override {
        DeclareNamespaces();
        FStack.push_back(FCurrent);
        TXPGBase* entered = FCurrent->HandleElement(*this);
        if (entered != FCurrent) entered->AssignAttributes(FAttrList);
        FCurrent = entered;
    }
    // An end tag without an open element ends the load.
    void EndTag() override {
        if (FStack.empty()) throw Exception("XML error: end tag without a start tag");
        FCurrent = FStack.back();
        FStack.pop_back();
        while (!FBindings.empty() && FBindings.back().depth > FStack.size())
            FBindings.pop_back();
        FCurrent->AfterTag();
    }
    // Starts over at the root before a new document.
    void Reset(TXPGBase* root) {
        FCurrent = root;
        FStack.clear();
        FBindings.clear();
    }

    // The namespace of the current start tag: the one bound to its prefix, or
    // the default namespace for a name without one; empty for none (an
    // unbound prefix also gives none).
    UnicodeString ElementNamespace() const {
        const UnicodeString prefix = FHasNamespace ? Namespace() : UnicodeString();
        for (size_t i = FBindings.size(); i-- > 0;)
            if (FBindings[i].prefix == prefix) return FBindings[i].uri;
        return UnicodeString();
    }
    // The current start tag's local name as written, and its hash to look it
    // up by.
    std::string_view LocalNameView() const { return std::string_view(FTag.pStart, FTag.Length()); }
    uint32_t LocalNameHash() const { return XpgHashA(LocalNameView()); }
    // Whether the current start tag is the element of that local name in the
    // namespace, or in none when the document declares none for it.
    bool IsElement(const TXpgName& name, UnicodeStringView ns) const {
        if (LocalNameHash() != name.HashA || !name.Is(LocalNameView())) return false;
        if (FHasNamespace) return ElementNamespace() == ns;
        const UnicodeString uri = ElementNamespace();
        return uri.empty() || uri == ns;
    }

protected:
    TXPGBase* FCurrent;
    std::vector<TXPGBase*> FStack;
    TXpgPErrors* FErrors;

private:
    // The namespaces the current start tag declares, for it and its content.
    void DeclareNamespaces() {
        for (int i = 0; i < FAttrList.Count(); ++i) {
            const UnicodeString& name = FAttrList.GetAttributes(i);
            if (!IsNamespaceDeclaration(name)) continue;
            FBindings.push_back({name.size() > 5 ? name.substr(6) : UnicodeString(),
                                 FAttrList.GetValues(i), FStack.size() + 1});
        }
    }

    struct Binding {
        UnicodeString prefix;
        UnicodeString uri;
        size_t depth; // the depth of the element that declares it
    };
    std::vector<Binding> FBindings;
};

// A document of one root class: loads the tree from XML and saves it (the
// writer writes the declaration, the assigned flags are brought up to date,
// then the root writes itself).
template <class TRoot> class TXPGDocument : public TXPGDocBase {
public:
    TXPGDocument() : FRoot(this), FReader(&FErrors, &FRoot) {}

    TRoot& Root() { return FRoot; }

    void LoadFromStream(TStream& stream) {
        FReader.Reset(&FRoot);
        FReader.LoadFromStream(stream);
    }
    void LoadFromFile(const std::string& fileName) {
        TFileStream file(fileName, TFileStream::fmOpenRead);
        LoadFromStream(file);
    }
    // Writes through the document's own writer.
    void SaveToStream(TStream& stream) {
        FWriter.SaveToStream(stream);
        FRoot.CheckAssigned();
        FRoot.Write(FWriter);
    }
    void SaveToFile(const std::string& fileName) {
        TFileStream file(fileName, TFileStream::fmCreate);
        SaveToStream(file);
        file.Commit();
    }

    // The writer every save of the document goes through, made with it.
    TXpgWriteXML FWriter;

protected:
    TRoot FRoot;
    TXPGReader FReader;
};

} // namespace xpgPDoc
