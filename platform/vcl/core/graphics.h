#pragma once
// Colours and fonts as values, without any drawing: a colour is a Windows
// colour value (0x00BBGGRR, or a system colour: 0xFF000000 | the system colour
// index), and a font is the set of published font properties. The GUI layer
// draws with them.
#include <cstdint>
#include <string>

#include "platform/vcl/core/classes.h"

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// System colours: clSystemColor | the system colour index (0-30).
constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The colour names (clBlack ... clWhite, the system colours, clNone and
// clDefault), with which colour properties are streamed.
extern const TIdentMap ColorIdents;
// The character-set names (ANSI_CHARSET ... OEM_CHARSET).
extern const TIdentMap CharsetIdents;

constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t EASTEUROPE_CHARSET = 238;

enum TFontStyle : uint32_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// A set of font styles: bit (1 << style).
using TFontStyles = uint32_t;
constexpr TFontStyles font_style(TFontStyle style) {
    return TFontStyles(1) << style;
}
extern const TEnumInfo TFontStyleInfo;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
extern const TEnumInfo TFontPitchInfo;

// A font's properties. Size (points) and Height (pixels, negative for the
// character height) are two views of one value at 96 pixels per inch; the
// streaming keeps Height.
class TFont : public TPersistent {
public:
    static constexpr int PixelsPerInch = 96;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    void Assign(const TPersistent& source) override;

    int32_t Size() const;
    void SetSize(int32_t points);

    uint8_t Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    int32_t Height = -11;
    std::u16string Name = u"Tahoma";
    int32_t Orientation = 0;
    TFontPitch Pitch = fpDefault;
    TFontStyles Style = 0;
};
