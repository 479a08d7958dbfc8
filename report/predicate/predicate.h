#pragma once
// The conditions of a selector: predicate::Predicate and the groups that
// combine conditions by AND or OR (predicate::Multi, predicate::Bool and the
// selector's predicate::Include and predicate::Exclude), the explicit list
// of object ids (predicate::List), and the factories. The comparisons of one
// attribute of an object with a value are in predicate_with_value.h, the
// selector in selector.h.
//
// Every predicate evaluates for an object id of the model loaded in the
// host, through the object cache (objectsInfo); evaluate() applies the
// predicate's own negation, matchObject() does not.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "report/predicate/conversion.h"
#include "report/predicate/gradient.h"
#include "report/predicate/xml_interface.h"

namespace predicate {

class Predicate : public XmlInterface {
public:
    Predicate() = default;
    virtual ~Predicate() = default;
    Predicate(const Predicate&) = delete;
    Predicate& operator=(const Predicate&) = delete;

    // Attributes "Negation" (only "true"), "Active" (only "false") and the
    // child element "Color" (only when the colour needs saving).
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    // The type's text.
    const char* getTagName() const override { return conversion::typeToString(getType()); }

    virtual Type getType() const { return Type::None; }
    // Whether the predicate takes part in its group: with selfOnly its own
    // flag; otherwise also whether it has anything active to evaluate.
    virtual bool isActive(bool selfOnly) const;
    // Whether the object matches, the predicate's own negation left aside.
    virtual bool matchObject(uint64_t id) const;

    // matchObject, inverted when the predicate is negated.
    bool evaluate(uint64_t id) const { return matchObject(id) != negation; }
    // Copies negation, active flag, colour and WithChildren.
    void copyFlagsFrom(const Predicate& other);

    // A number no other predicate of the process has or had: windows keep
    // their state of a condition (a collapsed row) by it, since an address
    // may be taken again by a later predicate.
    uint64_t identity() const { return identity_; }

    bool negation = false;
    Color color;
    bool active = true;

private:
    const uint64_t identity_ = nextIdentity();
    static uint64_t nextIdentity();
};

// A condition over an ordered list of child conditions, which it owns.
// Indexes out of range make the editing operations do nothing (and return
// false); a predicate handed in then stays with the caller.
class Multi : public Predicate {
public:
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    bool isActive(bool selfOnly) const override;

    size_t count() const { return children.size(); }
    Predicate* get(uint32_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }
    // Inserts before index (count() appends); the group takes the predicate.
    template <class Kind> bool insert(uint32_t index, std::unique_ptr<Kind>&& predicate) {
        if (index > children.size() || !predicate) return false;
        children.insert(children.begin() + index, std::unique_ptr<Predicate>(std::move(predicate)));
        return true;
    }
    // Puts the predicate in the child's place. When both are groups, the new
    // one receives the old one's children; it always takes the old one's
    // colour and WithChildren. The old child is destroyed.
    template <class Kind> bool replace(uint32_t index, std::unique_ptr<Kind>&& predicate) {
        if (index >= children.size() || !predicate) return false;
        replaceChild(index, std::unique_ptr<Predicate>(std::move(predicate)));
        return true;
    }
    bool remove(uint32_t index);
    bool swap(uint32_t first, uint32_t second);
    void clear() { children.clear(); }
    // Negation, active flag, colour, WithChildren and a deep copy of every
    // child of the other group (not its mode).
    void copyFrom(const Multi& other);

    std::vector<std::unique_ptr<Predicate>> children;

private:
    void replaceChild(uint32_t index, std::unique_ptr<Predicate> predicate);
};

// AND (mode 1) or OR (any other mode) over the active children.
class Bool : public Multi {
public:
    static constexpr int32_t AndMode = 1;
    static constexpr int32_t OrMode = 0;

    explicit Bool(int32_t mode = AndMode) : mode(mode) {}

    // The group, and attribute "Type": "And" or "Or".
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    Type getType() const override { return mode == AndMode ? Type::And : Type::Or; }
    bool matchObject(uint64_t id) const override;

    int32_t mode;
};

// The include group of a selector: an OR group that starts with one
// condition matching every object (an entity condition with operation Any).
class Include : public Bool {
public:
    Include();
    Type getType() const override { return Type::Include; }
};

// The exclude group of a selector: an empty OR group.
class Exclude : public Bool {
public:
    Exclude() : Bool(OrMode) {}
    Type getType() const override { return Type::Exclude; }
};

// An explicit set of object ids; child elements "Id", one per id, written
// in ascending order.
class List : public Predicate {
public:
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    Type getType() const override { return Type::List; }
    bool matchObject(uint64_t id) const override { return ids.count(id) != 0; }

    std::unordered_set<uint64_t> ids;
};

// A new predicate of the type with its defaults (And and Or are Bool groups
// in that mode, None a plain Predicate); null for numbers above 17.
std::unique_ptr<Predicate> create(Type type);
// A deep copy; null for a plain Predicate. A copied List keeps its ids; a
// copied Selector gets an empty object list (see Selector::copyFrom).
std::unique_ptr<Predicate> create(const Predicate& source);

} // namespace predicate
