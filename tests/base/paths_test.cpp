/*
 * Checks where the standard folders are found, how folder and file names are joined, and how
 * temporary files, folders and backup names are made. Folder results mostly end with a slash, and
 * the tests rely on this when they take names apart by length. Functions that create something are
 * checked against the disk and not just by their result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/path_buffers.h"
#include "base/paths.h"
#include "platform/win/code_page.h"
#include "tests/common/temp_dir.h"

namespace {

std::u16string w(const std::string& s) {
    return win::utf8_to_wide(s);
}

} // namespace

TEST(Paths, KnownFoldersFollowXdgVariables) {
    TempDir dir;
    const std::string data = dir.path().string() + "/data";
    const std::string config = dir.path().string() + "/config";
    ScopedEnv a("XDG_DATA_HOME", data.c_str());
    ScopedEnv b("XDG_CONFIG_HOME", config.c_str());
    EXPECT_EQ(get_app_data_path(AppDataLocal), w(data));
    EXPECT_EQ(get_app_data_path(AppDataRoaming), w(config));
    // An unknown type falls back to the local data folder.
    EXPECT_EQ(get_app_data_path(static_cast<AppDataType>(7)), w(data));
    const std::string tmp = dir.path().string();
    ScopedEnv t("TMPDIR", tmp.c_str());
    // The temporary folder ends with a slash, unlike the two data folders above.
    EXPECT_EQ(get_temp_path(), w(tmp + "/"));
}

TEST(Paths, CombiningNames) {
    EXPECT_EQ(combine_paths(u"/a", u"b"), u"/a/b/");
    EXPECT_EQ(combine_paths(u"/a/", u"b/"), u"/a/b/");
    EXPECT_EQ(combine_filename(u"/a", u"b.xml"), u"/a/b.xml");
    // The extension replaces the name's own one, and the next call shows that a missing dot is
    // added.
    EXPECT_EQ(combine_filename(u"/a/", u"b.xml", u".bak"), u"/a/b.bak");
    EXPECT_EQ(combine_filename(u"/a", u"b", u"txt"), u"/a/b.txt");
    // An absolute name wins over the folder.
    EXPECT_EQ(combine_filename(u"/a", u"/abs/c"), u"/abs/c");
    EXPECT_EQ(combine_filename(u"", u"c"), u"c");
    EXPECT_EQ(extract_file_dir(u"/x/./y/../z/file.txt"), u"/x/z/");
    const std::u16string relative = extract_file_dir(u"sub/file");
    // The front depends on where the tests run, so just the first character and the end are
    // compared.
    EXPECT_EQ(relative.front(), u'/');
    EXPECT_EQ(relative.substr(relative.size() - 5), u"/sub/");
}

TEST(Paths, TemporaryFilesAreCreatedAtomically) {
    TempDir dir;
    std::set<std::u16string> seen;
    for (int i = 0; i < 20; ++i) {
        // The call creates the file as well as naming it, which reserves the name: twenty calls
        // must give twenty different existing files.
        const std::u16string path = get_temp_filename(dir.wide(), u".xml", u"");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(seen.insert(path).second);
        EXPECT_TRUE(std::filesystem::exists(win::wide_to_utf8(path)));
        const std::u16string name = path.substr(dir.wide().size());
        EXPECT_EQ(name.substr(0, 4), u"temp");
        // That is \"temp\", eight generated characters and \".xml\", 16 in all.
        EXPECT_EQ(name.size(), 4u + 8u + 4u);
    }
    const std::u16string prefixed = get_temp_filename(dir.wide(), u"bak", u"rep");
    EXPECT_EQ(prefixed.substr(dir.wide().size(), 3), u"rep");
    EXPECT_EQ(prefixed.substr(prefixed.size() - 4), u".bak");
    // A missing folder isn't created; the empty name reports the failure.
    EXPECT_TRUE(get_temp_filename(dir.wide("missing/"), u".x", u"").empty());
    const std::u16string guid = get_guid_filename(dir.wide(), u".xml");
    // A GUID in text form has 36 characters, hyphens included, and \".xml\" adds 4.
    EXPECT_EQ(guid.size(), dir.wide().size() + 36 + 4);
    char16_t buffer[QV_MAX_PATH];
    ASSERT_TRUE(get_temporary_filename(buffer, u"abc"));
    EXPECT_TRUE(std::filesystem::exists(win::wide_to_utf8(buffer)));
    // This file isn't placed in the test's own folder, so it is removed by hand.
    std::filesystem::remove(win::wide_to_utf8(buffer));
}

TEST(Paths, FoldersAndBackups) {
    TempDir dir;
    const std::u16string deep = dir.wide("x/y/z/");
    EXPECT_TRUE(make_directories(deep.c_str(), false));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "x/y/z"));
    // With true the last part is a file name, so p and q are created but file.txt isn't.
    EXPECT_TRUE(make_directories(dir.wide("p/q/file.txt").c_str(), true));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "p/q"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "p/q/file.txt"));
    // An existing folder counts as success, but missing parents aren't created, so the next call
    // fails.
    EXPECT_EQ(make_dir(dir.wide("x").c_str()), 0);
    EXPECT_EQ(make_dir(dir.wide("nope/a/b").c_str()), -1);
    // A regular file stands where a folder is needed, so the path can't be made.
    dir.write("blocker", "");
    EXPECT_FALSE(make_directories(dir.wide("blocker/sub/").c_str(), false));
    char16_t out[QV_MAX_PATH];
    // The folder and, as the last argument is null, the extension come from settings.xml, and the
    // name from data.bin. The backup folder is created along the way.
    make_backup_dir_file_name(out, dir.wide("settings.xml").c_str(), u"/elsewhere/data.bin",
                              nullptr);
    EXPECT_EQ(std::u16string(out), dir.wide("backup/data.xml"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "backup"));
}

TEST(Paths, TemporaryFilenameInTheTemporaryFolder) {
    const UnicodeString temp = get_temporary_filename();
    ASSERT_FALSE(temp.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(win::wide_to_utf8(temp)));
    std::filesystem::remove(win::wide_to_utf8(temp));
}
