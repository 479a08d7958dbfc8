/*
 * Checks the search for files by mask and the helpers for one path: existence, size, time stamp
 * and exclusive access. A search stands on its first match once constructed, flag tells whether
 * there is an entry, and Next moves on. Real files, folders and links are made in a temporary
 * folder for each test.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/find_file.h"
#include "base/path_buffers.h"
#include "tests/common/temp_dir.h"

TEST(FindFile, EntriesAndFileTests) {
    TempDir dir;
    dir.write("a.xml", std::string(2048, 'x'));
    dir.write("b.txt", "");
    std::filesystem::create_directory(dir.path() / "folder");
    std::vector<std::u16string> names;
    const std::u16string mask = dir.wide() + u"*";
    for (Find_File f(mask.c_str(), 0); f.flag(); f.Next())
        names.emplace_back(f.get_name());
    // With attributes 0 the subfolder is left out of the listing.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.xml", u"b.txt"}));
    Find_File none((dir.wide() + u"*.none").c_str(), 0);
    EXPECT_FALSE(none.flag());
    EXPECT_EQ(none.get_name(), nullptr);
    // A search without a match still answers calls. Its size is -1, so a missing file differs from
    // an empty one.
    EXPECT_EQ(none.get_size(), -1);
    EXPECT_EQ(none.get_attributes(), 0u);
    EXPECT_FALSE(none.Next());
    EXPECT_FALSE(is_file(dir.wide("folder").c_str(), 0));
    // The value 0x10 is the Windows folder attribute. Asking for it accepts only folders, while 0
    // accepts only files.
    EXPECT_TRUE(is_file(dir.wide("folder").c_str(), 0x10));
    EXPECT_TRUE(is_file(dir.wide("a.xml").c_str(), 0));
    EXPECT_FALSE(is_file(dir.wide("a.xml").c_str(), 0x10));
    EXPECT_EQ(file_size(dir.wide("a.xml").c_str(), 0), 2048);
    EXPECT_EQ(file_size_kb(dir.wide("a.xml").c_str(), 0), 2);
    EXPECT_EQ(file_size(dir.wide("zzz").c_str(), 0), -1);
    dos_date date{};
    dos_time time{};
    EXPECT_EQ(file_size_date_time(dir.wide("a.xml").c_str(), 0, &date, &time), 2048);
    EXPECT_GE(date.da_year, 2020);
    EXPECT_TRUE(file_enable_exclusive_open(dir.wide("a.xml").c_str()));
    // The check moves the file to a .temp name for a moment, so the file must be back under its
    // own name afterwards.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "a.xml"));
    // Here b.temp, the temporary name for b.txt, is already taken. The check must then fail and
    // leave that other file's content alone.
    dir.write("b.temp", "in the way");
    EXPECT_FALSE(file_enable_exclusive_open(dir.wide("b.txt").c_str()));
    EXPECT_EQ(read_file(dir.path() / "b.temp"), "in the way");
}

TEST(FindFile, LinkedFoldersAreNoFoldersInListings) {
    TempDir dir;
    dir.write("real/x.txt", "");
    std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
    const std::u16string mask = dir.wide() + u"*";
    std::vector<std::u16string> folders, links;
    for (Find_File f(mask.c_str(), win::faDirectory); f.flag(); f.Next()) {
        if (f.IsDirectory()) folders.emplace_back(f.get_name());
        // A link to a folder is listed but carries the link attribute and not the folder one, so
        // code that descends into folders does not follow it.
        if (f.get_attributes() & win::faSymLink) links.emplace_back(f.get_name());
    }
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"real"}));
    EXPECT_EQ(links, (std::vector<std::u16string>{u"link"}));
    // Named whole, the link leads where it points.
    EXPECT_TRUE(is_file(dir.wide("link").c_str(), win::faDirectory));
    EXPECT_TRUE(is_file(dir.wide("link/x.txt").c_str(), 0));
}

// The ".temp" name of a path too long for a path buffer would be cut to a
// different file's name: the test fails rather than rename anything.
TEST(FindFile, ExclusiveOpenOfAPathTooLongForItsTemporaryName) {
    TempDir dir;
    // Folder and file name each stay within the 255 bytes Linux allows for one name, while
    // together they exceed the path buffer.
    const std::string folder = std::string(120, 'f');
    const std::string name = std::string(150, 'n') + ".x";
    dir.write(folder + "/" + name, "data");
    const std::u16string path = dir.wide(folder + "/" + name);
    // Guards the premise: with a shorter path the refusal below would prove nothing.
    ASSERT_GE(path.size(), size_t(QV_MAX_PATH));
    EXPECT_FALSE(file_enable_exclusive_open(path.c_str()));
    EXPECT_EQ(read_file(dir.path() / folder / name), "data");
}

TEST(FindFile, TheEntrysTimeStampInLocalTime) {
    TempDir dir;
    const auto file = dir.write("stamped.txt", "x");
    tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 6; // July
    local.tm_mday = 4;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 30;
    // Lets mktime work out whether summer time applies. The stamp is built from local time and
    // read back as local time, so the test does not depend on the time zone.
    local.tm_isdst = -1;
    // 250'000'000 nanoseconds are 250 milliseconds, a value that still fits in one byte.
    const timespec stamp[2] = {{mktime(&local), 250'000'000}, {mktime(&local), 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), stamp, 0), 0);

    Find_File f(dir.wide("stamped.txt").c_str(), 0);
    ASSERT_TRUE(f.flag());
    dos_date date{};
    dos_time time{};
    f.GetDate(&date);
    f.GetTime(&time);
    EXPECT_EQ(date.da_year, 2021);
    EXPECT_EQ(date.da_mon, 7);
    EXPECT_EQ(date.da_day, 4);
    EXPECT_EQ(time.ti_hour, 13);
    EXPECT_EQ(time.ti_min, 45);
    EXPECT_EQ(time.ti_sec, 30);
    EXPECT_EQ(time.ti_hund, 250); // the low byte of the milliseconds
    f.GetDate(nullptr);           // nothing for a null target
    Find_File none(dir.wide("missing").c_str(), 0);
    // A search without an entry must leave the caller's date as it was, so recognizable values are
    // put in first.
    dos_date untouched{1, 2, 3};
    none.GetDate(&untouched);
    EXPECT_EQ(untouched.da_year, 1);
}
