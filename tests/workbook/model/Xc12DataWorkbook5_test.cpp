// The workbook model: defaults, what Clear keeps, and its small lists.
#include "workbook/model/Xc12DataWorkbook5.h"

#include <gtest/gtest.h>

namespace {

// The view comes from the constructor. Clear(false) leaves the list with no view at all, and Last
// then throws instead of returning null.
TEST(Workbook, ANewModelHasOneBookView) {
    TXLSClassFactoryImpl factory;
    TXc12DataWorkbook workbook(&factory);
    ASSERT_EQ(workbook.BookViews.Count(), 1);
    TXc12BookView* view = workbook.BookViews.Last();
    EXPECT_EQ(view->XWindow, 240);
    EXPECT_EQ(view->YWindow, 45);
    EXPECT_EQ(view->WindowWidth, 25875);
    EXPECT_EQ(view->WindowHeight, 15915);
    EXPECT_EQ(view->TabRatio, 600);
    EXPECT_TRUE(view->AutoFilterDateGrouping);
    workbook.BookViews.Clear(false);
    EXPECT_THROW(workbook.BookViews.Last(), VURORException);
}

// An empty text is ignored by the setters, so an absent attribute can be passed on without wiping
// the default; any other text replaces it.
TEST(Workbook, EmptyVersionTextsKeepTheDefaults) {
    TXc12FileVersion version;
    version.SetAppName(u"");
    version.SetRupBuild(u"");
    EXPECT_EQ(version.AppName, u"xl");
    EXPECT_EQ(version.RupBuild, u"6046");
    version.SetAppName(u"Calc");
    EXPECT_EQ(version.AppName, u"Calc");
}

// Every field is first moved off its default, so that what is kept can be told from what is reset.
// The split runs through WorkbookPr itself: Date1904 and ShowObjects stay, while
// DefaultThemeVersion goes back to 124226.
TEST(Workbook, ClearKeepsTheDateSystemAndTheOleSize) {
    TXLSClassFactoryImpl factory;
    TXc12DataWorkbook workbook(&factory);
    workbook.WorkbookPr.Date1904 = true;
    workbook.WorkbookPr.ShowObjects = x12oNone;
    workbook.WorkbookPr.DefaultThemeVersion = 1;
    workbook.OleSize = SetCellArea(1, 2, 3, 4);
    workbook.CalcPr.CalcId = 1;
    workbook.CalcPr.IterateDelta = 5;
    // This makes two views; Clear has to come back to exactly one, as in a new model, and not to
    // an empty list.
    workbook.BookViews.Add();
    workbook.Sheets.Add()->Name = u"S";
    workbook.FunctionGroups.Add(u"Mine");
    workbook.FunctionGroups.BuiltInGroupCount = 3;
    workbook.DefinedNames->Add(u"N", -1);
    workbook.FileRecoveryPrs.Add()->CrashSave = true;
    workbook.Connections.LoadFromString(u"<connections/>");
    workbook.UserName = u"me";
    workbook.Clear();
    EXPECT_TRUE(workbook.WorkbookPr.Date1904);
    EXPECT_EQ(workbook.WorkbookPr.ShowObjects, x12oNone);
    EXPECT_EQ(workbook.WorkbookPr.DefaultThemeVersion, 124226);
    // SetCellArea takes column, row, column, row, so the 4 is the last row.
    EXPECT_EQ(workbook.OleSize.Row2, 4);
    EXPECT_EQ(workbook.CalcPr.IterateDelta, 0.001);
    EXPECT_EQ(workbook.CalcPr.CalcId, 125725);
    EXPECT_EQ(workbook.BookViews.Count(), 1);
    // Counts are not negative, so a sum of 0 proves that each of the four lists is empty.
    EXPECT_EQ(workbook.Sheets.Count() + workbook.FunctionGroups.Count() +
                  workbook.DefinedNames->Count() + workbook.FileRecoveryPrs.Count(),
              0);
    EXPECT_EQ(workbook.FunctionGroups.BuiltInGroupCount, 16);
    EXPECT_TRUE(workbook.Connections.Empty());
    EXPECT_EQ(workbook.UserName, u"");
}

TEST(Workbook, ListsGiveEachNewItemItsDefaults) {
    TXLSClassFactoryImpl factory;
    TXc12DataWorkbook workbook(&factory);
    // A new sheet has no id of its own yet: -1 stands until one is assigned.
    EXPECT_EQ(workbook.Sheets.Add()->SheetId, -1);
    EXPECT_EQ(workbook.CustomWorkbookViews.Add()->ShowComments, x12cCommIndicator);
    EXPECT_TRUE(workbook.FileRecoveryPrs.Add()->AutoRecover);
    EXPECT_EQ(workbook.WebPublishing.TargetScreenSize, x12tss800x600);
    workbook.FunctionGroups.Add(u"G");
    EXPECT_EQ(workbook.FunctionGroups.GetItems(0), u"G");
    // With one group, index 1 equals the count and is already out of range.
    EXPECT_THROW(workbook.FunctionGroups.GetItems(1), VURORException);
}

} // namespace
