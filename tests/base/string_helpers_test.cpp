/*
 * Checks the string helpers of five headers in one program: copying, editing, comparing, number
 * formatting and wrapping. The same cases stand in the str_* test files of this folder, so a
 * changed expectation has to be edited in both. The tests share no fixtures and build their own
 * buffers; the one common state is the global FormatSettings, which the number parsing reads.
 * Sizes given to the bounded helpers count characters or units with the terminator, not bytes of
 * wide text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/format_settings.h"
#include "base/str_compare.h"
#include "base/str_copy.h"
#include "base/str_edit.h"
#include "base/str_numbers.h"
#include "base/str_wrap.h"

TEST(StrCopy, BoundedCopies) {
    char one[1] = {'x'};
    // A buffer of 1 has room for the terminator alone, so the x is replaced by 0.
    str_n_cpy(one, "abc", 1);
    EXPECT_EQ(one[0], 0);
    char buf[6];
    EXPECT_STREQ(str_n_cpy(buf, "abcdefgh", 6), "abcde");
    EXPECT_STREQ(str_n_cpy(buf, nullptr, 6), "");
    // Five bytes take the terminator along, which the append below needs to find the end.
    std::memcpy(buf, "kept", 5);
    // Size 0 means that nothing may be written, not even a terminator.
    str_n_cpy(buf, "zzz", 0);
    EXPECT_STREQ(buf, "kept");
    // The size is that of the whole buffer, not of the free part: 4 letters + 1 + terminator = 6.
    str_n_cat(buf, "12345", 6);
    EXPECT_STREQ(buf, "kept1");
    str_n_cat(buf, "x", 6); // already full
    EXPECT_STREQ(buf, "kept1");
    char guard[8] = "";
    // The limit of 5 is below the real size of guard. The parts ab and cd fill it, ef is dropped,
    // and nullptr marks the end of the parts.
    str_n_cpycat(guard, 5, "ab", "cd", "ef", nullptr);
    EXPECT_STREQ(guard, "abcd");
    char16_t wide[5];
    wcs_n_cpycat(wide, 5, u"ab", u"cd", u"ef", nullptr);
    EXPECT_EQ(std::u16string(wide), u"abcd");
    char small[5];
    // Four characters and the terminator fill the array, so def adds just its d.
    EXPECT_STREQ(strcpycat(small, sizeof small, "abc", "def"), "abcd");
    char16_t wsmall[8];
    EXPECT_EQ(std::u16string(wcscpycat(wsmall, 8, u"ab", u"cd")), u"abcd");
}

TEST(StrCopy, HeapCopies) {
    EXPECT_EQ(str_dup(nullptr), nullptr);
    EXPECT_EQ(wcs_dup(nullptr), nullptr);
    char* text = strdup_n_cpycat("a", "b", "c", nullptr);
    EXPECT_STREQ(text, "abc");
    // The call takes over the block it extends, so text is replaced by the result and freed once.
    text = strdup_n_cat(text, "d", "e", nullptr);
    EXPECT_STREQ(text, "abcde");
    std::free(text);
    // A null first text acts as an empty one, and the result is a new block.
    char* fresh = strdup_n_cat(nullptr, "x", nullptr);
    EXPECT_STREQ(fresh, "x");
    std::free(fresh);
    uint64_t size = 0;
    // The size actually obtained comes back through the last argument, here the full 4096.
    void* block = malloc_max(4096, 1024, &size);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(size, 4096u);
    std::free(block);
}

TEST(StrCopy, FieldsAndNormalising) {
    char buf[16];
    // Both ends are trimmed, and 0xA0 counts as a space there. The 7 is the full length of the
    // source.
    EXPECT_STREQ(strcpy_and_norm(buf, "  ab  \xA0", 7), "ab");
    EXPECT_STREQ(strcpy_and_norm(buf, nullptr, 5), "");
    // With no destination there is nowhere to write, so the result is null; a null source above
    // gave an empty text.
    EXPECT_EQ(strcpy_and_norm(nullptr, "x", 5), nullptr);
    // The field is exactly 4 wide: longer text is cut, shorter text is padded with spaces on the
    // right.
    EXPECT_STREQ(str_copy_expand(buf, "abcdef", 4), "abcd");
    EXPECT_STREQ(str_copy_expand(buf, "ab", 4), "ab  ");
    std::strcpy(buf, "ab");
    // 5 - 2 = 3 spare columns are split as 2 on the left and 1 on the right.
    EXPECT_STREQ(center_string(buf, 5), "  ab ");
    std::strcpy(buf, "abcdef");
    // Text wider than the field is kept whole, not cut.
    EXPECT_STREQ(center_string(buf, 5), "abcdef");
    std::strcpy(buf, "ab");
    // Unlike the width in center_string, this 5 includes the terminator, so 2 spaces are added and
    // 4 is returned.
    EXPECT_EQ(insert_spaces_at_end(buf, 5), 4);
    EXPECT_STREQ(buf, "ab  ");
}

TEST(StrEdit, EditingInPlace) {
    char buf[16] = "abcd";
    EXPECT_STREQ(delete_char(buf, 1), "acd");
    // Index 10 lies behind the text, which stays unchanged.
    EXPECT_STREQ(delete_char(buf, 10), "acd");
    EXPECT_STREQ(insert_char(buf, 1, 'b', sizeof buf), "abcd");
    char tight[5] = "abcd";
    // The array is full with 4 letters and the terminator, so the insert is refused rather than
    // pushing out the d.
    EXPECT_STREQ(insert_char(tight, 0, 'x', sizeof tight), "abcd"); // no room
    char16_t wide[8] = u"ac";
    insert_char(wide, 1, u'b', 8);
    EXPECT_EQ(std::u16string(wide), u"abc");
    std::strcpy(buf, "a-b_c");
    EXPECT_STREQ(remove_chars(buf, '-', '_'), "abc");
    std::strcpy(buf, "abca");
    // The returned pointer marks the place of the removed character; a character that is not found
    // gives null.
    EXPECT_EQ(del_chr(buf, 'c'), buf + 2);
    EXPECT_STREQ(buf, "aba");
    EXPECT_EQ(del_chr(buf, 'z'), nullptr);
    std::strcpy(buf, "a\r\nb\nc");
    // A \r\n pair counts as one line end and gives one space.
    EXPECT_STREQ(change_end_line_to_space(buf), "a b c");
    std::strcpy(buf, "1,5,6");
    EXPECT_STREQ(change_comma_into_period(buf), "1.5.6");
    char out[16];
    // The literal is split because the digits of 234 would otherwise continue the hex escape.
    EXPECT_STREQ(clear_all_commas(out, "1\xA0"
                                       "234"),
                 "1234");
    // In code page 852 these bytes are ć and Ć, while the comparison tests use Windows-1250 bytes.
    EXPECT_STREQ(str_pl_to_upper(out, "ab\x86", 16), "AB\x8F");
    // The cast selects between the narrow and wide overloads; null counts as empty.
    EXPECT_TRUE(str_is_empty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(str_is_empty(u""));
}

TEST(StrEdit, TrimmingAndSpaces) {
    char buf[32] = " \xA0  \xA0 ";
    // Text made up of spaces alone must trim to nothing without running past either end.
    EXPECT_STREQ(trim(buf), "");
    std::strcpy(buf, "  a b \xA0 ");
    EXPECT_STREQ(trim(buf), "a b");
    char16_t wide[16] = u"  x\u00A0 ";
    EXPECT_EQ(std::u16string(wtrim(wide)), u"x");
    EXPECT_EQ(trim(nullptr), nullptr);
    std::strcpy(buf, "a\t\t b  c");
    // Tabs count as spaces here, and a mixed run becomes one plain space.
    EXPECT_STREQ(remove_duplicate_spaces(buf), "a b c");
    std::strcpy(buf, " a\tb ");
    EXPECT_STREQ(remove_all_spaces(buf), "ab");
    EXPECT_EQ(len_without_spaces(" a b "), 2);
    // Null means that no character other than a space was found.
    EXPECT_EQ(skip_space(const_cast<char*>("   ")), nullptr);
    std::strcpy(buf, "one two  three");
    EXPECT_EQ(find_next_word(buf, 0), 4);
    // From the start of two, the next word begins at 9, after both spaces.
    EXPECT_EQ(find_next_word(buf, 4), 9);
    EXPECT_EQ(find_prev_word(buf, 9), 4);
    EXPECT_EQ(find_prev_word(buf, 2), 0);
    // Deleting from 4 takes two and both spaces behind it, so three moves up to 4.
    del_next_word(buf, 4);
    EXPECT_STREQ(buf, "one three");
    // The returned 4 is the cursor's new place after three is gone; the space before it stays.
    EXPECT_EQ(del_prev_word(buf, 9), 4);
    EXPECT_STREQ(buf, "one ");
    UnicodeString s = u"a   b   c";
    // The range covers the run at 1 to 3, and the run starting at 5 keeps its three spaces.
    remove_multiple_spaces(s, 1, 5);
    EXPECT_EQ(s, u"a b   c");
    // -1 extends the range to the end, so the second run shrinks too.
    remove_multiple_spaces(s, 1, -1);
    EXPECT_EQ(s, u"a b c");
}

TEST(StrEdit, SearchMaskWords) {
    using V = std::vector<UnicodeString>;
    EXPECT_EQ(cut_search_mask(u"ala ma"), (V{u"ala", u"ma"}));
    // Spaces inside quotes belong to the word, and the quotes are left out of it.
    EXPECT_EQ(cut_search_mask(u"\"ala ma\" kota"), (V{u"ala ma", u"kota"}));
    // Runs of spaces are not merged: the second space ends an empty word.
    EXPECT_EQ(cut_search_mask(u"a  b"), (V{u"a", u"", u"b"}));
    EXPECT_EQ(cut_search_mask(u"a "), (V{u"a", u""}));
    // Two quotes in a row inside a quoted word give one quote and do not close it.
    EXPECT_EQ(cut_search_mask(u"\"say \"\"hi\"\"\""), (V{u"say \"hi\""}));
    EXPECT_EQ(cut_search_mask(u"\"open"), (V{u"open"}));
    // An empty mask gives no words at all, not one empty word.
    EXPECT_TRUE(cut_search_mask(u"").empty());
}

TEST(StrCompare, NullsAndCase) {
    EXPECT_EQ(str_cmp(nullptr, nullptr), 0);
    // Null and empty are different here: null comes first.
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
    // Passing addresses of the entries matches the way qsort calls its comparer.
    EXPECT_GT(str_ptr_cmp(&list[0], &list[1]), 0);
}

// Digit runs compare by value, so plik2 comes before plik10. Digits after a period or comma
// compare as a fraction, so 1.5 is above 1.25, and both signs are equal. In v1.txt no digit
// follows the period, so the letters t and d decide.
TEST(StrCompare, PolishNaturalOrder) {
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
        // The size of the result is not fixed, so just its sign is compared.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // A very long number does not run past its buffer.
    const std::string long_a = "n" + std::string(3000, '9');
    // The texts differ in the x behind 3000 equal digits, so the comparison must go on after the
    // digit run.
    const std::string long_b = long_a + "x";
    EXPECT_LT(strcmp_pl_i_dig(long_a.c_str(), long_b.c_str()), 0);
}

// Grouping counts digits from the period leftwards and leaves the sign out, so -123 gets no
// separator. A nonzero width is a limit for the whole text: 1234567.25 would take 12 columns and
// stays as it is at 11.
TEST(StrNumbers, DigitGrouping) {
    struct Case {
        const char* input;
        int width;
        const char* expected;
    } cases[] = {
        {"123", 0, "123"},
        {"123.456", 0, "123.456"},
        {"1234,5", 0,
         "1\xA0"
         "234.5"},
        {"1234567", 0,
         "1\xA0"
         "234\xA0"
         "567"},
        {"-1234.5", 0,
         "-1\xA0"
         "234.5"},
        {"-123", 0, "-123"},
        {"1234567", 9,
         "1\xA0"
         "234\xA0"
         "567"},
        {"1234567", 8, "1234567"}, // does not fit the width
        {"1234567.25", 11, "1234567.25"},
    };
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.input);
        put_commas(buf, c.width, sizeof buf);
        EXPECT_STREQ(buf, c.expected) << c.input;
    }
    char tight[9] = "1234567"; // one byte short of the grouped text
    // The grouped text needs 9 characters + the terminator = 10, and the array has 9.
    put_commas(tight, 0, sizeof tight);
    EXPECT_STREQ(tight, "1234567");
    char16_t wide[16] = u"12345.5";
    put_commas(wide, 0, 16);
    EXPECT_EQ(std::u16string(wide), u"12\u00A0345.5");
}

TEST(StrNumbers, EditCommasMovesTheCursor) {
    char buf[32] = "12\xA0"
                   "3456";
    int cursor = 3;
    // One digit moves over the separator, so the length stays 7, and with it the cursor.
    EXPECT_EQ(edit_commas(buf, &cursor, sizeof buf), 7);
    EXPECT_STREQ(buf, "123\xA0"
                      "456");
    EXPECT_EQ(cursor, 3);
    char grow[32] = "1234";
    cursor = 4;
    edit_commas(grow, &cursor, sizeof grow);
    // The text grew from 4 to 5 characters and the cursor stays at its end.
    EXPECT_EQ(cursor, 5);
}

TEST(StrNumbers, DisplayTextsHexAndRoman) {
    // The comma applies to the two parses below that contain one; the setting is global, so it
    // goes to a period before the test ends.
    FormatSettings.DecimalSeparator = u',';
    EXPECT_DOUBLE_EQ(double_from_str(u"1\u00A0234,5"), 1234.5);
    // Leading spaces are skipped and the text after the number is ignored.
    EXPECT_DOUBLE_EQ(double_from_str(u"  -2,25 zł"), -2.25);
    EXPECT_DOUBLE_EQ(double_from_str(u"abc"), 0.0);
    FormatSettings.DecimalSeparator = u'.';
    char hex[16];
    EXPECT_STREQ(str_to_hex(hex, "\x01\xAB\xFF", 3), "01ABFF");
    char bytes[8];
    // Two digits make one byte, so 6 digits give 3. The result is the byte count, and -1 reports
    // bad input.
    EXPECT_EQ(hex_to_str(bytes, "01ABFF"), 3);
    EXPECT_EQ(std::memcmp(bytes, "\x01\xAB\xFF", 3), 0);
    EXPECT_EQ(hex_to_str(bytes, ""), 0);
    EXPECT_EQ(hex_to_str(bytes, "0"), -1);
    EXPECT_EQ(hex_to_str(bytes, "0G"), -1);
    // Lowercase digits are refused, in line with the uppercase that str_to_hex writes.
    EXPECT_EQ(hex_to_str(bytes, "ab"), -1);
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"MMXIV", 2014}, {"MCMXC", 1990}, {"IIII", 4}, {"XLIX", 49},
                 {"IV", 4},       {"CDXLIV", 444}, {"IM", -1},  {"IC", -1},
                 {"", 0},         {"mmxiv", -1},   {"VX", -1},  {nullptr, -1}};
    // The message replaces a null text, which must not be streamed as a C string.
    for (const auto& c : cases)
        EXPECT_EQ(roman2arabic(c.text), c.value) << (c.text ? c.text : "null");
}

// A line may fill the width exactly: ala ma is 6 wide, so it stays together at 6 and is split at
// 5. A newline in the text always ends a line.
TEST(StrWrap, WrapsAtSpacesBreaksAndWidth) {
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
        // Starting from -1 shows that the call itself sets the count.
        int count = -1;
        char** lines = cut_chr_string(c.text, c.width, &count, c.breaks, 0);
        ASSERT_NE(lines, nullptr);
        ASSERT_EQ(count, int(c.lines.size())) << c.text;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(lines[i], c.lines[size_t(i)]) << c.text;
        free_cut_string(lines);
    }
    int count = 7;
    EXPECT_EQ(cut_chr_string(static_cast<const char*>(nullptr), 5, &count, nullptr, 0), nullptr);
    EXPECT_EQ(count, 0);
    char16_t** wide = cut_chr_string(u"ala ma kota", 6, &count, nullptr, 4);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(wide[1]), u"kota");
    free_cut_string(wide);
    // Releasing a null array is allowed; the cast picks the overload.
    free_cut_string(static_cast<char**>(nullptr));
}

TEST(StrWrap, LinesAndCounting) {
    char text[] = "ab\nabcd\n";
    int count = 0, longest = 0;
    // Two newlines make three lines, and the longest, abcd, has 4 characters.
    char** lines = line_no_length(&count, &longest, text);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(longest, 4);
    EXPECT_STREQ(lines[2], "");
    std::free(lines);
    char words[] = "ala ma kota";
    EXPECT_EQ(how_many_lines(words, 6, CUT_WRITE_BREAKS), 2);
    // The break is written into the caller's own text, over the space, so its length does not
    // change.
    EXPECT_STREQ(words, "ala ma\nkota");
    char too_long[] = "a verylongword";
    // verylongword cannot fit in 5, and 0 reports that for the whole text.
    EXPECT_EQ(how_many_lines(too_long, 5, 0), 0);
    char newline[] = "a\nb";
    EXPECT_EQ(how_many_lines(newline, 5, CUT_NEWLINE_ENDS_LINE), 2);
    char joined[] = "a\nb";
    // The same text gave 2 lines above; here the newline counts as a space, and a b fits in 5.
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
    // Tokens are limited to 4 characters and separated by commas. text has to stay alive through
    // the loop, since get_word_string is given no text of its own.
    set_word_string(text, 4, ",", 1);
    int length = 0, offset = 0;
    std::vector<std::string> tokens;
    std::vector<int> offsets;
    while (char* token = get_word_string(&length, &offset)) {
        tokens.emplace_back(token, size_t(length));
        offsets.push_back(offset);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"ab", "c", ",", "long", "word"}));
    EXPECT_EQ(offsets[0], 1);
    // The token c starts at index 3, so the offset is not its position in the text.
    EXPECT_EQ(offsets[1], -1);
    // The final call, which returned null, also reset both outputs.
    EXPECT_EQ(length, 0);
    EXPECT_EQ(offset, -1);
}
