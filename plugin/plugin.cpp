#include "plugin/plugin.h"

#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"

Plugin::Plugin(viewer::ModuleHandle module) : cpp::PluginBase(module, u"TAVRO") {}

Plugin::~Plugin() = default;

void Plugin::get_plugin_info(viewer::PluginInfo* info) {
    if (!info) return;
    info->name = plugin_name.c_str();
    info->author = u"";
    info->web_page = u"";
    info->contact = u"";
    info->description = u"";
    info->data_folder = data_folder.c_str();
}

void Plugin::on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window) {
    cpp::PluginBase::on_plugin_load(id, flag, main_window);
    ribbon_group_id = create_group(plugin_id, 0, UnicodeString(get_text("ribbon_group")).c_str());
    reports_button_id = create_button(plugin_id, ribbon_group_id, click_callback);
    set_button_text(plugin_id, reports_button_id, UnicodeString(get_text("btn_reports")).c_str(),
                    nullptr);
    set_button_image(plugin_id, reports_button_id, get_file(u"fileExcel32.png").c_str());
    set_button_small_image(plugin_id, reports_button_id, get_file(u"fileExcel16.png").c_str());
}

void Plugin::on_button_click(int32_t) {
    // The report window, the classification export and the external-property
    // import are not built yet; their buttons will be dispatched here (see
    // plugin.h).
}

cpp::PluginBase* cpp::create_plugin(viewer::ModuleHandle module) {
    return new Plugin(module);
}
