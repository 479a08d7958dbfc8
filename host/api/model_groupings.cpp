// The classification and membership answers of ModelAnswers.
#include "host/api/host_text.h"
#include "host/api/list_answer.h"
#include "host/api/model_answers.h"

namespace orvana::api {

namespace model = orvana::model;

namespace {

// The number of the model handle travels as the pointer value itself. It refers to no memory, so
// the result may only be handed back and never dereferenced.
viewer::Handle handle_of(model::Handle handle) {
    return reinterpret_cast<viewer::Handle>(static_cast<uintptr_t>(handle));
}

// Undoes handle_of. Every handle a plug-in passes in goes through here before it is looked up in
// the model; a null one becomes 0 and is looked up like any other number.
model::Handle model_handle(viewer::Handle handle) {
    return static_cast<model::Handle>(reinterpret_cast<uintptr_t>(handle));
}

// A grouping's name; null when it has none.
const char16_t* name_or_null(std::u16string_view name) {
    // Whoever reads the name must test it for null, whereas the texts set by record_of are never
    // null, because c_text puts an empty text in place of a null pointer.
    return name.empty() ? nullptr : c_text(name);
}

// The record borrows its texts from the model instead of owning them. Handing parent back to
// get_classification_reference_data climbs one step, as long as that handle resolves to a
// reference.
viewer::ClassificationReference record_of(const model::ClassificationReference& reference) {
    viewer::ClassificationReference record{};
    record.handle = handle_of(reference.handle);
    record.parent = handle_of(reference.parent);
    record.identification = c_text(reference.identification);
    record.name = c_text(reference.name);
    return record;
}

// Serves the layer, system, group and zone lists alike: Record can be any type with a handle and a
// name. With 5 groupings, a null buffer gives 5, while a buffer with capacity 3 gets the first 3
// and the answer is 3.
template <class Record>
uint32_t answer_groupings(const std::vector<model::Grouping>& groupings, Record* buffer,
                          uint32_t capacity) {
    // A null buffer asks for the full count, whatever the capacity, so that the caller can
    // allocate and call again.
    if (!buffer) return static_cast<uint32_t>(groupings.size());
    const size_t count = std::min<size_t>(groupings.size(), capacity);
    for (size_t i = 0; i < count; ++i) {
        // Clears what the caller's memory held before, so that a field not set below reads as
        // zero.
        buffer[i] = Record{};
        buffer[i].handle = handle_of(groupings[i].handle);
        buffer[i].name = name_or_null(groupings[i].name);
    }
    return static_cast<uint32_t>(count);
}

} // namespace

uint32_t ModelAnswers::get_classification_names(viewer::PluginId, const char16_t** buffer,
                                                uint32_t capacity) {
    return answer_list(classification_names_, buffer, capacity);
}

// Every reference of every classification of that name (a null name counts
// as empty), in model order: identifications and names side by side.
uint32_t ModelAnswers::get_classification_references(viewer::PluginId,
                                                     const char16_t* classification,
                                                     const char16_t** identifications,
                                                     const char16_t** names, uint32_t capacity) {
    // Names are compared by content, so the caller may pass a text of its own and not just a
    // pointer from get_classification_names.
    const std::u16string_view wanted = view_of(classification);
    // Filled in step, one entry each per match, so that index i in both lists belongs to the same
    // reference.
    std::vector<const char16_t*> codes, titles;
    for (const model::ClassificationReference& reference : model_->references()) {
        const model::Classification* owner = model_->classification(reference.classification);
        // A reference whose classification does not resolve is left out. Comparing names instead
        // of handles gathers the references of two classifications that share a name.
        if (!owner || owner->name != wanted) continue;
        codes.push_back(c_text(reference.identification));
        titles.push_back(c_text(reference.name));
    }
    return answer_lists(codes, titles, identifications, names, capacity);
}

uint32_t ModelAnswers::get_object_classification_references(viewer::PluginId, viewer::ObjectId id,
                                                            viewer::ClassificationReference* buffer,
                                                            uint32_t capacity) {
    const model::Object* object = model_->find(id);
    if (!object) return 0;
    std::vector<viewer::ClassificationReference> list;
    // Handles that no longer resolve are dropped, so the answer can be shorter than the object's
    // own list: 3 handles with one unresolved give 2 records.
    for (model::Handle handle : object->classification_references)
        if (const model::ClassificationReference* reference = model_->reference(handle))
            list.push_back(record_of(*reference));
    return answer_list(list, buffer, capacity);
}

bool ModelAnswers::get_classification_reference_data(viewer::PluginId, viewer::Handle handle,
                                                     viewer::ClassificationReference* record) {
    const model::ClassificationReference* reference = model_->reference(model_handle(handle));
    // On false the record is left untouched, so the caller must check the result before reading
    // it.
    if (!reference || !record) return false;
    *record = record_of(*reference);
    return true;
}

bool ModelAnswers::get_classification_data(viewer::PluginId, viewer::Handle handle,
                                           viewer::Classification* record) {
    const model::Classification* classification = model_->classification(model_handle(handle));
    if (!classification || !record) return false;
    *record = viewer::Classification{};
    // Only the name is filled in; the other fields keep the zero values of the fresh record.
    record->name = c_text(classification->name);
    return true;
}

// The handles written here are the ones get_layer_objects accepts; the three functions below pair
// up with their own object lists in the same way.
uint32_t ModelAnswers::get_layers(viewer::PluginId, viewer::Layer* buffer, uint32_t capacity) {
    return answer_groupings(model_->layers(), buffer, capacity);
}

uint32_t ModelAnswers::get_systems(viewer::PluginId, viewer::System* buffer, uint32_t capacity) {
    return answer_groupings(model_->systems(), buffer, capacity);
}

uint32_t ModelAnswers::get_groups(viewer::PluginId, viewer::Group* buffer, uint32_t capacity) {
    return answer_groupings(model_->groups(), buffer, capacity);
}

uint32_t ModelAnswers::get_zones(viewer::PluginId, viewer::Zone* buffer, uint32_t capacity) {
    return answer_groupings(model_->zones(), buffer, capacity);
}

// The objects of a layer, system, group or zone, named by its handle; a
// handle of another kind of grouping names none of that kind.
#define ORVANA_GROUPING_OBJECTS(function, grouping_kind)                                           \
    uint32_t ModelAnswers::function(viewer::PluginId, viewer::Handle handle,                       \
                                    viewer::ObjectId* buffer, uint32_t capacity) {                 \
        const model::Grouping* grouping = model_->grouping(model_handle(handle));                  \
        if (!grouping || grouping->kind != model::GroupingKind::grouping_kind) return 0;           \
        return answer_list(grouping->objects, buffer, capacity);                                   \
    }
// Each line defines a whole member function. A handle from get_systems given to get_layer_objects
// does find a grouping, but its kind is System, so the answer is 0.
ORVANA_GROUPING_OBJECTS(get_layer_objects, Layer)
ORVANA_GROUPING_OBJECTS(get_system_objects, System)
ORVANA_GROUPING_OBJECTS(get_group_objects, Group)
ORVANA_GROUPING_OBJECTS(get_zone_objects, Zone)
#undef ORVANA_GROUPING_OBJECTS

} // namespace orvana::api
