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
// an existing name, or after many tries. The new file's descriptor (open for
// writing), or -1; its path goes to `path`.
int create_with(const std::u16string& folder, const std::u16string& prefix,
                const std::u16string& extension, int hex_digits, std::u16string& path) {
    path.clear();
    std::u16string dir = folder;
    if (!dir.empty() && dir.back() != u'/') dir += u'/';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint32_t value = 0;
        if (!random_bytes(&value, sizeof value)) return -1;
        if (hex_digits == 4) {
            value &= 0xFFFF; // never 0000
            if (value == 0) value = 1;
        }
        char hex[9];
        std::snprintf(hex, sizeof hex, hex_digits == 4 ? "%04X" : "%08X", value);
        std::u16string name = dir + prefix;
        for (const char* h = hex; *h; ++h)
            name += char16_t(*h);
        name += extension;
        const std::string native = wide_to_utf8(name);
        const int fd =
            ::open(native.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = std::move(name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The path of a newly created file, closed again; empty when none was made.
std::u16string created(int fd, std::u16string path) {
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

} // namespace

std::u16string GetTempFileNameW(const std::u16string& folder, const std::u16string& prefix) {
    std::u16string path;
    const int fd = create_with(folder, prefix.substr(0, 3), u".tmp", 4, path);
    return created(fd, path);
}

std::u16string create_unique_file(const std::u16string& folder, const std::u16string& prefix,
                                  const std::u16string& extension) {
    std::u16string path;
    const int fd = create_with(folder, prefix, extension, 8, path);
    return created(fd, path);
}

int open_unique_file(const std::u16string& folder, const std::u16string& prefix,
                     const std::u16string& extension, std::u16string& path) {
    return create_with(folder, prefix, extension, 8, path);
}

} // namespace win
