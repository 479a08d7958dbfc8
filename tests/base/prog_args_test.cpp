/*
 * Feeds whole command lines to init_prog_args and checks the globals win_argc and win_argv it
 * refills on each call, and what get_prog_arg then answers for a switch letter, where case counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/prog_args.h"

TEST(ProgArgs, SplitsTheWindowsWay) {
    init_prog_args(u"\"C:/Program Files/orvana.exe\" /d -x5");
    ASSERT_EQ(win_argc, 3);
    EXPECT_EQ(std::u16string(win_argv[0]), u"C:/Program Files/orvana.exe");
    EXPECT_EQ(win_argv[3], nullptr);
    EXPECT_EQ(std::u16string(get_prog_arg('d')), u"");
    EXPECT_EQ(std::u16string(get_prog_arg('x')), u"5");
    EXPECT_EQ(get_prog_arg('y'), nullptr);
    EXPECT_EQ(get_prog_arg('D'), nullptr);

    // A quote groups words only where an argument starts: a"b c"d splits at its space, while "x"y
    // ends at the closing quote and gives x and y.
    init_prog_args(u"  a\"b c\"d \"\" \"x\"y  ");
    ASSERT_EQ(win_argc, 5);
    EXPECT_EQ(std::u16string(win_argv[0]), u"a\"b");
    EXPECT_EQ(std::u16string(win_argv[1]), u"c\"d");
    EXPECT_EQ(std::u16string(win_argv[2]), u"");
    EXPECT_EQ(std::u16string(win_argv[3]), u"x");
    EXPECT_EQ(std::u16string(win_argv[4]), u"y");
    init_prog_args(u"   ");
    EXPECT_EQ(win_argc, 0);
    EXPECT_EQ(win_argv, nullptr);
    EXPECT_EQ(get_prog_arg('x'), nullptr);
    init_prog_args(u"\"unclosed arg");
    ASSERT_EQ(win_argc, 1);
    EXPECT_EQ(std::u16string(win_argv[0]), u"unclosed arg");
}
