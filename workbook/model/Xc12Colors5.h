#pragma once
// Colours of the style sheet: the colour record TXc12Color (automatic,
// indexed, RGB or theme colour with a tint), the indexed palette and theme
// colours of one workbook (TXc12WorkbookColors), and the conversion of a
// colour to a plain value through HLS.
//
// Byte orders: palettes, theme tables and the HLS conversions hold COLORREF
// values (red in the low byte); the API gives RGB values 0x00RRGGBB. An RGB
// colour keeps the value given to RGBColorToXc12 unchanged (OrigRGB).
#include <cstdint>

#include "base/wide_string.h"

enum TXc12ColorType : int32_t {
    exctAuto = 0,
    exctIndexed = 1,
    exctRgb = 2,
    exctTheme = 3,
    exctUnassigned = 4,
};

enum TXc12IndexColor : int32_t {
    xc0,
    xc1,
    xc2,
    xc3,
    xc4,
    xc5,
    xc6,
    xc7,
    xcBlack,
    xcWhite,
    xcRed,
    xcBrightGreen,
    xcBlue,
    xcYellow,
    xcPink,
    xcTurquoise,
    xcDarkRed,
    xcGreen,
    xcDarkBlue,
    xcBrownGreen,
    xcViolet,
    xcBlueGreen,
    xcGray25,
    xcGray50,
    xc24,
    xc25,
    xc26,
    xc27,
    xc28,
    xc29,
    xc30,
    xc31,
    xc32,
    xc33,
    xc34,
    xc35,
    xc36,
    xc37,
    xc38,
    xc39,
    xcSky,
    xcPaleTurquois,
    xcPaleGreen,
    xcLightYellow,
    xcPaleSky,
    xcRose,
    xcLilac,
    xcLightBrown,
    xcDarkSky,
    xcDarkTurquois,
    xcGrass,
    xcGold,
    xcLightOrange,
    xcOrange,
    xcDarkBlueGray,
    xcGray40,
    xcDarkGreenGray,
    xcEmerald,
    xcDarkGreen,
    xcOlive,
    xcBrown,
    xcCherry,
    xcIndigo,
    xcGray80,
    xcAutomatic,
};

enum TXc12ClrSchemeColor : int32_t {
    cscLt1,
    cscDk1,
    cscLt2,
    cscDk2,
    cscAccent1,
    cscAccent2,
    cscAccent3,
    cscAccent4,
    cscAccent5,
    cscAccent6,
    cscHLink,
    cscFolHLink,
    cscExtList,
};

constexpr int32_t XC12_PALETTE_SIZE = 66;
constexpr int32_t XC12_SCHEME_SIZE = 13;

// Element names of the theme colours ("lt1", "dk1", ... "extList").
extern const char16_t* const TXc12ClrSchemeColorName[XC12_SCHEME_SIZE];
// The default indexed palette and theme colours, COLORREF order.
extern const uint32_t TXc12DefaultIndexColorPalette[XC12_PALETTE_SIZE];
extern const uint32_t Xc12DefColorSchemeVals[XC12_SCHEME_SIZE];
// The same colours with red in bits 16 to 23.
extern const uint32_t TXc12DefaultIndexColorPaletteRGB[XC12_PALETTE_SIZE];
extern const uint32_t Xc12DefColorSchemeValsRGB[XC12_SCHEME_SIZE];

// A colour of the style sheet. Which of Auto, Indexed, OrigRGB and Theme is
// meaningful depends on ColorType; ARGB is the value resolved when the colour
// was made (palette or theme value, or the RGB value itself). An RGB colour
// read from a file keeps its alpha byte in OrigRGB and is written with it as
// it stands (ArgbAsRead), also alpha 00; one given through the API is
// 0x00RRGGBB and written opaque.
struct TXc12Color {
    uint32_t ARGB = 0;
    double Tint = 0;
    TXc12ColorType ColorType = exctAuto;
    bool Auto = false;
    TXc12IndexColor Indexed = xc0;
    uint32_t OrigRGB = 0;
    TXc12ClrSchemeColor Theme = cscLt1;
    bool ArgbAsRead = false;
};

// The indexed palette and theme colours of one workbook (each workbook has
// its own, so that one workbook's colours never show in another's). A new
// object holds the defaults; the reader replaces entries with the
// workbook's own.
class TXc12WorkbookColors {
public:
    TXc12WorkbookColors() { FillDefaultColors(); }
    // The default palette and theme colours.
    void FillDefaultColors();

    // Palette entry (COLORREF order); indexes outside 0..65 are ignored.
    uint32_t IndexColor(int32_t index) const;
    uint32_t IndexColorRGB(int32_t index) const;
    void SetIndexColor(int32_t index, uint32_t colorref);
    // Theme colour (COLORREF order).
    uint32_t SchemeColor(TXc12ClrSchemeColor theme) const;
    uint32_t SchemeColorRGB(TXc12ClrSchemeColor theme) const;
    void SetSchemeColor(TXc12ClrSchemeColor theme, uint32_t colorref);
    // Counts the changes of the palette and the theme colours.
    uint32_t ChangeCount() const { return FChangeCount; }

private:
    uint32_t FChangeCount = 0;
    // COLORREF order, and the same with red in bits 16 to 23.
    uint32_t Xc12IndexColorPalette[XC12_PALETTE_SIZE];
    uint32_t Xc12IndexColorPaletteRGB[XC12_PALETTE_SIZE];
    uint32_t Xc12DefColorScheme[XC12_SCHEME_SIZE];
    uint32_t Xc12DefColorSchemeRGB[XC12_SCHEME_SIZE];
};

// The default colours, for callers without a workbook.
const TXc12WorkbookColors& Xc12DefaultColors();

TXc12Color MakeXc12ColorAuto(uint32_t value);
TXc12Color RGBColorToXc12(uint32_t rgb);
void RGBColorToXc12(uint32_t rgb, TXc12Color& out);
// Indexes past 64 stay as given (81 is the comment text colour other programs
// write) and show as automatic, ARGB 0xF0000000; negative ones give the
// automatic index 64.
TXc12Color IndexColorToXc12(int32_t index, const TXc12WorkbookColors& colors = Xc12DefaultColors());
// The tint is clamped to -1..1.
void ThemeColorToXc12(TXc12Color& out, TXc12ClrSchemeColor theme, double tint,
                      const TXc12WorkbookColors& colors = Xc12DefaultColors());
// The plain colour: automatic gives def, indexed and theme colours come in
// COLORREF order, an RGB colour as its OrigRGB (low 24 bits).
uint32_t Xc12ColorToRGB(const TXc12Color& color, uint32_t def,
                        const TXc12WorkbookColors& colors = Xc12DefaultColors());
bool Xc12ColorEqual(const TXc12Color& a, const TXc12Color& b);
bool Xc12ColorEqual(const TXc12Color& color, uint32_t rgb);
bool Xc12ColorIsIndexColor(const TXc12Color& color);
uint32_t Xc12ColorHash(const TXc12Color& color);

struct TRGBRec {
    uint8_t Red = 0, Green = 0, Blue = 0;
};
struct THLSRec {
    uint8_t Hue = 0, Luminance = 0, Saturation = 0;
};

uint8_t Max3(uint8_t a, uint8_t b, uint8_t c);
uint8_t Min3(uint8_t a, uint8_t b, uint8_t c);
THLSRec RGBToHLS(TRGBRec rgb);
// COLORREF order result.
uint32_t HLSToRGB(THLSRec hls);
void RGBToHLS(uint32_t colorref, double& h, double& l, double& s);
uint32_t HLSToRGB(double h, double l, double s);
// Luminance byte moved towards 255 (tint > 0) or towards 0 (tint < 0).
uint8_t Lighten(uint8_t l, double tint);
uint8_t Darken(uint8_t l, double tint);
