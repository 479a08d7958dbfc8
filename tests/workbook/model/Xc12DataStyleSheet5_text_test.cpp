/*
 * Checks the texts that formats, borders, fonts, fills and colours produce of themselves, as CSS
 * and as indented diagnostic dumps. Each case starts from a fresh style sheet, whose lists already
 * hold default entries, or from a single free-standing part. Formats are built through the sheet's
 * editor, which collects settings between BeginEdit and EndEdit and returns the resulting format.
 * The expected strings are compared character by character, so spacing, order of declarations and
 * letter case are all part of what is held fixed.
 */
#include <gtest/gtest.h>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

TEST(StyleText, DefaultFormatRendersAsAnEmptyRule) {
    TXc12DataStyleSheet sheet;
    EXPECT_EQ(sheet.FXFs->GetItems(0)->AsCSS(), u"xf1 {}");
}

// The result is called xf2 because the default format, at index 0, already is xf1: the number in
// the selector is the index plus one. The left edge gets a style but no colour and so ends in
// windowtext, and chaCenterContinuous comes out as a plain center.
TEST(StyleText, BordersBackgroundsAndAlignment) {
    TXc12DataStyleSheet sheet;
    TXc12XFEditor& ed = sheet.XFEditor();
    ed.BeginEdit(nullptr);
    ed.SetBorderTopStyle(cbsThick);
    ed.SetBorderTopColorRGB(0xFF0000);
    ed.SetBorderLeftStyle(cbsDotted);
    ed.SetFillColorRGB(0x00FF00);
    ed.SetAlignHoriz(chaCenterContinuous);
    ed.SetAlignVert(cvaCenter);
    TXc12XF* xf = ed.EndEdit();
    EXPECT_EQ(xf->AsCSS(), u"xf2 {border-top:1.5pt solid #FF0000;border-left:.5pt dotted "
                           u"windowtext;background: #00FF00; text-align:center; "
                           u"vertical-align:middle;}");
}

// Every line style's width and line, the colour by RGB or "windowtext".
TEST(StyleText, EachBorderEdgeAsCSS) {
    // The expected text is the bare value of one edge, without a property name; BordersAsCSS puts
    // border-top: and the like in front. Several styles share a text, as CSS has fewer line kinds:
    // hair and thin both give .5pt solid.
    const struct {
        TXc12CellBorderStyle style;
        const char16_t* css; // with the colour FF0000
    } cases[] = {
        {cbsThin, u".5pt solid #FF0000;"},
        {cbsMedium, u"1pt solid #FF0000;"},
        {cbsDashed, u".5pt dashed #FF0000;"},
        {cbsDotted, u".5pt dotted #FF0000;"},
        {cbsThick, u"1.5pt solid #FF0000;"},
        {cbsDouble, u"1.5pt double #FF0000;"},
        {cbsHair, u".5pt solid #FF0000;"},
        {cbsMediumDashed, u"1pt dashed #FF0000;"},
        {cbsDashDot, u".5pt dashed #FF0000;"},
        {cbsMediumDashDot, u"1pt dashed #FF0000;"},
        {cbsDashDotDot, u".5pt dotted #FF0000;"},
        {cbsMediumDashDotDot, u"1pt dotted #FF0000;"},
        {cbsSlantedDashDot, u".5pt dashed #FF0000;"},
        {cbsNone, u"none"},
    };
    for (const auto& c : cases) {
        TXc12BorderPr edge;
        edge.SetStyle(c.style);
        edge.SetColorRGB(0xFF0000);
        EXPECT_EQ(TXc12XF::GetCSSBorder(edge), c.css) << c.style;
    }
    TXc12BorderPr automatic;
    automatic.SetStyle(cbsThin);
    EXPECT_EQ(TXc12XF::GetCSSBorder(automatic), u".5pt solid windowtext;");

    // The edges in the order top, right, bottom, left; those without a line
    // and the diagonal are left out.
    TXc12DataStyleSheet sheet;
    // The edges are set as left, bottom, right on purpose, so the expected right, bottom, left
    // shows that the output order doesn't depend on the order of the calls.
    TXc12XFEditor& ed = sheet.XFEditor();
    ed.BeginEdit(nullptr);
    ed.SetBorderLeftStyle(cbsThin);
    ed.SetBorderBottomStyle(cbsDouble);
    ed.SetBorderBottomColorRGB(0x0000FF);
    ed.SetBorderRightStyle(cbsHair);
    ed.SetBorderDiagStyle(cbsThick);
    TXc12XF* xf = ed.EndEdit();
    EXPECT_EQ(xf->BordersAsCSS(), u"border-right:.5pt solid windowtext;"
                                  u"border-bottom:1.5pt double #0000FF;"
                                  u"border-left:.5pt solid windowtext;");
    EXPECT_EQ(sheet.FXFs->DefaultXF()->BordersAsCSS(), u"");
}

TEST(StyleText, FontsRenderWithAPointAndTheirSelector) {
    TXc12DataStyleSheet sheet;
    TXc12Font* font = sheet.FFonts->Add();
    font->SetName(u"Arial");
    font->SetSize(11);
    font->SetColor(RGBColorToXc12(0x00AB12));
    font->SetStyle(Xc12FontStyleBit(xfsBold));
    // With true the declarations are wrapped in a selector and braces, with false they stand
    // alone. Font colours are written in lower-case hex, unlike the upper-case ones of borders and
    // fills.
    EXPECT_EQ(font->AsCSS(true),
              u"Font2 {font-family:Arial;font-size:11.0pt;color:#00ab12;font-weight:bold;}");
    // A theme colour is written in RGB order, not as stored.
    EXPECT_EQ(sheet.FFonts->GetItems(0)->AsCSS(false),
              u"font-family:Calibri;font-size:11.0pt;color:#000000;");
    TXc12Font accent;
    TXc12Color c;
    ThemeColorToXc12(c, cscAccent1, 0);
    accent.SetColor(c);
    EXPECT_NE(accent.AsCSS(false).find(u"color:#4f81bd;"), UnicodeString::npos);
}

// The argument of AsString is the indent level, two spaces a step: level 1 turns 0.00 into "
// 0.00". Lines end in \r alone. The substr lengths match the expected literals exactly, for
// example 9 + 7 + 1 characters for the name line, 12 for the size line and 6 for Family make 35,
// so a changed literal needs a new length.
TEST(StyleText, DiagnosticTexts) {
    TXc12DataStyleSheet sheet;
    EXPECT_EQ(sheet.FNumFmts->GetItems(0)->AsString(0), u"@\r");
    EXPECT_EQ(sheet.FNumFmts->GetItems(2)->AsString(1), u"  0.00\r");
    UnicodeString fill = sheet.FFills->GetItems(1)->AsString(0);
    EXPECT_EQ(fill.substr(0, 20), u"Pattern:\r  Gray125\rF");
    UnicodeString font = sheet.FFonts->GetItems(0)->AsString(0);
    EXPECT_EQ(font.substr(0, 35), u"Name   : Calibri\rSize   : 11\rFamily");
    EXPECT_NE(font.find(u"  Theme: 1\r"), UnicodeString::npos);
    UnicodeString xf = sheet.FXFs->GetItems(0)->AsString(0);
    EXPECT_EQ(xf.substr(0, 10), u"This XF: 0");
    EXPECT_NE(xf.find(u"Protection:\r  Locked\r"), UnicodeString::npos);
    TXc12Border border;
    border.FBottom.SetStyle(cbsDouble);
    // The options are a bit set indexed by the enum value, hence the shift.
    border.SetOptions(1u << ecboDiagonalUp);
    EXPECT_EQ(border.AsString(0).substr(0, 52),
              u"Options: \r  DiagonalUp\rBottom: \r  Style: Double\r  Co");
    EXPECT_EQ(Xc12ColorAsString(0, RGBColorToXc12(0x12)),
              u"ARGB: 00000012\rTint: 0.00\rColor type:\rRGB: 00000012\r");
}

} // namespace
