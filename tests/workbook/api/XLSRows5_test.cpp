// Row heights in twips, points and pixels, flags and levels, and row formats.
#include <gtest/gtest.h>

#include "workbook/api/XLSRows5.h"
#include "workbook_fixture.h"

namespace XLSRows5_test {

using namespace api_test;

namespace {

// Fixed pixels per inch for the pixel rules.
class Ppi : public TXLSFontMetrics {
public:
    explicit Ppi(int32_t ppi) : ppi_(ppi) {}
    void PixelsPerInchXY(int32_t& x, int32_t& y) const override { x = y = ppi_; }
    int32_t MaxDigitWidth(const UnicodeString&, double, TXc12FontStyles, int32_t) const override {
        return 7;
    }

private:
    int32_t ppi_;
};

TEST(Rows, ARowWithoutHeaderHasTheDefaults) {
    DARAViroZuzudER5 book;
    TXLSRow* row = book.GetItems(0)->GetRows()->GetItems(7);
    EXPECT_FALSE(row->Assigned());
    EXPECT_EQ(row->GetHeight(), 300);
    EXPECT_EQ(row->GetHeightPt(), 15.0);
    EXPECT_EQ(row->GetPixelHeight(), 20);
    EXPECT_FALSE(row->GetHidden());
    EXPECT_FALSE(row->GetCustomHeight());
    EXPECT_EQ(book.GetItems(0)->GetRows()->DefaultPixelHeight(), 20);
}

TEST(Rows, HeightsStoreOnlyWhatDiffers) {
    DARAViroZuzudER5 book;
    TXLSRows& rows = *book.GetItems(0)->GetRows();
    rows.GetItems(3)->SetHeight(300);
    EXPECT_EQ(book.GetItems(0)->Cells()->FindRow(3), nullptr);
    rows.GetItems(3)->SetHeight(400);
    EXPECT_TRUE(rows.GetItems(3)->GetCustomHeight());
    EXPECT_EQ(rows.GetItems(3)->GetHeight(), 400);
    rows.GetItems(3)->SetHeight(300);
    EXPECT_EQ(int32_t(book.GetItems(0)->Cells()->FindRow(3)->Height), 300);
    EXPECT_FALSE(rows.GetItems(3)->GetCustomHeight());
    rows.GetItems(4)->SetOutlineLevel(-1);
    EXPECT_EQ(book.GetItems(0)->Cells()->FindRow(4), nullptr);
    rows.GetItems(4)->SetOutlineLevel(9); // the limit belongs to grouping
    EXPECT_EQ(rows.GetItems(4)->GetOutlineLevel(), 9);
    // The cursor is shared.
    EXPECT_EQ(rows.GetItems(3), rows.GetItems(4));
    EXPECT_EQ(rows.GetItems(3)->Index(), 3);
}

TEST(Rows, PixelHeightsRoundAtThePixelsPerInch) {
    struct Case {
        int32_t ppi, pixels, twips, readBack;
    } cases[] = {{96, 20, 300, 20}, {120, 20, 240, 20}, {96, 17, 255, 17},
                 {96, 1, 15, 1},    {120, 33, 396, 33}, {144, 25, 250, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        Ppi metrics(c.ppi);
        DARAViroZuzudER5 book;
        book.GetManager()->FStyleSheet->SetMetrics(&metrics);
        TXLSRow* row = book.GetItems(0)->GetRows()->GetItems(0);
        row->SetPixelHeight(c.pixels);
        EXPECT_EQ(row->GetHeight(), c.twips);
        EXPECT_EQ(row->GetPixelHeight(), c.readBack);
        book.GetManager()->FStyleSheet->SetMetrics(nullptr);
    }
}

TEST(Rows, ARowFormatReachesItsStoredCellsOnly) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(1, 2, u"a");
    ws.SetAsFloat(4, 2, 1);
    ws.GetRows()->GetItems(2)->SetFontColor(0x0000FF);
    int32_t xf = ws.GetRows()->GetItems(2)->XF()->GetIndex();
    ASSERT_NE(xf, 0);
    EXPECT_EQ(int32_t(ws.Cells()->FindRow(2)->Style), xf);
    EXPECT_EQ(CellXF(ws, 1, 2), xf);
    EXPECT_EQ(CellXF(ws, 4, 2), xf);
    EXPECT_EQ(ws.GetCellType(2, 2), xctNone);

    ws.GetRows()->FApplyStyleOnCells = false;
    ws.GetRows()->GetItems(2)->SetFontColor(0x00FF00);
    EXPECT_NE(int32_t(ws.Cells()->FindRow(2)->Style), xf);
    EXPECT_EQ(CellXF(ws, 1, 2), xf);
}

// The hidden rows of 0..9 as a text of '.' (shown) and 'h' (hidden).
std::string HiddenRows(TXLSRows& rows) {
    std::string s;
    for (int32_t r = 0; r < 10; ++r)
        s += rows.GetItems(r)->GetHidden() ? 'h' : '.';
    return s;
}

TEST(Rows, TheOutlineButtonCollapsesAndExpandsItsGroup) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSRows& rows = *ws.GetRows();
    ws.GroupRows(1, 7, false); // outer group, button row 8
    ws.GroupRows(3, 4, false); // inner group, button row 5
    rows.ToggleGrouped(5);     // collapse the inner group
    EXPECT_EQ(HiddenRows(rows), "...hh.....");
    EXPECT_TRUE(rows.GetItems(5)->GetCollapsedOutline());
    rows.ToggleGrouped(8); // collapse the outer group
    EXPECT_EQ(HiddenRows(rows), ".hhhhhhh..");
    rows.ToggleGrouped(8); // expand it: the inner group stays collapsed
    EXPECT_EQ(HiddenRows(rows), "...hh.....");
    EXPECT_FALSE(rows.GetItems(8)->GetCollapsedOutline());
    // A row without a group above it is no button.
    rows.ToggleGrouped(1);
    EXPECT_FALSE(rows.GetItems(1)->GetCollapsedOutline());
}

TEST(Rows, ShowingOutlineLevelsHidesTheDeeperOnes) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSRows& rows = *ws.GetRows();
    ws.GroupRows(1, 6, false);
    ws.GroupRows(2, 3, false);
    rows.ToggleGroupedAll(2); // level 1 stays, level 2 hides
    EXPECT_EQ(HiddenRows(rows), "..hh......");
    EXPECT_TRUE(rows.GetItems(4)->GetCollapsedOutline());
    EXPECT_FALSE(rows.GetItems(7)->GetCollapsedOutline());
    rows.ToggleGroupedAll(1);
    EXPECT_EQ(HiddenRows(rows), ".hhhhhh...");
    EXPECT_TRUE(rows.GetItems(7)->GetCollapsedOutline());
    rows.ToggleGroupedAll(8);
    EXPECT_EQ(HiddenRows(rows), "..........");
}

TEST(Rows, TheLastVisibleRowEndsAHiddenTailOfTheOlderSheet) {
    DARAViroZuzudER5 book;
    TXLSRows& rows = *book.GetItems(0)->GetRows();
    EXPECT_EQ(rows.CalcLastVisibleRow(), XLS_MAXROW);
    for (int32_t r = 65530; r <= 65535; ++r)
        rows.GetItems(r)->SetHidden(true);
    rows.GetItems(70000)->SetHeight(500);
    EXPECT_EQ(rows.CalcLastVisibleRow(), 65529);
    // Rows below it read as rows without header.
    EXPECT_EQ(rows.GetItems(70000)->GetHeight(), 300);
    rows.Clear();
    EXPECT_EQ(rows.GetItems(70000)->GetHeight(), 500);
}

} // namespace

} // namespace XLSRows5_test
