/*
 * Maps Windows folder ids to Linux paths, taking an environment variable first and a fixed path or
 * a folder under the home folder otherwise. Nothing is created or checked for existence. An empty
 * text means "not set" between the helpers, which is how each case decides on its fallback.
 */
#include "platform/win/known_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/win/code_page.h"

namespace win {

namespace {

// An environment variable's absolute path without trailing separators; empty
// when unset or relative.
std::u16string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    std::u16string path = utf8_to_wide(value);
    // Stops at one character, so that "/" itself survives.
    while (path.size() > 1 && path.back() == u'/')
        path.pop_back();
    return path;
}

std::u16string under_home(const char16_t* sub) {
    std::u16string home = home_folder();
    if (home.empty()) return {};
    // A home folder of "/" already ends in the separator; adding another would give "//.config".
    if (home.back() != u'/') home += u'/';
    return home + sub;
}

} // namespace

std::u16string home_folder() {
    std::u16string home = absolute_env("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when the user has no entry, and then leaves found null, so both
    // are checked. The strings of the record live in buffer, which must outlast their conversion.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return utf8_to_wide(found->pw_dir);
    return {};
}

std::u16string SHGetFolderPathW(int csidl) {
    std::u16string path;
    switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
        path = absolute_env("XDG_DATA_HOME");
        return path.empty() ? under_home(u".local/share") : path;
    case CSIDL_APPDATA:
        path = absolute_env("XDG_CONFIG_HOME");
        return path.empty() ? under_home(u".config") : path;
    case CSIDL_COMMON_APPDATA:
        path = absolute_env("TAVRO_COMMON_DATA");
        return path.empty() ? std::u16string(u"/var/lib") : path;
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILESX86:
        return u"/opt";
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
        path = absolute_env("XDG_DOCUMENTS_DIR");
        return path.empty() ? under_home(u"Documents") : path;
    default:
        return {};
    }
}

std::u16string GetTempPathW() {
    std::u16string path = absolute_env("TMPDIR");
    if (path.empty()) path = u"/tmp";
    if (path.back() != u'/') path += u'/';
    return path;
}

} // namespace win
