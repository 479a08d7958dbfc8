// Value conversions, string hashes and helpers and the error sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "package_test_util.h"
#include "workbook/package/xpgPUtils.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPUtils_test {

using namespace package_test;

// Checks the conversions between values and markup text (floats, integers, hex, booleans and
// dates) and then the string helpers, the hashes and the error sink. The float tests feed the
// writer's text back to the reader and compare bit for bit, with std::to_chars, std::from_chars
// and strtod as independent references. Pseudo-random values come from fixed seeds, so a failure
// repeats on the next run. The Try functions report bad text by their result; without Try, floats
// and dates give 0 and booleans throw.
TEST(XmlValues, FloatsToText) {
    struct Case {
        double value;
        const char16_t* text;
    } cases[] = {
        {0.5, u"0.5"},
        {100, u"100"},
        {1e20, u"1E20"},
        {0.000001, u"1E-6"},
        {1.0 / 3, u"0.3333333333333333"},
        {-2.25, u"-2.25"},
        {-12.375, u"-12.375"},
        {0.0025, u"0.0025"},
        {-0.00001, u"-0.00001"},
        {0.000015, u"0.000015"},
        {0.1, u"0.1"},
        {12345678901234.5, u"12345678901234.5"},
        {99999999999999.9, u"99999999999999.9"},
        {1.5e-6, u"1.5E-6"},
        {0.00001, u"0.00001"},
        {123456789012345, u"123456789012345"},
        {1234567890123456, u"1.234567890123456E15"},
        {0, u"0"},
        {-1e-300, u"-1E-300"},
        {0.1 + 0.2, u"0.30000000000000004"},
        // The fewest digits that read back as the same double, up to 17.
        {15584.003472222223, u"15584.003472222223"},
        {3.141592653589793, u"3.141592653589793"},
        {9007199254740993.0, u"9.007199254740992E15"},
        {1.7976931348623157e308, u"1.7976931348623157E308"},
        {5e-324, u"5E-324"},
        {-2.2250738585072014e-308, u"-2.2250738585072014E-308"},
        {-42, u"-42"},
        {999999999999999, u"999999999999999"},
        {1e15, u"1E15"},
        {-1e15, u"-1E15"},
        {-0.0, u"0"},
        {2147483648.0, u"2147483648"},
        {std::nan(""), u"NAN"},
        {-HUGE_VAL, u"-INF"},
    };
    // The table pins where the notation changes. Plain digits run from 0.00001 up to
    // 999999999999999; from 1E15 upwards, and below 0.00001, an exponent is written, without a
    // plus sign or padding zeros. Negative zero loses its sign.
    for (const Case& c : cases)
        EXPECT_EQ(XmlFloatToStr(c.value), c.text) << c.value;
}

// A table of the numbers sheets hold and of the edges of the written forms:
// each, and the doubles on either side of it, is written in the fewest
// digits and reads back as the same double, by our reader and by strtod
// (as other programs read the file).
TEST(XmlValues, TableOfNumbersReadBackExactly) {
    const double table[] = {1.0 / 3,
                            2.0 / 3,
                            0.1,
                            0.2,
                            0.3,
                            0.1 + 0.2,
                            1.1,
                            2.675,
                            12.5,
                            0.25,
                            99.99,
                            -0.001,
                            3.141592653589793,
                            2.718281828459045,
                            45000.75,
                            45123.999988425923,
                            1e-5,
                            1.0000001e-5,
                            9.999999999e-6,
                            1e14 - 0.5,
                            99999999999999.98,
                            999999999999999.9,
                            1e15 + 0.5,
                            123456789.123456789,
                            4503599627370495.5,
                            9007199254740993.0,
                            1.7976931348623157e308,
                            2.2250738585072014e-308,
                            2.2250738585072009e-308,
                            5e-324,
                            1e-300,
                            1e300,
                            1e22,
                            1e23,
                            0.5e-5,
                            6.02214076e23,
                            1.602176634e-19,
                            0.07,
                            1234.5678,
                            100.0 / 7,
                            1e16 / 3};
    for (double v : table) {
        for (double value : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, HUGE_VAL)}) {
            // Stepping outwards from the largest double gives infinity, and stepping from 5e-324
            // towards zero gives 0. Neither belongs to this check.
            if (value == 0 || !std::isfinite(value)) continue;
            // The buffer is zeroed and one char longer than the limit, so the text is always
            // terminated. The strtod call below relies on that, as it gets no length.
            char text[kXmlFloatChars + 1] = {};
            const size_t n = XmlFloatToChars(value, text);
            ASSERT_LT(n, kXmlFloatChars);
            double back = 0;
            ASSERT_TRUE(XmlTryStrToFloat(std::string_view(text, n), back)) << text;
            // Comparing the bits demands the very same double, where a tolerance would hide an
            // error in the last digit.
            EXPECT_EQ(std::bit_cast<uint64_t>(back), std::bit_cast<uint64_t>(value)) << text;
            EXPECT_EQ(std::bit_cast<uint64_t>(std::strtod(text, nullptr)),
                      std::bit_cast<uint64_t>(value))
                << text;
            // No shorter text than the shortest digits.
            char shortest[40];
            // Without a precision, to_chars writes the fewest digits that read back as the same
            // value, which makes it the yardstick for the length.
            const char* end = std::to_chars(shortest, shortest + sizeof shortest, value,
                                            std::chars_format::scientific)
                                  .ptr;
            const char* first = shortest;
            // Counts the digits up to the e only, so those of the exponent, a sign and the point
            // are left out.
            const size_t digits = size_t(std::count_if(
                first, std::find(first, end, 'e'), [](char c) { return c >= '0' && c <= '9'; }));
            // Reduces our text to its significant digits: the exponent, the point and the sign go
            // first, then the zeros at both ends. For -0.001 that leaves "0001" and then "1",
            // against the single digit of "-1e-03".
            std::string ours(text, std::find(text, text + n, 'E'));
            std::erase(ours, '.');
            std::erase(ours, '-');
            ours.erase(0, ours.find_first_not_of('0'));
            ours.erase(ours.find_last_not_of('0') + 1);
            EXPECT_LE(ours.size(), digits) << text;
        }
    }
}

// Every double written reads back as itself, to the last bit.
TEST(XmlValues, FloatsWrittenReadBackAsTheSameDouble) {
    // The start value must not be 0: the three shift steps below would then yield 0 for ever.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        double value;
        // Taking all 64 random bits as a double reaches every exponent, including very large and
        // very small numbers that random decimals would hardly produce.
        std::memcpy(&value, &seed, sizeof value);
        // Bit patterns with all exponent bits set are infinities or NaNs, which have no digits to
        // read back.
        if (!std::isfinite(value)) continue;
        const UnicodeString text = XmlFloatToStr(value);
        double back = 0;
        ASSERT_TRUE(XmlTryStrToFloat(text, back)) << Utf8(text);
        // The seed holds the exact bits of the value, so it can serve as the expected result.
        ASSERT_EQ(std::bit_cast<uint64_t>(back), seed) << Utf8(text);
    }
}

// Decimals of a few digits (written without the shortest-digits search)
// and the doubles next to them (which need it) come out with the digits
// and the power of ten of the shortest text that reads back as the double.
TEST(XmlValues, FloatsWrittenWithTheFewestDigits) {
    // The digits without leading zeros and the leading digit's
    // power of ten, of a text ours or to_chars's ("1.25E-3", "-0.00125").
    auto shape = [](std::string text) {
        std::string digits;
        int exponent = 0, point = -1, first = -1;
        size_t e = text.find_first_of("eE");
        if (e != std::string::npos) {
            exponent = std::stoi(text.substr(e + 1));
            text.resize(e);
        }
        for (char c : text) {
            if (c == '.') {
                // Notes how many digits stand before the point; a text without one gets the full
                // count after the loop.
                point = int(digits.size());
            } else if (c >= '0' && c <= '9') {
                // Remembers where the first digit other than zero stands, counted among the digits
                // alone.
                if (first < 0 && c != '0') first = int(digits.size());
                digits += c;
            }
        }
        if (point < 0) point = int(digits.size());
        // Moves the exponent to the first significant digit, so both notations agree. For
        // "-0.00125" the digits are 000125, point is 1 and first is 3, giving 1 - 3 - 1 = -3. For
        // "1.25E-3" the sum adds 0 to the -3 already read.
        exponent += point - first - 1;
        // Needs a digit other than zero: for a plain "0" first would still be -1 and substr would
        // throw. The loop below skips zero for this reason too. Zeros at the end are not removed.
        digits = digits.substr(size_t(first));
        return std::make_pair(digits, exponent);
    };
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int checked = 0;
    for (int i = 0; i < 40000; ++i) {
        // m / 10^k with 1 to 16 digits, k from 0 to 17, either sign.
        const int digits = int(next() % 16) + 1;
        uint64_t m = next() % uint64_t(std::pow(10.0, digits));
        const int k = int(next() % 18);
        double value = double(m) / std::pow(10.0, k);
        if (next() % 2) value = -value;
        // A third of the values stay the decimal itself, a third move to the next double above and
        // a third to the next one below. The neighbours usually need many more digits.
        if (i % 3 == 1) value = std::nextafter(value, HUGE_VAL);
        if (i % 3 == 2) value = std::nextafter(value, -HUGE_VAL);
        // Whole numbers are left out because shape keeps zeros at the end: 100 would give "100"
        // from our text but "1" from "1e+02". The cast cannot overflow, as the values stay within
        // about 10^16.
        if (value == 0 || value == double(int64_t(value))) continue;
        char shortest[40];
        const char* end = std::to_chars(shortest, shortest + sizeof shortest, value,
                                        std::chars_format::scientific)
                              .ptr;
        const std::string ours = Utf8(XmlFloatToStr(value));
        ASSERT_EQ(shape(ours), shape(std::string(static_cast<const char*>(shortest), end))) << ours;
        // The shape drops the sign, so it is compared on its own.
        ASSERT_EQ(ours[0] == '-', value < 0) << ours;
        ++checked;
    }
    // Makes sure that the skipping above has not quietly emptied the test.
    EXPECT_GT(checked, 30000);
}

// A number beyond the doubles reads as the nearest one: the largest double
// written with too few digits stays the largest, not 0 or infinity.
TEST(XmlValues, NumbersBeyondTheDoublesReadAsTheNearestOne) {
    const double max = std::numeric_limits<double>::max();
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.797693134862316E+308", max},
        {"-1.797693134862316E+308", -max},
        {"1e400", max},
        {"1e309", max},
        {"1e-400", 0},
        {"-1e-400", -0.0},
        {"0.0000000000e-330", 0},
        // Exponents that do not fit in 64 bits.
        {"1e-99999999999999999999", 0},
        {"-1e-99999999999999999999", -0.0},
        {"1e99999999999999999999", max},
        {"1E+99999999999999999999", max},
        {"-1e+99999999999999999999", -max},
        {"1e9223372036854775807", max},
        {"0.001e-9223372036854775808", 0},
        {"123.5e-9223372036854775807", 0},
        {"-0.5e9223372036854775808", -max},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a result that was never stored shows up as a
        // failure.
        double v = -1;
        EXPECT_TRUE(XmlTryStrToFloat(std::string_view(c.text), v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        // Needed besides the comparison above, because -0.0 and 0 compare as equal.
        EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
    }
    double v = 0;
    // These two leave the range by their length alone, without an exponent: the first is 10^400,
    // the second 10^-401.
    const std::string huge = "1" + std::string(400, '0'), tiny = "0." + std::string(400, '0') + "1";
    EXPECT_TRUE(XmlTryStrToFloat(std::string_view(huge), v));
    EXPECT_EQ(v, max);
    EXPECT_TRUE(XmlTryStrToFloat(std::string_view(tiny), v));
    EXPECT_EQ(v, 0);
}

TEST(XmlValues, TextToFloatIgnoresTheLocale) {
    struct Case {
        const char16_t* text;
        double value;
        bool ok;
    } cases[] = {
        {u"1.5E3", 1500, true}, {u"-0.25", -0.25, true}, {u"+7", 7, true},   {u" 2.5 ", 2.5, true},
        {u"1,5", 0, false},     {u"", 0, false},         {u"abc", 0, false}, {u"1.5x", 0, false},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(XmlTryStrToFloat(c.text, v), c.ok) << Utf8(c.text);
        // Without Try, text that does not parse gives 0 and no exception. A caller who has to tell
        // "abc" from "0" needs the form above.
        EXPECT_EQ(XmlStrToFloat(c.text), c.value) << Utf8(c.text);
    }
}

// Plain decimals take a short way; every text reads as the full parse
// (std::from_chars) reads it, to the last bit and the sign of zero.
TEST(XmlValues, PlainDecimalsReadAsTheFullParseReadsThem) {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.0",
                                      "-0.000",
                                      "7",
                                      "00012",
                                      "12.375",
                                      "0.1",
                                      "0.3",
                                      "-2.5",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "1.2.3",
                                      "1e3",
                                      "--1",
                                      "-",
                                      "9007199254740993",
                                      "999999999999999",
                                      "0.000000000000001",
                                      "123456789012.345",
                                      "1234567890123456",
                                      "99999999999999.9",
                                      "4.35",
                                      "1.005",
                                      "2.675",
                                      "0.1234567890123456789"};
    // Decimals of every length and scale.
    for (int digits = 1; digits <= 17; ++digits)
        for (int scale = 0; scale <= digits; ++scale) {
            std::string t;
            // Builds digits from 1 to 9 only, so no text has zeros that could be dropped
            // unnoticed. With 3 digits the remainders 3, 1 and 8 give "429".
            for (int i = 0; i < digits; ++i)
                t += char('1' + (i * 7 + digits) % 9);
            // Counts the scale from the right: "429" with scale 1 becomes "42.9", and with scale 3
            // ".429", without a leading zero.
            if (scale > 0) t.insert(t.size() - size_t(scale), ".");
            texts.push_back(t);
        }
    for (const std::string& t : texts) {
        double expected = 0;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), expected);
        // from_chars stops at the first character it cannot use and still reports success, so the
        // end has to be checked as well: "1.2.3" ends before its second point. It also refuses a
        // leading plus and blanks, which our reader accepts, so the list must not contain such
        // texts.
        const bool ok = error == std::errc() && end == t.data() + t.size();
        double read = 0;
        ASSERT_EQ(XmlTryStrToFloat(std::string_view(t), read), ok) << t;
        if (ok) {
            // Comparing the bytes tells -0 from 0, which == would not.
            EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << t << " " << read;
        }
    }
    double v = 0;
    EXPECT_TRUE(XmlTryStrToFloat(std::string_view("-0"), v));
    EXPECT_TRUE(std::signbit(v));
    EXPECT_FALSE(XmlTryStrToFloat(std::string_view("1.2.3"), v));
    EXPECT_FALSE(XmlTryStrToFloat(std::string_view("--1"), v));
}

TEST(XmlValues, IntegersHexAndBooleans) {
    EXPECT_EQ(XmlIntToStr(-42), u"-42");
    EXPECT_EQ(XmlIntToHexStr(255), u"0000FF");
    // The second argument is a least width in digits; a longer value is not cut. The call above
    // shows that the default is 6.
    EXPECT_EQ(XmlIntToHexStr(0xFF0000, 2), u"FF0000");
    EXPECT_EQ(XmlStrHexToIntDef(u"#FF", -1), 255);
    // All 32 bits set come back as -1. The default passed is 0, so this is a real result and not
    // the fallback.
    EXPECT_EQ(XmlStrHexToIntDef(u"#FFFFFFFF", 0), -1);
    EXPECT_EQ(XmlStrHexToIntDef(u"zz", 7), 7);
    EXPECT_EQ(XmlStrHexToIntDef(u"$10", 7), 16);
    int32_t i = 0;
    EXPECT_TRUE(XmlTryStrToInt(u"-2147483648", i));
    EXPECT_EQ(i, INT32_MIN);
    // One more than the largest int32_t fails and does not wrap round to a negative number.
    EXPECT_FALSE(XmlTryStrToInt(u"2147483648", i));
    EXPECT_FALSE(XmlTryStrToInt(u"12a", i));
    uint32_t u = 0;
    // The unsigned form takes a negative number and wraps it, here to 2^32 - 1.
    EXPECT_TRUE(XmlTryStrToInt(u"-1", u));
    EXPECT_EQ(u, 4294967295u);
    EXPECT_EQ(XmlBoolToStr(true), u"1");
    for (const char16_t* t : {u"TRUE", u"1", u"t"})
        EXPECT_TRUE(XmlStrToBool(t));
    for (const char16_t* t : {u"False", u"0", u"F"})
        EXPECT_FALSE(XmlStrToBool(t));
    EXPECT_EQ(ErrorOf([&] { XmlStrToBool(u"yes"); }), "Invalid boolean value \"yes\"");
    bool b = true;
    // Stricter than XmlStrToBool, which accepted "1" above: the digit is refused here.
    EXPECT_FALSE(XmlTryStrToBool(u"1", b));
    EXPECT_TRUE(XmlTryStrToBool(u"FALSE", b));
    EXPECT_FALSE(b);
}

TEST(XmlValues, DatesAreIso8601BothWays) {
    TDateTime v = EncodeDateTime(2023, 1, 5, 14, 3, 9, 750);
    // The 750 milliseconds are cut off, not rounded up to second 10.
    EXPECT_EQ(XmlDateTimeToStr(v), u"2023-01-05T14:03:09Z");
    // This day lies before day 0, 1899-12-30, so its value is negative. The time of day still has
    // to come out as 06:00.
    EXPECT_EQ(XmlDateTimeToStr(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0)), u"1899-12-29T06:00:00Z");
    struct Case {
        const char16_t* text;
        const char16_t* normal; // nullptr: does not parse
    } cases[] = {
        {u"2000-01-01T12:00:00Z", u"2000-01-01T12:00:00Z"},
        {u"2023-01-05T14:03:09.75Z", u"2023-01-05T14:03:09Z"},
        {u"2023-01-05", u"2023-01-05T00:00:00Z"},
        {u"2023-01-05T14:03", u"2023-01-05T14:03:00Z"},
        {u"2023-01-05T01:30:00+02:00", u"2023-01-04T23:30:00Z"},
        {u"2024-02-29T23:59:59-0100", u"2024-03-01T00:59:59Z"},
        {u"1899-12-29T06:00:00Z", u"1899-12-29T06:00:00Z"},
        {u"2023-02-29", nullptr},
        {u"2023-13-01", nullptr},
        {u"05.01.2023", nullptr},
        {u"2023-01-05T25:00", nullptr},
        {u"", nullptr},
    };
    for (const Case& c : cases) {
        TDateTime d = -1;
        bool ok = XmlTryStrToDateTime(c.text, d);
        EXPECT_EQ(ok, c.normal != nullptr) << Utf8(c.text);
        if (ok) {
            // An offset is worked into the result, which is in UTC: 01:30 at +02:00 becomes 23:30
            // of the day before, and 23:59:59 at -0100 moves from 29 February to 1 March.
            EXPECT_EQ(XmlDateTimeToStr(d), c.normal) << Utf8(c.text);
        } else {
            // Failure gives 0.0, which is also the value of midnight on 1899-12-30, so only the
            // Try form can tell the two apart.
            EXPECT_EQ(XmlStrToDateTime(c.text), 0.0);
        }
    }
    // Day 0 is 1899-12-30, which makes 1900-01-01 day 2.
    EXPECT_DOUBLE_EQ(XmlStrToDateTime(u"1900-01-01"), 2.0);
}

TEST(XmlValues, ConversionsDoNotDependOnTheProcessLocale) {
    // The process locale is only looked at here, never changed by the engine.
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    // Passing nullptr above only asks for the locale, so the check leaves no trace for later
    // tests.
    EXPECT_STREQ(current, "C");
    EXPECT_EQ(XmlFloatToStr(1.5), u"1.5");
}

TEST(XmlValues, StringHashesAndHelpers) {
    EXPECT_EQ(CalcHash_B(u"Properties"), 0xDF9CD057u);
    // This hash is the plain sum of the character codes, 80 + 114 + 111 and so on up to 1069. An
    // empty string therefore gives 0.
    EXPECT_EQ(CalcHash_A(u"Properties"), 1069u);
    EXPECT_EQ(CalcHash_A(u""), 0u);
    // Positions count from 1, yet a character that is not found gives -1 and not 0.
    EXPECT_EQ(CPos(u'/', u"a/b/c"), 2);
    EXPECT_EQ(RCPos(u'/', u"a/b/c"), 4);
    EXPECT_EQ(CPos(u'x', u"abc"), -1);
    UnicodeString rest = u"a:b:c";
    // Returns the part before the first separator and cuts it, separator included, from the
    // variable passed in. Without a separator the whole text is returned and the variable ends up
    // empty, as the second call shows.
    EXPECT_EQ(SplitAtChar(u':', rest), u"a");
    EXPECT_EQ(rest, u"b:c");
    rest = u"abc";
    EXPECT_EQ(SplitAtChar(u':', rest), u"abc");
    EXPECT_EQ(rest, u"");
    EXPECT_EQ(NameOfQName(u"x:c"), u"c");
    EXPECT_EQ(NameOfQName(u"c"), u"c");
    // Line breaks inside the text are passed over.
    auto bytes = XPGDecodeBase64("SGVs\r\nbG8=");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello");
    // The closing = may be missing: three characters still give two bytes.
    bytes = XPGDecodeBase64("YWI");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ab");
    UnicodeString t = u"\r\na\tb\r\nc\n";
    HtmlCheckText(t);
    // Line breaks at either end vanish, and the pair \r\n in the middle becomes one space.
    EXPECT_EQ(t, u"a\tb c"); // TABs are kept
    t = u"a\n\rb\r\rc";
    HtmlCheckText(t);
    // A pair of different break characters counts as one break in either order, but two equal ones
    // count twice: \n\r gives one space and \r\r gives two.
    EXPECT_EQ(t, u"a b  c");
}

TEST(XmlValues, ErrorSinkWordsAndForwardsReports) {
    TXpgPErrors errors;
    int calls = 0;
    errors.SetErrorEvent([&](TXpgPErrors& sender) {
        ++calls;
        EXPECT_EQ(&sender, &errors);
    });
    errors.Error(xemUnknownElement, u"foo", 0);
    // The last argument is the row, written in front of the message even when it is 0.
    EXPECT_EQ(errors.FErrorText, u"Row 0: Unknown Element \"foo\"");
    errors.Error(xemUnknownAttribute, u"x:bar", 3);
    EXPECT_EQ(errors.FErrorText, u"Row 3: Unknown Attribute \"x:bar\"");
    EXPECT_EQ(calls, 2);
    // Reports are worded and passed on but not collected, so the count stays 0 after two of them.
    EXPECT_EQ(errors.Count(), 0);
}

} // namespace xpgPUtils_test
