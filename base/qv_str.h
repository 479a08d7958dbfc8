#pragma once
// QvStr: the base library's heap string of 8-bit (Windows-1250) characters.
// It is one pointer in size, so it fits in plain structures, and it keeps its
// capacity and length in an 8-byte header in front of the text, so the text
// pointer itself can go to C functions. A string without a block is a valid
// empty string for every operation.
//
// Like a plain C structure it has no destructor: its owner calls destroy().
// It has no copy constructor: share() makes a string that shares the block
// (exactly one of the two may then be destroyed), assignment (operator=)
// copies the text.
//
// Growth policies (n: the length after the operation):
// - exact: with no block, or n + 1 not below the capacity, the block becomes
//   header + 2 * (n + 1) bytes and the capacity n + 1;
// - geometric: when the new length would leave no room below the capacity, the
//   capacity becomes 2 * capacity + 3 for one character, 2 * capacity + 2 * k
//   + 1 for k more bytes (a string without a block starts with capacity 3 for
//   one character).
// A growth that can't get memory ends the program through
// dispaly_out_of_memory_and_exit.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/wide_string.h"

class TEdit;
class TMemo;

// realloc of a string block (header included) that ends the program when
// memory runs out.
int32_t* qvstr_realloc(int32_t* block, int size);

class QvStr {
public:
    QvStr() = default;
    QvStr(const QvStr&) = delete;
    // A string sharing this one's block, for handing the text on without a
    // copy: exactly one of the two may be destroyed.
    QvStr share() const { return QvStr(SharedBlock{text}); }

    // Storage.
    void destroy();
    void reset();
    void reset(unsigned int room);
    // Makes the capacity at least `bytes` (nothing when it is larger or for 0):
    // block of header + 2 * bytes, capacity `bytes`; text and length kept (an
    // empty text in a new block). Returns the block.
    int32_t* alloc_buff_size(int bytes);
    // Sets the length and the terminator there (exact growth; characters of a
    // new area are zero).
    void set_buff_len(int length);
    // Room for that many more characters behind the length (geometric).
    int32_t* check_space(int more);
    // Frees this block and takes over the other's; the other has none after.
    void move_into(QvStr& other);

    // Assignment.
    void set(const char* text);
    QvStr& operator=(const QvStr& other);
    void set(const std::string& text);
    // A wide text converted to Windows-1250 ('?' for characters it lacks).
    QvStr& operator=(const char16_t* text);
    // The text of an edit control (the window layer's TEdit, its
    // TCustomEdit, and the line edits made from it) or the whole text of a
    // memo (its lines as one text), converted as operator= converts; nothing
    // for null. Defined with the window layer (base/vcl), for its callers.
    void set(TEdit* edit);
    void set(TMemo* memo);
    // The count includes the terminator: the first count - 1 bytes become the
    // text; a count below 1 empties the string.
    void set_size(const char* data, int count);
    // The first n characters (n cut to the text's length); unchanged when that
    // is 0.
    void set_substr(const char* text, int n);
    // The value as "%lf" (six decimals, "." as decimal point).
    void set(double value);
    void as_double(double value);
    void as_int(int value);
    // A UTF-8 text converted to Windows-1250; unchanged when the conversion
    // gives nothing. With `html_breaks` each line feed becomes "<br>".
    void set_utf8(const char* text, bool html_breaks);
    // Formats (base/qv_format.h rules) into the string.
    void sprintf(const char* format, ...);
    // The first text (null as empty) and further texts up to a null pointer;
    // unchanged when all are empty.
    void cpyncat(const char* first, ...);

    // Appending.
    void add(const char* text);
    void add(const QvStr& other);
    void add(const char16_t* text);
    void add(char c);
    void add(const void* bytes, int count);
    void add_sprintf(const char* format, ...);
    void ncat(const char* first, ...);

    // Editing.
    void trim();       // blanks ' ' at the end, then at the start
    void trim_right(); // blanks at the end
    void delete_last_n_char(int n);
    // Empties the other string and appends to it every character of this one
    // except carriage returns and line feeds.
    void delete_all_r_n_char(QvStr& other) const;

    // Comparison and search (a string without a block reads as empty). compare
    // orders by the Windows-1250 collation weights, then by byte; compare_i by
    // the weights of the lower-cased texts.
    int compare(const char* other) const;
    int compare(const QvStr& other) const;
    int compare(const std::string& other) const;
    int compare_i(const char* other) const;
    int compare_i(const QvStr& other) const;
    int compare_i(const std::string& other) const;
    int compare_i(const UnicodeString& other) const;
    bool equals(const char* other) const;
    bool equals_i(const char* other) const;
    // Byte equality, a string without a block reading as empty (for a text:
    // false when it is null).
    bool same_text(const QvStr& other) const;
    bool same_text(const char* other) const;
    // Whether the text ends with `suffix` without regard to (ASCII) case.
    bool ends_with(const char* suffix) const;
    // The first occurrence inside the text, or null.
    const char* contains(const char* part) const;
    const char* contains(const QvStr& part) const;

    // Access.
    const char* c_str() const { return text ? text : ""; }
    char* get() const { return text; }
    bool has_block() const { return text != nullptr; }
    int32_t length() const { return text ? header()[1] : 0; }
    int32_t capacity() const { return text ? header()[0] : 0; }

    char* text = nullptr;

private:
    struct SharedBlock {
        char* text;
    };
    explicit QvStr(SharedBlock shared) : text(shared.text) {}

    int32_t* header() const { return reinterpret_cast<int32_t*>(text) - 2; }
    // The block reallocated to header + bytes with the capacity given; a new
    // block gets an empty text.
    void reallocate(int new_capacity, int bytes);
    void grow_exact(int n);
    void grow_geometric(int more);
    void set_length(int n);
    // Where the bytes start inside this string's block, or -1 outside it.
    std::ptrdiff_t offset_in_block(const void* bytes) const;
    // Formats behind the first `at` characters (exact growth).
    void format_at(int at, const char* format, va_list args);
};

// With a null right side (or a right string without a block): true exactly when
// the left string has no block; otherwise byte equality.
bool operator==(const QvStr& left, const char* right);
bool operator==(const QvStr& left, const QvStr& right);
inline bool operator!=(const QvStr& left, const char* right) {
    return !(left == right);
}
inline bool operator!=(const QvStr& left, const QvStr& right) {
    return !(left == right);
}
