#include "base/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "base/paths.h"
#include "platform/win/code_page.h"
#include "platform/win/file_api.h"
#include "platform/win/temp_file.h"

namespace {

// The folder (with its '/') and the name of a path.
void split(const UnicodeString& path, UnicodeString& folder, UnicodeString& name) {
    const size_t slash = path.find_last_of(u'/');
    folder = slash == UnicodeString::npos ? UnicodeString(u"./") : path.substr(0, slash + 1);
    name = slash == UnicodeString::npos ? path : path.substr(slash + 1);
}

} // namespace

File_Replacement::~File_Replacement() {
    discard();
}

bool File_Replacement::open(const char16_t* path) {
    discard();
    failed = false;
    target = path ? path : u"";
    UnicodeString folder, name;
    split(target, folder, name);
    if (name.empty()) return false;
    // The name keeps at most 64 characters of the target's, within any file
    // system's limit.
    // The descriptor of the new file is kept until the rename: the file is
    // never opened again by its name, which someone could have replaced.
    handle = win::open_unique_file(folder, name.substr(0, 64) + u"~", Path_Ext_temp, temporary);
    return handle >= 0;
}

bool File_Replacement::write(const void* data, uint64_t size) {
    if (handle < 0 || failed) return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const uint32_t piece = size > 0x40000000u ? 0x40000000u : uint32_t(size);
        if (win::WriteFile(handle, bytes, piece) != int64_t(piece)) {
            failed = true;
            return false;
        }
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool File_Replacement::commit() {
    if (handle < 0) return false;
    bool ok = !failed && win::FlushFileBuffers(handle);
    struct stat old_file {};
    const std::string native_target = win::wide_to_utf8(target);
    if (ok && ::stat(native_target.c_str(), &old_file) == 0)
        ok = ::fchmod(handle, old_file.st_mode & 07777) == 0;
    ok = win::CloseHandle(handle) && ok;
    handle = -1;
    const std::string native_temporary = win::wide_to_utf8(temporary);
    if (ok) ok = std::rename(native_temporary.c_str(), native_target.c_str()) == 0;
    if (!ok) std::remove(native_temporary.c_str());
    temporary.clear();
    return ok;
}

void File_Replacement::discard() {
    if (handle >= 0) win::CloseHandle(handle);
    handle = -1;
    if (!temporary.empty()) std::remove(win::wide_to_utf8(temporary).c_str());
    temporary.clear();
}

bool replace_file(const char16_t* path, const void* data, uint64_t size) {
    File_Replacement file;
    return file.open(path) && file.write(data, size) && file.commit();
}
