// Opening and closing the library's data files, keeping the open counter in
// the file up to date, and the header operations on open files.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/mmsm.h"
#include "base/qv_header.h"
#include "base/qvfl.h"
#include "platform/win/code_page.h"

namespace {

// These offsets repeat the packed layout of QV_HEADER and must change with it: the fields before
// the description take 2+1+2+2+1+1+19+30+9+2 = 69 bytes, and 69 + 224 gives the full 293.
constexpr int kDescriptionOffset = 69;
constexpr int kDescriptionSize = QV_HEADER_LINES * QV_HEADER_LINE;
constexpr int kVersionOffset = 3;
constexpr int kCounterOffset = 7;

struct ModeFlags {
    int open;
    int share;
};
// Open and share flags of the four modes (binary always added).
constexpr ModeFlags kModes[4] = {
    {QVFL_RDWR | QVFL_BINARY, QVFL_SH_DENYNO},
    {QVFL_RDWR | QVFL_BINARY, QVFL_SH_DENYRW},
    {QVFL_RDONLY | QVFL_BINARY, QVFL_SH_DENYWR},
    {QVFL_RDONLY | QVFL_BINARY, QVFL_SH_DENYNO},
};

// Opening and closing both ask this, so a raised counter is matched by a lowered one. Only the two
// lowest bits hold the access mode: 0x100 is shared access without counting.
bool counts_users(int mode) {
    return (mode & 3) != QVFL_MODE_CHECK && !(mode & QVFL_MODE_NO_COUNT);
}

// The handle is checked against the table's count before it is used as an index, so a negative or
// too large one is simply no image.
bool is_image(int handle) {
    const mmsm_entry* e =
        handle >= 0 && uint64_t(handle) < mmsm_dsc.count ? &mmsm_dsc.entries[handle] : nullptr;
    return e && (e->kind == MMSM_FILE_IMAGE || e->kind == MMSM_FILE_COMPRESSED);
}

// Bytes at an offset of an open file, the position kept.
bool read_at(int handle, uint64_t offset, void* bytes, uint64_t size) {
    // Seeking by 0 from the current place tells the position, which is set again afterwards even
    // when the transfer fails. A short transfer counts as failure.
    const int64_t position = mmsm_lseek(handle, 0, 1);
    const bool ok = mmsm_lread(handle, offset, bytes, size) == int64_t(size);
    mmsm_lseek(handle, uint64_t(position), 0);
    return ok;
}

bool write_at(int handle, uint64_t offset, const void* bytes, uint64_t size) {
    const int64_t position = mmsm_lseek(handle, 0, 1);
    const bool ok = mmsm_lwrite(handle, offset, bytes, size) == int64_t(size);
    mmsm_lseek(handle, uint64_t(position), 0);
    return ok;
}

// A changed open counter into the file at once. An image gets it too, without
// being marked changed, so that saving it later writes the same counter; no
// other unsaved change of the image reaches the file.
void write_counter_now(int handle, uint8_t counter) {
    if (is_image(handle)) {
        // The byte is changed directly in the image's buffer; going through mmsm_lwrite is avoided
        // here to leave the image's changed state alone.
        if (char* byte = mmsm_get_file_buffer(handle, kCounterOffset)) *byte = char(counter);
    }
    // From here on the qvfl_ calls work on the file itself, whose position is separate from the
    // one read_at and write_at restore. It is set back only if it could be read.
    const int32_t position = qvfl_tell(handle);
    qvfl_lwrite(handle, kCounterOffset, &counter, 1);
    if (position >= 0) qvfl_lseek(handle, uint32_t(position), 0);
    qvfl_commit_file(handle);
}

int open_error(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QVFL_ERR_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return QVFL_ERR_TOO_MANY;
    case EACCES:
    case EPERM:
        return QVFL_ERR_ACCESS;
    default:
        return QVFL_ERR_OPEN;
    }
}

} // namespace

int get_qv_header(const char16_t* path, QV_HEADER* header, int flags, QVFL_type type) {
    QV_HEADER local;
    if (!header) header = &local;
    const int handle = qvfl_get_handle(path);
    if (handle >= 0) {
        // Zeroing first means that a read which brings nothing leaves no old signature behind, so
        // the test below reports QVFL_ERR_SIGNATURE.
        std::memset(static_cast<void*>(header), 0, sizeof *header);
        read_at(handle, 0, header, QV_HEADER_SIZE);
        qv_file_error = test_qv_header(header, flags, 0, type);
        return qv_file_error;
    }
    const int opened =
        mmsm_open_qv_file(path, MMSM_FILE_DIRECT, QVFL_MODE_CHECK, header, flags, 0, type);
    if (opened >= 0) {
        close_qv_file(opened);
        // Set after closing, so that the result is that of the header tests whatever the close
        // left there.
        qv_file_error = QVFL_OK;
    }
    return qv_file_error;
}

void set_qv_header_vers(int handle, int version) {
    const int16_t value = int16_t(version);
    write_at(handle, kVersionOffset, &value, sizeof value);
}

bool qvfl_get_qv_header_desc(const char16_t* path, QVFL_HDR_STRING* text) {
    QV_HEADER header;
    // With flags 0 only the signature is tested, so files of every type and version give their
    // description, even while in use.
    if (get_qv_header(path, &header, 0, QVFL_TYPE_GENERAL) != QVFL_OK) {
        if (text) text->text[0] = 0;
        return false;
    }
    qvfl_unpack_header_description(text, header.description);
    return true;
}

const char* qvfl_get_qv_header_desc(const char16_t* path) {
    static QVFL_HDR_STRING text;
    return qvfl_get_qv_header_desc(path, &text) ? text.text : nullptr;
}

bool qvfl_set_qv_header_desc(const char16_t* path, const QVFL_HDR_STRING* text) {
    char lines[QV_HEADER_LINES][QV_HEADER_LINE];
    // A null text packs to four empty lines, so it clears the description in the file.
    qvfl_pack_header_description(lines, text);
    const int open = qvfl_get_handle(path);
    if (open >= 0) return write_at(open, kDescriptionOffset, lines, kDescriptionSize);
    // Shared mode counts this short visit as a user; close_qv_file below takes it back, also after
    // a failed write.
    const int handle = mmsm_open_qv_file(path, MMSM_FILE_DIRECT, QVFL_MODE_SHARED, nullptr, 0, 0,
                                         QVFL_TYPE_GENERAL);
    if (handle < 0) return false;
    const bool ok = write_at(handle, kDescriptionOffset, lines, kDescriptionSize);
    close_qv_file(handle);
    return ok;
}

// Unlike read_at, this and write_qv_header_desc don't put the file position back.
bool read_qv_header_desc(int handle, QV_HEADER* header) {
    return header && mmsm_lread(handle, kDescriptionOffset, header->description,
                                kDescriptionSize) == kDescriptionSize;
}

bool write_qv_header_desc(int handle, const QV_HEADER* header) {
    return header && mmsm_lwrite(handle, kDescriptionOffset, header->description,
                                 kDescriptionSize) == kDescriptionSize;
}

int mmsm_create_qv_file(const char16_t* path, MMSM_FILE_type kind, QV_HEADER* header, int version,
                        QVFL_type type) {
    const int handle = mmsm_open(path, kind, QVFL_BINARY | QVFL_CREAT | QVFL_TRUNC | QVFL_RDWR);
    if (handle < 0) {
        qv_file_error = QVFL_ERR_OPEN;
        return -1;
    }
    QV_HEADER local;
    if (!header) header = &local;
    // Recorded as a counting mode to go with the open counter of 1 written below, which
    // close_qv_file then lowers to 0.
    qvfl_get_slot(handle)->mode = QVFL_MODE_EXCLUSIVE;
    header->file_type = type;
    header->version = int16_t(version);
    header->open_counter = 1;
    if (mmsm_lwrite(handle, 0, header, QV_HEADER_SIZE) != QV_HEADER_SIZE) {
        mmsm_close(handle);
        qv_file_error = QVFL_ERR_OPEN;
        return -1;
    }
    qv_file_error = QVFL_OK;
    return handle;
}

int mmsm_open_qv_file(const char16_t* path, MMSM_FILE_type kind, int mode, QV_HEADER* header,
                      int test_flags, int version, QVFL_type type) {
    qv_file_error = QVFL_OK;
    // Cleared so that a failed open which sets no errno gives QVFL_ERR_OPEN and not the reason of
    // some earlier error.
    errno = 0;
    QV_HEADER local;
    if (!header) header = &local;
    const int access_mode = mode & 3;
    if (access_mode == QVFL_MODE_SHARED || access_mode == QVFL_MODE_EXCLUSIVE) {
        const std::string name = path ? win::wide_to_utf8(path) : std::string();
        if (access(name.c_str(), R_OK | W_OK) != 0) {
            // Reached when read or write access is refused; the second check tells a missing file
            // from one that exists without full access.
            qv_file_error = access(name.c_str(), F_OK) != 0 ? QVFL_ERR_OPEN : QVFL_ERR_READ_ONLY;
            return -1;
        }
    }
    // The access mode is the index into kModes, so the table must keep the order of the QVFL_MODE_
    // values 0 to 3.
    const int handle = mmsm_sopen(path, kind, kModes[access_mode].open, kModes[access_mode].share);
    if (handle < 0) {
        qv_file_error = open_error(errno);
        return -1;
    }
    qvfl_get_slot(handle)->mode = mode;

    std::memset(static_cast<void*>(header), 0, sizeof *header);
    const bool read = mmsm_lread(handle, 0, header, QV_HEADER_SIZE) == QV_HEADER_SIZE;
    // The test runs before this open is counted, so an in-use result means other users. A file
    // shorter than the header fails as having no signature.
    const int test = read ? test_qv_header(header, test_flags, version, type) : QVFL_ERR_SIGNATURE;
    if (test != QVFL_OK) {
        // Closed with mmsm_close because the counter was not raised yet; close_qv_file would take
        // away another user's count. The error is set after the close so that it stands.
        mmsm_close(handle);
        qv_file_error = test;
        return -1;
    }
    // The caller's header gets the raised counter too: a file found with 2 users shows 3 here and
    // in the header handed back.
    if (counts_users(mode)) {
        // The counter stops at its largest value: wrapping to 0 would show a
        // file held by that many users as free.
        if (header->open_counter < UINT8_MAX) ++header->open_counter;
        write_counter_now(handle, header->open_counter);
    }
    return handle;
}

int close_qv_file(int handle) {
    if (handle < 0) return 0;
    const qvfl_slot* slot = qvfl_get_slot(handle);
    if (slot && counts_users(slot->mode)) {
        uint8_t counter = 0;
        // A counter of 0 is left alone, since lowering it would wrap to 255 and show an unused
        // file as held. The slot's mode is read before mmsm_close.
        if (read_at(handle, kCounterOffset, &counter, 1) && counter) {
            write_counter_now(handle, uint8_t(counter - 1));
        }
    }
    mmsm_close(handle);
    return 0;
}

// The expected version is 0, so with QVFL_TEST_VERSION only files of version 0 pass.
int qvfl_check_file(const char16_t* path, int test_flags, QVFL_type type) {
    const int handle =
        mmsm_open_qv_file(path, MMSM_FILE_DIRECT, QVFL_MODE_CHECK, nullptr, test_flags, 0, type);
    if (handle >= 0) close_qv_file(handle);
    return qv_file_error;
}
