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

// Formulas name other workbooks through the workbook's external links: a
// book the workbook has no link to gets one (its file name, or its path as
// a file URL), with the sheets the formulas name; a formula that does not
// compile leaves none behind. Files write "[n]", users see the book.
TEST_F(ModelFormulas, OtherWorkbooksThroughTheExternalLinks) {
    std::vector<uint8_t> ptgs;
    EXPECT_EQ(RoundTrip(u"[Book2.xlsx]Sheet1!A1+A3", 0, &ptgs), "[1]Sheet1!A1+A3");
    ASSERT_EQ(m.manager.ExternalBookCount(), 1);
    const TXc12DataXLink& link = *m.manager.FXLinks->GetItems(0);
    EXPECT_EQ(link.ExternalBook.FileName, u"Book2.xlsx");
    EXPECT_EQ(link.ExternalBook.SheetNames, std::vector<UnicodeString>{u"Sheet1"});
    EXPECT_EQ(handler.DecodeFormula(nullptr, 0, ptgs.data(), int32_t(ptgs.size()), false),
              u"[Book2.xlsx]Sheet1!A1+A3");
    // The same book again, by another of its sheets and by its number.
    EXPECT_EQ(RoundTrip(u"SUM([book2.xlsx]Data!B1:B3)", 0), "SUM([1]Data!B1:B3)");
    EXPECT_EQ(RoundTrip(u"[1]Sheet1!C1", 0), "[1]Sheet1!C1");
    EXPECT_EQ(m.manager.ExternalBookCount(), 1);
    EXPECT_EQ(link.ExternalBook.SheetNames.size(), 2u);
    // A book of another folder.
    EXPECT_EQ(RoundTrip(u"'/data/q1/[Other.xlsx]Data'!B2", 0, &ptgs), "[2]Data!B2");
    EXPECT_EQ(m.manager.FXLinks->GetItems(1)->ExternalBook.FileName, u"file:///data/q1/Other.xlsx");
    EXPECT_EQ(handler.DecodeFormula(nullptr, 0, ptgs.data(), int32_t(ptgs.size()), false),
              u"'/data/q1/[Other.xlsx]Data'!B2");
    // Not compiled: no link stays behind.
    EXPECT_EQ(RoundTrip(u"[New.xlsx]S!A1+Nowhere!A1", 0), "(failed)");
    EXPECT_EQ(m.manager.ExternalBookCount(), 2);
    // The formula's own references follow an inserted row; the other book's do not.
    ptgs.clear();
    handler.EncodeFormula(u"[Book2.xlsx]Sheet1!A1+A3", ptgs, 0, 0, 0, true);
    handler.AdjustCellRowsChanged(ptgs.data(), int32_t(ptgs.size()), 0, 1, 1);
    EXPECT_EQ(handler.DecodeFormula(nullptr, 0, ptgs.data(), int32_t(ptgs.size()), true),
              u"[1]Sheet1!A1+A4");
}
