// The object cache: filling, properties, values and the lists for the
// windows. Selecting, showing and colouring are in info_view.cpp.
#include "report/objects/info.h"

#include "platform/win/code_page.h"
#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"

objects::Info objectsInfo;

namespace objects {

namespace {

// Fills a value from a property row.
void set_from_row(Value& value, const viewer::PropertySetData& row) {
    value.internalSetValue(int32_t(row.value_type), row.number, row.text);
}

// Properties found again by the two text pointers of their key: open
// addressing in a table of a power of two slots, at most half of them used.
class RowKeyTable {
public:
    RowKeyTable() : slots_(1024), shift_(64 - 10) {}

    Property* find(const PropertyKey& key) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = slot_of(key);; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (!slot.property) return nullptr;
            if (slot.set == key.first && slot.name == key.second) return slot.property;
        }
    }

    // The key must not be in the table yet.
    void add(const PropertyKey& key, Property* property) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place(key, property);
        ++used_;
    }

private:
    struct Slot {
        const char16_t* set = nullptr;
        const char16_t* name = nullptr;
        Property* property = nullptr;
    };

    size_t slot_of(const PropertyKey& key) const {
        const auto a = uint64_t(reinterpret_cast<uintptr_t>(key.first));
        const auto b = uint64_t(reinterpret_cast<uintptr_t>(key.second));
        return size_t(((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full)) >> shift_);
    }

    void place(const PropertyKey& key, Property* property) {
        const size_t mask = slots_.size() - 1;
        size_t at = slot_of(key);
        while (slots_[at].property)
            at = (at + 1) & mask;
        slots_[at] = Slot{key.first, key.second, property};
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        --shift_;
        for (const Slot& slot : old)
            if (slot.property) place({slot.set, slot.name}, slot.property);
    }

    std::vector<Slot> slots_;
    unsigned shift_;
    size_t used_ = 0;
};

} // namespace

void Info::setPluginId(viewer::PluginId id) {
    pluginId = id;
    iterator.plugin_id = id;
}

void Info::internalGetObjectsInfo() {
    objectInformation.assign(allObjects.size(), viewer::ObjectInfo{});
    if (!allObjects.empty())
        get_object_info(pluginId, allObjects.data(), objectInformation.data(),
                        uint32_t(allObjects.size()));
    informationById.clear();
    informationById.reserve(allObjects.size());
    projectInformationObjects.clear();
    for (size_t i = 0; i < allObjects.size(); ++i) {
        if (objectInformation[i].kind == 1) projectInformationObjects.push_back(allObjects[i]);
        informationById[allObjects[i]] = &objectInformation[i];
    }
}

const viewer::ObjectInfo* Info::getObjectInfo(uint64_t id) const {
    const auto found = informationById.find(id);
    return found == informationById.end() ? nullptr : found->second;
}

const viewer::PropertySetData* Info::getFirstPropertyRow(uint64_t id) {
    iterator.begin(id, 0);
    return iterator.first();
}

const viewer::PropertySetData* Info::getNextPropertyRow() {
    return iterator.next();
}

Property* Info::getFirstProperty(uint64_t id) {
    return currentFrom(getFirstPropertyRow(id));
}

Property* Info::getNextProperty() {
    return currentFrom(getNextPropertyRow());
}

Property* Info::currentFrom(const viewer::PropertySetData* row) {
    if (!row) return nullptr;
    currentProperty.set = iterator.set_name;
    currentProperty.name = row->name;
    currentProperty.unit = row->unit;
    set_from_row(currentProperty.value, *row);
    return &currentProperty;
}

void Info::getAllProperties(const std::vector<uint64_t>& ids, PropertyMap& properties) {
    properties.clear();
    // The host hands the same text pointers for the same set and property
    // name on every object, so most rows are found again by their two
    // pointers alone, without comparing texts in the map. A key without a
    // set name equals every key of its property name and goes to the map.
    RowKeyTable found;
    property::FastIterator walk(pluginId);
    for (uint64_t id : ids) {
        walk.begin(id, 0);
        const char16_t* set_name = nullptr;
        for (uint64_t i = 0; i < walk.count; ++i) {
            const viewer::PropertySetData& row = walk.rows[i];
            if (row.kind == viewer::PropertySetRow) {
                set_name = row.name;
                continue;
            }
            if (row.kind != viewer::PropertyRow) continue;
            const PropertyKey key{set_name, row.name};
            const bool named = key.first && *key.first;
            Property* property = named ? found.find(key) : nullptr;
            if (!property) {
                const auto [entry, added] = properties.try_emplace(key);
                property = &entry->second;
                if (named) found.add(key, property);
                if (added) {
                    property->set = set_name;
                    property->name = row.name;
                    property->unit = row.unit;
                    set_from_row(property->value, row);
                    continue;
                }
            }
            if (property->value.type == Value::NoValue) set_from_row(property->value, row);
        }
    }
}

void Info::getPropertyValues(const std::vector<uint64_t>& ids, Values& values,
                             const UnicodeString& name) {
    values.name = name;
    values.values.clear();
    property::FastIterator walk(pluginId);
    for (uint64_t id : ids) {
        walk.begin(id, 0);
        for (const viewer::PropertySetData* row = walk.first(); row; row = walk.next()) {
            if (!row->name || name != row->name) continue;
            Value value;
            set_from_row(value, *row);
            values.values.insert(value);
        }
    }
}

UnicodeString Info::getMaterialString(uint64_t id) {
    const std::vector<viewer::Material> materials =
        viewer::read_list<viewer::Material>([&](viewer::Material* buffer, uint32_t capacity) {
            return get_object_materials(pluginId, id, buffer, capacity);
        });
    UnicodeString text;
    for (size_t i = 0; i < materials.size(); ++i) {
        if (i > 0) text += u"; ";
        if (materials[i].name) text += materials[i].name;
    }
    return text;
}

void Info::getAllEntities(std::set<UnicodeString>& entities) const {
    entities.clear();
    for (const auto& [id, info] : informationById)
        entities.insert(info->entity_type ? win::utf8_to_wide(info->entity_type) : UnicodeString());
    if (entities.empty()) entities.insert(UnicodeString());
}

void Info::getAllNames(std::set<UnicodeString>& names) const {
    names.clear();
    for (const auto& [id, info] : informationById)
        names.insert(info->name ? UnicodeString(info->name) : UnicodeString());
    if (names.empty()) names.insert(UnicodeString());
}

void Info::getAllMaterials(std::set<UnicodeString>& materials) {
    materials.clear();
    for (uint64_t id : allObjects)
        materials.insert(getMaterialString(id));
    if (materials.empty()) materials.insert(UnicodeString());
}

void Info::getClassificationReferences(const UnicodeString& classification,
                                       std::vector<const char16_t*>& identifications,
                                       std::vector<const char16_t*>& names) const {
    const char16_t* name = classification.c_str();
    const uint32_t count = get_classification_references(pluginId, name, nullptr, nullptr, 0);
    identifications.assign(count, nullptr);
    names.assign(count, nullptr);
    if (count == 0) return;
    const uint32_t written =
        get_classification_references(pluginId, name, identifications.data(), names.data(), count);
    identifications.resize(std::min(written, count));
    names.resize(std::min(written, count));
}

} // namespace objects
