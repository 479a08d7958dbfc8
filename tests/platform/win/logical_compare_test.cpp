/*
 * Checks a text comparison that ignores case and orders runs of digits by their value, and the
 * case mapping of single characters.
 */
#include "platform/win/logical_compare.h"

#include <gtest/gtest.h>

using win::StrCmpLogicalW;

// Leading zeros don't count: in a7b and a07c the numbers are equal, so b against c decides. Digit
// runs may be longer than a 64-bit integer can hold.
TEST(LogicalCompare, Table) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    } cases[] = {
        {u"file2", u"file10", -1},
        {u"file10", u"file2", 1},
        {u"File2", u"file2", 0},
        {u"a007", u"a7", 0},
        {u"a7b", u"a07c", -1},
        {u"abc", u"abd", -1},
        {u"ab", u"abc", -1},
        {u"", u"", 0},
        {u"1", u"a", -1},
        {u"Łódź2", u"łódź10", -1},
        {u"x99999999999999999999999", u"x100000000000000000000000", -1},
        {nullptr, u"a", -1},
        {nullptr, nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrCmpLogicalW(c.a, c.b), c.expected);
}

TEST(LogicalCompare, CaseMapping) {
    EXPECT_EQ(win::to_upper(u'ż'), u'Ż');
    EXPECT_EQ(win::to_lower(u'Ł'), u'ł');
    EXPECT_EQ(win::to_lower(u'Д'), u'д');
    EXPECT_EQ(win::to_upper(u'ß'), u'ß');
    EXPECT_EQ(win::to_lower(u'1'), u'1');
}
