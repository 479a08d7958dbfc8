/*
 * Pins the order that the comparison helpers give, first for plain and case-blind compares with
 * null arguments, then for the Polish order that reads digit runs as numbers. A null sorts before
 * an empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/str_compare.h"

TEST(StrCompare, NullsAndCase) {
    EXPECT_EQ(str_cmp(nullptr, nullptr), 0);
    EXPECT_EQ(str_cmp(nullptr, ""), -1);
    EXPECT_EQ(str_cmp("", nullptr), 1);
    EXPECT_EQ(wcs_cmp(nullptr, u""), -1);
    EXPECT_EQ(str_icmp("AbC", "aBc"), 0);
    EXPECT_EQ(wcs_icmp(u"ŻÓŁW", u"żółw"), 0);
    EXPECT_TRUE(str_start_with("abc", ""));
    EXPECT_TRUE(str_start_with("abc", "ab"));
    EXPECT_FALSE(str_start_with("ab", "abc"));
    EXPECT_TRUE(stri_start_with("ABC", "ab"));
    const char* list[] = {"b", "a"};
    // The comparer gets the addresses of the elements, as a qsort callback does.
    EXPECT_GT(str_ptr_cmp(&list[0], &list[1]), 0);
}

TEST(StrCompare, PolishNaturalOrder) {
    // The Polish letters are Windows-1250 bytes. Literals are split after some escapes because a
    // following a or d would be read as another hex digit.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"plik2", "plik10", -1},
        {"\xC6ma", "Cyna", 1}, // Ćma after Cyna
        {"\xC6ma", "Dom", -1}, // and before Dom
        {"a", "A", 0},
        {"\xB3\xF3"
         "d\x9F",
         "\xA3\xD3"
         "D\x8F",
         0}, // łódź, ŁÓDŹ
        {"\xAF"
         "aba",
         "\x8F"
         "dzbło",
         -1}, // Ż before Ź
        {"x1.5", "x1.25", 1},
        {"x1,5", "x1.5", 0},
        {"v1.txt", "v1.doc", 1},
        {"ab", "abc", -1},
        {"", "", 0},
        {"10", "9", 1},
    };
    for (const auto& c : cases) {
        const int r = strcmp_pl_i_dig(c.a, c.b);
        // Just the sign of the result is fixed, so it is reduced to -1, 0 or 1 first.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // A very long number does not run past its buffer.
    const std::string long_a = "n" + std::string(3000, '9');
    // Both texts share all 3000 digits, so the x after them has to decide.
    const std::string long_b = long_a + "x";
    EXPECT_LT(strcmp_pl_i_dig(long_a.c_str(), long_b.c_str()), 0);
}
