#pragma once
// ModelAnswers: the host functions answered from the loaded IFC model
// (host/model), with the host's per-object state beside it.
//
// Texts handed out (names, descriptions, GUIDs, entity names, property
// names, values and units, grouping and classification names) point into the
// model and stay valid until the next fresh load; adding a file keeps them.
// Grouping handles are the model's handles; a function that lists the
// objects of one kind of grouping (layer, system, group, zone) answers 0 for a
// handle of another kind.
#include <memory>
#include <string>
#include <vector>

#include "host/api/model_functions.h"
#include "host/api/object_states.h"
#include "host/model/model.h"

namespace orvana::api {

class ModelAnswers final : public ModelFunctions {
public:
    ModelAnswers();
    ~ModelAnswers() override;

    // --- Hooks of the host
    bool open_model(const std::string& path, bool add, std::string& error) override;
    void clear_model() override;
    bool has_model() const override { return !model_->files().empty(); }
    std::vector<std::string> model_files() const override;
    std::vector<std::string> warnings() const override { return warnings_; }
    std::string dump() const override;
    viewer::ObjectId find_object(std::string_view guid) const override;
    ObjectState object_state(viewer::ObjectId id) const override { return states_.get(id); }
    void select_objects(const std::vector<viewer::ObjectId>& ids) override;
    void set_active_objects(const std::vector<viewer::ObjectId>& ids) override;
    uint64_t view_changes() const override { return states_.changes(); }
    bool draw_view(int32_t width, int32_t height, uint8_t* pixels) override;
    viewer::ObjectId view_object_at(int32_t width, int32_t height, int32_t x,
                                    int32_t y) const override;

    // --- Objects and the hierarchy (model_answers.cpp)
    viewer::ObjectId get_all_objects_id(viewer::PluginId) override;
    viewer::ObjectId get_selected_id(viewer::PluginId) override;
    uint32_t get_all_objects(viewer::PluginId, viewer::ObjectId* buffer,
                             uint32_t capacity) override;
    uint32_t get_selected(viewer::PluginId, viewer::ObjectId* buffer, uint32_t capacity) override;
    uint32_t get_active(viewer::PluginId, viewer::ObjectId* buffer, uint32_t capacity) override;
    viewer::ObjectId get_current_product(viewer::PluginId) override;
    uint32_t get_childs(viewer::PluginId, viewer::ObjectId id, viewer::ObjectId* buffer,
                        uint32_t capacity) override;
    viewer::ObjectId get_parent(viewer::PluginId, viewer::ObjectId id) override;
    viewer::ObjectId get_project(viewer::PluginId, viewer::ObjectId id) override;
    const char16_t* get_project_path(viewer::PluginId, viewer::ObjectId project) override;
    viewer::ObjectId calculate_object_id(viewer::PluginId, const char* guid) override;
    void get_object_info(viewer::PluginId, const viewer::ObjectId* ids, viewer::ObjectInfo* infos,
                         uint32_t count) override;
    void get_object_info2(viewer::PluginId, const viewer::ObjectId* ids, viewer::ObjectInfo2* infos,
                          uint32_t count) override;
    uint32_t get_object_materials(viewer::PluginId, viewer::ObjectId id, viewer::Material* buffer,
                                  uint32_t capacity) override;
    // The storey and the building that hold the object; 0 when none does or
    // the id names no object.
    viewer::ObjectId get_storey(viewer::PluginId, viewer::ObjectId id) override;
    viewer::ObjectId get_building(viewer::PluginId, viewer::ObjectId id) override;

    // --- Per-object state and the view (model_answers.cpp)
    void set_object_color(viewer::PluginId, viewer::ObjectId id, viewer::Color color,
                          bool children) override;
    void set_object_default_color(viewer::PluginId, viewer::ObjectId id, bool children) override;
    void set_default_color(viewer::PluginId, viewer::ObjectId id) override;
    void set_object_visible(viewer::PluginId, viewer::ObjectId id, int32_t visibility,
                            bool children) override;
    // The current product follows the selection (model_answers.cpp).
    void select(viewer::PluginId, viewer::ObjectId id, bool selected) override;
    bool is_selected(viewer::PluginId, viewer::ObjectId id) override;
    void select_many(viewer::PluginId, const viewer::ObjectId* ids, uint32_t count,
                     int32_t mode) override;
    bool render_screenshot(viewer::PluginId, int32_t width, int32_t height,
                           uint8_t* pixels) override;

    // --- Properties (model_properties.cpp)
    uint32_t get_object_properties(viewer::PluginId, viewer::ObjectId id, int32_t options,
                                   viewer::PropertySetData* buffer, uint32_t capacity) override;
    void add_or_change_object_property(viewer::PluginId, const viewer::PropertyKey* key,
                                       const viewer::Property2* value) override;
    bool delete_object_property_or_set(viewer::PluginId, const viewer::PropertyKey* key) override;

    // --- Classifications and memberships (model_groupings.cpp)
    uint32_t get_classification_names(viewer::PluginId, const char16_t** buffer,
                                      uint32_t capacity) override;
    uint32_t get_classification_references(viewer::PluginId, const char16_t* classification,
                                           const char16_t** identifications, const char16_t** names,
                                           uint32_t capacity) override;
    uint32_t get_object_classification_references(viewer::PluginId, viewer::ObjectId id,
                                                  viewer::ClassificationReference* buffer,
                                                  uint32_t capacity) override;
    bool get_classification_reference_data(viewer::PluginId, viewer::Handle handle,
                                           viewer::ClassificationReference* reference) override;
    bool get_classification_data(viewer::PluginId, viewer::Handle handle,
                                 viewer::Classification* classification) override;
    uint32_t get_layers(viewer::PluginId, viewer::Layer* buffer, uint32_t capacity) override;
    uint32_t get_layer_objects(viewer::PluginId, viewer::Handle layer, viewer::ObjectId* buffer,
                               uint32_t capacity) override;
    uint32_t get_systems(viewer::PluginId, viewer::System* buffer, uint32_t capacity) override;
    uint32_t get_system_objects(viewer::PluginId, viewer::Handle system, viewer::ObjectId* buffer,
                                uint32_t capacity) override;
    uint32_t get_groups(viewer::PluginId, viewer::Group* buffer, uint32_t capacity) override;
    uint32_t get_group_objects(viewer::PluginId, viewer::Handle group, viewer::ObjectId* buffer,
                               uint32_t capacity) override;
    uint32_t get_zones(viewer::PluginId, viewer::Zone* buffer, uint32_t capacity) override;
    uint32_t get_zone_objects(viewer::PluginId, viewer::Handle zone, viewer::ObjectId* buffer,
                              uint32_t capacity) override;

private:
    // No current object once it is no longer selected.
    void keep_current_selected();

    std::unique_ptr<orvana::model::Model> model_;
    ObjectStates states_;
    viewer::ObjectId current_product_ = 0;
    std::vector<std::string> warnings_;
    // The names of the classifications, one per name, in model order.
    std::vector<const char16_t*> classification_names_;
};

// A zero-terminated text of the model as a C string; an empty view gives "".
inline const char16_t* c_text(std::u16string_view text) {
    return text.data() ? text.data() : u"";
}
inline const char* c_text(std::string_view text) {
    return text.data() ? text.data() : "";
}

} // namespace orvana::api
