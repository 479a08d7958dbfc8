#include "platform/win/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/win/code_page.h"
#include "platform/win/guid.h"

namespace win {

namespace {

// Tries random names until one can be created; gives up on any error other than
// an existing name, or after many tries.
std::u16string create_with(const std::u16string& folder, const std::u16string& prefix,
                           const std::u16string& extension, int hex_digits) {
    std::u16string dir = folder;
    if (!dir.empty() && dir.back() != u'/') dir += u'/';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint32_t value = 0;
        if (!random_bytes(&value, sizeof value)) return {};
        if (hex_digits == 4) value = (value & 0xFFFF) | (value == 0 ? 1 : 0);
        char hex[9];
        std::snprintf(hex, sizeof hex, hex_digits == 4 ? "%04X" : "%08X",
                      hex_digits == 4 ? value & 0xFFFF : value);
        std::u16string path = dir + prefix;
        for (const char* h = hex; *h; ++h)
            path += char16_t(*h);
        path += extension;
        const std::string native = wide_to_utf8(path);
        const int fd =
            ::open(native.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

} // namespace

std::u16string GetTempFileNameW(const std::u16string& folder, const std::u16string& prefix) {
    return create_with(folder, prefix.substr(0, 3), u".tmp", 4);
}

std::u16string create_unique_file(const std::u16string& folder, const std::u16string& prefix,
                                  const std::u16string& extension) {
    return create_with(folder, prefix, extension, 8);
}

} // namespace win
