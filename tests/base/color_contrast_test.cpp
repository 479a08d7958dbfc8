#include "base/color_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

TEST(ColorContrast, RatiosOfKnownPairs) {
    struct Case {
        uint32_t a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0}, {0x123456, 0x123456, 1.0},
        {0x767676, 0xFFFFFF, 4.54}, // grey 118: just readable on white
        {0x0000FF, 0xFFFFFF, 4.00}, // red (low byte) on white
        {0xFF0000, 0x000000, 2.44}, // blue on black
        {0xAA000000, 0xFFFFFFFF, 21.0}, // the top byte is not read
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrast_ratio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
        EXPECT_DOUBLE_EQ(contrast_ratio(c.a, c.b), contrast_ratio(c.b, c.a));
    }
    EXPECT_DOUBLE_EQ(relative_luminance(0x000000), 0.0);
    EXPECT_DOUBLE_EQ(relative_luminance(0xFFFFFF), 1.0);
    // Green weighs most, then red, then blue.
    EXPECT_GT(relative_luminance(0x00FF00), relative_luminance(0x0000FF));
    EXPECT_GT(relative_luminance(0x0000FF), relative_luminance(0xFF0000));
}

TEST(ColorContrast, ReadableTextOnEveryGrey) {
    // Black on light colours, white on dark ones, and never below 4.5.
    EXPECT_EQ(readable_text_color(0xFFFFFF), 0u);
    EXPECT_EQ(readable_text_color(0x303030), 0xFFFFFFu);
    EXPECT_EQ(readable_text_color(0x76933C), 0u); // a mid green
    for (uint32_t grey = 0; grey < 256; ++grey) {
        const uint32_t color = grey * 0x010101;
        EXPECT_GE(contrast_ratio(color, readable_text_color(color)), 4.5) << grey;
    }
}

// A text colour that does not read is drawn in the nearest shade of it that
// does, against every colour of a gradient behind it: grey stays grey, red
// stays red; one that reads is kept.
TEST(ColorContrast, AReadableShadeKeepsTheHue) {
    struct Case {
        uint32_t color;
        std::initializer_list<uint32_t> backgrounds;
        bool kept;
    } cases[] = {
        {0x000000, {0xFFFFFF}, true},
        {0x808080, {0xFFFFFF}, false},           // grey 128 on white: 3.95
        {0x0000FF, {0xFFFFFF}, false},           // red on white: 4.0
        {0x0000FF, {0xD7B395}, false},           // red on a blue summary row: 2.8
        {0x808080, {0xA08C7D, 0x968269}, false}, // grey on a dark theme's glass
        {0xC0C0C0, {0x202020}, true},
        {0x606060, {0x303030}, false},           // dark grey on a dark panel: lighter
        {0x808080, {0x000000, 0xFFFFFF}, false}, // nothing reads on both: black or white
    };
    for (const Case& c : cases) {
        const uint32_t shade = readable_shade(c.color, c.backgrounds);
        EXPECT_EQ(shade == c.color, c.kept) << std::hex << c.color;
        double worst = 21;
        for (uint32_t b : c.backgrounds)
            worst = std::min(worst, contrast_ratio(shade, b));
        // Only where nothing reads on every background does it end at black
        // or white below the least.
        if (shade != 0 && shade != 0xFFFFFF) {
            EXPECT_GE(worst, 4.5) << std::hex << c.color;
        }
        // Each channel moves the same way and keeps its order: the hue stays.
        const auto channel = [](uint32_t x, int i) { return int((x >> (8 * i)) & 0xFF); };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (channel(c.color, i) > channel(c.color, j)) {
                    EXPECT_GE(channel(shade, i), channel(shade, j)) << std::hex << c.color;
                }
    }
    // The red becomes a darker red, not black.
    const uint32_t red = readable_shade(0x0000FF, {0xFFFFFF});
    EXPECT_GT(red & 0xFF, 0xC0u);
    EXPECT_EQ(red & 0xFFFF00, 0u);
}
