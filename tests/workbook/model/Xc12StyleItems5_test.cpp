#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12StyleItems5.h"

namespace {

// An alignment's setters make its hash be computed again, and every one of
// the seven values takes part in equality.
TEST(StyleItems, AlignmentSettersChangeValueAndHash) {
    TXc12CellAlignment a;
    const uint32_t before = a.HashKey();
    EXPECT_TRUE(a.FHashValid);
    a.SetRotation(90);
    EXPECT_FALSE(a.FHashValid);
    EXPECT_EQ(a.HashKey(), before + 90);

    using Setter = void (*)(TXc12CellAlignment&);
    const Setter setters[] = {
        [](TXc12CellAlignment& x) { x.SetHorizAlignment(chaCenter); },
        [](TXc12CellAlignment& x) { x.SetVertAlignment(cvaTop); },
        [](TXc12CellAlignment& x) { x.SetRotation(45); },
        [](TXc12CellAlignment& x) { x.SetOptions(1u << foWrapText); },
        [](TXc12CellAlignment& x) { x.SetIndent(2); },
        [](TXc12CellAlignment& x) { x.SetRelativeIndent(-1); },
        [](TXc12CellAlignment& x) { x.SetReadingOrder(xroRightToLeft); },
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        SCOPED_TRACE(i);
        TXc12CellAlignment plain, changed;
        setters[i](changed);
        EXPECT_FALSE(plain.Equal(changed));
        plain.Assign(changed);
        EXPECT_TRUE(plain.Equal(changed));
    }
    TXc12CellAlignment b;
    b.SetHorizAlignment(chaJustify);
    b.SetVertAlignment(cvaCenter);
    b.SetIndent(3);
    b.SetRelativeIndent(1);
    b.SetReadingOrder(xroLeftToRight);
    b.SetOptions(1u << foShrinkToFit);
    EXPECT_EQ(b.GetHorizAlignment(), chaJustify);
    EXPECT_EQ(b.GetVertAlignment(), cvaCenter);
    EXPECT_EQ(b.GetIndent(), 3);
    EXPECT_EQ(b.GetRelativeIndent(), 1);
    EXPECT_EQ(b.GetReadingOrder(), xroLeftToRight);
    EXPECT_EQ(b.GetOptions(), 1u << foShrinkToFit);
    EXPECT_EQ(b.GetRotation(), 0);
    EXPECT_TRUE(b.IsWrapText()); // justified text wraps
}

// The named edges are the border's own: changing one through its getter
// or its setter changes the border's value.
TEST(StyleItems, BorderEdgesByName) {
    TXc12Border border, other;
    using Getter = TXc12BorderPr* (TXc12Border::*)();
    using Setter = void (TXc12Border::*)(const TXc12BorderPr&);
    const struct {
        Getter get;
        Setter set;
        int32_t edge; // position in Edge()
    } edges[] = {
        {&TXc12Border::GetLeft, &TXc12Border::SetLeft, 0},
        {&TXc12Border::GetTop, &TXc12Border::SetTop, 1},
        {&TXc12Border::GetRight, &TXc12Border::SetRight, 2},
        {&TXc12Border::GetBottom, &TXc12Border::SetBottom, 3},
        {&TXc12Border::GetDiagonal, &TXc12Border::SetDiagonal, 4},
        {&TXc12Border::GetHorizontal, &TXc12Border::SetHorizontal, 5},
        {&TXc12Border::GetVertical, &TXc12Border::SetVertical, 6},
    };
    TXc12BorderPr thickRed;
    thickRed.SetStyle(cbsThick);
    thickRed.SetColor(RGBColorToXc12(0xFF0000));
    for (const auto& e : edges) {
        SCOPED_TRACE(e.edge);
        border.Clear();
        other.Clear();
        EXPECT_EQ((border.*e.get)(), border.Edge(e.edge));
        (border.*e.set)(thickRed);
        EXPECT_EQ(border.Edge(e.edge)->GetStyle(), cbsThick);
        EXPECT_EQ(border.Edge(e.edge)->GetColorRGB(), 0xFF0000u);
        EXPECT_FALSE(border.Equal(other));
        (other.*e.get)()->SetStyle(cbsThick);
        (other.*e.get)()->SetColor(thickRed.GetColor());
        EXPECT_TRUE(border.Equal(other));
    }
    // The setter copies: changing the edge given afterwards changes nothing.
    thickRed.SetStyle(cbsHair);
    EXPECT_EQ(border.GetVertical()->GetStyle(), cbsThick);
}

// A fill given a gradient becomes a gradient fill, compared by its stops;
// taking the gradient away makes it a pattern fill again.
TEST(StyleItems, GradientFillAndStops) {
    auto gradient = std::make_unique<TXc12GradientFill>();
    TXc12GradientStop& first = gradient->GetStops().Add();
    first.SetColor(RGBColorToXc12(0x0000FF));
    first.SetPosition(0);
    TXc12GradientStop& second = gradient->GetStops().Add();
    second.SetColor(RGBColorToXc12(0xFFFFFF));
    second.SetPosition(1);
    EXPECT_EQ(gradient->GetStops().GetItems(1).GetPosition(), 1);
    EXPECT_TRUE(Xc12ColorEqual(gradient->GetStops().GetItems(0).GetColor(), 0x0000FFu));

    TXc12Fill fill, copy;
    fill.SetGradientFill(std::move(gradient));
    EXPECT_TRUE(fill.GetIsGradientFill());
    copy.Assign(fill);
    EXPECT_TRUE(copy.GetIsGradientFill());
    EXPECT_TRUE(fill.Equal(copy));
    copy.GetGradientFill()->GetStops().GetItems(1).SetPosition(0.5);
    EXPECT_FALSE(fill.Equal(copy));

    fill.SetGradientFill(nullptr);
    EXPECT_FALSE(fill.GetIsGradientFill());
    TXc12Fill pattern;
    EXPECT_TRUE(fill.Equal(pattern));
}

// A built-in number format given its text by a file is marked redefined;
// the date-time flag is kept as set and says nothing of the id.
TEST(StyleItems, NumberFormatFlags) {
    TXc12DataStyleSheet sheet;
    TXc12NumberFormat* f14 = sheet.FNumFmts->GetItems(14);
    EXPECT_FALSE(f14->GetStdRedefined());
    sheet.FNumFmts->Add(u"dd.mm.yyyy", 14);
    EXPECT_TRUE(f14->GetStdRedefined());
    f14->SetStdRedefined(false);
    EXPECT_FALSE(f14->GetStdRedefined());

    TXc12NumberFormat* custom = sheet.FNumFmts->Add(u"hh:mm", 164);
    EXPECT_FALSE(custom->GetIsDateTime());
    custom->SetIsDateTime(true);
    EXPECT_TRUE(custom->GetIsDateTime());
    EXPECT_FALSE(custom->IsDateTime()); // by id only
}

// A font's log font: twips rounded half to even, the name cut to 31
// characters, bold as weight 700, underline only for a single one.
TEST(StyleItems, LogFontOfAFont) {
    TXc12Font font;
    font.SetName(u"A font name of more than thirty-one characters");
    font.SetSize(10.525); // 210.5 twips: to the even 210
    font.SetCharset(238);
    font.SetStyle(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsStrikeOut));
    font.SetUnderline(xulDouble);
    font.SetColor(RGBColorToXc12(0x123456));
    TXc12LogFont lf;
    uint32_t colour = 0;
    font.CopyToLOGFONT(lf, colour);
    EXPECT_EQ(UnicodeString(lf.lfFaceName), u"A font name of more than thirty");
    EXPECT_EQ(lf.lfFaceName[31], 0);
    EXPECT_EQ(lf.lfHeight, 210);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfCharSet, 238);
    EXPECT_EQ(colour, font.GetColor().ARGB);
    font.SetSize(10.575); // 211.5: to the even 212
    font.SetStyle(Xc12FontStyleBit(xfsItalic));
    font.SetUnderline(xulSingle);
    font.CopyToLOGFONT(lf, colour);
    EXPECT_EQ(lf.lfHeight, 212);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
}

} // namespace
