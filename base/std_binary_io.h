#pragma once
// Typed reads and writes at the current position of a file-image handle
// (base/mmsm.h), in the machine's (little-endian) byte order. Writers answer
// whether everything was written. Readers that take a bool* and-combine their
// success into it (a null pointer is allowed), so a run of reads needs one
// test at its end.
#include <cstdint>
#include <string>

#include "base/wide_string.h"

class QvStr;

bool std_write_uchar(int handle, unsigned char value);
bool std_write_bool(int handle, bool value);
unsigned char std_read_uchar(int handle, bool* ok);
// Reads one byte and, when the flag stays true, moves back over it.
unsigned char std_check_uchar(int handle, bool* ok);
// One byte into the bool (true when not 0); whether it was read.
bool std_read_bool(int handle, bool* value);

bool std_write_short(int handle, short value);
bool std_read_short(int handle, short* value);
short std_read_short(int handle, bool* ok);

bool std_write_int(int handle, int value);
bool std_write_uint32(int handle, uint32_t value);
bool std_write_long(int handle, int32_t value);
// Sets the value to 0 first.
bool std_read_int(int handle, int* value);
int std_read_int(int handle, bool* ok);
uint32_t std_read_uint32(int handle, bool* ok);
bool std_read_long(int handle, int32_t* value);

bool std_write_double(int handle, const double* value);
bool std_read_double(int handle, double* value);

bool std_write_buffer(int handle, const void* buffer, unsigned int size);
bool std_read_buffer(int handle, void* buffer, unsigned int size);
// Moves forward by the count; true.
bool std_skip_buffer(int handle, int count);
// Moves back by the count.
void std_seek_back(int handle, int count);

// 16-bit n = length + 1, then n bytes (text and terminator); null gives a
// 16-bit 0. Texts are cut at 65534 characters.
bool std_write_len_str(int handle, const char* text, bool* ok);
// 16-bit n; when n is below the capacity (in bytes), the n bytes into the
// array, which is then terminated; otherwise false and the text stays unread.
bool std_read_len_str(int handle, char* text, int capacity, bool* ok);
// 16-bit n = 2 * (length + 1), then n bytes; null gives a 16-bit 0. Texts are
// cut at 32766 characters.
bool std_write_len_wstr(int handle, const char16_t* text, bool* ok);
// 16-bit n; when n is below twice the capacity (in characters), the n bytes
// into the array, which is then terminated; otherwise false.
bool std_read_len_wstr(int handle, char16_t* text, int capacity, bool* ok);

// A non-empty string: 16-bit n = its length, then n + 1 bytes; otherwise a
// 16-bit 0. Texts are cut at 65535 characters.
bool std_write_qvstr(int handle, const QvStr* text);
// n = 0 empties the string.
bool std_read_qvstr(int handle, QvStr* text);
// The same for the 8-bit std::string, except that n = 0 leaves the string as
// it was.
bool std_write_string(int handle, const std::string* text);
bool std_read_string(int handle, std::string* text);
// 32-bit n = characters, then 2 * n bytes (no terminator). n = 0 leaves the
// string as it was; an n beyond the end of the file reads nothing.
bool std_write_wstring(int handle, const UnicodeString& text);
bool std_read_wstring(int handle, UnicodeString& text);
