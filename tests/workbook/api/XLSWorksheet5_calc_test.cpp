// The worksheet's calculation calls, relative cells and pivot tables.
#include <gtest/gtest.h>

#include "tests/common/temp_dir.h"
#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSPivotTables5.h"
#include "workbook/api/XLSRelCells5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook_fixture.h"

namespace XLSWorksheet5_calc_test {

using namespace api_test;

namespace {

TEST(SheetCalc, AFormulaCalculatesAsTextWithoutStoringIt) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFloat(0, 0, 2);
    ws.SetAsFormula(1, 0, u"A1*21");
    ws.SetAsString(2, 0, u"not a formula");
    EXPECT_EQ(U8(ws.CalculateAsString(1, 0)), "42");
    EXPECT_EQ(ws.GetAsFloat(1, 0), 0); // nothing stored
    const TXLSVariant v = ws.Calculate(1, 0);
    EXPECT_EQ(v.Type, xvtString);
    EXPECT_EQ(U8(v.Text), "42");
    EXPECT_EQ(U8(ws.CalculateEx(1, 0, true).Text), "42");
    EXPECT_EQ(U8(ws.CalculateAsString(2, 0)), "");
    EXPECT_EQ(U8(ws.CalculateAsString(9, 9)), "");
    // The sheet's calculation stores every result.
    ws.Calculated(true);
    ws.CalculateSheet();
    EXPECT_EQ(ws.GetAsFloat(1, 0), 42);
}

// A formula held as text (as read from a file) is compiled first.
TEST(SheetCalc, TextFormulasAreCompiledFirst) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.Cells()->AddFormula(0, 0, u"1+1", 0.0);
    ws.Cells()->AddFormula(0, 1, u"A1*3", 0.0);
    EXPECT_FALSE(ws.Cells()->IsFormulaCompiled(0, 1));
    EXPECT_EQ(U8(ws.CalculateAsString(0, 1)), "0"); // A1's cached value: not calculated
    EXPECT_TRUE(ws.Cells()->IsFormulaCompiled(0, 1));
    book.Calculate();
    EXPECT_EQ(ws.GetAsFloat(0, 1), 6);
}

TEST(SheetCalc, RelativeCellsReachTheirAreaFromItsCorner) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"My Sheet");
    const struct {
        const char* how;
        std::unique_ptr<TXLSRelCellsImpl> cells;
        const char* ref;
        int32_t width, height;
    } cases[] = {
        {"corners", ws.CreateRelativeCells(3, 4, 1, 2), "'My Sheet'!$B$3:$D$5", 3, 3},
        {"cell", ws.CreateRelativeCells(1, 2), "'My Sheet'!$B$3", 1, 1},
        {"area", ws.CreateRelativeCells(SetCellArea(1, 2, 2, 3)), "'My Sheet'!$B$3:$C$4", 2, 2},
        {"text", ws.CreateRelativeCells(u"B3:C3"), "'My Sheet'!$B$3:$C$3", 2, 1},
        {"sheet", ws.CreateRelativeCells(), "'My Sheet'!$A$1:$XFD$1048576", 16384, 1048576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_TRUE(c.cells->Assigned());
        EXPECT_EQ(c.cells->Sheet(), &ws);
        EXPECT_EQ(U8(c.cells->GetRef()), c.ref);
        EXPECT_EQ(c.cells->Width(), c.width);
        EXPECT_EQ(c.cells->Height(), c.height);
    }
    TXLSRelCellsImpl& cells = *cases[0].cells;
    cells.SetAsFloat(0, 0, 5);
    cells.SetAsString(2, 2, u"corner");
    cells.SetAsFormula(1, 0, u"B3*2");
    EXPECT_EQ(ws.GetAsFloat(1, 2), 5);
    EXPECT_EQ(U8(ws.GetAsString(3, 4)), "corner");
    EXPECT_EQ(U8(cells.GetAsFormula(1, 0)), "B3*2");
    EXPECT_EQ(cells.GetCellType(2, 2), xctString);
    EXPECT_EQ(cells.GetAsFloat(0, 0), 5);
    EXPECT_THROW(cells.GetAsString(3, 0), VURORException); // outside the area
    EXPECT_THROW(cells.SetAsFloat(-1, 0, 1), VURORException);
    cells.BeginFormat().Fill().BgColor().SetRGB(0x00FF00);
    cells.ApplyFormat();
    EXPECT_EQ(ws.GetCell(2, 3)->GetCellColorRGB(), 0x00FF00u); // a blank made
    cells.ClearCells();
    EXPECT_EQ(ws.GetCellType(1, 2), xctNone);
    // A reference with a sheet of the workbook, quotes and all.
    EXPECT_TRUE(cells.SetRef(u"'My Sheet'!A1:A2"));
    EXPECT_EQ(cells.Height(), 2);
    EXPECT_FALSE(cells.SetRef(u"Nowhere!A1"));
    EXPECT_FALSE(cells.SetRef(u"not a reference"));
    EXPECT_EQ(cells.Height(), 2);
    TXLSRelCellsImpl unbound;
    EXPECT_FALSE(unbound.Assigned());
    EXPECT_THROW(unbound.GetAsString(0, 0), VURORException);
}

// Relative cells the model registered while reading are bound to their
// sheet and area after the read; a reference into another workbook, or to a
// sheet the workbook lacks, is left alone; the registration list empties.
TEST(SheetCalc, RelativeCellsOfAReadAreBound) {
    DARAViroZuzudER5 source;
    source.GetItems(0)->SetName(u"Data Sheet");
    TMemoryStream package;
    source.SaveToStream(package);
    std::vector<std::unique_ptr<TXLSObject>> made;
    // The reader makes them through the image store while it reads; here
    // they are made just before the workbook's after-read work.
    std::vector<UnicodeString> refs = {u"'Data Sheet'!B2:C3", u"[1]Data!A1", u"Other!A1",
                                       u"NoSheetPart"};
    struct Hooked : DARAViroZuzudER5 {
        std::vector<UnicodeString>* refs = nullptr;
        std::vector<std::unique_ptr<TXLSObject>>* made = nullptr;
        void AfterRead() override {
            for (const UnicodeString& r : *refs)
                made->emplace_back(GetManager()->FGrManager->CreateRelativeCells(r));
            DARAViroZuzudER5::AfterRead();
        }
    } hooked;
    hooked.refs = &refs;
    hooked.made = &made;
    package.SetPosition(0);
    hooked.LoadFromStream(package);
    ASSERT_EQ(made.size(), 4u);
    auto* first = dynamic_cast<TXLSRelCellsImpl*>(made[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Assigned());
    EXPECT_EQ(first->Sheet(), hooked.GetItems(0));
    EXPECT_EQ(first->Width(), 2);
    EXPECT_EQ(first->Area().Row1, 1);
    for (size_t i = 1; i < made.size(); ++i)
        EXPECT_FALSE(dynamic_cast<TXLSRelCellsImpl*>(made[i].get())->Assigned()) << i;
    EXPECT_TRUE(hooked.GetManager()->FVirtualCells.empty());
}

// A pivot cache made over an area: a field per column named by the first
// row, its distinct items below, numbers with their range.
TEST(SheetCalc, APivotCacheOverAnArea) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"Kind");
    ws.SetAsString(1, 0, u"Length");
    const char16_t* kinds[] = {u"Wall", u"Slab", u"Wall", u"Beam"};
    const double lengths[] = {4, 2.5, 6, 1};
    for (int32_t r = 0; r < 4; ++r) {
        ws.SetAsString(0, r + 1, kinds[r]);
        ws.SetAsFloat(1, r + 1, lengths[r]);
    }
    ws.MakePivotTable(0, 0, 2, 4);
    TXLSPivotTables& tables = *ws.GetPivotTables();
    ASSERT_EQ(tables.Count(), 1);
    const TXLSPivotTable& cache = *tables.Items(0);
    EXPECT_EQ(cache.Definition, nullptr);
    ASSERT_EQ(cache.Fields.size(), 3u);
    EXPECT_EQ(U8(cache.Fields[0].Name), "Kind");
    EXPECT_EQ(cache.Fields[0].Items.size(), 3u); // Wall, Slab, Beam
    EXPECT_FALSE(cache.Fields[0].Numeric);
    EXPECT_EQ(U8(cache.Fields[1].Name), "Length");
    EXPECT_TRUE(cache.Fields[1].Numeric);
    EXPECT_EQ(cache.Fields[1].Min, 1);
    EXPECT_EQ(cache.Fields[1].Max, 6);
    EXPECT_EQ(U8(cache.Fields[2].Name), "Column3"); // an empty heading
    EXPECT_THROW(ws.MakePivotTable(0, 0, 1, 0), VURORException); // one row only
    // The list over the sheet's definitions starts empty again.
    ws.EditPivotTables();
    EXPECT_EQ(tables.Count(), 0);
}

// The list over a read workbook's pivot tables: each table's place, and the
// cells its cache reads, as relative cells.
TEST(SheetCalc, ThePivotTablesOfARead) {
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(std::string(TAVRO_SOURCE_DIR) +
                        "/tests/data/workbook/producers/pivot_libreoffice.xlsx"));
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.EditPivotTables();
    TXLSPivotTables& tables = *ws.GetPivotTables();
    ASSERT_EQ(tables.Count(), 1);
    const TXLSPivotTable& table = *tables.Items(0);
    EXPECT_EQ(table.Definition, ws.Xc12Sheet()->PivotTables.GetItems(0));
    ASSERT_NE(table.Destination, nullptr);
    EXPECT_EQ(U8(table.Destination->GetRef()), "Sheet1!$D$3:$E$7");
    ASSERT_NE(table.Source, nullptr);
    EXPECT_EQ(table.Source->Sheet(), &ws);
    EXPECT_EQ(U8(table.Source->GetRef()), "Sheet1!$A$1:$B$7");
    EXPECT_EQ(U8(table.Source->GetAsString(0, 0)), U8(ws.GetAsString(0, 0)));
    // Making it again replaces the list.
    ws.EditPivotTables();
    EXPECT_EQ(tables.Count(), 1);
}

TEST(SheetCalc, ACacheDefinitionNamesItsWorksheetSource) {
    const struct {
        const char* part;
        bool found;
        const char* sheet;
        const char* ref;
    } cases[] = {
        {"<pivotCacheDefinition><cacheSource type=\"worksheet\"><worksheetSource "
         "ref=\"A1:C10\" sheet=\"Data &amp; more\"/></cacheSource>",
         true, "Data & more", "A1:C10"},
        {"<x:worksheetSource sheet='S' ref='B2'/>", true, "S", "B2"},
        {"<cacheSource type=\"worksheet\"><worksheetSource name=\"Table1\"/>", false, "", ""},
        {"<cacheSource type=\"external\"/>", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        UnicodeString sheet, ref;
        EXPECT_EQ(XLSPivotCacheWorksheetSource(c.part, sheet, ref), c.found) << c.part;
        if (c.found) {
            EXPECT_EQ(U8(sheet), c.sheet);
            EXPECT_EQ(U8(ref), c.ref);
        }
    }
}

} // namespace

} // namespace XLSWorksheet5_calc_test
