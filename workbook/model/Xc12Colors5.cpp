/*
 * Keeps a workbook's indexed palette and theme colours, builds colour records from automatic,
 * indexed, RGB or theme input, and resolves such a record to a plain value. The two table setters
 * store every colour in both byte orders and count the change, so readers of either order see the
 * same colour. A record holds the ARGB found when it was made, but Xc12ColorToRGB ignores that
 * copy and looks indexed and theme colours up again, so later table changes show. Only there is a
 * theme tint applied: the base colour goes through RGBToHLS, Lighten or Darken, and back through
 * HLSToRGB.
 */
#include "workbook/model/Xc12Colors5.h"

#include <algorithm>
#include <cmath>

#include "workbook/api/XLSUtils5.h"

// Indexed by TXc12ClrSchemeColor, so the order must follow that enum: light comes before dark,
// with lt1 at 0 and dk1 at 1.
const char16_t* const TXc12ClrSchemeColorName[XC12_SCHEME_SIZE] = {
    u"lt1",     u"dk1",     u"lt2",     u"dk2",   u"accent1",  u"accent2", u"accent3",
    u"accent4", u"accent5", u"accent6", u"hlink", u"folHlink", u"extList"};

// The 8 basic colours, then the 56 colours of the spreadsheet format's default
// indexed palette, then two system entries.
const uint32_t TXc12DefaultIndexColorPalette[XC12_PALETTE_SIZE] = {
    0x000000, 0xFFFFFF,   0x0000FF,  0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000000,
    0xFFFFFF, 0x0000FF,   0x00FF00,  0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000080, 0x008000,
    0x800000, 0x008080,   0x800080,  0x808000, 0xC0C0C0, 0x808080, 0xFF9999, 0x663399, 0xCCFFFF,
    0xFFFFCC, 0x660066,   0x8080FF,  0xCC6600, 0xFFCCCC, 0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00,
    0x800080, 0x000080,   0x808000,  0xFF0000, 0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99,
    0xCC99FF, 0xFF99CC,   0x99CCFF,  0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF,
    0x996666, 0x969696,   0x663300,  0x669933, 0x003300, 0x003333, 0x003399, 0x663399, 0x993333,
    0x333333, 0x0F000000, 0x0F000000};

// The default office theme.
const uint32_t Xc12DefColorSchemeVals[XC12_SCHEME_SIZE] = {
    0xFFFFFF, 0x000000, 0xE1ECEE, 0x7D491F, 0xBD814F, 0x4D50C0, 0x59BB9B,
    0xA26480, 0xC6AC4B, 0x4696F7, 0xFF0000, 0x800080, 0x7F7F7F};

// The same colours with red in bits 16 to 23.
const uint32_t TXc12DefaultIndexColorPaletteRGB[XC12_PALETTE_SIZE] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000,
    0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC,
    0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF,
    0x800080, 0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF,
    0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600,
    0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399,
    0x333333, 0x0F000000, 0x0F000000};
// Must match Xc12DefColorSchemeVals entry by entry: 0x7D491F at position 3 there is 0x1F497D here.
const uint32_t Xc12DefColorSchemeValsRGB[XC12_SCHEME_SIZE] = {
    0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6,
    0xF79646, 0x0000FF, 0x800080, 0x7F7F7F};

namespace {

// Swaps red and blue, keeping the high byte.
uint32_t SwapRB(uint32_t c) {
    return (c & 0xFF000000u) | TColorToRGB(c);
}

// Takes a wide signed value so that results outside a byte saturate; a bare cast would turn 300
// into 44.
uint8_t ClampByte(int64_t v) {
    return uint8_t(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

// The constructor relies on these loops to fill the four arrays, which have no initializers. Going
// through the setters fills both byte orders and counts 66 + 13 = 79 changes, so a new object does
// not start at 0.
void TXc12WorkbookColors::FillDefaultColors() {
    for (int32_t i = 0; i < XC12_PALETTE_SIZE; ++i)
        SetIndexColor(i, TXc12DefaultIndexColorPalette[i]);
    for (int32_t i = 0; i < XC12_SCHEME_SIZE; ++i)
        SetSchemeColor(TXc12ClrSchemeColor(i), Xc12DefColorSchemeVals[i]);
}

// An index outside the palette gives 0, which a caller cannot tell from a black entry.
uint32_t TXc12WorkbookColors::IndexColor(int32_t index) const {
    return index >= 0 && index < XC12_PALETTE_SIZE ? Xc12IndexColorPalette[index] : 0;
}

uint32_t TXc12WorkbookColors::IndexColorRGB(int32_t index) const {
    return index >= 0 && index < XC12_PALETTE_SIZE ? Xc12IndexColorPaletteRGB[index] : 0;
}

// Counts a change even when the stored value is the same as before; an index outside the palette
// changes and counts nothing.
void TXc12WorkbookColors::SetIndexColor(int32_t index, uint32_t colorref) {
    if (index < 0 || index >= XC12_PALETTE_SIZE) return;
    Xc12IndexColorPalette[index] = colorref;
    Xc12IndexColorPaletteRGB[index] = SwapRB(colorref);
    ++FChangeCount;
}

uint32_t TXc12WorkbookColors::SchemeColor(TXc12ClrSchemeColor theme) const {
    return theme >= 0 && theme < XC12_SCHEME_SIZE ? Xc12DefColorScheme[theme] : 0;
}

uint32_t TXc12WorkbookColors::SchemeColorRGB(TXc12ClrSchemeColor theme) const {
    return theme >= 0 && theme < XC12_SCHEME_SIZE ? Xc12DefColorSchemeRGB[theme] : 0;
}

void TXc12WorkbookColors::SetSchemeColor(TXc12ClrSchemeColor theme, uint32_t colorref) {
    if (theme < 0 || theme >= XC12_SCHEME_SIZE) return;
    Xc12DefColorScheme[theme] = colorref;
    Xc12DefColorSchemeRGB[theme] = SwapRB(colorref);
    ++FChangeCount;
}

// Built on the first call and kept until the program ends, so the reference may be held.
const TXc12WorkbookColors& Xc12DefaultColors() {
    static const TXc12WorkbookColors defaults;
    return defaults;
}

TXc12Color MakeXc12ColorAuto(uint32_t value) {
    TXc12Color c;
    c.ColorType = exctAuto;
    c.Auto = true;
    // Kept for information only: Xc12ColorToRGB returns the caller's default for an automatic
    // colour, and Xc12ColorEqual does not compare this value.
    c.ARGB = value;
    return c;
}

TXc12Color RGBColorToXc12(uint32_t rgb) {
    TXc12Color c;
    RGBColorToXc12(rgb, c);
    return c;
}

// Auto, Indexed and Theme of a reused record keep their old values; ColorType tells readers to
// ignore them.
void RGBColorToXc12(uint32_t rgb, TXc12Color& out) {
    out.ColorType = exctRgb;
    out.OrigRGB = rgb;
    out.ARGB = rgb;
    out.Tint = 0;
    out.ArgbAsRead = false;
}

TXc12Color IndexColorToXc12(int32_t index, const TXc12WorkbookColors& colors) {
    TXc12Color c;
    c.ColorType = exctIndexed;
    c.Tint = 0;
    if (index >= 0 && index <= xcAutomatic) {
        c.Indexed = TXc12IndexColor(index);
        c.ARGB = colors.IndexColor(index);
    } else {
        // Past the palette (81, the text colour of comments in files of
        // other programs) the index stays as given and shows as automatic.
        c.Indexed = index >= 0 ? TXc12IndexColor(index) : xcAutomatic;
        c.ARGB = 0xF0000000u;
    }
    return c;
}

void ThemeColorToXc12(TXc12Color& out, TXc12ClrSchemeColor theme, double tint,
                      const TXc12WorkbookColors& colors) {
    out.ColorType = exctTheme;
    out.Theme = theme;
    out.ARGB = colors.SchemeColor(theme);
    // NaN is tested first because std::clamp would let it through.
    out.Tint = std::isnan(tint) ? 0 : std::clamp(tint, -1.0, 1.0);
}

uint32_t Xc12ColorToRGB(const TXc12Color& color, uint32_t def, const TXc12WorkbookColors& colors) {
    switch (color.ColorType) {
    case exctAuto:
        return def;
    case exctIndexed:
        // Checked here because IndexColor would give 0 for such an index, where the caller's
        // default is wanted.
        if (color.Indexed < 0 || color.Indexed >= XC12_PALETTE_SIZE) return def;
        return colors.IndexColor(color.Indexed);
    case exctRgb:
        // Drops the alpha byte a file colour may carry: 0xFF112233 gives 0x112233.
        return color.OrigRGB & 0xFFFFFF;
    case exctTheme: {
        uint32_t base = colors.SchemeColor(color.Theme);
        // Returns before the HLS round trip, which loses precision: pure red would come back as
        // 253, 1, 1.
        if (color.Tint == 0) return base;
        // White with tint -0.25 has luminance 255, darkened to 191, and so gives 0xBFBFBF.
        THLSRec hls = RGBToHLS({uint8_t(base), uint8_t(base >> 8), uint8_t(base >> 16)});
        hls.Luminance =
            color.Tint > 0 ? Lighten(hls.Luminance, color.Tint) : Darken(hls.Luminance, color.Tint);
        return HLSToRGB(hls);
    }
    default:
        return 0;
    }
}

bool Xc12ColorEqual(const TXc12Color& a, const TXc12Color& b) {
    if (a.ColorType != b.ColorType) return false;
    switch (a.ColorType) {
    case exctAuto:
        return true;
    case exctIndexed:
        return a.Indexed == b.Indexed;
    case exctRgb:
        // ArgbAsRead counts because it decides how alpha is written: 0x00112233 keeps alpha 00
        // when read from a file but is written opaque when set through the API.
        return a.OrigRGB == b.OrigRGB && a.ArgbAsRead == b.ArgbAsRead;
    case exctTheme:
        return a.Theme == b.Theme && std::fabs(a.Tint - b.Tint) < 0.0001;
    default:
        return false;
    }
}

// Compares all 32 bits, so a file colour 0xFF112233 does not equal 0x112233, nor does a theme
// colour that resolves to the same value.
bool Xc12ColorEqual(const TXc12Color& color, uint32_t rgb) {
    return color.ColorType == exctRgb && color.OrigRGB == rgb;
}

bool Xc12ColorIsIndexColor(const TXc12Color& color) {
    return color.ColorType == exctIndexed;
}

// Different colours may share a hash (automatic and index 0 both give 1), so a match still has to
// be confirmed by comparing.
uint32_t Xc12ColorHash(const TXc12Color& color) {
    switch (color.ColorType) {
    case exctAuto:
        return 1;
    case exctIndexed:
        return 1 + uint32_t(color.Indexed);
    case exctRgb:
        return 2 + color.OrigRGB;
    case exctTheme:
        return 3 + uint32_t(color.Theme) + uint32_t(XLSRound(color.Tint * 10000));
    default:
        return 4;
    }
}

uint8_t Max3(uint8_t a, uint8_t b, uint8_t c) {
    return std::max({a, b, c});
}
uint8_t Min3(uint8_t a, uint8_t b, uint8_t c) {
    return std::min({a, b, c});
}

THLSRec RGBToHLS(TRGBRec rgb) {
    int32_t r = rgb.Red, g = rgb.Green, b = rgb.Blue;
    int32_t mx = Max3(rgb.Red, rgb.Green, rgb.Blue), mn = Min3(rgb.Red, rgb.Green, rgb.Blue);
    THLSRec out;
    int32_t l = (mx + mn) / 2;
    out.Luminance = uint8_t(l);
    // Greys keep hue and saturation 0; leaving here also avoids dividing by d = 0 below.
    if (mx == mn) return out;
    int32_t d = mx - mn;
    int32_t s = l < 128 ? (d * 256) / (mx + mn) : (d * 256) / (512 - mx - mn);
    // Pure red gives 255 * 256 / 255 = 256, which would wrap to 0 and turn it grey.
    out.Saturation = uint8_t(std::min(s, 255));
    int32_t h;
    if (r == mx)
        h = ((g - b) * 256) / d;
    else if (g == mx)
        h = ((b - r) * 256) / d + 512;
    else
        h = ((r - g) * 256) / d + 1024;
    // Red, green and blue start at 0, 512 and 1024, hence hues 0, 85 and 170. A red leaning to
    // blue is negative and wraps round the circle: (255, 0, 128) gives -128, then -21, stored as
    // 235.
    out.Hue = uint8_t(h / 6); // low byte
    return out;
}

uint32_t HLSToRGB(THLSRec hls) {
    int32_t l = hls.Luminance, s = hls.Saturation, hue = hls.Hue;
    if (s == 0) return uint32_t(l) | (uint32_t(l) << 8) | (uint32_t(l) << 16);
    // m2 and m1 are the highest and lowest channel levels, lying evenly about the luminance. For
    // luminance 127 and saturation 255 they are 253 and 1.
    int32_t m2 = l < 128 ? (l * (s + 256)) / 256 : l + s - (l * s) / 256;
    int32_t m1 = 2 * l - m2;
    int32_t k = (m2 - m1) * 6;
    auto v = [&](int32_t h) {
        if (h < 0) h += 256;
        if (h > 256) h -= 256;
        int32_t r;
        // Over a circle of 256 the level rises during the first sixth, stays at m2 up to the half,
        // falls during the next sixth and then rests at m1.
        if (h < 43)
            r = m1 + (k * h) / 256;
        else if (h < 128)
            r = m2;
        else if (h < 171)
            r = m1 + (k * (170 - h)) / 256;
        else
            r = m1;
        // Luminance and saturation of 255 make m2 256, which would become 0 without the clamp.
        return uint32_t(ClampByte(r));
    };
    return v(hue + 85) | (v(hue) << 8) | (v(hue - 85) << 16);
}

void RGBToHLS(uint32_t colorref, double& h, double& l, double& s) {
    THLSRec hls = RGBToHLS({uint8_t(colorref), uint8_t(colorref >> 8), uint8_t(colorref >> 16)});
    h = hls.Hue / 255.0;
    l = hls.Luminance / 255.0;
    s = hls.Saturation / 255.0;
}

// Expects values in 0..1; beyond that the mask wraps instead of clamping, so 1.2 becomes 306 and
// then 50.
uint32_t HLSToRGB(double h, double l, double s) {
    auto byte = [](double v) { return uint8_t(XLSRound(v * 255.0) & 0xFF); };
    return HLSToRGB(THLSRec{byte(h), byte(l), byte(s)});
}

// Equals l * (1 - tint) + 255 * tint: 100 with tint 0.4 gives 60 + 102 = 162.
uint8_t Lighten(uint8_t l, double tint) {
    return ClampByte(XLSRound(l * (1 - tint) - (1 - tint) * 255 + 255));
}

// The tint comes in with its minus sign: 100 with -0.25 gives 75.
uint8_t Darken(uint8_t l, double tint) {
    return ClampByte(XLSRound(l * (1 + tint)));
}
