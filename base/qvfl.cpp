/*
 * Turns run-time style open flags into calls of the Windows layer and keeps the open files in one
 * process-wide table. An open maps the flags, asks the layer for a file and registers it with a
 * copy of its name; the slot's index is the handle the caller gets. Later calls look the slot up
 * again, so a closed or unknown handle is noticed before the layer is reached. The path helpers at
 * the end use the file system directly; only has_write_access asks the table first.
 */
#include "base/qvfl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/error_exit.h"
#include "base/find_file.h"
#include "base/str_copy.h"
#include "base/wide_cstr.h"
#include "platform/win/code_page.h"
#include "platform/win/file_api.h"

qvfl_table qvfl_dsc = {nullptr, 0, 0};
int qv_file_error = 0;

namespace {

// Frees the table when the process ends (open handles are left as they are).
struct TableRelease {
    // A free slot has a null name, which free accepts. The table is reset afterwards so that a
    // lookup made later during shutdown finds no slots instead of freed memory.
    ~TableRelease() {
        for (uint64_t i = 0; i < qvfl_dsc.count; ++i)
            std::free(qvfl_dsc.slots[i].name);
        std::free(qvfl_dsc.slots);
        qvfl_dsc = {nullptr, 0, 0};
    }
} g_release;

int fd_of(int handle) {
    const qvfl_slot* slot = qvfl_get_slot(handle);
    return slot ? slot->handle : -1;
}

int open_with(const char16_t* path, int flags, uint32_t share) {
    const int fd = win::CreateFileW(path, get_desired_access(uint32_t(flags)), share,
                                    get_creation_disposition(uint32_t(flags)));
    if (fd < 0) return -1;
    return register_file(fd, path);
}

} // namespace

int get_first_empty_slot() {
    // The lowest free index is reused first; the table grows only when no slot is free.
    for (uint64_t i = 0; i < qvfl_dsc.count; ++i)
        if (!qvfl_dsc.slots[i].name) return static_cast<int>(i);
    if (qvfl_dsc.count >= qvfl_dsc.capacity) {
        // With every slot in use the capacity goes 0, 1, 3, 9, 27: a full table of 3 grows by 2 *
        // 3. realloc may move the array, so a slot pointer must not be kept across a call that
        // registers a file.
        const uint64_t grown = qvfl_dsc.capacity + (qvfl_dsc.count ? 2 * qvfl_dsc.count : 1);
        auto* slots =
            static_cast<qvfl_slot*>(std::realloc(qvfl_dsc.slots, grown * sizeof(qvfl_slot)));
        if (!slots) dispaly_out_of_memory_and_exit();
        std::memset(slots + qvfl_dsc.capacity, 0, (grown - qvfl_dsc.capacity) * sizeof(qvfl_slot));
        qvfl_dsc.slots = slots;
        qvfl_dsc.capacity = grown;
    }
    // The new slot still has a null name and counts as free until the caller fills it in; a second
    // call before that returns the same index.
    qvfl_slot& slot = qvfl_dsc.slots[qvfl_dsc.count];
    slot = qvfl_slot{nullptr, 0, 0, -1};
    return static_cast<int>(qvfl_dsc.count++);
}

int register_file(int handle, const char16_t* name) {
    const int index = get_first_empty_slot();
    // A null name is stored as an empty string, because a null in the slot would mark it free
    // while it holds an open file. The slot owns the copy until qvfl_close frees it.
    char16_t* copy = wcs_dup(name ? name : u"");
    if (!copy) dispaly_out_of_memory_and_exit();
    qvfl_dsc.slots[index] = qvfl_slot{copy, 0, 0, handle};
    return index;
}

qvfl_slot* qvfl_get_slot(int handle) {
    if (handle < 0 || uint64_t(handle) >= qvfl_dsc.count) return nullptr;
    qvfl_slot* slot = &qvfl_dsc.slots[handle];
    return slot->name ? slot : nullptr;
}

uint32_t get_desired_access(uint32_t flags) {
    switch (flags & 3) {
    case 0:
        return win::GENERIC_READ;
    case 1:
        return win::GENERIC_WRITE;
    case 2:
        return win::GENERIC_READ | win::GENERIC_WRITE;
    default:
        return win::FILE_READ_DATA;
    }
}

uint32_t get_creation_disposition(uint32_t flags) {
    // Exclusive creation matters only together with the create flag: 0x600 truncates like 0x200,
    // and 0x400 alone falls to the default and opens an existing file. With both, as in 0x500, the
    // file must be new.
    switch (flags & 0x700) {
    case 0x100:
        return win::OPEN_ALWAYS;
    case 0x200:
    case 0x600:
        return win::TRUNCATE_EXISTING;
    case 0x300:
        return win::CREATE_ALWAYS;
    case 0x500:
    case 0x700:
        return win::CREATE_NEW;
    default:
        return win::OPEN_EXISTING;
    }
}

uint32_t get_share_mode(uint32_t flags) {
    switch (flags & 0x70) {
    case 0x10:
        return 0;
    case 0x20:
        return win::FILE_SHARE_READ;
    case 0x30:
        return win::FILE_SHARE_WRITE;
    default:
        return win::FILE_SHARE_READ | win::FILE_SHARE_WRITE;
    }
}

namespace {

// The open functions' failure codes: access denied, too many open files, or
// not found (a sharing violation, an existing file for an exclusive create and
// anything else too).
void set_open_errno() {
    // Has to run right after the failed open, while errno still holds its cause.
    const int e = errno;
    errno = (e == EACCES || e == EPERM || e == EROFS) ? EACCES
            : (e == EMFILE || e == ENFILE)            ? EMFILE
                                                      : ENOENT;
}

} // namespace

int qvfl_open(const char16_t* path, int flags, unsigned int) {
    const int handle = open_with(path, flags, 0);
    if (handle < 0) set_open_errno();
    return handle;
}

int qvfl_sopen(const char16_t* path, int flags, int share, unsigned int) {
    const int handle = open_with(path, flags, get_share_mode(uint32_t(share)));
    if (handle < 0) set_open_errno();
    return handle;
}

int qvfl_close(int handle) {
    qvfl_slot* slot = qvfl_get_slot(handle);
    if (!slot) return 0;
    win::CloseHandle(slot->handle);
    // The index is now free and a later open may get it again, so the caller must forget the
    // handle; a stale one could then mean another file.
    std::free(slot->name);
    *slot = qvfl_slot{nullptr, 0, 0, -1};
    return 1;
}

int32_t qvfl_read(int handle, void* buffer, unsigned int size) {
    if (handle < 0) return 0;
    const int fd = fd_of(handle);
    if (fd < 0 || (!buffer && size)) return -1;
    return static_cast<int32_t>(win::ReadFile(fd, buffer, size));
}

int32_t qvfl_write(int handle, const void* buffer, unsigned int size) {
    if (handle < 0) return 0;
    const int fd = fd_of(handle);
    if (fd < 0 || (!buffer && size)) return -1;
    return static_cast<int32_t>(win::WriteFile(fd, buffer, size));
}

int32_t qvfl_lread(int handle, int32_t position, void* buffer, unsigned int size) {
    if (handle < 0) return 0;
    // The position is widened without its sign, and qvfl_lseek reads the low 32 bits back as
    // signed, so it arrives unchanged. A failed move ends the call before anything is read from
    // the wrong place.
    if (qvfl_lseek(handle, static_cast<uint32_t>(position), 0) < 0) return -1;
    return qvfl_read(handle, buffer, size);
}

int32_t qvfl_lwrite(int handle, int32_t position, const void* buffer, unsigned int size) {
    if (handle < 0) return 0;
    if (qvfl_lseek(handle, static_cast<uint32_t>(position), 0) < 0) return -1;
    return qvfl_write(handle, buffer, size);
}

int32_t qvfl_lseek(int handle, uint64_t distance, int origin) {
    const int fd = fd_of(handle);
    if (fd < 0) return -1;
    // The high half is dropped and the rest read as signed: 0xFFFFFFF0 becomes -16, and
    // 0x100000010 becomes 16.
    const auto low = static_cast<int32_t>(static_cast<uint32_t>(distance));
    const int64_t pos = win::SetFilePointer(fd, low, origin);
    return static_cast<int32_t>(pos);
}

int32_t qvfl_tell(int handle) {
    const int fd = fd_of(handle);
    if (fd < 0) return -1;
    return static_cast<int32_t>(win::SetFilePointer(fd, 0, win::FILE_CURRENT));
}

uint32_t qvfl_filelength(int handle) {
    const int fd = fd_of(handle);
    if (fd < 0) return 0;
    const int64_t size = win::GetFileSize(fd);
    return size < 0 ? 0 : static_cast<uint32_t>(size);
}

int qvfl_chsize(int handle, uint64_t size) {
    const int fd = fd_of(handle);
    if (fd < 0) return -1;
    // The position stays at the new end of the file afterwards. The size is not cut to 32 bits
    // here, unlike the distance in qvfl_lseek.
    if (win::SetFilePointer(fd, static_cast<int64_t>(size), win::FILE_BEGIN) < 0) return -1;
    return win::SetEndOfFile(fd) ? 0 : -1;
}

void qvfl_commit_file(int handle) {
    const qvfl_slot* slot = qvfl_get_slot(handle);
    if (slot && !(slot->mode & 2)) win::FlushFileBuffers(slot->handle);
}

int qvfl_lock(int handle, int32_t offset, int32_t length) {
    const int fd = fd_of(handle);
    // Negative values are refused because the casts below would turn them into huge unsigned ones.
    if (fd < 0 || offset < 0 || length < 0) return -1;
    return win::LockFile(fd, uint64_t(offset), uint64_t(length)) ? 0 : -1;
}

int qvfl_unlock(int handle, int32_t offset, int32_t length) {
    const int fd = fd_of(handle);
    if (fd < 0 || offset < 0 || length < 0) return -1;
    return win::UnlockFile(fd, uint64_t(offset), uint64_t(length)) ? 0 : -1;
}

TDateTime qvfl_get_creation_time(int handle) {
    const int fd = fd_of(handle);
    if (fd < 0) return 0;
    const auto seconds = win::GetFileCreationTime(fd);
    return seconds ? unix_to_date_time(*seconds) : 0;
}

bool qvfl_set_creation_time(int handle, TDateTime value) {
    const int fd = fd_of(handle);
    if (fd < 0) return false;
    return win::SetFileCreationTime(fd, date_time_to_unix(value));
}

int qvfl_get_handle(const char16_t* name) {
    if (!name) return -1;
    // A file registered twice under one name is found by its lowest index.
    for (uint64_t i = 0; i < qvfl_dsc.count; ++i)
        if (qvfl_dsc.slots[i].name && qv::wcmp(qvfl_dsc.slots[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

bool qvfl_is_opened(const char16_t* name) {
    return qvfl_get_handle(name) >= 0;
}

const char16_t* qvfl_get_file_name(int handle) {
    const qvfl_slot* slot = qvfl_get_slot(handle);
    return slot ? slot->name : nullptr;
}

int qvfl_get_access(int handle) {
    if (handle < 0 || uint64_t(handle) >= qvfl_dsc.count) return 3;
    // A free slot inside the table answers 0, since closing resets the mode.
    return qvfl_dsc.slots[handle].mode & 3;
}

int qvfl_compare_version(int major1, int minor1, int major2, int minor2) {
    // The major numbers decide alone unless they are equal: 2.0 against 1.9 gives 3.
    if (major1 != major2) return major1 > major2 ? 3 : 1;
    if (minor1 != minor2) return minor1 > minor2 ? 3 : 1;
    return 2;
}

bool has_write_access(const char16_t* path) {
    if (!path || !*path) return false;
    const int handle = qvfl_get_handle(path);
    if (handle >= 0) return !(qvfl_dsc.slots[handle].mode & 2);
    const std::string native = win::wide_to_utf8(path);
    struct stat st {};
    // Must be asked before the open below, whose O_CREAT makes the file exist. As O_TRUNC is not
    // given, the probe leaves the contents of an existing file alone.
    const bool existed = ::stat(native.c_str(), &st) == 0;
    const int fd = ::open(native.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    if (!existed) ::unlink(native.c_str());
    return true;
}

bool create_file(const char16_t* path) {
    if (!path || !*path) return false;
    const std::string native = win::wide_to_utf8(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) return true;
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);
    return ::stat(native.c_str(), &st) == 0;
}

bool remove_dir_files(const char16_t* path, const char16_t* pattern) {
    if (!path || !pattern) return true;
    UnicodeString mask(path);
    const size_t slash = mask.rfind(u'/');
    mask = (slash == UnicodeString::npos ? UnicodeString() : mask.substr(0, slash + 1)) + pattern;
    UnicodeString folder =
        slash == UnicodeString::npos ? UnicodeString() : mask.substr(0, slash + 1);
    for (Find_File found(mask.c_str(), 0); found.flag(); found.Next()) {
        const std::string native = win::wide_to_utf8(folder + found.get_name());
        if (::unlink(native.c_str()) != 0) return false;
    }
    return true;
}

bool remove_directory_with_files(const UnicodeString& path) {
    if (path.empty()) return false;
    std::error_code error;
    UnicodeString folder = path;
    // With a slash at the end the system would follow a symbolic link. Without it symlink_status
    // sees the link itself, which is no directory, and the function returns false. One character
    // is kept so that "/" does not become empty.
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    const std::filesystem::path native(win::wide_to_utf8(folder));
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(native, error)))
        return false;
    std::filesystem::remove_all(native, error);
    return !error;
}
