#pragma once
// A recursive walk over a folder tree with a file-name wildcard and a callback,
// and the wildcard comparisons it uses.
#include <cstdint>

#include "base/find_file.h"

// What the walk tells its callback.
enum FDF_MESSAGE_type : int {
    FDF_ENTER_DIR = 0, // a folder is about to be entered: answer 1 to enter, 0 to skip
    FDF_FILE = 1,      // a file matches
    FDF_LEAVE_DIR = 2, // a folder has been left
};

// The callback gets the message, the search standing on the entry (its
// get_folder() is the entry's folder) and the user data. An answer above 1
// stops the walk, which returns it.
using FDF_CALLBACK = int32_t (*)(FDF_MESSAGE_type message, Find_File* entry, void* user_data);

// Walks the folder and, where the callback answers 1 to FDF_ENTER_DIR, its
// sub-folders (folders whose name begins with '.' are skipped). Links to
// folders are not entered: they are reported as files (attribute faSymLink),
// so links can neither repeat nor loop the walk. Files are
// reported when they match the mask (compare_wild_file) and have all of the
// given attributes (the folder bit left out). Returns 0 when the folder can't
// be read, the first callback answer above 1, or 1. The process's current
// folder is never changed.
int32_t for_each_dir_and_file(const char16_t* folder, const char16_t* mask, uint32_t attributes,
                              FDF_CALLBACK callback, void* user_data);

// Compares a mask with a file name by parts: the names with compare_wild_name,
// and, when the mask has an extension, the extensions (without dots; a file
// without one has an empty extension). "*" and "*.*" match every name.
bool compare_wild_file(const char16_t* mask, const char16_t* name);
// Whether the whole name matches the pattern ('*' any run, '?' any one
// character), without regard to case. Two empty texts match. What follows a
// '*' must match too ("A*Z" does not match "abc"): a star does not end the
// comparison, so a mask never takes in names it does not describe.
bool compare_wild_name(const char16_t* pattern, const char16_t* name);
