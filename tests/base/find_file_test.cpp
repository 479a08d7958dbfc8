#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/find_file.h"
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
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.xml", u"b.txt"}));
    Find_File none((dir.wide() + u"*.none").c_str(), 0);
    EXPECT_FALSE(none.flag());
    EXPECT_EQ(none.get_name(), nullptr);
    EXPECT_EQ(none.get_size(), -1);
    EXPECT_EQ(none.get_attributes(), 0u);
    EXPECT_FALSE(none.Next());
    EXPECT_FALSE(is_file(dir.wide("folder").c_str(), 0));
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
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "a.xml"));
    dir.write("b.temp", "in the way");
    EXPECT_FALSE(file_enable_exclusive_open(dir.wide("b.txt").c_str()));
    EXPECT_EQ(read_file(dir.path() / "b.temp"), "in the way");
}
