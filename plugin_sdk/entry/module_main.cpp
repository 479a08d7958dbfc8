// The module's load and unload, in place of a library entry function: when
// the library is loaded the host's functions are bound and the one plug-in
// object is created. The object normally ends when the host detaches the
// plug-in (on_plugin_unload); the module's unload deletes it only when the
// host unloads the module without detaching it first.
//
// The unload function runs before the module's static objects are destroyed
// when the module is unloaded (dlclose), so the object may still use them
// then. At the end of the process it is the other way round: the static
// objects of every module are destroyed first and the unload functions run
// last. An object still alive then is left to the end of the process, since
// ending it would use static objects that are gone.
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

// Set when this module's static objects are destroyed; the storage of a bool
// outlives them.
bool statics_gone = false;

struct StaticsWatch {
    ~StaticsWatch() { statics_gone = true; }
} statics_watch;

__attribute__((destructor)) void module_unload() {
    if (statics_gone) return;
    cpp::PluginBase* object = plugin;
    plugin = nullptr;
    delete object;
}

} // namespace
