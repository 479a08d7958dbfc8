#pragma once
// ModelFunctions: the host functions that answer from the loaded model.
//
// The host answers these from the model of the IFC reader (host/model). The
// exported functions named in model_function_names are routed to the host's
// ModelFunctions object; every other function goes to the host itself
// (host.h). The base class here has no model: it answers every function
// neutrally, as a host with an empty model would, and refuses to open files.
// ModelAnswers (model_answers.h), the host's own, overrides the listed
// functions and the hooks below.
#include <string>
#include <string_view>
#include <vector>

#include "host/api/automation.h"

#include "host/api/host_functions.h"

namespace orvana::api {

// The functions answered from the model, and what they give:
//   objects and hierarchy   get_all_objects_id, get_selected_id, get_all_objects,
//                           get_selected, get_active, get_current_product,
//                           get_childs, get_parent, get_project,
//                           get_project_path, calculate_object_id
//   object records          get_object_info, get_object_info2,
//                           get_object_materials, get_storey, get_building
//   per-object state        set_object_color, set_object_default_color,
//                           set_default_color, set_object_visible, select,
//                           is_selected, select_many
//   view                    zoom_to, render_screenshot
//   properties              get_object_properties,
//                           add_or_change_object_property,
//                           delete_object_property_or_set
//   classifications         get_classification_names,
//                           get_classification_references,
//                           get_object_classification_references,
//                           get_classification_reference_data,
//                           get_classification_data
//   memberships             get_layers, get_layer_objects, get_systems,
//                           get_system_objects, get_groups, get_group_objects,
//                           get_zones, get_zone_objects
// Texts handed out (names, values, units) stay valid until the next model
// load. Lists follow the list protocol (list_answer.h).
inline constexpr std::string_view model_function_names[] = {
    "get_all_objects_id",
    "get_selected_id",
    "get_all_objects",
    "get_selected",
    "get_active",
    "get_current_product",
    "get_childs",
    "get_parent",
    "get_project",
    "get_project_path",
    "calculate_object_id",
    "get_object_info",
    "get_object_info2",
    "get_object_materials",
    "get_storey",
    "get_building",
    "set_object_color",
    "set_object_default_color",
    "set_default_color",
    "set_object_visible",
    "select",
    "is_selected",
    "select_many",
    "zoom_to",
    "render_screenshot",
    "get_object_properties",
    "add_or_change_object_property",
    "delete_object_property_or_set",
    "get_classification_names",
    "get_classification_references",
    "get_object_classification_references",
    "get_classification_reference_data",
    "get_classification_data",
    "get_layers",
    "get_layer_objects",
    "get_systems",
    "get_system_objects",
    "get_groups",
    "get_group_objects",
    "get_zones",
    "get_zone_objects",
};

constexpr bool is_model_function(std::string_view name) {
    for (std::string_view model_name : model_function_names)
        if (model_name == name) return true;
    return false;
}

class ModelFunctions : public HostFunctions {
public:
    // Reads the IFC model at path (UTF-8); with add, adds it to the model
    // already loaded, otherwise replaces it. On failure the loaded model stays
    // as it was and error says why.
    virtual bool open_model(const std::string& path, bool add, std::string& error);
    // Drops the loaded model.
    virtual void clear_model() {}
    // Whether a model is loaded.
    virtual bool has_model() const { return false; }
    // The files of the loaded model as they were opened (UTF-8), in load order.
    virtual std::vector<std::string> model_files() const { return {}; }
    // Problems found in the file read by the last open_model, failed or not.
    virtual std::vector<std::string> warnings() const { return {}; }
    // The loaded model as text.
    virtual std::string dump() const { return {}; }

    // The user's view of the objects (the automation interface).
    virtual viewer::ObjectId find_object(std::string_view) const { return 0; }
    virtual ObjectState object_state(viewer::ObjectId) const { return {}; }
    // The user selects these objects and nothing else; the first becomes the
    // current product.
    virtual void select_objects(const std::vector<viewer::ObjectId>&) {}
    virtual void set_active_objects(const std::vector<viewer::ObjectId>&) {}
    // Counts the changes of what the view shows (objects selected, shown,
    // hidden, coloured, loaded).
    virtual uint64_t view_changes() const { return 0; }
    // The picture of the view in the host's own window: the plug-ins'
    // screenshot with the selected objects framed (screenshot.h).
    virtual bool draw_view(int32_t width, int32_t height, uint8_t* pixels) {
        return render_screenshot(nullptr, width, height, pixels);
    }
    // The object drawn at a point of that picture; 0 for none.
    virtual viewer::ObjectId view_object_at(int32_t, int32_t, int32_t, int32_t) const { return 0; }
};

} // namespace orvana::api
