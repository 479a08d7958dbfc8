// The module's plug-in object: the application's Plugin, which makes the
// report window of this folder when its reports button is pressed.
#include "gui/gui_export.h"
#include "plugin_sdk/plugin_entry.h"

cpp::PluginBase* cpp::create_plugin(viewer::ModuleHandle module) {
    auto* made = new Plugin(module);
    made->make_report_window = &gui::TformExport::make;
    return made;
}
