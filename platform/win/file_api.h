#pragma once
// The file API under the base library's handle layer, standing in for
// CreateFileW and the calls on its handles. A handle is a POSIX descriptor;
// -1 is INVALID_HANDLE_VALUE. Failures leave the reason in errno
// (GetLastError).
#include <cstdint>
#include <optional>

#include <string>
#include <string_view>

namespace win {

// dwDesiredAccess
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t FILE_READ_DATA = 0x0001u;
// dwShareMode
constexpr uint32_t FILE_SHARE_READ = 0x1u;
constexpr uint32_t FILE_SHARE_WRITE = 0x2u;
// dwCreationDisposition
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t TRUNCATE_EXISTING = 5;
// SetFilePointer methods
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

constexpr int INVALID_HANDLE_VALUE = -1;

// Opens or creates a file like CreateFileW with normal attributes and no
// security attributes:
// - access: GENERIC_READ, GENERIC_WRITE, both, or FILE_READ_DATA (reading);
// - creation: CREATE_NEW fails on an existing file (EEXIST), CREATE_ALWAYS
//   creates or truncates, OPEN_EXISTING fails on a missing one (ENOENT),
//   OPEN_ALWAYS creates a missing one, TRUNCATE_EXISTING truncates an existing
//   one and needs GENERIC_WRITE (EACCES without it, as on Windows);
// - sharing: while a handle is open, another open of the same file in this
//   process fails with EBUSY (the sharing violation) when it asks for an access
//   the open handle doesn't share, or doesn't share an access the open handle
//   has. Other processes are not held off (POSIX has no mandatory sharing).
// Folders can't be opened (EISDIR). Symbolic links are followed. New files get
// mode 0666 less the umask.
int CreateFileW(const char16_t* path, uint32_t access, uint32_t share, uint32_t creation);

// Closes a handle (and its sharing entry); false for an invalid handle.
bool CloseHandle(int handle);

// Reads or writes up to size bytes at the current position, retrying
// interrupted and partial transfers; the count transferred, or -1 on failure.
int64_t ReadFile(int handle, void* buffer, uint32_t size);
int64_t WriteFile(int handle, const void* buffer, uint32_t size);

// Moves the position by a signed distance from the start, the current position
// or the end; the new position, or -1 on failure.
int64_t SetFilePointer(int handle, int64_t distance, int method);

// The file's size, or -1 on failure.
int64_t GetFileSize(int handle);

// Sets the end of the file at the current position.
bool SetEndOfFile(int handle);

// Writes the file's buffers to the disk (fsync).
bool FlushFileBuffers(int handle);

// Locks or unlocks a byte range for exclusive use, like LockFile / UnlockFile.
// Within the process a range is exclusive whatever the handles' access: a lock
// of a range that overlaps one held through any handle of the same file (this
// one too) fails at once (EACCES). Other processes are held off by
// open-file-description locks, which a read-only handle can only take shared.
// Only a range locked as a whole unlocks (ENOLCK otherwise); closing the
// handle releases its ranges. A range of length 0 locks nothing.
bool LockFile(int handle, uint64_t offset, uint64_t length);
bool UnlockFile(int handle, uint64_t offset, uint64_t length);

// The file's creation (birth) time as seconds since 1970-01-01 UTC, when the
// file system records it; nothing otherwise.
std::optional<double> GetFileCreationTime(int handle);

// Setting a creation time is not possible on Linux: false, errno ENOTSUP.
bool SetFileCreationTime(int handle, double seconds_since_1970);

} // namespace win
