/*
 * Checks the copying helpers at the edges of their buffers: bounded copies and joins, heap copies
 * that the caller frees, and fixed-width fields. In the bounded calls the size is that of the
 * whole buffer, terminator included, and a text that does not fit is cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/str_copy.h"

TEST(StrCopy, BoundedCopies) {
    char one[1] = {'x'};
    str_n_cpy(one, "abc", 1);
    EXPECT_EQ(one[0], 0);
    char buf[6];
    EXPECT_STREQ(str_n_cpy(buf, "abcdefgh", 6), "abcde");
    EXPECT_STREQ(str_n_cpy(buf, nullptr, 6), "");
    std::memcpy(buf, "kept", 5);
    // A size of 0 leaves no room even for a terminator, so the buffer is not touched.
    str_n_cpy(buf, "zzz", 0);
    EXPECT_STREQ(buf, "kept");
    // Four letters, one more and the terminator fill the 6 bytes, so 2345 is dropped.
    str_n_cat(buf, "12345", 6);
    EXPECT_STREQ(buf, "kept1");
    str_n_cat(buf, "x", 6); // already full
    EXPECT_STREQ(buf, "kept1");
    char guard[8] = "";
    // nullptr ends the list of parts; without it the call could not tell where the arguments stop.
    str_n_cpycat(guard, 5, "ab", "cd", "ef", nullptr);
    EXPECT_STREQ(guard, "abcd");
    char16_t wide[5];
    wcs_n_cpycat(wide, 5, u"ab", u"cd", u"ef", nullptr);
    EXPECT_EQ(std::u16string(wide), u"abcd");
    char small[5];
    EXPECT_STREQ(strcpycat(small, sizeof small, "abc", "def"), "abcd");
    char16_t wsmall[8];
    EXPECT_EQ(std::u16string(wcscpycat(wsmall, 8, u"ab", u"cd")), u"abcd");
}

TEST(StrCopy, HeapCopies) {
    EXPECT_EQ(str_dup(nullptr), nullptr);
    EXPECT_EQ(wcs_dup(nullptr), nullptr);
    char* text = strdup_n_cpycat("a", "b", "c", nullptr);
    EXPECT_STREQ(text, "abc");
    // The old block is handed over: just the returned pointer is freed afterwards.
    text = strdup_n_cat(text, "d", "e", nullptr);
    EXPECT_STREQ(text, "abcde");
    std::free(text);
    char* fresh = strdup_n_cat(nullptr, "x", nullptr);
    EXPECT_STREQ(fresh, "x");
    std::free(fresh);
    uint64_t size = 0;
    void* block = malloc_max(4096, 1024, &size);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(size, 4096u);
    std::free(block);
}

TEST(StrCopy, FieldsAndNormalising) {
    char buf[16];
    // The 7 covers the whole source: 2 spaces, ab, 2 spaces and the 0xA0 byte.
    EXPECT_STREQ(strcpy_and_norm(buf, "  ab  \xA0", 7), "ab");
    EXPECT_STREQ(strcpy_and_norm(buf, nullptr, 5), "");
    EXPECT_EQ(strcpy_and_norm(nullptr, "x", 5), nullptr);
    EXPECT_STREQ(str_copy_expand(buf, "abcdef", 4), "abcd");
    EXPECT_STREQ(str_copy_expand(buf, "ab", 4), "ab  ");
    std::strcpy(buf, "ab");
    // Of the 3 spare columns the odd one goes to the left.
    EXPECT_STREQ(center_string(buf, 5), "  ab ");
    std::strcpy(buf, "abcdef");
    EXPECT_STREQ(center_string(buf, 5), "abcdef");
    std::strcpy(buf, "ab");
    // The 5 includes the terminator, so the text grows to 4 characters, which is also the result.
    EXPECT_EQ(insert_spaces_at_end(buf, 5), 4);
    EXPECT_STREQ(buf, "ab  ");
}
