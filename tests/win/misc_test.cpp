/*
 * Checks small Windows-style helpers: the joined command line, system error texts, message boxes,
 * key states and module file names. Message boxes and key states give a default answer until a
 * hook is set. Setting a hook returns the previous one, and the tests put it back because later
 * calls in the same process would otherwise still reach it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "platform/win/command_line.h"
#include "platform/win/error_text.h"
#include "platform/win/key_state.h"
#include "platform/win/message_box.h"
#include "platform/win/module.h"

using namespace win;

TEST(CommandLine, QuotesArgumentsWithBlanks) {
    const char* argv[] = {"/opt/my app/orvana", "/d", "", "a b"};
    // Only arguments that are empty or contain a blank are quoted, so "/d" stays bare and the
    // empty one remains visible.
    EXPECT_EQ(join_command_line(argv, 4), u"\"/opt/my app/orvana\" /d \"\" \"a b\"");
    EXPECT_FALSE(GetCommandLineW().empty());
}

TEST(ErrorText, SystemTexts) {
    EXPECT_EQ(FormatMessageW(ENOENT), u"No such file or directory");
    EXPECT_TRUE(FormatMessageW(99999).empty());
    SetLastError(EACCES);
    EXPECT_EQ(GetLastError(), EACCES);
}

namespace {

// The hook is a plain function, so what it received is kept here for the test to read.
std::u16string g_text, g_caption;
// Assigning a null pointer to a std::u16string is undefined, so this hook may only see real texts;
// the call with nulls is made before it is set.
int answer_no(void*, const char16_t* text, const char16_t* caption, unsigned) {
    g_text = text;
    g_caption = caption;
    return IDNO;
}
short ctrl_down(int key) {
    // A key that is down is reported by the sign bit, hence a negative value.
    return key == VK_CONTROL ? short(-128) : short(0);
}

} // namespace

TEST(MessageBox, HookTakesOverAndDefaultAnswersFirstButton) {
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
    const MessageBoxHook old = set_message_box_hook(answer_no);
    EXPECT_EQ(MessageBoxW(nullptr, u"Pytanie?", u"Tytuł", MB_YESNO), IDNO);
    EXPECT_EQ(g_text, u"Pytanie?");
    EXPECT_EQ(g_caption, u"Tytuł");
    set_message_box_hook(old);
    EXPECT_EQ(MessageBoxW(nullptr, u"t", u"c", MB_YESNO), IDYES);
}

TEST(KeyState, HookTakesOver) {
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    const KeyStateHook old = set_key_state_hook(ctrl_down);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    set_key_state_hook(old);
}

TEST(Module, FileNameOfTheExecutableAndOfALibrary) {
    const std::u16string exe = module_file_name(nullptr);
    // Ties the test to the name of its executable: renaming the target breaks this line.
    EXPECT_EQ(exe.substr(exe.rfind(u'/') + 1), u"win_tests");
    // This function lives in the executable itself.
    void* self = module_from_address(reinterpret_cast<const void*>(&module_from_address));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(module_file_name(self), exe);
    // getpid lives in the C library.
    void* libc = module_from_address(reinterpret_cast<const void*>(&::getpid));
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(module_file_name(libc).find(u"libc"), std::u16string::npos);
    EXPECT_EQ(module_from_address(nullptr), nullptr);
}
