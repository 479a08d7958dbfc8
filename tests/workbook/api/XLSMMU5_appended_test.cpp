// The first format of the item just appended (TXLSMMUBlockManager::
// PrefixAppended) against the general road (PrefixLast, or the move of the
// value into a formatted item): where the quick road applies and where it
// must refuse, and the same bytes, cells found and use counts over
// pseudo-random fills, reads and edits; the quick roads of the cell store's
// SetStyle (that one, and the format word rewritten in place) against its
// general road (ChangeStyle).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "cell_store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kStyled = TXLSCellMMU::xcStyleFlag;

// The cell at (col, row) of two stores, as offsets into their block buffers:
// equal when both stores hold it at the same place with the same XLate.
std::pair<int32_t, int64_t> CellPlace(TXLSCellMMU& store, int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!store.FindCell(col, row, cell)) return {-1, -1};
    return {cell.XLate, cell.Data - store.BlockManager().Block()->Memory};
}

struct PrefixCase {
    const char* name;
    // Fills the store, the cell to format at (col, row) stored last unless
    // the case says otherwise.
    std::function<void(CellStoreFixture&)> fill;
    int32_t col, row;
    // Done after the cell is found, before its format is given.
    std::function<void(CellStoreFixture&)> between;
    bool quick; // PrefixAppended applies
};

TEST(XLSMMUAppended, TheQuickRoadAppliesOnlyToTheItemJustAppendedAndGivesWhatPrefixLastGives) {
    auto none = [](CellStoreFixture&) {};
    auto numbers = [](CellStoreFixture& fx, int32_t row, int32_t first, int32_t n, int32_t style) {
        for (int32_t col = first; col < first + n; ++col)
            fx.store.StoreFloat(col, row, style, 0.5);
    };
    const PrefixCase cases[] = {
        {"the first cell of a new row",
         [](CellStoreFixture& fx) { fx.store.StoreFloat(0, 3, 0, 5); }, 0, 3, none, true},
        {"behind formatted cells of its kind: joins their run",
         [&](CellStoreFixture& fx) {
             numbers(fx, 3, 0, 4, fx.xfs[0]);
             fx.store.StoreFloat(4, 3, 0, 0.5);
         },
         4, 3, none, true},
        {"behind a cell of another kind",
         [&](CellStoreFixture& fx) {
             fx.store.StoreString(0, 3, fx.xfs[0], u"a");
             fx.store.StoreFloat(1, 3, 0, 0.5);
         },
         1, 3, none, true},
        {"behind a gap",
         [&](CellStoreFixture& fx) {
             numbers(fx, 3, 0, 2, fx.xfs[0]);
             fx.store.StoreFloat(300, 3, 0, 0.5);
         },
         300, 3, none, true},
        {"behind a full run of formatted cells of its kind",
         [&](CellStoreFixture& fx) {
             numbers(fx, 3, 0, 127, fx.xfs[0]);
             fx.store.StoreFloat(127, 3, 0, 0.5);
         },
         127, 3, none, true},
        {"behind a formula",
         [&](CellStoreFixture& fx) {
             fx.store.AddFormula(0, 3, 0, u"1+2", 3.0);
             fx.store.StoreBoolean(1, 3, 0, true);
         },
         1, 3, none, true},
        {"after a read of another cell of its row",
         [&](CellStoreFixture& fx) {
             numbers(fx, 3, 0, 5, 0);
             fx.store.StoreString(5, 3, 0, u"b");
         },
         5, 3, [](CellStoreFixture& fx) { fx.store.FindCell(1, 3); }, true},
        {"after its value changed in place",
         [&](CellStoreFixture& fx) {
             numbers(fx, 3, 0, 2, fx.xfs[1]);
             fx.store.StoreBoolean(2, 3, 0, false);
         },
         2, 3, [](CellStoreFixture& fx) { fx.store.UpdateBoolean(2, 3, true, 0); }, true},
        {"after a read of another row",
         [&](CellStoreFixture& fx) {
             fx.store.StoreFloat(0, 2, 0, 5);
             fx.store.StoreFloat(0, 3, 0, 5);
         },
         0, 3, [](CellStoreFixture& fx) { fx.store.FindCell(0, 2); }, false},
        {"after a cell appended to another row of its block",
         [&](CellStoreFixture& fx) { fx.store.StoreFloat(0, 3, 0, 5); }, 0, 3,
         [](CellStoreFixture& fx) { fx.store.StoreFloat(0, 4, 0, 5); }, false},
        {"after a cell appended in another block",
         [&](CellStoreFixture& fx) { fx.store.StoreFloat(0, 3, 0, 5); }, 0, 3,
         [](CellStoreFixture& fx) { fx.store.StoreFloat(0, 700, 0, 5); }, false},
        {"after a cell read from a file was appended behind it",
         [&](CellStoreFixture& fx) { fx.store.StoreFloat(0, 3, 0, 5); }, 0, 3,
         [](CellStoreFixture& fx) { fx.store.AppendFloat(1, 3, 0, 7); }, false},
        {"after any change of the store",
         [&](CellStoreFixture& fx) { fx.store.StoreFloat(0, 3, 0, 5); }, 0, 3,
         [](CellStoreFixture& fx) { fx.store.BlockManager().Changed(); }, false},
        {"a cell that joined the run before it",
         [&](CellStoreFixture& fx) { numbers(fx, 3, 0, 3, 0); }, 2, 3, none, false},
        {"a cell before the row's last",
         [&](CellStoreFixture& fx) {
             fx.store.StoreFloat(0, 3, 0, 5);
             fx.store.StoreString(1, 3, 0, u"c");
         },
         0, 3, none, false},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellStoreFixture quick, general;
        c.fill(quick);
        c.fill(general);
        TXLSCellItem a, b;
        ASSERT_TRUE(quick.store.FindCell(c.col, c.row, a));
        ASSERT_TRUE(general.store.FindCell(c.col, c.row, b));
        c.between(quick);
        c.between(general);
        ASSERT_EQ(a.XLate & kStyled, 0);
        TXLSMMUBlockManager& qm = quick.store.BlockManager();
        TXLSMMUBlockManager& gm = general.store.BlockManager();
        uint8_t* p = qm.PrefixAppended(a.Data, a.XLate | kStyled);
        EXPECT_EQ(p != nullptr, c.quick);
        if (!p) {
            // Refused: nothing changed.
            EXPECT_EQ(StoreBlocks(quick.store), StoreBlocks(general.store));
            continue;
        }
        // The general road on the row selected.
        ASSERT_TRUE(general.store.FindCell(c.col, c.row, b));
        gm.Changed();
        uint8_t* q = gm.VectorManager().PrefixLast(b.Data, b.XLate | kStyled);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(p - qm.Block()->Memory, q - gm.Block()->Memory);
        XLSWriteU16(p, uint16_t(quick.xfs[2]));
        XLSWriteU16(q, uint16_t(general.xfs[2]));
        EXPECT_EQ(StoreBlocks(quick.store), StoreBlocks(general.store));
        EXPECT_TRUE(quick.store.CheckIntegrity(nullptr));
        // The finder stands where the general road leaves it: every cell of
        // the row is found at the same place, the formatted one first.
        for (int32_t col : {c.col, 0, c.col, c.col - 1, c.col + 1, 200, c.col})
            EXPECT_EQ(CellPlace(quick.store, col, c.row), CellPlace(general.store, col, c.row))
                << "column " << col;
        EXPECT_EQ(quick.store.GetStyle(c.col, c.row), quick.xfs[2]);
    }
}

// One step of a fill: values behind a row's last cell by every road that
// appends in place, their formats right after them (or later, or taken
// back), reads that move the store's place, values changed in place, cells
// deleted, and rows in several blocks.
class PrefixFill {
public:
    explicit PrefixFill(uint32_t seed) : random(seed) { ends.assign(700, 0); }

    int32_t Pick(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    }

    // Applies the step to the store; general: formats of a found cell take
    // ChangeStyle, and the change count grows before every format, so that
    // no quick road applies. Returns what the step's SetStyle handed back as
    // (XLate, offset), or (-1, -1).
    std::pair<int32_t, int64_t> Step(CellStoreFixture& fx, bool general) {
        TXLSCellMMU& s = fx.store;
        const int32_t style = pick[0] == 0 ? 0 : fx.xfs[size_t(pick[0] - 1)];
        const int32_t col = pick[2], row = pick[3];
        std::pair<int32_t, int64_t> result{-1, -1};
        auto format = [&](int32_t c, int32_t r, int32_t st) {
            TXLSCellItem cell;
            if (pick[5] % 3 == 0 || !s.FindCell(c, r, cell)) {
                if (general) s.BlockManager().Changed();
                s.SetStyle(c, r, st);
                return;
            }
            TXLSCellItem now;
            if (general) {
                s.BlockManager().Changed();
                if (TXLSCellMMU::GetStyle(cell) != st)
                    now = s.ChangeStyle(c, r, cell, fx.styles.FXFs->GetItems(st));
                else
                    now = cell; // as SetStyle by position
            } else {
                now = s.SetStyle(c, r, cell, st);
            }
            result = {now.XLate, now.Data - s.BlockManager().Block()->Memory};
        };
        switch (pick[1]) {
        case 0:
            s.StoreFloat(col, row, 0, pick[4] % 7 == 0 ? 0.25 : double(pick[4]));
            break;
        case 1:
            s.UpdateFloatOF(col, row, pick[4] % 5 == 0 ? 1e9 : double(pick[4] - 100), style);
            break;
        case 2:
            s.UpdateStringOF(col, row, u"t" + XLSIntToStr(pick[4] % 9), style);
            break;
        case 3:
            s.UpdateBooleanOF(col, row, pick[4] % 2 == 0, 0);
            break;
        case 4:
            s.StoreBlank(col, row, style);
            break;
        case 5:
            s.AppendFloat(col, row, style, double(pick[4]));
            break;
        case 6:
            s.UpdateErrorOF(col, row, errNA, 0);
            break;
        case 7:
            s.FindCell(pick[4] % 30, row);
            break;
        case 8:
            s.UpdateBoolean(col, row, true, 0);
            break;
        case 9:
            s.DeleteCell(col, row);
            break;
        case 10:
            s.AddFormula(col, row, style, u"1+2", double(pick[4]));
            break;
        default:
            format(col, row, style);
            break;
        }
        // The report writer's order: the value's first format right after it.
        if ((pick[1] <= 6 || pick[1] == 10) && pick[6] < 70)
            format(col, row, pick[6] < 5 ? 0 : fx.xfs[size_t(pick[6] % 4)]);
        return result;
    }

    // Chooses the next step (the same for both stores).
    void Next() {
        if (Pick(0, 99) < 4) row = Pick(0, 99) < 50 ? (row + Pick(1, 3)) % 700 : Pick(0, 699);
        pick[0] = Pick(0, 4);
        pick[1] = Pick(0, 99) < 75 ? Pick(0, 6) : Pick(7, 12);
        const int32_t r = Pick(0, 99) < 90 ? row : Pick(0, 699);
        const int32_t end = ends[size_t(r)];
        const int32_t at = Pick(0, 99);
        pick[2] = at < 80 ? end : at < 90 ? end + Pick(1, 200) : Pick(0, std::max(end - 1, 0));
        pick[3] = r;
        pick[4] = Pick(0, 400);
        pick[5] = Pick(0, 99);
        pick[6] = Pick(0, 99);
        if (pick[1] <= 6 || pick[1] == 10) ends[size_t(r)] = std::max(end, pick[2] + 1);
    }

    std::mt19937 random;
    std::vector<int32_t> ends; // the next column of each row filled so far
    int32_t row = 0;
    int32_t pick[7] = {};
};

TEST(XLSMMUAppended, FillsGiveTheBytesCellsAndUsesOfTheGeneralRoad) {
    for (uint32_t seed : {3u, 17u}) {
        SCOPED_TRACE(seed);
        CellStoreFixture quick, general;
        PrefixFill fill(seed);
        for (int32_t step = 0; step < 6000; ++step) {
            fill.Next();
            const auto a = fill.Step(quick, false);
            const auto b = fill.Step(general, true);
            ASSERT_EQ(a, b) << "step " << step;
            const int32_t block = fill.pick[3] / 256;
            ASSERT_EQ(StoreBlocks(quick.store, block), StoreBlocks(general.store, block))
                << "step " << step;
            ASSERT_EQ(UseCounts(quick), UseCounts(general)) << "step " << step;
            // Cells found at the same places (the finder of each store left
            // where its road left it).
            const int32_t col = fill.Pick(0, 40);
            ASSERT_EQ(CellPlace(quick.store, col, fill.pick[3]),
                      CellPlace(general.store, col, fill.pick[3]))
                << "step " << step;
        }
        EXPECT_EQ(StoreBlocks(quick.store), StoreBlocks(general.store));
        EXPECT_TRUE(quick.store.CheckIntegrity(nullptr));
    }
}

} // namespace
