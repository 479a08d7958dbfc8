/*
 * Nests objects in an XML tree by tag name and supplies the attribute conversions; writing and
 * reading both take the name from getTagName(), so an element written by one is found by the
 * other.
 */
#include "report/predicate/xml_interface.h"

namespace predicate {

void XmlInterface::writeAsChild(TXMLNode* parent) const {
    if (needSave()) write(parent->AddChild(getTagName()));
}

void XmlInterface::readAsChild(TXMLNode* parent) {
    if (TXMLNode* child = parent->FindNode(getTagName())) read(child);
}

void readBool(const TXMLNode* node, const char* name, bool& value) {
    if (const UnicodeString* text = node->FindAttribute(name)) value = XmlToBool(*text);
}

void readUInt32(const TXMLNode* node, const char* name, uint32_t& value) {
    if (const UnicodeString* text = node->FindAttribute(name)) value = XmlToUInt32(*text);
}

void readText(const TXMLNode* node, const char* name, UnicodeString& value) {
    if (const UnicodeString* text = node->FindAttribute(name)) value = *text;
}

UnicodeString asciiText(const char* text) {
    UnicodeString out;
    // The cast keeps a char above 0x7F from being sign-extended where char is signed: 0xE9 becomes
    // U+00E9, not U+FFE9. A null text gives an empty one.
    for (; text && *text; ++text)
        out += char16_t(static_cast<unsigned char>(*text));
    return out;
}

const char16_t* boolText(bool value) {
    return value ? u"true" : u"false";
}

} // namespace predicate
