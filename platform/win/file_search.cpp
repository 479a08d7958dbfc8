/*
 * Lists folder entries that match a wildcard mask and reports file attributes, using POSIX calls.
 * A search runs fully inside first(): it splits the mask into folder and pattern, collects the
 * entries that pass both the pattern and the attribute filter, and sorts them. After that next()
 * moves an index over this snapshot, so files created or deleted later don't change the result.
 * The attribute bits come from one helper shared by the search and the single-path query.
 */
#include "platform/win/file_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/win/code_page.h"
#include "platform/win/logical_compare.h"

namespace win {

namespace {

uint32_t attributes_of(const std::u16string& name, const struct stat& st) {
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode))
        a |= faDirectory;
    else if (S_ISREG(st.st_mode))
        a |= faArchive;
    else
        a |= faSysFile;
    // Looks at the owner's write bit in the mode, not at whether this process could write the
    // file.
    if (!(st.st_mode & S_IWUSR)) a |= faReadOnly;
    if (!name.empty() && name[0] == u'.') a |= faHidden;
    return a;
}

bool has_wildcards(const std::u16string& s) {
    return s.find_first_of(u"*?") != std::u16string::npos;
}

// The entry of a name in the folder. A listed link to a folder is no folder
// (faSymLink instead of faDirectory), so no walk goes through it; a name given
// whole is followed wherever it leads.
bool make_entry(const std::string& folder, const std::u16string& name, FindData& out, bool listed) {
    // The folder must already end in '/', since the two parts are simply joined.
    const std::string path = folder + wide_to_utf8(name);
    struct stat st {};
    // stat follows links, so a link whose target is gone fails here and yields no entry.
    if (::stat(path.c_str(), &st) != 0) return false;
    out.name = name;
    out.attributes = attributes_of(name, st);
    struct stat link {};
    // The second call, lstat, looks at the link itself; it is needed because the stat above
    // already reports the target. A link to a regular file keeps the target's attributes and size.
    if (listed && (out.attributes & faDirectory) && ::lstat(path.c_str(), &link) == 0 &&
        S_ISLNK(link.st_mode))
        out.attributes = (out.attributes & ~faDirectory) | faSymLink;
    out.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    out.time = st.st_mtim.tv_sec;
    out.milliseconds = static_cast<int32_t>(st.st_mtim.tv_nsec / 1000000);
    return true;
}

} // namespace

// Greedy match that goes back to the latest '*' instead of recursing. For "*ab" against "aab", the
// '*' first takes nothing and 'a' matches, then 'b' fails on the second 'a'; the '*' then takes
// one character and "ab" matches the rest.
bool wildcard_match(const std::u16string& pattern, const std::u16string& name) {
    size_t p = 0, n = 0, star = std::u16string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || to_upper(pattern[p]) == to_upper(name[n]))) {
            ++p;
            ++n;
        } else if (star != std::u16string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool FileSearch::first(const std::u16string& mask, uint32_t attributes) {
    entries_.clear();
    pos_ = 0;
    const size_t slash = mask.rfind(u'/');
    folder_ = slash == std::u16string::npos ? std::u16string(u"./") : mask.substr(0, slash + 1);
    std::u16string pattern = slash == std::u16string::npos ? mask : mask.substr(slash + 1);
    if (pattern == u"*.*") pattern.assign(1, u'*');
    const std::string folder = wide_to_utf8(folder_);
    // Bits the caller didn't ask for among these three rule an entry out. With attributes =
    // faDirectory this gives 0x06, so hidden and system entries are dropped. Read-only, archive
    // and link bits never exclude anything.
    const uint32_t excluded = ~attributes & (faHidden | faSysFile | faDirectory);
    auto keep = [&](const FindData& e) { return (e.attributes & excluded) == 0; };

    if (pattern.empty()) return false;
    if (!has_wildcards(pattern)) {
        FindData e;
        if (pattern != u"." && pattern != u".." && make_entry(folder, pattern, e, false) && keep(e))
            entries_.push_back(std::move(e));
        return !entries_.empty();
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* d = ::readdir(dir)) {
        const std::string raw = d->d_name;
        if (raw == "." || raw == "..") continue;
        const std::u16string name = utf8_to_wide(raw);
        if (!wildcard_match(pattern, name)) continue;
        FindData e;
        if (make_entry(folder, name, e, true) && keep(e)) entries_.push_back(std::move(e));
    }
    ::closedir(dir);
    // readdir gives no useful order. This one compares UTF-16 units, so upper case "B" comes
    // before "a".
    std::sort(entries_.begin(), entries_.end(),
              [](const FindData& a, const FindData& b) { return a.name < b.name; });
    return !entries_.empty();
}

bool FileSearch::next() {
    // The index stops at the end, so further calls keep returning false.
    if (pos_ < entries_.size()) ++pos_;
    return pos_ < entries_.size();
}

int64_t GetFileAttributesW(const std::u16string& path) {
    struct stat st {};
    std::u16string p = path;
    // Trailing slashes go first, so that "/a/.b/" is judged by the name ".b" and not by an empty
    // one. A lone "/" stays; its name part is then empty.
    while (p.size() > 1 && p.back() == u'/')
        p.pop_back();
    if (p.empty() || ::stat(wide_to_utf8(p).c_str(), &st) != 0) return -1;
    const size_t slash = p.rfind(u'/');
    return attributes_of(slash == std::u16string::npos ? p : p.substr(slash + 1), st);
}

std::u16string GetCurrentDirectoryW() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return {};
    std::u16string dir = utf8_to_wide(buffer);
    if (dir.empty() || dir.back() != u'/') dir += u'/';
    return dir;
}

} // namespace win
