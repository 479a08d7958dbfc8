// The reader's append road against the Store* operations: the same cells
// stored each way (one by one, or a row's cells at once) must leave the same bytes in every block
// (vectors, their order and offsets, allocated sizes), the same use counts of cell formats and
// shared strings, and the same errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cell_store_fixture.h"

namespace {

// The first four kinds are cells, the ones IsCell accepts and AppendCells can take; formulas and
// row headers are stored by the same call on every side and only put the store into some state
// between cells.
enum Kind { kBlank, kBoolean, kNumber, kString, kFormula, kRowHeader };

// The meaning of value depends on kind: the number, the truth value (not 0), the index of a shared
// string, or the cached result of a formula. Blanks and row headers leave it unread, and a row
// header leaves col unread too.
struct Op {
    Kind kind;
    int32_t col;
    int32_t row;
    int32_t style; // an index into the fixture's formats, 0 = none; -1 = invalid
    double value = 0;
};

// A row of n cells of one kind from column first on.
std::vector<Op> Cells(Kind kind, int32_t row, int32_t first, int32_t n, int32_t style,
                      double value = 5) {
    std::vector<Op> ops;
    for (int32_t i = 0; i < n; ++i)
        ops.push_back({kind, first + i, row, style, value});
    return ops;
}

// The parts keep their order, and that order is part of the test: descending rows, for example,
// are built by joining row 9, row 8 and then row 9 again.
std::vector<Op> Join(std::initializer_list<std::vector<Op>> parts) {
    std::vector<Op> ops;
    for (const auto& part : parts)
        ops.insert(ops.end(), part.begin(), part.end());
    return ops;
}

struct Case {
    const char* name;
    std::vector<Op> ops;
    bool bigTable = false; // shared strings beyond index 0xFFFF
};

// One store with formats and shared strings of its own, so that use counts can be compared between
// sides. The texts are numbered and thus all differ; the big table gets 0x10010 of them so that
// indexes such as 0x10005 exist, the small one 40.
struct Side {
    explicit Side(bool big) {
        for (int i = 0; i < (big ? 0x10010 : 40); ++i)
            fx.sst.AddString(u"text " + XLSIntToStr(i));
    }

    // Formats are counted from 1 here: 1 gives xfs[0], 2 gives xfs[1]. A negative index becomes
    // 9999, which the cases count on being no format of the store.
    int32_t Style(int32_t s) const { return s <= 0 ? (s < 0 ? 9999 : 0) : fx.xfs[size_t(s - 1)]; }

    // Applies op; the append road for cells when append, else Store*. The
    // error text, empty when none.
    std::string Apply(const Op& op, bool append) {
        TXLSCellMMU& store = fx.store;
        const int32_t style = Style(op.style);
        try {
            switch (op.kind) {
            case kBlank:
                append ? store.AppendBlank(op.col, op.row, style)
                       : store.StoreBlank(op.col, op.row, style);
                break;
            case kBoolean:
                append ? store.AppendBoolean(op.col, op.row, style, op.value != 0)
                       : store.StoreBoolean(op.col, op.row, style, op.value != 0);
                break;
            case kNumber:
                append ? store.AppendFloat(op.col, op.row, style, op.value)
                       : store.StoreFloat(op.col, op.row, style, op.value);
                break;
            case kString:
                append ? store.AppendString(op.col, op.row, style, int32_t(op.value))
                       : store.StoreString(op.col, op.row, style, int32_t(op.value));
                break;
            case kFormula:
                // Formulas take the same road whether append is set or not, as do row headers
                // below, so that a difference found later comes from the cells around them.
                store.AddFormula(op.col, op.row, style, u"1+2", op.value);
                break;
            case kRowHeader: {
                // Starting from the store's default header leaves each field other than format and
                // outline level at its default.
                TXLSMMURowHeader header = store.DefaultRowHeader();
                header.Style = uint16_t(style);
                header.OutlineLevel = 2;
                store.StoreRowHeader(op.row, header);
                break;
            }
            }
        } catch (const VURORException& e) {
            // Just the store's own exception becomes a text to compare; an exception of another
            // type leaves the function and fails the test.
            return e.what();
        }
        return {};
    }

    static bool IsCell(const Op& op) {
        return op.kind == kBlank || op.kind == kBoolean || op.kind == kNumber || op.kind == kString;
    }

    // Applies ops with AppendCells for each run of cell operations on one
    // row; errors holds each operation's error when stored one by one. A
    // run stops at its first failing cell, whose error must be the one
    // stored; the rest of the run is appended anew.
    void ApplyRows(const std::vector<Op>& ops, const std::vector<std::string>& errors) {
        // Each round handles either one operation that is no cell or one run of cells, and i then
        // moves past what was handled.
        size_t i = 0;
        while (i < ops.size()) {
            if (!IsCell(ops[i])) {
                EXPECT_EQ(Apply(ops[i], false), errors[i]) << "operation " << i;
                ++i;
                continue;
            }
            // A run ends at another row or at an operation that is no cell. Its columns need not
            // ascend: the case with cells before, over and between others hands over columns 5, 3,
            // 5, 4, 9, 9, 0 in one call.
            std::vector<TXLSCellMMU::TReadCell> cells;
            size_t j = i;
            for (; j < ops.size() && IsCell(ops[j]) && ops[j].row == ops[i].row; ++j) {
                TXLSCellMMU::TReadCell cell;
                cell.Col = ops[j].col;
                cell.Style = Style(ops[j].style);
                // The last branch can only be a string, since the loop condition lets no other
                // kind through.
                cell.Kind = ops[j].kind == kBlank     ? TXLSCellMMU::TReadCell::rcBlank
                            : ops[j].kind == kBoolean ? TXLSCellMMU::TReadCell::rcBoolean
                            : ops[j].kind == kNumber  ? TXLSCellMMU::TReadCell::rcNumber
                                                      : TXLSCellMMU::TReadCell::rcString;
                cell.Boolean = ops[j].value != 0;
                cell.Number = ops[j].value;
                // Converted for strings alone: a number such as 1e300 does not fit an int32_t, and
                // converting it would be undefined behaviour.
                if (ops[j].kind == kString) cell.Index = int32_t(ops[j].value);
                cells.push_back(cell);
            }
            std::string error;
            try {
                fx.store.AppendCells(ops[i].row, cells.data(), int32_t(cells.size()));
            } catch (const VURORException& e) {
                error = e.what();
            }
            // Looks for the first operation of the run that failed when stored on its own.
            // AppendCells must have given that same error, or none when the search reaches j.
            size_t failed = i;
            while (failed < j && errors[failed].empty())
                ++failed;
            EXPECT_EQ(error, failed < j ? errors[failed] : std::string()) << "operation " << i;
            // The failing cell is skipped and a new run begins behind it. If operations 3, 6 and 8
            // of twelve on one row fail on their own, the calls start at operations 0, 4, 7 and 9.
            i = failed < j ? failed + 1 : j;
        }
    }

    // The block's buffer and vector offsets.
    std::vector<int32_t> Block(int32_t b) {
        // A block covers 256 rows, so b * 256 is its first row; asking for that row must come
        // first, because Block() below hands out the block the store is at.
        fx.store.ExtendBlocks(b * 256);
        const TXLSMMUBlock* block = fx.store.BlockManager().Block();
        // Offsets, allocated size and bytes go into one list of int32_t, so a single EXPECT_EQ
        // compares the whole block and prints bytes as numbers. The first 256 entries are the row
        // offsets, entry 256 is the size.
        std::vector<int32_t> out(block->VectorsOffs, block->VectorsOffs + 256);
        out.push_back(block->MemSize);
        out.insert(out.end(), block->Memory, block->Memory + block->MemSize);
        return out;
    }

    // Lists the use count of each format and then of each shared string, in index order. A string
    // slot without a record gives -1, so a slot empty on one side only shows as a difference.
    std::vector<int32_t> Uses() const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < fx.styles.FXFs->Count(); ++i)
            out.push_back(fx.RefCount(i));
        for (int32_t i = 0; i < fx.sst.GetTotalCount(); ++i) {
            const auto* record = fx.sst.GetItems(i);
            out.push_back(record ? XLSReadI32(record) : -1);
        }
        return out;
    }

    CellStoreFixture fx;
};

TEST(CellStoreAppend, CellsAppendedToTheirRowsStoreWhatStoringThemStores) {
    const int32_t last = XLS_MAXCOL;
    const std::vector<Case> cases = {
        {"every kind of item, with and without format",
         {{kNumber, 0, 3, 1, 7},
          {kNumber, 1, 3, 0, -200},
          {kNumber, 2, 3, 1, 70000},
          {kNumber, 3, 3, 1, 2.5},
          {kNumber, 4, 3, 2, 0},
          {kNumber, 5, 3, 2, -0.0},
          {kString, 6, 3, 1, 4},
          {kString, 7, 3, 0, 5},
          {kBoolean, 8, 3, 1, 1},
          {kBoolean, 9, 3, 0, 0},
          {kBlank, 10, 3, 0},
          {kBlank, 11, 3, 3},
          {kNumber, 12, 3, 0, 1e300}}},
        {"runs of equal items are cut at 127",
         Join({Cells(kNumber, 0, 0, 300, 1, 2.5), Cells(kNumber, 0, 300, 127, 2, 3),
               Cells(kNumber, 0, 427, 128, 2, 4.5)})},
        {"a report's rows: the same form row after row",
         [] {
             std::vector<Op> ops;
             // Rows 0 to 599 reach into a third block. The division by 8 applies to both kinds:
             // row 39 gives the string index 39 / 8 = 4.875, cut to 4 by the cast in Apply, and
             // row 7, column 2 gives the number 14 / 8 = 1.75. Each tenth row has the second
             // format.
             for (int32_t r = 0; r < 600; ++r)
                 for (int32_t c = 0; c < 12; ++c)
                     ops.push_back({c % 3 == 0 ? kString : kNumber, c, r, r % 10 ? 1 : 2,
                                    double(c % 3 == 0 ? r % 40 : r * c % 1000) / 8});
             return ops;
         }()},
        {"gaps of 1, 126, 127, 128 and 300 columns",
         {{kNumber, 0, 1, 1, 1},
          {kNumber, 2, 1, 1, 1},
          {kNumber, 129, 1, 1, 1},
          {kNumber, 257, 1, 1, 1},
          {kNumber, 386, 1, 1, 1},
          {kNumber, 687, 1, 1, 1},
          {kNumber, last, 1, 1, 1}}},
        {"a gap before an item like the last one",
         {{kNumber, 0, 8, 1, 3}, {kNumber, 5, 8, 1, 3}, {kString, 6, 8, 1, 1}}},
        {"cells before, over and between the row's cells",
         {{kNumber, 5, 2, 1, 1},
          {kNumber, 3, 2, 1, 2},
          {kNumber, 5, 2, 2, 2},
          {kString, 4, 2, 0, 3},
          {kNumber, 9, 2, 1, 1},
          {kBlank, 9, 2, 1},
          {kNumber, 0, 2, 0, 6}}},
        {"a row whose header came first",
         {{kRowHeader, 0, 4, 2},
          {kNumber, 0, 4, 1, 1},
          {kNumber, 1, 4, 1, 2},
          {kNumber, 3, 4, 0, 2}}},
        {"a row header after the cells, then more cells",
         {{kNumber, 0, 4, 1, 1}, {kRowHeader, 0, 4, 2}, {kNumber, 1, 4, 1, 2}}},
        {"rows in descending order: the row is not at the end of its block",
         Join({Cells(kNumber, 9, 0, 3, 1), Cells(kNumber, 8, 0, 3, 1), Cells(kNumber, 9, 3, 3, 1),
               Cells(kNumber, 8, 3, 3, 2)})},
        {"rows in several blocks, up to the last row",
         Join({Cells(kNumber, 255, 0, 3, 1), Cells(kNumber, 256, 0, 3, 1),
               Cells(kString, 1000, 2, 3, 1, 7), Cells(kNumber, XLS_MAXROW, last - 2, 3, 2)})},
        {"cells after a formula",
         {{kFormula, 0, 6, 1, 3},
          {kNumber, 1, 6, 1, 3},
          {kNumber, 2, 6, 1, 3},
          {kFormula, 3, 6, 0, 1},
          {kBlank, 4, 6, 2}}},
        {"positions outside the sheet and invalid formats change nothing",
         {{kNumber, 0, 5, 1, 1},
          {kNumber, last + 1, 5, 1, 1},
          {kNumber, -1, 5, 1, 1},
          {kString, 2, XLS_MAXROW + 1, 1, 1},
          {kNumber, 3, 5, -1, 1},
          {kString, 3, 5, 1, -1},
          {kBoolean, 4, 5, -1, 1},
          {kNumber, 5, 5, 1, 2}}},
        {"formats changing within a row, and failing cells between others",
         {{kNumber, 0, 7, 1, 1},
          {kString, 1, 7, 1, 2},
          {kNumber, 2, 7, 1, 3},
          {kNumber, last + 1, 7, 1, 3},
          {kBlank, 3, 7, 0},
          {kNumber, 4, 7, 0, 4},
          {kNumber, 5, 7, -1, 5},
          {kBoolean, 6, 7, 2, 1},
          {kString, 7, 7, 2, 99},
          {kNumber, 8, 7, 2, 6},
          {kNumber, 8, 7, 1, 6},
          {kNumber, 10, 7, 2, 7}}},
        {"shared strings beyond index 0xFFFF",
         {{kString, 0, 0, 1, 0x10001},
          {kString, 1, 0, 1, 0x10002},
          {kString, 2, 0, 1, 7},
          {kString, 3, 0, 0, 0x10005}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each cell appended on its own, and the cells of a row appended
        // together (AppendCells).
        Side stored(c.bigTable), appended(c.bigTable), rows(c.bigTable);
        std::vector<std::string> errors;
        // The stored side goes first in each step, as its error is the one the appended side is
        // held to.
        for (size_t i = 0; i < c.ops.size(); ++i) {
            SCOPED_TRACE("operation " + std::to_string(i));
            errors.push_back(stored.Apply(c.ops[i], false));
            EXPECT_EQ(appended.Apply(c.ops[i], true), errors.back());
        }
        // Runs only after the loop has ended, because ApplyRows looks up the error of each
        // operation by its index.
        rows.ApplyRows(c.ops, errors);
        for (Side* side : {&appended, &rows}) {
            SCOPED_TRACE(side == &rows ? "rows" : "cells");
            // Checked before the blocks are read, since Block() calls ExtendBlocks on the store
            // and the loop takes its bound from the stored side. A difference here ends the whole
            // test, later cases included.
            ASSERT_EQ(side->fx.store.BlockCount(), stored.fx.store.BlockCount());
            for (int32_t b = 0; b < stored.fx.store.BlockCount(); ++b) {
                SCOPED_TRACE("block " + std::to_string(b));
                EXPECT_EQ(side->Block(b), stored.Block(b));
            }
            EXPECT_EQ(side->fx.store.MemoryUsed(), stored.fx.store.MemoryUsed());
            EXPECT_EQ(side->Uses(), stored.Uses());
            EXPECT_TRUE(side->fx.store.CheckIntegrity(nullptr));
        }
    }
}

// The values read back are the values stored, for each storage code.
TEST(CellStoreAppend, ValuesAppendedReadBack) {
    CellStoreFixture fx;
    const int32_t s = fx.xfs[0];
    fx.sst.AddString(u"first");
    const int32_t two = fx.sst.AddString(u"second");
    const double numbers[] = {0, 5, -128, 300, -70000, 2.5, 1e300, -0.0};
    // A cell in column 0 comes first, so the numbers under test are appended behind a cell of
    // their row.
    fx.store.AppendFloat(0, 7, s, 1);
    // Cells alternate between format and none: 0 in column 1 has the format, 5 in column 2 has
    // none, -128 in column 3 has it again.
    for (int32_t i = 0; i < 8; ++i)
        fx.store.AppendFloat(i + 1, 7, i % 2 ? 0 : s, numbers[i]);
    fx.store.AppendString(9, 7, s, two);
    fx.store.AppendBoolean(10, 7, 0, true);
    fx.store.AppendBlank(11, 7, s);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(fx.store.GetFloat(i + 1, 7), numbers[i]) << i;
        // The comparison above takes -0.0 and 0 as equal, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(fx.store.GetFloat(i + 1, 7)), std::signbit(numbers[i])) << i;
        EXPECT_EQ(fx.store.GetStyle(i + 1, 7), i % 2 ? 0 : s) << i;
    }
    UnicodeString text;
    ASSERT_TRUE(fx.store.GetString(9, 7, text));
    EXPECT_EQ(text, u"second");
    bool value = false;
    ASSERT_TRUE(fx.store.GetBoolean(10, 7, value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(fx.store.GetBlank(11, 7));
    EXPECT_EQ(fx.store.GetStyle(11, 7), s);
}

// A store told mid-way that a large part is coming (its block array moves
// to make room) goes on storing exactly what a store never told does, in
// the block it had selected and in new ones.
TEST(CellStoreAppend, AStoreToldOfALargePartStoresWhatAnyOtherStores) {
    CellStoreFixture told, plain;
    // Columns 1 and 3 have a format, 0 and 2 have none. The values are multiples of one half,
    // which a double holds exactly, so they can be compared with ==.
    auto fill = [](CellStoreFixture& fx, int32_t first, int32_t last) {
        for (int32_t row = first; row <= last; ++row)
            for (int32_t col = 0; col < 4; ++col)
                fx.store.AppendFloat(col, row, col % 2 ? fx.xfs[0] : 0, row * 0.5 + col);
    };
    for (CellStoreFixture* fx : {&told, &plain})
        fill(*fx, 0, 599); // three blocks, the last one selected
    // 200 << 20 is 209715200. The call comes while rows 512 to 599 are in the selected block, so a
    // pointer kept into the old block array would show in the cells stored next.
    told.store.ExpectPart(int64_t(200) << 20);
    told.store.ExpectPart(0); // nothing to expect changes nothing
    for (CellStoreFixture* fx : {&told, &plain}) {
        fx->store.AppendFloat(4, 599, 0, 7); // behind the last row of the selected block
        // Rows 600 to 767 still belong to the block selected before the call; rows 768 to 1500
        // need three new ones.
        fill(*fx, 600, 1500);
    }
    EXPECT_EQ(StoreBlocks(told.store), StoreBlocks(plain.store));
    EXPECT_EQ(UseCounts(told), UseCounts(plain));
    EXPECT_EQ(told.store.GetFloat(4, 599), 7);
    EXPECT_EQ(told.store.GetFloat(3, 1500), 1500 * 0.5 + 3);
    EXPECT_TRUE(told.store.CheckIntegrity(nullptr));
}

} // namespace
