#pragma once
// HostFunctions: the host's 230 functions as one C++ interface, each with the
// neutral answer of a host that has nothing to report (nothing, 0, null,
// false, 0.0; get_unit_factor 1.0). The exported C functions of liborvana.so
// forward to an implementation of it; the parts of the host override the
// functions they answer.
#include <cstdint>
#include <type_traits>

#include "plugin_sdk/viewer_types.h"

namespace orvana::api {

namespace detail {

template <class... Arguments> inline void discard(const Arguments&...) {}

template <class Result> Result neutral() {
    if constexpr (!std::is_void_v<Result>) return Result{};
}

} // namespace detail

class HostFunctions {
public:
    virtual ~HostFunctions() = default;

#define VIEWER_FUNCTION(kind, Result, name, params, args)                                          \
    ORVANA_NEUTRAL_##kind(Result, name, params, args)
#define ORVANA_NEUTRAL_plain(Result, name, params, args)                                           \
    virtual Result name params {                                                                   \
        detail::discard args;                                                                      \
        return detail::neutral<Result>();                                                          \
    }
#define ORVANA_NEUTRAL_never ORVANA_NEUTRAL_plain
#define ORVANA_NEUTRAL_scoped ORVANA_NEUTRAL_plain
#define ORVANA_NEUTRAL_unit(Result, name, params, args)                                            \
    virtual Result name params {                                                                   \
        detail::discard args;                                                                      \
        return 1.0;                                                                                \
    }
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
#undef ORVANA_NEUTRAL_plain
#undef ORVANA_NEUTRAL_never
#undef ORVANA_NEUTRAL_scoped
#undef ORVANA_NEUTRAL_unit
};

} // namespace orvana::api
