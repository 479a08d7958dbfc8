/*
 * Checks that log lines reach the console only when it is switched on and their level is within
 * the limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/qv_log.h"

TEST(Log, PrintsOnlyWithConsoleAndWithinTheLevel) {
    testing::internal::CaptureStdout();
    log_level_set(2, true, false);
    log_level_print(1, "hidden");
    log_level_set(2, true, true);
    log_level_print(3, "too detailed");
    log_level_print(2, "first %d\nsecond", 1);
    log_level_set(1, true, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), std::string("hh:mm:ss  first 1\n          second\n").size()) << out;
    // The first 8 characters are the time, which changes, so the comparison starts after them.
    EXPECT_EQ(out.substr(8), "  first 1\n          second\n");
    set_log_path(u"/tmp/log.txt");
    EXPECT_EQ(std::u16string(get_log_path()), u"/tmp/log.txt");
}
