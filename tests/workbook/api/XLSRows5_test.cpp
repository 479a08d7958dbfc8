// Row heights in twips, points and pixels, flags and levels, and row formats.
#include <gtest/gtest.h>

#include "workbook/api/XLSRows5.h"
#include "office_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "workbook_fixture.h"

namespace XLSRows5_test {

using namespace api_test;

namespace {

// Fixed pixels per inch for the pixel rules.
class Ppi : public TXLSFontMetrics {
public:
    explicit Ppi(int32_t ppi) : ppi_(ppi) {}
    // Both axes get the same value, so a test controls the conversion between pixels and twips
    // with one number.
    void PixelsPerInchXY(int32_t& x, int32_t& y) const override { x = y = ppi_; }
    // The width is fixed whatever the font, which keeps the results independent of installed
    // fonts.
    int32_t MaxDigitWidth(const UnicodeString&, double, TXc12FontStyles, int32_t) const override {
        return 7;
    }

private:
    int32_t ppi_;
};

TEST(Rows, ARowWithoutHeaderHasTheDefaults) {
    DARAViroZuzudER5 book;
    // GetItems hands out a row object even where the sheet stores no row. Its getters then answer
    // with the defaults: 300 twips are 300 / 20 = 15 points, or 300 * 96 / 1440 = 20 pixels.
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
    // The default height on a row without header changes nothing, so no header is made.
    rows.GetItems(3)->SetHeight(300);
    EXPECT_EQ(book.GetItems(0)->Cells()->FindRow(3), nullptr);
    rows.GetItems(3)->SetHeight(400);
    EXPECT_TRUE(rows.GetItems(3)->GetCustomHeight());
    EXPECT_EQ(rows.GetItems(3)->GetHeight(), 400);
    // The header made for 400 stays when the height returns to the default; only the custom flag
    // goes.
    rows.GetItems(3)->SetHeight(300);
    EXPECT_EQ(int32_t(book.GetItems(0)->Cells()->FindRow(3)->Height), 300);
    EXPECT_FALSE(rows.GetItems(3)->GetCustomHeight());
    rows.GetItems(4)->SetOutlineLevel(-1);
    EXPECT_EQ(book.GetItems(0)->Cells()->FindRow(4), nullptr);
    rows.GetItems(4)->SetOutlineLevel(9); // the limit belongs to grouping
    EXPECT_EQ(rows.GetItems(4)->GetOutlineLevel(), 9);
    // The cursor is shared.
    EXPECT_EQ(rows.GetItems(3), rows.GetItems(4));
    // GetItems moves the one cursor to the row asked for. A pointer kept from an earlier call
    // therefore speaks for the row fetched last, so fetch the row again before using it.
    EXPECT_EQ(rows.GetItems(3)->Index(), 3);
}

// A height above the file format's 409 points is stored as 409 points, a
// negative one is refused and changes nothing, in every unit; both readers
// read the heights back.
TEST(Rows, HeightsStayWithinTheFormatsRange) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    Ppi ppi(96);
    book.GetManager()->FStyleSheet->SetMetrics(&ppi);
    enum Unit { twips, points, pixels };
    // All units are turned into twips before the limit of 409 * 20 = 8180 applies: 409.5 points
    // are 8190 and get cut, 1000 pixels at 96 per inch are 15000 and get cut, 20.25 points are 405
    // and stay. The value 65536 would wrap to 0 in 16 bits, so it shows that the limit comes
    // before any narrowing.
    const struct {
        int32_t row;
        Unit unit;
        double value;
        int32_t want; // twips; -1: refused
    } cases[] = {
        {0, twips, 70000, 8180},  {1, twips, 8180, 8180},    {2, twips, 8179, 8179},
        {3, twips, -20, -1},      {4, points, 409.5, 8180},  {5, points, 1e12, 8180},
        {6, points, -0.5, -1},    {7, pixels, 1000, 8180},   {8, pixels, -1, -1},
        {9, twips, 0, 0},         {10, points, 20.25, 405},  {11, twips, 65536, 8180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ws.SetAsFloat(0, c.row, c.row);
        TXLSRow& row = *ws.GetRows()->GetItems(c.row);
        // A known height comes first, so a refused value can be seen to leave 400 in place.
        row.SetHeight(400);
        auto set = [&] {
            // The casts run only for the twips and pixels cases, whose values fit an int32_t. The
            // 1e12 case is in points and is passed on as a double.
            if (c.unit == twips) row.SetHeight(int32_t(c.value));
            if (c.unit == points) row.SetHeightPt(c.value);
            if (c.unit == pixels) row.SetPixelHeight(int32_t(c.value));
        };
        if (c.want < 0) {
            EXPECT_THROW(set(), VURORException);
            EXPECT_EQ(ws.GetRows()->GetItems(c.row)->GetHeight(), 400);
        } else {
            set();
            EXPECT_EQ(ws.GetRows()->GetItems(c.row)->GetHeight(), c.want);
        }
    }
    // The metrics object is declared after the book and so is destroyed before it. The pointer is
    // taken back here, and the save below runs without it.
    book.GetManager()->FStyleSheet->SetMetrics(nullptr);
    TempDir tmp;
    const auto file = tmp.path() / "heights.xlsx";
    book.SaveToFile(W(file.string()));
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        std::string log;
        const auto lines = OpenpyxlDump(tmp.path(), file, &log);
        ASSERT_FALSE(lines.empty()) << log;
        for (const auto& c : cases) {
            if (c.want == 0) continue; // a height of 0 the readers take as none
            // Refused rows are expected in the file with the 400 twips set beforehand, which is 20
            // points.
            const double points = (c.want < 0 ? 400 : c.want) / 20.0;
            char want[64];
            std::snprintf(want, sizeof want, "height|0|%d|%g", c.row, points);
            // The bar after the row number keeps row 1 from also matching rows 10 and 11.
            const auto found = DumpLinesOf(lines, "height|0|" + std::to_string(c.row) + "|");
            EXPECT_EQ(found, std::vector<std::string>{want}) << c.row;
        }
    }
    if (left_out.Have({outside_tools::libreoffice})) {
        std::string log;
        const auto lines = OfficeDump(tmp.path(), file, &log);
        ASSERT_FALSE(lines.empty()) << log;
        for (const auto& c : cases) {
            if (c.want == 0) continue;
            // LibreOffice in 1/100 mm, rounded its own way (20 points read
            // back as 688).
            const double mm100 = (c.want < 0 ? 400 : c.want) / 20.0 * 2540 / 72;
            const auto found = DumpLinesOf(lines, "height|0|" + std::to_string(c.row) + "|");
            ASSERT_EQ(found.size(), 1u) << c.row;
            const double got = std::stod(found[0].substr(found[0].rfind('|') + 1));
            // The tolerance is 3 percent but at least 3 units. For 20 points the exact value is
            // about 705.6, and 688 is 17.6 away, within the 21.2 allowed.
            EXPECT_NEAR(got, mm100, std::max(3.0, mm100 * 0.03)) << c.row;
        }
    }
    // This stands last so that the checks whose tool is present have already run.
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(Rows, PixelHeightsRoundAtThePixelsPerInch) {
    struct Case {
        // Twips are pixels * 1440 / ppi: 33 pixels at 120 per inch make 396, and 25 at 144 make
        // 250. Reading back at the same ppi must return the pixels that were set.
        int32_t ppi, pixels, twips, readBack;
    } cases[] = {{96, 20, 300, 20}, {120, 20, 240, 20}, {96, 17, 255, 17},
                 {96, 1, 15, 1},    {120, 33, 396, 33}, {144, 25, 250, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        // Declared before the book, so the metrics outlive it.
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
    // The index is copied out at once, because the row object is shared and moves with the next
    // GetItems.
    int32_t xf = ws.GetRows()->GetItems(2)->XF()->GetIndex();
    ASSERT_NE(xf, 0);
    EXPECT_EQ(int32_t(ws.Cells()->FindRow(2)->Style), xf);
    EXPECT_EQ(CellXF(ws, 1, 2), xf);
    EXPECT_EQ(CellXF(ws, 4, 2), xf);
    // Column 2 lies between the two filled cells but has none of its own, and formatting the row
    // must not create one.
    EXPECT_EQ(ws.GetCellType(2, 2), xctNone);

    // With this flag off only the row's own style changes; the stored cells keep the format they
    // got before.
    ws.GetRows()->FApplyStyleOnCells = false;
    ws.GetRows()->GetItems(2)->SetFontColor(0x00FF00);
    EXPECT_NE(int32_t(ws.Cells()->FindRow(2)->Style), xf);
    EXPECT_EQ(CellXF(ws, 1, 2), xf);
}

// The hidden rows of 0..9 as a text of '.' (shown) and 'h' (hidden).
std::string HiddenRows(TXLSRows& rows) {
    std::string s;
    // This walks the shared cursor to row 9, so a row pointer held by the caller no longer stands
    // for its own row afterwards.
    for (int32_t r = 0; r < 10; ++r)
        s += rows.GetItems(r)->GetHidden() ? 'h' : '.';
    return s;
}

TEST(Rows, TheOutlineButtonCollapsesAndExpandsItsGroup) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSRows& rows = *ws.GetRows();
    // The button of a group is the row right below its last one. The groups nest, so rows 3 and 4
    // are one level deeper than the rest of rows 1 to 7.
    ws.GroupRows(1, 7, false); // outer group, button row 8
    ws.GroupRows(3, 4, false); // inner group, button row 5
    rows.ToggleGrouped(5);     // collapse the inner group
    EXPECT_EQ(HiddenRows(rows), "...hh.....");
    EXPECT_TRUE(rows.GetItems(5)->GetCollapsedOutline());
    rows.ToggleGrouped(8); // collapse the outer group
    EXPECT_EQ(HiddenRows(rows), ".hhhhhhh..");
    // Expanding must respect the collapsed mark on row 5, or rows 3 and 4 would show up while
    // their button still says collapsed.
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
    // Rows 1 to 6 are at level 1 and rows 2 and 3 at level 2, with buttons in rows 7 and 4.
    ws.GroupRows(1, 6, false);
    ws.GroupRows(2, 3, false);
    rows.ToggleGroupedAll(2); // level 1 stays, level 2 hides
    EXPECT_EQ(HiddenRows(rows), "..hh......");
    EXPECT_TRUE(rows.GetItems(4)->GetCollapsedOutline());
    EXPECT_FALSE(rows.GetItems(7)->GetCollapsedOutline());
    // The argument is the first level to hide, so 1 hides every grouped row and marks the outer
    // button as well.
    rows.ToggleGroupedAll(1);
    EXPECT_EQ(HiddenRows(rows), ".hhhhhh...");
    EXPECT_TRUE(rows.GetItems(7)->GetCollapsedOutline());
    // A number beyond the deepest level hides nothing and so opens all groups.
    rows.ToggleGroupedAll(8);
    EXPECT_EQ(HiddenRows(rows), "..........");
}

TEST(Rows, TheLastVisibleRowEndsAHiddenTailOfTheOlderSheet) {
    DARAViroZuzudER5 book;
    TXLSRows& rows = *book.GetItems(0)->GetRows();
    // With no hidden tail the whole sheet counts as visible.
    EXPECT_EQ(rows.CalcLastVisibleRow(), XLS_MAXROW);
    // Row 65535 is the last one of a sheet with 65536 rows. Hiding the six rows up to it makes
    // 65529 the last visible row, even though row 70000 below has a height of its own.
    for (int32_t r = 65530; r <= 65535; ++r)
        rows.GetItems(r)->SetHidden(true);
    rows.GetItems(70000)->SetHeight(500);
    // The call also keeps its result: from here on rows past 65529 answer with the defaults.
    EXPECT_EQ(rows.CalcLastVisibleRow(), 65529);
    // Rows below it read as rows without header.
    EXPECT_EQ(rows.GetItems(70000)->GetHeight(), 300);
    rows.Clear();
    // Clear lifts that limit but leaves the stored rows alone, so the height of 500 is seen again.
    EXPECT_EQ(rows.GetItems(70000)->GetHeight(), 500);
}

} // namespace

} // namespace XLSRows5_test
