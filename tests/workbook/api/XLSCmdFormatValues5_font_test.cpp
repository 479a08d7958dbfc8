// The font setting of a format command and the platform's font: a platform
// font states what differs from the default font, the merge gives the cells
// what it states, and the setting hands its font back as a platform font.
// Kept apart from the workbook's tests: the platform's colour names are not
// the package layer's compression levels.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "cell_store_fixture.h"
#include "platform/vcl/core/graphics.h"
#include "workbook/api/XLSCmdFormatValues5.h"
#include "workbook/api/XLSFormattedObj5.h"

namespace {

TEST(CmdFormatFont, APlatformFontStatesWhatDiffersAndComesBackTheSame) {
    CellStoreFixture fx;
    TXLSCmdFormatFont setting(nullptr, fx.styles.FFonts.get());
    const TXc12Font& def = *fx.styles.FFonts->GetDefaultFont();

    // The platform's default text colour (a system colour) is the default's.
    TFont font;
    font.Name = def.GetName();
    font.SetSize(int32_t(def.GetSize()));
    ASSERT_EQ(double(font.Size()), def.GetSize());
    setting.Assign(font);
    for (int32_t p = 0; p < CMD_FONT_PROPS; ++p)
        EXPECT_EQ(setting.Assigned(TCmdFmtFontProp(p)), p == cffpUnderline) << p;

    font.Name = u"Arial";
    font.SetSize(14);
    font.Color = TColor(0x0000FF); // red, in the platform's byte order
    font.Style = font_style(fsBold) | font_style(fsUnderline);
    setting.Assign(font);
    for (TCmdFmtFontProp p : {cffpName, cffpSize, cffpColor, cffpStyle, cffpUnderline})
        EXPECT_TRUE(setting.Assigned(p)) << p;
    EXPECT_FALSE(setting.Assigned(cffpCharset));
    EXPECT_FALSE(setting.Assigned(cffpSubSuperscript));

    // What the cells get: the stated properties over their own font.
    TXc12Font current, result;
    current.Assign(def);
    current.SetCharset(238);
    setting.Merge(current, result);
    EXPECT_EQ(result.GetName(), u"Arial");
    EXPECT_EQ(result.GetSize(), 14);
    EXPECT_EQ(Xc12ColorToRGB(result.GetColor(), 0, fx.styles.Colors()), 0xFF0000u);
    EXPECT_EQ(result.GetUnderline(), xulSingle);
    EXPECT_EQ(result.GetStyle(), Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(result.GetCharset(), 238);

    // Back to a platform font: any underline, strike-out, whole points
    // (halves to the even neighbour), the colour in the platform's order.
    setting.SetUnderline(xulDouble);
    setting.SetStyle(Xc12FontStyleBit(xfsItalic) | Xc12FontStyleBit(xfsStrikeOut));
    setting.SetSize(10.5);
    setting.SetCharset(238);
    TFont back;
    setting.CopyToTFont(back);
    EXPECT_EQ(back.Name, u"Arial");
    EXPECT_EQ(back.Size(), 10);
    EXPECT_EQ(back.Color, TColor(0x0000FF));
    EXPECT_EQ(back.Charset, 238);
    EXPECT_EQ(back.Style,
              font_style(fsItalic) | font_style(fsUnderline) | font_style(fsStrikeOut));

    // A cell cursor hands no font on.
    const auto fields = [](const TFont& f) {
        return std::make_tuple(f.Name, f.Height, f.Style, f.Color, f.Charset);
    };
    const auto before = fields(back);
    fx.store.StoreFloat(0, 0, fx.xfs[0], 1);
    TXLSCell cell(&fx.styles, &fx.store);
    ASSERT_NE(cell.GetItems(0, 0), nullptr);
    cell.CopyToTFont(back);
    EXPECT_EQ(fields(back), before);
}

// A platform font is a style-sheet font when it shows the same: name (in
// any case), character set, bold, italic, a single underline, strike-out,
// the RGB colour and the whole points; the font list finds the first such
// font. What a platform font cannot show (a double underline, a shadow,
// sub- or superscript, a theme colour, half points) is never equal.
TEST(CmdFormatFont, APlatformFontEqualsTheFontItShows) {
    CellStoreFixture fx;
    TXc12Font font;
    font.Assign(*fx.styles.FFonts->GetDefaultFont());
    font.SetName(u"Arial");
    font.SetSize(12);
    font.SetCharset(238);
    font.SetStyle(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsStrikeOut));
    font.SetUnderline(xulSingle);
    font.SetColor(RGBColorToXc12(0x336699));
    TFont shown;
    font.CopyToTFont(shown);
    EXPECT_TRUE(font.EqualTFont(shown));
    shown.Name = u"ARIAL";
    EXPECT_TRUE(font.EqualTFont(shown));
    const std::vector<std::pair<const char*, std::function<void(TXc12Font&)>>> changes = {
        {"name", [](TXc12Font& f) { f.SetName(u"Tahoma"); }},
        {"size", [](TXc12Font& f) { f.SetSize(12.5); }},
        {"charset", [](TXc12Font& f) { f.SetCharset(0); }},
        {"italic", [](TXc12Font& f) { f.SetStyle(f.GetStyle() | Xc12FontStyleBit(xfsItalic)); }},
        {"shadow", [](TXc12Font& f) { f.SetStyle(f.GetStyle() | Xc12FontStyleBit(xfsShadow)); }},
        {"double underline", [](TXc12Font& f) { f.SetUnderline(xulDouble); }},
        {"no underline", [](TXc12Font& f) { f.SetUnderline(xulNone); }},
        {"superscript", [](TXc12Font& f) { f.SetSubSuperscript(xssSuperscript); }},
        {"colour", [](TXc12Font& f) { f.SetColor(RGBColorToXc12(0x336698)); }},
        {"theme colour",
         [](TXc12Font& f) {
             TXc12Color c;
             ThemeColorToXc12(c, cscAccent1, 0);
             f.SetColor(c);
         }},
    };
    for (const auto& [what, change] : changes) {
        TXc12Font other;
        other.Assign(font);
        change(other);
        EXPECT_FALSE(other.EqualTFont(shown)) << what;
    }
    // The list's first font the platform font shows.
    EXPECT_EQ(fx.styles.FFonts->Find(shown), nullptr);
    TXc12Font* added = fx.styles.FFonts->Add();
    added->Assign(font);
    EXPECT_EQ(fx.styles.FFonts->Find(shown), added);
}

} // namespace
