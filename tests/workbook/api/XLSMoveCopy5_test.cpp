// The move/copy list: what each list operation asks of its items.
#include "workbook/api/XLSMoveCopy5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that records the calls it gets.
class Recorder : public TXLSMoveCopyItem {
public:
    // Only the left edge of the asked area counts: an item with hitCol 5 meets an area starting at
    // column 3, one with hitCol 0 does not.
    bool Intersect(int32_t col1, int32_t, int32_t, int32_t) const override {
        return col1 <= hitCol;
    }
    void Copy(int32_t c1, int32_t r1, int32_t c2, int32_t r2, int32_t dc, int32_t dr) override {
        Log("Copy", {c1, r1, c2, r2, dc, dr});
    }
    void Delete(int32_t c1, int32_t r1, int32_t c2, int32_t r2) override {
        Log("Delete", {c1, r1, c2, r2});
    }
    void Include(int32_t c1, int32_t r1, int32_t c2, int32_t r2) override {
        Log("Include", {c1, r1, c2, r2});
    }
    void Move(int32_t dc, int32_t dr) override { Log("Move", {dc, dr}); }
    void Move(int32_t c1, int32_t r1, int32_t c2, int32_t r2, int32_t dc, int32_t dr) override {
        Log("MoveArea", {c1, r1, c2, r2, dc, dr});
    }
    // Logs the source's hitCol instead of copying it, so the log shows which item was the source.
    // The cast holds because the lists in these tests contain Recorder items only.
    void Assign(const TXLSMoveCopyItem& other) override {
        Log("Assign", {static_cast<const Recorder&>(other).hitCol});
    }

    void Log(const std::string& name, std::vector<int32_t> args) {
        std::string line = name;
        for (int32_t a : args)
            line += " " + std::to_string(a);
        calls.push_back(line);
    }
    int32_t hitCol = 0;
    std::vector<std::string> calls;
};

class Recorders : public TXLSMoveCopyList {
public:
    TXLSMoveCopyItem* Add() override { return Append(std::make_unique<Recorder>()); }
    // The cast relies on Add, which appends nothing but Recorder items.
    Recorder& At(int32_t i) { return static_cast<Recorder&>(*Items(i)); }
};

TEST(MoveCopyList, CopyAndMoveHandTheOffsetsToEveryItem) {
    Recorders list;
    list.Add();
    list.Add();
    // CopyLocal takes the target's top left cell and hands each item the distance to it: 10 - 2 =
    // 8 columns and 20 - 2 = 18 rows. MoveLocal takes the distance itself, so -1 and 3 arrive
    // unchanged.
    list.CopyLocal(2, 2, 4, 4, 10, 20);
    list.MoveLocal(2, 2, 4, 4, -1, 3);
    list.DeleteLocal(1, 1, 5, 5);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(list.At(i).calls,
                  (std::vector<std::string>{"Copy 2 2 4 4 8 18", "MoveArea 2 2 4 4 -1 3",
                                            "Delete 1 1 5 5"}));
}

TEST(MoveCopyList, ListsOfItemsMeetingAnArea) {
    Recorders list, other;
    list.Add()->Include(0, 0, 0, 0);
    list.At(0).calls.clear();
    list.At(0).hitCol = 5;
    list.Add(); // hitCol 0: meets no area starting right of column 0
    TXLSMoveCopyItems hits;
    list.CopyList(hits, 3, 0, 9, 9);
    ASSERT_EQ(hits.size(), 1u);
    // The hit list holds the same item object as the list, not a copy of it.
    EXPECT_EQ(hits[0], list.Items(0));
    // Only the list's own items are deleted.
    other.Add();
    TXLSMoveCopyItems mixed = {list.Items(1), other.Items(0)};
    list.DeleteList(mixed, 0, 0, 1, 1);
    EXPECT_EQ(list.At(1).calls, std::vector<std::string>{"Delete 0 0 1 1"});
    EXPECT_TRUE(other.At(0).calls.empty());
    // Inserting copies: a new item, assigned, cut to the area, moved.
    Recorders target;
    // The area's corner goes from column 3, row 0 to column 13, row 5, hence "Move 10 5". The 5 in
    // "Assign 5" is the hitCol of the source item.
    target.InsertList(hits, 3, 0, 9, 9, 13, 5);
    ASSERT_EQ(target.Count(), 1);
    EXPECT_EQ(target.At(0).calls,
              (std::vector<std::string>{"Assign 5", "Include 3 0 9 9", "Move 10 5"}));
    // With one item, index 1 is just past the end and raises.
    EXPECT_THROW(target.Items(1), VURORException);
    target.Delete(0);
    EXPECT_EQ(target.Count(), 0);
}

} // namespace
