#include "base/color_contrast.h"

#include <gtest/gtest.h>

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
