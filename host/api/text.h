#pragma once
// UTF-8 and UTF-16 conversions of the host: paths, log lines and project
// entry names are UTF-8; texts of the host interface are UTF-16.
#include <string>
#include <string_view>

namespace orvana::api {

// Lossless for valid UTF-16; a lone surrogate becomes U+FFFD.
std::string to_utf8(std::u16string_view text);
// Invalid or truncated sequences become U+FFFD.
std::u16string to_utf16(std::string_view text);
// A null text counts as empty.
inline std::u16string_view view_of(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace orvana::api
