/*
 * Sets environment variables and checks the folders derived from them. The XDG variables come
 * first, then defaults below HOME.
 */
#include "platform/win/known_folders.h"

#include <gtest/gtest.h>

#include "tests/common/temp_dir.h"

using namespace win;

TEST(KnownFolders, FollowXdgVariables) {
    TempDir dir;
    const std::string data = dir.path().string() + "/data";
    const std::string config = dir.path().string() + "/config/";
    ScopedEnv a("XDG_DATA_HOME", data.c_str());
    ScopedEnv b("XDG_CONFIG_HOME", config.c_str());
    // Cleared so that a value from the caller's environment can't replace the default of /var/lib.
    ScopedEnv c("TAVRO_COMMON_DATA", nullptr);
    EXPECT_EQ(SHGetFolderPathW(CSIDL_LOCAL_APPDATA), std::u16string(data.begin(), data.end()));
    // Without the trailing separator.
    EXPECT_EQ(SHGetFolderPathW(CSIDL_APPDATA), std::u16string(config.begin(), config.end() - 1));
    EXPECT_EQ(SHGetFolderPathW(CSIDL_COMMON_APPDATA), u"/var/lib");
}

// A relative path in an XDG variable is treated as if the variable were unset, and an unknown
// folder number gives an empty path.
TEST(KnownFolders, FallBackToHomeWhenUnsetOrRelative) {
    ScopedEnv home("HOME", "/home/tester");
    ScopedEnv a("XDG_DATA_HOME", "relative/path");
    ScopedEnv b("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(SHGetFolderPathW(CSIDL_LOCAL_APPDATA), u"/home/tester/.local/share");
    EXPECT_EQ(SHGetFolderPathW(CSIDL_APPDATA), u"/home/tester/.config");
    EXPECT_TRUE(SHGetFolderPathW(0x7777).empty());
}

// Unlike the folder paths above, the temporary path always carries its separator, so a file name
// can be appended directly.
TEST(KnownFolders, TempPathEndsWithSeparator) {
    {
        ScopedEnv t("TMPDIR", "/some/tmp");
        EXPECT_EQ(GetTempPathW(), u"/some/tmp/");
    }
    {
        ScopedEnv t("TMPDIR", nullptr);
        EXPECT_EQ(GetTempPathW(), u"/tmp/");
    }
}
