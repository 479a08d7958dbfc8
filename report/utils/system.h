#pragma once
// What the report model asks of the system: opening a file in the program
// the desktop associates with it, and the name of the user who runs it.
#include "base/wide_string.h"

namespace utils {

// Opens the file (or link) in its program, without waiting for it; true when
// the program was started. The window (the caller's, for a dialog the
// desktop might show) plays no part here.
bool openFileInDefaultProgram(void* window, const UnicodeString& path);

// The display name of the user who runs the process: the full name of the
// account when it has one, else its login name; at most 1000 characters;
// the empty text when the system cannot tell.
UnicodeString getCurrentUser();

} // namespace utils
