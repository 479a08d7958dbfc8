#pragma once
// Directory search standing in for FindFirstFileW / FindNextFileW (and the
// run time's FindFirst / FindNext over them).
#include <cstdint>
#include <string>
#include <vector>

namespace win {

// File attribute bits as the directory search reports them.
constexpr uint32_t faReadOnly = 0x01; // the owner may not write
constexpr uint32_t faHidden = 0x02;   // the name starts with '.'
constexpr uint32_t faSysFile = 0x04;  // neither a regular file nor a folder
constexpr uint32_t faDirectory = 0x10;
constexpr uint32_t faArchive = 0x20; // every regular file, as Windows marks files
// A symbolic link to a folder met in a listing (Windows' reparse point): listed
// as an entry of its own, never as a folder, so that no walk descends into it.
constexpr uint32_t faSymLink = 0x400;

struct FindData {
    std::u16string name;      // name only, without the folder
    uint64_t size = 0;        // bytes; 0 for a folder
    uint32_t attributes = 0;  // fa... bits
    int64_t time = 0;         // last write, seconds since 1970-01-01 UTC
    int32_t milliseconds = 0; // and its milliseconds
};

// One search: a folder and a name pattern, with the entries listed at first().
class FileSearch {
public:
    // Starts a search like FindFirst(mask, attributes): the mask is a path
    // whose last part may hold the wildcards '*' (any run of characters) and
    // '?' (one character), matched without regard to case ("*.*" matches every
    // name); a last part without wildcards names one entry exactly. Entries
    // whose attributes have faHidden, faSysFile or faDirectory not given in
    // `attributes` are left out, as are "." and "..". Entries come in name
    // order. Links are followed, except that a link to a folder met in a
    // listing (a mask with wildcards) is reported with faSymLink instead of
    // faDirectory. Returns whether there is an entry.
    bool first(const std::u16string& mask, uint32_t attributes);
    // Moves to the next entry; whether there is one.
    bool next();
    // The current entry; valid while first()/next() last returned true.
    const FindData& data() const { return entries_[pos_]; }
    // The folder searched, with a trailing '/' ("./" for a mask without one).
    const std::u16string& folder() const { return folder_; }

private:
    std::vector<FindData> entries_;
    size_t pos_ = 0;
    std::u16string folder_;
};

// Whether a name matches a pattern of '*' and '?' as the directory search
// matches it (whole name, without regard to case).
bool wildcard_match(const std::u16string& pattern, const std::u16string& name);

// The attributes of an existing path (faDirectory etc.), or -1 when it doesn't
// exist, like GetFileAttributesW.
int64_t GetFileAttributesW(const std::u16string& path);

// The process's current folder with a trailing '/', like GetCurrentDirectoryW;
// empty when it can't be read.
std::u16string GetCurrentDirectoryW();

} // namespace win
