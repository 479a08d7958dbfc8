/*
 * Fills image lists from bitmaps, masks and alpha images and checks the stored pictures, their
 * numbering and how they are drawn. Source strips are painted on a bitmap's canvas, cut by the
 * list into pictures of its own size and read back by index. Transparency can come from a mask
 * colour, a mask bitmap or the alpha of the image itself.
 */
#include "platform/vcl/graphics/image_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/graphics/images.h"
#include "tests/common/gui_test_env.h"

namespace image_list_test {

namespace {

constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;
constexpr TColor fuchsia = 0xFF00FF;

// A strip of 4 x 4 pictures: picture i is filled with colours[i], its left
// column in fuchsia.
std::unique_ptr<TBitmap> strip(std::initializer_list<TColor> colours) {
    auto result = std::make_unique<TBitmap>();
    TBitmap& bitmap = *result;
    // The size has to be set before anything is painted, as an empty bitmap gives its canvas
    // nothing to draw on.
    bitmap.SetSize(int(colours.size()) * 4, 4);
    int i = 0;
    for (TColor c : colours) {
        bitmap.Canvas()->Brush.Color = c;
        bitmap.Canvas()->FillRect(TRect{i * 4, 0, i * 4 + 4, 4});
        bitmap.Canvas()->Brush.Color = fuchsia;
        // Painted after the fill, because this column lies inside the picture's own rectangle.
        bitmap.Canvas()->FillRect(TRect{i * 4, 0, i * 4 + 1, 4});
        ++i;
    }
    return result;
}

} // namespace

TEST(ImageList, AStripAddsOnePicturePerWidth) {
    TImageList list(nullptr, 4, 4);
    // Adding returns the index of the first new picture. The 8 pixel strip becomes pictures 0 and
    // 1, so the next one gets index 2.
    EXPECT_EQ(list.AddMasked(*strip({red, blue}), fuchsia), 0);
    EXPECT_EQ(list.Add(*strip({blue})), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Picture(1).pixel(2, 2), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(list.Picture(0).pixel(0, 0)), 0); // the mask colour is transparent
    // Add takes no mask colour, so the fuchsia column stays opaque here.
    EXPECT_EQ(qAlpha(list.Picture(2).pixel(0, 0)), 255);
    EXPECT_TRUE(list.Picture(3).isNull());
    // Later pictures move down by one: the blue picture, formerly 1, is now 0.
    list.Delete(0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Picture(0).pixel(2, 2), qRgb(0, 0, 255));
    // An empty bitmap adds nothing and gives -1.
    EXPECT_EQ(list.Add(TBitmap()), -1);
    // Changing the picture size empties the list.
    list.SetSize(8, 8);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, MaskBitmapsAndAlphaImages) {
    TImageList list(nullptr, 2, 1);
    TBitmap image, mask;
    image.SetSize(2, 1);
    image.Canvas()->Brush.Color = red;
    image.Canvas()->FillRect(TRect{0, 0, 2, 1});
    mask.SetSize(2, 1);
    mask.Canvas()->Brush.Color = clBlack;
    // A new bitmap starts out white, so only the right pixel needs painting. Black in the mask
    // keeps a pixel, white makes it transparent.
    mask.Canvas()->FillRect(TRect{1, 0, 2, 1}); // left white (transparent), right black
    list.Add(image, &mask);
    EXPECT_EQ(qAlpha(list.Picture(0).pixel(0, 0)), 0);
    EXPECT_EQ(list.Picture(0).pixel(1, 0), qRgb(255, 0, 0));
    QImage half(2, 1, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 255, 128));
    EXPECT_EQ(list.AddImage(half), 1);
    EXPECT_EQ(qAlpha(list.Picture(1).pixel(0, 0)), 128);
}

TEST(ImageList, DrawsEnabledAndGreyed) {
    TImageList list(nullptr, 4, 4);
    list.AddMasked(*strip({red}), fuchsia);
    TBitmap target;
    target.SetSize(12, 4);
    list.Draw(*target.Canvas(), 0, 0, 0);
    // Drawn disabled at x = 4, so pixel (6, 2) below is column 2 of the greyed picture.
    list.Draw(*target.Canvas(), 4, 0, 0, false);
    list.Draw(*target.Canvas(), 8, 0, 5); // out of range: nothing
    const QImage& pixels = target.Image();
    EXPECT_EQ(pixel_color(pixels, 0, 0), 0xFFFFFF); // transparent column
    EXPECT_EQ(pixel_color(pixels, 2, 2), red);
    const QColor grey = pixels.pixelColor(6, 2);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    // Qt's qGray gives 87 for pure red, so a plain conversion to grey would stay below this bound.
    EXPECT_GT(grey.red(), 128); // lighter than the picture's own grey value
    EXPECT_EQ(pixel_color(pixels, 4, 0), 0xFFFFFF);
    EXPECT_EQ(pixel_color(pixels, 10, 2), 0xFFFFFF);
}

TEST(ImageList, IsAComponentOfItsOwner) {
    TComponent form;
    // Created with new and never deleted here, as the form is the list's owner. The lists in the
    // other tests have no owner and live on the stack.
    auto* list = new TImageList(&form, 16, 16);
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), list);
}

} // namespace image_list_test
