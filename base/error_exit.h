#pragma once
// Last-resort error handling of the base library: message boxes that end the
// process (error_exit, failed assertions, exhausted memory). The boxes go
// through the Windows layer's message-box hook (platform/win/message_box.h);
// without a GUI they are printed to the standard error.
#include <cstdarg>

// Formats the text (wide printf rules of base/qv_format.h, cut at 1023
// characters), shows it in a box captioned "Error Exit" with the error icon,
// then ends the process with exit code 1.
[[noreturn]] void error_exit(const char16_t* format, ...);

// The same box (text cut at 511 characters) without ending the process;
// returns the box's answer.
int error_message(const char16_t* format, ...);

// The same box for an argument list already started (text cut at 1023
// characters); returns the answer and doesn't end the process.
int qvtxlib_vprint_error_exit(const char16_t* format, va_list args);

// error_exit with "\nAssertion failed: <expression>\nfile <file>, line <line>\n".
[[noreturn]] void qv_assertfail(const char* expression, const char* file, int line);
// The same with a comment on a line of its own at the end.
[[noreturn]] void qv_assertfail_comments(const char* expression, const char* file, int line,
                                         const char* comment);

// Shows the text of "error.out_of_memory" under the caption of "warning.error"
// (texts by key, base/localization.h) and ends the process with exit code 1.
[[noreturn]] void dispaly_out_of_memory_and_exit();

// Checks an expression in every build; a false one ends the process through
// qv_assertfail.
#define QV_ASSERT(expression)                                                                      \
    ((expression) ? (void)0 : qv_assertfail(#expression, __FILE__, __LINE__))
