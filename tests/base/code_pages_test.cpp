/*
 * Checks the single-byte code page helpers on literal bytes: character classes, letter case,
 * search, conversions and collation. Many of the functions rewrite their argument in place, so
 * they get a writable array or a copy of the string. Some tests reuse one buffer for several
 * calls, and a later check then depends on what the earlier call left there.
 */
#include "base/code_pages.h"

#include <gtest/gtest.h>

#include <string>

TEST(CodePages, CharacterClasses) {
    struct Case {
        // Unsigned, so that bytes from 0x80 up do not become negative table indexes.
        unsigned char byte;
        unsigned char classes;
    } cases[] = {{'5', 0x12},  {'B', 0x14},  {'b', 0x18}, {'\t', 0x21}, {' ', 0x81},  {0xB9, 0x0C},
                 {0xA0, 0x01}, {0xB7, 0x81}, {'!', 0x40}, {0x7F, 0x20}, {0x00, 0x20}, {'g', 0x08}};
    for (const auto& c : cases)
        EXPECT_EQ(w1250_ctype[c.byte], c.classes) << int(c.byte);
}

TEST(CodePages, PolishCase) {
    // The last letter, \xE9, must pass both case conversions unchanged.
    char text[] = "za\xBF\xF3\xB3\xE6 \xE9"; // zażółć é
    w1250_to_upper(text);
    EXPECT_STREQ(text, "ZA\xAF\xD3\xA3\xC6 \xE9");
    w1250_to_lower(text);
    EXPECT_STREQ(text, "za\xBF\xF3\xB3\xE6 \xE9");
    EXPECT_EQ(w1250_to_upper(nullptr), nullptr);
    EXPECT_EQ(w1250_to_u('\x9C'), '\x8C');
    EXPECT_EQ(w1250_to_l('\xA5'), '\xB9');
    // The zeroed fourth byte ends the string for the comparison, whether or not the call for three
    // characters writes a terminator.
    char copy[4] = {};
    cvtn_w1250_u(copy, "a\xB9z", 3);
    EXPECT_STREQ(copy, "A\xA5Z");
}

TEST(CodePages, CaseInsensitiveSearch) {
    // The literal is split before the D because a hex escape takes in every hex digit that follows
    // it.
    const char* text = "\xA3\xD3"
                       "D\x8F"; // ŁÓDŹ
    EXPECT_EQ(str_1250_upr_str(text, "\xB3\xF3"
                                     "d\x9F"),
              text);
    const char* sentence = "ala MA kota";
    // The match ignores case and is returned as a pointer into the searched text, here past the
    // four characters "ala ".
    EXPECT_EQ(str_1250_upr_str(sentence, "ma k"), sentence + 4);
    EXPECT_EQ(str_1250_upr_str(sentence, ""), sentence);
    EXPECT_EQ(str_1250_upr_str("", "a"), nullptr);
    EXPECT_EQ(str_1250_upr_str(sentence, "psa"), nullptr);
    EXPECT_EQ(str_1250_upr_str("ab", "abc"), nullptr);
}

TEST(CodePages, IsoRoundTripRestoresPolishLetters) {
    const std::string polish =
        "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF";
    std::string text = polish;
    w1250_iso2(text.data());
    // Of the eighteen letters only six have another code in ISO 8859-2: \xA5, \xB9, \x8C, \x9C,
    // \x8F and \x9F. The others must stay as they are.
    EXPECT_EQ(text, "\xA1\xB1\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\xA6\xB6\xAC\xBC\xAF\xBF");
    iso2_w1250(text.data());
    EXPECT_EQ(text, polish);
    char out[32];
    w1250_iso2_ds(out, "\x8C!");
    EXPECT_STREQ(out, "\xA6!");
    // With a length of 1 only the first byte is written: the "!" left by the call before must
    // still stand behind it.
    iso2_w1250_dsl(out, "\xB1\xB1", 1);
    EXPECT_EQ(out[0], '\xB9');
    EXPECT_EQ(out[1], '!');
}

TEST(CodePages, Utf8ToWindows1250) {
    struct Case {
        std::string input;
        std::string expected;
    } cases[] = {
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", "za\xBF\xF3\xB3\xE6"}, // zażółć
        {"za\xBF\xF3\xB3\xE6", "za\xBF\xF3\xB3\xE6"},                 // already converted
        {"a\xC2\xA0"
         "b",
         "a b"},
        {"1\xE2\x80\x93"
         "2",
         "1-2"},
        {"\xE2\x80\x9Dq", "\"q"},
        {"\xC2\xB7", "\xB7"},
        {"\xC3\x93", "\xD3"},
        {"\xC5\x9A\xC5\xB9\xC5\xBB", "\x8C\x8F\xAF"},
        {"\xC4\x8C", "\xFF"}, // Č: a letter of the range without a code
        {"\xCB\x99", "\xFF"},
        {"\xC3\xA9", "?"},                // é: unknown sequence
        {"\xC6x", "\xC6x"},               // Ć in Windows-1250
        {"\xE2\x82\xAC", "\xE2\x82\xAC"}, // other three-byte sequences pass
        {"\xE2\x80\x99", "?"},
        {"a\xC4", "a?"}, // cut by the terminator
        {"a\xE2\x80", "a?"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.input;
        utf8_w1250_str(text.data());
        // The string object keeps its old size when the text shrinks in place, so the comparison
        // goes by the terminator.
        EXPECT_STREQ(text.c_str(), c.expected.c_str()) << c.input;
    }
    EXPECT_EQ(utf8_w1250_str(nullptr), nullptr);
}

TEST(CodePages, DosCodePagesAndDiacritics) {
    // Mazovia ą ć ę ł ń ó ś ź ż and capitals to Windows-1250.
    char maz[] = "\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1";
    maz_ibm(maz);
    EXPECT_STREQ(maz, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    // These are the nine small letters in the order used above, so the result equals the first
    // half of the Mazovia bytes.
    char cp852[] = "\xA5\x86\xA9\x88\xE4\xA2\x98\xAB\xBE";
    dos_maz(cp852);
    EXPECT_STREQ(cp852, "\x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7");
    char text[] = "Za\xBF\xF3\xB3\xE6 G\xCA\x8C\x4C\xA5 1\xA0"
                  "234";
    // Besides the letters losing their marks, \xA0 becomes a plain space.
    w1250_ascii(text);
    EXPECT_STREQ(text, "Zazolc GESLA 1 234");
}

TEST(CodePages, Collations) {
    EXPECT_LT(cmp_uascii_uascii("\x8F", "B"), 0); // Ą before B
    EXPECT_EQ(cmp_uascii_uascii("ab", "AB"), 0);
    EXPECT_LT(cmp_uascii_uascii("ab", "abc"), 0);
    EXPECT_LT(cmp_uascii_uascii("\xA1", "\xA0"), 0); // Ż before Ź
    char key[16];
    // The space gives no byte in the key, and the letters get codes of their own: a is 0x41 and b
    // is 0x43.
    convert_polish(key, "a b", 10);
    EXPECT_STREQ(key, "\x41\x43");
    convert_polish(key, "abcdef", 3);
    EXPECT_STREQ(key, "\x41\x43\x44");
    // A limit of 0 still ends the key, so nothing of the previous one remains visible.
    convert_polish(key, "abc", 0);
    EXPECT_STREQ(key, "");
}
