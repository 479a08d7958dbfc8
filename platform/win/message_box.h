#pragma once
// Message boxes standing in for MessageBoxW. There is no window here: a box
// goes to a replaceable hook, which the GUI layer and the host's automation
// take over; the default prints the box to the standard error and answers as if
// its first button was pressed.
#include <string>
#include <string_view>

namespace win {

// Buttons, icons and options of MessageBoxW (uType).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a box (owner, text, caption, type) and returns the pressed button.
using MessageBoxHook = int (*)(void* owner, const char16_t* text, const char16_t* caption,
                               unsigned type);

// Installs a hook (null restores the default) and returns the previous one.
MessageBoxHook set_message_box_hook(MessageBoxHook hook);

// Shows a box through the current hook. Null texts read as empty.
int MessageBoxW(void* owner, const char16_t* text, const char16_t* caption, unsigned type);

// The default hook: writes "caption: text" in UTF-8 to the standard error and
// answers IDOK for MB_OK and MB_OKCANCEL, IDABORT, IDYES or IDRETRY for the
// other button sets (their first button).
int default_message_box(void* owner, const char16_t* text, const char16_t* caption, unsigned type);

} // namespace win
