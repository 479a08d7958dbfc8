/*
 * Formats an error text into a fixed stack buffer and shows it in a message box. The fatal paths
 * then run end_process, while error_message and qvtxlib_vprint_error_exit hand the box's answer
 * back. Both assertion handlers pass through error_exit.
 */
#include "base/error_exit.h"

#include <cstdio>
#include <cstdlib>

#include "base/localization.h"
#include "base/qv_format.h"
#include "platform/win/message_box.h"

namespace {

constexpr unsigned kErrorBox = win::MB_OK | win::MB_ICONERROR | win::MB_TOPMOST;

// _Exit runs no destructors or atexit handlers and need not flush streams, so buffered output is
// written out first.
[[noreturn]] void end_process() {
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

int qvtxlib_vprint_error_exit(const char16_t* format, va_list args) {
    char16_t text[1024];
    // The limit counts characters, not bytes: 2048 / 2 = 1024, terminator included.
    qv_vsnprintf(text, sizeof text / sizeof text[0], format, args);
    return win::MessageBoxW(nullptr, text, u"Error Exit", kErrorBox);
}

void error_exit(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    qvtxlib_vprint_error_exit(format, args);
    va_end(args);
    end_process();
}

int error_message(const char16_t* format, ...) {
    char16_t text[512];
    va_list args;
    va_start(args, format);
    qv_vsnprintf(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    return win::MessageBoxW(nullptr, text, u"Error Exit", kErrorBox);
}

void qv_assertfail(const char* expression, const char* file, int line) {
    // %hs marks narrow strings inside the wide format.
    error_exit(u"\nAssertion failed: %hs\nfile %hs, line %d\n", expression, file, line);
}

void qv_assertfail_comments(const char* expression, const char* file, int line,
                            const char* comment) {
    error_exit(u"\nAssertion failed: %hs\nfile %hs, line %d\n%hs\n", expression, file, line,
               comment);
}

void dispaly_out_of_memory_and_exit() {
    // The text goes to the box directly, without the formatting step of error_exit.
    win::MessageBoxW(nullptr, GetLocalizationText(TextId::error_out_of_memory),
                     GetLocalizationText(TextId::warning_error), kErrorBox);
    end_process();
}
