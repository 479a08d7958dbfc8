// Print settings: margins, options, print area and titles as built-in names
// (also on sheets whose names need quoting), page breaks and paper sizes.
#include "workbook/api/XLSPrintSettings5.h"

#include <gtest/gtest.h>

#include "workbook/api/XLSNames5.h"
#include "workbook_fixture.h"

namespace XLSPrintSettings5_test {

using namespace api_test;

namespace {

// Members are built in declaration order, so book has to stay first: the three references are
// taken out of it and live only as long as it does. The constructor body runs after them and names
// sheet 0 "Data", the name the expected texts of the print names contain.
struct PrintFixture : testing::Test {
    PrintFixture() { ws.SetName(u"Data"); }
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSPrintSettings& ps = *ws.GetPrintSettings();
    TXLSNames& names = *book.GetNames();
};

TEST_F(PrintFixture, DefaultsMarginsInCentimetresAndOptions) {
    EXPECT_EQ(ps.GetScalingFactor(), 100);
    EXPECT_EQ(ps.GetStartingPage(), 1);
    EXPECT_EQ(ps.GetCopies(), 1);
    EXPECT_EQ(ps.GetResolution(), 600);
    EXPECT_EQ(ps.GetOptions(), PrintSetupBit(psoPortrait));
    // The left margin is kept in inches and converted at 2.54 cm each, so the default of 1.778 cm
    // is 0.7 inch.
    EXPECT_NEAR(ps.GetMarginLeftCm(), 1.778, 1e-12);
    ps.SetMarginLeftCm(2.54);
    EXPECT_DOUBLE_EQ(ps.GetMarginLeft(), 1.0);

    // SetOptions replaces the whole set. Leaving out psoPortrait therefore turns the page to
    // landscape, and leaving out psoNotes puts cell comments at none.
    ps.SetOptions(PrintSetupBit(psoGridlines));
    // Bound by reference, so the checks after the second SetOptions read the changed record and
    // not a copy.
    const TXc12DataWorksheet& sheet = *ws.Xc12Sheet();
    EXPECT_EQ(sheet.PageSetup.Orientation, x12oLandscape);
    EXPECT_EQ(sheet.PageSetup.CellComments, x12ccNone);
    EXPECT_TRUE(sheet.PrintOptions.GridLines);
    EXPECT_FALSE(sheet.PrintOptions.Headings);
    EXPECT_EQ(ps.GetOptions(), PrintSetupBit(psoGridlines));
    ps.SetOptions(PrintSetupBit(psoNotes) | PrintSetupBit(psoLeftToRight));
    EXPECT_EQ(ps.GetOptions(), PrintSetupBit(psoNotes));
    EXPECT_EQ(sheet.PageSetup.PageOrder, x12poDownThenOver);
}

TEST_F(PrintFixture, PrintAreaIsALocalHiddenlessBuiltInName) {
    // The arguments are zero-based column, row, column, row: 3 and 9 become column D and row 10 in
    // the stored text.
    ps.PrintArea(0, 0, 3, 9);
    TXc12DefinedName* name = names.FindBuiltIn(bnPrintArea, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->LocalSheetId, 0);
    EXPECT_EQ(name->Content, u"'Data'!$A$1:$D$10");
    int32_t c1 = -1, r1 = -1, c2 = -1, r2 = -1;
    ASSERT_TRUE(ps.GetPrintArea(c1, r1, c2, r2));
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(r1, 0);
    EXPECT_EQ(c2, 3);
    EXPECT_EQ(r2, 9);
    ps.PrintArea(1, 1, 2, 2); // replaced, not added
    int32_t count = 0;
    // Names flagged Deleted are passed over, so only live print areas are counted.
    for (int32_t i = 0; i < names.Count(); ++i)
        if (!names.GetItems(i)->Deleted && names.GetItems(i)->BuiltIn == bnPrintArea) ++count;
    EXPECT_EQ(count, 1);
    ps.ClearPrintArea();
    c1 = 77;
    EXPECT_FALSE(ps.GetPrintArea(c1, r1, c2, r2));
    EXPECT_EQ(c1, 77); // untouched
}

TEST_F(PrintFixture, PrintAreaCompilesOnSheetNamesThatNeedQuoting) {
    for (const char* sheetName : {"Bob's data", "Sales 2024", "1st"}) {
        SCOPED_TRACE(sheetName);
        ws.SetName(W(sheetName));
        // The error code is reset for each sheet name, so a code left by the previous one cannot
        // fail this round.
        book.Errors().SetLastError(0);
        ps.PrintArea(0, 0, 1, 1);
        // c2 starts at -1, so a call that returned true without filling it would still fail the
        // check below.
        int32_t c1, r1, c2 = -1, r2 = -1;
        EXPECT_TRUE(ps.GetPrintArea(c1, r1, c2, r2));
        EXPECT_EQ(c2, 1);
        EXPECT_EQ(book.Errors().GetLastError(), 0);
    }
}

TEST_F(PrintFixture, PrintTitlesColumnsRowsBothAndClear) {
    int32_t a = -9, b = -9;
    // The order here is first and last column, then first and last row, unlike PrintArea. A pair
    // of -1 leaves that part out.
    ps.PrintTitles(0, 1, -1, -1);
    EXPECT_EQ(names.FindBuiltIn(bnPrintTitles, 0)->Content, u"'Data'!$A:$B");
    // Content keeps the sheet name quoted, while GetContent gives the formula with quotes dropped
    // from a name like Data.
    EXPECT_EQ(names.FindBuiltIn(bnPrintTitles, 0)->GetContent(), u"Data!$A:$B");
    ASSERT_TRUE(ps.GetPrintTitlesCols(a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(ps.GetPrintTitlesRows(a, b));

    ps.PrintTitles(-1, -1, 0, 1);
    EXPECT_EQ(names.FindBuiltIn(bnPrintTitles, 0)->Content, u"'Data'!$1:$2");
    // Written in the short form of whole rows.
    EXPECT_EQ(names.FindBuiltIn(bnPrintTitles, 0)->GetContent(), u"Data!$1:$2");
    ASSERT_TRUE(ps.GetPrintTitlesRows(a, b));
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(ps.GetPrintTitlesCols(a, b));

    ps.PrintTitles(0, 0, 0, 0);
    // Both parts are stored in one name, joined by a comma with the columns first.
    EXPECT_EQ(names.FindBuiltIn(bnPrintTitles, 0)->Content, u"'Data'!$A:$A,'Data'!$1:$1");
    int32_t c1, c2, r1, r2;
    EXPECT_FALSE(ps.GetPrintTitles(c1, c2, r1, r2));
    // Each pair has only one end here, so neither makes a span, and the earlier titles are removed
    // instead of kept.
    ps.PrintTitles(-1, 5, 7, -1);
    EXPECT_EQ(names.FindBuiltIn(bnPrintTitles, 0), nullptr);
}

TEST_F(PrintFixture, PageBreaksAddedAreManualExistingOnesKeepTheirFlag) {
    TXc12PageBreaks& rows = ws.Xc12Sheet()->RowBreaks;
    // This break goes straight into the sheet's own list, so the page break object has to pick it
    // up when it is fetched.
    TXc12Break* automatic = rows.Add();
    automatic->Id = 5;
    automatic->Man = false;
    TXLSHorizPagebreaks& horiz = ps.GetHorizPagebreaks();
    ASSERT_EQ(horiz.Count(), 1);
    EXPECT_EQ(horiz.Items(0)->GetRow(), 5);
    TXLSHorizPagebreak* made = horiz.Add(20);
    EXPECT_FALSE(rows.GetItems(0)->Man);
    EXPECT_TRUE(made->FXc12PageBreak->Man);
    EXPECT_EQ(made->GetCol1(), 0);
    // A new row break reaches from column 0 to 16383, the last column; a column break likewise
    // runs to row 1048575.
    EXPECT_EQ(made->GetCol2(), 16383);
    EXPECT_EQ(horiz.Find(20), made);
    EXPECT_EQ(horiz.FindIndex(21), -1);
    TXLSVertPagebreak* col = ps.GetVertPagebreaks().Add(3);
    EXPECT_EQ(col->GetRow2(), 1048575);
    EXPECT_EQ(ws.Xc12Sheet()->ColBreaks.GetItems(0)->Id, 3);
    ps.Clear();
    EXPECT_EQ(horiz.Count(), 0);
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(PrintFixture, PaperSizesAndHeaderFooter) {
    ps.SetPaperSize(psA4);
    EXPECT_DOUBLE_EQ(ps.PaperSizeDim().X, 21.0);
    EXPECT_DOUBLE_EQ(ps.PaperSizeDim().Y, 29.7);
    ps.SetPaperSize(psEnvB6);
    EXPECT_DOUBLE_EQ(ps.PaperSizeDim().X, 17.6);
    ps.SetPaperSize(psFolio);
    // psFolio gives a width of 0, so a caller has to be ready for a size without dimensions.
    EXPECT_EQ(ps.PaperSizeDim().X, 0);
    TXLSHeaderFooter& hf = ps.GetHeaderFooter();
    hf.SetOddHeader(u"&CPage &P");
    hf.SetDifferentFirst(true);
    EXPECT_EQ(ws.Xc12Sheet()->HeaderFooter.OddHeader, u"&CPage &P");
    hf.Clear();
    EXPECT_FALSE(hf.GetDifferentFirst());
    // Clear goes back to the defaults, which are not all false: scaling with the document is on.
    EXPECT_TRUE(hf.GetScaleWithDoc());
}

} // namespace

} // namespace XLSPrintSettings5_test
