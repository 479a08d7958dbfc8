/*
 * Rebuilds a single command line from the zero-terminated arguments in /proc/self/cmdline; if that
 * can't be read, the result is empty.
 */
#include "platform/win/command_line.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/code_page.h"

namespace win {

std::u16string join_command_line(const char* const* argv, int argc) {
    std::u16string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += u' ';
        const std::u16string arg = utf8_to_wide(argv[i] ? argv[i] : "");
        // Without quotes an empty argument would vanish between the blanks: app, an empty one and
        // "a b" give app "" "a b".
        const bool quote = arg.empty() || arg.find_first_of(u" \t") != std::u16string::npos;
        if (quote) line += u'"';
        line += arg;
        if (quote) line += u'"';
    }
    return line;
}

std::u16string GetCommandLineW() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<const char*> argv;
    size_t start = 0;
    while (start < all.size()) {
        // These pointers refer into all, which must stay unchanged until the join is done.
        argv.push_back(all.c_str() + start);
        start = all.find('\0', start);
        if (start == std::string::npos) break;
        ++start;
    }
    return join_command_line(argv.data(), static_cast<int>(argv.size()));
}

} // namespace win
