#pragma once
// Directory search (Find_File) and the file tests built on it. Masks are paths
// whose last part may hold the wildcards '*' and '?' (matched without regard
// to case); attribute bits are those of platform/win/file_search.h (0x10 is a
// folder). A link to a folder met through a mask with wildcards is listed with
// faSymLink, not as a folder, so a search never leads into it.
#include <cstdint>

#include "base/wide_string.h"
#include "platform/win/file_search.h"

// A date and a time as the old C run time split them.
struct dos_date {
    int32_t da_year;
    int8_t da_day;
    int8_t da_mon;
};
struct dos_time {
    uint8_t ti_min;
    uint8_t ti_hour;
    uint8_t ti_hund; // the low byte of the milliseconds
    uint8_t ti_sec;
};

class Find_File {
public:
    // Starts a search for the mask; normal files are found, and besides them the
    // entries whose extra attributes (hidden, system, folder) are given.
    Find_File(const char16_t* mask, uint32_t attributes);
    virtual ~Find_File() = default;

    // Moves to the next entry; whether there is one.
    bool Next();
    // Whether the search stands on an entry.
    bool flag() const { return found; }
    // The entry's name (without folder); null when there is none.
    const char16_t* get_name() const;
    // The entry's size (low 32 bits); -1 when there is none.
    int32_t get_size() const;
    uint32_t get_attributes() const;
    bool IsDirectory() const;
    // The entry's last-write time in local time; nothing for a null target or
    // without an entry.
    void GetDate(dos_date* date) const;
    void GetTime(dos_time* time) const;
    // The folder searched, with a trailing '/' ("./" for a mask without a
    // folder), so callers can reach the entry without changing the process's
    // current folder.
    const UnicodeString& get_folder() const { return search.folder(); }

private:
    win::FileSearch search;
    bool found = false;
};

// Whether the search finds an entry and, for non-zero attributes, the entry has
// at least one of them (is_file(path, 0x10) tests for a folder).
bool is_file(const char16_t* path, uint32_t attributes);
// The entry's size, or -1; in KiB, or -1.
int32_t file_size(const char16_t* path, uint32_t attributes);
int32_t file_size_kb(const char16_t* path, uint32_t attributes);
// The size, with its date and time filled; -1 when there is no entry.
int32_t file_size_date_time(const char16_t* path, uint32_t attributes, dos_date* date,
                            dos_time* time);
// Whether the file can be renamed to its name with the extension ".temp" (which
// must not exist yet) and back.
bool file_enable_exclusive_open(const char16_t* path);
