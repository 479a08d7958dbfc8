#pragma once
// Operating-system utilities: error texts, temporary files, memory use, opening
// a file or link in its program and the state of the modifier keys.
#include <cstdint>

#include "base/wide_string.h"

// The system's text for an error code (an errno value here); with the flag,
// prefixed by the code and ": "; empty when the system has no text.
UnicodeString get_windows_error_message(int code, bool with_number);
// The same for the last error of the calling thread.
UnicodeString get_last_error_message(bool with_number);
// Shows the last error's text in a box captioned "WinError" with an OK button.
void show_win_last_error();
// A new unique temporary file ("tmp" prefix) in the temporary folder, created;
// its path, or an empty text when none could be made.
UnicodeString get_temporary_filename();
// Bytes in use on the C heap (limited to the int32 range).
int32_t get_total_memory_usage();
// Opens the file, folder or link in the program the desktop associates with it
// (xdg-open, started without a shell); above 32 on success, as ShellExecuteW.
// The parent window is not used.
intptr_t shell_execute_open(const UnicodeString& target, void* parent = nullptr);
// Whether Ctrl, Shift or Alt is down now (through the Windows layer's key-state
// hook; all up without a GUI).
bool is_ctrl_pressed();
bool is_shift_pressed();
bool is_alt_pressed();
