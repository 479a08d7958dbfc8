#pragma once
// The general exception of the class library: an error with a message text.
// Components that report failures by exception (the workbook engine, the
// report model, the windows) raise this class or one derived from it; the
// command that started the work catches it and shows Message() to the user.
#include <exception>
#include <string>

#include "base/wide_string.h"
#include "platform/win/code_page.h"

class Exception : public std::exception {
public:
    explicit Exception(UnicodeString message)
        : message_(std::move(message)), utf8_(toUtf8(message_)) {}
    explicit Exception(const char* utf8) : Exception(std::string(utf8)) {}
    explicit Exception(const std::string& utf8) : message_(fromUtf8(utf8)), utf8_(utf8) {}

    // The message as the user sees it.
    const UnicodeString& Message() const noexcept { return message_; }
    // The same message in UTF-8.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    static std::string toUtf8(const UnicodeString& text);
    static UnicodeString fromUtf8(const std::string& text);

    UnicodeString message_;
    std::string utf8_;
};

// A file that could not be opened, created, written or put in place: the
// message names the file (where it is known) and the system's reason, which
// Reason() also gives alone. Saving code tells such a failure, which another
// try or another place may mend, from an error in what was to be written.
class EFileError : public Exception {
public:
    EFileError(const std::string& utf8Message, const std::string& reason)
        : Exception(utf8Message + " " + reason), reason_(win::utf8_to_wide(reason)) {}

    const UnicodeString& Reason() const noexcept { return reason_; }

private:
    UnicodeString reason_;
};

inline std::string Exception::toUtf8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}

inline UnicodeString Exception::fromUtf8(const std::string& text) {
    return win::utf8_to_wide(text);
}
