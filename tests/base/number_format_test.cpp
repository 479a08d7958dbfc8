/*
 * Checks rounding, the texts made for display, plain number texts and the creation of identifiers.
 * The char results come from a ring of shared buffers, so a text must be used or copied before the
 * ring comes round. Display texts depend on the global FormatSettings.DecimalSeparator and, for
 * prices, on show_zero_cena, so a test that changes them sets them back.
 */
#include "base/number_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/format_settings.h"

namespace {

// Sets the display separator for one test.
struct Separator {
    explicit Separator(char16_t ds) { FormatSettings.DecimalSeparator = ds; }
    // Sets the dot and not the separator found before, so these objects can't be nested.
    ~Separator() { FormatSettings.DecimalSeparator = u'.'; }
};

} // namespace

TEST(NumberFormat, Rounding) {
    // Halves go away from zero, with a small tolerance: 2.4999999 gives 3, and 1.005, stored as
    // slightly less, still gives 1.01.
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.5, 0, 3},     {-2.5, 0, -3},      {2.4999999, 0, 3},        {1.005, 2, 1.01},
                 {1.004, 2, 1.0}, {-1.005, 2, -1.01}, {0.1234565, 6, 0.123457}, {7, 9, 7}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(round_double(c.value, c.decimals), c.expected) << c.value;
    double v = 1.2345;
    EXPECT_DOUBLE_EQ(round_double(&v, 2), 1.23);
    EXPECT_DOUBLE_EQ(v, 1.23);
    EXPECT_DOUBLE_EQ(round_cena(2.345), 2.35);
    // A double as second argument picks another overload, which rounds to a multiple: 17 / 5 =
    // 3.4, rounded to 3, gives 15.
    EXPECT_DOUBLE_EQ(round_double(17.0, 5.0), 15.0);
    // Rounds away from zero, so -1.2 becomes -2, and a value beyond int stops at its maximum.
    EXPECT_EQ(round_up_to_int(1.2), 2);
    EXPECT_EQ(round_up_to_int(-1.2), -2);
    EXPECT_EQ(round_up_to_int(3.0), 3);
    EXPECT_EQ(round_up_to_int(1e300), 2147483647);
}

TEST(NumberFormat, DisplayTexts) {
    Separator comma(u',');
    EXPECT_STREQ(format_wartosc(0, 2), "");
    // The literal is split because a hex escape takes all hex digits that follow: \\xA0234 would
    // be one character.
    EXPECT_STREQ(format_wartosc(1234567.891, 2), "1\xA0"
                                                 "234\xA0"
                                                 "567,89");
    EXPECT_STREQ(format_wartosc(-0.005, 2), "-0,01");
    EXPECT_STREQ(format_percent(12.345), "12,35");
    // 0.0004 is zero at two decimals, and a zero price is left blank unless show_zero_cena is set.
    EXPECT_STREQ(format_cena(0.0004), "");
    show_zero_cena = true;
    EXPECT_STREQ(format_cena(0.0004), "0,00");
    show_zero_cena = false;
    EXPECT_STREQ(format_cena(1234.5), "1\xA0"
                                      "234,50");
    EXPECT_STREQ(format_ilosc(2.50), "2,5");
    EXPECT_STREQ(format_ilosc(3.0), "3");
    EXPECT_STREQ(format_ilosc(0.0000001), "");
    EXPECT_STREQ(format_krotnosc(1.0, 2), "");
    EXPECT_STREQ(format_krotnosc(2.0, 1), "2,0");
    // The two numbers are the most and the fewest decimals shown: 1.5 with 4 and 2 is padded to
    // \"1,50\".
    EXPECT_STREQ(format_wartosc_ex(1.5, 4, 2), "1,50");
    EXPECT_STREQ(format_wartosc_ex(2.0, 4, 0), "2");
    EXPECT_EQ(std::u16string(format_wartosc_exw(1234.5, 3, 1)), u"1\u00A0234,5");
    EXPECT_STREQ(value_to_str(0.5), "0,500000");
    EXPECT_STREQ(double_to_str(0.1, true), "0,1");
    EXPECT_STREQ(double_to_str_dokl(1.0 / 3, 3, false), "0.333");
    // Unlike round_double there is no tolerance here: the stored 1.005 lies just below the half
    // and gives 1.00.
    EXPECT_STREQ(cena_to_str(1.005), "1.00");
}

TEST(NumberFormat, IntegersAndHex) {
    EXPECT_STREQ(format_int_not_zero(0), "");
    EXPECT_STREQ(format_int_not_zero(-5), "-5");
    EXPECT_STREQ(format_int_with_delimiter(1234567u), "1\xA0"
                                                      "234\xA0"
                                                      "567");
    EXPECT_EQ(std::u16string(int_to_wstr(-42)), u"-42");
    uint64_t value = 0xABCDEF0123ull;
    EXPECT_STREQ(int64_to_hex_str(&value), "ABCDEF0123");
    struct Case {
        const char* text;
        uint64_t value;
    } cases[] = {{"FF", 255},       {" 0x1a", 26}, {"zz", 0},
                 {"", 0},           {nullptr, 0},  {"FFFFFFFFFFFFFFFFF", UINT64_MAX},
                 {"-1", UINT64_MAX}};
    // Text without hex digits and a null pointer both give 0, while \"-1\" wraps round to the
    // largest value.
    for (const auto& c : cases)
        EXPECT_EQ(hex_str_to_int64(c.text), c.value);
}

TEST(NumberFormat, HugeValuesAreCutNotOverflowed) {
    // Fixed formats without an exponent threshold: the text is cut at the
    // ring buffer's 100 characters.
    const char* text = format_wartosc_zero(1e300, 6, true, true);
    EXPECT_EQ(std::strlen(text), 100u);
    EXPECT_EQ(std::strlen(format_krotnosc(-1e308, 6)), 100u);
    EXPECT_EQ(std::strlen(format_wartosc_ex(1e250, 6, 2)), 100u);
    // Quantities keep their end.
    const char* q = format_ilosc(1e300);
    EXPECT_EQ(std::strlen(q), 100u);
    // An exponent above 1e18.
    EXPECT_STREQ(format_wartosc(1e19, 2), "1.000000000000000000e+19");
    EXPECT_LE(std::u16string(format_wartosc_exw(1e300, 6, 6)).size(), 49u);
}

TEST(NumberFormat, RingOfTwentyBuffers) {
    const char* first = int_to_str(1);
    // A result stays intact during the next 19 calls; the 20th, made with 21, writes over it.
    for (int i = 2; i <= 20; ++i)
        EXPECT_NE(int_to_str(i), first);
    EXPECT_EQ(int_to_str(21), first);
}

TEST(NumberFormat, SeparatorsAndDecimalsShown) {
    Separator comma(u',');
    // The text is changed in place, so it has to be a writable array.
    char text[] = "1.5.6";
    EXPECT_STREQ(change_dot_to_DS(text), "1,5,6");
    EXPECT_STREQ(change_DS_to_dot(text), "1.5.6");
    std::string s;
    change_dot_to_DS(s, "2.5");
    EXPECT_EQ(s, "2,5");
    UnicodeString u = u"1,2.3";
    change_ds_separator_to_DS(&u);
    EXPECT_EQ(u, u"1,2,3");
    EXPECT_EQ(find_value_round("12,345"), 3);
    EXPECT_EQ(find_value_round("12.345"), 3);
    EXPECT_EQ(find_value_round("12"), 0);
    // Nine decimals are reported as 6, the largest answer.
    EXPECT_EQ(find_value_round(u"0,123456789"), 6);
    EXPECT_STREQ(get_excel_number_format(SRV_RND_2), "# ### ### ##0.00");
    EXPECT_STREQ(get_excel_number_format(static_cast<SRV_RND_type>(42)), "# ### ### ##0.000");
    int32_t flags = 0xF1;
    // The low bits are replaced, not added: or-ing 2 into 0xF1 would give 0xF3.
    EXPECT_EQ(set_text_left_right_flags(&flags, 2), 0xF2);
}

TEST(NumberFormat, Identifiers) {
    uint64_t a = 0, b = 0;
    EXPECT_TRUE(create_id64(&a));
    EXPECT_TRUE(create_id64(&b));
    EXPECT_NE(a, b);
    EXPECT_NE(create_id32(), create_id32());
}
