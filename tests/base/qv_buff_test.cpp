/*
 * Exercises QvBuff, a growing byte block with a read cursor: typed values are appended at the end
 * and taken back from the cursor in the same order. Reads that don't fit throw or answer a default
 * or null, and the tests check that the cursor stays put. Others follow who owns the bytes, since
 * a buffer can be a view of memory it must neither resize nor free. The counted forms put a length
 * in front of the contents, in memory as well as on file handles, and comparing raw bytes pins
 * that layout.
 */
#include "base/qv_buff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/mmsm.h"
#include "base/qv_str.h"
#include "base/qvfl.h"
#include "base/short_date.h"
#include "tests/common/temp_dir.h"

namespace {

// A buffer holding the given bytes, cursor at the start.
void load(QvBuff& b, const std::string& bytes) {
    // The size goes along, so zero bytes inside the string are loaded like the others.
    b.cpy(bytes.data(), unsigned(bytes.size()));
}

// The length, not a terminator, decides how much is compared, so embedded zeros count. The test
// for null keeps a null pointer out of the std::string constructor.
std::string bytes_of(const QvBuff& b) {
    return std::string(b.data ? b.data : "", b.length);
}

// Both pointers must lie in the same block. With a null cursor the difference means nothing, so a
// test reads, loads or sets the cursor before it asks.
size_t offset(const QvBuff& b) {
    return size_t(b.cursor - b.data);
}

} // namespace

// The block doesn't record what kind of value comes next, so the reads below must follow the
// writes in exactly the same order and with matching kinds.
TEST(QvBuff, TypedValuesRoundTrip) {
    QvBuff b;
    Qv_Short_Date date;
    date.set(2024, 5, 17);
    win::GUID guid{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    QvBuff inner;
    load(inner, std::string("\0ab", 3));
    QvStr qv;
    qv.set("qv text");
    const std::string ansi = "ansi";

    b.add_bool(true);
    b.add_char('x');
    b.add_uchar(0xE9);
    b.add_ushort(0xBEEF);
    b.add_short(-2);
    b.add_int(-123456);
    b.add_uint32(0xDEADBEEF);
    b.add_float(1.5f);
    b.add_uint64(0x0102030405060708ull);
    b.add_double(-2.25);
    b.add_cstr("zero");
    b.add_wstr(u"wide ł");
    b.add_len_cstr("counted");
    b.add_len_wstr(u"licznik ż");
    b.add_qv_str(&qv);
    b.add_ansi_str(&ansi);
    b.add_wide_str(u"unicode");
    b.add_qv_buff(&inner);
    b.add_qv_date(&date);
    b.add_guid(guid);
    // With a null source add_mem only makes room for the three bytes and returns its address; the
    // caller fills it before another append can move the block.
    std::memcpy(b.add_mem(3, nullptr), "mem", 3);

    // Appending doesn't place the cursor. It is set after the last append, when the block has
    // stopped moving.
    b.cursor = b.data;
    EXPECT_TRUE(b.get_bool());
    EXPECT_EQ(b.get_char(), 'x');
    EXPECT_EQ(b.get_uchar(), 0xE9);
    EXPECT_EQ(b.get_ushort(), 0xBEEF);
    // The two bytes of -2 come back as 0xFFFE, and the cast to short restores the sign.
    EXPECT_EQ(short(b.get_ushort()), -2);
    EXPECT_EQ(b.get_int(), -123456);
    EXPECT_EQ(b.get_uint32(), 0xDEADBEEFu);
    EXPECT_EQ(b.get_float(), 1.5f);
    EXPECT_EQ(b.get_uint64(), 0x0102030405060708ull);
    EXPECT_EQ(b.get_double(), -2.25);
    EXPECT_STREQ(b.get_cstr(), "zero");
    UnicodeString w;
    // The result counts bytes with the terminator: 6 characters and a zero are 7 units of 2 bytes,
    // so 14. The narrow "ansi" below gives 4 + 1 = 5 in the same way.
    EXPECT_EQ(b.set_wide_str(&w), 14);
    EXPECT_EQ(w, u"wide ł");
    EXPECT_STREQ(b.get_len_cstr(), "counted");
    char16_t* counted = b.dup_len_wstr();
    EXPECT_EQ(UnicodeString(counted), u"licznik ż");
    // The dup_ readers hand over a copy of their own, which the caller releases with free; the
    // get_ readers point into the block.
    std::free(counted);
    QvStr back;
    b.set_qv_str(&back);
    EXPECT_STREQ(back.c_str(), "qv text");
    back.destroy();
    qv.destroy();
    std::string a;
    EXPECT_EQ(b.set_ansi_str(&a), 5);
    EXPECT_EQ(a, "ansi");
    EXPECT_EQ(b.get_wide_str(u"default"), u"unicode");
    QvBuff view;
    EXPECT_TRUE(b.set_sub_buff(&view));
    // The view shares the bytes of b, so it is good only as long as that block stays where it is.
    EXPECT_FALSE(view.owns_data);
    EXPECT_EQ(bytes_of(view), std::string("\0ab", 3));
    Qv_Short_Date read_date;
    b.set_qv_date(&read_date);
    EXPECT_EQ(read_date.value, date.value);
    const win::GUID g = b.get_guid(win::GUID{});
    EXPECT_EQ(std::memcmp(&g, &guid, sizeof g), 0);
    char mem[3];
    EXPECT_TRUE(b.set_mem(mem, 3));
    EXPECT_EQ(std::string(mem, 3), "mem");
    // Ending exactly at the length shows that the reads together took as many bytes as the writes
    // added.
    EXPECT_EQ(offset(b), size_t(b.length));
    // Nothing is left: throwing reads throw, defaulted ones answer the default.
    EXPECT_THROW(b.get_uchar(), QvReadException);
    EXPECT_EQ(b.get_double(4.5), 4.5);
}

TEST(QvBuff, ShortReadThrowsOrDefaultsAndKeepsTheCursor) {
    QvBuff b;
    load(b, "abc");
    EXPECT_THROW(b.get_int(), QvReadException);
    EXPECT_EQ(offset(b), 0u);
    EXPECT_EQ(b.get_int(7), 7);
    EXPECT_EQ(offset(b), 0u);
    // The low byte comes first: 'a' is 0x61 and 'b' is 0x62, so the value is 0x6261. One byte is
    // left, too few for the next read.
    EXPECT_EQ(b.get_ushort(), 'a' | ('b' << 8));
    EXPECT_EQ(b.get_ushort(9), 9);
    EXPECT_EQ(offset(b), 2u);
    Qv_Short_Date date;
    date.value = 77;
    b.set_qv_date(&date);
    EXPECT_EQ(date.value, 0); // doesn't fit: no date
}

TEST(QvBuff, NullCursorReadsFromTheStart) {
    QvBuff b;
    b.add_int(42);
    // Nothing has placed the cursor yet; the first read takes null as the start of the block and
    // then moves on from there.
    ASSERT_EQ(b.cursor, nullptr);
    EXPECT_EQ(b.get_int(), 42);
    EXPECT_EQ(offset(b), 4u);
    QvBuff empty;
    EXPECT_EQ(empty.get_int(5), 5);
    EXPECT_EQ(empty.get_cstr(), nullptr);
    EXPECT_EQ(empty.get_len_wstr(), nullptr);
}

TEST(QvBuff, CountedTextsOfNullAndEmpty) {
    QvBuff b;
    b.add_len_cstr(nullptr);
    b.add_len_cstr("");
    b.add_len_wstr(nullptr);
    b.add_len_wstr(u"");
    // The count is 16 bits, in bytes, and includes the terminator. Null is a count of 0 alone; an
    // empty text is 1 and a zero byte, or 2 and a zero unit. That makes 2 + 3 + 2 + 4 = 11 bytes,
    // and keeps null and empty apart when read back.
    EXPECT_EQ(bytes_of(b), std::string("\0\0\1\0\0\0\0\2\0\0\0", 11));
    b.cursor = b.data;
    EXPECT_EQ(b.get_len_cstr(), nullptr);
    const char* empty = b.get_len_cstr();
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(b.get_len_wstr(), nullptr);
    EXPECT_EQ(offset(b), 7u);
    const char16_t* wide_empty = b.get_len_wstr();
    ASSERT_NE(wide_empty, nullptr);
    EXPECT_EQ(offset(b), b.length);
}

// Every reader of a counted block checks the count against what is left; a
// damaged count never reads past the end.
TEST(QvBuff, DamagedCountsAreCaught) {
    struct Case {
        std::string bytes;
        const char* what;
    } cases[] = {
        {std::string("\x05\x00"
                     "abcd",
                     6),
         "count one beyond the end"},
        {std::string("\xFF\xFF"
                     "x",
                     3),
         "count far beyond the end"},
        {std::string("\x05", 1), "half a count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QvBuff b;
        load(b, c.bytes);
        // The old text must go even when the read fails, so that a caller never takes stale
        // characters for the result.
        char text[8] = "junk";
        b.set_len_cstr(text);
        EXPECT_STREQ(text, "");
        char16_t wtext[8] = u"junk";
        b.set_len_wstr(wtext);
        EXPECT_EQ(wtext[0], 0);
        // The narrow readers throw on a damaged count, while the wide ones below answer null:
        // callers of the two have to check in different ways.
        EXPECT_THROW(b.get_len_cstr(), QvReadException);
        EXPECT_THROW(b.dup_len_cstr(), QvReadException);
        EXPECT_EQ(b.get_len_wstr(), nullptr);
        EXPECT_EQ(b.dup_len_wstr(), nullptr);
        QvStr s;
        s.set("old");
        // A string that can't be read is replaced too, by the given default or else by an empty
        // text; "old" must not survive.
        b.set_qv_str(&s);
        EXPECT_STREQ(s.c_str(), "");
        b.set_qv_str(&s, "fallback");
        EXPECT_STREQ(s.c_str(), "fallback");
        s.destroy();
        // Each reader above began at the same damaged count, which works only because none of them
        // moved the cursor on failure.
        EXPECT_EQ(offset(b), 0u);
    }
}

TEST(QvBuff, CountedTextWithoutTerminatorIsRefused) {
    QvBuff b;
    load(b, std::string("\x03\x00"
                        "abc"
                        "\x04\x00"
                        "a\0b\0",
                        11));
    EXPECT_THROW(b.get_len_cstr(), QvReadException);
    EXPECT_EQ(offset(b), 0u);
    char text[4];
    b.set_len_cstr(text); // the copy is ended inside its count
    // The count of 3 covers just "abc", so the third byte gives way to the terminator. The cursor
    // still passes the whole block, 2 + 3 = 5 bytes, and reaches the wide text.
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(b.get_len_wstr(), nullptr); // "a\0b\0" has no wide terminator
    EXPECT_EQ(offset(b), 5u);
}

TEST(QvBuff, TextsWithoutTerminatorBeforeTheEnd) {
    QvBuff b;
    load(b, "abc");
    EXPECT_EQ(b.get_cstr(), nullptr);
    EXPECT_EQ(b.dup_cstr(), nullptr);
    EXPECT_EQ(b.get_wstr(), nullptr);
    std::string a = "keep";
    // A result of 0 means that nothing was read, and the target keeps its old text, unlike the
    // counted readers, which empty it.
    EXPECT_EQ(b.set_ansi_str(&a), 0);
    EXPECT_EQ(a, "keep");
    EXPECT_EQ(b.get_wide_str(u"default"), u"default");
    EXPECT_EQ(offset(b), 0u);
    EXPECT_EQ(b.get_mem(4), nullptr);
    // Only three bytes are left, so the request for four is refused before the null target could
    // be written to.
    EXPECT_FALSE(b.set_mem(nullptr, 4));
    EXPECT_EQ(b.get_mem(3), b.data);
    EXPECT_EQ(offset(b), 3u);
    // An empty text gives null and moves over its terminator.
    load(b, std::string("\0x\0", 3));
    // Null also stands for an empty text here, so only the cursor tells the cases apart: it moves
    // by one for an empty text and stays for a missing terminator.
    EXPECT_EQ(b.get_cstr(), nullptr);
    EXPECT_EQ(offset(b), 1u);
    EXPECT_STREQ(b.get_cstr(), "x");
}

TEST(QvBuff, SubBufferCounts) {
    QvBuff b;
    b.add_uint32(10);
    // The temporary string lives until the end of the statement, long enough for add to copy its
    // nine bytes.
    b.add(std::string(9, 'x').data(), 9);
    b.cursor = b.data;
    QvBuff other;
    EXPECT_THROW(b.set_sub_buff(&other), QvReadException);
    // The count had been read before the shortage showed, so the cursor has to go back over those
    // four bytes as well.
    EXPECT_EQ(offset(b), 0u);

    QvBuff zero;
    zero.add_uint32(0);
    zero.add_int(5);
    zero.cursor = zero.data;
    other.add_cstr("owned");
    // A count of 0 is no error: the answer is false, the target gives up the text it owned and
    // becomes empty, and the cursor passes the count, so the next value is the 5.
    EXPECT_FALSE(zero.set_sub_buff(&other));
    EXPECT_FALSE(other.owns_data);
    EXPECT_EQ(other.length, 0u);
    EXPECT_EQ(zero.get_int(), 5);
}

TEST(QvBuff, ViewsRefuseAppending) {
    char memory[8] = "abcdefg";
    QvBuff b;
    // The length is 7, which leaves the terminator of the 8-byte array outside the view.
    b.set_ext_buffer(memory, 7);
    EXPECT_THROW(b.add_int(1), QvReadException);
    EXPECT_THROW(b.add_char('x'), QvReadException);
    EXPECT_EQ(b.get_char(), 'a');
    b.set_int_buffer();
    b.add_int(1);
    // Back on its own memory the buffer starts empty: only the 4 bytes of the integer count, none
    // of the 7 viewed ones.
    EXPECT_EQ(b.length, 4u);
}

// A view never resizes or frees the memory it shows: writes that need room
// move its bytes into a block of its own first, and new contents never go
// into the viewed memory.
TEST(QvBuff, ViewsCopyBeforeTheyChange) {
    char memory[8] = "abcdefg";
    {
        QvBuff b;
        b.set_ext_buffer(memory, 7);
        b.cpy("xyz", 3);
        EXPECT_TRUE(b.owns_data);
        EXPECT_EQ(bytes_of(b), "xyz");
        b.set_ext_buffer(memory, 4);
        b.cursor = b.data + 2;
        // The argument is room wanted beyond the present length, not a total: 4 bytes in use and
        // 10 more give the capacity of at least 14 checked below.
        char* room = b.set_buff_len(10);
        ASSERT_NE(room, memory);
        EXPECT_TRUE(b.owns_data);
        EXPECT_EQ(bytes_of(b), "abcd"); // the viewed bytes, now its own
        // The cursor keeps its distance from the start although the bytes now lie in another
        // block.
        EXPECT_EQ(offset(b), 2u);
        EXPECT_GE(b.capacity, 14u);
        b.add("!", 1);
        EXPECT_EQ(bytes_of(b), "abcd!");
    }
    // Checked after the buffer has been destroyed, so its end is covered too: the array is on the
    // stack and must not be freed.
    EXPECT_STREQ(memory, "abcdefg");

    // A sub-buffer is a view of its parent's bytes: reading a counted block
    // into it replaces its contents with memory of its own.
    QvBuff parent;
    parent.add_uint32(3);
    parent.add("sub", 3);
    parent.cursor = parent.data;
    QvBuff sub;
    ASSERT_TRUE(parent.set_sub_buff(&sub));
    EXPECT_FALSE(sub.owns_data);
    TempDir dir;
    const auto path = dir.wide("block.bin");
    const int h = qvfl_open(path.c_str(), QVFL_RDWR | QVFL_CREAT | QVFL_TRUNC);
    ASSERT_GE(h, 0);
    QvBuff block;
    block.add("a longer block", 14);
    // The result counts the contents only; the length written in front of them isn't included.
    EXPECT_EQ(block.qvfl_write_len_buff(h), 14);
    qvfl_lseek(h, 0, 0);
    EXPECT_TRUE(sub.qvfl_read_len_buff(h));
    EXPECT_TRUE(sub.owns_data);
    EXPECT_EQ(bytes_of(sub), "a longer block");
    qvfl_close(h);
    // The sub-buffer owns memory by now, so it is made a view of the parent again before the copy
    // is tried.
    parent.cursor = parent.data;
    ASSERT_TRUE(parent.set_sub_buff(&sub));
    sub.cpy("12", 2);
    EXPECT_EQ(bytes_of(parent), std::string("\x03\0\0\0sub", 7)); // the parent is untouched
}

TEST(QvBuff, AFailedLengthWriteFails) {
    TempDir dir;
    dir.write("r.bin", "");
    const auto path = dir.wide("r.bin");
    const int h = qvfl_open(path.c_str(), QVFL_RDONLY);
    ASSERT_GE(h, 0);
    QvBuff empty; // no bytes to write: only the length can fail
    // The handle is open for reading only, so the count can't be written; the failure must not be
    // hidden by the zero bytes that follow it.
    EXPECT_LT(empty.qvfl_write_len_buff(h), 0);
    qvfl_close(h);
}

TEST(QvBuff, GrowthSteps) {
    QvBuff b;
    b.add("abc", 3);
    EXPECT_EQ(b.capacity, 3u);
    b.add("d", 1);
    EXPECT_EQ(b.capacity, 4u); // exactly the missing bytes
    b.add_char('e');
    // The full block of 4 becomes 4 * 2 + 2 = 10, which spares a new allocation for every single
    // byte. The added 2 gives an empty block room as well.
    EXPECT_EQ(b.capacity, 10u); // single bytes double plus 2
    EXPECT_EQ(bytes_of(b), "abcde");
}

TEST(QvBuff, OverlongCountedTextIsCutAndTheStreamStaysReadable) {
    const std::string narrow(70000, 'n');
    const UnicodeString wide(40000, u'w');
    QvBuff b;
    b.add_len_cstr(narrow.c_str());
    b.add_len_wstr(wide.c_str());
    b.add_int(99);
    b.cursor = b.data;
    // A 16-bit count reaches 65535, and one of those bytes is the terminator, which leaves 65534
    // characters.
    EXPECT_EQ(std::strlen(b.get_len_cstr()), 65534u);
    char16_t* w = b.dup_len_wstr();
    ASSERT_NE(w, nullptr);
    // Wide texts need an even count, so at most 65534 bytes: 32767 units, of which the last is the
    // terminator.
    EXPECT_EQ(UnicodeString(w).size(), 32766u);
    std::free(w);
    // This value is found only if the counts written match the shortened texts and not the
    // original lengths.
    EXPECT_EQ(b.get_int(), 99);
}

TEST(QvBuff, WholeFilesInAndOut) {
    TempDir dir;
    const auto path = dir.wide("out.bin");
    dir.write("out.bin", std::string(100, 'o')); // longer than what is written
    QvBuff b;
    b.add_cstr("new");
    b.cursor = b.data + 2; // the cursor doesn't matter
    // Despite its name, get_file_name writes the buffer to the file, and all of it from the start.
    // The old 100 bytes must be cut off, not just overwritten at the front.
    EXPECT_EQ(b.get_file_name(path), 1);
    EXPECT_EQ(read_file(dir.path() / "out.bin"), std::string("new\0", 4));

    QvBuff in;
    in.add("<", 1);
    EXPECT_EQ(in.add_file_name(path), 1);
    EXPECT_EQ(bytes_of(in), std::string("<new\0", 5));
    EXPECT_LT(in.add_file_name(dir.wide("missing")), 0);
    // A failed read adds nothing, so what was collected before stays usable.
    EXPECT_EQ(in.length, 5u);
    EXPECT_LT(b.get_file_name(dir.wide("no/such/folder")), 0);

    QvBuff view;
    char memory[2] = {};
    view.set_ext_buffer(memory, 2);
    EXPECT_THROW(view.add_file_name(path), QvReadException);
}

TEST(QvBuff, CountedBlocksOnHandles) {
    TempDir dir;
    const auto path = dir.wide("blocks.bin");
    QvBuff b;
    b.add_cstr("block one");
    int h = mmsm_open(path.c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(b.std_write_len_buff(h));
    mmsm_lseek(h, 0, 0);
    QvBuff back;
    EXPECT_TRUE(back.std_read_len_buff(h));
    EXPECT_EQ(bytes_of(back), bytes_of(b));
    EXPECT_EQ(back.cursor, back.data);
    // A count beyond the end of the file reads nothing.
    mmsm_lseek(h, 0, 0);
    // Only the count is replaced; the few bytes of the old block behind it are far fewer than it
    // promises.
    mmsm_write_uint32(h, 0x7FFFFFF0);
    mmsm_lseek(h, 0, 0);
    EXPECT_FALSE(back.std_read_len_buff(h));
    // The buffer held "block one" until now; a failed read empties it, so old contents can't pass
    // for new ones.
    EXPECT_EQ(back.length, 0u);
    mmsm_close(h);

    h = qvfl_open(path.c_str(), QVFL_RDWR | QVFL_CREAT | QVFL_TRUNC);
    ASSERT_GE(h, 0);
    EXPECT_EQ(b.qvfl_write_len_buff(h), int32_t(b.length));
    qvfl_lseek(h, 0, 0);
    EXPECT_TRUE(back.qvfl_read_len_buff(h));
    EXPECT_EQ(bytes_of(back), bytes_of(b));
    qvfl_lseek(h, 0, 0);
    // Taken as a signed 32-bit number this count is -256, so a check in signed arithmetic alone
    // would let it through.
    const uint32_t huge = 0xFFFFFF00u;
    qvfl_write(h, &huge, 4);
    qvfl_lseek(h, 0, 0);
    EXPECT_FALSE(back.qvfl_read_len_buff(h));
    EXPECT_EQ(back.length, 0u);
    qvfl_close(h);
}

TEST(QvBuff, AppendingAndViews) {
    QvBuff b;
    b.add("abc", 3);
    EXPECT_EQ(b.length, 3u);
    b.add(nullptr, 2); // reserves only
    // The two reserved bytes belong to the length at once, although nothing has been copied into
    // them.
    EXPECT_EQ(b.length, 5u);
    b.add("x", 0);
    EXPECT_EQ(b.length, 5u);
    b.add_char('z');
    EXPECT_EQ(b.capacity, 12u); // twice 5, plus 2
    char memory[4] = {'v', 'i', 'e', 'w'};
    QvBuff view;
    view.set_ext_buffer(memory, 4);
    EXPECT_FALSE(view.owns_data);
    EXPECT_THROW(view.add("x", 1), QvReadException);
    EXPECT_THROW(view.add_char('x'), QvReadException);
    view.set_int_buffer();
    view.cpy("copy", 4);
    EXPECT_EQ(std::string(view.data, view.length), "copy");
    EXPECT_EQ(view.cursor, view.data);
}

// Bytes a buffer is given may lie in its own block: appending them makes the
// block grow (and move, so the old block is freed), and copying a part of the
// block over its start moves bytes within it. Each case starts from a block
// exactly as long as its bytes, so that every append grows it.
TEST(QvBuff, ItsOwnBytesAsTheSource) {
    const std::string start = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::string n = std::string("\x24\0\0\0", 4); // 36 as a 32-bit count
    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer type, so each case works only on the
        // buffer it is handed.
        void (*run)(QvBuff&);
        std::string expected;
    };
    const Case cases[] = {
        {"append the whole", [](QvBuff& b) { b.add(b.data, int(b.length)); }, start + start},
        {"append a part", [](QvBuff& b) { b.add(b.data + 10, 6); }, start + "abcdef"},
        {"append the whole counted", [](QvBuff& b) { b.add_qv_buff(&b); }, start + n + start},
        {"add_mem of a part", [](QvBuff& b) { b.add_mem(4, b.data + 30); }, start + "uvwx"},
        {"append a text ending in the block",
         [](QvBuff& b) {
             // The last character becomes a terminator, so the text at 34 is just "y" and its zero
             // is the final byte of the block. The append has to copy both after the block has
             // moved.
             b.data[35] = 0;
             b.add_cstr(b.data + 34);
         },
         start.substr(0, 35) + std::string("\0y\0", 3)},
        {"append a counted text from the block",
         [](QvBuff& b) {
             // From 33 on the text is "xy" and its zero, so a count of 3 goes in front of it.
             // Writing the count may already move the block the text lies in.
             b.data[35] = 0;
             b.add_len_cstr(b.data + 33);
         },
         start.substr(0, 35) + std::string("\0\x03\0xy\0", 6)},
        {"copy the whole over itself", [](QvBuff& b) { b.cpy(b.data, b.capacity); }, start},
        {"copy a later part to the start", [](QvBuff& b) { b.cpy(b.data + 4, 20); },
         start.substr(4, 20)},
        {"copy a part that overlaps its place", [](QvBuff& b) { b.cpy(b.data + 1, 34); },
         start.substr(1, 34)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvBuff b;
        load(b, start);
        ASSERT_EQ(b.capacity, b.length);
        // Memory right after the block, so that growing it has to move it.
        std::unique_ptr<char[]> neighbour(new char[64]);
        c.run(b);
        EXPECT_EQ(bytes_of(b), c.expected);
        // The cursor must follow the block to its new place, or it would point into freed memory.
        EXPECT_EQ(offset(b), 0u);
    }
}
