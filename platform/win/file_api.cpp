#include "platform/win/file_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/win/code_page.h"

namespace win {

namespace {

struct OpenEntry {
    dev_t dev;
    ino_t ino;
    bool read;
    bool write;
    uint32_t share;
};

// Byte ranges locked through handles of this process: the file's identity, the
// handle and the range [start, end).
struct LockedRange {
    dev_t dev;
    ino_t ino;
    int handle;
    uint64_t start;
    uint64_t end;
};

// The open handles of this process (for the sharing rules) and their locked
// ranges. The tables exist only while a handle is open or a range locked:
// they are made by the first and freed with the last, so a module that closed
// its files leaves no allocation behind when it is unloaded. Having no static
// destructor, they also serve a file that is closed late at the end of the
// process. Guarded by g_mutex.
struct HandleTables {
    std::map<int, OpenEntry> files;
    std::vector<LockedRange> ranges;
};
std::mutex g_mutex;
HandleTables* g_tables = nullptr;

HandleTables& tables() {
    if (!g_tables) g_tables = new HandleTables();
    return *g_tables;
}

void free_tables_when_unused() {
    if (g_tables && g_tables->files.empty() && g_tables->ranges.empty()) {
        delete g_tables;
        g_tables = nullptr;
    }
}

// The end of a range, held at the largest offset when it would run past it.
uint64_t range_end(uint64_t offset, uint64_t length) {
    return length > UINT64_MAX - offset ? UINT64_MAX : offset + length;
}

bool sharing_conflict(const struct stat& st, bool read, bool write, uint32_t share) {
    if (!g_tables) return false;
    for (const auto& [fd, e] : g_tables->files) {
        if (e.dev != st.st_dev || e.ino != st.st_ino) continue;
        if ((read && !(e.share & FILE_SHARE_READ)) || (write && !(e.share & FILE_SHARE_WRITE)))
            return true;
        if ((e.read && !(share & FILE_SHARE_READ)) || (e.write && !(share & FILE_SHARE_WRITE)))
            return true;
    }
    return false;
}

} // namespace

int CreateFileW(const char16_t* path, uint32_t access, uint32_t share, uint32_t creation) {
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    const bool read = (access & GENERIC_READ) || (access & FILE_READ_DATA) || access == 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (creation) {
    case CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    if ((flags & O_TRUNC) && !write) {
        errno = EACCES;
        return -1;
    }
    const std::string native = wide_to_utf8(path);
    std::lock_guard lock(g_mutex);
    struct stat before {};
    if (::stat(native.c_str(), &before) == 0) {
        if (S_ISDIR(before.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (creation != CREATE_NEW && sharing_conflict(before, read, write, share)) {
            errno = EBUSY;
            return -1;
        }
    }
    // Truncation waits until the sharing check on the opened file has passed.
    const bool truncate = (flags & O_TRUNC) != 0;
    const int fd = ::open(native.c_str(), flags & ~O_TRUNC, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || sharing_conflict(st, read, write, share)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EBUSY;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    tables().files[fd] = OpenEntry{st.st_dev, st.st_ino, read, write, share};
    return fd;
}

bool CloseHandle(int handle) {
    if (handle < 0) {
        errno = EBADF;
        return false;
    }
    {
        std::lock_guard lock(g_mutex);
        if (g_tables) {
            g_tables->files.erase(handle);
            std::erase_if(g_tables->ranges,
                          [handle](const LockedRange& r) { return r.handle == handle; });
            free_tables_when_unused();
        }
    }
    return ::close(handle) == 0;
}

namespace {

// Repeats a transfer of the bytes from `done` on until all `size` are moved, an
// error other than an interruption (-1) or a transfer that moves nothing (the
// end of the file); the bytes moved.
template <class Transfer> int64_t transfer_all(uint32_t size, Transfer transfer) {
    uint32_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return done;
}

} // namespace

int64_t ReadFile(int handle, void* buffer, uint32_t size) {
    auto* p = static_cast<char*>(buffer);
    return transfer_all(size, [&](uint32_t done) { return ::read(handle, p + done, size - done); });
}

int64_t WriteFile(int handle, const void* buffer, uint32_t size) {
    const auto* p = static_cast<const char*>(buffer);
    return transfer_all(size,
                        [&](uint32_t done) { return ::write(handle, p + done, size - done); });
}

int64_t SetFilePointer(int handle, int64_t distance, int method) {
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        errno = EINVAL;
        return -1;
    }
    const off_t pos = ::lseek(handle, static_cast<off_t>(distance), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

int64_t GetFileSize(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool SetEndOfFile(int handle) {
    const off_t pos = ::lseek(handle, 0, SEEK_CUR);
    return pos >= 0 && ::ftruncate(handle, pos) == 0;
}

bool FlushFileBuffers(int handle) {
    return ::fsync(handle) == 0;
}

namespace {

bool range_lock(int handle, uint64_t offset, uint64_t length, short type) {
    if (length == 0) return true;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    // Open-file-description locks belong to the handle, as Windows locks do.
    return ::fcntl(handle, F_OFD_SETLK, &fl) == 0;
}

} // namespace

bool LockFile(int handle, uint64_t offset, uint64_t length) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return false;
    if (length == 0) return true;
    const uint64_t end = range_end(offset, length);
    std::lock_guard lock(g_mutex);
    // Within the process every range is exclusive, whatever the handle's
    // access: the lock table below holds them all.
    for (const LockedRange& r : tables().ranges) {
        if (r.dev == st.st_dev && r.ino == st.st_ino && r.start < end && offset < r.end) {
            errno = EACCES; // ERROR_LOCK_VIOLATION
            return false;
        }
    }
    // Other processes are held off by an open-file-description lock. A write
    // lock needs a descriptor open for writing; read-only handles take a read
    // lock, which still excludes writers' locks.
    const int mode = ::fcntl(handle, F_GETFL);
    const short type = (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
    if (!range_lock(handle, offset, length, type)) {
        free_tables_when_unused();
        return false;
    }
    tables().ranges.push_back(LockedRange{st.st_dev, st.st_ino, handle, offset, end});
    return true;
}

bool UnlockFile(int handle, uint64_t offset, uint64_t length) {
    if (length == 0) return true;
    const uint64_t end = range_end(offset, length);
    std::lock_guard lock(g_mutex);
    if (!g_tables) {
        errno = ENOLCK;
        return false;
    }
    auto& ranges = g_tables->ranges;
    const auto found = std::find_if(ranges.begin(), ranges.end(), [&](const LockedRange& r) {
        return r.handle == handle && r.start == offset && r.end == end;
    });
    if (found == ranges.end()) {
        errno = ENOLCK; // ERROR_NOT_LOCKED: only a range locked as a whole unlocks
        return false;
    }
    ranges.erase(found);
    free_tables_when_unused();
    // Ranges never overlap, so releasing this one leaves the others locked.
    return range_lock(handle, offset, length, F_UNLCK);
}

std::optional<double> GetFileCreationTime(int handle) {
    struct statx sx {};
    if (::statx(handle, "", AT_EMPTY_PATH, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
        return std::nullopt;
    return double(sx.stx_btime.tv_sec) + double(sx.stx_btime.tv_nsec) / 1e9;
}

bool SetFileCreationTime(int, double) {
    errno = ENOTSUP;
    return false;
}

} // namespace win
