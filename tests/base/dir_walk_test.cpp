/*
 * Checks wildcard matching and the folder walk built around a callback. The walk sends a message
 * for each entry it reports, and the callback's answer steers it: 0 for a folder keeps the walk
 * out, 1 goes on, and a larger number stops everything and becomes the walk's own result. The
 * callbacks log message number and name, so one list proves order, filtering and skipping
 * together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/dir_walk.h"
#include "platform/win/code_page.h"
#include "tests/common/temp_dir.h"

TEST(DirWalk, WildcardComparisons) {
    // The pattern must cover the whole name, ignoring case: ab does not match abc, while * also
    // matches an empty name.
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
    // File masks differ from plain patterns in one case shown here: *.* also accepts a name
    // without a dot, such as readme.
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

// Passed through the walk as the untyped data pointer; answer_for_file lets a test choose what the
// callback returns for files.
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
        // The answer 99 is above one, so a path that does not lead to the file ends the walk and
        // shows up in its result.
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
    // In each folder files come before subfolders. The mask filters files only: b.txt is missing,
    // yet skip and sub are reported. A refused folder gets no leaving message (2), and .git is not
    // reported at all.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"1:a.xml", "0:skip", "0:sub", "1:c.xml", "2:sub"}));
    WalkLog stop;
    stop.answer_for_file = 5;
    EXPECT_EQ(for_each_dir_and_file(dir.wide().c_str(), u"*.xml", 0, record, &stop), 5);
    // The first file, a.xml, already answers 5, so nothing after it is visited.
    EXPECT_EQ(stop.events.size(), 1u);
    EXPECT_EQ(std::filesystem::current_path(), before);
    WalkLog missing;
    // A start folder that does not exist gives 0 and not the 1 of a finished walk.
    EXPECT_EQ(for_each_dir_and_file(dir.wide("nope").c_str(), u"*", 0, record, &missing), 0);
}

// Links to folders are listed as entries, never entered: two links to the
// parent made the walk repeat the tree without end.
TEST(DirWalk, LinksToFoldersAreListedNotEntered) {
    TempDir dir;
    dir.write("sub/f.xml", "");
    std::filesystem::create_directory_symlink("..", dir.path() / "sub/up1");
    std::filesystem::create_directory_symlink("..", dir.path() / "sub/up2");
    std::filesystem::create_directory_symlink(dir.path() / "sub", dir.path() / "again");
    struct Limited {
        WalkLog log;
        int calls = 0;
    } walk;
    // Captures nothing, so it converts to a plain function pointer; its state travels through
    // data. The cap of 100 calls turns an endless walk into a failed comparison with 98.
    auto limited = [](FDF_MESSAGE_type message, Find_File* entry, void* data) -> int32_t {
        auto* w = static_cast<Limited*>(data);
        if (++w->calls > 100) return 98; // the walk repeats itself
        return record(message, entry, &w->log);
    };
    EXPECT_EQ(for_each_dir_and_file(dir.wide().c_str(), u"*", 0, limited, &walk), 1);
    EXPECT_EQ(walk.log.events,
              (std::vector<std::string>{"1:again", "0:sub", "1:f.xml", "1:up1", "1:up2", "2:sub"}));
    // A linked folder named as the walk's start is walked.
    WalkLog start;
    EXPECT_EQ(for_each_dir_and_file(dir.wide("again").c_str(), u"*.xml", 0, record, &start), 1);
    EXPECT_EQ(start.events, (std::vector<std::string>{"1:f.xml"}));
}
