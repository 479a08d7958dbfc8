// Column widths in characters and pixels, record splitting and joining, and
// column formats.
#include <gtest/gtest.h>

#include "workbook/api/XLSColumns5.h"
#include "workbook_fixture.h"

namespace XLSColumns5_test {

using namespace api_test;

namespace {

// Font metrics with a digit width chosen by the test and 96 pixels per inch on both axes, so
// expected pixel widths don't depend on installed fonts. Font name, size and style are ignored.
class DigitWidth : public TXLSFontMetrics {
public:
    explicit DigitWidth(int32_t fw) : fw_(fw) {}
    void PixelsPerInchXY(int32_t& x, int32_t& y) const override { x = y = 96; }
    int32_t MaxDigitWidth(const UnicodeString&, double, TXc12FontStyles, int32_t) const override {
        return fw_;
    }

private:
    int32_t fw_;
};

// Lists the records in collection order as "min..max:width", the width in 1/256 of a character, so
// 4.0 characters print as 1024. Flags and formats are not printed: neighbours with equal widths
// may still be separate records. Each slot is dereferenced, so none may be null.
std::string Records(const TXc12Columns& cols) {
    std::string out;
    for (int32_t i = 0; i < cols.Count(); ++i) {
        const TXc12Column* c = cols.GetItems(i);
        out += std::to_string(c->Min) + ".." + std::to_string(c->Max) + ":" +
               std::to_string(int32_t(c->Width * 256)) + " ";
    }
    return out;
}

// The expected values fit taking off 5 pixels of padding and rounding to the nearest whole
// character: with 7-pixel digits, 100 gives 95 / 7 = 13.57, so 14 characters, stored as 14 * 256 =
// 3584. Reading back gives 14 * 7 = 98, without the padding, so a round trip need not return the
// pixels that were set.
TEST(Columns, PixelWidthsGoThroughWholeCharacters) {
    struct Case {
        int32_t fw, pixels, stored, readBack;
    } cases[] = {{7, 64, 2048, 56},
                 {7, 70, 2304, 63},
                 {7, 100, 3584, 98},
                 {8, 64, 1792, 56},
                 {7, 5, 0, 0},
                 {7, 12, 256, 7},
                 // Fewer pixels than the padding: no width, never a negative one.
                 {7, 1, 0, 0},
                 {7, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fw) + "/" + std::to_string(c.pixels));
        DigitWidth metrics(c.fw);
        DARAViroZuzudER5 book;
        book.GetManager()->FStyleSheet->SetMetrics(&metrics);
        TXLSColumn* col = book.GetItems(0)->GetColumns()->GetItems(3);
        col->SetPixelWidth(c.pixels);
        EXPECT_EQ(col->GetWidth(), c.stored);
        EXPECT_EQ(book.GetItems(0)->GetColumns()->GetItems(3)->GetPixelWidth(), c.readBack);
        // The metrics live on this iteration's stack, so the style sheet is detached from them
        // before they go.
        book.GetManager()->FStyleSheet->SetMetrics(nullptr);
    }
}

// A width far past the integers (as a file may give one) reads as the
// largest width, never as a negative one.
TEST(Columns, AHugeWidthReadsAsTheLargest) {
    DARAViroZuzudER5 book;
    TXLSColumn* col = book.GetItems(0)->GetColumns()->GetItems(2);
    col->SetCharWidth(1e12);
    EXPECT_EQ(col->GetWidth(), INT32_MAX);
    EXPECT_GT(col->GetPixelWidth(), 0);
}

// 2340 / 256 is about 9.14 characters: 63.98 pixels with 7-pixel digits, read as 64, and 73.1 with
// 8-pixel digits, read as 73. The second pixel width is 5 larger, and the collection's default
// matches that one.
TEST(Columns, DefaultWidthInPixels) {
    for (auto [fw, pixel, pixel2] : {std::tuple{7, 64, 69}, std::tuple{8, 73, 78}}) {
        DigitWidth metrics(fw);
        DARAViroZuzudER5 book;
        book.GetManager()->FStyleSheet->SetMetrics(&metrics);
        TXLSColumns& cols = *book.GetItems(0)->GetColumns();
        EXPECT_EQ(cols.GetDefaultWidth(), 2340);
        EXPECT_EQ(cols.GetItems(0)->GetPixelWidth(), pixel);
        EXPECT_EQ(cols.GetItems(0)->GetPixelWidth2(), pixel2);
        EXPECT_EQ(cols.DefaultPixelWidth(), pixel2);
        book.GetManager()->FStyleSheet->SetMetrics(nullptr);
    }
}

TEST(Columns, AChangeInsideARecordSplitsItAndChangingBackJoins) {
    DARAViroZuzudER5 book;
    TXLSColumns& cols = *book.GetItems(0)->GetColumns();
    TXc12Columns& records = *cols.FCols;
    cols.GetItems(2)->SetWidth(1024);
    for (int32_t c = 3; c <= 9; ++c)
        cols.GetItems(c)->SetWidth(1024);
    EXPECT_EQ(Records(records), "2..9:1024 ");
    // Column 5 lies inside 2..9, so the record becomes three; the outer two keep the old width.
    cols.GetItems(5)->SetWidth(2048);
    EXPECT_EQ(Records(records), "2..4:1024 5..5:2048 6..9:1024 ");
    cols.GetItems(5)->SetWidth(1024);
    EXPECT_EQ(Records(records), "2..9:1024 ");
    // The default width on a column without a record adds nothing.
    cols.GetItems(20)->SetWidth(cols.GetDefaultWidth());
    EXPECT_EQ(records.Count(), 1);

    // The hidden flag alone splits the record, although all three parts print the same width.
    cols.GetItems(3)->SetHidden(true);
    EXPECT_EQ(Records(records), "2..2:1024 3..3:1024 4..9:1024 ");
    EXPECT_TRUE(cols.GetItems(3)->GetHidden());
    EXPECT_FALSE(cols.GetItems(4)->GetHidden());
    // Setting a second option must leave the hidden one in place.
    cols.GetItems(3)->SetCollapsedOutline(true);
    EXPECT_TRUE(cols.GetItems(3)->GetCollapsedOutline());
    EXPECT_TRUE(cols.GetItems(3)->GetHidden());
}

TEST(Columns, AColumnFormatChangesOnlyThatColumn) {
    DARAViroZuzudER5 book;
    TXLSColumns& cols = *book.GetItems(0)->GetColumns();
    for (int32_t c = 2; c <= 6; ++c)
        cols.GetItems(c)->SetWidth(1000);
    cols.GetItems(4)->SetFillPatternForeColorRGB(0x123456);
    int32_t xf = cols.GetItems(4)->XF()->GetIndex();
    ASSERT_NE(xf, 0);
    // Format index 0 on the neighbours shows that they did not take over column 4's new format.
    for (int32_t c : {2, 3, 5, 6})
        EXPECT_EQ(cols.GetItems(c)->XF()->GetIndex(), 0) << c;
    EXPECT_EQ(cols.GetItems(4)->GetFillPatternForeColorRGB(), 0x123456u);
    EXPECT_EQ(Records(*cols.FCols), "2..3:1000 4..4:1000 5..6:1000 ");
}

} // namespace

} // namespace XLSColumns5_test
