// The cell cursor placed on the cell a value setter has just stored: the
// store's note of that cell (TXLSCellMMU::FindStored) answers only where
// finding the cell gives the same item, and the cursor formats what a cursor
// that finds its cell every time formats.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "cell_store_fixture.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook_fixture.h"

namespace XLSFormattedObj5_stored_test {

using namespace api_test;

namespace {

// Every stored cell with its type, value and format, the use counts of the
// formats, the row formats and the use counts of the strings.
std::string Dump(DARAViroZuzudER5& book, TXLSWorksheet& ws) {
    TXLSCellMMU& cells = *ws.Cells();
    std::string out = SheetCells(book, ws);
    for (int32_t r = 0; r < 600; ++r)
        if (const int32_t s = cells.GetRowStyle(r))
            out += "r" + std::to_string(r) + "=" + std::to_string(s) + " ";
    TXc12DataSST& sst = *book.GetManager()->FSST;
    for (int32_t i = 0; i < sst.GetTotalCount(); ++i)
        out += "$" + std::to_string(sst.GetItems(i) ? sst.GetRefCount(i) : -1);
    return out;
}

// The note answers (col, row) only with the item FindCell finds there.
void ExpectNoteAgrees(TXLSCellMMU& cells, int32_t col, int32_t row, const std::string& at,
                      bool* answered = nullptr) {
    TXLSCellItem noted, found;
    const bool hit = cells.FindStored(col, row, noted);
    if (answered) *answered = hit;
    if (!hit) return;
    ASSERT_TRUE(cells.FindCell(col, row, found)) << at;
    ASSERT_EQ(noted.Data, found.Data) << at;
    ASSERT_EQ(noted.XLate, found.XLate) << at;
}

TEST(StoredCell, TheNoteRefusesOnceTheCellMovedOrWent) {
    using Sheet = TXLSWorksheet;
    // What happens after the value at (3, 0) is stored behind its row, and
    // whether the note must refuse (3, 0) then: the cell is gone, replaced,
    // moved, or the note speaks of another cell.
    const struct {
        const char* name;
        std::function<void(Sheet&)> between;
        bool refuses;
    } cases[] = {
        {"nothing", [](Sheet&) {}, false},
        {"the value is read", [](Sheet& ws) { ws.GetAsFloat(3, 0); }, false},
        {"a cell behind it is stored", [](Sheet& ws) { ws.SetAsFloat(4, 0, 1); }, true},
        {"a cell of another row is stored", [](Sheet& ws) { ws.SetAsFloat(0, 1, 1); }, true},
        {"a cell of another block is stored", [](Sheet& ws) { ws.SetAsFloat(0, 700, 1); }, true},
        {"a cell of another block is read", [](Sheet& ws) { ws.GetAsFloat(0, 300); }, false},
        {"the cell is deleted", [](Sheet& ws) { ws.Cells()->DeleteCell(3, 0); }, true},
        {"the cell is cleared", [](Sheet& ws) { ws.Cells()->ClearCell(3, 0); }, true},
        {"the cell becomes a text", [](Sheet& ws) { ws.SetAsString(3, 0, u"t"); }, true},
        {"the cell is stored by the general road",
         [](Sheet& ws) { ws.Cells()->StoreFloat(3, 0, 0, 1e300); }, true},
        {"a cell before it takes more bytes", [](Sheet& ws) { ws.SetAsFloat(1, 0, 1e300); }, true},
        {"a cell before it is deleted", [](Sheet& ws) { ws.Cells()->DeleteCell(1, 0); }, true},
        {"the store formats the cell",
         [](Sheet& ws) { ws.Cells()->SetStyle(3, 0, ws.Cells()->GetStyle(0, 300)); }, false},
        {"the cursor formats the cell",
         [](Sheet& ws) { ws.GetCell(3, 0)->SetFontStyle(Xc12FontStyleBit(xfsBold)); }, false},
        {"the row takes a format",
         [](Sheet& ws) { ws.GetRows()->GetItems(0)->SetFontStyle(Xc12FontStyleBit(xfsItalic)); },
         false},
        {"the column takes a format",
         [](Sheet& ws) { ws.GetColumns()->GetItems(3)->SetWrapText(true); }, false},
        {"rows are inserted above", [](Sheet& ws) { ws.Cells()->InsertRows(0, 1); }, true},
        {"columns are inserted before", [](Sheet& ws) { ws.Cells()->InsertColumns(0, 2); }, true},
        {"the row is deleted", [](Sheet& ws) { ws.Cells()->DeleteRows(0, 0); }, true},
        {"the store is cleared", [](Sheet& ws) { ws.Cells()->Clear(); }, true},
    };
    for (const auto& c : cases) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            DARAViroZuzudER5 book;
            TXLSWorksheet& ws = *book.GetItems(0);
            ws.SetAsFloat(0, 300, 7);
            ws.GetCell(0, 300)->SetFontStyle(Xc12FontStyleBit(xfsBold));
            for (int32_t col = 0; col < 3; ++col)
                ws.SetAsFloat(col, 0, col + 1);
            ws.SetAsFloat(0, 1, 5);
            // The cell: a number joining the run before it, a text, a boolean.
            if (kind == 0) ws.SetAsFloat(3, 0, 4);
            if (kind == 1) ws.SetAsString(3, 0, u"text");
            if (kind == 2) ws.SetAsBoolean(3, 0, true);
            TXLSCellMMU& cells = *ws.Cells();
            TXLSCellItem noted;
            ASSERT_TRUE(cells.FindStored(3, 0, noted));
            const std::pair<int32_t, int32_t> others[] = {{2, 0}, {4, 0}, {3, 1}, {3, 256}};
            for (const auto& [col, row] : others)
                EXPECT_FALSE(cells.FindStored(col, row, noted)) << col << "," << row;
            c.between(ws);
            bool answered = false;
            ExpectNoteAgrees(cells, 3, 0, c.name, &answered);
            if (c.refuses) {
                EXPECT_FALSE(answered);
            }
            // The cursor reads the cell's format as it is now.
            TXLSCellItem found;
            TXLSCell* cursor = ws.GetCell(3, 0);
            ASSERT_EQ(cursor != nullptr, cells.FindCell(3, 0, found));
            if (cursor) {
                EXPECT_EQ(cursor->XF()->GetIndex(), TXLSCellMMU::GetStyle(found));
            }
        }
    }
}

// Rows whose values are stored, one with a format from its setter (a date),
// then formatted left to right through the sheet's cursor, as a report sets
// a row's formats after its values: the cell behind the dated one is placed
// from the note when a run of fixed-size items follows it, the note answers
// only with the cell FindCell finds, and the sheet ends as with a cursor
// that finds every cell.
TEST(StoredCell, TheCellBehindACellFormattedWithItsValueIsPlacedFromTheNote) {
    using Sheet = TXLSWorksheet;
    const struct {
        const char* name;
        std::function<void(Sheet&, int32_t)> behind; // the cells behind column 3
        int32_t next;                                // the first cell behind it (-1: none)
        bool noted;
    } cases[] = {
        {"a number", [](Sheet& ws, int32_t r) { ws.SetAsFloat(4, r, 2.5); }, 4, true},
        {"a run of numbers",
         [](Sheet& ws, int32_t r) {
             for (int32_t c = 4; c < 8; ++c)
                 ws.SetAsFloat(c, r, 100000 + c);
         },
         4, true},
        {"a text, then a flag",
         [](Sheet& ws, int32_t r) {
             ws.SetAsString(4, r, u"t" + XLSIntToStr(r));
             ws.SetAsBoolean(5, r, true);
         },
         4, true},
        // Both dated cells in one run: the first is not its run's only item.
        {"another date", [](Sheet& ws, int32_t r) { ws.SetAsDateTime(4, r, 45001 + r); }, 4, false},
        {"a gap, then a number", [](Sheet& ws, int32_t r) { ws.SetAsFloat(6, r, 1); }, 6, false},
        {"nothing", [](Sheet&, int32_t) {}, -1, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        DARAViroZuzudER5 books[2];
        for (int i = 0; i < 2; ++i) {
            Sheet& ws = *books[i].GetItems(0);
            TXLSCellMMU& cells = *ws.Cells();
            for (int32_t r = 0; r < 40; ++r) {
                ws.SetAsFloat(0, r, r);
                ws.SetAsFloat(1, r, 12.5);
                ws.SetAsInteger(2, r, r % 7);
                ws.SetAsDateTime(3, r, 45000 + r);
                test.behind(ws, r);
                for (int32_t c = 0; c < 10; ++c) {
                    // The second book's cursor finds every cell.
                    if (i == 1) cells.BlockManager().Changed();
                    TXLSCell* cell = ws.GetCell(c, r);
                    if (i == 0 && c == test.next) {
                        bool hit = false;
                        ExpectNoteAgrees(cells, c, r, "row " + std::to_string(r), &hit);
                        if (HasFatalFailure()) return;
                        EXPECT_EQ(hit, test.noted) << "row " << r;
                    }
                    if (!cell) continue;
                    cell->SetCellColorsAndFontStyle(r % 10 == 0 ? 0xDDEEFF : 0xFFFFFF, 0, 0);
                    if (i == 1) cells.BlockManager().Changed();
                    ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                                     0x808080, cbsThin, 0x808080);
                }
            }
        }
        EXPECT_EQ(Dump(books[0], *books[0].GetItems(0)), Dump(books[1], *books[1].GetItems(0)));
    }
}

// Rows whose values are stored, then formatted left to right through the
// sheet's cursor (as a report sets a row's formats after its values): the
// row's first cell is placed from the note of the row just stored when the
// row's first run holds it, the note answers only with the cell FindCell
// finds, and the sheet, and each row's bytes, end as with a cursor that
// finds every cell.
TEST(StoredCell, TheFirstCellOfTheRowJustStoredIsPlacedFromTheNote) {
    using Sheet = TXLSWorksheet;
    const struct {
        const char* name;
        std::function<void(Sheet&, int32_t)> values;
        bool noted;
    } cases[] = {
        {"a number, then a text",
         [](Sheet& ws, int32_t r) {
             ws.SetAsFloat(0, r, r);
             ws.SetAsString(1, r, u"t" + XLSIntToStr(r % 5));
             ws.SetAsBoolean(2, r, r % 2 == 0);
         },
         true},
        {"a run of numbers",
         [](Sheet& ws, int32_t r) {
             for (int32_t c = 0; c < 5; ++c)
                 ws.SetAsFloat(c, r, 100000 + c);
             ws.SetAsInteger(5, r, r % 7);
         },
         true},
        {"a date first (formatted with its value)",
         [](Sheet& ws, int32_t r) {
             ws.SetAsDateTime(0, r, 45000 + r);
             ws.SetAsFloat(1, r, 2.5);
         },
         true},
        {"one cell", [](Sheet& ws, int32_t r) { ws.SetAsFloat(0, r, r); }, true},
        {"a gap first",
         [](Sheet& ws, int32_t r) {
             ws.SetAsFloat(2, r, r);
             ws.SetAsFloat(3, r, 1);
         },
         false},
        {"another row read since",
         [](Sheet& ws, int32_t r) {
             ws.SetAsFloat(0, r, r);
             ws.SetAsFloat(1, r, 3.5);
             ws.GetAsFloat(0, r - 1);
         },
         false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        DARAViroZuzudER5 books[2];
        for (int i = 0; i < 2; ++i) {
            Sheet& ws = *books[i].GetItems(0);
            TXLSCellMMU& cells = *ws.Cells();
            ws.SetAsFloat(0, 0, 1);
            for (int32_t r = 1; r < 40; ++r) {
                test.values(ws, r);
                if (i == 0) {
                    TXLSCellItem noted, found;
                    const bool hit = cells.FindFirstOfStoredRow(0, r, noted);
                    EXPECT_EQ(hit, test.noted) << "row " << r;
                    if (hit) {
                        ASSERT_TRUE(cells.FindCell(0, r, found)) << "row " << r;
                        ASSERT_EQ(noted.Data, found.Data) << "row " << r;
                        ASSERT_EQ(noted.XLate, found.XLate) << "row " << r;
                    }
                    // Only the first cell.
                    EXPECT_FALSE(cells.FindFirstOfStoredRow(1, r, noted)) << "row " << r;
                }
                for (int32_t c = 0; c < 8; ++c) {
                    // The second book's cursor finds every cell.
                    if (i == 1) cells.BlockManager().Changed();
                    TXLSCell* cell = ws.GetCell(c, r);
                    if (!cell) continue;
                    cell->SetCellColorsAndFontStyle(r % 10 == 0 ? 0xDDEEFF : 0xFFFFFF, 0, 0);
                    if (i == 1) cells.BlockManager().Changed();
                    ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                                     0x808080, cbsThin, 0x808080);
                }
            }
        }
        EXPECT_EQ(Dump(books[0], *books[0].GetItems(0)), Dump(books[1], *books[1].GetItems(0)));
        for (int32_t r = 0; r < 40; ++r)
            EXPECT_EQ(VectorBytes(*books[0].GetItems(0)->Cells(), r),
                      VectorBytes(*books[1].GetItems(0)->Cells(), r))
                << "row " << r;
        std::vector<UnicodeString> faults;
        EXPECT_TRUE(books[0].GetItems(0)->Cells()->CheckIntegrity(&faults));
    }
}

// The sheet's cursor, placed from the store's note where a value setter has
// just stored the cell, against the same cursor in a second book where the
// store's change count is moved before every placing, so that it always
// finds its cell: the same reads and the same sheet over pseudo-random steps
// that store values by every road, format cells, rows and columns, delete,
// clear, insert, read elsewhere and add blocks. After every step the note
// answers only with the cell FindCell finds.
TEST(StoredCell, ACursorPlacedFromTheNoteAgreesWithAFindingCursorOverRandomSteps) {
    DARAViroZuzudER5 books[2];
    TXLSWorksheet* sheets[2] = {books[0].GetItems(0), books[1].GetItems(0)};
    std::mt19937 random(2612);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    auto cursor = [&](int i, int32_t col, int32_t row) -> TXLSCell* {
        if (i == 1) sheets[1]->Cells()->BlockManager().Changed();
        return sheets[i]->GetCell(col, row);
    };
    auto reads = [](TXLSCell* c) {
        return c ? std::to_string(c->XF()->GetIndex()) + "/" + std::to_string(c->GetFontStyle()) +
                       "/" + std::to_string(c->GetCellColorRGB()) + "/" +
                       std::to_string(c->GetWrapText())
                 : std::string("none");
    };
    int answered = 0, placed = 0;
    int32_t fillCol = 0, fillRow = 0;
    for (int step = 0; step < 12000; ++step) {
        // Mostly the next cell as a sheet is filled (rows of 10 cells, on
        // into a third block) or the cell of the step before, sometimes a
        // cell anywhere in the rows filled.
        const int where = pick(0, 9);
        if (where >= 3 && where < 9 && ++fillCol == 10) {
            fillCol = 0;
            fillRow = (fillRow + 1) % 600;
        }
        const int32_t col = where == 9 ? pick(0, 11) : fillCol;
        const int32_t row = where == 9 ? pick(0, fillRow) : fillRow;
        const int op = pick(0, 29);
        const int32_t a = pick(0, 5), b = pick(0, 11), r2 = pick(0, 599);
        const std::string at = "step " + std::to_string(step) + " op " + std::to_string(op) +
                               " at " + std::to_string(col) + "," + std::to_string(row);
        std::string read[2];
        for (int i = 0; i < 2; ++i) {
            TXLSWorksheet& ws = *sheets[i];
            TXLSCellMMU& cells = *ws.Cells();
            switch (op) {
            case 0: // a value of some type, then the report writer's formats
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7: {
                if (op < 3)
                    ws.SetAsFloat(col, row, a == 0 ? 1e300 : a == 1 ? 0.5 : a * 1000.0);
                else if (op < 5)
                    ws.SetAsString(col, row, u"t" + XLSIntToStr(a));
                else if (op < 6)
                    ws.SetAsBoolean(col, row, a % 2);
                else if (op < 7)
                    ws.SetAsDateTime(col, row, 45000 + a);
                else
                    ws.SetAsInteger(col, row, a);
                if (b >= 10) break; // no format
                TXLSCellItem noted;
                if (i == 0) placed += cells.FindStored(col, row, noted);
                TXLSCell* c = cursor(i, col, row);
                read[i] = reads(c);
                if (!c) break;
                c->SetCellColorsAndFontStyle(a % 2 ? 0xDDEEFF : 0xFFFFFF, 0, 0);
                cursor(i, col, row)
                    ->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080,
                                     cbsThin, 0x808080);
                if (b < 3) cursor(i, col, row)->SetWrapText(true);
                break;
            }
            case 8: // a row format
                ws.GetRows()->GetItems(row)->SetFontStyle(
                    Xc12FontStyleBit(a % 2 ? xfsItalic : xfsBold));
                break;
            case 9: // a column record with or without a format
                if (a < 3)
                    ws.GetColumns()->GetItems(b)->SetWrapText(a % 2);
                else
                    ws.GetColumns()->GetItems(b)->SetWidth(2000 + a);
                break;
            case 10: // the general road over the cell
                cells.StoreFloat(col, row, cells.GetStyle(b, row), a + 0.5);
                break;
            case 11:
                cells.DeleteCell(col, row);
                break;
            case 12:
                cells.ClearCell(col, row);
                break;
            case 13: // reads elsewhere: another row, another block
                ws.GetAsFloat(b, r2);
                break;
            case 14: // a cell far below: blocks are added
                if (a == 0) ws.SetAsFloat(b, 900 + r2, 1);
                break;
            case 15: // the store formats the cell
                cells.SetStyle(col, row, cells.GetStyle(b, r2));
                break;
            case 16: // rows inserted or deleted above
                if (a == 0) cells.InsertRows(row, 1);
                if (a == 1 && row > 0) cells.DeleteRows(row - 1, row - 1);
                break;
            case 17: // a long text before the cell (the buffer grows and moves)
                if (col > 0) ws.SetAsString(col - 1, row, u"long text " + XLSIntToStr(step));
                break;
            default: { // the cursor on the cell, stored before or not
                TXLSCell* c = cursor(i, col, row);
                read[i] = reads(c);
                if (c && op < 24) c->SetFontStyle(Xc12FontStyleBit(xfsBold));
                break;
            }
            }
            if (i == 0) {
                bool hit = false;
                ExpectNoteAgrees(cells, col, row, at, &hit);
                answered += hit;
            }
            if (HasFatalFailure()) return;
        }
        ASSERT_EQ(read[0], read[1]) << at;
        if (step % 400 == 0 || step > 11950) {
            ASSERT_EQ(Dump(books[0], *sheets[0]), Dump(books[1], *sheets[1])) << at;
        }
    }
    // The cursor was placed from the note on most cells just stored, and the
    // note answered after steps of every kind.
    EXPECT_GT(placed, 1200);
    EXPECT_GT(answered, 300);
}

} // namespace

} // namespace XLSFormattedObj5_stored_test
