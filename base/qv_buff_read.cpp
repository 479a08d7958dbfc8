// The reading side of QvBuff: typed values, texts and blocks at the cursor.
#include <cstdlib>
#include <cstring>

#include "base/qv_buff.h"
#include "base/qv_str.h"
#include "base/short_date.h"
#include "base/str_copy.h"

// Every bounds check in this file rests on this count. It is 0 for null data and for a cursor
// outside the contents, so reads then fail like reads at the end.
uint64_t QvBuff::left() const {
    const char* position = read_position();
    if (!data || position < data || position > data + length) return 0;
    return uint64_t(data + length - position);
}

// All or nothing: the cursor moves only when all the bytes are there. A null out skips them.
// memcpy allows values at unaligned positions.
bool QvBuff::take(void* out, uint32_t size) {
    if (left() < size) return false;
    char* position = read_position();
    if (out && size) std::memcpy(out, position, size);
    cursor = position + size;
    return true;
}

template <class T> T QvBuff::read_or_throw() {
    T value;
    if (!take(&value, sizeof value)) throw QvReadException();
    return value;
}

// When too few bytes are left, the default is returned and the cursor stays: with 3 bytes left, an
// int gives the default and the 3 bytes can still be read.
template <class T> T QvBuff::read_or(T default_value) {
    T value;
    return take(&value, sizeof value) ? value : default_value;
}

// Read as a byte, not as a bool, because any non-zero byte counts as true while a bool object may
// only hold 0 or 1.
bool QvBuff::get_bool() {
    return read_or_throw<unsigned char>() != 0;
}
bool QvBuff::get_bool(bool default_value) {
    unsigned char byte;
    return take(&byte, 1) ? byte != 0 : default_value;
}
char QvBuff::get_char() {
    return read_or_throw<char>();
}
char QvBuff::get_char(char default_value) {
    return read_or(default_value);
}
unsigned char QvBuff::get_uchar() {
    return read_or_throw<unsigned char>();
}
unsigned char QvBuff::get_uchar(unsigned char default_value) {
    return read_or(default_value);
}
unsigned short QvBuff::get_ushort() {
    return read_or_throw<unsigned short>();
}
unsigned short QvBuff::get_ushort(unsigned short default_value) {
    return read_or(default_value);
}
int QvBuff::get_int() {
    return read_or_throw<int>();
}
int QvBuff::get_int(int default_value) {
    return read_or(default_value);
}
uint32_t QvBuff::get_uint32() {
    return read_or_throw<uint32_t>();
}
uint32_t QvBuff::get_uint32(uint32_t default_value) {
    return read_or(default_value);
}
float QvBuff::get_float() {
    return read_or_throw<float>();
}
float QvBuff::get_float(float default_value) {
    return read_or(default_value);
}
uint64_t QvBuff::get_uint64() {
    return read_or_throw<uint64_t>();
}
uint64_t QvBuff::get_uint64(uint64_t default_value) {
    return read_or(default_value);
}
double QvBuff::get_double() {
    return read_or_throw<double>();
}
double QvBuff::get_double(double default_value) {
    return read_or(default_value);
}
win::GUID QvBuff::get_guid(const win::GUID& default_value) {
    return read_or(default_value);
}

// The two bytes are consumed even for a null date; with fewer than two left, the date becomes 0.
void QvBuff::set_qv_date(Qv_Short_Date* date) {
    const unsigned short word = read_or<unsigned short>(0);
    if (date) date->value = word;
}

// Counts the characters before the terminator without moving the cursor; -1 when none lies within
// the bytes left. It steps in whole characters from the cursor: for size 2, the bytes 41 00 00 00
// give 1, since the zero in the first pair doesn't end the text.
int64_t QvBuff::text_at_cursor(int char_size) const {
    const uint64_t room = left();
    const char* position = read_position();
    for (uint64_t i = 0; i + uint64_t(char_size) <= room; i += uint64_t(char_size)) {
        bool zero = true;
        for (int k = 0; k < char_size; ++k)
            zero = zero && position[i + uint64_t(k)] == 0;
        if (zero) return int64_t(i / uint64_t(char_size));
    }
    return -1;
}

// The result points into the buffer and lasts only as long as its block. Null has two meanings:
// for an empty text the cursor moves past the terminator, for an unterminated one it stays.
const char* QvBuff::get_cstr() {
    const int64_t n = text_at_cursor(1);
    if (n < 0) return nullptr;
    char* position = read_position();
    cursor = position + n + 1;
    return n ? position : nullptr;
}

char* QvBuff::dup_cstr() {
    const char* text = get_cstr();
    return text ? str_dup(text) : nullptr;
}

const char16_t* QvBuff::get_wstr() {
    const int64_t n = text_at_cursor(2);
    if (n < 0) return nullptr;
    char* position = read_position();
    // n counts characters, the cursor bytes: a text of 3 characters moves it by 8, terminator
    // included.
    cursor = position + 2 * (n + 1);
    return n ? reinterpret_cast<const char16_t*>(position) : nullptr;
}

// Checks a count prefix and the bytes it promises without moving the cursor, so callers can still
// refuse the block. With 5 bytes left and a 2-byte prefix, a count of 3 is accepted and 4 gives
// -1. n starts at 0 because a short prefix fills only its low bytes.
int32_t QvBuff::counted(int prefix_size) const {
    const uint64_t room = left();
    if (room < uint64_t(prefix_size)) return -1;
    uint32_t n = 0;
    std::memcpy(&n, read_position(), size_t(prefix_size)); // little-endian
    if (uint64_t(n) > room - uint64_t(prefix_size)) return -1;
    return int32_t(n);
}

// The count includes the terminator, so text needs room for that many bytes, and for one even when
// the count is 0. A bad count gives an empty text and leaves the cursor.
void QvBuff::set_len_cstr(char* text) {
    const int32_t n = counted(2);
    if (n < 0) {
        if (text) text[0] = 0;
        return;
    }
    char* position = read_position();
    if (text) {
        std::memcpy(text, position + 2, size_t(n));
        // The last copied byte is overwritten, so the text ends even if the stored one had no
        // terminator: a count of 3 sets text[2].
        text[n ? n - 1 : 0] = 0;
    }
    cursor = position + 2 + n;
}

void QvBuff::set_len_wstr(char16_t* text) {
    const int32_t n = counted(2);
    if (n < 0) {
        if (text) text[0] = 0;
        return;
    }
    char* position = read_position();
    if (text) {
        std::memcpy(text, position + 2, size_t(n));
        // n is in bytes and the index in characters: 6 bytes end at text[2]. Rounding up makes an
        // odd count of 5 end there too, over the half-filled last character.
        text[n ? (n + 1) / 2 - 1 : 0] = 0;
    }
    cursor = position + 2 + n;
}

// Damage throws here, both for a count that overruns the data and for a text whose last byte isn't
// zero. The cursor is still in front of the prefix then. Null means a count of 0, which is
// consumed.
const char* QvBuff::get_len_cstr() {
    const int32_t n = counted(2);
    if (n < 0) throw QvReadException();
    char* position = read_position();
    if (n && position[2 + n - 1] != 0) throw QvReadException();
    cursor = position + 2 + n;
    return n ? position + 2 : nullptr;
}

char* QvBuff::dup_len_cstr() {
    const char* text = get_len_cstr();
    return text ? str_dup(text) : nullptr;
}

// Unlike get_len_cstr, damage gives null and not an exception: a bad count, an odd byte count or a
// last character that isn't zero. The cursor tells the cases apart: it stays on damage and moves
// past the prefix for an empty text.
const char16_t* QvBuff::get_len_wstr() {
    const int32_t n = counted(2);
    if (n < 0) return nullptr;
    char* position = read_position();
    if (n && (n % 2 || position[2 + n - 1] || position[2 + n - 2])) return nullptr;
    cursor = position + 2 + n;
    return n ? reinterpret_cast<const char16_t*>(position + 2) : nullptr;
}

char16_t* QvBuff::dup_len_wstr() {
    const char* position = read_position();
    const char16_t* text = get_len_wstr();
    if (!text) return nullptr;
    // The distance the cursor moved, less the 2-byte prefix, is the text's size with its
    // terminator: a move of 8 means 6 bytes to copy. The copy is from malloc, so it is released
    // with free.
    const size_t bytes = size_t(cursor - position - 2);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

// No terminator is checked or removed here: the text gets exactly the counted bytes. A bad count
// gives it size 0 and leaves the cursor.
void QvBuff::set_qv_str(QvStr* text) {
    const int32_t n = counted(2);
    char* position = read_position();
    if (n < 0) {
        if (text) text->set_size(position, 0);
        return;
    }
    if (text) text->set_size(position + 2, n);
    cursor = position + 2 + n;
}

// The default stands in for both a bad count and a count of 0, but only the latter moves the
// cursor, past its prefix.
void QvBuff::set_qv_str(QvStr* text, const char* default_text) {
    const int32_t n = counted(2);
    char* position = read_position();
    if (n > 0) {
        if (text) text->set_size(position + 2, n);
    } else if (text) {
        text->set(default_text);
    }
    if (n >= 0) cursor = position + 2 + n;
}

// Returns the bytes consumed, terminator included, so an empty text gives 1 and 0 means that no
// terminator was found; text is then unchanged.
int QvBuff::set_ansi_str(std::string* text) {
    const int64_t n = text_at_cursor(1);
    if (n < 0) return 0;
    char* position = read_position();
    if (text) text->assign(position, size_t(n));
    cursor = position + n + 1;
    return int(n + 1);
}

int QvBuff::set_wide_str(UnicodeString* text) {
    const int64_t n = text_at_cursor(2);
    if (n < 0) return 0;
    char* position = read_position();
    if (text) {
        text->resize(size_t(n));
        std::memcpy(text->data(), position, size_t(2 * n));
    }
    cursor = position + 2 * (n + 1);
    return int(2 * (n + 1));
}

// An empty but terminated text consumes 2 bytes and is returned as empty; the default is only for
// a missing terminator.
UnicodeString QvBuff::get_wide_str(const UnicodeString& default_value) {
    UnicodeString text;
    return set_wide_str(&text) ? text : default_value;
}

char* QvBuff::get_mem(int count) {
    if (count < 0 || left() < uint64_t(count)) return nullptr;
    char* position = read_position();
    cursor = position + count;
    return position;
}

bool QvBuff::set_mem(void* memory, int count) {
    // The sign is checked before the cast, which would turn -1 into 4294967295.
    return count >= 0 && take(memory, uint32_t(count));
}

// Uses a 4-byte count, not the 2-byte one of the texts. False means either no room for a count or
// a count of 0; only the second moves the cursor. A count beyond the data throws before the other
// buffer is touched.
bool QvBuff::set_sub_buff(QvBuff* other) {
    char* position = read_position();
    if (left() < 4) {
        if (other && other != this) other->set_ext_buffer(position, 0);
        return false;
    }
    uint32_t n = 0;
    std::memcpy(&n, position, 4);
    if (uint64_t(n) > left() - 4) throw QvReadException();
    // The other buffer is pointed at the bytes in place. This buffer is never given its own part,
    // which would replace the block being read.
    if (other && other != this) other->set_ext_buffer(position + 4, n);
    cursor = position + 4 + n;
    return n != 0;
}
