/*
 * Checks the path functions that work on fixed buffers of QV_MAX_PATH characters, some of them
 * changing the buffer in place. A result too long for its buffer must come out empty. One test
 * also moves the process's current folder, which is shared by the whole program, and so has to
 * return to the saved one at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/path_buffers.h"
#include "tests/common/temp_dir.h"

TEST(Paths, BufferFunctions) {
    char16_t out[QV_MAX_PATH];
    // A null part is kept from the source path: here the extension, in the next call the name.
    EXPECT_EQ(std::u16string(change_file_and_ext(out, u"/a/b.txt", u"c", nullptr)), u"/a/c.txt");
    EXPECT_EQ(std::u16string(change_file_and_ext(out, u"/a/b.txt", nullptr, u".xml")), u"/a/b.xml");
    char16_t path[QV_MAX_PATH] = u"/a";
    EXPECT_EQ(std::u16string(to_path(path)), u"/a/");
    // A second call adds no second slash.
    EXPECT_EQ(std::u16string(to_path(path)), u"/a/");
    EXPECT_EQ(std::u16string(add_dir(out, u"/a/b.txt", u"sub")), u"/a/sub/b.txt");
    char narrow[QV_MAX_PATH], removed[QV_MAX_PATH];
    // Removes the last folder before the file name and hands its name back in the third argument.
    EXPECT_STREQ(del_dir(narrow, "/a/bb/c.txt", removed), "/a/c.txt");
    EXPECT_STREQ(removed, "bb");
    EXPECT_EQ(std::u16string(extract_from_path(out, u"/a/b.tar.gz", EXP_NAME | EXP_EXT)),
              u"b.tar.gz");
    // With a null output the function supplies the storage itself.
    EXPECT_EQ(std::u16string(extract_from_path(nullptr, u"/a/b.txt", EXP_DIR)), u"/a/");
    // The single dot is dropped, b is cancelled by the \"..\" after it, and c/d by the two after
    // them, which leaves /a/e/.
    char16_t messy[QV_MAX_PATH] = u"/a/./b/../c/d/../../e/";
    EXPECT_EQ(std::u16string(repaire_path(messy)), u"/a/e/");
    char16_t rel[QV_MAX_PATH] = u"x/../y";
    // The current folder is put in front, and the last part is taken as a folder, hence the slash
    // after y.
    extend_path_to_current(rel);
    EXPECT_EQ(rel[0], u'/');
    EXPECT_EQ(std::u16string(rel).substr(std::u16string(rel).size() - 3), u"/y/");
    EXPECT_EQ(std::u16string(get_file_name_ptr(u"/a/b.txt")), u"b.txt");
    EXPECT_EQ(std::u16string(get_file_name_ptr(u"b.txt")), u"b.txt");
    // Callers have to expect null for an empty path.
    EXPECT_EQ(get_file_name_ptr(u""), nullptr);
    char16_t invalid[] = u"a:b*c/d?\"e|f\n";
    // The slash, the quote and the line break are replaced too, but '*' stays.
    EXPECT_EQ(std::u16string(strip_invalid_chars(invalid)), u"a_b*c_d__e_f_");
    EXPECT_EQ(std::u16string(path_ansi_to_wide(out, "/tmp/\xC5\xBC\xC3\xB3\xC5\x82w", 20)),
              u"/tmp/żółw");
    // Seven characters and the terminator don't fit into 4, so nothing is stored but an empty
    // text.
    EXPECT_EQ(std::u16string(path_ansi_to_wide(out, "/abcdef", 4)), u""); // never cut
    EXPECT_TRUE(check_full_name_ready(u"/x"));
    EXPECT_FALSE(check_full_name_ready(u"x"));
}

// Changing the process's folder, which the test puts back.
TEST(Paths, SetCurrentDirAndChangeDir) {
    char16_t saved[QV_MAX_PATH], now[QV_MAX_PATH];
    get_current_dir(saved);
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "a" / "b");
    const std::u16string root = dir.wide("");
    const std::u16string base = root.back() == u'/' ? root : root + u'/';
    // The order of the rows matters: \"..\" and \"b\" are relative to the folder the row before
    // them left, going from a/b to a and back.
    const struct {
        int (*change)(const char16_t*);
        std::u16string path;
        int result;
        std::u16string folder; // relative to the temporary folder; "-" unchanged
    } cases[] = {
        {set_current_dir, base + u"a/b/file.txt", 0, u"a/b/"},
        {set_current_dir, base + u"a/", 0, u"a/"},
        {set_current_dir, u"file.txt", 0, u"-"}, // no folder part
        {set_current_dir, u"", 0, u"-"},
        {set_current_dir, base + u"missing/file.txt", -1, u"-"},
        {change_dir, base + u"a/b/", 0, u"a/b/"},
        {change_dir, u"..", 0, u"a/"},
        {change_dir, u"b", 0, u"a/b/"},
        {change_dir, u"", 0, u"-"},
        {change_dir, base + u"a/b/missing", -1, u"-"},
        {change_dir, u"/", 0, u"/"},
    };
    for (const auto& c : cases) {
        char16_t before[QV_MAX_PATH];
        // Taken anew for each row, since \"-\" means that the folder of the row before must still
        // be current.
        get_current_dir(before);
        EXPECT_EQ(c.change(c.path.c_str()), c.result) << std::string(c.path.begin(), c.path.end());
        get_current_dir(now);
        const std::u16string expected = c.folder == u"-"   ? std::u16string(before)
                                        : c.folder == u"/" ? u"/"
                                                           : base + c.folder;
        EXPECT_EQ(std::u16string(now), expected) << std::string(c.path.begin(), c.path.end());
    }
    // The last row left the process in the root folder; going back also has to happen before the
    // temporary folder is removed.
    EXPECT_EQ(change_dir(saved), 0);
    get_current_dir(now);
    EXPECT_EQ(std::u16string(now), std::u16string(saved));
}

// A path that doesn't fit its buffer is never cut: a cut path names another
// file or folder. It comes out empty, so whatever acts on it fails.
TEST(Paths, PathsThatDontFitComeOutEmpty) {
    char16_t out[QV_MAX_PATH];
    const std::u16string long_path = u"/" + std::u16string(500, u'a') + u"/f.txt";
    EXPECT_EQ(std::u16string(change_file_and_ext(out, long_path.c_str(), u"n", u".e")), u"");
    EXPECT_EQ(std::u16string(add_dir(out, long_path.c_str(), u"sub")), u"");
    EXPECT_EQ(std::u16string(extract_from_path(out, long_path.c_str(), EXP_DIR)), u"");
    // At the limit: 259 characters fit, a '/' more doesn't.
    const std::u16string at_limit = u"/" + std::u16string(QV_MAX_PATH - 2, u'b');
    EXPECT_EQ(std::u16string(change_file_and_ext(out, at_limit.c_str(), nullptr, nullptr)),
              at_limit);
    // Uses the 259 characters the call above left in the buffer, so the two checks can't be
    // swapped.
    EXPECT_EQ(std::u16string(to_path(out)), u"");
    char narrow[QV_MAX_PATH], removed[QV_MAX_PATH];
    const std::string long_narrow = "/x/" + std::string(300, 'c');
    EXPECT_STREQ(del_dir(narrow, long_narrow.c_str(), removed), "");
    EXPECT_EQ(std::u16string(path_ansi_to_wide(out, long_narrow.c_str(), QV_MAX_PATH)), u"");
}
