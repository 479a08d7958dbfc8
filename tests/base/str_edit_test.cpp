/*
 * Exercises the helpers that edit text in place, trim it, move between words and split a search
 * mask. Most cases refill one buffer and check both the text and the returned pointer or index.
 * Which bytes count as space differs between helpers, so the expected texts also fix that choice
 * for each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/str_edit.h"

TEST(StrEdit, EditingInPlace) {
    char buf[16] = "abcd";
    EXPECT_STREQ(delete_char(buf, 1), "acd");
    // An index past the end changes nothing.
    EXPECT_STREQ(delete_char(buf, 10), "acd");
    EXPECT_STREQ(insert_char(buf, 1, 'b', sizeof buf), "abcd");
    char tight[5] = "abcd";
    EXPECT_STREQ(insert_char(tight, 0, 'x', sizeof tight), "abcd"); // no room
    char16_t wide[8] = u"ac";
    insert_char(wide, 1, u'b', 8);
    EXPECT_EQ(std::u16string(wide), u"abc");
    std::strcpy(buf, "a-b_c");
    EXPECT_STREQ(remove_chars(buf, '-', '_'), "abc");
    std::strcpy(buf, "abca");
    // The result points to where the removed character stood, which now holds the final a.
    EXPECT_EQ(del_chr(buf, 'c'), buf + 2);
    EXPECT_STREQ(buf, "aba");
    EXPECT_EQ(del_chr(buf, 'z'), nullptr);
    // The pair \r\n becomes one space, not two.
    std::strcpy(buf, "a\r\nb\nc");
    EXPECT_STREQ(change_end_line_to_space(buf), "a b c");
    std::strcpy(buf, "1,5,6");
    EXPECT_STREQ(change_comma_into_period(buf), "1.5.6");
    char out[16];
    // The commas here are 0xA0 group separators, the ones put_commas writes.
    EXPECT_STREQ(clear_all_commas(out, "1\xA0"
                                       "234"),
                 "1234");
    // 0x86 and 0x8F are ć and Ć in code page 852, not in Windows-1250.
    EXPECT_STREQ(str_pl_to_upper(out, "ab\x86", 16), "AB\x8F");
    // The cast picks the narrow overload, since a bare nullptr would fit the wide one too.
    EXPECT_TRUE(str_is_empty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(str_is_empty(u""));
}

TEST(StrEdit, TrimmingAndSpaces) {
    char buf[32] = " \xA0  \xA0 ";
    EXPECT_STREQ(trim(buf), "");
    std::strcpy(buf, "  a b \xA0 ");
    EXPECT_STREQ(trim(buf), "a b");
    char16_t wide[16] = u"  x\u00A0 ";
    EXPECT_EQ(std::u16string(wtrim(wide)), u"x");
    EXPECT_EQ(trim(nullptr), nullptr);
    std::strcpy(buf, "a\t\t b  c");
    EXPECT_STREQ(remove_duplicate_spaces(buf), "a b c");
    std::strcpy(buf, " a\tb ");
    EXPECT_STREQ(remove_all_spaces(buf), "ab");
    EXPECT_EQ(len_without_spaces(" a b "), 2);
    // With nothing but spaces there is no character to point to, so the result is null.
    EXPECT_EQ(skip_space(const_cast<char*>("   ")), nullptr);
    std::strcpy(buf, "one two  three");
    // The words start at 0, 4 and 9; from inside the first word, at 2, going back gives 0.
    EXPECT_EQ(find_next_word(buf, 0), 4);
    EXPECT_EQ(find_next_word(buf, 4), 9);
    EXPECT_EQ(find_prev_word(buf, 9), 4);
    EXPECT_EQ(find_prev_word(buf, 2), 0);
    // The spaces after the deleted word go with it.
    del_next_word(buf, 4);
    EXPECT_STREQ(buf, "one three");
    // The cursor stood at the end, 9; the result is its new place, where three began.
    EXPECT_EQ(del_prev_word(buf, 9), 4);
    EXPECT_STREQ(buf, "one ");
    UnicodeString s = u"a   b   c";
    // The first run, at 1 to 3, shrinks to one space, while the run starting at 5 keeps its three.
    // An end of -1 means up to the end of the text.
    remove_multiple_spaces(s, 1, 5);
    EXPECT_EQ(s, u"a b   c");
    remove_multiple_spaces(s, 1, -1);
    EXPECT_EQ(s, u"a b c");
}

TEST(StrEdit, SearchMaskWords) {
    using V = std::vector<UnicodeString>;
    EXPECT_EQ(cut_search_mask(u"ala ma"), (V{u"ala", u"ma"}));
    EXPECT_EQ(cut_search_mask(u"\"ala ma\" kota"), (V{u"ala ma", u"kota"}));
    // Each single space outside quotes separates, so two in a row, or one at the end, give an
    // empty word.
    EXPECT_EQ(cut_search_mask(u"a  b"), (V{u"a", u"", u"b"}));
    EXPECT_EQ(cut_search_mask(u"a "), (V{u"a", u""}));
    // Inside quotes a doubled quote stands for one quote; a quote left open runs to the end of the
    // mask.
    EXPECT_EQ(cut_search_mask(u"\"say \"\"hi\"\"\""), (V{u"say \"hi\""}));
    EXPECT_EQ(cut_search_mask(u"\"open"), (V{u"open"}));
    EXPECT_TRUE(cut_search_mask(u"").empty());
}

TEST(StrEdit, ScansStopAtTheSpaceClass) {
    // The space class is 0x09-0x0D, 0x20, 0xA0 and the middle dot 0xB7.
    char text[] = "ab\xB7\t \xA0"
                  "cd";
    // The space bytes take indexes 2 to 5, between ab at 0 and cd at 6.
    char* const end_of_word = text + 2;
    char* const next_word = text + 6;
    EXPECT_EQ(skip_till_space(text), end_of_word);
    EXPECT_EQ(skip_spaces(end_of_word), next_word);
    EXPECT_EQ(skip_till_space(next_word), text + 8); // the terminator
    // Backwards from the last space: at most `steps` steps.
    EXPECT_EQ(backskip_spaces(text + 5, 5), text + 1);
    EXPECT_EQ(backskip_spaces(text + 5, 2), text + 3); // none found: as far as it may go
    EXPECT_EQ(backskip_till_space(text + 7, 7), text + 5);
    EXPECT_EQ(backskip_till_space(text + 1, 1), text); // the start of the text
    char right[] = "a \xB7 \xA0";
    EXPECT_STREQ(trim_right(right), "a \xB7"); // only 0x20 and 0xA0 go at the end
    char16_t wide[] = u"a\u00B7 \u00A0";
    EXPECT_EQ(std::u16string(wtrim_right(wide)), u"a\u00B7");
}
