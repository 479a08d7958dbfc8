// The property answers of ModelAnswers: an object's rows as the host's
// property records, and the plug-in's edits of text properties.
#include "host/api/own_property_set.h"
#include "host/api/host_text.h"
#include "host/api/list_answer.h"
#include "host/api/model_answers.h"

namespace orvana::api {

namespace model = orvana::model;

namespace {

viewer::PropertySetData record_of(const model::PropertyRow& row) {
    viewer::PropertySetData record{};
    record.kind = row.kind == model::RowKind::Set ? viewer::PropertySetRow : viewer::PropertyRow;
    record.name = row.name.c_str();
    record.value_type = static_cast<uint32_t>(row.type);
    if (row.kind == model::RowKind::Property) {
        if (row.type == model::ValueType::Text) record.text = row.text.c_str();
        record.number = row.number;
        record.unit = row.unit.c_str();
    }
    return record;
}

} // namespace

// The rows: the viewer's own set " Element Specific" (own_property_set.h),
// the object's own property sets, quantity sets, then the sets of the
// object's type; each set row followed by its properties. The root has no
// properties. The options are not used.
uint32_t ModelAnswers::get_object_properties(viewer::PluginId, viewer::ObjectId id, int32_t,
                                             viewer::PropertySetData* buffer, uint32_t capacity) {
    const model::Object* object = model_->find(id);
    if (!object || object->kind == model::ObjectKind::AllObjects) return 0;
    const std::span<const model::PropertyRow> kept = model_->properties(*object);
    if (holds_element_specific_set(kept)) {
        const std::vector<model::PropertyRow> rows = answered_rows(*model_, *object);
        if (!buffer) return static_cast<uint32_t>(rows.size());
        const size_t count = std::min<size_t>(rows.size(), capacity);
        for (size_t i = 0; i < count; ++i)
            buffer[i] = record_of(rows[i]);
        return static_cast<uint32_t>(count);
    }
    // Nothing to merge: the viewer's set, then the kept rows as they stand,
    // written straight into the buffer.
    model::PropertyRow own[element_specific_most];
    const size_t own_count = element_specific_rows(*model_, *object, own);
    const size_t total = own_count + kept.size();
    if (!buffer) return static_cast<uint32_t>(total);
    const size_t count = std::min<size_t>(total, capacity);
    const size_t own_written = std::min(own_count, count);
    for (size_t i = 0; i < own_written; ++i)
        buffer[i] = record_of(own[i]);
    for (size_t i = own_written; i < count; ++i)
        buffer[i] = record_of(kept[i - own_count]);
    return static_cast<uint32_t>(count);
}

// Text values only (all the plug-in writes); a value of another type is
// ignored, as are a missing key, set name or property name.
void ModelAnswers::add_or_change_object_property(viewer::PluginId, const viewer::PropertyKey* key,
                                                 const viewer::Property2* value) {
    if (!key || !value || !key->set || !key->name || value->value_type != viewer::TextValue) return;
    model_->set_property(key->object, view_of(key->set), view_of(key->name),
                         view_of(value->value.text));
}

// Removes the named property; a key without a property name removes the
// whole set.
bool ModelAnswers::delete_object_property_or_set(viewer::PluginId, const viewer::PropertyKey* key) {
    if (!key || !key->set) return false;
    return model_->remove_property(key->object, view_of(key->set), view_of(key->name));
}

} // namespace orvana::api
