#pragma once
// Logical string comparison standing in for StrCmpLogicalW.
#include <string>
#include <string_view>

namespace win {

// Compares like StrCmpLogicalW, the order Explorer shows file names in: runs of
// digits compare as numbers ("file2" before "file10"; leading zeros don't
// count, "007" equals "7"), letters compare without regard to case. Returns -1,
// 0 or 1. A null text sorts before any other text; two nulls are equal.
int StrCmpLogicalW(const char16_t* a, const char16_t* b);

// Simple case mapping of one UTF-16 unit for the Latin, Greek and Cyrillic
// letters (what towupper/towlower do for these ranges); other units are
// returned unchanged.
char16_t to_upper(char16_t c);
char16_t to_lower(char16_t c);

} // namespace win
