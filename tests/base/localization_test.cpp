/*
 * Checks the lookup of interface texts by id and by key. The event set by SetLocalizationEvent is
 * process-wide state that changes later lookups, so the test starts and ends with nullptr to leave
 * the built-in Polish texts in force.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/localization.h"

namespace {

// The static string keeps the returned pointer valid after the return, but the next call
// overwrites it, so the test copies each answer at once.
const char16_t* echo_key(const char* key) {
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
    EXPECT_EQ(std::u16string(GetLocalizationText(static_cast<TextId>(53))), u"");
    EXPECT_EQ(std::u16string(GetLocalizationText(static_cast<TextId>(87))), u"");
    EXPECT_EQ(std::u16string(GetLocalizationText("any.key", u"domyślny")), u"domyślny");
    EXPECT_STREQ(GetLocalizationKey(TextId::month_december), "month.december");
    SetLocalizationEvent(echo_key);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"common.close");
    EXPECT_EQ(std::u16string(GetLocalizationText("x.y", u"default")), u"x.y");
    SetLocalizationEvent(empty_answer);
    // An empty answer counts as an answer: it isn't replaced by the built-in text.
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"");
    SetLocalizationEvent(nullptr);
    EXPECT_EQ(std::u16string(GetLocalizationText(TextId::common_close)), u"Zamknij");
}
