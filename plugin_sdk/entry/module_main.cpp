// The module's load and unload, in place of a library entry function: when
// the library is loaded the host's functions are bound and the one plug-in
// object is created; when it is unloaded the object is deleted.
//
// The unload function runs before the module's static objects are destroyed,
// so the plug-in object may still use them while it goes.
#include "plugin_sdk/plugin_entry.h"
#include "plugin_sdk/viewer.h"

namespace {

__attribute__((constructor)) void module_load() {
    load_viewer_functions();
    try {
        plugin = cpp::create_plugin(reinterpret_cast<viewer::ModuleHandle>(&module_load));
    } catch (...) {
        // A plug-in object that cannot be built leaves the module inert: every
        // export then does nothing, and the host goes on.
        plugin = nullptr;
    }
}

__attribute__((destructor)) void module_unload() {
    cpp::PluginBase* object = plugin;
    plugin = nullptr;
    delete object;
}

} // namespace
