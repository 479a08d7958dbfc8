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
    struct PointerHash {
        size_t operator()(const PropertyKey& key) const {
            const auto a = reinterpret_cast<uintptr_t>(key.first);
            const auto b = reinterpret_cast<uintptr_t>(key.second);
            return size_t((a * 0x9E3779B97F4A7C15ull) ^ (b + (b >> 17)));
        }
    };
    std::unordered_map<PropertyKey, Property*, PointerHash> found;
    property::FastIterator walk(pluginId);
    for (uint64_t id : ids) {
        walk.begin(id, 0);
        for (const viewer::PropertySetData* row = walk.first(); row; row = walk.next()) {
            const PropertyKey key{walk.set_name, row->name};
            const bool named = key.first && *key.first;
            Property* property = nullptr;
            if (named) {
                const auto known = found.find(key);
                if (known != found.end()) property = known->second;
            }
            if (!property) {
                const auto [entry, added] = properties.try_emplace(key);
                property = &entry->second;
                if (named) found.emplace(key, property);
                if (added) {
                    property->set = walk.set_name;
                    property->name = row->name;
                    property->unit = row->unit;
                    set_from_row(property->value, *row);
                    continue;
                }
            }
            if (property->value.type == Value::NoValue) set_from_row(property->value, *row);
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
