#pragma once
// QvBuff: a growable byte buffer with a write end and a read cursor. Numbers
// are stored in the machine's own (little-endian) byte order. Wide texts are
// UTF-16 (char16_t). Length-prefixed strings carry a 16-bit count of the bytes
// that follow (text and terminator); 0 stands for a null or empty string.
//
// Reads start at the cursor; a null cursor reads as the start of the data.
// Every read checks what it takes against the bytes left before the end
// (data + length); a failed read leaves the cursor where it was.
#include <cstdint>
#include <string>

#include "base/wide_string.h"
#include "platform/win/guid.h"

class QvStr;
struct Qv_Short_Date;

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

    // Storage.
    // Frees an owned block; length, capacity and data become zero.
    void remove();
    // Frees an owned block and becomes a view of someone else's memory (data
    // and cursor there, length and capacity the size).
    void set_ext_buffer(char* memory, unsigned int size);
    // Becomes owning and empty without freeing anything.
    void set_int_buffer();
    // Replaces the contents by a copy of the bytes (which may be a part of
    // the contents themselves); the cursor goes to the start.
    void cpy(const void* bytes, unsigned int size);
    // Makes room for that many more bytes; returns the data. The length is not
    // changed.
    char* set_buff_len(int more);

    // Appending. Everything but the single bytes goes through add(), which
    // throws QvReadException on a view. The bytes and texts appended may lie
    // in the buffer's own block (the buffer appended to itself, say).
    // Appends the bytes (a null pointer only reserves them); a count of 0 or
    // less does nothing.
    void add(const void* bytes, int count);
    // One byte; the capacity doubles (plus 2) when full.
    void add_bool(bool value);
    void add_uchar(unsigned char value);
    void add_char(char value);
    void add_ushort(unsigned short value);
    void add_short(short value);
    void add_int(int value);
    void add_uint32(uint32_t value);
    void add_float(float value);
    void add_uint64(uint64_t value);
    void add_double(double value);
    // The text and its terminator; null gives the terminator alone.
    void add_cstr(const char* text);
    void add_wstr(const char16_t* text);
    // 16-bit count, then text and terminator; null gives a count of 0 only. A
    // text longer than the count can say (65534 narrow, 32766 wide characters)
    // is cut there.
    void add_len_cstr(const char* text);
    void add_len_wstr(const char16_t* text);
    // As add_len_cstr; a string without text gives a count of 0.
    void add_qv_str(const QvStr* text);
    // The text and its terminator (std::string stands for the 8-bit string).
    void add_ansi_str(const std::string* text);
    void add_wide_str(const UnicodeString& text);
    // 32-bit length of the other buffer, then its bytes.
    void add_qv_buff(const QvBuff* other);
    // The date's 16-bit packed word.
    void add_qv_date(const Qv_Short_Date* date);
    // The 16 bytes of the GUID.
    void add_guid(const win::GUID& guid);
    // Appends (or only reserves, for a null pointer) the bytes; where they
    // start in the data, or null when there is no data.
    char* add_mem(int count, const void* bytes);

    // Typed reads: without an argument they throw QvReadException when the
    // value would run past the end; with one they return it instead.
    bool get_bool();
    bool get_bool(bool default_value);
    char get_char();
    char get_char(char default_value);
    unsigned char get_uchar();
    unsigned char get_uchar(unsigned char default_value);
    unsigned short get_ushort();
    unsigned short get_ushort(unsigned short default_value);
    int get_int();
    int get_int(int default_value);
    uint32_t get_uint32();
    uint32_t get_uint32(uint32_t default_value);
    float get_float();
    float get_float(float default_value);
    uint64_t get_uint64();
    uint64_t get_uint64(uint64_t default_value);
    double get_double();
    double get_double(double default_value);
    win::GUID get_guid(const win::GUID& default_value);
    // The 16-bit packed date into the date (no date when it doesn't fit).
    void set_qv_date(Qv_Short_Date* date);

    // Zero-terminated texts at the cursor. get_cstr returns a pointer into the
    // data and moves past the terminator; an empty text gives null and moves
    // one byte. dup_cstr returns a heap copy (free()) instead. At the end, or
    // when the terminator isn't inside the data, both give null and don't move.
    const char* get_cstr();
    char* dup_cstr();
    // The same for a wide text (the pointer may be unaligned: copy the
    // characters with memcpy when the offset is odd).
    const char16_t* get_wstr();

    // Length-prefixed texts. The stored count is always checked against the
    // bytes left.
    // Copies the counted bytes into the array, which the caller makes large
    // enough for them, and ends the text there; a count of 0 gives an empty
    // text; when the count or its bytes run past the end, the array gets an
    // empty text and the cursor stays.
    void set_len_cstr(char* text);
    void set_len_wstr(char16_t* text);
    // A pointer into the data (null for a count of 0), moving past count and
    // text; throws QvReadException when they run past the end or the counted
    // bytes don't end with a terminator. dup_len_cstr returns a heap copy.
    const char* get_len_cstr();
    char* dup_len_cstr();
    // As get_len_cstr, but null without moving where that throws.
    const char16_t* get_len_wstr();
    char16_t* dup_len_wstr();
    // The counted text into the string (an empty one for 0, without moving when
    // the count or its bytes run past the end).
    void set_qv_str(QvStr* text);
    // The same, but the default text where the count is 0 or runs past the
    // end.
    void set_qv_str(QvStr* text, const char* default_text);
    // The zero-terminated text at the cursor into the string; the bytes moved
    // past (text and terminator); 0 and nothing changed at the end.
    int set_ansi_str(std::string* text);
    int set_wide_str(UnicodeString* text);
    // The wide text at the cursor, or the default at the end.
    UnicodeString get_wide_str(const UnicodeString& default_value);

    // Blocks at the cursor. get_mem returns the cursor and moves it by the
    // count; null without moving when the count runs past the end. set_mem
    // copies the bytes (when the memory is not null) and moves past them;
    // false without moving when they run past the end.
    char* get_mem(int count);
    bool set_mem(void* memory, int count);
    // A 32-bit count and that many bytes: the other buffer becomes a view of
    // them and the cursor moves past; whether the count is not 0. A count past
    // the end gives false without moving; bytes past the end throw
    // QvReadException.
    bool set_sub_buff(QvBuff* other);

    // Files. The std_ pair works on handles of the file images
    // (base/mmsm.h), the qvfl_ pair on plain file handles (base/qvfl.h): a
    // 32-bit length, then the bytes. std_write_len_buff says whether both
    // were written; qvfl_write_len_buff returns the count of the block's bytes
    // written, or -1 when the length or the bytes could not be written.
    bool std_write_len_buff(int handle);
    int32_t qvfl_write_len_buff(int handle);
    // Read a 32-bit length and that many bytes, replacing the contents; the
    // cursor goes to the start. False when either is missing (a block longer
    // than what is left of the file is not read).
    bool std_read_len_buff(int handle);
    bool qvfl_read_len_buff(int handle);
    // Appends the whole content of the file; the negative result of the open
    // when it can't be opened, -1 when it can't be read whole (nothing is
    // appended then), else the result of closing it. Throws QvReadException
    // on a view.
    int add_file_name(const UnicodeString& path);
    // Replaces the file's content by the buffer's bytes (all of them, from the
    // start of the data); the negative result of the open when it can't be
    // opened, -1 when the bytes can't be written whole, else the result of
    // closing it.
    int get_file_name(const UnicodeString& path);

    uint32_t length = 0;   // bytes in use
    uint32_t capacity = 0; // bytes allocated
    char* data = nullptr;
    char* cursor = nullptr; // read position; null until something sets it
    bool owns_data = true;

private:
    // Makes the capacity new_capacity; a view first moves into a block of its
    // own (the viewed memory is never resized or freed).
    void grow_to(uint32_t new_capacity);
    // A view becomes an owning, empty buffer (its memory left alone).
    void own_empty();
    void add_byte(unsigned char value);
    char* read_position() const { return cursor ? cursor : data; }
    // Bytes between the cursor and the end (0 when the cursor is outside).
    uint64_t left() const;
    bool take(void* out, uint32_t size);
    template <class T> T read_or_throw();
    template <class T> T read_or(T default_value);
    // Length of the zero-terminated text at the cursor in characters of the
    // given size, or -1 when there is no complete text before the end.
    int64_t text_at_cursor(int char_size) const;
    // The text readers for both character sizes (C the character type, S the
    // string type, T the value type of the counted text).
    template <class C> const C* get_text();
    template <class S> int set_text(S* text);
    template <class C> void set_len_text(C* text);
    template <class C> void add_text(const C* text);
    template <class C> void add_len_text(const C* text);
    // Replaces the contents by the n bytes read() puts at the data, when they
    // lie between the file position and its size; the cursor goes to the start.
    template <class Read> bool read_block(uint32_t n, int64_t position, uint64_t size, Read read);
    // The count of a length-prefixed block when it and its bytes lie before
    // the end; -1 otherwise.
    int32_t counted(int prefix_size) const;
};
