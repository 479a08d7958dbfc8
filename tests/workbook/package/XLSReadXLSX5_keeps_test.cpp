// What a user's workbook holds comes back when it is loaded and saved: the
// workbook's custom views, smart-tag settings, web publishing, recovery
// records, published objects and calculation id; a sheet's autofilter with
// its extension list, a sort state with a range and no condition, a custom
// view's autofilter with its filter columns and sort state, phonetic
// properties naming font 0; pictures of every image type; the value
// metadata and show-phonetic marks of cells, the spans of rows, the reading,
// shape ids and revision ids of comments, the consolidation settings. The saved parts
// are compared element by element with the originals (compare_saved.py:
// only default values may be left out) and LibreOffice opens the copy.
// Values other programs open although they are out of range load with a
// warning naming the sheet and the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12StyleLists5.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/XLSReadXLSX5_enums.h"
#include "workbook/package/XLSWriteXLSX5.h"
#include "workbook/sml/xpgParserXLSX.h"

namespace XLSReadXLSX5_keeps_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Every workbook-level setting a file may carry after its sheets.
const std::string kWorkbookSettings =
    "<calcPr calcId=\"191029\"/>"
    "<customWorkbookViews><customWorkbookView name=\"Review\" "
    "guid=\"{8E3B1C2A-0000-4000-8000-000000000001}\" autoUpdate=\"1\" mergeInterval=\"5\" "
    "personalView=\"1\" maximized=\"1\" xWindow=\"-8\" yWindow=\"12\" windowWidth=\"1280\" "
    "windowHeight=\"700\" tabRatio=\"750\" activeSheetId=\"1\" showFormulaBar=\"0\" "
    "showComments=\"commIndAndComment\" showObjects=\"placeholders\"/></customWorkbookViews>"
    "<smartTagPr embed=\"1\" show=\"noIndicator\"/>"
    "<smartTagTypes><smartTagType namespaceUri=\"urn:schemas-microsoft-com:office:smarttags\" "
    "name=\"date\" url=\"http://example.invalid/tags\"/></smartTagTypes>"
    "<webPublishing css=\"0\" vml=\"1\" allowPng=\"1\" targetScreenSize=\"1024x768\" dpi=\"120\" "
    "codePage=\"65001\"/>"
    "<fileRecoveryPr autoRecover=\"0\" crashSave=\"1\"/><fileRecoveryPr repairLoad=\"1\"/>"
    "<webPublishObjects count=\"1\"><webPublishObject id=\"7\" divId=\"Book_7\" "
    "sourceObject=\"Data!A1:B2\" destinationFile=\"C:\\pub\\data.htm\" title=\"Data\" "
    "autoRepublish=\"1\"/></webPublishObjects>";

// A sheet whose autofilter has an extension list, with a sort state that
// has a range and no condition, a custom view whose autofilter has a filter
// column and a sort state, and phonetic properties naming font 0.
const std::string kSheet =
    "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
    "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/>"
    "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row></sheetData>"
    "<autoFilter ref=\"A1:B2\"><filterColumn colId=\"0\"><filters><filter val=\"3\"/></filters>"
    "</filterColumn><extLst><ext uri=\"{7E2A5B4C-0000-4000-8000-000000000002}\" "
    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
    "<x14:filterPr hidden=\"1\"/></ext></extLst></autoFilter>"
    "<sortState ref=\"A2:B2\"/>"
    "<customSheetViews><customSheetView guid=\"{8E3B1C2A-0000-4000-8000-000000000003}\">"
    "<selection activeCell=\"B2\" sqref=\"B2\"/><autoFilter ref=\"A1:B2\">"
    "<filterColumn colId=\"1\"><filters><filter val=\"4\"/></filters></filterColumn>"
    "<sortState ref=\"A2:B2\"><sortCondition descending=\"1\" ref=\"B2:B2\"/></sortState>"
    "</autoFilter></customSheetView></customSheetViews>"
    "<phoneticPr fontId=\"0\" type=\"noConversion\"/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/></worksheet>";

// An empty result stands for a load without an error. Values that are merely out of range do not
// show up here; the tests find those through Warnings.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

// Saving leaves the book usable: some tests save, edit the same book and save again. The bytes are
// a whole zip package, to be taken apart with Entry or RawEntry.
std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// The entry's bytes as stored.
std::string RawEntry(const std::string& package, const std::string& name) {
    // Binary parts have to be compared through this function when they may hold the byte 0x0D. The
    // signature of a PNG file does, and Entry would take that byte out.
    for (const auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

// The entry's text without the line ends the writer puts after every tag.
std::string Entry(const std::string& package, const std::string& name) {
    // Only carriage returns are removed, so a line feed that belongs to the text stays. An entry
    // that is not in the package gives an empty string, in which Contains finds no non-empty part.
    for (const auto& [entry, data] : ReadZip(package)) {
        if (entry != name) continue;
        std::string text = data;
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    return "";
}

// Gives the texts of the book's error list as UTF-8, in list order. The tests that look for a
// certain warning call SetSaveToList(true) on the book before they load, because the entries arise
// during the load.
std::vector<std::string> Warnings(DARAViroZuzudER5& book) {
    std::vector<std::string> out;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        out.push_back(Utf8(item.Text));
    return out;
}

// An empty part is found in every text, so a table that uses an empty string for "nothing
// expected" has to handle that case before it calls this.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ReadXLSXKeeps, WorkbookSettingsSheetFiltersAndViewsComeBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // kSheet is a complete worksheet part, while kWorkbookSettings is only a run of elements that
    // Package sets into the workbook part. The two file recovery records in it are separate
    // elements, and both have to come back.
    const std::string original = Package({{"Data", kSheet}}, "", "", kWorkbookSettings);
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    const std::string saved = SaveBytes(book);

    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    // The script is told which parts to compare. The workbook part covers the custom view, the
    // smart tags, publishing and recovery; the sheet part covers the filters, the sort states, the
    // custom sheet view and the phonetic properties.
    ProgramResult compared =
        run_program({kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_saved.py",
                     from.string(), to.string(), "xl/workbook.xml",
                     "xl/worksheets/sheet1.xml"});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(compared.out, "");

    // Loaded again, the copy saves the same settings: nothing of one save
    // is lost by the next.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    EXPECT_EQ(Entry(SaveBytes(again), "xl/workbook.xml"), Entry(saved, "xl/workbook.xml"));

    // The skip stands here and not at the top, so that the comparison and the second save are
    // still checked on a machine that has Python but no LibreOffice.
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    ProgramResult converted =
        convert_with_libreoffice((tmp.path() / "lo").string(), "csv", out.string(), {to.string()});
    ASSERT_TRUE(std::filesystem::exists(out / "saved.csv")) << converted.out << converted.err;
    // The CSV holds the four cells of kSheet row by row: A1 and B1 give 1,2 and A2 and B2 give
    // 3,4. It shows that the added settings do not keep another program from reading the cells.
    EXPECT_EQ(read_file(out / "saved.csv"), "1,2\n3,4\n");
}

TEST(ReadXLSXKeeps, ACalculationIdIsKeptAndANewWorkbookWritesNone) {
    DARAViroZuzudER5 book;
    // An empty error text is required first, as the id could not be expected in the saved part of
    // a book that did not load.
    ASSERT_EQ(LoadBytes(book, Package({{"S", Sheet("")}}, "", "", "<calcPr calcId=\"191029\"/>")), "");
    EXPECT_TRUE(Contains(Entry(SaveBytes(book), "xl/workbook.xml"), "<calcPr calcId=\"191029\"/>"));
    DARAViroZuzudER5 fresh;
    // This book was never loaded, so whatever calcId it wrote would come from the program's own
    // defaults. The check looks for the one id 125725.
    EXPECT_FALSE(Contains(Entry(SaveBytes(fresh), "xl/workbook.xml"), "calcId=\"125725\""));
}

TEST(ReadXLSXKeeps, AColumnWidthThatIsNoNumberIsDroppedWithItsCustomFlag) {
    // Both columns carry customWidth, so their widths alone make the difference. "abc" is no
    // number, and column A loses the width together with the flag that would call it custom; 0 is
    // a number, and column B keeps both.
    const std::string sheet = "<worksheet xmlns=\"" + kMain +
                              "\"><cols><col min=\"1\" max=\"1\" width=\"abc\" customWidth=\"1\"/>"
                              "<col min=\"2\" max=\"2\" width=\"0\" customWidth=\"1\"/></cols>"
                              "<sheetData/></worksheet>";
    DARAViroZuzudER5 book;
    // The unreadable width must not make the load fail: the error text has to be empty although
    // column A is wrong.
    ASSERT_EQ(LoadBytes(book, Package({{"S", sheet}})), "");
    const std::string written = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
    // Column A keeps its default width; column B, hidden by its width 0, stays so.
    EXPECT_TRUE(Contains(written, "<col min=\"1\" max=\"1\"/>")) << written;
    EXPECT_TRUE(Contains(written, "<col min=\"2\" max=\"2\" width=\"0\" customWidth=\"1\"/>"))
        << written;
}

TEST(ReadXLSXKeeps, ValuesOtherProgramsOpenLoadWithAWarningNamingSheetAndElement) {
    // The list has one break more than the 1026 that the expected warning gives as a sheet's
    // limit. The ids count up from 1, so the last break kept has the id 1026. The expected text
    // closes rowBreaks right behind it, which also proves that break 1027 is gone.
    std::string breaks;
    for (int i = 1; i <= 1027; ++i)
        breaks += "<brk id=\"" + std::to_string(i) + "\" max=\"16383\" man=\"1\"/>";
    // Numbers outside their range are moved to the nearer bound: a zoom of 500 becomes 400 and one
    // of 9 becomes 10. What has no sensible bound is dropped, such as a current scenario 3 where
    // the one scenario allows only 0, or a pivot selection's r:id without a relationship. The grid
    // colour 80 is read as 64, which is the default, so the saved sheetView has no colorId at all.
    const struct {
        const char* what;
        // Worksheet children as XML, put into a sheet with the single cell A1. A std::string is
        // needed because the breaks case is put together at run time. Five selections are given in
        // another case, of which the fifth, at D4, is over the limit, so C3 from the fourth is
        // looked for.
        std::string children;
        // Only a part of the message, matched anywhere in it. The password case shows how its
        // numbers arise: 1CC1A in hexadecimal is 117786, which needs 17 bits; its low 16 bits are
        // CC1A, or 52250, and these are what the saved attribute holds.
        const char* warning;  // its element and what became of the value
        // This too is matched as a part of the sheet. The case with the negative margin checks two
        // values at once: left goes from -1 to 0 and header from 101 to 100, while its warning
        // text covers only left.
        const char* written;  // in the saved sheet
    } cases[] = {
        {"zoom", "<sheetViews><sheetView zoomScale=\"500\" workbookViewId=\"0\"/></sheetViews>",
         "sheetView zoomScale: 500 is outside 10..400; read as 400", "zoomScale=\"400\""},
        {"normal zoom",
         "<sheetViews><sheetView zoomScaleNormal=\"9\" workbookViewId=\"0\"/></sheetViews>",
         "sheetView zoomScaleNormal: 9 is outside 10..400; read as 10", "zoomScaleNormal=\"10\""},
        {"custom view zoom",
         "<customSheetViews><customSheetView guid=\"{1}\" scale=\"5\"/></customSheetViews>",
         "customSheetView scale: 5 is outside 10..400; read as 10", "scale=\"10\""},
        {"print scale", "<pageSetup scale=\"1000\"/>",
         "pageSetup scale: 1000 is outside 10..400; read as 400", "scale=\"400\""},
        {"negative margin",
         "<pageMargins left=\"-1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"101\" "
         "footer=\"1\"/>",
         "pageMargins left: -1 inches is outside 0..100; read as 0",
         "<pageMargins left=\"0\" right=\"1\" top=\"1\" bottom=\"1\" header=\"100\""},
        {"grid colour", "<sheetViews><sheetView colorId=\"80\" workbookViewId=\"0\"/></sheetViews>",
         "sheetView colorId: 80 is outside 0..64; read as 64", "<sheetView workbookViewId=\"0\"/>"},
        {"margin",
         "<pageMargins left=\"200\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" "
         "footer=\"0.5\"/>",
         "pageMargins left: 200 inches is outside 0..100; read as 100", "left=\"100\""},
        {"selections",
         "<sheetViews><sheetView workbookViewId=\"0\"><selection pane=\"topLeft\"/>"
         "<selection pane=\"topRight\"/><selection pane=\"bottomLeft\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"C3\" sqref=\"C3\"/>"
         "<selection pane=\"bottomRight\" activeCell=\"D4\" sqref=\"D4\"/></sheetView>"
         "</sheetViews>",
         "sheetView selection: 5 selections; the first 4 are kept", "activeCell=\"C3\""},
        {"breaks", "<rowBreaks count=\"1027\" manualBreakCount=\"1027\">" + breaks + "</rowBreaks>",
         "rowBreaks: 1027 breaks; a sheet has at most 1026: the first 1026 are kept",
         "<brk id=\"1026\" max=\"16383\" man=\"1\"/></rowBreaks>"},
        {"current scenario",
         "<scenarios current=\"3\"><scenario name=\"s\"><inputCells r=\"A1\" val=\"1\"/>"
         "</scenario></scenarios>",
         "scenarios current: 3 is outside 0..0; dropped", "<scenarios>"},
        {"pivot selection",
         "<sheetViews><sheetView workbookViewId=\"0\"><pivotSelection pane=\"topLeft\" "
         "r:id=\"rId9\"><pivotArea/></pivotSelection></sheetView></sheetViews>",
         "pivotSelection r:id: the relationship \"rId9\" is not in the sheet's relationships; "
         "dropped",
         "<pivotSelection"},
        {"phonetic font", "<phoneticPr fontId=\"99\" type=\"noConversion\"/>",
         "phoneticPr fontId: the font 99 is not in the style sheet; read as 0",
         "<phoneticPr fontId=\"0\" type=\"noConversion\"/>"},
        {"password", "<sheetProtection password=\"1CC1A\" sheet=\"1\"/>",
         "sheetProtection password: the password hash 117786 has more than 16 bits; read as 52250",
         "password=\"CC1A\""},
    };
    for (const auto& c : cases) {
        // The children in their place among the worksheet's.
        std::string sheet = "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs + "\">";
        // The schema wants sheetViews before sheetData and the other elements used here after it.
        // rfind with position 0 tests only the start of the text, so "<customSheetViews" does not
        // match and goes behind the cells.
        const bool before = c.children.rfind("<sheetViews", 0) == 0;
        if (before) sheet += c.children;
        sheet += "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>";
        if (!before) sheet += c.children;
        sheet += "</worksheet>";
        // Each case gets a book of its own, so a warning of an earlier case cannot satisfy a later
        // one.
        DARAViroZuzudER5 book;
        // This has to come before the load, as the warnings are raised while the sheet is read.
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, Package({{"Odd", sheet}})), "") << c.what;
        bool warned = false;
        // One matching warning among several is enough, since a case may raise more than one. The
        // message must hold both the sheet's name and the element's text, so a warning that does
        // not say where it arose does not count.
        for (const std::string& w : Warnings(book))
            warned = warned || (Contains(w, "sheet \"Odd\"") && Contains(w, c.warning));
        EXPECT_TRUE(warned) << c.what << ": " << ::testing::PrintToString(Warnings(book));
        // The corrected value must also reach the model: a warning alone would not show that the
        // saved sheet has the value it announces.
        const std::string written = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(Contains(written, c.written)) << c.what << ": " << written;
    }
}

TEST(ReadXLSXKeeps, PicturesOfEveryImageTypeKeepTheirImageAndContentType) {
    const std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
        kRelNs + "\">";
    std::string anchors;
    // The first round places Picture 1 in columns 0 to 2 with shape id 2 and image rId1, the
    // second Picture 2 in columns 3 to 5 with shape id 3 and image rId2. The embed ids have to
    // agree with the relationships given for drawing1.xml further down.
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        anchors += "<xdr:twoCellAnchor><xdr:from><xdr:col>" + std::to_string(i * 3) +
                   "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0"
                   "</xdr:rowOff></xdr:from><xdr:to><xdr:col>" +
                   std::to_string(i * 3 + 2) +
                   "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>5</xdr:row><xdr:rowOff>0"
                   "</xdr:rowOff></xdr:to><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" +
                   std::to_string(i + 2) + "\" name=\"Picture " + n +
                   "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId" + n +
                   "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm>"
                   "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"100\" cy=\"100\"/></a:xfrm>"
                   "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
                   "<xdr:clientData/></xdr:twoCellAnchor>";
    }
    const std::string sheet = "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                              "\"><sheetData/><drawing r:id=\"rId1\"/></worksheet>";
    // The length 6 is passed because the literal holds zero bytes, at which a plain C string would
    // end. The four bytes after BM are the file size of a bitmap, lowest byte first: 0x3A is 58,
    // the sum of 6 and 52.
    const std::string bmp = std::string("BM\x3a\0\0\0", 6) + std::string(52, '\x01');
    // "II*" and a zero byte begin a TIFF file in little-endian order; the length 4 keeps the zero.
    // The filling differs from the bitmap's, so images that changed places would be noticed.
    const std::string tiff = std::string("II*\0", 4) + std::string(60, '\x02');
    // The relationships lead from the sheet to the drawing and from there to the two images. The
    // last argument gives the content type for each file extension, which the saved package has to
    // declare as well.
    const std::string package = WithParts(
        Package({{"Pictures", sheet}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
         {"xl/drawings/drawing1.xml", drawing + anchors + "</xdr:wsDr>"},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId1", OfficeRelType("image"), "../media/image1.bmp"},
                {"rId2", OfficeRelType("image"), "../media/image2.tiff"}})},
         {"xl/media/image1.bmp", bmp},
         {"xl/media/image2.tiff", tiff}},
        {"bmp=image/bmp", "tiff=image/tiff"});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    const std::string saved = SaveBytes(book);
    // Each image in a media part of its own type, with its bytes, under the
    // relationship its picture names.
    std::string bmpPart, tiffPart;
    // The writer may choose its own part names, so the images are found by their extension. The
    // size is tested first because the subtraction would wrap around on a name shorter than the
    // extension.
    for (const auto& [name, data] : ReadZip(saved)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) bmpPart = name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".tiff") == 0) tiffPart = name;
    }
    ASSERT_FALSE(bmpPart.empty());
    ASSERT_FALSE(tiffPart.empty());
    // Entry removes carriage returns, but neither image made above contains the byte 0x0D, so the
    // comparison covers all bytes.
    EXPECT_EQ(Entry(saved, bmpPart), bmp);
    EXPECT_EQ(Entry(saved, tiffPart), tiff);
    const std::string types = Entry(saved, "[Content_Types].xml");
    EXPECT_TRUE(Contains(types, "Extension=\"bmp\" ContentType=\"image/bmp\"")) << types;
    EXPECT_TRUE(Contains(types, "Extension=\"tiff\" ContentType=\"image/tiff\"")) << types;
    const std::string rels = Entry(saved, "xl/drawings/_rels/drawing1.xml.rels");
    const std::string written = Entry(saved, "xl/drawings/drawing1.xml");
    // For each image the way is followed backwards: from the part's name to the relationship that
    // targets it, from there to the relationship's id, and then to a picture in the drawing that
    // embeds this id.
    for (const std::string& part : {bmpPart, tiffPart}) {
        const std::string target = "../media/" + part.substr(part.rfind('/') + 1);
        const size_t at = rels.find("Target=\"" + target + "\"");
        ASSERT_NE(at, std::string::npos) << rels;
        // The relationship element holding that target, and its id.
        const size_t begin = rels.rfind('<', at), end = rels.find('>', at);
        const std::string element = rels.substr(begin, end - begin);
        // The blank in front makes sure that Id is a whole attribute name and not the end of a
        // longer one. The searched text is 5 characters long, so the value begins at id + 5 and
        // runs to the next quote.
        const size_t id = element.find(" Id=\"");
        ASSERT_NE(id, std::string::npos) << element;
        const std::string rid = element.substr(id + 5, element.find('"', id + 5) - id - 5);
        EXPECT_TRUE(Contains(written, "r:embed=\"" + rid + "\"")) << rid << " " << written;
    }
}

TEST(ReadXLSXKeeps, AnSvgPictureNamesBothItsImagesInTheSavedDrawing) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // The length 69 is given because the image contains zero bytes. It also holds 0x0D in its
    // signature, which is why this test reads the images back with RawEntry.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63"
        "\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
        "\x42\x60\x82",
        69);
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\">"
                            "<rect width=\"1\" height=\"1\" fill=\"red\"/></svg>";
    // A PNG for programs without SVG, the SVG in the blip's extension, as
    // newer programs write a picture of an SVG file; ids the saved drawing
    // does not keep.
    const std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"" +
        kRelNs +
        "\"><xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1"
        "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"952500\" cy=\"952500\"/>"
        "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" name=\"Graphic 1\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
        "<xdr:blipFill><a:blip r:embed=\"rId8\"><a:extLst><a:ext "
        "uri=\"{96DAC541-7B7A-43D3-8B79-37D633B846F1}\"><asvg:svgBlip "
        "xmlns:asvg=\"http://schemas.microsoft.com/office/drawing/2016/SVG/main\" r:embed=\"rId9\"/>"
        "</a:ext></a:extLst></a:blip><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
        "</xdr:oneCellAnchor></xdr:wsDr>";
    const std::string sheet = "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                              "\"><sheetData/><drawing r:id=\"rId1\"/></worksheet>";
    // The ids rId8 and rId9 are used on purpose, as a writer that numbers relationships anew has
    // to change the reference in the extension list along with the one on the blip. If it changed
    // only one, the other would name nothing or the wrong image.
    const std::string package = WithParts(
        Package({{"Graphic", sheet}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
         {"xl/drawings/drawing1.xml", drawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId8", OfficeRelType("image"), "../media/image1.png"},
                {"rId9", OfficeRelType("image"), "../media/image2.svg"}})},
         {"xl/media/image1.png", png},
         {"xl/media/image2.svg", svg}},
        {"png=image/png", "svg=image/svg+xml"});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    const std::string saved = SaveBytes(book);
    TempDir tmp;
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    // The script lists the references it finds in the drawing with the parts they lead to. The
    // lambda below relies on the form of these lines, so the two have to change together.
    ProgramResult references =
        run_program({kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
                     to.string(), "xl/drawings/drawing1.xml"});
    EXPECT_EQ(references.status, 0) << references.out << references.err;
    // Each id names the image of its kind.
    auto named = [&](const std::string& element) {
        // A line looks like the drawing's path, the element, " - -> " and the target part. The
        // path before the element keeps a search for blip from ending up in the line of svgBlip.
        const std::string head = "xl/drawings/drawing1.xml " + element + " - -> ";
        const size_t at = references.out.find(head);
        // The empty string differs from both images, so a reference that is not listed fails the
        // comparison below, which prints the script's output.
        if (at == std::string::npos) return std::string();
        const size_t from = at + head.size();
        // The target runs to the end of the line and is used as the entry's name in the saved
        // package. Comparing its bytes shows that each id leads to the right kind of image, not
        // merely to some part.
        return RawEntry(saved, references.out.substr(from, references.out.find('\n', from) - from));
    };
    EXPECT_EQ(named("blip"), png) << references.out;
    EXPECT_EQ(named("svgBlip"), svg) << references.out;

    // Saved again, the ids still name both.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    const std::string twice = SaveBytes(again);
    EXPECT_EQ(Entry(twice, "xl/drawings/drawing1.xml"), Entry(saved, "xl/drawings/drawing1.xml"));
}

TEST(ReadXLSXKeeps, RichTextGivesItsTextFontRunsAndPhoneticRuns) {
    DARAViroZuzudER5 book;
    TXLSReadXLSX reader(book.GetManager());
    // The reader is used without loading a workbook. Its document parses a bare shared string part
    // and calls FOnReadSi for a string item, and GetRst takes the item apart there. The handler
    // must be set before LoadFromStream, and the variables it fills are captured by reference, so
    // they have to be declared outside it.
    xpgParserXLSX::TCT_Sst& sst = reader.Document().GetSst();
    UnicodeString text;
    std::vector<TXc12FontRun> runs;
    std::vector<TXc12PhoneticRun> phonetic;
    sst.FOnReadSi = [&](xpgPElement::TXpgElement* item) {
        reader.GetRst(static_cast<xpgParserXLSX::TCT_Rst&>(*item), text, runs, phonetic);
    };
    // The first run, "To", has no properties and the second, "kyo", is bold. The phonetic run
    // belongs to characters 0 to 2 of the joined text.
    TMemoryStream in("<sst xmlns=\"" + kMain +
                     "\"><si><r><t>To</t></r><r><rPr><b/></rPr><t>kyo</t></r>"
                     "<rPh sb=\"0\" eb=\"2\"><t>tou</t></rPh></si></sst>");
    reader.Document().LoadFromStream(in);
    EXPECT_EQ(Utf8(text), "Tokyo");
    // Only the run with properties gives a font run. Its index is the zero-based place where it
    // begins in the joined text: "To" has two characters, so the bold part starts at 2.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Index, 2);
    ASSERT_EQ(phonetic.size(), 1u);
    // The bounds come through unchanged, and the reading "tou" is not mixed into the text, which
    // stays "Tokyo".
    EXPECT_EQ(phonetic[0].Sb, 0);
    EXPECT_EQ(phonetic[0].Eb, 2);
    EXPECT_EQ(Utf8(phonetic[0].Text), "tou");
}

TEST(ReadXLSXKeeps, AnEnumerationNotSetGivesTheModelsDefault) {
    // For a value marked as not set, the second argument is the result.
    EXPECT_EQ(xlsx_reader::GetEnum(xlsx_reader::kNotSet, x12oPlaceholders), x12oPlaceholders);
    // A value that is set wins over the default: the ordinal 2 becomes x12oNone although x12oAll
    // was offered.
    EXPECT_EQ(xlsx_reader::GetEnum(uint8_t(2), x12oAll), x12oNone);
}

// A workbook openpyxl wrote with every setting of fonts, colours, pattern
// and gradient fills, borders, alignment, protection and number formats on
// its cells, and a differential format: saved, each cell keeps every
// setting (style_roundtrip.py reads both with openpyxl), LibreOffice opens
// the copy, and a second save writes the same style sheet.
TEST(ReadXLSXKeeps, EveryStyleSettingOfAnotherProgramsWorkbookComesBack) {
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl_maker);
    // One script does both halves, "make" before the load and "check" after the save, so the list
    // of settings is kept in one place.
    const std::string script =
        std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/style_roundtrip.py";
    TempDir tmp;
    const auto from = tmp.path() / "original.xlsx";
    ProgramResult made = run_program({kPython, script, "make", from.string()});
    // Without the workbook there is nothing to load, so a failed "make" ends the test here and
    // shows the script's output.
    ASSERT_EQ(made.status, 0) << made.out << made.err;

    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, read_file(from)), "");
    EXPECT_EQ(Warnings(book), std::vector<std::string>{});
    const std::string saved = SaveBytes(book);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);

    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    // The style sheets of the first and the second save are compared as text. A style that was
    // lost, doubled or reordered by loading the program's own output would show here, without any
    // outside tool.
    EXPECT_EQ(Entry(SaveBytes(again), "xl/styles.xml"), Entry(saved, "xl/styles.xml"));

    // What needs openpyxl for reading and then LibreOffice comes last, so a missing tool does not
    // hide the results of the checks above.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    ProgramResult compared = run_program({kPython, script, "check", from.string(), to.string()});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(compared.out, "");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    ProgramResult converted =
        convert_with_libreoffice((tmp.path() / "lo").string(), "csv", out.string(), {to.string()});
    ASSERT_TRUE(std::filesystem::exists(out / "saved.csv")) << converted.out << converted.err;
    // The expected CSV has ten rows with one number each, 1 to 10. A style must not change what
    // the cell holds.
    EXPECT_EQ(read_file(out / "saved.csv"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
}

TEST(ReadXLSXKeeps, AProtectionElementGivesTheModelsProtectionBits) {
    // The rows cover each state of the two flags. An element without attributes counts as locked,
    // so hidden="1" alone gives both bits, and locked has to be turned off to get hidden by
    // itself. The last row writes the booleans as words, which XML Schema allows besides 0 and 1.
    struct Case {
        const char* xml; // attributes of <protection>
        TXc12CellProtections bits;
    } cases[] = {
        {"", Xc12ProtectionBit(cpLocked)}, // locked unless stated otherwise
        {" locked=\"0\"", 0},
        {" hidden=\"1\"", TXc12CellProtections(Xc12ProtectionBit(cpLocked) |
                                                  Xc12ProtectionBit(cpHidden))},
        {" locked=\"false\" hidden=\"true\"", Xc12ProtectionBit(cpHidden)},
    };
    for (const Case& c : cases) {
        // The document parser is used on its own with a style sheet of a single xf, so the first
        // item of the list is the one whose protection element is examined.
        xpgParserXLSX::TXPGDocXLSX doc;
        TMemoryStream in("<styleSheet xmlns=\"" + kMain + "\"><cellXfs><xf><protection" +
                         c.xml + "/></xf></cellXfs></styleSheet>");
        doc.LoadFromStream(in);
        const auto& element =
            doc.GetStyleSheet().FCellXfs.FXfXpgList.GetItems(0)->FProtection;
        // The same bits are the yardstick twice: for the element as parsed, and below for the one
        // the writer fills. The second check compares bits and not XML, so the writer may leave
        // out attributes with default values.
        EXPECT_EQ(TXLSReadXLSX::GetProtections(element), c.bits) << c.xml;

        // The writer's converter gives the element back the same bits.
        xpgParserXLSX::TCT_CellProtection written(&doc);
        TXLSWriteXLSX::GetProtection(c.bits, written);
        EXPECT_EQ(TXLSReadXLSX::GetProtections(written), c.bits) << c.xml;
    }
}

TEST(ReadXLSXKeeps, TheTextOfAVmlTextBoxKeepsTheBlanksBetweenItsRuns) {
    // The blanks stand at the edges of the runs: "Make this " ends with one and " veryhidden"
    // begins with one, with the bold word between them. A parser that trims each text would join
    // the words. The anchor is surrounded by line breaks and blanks that carry no meaning.
    const std::string vml =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n <v:shape id=\"_x0000_s1025\" "
        "type=\"#_x0000_t201\" style=\"position:absolute\">\r\n  <v:textbox><div "
        "style=\"text-align:center\"><font face=\"Tahoma\" size=\"160\">Make this </font><font "
        "face=\"Tahoma\" size=\"160\"><b>worksheet</b></font><font face=\"Tahoma\" size=\"160\"> "
        "veryhidden</font></div></v:textbox>\r\n  <x:ClientData ObjectType=\"Button\">\r\n   "
        "<x:Anchor>\r\n    1, 15, 0, 2, 3, 15, 4, 6</x:Anchor>\r\n  </x:ClientData>\r\n "
        "</v:shape>\r\n</xml>";
    const std::string sheet = "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                              "\"><sheetData/><legacyDrawing r:id=\"rId1\"/></worksheet>";
    const std::string package = WithParts(
        Package({{"Buttons", sheet}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing1.vml"}})},
         {"xl/drawings/vmlDrawing1.vml", vml}},
        {"vml=application/vnd.openxmlformats-officedocument.vmlDrawing"});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    std::string written;
    // The part's name is not fixed, so the drawing is recognised by its extension. If there were
    // none, written would stay empty and the checks below would fail.
    for (const auto& [name, data] : ReadZip(SaveBytes(book)))
        if (name.find(".vml") != std::string::npos) written = data;
    // The brackets on both sides of the text are part of what is searched for, so a blank lost at
    // the end of this run, or at the start of the last one, makes the check fail.
    EXPECT_TRUE(Contains(written, ">Make this </font>")) << written;
    EXPECT_TRUE(Contains(written, "> veryhidden</font>")) << written;
    EXPECT_TRUE(Contains(written, "1, 15, 0, 2, 3, 15, 4, 6</x:Anchor>")) << written;
}

namespace {

const std::string kMcNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const std::string kXrNs = "http://schemas.microsoft.com/office/spreadsheetml/2014/revision";

// A sheet as Excel writes it: every row with its spans (row 3 with two),
// a picture in a cell (value metadata on an error cell), cells that show
// their reading, a formula cell with value metadata, the consolidation
// settings with every attribute and two references.
const std::string kMarkedSheet =
    "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
    "\"><sheetData>"
    "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
    "<c r=\"B1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c><c r=\"C1\" t=\"s\" ph=\"1\"><v>1</v></c></row>"
    "<row r=\"2\" spans=\"1:3\"><c r=\"A2\"><v>5</v></c>"
    "<c r=\"C2\" vm=\"2\" ph=\"1\"><f>A2*2</f><v>10</v></c></row>"
    "<row r=\"3\" spans=\"2:2 4:5\"><c r=\"B3\"><v>7</v></c><c r=\"D3\"><v>8</v></c></row>"
    "</sheetData>"
    "<dataConsolidate function=\"max\" startLabels=\"1\" leftLabels=\"1\" topLabels=\"1\" "
    "link=\"1\"><dataRefs count=\"2\"><dataRef ref=\"A1:C2\" sheet=\"Data\"/>"
    "<dataRef name=\"Totals\"/></dataRefs></dataConsolidate>"
    "</worksheet>";

// Comments as Excel writes them: revision ids (declared ignorable), shape
// ids, a text with its reading runs and properties.
const std::string kMarkedComments =
    "<comments xmlns=\"" + kMain + "\" xmlns:mc=\"" + kMcNs + "\" mc:Ignorable=\"xr\" xmlns:xr=\"" +
    kXrNs +
    "\"><authors><author>Taro</author></authors><commentList>"
    "<comment ref=\"A1\" authorId=\"0\" shapeId=\"0\" "
    "xr:uid=\"{6B0F5C2E-1A2B-4C3D-8E9F-0123456789AB}\"><text>"
    "<r><rPr><b/><sz val=\"9\"/></rPr><t>Taro:</t></r>"
    "<r><rPr><sz val=\"9\"/></rPr><t xml:space=\"preserve\">\xe6\x9d\xb1\xe4\xba\xac</t></r>"
    "<rPh sb=\"5\" eb=\"7\"><t>\xe3\x83\x88\xe3\x82\xa6\xe3\x82\xad\xe3\x83\xa7\xe3\x82\xa6</t>"
    "</rPh><phoneticPr fontId=\"0\" type=\"Hiragana\" alignment=\"center\"/></text></comment>"
    "<comment ref=\"C2\" authorId=\"0\" shapeId=\"0\" "
    "xr:uid=\"{6B0F5C2E-1A2B-4C3D-8E9F-0123456789AC}\"><text><t>plain</t></text></comment>"
    "</commentList></comments>";

// The sheet, its comments and the shared strings (one with its reading),
// each part with its content type, as other programs find them by.
std::string MarkedPackage() {
    // Package supplies the sheet and the shared strings, WithParts adds the comments with their
    // relationship, and the zip is then unpacked once more to complete the content types. String 0
    // is "Tokyo"; string 1 has a reading and is the one cell C1 shows.
    Entries entries = ReadZip(WithParts(
        Package({{"Marks", kMarkedSheet}}, "",
                "<sst xmlns=\"" + kMain +
                    "\" count=\"2\"><si><t>Tokyo</t></si>"
                    "<si><t>\xe6\x9d\xb1\xe4\xba\xac</t><rPh sb=\"0\" eb=\"2\">"
                    "<t>\xe3\x83\x88\xe3\x82\xa6\xe3\x82\xad\xe3\x83\xa7\xe3\x82\xa6</t></rPh>"
                    "<phoneticPr fontId=\"0\" type=\"Hiragana\"/></si></sst>"),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("comments"), "../comments1.xml"}})},
         {"xl/comments1.xml", kMarkedComments}}));
    // The content types have to be the first entry of the package: the text is changed in place
    // through this reference, and no name is checked.
    std::string& types = entries.front().second;
    const std::string spreadsheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // The overrides go in front of the closing tag, so the entries already there stay. If the tag
    // were missing, rfind would return npos and insert would throw std::out_of_range.
    types.insert(types.rfind("</Types>"),
                 "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + spreadsheet +
                     "worksheet+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" "
                     "ContentType=\"" +
                     spreadsheet +
                     "sharedStrings+xml\"/><Override PartName=\"/xl/comments1.xml\" "
                     "ContentType=\"" +
                     spreadsheet + "comments+xml\"/>");
    return MakeZip(entries);
}

// Saved with the rows and cells filled into the worksheet's elements one by
// one instead of written as bytes.
std::string SaveThroughElements(DARAViroZuzudER5& book) {
    // The writer is driven directly here, so the steps that prepare the book and its manager are
    // called by hand, before the writer is made. The dimensions are calculated from the cells
    // between the two.
    book.BeforeWrite();
    book.CalcDimensions();
    book.GetManager()->BeforeWrite();
    TXLSWriteXLSX writer(book.GetManager());
    // The switch has to be set before SaveToStream, which is where the grid is written.
    writer.FGridThroughElements = true;
    TMemoryStream out;
    writer.SaveToStream(out);
    return out.AsString();
}

// The facts openpyxl reads of each file: values, formulas, comments and
// the readings of shared strings, in roundtrip_facts.py's lines.
std::vector<std::vector<std::string>> OpenpyxlFacts(const std::vector<std::string>& files) {
    // Gives one list of lines for each "file " line in the script's output, in the order of the
    // output. The callers can then compare two files by comparing two lists.
    std::vector<std::string> args = {kPython, std::string(TAVRO_SOURCE_DIR) +
                                                  "/tests/workbook/package/roundtrip_facts.py"};
    args.insert(args.end(), files.begin(), files.end());
    ProgramResult seen = run_program(args);
    // This is no assertion that ends the test: a failed run goes on and gives few or no lists, so
    // a caller has to check their number before it uses an index.
    EXPECT_EQ(seen.status, 0) << seen.out << seen.err;
    std::vector<std::vector<std::string>> facts;
    std::istringstream in(seen.out);
    for (std::string line; std::getline(in, line);) {
        // The file line itself is not stored, since the two paths differ and would make equal
        // files look different.
        if (line.rfind("file ", 0) == 0) {
            facts.emplace_back();
            continue;
        }
        // The kind is the first word; a line without a blank is its own kind. Lines of other kinds
        // are passed over, and so is anything printed before the first file line, as there is no
        // list yet to take it.
        const std::string kind = line.substr(0, line.find(' '));
        if (!facts.empty() &&
            (kind == "value" || kind == "formula" || kind == "comment" || kind == "phonetic"))
            facts.back().push_back(line);
    }
    return facts;
}

} // namespace

TEST(ReadXLSXKeeps, CellMarksRowSpansCommentReadingsAndConsolidationComeBack) {
    const std::string original = MarkedPackage();
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadBytes(book, original), "");
    // The marked package is meant to be in order throughout, so a single warning points to a value
    // that the reader wrongly objects to.
    EXPECT_EQ(Warnings(book), std::vector<std::string>{});
    const std::string saved = SaveBytes(book);
    const std::string sheet = Entry(saved, "xl/worksheets/sheet1.xml");
    // The attributes are searched for together with the tag that holds them, so a mark that
    // slipped to another cell does not count. Row 3 has two spans, 2:2 and 4:5, which must not be
    // merged into one.
    for (const char* kept : {"<row r=\"1\" spans=\"1:3\">", "<row r=\"3\" spans=\"2:2 4:5\">",
                             "<c r=\"B1\" t=\"e\" vm=\"1\">", "<c r=\"C1\" t=\"s\" ph=\"1\">",
                             "<c r=\"C2\" vm=\"2\" ph=\"1\">",
                             "<dataConsolidate function=\"max\" startLabels=\"1\" "
                             "leftLabels=\"1\" topLabels=\"1\" link=\"1\">"})
        EXPECT_TRUE(Contains(sheet, kept)) << kept << "\n" << sheet;
    const std::string comments = Entry(saved, "xl/comments1.xml");
    for (const char* kept :
         {"mc:Ignorable=\"xr\"",
          "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\"",
          "<comment ref=\"A1\" authorId=\"0\" shapeId=\"0\" "
          "xr:uid=\"{6B0F5C2E-1A2B-4C3D-8E9F-0123456789AB}\">",
          "xr:uid=\"{6B0F5C2E-1A2B-4C3D-8E9F-0123456789AC}\"",
          "<phoneticPr fontId=\"0\" type=\"Hiragana\" alignment=\"center\"/>"})
        EXPECT_TRUE(Contains(comments, kept)) << kept << "\n" << comments;

    // Both roads of the grid write the same marks.
    EXPECT_EQ(Entry(SaveThroughElements(book), "xl/worksheets/sheet1.xml"), sheet);

    TAVRO_SKIP_WITHOUT(outside_tools::python);
    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    ProgramResult compared = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_saved.py",
         from.string(), to.string(), "xl/worksheets/sheet1.xml", "xl/comments1.xml",
         "xl/sharedStrings.xml"});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(compared.out, "");

    // Loaded again, the copy saves the same parts.
    DARAViroZuzudER5 again;
    // The second book has seen only the program's own output. What the first save left out or
    // changed would be missing or different in the second.
    ASSERT_EQ(LoadBytes(again, saved), "");
    const std::string twice = SaveBytes(again);
    EXPECT_EQ(Entry(twice, "xl/worksheets/sheet1.xml"), sheet);
    EXPECT_EQ(Entry(twice, "xl/comments1.xml"), comments);

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto facts = OpenpyxlFacts({from.string(), to.string()});
    // The lists are used by index below, so their number is asserted first.
    ASSERT_EQ(facts.size(), 2u);
    // Two empty lists would be equal as well; this makes sure that the script found facts to
    // compare.
    EXPECT_FALSE(facts[0].empty());
    EXPECT_EQ(facts[1], facts[0]);

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "csv",
                                                       out.string(), {from.string(), to.string()});
    ASSERT_TRUE(std::filesystem::exists(out / "original.csv")) << converted.out << converted.err;
    ASSERT_TRUE(std::filesystem::exists(out / "saved.csv")) << converted.out << converted.err;
    // The yardstick is LibreOffice's own reading of the original, not a fixed text, because the
    // sheet has an error cell and a formula whose output is up to that program.
    EXPECT_EQ(read_file(out / "saved.csv"), read_file(out / "original.csv"));
}

TEST(ReadXLSXKeeps, MarksFollowRowEditsAndSpansThatNoLongerCoverTheirRowAreLeftOut) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, MarkedPackage()), "");
    TXLSWorksheet& ws = *book.GetItems(0);
    // Row and column indexes count from 0: two rows are put in at index 1, before row 2. The spans
    // name columns only, so they stay valid for the rows that move down.
    ws.InsertRows(1, 2);      // rows 2 and 3 become rows 4 and 5
    // G is column 7 and the row's span ends at 3. A span that no longer covers its cells would be
    // wrong, so row 1 is saved without one, while the marks of its cells stay.
    ws.SetAsFloat(6, 0, 1.5); // G1: beyond row 1's span
    const std::string sheet = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
    for (const char* kept :
         {"<row r=\"1\">", "<c r=\"B1\" t=\"e\" vm=\"1\">", "<row r=\"4\" spans=\"1:3\">",
          "<c r=\"C4\" vm=\"2\" ph=\"1\">", "<row r=\"5\" spans=\"2:2 4:5\">"})
        EXPECT_TRUE(Contains(sheet, kept)) << kept << "\n" << sheet;
    // Both arguments are row indexes, first and last, so exactly one row goes. The former row 5
    // moves up to 4 with its two spans, and the value metadata 2 disappears with C4.
    ws.DeleteRows(3, 3); // row 4 goes with its marked cell
    const std::string after = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
    EXPECT_FALSE(Contains(after, "vm=\"2\"")) << after;
    EXPECT_TRUE(Contains(after, "<row r=\"4\" spans=\"2:2 4:5\">")) << after;
}

TEST(ReadXLSXKeeps, ACellGivenAnotherValueLosesItsValueMetadataAndKeepsItsPhoneticFlag) {
    // The edited cell is B1, an error cell with value metadata 1; the arguments 1, 0 are its
    // column and row. The metadata belongs to the value, so it stays when the same error is set
    // again and goes with a number, another error or a text after a deletion.
    const struct {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*edit)(TXLSWorksheet&);
        const char* written;
    } cases[] = {
        {"unchanged", [](TXLSWorksheet&) {}, "<c r=\"B1\" t=\"e\" vm=\"1\">"},
        {"the same error again", [](TXLSWorksheet& ws) { ws.SetAsError(1, 0, errValue); },
         "<c r=\"B1\" t=\"e\" vm=\"1\">"},
        {"a number", [](TXLSWorksheet& ws) { ws.SetAsFloat(1, 0, 3); }, "<c r=\"B1\"><v>3</v>"},
        {"another error", [](TXLSWorksheet& ws) { ws.SetAsError(1, 0, errNA); },
         "<c r=\"B1\" t=\"e\"><v>#N/A</v>"},
        {"deleted, then a text", [](TXLSWorksheet& ws) {
             // Only the value is deleted here, not the whole cell, and the text comes into a cell
             // that is already there. The metadata must not come back with it.
             ws.DeleteCell(1, 0, DeleteBit(xdoCellValues));
             ws.SetAsString(1, 0, u"x");
         },
         "<c r=\"B1\" t=\"s\"><v>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, MarkedPackage()), "");
        TXLSWorksheet& ws = *book.GetItems(0);
        c.edit(ws);
        // C1 takes another text in every case. Unlike value metadata, the flag that shows the
        // reading does not depend on the value, so it has to survive.
        ws.SetAsString(2, 0, u"other"); // C1: its reading shown still
        const std::string sheet = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(Contains(sheet, c.written)) << sheet;
        EXPECT_TRUE(Contains(sheet, "<c r=\"C1\" t=\"s\" ph=\"1\">")) << sheet;
    }
}

// The marked cells are B1 (value metadata 1), C1 (its reading shown) and C2
// (both): copies and moves take the marks along, a cell that takes another
// cell's place takes that cell's marks (none for an unmarked one), a cell
// deleted whole loses them.
TEST(ReadXLSXKeeps, CopiedAndMovedCellsTakeTheirMarksAlong) {
    const struct {
        const char* what;
        // The cell calls take column and row of the first and last cell, then the target, all
        // counted from 0. With 1, 0, 2, 1, 4, 5 the block B1:C2 goes to E6, so B1 lands on E6, C1
        // on F6 and C2 on F7.
        void (*edit)(DARAViroZuzudER5&);
        int sheet; // the sheet whose part is looked at
        // Text that must and must not be in the sheet. A move is checked on both sides: the marks
        // have to be at the target, and the cells at the source have to be gone.
        std::vector<const char*> written, absent;
    } cases[] = {
        {"moved within the sheet",
         [](DARAViroZuzudER5& b) { b.GetItems(0)->MoveCells(1, 0, 2, 1, 4, 5, XLS_COPY_ALL); },
         0,
         {"<c r=\"E6\" t=\"e\" vm=\"1\">", "<c r=\"F6\" t=\"s\" ph=\"1\">",
          "<c r=\"F7\" vm=\"2\" ph=\"1\">"},
         {"r=\"B1\"", "r=\"C1\"", "r=\"C2\""}},
        {"copied within the sheet",
         [](DARAViroZuzudER5& b) { b.GetItems(0)->CopyCells(1, 0, 2, 1, 4, 5, XLS_COPY_ALL); },
         0,
         {"<c r=\"B1\" t=\"e\" vm=\"1\">", "<c r=\"C1\" t=\"s\" ph=\"1\">",
          "<c r=\"C2\" vm=\"2\" ph=\"1\">", "<c r=\"E6\" t=\"e\" vm=\"1\">",
          "<c r=\"F6\" t=\"s\" ph=\"1\">", "<c r=\"F7\" vm=\"2\" ph=\"1\">"},
         {}},
        {"moved one to the right, onto its neighbour",
         [](DARAViroZuzudER5& b) { b.GetItems(0)->MoveCells(1, 0, 1, 0, 2, 0, XLS_COPY_ALL); },
         0,
         {"<c r=\"C1\" t=\"e\" vm=\"1\">"},
         {"r=\"B1\"", "ph=\"1\"><v>1</v>"}},
        {"an unmarked cell moved onto a marked one",
         [](DARAViroZuzudER5& b) { b.GetItems(0)->MoveCells(0, 0, 0, 0, 2, 0, XLS_COPY_ALL); },
         0,
         {"<c r=\"C1\" t=\"s\"><v>0</v>"},
         {"r=\"A1\""}},
        {"copied to another sheet",
         [](DARAViroZuzudER5& b) {
             // The new sheet gets the index 1, so its part is sheet2.xml. The copy goes to the
             // same cells as in the source, B1:C2.
             b.Add();
             b.CopyCells(0, 1, 0, 2, 1, 1, 1, 0, XLS_COPY_ALL);
         },
         1,
         {"<c r=\"B1\" t=\"e\" vm=\"1\">", "<c r=\"C1\" t=\"s\" ph=\"1\">",
          "<c r=\"C2\" vm=\"2\" ph=\"1\">"},
         {}},
        {"moved to another sheet",
         [](DARAViroZuzudER5& b) {
             b.Add();
             // The block moves to D4 of the new sheet, but it is the first sheet that is looked
             // at: a new text in C1 must not find a mark left behind by the cell that moved away.
             b.MoveCells(0, 1, 0, 2, 1, 1, 3, 3, XLS_COPY_ALL);
             b.GetItems(0)->SetAsString(2, 0, u"new"); // C1 again, without a reading
         },
         0,
         {"<c r=\"C1\" t=\"s\"><v>"},
         {"vm=", "ph="}},
        {"deleted whole, then given a text",
         [](DARAViroZuzudER5& b) {
             // The range covers only B1 and C1. C2 in the next row is not touched, so it has to
             // keep both of its marks.
             b.GetItems(0)->DeleteCells(1, 0, 2, 0, XLS_DELETE_ALL);
             b.GetItems(0)->SetAsString(2, 0, u"new");
         },
         0,
         {"<c r=\"C1\" t=\"s\"><v>", "<c r=\"C2\" vm=\"2\" ph=\"1\">"},
         {"r=\"B1\"", "<c r=\"C1\" t=\"s\" ph"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, MarkedPackage()), "");
        c.edit(book);
        const std::string saved = SaveBytes(book);
        // The sheet index counts from 0 and the part names from 1.
        const std::string sheet =
            Entry(saved, "xl/worksheets/sheet" + std::to_string(c.sheet + 1) + ".xml");
        for (const char* kept : c.written)
            EXPECT_TRUE(Contains(sheet, kept)) << kept << "\n" << sheet;
        for (const char* gone : c.absent)
            EXPECT_FALSE(Contains(sheet, gone)) << gone << "\n" << sheet;
    }
}

// Another workbook's value metadata points into that workbook's own
// metadata part: a copy takes the show-phonetic flag only.
TEST(ReadXLSXKeeps, CellsCopiedFromAnotherWorkbookTakeOnlyTheirPhoneticFlag) {
    DARAViroZuzudER5 source;
    ASSERT_EQ(LoadBytes(source, MarkedPackage()), "");
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, MarkedPackage()), "");
    // The block B1:C2 of the source goes to C1 of the book, so each cell lands one column further
    // right: B1 on C1, C1 on D1 and C2 on D2.
    book.CopyCells(source, 0, 1, 0, 2, 1, 0, 2, 0, false);
    const std::string sheet = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
    // The closing bracket right after t="e" shows that the source's vm="1" was not taken over.
    EXPECT_TRUE(Contains(sheet, "<c r=\"C1\" t=\"e\">")) << sheet;
    EXPECT_TRUE(Contains(sheet, "<c r=\"D1\" t=\"s\" ph=\"1\">")) << sheet;
    EXPECT_TRUE(Contains(sheet, "<c r=\"D2\" ph=\"1\">")) << sheet;
    // The source has no cell B2, which would land here, so the book's own C2 stays with both
    // marks.
    EXPECT_TRUE(Contains(sheet, "<c r=\"C2\" vm=\"2\" ph=\"1\">")) << sheet; // its own
}

TEST(ReadXLSXKeeps, ConsolidationSettingsWithoutReferencesAreKept) {
    const struct {
        const char* element;
        // Settings that are given come back even without references, and "true" is written as 1.
        // The function sum is the default, so an element that says nothing else leaves nothing to
        // write.
        const char* written; // empty: none
    } cases[] = {
        {"<dataConsolidate function=\"average\"/>", "<dataConsolidate function=\"average\"/>"},
        {"<dataConsolidate startLabels=\"1\"/>", "<dataConsolidate startLabels=\"1\"/>"},
        {"<dataConsolidate topLabels=\"true\" link=\"1\"/>",
         "<dataConsolidate topLabels=\"1\" link=\"1\"/>"},
        {"<dataConsolidate function=\"sum\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, Package({{"S", Sheet("", c.element)}})), "");
        const std::string sheet = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
        // An empty string would be found in any text, so the case without an element needs the
        // opposite check.
        if (*c.written)
            EXPECT_TRUE(Contains(sheet, c.written)) << sheet;
        else
            EXPECT_FALSE(Contains(sheet, "dataConsolidate")) << sheet;
    }
}

TEST(ReadXLSXKeeps, SpansThatAreNoColumnsAreDroppedWithAWarning) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    // The first span, 1:3, would be valid, but 9:x is not. The list is taken as a whole, so both
    // are dropped, and the load still succeeds.
    ASSERT_EQ(LoadBytes(book, Package({{"S", Sheet("<row r=\"2\" spans=\"1:3 9:x\">"
                                                   "<c r=\"A2\"><v>1</v></c></row>")}})),
              "");
    const std::vector<std::string> warnings = Warnings(book);
    // The bad list gives one warning, not one for each span. The number is asserted because the
    // next line uses the first entry.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Contains(warnings[0], "sheet \"S\", row 2: the spans \"1:3 9:x\"")) << warnings[0];
    // The bracket right after the row number shows that no spans attribute was written.
    EXPECT_TRUE(Contains(Entry(SaveBytes(book), "xl/worksheets/sheet1.xml"), "<row r=\"2\">"));
}

TEST(ReadXLSXKeeps, ACommentsReadingFontTheStyleSheetLacksReadsAsFontZero) {
    std::string comments = kMarkedComments;
    // The searched text fontId="0" is 10 characters long, as is its replacement. The comments hold
    // it once, in the reading properties of the comment on A1, so only that comment is affected.
    comments.replace(comments.find("fontId=\"0\""), 10, "fontId=\"7\"");
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadBytes(book, WithParts(MarkedPackage(), {{"xl/comments1.xml", comments}})), "");
    const std::vector<std::string> warnings = Warnings(book);
    ASSERT_EQ(warnings.size(), 1u);
    // The warning names the cell of the comment and the font asked for, 7. The saved part then has
    // font 0, with the type and the alignment of the properties unchanged.
    EXPECT_TRUE(Contains(warnings[0], "comment A1: the phonetic font 7")) << warnings[0];
    EXPECT_TRUE(Contains(Entry(SaveBytes(book), "xl/comments1.xml"),
                         "<phoneticPr fontId=\"0\" type=\"Hiragana\" alignment=\"center\"/>"));
}

} // namespace XLSReadXLSX5_keeps_test
