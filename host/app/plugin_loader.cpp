/*
 * Loads plug-in modules, checks their exports and attaches them to the host, keeping a list in
 * load order. Only a module that passed every step enters the list; on an earlier failure load
 * closes it itself. unload_all works through the list from the back, detaching each plug-in before
 * its code goes.
 */
#include "host/app/plugin_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace orvana::app {

namespace {

template <class Function> bool look_up(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

} // namespace

void PluginLoader::load_folder(const std::string& folder, std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    std::error_code failure;
    std::vector<std::string> modules;
    // A folder that cannot be read ends the loop at once, and an error on the way ends it early;
    // modules found by then are still loaded.
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        std::error_code ignored;
        if (entry->path().extension() == ".so" && entry->is_regular_file(ignored))
            modules.push_back(entry->path().string());
    }
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(modules.begin(), modules.end());
    for (const std::string& path : modules) {
        std::string error;
        if (!load(path, error)) errors.push_back(error);
    }
}

bool PluginLoader::load(const std::string& path, std::string& error) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason ? reason : "unknown error");
        return false;
    }
    PluginEntryPoints entry;
    const char* missing = nullptr;
    if (!look_up(module, "get_api_verion", entry.get_api_verion))
        missing = "get_api_verion";
    else if (!look_up(module, "get_plugin_info", entry.get_plugin_info))
        missing = "get_plugin_info";
    else if (!look_up(module, "on_plugin_load", entry.on_plugin_load))
        missing = "on_plugin_load";
    else if (!look_up(module, "on_plugin_unload", entry.on_plugin_unload))
        missing = "on_plugin_unload";
    else if (!look_up(module, "on_gui_colors_change", entry.on_gui_colors_change))
        missing = "on_gui_colors_change";
    if (missing) {
        error = path + " is not a plug-in: it lacks " + missing;
        dlclose(module);
        return false;
    }
    LoadedPlugin plugin;
    plugin.path = path;
    plugin.name = std::filesystem::path(path).stem().string();
    plugin.module = module;
    plugin.id = host_.attach_plugin(plugin.name, entry);
    // If this file was loaded before, dlopen returned the same handle with a raised count, so the
    // dlclose below gives back only this reference and the first plug-in keeps its code.
    if (!plugin.id) {
        error =
            "the host refused " + path + ": a plug-in named " + plugin.name + " is loaded already";
        dlclose(module);
        return false;
    }
    plugins_.push_back(plugin);
    return true;
}

bool PluginLoader::unload_all() {
    bool all_gone = true;
    while (!plugins_.empty()) {
        LoadedPlugin plugin = plugins_.back();
        plugins_.pop_back();
        // The host holds entry points into the module, so it must let go of them before dlclose.
        host_.detach_plugin(plugin.id);
        dlclose(plugin.module);
        // RTLD_NOLOAD loads nothing: it yields a handle only if the module is still resident. That
        // handle counts as a reference too and is closed again. The result covers this call's
        // plug-ins alone, so a second call, with the list empty, returns true.
        if (void* stays = dlopen(plugin.path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(stays);
            all_gone = false;
        }
    }
    return all_gone;
}

} // namespace orvana::app
