// The append of an item right behind a row's last item
// (TXLSMMUBlockManager::AppendNextInPlace) against AppendInPlace over
// pseudo-random rows of two stores: where it appends, the same bytes,
// result, cells found and quick first format (PrefixAppended, which reads
// the append's note); where it refuses, nothing changed.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "cell_store_fixture.h"

namespace XLSMMU5_next_test {

namespace {

// The cell at (col, row), as an offset into its block's buffer.
std::pair<int32_t, int64_t> CellPlace(TXLSCellMMU& store, int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!store.FindCell(col, row, cell)) return {-1, -1};
    return {cell.XLate, cell.Data - store.BlockManager().Block()->Memory};
}

// The bytes of a fixed-size item of the cell store.
int32_t ItemSize(int32_t xlate) {
    const int32_t sizes[] = {0, 0, 1, 2, 4, 4, 4, 4, 8, 2, 4, 1, 1};
    return (xlate & 0x40 ? 2 : 0) + sizes[xlate & 0x1F];
}

TEST(XLSMMUNext, AppendsWhatAppendInPlaceAppendsOrChangesNothing) {
    // next: AppendNextInPlace first (AppendInPlace where it refuses);
    // general: AppendInPlace; both the vector manager's road where that
    // refuses too.
    CellStoreFixture next, general;
    CellStoreFixture* stores[2] = {&next, &general};
    std::mt19937 random(1412);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    // Fixed-size items of the cell store, with and without the format word.
    const int32_t xlates[] = {2, 3, 4, 8, 9, 11, 2 | 0x40, 4 | 0x40, 8 | 0x40, 9 | 0x40, 1 | 0x40};
    int appended = 0, joined = 0, refused = 0;
    int32_t row = 0, last = 2;
    for (int32_t step = 0; step < 15000; ++step) {
        // Mostly the row filled, sometimes another row of its block or of
        // another block, or a new row.
        const int where = pick(0, 19);
        if (where == 0) row = pick(0, 700);
        if (where == 1) ++row;
        const int32_t slot = row % 256;
        // Mostly the same XLate as the item before (a run grows), and now
        // and then something selects another vector or block first.
        const int32_t xlate = pick(0, 2) == 0 ? last : xlates[pick(0, 10)];
        const int select = pick(0, 9);
        const int32_t other = pick(0, 700);
        const std::string at = "step " + std::to_string(step) + " row " + std::to_string(row);
        int64_t offset[2] = {-1, -1};
        int32_t item = -1;
        for (int i = 0; i < 2; ++i) {
            TXLSCellMMU& store = stores[i]->store;
            store.ExtendBlocks(row);
            TXLSMMUBlockManager& bm = store.BlockManager();
            TXLSMMUBlock& block = *bm.Block();
            if (!bm.HasVector(slot)) bm.NewVector(slot);
            const int32_t count = XLSReadU16(bm.GetVector(slot));
            if (i == 0) item = pick(0, 9) == 0 ? count + pick(1, 3) : count;
            if (item > 120) item = count; // keep rows short
            TXLSCellItem cell;
            if (select == 0) store.FindCell(0, other, cell);
            if (select == 1) bm.SetVector((slot + 1) % 256);
            uint8_t* p = nullptr;
            if (i == 0) {
                const std::vector<int32_t> before = StoreBlocks(store, row / 256);
                p = bm.AppendNextInPlace(block, slot, item, xlate);
                if (p) {
                    ++appended;
                    if (item > 0 && xlate == last) ++joined;
                } else {
                    ++refused;
                    ASSERT_EQ(StoreBlocks(store, row / 256), before) << at;
                }
            }
            if (!p) p = bm.AppendInPlace(block, slot, item, xlate);
            if (!p) {
                store.ExtendBlocks(row);
                bm.SetVector(slot);
                p = bm.VectorManager().AllocBehind(item, xlate);
            }
            std::memset(p, step & 0x7F, size_t(ItemSize(xlate)));
            offset[i] = p - block.Memory;
        }
        ASSERT_EQ(offset[0], offset[1]) << at;
        ASSERT_EQ(StoreBlocks(next.store, row / 256), StoreBlocks(general.store, row / 256)) << at;
        last = xlate;
        // The quick first format of the item just appended, when it applies.
        if (!(xlate & 0x40) && pick(0, 3) == 0) {
            for (int i = 0; i < 2; ++i) {
                TXLSCellMMU& store = stores[i]->store;
                TXLSMMUBlock& block = *store.BlockManager().Block();
                uint8_t* p =
                    store.BlockManager().PrefixAppended(block.Memory + offset[i], xlate | 0x40);
                if (p) std::memset(p, 0, 2); // the format word
                offset[i] = p ? p - block.Memory : -1;
            }
            ASSERT_EQ(offset[0], offset[1]) << at;
            if (offset[0] >= 0) last = xlate | 0x40;
        }
        // Cells found at the same places.
        const int32_t col = pick(0, item + 1);
        ASSERT_EQ(CellPlace(next.store, col, row), CellPlace(general.store, col, row)) << at;
    }
    EXPECT_EQ(StoreBlocks(next.store), StoreBlocks(general.store));
    EXPECT_TRUE(next.store.CheckIntegrity(nullptr));
    // Each road was taken many times.
    EXPECT_GT(appended, 2000) << appended << " " << joined << " " << refused;
    EXPECT_GT(joined, 700);
    EXPECT_GT(refused, 5000);
}

} // namespace

} // namespace XLSMMU5_next_test
