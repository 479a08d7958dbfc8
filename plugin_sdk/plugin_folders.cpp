/*
 * Derives folder names from the library's path by text work alone, with "/" as the one separator
 * it knows. The base name goes into both the data folder's name and the application-data folders,
 * so renaming the library changes them all.
 */
#include "plugin_sdk/plugin_folders.h"

namespace cpp {

namespace {

UnicodeStringView file_name_of(UnicodeStringView path) {
    const size_t slash = path.rfind(u'/');
    return slash == UnicodeStringView::npos ? path : path.substr(slash + 1);
}

} // namespace

UnicodeString module_base_name(UnicodeStringView module_path) {
    UnicodeStringView name = file_name_of(module_path);
    // Only the last full stop counts: "tavro.1.so" gives "tavro.1".
    const size_t dot = name.rfind(u'.');
    if (dot != UnicodeStringView::npos) name = name.substr(0, dot);
    return UnicodeString(name);
}

UnicodeString data_dir_name_for(UnicodeStringView module_path) {
    return module_base_name(module_path) + u"_data";
}

UnicodeString data_folder_for(UnicodeStringView module_path, UnicodeStringView data_dir_name) {
    UnicodeStringView folder = module_path;
    const size_t slash = folder.rfind(u'/');
    if (slash != UnicodeStringView::npos) folder = folder.substr(0, slash);
    // The file name is already gone, so an "_x64" in it has no effect: /a/plugins/tavro_x64.so
    // keeps /a/plugins.
    const size_t x64 = folder.rfind(u"_x64");
    if (x64 != UnicodeStringView::npos) folder = folder.substr(0, x64);
    UnicodeString result(folder);
    result += u'/';
    result += data_dir_name;
    result += u'/';
    return result;
}

UnicodeString plugin_folder_under(UnicodeStringView app_data_folder,
                                  UnicodeStringView module_path) {
    if (app_data_folder.empty()) return UnicodeString();
    UnicodeString result(app_data_folder);
    // back() needs a non-empty text, which the check above ensures.
    if (result.back() != u'/') result += u'/';
    result += u"Orvana/plugins/";
    result += module_base_name(module_path);
    result += u'/';
    return result;
}

} // namespace cpp
