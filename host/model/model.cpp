#include "host/model/model.h"

#include "host/model/unicode.h"

namespace host::model {

Model::Model() {
    clear();
}

void Model::clear() {
    objects_.clear();
    allObjects_.clear();
    guids_.clear();
    layers_.clear();
    systems_.clear();
    groups_.clear();
    zones_.clear();
    classifications_.clear();
    references_.clear();
    types_.clear();
    files_.clear();
    texts_.clear();
    Object& root = objects_.emplace_back();
    root.id = kAllObjectsId;
    root.kind = ObjectKind::AllObjects;
    root.entity = texts_.intern(std::string_view("AllObjects"));
    root.name = texts_.intern(std::u16string_view(u"All objects"));
    linked_ = 1;
}

const Object* Model::find(ObjectId id) const {
    if (id == kNoObject || id > objects_.size()) return nullptr;
    return &objects_[id - 1];
}

Object* Model::find(ObjectId id) {
    if (id == kNoObject || id > objects_.size()) return nullptr;
    return &objects_[id - 1];
}

ObjectId Model::findByGuid(std::string_view guid) const {
    auto found = guids_.find(std::string(guid));
    return found == guids_.end() ? kNoObject : found->second;
}

bool Model::indexGuid(const Object& object) {
    if (object.guid.empty()) return true;
    return guids_.emplace(toUtf8(object.guid), object.id).second;
}

std::vector<Grouping>& Model::groupings(GroupingKind kind) {
    switch (kind) {
    case GroupingKind::Layer:
        return layers_;
    case GroupingKind::System:
        return systems_;
    case GroupingKind::Zone:
        return zones_;
    default:
        return groups_;
    }
}

const Grouping* Model::grouping(Handle handle) const {
    GroupingKind kind = kindOf(handle);
    if (handle == 0 || kind < GroupingKind::Layer || kind > GroupingKind::Zone) return nullptr;
    const auto& list = const_cast<Model*>(this)->groupings(kind);
    std::size_t index = indexOf(handle);
    return index < list.size() ? &list[index] : nullptr;
}

const Classification* Model::classification(Handle handle) const {
    return const_cast<Model*>(this)->classification(handle);
}

Classification* Model::classification(Handle handle) {
    if (handle == 0 || kindOf(handle) != GroupingKind::Classification) return nullptr;
    std::size_t index = indexOf(handle);
    return index < classifications_.size() ? &classifications_[index] : nullptr;
}

const ClassificationReference* Model::reference(Handle handle) const {
    return const_cast<Model*>(this)->reference(handle);
}

ClassificationReference* Model::reference(Handle handle) {
    if (handle == 0 || kindOf(handle) != GroupingKind::ClassificationReference) return nullptr;
    std::size_t index = indexOf(handle);
    return index < references_.size() ? &references_[index] : nullptr;
}

ModelFile& Model::addFile() {
    return files_.emplace_back();
}

Object& Model::addObject() {
    Object& object = objects_.emplace_back();
    object.id = objects_.size();
    allObjects_.push_back(object.id);
    return object;
}

Grouping& Model::addGrouping(GroupingKind kind) {
    auto& list = groupings(kind);
    Grouping& grouping = list.emplace_back();
    grouping.kind = kind;
    grouping.handle = makeHandle(kind, list.size() - 1);
    return grouping;
}

Classification& Model::addClassification() {
    Classification& c = classifications_.emplace_back();
    c.handle = makeHandle(GroupingKind::Classification, classifications_.size() - 1);
    return c;
}

ClassificationReference& Model::addReference() {
    ClassificationReference& r = references_.emplace_back();
    r.handle = makeHandle(GroupingKind::ClassificationReference, references_.size() - 1);
    return r;
}

TypeObject& Model::addTypeObject() {
    return types_.emplace_back();
}

void Model::linkChildren() {
    for (std::size_t i = linked_; i < objects_.size(); ++i) {
        Object& object = objects_[i];
        if (Object* parent = find(object.parent)) parent->children.push_back(object.id);
    }
    linked_ = objects_.size();
}

namespace {

// The range [begin, end) of the rows of the set that starts at index `set`.
std::size_t setEnd(const std::vector<PropertyRow>& rows, std::size_t set) {
    std::size_t end = set + 1;
    while (end < rows.size() && rows[end].kind != RowKind::Set)
        ++end;
    return end;
}

std::size_t findSet(const std::vector<PropertyRow>& rows, std::u16string_view set) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == RowKind::Set && rows[i].name == set) return i;
    }
    return rows.size();
}

} // namespace

bool Model::setProperty(ObjectId id, std::u16string_view set, std::u16string_view name,
                        std::u16string_view text) {
    Object* object = find(id);
    if (!object) return false;
    auto& rows = object->properties;
    PropertyRow value;
    value.kind = RowKind::Property;
    value.type = ValueType::Text;
    value.name = texts_.intern(name);
    value.text = texts_.intern(text);
    std::size_t s = findSet(rows, set);
    if (s == rows.size()) {
        PropertyRow setRow;
        setRow.kind = RowKind::Set;
        setRow.name = texts_.intern(set);
        rows.push_back(setRow);
        rows.push_back(value);
        return true;
    }
    std::size_t end = setEnd(rows, s);
    for (std::size_t i = s + 1; i < end; ++i) {
        if (rows[i].name == name) {
            rows[i] = value;
            return true;
        }
    }
    rows.insert(rows.begin() + std::ptrdiff_t(end), value);
    return true;
}

bool Model::removeProperty(ObjectId id, std::u16string_view set, std::u16string_view name) {
    Object* object = find(id);
    if (!object) return false;
    auto& rows = object->properties;
    std::size_t s = findSet(rows, set);
    if (s == rows.size()) return false;
    std::size_t end = setEnd(rows, s);
    if (name.empty()) {
        rows.erase(rows.begin() + std::ptrdiff_t(s), rows.begin() + std::ptrdiff_t(end));
        return true;
    }
    for (std::size_t i = s + 1; i < end; ++i) {
        if (rows[i].name == name) {
            rows.erase(rows.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

} // namespace host::model
