#pragma once
// predicate::XmlInterface: everything of a selector that is stored as one XML
// element (predicates, colours, gradient points, gradients).
//
// Reading keeps the object's value for every attribute or child element
// that is absent, so an object's defaults are those of the format. A text
// that does not convert (a truth value, a number, a GUID) throws
// EXMLDocError, which a library item's load turns into a failed load.
#include "base/wide_string.h"
#include "platform/vcl/core/xml_doc.h"

namespace predicate {

class XmlInterface {
public:
    virtual void read(TXMLNode* node) = 0;
    virtual void write(TXMLNode* node) const = 0;
    // The name of the object's element.
    virtual const char* getTagName() const = 0;
    // Whether the element is written at all.
    virtual bool needSave() const { return true; }

    // When needSave(): appends a child element named getTagName() to the
    // parent and writes into it.
    void writeAsChild(TXMLNode* parent) const;
    // Reads from the parent's first child element named getTagName(); keeps
    // the object as it is when there is none.
    void readAsChild(TXMLNode* parent);

protected:
    ~XmlInterface() = default; // objects are never deleted through it
};

// Attribute helpers: each reads the attribute only when it is present.
void readBool(const TXMLNode* node, const char* name, bool& value);
void readUInt32(const TXMLNode* node, const char* name, uint32_t& value);
void readText(const TXMLNode* node, const char* name, UnicodeString& value);
// A text of ASCII characters (the enumerations' texts) as a wide text.
UnicodeString asciiText(const char* text);
// "true" or "false".
const char16_t* boolText(bool value);

} // namespace predicate
