#pragma once
// The base library's file handles: small integers indexing one process-wide
// table of slots, each holding an open file of the Windows layer and its name.
// The in-memory file images and the library's data files keep their per-file
// state in the same slots. Positions and sizes are 32-bit, as the files this
// layer serves have always been.
#include <cstdint>

#include "base/date_time.h"
#include "base/wide_string.h"

// Open flags: the layer's own contract (the values of the C run time's open
// flags of the platform the files were first written on).
enum : int {
    QVFL_RDONLY = 0x0000,
    QVFL_WRONLY = 0x0001,
    QVFL_RDWR = 0x0002,
    QVFL_NOACCESS = 0x0003, // no access mode: reading only
    QVFL_CREAT = 0x0100,
    QVFL_TRUNC = 0x0200,
    QVFL_EXCL = 0x0400,
    QVFL_TEXT = 0x4000,   // ignored
    QVFL_BINARY = 0x8000, // ignored
};
// Share flags of qvfl_sopen.
enum : int {
    QVFL_SH_DENYRW = 0x10, // no sharing
    QVFL_SH_DENYWR = 0x20, // others may read
    QVFL_SH_DENYRD = 0x30, // others may write
    QVFL_SH_DENYNO = 0x40, // others may read and write
};

// One slot; a null name marks a free slot.
struct qvfl_slot {
    char16_t* name;
    int mode; // mode flags of the data-file layer (0 when opened here)
    int status;
    int handle; // the Windows layer's file handle
};

// The slot table.
struct qvfl_table {
    qvfl_slot* slots;
    uint64_t count;
    uint64_t capacity;
};
extern qvfl_table qvfl_dsc;

// The data-file layer's last result.
extern int qv_file_error;

// The first free slot, or a new zeroed one at the end (the table grows by twice
// its count, 1 at first); returns its index.
int get_first_empty_slot();
// Puts an open handle and a copy of its name into a free slot; its index.
int register_file(int handle, const char16_t* name);
// The slot of a handle, or null for a handle outside the table or a free slot.
qvfl_slot* qvfl_get_slot(int handle);

// Opens with the access and creation of the flags and no sharing (the third
// argument is not used): the handle, or -1 with errno EACCES when access is
// denied, EMFILE when too many files are open, ENOENT otherwise (a sharing
// violation too). The cause is kept so that a missing file never reads as
// "too many open files".
int qvfl_open(const char16_t* path, int flags, unsigned int permissions = 0);
// The same with share flags.
int qvfl_sopen(const char16_t* path, int flags, int share, unsigned int permissions = 0);
// Closes the handle and frees its slot: 1; 0 for a negative handle (or one
// that is not open).
int qvfl_close(int handle);

// The flag mappings (CreateFileW's access, disposition and share mode).
uint32_t get_desired_access(uint32_t flags);
uint32_t get_creation_disposition(uint32_t flags);
uint32_t get_share_mode(uint32_t flags);

// At the current position: bytes transferred, or -1 on failure (0 for a
// negative handle, -1 for one that is not open).
int32_t qvfl_read(int handle, void* buffer, unsigned int size);
int32_t qvfl_write(int handle, const void* buffer, unsigned int size);
// The same at a position from the start.
int32_t qvfl_lread(int handle, int32_t position, void* buffer, unsigned int size);
int32_t qvfl_lwrite(int handle, int32_t position, const void* buffer, unsigned int size);
// Moves by the distance's low 32 bits (signed) from the start (0), the current
// position (1) or the end (2); the new position, or -1.
int32_t qvfl_lseek(int handle, uint64_t distance, int origin);
int32_t qvfl_tell(int handle);
// The size (low 32 bits); 0 for a negative handle.
uint32_t qvfl_filelength(int handle);
// Moves to the size and ends the file there: 0, or -1.
int qvfl_chsize(int handle, uint64_t size);
// Writes the file's buffers to disk, unless its slot's mode is read-only (bit 2).
void qvfl_commit_file(int handle);
// Lock or unlock a byte range: 0, or -1.
int qvfl_lock(int handle, int32_t offset, int32_t length);
int qvfl_unlock(int handle, int32_t offset, int32_t length);
// The file's creation time as stored (no conversion to local time); 0 when the
// file system doesn't record it. Setting it is not possible on Linux: false.
TDateTime qvfl_get_creation_time(int handle);
bool qvfl_set_creation_time(int handle, TDateTime value);

// Lookup by name. File names on Linux differ by case, so names compare exactly.
bool qvfl_is_opened(const char16_t* name);
int qvfl_get_handle(const char16_t* name);
const char16_t* qvfl_get_file_name(int handle); // null for a free slot
// The slot's mode & 3, or 3 outside the table.
int qvfl_get_access(int handle);
// Compares version (major1, minor1) with (major2, minor2): 3 newer, 1 older, 2
// equal.
int qvfl_compare_version(int major1, int minor1, int major2, int minor2);

// For a file open in the table: true unless its mode is read-only (bit 2).
// Otherwise whether it can be opened for appending (a file that didn't exist
// is removed again).
bool has_write_access(const char16_t* path);
// True when the file exists; otherwise creates it empty and says whether that
// worked.
bool create_file(const char16_t* path);
// Deletes the files matching the pattern in the folder of the path (its file
// part replaced by the pattern); false at the first one that can't be deleted,
// true otherwise (also when nothing matched).
bool remove_dir_files(const char16_t* path, const char16_t* pattern);
// Deletes the folder with everything in it (symbolic links inside are removed,
// not followed); whether it worked.
bool remove_directory_with_files(const UnicodeString& path);
