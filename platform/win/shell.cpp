#include "platform/win/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/win/code_page.h"

extern char** environ;

namespace win {

namespace {

// "scheme:" as in "https://..." or "mailto:x": letters first, then letters,
// digits, '+', '-' or '.', at least two characters (so that "C:" is none).
bool has_scheme(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    return true;
}

} // namespace

intptr_t shell_open(const std::u16string& target) {
    const std::string native = wide_to_utf8(target);
    if (native.empty()) return SE_ERR_FNF;
    struct stat st {};
    if (!has_scheme(native) && ::stat(native.c_str(), &st) != 0) return SE_ERR_FNF;
    std::string program = "xdg-open";
    // "--" is not understood by xdg-open; a target starting with '-' is made
    // a path instead so it can't be taken for an option.
    std::string argument = native[0] == '-' ? "./" + native : native;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return SE_ERR_NOASSOC;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return SE_OPEN_OK;
}

} // namespace win
