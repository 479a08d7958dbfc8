#include "base/file_replace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/common/temp_dir.h"

TEST(FileReplace, ReplacesTheFileKeepingItsPermissions) {
    TempDir dir;
    const auto old_file = dir.write("a.txt", "old");
    chmod(old_file.c_str(), 0644);
    EXPECT_TRUE(replace_file(dir.wide("a.txt").c_str(), "new", 3));
    EXPECT_EQ(read_file(old_file), "new");
    EXPECT_EQ(TempDir::mode(old_file), 0644u);

    EXPECT_TRUE(replace_file(dir.wide("b.txt").c_str(), "", 0));
    EXPECT_EQ(TempDir::mode(dir.path() / "b.txt"), 0600u);
    const std::string long_name(250, 'n');
    EXPECT_TRUE(replace_file(dir.wide(long_name).c_str(), "x", 1));
    EXPECT_EQ(dir.entries(), 3);
}

TEST(FileReplace, NothingHappensUntilTheCommit) {
    TempDir dir;
    dir.write("a.txt", "old");
    {
        File_Replacement file;
        ASSERT_TRUE(file.open(dir.wide("a.txt").c_str()));
        EXPECT_TRUE(file.write("new", 3));
        EXPECT_EQ(dir.entries(), 2);
        EXPECT_EQ(read_file(dir.path() / "a.txt"), "old");
    } // discarded
    EXPECT_EQ(dir.entries(), 1);
    EXPECT_EQ(read_file(dir.path() / "a.txt"), "old");

    File_Replacement file;
    EXPECT_FALSE(file.open(dir.wide("missing/a.txt").c_str()));
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.commit());
    EXPECT_FALSE(file.open(dir.wide("").c_str())); // a folder, no name
}
