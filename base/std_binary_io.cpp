/*
 * Moves typed values between memory and a file-image handle as raw object bytes, counting a
 * transfer as good only when its full size went through. The handle's position is the one state
 * the calls share, so values must be read back in the order and with the types they were written
 * in. Strings carry a length prefix in front of their characters. Readers that fill growable
 * strings compare that prefix with the bytes left in the file before they allocate. A failed step
 * doesn't stop later reads, so results count only once the combined flag has been tested.
 */
#include "base/std_binary_io.h"

#include <cstring>

#include "base/mmsm.h"
#include "base/qv_str.h"
#include "base/wide_cstr.h"

namespace {

// The flag can only go from true to false, so the caller must set it to true before a run of
// reads. The return value tells about this step alone, even when an earlier one has already
// cleared the flag.
bool note(bool* ok, bool success) {
    if (ok) *ok = *ok && success;
    return success;
}

template <class T> bool read_value(int handle, T* value) {
    return mmsm_read(handle, value, sizeof(T)) == int64_t(sizeof(T));
}

template <class T> bool write_value(int handle, T value) {
    return mmsm_write(handle, &value, sizeof value) == int64_t(sizeof value);
}

// Bytes between the position and the end of the file.
uint64_t bytes_left(int handle) {
    // A seek by 0 from the current position just reports that position. An unknown position, or
    // one past the end, gives 0 so that the unsigned subtraction can't wrap: position 10 in a file
    // of 4 bytes leaves 0.
    const int64_t position = mmsm_lseek(handle, 0, 1);
    const uint64_t length = mmsm_filelength(handle);
    return position < 0 || uint64_t(position) > length ? 0 : length - uint64_t(position);
}

} // namespace

bool std_write_uchar(int handle, unsigned char value) {
    return write_value(handle, value);
}

bool std_write_bool(int handle, bool value) {
    // Fixes the stored form at one byte holding 0 or 1, whatever size bool has.
    return write_value<unsigned char>(handle, value ? 1 : 0);
}

unsigned char std_read_uchar(int handle, bool* ok) {
    unsigned char value = 0;
    note(ok, read_value(handle, &value));
    return value;
}

unsigned char std_check_uchar(int handle, bool* ok) {
    // A local flag is needed because *ok may already be false from an earlier read. The step back
    // happens only when this byte was really consumed and the caller's run is still good;
    // otherwise the position stays where the read left it.
    bool read = true;
    const unsigned char value = std_read_uchar(handle, &read);
    note(ok, read);
    if (read && (!ok || *ok)) std_seek_back(handle, 1);
    return value;
}

bool std_read_bool(int handle, bool* value) {
    // Read as a byte because a bool must not hold a bit pattern other than 0 or 1; a stored 2 thus
    // gives true.
    unsigned char byte = 0;
    if (!read_value(handle, &byte)) return false;
    if (value) *value = byte != 0;
    return true;
}

bool std_write_short(int handle, short value) {
    return write_value(handle, value);
}

bool std_read_short(int handle, short* value) {
    short v = 0;
    const bool read = read_value(handle, &v);
    // Assigned even after a failed read, whereas std_read_long leaves its target alone then.
    if (value) *value = v;
    return read;
}

short std_read_short(int handle, bool* ok) {
    short value = 0;
    note(ok, read_value(handle, &value));
    return value;
}

bool std_write_int(int handle, int value) {
    return write_value(handle, value);
}
bool std_write_uint32(int handle, uint32_t value) {
    return write_value(handle, value);
}
bool std_write_long(int handle, int32_t value) {
    return write_value(handle, value);
}

bool std_read_int(int handle, int* value) {
    int v = 0;
    if (value) *value = 0;
    if (!read_value(handle, &v)) return false;
    if (value) *value = v;
    return true;
}

int std_read_int(int handle, bool* ok) {
    int value = 0;
    // A short read may have filled part of the value, so failure returns a plain 0.
    if (!note(ok, read_value(handle, &value))) return 0;
    return value;
}

uint32_t std_read_uint32(int handle, bool* ok) {
    uint32_t value = 0;
    if (!note(ok, read_value(handle, &value))) return 0;
    return value;
}

bool std_read_long(int handle, int32_t* value) {
    int32_t v = 0;
    if (!read_value(handle, &v)) return false;
    if (value) *value = v;
    return true;
}

bool std_write_double(int handle, const double* value) {
    return value && write_value(handle, *value);
}

bool std_read_double(int handle, double* value) {
    double v = 0;
    if (!read_value(handle, &v)) return false;
    if (value) *value = v;
    return true;
}

bool std_write_buffer(int handle, const void* buffer, unsigned int size) {
    return mmsm_write(handle, buffer, size) == int64_t(size);
}

bool std_read_buffer(int handle, void* buffer, unsigned int size) {
    return mmsm_read(handle, buffer, size) == int64_t(size);
}

bool std_skip_buffer(int handle, int count) {
    mmsm_lseek(handle, uint64_t(int64_t(count)), 1);
    return true;
}

void std_seek_back(int handle, int count) {
    // Widened before the negation, so even the smallest int can be negated without overflow.
    mmsm_lseek(handle, uint64_t(-int64_t(count)), 1);
}

bool std_write_len_str(int handle, const char* text, bool* ok) {
    // Null stores 0 and an empty text stores 1 plus its terminator, so the two stay distinct in
    // the file.
    if (!text) return note(ok, write_value<uint16_t>(handle, 0));
    size_t chars = std::strlen(text);
    // The prefix counts the terminator too, and 65534 + 1 = 65535 is the most 16 bits can hold.
    // "abc" is stored as 4, its three characters and a zero.
    if (chars > 65534) chars = 65534;
    const char zero = 0;
    return note(ok, write_value<uint16_t>(handle, uint16_t(chars + 1)) &&
                        std_write_buffer(handle, text, unsigned(chars)) &&
                        std_write_buffer(handle, &zero, 1));
}

bool std_read_len_str(int handle, char* text, int capacity, bool* ok) {
    uint16_t n = 0;
    // Staying below the capacity keeps text[n] inside the array: capacity 5 is needed for a stored
    // "abc", whose n is 4. After a refusal the position is just behind the prefix, not behind the
    // text.
    if (!read_value(handle, &n) || !text || int(n) >= capacity) return note(ok, false);
    if (!std_read_buffer(handle, text, n)) {
        text[0] = 0;
        return note(ok, false);
    }
    // Ends the text even when the stored bytes hold no terminator, and makes it empty for n = 0.
    text[n] = 0;
    return note(ok, true);
}

bool std_write_len_wstr(int handle, const char16_t* text, bool* ok) {
    if (!text) return note(ok, write_value<uint16_t>(handle, 0));
    size_t chars = qv::wlen(text);
    // 2 * (32766 + 1) = 65534, the largest even byte count that fits the prefix.
    if (chars > 32766) chars = 32766;
    const char16_t zero = 0;
    return note(ok, write_value<uint16_t>(handle, uint16_t(2 * (chars + 1))) &&
                        std_write_buffer(handle, text, unsigned(2 * chars)) &&
                        std_write_buffer(handle, &zero, 2));
}

bool std_read_len_wstr(int handle, char16_t* text, int capacity, bool* ok) {
    uint16_t n = 0;
    if (!read_value(handle, &n) || !text || int(n) >= 2 * capacity) return note(ok, false);
    if (!std_read_buffer(handle, text, n)) {
        text[0] = 0;
        return note(ok, false);
    }
    // n may be odd in a damaged file, so the index is rounded up and then kept inside the array.
    // With capacity 4, n = 7 gives 4, which becomes 3 and overwrites the half-filled last
    // character.
    const int end = (n + 1) / 2;
    text[end < capacity ? end : capacity - 1] = 0;
    return note(ok, true);
}

bool std_write_qvstr(int handle, const QvStr* text) {
    int n = text ? text->length() : 0;
    if (n > 0xFFFF) n = 0xFFFF;
    if (!write_value<uint16_t>(handle, uint16_t(n))) return false;
    const char zero = 0;
    // Testing n first also keeps a null text from being dereferenced, since null has length 0
    // here.
    return n == 0 || (std_write_buffer(handle, text->c_str(), unsigned(n)) &&
                      std_write_buffer(handle, &zero, 1));
}

bool std_read_qvstr(int handle, QvStr* text) {
    uint16_t n = 0;
    if (!read_value(handle, &n) || !text) return false;
    if (n == 0) {
        text->reset();
        return true;
    }
    // Checked before the buffer is touched, so a prefix larger than the file leaves the string as
    // it was.
    if (n + 1u > bytes_left(handle)) return false;
    text->alloc_buff_size(n + 1);
    text->set_buff_len(n);
    // The old content is already gone at this point, so a failed read empties the string instead
    // of restoring it.
    const bool read = std_read_buffer(handle, text->get(), n + 1u);
    if (!read) {
        text->reset();
        return false;
    }
    text->get()[n] = 0;
    return true;
}

bool std_write_string(int handle, const std::string* text) {
    size_t n = text ? text->size() : 0;
    if (n > 0xFFFF) n = 0xFFFF;
    if (!write_value<uint16_t>(handle, uint16_t(n))) return false;
    const char zero = 0;
    return n == 0 || (std_write_buffer(handle, text->data(), unsigned(n)) &&
                      std_write_buffer(handle, &zero, 1));
}

bool std_read_string(int handle, std::string* text) {
    uint16_t n = 0;
    if (!read_value(handle, &n) || !text) return false;
    if (n == 0) return true;
    if (n + 1u > bytes_left(handle)) return false;
    // Reading into a local string keeps the caller's text intact on failure. The extra character
    // takes the stored terminator, which the resize then drops.
    std::string read_text(size_t(n) + 1, '\0');
    if (!std_read_buffer(handle, read_text.data(), n + 1u)) return false;
    read_text.resize(n);
    *text = std::move(read_text);
    return true;
}

bool std_write_wstring(int handle, const UnicodeString& text) {
    const auto n = uint32_t(text.size());
    return write_value(handle, n) && (n == 0 || std_write_buffer(handle, text.data(), 2 * n));
}

bool std_read_wstring(int handle, UnicodeString& text) {
    uint32_t n = 0;
    if (!read_value(handle, &n)) return false;
    if (n == 0) return true;
    // Doubled in 64 bits because a 32-bit product could wrap and pass the test: 0x80000001 would
    // become 2.
    if (2 * uint64_t(n) > bytes_left(handle)) return false;
    UnicodeString read_text(n, u'\0');
    if (!std_read_buffer(handle, read_text.data(), 2 * n)) return false;
    text = std::move(read_text);
    return true;
}
