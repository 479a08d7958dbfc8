// Wildcard filters as regular expressions, and replacing by expression.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "report/utils/regex.h"

namespace {

TEST(CreateRegex, WildcardFilters) {
    const struct {
        const char16_t* filter;
        bool caseSensitive, wholeWords;
        const char16_t* text;
        bool found;
    } cases[] = {
        {u"", false, false, u"", true},
        {u"", false, false, u"anything", true},
        {u"1+1", false, false, u"1+1=2", true},
        {u"1+1", false, false, u"11", false},
        {u"a.b", false, false, u"axb", false},
        {u"a.b", false, false, u"a.b", true},
        {u"wall", false, true, u"a wall", true},
        {u"wall", false, true, u"walls", false},
        {u"wall", true, false, u"Wall", false},
        {u"wall", false, false, u"WALL", true},
        {u"a b", false, false, u"a\tb", true},
        {u"a b", false, false, u"a\u00A0b", true},
        {u"a\u00A0b", false, false, u"a b", true},
        {u"w?ll", false, false, u"will", true},
        {u"w*l", false, false, u"wonderful", true},
        {u"a*", false, false, u"b", false},
        {u"[x]", false, false, u"[X]", true},
        {u"[x]", false, false, u"x", false},
        {u"^$|\\(){}-", false, false, u"a^$|\\(){}-b", true},
        {u"Ärger", false, false, u"ÄRGER", true},
        {u"этаж", false, false, u"ЭТАЖ 2", true},
        {u"λ", false, false, u"Λ", true},
        {u"a?b", false, false, u"a\U0001F9F1b", true},
        {u"\U0001F9F1", false, false, u"brick \U0001F9F1", true},
    };
    for (const auto& c : cases) {
        const auto expression = utils::createRegex(c.filter, c.caseSensitive, c.wholeWords);
        ASSERT_TRUE(expression->valid());
        EXPECT_EQ(expression->search(c.text), c.found)
            << std::u16string(c.filter).size() << " " << std::u16string(c.text).size();
    }
}

// A filter with many runs over a long text that it does not match: a
// backtracking search would try every way of placing the runs; the filter
// answers at once and still finds what is there.
TEST(CreateRegex, ManyRunsStayFast) {
    const std::u16string text(5000, u'a');
    const auto expression = utils::createRegex(u"*a*a*a*a*a*a*a*a*a*a*a*b", false, false);
    for (int i = 0; i < 200; ++i)
        ASSERT_FALSE(expression->search(text));
    EXPECT_TRUE(expression->search(text + u"b"));
    const auto words = utils::createRegex(u"a*a*a*a*c", false, true);
    EXPECT_FALSE(words->search(text + u"cx"));
    EXPECT_TRUE(words->search(text + u"c x"));
}

TEST(ReplaceWithRegex, FormatsAndBadPatterns) {
    EXPECT_EQ(utils::replaceWithRegex(u"a.b+c", u"[.+]", u"\\\\$0"), u"a\\.b\\+c");
    EXPECT_EQ(utils::replaceWithRegex(u"wall wall", u"a", u"<$0>"), u"w<a>ll w<a>ll");
    EXPECT_EQ(utils::replaceWithRegex(u"Этаж 🧱", u"\\s", u"_"), u"Этаж_🧱");
    EXPECT_EQ(utils::replaceWithRegex(u"keep (this", u"(", u"x"), u"keep (this");
    const utils::Regex broken(u"[", false);
    EXPECT_FALSE(broken.valid());
    EXPECT_FALSE(broken.search(u"["));
}

TEST(RegexMatches, PositionsInUtf16CodeUnits) {
    using Found = std::vector<std::pair<size_t, size_t>>;
    const auto w = utils::createRegex(u"w", false, false);
    EXPECT_EQ(w->matches(u"Pset_WallWindow"), (Found{{5, 1}, {9, 1}, {14, 1}}));
    EXPECT_EQ(w->matches(u"Height"), Found{});
    // A character outside the basic plane counts two units before a match.
    EXPECT_EQ(w->matches(u"\U0001F9F1 wall"), (Found{{3, 1}}));
    const auto any = utils::createRegex(u"a?b", false, false);
    EXPECT_EQ(any->matches(u"xa\U0001F9F1b"), (Found{{1, 4}}));
    // A run takes as few characters as it can; matches do not overlap.
    const auto run = utils::createRegex(u"w*l", false, false);
    EXPECT_EQ(run->matches(u"Wall Wool"), (Found{{0, 3}, {5, 4}}));
    const auto word = utils::createRegex(u"wall", false, true);
    EXPECT_EQ(word->matches(u"Walls wall"), (Found{{6, 4}}));
    const utils::Regex broken(u"[", false);
    EXPECT_EQ(broken.matches(u"["), Found{});
}

TEST(HighlightMatches, EveryMatchMarkedFromTheLastToTheFirst) {
    const auto w = utils::createRegex(u"w", false, false);
    EXPECT_EQ(utils::highlightMatches(*w, u"Pset_WallWindow"),
              u"\u0163Pset_<sl>W</sl>all<sl>W</sl>indo<sl>w</sl>");
    EXPECT_EQ(utils::highlightMatches(*w, u"Height"), u"Height"); // no marker without a match
    const auto run = utils::createRegex(u"w*l", false, false);
    EXPECT_EQ(utils::highlightMatches(*run, u"Wall Wool"), u"\u0163<sl>Wal</sl>l <sl>Wool</sl>");
}

// A name's own angle brackets and ampersands never become markup: marked,
// they are written as the grid's escapes, within a match and outside it.
TEST(HighlightMatches, ANameHoldingMarkupIsDrawnAsItIs) {
    struct Case {
        const char16_t *filter, *name, *marked;
    };
    const Case cases[] = {
        {u"wall", u"Walls <b>new</b>", u"\u0163<sl>Wall</sl>s &lt;b&gt;new&lt;/b&gt;"},
        {u"b", u"<b>", u"\u0163&lt;<sl>b</sl>&gt;"},
        {u"r&d", u"R&D <sub>", u"\u0163<sl>R&amp;D</sl> &lt;sub&gt;"},
        {u"x", u"a&lt;x", u"\u0163a&amp;lt;<sl>x</sl>"},
        {u"zz", u"<b>", u"<b>"}, // no match: not markup, so as it is
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto filter = utils::createRegex(cases[i].filter, false, false);
        EXPECT_EQ(utils::highlightMatches(*filter, cases[i].name), cases[i].marked);
    }
}

} // namespace
