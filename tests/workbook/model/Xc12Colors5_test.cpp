/*
 * Checks how a colour given as a palette index, a theme entry with a tint, a plain RGB value or
 * automatic is turned into the number to show. Most results are in COLORREF order, red in the low
 * byte, and the RGB twins have red in the high one. Palette and theme colours are looked up in the
 * workbook's colours passed along, or in the default tables when none are passed. Tints work on
 * the luminance, so the HLS conversions are tested along with them.
 */
#include <gtest/gtest.h>

#include "workbook/model/Xc12Colors5.h"

namespace {

TEST(Colors, TintsMoveTheLuminance) {
    // Half of the 155 steps left up to 255 is 77.5, and 177.5 rounds up to 178. Darkening scales
    // towards 0 instead: 100 with -0.25 keeps three quarters, 75.
    EXPECT_EQ(Lighten(100, 0.5), 178);
    EXPECT_EQ(Darken(100, -0.25), 75);
    EXPECT_EQ(Lighten(0, 1.0), 255);
    EXPECT_EQ(Darken(200, -1.0), 0);
}

TEST(Colors, ThemeColourWithTint) {
    TXc12Color c;
    ThemeColorToXc12(c, cscAccent1, 0);
    EXPECT_EQ(Xc12ColorToRGB(c, 0), 0xBD814Fu); // COLORREF order
    ThemeColorToXc12(c, cscAccent1, 0.5);
    THLSRec base = RGBToHLS({0x4F, 0x81, 0xBD});
    uint32_t tinted = Xc12ColorToRGB(c, 0);
    // The low byte is passed as red because the tinted value is in COLORREF order, while the base
    // above is written red first.
    THLSRec hls = RGBToHLS({uint8_t(tinted), uint8_t(tinted >> 8), uint8_t(tinted >> 16)});
    EXPECT_EQ(hls.Luminance, Lighten(base.Luminance, 0.5));
    // The hue may drift a little, since the tinted colour has been through whole-number RGB and
    // back.
    EXPECT_NEAR(hls.Hue, base.Hue, 2);
    // A tint above 1 is held at 1.0 when the colour is made.
    ThemeColorToXc12(c, cscDk1, 7.0);
    EXPECT_EQ(c.Tint, 1.0);
}

TEST(Colors, HlsConversions) {
    // All three HLS parts run from 0 to 255, so a third of the hue circle is 85: green lies at 85
    // and blue at 170. A grey has no hue or saturation, and both are given as 0.
    const struct {
        TRGBRec rgb;
        THLSRec hls;
    } cases[] = {{{255, 0, 0}, {0, 127, 255}},
                 {{0, 255, 0}, {85, 127, 255}},
                 {{0, 0, 255}, {170, 127, 255}},
                 {{128, 128, 128}, {0, 128, 0}}};
    for (const auto& c : cases) {
        THLSRec hls = RGBToHLS(c.rgb);
        EXPECT_EQ(hls.Hue, c.hls.Hue);
        EXPECT_EQ(hls.Luminance, c.hls.Luminance);
        EXPECT_EQ(hls.Saturation, c.hls.Saturation);
        uint32_t back = HLSToRGB(hls);
        EXPECT_NEAR(int(back & 0xFF), c.rgb.Red, 2);
        EXPECT_NEAR(int((back >> 8) & 0xFF), c.rgb.Green, 2);
        EXPECT_NEAR(int((back >> 16) & 0xFF), c.rgb.Blue, 2);
    }
    double h, l, s;
    RGBToHLS(0x0000FF, h, l, s);
    // The fractional form is the whole-number luminance over 255, hence 127/255 and not exactly
    // 0.5.
    EXPECT_DOUBLE_EQ(l, 127 / 255.0);
    EXPECT_EQ(HLSToRGB(h, l, s), HLSToRGB(RGBToHLS({255, 0, 0})));
}

TEST(Colors, PaletteHasRealColoursAndBelongsToOneWorkbook) {
    TXc12WorkbookColors colors;
    // The first eight entries are the basic colours, not black.
    EXPECT_EQ(colors.IndexColor(1), 0xFFFFFFu);
    EXPECT_EQ(colors.IndexColor(2), 0x0000FFu);
    EXPECT_EQ(colors.IndexColorRGB(2), 0xFF0000u);
    EXPECT_EQ(colors.IndexColor(8), 0x000000u);
    EXPECT_EQ(colors.IndexColor(10), 0x0000FFu);

    TXc12WorkbookColors other;
    other.SetIndexColor(10, 0x123456);
    EXPECT_EQ(IndexColorToXc12(10, other).ARGB, 0x123456u);
    EXPECT_EQ(IndexColorToXc12(10, colors).ARGB, 0x0000FFu);
    EXPECT_EQ(IndexColorToXc12(10).ARGB, 0x0000FFu); // the defaults
    other.SetSchemeColor(cscAccent2, 0x00AA00);
    TXc12Color c;
    ThemeColorToXc12(c, cscAccent2, 0, other);
    EXPECT_EQ(Xc12ColorToRGB(c, 0, other), 0x00AA00u);
    // The same colour resolved without the workbook gives the default accent, so a theme colour is
    // looked up anew on each resolution and the workbook must be passed every time.
    EXPECT_EQ(Xc12ColorToRGB(c, 0), 0x4D50C0u);
    other.FillDefaultColors();
    EXPECT_EQ(other.IndexColor(10), 0x0000FFu);
}

TEST(Colors, KindsEqualityAndResolution) {
    // Past the palette an index stays as given (a file's comment text
    // colour 81 is written back as 81) and shows as automatic.
    TXc12Color outOfRange = IndexColorToXc12(81);
    EXPECT_EQ(outOfRange.Indexed, TXc12IndexColor(81));
    EXPECT_EQ(outOfRange.ARGB, 0xF0000000u);
    // The second argument is the colour returned for automatic, so 0x77 comes back unchanged.
    EXPECT_EQ(Xc12ColorToRGB(outOfRange, 0x77), 0x77u);
    EXPECT_EQ(IndexColorToXc12(-1).Indexed, xcAutomatic);
    TXc12Color beyond = IndexColorToXc12(5);
    // Only the index is overwritten, and ARGB still holds the colour of entry 5. The fallback
    // result shows that the index decides, not the stored value.
    beyond.Indexed = TXc12IndexColor(66);
    EXPECT_EQ(Xc12ColorToRGB(beyond, 0x123), 0x123u);
    EXPECT_EQ(Xc12ColorToRGB(MakeXc12ColorAuto(5), 0x77), 0x77u);
    EXPECT_EQ(Xc12ColorToRGB(RGBColorToXc12(0xFF112233), 0), 0x112233u);

    TXc12Color a, b;
    // Tints 0.00003 apart count as equal, while 0.30001 and 0.3002, 0.00019 apart, do not.
    ThemeColorToXc12(a, cscAccent1, 0.30001);
    ThemeColorToXc12(b, cscAccent1, 0.30004);
    EXPECT_TRUE(Xc12ColorEqual(a, b));
    ThemeColorToXc12(b, cscAccent1, 0.3002);
    EXPECT_FALSE(Xc12ColorEqual(a, b));
    EXPECT_TRUE(Xc12ColorEqual(RGBColorToXc12(0x10), 0x10));
    // Both show as the same red, yet colours of different kinds are never equal here.
    EXPECT_FALSE(Xc12ColorEqual(IndexColorToXc12(2), RGBColorToXc12(0x0000FF)));
    EXPECT_TRUE(Xc12ColorEqual(MakeXc12ColorAuto(1), MakeXc12ColorAuto(2)));
    TXc12Color unassigned;
    unassigned.ColorType = exctUnassigned;
    // An unassigned colour does not even equal itself, so a search by equality cannot find one.
    EXPECT_FALSE(Xc12ColorEqual(unassigned, unassigned));
    EXPECT_EQ(Xc12ColorHash(IndexColorToXc12(3)), 4u);
    EXPECT_EQ(Xc12ColorHash(RGBColorToXc12(10)), 12u);
    EXPECT_EQ(TXc12ClrSchemeColorName[cscFolHLink], std::u16string(u"folHlink"));
}

// The RGB twins hold the same colours with red in bits 16 to 23 (the high
// byte kept).
TEST(Colors, TheRGBTwinsOfTheDefaultTables) {
    // Red and blue change places while green and the top byte stay: 0xBD814F becomes 0x4F81BD.
    auto swap = [](uint32_t c) {
        return (c & 0xFF000000u) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    for (int32_t i = 0; i < XC12_PALETTE_SIZE; ++i)
        EXPECT_EQ(TXc12DefaultIndexColorPaletteRGB[i], swap(TXc12DefaultIndexColorPalette[i])) << i;
    for (int32_t i = 0; i < XC12_SCHEME_SIZE; ++i)
        EXPECT_EQ(Xc12DefColorSchemeValsRGB[i], swap(Xc12DefColorSchemeVals[i])) << i;
    // Fixed values are checked too, as the loops would also pass if both tables held the same
    // wrong colour.
    EXPECT_EQ(TXc12DefaultIndexColorPaletteRGB[10], 0xFF0000u); // red
    EXPECT_EQ(Xc12DefColorSchemeValsRGB[cscAccent1], 0x4F81BDu);
    EXPECT_EQ(Xc12DefColorSchemeValsRGB[cscDk2], 0x1F497Du);
}

} // namespace
