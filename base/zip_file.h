#pragma once
// Reading zip archives over minizip. Entry names are 8-bit texts (UTF-8);
// archive paths are wide. A Zip_File never throws: failures give false or 0.
// The system's minizip is built without encryption, so an entry that needs a
// password can't be opened.
#include <cstdint>
#include <string>

#include "base/wide_string.h"

class Zip_File {
public:
    // Opens the archive and reads its entry count; a failure leaves no
    // archive or a count of 0. The password (may be null) is copied.
    Zip_File(const UnicodeString& path, const char* password);
    Zip_File(const Zip_File&) = delete;
    Zip_File& operator=(const Zip_File&) = delete;
    ~Zip_File();

    // Move to the first or next entry (closing an open one) and record its
    // name and size; false without archive or entries, after the last one or
    // on error.
    bool goto_first_file();
    bool goto_next_file();
    // Locates the named entry without regard to case; false for a null name
    // or a missing entry.
    bool goto_file(const char* name);
    // Records the current entry's name and size again.
    bool get_current_file_info();
    // Opens the current entry (closing an open one) with the stored password,
    // when there is one; the second form uses the given password, but only
    // when the archive holds one.
    bool begin_read_current_file();
    bool begin_read_current_file(const char* password);
    // Up to `size` bytes of the current entry (opened on first use); 0 at its
    // end, on error, or for a null buffer or a size of 0. The read that reaches
    // the entry's end also checks its check sum: a wrong one makes that read
    // answer 0, so a damaged entry is never taken for a whole one.
    unsigned int read_current_file(void* buffer, unsigned int size);
    // Closes the entry being read: false when its check sum was wrong (an
    // entry read to its end) or it could not be closed.
    bool end_read_current_file();
    // Extracts the current entry into the file (created or replaced), from
    // the entry's start, with the stored or the given password. False when the
    // entry or the file can't be opened, on a read or write error (the partial
    // file stays), when the entry's check sum is wrong, and for an entry whose
    // name climbs out of a folder ("../x", "/x", "C:x"): such an entry is
    // never written anywhere.
    bool unzip_current_file(const char16_t* path);
    bool unzip_current_file(const char16_t* path, const char* password);
    // The named entry as UTF-16 little-endian text (no byte-order mark
    // handling: a mark stays the first character); an odd last byte becomes a
    // character of its own. False when the entry is missing, can't be read
    // whole, or its check sum is wrong.
    bool read_text_file(const char* name, UnicodeString& text);

    // The entry last moved to, its whole name (however long).
    const char* current_name() const { return current_file_name.c_str(); }
    uint32_t current_size() const { return current_file_size; }
    int32_t entry_count() const { return number_entry; }
    bool is_open() const { return archive != nullptr; }

private:
    bool record_current();
    bool current_name_is_safe();
    bool extract(const char16_t* path, const char* password);

    void* archive = nullptr; // minizip reading handle
    int32_t number_entry = 0;
    std::string current_file_name;
    uint32_t current_file_size = 0;
    bool file_opened = false;
    bool entry_done = false; // the open entry was read to its end and checked
    char* pass = nullptr;
    UnicodeString file_path;
};

// Whether an entry name stays inside the folder it is extracted to: not empty,
// not rooted ('/' or '\\' first, or a drive letter), and no ".." part between
// '/' or '\\' separators.
bool is_safe_zip_entry_name(const char* name);
