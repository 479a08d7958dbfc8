// The model's text pool: texts stored once, kept in place, zero-terminated.
#include "host/model/text_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvana::model {
namespace {

// Interns one text, then stores 20000 short ones and a very long one, and checks that the early
// views still hold their text and end in a zero. Equal interned texts must come back with the same
// address, for wide and narrow texts alike.
TEST(TextPool, KeepsTextsWhereTheyAreWithATerminatingZero) {
    TextPool pool;
    std::u16string_view first = pool.intern(std::u16string_view(u"Wall"));
    std::vector<std::u16string_view> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back(pool.store(u"text " + std::u16string(std::size_t(i % 50), u'x')));
    std::u16string long_text(100000, u'L');
    std::u16string_view big = pool.store(long_text);
    EXPECT_EQ(pool.intern(std::u16string_view(u"Wall")).data(),
              first.data()); // equal texts share one copy
    EXPECT_EQ(first, u"Wall");
    // Reads one unit past the end of the view, which is allowed only because the pool puts a zero
    // there.
    EXPECT_EQ(first.data()[first.size()], u'\0');
    EXPECT_EQ(big, long_text);
    EXPECT_EQ(big.data()[big.size()], u'\0');
    // Checks every 997th text, 21 in all, rebuilding the expected text from its index.
    for (int i = 0; i < 20000; i += 997) {
        EXPECT_EQ(many[std::size_t(i)], u"text " + std::u16string(std::size_t(i % 50), u'x'));
        EXPECT_EQ(many[std::size_t(i)].data()[many[std::size_t(i)].size()], u'\0');
    }
    std::string_view narrow = pool.intern(std::string_view("mm"));
    EXPECT_EQ(narrow.data()[2], '\0');
    EXPECT_EQ(pool.intern(std::string_view("mm")).data(), narrow.data());
    EXPECT_EQ(pool.intern(std::u16string_view()).data()[0], u'\0');
}

} // namespace
} // namespace orvana::model
