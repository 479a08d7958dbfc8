// Column records and their hit classification, merged cells and hyperlinks
// of a sheet model.
#include "workbook/model/Xc12DataWorksheet5_cols.h"

#include <gtest/gtest.h>

#include "workbook/api/XLSMergedCells5.h"

namespace {

TEST(Column, HitClassifiesATargetRange) {
    struct Case {
        int32_t min, max, col1, col2;
        TXc12ColumnHit hit;
    } cases[] = {
        {5, 10, 5, 10, xchMatch},    {5, 10, 3, 4, xchLess},          {5, 10, 3, 7, xchCol2},
        {5, 10, 5, 7, xchCol1Match}, {5, 10, 3, 12, xchTargetInside}, {5, 10, 7, 10, xchCol2Match},
        {5, 10, 6, 8, xchInside},    {5, 10, 8, 12, xchCol1},         {5, 10, 11, 12, xchGreater},
        {5, 10, 10, 11, xchCol1},    {5, 10, 3, 5, xchCol2},          {5, 5, 5, 5, xchMatch},
        {5, 10, 8, 6, xchInside}, // reversed, but both ends inside
    };
    for (const Case& c : cases) {
        TXc12Column column;
        column.Min = c.min;
        column.Max = c.max;
        EXPECT_EQ(column.Hit(c.col1, c.col2), c.hit)
            << c.min << ".." << c.max << " hit by " << c.col1 << ".." << c.col2;
    }
    TXc12Column column;
    column.Min = column.Max = 5;
    // The overload for one column reports xchInside even when the record is just that column,
    // where the two-column form with 5, 5 gives xchMatch. Callers can't compare the two results
    // alike.
    EXPECT_EQ(column.Hit(5), xchInside);
    EXPECT_EQ(column.Hit(4), xchLess);
    EXPECT_EQ(column.Hit(6), xchGreater);
    column.Max = 10;
    try {
        // Reversed with both ends outside the record, 12..3 fits none of the classes, and Hit
        // throws rather than returning a misleading one.
        column.Hit(12, 3);
        FAIL() << "no error";
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Column hit error");
    }
}

// EqualProps compares the width and options but not the columns covered, so neighbouring records
// with equal properties can be recognised; Equal takes Min and Max into account too.
TEST(Columns, EqualityAndEmptySlots) {
    TXc12Columns columns;
    TXc12Column* a = columns.Add();
    TXc12Column* b = columns.Add();
    a->Min = 1;
    a->Max = 2;
    b->Min = 3;
    b->Max = 4;
    a->Width = b->Width = 9.5;
    EXPECT_TRUE(a->EqualProps(*b));
    EXPECT_FALSE(a->Equal(*b));
    b->Options = Xc12ColumnOptionBit(xcoHidden);
    EXPECT_FALSE(a->EqualProps(*b));
    // The item is freed but its slot stays as null, so positions hold during a pass over the list.
    // Until Pack closes the gaps, GetItems can return null and callers must check for it.
    columns.NilAndDelete(0);
    EXPECT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns.GetItems(0), nullptr);
    columns.Pack();
    EXPECT_EQ(columns.Count(), 1);
    EXPECT_EQ(columns.GetItems(0)->Min, 3);
}

// A1:C3 and B2:D4 share cells and both are kept, so keeping merged areas apart is up to the
// caller. Add makes the factory's type, whereas CreateObject gives a plain area that the caller
// owns.
TEST(MergedCells, MembersComeFromTheFactoryWithoutOverlapCheck) {
    TXLSClassFactoryImpl factory;
    TXc12MergedCells merged(&factory);
    TXc12MergedCell* a = merged.Add(SetCellArea(0, 0, 2, 2));
    merged.Add(SetCellArea(1, 1, 3, 3));
    EXPECT_NE(dynamic_cast<TXLSMergedCell*>(a), nullptr);
    EXPECT_EQ(merged.Count(), 2);
    EXPECT_EQ(merged.GetItems(1)->Ref.Col2, 3);
    // The area list's own operations make plain items.
    std::unique_ptr<TCellArea> plain(merged.CreateObject());
    EXPECT_EQ(dynamic_cast<TXLSMergedCell*>(plain.get()), nullptr);
}

TEST(Hyperlinks, ClearKeepsFrameTipAndEncodedType) {
    TXc12Hyperlink link;
    link.HyperlinkType = xhltURL;
    link.Display = u"d";
    link.Address = u"a";
    link.Location = u"l";
    link.Tooltip = u"t";
    link.Ref = SetCellArea(1, 1);
    link.TargetFrame = u"_blank";
    link.ScreenTip = u"tip";
    link.HyperlinkEnc = xhltFile;
    // The copy is taken before Clear, so it shows both that Assign carries the fields over and
    // that the copy doesn't change with its source.
    TXc12Hyperlink copy;
    copy.Assign(link);
    link.Clear();
    EXPECT_EQ(link.HyperlinkType, xhltUnknown);
    EXPECT_EQ(link.Display + link.Address + link.Location + link.Tooltip, u"");
    // A cleared area has -1 as its column, which no real cell has.
    EXPECT_EQ(link.Ref.Col1, -1);
    EXPECT_EQ(link.TargetFrame, u"_blank");
    EXPECT_EQ(link.ScreenTip, u"tip");
    EXPECT_EQ(link.HyperlinkEnc, xhltFile);
    EXPECT_EQ(copy.Address, u"a");
    EXPECT_EQ(copy.HyperlinkEnc, xhltFile);
    EXPECT_EQ(copy.GetCol1(), 1);
}

// Taking C3 out of A1:E5 leaves an area with a hole, which can only be covered by several
// rectangles. The list creates those itself, and each has to be a hyperlink since the typed access
// relies on it.
TEST(Hyperlinks, AreaOperationsKeepEveryItemAHyperlink) {
    TXLSClassFactoryImpl factory;
    TXc12Hyperlinks links(&factory);
    TXc12Hyperlink* link = links.Add();
    link->SetSize(0, 0, 4, 4);
    link->Address = u"https://example.org/";
    // Cutting the middle out splits the area into pieces made by the list.
    links.Delete(2, 2, 2, 2);
    ASSERT_GT(links.Count(), 1);
    for (int32_t i = 0; i < links.Count(); ++i)
        EXPECT_NE(dynamic_cast<TXc12Hyperlink*>(links.TBaseCellAreas::GetItems(i)), nullptr);
    // The copy starts with one entry of its own; ending with the source's count shows that Assign
    // replaces the content instead of appending.
    TXc12Hyperlinks copy(&factory);
    copy.Add();
    copy.Assign(links);
    EXPECT_EQ(copy.Count(), links.Count());
}

} // namespace
