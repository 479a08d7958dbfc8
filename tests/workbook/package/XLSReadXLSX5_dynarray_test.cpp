// A dynamic array formula as it is written by the programs that make them:
// an array formula whose anchor cell names an entry of the workbook's cell
// metadata part ("cm"), which marks it dynamic. Loaded and saved, the anchor
// keeps its index, the metadata part goes back under the workbook with its
// relationship and content type, a formula's "calculate always" flag stays,
// and both outside readers see the same values in the file read and the file
// saved. A formula the program puts in place of one read has no index.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace XLSReadXLSX5_dynarray_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";

const std::string kMetadata =
    "<metadata xmlns=\"" + kMain +
    "\" xmlns:xda=\"http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray\">"
    "<metadataTypes count=\"1\"><metadataType name=\"XLDAPR\" minSupportedVersion=\"120000\" "
    "copy=\"1\" pasteAll=\"1\" pasteValues=\"1\" merge=\"1\" splitFirst=\"1\" rowColShift=\"1\" "
    "clearFormats=\"1\" clearComments=\"1\" assign=\"1\" coerce=\"1\" cellMeta=\"1\"/>"
    "</metadataTypes><futureMetadata name=\"XLDAPR\" count=\"1\"><bk><extLst>"
    "<ext uri=\"{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}\">"
    "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/></ext></extLst></bk>"
    "</futureMetadata><cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata>"
    "</metadata>";

// A1:A3 spill SEQUENCE(3); B1 is calculated always; C1 is a one-cell
// dynamic array.
std::string DynamicArrayBook() {
    const std::string sheet = Sheet(
        "<row r=\"1\"><c r=\"A1\" cm=\"1\"><f t=\"array\" ref=\"A1:A3\">_xlfn.SEQUENCE(3)</f>"
        "<v>1</v></c><c r=\"B1\"><f ca=\"1\">A1*2</f><v>2</v></c>"
        "<c r=\"C1\" cm=\"1\"><f t=\"array\" ref=\"C1\">SUM(A1:A3)</f><v>6</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>");
    std::string book = Package({{"Data", sheet}});
    Entries entries = ReadZip(book);
    for (auto& [name, data] : entries) {
        if (name == "[Content_Types].xml")
            data.insert(data.rfind("</Types>"),
                        "<Override PartName=\"/xl/metadata.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml\"/>");
        if (name == "xl/_rels/workbook.xml.rels")
            data.insert(data.rfind("</Relationships>"),
                        "<Relationship Id=\"rIdM\" Type=\"" + OfficeRelType("sheetMetadata") +
                            "\" Target=\"metadata.xml\"/>");
    }
    entries.push_back({"xl/metadata.xml", kMetadata});
    return MakeZip(entries);
}

std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

std::string Entry(const std::string& package, const std::string& name) {
    for (const auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

// The start tag of the cell at `ref`, "" when there is none.
std::string CellTag(const std::string& sheet, const std::string& ref) {
    std::smatch m;
    return std::regex_search(sheet, m, std::regex("<c r=\"" + ref + "\"[^>]*>")) ? m[0].str()
                                                                                   : "";
}

// The cell's formula element, "" when there is none.
std::string FormulaTag(const std::string& sheet, const std::string& ref) {
    std::smatch m;
    return std::regex_search(sheet, m,
                             std::regex("<c r=\"" + ref + "\"[^>]*>\\s*(<f[^>]*>)"))
               ? m[1].str()
               : "";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every cell value openpyxl reads (cached results), one "ref=value" a line.
const char* const kOpenpyxlValues = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print(ws.title, c.coordinate, c.value)
)";

} // namespace

TEST(ReadXLSXDynamicArray, TheAnchorKeepsItsMetadataIndexAndTheMetadataPartGoesBack) {
    const std::string original = DynamicArrayBook();
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    const std::string saved = SaveBytes(book);
    const std::string sheet = Entry(saved, "xl/worksheets/sheet1.xml");
    // Attributes in the writer's order: r, s, t, cm.
    EXPECT_EQ(CellTag(sheet, "A1"), "<c r=\"A1\" cm=\"1\">") << sheet;
    EXPECT_TRUE(Contains(FormulaTag(sheet, "A1"), "t=\"array\"")) << sheet;
    EXPECT_TRUE(Contains(FormulaTag(sheet, "A1"), "ref=\"A1:A3\"")) << sheet;
    EXPECT_EQ(CellTag(sheet, "C1"), "<c r=\"C1\" cm=\"1\">") << sheet;
    // The members of the spill range and a plain formula have no index.
    EXPECT_FALSE(Contains(CellTag(sheet, "A2"), "cm=")) << sheet;
    EXPECT_FALSE(Contains(CellTag(sheet, "B1"), "cm=")) << sheet;
    EXPECT_TRUE(Contains(FormulaTag(sheet, "B1"), "ca=\"1\"")) << sheet;
    EXPECT_FALSE(Contains(FormulaTag(sheet, "A1"), "ca=")) << sheet;

    const std::string metadata = Entry(saved, "xl/metadata.xml");
    EXPECT_TRUE(Contains(metadata, "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/>"))
        << metadata;
    EXPECT_TRUE(Contains(metadata, "<rc t=\"1\" v=\"0\"/>")) << metadata;
    EXPECT_TRUE(Contains(metadata, "xmlns:xda=")) << metadata;
    const std::string rels = Entry(saved, "xl/_rels/workbook.xml.rels");
    EXPECT_TRUE(std::regex_search(rels, std::regex("Target=\"metadata.xml\"[^>]*Type=\"" +
                                                   OfficeRelType("sheetMetadata") + "\"|Type=\"" +
                                                   OfficeRelType("sheetMetadata") +
                                                   "\"[^>]*Target=\"metadata.xml\"")))
        << rels;
    EXPECT_TRUE(Contains(Entry(saved, "[Content_Types].xml"),
                         "spreadsheetml.sheetMetadata+xml\" PartName=\"/xl/metadata.xml\""))
        << Entry(saved, "[Content_Types].xml");

    // Read again, the file saved keeps all of it a second time.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    const std::string twice = SaveBytes(again);
    EXPECT_EQ(Entry(twice, "xl/worksheets/sheet1.xml"), sheet);
    EXPECT_EQ(Entry(twice, "xl/metadata.xml"), metadata);

    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        const auto script = write_file(tmp.path() / "values.py", kOpenpyxlValues);
        const ProgramResult read = run_program({kPython, script.string(), from.string()});
        const ProgramResult written = run_program({kPython, script.string(), to.string()});
        EXPECT_EQ(read.out, "Data A1 1\nData B1 2\nData C1 6\nData A2 2\nData A3 3\n")
            << read.err;
        EXPECT_EQ(written.out, read.out) << written.err;
    }
    if (left_out.Have({outside_tools::libreoffice})) {
        const auto out = tmp.path() / "csv";
        const ProgramResult converted = convert_with_libreoffice(
            (tmp.path() / "lo").string(), "csv", out.string(), {from.string(), to.string()});
        ASSERT_TRUE(std::filesystem::exists(out / "original.csv"))
            << converted.out << converted.err;
        ASSERT_TRUE(std::filesystem::exists(out / "saved.csv")) << converted.out << converted.err;
        // The calculating reader here may not know SEQUENCE (its cells read
        // #NAME? then): the file saved must read as the file read did.
        const std::string read = read_file(out / "original.csv");
        EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 3) << read;
        EXPECT_EQ(read_file(out / "saved.csv"), read);
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(ReadXLSXDynamicArray, AFormulaPutInPlaceOfOneReadHasNoMetadataIndex) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, DynamicArrayBook()), "");
    // C1's one-cell dynamic array and B1's formula replaced.
    book.GetItems(0)->SetAsFormula(2, 0, u"A1+10");
    book.GetItems(0)->SetAsFormula(1, 0, u"A1+20");
    const std::string sheet = Entry(SaveBytes(book), "xl/worksheets/sheet1.xml");
    EXPECT_FALSE(Contains(CellTag(sheet, "C1"), "cm=")) << sheet;
    EXPECT_FALSE(Contains(FormulaTag(sheet, "C1"), "t=\"array\"")) << sheet;
    EXPECT_FALSE(Contains(FormulaTag(sheet, "B1"), "ca=")) << sheet;
    // The formula not replaced keeps its index.
    EXPECT_EQ(CellTag(sheet, "A1"), "<c r=\"A1\" cm=\"1\">") << sheet;
}

} // namespace XLSReadXLSX5_dynarray_test
