#pragma once
// Colours on the screen: the system colour table, ColorToRGB and the
// conversions between Windows colour values and Qt's colours.
//
// A Windows colour value is 0x00BBGGRR, or a system colour: 0xFF000000 | the
// system colour index. The system colours come from a QPalette that the
// application sets (SetSystemPalette); until it sets one, a fixed light
// palette serves, so drawing gives the same pixels on every machine.
#include <QColor>
#include <QPalette>
#include <cstdint>

#include "platform/vcl/core/graphics.h"

constexpr TColor RGB(int red, int green, int blue) {
    return TColor(uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF) << 16);
}
constexpr int GetRValue(TColor color) {
    return int(uint32_t(color) & 0xFF);
}
constexpr int GetGValue(TColor color) {
    return int(uint32_t(color) >> 8 & 0xFF);
}
constexpr int GetBValue(TColor color) {
    return int(uint32_t(color) >> 16 & 0xFF);
}

// The number of system colour indexes (0-30).
constexpr int SystemColorCount = 31;

// The colour of a system colour index as an RGB value; 0 (black) for an
// index outside the table.
TColor GetSysColor(int index);

// A colour as an RGB value: a system colour is looked up in the table, any
// other value is returned as it is (clNone too: callers test for it).
inline TColor ColorToRGB(TColor color) {
    return color < 0 ? GetSysColor(color & 0xFF) : color;
}

// A Windows colour value (0x00BBGGRR) as an RGB value (0x00RRGGBB), and back:
// a system colour is resolved first, then red and blue change places and the
// top byte is dropped.
inline uint32_t BgrToRgb(TColor color) {
    const auto c = uint32_t(ColorToRGB(color));
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

// The palette the system colours are taken from. Setting one rebuilds the
// table; DefaultSystemPalette() is the fixed light palette used until then.
void SetSystemPalette(const QPalette& palette);
const QPalette& SystemPalette();
QPalette DefaultSystemPalette();

// A resolved colour as an opaque Qt colour value (the top byte of the colour
// is ignored, as GDI does for a COLORREF).
inline QRgb ColorToQRgb(TColor color) {
    const auto c = uint32_t(ColorToRGB(color));
    return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}
inline QColor ColorToQColor(TColor color) {
    return QColor::fromRgb(ColorToQRgb(color));
}
// A Qt colour as a Windows colour value (the alpha is dropped).
inline TColor QColorToColor(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}
