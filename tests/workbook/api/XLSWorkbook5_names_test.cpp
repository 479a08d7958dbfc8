// Defined names by value: a name of one cell or one area reads and writes
// the first cell of its area; any other name reads empty and takes nothing.
#include <gtest/gtest.h>

#include "workbook/api/XLSNames5.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_names_test {

using namespace api_test;

namespace {

// Fixture of a fresh workbook whose initial sheet has index 0 and whose added sheet Data has index
// 1. The sheet gets its name before the names are added because their references spell it out. The
// last argument -1 makes a name global, and 1 ties Local to Data.
struct NamesBook {
    NamesBook() {
        book.Add()->SetName(u"Data");
        TXLSNames& names = *book.GetNames();
        names.Add(u"Cell", u"Data", 1, 2);                  // Data!$B$3
        names.Add(u"Block", u"Data", 3, 4, 5, 6);           // Data!$D$5:$F$7
        names.Add(u"Sum", u"SUM(Data!$B$3:$B$4)", -1);      // a formula
        names.Add(u"Constant", u"42", -1);                  // a number
        names.Add(u"Local", u"Data!$A$1", 1);               // local to Data
    }
    DARAViroZuzudER5 book;
};

// The lookup ignores case, so cell finds Cell. A name that exists but holds a formula or a number
// gives the same false as Missing, so false does not tell whether the name exists.
TEST(NamesByValue, OnlyCellsAndAreasAreSimpleNames) {
    NamesBook b;
    const struct {
        const char16_t* name;
        bool simple;
    } cases[] = {{u"Cell", true},      {u"cell", true},       {u"Block", true},
                 {u"Sum", false},      {u"Constant", false},  {u"Missing", false},
                 {u"Local", false}}; // only global names are looked up
    for (const auto& c : cases)
        EXPECT_EQ(b.book.GetNameIsSimpeName(c.name), c.simple) << U8(c.name);
}

TEST(NamesByValue, SimpleNamesReadAndWriteTheirFirstCell) {
    NamesBook b;
    TXLSWorksheet& data = *b.book.GetItems(1);
    b.book.SetNameAsFloat(u"Cell", 2.5);
    EXPECT_EQ(data.GetAsFloat(1, 2), 2.5);
    EXPECT_EQ(b.book.GetNameAsFloat(u"Cell"), 2.5);
    EXPECT_EQ(b.book.GetNameAsNumFormulaValue(u"Cell"), 2.5);
    EXPECT_EQ(U8(b.book.GetNameAsString(u"Cell")), "2.5");
    b.book.SetNameAsString(u"Block", u"top-left");
    EXPECT_EQ(U8(data.GetAsString(3, 4)), "top-left");
    // Only D5, the first cell of D5:F7, took the text; its neighbour E5 has no cell at all.
    EXPECT_EQ(data.GetCellType(4, 4), xctNone);
    EXPECT_EQ(U8(b.book.GetNameAsStrFormulaValue(u"Block")), "top-left");
    b.book.SetNameAsBoolean(u"Cell", true);
    EXPECT_TRUE(b.book.GetNameAsBoolean(u"Cell"));
    EXPECT_TRUE(b.book.GetNameAsBoolFormulaValue(u"Cell"));
    b.book.SetNameAsError(u"Cell", errNA);
    EXPECT_EQ(b.book.GetNameAsError(u"Cell"), errNA);
    EXPECT_EQ(U8(b.book.GetNameAsFmtString(u"Cell")), "#N/A");
    // The formula has to be in B3 first: the three setters below replace its result, as number,
    // text and boolean in turn, and the plain getters then read that result.
    b.book.SetNameAsFormula(u"Cell", u"1+1");
    EXPECT_EQ(U8(b.book.GetNameAsFormula(u"Cell")), "1+1");
    b.book.SetNameAsNumFormulaValue(u"Cell", 2);
    EXPECT_EQ(b.book.GetNameAsFloat(u"Cell"), 2);
    b.book.SetNameAsStrFormulaValue(u"Cell", u"two");
    EXPECT_EQ(U8(b.book.GetNameAsString(u"Cell")), "two");
    b.book.SetNameAsBoolFormulaValue(u"Cell", false);
    EXPECT_FALSE(b.book.GetNameAsBoolean(u"Cell"));
}

TEST(NamesByValue, OtherNamesReadEmptyAndTakeNothing) {
    NamesBook b;
    for (const char16_t* name : {u"Sum", u"Constant", u"Missing", u"Local"}) {
        SCOPED_TRACE(U8(name));
        EXPECT_EQ(b.book.GetNameAsFloat(name), 0);
        EXPECT_EQ(U8(b.book.GetNameAsString(name)), "");
        EXPECT_FALSE(b.book.GetNameAsBoolean(name));
        // With no cell behind the name, the error getter answers errUnknown instead of an error a
        // cell could hold.
        EXPECT_EQ(b.book.GetNameAsError(name), errUnknown);
        EXPECT_EQ(U8(b.book.GetNameAsFmtString(name)), "");
        EXPECT_EQ(U8(b.book.GetNameAsFormula(name)), "");
        b.book.SetNameAsFloat(name, 1);
        b.book.SetNameAsString(name, u"x");
        b.book.SetNameAsFormula(name, u"1");
    }
    // Both sheets are checked because Local points at a real cell, Data!$A$1: a write that slipped
    // through would leave a cell on sheet 1.
    for (int32_t s = 0; s < b.book.Count(); ++s) {
        b.book.GetItems(s)->CalcDimensions();
        EXPECT_TRUE(b.book.GetItems(s)->IsEmpty()) << s;
    }
}

} // namespace

} // namespace XLSWorkbook5_names_test
