#pragma once
// Writing a file so that a failure never harms the file it replaces: the bytes
// go to a new temporary file in the same folder ("<name>~XXXXXXXX.temp", the
// name cut at 64 characters), which is flushed to disk and renamed over the
// old file only when all of it was written. An interrupted or failed save
// leaves the old file whole and no temporary file behind (a process killed
// while writing may leave its temporary file, never a damaged target).
#include <cstdint>

#include "base/wide_string.h"

class File_Replacement {
public:
    File_Replacement() = default;
    File_Replacement(const File_Replacement&) = delete;
    File_Replacement& operator=(const File_Replacement&) = delete;
    // Discards an uncommitted temporary file.
    ~File_Replacement();

    // Creates the temporary file for the path; false when it can't be made.
    bool open(const char16_t* path);
    // Appends bytes; false (and every later write and the commit fail) when
    // they could not all be written.
    bool write(const void* data, uint64_t size);
    // Flushes and closes the temporary file and renames it over the path; a
    // replaced file's permissions carry over, a new file is readable by its
    // owner only. False, with the old file untouched and the temporary file
    // removed, when any step failed.
    bool commit();
    // Closes and removes the temporary file.
    void discard();
    bool is_open() const { return handle >= 0; }

private:
    UnicodeString target;
    UnicodeString temporary;
    int handle = -1;
    bool failed = false;
};

// The whole content of a file written as File_Replacement does; whether it
// was written and put in place.
bool replace_file(const char16_t* path, const void* data, uint64_t size);
