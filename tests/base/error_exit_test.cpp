/*
 * Checks the fatal error routines and the message box behind them. Routines that end the process
 * run in death tests, where a child process exits and its error output is matched; error_message
 * returns, so it is checked through a hook that records what the box would show.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/error_exit.h"
#include "platform/win/message_box.h"

namespace {

std::u16string g_text, g_caption;
unsigned g_type = 0;
// Answers with Cancel although the box offers only OK, so the test can tell that the hook's answer
// is passed back.
int record(void*, const char16_t* text, const char16_t* caption, unsigned type) {
    g_text = text;
    g_caption = caption;
    g_type = type;
    return win::IDCANCEL;
}

} // namespace

TEST(ErrorsDeathTest, ErrorExitShowsTheTextAndEndsWithCodeOne) {
    // The expected text is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(error_exit(u"Nie można otworzyć %hs (%d)", "plik.xml", 7),
                testing::ExitedWithCode(1), "Error Exit: Nie można otworzyć plik.xml \\(7\\)");
}

TEST(ErrorsDeathTest, FailedAssertionNamesExpressionFileAndLine) {
    EXPECT_EXIT(qv_assertfail("x > 0", "smp_tree.cpp", 42), testing::ExitedWithCode(1),
                "Assertion failed: x > 0\nfile smp_tree.cpp, line 42");
    EXPECT_EXIT(QV_ASSERT(1 + 1 == 3), testing::ExitedWithCode(1), "1 \\+ 1 == 3");
    EXPECT_EXIT(qv_assertfail_comments("p", "f.cpp", 1, "bad pointer"), testing::ExitedWithCode(1),
                "bad pointer");
}

TEST(ErrorsDeathTest, OutOfMemoryUsesTheTextsByKey) {
    EXPECT_EXIT(dispaly_out_of_memory_and_exit(), testing::ExitedWithCode(1),
                "Błąd: Brak dostępnej pamięci.");
}

TEST(Errors, ErrorMessageReturnsTheAnswerAndCutsLongTexts) {
    const auto old = win::set_message_box_hook(record);
    EXPECT_EQ(error_message(u"%d apples", 3), win::IDCANCEL);
    EXPECT_EQ(g_text, u"3 apples");
    EXPECT_EQ(g_caption, u"Error Exit");
    EXPECT_EQ(g_type, win::MB_OK | win::MB_ICONERROR | win::MB_TOPMOST);
    const std::u16string long_text(2000, u'x');
    error_message(u"%s", long_text.c_str());
    // The 2000 characters are cut to 511, which with the terminator makes 512 units.
    EXPECT_EQ(g_text.size(), 511u);
    win::set_message_box_hook(old);
}
