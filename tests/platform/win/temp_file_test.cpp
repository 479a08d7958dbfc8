/*
 * Creates temporary files and checks their names, permissions and size, then that a missing folder
 * gives an empty path. The returned path names a file that already exists and is empty, so the
 * name is reserved for the caller.
 */
#include "platform/win/temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "platform/win/code_page.h"
#include "tests/common/temp_dir.h"

using namespace win;

TEST(TempFile, CreatesDistinctFilesWithThePatternAndPrivateMode) {
    TempDir dir;
    std::set<std::u16string> names;
    for (int i = 0; i < 50; ++i) {
        const std::u16string path = create_unique_file(dir.wide(), u"rep", u".xml");
        ASSERT_FALSE(path.empty());
        // The set refuses a path it already holds, so a repeated name fails here.
        EXPECT_TRUE(names.insert(path).second);
        const std::u16string name = path.substr(dir.wide().size());
        // Three characters of prefix, eight generated ones and four of extension, so the extension
        // starts at 3 + 8 = 11.
        ASSERT_EQ(name.size(), 3u + 8u + 4u);
        EXPECT_EQ(name.substr(0, 3), u"rep");
        EXPECT_EQ(name.substr(11), u".xml");
        const std::string file = wide_to_utf8(path);
        // Only the owner may read and write the file.
        EXPECT_EQ(TempDir::mode(file), 0600u);
        EXPECT_EQ(std::filesystem::file_size(file), 0u);
    }
}

TEST(TempFile, GetTempFileNameUsesThreeCharactersOfThePrefix) {
    TempDir dir;
    const std::u16string path = GetTempFileNameW(dir.wide(), u"tmpfile");
    ASSERT_FALSE(path.empty());
    const std::u16string name = path.substr(dir.wide().size());
    // Of "tmpfile" only "tmp" is used; four generated characters follow, then ".tmp" at position
    // 7.
    EXPECT_EQ(name.size(), 3u + 4u + 4u);
    EXPECT_EQ(name.substr(0, 3), u"tmp");
    EXPECT_EQ(name.substr(7), u".tmp");
}

TEST(TempFile, MissingFolderGivesEmptyPath) {
    TempDir dir;
    EXPECT_TRUE(create_unique_file(dir.wide("missing"), u"x", u"").empty());
    EXPECT_TRUE(GetTempFileNameW(dir.wide("missing"), u"x").empty());
}
