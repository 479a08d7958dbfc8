#pragma once
// Texts at the host boundary: UTF-16 for the host interface, UTF-8 for paths,
// entry names and the call log (the Windows layer's conversions); a null
// text pointer counts as empty.
#include <string_view>

#include "platform/win/code_page.h"

namespace orvana::api {

using win::utf8_to_wide;
using win::wide_to_utf8;

inline std::u16string_view view_of(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace orvana::api
