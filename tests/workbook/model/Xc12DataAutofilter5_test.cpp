// Autofilters, filter columns, custom filters and sort states.
#include "workbook/model/Xc12DataAutofilter5.h"

#include <gtest/gtest.h>

#include "tests/workbook/model/model_fixture.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

using model_test::Model;

namespace {

TEST(AutoFilter, ActiveOnceItHasARange) {
    TXLSClassFactoryImpl factory;
    TXc12AutoFilter filter(&factory);
    EXPECT_FALSE(filter.Active());
    // The range text is one-based and the stored area zero-based: A1:C10 becomes columns 0 to 2
    // and rows 0 to 9. Setting Ref is enough to make the filter active; no filter column is
    // needed.
    filter.Ref = AreaStrToCellArea(u"A1:C10");
    EXPECT_TRUE(filter.Active());
    filter.Clear();
    EXPECT_FALSE(filter.Active());
}

TEST(AutoFilter, RemoveFreesOnlyTheFirstColumnWithTheId) {
    TXLSClassFactoryImpl factory;
    TXc12FilterColumns columns(&factory);
    columns.Add()->ColId = 1;
    columns.Add()->ColId = 2;
    columns.Add()->ColId = 2;
    // Marks the second of the two columns with id 2. The ids are now 1, 2, 2 at positions 0, 1, 2;
    // Remove(2) takes position 1, so the marked column moves down from 2 to 1 and its flag proves
    // which one was kept.
    columns.GetItems(2)->HiddenButton = true;
    EXPECT_TRUE(columns.Remove(2));
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns.Find(2), columns.GetItems(1));
    EXPECT_TRUE(columns.Find(2)->HiddenButton);
    EXPECT_FALSE(columns.Remove(7));
    EXPECT_EQ(columns.Find(7), nullptr);
}

TEST(AutoFilter, CustomFilterOperatorsAsText) {
    TXc12CustomFilter filter;
    // The order of these texts is the numeric order of the operator values, so the loop index
    // doubles as the expected value. Reordering either side breaks the check.
    const char16_t* texts[] = {u"=", u"<", u"<=", u"<>", u">=", u">"};
    for (int i = 0; i < 6; ++i) {
        filter.SetOperatorAsString(texts[i]);
        EXPECT_EQ(filter.Operator, i);
        EXPECT_EQ(filter.GetOperatorAsString(), texts[i]);
    }
    filter.SetOperatorAsString(u"<>");
    // An unknown text neither throws nor resets the filter: the operator set by the line before
    // stays in force.
    filter.SetOperatorAsString(u"=>");
    EXPECT_EQ(filter.Operator, x12foNotEqual);
}

TEST(AutoFilter, ClearedPartsAndSortStates) {
    TXc12DynamicFilter dynamic;
    EXPECT_EQ(dynamic.Type, 255);
    TXc12IconFilter icon;
    EXPECT_EQ(icon.IconId, -1);
    TXc12SortCondition condition;
    EXPECT_EQ(condition.DxfId, -1);
    // A new condition's area is all zeros, which reads as cell A1. A cleared sort state below uses
    // -1 for its column instead, so the two kinds of empty area must not be tested the same way.
    EXPECT_EQ(condition.Ref.Col1, 0);
    EXPECT_EQ(condition.Ref.Row2, 0);
    // A new sort state is not cleared until its owner clears it.
    TXc12SortState state;
    EXPECT_EQ(state.SortMethod, x12smStroke);
    EXPECT_EQ(state.Ref.Col1, 0);
    state.Clear();
    EXPECT_EQ(state.SortMethod, x12smNone);
    EXPECT_EQ(state.Ref.Col1, -1);
    TXLSClassFactoryImpl factory;
    TXc12AutoFilter filter(&factory);
    // The autofilter clears the sort state it owns while it is being built, so here x12smNone is
    // seen without a call to Clear.
    EXPECT_EQ(filter.SortState.SortMethod, x12smNone);
}

TEST(AutoFilter, AssignReplacesTheColumnsAndCopiesColourFilters) {
    Model m;
    TXLSClassFactoryImpl& factory = m.factory;
    TXc12AutoFilter source(&factory), copy(&factory);
    // This column must be gone after Assign. If Assign appended instead of replacing, the copy
    // would end with two columns, ids 9 and 1.
    copy.FilterColumns.Add()->ColId = 9;
    TXc12FilterColumn* column = source.FilterColumns.Add();
    column->ColId = 1;
    column->Filters.Filter.push_back(u"a");
    column->Filters.Filter.push_back(u"b");
    column->Filters.DateGroupItems.Add()->Year = 2020;
    column->CustomFilters.Filter2.Val = UnicodeString(u"5");
    // The colour filter points at a DXF held by the style sheet's list, which is why this test
    // needs a whole model and not just a class factory.
    column->ColorFilter.DXF = m.manager.FStyleSheet->FDXFs->Add();
    column->ColorFilter.CellColor = false;
    source.SortState.SortConditions.Add()->Descending = true;
    source.Ref = AreaStrToCellArea(u"A1:D9");
    copy.Assign(source);
    ASSERT_EQ(copy.FilterColumns.Count(), 1);
    TXc12FilterColumn* c = copy.FilterColumns.GetItems(0);
    EXPECT_EQ(c->ColId, 1);
    EXPECT_EQ(c->Filters.Filter.size(), 2u);
    EXPECT_EQ(c->Filters.DateGroupItems.GetItems(0)->Year, 2020);
    EXPECT_EQ(c->CustomFilters.Filter2.Val, u"5");
    EXPECT_FALSE(c->ColorFilter.CellColor);
    // Within one workbook the copy gets an equal DXF of its own.
    ASSERT_NE(c->ColorFilter.DXF, nullptr);
    EXPECT_NE(c->ColorFilter.DXF, column->ColorFilter.DXF);
    EXPECT_TRUE(copy.SortState.SortConditions.GetItems(0)->Descending);
    // Row 9 of A1:D9 is stored as 8.
    EXPECT_EQ(copy.Ref.Row2, 8);
    // A colour filter holding another workbook's DXF can not take this one.
    Model other;
    TXc12ColorFilter foreign;
    foreign.DXF = other.manager.FStyleSheet->FDXFs->Add();
    EXPECT_THROW(foreign.Assign(column->ColorFilter), VURORException);
}

// A filter column's and a sort state's extension lists, kept as read, go
// with their copies and are emptied by Clear.
TEST(AutoFilter, ExtensionListsGoWithCopiesAndAreCleared) {
    TXLSClassFactoryImpl factory;
    TXc12AutoFilter source(&factory), copy(&factory);
    const TXc12KeptExtension ext{u"{A}", "<q/>", {}};
    source.FilterColumns.Add()->ExtLst.push_back(ext);
    source.SortState.ExtLst.push_back(ext);
    copy.Assign(source);
    ASSERT_EQ(copy.FilterColumns.GetItems(0)->ExtLst.size(), 1u);
    EXPECT_EQ(copy.FilterColumns.GetItems(0)->ExtLst[0].Uri, u"{A}");
    ASSERT_EQ(copy.SortState.ExtLst.size(), 1u);
    EXPECT_EQ(copy.SortState.ExtLst[0].Xml, "<q/>");
    // Clear empties the column in place. It stays in the list, so position 0 can still be read
    // below.
    copy.FilterColumns.GetItems(0)->Clear();
    copy.SortState.Clear();
    EXPECT_TRUE(copy.FilterColumns.GetItems(0)->ExtLst.empty());
    EXPECT_TRUE(copy.SortState.ExtLst.empty());
}

} // namespace
