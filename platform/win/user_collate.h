#pragma once
// The user's locale-aware comparison of texts, standing in for
// CompareStringW with the user's default locale and no flags.
#include <optional>
#include <string_view>

namespace win {

// Compares two texts by the collation of the user's locale (LC_ALL, then
// LC_COLLATE, then LANG, as the C library takes them), case-sensitive: case
// decides only between texts that are otherwise equal. Returns -1, 0 or 1.
// None when the user's locale has no collation of its own (the C and POSIX
// locales, which order by code points) or when it is not installed on this
// machine: the caller then orders by its own rule.
std::optional<int> CompareStringUser(std::u16string_view a, std::u16string_view b);

// The name of the locale whose collation CompareStringUser uses; empty when
// it uses none.
std::string UserCollationName();

} // namespace win
