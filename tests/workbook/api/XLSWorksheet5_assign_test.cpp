// Clearing a worksheet, clearing its data, and copying a worksheet of the
// same or of another workbook.
#include <gtest/gtest.h>

#include "tests/workbook/api/workbook_fixture.h"
#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSComments5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSPrintSettings5.h"
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"

namespace XLSWorksheet5_assign_test {

namespace {

using namespace api_test;

// A sheet with something of every kind the worksheet clears or copies.
void Fill(TXLSWorksheet& ws) {
    // Cell arguments are column, then row, both from 0: (0, 1) is A2 and (1, 2) is B3.
    ws.SetAsString(0, 0, u"Key");
    ws.SetAsFloat(0, 1, 2.5);
    ws.SetAsBoolean(1, 1, true);
    ws.SetAsError(2, 1, errDiv0);
    ws.SetAsBlank(3, 1);
    // The tags give the text font runs, which the assign test later expects to be missing from the
    // copy.
    ws.SetAsSimpleTags(0, 2, u"<b>rich</b> text");
    ws.SetAsFormula(1, 2, u"A2*2");
    // Nothing here calculates, so the results are stored by hand and match the formulas: A2 holds
    // 2.5, so A2*2 is 5, and A1&"!" is "Key!". The assign test compares these stored values.
    ws.SetAsNumFormulaValue(1, 2, 5);
    ws.SetAsFormula(2, 2, u"A1&\"!\"");
    ws.SetAsStrFormulaValue(2, 2, u"Key!");
    // Gives one cell a format of its own, so that comparing format indexes means more than
    // comparing defaults.
    ws.GetCell(0, 1)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
    ws.GetRows()->GetItems(1)->SetHeight(600);
    ws.GetColumns()->GetItems(4)->SetWidth(5000);
    ws.MergeCells(5, 5, 6, 6);
    ws.SetAsHyperlink(0, 3, u"https://example.com");
    ws.GetComments()->Add(1, 1, u"Ann", u"Note");
    // The validation is built directly in the model, not through the worksheet's API.
    TXc12DataValidation& dv = *ws.Xc12Sheet()->DataValidations->AddDV();
    dv.Sqref.Add(0, 4, 0, 9);
    dv.Type = x12dvtWhole;
    dv.Formula1 = u"10";
    TXLSConditionalFormat& cf = *ws.GetConditionalFormats()->AddCF();
    cf.SQRef.Add(0, 1, 0, 9);
    TXc12CfRule& rule = *cf.CfRules.Add();
    rule.Type = x12ctCellIs;
    rule.Operator = x12cfoGreaterThan;
    rule.SerFormulas(0, u"1");
    cf.SetStyle(rule, Xc12FontStyleBit(xfsBold), RGBColorToXc12(0xFF0000));
    // The filter also puts a built-in name for its range into the workbook's name list, so
    // clearing and copying have to deal with that list as well.
    ws.GetAutofilter()->Add(0, 0, 2, 9);
    ws.GetAutofilter()->AddColumn(0)->Add(u"x", x12foEqual);
    TXLSPrintSettings& print = *ws.GetPrintSettings();
    print.PrintArea(0, 0, 3, 9);
    // Set in centimetres but read back in inches, so the tests compare with 5 / 2.54, about 1.97.
    print.SetMarginLeftCm(5);
    ws.FreezePanes(0, 1);
    ws.GetProtection()->SetPasswordString(u"pw");
    ws.GetSelectedAreas()->CursorCell(2, 2);
}

// Tells whether the built-in name exists for the sheet at this index: 1 if it does, 0 if not. It
// does not count duplicates.
size_t NameCount(DARAViroZuzudER5& book, TXc12BuiltInName kind, int32_t sheet) {
    return book.GetNames()->FindBuiltIn(kind, sheet) ? 1 : 0;
}

TEST(WorksheetClear, EveryFeatureGoesTheNameStays) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Data");
    Fill(ws);
    ws.Clear();
    // The model is read beside the API, so that something hidden from the API but still stored
    // would be noticed.
    TXc12DataWorksheet& model = *ws.Xc12Sheet();
    EXPECT_EQ(ws.GetName(), u"Data");
    EXPECT_TRUE(ws.IsEmpty());
    EXPECT_EQ(model.Columns.Count(), 0);
    EXPECT_EQ(model.MergedCells->Count(), 0);
    EXPECT_EQ(model.Hyperlinks->Count(), 0);
    EXPECT_EQ(ws.GetComments()->Count(), 0);
    EXPECT_EQ(model.DataValidations->Count(), 0);
    EXPECT_EQ(model.ConditionalFormatting->Count(), 0);
    EXPECT_FALSE(ws.GetAutofilter()->Active());
    EXPECT_FALSE(ws.GetAutofilter()->Assigned());
    // The print area is kept as a name of the workbook, outside the sheet, so clearing the sheet
    // has to remove it there.
    EXPECT_EQ(NameCount(book, bnPrintArea, 0), 0u);
    // Only shows that the 5 cm margin is gone; the default itself is not pinned down.
    EXPECT_NE(ws.GetPrintSettings()->GetMarginLeft(), 5 / 2.54);
    EXPECT_EQ(ws.GetPane()->GetSplitRowY(), 0);
    EXPECT_FALSE(ws.GetProtection()->GetSheet());
    // A cleared sheet still has one selected area, with its cursor back at column 0 instead of the
    // 2 set by Fill. The assertion guards the read of the active column.
    ASSERT_EQ(ws.GetSelectedAreas()->Count(), 1);
    EXPECT_EQ(ws.GetSelectedAreas()->GetActiveCol(), 0);
    EXPECT_EQ(ws.GetRows()->GetItems(1)->GetHeight(), TXLSRow::DefaultHeight);
    // A cleared sheet is written and read like a new one.
    TMemoryStream stream;
    book.SaveToStream(stream);
    DARAViroZuzudER5 read;
    // Saving leaves the position behind the written data, so it is set back before the load.
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    EXPECT_TRUE(read.GetItems(0)->IsEmpty());
}

TEST(WorksheetClear, ClearDataKeepsViewsPrintSettingsAndProtection) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    Fill(ws);
    ws.ClearData();
    TXc12DataWorksheet& model = *ws.Xc12Sheet();
    EXPECT_TRUE(ws.IsEmpty());
    EXPECT_EQ(model.Columns.Count(), 0);
    EXPECT_EQ(model.MergedCells->Count(), 0);
    EXPECT_EQ(model.Hyperlinks->Count(), 0);
    EXPECT_EQ(ws.GetComments()->Count(), 0);
    EXPECT_EQ(model.DataValidations->Count(), 0);
    EXPECT_EQ(model.ConditionalFormatting->Count(), 0);
    // The filter counts as data and goes, although the print area, also held as a workbook name,
    // stays.
    EXPECT_FALSE(ws.GetAutofilter()->Assigned());
    EXPECT_EQ(ws.GetRows()->GetItems(1)->GetHeight(), TXLSRow::DefaultHeight);
    // What stays.
    EXPECT_EQ(NameCount(book, bnPrintArea, 0), 1u);
    EXPECT_DOUBLE_EQ(ws.GetPrintSettings()->GetMarginLeft(), 5 / 2.54);
    EXPECT_EQ(ws.GetPane()->GetPaneType(), ptFrozen);
    EXPECT_TRUE(ws.GetProtection()->GetSheet());
}

TEST(WorksheetAssign, WithinTheWorkbookEverythingButPrintSettingsAndViews) {
    DARAViroZuzudER5 book;
    book.Add();
    TXLSWorksheet& source = *book.GetItems(0);
    TXLSWorksheet& dest = *book.GetItems(1);
    Fill(source);
    // This cell and the comment below lie where the source has nothing. They have to vanish, which
    // shows that Assign replaces the content and does not merge it.
    dest.SetAsString(9, 9, u"old");
    dest.GetComments()->Add(9, 9, u"old comment");
    dest.Assign(source);

    EXPECT_EQ(dest.GetCellType(9, 9), xctNone);
    // One cell of each kind made by Fill: texts, number, boolean, error, blank and both formulas.
    for (const auto& [col, row] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}}) {
        EXPECT_EQ(dest.GetCellType(col, row), source.GetCellType(col, row)) << col << "," << row;
        EXPECT_EQ(U8(dest.GetAsString(col, row)), U8(source.GetAsString(col, row)));
        // One workbook: the same format indexes.
        EXPECT_EQ(CellXF(dest, col, row), CellXF(source, col, row)) << col << "," << row;
    }
    EXPECT_EQ(U8(dest.GetAsFormula(1, 2)), "A2*2");
    // The stored result comes along with the formula, as nothing has calculated in this test.
    EXPECT_EQ(dest.GetAsFloat(1, 2), 5);
    // The text comes without its font runs.
    const TXc12FontRun* runs = nullptr;
    // Starts at -1, so that a 0 afterwards must have been written by GetString.
    int32_t runCount = -1;
    dest.Cells()->GetString(dest.Cells()->FindCell(0, 2), runs, runCount);
    EXPECT_EQ(runCount, 0);
    EXPECT_EQ(dest.GetRows()->GetItems(1)->GetHeight(), 600);
    EXPECT_EQ(dest.GetColumns()->GetItems(4)->GetWidth(), 5000);
    TXc12DataWorksheet& model = *dest.Xc12Sheet();
    EXPECT_EQ(model.MergedCells->Count(), 1);
    EXPECT_EQ(dest.GetAsHyperlink(0, 3), u"https://example.com");
    // Exactly one comment: Ann's has come and the destination's old one is gone.
    ASSERT_EQ(dest.GetComments()->Count(), 1);
    EXPECT_EQ(dest.GetComments()->GetAsPlainText(1, 1), u"Ann:\rNote");
    EXPECT_EQ(model.DataValidations->Count(), 1);
    EXPECT_EQ(model.ConditionalFormatting->Count(), 1);
    ASSERT_TRUE(dest.GetAutofilter()->Active());
    EXPECT_EQ(dest.GetAutofilter()->GetCol2(), 2);
    EXPECT_EQ(dest.GetAutofilter()->FilterColumns.Count(), 1);
    // The copied filter has its own built-in name, tied to the destination's index 1.
    EXPECT_EQ(NameCount(book, bnFilterDatabase, 1), 1u);
    // Not copied: print settings, panes, protection.
    EXPECT_EQ(NameCount(book, bnPrintArea, 1), 0u);
    EXPECT_NE(dest.GetPane()->GetPaneType(), ptFrozen);
    EXPECT_FALSE(dest.GetProtection()->GetSheet());
}

TEST(WorksheetAssign, FromAnotherWorkbookFormatsAndNamesComeAlong) {
    DARAViroZuzudER5 other;
    TXLSWorksheet& source = *other.GetItems(0);
    source.SetName(u"Src");
    source.SetAsFloat(0, 0, 1);
    source.GetCell(0, 0)->SetFontStyle(Xc12FontStyleBit(xfsBold));
    source.SetAsFloat(1, 0, 2);
    source.GetCell(1, 0)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
    source.GetRows()->GetItems(0)->SetHeight(450);
    source.GetColumns()->GetItems(1)->SetWidth(3000);
    other.Add()->SetName(u"More");
    // The last argument is -1 for a name of the whole workbook, or the index of the sheet it
    // belongs to. The four names take different ways through Assign: Rate is new, Local belongs to
    // the sheet, Mine exists in both workbooks and Elsewhere points to a sheet that is not copied.
    other.GetNames()->Add(u"Rate", u"Src!$A$1", -1);
    other.GetNames()->Add(u"Local", u"Src!$B$1", 0);
    other.GetNames()->Add(u"Mine", u"Src!$B$1", -1);
    other.GetNames()->Add(u"Elsewhere", u"More!$A$1", -1);
    source.GetComments()->Add(0, 0, u"Bob", u"from afar");

    DARAViroZuzudER5 book;
    TXLSWorksheet& dest = *book.GetItems(0);
    // The cell only serves to bring a bold format into the destination before the copy, equal to
    // the one on the source's first cell.
    dest.SetAsFloat(5, 5, 0);
    dest.GetCell(5, 5)->SetFontStyle(Xc12FontStyleBit(xfsBold));
    const int32_t bold = CellXF(dest, 5, 5);
    book.GetNames()->Add(u"Mine", u"Sheet1!$F$6", -1);
    // Counted after the bold format was made. Of the source's two formats only the italic one is
    // new, so the count has to grow by exactly one.
    const int32_t xfsBefore = book.GetManager()->FStyleSheet->FXFs->Count();
    dest.Assign(source);

    // An equal format is reused, another one is added.
    EXPECT_EQ(CellXF(dest, 0, 0), bold);
    EXPECT_EQ(book.GetManager()->FStyleSheet->FXFs->Count(), xfsBefore + 1);
    EXPECT_EQ(XF(book, CellXF(dest, 1, 0))->GetFont()->GetStyle(), Xc12FontStyleBit(xfsItalic));
    EXPECT_EQ(dest.GetRows()->GetItems(0)->GetHeight(), 450);
    EXPECT_EQ(dest.GetColumns()->GetItems(1)->GetWidth(), 3000);
    EXPECT_EQ(dest.GetComments()->GetAsPlainText(0, 0), u"Bob:\rfrom afar");
    // The names this workbook lacks are added, references to the source
    // sheet made to this one; its own names stay; a name on a sheet this
    // workbook lacks is left out with a warning.
    TXLSNames& names = *book.GetNames();
    ASSERT_NE(names.Find(u"Rate"), nullptr);
    EXPECT_EQ(names.Find(u"Rate")->GetDefinition(), u"Sheet1!$A$1");
    EXPECT_EQ(names.Find(u"Mine")->GetDefinition(), u"Sheet1!$F$6");
    // The name stays local to the sheet: it is found at index 0, where the destination stands.
    EXPECT_GE(names.FindIdInSheet(u"Local", 0), 0);
    EXPECT_EQ(names.Find(u"Elsewhere"), nullptr);
    // The one warning is for Elsewhere; keeping this workbook's own Mine adds none.
    ASSERT_EQ(book.Errors().GetWarningCount(), 1);

    // The workbook is written and read back as it stands.
    TMemoryStream stream;
    book.SaveToStream(stream);
    DARAViroZuzudER5 read;
    stream.SetPosition(0);
    read.LoadFromStream(stream);
    EXPECT_EQ(read.GetItems(0)->GetAsFloat(1, 0), 2);
    // Compared by font style and not by format index, since indexes need not be the same after
    // writing and reading.
    EXPECT_EQ(XF(read, CellXF(*read.GetItems(0), 0, 0))->GetFont()->GetStyle(),
              Xc12FontStyleBit(xfsBold));
}

// A formula copied as text (a sheet assigned within the workbook or from
// another one, cells copied from another workbook) is written as the file
// needs it: an external book by its number among the links, not by the name
// the formula shows.
TEST(WorksheetAssign, CopiedFormulasReachTheFileInItsOwnForm) {
    // Saves the workbook, loads it into a second one and returns the formula text of B2 straight
    // from the cell store. GetAsFormula would show the external book by name and hide the form
    // that the file holds.
    const auto fileFormula = [](DARAViroZuzudER5& book, int32_t sheet) {
        TMemoryStream stream;
        book.SaveToStream(stream);
        stream.SetPosition(0);
        DARAViroZuzudER5 back;
        back.LoadFromStream(stream);
        return U8(TXLSCellMMU::GetFormula(back.GetItems(sheet)->Cells()->FindCell(1, 1)));
    };
    DARAViroZuzudER5 source;
    source.GetItems(0)->SetAsFormula(1, 1, u"[Prices.xlsx]Sheet1!A1+1");
    ASSERT_EQ(U8(source.GetItems(0)->GetAsFormula(1, 1)), "[Prices.xlsx]Sheet1!A1+1");
    // Asserted on the source first, because the copies below mean nothing if the original is not
    // written this way.
    ASSERT_EQ(fileFormula(source, 0), "[1]Sheet1!A1+1");

    source.Add()->Assign(*source.GetItems(0));
    EXPECT_EQ(fileFormula(source, 1), "[1]Sheet1!A1+1") << "assigned within the workbook";

    // This workbook starts without links, so the copied formula's book has to become its first
    // one, number 1.
    DARAViroZuzudER5 other;
    other.GetItems(0)->Assign(*source.GetItems(0));
    EXPECT_EQ(fileFormula(other, 0), "[1]Sheet1!A1+1") << "assigned from another workbook";

    DARAViroZuzudER5 cells;
    // Copies A1:D4 to the same place on sheet 0, so B2 stays B2 and its reference to A1 reads the
    // same.
    cells.CopyCells(source, 0, 0, 0, 3, 3, 0, 0, 0, false);
    EXPECT_EQ(fileFormula(cells, 0), "[1]Sheet1!A1+1") << "cells from another workbook";
    // Through the API the number is shown as the book's name again, so the link itself came with
    // the cells and not just the formula's text.
    EXPECT_EQ(U8(cells.GetItems(0)->GetAsFormula(1, 1)), "[Prices.xlsx]Sheet1!A1+1");
}

} // namespace

} // namespace XLSWorksheet5_assign_test
