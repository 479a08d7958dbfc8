#pragma once
// The element pattern of the package's own small documents (relationships,
// content types): element objects that count what is set, pick the object for
// each child tag, take their attributes and write themselves; an owning list
// of them; and the element reader that walks them while the XML reader runs.
// This reader hands every start tag's attributes to the new current element,
// also when there are none.
#include <memory>
#include <vector>

#include "base/exception.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPDoc {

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
    virtual TXPGBase* HandleElement(TXpgReadXML& reader) {
        (void)reader;
        return this;
    }
    virtual void AssignAttributes(TXpgXMLAttributeList& attributes) { (void)attributes; }
    virtual void AfterTag() {}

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

    TXPGDocBase* FOwner;
    bool FAssigned = false;

private:
    std::vector<std::unique_ptr<T>> FItems;
};

class TXPGReader : public TXpgReadXML {
public:
    TXPGReader(TXpgPErrors* errors, TXPGBase* root) : FCurrent(root), FErrors(errors) {}

    void BeginTag() override {
        FStack.push_back(FCurrent);
        FCurrent = FCurrent->HandleElement(*this);
        FCurrent->AssignAttributes(FAttrList);
    }
    // An end tag without an open element ends the load.
    void EndTag() override {
        if (FStack.empty()) throw Exception("XML error: end tag without a start tag");
        FCurrent = FStack.back();
        FStack.pop_back();
        FCurrent->AfterTag();
    }
    // Starts over at the root before a new document.
    void Reset(TXPGBase* root) {
        FCurrent = root;
        FStack.clear();
    }

protected:
    TXPGBase* FCurrent;
    std::vector<TXPGBase*> FStack;
    TXpgPErrors* FErrors;
};

} // namespace xpgPDoc
