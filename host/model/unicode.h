#pragma once
// UTF-8 and UTF-16 conversions of the host. Invalid input never fails: a lone
// surrogate or a broken UTF-8 sequence becomes U+FFFD.
#include <string>
#include <string_view>

namespace host::model {

std::string toUtf8(std::u16string_view text);
void appendUtf8(std::string& out, std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
// Appends one code point as UTF-16 (one unit or a surrogate pair).
void appendCodePoint(std::u16string& out, char32_t c);

} // namespace host::model
