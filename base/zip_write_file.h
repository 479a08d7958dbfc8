#pragma once
// Writing zip archives over minizip: deflated entries named by 8-bit texts
// (UTF-8; names outside ASCII are marked as UTF-8 in the archive). Failures
// throw std::runtime_error whose text names the step: "zipOpen",
// "begin_write_file", "write_file", "write_whole_file".
#include "base/wide_string.h"

class Zip_Write_File {
public:
    // Creates a new archive (replacing the file) or, with create false, adds
    // to an existing one. The password (may be null) is copied.
    Zip_Write_File(const UnicodeString& path, bool create, const char* password);
    Zip_Write_File(const Zip_Write_File&) = delete;
    Zip_Write_File& operator=(const Zip_Write_File&) = delete;
    // Closes the archive, and an open entry with it.
    ~Zip_Write_File();

    // Starts a new deflated entry (closing an open one), dated now. Entries
    // can't be encrypted here: a password (stored or given) is refused with
    // "begin_write_file" rather than writing the entry in the clear.
    void begin_write_file(const char* name);
    void begin_write_file(const char* name, const char* password);
    // Appends bytes to the open entry.
    void write_file(const void* bytes, unsigned int size);
    // Starts the named entry and writes the text as UTF-16 little-endian, with
    // the byte-order mark FF FE first when asked; the entry stays open.
    void write_text_file(const char* name, const UnicodeString& text, bool byte_order_mark);
    // Copies a file into the open entry in blocks of 10 MiB.
    void write_whole_file(const char16_t* path);
    // Finishes the open entry and the archive's directory and closes it:
    // false when any of it could not be written (the archive is then
    // incomplete). The destructor closes an archive left open, unreported.
    bool close();

private:
    void* archive = nullptr; // minizip writing handle
    char* pass = nullptr;
};
