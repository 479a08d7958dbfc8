/*
 * Builds error messages from system error codes: both other functions go through
 * get_windows_error_message, which asks the system for the text.
 */
#include "base/win_errors.h"

#include <string>

#include "platform/win/error_text.h"
#include "platform/win/message_box.h"

UnicodeString get_windows_error_message(int code, bool with_number) {
    const UnicodeString text = win::FormatMessageW(code);
    if (text.empty() || !with_number) return text;
    const std::string number = std::to_string(code);
    return UnicodeString(number.begin(), number.end()) + u": " + text;
}

// The code is read first, before another system call can change it.
UnicodeString get_last_error_message(bool with_number) {
    return get_windows_error_message(win::GetLastError(), with_number);
}

void show_win_last_error() {
    const UnicodeString text = get_last_error_message(false);
    win::MessageBoxW(nullptr, text.c_str(), u"WinError", win::MB_OK);
}
