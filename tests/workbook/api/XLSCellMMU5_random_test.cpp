// The cell store against a plain std::map model over 100,000 random edits
// with a fixed seed: cells, row headers, the used area, the last row and the
// use counts of cell formats and shared strings must agree at every periodic
// check (a planted fault shows that the checks catch what an edit leaves). Over
// the same edits, cells found before an edit that left the store's change
// count as it was must still be where they were, and a cell's format set on
// the cell found hands back the cell where it is now.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "cell_store_fixture.h"

namespace {

// One cell as the model sees it. Only the value field that goes with type counts; Check ignores
// the others. A default MCell is a blank with format 0, so cases that store blanks set just the
// style.
struct MCell {
    TXLSCellType type = xctBlank;
    double number = 0;
    bool boolean = false;
    TXc12CellError error = errUnknown;
    UnicodeString text;
    int32_t style = 0;
};

struct MRow {
    // A row that comes into being through a stored cell starts with this header: format 0 and
    // height 300.
    TXLSMMURowHeader header{0, 0, 0, 300};
    std::map<int32_t, MCell> cells;
};

// Asks the store's own rule, so model and store cannot differ on which empty rows may disappear.
bool IsDefault(const TXLSMMURowHeader& h) {
    return TXLSCellMMU::IsDefaultRowHeader(h);
}

bool SameHeader(const TXLSMMURowHeader& a, const TXLSMMURowHeader& b) {
    return a.Options == b.Options && a.Style == b.Style && a.OutlineLevel == b.OutlineLevel &&
           a.Height == b.Height;
}

// The model: rows by number, cells by column, and the store's block count
// (which decides its last row).
struct Model {
    std::map<int32_t, MRow> rows;
    // Blocks hold 256 rows each. Row and InsertRows raise the count and Trim lowers it; deleting
    // single cells or columns leaves it alone, which is why LastRow can lie above the highest row
    // in the map.
    int32_t blocks = 1;

    // Creates the row when it is missing and grows the block count to cover it: row 400 needs 400
    // / 256 + 1 = 2 blocks. Use Find or rows.find where a lookup must not leave a new row behind.
    MRow& Row(int32_t r) {
        blocks = std::max(blocks, r / 256 + 1);
        return rows[r];
    }
    // Creates nothing. The pointer goes into a std::map node, so it survives inserts elsewhere but
    // dangles once the cell or its row is erased.
    MCell* Find(int32_t c, int32_t r) {
        auto it = rows.find(r);
        if (it == rows.end()) return nullptr;
        auto ct = it->second.cells.find(c);
        return ct == it->second.cells.end() ? nullptr : &ct->second;
    }
    void Store(int32_t c, int32_t r, const MCell& cell) { Row(r).cells[c] = cell; }
    // An update in place: a cell of the same type takes only the new value;
    // any other cell is replaced, keeping its format when it has one.
    void Update(int32_t c, int32_t r, MCell cell, int32_t style) {
        MCell* old = Find(c, r);
        // The passed style is ignored here even when the old format is 0. Updating a boolean of
        // format 0 to another boolean with style 7 keeps 0, while updating it to an error takes 7.
        if (old && old->type == cell.type) {
            cell.style = old->style;
            *old = cell;
            return;
        }
        cell.style = old && old->style ? old->style : style;
        Store(c, r, cell);
    }
    void DeleteCell(int32_t c, int32_t r) {
        auto it = rows.find(r);
        if (it == rows.end()) return;
        MRow& row = it->second;
        // A row that was already without cells goes on to the next test, so a delete that finds no
        // cell can still remove an empty row with a default header.
        if (!row.cells.erase(c) && !row.cells.empty()) return;
        if (row.cells.empty() && IsDefault(row.header)) rows.erase(it);
    }
    // When the last block has no rows, the answer is the final row number of the block before it,
    // whether or not that row exists. With 2 blocks and only row 10 in the map, the result is 255;
    // with 1 block and no rows it is -1.
    int32_t LastRow() const {
        if (blocks == 0) return -1;
        int32_t base = (blocks - 1) * 256;
        auto it = rows.lower_bound(base);
        if (it == rows.end()) return base - 1;
        return rows.rbegin()->first;
    }
    // Drops blocks from the end until one holds a row. With 3 blocks and only row 10, the bounds
    // 512 and 256 find nothing and the count ends at 1; with no rows at all it ends at 0.
    void Trim() {
        while (blocks > 0) {
            auto it = rows.lower_bound((blocks - 1) * 256);
            if (it != rows.end()) break;
            --blocks;
        }
    }
    // The highest row that really exists, unlike LastRow; InsertRows needs both.
    int32_t Highest() const { return rows.empty() ? -1 : rows.rbegin()->first; }
};

class RandomEdits {
public:
    // The use counts in base are read after the fixture has set up its formats and before the
    // first edit, so Check can add the model's uses on top of them.
    RandomEdits() : fx(5), rng(20240607) {
        // The pool is small on purpose for the counts: 33 texts over thousands of stores make many
        // cells share a string, so its use count rises above one and falls again.
        for (int i = 0; i < 30; ++i)
            texts.push_back(u"text " + XLSIntToStr(i));
        texts.push_back(u"");
        texts.push_back(u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144");
        texts.push_back(u"_x0041_ stays as it is");
        styles = {0};
        styles.insert(styles.end(), fx.xfs.begin(), fx.xfs.end());
        for (int32_t i = 0; i < fx.styles.FXFs->Count(); ++i)
            base.push_back(fx.RefCount(i));
    }

    // Both ends are included. Every draw advances the one generator, so adding, removing or
    // reordering a call changes all later edits of the run. The distribution's algorithm is left
    // to the standard library, so another library may give other edits from the same seed.
    int32_t Pick(int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    }
    bool Chance(int percent) { return Pick(0, 99) < percent; }

    // 90 in 100 rows fall in 0 to 400, which spans two blocks, 8 in 0 to 40, where edits meet more
    // often, and 2 in the last four rows of the sheet, where inserts run out of room.
    int32_t RandRow() {
        int k = Pick(0, 99);
        if (k < 90) return Pick(0, 400);
        if (k < 98) return Pick(0, 40);
        return XLS_MAXROW - Pick(0, 3);
    }
    // The same idea for columns: 70 in 100 within 0 to 20, 27 within 0 to 400 and 3 in the last
    // four columns.
    int32_t RandCol() {
        int k = Pick(0, 99);
        if (k < 70) return Pick(0, 20);
        if (k < 97) return Pick(0, 400);
        return XLS_MAXCOL - Pick(0, 3);
    }
    int32_t RandStyle() { return styles[size_t(Pick(0, int32_t(styles.size()) - 1))]; }
    double RandNumber() {
        // Whole numbers at and around the limits of 8, 16 and 32 bits stand beside fractions, very
        // large and very small values and negative zero, so a store that picks a compact form by
        // value meets the borders. The upper bound of Pick below must follow the length of this
        // list.
        static const double kValues[] = {
            0,    5,     -200,   70000,      2.5, -1e-9,  1e300, -2147483647, -2147483646, 127,
            -128, 32767, -32768, 2147483647, 0.1, 1e-310, -0.0,  3.0e9,       65536,       -65537};
        return kValues[Pick(0, 19)];
    }
    MCell Number(int32_t style) {
        MCell c;
        c.type = xctFloat;
        c.number = RandNumber();
        c.style = style;
        return c;
    }
    UnicodeString RandText() { return texts[size_t(Pick(0, int32_t(texts.size()) - 1))]; }

    void Step();
    void Check();

    CellStoreFixture fx;
    std::mt19937 rng;
    Model m;
    std::vector<UnicodeString> texts;
    std::vector<int32_t> styles;
    std::vector<int32_t> base;
    // Advanced by the loops that call Step, not by Step itself. It names the edit in failure
    // messages, and its parity decides which form of SetStyle runs.
    int32_t step = 0;
};

// Makes one random edit in the store and the same edit in the model. Column, row and style are
// drawn for every operation, also for those that go on to draw their own positions.
void RandomEdits::Step() {
    TXLSCellMMU& s = fx.store;
    int32_t c = RandCol(), r = RandRow(), style = RandStyle();
    // Taken before the edit. After a model store at the same position it shows the new cell, and
    // after a delete it dangles, so cases that need the former content copy it first.
    MCell* old = m.Find(c, r);
    int op = Pick(0, 54);
    // Values 35 to 51 fold onto cases 0 to 7 (40 becomes 0, 39 becomes 7) and 52 to 54 become the
    // read, so 25 of the 55 values are plain stores and 4 are reads.
    if (op >= 35) op = op < 52 ? op % 8 : 34; // mostly stores, some reads
    switch (op) {
    case 0:
    case 1:
    case 2: {
        MCell cell = Number(style);
        s.StoreFloat(c, r, style, cell.number);
        m.Store(c, r, cell);
        break;
    }
    case 3:
    case 4: {
        MCell cell;
        cell.type = xctString;
        cell.text = RandText();
        cell.style = style;
        s.StoreString(c, r, style, cell.text);
        m.Store(c, r, cell);
        break;
    }
    case 5: {
        MCell cell;
        cell.type = xctBoolean;
        cell.boolean = Chance(50);
        cell.style = style;
        s.StoreBoolean(c, r, style, cell.boolean);
        m.Store(c, r, cell);
        break;
    }
    case 6: {
        MCell cell;
        cell.type = xctError;
        cell.error = TXc12CellError(Pick(1, 8));
        cell.style = style;
        s.StoreError(c, r, style, cell.error);
        m.Store(c, r, cell);
        break;
    }
    case 7: {
        MCell cell;
        cell.style = style;
        s.StoreBlank(c, r, style);
        m.Store(c, r, cell);
        break;
    }
    case 8: { // UpdateFloat and UpdateFloatOF
        // The model expects a replaced cell here, not the rule of Model::Update: a number of
        // format 0 overwritten by a number takes the passed style.
        MCell cell = Number(old && old->style ? old->style : style);
        if (Chance(50))
            s.UpdateFloat(c, r, cell.number, style);
        else
            s.UpdateFloatOF(c, r, cell.number, style);
        m.Store(c, r, cell);
        break;
    }
    case 9: { // UpdateBoolean
        MCell cell;
        cell.type = xctBoolean;
        cell.boolean = Chance(50);
        s.UpdateBoolean(c, r, cell.boolean, style);
        m.Update(c, r, cell, style);
        break;
    }
    case 10: { // UpdateError
        MCell cell;
        cell.type = xctError;
        cell.error = TXc12CellError(Pick(1, 8));
        s.UpdateError(c, r, cell.error, style);
        m.Update(c, r, cell, style);
        break;
    }
    case 11:
    case 12: { // UpdateString
        MCell cell;
        cell.type = xctString;
        cell.text = RandText();
        s.UpdateString(c, r, cell.text, style);
        m.Update(c, r, cell, style);
        break;
    }
    case 13: { // the overwriting updates of blanks, booleans, errors and texts
        MCell cell;
        // As for numbers above, an existing format other than 0 wins over the passed one, whatever
        // the old type was.
        cell.style = old && old->style ? old->style : style;
        switch (Pick(0, 3)) {
        case 0:
            s.UpdateBlankOF(c, r, style);
            break;
        case 1:
            cell.type = xctBoolean;
            cell.boolean = Chance(50);
            s.UpdateBooleanOF(c, r, cell.boolean, style);
            break;
        case 2:
            cell.type = xctError;
            cell.error = errNA;
            s.UpdateErrorOF(c, r, cell.error, style);
            break;
        default:
            cell.type = xctString;
            cell.text = RandText();
            s.UpdateStringOF(c, r, cell.text, style);
        }
        m.Store(c, r, cell);
        break;
    }
    case 14:
    case 15: { // SetStyle, of a position or (every other step) of the cell found there
        TXLSCellItem cell;
        if (step % 2 && s.FindCell(c, r, cell)) {
            // The cell handed back is where the store has it now.
            const TXLSCellItem now = s.SetStyle(c, r, cell, style);
            TXLSCellItem found;
            EXPECT_TRUE(s.FindCell(c, r, found)) << "step " << step;
            EXPECT_EQ(now.Data, found.Data) << "step " << step;
            EXPECT_EQ(now.XLate, found.XLate) << "step " << step;
        } else {
            s.SetStyle(c, r, style);
        }
        if (old) {
            old->style = style;
        } else if (style != 0) {
            // A format set on an empty position creates a blank there. Format 0 creates neither a
            // cell nor a row.
            MCell cell;
            cell.style = style;
            m.Store(c, r, cell);
        }
        break;
    }
    case 16:
    case 17:
    case 18:
        s.DeleteCell(c, r);
        m.DeleteCell(c, r);
        break;
    case 19:
        s.ClearCell(c, r);
        // A blank stays as it is, even with format 0; a cell of another type with format 0 is
        // removed, and its row may go with it.
        if (old && old->type != xctBlank) {
            if (old->style) {
                int32_t kept = old->style; // a blank that keeps the format
                *old = MCell{};
                old->style = kept;
            } else {
                m.DeleteCell(c, r);
            }
        }
        break;
    case 20: { // row headers
        int k = Pick(0, 2);
        if (k == 0) {
            // Replaces the whole header of an existing row but leaves its cells, while SetRowStyle
            // below changes the format alone. Both create a missing row.
            s.AddRow(r, style);
            MRow& row = m.Row(r);
            row.header = TXLSMMURowHeader{0, uint16_t(style), 0, 300};
        } else if (k == 1) {
            s.SetRowStyle(r, style);
            m.Row(r).header.Style = uint16_t(style);
        } else if (TXLSMMURowHeader* h = s.FindRow(r)) {
            // The header is changed through the pointer, and rows the store does not have are
            // skipped. Height 300 and level 0 are drawn often so that a header can return to the
            // values of a new row, which lets the row vanish later.
            uint16_t height = uint16_t(Chance(50) ? 300 : Pick(100, 900));
            uint8_t level = uint8_t(Chance(70) ? 0 : Pick(1, 7));
            h->Height = height;
            h->OutlineLevel = level;
            m.rows[r].header.Height = height;
            m.rows[r].header.OutlineLevel = level;
        }
        break;
    }
    case 21:
    case 22: { // InsertRows
        int32_t at = Chance(90) ? Pick(0, 600) : RandRow();
        int32_t count = Chance(90) ? Pick(1, 5) : Pick(1, 1000);
        int32_t last = m.LastRow(), highest = m.Highest();
        // The insert is refused when an existing row at or after the insertion point would pass
        // the end of the sheet. The model is left alone, so a refused insert must not have moved
        // anything in the store either.
        if (at <= last && highest >= at && int64_t(highest) + count > XLS_MAXROW) {
            EXPECT_THROW(s.InsertRows(at, count), VURORException);
            break;
        }
        s.InsertRows(at, count);
        // Past the last row nothing moves and the block count stays too.
        if (at > last) break;
        // The count follows the last row, not the rows that move: last 250 plus 10 gives 260 / 256
        // + 1 = 2 blocks. The cap keeps the count within the sheet when last lies above the
        // highest existing row.
        m.blocks = std::max(
            m.blocks, int32_t(std::min<int64_t>(int64_t(last) + count, XLS_MAXROW) / 256 + 1));
        std::map<int32_t, MRow> moved;
        for (auto& [row, data] : m.rows)
            moved[row >= at ? row + count : row] = std::move(data);
        m.rows = std::move(moved);
        break;
    }
    case 23:
    case 24: { // DeleteRows and DeleteAndShiftRows
        int32_t r1 = Chance(10) ? XLS_MAXROW - Pick(0, 10) : Pick(0, 650);
        int32_t r2 = std::min(XLS_MAXROW, r1 + (Chance(90) ? Pick(0, 4) : Pick(0, 300)));
        bool shift = Chance(60);
        if (shift)
            s.DeleteAndShiftRows(r1, r2);
        else
            s.DeleteRows(r1, r2);
        if (m.blocks == 0) break;
        int32_t last = std::min(r2, m.blocks * 256 - 1);
        for (auto it = m.rows.lower_bound(r1); it != m.rows.end() && it->first <= last;)
            it = m.rows.erase(it);
        // Deleting rows gives trailing empty blocks back, which DeleteCell does not. With rows 10
        // and 300, DeleteRows on 300 brings the last row to 10, while deleting its only cell
        // leaves 2 blocks and a last row of 255.
        m.Trim();
        if (shift) {
            std::map<int32_t, MRow> moved;
            int32_t n = r2 - r1 + 1;
            // Rows after r2 close the gap: for rows 10 to 12, n is 3 and row 13 becomes row 10.
            // The second Trim is needed because the shift can empty the last block.
            for (auto& [row, data] : m.rows)
                moved[row > r2 ? row - n : row] = std::move(data);
            m.rows = std::move(moved);
            m.Trim();
        }
        break;
    }
    case 25: { // InsertColumns
        if (Chance(75)) break;
        int32_t at = Chance(80) ? Pick(0, 30) : RandCol();
        int32_t count = Chance(80) ? Pick(1, 5) : Pick(1, 200);
        // One row whose last cell would pass the final column refuses the whole insert, so no
        // other row may have shifted.
        bool refuse = false;
        for (auto& [row, data] : m.rows)
            if (!data.cells.empty() && data.cells.rbegin()->first >= at &&
                int64_t(data.cells.rbegin()->first) + count > XLS_MAXCOL)
                refuse = true;
        if (refuse) {
            EXPECT_THROW(s.InsertColumns(at, count), VURORException);
            break;
        }
        s.InsertColumns(at, count);
        for (auto& [row, data] : m.rows) {
            std::map<int32_t, MCell> moved;
            for (auto& [col, cell] : data.cells)
                moved[col >= at ? col + count : col] = cell;
            data.cells = std::move(moved);
        }
        break;
    }
    case 27: { // a long row of small numbers: runs of 127 and more
        int32_t first = Pick(0, 50), n = Pick(100, 300);
        for (int32_t k = 0; k < n; ++k) {
            MCell cell;
            cell.type = xctFloat;
            cell.number = k % 100 + 1;
            cell.style = style;
            s.StoreFloat(first + k, r, style, cell.number);
            m.Store(first + k, r, cell);
        }
        break;
    }
    case 26: { // DeleteColumns and DeleteAndShiftColumns
        if (Chance(70)) break;
        int32_t c1 = Pick(0, 40), c2 = c1 + (Chance(90) ? Pick(0, 1) : Pick(0, 30));
        bool shift = Chance(50);
        if (shift)
            s.DeleteAndShiftColumns(c1, c2);
        else
            s.DeleteColumns(c1, c2);
        int32_t n = c2 - c1 + 1;
        for (auto it = m.rows.begin(); it != m.rows.end();) {
            auto& cells = it->second.cells;
            // Only a row that this edit emptied is removed. A row that had no cells before stays,
            // even with a default header, and the block count does not shrink.
            bool touched = false;
            std::map<int32_t, MCell> kept;
            for (auto& [col, cell] : cells) {
                if (col >= c1 && col <= c2) {
                    touched = true;
                } else if (shift && col > c2) {
                    kept[col - n] = cell;
                    touched = true;
                } else {
                    kept[col] = cell;
                }
            }
            cells = std::move(kept);
            if (touched && cells.empty() && IsDefault(it->second.header))
                it = m.rows.erase(it);
            else
                ++it;
        }
        break;
    }
    case 28:
    case 29: { // MoveCell
        int32_t dc = Chance(70) ? Pick(0, 20) : RandCol(),
                dr = Chance(70) ? Pick(0, 300) : RandRow();
        s.MoveCell(c, r, dc, dr);
        if (c == dc && r == dr) break;
        // An empty source leaves the target's cell in place. The delete below still runs, because
        // it can remove a source row that has no cells and a default header.
        if (old) {
            MCell copy = *old;
            m.Store(dc, dr, copy);
        }
        m.DeleteCell(c, r);
        break;
    }
    case 30: { // ExchangeCells
        int32_t c2 = Pick(0, 20), r2 = Pick(0, 300);
        s.ExchangeCells(c, r, c2, r2);
        if (c == c2 && r == r2) break;
        MCell* second = m.Find(c2, r2);
        bool has1 = old != nullptr, has2 = second != nullptr;
        // Both cells are copied before either position changes: the first store overwrites what
        // old points to, and the first delete frees it. An empty side empties the other.
        MCell first1 = has1 ? *old : MCell{}, first2 = has2 ? *second : MCell{};
        if (has2)
            m.Store(c, r, first2);
        else
            m.DeleteCell(c, r);
        if (has1)
            m.Store(c2, r2, first1);
        else
            m.DeleteCell(c2, r2);
        break;
    }
    case 31: { // CopyRowHeaders
        int32_t r1 = Pick(0, 600), r2 = r1 + Pick(0, 5), dest = Pick(0, 600);
        s.CopyRowHeaders(r1, r2, dest);
        // Every destination takes its source's header as it was before the
        // copy, also where the two ranges overlap.
        std::vector<std::optional<TXLSMMURowHeader>> sources;
        for (int32_t row = r1; row <= r2; ++row) {
            auto src = m.rows.find(row);
            sources.push_back(src != m.rows.end() ? std::optional(src->second.header)
                                                  : std::nullopt);
        }
        for (int32_t row = r1; row <= r2; ++row) {
            int32_t d = dest + (row - r1);
            if (const std::optional<TXLSMMURowHeader>& h = sources[size_t(row - r1)]) {
                m.Row(d).header = *h;
            } else if (m.rows.count(d)) {
                // A source row that does not exist resets an existing destination to the default
                // header, but creates no row and removes none.
                m.rows[d].header = TXLSMMURowHeader{0, 0, 0, 300};
            }
        }
        break;
    }
    case 32: { // ClearRowHeaders
        int32_t r1 = Pick(0, 900), r2 = r1 + Pick(0, 20);
        s.ClearRowHeaders(r1, r2);
        for (auto it = m.rows.lower_bound(r1); it != m.rows.end() && it->first <= r2;) {
            // A row held by its header alone disappears; one with cells keeps them and falls back
            // to the default header. The block count stays as it is.
            if (it->second.cells.empty()) {
                it = m.rows.erase(it);
            } else {
                it->second.header = TXLSMMURowHeader{0, 0, 0, 300};
                ++it;
            }
        }
        break;
    }
    case 33: // positions outside the sheet and unknown formats are refused
        if (Chance(50))
            EXPECT_THROW(s.StoreFloat(XLS_MAXCOL + 1, r, 0, 1), VURORException);
        else
            EXPECT_THROW(s.StoreBlank(c, r, 60000), VURORException);
        // The model takes no edit, so a refused store must leave the cells and the use counts as
        // they were.
        break;
    default: { // a read of one cell
        TXLSCellItem item;
        bool found = s.FindCell(c, r, item);
        EXPECT_EQ(found, old != nullptr) << "step " << step;
        break;
    }
    }
}

// Walks the store's iterator and the model's maps side by side, both in rising row and column
// order, and gathers the expected uses on the way. A fatal assertion leaves only this function, so
// callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the run.
void RandomEdits::Check() {
    TXLSCellMMU& s = fx.store;
    ASSERT_TRUE(s.CheckIntegrity(nullptr)) << "step " << step;
    ASSERT_EQ(s.GetLastRow(), m.LastRow()) << "step " << step;
    ASSERT_EQ(s.BlockCount(), m.blocks) << "step " << step;

    // Rows and headers.
    std::vector<int32_t> expectedUses = base;
    // Model cells per string index. The index comes from the store, after the text behind it has
    // been compared.
    std::map<int32_t, int32_t> sstUses;
    s.BeginIterateRow(-1);
    auto mr = m.rows.begin();
    while (s.IterateNextRow()) {
        ASSERT_NE(mr, m.rows.end()) << "step " << step << ": extra row " << s.IterCellRow();
        ASSERT_EQ(s.IterCellRow(), mr->first) << "step " << step;
        ASSERT_TRUE(SameHeader(*s.IterRow(), mr->second.header))
            << "step " << step << " row " << mr->first;
        // A row uses the format of its header once, format 0 included, apart from the uses of its
        // cells.
        expectedUses[mr->second.header.Style]++;
        auto mc = mr->second.cells.begin();
        while (s.IterateNextCol()) {
            ASSERT_NE(mc, mr->second.cells.end()) << "step " << step;
            ASSERT_EQ(s.IterCellCol(), mc->first) << "step " << step << " row " << mr->first;
            const MCell& want = mc->second;
            TXLSCellItem* cell = s.IterCell();
            ASSERT_EQ(s.IterCellType(), want.type) << "step " << step;
            ASSERT_EQ(s.IterGetStyleIndex(), want.style) << "step " << step;
            switch (want.type) {
            case xctFloat: {
                double got = s.IterGetFloat();
                // Negative zero equals zero under ==, so the sign is compared separately to catch
                // a lost -0.0.
                ASSERT_TRUE(got == want.number && std::signbit(got) == std::signbit(want.number))
                    << "step " << step << " " << got << " vs " << want.number;
                break;
            }
            case xctBoolean:
                ASSERT_EQ(s.IterGetBoolean(), want.boolean);
                break;
            case xctError:
                ASSERT_EQ(s.IterGetError(), want.error);
                break;
            case xctString:
                ASSERT_TRUE(s.GetString(*cell) == want.text) << "step " << step;
                sstUses[s.IterGetStringIndex()]++;
                break;
            default:
                break;
            }
            expectedUses[size_t(want.style)]++;
            ++mc;
        }
        // The store's row has ended, so cells still left in the model are ones the store lost. The
        // same test for whole rows follows the outer loop.
        ASSERT_EQ(mc, mr->second.cells.end()) << "step " << step << " row " << mr->first;
        ++mr;
    }
    ASSERT_EQ(mr, m.rows.end()) << "step " << step;

    for (size_t i = 0; i < expectedUses.size(); ++i)
        ASSERT_EQ(fx.RefCount(int32_t(i)), expectedUses[i]) << "step " << step << " XF " << i;
    for (int32_t i = 0; i < fx.sst.GetTotalCount(); ++i) {
        // Indexes no cell uses are checked too: their count must be 0 and their item gone.
        int32_t want = sstUses.count(i) ? sstUses[i] : 0;
        ASSERT_EQ(fx.sst.GetRefCount(i), want) << "step " << step << " string " << i;
        ASSERT_EQ(fx.sst.GetItems(i) != nullptr, want > 0) << "step " << step << " string " << i;
    }

    // The used area.
    bool empty = s.CalcDimensions();
    bool anyCell = false;
    TXLSCellArea want = SetCellArea(INT32_MAX, INT32_MAX, -1, -1);
    for (auto& [row, data] : m.rows) {
        // Rows without cells widen the row range but not the column range. A bare header in row 3
        // and one cell in row 7, column 2, give rows 3 to 7 and columns 2 to 2. Without any cell
        // the area is not compared.
        want.Row1 = std::min(want.Row1, row);
        want.Row2 = std::max(want.Row2, row);
        if (data.cells.empty()) continue;
        anyCell = true;
        want.Col1 = std::min(want.Col1, data.cells.begin()->first);
        want.Col2 = std::max(want.Col2, data.cells.rbegin()->first);
    }
    ASSERT_EQ(empty, !anyCell) << "step " << step;
    if (anyCell) {
        const TXLSCellArea& d = s.Dimension();
        ASSERT_EQ(d.Row1, want.Row1);
        ASSERT_EQ(d.Row2, want.Row2);
        ASSERT_EQ(d.Col1, want.Col1);
        ASSERT_EQ(d.Col2, want.Col2);
    }
}

// The full check (every cell, every use count) runs every kCheckEvery steps
// and after the last one, not after every step: a fault an edit leaves in
// the store (a lost or extra use, a cell the model does not have, a wrong
// header) stays there until an edit happens to repair it, so the next
// periodic check finds it (APlantedFaultFailsTheNextPeriodicCheck plants one).
constexpr int32_t kCheckEvery = 500;

// Edits from the current step on until steps, the full check on the
// schedule above; plant, when given, runs after the edit of step plantAt.
void RunEdits(RandomEdits& t, int32_t steps, const std::function<void()>& plant = {},
              int32_t plantAt = -1) {
    // Step 0 is checked as well, since 0 % 500 is 0. The final check runs with step equal to
    // steps, so its messages name a number one above the last edit.
    for (; t.step < steps; ++t.step) {
        ASSERT_NO_FATAL_FAILURE(t.Step());
        // The default plantAt of -1 matches no step, so an empty plant is not called. A plant runs
        // before the check of its own step.
        if (t.step == plantAt) plant();
        if (t.step % kCheckEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(t.Check());
        }
    }
    ASSERT_NO_FATAL_FAILURE(t.Check());
}

TEST(CellStoreRandom, AgreesWithMapModelOver100000Edits) {
    RandomEdits t;
    ASSERT_NO_FATAL_FAILURE(RunEdits(t, 100000));
    // Everything given back after a clear: only the fixture's own uses stay.
    t.fx.store.Clear();
    for (size_t i = 0; i < t.base.size(); ++i)
        EXPECT_EQ(t.fx.RefCount(int32_t(i)), t.base[i]);
    EXPECT_EQ(t.fx.sst.GetTotalCount(), 0);
}

// A use of a cell format counted once too often after step 1234, as a
// faulty edit would leave it, fails the next periodic check.
TEST(CellStoreRandom, APlantedFaultFailsTheNextPeriodicCheck) {
    RandomEdits t;
    // The extra use goes to the last format in the list, and nothing in the model knows of it.
    const int32_t xf = t.styles.back();
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        RunEdits(
            t, 3000, [&] { ++t.fx.styles.FXFs->GetItems(xf)->FRefCount; }, 1234);
    }
    // There can be more than one failure, because ASSERT_NO_FATAL_FAILURE reports again after the
    // check itself fails. The first entry is the one Check made, at 1500, the first multiple of
    // 500 after 1234.
    ASSERT_GE(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find("step 1500 XF " + std::to_string(xf)), std::string::npos) << message;
}

TEST(CellStoreRandom, CellsFoundBeforeAnEditThatLeftTheChangeCountStayWhereTheyWere) {
    RandomEdits t;
    TXLSCellMMU& s = t.fx.store;
    // A generator of its own picks the positions to look up, so these lookups do not disturb the
    // sequence of edits.
    std::mt19937 random(99);
    int32_t kept = 0;
    for (t.step = 0; t.step < 40000; ++t.step) {
        // Cells mostly where the edits land, some of them empty positions.
        struct Found {
            int32_t col, row;
            TXLSCellItem cell;
        };
        std::vector<Found> found;
        for (int i = 0; i < 24; ++i) {
            Found f{std::uniform_int_distribution<int32_t>(0, 24)(random),
                    std::uniform_int_distribution<int32_t>(0, 420)(random),
                    {}};
            if (s.FindCell(f.col, f.row, f.cell)) found.push_back(f);
        }
        // Read after the lookups and right before the edit, so a difference can come from the edit
        // alone.
        const uint64_t changes = s.Changes();
        ASSERT_NO_FATAL_FAILURE(t.Step());
        // Once the count has moved, the cells found earlier may point to old places, so they are
        // not compared.
        if (s.Changes() != changes) continue;
        ++kept;
        for (const Found& f : found) {
            TXLSCellItem now;
            ASSERT_TRUE(s.FindCell(f.col, f.row, now)) << "step " << t.step;
            ASSERT_EQ(now.Data, f.cell.Data) << "step " << t.step;
            ASSERT_EQ(now.XLate, f.cell.XLate) << "step " << t.step;
        }
    }
    // Reads and updates in place leave the count; most stores change it.
    EXPECT_GT(kept, 4000);
    // The bounds are a tenth and nine tenths of the 40,000 steps. Too few kept steps would leave
    // the comparison above with little to test, and too many would mean the count misses edits
    // that move cells.
    EXPECT_LT(kept, 36000);
}

} // namespace
