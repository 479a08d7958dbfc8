/*
 * Converts fixed texts between UTF-8, UTF-16 and Windows-1250 and compares the results with
 * literal bytes or code units. Whole-string conversions, the decoder of a single sequence and the
 * functions that append to a string are tested apart, and the lookup by code page number comes
 * last. Ill-formed input isn't reported as an error: it turns into U+FFFD, or into a question mark
 * when the target is Windows-1250.
 */
#include "platform/win/code_page.h"

#include <gtest/gtest.h>

using namespace win;

TEST(CodePage, Utf8RoundTripOfPolishAndAstralText) {
    const std::u16string text = u"Zażółć gęślą jaźń \u20AC \U0001F600";
    const std::string utf8 = wide_to_utf8(text);
    EXPECT_EQ(utf8,
              "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84 "
              "\xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_to_wide(utf8), text);
}

// One U+FFFD stands for each byte that can't be used, not for each broken sequence. In the last
// case E2 82 starts a three-byte character, but x doesn't continue it, so the two bytes give two
// replacements and x is then read normally.
TEST(CodePage, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string input;
        std::u16string expected;
    } cases[] = {
        {"a\xC3", u"a\uFFFD"},                             // cut sequence at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\x80x", u"\uFFFDx"},                             // stray continuation byte
        {"\xE2\x82x", u"\uFFFD\uFFFDx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_to_wide(c.input), c.expected) << c.input;
}

// A length of 0 means that no valid sequence starts the input, which covers the empty string too.
// Bytes after the sequence are ignored, so "\xC5\x82x" still gives 2.
TEST(CodePage, OneUtf8Sequence) {
    struct Case {
        std::string input;
        size_t length;
        char32_t code_point;
    } cases[] = {
        {"a", 1, U'a'},
        {"\xC5\x82x", 2, U'ł'},
        {"\xE2\x82\xAC", 3, U'€'},
        {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"", 0, 0},
        {"\x80", 0, 0},             // continuation byte
        {"\xC1\xBF", 0, 0},         // overlong
        {"\xE0\x9F\xBF", 0, 0},     // overlong
        {"\xED\xBF\xBF", 0, 0},     // surrogate
        {"\xF4\x90\x80\x80", 0, 0}, // above U+10FFFF
        {"\xE2\x82", 0, 0},         // cut by the end
        {"\xE2\x82x", 0, 0},        // broken
    };
    for (const auto& c : cases) {
        char32_t code_point = 0;
        EXPECT_EQ(utf8_sequence(c.input, code_point), c.length) << c.input;
        // On failure only the length counts; what the output variable then holds is no part of the
        // contract checked here.
        if (c.length) {
            EXPECT_EQ(code_point, c.code_point) << c.input;
        }
    }
}

// The values sit at the edges of the encoded lengths: 0x7FF is the last code point of two bytes,
// 0xFFFF the last of three, and 0x10000 the first that needs four bytes, or a surrogate pair in
// UTF-16.
TEST(CodePage, AppendingCodePoints) {
    struct Case {
        char32_t code_point;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {U'a', "a", u"a"},
        {0x7FF, "\xDF\xBF", u"\u07FF"},
        {0xFFFF, "\xEF\xBF\xBF", u"\uFFFF"},
        {0x10000, "\xF0\x90\x80\x80", u"\U00010000"},
        {0xD800, "\xEF\xBF\xBD", u"\uFFFD"},   // a surrogate is no character
        {0x110000, "\xEF\xBF\xBD", u"\uFFFD"}, // nor is anything above U+10FFFF
    };
    for (const auto& c : cases) {
        // The leading "<" shows that the call appends and doesn't overwrite.
        std::string utf8 = "<";
        append_utf8(utf8, c.code_point);
        EXPECT_EQ(utf8, "<" + c.utf8) << int(c.code_point);
        std::u16string utf16 = u"<";
        append_utf16(utf16, c.code_point);
        EXPECT_EQ(utf16, u"<" + c.utf16) << int(c.code_point);
    }
}

TEST(CodePage, LoneSurrogateBecomesReplacementInUtf8) {
    EXPECT_EQ(wide_to_utf8(std::u16string(1, char16_t(0xD800)) + u"a"), "\xEF\xBF\xBD"
                                                                        "a");
}

TEST(CodePage, AppendingTextKeepsWhatIsThere) {
    std::string out = "x";
    append_utf8(out, u"\u00f6\U0001F600");
    append_utf8(out, std::u16string(1, char16_t(0xDC00))); // a lone surrogate
    EXPECT_EQ(out, "x\xC3\xB6\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(CodePage, Windows1250PolishLetters) {
    const std::string bytes =
        "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
    const std::u16string letters = u"ĄąĆćĘęŁłŃńÓóŚśŹźŻż";
    EXPECT_EQ(cp1250_to_wide(bytes), letters);
    EXPECT_EQ(wide_to_cp1250(letters), bytes);
}

TEST(CodePage, EveryWindows1250ByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        // Starts as true, so the check below also proves that the conversion clears the flag.
        bool defaulted = true;
        // The bytes to which Windows-1250 assigns no character, such as 0x81, must survive as
        // well.
        EXPECT_EQ(wide_to_cp1250(cp1250_to_wide(one), &defaulted), one) << b;
        EXPECT_FALSE(defaulted);
    }
}

TEST(CodePage, UnmappableCharacterBecomesQuestionMark) {
    bool defaulted = false;
    EXPECT_EQ(wide_to_cp1250(u"a\u4E2D\U0001F600b", &defaulted), "a??b");
    EXPECT_TRUE(defaulted);
}

TEST(CodePage, ByCodePageNumber) {
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, "\xC5\x82"), u"ł");
    EXPECT_EQ(MultiByteToWideChar(CP_1250, "\xB3"), u"ł");
    // CP_ACP decodes the same bytes just as CP_UTF8 does, not as Windows-1250.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, "\xC5\x82"), u"ł");
    EXPECT_EQ(WideCharToMultiByte(CP_1250, u"ł"), "\xB3");
    // An unsupported code page gives an empty result in both directions.
    EXPECT_TRUE(MultiByteToWideChar(437, "abc").empty());
    EXPECT_TRUE(WideCharToMultiByte(437, u"abc").empty());
}
