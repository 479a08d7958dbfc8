/*
 * Checks a printf-like formatter for narrow and wide text, comparing its output with fixed
 * strings. A small helper formats into one shared buffer, and the second test looks at cut output
 * and the returned length.
 */
#include "base/qv_format.h"

#include <gtest/gtest.h>

#include <string>

TEST(QvFormat, NarrowConversions) {
    struct Case {
        std::string expected;
        std::string got;
    };
    char b[128];
    const auto f = [&](auto... args) {
        qv_snprintf(b, sizeof b, args...);
        return std::string(b);
    };
    EXPECT_EQ(f("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 42), "42|   42|42   |-0042|+42");
    EXPECT_EQ(f("%x %X %o %u", 255u, 255u, 8u, 4000000000u), "ff FF 10 4000000000");
    // As a signed char 300 keeps its low byte: 300 - 256 = 44.
    EXPECT_EQ(f("%lld %hhd %zu", -9000000000ll, 300, size_t(7)), "-9000000000 44 7");
    EXPECT_EQ(f("%lf|%.2f|%8.3f|%-8.1f|", 2.5, 1.005, 3.14159, 2.0),
              "2.500000|1.00|   3.142|2.0     |");
    EXPECT_EQ(f("%.18e", 12345.0), "1.234500000000000000e+04");
    EXPECT_EQ(f("%.15lg %g %G", 0.1, 1e-5, 1e20), "0.1 1e-05 1E+20");
    EXPECT_EQ(f("%s|%.2s|%5s|%-3s|", "abc", "abc", "ab", "a"), "abc|ab|   ab|a  |");
    EXPECT_EQ(f("%ls", u"\u0142"), "\xB3");
    EXPECT_EQ(f("%c%c %%", 'o', 'k'), "ok %");
    EXPECT_EQ(f("%s", static_cast<const char*>(nullptr)), "(null)");
    // 2.25 is an exact tie in binary, so it rounds to the even digit, 2.2.
    EXPECT_EQ(f("%*d|%.*f", 4, 7, 1, 2.25), "   7|2.2");
    EXPECT_EQ(f("%q"), "%q");
    EXPECT_EQ(f("%+.1f % .1f %08.2f", 1.0, 1.0, -3.5), "+1.0  1.0 -0003.50");
}

TEST(QvFormat, WideConversionsAndCutting) {
    char16_t w[64];
    qv_snprintf(w, 64, u"%s-%hs-%d-%c", u"żółw", "abc", 5, u'ł');
    EXPECT_EQ(std::u16string(w), u"żółw-abc-5-ł");
    char16_t small[5];
    // The result is the full length, 8, although four characters and the terminator fit.
    EXPECT_EQ(qv_snprintf(small, 5, u"%s", u"abcdefgh"), 8);
    EXPECT_EQ(std::u16string(small), u"abcd");
    char none[1];
    EXPECT_EQ(qv_snprintf(none, 1, "%d", 12345), 5);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(qv_snprintf(static_cast<char*>(nullptr), 0, "%s", "xyz"), 3);
}
