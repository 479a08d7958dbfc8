#pragma once
// Modules standing in for GetModuleHandleEx and GetModuleFileNameW.
#include <string>
#include <string_view>

namespace win {

// The handle of the module (executable or shared library) that holds the given
// address, like GetModuleHandleEx(FROM_ADDRESS): dladdr's base address; null
// when no module holds it.
void* module_from_address(const void* address);

// The full path of a module, like GetModuleFileNameW: for a handle from
// module_from_address, the file of that shared library or executable; for null,
// the running executable. Empty when it can't be found.
std::u16string module_file_name(void* module);

} // namespace win
