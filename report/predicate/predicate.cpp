/*
 * Reads, writes, copies and evaluates the tree of conditions. A group makes its children from the
 * element names through create(), owns them, and asks the active ones by evaluate(), so a child's
 * own negation is applied before the group combines the results. Copying goes down the tree in the
 * same way: copyFrom calls create(source) for each child, which comes back to copyFrom for a
 * nested group. Whether a group is active is worked out from the flags at each call and is not
 * stored.
 */
#include "report/predicate/predicate.h"

#include <algorithm>
#include <atomic>

#include "plugin_sdk/xml_child_nodes.h"
#include "report/predicate/predicate_with_value.h"

namespace predicate {

// The counter is atomic, so predicates made on several threads at once still get different
// numbers. It is raised before it is returned: the first identity is 1.
uint64_t Predicate::nextIdentity() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

// --- Predicate -----------------------------------------------------------------

void Predicate::read(TXMLNode* node) {
    readBool(node, "Negation", negation);
    readBool(node, "Active", active);
    color.readAsChild(node);
}

void Predicate::write(TXMLNode* node) const {
    if (negation) node->SetAttribute("Negation", u"true");
    if (!active) node->SetAttribute("Active", u"false");
    color.writeAsChild(node);
}

bool Predicate::isActive(bool selfOnly) const {
    if (selfOnly) return active;
    return getType() != Type::None && active;
}

bool Predicate::matchObject(uint64_t) const {
    return true;
}

void Predicate::copyFlagsFrom(const Predicate& other) {
    negation = other.negation;
    active = other.active;
    color.color = other.color.color;
    color.withChildren = other.color.withChildren;
}

// --- Multi -----------------------------------------------------------------------

void Multi::read(TXMLNode* node) {
    Predicate::read(node);
    // Drops what the constructor put in: an Include would otherwise keep its Any condition beside
    // the children read and match every object.
    children.clear();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        TXMLNode* element = node->Child(i);
        const Type type = conversion::stringToType(element->NodeName());
        if (type == Type::None) continue; // "Color", "Value" and unknown elements
        std::unique_ptr<Predicate> child = create(type);
        child->read(element);
        children.push_back(std::move(child));
    }
}

void Multi::write(TXMLNode* node) const {
    Predicate::write(node);
    for (const auto& child : children)
        child->writeAsChild(node);
}

// An active group whose children are all inactive counts as inactive, so an empty AND inside an OR
// does not let every object through.
bool Multi::isActive(bool selfOnly) const {
    if (getType() == Type::None) return false;
    if (selfOnly) return active;
    if (!active) return false;
    for (const auto& child : children)
        if (child->isActive(false)) return true;
    return false;
}

void Multi::replaceChild(uint32_t index, std::unique_ptr<Predicate> predicate) {
    std::unique_ptr<Predicate>& old = children[index];
    if (old.get() == predicate.get()) {
        (void)predicate.release(); // the same object: nothing to replace
        return;
    }
    auto* new_group = dynamic_cast<Multi*>(predicate.get());
    auto* old_group = dynamic_cast<Multi*>(old.get());
    // Has to come before old is overwritten, which destroys the old group with whatever it still
    // holds.
    if (new_group && old_group) new_group->children.swap(old_group->children);
    predicate->color.color = old->color.color;
    predicate->color.withChildren = old->color.withChildren;
    old = std::move(predicate);
}

bool Multi::remove(uint32_t index) {
    if (index >= children.size()) return false;
    children.erase(children.begin() + index);
    return true;
}

bool Multi::swap(uint32_t first, uint32_t second) {
    if (first >= children.size() || second >= children.size()) return false;
    std::swap(children[first], children[second]);
    return true;
}

void Multi::copyFrom(const Multi& other) {
    // Clearing first would destroy the children that are to be copied.
    if (&other == this) return;
    children.clear();
    copyFlagsFrom(other);
    // A child for which create() gives null, a plain Predicate, is left out, and later children
    // move up.
    for (const auto& child : other.children)
        if (std::unique_ptr<Predicate> copy = create(*child)) children.push_back(std::move(copy));
}

// --- Bool, Include ---------------------------------------------------------------

void Bool::read(TXMLNode* node) {
    Multi::read(node);
    // Without the attribute the mode stays as it was; with it, any text but exactly "And" means
    // OR.
    if (const UnicodeString* type = node->FindAttribute("Type"))
        mode = *type == u"And" ? AndMode : OrMode;
}

void Bool::write(TXMLNode* node) const {
    Multi::write(node);
    node->SetAttribute("Type", mode == AndMode ? u"And" : u"Or");
}

bool Bool::matchObject(uint64_t id) const {
    // The loop stops at the first child that settles the result. In AND mode all is true and one
    // false child returns false; in OR mode all is false and one true child returns true. With no
    // active child the result is all: true for AND, false for OR.
    const bool all = mode == AndMode;
    for (const auto& child : children) {
        if (!child->isActive(false)) continue;
        if (child->evaluate(id) != all) return !all;
    }
    return all;
}

Include::Include() : Bool(OrMode) {
    auto any = std::make_unique<Entity>();
    any->setOperation(Operation::Any);
    children.push_back(std::move(any));
}

// --- List ------------------------------------------------------------------------

void List::read(TXMLNode* node) {
    Predicate::read(node);
    ids.clear();
    for (size_t i = 0; i < node->ChildCount(); ++i) {
        const TXMLNode* element = node->Child(i);
        if (element->NodeName() != "Id") continue;
        uint64_t id = 0;
        xml::parseId(element->Text(), id); // no number: 0
        ids.insert(id);
    }
}

void List::write(TXMLNode* node) const {
    Predicate::write(node);
    // Sorted, so that a saved file does not change with the set's history.
    std::vector<uint64_t> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    xml::ChildNodes nodes(node);
    for (uint64_t id : sorted)
        nodes.addId("Id", id);
}

} // namespace predicate
