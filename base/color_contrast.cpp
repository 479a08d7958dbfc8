#include "base/color_contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(uint32_t channel) {
    const double c = double(channel & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relative_luminance(uint32_t color) {
    return 0.2126 * linear(color) + 0.7152 * linear(color >> 8) + 0.0722 * linear(color >> 16);
}

double contrast_ratio(uint32_t a, uint32_t b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t readable_text_color(uint32_t background) {
    constexpr uint32_t black = 0, white = 0xFFFFFF;
    return contrast_ratio(background, white) > contrast_ratio(background, black) ? white : black;
}
