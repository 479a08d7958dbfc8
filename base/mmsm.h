#pragma once
// In-memory file images on the handles of the file layer (base/qvfl.h). A
// handle opened as an image keeps the whole file in memory: reads, writes and
// seeks work on the image, and only mmsm_save_file (or mmsm_copy_file_h_h)
// writes it back. A handle opened "direct" passes every operation to the file,
// as does a handle that was opened by the file layer itself. Values are stored
// in the machine's (little-endian) byte order.
//
// A compressed image is a library data file (base/qv_header.h): the 293-byte
// header and its extra block are stored plain, the rest as one zlib stream
// whose first 32-bit word is scrambled; bit 7 of the header's flag byte marks
// such a file.
#include <cstdint>

#include "base/wide_string.h"

enum MMSM_FILE_type : int {
    MMSM_FILE_CLOSED = 0,
    MMSM_FILE_DIRECT = 1,     // no image: every operation goes to the file
    MMSM_FILE_IMAGE = 2,      // the whole file in memory, written back whole
    MMSM_FILE_COMPRESSED = 3, // a library data file with a compressed body
};

// One image per handle slot.
struct mmsm_entry {
    int kind; // MMSM_FILE_type
    uint64_t position;
    char* data;
    uint64_t length;    // the file's logical size
    uint64_t allocated; // a multiple of 8192
    bool dirty;         // changed since loaded or last saved
    bool saved;         // saved at least once
    int autosave_disable;
};
struct mmsm_table {
    mmsm_entry* entries;
    uint64_t count; // the highest handle opened plus 1
};
extern mmsm_table mmsm_dsc;

// The image block for a size: the size rounded up to a multiple of 8192.
inline uint64_t mmsm_round_size(uint64_t size) {
    return (size + 8191) & ~uint64_t(8191);
}

// Opening and closing.
// Opens the file with qvfl_open and the flags (no sharing) as a handle of the
// kind; images are loaded at once. A compressed library file opened as a plain
// image, or one whose body can't be inflated, is closed again. The handle, or
// -1 (a failed open leaves its errno).
int mmsm_open(const char16_t* path, MMSM_FILE_type kind, int flags, unsigned int permissions = 0);
// Direct handles open with the share flags (qvfl_sopen); images as mmsm_open.
int mmsm_sopen(const char16_t* path, MMSM_FILE_type kind, int flags, int share,
               unsigned int permissions = 0);
// The largest image a compressed file may inflate to (256 MiB): a body that
// would inflate further is taken for damage, not for data.
constexpr uint64_t MMSM_MAX_INFLATED_IMAGE = uint64_t(256) << 20;

// Builds a compressed handle's image from its file: header and extra block,
// then the inflated body. False when the body is not one complete valid
// stream or the image would grow past MMSM_MAX_INFLATED_IMAGE.
bool mmsm_unzip(int handle);
// Writes the source's image compressed into the target's file (header and
// extra block plain, then the body at level 1) and cuts the file there; the
// file is not touched when compression fails. False when the image holds no
// complete header, compression fails or the file can't be written.
bool mmsm_zip(int target, int source);
// Writes a changed image back (a compressed one through mmsm_zip; one without
// a complete header plainly) and commits the file; then clean and saved.
// True when there was nothing to do or everything was written; a failure
// leaves the image changed.
bool mmsm_save_file(int handle);
// Frees the image and closes the file; nothing is saved. The result of
// qvfl_close.
int mmsm_close(int handle);
// Frees the first handle's image and moves the second's entry there; the
// second entry is cleared.
void mmsm_change_file_handle(int first, int second);
// Commits a direct handle's file; nothing for images.
void mmsm_commit_file(int handle);

// Data. Counts are bytes transferred (-1 when a direct file fails).
int64_t mmsm_read(int handle, void* buffer, uint64_t size);
int64_t mmsm_lread(int handle, uint64_t position, void* buffer, uint64_t size);
int64_t mmsm_read_(int handle, void* buffer, uint64_t size); // images only
// Writing beyond the length grows it (a gap reads as zeros); marks the image
// changed. mmsm_write_ is for images only and marks nothing. 0 when the
// image can't grow that far.
int64_t mmsm_write(int handle, const void* buffer, uint64_t size);
int64_t mmsm_lwrite(int handle, uint64_t position, const void* buffer, uint64_t size);
int64_t mmsm_write_(int handle, const void* buffer, uint64_t size);
// From the start (0), the position (1) or the length (2); positions are not
// bounded. The new position.
int64_t mmsm_lseek(int handle, uint64_t offset, int origin);
int64_t mmsm_lseek_(int handle, uint64_t offset, int origin); // images only
// A pointer into the image at the offset; null at or beyond the length.
char* mmsm_get_file_buffer(int handle, uint64_t offset);
uint64_t mmsm_filelength(int handle);
// Sets the length (new bytes are zeros) and marks the image changed: 0, or -1
// when it can't grow.
int mmsm_chsize(int handle, uint64_t size);
// Sets the allocation for a size, the length unchanged; false when memory
// runs out.
bool mmsm_realoc(int handle, uint64_t size);
// Copies the source's content into the target. A compressed source is written
// compressed into the target file: 0, or 1 on failure. Otherwise both are
// rewound and pieces of up to 64 KiB copied; after each piece the callback,
// when given, gets its size and the data pointer, and a false answer stops
// with 4; a failed read or short write gives 1; at the end the target is cut
// to the copied size, a direct one committed, and 0 returned.
int mmsm_copy_file_h_h(int target, int source, bool (*callback)(unsigned int, void*), void* data);

// Typed values: true when the whole value was transferred.
bool mmsm_read_byte(int handle, unsigned char* value);
bool mmsm_read_short(int handle, short* value);
bool mmsm_read_int(int handle, int* value);
bool mmsm_read_uint32(int handle, uint32_t* value);
bool mmsm_read_uint64(int handle, uint64_t* value);
bool mmsm_read_double(int handle, double* value);
bool mmsm_read_bool(int handle, bool* value); // true when the byte is not 0
bool mmsm_write_byte(int handle, unsigned char value);
bool mmsm_write_short(int handle, short value);
bool mmsm_write_int(int handle, int value);
bool mmsm_write_uint32(int handle, uint32_t value);
bool mmsm_write_uint64(int handle, uint64_t value);
bool mmsm_write_double(int handle, double value);
bool mmsm_write_bool(int handle, bool value);
bool mmsm_read_buffer(int handle, void* buffer, unsigned int size);
bool mmsm_write_buffer(int handle, const void* buffer, unsigned int size);
// 16-bit length n, then n + 1 bytes (text and terminator); texts are cut at
// 65535 characters. The reader's array must hold the stored text.
bool mmsm_write_char_tbl(int handle, const char* text);
bool mmsm_read_char_tbl(int handle, char* text);
// 16-bit n = 2 * characters, then n + 1 bytes (the text and the first byte
// of its terminator); texts are cut at 32767 characters. The reader ends the
// text behind the n bytes.
bool mmsm_write_wchar_tbl(int handle, const char16_t* text);
bool mmsm_read_wchar_tbl(int handle, char16_t* text);
bool mmsm_write_string(int handle, const UnicodeString& text);
bool mmsm_read_string(int handle, UnicodeString& text);
// 16-bit length n (0 for null), then n + 1 bytes when n > 0. The reader frees
// the old text (free()) and makes a new one, or null for n = 0.
bool mmsm_write_char_str(int handle, const char* text);
bool mmsm_read_char_str(int handle, char** text);

// Flags.
void mmsm_set_dirty(int handle);
void mmsm_set_clean(int handle);
bool mmsm_is_dirty(int handle);
bool mmsm_changed_lastly(int handle);
bool mmsm_is_clean(int handle);
bool mmsm_was_changed(int handle); // changed, or saved at least once
void mmsm_set_changed(int handle, bool changed);
// A counter for callers that save periodically; nothing here saves by itself.
void mmsm_autosave_disable(int handle);
void mmsm_autosave_enable(int handle);
bool mmsm_is_autosave_enabled(int handle);

// Grows the handle's length by the bytes; the old length. Ends the program
// with "expand_file" when the length can't grow.
uint64_t qvfl_expand_file(int handle, uint64_t bytes);
// Adds every byte from the position to the end to the 32-bit sum (modulo
// 2^32) and stores it; false, with the sum unchanged, when no piece buffer can
// be had, the position can't be reached or a read fails.
bool calc_file_checksum_uint32(int handle, int32_t position, uint32_t* sum);
