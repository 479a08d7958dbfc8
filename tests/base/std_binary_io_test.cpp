/*
 * Writes values through the std_* helpers into an image file, moves back with mmsm_lseek and reads
 * them again, checking both the results and where a call leaves the file position. Each test opens
 * its own file in its own TempDir, and the Image wrapper closes the handle at the end of the
 * scope. Failure shows in the return value or in a flag owned by the caller; a later good read
 * does not set that flag back to true, so the tests set it again before an independent check.
 */
#include "base/mmsm.h"

#include <gtest/gtest.h>

#include <string>

#include "base/qv_str.h"
#include "base/qvfl.h"
#include "base/std_binary_io.h"
#include "tests/common/scoped_handle.h"
#include "tests/common/temp_dir.h"

// Closes an image or direct handle at the end of a scope.
using Image = ScopedHandle<mmsm_close>;

TEST(StdBinaryIo, RunOfReadsPastTheEndClearsTheFlag) {
    TempDir dir;
    // dir is declared first, so the image is closed before dir is destroyed.
    Image f(mmsm_open(dir.wide("s.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT));
    ASSERT_GE(f.h, 0);
    EXPECT_TRUE(std_write_int(f.h, 11));
    EXPECT_TRUE(std_write_uint32(f.h, 22));
    EXPECT_TRUE(std_write_short(f.h, 33));
    // The file now holds 4 + 4 + 2 = 10 bytes, with the short at offset 8.
    mmsm_lseek(f.h, 0, 0);
    bool ok = true;
    EXPECT_EQ(std_read_int(f.h, &ok), 11);
    EXPECT_EQ(std_read_uint32(f.h, &ok), 22u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std_read_int(f.h, &ok), 0); // only two bytes left
    EXPECT_FALSE(ok);
    mmsm_lseek(f.h, 8, 0);
    EXPECT_EQ(std_read_short(f.h, &ok), 33); // read, but the flag stays false
    EXPECT_FALSE(ok);
    // The position is 10, the end of the file. Starting from 5 shows that a failed read still
    // stores 0.
    int value = 5;
    EXPECT_FALSE(std_read_int(f.h, &value));
    EXPECT_EQ(value, 0);

    mmsm_lseek(f.h, 0, 0);
    ok = true;
    EXPECT_EQ(std_check_uchar(f.h, &ok), 11);
    EXPECT_EQ(mmsm_lseek(f.h, 0, 1), 0); // peeked
    EXPECT_TRUE(std_skip_buffer(f.h, 4));
    // The skip moved the position from 0 to 4, so going back by 2 leaves 2.
    std_seek_back(f.h, 2);
    EXPECT_EQ(mmsm_lseek(f.h, 0, 1), 2);
}

TEST(StdBinaryIo, CountedTextsCheckTheirRoom) {
    TempDir dir;
    Image f(mmsm_open(dir.wide("s.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT));
    ASSERT_GE(f.h, 0);
    bool ok = true;
    EXPECT_TRUE(std_write_len_str(f.h, "abcde", &ok));  // n = 6
    // The count is in bytes and includes the terminator: 4 letters + 1 = 5 units of 2 bytes.
    EXPECT_TRUE(std_write_len_wstr(f.h, u"żółw", &ok)); // n = 10
    EXPECT_TRUE(std_write_len_str(f.h, nullptr, &ok));
    EXPECT_TRUE(ok);

    mmsm_lseek(f.h, 0, 0);
    char small[5];
    EXPECT_FALSE(std_read_len_str(f.h, small, 5, &ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(mmsm_lseek(f.h, 0, 1), 2); // the six bytes stay unread
    mmsm_lseek(f.h, 0, 0);
    ok = true;
    char fits[7];
    EXPECT_TRUE(std_read_len_str(f.h, fits, 7, &ok));
    EXPECT_STREQ(fits, "abcde");
    char16_t wsmall[5];
    // The stored 10 bytes are 5 units, yet a room of 5 is refused; the room of 6 below is enough.
    EXPECT_FALSE(std_read_len_wstr(f.h, wsmall, 5, &ok));
    // The wide text starts after the first text's two-byte count and six bytes.
    mmsm_lseek(f.h, 8, 0);
    ok = true;
    char16_t wide[6];
    EXPECT_TRUE(std_read_len_wstr(f.h, wide, 6, &ok));
    EXPECT_EQ(UnicodeString(wide), u"żółw");
    // The null text was written as an empty one, so reading it replaces the old content.
    char empty[4] = "old";
    EXPECT_TRUE(std_read_len_str(f.h, empty, 4, &ok));
    EXPECT_STREQ(empty, "");
    EXPECT_TRUE(ok);
}

TEST(StdBinaryIo, StringsAndDamagedCounts) {
    TempDir dir;
    Image f(mmsm_open(dir.wide("s.bin").c_str(), MMSM_FILE_IMAGE, QVFL_RDWR | QVFL_CREAT));
    ASSERT_GE(f.h, 0);
    QvStr q;
    q.set("qvstr");
    const std::string s = "string";
    EXPECT_TRUE(std_write_qvstr(f.h, &q));
    EXPECT_TRUE(std_write_string(f.h, &s));
    EXPECT_TRUE(std_write_wstring(f.h, u"wide ę"));
    EXPECT_TRUE(std_write_wstring(f.h, u""));
    const double pi = 3.25;
    EXPECT_TRUE(std_write_double(f.h, &pi));
    q.destroy();

    mmsm_lseek(f.h, 0, 0);
    QvStr qb;
    std::string sb = "old";
    UnicodeString wb = u"old";
    EXPECT_TRUE(std_read_qvstr(f.h, &qb));
    EXPECT_STREQ(qb.c_str(), "qvstr");
    qb.destroy();
    EXPECT_TRUE(std_read_string(f.h, &sb));
    EXPECT_EQ(sb, "string");
    EXPECT_TRUE(std_read_wstring(f.h, wb));
    EXPECT_EQ(wb, u"wide ę");
    EXPECT_TRUE(std_read_wstring(f.h, wb)); // n = 0 leaves the string
    EXPECT_EQ(wb, u"wide ę");
    double d = 0;
    EXPECT_TRUE(std_read_double(f.h, &d));
    EXPECT_EQ(d, 3.25);

    // Counts far beyond the end of the file read nothing and allocate nothing.
    mmsm_chsize(f.h, 0);
    mmsm_lseek(f.h, 0, 0);
    std_write_uint32(f.h, 0x40000000u);
    std_write_short(f.h, -1);
    mmsm_lseek(f.h, 0, 0);
    EXPECT_FALSE(std_read_wstring(f.h, wb));
    EXPECT_EQ(wb, u"wide ę");
    // Offset 4 passes the 32-bit count and reaches the short -1, which the next two readers take
    // as their count.
    mmsm_lseek(f.h, 4, 0);
    EXPECT_FALSE(std_read_string(f.h, &sb));
    mmsm_lseek(f.h, 4, 0);
    QvStr qc;
    EXPECT_FALSE(std_read_qvstr(f.h, &qc));
    EXPECT_STREQ(qc.c_str(), "");
    qc.destroy();
}
