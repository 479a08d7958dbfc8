/*
 * Finds the loaded module that holds an address and the file path of a module. The handle is the
 * module's load address, and the path lookup searches the loaded modules for the one that starts
 * there.
 */
#include "platform/win/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/win/code_page.h"

namespace win {

void* module_from_address(const void* address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0) return nullptr;
    return info.dli_fbase;
}

namespace {

std::u16string executable_path() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error and adds no terminator, so a completely filled
    // buffer counts as a failure.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<size_t>(n));
    return utf8_to_wide(buffer);
}

struct Search {
    const void* base;
    std::string path;
    bool found;
};

} // namespace

std::u16string module_file_name(void* module) {
    if (!module) return executable_path();
    Search search{module, {}, false};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                // The segment that maps the start of the file is the one whose address is compared
                // with the handle. The load offset alone wouldn't do: an executable linked at
                // 0x400000 has offset 0.
                if (ph.p_type != PT_LOAD || ph.p_offset != 0) continue;
                if (reinterpret_cast<const void*>(info->dlpi_addr + ph.p_vaddr) == s->base) {
                    s->path = info->dlpi_name ? info->dlpi_name : "";
                    s->found = true;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    if (!search.found) return {};
    // The executable itself is listed with an empty name.
    if (search.path.empty()) return executable_path();
    char resolved[PATH_MAX];
    // Makes the path absolute and resolves links; if that fails, the loader's own name is returned
    // as it is.
    if (realpath(search.path.c_str(), resolved)) return utf8_to_wide(resolved);
    return utf8_to_wide(search.path);
}

} // namespace win
