// Typed values, counted texts and flags of the file images.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/mmsm.h"
#include "base/mmsm_internal.h"
#include "base/wide_cstr.h"

using namespace mmsm_detail;

namespace {

// Reads into a local first, so a short read leaves the caller's value untouched, though the
// position has moved by what was read. A null pointer skips over the value.
template <class T> bool read_value(int handle, T* value) {
    T v{};
    if (mmsm_read(handle, &v, sizeof v) != int64_t(sizeof v)) return false;
    if (value) *value = v;
    return true;
}

// Stores the value's own bytes, so the type passed decides the width in the file.
template <class T> bool write_value(int handle, T value) {
    return mmsm_write(handle, &value, sizeof value) == int64_t(sizeof value);
}

} // namespace

bool mmsm_read_byte(int handle, unsigned char* value) {
    return read_value(handle, value);
}
bool mmsm_read_short(int handle, short* value) {
    return read_value(handle, value);
}
bool mmsm_read_int(int handle, int* value) {
    return read_value(handle, value);
}
bool mmsm_read_uint32(int handle, uint32_t* value) {
    return read_value(handle, value);
}
bool mmsm_read_uint64(int handle, uint64_t* value) {
    return read_value(handle, value);
}
bool mmsm_read_double(int handle, double* value) {
    return read_value(handle, value);
}
bool mmsm_read_bool(int handle, bool* value) {
    // Read as a byte because a bool may only hold 0 or 1, while the file may contain other values.
    unsigned char byte = 0;
    if (!read_value(handle, &byte)) return false;
    if (value) *value = byte != 0;
    return true;
}
bool mmsm_write_byte(int handle, unsigned char value) {
    return write_value(handle, value);
}
bool mmsm_write_short(int handle, short value) {
    return write_value(handle, value);
}
bool mmsm_write_int(int handle, int value) {
    return write_value(handle, value);
}
bool mmsm_write_uint32(int handle, uint32_t value) {
    return write_value(handle, value);
}
bool mmsm_write_uint64(int handle, uint64_t value) {
    return write_value(handle, value);
}
bool mmsm_write_double(int handle, double value) {
    return write_value(handle, value);
}
bool mmsm_write_bool(int handle, bool value) {
    return write_value<unsigned char>(handle, value ? 1 : 0);
}

// Asking for 0 bytes at the end of an image succeeds, since 0 were wanted and 0 came.
bool mmsm_read_buffer(int handle, void* buffer, unsigned int size) {
    return mmsm_read(handle, buffer, size) == int64_t(size);
}

bool mmsm_write_buffer(int handle, const void* buffer, unsigned int size) {
    return mmsm_write(handle, buffer, size) == int64_t(size);
}

// Null is stored like an empty text: the length 0 and one zero byte, 3 bytes in all.
bool mmsm_write_char_tbl(int handle, const char* text) {
    if (!text) text = "";
    size_t n = std::strlen(text);
    if (n > 0xFFFF) n = 0xFFFF;
    const char zero = 0;
    // Lengths above 32767 keep their bits through the cast: 40000 goes out as the short -25536 and
    // the reader's uint16_t gives 40000 again.
    return mmsm_write_short(handle, short(uint16_t(n))) &&
           mmsm_write_buffer(handle, text, unsigned(n)) && mmsm_write_buffer(handle, &zero, 1);
}

bool mmsm_read_char_tbl(int handle, char* text) {
    uint16_t n = 0;
    if (!read_value(handle, &n)) {
        if (text) text[0] = 0;
        return false;
    }
    // The array needs n + 1 bytes, 65536 at most; its size is not known here.
    const bool ok = mmsm_read_buffer(handle, text, n + 1u);
    // After a failed read the text becomes empty, so a partly filled array is not taken for a
    // result.
    if (text) text[ok ? n : 0] = 0;
    return ok;
}

bool mmsm_write_wchar_tbl(int handle, const char16_t* text) {
    size_t chars = qv::wlen(text);
    // Twice 32767 is 65534, the largest even byte count a 16-bit length can hold.
    if (chars > 0x7FFF) chars = 0x7FFF;
    const char16_t zero = 0;
    // Three characters store the length 6, six text bytes and one zero byte.
    return mmsm_write_short(handle, short(uint16_t(2 * chars))) &&
           (chars == 0 || mmsm_write_buffer(handle, text, unsigned(2 * chars))) &&
           mmsm_write_buffer(handle, &zero, 1);
}

bool mmsm_read_wchar_tbl(int handle, char16_t* text) {
    uint16_t n = 0;
    if (!read_value(handle, &n)) {
        if (text) text[0] = 0;
        return false;
    }
    const bool ok = mmsm_read_buffer(handle, text, n + 1u);
    // For n = 6 the seventh byte falls into text[3], which is then zeroed whole, since the file
    // supplies only half of the terminator.
    if (text) text[ok ? n / 2 : 0] = 0;
    return ok;
}

bool mmsm_write_string(int handle, const UnicodeString& text) {
    if (text.size() <= 0x7FFF) return mmsm_write_wchar_tbl(handle, text.c_str());
    return mmsm_write_wchar_tbl(handle, text.substr(0, 0x7FFF).c_str());
}

// On failure the old text is kept, because it is assigned only after all bytes have arrived.
bool mmsm_read_string(int handle, UnicodeString& text) {
    uint16_t n = 0;
    if (!read_value(handle, &n)) return false;
    std::vector<char> bytes(size_t(n) + 2, 0);
    if (!mmsm_read_buffer(handle, bytes.data(), n + 1u)) return false;
    // Rounded up so that an odd count fits: n = 5 makes 3 characters, the last with a zero high
    // byte.
    text.assign((n + 1u) / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), n);
    return true;
}

bool mmsm_write_char_str(int handle, const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    if (n > 0xFFFF) n = 0xFFFF;
    if (!mmsm_write_short(handle, short(uint16_t(n)))) return false;
    const char zero = 0;
    // An empty text stores only its length, without a terminator, so it reads back as null just as
    // a null text does.
    return n == 0 ||
           (mmsm_write_buffer(handle, text, unsigned(n)) && mmsm_write_buffer(handle, &zero, 1));
}

bool mmsm_read_char_str(int handle, char** text) {
    if (!text) return false;
    // The old text must be null or come from malloc. It is released before reading, so after a
    // failure the pointer is null.
    std::free(*text);
    *text = nullptr;
    uint16_t n = 0;
    if (!read_value(handle, &n)) return false;
    if (n == 0) return true;
    auto* copy = static_cast<char*>(std::malloc(size_t(n) + 1));
    if (!copy) return false;
    if (!mmsm_read_buffer(handle, copy, n + 1u)) {
        std::free(copy);
        return false;
    }
    copy[n] = 0;
    *text = copy;
    return true;
}

// The flag functions use entry, not image, so direct handles carry flags too; a handle outside the
// table is ignored.
void mmsm_set_dirty(int handle) {
    if (mmsm_entry* e = entry(handle)) e->dirty = true;
}
// Leaves the saved flag alone, so mmsm_was_changed can still answer true.
void mmsm_set_clean(int handle) {
    if (mmsm_entry* e = entry(handle)) e->dirty = false;
}
bool mmsm_is_dirty(int handle) {
    const mmsm_entry* e = entry(handle);
    return e && e->dirty;
}
bool mmsm_changed_lastly(int handle) {
    return mmsm_is_dirty(handle);
}
// A handle outside the table counts as clean.
bool mmsm_is_clean(int handle) {
    return !mmsm_is_dirty(handle);
}
bool mmsm_was_changed(int handle) {
    const mmsm_entry* e = entry(handle);
    return e && (e->dirty || e->saved);
}
void mmsm_set_changed(int handle, bool changed) {
    // Passing false also forgets earlier saves; passing true marks the handle as saved even if no
    // save took place.
    if (mmsm_entry* e = entry(handle)) e->dirty = e->saved = changed;
}
// Calls nest: after two disables, two enables are needed before autosave counts as enabled again.
// mmsm_save_file does not look at this counter.
void mmsm_autosave_disable(int handle) {
    if (mmsm_entry* e = entry(handle)) ++e->autosave_disable;
}
void mmsm_autosave_enable(int handle) {
    mmsm_entry* e = entry(handle);
    // Surplus enables are ignored, so the counter cannot fall below 0 and weaken a later disable.
    if (e && e->kind != MMSM_FILE_CLOSED && e->autosave_disable > 0) --e->autosave_disable;
}
bool mmsm_is_autosave_enabled(int handle) {
    const mmsm_entry* e = entry(handle);
    // A handle without an entry has nothing that could disable it, so the answer is true.
    return !e || e->autosave_disable == 0;
}
