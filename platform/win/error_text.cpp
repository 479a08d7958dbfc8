#include "platform/win/error_text.h"

#include <cerrno>
#include <cstring>

#include "platform/win/code_page.h"

namespace win {

int GetLastError() {
    return errno;
}

void SetLastError(int code) {
    errno = code;
}

std::u16string FormatMessageW(int code) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    if (!text || std::strncmp(text, "Unknown error", 13) == 0) return {};
    return utf8_to_wide(text);
}

} // namespace win
