#include "plugin_sdk/viewer.h"

#include <dlfcn.h>

#include <type_traits>

namespace viewer {

#define VIEWER_FUNCTION(kind, Result, name, params, args) Result(*p_##name) params = nullptr;
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION

namespace {

// The host's function library. The host loads it before any plug-in; the
// plug-in only takes the module that is already there.
constexpr const char* host_library = "liborvana.so";

bool bound = false;

template <class Pointer> void bind(void* host, Pointer& pointer, const char* name) {
    pointer = host ? reinterpret_cast<Pointer>(dlsym(host, name)) : nullptr;
}

// What a wrapper answers when the host lacks its function.
template <class Result> Result neutral() {
    if constexpr (!std::is_void_v<Result>) return Result{};
}

} // namespace

void load_viewer_functions() {
    if (bound) return;
    bound = true;
    // RTLD_NOLOAD: never load the host library, only find it. The reference
    // taken here is given back at once; the host keeps the library loaded for
    // as long as any plug-in is.
    void* host = dlopen(host_library, RTLD_NOW | RTLD_NOLOAD);
#define VIEWER_FUNCTION(kind, Result, name, params, args) bind(host, p_##name, #name);
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
    if (host) dlclose(host);
}

void cross_sections_style(PluginId plugin, ColorRGB color, int32_t style, bool show) {
    if (p_cross_sections_style) p_cross_sections_style(plugin, color, style, show);
}

} // namespace viewer

#define VIEWER_FUNCTION(kind, Result, name, params, args)                                          \
    VIEWER_DEFINE_##kind(Result, name, params, args)
#define VIEWER_DEFINE_plain(Result, name, params, args)                                            \
    Result name params {                                                                           \
        if (viewer::p_##name) return viewer::p_##name args;                                        \
        return viewer::neutral<Result>();                                                          \
    }
#define VIEWER_DEFINE_unit(Result, name, params, args)                                             \
    Result name params {                                                                           \
        if (viewer::p_##name) return viewer::p_##name args;                                        \
        return 1.0;                                                                                \
    }
#define VIEWER_DEFINE_never(Result, name, params, args)
#define VIEWER_DEFINE_scoped(Result, name, params, args)
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
#undef VIEWER_DEFINE_plain
#undef VIEWER_DEFINE_unit
#undef VIEWER_DEFINE_never
#undef VIEWER_DEFINE_scoped

// Bound like the others, but the plug-in never asks the host to do it.
void zoom_to_in_view(viewer::PluginId, viewer::ObjectId) {}
