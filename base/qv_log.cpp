/*
 * Prints messages to the standard output when the level and console settings, kept in globals, let
 * them through.
 */
#include "base/qv_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "base/qv_format.h"
#include "base/wide_cstr.h"

namespace {

// Console output starts switched off, so log_level_print() prints nothing until log_level_set()
// turns it on.
int g_level = 1;
bool g_flag = true;
bool g_console = false;
char16_t g_path[260] = {0};

} // namespace

void log_level_set(int level, bool flag, bool console) {
    g_level = level;
    g_flag = flag;
    g_console = console;
}

void log_level_print(int level, const char* format, ...) {
    if (level > g_level || !g_console) return;
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%2d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    char text[518];
    va_list args;
    va_start(args, format);
    qv_vsnprintf(text, sizeof text, format, args);
    va_end(args);
    bool first = true;
    // Cuts the text in place at each newline. The stamp's eight characters and two blanks match
    // the ten-blank indent, so lines align. A final newline still yields one more, empty line.
    for (char* line = text; line;) {
        char* end = line;
        while (*end && *end != '\n')
            ++end;
        const bool more = *end == '\n';
        *end = 0;
        if (first)
            std::printf("%s  %s\n", stamp, line);
        else
            std::printf("          %s\n", line);
        first = false;
        line = more ? end + 1 : nullptr;
    }
    std::fflush(stdout);
}

void log_print(const char16_t*, ...) {}
void log_keep_buffer() {}
void log_flush_buffer() {}

// A null path is stored as an empty one.
void set_log_path(const char16_t* path) {
    qv::wcopy(g_path, path ? path : u"", 260);
}

const char16_t* get_log_path() {
    return g_path;
}
