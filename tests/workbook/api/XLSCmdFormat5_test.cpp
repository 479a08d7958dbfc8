// The format command: borders by position over areas, merge and replace
// modes, rows and columns, row heights from stated fonts, shared formats
// reused, named default formats and the queue of simple commands.
#include <gtest/gtest.h>

#include <functional>

#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSRange5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook_fixture.h"

namespace XLSCmdFormat5_test {

using namespace api_test;

namespace {

// The members are built in the order they stand: the workbook, then a reference to its first
// sheet, then the command on the workbook's manager. Moving cmd or ws above book would use a
// workbook that is not built yet. GoogleTest makes a new fixture for each test, so no format or
// stated setting carries over.
struct CommandTest : ::testing::Test {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSCmdFormat cmd{book.GetManager()};

    // Goes from the cell to its format index, from there to the format record and on to that
    // record's border, so it shows what is stored in the style sheet.
    const TXc12Border& Border(int32_t col, int32_t row) {
        return *XF(book, CellXF(ws, col, row))->GetBorder();
    }
    // The drawn sides of a cell as a text: l, t, r, b.
    std::string Sides(int32_t col, int32_t row) {
        // The letters are added in the fixed order l, t, r, b, so an expected text must keep it: a
        // top-right corner is "tr" and a bottom-right one "rb". A side counts by its style alone;
        // a colour on a side with style cbsNone adds no letter.
        const TXc12Border& b = Border(col, row);
        std::string s;
        if (b.FLeft.FStyle != cbsNone) s += 'l';
        if (b.FTop.FStyle != cbsNone) s += 't';
        if (b.FRight.FStyle != cbsNone) s += 'r';
        if (b.FBottom.FStyle != cbsNone) s += 'b';
        return s;
    }
    // Counts the formats of the whole style sheet, so a comparison before and after a command
    // shows whether it made new ones.
    int32_t XFCount() { return book.GetManager()->FStyleSheet->FXFs->Count(); }
};

// The outer sides are given where the cell lies on that edge of the target. An inside line belongs
// to the cell above it or to its left: the horizontal one is given while row < r2, the vertical
// one while col < c2. In the row 0 to 2, columns 0 and 1 have V and column 2 has R instead, which
// makes two lines between three cells.
TEST(CommandPositions, EveryCellKnowsTheEdgesOfTheTarget) {
    struct Case {
        int32_t col, row, c1, r1, c2, r2;
        TCmdBorderSides want;
    };
    const auto T = CmdSideBit(cbsTop), L = CmdSideBit(cbsLeft), R = CmdSideBit(cbsRight),
               B = CmdSideBit(cbsBottom), H = CmdSideBit(cbsInsideHoriz),
               V = CmdSideBit(cbsInsideVert);
    const Case cases[] = {
        {2, 2, 2, 2, 2, 2, uint8_t(T | L | R | B)}, // the only cell
        {0, 0, 0, 0, 2, 0, uint8_t(T | L | B | V)}, // one row, first
        {1, 0, 0, 0, 2, 0, uint8_t(T | B | V)},     // one row, between
        {2, 0, 0, 0, 2, 0, uint8_t(T | R | B)},     // one row, last
        {0, 0, 0, 0, 0, 2, uint8_t(T | L | R | H)}, // one column, first
        {0, 1, 0, 0, 0, 2, uint8_t(L | R | H)},     // one column, between
        {0, 2, 0, 0, 0, 2, uint8_t(L | R | B)},     // one column, last
        {0, 0, 0, 0, 2, 2, uint8_t(T | L | H | V)}, // top-left
        {1, 0, 0, 0, 2, 2, uint8_t(T | H | V)},     // top edge
        {2, 0, 0, 0, 2, 2, uint8_t(T | R | H)},     // top-right
        {0, 1, 0, 0, 2, 2, uint8_t(L | H | V)},     // left edge
        {1, 1, 0, 0, 2, 2, uint8_t(H | V)},         // interior
        {2, 1, 0, 0, 2, 2, uint8_t(R | H)},         // right edge
        {0, 2, 0, 0, 2, 2, uint8_t(L | B | V)},     // bottom-left
        {1, 2, 0, 0, 2, 2, uint8_t(B | V)},         // bottom edge
        {2, 2, 0, 0, 2, 2, uint8_t(R | B)},         // bottom-right
    };
    for (const Case& c : cases)
        EXPECT_EQ(XLSCmdBorderPositions(c.col, c.row, c.c1, c.r1, c.c2, c.r2), c.want)
            << c.col << "," << c.row;
}

TEST_F(CommandTest, AnOutlineDrawsOuterEdgesAndInsideLinesGoBetweenCells) {
    cmd.BeginEdit(&ws);
    cmd.Border().SetStyle(cbsThin);
    cmd.Border().Preset(cbspOutline);
    cmd.Apply(1, 1, 3, 3);
    // Indexed by row, then column, from the area's top-left cell, which is column 1, row 1. The
    // centre text is empty because an outline touches only outer edges.
    const char* outline[3][3] = {{"lt", "t", "tr"}, {"l", "", "r"}, {"lb", "b", "rb"}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(Sides(1 + c, 1 + r), outline[r][c]) << c << "," << r;
    // Empty cells were stored as blanks carrying the borders.
    EXPECT_EQ(ws.GetCellType(2, 2), xctBlank);

    // There is no BeginEdit here, and the cells still hold the outline, so the result shows both.
    // Cell 1,1 had "lt" and gains its right and bottom inside lines: "ltrb".
    cmd.Border().Preset(cbspInside);
    cmd.Apply(1, 1, 3, 3);
    // The centre cell has only "rb": the lines on its left and top are stored as the right side of
    // its left neighbour and the bottom side of the upper one.
    const char* both[3][3] = {{"ltrb", "trb", "trb"}, {"lrb", "rb", "rb"}, {"lrb", "rb", "rb"}};
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_EQ(Sides(1 + c, 1 + r), both[r][c]) << c << "," << r;

    // Applying the same command again makes no new formats.
    int32_t count = XFCount();
    // The cells already look as the command asks, so the formats they need exist and are found
    // again instead of being added.
    cmd.Apply(1, 1, 3, 3);
    EXPECT_EQ(XFCount(), count);

    // No sides: every side of the positions is removed.
    cmd.BeginEdit(&ws);
    cmd.Border().Preset(cbspNone);
    cmd.Apply(1, 1, 3, 3);
    for (int32_t r = 1; r <= 3; ++r)
        for (int32_t c = 1; c <= 3; ++c)
            EXPECT_EQ(Sides(c, r), "") << c << "," << r;
}

// With c1 equal to c2 each cell is in both the first and the last column, so it has both outer
// sides. Top and bottom were not asked for, so rows 0 and 3 show "lr" just like the rows between
// them.
TEST_F(CommandTest, ALeftAndRightSideOnOneColumnDrawsBothOnEveryCell) {
    cmd.BeginEdit(&ws);
    cmd.Border().SetStyle(cbsMedium);
    cmd.Border().SetSide(cbsLeft, true);
    cmd.Border().SetSide(cbsRight, true);
    cmd.Apply(4, 0, 4, 3);
    for (int32_t r = 0; r <= 3; ++r)
        EXPECT_EQ(Sides(4, r), "lr") << r;
}

TEST_F(CommandTest, AColourAloneRecoloursAnExistingLine) {
    ws.SetAsString(0, 0, u"lined");
    ws.GetCell(0, 0)->SetBorderTopStyle(cbsThin);
    ws.GetCell(0, 0)->SetBorderTopColorRGB(0xFF0000);
    ws.SetAsString(1, 0, u"plain");
    cmd.BeginEdit(&ws);
    cmd.Border().Color().SetRGB(0x00FF00); // the style stays cbsNone
    cmd.Border().SetSide(cbsTop, true);
    cmd.Apply(0, 0);
    // The second cell has no top line to recolour. It takes the colour, but its style stays
    // cbsNone, so no line appears.
    cmd.Apply(1, 0);
    EXPECT_EQ(Border(0, 0).FTop.FStyle, cbsThin);
    EXPECT_EQ(Border(0, 0).FTop.GetColorRGB(), 0x00FF00u);
    EXPECT_EQ(Border(1, 0).FTop.FStyle, cbsNone);
    EXPECT_EQ(Border(1, 0).FTop.GetColorRGB(), 0x00FF00u);
}

TEST_F(CommandTest, MergeKeepsWhatIsNotStatedReplaceDiscardsIt) {
    ws.SetAsString(0, 0, u"a");
    ws.GetCell(0, 0)->SetCellColorsAndFontStyle(0xFFEE00, 0x0000FF, Xc12FontStyleBit(xfsBold));
    ws.SetAsString(0, 1, u"b");
    ws.GetCell(0, 1)->SetCellColorsAndFontStyle(0xFFEE00, 0x0000FF, Xc12FontStyleBit(xfsBold));

    // The first apply runs in the mode the command starts with, which merges: the number format is
    // added and the fill and bold font stay.
    cmd.BeginEdit(&ws);
    cmd.Number().SetFormat(u"0.00");
    cmd.Apply(0, 0);
    TXLSCell* a = ws.GetCell(0, 0);
    EXPECT_EQ(a->GetNumberFormat(), u"0.00");
    EXPECT_EQ(a->GetFillPatternForeColorRGB(), 0xFFEE00u);
    EXPECT_EQ(a->GetFontStyle(), Xc12FontStyleBit(xfsBold));

    // Only the mode changes; the number format stated above is still in force for the second cell.
    // What the command does not state falls back to no pattern and a plain font. Replace concerns
    // the format alone, so the cell's text stays.
    cmd.SetMode(xcfmReplace);
    cmd.Apply(0, 1);
    TXLSCell* b = ws.GetCell(0, 1);
    EXPECT_EQ(b->GetNumberFormat(), u"0.00");
    EXPECT_EQ(b->GetFillPatternPattern(), efpNone);
    EXPECT_EQ(b->GetFontStyle(), 0);
    EXPECT_EQ(ws.GetAsString(0, 1), u"b");
}

TEST_F(CommandTest, ReplaceWithBordersKeepsOneFormatPerPosition) {
    // Formats made for one position hold no use until a cell takes them; a
    // later position must not be given the same slot.
    cmd.BeginEdit(&ws);
    cmd.SetMode(xcfmReplace);
    // Without blanks the command formats only stored cells. Of the nine positions in the area just
    // column 3, row 3 has a cell, and the others must still be missing afterwards.
    cmd.SetAddBlank(false);
    ws.SetAsFloat(3, 3, 1); // only the bottom-right corner is stored
    cmd.Border().SetStyle(cbsThin);
    cmd.Border().Preset(cbspOutline);
    cmd.Apply(1, 1, 3, 3);
    EXPECT_EQ(Sides(3, 3), "rb");
    EXPECT_FALSE(ws.FindCell(1, 1));

    cmd.SetAddBlank(true);
    // Now the blanks are made, so formats for several positions are in use together. In columns 0
    // to 2 and rows 5 to 7 the cell 1,6 is the centre and has no side, while the opposite corners
    // need different borders and so different format indexes.
    cmd.Apply(0, 5, 2, 7);
    EXPECT_EQ(Sides(0, 5), "lt");
    EXPECT_EQ(Sides(1, 6), "");
    EXPECT_EQ(Sides(2, 7), "rb");
    EXPECT_EQ(Sides(1, 5), "t");
    EXPECT_NE(CellXF(ws, 0, 5), CellXF(ws, 2, 7));
}

// The command's background colour is read back as the pattern's foreground colour, since in a
// solid fill that is the colour that shows. A stated pattern is kept and not turned into solid.
TEST_F(CommandTest, FillsGetSolidOnlyWithoutAPattern) {
    cmd.BeginEdit(&ws);
    cmd.Fill().BgColor().SetRGB(0x123456);
    cmd.Apply(0, 0);
    EXPECT_EQ(ws.GetCell(0, 0)->GetFillPatternPattern(), efpSolid);
    EXPECT_EQ(ws.GetCell(0, 0)->GetFillPatternForeColorRGB(), 0x123456u);

    cmd.BeginEdit(&ws);
    cmd.Fill().SetPatternStyle(efpGray125);
    cmd.Fill().BgColor().SetRGB(0x654321);
    cmd.Apply(1, 0);
    EXPECT_EQ(ws.GetCell(1, 0)->GetFillPatternPattern(), efpGray125);

    cmd.BeginEdit(&ws);
    // Clears the solid fill of the first cell and the patterned one of the second alike.
    cmd.Fill().SetNoColor(true);
    cmd.Apply(0, 0, 1, 0);
    EXPECT_EQ(ws.GetCell(0, 0)->GetFillPatternPattern(), efpNone);
    EXPECT_EQ(ws.GetCell(1, 0)->GetFillPatternPattern(), efpNone);
}

// A cell starts out locked, so stating only "hidden" gives locked and hidden on the first cell.
// The second had its protection set to 0 beforehand and gets hidden alone: the lock is neither
// added nor removed by a command that does not mention it.
TEST_F(CommandTest, ProtectionStatesOnlyWhatIsGiven) {
    ws.SetAsString(0, 0, u"locked");
    ws.SetAsString(1, 0, u"open");
    ws.GetCell(1, 0)->SetProtection(0);
    cmd.BeginEdit(&ws);
    cmd.Protection().SetHidden(true);
    cmd.Apply(0, 0, 1, 0);
    EXPECT_EQ(ws.GetCell(0, 0)->GetProtection(),
              Xc12ProtectionBit(cpLocked) | Xc12ProtectionBit(cpHidden));
    EXPECT_EQ(ws.GetCell(1, 0)->GetProtection(), Xc12ProtectionBit(cpHidden));
}

// The 20 point font asks for rows of 24 points. Rows 0 and 1 are raised to that. Row 2 keeps its
// 10 points though the text is taller, because its height was set by hand, and row 3 is never
// lowered.
TEST_F(CommandTest, AStatedFontRaisesRowsThatAreNotCustomSized) {
    ws.GetRows()->GetItems(2)->SetHeightPt(10); // custom: stays
    ws.GetRows()->GetItems(3)->SetHeight(600);  // higher already: stays
    cmd.BeginEdit(&ws);
    cmd.SetSetRowHeight(true);
    cmd.Font().SetSize(20);
    cmd.Apply(0, 0, 1, 3);
    EXPECT_EQ(ws.GetRows()->GetItems(0)->GetHeightPt(), 24.0);
    EXPECT_EQ(ws.GetRows()->GetItems(1)->GetHeightPt(), 24.0);
    EXPECT_EQ(ws.GetRows()->GetItems(2)->GetHeightPt(), 10.0);
    EXPECT_EQ(ws.GetRows()->GetItems(3)->GetHeight(), 600);
    EXPECT_EQ(ws.GetCell(0, 0)->GetFontSize(), 20.0);
}

// A row or column target spans the sheet in the other direction, so a stored cell inside it lies
// on two edges only. The cell at column 5 of row 2 gets top and bottom, without left or right.
TEST_F(CommandTest, RowsAndColumnsCarryTheFormatAndTheirStoredCellsFollow) {
    ws.SetAsString(5, 2, u"in row");
    ws.SetAsString(3, 10, u"in column");
    cmd.BeginEdit(&ws);
    cmd.Font().SetBold(true);
    cmd.Border().SetStyle(cbsThin);
    cmd.Border().Preset(cbspOutline);
    cmd.ApplyRows(2, 2);
    EXPECT_TRUE(ws.GetRows()->GetItems(2)->GetFontStyle() & Xc12FontStyleBit(xfsBold));
    EXPECT_TRUE(ws.GetCell(5, 2)->GetFontStyle() & Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(Sides(5, 2), "tb");
    // Rows and columns never add blank cells.
    EXPECT_FALSE(ws.FindCell(4, 2));

    // The same statement goes on to the column without a new BeginEdit. Column 3 alone is both the
    // first and the last column of the target, so its record has the left and the right line.
    cmd.ApplyCols(3, 3);
    TXLSColumn* col = ws.GetColumns()->GetItems(3);
    EXPECT_TRUE(col->GetFontStyle() & Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(col->XF()->GetBorder()->FLeft.FStyle, cbsThin);
    EXPECT_EQ(col->XF()->GetBorder()->FRight.FStyle, cbsThin);
    // The one stored cell of a one-column target gets both sides.
    EXPECT_EQ(Sides(3, 10), "lr");
    EXPECT_FALSE(ws.FindCell(3, 11));
    // The neighbouring column still has format index 0, so the column record was changed for
    // column 3 only.
    EXPECT_EQ(ws.GetColumns()->GetItems(4)->XF()->GetIndex(), 0);
    // A new value in the column takes the column's format.
    ws.SetAsString(3, 20, u"new");
    EXPECT_EQ(CellXF(ws, 3, 20), ws.GetColumns()->GetItems(3)->XF()->GetIndex());
}

// The version is set before the command runs, because the sheet's width follows from it. With 256
// columns the last index is 255; column 256 must stay untouched.
TEST_F(CommandTest, TheOlderFormatLimitsTheSheetToColumn255) {
    book.GetManager()->FVersion = xvExcel97;
    cmd.BeginEdit(&ws);
    cmd.Font().SetItalic(true);
    cmd.ApplySheet();
    EXPECT_TRUE(ws.GetColumns()->GetItems(255)->GetFontStyle() & Xc12FontStyleBit(xfsItalic));
    EXPECT_FALSE(ws.GetColumns()->GetItems(256)->GetFontStyle() & Xc12FontStyleBit(xfsItalic));
}

// BeginEdit is what gives the command its sheet, and it is left out here on purpose. The message
// is compared letter by letter, so this text and the command's must change together.
TEST_F(CommandTest, WithoutASheetApplyRaisesAndChangesNothing) {
    cmd.Font().SetBold(true);
    try {
        cmd.Apply(0, 0);
        // Reached only when nothing was raised. An exception of another class is not caught here
        // and fails the test too.
        FAIL();
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "No worksheet defined fo Apply");
    }
    EXPECT_FALSE(ws.FindCell(0, 0));
}

// Queued commands are held until Apply, which carries them out and empties the queue. A second
// Apply would therefore not repeat them.
TEST_F(CommandTest, QueuedCommandsRunAtTheNextApplyOnce) {
    cmd.BeginEdit(&ws);
    // The type of the second argument picks the overload and with it the class of the queued
    // value: integers for colours and the indent, a double for the font size, and no argument for
    // bold.
    cmd.Commands().Add(xcfcCellColor, int32_t(0xAABBCC));
    cmd.Commands().Add(xcfcBorderBottomColor, int32_t(0x112233));
    cmd.Commands().Add(xcfcFontSize, 14.0);
    cmd.Commands().Add(xcfcFontBold);
    cmd.Commands().Add(xcfcIndent, int32_t(2));
    cmd.Apply(0, 0);
    EXPECT_EQ(cmd.Commands().Count(), 0);
    TXLSCell* c = ws.GetCell(0, 0);
    EXPECT_EQ(c->GetFillPatternForeColorRGB(), 0xAABBCCu);
    // No line style was queued. The queued border colour brings a medium line with it, unlike
    // Border().Color() with style cbsNone, which draws none.
    EXPECT_EQ(c->GetBorderBottomStyle(), cbsMedium);
    EXPECT_EQ(c->GetBorderColorRGB(3), 0x112233u);
    EXPECT_EQ(c->GetFontSize(), 14.0);
    EXPECT_TRUE(c->GetFontStyle() & Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(c->GetIndent(), 2);

    TXLSCmdFormatValue* v = cmd.Commands().Add(xcfcFontSize, 9.0);
    EXPECT_EQ(v->GetAsFloat(), 9.0);
    // A value answers only in its own type; the float 9.0 is not converted to an integer but
    // refused.
    EXPECT_THROW(v->GetAsInteger(), VURORException);
    EXPECT_THROW(v->SetAsString(u"x"), VURORException);
}

// AddAsDefault turns the current statement into a format kept under a name, without applying it to
// a cell. The format and its font are locked while the entry exists. An unknown name gives null,
// not an exception.
TEST_F(CommandTest, DefaultFormatsAreLockedAndFoundIgnoringCase) {
    cmd.BeginEdit(&ws);
    cmd.Font().SetItalic(true);
    TXLSDefaultFormat* def = cmd.AddAsDefault(u"Notes");
    EXPECT_TRUE(def->XF()->GetLocked());
    EXPECT_TRUE(def->XF()->GetFont()->GetLocked());
    EXPECT_EQ(cmd.Defaults().Find(u"NOTES"), def);
    EXPECT_EQ(cmd.Defaults().Find(u"other"), nullptr);

    // The workbook's default format goes to every new value.
    book.SetDefaultFormat(def);
    ws.SetAsString(7, 7, u"x");
    ws.SetAsDateTime(7, 8, 45000);
    EXPECT_EQ(CellXF(ws, 7, 7), def->XF()->GetIndex());
    // The date takes exactly the same format index as the text, so its kind of value does not lead
    // to another format.
    EXPECT_EQ(CellXF(ws, 7, 8), def->XF()->GetIndex());
    // Taken off the workbook before the list is cleared, so that the workbook does not go on
    // pointing to an entry that is gone.
    book.SetDefaultFormat(nullptr);

    // Fetched before Clear, since def must not be used after it. The format record can still be
    // read then; it has only lost its lock.
    TXc12XF* xf = def->XF();
    cmd.Defaults().Clear();
    EXPECT_FALSE(xf->GetLocked());
    EXPECT_EQ(cmd.Defaults().Count(), 0);
}

// Each queued value is of the class of its type and holds its value there.
TEST_F(CommandTest, QueuedValuesAreOfTheirTypesClass) {
    TXLSCmdFormatValues& values = cmd.Commands();
    TXLSCmdFormatValue* none = values.Add(xcfcFontBold);
    TXLSCmdFormatValue* number = values.Add(xcfcIndent, int32_t(3));
    TXLSCmdFormatValue* flag = values.Add(xcfcFontItalic, true);
    TXLSCmdFormatValue* size = values.Add(xcfcFontSize, 12.5);
    // A text for the font size command: the class follows the type of the value, not the command,
    // and Add does not check whether the two fit.
    TXLSCmdFormatValue* text = values.Add(xcfcFontSize, UnicodeString(u"x"));
    EXPECT_NE(dynamic_cast<TXLSCmdFormatValueNone*>(none), nullptr);
    // ASSERT rather than EXPECT, because the static_cast on the next line is only valid for an
    // object of this class. A failure ends the test before the cast.
    ASSERT_NE(dynamic_cast<TXLSCmdFormatValueInteger*>(number), nullptr);
    EXPECT_EQ(static_cast<TXLSCmdFormatValueInteger*>(number)->FValue, 3);
    ASSERT_NE(dynamic_cast<TXLSCmdFormatValueBoolean*>(flag), nullptr);
    EXPECT_TRUE(static_cast<TXLSCmdFormatValueBoolean*>(flag)->FValue);
    ASSERT_NE(dynamic_cast<TXLSCmdFormatValueFloat*>(size), nullptr);
    EXPECT_EQ(static_cast<TXLSCmdFormatValueFloat*>(size)->FValue, 12.5);
    ASSERT_NE(dynamic_cast<TXLSCmdFormatValueString*>(text), nullptr);
    EXPECT_EQ(static_cast<TXLSCmdFormatValueString*>(text)->FValue, u"x");
    const struct {
        TXLSCmdFormatValue* value;
        TXLSCmdFormatValueType type;
    } cases[] = {{none, xcfvtNone},
                 {number, xcfvtInteger},
                 {flag, xcfvtBoolean},
                 {size, xcfvtFloat},
                 {text, xcfvtString}};
    // Each accessor is tried on the values it does not fit. The value without data is refused by
    // the four of them, the other four values by three each, which makes 16 refusals.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value->Type_(), c.type);
        EXPECT_EQ(c.value->FCommand, c.value->Command());
        // Every other type's accessors refuse.
        if (c.type != xcfvtBoolean) {
            EXPECT_THROW(c.value->GetAsBoolean(), VURORException);
        }
        if (c.type != xcfvtInteger) {
            EXPECT_THROW(c.value->SetAsInteger(1), VURORException);
        }
        if (c.type != xcfvtFloat) {
            EXPECT_THROW(c.value->GetAsFloat(), VURORException);
        }
        if (c.type != xcfvtString) {
            EXPECT_THROW(c.value->SetAsString(u"y"), VURORException);
        }
    }
    size->SetAsFloat(13);
    EXPECT_EQ(size->GetAsFloat(), 13);
    // Emptied without an Apply, so the mismatched text value is never carried out. The pointers
    // taken above are not used after this.
    values.Clear();
}

// Apply without an area formats the sheet's selected areas, each by its
// kind: cells of an area, the column record of whole columns (and their
// stored cells), the row header of whole rows (and their stored cells).
TEST_F(CommandTest, ApplyFormatsEverySelectedAreaByItsKind) {
    TXLSSelectedAreas& selection = *ws.GetSelectedAreas();
    // Areas selected earlier would be formatted as well; the check that A1 has no cell needs a
    // selection of these three areas only.
    selection.Clear();
    selection.Add(1, 1, 2, 2);          // B2:C3
    // An area from row 0 to XLS_MAXROW counts as whole columns. Only the column record and stored
    // cells are changed; the column is not filled with blanks. Whole rows work the same way from
    // column 0 to XLS_MAXCOL.
    selection.Add(5, 0, 5, XLS_MAXROW); // column F
    selection.Add(0, 8, XLS_MAXCOL, 8); // row 9
    ws.SetAsFloat(5, 20, 1);            // a stored cell of column F
    ws.SetAsFloat(30, 8, 1);            // and of row 9
    cmd.BeginEdit(&ws);
    cmd.Fill().BgColor().SetRGB(0x00FF00);
    cmd.Apply();
    // The colour is widened to 64 bits so that -1 for a missing cell cannot be taken for a colour.
    auto fill = [&](int32_t col, int32_t row) -> int64_t {
        TXLSCell* cell = ws.GetCell(col, row);
        return cell ? int64_t(cell->GetFillPatternForeColorRGB()) : -1;
    };
    const struct {
        const char* what;
        int32_t col, row;
        int64_t want; // -1: no cell
    } cases[] = {
        {"B2", 1, 1, 0x00FF00},  {"C3", 2, 2, 0x00FF00},  {"D4 outside", 3, 3, -1},
        {"F21", 5, 20, 0x00FF00}, {"AE9", 30, 8, 0x00FF00}, {"A1 outside", 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fill(c.col, c.row), c.want) << c.what;
    EXPECT_EQ(ws.GetColumns()->GetItems(5)->GetFillPatternForeColorRGB(), 0x00FF00u);
    // The next column and the next row read colour 0, so the formatting did not spread beyond the
    // selected ones.
    EXPECT_EQ(ws.GetColumns()->GetItems(6)->GetFillPatternForeColorRGB(), 0u);
    EXPECT_EQ(ws.GetRows()->GetItems(8)->GetFillPatternForeColorRGB(), 0x00FF00u);
    EXPECT_EQ(ws.GetRows()->GetItems(9)->GetFillPatternForeColorRGB(), 0u);
}

// A worksheet hands the command its model, selection, columns and rows on
// request, and nothing else.
TEST_F(CommandTest, TheWorksheetAnswersRequestsForItsParts) {
    EXPECT_EQ(RequestObjectAs<TXc12DataWorksheet>(&ws), ws.Xc12Sheet());
    // The selection is asked for by its base class, and the cast makes both sides the same pointer
    // type for the comparison.
    EXPECT_EQ(RequestObjectAs<TCellAreas>(&ws), static_cast<TCellAreas*>(ws.GetSelectedAreas()));
    EXPECT_EQ(RequestObjectAs<TXLSColumns>(&ws), ws.GetColumns());
    EXPECT_EQ(RequestObjectAs<TXLSRows>(&ws), ws.GetRows());
    // A class the worksheet does not hand out gives null, and so does a request to a null object;
    // neither raises.
    EXPECT_EQ(RequestObjectAs<TXLSRange>(&ws), nullptr);
    EXPECT_EQ(RequestObjectAs<TXLSRows>(nullptr), nullptr);
}

// A stated font reaches every run of a rich text: each run keeps what the
// statement leaves (bold, italic, size) and takes what it states, through
// the command and through a range alike.
TEST_F(CommandTest, AStatedFontReachesEveryRunOfARichText) {
    // Both ways make the same change, the font colour of cell 0,0, and must leave the same runs.
    // The range does not need the command, so its parameter is unnamed.
    const struct {
        const char* how;
        std::function<void(TXLSWorksheet&, TXLSCmdFormat&)> colour;
    } ways[] = {
        {"command",
         [](TXLSWorksheet& sheet, TXLSCmdFormat& c) {
             c.BeginEdit(&sheet);
             c.Font().Color().SetRGB(0xFF0000);
             c.Apply(0, 0);
         }},
        {"range",
         [](TXLSWorksheet& sheet, TXLSCmdFormat&) {
             sheet.GetRange(0, 0, 0, 0)->SetFontColor(0xFF0000);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Written anew on each turn, so the second way starts from runs that have no red yet.
        ws.SetAsSimpleTags(0, 0, u"plain <b>bold</b> <i>italic</i>");
        way.colour(ws, cmd);
        TXLSCellItem cell = ws.Cells()->FindCell(0, 0);
        // Filled in by GetString. The runs do not cover the start of the text: "plain " is
        // characters 0 to 5 and no run begins before 6, so that part shows the cell's own font,
        // which is checked after the loop.
        const TXc12FontRun* runs = nullptr;
        int32_t count = 0;
        EXPECT_EQ(U8(ws.Cells()->GetString(cell, runs, count)), "plain bold italic");
        // Runs: bold from 6, plain from 10, italic from 11.
        ASSERT_EQ(count, 3);
        const struct {
            int32_t index;
            bool bold, italic;
        } want[] = {{6, true, false}, {10, false, false}, {11, false, true}};
        for (int32_t i = 0; i < count; ++i) {
            const TXc12Font& font = *runs[i].Font;
            EXPECT_EQ(runs[i].Index, want[i].index) << i;
            EXPECT_EQ(Xc12ColorToRGB(font.GetColor(), 0), 0xFF0000u) << i;
            EXPECT_EQ(bool(font.GetStyle() & Xc12FontStyleBit(xfsBold)), want[i].bold) << i;
            EXPECT_EQ(bool(font.GetStyle() & Xc12FontStyleBit(xfsItalic)), want[i].italic) << i;
        }
        // The cell's own font too.
        EXPECT_EQ(ws.GetCell(0, 0)->GetFontColor(), 0xFF0000u);
        // The runs were given other fonts in the store, so its own consistency check is run after
        // each way.
        EXPECT_TRUE(ws.Cells()->CheckIntegrity(nullptr));
    }
}

} // namespace

} // namespace XLSCmdFormat5_test
