// Sheet-level properties of the worksheet: tab colour, view options, zoom,
// scroll position, default sizes and ignored errors.
#include <gtest/gtest.h>

#include "workbook_fixture.h"

namespace XLSWorksheet5_props_test {

using namespace api_test;

namespace {

TEST(SheetProps, ViewOptionsZoomAndPosition) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // The value replaces the whole set: each option is the bit at its enum position, and an option
    // left out is switched off, as the row and column headers are here.
    ws.SetOptions(uint8_t((1u << soGridlines) | (1u << soShowZeros)));
    EXPECT_EQ(ws.GetOptions(), uint8_t((1u << soGridlines) | (1u << soShowZeros)));
    // Refers to an element of SheetViews, so it may be used only until the list is cleared further
    // down.
    const TXc12SheetView& view = *ws.Xc12Sheet()->SheetViews.GetItems(0);
    EXPECT_TRUE(view.ShowGridLines);
    EXPECT_FALSE(view.ShowRowColHeaders);
    EXPECT_FALSE(view.ShowFormulas);
    EXPECT_TRUE(view.ShowZeros);

    ws.SetZoom(85);
    EXPECT_EQ(ws.GetZoom(), 85);
    ws.SetZoomPreview(60);
    EXPECT_EQ(view.ZoomScalePageLayoutView, 60);
    EXPECT_EQ(ws.GetZoomPreview(), 100);
    ws.SetTopRow(12);
    ws.SetLeftCol(3);
    EXPECT_EQ(ws.GetTopRow(), 12);
    EXPECT_EQ(ws.GetLeftCol(), 3);

    // A sheet model without views reads 100 and keeps edits in a view of
    // the worksheet's own.
    ws.Xc12Sheet()->SheetViews.Clear();
    // The 85 and the left column 3 set above were held in the removed view, so both getters fall
    // back to their defaults.
    EXPECT_EQ(ws.GetZoom(), 100);
    EXPECT_EQ(ws.GetLeftCol(), 0);
    ws.SetOptions(0);
    EXPECT_EQ(ws.GetOptions(), 0);
}

TEST(SheetProps, TabColourSizesVisibilityAndIgnoredErrors) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // Two different values stand for no colour, this one and the one after Clear, so a comparison
    // with just one of them is not enough.
    EXPECT_EQ(ws.GetTabColor(), 0xF0000000u); // none, on a new sheet
    ws.SetTabColor(0x336699);
    EXPECT_EQ(ws.GetTabColor(), 0x336699u);
    EXPECT_EQ(ws.Xc12Sheet()->SheetPr.TabColor.ColorType, exctRgb);
    ws.Clear();
    EXPECT_EQ(ws.GetTabColor(), 0x20000000u); // none, on a cleared sheet
    ws.SetTabColor(0x336699);

    EXPECT_EQ(ws.GetDefaultRowHeight(), 300);
    // The height is read back as the same number, with no conversion of units.
    ws.SetDefaultRowHeight(18);
    EXPECT_EQ(ws.GetDefaultRowHeight(), 18);
    ws.SetDefaultColWidth(12);
    EXPECT_EQ(ws.GetDefaultColWidth(), 12);
    ws.SetVisibility(x12vHidden);
    EXPECT_EQ(ws.Xc12Sheet()->State, x12vHidden);
    ws.SetRecalcFormulas(true);
    EXPECT_TRUE(ws.Xc12Sheet()->SheetCalcPr.FullCalcOnLoad);

    ws.SetIgnoreErrorNumbersAsText(false);
    // Repeating the call must reuse the entry made by the first one, so the count below stays 1.
    ws.SetIgnoreErrorNumbersAsText(false);
    ASSERT_EQ(ws.Xc12Sheet()->IgnoredErrors.Count(), 1);
    const TXc12IgnoredError& e = *ws.Xc12Sheet()->IgnoredErrors.GetItems(0);
    EXPECT_TRUE(e.NumberStoredAsText);
    ASSERT_EQ(e.Sqref.Count(), 1);
    // The entry's single area reaches the last column and row of the sheet.
    EXPECT_EQ(e.Sqref.GetItems(0)->GetCol2(), XLS_MAXCOL);
    EXPECT_EQ(e.Sqref.GetItems(0)->GetRow2(), XLS_MAXROW);
}

TEST(SheetProps, TheUsedAreaWithAndWithoutBlanks) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    EXPECT_TRUE(ws.IsEmpty());
    ws.SetAsBlank(9, 9);
    ws.CalcDimensionsEx();
    // CalcDimensionsEx passes over blank cells, so with only a blank at J10 the bounds keep their
    // starting values, the first far above the last. Code that loops from first to last then does
    // nothing.
    EXPECT_EQ(ws.FirstCol(), 2147483647);
    EXPECT_EQ(ws.LastRow(), -2147483646);
    ws.SetAsFloat(2, 3, 1);
    ws.SetAsString(4, 5, u"x");
    ws.CalcDimensionsEx();
    EXPECT_EQ(ws.FirstCol(), 2);
    EXPECT_EQ(ws.FirstRow(), 3);
    EXPECT_EQ(ws.LastCol(), 4);
    EXPECT_EQ(ws.LastRow(), 5);
    // CalcDimensions counts blanks too, so the blank at J10 moves the last column from 4 to 9 and
    // the last row from 5 to 9.
    ws.CalcDimensions();
    EXPECT_EQ(ws.LastCol(), 9);
    EXPECT_EQ(ws.LastRow(), 9);
    EXPECT_FALSE(ws.IsEmpty());

    std::vector<std::pair<int32_t, int32_t>> cells;
    ws.BeginIterate();
    // IterateNext has to succeed before IteratePos is asked for a position, the first cell
    // included.
    while (ws.IterateNext()) {
        int32_t col = 0, row = 0;
        ws.IteratePos(col, row);
        cells.emplace_back(col, row);
    }
    // Pairs of column and row. The blank cell is visited as well, since the iteration goes by
    // stored cells and not by values.
    const std::vector<std::pair<int32_t, int32_t>> want = {{2, 3}, {4, 5}, {9, 9}};
    EXPECT_EQ(cells, want);
}

} // namespace

} // namespace XLSWorksheet5_props_test
