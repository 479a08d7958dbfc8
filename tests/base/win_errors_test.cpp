/*
 * Checks the message texts of system error codes, with and without the number in front.
 */
#include "base/win_errors.h"

#include <gtest/gtest.h>

TEST(WinErrors, TextsOfErrorCodes) {
    EXPECT_EQ(get_windows_error_message(2, true).substr(0, 3), u"2: ");
    EXPECT_EQ(get_windows_error_message(2, false), u"No such file or directory");
    // An unknown code gives an empty text, even when the number is asked for.
    EXPECT_TRUE(get_windows_error_message(123456, true).empty());
}
