/*
 * Takes '/'-separated paths apart, changes them and writes them back to buffers supplied by the
 * caller, and creates or enters folders. The path editors copy their input to strings, mostly
 * through split_path, and write the result at the end through put, so source and destination may
 * be the same buffer. Unless a size is passed, a destination must hold QV_MAX_PATH characters.
 * Splitting and repairing work on the text alone, without looking at the disk; paths for system
 * calls are converted to UTF-8 first.
 */
#include "base/path_buffers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/str_copy.h"
#include "base/wide_cstr.h"
#include "platform/win/code_page.h"
#include "platform/win/file_search.h"
#include "platform/win/known_folders.h"
#include "platform/win/temp_file.h"

namespace {

// A path that doesn't fit is written as an empty text: a cut path would name
// a different file or folder, an empty one names none.
char16_t* put(char16_t* destination, const UnicodeString& text) {
    // A null destination is skipped and returned, which makes output arguments such as del_dir's
    // removed optional.
    if (destination) qv::wcopy(destination, fits_path(text) ? text.c_str() : u"", QV_MAX_PATH);
    return destination;
}

char* put(char* destination, const std::string& text) {
    if (destination)
        str_n_cpy(destination, text.size() < size_t(QV_MAX_PATH) ? text.c_str() : "", QV_MAX_PATH);
    return destination;
}

char16_t g_shared[QV_MAX_PATH];

} // namespace

// The three parts joined together give the path again: "/a/b.c/d.txt" splits into "/a/b.c/", "d"
// and ".txt". Null outputs are skipped.
void split_path(const char16_t* path, UnicodeString* folder, UnicodeString* name,
                UnicodeString* extension) {
    const UnicodeString p = path ? path : u"";
    const size_t slash = p.rfind(u'/');
    const size_t name_start = slash == UnicodeString::npos ? 0 : slash + 1;
    size_t dot = p.rfind(u'.');
    // A dot inside the folder is no extension: "/a.b/c" has none. A name such as ".x" is all
    // extension with an empty name.
    if (dot == UnicodeString::npos || dot < name_start) dot = p.size();
    if (folder) *folder = p.substr(0, name_start);
    if (name) *name = p.substr(name_start, dot - name_start);
    if (extension) *extension = p.substr(dot);
}

int make_dir(const char16_t* path) {
    if (!path || !*path) return -1;
    UnicodeString p = path;
    if (p.size() > 1 && p.back() == u'/') p.pop_back();
    const std::string native = win::wide_to_utf8(p);
    if (::mkdir(native.c_str(), 0777) == 0) return 0;
    struct stat st {};
    // errno is tested before stat can overwrite it. EEXIST is also reported for a plain file, so
    // only an existing folder counts as success.
    return (errno == EEXIST && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

bool make_directories(const char16_t* path, bool names_file) {
    if (!path || !*path) return false;
    UnicodeString p = path;
    if (names_file) {
        // Keeps the folder part only. A bare file name leaves an empty text, so nothing is created
        // and the result is true.
        const size_t slash = p.rfind(u'/');
        p = slash == UnicodeString::npos ? UnicodeString() : p.substr(0, slash + 1);
    } else if (p.back() != u'/') {
        p += u'/';
    }
    // Creates the folders from the outside in, since mkdir makes just one level: "/a/b/" gives
    // "/a" and then "/a/b". Starting at 1 skips the root's '/'.
    for (size_t at = p.find(u'/', 1); at != UnicodeString::npos; at = p.find(u'/', at + 1))
        if (make_dir(p.substr(0, at).c_str()) != 0) return false;
    return true;
}

char16_t* change_file_and_ext(char16_t* destination, const char16_t* path, const char16_t* name,
                              const char16_t* extension) {
    UnicodeString folder, old_name, old_ext;
    split_path(path, &folder, &old_name, &old_ext);
    UnicodeString ext = extension ? extension : old_ext;
    // A null extension keeps the old one, an empty one removes it, and "txt" gets its '.' here.
    if (extension && *extension && extension[0] != u'.') ext = u"." + ext;
    return put(destination, folder + (name ? name : old_name.c_str()) + ext);
}

char16_t* to_path(char16_t* path) {
    if (!path) return path;
    const size_t len = qv::wlen(path);
    if (len > 0 && path[len - 1] == u'/') return path;
    // Both the '/' and the terminator must fit.
    if (len + 1 < size_t(QV_MAX_PATH)) {
        path[len] = u'/';
        path[len + 1] = 0;
    } else {
        path[0] = 0; // no room for the '/': no folder rather than a file's name
    }
    return path;
}

char16_t* get_current_dir(char16_t* destination) {
    return put(destination, win::GetCurrentDirectoryW());
}

namespace {

// Changes the process's folder to the path, one trailing '/' removed unless
// it is the whole path: 0 on success, -1 on failure.
int change_folder(UnicodeString folder) {
    if (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
    return ::chdir(win::wide_to_utf8(folder).c_str()) == 0 ? 0 : -1;
}

} // namespace

int set_current_dir(const char16_t* path) {
    if (!path || !*path) return 0;
    UnicodeString folder;
    // Drops whatever follows the last '/': "/a/b" enters "/a", and "/a/b/" enters "/a/b".
    // change_dir takes the whole path as the folder. A name without a folder changes nothing and
    // returns 0.
    split_path(path, &folder, nullptr, nullptr);
    if (folder.empty()) return 0;
    return change_folder(folder);
}

int change_dir(const char16_t* path) {
    if (!path || !*path) return 0;
    return change_folder(path);
}

char16_t* normalize_path(char16_t* destination, const char16_t* source) {
    put(destination, source ? source : u"");
    return to_path(destination);
}

char16_t* add_dir(char16_t* destination, const char16_t* path, const char16_t* sub_folder) {
    UnicodeString folder, name, ext;
    split_path(path, &folder, &name, &ext);
    UnicodeString sub = sub_folder ? sub_folder : u"";
    if (!sub.empty() && sub.back() != u'/') sub += u'/';
    return put(destination, folder + sub + name + ext);
}

char* del_dir(char* destination, const char* path, char* removed) {
    std::string p = path ? path : "";
    const size_t slash = p.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string rest = slash == std::string::npos ? p : p.substr(slash + 1);
    std::string name;
    // Removes the innermost folder. For "/a/b/f.txt" the folder is "/a/b/", the search from index
    // 3 finds the '/' at 2, name becomes "b" and the result is "/a/f.txt". The root "/" alone is
    // left in place.
    if (folder.size() > 1) {
        const size_t before = folder.rfind('/', folder.size() - 2);
        const size_t start = before == std::string::npos ? 0 : before + 1;
        name = folder.substr(start, folder.size() - 1 - start);
        folder.erase(start);
    }
    put(removed, name);
    return put(destination, folder + rest);
}

char16_t* extract_from_path(char16_t* destination, const char16_t* path, int parts) {
    UnicodeString folder, name, ext;
    split_path(path, &folder, &name, &ext);
    UnicodeString result;
    if (parts & EXP_DIR) result += folder;
    if (parts & EXP_NAME) result += name;
    if (parts & EXP_EXT) result += ext;
    // Written even when a destination is given, so a pointer returned by an earlier call without
    // one changes its text.
    put(g_shared, result);
    if (!destination) return g_shared;
    qv::wcopy(destination, g_shared, QV_MAX_PATH);
    return destination;
}

char16_t* repaire_path(char16_t* path) {
    if (!path) return path;
    UnicodeString p = path;
    // Each change shortens the text and starts the search again, so the loop ends once nothing
    // more can be removed.
    for (bool changed = true; changed;) {
        changed = false;
        const size_t dot = p.find(u"/./");
        if (dot != UnicodeString::npos) {
            p.erase(dot + 1, 2);
            changed = true;
            continue;
        }
        for (size_t up = p.find(u"/../"); up != UnicodeString::npos; up = p.find(u"/../", up + 1)) {
            // There is no folder before a leading "/../", so it stays.
            if (up == 0) continue;
            const size_t start = p.rfind(u'/', up - 1);
            const size_t name = start == UnicodeString::npos ? 0 : start + 1;
            // A ".." can't cancel another "..", as in "../../x"; both are kept.
            if (p.compare(name, up - name, u"..") == 0) continue;
            // In "/a/b/../c" up is 4 and name is 3, so 5 characters, "b/../", go and "/a/c"
            // remains.
            p.erase(name, up + 4 - name);
            changed = true;
            break;
        }
    }
    return put(path, p);
}

char16_t* extend_path_to_current(char16_t* path) {
    if (!path) return path;
    UnicodeString p = path;
    // The closing '/' also lets repaire_path resolve a final "..", since it looks for "/../".
    if (p.empty() || p.back() != u'/') p += u'/';
    // The current folder is put directly in front, so its text has to end in '/'.
    if (p[0] != u'/') p = win::GetCurrentDirectoryW() + p;
    put(path, p);
    return repaire_path(path);
}

char16_t* extend_filename_to_current_path(char16_t* path) {
    if (!path) return path;
    UnicodeString folder, name, ext;
    split_path(path, &folder, &name, &ext);
    // The folder is completed in a buffer of its own, because the '/' that gets appended would
    // otherwise land behind the file name.
    char16_t buffer[QV_MAX_PATH];
    put(buffer, folder);
    extend_path_to_current(buffer);
    return put(path, UnicodeString(buffer) + name + ext);
}

bool check_full_name_ready(const char16_t* path) {
    return path && path[0] == u'/';
}

// Folder and default extension come from the first path, the name from the second: "/w/a.dat" and
// "/x/b.txt" give "/w/backup/b.dat". A given extension is used as it stands, without adding a '.'.
char16_t* make_backup_dir_file_name(char16_t* destination, const char16_t* folder_path,
                                    const char16_t* file_path, const char16_t* extension) {
    UnicodeString folder, first_ext, name, unused;
    split_path(folder_path, &folder, nullptr, &first_ext);
    split_path(file_path, nullptr, &name, &unused);
    const UnicodeString backup = folder + u"backup/";
    make_dir(backup.c_str());
    return put(destination, backup + name + (extension ? extension : first_ext.c_str()));
}

const char16_t* get_file_name_ptr(const char16_t* path) {
    if (!path || !*path) return nullptr;
    // The result points into path itself and lives as long as it does. A path ending in '/' gives
    // an empty text, not null.
    const char16_t* slash = qv::wrchr(path, u'/');
    return slash ? slash + 1 : path;
}

bool get_temporary_filename(char16_t* destination, const char16_t* prefix) {
    const UnicodeString path = win::GetTempFileNameW(win::GetTempPathW(), prefix ? prefix : u"");
    if (path.empty()) return false;
    // put would turn such a path into an empty text, so the length is tested first and the call
    // fails with destination unchanged.
    if (size_t(QV_MAX_PATH) <= path.size()) {
        std::remove(win::wide_to_utf8(path).c_str()); // its name would not fit
        return false;
    }
    put(destination, path);
    return true;
}

// Meant for a single name, not a path: '/' is replaced as well.
char16_t* strip_invalid_chars(char16_t* text) {
    if (!text) return text;
    for (char16_t* p = text; *p; ++p)
        if (qv::wchr(u"\n\r\"/:<>?\\|", *p)) *p = u'_';
    return text;
}

// The source is read as UTF-8. maximum includes the terminator, and a text that doesn't fit is
// written as empty.
char16_t* path_ansi_to_wide(char16_t* destination, const char* source, int maximum) {
    if (!destination || maximum < 1) return destination;
    const UnicodeString wide = win::utf8_to_wide(source ? source : "");
    return qv::wcopy(destination, wide.size() < size_t(maximum) ? wide.c_str() : u"",
                     size_t(maximum));
}
