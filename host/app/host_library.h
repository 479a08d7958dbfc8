#pragma once
// The host's function library liborvana.so, loaded the way the host loads
// it: dlopen(..., RTLD_NOW | RTLD_LOCAL), before any plug-in, so that its
// names (select among them) never enter the process's global scope.
#include <memory>
#include <string>

#include "host/api/automation.h"

namespace orvana::app {

class HostLibrary {
public:
    // Loads folder/liborvana.so; null with the reason when that fails.
    static std::unique_ptr<HostLibrary> open(const std::string& folder, std::string& error);
    // Unloads the library; detach the plug-ins first.
    ~HostLibrary();

    HostLibrary(const HostLibrary&) = delete;
    HostLibrary& operator=(const HostLibrary&) = delete;

    Automation& automation() const { return *automation_; }
    // Leaves the library loaded when this object goes (a plug-in that could
    // not be unloaded still calls into it when the process ends).
    void keep_loaded() { keep_ = true; }
    void* handle() const { return handle_; }

private:
    HostLibrary(void* handle, Automation* automation) : handle_(handle), automation_(automation) {}

    void* handle_;
    Automation* automation_;
    bool keep_ = false;
};

} // namespace orvana::app
