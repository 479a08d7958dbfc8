/*
 * Checks that joining arguments puts quotes around empty ones and those with blanks, and no
 * others.
 */
#include "platform/win/command_line.h"

#include <gtest/gtest.h>

using namespace win;

TEST(CommandLine, QuotesArgumentsWithBlanks) {
    const char* argv[] = {"/opt/my app/orvana", "/d", "", "a b"};
    EXPECT_EQ(join_command_line(argv, 4), u"\"/opt/my app/orvana\" /d \"\" \"a b\"");
    EXPECT_FALSE(GetCommandLineW().empty());
}
