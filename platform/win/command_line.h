#pragma once
// The process's command line standing in for GetCommandLineW.
#include <string>
#include <string_view>

namespace win {

// The command line as one text, rebuilt from the process's arguments
// (/proc/self/cmdline): arguments separated by one blank, and an argument that
// is empty or contains a blank or a tab enclosed in double quotes, so that the
// Windows way of splitting a command line gives the arguments back (an
// argument that itself contains a double quote can't be quoted that way).
std::u16string GetCommandLineW();

// The same text for a given argument list; used by GetCommandLineW.
std::u16string join_command_line(const char* const* argv, int argc);

} // namespace win
