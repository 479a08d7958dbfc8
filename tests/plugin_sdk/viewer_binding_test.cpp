// The binding against the real host library: liborvana.so is loaded the
// host's way (RTLD_LOCAL) before the binding runs, once for this program.
#include <gtest/gtest.h>

#include <sys/select.h>

#include <memory>

#include "plugin_sdk/viewer.h"
#include "tests/common/bound_host.h"

namespace {

using bound_host::host;

// Calls of a function in the host's log since it was last cleared.
int calls_of(const std::string& function) {
    int count = 0;
    for (const orvana::CallRecord& call : host().call_log())
        if (!call.to_plugin && call.function == function) ++count;
    return count;
}

TEST(ViewerBinding, EveryNameIsBound) {
#define VIEWER_FUNCTION(kind, Result, name, params, args)                                          \
    EXPECT_NE(viewer::p_##name, nullptr) << #name;
#include "plugin_sdk/viewer_functions.inc"
#undef VIEWER_FUNCTION
}

TEST(ViewerBinding, ZoomToInViewNeverReachesTheHost) {
    host().clear_call_log();
    zoom_to_in_view(nullptr, 1);
    zoom_to(nullptr, 1);
    EXPECT_EQ(calls_of("zoom_to_in_view"), 0);
    EXPECT_EQ(calls_of("zoom_to"), 1);
}

TEST(ViewerBinding, WrappersPassArgumentsAndAnswers) {
    host().clear_call_log();
    host().answer_message_box(viewer::IdNo);
    EXPECT_EQ(message_box(nullptr, u"TAVRO", u"Done", viewer::MbYesNo), viewer::IdNo);
    ASSERT_EQ(host().call_log().size(), 1u);
    EXPECT_EQ(host().call_log()[0].to_string(),
              "? -> host: message_box(\"TAVRO\", \"Done\", 4) = 7");
    EXPECT_EQ(get_unit_factor(nullptr, 0), 1.0);
}

TEST(ViewerBinding, SelectReachesTheHostAndTheCLibraryKeepsItsOwn) {
    host().clear_call_log();
    select(nullptr, 5, true);
    ASSERT_EQ(host().call_log().size(), 1u);
    EXPECT_EQ(host().call_log()[0].to_string(), "? -> host: select(5, true)");
    // The C library's select() is untouched by the host's name.
    timeval none{0, 0};
    EXPECT_EQ(::select(0, nullptr, nullptr, nullptr, &none), 0);
    EXPECT_EQ(host().call_log().size(), 1u);
}

} // namespace
