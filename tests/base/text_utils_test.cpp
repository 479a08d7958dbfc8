/*
 * Checks the text helpers on literal inputs: UTF-16 to single-byte conversion, removal of
 * characters, number parsing and column letters. The number test shares the global FormatSettings
 * with the code it calls, so it puts the decimal point back before it goes on.
 */
#include <gtest/gtest.h>

#include "base/format_settings.h"
#include "base/text_utils.h"

TEST(TextUtils, ConversionsAndCharacters) {
    // The literal is split because "\xF3d" would be read as one hexadecimal escape.
    EXPECT_STREQ(char_from_string(u"Łódź"), "\xA3\xF3"
                                            "d\x9F");
    EXPECT_STREQ(char_from_wchar(nullptr), "");
    EXPECT_STREQ(char_from_wchar(u"中"), "?");
    UnicodeString s = u"a-b_c";
    remove_chars(s, u'-', u'_');
    EXPECT_EQ(s, u"abc");
    EXPECT_EQ(UnicodeString(consts::NewLine), u"\r\n");
    EXPECT_EQ(UnicodeString(u"a") + consts::ColonSpace + u"b", u"a: b");
}

TEST(TextUtils, NumberParsing) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"12", true, 12},     {" 2.5 ", true, 2.5}, {"1e999", false, 0},
                 {"-1e999", false, 0}, {"abc", false, 0},    {"12abc", false, 0},
                 {"", false, 0},       {"nan", false, 0},    {"-0.5e2", true, -50}};
    for (const auto& c : cases) {
        // 7 marks an untouched variable: after "1e999" the call returns false and v must still be
        // 7.
        double v = 7;
        EXPECT_EQ(str_to_double(c.text, v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 7) << c.text;
    }
    FormatSettings.DecimalSeparator = u',';
    double v = 0;
    EXPECT_TRUE(str_to_double("2,5", v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    // str_to_double takes only the separator now set, while str_to_double_ex takes the point and
    // the comma alike.
    EXPECT_FALSE(str_to_double("2.5", v));
    EXPECT_TRUE(str_to_double_ex("2.5", v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_TRUE(str_to_double_ex("3,25", v));
    EXPECT_DOUBLE_EQ(v, 3.25);
    // Unlike str_to_double, a failed str_to_double_ex overwrites the variable with 0.
    EXPECT_FALSE(str_to_double_ex("x", v));
    EXPECT_DOUBLE_EQ(v, 0);
    FormatSettings.DecimalSeparator = u'.';
    QvStr none;
    EXPECT_DOUBLE_EQ(str_to_double_def(none, 4.5), 4.5);
    QvStr text;
    text.set("8.25");
    EXPECT_DOUBLE_EQ(str_to_double_def(text, 4.5), 8.25);
    text.destroy();
}

// Letters count from 1 with no zero digit: 702 is 26 * 26 + 26, so ZZ, and 16384 is 24 * 676 + 6 *
// 26 + 4, so XFD. Zero and negative numbers give an empty text.
TEST(TextUtils, ColumnLetters) {
    struct Case {
        int n;
        const char16_t* letters;
    } cases[] = {{1, u"A"},    {26, u"Z"},    {27, u"AA"}, {28, u"AB"}, {52, u"AZ"},    {53, u"BA"},
                 {702, u"ZZ"}, {703, u"AAA"}, {0, u""},    {-3, u""},   {16384, u"XFD"}};
    for (const auto& c : cases)
        EXPECT_EQ(number_to_letters(c.n), c.letters) << c.n;
}
