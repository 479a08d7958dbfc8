// The xlsx reader: workbooks other programs wrote load with the values
// openpyxl reads; small packages made here show positions, types, styles,
// names and formulas as read; packages with indexes that point nowhere fail
// with a clear message and leave the component as it was.
#include "workbook/package/XLSReadXLSX5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSReadXLSX5_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";

std::filesystem::path Producer(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / name;
}

// The cells of a model as "SHEET!REF KIND VALUE" lines, in the form of
// read_values.py; formula cells give their cached result and are marked in
// formulas (their references).
std::vector<std::string> Dump(TXc12Manager& m, std::set<std::string>* formulas = nullptr) {
    std::vector<std::string> lines;
    char number[64];
    for (int32_t s = 0; s < m.FWorksheets->Count(); ++s) {
        TXc12DataWorksheet& sheet = *m.FWorksheets->GetItems(s);
        const std::string name = Utf8(sheet.Name);
        lines.push_back("sheet " + name);
        TXLSCellMMU& cells = *sheet.Cells;
        cells.BeginIterateRow(-1);
        while (cells.IterateNextRow()) {
            cells.BeginIterateCol();
            while (cells.IterateNextCol()) {
                const std::string ref = name + "!" + Utf8(cells.IterRefStr());
                std::string line;
                auto num = [&](double v) {
                    std::snprintf(number, sizeof number, "%.15g", v);
                    return std::string(number);
                };
                switch (cells.IterCellType()) {
                case xctFloat:
                    line = "n " + num(cells.IterGetFloat());
                    break;
                case xctString:
                    line = "s " + Utf8(m.FSST->GetItemText(cells.IterGetStringIndex()));
                    break;
                case xctBoolean:
                    line = std::string("b ") + (cells.IterGetBoolean() ? "1" : "0");
                    break;
                case xctError:
                    line = "e " + Utf8(CellErrorToErrorText(cells.IterGetError()));
                    break;
                case xctFloatFormula:
                case xctStringFormula:
                case xctBooleanFormula:
                case xctErrorFormula: {
                    if (formulas) formulas->insert(ref);
                    cells.RetriveFormula(*cells.IterCell());
                    TXLSFormulaHelper& h = cells.FormulaHelper();
                    if (h.FCellType == xctFloatFormula) line = "n " + num(h.GetAsFloat());
                    if (h.FCellType == xctStringFormula) line = "s " + Utf8(h.GetAsString());
                    if (h.FCellType == xctBooleanFormula)
                        line = std::string("b ") + (h.GetAsBoolean() ? "1" : "0");
                    if (h.FCellType == xctErrorFormula) line = "e " + Utf8(h.GetAsErrorStr());
                    break;
                }
                default:
                    continue; // blanks
                }
                std::string escaped;
                for (char c : line) {
                    if (c == '\n')
                        escaped += "\\n";
                    else if (c == '\\')
                        escaped += "\\\\";
                    else
                        escaped += c;
                }
                lines.push_back(ref + " " + escaped);
            }
        }
    }
    return lines;
}

// A component loaded from a file; the load's failure text, empty on success.
std::string LoadInto(DARAViroZuzudER5& book, const std::filesystem::path& file) {
    return ErrorOf([&] { book.LoadFromFile(U(file.string())); });
}

// Loads the package bytes into the component; the failure text.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

std::map<std::string, std::string> Cells(DARAViroZuzudER5& book) {
    std::map<std::string, std::string> cells;
    for (const std::string& line : Dump(*book.GetManager())) {
        size_t space = line.find(' ');
        if (line.rfind("sheet ", 0) == 0) continue;
        cells[line.substr(0, space)] = line.substr(space + 1);
    }
    return cells;
}

// Every cell of a sheet with its type and style, its value and formula;
// every row header (the values of Dump first).
std::vector<std::string> DumpRows(DARAViroZuzudER5& book, int32_t sheet = 0) {
    std::vector<std::string> lines = Dump(*book.GetManager());
    TXc12Manager& m = *book.GetManager();
    TXLSFormulaHandler formulas(m);
    TXLSCellMMU& cells = *m.FWorksheets->GetItems(sheet)->Cells;
    cells.BeginIterateRow(-1);
    while (cells.IterateNextRow()) {
        const TXLSMMURowHeader& h = *cells.IterRow();
        lines.push_back("row " + std::to_string(cells.IterCellRow()) + " " +
                        std::to_string(int(h.Options)) + " " + std::to_string(h.Style) + " " +
                        std::to_string(int(h.OutlineLevel)) + " " + std::to_string(h.Height));
        cells.BeginIterateCol();
        while (cells.IterateNextCol()) {
            std::string line = Utf8(cells.IterRefStr()) + " type " +
                               std::to_string(int(cells.IterCellType())) + " style " +
                               std::to_string(cells.IterGetStyleIndex());
            if (cells.IterCellType() >= xctFloatFormula) {
                cells.RetriveFormula(*cells.IterCell());
                TXLSFormulaHelper& h = cells.FormulaHelper();
                line +=
                    " kind " + std::to_string(int(h.FFormulaType)) + " " +
                    (h.IsCompiled()
                         ? Utf8(formulas.DecodeFormula(&cells, sheet, h.Ptgs(), h.FPtgsSize, true))
                         : Utf8(h.FFormula));
                // What else the formula record keeps.
                if (!h.HasResult()) line += " no result";
                if (h.FHasApply) line += " target " + Utf8(h.GetStrTargetRef());
                if (h.FIsTABLE)
                    line += " table " + std::to_string(int(h.FTableOptions)) + " " +
                            Utf8(h.GetStrR1()) + " " + Utf8(h.GetStrR2());
                if (h.FFormulaType >= xcftArrayChild)
                    line += " of " + Utf8(ColRowToRefStr(h.FParentCol, h.FParentRow));
            }
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

// ---- workbooks other programs wrote
// ---------------------------------------------------------------

// What a reader of any part reports and reads on reaches the workbook's
// error list, and the load goes on: a chart of a drawing whose relationship
// names no part is left out with a warning of its sheet (told also while
// unknown markup is not), markup the package's own parts do not know as the
// other parts' unknown markup.
TEST(ReadXLSX, EveryReadersReportReachesTheWorkbooksErrors) {
    const std::string original = read_file(std::string(TAVRO_SOURCE_DIR) +
                                           "/tests/data/workbook/producers/libxlsxwriter.xlsx");
    const struct {
        const char* part;
        std::string from, to;
        bool markup;          // told only while unknown markup is
        const char* reported; // the report's text
    } cases[] = {
        {"xl/drawings/drawing1.xml", "r:id=\"rId2\"/>", "r:id=\"rId9\"/>", false,
         "W3012: Invalid value in sheet \"More\", drawing: Row 0: Unknown Value \"r:id=rId9\""},
        {"[Content_Types].xml", "<Default ", "<Unknown/><Default ", true,
         "W2001: XML read error: \"[Content_Types].xml: Row 0: Unknown Element \"Unknown\"\""},
        {"xl/_rels/workbook.xml.rels", "<Relationship ", "<Relationship Odd=\"1\" ", true,
         "W2001: XML read error: \"xl/_rels/workbook.xml.rels: Row 0: Unknown Attribute "
         "\"Odd\"\""},
        {"xl/drawings/_rels/drawing1.xml.rels", "<Relationship ", "<Relationship Odd=\"2\" ", true,
         "W2001: XML read error: \"xl/drawings/_rels/drawing1.xml.rels: Row 0: Unknown "
         "Attribute \"Odd\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        Entries entries = ReadZip(original);
        bool changed = false;
        for (auto& [name, data] : entries) {
            if (name != c.part) continue;
            const size_t at = data.find(c.from);
            ASSERT_NE(at, std::string::npos) << data;
            data.replace(at, c.from.size(), c.to);
            changed = true;
        }
        ASSERT_TRUE(changed);
        for (const bool ignoreMarkup : {true, false}) {
            DARAViroZuzudER5 book;
            book.Errors().SetSaveToList(true);
            book.Errors().FIgnoreXMLWarnings = ignoreMarkup;
            ASSERT_EQ(LoadBytes(book, MakeZip(entries)), "");
            std::vector<std::string> reports;
            for (const TXLSErrorListItem& item : book.Errors().ErrorList())
                reports.push_back(Utf8(item.Text));
            EXPECT_EQ(reports, ignoreMarkup && c.markup ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.reported});
            EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "Name");
        }
    }
}

TEST(ReadXLSX, ProducersWorkbooksLoadWithTheValuesOpenpyxlReads) {
    const std::vector<std::string> files = {
        "libreoffice.xlsx",           "openpyxl.xlsx",
        "libxlsxwriter.xlsx",         "prefixed.xlsx",
        "shared_drawing.xlsx",        "descriptors.xlsx",
        "features_openpyxl.xlsx",     "features_libreoffice.xlsx",
        "rules_openpyxl.xlsx",        "rules_libreoffice.xlsx",
        "features_libxlsxwriter.xlsx"};
    // openpyxl's lines per file. Without openpyxl the files still load and
    // the test ends skipped.
    std::map<std::string, std::vector<std::string>> expected;
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        std::vector<std::string> args = {kPython, std::string(TAVRO_SOURCE_DIR) +
                                                      "/tests/workbook/package/read_values.py"};
        for (const auto& f : files)
            args.push_back(Producer(f).string());
        ProgramResult seen = run_program(args);
        ASSERT_EQ(seen.status, 0) << seen.out << seen.err;
        std::string current;
        std::istringstream in(seen.out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("file ", 0) == 0) {
                current = std::filesystem::path(line.substr(5)).filename().string();
                continue;
            }
            expected[current].push_back(line);
        }
    }

    for (const auto& f : files) {
        SCOPED_TRACE(f);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadInto(book, Producer(f)), "");
        std::set<std::string> formulas;
        std::vector<std::string> ours = Dump(*book.GetManager(), &formulas);
        // A formula cell without a cached value reads as 0 here and as
        // nothing in openpyxl.
        std::set<std::string> theirs(expected[f].begin(), expected[f].end());
        std::vector<std::string> kept;
        for (const std::string& line : ours) {
            const std::string ref = line.substr(0, line.find(' '));
            if (formulas.count(ref) && !theirs.count(line) && line.substr(ref.size()) == " n 0")
                continue;
            kept.push_back(line);
        }
        if (left_out.reasons.empty()) {
            EXPECT_EQ(kept, expected[f]);
        }
        EXPECT_GT(kept.size(), 10u);
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// ---- what a cell becomes ------------------------------------------------------------------------

// A sheet part whose name has a blank: the relationship gives it percent-
// encoded, as the package format asks; the workbook loads with its values
// (openpyxl and LibreOffice open such files) and is saved.
TEST(ReadXLSX, ASheetNamedWithPercentEncodedCharactersLoads) {
    Entries entries =
        ReadZip(Package({{"S", Sheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>")}}));
    for (auto& [name, data] : entries) {
        if (name == "xl/worksheets/sheet1.xml") name = "xl/worksheets/my sheet.xml";
        if (name == "xl/_rels/workbook.xml.rels")
            data.replace(data.find("worksheets/sheet1.xml"), 21, "worksheets/my%20sheet.xml");
    }
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, MakeZip(entries)), "");
    EXPECT_EQ(Cells(book)["S!A1"], "n 7");
    TMemoryStream saved;
    book.SaveToStream(saved);
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved.AsString()), "");
    EXPECT_EQ(Cells(again)["S!A1"], "n 7");
}

TEST(ReadXLSX, CellsOfEveryTypeAndImplicitPositions) {
    const std::string sheet = Sheet(
        // Row 1 without r, cells without r: A1, B1, then D1 by r, then E1.
        "<row><c t=\"b\"><v>true</v></c><c t=\"b\"><v>yes</v></c>"
        "<c r=\"D1\"><v>1.5</v></c><c t=\"e\"><v>#DIV/0!</v></c></row>"
        // Row 3 by r; a shared string, a text, an inline rich string, a date.
        "<row r=\"3\"><c t=\"s\"><v>1</v></c><c t=\"str\"><v>plain</v></c>"
        "<c t=\"inlineStr\"><is><r><t>in</t></r><r><rPr><b/></rPr><t>line</t></r></is></c>"
        "<c t=\"d\"><v>2024-03-01T12:00:00</v></c><c t=\"inlineStr\"><is><t>simple</t></is></c>"
        "</row>"
        // A row without r after row 3 is row 4.
        "<row><c><v>7</v></c></row>");
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", sheet}}, "",
                                      Sst("<si><t>zero</t></si><si><t>one</t></si>"))),
              "");
    const auto cells = Cells(book);
    const std::map<std::string, std::string> expected = {
        {"S!A1", "b 1"},      {"S!B1", "b 0"},     {"S!D1", "n 1.5"},    {"S!E1", "e #DIV/0!"},
        {"S!A3", "s one"},    {"S!B3", "s plain"}, {"S!C3", "s inline"}, {"S!D3", "n 45352.5"},
        {"S!E3", "s simple"}, {"S!A4", "n 7"}};
    EXPECT_EQ(cells, expected);
    // The rich inline string keeps its bold run.
    TXc12DataSST& sst = *book.GetManager()->FSST;
    bool rich = false;
    for (int32_t i = 0; i < sst.GetTotalCount(); ++i)
        if (sst.GetItems(i) && sst.GetItemText(i) == u"inline")
            rich = TXc12DataSST::SSTStringIsRichStr(sst.GetItems(i));
    EXPECT_TRUE(rich);
}

TEST(ReadXLSX, RowsAndColumnsKeepHeightsLevelsWidthsAndMerges) {
    const std::string sheet =
        "<worksheet xmlns=\"" + kMain +
        "\"><cols><col min=\"2\" max=\"3\" width=\"20.5\" customWidth=\"1\" outlineLevel=\"1\"/>"
        "</cols><sheetData><row r=\"2\" ht=\"15\" customHeight=\"1\" outlineLevel=\"2\" "
        "hidden=\"1\"><c r=\"A2\"><v>1</v></c></row><row r=\"5\" ht=\"12.525\"/></sheetData>"
        "<mergeCells><mergeCell ref=\"A1:C1\"/></mergeCells></worksheet>";
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", sheet}})), "");
    TXc12DataWorksheet& ws = *book.GetManager()->FWorksheets->GetItems(0);
    TXLSMMURowHeader* row = ws.Cells->FindRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(uint16_t(row->Height), 300);
    EXPECT_EQ(int(row->OutlineLevel), 2);
    // Read with a height, which goes back as read.
    EXPECT_EQ(int(row->Options),
              (1 << xroHidden) | (1 << xroCustomHeight) | (1 << xroHeightStated));
    TXLSMMURowHeader* five = ws.Cells->FindRow(4);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(uint16_t(five->Height), 250); // 250.5 twips to the even neighbour
    ASSERT_EQ(ws.Columns.Count(), 1);
    EXPECT_EQ(ws.Columns.GetItems(0)->Min, 1);
    EXPECT_EQ(ws.Columns.GetItems(0)->Max, 2);
    EXPECT_DOUBLE_EQ(ws.Columns.GetItems(0)->Width, 20.5);
    EXPECT_EQ(ws.Columns.GetItems(0)->OutlineLevel, 1);
    ASSERT_EQ(ws.MergedCells->Count(), 1);
    EXPECT_EQ(ws.MergedCells->GetItems(0)->GetCol2(), 2);
}

TEST(ReadXLSX, FormulasKeepTheirTextSharedOnesMoveArraysHaveMembers) {
    const std::string sheet = Sheet(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" "
        "si=\"0\">A1+1</f><v>2</v></c><c r=\"C1\"><f t=\"array\" ref=\"C1:C2\">A1:A2*2</f>"
        "<v>2</v></c><c r=\"D1\" t=\"str\"><f>\"x\"&amp;A1</f><v>x1</v></c>"
        "<c r=\"E1\" t=\"d\"><f>TODAY()</f><v>2024-01-01</v></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>5</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>6</v></c>"
        "<c r=\"C2\"><v>10</v></c></row>"
        "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>1</v></c>"
        "<c r=\"C3\"><f t=\"shared\" si=\"0\"/><v>9</v></c></row>");
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", sheet}})), "");
    TXc12Manager& m = *book.GetManager();
    TXLSFormulaHandler formulas(m);
    TXLSCellMMU& cells = *m.FWorksheets->GetItems(0)->Cells;
    auto formula = [&](int32_t col, int32_t row) -> std::string {
        TXLSCellItem item = cells.CopyCell(col, row);
        if (!item.Data) return "<none>";
        std::string text;
        if (TXLSCellMMU::CellType(item) >= xctFloatFormula) {
            cells.RetriveFormula(item);
            TXLSFormulaHelper& h = cells.FormulaHelper();
            text = h.IsCompiled()
                       ? Utf8(formulas.DecodeFormula(&cells, 0, h.Ptgs(), h.FPtgsSize, true))
                       : Utf8(h.FFormula);
            text += " kind " + std::to_string(int(h.FFormulaType));
        } else {
            text = "<value>";
        }
        cells.FreeCell(item);
        return text;
    };
    EXPECT_EQ(formula(1, 0), "A1+1 kind 0");
    EXPECT_EQ(formula(1, 1), "A2+1 kind 0");
    EXPECT_EQ(formula(1, 2), "A3+1 kind 0");
    EXPECT_EQ(formula(2, 2), "<value>"); // outside the shared range: its value
    EXPECT_EQ(formula(2, 0), "A1:A2*2 kind 1");
    EXPECT_EQ(formula(2, 1).substr(formula(2, 1).size() - 6), "kind 3"); // an array member
    EXPECT_EQ(formula(3, 0), "\"x\"&A1 kind 0");
    // A date result reads as its serial number.
    const auto values = Cells(book);
    EXPECT_EQ(values.at("S!E1"), "n 45292");
    EXPECT_EQ(values.at("S!D1"), "s x1");
    EXPECT_EQ(values.at("S!C2"), "n 10");
}

// A cell inside an array formula's or a data table's area is its member,
// whether its row comes after the master's, in the master's own row, or out
// of order after rows below the area; a cell below every area read so far
// keeps its value, with one array formula on every row as with one.
TEST(ReadXLSX, ArrayMembersAreFoundInRowsInAnyOrder) {
    std::string rows =
        "<row r=\"1\"><c r=\"C1\"><f t=\"array\" ref=\"C1:D4\">A1:A4*2</f><v>2</v></c>"
        "<c r=\"D1\"><v>3</v></c></row>"
        "<row r=\"2\"><c r=\"D2\"><v>4</v></c><c r=\"E2\"><v>5</v></c></row>"
        "<row r=\"6\"><c r=\"C6\"><v>6</v></c><c r=\"D6\"><v>7</v></c></row>"
        "<row r=\"4\"><c r=\"D4\"><v>8</v></c><c r=\"E4\"><v>9</v></c></row>";
    for (int r = 10; r < 400; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f t=\"array\" ref=\"A" + n + "\">B" + n +
                "*2</f><v>2</v></c><c r=\"B" + n + "\"><v>" + n + "</v></c></row>";
    }
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", Sheet(rows)}})), "");
    TXLSCellMMU& cells = *book.GetManager()->FWorksheets->GetItems(0)->Cells;
    // The cell's parent when it is a member of an array, "" otherwise.
    auto parent = [&](int32_t col, int32_t row) {
        TXLSCellItem item = cells.CopyCell(col, row);
        std::string text;
        if (item.Data && TXLSCellMMU::CellType(item) >= xctFloatFormula) {
            cells.RetriveFormula(item);
            const TXLSFormulaHelper& h = cells.FormulaHelper();
            if (h.FFormulaType == xcftArrayChild)
                text = std::to_string(h.FParentCol) + "," + std::to_string(h.FParentRow);
        }
        cells.FreeCell(item);
        return text;
    };
    const struct {
        const char* cell;
        int32_t col, row;
        const char* parent;
    } cases[] = {
        {"D1, the master's own row", 3, 0, "2,0"},
        {"D2, a row after the master's", 3, 1, "2,0"},
        {"E2, beside the area", 4, 1, ""},
        {"C6, below the area", 2, 5, ""},
        {"D4, a row read after a row below it", 3, 3, "2,0"},
        {"E4, beside the area in that row", 4, 3, ""},
        {"A10, a master", 0, 9, ""},
        {"B399, beside the last master", 1, 398, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parent(c.col, c.row), c.parent) << c.cell;
    const auto values = Cells(book);
    EXPECT_EQ(values.at("S!C6"), "n 6");
    EXPECT_EQ(values.at("S!E4"), "n 9");
    EXPECT_EQ(values.at("S!B399"), "n 399");
}

// Shared formulas keep the layout blanks of their master: saved, every cell
// of a shared range holds the master's text moved to it, blanks before
// closing parentheses and separators too, as a formula of its own does;
// openpyxl reads those texts, and LibreOffice the same values from the
// saved file as from the original.
TEST(ReadXLSX, SharedFormulasKeepEveryLayoutBlank) {
    const char* masters[] = {"MIN(0.15, 0.25 * ( 0.7 - EXP( -1.3 * $D1 / $C1 ) ))*1.1",
                             "( A1 + C1 )*2", "SUM(A1 ,C1 )"};
    const char* moved[][2] = {{"MIN(0.15, 0.25 * ( 0.7 - EXP( -1.3 * $D2 / $C2 ) ))*1.1",
                               "MIN(0.15, 0.25 * ( 0.7 - EXP( -1.3 * $D3 / $C3 ) ))*1.1"},
                              {"( A2 + C2 )*2", "( A3 + C3 )*2"},
                              {"SUM(A2 ,C2 )", "SUM(A3 ,C3 )"}};
    const char* columns = "BEF";
    std::string rows;
    for (int r = 1; r <= 3; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c>";
        for (int k = 0; k < 3; ++k) {
            const std::string ref = std::string(1, columns[k]) + n;
            if (ref[0] == 'E')
                rows += "<c r=\"C" + n + "\"><v>" + std::to_string(r + 2) +
                        "</v></c>"
                        "<c r=\"D" +
                        n + "\"><v>" + std::to_string(r * 3) + "</v></c>";
            rows += "<c r=\"" + ref + "\"><f t=\"shared\" si=\"" + std::to_string(k) + "\"";
            if (r == 1)
                rows += " ref=\"" + ref + ":" + std::string(1, columns[k]) + "3\">" + masters[k] +
                        "</f>";
            else
                rows += "/>";
            rows += "</c>"; // no cached value: every reader calculates it
        }
        rows += "</row>";
    }
    const std::string original = Package({{"S", Sheet(rows)}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string saved = out.AsString();
    std::string sheet;
    for (auto& [name, data] : ReadZip(saved))
        if (name == "xl/worksheets/sheet1.xml") sheet = data;
    // Without the line ends between the elements.
    sheet.erase(std::remove(sheet.begin(), sheet.end(), '\r'), sheet.end());
    std::vector<std::string> expected;
    for (int k = 0; k < 3; ++k) {
        expected.push_back(std::string(1, columns[k]) + "1 " + masters[k]);
        expected.push_back(std::string(1, columns[k]) + "2 " + moved[k][0]);
        expected.push_back(std::string(1, columns[k]) + "3 " + moved[k][1]);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> written;
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*><f>([^<]*)</f>");
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), cell), end; it != end; ++it)
        written.push_back((*it)[1].str() + " " + (*it)[2].str());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected) << sheet;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    const std::string originalFile = write_file(dir.path() / "original.xlsx", original).string();
    const std::string savedFile = write_file(dir.path() / "saved.xlsx", saved).string();
    const auto script =
        write_file(dir.path() / "formulas.py",
                   "import sys, openpyxl\n"
                   "ws = openpyxl.load_workbook(sys.argv[1])['S']\n"
                   "for row in ws.iter_rows():\n"
                   "    for c in row:\n"
                   "        if c.data_type == 'f': print(c.coordinate, c.value[1:])\n");
    const ProgramResult seen = run_program({kPython, script.string(), savedFile});
    ASSERT_EQ(seen.status, 0) << seen.err;
    std::vector<std::string> theirs;
    std::istringstream lines(seen.out);
    for (std::string line; std::getline(lines, line);)
        theirs.push_back(line);
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(theirs, expected);

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto csv = dir.path() / "csv";
    const ProgramResult lo = convert_with_libreoffice((dir.path() / "lo").string(), "csv",
                                                      csv.string(), {originalFile, savedFile});
    ASSERT_EQ(lo.status, 0) << lo.err;
    const std::string before = read_file(csv / "original.csv");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_file(csv / "saved.csv"), before);
}

// ---- the sheet data read from the bytes
// ---------------------------------------------------------------

// The reader takes rows and cells in their usual form from the bytes and
// leaves every other form to the element tree. The same sheet read both ways
// (an unknown attribute on every row and cell sends them all through the
// tree) gives the same cells, styles, formulas and rows.
TEST(ReadXLSX, SheetDataReadFromTheBytesEqualsTheElementTree) {
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "</styleSheet>";
    const std::string body =
        // Numbers, texts that are no numbers, blanks, implicit positions.
        "<row r=\"1\" spans=\"1:12\" s=\"1\" customFormat=\"1\" ht=\"20.25\" customHeight=\"1\" "
        "x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"2\"><v>1.5</v></c><c><v> 2 </v></c>"
        "<c><v>1e3</v></c><c><v>abc</v></c><c s=\"1\"/><c><v/></c><c s=\"2\"><v></v></c>"
        "<c r=\"K1\"><v>-0.125</v></c><c><v><![CDATA[42]]></v></c></row>"
        // Every type, in any case; unknown types are numbers.
        "<row outlineLevel=\"3\" hidden=\"true\" collapsed=\"1\" thickTop=\"1\" thickBot=\"t\" "
        "ph=\"1\"><c t=\"s\"><v>1</v></c><c t=\"S\"><v> 0</v></c><c t=\"b\"><v>1</v></c>"
        "<c t=\"b\"><v>TRUE</v></c><c t=\"b\"><v>yes</v></c><c t=\"e\"><v>#N/A</v></c>"
        "<c t=\"str\"><v>a &amp; b</v></c><c t=\"str\"><v>_x0041_</v></c>"
        "<c t=\"d\"><v>2024-03-01</v></c><c t=\"zz\"><v>3</v></c><c t=\"inlineStr\"><v>v</v></c>"
        "<c t=\"inlineStr\"><is><t>in</t></is></c><c t=\"inlineStr\"/><c t=\"d\"/></row>"
        // Formulas before and after the value, shared and array formulas,
        // other children of a cell and of a row.
        "<row r=\"4\"><c r=\"A4\"><f>1+1</f><v>2</v></c><c r=\"B4\"><v>3</v><f>1+2</f></c>"
        "<c r=\"C4\"><f t=\"shared\" ref=\"C4:C6\" si=\"0\">A4+1</f><v>3</v></c>"
        "<c r=\"D4\"><f t=\"array\" ref=\"D4:D5\">A4:A5</f><v>2</v></c>"
        "<c r=\"E4\"><v>1</v><extLst/></c><c r=\"F4\"><v>4</v><unknown/></c>"
        "<c r=\"G4\"><mc:AlternateContent><mc:Fallback><v>5</v></mc:Fallback>"
        "</mc:AlternateContent></c><extLst/></row>"
        "<row r=\"5\"><c r=\"C5\"><f t=\"shared\" si=\"0\"/><v>4</v></c><c r=\"D5\"><v>9</v></c>"
        "<c r=\"E5\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"6\" s=\"2\"><c r=\"C6\"><f t=\"shared\" si=\"0\"/><v>5</v></c></row>"
        "<row r=\"9\"/><row><c><v>10</v></c></row>";
    const std::string open =
        "<worksheet xmlns=\"" + kMain +
        "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
        "mc:Ignorable=\"x14ac\"><sheetData>";
    const std::string close = "</sheetData></worksheet>";
    const std::string tree =
        std::regex_replace(body, std::regex("<(row|c)([ />])"), "<$1 zz=\"1\"$2");
    ASSERT_NE(tree.find("<c zz=\"1\" r=\"A1\""), std::string::npos);
    ASSERT_NE(tree.find("<c zz=\"1\"><v> 2 </v>"), std::string::npos);
    const std::string sst = Sst("<si><t>zero</t></si><si><t>one</t></si>");

    DARAViroZuzudER5 fast, slow;
    ASSERT_EQ(LoadBytes(fast, Package({{"S", open + body + close}}, styles, sst)), "");
    ASSERT_EQ(LoadBytes(slow, Package({{"S", open + tree + close}}, styles, sst)), "");
    const std::vector<std::string> read = DumpRows(fast);
    EXPECT_EQ(read, DumpRows(slow));
    // A few of the values, so that both ways are not wrong alike.
    const auto values = Cells(fast);
    EXPECT_EQ(values.at("S!B1"), "n 2");
    EXPECT_EQ(values.at("S!D1"), "n 0");
    EXPECT_EQ(values.at("S!L1"), "n 42");
    EXPECT_EQ(values.at("S!B2"), "s zero");
    EXPECT_EQ(values.at("S!D2"), "b 1");
    EXPECT_EQ(values.at("S!E2"), "b 0");
    EXPECT_EQ(values.at("S!G2"), "s a & b");
    EXPECT_EQ(values.at("S!H2"), "s A");
    EXPECT_EQ(values.at("S!L2"), "s in");
    EXPECT_EQ(values.at("S!G4"), "n 5");
    EXPECT_EQ(values.at("S!A10"), "n 10");
    for (const char* line : {"C6 type 6 style 0 kind 0 A6+1", "D5 type 6 style 0 kind 3  of D4",
                             "G1 type 1 style 2", "row 0 66 1 0 405", "row 1 61 0 3 65535"})
        EXPECT_NE(std::find(read.begin(), read.end(), line), read.end()) << line;
}

namespace {

// The sheet data reader's three ways for one worksheet body: as written
// (whole rows straight from the bytes where they are in their usual form),
// tag by tag (a comment before every cell keeps rows from being read
// whole) and through the element tree (an unknown attribute on every row
// and cell). Each way's cells and rows, or its load error.
struct TThreeWays {
    std::string bytes, tags, tree;
};
const std::string kSheetStyles =
    "<styleSheet xmlns=\"" + kMain +
    "\"><cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
    "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "</styleSheet>";
const std::string kSheetOpen =
    "<worksheet xmlns=\"" + kMain + "\" xmlns:x=\"" + kMain +
    "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
    "mc:Ignorable=\"x14ac\"><sheetData>";
const std::string kSheetClose = "</sheetData></worksheet>";

std::string ReadOneWay(const std::string& sheet) {
    DARAViroZuzudER5 book;
    const std::string error =
        LoadBytes(book, Package({{"S", sheet}}, kSheetStyles,
                                Sst("<si><t>zero</t></si><si><t>one</t></si>")));
    if (!error.empty()) return "error " + error;
    std::string text;
    for (const std::string& line : DumpRows(book))
        text += line + "\n";
    return text;
}

TThreeWays ReadThreeWays(const std::string& body, const std::string& close = kSheetClose) {
    const std::string tags =
        std::regex_replace(body, std::regex("<((?:[a-z]+:)?c)([ />])"), "<!----><$1$2");
    const std::string tree =
        std::regex_replace(body, std::regex("<((?:[a-z]+:)?(?:row|c))([ />])"), "<$1 zz=\"1\"$2");
    return {ReadOneWay(kSheetOpen + body + close), ReadOneWay(kSheetOpen + tags + close),
            ReadOneWay(kSheetOpen + tree + close)};
}

} // namespace

// Forms of rows and cells that other producers write, or that are unusual:
// read straight from the bytes they must give what the tags and the tree
// give, or be left to those.
TEST(ReadXLSX, SheetDataInUnusualFormsReadsTheSameEveryWay) {
    struct Case {
        const char* what;
        std::string body;
        const char* expected; // a line of the result, or a part of the error
    };
    const std::vector<Case> cases = {
        {"attributes in another order",
         "<row customHeight=\"1\" ht=\"30\" s=\"1\" r=\"2\"><c t=\"s\" s=\"2\" r=\"B2\"><v>1</v>"
         "</c><c s=\"1\" r=\"C2\"><v>7</v></c></row>",
         "S!B2 s one"},
        {"single quotes", "<row r='3'><c r='A3' t='b'><v>1</v></c></row>", "S!A3 b 1"},
        {"white space in tags and between them",
         "\n <row\n r=\"2\" >\n  <c  r=\"A2\"\ts=\"1\" >\n   <v>5</v>\n  </c>\n  <c r=\"B2\" "
         "/>\r\n </row >\n<row r=\"3\"><c r=\"A3\"><v> 6 </v></c ></row>",
         "S!A3 n 6"},
        {"space after the angle bracket", "<row r=\"1\">< c r=\"A1\"><v>8</v></c></row>",
         "S!A1 n 8"},
        {"prefixed cells and rows",
         "<row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c><c r=\"B1\"><v>2</v></c></row>"
         "<x:row r=\"2\"><x:c r=\"A2\"><x:v>3</x:v></x:c></x:row>",
         "S!A2 n 3"},
        {"ignorable and unknown prefixed attributes",
         "<row r=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" x14ac:foo=\"1\"><v>1</v></c></row>"
         "<row r=\"2\" mc:Ignorable=\"x\"><c r=\"A2\"><v>2</v></c></row>"
         "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>",
         "S!A1 n 1"},
        {"a declaration on a row",
         "<row r=\"1\" xmlns:y=\"" + kMain +
             "\"><y:c r=\"A1\"><y:v>4</y:v></y:c><c r=\"B1\"><v>5</v></c></row>",
         "S!A1 n 4"},
        {"a row in another namespace",
         "<row r=\"1\" xmlns=\"urn:other\"><c r=\"A1\"><v>4</v></c></row>"
         "<row r=\"2\"><c r=\"A2\"><v>5</v></c></row>",
         "S!A2 n 5"},
        {"entities in values and attributes",
         "<row r=\"1\"><c r=\"A1\"><v>1&#48;</v></c><c r=\"B1\" t=\"s\"><v>&#x31;</v></c>"
         "<c r=\"&#67;1\" s=\"&#49;\"><v>2</v></c><c t=\"str\"><v>&lt;&amp;&gt;</v></c></row>",
         "S!A1 n 10"},
        {"escapes and other than ASCII",
         "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>_x0041_b</v></c><c t=\"str\"><v>\xc3\xa9t\xc3\xa9"
         "</v></c><c t=\"s\"><v>_x0031_</v></c></row>",
         "S!A1 s Ab"},
        {"inline strings and rich text",
         "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>plain</t></is></c><c r=\"B1\" "
         "t=\"inlineStr\"><is><r><t>ri</t></r><r><rPr><b/></rPr><t>ch</t></r></is></c>"
         "<c r=\"C1\" t=\"inlineStr\"><v>v</v></c><c r=\"D1\"><v>1</v></c></row>",
         "S!B1 s rich"},
        {"missing r on rows and cells",
         "<row><c><v>1</v></c><c/><c><v>3</v></c></row><row r=\"4\"><c><v>4</v></c>"
         "<c r=\"D4\"><v>5</v></c><c><v>6</v></c></row><row><c t=\"b\"><v>0</v></c></row>",
         "S!E4 n 6"},
        {"empty rows and cells",
         "<row/><row r=\"3\"/><row r=\"4\"></row><row><c r=\"A5\"></c><c><v/></c>"
         "<c><v></v></c></row>",
         "row 4 0 0 0 65535"},
        {"formulas, CDATA, comments and instructions",
         "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\"><v><![CDATA[3]]></v></c>"
         "<c r=\"C1\"><!-- x --><v>4</v></c><c r=\"D1\"><v>5<!-- x --></v></c><?pi x?>"
         "<c r=\"E1\"><v>6</v></c></row>",
         "S!B1 n 3"},
        {"text between the tags", "<row r=\"1\">x<c r=\"A1\">y<v>1</v>z</c>w</row>v", "S!A1 n 1"},
        {"attributes on the value and unknown children",
         "<row r=\"1\"><c r=\"A1\"><v xml:space=\"preserve\"> 1</v></c><c r=\"B1\"><v>2</v>"
         "<v>3</v></c><c r=\"C1\"><is/><v>4</v></c></row>",
         "S!A1 n 1"},
        {"unquoted values and names without values",
         "<row r=\"1\"><c r=A1><v>1</v></c><c r=\"B1\" hidden><v>2</v></c></row>", "S!B1 n 2"},
        {"end tags of other names", "<row r=\"1\"><c r=\"A1\"><v>1</w></x></row>", nullptr},
        {"unknown attributes and types",
         "<row r=\"1\" foo=\"1\"><c r=\"A1\" cm=\"1\"><v>1</v></c><c r=\"B1\" t=\"x\">"
         "<v>2</v></c><c r=\"C1\" t=\"N\"><v>3</v></c></row>",
         "S!C1 n 3"},
        {"long values and attributes",
         "<row r=\"1\" ht=\"15.00000000000000000000000000000000001\"><c r=\"A1\" t=\"str\"><v>" +
             std::string(300, 'a') +
             "</v></c><c r=\"B1\" s=\"000000000000000000000000000000001\">"
             "<v>1</v></c></row>",
         "S!B1 n 1"},
        {"cells near the usual form of their attributes",
         "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"str\"><v>x</v></c><c r=\"B1\" t=\"s\" s=\"1\">"
         "<v>1</v></c><c r=\"C1\" s=\"0000000001\"><v>2</v></c><c r=\"D1\"  s=\"1\"><v>3</v>"
         "</c><c r=\"E1\" s=\"1\" t=\"n\" /><c r=\"F1\" t=\"B\"><v>1</v></c><c r=\"G1\" "
         "s=\"\"><v>4</v></c><c r=\"I1\" s=\"2\" t=\"e\"><v>#N/A</v>"
         "</c><c r=\"J1\" t=\"d\"><v>2024-01-02</v></c><c r=\"K1\" t=\"s\" t=\"n\"><v>1</v></c>"
         "<c r=\"L1\" s=\"1\"s=\"2\"><v>6</v></c><c r=\"M1\" t=\"b\"/></row>",
         "S!F1 b 1"},
        {"references naming other rows, and rows with leading zeros",
         "<row r=\"12\"><c r=\"A12\"><v>1</v></c><c r=\"B1\"><v>2</v></c><c r=\"C123\"><v>3</v>"
         "</c><c r=\"D012\"><v>4</v></c><c r=\"E12\"><v>5</v></c></row><row r=\"013\">"
         "<c r=\"A13\"><v>6</v></c><c r=\"B013\"><v>7</v></c></row><row r=\"1048576\">"
         "<c r=\"A1048576\"><v>8</v></c></row>",
         "S!D12 n 4"},
        {"values near the usual form",
         "<row r=\"1\"><c r=\"A1\"><v>1.</v></c><c r=\"B1\"><v>.5</v></c><c r=\"C1\"><v>-</v>"
         "</c><c r=\"D1\"><v>-0</v></c><c r=\"E1\"><v>1e5</v></c><c r=\"F1\"><v> 5</v></c>"
         "<c r=\"G1\"><v>5</v> </c><c r=\"H1\"><v>6</v></c ><c r=\"I1\" t=\"s\"><v>01</v></c>"
         "<c r=\"J1\" t=\"s\"><v>0000000001</v></c><c r=\"K1\" t=\"s\"><v>-0</v></c>"
         "<c r=\"L1\" t=\"b\"><v>1</v></c><c r=\"M1\" t=\"e\"><v>1</v></c><c "
         "r=\"O1\"><v>12345678901234567890</v></c><c r=\"P1\">"
         "<v>1.2.3</v></c></row>",
         "S!B1 n 0.5"},
        {"rows repeating the attributes of rows before them",
         [] {
             // Five forms in turn, then forms that differ from them only
             // after a value.
             const char* const forms[] = {" outlineLevel=\"1\" ht=\"15\">",
                                          " outlineLevel=\"2\" ht=\"15\">",
                                          " hidden=\"1\" customHeight=\"true\" ht=\"30\">",
                                          " s=\"2\" customFormat=\"1\">", ">"};
             std::string rows;
             for (int r = 1; r <= 24; ++r)
                 rows += "<row r=\"" + std::to_string(r) + "\"" + forms[r * 7 % 5] + "<c r=\"A" +
                         std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c></row>";
             return rows +
                    "<row r=\"25\" outlineLevel=\"1\" ht=\"15\"/><row r=\"26\" outlineLevel=\"1\" "
                    "ht=\"15\"/><row r=\"27\" outlineLevel=\"1\" ht=\"155\"><c><v>1</v></c></row>"
                    "<row r=\"28\" outlineLevel=\"1\" ht=\"15\" hidden=\"1\"><c><v>2</v></c></row>"
                    "<row r=\"029\" outlineLevel=\"1\" ht=\"15\"><c><v>3</v></c></row>"
                    "<row r='30' outlineLevel=\"1\" ht=\"15\"><c><v>4</v></c></row>"
                    "<row r=\"31\"  outlineLevel=\"1\" ht=\"15\"><c><v>5</v></c></row>"
                    "<row r=\"32\" outlineLevel=\"1\" ht=\"15\"><c><v>6</v></c></row>";
         }(),
         "row 26 64 0 1 3100"},
        {"formulas of every kind",
         "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"b\"><f aca=\"false\">TRUE()</f><v>1</v></c>"
         "<c r=\"B1\" t=\"n\"><f aca=\"TRUE\" ca=\"1\" bx=\"t\">A1*2</f><v>2</v></c>"
         "<c r=\"C1\" t=\"str\"><f>&quot;a&quot;&amp;B1&lt;&gt;\xc3\xa9</f><v>a2&lt;</v></c>"
         "<c r=\"D1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"E1\" t=\"s\"><f>X</f>"
         "<v>1</v></c><c r=\"F1\"><f>NOW()</f></c><c r=\"G1\"><f>1</f><v/></c>"
         "<c r=\"H1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"I1\" t=\"d\"><f>TODAY()</f>"
         "<v>2024-01-02</v></c><c r=\"J1\"><f/><v>3</v></c><c r=\"K1\"><f></f><v>4</v></c>"
         "<c r=\"L1\">\n <f>\r\n1+\t1 </f>\n <v>2</v>\n</c></row>"
         "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:C3\" si=\"7\">A1+$B$1</f><v>3</v>"
         "</c><c r=\"B2\"><f t=\"shared\" si=\"7\"/><v>4</v></c><c r=\"C2\"><f t=\"SHARED\" "
         "si=\"+7\"></f><v>5</v></c><c r=\"D2\"><f t=\"shared\" si=\"7\"/><v>6</v></c>"
         "<c r=\"E2\"><f t=\"shared\" si=\"x\"/><v>7</v></c><c r=\"F2\"><f t=\"shared\" "
         "si=\"0\" ref=\"F2:G2\">F1*2</f><v>8</v></c><c r=\"G2\"><f t=\"shared\" si=\"0\"/>"
         "<v>9</v></c></row>"
         "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"7\"/><v>10</v></c><c r=\"B3\" "
         "t=\"b\"><f t=\"array\" ref=\"B3:C4\" aca=\"1\">A1:B2&gt;1</f><v>1</v></c>"
         "<c r=\"C3\" t=\"b\"><v>0</v></c><c r=\"D3\"><f t=\"array\">1</f><v>1</v></c>"
         "<c r=\"E3\"><f t=\"dataTable\" ref=\"E3:F4\" dt2D=\"1\" dtr=\"true\" del1=\"0\" "
         "del2=\"1\" r1=\"A1\" r2=\"B1\"/><v>11</v></c><c r=\"F3\"><v>12</v></c></row>"
         "<row r=\"4\"><c r=\"B4\" t=\"b\"><v>1</v></c><c r=\"E4\"><v>13</v></c></row>",
         "B2 type 6 style 0 kind 0 B1+$B$1"},
        {"formulas near the usual form",
         "<row r=\"1\"><c r=\"A1\"><f foo=\"1\">1</f><v>1</v></c><c r=\"B1\"><f t=\"x\">2</f>"
         "<v>2</v></c><c r=\"C1\"><f aca=\"1\" aca=\"0\">3</f><v>3</v></c><c r=\"D1\"><f "
         "x14ac:foo=\"1\">4</f><v>4</v></c><c r=\"E1\"><f si=\" 3\" t=\"shared\"/><v>5</v>"
         "</c><c r=\"F1\"><v>6</v><f>6</f></c><c r=\"G1\"><f>7</f><f>7</f><v>7</v></c>"
         "<c r=\"H1\"><f><![CDATA[8]]></f><v>8</v></c><c r=\"I1\"><f>9<!-- x --></f><v>9</v></c>"
         "<c r=\"J1\"><f >10</f ><v>10</v></c><c r=\"K1\"><fx>11</fx><v>11</v></c>"
         "<c r=\"L1\"><x:f>12</x:f><v>12</v></c><c r=\"M1\"><f t='normal' ca=\"&#49;\">13</f>"
         "<v>13</v></c><c r=\"N1\"><f si=\"_x0031_\" t=\"shared\" ref=\"N1\">14</f><v>14</v>"
         "</c><c r=\"O1\"><f>1</f>x<v>15</v></c><c r=\"P1\"><f ref=\"" +
             std::string(40, 'A') + "\">16</f><v>16</v></c></row>",
         "P1 type 6 style 0 kind 0 16"},
        {"alternate content in a row",
         "<row r=\"1\"><mc:AlternateContent><mc:Choice Requires=\"x14ac\"><c r=\"A1\"><v>1</v>"
         "</c></mc:Choice><mc:Fallback><c r=\"A1\"><v>2</v></c></mc:Fallback>"
         "</mc:AlternateContent></row>",
         "S!A1 n 2"},
        // Failures are the same whichever way the row is read.
        {"a cell outside the sheet", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
         "invalid cell reference \"XFE1\""},
        {"a reference of four letters", "<row r=\"1\"><c r=\"AAAA1\"><v>1</v></c></row>",
         "invalid cell reference \"AAAA1\""},
        {"a style that is none", "<row r=\"1\"><c r=\"A1\" s=\"3\"><v>1</v></c></row>",
         "cell A1 has style id 3"},
        // One bad value does not stop the load: the cell reads as empty, as
        // its text or as #N/A, told of with its place (see
        // ReadXLSX.OneBadValueIsReadAndToldOfWithItsPlace).
        {"a shared string that is none", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>",
         "A1 type 1 style 0"},
        {"a row outside the sheet", "<row r=\"1048577\"><c><v>1</v></c></row>",
         "row number 1048577 is outside the sheet"},
        {"a row after the last", "<row r=\"1048576\"/><row><c><v>1</v></c></row>",
         "more rows than the sheet holds"},
        {"a cell after the last column",
         "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>",
         "more cells than the sheet has columns"},
        {"a bad date", "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>yesterday</v></c></row>",
         "S!A1 s yesterday"},
        // Row settings past what the sheet shows are read leniently (see
        // ReadXLSXSheet.LayoutValuesPastWhatASheetShowsAreReadAsTheyAre).
        {"a bad height", "<row r=\"1\" ht=\"4000\"><c r=\"A1\"><v>1</v></c></row>", "S!A1 n 1"},
        {"a bad outline level", "<row r=\"1\" outlineLevel=\"9\"><c r=\"A1\"><v>1</v></c></row>",
         "S!A1 n 1"},
        {"a bad area of a shared formula",
         "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"0\" ref=\"A1:\">1</f><v>1</v></c></row>",
         "the shared formula has the invalid area \"A1:\""},
        {"a bad area of an array formula",
         "<row r=\"1\"><c r=\"A1\"><f t=\"array\" ref=\"B2:A1\">1</f><v>1</v></c></row>",
         "the array formula has the invalid area \"B2:A1\""},
        {"a bad error result of a formula",
         "<row r=\"1\"><c r=\"A1\" t=\"e\"><f>1</f><v>#OOPS</v></c></row>", "S!A1 e #N/A"},
        {"a formula's result from a shared string that is none",
         "<row r=\"1\"><c r=\"B1\" t=\"s\"><f>1</f><v>5</v></c></row>", "B1 type 7 style 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TThreeWays read = ReadThreeWays(c.body);
        EXPECT_EQ(read.bytes, read.tags);
        EXPECT_EQ(read.bytes, read.tree);
        if (c.expected) {
            EXPECT_NE(read.bytes.find(c.expected), std::string::npos) << read.bytes;
        }
    }
    // A part that ends inside a row fails alike.
    const TThreeWays cut =
        ReadThreeWays("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2", "");
    EXPECT_EQ(cut.bytes, cut.tags);
    EXPECT_EQ(cut.bytes, cut.tree);
    EXPECT_EQ(cut.bytes.rfind("error ", 0), 0u) << cut.bytes;
}

namespace {

// The formula cells of a workbook's first sheet as their records in the
// cell store ("REF" and the item's XLate and record bytes in hex), each
// with what the record reads as (result, formula text, file flags,
// format), and each row's vector bytes; or the load's error.
std::string FormulaRecords(const std::string& sheet) {
    DARAViroZuzudER5 book;
    const std::string error =
        LoadBytes(book, Package({{"S", sheet}}, kSheetStyles,
                                Sst("<si><t>zero</t></si><si><t>one</t></si>")));
    if (!error.empty()) return "error " + error;
    TXLSCellMMU& cells = *book.GetManager()->FWorksheets->GetItems(0)->Cells;
    std::string text;
    char hex[4];
    auto bytes = [&](const uint8_t* p, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(hex, sizeof hex, "%02x", p[i]);
            out += hex;
        }
        return out;
    };
    std::vector<int32_t> rows;
    cells.BeginIterateRow(-1);
    while (cells.IterateNextRow()) {
        rows.push_back(cells.IterCellRow());
        cells.BeginIterateCol();
        while (cells.IterateNextCol()) {
            if (cells.IterCellType() < xctFloatFormula) continue;
            const TXLSCellItem item = *cells.IterCell();
            const uint8_t xlate = uint8_t(item.XLate);
            std::string line = Utf8(cells.IterRefStr()) + " " + bytes(&xlate, 1) + " " +
                               bytes(item.Data + 2, XLSReadU16(item.Data)) + " |";
            cells.RetriveFormula(item);
            const TXLSFormulaHelper& h = cells.FormulaHelper();
            char number[32];
            std::snprintf(number, sizeof number, "%.15g", h.GetAsFloat());
            if (!h.HasResult())
                line += " none";
            else if (h.FCellType == xctBooleanFormula)
                line += std::string(" b ") + (h.GetAsBoolean() ? "1" : "0");
            else if (h.FCellType == xctFloatFormula)
                line += std::string(" n ") + number;
            else if (h.FCellType == xctStringFormula)
                line += " s \"" + Utf8(h.GetAsString()) + "\"";
            else
                line += " e " + Utf8(h.GetAsErrorStr());
            line += " " + (h.IsCompiled() ? "compiled" : Utf8(h.FFormula)) + " kind " +
                    std::to_string(int(h.FFormulaType)) + " options " +
                    std::to_string(int(h.FOptions)) + " style " + std::to_string(h.FStyle);
            text += std::regex_replace(line, std::regex("\n"), "\\n") + "\n";
        }
    }
    TXLSMMUBlockManager& blocks = cells.BlockManager();
    for (int32_t row : rows) {
        cells.ExtendBlocks(row); // selects the row's block
        const int32_t slot = row % XLS_MMU_BLOCKROWS;
        text += "row " + std::to_string(row) + " " +
                bytes(blocks.GetVector(slot), size_t(blocks.VectorMemSize(slot))) + "\n";
    }
    return text;
}

} // namespace

// Some producers write every truth value as a formula (TRUE() or FALSE() with
// its result), and most producers write plain formulas with a number or a
// text as result: read from the bytes, a formula of the cell's own with at
// most the flags aca, ca and bx, whose text and value read as written, is
// stored straight from them. Every such formula, and every one near that
// form, must be stored exactly as the tags and the element tree store it
// (the same records and rows), wherever it is in its row.
TEST(ReadXLSX, PlainFormulasFromTheBytesStoreWhatEveryOtherWayStores) {
    struct Case {
        const char* what;
        std::string cell;     // "@" stands for its reference
        const char* expected; // what the record reads as
    };
    const std::vector<Case> cases = {
        {"a truth value as a formula: false",
         "<c r=\"@\" s=\"2\" t=\"b\"><f aca=\"false\">FALSE()</f><v>0</v></c>",
         "| b 0 FALSE() kind 0 options 0 style 2"},
        {"a truth value as a formula: true",
         "<c r=\"@\" s=\"1\" t=\"b\"><f aca=\"false\">TRUE()</f><v>1</v></c>",
         "| b 1 TRUE() kind 0 options 0 style 1"},
        {"a truth value without flags, written as a word",
         "<c r=\"@\" t=\"b\"><f>1=1</f><v>TRUE</v></c>", "| b 1 1=1 kind 0 options 0 style 0"},
        {"aca set (kept for arrays only)",
         "<c r=\"@\" t=\"b\"><f aca=\"1\">A1&gt;0</f><v>f</v></c>",
         "| b 0 A1>0 kind 0 options 0 style 0"},
        {"ca and bx set", "<c r=\"@\" t=\"b\"><f ca=\"1\" bx=\"true\">NOW()&gt;0</f><v>1</v></c>",
         "| b 1 NOW()>0 kind 0 options 6 style 0"},
        {"ca set, bx and aca not",
         "<c r=\"@\" s=\"1\"><f bx=\"0\" ca=\"t\" aca=\"f\">RAND()</f>"
         "<v>0.25</v></c>",
         "| n 0.25 RAND() kind 0 options 4 style 1"},
        {"a number result typed", "<c r=\"@\" t=\"n\"><f>A1*2</f><v>2.5</v></c>",
         "| n 2.5 A1*2 kind 0 options 0 style 0"},
        {"a number result untyped", "<c r=\"@\"><f>SUM(A1:A3)</f><v>-1E-3</v></c>",
         "| n -0.001 SUM(A1:A3) kind 0 options 0 style 0"},
        {"a number of an unknown type", "<c r=\"@\" t=\"x\"><f>1+1</f><v>2</v></c>",
         "| n 2 1+1 kind 0 options 0 style 0"},
        {"a text result", "<c r=\"@\" s=\"2\" t=\"str\"><f>CONCAT(\"a\",\"b\")</f><v>a b</v></c>",
         "| s \"a b\" CONCAT(\"a\",\"b\") kind 0 options 0 style 2"},
        {"an empty text result", "<c r=\"@\" t=\"str\"><f>\"\"</f><v></v></c>",
         "| s \"\" \"\" kind 0 options 0 style 0"},
        {"an empty text result, short", "<c r=\"@\" t=\"str\"><f>\"\"</f><v/></c>",
         "| s \"\" \"\" kind 0 options 0 style 0"},
        {"no result", "<c r=\"@\" t=\"b\"><f>NOW()</f></c>", "| none NOW() kind 0 options 0"},
        {"no text", "<c r=\"@\"><f/><v>3</v></c>", "| n 3  kind 0 options 0 style 0"},
        // Near that form: the general road, with the same result.
        {"a truth value that is no word for one", "<c r=\"@\" t=\"b\"><f>1</f><v>yes</v></c>",
         "| b 0 1 kind 0"},
        {"a number that is none", "<c r=\"@\"><f>1</f><v>abc</v></c>", "| n 0 1 kind 0"},
        {"a number beyond the doubles", "<c r=\"@\"><f>1</f><v>1e999</v></c>",
         "| n 1.79769313486232e+308 1 kind 0"},
        {"no finite number", "<c r=\"@\"><f>1</f><v>nan</v></c>", "| e #NUM! 1 kind 0"},
        {"the largest number", "<c r=\"@\"><f>1</f><v>1.7976931348623157E308</v></c>",
         "| n 1.79769313486232e+308 1"},
        {"an error result", "<c r=\"@\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
         "| e #DIV/0! 1/0 kind 0"},
        {"a shared-string result", "<c r=\"@\" t=\"s\"><f>X</f><v>1</v></c>", "| s \"one\" X"},
        {"a date result", "<c r=\"@\" t=\"d\"><f>TODAY()</f><v>2024-01-02</v></c>",
         "| n 45293 TODAY()"},
        {"a text result with an entity", "<c r=\"@\" t=\"str\"><f>\"a\"</f><v>a&amp;b</v></c>",
         "| s \"a&b\" \"a\""},
        {"a text result with a carriage return", "<c r=\"@\" t=\"str\"><f>1</f><v>a\rb</v></c>",
         "| s \"a\\nb\" 1"},
        {"a text result with an escape", "<c r=\"@\" t=\"str\"><f>1</f><v>_x0041_</v></c>",
         "| s \"A\" 1"},
        {"a formula with an entity", "<c r=\"@\" t=\"b\"><f>A1&lt;&gt;0</f><v>1</v></c>",
         "| b 1 A1<>0 kind 0"},
        {"a formula with a carriage return", "<c r=\"@\"><f>1+\r\n1</f><v>2</v></c>",
         "| n 2 1+\\n1 kind 0"},
        {"a formula past ASCII", "<c r=\"@\" t=\"str\"><f>\"\xc3\xa9\"</f><v>e</v></c>",
         "| s \"e\" \"\xc3\xa9\" kind 0"},
        {"a formula with an escape", "<c r=\"@\"><f>_x0031_</f><v>1</v></c>", "| n 1 1 kind 0"},
        {"the type written", "<c r=\"@\" t=\"b\"><f t=\"normal\">TRUE()</f><v>1</v></c>",
         "| b 1 TRUE() kind 0 options 0"},
        {"a reference on a plain formula", "<c r=\"@\" t=\"b\"><f ref=\"@\">TRUE()</f><v>1</v></c>",
         "| b 1 TRUE() kind 0"},
        {"a shared index on a plain formula", "<c r=\"@\"><f si=\"3\">2</f><v>2</v></c>",
         "| n 2 2 kind 0"},
        {"an ignorable prefixed attribute", "<c r=\"@\"><f x14ac:foo=\"1\">4</f><v>4</v></c>",
         "| n 4 4 kind 0"},
        {"data-table flags on a plain formula",
         "<c r=\"@\"><f dt2D=\"1\" del1=\"1\">5</f>"
         "<v>5</v></c>",
         "| n 5 5 kind 0"},
        {"an array formula",
         "<c r=\"@\" t=\"b\"><f t=\"array\" ref=\"@\" aca=\"1\">TRUE()</f>"
         "<v>1</v></c>",
         "| b 1 TRUE() kind 1 options 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto at = [&](const std::string& ref) {
            return std::regex_replace(c.cell, std::regex("@"), ref);
        };
        // Behind other cells, with cells behind it; first in its row and
        // behind a formula like it; after a gap; in a row of its own.
        const std::string body = "<row r=\"1\"><c r=\"A1\"><v>1</v></c>" + at("B1") +
                                 "<c r=\"C1\" t=\"b\"><v>0</v></c><c r=\"D1\"><v>4</v></c></row>"
                                 "<row r=\"2\">" +
                                 at("A2") + at("B2") + "<c r=\"C2\"><v>2</v></c>" + at("H2") +
                                 "</row><row r=\"300\">" + at("C300") + "</row>";
        const TThreeWays read = {
            FormulaRecords(kSheetOpen + body + kSheetClose),
            FormulaRecords(kSheetOpen +
                           std::regex_replace(body, std::regex("<c([ />])"), "<!----><c$1") +
                           kSheetClose),
            FormulaRecords(
                kSheetOpen +
                std::regex_replace(body, std::regex("<(row|c)([ />])"), "<$1 zz=\"1\"$2") +
                kSheetClose)};
        EXPECT_EQ(read.bytes, read.tags);
        EXPECT_EQ(read.bytes, read.tree);
        const std::string lines = "\n" + read.bytes;
        for (const char* ref : {"B1 ", "A2 ", "B2 ", "H2 ", "C300 "}) {
            const size_t line = lines.find(std::string("\n") + ref);
            ASSERT_NE(line, std::string::npos) << ref << "\n" << read.bytes;
            const std::string text = lines.substr(line + 1, lines.find('\n', line + 1) - line - 1);
            EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        }
    }
}

// Every workbook other programs wrote reads the same from the bytes as
// through the element tree: each producer's worksheets with an unknown
// attribute on every row and cell (which sends them all through the tree)
// give the same cells, types, styles, formulas and rows, sheet by sheet.
TEST(ReadXLSX, ProducersSheetsReadFromTheBytesEqualTheElementTree) {
    const std::regex rowOrCell("<((?:[a-z0-9]+:)?(?:row|c))([ />])");
    size_t files = 0, formulas = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(TAVRO_TEST_DATA)) {
        const std::filesystem::path& file = item.path();
        const std::string folders = file.parent_path().string() + "/";
        if (file.extension() != ".xlsx" || folders.find("/producers/") == std::string::npos)
            continue;
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        Entries entries = ReadZip(bytes);
        for (auto& [name, text] : entries)
            if (name.starts_with("xl/worksheets/") && name.ends_with(".xml"))
                text = std::regex_replace(text, rowOrCell, "<$1 zz=\"1\"$2");
        DARAViroZuzudER5 fast, tree;
        ASSERT_EQ(LoadBytes(fast, bytes), "");
        ASSERT_EQ(LoadBytes(tree, MakeZip(entries)), "");
        const int32_t sheets = fast.GetManager()->FWorksheets->Count();
        ASSERT_EQ(tree.GetManager()->FWorksheets->Count(), sheets);
        for (int32_t s = 0; s < sheets; ++s) {
            const std::vector<std::string> read = DumpRows(fast, s);
            EXPECT_EQ(read, DumpRows(tree, s)) << "sheet " << s;
            formulas += size_t(std::count_if(read.begin(), read.end(), [](const std::string& l) {
                return l.find(" kind ") != std::string::npos;
            }));
        }
        ++files;
    }
    // The producers' formulas (LibreOffice's booleans among them) were read.
    EXPECT_GE(files, 20u);
    EXPECT_GE(formulas, 100u);
}

// Numbers and shared-string indexes are converted while a row is scanned
// from the bytes: each number must be the double the full conversion gives,
// bit for bit.
TEST(ReadXLSX, ValuesConvertedWhileScanningEqualTheFullConversion) {
    const std::vector<std::string> numbers = {"0",
                                              "-0",
                                              "7",
                                              "-7",
                                              "1.5",
                                              "-12.375",
                                              "7.125",
                                              "0.1",
                                              "0.3",
                                              "2.675",
                                              "123456789012345",
                                              "-123456789012345",
                                              "1234567890123456",
                                              "12345678901234567",
                                              "0.000000000000001",
                                              "0.0000000000000001",
                                              "1.00000000000000",
                                              "99999999999999.9",
                                              "9007199254740993",
                                              "3.141592653589793",
                                              "97998.17706322331",
                                              "955430966832521.1",
                                              "0.30000000000000004",
                                              "00012",
                                              "-0.0",
                                              "4294967296",
                                              "1.",
                                              ".5",
                                              "-.5",
                                              "+5",
                                              "5e3",
                                              "1E-7",
                                              "-",
                                              "1.2.3",
                                              "12-3",
                                              "1e308",
                                              "1.7976931348623157e308",
                                              "0000000000000000001.5"};
    std::string body = "<row r=\"1\">";
    for (size_t i = 0; i < numbers.size(); ++i)
        body +=
            "<c r=\"" + Utf8(ColRowToRefStr(int32_t(i), 0)) + "\"><v>" + numbers[i] + "</v></c>";
    // Shared-string indexes in forms read at once and in others.
    body += "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>0</v>"
            "</c><c r=\"C2\" t=\"s\"><v>000000001</v></c><c r=\"D2\" t=\"s\"><v>0000000001</v>"
            "</c><c r=\"E2\" t=\"s\"><v>+1</v></c></row>";
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", kSheetOpen + body + kSheetClose}}, kSheetStyles,
                                      Sst("<si><t>zero</t></si><si><t>one</t></si>"))),
              "");
    TXLSCellMMU& cells = *book.GetManager()->FWorksheets->GetItems(0)->Cells;
    for (size_t i = 0; i < numbers.size(); ++i) {
        SCOPED_TRACE(numbers[i]);
        const double expected = XmlStrToFloat(U(numbers[i]));
        const double read = cells.GetFloat(int32_t(i), 0);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << read << " " << expected;
    }
    UnicodeString text;
    const char* const texts[] = {"one", "zero", "one", "one", "one"};
    for (int32_t c = 0; c < 5; ++c) {
        ASSERT_TRUE(cells.GetString(c, 1, text)) << c;
        EXPECT_EQ(Utf8(text), texts[c]) << c;
    }
}

// Rows read straight from the bytes may be cut off by the end of the read
// buffer at any byte; a row longer than the buffer is read tag by tag.
TEST(ReadXLSX, SheetDataRowsCutByTheReadBufferReadTheSame) {
    auto row = [](int r) {
        const std::string n = std::to_string(r);
        return "<row r=\"" + n +
               "\" spans=\"1:6\" s=\"1\" ht=\"15\" customHeight=\"1\" "
               "x14ac:dyDescent=\"0.25\"><c r=\"A" +
               n + "\" s=\"2\" t=\"s\"><v>1</v></c><c r=\"B" + n +
               "\"><v>12.5</v></c><c t='b'><v>1</v></c><c/><c r=\"E" + n + "\"><v/></c>" +
               "<c r=\"F" + n + "\" t=\"str\"><v>text</v></c>\n </row>";
    };
    std::string rows;
    for (int r = 1; rows.size() < 66000; ++r)
        rows += row(r);
    const TThreeWays reference = ReadThreeWays(rows);
    ASSERT_EQ(reference.bytes, reference.tree);
    ASSERT_EQ(reference.bytes.find("error"), std::string::npos) << reference.bytes;
    // The buffer's end falls on every byte of a row in turn.
    const size_t length = row(500).size();
    for (size_t shift = 0; shift <= length; ++shift) {
        SCOPED_TRACE(shift);
        ASSERT_EQ(ReadOneWay(kSheetOpen + std::string(shift, ' ') + rows + kSheetClose),
                  reference.tree);
    }
    // One row of 3,000 cells (over 100 KB) between two short ones.
    std::string wide = "<row r=\"1\"><c><v>1</v></c></row><row r=\"2\">";
    for (int c = 0; c < 3000; ++c)
        wide += "<c t=\"str\"><v>" + std::string(30, char('a' + c % 26)) + "</v></c>";
    wide += "</row><row r=\"3\"><c><v>3</v></c></row>";
    const TThreeWays long_row = ReadThreeWays(wide);
    EXPECT_EQ(long_row.bytes, long_row.tree);
    EXPECT_NE(long_row.bytes.find("DKJ2 type"), std::string::npos);
}

// ---- styles, names, sheets
// ------------------------------------------------------------------------

TEST(ReadXLSX, AStyleSheetWithFewerItemsThanTheDefaultsLoads) {
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/></font><font><b/><sz "
        "val=\"12\"/><name val=\"Arial\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"164\" fontId=\"1\" fillId=\"1\" borderId=\"0\" "
        "xfId=\"0\" applyFont=\"1\"/></cellXfs></styleSheet>";
    const std::string sheet = Sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>2</v></c></row>");
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", sheet}}, styles)), "");
    TXc12DataStyleSheet& s = *book.GetManager()->FStyleSheet;
    ASSERT_EQ(s.FFonts->Count(), 2);
    EXPECT_EQ(Utf8(s.FFonts->GetItems(0)->FName), "Arial");
    EXPECT_EQ(int(s.FFonts->GetItems(1)->FStyle), 1 << xfsBold);
    ASSERT_EQ(s.FFills->Count(), 2); // the second default fill stays
    TXc12XF* xf = s.FXFs->GetItems(1);
    EXPECT_EQ(Utf8(xf->FNumFmt->FValue), "0.000");
    EXPECT_EQ(xf->FFont, s.FFonts->GetItems(1));
    EXPECT_EQ(book.GetManager()->FWorksheets->GetItems(0)->Cells->GetStyle(0, 0), 1);
}

TEST(ReadXLSX, EveryDefinedNameIsKeptAndSheetIdsAndTheActiveSheetAreRead) {
    const std::string extra =
        "<definedNames><definedName name=\"LOCAL_MYSQL_DATE_FORMAT\">\"yyyy\"</definedName>"
        "<definedName name=\"Total\" localSheetId=\"1\" functionGroupId=\"3\" "
        "shortcutKey=\"k\">B!$A$1</definedName>"
        "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">A!$A$1:$B$2</definedName>"
        "</definedNames>";
    std::string bytes = Package({{"A", Sheet("")}, {"B", Sheet("")}}, "", "", extra);
    // The active sheet is the second.
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, bytes), "");
    TXc12DataWorkbook& wb = *book.GetManager()->FWorkbook;
    ASSERT_EQ(wb.DefinedNames->Count(), 3);
    EXPECT_EQ(Utf8(wb.DefinedNames->GetItems(0)->Name), "LOCAL_MYSQL_DATE_FORMAT");
    const TXc12DefinedName& total = *wb.DefinedNames->GetItems(1);
    EXPECT_EQ(total.LocalSheetId, 1);
    EXPECT_EQ(total.FunctionGroupId, 3);
    EXPECT_EQ(Utf8(total.ShortcutKey), "k");
    EXPECT_EQ(wb.DefinedNames->GetItems(2)->BuiltIn, bnPrintArea);
    ASSERT_EQ(book.Count(), 2);
    EXPECT_EQ(book.GetManager()->FWorksheets->GetItems(1)->SheetId, 2);
}

// Listing the sheet names reads the workbook part only: the names come in
// workbook order, a sheet element without a relationship (no part to read)
// is passed over as in a full load, and no sheet is read.
TEST(ReadXLSX, SheetNamesAreListedFromTheWorkbookPartAlone) {
    const std::string book =
        "<workbook xmlns=\"" + kMain +
        "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Zeta\" sheetId=\"7\" r:id=\"rId2\"/><sheet name=\"Lost\" "
        "sheetId=\"3\"/><sheet name=\"Alpha\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    // The sheet parts are broken: a load that read them would fail.
    const std::string bytes =
        WithParts(Package({{"A", "<worksheet"}, {"Z", "<worksheet"}}), {{"xl/workbook.xml", book}});
    TXLSErrorManager errors;
    TXLSClassFactoryImpl factory;
    TXc12Manager m(&factory, &errors);
    m.CreateMembers();
    TMemoryStream stream(bytes);
    std::vector<UnicodeString> names;
    TXLSReadXLSX(&m).LoadSheetNamesFromStream(stream, names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(Utf8(names[0]), "Zeta");
    EXPECT_EQ(Utf8(names[1]), "Alpha");
    EXPECT_EQ(m.FWorksheets->Count(), 0);

    // A full load of a package with such a workbook part: the same two sheets.
    DARAViroZuzudER5 loaded;
    ASSERT_EQ(LoadBytes(loaded, WithParts(Package({{"A", Sheet("")}, {"Z", Sheet("")}}),
                                          {{"xl/workbook.xml", book}})),
              "");
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(Utf8(loaded.GetManager()->FWorksheets->GetItems(0)->Name), "Zeta");
    EXPECT_EQ(Utf8(loaded.GetManager()->FWorksheets->GetItems(1)->Name), "Alpha");
}

// ---- packages whose indexes point nowhere
// -----------------------------------------------------------

TEST(ReadXLSX, OutOfRangeIndexesFailClearlyAndTheComponentKeepsItsWorkbook) {
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"%FONT%\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs></styleSheet>";
    auto withFont = [&](const std::string& font) {
        std::string s = styles;
        s.replace(s.find("%FONT%"), 6, font);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::string one = Sst("<si><t>only</t></si>");
    const std::vector<Case> cases = {
        {"style id", Package({{"S", Sheet("<row r=\"1\"><c r=\"A1\" s=\"7\"><v>1</v></c></row>")}}),
         "cell A1 has style id 7"},
        {"row style", Package({{"S", Sheet("<row r=\"1\" s=\"70000\"/>")}}),
         "row 1 has style id 70000"},
        {"font id", Package({{"S", Sheet("")}}, withFont("9")), "refers to font 9"},
        {"cell position", Package({{"S", Sheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")}}),
         "invalid cell reference \"XFE1\""},
        {"row position", Package({{"S", Sheet("<row r=\"1048577\"/>")}}),
         "row number 1048577 is outside the sheet"},
        {"name's sheet",
         Package({{"S", Sheet("")}}, "", "",
                 "<definedNames><definedName name=\"x\" localSheetId=\"4\">1</definedName>"
                 "</definedNames>"),
         "belongs to sheet index 4, but the workbook has 1 sheets"},
        {"merged range",
         Package({{"S", Sheet("", "<mergeCells><mergeCell ref=\"B2:A1x\"/></mergeCells>")}}),
         "invalid area \"B2:A1x\""},
        // Entities are never expanded: a text naming one would read without it.
        {"entities declared",
         Package({{"S", "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY who \"World\">]>" +
                            Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Hello "
                                  "&who;</t></is></c></row>")}}),
         "XML that declares entities is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DARAViroZuzudER5 book;
        book.GetItems(0)->SetAsString(0, 0, u"kept");
        const std::string error = LoadBytes(book, c.bytes);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        ASSERT_EQ(book.Count(), 1);
        EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "kept");
    }
}

// One value that is not what its cell's type says does not refuse the
// file: the cell reads as other programs read it (a date that is none as
// its text, a shared string that is none as empty, an unknown error as
// #N/A), the rest of the sheet as written, and each is told of with its
// sheet and cell. The errors of newer programs' formulas are kept.
TEST(ReadXLSX, OneBadValueIsReadAndToldOfWithItsPlace) {
    const std::string sheet = Sheet(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>7</v></c>"
        "<c r=\"C1\" t=\"d\"><v>not a date</v></c><c r=\"D1\" t=\"e\"><v>#SPILL!</v></c>"
        "<c r=\"E1\" t=\"e\"><f>H1*2</f><v>#CALC!</v></c><c r=\"F1\" t=\"e\"><v>#BLAH!</v></c>"
        "<c r=\"G1\" t=\"e\"><f>H1+1</f><v>#FIELD!</v></c><c r=\"H1\"><v>5</v></c>"
        "<c r=\"I1\" t=\"e\"><f>H1-1</f><v>#WHAT</v></c></row>");
    const std::string bytes = Package({{"Data", sheet}}, "", Sst("<si><t>only</t></si>"));
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadBytes(book, bytes), "");
    TXLSWorksheet& ws = *book.GetItems(0);
    EXPECT_EQ(Utf8(ws.GetAsString(0, 0)), "only");
    EXPECT_EQ(Utf8(ws.GetAsString(1, 0)), "");
    EXPECT_EQ(Utf8(ws.GetAsString(2, 0)), "not a date");
    EXPECT_EQ(Utf8(ws.GetAsString(3, 0)), "#SPILL!");
    EXPECT_EQ(Utf8(ws.GetAsString(4, 0)), "#CALC!");
    EXPECT_EQ(Utf8(ws.GetAsString(5, 0)), "#BLAH!"); // of an error's shape: kept
    EXPECT_EQ(Utf8(ws.GetAsString(6, 0)), "#FIELD!");
    EXPECT_EQ(ws.GetAsFloat(7, 0), 5);
    EXPECT_EQ(Utf8(ws.GetAsString(8, 0)), "#N/A");
    std::vector<std::string> warnings;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        warnings.push_back(Utf8(item.Text));
    EXPECT_EQ(
        warnings,
        (std::vector<std::string>{
            "W3012: Invalid value in sheet \"Data\", cell B1: \"7\" names no shared string "
            "(there are 1); the cell reads as empty",
            "W3012: Invalid value in sheet \"Data\", cell C1: \"not a date\" is no date; it "
            "reads as text",
            "W3012: Invalid value in sheet \"Data\", cell I1: \"#WHAT\" is no error value; it "
            "reads as #N/A"}));
    // Written back: the newer errors as they were, the unknown ones as #N/A.
    // (I1's text is no error: its formula's result is #N/A.)
    TMemoryStream saved;
    book.SaveToStream(saved);
    std::string xml;
    for (auto& [name, data] : ReadZip(saved.AsString()))
        if (name == "xl/worksheets/sheet1.xml") xml = data;
    xml.erase(std::remove(xml.begin(), xml.end(), '\r'), xml.end());
    for (const char* part : {"<c r=\"D1\" t=\"e\"><v>#SPILL!</v></c>", "<f>H1*2</f><v>#CALC!</v>",
                             "<f>H1+1</f><v>#FIELD!</v>", "<c r=\"F1\" t=\"e\"><v>#BLAH!</v></c>",
                             "<f>H1-1</f><v>#N/A</v>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
}

// A differential format's font that turns styles off (<b val="0"/>, so that
// a rule unbolds a bold cell) keeps saying so when the workbook is saved.
TEST(ReadXLSX, ADifferentialFontThatTurnsStylesOffIsWrittenBackSo) {
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><fonts count=\"1\"><font><b/><sz val=\"11\"/></font></fonts>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/></cellXfs><dxfs count=\"2\"><dxf><font><b val=\"0\"/><i val=\"0\"/>"
        "<strike val=\"0\"/></font></dxf><dxf><font><b/><i val=\"false\"/></font></dxf></dxfs>"
        "</styleSheet>";
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", Sheet("")}}, styles)), "");
    const TXc12DXFs& dxfs = *book.GetManager()->FStyleSheet->FDXFs;
    ASSERT_EQ(dxfs.Count(), 2);
    const TXc12Font& off = *dxfs.GetItems(0)->GetFont();
    EXPECT_EQ(off.GetStyle(), 0u);
    EXPECT_EQ(off.FStylesStated, Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsItalic) |
                                     Xc12FontStyleBit(xfsStrikeOut));
    TMemoryStream saved;
    book.SaveToStream(saved);
    std::string written;
    for (auto& [name, data] : ReadZip(saved.AsString()))
        if (name == "xl/styles.xml") written = data;
    written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
    const std::string formats = written.substr(written.find("<dxfs"));
    EXPECT_NE(formats.find("<dxf><font><b val=\"0\"/><i val=\"0\"/><strike val=\"0\"/>"),
              std::string::npos)
        << formats;
    EXPECT_NE(formats.find("<dxf><font><b/><i val=\"0\"/></font></dxf>"), std::string::npos)
        << formats;
    // A cell font says nothing of styles it does not have.
    const std::string fonts = written.substr(0, written.find("</fonts>"));
    EXPECT_NE(fonts.find("<font><b/><color"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("val=\"0\""), std::string::npos) << fonts;
}

// LibreOffice names a sheet that starts with a digit without quotes in the
// print titles it writes; such a name reads as the sheet's and is written
// back quoted. A definition that does not compile is told of with its name.
TEST(ReadXLSX, DefinedNamesOfASheetStartingWithADigitAndTheirPlaceInErrors) {
    const std::string names =
        "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
        "96pr_pct!$1:$5</definedName><definedName name=\"Share\">96pr_pct!$B$2</definedName>"
        "<definedName name=\"Broken\">SUM(1,</definedName></definedNames>";
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadBytes(book, Package({{"96pr_pct", Sheet("")}}, "", "", names)), "");
    std::vector<std::string> reports;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        reports.push_back(Utf8(item.Text));
    ASSERT_FALSE(reports.empty());
    for (const std::string& report : reports)
        EXPECT_NE(report.find("(the defined name \"Broken\")"), std::string::npos) << report;
    const TXLSName* share = book.GetNames()->Find(u"Share");
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->GetArea(), nullptr);
    EXPECT_EQ(share->GetArea()->SheetIndex, 0);
    TMemoryStream saved;
    book.SaveToStream(saved);
    std::string workbook;
    for (auto& [name, data] : ReadZip(saved.AsString()))
        if (name == "xl/workbook.xml") workbook = data;
    EXPECT_NE(workbook.find(">&apos;96pr_pct&apos;!$1:$5</definedName>"), std::string::npos)
        << workbook;
    EXPECT_NE(workbook.find(">&apos;96pr_pct&apos;!$B$2</definedName>"), std::string::npos)
        << workbook;
}

// ---- names by namespace
// ----------------------------------------------------------------------------

TEST(ReadXLSX, PartsWhoseElementsCarryAnXPrefixReadTheSame) {
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/></numFmts>"
        "<fonts count=\"2\"><font><sz val=\"11\"/></font><font><b/><sz val=\"9\"/></font>"
        "</fonts><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"164\" fontId=\"1\" fillId=\"0\" "
        "borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>";
    const std::string sheet =
        Sheet("<row r=\"2\" ht=\"20\"><c r=\"A2\" s=\"1\"><v>1.5</v></c><c r=\"B2\" "
              "t=\"s\"><v>0</v></c><c r=\"C2\"><f>A2*2</f><v>3</v></c><c t=\"inlineStr\">"
              "<is><t>in</t></is></c></row>",
              "<mergeCells><mergeCell ref=\"A4:B5\"/></mergeCells>");
    const std::string plain =
        Package({{"S", sheet}}, styles, Sst("<si><r><rPr><i/></rPr><t>rich</t></r></si>"),
                "<definedNames><definedName name=\"N\">S!$A$2</definedName></definedNames>");
    // The same package with every SpreadsheetML element named x:NAME.
    Entries entries = ReadZip(plain);
    const std::regex tag("<(/?)([A-Za-z])");
    for (auto& [name, data] : entries) {
        if (name.rfind("xl/", 0) != 0 || name.find("_rels") != std::string::npos) continue;
        data = std::regex_replace(data, tag, "<$1x:$2");
        data = std::regex_replace(data, std::regex("xmlns=\""), "xmlns:x=\"");
    }
    const std::string prefixed = MakeZip(entries);
    ASSERT_NE(ReadZip(prefixed)[4].second.find("<x:worksheet xmlns:x="), std::string::npos);

    DARAViroZuzudER5 a, b;
    ASSERT_EQ(LoadBytes(a, plain), "");
    ASSERT_EQ(LoadBytes(b, prefixed), "");
    EXPECT_EQ(Dump(*b.GetManager()), Dump(*a.GetManager()));
    EXPECT_EQ(Cells(b).at("S!B2"), "s rich");
    TXc12Manager& m = *b.GetManager();
    EXPECT_EQ(m.FWorksheets->GetItems(0)->Cells->GetStyle(0, 1), 1);
    EXPECT_EQ(int(m.FStyleSheet->FXFs->GetItems(1)->FFont->FStyle), 1 << xfsBold);
    EXPECT_EQ(m.FWorksheets->GetItems(0)->MergedCells->Count(), 1);
    EXPECT_EQ(uint16_t(m.FWorksheets->GetItems(0)->Cells->FindRow(1)->Height), 400);
    EXPECT_EQ(m.FWorkbook->DefinedNames->Count(), 1);
}

// ---- direct reading
// ---------------------------------------------------------------------------------

TEST(ReadXLSX, DirectReadingHandsEveryValueToTheReadEventAndStoresNothing) {
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"str\"><f t=\"shared\" "
              "ref=\"B1:B2\" si=\"3\">A1&amp;\"!\"</f><v>text!</v></c><c r=\"C1\"><f t=\"array\" "
              "ref=\"C1:C2\">A1:A2</f>"
              "<v>7</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>in</t></is></c><c r=\"E1\"/></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"str\"><f t=\"shared\" "
              "si=\"3\"/><v>x</v></c><c r=\"C2\"><v>8</v></c></row>");
    const std::string bytes = Package({{"S", sheet}}, "", Sst("<si><t>text</t></si>"));
    TXLSErrorManager errors;
    TXLSClassFactoryImpl factory;
    TXc12Manager m(&factory, &errors);
    m.CreateMembers();
    m.FDirectRead = true;
    std::vector<std::string> seen;
    m.FCellReadEvent = [&](TXLSEventCell& c) {
        std::string value;
        switch (c.GetCellType()) {
        case xctString:
        case xctStringFormula:
            value = Utf8(c.GetString());
            break;
        case xctBoolean:
            value = c.GetBoolean() ? "true" : "false";
            break;
        default:
            value = std::to_string(c.GetFloat());
        }
        seen.push_back(Utf8(c.FSheetName) + "!" + Utf8(ColRowToRefStr(c.FCol, c.FRow)) + " " +
                       value + (c.FIsFormula ? " =" + Utf8(c.GetFormula()) : ""));
    };
    TMemoryStream stream(bytes);
    TXLSReadXLSX reader(&m);
    reader.LoadFromStream(stream);
    const std::vector<std::string> expected = {"S!A1 text", "S!B1 text! =A1&\"!\"", "S!D1 in",
                                               "S!A2 true", "S!B2 x =A2&\"!\""};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(m.FWorksheets->GetItems(0)->Cells->CalcDimensions()); // nothing stored
}

// Direct reading of an inline-string cell that carries a value instead of
// its inline text ends the load; without direct reading the value is its text.
TEST(ReadXLSX, DirectReadingRefusesAnInlineStringCellWithAValue) {
    const std::string bytes = Package(
        {{"S", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><v>text"
                     "</v></c></row>")}});
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "stored");
        TXLSErrorManager errors;
        TXLSClassFactoryImpl factory;
        TXc12Manager m(&factory, &errors);
        m.CreateMembers();
        m.FDirectRead = direct;
        int32_t events = 0;
        m.FCellReadEvent = [&](TXLSEventCell&) { ++events; };
        TMemoryStream stream(bytes);
        TXLSReadXLSX reader(&m);
        const std::string error = ErrorOf([&] { reader.LoadFromStream(stream); });
        if (direct) {
            EXPECT_EQ(error, "Sheet \"S\": cell D1: Unhandled string type in file");
            EXPECT_EQ(events, 1); // A1 came before
        } else {
            EXPECT_EQ(error, "");
            TXLSCellItem item = m.FWorksheets->GetItems(0)->Cells->CopyCell(3, 0);
            ASSERT_NE(item.Data, nullptr);
            EXPECT_EQ(TXLSCellMMU::CellType(item), xctString);
            m.FWorksheets->GetItems(0)->Cells->FreeCell(item);
        }
    }
}

// A value that is not what its cell's type says is read as the format's
// reading gives it (a number that is none as 0, one beyond the doubles as the
// largest, infinity as #NUM!, a truth value that is none as FALSE, an error
// text that is none as an error of no known kind) and told of, by sheet, cell
// and text, whichever way the row is read: from its bytes, tag by tag, through
// the element tree for direct reading. Values of their form give no warning.
// Saved, the workbook holds only values of their types (the unknown error as
// #N/A, as other programs read it). Of two sheets of one name (letter case
// ignored) the later one is renamed.
TEST(ReadXLSX, ValuesOfAnotherFormThanTheirTypeAreToldOfAndSavedValid) {
    const struct {
        const char* cell;   // the cell element, at row 1
        const char* read;   // what the cell store holds (Dump), "" for no check
        const char* warned; // the warning's end, nullptr for none
    } cases[] = {
        {"<c r=\"A1\"><v>abc</v></c>", "n 0", "cell A1: \"abc\" is no number; it reads as 0"},
        {"<c r=\"B1\"><v>1e999</v></c>", "n 1.79769313486232e+308",
         "cell B1: \"1e999\" is beyond the largest number; it reads as 1.7976931348623157E308"},
        {"<c r=\"C1\"><v>-1E400</v></c>", "n -1.79769313486232e+308",
         "cell C1: \"-1E400\" is beyond the largest number; it reads as -1.7976931348623157E308"},
        {"<c r=\"D1\"><v>inf</v></c>", "e #NUM!",
         "cell D1: \"inf\" is no finite number; it reads as #NUM!"},
        {"<c r=\"E1\" t=\"b\"><v>2</v></c>", "b 0",
         "cell E1: \"2\" is no truth value; it reads as FALSE"},
        {"<c r=\"F1\" t=\"e\"><v>#what?</v></c>", "e #N/A",
         "cell F1: \"#what?\" is no error value; it reads as #N/A"},
        {"<c r=\"G1\"><f>1+1</f><v>two</v></c>", "n 0",
         "cell G1: \"two\" is no number; it reads as 0"},
        {"<c r=\"H1\" t=\"b\"><f>TRUE()</f><v>yes</v></c>", "b 0",
         "cell H1: \"yes\" is no truth value; it reads as FALSE"},
        // As written by other programs: no warning.
        {"<c r=\"I1\"><v>1.797693134862316E+308</v></c>", "n 1.79769313486232e+308", nullptr},
        {"<c r=\"J1\"><v>1E-400</v></c>", "n 0", nullptr},
        {"<c r=\"K1\" t=\"b\"><v>true</v></c>", "b 1", nullptr},
        {"<c r=\"L1\" t=\"b\"><v>0</v></c>", "b 0", nullptr},
        {"<c r=\"M1\"><v>-2.5E-3</v></c>", "n -0.0025", nullptr},
        {"<c r=\"N1\" t=\"e\"><v>#N/A</v></c>", "e #N/A", nullptr},
        // Beyond the doubles after a point and leading zeros.
        {"<c r=\"O1\"><v>0.0018E+311</v></c>", "n 1.79769313486232e+308",
         "cell O1: \"0.0018E+311\" is beyond the largest number; it reads as "
         "1.7976931348623157E308"},
    };
    std::string cells;
    for (const auto& c : cases)
        cells += c.cell;
    // The row read from its bytes, and with an attribute that sends it
    // through the tags.
    const char* rows[] = {"<row r=\"1\">", "<row r=\"1\" x14ac:dyDescent=\"0.25\" other=\"1\">"};
    auto warnings = [](const TXLSErrorList& list) {
        std::vector<std::string> out;
        for (const TXLSErrorListItem& item : list)
            out.push_back(Utf8(item.Text));
        return out;
    };
    // Each warning once; direct reading writes nothing back and says so.
    auto expectWarned = [&](const std::vector<std::string>& seen, bool direct) {
        size_t count = 0;
        for (const auto& c : cases) {
            if (!c.warned) continue;
            ++count;
            std::string whole = std::string("W3012: Invalid value in sheet \"Data\", ") + c.warned;
            if (direct && whole.find("; it is written back") != std::string::npos)
                whole.erase(whole.find("; it is written back"));
            EXPECT_EQ(std::count(seen.begin(), seen.end(), whole), 1) << whole;
        }
        return count;
    };
    std::string saved;
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const std::string bytes =
            Package({{"Data", Sheet(std::string(row) + cells + "</row>")}, {"DATA", Sheet("")}});
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, bytes), "");
        const auto read = Cells(book);
        for (const auto& c : cases) {
            const std::string ref = std::string(c.cell).substr(6, 2);
            auto found = read.find("Data!" + ref);
            ASSERT_NE(found, read.end()) << ref;
            EXPECT_EQ(found->second, c.read) << ref;
        }
        const std::vector<std::string> seen = warnings(book.Errors().ErrorList());
        const size_t warned = expectWarned(seen, false);
        EXPECT_EQ(std::count(seen.begin(), seen.end(),
                             "W3013: Sheet renamed: \"DATA\" is the name of an earlier sheet; "
                             "sheet 2 is read as \"DATA (2)\""),
                  1);
        EXPECT_EQ(seen.size(), warned + 1) << ::testing::PrintToString(seen);
        ASSERT_EQ(book.Count(), 2);
        EXPECT_EQ(Utf8(book.GetItems(1)->GetName()), "DATA (2)");
        TMemoryStream out;
        book.SaveToStream(out);
        saved = out.AsString();
    }
    // The element tree of direct reading tells of the same values.
    {
        TXLSErrorList list;
        TXLSErrorManager errors;
        errors.SetErrorList(&list);
        TXLSClassFactoryImpl factory;
        TXc12Manager direct(&factory, &errors);
        direct.CreateMembers();
        direct.FDirectRead = true;
        direct.FCellReadEvent = [](TXLSEventCell&) {};
        TMemoryStream stream(Package({{"Data", Sheet(std::string(rows[0]) + cells + "</row>")}}));
        TXLSReadXLSX reader(&direct);
        reader.LoadFromStream(stream);
        const std::vector<std::string> seen = warnings(list);
        EXPECT_EQ(expectWarned(seen, true), seen.size()) << ::testing::PrintToString(seen);
    }

    // Saved: numbers that read, truth values 0 or 1, error values the format
    // knows; sheets of their own names.
    const Entries entries = ReadZip(saved);
    std::map<std::string, std::string> parts(entries.begin(), entries.end());
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    static const std::regex cell("<c r=\"([A-Z]+1)\"[^>]*?(?: t=\"(\\w+)\")?>"
                                 "(?:\\r?<f>[^<]*</f>)?\\r?<v>([^<]*)</v>");
    int values = 0;
    for (std::sregex_iterator m(sheet.begin(), sheet.end(), cell), end; m != end; ++m, ++values) {
        const std::string type = (*m)[2], v = (*m)[3];
        if (type == "e") {
            static const std::set<std::string> known = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                        "#NAME?", "#NUM!",   "#N/A"};
            EXPECT_TRUE(known.count(v)) << (*m)[0];
        } else if (type == "b") {
            EXPECT_TRUE(v == "0" || v == "1") << (*m)[0];
        } else {
            double number = 0;
            EXPECT_TRUE(XmlTryStrToFloat(U(v), number) && std::isfinite(number)) << (*m)[0];
        }
    }
    EXPECT_EQ(values, int(std::size(cases))) << sheet;
    EXPECT_NE(sheet.find("<c r=\"F1\" t=\"e\">\r<v>#N/A</v>"), std::string::npos) << sheet;
    EXPECT_NE(parts["xl/workbook.xml"].find("name=\"DATA (2)\""), std::string::npos)
        << parts["xl/workbook.xml"];

    TempDir tmp;
    const auto file = tmp.write("saved.xlsx", saved);
    std::vector<std::string> lint = {"xmllint", "--noout"};
    WriteParts(tmp, "", entries, lint);
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
    }
    if (left_out.Have({outside_tools::openpyxl})) {
        const auto script = tmp.write("values.py", "import sys, openpyxl\n"
                                                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                                   "print(wb.sheetnames)\n"
                                                   "print([c.value for c in wb['Data'][1]])\n");
        ProgramResult seen = run_program({kPython, script.string(), file.string()});
        ASSERT_EQ(seen.status, 0) << seen.err;
        EXPECT_EQ(seen.out, "['Data', 'DATA (2)']\n"
                            "[0, 1.7976931348623157e+308, -1.7976931348623157e+308, '#NUM!', "
                            "False, '#N/A', '=1+1', '=TRUE()', 1.7976931348623157e+308, 0, True, "
                            "False, -0.0025, '#N/A', 1.7976931348623157e+308]\n");
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// ---- the style sheet, the shared strings and shared formulas as stored
// ---------------------------------------------------------------

// The n-th font of the part is font n of the model: the default font is
// replaced, the others appended. A "b" whose val is false gives no bold, an
// "outline" without val an outline, in a cell font and in a run alike. The
// first 66 indexed colours become this workbook's palette; all 70 stay in
// the style sheet. A cell with a style and no value is a blank of that
// format; without "s" a blank of format 0. Equal shared strings keep a
// position each.
TEST(ReadXLSX, TheStyleSheetFillsTheDefaultsInPlaceAndThePaletteFromItsColours) {
    const auto argbOf = [](int i) { return 0xFF000000u | ((uint32_t(i) * 0x030507u) & 0xFFFFFFu); };
    std::string indexed;
    for (int i = 0; i < 70; ++i) {
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "%08X", argbOf(i));
        indexed += std::string("<rgbColor rgb=\"") + rgb + "\"/>";
    }
    std::string xfs;
    for (int i = 0; i < 4; ++i)
        xfs += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(i % 3) +
               "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><fonts count=\"3\"><font><b val=\"0\"/><sz val=\"10\"/><name val=\"Arial\"/></font>"
        "<font><b/><i val=\"false\"/><outline/><sz val=\"12\"/><name val=\"Calibri\"/></font>"
        "<font><strike val=\"1\"/><u val=\"double\"/><sz val=\"9\"/><name val=\"Tahoma\"/></font>"
        "</fonts><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"4\">" +
        xfs + "</cellXfs><colors><indexedColors>" + indexed +
        "</indexedColors><mruColors><color rgb=\"FF123456\"/></mruColors></colors></styleSheet>";
    const std::string sst = Sst("<si><t>same</t></si><si><t>same</t></si>"
                                "<si><r><rPr><b val=\"0\"/><outline/></rPr><t>run</t></r></si>");
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\" s=\"3\"/><c r=\"B1\"/>"
              "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"D1\" t=\"s\"><v>1</v></c>"
              "</row>");
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"S", sheet}}, styles, sst)), "");
    TXc12Manager& m = *book.GetManager();
    TXc12DataStyleSheet& s = *m.FStyleSheet;

    // The three of the part, then the run's font, which none of them equals.
    ASSERT_EQ(s.FFonts->Count(), 4);
    EXPECT_EQ(int(s.FFonts->GetItems(3)->GetStyle()), int(Xc12FontStyleBit(xfsOutline)));
    const struct {
        const char* name;
        TXc12FontStyles style;
        TXc12Underline underline;
    } fonts[] = {
        {"Arial", 0, xulNone},
        {"Calibri", TXc12FontStyles(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsOutline)),
         xulNone},
        {"Tahoma", Xc12FontStyleBit(xfsStrikeOut), xulDouble},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(fonts[i].name);
        EXPECT_EQ(Utf8(s.FFonts->GetItems(i)->GetName()), fonts[i].name);
        EXPECT_EQ(int(s.FFonts->GetItems(i)->GetStyle()), int(fonts[i].style));
        EXPECT_EQ(s.FFonts->GetItems(i)->GetUnderline(), fonts[i].underline);
    }
    ASSERT_EQ(s.FXFs->Count(), 4);
    EXPECT_EQ(s.FXFs->GetItems(3)->FFont, s.FFonts->GetItems(0));

    ASSERT_EQ(s.FInxColors->Count(), 70);
    EXPECT_EQ(s.FInxColors->GetItems(69)->GetRGB(), argbOf(69));
    for (int i = 0; i < XC12_PALETTE_SIZE; ++i) {
        const uint32_t argb = argbOf(i);
        const uint32_t colorref =
            ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
        EXPECT_EQ(s.Colors().IndexColor(i), colorref) << i;
    }
    ASSERT_EQ(s.FMruColors->Count(), 1);

    TXLSCellMMU& cells = *m.FWorksheets->GetItems(0)->Cells;
    const struct {
        int32_t col;
        TXLSCellType type;
        int32_t style;
    } blanks[] = {{0, xctBlank, 3}, {1, xctBlank, 0}, {2, xctString, 0}, {3, xctString, 0}};
    for (const auto& b : blanks) {
        SCOPED_TRACE(b.col);
        TXLSCellItem item = cells.CopyCell(b.col, 0);
        ASSERT_NE(item.Data, nullptr);
        EXPECT_EQ(TXLSCellMMU::CellType(item), b.type);
        EXPECT_EQ(TXLSCellMMU::GetStyle(item), b.style);
        cells.FreeCell(item);
    }
    TXc12DataSST& strings = *m.FSST;
    ASSERT_EQ(strings.GetTotalCount(), 3);
    EXPECT_EQ(Utf8(strings.GetItemText(0)), "same");
    EXPECT_EQ(Utf8(strings.GetItemText(1)), "same");
    const auto values = Cells(book);
    EXPECT_EQ(values.at("S!C1"), "s same");
    EXPECT_EQ(values.at("S!D1"), "s same");
    // The run's font: outline, not bold.
    UnicodeString text;
    std::vector<TXc12FontRun> runs;
    std::vector<TXc12PhoneticRun> phonetic;
    TXLSReadXLSX reader(&m);
    reader.Document().GetSst().FOnReadSi = [&](xpgPElement::TXpgElement* item) {
        reader.GetRst(static_cast<xpgParserXLSX::TCT_Rst&>(*item), text, runs, phonetic);
    };
    TMemoryStream in(sst);
    reader.Document().LoadFromStream(in);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_NE(runs[0].Font, nullptr);
    EXPECT_EQ(int(runs[0].Font->GetStyle()), int(Xc12FontStyleBit(xfsOutline)));

    // Without a style sheet the defaults and the default palette stay.
    DARAViroZuzudER5 plain;
    ASSERT_EQ(LoadBytes(plain, Package({{"S", Sheet("")}})), "");
    TXc12DataStyleSheet& d = *plain.GetManager()->FStyleSheet;
    EXPECT_EQ(d.FFonts->Count(), 1);
    EXPECT_EQ(d.FFills->Count(), 2);
    EXPECT_EQ(d.FBorders->Count(), 1);
    EXPECT_EQ(d.FInxColors->Count(), 0);
    for (int i = 0; i < XC12_PALETTE_SIZE; ++i)
        EXPECT_EQ(d.Colors().IndexColor(i), TXc12DefaultIndexColorPalette[i]) << i;
}

// A shared formula's master is found by its shared index whatever the order
// the masters come in, and only in its own sheet: two sheets may each use
// index 0.
TEST(ReadXLSX, SharedFormulasFindTheirMasterByIndexWithinTheirOwnSheet) {
    const std::string first = Sheet(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"2\">"
        "A1*2</f><v>2</v></c><c r=\"C1\"><f t=\"shared\" ref=\"C1:C2\" si=\"0\">A1+10</f>"
        "<v>11</v></c></row><row r=\"2\"><c r=\"A2\"><v>5</v></c><c r=\"B2\"><f t=\"shared\" "
        "si=\"2\"/><v>10</v></c><c r=\"C2\"><f t=\"shared\" si=\"0\"/><v>15</v></c></row>");
    const std::string second = Sheet(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">"
        "A1-1</f><v>0</v></c></row><row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><f "
        "t=\"shared\" si=\"0\"/><v>2</v></c><c r=\"C2\"><f t=\"shared\" si=\"2\"/><v>7</v></c>"
        "</row>");
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, Package({{"One", first}, {"Two", second}})), "");
    TXc12Manager& m = *book.GetManager();
    TXLSFormulaHandler formulas(m);
    auto formula = [&](int32_t sheet, int32_t col, int32_t row) -> std::string {
        TXLSCellMMU& cells = *m.FWorksheets->GetItems(sheet)->Cells;
        TXLSCellItem item = cells.CopyCell(col, row);
        if (!item.Data) return "<none>";
        std::string text = "<value>";
        if (TXLSCellMMU::CellType(item) >= xctFloatFormula) {
            cells.RetriveFormula(item);
            TXLSFormulaHelper& h = cells.FormulaHelper();
            text = h.IsCompiled()
                       ? Utf8(formulas.DecodeFormula(&cells, sheet, h.Ptgs(), h.FPtgsSize, true))
                       : Utf8(h.FFormula);
        }
        cells.FreeCell(item);
        return text;
    };
    const struct {
        int32_t sheet, col, row;
        const char* formula;
    } cases[] = {
        {0, 1, 1, "A2*2"},
        {0, 2, 1, "A2+10"},
        {1, 1, 0, "A1-1"},
        {1, 1, 1, "A2-1"},
        // The first sheet's index 2 does not reach the second sheet.
        {1, 2, 1, "<value>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formula(c.sheet, c.col, c.row), c.formula)
            << c.sheet << " " << Utf8(ColRowToRefStr(c.col, c.row));
}

// A colour element becomes the model's colour by the first of: automatic,
// a theme colour of the scheme, an RGB value when no index is given, the
// index. The tint is kept (within -1..1).
TEST(ReadXLSX, AColourElementIsReadByItsFirstSetting) {
    DARAViroZuzudER5 book;
    TXLSReadXLSX reader(book.GetManager());
    const struct {
        bool automatic;
        int32_t theme, indexed;
        int64_t rgb; // -1: none
        double tint;
        TXc12ColorType type;
        int32_t value; // the theme, the index or the RGB value
        double keptTint;
    } cases[] = {
        {true, 4, 10, 0xFF112233, 0, exctAuto, 0, 0},
        {false, 4, 10, 0xFF112233, -0.25, exctTheme, 4, -0.25},
        {false, -1, -1, 0xFF112233, 0.5, exctRgb, int32_t(0xFF112233), 0.5},
        {false, -1, 10, 0xFF112233, 0, exctIndexed, 10, 0},
        {false, -1, 64, -1, 0, exctIndexed, 64, 0},
        {false, -1, -1, -1, 0, exctAuto, 0, 0},
        // A theme past the scheme is not one; the tint stays in bounds.
        {false, 20, -1, 0xFF445566, 2.0, exctRgb, int32_t(0xFF445566), 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.theme) + " " + std::to_string(c.indexed));
        xpgParserXLSX::TCT_Color e(&reader.Document());
        e.FAuto = c.automatic;
        e.FTheme = c.theme;
        e.FIndexed = c.indexed;
        if (c.rgb >= 0) e.SetRgb(int32_t(uint32_t(c.rgb)));
        e.FTint = c.tint;
        TXc12Color color;
        reader.GetColor(e, color);
        EXPECT_EQ(color.ColorType, c.type);
        EXPECT_DOUBLE_EQ(color.Tint, c.keptTint);
        const int32_t value = c.type == exctTheme     ? int32_t(color.Theme)
                              : c.type == exctIndexed ? int32_t(color.Indexed)
                              : c.type == exctRgb     ? int32_t(color.ARGB)
                                                      : 0;
        EXPECT_EQ(value, c.value);
    }
}

// What a part holds that the reader does not know (an element, an
// attribute) is told of as warning 2001, unless XML warnings are ignored
// (the default), and the load goes on.
TEST(ReadXLSX, UnknownMarkupIsAWarningAndTheLoadGoesOn) {
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\"><v>4</v></c></row>", "<madeUpElement a=\"1\"/>");
    const std::string bytes =
        Package({{"S", sheet}}, "", "", "<calcPr calcId=\"191029\" madeUpAttribute=\"x\"/>");
    for (bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "told");
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        book.Errors().FIgnoreXMLWarnings = ignored;
        ASSERT_EQ(LoadBytes(book, bytes), "");
        EXPECT_EQ(book.GetItems(0)->GetAsFloat(0, 0), 4);
        EXPECT_EQ(book.GetManager()->FWorkbook->CalcPr.CalcId, 191029);
        std::vector<std::string> seen;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            if (item.Code == kErrXmlRead) seen.push_back(Utf8(item.Text));
        if (ignored) {
            EXPECT_TRUE(seen.empty()) << ::testing::PrintToString(seen);
            continue;
        }
        ASSERT_EQ(seen.size(), 2u) << ::testing::PrintToString(seen);
        EXPECT_NE(seen[0].find("Unknown Attribute \"madeUpAttribute\""), std::string::npos)
            << seen[0];
        EXPECT_NE(seen[1].find("Unknown Element \"madeUpElement\""), std::string::npos) << seen[1];
    }
}

} // namespace XLSReadXLSX5_test
