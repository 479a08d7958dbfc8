// Sorting the rows of a block or of the selection, finding texts one hit
// after another, applying the autofilter.
#include <gtest/gtest.h>

#include <functional>

#include "tests/workbook/api/workbook_fixture.h"
#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSSort5_test {

namespace {

using namespace api_test;

// Column 0 of rows first..last as display texts ("" for no cell).
std::vector<std::string> Column(TXLSWorksheet& sheet, int32_t col, int32_t first, int32_t last) {
    std::vector<std::string> out;
    // Both ends are inclusive, so a range whose first row is beyond its last gives an empty
    // vector.
    for (int32_t row = first; row <= last; ++row)
        out.push_back(U8(sheet.GetAsString(col, row)));
    return out;
}

// Ascending, the keys run numbers, texts, booleans, then rows without a key; descending is the
// exact reverse, so the row without a key comes first there. The labels in column 1 show which
// original row each result row came from.
TEST(XLSSort, KeysOfEveryKindInBothDirections) {
    using V = std::vector<std::string>;
    const struct {
        bool ascending;
        V keys, labels;
    } kCases[] = {
        {true, {"1", "3", "b", "TRUE", ""}, {"e", "a", "c", "d", "b"}},
        {false, {"", "TRUE", "b", "3", "1"}, {"b", "d", "c", "a", "e"}},
    };
    for (const auto& c : kCases) {
        DARAViroZuzudER5 book;
        TXLSWorksheet& sheet = *book.GetItems(0);
        // Row 0 and row 7 lie outside the stored keys of the block 0..7.
        sheet.SetAsString(1, 0, u"above");
        sheet.SetAsFloat(0, 1, 3);
        sheet.SetAsString(0, 3, u"b");
        sheet.SetAsBoolean(0, 4, true);
        sheet.SetAsFloat(0, 5, 1);
        sheet.SetAsString(1, 7, u"below");
        const char16_t* labels[] = {u"a", u"b", u"c", u"d", u"e"};
        // Label b lands on row 2, which has no cell in column 0. It must still travel with its
        // row, or the label order would no longer match the key order.
        for (int32_t i = 0; i < 5; ++i)
            sheet.SetAsString(1, 1 + i, labels[i]);
        // The block arguments are first column, first row, last column, last row, followed by the
        // ascending flag and the case-sensitive flag. The leftmost column of the block holds the
        // keys.
        sheet.Sort(0, 0, 1, 7, c.ascending, false);
        EXPECT_EQ(Column(sheet, 0, 1, 5), c.keys) << c.ascending;
        EXPECT_EQ(Column(sheet, 1, 1, 5), c.labels) << c.ascending;
        EXPECT_EQ(U8(sheet.GetAsString(1, 0)), "above");
        EXPECT_EQ(U8(sheet.GetAsString(1, 7)), "below");
    }
}

TEST(XLSSort, TiesGoByTheNextColumnsAndCase) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    const struct {
        const char16_t* key;
        double second, third;
    } kRows[] = {{u"x", 2, 1}, {u"x", 1, 9}, {u"x", 1, 3}, {u"ABC", 5, 0}, {u"abc", 4, 0}};
    for (int32_t i = 0; i < 5; ++i) {
        sheet.SetAsString(0, i, kRows[i].key);
        sheet.SetAsFloat(1, i, kRows[i].second);
        sheet.SetAsFloat(2, i, kRows[i].third);
    }
    // The three x rows have 2, 1, 1 in the second column, so the row with 2 goes last; the third
    // column then puts 3 before 9 in the remaining tie.
    sheet.Sort(0, 0, 2, 4, true, false);
    // abc and ABC are equal without case: the second column decides.
    EXPECT_EQ(Column(sheet, 0, 0, 4), (std::vector<std::string>{"abc", "ABC", "x", "x", "x"}));
    EXPECT_EQ(Column(sheet, 1, 0, 4), (std::vector<std::string>{"4", "5", "1", "1", "2"}));
    EXPECT_EQ(Column(sheet, 2, 0, 4), (std::vector<std::string>{"0", "0", "3", "9", "1"}));
    // Case-sensitive, ordinal: capitals first.
    sheet.Sort(0, 0, 2, 1, true, true);
    // The block is now just rows 0 and 1, which the first sort left as abc, ABC. The swap
    // therefore comes from the case flag: the code of A (65) is lower than that of a (97).
    EXPECT_EQ(Column(sheet, 0, 0, 1), (std::vector<std::string>{"ABC", "abc"}));

    // Default-constructed items stand for absent cells: two of them compare equal, and a stored
    // cell compares less than an absent one. That rule puts rows without a key last in ascending
    // order.
    TXLSCellItem a, b;
    sheet.SetAsBoolean(5, 0, true);
    sheet.SetAsBoolean(5, 1, false);
    EXPECT_GT(
        sheet.CompareCells(sheet.Cells()->FindCell(5, 0), sheet.Cells()->FindCell(5, 1), false), 0);
    EXPECT_EQ(sheet.CompareCells(a, b, true), 0);
    EXPECT_LT(sheet.CompareCells(sheet.Cells()->FindCell(1, 0), a, true), 0);
}

TEST(XLSSort, TwoRowsFormulasAndFormatsMoveAsRecords) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    // The keys TRUE, FALSE are in the wrong order for an ascending sort, so the two rows must
    // change places and take the formula and the number format with them.
    sheet.SetAsBoolean(0, 0, true);
    sheet.SetAsBoolean(0, 1, false);
    sheet.SetAsFormula(1, 0, u"C1*2");
    sheet.SetAsFloat(1, 1, 7);
    sheet.GetCell(1, 1)->SetNumberFormat(u"0.00");
    sheet.Sort(0, 0, 1, 1, true, false);
    EXPECT_EQ(U8(sheet.GetAsString(0, 0)), "FALSE");
    EXPECT_EQ(U8(sheet.GetAsString(0, 1)), "TRUE");
    // The value 7 came up from row 1; the text 7.00 shows that its number format came along, since
    // the cell formerly at this place had none set.
    EXPECT_EQ(U8(sheet.GetAsFmtString(1, 0)), "7.00");
    // The formula moved to row 2 and still names C1.
    EXPECT_EQ(U8(sheet.GetAsFormula(1, 1)), "C1*2");
    // One stored key: nothing to sort.
    sheet.SetAsFloat(4, 5, 1);
    // Row 6 has a value in column 5 but no key in column 4. The 9 has to stay there even though
    // the order is descending, which would otherwise put rows without a key first.
    sheet.SetAsFloat(5, 6, 9);
    sheet.Sort(4, 0, 5, 9, false, false);
    EXPECT_EQ(U8(sheet.GetAsString(5, 6)), "9");
}

// By area the blocks are 200 x 60 = 12000 and 100 x 100 = 10000 cells; the first reports progress
// and the second does not. Column 0 alone is filled, so the number of stored cells is far smaller
// in both.
TEST(XLSSort, LargeBlocksReportProgress) {
    const struct {
        int32_t rows, cols;
        bool progress;
    } kCases[] = {{200, 60, true}, {100, 100, false}};
    for (const auto& c : kCases) {
        DARAViroZuzudER5 book;
        TXLSWorksheet& sheet = *book.GetItems(0);
        // 7919 shares no factor with 200 or 100, so the remainders are a permutation of 0..rows-1
        // without duplicates. With 200 rows, row 1 gets 119 and row 2 gets 38, which leaves the
        // input well out of order.
        for (int32_t row = 0; row < c.rows; ++row)
            sheet.SetAsFloat(0, row, (row * 7919) % c.rows);
        int32_t begins = 0;
        // Just the begin state of a cell sort is counted, so the steps in between and other kinds
        // of progress don't disturb the expected count of 1.
        book.GetManager()->FProgress = [&](TXLSProgressType type, TXLSProgressState state, double) {
            if (state == xpsBegin && type == xptSortCells) ++begins;
        };
        sheet.Sort(0, 0, c.cols - 1, c.rows - 1, true, false);
        EXPECT_EQ(begins, c.progress ? 1 : 0) << c.rows << "x" << c.cols;
        for (int32_t row = 1; row < c.rows; ++row)
            ASSERT_LE(sheet.GetAsFloat(0, row - 1), sheet.GetAsFloat(0, row)) << row;
    }
}

TEST(XLSFind, HitsOneAfterAnother) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsString(1, 1, u"banana");
    sheet.SetAsString(3, 1, u"Anchor");
    sheet.SetAsFloat(0, 2, 1234);
    sheet.SetAsString(2, 2, u"plain");
    sheet.BeginFindText();
    int32_t col = 0, row = 0, pos = 0;
    UnicodeString text;
    // Starting a search is not yet a hit: until FindText has returned true there is no position to
    // report, and asking for one raises.
    EXPECT_THROW(sheet.GetFindData(col, row, pos, text), VURORException);
    const struct {
        const char16_t* needle;
        bool caseInsensitive;
        std::vector<std::tuple<int32_t, int32_t, int32_t>> hits; // col, row, position
    } kCases[] = {
        {u"an", false, {{1, 1, 2}, {1, 1, 4}}},
        {u"an", true, {{1, 1, 2}, {1, 1, 4}, {3, 1, 1}}},
        {u"23", false, {{0, 2, 2}}},
        {u"zz", true, {}},
    };
    for (const auto& c : kCases) {
        // The search position lives in the sheet, so each needle needs a fresh start; otherwise it
        // would go on from where the previous needle ended.
        sheet.BeginFindText();
        // Hits come left to right within a cell, then cell by cell along the row. Positions count
        // from 1: "an" is at 2 and 4 in banana, and "23" is at 2 in the display text of the number
        // 1234.
        for (const auto& [hc, hr, hp] : c.hits) {
            ASSERT_TRUE(sheet.FindText(c.needle, c.caseInsensitive)) << U8(c.needle);
            sheet.GetFindData(col, row, pos, text);
            EXPECT_EQ(col, hc);
            EXPECT_EQ(row, hr);
            EXPECT_EQ(pos, hp) << U8(c.needle);
            EXPECT_EQ(U8(text), U8(sheet.GetAsString(hc, hr)));
        }
        // After the last hit the search returns false and drops the hit data, so GetFindData
        // raises again instead of repeating the old hit.
        EXPECT_FALSE(sheet.FindText(c.needle, c.caseInsensitive)) << U8(c.needle);
        EXPECT_THROW(sheet.GetFindData(col, row, pos, text), VURORException);
    }
}

TEST(XLSSort, TheOneSelectedAreaIsSortedSeveralAreNot) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    for (int32_t row = 0; row < 4; ++row)
        sheet.SetAsFloat(1, row, 4 - row); // B1:B4 = 4 3 2 1
    TXLSSelectedAreas& selection = *sheet.GetSelectedAreas();
    // Errors are collected in the list, so the refused sorts can be counted and their code read.
    book.Errors().SetSaveToList(true);
    // Sorting the selection needs exactly one area. With D1 added there are several, and after the
    // Clear below there is none; both cases record an error and leave the column as it was.
    selection.Add(3, 0, 3, 0);
    sheet.Sort(true, false);
    ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 6004);
    EXPECT_EQ(Column(sheet, 1, 0, 3), (std::vector<std::string>{"4", "3", "2", "1"}));
    selection.Clear();
    sheet.Sort(true, false);
    EXPECT_EQ(Column(sheet, 1, 0, 3), (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_EQ(book.Errors().ErrorList().size(), 2u);
    // B2:B4 holds 3 2 1 and becomes 1 2 3, while the 4 in B1 lies outside the area and stays. The
    // error count remains 2.
    selection.Add(1, 1, 1, 3); // B2:B4
    sheet.Sort(true, false);
    EXPECT_EQ(book.Errors().ErrorList().size(), 2u);
    EXPECT_EQ(Column(sheet, 1, 0, 3), (std::vector<std::string>{"4", "1", "2", "3"}));
}

// A table under an autofilter on A1:C7 (row 1 the headers); each case sets
// filter columns and gives the rows (0-based) hidden afterwards. Row 2 is
// hidden before every case, so a row that passes is shown again.
TEST(XLSAutofilterApply, RowsTheFilterColumnsRejectAreHidden) {
    using Setup = std::function<void(TXLSAutofilter&)>;
    const struct {
        const char* name;
        Setup setup;
        std::vector<int32_t> hidden;
    } kCases[] = {
        {"number between, both conditions",
         [](TXLSAutofilter& f) {
             TXLSAutofilterColumn& c = *f.AddColumn(1);
             // The values and operators pair up in order: greater than 10 and less than 20. Of the
             // quantities 5, 15, 25 and 12 in rows 1 to 4, 15 and 12 pass.
             c.Add(10, 20, x12foGreaterThan, x12foLessThan);
             c.CustomFilters.And = true;
         },
         // 5 and 25 fail, the text n/a fails "< 20" as text, the formula's 30 fails.
         {1, 3, 5, 6}},
        {"value list of texts ignoring case; the header row is never hidden",
         [](TXLSAutofilter& f) {
             // Row 4 has no cell in column 0 and still stays visible: a value list does not hide
             // rows whose cell is absent.
             f.AddColumn(0)->Filters.Filter = {u"BANANA", u"cherry"};
         },
         {1, 5, 6}},
        {"value list of a boolean; an error cell passes",
         [](TXLSAutofilter& f) { f.AddColumn(2)->Filters.Filter = {u"True"}; },
         {2}},
        {"two columns: failing either hides the row",
         [](TXLSAutofilter& f) {
             f.AddColumn(0)->Filters.Filter = {u"apple", u"banana", u"cherry"};
             // Row 1 passes by name but fails with 5; row 6 passes with 30 but fails by the name
             // elder. Each filter column thus hides a row that the other would let through.
             f.AddColumn(1)->Add(10, x12foGreaterThanOrEqual);
         },
         {1, 5, 6}},
        {"text condition, case-sensitive",
         [](TXLSAutofilter& f) { f.AddColumn(0)->Add(u"apple", x12foNotEqual); },
         {1}},
        {"a column outside the area is left out",
         [](TXLSAutofilter& f) { f.AddColumn(7)->Add(1, x12foEqual); },
         {}},
        {"without filter columns nothing changes", [](TXLSAutofilter&) {}, {2}},
    };
    for (const auto& c : kCases) {
        DARAViroZuzudER5 book;
        TXLSWorksheet& sheet = *book.GetItems(0);
        // The null entry leaves row 4 without a cell in column 0, which is different from storing
        // an empty text.
        const char16_t* names[] = {u"Name", u"apple", u"Banana", u"cherry",
                                   nullptr, u"date",  u"elder"};
        for (int32_t row = 0; row < 7; ++row)
            if (names[row]) sheet.SetAsString(0, row, names[row]);
        sheet.SetAsString(1, 0, u"Qty");
        // The leading 0 is a filler for the header row, so the index equals the row number; the
        // loop starts at 1 and skips it.
        const double qty[] = {0, 5, 15, 25, 12};
        for (int32_t row = 1; row <= 4; ++row)
            sheet.SetAsFloat(1, row, qty[row]);
        sheet.SetAsString(1, 5, u"n/a");
        sheet.SetAsFormula(1, 6, u"10*3");
        // The result is stored with the formula by hand because nothing here calculates it; the
        // filter compares this 30.
        sheet.SetAsNumFormulaValue(1, 6, 30);
        sheet.SetAsString(2, 0, u"Ok");
        sheet.SetAsBoolean(2, 1, true);
        sheet.SetAsBoolean(2, 2, false);
        sheet.SetAsBoolean(2, 3, true);
        sheet.SetAsBoolean(2, 5, true);
        sheet.SetAsError(2, 6, errNA);
        TXLSAutofilter& filter = *sheet.GetAutofilter();
        filter.Add(0, 0, 2, 6);
        c.setup(filter);
        // Hiding row 2 beforehand tells two cases apart: a filter column outside the area still
        // leads to row 2 being shown again, while a filter without columns leaves it hidden.
        sheet.GetRows()->GetItems(2)->SetHidden(true);
        sheet.ApplyAutofilter();
        std::vector<int32_t> hidden;
        // The scan runs two rows past the filter area, so a row hidden below it would show up too.
        for (int32_t row = 0; row < 9; ++row)
            if (sheet.GetRows()->GetItems(row)->GetHidden()) hidden.push_back(row);
        EXPECT_EQ(hidden, c.hidden) << c.name;
    }
}

} // namespace

} // namespace XLSSort5_test
