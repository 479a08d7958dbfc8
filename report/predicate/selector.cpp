/*
 * Loads, stores, copies and evaluates a selector, passing most of the work on to its include,
 * exclude and list members. read and write must agree on attribute names and child elements, since
 * whatever one leaves out the other cannot restore. Evaluation uses the two groups alone; mode and
 * list play no part in it.
 */
#include "report/predicate/selector.h"

#include "platform/win/code_page.h"
#include "report/predicate/predicate_with_value.h"

namespace predicate {

Selector::Selector() = default;

void Selector::read(TXMLNode* node) {
    Predicate::read(node);
    if (const UnicodeString* text = node->FindAttribute("Guid")) {
        // A bad GUID stops the read here: the base attributes are already taken in, while name,
        // mode and the three children still hold their former content.
        if (!win::string_to_guid(*text, guid))
            throw EXMLDocError("\"" + win::wide_to_utf8(*text) + "\" is no valid GUID");
    }
    readText(node, "Name", name);
    if (const UnicodeString* text = node->FindAttribute("Mode"))
        mode = conversion::stringToMode(*text);
    include.readAsChild(node);
    exclude.readAsChild(node);
    list.readAsChild(node);
}

void Selector::write(TXMLNode* node) const {
    Predicate::write(node);
    node->SetAttribute("Guid", win::guid_to_string(guid));
    node->SetAttribute("Name", name);
    node->SetAttribute("Mode", asciiText(conversion::modeToString(mode)));
    include.writeAsChild(node);
    exclude.writeAsChild(node);
    list.writeAsChild(node);
}

bool Selector::matchObject(uint64_t id) const {
    return include.evaluate(id) && !exclude.evaluate(id);
}

std::unique_ptr<library::Object> Selector::create() const {
    return std::make_unique<Selector>();
}

void Selector::copyFrom(const Selector& other) {
    if (&other == this) return;
    copyFlagsFrom(other);
    name = other.name;
    guid = other.guid;
    include.copyFrom(other.include);
    include.mode = other.include.mode;
    exclude.copyFrom(other.exclude);
    exclude.mode = other.exclude.mode;
    mode = other.mode;
}

} // namespace predicate
