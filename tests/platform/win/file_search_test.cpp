/*
 * Lists files in a temporary folder by mask and attributes, and checks the wildcard matcher and
 * the attribute query on their own. A search starts with first and goes on with next until one of
 * them returns false; the current entry is read from data in between.
 */
#include "platform/win/file_search.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/temp_dir.h"

using namespace win;

namespace {

// An empty result covers both a mask without matches and a folder that doesn't exist, as first
// returns false for either.
std::vector<std::u16string> names(const std::u16string& mask, uint32_t attributes) {
    std::vector<std::u16string> found;
    FileSearch search;
    for (bool ok = search.first(mask, attributes); ok; ok = search.next())
        found.push_back(search.data().name);
    return found;
}

} // namespace

TEST(FileSearch, MasksAttributesAndOrder) {
    TempDir dir;
    dir.write("b.xml", "12345");
    dir.write("A.XML", "1");
    dir.write("c.txt", "");
    dir.write(".hidden.xml", "");
    std::filesystem::create_directory(dir.path() / "sub.xml");
    using V = std::vector<std::u16string>;
    // Without attribute flags the folder and the dot file are left out. The mask ignores case, so
    // it finds A.XML too.
    EXPECT_EQ(names(dir.wide() + u"*.xml", 0), (V{u"A.XML", u"b.xml"}));
    // A flag adds entries to the ordinary files and doesn't restrict the result to that kind.
    EXPECT_EQ(names(dir.wide() + u"*.xml", faDirectory), (V{u"A.XML", u"b.xml", u"sub.xml"}));
    EXPECT_EQ(names(dir.wide() + u"*.xml", faHidden), (V{u".hidden.xml", u"A.XML", u"b.xml"}));
    EXPECT_EQ(names(dir.wide() + u"*.*", 0), (V{u"A.XML", u"b.xml", u"c.txt"}));
    EXPECT_EQ(names(dir.wide() + u"?.txt", 0), (V{u"c.txt"}));
    EXPECT_EQ(names(dir.wide() + u"b.xml", 0), (V{u"b.xml"}));
    EXPECT_TRUE(names(dir.wide() + u"sub.xml", 0).empty());
    EXPECT_TRUE(names(dir.wide("missing/") + u"*", 0).empty());

    FileSearch search;
    ASSERT_TRUE(search.first(dir.wide() + u"b.xml", 0));
    EXPECT_EQ(search.data().size, 5u);
    EXPECT_EQ(search.data().attributes & faArchive, faArchive);
    EXPECT_EQ(search.folder(), dir.wide());
}

// A star may stand for no characters at all, but a question mark needs exactly one, so "?" doesn't
// match an empty name.
TEST(FileSearch, WildcardMatchesWholeNames) {
    struct Case {
        const char16_t* pattern;
        const char16_t* name;
        bool expected;
    } cases[] = {
        {u"A*Z", u"abc", false},     {u"A*Z", u"abz", true}, {u"a?c", u"ABC", true},
        {u"abc", u"ab", false},      {u"", u"", true},       {u"*", u"", true},
        {u"*.x*", u"a.b.xml", true}, {u"**a", u"bba", true}, {u"?", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name), c.expected);
}

TEST(FileSearch, AttributesOfPaths) {
    TempDir dir;
    dir.write("f", "x");
    EXPECT_EQ(GetFileAttributesW(dir.wide()) & faDirectory, faDirectory);
    EXPECT_EQ(GetFileAttributesW(dir.wide("f")) & faDirectory, 0);
    // As -1 has every bit set, compare with it before testing a single flag.
    EXPECT_EQ(GetFileAttributesW(dir.wide("nothing")), -1);
}
