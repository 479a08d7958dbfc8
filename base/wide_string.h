#pragma once
// Wide texts are UTF-16 throughout: the host boundary, the host records, files
// and the GUI all use 16-bit code units. Linux wchar_t is 32-bit, so it is never
// used for these texts; convert to UTF-32 only at a call into a library that
// needs it.
#include <string>
#include <string_view>

using UnicodeString = std::u16string;
using UnicodeStringView = std::u16string_view;
