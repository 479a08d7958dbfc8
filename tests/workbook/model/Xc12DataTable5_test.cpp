// Tables of a sheet model: lookups by name, by cell and by column name as a
// structured reference writes it.
#include "workbook/model/Xc12DataTable5.h"

#include <gtest/gtest.h>

namespace {

// The factory is declared before the list because the list is built with its address; members are
// initialised in this order and destroyed in reverse.
struct Tables {
    TXLSClassFactoryImpl factory;
    TXc12Tables list{&factory};
    TXc12Table* Add(const char16_t* name, const char16_t* display, const char16_t* area) {
        TXc12Table* t = list.Add();
        t->Name = name;
        t->DisplayName = display;
        t->Ref = AreaStrToCellArea(area);
        return t;
    }
};

// The first table shows Table1 as its display name and the second bears it as its name, so a
// search that looked at display names would return 0 instead of 1.
TEST(Tables, FindByNameIgnoresCaseAndNotTheDisplayName) {
    Tables t;
    t.Add(u"Other", u"Table1", u"A1:A2");
    t.Add(u"Table1", u"Shown", u"B2:D10");
    EXPECT_EQ(t.list.Find(u"table1"), 1);
    EXPECT_EQ(t.list.Find(u"Shown"), -1);
}

TEST(Tables, FindByCell) {
    Tables t;
    t.Add(u"T", u"T", u"B2:D10");
    // Find takes the column before the row, both counted from 0, and both corners belong to the
    // table: D10 is column 3, row 9.
    EXPECT_EQ(t.list.Find(1, 1), 0);  // B2
    EXPECT_EQ(t.list.Find(3, 9), 0);  // D10
    EXPECT_EQ(t.list.Find(4, 9), -1); // E10
    EXPECT_EQ(t.list.Find(0, 0), -1);
}

// An apostrophe is dropped and the character after it kept as it is, so it''s gives IT'S; one at
// the end has nothing to protect and just vanishes. The result is in upper case, also beyond
// ASCII.
TEST(Tables, ColumnNamesFromFormulas) {
    struct Case {
        const char16_t* written;
        const char16_t* name;
    } cases[] = {{u"a'[b", u"A[B"}, {u"it''s", u"IT'S"}, {u"Total'#Sales", u"TOTAL#SALES"},
                 {u"'", u""},       {u"x'", u"X"},       {u"śr", u"ŚR"}};
    for (const Case& c : cases)
        EXPECT_EQ(TXc12Tables::FixupColNameFromFormula(c.written), c.name);
    Tables t;
    TXc12Table* first = t.Add(u"A", u"A", u"A1:C5");
    first->TableColumns.Add()->Name = u"Id";
    first->TableColumns.Add()->Name = u"Total#Sales";
    TXc12Table* second = t.Add(u"B", u"B", u"E1:G5");
    second->TableColumns.Add()->Name = u"Total#Sales";
    second->TableColumns.Add()->Name = u"Only here";
    // The result is a position within the table that has the column and doesn't tell which table
    // that was. Both tables have Total#Sales, at 1 in the first and 0 in the second, so 1 shows
    // that the first one wins.
    EXPECT_EQ(t.list.FindCol(u"total'#sales"), 1); // the first table's position
    EXPECT_EQ(t.list.FindCol(u"Only here"), 1);
    EXPECT_EQ(t.list.FindCol(u"Missing"), -1);
}

TEST(Tables, ClearKeepsTheIdentity) {
    Tables t;
    TXc12Table* table = t.Add(u"T", u"Shown", u"A1:B3");
    table->Id = 4;
    table->DataDxfId = u"2";
    table->HeaderRowCount = 0;
    table->TotalsRowShown = false;
    table->TableColumns.Add();
    table->AutoFilter.Ref = SetCellArea(0, 0, 1, 2);
    table->QueryTable.LoadFromString(u"<queryTable name=\"q\"/>");
    table->Clear();
    EXPECT_EQ(table->HeaderRowCount, 1);
    EXPECT_TRUE(table->TotalsRowShown);
    EXPECT_EQ(table->TableColumns.Count(), 0);
    EXPECT_FALSE(table->AutoFilter.Active());
    EXPECT_TRUE(table->QueryTable.Empty());
    EXPECT_EQ(table->Id, 4);
    EXPECT_EQ(table->Name, u"T");
    EXPECT_EQ(table->DisplayName, u"Shown");
    EXPECT_EQ(table->DataDxfId, u"2");
    // A1:B3 is still in place: its last column is 1, and B3, column 1 and row 2, is hit.
    EXPECT_EQ(table->Ref.Col2, 1);
    EXPECT_TRUE(table->Hit(1, 2));
}

} // namespace
