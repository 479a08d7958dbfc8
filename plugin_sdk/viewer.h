#pragma once
// The binding to the host's functions.
//
// The plug-in does not link against the host. load_viewer_functions looks
// every host function up by name in the host's function library
// ("liborvana.so", which the host loads before any plug-in) and keeps one
// pointer per name, viewer::p_<name>. The rest of the plug-in calls a function
// of the same name (the wrapper): it calls the host when the function was
// found and otherwise answers neutrally: nothing, 0, null, false or 0.0 by the
// kind of result (get_unit_factor answers 1.0). So a host that lacks a
// function behaves as if there were nothing to report.
//
// The wrappers are ordinary C++ functions of the global namespace, hidden
// inside the plug-in module. They are not declared extern "C": the C library
// has a select() of its own, and a C-linkage select here would clash with it
// (at compile time, and inside the module at link time).
#include "plugin_sdk/viewer_types.h"

namespace viewer {

// The binding table: one pointer per host function, null until
// load_viewer_functions has run, and null for good when the host lacks it.
#define VIEWER_FUNCTION(kind, Result, name, params, args) extern Result(*p_##name) params;
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION

// Number of host functions in the binding table.
constexpr int function_count = 230;

// Binds the table once per process: takes the already loaded host library
// (never loads it) and looks up each name; a later call returns at once. With
// no host library loaded every pointer stays null. Never fails.
void load_viewer_functions();

// The one wrapper that lives in this namespace.
void cross_sections_style(PluginId plugin, ColorRGB color, int32_t style, bool show);

} // namespace viewer

using viewer::load_viewer_functions;

// The wrappers, one per host function, with the host's names and arguments.
#define VIEWER_FUNCTION(kind, Result, name, params, args)                                          \
    VIEWER_DECLARE_##kind(Result, name, params)
#define VIEWER_DECLARE_plain(Result, name, params) Result name params;
#define VIEWER_DECLARE_unit(Result, name, params) Result name params;
#define VIEWER_DECLARE_never(Result, name, params) Result name params;
#define VIEWER_DECLARE_scoped(Result, name, params)
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
#undef VIEWER_DECLARE_plain
#undef VIEWER_DECLARE_unit
#undef VIEWER_DECLARE_never
#undef VIEWER_DECLARE_scoped
