// The exported entry points and the forwarding functions behind the host's
// callbacks. Each forwarding function reaches the plug-in object through the
// global plugin and uses the host plugin id stored in it.
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"

#define TAVRO_EXPORT extern "C" __attribute__((visibility("default")))

cpp::PluginBase* plugin = nullptr;

namespace {

void forward_measure_change() {
    if (plugin) plugin->on_measure_change();
}
void forward_model_load() {
    if (plugin) plugin->on_model_load();
}
void forward_model_clear() {
    if (plugin) plugin->on_model_clear();
}
void forward_save_orv() {
    if (plugin) plugin->on_save_orv();
}
void forward_selection_change() {
    if (plugin) plugin->on_selection_change();
}
void forward_hover() {
    if (plugin) plugin->on_hover();
}
void forward_draw() {
    if (plugin) plugin->on_draw();
}
void forward_draw_object_click() {
    if (plugin) plugin->on_draw_object_click(get_draw_object_id(plugin->plugin_id));
}
void forward_context_menu() {
    if (plugin) plugin->on_context_menu();
}
void forward_gallery_item_context_menu() {
    if (plugin) plugin->on_gallery_item_context_menu(clicked_button(plugin->plugin_id));
}
void forward_tab_change() {
    if (plugin) plugin->on_tab_change();
}
void forward_tab_sheet_placement(viewer::TabSheetPlacement* placement) {
    if (plugin) plugin->on_tab_sheet_placement(placement);
}
void forward_tab_sheet_change(viewer::TabSheetChange* change) {
    if (plugin) plugin->on_tab_sheet_change(change);
}
// Answers true to the host whatever the handler does.
bool forward_plugin_message(const char16_t* sender, viewer::PluginMessage* message) {
    if (plugin) plugin->on_plugin_message(sender, message);
    return true;
}
void forward_property_change() {
    if (plugin) plugin->on_property_change();
}
// The click callback of every ribbon button: the host answers clicked_button
// with the id of the clicked button during the call.
void forward_button_click() {
    if (plugin) plugin->on_button_click(clicked_button(plugin->plugin_id));
}

} // namespace

TAVRO_EXPORT void get_api_verion(const viewer::ApiVersion* host_version,
                                 viewer::ApiVersion* plugin_version) {
    if (plugin_version) *plugin_version = viewer::api_version;
    if (plugin) plugin->on_get_api_verion(host_version);
}

TAVRO_EXPORT void get_plugin_info(viewer::PluginInfo* info) {
    if (plugin) plugin->get_plugin_info(info);
}

TAVRO_EXPORT void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window) {
    if (!plugin) return;
    plugin->click_callback = &forward_button_click;
    on_measure_change(id, &forward_measure_change);
    on_model_load(id, &forward_model_load);
    on_model_clear(id, &forward_model_clear);
    on_save_orv(id, &forward_save_orv);
    on_selection_change(id, &forward_selection_change);
    on_hover(id, &forward_hover);
    on_draw(id, &forward_draw);
    on_draw_object_click(id, &forward_draw_object_click);
    on_context_menu(id, &forward_context_menu);
    on_gallery_item_context_menu(id, &forward_gallery_item_context_menu);
    on_tab_change(id, &forward_tab_change);
    on_tab_sheet_placement(id, &forward_tab_sheet_placement);
    on_tab_sheet_change(id, &forward_tab_sheet_change);
    on_plugin_message(id, &forward_plugin_message);
    on_property_change(id, &forward_property_change);
    plugin->on_plugin_load(id, flag, main_window);
}

// The host is done with the plug-in: its object ends here, while the module
// and all its static objects are still there, so that what it writes on its
// way out (its settings) is written completely. Nothing of the host calls the
// object afterwards.
TAVRO_EXPORT void on_plugin_unload() {
    if (!plugin) return;
    plugin->on_plugin_unload();
    cpp::PluginBase* object = plugin;
    plugin = nullptr;
    delete object;
}

TAVRO_EXPORT void on_gui_colors_change() {
    if (plugin) plugin->on_gui_colors_change();
}
