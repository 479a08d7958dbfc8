/*
 * Checks that a file is looked up in the program's own folder whatever folder the caller names,
 * and that reads and writes at a given offset touch just the bytes they cover. The program's path
 * comes from the stored arguments, so a ProgramIn must be alive before a name is resolved.
 */
#include "base/std_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/path_buffers.h"
#include "base/prog_args.h"
#include "tests/common/temp_dir.h"

namespace std_files_test {

// The program's path (the first argument) names the folder of path_open.
struct ProgramIn {
    // The quotes keep a path with a space, such as "the program", together as the first argument.
    explicit ProgramIn(const std::u16string& program) {
        init_prog_args((u"\"" + program + u"\" /q").c_str());
    }
    ~ProgramIn() { free_prog_args(); }
};

} // namespace std_files_test

TEST(StdFiles, FilesBesideTheProgramAndPositionedTransfers) {
    using namespace std_files_test;
    TempDir dir;
    dir.write("data.bin", "0123456789");
    ProgramIn program(dir.wide("the program"));

    // Only the name and extension of the given path count.
    char16_t full[QV_MAX_PATH];
    EXPECT_EQ(std::u16string(make_full_file_name(full, u"/elsewhere/sub/data.bin")),
              dir.wide("data.bin"));
    EXPECT_TRUE(is_full_file_name(full));
    EXPECT_FALSE(is_full_file_name(u"data.bin"));

    const int fd = path_open(u"other/folder/data.bin", O_RDWR);
    ASSERT_GE(fd, 0);
    // Writing at 7 turns 0123456789 into 0123456ab9, so three bytes from 6 are 6ab.
    EXPECT_EQ(std_lwrite(fd, 7, "ab", 2), 2);
    char read[4] = {};
    EXPECT_EQ(std_lread(fd, 6, read, 3), 3);
    EXPECT_STREQ(read, "6ab");
    EXPECT_EQ(std_lread(fd, 100, read, 3), 0); // past the end
    ::close(fd);
    EXPECT_EQ(path_open(u"missing.bin", O_RDONLY), -1);
    EXPECT_EQ(read_file(dir.path() / "data.bin"), "0123456ab9");

    // -2147483647 - 1 spells the smallest int, as 2147483648 does not fit in an int. Comparing by
    // subtraction would overflow on it.
    int numbers[] = {3, -2147483647 - 1, 2147483647, 0};
    std::qsort(numbers, 4, sizeof(int),
               [](const void* a, const void* b) { return cmp_int_int(a, b); });
    EXPECT_EQ(numbers[0], -2147483647 - 1); // no overflow in the comparison
    EXPECT_EQ(numbers[3], 2147483647);
}
