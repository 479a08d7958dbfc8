/*
 * Checks that a message box without a hook answers with its first button, and that a hook receives
 * the text and caption and decides the answer.
 */
#include "platform/win/message_box.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {

// Copies of what the hook received, so the test can check them after the call returns.
std::u16string g_text, g_caption;
int answer_no(void*, const char16_t* text, const char16_t* caption, unsigned) {
    g_text = text;
    g_caption = caption;
    return IDNO;
}

} // namespace

TEST(MessageBox, HookTakesOverAndDefaultAnswersFirstButton) {
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
    const MessageBoxHook old = set_message_box_hook(answer_no);
    EXPECT_EQ(MessageBoxW(nullptr, u"Pytanie?", u"Tytuł", MB_YESNO), IDNO);
    EXPECT_EQ(g_text, u"Pytanie?");
    EXPECT_EQ(g_caption, u"Tytuł");
    // The hook is global and would otherwise answer for later tests too.
    set_message_box_hook(old);
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNO), IDYES);
}
