// The sheet feature reader: a worksheet with every view, protection and page
// layout setting loads into the sheet model field by field, reads the same
// with an x: prefix, keeps its printer settings part and comes back the
// same after a save; values outside what the sheet holds are read on with a
// warning naming the sheet and the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/views_dump.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataComments5.h"
#include "workbook/model/Xc12DataTable5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSReadXLSX5_views_test {

using namespace package_test;

namespace {

// The length is given because the text holds a zero byte: 7 bytes of DEVMODE, 1 zero, 2 control
// bytes and 7 of "printer" make 17. Without it the string would end after DEVMODE. The same 17
// shows up as "printer17" in the expected page setup.
const std::string kPrinterBytes = std::string("DEVMODE\0\x01\x02printer", 17);

// Every sheet-level setting the reader takes, in the worksheet's order.
const std::string kFeatures =
    "<sheetPr codeName=\"Data\" filterMode=\"1\" syncRef=\"B2:C3\" syncVertical=\"1\">"
    "<tabColor rgb=\"FF00B050\"/><outlinePr summaryBelow=\"0\" applyStyles=\"1\"/>"
    "<pageSetUpPr fitToPage=\"1\" autoPageBreaks=\"0\"/></sheetPr>"
    "<dimension ref=\"A1:B2\"/>"
    "<sheetViews><sheetView tabSelected=\"1\" showGridLines=\"0\" rightToLeft=\"1\" "
    "zoomScale=\"85\" zoomScalePageLayoutView=\"60\" view=\"pageBreakPreview\" "
    "topLeftCell=\"A3\" colorId=\"8\" workbookViewId=\"0\"><pane xSplit=\"1\" ySplit=\"2\" "
    "topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozen\"/><selection "
    "pane=\"topRight\"/><selection pane=\"bottomRight\" activeCell=\"C4\" activeCellId=\"1\" "
    "sqref=\"A9 C4:D5\"/><pivotSelection pane=\"bottomRight\" axis=\"axisCol\" dimension=\"2\" "
    "count=\"3\" start=\"1\" min=\"2\" max=\"4\" r:id=\"rId9\"><pivotArea field=\"1\" "
    "type=\"data\" outline=\"0\" offset=\"B1\">"
    "<references><reference field=\"3\" countASubtotal=\"1\"><x v=\"0\"/><x v=\"4\"/>"
    "</reference></references></pivotArea></pivotSelection></sheetView>"
    "<sheetView workbookViewId=\"1\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"18\" outlineLevelRow=\"2\"/>"
    "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
    "<sheetProtection password=\"CC3D\" algorithmName=\"SHA-512\" hashValue=\"aGFzaA==\" "
    "saltValue=\"c2FsdA==\" spinCount=\"100000\" sheet=\"1\" objects=\"1\" formatRows=\"0\" "
    "sort=\"0\" selectUnlockedCells=\"1\"/>"
    "<protectedRanges><protectedRange password=\"83AF\" sqref=\"A1:B2 D4\" name=\"Inputs\"/>"
    "</protectedRanges>"
    "<scenarios current=\"1\" show=\"1\" sqref=\"B2\"><scenario name=\"Low\" user=\"me\">"
    "<inputCells r=\"B2\" val=\"1\"/></scenario><scenario name=\"High\" locked=\"1\" "
    "comment=\"c\"><inputCells r=\"B2\" val=\"9\" numFmtId=\"2\"/></scenario></scenarios>"
    "<dataConsolidate function=\"max\" topLabels=\"1\"><dataRefs count=\"1\">"
    "<dataRef ref=\"A1:B4\" sheet=\"Other\"/></dataRefs></dataConsolidate>"
    "<customSheetViews><customSheetView guid=\"{00000000-0000-0000-0000-000000000001}\" "
    "scale=\"75\" showPageBreaks=\"1\" hiddenRows=\"1\" state=\"hidden\" topLeftCell=\"B2\">"
    "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
    "<selection pane=\"bottomLeft\" activeCell=\"A5\" sqref=\"A5\"/><rowBreaks count=\"1\">"
    "<brk id=\"6\" max=\"16383\" man=\"1\"/></rowBreaks><pageMargins left=\"1\" right=\"1\" "
    "top=\"1\" bottom=\"1\" header=\"0.5\" footer=\"0.5\"/><printOptions gridLines=\"1\"/>"
    "<pageSetup orientation=\"landscape\" scale=\"50\"/><headerFooter><oddFooter>&amp;P"
    "</oddFooter></headerFooter><autoFilter ref=\"A1:B9\"/></customSheetView></customSheetViews>"
    "<printOptions horizontalCentered=\"1\" headings=\"1\"/>"
    "<pageMargins left=\"0.5\" right=\"0.6\" top=\"1.1\" bottom=\"1.2\" header=\"0.4\" "
    "footer=\"0.45\"/>"
    "<pageSetup paperSize=\"9\" scale=\"80\" firstPageNumber=\"3\" fitToWidth=\"1\" "
    "fitToHeight=\"0\" pageOrder=\"overThenDown\" orientation=\"landscape\" "
    "usePrinterDefaults=\"0\" blackAndWhite=\"1\" cellComments=\"atEnd\" "
    "useFirstPageNumber=\"1\" errors=\"dash\" horizontalDpi=\"300\" verticalDpi=\"300\" "
    "copies=\"2\" r:id=\"rId1\"/>"
    "<headerFooter differentOddEven=\"1\" differentFirst=\"1\" scaleWithDoc=\"0\">"
    "<oddHeader>&amp;CReport &amp;D</oddHeader><oddFooter>&amp;RPage &amp;P of &amp;N"
    "</oddFooter><evenHeader>&amp;LEven</evenHeader><evenFooter> even </evenFooter>"
    "<firstHeader>First</firstHeader><firstFooter>&amp;\"Arial,Bold\"&lt;1&gt;</firstFooter>"
    "</headerFooter>"
    "<rowBreaks count=\"9\" manualBreakCount=\"2\"><brk id=\"10\" max=\"16383\" man=\"1\"/>"
    "<brk id=\"20\" max=\"16383\" man=\"1\"/><brk id=\"30\" max=\"16383\"/></rowBreaks>"
    "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"4\" max=\"1048575\" man=\"1\" "
    "pt=\"1\"/></colBreaks>"
    "<customProperties><customPr name=\"Prop\" r:id=\"rId7\"/></customProperties>"
    "<cellWatches><cellWatch r=\"C3\"/></cellWatches>"
    "<ignoredErrors><ignoredError sqref=\"A1:A9 C1\" numberStoredAsText=\"1\"/></ignoredErrors>"
    "<smartTags><cellSmartTags r=\"A1\"><cellSmartTag type=\"2\"><cellSmartTagPr key=\"k\" "
    "val=\"v\"/></cellSmartTag></cellSmartTags></smartTags>"
    "<webPublishItems count=\"1\"><webPublishItem id=\"5\" divId=\"d\" sourceType=\"range\" "
    "sourceRef=\"A1:B2\" destinationFile=\"x.htm\"/></webPublishItems>";

// Wraps the given child markup in a worksheet root bound to the main namespace, either as the
// default namespace or under the prefix. With "x", "<brk/>" becomes "<x:brk/>" and "</brk>"
// becomes "</x:brk>"; attributes stay as they are, r:id included. The prefix goes in after each
// "<", so the children may hold only element tags: a literal "<" in text must be written as &lt;,
// and a comment or processing instruction would be broken.
std::string Worksheet(const std::string& children, const std::string& prefix = "") {
    const std::string p = prefix.empty() ? "" : prefix + ":";
    std::string out = "<" + p + "worksheet xmlns" + (prefix.empty() ? "" : ":" + prefix) + "=\"" +
                      kMain +
                      "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\">";
    // Every element of the children gets the prefix.
    for (size_t i = 0; i < children.size(); ++i) {
        // The character is copied first and the prefix follows it, so the text between tags passes
        // through untouched.
        out += children[i];
        // Looking one past the last character is allowed here: a std::string gives a null
        // character at its own size, which is not a slash.
        if (children[i] == '<' && children[i + 1] == '/') {
            out += "/" + p;
            // The slash was written together with the prefix, so it is stepped over; otherwise a
            // closing tag would come out with two.
            ++i;
        } else if (children[i] == '<') {
            out += p;
        }
    }
    return out + "</" + p + "worksheet>";
}

// A package with the one sheet "Data" and its printer settings part.
std::string FeaturePackage(const std::string& sheet) {
    // The basic package is built first and then unpacked, so that the content types can be amended
    // and the extra parts added before it is zipped again. The sheet handed in may name rId1, rId7
    // and rId9, the three relationships defined below.
    Entries entries = ReadZip(Package({{"Data", sheet}}));
    // The entries are taken by reference so that the content types change in place. The default is
    // declared for the extension "bin", so it covers the custom property part as well as the
    // printer settings. The closing tag must be present: insert throws when find returns npos.
    for (auto& [name, data] : entries)
        if (name == "[Content_Types].xml")
            data.insert(data.find("</Types>"),
                        "<Default Extension=\"bin\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.printerSettings\"/>");
    // The ids match those in kFeatures: rId1 is named by pageSetup, rId7 by customPr and rId9 by
    // pivotSelection. Targets are relative to xl/worksheets, so
    // "../printerSettings/printerSettings1.bin" is the entry
    // "xl/printerSettings/printerSettings1.bin" added next. A changed name has to be changed in
    // both places.
    entries.push_back(
        {"xl/worksheets/_rels/sheet1.xml.rels",
         Rels(
             {{"rId1", OfficeRelType("printerSettings"), "../printerSettings/printerSettings1.bin"},
              {"rId7", OfficeRelType("customProperty"), "../customProperty1.bin"},
              {"rId9", OfficeRelType("pivotTable"), "../pivotTables/pivotTable1.xml"}})});
    entries.push_back({"xl/printerSettings/printerSettings1.bin", kPrinterBytes});
    // The contents of this part and the next are mere placeholders that no test compares; what
    // counts is that the parts exist and are named by the sheet's relationships.
    entries.push_back({"xl/customProperty1.bin", "property"});
    entries.push_back({"xl/pivotTables/pivotTable1.xml", "<pivotTableDefinition/>"});
    return MakeZip(entries);
}

// Gives the load's error as text instead of letting it end the test; the tests take an empty
// string as a successful load. Warnings do not come back this way: they are gathered in the book's
// error list, and only when a test turns that on before loading.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

// Saves into memory, so the result can go straight into ReadZip or back into LoadBytes without a
// file.
std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// Turns the dump of a sheet into a map from field name to value, so a test can check single fields
// by name. Each line is cut at its first "=", so a value may hold more of them: "scenario0=Low 00
// me  B2=1/00/0" keeps "B2=1/00/0" whole. A line with no "=" becomes both key and value, since
// npos + 1 wraps to 0, and when a name repeats the last line wins.
std::map<std::string, std::string> Fields(const TXc12DataWorksheet& sheet) {
    std::map<std::string, std::string> fields;
    // The dump is a named object so that it lives through the whole loop, whatever kind of value
    // Lines() hands out.
    const views_test::Dump dump(sheet);
    for (const std::string& line : dump.Lines())
        fields[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    return fields;
}

// Gives the sheet's model inside the book, not a copy: changes made through it are part of the
// next save. The reference must not outlive the book, and the tests that load a book again ask for
// the sheet anew. The index counts from 0.
TXc12DataWorksheet& Sheet(DARAViroZuzudER5& book, int index = 0) {
    return *book.GetManager()->FWorksheets->GetItems(index);
}

} // namespace

// Loads the full feature sheet once and checks it field by field against the dump, so a failure
// names the setting that was misread.
TEST(ReadXLSXViews, EverySettingOfASheetReachesTheModel) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, FeaturePackage(Worksheet(kFeatures))), "");
    auto f = Fields(Sheet(book));
    // Values are in the dump's form, not the file's. Password hashes are hexadecimal in the file
    // and decimal here: CC3D is 52285 and 83AF is 33711. Panes are numbers, with bottomRight 0,
    // topRight 1 and bottomLeft 2. Attributes the markup leaves out show their defaults, such as
    // zoom 100 in view1, the area A1 for the selection without sqref, and 600 dpi with one copy in
    // the custom view's page setup. The row breaks claim count="9" but hold three, and three are
    // expected.
    const std::map<std::string, std::string> expected = {
        {"sheetPr.sync", "01 B2:C3"},
        {"sheetPr.codeName", "Data"},
        {"sheetPr.published/filterMode/condCalc", "111"},
        {"sheetPr.outline", "1011"},
        {"sheetPr.pageSetUp", "01"},
        {"view0.flags", "00011111111"},
        {"view0.view", "1"},
        {"view0.topLeftCell", "A3"},
        {"view0.colorId", "8"},
        {"view0.zoom", "85 0 0 60"},
        {"view0.pane", "1 2 B3 0 1"},
        {"view0.selection0.selection", "1  0 [A1]"},
        {"view0.selection1.selection", "0 C4 1 [A9 C4:D5]"},
        {"view0.pivotSelection0.pane/axis/dimension/rId", "0 1 2 rId9"},
        {"view0.pivotSelection0.count/start/min/max", "3 1 2 4"},
        {"view0.pivotSelection0.area", "1 2 10 B1 refs 1"},
        {"view0.pivotSelection0.ref0", "3 110 0 4"},
        {"view1.workbookViewId", "1"},
        {"view1.zoom", "100 0 0 0"},
        {"protection.password", "52285"},
        {"protection.hash", "SHA-512 aGFzaA== c2FsdA== 100000"},
        {"protection.flags", "1101101111100111"},
        {"custom0.guid", "{00000000-0000-0000-0000-000000000001}"},
        {"custom0.scale/colorId/state/view", "75 64 1 0"},
        {"custom0.flags", "10111100001001"},
        {"custom0.topLeftCell", "B2"},
        {"custom0.pane", "0 1 A2 2 1"},
        {"custom0.selection", "2 A5 0 [A5]"},
        {"custom0.rowBreaks", " 6:0-16383m"},
        {"custom0.margins", "1 1 1 1 0.5 0.5"},
        {"custom0.printOptions", "00011"},
        {"custom0.pageSetup", "1 50 1 1x1 order0 orient2 1000 comments0 errors0 dpi600x600 "
                              "copies1 printer-1"},
        {"custom0.headerFooter", "0011 [][&P][][][][]"},
        {"custom0.autoFilter", "A1:B9"},
        {"printOptions", "10101"},
        {"margins", "0.5 0.6 1.1 1.2 0.4 0.45"},
        {"pageSetup", "9 80 3 1x0 order1 orient2 0101 comments2 errors2 dpi300x300 copies2 "
                      "printer17"},
        {"headerFooter",
         "1101 [&CReport &D][&RPage &P of &N][&LEven][ even ][First][&\"Arial,Bold\"<1>]"},
        {"rowBreaks", " 10:0-16383m 20:0-16383m 30:0-16383"},
        {"colBreaks", " 4:0-1048575mp"},
        {"protectedRange0", "33711 [A1:B2 D4] Inputs "},
        {"scenarios", "1 1 [B2]"},
        {"scenario0", "Low 00 me  B2=1/00/0"},
        {"scenario1", "High 10  c B2=9/00/2"},
        {"dataConsolidate", "3 010 A1:B4//Other/"},
        {"customProperties", " Prop/rId7"},
        {"cellWatches", " C3"},
        {"ignoredError0", "[A1:A9 C1] 001000000"},
        {"smartTags0", "A1 200 k=v"},
        {"webPublishItem0", "5 d 3 A1  x.htm  0"},
    };
    // The checks go on after a mismatch, so one run lists all the fields that differ. Looking up a
    // name the dump lacks gives an empty string, which matches none of the values above, so a
    // field missing from the dump fails too.
    for (auto& [key, value] : expected)
        EXPECT_EQ(f[key], value) << key;
    // Only the presence of a colour is checked, as "none" is what the dump shows for a sheet
    // without one.
    EXPECT_NE(f["sheetPr.tabColor"], "none");
    EXPECT_EQ(Sheet(book).SheetFormatPr.OutlineLevelRow, 2);
    // The height is given in points and held in twentieths of a point: 18 * 20 = 360.
    EXPECT_EQ(Sheet(book).SheetFormatPr.DefaultRowHeight, 360);
}

// Loads the same markup once with the default namespace and once with every element under x:, then
// compares the two dumps as whole texts. No field list is needed here: the plain reading is the
// yardstick, and the test above checks that one.
TEST(ReadXLSXViews, APrefixedSheetReadsTheSame) {
    DARAViroZuzudER5 plain, prefixed;
    ASSERT_EQ(LoadBytes(plain, FeaturePackage(Worksheet(kFeatures))), "");
    ASSERT_EQ(LoadBytes(prefixed, FeaturePackage(Worksheet(kFeatures, "x"))), "");
    EXPECT_EQ(views_test::Dump(Sheet(prefixed)).Text(), views_test::Dump(Sheet(plain)).Text());
}

// Goes through load, save and load again. The second book is compared with the first one's dump,
// not with the file's text, so the writer is free to order or spell the markup differently as long
// as it reads back the same.
TEST(ReadXLSXViews, ASavedSheetLoadsBackWithTheSameSettingsAndPrinterSettings) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, FeaturePackage(Worksheet(kFeatures))), "");
    const std::string saved = SaveBytes(book);
    std::string printer;
    // rfind with position 0 is a starts-with test. The part is found by its folder, so the number
    // the writer gives the file does not matter; if no such part was saved, the string stays empty
    // and the comparison fails.
    for (auto& [name, data] : ReadZip(saved))
        if (name.rfind("xl/printerSettings/", 0) == 0) printer = data;
    // Both sides are std::string, so the comparison runs over all 17 bytes and does not stop at
    // the zero byte.
    EXPECT_EQ(printer, kPrinterBytes);
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    EXPECT_EQ(views_test::Dump(Sheet(again)).Text(), views_test::Dump(Sheet(book)).Text());
}

// A sheet's parts go into the package in one order: the parts kept from the
// read file (here a custom property and a pivot table), the drawing, the note
// shapes, the printer settings, the comments, the tables, and the worksheet's
// own entry last. The kept parts keep the ids the sheet's markup names them
// by; the parts written anew take the free ids in the same order.
TEST(ReadXLSXViews, ASheetsPartsAndTheirIdsFollowOneOrder) {
    // The loaded sheet brings the custom property, the pivot table and the printer settings. The
    // picture, the note and the table are added by hand afterwards, so that one save has to place
    // every kind of part the order speaks of.
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, FeaturePackage(Worksheet(kFeatures))), "");
    TMemoryStream png(read_file(std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" /
                                "pillow" / "picture_green.png"));
    // This stops the test on failure, as without the picture there would be no drawing part to
    // look for.
    ASSERT_NE(book.GetItems(0)->GetDrawing()->InsertImage(u"green.png", png, 3, 3, 0, 0, 1.0),
              nullptr);
    TXc12DataWorksheet& sheet = Sheet(book);
    // A note calls for two parts, the comments and the note shapes (vmlDrawing), and they stand
    // apart in the order, with the printer settings between them.
    TXc12Comment* note = sheet.Comments.Add();
    note->SetCol(1);
    note->SetRow(1);
    note->Text = u"checked";
    // The author is kept in the comment list's own table of authors; the note gets what adding the
    // name returns, so the name has to be added first.
    note->SetAuthor(sheet.Comments.Authors.Add(u"Ann"));
    // The table is put straight into the model, so the test sets what describes it: id, names,
    // area and columns. The area is two rows by one column, and exactly one column is added to
    // match that width.
    TXc12Table* table = sheet.Tables.Add();
    table->Id = 1;
    table->Name = table->DisplayName = u"Values";
    table->Ref = TXLSCellArea{.Row1 = 0, .Row2 = 1, .Col1 = 0, .Col2 = 0};
    table->TableColumns.Add()->Name = u"Value";
    table->TableColumns.GetItems(0)->Id = 1;

    // The entries are walked in the order ReadZip gives them, and names keeps that order; the
    // position checks at the end of the test rest on it.
    const Entries saved = ReadZip(SaveBytes(book));
    std::vector<std::string> names;
    std::string rels;
    for (const auto& [name, data] : saved) {
        names.push_back(name);
        if (name == "xl/worksheets/_rels/sheet1.xml.rels") rels = data;
    }
    // Each relationship of the sheet: its id and the kind of part it names.
    std::vector<std::pair<int, std::string>> ids;
    // The first pattern takes the attributes of one self-closed Relationship element. Slashes
    // inside its addresses do no harm, as the match may not run past a ">".
    const std::regex relationship("<Relationship ([^>]*)/>");
    // The id pattern takes just the digits after "rId". The type pattern takes the last step of
    // the type's address, so one ending in "/vmlDrawing" gives "vmlDrawing".
    const std::regex id("Id=\"rId([0-9]+)\""), type("Type=\"[^\"]*/([A-Za-z]+)\"");
    for (std::sregex_iterator it(rels.begin(), rels.end(), relationship), end; it != end; ++it) {
        // The attributes are copied into a named string because the matches below point into the
        // text they searched; it has to live until the id and the type have been read out.
        const std::string attributes = (*it)[1];
        std::smatch i, t;
        ASSERT_TRUE(std::regex_search(attributes, i, id)) << attributes;
        ASSERT_TRUE(std::regex_search(attributes, t, type)) << attributes;
        ids.push_back({std::stoi(i[1]), t[1]});
    }
    // The ids were turned into numbers, so this sorts by value: 10 comes after 9, where text order
    // would put it before 2.
    std::sort(ids.begin(), ids.end());
    // Holds the kinds of the parts written anew, in the order of their ids. The two kept parts are
    // checked for their old ids, 7 and 9, and left out of the list.
    std::vector<std::string> written;
    for (const auto& [number, kind] : ids) {
        if (kind == "customProperty")
            EXPECT_EQ(number, 7) << rels;
        else if (kind == "pivotTable")
            EXPECT_EQ(number, 9) << rels;
        else
            written.push_back(kind);
    }
    // The order is checked, not the exact numbers. The printer settings count among the parts
    // written anew: in the loaded file they were rId1, but here they come third, after the drawing
    // and the note shapes.
    EXPECT_EQ(written, (std::vector<std::string>{"drawing", "vmlDrawing", "printerSettings",
                                                 "comments", "table"}))
        << rels;

    // Gives the position of the first entry whose name starts with the prefix, or names.size()
    // when there is none. Prefixes leave out the part numbers, which this test does not fix.
    auto at = [&names](const std::string& prefix) {
        return std::find_if(names.begin(), names.end(),
                            [&prefix](const std::string& n) { return n.rfind(prefix, 0) == 0; }) -
               names.begin();
    };
    const std::vector<std::string> order = {"xl/customProperty",
                                            "xl/pivotTables/pivotTable",
                                            "xl/drawings/drawing",
                                            "xl/drawings/vmlDrawing",
                                            "xl/printerSettings/printerSettings",
                                            "xl/comments",
                                            "xl/tables/table",
                                            "xl/worksheets/sheet1.xml"};
    // Each neighbouring pair is compared, which is enough to fix the whole chain. The bound is
    // written as k + 1 so that order[k + 1] stays inside the list.
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        // A position equal to the number of names means the entry was not found. It is ruled out
        // before the order check so that the message says the part is missing and not that it is
        // misplaced.
        ASSERT_LT(at(order[k]), ptrdiff_t(names.size())) << order[k] << " missing";
        EXPECT_LT(at(order[k]), at(order[k + 1])) << order[k] << " before " << order[k + 1];
    }
}

// A web publishing item's source goes back as the file gave it: an area
// with its extent, absolute references as such, and none for an item that
// named none (a chart's).
TEST(ReadXLSXViews, WebPublishingItemsKeepTheirSourceAsGiven) {
    // The four sources are an area, an absolute area, a single cell and none. A single cell must
    // come back as "B2" and not as "B2:B2", and the item without a source must not gain an empty
    // attribute.
    const struct {
        const char* given; // the sourceRef attribute, or none
        const char* written;
    } cases[] = {
        {" sourceRef=\"A1:B2\"", " sourceRef=\"A1:B2\""},
        {" sourceRef=\"$C$3:$D$9\"", " sourceRef=\"$C$3:$D$9\""},
        {" sourceRef=\"B2\"", " sourceRef=\"B2\""},
        {"", ""},
    };
    // The input and the expected markup are built side by side from the same pieces. They differ
    // only where a case's written source differs from the given one, so a new row in the table
    // needs no other change except the count in the markup below.
    std::string items, expected;
    int id = 1;
    for (const auto& c : cases) {
        // The ids run from 1 to 4, so each item is distinct and a swapped or lost item would show
        // in the comparison.
        const std::string head = "<webPublishItem id=\"" + std::to_string(id++) + "\" divId=\"d\"";
        items += head + " sourceType=\"range\"" + c.given + " destinationFile=\"x.htm\"/>";
        expected += head + " sourceType=\"range\"" + c.written + " destinationFile=\"x.htm\"/>";
    }
    DARAViroZuzudER5 book;
    ASSERT_EQ(
        LoadBytes(book, Package({{"Data", Worksheet("<sheetData/><webPublishItems count=\"4\">" +
                                                    items + "</webPublishItems>")}})),
        "");
    std::string sheet;
    for (auto& [name, data] : ReadZip(SaveBytes(book)))
        if (name == "xl/worksheets/sheet1.xml") sheet = data;
    // Without line ends and the blank after the last attribute.
    sheet.erase(std::remove(sheet.begin(), sheet.end(), '\r'), sheet.end());
    // Turns each closing \" /> into \"/> by taking out the one blank. Each pass removes one match,
    // so the search ends once none is left; the expected text is written without that blank.
    for (size_t at; (at = sheet.find("\" />")) != std::string::npos;)
        sheet.erase(at + 1, 1);
    // Written without a count, as the list needs none.
    EXPECT_NE(sheet.find("<webPublishItems>" + expected + "</webPublishItems>"), std::string::npos)
        << sheet;
}

// Values other programs open are read on: each is told of once, naming the
// sheet and the element, and dropped (with the cell watch, smart tag,
// changing cell, custom property or filter part it belongs to) or read as
// the nearest value the sheet can hold; the rest of the sheet is read, and
// the saved copy holds none of them and loads in openpyxl.
TEST(ReadXLSXViews, ValuesOutsideWhatTheSheetHoldsAreReadOnWithAWarning) {
    // A scenario with 34 changing cells, D1 to D34, two more than the 32 that are kept. D33 is the
    // first one dropped, so its absence from the saved sheet shows where the list was cut.
    std::string cells34;
    for (int i = 1; i <= 34; ++i)
        cells34 += "<inputCells r=\"D" + std::to_string(i) + "\" val=\"1\"/>";
    // Each row puts one bad value into an otherwise good sheet. References that name no place on
    // the sheet are dropped; numbers go to the nearest end of their range. That range can depend
    // on the rest of the markup: with two areas in sqref, activeCellId may be 0..1, so 2 is read
    // as 1; 3Arrows has icons 0..2, so 3 becomes 2 and -2 becomes 0. A frozen ySplit ends at
    // 1048576, while the split that is not frozen allows up to 1000000000. The text in "gone" must
    // not occur elsewhere in the saved sheet.
    const struct {
        const char* what;
        std::string before; // before the sheet data
        std::string after;  // after it
        const char* warned; // the end of the one warning
        const char* gone;   // text the saved sheet part does not hold
    } cases[] = {
        {"top-left cell",
         "<sheetViews><sheetView topLeftCell=\"XFE1\" workbookViewId=\"0\"/></sheetViews>", "",
         "sheetView topLeftCell: \"XFE1\" is no cell of the sheet; dropped", "XFE1"},
        {"frozen pane",
         "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1048577\" "
         "state=\"frozen\"/></sheetView></sheetViews>",
         "", "pane ySplit: 1048577 is outside 0..1048576; read as 1048576", "1048577"},
        {"negative split",
         "<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"-5\" ySplit=\"300\"/>"
         "</sheetView></sheetViews>",
         "", "pane xSplit: -5 is outside 0..1000000000; read as 0", "-5"},
        {"pane's top-left cell",
         "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A0\" "
         "state=\"frozen\"/></sheetView></sheetViews>",
         "", "pane topLeftCell: \"A0\" is no cell of the sheet; dropped", "A0"},
        {"selection area",
         "<sheetViews><sheetView workbookViewId=\"0\"><selection sqref=\"A1 B0\"/></sheetView>"
         "</sheetViews>",
         "", "selection sqref: \"B0\" is no cell of the sheet; dropped", "B0"},
        {"selection's active cell",
         "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"XFE1\" "
         "sqref=\"A1\"/></sheetView></sheetViews>",
         "", "selection activeCell: \"XFE1\" is no cell of the sheet; dropped", "XFE1"},
        {"active area",
         "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCellId=\"2\" "
         "sqref=\"A1 B2\"/></sheetView></sheetViews>",
         "", "selection activeCellId: 2 is outside 0..1; read as 1", "activeCellId=\"2\""},
        {"workbook view", "<sheetViews><sheetView workbookViewId=\"-1\"/></sheetViews>", "",
         "sheetView workbookViewId: -1 is outside 0..2147483647; read as 0", "-1"},
        {"copies", "", "<pageSetup copies=\"-1\"/>",
         "pageSetup copies: -1 is outside 0..2147483647; read as 0", "-1"},
        {"break", "", "<rowBreaks><brk id=\"1048577\"/></rowBreaks>",
         "rowBreaks brk id: 1048577 is outside 0..1048576; read as 1048576", "1048577"},
        {"break span", "", "<colBreaks><brk id=\"3\" max=\"1048576\"/></colBreaks>",
         "colBreaks brk max: 1048576 is outside 0..1048575; read as 1048575", "1048576"},
        {"sync area", "<sheetPr syncRef=\"A1:ZZZZ2\"/>", "",
         "sheetPr syncRef: \"A1:ZZZZ2\" is no area of the sheet; dropped", "ZZZZ2"},
        {"scenario cell", "",
         "<scenarios><scenario name=\"s\"><inputCells r=\"A0\" val=\"1\"/><inputCells r=\"C1\" "
         "val=\"2\"/></scenario></scenarios>",
         "inputCells r: \"A0\" is no cell of the sheet; the changing cell is dropped", "A0"},
        {"scenario of 34 cells", "",
         "<scenarios><scenario name=\"s\">" + cells34 + "</scenario></scenarios>",
         "scenario inputCells: the scenario \"s\" has 34 changing cells; a scenario changes at "
         "most 32: the first 32 are kept",
         "D33"},
        {"watched cell", "", "<cellWatches><cellWatch r=\"B\"/><cellWatch r=\"C3\"/></cellWatches>",
         "cellWatch r: \"B\" is no cell of the sheet; the cell watch is dropped", "r=\"B\""},
        {"ignored error", "", "<ignoredErrors><ignoredError sqref=\"A1:B\"/></ignoredErrors>",
         "ignoredError sqref: \"A1:B\" is no area of the sheet; dropped", "A1:B\""},
        {"protected range", "",
         "<protectedRanges><protectedRange sqref=\"Q A1\" name=\"r\"/></protectedRanges>",
         "protectedRange sqref: \"Q\" is no cell of the sheet; dropped", "Q A1"},
        {"custom property without its part", "",
         "<customProperties><customPr name=\"p\" r:id=\"rId5\"/></customProperties>",
         "customPr r:id: the relationship \"rId5\" is not in the sheet's relationships; the "
         "custom property is dropped",
         "rId5"},
        {"consolidation reference without its part", "",
         "<dataConsolidate><dataRefs count=\"1\"><dataRef ref=\"A1:B2\" sheet=\"Other\" "
         "r:id=\"rId6\"/></dataRefs></dataConsolidate>",
         "dataRef r:id: the relationship \"rId6\" is not in the sheet's relationships; the "
         "relationship id is dropped",
         "rId6"},
        {"consolidation area", "",
         "<dataConsolidate><dataRefs count=\"1\"><dataRef ref=\"A1:B0\" sheet=\"Other\"/>"
         "</dataRefs></dataConsolidate>",
         "dataRef ref: \"A1:B0\" is no area of the sheet; dropped", "B0"},
        {"smart tag", "",
         "<smartTags><cellSmartTags r=\"XFE9\"><cellSmartTag type=\"0\"/></cellSmartTags>"
         "</smartTags>",
         "cellSmartTags r: \"XFE9\" is no cell of the sheet; the cell's smart tags is dropped",
         "XFE9"},
        {"smart tag type", "",
         "<smartTags><cellSmartTags r=\"A1\"><cellSmartTag type=\"-4\"/></cellSmartTags>"
         "</smartTags>",
         "cellSmartTag type: -4 is outside 0..2147483647; read as 0", "-4"},
        {"web publishing source", "",
         "<webPublishItems count=\"1\"><webPublishItem id=\"1\" divId=\"d\" sourceType=\"range\" "
         "sourceRef=\"A1:XFE2\" destinationFile=\"p.htm\"/></webPublishItems>",
         "webPublishItem sourceRef: \"A1:XFE2\" is no area of the sheet; dropped", "XFE2"},
        {"filter column outside the range", "",
         "<autoFilter ref=\"A1:B2\"><filterColumn colId=\"6\"><filters><filter val=\"1\"/>"
         "</filters></filterColumn></autoFilter>",
         "filterColumn colId: 6 is outside the filtered range's columns 0..1; the filter column "
         "is dropped",
         "colId=\"6\""},
        {"icon past the set", "",
         "<autoFilter ref=\"A1:B2\"><filterColumn colId=\"1\"><iconFilter iconSet=\"3Arrows\" "
         "iconId=\"3\"/></filterColumn></autoFilter>",
         "iconFilter iconId: 3 is outside the icon set's icons 0..2; read as 2", "iconId=\"3\""},
        {"sort icon below the set", "",
         "<autoFilter ref=\"A1:B2\"><sortState ref=\"A2:B2\"><sortCondition sortBy=\"icon\" "
         "ref=\"A2:A2\" iconSet=\"3Arrows\" iconId=\"-2\"/></sortState></autoFilter>",
         "sortCondition iconId: -2 is outside the icon set's icons 0..2; read as 0", "-2"},
        {"top-ten value", "",
         "<autoFilter ref=\"A1:B2\"><filterColumn colId=\"0\"><top10 val=\"NaN\"/>"
         "</filterColumn></autoFilter>",
         "top10 val: a value that is no number; the top-ten filter is dropped", "top10"},
        {"dynamic filter value", "",
         "<autoFilter ref=\"A1:B2\"><filterColumn colId=\"0\"><dynamicFilter "
         "type=\"aboveAverage\" val=\"INF\"/></filterColumn></autoFilter>",
         "dynamicFilter val: a value that is no number; read as 0", "INF"},
    };
    // Placed between a case's two pieces of markup, as the worksheet's element order asks: views
    // and sheet properties go before the cells, the rest after. The values 1 in A1 and 2 in B2 are
    // what both the model check and the openpyxl check look for.
    const std::string data = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row "
                             "r=\"2\"><c r=\"B2\"><v>2</v></c></row></sheetData>";
    // The directory and the list of files stand outside the loop, because the saved copies are
    // read by another program only after all the cases have run.
    TempDir tmp;
    std::vector<std::string> files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DARAViroZuzudER5 book;
        // The list has to be turned on before the load, since the warnings are raised while the
        // file is read.
        book.Errors().SetSaveToList(true);
        const std::string error =
            LoadBytes(book, Package({{"Bad", Worksheet(c.before + data + c.after)}}));
        EXPECT_EQ(error, "");
        // A case that did not load has nothing more to check, but the cases after it still run.
        // Its file is not added to the list, and the expected openpyxl output is sized by that
        // list.
        if (!error.empty()) continue;
        std::vector<std::string> warnings;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            warnings.push_back(Utf8(item.Text));
        // The whole list is compared, so the warning must be there with its exact text and must be
        // the only one. A value reported twice fails just as one passed over in silence.
        EXPECT_EQ(warnings, std::vector<std::string>{"W3012: Invalid value in sheet \"Bad\", " +
                                                     std::string(c.warned)});
        // The rest of the sheet is read.
        EXPECT_EQ(book.GetItems(0)->GetAsFloat(0, 0), 1);
        EXPECT_EQ(book.GetItems(0)->GetAsFloat(1, 1), 2);
        const std::string saved = SaveBytes(book);
        std::string part;
        for (const auto& [name, bytes] : ReadZip(saved))
            if (name == "xl/worksheets/sheet1.xml") part = bytes;
        // The search covers the sheet's own part and not the whole package, so the same characters
        // in another part do not matter.
        EXPECT_EQ(part.find(c.gone), std::string::npos) << part;
        // The number of files so far gives each copy its own name, starting with case0.xlsx.
        files.push_back(
            write_file(tmp.path() / ("case" + std::to_string(files.size()) + ".xlsx"), saved));
    }
    // The skip comes after the loop, so the checks on reading, warnings and saving run even where
    // openpyxl is not installed.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    // One Python process opens all the copies and prints a line of two cell values for each. A
    // copy openpyxl cannot open raises an exception, which ends the script with a status other
    // than 0.
    std::vector<std::string> command = {"/usr/bin/python3", "-c",
                                        "import openpyxl,sys\n"
                                        "for f in sys.argv[1:]:\n"
                                        "  ws=openpyxl.load_workbook(f).worksheets[0]\n"
                                        "  print(ws['A1'].value, ws['B2'].value)\n"};
    command.insert(command.end(), files.begin(), files.end());
    const ProgramResult read = run_program(command);
    // The script's error output goes into the message, as it holds the traceback of the copy that
    // failed.
    ASSERT_EQ(read.status, 0) << read.err;
    // One line "1 2" is expected for each saved file. The line count shows that every file was
    // reached, and the values show that the cells survived the save.
    std::string expected;
    for (size_t i = 0; i < files.size(); ++i)
        expected += "1 2\n";
    EXPECT_EQ(read.out, expected);
}

// A protected range none of whose areas lies on the sheet is dropped: it
// protects nothing, and written with no area it would not be valid.
TEST(ReadXLSXViews, AProtectedRangeWithNoAreaOnTheSheetIsDropped) {
    // One range lies wholly outside the sheet and one is good, so the test shows both that the
    // first is dropped and that the second is untouched by it.
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadBytes(book, Package({{"S", Worksheet("<sheetData/><protectedRanges>"
                                                       "<protectedRange sqref=\"Q\" name=\"r\"/>"
                                                       "<protectedRange sqref=\"A1\" name=\"s\"/>"
                                                       "</protectedRanges>")}})),
              "");
    std::vector<std::string> warnings;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        warnings.push_back(Utf8(item.Text));
    // Two warnings come, in this order: one for the area "Q", then one for the range "r", which
    // has no area left. In the case table above, "Q A1" gives only the first, as A1 remains and
    // the range stays.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "W3012: Invalid value in sheet \"S\", protectedRange sqref: \"Q\" is no cell of "
                  "the sheet; dropped",
                  "W3012: Invalid value in sheet \"S\", protectedRange: \"r\" holds no area on the "
                  "sheet; dropped"}));
    // The count stops the test if it is wrong, because the next line reads item 0. Its name tells
    // which of the two ranges was kept.
    ASSERT_EQ(Sheet(book).ProtectedRanges.Count(), 1);
    EXPECT_EQ(Utf8(Sheet(book).ProtectedRanges.GetItems(0)->Name), "s");
    std::string part;
    for (const auto& [name, bytes] : ReadZip(SaveBytes(book)))
        if (name == "xl/worksheets/sheet1.xml") part = bytes;
    // The names are looked for with their attribute, as a lone r or s would be found all over the
    // markup.
    EXPECT_EQ(part.find("name=\"r\""), std::string::npos) << part;
    EXPECT_NE(part.find("name=\"s\""), std::string::npos) << part;
}

// Checks both sides of the limit: 1027 breaks are cut to 1026 without an error, and a list of
// exactly 1026 is taken whole.
TEST(ReadXLSXViews, ABreakListHoldsAtMost1026Breaks) {
    std::string breaks;
    for (int i = 1; i <= 1027; ++i)
        breaks += "<brk id=\"" + std::to_string(i) + "\"/>";
    DARAViroZuzudER5 book;
    // More are read leniently: the first 1026 are kept.
    EXPECT_EQ(LoadBytes(book, Package({{"S", Worksheet("<rowBreaks>" + breaks + "</rowBreaks>")}})),
              "");
    EXPECT_EQ(Sheet(book).RowBreaks.Count(), 1026);
    // The ids run from 1, so the break at index 1025 has id 1026 when the first ones are kept; had
    // the first been dropped and the last kept, it would be 1027.
    EXPECT_EQ(Sheet(book).RowBreaks.GetItems(1025)->Id, 1026);
    // Cutting from the last "<brk" to the end removes just the final break and leaves 1 to 1026,
    // which is right at the limit.
    breaks.erase(breaks.rfind("<brk"));
    EXPECT_EQ(LoadBytes(book, Package({{"S", Worksheet("<rowBreaks>" + breaks + "</rowBreaks>")}})),
              "");
    EXPECT_EQ(Sheet(book).RowBreaks.Count(), 1026);
}

// The worksheet has no child elements at all, not even sheet data, and must still load. The values
// checked are therefore the model's own defaults.
TEST(ReadXLSXViews, ASheetWithoutViewsOrLayoutKeepsTheDefaults) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", Worksheet("")}})), "");
    auto f = Fields(Sheet(book));
    EXPECT_EQ(f["sheetPr.tabColor"], "none");
    // The order is left, right, top, bottom, header, footer, as the distinct margins in the first
    // test show.
    EXPECT_EQ(f["margins"], "0.7 0.7 0.75 0.75 0.3 0.3");
    // The algorithm, hash and salt are empty and the spin count is 0; the three blanks are the
    // separators between them.
    EXPECT_EQ(f["protection.hash"], "   0");
    EXPECT_EQ(f["rowBreaks"], "");
}

// Sheet properties change only what they hold: without a tab colour the
// sheet's stays unset, and the outline and page settings are read on their
// own.
TEST(ReadXLSXViews, SheetPropertiesWithoutATabColourKeepTheSheetsOwn) {
    // The outline digits begin with applyStyles, summaryBelow and summaryRight. The default is
    // 0111, so summaryBelow="0" gives 0011 and summaryRight="0" gives 0101. The page digits are
    // autoPageBreaks, then fitToPage: the default 10 becomes 11 once fitToPage is set. Each row
    // changes one group and expects the others at their defaults.
    const struct {
        const char* sheetPr;
        const char* tabColor;
        const char* outline;
        const char* pageSetUp;
    } cases[] = {
        {"<sheetPr><outlinePr summaryBelow=\"0\"/></sheetPr>", "none", "0011", "10"},
        {"<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>", "none", "0111", "11"},
        {"<sheetPr codeName=\"X\"/>", "none", "0111", "10"},
        {"<sheetPr><tabColor rgb=\"FF00B050\"/><outlinePr summaryRight=\"0\"/></sheetPr>", "",
         "0101", "10"},
    };
    // Each case gets a new book, so no setting can carry over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheetPr);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, Package({{"S", Worksheet(c.sheetPr)}})), "");
        auto f = Fields(Sheet(book));
        // An empty tabColor in the table stands for "some colour is set": the test then asks only
        // that the dump does not say "none", without fixing how a colour is written there.
        if (*c.tabColor)
            EXPECT_EQ(f["sheetPr.tabColor"], c.tabColor);
        else
            EXPECT_NE(f["sheetPr.tabColor"], "none");
        EXPECT_EQ(f["sheetPr.outline"], c.outline);
        EXPECT_EQ(f["sheetPr.pageSetUp"], c.pageSetUp);
    }
}

} // namespace XLSReadXLSX5_views_test
