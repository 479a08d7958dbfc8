/*
 * Holds the name tables for colours, character sets and font enumerations, and describes a font's
 * published properties. TFont::StaticClassInfo ties each property to a field or to a getter and
 * setter. Height is the one stored measure of the font's size; Size and SetSize convert it to and
 * from points.
 */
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
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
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

// A name's position is its enumerator's value, so both lists follow the enum order: fsUnderline is
// 2, the third name, and bit 4 in Style.
const TEnumInfo TFontStyleInfo{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
const TEnumInfo TFontPitchInfo{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};

// Built once, on the first call; inherits_from compares addresses, so callers must all get this
// same object.
const TClassInfo& TFont::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("TFont", &TPersistent::StaticClassInfo());
        TClassRegistrar<TFont> r(i);
        // Charset is a uint8_t while Integer needs int32_t access, so field() does not fit and two
        // functions convert.
        r.Integer("Charset",
                  {[](const TFont& f) { return int32_t(f.Charset); },
                   [](TFont& f, const int32_t& v) { f.Charset = uint8_t(v); }},
                  {}, &CharsetIdents);
        r.Integer("Color", field(&TFont::Color), {}, &ColorIdents);
        r.Integer("Height", field(&TFont::Height));
        r.String("Name", field(&TFont::Name));
        r.Integer("Orientation", field(&TFont::Orientation), 0);
        r.Enumeration("Pitch", field(&TFont::Pitch), TFontPitchInfo, fpDefault);
        // Size is never written, as Height already carries it, but its setter still accepts one.
        // Set stored through the returned reference at once: adding another property can move the
        // vector's elements.
        r.Integer("Size", {[](const TFont& f) { return f.Size(); },
                           [](TFont& f, const int32_t& v) { f.SetSize(v); }})
            .stored = [](const TPersistent&) { return false; };
        r.Set("Style", field(&TFont::Style), TFontStyleInfo);
        return i;
    }();
    return info;
}

// A source that is not a TFont goes to the base class. A new field must be copied here too.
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

// The sign flips because character heights are negative: -11 gives 11 * 72 / 96 = 8.25, so 8
// points.
int32_t TFont::Size() const {
    return -int32_t(std::lround(Height * 72.0 / PixelsPerInch));
}

// 8 points give 10.67, stored as -11. Points survive the round trip, but a height may not: -10
// reads as 8 points, which sets -11.
void TFont::SetSize(int32_t points) {
    Height = -int32_t(std::lround(points * double(PixelsPerInch) / 72.0));
}
