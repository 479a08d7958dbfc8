// Column record edits: the parts a record gives by the way a range hits it,
// and the inserts, deletes, copies and moves of column ranges, with the
// format uses the records hold.
#include <gtest/gtest.h>

#include "workbook/api/XLSColumns5.h"
#include "workbook_fixture.h"

namespace XLSColumns5_edits_test {

using namespace api_test;

namespace {

// The records as "min..max:width/256" plus "*" for a record with a format.
std::string Records(const TXc12Columns& cols) {
    std::string out;
    for (int32_t i = 0; i < cols.Count(); ++i) {
        const TXc12Column* c = cols.GetItems(i);
        if (!c) continue;
        out += std::to_string(c->Min) + ".." + std::to_string(c->Max) + ":" +
               std::to_string(int32_t(c->Width * 256));
        if (c->Style && c->Style->GetIndex() != 0) out += "*";
        out += " ";
    }
    return out;
}

struct ColumnsBook {
    // Records from texts "min..max:width"; the widths set through the
    // collection (distinct widths keep neighbours apart).
    void Set(std::initializer_list<std::tuple<int32_t, int32_t, int32_t>> records) {
        for (const auto& [min, max, width] : records)
            cols.SetColWidth(min, max, width);
    }
    int32_t DefaultUses() { return XF(book, 0)->GetRefCount(); }
    DARAViroZuzudER5 book;
    TXLSColumns& cols = *book.GetItems(0)->GetColumns();
};

// Copy, Cut and Delete of a record 4..8 by every way a range can hit it.
TEST(ColumnEdits, ThePartsOfARecordByHowTheRangeHitsIt) {
    const struct {
        int32_t col1, col2;
        const char* copy;  // the part, "" for none
        const char* after; // the records after Delete
    } cases[] = {
        {0, 2, "", "4..8:1000 "},                      // less
        {2, 5, "4..5:1000 ", "6..8:1000 "},            // col2
        {4, 6, "4..6:1000 ", "7..8:1000 "},            // col1 match
        {4, 8, "4..8:1000 ", ""},                      // match
        {3, 9, "4..8:1000 ", ""},                      // target inside
        {6, 8, "6..8:1000 ", "4..5:1000 "},            // col2 match
        {5, 6, "5..6:1000 ", "4..4:1000 7..8:1000 "},  // inside
        {6, 10, "6..8:1000 ", "4..5:1000 "},           // col1
        {9, 12, "", "4..8:1000 "},                     // greater
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.col1) + ".." + std::to_string(c.col2));
        ColumnsBook b;
        b.Set({{4, 8, 1000}});
        const int32_t uses = b.DefaultUses();
        std::unique_ptr<TXc12Column> part = b.cols.Copy(0, c.col1, c.col2);
        std::string copied;
        if (part)
            copied = std::to_string(part->Min) + ".." + std::to_string(part->Max) + ":" +
                     std::to_string(int32_t(part->Width * 256)) + " ";
        EXPECT_EQ(copied, c.copy);
        EXPECT_EQ(b.DefaultUses(), uses + (part ? 1 : 0)); // the part holds a use
        EXPECT_EQ(Records(*b.cols.FCols), "4..8:1000 ");     // the source unchanged
        b.cols.Delete(0, c.col1, c.col2);
        b.cols.Sort();
        EXPECT_EQ(Records(*b.cols.FCols), c.after);
        // Cut gives the copy's part and leaves the delete's records.
        ColumnsBook d;
        d.Set({{4, 8, 1000}});
        std::unique_ptr<TXc12Column> cut = d.cols.Cut(0, c.col1, c.col2);
        EXPECT_EQ(bool(cut), bool(part));
        d.cols.Sort();
        EXPECT_EQ(Records(*d.cols.FCols), c.after);
    }
}

TEST(ColumnEdits, InsertsAndDeletesMoveTheRecordsBehind) {
    {
        // Records 2..4 and 5..6 of different widths; two columns at 3.
        ColumnsBook b;
        b.Set({{2, 4, 1000}, {5, 6, 2000}});
        b.cols.InsertColumns(3, 2);
        EXPECT_EQ(Records(*b.cols.FCols), "2..2:1000 5..6:1000 7..8:2000 ");
    }
    {
        // Records 2..9 and 10..10 of different widths; columns 3..4 go:
        // sorted, not joined.
        ColumnsBook b;
        b.Set({{2, 9, 1000}, {10, 10, 2000}});
        b.cols.DeleteColumns(3, 4);
        EXPECT_EQ(Records(*b.cols.FCols), "2..2:1000 3..7:1000 8..8:2000 ");
    }
    {
        // Parts pushed past the last column are cut off or dropped.
        ColumnsBook b;
        b.Set({{16380, 16382, 1000}, {16383, 16383, 2000}});
        const int32_t uses = b.DefaultUses();
        b.cols.InsertColumns(16381, 2);
        EXPECT_EQ(Records(*b.cols.FCols), "16380..16380:1000 16383..16383:1000 ");
        EXPECT_EQ(b.DefaultUses(), uses); // the dropped part gave its use back
    }
    {
        ColumnsBook b;
        b.Set({{2, 3, 1000}});
        b.cols.ClearColumns(3, 5);
        EXPECT_EQ(Records(*b.cols.FCols), "2..2:1000 ");
        EXPECT_THROW(b.cols.DeleteColumns(5, 3), VURORException);
        EXPECT_THROW(b.cols.InsertColumns(-1, 1), VURORException);
        EXPECT_THROW(b.cols.ClearColumns(0, 16384), VURORException);
    }
}

// New columns keep the format and width of the column before them when it
// has any.
TEST(ColumnEdits, InsertedColumnsKeepTheFormatBefore) {
    ColumnsBook b;
    b.Set({{1, 1, 3000}});
    b.cols.GetItems(1)->SetFontColor(0xFF0000);
    b.cols.InsertColumnsKeepFmt(2, 2);
    EXPECT_EQ(Records(*b.cols.FCols), "1..3:3000* ");
    EXPECT_EQ(b.cols.GetItems(3)->GetFontColor(), 0xFF0000u);
    // Before a column without a record nothing is added.
    b.cols.InsertColumnsKeepFmt(6, 1);
    EXPECT_EQ(Records(*b.cols.FCols), "1..3:3000* ");
    b.cols.InsertColumnsKeepFmt(0, 1); // nothing before column 0; the rest moves
    EXPECT_EQ(Records(*b.cols.FCols), "2..4:3000* ");
}

TEST(ColumnEdits, CopiesAndMovesReplaceTheDestination) {
    {
        ColumnsBook b;
        b.Set({{0, 0, 1000}, {5, 6, 2000}});
        b.cols.CopyColumns(0, 0, 16383);
        EXPECT_EQ(Records(*b.cols.FCols), "0..0:1000 5..6:2000 16383..16383:1000 ");
        b.cols.CopyColumns(5, 6, 16383); // cut at the last column
        EXPECT_EQ(Records(*b.cols.FCols), "0..0:1000 5..6:2000 16383..16383:2000 ");
        b.cols.CopyColumns(0, 0, 5);
        EXPECT_EQ(Records(*b.cols.FCols), "0..0:1000 5..5:1000 6..6:2000 16383..16383:2000 ");
    }
    {
        ColumnsBook b;
        b.Set({{2, 3, 1000}, {8, 8, 2000}});
        b.cols.MoveColumns(2, 3, 7);
        EXPECT_EQ(Records(*b.cols.FCols), "7..8:1000 ");
    }
    {
        // OffsetList cuts at both ends and drops what lies outside.
        ColumnsBook b;
        TXLSColumnList list;
        list.push_back(b.cols.NewColumn(0, 3, 1000));
        list.push_back(b.cols.NewColumn(10, 12, 1000));
        b.cols.OffsetList(list, -2);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->Min, 0);
        EXPECT_EQ(list[0]->Max, 1);
        b.cols.OffsetList(list, 16380);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->Min, 16380);
        EXPECT_EQ(list[0]->Max, 16381);
        b.cols.InsertList(list);
    }
}

TEST(ColumnEdits, HitListsClearingAndAssigning) {
    ColumnsBook b;
    b.Set({{1, 2, 1000}, {3, 5, 2000}, {9, 9, 3000}});
    TXLSColumnList copies = b.cols.CopyHitList(2, 4);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->Min, 2);
    EXPECT_EQ(copies[1]->Max, 4);
    EXPECT_EQ(Records(*b.cols.FCols), "1..2:1000 3..5:2000 9..9:3000 "); // untouched
    b.cols.OffsetList(copies, 20000); // all dropped, their uses given back
    EXPECT_TRUE(copies.empty());
    b.cols.DeleteHits(2, 3);
    EXPECT_EQ(Records(*b.cols.FCols), "1..1:1000 4..5:2000 9..9:3000 ");
    b.cols.AddIfNone(20, 3);
    EXPECT_EQ(Records(*b.cols.FCols), "1..1:1000 4..5:2000 9..9:3000 ");

    DARAViroZuzudER5& book = b.book;
    TXLSColumns& other = *book.Add()->GetColumns();
    const int32_t uses = b.DefaultUses();
    other.Assign(b.cols);
    EXPECT_EQ(Records(*other.FCols), Records(*b.cols.FCols));
    EXPECT_EQ(b.DefaultUses(), uses + 3);
    other.Clear();
    EXPECT_EQ(Records(*other.FCols), "");
    EXPECT_EQ(b.DefaultUses(), uses);
}

} // namespace

} // namespace XLSColumns5_edits_test
