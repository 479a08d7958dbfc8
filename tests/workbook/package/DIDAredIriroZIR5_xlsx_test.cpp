// The spreadsheet package: part names, relationship and content types of
// every part kind, numbering, reading parts by id and type, and a package
// written through it opened by a real client.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "package_test_util.h"
#include "package_write_back.h"
#include "tests/common/outside_tools.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/xpgPXML.h"

namespace DIDAredIriroZIR5_xlsx_test {

using namespace package_test;
using package_test::Utf8; // not the formula tests' file-scope one, in the same batch

namespace {

// The default namespace of the worksheet, shared string and workbook parts that WriteWorkbook
// writes through the XML writer. The table part is plain text and spells the same address out
// itself.
const char16_t* const kMain = u"http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Writes an XML part through the engine's writer into the item.
template <class Body> void WritePart(TOPC_XLSX& opc, TOPCItem* item, Body body) {
    // The item hands out the stream and takes it back in ItemCloseStream, so the writer may only
    // be used between the two calls. The body has to end every tag it begins, because nothing
    // after it does so before the stream is closed.
    TStream* stream = opc.ItemCreateStream(item);
    TXpgWriteXML writer;
    writer.SaveToStream(*stream);
    body(writer);
    opc.ItemCloseStream(item, stream);
}

void WriteText(TOPC_XLSX& opc, TOPCItem* item, const std::string& text) {
    TMemoryStream s(text);
    opc.ItemWrite(item, s);
}

// A small workbook: one sheet with a text and a number, a drawing with one
// image used twice, a chart, two hyperlinks, a table, printer settings.
std::string WriteWorkbook(TOPC_XLSX& opc) {
    TMemoryStream out;
    // Clear comes before OpenWrite because the same package object may have written a workbook
    // already. It does not reset every counter: a second call names its table table2.xml and its
    // chart chart2.xml.
    opc.Clear();
    opc.OpenWrite(out, false);
    TMemoryStream core(std::string(
        "<?xml version=\"1.0\"?><cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/"
        "package/2006/metadata/core-properties\"/>"));
    opc.AddDocPropsCore(core);
    TOPCItem* wb = opc.CreateWorkbook(false);
    TOPCItem* sheet = opc.CreateSheet(1);
    // Kept for the workbook part, which is written near the end and has to name the sheet by
    // exactly this relationship id in its r:id attribute.
    UnicodeString sheetId = sheet->GetId();
    TOPCItem* drawing = opc.CreateDrawing(sheet, 1);
    TOPCItem* image = opc.CreateImage(1, u"png");
    // Asking for image number 1 again while the same drawing is current gives back the existing
    // item, so the drawing holds one relationship for it and the next new child gets rId2.
    EXPECT_EQ(opc.CreateImage(1, u"png"), image);
    WriteText(opc, image, "\x89PNG");
    opc.ItemClose(image);
    // The chart becomes the current owner until CloseChart. Image 2 therefore hangs under the
    // chart, while image 3, created after the chart is closed, goes to the drawing again. In the
    // drawing this gives rId1 for image 1, rId2 for the chart and rId3 for image 3.
    TOPCItem* chart = opc.CreateChart();
    TOPCItem* chartImage = opc.CreateImage(2, u"png"); // under the chart while it is current
    EXPECT_EQ(chartImage->FParent, chart);
    WriteText(opc, chartImage, "\x89PNG2");
    // Colors and style are the second and third children of the chart, after its image, which is
    // why the reading test asks for the style as rId3.
    WriteText(opc, opc.CreateChartColors(chart), "<colors/>");
    WriteText(opc, opc.CreateChartStyle(chart), "<style/>");
    WriteText(opc, chart, "<chart/>");
    opc.CloseChart(chart);
    EXPECT_EQ(opc.CreateImage(3, u"jpeg")->FParent, drawing);
    WriteText(opc, drawing,
              "<xdr:wsDr "
              "xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>");
    opc.CloseDrawing();
    // The same address is linked twice on purpose: hyperlinks are not shared as images are, so
    // these two calls take rId2 and rId3 of the sheet.
    opc.CreateHyperlink(sheet, u"http://example.com/");
    opc.CreateHyperlink(sheet, u"http://example.com/");
    TOPCItem* table = opc.CreateTable(sheet);
    WriteText(opc, table,
              "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" "
              "name=\"T1\" "
              "displayName=\"T1\" ref=\"A1:B1\"><tableColumns count=\"2\"><tableColumn id=\"1\" "
              "name=\"a\"/>"
              "<tableColumn id=\"2\" name=\"b\"/></tableColumns></table>");
    TMemoryStream printer(std::string("PRN"));
    // The id follows from the order of creation in the sheet: drawing rId1, the two hyperlinks
    // rId2 and rId3, table rId4, printer settings rId5. Adding or moving a creator above shifts
    // this number and the ids used by the reading tests.
    EXPECT_EQ(opc.WritePrinterSettings(sheet, printer), u"rId5");
    WritePart(opc, sheet, [&](TXpgWriteXML& w) {
        // The writer collects attributes for the tag that comes next, so each AddAttribute has to
        // stand before its BeginTag or SimpleTag. Placed after it, the attribute would land on the
        // following tag.
        w.AddAttribute(u"xmlns", kMain);
        w.BeginTag(u"worksheet");
        w.BeginTag(u"sheetData");
        w.AddAttribute(u"r", u"1");
        w.BeginTag(u"row");
        w.AddAttribute(u"r", u"A1");
        w.AddAttribute(u"t", u"inlineStr");
        w.BeginTag(u"c");
        w.BeginTag(u"is");
        // The umlauts test the encoding, and the ampersand and angle brackets test the escaping of
        // markup. Both clients are expected to give this text back unchanged.
        w.SimpleTextTag(u"t", u"Gr\u00fc\u00dfe & <Tags>");
        w.EndTag();
        w.EndTag();
        w.AddAttribute(u"r", u"B1");
        w.BeginTag(u"c");
        w.SimpleTextTag(u"v", u"42.5");
        w.EndTag();
        w.AddAttribute(u"r", u"C1");
        // A cell of type s holds an index instead of its text. The 0 written below picks the first
        // si entry of the shared strings part, so C1 shows the text with the tab.
        w.AddAttribute(u"t", u"s");
        w.BeginTag(u"c");
        w.SimpleTextTag(u"v", u"0");
        w.EndTag();
        w.EndTag();
        w.EndTag();
        w.EndTag();
    });
    opc.CloseSheet();
    WritePart(opc, opc.CreateSST(), [&](TXpgWriteXML& w) {
        w.AddAttribute(u"xmlns", kMain);
        w.BeginTag(u"sst");
        w.BeginTag(u"si");
        // The text looks like an ECMA-376 escape on purpose. Written bare, _x0041_ would be read
        // as the letter A (hex 41), so getting the seven characters back from a client shows that
        // the writer escaped the underscore.
        w.SimpleTextTag(u"t", u"tab\there _x0041_");
        w.EndTag();
        w.EndTag();
    });
    // The workbook item is created first, because sheets, shared strings and theme need it as
    // their owner, but its content is written only now that the sheet's id is known.
    WritePart(opc, wb, [&](TXpgWriteXML& w) {
        w.AddAttribute(u"xmlns", kMain);
        w.AddAttribute(u"xmlns:r",
                       u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        w.BeginTag(u"workbook");
        w.BeginTag(u"sheets");
        w.AddAttribute(u"name", u"Daten");
        w.AddAttribute(u"sheetId", u"1");
        w.AddAttribute(u"r:id", sheetId);
        w.SimpleTag(u"sheet");
        w.EndTag();
        w.EndTag();
    });
    TMemoryStream theme(std::string(
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>"));
    opc.AddTheme(theme, 1);
    opc.Close();
    // Close drops the item tree, so the item pointers obtained above must not be used after it.
    EXPECT_EQ(opc.FWorkbook, nullptr);
    return out.AsString();
}

} // namespace

TEST(XlsxPackage, NamesTypesAndNumbersOfWrittenParts) {
    TOPC_XLSX opc;
    Entries entries = ReadZip(WriteWorkbook(opc));
    std::map<std::string, std::string> parts(entries.begin(), entries.end());
    for (const char* name :
         {"docProps/core.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml",
          "xl/drawings/drawing1.xml", "xl/media/image1.png", "xl/media/image2.png",
          "xl/charts/chart1.xml", "xl/charts/colors1.xml", "xl/charts/style1.xml",
          "xl/tables/table1.xml", "xl/printerSettings/printerSettings1.bin", "xl/theme/theme1.xml",
          "[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
          "xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/_rels/drawing1.xml.rels",
          "xl/charts/_rels/chart1.xml.rels"})
        EXPECT_EQ(parts.count(name), 1u) << name;
    EXPECT_EQ(parts.count("xl/media/image3.jpeg"), 0u); // created but never written
    const std::string& types = parts["[Content_Types].xml"];
    for (const char* override :
         {"<Override ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\" "
          "PartName=\"/docProps/core.xml\"/>",
          "<Override "
          "ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\" "
          "PartName=\"/xl/workbook.xml\"/>",
          "<Override "
          "ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\" "
          "PartName=\"/xl/charts/chart1.xml\"/>",
          "<Override ContentType=\"application/vnd.ms-office.chartcolorstyle+xml\" "
          "PartName=\"/xl/charts/colors1.xml\"/>",
          "<Override ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\" "
          "PartName=\"/xl/theme/theme1.xml\"/>"})
        EXPECT_NE(types.find(override), std::string::npos) << override;
    EXPECT_EQ(types.find("image1.png"), std::string::npos); // covered by the png Default
    const std::string& sheetRels = parts["xl/worksheets/_rels/sheet1.xml.rels"];
    // The relationship is compared as text, so this also fixes the order in which the attributes
    // are written. The id is rId2 because the drawing took rId1.
    EXPECT_NE(sheetRels.find("<Relationship TargetMode=\"External\" Target=\"http://example.com/\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                             "relationships/hyperlink\" Id=\"rId2\"/>"),
              std::string::npos);
    EXPECT_NE(sheetRels.find("Id=\"rId3\""),
              std::string::npos); // the second link to the same address
    EXPECT_NE(parts["xl/drawings/_rels/drawing1.xml.rels"].find("Target=\"../media/image1.png\""),
              std::string::npos);

    // A second save through the same package object: tables go on counting,
    // printer settings start over.
    Entries second = ReadZip(WriteWorkbook(opc));
    std::map<std::string, std::string> again(second.begin(), second.end());
    EXPECT_EQ(again.count("xl/tables/table2.xml"), 1u);
    EXPECT_EQ(again.count("xl/charts/chart2.xml"), 1u);
    EXPECT_EQ(again.count("xl/printerSettings/printerSettings1.bin"), 1u);
}

TEST(XlsxPackage, AWrittenPackageOpensInRealClients) {
    // Each skip stands directly before the first use of its tool. On a machine without openpyxl
    // the archive test above it has still run, and likewise for LibreOffice further down.
    TAVRO_SKIP_WITHOUT(outside_tools::unzip);
    TOPC_XLSX opc;
    TempDir dir;
    auto path = dir.path() / "book.xlsx";
    write_file(path, WriteWorkbook(opc));
    ProgramResult test = run_program({"unzip", "-t", path.string()});
    EXPECT_EQ(test.status, 0) << test.out << test.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    auto script = dir.path() / "read.py";
    // The script prints the repr of a tuple, so one comparison covers the sheet name, the values
    // and their types: 42.5 must come back as a number without quotes, and a tab appears as a
    // backslash and a t. The output is encoded explicitly to make it independent of the locale.
    write_file(script, "import sys, openpyxl\n"
                       "wb = openpyxl.load_workbook(sys.argv[1])\n"
                       "ws = wb['Daten']\n"
                       "sys.stdout.buffer.write(repr((wb.sheetnames, ws['A1'].value, "
                       "ws['B1'].value, ws['C1'].value)).encode('utf-8'))\n");
    // The expected texts below are split after \x9F because the e that follows is itself a hex
    // digit and would otherwise be taken into the escape.
    ProgramResult py = run_program({"/usr/bin/python3", script.string(), path.string()});
    ASSERT_EQ(py.status, 0) << py.out << py.err;
    // A tab is written as it is; openpyxl drops the escape of an escaped
    // underscore.
    EXPECT_EQ(py.out, "(['Daten'], 'Gr\xC3\xBC\xC3\x9F"
                      "e & <Tags>', 42.5, 'tab\\there _x0041_')");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    ProgramResult lo = convert_with_libreoffice((dir.path() / "profile").string(),
                                                "csv:Text - txt - csv (StarCalc):44,34,76",
                                                dir.path().string(), {path.string()});
    // The converter names its output after the input's stem, so book.xlsx becomes book.csv. This
    // is an ASSERT because the file is read next.
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "book.csv")) << lo.out << lo.err;
    // LibreOffice reads the escapes as ECMA-376 defines them.
    EXPECT_EQ(read_file(dir.path() / "book.csv"), "Gr\xC3\xBC\xC3\x9F"
                                                  "e & <Tags>,42.5,tab\there _x0041_\n");
}

TEST(XlsxPackage, ReadsPartsByIdAndType) {
    TOPC_XLSX writer;
    std::string bytes = WriteWorkbook(writer);
    // The package reads from this stream for as long as it is open, so the stream is declared
    // before the package object and stays alive until Close.
    TMemoryStream stream(bytes);
    TOPC_XLSX opc;
    opc.OpenRead(stream, false);
    ASSERT_NE(opc.FWorkbook, nullptr);
    EXPECT_NE(opc.ReadDocPropsCore(), nullptr);
    // WriteWorkbook creates neither extended properties nor styles. For such optional parts the
    // readers return null instead of raising an error.
    EXPECT_EQ(opc.ReadDocPropsApp(), nullptr);
    EXPECT_EQ(opc.ReadStyles(), nullptr);
    EXPECT_NE(opc.ReadTheme(), nullptr);
    EXPECT_FALSE(opc.SheetIsChartSheet(u"rId1"));
    // An unknown id is no error for this question and simply answers false, whereas opening a
    // sheet by the same id raises. The failed open must also leave no current sheet behind.
    EXPECT_FALSE(opc.SheetIsChartSheet(u"rId99"));
    EXPECT_EQ(ErrorOf([&] { opc.OpenAndReadSheet(u"rId99"); }), "Can not find worksheet in OPC");
    EXPECT_EQ(opc.FCurrSheet, nullptr);
    auto sheet = opc.OpenAndReadSheet(u"rId1");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(opc.FindSheetItemTarget(u"rId1", u"rId2"), u"http://example.com/");
    // The two lookups fail differently: an unknown item in a known sheet gives an empty string,
    // while an unknown sheet raises. The workbook has only rId1 to rId3 (sheet, shared strings,
    // theme), so rId5 is unknown here although the sheet has an rId5 of its own.
    EXPECT_EQ(opc.FindSheetItemTarget(u"rId1", u"rId77"), u"");
    EXPECT_EQ(ErrorOf([&] { opc.FindSheetItemTarget(u"rId5", u"rId1"); }),
              "Can not find worksheet in OPC");
    EXPECT_EQ(opc.FindDrawingId(opc.FCurrSheet), u"rId1");
    EXPECT_EQ(opc.FindPrinterSettingsId(opc.FCurrSheet), u"rId5");
    EXPECT_EQ(opc.FindVmlDrawingId(opc.FCurrSheet), u"");
    // The table is found by its target as written in the sheet's relationships, which is relative
    // to the sheet's folder, and not by its full part name.
    EXPECT_EQ(opc.FindTableId(opc.FCurrSheet, u"../tables/table1.xml"), u"rId4");
    EXPECT_EQ(opc.FindSheet(1), opc.FCurrSheet);
    EXPECT_EQ(opc.FindSheet(2), nullptr);
    auto printer = opc.ReadPrinterSettings(u"rId5");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->GetSize(), 3);
    std::vector<UnicodeString> ids{u"kept"};
    EXPECT_TRUE(opc.GetSheetPivotTables(ids)); // the list is not emptied
    EXPECT_EQ(ids.size(), 1u);
    auto drawing = opc.OpenAndReadDrawing(u"rId1");
    // Cleared by hand because the list functions leave earlier entries in place, and the
    // comparison below is with the complete list.
    ids.clear();
    EXPECT_TRUE(opc.GetDrawingImages(ids));
    // rId2 is missing because it is the chart, and the chart's own image is not listed since it
    // belongs to the chart. rId3 is listed although image 3 has no content: its relationship was
    // written all the same.
    EXPECT_EQ(ids, (std::vector<UnicodeString>{u"rId1", u"rId3"}));
    UnicodeString target;
    auto media = opc.ReadDrawingMedia(u"rId1", target);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(target, u"../media/image1.png");
    EXPECT_EQ(ErrorOf([&] { opc.ReadDrawingMedia(u"rId9", target); }), "Can not find Image in OPC");
    TOPCItem* chart = opc.FindAndOpenChart(u"rId2");
    EXPECT_NE(opc.ReadChartStyle(chart, u"rId3"), nullptr);
    EXPECT_NE(ErrorOf([&] { opc.ReadChartColors(chart, u"rId9"); }), "");
    // Closing goes from the inside out: chart, then drawing, then table and sheet. The table read
    // that follows uses the sheet's ids again, where rId1 is the drawing, hence the error about
    // the type and not about a missing part.
    opc.CloseChart(chart);
    opc.CloseDrawing();
    EXPECT_EQ(ErrorOf([&] { opc.ReadTable(u"rId1"); }),
              "OPC Item is not of excpected type "
              "\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\"");
    auto table = opc.ReadTable(u"rId4");
    // The table has to be open for this question, and a table without a query gives null, not an
    // error.
    EXPECT_EQ(opc.ReadQueryTable(), nullptr);
    opc.CloseTable();
    opc.CloseSheet();
    // In the workbook rId1 is the sheet that CloseSheet has just closed, so closing it a second
    // time must raise.
    EXPECT_EQ(ErrorOf([&] { opc.ItemClose(opc.FWorkbook->Find(u"rId1")); }),
              "Close on not open OPC Item.");
    TOPCItemList unused;
    // Parts that were read count as dealt with, and the rest are what a later save would have to
    // carry over. The sheet was read above and therefore may not turn up in this list.
    opc.SaveUnchecked(unused);
    for (int i = 0; i < unused.Count(); ++i)
        EXPECT_NE(unused.GetItems(i)->FName, u"sheet1.xml");
    opc.Close();
}

// Every reader that looks a part up by relationship id says which kind of
// part it did not find (and, where the message has room, the id).
TEST(XlsxPackage, AnUnknownIdIsReportedByTheKindOfPartLookedFor) {
    TOPC_XLSX writer;
    std::string bytes = WriteWorkbook(writer);
    TMemoryStream stream(bytes);
    TOPC_XLSX opc;
    opc.OpenRead(stream, false);
    // Drawing and table ids are looked up among the relationships of the current sheet, so a sheet
    // must be open. Without one the cases would not reach the message they are meant to check.
    ASSERT_NE(opc.OpenAndReadSheet(u"rId1"), nullptr);
    std::vector<TOPCKeptRelationship> rels;
    // The messages are compared in full, including their spelling. In the case of the records the
    // cache id is unknown, and the error names that cache (rId98), not the records id that is
    // passed with it.
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {"drawing", [&] { opc.OpenAndReadDrawing(u"rId99"); }, "Can not find Drawing in OPC"},
        {"table", [&] { opc.ReadTable(u"rId99"); }, "Can not find Table in OPC"},
        {"VML drawing", [&] { opc.ReadVmlDrawing(u"rId99", rels); },
         "Can not find VmlDrawing rId99 in OPC"},
        {"pivot table", [&] { opc.ReadPivotTable(u"rId99"); },
         "Can not find pivotTable rId99 in OPC"},
        {"pivot cache", [&] { opc.ReadPivotCacheDefinition(u"rId98"); },
         "Can not find pivotCacheDefintion rId98 in OPC"},
        {"records of an unknown cache", [&] { opc.ReadPivotCacheRecords(u"rId98", u"rId1"); },
         "Can not find pivotCacheDefintion rId98 in OPC"},
        {"external link", [&] { opc.ReadXLink(u"rId99"); }, "Can not find ExternalLink in OPC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.read), c.message) << c.what;
    // A failed read must not leave anything in the caller's list of relationships.
    EXPECT_TRUE(rels.empty());
    // Charts are looked up under the current drawing, so these two cases can only run after the
    // table above, once a drawing is open.
    ASSERT_NE(opc.OpenAndReadDrawing(u"rId1"), nullptr);
    EXPECT_EQ(ErrorOf([&] { opc.ReadChart(u"rId99"); }), "Can not find Chart in OPC");
    EXPECT_EQ(ErrorOf([&] { opc.FindAndOpenChart(u"rId99"); }), "Can not find Chart in OPC");
    opc.CloseDrawing();
    opc.CloseSheet();
    opc.Close();
}

TEST(XlsxPackage, ExactlyOneWorkbookAndNoCalculationChainKept) {
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    const std::string office = OfficeRelType("officeDocument");
    TOPC_XLSX opc;
    // Neither xl/a.xml nor xl/b.xml is in the archive, yet the error is about two workbooks: the
    // relationships are counted before the parts are looked for.
    TMemoryStream two(MakeZip(
        {{"[Content_Types].xml", types},
         {"_rels/.rels", Rels({{"rId1", office, "xl/a.xml"}, {"rId2", office, "xl/b.xml"}})}}));
    EXPECT_EQ(ErrorOf([&] { opc.OpenRead(two, false); }), "More than one workbook in OPC");
    TMemoryStream none(MakeZip({{"[Content_Types].xml", types},
                                {"_rels/.rels", Rels({{"rId1", OfficeRelType("extended-properties"),
                                                       "docProps/app.xml"}})}}));
    EXPECT_EQ(ErrorOf([&] { opc.OpenRead(none, false); }), "Can not find workbook in OPC");
    // A Strict Open XML package is named as such.
    TMemoryStream strict(MakeZip(
        {{"[Content_Types].xml", types},
         {"_rels/.rels",
          Rels({{"rId1", "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument",
                 "xl/workbook.xml"}})},
         {"xl/workbook.xml", "<workbook/>"}}));
    EXPECT_NE(ErrorOf([&] { opc.OpenRead(strict, false); }).find("saved as Strict Open XML"),
              std::string::npos);
    TMemoryStream good(
        MakeZip({{"[Content_Types].xml", types},
                 {"_rels/.rels", Rels({{"rId1", office, "xl/workbook.xml"}})},
                 {"xl/_rels/workbook.xml.rels",
                  Rels({{"rId1", OfficeRelType("calcChain"), "calcChain.xml"},
                        {"rId2", OfficeRelType("sharedStrings"), "sharedStrings.xml"}})},
                 {"xl/workbook.xml", "<workbook/>"},
                 {"xl/calcChain.xml", "<calcChain/>"},
                 {"xl/sharedStrings.xml", "<sst/>"}}));
    // The same object has refused three packages before this one, so this also shows that a failed
    // open leaves it ready for the next without a Clear.
    opc.OpenRead(good, false);
    TOPCItemList unused;
    // Nothing has been read since the open, so every part that was kept is in the list, a parent
    // before its children. The calculation chain is absent although both its relationship and its
    // part are in the archive.
    opc.CollectUnchecked(unused);
    ASSERT_EQ(unused.Count(), 2);
    EXPECT_EQ(unused.GetItems(0)->FName, u"workbook.xml");
    EXPECT_EQ(unused.GetItems(1)->FName, u"sharedStrings.xml");
}

TEST(XlsxPackage, AWorkbookIsItsPartNotOnlyItsRelationship) {
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    const std::string office = OfficeRelType("officeDocument");
    // Each case breaks one condition for finding the workbook: the part has to exist, the
    // relationship has to be internal, and it has to stand in the package namespace. All three
    // must end in the same error.
    const struct {
        const char* what;
        Entries entries;
    } cases[] = {
        {"no part", {{"_rels/.rels", Rels({{"rId1", office, "xl/workbook.xml"}})}}},
        {"external",
         {{"_rels/.rels", Rels({{"rId1", office, "!xl/workbook.xml"}})},
          {"xl/workbook.xml", "<workbook/>"}}},
        // Relationships of another namespace are not the package's.
        {"other namespace",
         {{"_rels/.rels", "<Relationships xmlns=\"urn:other\"><Relationship Id=\"rId1\" Type=\"" +
                              office + "\" Target=\"xl/workbook.xml\"/></Relationships>"},
          {"xl/workbook.xml", "<workbook/>"}}},
    };
    TOPC_XLSX opc;
    for (const auto& c : cases) {
        Entries entries = c.entries;
        entries.insert(entries.begin(), {"[Content_Types].xml", types});
        TMemoryStream stream(MakeZip(entries));
        EXPECT_EQ(ErrorOf([&] { opc.OpenRead(stream, false); }), "Can not find workbook in OPC")
            << c.what;
        // After a refused open the object has to be back in its closed state with no workbook,
        // since the loop opens the next case with the same object.
        EXPECT_EQ(opc.FState, opcsClosed) << c.what;
        EXPECT_EQ(opc.FWorkbook, nullptr) << c.what;
    }
    // Prefixed package documents are the package's too.
    TMemoryStream prefixed(
        MakeZip({{"[Content_Types].xml", types},
                 {"_rels/.rels",
                  "<p:Relationships xmlns:p=\"http://schemas.openxmlformats.org/package/2006/"
                  "relationships\"><p:Relationship Id=\"rId1\" Type=\"" +
                      office + "\" Target=\"xl/workbook.xml\"/></p:Relationships>"},
                 {"xl/workbook.xml", "<workbook/>"}}));
    // The elements are recognised by namespace and local name, so a p: prefix makes no difference.
    // This is the counterpart to the unprefixed elements of another namespace refused above.
    opc.OpenRead(prefixed, false);
    ASSERT_NE(opc.FWorkbook, nullptr);
    EXPECT_EQ(opc.FWorkbook->AbsoluteTarget(), u"xl/workbook.xml");
    opc.Close();
}

TEST(XlsxPackage, CreatorsNeedTheirOwners) {
    TOPC_XLSX opc;
    TMemoryStream out;
    opc.OpenWrite(out, false);
    EXPECT_EQ(ErrorOf([&] { opc.CreateSST(); }), "OPC Workbook is not open.");
    // An image needs a drawing or chart as its owner, and none is open. Only the presence of an
    // error is checked, not its wording.
    EXPECT_NE(ErrorOf([&] { opc.CreateImage(1, u"png"); }), "");
    // The argument asks for the macro-enabled kind, which shows in the content type checked at the
    // end of the test.
    opc.CreateWorkbook(true);
    EXPECT_EQ(ErrorOf([&] { opc.CreateWorkbook(false); }), "OPC workbook is open");
    TOPCItem* chartSheet = opc.CreateChartSheet(1);
    EXPECT_EQ(chartSheet->AbsoluteTarget(), u"xl/chartsheets/sheet1.xml");
    TOPC_ContentTypes& types = opc.ContentTypes();
    // Overrides are keyed by the part name with a leading slash, while AbsoluteTarget returns it
    // without one. A negative index means not found, so it is checked before it is used.
    int at = types.FindOverride(u"/xl/chartsheets/sheet1.xml");
    ASSERT_GE(at, 0);
    EXPECT_EQ(types.GetItems(at)->FContentType,
              u"application/vnd.openxmlformats-officedocument.spreadsheetml.Chartsheet+xml");
    EXPECT_EQ(types.GetItems(types.FindOverride(u"/xl/workbook.xml"))->FContentType,
              u"application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    opc.Close();
}

TEST(XlsxPackage, ASaveGivenUpWritesNothingMore) {
    TOPC_XLSX opc;
    {
        // The stream is destroyed at the end of this block while the package still has the archive
        // and a part stream open on it. From then on a write by the package would go to freed
        // memory, which is why Clear has to drop the archive without finishing it.
        auto out = std::make_unique<TMemoryStream>();
        opc.OpenWrite(*out, false);
        TOPCItem* wb = opc.CreateWorkbook(false);
        TStream* part = opc.ItemCreateStream(wb);
        part->Write("<workbook", 9);
        // The save fails here and the caller's stream goes away.
    }
    TMemoryStream second;
    opc.Clear();
    opc.OpenWrite(second, false); // the first archive is given up without a write
    TOPCItem* wb = opc.CreateWorkbook(false);
    TMemoryStream data(std::string("<workbook/>"));
    opc.ItemWrite(wb, data);
    opc.Close();
    Entries entries = ReadZip(second.AsString());
    // The workbook has no children, so it gets no relationships part of its own. Anything left
    // over from the abandoned save would show up as a further entry.
    ASSERT_EQ(entries.size(), 3u); // the part, the content types, the root relationships
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"xl/workbook.xml", "<workbook/>"}));
}

// Workbooks written by other programs (tests/data/workbook/producers, where
// NOTES.md says how each was made).
namespace {

const char* const kProducers[] = {"libreoffice.xlsx", "openpyxl.xlsx",       "libxlsxwriter.xlsx",
                                  "prefixed.xlsx",    "shared_drawing.xlsx", "descriptors.xlsx"};

std::filesystem::path Producer(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / name;
}

// The part tree in the form producers_check.py prints: depth in blanks, id,
// type, target mode, part name (the target of an external relationship).
std::vector<std::string> TreeLines(const TOPCContainer& opc) {
    // The walk uses a stack of its own and lists a parent before its children. The order matters,
    // because the result is compared line by line with the script's output.
    std::vector<std::string> lines;
    std::vector<std::pair<const TOPCItem*, int>> pending;
    // Siblings are pushed from last to first so that they are popped in their stored order: with
    // three items i takes the values 2, 1, 0, and item 0 comes off first. An empty container runs
    // the loop zero times.
    for (int i = opc.FRoot->Count(); i-- > 0;)
        pending.push_back({opc.FRoot->GetItems(i), 0});
    while (!pending.empty()) {
        // The pair is taken by value because pop_back destroys the element, and a reference to it
        // would be left dangling.
        auto [item, depth] = pending.back();
        pending.pop_back();
        bool external = item->FTargetMode == otmExternal;
        lines.push_back(std::string(size_t(depth), ' ') + Utf8(item->GetId()) + " " +
                        Utf8(item->FType) + (external ? " External " : " Internal ") +
                        Utf8(external ? item->GetTarget() : item->AbsoluteTarget()));
        for (int i = item->Count(); i-- > 0;)
            pending.push_back({item->GetItems(i), depth + 1});
    }
    return lines;
}

// The sections of producers_check.py's output by file.
std::map<std::string, std::vector<std::string>> Sections(const std::string& output) {
    std::map<std::string, std::vector<std::string>> sections;
    // Points at the section being filled. Entries of a std::map stay where they are when others
    // are added, so the pointer remains valid until the next heading replaces it.
    std::vector<std::string>* current = nullptr;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        // A heading such as "== /x/a.xlsx" opens the section with the key "/x/a.xlsx", the text
        // from the fourth character on. Lines before the first heading belong to no file and are
        // dropped.
        if (line.rfind("== ", 0) == 0)
            current = &sections[line.substr(3)];
        else if (current)
            current->push_back(line);
    }
    return sections;
}

// producers_check.py with the command on the files.
std::map<std::string, std::vector<std::string>> Check(const std::string& command,
                                                      const std::vector<std::string>& files) {
    std::vector<std::string> argv = {
        "/usr/bin/python3",
        (std::filesystem::path(TAVRO_SOURCE_DIR) / "tests/workbook/package/producers_check.py")
            .string(),
        command};
    argv.insert(argv.end(), files.begin(), files.end());
    // The result is keyed by the paths as passed in, so callers look a file up by the same string.
    // A failing script is reported here but what it printed is still returned.
    ProgramResult run = run_program(argv);
    EXPECT_EQ(run.status, 0) << run.err;
    return Sections(run.out);
}

std::string ReadPackageFile(const std::filesystem::path& path, TOPC_XLSX& opc) {
    // Returns the bytes of the package as written back, not those of the file. The file stream
    // stays open across WriteBack, which still takes part contents from it, and goes away only
    // after Close.
    TFileStream file(path.string(), TFileStream::fmOpenRead);
    opc.OpenRead(file, false);
    TMemoryStream out;
    WriteBack(opc, out);
    opc.Close();
    return out.AsString();
}

} // namespace

TEST(XlsxProducers, EachPartTreeIsTheWalkOfItsRelationships) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    std::vector<std::string> files;
    for (const char* name : kProducers)
        files.push_back(Producer(name).string());
    auto walks = Check("tree", files);
    for (const std::string& file : files) {
        TFileStream stream(file, TFileStream::fmOpenRead);
        TOPC_XLSX opc;
        opc.OpenRead(stream, false);
        ASSERT_NE(opc.FWorkbook, nullptr) << file;
        // Looking up a file the script did not report gives an empty list through operator[]. The
        // lower bound turns that into a failure of its own.
        EXPECT_GE(walks[file].size(), 8u) << file;
        EXPECT_EQ(TreeLines(opc), walks[file]) << file;
        EXPECT_EQ(opc.Warnings(), std::vector<UnicodeString>()) << file;
        EXPECT_GE(opc.FWorkbook->Count(), 3) << file; // sheets, styles, ...
    }
}

TEST(XlsxProducers, WrittenBackTheyKeepTheirIdsAndOpenInRealClients) {
    TempDir dir;
    std::vector<std::string> originals, written;
    for (const char* name : kProducers) {
        std::string stem = std::filesystem::path(name).stem().string();
        TOPC_XLSX opc;
        // With this name the stems stay different in the shared CSV folder: a.xlsx converts to
        // a.csv and a.back.xlsx to a.back.csv, so neither overwrites the other.
        auto path = dir.path() / (stem + ".back.xlsx");
        write_file(path, ReadPackageFile(Producer(name), opc));
        originals.push_back(Producer(name).string());
        written.push_back(path.string());
    }
    // The skip comes after the loop so that reading and writing back every file is exercised even
    // where openpyxl is not installed.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    std::vector<std::string> all = originals;
    all.insert(all.end(), written.begin(), written.end());
    auto trees = Check("tree", all);
    auto values = Check("values", all);
    for (size_t i = 0; i < originals.size(); ++i) {
        // The same parts under the same relationship ids.
        EXPECT_EQ(trees[written[i]], trees[originals[i]]) << written[i];
        // Two empty results would compare equal, so the originals must first yield more than 20
        // lines of values.
        ASSERT_GT(values[originals[i]].size(), 20u) << originals[i];
        EXPECT_EQ(values[written[i]], values[originals[i]]) << written[i];
    }

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    ProgramResult lo = convert_with_libreoffice((dir.path() / "profile").string(),
                                                "csv:Text - txt - csv (StarCalc):44,34,76",
                                                (dir.path() / "csv").string(), all);
    for (size_t i = 0; i < originals.size(); ++i) {
        auto csv = [&](const std::string& file) {
            return dir.path() / "csv" / (std::filesystem::path(file).stem().string() + ".csv");
        };
        ASSERT_TRUE(std::filesystem::exists(csv(written[i]))) << written[i] << lo.out << lo.err;
        EXPECT_EQ(read_file(csv(written[i])), read_file(csv(originals[i]))) << written[i];
        // Equal CSV files could both be empty. A word expected in every one of these workbooks
        // shows that cell contents really arrived.
        EXPECT_NE(read_file(csv(written[i])).find("Wall"), std::string::npos) << written[i];
    }
}

#ifdef TAVRO_MAKE_LIBXLSXWRITER
TEST(XlsxProducers, TheLibxlsxwriterWorkbookIsWhatItsProgramWrites) {
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    auto made = dir.path() / "made.xlsx";
    // The macro holds the path of the built program, which takes the output file as its argument.
    // Part trees and cell values are compared, not bytes, so differences in the archive itself do
    // not matter.
    ProgramResult run = run_program({TAVRO_MAKE_LIBXLSXWRITER, made.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string checkedIn = Producer("libxlsxwriter.xlsx").string();
    auto trees = Check("tree", {checkedIn, made.string()});
    EXPECT_EQ(trees[made.string()], trees[checkedIn]);
    auto values = Check("values", {checkedIn, made.string()});
    EXPECT_EQ(values[made.string()], values[checkedIn]);
}
#endif

} // namespace DIDAredIriroZIR5_xlsx_test
