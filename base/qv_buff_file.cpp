// QvBuff and files: counted blocks on open handles, whole files in and out.
#include <cstring>

#include "base/mmsm.h"
#include "base/qv_buff.h"
#include "base/qvfl.h"
#include "base/std_binary_io.h"

bool QvBuff::std_write_len_buff(int handle) {
    return std_write_uint32(handle, length) && std_write_buffer(handle, data, length);
}

int32_t QvBuff::qvfl_write_len_buff(int handle) {
    qvfl_write(handle, &length, sizeof length);
    return qvfl_write(handle, data, length);
}

bool QvBuff::std_read_len_buff(int handle) {
    bool ok = true;
    const uint32_t n = std_read_uint32(handle, &ok);
    if (!ok) return false;
    // A count beyond the end of the file is damage: nothing is allocated for it.
    const int64_t position = mmsm_lseek(handle, 0, 1);
    const uint64_t size = mmsm_filelength(handle);
    const bool fits = position >= 0 && uint64_t(position) <= size && n <= size - uint64_t(position);
    length = 0;
    bool read = false;
    if (fits) {
        if (n >= capacity) grow_to(capacity + n);
        read = std_read_buffer(handle, data, n);
        if (read) length = n;
    }
    cursor = data;
    return read;
}

bool QvBuff::qvfl_read_len_buff(int handle) {
    uint32_t n = 0;
    if (qvfl_read(handle, &n, sizeof n) != int32_t(sizeof n)) return false;
    const int32_t position = qvfl_tell(handle);
    const uint32_t size = qvfl_filelength(handle);
    const bool fits = position >= 0 && uint32_t(position) <= size && n <= size - uint32_t(position);
    length = 0;
    bool read = false;
    if (fits) {
        if (n >= capacity) grow_to(capacity + n);
        read = qvfl_read(handle, data, n) == int32_t(n);
        if (read) length = n;
    }
    cursor = data;
    return read;
}

int QvBuff::add_file_name(const UnicodeString& path) {
    if (!owns_data) throw QvReadException();
    const int handle = qvfl_open(path.c_str(), QVFL_RDONLY);
    if (handle < 0) return handle;
    const uint32_t size = qvfl_filelength(handle);
    const uint32_t start = length;
    bool ok = size <= uint32_t(INT32_MAX);
    if (ok && size) {
        add(nullptr, int(size));
        ok = qvfl_read(handle, data + start, size) == int32_t(size);
        if (!ok) length = start;
    }
    const int closed = qvfl_close(handle);
    return ok ? closed : -1;
}

int QvBuff::get_file_name(const UnicodeString& path) {
    const int handle = qvfl_open(path.c_str(), QVFL_WRONLY | QVFL_CREAT | QVFL_TRUNC);
    if (handle < 0) return handle;
    const bool ok = length == 0 || qvfl_write(handle, data, length) == int32_t(length);
    const int closed = qvfl_close(handle);
    return ok ? closed : -1;
}
