#pragma once
// QvBuff: a growable byte buffer with a write end and a read cursor. This is
// its storage and appending core; the typed reads and writes join it later.
#include <cstdint>

// Thrown by reads past the end and by writes into a buffer that doesn't own
// its data.
class QvReadException {};

class QvBuff {
public:
    // Owning and empty.
    QvBuff() = default;
    // Owning, with a block of the given size allocated.
    explicit QvBuff(int size);
    QvBuff(const QvBuff&) = delete;
    QvBuff& operator=(const QvBuff&) = delete;
    virtual ~QvBuff();

    // Frees an owned block; length, capacity and data become zero.
    void remove();
    // Frees an owned block and becomes a view of someone else's memory (data
    // and cursor there, length and capacity the size).
    void set_ext_buffer(char* memory, unsigned int size);
    // Becomes owning and empty without freeing anything.
    void set_int_buffer();
    // Replaces the contents by a copy of the bytes; the cursor goes to the
    // start.
    void cpy(const void* bytes, unsigned int size);
    // Makes room for that many more bytes; returns the data. The length is not
    // changed.
    char* set_buff_len(int more);
    // Appends the bytes (a null pointer only reserves them); a count of 0 or
    // less does nothing. Throws QvReadException on a view.
    void add(const void* bytes, int count);
    // One byte; the capacity doubles (plus 2) when full.
    void add_bool(bool value);
    void add_uchar(unsigned char value);
    void add_char(char value);

    uint32_t length = 0;   // bytes in use
    uint32_t capacity = 0; // bytes allocated
    char* data = nullptr;
    char* cursor = nullptr; // read position; null until something sets it
    bool owns_data = true;

private:
    void grow_to(uint32_t new_capacity);
    void add_byte(unsigned char value);
};
