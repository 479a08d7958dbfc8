#include "platform/vcl/core/graphics.h"

#include <cmath>

const TIdentMap ColorIdents{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {clSystemColor | 0, "clScrollBar"},
    {clSystemColor | 1, "clBackground"},
    {clSystemColor | 2, "clActiveCaption"},
    {clSystemColor | 3, "clInactiveCaption"},
    {clSystemColor | 4, "clMenu"},
    {clWindow, "clWindow"},
    {clSystemColor | 6, "clWindowFrame"},
    {clSystemColor | 7, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clSystemColor | 9, "clCaptionText"},
    {clSystemColor | 10, "clActiveBorder"},
    {clSystemColor | 11, "clInactiveBorder"},
    {clSystemColor | 12, "clAppWorkSpace"},
    {clSystemColor | 13, "clHighlight"},
    {clSystemColor | 14, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clSystemColor | 16, "clBtnShadow"},
    {clSystemColor | 17, "clGrayText"},
    {clSystemColor | 18, "clBtnText"},
    {clSystemColor | 19, "clInactiveCaptionText"},
    {clSystemColor | 20, "clBtnHighlight"},
    {clSystemColor | 21, "cl3DDkShadow"},
    {clSystemColor | 22, "cl3DLight"},
    {clSystemColor | 23, "clInfoText"},
    {clSystemColor | 24, "clInfoBk"},
    {clSystemColor | 26, "clHotLight"},
    {clSystemColor | 27, "clGradientActiveCaption"},
    {clSystemColor | 28, "clGradientInactiveCaption"},
    {clSystemColor | 29, "clMenuHighlight"},
    {clSystemColor | 30, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

const TIdentMap CharsetIdents{{
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
}};

const TEnumInfo TFontStyleInfo{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
const TEnumInfo TFontPitchInfo{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};

const TClassInfo& TFont::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("TFont", &TPersistent::StaticClassInfo());
        TClassRegistrar<TFont> r(i);
        r.Integer("Charset",
                  {[](const TFont& f) { return int32_t(f.Charset); },
                   [](TFont& f, const int32_t& v) { f.Charset = uint8_t(v); }},
                  {}, &CharsetIdents);
        r.Integer("Color", field(&TFont::Color), {}, &ColorIdents);
        r.Integer("Height", field(&TFont::Height));
        r.String("Name", field(&TFont::Name));
        r.Integer("Orientation", field(&TFont::Orientation), 0);
        r.Enumeration("Pitch", field(&TFont::Pitch), TFontPitchInfo, fpDefault);
        r.Integer("Size", {[](const TFont& f) { return f.Size(); },
                           [](TFont& f, const int32_t& v) { f.SetSize(v); }})
            .stored = [](const TPersistent&) { return false; };
        r.Set("Style", field(&TFont::Style), TFontStyleInfo);
        return i;
    }();
    return info;
}

void TFont::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TFont*>(&source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    Charset = other->Charset;
    Color = other->Color;
    Height = other->Height;
    Name = other->Name;
    Orientation = other->Orientation;
    Pitch = other->Pitch;
    Style = other->Style;
}

int32_t TFont::Size() const {
    return -int32_t(std::lround(Height * 72.0 / PixelsPerInch));
}

void TFont::SetSize(int32_t points) {
    Height = -int32_t(std::lround(points * double(PixelsPerInch) / 72.0));
}
