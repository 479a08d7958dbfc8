// QvBuff and files: counted blocks on open handles, whole files in and out.
#include <cstring>

#include "base/mmsm.h"
#include "base/qv_buff.h"
#include "base/qvfl.h"
#include "base/std_binary_io.h"

// The count goes first because the reader needs it to size the block. If writing it fails, &&
// skips the data. An empty buffer still writes its count of 0.
bool QvBuff::std_write_len_buff(int handle) {
    return std_write_uint32(handle, length) && std_write_buffer(handle, data, length);
}

// Returns the result of the data write alone, without the 4 count bytes, so an empty buffer gives
// 0 on success; -1 covers a count that wasn't written whole.
int32_t QvBuff::qvfl_write_len_buff(int handle) {
    if (qvfl_write(handle, &length, sizeof length) != int32_t(sizeof length)) return -1;
    return qvfl_write(handle, data, length);
}

template <class Read>
bool QvBuff::read_block(uint32_t n, int64_t position, uint64_t size, Read read) {
    // A count beyond the end of the file is damage: nothing is allocated for it.
    const bool fits = position >= 0 && uint64_t(position) <= size && n <= size - uint64_t(position);
    // New contents never go into a viewed block.
    if (fits) own_empty();
    // Emptied before reading, so a count that doesn't fit or a short read leaves an empty buffer,
    // not old or half-read contents.
    length = 0;
    bool done = false;
    if (fits) {
        if (n >= capacity) grow_to(capacity + n);
        done = read(data, n);
        if (done) length = n;
    }
    cursor = data;
    return done;
}

bool QvBuff::std_read_len_buff(int handle) {
    bool ok = true;
    const uint32_t n = std_read_uint32(handle, &ok);
    if (!ok) return false;
    // Position and file length are taken after the count was read, so the check covers the data
    // alone: in a 100-byte file at position 4, a count of 96 fits and 97 doesn't.
    return read_block(
        n, mmsm_lseek(handle, 0, 1), mmsm_filelength(handle),
        [handle](char* to, uint32_t count) { return std_read_buffer(handle, to, count); });
}

bool QvBuff::qvfl_read_len_buff(int handle) {
    uint32_t n = 0;
    if (qvfl_read(handle, &n, sizeof n) != int32_t(sizeof n)) return false;
    return read_block(n, qvfl_tell(handle), qvfl_filelength(handle),
                      [handle](char* to, uint32_t count) {
                          return qvfl_read(handle, to, count) == int32_t(count);
                      });
}

// Appends a whole file to the contents. A negative result is a failed open, read or close. A
// viewed block is refused before the file is opened, so the throw leaves no handle behind.
int QvBuff::add_file_name(const UnicodeString& path) {
    if (!owns_data) throw QvReadException();
    const int handle = qvfl_open(path.c_str(), QVFL_RDONLY);
    if (handle < 0) return handle;
    const uint32_t size = qvfl_filelength(handle);
    const uint32_t start = length;
    // Sizes above INT32_MAX are refused because both add and the comparison with the read result
    // work in 32-bit signed counts.
    bool ok = size <= uint32_t(INT32_MAX);
    if (ok && size) {
        add(nullptr, int(size));
        ok = qvfl_read(handle, data + start, size) == int32_t(size);
        // Takes back the space added for the file, so a failed read leaves the earlier contents as
        // they were.
        if (!ok) length = start;
    }
    const int closed = qvfl_close(handle);
    return ok ? closed : -1;
}

int QvBuff::get_file_name(const UnicodeString& path) {
    const int handle = qvfl_open(path.c_str(), QVFL_WRONLY | QVFL_CREAT | QVFL_TRUNC);
    if (handle < 0) return handle;
    // An empty buffer needs no write: opening with QVFL_TRUNC has already left an empty file.
    const bool ok = length == 0 || qvfl_write(handle, data, length) == int32_t(length);
    const int closed = qvfl_close(handle);
    return ok ? closed : -1;
}
