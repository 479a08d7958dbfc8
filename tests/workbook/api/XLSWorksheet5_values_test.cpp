// Typed getters of the worksheet, the A1 forms of the setters, lists of
// values, the read-only format view and the date test.
#include <gtest/gtest.h>

#include "workbook_fixture.h"

using namespace api_test;

namespace {

TEST(SheetValues, BooleansAndErrorsReadOnlyFromTheirCells) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsBoolean(0, 0, true);
    ws.SetAsString(1, 0, u"false");
    ws.SetAsString(2, 0, u"yes");
    ws.SetAsError(3, 0, errDiv0);
    ws.SetAsFloat(4, 0, 1);
    EXPECT_TRUE(ws.GetAsBoolean(0, 0));
    EXPECT_FALSE(ws.GetAsBoolean(1, 0));
    EXPECT_EQ(ws.GetAsError(3, 0), errDiv0);
    for (auto [col, row] : {std::pair{2, 0}, {4, 0}, {9, 9}}) {
        try {
            ws.GetAsBoolean(col, row);
            ADD_FAILURE() << col;
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), "Cell is missing/is of wrong type");
        }
    }
    EXPECT_THROW(ws.GetAsError(4, 0), VURORException);
}

TEST(SheetValues, IntegersRoundHalvesToEven) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    const std::pair<double, int32_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.49, 1}};
    for (auto [value, want] : cases) {
        ws.SetAsFloat(0, 0, value);
        EXPECT_EQ(ws.GetAsInteger(0, 0), want) << value;
    }
    ws.SetAsBlank(1, 0);
    EXPECT_TRUE(ws.GetAsBlank(1, 0));
    EXPECT_TRUE(ws.GetAsEmpty(1, 0));
    EXPECT_TRUE(ws.GetAsEmpty(2, 0));
    EXPECT_FALSE(ws.GetAsEmpty(0, 0));
}

TEST(SheetValues, ReferencesThatDoNotParseStoreNothingAndWarn) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsStringRef(u"B3", u"here");
    EXPECT_EQ(ws.GetAsString(1, 2), u"here");
    EXPECT_EQ(ws.GetAsStringRef(u"B3"), u"here");
    ws.SetAsFloatRef(u"A0", 5);
    ws.SetAsDateTimeRef(u"nonsense", 45000);
    ASSERT_EQ(book.Errors().ErrorList().size(), 2u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3004);
    EXPECT_EQ(ws.GetAsStringRef(u""), u"");
    ws.Cells()->CalcDimensions();
    EXPECT_EQ(ws.Cells()->Dimension().Row2, 2);
}

TEST(SheetValues, ListsOverwriteWithoutShifting) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 3, u"old");
    ws.InsertStringColValues(0, 1, {u"a", u"b", u"c"});
    ws.InsertFloatRowValues(1, 0, {1, 2});
    EXPECT_EQ(ws.GetAsString(0, 3), u"c");
    EXPECT_EQ(ws.GetAsString(0, 4), u"");
    EXPECT_EQ(ws.GetAsFloat(2, 0), 2.0);
}

TEST(SheetValues, TheFormatViewAndDates) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"x");
    ws.GetCell(0, 0)->SetFontColor(0x00FF00);
    TXLSFormattedCell* f = ws.GetCellFormat(0, 0);
    EXPECT_EQ(f->GetFontColor().ColorType, exctRgb);
    EXPECT_EQ(f->GetFontColor().OrigRGB, 0x00FF00u);
    EXPECT_EQ(ws.GetCellFormat(5, 5)->XF()->GetIndex(), 0);
    EXPECT_EQ(ws.GetCellFormat(5, 5), f);

    struct Case {
        const char16_t* format;
        bool date;
    } cases[] = {{u"yyyy-mm-dd", true},     {u"[h]:mm", true},      {u"0.00", false},
                 {u"\"days\" 0", false},    {u"hh:mm AM/PM", true}, {u"#,##0;[Red]-#,##0", false},
                 {u"[$-409]General", false}};
    int32_t row = 1;
    for (const Case& c : cases) {
        ws.SetAsFloat(0, row, 45000);
        ws.GetCell(0, row)->SetNumberFormat(c.format);
        EXPECT_EQ(ws.GetIsDateTime(0, row), c.date) << U8(c.format);
        ++row;
    }
    ws.SetAsDateTime(1, 0, 45000.25);
    EXPECT_TRUE(ws.GetIsDateTime(1, 0));
    ws.SetAsBlank(2, 0);
    EXPECT_FALSE(ws.GetIsDateTime(2, 0));
    EXPECT_FALSE(ws.GetIsDateTime(3, 0));
}

TEST(SheetValues, RepeatedDatesShareTheFormatTheCommandMade) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // Stored formatted cells and empty positions, alternating.
    for (int32_t row = 0; row < 6; ++row) {
        if (row % 2 == 0) {
            ws.SetAsString(0, row, u"x");
            ws.GetCell(0, row)->SetCellColorRGB(0x00FF00);
        }
        ws.SetAsDateTime(0, row, 45000 + row);
    }
    for (int32_t row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ws.GetCellType(0, row), xctFloat);
        EXPECT_EQ(XF(book, CellXF(ws, 0, row))->GetNumFmt()->GetIndex(), 14);
        EXPECT_EQ(ws.GetCell(0, row)->GetFillPatternForeColorRGB(), row % 2 ? 0u : 0x00FF00u);
        EXPECT_EQ(CellXF(ws, 0, row), CellXF(ws, 0, row % 2));
    }
    // A format freed and its slot reused by another format is not taken for
    // the date format made before.
    for (int32_t row = 0; row < 6; ++row)
        ws.GetCell(0, row)->SetDefaultFormat();
    for (int32_t i = 0; i < 60; ++i) { // compaction runs every 25th edit
        ws.SetAsString(5, 0, u"y");
        ws.GetCell(5, 0)->SetFontSize(8 + i % 5);
    }
    ws.SetAsDateTime(1, 0, 45000.5);
    EXPECT_EQ(XF(book, CellXF(ws, 1, 0))->GetNumFmt()->GetIndex(), 22);
    ws.SetAsDateTime(1, 1, 45000);
    EXPECT_EQ(XF(book, CellXF(ws, 1, 1))->GetNumFmt()->GetIndex(), 14);
    EXPECT_EQ(ws.GetCell(1, 1)->GetFontSize(), 11.0);
}

TEST(SheetValues, FormulasCompileForTheirCellAndReadBack) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFloat(0, 0, 2);
    ws.SetAsString(1, 1, u"x");
    ws.GetCell(1, 1)->SetFontColor(0xFF0000);
    int32_t red = CellXF(ws, 1, 1);
    ws.SetAsFormula(1, 1, u"SUM(A1:A3)*2");
    EXPECT_EQ(ws.GetCellType(1, 1), xctFloatFormula);
    EXPECT_EQ(ws.GetAsFormula(1, 1), u"SUM(A1:A3)*2");
    EXPECT_EQ(CellXF(ws, 1, 1), red);
    EXPECT_EQ(ws.GetFormulaType(1, 1), xcftNormal);
    ws.SetAsNumFormulaValue(1, 1, 4);
    EXPECT_EQ(ws.GetAsFloat(1, 1), 4.0);
    ws.SetAsStrFormulaValue(1, 1, u"text");
    EXPECT_EQ(ws.GetAsString(1, 1), u"text");

    // A text that does not compile leaves the cell as it was: the error
    // raises, or goes to the error list.
    EXPECT_THROW(ws.SetAsFormula(0, 0, u"SUM("), VURORException);
    book.Errors().SetSaveToList(true);
    ws.SetAsFormula(0, 0, u"SUM(");
    EXPECT_FALSE(book.Errors().ErrorList().empty());
    EXPECT_EQ(ws.GetAsFloat(0, 0), 2.0);
    EXPECT_THROW(ws.GetAsFormula(0, 0), VURORException);
    EXPECT_THROW(ws.GetFormulaType(0, 0), VURORException);
    EXPECT_EQ(ws.GetFormulaType(9, 9), xcftNormal);
    ws.SetAsNumFormulaValue(9, 9, 1); // no cell: nothing
    EXPECT_FALSE(ws.FindCell(9, 9));
    EXPECT_THROW(ws.SetAsNumFormulaValue(0, 0, 1), VURORException);
}

TEST(SheetValues, VariantsGoByTheirKindAndArraysFillAnArea) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsVariant(0, 0, TXLSVariant::Number(xvtCurrency, 12.5));
    ws.SetAsVariant(0, 1, TXLSVariant::Number(xvtByte, 7));
    ws.SetAsVariant(0, 2, TXLSVariant::Number(xvtDate, 45000));
    ws.SetAsVariant(0, 3, TXLSVariant::Bool(true));
    ws.SetAsVariant(0, 4, TXLSVariant::String(u"text"));
    TXLSVariant empty;
    ws.SetAsVariant(0, 5, empty);
    EXPECT_EQ(ws.GetAsFloat(0, 0), 12.5);
    EXPECT_EQ(ws.GetAsFloat(0, 1), 7.0);
    EXPECT_TRUE(ws.GetIsDateTime(0, 2));
    EXPECT_EQ(ws.GetCellType(0, 3), xctBoolean);
    EXPECT_EQ(ws.GetAsString(0, 4), u"text");
    EXPECT_EQ(ws.GetCellType(0, 5), xctString);

    EXPECT_EQ(ws.GetAsVariant(0, 0).Type, xvtDouble);
    EXPECT_EQ(ws.GetAsVariant(0, 3).Boolean, true);
    EXPECT_EQ(ws.GetAsVariant(9, 9).Type, xvtInteger);
    ws.SetAsError(1, 0, errNA);
    EXPECT_EQ(ws.GetAsVariant(1, 0).Text, u"#N/A");

    // A 2 x 3 array (low bounds 1 and 0): across first, then down.
    TXLSVariant grid;
    grid.Type = xvtArray;
    grid.Lengths = {2, 3};
    grid.LowBounds = {1, 0};
    for (int i = 0; i < 6; ++i)
        grid.Items.push_back(TXLSVariant::Number(xvtDouble, i));
    ws.SetAsVariant(3, 0, grid);
    EXPECT_EQ(ws.GetAsFloat(4, 0), 1.0);
    EXPECT_EQ(ws.GetAsFloat(3, 2), 4.0);
    grid.Lengths = {6};
    grid.LowBounds = {0};
    ws.SetAsVariant(6, 0, grid);
    EXPECT_EQ(ws.GetAsFloat(6, 5), 5.0);
    grid.Lengths = {1, 2, 3};
    grid.LowBounds = {0, 0, 0};
    ws.SetAsVariant(8, 0, grid);
    EXPECT_FALSE(ws.FindCell(8, 0));
    ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3005);
}

TEST(SheetValues, AreasAsArrayTextAndRandomFills) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.InsertStringRowValues(0, 0, {u"a", u"b"});
    ws.InsertFloatRowValues(0, 1, {1, 2.5});
    EXPECT_EQ(ws.GetAsArray(0, 0, 1, 1, 100), u"{\"a\",\"b\";\"1\",\"2.5\"}");
    // Past the length the rest of the row, then the rows after the row
    // separator, are left out; the brace always closes.
    EXPECT_EQ(ws.GetAsArray(0, 0, 1, 1, 3), u"{\"a\";}");

    ws.FillRandom(u"C1:D50", 3);
    for (int32_t row = 0; row < 50; ++row)
        for (int32_t col = 2; col <= 3; ++col) {
            double v = ws.GetAsFloat(col, row);
            EXPECT_TRUE(v == 0 || v == 1 || v == 2) << v;
        }
    ws.FillRandom(u"not an area", 3);
    EXPECT_FALSE(ws.FindCell(4, 0));
}

} // namespace
