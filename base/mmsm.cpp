/*
 * Keeps a table indexed by file handle whose entries may each own a whole file in memory, and
 * routes reads, writes, seeks and resizes either to that image or to the qvfl layer. Opening fills
 * the image, later calls change only memory and set the dirty flag, and mmsm_save_file writes the
 * image back. Closing discards unsaved changes, so a save has to come first. Each image has one
 * position, shared by sequential and positioned calls.
 */
#include "base/mmsm.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/error_exit.h"
#include "base/mmsm_internal.h"
#include "base/qvfl.h"

// Indexed directly by handle. The array can move when make_entry grows it, so entry pointers must
// not be kept across an open.
mmsm_table mmsm_dsc = {nullptr, 0};

namespace {

// Frees the images when the process ends.
struct TableRelease {
    // Only memory is released here: changed images are not written back and handles are not
    // closed.
    ~TableRelease() {
        for (uint64_t i = 0; i < mmsm_dsc.count; ++i)
            std::free(mmsm_dsc.entries[i].data);
        std::free(mmsm_dsc.entries);
        mmsm_dsc = {nullptr, 0};
    }
} g_release;

// The file layer works in 32-bit counts.
unsigned int file_count(uint64_t size) {
    // A larger request is shortened, not refused: 3 GiB becomes 2147483647 bytes, and the caller
    // sees the smaller count.
    return size > uint64_t(INT_MAX) ? unsigned(INT_MAX) : unsigned(size);
}

// Loads the whole file into the image.
bool load_plain(int handle, mmsm_entry& e) {
    const uint64_t size = qvfl_filelength(handle);
    if (!mmsm_detail::reserve(e, size)) return false;
    if (size && qvfl_lread(handle, 0, e.data, unsigned(size)) != int32_t(size)) return false;
    // Set only after a complete read, so a failed load leaves the length at 0.
    e.length = size;
    return true;
}

} // namespace

namespace mmsm_detail {

mmsm_entry* entry(int handle) {
    if (handle < 0 || uint64_t(handle) >= mmsm_dsc.count) return nullptr;
    return &mmsm_dsc.entries[handle];
}

// Null for direct and closed entries, which is how the public functions decide to go to the file
// layer instead.
mmsm_entry* image(int handle) {
    mmsm_entry* e = entry(handle);
    return e && (e->kind == MMSM_FILE_IMAGE || e->kind == MMSM_FILE_COMPRESSED) ? e : nullptr;
}

// The handle must not be negative. With 3 entries, handle 5 grows the table to 6 and zeroes
// entries 3 to 5. The reference holds until the next growth.
mmsm_entry& make_entry(int handle) {
    if (uint64_t(handle) >= mmsm_dsc.count) {
        const uint64_t grown = uint64_t(handle) + 1;
        auto* entries = static_cast<mmsm_entry*>(
            std::realloc(mmsm_dsc.entries, size_t(grown) * sizeof(mmsm_entry)));
        if (!entries) dispaly_out_of_memory_and_exit();
        // A zeroed entry is closed and has a null data pointer, so clear can be called on it
        // before its first use.
        std::memset(static_cast<void*>(entries + mmsm_dsc.count), 0,
                    size_t(grown - mmsm_dsc.count) * sizeof(mmsm_entry));
        mmsm_dsc.entries = entries;
        mmsm_dsc.count = grown;
    }
    return mmsm_dsc.entries[handle];
}

// Never shrinks, and on failure the old block and its size stay as they were. A size of 8193
// allocates 16384 bytes. Growth may move the data, so pointers into the image end here.
bool reserve(mmsm_entry& e, uint64_t size) {
    if (size <= e.allocated) return true;
    const uint64_t rounded = mmsm_round_size(size);
    // Close to the 64-bit limit the rounding wraps to a small number, which the first test
    // catches.
    if (rounded < size || rounded > uint64_t(SIZE_MAX) / 2) return false;
    auto* grown = static_cast<char*>(std::realloc(e.data, size_t(rounded)));
    if (!grown) return false;
    std::memset(grown + e.allocated, 0, size_t(rounded - e.allocated));
    e.data = grown;
    e.allocated = rounded;
    return true;
}

void clear(mmsm_entry& e) {
    std::free(e.data);
    e = mmsm_entry{};
}

uint64_t header_with_extra(const char* header) {
    uint16_t extra = 0;
    // Copied bytewise because offset 67 is not aligned for a 16-bit read. A stored 100 gives 293 +
    // 100 = 393.
    std::memcpy(&extra, header + kExtraSizeOffset, 2);
    return kHeaderSize + extra;
}

} // namespace mmsm_detail

using namespace mmsm_detail;

int mmsm_open(const char16_t* path, MMSM_FILE_type kind, int flags, unsigned int permissions) {
    const int handle = qvfl_open(path, flags, permissions);
    if (handle < 0) return -1;
    mmsm_entry& e = make_entry(handle);
    // Handle numbers are reused, so an image left from an earlier use of this slot is freed first.
    clear(e);
    e.kind = kind;
    if (kind != MMSM_FILE_IMAGE && kind != MMSM_FILE_COMPRESSED) return handle;

    bool ok;
    if (kind == MMSM_FILE_IMAGE) {
        ok = load_plain(handle, e);
        // A compressed library file can't be used as a plain image.
        if (ok && e.length >= kHeaderSize &&
            (static_cast<unsigned char>(e.data[kFlagsOffset]) & kCompressedFlag))
            ok = false;
    } else {
        char header[kHeaderSize];
        const uint64_t size = qvfl_filelength(handle);
        // The order matters: the extra size may be taken from the header only after all 293 bytes
        // were read.
        const bool compressed =
            qvfl_lread(handle, 0, header, unsigned(kHeaderSize)) == int32_t(kHeaderSize) &&
            size >= header_with_extra(header) &&
            (static_cast<unsigned char>(header[kFlagsOffset]) & kCompressedFlag);
        // Anything else is loaded as it is; its first save compresses it.
        ok = compressed ? mmsm_unzip(handle) : load_plain(handle, e);
    }
    if (!ok) {
        // Closing also clears the entry, so no half-loaded image stays behind.
        mmsm_close(handle);
        return -1;
    }
    e.position = 0;
    e.dirty = false;
    return handle;
}

int mmsm_sopen(const char16_t* path, MMSM_FILE_type kind, int flags, int share,
               unsigned int permissions) {
    if (kind == MMSM_FILE_IMAGE || kind == MMSM_FILE_COMPRESSED)
        return mmsm_open(path, kind, flags, permissions);
    const int handle = qvfl_sopen(path, flags, share, permissions);
    if (handle < 0) return -1;
    mmsm_entry& e = make_entry(handle);
    clear(e);
    // Any kind other than the two image kinds is stored as direct.
    e.kind = MMSM_FILE_DIRECT;
    return handle;
}

bool mmsm_save_file(int handle) {
    mmsm_entry* e = image(handle);
    // Direct handles and unchanged images count as success without touching the file.
    if (!e || !e->dirty) return true;
    bool ok;
    if (e->kind == MMSM_FILE_COMPRESSED && e->length >= kHeaderSize &&
        e->length >= header_with_extra(e->data)) {
        ok = mmsm_zip(handle, handle);
    } else {
        // The file is cut after writing, since a shrunken image would otherwise leave the old tail
        // behind it. Images above INT_MAX bytes are refused.
        const unsigned size = file_count(e->length);
        ok = e->length <= uint64_t(INT_MAX) &&
             (size == 0 || qvfl_lwrite(handle, 0, e->data, size) == int32_t(size)) &&
             qvfl_chsize(handle, size) == 0;
    }
    // The dirty flag stays set, so a later save tries again.
    if (!ok) return false;
    qvfl_commit_file(handle);
    e->dirty = false;
    e->saved = true;
    return true;
}

int mmsm_close(int handle) {
    if (mmsm_entry* e = entry(handle)) clear(*e);
    return qvfl_close(handle);
}

void mmsm_change_file_handle(int first, int second) {
    mmsm_entry* from = entry(second);
    if (first < 0 || !from || first == second) return;
    // Copied out before make_entry, which may move the table and leave the source pointer
    // dangling. Clearing the source leaves the image with a single owner. Only the entries change
    // places; no file is closed or reopened.
    const mmsm_entry moved = *from;
    *from = mmsm_entry{};
    mmsm_entry& to = make_entry(first);
    std::free(to.data);
    to = moved;
}

void mmsm_commit_file(int handle) {
    if (!image(handle)) qvfl_commit_file(handle);
}

int64_t mmsm_read_(int handle, void* buffer, uint64_t size) {
    mmsm_entry* e = image(handle);
    // Seeks are not bounded, so the position can lie beyond the length; the subtraction below
    // would then wrap.
    if (!e || e->position >= e->length) return 0;
    // With length 100 and position 90, a request for 20 bytes gives 10.
    const uint64_t n = size < e->length - e->position ? size : e->length - e->position;
    if (n && buffer) std::memcpy(buffer, e->data + e->position, size_t(n));
    e->position += n;
    return int64_t(n);
}

int64_t mmsm_read(int handle, void* buffer, uint64_t size) {
    if (image(handle)) return mmsm_read_(handle, buffer, size);
    return qvfl_read(handle, buffer, file_count(size));
}

int64_t mmsm_lread(int handle, uint64_t position, void* buffer, uint64_t size) {
    mmsm_lseek(handle, position, 0);
    return mmsm_read(handle, buffer, size);
}

int64_t mmsm_write_(int handle, const void* buffer, uint64_t size) {
    mmsm_entry* e = image(handle);
    if (!e) return 0;
    // The sum can wrap for a huge position or size, hence the comparison before reserving.
    const uint64_t end = e->position + size;
    if (end < e->position || !reserve(*e, end)) return 0;
    if (end > e->length) {
        // Memory behind the length may still hold bytes from before a shrink. Writing 10 bytes at
        // position 150 of a 100-byte image zeroes 100 to 149 and makes the length 160.
        if (e->position > e->length)
            std::memset(e->data + e->length, 0, size_t(e->position - e->length));
        e->length = end;
    }
    if (size && buffer) std::memcpy(e->data + e->position, buffer, size_t(size));
    e->position = end;
    return int64_t(size);
}

int64_t mmsm_write(int handle, const void* buffer, uint64_t size) {
    if (mmsm_entry* e = image(handle)) {
        e->dirty = true;
        return mmsm_write_(handle, buffer, size);
    }
    return qvfl_write(handle, buffer, file_count(size));
}

int64_t mmsm_lwrite(int handle, uint64_t position, const void* buffer, uint64_t size) {
    mmsm_lseek(handle, position, 0);
    return mmsm_write(handle, buffer, size);
}

int64_t mmsm_lseek_(int handle, uint64_t offset, int origin) {
    mmsm_entry* e = image(handle);
    if (!e) return -1;
    // The offset is unsigned, and moving back relies on wraparound: from position 100, a converted
    // -10 arrives at 90.
    if (origin == 1)
        e->position += offset;
    else if (origin == 2)
        e->position = e->length + offset;
    else
        e->position = offset;
    return int64_t(e->position);
}

int64_t mmsm_lseek(int handle, uint64_t offset, int origin) {
    if (image(handle)) return mmsm_lseek_(handle, offset, origin);
    return qvfl_lseek(handle, offset, origin);
}

// The pointer holds until the image grows or is closed. Changes made through it do not set the
// dirty flag; call mmsm_set_dirty for them.
char* mmsm_get_file_buffer(int handle, uint64_t offset) {
    mmsm_entry* e = image(handle);
    return e && offset < e->length ? e->data + offset : nullptr;
}

uint64_t mmsm_filelength(int handle) {
    if (mmsm_entry* e = image(handle)) return e->length;
    return qvfl_filelength(handle);
}

int mmsm_chsize(int handle, uint64_t size) {
    mmsm_entry* e = image(handle);
    if (!e) return qvfl_chsize(handle, size);
    if (!reserve(*e, size)) return -1;
    // The allocation is kept when shrinking, so growing again must wipe the old bytes. The
    // position is not adjusted.
    if (size > e->length) std::memset(e->data + e->length, 0, size_t(size - e->length));
    e->length = size;
    e->dirty = true;
    return 0;
}

// Reserving ahead keeps the data from moving while the length stays within that size.
bool mmsm_realoc(int handle, uint64_t size) {
    mmsm_entry* e = image(handle);
    return e && reserve(*e, size);
}

uint64_t qvfl_expand_file(int handle, uint64_t bytes) {
    const uint64_t old = mmsm_filelength(handle);
    if (mmsm_chsize(handle, old + bytes) != 0) error_exit(u"expand_file");
    // The old length is where the new bytes begin: expanding 1000 by 24 returns 1000.
    return old;
}

bool calc_file_checksum_uint32(int handle, int32_t position, uint32_t* sum) {
    constexpr unsigned kPiece = 32 * 1024;
    auto* piece = static_cast<unsigned char*>(std::malloc(kPiece));
    if (!piece) return false;
    // Starting from the caller's value lets sums be chained: 10 with the bytes 255 and 2 gives
    // 267. The handle's position is left at the end of the data.
    uint32_t total = sum ? *sum : 0;
    bool ok = position >= 0 && mmsm_lseek(handle, uint64_t(int64_t(position)), 0) >= 0;
    while (ok) {
        const int64_t n = mmsm_read(handle, piece, kPiece);
        if (n <= 0) {
            ok = n == 0; // a failed read leaves the sum partial: no result
            break;
        }
        for (int64_t i = 0; i < n; ++i)
            total += piece[i];
    }
    std::free(piece);
    if (ok && sum) *sum = total;
    return ok;
}

int mmsm_copy_file_h_h(int target, int source, bool (*callback)(unsigned int, void*), void* data) {
    mmsm_autosave_disable(target);
    mmsm_autosave_disable(source);
    int result = 0;
    const mmsm_entry* from = image(source);
    if (from && from->kind == MMSM_FILE_COMPRESSED) {
        // The callback is not called on this path.
        result = mmsm_zip(target, source) ? 0 : 1;
    } else {
        constexpr unsigned kPiece = 64 * 1024;
        auto* piece = static_cast<char*>(std::malloc(kPiece));
        if (!piece) dispaly_out_of_memory_and_exit();
        mmsm_lseek(target, 0, 0);
        mmsm_lseek(source, 0, 0);
        uint64_t copied = 0;
        for (;;) {
            const int64_t n = mmsm_read(source, piece, kPiece);
            if (n < 0) {
                result = 1;
                break;
            }
            if (n == 0) {
                // Cuts off what a formerly longer target still holds behind the copied bytes.
                if (mmsm_chsize(target, copied) != 0)
                    result = 1;
                else if (!image(target))
                    mmsm_commit_file(target);
                break;
            }
            if (mmsm_write(target, piece, uint64_t(n)) != n) {
                result = 1;
                break;
            }
            copied += uint64_t(n);
            // Stopping leaves the pieces written so far in the target, without cutting it.
            if (callback && !callback(unsigned(n), data)) {
                result = 4;
                break;
            }
        }
        std::free(piece);
    }
    // Failures leave the loop by break, so both counters are lowered again.
    mmsm_autosave_enable(target);
    mmsm_autosave_enable(source);
    return result;
}
