/*
 * Draws an icon in an image control on a plain white panel and compares the grabbed panel with the
 * icon, first at the icon's own size and then centred in a larger control. The panel has no bevel,
 * so its edge cannot cover the icon's outer pixels.
 */
#include "platform/vcl/controls/image.h"

#include <gtest/gtest.h>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/resources.h"
#include "tests/common/gui_test_env.h"

TEST(Image, AutoSizeTakesThePictureAndItDrawsWithItsAlpha) {
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 100, 100);
    panel->SetColor(clWhite);
    panel->SetBevelOuter(bvNone);
    auto* image = new TImage(&form);
    image->SetParent(panel);
    image->SetAutoSize(true);
    TPngImage icon;
    ASSERT_TRUE(LoadIconResource(icon, IDI_ERROR));
    image->SetPicture(icon);
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->Height(), 32);

    // Drawn over the panel: opaque pixels of the icon, the panel where the
    // icon is transparent.
    const QImage picture = panel->Widget()->grab().toImage();
    const QImage& source = icon.Image();
    int opaque = 0, clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb s = source.pixel(x, y);
            // Only fully opaque and fully clear pixels have a known result; those in between are
            // blended and skipped. The mask drops the alpha byte from the comparison.
            if (qAlpha(s) == 255) {
                ++opaque;
                EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, s & 0xFFFFFF) << x << "," << y;
            } else if (qAlpha(s) == 0) {
                ++clear;
                EXPECT_EQ(pixel_color(picture, x, y), clWhite) << x << "," << y;
            }
        }
    // Keeps the loop from passing on an icon that has hardly any pixels of either kind.
    EXPECT_GT(opaque, 100);
    EXPECT_GT(clear, 10);

    // Centred in a larger control.
    image->SetAutoSize(false);
    image->SetBounds(0, 0, 64, 64);
    image->SetCenter(true);
    const QImage centred = panel->Widget()->grab().toImage();
    EXPECT_EQ(pixel_color(centred, 2, 2), clWhite);
    // The margin is (64 - 32) / 2 = 16, so the icon's pixel 16,16 lands at 32,32.
    EXPECT_EQ(centred.pixel(16 + 16, 16 + 16) & 0xFFFFFF, source.pixel(16, 16) & 0xFFFFFF);
}
