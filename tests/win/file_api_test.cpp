/*
 * Exercises Windows-style file calls that work on int descriptors and answer a failed open with
 * -1, in several cases with errno as the reason. Tests work in a TempDir of their own and mostly
 * wrap descriptors in Handle, so a file stays open, with its sharing mode and locks, until the
 * enclosing block ends. Block limits therefore matter: closing one handle is what lets the next
 * exclusive open succeed.
 */
#include "platform/win/file_api.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/common/temp_dir.h"

using namespace win;

namespace {

// Closes the descriptor at the end of its scope; a negative one stands for a refused open and is
// left alone. Declared after the TempDir, it is destroyed first, so files are closed before the
// folder object goes.
struct Handle {
    int fd;
    explicit Handle(int f) : fd(f) {}
    ~Handle() {
        if (fd >= 0) CloseHandle(fd);
    }
};

} // namespace

// The blocks build on each other: the file is missing, then created with five bytes, then refused
// as existing, then read back, then emptied.
TEST(FileApi, CreationDispositions) {
    TempDir dir;
    const auto path = dir.wide("a.bin");
    {
        Handle missing(CreateFileW(path.c_str(), GENERIC_READ, 0, OPEN_EXISTING));
        EXPECT_EQ(missing.fd, -1);
        EXPECT_EQ(errno, ENOENT);
    }
    {
        Handle created(CreateFileW(path.c_str(), GENERIC_WRITE, 0, CREATE_NEW));
        ASSERT_GE(created.fd, 0);
        EXPECT_EQ(WriteFile(created.fd, "hello", 5), 5);
    }
    {
        Handle again(CreateFileW(path.c_str(), GENERIC_WRITE, 0, CREATE_NEW));
        EXPECT_EQ(again.fd, -1);
        EXPECT_EQ(errno, EEXIST);
    }
    {
        Handle kept(CreateFileW(path.c_str(), GENERIC_READ, 0, OPEN_ALWAYS));
        ASSERT_GE(kept.fd, 0);
        EXPECT_EQ(GetFileSize(kept.fd), 5);
        // Zero filled and longer than the content, so the five bytes read are followed by a
        // terminator for the string comparison.
        char buffer[8] = {};
        EXPECT_EQ(ReadFile(kept.fd, buffer, 8), 5);
        EXPECT_STREQ(buffer, "hello");
    }
    {
        // Truncating needs write access. The refused open must also leave no claim on the file, as
        // the exclusive open below runs while no_write is still in scope.
        Handle no_write(CreateFileW(path.c_str(), GENERIC_READ, 0, TRUNCATE_EXISTING));
        EXPECT_EQ(no_write.fd, -1);
        EXPECT_EQ(errno, EACCES);
        Handle truncated(CreateFileW(path.c_str(), GENERIC_WRITE, 0, TRUNCATE_EXISTING));
        ASSERT_GE(truncated.fd, 0);
        EXPECT_EQ(GetFileSize(truncated.fd), 0);
    }
}

TEST(FileApi, SharingRulesWithinTheProcess) {
    TempDir dir;
    const auto path = dir.wide("s.bin");
    // The file does not exist yet: OPEN_ALWAYS creates it even for a reader.
    Handle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS));
    ASSERT_GE(reader.fd, 0);
    Handle second_reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_GE(second_reader.fd, 0);
    // Refused because the first reader shares reading only; what the writer itself offers to share
    // does not help.
    Handle writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_EQ(writer.fd, -1);
    EXPECT_EQ(errno, EBUSY);
    // A truncating open that is refused must leave the content alone.
    dir.write("t.bin", "keep");
    const auto kept = dir.wide("t.bin");
    Handle exclusive(CreateFileW(kept.c_str(), GENERIC_READ, 0, OPEN_EXISTING));
    ASSERT_GE(exclusive.fd, 0);
    Handle truncating(CreateFileW(kept.c_str(), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS));
    EXPECT_EQ(truncating.fd, -1);
    EXPECT_EQ(TempDir::read(dir.path() / "t.bin"), "keep");
}

TEST(FileApi, PositionsLocksAndEndOfFile) {
    TempDir dir;
    const auto path = dir.wide("p.bin");
    Handle h(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS));
    ASSERT_GE(h.fd, 0);
    EXPECT_EQ(WriteFile(h.fd, "0123456789", 10), 10);
    // Ten bytes are written: four back from the end is 6, one further is 7, and SetEndOfFile cuts
    // the file there.
    EXPECT_EQ(SetFilePointer(h.fd, -4, FILE_END), 6);
    EXPECT_EQ(SetFilePointer(h.fd, 1, FILE_CURRENT), 7);
    EXPECT_TRUE(SetEndOfFile(h.fd));
    EXPECT_EQ(GetFileSize(h.fd), 7);
    // 9 is none of the move methods, so the call fails.
    EXPECT_EQ(SetFilePointer(h.fd, 0, 9), -1);
    EXPECT_TRUE(LockFile(h.fd, 0, 4));
    Handle other(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    EXPECT_EQ(other.fd, -1); // the first handle shares nothing
    EXPECT_TRUE(UnlockFile(h.fd, 0, 4));
    EXPECT_TRUE(FlushFileBuffers(h.fd));
}

TEST(FileApi, LockHeldThroughAnotherHandleFails) {
    TempDir dir;
    const auto path = dir.wide("l.bin");
    // Both handles share everything, so the second open succeeds and only the byte locks can
    // conflict.
    const uint32_t all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    Handle a(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, all, CREATE_ALWAYS));
    Handle b(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING));
    ASSERT_GE(a.fd, 0);
    ASSERT_GE(b.fd, 0);
    // Locks bytes 10 to 14. Byte 12 is then refused to the other handle, while 15, just past the
    // range, is free.
    EXPECT_TRUE(LockFile(a.fd, 10, 5));
    EXPECT_FALSE(LockFile(b.fd, 12, 1));
    EXPECT_TRUE(LockFile(b.fd, 15, 1));
    EXPECT_TRUE(UnlockFile(a.fd, 10, 5));
    EXPECT_TRUE(LockFile(b.fd, 12, 1));
}

TEST(FileApi, FoldersAndEmptyPathsAreRefused) {
    TempDir dir;
    EXPECT_EQ(CreateFileW(dir.wide().c_str(), GENERIC_READ, 0, OPEN_EXISTING), -1);
    EXPECT_EQ(CreateFileW(u"", GENERIC_READ, 0, OPEN_EXISTING), -1);
    // A null path is refused like an empty one instead of being read.
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, OPEN_EXISTING), -1);
}
