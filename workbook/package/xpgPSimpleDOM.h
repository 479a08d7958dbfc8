#pragma once
// A small XML tree for parts kept as XML (core properties, theme, comment
// shapes, query tables, connections). Names are kept as written, prefixes
// included; nothing is resolved. Element text, text after an end tag (mixed
// content) and attribute values (TABs included) are kept and written back.
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

class TXpgDOMAttribute {
public:
    TXpgDOMAttribute(const UnicodeString& name, const UnicodeString& value)
        : FName(name), FValue(value) {}
    // The value as a decimal integer, 0 when it is none.
    int32_t GetAsInteger() const;
    // The value's low bytes decoded as base64.
    std::vector<uint8_t> GetAsBase64() const;

    UnicodeString FName;
    UnicodeString FValue;
};

class TXpgDOMAttributes {
public:
    // Always appends, also when the name exists.
    TXpgDOMAttribute* Add(const UnicodeString& name, const UnicodeString& value);
    TXpgDOMAttribute* Add(const UnicodeString& name, const char16_t* value) {
        return Add(name, UnicodeString(value));
    }
    TXpgDOMAttribute* Add(const UnicodeString& name, int32_t value) {
        return Add(name, XmlIntToStr(value));
    }
    TXpgDOMAttribute* Add(const UnicodeString& name, bool value) {
        return Add(name, XmlBoolToStr(value));
    }
    TXpgDOMAttribute* Add(const UnicodeString& name, double value) {
        return Add(name, XmlFloatToStr(value));
    }
    // Replaces the value of the first attribute with that name, or appends one.
    TXpgDOMAttribute* Update(const UnicodeString& name, const UnicodeString& value);
    TXpgDOMAttribute* Update(const UnicodeString& name, const char16_t* value) {
        return Update(name, UnicodeString(value));
    }
    TXpgDOMAttribute* Update(const UnicodeString& name, bool value) {
        return Update(name, XmlBoolToStr(value));
    }
    TXpgDOMAttribute* Update(const UnicodeString& name, int32_t value) {
        return Update(name, XmlIntToStr(value));
    }

    TXpgDOMAttribute* Find(const UnicodeString& name) const;
    UnicodeString FindValue(const UnicodeString& name) const;
    UnicodeString FindValueDef(const UnicodeString& name, const UnicodeString& defaultValue) const;
    int32_t FindValueInt(const UnicodeString& name) const { return FindValueIntDef(name, 0); }
    int32_t FindValueIntDef(const UnicodeString& name, int32_t defaultValue) const;
    double FindValueFloatDef(const UnicodeString& name, double defaultValue) const;
    // The value read as hexadecimal (six digits, no "#": theme colours).
    int32_t FindValueHexDef(const UnicodeString& name, int32_t defaultValue) const;
    // True for "true" in any case and for "1".
    bool FindValueBool(const UnicodeString& name) const;
    // True when prefix + one of the value's blank-separated tokens equals value.
    bool EqualValue(const UnicodeString& name, const UnicodeString& prefix,
                    const UnicodeString& value) const;

    void Assign(const TXpgDOMAttributes& source);
    std::unique_ptr<TXpgDOMAttributes> Clone() const;
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TXpgDOMAttribute* GetItems(int index) const { return FItems.at(size_t(index)).get(); }
    // name="value" and a space per attribute, values as they stand.
    UnicodeString AsText() const;

private:
    std::vector<std::unique_ptr<TXpgDOMAttribute>> FItems;
};

class TXpgDOMNode;

// Nodes found by FindAll; does not own them.
class TXpgDOMNodeList {
public:
    int Count() const { return int(FItems.size()); }
    TXpgDOMNode* GetItems(int index) const { return FItems.at(size_t(index)); }
    void Add(TXpgDOMNode* node) { FItems.push_back(node); }

private:
    std::vector<TXpgDOMNode*> FItems;
};

class TXpgDOMNode {
public:
    explicit TXpgDOMNode(TXpgDOMNode* parent) : FParent(parent) {}
    virtual ~TXpgDOMNode();
    TXpgDOMNode(const TXpgDOMNode&) = delete;
    TXpgDOMNode& operator=(const TXpgDOMNode&) = delete;

    // The factory AddChild uses.
    virtual std::unique_ptr<TXpgDOMNode> CreateNode(TXpgDOMNode* parent);

    TXpgDOMNode* AddChild(const UnicodeString& name);
    TXpgDOMNode* AddChild(const UnicodeString& name, const UnicodeString& content);
    TXpgDOMNode* AddChild(const UnicodeString& name, const char16_t* content) {
        return AddChild(name, UnicodeString(content));
    }
    TXpgDOMNode* AddChild(const UnicodeString& name, bool content);
    TXpgDOMNode* AddChild(const UnicodeString& name, double content);
    TXpgDOMAttribute* AddAttribute(const UnicodeString& name, const UnicodeString& value) {
        return FAttributes.Add(name, value);
    }
    TXpgDOMAttribute* AddAttribute(const UnicodeString& name, const char16_t* value) {
        return FAttributes.Add(name, value);
    }
    TXpgDOMAttribute* AddAttribute(const UnicodeString& name, int32_t value) {
        return FAttributes.Add(name, value);
    }
    TXpgDOMAttribute* AddAttribute(const UnicodeString& name, bool value) {
        return FAttributes.Add(name, value);
    }
    // Appends the node as the last child; this node owns it from then on.
    void Insert(std::unique_ptr<TXpgDOMNode> node);
    // The first child with that name, added when there is none.
    TXpgDOMNode* CheckChild(const UnicodeString& name);
    TXpgDOMAttribute* CheckAttribute(const UnicodeString& name, const UnicodeString& defaultValue);
    // Copies name, content and attributes and appends deep copies of the
    // node's children after the children this node has.
    void Assign(const TXpgDOMNode& node);
    // A deep copy; its FParent is this node's parent, which does not hold it.
    std::unique_ptr<TXpgDOMNode> Clone() const;

    void Clear() { FChilds.clear(); }
    void Delete(int index);
    // Removes the child without freeing it; the caller owns it.
    std::unique_ptr<TXpgDOMNode> Detach(int index);
    int DeleteChildAll(const UnicodeString& name);
    bool DeleteChildFirst(const UnicodeString& name);
    bool DeleteChildFirst(const UnicodeString* names, int lastIndex);

    int Count() const { return int(FChilds.size()); }
    TXpgDOMNode* GetItems(int index) const { return FChilds.at(size_t(index)).get(); }
    // Follows a path of names separated by "/", taking the first child of each
    // name. Missing with required set: "XML error: Can not find expected node "<path>"".
    TXpgDOMNode* Find(const UnicodeString& path, bool required);
    // The first of the names that has a child; its position, or -1 (raises
    // "Can not find expected node" when required).
    int Find(const UnicodeString* names, int lastIndex, bool required, TXpgDOMNode*& node);
    std::unique_ptr<TXpgDOMNodeList> FindAll(const UnicodeString& path);
    TXpgDOMNode* FindChildWithAttrValue(const UnicodeString& attributeName,
                                        const UnicodeString& value) const;
    UnicodeString GetContent(const UnicodeString& path);
    int Index() const;
    TXpgDOMNode* NextSibling() const;
    TXpgDOMNode* PrevSibling() const;

    const UnicodeString& GetAsString() const { return FContent; }
    void SetAsString(const UnicodeString& value) { FContent = value; }
    int32_t GetAsInteger() const;
    double GetAsFloat() const;
    bool GetAsBoolean() const;
    TDateTime GetAsDateTime() const;
    void SetAsInteger(int32_t value) { FContent = XmlIntToStr(value); }
    void SetAsFloat(double value) { FContent = XmlFloatToStr(value); }
    void SetAsBoolean(bool value) { FContent = XmlBoolToStr(value); }
    void SetAsDateTime(TDateTime value) { FContent = XmlDateTimeToStr(value); }

    TXpgDOMNode* FParent;
    UnicodeString FQName;
    UnicodeString FContent;
    // Text that follows the element's end tag inside its parent (mixed content).
    UnicodeString FTail;
    TXpgDOMAttributes FAttributes;
    std::vector<std::unique_ptr<TXpgDOMNode>> FChilds;

private:
    void FindAllInto(const UnicodeString& path, TXpgDOMNodeList& list);
};

class TXpgSimpleDOM : public TXpgReadXML {
public:
    TXpgSimpleDOM();
    ~TXpgSimpleDOM() override;

    virtual std::unique_ptr<TXpgDOMNode> CreateRoot();
    void Clear() override;
    bool Empty() const { return Root()->Count() == 0; }
    // Clears and builds the tree from the stream; returns the bytes consumed.
    int64_t LoadFromStream(TStream& stream) override;
    // The same with the reader's HTML rules.
    int64_t LoadFromStreamHtml(TStream& stream) override;
    int64_t LoadFromFile(const std::string& fileName);
    // Parses the text (encoded as UTF-8).
    int64_t LoadFromString(const UnicodeString& text);
    // Parses the leading CR, LF and printable ASCII bytes; returns their count.
    int LoadFromBuffer(const uint8_t* bytes, int maxLength);
    // The declaration and the first element under the root.
    void SaveToStream(TStream& stream);
    void SaveToFile(const std::string& fileName);
    UnicodeString SaveToString();

    void SetPreserveSpaces(bool preserve) { FPreserveSpaces = preserve; }
    // HTML input read with LoadFromStreamHtml keeps its texts as written.
    void SetHtmlRawMode(bool raw) { FHtmlRawMode = raw; }
    // The node "__ROOT__" above the document's top element, made by
    // CreateRoot when first needed (so that a subclass's CreateRoot makes it).
    TXpgDOMNode* Root() const;

    void BeginTag() override;
    void EndTag() override;

    // Deeper documents are refused ("XML error: elements nested too deeply").
    static constexpr int kMaxDepth = 1000;

protected:
    std::vector<TXpgDOMNode*> FStack;
    mutable std::unique_ptr<TXpgDOMNode> FRoot; // see Root()
};
