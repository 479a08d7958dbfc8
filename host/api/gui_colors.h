#pragma once
// The host's GUI colour tables, one per theme: Windows colour values (red in
// the low byte) for the indexes 0 to 18.
#include <cstdint>

namespace orvana::api {

// 0 for an index outside the table; a theme other than blue (1) and dark (2)
// is the light theme.
uint32_t gui_color(int32_t theme, int32_t index);

} // namespace orvana::api
