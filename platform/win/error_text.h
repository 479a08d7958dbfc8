#pragma once
// System error texts standing in for GetLastError and FormatMessageW. Error
// codes on this platform are errno values.
#include <string>
#include <string_view>

namespace win {

// The calling thread's last error (errno), like GetLastError.
int GetLastError();
void SetLastError(int code);

// The system's message for an error code (strerror), like FormatMessageW with
// FORMAT_MESSAGE_FROM_SYSTEM; empty for a code the system has no text for.
std::u16string FormatMessageW(int code);

} // namespace win
