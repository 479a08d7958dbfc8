// Rows whose cells get their formats after their values: the store's bytes,
// values and use counts must be those of the same rows stored with their
// formats at once, whatever the order the cells are formatted in, the runs
// around them (full runs of 127, runs the new item joins, empty runs) and
// whether other rows lie behind the row in its block.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "cell_store_fixture.h"

namespace XLSMMU5_prefix_test {

enum class Kind { Small, Large, Double, Text, Flag, Blank, Gap };

struct Cell {
    Kind kind = Kind::Gap;
    int32_t style = 0; // the format it ends with
};

// Sequences of equal kinds, some longer than a run holds.
std::vector<Cell> MakeRow(std::mt19937& rng, const std::vector<int32_t>& xfs) {
    std::vector<Cell> row;
    const int32_t length = rng() % 4 == 0 ? 130 + int32_t(rng() % 200) : 1 + int32_t(rng() % 24);
    while (int32_t(row.size()) < length) {
        const Kind kind = Kind(rng() % 7);
        int32_t run = rng() % 5 == 0 ? 1 + int32_t(rng() % 180) : 1 + int32_t(rng() % 4);
        // A stretch formatted alike (long runs of formatted items), or formats mixed.
        const bool alike = rng() % 2;
        const int32_t style = xfs[rng() % xfs.size()];
        for (; run > 0 && int32_t(row.size()) < length; --run) {
            Cell cell{kind, 0};
            if (kind != Kind::Gap)
                cell.style = alike ? style : rng() % 3 == 0 ? 0 : xfs[rng() % xfs.size()];
            row.push_back(cell);
        }
    }
    if (row.back().kind == Kind::Gap) row.back().kind = Kind::Flag;
    return row;
}

void Store(TXLSCellMMU& store, int32_t col, int32_t row, const Cell& cell, int32_t style) {
    switch (cell.kind) {
    case Kind::Small:
        store.StoreFloat(col, row, style, col % 100);
        break;
    case Kind::Large:
        store.StoreFloat(col, row, style, 100000 + col);
        break;
    case Kind::Double:
        store.StoreFloat(col, row, style, col + 0.5);
        break;
    case Kind::Text:
        store.StoreString(col, row, style, u"t" + XLSIntToStr(col % 7));
        break;
    case Kind::Flag:
        store.StoreBoolean(col, row, style, col % 2 == 0);
        break;
    case Kind::Blank:
        store.StoreBlank(col, row, style);
        break;
    case Kind::Gap:
        break;
    }
}

TEST(XLSMMUPrefix, RowsFormattedAfterTheirValuesGiveTheBytesOfRowsStoredFormatted) {
    std::mt19937 rng(78);
    CellStoreFixture want, got;
    ASSERT_EQ(want.xfs, got.xfs);
    const std::vector<int32_t>& xfs = got.xfs;
    std::vector<std::vector<Cell>> rows;
    int32_t row = 0;
    while (row < 600) {
        // A few rows filled with their values, then formatted cell by cell
        // in some order: left to right (as a program formats a row), right
        // to left, or shuffled; the earlier rows of the batch have rows
        // behind them.
        const int32_t batch = 1 + int32_t(rng() % 3);
        for (int32_t r = row; r < row + batch; ++r) {
            rows.push_back(MakeRow(rng, xfs));
            for (int32_t col = 0; col < int32_t(rows[size_t(r)].size()); ++col)
                Store(got.store, col, r, rows[size_t(r)][size_t(col)], 0);
        }
        std::vector<int32_t> order(static_cast<size_t>(batch));
        std::iota(order.begin(), order.end(), row);
        std::shuffle(order.begin(), order.end(), rng);
        for (int32_t r : order) {
            const std::vector<Cell>& cells = rows[size_t(r)];
            std::vector<int32_t> cols(cells.size());
            std::iota(cols.begin(), cols.end(), 0);
            const int way = int(rng() % 3);
            if (way == 1) std::reverse(cols.begin(), cols.end());
            if (way == 2) std::shuffle(cols.begin(), cols.end(), rng);
            for (int32_t col : cols) {
                const Cell& cell = cells[size_t(col)];
                if (cell.kind == Kind::Gap || cell.style == 0) continue;
                TXLSCellItem found;
                ASSERT_TRUE(got.store.FindCell(col, r, found));
                // The cell handed back is where the store has it now.
                const TXLSCellItem now = got.store.SetStyle(col, r, found, cell.style);
                TXLSCellItem again;
                ASSERT_TRUE(got.store.FindCell(col, r, again));
                ASSERT_EQ(now.Data, again.Data) << "row " << r << " col " << col;
                ASSERT_EQ(now.XLate, again.XLate) << "row " << r << " col " << col;
            }
        }
        for (int32_t r = row; r < row + batch; ++r)
            for (int32_t col = 0; col < int32_t(rows[size_t(r)].size()); ++col)
                Store(want.store, col, r, rows[size_t(r)][size_t(col)],
                      rows[size_t(r)][size_t(col)].style);
        row += batch;
    }
    std::vector<UnicodeString> faults;
    EXPECT_TRUE(got.store.CheckIntegrity(&faults));
    for (int32_t r = 0; r < row; ++r) {
        ASSERT_EQ(VectorBytes(got.store, r), VectorBytes(want.store, r)) << "row " << r;
        const std::vector<Cell>& cells = rows[size_t(r)];
        for (int32_t col = 0; col < int32_t(cells.size()); ++col) {
            if (cells[size_t(col)].kind == Kind::Gap) continue;
            EXPECT_EQ(got.store.GetStyle(col, r), cells[size_t(col)].style);
            if (cells[size_t(col)].kind == Kind::Double) {
                EXPECT_EQ(got.store.GetFloat(col, r), col + 0.5);
            }
        }
    }
    for (int32_t xf : xfs)
        EXPECT_EQ(got.RefCount(xf), want.RefCount(xf)) << "format " << xf;
}

// A row formatted left to right while cells are added behind its last one
// (in place, as a row's values arrive, or with rows behind it) and values
// rewritten: each growth knows the row's runs from the growth before, which
// the additions must make it forget.
TEST(XLSMMUPrefix, CellsAddedBehindARowBeingFormattedKeepItsBytes) {
    std::mt19937 rng(1078);
    CellStoreFixture want, got;
    const std::vector<int32_t>& xfs = got.xfs;
    const int32_t rowCount = 300;
    std::vector<std::vector<Cell>> rows;
    for (int32_t r = 0; r < rowCount; ++r) {
        std::vector<Cell> cells = MakeRow(rng, xfs);
        for (Cell& cell : cells)
            if (cell.kind != Kind::Gap && cell.style == 0) cell.style = xfs[0];
        rows.push_back(cells);
    }
    for (int32_t r = 0; r < rowCount; ++r) {
        // Some rows lie behind the row, or none (its cells then go at the
        // block's end in place).
        const bool behind = rng() % 3 == 0 && r + 1 < rowCount;
        const std::vector<Cell>& cells = rows[size_t(r)];
        const int32_t length = int32_t(cells.size());
        int32_t stored = std::max<int32_t>(1, length / 2);
        for (int32_t col = 0; col < stored; ++col)
            Store(got.store, col, r, cells[size_t(col)], 0);
        if (behind) Store(got.store, 0, r + 1, Cell{Kind::Flag, 0}, 0);
        for (int32_t col = 0; col < length; ++col) {
            const Cell& cell = cells[size_t(col)];
            if (col >= stored) {
                // Added formatted, behind the row's last cell.
                Store(got.store, col, r, cell, cell.style);
                stored = col + 1;
            } else if (cell.kind != Kind::Gap) {
                TXLSCellItem found;
                ASSERT_TRUE(got.store.FindCell(col, r, found));
                got.store.SetStyle(col, r, found, cell.style);
            }
            // Now and then one more cell behind the last, or a value of
            // the cell behind rewritten (same size).
            const uint32_t what = rng() % 4;
            if (what == 0 && stored < length) {
                Store(got.store, stored, r, cells[size_t(stored)], cells[size_t(stored)].style);
                ++stored;
            } else if (what == 1 && col + 1 < stored && cells[size_t(col + 1)].kind != Kind::Gap) {
                Store(got.store, col + 1, r, cells[size_t(col + 1)], 0);
            }
        }
        if (behind) got.store.DeleteCell(0, r + 1);
        for (int32_t col = 0; col < length; ++col)
            Store(want.store, col, r, cells[size_t(col)], cells[size_t(col)].style);
    }
    std::vector<UnicodeString> faults;
    EXPECT_TRUE(got.store.CheckIntegrity(&faults));
    for (int32_t r = 0; r < rowCount; ++r) {
        ASSERT_EQ(VectorBytes(got.store, r), VectorBytes(want.store, r)) << "row " << r;
        const std::vector<Cell>& cells = rows[size_t(r)];
        for (int32_t col = 0; col < int32_t(cells.size()); ++col) {
            if (cells[size_t(col)].kind != Kind::Gap) {
                EXPECT_EQ(got.store.GetStyle(col, r), cells[size_t(col)].style);
            }
        }
    }
}

} // namespace XLSMMU5_prefix_test
