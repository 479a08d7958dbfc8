/*
 * Checks the scanners that read a number from the start of a text and return the position behind
 * it, or null when there is none. On null the caller's value must stay as it was.
 */
#include "base/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// These stand for 1e-401, 1e400 and 1e-400, all outside the range of a double. The last has a huge
// mantissa but still ends as zero.
const std::string kTinyFraction = "0." + std::string(400, '0') + "1";
const std::string kHugeInteger = "1" + std::string(400, '0');
const std::string kTinyScaled = "1" + std::string(400, '0') + "e-800";

} // namespace

TEST(NumberParse, ScanDoubleTable) {
    struct Case {
        const char* text;
        double value; // the value read (NAN: none)
        int consumed; // characters taken (-1: no number)
    } cases[] = {
        {" 1.5x", 1.5, 4},
        {"-2e3", -2000, 4},
        {"+.25", 0.25, 4},
        {"--1", NAN, -1},
        {"abc", NAN, -1},
        {"1e400", HUGE_VAL, 5},
        {"-1e400", -HUGE_VAL, 6},
        {"1e-400", 0.0, 6},
        // Out of range either way: the number's order of magnitude, not its
        // exponent's sign, tells which.
        {kTinyFraction.c_str(), 0.0, int(kTinyFraction.size())},
        {kHugeInteger.c_str(), HUGE_VAL, int(kHugeInteger.size())},
        {kTinyScaled.c_str(), 0.0, int(kTinyScaled.size())},
        {"0.0001e400", HUGE_VAL, 10},
        {"1e99999999999999999999", HUGE_VAL, 22},
        {"1e-99999999999999999999", 0.0, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text).substr(0, 30));
        // A known start value shows whether a failed scan wrote to it.
        double value = 7.0;
        const char* end = scan_double(c.text, value);
        if (c.consumed < 0) {
            EXPECT_EQ(end, nullptr);
            EXPECT_EQ(value, 7.0);
            continue;
        }
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(value, c.value);
    }
}

TEST(NumberParse, ScanInt) {
    int value = 0;
    EXPECT_STREQ(scan_int(" +42;", value), ";");
    EXPECT_EQ(value, 42);
    // Too large for an int: this counts as a failure, not as a clamped value.
    EXPECT_EQ(scan_int("99999999999", value), nullptr);
    EXPECT_EQ(value, 42);
}
