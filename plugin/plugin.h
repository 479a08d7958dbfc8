#pragma once
// Plugin: the application's plug-in object, the one object that receives
// every host event. For now it names itself and puts its ribbon group with
// the reports button into the host; the report window, the libraries and the
// rest join it as they are built.
#include <cstdint>

#include "plugin_sdk/plugin_base.h"

class Plugin : public cpp::PluginBase {
public:
    explicit Plugin(viewer::ModuleHandle module);
    ~Plugin() override;

    // Name = the plug-in name; author, web page, contact and description
    // empty; data folder = the framework's data folder.
    void get_plugin_info(viewer::PluginInfo* info) override;
    // The base's set-up (host id, window, texts), then the ribbon group
    // "ribbon_group" with the reports button "btn_reports".
    void on_plugin_load(viewer::PluginId id, bool flag, viewer::WindowHandle main_window) override;
    // By the button id: the export button exports the classifications, the
    // import button imports external properties, the reports button shows the
    // report window (made on the first click, then reused); any other id does
    // nothing. Until those are built every click does nothing.
    void on_button_click(int32_t button_id) override;

    int32_t ribbon_group_id = 0;
    int32_t reports_button_id = 0;
};
