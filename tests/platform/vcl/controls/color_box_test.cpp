/*
 * Checks which colours a colour box lists under each style, how the selected colour and the item
 * index follow each other, and how one item is painted, pixel by pixel.
 */
#include "platform/vcl/controls/color_box.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "tests/common/gui_test_env.h"

TEST(ColorBox, CustomColoursComeFromOnGetColorsAndDrawASample) {
    TColorBox box(nullptr);
    EXPECT_EQ(box.ItemCount(), 16); // the standard colours
    EXPECT_EQ(box.ColorNames(0), u"clBlack");

    // Set before the style that asks for custom colours, because the two items are expected right
    // after SetStyle.
    box.OnGetColors = [](TColorBox*, TColorBoxItems& items) {
        items.emplace_back(u"Green", RGB(196, 215, 155));
        items.emplace_back(u"Blue", RGB(149, 179, 215));
    };
    box.SetStyle(cbCustomColors | cbPrettyNames);
    ASSERT_EQ(box.ItemCount(), 2);
    EXPECT_EQ(box.ColorNames(1), u"Blue");
    EXPECT_EQ(box.Colors(1), RGB(149, 179, 215));
    box.SetSelected(RGB(149, 179, 215));
    EXPECT_EQ(box.ItemIndex(), 1);
    box.SetStyle(cbStandardColors | cbPrettyNames);
    EXPECT_EQ(box.ColorNames(0), u"Black");
    EXPECT_EQ(box.ItemIndex(), -1); // the colour is not in the list any more
    box.SetStyle(cbCustomColors | cbPrettyNames);
    box.SetItemIndex(0);
    EXPECT_EQ(box.Selected(), RGB(196, 215, 155));

    // An item: the sample square inset by 1 and framed in black, the name after it.
    box.SetItemHeight(20);
    QImage image(145, 20, QImage::Format_RGB32);
    // Starts out black, so the window colour found at the left edge must have been painted by
    // PaintItem.
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        box.PaintItem(painter, 1, TRect{0, 0, 145, 20}, 0);
    }
    const int32_t window = ColorToRGB(clWindow);
    EXPECT_EQ(pixel_color(image, 0, 10), window);
    // From x = 0: one pixel of background, the frame at 1, 16 pixels of sample, the frame at 18
    // and three of background, 22 in all.
    EXPECT_EQ(pixel_row(image, 10, 0, 22, clBlack), ".#" + std::string(16, '.') + "#...");
    EXPECT_EQ(pixel_color(image, 10, 10), RGB(149, 179, 215));
    int text = 0;
    // Starts right of the frame, so that only the name's pixels count. Asking for more than a few
    // dark ones avoids depending on the exact font.
    for (int x = 24; x < 145; ++x)
        for (int y = 0; y < 20; ++y)
            text += qGray(image.pixel(x, y)) < 80; // the text's dark pixels
    EXPECT_GT(text, 5);
}
