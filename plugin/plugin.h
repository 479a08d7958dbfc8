#pragma once
// Plugin: the application's plug-in object, the one object that receives
// every host event. For now it only names itself; the ribbon, the report
// window, the libraries and the rest join it as they are built.
#include "plugin_sdk/plugin_base.h"

class Plugin : public cpp::PluginBase {
public:
    explicit Plugin(viewer::ModuleHandle module);
    ~Plugin() override;

    // Name = the plug-in name; author, web page, contact and description
    // empty; data folder = the framework's data folder.
    void get_plugin_info(viewer::PluginInfo* info) override;
};
