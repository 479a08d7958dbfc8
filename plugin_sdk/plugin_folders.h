#pragma once
// Where a plug-in library finds its folders, worked out from the library's
// full file name. Folder texts always end with "/".
//
//   /a/plugins_x64/tavro.so  data folder /a/plugins/tavro_data/
//   /a/plugins/tavro.so      data folder /a/plugins/tavro_data/
//   /x_x64/plugins/tavro.so  data folder /x/tavro_data/
//   user folder              <local application data>/Orvana/plugins/tavro/
//
// A 32-bit and a 64-bit build in the sibling folders "plugins" and
// "plugins_x64" share one data folder. Nothing here touches the disk.
#include "base/wide_string.h"

namespace cpp {

// The library's file name without folder and without its last extension:
// "tavro" for /a/plugins/tavro.so; a name without a full stop stays whole.
UnicodeString module_base_name(UnicodeStringView module_path);

// The name of the data folder: the base name followed by "_data".
UnicodeString data_dir_name_for(UnicodeStringView module_path);

// The library's folder, cut where its last "_x64" begins (later path parts
// included), then "/", the data folder's name and "/".
UnicodeString data_folder_for(UnicodeStringView module_path, UnicodeStringView data_dir_name);

// The plug-in's folder below an application-data folder:
// app_data_folder + "/Orvana/plugins/" + base name + "/"; empty when the
// application-data folder is unknown (empty).
UnicodeString plugin_folder_under(UnicodeStringView app_data_folder, UnicodeStringView module_path);

} // namespace cpp
