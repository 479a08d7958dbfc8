/*
 * Checks four helpers: fatal errors, program arguments, the log and localized texts. Each keeps
 * process-wide state, such as the message hook, the argument list, the log level or the text
 * callback, so a test sets the state it needs first, and the hook and the callback are put back at
 * the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/error_exit.h"
#include "base/localization.h"
#include "base/prog_args.h"
#include "base/qv_log.h"
#include "platform/win/message_box.h"

namespace {

std::u16string g_text, g_caption;
unsigned g_type = 0;
int record(void*, const char16_t* text, const char16_t* caption, unsigned type) {
    // Copies both texts, so the checks can read them after the call has returned.
    g_text = text;
    g_caption = caption;
    g_type = type;
    return win::IDCANCEL;
}

} // namespace

TEST(ErrorsDeathTest, ErrorExitShowsTheTextAndEndsWithCodeOne) {
    // The format is wide but the file name is narrow, which is why it uses %hs.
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
    // The previous hook is kept and restored at the end, or later tests would still be answered by
    // this one.
    const auto old = win::set_message_box_hook(record);
    EXPECT_EQ(error_message(u"%d apples", 3), win::IDCANCEL);
    EXPECT_EQ(g_text, u"3 apples");
    EXPECT_EQ(g_caption, u"Error Exit");
    EXPECT_EQ(g_type, win::MB_OK | win::MB_ICONERROR | win::MB_TOPMOST);
    const std::u16string long_text(2000, u'x');
    error_message(u"%s", long_text.c_str());
    EXPECT_EQ(g_text.size(), 511u);
    win::set_message_box_hook(old);
}

TEST(ProgArgs, SplitsTheWindowsWay) {
    init_prog_args(u"\"C:/Program Files/orvana.exe\" /d -x5");
    ASSERT_EQ(win_argc, 3);
    EXPECT_EQ(std::u16string(win_argv[0]), u"C:/Program Files/orvana.exe");
    // The list ends with a null pointer after the last argument, as argv does.
    EXPECT_EQ(win_argv[3], nullptr);
    // An empty string means the option is present without a value, null that it is absent. Both /
    // and - introduce an option, and its letter is case-sensitive.
    EXPECT_EQ(std::u16string(get_prog_arg('d')), u"");
    EXPECT_EQ(std::u16string(get_prog_arg('x')), u"5");
    EXPECT_EQ(get_prog_arg('y'), nullptr);
    EXPECT_EQ(get_prog_arg('D'), nullptr);

    // A quote inside an argument is ordinary text and does not protect the blank, so a"b and c"d
    // are separate. A quote at the start groups up to its partner, where the argument ends even
    // without a blank: "x"y gives x and y.
    init_prog_args(u"  a\"b c\"d \"\" \"x\"y  ");
    ASSERT_EQ(win_argc, 5);
    EXPECT_EQ(std::u16string(win_argv[0]), u"a\"b");
    EXPECT_EQ(std::u16string(win_argv[1]), u"c\"d");
    EXPECT_EQ(std::u16string(win_argv[2]), u"");
    EXPECT_EQ(std::u16string(win_argv[3]), u"x");
    EXPECT_EQ(std::u16string(win_argv[4]), u"y");
    // Blanks alone give no arguments and a null list, which get_prog_arg must cope with.
    init_prog_args(u"   ");
    EXPECT_EQ(win_argc, 0);
    EXPECT_EQ(win_argv, nullptr);
    EXPECT_EQ(get_prog_arg('x'), nullptr);
    // Without a closing quote the argument runs to the end of the line, blanks included.
    init_prog_args(u"\"unclosed arg");
    ASSERT_EQ(win_argc, 1);
    EXPECT_EQ(std::u16string(win_argv[0]), u"unclosed arg");
}

TEST(Log, PrintsOnlyWithConsoleAndWithinTheLevel) {
    testing::internal::CaptureStdout();
    // The last flag turns console output on; while it is off, even a message within the level
    // prints nothing.
    log_level_set(2, true, false);
    log_level_print(1, "hidden");
    log_level_set(2, true, true);
    log_level_print(3, "too detailed");
    log_level_print(2, "first %d\nsecond", 1);
    log_level_set(1, true, false);
    const std::string out = testing::internal::GetCapturedStdout();
    // The time differs on each run, so only the total length is checked here and the 8 characters
    // of hh:mm:ss are skipped below. Asserting first also keeps substr within the string. The
    // second line of a message is indented by 10 blanks to stand under the first.
    ASSERT_EQ(out.size(), std::string("hh:mm:ss  first 1\n          second\n").size()) << out;
    EXPECT_EQ(out.substr(8), "  first 1\n          second\n");
    set_log_path(u"/tmp/log.txt");
    EXPECT_EQ(std::u16string(get_log_path()), u"/tmp/log.txt");
}

namespace {

const char16_t* echo_key(const char* key) {
    // Static, so the returned pointer stays valid after the call, until the next call overwrites
    // the text.
    static std::u16string answer;
    answer.assign(key, key + std::char_traits<char>::length(key));
    return answer.c_str();
}
const char16_t* empty_answer(const char*) {
    return u"";
}

} // namespace

TEST(Localization, BuiltInPolishDefaultsAndTheCallback) {
    SetLocalizationEvent(nullptr);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::warning_ok_cancel)), u"OK|Anuluj");
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::open_open_in_default_app)),
              u"Otwórz w domyślnym programie");
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::editor_too_high_value)),
              u"Zbyt duża wartość.\n\nMaksymalna wartość to %lf");
    // Numbers without a text give an empty string and not null.
    EXPECT_EQ(std::u16string(GetLocalizationText(static_cast<TextId>(53))), u"");
    EXPECT_EQ(std::u16string(GetLocalizationText(static_cast<TextId>(87))), u"");
    EXPECT_EQ(std::u16string(GetLocalizationText("any.key", u"domyślny")), u"domyślny");
    EXPECT_STREQ(GetLocalizationKey(TextId::month_december), "month.december");
    SetLocalizationEvent(echo_key);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"common.close");
    EXPECT_EQ(std::u16string(GetLocalizationText("x.y", u"default")), u"x.y");
    SetLocalizationEvent(empty_answer);
    // An empty answer from the callback is used as it is; the built-in text does not replace it.
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"");
    SetLocalizationEvent(nullptr);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"Zamknij");
}
