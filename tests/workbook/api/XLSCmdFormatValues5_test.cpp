// Settings of the format command: number format codes built from the
// number settings, colours, fonts stated against the default font, and the
// alignment and protection merges.
#include <gtest/gtest.h>

#include <functional>

#include "workbook/api/XLSCmdFormat5.h"
#include "workbook_fixture.h"

namespace XLSCmdFormatValues5_test {

using namespace api_test;

namespace {

struct SettingsTest : ::testing::Test {
    DARAViroZuzudER5 book;
    TXLSCmdFormat cmd{book.GetManager()};
};

TEST_F(SettingsTest, NumberCodesFollowTheSettings) {
    struct Case {
        const char* name;
        void (*set)(TXLSCmdFormatNumber&);
        const char16_t* want;
    };
    const Case cases[] = {
        {"decimals and thousands",
         [](TXLSCmdFormatNumber& n) {
             n.SetDecimals(2);
             n.SetThousands(true);
         },
         u"#,##0.00"},
        {"red negatives",
         [](TXLSCmdFormatNumber& n) {
             n.SetDecimals(2);
             n.SetThousands(true);
             n.SetNegColor(0x0000FF);
         },
         u"#,##0.00;[Red]#,##0.00"},
        {"red negatives with sign",
         [](TXLSCmdFormatNumber& n) {
             n.SetDecimals(2);
             n.SetThousands(true);
             n.SetNegColor(0x0000FF);
             n.SetNegColorSign(true);
         },
         u"#,##0.00_ ;[Red]\\-#,##0.00\\ "},
        {"percentage wins",
         [](TXLSCmdFormatNumber& n) {
             n.SetThousands(true);
             n.SetScientific(true);
             n.SetDecimals(1);
             n.SetPercentage(true);
         },
         u"0.0%"},
        {"scientific", [](TXLSCmdFormatNumber& n) { n.SetScientific(true); }, u"0E+00"},
        {"fractions", [](TXLSCmdFormatNumber& n) { n.SetFractions(xnffTwoDigits); },
         u"#\" \"?\?/??"},
        {"sixteenths", [](TXLSCmdFormatNumber& n) { n.SetFractions(xnffAsSixtheenths); },
         u"#\" \"?/16"},
        {"dollar before", [](TXLSCmdFormatNumber& n) { n.SetCurrencySymbolLCID(1033); }, u"\\$0"},
        {"euro after", [](TXLSCmdFormatNumber& n) { n.SetCurrencySymbolLCID(1031); },
         u"0\\ \u20AC"},
        {"unknown locale", [](TXLSCmdFormatNumber& n) { n.SetCurrencySymbolLCID(99999); }, u"0"},
    };
    for (const Case& c : cases) {
        cmd.BeginEdit(nullptr);
        c.set(cmd.Number());
        EXPECT_EQ(U8(cmd.Number().GetFormat()), U8(c.want)) << c.name;
        EXPECT_TRUE(cmd.Number().Assigned()) << c.name;
    }
}

// A currency by locale identifier: the symbol of that locale where it puts
// it; a symbol of one character behind a backslash (after the escaped blank
// when it follows the amount), a longer one quoted so that its letters and
// points are no format characters; an identifier no locale has gives no
// symbol and a warning.
TEST_F(SettingsTest, EveryLocaleIdentifierGivesItsCurrency) {
    const struct {
        int32_t lcid;
        const char16_t* want;
    } cases[] = {
        {1033, u"\\$0.00"},                   // en-US, before
        {2057, u"\\\u00A30.00"},             // en-GB, before
        {1045, u"0.00\\ \"z\u0142\""},       // pl-PL, after with a blank
        {1049, u"0.00\\ \u20BD"},             // ru-RU
        {1030, u"\"kr.\" 0.00"},              // da-DK, before with a blank
        {2055, u"\"CHF\" 0.00"},              // de-CH
        {1041, u"\\\u00A50.00"},             // ja-JP
        {1029, u"0.00\\ \"K\u010D\""},       // cs-CZ
        {1055, u"0.00\\ \u20BA"},             // tr-TR
        {2052, u"\\\u00A50.00"},             // zh-CN
        {1058, u"0.00\"\u0433\u0440\u043D.\""}, // uk-UA, after
    };
    for (const auto& c : cases) {
        book.Errors().Clear();
        cmd.BeginEdit(nullptr);
        cmd.Number().SetDecimals(2);
        cmd.Number().SetCurrencySymbolLCID(c.lcid);
        EXPECT_EQ(U8(cmd.Number().GetFormat()), U8(c.want)) << c.lcid;
        EXPECT_EQ(book.Errors().GetWarningCount(), 0) << c.lcid;
    }
    book.Errors().SetSaveToList(true);
    cmd.BeginEdit(nullptr);
    cmd.Number().SetDecimals(2);
    cmd.Number().SetCurrencySymbolLCID(99999);
    EXPECT_EQ(U8(cmd.Number().GetFormat()), "0.00");
    ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3015);
    EXPECT_NE(U8(book.Errors().ErrorList()[0].Text).find("99999"), std::string::npos);

    // Every identifier the table knows has a symbol and a position.
    EXPECT_GE(XLSLocaleCurrencyCount(), 250);
    int32_t known = 0;
    for (int32_t lcid = 1; lcid < 65536; ++lcid) {
        UnicodeString symbol;
        int32_t position = -1;
        if (!XLSLocaleCurrency(lcid, symbol, position)) continue;
        ++known;
        EXPECT_FALSE(symbol.empty()) << lcid;
        // Nothing of a locale file's quoting or comments (which start with
        // "%") is in a symbol.
        EXPECT_EQ(symbol.find_first_of(u"\"%"), UnicodeString::npos) << lcid;
        EXPECT_TRUE(position >= 0 && position <= 3) << lcid;
    }
    EXPECT_EQ(known, XLSLocaleCurrencyCount());
}

TEST_F(SettingsTest, AnUnknownNegativeColourIsRefusedAndChangesNothing) {
    cmd.Number().SetDecimals(1);
    try {
        cmd.Number().SetNegColor(0x0000FF00);
        FAIL();
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Invalid negative color");
    }
    EXPECT_EQ(cmd.Number().GetFormat(), u"0.0");
}

TEST_F(SettingsTest, ColoursInEveryForm) {
    TXLSCmdFormatColor& c = cmd.Fill().BgColor();
    c.SetRGB(0x102030);
    EXPECT_EQ(c.GetRGB(), 0x102030u);
    EXPECT_EQ(c.GetTColor(), 0x302010u);
    EXPECT_EQ(c.GetIndexColor(), xcAutomatic);
    c.SetIndexColor(xcRed);
    EXPECT_EQ(c.GetIndexColor(), xcRed);
    EXPECT_EQ(c.GetColor().ColorType, exctIndexed);

    c.ExcelSwatch(4, 5);
    EXPECT_EQ(c.GetColor().ColorType, exctTheme);
    EXPECT_EQ(c.GetColor().Theme, cscAccent1);
    EXPECT_EQ(c.GetColor().Tint, -0.5);
    c.ExcelSwatch(12, 9);
    EXPECT_EQ(c.GetColor().Theme, cscAccent6);
    EXPECT_EQ(c.GetColor().Tint, -0.5);
    c.ExcelSwatch(0, 1);
    EXPECT_EQ(c.GetColor().Theme, cscLt1);
    EXPECT_EQ(c.GetColor().Tint, 0.8);
}

TEST_F(SettingsTest, AFontEqualToTheDefaultStatesOnlyTheUnderline) {
    TXc12Font font;
    font.Assign(*book.GetManager()->FStyleSheet->FFonts->GetDefaultFont());
    cmd.Font().Assign(font);
    for (int32_t p = 0; p < CMD_FONT_PROPS; ++p)
        EXPECT_EQ(cmd.Font().Assigned(TCmdFmtFontProp(p)), p == cffpUnderline) << p;

    font.SetStyle(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsStrikeOut));
    font.SetSize(14);
    cmd.Font().Assign(font);
    EXPECT_TRUE(cmd.Font().Assigned(cffpStyle));
    EXPECT_TRUE(cmd.Font().Assigned(cffpSize));
    EXPECT_FALSE(cmd.Font().Assigned(cffpName));
    // The stated style carries the font's whole style set.
    EXPECT_EQ(cmd.Font().GetStyle(), font.GetStyle());

    cmd.Font().SetName(u"   ");
    EXPECT_FALSE(cmd.Font().Assigned(cffpName));
    cmd.Font().SetName(u"  Arial ");
    EXPECT_EQ(cmd.Font().GetName(), u"Arial");
}

TEST_F(SettingsTest, TheAlignmentMergeKeepsUnstatedOptions) {
    TXc12CellAlignment current;
    current.FOptions = uint8_t((1u << foWrapText) | (1u << foShrinkToFit));
    current.FHorizAlignment = chaRight;
    current.FRelativeIndent = 3;
    cmd.Alignment().SetWrapText(false);
    cmd.Alignment().SetRotation(270);
    cmd.Alignment().SetIndent(-2);
    TXc12CellAlignment result;
    cmd.Alignment().Merge(current, result);
    EXPECT_EQ(result.FOptions, uint8_t(1u << foShrinkToFit));
    EXPECT_EQ(result.FHorizAlignment, chaRight);
    EXPECT_EQ(result.FRotation, 180);
    EXPECT_EQ(result.FIndent, 0);
    EXPECT_EQ(result.FRelativeIndent, 3);
}

// Every setting belongs to its command and reads its defaults from the
// style sheet's lists: stating anything raises the command's flag of its
// category, clearing lowers it. The alignment keeps what is stated in its
// scratch format; the protection answers for what is not stated with the
// default format's protection, as its scratch format has it.
TEST_F(SettingsTest, SettingsRaiseTheFlagsOfTheirCommandAndReadTheStyleSheet) {
    TXc12DataStyleSheet& styles = *book.GetManager()->FStyleSheet;
    EXPECT_EQ(cmd.Font().FOwner, &cmd);
    EXPECT_EQ(cmd.Font().FFonts, styles.FFonts.get());
    EXPECT_EQ(cmd.Fill().FOwner, &cmd);
    EXPECT_EQ(cmd.Fill().FFills, styles.FFills.get());
    EXPECT_EQ(cmd.Border().FOwner, &cmd);
    EXPECT_EQ(cmd.Number().FOwner, &cmd);
    EXPECT_EQ(cmd.Number().FNumFmts, styles.FNumFmts.get());
    EXPECT_EQ(cmd.Alignment().FOwner, &cmd);
    EXPECT_EQ(cmd.Alignment().FXFs, styles.FXFs.get());
    EXPECT_EQ(cmd.Protection().FOwner, &cmd);
    EXPECT_EQ(cmd.Protection().FXFs, styles.FXFs.get());
    const struct {
        TXLSCmdFormat::Category category;
        std::function<void()> state, clear;
    } cases[] = {
        {TXLSCmdFormat::caFont, [&] { cmd.Font().SetBold(true); }, [&] { cmd.Font().Clear(); }},
        {TXLSCmdFormat::caFont, [&] { cmd.Font().Color().SetRGB(0x123456); },
         [&] { cmd.Font().ClearAssigned(); }},
        {TXLSCmdFormat::caFill, [&] { cmd.Fill().BgColor().SetRGB(0xFF0000); },
         [&] { cmd.Fill().Clear(); }},
        {TXLSCmdFormat::caFill, [&] { cmd.Fill().SetNoColor(true); }, [&] { cmd.Fill().Clear(); }},
        {TXLSCmdFormat::caBorder, [&] { cmd.Border().SetSide(cbsTop, true); },
         [&] { cmd.Border().Clear(); }},
        {TXLSCmdFormat::caNumber, [&] { cmd.Number().SetDecimals(2); },
         [&] { cmd.Number().Clear(); }},
        {TXLSCmdFormat::caAlignment, [&] { cmd.Alignment().SetHorizontal(chaCenter); },
         [&] { cmd.Alignment().Clear(); }},
        {TXLSCmdFormat::caProtection, [&] { cmd.Protection().SetHidden(true); },
         [&] { cmd.Protection().Clear(); }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(cmd.Stated(c.category)) << c.category;
        c.state();
        EXPECT_TRUE(cmd.Stated(c.category)) << c.category;
        c.clear();
        EXPECT_FALSE(cmd.Stated(c.category)) << c.category;
    }
    cmd.Alignment().SetHorizontal(chaRight);
    cmd.Alignment().SetWrapText(true);
    EXPECT_EQ(cmd.Alignment().FXF.GetAlignment().FHorizAlignment, chaRight);
    EXPECT_TRUE(cmd.Alignment().FXF.GetAlignment().FOptions & (1u << foWrapText));
    cmd.Alignment().Clear();
    EXPECT_EQ(cmd.Alignment().GetHorizontal(),
              styles.FXFs->DefaultXF()->GetAlignment().FHorizAlignment);
    // Format 0 is locked, not hidden.
    EXPECT_TRUE(cmd.Protection().GetLocked());
    EXPECT_FALSE(cmd.Protection().GetHidden());
    cmd.Protection().SetLocked(false);
    cmd.Protection().SetHidden(true);
    EXPECT_FALSE(cmd.Protection().GetLocked());
    EXPECT_TRUE(cmd.Protection().GetHidden());
}

// The fill merge takes what the colours stated: the cell's background
// colour makes a fill without a pattern solid (a pattern stated first
// stays), and the pattern's second colour states the pattern and the
// foreground colour as the setting holds them.
TEST_F(SettingsTest, TheFillMergeTakesWhatTheColoursStated) {
    TXc12Fill current;
    current.SetPatternType(efpGray125);
    current.SetFgColor(RGBColorToXc12(0xFF0000));
    current.SetBgColor(RGBColorToXc12(0x0000FF));
    TXLSCmdFormatFill& fill = cmd.Fill();
    const auto merged = [&] {
        TXc12Fill result;
        fill.Merge(current, result);
        return result;
    };

    fill.BgColor().SetRGB(0x00FF00);
    TXc12Fill result = merged();
    EXPECT_EQ(result.GetPatternType(), efpSolid);
    EXPECT_TRUE(Xc12ColorEqual(result.GetFgColor(), 0x00FF00));
    EXPECT_TRUE(Xc12ColorEqual(result.GetBgColor(), 0x0000FF)); // not stated

    fill.Clear();
    fill.SetPatternStyle(efpDarkGrid);
    fill.BgColor().SetRGB(0x00FF00);
    EXPECT_EQ(merged().GetPatternType(), efpDarkGrid);

    fill.Clear();
    EXPECT_FALSE(cmd.Stated(TXLSCmdFormat::caFill));
    fill.SetPatternStyle(efpLightGrid);
    fill.PatColor().SetRGB(0x123456);
    EXPECT_TRUE(cmd.Stated(TXLSCmdFormat::caFill));
    result = merged();
    EXPECT_EQ(result.GetPatternType(), efpLightGrid);
    EXPECT_TRUE(Xc12ColorEqual(result.GetBgColor(), 0x123456));
    // The foreground colour is stated as the setting holds it: the default
    // fill's, automatic.
    EXPECT_EQ(result.GetFgColor().ColorType, fill.FFills->DefaultFill()->GetFgColor().ColorType);
    EXPECT_FALSE(Xc12ColorEqual(result.GetFgColor(), 0xFF0000));
}

// Every alignment attribute stated is taken, the others kept: the justified
// last line and the reading order too.
TEST_F(SettingsTest, TheAlignmentMergeTakesEveryStatedAttribute) {
    TXc12CellAlignment current;
    current.FOptions = uint8_t(1u << foWrapText);
    current.FReadingOrder = xroLeftToRight;
    current.FVertAlignment = cvaTop;
    TXLSCmdFormatAlignment& a = cmd.Alignment();
    a.SetJustifyDistributed(true);
    a.SetTextDirection(xroRightToLeft);
    a.SetMergeCells(true); // enters no format
    TXc12CellAlignment result;
    a.Merge(current, result);
    EXPECT_EQ(result.FOptions, uint8_t((1u << foWrapText) | (1u << foJustifyLastLine)));
    EXPECT_EQ(result.FReadingOrder, xroRightToLeft);
    EXPECT_EQ(result.FVertAlignment, cvaTop);
    EXPECT_TRUE(a.GetJustifyDistributed());
    EXPECT_TRUE(a.GetMergeCells());
    EXPECT_EQ(a.GetTextDirection(), xroRightToLeft);

    a.SetJustifyDistributed(false);
    current.FOptions = uint8_t(1u << foJustifyLastLine);
    a.Merge(current, result);
    EXPECT_EQ(result.FOptions, 0);
}

TEST_F(SettingsTest, ProtectionMergesByTriState) {
    const TXc12CellProtections locked = Xc12ProtectionBit(cpLocked),
                               hidden = Xc12ProtectionBit(cpHidden);
    TXLSCmdFormatProtection& p = cmd.Protection();
    EXPECT_EQ(p.Merge(locked), locked);
    p.SetHidden(true);
    EXPECT_EQ(p.Merge(locked), locked | hidden);
    EXPECT_EQ(p.Merge(0), hidden);
    p.SetLocked(false);
    EXPECT_EQ(p.Merge(locked | hidden), hidden);
    p.Clear();
    EXPECT_EQ(p.Merge(hidden), hidden);
}

} // namespace

} // namespace XLSCmdFormatValues5_test
