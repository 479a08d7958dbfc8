/*
 * Splits a command line into heap copies held in two globals and looks up options in them. A
 * static object fills them at load time and frees them at unload. get_prog_arg returns a pointer
 * into these copies, which dangles after the next init_prog_args or free_prog_args.
 */
#include "base/prog_args.h"

#include <cstdlib>
#include <vector>

#include "base/error_exit.h"
#include "base/str_copy.h"
#include "base/wide_string.h"
#include "platform/win/command_line.h"

int win_argc = 0;
char16_t** win_argv = nullptr;

void free_prog_args() {
    if (win_argv)
        for (int i = 0; i < win_argc; ++i)
            std::free(win_argv[i]);
    std::free(win_argv);
    // Resetting both lets this run again without a double free.
    win_argv = nullptr;
    win_argc = 0;
}

void init_prog_args(const char16_t* line) {
    free_prog_args();
    if (!line) return;
    std::vector<UnicodeString> args;
    const char16_t* p = line;
    for (;;) {
        while (*p == u' ')
            ++p;
        if (!*p) break;
        UnicodeString arg;
        // For example, "a b"c d gives three arguments: a b, c and d.
        if (*p == u'"') {
            ++p;
            while (*p && *p != u'"')
                arg += *p++;
            if (*p == u'"') ++p;
        } else {
            while (*p && *p != u' ')
                arg += *p++;
        }
        args.push_back(arg);
    }
    if (args.empty()) return;
    // The extra zeroed entry is the closing null.
    auto** argv = static_cast<char16_t**>(std::calloc(args.size() + 1, sizeof(char16_t*)));
    if (!argv) dispaly_out_of_memory_and_exit();
    for (size_t i = 0; i < args.size(); ++i) {
        argv[i] = wcs_dup(args[i].c_str());
        if (!argv[i]) dispaly_out_of_memory_and_exit();
    }
    win_argv = argv;
    win_argc = static_cast<int>(args.size());
}

const char16_t* get_prog_arg(char option) {
    for (int i = 1; i < win_argc; ++i) {
        const char16_t* a = win_argv[i];
        // An empty argument fails the first test. With 'f', "-fout" gives "out" and a lone "-f" an
        // empty text, not null.
        if ((a[0] == u'/' || a[0] == u'-') && a[1] == char16_t(static_cast<unsigned char>(option)))
            return a + 2;
    }
    return nullptr;
}

namespace {

struct LoadTimeArgs {
    LoadTimeArgs() { init_prog_args(win::GetCommandLineW().c_str()); }
    ~LoadTimeArgs() { free_prog_args(); }
} g_load_time_args;

} // namespace
