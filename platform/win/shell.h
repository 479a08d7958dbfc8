#pragma once
// Opening a file or link in its program, standing in for ShellExecuteW with
// the "open" verb.
#include <cstdint>

#include <string>
#include <string_view>

namespace win {

// ShellExecuteW results used here.
constexpr intptr_t SE_ERR_FNF = 2;      // the file does not exist
constexpr intptr_t SE_ERR_NOASSOC = 31; // no program could be started for it
constexpr intptr_t SE_OPEN_OK = 42;     // above 32: success

// Starts "xdg-open <target>" (found on PATH) with an argument vector (never
// through a shell, so no character of the target is interpreted) and returns
// once it has started, like ShellExecuteW: a value above 32 when the program
// was started, SE_ERR_FNF when the target is not a link (no "scheme:" in front)
// and no such file or folder exists, SE_ERR_NOASSOC when xdg-open can't be
// started. The program is not a child of this process (a child that ends at
// once starts it), so no thread or handler of the caller's module waits for
// it, and the module can be unloaded while it runs.
intptr_t shell_open(const std::u16string& target);

} // namespace win
