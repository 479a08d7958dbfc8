// Byte layouts of the cell store's block memory.
#include <gtest/gtest.h>

#include <algorithm>

#include "cell_store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(XLSMMU, AppendedItemsShareOneRunAndGapsBecomeEmptyRuns) {
    CellStoreFixture fx;
    for (int32_t col = 0; col < 3; ++col)
        fx.store.StoreFloat(col, 0, 0, 5);
    EXPECT_EQ(RunBytes(fx.store, 0), (Bytes{3, 2, 5, 5, 5}));
    fx.store.StoreFloat(300, 0, 0, 5);
    Bytes vector = VectorBytes(fx.store, 0);
    // ItemCount 301, last run at 20, the default row header (height 300).
    Bytes want = {0x2D, 0x01, 20,   0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01, 3, 2, 5, 5, 5, // items 0..2
                  0xFF, 0xFF, 0xAB, // 297 empty items
                  1,    2,    5};   // item 300
    EXPECT_EQ(vector, want);
}

TEST(XLSMMU, TheHundredAndTwentyEighthItemOpensASecondRun) {
    CellStoreFixture fx;
    for (int32_t col = 0; col < 128; ++col)
        fx.store.StoreFloat(col, 0, 0, 7);
    Bytes runs = RunBytes(fx.store, 0);
    ASSERT_EQ(runs.size(), 2 + 127 + 2 + 1u);
    EXPECT_EQ(runs[0], 127);
    EXPECT_EQ(runs[1], 2);
    EXPECT_EQ(runs[129], 1);
    EXPECT_EQ(runs[130], 2);
}

TEST(XLSMMU, EditsInsideARowGiveTheBytesOfWritingItInOrder) {
    // The row written in order: numbers at 0..199 with a text at 150 and a
    // boolean at 400.
    auto fill = [](TXLSCellMMU& store, bool inOrder) {
        if (inOrder) {
            for (int32_t col = 0; col < 200; ++col) {
                if (col == 150)
                    store.StoreString(col, 3, 0, u"x");
                else
                    store.StoreFloat(col, 3, 0, col % 50 + 1);
            }
            store.StoreBoolean(400, 3, 0, true);
        } else {
            store.StoreBoolean(400, 3, 0, true);
            for (int32_t col = 199; col >= 0; --col)
                store.StoreFloat(col, 3, 0, col % 50 + 1);
            store.StoreString(150, 3, 0, u"x"); // replaces the number
        }
    };
    CellStoreFixture a, b;
    fill(a.store, true);
    fill(b.store, false);
    EXPECT_EQ(VectorBytes(a.store, 3), VectorBytes(b.store, 3));
    EXPECT_TRUE(b.store.CheckIntegrity(nullptr));
}

TEST(XLSMMU, FormatsGivenAndTakenCellByCellGiveTheBytesOfWritingTheRowInOrder) {
    // 130 numbers (a full run and three more), a text and a boolean; the
    // cells for which formatted() holds carry format 1.
    auto fill = [](CellStoreFixture& fx, auto formatted) {
        for (int32_t col = 0; col < 132; ++col) {
            int32_t style = formatted(col) ? fx.xfs[0] : 0;
            if (col == 130)
                fx.store.StoreString(col, 0, style, u"x");
            else if (col == 131)
                fx.store.StoreBoolean(col, 0, style, true);
            else
                fx.store.StoreFloat(col, 0, style, col % 50 + 1);
        }
    };
    auto none = [](int32_t) { return false; };
    auto all = [](int32_t) { return true; };
    for (int32_t one : {0, 5, 126, 127, 128, 129, 130, 131}) {
        CellStoreFixture want, got;
        fill(want, [&](int32_t col) { return col == one; });
        fill(got, none);
        got.store.SetStyle(one, 0, got.xfs[0]);
        EXPECT_EQ(VectorBytes(got.store, 0), VectorBytes(want.store, 0)) << "cell " << one;
        EXPECT_TRUE(got.store.CheckIntegrity(nullptr));
        EXPECT_EQ(got.RefCount(got.xfs[0]), 1);
    }
    for (bool leftToRight : {true, false}) {
        CellStoreFixture want, got, plain;
        fill(want, all);
        fill(got, none);
        fill(plain, none);
        for (int32_t i = 0; i < 132; ++i)
            got.store.SetStyle(leftToRight ? i : 131 - i, 0, got.xfs[0]);
        EXPECT_EQ(VectorBytes(got.store, 0), VectorBytes(want.store, 0)) << leftToRight;
        EXPECT_EQ(got.RefCount(got.xfs[0]), 132);
        for (int32_t i = 0; i < 132; ++i)
            got.store.SetStyle(leftToRight ? i : 131 - i, 0, 0);
        EXPECT_EQ(VectorBytes(got.store, 0), VectorBytes(plain.store, 0)) << leftToRight;
        EXPECT_EQ(got.RefCount(got.xfs[0]), 0);
        EXPECT_TRUE(got.store.CheckIntegrity(nullptr));
        EXPECT_EQ(got.store.GetFloat(129, 0), 30);
        EXPECT_EQ(got.store.GetString(got.store.FindCell(130, 0)), u"x");
    }
}

TEST(XLSMMU, EditsFromEveryIteratorPlaceGiveTheBytesOfWritingTheRowInOrder) {
    // A row edited in a pseudo-random order (stores of four kinds with and
    // without a format, formats given and taken, reads elsewhere in the row
    // that move the store's place in it) against the same cells written in
    // column order: the store finds the run before an item from where it
    // stands, which must give the bytes the walk from the row's start gives.
    struct Cell {
        int kind = -1; // -1 none; 0 small number, 1 fraction, 2 text, 3 boolean
        bool formatted = false;
    };
    auto store = [](CellStoreFixture& fx, int32_t col, const Cell& cell) {
        int32_t style = cell.formatted ? fx.xfs[0] : 0;
        switch (cell.kind) {
        case 0:
            fx.store.StoreFloat(col, 0, style, 5);
            break;
        case 1:
            fx.store.StoreFloat(col, 0, style, 0.5);
            break;
        case 2:
            fx.store.StoreString(col, 0, style, u"x");
            break;
        default:
            fx.store.StoreBoolean(col, 0, style, true);
            break;
        }
    };
    // Column ranges: a short row, and one that crosses a full run of 127.
    const struct {
        int32_t cols;
        int steps;
    } cases[] = {{12, 1000}, {40, 1000}, {140, 3000}};
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (const auto& c : cases) {
        CellStoreFixture got;
        std::vector<Cell> cells(size_t(c.cols));
        for (int step = 0; step < c.steps; ++step) {
            int32_t col = int32_t(next(uint32_t(c.cols)));
            // Often at the row's end, behind it or just before it, as a
            // fill does.
            if (next(2) == 0) {
                int32_t end = 0;
                for (int32_t i = 0; i < c.cols; ++i)
                    if (cells[size_t(i)].kind >= 0) end = i + 1;
                col = std::clamp(end + int32_t(next(4)) - 1, 0, c.cols - 1);
            }
            Cell& cell = cells[size_t(col)];
            switch (next(4)) {
            case 0:
            case 1:
                cell.kind = int(next(4));
                cell.formatted = next(2) == 0;
                store(got, col, cell);
                // The report writer formats a cell right after its value.
                if (next(2) == 0) {
                    cell.formatted = !cell.formatted;
                    got.store.SetStyle(col, 0, cell.formatted ? got.xfs[0] : 0);
                }
                break;
            case 2: {
                // Here, or at the first of the equal cells that end the row.
                if (next(3) == 0) {
                    int32_t end = c.cols;
                    while (end > 0 && cells[size_t(end - 1)].kind < 0)
                        --end;
                    const int32_t last = std::max(end - 1, 0);
                    const Cell& l = cells[size_t(last)];
                    int32_t first = last;
                    while (first > 0 && cells[size_t(first - 1)].kind == l.kind &&
                           cells[size_t(first - 1)].formatted == l.formatted)
                        --first;
                    col = first + (last - first) / 127 * 127; // the last run's first
                }
                Cell& at = cells[size_t(col)];
                if (at.kind >= 0) {
                    at.formatted = !at.formatted;
                    got.store.SetStyle(col, 0, at.formatted ? got.xfs[0] : 0);
                }
                break;
            }
            default:
                got.store.FindCell(int32_t(next(uint32_t(c.cols))), 0);
                break;
            }
            CellStoreFixture want;
            for (int32_t i = 0; i < c.cols; ++i)
                if (cells[size_t(i)].kind >= 0) store(want, i, cells[size_t(i)]);
            ASSERT_EQ(VectorBytes(got.store, 0), VectorBytes(want.store, 0))
                << c.cols << " columns, step " << step;
        }
    }
}

TEST(XLSMMU, AFormatGivenAfterAReadElsewhereJoinsOnlyTheRunRightBefore) {
    // A formatted text, a number, then texts: the store stands on the
    // number (read) when the last text is appended, then the first text of
    // the last run takes the format. It must not join the formatted text,
    // which lies two runs before.
    CellStoreFixture got, want;
    const int32_t xf = got.xfs[0];
    got.store.StoreString(0, 0, xf, u"a");
    got.store.StoreFloat(1, 0, 0, 5);
    got.store.StoreString(2, 0, 0, u"b");
    got.store.StoreString(3, 0, 0, u"b");
    got.store.FindCell(1, 0);
    got.store.StoreString(4, 0, 0, u"b");
    got.store.SetStyle(2, 0, xf);
    want.store.StoreString(0, 0, xf, u"a");
    want.store.StoreFloat(1, 0, 0, 5);
    want.store.StoreString(2, 0, xf, u"b");
    want.store.StoreString(3, 0, 0, u"b");
    want.store.StoreString(4, 0, 0, u"b");
    EXPECT_EQ(VectorBytes(got.store, 0), VectorBytes(want.store, 0));
    EXPECT_TRUE(got.store.CheckIntegrity(nullptr));
}

TEST(XLSMMU, RemovingTheLastItemRemovesTheRowVector) {
    CellStoreFixture fx;
    fx.store.StoreFloat(4, 7, 0, 1);
    fx.store.StoreFloat(2, 8, 0, 1);
    fx.store.DeleteCell(4, 7);
    EXPECT_TRUE(VectorBytes(fx.store, 7).empty());
    EXPECT_EQ(fx.store.FindRow(7), nullptr);
    // Only row 8 is left in the buffer.
    TXLSMMUBlockManager& bm = fx.store.BlockManager();
    fx.store.ExtendBlocks(8);
    EXPECT_EQ(bm.Block()->MemSize, bm.VectorMemSize(8));
}

TEST(XLSMMU, FindingInsideEmptyRuns) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(300, 0, 0, 2);
    TXLSMMUBlockManager& bm = fx.store.BlockManager();
    fx.store.ExtendBlocks(0);
    int32_t xlate = 0;
    EXPECT_EQ(bm.GetMem(0, 100, xlate), nullptr);
    EXPECT_EQ(bm.GetMem(0, 301, xlate), nullptr);
    ASSERT_NE(bm.GetMem(0, 300, xlate), nullptr);
    EXPECT_EQ(xlate, 2);
    int32_t item = 5;
    ASSERT_NE(bm.GetNextItem(item, xlate), nullptr);
    EXPECT_EQ(item, 300);
    item = 301;
    EXPECT_EQ(bm.GetNextItem(item, xlate), nullptr);
}

TEST(XLSMMU, ShiftingDownKeepsTheLastRealItem) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(5, 0, 0, 2);
    fx.store.StoreFloat(6, 0, 0, 3);
    fx.store.DeleteAndShiftColumns(1, 3);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 1);
    EXPECT_EQ(fx.store.GetFloat(2, 0), 2);
    EXPECT_EQ(fx.store.GetFloat(3, 0), 3);
    EXPECT_TRUE(fx.store.EmptyCell(5, 0));
    EXPECT_EQ(RunBytes(fx.store, 0), (Bytes{1, 2, 1, 0x81, 2, 2, 2, 3}));
}

TEST(XLSMMU, DeletingAVectorInTheMiddleKeepsTheOthersReadable) {
    CellStoreFixture fx;
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t col = 0; col < 10; ++col)
            fx.store.StoreFloat(col, row, 0, row * 10 + col + 1);
    for (int32_t col = 0; col < 10; ++col)
        fx.store.DeleteCell(col, 2);
    EXPECT_TRUE(fx.store.CheckIntegrity(nullptr));
    for (int32_t row : {0, 1, 3, 4})
        for (int32_t col = 0; col < 10; ++col)
            EXPECT_EQ(fx.store.GetFloat(col, row), row * 10 + col + 1);
    EXPECT_EQ(fx.store.FindRow(2), nullptr);
}

// Rows given their formats after their values, cell after cell, with rows
// lying behind them in the block or none: every row keeps its bytes and its
// place whatever row grew, shrank, went or came last. (The block's offsets
// are only looked at when a vector may lie behind the one that changes.)
TEST(XLSMMU, RowsFormattedAfterTheirValuesKeepTheOtherRows) {
    auto fill = [](TXLSCellMMU& store, int32_t row, int32_t style) {
        for (int32_t col = 0; col < 12; ++col) {
            if (col % 4 == 1)
                store.StoreString(col, row, style, u"t" + XLSIntToStr(col));
            else if (col % 4 == 3)
                store.StoreBoolean(col, row, style, col % 3 == 0);
            else
                store.StoreFloat(col, row, style, row * 100 + col);
        }
    };
    auto format = [](CellStoreFixture& fx, int32_t row, int32_t style) {
        for (int32_t col = 0; col < 12; ++col)
            fx.store.SetStyle(col, row, style);
    };
    CellStoreFixture want, got;
    for (int32_t row = 0; row < 6; ++row)
        fill(want.store, row, row % 2 ? want.xfs[0] : 0);
    // Rows 0..3 in order, each formatted once its values are stored (the
    // last row of the block changes); then row 4 and 5 behind, and the
    // earlier rows 1 and 3 formatted (rows lie behind them).
    for (int32_t row = 0; row < 4; ++row) {
        fill(got.store, row, 0);
        if (row == 1) format(got, row, got.xfs[0]);
    }
    fill(got.store, 4, 0);
    fill(got.store, 5, 0);
    format(got, 3, got.xfs[0]);
    format(got, 5, got.xfs[0]);
    EXPECT_TRUE(got.store.CheckIntegrity(nullptr));
    for (int32_t row = 0; row < 6; ++row)
        EXPECT_EQ(VectorBytes(got.store, row), VectorBytes(want.store, row)) << "row " << row;
    // The last row shrinks (its formats taken), then a row comes behind it
    // and an earlier row grows: the new row and the others stay readable.
    format(got, 5, 0);
    fill(got.store, 6, 0);
    format(got, 6, got.xfs[0]);
    format(got, 0, got.xfs[0]);
    format(got, 5, got.xfs[0]);
    EXPECT_TRUE(got.store.CheckIntegrity(nullptr));
    fill(want.store, 6, want.xfs[0]);
    format(want, 0, want.xfs[0]);
    for (int32_t row = 0; row < 7; ++row)
        EXPECT_EQ(VectorBytes(got.store, row), VectorBytes(want.store, row)) << "row " << row;
    for (int32_t row = 0; row < 7; ++row)
        EXPECT_EQ(got.store.GetFloat(2, row), row * 100 + 2);
}

TEST(XLSMMU, WalkReportsRunsAndCatchesBrokenVectors) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(200, 0, 0, 1);
    std::vector<UnicodeString> lines;
    ASSERT_TRUE(fx.store.CheckIntegrity(&lines));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"Vector #0 =========================");
    EXPECT_EQ(lines[1], u"Vect hdr: Cont=201, EqOffs=0011");
    EXPECT_EQ(lines[2], u"[000C] Item #0: XLate=2, Size=1");
    EXPECT_EQ(lines[3], u"01,02,01");
    // A run whose XLate has no size registered is reported.
    fx.store.ExtendBlocks(0);
    uint8_t* vector = fx.store.BlockManager().GetVector(0);
    vector[13] = 30;
    lines.clear();
    EXPECT_FALSE(fx.store.CheckIntegrity(&lines));
    EXPECT_EQ(lines.back(), u"Invalid XLate byte");
    EXPECT_THROW(fx.store.CheckIntegrity(nullptr), VURORException);
    vector[13] = 2;
    EXPECT_TRUE(fx.store.CheckIntegrity(nullptr));
}

TEST(XLSMMU, SettingsRefuseXLatesAbove255) {
    TXLSMMUSettings settings;
    EXPECT_THROW(settings.SetXLate(256, 1), VURORException);
    EXPECT_NO_THROW(settings.SetXLate(255, 1));
}

} // namespace

namespace {

// A vector made and read by hand through the vector manager, the iterator
// and the rebuild table gives the bytes the store writes.
TEST(XLSMMU, VectorsMadeAndReadByHand) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    store.ExtendBlocks(0);
    TXLSMMUBlockManager& bm = store.BlockManager();
    TXLSMMUVectorManager& vm = bm.VectorManager();
    bm.SetVector(7);
    EXPECT_EQ(vm.GetEndOfMem(), nullptr);
    EXPECT_EQ(vm.GetLastEq(), nullptr);
    // New makes the slot's empty vector with the default header.
    uint8_t* vector = vm.New();
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vm.ItemCount(), 0);
    EXPECT_EQ(vm.GetLastEq(), nullptr);
    EXPECT_EQ(vm.GetEndOfMem(), vector + 12);
    // The first run at item 2: two empty items, then a run of two int8
    // items of code 2 written by hand.
    uint8_t* run = vm.InitVector(2, 4);
    uint8_t* data = TXLSMMUVectorManager::SetEqualAndXLate(run, 2, TXLSCellMMU::xcInt8);
    data[0] = 5;
    data[1] = 6;
    XLSWriteU16(vm.Vector(), 4); // items 0..3
    EXPECT_EQ(vm.ItemCount(), 4);
    EXPECT_EQ(vm.GetLastEq(), run);
    EXPECT_EQ(vm.GetEndOfMem(), run + 4);
    EXPECT_THROW(vm.InitVector(0, 3), VURORException); // not empty any more
    // The same cells stored through the store give the same bytes.
    CellStoreFixture other;
    other.store.StoreFloat(2, 7, 0, 5);
    other.store.StoreFloat(3, 7, 0, 6);
    EXPECT_EQ(VectorBytes(store, 7), VectorBytes(other.store, 7));
    EXPECT_EQ(store.GetFloat(3, 7), 6);

    // The iterator over those bytes: it stands on the first run (the empty
    // run of items 0 and 1) and hits only items of the run it stands on.
    TXLSMMUSettings settings;
    settings.SetXLate(TXLSCellMMU::xcInt8, 1);
    const uint8_t header[6] = {};
    settings.SetItemsHeaderSize(6, header, 6);
    std::vector<uint8_t> bytes = VectorBytes(store, 7);
    TXLSMMUVectorIterator it(settings);
    it.Clear(bytes.data());
    EXPECT_EQ(it.FVector, bytes.data());
    EXPECT_FALSE(it.HitSlot(0)); // an empty run holds no item
    EXPECT_EQ(it.FResItem, nullptr);
    int32_t item = 3, xlate = 0;
    ASSERT_NE(it.Find(bytes.data(), item, xlate), nullptr); // stands on the second run
    EXPECT_TRUE(it.HitSlot(2));
    EXPECT_EQ(*it.FResItem, 5);
    EXPECT_TRUE(it.HitSlot(3));
    EXPECT_EQ(*it.FResItem, 6);
    EXPECT_FALSE(it.HitSlot(4));
    EXPECT_EQ(it.FResItem, nullptr);
    it.BeginSlot(); // the first run again
    EXPECT_FALSE(it.HitSlot(2));

    // The rebuild table filled by hand writes the same runs.
    TXLSMMURebuildVector rebuild(settings);
    EXPECT_EQ(rebuild.AddItem(true), 0);
    EXPECT_EQ(rebuild.AddItem(true), 1);
    EXPECT_EQ(rebuild.AddItem(), 2);
    uint8_t* p = rebuild.AddMem(2);
    p[0] = TXLSCellMMU::xcInt8;
    p[1] = 5;
    EXPECT_EQ(rebuild.AddItem(), 3);
    p = rebuild.AddMem(2);
    p[0] = TXLSCellMMU::xcInt8;
    p[1] = 6;
    EXPECT_EQ(rebuild.ItemCount(), 4);
    EXPECT_EQ(rebuild.Address(0), nullptr);
    EXPECT_EQ(rebuild.Address(9), nullptr);
    ASSERT_NE(rebuild.Address(3), nullptr);
    EXPECT_EQ(rebuild.Address(3)[1], 6);
    ASSERT_EQ(rebuild.RequiredMem(), int32_t(bytes.size()));
    std::vector<uint8_t> written(bytes.begin(), bytes.begin() + 12);
    written.resize(bytes.size(), 0xEE);
    rebuild.WriteVector(written.data(), 2147483647);
    EXPECT_EQ(written, bytes);
}

} // namespace
