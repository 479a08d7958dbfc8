/*
 * Tells which layers, systems, groups and zones an object belongs to, as names joined by commas.
 * The constructor reads the four lists from the host and turns them round into a map from object
 * to groupings, so that a later question needs no search through the lists. The map holds pointers
 * to the records in those lists, which therefore must not grow or be replaced while it is in use.
 * Zone names also take in the object's ancestors, whose links are asked from the host during the
 * call. Storeys keeps each storey name after the first request.
 */
#include "plugin_sdk/membership.h"

#include <unordered_set>

#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"

namespace membership {

namespace {

// Reads the objects of every grouping of the list (count, then fill, into
// one buffer reused for all of them) and enters the grouping in the data of
// each object.
template <class Record, class ObjectsCall, class Slot>
void read_members(std::unordered_map<viewer::ObjectId, Membership::Data>& data,
                  const std::vector<Record>& groupings, std::vector<viewer::ObjectId>& ids,
                  ObjectsCall&& objects_of, Slot slot) {
    for (const Record& grouping : groupings) {
        const uint32_t count = objects_of(grouping.handle, nullptr, 0);
        if (count == 0) continue;
        // The buffer only grows, so behind the current grouping's objects it may still hold ids of
        // a larger one before it; the loop below must stop at written, not at the buffer's size.
        if (ids.size() < count) ids.resize(count);
        // The second answer may differ from the first. With a count of 3, an answer of 5 is cut to
        // the 3 that fit, and an answer of 2 reads only 2.
        const uint32_t written = std::min(objects_of(grouping.handle, ids.data(), count), count);
        // The subscript creates an object's record at its first membership, so an object in no
        // grouping has none. slot is a member pointer that picks the list to extend.
        for (uint32_t i = 0; i < written; ++i)
            (data[ids[i]].*slot).push_back(&grouping);
    }
}

template <class Record> UnicodeString join_names(const std::vector<const Record*>& list) {
    UnicodeString text;
    for (const Record* record : list) {
        // Skipped before the separator is added, so "A", a record without name and "B" give "A,
        // B".
        if (!record || !record->name) continue;
        if (!text.empty()) text += u", ";
        text += record->name;
    }
    return text;
}

} // namespace

Membership::Membership(viewer::PluginId id) : plugin_id(id), all_objects_id(0) {
    all_objects_id = get_all_objects_id(plugin_id);
    layers = viewer::read_list<viewer::Layer>([&](viewer::Layer* buffer, uint32_t capacity) {
        return get_layers(plugin_id, buffer, capacity);
    });
    systems = viewer::read_list<viewer::System>([&](viewer::System* buffer, uint32_t capacity) {
        return get_systems(plugin_id, buffer, capacity);
    });
    groups = viewer::read_list<viewer::Group>([&](viewer::Group* buffer, uint32_t capacity) {
        return get_groups(plugin_id, buffer, capacity);
    });
    zones = viewer::read_list<viewer::Zone>([&](viewer::Zone* buffer, uint32_t capacity) {
        return get_zones(plugin_id, buffer, capacity);
    });

    // All four lists are complete by now. Adding to one after this point could move its records
    // and leave the pointers in data dangling.
    std::vector<viewer::ObjectId> ids;
    read_members(
        data, layers, ids,
        [&](viewer::Handle handle, viewer::ObjectId* buffer, uint32_t capacity) {
            return get_layer_objects(plugin_id, handle, buffer, capacity);
        },
        &Data::layers);
    read_members(
        data, systems, ids,
        [&](viewer::Handle handle, viewer::ObjectId* buffer, uint32_t capacity) {
            return get_system_objects(plugin_id, handle, buffer, capacity);
        },
        &Data::systems);
    read_members(
        data, groups, ids,
        [&](viewer::Handle handle, viewer::ObjectId* buffer, uint32_t capacity) {
            return get_group_objects(plugin_id, handle, buffer, capacity);
        },
        &Data::groups);
    read_members(
        data, zones, ids,
        [&](viewer::Handle handle, viewer::ObjectId* buffer, uint32_t capacity) {
            return get_zone_objects(plugin_id, handle, buffer, capacity);
        },
        &Data::zones);
}

const Membership::Data* Membership::find(viewer::ObjectId id) const {
    const auto found = data.find(id);
    // Null means that the object was in none of the groupings read; the callers turn that into an
    // empty text.
    return found == data.end() ? nullptr : &found->second;
}

UnicodeString Membership::GetLayerNamesForObject(viewer::ObjectId id) const {
    const Data* own = find(id);
    return own ? join_names(own->layers) : UnicodeString();
}

UnicodeString Membership::GetSystemNamesForObject(viewer::ObjectId id) const {
    const Data* own = find(id);
    return own ? join_names(own->systems) : UnicodeString();
}

UnicodeString Membership::GetGroupNamesForObject(viewer::ObjectId id) const {
    const Data* own = find(id);
    return own ? join_names(own->groups) : UnicodeString();
}

UnicodeString Membership::GetZoneNamesForObject(viewer::ObjectId id) const {
    UnicodeString text;
    bool inherited = false;
    // A host whose parents run in a circle ends the climb where it began.
    std::unordered_set<viewer::ObjectId> seen;
    // Climbs from the object through its parents and stops at the all-objects node, whose own
    // zones are not listed, at id 0, or at an id already visited.
    while (id != all_objects_id && id != 0 && seen.insert(id).second) {
        if (const Data* own = find(id)) {
            for (const viewer::Zone* zone : own->zones) {
                if (!zone || !zone->name) continue;
                if (!text.empty()) text += u", ";
                text += zone->name;
                // The star marks a zone that comes from an ancestor: an object in zone "A" whose
                // parent is in "B" gives "A, B*". A zone that holds both object and parent appears
                // twice, as "A, A*".
                if (inherited) text += u'*';
            }
        }
        // Set only after the object's own zones were added, so those stay without a star.
        inherited = true;
        id = get_parent(plugin_id, id);
    }
    return text;
}

UnicodeString Storeys::GetStoreyName(viewer::ObjectId storey_id) {
    const auto found = names.find(storey_id);
    if (found != names.end()) return found->second;
    // Zeroed so that name is null if the host fills nothing in. The empty text that follows from
    // it is stored like any other name, and the host isn't asked again for that storey.
    viewer::ObjectInfo info{};
    get_object_info(plugin_id, &storey_id, &info, 1);
    UnicodeString name = info.name ? UnicodeString(info.name) : UnicodeString();
    names.emplace(storey_id, name);
    return name;
}

} // namespace membership
