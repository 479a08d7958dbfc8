#pragma once
// Known folders and path names on wide strings. Folders come without a
// trailing separator unless said; the separator is '/'.
#include "base/wide_string.h"

// Which application-data folder get_app_data_path gives.
enum AppDataType : int {
    AppDataLocal = 0,   // the user's local data ($XDG_DATA_HOME or ~/.local/share)
    AppDataRoaming = 1, // the user's roaming data ($XDG_CONFIG_HOME or ~/.config)
    AppDataCommon = 2,  // the machine's data ($TAVRO_COMMON_DATA or /var/lib)
};

// The extension of temporary copies.
inline constexpr char16_t Path_Ext_temp[] = u".temp";

// The folder, or an empty text when there is none; any other AppDataType value
// acts as AppDataLocal.
UnicodeString get_app_data_path(AppDataType type);
// A folder by CSIDL id (platform/win/known_folders.h).
UnicodeString get_known_folder_path(int csidl);
UnicodeString get_program_files_path();
UnicodeString get_program_files32_path();
UnicodeString get_common_documents_path();
// The temporary folder, with its trailing '/'.
UnicodeString get_temp_path();

// The folder and the name joined by one '/' (a rooted name or an empty folder
// gives the name alone); with a non-empty extension (given with or without its
// dot) the result's extension is replaced by it.
UnicodeString combine_filename(const UnicodeString& folder, const UnicodeString& name,
                               const UnicodeString& extension = UnicodeString());
// A new empty file in the folder named <prefix, "temp" when empty><8 upper-case
// hexadecimal digits><extension>, created atomically so that no one else can
// have it; its path, or an empty text when none could be created.
UnicodeString get_temp_filename(const UnicodeString& folder, const UnicodeString& extension,
                                const UnicodeString& prefix);
// A new unique empty file ("tmp" prefix) in the temporary folder; its path, or
// an empty text when none could be made.
UnicodeString get_temporary_filename();
// A new GUID as text (lower case, no braces) combined with the folder and the
// extension; get_temp_filename with an empty prefix when no GUID can be made.
UnicodeString get_guid_filename(const UnicodeString& folder, const UnicodeString& extension);
// The two joined and ended with '/'.
UnicodeString combine_paths(const UnicodeString& first, const UnicodeString& second);
// The same, and the folder created with its missing parents.
UnicodeString combine_and_create_paths(const UnicodeString& first, const UnicodeString& second);
// The folder part of the path, made absolute (against the current folder, "."
// and ".." resolved) and ended with '/'.
UnicodeString extract_file_dir(const UnicodeString& path);
