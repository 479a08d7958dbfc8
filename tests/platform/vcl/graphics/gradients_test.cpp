/*
 * Checks translucent fills, gradients, hatching and the checkerboard by painting on small white
 * surfaces and reading pixels back. Flat fills are compared exactly, gradients within a few colour
 * steps. The white background matters for the alpha cases, because the expected values are blends
 * with it.
 */
#include "platform/vcl/graphics/gradients.h"

#include <gtest/gtest.h>

#include "tests/common/canvas_surface.h"

namespace gradients_test {

namespace {

struct Surface : CanvasSurface {
    explicit Surface(int w = 10, int h = 10) : CanvasSurface(w, h, Qt::white) {}
};

} // namespace

TEST(Gradients, AlphaFillsBlendWithWhatIsThere) {
    Surface s;
    // Alpha 128 over white leaves 255 - 128 = 127 in red and green, while blue stays 255. The
    // second fill has alpha 0 and must change nothing.
    FillAlphaRect(s.canvas, TRect{0, 0, 5, 5}, ColorToArgb(RGB(0, 0, 255), 128));
    FillAlphaRect(s.canvas, TRect{5, 5, 10, 10}, ColorToArgb(RGB(0, 0, 255), 0));
    EXPECT_EQ(s.done().pixel(2, 2), qRgb(127, 127, 255));
    EXPECT_EQ(s.image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(s.image.pixel(5, 2), qRgb(255, 255, 255)); // right edge left out

    // The swatch rectangle: a frame in the pen colour inside the rectangle,
    // the brush colour within, each with its own alpha.
    Surface t;
    DrawAlphaRectangle(t.canvas, TRect{0, 0, 10, 10}, RGB(0, 0, 0), RGB(255, 0, 0), 1, 255, 255);
    t.done();
    EXPECT_EQ(pixel_row(t.image, 0, 0, 10, 0x000000), "##########");
    EXPECT_EQ(pixel_row(t.image, 5, 0, 10, 0x000000), "#........#");
    EXPECT_EQ(pixel_row(t.image, 5, 0, 10, 0x0000FF), ".########.");
    Surface u;
    // The pen alpha of 127 turns white into 255 - 127 = 128 under the black frame. The brush alpha
    // of 0 leaves the inside white.
    DrawAlphaRectangle(u.canvas, TRect{0, 0, 10, 10}, RGB(0, 0, 0), RGB(255, 0, 0), 1, 127, 0);
    u.done();
    EXPECT_EQ(u.image.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(u.image.pixel(0, 5), qRgb(128, 128, 128));
}

TEST(Gradients, TwoColourAndStopGradients) {
    // With 101 columns, column 50 is the exact middle, where half of 200 is expected. The
    // tolerances allow for colours taken at pixel centres instead of edges.
    Surface s(101, 3);
    FillGradient(s.canvas, TRect{0, 0, 101, 3}, RGB(0, 0, 0), RGB(200, 0, 0));
    s.done();
    EXPECT_LE(qRed(s.image.pixel(0, 1)), 2);
    EXPECT_NEAR(qRed(s.image.pixel(50, 1)), 100, 3);
    EXPECT_GE(qRed(s.image.pixel(100, 1)), 197);
    // Reds rise from left to right.
    for (int x = 1; x < 101; ++x)
        EXPECT_GE(qRed(s.image.pixel(x, 1)), qRed(s.image.pixel(x - 1, 1)));

    // Three stops, top to bottom.
    Surface v(3, 101);
    // The last argument turns the gradient vertical. Row 50 of 101 lies on the middle stop, so it
    // should be almost pure green.
    FillGradient(v.canvas, TRect{0, 0, 3, 101},
                 {{0.0, qRgb(255, 0, 0)}, {0.5, qRgb(0, 255, 0)}, {1.0, qRgb(0, 0, 255)}}, true);
    v.done();
    EXPECT_GE(qRed(v.image.pixel(1, 0)), 250);
    EXPECT_GE(qGreen(v.image.pixel(1, 50)), 245);
    EXPECT_GE(qBlue(v.image.pixel(1, 100)), 250);
}

TEST(Gradients, HatchAndCheckerboard) {
    Surface s(6, 6);
    // A pixel has the first colour when (x + y) % 6 < 3, so the bands move one pixel left with
    // each row: row 0 starts with three such pixels, row 1 with two.
    DrawHatch(s.canvas, TRect{0, 0, 6, 6}, RGB(0, 0, 0), RGB(255, 0, 0), 3, 255, 255);
    s.done();
    // Diagonal bands three pixels wide.
    EXPECT_EQ(pixel_row(s.image, 0, 0, 6, 0x000000), "###...");
    EXPECT_EQ(pixel_row(s.image, 1, 0, 6, 0x000000), "##...#");
    EXPECT_EQ(pixel_row(s.image, 3, 0, 6, 0x000000), "...###");

    Surface c(7, 4);
    // Cells are 2 pixels wide and white where x / 2 + y / 2 is even. Seven columns cut the last
    // cell in half: column 6 is dark in row 0 and white in row 2.
    DrawTransparencyCheckerboard(c.canvas, TRect{0, 0, 7, 4}, 2);
    c.done();
    EXPECT_EQ(pixel_row(c.image, 0, 0, 7, 0xFFFFFF), "##..##.");
    EXPECT_EQ(pixel_row(c.image, 1, 0, 7, 0xFFFFFF), "##..##.");
    EXPECT_EQ(pixel_row(c.image, 2, 0, 7, 0xFFFFFF), "..##..#");
}

} // namespace gradients_test
