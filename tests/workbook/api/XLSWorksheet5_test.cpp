// Cell values, merging, grouping, naming and workspace options of the
// worksheet object.
#include <gtest/gtest.h>

#include "workbook/api/XLSWorksheet5.h"
#include "workbook_fixture.h"

namespace XLSWorksheet5_test {

using namespace api_test;

namespace {

// Writes cells, merges, outline groups, names and workspace options through one worksheet and
// checks the results. GoogleTest builds a new fixture for each test, so cells, formats and sheet
// names do not carry over between tests. Cells are addressed as column, then row, both from zero.
// Most results are read back through the worksheet itself; merged areas, formats and sheet
// properties are also looked up in the model beneath it, which shows what was really stored.
struct Sheet : ::testing::Test {
    DARAViroZuzudER5 book;
    // Members are initialised in the order of declaration, so book has to stay above this
    // reference, which is taken from it.
    TXLSWorksheet& ws = *book.GetItems(0);
};

TEST_F(Sheet, ValuesOfEveryTypeReadBackAsText) {
    ws.SetAsString(0, 0, u"Wall");
    ws.SetAsFloat(1, 0, 2.5);
    ws.SetAsInteger(2, 0, -7);
    ws.SetAsBoolean(3, 0, true);
    ws.SetAsError(4, 0, errDiv0);
    ws.SetAsBlank(5, 0);
    ws.SetAsFloat(6, 0, 1e300);
    // An integer has no cell type of its own: -7 reads back as xctFloat. Column 5 holds a stored
    // blank and gives xctBlank, while column 7 was never written and gives xctNone, though both
    // show an empty text.
    struct Case {
        int32_t col;
        TXLSCellType type;
        const char* text;
    } cases[] = {{0, xctString, "Wall"},  {1, xctFloat, "2.5"},     {2, xctFloat, "-7"},
                 {3, xctBoolean, "TRUE"}, {4, xctError, "#DIV/0!"}, {5, xctBlank, ""},
                 {6, xctFloat, "1E+300"}, {7, xctNone, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        EXPECT_EQ(ws.GetCellType(c.col, 0), c.type);
        EXPECT_EQ(U8(ws.GetAsString(c.col, 0)), c.text);
    }
    EXPECT_EQ(ws.GetAsFloat(1, 0), 2.5);
    // A value replaces whatever was stored.
    ws.SetAsString(1, 0, u"x");
    EXPECT_EQ(ws.GetCellType(1, 0), xctString);
    EXPECT_EQ(U8(ws.GetAsString(1, 0)), "x");
}

TEST_F(Sheet, AnExistingCellKeepsItsFormatANewOneTakesTheColumnsOrRows) {
    ws.SetAsString(0, 0, u"a");
    ws.GetCell(0, 0)->SetCellColorRGB(0xFF0000);
    int32_t red = CellXF(ws, 0, 0);
    // Index 0 is the default format. Without this check the comparison below would also pass if
    // neither call had kept a format.
    ASSERT_NE(red, 0);
    ws.SetAsFloat(0, 0, 3);
    EXPECT_EQ(CellXF(ws, 0, 0), red);

    // The column is formatted before cell (2, 5) exists, because a new cell picks up its format at
    // the moment it is first stored.
    ws.GetColumns()->GetItems(2)->SetFontStyle(Xc12FontStyleBit(xfsBold));
    int32_t bold = ws.GetColumns()->GetItems(2)->XF()->GetIndex();
    ws.SetAsString(2, 5, u"b");
    EXPECT_EQ(CellXF(ws, 2, 5), bold);

    ws.GetRows()->GetItems(9)->SetWrapText(true);
    int32_t wrap = ws.GetRows()->GetItems(9)->XF()->GetIndex();
    ws.SetAsString(4, 9, u"c");
    EXPECT_EQ(CellXF(ws, 4, 9), wrap);
    // Neither column 4 nor row 10 has a format, so the new cell falls back to index 0.
    ws.SetAsString(4, 10, u"d");
    EXPECT_EQ(CellXF(ws, 4, 10), 0);
}

TEST_F(Sheet, DateTimesGetTheBuiltInFormatOfTheirParts) {
    // The format follows from which parts the value has: 45000.5 has days and a fraction (22),
    // 45000.0 days only (14), 0.25 a fraction only (20). Zero has no days and counts as a time,
    // and the sign does not matter, so -1.5 gets 22.
    struct Case {
        double value;
        int32_t id;
    } cases[] = {{45000.5, 22}, {45000.0, 14}, {0.25, 20}, {0.0, 20}, {-1.5, 22}};
    int32_t row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ws.SetAsDateTime(0, row, c.value);
        EXPECT_EQ(ws.GetAsFloat(0, row), c.value);
        EXPECT_EQ(XF(book, CellXF(ws, 0, row))->GetNumFmt()->GetIndex(), c.id);
        // A fresh row for every case keeps the date format of one value from influencing the next.
        ++row;
    }
    // A formatted cell keeps its fill and gets the date format beside it.
    ws.SetAsString(1, 0, u"x");
    ws.GetCell(1, 0)->SetCellColorRGB(0x00FF00);
    ws.SetAsDateTime(1, 0, 45000.0);
    TXc12XF* xf = XF(book, CellXF(ws, 1, 0));
    EXPECT_EQ(xf->GetNumFmt()->GetIndex(), 14);
    EXPECT_EQ(ws.GetCell(1, 0)->GetFillPatternForeColorRGB(), 0x00FF00u);
    // A cell that already has the chosen format keeps its format untouched.
    int32_t before = CellXF(ws, 1, 0);
    ws.SetAsDateTime(1, 0, 45001.0);
    EXPECT_EQ(CellXF(ws, 1, 0), before);
}

TEST_F(Sheet, GetCellIsOneCursorAndNullForNoCell) {
    EXPECT_EQ(ws.GetCell(3, 3), nullptr);
    ws.SetAsBlank(3, 3);
    ws.SetAsString(4, 4, u"y");
    TXLSCell* a = ws.GetCell(3, 3);
    // This call moves the one cursor that a points to as well, so a now stands on column 4 too.
    // Finish with one cell before asking for another.
    TXLSCell* b = ws.GetCell(4, 4);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->Col(), 4);
}

TEST_F(Sheet, MergingKeepsTheFirstValueInTheTopLeftCell) {
    ws.SetAsString(1, 1, u"first");
    ws.SetAsString(2, 2, u"second");
    // The corners are given in reverse and still mean columns and rows 0 to 2. The first value
    // found, at (1, 1), moves to (0, 0), and "second" is dropped.
    ASSERT_TRUE(ws.MergeCells(2, 2, 0, 0));
    ASSERT_EQ(book.GetManager()->FWorksheets->GetItems(0)->MergedCells->Count(), 1);
    EXPECT_EQ(U8(ws.GetAsString(0, 0)), "first");
    EXPECT_EQ(ws.GetCellType(1, 1), xctNone);
    for (int32_t row = 0; row <= 2; ++row) {
        for (int32_t col = 0; col <= 2; ++col) {
            // Skips the top-left cell, which holds the text, and (1, 1), which the move left with
            // no cell at all. The other seven are stored as blanks.
            if (col + row > 0 && !(col == 1 && row == 1)) {
                EXPECT_EQ(ws.GetCellType(col, row), xctBlank);
            }
        }
    }
    // An overlapping merge works on the union.
    ws.SetAsString(4, 0, u"right");
    // Columns 2 to 4 of row 0 overlap the area of columns 0 to 2, so one area of columns 0 to 4
    // replaces it. The top-left text comes first and wins over "right".
    ASSERT_TRUE(ws.MergeCells(2, 0, 4, 0));
    auto& merged = *book.GetManager()->FWorksheets->GetItems(0)->MergedCells;
    ASSERT_EQ(merged.Count(), 1);
    EXPECT_EQ(merged.GetItems(0)->Ref.Col2, 4);
    EXPECT_EQ(U8(ws.GetAsString(0, 0)), "first");
    EXPECT_EQ(ws.GetCellType(4, 0), xctBlank);
    // Outside the sheet: nothing.
    EXPECT_FALSE(ws.MergeCells(-5, -5, -1, -1));
}

TEST_F(Sheet, GroupingRaisesLevelsAndRefusesAnEighth) {
    ws.GroupRows(2, 5, false);
    ws.GroupRows(3, 4, true);
    EXPECT_EQ(ws.GetRows()->GetItems(2)->GetOutlineLevel(), 1);
    EXPECT_EQ(ws.GetRows()->GetItems(3)->GetOutlineLevel(), 2);
    EXPECT_TRUE(ws.GetRows()->GetItems(4)->GetCollapsedOutline());
    EXPECT_FALSE(ws.GetRows()->GetItems(5)->GetCollapsedOutline());
    ws.GroupRows(5, 2, false); // reversed: nothing
    EXPECT_EQ(ws.GetRows()->GetItems(5)->GetOutlineLevel(), 1);

    // Row 3 is already at level 2, so five more calls bring it to 7, the highest level allowed.
    for (int32_t i = 0; i < 5; ++i)
        ws.GroupRows(3, 3, false);
    EXPECT_EQ(ws.GetRows()->GetItems(3)->GetOutlineLevel(), 7);
    try {
        // Rows are raised one by one without rollback: row 2 goes from 1 to 2 before row 3 raises
        // the exception.
        ws.GroupRows(2, 3, false);
        FAIL() << "an eighth level was accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Row grouping level more than 7.");
    }
    EXPECT_EQ(ws.GetRows()->GetItems(2)->GetOutlineLevel(), 2); // handled before
    EXPECT_EQ(ws.GetRows()->GetItems(3)->GetOutlineLevel(), 7); // never 8

    // Ungrouping needs one common level above zero across the range; mixed levels give false.
    EXPECT_FALSE(ws.UngroupRows(2, 3)); // levels 2 and 7
    EXPECT_TRUE(ws.UngroupRows(4, 4));
    EXPECT_EQ(ws.GetRows()->GetItems(4)->GetOutlineLevel(), 1);

    ws.GroupColumns(1, 2, false);
    EXPECT_EQ(ws.GetColumns()->GetItems(2)->GetOutlineLevel(), 1);
    EXPECT_EQ(ws.GetColumns()->GetItems(3)->GetOutlineLevel(), 0);
    // Column 2 starts at level 1, so six calls reach 7.
    for (int32_t i = 0; i < 6; ++i)
        ws.GroupColumns(2, 2, true);
    EXPECT_EQ(ws.GetColumns()->GetItems(2)->GetOutlineLevel(), 7);
    EXPECT_TRUE(ws.GetColumns()->GetItems(2)->GetCollapsedOutline());
    try {
        ws.GroupColumns(1, 2, false);
        FAIL() << "an eighth level was accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Column grouping level more than 7.");
    }
    EXPECT_EQ(ws.GetColumns()->GetItems(1)->GetOutlineLevel(), 2); // handled before
    EXPECT_EQ(ws.GetColumns()->GetItems(2)->GetOutlineLevel(), 7);

    EXPECT_FALSE(ws.UngroupColumns(1, 2)); // levels 2 and 7
    // A refused ungrouping leaves the levels as they were.
    EXPECT_EQ(ws.GetColumns()->GetItems(1)->GetOutlineLevel(), 2);
    EXPECT_FALSE(ws.UngroupColumns(4, 5)); // level 0
    EXPECT_FALSE(ws.UngroupColumns(2, 1)); // no range
    EXPECT_TRUE(ws.UngroupColumns(2, 2));
    EXPECT_EQ(ws.GetColumns()->GetItems(2)->GetOutlineLevel(), 6);
}

TEST_F(Sheet, NamingCutsRefusesAndWarns) {
    TXLSWorksheet& second = *book.Add();
    EXPECT_EQ(U8(ws.GetName()), "Sheet1");
    EXPECT_EQ(U8(second.GetName()), "Sheet2");
    // Warnings have to be collected in the list, or the loop below would have nothing to count.
    book.Errors().SetSaveToList(true);
    // The rows depend on their order: a refused name leaves the one set before it, so result
    // repeats the last accepted name. 3003 marks a name already in use, compared without regard to
    // case, and 3010 an empty or malformed one.
    struct Case {
        const char* name;
        const char* result;
        int32_t warning; // 0: none
    } cases[] = {
        {"Report", "Report", 0},
        {"A name of forty characters, cut at 31!!", "A name of forty characters, cut", 0},
        {"SHEET2", "A name of forty characters, cut", 3003},
        {"a name of forty characters, CUT", "A name of forty characters, cut", 3003}, // itself
        {"", "A name of forty characters, cut", 3010},
        {"a/b", "A name of forty characters, cut", 3010},
        {"x[1]", "A name of forty characters, cut", 3010},
        {"what?", "A name of forty characters, cut", 3010},
        {"C:\\", "A name of forty characters, cut", 3010},
        // An apostrophe inside a name, but not at either end (LibreOffice
        // drops a sheet so named, with its cells).
        {"Ü & 'quoted'", "A name of forty characters, cut", 3010},
        {"'lead", "A name of forty characters, cut", 3010},
        {"'", "A name of forty characters, cut", 3010},
        {"Ü & 'quoted' too", "Ü & 'quoted' too", 0},
        {"trail'", "Ü & 'quoted' too", 3010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each name, so that the single warning expected below belongs to this name.
        book.Errors().Clear();
        ws.SetName(W(c.name));
        EXPECT_EQ(U8(ws.GetName()), c.result);
        if (c.warning) {
            ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
            EXPECT_EQ(book.Errors().ErrorList()[0].Code, c.warning);
        } else {
            EXPECT_TRUE(book.Errors().ErrorList().empty());
        }
    }
}

// A name is cut at 31 units, but never between the two halves of a character
// outside the basic plane: half a character reaches the file only escaped
// ("_xD83D_"), which other programs read as a longer name.
TEST_F(Sheet, ANameIsNeverCutInsideACharacter) {
    // Thirty letters, two units for the character and one for B make 33. A cut at 31 would split
    // the pair, so the whole character goes and 30 units remain.
    const UnicodeString thirty(30, u'A');
    ws.SetName(thirty + u"\U0001F600B");
    EXPECT_EQ(ws.GetName(), thirty);
    TMemoryStream stream;
    book.SaveToStream(stream);
    DARAViroZuzudER5 read;
    // Loading has to start at the first byte of what was just saved.
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    EXPECT_EQ(read.GetItems(0)->GetName(), ws.GetName());

    // A whole character at the end stays.
    ws.SetName(UnicodeString(29, u'A') + u"\U0001F600B");
    EXPECT_EQ(ws.GetName(), UnicodeString(29, u'A') + u"\U0001F600");
}

TEST_F(Sheet, WorkspaceOptionsMapToTheSheetProperties) {
    // No bits, the six lowest bits, then a mixture: going from 0x3F to two bits also checks that
    // options missing from the new value are cleared.
    for (TWorkspaceOptions value : {TWorkspaceOptions(0), TWorkspaceOptions(0x3F),
                                    TWorkspaceOptions(1u << woRowSumsBelow | 1u << woFitToPage)}) {
        ws.SetWorkspaceOptions(value);
        EXPECT_EQ(ws.GetWorkspaceOptions(), value);
    }
    ws.SetWorkspaceOptions(1u << woRowSumsBelow);
    // Looks at the model itself, since a setter and getter that agreed on the wrong property would
    // still pass the loop above.
    EXPECT_TRUE(ws.Xc12Sheet()->SheetPr.OutlinePr.SummaryBelow);
    EXPECT_FALSE(ws.Xc12Sheet()->SheetPr.OutlinePr.ShowOutlineSymbols);
}

} // namespace

} // namespace XLSWorksheet5_test
