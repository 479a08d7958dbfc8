/*
 * Asks the shell layer to open a file, and reads the user's display name from the system's account
 * database.
 */
#include "report/utils/system.h"

#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/win/code_page.h"
#include "platform/win/shell.h"

namespace utils {

bool openFileInDefaultProgram(void*, const UnicodeString& path) {
    // Only a result above 32 counts as started, the convention of ShellExecute.
    return win::shell_open(path) > 32;
}

UnicodeString getCurrentUser() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, and 16384 bytes are used then. The strings of entry
    // lie in this buffer, so it must live until name is copied.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup that finds no account still returns 0 and leaves found null, hence both tests.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    // The account's full name is the first comma-separated field of GECOS.
    std::string name = found->pw_gecos ? found->pw_gecos : "";
    name = name.substr(0, name.find(','));
    if (name.empty() && found->pw_name) name = found->pw_name;
    UnicodeString user = win::utf8_to_wide(name);
    if (user.size() > 1000) user.resize(1000);
    return user;
}

} // namespace utils
