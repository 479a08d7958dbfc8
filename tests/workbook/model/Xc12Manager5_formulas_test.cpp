// Formulas compiled against the workbook model: sheets, defined names (global,
// local and built-in) and the tables of a sheet, through the formula handler.
#include <gtest/gtest.h>

#include "tests/workbook/model/model_fixture.h"
#include "workbook/model/XLSFormula5.h"

using model_test::Model;

namespace {

struct ModelFormulas : ::testing::Test {
    Model m;
    TXLSFormulaHandler handler{m.manager};

    void SetUp() override {
        m.manager.FWorksheets->Add(-1)->Name = u"Sheet1";
        m.manager.FWorksheets->Add(-1)->Name = u"O'Neil";
        TXc12Table* table = m.manager.FWorksheets->GetItems(1)->Tables.Add();
        table->Name = u"Sales";
        table->Ref = SetCellArea(0, 0, 1, 9);
        table->HeaderRowCount = 1;
        table->TableColumns.Add()->Name = u"Region";
        table->TableColumns.Add()->Name = u"Amount";
        m.manager.FWorkbook->DefinedNames->Add(u"Total", -1);
        m.manager.FWorkbook->DefinedNames->Add(u"Total", 1);
        m.manager.FWorkbook->DefinedNames->Add(bnPrintArea, 0);
    }

    std::string RoundTrip(const char16_t* formula, int32_t sheet,
                          std::vector<uint8_t>* out = nullptr) {
        std::vector<uint8_t> ptgs;
        try {
            if (handler.EncodeFormula(formula, ptgs, sheet, 0, 0, true) == 0) return "(failed)";
        } catch (const VURORException&) {
            return "(failed)";
        }
        if (out) *out = ptgs;
        const UnicodeString s =
            handler.DecodeFormula(nullptr, sheet, ptgs.data(), int32_t(ptgs.size()), true);
        return std::string(s.begin(), s.end());
    }
};

TEST_F(ModelFormulas, SheetsNamesAndTablesResolve) {
    EXPECT_EQ(RoundTrip(u"SUM('O''Neil'!A1:B2)+Sheet1!C3", 0), "SUM('O''Neil'!A1:B2)+Sheet1!C3");
    EXPECT_EQ(RoundTrip(u"SUM(Sales[Amount])", 0), "SUM(Sales[Amount])");
    EXPECT_EQ(RoundTrip(u"Sales[[#Headers],[Region]]", 1), "Sales[[#Headers],[Region]]");
    std::vector<uint8_t> ptgs;
    std::vector<int32_t> names;
    EXPECT_EQ(RoundTrip(u"_xlnm.Print_Area", 0, &ptgs), "_xlnm.Print_Area");
    EXPECT_TRUE(TXLSFormulaHandler::CollectNames(names, ptgs.data(), int32_t(ptgs.size())));
    EXPECT_EQ(names, std::vector<int32_t>{2});
    EXPECT_EQ(RoundTrip(u"Sales[Missing]", 0), "(failed)");
    EXPECT_EQ(RoundTrip(u"Nowhere!A1", 0), "(failed)");
}

TEST_F(ModelFormulas, ALocalNameHidesTheGlobalOne) {
    std::vector<uint8_t> onSheet0, onSheet1;
    EXPECT_EQ(RoundTrip(u"total*2", 0, &onSheet0), "Total*2");
    EXPECT_EQ(RoundTrip(u"Total*2", 1, &onSheet1), "Total*2");
    std::vector<int32_t> names0, names1;
    TXLSFormulaHandler::CollectNames(names0, onSheet0.data(), int32_t(onSheet0.size()));
    TXLSFormulaHandler::CollectNames(names1, onSheet1.data(), int32_t(onSheet1.size()));
    EXPECT_EQ(names0, std::vector<int32_t>{0});
    EXPECT_EQ(names1, std::vector<int32_t>{1});
}

TEST_F(ModelFormulas, TablesOfASheet) {
    const TXLSFormulaWorkbook& wb = m.manager;
    EXPECT_EQ(wb.SheetTables(0), nullptr);
    EXPECT_EQ(wb.SheetTables(7), nullptr);
    const TXLSFormulaTables* tables = wb.SheetTables(1);
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->FindTable(u"sales"), 0);
    EXPECT_EQ(tables->FindTableAt(1, 9), 0);
    EXPECT_EQ(tables->FindTableAt(2, 9), -1);
    EXPECT_EQ(tables->FindColumn(0, u"AMOUNT"), 1);
    EXPECT_EQ(tables->ColumnName(0, 0), u"Region");
    EXPECT_THROW(tables->GetTable(1), VURORException);
    EXPECT_THROW(wb.SheetName(2), VURORException);
}

} // namespace
