#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/dir_walk.h"
#include "base/find_file.h"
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
    EXPECT_EQ(get_app_data_path(static_cast<AppDataType>(7)), w(data));
    const std::string tmp = dir.path().string();
    ScopedEnv t("TMPDIR", tmp.c_str());
    EXPECT_EQ(get_temp_path(), w(tmp + "/"));
}

TEST(Paths, CombiningNames) {
    EXPECT_EQ(combine_paths(u"/a", u"b"), u"/a/b/");
    EXPECT_EQ(combine_paths(u"/a/", u"b/"), u"/a/b/");
    EXPECT_EQ(combine_filename(u"/a", u"b.xml"), u"/a/b.xml");
    EXPECT_EQ(combine_filename(u"/a/", u"b.xml", u".bak"), u"/a/b.bak");
    EXPECT_EQ(combine_filename(u"/a", u"b", u"txt"), u"/a/b.txt");
    EXPECT_EQ(combine_filename(u"/a", u"/abs/c"), u"/abs/c");
    EXPECT_EQ(combine_filename(u"", u"c"), u"c");
    EXPECT_EQ(extract_file_dir(u"/x/./y/../z/file.txt"), u"/x/z/");
    const std::u16string relative = extract_file_dir(u"sub/file");
    EXPECT_EQ(relative.front(), u'/');
    EXPECT_EQ(relative.substr(relative.size() - 5), u"/sub/");
}

TEST(Paths, TemporaryFilesAreCreatedAtomically) {
    TempDir dir;
    std::set<std::u16string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::u16string path = get_temp_filename(dir.wide(), u".xml", u"");
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(seen.insert(path).second);
        EXPECT_TRUE(std::filesystem::exists(win::wide_to_utf8(path)));
        const std::u16string name = path.substr(dir.wide().size());
        EXPECT_EQ(name.substr(0, 4), u"temp");
        EXPECT_EQ(name.size(), 4u + 8u + 4u);
    }
    const std::u16string prefixed = get_temp_filename(dir.wide(), u"bak", u"rep");
    EXPECT_EQ(prefixed.substr(dir.wide().size(), 3), u"rep");
    EXPECT_EQ(prefixed.substr(prefixed.size() - 4), u".bak");
    EXPECT_TRUE(get_temp_filename(dir.wide("missing/"), u".x", u"").empty());
    const std::u16string guid = get_guid_filename(dir.wide(), u".xml");
    EXPECT_EQ(guid.size(), dir.wide().size() + 36 + 4);
    char16_t buffer[QV_MAX_PATH];
    ASSERT_TRUE(get_temporary_filename(buffer, u"abc"));
    EXPECT_TRUE(std::filesystem::exists(win::wide_to_utf8(buffer)));
    std::filesystem::remove(win::wide_to_utf8(buffer));
}

TEST(Paths, BufferFunctions) {
    char16_t out[QV_MAX_PATH];
    EXPECT_EQ(std::u16string(change_file_and_ext(out, u"/a/b.txt", u"c", nullptr)), u"/a/c.txt");
    EXPECT_EQ(std::u16string(change_file_and_ext(out, u"/a/b.txt", nullptr, u".xml")), u"/a/b.xml");
    char16_t path[QV_MAX_PATH] = u"/a";
    EXPECT_EQ(std::u16string(to_path(path)), u"/a/");
    EXPECT_EQ(std::u16string(to_path(path)), u"/a/");
    EXPECT_EQ(std::u16string(add_dir(out, u"/a/b.txt", u"sub")), u"/a/sub/b.txt");
    char narrow[QV_MAX_PATH], removed[QV_MAX_PATH];
    EXPECT_STREQ(del_dir(narrow, "/a/bb/c.txt", removed), "/a/c.txt");
    EXPECT_STREQ(removed, "bb");
    EXPECT_EQ(std::u16string(extract_from_path(out, u"/a/b.tar.gz", EXP_NAME | EXP_EXT)),
              u"b.tar.gz");
    EXPECT_EQ(std::u16string(extract_from_path(nullptr, u"/a/b.txt", EXP_DIR)), u"/a/");
    char16_t messy[QV_MAX_PATH] = u"/a/./b/../c/d/../../e/";
    EXPECT_EQ(std::u16string(repaire_path(messy)), u"/a/e/");
    char16_t rel[QV_MAX_PATH] = u"x/../y";
    extend_path_to_current(rel);
    EXPECT_EQ(rel[0], u'/');
    EXPECT_EQ(std::u16string(rel).substr(std::u16string(rel).size() - 3), u"/y/");
    EXPECT_EQ(std::u16string(get_file_name_ptr(u"/a/b.txt")), u"b.txt");
    EXPECT_EQ(std::u16string(get_file_name_ptr(u"b.txt")), u"b.txt");
    EXPECT_EQ(get_file_name_ptr(u""), nullptr);
    char16_t invalid[] = u"a:b*c/d?\"e|f\n";
    EXPECT_EQ(std::u16string(strip_invalid_chars(invalid)), u"a_b*c_d__e_f_");
    EXPECT_EQ(std::u16string(path_ansi_to_wide(out, "/tmp/\xC5\xBC\xC3\xB3\xC5\x82w", 20)),
              u"/tmp/żółw");
    EXPECT_EQ(std::u16string(path_ansi_to_wide(out, "/abcdef", 4)), u"/ab");
    EXPECT_TRUE(check_full_name_ready(u"/x"));
    EXPECT_FALSE(check_full_name_ready(u"x"));
    // Long paths are cut, never written past the buffer.
    const std::u16string long_path = u"/" + std::u16string(500, u'a') + u"/f.txt";
    change_file_and_ext(out, long_path.c_str(), u"n", u".e");
    EXPECT_EQ(std::u16string(out).size(), size_t(QV_MAX_PATH - 1));
}

TEST(Paths, FoldersAndBackups) {
    TempDir dir;
    const std::u16string deep = dir.wide("x/y/z/");
    EXPECT_TRUE(make_directories(deep.c_str(), false));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "x/y/z"));
    EXPECT_TRUE(make_directories(dir.wide("p/q/file.txt").c_str(), true));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "p/q"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "p/q/file.txt"));
    EXPECT_EQ(make_dir(dir.wide("x").c_str()), 0);
    EXPECT_EQ(make_dir(dir.wide("nope/a/b").c_str()), -1);
    dir.write("blocker", "");
    EXPECT_FALSE(make_directories(dir.wide("blocker/sub/").c_str(), false));
    char16_t out[QV_MAX_PATH];
    make_backup_dir_file_name(out, dir.wide("settings.xml").c_str(), u"/elsewhere/data.bin",
                              nullptr);
    EXPECT_EQ(std::u16string(out), dir.wide("backup/data.xml"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "backup"));
}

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
    EXPECT_EQ(TempDir::read(dir.path() / "b.temp"), "in the way");
}

TEST(DirWalk, WildcardComparisons) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool expected;
    } names[] = {{u"A*Z", u"abc", false}, {u"A*Z", u"abcz", true}, {u"a?c", u"abc", true},
                 {u"abc", u"ab", false},  {u"", u"", true},        {u"*", u"", true},
                 {u"ab", u"abc", false}};
    for (const auto& c : names)
        EXPECT_EQ(compare_wild_name(c.pattern, c.name), c.expected)
            << win::wide_to_utf8(c.pattern) << " " << win::wide_to_utf8(c.name);
    struct FileCase {
        const char16_t* mask;
        const char16_t* name;
        bool expected;
    } files[] = {{u"*", u"report.xlsx", true}, {u"*.*", u"readme", true},
                 {u"*.xml", u"a.XML", true},   {u"a.x", u"a", false},
                 {u"*.xml", u"a.xmlx", false}, {u"r*.x?sx", u"report.xlsx", true}};
    for (const auto& c : files)
        EXPECT_EQ(compare_wild_file(c.mask, c.name), c.expected);
}

namespace {

struct WalkLog {
    std::vector<std::string> events;
    int answer_for_file = 1;
};

int32_t record(FDF_MESSAGE_type message, Find_File* entry, void* data) {
    auto* log = static_cast<WalkLog*>(data);
    const std::string name = win::wide_to_utf8(entry->get_name());
    log->events.push_back(std::to_string(int(message)) + ":" + name);
    if (message == FDF_FILE) {
        // The entry's folder reaches the file without a change of folder.
        const std::string full = win::wide_to_utf8(entry->get_folder() + entry->get_name());
        if (!std::filesystem::exists(full)) return 99;
        return log->answer_for_file;
    }
    return name == "skip" ? 0 : 1;
}

} // namespace

TEST(DirWalk, WalksTheTreeAndStopsOnAnAnswerAboveOne) {
    TempDir dir;
    dir.write("a.xml", "");
    dir.write("b.txt", "");
    dir.write("sub/c.xml", "");
    dir.write("skip/d.xml", "");
    dir.write(".git/e.xml", "");
    const auto before = std::filesystem::current_path();
    WalkLog log;
    EXPECT_EQ(for_each_dir_and_file(dir.wide().c_str(), u"*.xml", 0, record, &log), 1);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"1:a.xml", "0:skip", "0:sub", "1:c.xml", "2:sub"}));
    WalkLog stop;
    stop.answer_for_file = 5;
    EXPECT_EQ(for_each_dir_and_file(dir.wide().c_str(), u"*.xml", 0, record, &stop), 5);
    EXPECT_EQ(stop.events.size(), 1u);
    EXPECT_EQ(std::filesystem::current_path(), before);
    WalkLog missing;
    EXPECT_EQ(for_each_dir_and_file(dir.wide("nope").c_str(), u"*", 0, record, &missing), 0);
}
