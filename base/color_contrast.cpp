/*
 * Rates pairs of colours by their difference in brightness and picks legible ones. Channels are
 * made linear and weighted into a luminance, two luminances give a ratio, and both pickers decide
 * by that ratio alone.
 */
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

uint32_t readable_shade(uint32_t color, std::initializer_list<uint32_t> backgrounds, double least) {
    const auto worst = [&](uint32_t c) {
        // No ratio exceeds 21, so it is a neutral start; with no backgrounds it stays 21 and an
        // ordinary limit leaves the colour as it is.
        double ratio = 21;
        for (uint32_t background : backgrounds)
            ratio = std::min(ratio, contrast_ratio(c, background));
        return ratio;
    };
    color &= 0xFFFFFF;
    if (worst(color) >= least) return color;
    constexpr uint32_t black = 0, white = 0xFFFFFF;
    const uint32_t end = worst(white) > worst(black) ? white : black;
    constexpr uint32_t steps = 32;
    for (uint32_t step = 1; step < steps; ++step) {
        uint32_t shade = 0;
        for (int shift : {0, 8, 16}) {
            const uint32_t from = (color >> shift) & 0xFF, to = (end >> shift) & 0xFF;
            // The weights add up to 32, and the added half rounds to nearest: from 200 to 0 at
            // step 8 is (200 * 24 + 16) / 32 = 150.
            const uint32_t c = (from * (steps - step) + to * step + steps / 2) / steps;
            shade |= c << shift;
        }
        if (worst(shade) >= least) return shade;
    }
    return end;
}
