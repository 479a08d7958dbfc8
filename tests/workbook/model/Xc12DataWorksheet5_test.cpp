// The worksheet models: the sheet list's ids, positions and lookups, a
// sheet's Clear, quoting of sheet names in references and the small sheet
// records.
#include "workbook/model/Xc12DataWorksheet5.h"

#include <gtest/gtest.h>

#include "tests/workbook/model/model_fixture.h"

using model_test::Model;

namespace {

TEST(Worksheets, AddGivesTheIdOrTheNextNumber) {
    Model m;
    TXc12DataWorksheets& sheets = *m.manager.FWorksheets;
    EXPECT_EQ(sheets.Add(-1)->SheetId, 1);
    EXPECT_EQ(sheets.Add(4)->SheetId, 4);
    EXPECT_EQ(sheets.Add(-1)->SheetId, 3);
    EXPECT_EQ(sheets.GetItems(2)->GetIndex(), 2);
    EXPECT_EQ(sheets.GetItems(2)->Cells->SheetIndex(), 2);
}

TEST(Worksheets, InsertRenumbersTheSheets) {
    Model m;
    TXc12DataWorksheets& sheets = *m.manager.FWorksheets;
    TXc12DataWorksheet* a = sheets.Add(-1);
    TXc12DataWorksheet* b = sheets.Add(-1);
    TXc12DataWorksheet* first = sheets.Insert(0);
    EXPECT_EQ(first->SheetId, 3);
    EXPECT_EQ(first->GetIndex(), 0);
    EXPECT_EQ(a->GetIndex(), 1);
    EXPECT_EQ(b->GetIndex(), 2);
    EXPECT_EQ(sheets.GetItems(0), first);
    EXPECT_EQ(sheets.Insert(3)->GetIndex(), 3);
    EXPECT_THROW(sheets.Insert(9), VURORException);
}

TEST(Worksheets, FindIgnoresCaseAndFindsTheOwnerOfACellStore) {
    Model m;
    TXc12DataWorksheets& sheets = *m.manager.FWorksheets;
    sheets.Add(-1)->Name = u"SHEET1";
    sheets.Add(-1)->Name = u"Łódź";
    EXPECT_EQ(sheets.Find(u"sheet1"), 0);
    EXPECT_EQ(sheets.Find(u"ŁÓDŹ"), 1);
    EXPECT_EQ(sheets.Find(u"Sheet2"), -1);
    EXPECT_EQ(sheets.FindSheetFromCells(sheets.GetItems(1)->Cells.get()), sheets.GetItems(1));
    TXLSCellMMU other(0, m.manager.FSST.get(), m.manager.FStyleSheet.get());
    EXPECT_EQ(sheets.FindSheetFromCells(&other), nullptr);
}

TEST(Worksheets, ClearingTheListClearsSharedStringsAndStyles) {
    Model m;
    TXc12DataWorksheet* sheet = m.manager.FWorksheets->Add(-1);
    sheet->Cells->StoreString(0, 0, 0, u"text");
    m.manager.FStyleSheet->FFonts->Add()->SetName(u"Arial");
    m.manager.FWorksheets->Clear();
    EXPECT_EQ(m.manager.FWorksheets->Count(), 0);
    EXPECT_EQ(m.manager.FSST->GetTotalCount(), 0);
    EXPECT_EQ(m.manager.FStyleSheet->FFonts->Count(), 1);
}

TEST(Worksheet, ClearLeavesOneDefaultViewAndKeepsTheIdentity) {
    Model m;
    TXc12DataWorksheet& s = *m.manager.FWorksheets->Add(7);
    s.Name = u"Data";
    s.RId = u"rId3";
    s.State = x12vHidden;
    s.SheetViews.Add()->ZoomScale = 50;
    s.SheetViews.Add();
    s.SheetViews.GetItems(0)->ShowGridLines = false;
    s.Cells->StoreFloat(2, 3, 0, 1.0);
    s.Columns.Add()->Width = 12;
    s.Comments.Add()->SetCol(1);
    s.Comments.Authors.Add(u"A");
    s.Hyperlinks->Add();
    s.MergedCells->Add(SetCellArea(0, 0, 1, 1));
    s.ConditionalFormatting->AddCF();
    s.DataValidations->AddDV();
    s.DataValidations->XWindow = 100;
    s.Scenarios.Add();
    s.Scenarios.Current = 2;
    s.Scenarios.Show = 1;
    s.PageMargins.Left = 2;
    s.VmlDrawingRels.push_back({u"type", u"target", u"rId1", otmInternal});
    EXPECT_EQ(s.SortState.SortMethod, x12smStroke); // as constructed
    s.Clear();
    ASSERT_EQ(s.SheetViews.Count(), 1);
    EXPECT_TRUE(s.SheetViews.GetItems(0)->ShowGridLines);
    EXPECT_EQ(s.SheetViews.GetItems(0)->ZoomScale, 100);
    EXPECT_FALSE(s.Cells->FindCell(2, 3).Data);
    EXPECT_EQ(s.Columns.Count() + s.Comments.Count() + s.Comments.Authors.Count() +
                  s.Hyperlinks->Count() + s.MergedCells->Count() +
                  s.ConditionalFormatting->Count() + s.DataValidations->Count() +
                  s.Scenarios.Count() + int32_t(s.VmlDrawingRels.size()),
              0);
    EXPECT_EQ(s.DataValidations->XWindow, 0);
    EXPECT_EQ(s.Scenarios.Current, 2); // the scenario list's own fields stay
    EXPECT_EQ(s.Scenarios.Show, 1);
    EXPECT_EQ(s.PageMargins.Left, 0.7);
    EXPECT_EQ(s.SortState.SortMethod, x12smNone);
    EXPECT_EQ(s.Name, u"Data");
    EXPECT_EQ(s.RId, u"rId3");
    EXPECT_EQ(s.SheetId, 7);
    EXPECT_EQ(s.State, x12vHidden);
}

TEST(Worksheet, QuotedNameAsTheSheetPartOfAReference) {
    struct Case {
        const char16_t* name;
        const char16_t* quoted;
    } cases[] = {
        {u"Sales", u"Sales"},
        {u"Sheet1", u"Sheet1"},
        {u"", u""},
        {u"My Sheet", u"'My Sheet'"},
        {u"Data_2019", u"'Data_2019'"},
        {u"Bob's", u"'Bob''s'"}, // an apostrophe is doubled
        {u"2019", u"'2019'"},    // a leading digit
        {u"1Q", u"'1Q'"},
        {u"A1", u"'A1'"}, // reads as a cell reference
        {u"xfd1048576", u"'xfd1048576'"},
        {u"ABCD1", u"ABCD1"}, // four letters: no column
        {u"R1C1", u"'R1C1'"}, // reads as an R1C1 reference
        {u"R", u"'R'"},
        {u"rc", u"'rc'"},
        {u"Rate", u"Rate"},
        {u"TRUE", u"'TRUE'"}, // reads as a logical value
        {u"false", u"'false'"},
        {u"Zażółć", u"'Zażółć'"},
    };
    Model m;
    TXc12DataWorksheet& sheet = *m.manager.FWorksheets->Add(-1);
    for (const Case& c : cases) {
        sheet.Name = c.name;
        EXPECT_EQ(sheet.GetQuotedName(), c.quoted);
    }
}

TEST(Worksheet, SheetRecords) {
    TXc12SheetProtection protection;
    protection.SetPasswordAsString(u"abc");
    EXPECT_EQ(protection.Password, MakePasswordHash(u"abc"));
    EXPECT_NE(protection.Password, 0);
    Tx12InputCells cells;
    TXc12InputCell* cell = cells.Add(u"C5");
    EXPECT_EQ(cell->Col, 2);
    EXPECT_EQ(cell->Row, 4);
    EXPECT_EQ(cells.Add(u"?")->Col, 0);
    TXc12CellSmartTags tags;
    tags.Ref.SetAsString(u"B2");
    tags.Add()->Add()->Key = u"k";
    TXc12SmartTags all;
    all.Add()->Assign(tags);
    EXPECT_EQ(all.GetItems(0)->Ref.GetAsString(), u"B2");
    EXPECT_EQ(all.GetItems(0)->GetItems(0)->GetItems(0)->Key, u"k");
    tags.Clear();
    EXPECT_EQ(tags.Count(), 0);
    EXPECT_EQ(tags.Ref.GetAsString(), u"A1");
    EXPECT_THROW(all.GetItems(1), VURORException);
}

TEST(Worksheet, DimensionIsTheCellStores) {
    Model m;
    TXc12DataWorksheet& sheet = *m.manager.FWorksheets->Add(-1);
    sheet.SetDimension(SetCellArea(1, 2, 3, 4));
    TXLSCellArea area = sheet.Cells->Dimension();
    EXPECT_EQ(area.Col1, 1);
    EXPECT_EQ(area.Row2, 4);
    EXPECT_EQ(sheet.GetDimension().Row1, 2);
}

} // namespace
