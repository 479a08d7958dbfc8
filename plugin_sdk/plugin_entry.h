#pragma once
// The plug-in module's entry: the five exported functions the host calls, the
// fifteen host callbacks, and the module's load and unload.
//
// A plug-in module compiles the sources of the tavro_plugin_entry target into
// itself (they are not part of the static library, so that test programs
// linking the framework get no module entry) and defines cpp::create_plugin.
//
// Exports (the only names the module exports):
//   get_api_verion        answers 5 and 29, then on_get_api_verion
//   get_plugin_info       the plug-in object's get_plugin_info
//   on_plugin_load        stores the click callback, registers the fifteen
//                         callbacks in their order, then the object's
//                         on_plugin_load
//   on_plugin_unload      the object's on_plugin_unload, then the object is
//                         deleted
//   on_gui_colors_change  the object's on_gui_colors_change
//
// When the module is loaded it binds the host's functions
// (load_viewer_functions) and creates the one plug-in object; when it is
// unloaded without the host having detached the plug-in, it deletes the
// object then (see entry/module_main.cpp).
#include "plugin_sdk/plugin_base.h"

namespace cpp {

// Made by the application: the one plug-in object of the process, built with
// the module's handle. Called once, when the module is loaded.
PluginBase* create_plugin(viewer::ModuleHandle module);

} // namespace cpp

// The one plug-in object; null before the module is loaded, after the host
// detached the plug-in, after the module is unloaded, and when creating it
// failed (every export then does nothing).
extern cpp::PluginBase* plugin;
