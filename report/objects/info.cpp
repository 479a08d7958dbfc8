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
// Objects of one kind list their rows in the same order, so each slot notes
// the slot of the row that came after it last: a row is first looked for
// there, where it nearly always is, before it is looked up.
class RowKeyTable {
public:
    static constexpr size_t none = ~size_t(0);

    RowKeyTable() : slots_(1024), shift_(64 - 10) {}

    // The slot of the key (none when it is not in the table), looked for
    // first in the slot that came after the slot `last` (none: no row before
    // it), which then notes it.
    size_t find(const PropertyKey& key, size_t last) {
        if (last != none) {
            const size_t next = slots_[last].next;
            if (next != none && slots_[next].set == key.first && slots_[next].name == key.second)
                return next;
        }
        const size_t mask = slots_.size() - 1;
        for (size_t at = slot_of(key);; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (!slot.property) return none;
            if (slot.set == key.first && slot.name == key.second) {
                if (last != none) slots_[last].next = at;
                return at;
            }
        }
    }
    Property* property(size_t at) const { return slots_[at].property; }

    // The key must not be in the table yet. Returns its slot, noted after
    // the slot `last`; a table that grows forgets the slots' notes, and
    // `last` becomes none.
    size_t add(const PropertyKey& key, Property* property, size_t& last) {
        if ((used_ + 1) * 2 > slots_.size()) {
            grow();
            last = none;
        }
        const size_t at = place(key, property);
        ++used_;
        if (last != none) slots_[last].next = at;
        return at;
    }

private:
    struct Slot {
        const char16_t* set = nullptr;
        const char16_t* name = nullptr;
        Property* property = nullptr;
        size_t next = none; // the slot of the row that came after it last
    };

    size_t slot_of(const PropertyKey& key) const {
        const auto a = uint64_t(reinterpret_cast<uintptr_t>(key.first));
        const auto b = uint64_t(reinterpret_cast<uintptr_t>(key.second));
        return size_t(((a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full)) >> shift_);
    }

    size_t place(const PropertyKey& key, Property* property) {
        const size_t mask = slots_.size() - 1;
        size_t at = slot_of(key);
        while (slots_[at].property)
            at = (at + 1) & mask;
        slots_[at] = Slot{key.first, key.second, property, none};
        return at;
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
    // At least twice as many slots as records.
    size_t slots = 2;
    unsigned bits = 1;
    while (slots < 2 * allObjects.size()) {
        slots *= 2;
        ++bits;
    }
    infoById.assign(slots, InfoSlot{});
    infoShift = 64 - bits;
    projectInformationObjects.clear();
    const size_t mask = slots - 1;
    for (size_t i = 0; i < allObjects.size(); ++i) {
        const uint64_t id = allObjects[i];
        if (objectInformation[i].kind == 1) projectInformationObjects.push_back(id);
        size_t at = infoSlotOf(id);
        while (infoById[at].info && infoById[at].id != id)
            at = (at + 1) & mask;
        infoById[at] = InfoSlot{id, &objectInformation[i]};
    }
}

const viewer::ObjectInfo* Info::getObjectInfo(uint64_t id) const {
    const size_t mask = infoById.size() - 1;
    for (size_t at = infoSlotOf(id);; at = (at + 1) & mask) {
        const InfoSlot& slot = infoById[at];
        if (!slot.info || slot.id == id) return slot.info;
    }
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
        size_t last = RowKeyTable::none; // the slot of the object's last named row
        for (uint64_t i = 0; i < walk.count; ++i) {
            const viewer::PropertySetData& row = walk.rows[i];
            if (row.kind == viewer::PropertySetRow) {
                set_name = row.name;
                continue;
            }
            if (row.kind != viewer::PropertyRow) continue;
            const PropertyKey key{set_name, row.name};
            const bool named = key.first && *key.first;
            Property* property = nullptr;
            if (named) {
                const size_t at = found.find(key, last);
                if (at != RowKeyTable::none) {
                    property = found.property(at);
                    last = at;
                }
            }
            if (!property) {
                const auto [entry, added] = properties.try_emplace(key);
                property = &entry->second;
                if (named) last = found.add(key, property, last);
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
    for (const InfoSlot& slot : infoById)
        if (const viewer::ObjectInfo* info = slot.info)
            entities.insert(info->entity_type ? win::utf8_to_wide(info->entity_type)
                                              : UnicodeString());
    if (entities.empty()) entities.insert(UnicodeString());
}

void Info::getAllNames(std::set<UnicodeString>& names) const {
    names.clear();
    for (const InfoSlot& slot : infoById)
        if (const viewer::ObjectInfo* info = slot.info)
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
