// The autofilter: its filter-database name, custom conditions written
// locale-free, and the pass test of a column for texts, numbers and
// Booleans.
#include "workbook/api/XLSAutofilter5.h"

#include <clocale>

#include <gtest/gtest.h>

#include "workbook/api/XLSNames5.h"
#include "workbook_fixture.h"

namespace XLSAutofilter5_test {

using namespace api_test;

namespace {

TEST(Autofilter, AddMakesOneHiddenFilterDatabaseNameAndClearRemovesIt) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Data");
    TXLSAutofilter& filter = *ws.GetAutofilter();
    EXPECT_FALSE(filter.Assigned());
    // Arguments are first column, first row, last column, last row, counted from 0, so 3 and 99
    // become $D$100.
    filter.Add(0, 0, 3, 99);
    TXLSNames& names = *book.GetNames();
    TXc12DefinedName* name = names.FindBuiltIn(bnFilterDatabase, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->Hidden);
    EXPECT_EQ(name->Content, u"'Data'!$A$1:$D$100");
    EXPECT_TRUE(filter.Assigned());
    EXPECT_TRUE(filter.IsFiltered());
    EXPECT_EQ(filter.GetCol2(), 3);
    EXPECT_EQ(filter.GetRow2(), 99);
    // A second Add must rewrite the existing defined name, not make another: the pointer fetched
    // above is read again below and has to show the new area.
    filter.Add(1, 1, 2, 2);
    // Names marked Deleted can still be in the list, so they are left out of the count.
    int32_t count = 0;
    for (int32_t i = 0; i < names.Count(); ++i)
        if (!names.GetItems(i)->Deleted && names.GetItems(i)->BuiltIn == bnFilterDatabase) ++count;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(name->Content, u"'Data'!$B$2:$C$3");
    filter.Clear();
    EXPECT_FALSE(filter.Assigned());
    EXPECT_FALSE(filter.IsFiltered());
}

TEST(Autofilter, NumberConditionsAreWrittenAndReadLocaleFree) {
    // A decimal comma in the process's locale changes nothing.
    const char* saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, since the string returned by setlocale may be overwritten by the next call.
    const std::string restore = saved ? saved : "C";
    // If this locale is not installed, the call returns null and changes nothing; the test then
    // runs with the previous locale and its expectations still hold.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    DARAViroZuzudER5 book;
    TXLSAutofilter& filter = *book.GetItems(0)->GetAutofilter();
    filter.Add(0, 0, 0, 10);
    TXLSAutofilterColumn& column = *filter.AddColumn(0);
    column.Add(1.5, 20.25, x12foGreaterThan, x12foLessThan);
    EXPECT_EQ(column.CustomFilters.Filter1.Val, u"1.5");
    EXPECT_EQ(column.CustomFilters.Filter2.Val, u"20.25");
    EXPECT_TRUE(column.CustomFilters.Assigned);
    // Both conditions must now pass: 2.0 lies between 1.5 and 20.25, while 1.5 fails because the
    // comparison is strict.
    column.CustomFilters.And = true;
    EXPECT_TRUE(column.Apply(2.0));
    EXPECT_FALSE(column.Apply(1.5));
    std::setlocale(LC_NUMERIC, restore.c_str());
}

TEST(Autofilter, ConditionsTable) {
    // Conditions are listed as value and operator pairs, but Add takes both values first. An empty
    // second value means there is no second condition, so "not equal" rejects 10 although the two
    // are joined by "or". With "or", 25 passes through the first condition alone and 5 through the
    // second. A condition text that is no number matches no number.
    struct Case {
        const char* what;
        const char16_t* v1;
        TXc12FilterOperator op1;
        const char16_t* v2;
        TXc12FilterOperator op2;
        bool both;
        double value;
        bool passes;
    } cases[] = {
        {"and passes 15", u"10", x12foGreaterThan, u"20", x12foLessThan, true, 15, true},
        {"and rejects 25", u"10", x12foGreaterThan, u"20", x12foLessThan, true, 25, false},
        {"or passes 25", u"10", x12foGreaterThan, u"20", x12foLessThan, false, 25, true},
        {"or passes 5", u"10", x12foGreaterThan, u"20", x12foLessThan, false, 5, true},
        {"one condition", u"10", x12foLessThanOrEqual, u"", x12foEqual, false, 10, true},
        {"not equal", u"10", x12foNotEqual, u"", x12foEqual, false, 10, false},
        {"no number", u"ten", x12foEqual, u"", x12foEqual, false, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXLSAutofilterColumn column;
        column.Add(c.v1, c.v2, c.op1, c.op2);
        column.CustomFilters.And = c.both;
        EXPECT_EQ(column.Apply(c.value), c.passes);
    }
}

TEST(Autofilter, TextsCompareCaseSensitivelyValueListsIgnoreCase) {
    TXLSAutofilterColumn column;
    column.Add(u"M", x12foLessThanOrEqual);
    // The text is wrapped explicitly because a bare literal is a pointer, and C++ prefers
    // converting it to bool over building a string object.
    EXPECT_TRUE(column.Apply(UnicodeString(u"K")));
    EXPECT_TRUE(column.Apply(UnicodeString(u"M")));
    EXPECT_FALSE(column.Apply(UnicodeString(u"N")));
    column.Add(u"M", x12foEqual);
    // Conditions respect case: "m" is not equal to "M".
    EXPECT_FALSE(column.Apply(UnicodeString(u"m")));
    column.Filters.Filter = {u"m"};
    EXPECT_TRUE(column.Apply(UnicodeString(u"M")));

    TXLSAutofilterColumn numbers;
    // List entries are read as numbers and compared with a small tolerance, so 0.1 plus 1e-14
    // still matches; "x" is no number and does not disturb the others.
    numbers.Filters.Filter = {u"0.1", u"x"};
    EXPECT_TRUE(numbers.Apply(0.1 + 1e-14));
    EXPECT_FALSE(numbers.Apply(0.2));

    // A column without conditions or list entries passes nothing, whatever the kind of value.
    TXLSAutofilterColumn empty;
    EXPECT_FALSE(empty.Apply(UnicodeString(u"a")));
    EXPECT_FALSE(empty.Apply(1.0));
    EXPECT_FALSE(empty.Apply(true));

    TXLSAutofilterColumn booleans;
    // The entry matches the truth value whatever its case.
    booleans.Filters.Filter = {u"True"};
    EXPECT_TRUE(booleans.Apply(true));
    EXPECT_FALSE(booleans.Apply(false));
    TXLSAutofilterColumn boolCondition;
    // False orders before true, so only true is greater than FALSE.
    boolCondition.Add(u"FALSE", x12foGreaterThan);
    EXPECT_TRUE(boolCondition.Apply(true));
    EXPECT_FALSE(boolCondition.Apply(false));
}

} // namespace

} // namespace XLSAutofilter5_test
