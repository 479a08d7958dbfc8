// The log of the calls between the host and its plug-ins: the newest calls,
// a count of those that went, and a switch.
#include <string>

#include "tests/host/host_library_fixture.h"

namespace {

class CallLogTest : public HostLibraryTest {};

TEST_F(CallLogTest, KeepsTheNewestCallsAndCountsTheOthers) {
    auto color = HOST_FUNCTION(set_default_color);
    host().clear_call_log();
    constexpr uint64_t kept = 100000, more = 5;
    for (uint64_t id = 1; id <= kept + more; ++id)
        color(nullptr, id);
    ASSERT_EQ(host().call_log().size(), kept);
    EXPECT_EQ(host().call_log_dropped(), more);
    EXPECT_EQ(host().call_log().front().to_string(), "? -> host: set_default_color(6)");
    EXPECT_EQ(host().call_log().back().to_string(),
              "? -> host: set_default_color(" + std::to_string(kept + more) + ")");
    // At the limit each new call drops the oldest.
    EXPECT_EQ(HOST_FUNCTION(get_all_objects_id)(nullptr), 1u);
    EXPECT_EQ(host().call_log().back().to_string(), "? -> host: get_all_objects_id() = 1");
    EXPECT_EQ(host().call_log_dropped(), more + 1);

    host().clear_call_log();
    EXPECT_TRUE(host().call_log().empty());
    EXPECT_EQ(host().call_log_dropped(), 0u);
}

TEST_F(CallLogTest, SwitchedOffNothingIsLogged) {
    host().clear_call_log();
    ASSERT_TRUE(host().call_logging());
    host().set_call_logging(false);
    EXPECT_EQ(HOST_FUNCTION(get_all_objects_id)(nullptr), 1u);
    EXPECT_TRUE(host().call_log().empty());
    host().set_call_logging(true);
    EXPECT_EQ(HOST_FUNCTION(get_all_objects_id)(nullptr), 1u);
    ASSERT_EQ(host().call_log().size(), 1u);
    EXPECT_EQ(host().call_log()[0].to_string(), "? -> host: get_all_objects_id() = 1");
}

} // namespace
