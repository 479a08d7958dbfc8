/*
 * Opens, reads, writes and locks real files in a temporary folder through the Windows-style calls,
 * with errno telling why an open or a lock was refused. Handles are plain integers, and -1 marks a
 * failed open. Sharing modes and lock ranges are tested with several handles of this one process,
 * so those rules must hold between handles, not just between processes. The order of the steps
 * matters, since many checks depend on the handles and locks that earlier ones left behind.
 */
#include "platform/win/file_api.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/common/scoped_handle.h"
#include "tests/common/temp_dir.h"

using namespace win;

using Handle = ScopedHandle<CloseHandle>;

// Each block closes its handles before the next one opens the file. They share nothing, so one
// left open would make the later opens fail for the wrong reason.
TEST(FileApi, CreationDispositions) {
    TempDir dir;
    const auto path = dir.wide("a.bin");
    {
        Handle missing(CreateFileW(path.c_str(), GENERIC_READ, 0, OPEN_EXISTING));
        EXPECT_EQ(missing.h, -1);
        EXPECT_EQ(errno, ENOENT);
    }
    {
        Handle created(CreateFileW(path.c_str(), GENERIC_WRITE, 0, CREATE_NEW));
        ASSERT_GE(created.h, 0);
        EXPECT_EQ(WriteFile(created.h, "hello", 5), 5);
    }
    {
        Handle again(CreateFileW(path.c_str(), GENERIC_WRITE, 0, CREATE_NEW));
        EXPECT_EQ(again.h, -1);
        EXPECT_EQ(errno, EEXIST);
    }
    {
        Handle kept(CreateFileW(path.c_str(), GENERIC_READ, 0, OPEN_ALWAYS));
        ASSERT_GE(kept.h, 0);
        EXPECT_EQ(GetFileSize(kept.h), 5);
        // Zeroed and longer than the content: the read asks for 8 bytes, gets 5, and the rest ends
        // the string for the comparison below.
        char buffer[8] = {};
        EXPECT_EQ(ReadFile(kept.h, buffer, 8), 5);
        EXPECT_STREQ(buffer, "hello");
    }
    {
        // Truncating needs write access, so a read-only request is refused although the file
        // exists.
        Handle no_write(CreateFileW(path.c_str(), GENERIC_READ, 0, TRUNCATE_EXISTING));
        EXPECT_EQ(no_write.h, -1);
        EXPECT_EQ(errno, EACCES);
        Handle truncated(CreateFileW(path.c_str(), GENERIC_WRITE, 0, TRUNCATE_EXISTING));
        ASSERT_GE(truncated.h, 0);
        EXPECT_EQ(GetFileSize(truncated.h), 0);
    }
}

TEST(FileApi, SharingRulesWithinTheProcess) {
    TempDir dir;
    const auto path = dir.wide("s.bin");
    Handle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS));
    ASSERT_GE(reader.h, 0);
    Handle second_reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_GE(second_reader.h, 0);
    // The writer itself would tolerate readers, but the handles already open share only reading,
    // so write access conflicts with them.
    Handle writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_EQ(writer.h, -1);
    EXPECT_EQ(errno, EBUSY);
    // A truncating open that is refused must leave the content alone.
    dir.write("t.bin", "keep");
    const auto kept = dir.wide("t.bin");
    // Shares nothing, so the truncating open below must be refused before it touches the file.
    Handle exclusive(CreateFileW(kept.c_str(), GENERIC_READ, 0, OPEN_EXISTING));
    ASSERT_GE(exclusive.h, 0);
    Handle truncating(CreateFileW(kept.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS));
    EXPECT_EQ(truncating.h, -1);
    EXPECT_EQ(read_file(dir.path() / "t.bin"), "keep");
}

TEST(FileApi, PositionsLocksAndEndOfFile) {
    TempDir dir;
    const auto path = dir.wide("p.bin");
    Handle h(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS));
    ASSERT_GE(h.h, 0);
    EXPECT_EQ(WriteFile(h.h, "0123456789", 10), 10);
    // Four back from the end of 10 bytes is 6, and one further on is 7. SetEndOfFile then cuts the
    // file at that position, which leaves 7 bytes.
    EXPECT_EQ(SetFilePointer(h.h, -4, FILE_END), 6);
    EXPECT_EQ(SetFilePointer(h.h, 1, FILE_CURRENT), 7);
    EXPECT_TRUE(SetEndOfFile(h.h));
    EXPECT_EQ(GetFileSize(h.h), 7);
    // 9 is no valid origin for a move, so the call fails.
    EXPECT_EQ(SetFilePointer(h.h, 0, 9), -1);
    EXPECT_TRUE(LockFile(h.h, 0, 4));
    Handle other(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    EXPECT_EQ(other.h, -1); // the first handle shares nothing
    EXPECT_TRUE(UnlockFile(h.h, 0, 4));
    EXPECT_TRUE(FlushFileBuffers(h.h));
}

TEST(FileApi, LockHeldThroughAnotherHandleFails) {
    TempDir dir;
    const auto path = dir.wide("l.bin");
    const uint32_t all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    Handle a(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, all, CREATE_ALWAYS));
    Handle b(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING));
    ASSERT_GE(a.h, 0);
    ASSERT_GE(b.h, 0);
    // The lock covers bytes 10 to 14. Byte 12 lies inside and is refused to the other handle,
    // while byte 15 is the first one after it and is free.
    EXPECT_TRUE(LockFile(a.h, 10, 5));
    EXPECT_FALSE(LockFile(b.h, 12, 1));
    EXPECT_TRUE(LockFile(b.h, 15, 1));
    EXPECT_TRUE(UnlockFile(a.h, 10, 5));
    // The same request that failed above succeeds once the first handle has let go of its range.
    EXPECT_TRUE(LockFile(b.h, 12, 1));
}

// Read-only handles take shared locks of the system, which two handles could
// both hold; within the process every lock is exclusive all the same.
TEST(FileApi, LocksAreExclusiveWithinTheProcessWhateverTheAccess) {
    TempDir dir;
    dir.write("r.bin", "0123456789");
    const auto path = dir.wide("r.bin");
    const uint32_t all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    Handle a(CreateFileW(path.c_str(), GENERIC_READ, all, OPEN_EXISTING));
    Handle b(CreateFileW(path.c_str(), GENERIC_READ, all, OPEN_EXISTING));
    ASSERT_GE(a.h, 0);
    ASSERT_GE(b.h, 0);
    // Covers bytes 0 to 3. A range from 2 to 5 overlaps it and fails; one from 4 to 7 only touches
    // it and is granted.
    EXPECT_TRUE(LockFile(a.h, 0, 4));
    EXPECT_FALSE(LockFile(b.h, 2, 4));
    EXPECT_EQ(errno, EACCES);
    EXPECT_FALSE(LockFile(a.h, 3, 1)); // the same handle can't lock a range twice
    EXPECT_TRUE(LockFile(b.h, 4, 4));
    EXPECT_FALSE(UnlockFile(b.h, 4, 2)); // only a whole range unlocks
    EXPECT_FALSE(UnlockFile(b.h, 0, 4)); // nor another handle's
    EXPECT_TRUE(UnlockFile(a.h, 0, 4));
    EXPECT_TRUE(LockFile(b.h, 0, 4));
    // Closing a handle releases its ranges.
    CloseHandle(b.h);
    // The handle was closed by hand, so the wrapper must not keep a number that a later open could
    // reuse.
    b.h = -1;
    // Bytes 0 to 7 were held by the closed handle as two ranges, so this lock succeeds only if
    // both are gone.
    EXPECT_TRUE(LockFile(a.h, 0, 8));
}

TEST(FileApi, FoldersAndEmptyPathsAreRefused) {
    TempDir dir;
    // The folder exists, so the refusal is due to its being a folder and not to a missing path.
    EXPECT_EQ(CreateFileW(dir.wide().c_str(), GENERIC_READ, 0, OPEN_EXISTING), -1);
    EXPECT_EQ(CreateFileW(u"", GENERIC_READ, 0, OPEN_EXISTING), -1);
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, OPEN_EXISTING), -1);
}
