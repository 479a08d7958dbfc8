// Crafted packages the reader refuses with a clear message, leaving the
// component as it was: a ZIP bomb of about 1 KB (a worksheet entry that
// inflates several hundredfold, stating its size or lying about it),
// relationships that form a cycle, a text longer than the XML reader's
// limit for one token, a flipped byte in a compressed sheet, and row numbers
// that are no rows of the sheet.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/package/XLSReadXLSX5.h"

namespace XLSReadXLSX5_crafted_test {

using namespace package_test;

namespace {

std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

void Put16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// An archive of the entries, each deflated at zlib's best compression (or
// the level given); the entry named big states the size given instead of
// its own when that is not 0.
std::string DeflatedZip(const Entries& entries, const std::string& big = "",
                        uint32_t statedSize = 0, int level = 9) {
    std::string out, directory;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& data = entry.second;
        z_stream z{};
        deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
        std::string packed(deflateBound(&z, uLong(data.size())), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        const uint32_t size = name == big && statedSize ? statedSize : uint32_t(data.size());
        const uint32_t offset = uint32_t(out.size());
        auto common = [&](std::string& to) {
            Put16(to, 20); // version needed
            Put16(to, 0);  // flags
            Put16(to, 8);  // deflated
            Put32(to, 0);  // time and date
            Put32(to, crc);
            Put32(to, uint32_t(packed.size()));
            Put32(to, size);
            Put16(to, uint32_t(name.size()));
            Put16(to, 0); // extra field
        };
        Put32(out, 0x04034B50);
        common(out);
        out += name + packed;
        Put32(directory, 0x02014B50);
        Put16(directory, 20); // made by
        common(directory);
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, 0); // internal attributes
        Put32(directory, 0); // external attributes
        Put32(directory, offset);
        directory += name;
    }
    const uint32_t at = uint32_t(out.size());
    out += directory;
    Put32(out, 0x06054B50);
    Put32(out, 0); // disks
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(directory.size()));
    Put32(out, at);
    Put16(out, 0); // comment
    return out;
}

} // namespace

TEST(ReadXLSXCrafted, ZipBombsAndRelationshipCyclesFailClearlyAndLeaveTheComponent) {
    // 640 KiB of empty rows inside the worksheet deflate to less than 1 KB.
    std::string rows;
    while (rows.size() < (640u << 10))
        rows += "<row/>";
    // The package's entries with that sheet put in (a package written with
    // it would be a bomb its reading back refuses).
    const std::string sheetEntry = "xl/worksheets/sheet1.xml";
    Entries plain = ReadZip(Package({{"S", Sheet("")}}));
    for (auto& [name, data] : plain)
        if (name == sheetEntry) data = Sheet(rows);
    const std::string bomb = DeflatedZip(plain);
    const std::string small = DeflatedZip(ReadZip(Package({{"S", Sheet("")}})));
    EXPECT_LT(bomb.size() - small.size(), 1024u); // what the bomb adds to a package
    DARAViroZuzudER5 check;
    ASSERT_EQ(LoadBytes(check, small), ""); // the archive as such reads
    // 1.1 MB of letters in one cell: far beyond any text a workbook holds,
    // and not compressible enough to count as a bomb.
    std::string letters(1100000, 'a');
    uint32_t seed = 7;
    for (char& c : letters)
        c = char('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 26);
    const std::string longText = Package({{"S", Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                                      "<is><t>" +
                                                      letters + "</t></is></c></row>")}});

    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"bomb stating its size", bomb, "inflates beyond the allowed size"},
        {"bomb stating a small size", DeflatedZip(plain, sheetEntry, 600),
         "CRC error in ZIP entry \"xl/worksheets/sheet1.xml\""},
        {"sheet naming the workbook",
         WithParts(Package({{"S", Sheet("")}}),
                   {{"xl/worksheets/_rels/sheet1.xml.rels",
                     Rels({{"rId1", OfficeRelType("officeDocument"), "../workbook.xml"}})}}),
         "relationships form a cycle: the part \"xl/workbook.xml\" is named again"},
        {"part naming itself",
         WithParts(Package({{"S", Sheet("")}}),
                   {{"xl/worksheets/_rels/sheet1.xml.rels",
                     Rels({{"rId1", OfficeRelType("worksheet"), "sheet1.xml"}})}}),
         "relationships form a cycle: the part \"xl/worksheets/sheet1.xml\" is named again"},
        {"cycle through a kept part",
         WithParts(Package({{"S", Sheet("")}}),
                   {{"xl/worksheets/_rels/sheet1.xml.rels",
                     Rels({{"rId1", OfficeRelType("oleObject"), "../embeddings/a.bin"}})},
                    {"xl/embeddings/a.bin", "a"},
                    {"xl/embeddings/_rels/a.bin.rels",
                     Rels({{"rId1", OfficeRelType("oleObject"), "../worksheets/sheet1.xml"}})}}),
         "relationships form a cycle: the part \"xl/worksheets/sheet1.xml\" is named again"},
        {"text beyond the token limit", longText,
         "Unexpected end of file in XML: the token at line 1 is longer than 1 MiB, the most the "
         "reader takes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DARAViroZuzudER5 book;
        book.GetItems(0)->SetAsString(0, 0, u"kept");
        const std::string error = LoadBytes(book, c.bytes);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        ASSERT_EQ(book.Count(), 1);
        EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "kept");
    }
}

// A byte flipped in a deflated sheet inflates to other XML: the entry's CRC
// tells, before anything the parse of those bytes says.
TEST(ReadXLSXCrafted, AFlippedByteInACompressedSheetIsACRCError) {
    const std::string sheet = Sheet("<row r=\"1\"><c r=\"A1\"><v>15</v></c>"
                                    "<c r=\"B1\" t=\"s\"><v>0</v></c></row>");
    // Stored deflate blocks: the sheet's bytes stand in the archive as they are.
    const Entries entries = ReadZip(Package({{"S", sheet}}, "", Sst("<si><t>x</t></si>")));
    const std::string zip = DeflatedZip(entries, "", 0, 0);
    struct Case {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"broken markup", "</c><c", "</c>?c"},
        {"a cell reference past the sheet", "r=\"A1\"", "r=\"A~\""},
        {"a shared string that is not there", "<v>0</v>", "<v>9</v>"},
        {"a value that reads", "<v>15</v>", "<v>75</v>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = zip;
        const size_t at = bytes.find(c.from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(c.from, at + 1), std::string::npos);
        bytes.replace(at, c.from.size(), c.to);
        DARAViroZuzudER5 book;
        EXPECT_EQ(LoadBytes(book, bytes), "CRC error in ZIP entry \"xl/worksheets/sheet1.xml\"");
    }
    DARAViroZuzudER5 book;
    EXPECT_EQ(LoadBytes(book, zip), "");
}

// A row's number must name a row of the sheet; one that is no number, or
// does not fit, fails the load naming the sheet and the number, whichever
// way the row is read (whole from the bytes, tag by tag, through the element
// tree for direct reading); it is never taken as the row after the last.
TEST(ReadXLSXCrafted, RowNumbersThatAreNoRowsOfTheSheetFailTheLoad) {
    struct Case {
        const char* r;
        const char* message;
    } cases[] = {
        {"abc", "Sheet \"S\": row number \"abc\" is not a number"},
        {"", "Sheet \"S\": row number \"\" is not a number"},
        {"1.5", "Sheet \"S\": row number \"1.5\" is not a number"},
        {"99999999999", "Sheet \"S\": row number 99999999999 is outside the sheet"},
        {"1048577", "Sheet \"S\": row number 1048577 is outside the sheet"},
        {"0", "Sheet \"S\": row number 0 is outside the sheet"},
        {"-3", "Sheet \"S\": row number -3 is outside the sheet"},
    };
    // The row in its usual form and with attributes the bytes are not read
    // for; each read into the cell store and for the direct-read event.
    const char* forms[] = {
        "<row r=\"%\"><c r=\"A2\"><v>1</v></c></row>",
        "<row r=\"%\" x14ac:dyDescent=\"0.25\" other=\"1\"><c><v>1</v></c></row>"};
    for (const Case& c : cases) {
        for (const char* form : forms) {
            std::string row = form;
            row.replace(row.find('%'), 1, c.r);
            SCOPED_TRACE(row);
            const std::string bytes =
                Package({{"S", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + row)}});
            DARAViroZuzudER5 book;
            book.GetItems(0)->SetAsString(0, 0, u"kept");
            EXPECT_EQ(LoadBytes(book, bytes), c.message);
            EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "kept");
            TXLSErrorManager errors;
            TXLSClassFactoryImpl factory;
            TXc12Manager direct(&factory, &errors);
            direct.CreateMembers();
            direct.FDirectRead = true;
            direct.FCellReadEvent = [](TXLSEventCell&) {};
            TMemoryStream stream(bytes);
            TXLSReadXLSX reader(&direct);
            EXPECT_EQ(ErrorOf([&] { reader.LoadFromStream(stream); }), c.message);
        }
    }
    // A row without a number is the row after the last.
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", Sheet("<row r=\"3\"><c><v>1</v></c></row>"
                                                   "<row><c><v>2</v></c></row>")}})),
              "");
    EXPECT_EQ(book.GetItems(0)->GetAsFloat(0, 3), 2);
}

// A part the engine only carries (a sheet's background picture, a chart's
// style part) that the archive holds damaged fails the load, as a damaged
// part read does, instead of going missing from every save; a background
// picture whose part is missing is left out, so that no saved worksheet
// names a part that is not there. Whole, both go back as they were.
TEST(ReadXLSXCrafted, ADamagedCarriedPartFailsTheLoad) {
    const std::string picture = "BACKGROUND PICTURE BYTES";
    const std::string style = "<cs:chartStyle xmlns:cs=\"urn:chart-style\" id=\"201\"/>";
    const Entries base = ReadZip(WithParts(
        read_file(std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" /
                  "libxlsxwriter.xlsx"),
        {{"xl/charts/_rels/chart1.xml.rels",
          Rels({{"rId1", "http://schemas.microsoft.com/office/2011/relationships/chartStyle",
                 "style1.xml"}})},
         {"xl/charts/style1.xml", style}}));
    // The first sheet with a background picture, its part there or not.
    auto withPicture = [&](bool present) {
        Entries entries = base;
        for (auto& [name, data] : entries) {
            if (name == "xl/worksheets/sheet1.xml")
                data.insert(data.rfind("</worksheet>"), "<picture r:id=\"rIdBg\"/>");
            if (name == "xl/worksheets/_rels/sheet1.xml.rels")
                data.insert(data.rfind("</Relationships>"),
                            "<Relationship Id=\"rIdBg\" Type=\"" + OfficeRelType("image") +
                                "\" Target=\"../media/background.png\"/>");
        }
        if (present) entries.push_back({"xl/media/background.png", picture});
        // Stored deflate blocks: the parts' bytes stand in the archive as
        // they are.
        return DeflatedZip(entries, "", 0, 0);
    };
    auto damaged = [](std::string zip, const std::string& bytes) {
        const size_t at = zip.find(bytes);
        zip[at + 3] ^= 0x20;
        return zip;
    };
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } failing[] = {
        {"background picture", damaged(withPicture(true), picture),
         "CRC error in ZIP entry \"xl/media/background.png\""},
        {"chart style", damaged(withPicture(true), style),
         "CRC error in ZIP entry \"xl/charts/style1.xml\""},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.what);
        DARAViroZuzudER5 book;
        book.GetItems(0)->SetAsString(0, 0, u"kept");
        EXPECT_EQ(LoadBytes(book, c.bytes), c.message);
        ASSERT_EQ(book.Count(), 1);
        EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "kept");
    }

    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "picture there" : "picture missing");
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, withPicture(present)), "");
        TMemoryStream out;
        book.SaveToStream(out);
        std::map<std::string, std::string> parts;
        for (auto& [name, data] : ReadZip(out.AsString()))
            parts[name] = data;
        const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
        const std::string& rels = parts["xl/worksheets/_rels/sheet1.xml.rels"];
        EXPECT_EQ(sheet.find("<picture r:id=\"rIdBg\"/>") != std::string::npos, present) << sheet;
        EXPECT_EQ(rels.find("Id=\"rIdBg\"") != std::string::npos, present) << rels;
        EXPECT_EQ(parts.count("xl/media/background.png") ? parts["xl/media/background.png"] : "",
                  present ? picture : "");
        EXPECT_EQ(parts["xl/charts/style1.xml"], style);
    }
}

// Parts a sheet names that the package does not hold (a drawing, a VML
// drawing, a background picture, a table, the image of a picture) are left
// out, each told of by warning 3012 naming the sheet and the element, also
// when XML warnings are not shown (the default). The saved sheets and
// drawing name no part that is not there, and openpyxl opens the workbook.
TEST(ReadXLSXCrafted, PartsASheetNamesThatAreMissingAreLeftOutAndToldOf) {
    const std::string relNs =
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
        "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"" + relNs + "\"><xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col>"
        "<xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
        "<xdr:ext cx=\"952500\" cy=\"952500\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"2\" "
        "name=\"Picture 1\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId1\"/>"
        "<a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom prst=\"rect\">"
        "<a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>"
        "</xdr:wsDr>";
    const std::string a = Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                                "<drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/>"
                                "<picture r:id=\"rId3\"/><tableParts count=\"1\">"
                                "<tablePart r:id=\"rId4\"/></tableParts>");
    const std::string b =
        Sheet("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>", "<drawing r:id=\"rId1\"/>");
    const std::string bytes = WithParts(
        Package({{"A", a}, {"B", b}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"},
                {"rId2", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing1.vml"},
                {"rId3", OfficeRelType("image"), "../media/background.png"},
                {"rId4", OfficeRelType("table"), "../tables/table1.xml"}})},
         {"xl/worksheets/_rels/sheet2.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing9.xml"}})},
         {"xl/drawings/drawing1.xml", drawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId1", OfficeRelType("image"), "../media/image1.png"}})}});
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadBytes(book, bytes), "");
    EXPECT_EQ(book.GetItems(1)->GetAsFloat(0, 0), 2);
    std::vector<std::string> warnings;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        if (item.Code == kErrCellValueRead) warnings.push_back(Utf8(item.Text));
    const char* const expected[] = {
        "sheet \"A\", tablePart r:id: the table part rId4 is missing; the element is left out",
        "sheet \"A\", drawing image rId1: the image part \"xl/media/image1.png\" is missing; "
        "the picture shows no image",
        "sheet \"A\", legacyDrawing r:id: the vmlDrawing part rId2 is missing; the element is "
        "left out",
        "sheet \"A\", picture r:id: the image part rId3 is missing; the element is left out",
        "sheet \"B\", drawing r:id: the drawing part rId1 is missing; the element is left out",
    };
    ASSERT_EQ(warnings.size(), std::size(expected)) << ::testing::PrintToString(warnings);
    for (size_t i = 0; i < warnings.size(); ++i)
        EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];

    TMemoryStream out;
    ASSERT_EQ(ErrorOf([&] { book.SaveToStream(out); }), "");
    const std::string saved = out.AsString();
    std::map<std::string, std::string> parts;
    for (auto& [name, data] : ReadZip(saved))
        parts[name] = data;
    for (const char* element : {"<legacyDrawing", "<picture", "<tablePart"})
        EXPECT_EQ(parts["xl/worksheets/sheet1.xml"].find(element), std::string::npos) << element;
    EXPECT_EQ(parts["xl/worksheets/sheet2.xml"].find("<drawing"), std::string::npos)
        << parts["xl/worksheets/sheet2.xml"];

    TempDir tmp;
    const auto file = tmp.write("saved.xlsx", saved);
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    std::vector<std::string> check = {
        "/usr/bin/python3", std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_references.py",
        file.string(), "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};
    if (parts.count("xl/drawings/drawing1.xml")) check.push_back("xl/drawings/drawing1.xml");
    const ProgramResult references = run_program(check);
    EXPECT_EQ(references.status, 0) << references.out << references.err;
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const ProgramResult seen =
        run_program({"/usr/bin/python3", "-c",
                     "import openpyxl,sys\nwb=openpyxl.load_workbook(sys.argv[1])\n"
                     "print(wb.sheetnames, wb['A']['A1'].value, wb['B']['A1'].value)\n",
                     file.string()});
    EXPECT_EQ(seen.out, "['A', 'B'] 1 2\n") << seen.err;
}

} // namespace XLSReadXLSX5_crafted_test
