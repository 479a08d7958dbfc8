/*
 * Drives QvStr through growth, assignment, formatting, conversion, comparison and storage calls,
 * then compares text, length and capacity with exact values. The tests keep their strings in
 * Owned, whose destructor calls destroy, so a block is released even when an expectation fails.
 * Steps within a test mostly work on one string and build on the text and block left by the step
 * before, so their order matters. Bytes above 0x7F in the expected text are Windows-1250 letters.
 */
#include "base/qv_str.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Destroys the string at the end of a test.
struct Owned {
    QvStr s;
    // Release is an explicit call. A bare QvStr in these tests either has no block or shares one
    // that an Owned string destroys.
    ~Owned() { s.destroy(); }
};

} // namespace

TEST(QvStr, GrowthPolicies) {
    Owned o;
    QvStr& s = o.s;
    s.set("abc");
    s.reset();
    EXPECT_EQ(s.length(), 0);
    EXPECT_STREQ(s.c_str(), "");
    // Emptying keeps the block: the 4 bytes are the three characters and the terminator that set
    // made room for.
    EXPECT_EQ(s.capacity(), 4);

    Owned p;
    for (int i = 0; i < 5; ++i) {
        p.s.add(char('a' + i));
        // The first add gives 3 bytes, enough for two characters and the terminator. The third
        // character needs a fourth byte, so the block goes to 9 and the other adds fit without
        // growing again.
        EXPECT_EQ(p.s.capacity(), i < 2 ? 3 : 9);
    }
    EXPECT_EQ(p.s.length(), 5);
    EXPECT_STREQ(p.s.c_str(), "abcde");
    p.s.add('\0');
    // A zero character ends a text, so adding one leaves the length at 5.
    EXPECT_EQ(p.s.length(), 5);
}

TEST(QvStr, AssignmentForms) {
    Owned o;
    QvStr& s = o.s;
    const char bytes[] = {'a', 'b', 'c', 0};
    s.set_size(bytes, 4);
    EXPECT_STREQ(s.c_str(), "abc");
    // The size of 4 counts the zero byte, the length does not.
    EXPECT_EQ(s.length(), 3);
    s.set_size(bytes, 0);
    EXPECT_EQ(s.length(), 0);
    s.sprintf("%d-%s", 12, "x");
    EXPECT_STREQ(s.c_str(), "12-x");
    EXPECT_EQ(s.length(), 4);
    EXPECT_EQ(s.capacity(), 5);
    // A count above the length copies the whole text, a count of 0 leaves the old text in place,
    // and 3 cuts "world" to "wor".
    s.set_substr("hello", 10);
    EXPECT_STREQ(s.c_str(), "hello");
    s.set_substr("world", 0);
    EXPECT_STREQ(s.c_str(), "hello");
    s.set_substr("world", 3);
    EXPECT_STREQ(s.c_str(), "wor");
    s.set(2.5);
    EXPECT_STREQ(s.c_str(), "2.500000");
    s.as_int(-17);
    EXPECT_STREQ(s.c_str(), "-17");
    s = u"Łódź";
    // UTF-16 becomes one byte per letter. The literal is split because d is a hex digit and would
    // be read as part of the \xF3 escape.
    EXPECT_STREQ(s.c_str(), "\xA3\xF3"
                            "d\x9F");
    s.cpyncat("a", "b", nullptr);
    EXPECT_STREQ(s.c_str(), "ab");
    // A list that starts with null holds nothing to copy, and the old text stays instead of being
    // emptied.
    s.cpyncat(nullptr, "", nullptr);
    EXPECT_STREQ(s.c_str(), "ab");
    s.set(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.length(), 0);
    EXPECT_TRUE(s.has_block());
    // A part of its own text as source.
    s.set("abcdef");
    s.set(s.get() + 2);
    EXPECT_STREQ(s.c_str(), "cdef");
    // The source ends at the very terminator the append overwrites, so the number of characters to
    // copy has to be known before writing.
    s.add(s.get());
    EXPECT_STREQ(s.c_str(), "cdefcdef");
    // The same where the block has to grow (and may move) first.
    Owned g;
    g.s.set("abc"); // capacity 4
    g.s.set_size(g.s.get(), 4);
    EXPECT_STREQ(g.s.c_str(), "abc");
    g.s.set_substr(g.s.get(), 3);
    EXPECT_STREQ(g.s.c_str(), "abc");
    g.s.add(g.s.get(), 3);
    EXPECT_STREQ(g.s.c_str(), "abcabc");
}

// Formatting with the string's own text among the arguments (or as the
// format): the arguments are read before the block grows or is written.
TEST(QvStr, FormattingItsOwnText) {
    Owned o;
    QvStr& s = o.s;
    s.set("abc"); // capacity 4: every form below has to grow
    // Three copies and two dashes make 11 characters, so the block of 4 has to be enlarged while
    // the arguments still point into it.
    s.sprintf("%s-%s-%s", s.c_str(), s.c_str(), s.c_str());
    EXPECT_STREQ(s.c_str(), "abc-abc-abc");
    s.add_sprintf("+%s", s.c_str());
    EXPECT_STREQ(s.c_str(), "abc-abc-abc+abc-abc-abc");
    s.set("%s!");
    s.sprintf(s.c_str(), "x");
    EXPECT_STREQ(s.c_str(), "x!");
    // Room enough: the text is still read before it is overwritten.
    Owned r;
    r.s.alloc_buff_size(64);
    r.s.set("ab");
    r.s.sprintf("<%s>", r.s.c_str());
    EXPECT_STREQ(r.s.c_str(), "<ab>");
    r.s.add_sprintf("%s", r.s.c_str());
    EXPECT_STREQ(r.s.c_str(), "<ab><ab>");
}

TEST(QvStr, Utf8WithAndWithoutBreaks) {
    Owned o;
    o.s.set_utf8("a\nb", true);
    EXPECT_STREQ(o.s.c_str(), "a<br>b");
    o.s.set_utf8("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", false);
    // A two-byte UTF-8 letter shrinks to one byte, such as C5 BC to BF.
    EXPECT_STREQ(o.s.c_str(), "za\xBF\xF3\xB3\xE6");
    o.s.set_utf8("", false);
    // Empty input leaves the old text, unlike set with an empty or null text.
    EXPECT_STREQ(o.s.c_str(), "za\xBF\xF3\xB3\xE6");
}

TEST(QvStr, AppendingAndEditing) {
    Owned o;
    QvStr& s = o.s;
    s.add("ab");
    s.add(u"ć");
    s.add_sprintf("%03d", 7);
    s.add("z", 1);
    // The null marks the end of the list; the call has no other way to know how many texts follow.
    s.ncat("1", "2", nullptr);
    EXPECT_STREQ(s.c_str(), "ab\xE6"
                            "007z12");
    Owned t;
    t.s.set("  a b  ");
    t.s.trim();
    EXPECT_STREQ(t.s.c_str(), "a b");
    EXPECT_EQ(t.s.length(), 3);
    t.s.set("   ");
    t.s.trim();
    EXPECT_EQ(t.s.length(), 0);
    t.s.set("abcdef");
    t.s.delete_last_n_char(2);
    EXPECT_STREQ(t.s.c_str(), "abcd");
    t.s.delete_last_n_char(10);
    EXPECT_STREQ(t.s.c_str(), "");
    t.s.set("a\r\nb\n");
    Owned u;
    // The result goes into the argument, which here starts without a block.
    t.s.delete_all_r_n_char(u.s);
    EXPECT_STREQ(u.s.c_str(), "ab");
    Owned n;
    n.s.ncat("x", nullptr);
    EXPECT_STREQ(n.s.c_str(), "x");
}

TEST(QvStr, ComparisonAndSearch) {
    Owned o;
    QvStr& s = o.s;
    QvStr none;
    EXPECT_TRUE(none == static_cast<const char*>(nullptr));
    s.set("");
    EXPECT_FALSE(s.has_block()); // emptying keeps (here: no) block
    s.set("x");
    s.reset();
    // A block with an empty text equals "" but not null; only a string without a block equals
    // null.
    EXPECT_FALSE(s == static_cast<const char*>(nullptr));
    EXPECT_TRUE(s == "");
    EXPECT_TRUE(s != none);
    s.set("file.xml");
    EXPECT_TRUE(s.ends_with("XML"));
    EXPECT_FALSE(s.ends_with("a.file.xml"));
    EXPECT_FALSE(none.ends_with(""));
    EXPECT_EQ(s.contains("le."), s.get() + 2);
    EXPECT_EQ(s.contains("zz"), nullptr);
    EXPECT_EQ(none.contains("a"), nullptr);
    EXPECT_TRUE(s.same_text("file.xml"));
    EXPECT_FALSE(s.same_text(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(none.same_text(QvStr()));
    Owned c;
    c.s.set("\xA3\xF3"
            "d\x9F"); // Łódź
    EXPECT_TRUE(c.s.equals_i("\xB3\xD3"
                             "D\x8F"));
    EXPECT_FALSE(c.s.equals("\xB3\xD3"
                            "D\x8F"));
    // By byte value Ł (A3) would also come after M (4D), so the order has to be that of the
    // alphabet.
    EXPECT_GT(c.s.compare("Lz"), 0); // Ł comes after L
    EXPECT_LT(c.s.compare("Mz"), 0); // and before M
    EXPECT_EQ(c.s.compare_i(UnicodeString(u"łódź")), 0);
    // A copy that shares the block is made on purpose only.
    static_assert(!std::is_copy_constructible_v<QvStr>);
    // A plain QvStr, not an Owned: the one block is destroyed through c alone.
    QvStr shared = c.s.share();
    EXPECT_EQ(shared.get(), c.s.get());
}

TEST(QvStr, StorageOperations) {
    Owned o;
    QvStr& s = o.s;
    s.alloc_buff_size(10);
    EXPECT_EQ(s.capacity(), 10);
    EXPECT_EQ(s.length(), 0);
    s.alloc_buff_size(5);
    // A smaller request never shrinks the block.
    EXPECT_EQ(s.capacity(), 10);
    s.set_buff_len(3);
    EXPECT_EQ(s.length(), 3);
    s.reset(40);
    // Here the argument counts characters, and one byte is added for the terminator;
    // alloc_buff_size takes the size in bytes as it is.
    EXPECT_EQ(s.capacity(), 41);
    s.check_space(100);
    EXPECT_GE(s.capacity(), 101);
    Owned other;
    other.s.set("moved");
    // The text moves from the argument into s, and the argument is left without a block.
    s.move_into(other.s);
    EXPECT_STREQ(s.c_str(), "moved");
    EXPECT_FALSE(other.s.has_block());
}
