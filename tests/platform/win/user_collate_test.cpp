// The user's collation: the locale the environment names (LC_ALL before
// LC_COLLATE before LANG) orders texts as the C library collates them
// there; the C locale and a locale this machine lacks give no order.
#include "platform/win/user_collate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace user_collate_test {

// The environment's locale variables for one test, put back after it.
class Environment {
public:
    Environment() {
        for (const char* name : names_)
            if (const char* value = std::getenv(name)) saved_[index(name)] = value;
    }
    ~Environment() {
        for (const char* name : names_)
            if (saved_[index(name)])
                ::setenv(name, saved_[index(name)]->c_str(), 1);
            else
                ::unsetenv(name);
    }
    void set(const char* all, const char* collate, const char* lang) {
        const char* values[] = {all, collate, lang};
        for (int i = 0; i < 3; ++i)
            if (values[i])
                ::setenv(names_[i], values[i], 1);
            else
                ::unsetenv(names_[i]);
    }

private:
    static constexpr const char* names_[3] = {"LC_ALL", "LC_COLLATE", "LANG"};
    static int index(const char* name) {
        for (int i = 0; i < 3; ++i)
            if (std::string(names_[i]) == name) return i;
        return 0;
    }
    std::optional<std::string> saved_[3];
};

TEST(UserCollate, APolishUserOrdersTheStrokedLWithLAndCaseLast) {
    Environment environment;
    environment.set(nullptr, "pl_PL.UTF-8", "C");
    ASSERT_EQ(win::UserCollationName(), "pl_PL.UTF-8")
        << "the locale pl_PL.UTF-8 is missing (scripts/setup makes it)";
    const struct {
        const char16_t* a;
        const char16_t* b;
        int order;
    } cases[] = {
        {u"beton", u"Drewno", -1},      // letters before case
        {u"drewno", u"Drewno", -1},     // case only between equal words
        {u"\u0141upek", u"Marmur", -1}, // Ł before M, not after z
        {u"Lipa", u"\u0141upek", -1},   // L, then Ł
        {u"stal", u"\u0141upek", 1},    {u"Marmur", u"Marmur", 0},
    };
    for (const auto& c : cases) {
        const std::optional<int> order = win::CompareStringUser(c.a, c.b);
        ASSERT_TRUE(order.has_value());
        EXPECT_EQ(*order, c.order) << std::u16string(c.a).size() << " " << c.order;
        EXPECT_EQ(*win::CompareStringUser(c.b, c.a), -c.order);
    }
}

TEST(UserCollate, TheCLocaleAndAMissingOneGiveNoOrder) {
    Environment environment;
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_YY.UTF-8"}) {
        environment.set(name, nullptr, nullptr);
        EXPECT_FALSE(win::CompareStringUser(u"a", u"B").has_value()) << name;
        EXPECT_EQ(win::UserCollationName(), "") << name;
    }
    environment.set(nullptr, nullptr, nullptr);
    EXPECT_FALSE(win::CompareStringUser(u"a", u"B").has_value());
    // LC_ALL wins over LANG.
    environment.set("C", nullptr, "pl_PL.UTF-8");
    EXPECT_EQ(win::UserCollationName(), "");
    environment.set(nullptr, nullptr, "pl_PL.UTF-8");
    EXPECT_EQ(win::UserCollationName(), "pl_PL.UTF-8");
}

} // namespace user_collate_test
