/*
 * Checks the conversions between numbers and display text: digit grouping with 0xA0 as separator,
 * parsing with the decimal separator held in the global FormatSettings, hex and Roman numerals.
 * Input that cannot be grouped in the given room stays as it was, while bad hex or Roman text
 * gives -1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/format_settings.h"
#include "base/str_numbers.h"

TEST(StrNumbers, DigitGrouping) {
    // A width of 0 sets no limit. Otherwise the grouped text has to fit: 1234567 needs 7 digits +
    // 2 separators = 9 columns. Just the integer part is grouped, and a decimal comma comes out as
    // a period.
    struct Case {
        const char* input;
        int width;
        const char* expected;
    } cases[] = {
        {"123", 0, "123"},
        {"123.456", 0, "123.456"},
        {"1234,5", 0,
         "1\xA0"
         "234.5"},
        {"1234567", 0,
         "1\xA0"
         "234\xA0"
         "567"},
        {"-1234.5", 0,
         "-1\xA0"
         "234.5"},
        {"-123", 0, "-123"},
        {"1234567", 9,
         "1\xA0"
         "234\xA0"
         "567"},
        {"1234567", 8, "1234567"}, // does not fit the width
        {"1234567.25", 11, "1234567.25"},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.input);
        put_commas(buf, c.width, sizeof buf);
        EXPECT_STREQ(buf, c.expected) << c.input;
    }
    char tight[9] = "1234567"; // one byte short of the grouped text
    put_commas(tight, 0, sizeof tight);
    EXPECT_STREQ(tight, "1234567");
    char16_t wide[16] = u"12345.5";
    put_commas(wide, 0, 16);
    EXPECT_EQ(std::u16string(wide), u"12\u00A0345.5");
}

TEST(StrNumbers, EditCommasMovesTheCursor) {
    char buf[32] = "12\xA0"
                   "3456";
    int cursor = 3;
    // The result is the new length. The cursor keeps its distance from the end: 7 - 3 = 4
    // characters before and after.
    EXPECT_EQ(edit_commas(buf, &cursor, sizeof buf), 7);
    EXPECT_STREQ(buf, "123\xA0"
                      "456");
    EXPECT_EQ(cursor, 3);
    char grow[32] = "1234";
    cursor = 4;
    edit_commas(grow, &cursor, sizeof grow);
    // Grouping adds one separator, so a cursor at the end moves from 4 to 5.
    EXPECT_EQ(cursor, 5);
}

TEST(StrNumbers, DisplayTextsHexAndRoman) {
    // double_from_str follows this global setting, which outlives the test, so it is set to a
    // period again below.
    FormatSettings.DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(double_from_str(u"1\u00A0234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(double_from_str(u"  -2,25 zł"), -2.25);
    EXPECT_DOUBLE_EQ(double_from_str(u"abc"), 0.0);
    FormatSettings.DecimalSeparator = u'.';
    char hex[16];
    EXPECT_STREQ(str_to_hex(hex, "\x01\xAB\xFF", 3), "01ABFF");
    char bytes[8];
    EXPECT_EQ(hex_to_str(bytes, "01ABFF"), 3);
    EXPECT_EQ(std::memcmp(bytes, "\x01\xAB\xFF", 3), 0);
    EXPECT_EQ(hex_to_str(bytes, ""), 0);
    // An odd number of digits, a non-hex letter and lowercase digits are all refused; an empty
    // text is valid and gives 0 bytes.
    EXPECT_EQ(hex_to_str(bytes, "0"), -1);
    EXPECT_EQ(hex_to_str(bytes, "0G"), -1);
    EXPECT_EQ(hex_to_str(bytes, "ab"), -1);
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"MMXIV", 2014}, {"MCMXC", 1990}, {"IIII", 4}, {"XLIX", 49},
                 {"IV", 4},       {"CDXLIV", 444}, {"IM", -1},  {"IC", -1},
                 {"", 0},         {"mmxiv", -1},   {"VX", -1},  {nullptr, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(roman2arabic(c.text), c.value) << (c.text ? c.text : "null");
}
