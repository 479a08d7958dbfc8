// Row and column edits against LibreOffice making the same edits on the same
// file: areas written with their corners reversed, and the location of a
// pivot table that LibreOffice made.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "office_jobs.h"
#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/model/XLSFormula5.h"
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
        u"SUM(A2:A1)",    u"SUM($A$3:$A$1)", u"SUM(B1:A1)",
        u"SUM(A$3:$A1)",  u"SUM(C3:A1)",     u"SUM(3:1)",
        u"SUM(A9:A4)",    u"SUM(C:B)",       u"SUMIFS(O2:O1,N2:N1,\"x\")",
        u"SUM(Data!B5:B2)", u"A5+C2",
    };
    for (int32_t i = 0; i < int32_t(std::size(onData)); ++i)
        data.Cells()->AddFormula(10, i, onData[i], 0.0);
    const char16_t* onOther[] = {u"SUM(Data!A5:A2)", u"SUM(Data!$C$1:$A$1)",
                                 u"SUM(Data!B3:A2)"};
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
        EXPECT_EQ(Formulas(engine), Formulas(theirs));
    }
}

// ---- pivot tables ----------------------------------------------------------------------------

std::filesystem::path PivotFile() {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" /
           "pivot_libreoffice.xlsx";
}

// The location of the first sheet's pivot table ("" when it has none).
std::string PivotLocation(DARAViroZuzudER5& book) {
    const TXc12PivotTableDefinitions& tables = book.GetManager()->FWorksheets->GetItems(0)->PivotTables;
    TXLSCellArea area;
    if (tables.Count() == 0 || !tables.GetItems(0)->GetLocation(area)) return "";
    return U8(CellAreaToAreaStr(area));
}

// LibreOffice's pivot table (at D3:E7, its data at A1:B7) through the edits
// LibreOffice makes: each location the engine writes is LibreOffice's, and
// each edit that LibreOffice refuses because it would cut the table the
// engine refuses too, leaving the workbook as it was. The cache stays as it
// was read.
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
        for (auto& [name, data] : ReadZip(read_file(saved))) {
            if (name.rfind("xl/pivotCache/pivotCacheDefinition", 0) == 0) {
                EXPECT_EQ(data, cache);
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
    for (const auto& insert : {std::function<void(TXLSWorksheet&)>(
                                   [](TXLSWorksheet& s) { s.InsertRows(7, 1); }),
                               std::function<void(TXLSWorksheet&)>(
                                   [](TXLSWorksheet& s) { s.InsertColumns(5, 2); })}) {
        DARAViroZuzudER5 book;
        book.LoadFromFile(W(PivotFile().string()));
        insert(*book.GetItems(0));
        EXPECT_EQ(PivotLocation(book), "D3:E7");
    }
}

} // namespace structure_office_test
