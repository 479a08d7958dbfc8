/*
 * Walks a folder tree depth first and reports to a callback, whose answers steer the walk.
 * for_each_dir_and_file checks and normalises the start folder, then walk calls itself for each
 * folder entered. Folder paths carry a final slash throughout, so names can be appended directly.
 */
#include "base/dir_walk.h"

#include "base/path_buffers.h"
#include "platform/win/file_search.h"

namespace {

int32_t walk(const UnicodeString& folder, const char16_t* mask, uint32_t attributes,
             FDF_CALLBACK callback, void* user_data) {
    // The search takes every name and the mask is applied to files later; otherwise a mask such as
    // *.csv would hide the sub-folders.
    const UnicodeString search = folder + u"*";
    Find_File entry(search.c_str(), attributes | win::faDirectory);
    // A folder without entries counts as walked, so the parent's loop goes on.
    if (!entry.flag()) return 1;
    for (; entry.flag(); entry.Next()) {
        const UnicodeString name = entry.get_name();
        if (entry.IsDirectory()) {
            // This also drops the entries "." and "..", which would make the recursion endless.
            if (name.empty() || name[0] == u'.') continue;
            int32_t answer = callback(FDF_ENTER_DIR, &entry, user_data);
            if (answer == 0) continue;
            if (answer != 1) return answer;
            const int32_t inner = walk(folder + name + u"/", mask, attributes, callback, user_data);
            if (inner > 1) return inner;
            answer = callback(FDF_LEAVE_DIR, &entry, user_data);
            if (answer > 1) return answer;
        } else {
            if (attributes && (entry.get_attributes() & attributes) != attributes) continue;
            if (!compare_wild_file(mask, name.c_str())) continue;
            const int32_t answer = callback(FDF_FILE, &entry, user_data);
            if (answer > 1) return answer;
        }
    }
    return 1;
}

} // namespace

int32_t for_each_dir_and_file(const char16_t* folder, const char16_t* mask, uint32_t attributes,
                              FDF_CALLBACK callback, void* user_data) {
    if (!folder || !callback) return 0;
    UnicodeString dir = folder;
    if (dir.empty()) dir = u"./";
    if (dir.back() != u'/') dir += u'/';
    if (win::GetFileAttributesW(dir) < 0 || !(win::GetFileAttributesW(dir) & win::faDirectory))
        return 0;
    // The folder bit is removed because walk requires all given bits of a file, and an entry with
    // that bit takes the other branch.
    return walk(dir, mask ? mask : u"*", attributes & ~win::faDirectory, callback, user_data);
}

bool compare_wild_name(const char16_t* pattern, const char16_t* name) {
    return win::wildcard_match(pattern ? pattern : u"", name ? name : u"");
}

bool compare_wild_file(const char16_t* mask, const char16_t* name) {
    UnicodeString mask_name, mask_ext, file_name, file_ext;
    split_path(mask, nullptr, &mask_name, &mask_ext);
    split_path(name, nullptr, &file_name, &file_ext);
    if (!compare_wild_name(mask_name.c_str(), file_name.c_str())) return false;
    if (mask_ext.empty()) return true;
    // The extensions carry their dot, which + 1 skips. For *.* and a file without extension, "*"
    // is compared with an empty text and matches.
    return compare_wild_name(mask_ext.c_str() + 1, file_ext.empty() ? u"" : file_ext.c_str() + 1);
}
