/*
 * Checks that known error numbers give the system's text and unknown ones an empty string.
 */
#include "platform/win/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace win;

TEST(ErrorText, SystemTexts) {
    EXPECT_EQ(FormatMessageW(ENOENT), u"No such file or directory");
    EXPECT_TRUE(FormatMessageW(99999).empty());
    SetLastError(EACCES);
    EXPECT_EQ(GetLastError(), EACCES);
}
