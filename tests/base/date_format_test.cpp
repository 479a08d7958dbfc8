/*
 * Checks conversions between calendar dates, day numbers, a packed short date and text, including
 * the null or empty results for dates that cannot be given.
 */
#include <gtest/gtest.h>

#include "base/date_format.h"

namespace {

TEST(DateFormat, Dates) {
    EXPECT_STREQ(format_date(2024, 3, 5), "2024-03-05");
    EXPECT_STREQ(format_date(45000.75), "2023-03-15");
    EXPECT_STREQ(format_date(1e12), "");
    Qv_Short_Date d;
    d.set(2024, 3, 15);
    // Equals 24 * 512 + 15 * 16 + 3: the years since 2000, the day and the month, each in its own
    // bits.
    EXPECT_EQ(d.value, 0x30F3);
    int y, m, day;
    d.get(&y, &m, &day);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(day, 15);
    EXPECT_STREQ(format_date(d), "2024-03-15");
    EXPECT_EQ(format_date(Qv_Short_Date{}), nullptr);
    d.set(45000);
    EXPECT_STREQ(format_date(d), "2023-03-15");
    d.set(1999, 1, 1);
    EXPECT_EQ(d.value, 0);
    EXPECT_STREQ(format_to_yyyy_mm_dd("240315"), "2024-03-15");
    EXPECT_EQ(format_to_yyyy_mm_dd("2403"), nullptr);
    EXPECT_STREQ(prepare_date(2024, 3, 15), "240315");
    EXPECT_EQ(prepare_date(2024, 0, 15), nullptr);
    EXPECT_STREQ(prepare_date(2024, 2, 30), "");
}

} // namespace
