#include "platform/win/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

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

// The program's file as execvp would find it on PATH (the system's default
// path when PATH is not set); empty when there is none.
std::string find_program(const std::string& program) {
    const char* variable = std::getenv("PATH");
    const std::string_view path = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t colon = std::min(path.find(':', start), path.size());
        std::string candidate(colon > start ? path.substr(start, colon - start) : ".");
        candidate.push_back('/');
        candidate.append(program);
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == path.size()) return {};
        start = colon + 1;
    }
}

// Reports errno through the pipe (from a forked child: async-signal-safe).
void tell_error(int pipe_end) {
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(pipe_end, &error, sizeof error);
}

} // namespace

intptr_t shell_open(const std::u16string& target) {
    const std::string native = wide_to_utf8(target);
    if (native.empty()) return SE_ERR_FNF;
    struct stat st {};
    if (!has_scheme(native) && ::stat(native.c_str(), &st) != 0) return SE_ERR_FNF;
    std::string program = find_program("xdg-open");
    if (program.empty()) return SE_ERR_NOASSOC;
    std::string name = "xdg-open";
    // "--" is not understood by xdg-open; a target starting with '-' is made
    // a path instead so it can't be taken for an option.
    std::string argument = native[0] == '-' ? "./" + native : native;
    char* argv[] = {name.data(), argument.data(), nullptr};

    // The program is started by a child that ends at once, so it belongs to
    // init and nothing of this module (which may be unloaded meanwhile) waits
    // for it. A pipe closed by the exec tells whether the program started:
    // between fork and exec only async-signal-safe calls are made.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return SE_ERR_NOASSOC;
    const pid_t child = ::fork();
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::execve(program.c_str(), argv, environ);
            tell_error(report[1]);
            ::_exit(127);
        }
        if (grandchild < 0) tell_error(report[1]);
        ::_exit(0);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got = -1;
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);
    return got == 0 ? SE_OPEN_OK : SE_ERR_NOASSOC;
}

} // namespace win
