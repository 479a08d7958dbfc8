// The sheet features of the xlsx reader: conditional formats of every rule
// kind, data validations, the autofilter with its filter columns, sort
// states and hyperlinks read from a package made here, the same package with
// x:-prefixed elements, the features written back by the engine and read
// again unchanged, values that point outside the sheet or the style sheet
// failing the load without touching the component's workbook, and filter
// values outside their range read on with a warning.
#include "workbook/package/XLSReadXLSX5.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <regex>

#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/sheet_rules_dump.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSReadXLSX5_condfmt_test {

using namespace package_test;

namespace {

// Two differential formats make 0 and 1 the valid dxfId values. The features use both, and the
// failing-load test relies on the count: there dxfId 2 is the first value past the end, and its
// message quotes "the style sheet has 2".
const std::string kStyles =
    "<styleSheet xmlns=\"" + kMain +
    "\"><fonts count=\"1\"><font><sz val=\"11\"/></font></fonts><cellXfs count=\"1\"><xf "
    "numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<dxfs count=\"2\"><dxf><font><b/></font></dxf><dxf><fill><patternFill><bgColor "
    "rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs></styleSheet>";

// The range A1:F20 spans six columns, so colId runs from 0 to 5, and each column carries a
// different kind of filter. The sortState inside the autoFilter belongs to the filter; the one
// after it, H2:I9, belongs to the sheet, and the dump lists the two apart. The tests with changed
// values find their text in here by literal match, so edits must keep those attribute sequences.
const std::string kAutoFilter =
    "<autoFilter ref=\"A1:F20\">"
    "<filterColumn colId=\"0\"><filters blank=\"1\"><filter val=\"Wall\"/><filter "
    "val=\"Beam\"/><dateGroupItem year=\"2023\" month=\"1\" dateTimeGrouping=\"month\"/>"
    "</filters></filterColumn>"
    "<filterColumn colId=\"1\"><customFilters and=\"1\"><customFilter operator=\"greaterThan\" "
    "val=\"2.5\"/><customFilter operator=\"lessThanOrEqual\" val=\"7.25\"/></customFilters>"
    "</filterColumn>"
    "<filterColumn colId=\"2\"><top10 top=\"0\" percent=\"1\" val=\"10\" filterVal=\"3.5\"/>"
    "</filterColumn>"
    "<filterColumn colId=\"3\"><dynamicFilter type=\"aboveAverage\" val=\"4.75\"/>"
    "</filterColumn>"
    "<filterColumn colId=\"4\" showButton=\"0\"><colorFilter dxfId=\"1\" cellColor=\"0\"/>"
    "</filterColumn>"
    "<filterColumn colId=\"5\"><iconFilter iconSet=\"3Arrows\" iconId=\"2\"/></filterColumn>"
    "<sortState ref=\"A2:F20\"><sortCondition descending=\"1\" ref=\"B2:B20\"/></sortState>"
    "</autoFilter>"
    "<sortState ref=\"H2:I9\" caseSensitive=\"1\"><sortCondition ref=\"H2:H9\" "
    "sortBy=\"cellColor\" dxfId=\"0\"/><sortCondition ref=\"I2:I9\" customList=\"a,b\"/>"
    "</sortState>";

// The colour scale interleaves thresholds and colours on purpose, since the round trip checks that
// they come back with the thresholds first. The bar's thresholds have no val, and one icon
// threshold has gte="0", which the dump shows as "gt". The last rule has four formulas, while the
// expected dump holds the first three.
const std::string kConditionalFormats =
    "<conditionalFormatting sqref=\"A1:A10 C1:C10\">"
    "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"between\" stopIfTrue=\"1\">"
    "<formula>1</formula><formula>$B$1*2</formula></cfRule>"
    "<cfRule type=\"expression\" dxfId=\"1\" priority=\"2\"><formula>AND(A1&gt;0,A1&lt;5)"
    "</formula></cfRule></conditionalFormatting>"
    "<conditionalFormatting sqref=\"D1:D10\">"
    "<cfRule type=\"colorScale\" priority=\"3\"><colorScale><cfvo type=\"min\"/><color "
    "rgb=\"FFF8696B\"/><cfvo type=\"percentile\" val=\"50\"/><color rgb=\"FFFFEB84\"/><cfvo "
    "type=\"max\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>"
    "<cfRule type=\"dataBar\" priority=\"4\"><dataBar minLength=\"5\" showValue=\"0\"><cfvo "
    "type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule>"
    "<cfRule type=\"iconSet\" priority=\"5\"><iconSet iconSet=\"5Quarters\" reverse=\"1\"><cfvo "
    "type=\"percent\" val=\"0\"/><cfvo type=\"percent\" val=\"20\"/><cfvo type=\"percent\" "
    "val=\"40\" gte=\"0\"/><cfvo type=\"formula\" val=\"$B$2\"/><cfvo type=\"num\" val=\"80\"/>"
    "</iconSet></cfRule>"
    "<cfRule type=\"top10\" dxfId=\"0\" priority=\"6\" rank=\"3\" bottom=\"1\" percent=\"1\"/>"
    "<cfRule type=\"aboveAverage\" dxfId=\"0\" priority=\"7\" aboveAverage=\"0\" "
    "equalAverage=\"1\" stdDev=\"2\"/>"
    "<cfRule type=\"containsText\" dxfId=\"1\" priority=\"8\" operator=\"containsText\" "
    "text=\"wall\"><formula>NOT(ISERROR(SEARCH(\"wall\",D1)))</formula></cfRule>"
    "<cfRule type=\"duplicateValues\" dxfId=\"0\" priority=\"9\"/>"
    "<cfRule type=\"timePeriod\" dxfId=\"0\" priority=\"10\" timePeriod=\"last7Days\"><formula>"
    "AND(TODAY()-FLOOR(D1,1)&lt;=6,FLOOR(D1,1)&lt;=TODAY())</formula></cfRule>"
    "<cfRule type=\"expression\" priority=\"11\"><formula>1</formula><formula>2</formula>"
    "<formula>3</formula><formula>4</formula></cfRule>"
    "</conditionalFormatting>";

// Between them the entries cover a list, a two-formula operator and a single-formula operator.
// Quotes inside the list formula are doubled as in any formula string, and written as entities, so
// the reader has to turn &quot;&quot; into "" and leave the doubling alone.
const std::string kValidations =
    "<dataValidations count=\"3\" disablePrompts=\"1\" xWindow=\"10\" yWindow=\"20\">"
    "<dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" "
    "showErrorMessage=\"1\" errorTitle=\"Kind\" error=\"Pick one\" promptTitle=\"P\" "
    "prompt=\"Choose\" sqref=\"B2:B20 D2\"><formula1>\"Wall,Slab,&quot;&quot;Beam&quot;&quot;\""
    "</formula1></dataValidation>"
    "<dataValidation type=\"decimal\" operator=\"notBetween\" errorStyle=\"warning\" "
    "sqref=\"C2:C20\"><formula1>0.5</formula1><formula2>$H$1</formula2></dataValidation>"
    "<dataValidation type=\"textLength\" operator=\"lessThanOrEqual\" imeMode=\"hiragana\" "
    "showDropDown=\"1\" sqref=\"E2\"><formula1>10</formula1></dataValidation>"
    "</dataValidations>";

// Three shapes of link: a relationship alone, a location alone, and a relationship with a
// location. The ids rIdH1 and rIdH2 resolve only through the relationship part that
// FeaturePackage() adds.
const std::string kHyperlinks =
    "<hyperlinks><hyperlink ref=\"G1\" r:id=\"rIdH1\" tooltip=\"Site\" display=\"Web\"/>"
    "<hyperlink ref=\"G2\" location=\"'More data'!A1\" display=\"Inside\"/>"
    "<hyperlink ref=\"G3:G4\" r:id=\"rIdH2\" location=\"part\"/></hyperlinks>";

// A two-sheet package whose first sheet carries the features given; its
// hyperlinks' relationships are in the sheet's relationship part.
std::string FeaturePackage(const std::string& features) {
    // The finished package is unpacked again so that one more part can be added to it. The second
    // sheet exists because the link in G2 points to 'More data'!A1.
    Entries entries =
        ReadZip(Package({{"Data", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", features)},
                         {"More data", Sheet("")}},
                        kStyles));
    // The leading "!" is no part of the address: the expected dump has the links without it. The
    // ampersand is given as XML text, so &amp; here is read as a plain & in the address.
    entries.push_back(
        {"xl/worksheets/_rels/sheet1.xml.rels",
         Rels({{"rIdH1", OfficeRelType("hyperlink"), "!https://example.com/model?a=1&amp;b=2"},
               {"rIdH2", OfficeRelType("hyperlink"), "!file:///tmp/plan.pdf"}})});
    return MakeZip(entries);
}

// The parts are joined in the order the sheet schema asks for. This constant has to stay below the
// four it is built from, because objects at namespace scope in one source file are initialised in
// the order of their definition.
const std::string kFeatures = kAutoFilter + kConditionalFormats + kValidations + kHyperlinks;

// A comma as decimal point and a point as thousands separator.
struct CommaPoint : std::numpunct<char> {
    // With this facet 2.5 sent to a stream comes out as 2,5. The facet is made with the default
    // reference count of zero, so the locale that takes it also deletes it.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character of value 3 asks for groups of three digits, so 1234567 would be printed as
    // 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

// Returns the error text of the load, which is empty when the load succeeds. The tests compare it
// with "" or search it for a message.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

// Index 0 is the sheet "Data", the one that carries the features; the second sheet is not dumped.
std::vector<std::string> Rules(DARAViroZuzudER5& book) {
    return DumpSheetRules(*book.GetManager()->FWorksheets->GetItems(0));
}

std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

std::string PartOf(const std::string& package, const std::string& name) {
    return PlainPart(package, name);
}

// What the feature package's first sheet holds, read.
const std::vector<std::string>& Expected() {
    // Built once, at the first call, and shared by the tests. Attributes absent from the XML
    // appear with their defaults: op=255 and period=255 for a rule without operator or time
    // period, dxf=- for a rule without a format, dxf=-1 for a sort condition without one. The bar
    // reads "5 90 0" from minLength="5" and showValue="0" alone, so 90 is the default maximum
    // length. Validation flags 1011 and 0100 show showDropDown in second place.
    static const std::vector<std::string> expected = {
        "cf A1:A10 C1:C10 pivot=0",
        " rule type=1 dxf=0 prio=1 stop=1 op=6 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[1][$B$1*2][]",
        " rule type=0 dxf=1 prio=2 stop=0 op=255 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[AND(A1>0,A1<5)][][]",
        "cf D1:D10 pivot=0",
        " rule type=2 dxf=- prio=3 stop=0 op=255 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[][][]",
        "  scale 3: 5:50 2: 2/FFF8696B/0/0 2/FFFFEB84/0/0 2/FF63BE7B/0/0",
        " rule type=3 dxf=- prio=4 stop=0 op=255 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[][][]",
        "  bar 5 90 0 3: 2: 2/FF638EC6/0/0",
        " rule type=4 dxf=- prio=5 stop=0 op=255 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[][][]",
        "  icons 16 1 1 1 1:0 1:20 1:40:gt 4:$B$2 0:80",
        " rule type=5 dxf=0 prio=6 stop=0 op=255 text= period=255 rank=3 stddev=0 above=1 eq=0 "
        "pct=1 bottom=1 f=[][][]",
        " rule type=17 dxf=0 prio=7 stop=0 op=255 text= period=255 rank=0 stddev=2 above=0 eq=1 "
        "pct=0 bottom=0 f=[][][]",
        " rule type=8 dxf=1 prio=8 stop=0 op=8 text=wall period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[NOT(ISERROR(SEARCH(\"wall\",D1)))][][]",
        " rule type=7 dxf=0 prio=9 stop=0 op=255 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[][][]",
        " rule type=16 dxf=0 prio=10 stop=0 op=255 text= period=3 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[AND(TODAY()-FLOOR(D1,1)<=6,FLOOR(D1,1)<=TODAY())][][]",
        " rule type=0 dxf=- prio=11 stop=0 op=255 text= period=255 rank=0 stddev=0 above=1 eq=0 "
        "pct=0 bottom=0 f=[1][2][3]",
        "dvs prompts=1 10 20",
        "dv B2:B20 D2 type=3 err=0 ime=0 op=0 flags=1011 'Kind' 'Pick one' 'P' 'Choose' "
        "f1=\"Wall,Slab,\"\"Beam\"\"\" f2=",
        "dv C2:C20 type=2 err=1 ime=0 op=1 flags=0000 '' '' '' '' f1=0.5 f2=$H$1",
        "dv E2 type=6 err=0 ime=4 op=5 flags=0100 '' '' '' '' f1=10 f2=",
        "af A1:F20",
        "af col 0 hidden=0 show=1 values[blank=1 cal=0 'Wall' 'Beam' date:2023-1-0/1]",
        "af col 1 hidden=0 show=1 custom[and=1 5'2.5' 2'7.25']",
        "af col 2 hidden=0 show=1 top10[0 1 10 3.5]",
        "af col 3 hidden=0 show=1 dynamic[1 4.75 0]",
        "af col 4 hidden=0 show=0 color[1 0]",
        "af col 5 hidden=0 show=1 icon[0 2]",
        "af sort A2:F20 col=0 case=0 method=2",
        "af by B2:B20 desc=1 by=0 list= dxf=-1 icons=0/0",
        "sheet sort H2:I9 col=0 case=1 method=2",
        "sheet by H2:H9 desc=0 by=1 list= dxf=0 icons=0/0",
        "sheet by I2:I9 desc=0 by=0 list=a,b dxf=-1 icons=0/0",
        "link G1 type=1 address=https://example.com/model?a=1&b=2 location= display=Web tip=Site",
        "link G2 type=4 address='More data'!A1 location='More data'!A1 display=Inside tip=",
        "link G3:G4 type=1 address=file:///tmp/plan.pdf location=part display= tip="};
    return expected;
}

} // namespace

TEST(ReadXLSXSheetRules, EveryRuleFilterValidationAndLinkIsRead) {
    DARAViroZuzudER5 book;
    // An ASSERT, because a dump after a failed load would only bury the real error under a long
    // comparison.
    ASSERT_EQ(LoadBytes(book, FeaturePackage(kFeatures)), "");
    EXPECT_EQ(Rules(book), Expected());
}

TEST(ReadXLSXSheetRules, WrittenBackByTheEngineTheFeaturesReadTheSame) {
    // Read and written with a comma as decimal separator for the C++ streams,
    // and for the C functions when such a locale is installed: the numbers
    // of the filters stay what they are.
    std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    // A locale combined with a facet has no name, and std::locale::global is only sure to reach
    // the C functions for a named one, so they are switched separately. setlocale returns null
    // when a locale is not installed; if both are missing, the test still runs with the comma in
    // the C++ streams.
    const char* locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!locale) locale = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // The saved bytes go into a second component, so what it holds can only come from those bytes
    // and not from the first load.
    DARAViroZuzudER5 book, again;
    // The results are kept and checked only after both locales are restored. A failing ASSERT
    // returns from the test at once, and here it would leave the comma locale in place for the
    // tests that follow.
    const std::string loaded = LoadBytes(book, FeaturePackage(kFeatures));
    const std::string saved = SaveBytes(book);
    const std::string reloaded = LoadBytes(again, saved);
    std::setlocale(LC_ALL, "C");
    std::locale::global(before);
    ASSERT_EQ(loaded, "");
    ASSERT_EQ(reloaded, "");
    // Compared with the fixed list and not with the first component's dump, so a value misread in
    // the same way both times still fails.
    EXPECT_EQ(Rules(again), Expected()) << "locale " << (locale ? locale : "C");

    const std::string sheet = PartOf(saved, "xl/worksheets/sheet1.xml");
    // The schema's order: autoFilter, sortState, conditionalFormatting,
    // dataValidations, hyperlinks.
    const size_t af = sheet.find("<autoFilter "), sort = sheet.find("ref=\"H2:I9\""),
                 cf = sheet.find("<conditionalFormatting "), dv = sheet.find("<dataValidations "),
                 links = sheet.find("<hyperlinks");
    ASSERT_NE(af, std::string::npos);
    // The sheet's sort state is sought by its ref, because the autofilter contains a sortState of
    // its own, A2:F20, which a search for the element name would find first.
    EXPECT_LT(af, sort);
    EXPECT_LT(sort, cf);
    EXPECT_LT(cf, dv);
    EXPECT_LT(dv, links);
    // Both thresholds of the bar, though neither has a value; numbers as
    // written; an internal link without a relationship.
    EXPECT_NE(sheet.find("<cfvo type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\""),
              std::string::npos)
        << sheet;
    // A writer that followed the locale would give 7,25 here.
    EXPECT_NE(sheet.find("val=\"7.25\""), std::string::npos);
    // Thresholds and colours read interleaved are written thresholds first.
    EXPECT_NE(sheet.find("<colorScale><cfvo type=\"min\"/><cfvo type=\"percentile\" "
                         "val=\"50\"/><cfvo type=\"max\"/><color rgb=\"FFF8696B\"/>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<dynamicFilter type=\"aboveAverage\" val=\"4.75\""), std::string::npos);
    // The match runs from ref straight on to location and display, so a relationship id written
    // between them would break it. The apostrophes around the sheet name are written as entities.
    EXPECT_NE(sheet.find(
                  "<hyperlink ref=\"G2\" location=\"&apos;More data&apos;!A1\" display=\"Inside\""),
              std::string::npos)
        << sheet;
    const std::string rels = PartOf(saved, "xl/worksheets/_rels/sheet1.xml.rels");
    // The two external links have their relationships, the internal one none.
    EXPECT_NE(rels.find("Target=\"https://example.com/model?a=1&amp;b=2\""), std::string::npos)
        << rels;
    // Each external relationship is replaced by one "#", and the result must be the text before
    // the first relationship followed by "##" and the closing tag. That proves there are exactly
    // two relationships, both external: a third would add a "#" or remain as text. The space in
    // "<Relationship " keeps the search from stopping at the root element "<Relationships".
    EXPECT_EQ(std::regex_replace(rels,
                                 std::regex("<Relationship [^>]*TargetMode=\"External\""
                                            "[^>]*/>"),
                                 "#"),
              rels.substr(0, rels.find("<Relationship ")) + "##</Relationships>")
        << rels;
}

TEST(ReadXLSXSheetRules, XPrefixedElementsReadTheSame) {
    Entries entries = ReadZip(FeaturePackage(kFeatures));
    // Matches opening and closing tags by the letter after "<" or "</", so <row becomes <x:row and
    // </row> becomes </x:row>. The XML declaration is left alone because "?" is no letter, and
    // formulas are not touched because their "<" is written as &lt;.
    const std::regex tag("<(/?)([A-Za-z])");
    for (auto& [name, data] : entries) {
        // rfind with position 0 tests whether the name starts with "xl/". Relationship parts and
        // those outside xl/ keep their unprefixed elements.
        if (name.rfind("xl/", 0) != 0 || name.find("_rels") != std::string::npos) continue;
        data = std::regex_replace(data, tag, "<$1x:$2");
        // The default namespace has to be bound to x as well, or the new prefix would be
        // undeclared. Declarations that already have a prefix, such as xmlns:r, do not match the
        // pattern.
        data = std::regex_replace(data, std::regex("xmlns=\""), "xmlns:x=\"");
    }
    DARAViroZuzudER5 plain, prefixed;
    ASSERT_EQ(LoadBytes(plain, FeaturePackage(kFeatures)), "");
    ASSERT_EQ(LoadBytes(prefixed, MakeZip(entries)), "");
    EXPECT_EQ(Rules(prefixed), Rules(plain));
    // Two empty dumps would also be equal. The expected list has 35 lines, so more than 30 shows
    // that the features were really read.
    EXPECT_GT(Rules(prefixed).size(), 30u);
}

TEST(ReadXLSXSheetRules, ValuesPointingNowhereFailTheLoadAndKeepTheWorkbook) {
    // "from" is replaced by "to" in the feature text, and "message" is a piece that the error must
    // contain.
    struct Case {
        std::string from, to, message;
    };
    // Each value lies just outside what is allowed or names nothing: format 2 where the ids are 0
    // and 1, row 1048577 where a sheet ends at 1048576, row 0, a range with its corners reversed,
    // an empty range, an unknown relationship id. The first case includes the priority because
    // dxfId="1" also occurs in the colour filter, which stands earlier in the text.
    const std::vector<Case> cases = {
        {"dxfId=\"1\" priority=\"2\"", "dxfId=\"2\" priority=\"2\"",
         "Sheet \"Data\": a conditional format rule has the differential format 2, but the style "
         "sheet has 2"},
        {"colorFilter dxfId=\"1\"", "colorFilter dxfId=\"7\"",
         "a colour filter has the differential format 7"},
        {"sortBy=\"cellColor\" dxfId=\"0\"", "sortBy=\"cellColor\" dxfId=\"9\"",
         "a sort condition has the differential format 9"},
        {"sqref=\"D1:D10\"", "sqref=\"D1:D1048577\"",
         "a conditional format has the invalid area \"D1:D1048577\""},
        {"sqref=\"E2\"", "sqref=\"E0\"", "a data validation has the invalid area \"E0\""},
        {"autoFilter ref=\"A1:F20\"", "autoFilter ref=\"F20:A1\"",
         "an autofilter has the invalid area \"F20:A1\""},
        {"sortState ref=\"A2:F20\"", "sortState ref=\"\"", "a sort state has the invalid area"},
        {"hyperlink ref=\"G1\" r:id=\"rIdH1\"", "hyperlink ref=\"G1\" r:id=\"rIdH9\"",
         "names the missing relationship \"rIdH9\""},
    };
    // One component serves all the cases, loaded once with good features, so each failing load
    // meets a filled workbook that it could damage.
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, FeaturePackage(kFeatures)), "");
    const std::vector<std::string> before = Rules(book);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string features = kFeatures;
        const size_t at = features.find(c.from);
        // Stops when the feature text no longer contains the sequence, for instance after an edit
        // of the constants; replace() would throw for that position.
        ASSERT_NE(at, std::string::npos);
        features.replace(at, c.from.size(), c.to);
        const std::string error = LoadBytes(book, FeaturePackage(features));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The dump must equal the one taken before the loop, so a load that fails halfway may not
        // leave part of the new sheet behind.
        EXPECT_EQ(Rules(book), before);
    }
}

// A filter column outside the filtered range, or an icon outside its set,
// is read on with a warning (the column dropped, the icon the nearest one):
// other programs open such files.
TEST(ReadXLSXSheetRules, FilterValuesOutsideTheirRangeAreReadOnWithAWarning) {
    struct Case {
        std::string from, to, warning;
    };
    // The limits follow from the features: A1:F20 gives columns 0 to 5, and 3Arrows gives icons 0
    // to 2. Both sides of each range are tried. A bad column is dropped, while a bad icon moves to
    // the nearer end, -2 to 0 and 3 to 2.
    const std::vector<Case> cases = {
        {"filterColumn colId=\"3\"", "filterColumn colId=\"-1\"",
         "filterColumn colId: -1 is outside the filtered range's columns 0..5; the filter column "
         "is dropped"},
        {"iconId=\"2\"", "iconId=\"-2\"",
         "iconFilter iconId: -2 is outside the icon set's icons 0..2; read as 0"},
        {"iconId=\"2\"", "iconId=\"3\"",
         "iconFilter iconId: 3 is outside the icon set's icons 0..2; read as 2"},
        {"filterColumn colId=\"5\"", "filterColumn colId=\"6\"",
         "filterColumn colId: 6 is outside the filtered range's columns 0..5; the filter column "
         "is dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string features = kFeatures;
        const size_t at = features.find(c.from);
        ASSERT_NE(at, std::string::npos);
        features.replace(at, c.from.size(), c.to);
        // A new component for each case, so that its error list holds the messages of this load
        // alone.
        DARAViroZuzudER5 book;
        // Switched on before the load, because the warnings are taken from the list afterwards.
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, FeaturePackage(features)), "");
        std::vector<std::string> warnings;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            warnings.push_back(Utf8(item.Text));
        // The whole list is compared, so the load must give this one warning and no other.
        EXPECT_EQ(warnings,
                  std::vector<std::string>{"W3012: Invalid value in sheet \"Data\", " + c.warning});
        // Five of the six filter columns remain when the warning says that one was dropped; a
        // corrected icon keeps its column, so all six stay.
        EXPECT_EQ(book.GetManager()->FWorksheets->GetItems(0)->Autofilter->FilterColumns.Count(),
                  c.warning.find("dropped") != std::string::npos ? 5 : 6);
    }
}

} // namespace XLSReadXLSX5_condfmt_test
