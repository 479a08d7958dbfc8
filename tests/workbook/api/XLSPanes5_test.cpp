// Selections, panes, sheet protection, the calculation options, the window
// data and the locked-cell test.
#include "workbook/api/XLSPanes5.h"

#include <gtest/gtest.h>

#include "workbook_fixture.h"

namespace XLSPanes5_test {

using namespace api_test;

namespace {

// A new selection is never empty: it holds the single cell A1. Add keeps the areas already there
// and puts the active cell at the new area's top left, while CursorCell replaces them all with one
// cell.
TEST(Selection, NewSelectionAddAndCursor) {
    TXLSSelectedAreas sel;
    ASSERT_EQ(sel.Count(), 1);
    EXPECT_TRUE(sel.First()->Equal(0, 0, 0, 0));
    EXPECT_TRUE(sel.CursorVisible());
    sel.Add(2, 3, 5, 8);
    EXPECT_EQ(sel.Count(), 2);
    EXPECT_EQ(sel.GetActiveCol(), 2);
    EXPECT_EQ(sel.GetActiveRow(), 3);
    EXPECT_FALSE(sel.CursorVisible());
    sel.CursorCell(4, 4);
    EXPECT_EQ(sel.Count(), 1);
    EXPECT_TRUE(sel.Last()->Equal(4, 4, 4, 4));
}

TEST(Selection, CellInAreasTable) {
    TXLSSelectedAreas sel;
    sel.Clear();
    // The first four numbers are left column, top row, right column and bottom row, the last two
    // the active cell's column and row.
    sel.Init(1, 1, 3, 4, 1, 1); // B2:D5, active B2
    const TSelectedEdgeHits all = 15;
    const TSelectedEdgeHits L = SelectedEdgeBit(sehLeft), T = SelectedEdgeBit(sehTop),
                            R = SelectedEdgeBit(sehRight), B = SelectedEdgeBit(sehBottom);
    // The active cell outranks the edge: B2 is a corner, yet reports sahActiveCell and still
    // carries its left and top bits. D5 is the opposite corner, C2 touches the top only, and A1
    // lies outside and comes back with all edge bits set.
    struct Case {
        int32_t col, row;
        TSelectedAreaHit hit;
        TSelectedEdgeHits edges;
        int32_t result;
    } cases[] = {
        {1, 1, sahActiveCell, TSelectedEdgeHits(L | T), 0},
        {2, 2, sahInside, 0, 0},
        {3, 4, sahEdge, TSelectedEdgeHits(R | B), 0},
        {0, 0, sahNo, all, 0},
        {2, 1, sahEdge, T, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        // 99 is no expected edge set, so a call that left edges unwritten would fail the
        // comparison.
        TSelectedEdgeHits edges = 99;
        TSelectedAreaHit hit = sahNo;
        EXPECT_EQ(sel.CellInAreas(c.col, c.row, edges, hit), c.result);
        EXPECT_EQ(hit, c.hit);
        EXPECT_EQ(edges, c.edges);
    }
}

TEST(Selection, IntersectGrowsAndIsColumns) {
    TXLSSelectedArea area(1, 1, 2, 2); // B2:C3
    // The result is the smallest area around both, not their overlap: columns 0 to 0 and 1 to 2
    // give 0 to 2, rows 4 to 5 and 1 to 2 give 1 to 5, which is A2:C6.
    area.Intersect(0, 4, 0, 5);        // A5:A6
    EXPECT_TRUE(area.Equal(0, 1, 2, 5));
    // Row 1048575 is the last row of an xlsx sheet, counted from 0. An area counts as whole
    // columns only when it reaches that row; one row less and it is an ordinary area.
    TXLSSelectedArea col(2, 0, 2, 1048575);
    EXPECT_TRUE(col.IsColumns());
    col.SetRow2(1048574);
    EXPECT_FALSE(col.IsColumns());
    EXPECT_TRUE(col.Hit(2, 7));
    EXPECT_FALSE(col.Hit(3, 7));
}

TEST(Pane, MappingOnAClearedPane) {
    TXc12Pane model;
    TXLSPane pane(&model);
    // One call writes two model fields, the first column of the right pane and the split position,
    // and leaves the row alone.
    pane.SetLeftCol(2);
    EXPECT_EQ(model.TopLeftCell.Col1, 2);
    EXPECT_EQ(model.TopLeftCell.Row1, 0);
    EXPECT_EQ(model.XSplit, 2);
    EXPECT_EQ(pane.GetPaneType(), ptSplit);
    pane.SetPaneType(ptFrozen);
    // Setting ptNone does not undo a freeze: the type stays ptFrozen, and it takes Clear to get
    // back to ptSplit.
    pane.SetPaneType(ptNone);
    EXPECT_EQ(pane.GetPaneType(), ptFrozen);
    pane.Clear();
    EXPECT_EQ(pane.GetPaneType(), ptSplit);
    EXPECT_EQ(pane.GetActivePane(), apTopLeft);
    // Written straight to the model, past the pane object, to show that the getter reads the model
    // at each call and keeps no copy.
    model.ActivePane = x12pBottomLeft;
    EXPECT_EQ(pane.GetActivePane(), apBottomLeft);
}

TEST(Pane, FreezeAndSplitThroughTheWorksheet) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.FreezePanes(0, 1);
    // A reference into the sheet's first view, so the checks below see each later freeze, split
    // and unfreeze without fetching the pane again.
    const TXc12Pane& model = ws.Xc12Sheet()->SheetViews.GetItems(0)->Pane;
    EXPECT_EQ(model.YSplit, 1);
    EXPECT_EQ(model.TopLeftCell.Row1, 1);
    EXPECT_EQ(model.ActivePane, x12pBottomLeft);
    EXPECT_EQ(model.State, x12psFrozen);
    // The split sizes are stored times 20, as twentieths of a point: 72 becomes 1440 and 36
    // becomes 720. The split also replaces the frozen state and makes the top left pane active
    // again.
    ws.SplitPanes(72, 36);
    EXPECT_EQ(model.XSplit, 1440);
    EXPECT_EQ(model.YSplit, 720);
    EXPECT_EQ(model.State, x12psSplit);
    EXPECT_EQ(model.ActivePane, x12pTopLeft);
    // Also takes away a split, not just a freeze: XSplit goes from 1440 to 0.
    ws.UnfreezePanes();
    EXPECT_EQ(model.XSplit, 0);

    // The active pane is the one the freeze makes, as other programs write
    // it: below frozen rows, right of frozen columns, or below and right.
    const struct {
        int32_t cols, rows;
        TXc12PaneEnum active;
    } freezes[] = {{0, 1, x12pBottomLeft}, {2, 0, x12pTopRight}, {2, 3, x12pBottomRight}};
    for (const auto& f : freezes) {
        ws.FreezePanes(f.cols, f.rows);
        EXPECT_EQ(model.ActivePane, f.active) << f.cols << " " << f.rows;
        EXPECT_EQ(model.State, x12psFrozen);
        EXPECT_EQ(model.TopLeftCell.Col1, f.cols);
        EXPECT_EQ(model.TopLeftCell.Row1, f.rows);
    }
}

// The selection goes to the sheet view of the active pane when written and
// comes back when read; an untouched selection adds nothing to the view.
TEST(Selection, WrittenToTheSheetViewAndReadBack) {
    DARAViroZuzudER5 book;
    book.Add();
    TXLSWorksheet& ws = *book.GetItems(0);
    // Freezing one row makes the bottom left pane active, which is the pane the written selection
    // must name.
    ws.FreezePanes(0, 1);
    TXLSSelectedAreas& selection = *ws.GetSelectedAreas();
    // Drops the A1 area a selection starts with; otherwise the two areas added next would be the
    // second and third.
    selection.Clear();
    selection.Add(1, 1, 2, 2);
    selection.Add(4, 4, 4, 9);
    // Column 4, row 6 is E7, inside the second area E5:E10 but not its corner. The written
    // ActiveCellId is therefore 1, the index of that area counted from 0.
    selection.SetActiveCol(4);
    selection.SetActiveRow(6);
    TMemoryStream stream;
    book.SaveToStream(stream);
    const TXc12SheetView& view = *ws.Xc12Sheet()->SheetViews.GetItems(0);
    ASSERT_EQ(view.Selection.Count(), 1);
    const TXc12Selection& written = *view.Selection.GetItems(0);
    EXPECT_EQ(written.Pane, x12pBottomLeft);
    EXPECT_EQ(written.ActiveCellId, 1);
    EXPECT_EQ(written.SQRef.GetDelimitedText(), u"B2:C3 E5:E10");
    EXPECT_EQ(book.GetItems(1)->Xc12Sheet()->SheetViews.GetItems(0)->Selection.Count(), 0);

    DARAViroZuzudER5 read;
    // Saving leaves the stream at its end, so it has to be rewound before reading.
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    const TXLSSelectedAreas& back = *read.GetItems(0)->GetSelectedAreas();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0)->AsRect().Col2, 2);
    EXPECT_EQ(back.Items(1)->AsRect().Row2, 9);
    EXPECT_EQ(back.GetActiveCol(), 4);
    EXPECT_EQ(back.GetActiveRow(), 6);
    const TXLSSelectedAreas& untouched = *read.GetItems(1)->GetSelectedAreas();
    // With nothing stored in the view, the read sheet still has its one starting area.
    ASSERT_EQ(untouched.Count(), 1);
    EXPECT_EQ(untouched.First()->AsRect().Col2, 0);
}

TEST(Protection, PasswordTurnsOnSheetObjectsAndScenarios) {
    TXc12SheetProtection model;
    TXLSSheetProtection protection(&model);
    protection.SetPasswordString(u"");
    EXPECT_FALSE(model.Sheet || model.Objects || model.Scenarios);
    // A password sets the three flags along with the stored number, so no separate SetSheet call
    // is needed.
    protection.SetPasswordString(u"secret");
    EXPECT_TRUE(model.Sheet && model.Objects && model.Scenarios);
    EXPECT_NE(model.Password, 0);
    protection.SetSort(true);
    EXPECT_TRUE(model.Sort);
    protection.Clear();
    EXPECT_FALSE(protection.GetSheet());
}

TEST(Protection, IsCellLockedNeedsNoPassword) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFloat(0, 0, 1);
    // The cell's format is locked by default, but that has no effect until the sheet is protected.
    EXPECT_FALSE(ws.IsCellLocked(0, 0));
    ws.GetProtection()->SetSheet(true); // protected, no password
    EXPECT_TRUE(ws.IsCellLocked(0, 0));
    EXPECT_TRUE(ws.IsCellLocked(5, 5)); // no cell: the default format is locked
    // Clears the lock in this cell's own format, which opens the cell while the sheet stays
    // protected.
    ws.GetCell(0, 0)->SetProtection(0);
    EXPECT_FALSE(ws.IsCellLocked(0, 0));
}

TEST(Options, CalculationOptionsMapToTheModel) {
    DARAViroZuzudER5 book;
    TXLSOptionsDialog& options = *book.GetOptionsDialog();
    const TXc12CalcPr& calc = book.GetManager()->FWorkbook->CalcPr;
    // Two options are stored the other way round: precision as displayed turns FullPrecision off,
    // and uncalculated turns CalcCompleted off.
    options.SetPrecisionAsDisplayed(true);
    EXPECT_FALSE(calc.FullPrecision);
    options.SetUncalced(true);
    EXPECT_FALSE(calc.CalcCompleted);
    options.SetR1C1Mode(true);
    EXPECT_EQ(calc.RefMode, x12rmR1C1);
    options.SetMaxIterations(7);
    options.SetIteration(true);
    options.SetDelta(0.5);
    EXPECT_EQ(calc.IterateCount, 7);
    EXPECT_TRUE(calc.Iterate);
    EXPECT_EQ(calc.IterateDelta, 0.5);
    options.SetDate1904(true);
    EXPECT_TRUE(book.GetManager()->FWorkbook->WorkbookPr.Date1904);
}

TEST(Options, RightToLeftReachesEverySheetViewWhenWritten) {
    DARAViroZuzudER5 book;
    book.Add();
    // Set on one view by hand, so that the first save can show it neither clears this value nor
    // spreads it to the other sheet.
    book.GetItems(1)->Xc12Sheet()->SheetViews.GetItems(0)->RightToLeft = true;
    TMemoryStream first;
    book.SaveToStream(first);
    // Not set: the views keep their own value.
    EXPECT_FALSE(book.GetItems(0)->Xc12Sheet()->SheetViews.GetItems(0)->RightToLeft);
    EXPECT_TRUE(book.GetItems(1)->Xc12Sheet()->SheetViews.GetItems(0)->RightToLeft);
    // The option alone does not touch the views; the save that follows carries it to them. Sheet 0
    // is the one checked because its view was still left to right after the first save.
    book.GetOptionsDialog()->SetRightToLeft(true);
    TMemoryStream second;
    book.SaveToStream(second);
    EXPECT_TRUE(book.GetItems(0)->Xc12Sheet()->SheetViews.GetItems(0)->RightToLeft);
}

TEST(WorkbookData, WindowOptionsAndSelectedTab) {
    DARAViroZuzudER5 book;
    TXLSWorkbookData& data = *book.GetWorkbookData();
    // The set replaces the options as a whole: the scroll bars and the minimized state are not
    // named, so they end up off. Hidden is kept in the view's Visibility, the tabs in a flag of
    // their own, and GetOptions puts the same set together again.
    data.SetOptions(WorkbookOptionBit(woHidden) | WorkbookOptionBit(woTabs));
    const TXc12BookView& view = *book.GetManager()->FWorkbook->BookViews.GetItems(0);
    EXPECT_EQ(view.Visibility, x12vHidden);
    EXPECT_FALSE(view.ShowHorizontalScroll || view.ShowVerticalScroll || view.Minimized);
    EXPECT_TRUE(view.ShowSheetTabs);
    EXPECT_EQ(data.GetOptions(), WorkbookOptionBit(woHidden) | WorkbookOptionBit(woTabs));
    book.SetSelectedTab(2);
    EXPECT_EQ(view.ActiveTab, 2);
    data.SetLeft(10);
    data.SetWidth(800);
    EXPECT_EQ(view.XWindow, 10);
    EXPECT_EQ(view.WindowWidth, 800);
}

} // namespace

} // namespace XLSPanes5_test
