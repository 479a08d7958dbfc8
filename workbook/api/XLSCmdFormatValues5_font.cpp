// The font setting of a format command and the platform's font: what a
// platform font states, and the setting's font (or any style-sheet font,
// TXc12Font::CopyToTFont) handed back as one. Kept
// apart from the other settings because the platform's colour names
// (clNone, clDefault) are not those of the package layer's compression
// levels.
#include "workbook/api/XLSCmdFormatValues5.h"

#include "platform/vcl/core/graphics.h"
#include "workbook/api/XLSUtils5.h"

namespace {

uint32_t PlatformToRGB(uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

} // namespace

void TXLSCmdFormatFont::Assign(const TFont& font) {
    ClearAssigned();
    SetDefault();
    const TXc12Font& def = *FFonts->GetDefaultFont();
    if (!font.Name.empty() && font.Name != def.GetName()) SetName(font.Name);
    if (double(font.Size()) != def.GetSize()) SetSize(font.Size());
    // System colours (clWindowText, the font's own default) and clDefault
    // name no colour of their own.
    if ((uint32_t(font.Color) & 0xFF000000u) == 0) {
        const uint32_t rgb = PlatformToRGB(uint32_t(font.Color));
        if (rgb != Xc12ColorToRGB(def.GetColor(), 0, Colors()))
            FColor.SetTColor(uint32_t(font.Color));
    }
    const bool bold = font.Style & font_style(fsBold);
    if (bold != bool(def.GetStyle() & Xc12FontStyleBit(xfsBold))) SetBold(bold);
    const bool italic = font.Style & font_style(fsItalic);
    if (italic != bool(def.GetStyle() & Xc12FontStyleBit(xfsItalic))) SetItalic(italic);
    SetUnderline((font.Style & font_style(fsUnderline)) ? xulSingle : xulNone);
}

void TXc12Font::CopyToTFont(TFont& font) const {
    font.Charset = uint8_t(GetCharset());
    font.Name = GetName();
    font.SetSize(int32_t(XLSRound(GetSize())));
    TFontStyles style = 0;
    if (GetStyle() & Xc12FontStyleBit(xfsBold)) style |= font_style(fsBold);
    if (GetStyle() & Xc12FontStyleBit(xfsItalic)) style |= font_style(fsItalic);
    if (GetUnderline() != xulNone) style |= font_style(fsUnderline);
    if (GetStyle() & Xc12FontStyleBit(xfsStrikeOut)) style |= font_style(fsStrikeOut);
    font.Style = style;
    font.Color = TColor(PlatformToRGB(GetColor().ARGB & 0xFFFFFFu));
}

bool TXc12Font::EqualTFont(const TFont& font) const {
    const TXc12FontStyles odd =
        Xc12FontStyleBit(xfsShadow) | Xc12FontStyleBit(xfsCondense) | Xc12FontStyleBit(xfsExtend);
    if ((GetStyle() & odd) || (GetUnderline() != xulNone && GetUnderline() != xulSingle))
        return false;
    TFontStyles style = 0;
    if (GetStyle() & Xc12FontStyleBit(xfsBold)) style |= font_style(fsBold);
    if (GetStyle() & Xc12FontStyleBit(xfsItalic)) style |= font_style(fsItalic);
    if (GetUnderline() == xulSingle) style |= font_style(fsUnderline);
    if (GetStyle() & Xc12FontStyleBit(xfsStrikeOut)) style |= font_style(fsStrikeOut);
    // The colour's word without its alpha byte: a file's RGB colour states
    // one, the platform's colour has none.
    return SameTextAscii(GetName(), font.Name) && GetCharset() == font.Charset &&
           style == font.Style && GetSubSuperscript() == xssNone &&
           GetColor().ColorType == exctRgb &&
           (GetColor().ARGB & 0xFFFFFFu) == PlatformToRGB(uint32_t(font.Color)) &&
           double(font.Size()) == GetSize();
}

TXc12Font* TXc12Fonts::Find(const TFont& font) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (TXc12Font* f = GetItems(i); f && f->EqualTFont(font)) return f;
    return nullptr;
}

void TXLSCmdFormatFont::CopyToTFont(TFont& font) const {
    FFont.CopyToTFont(font);
}
