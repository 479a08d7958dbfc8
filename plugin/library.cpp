/*
 * Does the disk work beneath the Library template: listing a folder, turning file names into GUIDs
 * and back, and removing files. On load, the names from findFiles go through guidOfFile; saving,
 * renaming and deleting rebuild the path with itemPath. No state is kept here, so the caller must
 * keep its item maps in step with the files.
 */
#include "plugin/library.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/win/code_page.h"
#include "plugin/values_cache.h"

namespace library {

namespace {

std::filesystem::path fsPath(const UnicodeString& path) {
    return std::filesystem::path(win::wide_to_utf8(path));
}

bool hasExtension(const UnicodeString& name, const UnicodeString& extension) {
    // At least one character must precede the dot, which also keeps the subtraction below from
    // wrapping: with "xml", "a.xml" gives dot = 5 - 3 - 1 = 1, while ".xml" is refused.
    if (name.size() <= extension.size() + 1) return false;
    size_t dot = name.size() - extension.size() - 1;
    if (name[dot] != u'.') return false;
    for (size_t i = 0; i < extension.size(); ++i)
        if (upper_ascii(name[dot + 1 + i]) != upper_ascii(extension[i])) return false;
    return true;
}

} // namespace

CantLoadFromPathException::CantLoadFromPathException(const UnicodeString& path)
    : Exception(path), path(path) {}

CantSaveException::CantSaveException(const UnicodeString& path)
    : std::runtime_error("cannot write " + win::wide_to_utf8(path)) {}

CantDeleteException::CantDeleteException(const UnicodeString& path, const std::string& reason)
    : std::runtime_error(win::wide_to_utf8(path) + ": " + reason), path(path),
      reason(win::utf8_to_wide(reason)) {}

void findFiles(const UnicodeString& folder, const UnicodeString& extension,
               std::vector<UnicodeString>& names) {
    std::error_code error;
    std::filesystem::directory_iterator entries(fsPath(folder), error);
    if (error) throw CantLoadFromPathException(folder);
    // Cleared only once the folder has opened, so a failed open leaves the caller's list
    // untouched.
    names.clear();
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (error) throw CantLoadFromPathException(folder);
        std::error_code kind;
        if (!entries->is_regular_file(kind)) continue;
        UnicodeString name = win::utf8_to_wide(entries->path().filename().string());
        if (hasExtension(name, extension)) names.push_back(std::move(name));
    }
    // Directory order is unspecified; sorting fixes which file wins in loadFile when two carry the
    // same GUID: the later one.
    std::sort(names.begin(), names.end());
}

bool guidOfFile(const UnicodeString& path, win::GUID& guid) {
    size_t slash = path.find_last_of(u'/');
    UnicodeString name = slash == UnicodeString::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of(u'.');
    if (dot != UnicodeString::npos) name.resize(dot);
    return win::string_to_guid(name, guid);
}

UnicodeString itemPath(const UnicodeString& folder, const win::GUID& guid,
                       const UnicodeString& extension) {
    UnicodeString path = folder;
    if (!path.empty() && path.back() != u'/') path += u'/';
    return path + win::guid_to_string(guid) + u"." + extension;
}

void removeFile(const UnicodeString& path) {
    std::error_code ignored;
    // The error_code overload does not throw on a file system error, so replaceItem goes on to
    // update its map after the new file is written.
    std::filesystem::remove(fsPath(path), ignored);
}

void deleteFile(const UnicodeString& path) {
    std::error_code error;
    std::filesystem::remove(fsPath(path), error);
    // A missing file passes, so deleteItem can still drop its item.
    if (error && error != std::errc::no_such_file_or_directory)
        throw CantDeleteException(path, error.message());
}

} // namespace library
