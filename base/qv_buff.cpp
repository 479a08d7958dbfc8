#include "base/qv_buff.h"

#include <cstdlib>
#include <cstring>
#include <new>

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
    auto* grown = static_cast<char*>(std::realloc(data, new_capacity ? new_capacity : 1));
    if (!grown) throw std::bad_alloc();
    if (cursor) cursor = grown + offset;
    data = grown;
    capacity = new_capacity;
}

void QvBuff::cpy(const void* bytes, unsigned int size) {
    length = 0;
    if (capacity <= size) grow_to(capacity + size);
    if (size && bytes) std::memcpy(data, bytes, size);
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
    if (uint64_t(length) + uint64_t(count) >= capacity)
        grow_to(capacity + static_cast<uint32_t>(count));
    if (bytes) std::memcpy(data + length, bytes, size_t(count));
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
