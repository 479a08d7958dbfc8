/*
 * Reads and writes single values held in the child elements of one XML node. Reads find the child,
 * convert its text and assign only on success, so a caller can preset defaults. Writes turn the
 * value into text and pass through set_value, which reuses the first child of that name; addId
 * alone bypasses it to build lists.
 */
#include "plugin_sdk/xml_child_nodes.h"

#include <charconv>
#include <string>

#include "platform/vcl/core/xml_doc.h"

namespace xml {

namespace {

template <class T> UnicodeString decimal(T value) {
    // Room enough for the longest value used here, the 20 digits of a 64-bit id. to_chars writes
    // no terminator, so the end pointer sets the length.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return UnicodeString(buffer, end);
}

// Reads the child's text with a conversion that throws for a text that is
// no such value; the target keeps its value then.
template <class T, class Convert>
void try_get(const ChildNodes& nodes, const char* name, T& value, Convert convert) {
    const TXMLNode* child = nodes.findChild(name);
    if (!child) return;
    try {
        value = static_cast<T>(convert(child->Text()));
    } catch (const EXMLDocError&) {
    }
}

} // namespace

bool parseId(UnicodeStringView text, uint64_t& id) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits; a longer text is refused even
    // if it is only padded with zeros.
    if (text.empty() || text.size() > 20) return false;
    std::string digits;
    for (char16_t c : text) {
        // Checked before narrowing: the character 0x0131 cut to a char would otherwise pass as
        // '1'.
        if (c < u'0' || c > u'9') return false;
        digits += char(c);
    }
    uint64_t parsed = 0;
    const auto [end, failure] =
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // Twenty nines pass the length test but overflow, which from_chars reports here; id has not
    // been touched yet.
    if (failure != std::errc() || end != digits.data() + digits.size()) return false;
    id = parsed;
    return true;
}

TXMLNode* ChildNodes::findChild(const char* name) const {
    if (!node || !name) return nullptr;
    return node->FindNode(name);
}

void ChildNodes::tryGetInt(const char* name, int& value) const {
    try_get(*this, name, value, XmlToInt32);
}

void ChildNodes::tryGetUInt(const char* name, unsigned int& value) const {
    try_get(*this, name, value, XmlToUInt32);
}

void ChildNodes::tryGetBool(const char* name, bool& value) const {
    try_get(*this, name, value, XmlToBool);
}

void ChildNodes::tryGetText(const char* name, UnicodeString& value) const {
    if (const TXMLNode* child = findChild(name)) value = child->Text();
}

void ChildNodes::tryGetId(const char* name, uint64_t& value) const {
    // The result can be ignored because parseId leaves the value alone on failure.
    if (const TXMLNode* child = findChild(name)) parseId(child->Text(), value);
}

void ChildNodes::set_value(const char* name, UnicodeStringView text) {
    if (!node || !name) return;
    TXMLNode* child = findChild(name);
    if (!child) child = node->AddChild(name);
    child->SetText(text);
}

void ChildNodes::setInt(const char* name, int value) {
    set_value(name, decimal(value));
}

void ChildNodes::setUInt(const char* name, unsigned int value) {
    set_value(name, decimal(value));
}

void ChildNodes::setText(const char* name, const UnicodeString& value) {
    set_value(name, value);
}

void ChildNodes::setBool(const char* name, bool value) {
    set_value(name, value ? u"true" : u"false");
}

void ChildNodes::setId(const char* name, uint64_t value) {
    set_value(name, decimal(value));
}

void ChildNodes::addId(const char* name, uint64_t value) {
    if (!node || !name) return;
    // Adding 5 and then 7 gives two elements, where setId would overwrite the first.
    node->AddChild(name)->SetText(decimal(value));
}

} // namespace xml
