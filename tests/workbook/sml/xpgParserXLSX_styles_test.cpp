// The style sheet elements: fonts and colours, fills and borders, format
// records and their containers, each read from a fragment and written back.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "sml_test_util.h"

namespace xpgParserXLSX_styles_test {

using namespace xpgParserXLSX;
using namespace sml_test;

namespace {

// One case of the read-and-write tables. Where written differs from read, the difference is the
// rule under test: a default left out, children or attributes put in the writer's order, or a
// value brought to its normal form.
struct RoundTrip {
    const char* name;
    const char* read;    // inside <styleSheet>
    const char* written; // inside <styleSheet>, as written back
};

// Wraps both the input and the expected text, so the two carry the same namespace declarations
// from Ns(). An empty fragment gives a root closed in itself: the tests compare exact text, in
// which that form and an opening and closing pair are different strings.
std::string StyleSheet(const std::string& inside) {
    return inside.empty() ? "<styleSheet" + Ns() + "/>"
                          : "<styleSheet" + Ns() + ">" + inside + "</styleSheet>";
}

// Loads each case into a Doc of its own, so nothing read for one case can show up in the next. A
// failure is reported under the case's name and the loop goes on to the remaining cases.
void ExpectRoundTrips(const RoundTrip* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const RoundTrip& c = cases[i];
        Doc d;
        d.Load(StyleSheet(c.read));
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list. It also means that every value in these tables, even an unknown scheme or
        // a colour that is not hexadecimal, has to be read without a notice.
        EXPECT_TRUE(d.notices.empty()) << c.name << ": " << d.notices.front();
        d.MainNamespace();
        // The comparison is on text, not on structure, so the order of attributes and children,
        // dropped defaults and self-closing elements all have to match exactly.
        EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(), StyleSheet(c.written)) << c.name;
    }
}

} // namespace

// A font writes only children whose value differs from the not-set one. False, 0 and a "none"
// underline are those values, so b with val 0, charset 0 and u with val "none" disappear, just as
// if they had not been in the input. Present without a val, b means true and u means single, and
// both are written back bare.
TEST(SmlFonts, ReadAndWrittenBack) {
    // The writer has its own child order, whatever the input's. Scheme, name, family, vertAlign,
    // color, sz comes back as name, family, color, sz, vertAlign, scheme. Empty fonts must stay
    // because cell formats refer to a font by its position: dropping the first of three would turn
    // fontId 1 into another font. The count attribute comes back only where the input had one.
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
    // std::size takes the length from the array itself, so a case can be added without changing a
    // number. It has to be taken here, as the function receives only a pointer.
    ExpectRoundTrips(cases, std::size(cases));
}

// A colour can be given by rgb, index, theme or auto, and each is written only if it was set. Zero
// is a real value for all three numbers, so index 0 and theme 0 must survive; their not-set value
// is -1.
TEST(SmlColors, ReadAndWrittenBack) {
    // Digits are read as a hexadecimal number and written padded to eight capitals: "00a0b0" is
    // 0x0000A0B0 and returns as "0000A0B0", with alpha 00. The text "red" yields 0, but the
    // attribute still counts as set, so it returns as eight zeros instead of vanishing.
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

// A fill keeps its place in the list even when nothing in it is set, since cell formats refer to
// fills by position. An empty patternFill is therefore dropped while the fill around it stays.
TEST(SmlFills, ReadAndWrittenBack) {
    // Repeated elements are merged, not replaced: after an fgColor with an rgb and another with
    // theme 4, one fgColor holds both attributes. The gradient type "linear" is the default and is
    // left out, while "path" is written. A stop writes its position even when it is 0. The pattern
    // is written before the gradient, also when it was read after it.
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
        {"a linear gradient with its angle",
         "<fills><fill><gradientFill degree=\"90\" type=\"linear\"><stop position=\"0.25\">"
         "<color rgb=\"FF0000FF\"/></stop></gradientFill></fill></fills>",
         "<fills><fill><gradientFill degree=\"90\"><stop position=\"0.25\">"
         "<color rgb=\"FF0000FF\"/></stop></gradientFill></fill></fills>"},
        {"a pattern and a gradient in one fill are both written",
         "<fills><fill><gradientFill type=\"path\"/><patternFill "
         "patternType=\"solid\"/></fill></fills>",
         "<fills><fill><patternFill patternType=\"solid\"/><gradientFill "
         "type=\"path\"/></fill></fills>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

// The outline is the one border flag that is on by default, so it is written only when off; the
// diagonal flags are written only when on. A side with neither style nor colour is dropped, while
// a side with a colour alone is kept.
TEST(SmlBorders, ReadAndWrittenBack) {
    // Sides are written as left, right, top, bottom, diagonal, vertical, horizontal, whatever
    // order they were read in. In the case of boolean texts, "yes" turns the first outline off, so
    // "0" is written. In the second border "on" and the empty text are false and "True" is true,
    // which are all defaults, so nothing but the empty border is left.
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
        // Booleans: "true", "1" and "t" in any case; any other text is false,
        // also for the outline, which is on unless stated otherwise.
        {"boolean texts",
         "<borders><border diagonalUp=\"T\" diagonalDown=\"TRUE\" outline=\"yes\"/>"
         "<border diagonalUp=\"on\" diagonalDown=\"\" outline=\"True\"/></borders>",
         "<borders><border diagonalUp=\"1\" diagonalDown=\"1\" outline=\"0\"/><border/>"
         "</borders>"},
        {"every side in its order",
         "<borders><border><horizontal style=\"hair\"/><vertical style=\"dotted\"/>"
         "<diagonal style=\"double\"/><bottom style=\"thick\"/><top style=\"dashed\"/>"
         "<right style=\"slantDashDot\"/><left><color indexed=\"8\"/></left></border></borders>",
         "<borders><border><left><color indexed=\"8\"/></left><right style=\"slantDashDot\"/>"
         "<top style=\"dashed\"/><bottom style=\"thick\"/><diagonal style=\"double\"/>"
         "<vertical style=\"dotted\"/><horizontal style=\"hair\"/></border></borders>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

// The records that refer to each other by number. Ids in a cell format are written even when 0,
// while optional values are left out at their defaults, and those defaults are not all zero:
// locked, pivot and table are on, a stripe size is 1, and a dxfId or builtinId that is not given
// is -1.
TEST(SmlFormats, ReadAndWrittenBack) {
    // Because of those defaults, size "1" is dropped and size "2" kept, and dxfId "0" is written
    // as a real reference to the first differential format. A second alignment merges into the
    // first: horizontal "left" stays, wrapText is added and indent 2 replaces 1. A table style
    // without a name gets an empty name attribute, whereas a cell style without one gets none.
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
         "<tableStyle name=\"T\" pivot=\"0\" count=\"2\"><tableStyleElement type=\"headerRow\" "
         "dxfId=\"0\"/><tableStyleElement type=\"firstRowStripe\" size=\"2\" "
         "dxfId=\"3\"/></tableStyle><tableStyle name=\"\"/></tableStyles>"},
        {"a table style element without a differential format",
         "<tableStyles count=\"1\"><tableStyle name=\"T\" count=\"1\"><tableStyleElement "
         "type=\"wholeTable\"/></tableStyle></tableStyles>",
         "<tableStyles count=\"1\"><tableStyle name=\"T\" count=\"1\"><tableStyleElement "
         "type=\"wholeTable\"/></tableStyle></tableStyles>"},
        {"two containers of one kind make one list",
         "<fills><fill><patternFill patternType=\"solid\"/></fill></fills><fills><fill/></fills>",
         "<fills><fill><patternFill patternType=\"solid\"/></fill><fill/></fills>"},
        {"every alignment setting in its order",
         "<cellXfs><xf><alignment readingOrder=\"2\" shrinkToFit=\"1\" "
         "justifyLastLine=\"1\" relativeIndent=\"-1\" indent=\"3\" wrapText=\"1\" "
         "textRotation=\"255\" vertical=\"distributed\" horizontal=\"centerContinuous\"/>"
         "</xf></cellXfs>",
         "<cellXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\">"
         "<alignment horizontal=\"centerContinuous\" vertical=\"distributed\" "
         "textRotation=\"255\" wrapText=\"1\" indent=\"3\" relativeIndent=\"-1\" "
         "justifyLastLine=\"1\" shrinkToFit=\"1\" readingOrder=\"2\"/></xf></cellXfs>"},
        {"a second alignment reads over the first",
         "<cellXfs><xf><alignment horizontal=\"left\" indent=\"1\"/><alignment "
         "wrapText=\"1\" indent=\"2\"/></xf></cellXfs>",
         "<cellXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\">"
         "<alignment horizontal=\"left\" wrapText=\"1\" indent=\"2\"/></xf></cellXfs>"},
        // Booleans: "true", "1" and "t" in any case; any other text is false,
        // also for locked, which is on unless stated otherwise.
        {"every flag of a cell format, and boolean texts",
         "<cellXfs><xf applyProtection=\"t\" applyAlignment=\"TRUE\" applyBorder=\"1\" "
         "applyFill=\"true\" applyFont=\"True\" applyNumberFormat=\"T\" pivotButton=\"1\" "
         "quotePrefix=\"1\" xfId=\"5\" borderId=\"4\" fillId=\"3\" fontId=\"2\" "
         "numFmtId=\"164\"><protection locked=\"yes\" hidden=\"on\"/></xf>"
         "<xf quotePrefix=\"yes\" applyFont=\"\"><protection locked=\"TRUE\" "
         "hidden=\"T\"/></xf></cellXfs>",
         "<cellXfs><xf numFmtId=\"164\" fontId=\"2\" fillId=\"3\" borderId=\"4\" xfId=\"5\" "
         "quotePrefix=\"1\" pivotButton=\"1\" applyNumberFormat=\"1\" applyFont=\"1\" "
         "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\">"
         "<protection locked=\"0\"/></xf>"
         "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\">"
         "<protection hidden=\"1\"/></xf></cellXfs>"},
        {"a cell style's level and flags",
         "<cellStyles><cellStyle customBuiltin=\"1\" hidden=\"1\" iLevel=\"2\" "
         "builtinId=\"1\" xfId=\"3\" name=\"RowLevel_3\"/><cellStyle xfId=\"0\" iLevel=\"0\" "
         "hidden=\"0\"/></cellStyles>",
         "<cellStyles><cellStyle name=\"RowLevel_3\" xfId=\"3\" builtinId=\"1\" iLevel=\"2\" "
         "hidden=\"1\" customBuiltin=\"1\"/><cellStyle xfId=\"0\"/></cellStyles>"},
        {"a differential format's children in their order",
         "<dxfs><dxf><protection locked=\"0\"/><border><top style=\"thin\"/></border>"
         "<alignment vertical=\"top\"/><fill><patternFill patternType=\"solid\"/></fill>"
         "<numFmt numFmtId=\"165\" formatCode=\"0.0\"/><font><i/></font></dxf></dxfs>",
         "<dxfs><dxf><font><i/></font><numFmt numFmtId=\"165\" formatCode=\"0.0\"/><fill>"
         "<patternFill patternType=\"solid\"/></fill><alignment vertical=\"top\"/><border>"
         "<top style=\"thin\"/></border><protection locked=\"0\"/></dxf></dxfs>"},
        {"an empty differential format keeps its place",
         "<dxfs count=\"2\"><dxf/><dxf><font><b/></font></dxf></dxfs>",
         "<dxfs count=\"2\"><dxf/><dxf><font><b/></font></dxf></dxfs>"},
    };
    ExpectRoundTrips(cases, std::size(cases));
}

// Sets values directly instead of reading them, and fills the containers from last to first:
// colours, cell formats, fonts, number formats. The output must still run numFmts, fonts, cellXfs,
// colors, so the order comes from the writer and not from the order of the calls.
TEST(SmlFormats, TheStyleSheetWritesItsContainersInOrder) {
    Doc d;
    d.MainNamespace();
    TCT_Stylesheet& s = d.doc.GetStyleSheet();
    // Add returns the new element, which is then filled in place. The literal is above the largest
    // int32_t, hence the cast; the stored number is negative, but the same 32 bits are written as
    // FF102030.
    s.FColors.FMruColors.FColorXpgList.Add()->SetRgb(int32_t(0xFF102030));
    // The count is a plain value and is not worked out from the list. Only this container is given
    // one, so the expected fonts, numFmts and mruColors have an item but no count attribute.
    s.FCellXfs.FCount = 1;
    // The id is written as it stands, without a check against the fonts present: 1 would be the
    // second font, and this sheet has only one.
    s.FCellXfs.FXfXpgList.Add()->FFontId = 1;
    TCT_Font* font = s.FFonts.FFontXpgList.Add();
    font->FB.FVal = true;
    // An underline other than single needs its val in the output, unlike the bare form that stands
    // for single.
    font->FU.FVal = stuvDoubleAccounting;
    // The format code is left empty on purpose of this case: a number format that has an id is
    // written with an empty formatCode attribute, not without one.
    s.FNumFmts.FNumFmtXpgList.Add()->FNumFmtId = 164;
    EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(),
              StyleSheet("<numFmts><numFmt numFmtId=\"164\" formatCode=\"\"/></numFmts>"
                         "<fonts><font><b/><u val=\"doubleAccounting\"/></font></fonts>"
                         "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" "
                         "borderId=\"0\" xfId=\"0\"/></cellXfs>"
                         "<colors><mruColors><color rgb=\"FF102030\"/></mruColors></colors>"));
}

// The numbers of child element kinds and attribute kinds each class
// declares, as the markup types have them.
TEST(SmlStyleElements, EveryClassDeclaresItsElementAndAttributeKinds) {
    // Declared before the cases, so it is destroyed after them: every element is built with a
    // pointer to it and keeps that pointer as its owner.
    TXPGDocXLSX doc;
    // Holds the element through its base class, so that one loop can check all the types. The
    // unique_ptr makes a case impossible to copy, which is why the loop takes it by reference.
    struct Case {
        const char* name;
        std::unique_ptr<xpgPElement::TXpgElement> element;
        int elements, attributes;
    };
    Case cases[] = {
        {"extLst", std::make_unique<TCT_ExtensionList>(&doc), 1, 0},
        {"ext", std::make_unique<TCT_Extension>(&doc), 0, 1},
        {"x", std::make_unique<TCT_Index>(&doc), 0, 1},
        {"color", std::make_unique<TCT_Color>(&doc), 0, 5},
        {"name", std::make_unique<TCT_FontName>(&doc), 0, 1},
        {"charset", std::make_unique<TCT_IntProperty>(&doc), 0, 1},
        {"b", std::make_unique<TCT_BooleanProperty>(&doc), 0, 1},
        {"sz", std::make_unique<TCT_FontSize>(&doc), 0, 1},
        {"u", std::make_unique<TCT_UnderlineProperty>(&doc), 0, 1},
        {"vertAlign", std::make_unique<TCT_VerticalAlignFontProperty>(&doc), 0, 1},
        {"scheme", std::make_unique<TCT_FontScheme>(&doc), 0, 1},
        {"font", std::make_unique<TCT_Font>(&doc), 15, 0},
        {"patternFill", std::make_unique<TCT_PatternFill>(&doc), 2, 1},
        {"stop", std::make_unique<TCT_GradientStop>(&doc), 1, 1},
        {"gradientFill", std::make_unique<TCT_GradientFill>(&doc), 1, 6},
        {"left", std::make_unique<TCT_BorderPr>(&doc), 1, 1},
        {"fill", std::make_unique<TCT_Fill>(&doc), 2, 0},
        {"border", std::make_unique<TCT_Border>(&doc), 7, 3},
        {"numFmt", std::make_unique<TCT_NumFmt>(&doc), 0, 2},
        {"alignment", std::make_unique<TCT_CellAlignment>(&doc), 0, 9},
        {"protection", std::make_unique<TCT_CellProtection>(&doc), 0, 2},
        {"xf", std::make_unique<TCT_Xf>(&doc), 3, 13},
        {"cellStyle", std::make_unique<TCT_CellStyle>(&doc), 1, 6},
        {"dxf", std::make_unique<TCT_Dxf>(&doc), 7, 0},
        {"tableStyleElement", std::make_unique<TCT_TableStyleElement>(&doc), 0, 3},
        {"tableStyle", std::make_unique<TCT_TableStyle>(&doc), 1, 4},
        {"rgbColor", std::make_unique<TCT_RgbColor>(&doc), 0, 1},
        {"indexedColors", std::make_unique<TCT_IndexedColors>(&doc), 1, 0},
        {"mruColors", std::make_unique<TCT_MRUColors>(&doc), 1, 0},
    };
    for (const Case& c : cases) {
        // These are the kinds a class can take, not the children it has now: a new font reports 15
        // here and yet 0 from CheckAssigned below.
        EXPECT_EQ(c.element->ElementCount(), c.elements) << c.name;
        EXPECT_EQ(c.element->AttributeCount(), c.attributes) << c.name;
        EXPECT_EQ(c.element->FOwner, &doc) << c.name;
        // Nothing is set in a new element; a cell format still counts, and
        // so does a gradient stop, whose position is always written.
        bool counts = std::string(c.name) == "xf" || std::string(c.name) == "stop";
        EXPECT_EQ(c.element->CheckAssigned() > 0, counts) << c.name;
    }
}

// Clear gives every value back its not-set value, so a cleared element
// counts nothing and writes nothing of what it held.
TEST(SmlStyleElements, ClearRestoresEveryNotSetValue) {
    Doc d;
    d.Load(StyleSheet(
        "<fonts><font><name val=\"Arial\"/><charset val=\"2\"/><b/><i val=\"0\"/>"
        "<color rgb=\"FF010203\" indexed=\"3\" theme=\"1\" tint=\"0.5\" auto=\"1\"/>"
        "<sz val=\"9\"/><u val=\"double\"/><vertAlign val=\"subscript\"/>"
        "<scheme val=\"major\"/></font></fonts>"
        "<fills><fill><patternFill patternType=\"solid\"><fgColor theme=\"2\"/></patternFill>"
        "<gradientFill type=\"path\" degree=\"45\" left=\"0.1\" right=\"0.2\" top=\"0.3\" "
        "bottom=\"0.4\"><stop position=\"0.5\"><color theme=\"3\"/></stop></gradientFill>"
        "</fill></fills>"
        "<borders><border diagonalUp=\"1\" diagonalDown=\"1\" outline=\"0\"><left "
        "style=\"thin\"><color indexed=\"9\"/></left></border></borders>"
        "<cellXfs><xf numFmtId=\"4\" fontId=\"1\" applyFont=\"1\"><alignment "
        "horizontal=\"right\" indent=\"2\"/><protection locked=\"0\" hidden=\"1\"/>"
        "<extLst><ext uri=\"u\"/></extLst></xf></cellXfs>"
        "<cellStyles><cellStyle name=\"S\" xfId=\"1\" builtinId=\"4\" iLevel=\"1\" "
        "hidden=\"1\" customBuiltin=\"1\"/></cellStyles>"
        "<dxfs><dxf><font><b/></font><numFmt numFmtId=\"7\" formatCode=\"0\"/></dxf></dxfs>"
        "<tableStyles><tableStyle name=\"T\" pivot=\"0\" table=\"0\" count=\"1\">"
        "<tableStyleElement type=\"totalRow\" size=\"2\" dxfId=\"0\"/></tableStyle>"
        "</tableStyles>"
        "<colors><indexedColors><rgbColor rgb=\"FF00FF00\"/></indexedColors><mruColors><color "
        "rgb=\"FF0000FF\"/></mruColors></colors>"));
    // Stops the test here if anything in the input was not taken, as the lines below fetch item 0
    // of each list and would otherwise work on a sheet that is not the one intended.
    ASSERT_TRUE(d.notices.empty()) << d.notices.front();
    TCT_Stylesheet& s = d.doc.GetStyleSheet();

    TCT_Font& font = *s.FFonts.FFontXpgList.GetItems(0);
    // Clears the font itself, not the list that holds it: the reference stays usable, and the font
    // still has its place when the sheet is written at the end.
    font.Clear();
    EXPECT_EQ(font.CheckAssigned(), 0);
    EXPECT_TRUE(font.FName.FVal.empty());
    EXPECT_EQ(font.FCharset.FVal, 0);
    EXPECT_FALSE(font.FB.FVal);
    EXPECT_EQ(font.FSz.FVal, 0.0);
    // An underline has a "none" of its own as its not-set value, whereas vertAlign and scheme use
    // the general kEnumNotSet.
    EXPECT_EQ(font.FU.FVal, stuvNone);
    EXPECT_EQ(font.FVertAlign.FVal, kEnumNotSet);
    EXPECT_EQ(font.FScheme.FVal, kEnumNotSet);
    const TCT_Color& color = font.FColor;
    EXPECT_FALSE(color.FAuto);
    EXPECT_EQ(color.FIndexed, -1);
    // As 32 bits, -1 is FFFFFFFF, the same as opaque white. The number alone cannot say whether a
    // colour was given, so FRgbAssigned has to be reset along with it.
    EXPECT_EQ(color.FRgb, -1);
    EXPECT_FALSE(color.FRgbAssigned);
    EXPECT_EQ(color.FTheme, -1);
    EXPECT_EQ(color.FTint, 0.0);

    TCT_Fill& fill = *s.FFills.FFillXpgList.GetItems(0);
    // Clearing has to reach down through the pattern to its colours. A theme left behind in
    // fgColor would make the fill count as set and bring the patternFill back into the output.
    fill.Clear();
    EXPECT_EQ(fill.CheckAssigned(), 0);
    EXPECT_EQ(fill.FPatternFill.FPatternType, kEnumNotSet);
    EXPECT_EQ(fill.FPatternFill.FFgColor.FTheme, -1);
    const TCT_GradientFill& gradient = fill.FGradientFill;
    // The type goes back to linear and not to kEnumNotSet, which fits the writer leaving "linear"
    // out. The stops are removed altogether, since they are list items and not fixed children.
    EXPECT_EQ(gradient.FType, stgtLinear);
    EXPECT_EQ(gradient.FStopXpgList.Count(), 0);
    for (double v : {gradient.FDegree, gradient.FLeft, gradient.FRight, gradient.FTop,
                     gradient.FBottom})
        EXPECT_EQ(v, 0.0);

    TCT_Border& border = *s.FBorders.FBorderXpgList.GetItems(0);
    border.Clear();
    EXPECT_EQ(border.CheckAssigned(), 0);
    EXPECT_FALSE(border.FDiagonalUp);
    EXPECT_FALSE(border.FDiagonalDown);
    // True is the not-set value here. A Clear that simply put every flag to false would leave an
    // outline that is written as "0".
    EXPECT_TRUE(border.FOutline);
    EXPECT_EQ(border.FLeft.FStyle, stbsNone);
    EXPECT_EQ(border.FLeft.FColor.FIndexed, -1);

    // A cell format still counts: it is always written with its five ids.
    TCT_Xf& xf = *s.FCellXfs.FXfXpgList.GetItems(0);
    xf.Clear();
    // Exactly 1, which the format adds for itself, with nothing from its alignment, protection or
    // extension list. Any higher number would mean that one of those was not cleared.
    EXPECT_EQ(xf.CheckAssigned(), 1);
    EXPECT_EQ(xf.FNumFmtId, 0);
    EXPECT_EQ(xf.FFontId, 0);
    EXPECT_FALSE(xf.FApplyFont);
    EXPECT_EQ(xf.FAlignment.FHorizontal, kEnumNotSet);
    EXPECT_EQ(xf.FAlignment.FIndent, 0);
    // Locked goes back to on and hidden to off, so the protection counts nothing and is not
    // written.
    EXPECT_TRUE(xf.FProtection.FLocked);
    EXPECT_FALSE(xf.FProtection.FHidden);
    EXPECT_EQ(xf.FExtLst.FExtXpgList.Count(), 0);

    TCT_CellStyle& style = *s.FCellStyles.FCellStyleXpgList.GetItems(0);
    style.Clear();
    EXPECT_TRUE(style.FName.empty());
    EXPECT_EQ(style.FXfId, 0);
    // The value has to be -1, since 0 is the built-in id of the "Normal" style: a style cleared to
    // 0 would be written as that one.
    EXPECT_EQ(style.FBuiltinId, -1); // not given: a style of the user's
    EXPECT_EQ(style.FILevel, 0);
    EXPECT_FALSE(style.FHidden);
    EXPECT_FALSE(style.FCustomBuiltin);
    // Unlike a cell format, a cleared cell style counts nothing, though it is still written with
    // its xfId as an item of its list.
    EXPECT_EQ(style.CheckAssigned(), 0);

    TCT_Dxf& dxf = *s.FDxfs.FDxfXpgList.GetItems(0);
    dxf.Clear();
    EXPECT_EQ(dxf.CheckAssigned(), 0);
    EXPECT_EQ(dxf.FNumFmt.FNumFmtId, 0);
    EXPECT_TRUE(dxf.FNumFmt.FFormatCode.empty());

    TCT_TableStyle& table = *s.FTableStyles.FTableStyleXpgList.GetItems(0);
    // The element is cleared and checked before its table style, because clearing the table style
    // empties the list this reference points into.
    TCT_TableStyleElement& part = *table.FTableStyleElementXpgList.GetItems(0);
    part.Clear();
    EXPECT_EQ(part.FType, kEnumNotSet);
    // One is the not-set size, which is why a size of 1 is not written. The dxfId needs -1, as 0
    // refers to the first differential format.
    EXPECT_EQ(part.FSize, 1);
    EXPECT_EQ(part.FDxfId, -1);
    EXPECT_EQ(part.CheckAssigned(), 0);
    table.Clear();
    EXPECT_TRUE(table.FPivot);
    EXPECT_TRUE(table.FTable);
    EXPECT_EQ(table.FCount, 0);
    EXPECT_EQ(table.FTableStyleElementXpgList.Count(), 0);
    EXPECT_EQ(table.CheckAssigned(), 0);

    TCT_Colors& colors = s.FColors;
    // Confirms that the palette entry was really read before it is cleared, so the 0 found
    // afterwards is the work of Clear. An rgbColor goes back to 0, not to the -1 of a colour's
    // rgb.
    EXPECT_EQ(colors.FIndexedColors.FRgbColorXpgList.GetItems(0)->FRgb, int32_t(0xFF00FF00));
    colors.FIndexedColors.FRgbColorXpgList.GetItems(0)->Clear();
    EXPECT_EQ(colors.FIndexedColors.FRgbColorXpgList.GetItems(0)->FRgb, 0);
    // Here the containers are cleared and not just their items, so the entries go too. With both
    // lists empty, the output below has no colors element at all.
    colors.FIndexedColors.Clear();
    colors.FMruColors.Clear();
    EXPECT_EQ(colors.FIndexedColors.FRgbColorXpgList.Count(), 0);
    EXPECT_EQ(colors.FMruColors.FColorXpgList.Count(), 0);

    // Written, every cleared item keeps its place and holds nothing.
    d.MainNamespace();
    // The other containers were not cleared, only the items in them, so each still writes its one
    // item. What remains in those items are the attributes written regardless of value: the five
    // ids of the cell format, the xfId of the cell style and the name of the table style.
    EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(),
              StyleSheet("<fonts><font/></fonts><fills><fill/></fills><borders><border/></borders>"
                         "<cellXfs><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                         "xfId=\"0\"/></cellXfs><cellStyles><cellStyle xfId=\"0\"/></cellStyles>"
                         "<dxfs><dxf/></dxfs><tableStyles><tableStyle name=\"\"/></tableStyles>"));
}

// Reading marks the element met (xaRead: Available), counting rewrites the
// marks from the values (what is set: Assigned), and Clear empties them.
TEST(SmlStyleElements, ReadingAndCountingMarkWhatIsThereAndWhatIsSet) {
    Doc d;
    d.Load(StyleSheet("<fonts><font><b/><i val=\"0\"/><sz val=\"11\"/></font></fonts>"));
    TCT_Fonts& fonts = d.doc.GetStyleSheet().FFonts;
    TCT_Font& font = *fonts.FFontXpgList.GetItems(0);
    // Straight after loading, the mark says only that the font was met. It does not yet say that
    // anything in it is set.
    EXPECT_EQ(font.FAssigneds, xaRead);
    EXPECT_TRUE(font.FB.Available());
    EXPECT_TRUE(font.FI.Available()); // met, though it turns italic off
    EXPECT_FALSE(font.FStrike.Available());
    EXPECT_FALSE(font.FStrike.Assigned());

    // The typed list seen through its base class, whose Element gives the same object as GetItems.
    // It checks the index: with one font in the list, 1 is already out of range and throws.
    TXPGBaseObjectList& list = fonts.FFontXpgList;
    EXPECT_EQ(list.Element(0), &font);
    EXPECT_THROW(list.Element(1), Exception);
    EXPECT_FALSE(list.FAssigned);
    // Italic was met but is false, so it adds nothing. The 1 for the item itself is what lets a
    // list with only empty fonts still count as set.
    EXPECT_EQ(list.CheckAssigned(), 1 + 2); // the item, b and sz
    EXPECT_TRUE(list.FAssigned);
    // Counting has replaced xaRead: the font has children that are set but no attributes, while sz
    // holds its value in an attribute and so gets the other mark.
    EXPECT_EQ(font.FAssigneds, xaElements);
    EXPECT_EQ(font.FSz.FAssigneds, xaAttributes);
    // Size was in the input, yet counting has overwritten that mark, so Available now says no
    // although the value is still 11.
    EXPECT_FALSE(font.FSz.Available());
    EXPECT_FALSE(font.FI.Assigned());
    EXPECT_TRUE(font.FB.Assigned());

    font.Clear();
    EXPECT_EQ(font.FAssigneds, 0);
    EXPECT_FALSE(font.FB.Assigned());

    // A colour's attributes make it assigned, a colour has no children.
    TCT_Color color(&d.doc);
    // Black without alpha is 0, and setting it must still count as setting a colour. That one
    // attribute gives the count of 1.
    color.SetRgb(0);
    EXPECT_EQ(color.CheckAssigned(), 1);
    EXPECT_EQ(color.FAssigneds, xaAttributes);
}

// A name that a class does not take is reported and skipped with what is
// inside it; a name in the markup's namespace is taken under any prefix.
TEST(SmlStyleElements, NamesAClassDoesNotTakeAreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::string read, written;
        // The exact texts in the order they are reported; an empty list means that no notice may
        // appear. An element is named with the prefix it had in the input, as in "q:color".
        std::vector<std::string> notices;
    } cases[] = {
        {"an unknown font child",
         "<fonts><font><zz val=\"1\"><b/></zz><i/></font></fonts>",
         "<fonts><font><i/></font></fonts>",
         {"Row 0: Unknown Element \"zz\""}},
        {"a colour under a prefix of the markup's namespace",
         "<fills><fill><gradientFill><stop position=\"0\"><x:color xmlns:x=\"" +
             std::string(kMain) + "\" theme=\"5\"/></stop></gradientFill></fill></fills>",
         "<fills><fill><gradientFill><stop position=\"0\"><color theme=\"5\"/></stop>"
         "</gradientFill></fill></fills>",
         {}},
        {"a colour in another namespace",
         "<borders><border><left style=\"thin\"><q:color xmlns:q=\"urn:q\" "
         "theme=\"5\"/></left></border></borders>",
         "<borders><border><left style=\"thin\"/></border></borders>",
         {"Row 0: Unknown Element \"q:color\""}},
        {"an unknown attribute of a leaf, before its value",
         "<fonts><font><sz foo=\"1\" val=\"8\"/></font></fonts>",
         "<fonts><font><sz val=\"8\"/></font></fonts>",
         {"Row 0: Unknown Attribute \"foo\""}},
        {"an unknown attribute of a cell format",
         "<cellXfs><xf bogus=\"2\" fontId=\"1\"/></cellXfs>",
         "<cellXfs><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" "
         "xfId=\"0\"/></cellXfs>",
         {"Row 0: Unknown Attribute \"bogus\""}},
        {"values that do not convert",
         "<cellXfs><xf fontId=\"two\"><alignment indent=\"1.5\" "
         "horizontal=\"middle\"/></xf></cellXfs><fonts><font><sz val=\"big\"/><b "
         "val=\"no\"/></font></fonts>",
         "<fonts><font><b/></font></fonts><cellXfs><xf numFmtId=\"0\" fontId=\"0\" "
         "fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>",
         {}},
    };
    for (const Case& c : cases) {
        Doc d;
        d.Load(StyleSheet(c.read));
        EXPECT_EQ(d.notices, c.notices) << c.name;
        d.MainNamespace();
        EXPECT_EQ(d.SaveCompact<TCT_Stylesheet>(), StyleSheet(c.written)) << c.name;
    }
}

namespace {
// Number punctuation with "," as the decimal point and "." between groups of three digits, so a
// stream using it would write 1234.5 as 1.234,5. The facet is built in, so the test does not
// depend on the locales installed.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

// Numbers are read and written with "." whatever the user's locale.
TEST(SmlColors, ATintKeepsItsDigitsWhateverTheLocale) {
    // Streams created from here on take this locale. The locale counts references to the facet and
    // deletes it with the last one, so the new has no matching delete. The previous locale is kept
    // so it can be put back.
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // The C functions have a locale of their own, so it is set as well. setlocale returns null and
    // changes nothing if the name is not installed; when both names fail, the test still runs with
    // the C++ locale alone.
    const char* locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!locale) locale = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // Already in the writer's order and without defaults, so the same text serves as input and as
    // expected output. A comma or a lost digit in any of the four numbers would make it differ.
    const std::string fonts =
        "<fonts><font><color theme=\"1\" tint=\"-0.249977111117893\"/><sz val=\"10.5\"/>"
        "</font></fonts><fills><fill><gradientFill degree=\"22.5\"><stop position=\"0.75\"/>"
        "</gradientFill></fill></fills>";
    Doc d;
    d.Load(StyleSheet(fonts));
    const TCT_Font& font = *d.doc.GetStyleSheet().FFonts.FFontXpgList.GetItems(0);
    // Values are copied out here and checked only after both locales are back, so that reading and
    // writing run under the foreign punctuation but the checks and their messages do not.
    double tint = font.FColor.FTint, size = font.FSz.FVal;
    d.MainNamespace();
    std::string out = d.SaveCompact<TCT_Stylesheet>();
    std::setlocale(LC_ALL, "C");
    std::locale::global(before);
    EXPECT_EQ(tint, -0.249977111117893) << (locale ? locale : "C");
    // Exact comparison is right here: 10.5 has an exact binary form, and a size cut off at the
    // point would be 10.
    EXPECT_EQ(size, 10.5);
    EXPECT_EQ(out, StyleSheet(fonts)) << (locale ? locale : "C");
}

} // namespace xpgParserXLSX_styles_test
