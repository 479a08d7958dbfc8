#pragma once
// C-style path surgery on zero-terminated wide buffers of QV_MAX_PATH
// characters. Paths use '/' as separator and have no drive part; a folder text
// ends with '/'. Every function writes at most QV_MAX_PATH characters
// (terminator included); a path result that doesn't fit is written as an
// empty text, never cut, so that no operation acts on a different, shorter
// path.
#include "base/wide_string.h"

constexpr int QV_MAX_PATH = 260;

// Whether the path fits a QV_MAX_PATH buffer with its terminator.
inline bool fits_path(const UnicodeString& path) {
    return path.size() < size_t(QV_MAX_PATH);
}

// Splits a path into folder (with its trailing '/'), name and extension (from
// the name's last '.', with it); null outputs are skipped.
void split_path(const char16_t* path, UnicodeString* folder, UnicodeString* name,
                UnicodeString* extension);

// Creates the folder (one trailing '/' ignored): 0 when it exists or was
// created, -1 when creating failed.
int make_dir(const char16_t* path);
// Creates every missing folder of the path, never the root; with
// `names_file` the path's last part is a file name and is left out. False as
// soon as one can't be created.
bool make_directories(const char16_t* path, bool names_file);
// The path with its name and/or extension replaced where these are not null.
char16_t* change_file_and_ext(char16_t* destination, const char16_t* path, const char16_t* name,
                              const char16_t* extension);
// Appends '/' unless the path ends with one (an empty path gets one); a path
// with no room left for it becomes empty.
char16_t* to_path(char16_t* path);
// The process's current folder with a trailing '/'.
char16_t* get_current_dir(char16_t* destination);
// A copy of the source ended with '/'.
char16_t* normalize_path(char16_t* destination, const char16_t* source);
// Makes the folder part of the path (up to its last '/') the process's
// current folder: 0 on success or for an empty path or folder part, -1 when
// the folder can't be entered. Whoever changes the process's folder puts it
// back: it is one for all threads.
int set_current_dir(const char16_t* path);
// Makes the path (a folder; one trailing '/' ignored) the current folder: 0
// on success or for an empty path, -1 when it can't be entered.
int change_dir(const char16_t* path);
// The path with the sub-folder appended to its folder part (name and extension
// kept).
char16_t* add_dir(char16_t* destination, const char16_t* path, const char16_t* sub_folder);
// 8-bit (UTF-8) path: the path with the last folder of its folder part removed;
// that folder's name goes to `removed` (QV_MAX_PATH bytes) when not null.
char* del_dir(char* destination, const char* path, char* removed);
// Parts selected by bits: 1 drive (none here), 2 folder, 4 name, 8 extension,
// joined. Written to one shared static buffer, copied to the destination when
// it is not null; returns the destination or the shared buffer.
enum : int { EXP_DRIVE = 1, EXP_DIR = 2, EXP_NAME = 4, EXP_EXT = 8 };
char16_t* extract_from_path(char16_t* destination, const char16_t* path, int parts);
// A folder path made absolute in place: '/' appended when missing, a relative
// folder put behind the current folder, then repaire_path.
char16_t* extend_path_to_current(char16_t* path);
// Removes "./" after a '/' and "name/../" pairs, in place, until none is left.
char16_t* repaire_path(char16_t* path);
// extend_path_to_current of the path's folder, with its name and extension
// appended again.
char16_t* extend_filename_to_current_path(char16_t* path);
// True for a path beginning with "//" or '/' (the root is always ready).
bool check_full_name_ready(const char16_t* path);
// The path of a backup copy: the folder "backup" in the folder of the first
// path (created when missing), the file name of the second path and the
// extension (the first path's when null).
char16_t* make_backup_dir_file_name(char16_t* destination, const char16_t* folder_path,
                                    const char16_t* file_path, const char16_t* extension);
// The part after the last '/' (the whole path without one); null for a null or
// empty path.
const char16_t* get_file_name_ptr(const char16_t* path);
// Creates a new unique temporary file in the temporary folder (GetTempFileNameW
// with the prefix) and writes its path; whether that worked.
bool get_temporary_filename(char16_t* destination, const char16_t* prefix);
// Replaces line feeds, carriage returns, '"', '/', ':', '<', '>', '?', '\\' and
// '|' by '_' in place (null for null).
char16_t* strip_invalid_chars(char16_t* text);
// An 8-bit path (UTF-8, the code page of file names) to wide characters, at
// most `maximum` characters with the terminator (an empty text when the path
// doesn't fit).
char16_t* path_ansi_to_wide(char16_t* destination, const char* source, int maximum);
