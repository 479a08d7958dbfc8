// Copies between the sheets of a workbook and from another workbook, and the
// workbook's forms of the worksheets' row, column and cell edits.
#include <gtest/gtest.h>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_copy_test {

using namespace api_test;

namespace {

// Several areas are refused with warning 6004 ("Copy"); one area is copied
// with everything a copy between sheets carries.
TEST(WorkbookCopy, AnAreaListCopiesOneAreaOnly) {
    DARAViroZuzudER5 book;
    book.Add();
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& src = *book.GetItems(0);
    src.SetAsFloat(0, 0, 1);
    src.SetAsFormula(1, 0, u"A1*2");
    TCellAreas two;
    two.Add(0, 0, 1, 0);
    two.Add(3, 3, 3, 3);
    EXPECT_FALSE(book.CopyCells(0, two, 1, 2, 2));
    ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 6004);
    EXPECT_EQ(U8(book.Errors().ErrorList()[0].Text),
              "W6004: Copy can not be performed on multiple selected areas");
    EXPECT_EQ(book.GetItems(1)->GetCellType(2, 2), xctNone);
    TCellAreas one;
    one.Add(0, 0, 1, 0);
    EXPECT_TRUE(book.CopyCells(0, one, 1, 2, 2));
    EXPECT_EQ(book.GetItems(1)->GetAsFloat(2, 2), 1);
    EXPECT_EQ(U8(book.GetItems(1)->GetAsFormula(3, 2)), "C3*2"); // adjusted
}

// Cells of another workbook: values of every kind, formats found in this
// style sheet or added, formulas by their text with relative references
// moved and their cached results, row heights of rows both sheets have,
// and the merged areas within the area.
TEST(WorkbookCopy, CellsFromAnotherWorkbook) {
    DARAViroZuzudER5 source, dest;
    TXLSWorksheet& s = *source.GetItems(0);
    s.SetAsFloat(0, 0, 1.5);
    s.SetAsString(1, 0, u"text");
    s.SetAsBoolean(2, 0, true);
    s.SetAsError(3, 0, errNA);
    s.SetAsBlank(4, 0);
    s.SetAsFormula(0, 1, u"A1+$A$1");
    s.SetAsNumFormulaValue(0, 1, 3);
    s.SetAsFormula(1, 1, u"B1&\"!\"");
    s.SetAsStrFormulaValue(1, 1, u"text!");
    s.GetCell(0, 0)->SetFontColor(0xFF0000);
    s.GetCell(1, 0)->SetCellColorRGB(0x00FF00);
    s.GetRows()->GetItems(0)->SetHeight(600);
    s.MergeCells(2, 1, 3, 2);
    TXLSWorksheet& d = *dest.GetItems(0);
    d.GetRows()->GetItems(4)->SetHeight(450); // row 5 has a header
    const int32_t formats = dest.GetManager()->FStyleSheet->FXFs->Count();
    dest.CopyCells(source, 0, 0, 0, 4, 2, 0, 1, 4, false);

    EXPECT_EQ(d.GetAsFloat(1, 4), 1.5);
    EXPECT_EQ(U8(d.GetAsString(2, 4)), "text");
    EXPECT_TRUE(d.GetAsBoolean(3, 4));
    EXPECT_EQ(d.GetAsError(4, 4), errNA);
    EXPECT_EQ(d.GetCellType(5, 4), xctBlank);
    EXPECT_EQ(U8(d.GetAsFormula(1, 5)), "B5+$A$1");
    EXPECT_EQ(d.GetAsFloat(1, 5), 3);
    EXPECT_EQ(U8(d.GetAsFormula(2, 5)), "C5&\"!\"");
    EXPECT_EQ(U8(d.GetAsString(2, 5)), "text!");
    EXPECT_EQ(d.GetCell(1, 4)->GetFontColor(), 0xFF0000u);
    EXPECT_EQ(d.GetCell(2, 4)->GetCellColorRGB(), 0x00FF00u);
    EXPECT_GT(dest.GetManager()->FStyleSheet->FXFs->Count(), formats);
    EXPECT_EQ(d.GetRows()->GetItems(4)->GetHeight(), 600); // both rows have headers
    EXPECT_EQ(d.GetRows()->GetItems(5)->GetHeight(), 300); // the destination has none
    const TXc12MergedCells& merged = *d.Xc12Sheet()->MergedCells;
    ASSERT_EQ(merged.Count(), 1);
    EXPECT_EQ(U8(merged.GetItems(0)->GetAsString()), "D6:E7");
    // The copied formulas compile against this workbook.
    dest.CompileFormulas();
    EXPECT_TRUE(d.Cells()->IsFormulaCompiled(1, 5));
    EXPECT_TRUE(d.Cells()->CheckIntegrity(nullptr));

    // With noFormat the destination's formats stay.
    dest.CopyCells(source, 0, 0, 0, 0, 0, 0, 0, 0, true);
    EXPECT_EQ(d.GetAsFloat(0, 0), 1.5);
    EXPECT_EQ(d.GetCell(0, 0)->GetFontColor(), 0u);
}

// A whole sheet of another workbook: sheet format, cells from A1, column
// records with their formats, row headers.
TEST(WorkbookCopy, ASheetFromAnotherWorkbook) {
    DARAViroZuzudER5 source, dest;
    TXLSWorksheet& s = *source.GetItems(0);
    s.SetAsFloat(2, 3, 7);
    s.SetDefaultRowHeight(400);
    s.GetColumns()->GetItems(2)->SetWidth(5000);
    s.GetColumns()->GetItems(2)->SetFontColor(0x0000FF);
    s.GetRows()->GetItems(3)->SetHeight(700);
    dest.Add();
    dest.CopySheet(source, 0, 1);
    TXLSWorksheet& d = *dest.GetItems(1);
    EXPECT_EQ(d.GetAsFloat(2, 3), 7);
    EXPECT_EQ(d.GetDefaultRowHeight(), 400);
    EXPECT_EQ(d.GetColumns()->GetItems(2)->GetWidth(), 5000);
    EXPECT_EQ(d.GetColumns()->GetItems(2)->GetFontColor(), 0x0000FFu);
    EXPECT_EQ(d.GetRows()->GetItems(3)->GetHeight(), 700);
    EXPECT_TRUE(d.Cells()->CheckIntegrity(nullptr));
}

// The workbook's forms of the worksheets' edits act on the named sheet.
TEST(WorkbookCopy, EditsOfTheNamedSheet) {
    DARAViroZuzudER5 book;
    book.Add();
    TXLSWorksheet& ws = *book.GetItems(1);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            ws.SetAsFloat(c, r, r * 10 + c);
    book.InsertRows(1, 1, 1);     // a row before row 2
    EXPECT_EQ(ws.GetAsFloat(0, 2), 10);
    book.DeleteRows(1, 1, 1);
    EXPECT_EQ(ws.GetAsFloat(0, 1), 10);
    book.InsertColumns(1, 0, 2);  // two columns before A
    EXPECT_EQ(ws.GetAsFloat(2, 0), 0);
    book.DeleteColumns(1, 0, 1);
    EXPECT_EQ(ws.GetAsFloat(0, 0), 0);
    book.ClearRows(1, 3, 3);
    EXPECT_EQ(ws.GetCellType(0, 3), xctNone);
    book.ClearColumns(1, 3, 3);
    EXPECT_EQ(ws.GetCellType(3, 0), xctNone);
    book.DeleteCells(1, 1, 1, 1, 1, XLS_DELETE_ALL);
    EXPECT_EQ(ws.GetCellType(1, 1), xctNone);
    TCellAreaImpl area(2, 2, 2, 2);
    book.DeleteCells(1, area, XLS_DELETE_ALL);
    EXPECT_EQ(ws.GetCellType(2, 2), xctNone);
    TCellAreas areas;
    areas.Add(0, 0, 0, 0);
    areas.Add(2, 0, 2, 0);
    book.DeleteCells(1, areas, XLS_DELETE_ALL);
    EXPECT_EQ(ws.GetCellType(0, 0), xctNone);
    EXPECT_EQ(ws.GetCellType(2, 0), xctNone);
    EXPECT_EQ(ws.GetAsFloat(1, 0), 1);
    EXPECT_EQ(book.GetItems(0)->IsEmpty(), true);
}

// A block moved to another sheet that would cut a merged area of its own
// sheet is refused before anything is copied.
TEST(WorkbookCopy, AMoveThatWouldCutAMergedAreaIsRefusedBeforeTheCopy) {
    DARAViroZuzudER5 book;
    book.Add();
    TXLSWorksheet& src = *book.GetItems(0);
    src.SetAsFloat(0, 0, 1);
    src.SetAsFloat(0, 2, 3);
    src.MergeCells(0, 0, 2, 2); // A1:C3
    src.SetAsFloat(1, 1, 5);    // B2, inside
    EXPECT_THROW(book.MoveCells(0, 1, 1, 1, 1, 1, 0, 0, 1000), VURORException);
    EXPECT_EQ(book.GetItems(1)->GetCellType(0, 0), xctNone);
    EXPECT_EQ(src.GetAsFloat(1, 1), 5);
    ASSERT_EQ(src.Xc12Sheet()->MergedCells->Count(), 1);
    // The whole area moves.
    book.MoveCells(0, 0, 0, 2, 2, 1, 0, 0, 1000);
    EXPECT_EQ(book.GetItems(1)->GetAsFloat(0, 0), 1);
    EXPECT_EQ(src.Xc12Sheet()->MergedCells->Count(), 0);
    ASSERT_EQ(book.GetItems(1)->Xc12Sheet()->MergedCells->Count(), 1);
}

// A copy to another sheet moves each copied formula by its own cell's
// offset, as a copy within a sheet does; with ccoLockStartRow the rows of
// its references stay.
TEST(WorkbookCopy, CopiedFormulasMoveByTheirOwnOffset) {
    struct Case {
        TCopyCellsOptions options;
        const char* c5;
        const char* d5;
        const char* c6;
    };
    const Case cases[] = {
        {(1 << ccoCopyValues) | (1 << ccoAdjustCells), "D5+E5", "E5+F5", "D6+E6"},
        {(1 << ccoCopyValues) | (1 << ccoLockStartRow), "D1+E1", "E1+F1", "D2+E2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        DARAViroZuzudER5 book;
        book.Add();
        TXLSWorksheet& src = *book.GetItems(0);
        src.SetAsFormula(0, 0, u"B1+C1");
        src.SetAsFormula(1, 0, u"C1+D1");
        src.SetAsFormula(0, 1, u"B2+C2");
        book.CopyCells(0, 0, 0, 1, 1, 1, 2, 4, c.options);
        TXLSWorksheet& dest = *book.GetItems(1);
        EXPECT_EQ(U8(dest.GetAsFormula(2, 4)), c.c5);
        EXPECT_EQ(U8(dest.GetAsFormula(3, 4)), c.d5);
        EXPECT_EQ(U8(dest.GetAsFormula(2, 5)), c.c6);
    }
}

} // namespace

} // namespace XLSWorkbook5_copy_test
