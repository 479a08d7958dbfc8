#pragma once
// Code page tables of the string decoder.
namespace orvana::ifc {

extern const char16_t kIso8859High[9][96];
extern const char16_t kWindows1252Low[32];

} // namespace orvana::ifc
