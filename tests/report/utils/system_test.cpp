// What the report model asks of the system.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "platform/win/code_page.h"
#include "report/utils/system.h"
#include "tests/common/temp_dir.h"

namespace {

TEST(System, CurrentUserIsTheAccountsName) {
    const UnicodeString user = utils::getCurrentUser();
    ASSERT_FALSE(user.empty());
    EXPECT_LE(user.size(), 1000u);
    const passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    const std::string login = account->pw_name;
    const std::string gecos = account->pw_gecos ? account->pw_gecos : "";
    // The account's full name is the part of the gecos field before the first comma. Without a
    // comma find gives npos, and substr then takes the whole field.
    const std::string full = gecos.substr(0, gecos.find(','));
    // An account with an empty full name is expected to show its login name.
    EXPECT_EQ(user, win::utf8_to_wide(full.empty() ? login : full));
}

TEST(System, AMissingFileIsNotOpened) {
    TempDir folder;
    EXPECT_FALSE(utils::openFileInDefaultProgram(nullptr, folder.wide("missing.xlsx")));
}

} // namespace
