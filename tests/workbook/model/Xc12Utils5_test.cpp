/*
 * Checks the conversions between zero-based column and row numbers and the texts users see, in
 * both directions, for the A1 and R1C1 notations, and with them the cell error texts, area
 * arithmetic and paper size numbers. Most tests run a table of cases through one loop, where a
 * refused text is checked only for its false result. Output variables often start at -1, so a
 * conversion that reports success without writing its results fails the comparison. The tests
 * share no variables and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "workbook/model/Xc12Utils5.h"

namespace {

// Column letters count in base 26 without a zero digit, so Z (25) is followed by AA (26), and the
// three-letter names begin at 26 + 26 * 26 = 702. 727 is 702 + 25, hence AAZ, and 728 carries into
// ABA.
TEST(References, ColumnLetters) {
    const struct {
        int32_t col;
        const char16_t* text;
    } cases[] = {{0, u"A"},     {25, u"Z"},      {26, u"AA"},   {701, u"ZZ"},
                 {702, u"AAA"}, {16383, u"XFD"}, {727, u"AAZ"}, {728, u"ABA"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColToRefStr(c.col, false), c.text) << c.col;
        int32_t back = -1;
        EXPECT_TRUE(ColStrToCol(c.text, back));
        EXPECT_EQ(back, c.col);
    }
    EXPECT_EQ(ColRowToRefStr(2, 9, true, false), u"$C10");
    EXPECT_EQ(ColRowToRefStr(0, 0), u"A1");
    EXPECT_EQ(ColsToRefStr(0, 2, false), u"A:C");
    EXPECT_EQ(RowsToRefStr(0, 2, true), u"$1:$3");
    EXPECT_EQ(AreaToRefStr(0, 0, 2, 9), u"A1:C10");
    // The encoded form carries the absolute mark in the number's top bit: 0x8000 for a column,
    // 0x80000000 for a row. 0x8000 | 1 gives $B and 0x80000000 | 4 gives $5; the second corner has
    // neither bit and prints plain.
    EXPECT_EQ(AreaToRefStrEnc(0x8000 | 1, 0x80000000u | 4, 2, 9), u"$B$5:C10");
}

// XFD1048576 is the last cell accepted; one column or one row further is refused. The long runs of
// digits and letters exceed 32 bits, so they must be refused and not wrap round to a valid
// position. Lower case and a sheet name are refused too.
TEST(References, CellTexts) {
    const struct {
        const char16_t* text;
        bool ok;
        int32_t col = 0, row = 0;
        bool absCol = false, absRow = false;
    } cases[] = {
        {u"A1", true, 0, 0, false, false},
        {u"$A$1", true, 0, 0, true, true},
        {u"A$1", true, 0, 0, false, true},
        {u"$A1", true, 0, 0, true, false},
        {u"XFD1048576", true, 16383, 1048575, false, false},
        {u"a1", false},
        {u"A0", false},
        {u"XFE1", false},
        {u"A1048577", false},
        {u"1", false},
        {u"A", false},
        {u"Sheet1!A1", false},
        {u"", false},
        {u"$$A1", false},
        {u"A99999999999", false},
        {u"ZZZZZZZZ1", false},
    };
    for (const auto& c : cases) {
        int32_t col = -1, row = -1;
        bool absCol = false, absRow = false;
        ASSERT_EQ(RefStrToColRow(c.text, col, row, absCol, absRow), c.ok)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        if (!c.ok) continue;
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(absCol, c.absCol);
        EXPECT_EQ(absRow, c.absRow);
    }
}

// Unlike the single-cell reader, this one accepts a sheet name. Whole columns get rows 0 to
// 1048575 and whole rows get columns 0 to 16383. Reversed columns or rows are refused, but
// reversed cell corners are returned as written.
TEST(References, AreaTexts) {
    const struct {
        const char16_t* text;
        bool ok;
        int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    } cases[] = {
        {u"Sheet1!B2:C3", true, 1, 1, 2, 2},
        {u"B2", true, 1, 1, 1, 1},
        {u"A:B", true, 0, 0, 1, 1048575},
        {u"2:3", true, 0, 1, 16383, 2},
        {u"$A:$C", true, 0, 0, 2, 1048575},
        {u"B:A", false},
        {u"3:2", false},
        {u"A1:C", false},
        {u"A", false},
        {u"1", false},
        {u"C3:A1", true, 2, 2, 0, 0}, // corners are not reordered
    };
    for (const auto& c : cases) {
        int32_t c1 = -1, r1 = -1, c2 = -1, r2 = -1;
        ASSERT_EQ(AreaStrToColRow(c.text, c1, r1, c2, r2), c.ok)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        if (!c.ok) continue;
        EXPECT_EQ(c1, c.col1);
        EXPECT_EQ(r1, c.row1);
        EXPECT_EQ(c2, c.col2);
        EXPECT_EQ(r2, c.row2);
    }
    int32_t c1, r1, c2, r2;
    bool a, b, c, d;
    // The flags come in the order column 1, row 1, column 2, row 2. This overload demands two full
    // cell corners, so a single cell or whole columns, fine for the shorter overload, fail here.
    EXPECT_TRUE(AreaStrToColRow(u"$A1:B$2", c1, r1, c2, r2, a, b, c, d));
    EXPECT_TRUE(a && !b && !c && d);
    EXPECT_FALSE(AreaStrToColRow(u"A1", c1, r1, c2, r2, a, b, c, d));
    EXPECT_FALSE(AreaStrToColRow(u"A:B", c1, r1, c2, r2, a, b, c, d));

    EXPECT_EQ(CellAreaToAreaStr(TXLSCellArea{}), u"");
    EXPECT_EQ(CellAreaToAreaStr(SetCellArea(0, 0)), u"A1");
    EXPECT_EQ(CellAreaToAreaStr(SetCellArea(0, 0, 2, 9)), u"A1:C10");
    TXLSCellArea area = AreaStrToCellArea(u"B3");
    EXPECT_EQ(area.Col2, 1);
    EXPECT_EQ(area.Row2, 2);
    // Unreadable text gives an unassigned area, so a caller has to ask AreaIsAssigned before using
    // the corners.
    EXPECT_FALSE(AreaIsAssigned(AreaStrToCellArea(u"")));
    EXPECT_FALSE(AreaIsAssigned(AreaStrToCellArea(u"nonsense")));
}

// The smaller sheet has 256 columns and 65536 rows, which makes IV65536 its last cell and ends
// whole columns at row 65535.
TEST(References, OlderFormatExtent) {
    int32_t col, row;
    EXPECT_TRUE(RefStrToColRow97(u"IV65536", col, row));
    EXPECT_FALSE(RefStrToColRow97(u"IW1", col, row));
    EXPECT_FALSE(RefStrToColRow97(u"A65537", col, row));
    int32_t c1, r1, c2, r2;
    EXPECT_TRUE(AreaStrToColRow97(u"A:B", c1, r1, c2, r2));
    EXPECT_EQ(r2, 65535);
    EXPECT_FALSE(AreaStrToColRow97(u"Sheet1!A1", c1, r1, c2, r2));
}

// Absolute numbers are one-based in the text and come back zero-based, so R2C3 is row 1, column 2.
// Bracketed numbers are offsets and come back unchanged with their relative flag set.
TEST(References, R1C1Texts) {
    int32_t c1, r1, c2, r2;
    bool c1r, r1r, c2r, r2r;
    ASSERT_TRUE(R1C1ToArea(u"R2C3:R4C5", c1, r1, c2, r2, c1r, r1r, c2r, r2r));
    EXPECT_EQ(c1, 2);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(c2, 4);
    EXPECT_EQ(r2, 3);
    EXPECT_FALSE(c1r || r1r || c2r || r2r);

    int32_t col, row;
    bool colRel, rowRel;
    ASSERT_TRUE(R1C1ToColRow(u"r[1]c[-1]", col, row, colRel, rowRel));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, -1);
    EXPECT_TRUE(colRel && rowRel);

    // A bare R is the row at offset 0 across all columns.
    ASSERT_TRUE(R1C1ToArea(u"R", c1, r1, c2, r2, c1r, r1r, c2r, r2r));
    EXPECT_EQ(r1, 0);
    EXPECT_TRUE(r1r);
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 16383);
    ASSERT_TRUE(R1C1ToArea(u"R2", c1, r1, c2, r2, c1r, r1r, c2r, r2r));
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(c2, 16383);
    // A relative column of -1 stays -1 in the area form.
    ASSERT_TRUE(R1C1ToArea(u"RC[-1]", c1, r1, c2, r2, c1r, r1r, c2r, r2r));
    EXPECT_EQ(c1, -1);
    EXPECT_TRUE(c1r);
    for (const char16_t* bad : {u"R0C1", u"X1", u"R1C1x", u"R[1C1", u"", u"C1R1"})
        EXPECT_FALSE(R1C1ToColRow(bad, col, row, colRel, rowRel));
}

TEST(References, CellErrorTexts) {
    EXPECT_EQ(ErrorTextToCellError(u"#N/A"), errNA);
    EXPECT_EQ(ErrorTextToCellError(u"#n/a"), errUnknown);
    EXPECT_EQ(CellErrorToErrorText(errNA), u"#N/A");
    EXPECT_EQ(CellErrorToErrorText(errDiv0), u"#DIV/0!");
    EXPECT_EQ(CellErrorToErrorText(TXc12CellError(42)), u"_ERROR_ERROR_");
    // Values from 0x40 to 0x7F tested here fold to 0x20 plus their low five bits, so 0x44 and 0x64
    // both give 0x24; 0x15 and 0xB8 lie outside that range and stay as they are.
    EXPECT_EQ(GetBasePtgs(0x44), 0x24);
    EXPECT_EQ(GetBasePtgs(0x64), 0x24);
    EXPECT_EQ(GetBasePtgs(0x24), 0x24);
    EXPECT_EQ(GetBasePtgs(0x15), 0x15);
    EXPECT_EQ(GetBasePtgs(0xB8), 0xB8);
}

TEST(References, AreaHelpers) {
    TXLSCellArea out;
    EXPECT_TRUE(IntersectCellArea(SetCellArea(0, 0, 5, 5), SetCellArea(3, 3, 9, 9), out));
    EXPECT_EQ(CellAreaToAreaStr(out), u"D4:F6");
    EXPECT_FALSE(IntersectCellArea(SetCellArea(0, 0, 1, 1), SetCellArea(3, 3, 9, 9), out));
    // The result is the bounding box, so it also takes in cells that belong to neither area.
    ExtendCellArea(SetCellArea(0, 0, 1, 1), SetCellArea(3, 3, 9, 9), out);
    EXPECT_EQ(CellAreaToAreaStr(out), u"A1:J10");
    int32_t c1 = 5, r1 = 6, c2 = 1, r2 = 2;
    // Each axis is ordered separately: columns 5 and 1 swap, and so do rows 6 and 2.
    NormalizeArea(c1, r1, c2, r2);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(r2, 6);
    c1 = -3, r1 = 2, c2 = 20000, r2 = 5;
    EXPECT_TRUE(ClipAreaToSheet(c1, r1, c2, r2));
    EXPECT_EQ(c1, 0);
    EXPECT_EQ(c2, 16383);
    c1 = 0, r1 = 1048576, c2 = 3, r2 = 1048580;
    // An area wholly below the last row has nothing to clip to: the result is false and the row
    // keeps its value.
    EXPECT_FALSE(ClipAreaToSheet(c1, r1, c2, r2));
    EXPECT_EQ(r1, 1048576);
    EXPECT_FALSE(InsideExtent(16384, 0));
    EXPECT_TRUE(InsideExtent(16383, 1048575));
}

} // namespace

TEST(PaperSizes, CarryTheFileFormatsNumbers) {
    // Page setup stores the number; the names follow the format's table.
    EXPECT_EQ(psNone, 0);
    EXPECT_EQ(psLetter, 1);
    EXPECT_EQ(psA4, 9);
    EXPECT_EQ(psEnvDL, 27);
    EXPECT_EQ(psReserved48, 48);
    EXPECT_EQ(psA2, 66);
    EXPECT_EQ(psA3ExtraTransverse, 68);
}

namespace {

TEST(CellErrors, TheTableOfErrorTexts) {
    const char* texts[] = {"_ERROR_ERROR_", "#NULL!", "#DIV/0!", "#VALUE!",      "#REF!",
                           "#NAME?",        "#NUM!",  "#N/A",    "#GETTING_DATA"};
    // The texts are indexed by error value, so the array needs an entry for each value up to
    // errGettingData. Entry 0 is also the text returned for an unknown value such as 42.
    for (int32_t i = 0; i <= errGettingData; ++i) {
        EXPECT_EQ(UnicodeString(Xc12CellErrorNames[i]),
                  UnicodeString(texts[i], texts[i] + std::strlen(texts[i])))
            << i;
        EXPECT_EQ(CellErrorToErrorText(TXc12CellError(i)), Xc12CellErrorNames[i]);
    }
    EXPECT_EQ(UnicodeString(XLS_STR_TRUE), u"TRUE");
    EXPECT_EQ(UnicodeString(XLS_STR_FALSE), u"FALSE");
    EXPECT_EQ(G_StrTRUE, u"TRUE");
}

} // namespace
