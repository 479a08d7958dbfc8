/*
 * Loads the host's function library and hands out the Automation object it provides; the loaded
 * library and that object are held together, since the object comes from the library's code.
 */
#include "host/app/host_library.h"

#include <dlfcn.h>

namespace orvana::app {

std::unique_ptr<HostLibrary> HostLibrary::open(const std::string& folder, std::string& error) {
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + host_library_name;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "cannot load " + path + ": " + (reason ? reason : "unknown error");
        return nullptr;
    }
    auto control = reinterpret_cast<AutomationFunction>(dlsym(handle, automation_function_name));
    // A missing export and a null result end alike, with the handle closed before returning.
    Automation* automation = control ? control() : nullptr;
    if (!automation) {
        error = path + " is not the host's function library: it lacks " + automation_function_name;
        dlclose(handle);
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<HostLibrary>(new HostLibrary(handle, automation));
}

HostLibrary::~HostLibrary() {
    if (!keep_) dlclose(handle_);
}

} // namespace orvana::app
