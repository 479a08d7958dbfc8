/*
 * Checks how system colours turn into RGB values through a palette that all the tests share, and
 * that plain colours skip that step. The table of expected values holds only while the default
 * palette is set, so a test that changes the palette has to put the default back. The last test
 * follows a changed palette through lookup and then into painted pixels.
 */
#include "platform/vcl/graphics/colors.h"

#include <gtest/gtest.h>

#include "platform/vcl/graphics/canvas.h"
#include "tests/common/gui_test_env.h"

namespace {

// Restores the default palette after a test that sets its own.
struct PaletteScope {
    // Being a destructor, this also runs when a failed ASSERT returns from the test early.
    ~PaletteScope() { SetSystemPalette(DefaultSystemPalette()); }
};

} // namespace

TEST(Colors, SystemColoursComeFromTheFixedLightPaletteByDefault) {
    struct Case {
        TColor color;
        TColor rgb;
    };
    const Case cases[] = {
        {clBtnFace, RGB(240, 240, 240)},      {clBtnShadow, RGB(160, 160, 160)},
        {clBtnHighlight, RGB(255, 255, 255)}, {cl3DDkShadow, RGB(105, 105, 105)},
        {cl3DLight, RGB(227, 227, 227)},      {clBtnText, RGB(0, 0, 0)},
        {clWindow, RGB(255, 255, 255)},       {clWindowText, RGB(0, 0, 0)},
        {clHighlight, RGB(0, 120, 215)},      {clHighlightText, RGB(255, 255, 255)},
        {clGrayText, RGB(109, 109, 109)},     {clInfoBk, RGB(255, 255, 225)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
}

TEST(Colors, PlainColoursAndClNonePassUnchanged) {
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    // One below the first index and one past the last both give 0.
    EXPECT_EQ(GetSysColor(-1), 0);
    EXPECT_EQ(GetSysColor(SystemColorCount), 0);
    EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
    EXPECT_EQ(GetGValue(RGB(1, 2, 3)), 2);
    EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
    // Red is the low byte in a TColor but the third byte in a QRgb: 0x030201 becomes 0xFF010203.
    EXPECT_EQ(ColorToQRgb(RGB(1, 2, 3)), qRgb(1, 2, 3));
    EXPECT_EQ(QColorToColor(QColor(1, 2, 3)), RGB(1, 2, 3));
}

TEST(Colors, ButtonFaceFollowsThePaletteTheApplicationSets) {
    PaletteScope restore;
    QPalette dark = DefaultSystemPalette();
    dark.setColor(QPalette::Button, QColor(40, 44, 52));
    dark.setColor(QPalette::Highlight, QColor(200, 10, 10));
    SetSystemPalette(dark);
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(40, 44, 52));
    EXPECT_EQ(ColorToRGB(clHighlight), RGB(200, 10, 10));
    EXPECT_EQ(SystemPalette().color(QPalette::Button), QColor(40, 44, 52));

    // Drawing resolves the system colour at the time it draws.
    QImage image(4, 4, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Brush.Color = clBtnFace;
    // Covers all 16 pixels, as a QImage made by size starts uninitialised.
    canvas.FillRect(TRect{0, 0, 4, 4});
    canvas.Release();
    EXPECT_EQ(pixel_color(image, 2, 2), RGB(40, 44, 52));
}
