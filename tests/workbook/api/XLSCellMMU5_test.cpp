// Cell records, values, row headers, iteration and edits of the cell store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "cell_store_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The stored item of one cell: its XLate followed by its bytes.
Bytes Item(TXLSCellMMU& store, int32_t col, int32_t row) {
    TXLSCellItem cell = store.FindCell(col, row);
    if (!cell.Data) return {};
    TXLSCellItem copy = store.CopyCell(col, row);
    int32_t size = cell.XLate & 0x40 ? 2 : 0;
    switch (cell.XLate & 0x1F) {
    case 2:
    case 11:
    case 12:
        size += 1;
        break;
    case 3:
    case 9:
        size += 2;
        break;
    case 4:
    case 10:
        size += 4;
        break;
    case 8:
        size += 8;
        break;
    default:
        break;
    }
    Bytes out{uint8_t(cell.XLate)};
    out.insert(out.end(), cell.Data, cell.Data + size);
    store.FreeCell(copy);
    return out;
}

TEST(XLSCellMMU, NumbersTakeTheSmallestExactForm) {
    CellStoreFixture fx;
    int32_t s = fx.xfs[0]; // XF 1
    const struct {
        double value;
        int32_t style;
        Bytes item;
    } cases[] = {
        {5, 0, {2, 5}},
        {-200, 0, {3, 0x38, 0xFF}},
        {70000, 0, {4, 0x70, 0x11, 0x01, 0x00}},
        {0, 0, {8, 0, 0, 0, 0, 0, 0, 0, 0}},
        {2.5, 0, {8, 0, 0, 0, 0, 0, 0, 4, 0x40}},
        {-2147483647, 0, {8, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF, 0xDF, 0xC1}},
        {-2147483646, 0, {4, 2, 0, 0, 0x80}},
        {5, s, {66, uint8_t(s), 0, 5}},
        {-200, s, {67, uint8_t(s), 0, 0x38, 0xFF}},
        {70000, s, {68, uint8_t(s), 0, 0x70, 0x11, 0x01, 0x00}},
        {2.5, s, {72, uint8_t(s), 0, 0, 0, 0, 0, 0, 0, 4, 0x40}},
    };
    int32_t col = 0;
    for (const auto& c : cases) {
        fx.store.StoreFloat(col, 0, c.style, c.value);
        EXPECT_EQ(Item(fx.store, col, 0), c.item) << c.value;
        EXPECT_EQ(fx.store.GetFloat(col, 0), c.value);
        ++col;
    }
    // Values keep their sign and special values survive.
    fx.store.StoreFloat(0, 1, 0, -0.0);
    EXPECT_TRUE(std::signbit(fx.store.GetFloat(0, 1)));
    fx.store.StoreFloat(1, 1, 0, INFINITY);
    EXPECT_EQ(fx.store.GetFloat(1, 1), INFINITY);
}

TEST(XLSCellMMU, BlanksTextsBooleansAndErrors) {
    CellStoreFixture fx;
    fx.store.StoreBlank(0, 0, 0);
    EXPECT_EQ(Item(fx.store, 0, 0), (Bytes{65, 0, 0}));
    fx.store.StoreBoolean(1, 0, 0, true);
    EXPECT_EQ(Item(fx.store, 1, 0), (Bytes{11, 1}));
    fx.store.StoreError(2, 0, 0, errNA);
    EXPECT_EQ(Item(fx.store, 2, 0), (Bytes{12, 7}));
    fx.store.StoreString(3, 0, 0, u"hello");
    EXPECT_EQ(Item(fx.store, 3, 0), (Bytes{9, 0, 0}));
    UnicodeString text;
    EXPECT_TRUE(fx.store.GetString(3, 0, text));
    EXPECT_EQ(text, u"hello");

    // Shared-string indexes above 65535 take four bytes.
    for (int i = 0; i < 65537; ++i)
        fx.sst.FileAddString(u"s" + XLSIntToStr(i));
    fx.store.StoreString(4, 0, 0, 65535);
    EXPECT_EQ(Item(fx.store, 4, 0), (Bytes{9, 0xFF, 0xFF}));
    fx.store.StoreString(5, 0, 0, 65536);
    EXPECT_EQ(Item(fx.store, 5, 0), (Bytes{10, 0, 0, 1, 0}));
    EXPECT_EQ(fx.store.GetString(fx.store.FindCell(5, 0)), u"s65535");
}

TEST(XLSCellMMU, UpdatesKeepTheCellsFormat) {
    CellStoreFixture fx;
    int32_t a = fx.xfs[0], b = fx.xfs[1];
    // A boolean over a boolean only changes the value.
    fx.store.StoreBoolean(0, 0, a, false);
    fx.store.UpdateBoolean(0, 0, true, b);
    EXPECT_EQ(Item(fx.store, 0, 0), (Bytes{75, uint8_t(a), 0, 1}));
    // Over a number it replaces the cell and keeps the number's format.
    fx.store.StoreFloat(1, 0, a, 5);
    fx.store.UpdateBoolean(1, 0, true, b);
    EXPECT_EQ(Item(fx.store, 1, 0), (Bytes{75, uint8_t(a), 0, 1}));
    // A cell without a format takes the given one.
    fx.store.StoreFloat(2, 0, 0, 5);
    fx.store.UpdateFloat(2, 0, 6, b);
    EXPECT_EQ(fx.store.GetStyle(2, 0), b);
    EXPECT_EQ(fx.RefCount(a), 2);
    EXPECT_EQ(fx.RefCount(b), 1);
}

TEST(XLSCellMMU, UpdateStringChangesTheIndexWidthWhenNeeded) {
    CellStoreFixture fx;
    int32_t a = fx.xfs[0];
    fx.sst.AddString(u"twelve"); // index 0
    for (int i = 1; i < 70001; ++i)
        fx.sst.FileAddString(u"s" + XLSIntToStr(i));
    fx.store.StoreString(0, 0, a, 70000);
    EXPECT_EQ(Item(fx.store, 0, 0)[0], 74);
    fx.store.UpdateString(0, 0, u"twelve", 0);
    EXPECT_EQ(Item(fx.store, 0, 0), (Bytes{73, uint8_t(a), 0, 0, 0}));
    EXPECT_EQ(fx.sst.GetRefCount(0), 1);
    EXPECT_EQ(fx.sst.GetTotalCount(), 70000); // its last use went, and the slot
    EXPECT_EQ(fx.RefCount(a), 1);
}

TEST(XLSCellMMU, SetStylePatchesOrStoresAgain) {
    CellStoreFixture fx;
    int32_t a = fx.xfs[0], b = fx.xfs[1];
    fx.store.StoreFloat(0, 0, a, 5);
    fx.store.SetStyle(0, 0, b);
    EXPECT_EQ(Item(fx.store, 0, 0), (Bytes{66, uint8_t(b), 0, 5}));
    fx.store.StoreFloat(1, 0, 0, 5);
    fx.store.SetStyle(1, 0, b);
    EXPECT_EQ(Item(fx.store, 1, 0), (Bytes{66, uint8_t(b), 0, 5}));
    fx.store.SetStyle(1, 0, 0);
    EXPECT_EQ(Item(fx.store, 1, 0), (Bytes{2, 5}));
    fx.store.StoreString(2, 0, 0, u"t");
    fx.store.SetStyle(2, 0, a);
    EXPECT_EQ(fx.store.GetString(fx.store.FindCell(2, 0)), u"t");
    EXPECT_EQ(fx.sst.GetRefCount(0), 1);
    // An empty position gets a blank, but not for format 0.
    fx.store.SetStyle(5, 0, a);
    EXPECT_TRUE(fx.store.GetBlank(5, 0));
    fx.store.SetStyle(6, 0, 0);
    EXPECT_TRUE(fx.store.EmptyCell(6, 0));
    EXPECT_EQ(fx.RefCount(a), 2);
    EXPECT_EQ(fx.RefCount(b), 1);
}

// The value setters with a default format (Update*OF) take a road of their
// own behind a row's last cell; everywhere they must store what storing over
// the cell found there stores: the same bytes, use counts and errors.
struct UpdateSide {
    explicit UpdateSide(int32_t strings) {
        for (int32_t i = 0; i < strings; ++i)
            fx.sst.FileAddString(u"s" + XLSIntToStr(i));
    }
    CellStoreFixture fx;
};

// The bytes a rebuild writes for the items of row's vector (exploded and
// written back): the bytes of a vector depend only on its items, however
// they were stored.
std::vector<uint8_t> RebuiltVectorBytes(TXLSCellMMU& store, int32_t row) {
    Bytes bytes = VectorBytes(store, row);
    if (bytes.empty()) return bytes;
    static const TXLSMMUSettings settings = [] { // the cell store's item sizes
        TXLSMMUSettings s;
        s.SetXLate(TXLSCellMMU::xcBlank | TXLSCellMMU::xcStyleFlag, 2);
        const int32_t sizes[][2] = {{2, 1}, {3, 2}, {4, 4},  {5, 4},  {6, 4}, {7, 4},
                                    {8, 8}, {9, 2}, {10, 4}, {11, 1}, {12, 1}};
        for (const auto& [code, size] : sizes) {
            s.SetXLate(code, size);
            s.SetXLate(code | TXLSCellMMU::xcStyleFlag, size + 2);
        }
        s.SetItemsHeaderSize(6, nullptr, 0);
        return s;
    }();
    static TXLSMMURebuildVector rebuild(settings); // made once: it holds 16,386 entries
    rebuild.Load(bytes.data());
    Bytes out(size_t(rebuild.RequiredMem()));
    std::copy(bytes.begin(), bytes.begin() + 12, out.begin()); // counts and row header
    rebuild.WriteVector(out.data(), TXLSMMURebuildVector::Empty);
    return out;
}

enum UpdateKind {
    ukBlank,
    ukBoolean,
    ukError,
    ukFloat,
    ukString,
    ukFormula,
    ukRowHeader,
    ukFormat
};

struct UpdateOp {
    UpdateKind kind;
    int32_t col, row, style;
    double value;
    UnicodeString text;
};

// Applies op through Update*OF, or (reference) through Store* with the
// format of the cell found there; a format through SetStyle, or (reference)
// by storing the cell's value again with the format. The error text, empty
// when none.
std::string ApplyUpdate(TXLSCellMMU& s, const UpdateOp& op, bool reference) {
    try {
        int32_t style = op.style;
        if (reference && op.kind <= ukString) {
            TXLSCellItem cell;
            if (s.FindCell(op.col, op.row, cell) && TXLSCellMMU::GetStyle(cell) != 0)
                style = TXLSCellMMU::GetStyle(cell);
        }
        switch (op.kind) {
        case ukBlank:
            reference ? s.StoreBlank(op.col, op.row, style)
                      : s.UpdateBlankOF(op.col, op.row, style);
            break;
        case ukBoolean:
            reference ? s.StoreBoolean(op.col, op.row, style, op.value != 0)
                      : s.UpdateBooleanOF(op.col, op.row, op.value != 0, style);
            break;
        case ukError:
            reference ? s.StoreError(op.col, op.row, style, errDiv0)
                      : s.UpdateErrorOF(op.col, op.row, errDiv0, style);
            break;
        case ukFloat:
            reference ? s.StoreFloat(op.col, op.row, style, op.value)
                      : s.UpdateFloatOF(op.col, op.row, op.value, style);
            break;
        case ukString:
            reference ? s.StoreString(op.col, op.row, style, op.text)
                      : s.UpdateStringOF(op.col, op.row, op.text, style);
            break;
        case ukFormula:
            s.AddFormula(op.col, op.row, style, u"1+2", op.value);
            break;
        case ukFormat: {
            TXLSCellItem cell;
            if (!reference || !s.FindCell(op.col, op.row, cell) ||
                (cell.XLate & TXLSCellMMU::xcExtendedFlag)) {
                s.SetStyle(op.col, op.row, style);
                break;
            }
            if (TXLSCellMMU::GetStyle(cell) == style) break;
            switch (TXLSCellMMU::CellType(cell)) {
            case xctBlank:
                s.StoreBlank(op.col, op.row, style);
                break;
            case xctBoolean:
                s.StoreBoolean(op.col, op.row, style, TXLSCellMMU::GetBoolean(cell));
                break;
            case xctError:
                s.StoreError(op.col, op.row, style, TXLSCellMMU::GetError(cell));
                break;
            case xctString:
                s.StoreString(op.col, op.row, style, TXLSCellMMU::GetStringSST(cell));
                break;
            default:
                s.StoreFloat(op.col, op.row, style, TXLSCellMMU::GetFloat(cell));
                break;
            }
            break;
        }
        case ukRowHeader: {
            TXLSMMURowHeader header = s.DefaultRowHeader();
            header.Style = uint16_t(style);
            header.OutlineLevel = 1;
            s.StoreRowHeader(op.row, header);
            break;
        }
        }
    } catch (const VURORException& e) {
        return e.what();
    }
    return {};
}

// The shared string the cell at (col, row) holds, or -1 (none there, or a
// place outside the sheet).
int32_t CellString(TXLSCellMMU& s, int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (col < 0 || col > XLS_MAXCOL || row < 0 || row > XLS_MAXROW ||
        !s.FindCell(col, row, cell) || (cell.XLate & TXLSCellMMU::xcExtendedFlag) ||
        TXLSCellMMU::CellType(cell) != xctString)
        return -1;
    return TXLSCellMMU::GetStringSST(cell);
}

TEST(XLSCellMMU, ValuesAndFormatsSetBehindARowsCellsStoreWhatStoringOverTheCellThereStores) {
    // A small table, and one whose new texts take 32-bit indexes.
    for (int32_t strings : {0, 0x10000}) {
        UpdateSide a(strings), b(strings);
        std::mt19937 random(strings + 7);
        auto pick = [&](int32_t lo, int32_t hi) {
            return std::uniform_int_distribution<int32_t>(lo, hi)(random);
        };
        const double numbers[] = {0, 1, -5, 300, -40000, 70000, 2.5, 1e300, -0.0, 45123};
        int32_t row = 0;
        std::vector<int32_t> ends(700, 0); // the next column of each row filled so far
        // Kept across steps: the checks after every step then allocate nothing
        // (a table of 65,536 strings makes them large).
        std::vector<int32_t> gotBlocks, wantBlocks, gotCounts, wantCounts;
        for (int32_t step = 0; step < 4000; ++step) {
            UpdateOp op{UpdateKind(pick(0, 100) < 3 ? ukFormula : pick(0, 4)), 0, row, 0, 0, {}};
            // Mostly the next cell of the current row; sometimes a gap, a row
            // filled before (its vector not at its block's end), a new row in
            // another block, a cell over or before the row's cells, or a row
            // that has only its header.
            const int32_t where = pick(0, 99);
            if (where < 3) {
                row = row + pick(1, 300);
                if (row >= 700) row = pick(0, 20);
            } else if (where < 8) {
                op.row = pick(0, row);
            } else if (where < 10) {
                op.kind = ukRowHeader;
                op.row = row = std::min(row + 1, 699);
            }
            const int32_t end = ends[size_t(op.row)];
            const int32_t at = pick(0, 99);
            op.col = at < 75   ? end
                     : at < 85 ? end + pick(1, 140)
                     : at < 97 ? pick(0, std::max(end - 1, 0))
                               : (pick(0, 1) ? XLS_MAXCOL + 1 : -1);
            if (at >= 97 && pick(0, 1)) {
                op.col = end;
                op.row = XLS_MAXROW + pick(1, 5);
            }
            const int32_t form = pick(0, 99);
            op.style = form < 40 ? 0 : form < 98 ? a.fx.xfs[size_t(pick(0, 3))] : 9999;
            op.value = numbers[pick(0, 9)];
            op.text = u"t" + XLSIntToStr(pick(0, pick(0, 9) ? 30 : 100000));
            // Most values get a format right after, as the report writer
            // gives them; now and then a long row of equal values does (runs
            // of 127 and more).
            std::vector<UpdateOp> ops{op};
            if (pick(0, 99) < 60) {
                UpdateOp format = op;
                format.kind = ukFormat;
                format.style = pick(0, 9) ? a.fx.xfs[size_t(pick(0, 1))] : pick(0, 1) ? 0 : 9999;
                ops.push_back(format);
            }
            if (pick(0, 199) == 0) {
                op.kind = ukFloat;
                op.style = 0;
                op.value = 5;
                for (int32_t k = 0, n = pick(120, 300); k < n; ++k, ++op.col) {
                    ops.push_back(op);
                    UpdateOp format = op;
                    format.kind = ukFormat;
                    format.style = k == 126 && pick(0, 1) ? a.fx.xfs[1] : a.fx.xfs[0];
                    ops.push_back(format);
                }
            }
            for (const UpdateOp& o : ops) {
                // The strings the cell there holds before and after: an update
                // changes the use counts of those strings alone.
                std::vector<int32_t> strings = {CellString(a.fx.store, o.col, o.row),
                                                CellString(b.fx.store, o.col, o.row)};
                const std::string got = ApplyUpdate(a.fx.store, o, false);
                const std::string want = ApplyUpdate(b.fx.store, o, true);
                ASSERT_EQ(got, want) << "step " << step;
                if (got.empty() && o.kind != ukRowHeader && o.row < 700)
                    ends[size_t(o.row)] = std::max(ends[size_t(o.row)], o.col + 1);
                const int32_t block = std::clamp(o.row / 256, 0, a.fx.store.BlockCount() - 1);
                StoreBlocks(a.fx.store, block, gotBlocks);
                StoreBlocks(b.fx.store, block, wantBlocks);
                ASSERT_EQ(gotBlocks, wantBlocks) << "step " << step;
                // Every format's count and those strings' after each update;
                // every string's below, every 50 steps.
                UseCounts(a.fx, gotCounts, false);
                UseCounts(b.fx, wantCounts, false);
                strings.push_back(CellString(a.fx.store, o.col, o.row));
                strings.push_back(CellString(b.fx.store, o.col, o.row));
                for (const int32_t s : strings) {
                    if (s < 0) continue;
                    gotCounts.push_back(StringUses(a.fx, s));
                    wantCounts.push_back(StringUses(b.fx, s));
                }
                ASSERT_EQ(gotCounts, wantCounts) << "step " << step;
            }
            if (step % 50 == 0) {
                ASSERT_EQ(StoreBlocks(a.fx.store), StoreBlocks(b.fx.store)) << "step " << step;
                UseCounts(a.fx, gotCounts);
                UseCounts(b.fx, wantCounts);
                ASSERT_EQ(gotCounts, wantCounts) << "step " << step;
                for (int32_t r = 0; step % 500 == 0 && r < 700; ++r)
                    ASSERT_EQ(VectorBytes(a.fx.store, r), RebuiltVectorBytes(a.fx.store, r))
                        << "step " << step << " row " << r;
            }
        }
        EXPECT_EQ(StoreBlocks(a.fx.store), StoreBlocks(b.fx.store));
        EXPECT_EQ(UseCounts(a.fx), UseCounts(b.fx));
        EXPECT_TRUE(a.fx.store.CheckIntegrity(nullptr));
    }
}

TEST(XLSCellMMU, DeletingTheLastCellKeepsARowHeaderThatHoldsSomething) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 1, 0, 1);
    fx.store.DeleteCell(0, 1);
    EXPECT_EQ(fx.store.FindRow(1), nullptr);

    const struct {
        const char* what;
        TXLSMMURowHeader header;
    } kept[] = {{"height", {0, 0, 0, 600}},
                {"hidden", {1, 0, 0, 300}},
                {"outline level", {0, 0, 2, 300}},
                {"format", {0, 1, 0, 300}}};
    int32_t row = 10;
    for (const auto& k : kept) {
        fx.store.StoreFloat(3, row, 0, 1);
        fx.store.StoreRowHeader(row, k.header);
        fx.store.DeleteCell(3, row);
        TXLSMMURowHeader* h = fx.store.FindRow(row);
        ASSERT_NE(h, nullptr) << k.what;
        EXPECT_EQ(int32_t(h->Options), int32_t(k.header.Options)) << k.what;
        EXPECT_EQ(int32_t(h->Style), int32_t(k.header.Style)) << k.what;
        EXPECT_EQ(int32_t(h->Height), int32_t(k.header.Height)) << k.what;
        EXPECT_EQ(int32_t(h->OutlineLevel), int32_t(k.header.OutlineLevel)) << k.what;
        ++row;
    }
    EXPECT_TRUE(fx.store.CheckIntegrity(nullptr));
    EXPECT_EQ(fx.RefCount(1), 1); // the row with format 1
}

TEST(XLSCellMMU, RowStyleChangesOnlyTheFormatAndAddRowResets) {
    CellStoreFixture fx;
    int32_t a = fx.xfs[0];
    fx.store.StoreFloat(0, 0, 0, 1);
    TXLSMMURowHeader* h = fx.store.FindRow(0);
    h->Height = 600;
    h->OutlineLevel = 3;
    fx.store.SetRowStyle(0, a);
    h = fx.store.FindRow(0);
    EXPECT_EQ(int32_t(h->Style), a);
    EXPECT_EQ(int32_t(h->Height), 600);
    EXPECT_EQ(int32_t(h->OutlineLevel), 3);
    fx.store.AddRow(0, 0);
    h = fx.store.FindRow(0);
    EXPECT_EQ(int32_t(h->Height), 300);
    EXPECT_EQ(int32_t(h->OutlineLevel), 0);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 1);
    EXPECT_EQ(fx.RefCount(a), 0);
}

TEST(XLSCellMMU, ReadingAsNumberAndText) {
    CellStoreFixture fx;
    fx.store.StoreString(0, 0, 0, u"1.5");
    fx.store.StoreBlank(1, 0, 0);
    fx.store.StoreFloat(2, 0, 0, 1.5);
    fx.store.StoreBoolean(3, 0, 0, true);
    fx.store.StoreError(4, 0, 0, errDiv0);
    double value = -1;
    bool empty = false;
    EXPECT_EQ(fx.store.AsFloat(0, 0, value, empty), errUnknown);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(empty);
    EXPECT_EQ(fx.store.AsFloat(2, 0, value, empty), errUnknown);
    EXPECT_EQ(value, 1.5);
    EXPECT_FALSE(empty);
    EXPECT_EQ(fx.store.AsFloat(4, 0, value, empty), errDiv0);
    UnicodeString text;
    EXPECT_FALSE(fx.store.AsString(1, 0, text));
    EXPECT_TRUE(fx.store.AsString(2, 0, text));
    EXPECT_EQ(text, u"1.5");
    EXPECT_TRUE(fx.store.AsString(3, 0, text));
    EXPECT_EQ(text, u"TRUE");
    EXPECT_TRUE(fx.store.AsString(3, 0, text, u"PRAWDA", u"FA\u0141SZ"));
    EXPECT_EQ(text, u"PRAWDA");
    EXPECT_TRUE(fx.store.AsString(4, 0, text));
    EXPECT_EQ(text, u"#DIV/0!");
    EXPECT_FALSE(fx.store.AsString(9, 9, text));
    EXPECT_TRUE(fx.store.GetEmpty(1, 0));
    EXPECT_TRUE(fx.store.GetEmpty(9, 0));
    EXPECT_FALSE(fx.store.GetEmpty(2, 0));
}

TEST(XLSCellMMU, PositionsFormatsAndStringsAreChecked) {
    CellStoreFixture fx;
    EXPECT_THROW(fx.store.StoreFloat(16384, 0, 0, 1), VURORException);
    EXPECT_THROW(fx.store.StoreFloat(0, 1048576, 0, 1), VURORException);
    EXPECT_THROW(fx.store.StoreFloat(-1, 0, 0, 1), VURORException);
    EXPECT_THROW(fx.store.AddRow(1048576, 0), VURORException);
    EXPECT_THROW(fx.store.FindCell(16384, 0), VURORException);
    EXPECT_FALSE(fx.store.FindCell(0, -1).Data);
    EXPECT_FALSE(fx.store.FindCell(-1, 0).Data);
    EXPECT_THROW(fx.store.StoreFloat(0, 0, 999, 1), VURORException);
    EXPECT_THROW(fx.store.StoreString(0, 0, 0, 5), VURORException);
    EXPECT_THROW(fx.store.StoreString(0, 0, 0, UnicodeString(32768, u'x')), VURORException);
    // Nothing was stored and no use was taken.
    EXPECT_EQ(fx.store.GetLastRow(), -1);
    EXPECT_EQ(fx.RefCount(0), 0);
    EXPECT_EQ(fx.sst.GetTotalCount(), 0);
    // The last position of the sheet works.
    fx.store.StoreFloat(16383, 1048575, 0, 7);
    EXPECT_EQ(fx.store.GetFloat(16383, 1048575), 7);
}

TEST(XLSCellMMU, IterationAndUsedArea) {
    CellStoreFixture fx;
    EXPECT_EQ(fx.store.GetLastRow(), -1);
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(2, 299, 0, 2);
    std::vector<std::pair<int32_t, int32_t>> seen;
    fx.store.BeginIterateRow(-1);
    while (fx.store.IterateNext())
        seen.emplace_back(fx.store.IterCellCol(), fx.store.IterCellRow());
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {2, 299}}));
    EXPECT_FALSE(fx.store.IterateNext());
    EXPECT_FALSE(fx.store.CalcDimensions());
    const TXLSCellArea& d = fx.store.Dimension();
    EXPECT_EQ(d.Col1, 0);
    EXPECT_EQ(d.Col2, 2);
    EXPECT_EQ(d.Row1, 0);
    EXPECT_EQ(d.Row2, 299);
    // BeginIterate starts at the first cell at or after a row.
    fx.store.BeginIterate(1);
    ASSERT_TRUE(fx.store.IterateNext());
    EXPECT_EQ(fx.store.IterRefStr(), u"C300");
    EXPECT_EQ(fx.store.IterGetFloat(), 2);
    EXPECT_THROW(fx.store.IterGetStringIndex(), VURORException);

    CellStoreFixture rows;
    for (int32_t r = 300; r <= 310; ++r)
        rows.store.StoreFloat(1, r, 0, 1);
    EXPECT_FALSE(rows.store.CalcDimensions());
    EXPECT_EQ(rows.store.Dimension().Row1, 300);
    EXPECT_EQ(rows.store.Dimension().Row2, 310);

    CellStoreFixture headers;
    headers.store.AddRow(5, 0);
    EXPECT_TRUE(headers.store.CalcDimensions());
    EXPECT_EQ(headers.store.Dimension().Col2, 0);
    headers.store.BeginIterateRow(-1);
    ASSERT_TRUE(headers.store.IterateNextRow());
    EXPECT_EQ(headers.store.IterCellRow(), 5);
    EXPECT_FALSE(headers.store.IterateNextCol());
}

// A row walk goes from cell to cell of a run without looking the next one
// up; changes made during the walk (cells appended behind the row, values
// and formats rewritten, a cell taking a format word, cells deleted) show
// in the cells it reaches after them.
TEST(XLSCellMMU, AWalkSeesTheChangesMadeWhileItGoes) {
    CellStoreFixture fx;
    TXLSCellMMU& s = fx.store;
    const int32_t style = fx.xfs[0];
    for (int32_t c = 0; c < 8; ++c)
        s.StoreFloat(c, 3, 0, 1000 + c); // one run of eight
    std::vector<std::string> seen;
    s.BeginIterateRow(-1);
    ASSERT_TRUE(s.IterateNextRow());
    while (s.IterateNextCol()) {
        const int32_t col = s.IterCellCol();
        seen.push_back(std::to_string(col) + ":" + std::to_string(int(s.IterGetFloat())) + ":" +
                       std::to_string(s.IterGetStyleIndex()));
        switch (col) {
        case 1:
            s.StoreFloat(8, 3, 0, 1008); // behind the row, in place
            s.StoreFloat(9, 3, 0, 1009);
            break;
        case 2:
            s.StoreFloat(4, 3, 0, 2004); // a value rewritten ahead
            break;
        case 3:
            s.SetStyle(5, 3, style); // a format word put into the run ahead
            break;
        case 5:
            s.DeleteCell(7, 3);
            break;
        default:
            break;
        }
    }
    const std::string s5 = "5:1005:" + std::to_string(style);
    EXPECT_EQ(seen, (std::vector<std::string>{"0:1000:0", "1:1001:0", "2:1002:0", "3:1003:0",
                                              "4:2004:0", s5, "6:1006:0", "8:1008:0",
                                              "9:1009:0"}));
}

TEST(XLSCellMMU, LastRowFollowsTheBlocks) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 1000, 0, 1);
    EXPECT_EQ(fx.store.GetLastRow(), 1000);
    fx.store.DeleteCell(0, 1000);
    EXPECT_EQ(fx.store.GetLastRow(), 767);
}

TEST(XLSCellMMU, InsertingRowsOrColumnsNeverDropsCells) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(0, 1048575, 0, 2);
    EXPECT_THROW(fx.store.InsertRows(0, 1), VURORException);
    EXPECT_EQ(fx.store.GetFloat(0, 1048575), 2);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 1);
    // Rows below the last one may still be inserted after it.
    fx.store.InsertRows(1048575, 0);
    fx.store.DeleteCell(0, 1048575);
    fx.store.InsertRows(0, 1);
    EXPECT_EQ(fx.store.GetFloat(0, 1), 1);

    fx.store.StoreFloat(16383, 5, 0, 3);
    EXPECT_THROW(fx.store.InsertColumns(0, 2), VURORException);
    EXPECT_EQ(fx.store.GetFloat(16383, 5), 3);
    fx.store.DeleteCell(16383, 5);
    fx.store.InsertColumns(0, 2);
    EXPECT_EQ(fx.store.GetFloat(2, 1), 1);
}

TEST(XLSCellMMU, InsertColumnsRefusesBeforeChangingAnything) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(16383, 700, 0, 2);
    EXPECT_THROW(fx.store.InsertColumns(0, 1), VURORException);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 1);
    EXPECT_EQ(fx.store.GetFloat(16383, 700), 2);
}

TEST(XLSCellMMU, DeletingRowsAndShifting) {
    CellStoreFixture fx;
    for (int32_t r = 0; r < 512; ++r)
        fx.store.StoreFloat(0, r, 0, r + 1);
    fx.store.DeleteRows(600, 610);
    EXPECT_EQ(fx.store.GetLastRow(), 511);
    fx.store.DeleteAndShiftRows(0, 199);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 201);
    EXPECT_EQ(fx.store.GetFloat(0, 311), 512);
    EXPECT_TRUE(fx.store.EmptyCell(0, 312));
    EXPECT_EQ(fx.store.GetLastRow(), 311);
    EXPECT_TRUE(fx.store.CheckIntegrity(nullptr));
    // Every row's default format use went with the deleted rows.
    EXPECT_EQ(fx.RefCount(0), 2 * 312);
}

TEST(XLSCellMMU, DeletingColumns) {
    CellStoreFixture fx;
    fx.store.StoreFloat(0, 0, 0, 1);
    fx.store.StoreFloat(3, 0, 0, 4);
    fx.store.DeleteAndShiftColumns(1, 2);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 1);
    EXPECT_EQ(fx.store.GetFloat(1, 0), 4);

    for (int32_t r : {0, 300, 1000})
        fx.store.StoreString(0, r, 0, u"gone");
    fx.store.DeleteColumns(0, 0);
    for (int32_t r : {0, 300, 1000})
        EXPECT_TRUE(fx.store.EmptyCell(0, r)) << r;
    EXPECT_EQ(fx.store.GetFloat(1, 0), 4);
    EXPECT_EQ(fx.store.FindRow(300), nullptr);
    EXPECT_EQ(fx.sst.GetTotalCount(), 0);
}

TEST(XLSCellMMU, MovingAndExchangingCells) {
    CellStoreFixture fx;
    fx.store.StoreString(0, 0, 0, u"a");
    fx.store.StoreFloat(1, 0, 0, 2);
    fx.store.MoveCell(0, 0, 1, 0);
    EXPECT_EQ(fx.store.GetString(fx.store.FindCell(1, 0)), u"a");
    EXPECT_TRUE(fx.store.EmptyCell(0, 0));
    fx.store.StoreFloat(5, 5, 0, 9);
    fx.store.MoveCell(7, 7, 5, 5); // from an empty cell
    EXPECT_EQ(fx.store.GetFloat(5, 5), 9);

    fx.store.ExchangeCells(1, 0, 5, 5);
    EXPECT_EQ(fx.store.GetFloat(1, 0), 9);
    EXPECT_EQ(fx.store.GetString(fx.store.FindCell(5, 5)), u"a");
    fx.store.ExchangeCells(5, 5, 8, 8); // the other side is empty: a move
    EXPECT_TRUE(fx.store.EmptyCell(5, 5));
    EXPECT_EQ(fx.store.GetString(fx.store.FindCell(8, 8)), u"a");
    EXPECT_EQ(fx.sst.GetRefCount(0), 1);
}

TEST(XLSCellMMU, RowHeadersCopyAndClear) {
    CellStoreFixture fx;
    int32_t a = fx.xfs[0];
    fx.store.StoreFloat(0, 0, 0, 1);
    TXLSMMURowHeader* h = fx.store.SetRowStyle(0, a);
    h->Height = 450;
    fx.store.CopyRowHeaders(0, 0, 4);
    ASSERT_NE(fx.store.FindRow(4), nullptr);
    EXPECT_EQ(int32_t(fx.store.FindRow(4)->Height), 450);
    EXPECT_EQ(fx.RefCount(a), 2);
    fx.store.ClearRowHeaders(0, 4);
    EXPECT_EQ(int32_t(fx.store.FindRow(0)->Height), 300);
    EXPECT_EQ(fx.store.GetFloat(0, 0), 1);
    EXPECT_EQ(fx.store.FindRow(4), nullptr);
    EXPECT_EQ(fx.RefCount(a), 0);
}

TEST(XLSCellMMU, ClearingGivesEverythingBack) {
    CellStoreFixture fx;
    int32_t a = fx.xfs[0];
    for (int32_t r = 0; r < 600; r += 7) {
        fx.store.StoreString(1, r, a, u"x" + XLSIntToStr(r % 5));
        fx.store.StoreFloat(2, r, 0, r);
        fx.store.AddRow(r + 1, a);
    }
    fx.store.ClearCell(2, 0);
    fx.store.Clear();
    EXPECT_EQ(fx.RefCount(0), 0);
    EXPECT_EQ(fx.RefCount(a), 0);
    EXPECT_EQ(fx.sst.GetTotalCount(), 0);
    EXPECT_EQ(fx.store.GetLastRow(), -1);
}

} // namespace

// What FindNoted gives must be what FindCell gives, however a row's cells
// lie in runs: a program reading a row cell by cell steps from the note to
// the cell behind it, through runs of one item size, into the run behind,
// over gaps (empty runs), formulas (extended items) and formats.
TEST(XLSCellMMU, FindingCellsOneBehindTheOtherFindsWhatAFindFinds) {
    CellStoreFixture fx;
    TXLSCellMMU& store = fx.store;
    const int32_t styled = fx.xfs[1];
    auto formula = [&](int32_t col, int32_t row) {
        TXLSFormulaHelper& h = store.FormulaHelper();
        h.Clear();
        h.FCol = col;
        h.FRow = row;
        h.FStyle = 0;
        h.FFormula = u"1+1";
        h.SetAsFloat(2);
        store.StoreFormula();
    };
    // Row 0: runs of numbers of three sizes, texts and booleans, one to many
    // items each; row 1: gaps of 1, 3 and 200 columns and a styled run;
    // row 2: formulas among values; row 3: one cell; row 5 after an empty row.
    for (int32_t col = 0; col < 20; ++col)
        store.StoreFloat(col, 0, 0, col < 3 ? 7 : col < 5 ? 70000 : col < 9 ? 0.5 : col);
    for (int32_t col = 20; col < 26; ++col)
        store.StoreString(col, 0, 0, col % 2 ? u"odd" : u"even");
    store.StoreBoolean(26, 0, 0, true);
    store.StoreBoolean(27, 0, 0, false);
    for (int32_t col : {0, 2, 6, 7, 8, 209, 210})
        store.StoreFloat(col, 1, col > 6 ? styled : 0, col);
    store.StoreBlank(211, 1, styled);
    store.StoreFloat(0, 2, 0, 1);
    formula(1, 2);
    store.StoreFloat(2, 2, 0, 3);
    formula(3, 2);
    formula(4, 2);
    store.StoreString(5, 2, styled, u"after");
    store.StoreFloat(4, 3, 0, 4);
    store.StoreFloat(1, 5, 0, 5);

    auto seen = [&](TXLSCellMMU& s, bool noted, int32_t col, int32_t row) {
        TXLSCellItem cell;
        const bool found = noted ? s.FindNoted(col, row, cell) : s.FindCell(col, row, cell);
        return std::tuple(found, cell.XLate, cell.Data);
    };
    for (int32_t row = 0; row <= 6; ++row)
        for (int32_t col = 0; col <= 215; ++col) {
            SCOPED_TRACE(testing::Message() << "cell " << col << ", row " << row);
            // Twice each, as a getter asks the type and then the value.
            EXPECT_EQ(seen(store, true, col, row), seen(store, false, col, row));
            EXPECT_EQ(seen(store, true, col, row), seen(store, false, col, row));
        }
}

// A cell stored behind a row's last one may leave the change count as it is;
// the cell behind the noted one is then the new one.
TEST(XLSCellMMU, ACellStoredBehindTheNotedOneIsFound) {
    struct Case {
        const char* name;
        std::function<void(TXLSCellMMU&, int32_t col)> store;
        TXLSCellType type;
    } cases[] = {
        {"a number like the last", [](TXLSCellMMU& s, int32_t col) { s.StoreFloat(col, 0, 0, 9); },
         xctFloat},
        {"a text", [](TXLSCellMMU& s, int32_t col) { s.StoreString(col, 0, 0, u"new"); },
         xctString},
        {"a read cell",
         [](TXLSCellMMU& s, int32_t col) {
             TXLSCellMMU::TReadCell cell;
             cell.Col = col;
             cell.Kind = TXLSCellMMU::TReadCell::rcBoolean;
             cell.Boolean = true;
             s.AppendCells(0, &cell, 1);
         },
         xctBoolean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t gap : {0, 2}) {
            CellStoreFixture fx;
            fx.store.StoreFloat(0, 0, 0, 1);
            fx.store.StoreFloat(1, 0, 0, 2);
            TXLSCellItem cell;
            ASSERT_TRUE(fx.store.FindNoted(0, 0, cell));
            ASSERT_TRUE(fx.store.FindNoted(1, 0, cell));
            c.store(fx.store, 2 + gap);
            for (int32_t col = 2; col < 2 + gap; ++col)
                EXPECT_FALSE(fx.store.FindNoted(col, 0, cell));
            ASSERT_TRUE(fx.store.FindNoted(2 + gap, 0, cell));
            EXPECT_EQ(TXLSCellMMU::CellType(cell), c.type);
            EXPECT_FALSE(fx.store.FindNoted(3 + gap, 0, cell));
        }
    }
}
