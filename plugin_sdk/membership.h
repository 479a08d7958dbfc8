#pragma once
// Which layers, systems, groups and zones the objects of the model belong
// to, read from the host once (membership::Membership), and storey names
// asked from the host once per storey (membership::Storeys).
//
// Both describe the model as it was when they were built: drop them at every
// model load and build them again when needed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/wide_string.h"
#include "plugin_sdk/viewer_types.h"

namespace membership {

class Membership {
public:
    // The groupings of one object, pointing into the lists of the Membership.
    struct Data {
        std::vector<const viewer::Layer*> layers;
        std::vector<const viewer::System*> systems;
        std::vector<const viewer::Group*> groups;
        std::vector<const viewer::Zone*> zones;
    };

    // Reads the layer, system, group and zone lists and, in one pass per
    // grouping, the objects of each. An object listed twice by one grouping
    // gets it twice.
    explicit Membership(viewer::PluginId plugin_id);
    Membership(const Membership&) = delete;
    Membership& operator=(const Membership&) = delete;

    // The names of the object's layers (systems, groups) in the order of the
    // host's list, joined by ", "; groupings without a name are left out;
    // empty when the object belongs to none.
    UnicodeString GetLayerNamesForObject(viewer::ObjectId id) const;
    UnicodeString GetSystemNamesForObject(viewer::ObjectId id) const;
    UnicodeString GetGroupNamesForObject(viewer::ObjectId id) const;
    // The zones of the object, then those of its parent, grandparent and so
    // on up to the all-objects root; inherited zones are marked with "*":
    // "A, B*" for an object in zone A whose storey is in zone B.
    UnicodeString GetZoneNamesForObject(viewer::ObjectId id) const;

    viewer::PluginId plugin_id;
    viewer::ObjectId all_objects_id;
    std::unordered_map<viewer::ObjectId, Data> data;
    std::vector<viewer::Layer> layers;
    std::vector<viewer::System> systems;
    std::vector<viewer::Group> groups;
    std::vector<viewer::Zone> zones;

private:
    const Data* find(viewer::ObjectId id) const;
};

class Storeys {
public:
    explicit Storeys(viewer::PluginId plugin_id) : plugin_id(plugin_id) {}

    // The storey's name; the host is asked at most once per id (an empty
    // name is remembered too).
    UnicodeString GetStoreyName(viewer::ObjectId storey_id);

    viewer::PluginId plugin_id;
    std::unordered_map<viewer::ObjectId, UnicodeString> names;
};

} // namespace membership
