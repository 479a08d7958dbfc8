/*
 * Checks the mapping of drive letters onto a single file tree and the search for an optical drive.
 * The search takes its folder of block devices as an argument, so most checks run on a made-up one
 * and only the last asks the real system.
 */
#include "base/drives.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/temp_dir.h"

namespace drives_test {

namespace {

TEST(Drives, TheFileTreeIsDriveCAndNoOtherLetterIsAFolder) {
    // Drive numbers count from 1 for A, so 3 is C.
    EXPECT_TRUE(drive_nb_ready(3));
    EXPECT_TRUE(drive_ready('C'));
    EXPECT_TRUE(drive_ready('c'));
    for (int drive : {-1, 0, 1, 2, 33, 1000})
        EXPECT_FALSE(drive_nb_ready(drive)) << drive;
    // The characters @ and [ are the ASCII neighbours of A and Z, where a range check slips most
    // easily.
    for (char letter : {'A', 'b', '@', '[', '3', '\0'})
        EXPECT_FALSE(drive_ready(letter)) << int(letter);
}

TEST(Drives, TheFirstOpticalDriveIsD) {
    TempDir block;
    std::filesystem::create_directories(block.path() / "vda");
    std::filesystem::create_directories(block.path() / "loop0");
    // Starts with sr but has no number after it, so it must not count as a drive.
    std::filesystem::create_directories(block.path() / "srx");
    char letter = '?';
    EXPECT_FALSE(find_cd_rom_in(block.path().c_str(), letter));
    // A failed search leaves the caller's letter as it was.
    EXPECT_EQ(letter, '?');
    std::filesystem::create_directories(block.path() / "sr1");
    EXPECT_TRUE(find_cd_rom_in(block.path().c_str(), letter));
    EXPECT_EQ(letter, 'D');
    letter = '?';
    EXPECT_FALSE(find_cd_rom_in((block.path() / "missing").c_str(), letter));
    EXPECT_FALSE(find_cd_rom_in(nullptr, letter));
    EXPECT_EQ(letter, '?');
    // This machine's own answer agrees with its kernel's list.
    const bool optical = [] {
        // The error_code overloads do not throw, so a system without this folder simply counts as
        // having no optical drive.
        std::error_code error;
        for (std::filesystem::directory_iterator entries("/sys/block", error), end;
             !error && entries != end; entries.increment(error))
            if (entries->path().filename().string().rfind("sr", 0) == 0) return true;
        return false;
    }();
    letter = '?';
    EXPECT_EQ(find_cd_rom(letter), optical);
}

} // namespace

} // namespace drives_test
