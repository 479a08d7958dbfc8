// Row and column edits against LibreOffice making the same edits on the same
// file: areas written with their corners reversed, and the location of a
// pivot table that LibreOffice made. Then the engine's edits and displays
// against LibreOffice's results for the same action on the same file, taken
// from LibreOffice once and kept with the cases in tests/data/workbook/office/
// (NOTES.md there says how): moves of cells, rows and columns; areas written
// with their corners reversed, copied and edited; conditional formats and
// validations whose cells move; the edits a pivot table with a page field
// refuses and how its cache's source follows; formulas naming another
// workbook through edits; numbers through number formats; values read
// leniently. Where the engine means to differ, the case file says so and why
// ("engine" lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "office_jobs.h"
#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12PivotTables5.h"
#include "workbook/package/XLSZip5.h"
#include "workbook_fixture.h"

namespace structure_office_test {

using api_test::U8;
using api_test::W;
using package_test::ReadZip;

// One edit as LibreOffice's job takes it ("IR at count") and as the engine makes it.
struct OfficeEdit {
    const char* job;
    std::function<void(TXLSWorksheet&)> apply;
};

std::vector<OfficeEdit> RowAndColumnEdits() {
    return {
        {"IR 0 1", [](TXLSWorksheet& s) { s.InsertRows(0, 1); }},
        {"IR 1 1", [](TXLSWorksheet& s) { s.InsertRows(1, 1); }},
        {"IR 3 2", [](TXLSWorksheet& s) { s.InsertRows(3, 2); }},
        {"DR 0 1", [](TXLSWorksheet& s) { s.DeleteRows(0, 0); }},
        {"DR 1 1", [](TXLSWorksheet& s) { s.DeleteRows(1, 1); }},
        {"DR 2 3", [](TXLSWorksheet& s) { s.DeleteRows(2, 4); }},
        {"IC 0 1", [](TXLSWorksheet& s) { s.InsertColumns(0, 1); }},
        {"IC 1 1", [](TXLSWorksheet& s) { s.InsertColumns(1, 1); }},
        {"IC 2 2", [](TXLSWorksheet& s) { s.InsertColumns(2, 2); }},
        {"DC 0 1", [](TXLSWorksheet& s) { s.DeleteColumns(0, 0); }},
        {"DC 1 1", [](TXLSWorksheet& s) { s.DeleteColumns(1, 1); }},
        {"DC 1 2", [](TXLSWorksheet& s) { s.DeleteColumns(1, 2); }},
    };
}

// Every formula of the workbook, "Sheet!Cell=text", compiled and decoded so
// that both programs' texts are read the same way. The one difference of
// writing is taken out: a 3-D area that became invalid is "Data!#REF!" here
// (it keeps its sheet) and "#REF!" in LibreOffice's files.
std::vector<std::string> Formulas(DARAViroZuzudER5& book) {
    std::vector<std::string> out;
    for (int32_t s = 0; s < book.Count(); ++s) {
        TXLSWorksheet& ws = *book.GetItems(s);
        ws.CompileFormulas();
        TXLSCellMMU& cells = *ws.Cells();
        for (const TXLSCellPos& p : api_test::FormulaCells(cells)) {
            TXLSCellItem cell = cells.FindCell(p.Col, p.Row);
            std::string text;
            if (TXLSCellMMU::IsFormulaCompiled(cell)) {
                const uint8_t* ptgs = nullptr;
                const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
                text = U8(book.Formulas()->DecodeFormula(&cells, s, ptgs, size, true));
            } else {
                text = "not compiled: " + U8(TXLSCellMMU::GetFormula(cell));
            }
            text = std::regex_replace(text, std::regex("(\\w+|'[^']*')!#REF!"), "#REF!");
            out.push_back(U8(ws.GetName()) + "!" + U8(ColRowToRefStr(p.Col, p.Row)) + "=" + text);
        }
    }
    return out;
}

// Areas with their corners reversed, as some programs write them (the
// SUMIFS is one of a real file's): written as text, so that the file holds
// them as they stand.
void WriteReversedAreas(const std::filesystem::path& file) {
    DARAViroZuzudER5 book;
    book.Clear(2);
    book.GetItems(0)->SetName(u"Data");
    book.GetItems(1)->SetName(u"Other");
    TXLSWorksheet& data = *book.GetItems(0);
    for (int32_t row = 0; row < 10; ++row)
        for (int32_t col = 0; col < 3; ++col)
            data.SetAsFloat(col, row, row * 10 + col);
    const char16_t* onData[] = {
        u"SUM(A2:A1)",      u"SUM($A$3:$A$1)", u"SUM(B1:A1)",
        u"SUM(A$3:$A1)",    u"SUM(C3:A1)",     u"SUM(3:1)",
        u"SUM(A9:A4)",      u"SUM(C:B)",       u"SUMIFS(O2:O1,N2:N1,\"x\")",
        u"SUM(Data!B5:B2)", u"A5+C2",
    };
    for (int32_t i = 0; i < int32_t(std::size(onData)); ++i)
        data.Cells()->AddFormula(10, i, onData[i], 0.0);
    const char16_t* onOther[] = {u"SUM(Data!A5:A2)", u"SUM(Data!$C$1:$A$1)", u"SUM(Data!B3:A2)"};
    for (int32_t i = 0; i < int32_t(std::size(onOther)); ++i)
        book.GetItems(1)->Cells()->AddFormula(0, i, onOther[i], 0.0);
    book.SaveToFile(W(file.string()));
}

// The file keeps the areas as written; the engine reads them in order and
// the real file's SUMIFS keeps its references when a row goes in on top.
TEST(StructureOffice, ReversedAreasOfAFileKeepTheirCellsThroughAnInsertedRow) {
    TempDir tmp;
    const auto file = tmp.path() / "reversed.xlsx";
    WriteReversedAreas(file);
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(file.string()));
    TXLSWorksheet& data = *book.GetItems(0);
    EXPECT_EQ(U8(data.GetAsFormula(10, 8)), "SUMIFS(O2:O1,N2:N1,\"x\")");
    data.InsertRows(0, 1);
    EXPECT_EQ(U8(data.GetAsFormula(10, 9)), "SUMIFS(O2:O3,N2:N3,\"x\")");
    EXPECT_EQ(U8(data.GetAsFormula(10, 1)), "SUM(A2:A3)");
    EXPECT_EQ(U8(book.GetItems(1)->GetAsFormula(0, 0)), "SUM(Data!A3:A6)");
}

// Each edit made by the engine gives every formula of both sheets the text
// LibreOffice gives it when it makes the same edit on the same file.
TEST(StructureOffice, ReversedAreasFollowEditsAsLibreOfficeEditsThem) {
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    TempDir tmp;
    const auto base = tmp.path() / "reversed.xlsx";
    WriteReversedAreas(base);
    const std::vector<OfficeEdit> edits = RowAndColumnEdits();
    std::vector<api_test::OfficeJob> jobs;
    for (size_t k = 0; k < edits.size(); ++k)
        jobs.push_back({base, tmp.path() / ("office" + std::to_string(k)), {edits[k].job}});
    const std::string ran = api_test::RunOfficeJobs(tmp.path(), jobs);
    for (size_t k = 0; k < edits.size(); ++k) {
        SCOPED_TRACE(edits[k].job);
        const auto office = tmp.path() / ("office" + std::to_string(k) + ".xlsx");
        ASSERT_TRUE(std::filesystem::exists(office)) << ran;
        DARAViroZuzudER5 engine;
        engine.LoadFromFile(W(base.string()));
        edits[k].apply(*engine.GetItems(0));
        DARAViroZuzudER5 theirs;
        theirs.LoadFromFile(W(office.string()));
        // One difference is meant: of an area written with its corners
        // reversed and its "$" marks mixed (A$3:$A1), LibreOffice's edit
        // leaves the marks where they stood (A$1:$A3 after ordering, so
        // that another row is fixed), while the engine keeps each row's and
        // column's own mark (A1:$A$3), as LibreOffice itself does when it
        // reads or copies such an area. The same cells either way.
        const std::vector<std::string> ours = Formulas(engine), made = Formulas(theirs);
        ASSERT_EQ(ours.size(), made.size());
        auto unmarked = [](std::string text) {
            text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
            return text;
        };
        int32_t marksKept = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i] == made[i]) continue;
            EXPECT_EQ(unmarked(ours[i]), unmarked(made[i]));
            EXPECT_TRUE(std::regex_search(ours[i],
                                          std::regex("=SUM\\([A-Z]+[0-9]+:\\$[A-Z]+\\$[0-9]+\\)$")))
                << ours[i] << " / " << made[i];
            ++marksKept;
        }
        EXPECT_LE(marksKept, 1);
    }
}

// ---- pivot tables ----------------------------------------------------------------------------

std::filesystem::path PivotFile() {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" /
           "pivot_libreoffice.xlsx";
}

// The location of the first sheet's pivot table ("" when it has none).
std::string PivotLocation(DARAViroZuzudER5& book) {
    const TXc12PivotTableDefinitions& tables =
        book.GetManager()->FWorksheets->GetItems(0)->PivotTables;
    TXLSCellArea area;
    if (tables.Count() == 0 || !tables.GetItems(0)->GetLocation(area)) return "";
    return U8(CellAreaToAreaStr(area));
}

const std::regex kSourceRef("<worksheetSource ref=\"[^\"]*\"");

// The source cells of the first pivot cache of a package, or of a cache
// definition part: its <worksheetSource ref>; "" when there is none.
std::string CacheSource(const std::string& bytes) {
    std::string part = bytes;
    if (bytes.rfind("PK", 0) == 0) {
        part.clear();
        for (auto& [name, data] : ReadZip(bytes))
            if (name.rfind("xl/pivotCache/pivotCacheDefinition", 0) == 0 && part.empty())
                part = data;
    }
    std::smatch m;
    return std::regex_search(part, m, std::regex("<worksheetSource ref=\"([^\"]*)\"")) ? m[1].str()
                                                                                       : "";
}

// LibreOffice's pivot table (at D3:E7, its data at A1:B7) through the edits
// LibreOffice makes: each location the engine writes is LibreOffice's, and
// each edit that LibreOffice refuses because it would cut the table the
// engine refuses too, leaving the workbook as it was. The cache's source
// cells follow the edit as LibreOffice's do.
TEST(StructureOffice, APivotTableMovesWithItsCellsAsLibreOfficeMovesIt) {
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    TempDir tmp;
    const auto base = PivotFile();
    std::vector<OfficeEdit> edits = RowAndColumnEdits();
    // Next to the table and through it.
    edits.push_back({"IR 2 1", [](TXLSWorksheet& s) { s.InsertRows(2, 1); }});
    edits.push_back({"IR 4 1", [](TXLSWorksheet& s) { s.InsertRows(4, 1); }});
    edits.push_back({"IR 10 2", [](TXLSWorksheet& s) { s.InsertRows(10, 2); }});
    edits.push_back({"DR 8 2", [](TXLSWorksheet& s) { s.DeleteRows(8, 9); }});
    edits.push_back({"DR 6 1", [](TXLSWorksheet& s) { s.DeleteRows(6, 6); }});
    edits.push_back({"DR 0 10", [](TXLSWorksheet& s) { s.DeleteRows(0, 9); }});
    edits.push_back({"IC 3 1", [](TXLSWorksheet& s) { s.InsertColumns(3, 1); }});
    edits.push_back({"IC 4 1", [](TXLSWorksheet& s) { s.InsertColumns(4, 1); }});
    edits.push_back({"DC 5 1", [](TXLSWorksheet& s) { s.DeleteColumns(5, 5); }});
    edits.push_back({"DC 3 2", [](TXLSWorksheet& s) { s.DeleteColumns(3, 4); }});
    std::vector<api_test::OfficeJob> jobs;
    for (size_t k = 0; k < edits.size(); ++k)
        jobs.push_back({base, tmp.path() / ("office" + std::to_string(k)), {edits[k].job}});
    const std::string ran = api_test::RunOfficeJobs(tmp.path(), jobs);
    const std::string cache = [&] {
        const std::string package = read_file(base);
        for (auto& [name, data] : ReadZip(package))
            if (name == "xl/pivotCache/pivotCacheDefinition1.xml") return data;
        return std::string();
    }();
    ASSERT_NE(cache.find("ref=\"A1:B7\""), std::string::npos);
    int32_t moved = 0, refused = 0;
    for (size_t k = 0; k < edits.size(); ++k) {
        SCOPED_TRACE(edits[k].job);
        const auto office = tmp.path() / ("office" + std::to_string(k));
        const bool theyRefused = std::filesystem::exists(office.string() + ".refused");
        ASSERT_TRUE(theyRefused || std::filesystem::exists(office.string() + ".xlsx")) << ran;
        DARAViroZuzudER5 engine;
        engine.LoadFromFile(W(base.string()));
        if (theyRefused) {
            ++refused;
            EXPECT_THROW(edits[k].apply(*engine.GetItems(0)), VURORException);
            DARAViroZuzudER5 read;
            read.LoadFromFile(W(base.string()));
            EXPECT_EQ(api_test::SheetCells(engine, *engine.GetItems(0)),
                      api_test::SheetCells(read, *read.GetItems(0)));
            EXPECT_EQ(PivotLocation(engine), "D3:E7");
            continue;
        }
        edits[k].apply(*engine.GetItems(0));
        const auto saved = tmp.path() / ("engine" + std::to_string(k) + ".xlsx");
        engine.SaveToFile(W(saved.string()));
        DARAViroZuzudER5 ours, theirs;
        ours.LoadFromFile(W(saved.string()));
        theirs.LoadFromFile(W(office.string() + ".xlsx"));
        const std::string location = PivotLocation(ours);
        EXPECT_EQ(location, PivotLocation(theirs));
        moved += location != "D3:E7";
        // The cache's source cells follow the edit as LibreOffice's do; the
        // rest of its definition stays as read.
        const std::string theirSource = CacheSource(read_file(office.string() + ".xlsx"));
        ASSERT_FALSE(theirSource.empty());
        for (auto& [name, data] : ReadZip(read_file(saved))) {
            if (name.rfind("xl/pivotCache/pivotCacheDefinition", 0) == 0) {
                EXPECT_EQ(CacheSource(data), theirSource);
                EXPECT_EQ(std::regex_replace(data, kSourceRef, ""),
                          std::regex_replace(cache, kSourceRef, ""));
            }
        }
    }
    EXPECT_GT(moved, 3);
    EXPECT_GT(refused, 3);
}

// The same edits where LibreOffice is not at hand: the locations are those
// LibreOffice gave for them ("" where it refused the edit, which the engine
// refuses before anything changes).
TEST(StructureOffice, APivotTableFollowsEditsOrRefusesThemWithoutLibreOffice) {
    const struct {
        const char* edit;
        std::function<void(TXLSWorksheet&)> apply;
        const char* location;
    } cases[] = {
        {"IR 0 1", [](TXLSWorksheet& s) { s.InsertRows(0, 1); }, "D4:E8"},
        {"IR 2 1", [](TXLSWorksheet& s) { s.InsertRows(2, 1); }, "D4:E8"},
        {"IR 4 1", [](TXLSWorksheet& s) { s.InsertRows(4, 1); }, ""},
        {"DR 0 1", [](TXLSWorksheet& s) { s.DeleteRows(0, 0); }, "D2:E6"},
        {"DR 6 1", [](TXLSWorksheet& s) { s.DeleteRows(6, 6); }, ""},
        {"DR 8 2", [](TXLSWorksheet& s) { s.DeleteRows(8, 9); }, "D3:E7"},
        {"IC 3 1", [](TXLSWorksheet& s) { s.InsertColumns(3, 1); }, "E3:F7"},
        {"IC 4 1", [](TXLSWorksheet& s) { s.InsertColumns(4, 1); }, ""},
        {"DC 1 2", [](TXLSWorksheet& s) { s.DeleteColumns(1, 2); }, "B3:C7"},
        {"DC 3 2", [](TXLSWorksheet& s) { s.DeleteColumns(3, 4); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        DARAViroZuzudER5 book;
        book.LoadFromFile(W(PivotFile().string()));
        TXLSWorksheet& sheet = *book.GetItems(0);
        const std::string before = api_test::SheetCells(book, sheet);
        if (*c.location == 0) {
            EXPECT_THROW(c.apply(sheet), VURORException);
            EXPECT_EQ(api_test::SheetCells(book, sheet), before);
            EXPECT_EQ(PivotLocation(book), "D3:E7");
            continue;
        }
        c.apply(sheet);
        EXPECT_EQ(PivotLocation(book), c.location);
    }
}

// Right behind the table's last row or column LibreOffice refuses an insert
// as well; the engine takes it, since it cuts nothing: the table stays.
TEST(StructureOffice, AnInsertRightBehindAPivotTableLeavesItWhereItIs) {
    for (const auto& insert :
         {std::function<void(TXLSWorksheet&)>([](TXLSWorksheet& s) { s.InsertRows(7, 1); }),
          std::function<void(TXLSWorksheet&)>([](TXLSWorksheet& s) { s.InsertColumns(5, 2); })}) {
        DARAViroZuzudER5 book;
        book.LoadFromFile(W(PivotFile().string()));
        insert(*book.GetItems(0));
        EXPECT_EQ(PivotLocation(book), "D3:E7");
    }
}

} // namespace structure_office_test

namespace office_fixtures_test {

using api_test::U8;
using api_test::W;

const std::filesystem::path kFolder =
    std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "office";

struct Case {
    std::string title;
    std::vector<std::pair<std::string, std::string>> lines; // keyword and the rest
    std::vector<std::string> expect, engine;

    std::vector<std::string> Get(const std::string& word) const {
        std::vector<std::string> out;
        for (const auto& [w, rest] : lines)
            if (w == word) out.push_back(rest);
        return out;
    }
};

std::vector<Case> ReadCases(const std::string& file) {
    std::ifstream in(kFolder / file);
    EXPECT_TRUE(in) << file;
    std::vector<Case> cases;
    Case* current = nullptr;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (!current) {
            if (word == "case") current = &cases.emplace_back(Case{rest, {}, {}, {}});
            continue;
        }
        if (word == "end")
            current = nullptr;
        else if (word == "expect")
            current->expect.push_back(rest);
        else if (word == "engine")
            current->engine.push_back(rest);
        else if (word != "#")
            current->lines.emplace_back(word, rest);
    }
    EXPECT_FALSE(cases.empty()) << file;
    return cases;
}

// LibreOffice's results with the engine's own in place of those of the same
// key (the text up to `keyEnd`; all of them when `whole`), sorted.
std::vector<std::string> Expected(const Case& c, char keyEnd = ' ', bool whole = false) {
    auto key = [&](const std::string& line) { return line.substr(0, line.find(keyEnd)); };
    std::vector<std::string> out;
    for (const std::string& e : c.expect) {
        if (whole && !c.engine.empty()) break;
        bool replaced = false;
        for (const std::string& mine : c.engine)
            replaced = replaced || key(mine) == key(e);
        if (!replaced) out.push_back(e);
    }
    out.insert(out.end(), c.engine.begin(), c.engine.end());
    std::sort(out.begin(), out.end());
    return out;
}

int32_t Column(const std::string& letters) {
    int32_t n = 0;
    for (char ch : letters)
        n = n * 26 + (ch - 'A' + 1);
    return n - 1;
}

TXLSCellPos Cell(const std::string& ref) {
    int32_t col = 0, row = 0;
    EXPECT_TRUE(RefStrToColRow(W(ref), col, row)) << ref;
    return {col, row};
}

// One action of a case on the sheet, as the engine's API makes it.
void Apply(TXLSWorksheet& sheet, const std::string& action) {
    std::istringstream in(action);
    std::string word, a, b, c;
    in >> word >> a >> b >> c;
    if (word == "move" || word == "copy") {
        const std::string first = a.substr(0, a.find(':'));
        const std::string last =
            a.find(':') == std::string::npos ? first : a.substr(a.find(':') + 1);
        const TXLSCellPos p1 = Cell(first), p2 = Cell(last), to = Cell(b);
        if (word == "move")
            sheet.MoveCells(p1.Col, p1.Row, p2.Col, p2.Row, to.Col, to.Row, XLS_COPY_ROWS_COLUMNS);
        else
            sheet.CopyCells(p1.Col, p1.Row, p2.Col, p2.Row, to.Col, to.Row, XLS_COPY_ROWS_COLUMNS);
    } else if (word == "moverows") {
        sheet.MoveRows(std::stoi(a) - 1, std::stoi(b) - 1, std::stoi(c) - 1);
    } else if (word == "movecols") {
        sheet.MoveColumns(Column(a), Column(b), Column(c));
    } else if (word == "insertrows") {
        sheet.InsertRows(std::stoi(a) - 1, std::stoi(b));
    } else if (word == "deleterows") {
        sheet.DeleteRows(std::stoi(a) - 1, std::stoi(b) - 1);
    } else if (word == "insertcols") {
        sheet.InsertColumns(Column(a), std::stoi(b));
    } else if (word == "deletecols") {
        sheet.DeleteColumns(Column(a), Column(b));
    } else {
        ADD_FAILURE() << "unknown action " << action;
    }
}

std::string NumberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Every stored cell of the sheet with a value or a formula, as the case
// files write them: "A1 f:SUM(B1:B2)" (the formula as the file holds it),
// "A1 n:4", "A1 s:text".
std::vector<std::string> CellsOf(DARAViroZuzudER5& book, int32_t sheetIndex) {
    TXLSWorksheet& ws = *book.GetItems(sheetIndex);
    ws.CompileFormulas();
    TXLSCellMMU& cells = *ws.Cells();
    std::vector<std::string> out;
    for (const TXLSCellPos& p : XLSStoredCells(cells, 0, 0, XLS_MAXCOL, XLS_MAXROW)) {
        TXLSCellItem cell = cells.FindCell(p.Col, p.Row);
        const std::string ref = U8(ColRowToRefStr(p.Col, p.Row));
        if (TXLSCellMMU::IsFormula(cell)) {
            std::string text;
            if (TXLSCellMMU::IsFormulaCompiled(cell)) {
                const uint8_t* ptgs = nullptr;
                const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
                text = U8(book.Formulas()->DecodeFormula(&cells, sheetIndex, ptgs, size, true));
            } else {
                text = U8(TXLSCellMMU::GetFormula(cell));
            }
            out.push_back(ref + " f:" + text);
            continue;
        }
        switch (TXLSCellMMU::CellType(cell)) {
        case xctFloat:
            out.push_back(ref + " n:" + NumberText(TXLSCellMMU::GetFloat(cell)));
            break;
        case xctString:
            out.push_back(ref + " s:" + U8(ws.GetAsString(p.Col, p.Row)));
            break;
        default:
            break;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Numbers of a case file's cell lines in the engine's form ("4" and "4.0"
// are one number).
std::vector<std::string> SameNumbers(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        const size_t at = line.find(" n:");
        if (at != std::string::npos)
            line = line.substr(0, at + 3) + NumberText(std::stod(line.substr(at + 3)));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Each area of a formula with its two columns and its two rows in order,
// each with its own "$": A1:$B$5, $B$5:A1 and $B5:A$1 are the same
// references whichever corner comes first, while A1:$B$5 and $A$1:B5 are not.
std::string AreasInOrder(const std::string& text) {
    static const std::regex area(
        "(\\$?)([A-Z]{1,3})?(\\$?)([0-9]+)?:(\\$?)([A-Z]{1,3})?(\\$?)([0-9]+)?");
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), area);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out += text.substr(last, size_t(m.position(0)) - last);
        last = size_t(m.position(0) + m.length(0));
        std::pair<std::string, std::string> c1{m[2], m[1]}, c2{m[6], m[5]};
        // A whole row's "$" is read as a column's first.
        std::pair<int, std::string> r1{m[4].length() ? std::stoi(m[4]) : 0,
                                       m[2].length() ? m[3].str() : m[1].str() + m[3].str()},
            r2{m[8].length() ? std::stoi(m[8]) : 0,
               m[6].length() ? m[7].str() : m[5].str() + m[7].str()};
        if (!m[2].length()) c1.second.clear();
        if (!m[6].length()) c2.second.clear();
        auto colKey = [](const std::pair<std::string, std::string>& c) {
            return std::make_pair(Column(c.first.empty() ? "A" : c.first), c.second);
        };
        if (colKey(c2) < colKey(c1)) std::swap(c1, c2);
        if (r2 < r1) std::swap(r1, r2);
        auto corner = [](const std::pair<std::string, std::string>& c,
                         const std::pair<int, std::string>& r) {
            std::string s;
            if (!c.first.empty()) s += c.second + c.first;
            if (r.first > 0) s += r.second + std::to_string(r.first);
            return s;
        };
        out += corner(c1, r1) + ":" + corner(c2, r2);
    }
    return out + text.substr(last);
}

// The entry of a package whose name starts with `prefix`; "" when none.
std::string PackageEntry(const std::string& package, const std::string& prefix) {
    TMemoryStream stream(package);
    TXLSZipArchive zip;
    zip.OpenRead(stream);
    for (int i = 0; i < zip.Count(); ++i) {
        if (U8(zip.GetItems(i)->GetName()).rfind(prefix, 0) != 0) continue;
        TMemoryStream out;
        zip.GetItems(i)->SaveToStream_(out);
        return out.AsString();
    }
    return "";
}

int32_t SheetIndex(DARAViroZuzudER5& book, const std::string& name) {
    for (int32_t i = 0; i < book.Count(); ++i)
        if (U8(book.GetItems(i)->GetName()) == name) return i;
    ADD_FAILURE() << "no sheet " << name;
    return 0;
}

// ---- moves, reversed areas and formulas naming another workbook --------------------------------

TEST(OfficeFixtures, MovesReplaceTheirDestinationAsLibreOfficeMakesThem) {
    const std::vector<Case> cases = ReadCases("moves.txt");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        DARAViroZuzudER5 book;
        book.LoadFromFile(W((kFolder / "moves.xlsx").string()));
        const int32_t sheet = SheetIndex(book, "c" + std::to_string(i + 1));
        for (const std::string& action : c.Get("do"))
            Apply(*book.GetItems(sheet), action);
        EXPECT_EQ(SameNumbers(CellsOf(book, sheet)), SameNumbers(Expected(c)));
    }
}

TEST(OfficeFixtures, ReversedAreasCopiedAndEditedAsLibreOfficeDoes) {
    const std::vector<Case> cases = ReadCases("reversed.txt");
    auto inOrder = [](std::vector<std::string> lines) {
        for (std::string& line : lines)
            line = AreasInOrder(line);
        return SameNumbers(lines);
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        DARAViroZuzudER5 book;
        book.LoadFromFile(W((kFolder / "reversed.xlsx").string()));
        const int32_t sheet = SheetIndex(book, "c" + std::to_string(i + 1));
        for (const std::string& action : c.Get("do"))
            Apply(*book.GetItems(sheet), action);
        EXPECT_EQ(inOrder(CellsOf(book, sheet)), inOrder(Expected(c)));
    }
    // The form itself: in order, each column and row with its own mark.
    EXPECT_EQ(AreasInOrder("SUM($B$5:A1)+SUM($C:A)+SUM(3:$1)"), "SUM(A1:$B$5)+SUM(A:$C)+SUM($1:3)");
}

TEST(OfficeFixtures, FormulasNamingAnotherWorkbookFollowTheirSheetsEdits) {
    const std::vector<Case> cases = ReadCases("links.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DARAViroZuzudER5 book;
        book.LoadFromFile(W((kFolder / "links.xlsx").string()));
        const int32_t sheet = SheetIndex(book, c.Get("sheet").at(0));
        for (const std::string& action : c.Get("do"))
            Apply(*book.GetItems(sheet), action);
        std::vector<std::string> formulas;
        for (const std::string& cell : CellsOf(book, sheet))
            if (cell.find(" f:") != std::string::npos) formulas.push_back(cell);
        EXPECT_EQ(formulas, Expected(c));
    }
}

// ---- conditional formats and validations --------------------------------------------------------

std::string SortedAreas(const std::string& sqref) {
    std::istringstream in(sqref);
    std::vector<std::string> areas;
    for (std::string a; in >> a;)
        areas.push_back(a);
    std::sort(areas.begin(), areas.end());
    std::string out;
    for (const std::string& a : areas)
        out += (out.empty() ? "" : " ") + a;
    return out;
}

std::vector<std::string> RulesOf(DARAViroZuzudER5& book, int32_t sheetIndex) {
    TXc12DataWorksheet& sheet = *book.GetItems(sheetIndex)->Xc12Sheet();
    std::vector<std::string> out;
    for (int32_t i = 0; i < sheet.ConditionalFormatting->Count(); ++i) {
        const TXc12ConditionalFormatting& cf = *sheet.ConditionalFormatting->GetItems(i);
        for (int32_t r = 0; r < cf.CfRules.Count(); ++r)
            out.push_back("cf " + SortedAreas(U8(cf.SQRef.GetDelimitedText())) + "|" +
                          U8(cf.CfRules.GetItems(r)->GetFormulas(0)));
    }
    for (int32_t i = 0; i < sheet.DataValidations->Count(); ++i) {
        const TXc12DataValidation& dv = *sheet.DataValidations->GetItems(i);
        out.push_back("dv " + SortedAreas(U8(dv.Sqref.GetDelimitedText())) + "|" + U8(dv.Formula1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(OfficeFixtures, RulesAndValidationsWrittenForTheirTopLeftCellAfterAMove) {
    const std::vector<Case> cases = ReadCases("cfdv.txt");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        DARAViroZuzudER5 book;
        book.LoadFromFile(W((kFolder / "cfdv.xlsx").string()));
        const int32_t sheet = SheetIndex(book, "c" + std::to_string(i + 1));
        for (const std::string& action : c.Get("do"))
            Apply(*book.GetItems(sheet), action);
        std::vector<std::string> expected = Expected(c);
        for (std::string& line : expected)
            line = line.substr(0, 3) + SortedAreas(line.substr(3, line.find('|') - 3)) +
                   line.substr(line.find('|'));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(RulesOf(book, sheet), expected);
    }
}

// ---- a pivot table with a page field ------------------------------------------------------------

TEST(OfficeFixtures, APivotTablesPageFieldAndCacheSourceAsLibreOfficeKeepsThem) {
    const std::vector<Case> cases = ReadCases("pivot.txt");
    int32_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DARAViroZuzudER5 book;
        book.LoadFromFile(W((kFolder / "pivot.xlsx").string()));
        const std::string before = api_test::SheetCells(book, *book.GetItems(1));
        std::vector<std::string> result;
        try {
            for (const std::string& action : c.Get("do"))
                Apply(*book.GetItems(SheetIndex(book, c.Get("sheet").at(0))), action);
        } catch (const VURORException&) {
            result.push_back("refused");
            ++refused;
            // Refused before anything changed.
            EXPECT_EQ(api_test::SheetCells(book, *book.GetItems(1)), before);
        }
        if (result.empty()) {
            TXLSCellArea location;
            ASSERT_TRUE(
                book.GetManager()->FWorksheets->GetItems(1)->PivotTables.GetItems(0)->GetLocation(
                    location));
            result.push_back("location " + U8(CellAreaToAreaStr(location)));
            // The cache's source as the saved package writes it.
            TMemoryStream saved;
            book.SaveToStream(saved);
            const std::string cache =
                PackageEntry(saved.AsString(), "xl/pivotCache/pivotCacheDefinition");
            UnicodeString sheet;
            TXLSCellArea source;
            ASSERT_TRUE(XLSPivotCacheSource(cache, sheet, source));
            EXPECT_EQ(U8(sheet), "Data");
            result.push_back("source " + U8(CellAreaToAreaStr(source)));
        }
        std::sort(result.begin(), result.end());
        EXPECT_EQ(result, Expected(c, ' ', true));
    }
    EXPECT_GE(refused, 4);
}

// ---- number formats -----------------------------------------------------------------------------

TEST(OfficeFixtures, NumbersShowAsLibreOfficeShowsThem) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    const std::vector<Case> cases = ReadCases("numfmt.txt");
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> shown;
        for (const std::string& value : c.Get("value")) {
            sheet.SetAsFloat(0, 0, std::stod(value));
            sheet.GetCell(0, 0)->SetNumberFormat(W(c.Get("code").at(0)));
            shown.push_back(value + " " + U8(sheet.GetAsFmtString(0, 0)));
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, Expected(c));
    }
    // The built-in time format that times get, as LibreOffice shows it.
    sheet.SetAsDateTime(1, 0, 1.0 / 24);
    EXPECT_EQ(U8(sheet.GetAsFmtString(1, 0)), "1:00");
    FormatSettings = saved;
}

// ---- values read leniently ----------------------------------------------------------------------

TEST(OfficeFixtures, OneBadValueReadsAsLibreOfficeReadsIt) {
    const std::vector<Case> cases = ReadCases("values.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        book.LoadFromFile(W((kFolder / "values.xlsx").string()));
        TXLSWorksheet& sheet = *book.GetItems(SheetIndex(book, c.Get("sheet").at(0)));
        std::vector<std::string> shown;
        std::istringstream refs(c.Get("cells").at(0));
        for (std::string ref; refs >> ref;) {
            const TXLSCellPos p = Cell(ref);
            shown.push_back(ref + " " + U8(sheet.GetAsString(p.Col, p.Row)));
        }
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, Expected(c));
        // The shared string and the date told of with their sheet and cell;
        // the unknown error is of an error's shape and kept without a word.
        int32_t told = 0;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            told += item.Code == kErrCellValueRead &&
                    U8(item.Text).find("sheet \"Data\", cell ") != std::string::npos;
        EXPECT_EQ(told, 2);
    }
}

} // namespace office_fixtures_test
