#pragma once
// Texts of system errors: the system's text for an error code (an errno value
// here), for the calling thread's last error, and that text shown in a box.
#include "base/wide_string.h"

// The system's text for an error code; with the flag, prefixed by the code and
// ": "; empty when the system has no text.
UnicodeString get_windows_error_message(int code, bool with_number);
// The same for the last error of the calling thread.
UnicodeString get_last_error_message(bool with_number);
// Shows the last error's text in a box captioned "WinError" with an OK button.
void show_win_last_error();
