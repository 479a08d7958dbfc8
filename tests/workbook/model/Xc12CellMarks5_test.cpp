// The marks kept beside the cell store: a cell's value metadata index and
// show-phonetic flag, a row's spans read from their text, and both moved and
// dropped by row and column edits as their cells are.
#include "workbook/model/Xc12CellMarks5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook/model/Xc12Utils5.h"

namespace Xc12CellMarks5_test {

namespace {

// Each UTF-16 unit is cut down to one char, which is right only for ASCII. The span texts here
// hold nothing but digits, letters, colons, hyphens and spaces.
std::string Utf8Ascii(const UnicodeString& text) {
    return std::string(text.begin(), text.end());
}

// The cell marks as "row,col:vm[p]" in list order.
std::string CellsText(const TXc12CellMarks& marks) {
    std::string out;
    // The row comes first in this text while SetCell and FindCell take the column first, so
    // SetCell(3, 4, 7, false) reads back as "4,3:7".
    for (const TXc12CellMark& m : marks.Cells)
        out += (out.empty() ? "" : " ") + std::to_string(m.Row) + "," + std::to_string(m.Col) +
               ":" + std::to_string(m.Vm) + (m.Ph ? "p" : "");
    return out;
}

// The row spans as "row=text" in row order, a row of each entry's rows.
std::string SpansText(const TXc12CellMarks& marks) {
    std::string out;
    // No row is -1, so the first row is never taken for a repeat.
    int32_t last = -1;
    // An entry can cover several rows, and a row with two spans has more than one entry.
    // RowSpansText gives the whole text of a row at once, so a row met again right after itself is
    // skipped; without that, row 8 with "1:2 4:6" would be printed twice.
    for (const TXc12RowSpan& s : marks.RowSpans)
        for (int32_t row = s.Row; row <= s.End(); ++row) {
            if (row == last) continue;
            last = row;
            out += (out.empty() ? "" : " ") + std::to_string(row) + "=" +
                   Utf8Ascii(marks.RowSpansText(row));
        }
    return out;
}

} // namespace

// Span columns count from 1 up to 16384, so 0:4 and 1:16385 are refused, as is a span whose end
// lies before its start. Spaces around the text are dropped when it is written back. One bad part
// refuses the whole text: "1:3 x" keeps nothing, not even 1:3.
TEST(Xc12CellMarks, SpansAreKeptOnlyWhenTheyNameColumnsOfTheSheet) {
    const struct {
        const char16_t* text;
        bool kept;
        const char* written;
    } cases[] = {
        {u"1:5", true, "1:5"},         {u"3:3", true, "3:3"},         {u"1:3 7:9", true, "1:3 7:9"},
        {u"  2:4  ", true, "2:4"},     {u"1:16384", true, "1:16384"}, {u"1:16385", false, ""},
        {u"0:4", false, ""},           {u"5:2", false, ""},           {u"1-5", false, ""},
        {u"a:b", false, ""},           {u"1:3 x", false, ""},         {u"", false, ""},
        {u"123456:123457", false, ""},
    };
    for (const auto& c : cases) {
        TXc12CellMarks marks;
        marks.SetRowSpans(9, u"2:2"); // replaced by the new text, or dropped with it
        // The return value tells whether the text was kept. The row is filled beforehand so that a
        // refused text is also seen to clear what the row had, not to leave 2:2 standing.
        EXPECT_EQ(marks.SetRowSpans(9, c.text), c.kept) << Utf8Ascii(c.text);
        EXPECT_EQ(Utf8Ascii(marks.RowSpansText(9)), c.written) << Utf8Ascii(c.text);
    }
}

TEST(Xc12CellMarks, RowsAndCellsReadOutOfOrderStayInOrder) {
    TXc12CellMarks marks;
    marks.SetRowSpan(5, 1, 4);
    marks.SetRowSpan(2, 2, 3);
    marks.SetRowSpans(8, u"1:2 4:6");
    marks.SetRowSpan(5, 2, 9); // the row's spans replaced
    EXPECT_EQ(SpansText(marks), "2=2:3 5=2:9 8=1:2 4:6");

    // The cells are given out of order on purpose. The list has to come out by row and then by
    // column, as the two cells of row 4 show: column 1 before column 3.
    marks.SetCell(3, 4, 7, false);
    marks.SetCell(1, 4, 2, true);
    marks.SetCell(0, 9, 1, false);
    // A value metadata index of 0 still makes an entry when the phonetic flag is set; an entry
    // goes only when both are absent.
    marks.SetCell(2, 1, 0, true);
    EXPECT_EQ(CellsText(marks), "1,2:0p 4,1:2p 4,3:7 9,0:1");
    // ASSERT ends the test here if the cell is not found, so the next line never reads through a
    // null pointer.
    ASSERT_NE(marks.FindCell(3, 4), nullptr);
    EXPECT_EQ(marks.FindCell(3, 4)->Vm, 7u);
    EXPECT_EQ(marks.FindCell(3, 5), nullptr);
    // A cell left without marks has no entry.
    marks.SetCell(1, 4, 0, false);
    EXPECT_EQ(CellsText(marks), "1,2:0p 4,3:7 9,0:1");
}

TEST(Xc12CellMarks, RowAndColumnEditsMoveAndDropMarksWithTheirCells) {
    // Every case starts from a fresh set, so no edit sees the result of another. Rows and cell
    // columns count from 0 but span columns from 1: column C is 2 in SetCell and InsertColumns,
    // and 3 in SetRowSpan.
    auto filled = [] {
        TXc12CellMarks marks;
        marks.SetCell(1, 1, 1, false); // B2
        marks.SetCell(4, 3, 2, true);  // E4
        marks.SetCell(2, 6, 3, false); // C7
        marks.SetRowSpan(1, 2, 5);     // row 2: B..E
        marks.SetRowSpan(3, 1, 5);     // row 4: A..E
        marks.SetRowSpan(6, 3, 3);     // row 7: C
        return marks;
    };
    // Inserts take a position and a count, deletes a first and a last index, both included. With
    // columns 1 to 2 deleted, the span 2:5 loses B and C and closes up to 2:3, 3:3 vanishes, and
    // the cell in E moves to C. A column inserted inside a span widens it (2:5 to 2:6), while one
    // inserted at its first column shifts it (3:3 to 4:4). A span pushed over the right edge is
    // cut at 16384, but a cell pushed over it is dropped.
    const struct {
        const char* edit;
        void (*apply)(TXc12CellMarks&);
        const char* cells;
        const char* spans;
    } cases[] = {
        {"insert 2 rows at row 3", [](TXc12CellMarks& m) { m.InsertRows(2, 2); },
         "1,1:1 5,4:2p 8,2:3", "1=2:5 5=1:5 8=3:3"},
        {"delete rows 2..4", [](TXc12CellMarks& m) { m.DeleteRows(1, 3); }, "3,2:3", "3=3:3"},
        {"insert rows pushing row 7 off the sheet",
         [](TXc12CellMarks& m) { m.InsertRows(5, XLS_MAXROW - 5); }, "1,1:1 3,4:2p", "1=2:5 3=1:5"},
        {"insert a column at C", [](TXc12CellMarks& m) { m.InsertColumns(2, 1); },
         "1,1:1 3,5:2p 6,3:3", "1=2:6 3=1:6 6=4:4"},
        {"delete columns B..C", [](TXc12CellMarks& m) { m.DeleteColumns(1, 2); }, "3,2:2p",
         "1=2:3 3=1:3"},
        {"delete column A", [](TXc12CellMarks& m) { m.DeleteColumns(0, 0); }, "1,0:1 3,3:2p 6,1:3",
         "1=1:4 3=1:4 6=2:2"},
        {"insert columns pushing E off the sheet",
         [](TXc12CellMarks& m) { m.InsertColumns(3, XLS_MAXCOL - 3); }, "1,1:1 6,2:3",
         "1=2:16384 3=1:16384 6=3:3"},
    };
    for (const auto& c : cases) {
        TXc12CellMarks marks = filled();
        c.apply(marks);
        EXPECT_EQ(CellsText(marks), c.cells) << c.edit;
        EXPECT_EQ(SpansText(marks), c.spans) << c.edit;
    }
}

TEST(Xc12CellMarks, RowsOfOneSpanShareAnEntryThatEditsPartAsTheyMustAndEachRowReadsItsOwn) {
    // Rows 2..7 with columns 1..12, as a producer writes them on every row.
    auto filled = [] {
        TXc12CellMarks marks;
        // Each row is set by its own call, so the joining into one entry has to happen inside
        // SetRowSpan as adjoining rows with equal spans arrive.
        for (int32_t row = 2; row <= 7; ++row)
            marks.SetRowSpan(row, 1, 12);
        return marks;
    };
    // This is the one check on the number of entries. The cases below compare the text of each
    // row, which reads the same however the entries are split.
    EXPECT_EQ(filled().RowSpans.size(), 1u);
    const struct {
        const char* edit;
        void (*apply)(TXc12CellMarks&);
        // A std::string and not a pointer, because one expected text is put together from
        // XLS_MAXROW at run time and must outlive the expression that builds it.
        std::string spans;
    } cases[] = {
        {"none", [](TXc12CellMarks&) {}, "2=1:12 3=1:12 4=1:12 5=1:12 6=1:12 7=1:12"},
        {"a row of them given another span", [](TXc12CellMarks& m) { m.SetRowSpan(4, 2, 3); },
         "2=1:12 3=1:12 4=2:3 5=1:12 6=1:12 7=1:12"},
        {"a row of them given two spans", [](TXc12CellMarks& m) { m.SetRowSpans(2, u"1:2 4:6"); },
         "2=1:2 4:6 3=1:12 4=1:12 5=1:12 6=1:12 7=1:12"},
        {"the last given a wrong span", [](TXc12CellMarks& m) { m.SetRowSpans(7, u"x"); },
         "2=1:12 3=1:12 4=1:12 5=1:12 6=1:12"},
        {"a different span behind them", [](TXc12CellMarks& m) { m.SetRowSpan(8, 1, 11); },
         "2=1:12 3=1:12 4=1:12 5=1:12 6=1:12 7=1:12 8=1:11"},
        {"a row after a gap", [](TXc12CellMarks& m) { m.SetRowSpan(9, 1, 12); },
         "2=1:12 3=1:12 4=1:12 5=1:12 6=1:12 7=1:12 9=1:12"},
        {"2 rows inserted inside", [](TXc12CellMarks& m) { m.InsertRows(4, 2); },
         "2=1:12 3=1:12 6=1:12 7=1:12 8=1:12 9=1:12"},
        {"2 rows inserted at the first", [](TXc12CellMarks& m) { m.InsertRows(2, 2); },
         "4=1:12 5=1:12 6=1:12 7=1:12 8=1:12 9=1:12"},
        {"rows 4..5 deleted", [](TXc12CellMarks& m) { m.DeleteRows(4, 5); },
         "2=1:12 3=1:12 4=1:12 5=1:12"},
        {"rows 0..3 deleted", [](TXc12CellMarks& m) { m.DeleteRows(0, 3); },
         "0=1:12 1=1:12 2=1:12 3=1:12"},
        {"rows 6..9 deleted", [](TXc12CellMarks& m) { m.DeleteRows(6, 9); },
         "2=1:12 3=1:12 4=1:12 5=1:12"},
        {"rows 1..8 deleted", [](TXc12CellMarks& m) { m.DeleteRows(1, 8); }, ""},
        {"rows inserted pushing rows 6..7 off the sheet",
         [](TXc12CellMarks& m) { m.InsertRows(0, XLS_MAXROW - 5); },
         (std::to_string(XLS_MAXROW - 3) + "=1:12 " + std::to_string(XLS_MAXROW - 2) + "=1:12 " +
          std::to_string(XLS_MAXROW - 1) + "=1:12 " + std::to_string(XLS_MAXROW) + "=1:12")},
        {"column B deleted", [](TXc12CellMarks& m) { m.DeleteColumns(1, 1); },
         "2=1:11 3=1:11 4=1:11 5=1:11 6=1:11 7=1:11"},
    };
    for (const auto& c : cases) {
        TXc12CellMarks marks = filled();
        // An edit inside the shared entry has to part it. Two rows inserted at row 4 leave rows 2
        // and 3 in place, move 4 to 7 down to 6 to 9, and give the new rows 4 and 5 no spans.
        c.apply(marks);
        EXPECT_EQ(SpansText(marks), c.spans) << c.edit;
    }
}

} // namespace Xc12CellMarks5_test
