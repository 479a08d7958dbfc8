/*
 * Serves a generated model through the plug-in's function pointers and loads it into the object
 * cache. bind_host points three of them at the local functions here; fill_cache then reads the ids
 * through that binding, so bind_host has to run first. Names and texts are built once and handed
 * out as raw pointers, while numbers are computed from the id on each call, so the same id gives
 * the same rows every time.
 */
#include "bench/report_synthetic_model.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"
#include "report/objects/info.h"

namespace synthetic {

namespace {

// Valid ids run from 2 to 100001. The functions below subtract this to get an index and do not
// check the range.
constexpr uint64_t first_id = 2;

const char* const entities[] = {"IfcWall", "IfcDoor", "IfcSlab", "IfcWindow", "IfcBeam"};

// The vectors grow only in the constructor, and model() gives const access, so the c_str()
// pointers handed out stay valid afterwards.
struct Model {
    std::vector<std::u16string> names;
    std::vector<std::u16string> property_names;
    std::vector<std::u16string> texts;
    std::u16string set = u"Pset_Synthetic";

    Model() {
        for (uint64_t i = 0; i < object_count; ++i) {
            const std::string name = "Element " + std::to_string(i);
            names.emplace_back(name.begin(), name.end());
        }
        for (int p = 0; p < property_count; ++p) {
            const std::string name = "Property " + std::to_string(p);
            property_names.emplace_back(name.begin(), name.end());
        }
        for (int t = 0; t < 50; ++t) {
            const std::string text = "Value " + std::to_string(t);
            texts.emplace_back(text.begin(), text.end());
        }
    }
};

const Model& model() {
    static const Model instance;
    return instance;
}

// A null buffer asks for the count; otherwise at most capacity ids are written and their number is
// returned.
uint32_t all_objects(viewer::PluginId, viewer::ObjectId* buffer, uint32_t capacity) {
    if (!buffer) return uint32_t(object_count);
    const uint32_t n = std::min<uint32_t>(capacity, uint32_t(object_count));
    for (uint32_t i = 0; i < n; ++i)
        buffer[i] = first_id + i;
    return n;
}

void object_info(viewer::PluginId, const viewer::ObjectId* ids, viewer::ObjectInfo* infos,
                 uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t index = ids[i] - first_id;
        infos[i] = viewer::ObjectInfo{};
        infos[i].kind = 0;
        infos[i].name = model().names[index].c_str();
        infos[i].entity_type = entities[index % 5];
    }
}

// One set row, then 20 properties: reals, integers, a truth value and texts.
uint32_t object_properties(viewer::PluginId, viewer::ObjectId id, int32_t,
                           viewer::PropertySetData* buffer, uint32_t capacity) {
    constexpr uint32_t rows = property_count + 1;
    if (!buffer) return rows;
    // For id 12 the index is 10: property 4 is 74 / 10 = 7.4, property 5 is 15 and property 7 is
    // "Value 17".
    const uint64_t index = id - first_id;
    const uint32_t n = std::min(capacity, rows);
    for (uint32_t r = 0; r < n; ++r) {
        viewer::PropertySetData& row = buffer[r];
        // Clears what the buffer held before, as each case below sets only some fields.
        row = viewer::PropertySetData{};
        // The set takes row 0, so property p is in row p + 1.
        if (r == 0) {
            row.kind = viewer::PropertySetRow;
            row.name = model().set.c_str();
            continue;
        }
        const int p = int(r - 1);
        row.kind = viewer::PropertyRow;
        row.name = model().property_names[size_t(p)].c_str();
        row.unit = "m";
        switch (p % 4) {
        case 0:
            row.value_type = viewer::RealValue, row.number = double((index * 7 + p) % 1000) / 10;
            break;
        case 1:
            row.value_type = viewer::IntegerValue, row.number = double((index + p) % 100);
            break;
        case 2:
            row.value_type = viewer::BooleanValue, row.number = double(index % 2);
            break;
        default:
            // Texts repeat every 50 objects but integers every 100, so objects 0 and 50 share
            // property 7 and differ in property 5 (5 and 55).
            row.value_type = viewer::TextValue, row.text = model().texts[(index + p) % 50].c_str();
        }
    }
    return n;
}

} // namespace

void bind_host() {
    model(); // made before anything is timed
    viewer::p_get_all_objects = &all_objects;
    viewer::p_get_object_info = &object_info;
    viewer::p_get_object_properties = &object_properties;
}

void fill_cache() {
    objectsInfo.allObjects = viewer::read_list<uint64_t>([](uint64_t* buffer, uint32_t capacity) {
        return get_all_objects(nullptr, buffer, capacity);
    });
    objectsInfo.internalGetObjectsInfo();
}

} // namespace synthetic
