#pragma once
// Known folders standing in for SHGetFolderPathW and GetTempPathW, after the
// XDG base directories.
#include <string>
#include <string_view>

namespace win {

// CSIDL folder ids that the system asks for.
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_PROGRAM_FILESX86 = 0x002A;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;

// The folder of a CSIDL id, without a trailing separator, like
// SHGetFolderPathW(SHGFP_TYPE_CURRENT) without creating it:
//   CSIDL_LOCAL_APPDATA    $XDG_DATA_HOME, else ~/.local/share
//   CSIDL_APPDATA          $XDG_CONFIG_HOME, else ~/.config
//   CSIDL_COMMON_APPDATA   $TAVRO_COMMON_DATA, else /var/lib
//   CSIDL_PROGRAM_FILES(X86)  /opt
//   CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS  $XDG_DOCUMENTS_DIR, else ~/Documents
// A variable that is unset, empty or not an absolute path counts as unset (as
// the XDG rules say). Any other id, or no home folder, gives an empty text, as
// the failure of SHGetFolderPathW does.
std::u16string SHGetFolderPathW(int csidl);

// The temporary folder with a trailing separator, like GetTempPathW: $TMPDIR
// when it is an absolute path, else /tmp/.
std::u16string GetTempPathW();

// The current user's home folder ($HOME, else the password database), without a
// trailing separator; empty when there is none.
std::u16string home_folder();

} // namespace win
