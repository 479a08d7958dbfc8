/*
 * Looks up sort arrows by name and message box icons by number, then checks sizes, pixels and
 * transparency. One arrow also goes through DrawState, which must emboss it when disabled. A
 * lookup that fails returns false, and a bitmap passed to it stays empty.
 */
#include "platform/vcl/graphics/resources.h"

#include <gtest/gtest.h>

#include "platform/vcl/graphics/frames.h"
#include "tests/common/gui_test_env.h"

TEST(Resources, SortArrowsAreSevenByEightBitmaps) {
    TBitmap up, down;
    ASSERT_TRUE(LoadBitmapResource(up, "UP"));
    // The name is in lower case here and in upper case above; both must be found.
    ASSERT_TRUE(LoadBitmapResource(down, "down"));
    EXPECT_EQ(up.Width(), 7);
    EXPECT_EQ(up.Height(), 8);
    std::string upRows, downRows;
    for (int y = 0; y < 8; ++y) {
        upRows += pixel_row(up.Image(), y, 0, 7, 0x000000) + "\n";
        downRows += pixel_row(down.Image(), y, 0, 7, 0x000000) + "\n";
    }
    EXPECT_EQ(upRows, ".......\n.......\n...#...\n..###..\n.#####.\n#######\n.......\n.......\n");
    EXPECT_EQ(downRows, ".......\n.......\n#######\n.#####.\n..###..\n...#...\n.......\n.......\n");
    TBitmap other;
    EXPECT_FALSE(LoadBitmapResource(other, "LEFT"));
    EXPECT_TRUE(other.Empty());

    // Drawn disabled, the arrow is embossed: shadow on the arrow, highlight
    // one pixel right and down.
    TBitmap target;
    target.SetSize(9, 10);
    target.Canvas()->Brush.Color = clBtnFace;
    target.Canvas()->FillRect(TRect{0, 0, 9, 10});
    DrawState(target.Canvas(), nullptr, up.Image(), 0, 0, DSS_DISABLED);
    EXPECT_EQ(pixel_color(target.Image(), 3, 2), ColorToRGB(clBtnShadow));
    // The arrow's widest row ends at (6, 5). Its highlight copy, shifted by one, ends at (7, 6),
    // which the 7 pixel wide arrow does not cover.
    EXPECT_EQ(pixel_color(target.Image(), 7, 6), ColorToRGB(clBtnHighlight));
}

TEST(Resources, MessageBoxIcons) {
    for (int id : {IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        TPngImage icon;
        ASSERT_TRUE(LoadIconResource(icon, id)) << id;
        EXPECT_EQ(icon.Width(), 32);
        EXPECT_EQ(icon.Height(), 32);
        EXPECT_TRUE(icon.Blended());
        EXPECT_EQ(qAlpha(icon.Image().pixel(0, 0)), 0) << id;     // a transparent corner
        EXPECT_EQ(qAlpha(icon.Image().pixel(16, 16)), 255) << id; // an opaque body
    }
    TPngImage none;
    // No icon has the number 1, so the lookup must report failure.
    EXPECT_FALSE(LoadIconResource(none, 1));
}
