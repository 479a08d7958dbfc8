// The style sheet elements: fonts and colours, fills and borders, format
// records and their containers, each read from a fragment and written back.
#include <gtest/gtest.h>

#include <string>

#include "sml_test_util.h"

namespace xpgParserXLSX_styles_test {

using namespace xpgParserXLSX;
using namespace sml_test;

namespace {

struct RoundTrip {
    const char* name;
    const char* read;    // inside <styleSheet>
    const char* written; // inside <styleSheet>, as written back
};

std::string StyleSheet(const std::string& inside) {
    return inside.empty() ? "<styleSheet" + Ns() + "/>"
                          : "<styleSheet" + Ns() + ">" + inside + "</styleSheet>";
}

void ExpectRoundTrips(const RoundTrip* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const RoundTrip& c = cases[i];
        Doc d;
        d.Load(StyleSheet(c.read));
        EXPECT_TRUE(d.notices.empty()) << c.name << ": " << d.notices.front();
        d.MainNamespace();
        EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(), StyleSheet(c.written)) << c.name;
    }
}

} // namespace

TEST(SmlFonts, ReadAndWrittenBack) {
    const RoundTrip cases[] = {
        {"bare booleans mean true", "<fonts><font><b/><i/><strike/></font></fonts>",
         "<fonts><font><b/><i/><strike/></font></fonts>"},
        {"a false boolean is not written",
         "<fonts><font><b val=\"false\"/><i val=\"0\"/><sz val=\"11\"/></font></fonts>",
         "<fonts><font><sz val=\"11\"/></font></fonts>"},
        {"a bare underline is single", "<fonts><font><u/><sz val=\"10\"/></font></fonts>",
         "<fonts><font><sz val=\"10\"/><u/></font></fonts>"},
        {"a single underline alone keeps the font",
         "<fonts count=\"2\"><font><u/></font><font/></fonts>",
         "<fonts count=\"2\"><font><u/></font><font/></fonts>"},
        {"other underlines keep their val",
         "<fonts><font><u val=\"double\"/></font><font><u val=\"none\"/></font></fonts>",
         "<fonts><font><u val=\"double\"/></font><font/></fonts>"},
        {"the children in their order",
         "<fonts><font><scheme val=\"minor\"/><name val=\"Calibri\"/><family val=\"2\"/>"
         "<vertAlign val=\"superscript\"/><color theme=\"1\"/><sz val=\"11\"/></font></fonts>",
         "<fonts><font><name val=\"Calibri\"/><family val=\"2\"/><color theme=\"1\"/><sz "
         "val=\"11\"/>"
         "<vertAlign val=\"superscript\"/><scheme val=\"minor\"/></font></fonts>"},
        {"zero charset and family are not set",
         "<fonts><font><charset val=\"0\"/><family val=\"0\"/><b/></font></fonts>",
         "<fonts><font><b/></font></fonts>"},
        {"an empty font keeps its place",
         "<fonts count=\"3\"><font/><font><b/></font><font/></fonts>",
         "<fonts count=\"3\"><font/><font><b/></font><font/></fonts>"},
        {"an unknown scheme is not set", "<fonts><font><scheme val=\"bogus\"/><b/></font></fonts>",
         "<fonts><font><b/></font></fonts>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

TEST(SmlColors, ReadAndWrittenBack) {
    const RoundTrip cases[] = {
        {"eight digits", "<colors><mruColors><color rgb=\"FF00A0B0\"/></mruColors></colors>",
         "<colors><mruColors><color rgb=\"FF00A0B0\"/></mruColors></colors>"},
        // The element writes the value it holds as ARGB's eight digits.
        {"six digits, no alpha", "<colors><mruColors><color rgb=\"00a0b0\"/></mruColors></colors>",
         "<colors><mruColors><color rgb=\"0000A0B0\"/></mruColors></colors>"},
        {"not hexadecimal", "<colors><mruColors><color rgb=\"red\"/></mruColors></colors>",
         "<colors><mruColors><color rgb=\"00000000\"/></mruColors></colors>"},
        {"index and theme 0 are set",
         "<colors><mruColors><color indexed=\"0\"/><color theme=\"0\" "
         "tint=\"-0.249977111117893\"/></mruColors></colors>",
         "<colors><mruColors><color indexed=\"0\"/><color theme=\"0\" "
         "tint=\"-0.249977111117893\"/></mruColors></colors>"},
        {"auto", "<colors><mruColors><color auto=\"1\"/></mruColors></colors>",
         "<colors><mruColors><color auto=\"1\"/></mruColors></colors>"},
        {"a palette keeps every entry",
         "<colors><indexedColors><rgbColor rgb=\"00000000\"/><rgbColor "
         "rgb=\"00FFFFFF\"/></indexedColors></colors>",
         "<colors><indexedColors><rgbColor rgb=\"00000000\"/><rgbColor "
         "rgb=\"00FFFFFF\"/></indexedColors></colors>"},
        {"only the colours read",
         "<colors><mruColors><color rgb=\"FF112233\"/></mruColors></colors>",
         "<colors><mruColors><color rgb=\"FF112233\"/></mruColors></colors>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

TEST(SmlFills, ReadAndWrittenBack) {
    const RoundTrip cases[] = {
        {"a pattern without colours",
         "<fills count=\"2\"><fill><patternFill/></fill><fill><patternFill "
         "patternType=\"gray125\"/></fill></fills>",
         "<fills count=\"2\"><fill/><fill><patternFill patternType=\"gray125\"/></fill></fills>"},
        {"colours without a pattern type",
         "<fills><fill><patternFill><fgColor rgb=\"FF000000\"/><bgColor "
         "indexed=\"64\"/></patternFill></fill></fills>",
         "<fills><fill><patternFill><fgColor rgb=\"FF000000\"/><bgColor "
         "indexed=\"64\"/></patternFill></fill></fills>"},
        {"a path gradient with two stops",
         "<fills><fill><gradientFill bottom=\"0.5\" top=\"0.5\" right=\"0.5\" left=\"0.5\" "
         "type=\"path\">"
         "<stop position=\"0\"><color theme=\"0\"/></stop><stop "
         "position=\"1\"/></gradientFill></fill></fills>",
         "<fills><fill><gradientFill type=\"path\" left=\"0.5\" right=\"0.5\" top=\"0.5\" "
         "bottom=\"0.5\">"
         "<stop position=\"0\"><color theme=\"0\"/></stop><stop "
         "position=\"1\"/></gradientFill></fill></fills>"},
        {"a second colour element reads over the first",
         "<fills><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF010203\"/><fgColor "
         "theme=\"4\"/></patternFill></fill></fills>",
         "<fills><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF010203\" "
         "theme=\"4\"/></patternFill></fill></fills>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

TEST(SmlBorders, ReadAndWrittenBack) {
    const RoundTrip cases[] = {
        {"an empty border keeps its place", "<borders count=\"1\"><border/></borders>",
         "<borders count=\"1\"><border/></borders>"},
        {"only the outline off", "<borders><border outline=\"0\"/></borders>",
         "<borders><border outline=\"0\"/></borders>"},
        {"diagonals and sides in their order",
         "<borders><border diagonalDown=\"1\" diagonalUp=\"true\"><bottom style=\"medium\"><color "
         "auto=\"1\"/></bottom>"
         "<left style=\"thin\"/><right/><diagonal style=\"dashDot\"/></border></borders>",
         "<borders><border diagonalUp=\"1\" diagonalDown=\"1\"><left style=\"thin\"/><bottom "
         "style=\"medium\">"
         "<color auto=\"1\"/></bottom><diagonal style=\"dashDot\"/></border></borders>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

TEST(SmlFormats, ReadAndWrittenBack) {
    const RoundTrip cases[] = {
        {"a cell format always has its five ids", "<cellXfs count=\"1\"><xf/></cellXfs>",
         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
         "xfId=\"0\"/></cellXfs>"},
        {"alignment and protection",
         "<cellXfs><xf fontId=\"2\" applyFont=\"1\"><alignment wrapText=\"1\" "
         "horizontal=\"center\"/>"
         "<protection hidden=\"1\"/></xf></cellXfs>",
         "<cellXfs><xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
         "applyFont=\"1\">"
         "<alignment horizontal=\"center\" wrapText=\"1\"/><protection "
         "hidden=\"1\"/></xf></cellXfs>"},
        {"unlocked", "<cellStyleXfs><xf><protection locked=\"0\"/></xf></cellStyleXfs>",
         "<cellStyleXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
         "xfId=\"0\"><protection locked=\"0\"/></xf></cellStyleXfs>"},
        {"a number format code is escaped",
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"&quot;x&quot; &amp; "
         "0.00\"/></numFmts>",
         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"&quot;x&quot; &amp; "
         "0.00\"/></numFmts>"},
        // The built-in id 0 ("Normal") stays: readers take the default font
        // (and so the column widths) from the style it marks.
        {"cell styles",
         "<cellStyles><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/><cellStyle "
         "name=\"Good\" xfId=\"1\" builtinId=\"26\"/><cellStyle name=\"Mine\" xfId=\"2\"/>"
         "</cellStyles>",
         "<cellStyles><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/><cellStyle "
         "name=\"Good\" xfId=\"1\" builtinId=\"26\"/><cellStyle name=\"Mine\" xfId=\"2\"/>"
         "</cellStyles>"},
        {"a differential format",
         "<dxfs count=\"1\"><dxf><font><b/></font><fill><patternFill><bgColor "
         "rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs>",
         "<dxfs count=\"1\"><dxf><font><b/></font><fill><patternFill><bgColor "
         "rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs>"},
        {"table styles",
         "<tableStyles count=\"1\" defaultPivotStyle=\"PivotStyleLight16\" "
         "defaultTableStyle=\"TableStyleMedium2\">"
         "<tableStyle name=\"T\" pivot=\"0\" count=\"2\"><tableStyleElement type=\"headerRow\" "
         "dxfId=\"0\" size=\"1\"/>"
         "<tableStyleElement type=\"firstRowStripe\" size=\"2\" "
         "dxfId=\"3\"/></tableStyle><tableStyle/></tableStyles>",
         "<tableStyles count=\"1\" defaultTableStyle=\"TableStyleMedium2\" "
         "defaultPivotStyle=\"PivotStyleLight16\">"
         "<tableStyle name=\"T\" pivot=\"0\" count=\"2\"><tableStyleElement type=\"headerRow\"/>"
         "<tableStyleElement type=\"firstRowStripe\" size=\"2\" "
         "dxfId=\"3\"/></tableStyle><tableStyle name=\"\"/></tableStyles>"},
        {"two containers of one kind make one list",
         "<fills><fill><patternFill patternType=\"solid\"/></fill></fills><fills><fill/></fills>",
         "<fills><fill><patternFill patternType=\"solid\"/></fill><fill/></fills>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

TEST(SmlFormats, TheStyleSheetWritesItsContainersInOrder) {
    Doc d;
    d.MainNamespace();
    TCT_Stylesheet& s = d.doc.GetStyleSheet();
    s.FColors.FMruColors.FColorXpgList.Add()->SetRgb(int32_t(0xFF102030));
    s.FCellXfs.FCount = 1;
    s.FCellXfs.FXfXpgList.Add()->FFontId = 1;
    TCT_Font* font = s.FFonts.FFontXpgList.Add();
    font->FB.FVal = true;
    font->FU.FVal = stuvDoubleAccounting;
    s.FNumFmts.FNumFmtXpgList.Add()->FNumFmtId = 164;
    EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(),
              StyleSheet("<numFmts><numFmt numFmtId=\"164\" formatCode=\"\"/></numFmts>"
                         "<fonts><font><b/><u val=\"doubleAccounting\"/></font></fonts>"
                         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" "
                         "borderId=\"0\" xfId=\"0\"/></cellXfs>"
                         "<colors><mruColors><color rgb=\"FF102030\"/></mruColors></colors>"));
}

} // namespace xpgParserXLSX_styles_test
