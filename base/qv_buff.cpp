#include "base/qv_buff.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "base/qv_str.h"
#include "base/short_date.h"

QvBuff::QvBuff(int size) {
    if (size > 0) grow_to(static_cast<uint32_t>(size));
}

QvBuff::~QvBuff() {
    remove();
}

void QvBuff::remove() {
    if (!owns_data) return;
    std::free(data);
    data = cursor = nullptr;
    length = capacity = 0;
}

void QvBuff::set_ext_buffer(char* memory, unsigned int size) {
    remove();
    owns_data = false;
    data = cursor = memory;
    length = capacity = size;
}

void QvBuff::set_int_buffer() {
    owns_data = true;
    data = cursor = nullptr;
    length = capacity = 0;
}

void QvBuff::grow_to(uint32_t new_capacity) {
    const size_t offset = cursor && data ? size_t(cursor - data) : 0;
    const size_t bytes = new_capacity ? new_capacity : 1;
    char* grown;
    if (owns_data) {
        grown = static_cast<char*>(std::realloc(data, bytes));
    } else {
        // A view never resizes memory it doesn't own: its bytes move into a
        // block of the buffer's own.
        grown = static_cast<char*>(std::malloc(bytes));
        if (grown && data) std::memcpy(grown, data, std::min<size_t>(length, bytes));
    }
    if (!grown) throw std::bad_alloc();
    if (cursor) cursor = grown + offset;
    data = grown;
    capacity = new_capacity;
    owns_data = true;
}

namespace {

// Where bytes given to a buffer lie inside its own block, their offset in it:
// growing the block may move it (and free the old one), so such bytes are read
// from their offset afterwards. -1 for bytes that lie elsewhere.
std::ptrdiff_t qv_buff_own_offset(const QvBuff& b, const void* bytes) {
    const auto* p = static_cast<const char*>(bytes);
    if (!b.owns_data || !b.data || !p) return -1;
    const std::less<const char*> before;
    if (before(p, b.data) || !before(p, b.data + b.capacity)) return -1;
    return p - b.data;
}

} // namespace

void QvBuff::own_empty() {
    if (!owns_data) set_int_buffer();
}

void QvBuff::cpy(const void* bytes, unsigned int size) {
    // New contents never go into a viewed block (the bytes may lie there).
    own_empty();
    const std::ptrdiff_t own = qv_buff_own_offset(*this, bytes);
    length = 0;
    if (capacity <= size) grow_to(capacity + size);
    if (own >= 0) bytes = data + own;
    // The bytes may be a part of the block itself, overlapping their new place.
    if (size && bytes) std::memmove(data, bytes, size);
    length = size;
    cursor = data;
}

char* QvBuff::set_buff_len(int more) {
    if (more > 0 && uint64_t(length) + uint64_t(more) >= capacity)
        grow_to(capacity + static_cast<uint32_t>(more));
    return data;
}

void QvBuff::add(const void* bytes, int count) {
    if (!owns_data) throw QvReadException();
    if (count <= 0) return;
    const std::ptrdiff_t own = qv_buff_own_offset(*this, bytes);
    if (uint64_t(length) + uint64_t(count) >= capacity)
        grow_to(capacity + static_cast<uint32_t>(count));
    if (own >= 0) bytes = data + own;
    if (bytes) std::memmove(data + length, bytes, size_t(count));
    length += static_cast<uint32_t>(count);
}

void QvBuff::add_byte(unsigned char value) {
    if (!owns_data) throw QvReadException();
    if (length >= capacity) grow_to(capacity * 2 + 2);
    data[length++] = static_cast<char>(value);
}

void QvBuff::add_bool(bool value) {
    add_byte(value ? 1 : 0);
}
void QvBuff::add_uchar(unsigned char value) {
    add_byte(value);
}
void QvBuff::add_char(char value) {
    add_byte(static_cast<unsigned char>(value));
}
void QvBuff::add_ushort(unsigned short value) {
    add(&value, sizeof value);
}
void QvBuff::add_short(short value) {
    add(&value, sizeof value);
}
void QvBuff::add_int(int value) {
    add(&value, sizeof value);
}
void QvBuff::add_uint32(uint32_t value) {
    add(&value, sizeof value);
}
void QvBuff::add_float(float value) {
    add(&value, sizeof value);
}
void QvBuff::add_uint64(uint64_t value) {
    add(&value, sizeof value);
}
void QvBuff::add_double(double value) {
    add(&value, sizeof value);
}

template <class C> void QvBuff::add_text(const C* text) {
    static const C empty[1] = {0};
    if (!text) text = empty;
    add(text, int((std::char_traits<C>::length(text) + 1) * sizeof(C)));
}

void QvBuff::add_cstr(const char* text) {
    add_text(text);
}

void QvBuff::add_wstr(const char16_t* text) {
    add_text(text);
}

template <class C> void QvBuff::add_len_text(const C* text) {
    if (!text) {
        add_ushort(0);
        return;
    }
    // The longest text a 16-bit byte count can announce with its terminator:
    // 65534 narrow or 32766 wide characters.
    constexpr size_t kMaxChars = 0xFFFF / sizeof(C) - 1;
    const size_t chars = std::min(std::char_traits<C>::length(text), kMaxChars);
    // A text inside the block itself is read from a copy: appending the count
    // may move the block.
    std::basic_string<C> own_copy;
    if (qv_buff_own_offset(*this, text) >= 0) {
        own_copy.assign(text, chars);
        text = own_copy.c_str();
    }
    add_ushort(static_cast<unsigned short>(sizeof(C) * (chars + 1)));
    add(text, int(sizeof(C) * chars));
    const C terminator = 0;
    add(&terminator, sizeof terminator);
}

void QvBuff::add_len_cstr(const char* text) {
    add_len_text(text);
}

void QvBuff::add_len_wstr(const char16_t* text) {
    add_len_text(text);
}

void QvBuff::add_qv_str(const QvStr* text) {
    if (!text || !text->has_block()) {
        add_ushort(0);
        return;
    }
    add_len_cstr(text->c_str());
}

void QvBuff::add_ansi_str(const std::string* text) {
    if (!text) {
        add_byte(0);
        return;
    }
    add(text->c_str(), int(text->size() + 1));
}

void QvBuff::add_wide_str(const UnicodeString& text) {
    add(text.c_str(), int((text.size() + 1) * sizeof(char16_t)));
}

void QvBuff::add_qv_buff(const QvBuff* other) {
    const uint32_t n = other ? other->length : 0;
    add_uint32(n);
    if (n) add(other->data, int(n));
}

void QvBuff::add_qv_date(const Qv_Short_Date* date) {
    add_ushort(date ? date->value : 0);
}

void QvBuff::add_guid(const win::GUID& guid) {
    add(&guid, sizeof guid);
}

char* QvBuff::add_mem(int count, const void* bytes) {
    const uint32_t start = length;
    add(bytes, count);
    return data ? data + start : nullptr;
}
