#include "plugin/plugin.h"

#include "plugin_sdk/plugin_entry.h"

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

cpp::PluginBase* cpp::create_plugin(viewer::ModuleHandle module) {
    return new Plugin(module);
}
