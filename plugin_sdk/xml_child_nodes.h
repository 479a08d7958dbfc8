#pragma once
// xml::ChildNodes: typed access to the child elements of one XML element that
// each hold a single value, such as the object ids of a selector's explicit
// list (one child element per id).
//
// The elements are those of the XML document interface
// (platform/vcl/core/xml_doc.h), whose texts are UTF-16: a text set here
// comes back with every character it had, through a save and a load too.
// ChildNodes holds a plain pointer to its element: the document owns the
// element and must outlive the ChildNodes.
//
// Every operation takes the child element's name; a null element or a null
// name makes every operation do nothing (findChild then answers null). The
// reads leave the target unchanged when the child is missing or its value
// does not convert.
#include <cstdint>

#include "base/wide_string.h"

class TXMLNode;

namespace xml {

class ChildNodes {
public:
    explicit ChildNodes(TXMLNode* node = nullptr) : node(node) {}
    void setNode(TXMLNode* element) { node = element; }

    // The first child element with that name (case matters), or null.
    TXMLNode* findChild(const char* name) const;

    // A whole number, optionally signed and surrounded by blanks, within the
    // target's range.
    void tryGetInt(const char* name, int& value) const;
    void tryGetUInt(const char* name, unsigned int& value) const;
    // "true" or "false" in any case, or a whole number (0 is false).
    void tryGetBool(const char* name, bool& value) const;
    // The element's text (empty when it has none).
    void tryGetText(const char* name, UnicodeString& value) const;
    // An unsigned 64-bit decimal number, digits only.
    void tryGetId(const char* name, uint64_t& value) const;

    // Set the value of the child element of that name, creating it (at the
    // end of the children) when there is none. Truth values are written
    // "true" and "false", numbers in decimal.
    void setInt(const char* name, int value);
    void setUInt(const char* name, unsigned int value);
    void setText(const char* name, const UnicodeString& value);
    void setBool(const char* name, bool value);
    void setId(const char* name, uint64_t value);

    // Always appends a new child element of that name holding the number.
    void addId(const char* name, uint64_t value);

    TXMLNode* node;

private:
    void set_value(const char* name, UnicodeStringView text);
};

// The text as an unsigned 64-bit decimal number, digits only; false (and id
// unchanged) for any other text.
bool parseId(UnicodeStringView text, uint64_t& id);

} // namespace xml
