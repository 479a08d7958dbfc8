#pragma once
// xml::ChildNodes: typed access to the child elements of one XML element that
// each hold a single value, such as the object ids of a selector's explicit
// list (one child element per id).
//
// The elements are those of the base library's XML tree (base/xml_tree.h),
// which stands in for the XML document interface here. ChildNodes holds a
// plain pointer to its element: the tree owns the element and must outlive
// the ChildNodes. Element values are kept as the tree keeps them (Windows-1250,
// or the file's own bytes with the encoding "none"); texts are converted on
// the way in and out.
//
// Every operation takes the child element's name; a null element or a null
// name makes every operation do nothing (findChild then answers null). The
// reads leave the target unchanged when the child is missing or its value
// does not convert.
#include <cstdint>

#include "base/wide_string.h"

class Xml_Tree_Node;

namespace xml {

class ChildNodes {
public:
    explicit ChildNodes(Xml_Tree_Node* node = nullptr) : node(node) {}
    void setNode(Xml_Tree_Node* element) { node = element; }

    // The first child element with that name (case matters), or null.
    Xml_Tree_Node* findChild(const char* name) const;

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

    Xml_Tree_Node* node;

private:
    // The child's value as the tree holds it; null when there is no child.
    const char* value_of(const char* name) const;
    void set_value(const char* name, const char* text);
};

} // namespace xml
