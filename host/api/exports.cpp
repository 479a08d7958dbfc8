// The exported functions of liborvana.so: the host's 230 functions under
// their own names, and the control function orvana_automation.
//
// Each export logs the call and forwards it to the host (host.h), or to the
// host's model when the function answers from the model
// (model_functions.h). The library is loaded with RTLD_LOCAL, so its names
// never enter the process's global scope; the C library's select() stays
// what it is for everyone else. The exports are defined with assembler names
// rather than extern "C" because a C-linkage select() would clash with the C
// library's declaration in this file.
#include <type_traits>

#include "host/api/call_log.h"
#include "host/api/host.h"
#include "host/api/model_functions.h"

#define ORVANA_EXPORT __attribute__((visibility("default")))

namespace orvana::api::exported {

namespace {

template <bool from_model> HostFunctions& answering_part() {
    if constexpr (from_model)
        return host().model();
    else
        return host();
}

template <class Result, class Call, class... Values>
Result answer(const char* function, viewer::PluginId plugin, Call&& call, const Values&... values) {
    Host& instance = host();
    // With the log switched off no text of the call is made.
    const bool logged = instance.call_logging();
    const uint64_t record =
        logged ? instance.log_begin(plugin, function, log_values(values...)) : 0;
    if constexpr (std::is_void_v<Result>) {
        call();
    } else {
        Result result = call();
        if (logged) instance.log_end(record, log_value(result));
        return result;
    }
}

} // namespace

#define ORVANA_FIRST(first, ...) first
#define ORVANA_COMMA_REST(first, ...) __VA_OPT__(, ) __VA_ARGS__
#define VIEWER_FUNCTION(kind, Result, name, params, args)                                          \
    ORVANA_EXPORT Result name params __asm__(#name);                                               \
    Result name params {                                                                           \
        return answer<Result>(#name, ORVANA_FIRST args, [&]() -> Result {                          \
            return answering_part<is_model_function(#name)>().name args;                           \
        } ORVANA_COMMA_REST args);                                                                 \
    }
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION

} // namespace orvana::api::exported

extern "C" ORVANA_EXPORT orvana::Automation* orvana_automation() {
    return &orvana::api::host();
}
