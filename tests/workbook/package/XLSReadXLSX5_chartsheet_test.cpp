// Chart sheets and dialog sheets: a workbook made from the format's own
// examples with a chart sheet between two worksheets, and one with a dialog
// sheet, load, save and open in openpyxl and LibreOffice with all their
// sheets. The chart sheet is read into its sheet model and written anew as
// "xl/chartsheets/sheetN.xml", N its position, element for element as read,
// its chart kept; the dialog sheet is kept as it was read, with its parts.
// Cells written into a chart sheet are reported at save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSReadXLSX5_chartsheet_test {

using namespace package_test;

namespace {

// The interpreter that runs the comparison scripts and the openpyxl script below.
const std::string kPython = "/usr/bin/python3";
// Strings at namespace scope are made in the order they stand in the file, so this one and the
// next must stay above the parts that are built from them.
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The common start of the content types; Workbook puts the kind and "+xml" behind it, as in
// "chartsheet+xml".
const std::string kSml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// The values are ones the first test looks for in the model: code name, zoom 120, password,
// protected objects and footer. The drawing's rId1 is resolved by the relationships ChartWorkbook
// gives this part.
const std::string kChartsheet =
    "<chartsheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
    "\"><sheetPr codeName=\"Chart1\"><tabColor rgb=\"FFFF0000\"/></sheetPr>"
    "<sheetViews><sheetView zoomScale=\"120\" workbookViewId=\"0\" zoomToFit=\"1\"/>"
    "</sheetViews><sheetProtection password=\"CC1A\" content=\"1\" objects=\"1\"/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
    "footer=\"0.3\"/><pageSetup orientation=\"landscape\"/>"
    "<headerFooter><oddFooter>&amp;P</oddFooter></headerFooter><drawing r:id=\"rId1\"/>"
    "</chartsheet>";

// One graphic frame that shows a chart. Its rId1 belongs to the drawing's own relationships and
// has nothing to do with the rId1 of the chart sheet.
const std::string kChartDrawing =
    "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:absoluteAnchor>"
    "<xdr:pos x=\"0\" y=\"0\"/><xdr:ext cx=\"8666049\" cy=\"6293304\"/><xdr:graphicFrame "
    "macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"Chart 1\"/>"
    "<xdr:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></xdr:cNvGraphicFramePr>"
    "</xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
    "</xdr:xfrm><a:graphic><a:graphicData "
    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
    "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" xmlns:r=\"" +
    kRelNs +
    "\" r:id=\"rId1\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>"
    "</xdr:absoluteAnchor></xdr:wsDr>";

// A column chart over Data!$A$1:$A$3, the three cells Data() fills. The axes 10 and 20 name each
// other as the crossing axis. The first test wants this text back unchanged, so it must hold no
// line ends, which Entry would partly remove.
const std::string kChart =
    "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:plotArea>"
    "<c:layout/><c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"
    "<c:varyColors val=\"0\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:val><c:numRef>"
    "<c:f>Data!$A$1:$A$3</c:f></c:numRef></c:val></c:ser><c:axId val=\"10\"/>"
    "<c:axId val=\"20\"/></c:barChart><c:catAx><c:axId val=\"10\"/><c:scaling>"
    "<c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/>"
    "<c:crossAx val=\"20\"/></c:catAx><c:valAx><c:axId val=\"20\"/><c:scaling>"
    "<c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"
    "<c:crossAx val=\"10\"/></c:valAx></c:plotArea><c:plotVisOnly val=\"1\"/></c:chart>"
    "</c:chartSpace>";

// A dialog sheet is kept as read, so the saved part is compared with this whole text. Its
// legacyDrawing leads to the VML drawing below.
const std::string kDialogsheet =
    "<dialogsheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
    "\"><sheetPr codeName=\"Dialog1\"/><sheetViews><sheetView showGridLines=\"0\" "
    "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"12.75\"/>"
    "<pageMargins left=\"0.75\" right=\"0.75\" top=\"1\" bottom=\"1\" header=\"0.5\" "
    "footer=\"0.5\"/><legacyDrawing r:id=\"rId1\"/></dialogsheet>";

// The drawing the dialog sheet names. It too must come back unchanged, unlike the VML drawings of
// a chart sheet, which are written anew and searched for a shape id.
const std::string kDialogVml =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shape id=\"_x0000_s1025\" "
    "type=\"#_x0000_t201\" style=\"position:absolute;left:10pt;top:10pt;width:200pt;height:120pt\">"
    "<x:ClientData ObjectType=\"Dialog\"><x:Anchor>1,0,1,0,5,0,9,0</x:Anchor></x:ClientData>"
    "</v:shape></xml>";

// A1 to A3 hold 1, 2 and 3. The same sheet serves as the first and the last of each workbook made
// here, and further down as a worksheet placed under a relationship of another kind.
std::string Data() {
    return "<worksheet xmlns=\"" + kMain +
           "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\">"
           "<v>2</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row></sheetData></worksheet>";
}

// Three sheets: Data, a second sheet of the kind given (its part, relationship
// type, content type and own parts) and Last.
std::string Workbook(const std::string& name, const std::string& kind, const std::string& part,
                     const Entries& own) {
    // The folder follows from the kind: "chartsheet" gives "xl/chartsheets/sheet1.xml",
    // "dialogsheet" gives "xl/dialogsheets/sheet1.xml".
    const std::string folder = kind + "s";
    // The second sheet's content type and part name are put together from the kind, so a new kind
    // needs no change here as long as its folder is the kind with an "s". Parts with the
    // extensions rels, xml and vml have a default; parts of other extensions need one added by the
    // caller, as FullChartWorkbook does.
    std::string types =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"vml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.vmlDrawing\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
        kSml + "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
        kSml + "worksheet+xml\"/><Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" +
        kSml + "worksheet+xml\"/><Override PartName=\"/xl/" + folder +
        "/sheet1.xml\" ContentType=\"" + kSml + kind +
        "+xml\"/><Override PartName=\"/xl/drawings/drawing1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
        "<Override PartName=\"/xl/charts/chart1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>"
        "</Types>";
    // localSheetId counts sheets from 0 in the order of this list, so 2 is Last, the third sheet.
    // If the second sheet were lost at save, the name would point beyond the list or at another
    // sheet. sheetId and the relationship ids run from 1.
    const std::string book =
        "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
        "\"><bookViews><workbookView/></bookViews><sheets><sheet name=\"Data\" sheetId=\"1\" "
        "r:id=\"rId1\"/><sheet name=\"" +
        name + "\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Last\" sheetId=\"3\" r:id=\"rId3\"/>"
        "</sheets><definedNames><definedName name=\"Here\" localSheetId=\"2\">Last!$A$1"
        "</definedName></definedNames></workbook>";
    // The third sheet of the book lies in worksheets/sheet2.xml, since the second sheet is
    // numbered in its own folder. Part numbers and sheet positions thus differ in the file read,
    // which lets the tests see that a save numbers by position.
    Entries entries{
        {"[Content_Types].xml", types},
        {"_rels/.rels", Rels({{"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"}})},
        {"xl/workbook.xml", book},
        {"xl/_rels/workbook.xml.rels",
         Rels({{"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
               {"rId2", OfficeRelType(kind), folder + "/sheet1.xml"},
               {"rId3", OfficeRelType("worksheet"), "worksheets/sheet2.xml"}})},
        {"xl/worksheets/sheet1.xml", Data()},
        {"xl/worksheets/sheet2.xml", Data()},
        {"xl/" + folder + "/sheet1.xml", part}};
    // The parts of the second sheet come last; their names must not repeat one of those above.
    entries.insert(entries.end(), own.begin(), own.end());
    return MakeZip(entries);
}

// The chain is chart sheet, drawing, chart, each step through the relationships of the part before
// it. Targets are relative to the folder of the part that names them: "../drawings/drawing1.xml"
// seen from xl/chartsheets is xl/drawings/drawing1.xml.
std::string ChartWorkbook() {
    return Workbook(
        "Chart1", "chartsheet", kChartsheet,
        {{"xl/chartsheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
         {"xl/drawings/drawing1.xml", kChartDrawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId1", OfficeRelType("chart"), "../charts/chart1.xml"}})},
         {"xl/charts/chart1.xml", kChart}});
}

// The dialog sheet has a single part of its own, the VML drawing behind its legacyDrawing element.
std::string DialogWorkbook() {
    return Workbook("Dialog1", "dialogsheet", kDialogsheet,
                    {{"xl/dialogsheets/_rels/sheet1.xml.rels",
                      Rels({{"rId1", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing1.vml"}})},
                     {"xl/drawings/vmlDrawing1.vml", kDialogVml}});
}

// Gives the message of a failed load and "" for one that went through. The stream ends with this
// call, while the tests go on to read and save the book, so the load may leave nothing to be
// fetched from it later.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

// An exception from the save is not caught here, so it fails the calling test.
std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// The entry's text without the line ends the writer puts after every tag.
std::string Entry(const std::string& package, const std::string& name) {
    // An entry that is not in the package and an empty one both give "", so tests that look for
    // the absence of something in an entry first assert that it is not empty.
    for (const auto& [entry, data] : ReadZip(package)) {
        if (entry != name) continue;
        std::string text = data;
        // Each '\r' goes, wherever it stands, and a '\n' stays. Comparisons with a part of the
        // original therefore take both sides through this function, or use an expected text
        // without line ends.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    return "";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// What openpyxl sees of a workbook: each sheet's name and kind.
const char* const kOpenpyxlSheets = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets + wb.chartsheets:
    print(type(ws).__name__, ws.title, len(getattr(ws, "_charts", [])))
)";

} // namespace

TEST(ReadXLSXChartSheet, AChartSheetIsReadIntoItsModelAndWrittenAtItsPosition) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, ChartWorkbook()), "");
    // Items count from 0 in the order of the workbook, so 1 is the chart sheet between the two
    // worksheets.
    const TXc12DataWorksheet& chart = *book.GetManager()->FWorksheets->GetItems(1);
    EXPECT_TRUE(chart.IsChartSheet);
    EXPECT_EQ(Utf8(chart.SheetPr.CodeName), "Chart1");
    ASSERT_EQ(chart.SheetViews.Count(), 1);
    EXPECT_EQ(chart.SheetViews.GetItems(0)->ZoomScale, 120);
    EXPECT_TRUE(chart.SheetViews.GetItems(0)->ZoomToFit);
    // The attribute is text in hexadecimal: "CC1A" becomes the number 0xCC1A, not a string.
    EXPECT_EQ(chart.SheetProtection.Password, 0xCC1A);
    EXPECT_TRUE(chart.SheetProtection.Objects);
    // The model holds the footer with its entity decoded; the writer has to encode it again.
    EXPECT_EQ(Utf8(chart.HeaderFooter.OddFooter), "&P");

    const std::string saved = SaveBytes(book);
    // The names alone, since the checks below ask which parts exist and which do not.
    const std::vector<std::string> parts = [&] {
        std::vector<std::string> names;
        for (const auto& entry : ReadZip(saved))
            names.push_back(entry.first);
        return names;
    }();
    auto has = [&](const std::string& name) {
        return std::find(parts.begin(), parts.end(), name) != parts.end();
    };
    // Part numbers are sheet positions, shared by both kinds.
    EXPECT_TRUE(has("xl/worksheets/sheet1.xml"));
    // The chart sheet was read from chartsheets/sheet1.xml and is second in the book, hence
    // sheet2; Last moves from worksheets/sheet2.xml to sheet3.xml for the same reason.
    EXPECT_TRUE(has("xl/chartsheets/sheet2.xml"));
    EXPECT_TRUE(has("xl/worksheets/sheet3.xml"));
    // The part must not stay behind under the name it was read from, or the package would hold the
    // sheet twice.
    EXPECT_FALSE(has("xl/chartsheets/sheet1.xml"));
    EXPECT_EQ(Entry(saved, "xl/charts/chart1.xml"), kChart);
    // The relationships file is found by the part's name, so it has to be renumbered with the
    // part; under the old name the drawing would be lost.
    const std::string rels = Entry(saved, "xl/chartsheets/_rels/sheet2.xml.rels");
    EXPECT_TRUE(Contains(rels, "/relationships/drawing\"")) << rels;
    const std::string types = Entry(saved, "[Content_Types].xml");
    // This compares the writer's literal text: ContentType stands before PartName, and
    // "Chartsheet" has a capital although the file read has it in lower case. Media types are
    // compared without regard to case, so both name the same type.
    EXPECT_TRUE(Contains(types, "ContentType=\"" + kSml +
                                    "Chartsheet+xml\" PartName=\"/xl/chartsheets/sheet2.xml\""))
        << types;

    // What needs no outside program is checked above, so it runs also where Python is not
    // installed. The checks below go from the plain interpreter to openpyxl and then LibreOffice.
    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", ChartWorkbook());
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // A pair joined by "=" names a part in the original and in the saved file, needed here as the
    // chart sheet has been renumbered; a single name stands for both. No output means no
    // difference, and the script's errors are shown when there is some.
    ProgramResult compared = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_saved.py",
         from.string(), to.string(), "xl/chartsheets/sheet1.xml=xl/chartsheets/sheet2.xml",
         "xl/workbook.xml"});
    EXPECT_EQ(compared.out, "") << compared.err;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script = write_file(tmp.path() / "sheets.py", kOpenpyxlSheets);
    ProgramResult seen = run_program({kPython, script.string(), to.string()});
    // The script lists the worksheets before the chart sheets, so Chart1 comes last though it is
    // second in the book. The 1 behind it is the number of charts openpyxl found, which shows that
    // the chain from the sheet through the drawing to the chart is whole.
    EXPECT_EQ(seen.out, "Worksheet Data 0\nWorksheet Last 0\nChartsheet Chart1 1\n") << seen.err;

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    // LibreOffice writes one CSV file per sheet, named after the workbook and the sheet, so a
    // sheet it did not open shows as a file that is not there. The content of the files is not
    // compared.
    ProgramResult converted = convert_with_libreoffice(
        (tmp.path() / "lo").string(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        out.string(), {to.string()});
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Data.csv")) << converted.out << converted.err;
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Chart1.csv")) << converted.out << converted.err;
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Last.csv")) << converted.out << converted.err;
}

namespace {

// A chart sheet with every part it can name: its drawing, printer settings
// of its own and of its custom view, a VML drawing (a button), the VML
// drawing of its header pictures and a background picture; and every
// element of the part: properties, views, protection, a custom view, page
// setup, header and footer, web publishing items; the view and the views with
// their extension lists.
const std::string kFullChartsheet =
    "<chartsheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
    "\"><sheetPr published=\"0\" codeName=\"Chart1\"><tabColor rgb=\"FFFF0000\"/></sheetPr>"
    "<sheetViews><sheetView tabSelected=\"1\" zoomScale=\"120\" workbookViewId=\"0\" "
    "zoomToFit=\"1\"><extLst><ext uri=\"{3E2D1C0B-0000-4000-8000-000000000001}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"1\"/></ext></extLst></sheetView><extLst><ext "
    "uri=\"{3E2D1C0B-0000-4000-8000-000000000002}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"2\"/></ext></extLst></sheetViews><sheetProtection password=\"CC1A\" "
    "content=\"1\" objects=\"1\"/><customSheetViews><customSheetView "
    "guid=\"{6F0E3F6B-1C6A-4B52-9B0D-5B0F5C3E2A11}\" scale=\"80\" state=\"hidden\" "
    "zoomToFit=\"1\"><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" header=\"0.5\" "
    "footer=\"0.5\"/><pageSetup paperSize=\"9\" orientation=\"portrait\" r:id=\"rId3\"/>"
    "<headerFooter><oddHeader>&amp;A</oddHeader></headerFooter></customSheetView>"
    "</customSheetViews><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
    "header=\"0.3\" footer=\"0.3\"/><pageSetup paperSize=\"9\" firstPageNumber=\"2\" "
    "orientation=\"landscape\" usePrinterDefaults=\"0\" blackAndWhite=\"1\" draft=\"1\" "
    "useFirstPageNumber=\"1\" horizontalDpi=\"300\" verticalDpi=\"300\" copies=\"2\" "
    "r:id=\"rId2\"/><headerFooter><oddHeader>&amp;L&amp;G</oddHeader><oddFooter>&amp;P"
    "</oddFooter></headerFooter><drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId4\"/>"
    "<legacyDrawingHF r:id=\"rId5\"/><picture r:id=\"rId6\"/><webPublishItems count=\"1\">"
    "<webPublishItem id=\"7\" divId=\"Chart_7\" sourceType=\"chart\" sourceRef=\"A1:D9\" "
    "sourceObject=\"Chart 1\" destinationFile=\"C:\\web\\chart.htm\" "
    "title=\"Sales\"/></webPublishItems></chartsheet>";

// The saved drawing is written anew, so the test does not compare this text but looks for the
// shape id _x0000_s2049 in it.
const std::string kButtonVml =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shape id=\"_x0000_s2049\" "
    "type=\"#_x0000_t201\" style=\"position:absolute;left:20pt;top:20pt;width:60pt;"
    "height:20pt\"><v:textbox><div>Refresh</div></v:textbox><x:ClientData "
    "ObjectType=\"Button\"><x:Anchor>1,0,1,0,3,0,2,0</x:Anchor></x:ClientData></v:shape></xml>";

// The picture's rId1 is resolved by the relationships of this VML drawing, not by those of the
// sheet. The test follows it in the saved package as far as the image.
const std::string kHeaderVml =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<v:shape id=\"LH\" o:spid=\"_x0000_s3073\" type=\"#_x0000_t75\" "
    "style=\"position:absolute;margin-left:0;margin-top:0;width:20pt;height:20pt;z-index:1\">"
    "<v:imagedata o:relid=\"rId1\" o:title=\"logo\"/><o:lock v:ext=\"edit\" "
    "rotation=\"t\"/></v:shape></xml>";

std::string FullChartWorkbook() {
    // A real picture from the test data; both the sheet's background and the header drawing point
    // to it.
    const std::string png =
        read_file(std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / "pillow" /
                  "picture_green.png");
    // WithParts is given the content types for "bin" and "png", which Workbook's list has no
    // defaults for. The two printer settings hold different bytes, so a mix-up between the sheet's
    // and the custom view's would be noticed. Their lengths are given, 5 + 1 + 7 = 13 and 4 + 1 +
    // 7 = 12, because a string made from the bare literal would end at the zero byte.
    return WithParts(
        Workbook("Chart1", "chartsheet", kFullChartsheet,
                 {{"xl/chartsheets/_rels/sheet1.xml.rels",
                   Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"},
                         {"rId2", OfficeRelType("printerSettings"),
                          "../printerSettings/printerSettings1.bin"},
                         {"rId3", OfficeRelType("printerSettings"),
                          "../printerSettings/printerSettings2.bin"},
                         {"rId4", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing1.vml"},
                         {"rId5", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing2.vml"},
                         {"rId6", OfficeRelType("image"), "../media/image1.png"}})},
                  {"xl/drawings/drawing1.xml", kChartDrawing},
                  {"xl/drawings/_rels/drawing1.xml.rels",
                   Rels({{"rId1", OfficeRelType("chart"), "../charts/chart1.xml"}})},
                  {"xl/charts/chart1.xml", kChart},
                  {"xl/printerSettings/printerSettings1.bin", std::string("SHEET\0DEVMODE", 13)},
                  {"xl/printerSettings/printerSettings2.bin", std::string("VIEW\0DEVMODE", 12)},
                  {"xl/drawings/vmlDrawing1.vml", kButtonVml},
                  {"xl/drawings/vmlDrawing2.vml", kHeaderVml},
                  {"xl/drawings/_rels/vmlDrawing2.vml.rels",
                   Rels({{"rId1", OfficeRelType("image"), "../media/image1.png"}})},
                  {"xl/media/image1.png", png}}),
        {}, {"bin=application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings",
             "png=image/png"});
}

// The target of the relationship a part names by the id, as a ZIP entry
// name; "" when the part has no such relationship.
std::string TargetOf(const std::string& package, const std::string& part, const std::string& id) {
    // The relationships of "xl/chartsheets/sheet2.xml" are in
    // "xl/chartsheets/_rels/sheet2.xml.rels". The part's name must contain a slash.
    const size_t slash = part.rfind('/');
    const std::string folder = part.substr(0, slash);
    const std::string rels = Entry(package, folder + "/_rels/" + part.substr(slash + 1) + ".rels");
    // The quotes around the id keep rId1 from matching rId10. The id goes into the pattern as it
    // is, so it must hold no characters with a meaning in a regular expression.
    const std::regex pattern("<Relationship\\b[^>]*\\bId=\"" + id + "\"[^>]*>");
    std::smatch tag;
    // The whole tag is taken first and the target sought inside it, so the order of the attributes
    // does not matter and no other relationship's target can be picked up.
    if (!std::regex_search(rels, tag, pattern)) return "";
    std::smatch target;
    // The match keeps iterators into the string it searched, so the tag needs a variable that
    // outlives the search; a temporary will not do.
    const std::string text = tag[0].str();
    if (!std::regex_search(text, target, std::regex("Target=\"([^\"]*)\""))) return "";
    // The target's folders resolved against the part's.
    std::vector<std::string> names;
    // For the folder "xl/chartsheets" and the target "../drawings/drawing1.xml" the names pushed
    // are xl and chartsheets, ".." takes chartsheets off, and drawings and drawing1.xml follow:
    // "xl/drawings/drawing1.xml". The target is taken as relative to the part's folder.
    std::stringstream path(folder + "/" + target[1].str());
    for (std::string name; std::getline(path, name, '/');) {
        if (name == "..") {
            // A ".." at the root of the package has nothing to take off and is passed over.
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            // Empty names, from doubled slashes, and "." do not get here.
            names.push_back(name);
        }
    }
    // Joined without a leading slash, as the names of ZIP entries are.
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : "/") + name;
    return out;
}

// The value of the attribute of the first element of that name, "" when none.
std::string AttributeOf(const std::string& xml, const std::string& element,
                        const std::string& attribute) {
    // The white space asked for before the attribute keeps "id" from matching the end of "r:id",
    // and the search stays inside one tag because it cannot pass a ">". An element without the
    // attribute is passed over for a later one that has it.
    std::smatch m;
    const std::regex pattern("<" + element + "\\b[^>]*\\s" + attribute + "=\"([^\"]*)\"");
    return std::regex_search(xml, m, pattern) ? m[1].str() : "";
}

} // namespace

// Every element of a chart sheet is written back as read, and every part it
// names goes back under the id the saved part gives it: the printer settings
// of the sheet and of its custom view, the button's VML drawing, the header
// pictures' VML drawing and the background picture. openpyxl and
// LibreOffice open the saved workbook.
TEST(ReadXLSXChartSheet, AChartSheetKeepsEveryElementAndEveryPartItNames) {
    DARAViroZuzudER5 book;
    // Both settings come before the load, so that what the reader has to say about the parts can
    // be seen in the list.
    book.Errors().SetSaveToList(true);
    book.Errors().FIgnoreXMLWarnings = false;
    const std::string original = FullChartWorkbook();
    ASSERT_EQ(LoadBytes(book, original), "");
    // The load must be silent: each message in the list fails the test with its text.
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        ADD_FAILURE() << Utf8(item.Text);
    const std::string saved = SaveBytes(book);
    const std::string part = "xl/chartsheets/sheet2.xml";
    const std::string cs = Entry(saved, part);
    ASSERT_FALSE(cs.empty());
    // Each id the part names, found by the element that holds it.
    auto idOf = [&cs](const std::string& pattern) {
        // The search runs from the end of the given pattern to the r:id within the same tag.
        // Nothing found gives "", which the callers turn into a failure or an empty target.
        std::smatch m;
        return std::regex_search(cs, m, std::regex(pattern + "[^>]*\\sr:id=\"([^\"]*)\""))
                   ? m[1].str()
                   : std::string();
    };
    // The part holds two pageSetup elements, the custom view's first, so the sheet's own is sought
    // behind the closing tag of the custom views. The word boundary keeps "customSheetView" from
    // matching the plural and "legacyDrawing" from matching "legacyDrawingHF". The "." of these
    // patterns does not cross a line end, so they rely on Entry having removed each '\r'.
    const struct {
        const char* label;
        std::string pattern;
        std::string bytes; // the part's bytes; for a VML drawing, its shape's id
    } parts[] = {
        {"sheet's page setup", "</customSheetViews>.*<pageSetup\\b",
         std::string("SHEET\0DEVMODE", 13)},
        {"custom view's page setup", "<customSheetView\\b.*?<pageSetup\\b",
         std::string("VIEW\0DEVMODE", 12)},
        {"button", "<legacyDrawing\\b", "_x0000_s2049"},
        {"header pictures", "<legacyDrawingHF\\b", "_x0000_s3073"},
    };
    for (const auto& p : parts) {
        const std::string id = idOf(p.pattern);
        // Each step needs the one before: the id gives the target and the target the bytes. A
        // failed assertion ends the test here with the element's label instead of comparing empty
        // strings.
        ASSERT_FALSE(id.empty()) << p.label << "\n" << cs;
        const std::string target = TargetOf(saved, part, id);
        ASSERT_FALSE(target.empty()) << p.label;
        const std::string bytes = Entry(saved, target);
        // Printer settings are opaque bytes and must come back equal; a VML drawing is known by
        // its shape id.
        if (target.find(".vml") != std::string::npos) // VML drawings are written anew
            EXPECT_NE(bytes.find(p.bytes), std::string::npos) << p.label << "\n" << bytes;
        else
            EXPECT_EQ(bytes, p.bytes) << p.label << " " << target;
    }
    // Position 0 makes rfind a test for the start of the name. The number the writer gives the
    // image is left open.
    const std::string picture = TargetOf(saved, part, idOf("<picture\\b"));
    EXPECT_EQ(picture.rfind("xl/media/", 0), 0u) << picture;
    // The header pictures' drawing still shows the image.
    const std::string hf = TargetOf(saved, part, idOf("<legacyDrawingHF\\b"));
    // Two steps: the sheet's id leads to the VML part, and the id inside that part leads to the
    // image through the VML part's own relationships. Looked up in the sheet's relationships, the
    // same id could name something else.
    const std::string hfVml = Entry(saved, hf);
    const std::string image = TargetOf(saved, hf, AttributeOf(hfVml, "v:imagedata", "o:relid"));
    EXPECT_EQ(image.rfind("xl/media/", 0), 0u) << hfVml;

    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // Here the chart sheet is the one part compared, under its old and its new name.
    ProgramResult compared = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_saved.py",
         from.string(), to.string(), "xl/chartsheets/sheet1.xml=" + part});
    EXPECT_EQ(compared.out, "") << compared.err;
    // This one reports through its exit status, 0 when the references of the part hold; its output
    // is shown otherwise.
    ProgramResult references = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
         to.string(), part});
    EXPECT_EQ(references.status, 0) << references.out << references.err;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script = write_file(tmp.path() / "sheets.py", kOpenpyxlSheets);
    ProgramResult seen = run_program({kPython, script.string(), to.string()});
    EXPECT_EQ(seen.out, "Worksheet Data 0\nWorksheet Last 0\nChartsheet Chart1 1\n") << seen.err;

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    // The chart sheet must give a file of its own like a worksheet, which shows that LibreOffice
    // opened it.
    ProgramResult converted = convert_with_libreoffice(
        (tmp.path() / "lo").string(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        out.string(), {to.string()});
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Data.csv")) << converted.out << converted.err;
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Chart1.csv")) << converted.out << converted.err;
}

TEST(ReadXLSXChartSheet, ADialogSheetLoadsAndIsWrittenBackWithItsParts) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, DialogWorkbook()), "");
    ASSERT_EQ(book.Count(), 3);
    // The sheet takes its place in the list and is marked, so the positions of the sheets behind
    // it stay right although its content is kept and not read into a model.
    EXPECT_TRUE(book.GetManager()->FWorksheets->GetItems(1)->IsDialogSheet);
    EXPECT_EQ(Utf8(book.GetItems(1)->GetName()), "Dialog1");
    const std::string saved = SaveBytes(book);
    // The part keeps the name it was read under, sheet1.xml, though it is the second sheet; a
    // chart sheet read into its model is renumbered instead.
    EXPECT_EQ(Entry(saved, "xl/dialogsheets/sheet1.xml"), kDialogsheet);
    EXPECT_EQ(Entry(saved, "xl/drawings/vmlDrawing1.vml"), kDialogVml);
    const std::string workbook = Entry(saved, "xl/workbook.xml");
    EXPECT_TRUE(Contains(workbook, "name=\"Dialog1\"")) << workbook;
    // The name local to the third sheet still names it.
    EXPECT_TRUE(Contains(workbook, "localSheetId=\"2\">Last!$A$1")) << workbook;

    // What was written must load again with the three sheets, so keeping the part has not left the
    // package with a sheet that leads nowhere.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    EXPECT_EQ(again.Count(), 3);

    TempDir tmp;
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script = write_file(tmp.path() / "sheets.py", kOpenpyxlSheets);
    ProgramResult seen = run_program({kPython, script.string(), to.string()});
    // openpyxl takes the dialog sheet for a worksheet, so the three appear in the order of the
    // book, with no charts.
    EXPECT_EQ(seen.out, "Worksheet Data 0\nWorksheet Dialog1 0\nWorksheet Last 0\n") << seen.err;

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    ProgramResult converted = convert_with_libreoffice(
        (tmp.path() / "lo").string(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        out.string(), {to.string()});
    // For LibreOffice the two worksheets are checked; nothing is asked of the dialog sheet's file.
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Data.csv")) << converted.out << converted.err;
    EXPECT_TRUE(std::filesystem::exists(out / "saved-Last.csv")) << converted.out << converted.err;
}

TEST(ReadXLSXChartSheet, CellsWrittenIntoAChartSheetAreReportedAtSave) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, ChartWorkbook()), "");
    // Switched on after the load, as the message looked for comes from the save.
    book.Errors().SetSaveToList(true);
    // Column and row count from 0: column 2 is C and row 3 is row 4, hence the C4 in the message.
    book.GetItems(1)->SetAsFloat(2, 3, 7);
    const std::string saved = SaveBytes(book);
    bool warned = false;
    // The message is sought as part of a text, so a code in front of it does no harm, and one
    // match among the messages is enough.
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        warned = warned || Contains(Utf8(item.Text), "sheet \"Chart1\", a chart sheet: the cells "
                                                     "C4 written into it are not saved");
    EXPECT_TRUE(warned);
    // The space after the letter restricts the search to cell elements; a bare letter would also
    // match names that begin with it.
    EXPECT_FALSE(Contains(Entry(saved, "xl/chartsheets/sheet2.xml"), "<c "));
}

// A chart sheet whose drawing part is missing loads with a warning naming
// the sheet and the element; saved, it names no drawing (a chart sheet
// naming a relationship it does not have is refused by openpyxl).
TEST(ReadXLSXChartSheet, AChartSheetWhoseDrawingIsMissingIsToldOfAndSavedWithoutIt) {
    Entries entries;
    // The drawing, its relationships and the chart are left out, while the sheet's own
    // relationships stay. The rId1 of the chart sheet thus still names a target, but no entry is
    // there for it.
    for (auto& entry : ReadZip(ChartWorkbook()))
        if (entry.first.rfind("xl/drawings/", 0) != 0 && entry.first.rfind("xl/charts/", 0) != 0)
            entries.push_back(entry);
    const std::string bytes = MakeZip(entries);
    DARAViroZuzudER5 book;
    // Before the load this time, since it is the load that gives the warning.
    book.Errors().SetSaveToList(true);
    // The drawing that is not there is a warning and not an error: the load goes through.
    ASSERT_EQ(LoadBytes(book, bytes), "");
    bool warned = false;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        warned = warned || Contains(Utf8(item.Text), "sheet \"Chart1\", drawing r:id: the drawing "
                                                     "part rId1 is missing; the element is left "
                                                     "out");
    EXPECT_TRUE(warned);
    const std::string saved = SaveBytes(book);
    // Asserted not to be empty first, as an absent part would also contain no drawing element.
    const std::string cs = Entry(saved, "xl/chartsheets/sheet2.xml");
    ASSERT_FALSE(cs.empty());
    EXPECT_FALSE(Contains(cs, "<drawing")) << cs;

    TempDir tmp;
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // The script looks at the sheet's references as openpyxl would have to follow them; the text
    // search above sees the element alone.
    ProgramResult references = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
         to.string(), "xl/chartsheets/sheet2.xml"});
    EXPECT_EQ(references.status, 0) << references.out << references.err;
}

// A sheet's part whose root is of another kind than its relationship says
// (a dialog sheet's holding a formula cell under a worksheet relationship)
// would read as an empty sheet of the relationship's kind and be saved so:
// it is kept as read, told of, and openpyxl and LibreOffice read the same
// from the saved file as from the file read.
TEST(ReadXLSXChartSheet, APartOfAnotherKindThanItsRelationshipIsKeptAsRead) {
    // The cells are there to be lost: were the part read as a worksheet of no content, the formula
    // and the 5 in B1 would be gone from the saved file.
    const std::string dialog = "<dialogsheet xmlns=\"" + kMain +
                               "\"><sheetData><row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c>"
                               "<c r=\"B1\"><v>5</v></c></row></sheetData></dialogsheet>";
    // The first case puts a dialog sheet where a worksheet is expected, the others a plain
    // worksheet where a dialog or chart sheet is. Each warning is compared whole, so it must name
    // the sheet, the kind of the relationship and the root found.
    const struct {
        const char* label;
        std::string package;
        std::string part; // the kept part
        const char* warning;
    } cases[] = {
        {"a dialog sheet under a worksheet relationship",
         Package({{"Dialog1", dialog}, {"Data", Data()}}), "xl/worksheets/sheet1.xml",
         "W3012: Invalid value in sheet \"Dialog1\": its relationship names a worksheet part, but "
         "the part holds a \"dialogsheet\"; the sheet is kept as read, without its cells"},
        {"a worksheet under a dialog sheet relationship",
         Workbook("Dialog1", "dialogsheet", Data(), {}), "xl/dialogsheets/sheet1.xml",
         "W3012: Invalid value in sheet \"Dialog1\": its relationship names a dialogsheet part, "
         "but the part holds a \"worksheet\"; the sheet is kept as read, without its cells"},
        {"a worksheet under a chart sheet relationship",
         Workbook("Chart1", "chartsheet", Data(), {}), "xl/chartsheets/sheet1.xml",
         "W3012: Invalid value in sheet \"Chart1\": its relationship names a chartsheet part, but "
         "the part holds a \"worksheet\"; the sheet is kept as read, without its cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DARAViroZuzudER5 book;
        // A new book for each case, so no message of an earlier one is left in the list.
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, c.package), "");
        std::vector<std::string> warnings;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            warnings.push_back(Utf8(item.Text));
        // The first message is read next, so the list must not be empty. Further messages are
        // allowed.
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings[0], c.warning);
        const std::string saved = SaveBytes(book);
        // The part stays under its old name in each case, also the third: as it is kept and not
        // read into a chart sheet's model, it is not renumbered to sheet2.xml.
        EXPECT_EQ(Entry(saved, c.part), Entry(c.package, c.part));
        // Saved again from the saved file: still the same part.
        DARAViroZuzudER5 again;
        // A second round shows that the kept part is recognised in a file of our own writing as
        // well.
        ASSERT_EQ(LoadBytes(again, saved), "");
        EXPECT_EQ(Entry(SaveBytes(again), c.part), Entry(c.package, c.part));

        // Without the programs the loop goes on to the next case instead of leaving the test, so
        // the checks above run for all three.
        if (!outside_tools::Missing({outside_tools::openpyxl, outside_tools::libreoffice}).empty())
            continue;
        // Both files are looked at with the same programs and the answers compared with each
        // other, so no particular reading of such an odd sheet is laid down here.
        const TSeenElsewhere before = SeenElsewhere(c.package), after = SeenElsewhere(saved);
        EXPECT_EQ(after.openpyxl, before.openpyxl);
        EXPECT_EQ(after.libreoffice, before.libreoffice);
    }
    // Placed after the loop, so that the test is reported as skipped once the checks that need no
    // program are done.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
}

// The part's root is looked for a few KiB at a time: one behind a long
// comment (beyond the first reads, beyond the reader's first buffer) is
// found as surely as one at the part's start.
TEST(ReadXLSXChartSheet, ARootBehindALongCommentIsFoundAsOneAtTheStart) {
    // With 0 the comment is still there but empty; with 5000 and 70000 the root element begins
    // beyond that many bytes.
    for (size_t comment : {size_t(0), size_t(5000), size_t(70000)}) {
        SCOPED_TRACE(comment);
        const std::string dialog =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!--" +
            std::string(comment, 'x') + "--><dialogsheet xmlns=\"" + kMain +
            "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>5</v></c></row></sheetData>"
            "</dialogsheet>";
        // The part lies under a worksheet relationship, so the warning can come about only when
        // the root behind the comment has been found to be a dialogsheet.
        const std::string package = Package({{"Dialog1", dialog}, {"Data", Data()}});
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, package), "");
        ASSERT_FALSE(book.Errors().ErrorList().empty());
        EXPECT_EQ(Utf8(book.Errors().ErrorList()[0].Text),
                  "W3012: Invalid value in sheet \"Dialog1\": its relationship names a worksheet "
                  "part, but the part holds a \"dialogsheet\"; the sheet is kept as read, "
                  "without its cells");
        // The kept part must come back with its comment at full length, not just the piece read
        // while looking for the root. Both sides go through Entry, which takes the '\r' after the
        // XML declaration from each.
        EXPECT_EQ(Entry(SaveBytes(book), "xl/worksheets/sheet1.xml"),
                  Entry(package, "xl/worksheets/sheet1.xml"));
    }
}

} // namespace XLSReadXLSX5_chartsheet_test
