// The worksheet's range: positioning and the formatting setters over its
// area.
#include "workbook/api/XLSRange5.h"

#include <gtest/gtest.h>

#include "tests/workbook/api/workbook_fixture.h"

namespace XLSRange5_test {

namespace {

using namespace api_test;

// GetRange takes two opposite corners in either order, sorts each axis, clips it to the sheet and
// then takes the type from what is left. Several columns and rows give an area, one column a
// column, one row a row, and a single position a cell.
TEST(XLSRange, PositioningOrdersClipsAndTypes) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    const struct {
        int32_t col1, row1, col2, row2;
        int32_t c1, r1, c2, r2;
        TXLSRangeType type;
    } kCases[] = {
        {5, 10, 2, 3, 2, 3, 5, 10, xrtArea},
        {2, 3, 2, 9, 2, 3, 2, 9, xrtColumn},
        {2, 3, 8, 3, 2, 3, 8, 3, xrtRow},
        {4, 4, 4, 4, 4, 4, 4, 4, xrtCell},
        {-3, 2, 1, 2, 0, 2, 1, 2, xrtRow},
        {16380, 1048570, 20000, 1048580, 16380, 1048570, 16383, 1048575, xrtArea},
    };
    for (const auto& c : kCases) {
        TXLSRange* range = sheet.GetRange(c.col1, c.row1, c.col2, c.row2);
        EXPECT_EQ(range->GetCol1(), c.c1);
        EXPECT_EQ(range->GetRow1(), c.r1);
        EXPECT_EQ(range->GetCol2(), c.c2);
        EXPECT_EQ(range->GetRow2(), c.r2);
        EXPECT_EQ(range->GetRangeType(), c.type) << c.col1 << "," << c.row1;
    }
    sheet.GetRange(1, 1, 2, 2);
    try {
        // Both columns lie beyond 16383, so no part of the range is on the sheet. That is refused,
        // while a range with one corner outside is only clipped.
        sheet.GetRange(20000, 1, 30000, 2);
        FAIL() << "no exception";
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Range is outside sheet limits");
    }
    // A refused call must not spoil the next one.
    TXLSRange* range = sheet.GetRange(1, 1, 2, 2);
    EXPECT_EQ(range->GetCol2(), 2);
    // References in text count from one, so C5 ends at column 2 and row 4.
    range = sheet.GetRangeRef(u"A1:C5");
    EXPECT_EQ(range->GetCol1(), 0);
    EXPECT_EQ(range->GetRow2(), 4);
    EXPECT_EQ(range->GetCol2(), 2);
    EXPECT_EQ(range->GetRangeType(), xrtArea);
}

TEST(XLSRange, OutlineGoesAroundTheArea) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    // B2:D4 covers columns 1 to 3 and rows 1 to 3, so cell (2, 2) is the only one that touches no
    // edge.
    TXLSRange* range = sheet.GetRangeRef(u"B2:D4");
    range->SetBorderOutlineStyle(cbsThin);
    // The colour is set after the style and must join it on the same sides without resetting the
    // line.
    range->SetBorderOutlineColor(0xFF0000);
    // top, left, right, bottom of each cell
    const struct {
        int32_t col, row;
        bool top, left, right, bottom;
    } kCells[] = {
        {1, 1, true, true, false, false},   {2, 1, true, false, false, false},
        {2, 2, false, false, false, false}, {3, 3, false, false, true, true},
        {1, 3, false, true, false, true},   {3, 1, true, false, true, false},
    };
    for (const auto& c : kCells) {
        const TXc12Border* border = XF(book, CellXF(sheet, c.col, c.row))->GetBorder();
        // The order of the pointers has to match that of want below, since both are read with the
        // same index.
        const TXc12BorderPr* sides[] = {&border->FTop, &border->FLeft, &border->FRight,
                                        &border->FBottom};
        const bool want[] = {c.top, c.left, c.right, c.bottom};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sides[i]->FStyle, want[i] ? cbsThin : cbsNone)
                << c.col << "," << c.row << " side " << i;
            // The colour is compared only where a line is expected.
            if (want[i]) {
                EXPECT_EQ(Xc12ColorToRGB(sides[i]->FColor, 0), 0xFF0000u);
            }
        }
    }
    // An inside line only between the cells.
    range->SetBorderInsideVertStyle(cbsMedium);
    // An inside vertical line is the right side of a cell that has a neighbour in the range.
    // Column 3 is the last one, so its right side belongs to the outline and stays thin.
    EXPECT_EQ(XF(book, CellXF(sheet, 1, 2))->GetBorder()->FRight.FStyle, cbsMedium);
    EXPECT_EQ(XF(book, CellXF(sheet, 3, 2))->GetBorder()->FRight.FStyle, cbsThin);
}

TEST(XLSRange, SettersMergeIntoEachCell) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFloat(0, 0, 1.5);
    // A1 gets its own number format and protection first, so that the range setters have something
    // to preserve.
    sheet.GetCell(0, 0)->SetNumberFormat(u"0.00");
    sheet.GetCell(0, 0)->SetProtection(0);
    TXLSRange* range = sheet.GetRange(0, 0, 1, 1);
    // Setting the foreground colour alone is enough to make the pattern solid.
    range->SetFillPatternForeColor(0x00FF00);
    // Empty cells became blanks carrying the fill; the number kept its format.
    for (int32_t col = 0; col < 2; ++col)
        for (int32_t row = 0; row < 2; ++row) {
            ASSERT_TRUE(sheet.FindCell(col, row)) << col << "," << row;
            const TXc12Fill* fill = XF(book, CellXF(sheet, col, row))->GetFill();
            EXPECT_EQ(fill->GetPatternType(), efpSolid);
            EXPECT_EQ(Xc12ColorToRGB(fill->GetFgColor(), 0), 0x00FF00u);
        }
    EXPECT_EQ(sheet.GetCellType(1, 1), xctBlank);
    EXPECT_EQ(U8(XF(book, CellXF(sheet, 0, 0))->GetNumFmt()->GetValue()), "0.00");

    // The format index is compared, not just the value: A1 already has protection 0, so setting it
    // again must leave the cell on the same format.
    int32_t before = CellXF(sheet, 0, 0);
    range->SetProtection(0);
    range->SetFontFamily(3);
    EXPECT_EQ(CellXF(sheet, 0, 0), before);
    EXPECT_EQ(XF(book, before)->GetProtection(), 0);
    range->SetProtection(Xc12ProtectionBit(cpHidden));
    EXPECT_EQ(XF(book, CellXF(sheet, 0, 0))->GetProtection(), Xc12ProtectionBit(cpHidden));

    // Blanks around a font name are trimmed. The later name made only of blanks is ignored, so
    // Arial remains.
    range->SetFontName(u"  Arial ");
    // The size is in twentieths of a point: 240 / 20 = 12.
    range->SetFontSize20(240);
    range->SetFontStyle(Xc12FontStyleBit(xfsBold));
    range->SetFontName(u"   ");
    const TXc12Font* font = XF(book, CellXF(sheet, 1, 0))->GetFont();
    EXPECT_EQ(U8(font->GetName()), "Arial");
    EXPECT_EQ(font->GetSize(), 12);
    EXPECT_EQ(font->GetStyle(), Xc12FontStyleBit(xfsBold));
    // Values out of range are brought to the nearest limit without an error: rotation 400 becomes
    // 180 and indent -2 becomes 0.
    range->SetRotation(400);
    range->SetIndent(-2);
    range->SetWrapText(true);
    range->SetNumberFormat(u"0%");
    const TXc12XF* xf = XF(book, CellXF(sheet, 0, 1));
    EXPECT_EQ(xf->GetAlignment().FRotation, 180);
    EXPECT_EQ(xf->GetAlignment().FIndent, 0);
    EXPECT_TRUE(xf->GetAlignment().FOptions & (1u << foWrapText));
    EXPECT_EQ(U8(xf->GetNumFmt()->GetValue()), "0%");
    // The fill from the first setter is still there after all the later ones, since each setter
    // changes only its own part of the format.
    EXPECT_EQ(Xc12ColorToRGB(xf->GetFill()->GetFgColor(), 0), 0x00FF00u);
}

} // namespace

} // namespace XLSRange5_test
