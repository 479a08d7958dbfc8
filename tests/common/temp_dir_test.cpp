/*
 * Checks that a temporary folder gives back the files written to it, vanishes at scope end, and
 * throws when it cannot be created.
 */
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

TEST(TempDir, HoldsFilesAndIsRemovedWithThem) {
    std::filesystem::path kept;
    {
        const TempDir dir;
        kept = dir.path();
        // The length 3 keeps the NUL and the y; without it the string would end at x.
        const auto file = dir.write("a/b.txt", std::string("x\0y", 3));
        EXPECT_EQ(file, dir / "a/b.txt");
        EXPECT_EQ(read_file(file), std::string("x\0y", 3));
        EXPECT_EQ(dir.entries(), 1);
        EXPECT_EQ(read_file(dir / "missing"), "");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempDir, NoTemporaryFolderIsAnErrorNotABadPath) {
    const TempDir outer;
    const auto not_a_folder = write_file(outer / "file", "");
    // Set only after outer exists, since no folder can be created under a regular file.
    const ScopedEnv tmpdir("TMPDIR", not_a_folder.c_str());
    EXPECT_THROW(TempDir(), std::runtime_error);
    EXPECT_THROW(write_file(not_a_folder / "inside", "x"), std::runtime_error);
}
