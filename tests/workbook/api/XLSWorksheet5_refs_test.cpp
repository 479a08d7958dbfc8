// The A1 forms of the worksheet's getters and setters, lists of variants,
// merging the selection, the objects of deleted cells and the members other
// objects reach.
#include <gtest/gtest.h>

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook_fixture.h"

namespace XLSWorksheet5_refs_test {

using namespace api_test;

namespace {

// Each reference form reads or writes the cell its text names; a setter's
// text that names no cell stores nothing and warns (3004), a getter's reads
// a position without a cell.
TEST(SheetRefs, EveryFormTakesAnA1Text) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFormulaRef(u"B2", u"1+1");
    EXPECT_EQ(U8(ws.GetAsFormulaRef(u"B2")), "1+1");
    ws.SetAsNumFormulaValueRef(u"B2", 2);
    EXPECT_EQ(ws.GetAsNumFormulaValueRef(u"B2"), 2);
    ws.SetAsStrFormulaValueRef(u"B2", u"two");
    EXPECT_EQ(U8(ws.GetAsStrFormulaValueRef(u"B2")), "two");
    ws.SetAsBoolFormulaValueRef(u"B2", true);
    EXPECT_TRUE(ws.GetAsBoolFormulaValueRef(u"B2"));
    ws.SetAsVariantRef(u"C3", TXLSVariant::Number(xvtDouble, 2.5));
    EXPECT_EQ(ws.GetAsVariantRef(u"C3").Float, 2.5);
    EXPECT_EQ(ws.GetAsIntegerRef(u"C3"), 2);
    EXPECT_EQ(ws.GetAsDateTimeRef(u"C3"), 2.5);
    ws.SetAsHyperlinkRef(u"D4", u"https://example.org/a b");
    EXPECT_EQ(U8(ws.GetAsHyperlinkRef(u"D4")), "https://example.org/a%20b");
    ws.SetAsBooleanRef(u"E5", false);
    EXPECT_FALSE(ws.GetAsBooleanRef(u"E5"));
    ws.SetAsErrorRef(u"F6", errRef);
    EXPECT_EQ(ws.GetAsErrorRef(u"F6"), errRef);
    ws.SetAsBlankRef(u"G7");
    EXPECT_TRUE(ws.GetAsBlankRef(u"G7"));
    EXPECT_TRUE(ws.GetAsEmptyRef(u"G7"));
    EXPECT_TRUE(ws.GetAsEmptyRef(u"H8"));
    EXPECT_EQ(book.Errors().GetWarningCount(), 0);

    // Texts that name no cell.
    const char16_t* bad[] = {u"A0", u"", u"Sheet1!A1", u"a1"};
    for (const char16_t* ref : bad) {
        SCOPED_TRACE(U8(ref));
        book.Errors().Clear();
        ws.SetAsFormulaRef(ref, u"1");
        ws.SetAsVariantRef(ref, TXLSVariant::String(u"x"));
        ws.SetAsHyperlinkRef(ref, u"www.example.org");
        ws.SetAsNumFormulaValueRef(ref, 1);
        ws.SetAsStrFormulaValueRef(ref, u"x");
        ws.SetAsBoolFormulaValueRef(ref, true);
        EXPECT_EQ(book.Errors().GetWarningCount(), 6);
        EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3004);
        EXPECT_EQ(ws.GetAsIntegerRef(ref), 0);
        EXPECT_TRUE(ws.GetAsEmptyRef(ref));
        EXPECT_FALSE(ws.GetAsBlankRef(ref));
        EXPECT_EQ(U8(ws.GetAsHyperlinkRef(ref)), "");
        EXPECT_THROW(ws.GetAsBooleanRef(ref), VURORException);
        EXPECT_THROW(ws.GetAsFormulaRef(ref), VURORException);
    }
    ws.CalcDimensions();
    EXPECT_EQ(ws.LastCol(), 6);
}

TEST(SheetRefs, ListsOfVariantsOverwrite) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 2, u"old");
    ws.InsertColValues(0, 0, {TXLSVariant::Number(xvtInteger, 1), TXLSVariant::String(u"b"),
                              TXLSVariant::Bool(true)});
    ws.InsertRowValues(1, 0, {TXLSVariant::Number(xvtDouble, 1.5), TXLSVariant{}});
    EXPECT_EQ(ws.GetAsFloat(0, 0), 1);
    EXPECT_EQ(U8(ws.GetAsString(0, 1)), "b");
    EXPECT_TRUE(ws.GetAsBoolean(0, 2));
    EXPECT_EQ(ws.GetAsFloat(1, 0), 1.5);
    EXPECT_EQ(ws.GetCellType(2, 0), xctString); // an empty variant as its text
}

// Merging without arguments merges each selected area of more than one
// cell; unmerging undoes them; the cells stay.
TEST(SheetRefs, TheSelectionMergesAndUnmerges) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(1, 1, u"kept");
    TXLSSelectedAreas& selection = *ws.GetSelectedAreas();
    selection.Clear();
    selection.Add(0, 0, 2, 2); // A1:C3
    selection.Add(5, 5, 5, 5); // one cell: not merged
    selection.Add(4, 0, 4, 1); // E1:E2
    ws.MergeCells();
    const TXc12MergedCells& merged = *ws.Xc12Sheet()->MergedCells;
    ASSERT_EQ(merged.Count(), 2);
    EXPECT_EQ(U8(merged.GetItems(0)->GetAsString()), "A1:C3");
    EXPECT_EQ(U8(merged.GetItems(1)->GetAsString()), "E1:E2");
    EXPECT_EQ(U8(ws.GetAsString(0, 0)), "kept"); // moved to the top-left cell
    ws.UnMergeCells();
    EXPECT_EQ(merged.Count(), 0);
    EXPECT_EQ(U8(ws.GetAsString(0, 0)), "kept");
}

// Deleted rows and columns take merged areas with them: an area inside
// goes, one behind moves back, one across shrinks.
TEST(SheetRefs, DeletedRowsAndColumnsAdjustMergedAreas) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    for (const char16_t* area : {u"A3:B4", u"D10:E12", u"G5:H20", u"A30:B30"}) {
        int32_t c1, r1, c2, r2;
        AreaStrToColRow(area, c1, r1, c2, r2);
        ws.Xc12Sheet()->MergedCells->Add(SetCellArea(c1, r1, c2, r2));
    }
    // Rows 3..4 (1-based 3 to 4) deleted: the area's column is the last.
    ws.DeleteCellObjects(XLS_MAXCOL, 2, XLS_MAXCOL, 3);
    std::string areas;
    const TXc12MergedCells& merged = *ws.Xc12Sheet()->MergedCells;
    for (int32_t i = 0; i < merged.Count(); ++i)
        areas += U8(merged.GetItems(i)->GetAsString()) + " ";
    EXPECT_EQ(areas, "D8:E10 G3:H18 A28:B28 ");
}

TEST(SheetRefs, MembersOtherObjectsReach) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    EXPECT_EQ(ws.ClassFactory(), book.GetManager()->FClassFactory);
    ASSERT_NE(ws.GetMergedCells(), nullptr);
    EXPECT_EQ(static_cast<TXc12MergedCells*>(ws.GetMergedCells()),
              ws.Xc12Sheet()->MergedCells.get());
    ASSERT_NE(ws.GetValidations(), nullptr);
    EXPECT_EQ(static_cast<TXc12DataValidations*>(ws.GetValidations()),
              ws.Xc12Sheet()->DataValidations.get());
    EXPECT_EQ(static_cast<TXc12Hyperlinks*>(ws.GetHyperlinks()), ws.Xc12Sheet()->Hyperlinks.get());
    EXPECT_EQ(static_cast<TXc12AutoFilter*>(ws.GetAutofilter()), ws.Xc12Sheet()->Autofilter.get());
    EXPECT_EQ(static_cast<TXc12ConditionalFormattings*>(ws.GetConditionalFormats()),
              ws.Xc12Sheet()->ConditionalFormatting.get());
    EXPECT_EQ(ws.MMUCells(), ws.Cells());
    ws.GetVisibleAreas()->Add(0, 0, 3, 3);
    EXPECT_EQ(ws.GetVisibleAreas()->Count(), 1);
    int32_t invalidated = 0;
    ws.SetXSSCellInvalidateEvent([&](void*, int32_t, int32_t, int32_t, int32_t) { ++invalidated; });
    EXPECT_TRUE(bool(ws.GetXSSCellInvalidateEvent()));
    ws.SetAsFloat(0, 0, 1);
    EXPECT_EQ(invalidated, 0); // kept, never raised by the engine
    ws.Clear();
    EXPECT_EQ(ws.GetVisibleAreas()->Count(), 0);
    // The columns' width changes reach the worksheet.
    EXPECT_TRUE(bool(ws.GetColumns()->GetOnColWidthChange()));
    ws.GetColumns()->GetItems(3)->SetWidth(4000);
    ws.ColWidthChanged(ws.GetColumns(), 3, 3);
    ws.AfterRead();
    EXPECT_EQ(ws.GetColumns()->GetItems(3)->GetWidth(), 4000);
}

} // namespace

} // namespace XLSWorksheet5_refs_test
