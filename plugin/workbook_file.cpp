#include "plugin/workbook_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/exception.h"
#include "base/file_replace.h"
#include "platform/win/code_page.h"
#include "workbook/api/XLSWorkbook5.h"

void save_workbook_in_place(DARAViroZuzudER5& workbook, const UnicodeString& path) {
    // The file the links lead to; a path that names no file yet is written
    // as it is.
    std::error_code error;
    std::filesystem::path target = std::filesystem::path(path);
    const std::filesystem::path resolved = std::filesystem::canonical(target, error);
    if (!error) target = resolved;
    const std::string native = target.string();
    struct stat before {};
    const bool existed = ::stat(native.c_str(), &before) == 0;

    TMemoryStream bytes;
    workbook.SaveToStream(bytes);
    // The replacement takes the permissions of the file it replaces.
    errno = 0;
    if (!replace_file(target.u16string().c_str(), bytes.Memory(), uint64_t(bytes.GetSize()))) {
        const int code = errno;
        throw Exception("Cannot write the workbook \"" + native + "\"" +
                        (code ? std::string(". ") + std::strerror(code) : std::string()));
    }
    if (!existed) return;
    // Owner and group as they were, where the process may set them; else at
    // least the group, which an owner may give to a group of its own.
    if (::chown(native.c_str(), before.st_uid, before.st_gid) != 0)
        (void)!::chown(native.c_str(), uid_t(-1), before.st_gid);
}
