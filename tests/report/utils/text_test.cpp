// Texts of the report model: comparing without regard to case, numbers as
// texts and back, and messages from formats.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/format_settings.h"
#include "report/utils/text.h"

namespace {

// Letters are compared one for one, so "ß" never equals the two letters "ss". A surrogate without
// its partner still compares equal to itself.
TEST(SameText, IgnoresCaseLetterByLetter) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        {u"", u"", true},
        {u"IfcWall", u"IFCWALL", true},
        {u"IfcWall", u"IfcWal", false},
        {u"Äöü", u"äÖÜ", true},
        {u"ŁÓDŹ", u"łódź", true},
        {u"ΣΊΣΥΦΟΣ", u"σίσυφοσ", true},
        {u"Этаж", u"этаж", true},
        {u"a\U0001F9F1", u"A\U0001F9F1", true},
        {u"a\xD800", u"A\xD800", true},
        {u"ß", u"ss", false},
        {u"i", u"j", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::sameText(c.a, c.b), c.same)
            << std::u16string(c.a).size() << " " << std::u16string(c.b).size();
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is stored as 0.30000000000000004 and
// reads "0.3". Negative zero loses its sign.
TEST(FloatToStr, ShortestFormWithFifteenDigits) {
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {2.5, u"2.5"},
        {0.1 + 0.2, u"0.3"},
        {-1234.5, u"-1234.5"},
        {1e20, u"1E20"},
        {1.5e-7, u"1.5E-7"},
        {0.0001, u"0.0001"},
        {123456789012345678.0, u"1.23456789012346E17"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {std::nan(""), u"NAN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utils::floatToStr(c.value), c.text) << c.value;
    // The separator is global state, so it is put back for later tests. EXPECT_EQ does not leave
    // the test on a failure, so the restoring line still runs.
    const char16_t saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(utils::floatToStr(2.5), u"2,5");
    FormatSettings.DecimalSeparator = saved;
}

TEST(TryParsePlainNumber, OnlyPlainDecimalNumbers) {
    const struct {
        const char16_t* text;
        bool number;
        double value;
    } cases[] = {
        {u"12", true, 12},   {u" -1.5 ", true, -1.5}, {u"+3", true, 3},      {u".5", true, 0.5},
        {u"5.", true, 5},    {u"1e3", true, 1000},    {u"2E-2", true, 0.02}, {u"10-20", false, 0},
        {u"5-15", false, 0}, {u"2*3", false, 0},      {u"", false, 0},       {u" ", false, 0},
        {u".", false, 0},    {u"1e", false, 0},       {u"abc", false, 0},    {u"0x10", false, 0},
        {u"1,5", false, 0},  {u"inf", false, 0},      {u"nan", false, 0},    {u"١٢", false, 0},
        {u"12 m", false, 0},
    };
    for (const auto& c : cases) {
        // The start value -99 shows that a refused text leaves the caller's variable untouched.
        double value = -99;
        EXPECT_EQ(utils::tryParsePlainNumber(c.text, value), c.number)
            << std::u16string(c.text).size();
        EXPECT_EQ(value, c.number ? c.value : -99);
    }
}

TEST(FormatText, ArgumentsAreTakenInOrderAndNeverOverread) {
    using utils::formatText;
    EXPECT_EQ(formatText(u"Delete \"%s\"?", {UnicodeString(u"Этаж")}), u"Delete \"Этаж\"?");
    EXPECT_EQ(formatText(u"%ls of %d (100%%)", {UnicodeString(u"a"), int64_t(7)}),
              u"a of 7 (100%)");
    // The single argument fills the first %s; the second %s and the %d find none and become empty,
    // which leaves three spaces in a row. %n and %x take no argument and stay as written.
    EXPECT_EQ(formatText(u"%s %s %d %n %x", {UnicodeString(u"only")}), u"only   %n %x");
    // Flags and widths are read as part of the placeholder but pad nothing.
    EXPECT_EQ(formatText(u"%-10s|%5d", {UnicodeString(u"x"), int64_t(-3)}), u"x|-3");
    EXPECT_EQ(formatText(u"%d", {UnicodeString(u"text")}), u"text");
    EXPECT_EQ(formatText(u"50%", {}), u"50%");
}

} // namespace

namespace {

// The order shown to people: each text of the list comes before the next.
TEST(CompareStrings, OrdersTextsAsPeopleRead) {
    // Accents and case decide only between texts otherwise equal: "ça" precedes "cb", and "Basic"
    // precedes "basic wall". Digits compare as characters, so "10" comes before "2".
    const char16_t* ordered[] = {
        u"",     u" wall", u"-1",    u"10",    u"2",          u"a",  u"A",     u"á",    u"Á",
        u"ab",   u"Ab",    u"b",     u"Basic", u"basic wall", u"ça", u"cb",    u"Łódź", u"Lodz x",
        u"wall", u"Wall",  u"walls", u"z",     u"Ž",          u"Æ",  u"Ωmega", u"Этаж",
    };
    // Every pair is compared, not just neighbours, so an order that is not transitive fails too.
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        for (size_t j = i + 1; j < std::size(ordered); ++j) {
            EXPECT_EQ(utils::compareStrings(ordered[i], ordered[j]), -1) << i << " before " << j;
            EXPECT_EQ(utils::compareStrings(ordered[j], ordered[i]), 1) << j << " after " << i;
        }
        EXPECT_EQ(utils::compareStrings(ordered[i], ordered[i]), 0) << i;
    }
}

// A cell holds 32767 code units and the ellipsis takes one, leaving 32766 for the text. With 32765
// letters before the pair, that cut falls inside it, so only the letters stay; with 32764 the pair
// just fits.
TEST(FitCellText, CutsWhatACellCannotHoldAndShowsTheCut) {
    const UnicodeString pair = u"\U0001F600";
    const struct {
        UnicodeString text, fitted;
        bool cut;
    } cases[] = {
        {u"short", u"short", false},
        {UnicodeString(32767, u'a'), UnicodeString(32767, u'a'), false},
        {UnicodeString(32768, u'a'), UnicodeString(32766, u'a') + u"\u2026", true},
        // The last character kept would be half of a pair: it goes whole.
        {UnicodeString(32765, u'a') + pair + u"b", UnicodeString(32765, u'a') + u"\u2026", true},
        {UnicodeString(32764, u'a') + pair + u"bc", UnicodeString(32764, u'a') + pair + u"\u2026",
         true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // fitCellText shortens its argument in place, so each case works on a copy.
        UnicodeString text = cases[i].text;
        EXPECT_EQ(utils::fitCellText(text), cases[i].cut) << i;
        // Comparing inside EXPECT_TRUE keeps a failure from printing texts of over 32000
        // characters.
        EXPECT_TRUE(text == cases[i].fitted) << i;
        EXPECT_LE(text.size(), utils::MaxCellText) << i;
    }
}

} // namespace
