/*
 * Checks that opening a path that does not exist returns 2, the Windows code for file not found.
 */
#include "base/shell_open.h"

#include <gtest/gtest.h>

TEST(ShellOpen, AMissingTargetIsReported) {
    EXPECT_EQ(shell_execute_open(u"/definitely/not/here.xlsx"), 2);
}
