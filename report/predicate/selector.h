#pragma once
// predicate::Selector: which objects of the model a report covers or the
// view shows, selects or colours. It is a predicate (it evaluates to true
// for an object that its include group matches and its exclude group does
// not) and a library item (root element "Selector"). Its mode says which
// objects it designates: all, the host's active or selected objects, those
// it matches (Custom), or its explicit object list.
#include "report/library/object.h"
#include "report/predicate/predicate.h"

namespace predicate {

class Selector : public Predicate, public library::Object {
public:
    // Mode All, an include group that matches every object, an empty exclude
    // group and an empty object list.
    Selector();

    // The predicate's attributes, "Guid", "Name", "Mode", then the children
    // "Include", "Exclude" and "List". A "Guid" that is no GUID throws
    // EXMLDocError; absent parts keep what they hold.
    void read(TXMLNode* node) override;
    void write(TXMLNode* node) const override;
    const char* getTagName() const override { return "Selector"; }
    Type getType() const override { return Type::Selector; }
    bool matchObject(uint64_t id) const override;
    std::unique_ptr<library::Object> create() const override;
    const char* getClassName() const override { return "Selector"; }

    // Takes what the user edits: flags, colour, name, GUID, both groups and
    // the mode. The object list (ids of one loaded model) and the time stamp
    // stay.
    void copyFrom(const Selector& other);

    Mode mode = Mode::All;
    Include include;
    Exclude exclude;
    List list;
};

} // namespace predicate
