/*
 * Stores the model in lists that only grow until clear(), so object ids and grouping handles turn
 * into list positions by arithmetic. A reader appends entries through the add functions, fills
 * them in, and then calls link_children() to derive the child lists from the parents. Property
 * rows lie in one arena shared by objects and types; the first edit of an object copies its rows
 * to a private list, which properties() prefers from then on.
 */
#include "host/model/model.h"

#include "platform/win/code_page.h"

namespace orvana::model {

Model::Model() {
    // Creates the root, which root() and the numbering of ids rely on.
    clear();
}

void Model::clear() {
    objects_.clear();
    all_objects_.clear();
    guids_.clear();
    layers_.clear();
    systems_.clear();
    groups_.clear();
    zones_.clear();
    classifications_.clear();
    references_.clear();
    types_.clear();
    files_.clear();
    // Swapping with an empty arena gives its memory back, whereas clear() on a vector would keep
    // the capacity.
    RowArena().swap(rows_);
    edited_rows_.clear();
    texts_.clear();
    // The root is made after the text pool is emptied, because its entity and name are views into
    // that pool. It is the first object, which gives it id 1, and it is not listed in
    // all_objects_.
    Object& root = objects_.emplace_back();
    root.id = kAllObjectsId;
    root.kind = ObjectKind::AllObjects;
    root.entity = texts_.intern(std::string_view("AllObjects"));
    root.name = texts_.intern(std::u16string_view(u"All objects"));
    linked_ = 1;
}

const Object* Model::find(ObjectId id) const {
    // The cast lets both overloads share one range check; the non-const one changes nothing
    // itself.
    return const_cast<Model*>(this)->find(id);
}

Object* Model::find(ObjectId id) {
    // Ids start at 1, so the last valid id equals the size of the list.
    if (id == kNoObject || id > objects_.size()) return nullptr;
    return &objects_[id - 1];
}

ObjectId Model::find_by_guid(std::string_view guid) const {
    auto found = guids_.find(std::string(guid));
    return found == guids_.end() ? kNoObject : found->second;
}

bool Model::index_guid(const Object& object) {
    // Objects without a GUID are not indexed, and this is no conflict, however many there are.
    if (object.guid.empty()) return true;
    // The key is UTF-8, as find_by_guid() expects. With a duplicate GUID the first object keeps
    // the entry and the later one gets false.
    return guids_.emplace(win::wide_to_utf8(object.guid), object.id).second;
}

std::vector<Grouping>& Model::groupings(GroupingKind kind) {
    switch (kind) {
    case GroupingKind::Layer:
        return layers_;
    case GroupingKind::System:
        return systems_;
    case GroupingKind::Zone:
        return zones_;
    // Every other kind ends up here too, so callers pass only the four grouping kinds; grouping()
    // checks this before it calls.
    default:
        return groups_;
    }
}

const Grouping* Model::grouping(Handle handle) const {
    return const_cast<Model*>(this)->grouping(handle);
}

Grouping* Model::grouping(Handle handle) {
    GroupingKind kind = kind_of(handle);
    // Relies on Layer to Zone being consecutive in the enum. Handle 0 has kind 0 and is turned
    // away here.
    if (kind < GroupingKind::Layer || kind > GroupingKind::Zone) return nullptr;
    return entry_of(groupings(kind), handle);
}

const Classification* Model::classification(Handle handle) const {
    return const_cast<Model*>(this)->classification(handle);
}

Classification* Model::classification(Handle handle) {
    if (kind_of(handle) != GroupingKind::Classification) return nullptr;
    return entry_of(classifications_, handle);
}

const ClassificationReference* Model::reference(Handle handle) const {
    return const_cast<Model*>(this)->reference(handle);
}

ClassificationReference* Model::reference(Handle handle) {
    if (kind_of(handle) != GroupingKind::ClassificationReference) return nullptr;
    return entry_of(references_, handle);
}

ModelFile& Model::add_file() {
    // The list is a vector, so adding another file can invalidate the reference returned here. The
    // same holds for groupings, classifications, references and type objects.
    return files_.emplace_back();
}

Object& Model::add_object() {
    Object& object = objects_.emplace_back();
    // Taken after the append, so the first object after the root gets id 2. The deque keeps
    // references to earlier objects valid as it grows.
    object.id = objects_.size();
    all_objects_.push_back(object.id);
    return object;
}

Grouping& Model::add_grouping(GroupingKind kind) {
    auto& list = groupings(kind);
    Grouping& grouping = list.emplace_back();
    grouping.kind = kind;
    // The kind goes in the upper 32 bits and the position plus one in the lower: the second layer
    // gets 0x100000002.
    grouping.handle = make_handle(kind, list.size() - 1);
    return grouping;
}

Classification& Model::add_classification() {
    Classification& c = classifications_.emplace_back();
    c.handle = make_handle(GroupingKind::Classification, classifications_.size() - 1);
    return c;
}

ClassificationReference& Model::add_reference() {
    ClassificationReference& r = references_.emplace_back();
    r.handle = make_handle(GroupingKind::ClassificationReference, references_.size() - 1);
    return r;
}

TypeObject& Model::add_type_object() {
    return types_.emplace_back();
}

void Model::link_children() {
    // Starts where the last call stopped, so no child is entered twice. Parents must be set before
    // the call, since a parent assigned later is not picked up. Going by ascending index keeps
    // children in model order.
    for (std::size_t i = linked_; i < objects_.size(); ++i) {
        Object& object = objects_[i];
        if (Object* parent = find(object.parent)) parent->children.push_back(object.id);
    }
    linked_ = objects_.size();
}

std::span<const PropertyRow> Model::properties(const Object& object) const {
    if (object.edited_rows != kNoIndex) return edited_rows_[object.edited_rows];
    // This span points into the arena, so it becomes invalid when a reader appends rows and the
    // arena has to grow.
    return {rows_.data() + object.first_row, object.row_count};
}

std::span<const PropertyRow> Model::properties(const TypeObject& type) const {
    return {rows_.data() + type.first_row, type.row_count};
}

namespace {

// The end of the rows of the set that starts at index `set`.
std::size_t set_end(std::span<const PropertyRow> rows, std::size_t set) {
    // Starts behind the set row itself. With the rows set A, p, q, set B, the set at 0 ends at 3.
    std::size_t end = set + 1;
    while (end < rows.size() && rows[end].kind != RowKind::Set)
        ++end;
    return end;
}

std::size_t find_set(std::span<const PropertyRow> rows, std::u16string_view set) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The kind is checked as well, because a property may have the same name as a set.
        if (rows[i].kind == RowKind::Set && rows[i].name == set) return i;
    }
    return rows.size();
}

} // namespace

// An object's rows move to a list of their own when first edited.
static std::vector<PropertyRow>& editable(Object& object,
                                          std::deque<std::vector<PropertyRow>>& edited,
                                          std::span<const PropertyRow> current) {
    // `current` matters only for the first edit; afterwards the object's own list is used. The
    // arena rows stay untouched, and so do the type's rows.
    if (object.edited_rows == kNoIndex) {
        object.edited_rows = std::uint32_t(edited.size());
        edited.emplace_back(current.begin(), current.end());
    }
    return edited[object.edited_rows];
}

bool Model::set_property(ObjectId id, std::u16string_view set, std::u16string_view name,
                         std::u16string_view text) {
    Object* object = find(id);
    if (!object) return false;
    auto& rows = editable(*object, edited_rows_, properties(*object));
    // A fresh row replaces the old one completely, so a former number, unit and value type do not
    // survive the edit.
    PropertyRow value;
    value.kind = RowKind::Property;
    value.type = ValueType::Text;
    value.name = texts_.intern(name);
    value.text = texts_.intern(text);
    std::size_t s = find_set(rows, set);
    if (s == rows.size()) {
        PropertyRow set_row;
        set_row.kind = RowKind::Set;
        set_row.name = texts_.intern(set);
        // The set row must come directly before its property, as rows belong to the nearest set
        // row above them.
        rows.push_back(set_row);
        rows.push_back(value);
        return true;
    }
    std::size_t end = set_end(rows, s);
    for (std::size_t i = s + 1; i < end; ++i) {
        if (rows[i].name == name) {
            rows[i] = value;
            return true;
        }
    }
    // Inserted before the next set row, so that the property becomes the last one of its own set.
    rows.insert(rows.begin() + std::ptrdiff_t(end), value);
    return true;
}

bool Model::remove_property(ObjectId id, std::u16string_view set, std::u16string_view name) {
    Object* object = find(id);
    if (!object) return false;
    // The search runs on the current rows, so a removal that finds nothing does not give the
    // object a list of its own.
    std::span<const PropertyRow> current = properties(*object);
    std::size_t s = find_set(current, set);
    if (s == current.size()) return false;
    std::size_t end = set_end(current, s);
    // The range starts as the whole set including its set row, and a name narrows it to one row.
    // In set A, p, q, set B, removing q erases [2, 3), while an empty name erases [0, 3).
    std::size_t at = s;
    if (!name.empty()) {
        for (at = s + 1; at < end && current[at].name != name; ++at) {
        }
        if (at == end) return false;
        end = at + 1;
    }
    // The positions found above still fit, because the list is either a copy in the same order or
    // the very list that was searched.
    auto& rows = editable(*object, edited_rows_, current);
    rows.erase(rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(end));
    return true;
}

} // namespace orvana::model
