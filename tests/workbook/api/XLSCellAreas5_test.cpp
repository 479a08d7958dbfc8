/*
 * Exercises lists of cell ranges: plain ones, whose areas may be split or overlap, and solid or
 * merged ones, which refuse changes that would cut an area or lay one over another. Most tests
 * fill a list from text such as "A1:B2 D4", apply an operation and compare the text read back, so
 * the order of the areas is checked too. Calls take the column before the row and count from 0,
 * while the texts count rows from 1.
 */
#include <gtest/gtest.h>

#include "base/exception.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSUtils5.h"

namespace {

UnicodeString Text(const TBaseCellAreas& areas) {
    return areas.GetDelimitedText();
}

TEST(CellAreas, TextFormRoundTrips) {
    TCellAreas areas;
    areas.SetDelimitedText(u"A1:B2 D4");
    ASSERT_EQ(areas.Count(), 2);
    EXPECT_EQ(areas.GetItems(1)->GetAsString(), u"D4");
    EXPECT_EQ(Text(areas), u"A1:B2 D4");
    areas.SetDelimitedText(u"");
    EXPECT_EQ(Text(areas), u"");
    // Parts that are no reference are skipped.
    areas.SetDelimitedText(u"A1  XFE1 C3:D4");
    // XFE is the column after XFD, the last of the 16384, so XFE1 is dropped; the double blank
    // adds no part either.
    EXPECT_EQ(Text(areas), u"A1 C3:D4");
    EXPECT_EQ(areas.GetItems(1)->GetAsStringAbs(), u"$C$3:$D$4");
}

TEST(CellAreas, DeletingPartOfAnArea) {
    TCellAreas overlapping;
    overlapping.SetDelimitedText(u"A1:C3");
    overlapping.Delete(1, 1, 1, 1);
    // Taking B2 out leaves up to four pieces in a fixed order: above, below, left and right of the
    // hole.
    EXPECT_EQ(Text(overlapping), u"A1:C1 A3:C3 A2 C2");

    TSolidCellAreas solid;
    solid.SetDelimitedText(u"A1:C3");
    // A hole would break the area up, so the solid list throws and must stay unchanged. The next
    // Delete removes the whole first row, which leaves one rectangle and is allowed.
    EXPECT_THROW(solid.Delete(1, 1, 1, 1), VURORException);
    solid.Delete(0, 0, 2, 0);
    EXPECT_EQ(Text(solid), u"A2:C3");
}

TEST(CellAreas, CombineIncludeAndMove) {
    TCellAreas areas;
    areas.SetDelimitedText(u"A1:C3");
    // A4:C4 touches A1:C3 along its full width and joins it. A6:C6 below leaves row 5 between them
    // and does not.
    EXPECT_TRUE(areas.Combine(0, 3, 2, 3));
    EXPECT_EQ(Text(areas), u"A1:C4");
    EXPECT_FALSE(areas.Combine(0, 5, 2, 5));

    TSolidCellAreas solid;
    solid.SetDelimitedText(u"A1:C3");
    TCellArea* area = solid.Include(1, 1, 3, 3);
    EXPECT_EQ(area->GetAsString(), u"A1:D4");
    EXPECT_EQ(solid.Count(), 1);
    // A joined area that grows onto an area passed over before takes it in
    // too: merged areas never overlap.
    TSolidCellAreas chained;
    chained.SetDelimitedText(u"A16:B21 B1:M13");
    // M1:P16 meets only B1:M13 at first. Joined they are B1:P16, which now covers B16 of the area
    // passed over, so the result grows to A1:P21.
    EXPECT_EQ(chained.Include(12, 0, 15, 15)->GetAsString(), u"A1:P21");
    EXPECT_EQ(chained.Count(), 1);

    TCellAreas moving;
    moving.SetDelimitedText(u"B2:C3");
    // The first four numbers limit which cells are moved, the last two are the column and row
    // shift.
    moving.Move(0, 0, 10, 10, 0, 1);
    EXPECT_EQ(Text(moving), u"B3:C4");
    moving.Move(-5, 0); // wholly off the sheet
    EXPECT_EQ(moving.Count(), 0);
    // The solid list refuses this form of Move even though the shifted area would still fit on the
    // sheet.
    EXPECT_THROW(solid.Move(1, 1), VURORException);
}

TEST(CellAreas, SolidCopyRefusesOverlaps) {
    TXLSMergedCells merged;
    merged.SetDelimitedText(u"A1:B2 D1:E2");
    // The last two numbers are a shift, not a target cell: three columns right puts A1:B2 exactly
    // on D1:E2. The refusal is reported by the flag, which the next successful copy clears.
    merged.Copy(0, 0, 1, 1, 3, 0); // onto D1:E2
    EXPECT_TRUE(merged.FCopyFailed);
    EXPECT_EQ(merged.Count(), 2);
    merged.Copy(0, 0, 1, 1, 0, 5);
    EXPECT_FALSE(merged.FCopyFailed);
    EXPECT_EQ(Text(merged), u"A1:B2 D1:E2 A6:B7");
}

TEST(CellAreas, SolidMoveRefusesCuttingAnArea) {
    TXLSMergedCells merged;
    merged.SetDelimitedText(u"B2:D4");
    // The moved block starts at C3 and so holds only part of B2:D4. The exception must come before
    // anything is changed.
    EXPECT_THROW(merged.Move(2, 2, 10, 10, 1, 0), Exception);
    EXPECT_EQ(Text(merged), u"B2:D4");
    // 16383 and 1048575 are the last column and row of the sheet, so the area lies wholly inside
    // and can move.
    merged.Move(0, 0, 16383, 1048575, 0, 2);
    EXPECT_EQ(Text(merged), u"B4:D6");
}

TEST(CellAreas, DeleteAndAdjustFollowsDeletedRows) {
    TXLSMergedCells merged;
    merged.SetDelimitedText(u"A4:B5 A7:B8 A2:B6");
    // Rows 3..4 (0-based) deleted in the last column.
    merged.DeleteAndAdjust(16383, 3, 16383, 4);
    // Sheet rows 4 and 5 go: A4:B5 vanishes, A7:B8 moves up by two, and A2:B6 loses two rows from
    // its middle.
    EXPECT_EQ(Text(merged), u"A5:B6 A2:B4");
}

TEST(CellAreas, ClipSplitAndExtent) {
    int32_t c1 = -5, r1 = -5, c2 = 3, r2 = 3;
    EXPECT_TRUE(TCellAreas::CheckAndClip(c1, r1, c2, r2));
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(r1, 0);
    // Starts one column past the last, so nothing is left to clip and the answer is false.
    c1 = 16384, r1 = 0, c2 = 16390, r2 = 5;
    EXPECT_FALSE(TCellAreas::CheckAndClip(c1, r1, c2, r2));

    TCellAreas areas;
    areas.Add(0, 70000, 10, 70010);
    TXLSCellArea pieces[4];
    // Pieces come as above, below, left and right of the hole, so pieces[2] spans just the hole's
    // rows and pieces[3] begins at column 7, right after it.
    ASSERT_EQ(areas.Split(0, SetCellArea(5, 70002, 6, 70003), pieces), 4);
    EXPECT_EQ(pieces[2].Row1, 70002);
    EXPECT_EQ(pieces[2].Row2, 70003);
    EXPECT_EQ(pieces[3].Col1, 7);

    TCellAreas extent;
    extent.SetDelimitedText(u"B2:C3 A5");
    TXLSCellArea e = extent.TotExtent();
    EXPECT_EQ(CellAreaToAreaStr(e), u"A2:C5");
    TCellAreas none;
    // With no areas the minimum keeps its huge start value and the maximum stays 0, so Col1
    // exceeds Col2. Check for an empty list before using the extent.
    EXPECT_EQ(none.TotExtent().Col1, 2147483647);
    EXPECT_EQ(none.TotExtent().Col2, 0);
}

TEST(CellAreas, QueriesOverTheList) {
    TCellAreas areas;
    areas.SetDelimitedText(u"B2:C3 E5:F6");
    EXPECT_EQ(areas.CellInAreas(2, 2), 0);
    EXPECT_EQ(areas.FindArea(5, 5), 1);
    EXPECT_EQ(areas.FindArea(0, 0), -1);
    EXPECT_EQ(areas.FindArea(4, 4, 5, 5), 1);
    // Sharing a single cell, here B2, is enough.
    EXPECT_TRUE(areas.AreaInAreas(0, 0, 1, 1));
    EXPECT_FALSE(areas.AreaInAreas(0, 0, 0, 9));
    EXPECT_EQ(areas.CellCount(), 8);
    TCellAreas hits;
    int tag = 0;
    // The window C3:E5 cuts one corner cell from each area. FTag of a hit holds the index of the
    // area it came from.
    EXPECT_TRUE(areas.FillAndClipHitList(2, 2, 4, 4, hits, &tag));
    EXPECT_EQ(Text(hits), u"C3 E5");
    EXPECT_EQ(hits.GetItems(1)->FTag, 1);
    TCellArea* a = areas.GetItems(0);
    // Each side of the area has its own bit. B2 and C3 are opposite corners, so they report two
    // different pairs, and a cell outside reports 0.
    EXPECT_EQ(a->GetEdges(1, 1), 1 + 2);
    EXPECT_EQ(a->GetEdges(2, 2), 4 + 8);
    EXPECT_EQ(a->GetEdges(9, 9), 0);
    EXPECT_TRUE(a->FullInside(1, 1) == false);

    TXLSMergedCells merged;
    TXLSMergedCell* cell = merged.Add(SetCellArea(0, 0, 1, 1));
    cell->FPainted = true;
    merged.ClearPainted();
    EXPECT_FALSE(merged.GetItems(0)->FPainted);
    EXPECT_EQ(merged.GetItems(0)->Ref.Col2, 1);
}

TEST(CellAreas, CellReferences) {
    TCellRefs refs;
    refs.Add(u"C7");
    EXPECT_EQ(refs.GetItems(0)->FCol, 2);
    EXPECT_EQ(refs.GetItems(0)->GetAsString(), u"C7");
    TCellRef ref;
    // Row before column is no reference; the call answers false.
    EXPECT_FALSE(ref.SetAsString(u"7C"));
}

} // namespace
