#pragma once
// Unique temporary files standing in for GetTempFileNameW. Every name is
// created atomically (open with O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600), so
// a name handed out is never one that someone else created or linked first.
#include <string>
#include <string_view>

namespace win {

// Creates a new empty file named <first three characters of the prefix><four
// upper-case hexadecimal digits>.tmp in the folder, like GetTempFileNameW with
// a unique value of 0, and returns its full path; empty when no file could be
// created there (missing folder, no rights, or every try taken).
std::u16string GetTempFileNameW(const std::u16string& folder, const std::u16string& prefix);

// Creates a new empty file named <prefix><eight upper-case hexadecimal
// digits><extension> in the folder (the extension given with its dot, or
// empty) and returns its full path; empty when none could be created.
std::u16string create_unique_file(const std::u16string& folder, const std::u16string& prefix,
                                  const std::u16string& extension);

// The same file kept open: its descriptor, open for writing only (close it
// with close or CloseHandle), or -1; its path goes to `path` (empty on
// failure). Whoever writes through the descriptor writes the file that was
// created, whatever happens to its name meanwhile.
int open_unique_file(const std::u16string& folder, const std::u16string& prefix,
                     const std::u16string& extension, std::u16string& path);

} // namespace win
