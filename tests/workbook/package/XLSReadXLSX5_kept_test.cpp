// What a read workbook keeps without a model of its own: a chart sheet with
// its drawing and chart, an external link with the book it names, the
// connections, OLE objects and controls of a worksheet, sheet ids and the
// active sheet; a pivot cache no pivot table uses is left out. Loaded and saved, each part is
// in the new package under the relationships the parts that name it use, and
// the package loads again. The relationship ids inside a read drawing and
// VML drawing (links of pictures and shapes, linked pictures, pictures and
// links in group shapes, note and header pictures) name the same targets in
// every package saved from it. Ink goes back with its parts wherever it
// stands: under an anchor, in groups, and in blocks of alternate content
// among the anchors or in place of an anchor's object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12FileData5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSReadXLSX5_kept_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string KeptPackage() {
    const std::string book =
        "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
        "\"><bookViews><workbookView activeTab=\"2\"/></bookViews><sheets>"
        "<sheet name=\"Data\" sheetId=\"5\" r:id=\"rId1\"/>"
        "<sheet name=\"Chart\" sheetId=\"2\" r:id=\"rId2\"/>"
        "<sheet name=\"More\" sheetId=\"9\" r:id=\"rId3\"/></sheets>"
        "<externalReferences><externalReference r:id=\"rIdX\"/></externalReferences>"
        "<definedNames><definedName name=\"Far\" functionGroupId=\"4\" shortcutKey=\"q\">"
        "Data!$A$1</definedName></definedNames>"
        "<pivotCaches><pivotCache cacheId=\"4\" r:id=\"rIdP\"/></pivotCaches></workbook>";
    const std::string data =
        Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
              "<oleObjects><oleObject progId=\"Package\" shapeId=\"1025\" r:id=\"rId5\"/>"
              "</oleObjects><controls><control shapeId=\"1026\" r:id=\"rId6\" name=\"Box\"/>"
              "</controls>");
    const std::string chartSheet = "<chartsheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                                   "\"><pageSetup r:id=\"rId2\"/><drawing r:id=\"rId1\"/>"
                                   "</chartsheet>";
    return WithParts(
        Package({{"Data", data}, {"Chart", Sheet("")}, {"More", Sheet("")}}),
        {{"xl/workbook.xml", book},
         {"xl/_rels/workbook.xml.rels",
          Rels({{"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
                {"rId2", OfficeRelType("chartsheet"), "chartsheets/sheet1.xml"},
                {"rId3", OfficeRelType("worksheet"), "worksheets/sheet3.xml"},
                {"rIdX", OfficeRelType("externalLink"), "externalLinks/externalLink1.xml"},
                {"rIdP", OfficeRelType("pivotCacheDefinition"),
                 "pivotCache/pivotCacheDefinition1.xml"},
                {"rIdC", OfficeRelType("connections"), "connections.xml"}})},
         {"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId5", OfficeRelType("oleObject"), "../embeddings/oleObject1.bin"},
                {"rId6", OfficeRelType("control"), "../activeX/activeX1.xml"}})},
         {"xl/embeddings/oleObject1.bin", std::string("OLE\0bytes", 9)},
         {"xl/activeX/activeX1.xml", "<ax:ocx xmlns:ax=\"http://schemas.microsoft.com/office/"
                                     "2006/activeX\" ax:classid=\"{0}\"/>"},
         {"xl/worksheets/sheet3.xml", Sheet("<row r=\"2\"><c r=\"B2\"><v>3</v></c></row>")},
         {"xl/chartsheets/sheet1.xml", chartSheet},
         {"xl/chartsheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"},
                {"rId2", OfficeRelType("printerSettings"),
                 "../printerSettings/printerSettings1.bin"}})},
         {"xl/printerSettings/printerSettings1.bin", "DEVMODE"},
         {"xl/drawings/drawing1.xml",
          "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
          "spreadsheetDrawing\"/>"},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId1", OfficeRelType("chart"), "../charts/chart1.xml"}})},
         {"xl/charts/chart1.xml", "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/"
                                  "drawingml/2006/chart\"/>"},
         {"xl/externalLinks/externalLink1.xml",
          "<externalLink xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
              "\"><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"S\"/></sheetNames>"
              "</externalBook></externalLink>"},
         {"xl/externalLinks/_rels/externalLink1.xml.rels",
          Rels({{"rId1", OfficeRelType("externalLinkPath"), "!file:///C:/books/other.xlsx"}})},
         {"xl/pivotCache/pivotCacheDefinition1.xml", "<pivotCacheDefinition xmlns=\"" + kMain +
                                                         "\" xmlns:r=\"" + kRelNs +
                                                         "\" r:id=\"rId1\" recordCount=\"0\"/>"},
         {"xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels",
          Rels({{"rId1", OfficeRelType("pivotCacheRecords"), "pivotCacheRecords1.xml"}})},
         {"xl/pivotCache/pivotCacheRecords1.xml",
          "<pivotCacheRecords xmlns=\"" + kMain + "\" count=\"0\"/>"},
         {"xl/connections.xml", "<connections xmlns=\"" + kMain +
                                    "\"><connection id=\"1\" name=\"q\" type=\"1\" "
                                    "refreshedVersion=\"3\"><dbPr connection=\"DSN=x\" "
                                    "command=\"select 1\"/></connection></connections>"}},
        {"bin=application/vnd.openxmlformats-officedocument.oleObject"});
}

std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

std::string Entry(const std::string& package, const std::string& name) {
    for (auto& [n, data] : ReadZip(package))
        if (n == name) return data;
    return "";
}

// The value of the attribute in the first element of that name, "" when none.
std::string Attribute(const std::string& xml, const std::string& element,
                      const std::string& attribute) {
    std::smatch m;
    const std::regex pattern("<" + element + "\\b[^>]*\\s" + attribute + "=\"([^\"]*)\"");
    return std::regex_search(xml, m, pattern) ? m[1].str() : "";
}

} // namespace

TEST(ReadXLSXKept, ChartSheetsLinksConnectionsAndObjectsGoBackUnderTheirIds) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, KeptPackage()), "");
    TXc12Manager& m = *book.GetManager();
    ASSERT_EQ(m.FWorksheets->Count(), 3);
    EXPECT_TRUE(m.FWorksheets->GetItems(1)->IsChartSheet);
    const TXc12DataWorksheet& data = *m.FWorksheets->GetItems(0);
    ASSERT_EQ(data.OleObjects.Count(), 1);
    EXPECT_EQ(Utf8(data.OleObjects.GetItems(0)->RId), "rId5");
    ASSERT_EQ(data.Controls.Count(), 1);
    EXPECT_EQ(Utf8(data.Controls.GetItems(0)->Name), "Box");
    ASSERT_EQ(m.FWorkbook->PivotCaches.Count(), 1);
    EXPECT_EQ(m.FWorkbook->PivotCaches.GetItems(0)->CacheId, 4);

    TMemoryStream out;
    book.SaveToStream(out);
    const std::string saved = out.AsString();
    const std::string wb = Entry(saved, "xl/workbook.xml");
    // Sheet ids and the active sheet as read; the defined name's extras.
    EXPECT_NE(wb.find("<sheet name=\"Data\" sheetId=\"5\""), std::string::npos) << wb;
    EXPECT_NE(wb.find("<sheet name=\"Chart\" sheetId=\"2\""), std::string::npos);
    EXPECT_NE(wb.find("<sheet name=\"More\" sheetId=\"9\""), std::string::npos);
    EXPECT_EQ(Attribute(wb, "workbookView", "activeTab"), "2");
    EXPECT_EQ(Attribute(wb, "definedName", "functionGroupId"), "4");
    EXPECT_EQ(Attribute(wb, "definedName", "shortcutKey"), "q");
    // The cache no pivot table uses is left out, with its parts.
    EXPECT_EQ(wb.find("pivotCache"), std::string::npos) << wb;
    EXPECT_EQ(Entry(saved, "xl/pivotCache/pivotCacheDefinition1.xml"), "");
    EXPECT_EQ(Entry(saved, "xl/pivotCache/pivotCacheRecords1.xml"), "");
    // The link is written from the model, under the workbook's next id.
    const std::string linkId = Attribute(wb, "externalReference", "r:id");
    EXPECT_FALSE(linkId.empty());
    std::smatch chartId;
    ASSERT_TRUE(std::regex_search(wb, chartId, std::regex("name=\"Chart\"[^>]*r:id=\"([^\"]*)\"")));
    const std::string sheet1 = Entry(saved, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(Attribute(sheet1, "oleObject", "r:id"), "rId5");
    EXPECT_EQ(Attribute(sheet1, "oleObject", "progId"), "Package");
    EXPECT_EQ(Attribute(sheet1, "control", "r:id"), "rId6");
    EXPECT_EQ(Entry(saved, "xl/embeddings/oleObject1.bin"), std::string("OLE\0bytes", 9));
    EXPECT_NE(Entry(saved, "xl/connections.xml").find("DSN=x"), std::string::npos);
    EXPECT_NE(Entry(saved, "[Content_Types].xml").find("/xl/connections.xml"), std::string::npos);

    // Every relationship resolves to the part it named when read.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::python})) {
        TempDir dir;
        const std::string file = write_file(dir.path() / "saved.xlsx", saved).string();
        ProgramResult tree = run_program(
            {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/producers_check.py",
             "tree", file});
        ASSERT_EQ(tree.status, 0) << tree.err;
        const std::string rel =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        for (const std::string& line :
             // The chart sheet, written anew from its model, is named by its
             // place among the sheets; its chart goes back under its drawing.
             {" " + chartId[1].str() + " " + rel + "chartsheet Internal xl/chartsheets/sheet2.xml",
              "  rId1 " + rel + "drawing Internal xl/drawings/drawing2.xml",
              "  rId2 " + rel + "printerSettings Internal xl/printerSettings/printerSettings1.bin",
              "   rId1 " + rel + "chart Internal xl/charts/chart1.xml",
              " " + linkId + " " + rel + "externalLink Internal xl/externalLinks/externalLink1.xml",
              "  rId1 " + rel + "externalLinkPath External file:///C:/books/other.xlsx",
              "  rId5 " + rel + "oleObject Internal xl/embeddings/oleObject1.bin",
              "  rId6 " + rel + "control Internal xl/activeX/activeX1.xml"})
            EXPECT_NE(tree.out.find(line + "\n"), std::string::npos) << line << "\n" << tree.out;
    }

    // The saved package loads again with all of it.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    TXc12Manager& n = *again.GetManager();
    ASSERT_EQ(n.FWorksheets->Count(), 3);
    EXPECT_TRUE(n.FWorksheets->GetItems(1)->IsChartSheet);
    EXPECT_EQ(n.FWorksheets->GetItems(2)->SheetId, 9);
    ASSERT_EQ(n.FXLinks->Count(), 1);
    EXPECT_EQ(Utf8(n.FXLinks->GetItems(0)->ExternalBook.FileName), "file:///C:/books/other.xlsx");
    EXPECT_EQ(n.FXLinks->GetItems(0)->ExternalBook.SheetNames, std::vector<UnicodeString>{u"S"});
    EXPECT_EQ(n.FWorkbook->PivotCaches.Count(), 0);
    EXPECT_FALSE(n.FWorkbook->Connections.Empty());
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// A part kept from the file may hold the name a sheet of the new package
// would take: a relationship of a type nobody reads from the first sheet to
// "sheet2.xml" keeps that part, which goes back under its name before the
// second sheet is written. The second sheet then takes another name, and
// every later lookup of it (the workbook naming its sheets) finds it there:
// the saved package holds both sheets, for the engine and for openpyxl.
TEST(ReadXLSXKept, ASheetWhoseNameAKeptPartTookIsWrittenUnderAnother) {
    const std::string unknown = "http://example.com/relationships/sidecar";
    const std::string package = WithParts(
        Package({{"One", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
                 {"Two", Sheet("<row r=\"2\"><c r=\"B2\"><v>2</v></c></row>")}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels", Rels({{"rId9", unknown, "sheet2.xml"}})}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string saved = out.AsString();
    const std::string wb = Entry(saved, "xl/workbook.xml");
    const std::string rels = Entry(saved, "xl/_rels/workbook.xml.rels");
    std::smatch two;
    ASSERT_TRUE(std::regex_search(wb, two, std::regex("name=\"Two\"[^>]*r:id=\"([^\"]*)\""))) << wb;
    // The relationship of that id, its attributes in any order.
    std::smatch relationship, target;
    ASSERT_TRUE(std::regex_search(
        rels, relationship, std::regex("<Relationship [^>]*Id=\"" + two[1].str() + "\"[^>]*>")))
        << rels;
    const std::string element = relationship[0].str();
    ASSERT_TRUE(std::regex_search(element, target, std::regex("Target=\"([^\"]*)\""))) << element;
    EXPECT_NE(Entry(saved, "xl/" + target[1].str()).find("<v>2</v>"), std::string::npos)
        << target[1].str();
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(Utf8(again.GetItems(1)->GetName()), "Two");
    EXPECT_EQ(again.GetItems(1)->GetAsFloat(1, 1), 2);
    EXPECT_EQ(again.GetItems(0)->GetAsFloat(0, 0), 1);
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    const std::string file = write_file(dir.path() / "saved.xlsx", saved).string();
    const auto script =
        write_file(dir.path() / "sheets.py", "import sys, openpyxl\n"
                                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                             "print(wb.sheetnames, wb['One']['A1'].value, "
                                             "wb['Two']['B2'].value)\n");
    const ProgramResult seen = run_program({kPython, script.string(), file});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "['One', 'Two'] 1 2\n");
}

TEST(ReadXLSXKept, IdsInsideDrawingsAndVmlDrawingsNameWhatTheyNamedWhenRead) {
    TempDir dir;
    const auto original =
        std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / "drawings_grouped.xlsx";
    // Saved twice from one model, and saved again after loading the copy.
    const std::string first = (dir.path() / "first.xlsx").string();
    const std::string second = (dir.path() / "second.xlsx").string();
    const std::string again = (dir.path() / "again.xlsx").string();
    {
        DARAViroZuzudER5 book;
        ASSERT_EQ(ErrorOf([&] { book.LoadFromFile(U(original.string())); }), "");
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(first)); }), "");
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(second)); }), "");
        DARAViroZuzudER5 copy;
        ASSERT_EQ(ErrorOf([&] { copy.LoadFromFile(U(first)); }), "");
        ASSERT_EQ(ErrorOf([&] { copy.SaveToFile(U(again)); }), "");
    }
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/roundtrip_facts.py",
         original.string(), first, second, again});
    ASSERT_EQ(seen.status, 0) << seen.out << seen.err;
    // Per file, its "drawing" and "vml" facts, sorted.
    std::map<std::string, std::vector<std::string>> facts;
    std::string file;
    std::istringstream in(seen.out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("file ", 0) == 0) file = line.substr(5);
        if (line.rfind("drawing ", 0) == 0 || line.rfind("vml ", 0) == 0)
            facts[file].push_back(line);
    }
    for (auto& [name, lines] : facts)
        std::sort(lines.begin(), lines.end());
    const std::string red = "image media-5f59fb0e", green = "image media-3badf96b";
    std::vector<std::string> expected = {
        "drawing Pictures blip " + green, // the linked picture's own image
        "drawing Pictures blip " + green, // the picture in the group
        "drawing Pictures blip " + red,
        "drawing Pictures blip image file:///srv/views/plan.png",
        "drawing Pictures hlinkClick hyperlink #Target!A1",
        "drawing Pictures hlinkClick hyperlink https://example.com/model?id=7",
        "drawing Pictures hlinkClick hyperlink https://example.org/group",
        "vml Pictures hf fill " + green,
        "vml Pictures hf imagedata " + green,
        "vml Pictures hf imagedata " + green,
        "vml Pictures hf imagedata " + red,
        "vml Pictures notes fill " + green,
        "vml Pictures notes imagedata " + green,
        "vml Pictures notes imagedata " + green,
        "vml Pictures notes imagedata " + red,
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(facts[original.string()], expected);
    for (const std::string& saved : {first, second, again})
        EXPECT_EQ(facts[saved], expected) << saved;
}

// ---- pivot tables and the user shapes of charts -----------------------------------------------

namespace {

std::filesystem::path ProducerFile(const char* name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / name;
}

// The "tree" lines of producers_check.py: one relationship a line, indented
// by its depth, "Id Type Mode Target".
std::string Tree(const std::string& file) {
    ProgramResult tree = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/producers_check.py",
         "tree", file});
    EXPECT_EQ(tree.status, 0) << tree.err;
    return tree.out;
}

// A sheet's pivot table is read into the sheet with the cache it uses and
// written as a part of the sheet that names that cache's definition, which
// the workbook names too; openpyxl and LibreOffice see the pivot table.
TEST(ReadXLSXKept, PivotTablesGoBackAsPartsOfTheirSheetNamingTheirCache) {
    TempDir dir;
    const std::string original = ProducerFile("pivot_libreoffice.xlsx").string();
    const std::string saved = (dir.path() / "pivot.xlsx").string();
    {
        DARAViroZuzudER5 book;
        ASSERT_EQ(ErrorOf([&] { book.LoadFromFile(U(original)); }), "");
        TXc12Manager& m = *book.GetManager();
        const TXc12PivotTableDefinitions& tables = m.FWorksheets->GetItems(0)->PivotTables;
        ASSERT_EQ(tables.Count(), 1);
        ASSERT_EQ(m.FWorkbook->PivotCaches.Count(), 1);
        EXPECT_EQ(tables.GetItems(0)->Cache, m.FWorkbook->PivotCaches.GetItems(0));
        EXPECT_NE(tables.GetItems(0)->Data.find("<pivotTableDefinition"), std::string::npos);
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(saved)); }), "");
        DARAViroZuzudER5 again;
        ASSERT_EQ(ErrorOf([&] { again.LoadFromFile(U(saved)); }), "");
        EXPECT_EQ(again.GetManager()->FWorksheets->GetItems(0)->PivotTables.Count(), 1);
    }
    const std::string bytes = read_file(saved);
    EXPECT_EQ(Entry(bytes, "xl/pivotTables/pivotTable1.xml"),
              Entry(read_file(original), "xl/pivotTables/pivotTable1.xml"));
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const std::string tree = Tree(saved);
    for (const std::string& line :
         {"  rId1 " + rel + "pivotTable Internal xl/pivotTables/pivotTable1.xml",
          "   rId1 " + rel +
              "pivotCacheDefinition Internal xl/pivotCache/pivotCacheDefinition1.xml",
          "  rId1 " + rel + "pivotCacheRecords Internal xl/pivotCache/pivotCacheRecords1.xml"})
        EXPECT_NE(tree.find(line + "\n"), std::string::npos) << line << "\n" << tree;
    const auto script =
        write_file(dir.path() / "pivots.py",
                   "import sys, openpyxl\n"
                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                   "p = ws._pivots[0]\n"
                   "print(len(ws._pivots), p.name, p.cache.cacheSource.worksheetSource.ref)\n");
    const ProgramResult seen = run_program({kPython, script.string(), saved});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "1 Pivot1 A1:B7\n");
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = dir.path() / "csv";
    for (const std::string& file : {original, saved})
        convert_with_libreoffice((dir.path() / "lo").string(), "csv", out.string(), {file});
    const std::string before = read_file(out / "pivot_libreoffice.csv");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_file(out / "pivot.csv"), before);
    EXPECT_NE(before.find("East,60"), std::string::npos) << before;
}

// The user shapes of a chart of LibreOffice's are read into their model and
// written from it: an anchor added there is in the saved part, and
// LibreOffice draws the shapes' texts with the chart.
TEST(ReadXLSXKept, ChartUserShapesAreWrittenFromTheirModel) {
    TempDir dir;
    const std::string original = ProducerFile("chart_shapes_libreoffice.xlsx").string();
    const std::string saved = (dir.path() / "shapes.xlsx").string();
    {
        DARAViroZuzudER5 book;
        ASSERT_EQ(ErrorOf([&] { book.LoadFromFile(U(original)); }), "");
        std::vector<xpgParseDrawing::TXLSUserShapesPart*> parts;
        book.GetManager()->FFileData->ForEachSaved([&](TXLSSavedFileData& part) {
            if (auto* shapes =
                    dynamic_cast<xpgParseDrawing::TXLSUserShapesPart*>(part.FModel.get()))
                parts.push_back(shapes);
        });
        ASSERT_EQ(parts.size(), 1u);
        xpgParseDrawing::TEG_Anchor& anchors = parts[0]->FDoc.GetWsDr().FEG_Anchor;
        ASSERT_EQ(anchors.FRelSizeAnchorXpgList.Count(), 2);
        const xpgParseDrawing::TCT_RelSizeAnchor& note = *anchors.FRelSizeAnchorXpgList.GetItems(0);
        EXPECT_EQ(note.FFrom.FY, 0.125);
        EXPECT_EQ(note.FTo.FY, 0.25);
        ASSERT_TRUE(note.FSp->FTxBody);
        EXPECT_EQ(Utf8(note.FSp->FTxBody->GetPlainText()), "Note on chart");
        xpgParseDrawing::TCT_RelSizeAnchor& added = *anchors.AddRelSize();
        added.FFrom.FY = 0.6;
        added.FTo.FY = 0.8;
        added.AddTextBox(u"Added by the engine");
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(saved)); }), "");
    }
    const std::string bytes = read_file(saved);
    const std::string part = Entry(bytes, "xl/drawings/drawing2.xml");
    size_t anchors = 0;
    for (size_t at = part.find("<cdr:relSizeAnchor "); at != std::string::npos;
         at = part.find("<cdr:relSizeAnchor ", at + 1))
        ++anchors;
    EXPECT_EQ(anchors, 3u) << part;
    EXPECT_NE(part.find("<a:t>Note on chart</a:t>"), std::string::npos) << part;
    EXPECT_NE(part.find("<a:t>Added by the engine</a:t>"), std::string::npos) << part;
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    EXPECT_NE(
        Tree(saved).find("    rId1 " + rel + "chartUserShapes Internal xl/drawings/drawing2.xml\n"),
        std::string::npos);
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice, outside_tools::pdftotext);
    convert_with_libreoffice((dir.path() / "lo").string(), "pdf", dir.path().string(), {saved});
    const auto pdf = dir.path() / "shapes.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const ProgramResult text = run_program({"pdftotext", pdf.string(), "-"});
    // The boxes wrap their texts: compared without blanks.
    std::string words;
    for (char c : text.out)
        if (!std::isspace(static_cast<unsigned char>(c))) words += c;
    EXPECT_NE(words.find("Noteonchart"), std::string::npos) << text.out;
    EXPECT_NE(words.find("Addedbytheengine"), std::string::npos) << text.out;
}

// ---- content parts (ink) ------------------------------------------------------------------

const std::string kInkType = "http://schemas.microsoft.com/office/2011/relationships/ink";

std::string Ink(int n) {
    return "<inkml:ink xmlns:inkml=\"http://www.w3.org/2003/InkML\"><inkml:trace>0 0, " +
           std::to_string(n) + " " + std::to_string(n) + "</inkml:trace></inkml:ink>";
}

std::string Marker(const char* name, int col, int row) {
    return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
}

std::string GroupStart(int id) {
    return "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"Group " +
           std::to_string(id) +
           "\"/><xdr:cNvGrpSpPr/></xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
           "<a:ext cx=\"914400\" cy=\"914400\"/><a:chOff x=\"0\" y=\"0\"/>"
           "<a:chExt cx=\"914400\" cy=\"914400\"/></a:xfrm></xdr:grpSpPr>";
}

const std::string kMcNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const std::string kXdr14Ns = "http://schemas.microsoft.com/office/excel/2010/spreadsheetDrawing";

// Ink of newer programs with a picture for older ones, as a block of
// alternate content holding the one or the other.
std::string InkBlock(const std::string& ink, const std::string& fallback) {
    return "<mc:AlternateContent xmlns:mc=\"" + kMcNs + "\"><mc:Choice xmlns:xdr14=\"" + kXdr14Ns +
           "\" Requires=\"xdr14\">" + ink + "</mc:Choice><mc:Fallback>" + fallback +
           "</mc:Fallback></mc:AlternateContent>";
}

std::string Ink14(const std::string& id, int shape) {
    return "<xdr14:contentPart r:id=\"" + id + "\"><xdr14:nvContentPartPr><xdr14:cNvPr id=\"" +
           std::to_string(shape) + "\" name=\"Ink " + std::to_string(shape) +
           "\"/><xdr14:cNvContentPartPr/></xdr14:nvContentPartPr><xdr14:nvPr macro=\"\"/>"
           "<xdr14:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"457200\"/>"
           "</xdr14:xfrm></xdr14:contentPart>";
}

std::string InkPicture(int shape) {
    return "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(shape) +
           "\" name=\"Picture\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip "
           "r:embed=\"rId4\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>";
}

// A sheet whose drawing holds ink in the forms the spreadsheet programs
// write: a content part directly under an anchor, and in a group beside a
// shape and in the group nested in it beside a picture (one more names no
// part); ink with a picture for older programs in that group, and an anchor
// of ink with an anchor of a picture for older programs.
std::string InkPackage() {
    const std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"" +
        kRelNs + "\"><xdr:twoCellAnchor editAs=\"oneCell\">" + Marker("from", 1, 1) +
        Marker("to", 3, 4) +
        "<xdr:contentPart r:id=\"rId1\"/><xdr:clientData/></xdr:twoCellAnchor>"
        "<xdr:twoCellAnchor>" +
        Marker("from", 5, 1) + Marker("to", 8, 6) + GroupStart(3) +
        "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"4\" name=\"Box\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
        "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>"
        "<xdr:contentPart r:id=\"rId2\"/><xdr:contentPart r:id=\"rId9\"/>" +
        GroupStart(5) + "<xdr:contentPart r:id=\"rId3\"/>" + InkPicture(6) + "</xdr:grpSp>" +
        InkBlock(Ink14("rId5", 7), InkPicture(7)) +
        "</xdr:grpSp><xdr:clientData/></xdr:twoCellAnchor>" +
        InkBlock(
            "<xdr:twoCellAnchor editAs=\"oneCell\">" + Marker("from", 1, 8) + Marker("to", 3, 10) +
                Ink14("rId6", 8) + "<xdr:clientData/></xdr:twoCellAnchor>",
            "<xdr:twoCellAnchor editAs=\"oneCell\">" + Marker("from", 1, 8) + Marker("to", 3, 10) +
                InkPicture(8) + "<xdr:clientData/></xdr:twoCellAnchor>") +
        "</xdr:wsDr>";
    const std::string package = WithParts(
        Package({{"Ink", Sheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>",
                               "<drawing r:id=\"rId1\"/>")}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
         {"xl/drawings/drawing1.xml", drawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId1", kInkType, "../ink/ink1.xml"},
                {"rId2", kInkType, "../ink/ink2.xml"},
                {"rId3", kInkType, "../ink/ink3.xml"},
                {"rId4", OfficeRelType("image"), "../media/image1.png"},
                {"rId5", kInkType, "../ink/ink4.xml"},
                {"rId6", kInkType, "../ink/ink5.xml"},
                {"rId9", kInkType, "../ink/ink9.xml"}})},
         {"xl/ink/ink1.xml", Ink(1)},
         {"xl/ink/ink2.xml", Ink(2)},
         {"xl/ink/ink3.xml", Ink(3)},
         {"xl/ink/ink4.xml", Ink(4)},
         {"xl/ink/ink5.xml", Ink(5)},
         {"xl/media/image1.png", read_file(ProducerFile("pillow") / "picture_green.png")}},
        {"png=image/png"});
    // The ink parts' content type, as the program declares it.
    Entries entries = ReadZip(package);
    std::string& types = entries.front().second;
    for (int n = 1; n <= 5; ++n)
        types.insert(types.rfind("</Types>"), "<Override PartName=\"/xl/ink/ink" +
                                                  std::to_string(n) +
                                                  ".xml\" ContentType=\"application/inkml+xml\"/>");
    return MakeZip(entries);
}

// The ids of the content parts of a drawing part, in document order.
std::vector<std::string> ContentPartIds(const std::string& drawing) {
    std::vector<std::string> ids;
    const std::regex pattern("<xdr(14)?:contentPart\\b[^>]*\\sr:id=\"([^\"]*)\"");
    for (std::sregex_iterator i(drawing.begin(), drawing.end(), pattern), end; i != end; ++i)
        ids.push_back((*i)[2].str());
    return ids;
}

// The target each id of a relationships part names.
std::map<std::string, std::string> Targets(const std::string& rels) {
    std::map<std::string, std::string> targets;
    const std::regex pattern("<Relationship\\b[^>]*>");
    for (std::sregex_iterator i(rels.begin(), rels.end(), pattern), end; i != end; ++i) {
        const std::string tag = (*i)[0].str();
        targets[Attribute(tag, "Relationship", "Id")] = Attribute(tag, "Relationship", "Target");
    }
    return targets;
}

// The content parts of a group and of the groups in it, and its blocks of
// alternate content.
int ContentParts(const xpgParseDrawing::TCT_GroupShape& group) {
    int n = group.FContentPartXpgList.Count() + group.FAlternateContents.Count();
    for (int i = 0; i < group.FGrpSpXpgList.Count(); ++i)
        n += ContentParts(*group.FGrpSpXpgList.GetItems(i));
    return n;
}

// Checks the ink of the drawing the book read: the anchor's content part,
// two content parts and a block in the groups, and the block of an anchor.
void ExpectInk(DARAViroZuzudER5& book) {
    auto* doc = dynamic_cast<xpgParseDrawing::TXPGDocXLSXDrawing*>(
        book.GetManager()->FWorksheets->GetItems(0)->Drawing.get());
    ASSERT_NE(doc, nullptr);
    const auto& anchors = doc->GetWsDr().FEG_Anchor.FTwoCellAnchorXpgList;
    ASSERT_EQ(anchors.Count(), 2);
    ASSERT_NE(anchors.GetItems(0)->FEG_ObjectChoices.FContentPart, nullptr);
    EXPECT_FALSE(anchors.GetItems(0)->FEG_ObjectChoices.FContentPart->FR_Id.empty());
    ASSERT_NE(anchors.GetItems(1)->FEG_ObjectChoices.FGrpSp, nullptr);
    EXPECT_EQ(ContentParts(*anchors.GetItems(1)->FEG_ObjectChoices.FGrpSp), 3);
    EXPECT_EQ(doc->GetWsDr().FAlternateContents.Count(), 1);
}

// Ink is kept where it stands, under an anchor and in groups nested in
// groups, with the part each content part names; a content part that names
// no part is reported and left out. openpyxl and LibreOffice open the saved
// file and the engine reads the ink back from it.
TEST(ReadXLSXKept, InkContentPartsGoBackWithTheirPartsUnderAnchorsAndInGroups) {
    TempDir dir;
    const std::string saved = (dir.path() / "ink.xlsx").string();
    const std::string again = (dir.path() / "again.xlsx").string();
    {
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        book.Errors().FIgnoreXMLWarnings = false;
        ASSERT_EQ(LoadBytes(book, InkPackage()), "");
        std::vector<std::string> notices;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            notices.push_back(Utf8(item.Text));
        ASSERT_EQ(notices.size(), 1u) << ::testing::PrintToString(notices);
        EXPECT_NE(notices[0].find("r:id=rId9"), std::string::npos) << notices[0];
        ExpectInk(book);
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(saved)); }), "");
        DARAViroZuzudER5 copy;
        copy.Errors().SetSaveToList(true);
        copy.Errors().FIgnoreXMLWarnings = false;
        ASSERT_EQ(ErrorOf([&] { copy.LoadFromFile(U(saved)); }), "");
        EXPECT_TRUE(copy.Errors().ErrorList().empty());
        ExpectInk(copy);
        ASSERT_EQ(ErrorOf([&] { copy.SaveToFile(U(again)); }), "");
    }
    for (const std::string& file : {saved, again}) {
        const std::string bytes = read_file(file);
        const std::string drawing = Entry(bytes, "xl/drawings/drawing1.xml");
        // In document order: the anchor's, the outer group's, the nested
        // group's, the outer group's block, the anchor in a block.
        const std::vector<std::string> ids = ContentPartIds(drawing);
        ASSERT_EQ(ids.size(), 5u) << drawing;
        EXPECT_LT(drawing.find("name=\"Box\""), drawing.find("\"" + ids[1] + "\""));
        EXPECT_LT(drawing.find("name=\"Group 5\""), drawing.find("\"" + ids[2] + "\""));
        EXPECT_LT(drawing.find("\"" + ids[2] + "\""), drawing.find("name=\"Picture\""));
        const size_t nestedEnd = drawing.find("</xdr:grpSp>");
        const size_t outerEnd = drawing.find("</xdr:grpSp>", nestedEnd + 1);
        EXPECT_LT(nestedEnd, drawing.find("\"" + ids[3] + "\""));
        EXPECT_LT(drawing.find("\"" + ids[3] + "\""), outerEnd);
        EXPECT_LT(outerEnd, drawing.find("\"" + ids[4] + "\""));
        const std::map<std::string, std::string> targets =
            Targets(Entry(bytes, "xl/drawings/_rels/drawing1.xml.rels"));
        for (int n = 0; n < 5; ++n) {
            ASSERT_EQ(targets.count(ids[n]), 1u) << ids[n];
            const std::string& target = targets.at(ids[n]);
            ASSERT_EQ(target.rfind("../", 0), 0u) << target;
            EXPECT_EQ(Entry(bytes, "xl/" + target.substr(3)), Ink(n + 1)) << file;
        }
        // The pictures show the image through ids of their own, in the
        // blocks' fallbacks too.
        const std::regex blip("r:embed=\"([^\"]*)\"");
        int pictures = 0;
        for (std::sregex_iterator i(drawing.begin(), drawing.end(), blip), end; i != end; ++i) {
            const std::string embed = (*i)[1].str();
            ++pictures;
            ASSERT_EQ(targets.count(embed), 1u) << embed;
            EXPECT_EQ(targets.at(embed).rfind("../media/", 0), 0u) << targets.at(embed);
            for (const std::string& id : ids)
                EXPECT_NE(id, embed);
        }
        EXPECT_EQ(pictures, 3);
        EXPECT_NE(Entry(bytes, "[Content_Types].xml").find("application/inkml+xml"),
                  std::string::npos);
    }
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const ProgramResult references = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
         saved, "xl/drawings/drawing1.xml"});
    EXPECT_EQ(references.status, 0) << references.out << references.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script =
        write_file(dir.path() / "ink.py", "import sys, openpyxl\n"
                                          "for f in sys.argv[1:]:\n"
                                          "    ws = openpyxl.load_workbook(f)['Ink']\n"
                                          "    print(ws['A1'].value)\n");
    const ProgramResult seen = run_program({kPython, script.string(), saved, again});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "7\n7\n");
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = dir.path() / "csv";
    convert_with_libreoffice((dir.path() / "lo").string(), "csv", out.string(), {saved, again});
    EXPECT_EQ(read_file(out / "ink.csv"), "7\n");
    EXPECT_EQ(read_file(out / "again.csv"), "7\n");
}

// Ink as a program writes it inside the anchor: the anchor's object is a
// block of alternate content, the content part in its choice and a picture
// for older programs in its fallback. One block under a two-cell anchor, one
// under a one-cell anchor and one under an absolute anchor.
std::string AnchorInkPackage() {
    const std::string block = [](const std::string& id, int shape) {
        return InkBlock(Ink14(id, shape), InkPicture(shape));
    }("rId1", 2);
    const std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"" +
        kRelNs + "\"><xdr:twoCellAnchor editAs=\"oneCell\">" + Marker("from", 1, 1) +
        Marker("to", 3, 4) + block + "<xdr:clientData/></xdr:twoCellAnchor><xdr:oneCellAnchor>" +
        Marker("from", 5, 1) + "<xdr:ext cx=\"914400\" cy=\"457200\"/>" +
        InkBlock(Ink14("rId2", 3), InkPicture(3)) +
        "<xdr:clientData/></xdr:oneCellAnchor><xdr:absoluteAnchor><xdr:pos x=\"0\" y=\"0\"/>"
        "<xdr:ext cx=\"914400\" cy=\"457200\"/>" +
        InkBlock(Ink14("rId3", 4), InkPicture(4)) +
        "<xdr:clientData/></xdr:absoluteAnchor></xdr:wsDr>";
    const std::string package = WithParts(
        Package({{"Ink", Sheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>",
                               "<drawing r:id=\"rId1\"/>")}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
         {"xl/drawings/drawing1.xml", drawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId1", kInkType, "../ink/ink1.xml"},
                {"rId2", kInkType, "../ink/ink2.xml"},
                {"rId3", kInkType, "../ink/ink3.xml"},
                {"rId4", OfficeRelType("image"), "../media/image1.png"}})},
         {"xl/ink/ink1.xml", Ink(1)},
         {"xl/ink/ink2.xml", Ink(2)},
         {"xl/ink/ink3.xml", Ink(3)},
         {"xl/media/image1.png", read_file(ProducerFile("pillow") / "picture_green.png")}},
        {"png=image/png"});
    Entries entries = ReadZip(package);
    std::string& types = entries.front().second;
    for (int n = 1; n <= 3; ++n)
        types.insert(types.rfind("</Types>"), "<Override PartName=\"/xl/ink/ink" +
                                                  std::to_string(n) +
                                                  ".xml\" ContentType=\"application/inkml+xml\"/>");
    return MakeZip(entries);
}

// Each anchor of the drawing the book read keeps its block, and no picture
// of the fallback became its object.
void ExpectAnchorInk(DARAViroZuzudER5& book) {
    auto* doc = dynamic_cast<xpgParseDrawing::TXPGDocXLSXDrawing*>(
        book.GetManager()->FWorksheets->GetItems(0)->Drawing.get());
    ASSERT_NE(doc, nullptr);
    const auto& anchors = doc->GetWsDr().FEG_Anchor;
    ASSERT_EQ(anchors.FTwoCellAnchorXpgList.Count(), 1);
    ASSERT_EQ(anchors.FOneCellAnchorXpgList.Count(), 1);
    ASSERT_EQ(anchors.FAbsoluteAnchorXpgList.Count(), 1);
    const auto& two = *anchors.FTwoCellAnchorXpgList.GetItems(0);
    const auto& one = *anchors.FOneCellAnchorXpgList.GetItems(0);
    const auto& absolute = *anchors.FAbsoluteAnchorXpgList.GetItems(0);
    EXPECT_EQ(two.FAlternateContents.Count(), 1);
    EXPECT_EQ(one.FAlternateContents.Count(), 1);
    EXPECT_EQ(absolute.FAlternateContents.Count(), 1);
    EXPECT_EQ(two.FEG_ObjectChoices.FPic, nullptr);
    EXPECT_EQ(one.FEG_ObjectChoices.FPic, nullptr);
    EXPECT_EQ(absolute.FEG_ObjectChoices.FPic, nullptr);
    EXPECT_EQ(doc->GetWsDr().FAlternateContents.Count(), 0);
}

// Ink inside an anchor is kept with both branches of its block: the content
// part under the choice names its ink part, the fallback's picture its
// image, and the block stands between the anchor's position and its client
// data. openpyxl and LibreOffice open the saved file, and the engine reads
// the same blocks back from it.
TEST(ReadXLSXKept, InkInsideAnAnchorKeepsItsChoiceAndFallback) {
    TempDir dir;
    const std::string saved = (dir.path() / "ink.xlsx").string();
    const std::string again = (dir.path() / "again.xlsx").string();
    {
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        book.Errors().FIgnoreXMLWarnings = false;
        ASSERT_EQ(LoadBytes(book, AnchorInkPackage()), "");
        EXPECT_TRUE(book.Errors().ErrorList().empty())
            << Utf8(book.Errors().ErrorList().front().Text);
        ExpectAnchorInk(book);
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(saved)); }), "");
        DARAViroZuzudER5 copy;
        copy.Errors().SetSaveToList(true);
        copy.Errors().FIgnoreXMLWarnings = false;
        ASSERT_EQ(ErrorOf([&] { copy.LoadFromFile(U(saved)); }), "");
        EXPECT_TRUE(copy.Errors().ErrorList().empty());
        ExpectAnchorInk(copy);
        ASSERT_EQ(ErrorOf([&] { copy.SaveToFile(U(again)); }), "");
    }
    for (const std::string& file : {saved, again}) {
        const std::string bytes = read_file(file);
        std::string drawing = Entry(bytes, "xl/drawings/drawing1.xml");
        drawing.erase(std::remove(drawing.begin(), drawing.end(), '\r'), drawing.end());
        const std::vector<std::string> ids = ContentPartIds(drawing);
        ASSERT_EQ(ids.size(), 3u) << drawing;
        const std::map<std::string, std::string> targets =
            Targets(Entry(bytes, "xl/drawings/_rels/drawing1.xml.rels"));
        for (int n = 0; n < 3; ++n) {
            ASSERT_EQ(targets.count(ids[n]), 1u) << ids[n];
            const std::string& target = targets.at(ids[n]);
            ASSERT_EQ(target.rfind("../", 0), 0u) << target;
            EXPECT_EQ(Entry(bytes, "xl/" + target.substr(3)), Ink(n + 1)) << file;
        }
        // Each anchor: its position, the block with both branches, its
        // client data.
        for (const std::string anchor : {"twoCellAnchor", "oneCellAnchor", "absoluteAnchor"}) {
            const std::regex shape("<xdr:" + anchor +
                                   "\\b[^>]*>.*?(</xdr:to>|<xdr:ext [^>]*/>)"
                                   "<mc:AlternateContent\\b[^>]*><mc:Choice\\b[^>]*>"
                                   "<xdr14:contentPart\\b.*?</mc:Choice><mc:Fallback><xdr:pic>"
                                   ".*?</xdr:pic></mc:Fallback></mc:AlternateContent>"
                                   "<xdr:clientData(/>|></xdr:clientData>)</xdr:" +
                                   anchor + ">");
            EXPECT_TRUE(std::regex_search(drawing, shape)) << anchor << "\n" << drawing;
        }
        const std::regex blip("r:embed=\"([^\"]*)\"");
        int pictures = 0;
        for (std::sregex_iterator i(drawing.begin(), drawing.end(), blip), end; i != end; ++i) {
            ++pictures;
            const std::string embed = (*i)[1].str();
            ASSERT_EQ(targets.count(embed), 1u) << embed;
            EXPECT_EQ(targets.at(embed).rfind("../media/", 0), 0u) << targets.at(embed);
        }
        EXPECT_EQ(pictures, 3);
    }
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    for (const std::string& file : {saved, again}) {
        const ProgramResult references = run_program(
            {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
             file, "xl/drawings/drawing1.xml"});
        EXPECT_EQ(references.status, 0) << references.out << references.err;
    }
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script =
        write_file(dir.path() / "ink.py", "import sys, openpyxl\n"
                                          "for f in sys.argv[1:]:\n"
                                          "    ws = openpyxl.load_workbook(f)['Ink']\n"
                                          "    print(ws['A1'].value)\n");
    const ProgramResult seen = run_program({kPython, script.string(), saved, again});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "7\n7\n");
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = dir.path() / "csv";
    convert_with_libreoffice((dir.path() / "lo").string(), "csv", out.string(), {saved, again});
    EXPECT_EQ(read_file(out / "ink.csv"), "7\n");
    EXPECT_EQ(read_file(out / "again.csv"), "7\n");
}

// LibreOffice's pivot table with a copy of its sheet whose pivot table uses
// a second cache, and a third cache that no pivot table uses; each cache
// its own definition and records parts.
std::string ThreeCachesPackage() {
    const std::string original = read_file(ProducerFile("pivot_libreoffice.xlsx"));
    Entries entries = ReadZip(original);
    auto entry = [&entries](const std::string& name) -> std::string& {
        for (auto& e : entries)
            if (e.first == name) return e.second;
        throw std::runtime_error("no entry " + name);
    };
    auto replace = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        if (at == std::string::npos) throw std::runtime_error("no " + from);
        return text.replace(at, from.size(), to);
    };
    const std::string sheet = entry("xl/worksheets/sheet1.xml");
    const std::string table = entry("xl/pivotTables/pivotTable1.xml");
    const std::string definition = entry("xl/pivotCache/pivotCacheDefinition1.xml");
    const std::string records = entry("xl/pivotCache/pivotCacheRecords1.xml");
    std::string& book = entry("xl/workbook.xml");
    book =
        replace(book, "</sheets>",
                "<sheet name=\"Copy\" sheetId=\"2\" state=\"visible\" r:id=\"rIdS2\"/></sheets>");
    book = replace(book, "</pivotCaches>",
                   "<pivotCache cacheId=\"2\" r:id=\"rIdC2\"/><pivotCache cacheId=\"3\" "
                   "r:id=\"rIdC3\"/></pivotCaches>");
    std::string& rels = entry("xl/_rels/workbook.xml.rels");
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    rels = replace(rels, "</Relationships>",
                   "<Relationship Id=\"rIdS2\" Type=\"" + type +
                       "worksheet\" Target=\"worksheets/sheet2.xml\"/><Relationship Id=\"rIdC2\" "
                       "Type=\"" +
                       type +
                       "pivotCacheDefinition\" Target=\"pivotCache/pivotCacheDefinition2.xml\"/>"
                       "<Relationship Id=\"rIdC3\" Type=\"" +
                       type +
                       "pivotCacheDefinition\" Target=\"pivotCache/pivotCacheDefinition3.xml\"/>"
                       "</Relationships>");
    std::string& types = entry("[Content_Types].xml");
    const std::string sml = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::string overrides = "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" +
                            sml +
                            "worksheet+xml\"/><Override "
                            "PartName=\"/xl/pivotTables/pivotTable2.xml\" ContentType=\"" +
                            sml + "pivotTable+xml\"/>";
    for (const char* n : {"2", "3"})
        overrides += std::string("<Override PartName=\"/xl/pivotCache/pivotCacheDefinition") + n +
                     ".xml\" ContentType=\"" + sml +
                     "pivotCacheDefinition+xml\"/><Override "
                     "PartName=\"/xl/pivotCache/pivotCacheRecords" +
                     n + ".xml\" ContentType=\"" + sml + "pivotCacheRecords+xml\"/>";
    types = replace(types, "</Types>", overrides + "</Types>");
    auto relsOf = [&](const std::string& relType, const std::string& target) {
        return Rels({{"rId1", OfficeRelType(relType), target}});
    };
    entries.push_back({"xl/worksheets/sheet2.xml", sheet});
    entries.push_back({"xl/worksheets/_rels/sheet2.xml.rels",
                       relsOf("pivotTable", "../pivotTables/pivotTable2.xml")});
    entries.push_back({"xl/pivotTables/pivotTable2.xml",
                       replace(replace(table, "name=\"Pivot1\"", "name=\"Pivot2\""),
                               "cacheId=\"1\"", "cacheId=\"2\"")});
    entries.push_back({"xl/pivotTables/_rels/pivotTable2.xml.rels",
                       relsOf("pivotCacheDefinition", "../pivotCache/pivotCacheDefinition2.xml")});
    for (const char* n : {"2", "3"}) {
        entries.push_back({std::string("xl/pivotCache/pivotCacheDefinition") + n + ".xml",
                           replace(definition, "recordCount",
                                   "refreshedBy=\"cache" + std::string(n) + "\" recordCount")});
        entries.push_back(
            {std::string("xl/pivotCache/_rels/pivotCacheDefinition") + n + ".xml.rels",
             relsOf("pivotCacheRecords", std::string("pivotCacheRecords") + n + ".xml")});
        entries.push_back({std::string("xl/pivotCache/pivotCacheRecords") + n + ".xml", records});
    }
    return MakeZip(entries);
}

// The cache ids of the workbook's pivotCache entries, in order, and the
// definition part each names ("id=part").
std::vector<std::string> CacheEntries(const std::string& package) {
    const std::string wb = Entry(package, "xl/workbook.xml");
    const std::map<std::string, std::string> targets =
        Targets(Entry(package, "xl/_rels/workbook.xml.rels"));
    std::vector<std::string> out;
    const std::regex pattern("<pivotCache cacheId=\"([^\"]*)\" r:id=\"([^\"]*)\"");
    for (std::sregex_iterator i(wb.begin(), wb.end(), pattern), end; i != end; ++i) {
        const auto target = targets.find((*i)[2].str());
        out.push_back((*i)[1].str() + "=" + (target == targets.end() ? "?" : target->second));
    }
    return out;
}

// The definition part the pivot table part names.
std::string TableCache(const std::string& package, const std::string& table) {
    const size_t slash = table.rfind('/');
    const std::map<std::string, std::string> targets = Targets(
        Entry(package, table.substr(0, slash) + "/_rels/" + table.substr(slash + 1) + ".rels"));
    return targets.size() == 1 ? targets.begin()->second : "?";
}

// A pivot cache that no pivot table uses is left out of the saved workbook
// with its pivotCache entry and its parts; the caches the tables use stay,
// each named by its table and by the workbook as the same part, and the
// pivot tables are numbered across the package. With the sheet of the
// second table deleted, its cache goes too. openpyxl reads the pivot tables
// of each saved file and LibreOffice shows the same values.
TEST(ReadXLSXKept, APivotCacheThatNoPivotTableUsesIsLeftOutWithItsParts) {
    TempDir dir;
    const std::string both = (dir.path() / "both.xlsx").string();
    const std::string one = (dir.path() / "one.xlsx").string();
    {
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, ThreeCachesPackage()), "");
        ASSERT_EQ(book.GetManager()->FWorkbook->PivotCaches.Count(), 3);
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(both)); }), "");
        book.Delete(1);
        ASSERT_EQ(ErrorOf([&] { book.SaveToFile(U(one)); }), "");
    }
    const std::string saved = read_file(both);
    EXPECT_EQ(CacheEntries(saved),
              (std::vector<std::string>{"1=pivotCache/pivotCacheDefinition1.xml",
                                        "2=pivotCache/pivotCacheDefinition2.xml"}));
    EXPECT_EQ(TableCache(saved, "xl/pivotTables/pivotTable1.xml"),
              "../pivotCache/pivotCacheDefinition1.xml");
    EXPECT_EQ(TableCache(saved, "xl/pivotTables/pivotTable2.xml"),
              "../pivotCache/pivotCacheDefinition2.xml");
    EXPECT_NE(Entry(saved, "xl/pivotTables/pivotTable2.xml").find("cacheId=\"2\""),
              std::string::npos);
    for (const char* n : {"1", "2"}) {
        EXPECT_EQ(Targets(Entry(saved, std::string("xl/pivotCache/_rels/pivotCacheDefinition") + n +
                                           ".xml.rels")),
                  (std::map<std::string, std::string>{
                      {"rId1", std::string("pivotCacheRecords") + n + ".xml"}}));
        EXPECT_NE(Entry(saved, std::string("xl/pivotCache/pivotCacheRecords") + n + ".xml"), "");
    }
    EXPECT_EQ(Entry(saved, "xl/pivotCache/pivotCacheDefinition3.xml"), "");
    EXPECT_EQ(Entry(saved, "xl/pivotCache/pivotCacheRecords3.xml"), "");
    EXPECT_EQ(Entry(saved, "[Content_Types].xml").find("pivotCacheDefinition3"), std::string::npos);

    // The second save numbers its pivot tables on from the first.
    const std::string fewer = read_file(one);
    EXPECT_EQ(CacheEntries(fewer),
              (std::vector<std::string>{"1=pivotCache/pivotCacheDefinition1.xml"}));
    EXPECT_EQ(Entry(fewer, "xl/pivotCache/pivotCacheDefinition2.xml"), "");
    std::vector<std::string> tables;
    for (const auto& [name, data] : ReadZip(fewer))
        if (name.rfind("xl/pivotTables/pivotTable", 0) == 0) tables.push_back(name);
    ASSERT_EQ(tables.size(), 1u) << ::testing::PrintToString(tables);
    EXPECT_EQ(TableCache(fewer, tables[0]), "../pivotCache/pivotCacheDefinition1.xml");

    TAVRO_SKIP_WITHOUT(outside_tools::python);
    for (const auto& [file, table] :
         {std::pair<std::string, std::string>{both, "xl/pivotTables/pivotTable1.xml"},
          {one, tables[0]}}) {
        const ProgramResult references = run_program(
            {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
             file, "xl/workbook.xml", "xl/worksheets/sheet1.xml", table});
        EXPECT_EQ(references.status, 0) << references.out << references.err;
    }
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script =
        write_file(dir.path() / "pivots.py",
                   "import sys, openpyxl\n"
                   "for f in sys.argv[1:]:\n"
                   "    wb = openpyxl.load_workbook(f)\n"
                   "    print([(ws.title, [p.name for p in ws._pivots]) for ws in wb])\n");
    const ProgramResult seen = run_program({kPython, script.string(), both, one});
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "[('Sheet1', ['Pivot1']), ('Copy', ['Pivot2'])]\n"
                        "[('Sheet1', ['Pivot1'])]\n");
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = dir.path() / "csv";
    convert_with_libreoffice((dir.path() / "lo").string(), "csv", out.string(),
                             {ProducerFile("pivot_libreoffice.xlsx").string(), one});
    const std::string before = read_file(out / "pivot_libreoffice.csv");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_file(out / "one.csv"), before);
}

} // namespace

// A relationship no reader takes keeps its part for the save; one whose
// target lies outside the package names no part of it: it is dropped with
// what it names, and told of. The parts inside the package stay.
TEST(ReadXLSXKept, ARelationshipOutsideThePackageIsDroppedAndToldOf) {
    const std::string custom = "http://example.com/relationships/custom";
    const std::string package = WithParts(
        Package({{"Data", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")}}),
        {{"_rels/.rels", Rels({{"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"},
                               {"rId7", custom, "../outside.xml"},
                               {"rId8", custom, "inside.xml"}})},
         {"xl/_rels/workbook.xml.rels",
          Rels({{"rId1", OfficeRelType("worksheet"), "worksheets/sheet1.xml"},
                {"rId9", custom, "../../../up.xml"},
                {"rId10", custom, "/../abs.xml"}})},
         {"inside.xml", "<inside/>"},
         {"up.xml", "<up/>"}});
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(ErrorOf([&] {
                  TMemoryStream stream(package);
                  book.LoadFromStream(stream);
              }),
              "");
    std::vector<std::string> warnings;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        warnings.push_back(Utf8(item.Text));
    // In the order of the part tree: a part's relationships after those of
    // the part before it, with what that part names.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{
                  "W3012: Invalid value in the relationships of \"xl/workbook.xml\": \"rId9\" "
                  "names \"../../../up.xml\", outside the package; the part is dropped",
                  "W3012: Invalid value in the relationships of \"xl/workbook.xml\": \"rId10\" "
                  "names \"/../abs.xml\", outside the package; the part is dropped",
                  "W3012: Invalid value in the relationships of the package: \"rId7\" names "
                  "\"../outside.xml\", outside the package; the part is dropped"}));
    TMemoryStream out;
    book.SaveToStream(out);
    std::string names;
    for (auto& [name, data] : ReadZip(out.AsString()))
        names += name + " ";
    EXPECT_NE(names.find("inside.xml"), std::string::npos) << names;
    EXPECT_EQ(names.find("up.xml"), std::string::npos) << names;
    EXPECT_EQ(names.find("outside"), std::string::npos) << names;
}

} // namespace XLSReadXLSX5_kept_test
