#pragma once
// Loads the plug-in modules and hands them to the host: each module is
// loaded with dlopen(..., RTLD_NOW | RTLD_LOCAL) (its load binds the host's
// functions and creates its plug-in object), its five exports are looked up,
// and the host calls them in its order (get_api_verion, get_plugin_info,
// on_plugin_load). Unloading goes the other way round: on_plugin_unload, the
// host forgets the plug-in, the module is unloaded.
#include <string>
#include <vector>

#include "host/api/automation.h"

namespace orvana::app {

struct LoadedPlugin {
    std::string path;
    std::string name; // the file name without ".so"
    void* module = nullptr;
    viewer::PluginId id = nullptr;
};

class PluginLoader {
public:
    // The host must outlive the loader.
    explicit PluginLoader(Automation& host) : host_(host) {}
    ~PluginLoader() { unload_all(); }

    PluginLoader(const PluginLoader&) = delete;
    PluginLoader& operator=(const PluginLoader&) = delete;

    // Loads every plug-in module ("*.so") of the folder, in the order of
    // their names; a module that fails is skipped and its reason added to
    // errors. A missing folder has no plug-ins.
    void load_folder(const std::string& folder, std::vector<std::string>& errors);
    // Loads one module; false with the reason when it is not a plug-in or the
    // host refuses it.
    bool load(const std::string& path, std::string& error);
    // Unloads every plug-in, the last loaded first. False when a module stays
    // in the process all the same (the system keeps a module that exports a
    // unique symbol): its plug-in object ended with the detach, but the
    // module's code and static objects live until the process ends, and the
    // host's library must stay loaded as long.
    bool unload_all();

    const std::vector<LoadedPlugin>& plugins() const { return plugins_; }

private:
    Automation& host_;
    std::vector<LoadedPlugin> plugins_;
};

} // namespace orvana::app
