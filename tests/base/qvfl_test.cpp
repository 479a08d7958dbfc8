/*
 * Exercises a file layer that hands out small integer handles, takes its open flags as one number
 * and reports a failed open as -1 with errno set. Handle closes its file at the end of its scope,
 * so the inner blocks make sure the data is written and the file free before it is read back by
 * name. Other tests cover the translation of flags into Windows values, the reuse of handles,
 * sharing, positions, and helpers that copy or delete files. The files live in a TempDir made by
 * the test.
 */
#include "base/qvfl.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/std_files.h"
#include "tests/common/scoped_handle.h"
#include "tests/common/temp_dir.h"

using Handle = ScopedHandle<qvfl_close>;

TEST(Qvfl, CreationFlags) {
    TempDir dir;
    const auto path = dir.wide("a.txt");
    dir.write("a.txt", "old content");
    {
        // The flags are 0x100 for create and 0x001 for write only. Without 0x200 the file keeps
        // its 11 bytes, and the three written ones replace just "old".
        Handle keep(qvfl_open(path.c_str(), 0x101)); // create, write only: no truncation
        ASSERT_GE(keep.h, 0);
        EXPECT_EQ(qvfl_filelength(keep.h), 11u);
        EXPECT_EQ(qvfl_write(keep.h, "NEW", 3), 3);
    }
    EXPECT_EQ(read_file(dir.path() / "a.txt"), "NEW content");
    {
        Handle replace(qvfl_open(path.c_str(), 0x4301)); // text, create, truncate, write
        ASSERT_GE(replace.h, 0);
        EXPECT_EQ(qvfl_write(replace.h, "x", 1), 1);
    }
    EXPECT_EQ(read_file(dir.path() / "a.txt"), "x");
    // Cleared first, so that a value left by an earlier call cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(qvfl_open(path.c_str(), 0x500), -1); // create exclusive of an existing file
    // An existing file gives the same errno as a missing one, so callers cannot tell the two apart
    // by it.
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(qvfl_open(dir.wide("missing").c_str(), 0), -1);
    EXPECT_EQ(errno, ENOENT); // a missing file is not "too many open files"
}

TEST(Qvfl, FlagMappingsTable) {
    struct Case {
        uint32_t flags;
        // The low two bits select the access. The dispositions are those of CreateFile: 1 create
        // new, 2 create always, 3 open existing, 4 open always, 5 truncate existing. Exclusive
        // (0x400) counts only together with create (0x100): 0x400 alone gives 3 and 0x600 gives 5,
        // but 0x700 gives 1, ahead of truncate.
        uint32_t access, disposition;
    } cases[] = {
        {0x0000, 0x80000000u, 3}, {0x0001, 0x40000000u, 3}, {0x0002, 0xC0000000u, 3},
        {0x0003, 0x0001u, 3},     {0x0100, 0x80000000u, 4}, {0x0200, 0x80000000u, 5},
        {0x0600, 0x80000000u, 5}, {0x0300, 0x80000000u, 2}, {0x0500, 0x80000000u, 1},
        {0x0700, 0x80000000u, 1}, {0x0400, 0x80000000u, 3}, {0xC000, 0x80000000u, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_desired_access(c.flags), c.access) << c.flags;
        EXPECT_EQ(get_creation_disposition(c.flags), c.disposition) << c.flags;
    }
    // The flags say what to deny, the result says what others may do: 1 is read and 2 is write.
    // Denying writes (0x20) therefore gives 1, and no flag at all gives 3, both allowed.
    EXPECT_EQ(get_share_mode(0x10), 0u);
    EXPECT_EQ(get_share_mode(0x20), 1u);
    EXPECT_EQ(get_share_mode(0x30), 2u);
    EXPECT_EQ(get_share_mode(0x40), 3u);
    EXPECT_EQ(get_share_mode(0), 3u);
}

TEST(Qvfl, SlotsAreReusedAndLookedUpByName) {
    TempDir dir;
    const auto a = dir.wide("a");
    const auto b = dir.wide("b");
    // Plain integers instead of Handle, because the test closes them itself and checks the
    // results.
    const int first = qvfl_open(a.c_str(), 0x102);
    const int second = qvfl_open(b.c_str(), 0x102);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(qvfl_is_opened(a.c_str()));
    EXPECT_EQ(qvfl_get_handle(b.c_str()), second);
    EXPECT_EQ(std::u16string(qvfl_get_file_name(first)), a);
    EXPECT_EQ(qvfl_close(first), 1);
    EXPECT_FALSE(qvfl_is_opened(a.c_str()));
    const int third = qvfl_open(a.c_str(), 0x102);
    // The slot freed by the first close is taken again although the second is still in use, so a
    // handle kept after closing may later mean another file.
    EXPECT_EQ(third, first);
    EXPECT_EQ(qvfl_close(third), 1);
    EXPECT_EQ(qvfl_close(second), 1);
    // Closing returns 1 on success and 0 for a handle that is not open.
    EXPECT_EQ(qvfl_close(-1), 0);
    EXPECT_EQ(qvfl_close(second), 0); // already closed
    EXPECT_EQ(qvfl_get_access(100000), 3);
}

TEST(Qvfl, ShareFlags) {
    TempDir dir;
    const auto path = dir.wide("s");
    Handle reader(qvfl_sopen(path.c_str(), 0x100, 0x20)); // deny write
    ASSERT_GE(reader.h, 0);
    // A second reader fits the first one's rule; the writer below does not, even though it denies
    // nothing itself.
    Handle other_reader(qvfl_sopen(path.c_str(), 0, 0x40));
    EXPECT_GE(other_reader.h, 0);
    errno = 0;
    Handle writer(qvfl_sopen(path.c_str(), 1, 0x40));
    EXPECT_EQ(writer.h, -1);
    EXPECT_EQ(errno, ENOENT); // a sharing violation reads as "not found"
}

TEST(Qvfl, ReadsWritesAndPositions) {
    TempDir dir;
    const auto path = dir.wide("rw");
    Handle h(qvfl_open(path.c_str(), 0x302));
    ASSERT_GE(h.h, 0);
    EXPECT_EQ(qvfl_write(h.h, "0123456789", 10), 10);
    EXPECT_EQ(qvfl_lwrite(h.h, 2, "ab", 2), 2);
    char buf[4] = {};
    EXPECT_EQ(qvfl_lread(h.h, 1, buf, 3), 3);
    // The write at offset 2 made the content 01ab456789, so three bytes from offset 1 are 1ab. The
    // fourth byte of buf stays zero and ends the text.
    EXPECT_STREQ(buf, "1ab");
    // Reading at an offset moves the position too: 1 + 3 = 4.
    EXPECT_EQ(qvfl_tell(h.h), 4);
    // Origin 2 is the end of the file, so the result is 10 - 2 = 8.
    EXPECT_EQ(qvfl_lseek(h.h, uint64_t(-2), 2), 8); // low 32 bits as a signed distance
    EXPECT_EQ(qvfl_chsize(h.h, 5), 0);
    EXPECT_EQ(qvfl_filelength(h.h), 5u);
    EXPECT_EQ(qvfl_lock(h.h, 0, 2), 0);
    EXPECT_EQ(qvfl_unlock(h.h, 0, 2), 0);
    qvfl_commit_file(h.h);
    // The handle -1 reads as 0 bytes, while a number outside the open slots is an error.
    EXPECT_EQ(qvfl_read(-1, buf, 1), 0);
    EXPECT_EQ(qvfl_read(99999, buf, 1), -1);
    EXPECT_EQ(qvfl_filelength(-1), 0u);
    EXPECT_EQ(qvfl_tell(-1), -1);
    EXPECT_FALSE(qvfl_set_creation_time(h.h, 45000.0));
    EXPECT_GE(qvfl_get_creation_time(h.h), 0.0);
}

TEST(Qvfl, VersionsAndFileUtilities) {
    // The results are 3 for newer, 2 for equal and 1 for older. The first number decides before
    // the second, so 2.1 is newer than 1.9.
    EXPECT_EQ(qvfl_compare_version(2, 1, 1, 9), 3);
    EXPECT_EQ(qvfl_compare_version(1, 2, 1, 2), 2);
    EXPECT_EQ(qvfl_compare_version(1, 2, 1, 3), 1);
    TempDir dir;
    const auto fresh = dir.wide("fresh.txt");
    EXPECT_TRUE(has_write_access(fresh.c_str()));
    // The check must leave no file behind when the path did not exist before.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "fresh.txt"));
    EXPECT_TRUE(create_file(fresh.c_str()));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "fresh.txt"));
    EXPECT_FALSE(has_write_access(dir.wide("no/such/folder/x").c_str()));
    dir.write("d/a.tmp", "1");
    dir.write("d/b.tmp", "2");
    dir.write("d/c.txt", "3");
    // The last part of the path is dropped and the mask applied to its folder, so "anything" need
    // not exist. A mask that matches nothing still counts as success.
    EXPECT_TRUE(remove_dir_files(dir.wide("d/anything").c_str(), u"*.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "d/a.tmp"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "d/c.txt"));
    EXPECT_TRUE(remove_dir_files(dir.wide("d/x").c_str(), u"*.none"));
    dir.write("tree/sub/deep.txt", "x");
    std::filesystem::create_symlink(dir.path() / "d", dir.path() / "tree/link");
    EXPECT_TRUE(remove_directory_with_files(dir.wide("tree/")));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "tree"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "d/c.txt")); // the link's target stays
    EXPECT_FALSE(remove_directory_with_files(dir.wide("tree")));
}

TEST(Qvfl, CopyBetweenHandles) {
    TempDir dir;
    std::string content(200000, 'x');
    // One differing byte in the middle shows up a piece that is lost, repeated or out of place.
    content[123456] = 'y';
    dir.write("src", content);
    const auto src = dir.wide("src");
    Handle source(qvfl_open(src.c_str(), 0));
    ASSERT_GE(source.h, 0);
    EXPECT_EQ(qvfl_copy_file_n_h(dir.wide("dst").c_str(), source.h), 0);
    EXPECT_EQ(read_file(dir.path() / "dst"), content);
    // The results are 0 for success, 3 when the target's folder is missing and 1 when the source
    // cannot be read.
    EXPECT_EQ(qvfl_copy_file_n_h(dir.wide("missing/dst").c_str(), source.h), 3);

    // A source that can't be read is a failure, not an empty file.
    dir.write("write-only", "bytes");
    const auto write_only = dir.wide("write-only");
    Handle unreadable(qvfl_open(write_only.c_str(), QVFL_WRONLY));
    ASSERT_GE(unreadable.h, 0);
    EXPECT_EQ(qvfl_copy_file_n_h(dir.wide("dst").c_str(), unreadable.h), 1);
    dir.write("kept", "old");
    const auto kept = dir.wide("kept");
    Handle target(qvfl_open(kept.c_str(), QVFL_RDWR));
    ASSERT_GE(target.h, 0);
    EXPECT_EQ(qvfl_copy_file_h_h(target.h, unreadable.h), 1);
}
