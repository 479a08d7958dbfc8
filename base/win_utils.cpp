/*
 * Wraps calls of the platform layer and the C library as small functions without state of their
 * own. The error texts build on each other, from get_windows_error_message up to the message box.
 */
#include "base/win_utils.h"

#include <malloc.h>

#include <cerrno>
#include <string>

#include "platform/win/error_text.h"
#include "platform/win/key_state.h"
#include "platform/win/known_folders.h"
#include "platform/win/message_box.h"
#include "platform/win/shell.h"
#include "platform/win/temp_file.h"

UnicodeString get_windows_error_message(int code, bool with_number) {
    const UnicodeString text = win::FormatMessageW(code);
    if (text.empty() || !with_number) return text;
    const std::string number = std::to_string(code);
    return UnicodeString(number.begin(), number.end()) + u": " + text;
}

UnicodeString get_last_error_message(bool with_number) {
    return get_windows_error_message(win::GetLastError(), with_number);
}

void show_win_last_error() {
    const UnicodeString text = get_last_error_message(false);
    win::MessageBoxW(nullptr, text.c_str(), u"WinError", win::MB_OK);
}

UnicodeString get_temporary_filename() {
    return win::GetTempFileNameW(win::GetTempPathW(), u"tmp");
}

int32_t get_total_memory_usage() {
    const struct mallinfo2 info = mallinfo2();
    // Bytes in use in the arenas plus those in blocks mapped on their own. Above 2147483647 the
    // sum would not fit the result, so 3000000000 is given as 2147483647.
    const size_t used = info.uordblks + info.hblkhd;
    return used > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(used);
}

intptr_t shell_execute_open(const UnicodeString& target, void*) {
    return win::shell_open(target);
}

bool is_ctrl_pressed() {
    // A key that is down sets the top bit of the state, which makes the value negative.
    return win::GetKeyState(win::VK_CONTROL) < 0;
}
bool is_shift_pressed() {
    return win::GetKeyState(win::VK_SHIFT) < 0;
}
bool is_alt_pressed() {
    return win::GetKeyState(win::VK_MENU) < 0;
}
