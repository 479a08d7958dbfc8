/*
 * Looks up system folders through the win:: layer and builds file and folder paths as wide
 * strings. Joining goes through combine_filename; combine_paths closes its result with '/', and
 * combine_and_create_paths then makes that folder on disk. Nothing is cached here, so
 * extract_file_dir's answer for a relative path changes with the process's current folder.
 */
#include "base/paths.h"

#include <filesystem>
#include <system_error>

#include "base/path_buffers.h"
#include "platform/win/code_page.h"
#include "platform/win/file_search.h"
#include "platform/win/guid.h"
#include "platform/win/known_folders.h"
#include "platform/win/temp_file.h"

UnicodeString get_app_data_path(AppDataType type) {
    switch (type) {
    case AppDataRoaming:
        return win::SHGetFolderPathW(win::CSIDL_APPDATA);
    case AppDataCommon:
        return win::SHGetFolderPathW(win::CSIDL_COMMON_APPDATA);
    default:
        return win::SHGetFolderPathW(win::CSIDL_LOCAL_APPDATA);
    }
}

UnicodeString get_known_folder_path(int csidl) {
    return win::SHGetFolderPathW(csidl);
}
UnicodeString get_program_files_path() {
    return win::SHGetFolderPathW(win::CSIDL_PROGRAM_FILES);
}
UnicodeString get_program_files32_path() {
    return win::SHGetFolderPathW(win::CSIDL_PROGRAM_FILESX86);
}
UnicodeString get_common_documents_path() {
    return win::SHGetFolderPathW(win::CSIDL_COMMON_DOCUMENTS);
}
UnicodeString get_temp_path() {
    return win::GetTempPathW();
}

namespace {

UnicodeString dotted(const UnicodeString& extension) {
    if (extension.empty() || extension[0] == u'.') return extension;
    return u"." + extension;
}

} // namespace

UnicodeString combine_filename(const UnicodeString& folder, const UnicodeString& name,
                               const UnicodeString& extension) {
    UnicodeString result;
    // The empty test comes first because back() below needs at least one character.
    if (folder.empty() || (!name.empty() && name[0] == u'/'))
        result = name;
    else if (folder.back() == u'/')
        result = folder + name;
    else
        result = folder + u'/' + name;
    // Splitting the joined path replaces what follows the name's last '.': "/a/b.tar.gz" with
    // "zip" becomes "/a/b.tar.zip". An empty extension leaves the name as it is.
    if (!extension.empty()) {
        UnicodeString dir, base, old;
        split_path(result.c_str(), &dir, &base, &old);
        result = dir + base + dotted(extension);
    }
    return result;
}

UnicodeString get_temp_filename(const UnicodeString& folder, const UnicodeString& extension,
                                const UnicodeString& prefix) {
    return win::create_unique_file(folder, prefix.empty() ? UnicodeString(u"temp") : prefix,
                                   dotted(extension));
}

UnicodeString get_temporary_filename() {
    return win::GetTempFileNameW(win::GetTempPathW(), u"tmp");
}

UnicodeString get_guid_filename(const UnicodeString& folder, const UnicodeString& extension) {
    win::GUID guid{};
    // Only this fallback creates a file; the GUID branch just composes a path, and the caller
    // creates the file.
    if (!win::create_guid(guid)) return get_temp_filename(folder, extension, UnicodeString());
    return combine_filename(folder, win::uuid_to_string(guid), extension);
}

UnicodeString combine_paths(const UnicodeString& first, const UnicodeString& second) {
    UnicodeString result = combine_filename(first, second);
    if (result.empty() || result.back() != u'/') result += u'/';
    return result;
}

UnicodeString combine_and_create_paths(const UnicodeString& first, const UnicodeString& second) {
    const UnicodeString result = combine_paths(first, second);
    std::error_code error;
    // With an error_code a failure doesn't throw, and the path is returned either way, so the
    // result doesn't tell whether the folder exists.
    std::filesystem::create_directories(std::filesystem::path(win::wide_to_utf8(result)), error);
    return result;
}

UnicodeString extract_file_dir(const UnicodeString& path) {
    UnicodeString folder;
    split_path(path.c_str(), &folder, nullptr, nullptr);
    // A bare file name has an empty folder part and so gets the current folder too.
    if (folder.empty() || folder[0] != u'/') folder = win::GetCurrentDirectoryW() + folder;
    // Normalizing works on the text alone: "/a/b/../c/" becomes "/a/c/" without looking at the
    // disk, so links aren't followed and the folder needn't exist.
    const std::filesystem::path normal =
        std::filesystem::path(win::wide_to_utf8(folder)).lexically_normal();
    UnicodeString result = win::utf8_to_wide(normal.string());
    if (result.empty() || result.back() != u'/') result += u'/';
    return result;
}
