/*
 * Checks how text is broken into lines of a given width, how lines are counted, and how a text is
 * split into tokens. The cutting calls return an array of lines with its count, released with
 * free_cut_string. The tokenizer keeps its state between calls: set_word_string stores the text,
 * then get_word_string is called until it returns null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/str_wrap.h"

TEST(StrWrap, WrapsAtSpacesBreaksAndWidth) {
    // The space at a break is dropped, but a character from breaks stays at the end of its line,
    // as in ab-. A word wider than the line is cut at the width, so abcdefgh at 3 gives abc, def,
    // gh.
    struct Case {
        const char* text;
        int width;
        const char* breaks;
        std::vector<std::string> lines;
    } cases[] = {
        {"ala ma kota", 6, nullptr, {"ala ma", "kota"}},
        {"ala ma kota", 5, nullptr, {"ala", "ma", "kota"}},
        {"abcdefgh", 3, nullptr, {"abc", "def", "gh"}},
        {"ab-cdefg", 5, "-", {"ab-", "cdefg"}},
        {"one\ntwo three", 5, nullptr, {"one", "two", "three"}},
        {"short", 10, nullptr, {"short"}},
    };
    for (const auto& c : cases) {
        int count = -1;
        char** lines = cut_chr_string(c.text, c.width, &count, c.breaks, 0);
        ASSERT_NE(lines, nullptr);
        // A wrong count ends the test here, before the loop could index past either list.
        ASSERT_EQ(count, int(c.lines.size())) << c.text;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(lines[i], c.lines[size_t(i)]) << c.text;
        free_cut_string(lines);
    }
    int count = 7;
    // Null text gives no array and sets the count to 0, replacing the 7.
    EXPECT_EQ(cut_chr_string(static_cast<const char*>(nullptr), 5, &count, nullptr, 0), nullptr);
    EXPECT_EQ(count, 0);
    char16_t** wide = cut_chr_string(u"ala ma kota", 6, &count, nullptr, 4);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(wide[1]), u"kota");
    free_cut_string(wide);
    free_cut_string(static_cast<char**>(nullptr));
}

TEST(StrWrap, LinesAndCounting) {
    char text[] = "ab\nabcd\n";
    int count = 0, longest = 0;
    // The final newline opens a third, empty line. This array is released with plain std::free,
    // not free_cut_string.
    char** lines = line_no_length(&count, &longest, text);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(longest, 4);
    EXPECT_STREQ(lines[2], "");
    std::free(lines);
    char words[] = "ala ma kota";
    // With this flag the space at the break is overwritten by a newline, so the text must be
    // writable.
    EXPECT_EQ(how_many_lines(words, 6, CUT_WRITE_BREAKS), 2);
    EXPECT_STREQ(words, "ala ma\nkota");
    char too_long[] = "a verylongword";
    // A word longer than the width makes the whole count 0.
    EXPECT_EQ(how_many_lines(too_long, 5, 0), 0);
    char newline[] = "a\nb";
    EXPECT_EQ(how_many_lines(newline, 5, CUT_NEWLINE_ENDS_LINE), 2);
    char joined[] = "a\nb";
    // Joined by a space the text is 3 wide and fits one line.
    EXPECT_EQ(how_many_lines(joined, 5, CUT_NEWLINE_TO_SPACE), 1);
    char source[] = "one two three";
    char** cut = cut_string(source, 7, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(cut[0], "one two");
    EXPECT_STREQ(cut[1], "three");
    EXPECT_STREQ(source, "one two three"); // the source is not changed
    free_cut_string(cut);
}

TEST(StrWrap, Tokenizer) {
    char text[] = "ab,c,,longword";
    set_word_string(text, 4, ",", 1);
    int length = 0, offset = 0;
    std::vector<std::string> tokens;
    std::vector<int> offsets;
    // The length must be used to copy a token, as the text continues behind it.
    while (char* token = get_word_string(&length, &offset)) {
        tokens.emplace_back(token, size_t(length));
        offsets.push_back(offset);
    }
    // One comma after a token is consumed and the second of ",," is a token itself; longword is
    // cut at the limit of 4.
    EXPECT_EQ(tokens, (std::vector<std::string>{"ab", "c", ",", "long", "word"}));
    EXPECT_EQ(offsets[0], 1);
    EXPECT_EQ(offsets[1], -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(offset, -1);
}
