// Worksheet structure edits: rows, columns, cells and sheets inserted,
// deleted, copied and moved, with the formulas of every sheet, defined names
// and the objects on cell positions following.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "office_jobs.h"
#include "tests/common/outside_tools.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataTable5.h"
#include "workbook/package/Streams.h"
#include "workbook_fixture.h"

namespace XLSWorksheet5_structure_test {

namespace {

using api_test::U8;

// A workbook of the named sheets.
struct Book {
    explicit Book(std::initializer_list<const char16_t*> names) {
        book.Clear(int32_t(names.size()));
        int32_t i = 0;
        for (const char16_t* name : names)
            book.GetItems(i++)->SetName(name);
    }
    TXLSWorksheet& Sheet(int32_t i) { return *book.GetItems(i); }
    // The formula at the cell as the file would write it; "" when the cell
    // holds no formula.
    std::string Formula(int32_t sheet, int32_t col, int32_t row) {
        TXLSCellMMU& cells = *Sheet(sheet).Cells();
        TXLSCellItem cell;
        if (!cells.FindCell(col, row, cell) || !TXLSCellMMU::IsFormula(cell)) return "";
        if (!TXLSCellMMU::IsFormulaCompiled(cell)) return U8(TXLSCellMMU::GetFormula(cell));
        const uint8_t* ptgs = nullptr;
        int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        return U8(book.Formulas()->DecodeFormula(&cells, sheet, ptgs, size, true));
    }
    void SetFormula(int32_t sheet, int32_t col, int32_t row, const char16_t* text) {
        Sheet(sheet).Cells()->AddFormula(col, row, text, 0.0);
    }
    TXLSNames_Int& Names() { return *book.GetNames(); }

    DARAViroZuzudER5 book;
};

std::string Areas(const TBaseCellAreas& areas) {
    std::string out;
    for (int32_t i = 0; i < areas.Count(); ++i)
        out += (out.empty() ? "" : " ") + U8(areas.GetItems(i)->GetAsString());
    return out;
}

TEST(Structure, FormulasAndNamesFollowInsertedAndDeletedRows) {
    Book b{u"Data", u"Sum"};
    TXLSWorksheet& data = b.Sheet(0);
    for (int32_t row = 0; row < 12; ++row)
        data.SetAsFloat(0, row, row + 1);
    b.SetFormula(0, 2, 0, u"SUM(A1:A5)");
    b.SetFormula(0, 2, 1, u"A3*2+$A$12");
    b.SetFormula(1, 0, 0, u"Data!A4+Data!B10");
    ASSERT_NE(b.Names().Add(u"Total", u"Data!$A$1:$A$5", -1), nullptr);

    data.InsertRows(2, 2);
    EXPECT_EQ(data.GetAsFloat(0, 4), 3); // A3 moved to A5
    EXPECT_EQ(data.GetCellType(0, 2), xctNone);
    EXPECT_EQ(b.Formula(0, 2, 0), "SUM(A1:A7)");
    EXPECT_EQ(b.Formula(0, 2, 1), "A5*2+$A$14");
    EXPECT_EQ(b.Formula(1, 0, 0), "Data!A6+Data!B12");
    EXPECT_EQ(U8(b.Names().Find(u"total")->GetContent()), "Data!$A$1:$A$7");

    data.DeleteRows(2, 3);
    EXPECT_EQ(data.GetAsFloat(0, 2), 3);
    EXPECT_EQ(b.Formula(0, 2, 0), "SUM(A1:A5)");
    EXPECT_EQ(b.Formula(0, 2, 1), "A3*2+$A$12");
    EXPECT_EQ(b.Formula(1, 0, 0), "Data!A4+Data!B10");
    EXPECT_EQ(U8(b.Names().Find(u"Total")->GetContent()), "Data!$A$1:$A$5");

    // Deleting the row a reference points at leaves a reference error; an
    // area losing one row shrinks.
    data.DeleteRows(3, 3);
    EXPECT_EQ(b.Formula(0, 2, 0), "SUM(A1:A4)");
    EXPECT_EQ(b.Formula(1, 0, 0), "#REF!+Data!B9");
}

TEST(Structure, ColumnsInsertedAndDeleted) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    b.SetFormula(0, 0, 10, u"SUM(B1:B5)+C1");
    b.SetFormula(0, 5, 10, u"SUM(A1:D1)");
    s.DeleteColumns(1, 1);
    EXPECT_EQ(b.Formula(0, 0, 10), "SUM(#REF!)+B1");
    EXPECT_EQ(b.Formula(0, 4, 10), "SUM(A1:C1)");
    s.InsertColumns(1, 2);
    EXPECT_EQ(b.Formula(0, 0, 10), "SUM(#REF!)+D1");
    EXPECT_EQ(b.Formula(0, 6, 10), "SUM(A1:E1)");
    // Nothing for an empty range or a count below 1.
    s.DeleteColumns(3, 2);
    s.InsertColumns(0, 0);
    EXPECT_EQ(b.Formula(0, 6, 10), "SUM(A1:E1)");
}

// Deleting columns goes through the column collection: a record the
// deleted columns cut in two keeps its two parts apart, and a formatted
// record that goes gives back its use of the format.
TEST(Structure, DeletedColumnsLeaveTheColumnRecordsAsTheColumnsLeaveThem) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXLSColumns& cols = *s.GetColumns();
    cols.SetColWidth(2, 9, 1000);
    cols.SetColWidth(10, 10, 2000);
    cols.GetItems(12)->SetCellColorRGB(0xFF0000); // a formatted record 12..12
    const TXc12XF* fill = cols.FindCol(12)->Style;
    ASSERT_EQ(fill->GetRefCount(), 1);
    s.DeleteColumns(3, 4);
    auto records = [&] {
        std::string out;
        const TXc12Columns& list = *cols.FCols;
        for (int32_t i = 0; i < list.Count(); ++i)
            if (const TXc12Column* c = list.GetItems(i))
                out += std::to_string(c->Min) + ".." + std::to_string(c->Max) + ":" +
                       std::to_string(int32_t(c->Width * 256)) + " ";
        return out;
    };
    EXPECT_EQ(records(), "2..2:1000 3..7:1000 8..8:2000 10..10:2340 ");
    s.DeleteColumns(9, 10);
    EXPECT_EQ(records(), "2..2:1000 3..7:1000 8..8:2000 ");
    EXPECT_EQ(fill->GetRefCount(), 0);
}

// A copy of merged areas that would cut a merged area at the destination
// leaves that one as it is and warns (3009); one that cuts nothing is made.
TEST(Structure, CopiedMergesThatCutAMergedAreaWarn) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    auto& merged = *s.Xc12Sheet()->MergedCells;
    s.MergeCells(0, 0, 1, 1); // A1:B2
    s.MergeCells(3, 3, 4, 4); // D4:E5
    b.book.Errors().SetSaveToList(true);
    s.CopyCells(0, 0, 1, 1, 2, 2, CopyCellsBit(ccoCopyMerged)); // to C3:D4, cutting D4:E5
    EXPECT_EQ(Areas(merged), "A1:B2 D4:E5");
    ASSERT_EQ(b.book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(b.book.Errors().ErrorList()[0].Code, 3009);
    s.CopyCells(0, 0, 1, 1, 0, 6, CopyCellsBit(ccoCopyMerged)); // to A7:B8
    EXPECT_EQ(Areas(merged), "A1:B2 D4:E5 A7:B8");
    EXPECT_EQ(b.book.Errors().ErrorList().size(), 1u);
}

TEST(Structure, DeletedRowsLeaveMergesOnTheLastColumnWhole) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    auto& merged = *s.Xc12Sheet()->MergedCells;
    s.MergeCells(0, 5, XLS_MAXCOL, 6); // A6:XFD7, below the deleted rows
    s.MergeCells(3, 1, XLS_MAXCOL, 3); // D2:XFD4, across them
    s.MergeCells(0, 2, 1, 3);          // A3:B4, inside them
    s.MergeCells(2, 20, 4, 21);        // C21:E22
    s.DeleteRows(2, 3);
    EXPECT_EQ(Areas(merged), "A4:XFD5 D2:XFD2 C19:E20");
    // Deleting columns keeps the rows of a merge that reaches the last row.
    s.MergeCells(5, 30, 7, XLS_MAXROW);
    s.DeleteColumns(0, 1);
    EXPECT_EQ(Areas(merged), "A4:XFB5 B2:XFB2 A19:C20 D31:F1048576");
}

TEST(Structure, ObjectsBelowDeletedRowsMoveUp) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXc12DataWorksheet& m = *s.Xc12Sheet();
    auto* dv = static_cast<TXLSDataValidations&>(*m.DataValidations).Add();
    dv->Sqref.Add(1, 1, 1, 9);                                                          // B2:B10
    static_cast<TXLSDataValidations&>(*m.DataValidations).Add()->Sqref.Add(0, 2, 3, 3); // gone
    m.ConditionalFormatting->AddCF()->SQRef.Add(2, 4, 2, 5);                            // C5:C6
    TXc12Hyperlink* link = m.Hyperlinks->Add();
    link->SetSize(0, 19, 0, 19); // A20
    link->Location = u"here";
    m.Hyperlinks->Add()->SetSize(4, 3, 4, 3); // E4, deleted
    TXc12Comment* note = m.Comments.Add();
    note->SetCol(1);
    note->SetRow(10);
    m.Comments.Add()->SetRow(2); // deleted
    m.Autofilter->Ref = SetCellArea(0, 5, 3, 30);

    s.DeleteRows(2, 3);
    ASSERT_EQ(m.DataValidations->Count(), 1);
    EXPECT_EQ(Areas(dv->Sqref), "B2:B8");
    EXPECT_EQ(Areas(m.ConditionalFormatting->GetItems(0)->SQRef), "C3:C4");
    ASSERT_EQ(m.Hyperlinks->Count(), 1);
    EXPECT_EQ(U8(m.Hyperlinks->GetItems(0)->GetAsString()), "A18");
    EXPECT_EQ(U8(m.Hyperlinks->GetItems(0)->Location), "here");
    ASSERT_EQ(m.Comments.Count(), 1);
    EXPECT_EQ(m.Comments.GetItems(0)->Row, 8);
    EXPECT_EQ(U8(CellAreaToAreaStr(m.Autofilter->Ref)), "A4:D29");

    // Inserting columns moves them right; an area across the insert grows.
    s.InsertColumns(1, 1);
    EXPECT_EQ(Areas(dv->Sqref), "C2:C8");
    EXPECT_EQ(Areas(m.ConditionalFormatting->GetItems(0)->SQRef), "D3:D4");
    EXPECT_EQ(m.Comments.GetItems(0)->Col, 2);
    EXPECT_EQ(U8(CellAreaToAreaStr(m.Autofilter->Ref)), "A4:E29");
}

TEST(Structure, FormulasOfValidationsAndConditionalFormatsFollow) {
    Book b{u"S", u"T"};
    TXc12DataWorksheet& m = *b.Sheet(0).Xc12Sheet();
    TXc12DataValidation* dv = m.DataValidations->AddDV();
    dv->Sqref.Add(1, 5, 1, 5); // B6
    dv->Formula1 = u"A6>$C$2";
    dv->Formula2 = u"\"a,b\"";
    TXc12DataValidation* other = b.Sheet(1).Xc12Sheet()->DataValidations->AddDV();
    other->Formula1 = u"COUNTIF(S!A1:A10,A1)";
    TXc12ConditionalFormatting* cf = m.ConditionalFormatting->AddCF();
    cf->SQRef.Add(5, 0, 5, 0);
    TXc12CfRule* rule = cf->CfRules.Add();
    rule->SerFormulas(0, u"SUM($A$1:$A$8)>1");
    b.Sheet(0).InsertRows(3, 2);
    EXPECT_EQ(U8(dv->Formula1), "A8>$C$2");
    EXPECT_EQ(U8(dv->Formula2), "\"a,b\"");
    EXPECT_EQ(U8(other->Formula1), "COUNTIF(S!A1:A12,A1)");
    EXPECT_EQ(U8(rule->GetFormulas(0)), "SUM($A$1:$A$10)>1");
    b.Sheet(0).DeleteColumns(0, 0);
    EXPECT_EQ(U8(dv->Formula1), "#REF!>$B$2");
    EXPECT_EQ(U8(other->Formula1), "COUNTIF(S!#REF!,A1)");
}

TEST(Structure, InsertedRowsAndColumnsTakeTheFormatsBeforeThem) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXLSCellMMU& cells = *s.Cells();
    TXc12XFEditor& editor = b.book.GetManager()->FStyleSheet->XFEditor();
    auto xf = [&](int32_t fmt) {
        editor.BeginEdit(api_test::XF(b.book, 0));
        editor.SetNumberFormat(ExcelStandardNumFormats[fmt]);
        return editor.EndEdit()->GetIndex();
    };
    int32_t rowXF = xf(10), cellXF = xf(2);
    cells.AddRow(4, rowXF);
    cells.StoreFloat(1, 4, cellXF, 5);
    cells.StoreFloat(2, 4, 0, 6);
    cells.StoreFloat(0, 9, 0, 1);
    s.InsertRows(5, 2);
    for (int32_t row : {5, 6}) {
        ASSERT_NE(cells.FindRow(row), nullptr);
        // The row header is packed: its fields are read by value.
        EXPECT_EQ(int32_t(cells.FindRow(row)->Style), rowXF);
        EXPECT_EQ(int32_t(cells.FindRow(row)->Height), int32_t(cells.DefaultRowHeader().Height));
        EXPECT_EQ(s.GetCellType(1, row), xctBlank);
        EXPECT_EQ(cells.GetStyle(1, row), cellXF);
        EXPECT_EQ(s.GetCellType(2, row), xctNone);
    }
    EXPECT_EQ(s.GetAsFloat(0, 11), 1);
    // Row 0 has nothing above it.
    s.InsertRows(0, 1);
    EXPECT_EQ(cells.FindRow(0), nullptr);
    // Columns: the new column gets the cell formats of the column before.
    s.InsertColumns(2, 1);
    EXPECT_EQ(cells.GetStyle(2, 5), cellXF);
    EXPECT_EQ(s.GetAsFloat(3, 5), 6);
    std::vector<UnicodeString> problems;
    EXPECT_TRUE(cells.CheckIntegrity(&problems));
}

TEST(Structure, InsertingPastTheSheetEndIsRefusedUnchanged) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    s.SetAsFloat(0, XLS_MAXROW - 1, 1);
    b.SetFormula(0, 1, 0, u"A1");
    s.Xc12Sheet()->MergedCells->Include(0, 3, 1, 4);
    EXPECT_THROW(s.InsertRows(2, 5), VURORException);
    EXPECT_EQ(s.GetAsFloat(0, XLS_MAXROW - 1), 1);
    EXPECT_EQ(Areas(*s.Xc12Sheet()->MergedCells), "A4:B5");
    EXPECT_EQ(b.Formula(0, 1, 0), "A1");
}

TEST(Structure, CopiesAndMovesOfCells) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    s.SetAsFloat(0, 0, 1);
    s.SetAsFloat(1, 0, 2);
    s.SetAsFloat(0, 1, 3);
    s.SetAsFloat(1, 1, 4);
    // A1:B2 to B2 overlaps itself: worked from the bottom right backwards.
    s.CopyCells(0, 0, 1, 1, 1, 1, CopyCellsBit(ccoCopyValues));
    EXPECT_EQ(s.GetAsFloat(1, 1), 1);
    EXPECT_EQ(s.GetAsFloat(2, 1), 2);
    EXPECT_EQ(s.GetAsFloat(1, 2), 3);
    EXPECT_EQ(s.GetAsFloat(2, 2), 4);
    EXPECT_EQ(s.GetAsFloat(0, 1), 3);

    // Copied formulas are adjusted; moved ones keep their references unless asked.
    b.SetFormula(0, 5, 0, u"A1+$B1");
    s.CopyCell(5, 0, 6, 2, false, false);
    EXPECT_EQ(b.Formula(0, 6, 2), "B3+$B3");
    s.CopyCell(5, 0, 7, 0, false, true); // the cached value only
    EXPECT_EQ(s.GetCellType(7, 0), xctFloat);
    s.MoveCells(5, 0, 5, 0, 5, 4, CopyCellsBit(ccoCopyValues));
    EXPECT_EQ(b.Formula(0, 5, 4), "A1+$B1");
    EXPECT_EQ(s.GetCellType(5, 0), xctNone);
    s.MoveCells(5, 4, 5, 4, 6, 4, CopyCellsBit(ccoCopyValues) | CopyCellsBit(ccoAdjustCells));
    EXPECT_EQ(b.Formula(0, 6, 4), "B1+$B1");

    // Merged cells, validations and hyperlinks of the block go along.
    TXc12DataWorksheet& m = *s.Xc12Sheet();
    s.MergeCells(10, 10, 11, 11);
    m.DataValidations->AddDV()->Sqref.Add(10, 10, 10, 12);
    m.Hyperlinks->Add()->SetSize(11, 10, 11, 10);
    s.CopyCells(10, 10, 11, 11, 20, 20, XLS_COPY_ROWS_COLUMNS);
    EXPECT_EQ(Areas(*m.MergedCells), "K11:L12 U21:V22");
    EXPECT_EQ(Areas(m.DataValidations->GetItems(0)->Sqref), "K11:K13 U21:U22");
    EXPECT_EQ(m.Hyperlinks->Count(), 2);
    s.MoveCells(20, 20, 21, 21, 20, 30, XLS_COPY_ROWS_COLUMNS);
    EXPECT_EQ(Areas(*m.MergedCells), "K11:L12 U31:V32");
    EXPECT_EQ(U8(m.Hyperlinks->GetItems(1)->GetAsString()), "V31");
    // A move that cuts a merged area is refused before anything moves.
    s.SetAsFloat(10, 10, 7);
    EXPECT_ANY_THROW(s.MoveCells(10, 10, 10, 10, 0, 40, XLS_COPY_ROWS_COLUMNS));
    EXPECT_EQ(s.GetAsFloat(10, 10), 7);
}

// A move takes the references along as LibreOffice 7.4's moveRange does (the
// expected texts are its results for the same sheet and moves): what names a
// moved cell, or an area wholly inside the block, names it where it went, the
// moved formulas included; the rest stays, a reference to a cell the block
// now covers too.
const std::pair<const char*, const char16_t*> kMoveSheet[] = {
    {"J1", u"A1+B1"},   {"J2", u"J1+$A$1+J3"}, {"K1", u"J1*2"},       {"K2", u"SUM(J1:J2)"},
    {"K3", u"L5+M6"},   {"K4", u"SUM(J1:J3)"}, {"K5", u"$J$2"},       {"D1", u"A5*2"},
    {"D2", u"SUM(A4:A6)"}, {"D3", u"A10"},     {"B5", u"A5+A1+B4"},
};

TEST(Structure, MovedCellsTakeTheReferencesToThemAlong) {
    const struct {
        const char* move;
        int32_t col1, row1, col2, row2, destCol, destRow; // -1: whole rows
        TCopyCellsOptions options;
        std::vector<std::pair<const char*, const char*>> expected; // cell, formula
    } cases[] = {
        {"J1:J2 to L5", 9, 0, 9, 1, 11, 4, XLS_COPY_ROWS_COLUMNS,
         {{"K1", "L5*2"}, {"K2", "SUM(L5:L6)"}, {"K3", "L5+M6"}, {"K4", "SUM(J1:J3)"},
          {"K5", "$L$6"}, {"L5", "A1+B1"}, {"L6", "L5+$A$1+J3"}, {"D1", "A5*2"},
          {"B5", "A5+A1+B4"}}},
        {"row 5 to row 10", -1, 4, -1, 4, -1, 9, 0,
         {{"D1", "A10*2"}, {"D2", "SUM(A4:A6)"}, {"D3", "A10"}, {"K3", "L10+M6"},
          {"B10", "A10+A1+B4"}, {"K10", "$J$2"}, {"J2", "J1+$A$1+J3"}}},
        {"A1:B2 to A2", 0, 0, 1, 1, 0, 1, XLS_COPY_ROWS_COLUMNS,
         {{"J1", "A2+B2"}, {"J2", "J1+$A$2+J3"}, {"B5", "A5+A2+B4"}, {"D2", "SUM(A4:A6)"}}},
        // Asked to adjust them, the move moves the moved formulas' relative
        // references by the offset, as a copy does; the others follow as above.
        {"J1:J2 to L5, adjusted", 9, 0, 9, 1, 11, 4,
         XLS_COPY_ROWS_COLUMNS | CopyCellsBit(ccoAdjustCells),
         {{"K1", "L5*2"}, {"K5", "$L$6"}, {"L5", "C5+D5"}, {"L6", "L5+$A$1+L7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        Book b{u"S", u"T"};
        TXLSWorksheet& s = b.Sheet(0);
        for (int32_t row = 0; row < 12; ++row) {
            s.SetAsFloat(0, row, row + 1);
            s.SetAsFloat(1, row, 100 + row);
        }
        for (const auto& [ref, formula] : kMoveSheet) {
            int32_t col = 0, row = 0;
            ASSERT_TRUE(RefStrToColRow(api_test::W(ref), col, row));
            b.SetFormula(0, col, row, formula);
        }
        b.SetFormula(1, 0, 0, u"S!J1+S!A5");
        ASSERT_NE(b.Names().Add(u"Block", u"S!$J$1:$J$2", -1), nullptr);
        if (c.col1 < 0)
            s.MoveRows(c.row1, c.row2, c.destRow);
        else
            s.MoveCells(c.col1, c.row1, c.col2, c.row2, c.destCol, c.destRow, c.options);
        for (const auto& [ref, formula] : c.expected) {
            int32_t col = 0, row = 0;
            ASSERT_TRUE(RefStrToColRow(api_test::W(ref), col, row));
            EXPECT_EQ(b.Formula(0, col, row), formula) << ref;
        }
        const bool blockMoved = c.col1 == 9;
        const bool rowMoved = c.col1 < 0;
        EXPECT_EQ(b.Formula(1, 0, 0), blockMoved ? "S!L5+S!A5" : rowMoved ? "S!J1+S!A10" : "S!J1+S!A5");
        EXPECT_EQ(U8(b.Names().Find(u"Block")->GetContent()),
                  blockMoved ? "S!$L$5:$L$6" : "S!$J$1:$J$2");
    }
}

TEST(Structure, AMovedBlockTakesOnlyTheMergedAreasInsideIt) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXc12DataWorksheet& m = *s.Xc12Sheet();
    // C2:N23 shares the moved block's columns but not its rows: it stays.
    s.MergeCells(2, 1, 13, 22);
    s.MergeCells(2, 23, 23, 23);
    s.MoveCells(2, 23, 23, 23, 23, 17, XLS_COPY_ROWS_COLUMNS);
    EXPECT_EQ(Areas(*m.MergedCells), "C2:N23 X18:AS18");
    // An area wholly inside the destination is overwritten and goes.
    s.MergeCells(30, 30, 31, 30);
    s.MoveCells(23, 17, 44, 17, 29, 30, XLS_COPY_ROWS_COLUMNS);
    EXPECT_EQ(Areas(*m.MergedCells), "C2:N23 AD31:AY31");
    // One the destination would cut is refused before anything moves.
    s.SetAsFloat(29, 30, 5);
    EXPECT_ANY_THROW(s.MoveCells(29, 30, 50, 30, 4, 22, XLS_COPY_ROWS_COLUMNS));
    EXPECT_EQ(Areas(*m.MergedCells), "C2:N23 AD31:AY31");
    EXPECT_EQ(s.GetAsFloat(29, 30), 5);
}

TEST(Structure, RowsAndColumnsCopiedMovedAndCleared) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXLSCellMMU& cells = *s.Cells();
    s.SetAsFloat(0, 0, 1);
    b.SetFormula(0, 1, 0, u"A1*2");
    s.GetRows()->GetItems(0)->SetHeight(600);
    s.CopyRows(0, 0, 1);
    EXPECT_EQ(s.GetAsFloat(0, 1), 1);
    EXPECT_EQ(b.Formula(0, 1, 1), "A2*2");
    EXPECT_EQ(s.GetRows()->GetItems(1)->GetHeight(), 600);
    s.CopyRows(1, 1, 1); // onto itself: nothing
    // Moving rows 0..1 one down: the headers go along, nothing is lost.
    s.SetAsFloat(0, 1, 5);
    s.MoveRows(0, 1, 1);
    EXPECT_EQ(s.GetCellType(0, 0), xctNone);
    EXPECT_EQ(s.GetAsFloat(0, 1), 1);
    EXPECT_EQ(s.GetAsFloat(0, 2), 5);
    EXPECT_EQ(s.GetRows()->GetItems(0)->GetHeight(), TXLSRow::DefaultHeight);
    EXPECT_EQ(s.GetRows()->GetItems(1)->GetHeight(), 600);
    EXPECT_EQ(s.GetRows()->GetItems(2)->GetHeight(), 600);
    EXPECT_EQ(b.Formula(0, 1, 1), "A2*2"); // moved with the cell it names

    s.GetColumns()->GetItems(0)->SetWidth(5000);
    s.CopyColumns(0, 0, 3);
    EXPECT_EQ(s.GetAsFloat(3, 1), 1);
    EXPECT_EQ(s.GetColumns()->GetItems(3)->GetWidth(), 5000);
    s.MoveColumns(3, 3, 5);
    EXPECT_EQ(s.GetCellType(3, 1), xctNone);
    EXPECT_EQ(s.GetAsFloat(5, 1), 1);
    EXPECT_EQ(s.GetColumns()->GetItems(3)->GetWidth(), s.GetColumns()->GetDefaultWidth());
    EXPECT_EQ(s.GetColumns()->GetItems(5)->GetWidth(), 5000);

    s.ClearColumns(5, 5);
    EXPECT_EQ(s.GetCellType(5, 1), xctNone);
    EXPECT_EQ(s.GetColumns()->GetItems(5)->GetWidth(), s.GetColumns()->GetDefaultWidth());
    s.ClearRows(1, 2);
    EXPECT_EQ(cells.FindRow(1), nullptr);
    EXPECT_EQ(s.GetCellType(0, 2), xctNone);
    std::vector<UnicodeString> problems;
    EXPECT_TRUE(cells.CheckIntegrity(&problems));
}

TEST(Structure, DeletingAndClearingCells) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXLSCellMMU& cells = *s.Cells();
    TXc12XFEditor& editor = b.book.GetManager()->FStyleSheet->XFEditor();
    editor.BeginEdit(api_test::XF(b.book, 0));
    editor.SetNumberFormat(ExcelStandardNumFormats[2]);
    int32_t xf = editor.EndEdit()->GetIndex();
    cells.StoreFloat(0, 0, xf, 1);
    cells.StoreFloat(1, 0, xf, 2);
    s.ClearCell(0, 0);
    EXPECT_EQ(s.GetCellType(0, 0), xctBlank);
    EXPECT_EQ(cells.GetStyle(0, 0), xf);
    s.DeleteCell(1, 0, DeleteBit(xdoCellValues) | DeleteBit(xdoFormats));
    EXPECT_EQ(s.GetCellType(1, 0), xctNone);
    // A block over every column takes the rows' cells whatever the options.
    s.SetAsFloat(3, 5, 1);
    s.DeleteCells(0, 5, XLS_MAXCOL, 5, DeleteBit(xdoComments));
    EXPECT_EQ(s.GetCellType(3, 5), xctNone);
    // Validations, conditional formats and comments of the block go when asked.
    TXc12DataWorksheet& m = *s.Xc12Sheet();
    m.DataValidations->AddDV()->Sqref.Add(0, 0, 0, 4);
    m.Comments.Add()->SetRow(1);
    s.MergeCells(0, 2, 1, 2);
    s.DeleteCells(0, 0, 1, 2, XLS_DELETE_ALL);
    EXPECT_EQ(Areas(m.DataValidations->GetItems(0)->Sqref), "A4:A5");
    EXPECT_EQ(m.Comments.Count(), 0);
    EXPECT_EQ(m.MergedCells->Count(), 0);
}

// Deleting or clearing a block removes the merged areas within it and cuts
// one it meets to what lies outside; a block that would leave a merged area
// in two or more pieces is refused before any cell changes.
TEST(Structure, DeletedCellsCutTheMergedAreasTheyMeetOrAreRefused) {
    struct Case {
        const char* name;
        int32_t col1, row1, col2, row2;
        const char* merged; // after the delete; "refused" when it is refused
    };
    const Case cases[] = {
        {"the whole area", 1, 1, 3, 3, ""},
        {"more than the area", 0, 0, 4, 4, ""},
        {"its right column and beyond", 3, 1, 4, 3, "B2:C4"},
        {"its top row", 1, 1, 3, 1, "B3:D4"},
        {"its middle cell", 2, 2, 2, 2, "refused"},
        {"a row through it", 0, 2, 4, 2, "refused"},
        {"a corner cell", 1, 1, 1, 1, "refused"},
        {"beside it", 4, 1, 4, 3, "B2:D4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b{u"S"};
        TXLSWorksheet& s = b.Sheet(0);
        for (int32_t row = 0; row <= 4; ++row)
            for (int32_t col = 0; col <= 4; ++col)
                s.SetAsFloat(col, row, 10 * row + col);
        s.MergeCells(1, 1, 3, 3); // B2:D4, keeps B2's value
        s.SetAsFloat(2, 2, 22);
        TXc12DataWorksheet& m = *s.Xc12Sheet();
        if (std::string(c.merged) == "refused") {
            EXPECT_THROW(s.ClearCells(c.col1, c.row1, c.col2, c.row2), VURORException);
            EXPECT_EQ(Areas(*m.MergedCells), "B2:D4");
            EXPECT_EQ(s.GetAsFloat(c.col1, c.row1), 10 * c.row1 + c.col1);
            EXPECT_EQ(s.GetAsFloat(c.col2, c.row2), 10 * c.row2 + c.col2);
            continue;
        }
        s.ClearCells(c.col1, c.row1, c.col2, c.row2);
        EXPECT_EQ(Areas(*m.MergedCells), c.merged);
        EXPECT_NE(s.GetCellType(c.col2, c.row2), xctFloat);
    }
    // Rows cleared across the area's bottom cut it too; a block without the
    // values leaves it.
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    s.MergeCells(1, 1, 3, 3);
    s.DeleteCells(0, 2, 4, 2, DeleteBit(xdoComments));
    EXPECT_EQ(Areas(*s.Xc12Sheet()->MergedCells), "B2:D4");
    s.ClearRows(3, 5);
    EXPECT_EQ(Areas(*s.Xc12Sheet()->MergedCells), "B2:D3");
    // Clearing the sheet's data takes a merged area reaching past the used
    // cells with it.
    s.SetAsFloat(1, 1, 1);
    s.ClearData();
    EXPECT_EQ(s.Xc12Sheet()->MergedCells->Count(), 0);
}

// A hyperlink that a cleared block meets keeps its link on the cells left.
TEST(Structure, AHyperlinkCutByClearedCellsKeepsItsLinkOnTheRest) {
    Book b{u"S"};
    TXLSWorksheet& s = b.Sheet(0);
    TXc12DataWorksheet& m = *s.Xc12Sheet();
    TXc12Hyperlink* link = m.Hyperlinks->Add();
    link->SetSize(0, 0, 2, 0); // A1:C1
    link->SetRawAddress(u"https://example.com/plan");
    link->Tooltip = u"The plan";
    m.Hyperlinks->Add()->SetSize(0, 5, 0, 5); // A6, away from the block
    s.ClearCells(1, 0, 1, 0);
    std::vector<std::string> left;
    for (int32_t i = 0; i < m.Hyperlinks->Count(); ++i) {
        const TXc12Hyperlink& l = *m.Hyperlinks->GetItems(i);
        left.push_back(U8(l.GetAsString()) + " " + U8(l.Address) + " " + U8(l.Tooltip));
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"A1 https://example.com/plan The plan",
                                              "A6  ", "C1 https://example.com/plan The plan"}));
}

TEST(Structure, SheetsInsertedAndDeletedRepairReferences) {
    Book b{u"A", u"B", u"C"};
    b.SetFormula(1, 0, 0, u"A!A1+'C'!B2");
    b.SetFormula(2, 0, 0, u"SUM(A:B!A1)");
    b.SetFormula(2, 1, 0, u"B!A1");
    ASSERT_NE(b.Names().Add(u"OnA", u"A!$A$1", -1), nullptr);
    ASSERT_NE(b.Names().Add(u"OnC", u"'C'!$A$1:$B$2", -1), nullptr);
    ASSERT_NE(b.Names().Add(u"Local", u"1", 2), nullptr);
    ASSERT_NE(b.Names().Add(u"Gone", u"2", 0), nullptr);

    b.book.Insert(1, 2);
    ASSERT_EQ(b.book.Count(), 5);
    EXPECT_EQ(U8(b.Sheet(1).GetName()), "Sheet4");
    EXPECT_EQ(U8(b.Sheet(2).GetName()), "Sheet5");
    EXPECT_EQ(b.Formula(3, 0, 0), "A!A1+'C'!B2");
    EXPECT_EQ(b.Formula(4, 1, 0), "B!A1");
    EXPECT_EQ(U8(b.Names().Find(u"OnC")->GetContent()), "'C'!$A$1:$B$2");
    EXPECT_EQ(b.Names().FindIdInSheet(u"Local", 4), 2);

    b.book.Delete(0, 1);
    ASSERT_EQ(b.book.Count(), 4);
    EXPECT_EQ(b.Formula(2, 0, 0), "#REF!+'C'!B2");
    EXPECT_EQ(b.Formula(3, 1, 0), "B!A1");
    EXPECT_EQ(U8(b.Names().Find(u"OnA")->GetContent()), "#REF!");
    EXPECT_EQ(U8(b.Names().Find(u"OnC")->GetContent()), "'C'!$A$1:$B$2");
    EXPECT_TRUE(b.Names().GetItems(3)->Deleted);
    EXPECT_EQ(b.Names().FindIdInSheet(u"Local", 3), 2);

    b.book.Delete(7, 1); // outside: nothing
    b.book.Insert(-1, 1);
    EXPECT_EQ(b.book.Count(), 4);
    EXPECT_THROW(b.book.Insert(9, 1), VURORException);
}

TEST(Structure, ArrayFormulasFollowTheirCells) {
    Book b{u"S"};
    TXLSCellMMU& cells = *b.Sheet(0).Cells();
    TXLSFormulaHelper& h = cells.FormulaHelper();
    auto store = [&](int32_t col, int32_t row, TXLSCellFormulaType type) {
        h.Clear();
        h.FCol = col;
        h.FRow = row;
        h.FStyle = 0;
        h.FFormulaType = type;
        h.FParentCol = 1;
        h.FParentRow = 1;
        if (type == xcftArray) {
            h.FFormula = u"A1:A2*2";
            h.SetStrTargetRef(u"B2:B3");
        }
        h.SetAsFloat(0);
        cells.StoreFormula();
    };
    store(1, 1, xcftArray);
    store(1, 2, xcftArrayChild);
    b.Sheet(0).InsertRows(0, 2);
    b.Sheet(0).InsertColumns(0, 1);
    TXLSCellItem anchor = cells.FindCell(2, 3);
    ASSERT_NE(TXLSCellMMU::GetFormulaTargetArea(anchor), nullptr);
    cells.RetriveFormula(anchor);
    EXPECT_EQ(U8(h.GetStrTargetRef()), "C4:C5");
    EXPECT_EQ(b.Formula(0, 2, 3), "B3:B4*2");
    // The member finds its anchor where it went.
    EXPECT_EQ(b.Formula(0, 2, 4), "B3:B4*2");
    // Moved whole, the array takes its area along, and its member finds it.
    b.Sheet(0).MoveCells(2, 3, 2, 4, 4, 9, XLS_COPY_ROWS_COLUMNS);
    anchor = cells.FindCell(4, 9);
    ASSERT_NE(TXLSCellMMU::GetFormulaTargetArea(anchor), nullptr);
    cells.RetriveFormula(anchor);
    EXPECT_EQ(U8(h.GetStrTargetRef()), "E10:E11");
    EXPECT_EQ(b.Formula(0, 4, 9), "B3:B4*2");
    EXPECT_EQ(b.Formula(0, 4, 10), "B3:B4*2");
}

TEST(Structure, CopiesAndMovesBetweenSheets) {
    Book b{u"A", u"B"};
    TXLSWorksheet& a = b.Sheet(0);
    TXLSWorksheet& d = b.Sheet(1);
    a.SetAsFloat(0, 0, 1);
    b.SetFormula(0, 1, 0, u"A1*2");
    a.GetRows()->GetItems(0)->SetHeight(600);
    a.GetColumns()->GetItems(0)->SetWidth(5000);
    a.MergeCells(0, 4, 1, 4);
    d.SetAsFloat(2, 4, 9);

    b.book.CopyCells(0, 0, 0, 1, 1, 1, 2, 3, XLS_COPY_ALL); // A1:B2 to C4
    EXPECT_EQ(d.GetAsFloat(2, 3), 1);
    EXPECT_EQ(b.Formula(1, 3, 3), "C4*2");
    EXPECT_EQ(d.GetCellType(2, 4), xctNone); // A2 held no cell
    b.book.CopyCells(0, 0, 4, 1, 4, 1, 0, 8, XLS_COPY_ALL);
    EXPECT_EQ(Areas(*d.Xc12Sheet()->MergedCells), "A9:B9");

    b.book.CopyColumns(0, 0, 0, 1, 5);
    EXPECT_EQ(d.GetAsFloat(5, 0), 1);
    EXPECT_EQ(d.GetColumns()->GetItems(5)->GetWidth(), 5000);
    b.book.MoveRows(0, 0, 0, 1, 10);
    EXPECT_EQ(a.GetCellType(0, 0), xctNone);
    EXPECT_EQ(d.GetAsFloat(0, 10), 1);
    EXPECT_EQ(d.GetRows()->GetItems(10)->GetHeight(), 600);
    EXPECT_EQ(a.GetRows()->GetItems(0)->GetHeight(), TXLSRow::DefaultHeight);

    b.book.CopySheet(0, 1);
    EXPECT_EQ(Areas(*d.Xc12Sheet()->MergedCells), "A5:B5");
    EXPECT_EQ(d.GetColumns()->GetItems(0)->GetWidth(), 5000);
    std::vector<UnicodeString> problems;
    EXPECT_TRUE(d.Cells()->CheckIntegrity(&problems));
}

TEST(Structure, AFormulaThatDoesNotCompileKeepsItsTextAndTheEditGoesOn) {
    Book b{u"S"};
    b.book.Errors().SetSaveToList(true);
    b.SetFormula(0, 0, 0, u"[3]Other!A5+1");
    b.SetFormula(0, 1, 0, u"A5+1");
    b.Sheet(0).InsertRows(1, 1);
    EXPECT_EQ(b.Formula(0, 0, 0), "[3]Other!A5+1");
    EXPECT_EQ(b.Formula(0, 1, 0), "A6+1");
    EXPECT_EQ(b.book.Errors().GetWarningCount() > 0, true);
    bool warned = false;
    for (const auto& item : b.book.Errors().ErrorList())
        warned = warned || U8(item.Text).find("S!A1") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(Structure, CalculatingKeepsTheFormulaAndStoresItsResult) {
    Book b{u"S"};
    b.SetFormula(0, 0, 0, u"1+2");
    b.book.Calculate();
    EXPECT_EQ(b.Formula(0, 0, 0), "1+2");
    EXPECT_EQ(b.book.GetItems(0)->GetAsFloat(0, 0), 3);
}

} // namespace

// ---- tables ---------------------------------------------------------------------------------

namespace {

// Sheet S holds Table1 on A1:D4 (Item, Price, Qty, Total; Total a row
// formula), Table2 on G1:H3 (X, Y), formulas in row 10 and beyond (column J)
// and on sheet R; the name PriceCol is Table1[Price].
struct TableBook : Book {
    TableBook() : Book{u"S", u"R"} {
        TXLSWorksheet& s = Sheet(0);
        AddTable(u"Table1", 0, 0, {u"Item", u"Price", u"Qty", u"Total"}, 4);
        AddTable(u"Table2", 6, 0, {u"X", u"Y"}, 3);
        const char16_t* items[] = {u"a", u"b", u"c"};
        for (int32_t r = 1; r <= 3; ++r) {
            s.SetAsString(0, r, items[r - 1]);
            s.SetAsFloat(1, r, 10.0 * r);
            s.SetAsFloat(2, r, r);
            SetFormula(0, 3, r, u"Table1[[#This Row],[Price]]*Table1[[#This Row],[Qty]]");
        }
        for (int32_t r = 1; r <= 2; ++r) {
            s.SetAsFloat(6, r, r);
            s.SetAsFloat(7, r, 100.0 * r);
        }
        SetFormula(0, 9, 9, u"SUM(Table1[Price])");
        SetFormula(0, 9, 10, u"SUM(Table1[Qty])");
        SetFormula(0, 9, 11, u"SUM(Table1[[#All],[Price]])");
        SetFormula(0, 9, 12, u"SUM(Table2[Y])");
        SetFormula(1, 0, 0, u"SUM(Table1[Price],Table2[Y])");
        Names().Add(u"PriceCol", u"Table1[Price]", -1);
    }
    void AddTable(const char16_t* name, int32_t col, int32_t row,
                  std::initializer_list<const char16_t*> columns, int32_t rows) {
        TXc12Table& t = *Sheet(0).Xc12Sheet()->Tables.Add();
        t.Id = Sheet(0).Xc12Sheet()->Tables.Count();
        t.Name = t.DisplayName = name;
        t.Ref = SetCellArea(col, row, col + int32_t(columns.size()) - 1, row + rows - 1);
        t.AutoFilter.Ref = t.Ref;
        int32_t k = 0;
        for (const char16_t* c : columns) {
            TXc12TableColumn& column = *t.TableColumns.Add();
            column.Id = ++k;
            column.Name = c;
            Sheet(0).SetAsString(col + k - 1, row, c);
        }
    }
    // Each table as "Name Ref col,col,...", with " no header" when it has
    // no header row.
    std::string Tables() {
        std::string out;
        TXc12Tables& tables = Sheet(0).Xc12Sheet()->Tables;
        for (int32_t i = 0; i < tables.Count(); ++i) {
            const TXc12Table& t = *tables.GetItems(i);
            out += (out.empty() ? "" : " | ") + U8(t.Name) + " " + U8(CellAreaToAreaStr(t.Ref));
            for (int32_t c = 0; c < t.TableColumns.Count(); ++c)
                out += (c ? "," : " ") + U8(t.TableColumns.GetItems(c)->Name);
            if (t.HeaderRowCount == 0) out += " no header";
        }
        return out;
    }
    // The formulas of a sheet as the file writes them, row by row, but for
    // the row formulas of the tables.
    std::string Formulas(int32_t sheet) {
        std::string out;
        for (const TXLSCellPos& p : api_test::FormulaCells(*Sheet(sheet).Cells())) {
            const std::string text = Formula(sheet, p.Col, p.Row);
            if (text.find("[#This Row]") != std::string::npos) continue;
            out += (out.empty() ? "" : " ") + U8(ColRowToRefStr(p.Col, p.Row)) + "=" + text;
        }
        return out;
    }
    // The row formulas of Table1, which stay as written where their columns
    // stay.
    std::string RowFormulas() {
        std::string out;
        TXLSCellMMU& cells = *Sheet(0).Cells();
        std::vector<TXLSCellPos> found;
        cells.BeginIterate(0);
        while (cells.IterateNext())
            if (TXLSCellMMU::IsFormula(*cells.IterCell()))
                found.push_back({cells.IterCellCol(), cells.IterCellRow()});
        for (const TXLSCellPos& p : found) {
            const std::string text = Formula(0, p.Col, p.Row);
            if (text.find("[#This Row]") != std::string::npos)
                out += (out.empty() ? "" : " ") + U8(ColRowToRefStr(p.Col, p.Row)) + "=" + text;
        }
        return out;
    }
};

TEST(StructureTables, TablesAndTheirReferencesFollowRowAndColumnEdits) {
    // Row formulas written short: R the whole formula, P its Price part, Q
    // its Qty part.
    auto expand = [](std::string text) {
        const std::string price = "Table1[[#This Row],[Price]]", qty = "Table1[[#This Row],[Qty]]";
        text = std::regex_replace(text, std::regex("=R\\b"), "=" + price + "*" + qty);
        text = std::regex_replace(text, std::regex("=P\\*"), "=" + price + "*");
        return std::regex_replace(text, std::regex("\\*Q\\b"), "*" + qty);
    };
    const struct {
        char op; // r: insert rows, R: delete rows, c, C: columns
        int32_t a, b;
        const char* tables;
        const char* formulas;    // of sheet S outside the table
        const char* header;      // a header cell and its text, or ""
        const char* rowFormulas; // Table1's; nullptr: not checked
    } cases[] = {
        {'r', 2, 1, "Table1 A1:D5 Item,Price,Qty,Total | Table2 G1:H4 X,Y",
         "J11=SUM(Table1[Price]) J12=SUM(Table1[Qty]) J13=SUM(Table1[[#All],[Price]]) "
         "J14=SUM(Table2[Y])",
         "", "D2=R D4=R D5=R"},
        {'r', 0, 1, "Table1 A2:D5 Item,Price,Qty,Total | Table2 G2:H4 X,Y", nullptr, "", nullptr},
        {'r', 4, 2, "Table1 A1:D4 Item,Price,Qty,Total | Table2 G1:H3 X,Y", nullptr, "", nullptr},
        {'R', 2, 2, "Table1 A1:D3 Item,Price,Qty,Total | Table2 G1:H2 X,Y", nullptr, "", nullptr},
        {'R', 1, 3, "Table1 A1:D1 Item,Price,Qty,Total | Table2 G1:H1 X,Y", nullptr, "", nullptr},
        {'R', 0, 3, "", "J6=SUM(#REF!) J7=SUM(#REF!) J8=SUM(#REF!) J9=SUM(#REF!)", "", nullptr},
        // Only the header row deleted: the first data row stays data.
        {'R', 0, 0, "Table1 A1:D3 Item,Price,Qty,Total no header | Table2 G1:H2 X,Y no header",
         "J9=SUM(Table1[Price]) J10=SUM(Table1[Qty]) J11=SUM(Table1[[#All],[Price]]) "
         "J12=SUM(Table2[Y])",
         "A1=a", "D1=R D2=R D3=R"},
        {'c', 1, 1, "Table1 A1:E4 Item,Column2,Price,Qty,Total | Table2 H1:I3 X,Y",
         "K10=SUM(Table1[Price]) K11=SUM(Table1[Qty]) K12=SUM(Table1[[#All],[Price]]) "
         "K13=SUM(Table2[Y])",
         "B1=Column2", "E2=R E3=R E4=R"},
        {'c', 0, 2, "Table1 C1:F4 Item,Price,Qty,Total | Table2 I1:J3 X,Y", nullptr, "", nullptr},
        {'c', 4, 1, "Table1 A1:D4 Item,Price,Qty,Total | Table2 H1:I3 X,Y", nullptr, "", nullptr},
        {'c', 3, 2, "Table1 A1:F4 Item,Price,Qty,Column4,Column5,Total | Table2 I1:J3 X,Y", nullptr,
         "E1=Column5", nullptr},
        {'C', 2, 2, "Table1 A1:C4 Item,Price,Total | Table2 F1:G3 X,Y",
         "I10=SUM(Table1[Price]) I11=SUM(#REF!) I12=SUM(Table1[[#All],[Price]]) "
         "I13=SUM(Table2[Y])",
         "", "C2=P*#REF! C3=P*#REF! C4=P*#REF!"},
        {'C', 1, 1, "Table1 A1:C4 Item,Qty,Total | Table2 F1:G3 X,Y",
         "I10=SUM(#REF!) I11=SUM(Table1[Qty]) I12=SUM(#REF!) I13=SUM(Table2[Y])", "",
         "C2=#REF!*Q C3=#REF!*Q C4=#REF!*Q"},
        {'C', 0, 3, "Table2 C1:D3 X,Y",
         "F10=SUM(#REF!) F11=SUM(#REF!) F12=SUM(#REF!) F13=SUM(Table2[Y])", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.op) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
        TableBook b;
        TXLSWorksheet& s = b.Sheet(0);
        switch (c.op) {
        case 'r':
            s.InsertRows(c.a, c.b);
            break;
        case 'R':
            s.DeleteRows(c.a, c.b);
            break;
        case 'c':
            s.InsertColumns(c.a, c.b);
            break;
        default:
            s.DeleteColumns(c.a, c.b);
            break;
        }
        EXPECT_EQ(b.Tables(), c.tables);
        if (c.formulas) {
            EXPECT_EQ(b.Formulas(0), c.formulas);
        }
        if (c.rowFormulas) {
            EXPECT_EQ(b.RowFormulas(), expand(c.rowFormulas));
        }
        if (*c.header) {
            const std::string h = c.header;
            int32_t col = 0, row = 0;
            ASSERT_TRUE(RefStrToColRow(api_test::W(h.substr(0, h.find('='))), col, row));
            EXPECT_EQ(U8(s.GetAsString(col, row)), h.substr(h.find('=') + 1));
        }
    }
}

// A whole table named with empty brackets, and this row of a column written
// the short way, read back as written after an edit compiles them.
TEST(StructureTables, AWholeTableAndThisRowReadBackAsWritten) {
    TableBook b;
    b.SetFormula(0, 9, 14, u"SUM(Table1[])");
    b.SetFormula(0, 9, 15, u"COUNT(Table2[])+1");
    b.Sheet(0).SetAsFormula(4, 2, u"Table1[@Price]*2");
    b.Sheet(0).InsertRows(6, 1);
    EXPECT_EQ(b.Formula(0, 9, 15), "SUM(Table1[])");
    EXPECT_EQ(b.Formula(0, 9, 16), "COUNT(Table2[])+1");
    EXPECT_EQ(U8(b.Sheet(0).GetAsFormula(9, 15)), "SUM(Table1[])");
    // A file holds this row in full; the user sees it short.
    EXPECT_EQ(b.Formula(0, 4, 2), "Table1[[#This Row],[Price]]*2");
    EXPECT_EQ(U8(b.Sheet(0).GetAsFormula(4, 2)), "Table1[@Price]*2");
}

// A formula copied to another sheet keeps naming the tables it named; one
// that meant the table of its own cell has none there. A sheet that goes
// takes its tables with it.
TEST(StructureTables, CopiesToOtherSheetsAndDeletedSheets) {
    TableBook b;
    b.book.CopyCells(0, 9, 9, 9, 9, 1, 4, 4, XLS_COPY_ALL); // J10 to R!E5
    b.book.CopyCells(0, 3, 1, 3, 1, 1, 4, 5, XLS_COPY_ALL); // D2 (a row formula) to R!E6
    EXPECT_EQ(b.Formula(1, 4, 4), "SUM(Table1[Price])");
    EXPECT_EQ(b.Formula(1, 4, 5), "Table1[[#This Row],[Price]]*Table1[[#This Row],[Qty]]");
    b.Sheet(0).SetAsFormula(2, 2, u"[Price]*2");
    b.book.CopyCells(0, 2, 2, 2, 2, 1, 4, 6, XLS_COPY_ALL);
    EXPECT_EQ(b.Formula(1, 4, 6), "#REF!*2");
    b.book.Delete(0, 1);
    EXPECT_EQ(b.Formula(0, 0, 0), "SUM(#REF!,#REF!)");
    EXPECT_EQ(b.Formula(0, 4, 4), "SUM(#REF!)");
    EXPECT_EQ(U8(b.Names().Find(u"PriceCol")->GetContent()), "#REF!");
}

// A formula of a sheet resolves its structured references against that
// sheet's tables while it compiles, and no longer: a name defined after the
// workbook was cleared finds the new sheet's table, never the cleared one.
TEST(StructureTables, ANameDefinedAfterTheWorkbookIsClearedFindsTheNewTable) {
    TableBook b;
    b.Sheet(0).SetAsFormula(9, 20, u"SUM(Table1[Price])");
    b.book.Clear(1);
    b.AddTable(u"Table1", 2, 4, {u"Price"}, 3);
    b.Names().Add(u"Later", u"Table1[Price]", -1);
    EXPECT_EQ(U8(b.Names().Find(u"Later")->GetContent()), "Table1[Price]");
}

// The engine's edits saved and opened in LibreOffice show what LibreOffice
// shows when it makes the same edits itself. Two differences are allowed: a
// column inserted inside a table gets its name in its header cell here,
// while LibreOffice leaves the cell empty; and where an edit removes a table
// or a column a formula names, the engine's formula is #REF! (as the other
// spreadsheet programs make it), while LibreOffice 7.4 keeps the name
// (#NAME?), makes a reference to itself (Err:522) or names the neighbouring
// column instead.
TEST(StructureTables, EditedTablesOpenInLibreOfficeAsLibreOfficeEditsThem) {
    TempDir tmp;
    const auto base = tmp.path() / "base.xlsx";
    {
        TableBook b;
        b.book.SaveToFile(api_test::W(base.string()));
    }
    const struct {
        const char* edit; // as LibreOffice's job takes it
        char op;
        int32_t a, b;
        bool removes; // a table or column that formulas name
    } cases[] = {
        {"IR 2 1", 'r', 2, 1, false}, {"IR 0 1", 'r', 0, 1, false}, {"IR 4 2", 'r', 4, 2, false},
        {"DR 2 1", 'R', 2, 2, false}, {"DR 1 3", 'R', 1, 3, false}, {"DR 0 4", 'R', 0, 3, true},
        {"IC 1 1", 'c', 1, 1, false}, {"IC 0 2", 'c', 0, 2, false}, {"IC 3 2", 'c', 3, 2, false},
        {"DC 2 1", 'C', 2, 2, true},  {"DC 1 1", 'C', 1, 1, true},  {"DC 0 4", 'C', 0, 3, true},
    };
    std::vector<api_test::OfficeJob> jobs;
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        DARAViroZuzudER5 book;
        book.LoadFromFile(api_test::W(base.string()));
        TXLSWorksheet& s = *book.GetItems(0);
        if (c.op == 'r') s.InsertRows(c.a, c.b);
        if (c.op == 'R') s.DeleteRows(c.a, c.b);
        if (c.op == 'c') s.InsertColumns(c.a, c.b);
        if (c.op == 'C') s.DeleteColumns(c.a, c.b);
        const auto edited = tmp.path() / ("engine" + std::to_string(k) + ".xlsx");
        book.SaveToFile(api_test::W(edited.string()));
        jobs.push_back({base, tmp.path() / ("office" + std::to_string(k)), {c.edit}});
        jobs.push_back({edited, tmp.path() / ("engine" + std::to_string(k)), {}});
    }
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const std::string ran = api_test::RunOfficeJobs(tmp.path(), jobs);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].edit);
        const auto office = tmp.path() / ("office" + std::to_string(k) + ".csv");
        const auto engine = tmp.path() / ("engine" + std::to_string(k) + ".csv");
        ASSERT_TRUE(std::filesystem::exists(office) && std::filesystem::exists(engine)) << ran;
        auto a = api_test::ReadCsv(office), b = api_test::ReadCsv(engine);
        ASSERT_EQ(a.size(), b.size());
        int32_t filled = 0;
        for (size_t r = 0; r < a.size(); ++r) {
            a[r].resize(std::max(a[r].size(), b[r].size()));
            b[r].resize(a[r].size());
            for (size_t i = 0; i < a[r].size(); ++i) {
                filled += !a[r][i].empty();
                if (a[r][i].empty() && b[r][i].rfind("Column", 0) == 0) continue;
                if (cases[k].removes && b[r][i] == "#REF!") continue;
                EXPECT_EQ(a[r][i], b[r][i]) << "row " << r + 1 << " column " << i + 1;
            }
        }
        EXPECT_GT(filled, 0);
    }
}

// A table whose header row alone is deleted keeps its data rows as data: it
// has no header row and, since the filter buttons sit there, no filter; a
// reference to its headers is #REF!, its columns start at its first row, and
// the saved table part says so. Likewise a deleted totals row leaves the
// last data row as data.
TEST(StructureTables, DeletingTheHeaderOrTotalsRowLeavesATableWithoutOne) {
    TableBook b;
    TXc12Table& t1 = *b.Sheet(0).Xc12Sheet()->Tables.GetItems(0);
    t1.AutoFilter.FilterColumns.Add()->ColId = 1;
    b.SetFormula(0, 9, 13, u"Table1[[#Headers],[Price]]");
    b.Sheet(0).DeleteRows(0, 0);
    EXPECT_EQ(t1.HeaderRowCount, 0);
    EXPECT_FALSE(t1.AutoFilter.Active());
    // The reference to the headers keeps its text and is an error.
    EXPECT_EQ(b.Formula(0, 9, 12), "Table1[[#Headers],[Price]]");
    TXLSCellItem cell = b.Sheet(0).Cells()->FindCell(9, 12);
    const uint8_t* ptgs = nullptr;
    ASSERT_GT(TXLSCellMMU::GetFormulaPtgs(cell, ptgs), 0);
    ASSERT_EQ(ptgs[0], xptgTableSpecial);
    EXPECT_EQ(ptgs[2], errRef);
    EXPECT_EQ(b.Formula(1, 0, 0), "SUM(Table1[Price],Table2[Y])");
    cell = b.Sheet(1).Cells()->FindCell(0, 0);
    ASSERT_GT(TXLSCellMMU::GetFormulaPtgs(cell, ptgs), 0);
    ASSERT_EQ(ptgs[0], xptgTableCol);
    EXPECT_EQ(XLSReadI32(ptgs + 6), 0);  // the first data row, now row 1
    EXPECT_EQ(XLSReadI32(ptgs + 10), 2); // to row 3
    // Rows inserted above later keep it without one.
    b.Sheet(0).InsertRows(0, 1);
    EXPECT_EQ(b.Tables(),
              "Table1 A2:D4 Item,Price,Qty,Total no header | Table2 G2:H3 X,Y no header");

    TMemoryStream saved;
    b.book.SaveToStream(saved);
    saved.SetPosition(0);
    DARAViroZuzudER5 again;
    again.LoadFromStream(saved);
    const TXc12Table& read = *again.GetItems(0)->Xc12Sheet()->Tables.GetItems(0);
    EXPECT_EQ(read.HeaderRowCount, 0);
    EXPECT_FALSE(read.AutoFilter.Active());
    EXPECT_EQ(U8(CellAreaToAreaStr(read.Ref)), "A2:D4");

    // Row 4 of Table1 as its totals row, then deleted.
    TableBook c;
    TXc12Table& t = *c.Sheet(0).Xc12Sheet()->Tables.GetItems(0);
    t.TotalsRowCount = 1;
    c.SetFormula(0, 9, 13, u"Table1[[#Totals],[Price]]");
    c.Sheet(0).DeleteRows(3, 3);
    EXPECT_EQ(t.TotalsRowCount, 0);
    EXPECT_EQ(t.HeaderRowCount, 1);
    EXPECT_TRUE(t.AutoFilter.Active());
    EXPECT_EQ(c.Tables(), "Table1 A1:D3 Item,Price,Qty,Total | Table2 G1:H3 X,Y");
    EXPECT_EQ(c.Formula(0, 9, 12), "Table1[[#Totals],[Price]]");
    cell = c.Sheet(0).Cells()->FindCell(9, 12);
    ASSERT_GT(TXLSCellMMU::GetFormulaPtgs(cell, ptgs), 0);
    ASSERT_EQ(ptgs[0], xptgTableSpecial);
    EXPECT_EQ(ptgs[2], errRef);
    cell = c.Sheet(1).Cells()->FindCell(0, 0);
    ASSERT_GT(TXLSCellMMU::GetFormulaPtgs(cell, ptgs), 0);
    EXPECT_EQ(XLSReadI32(ptgs + 6), 1);  // rows 2
    EXPECT_EQ(XLSReadI32(ptgs + 10), 2); // to 3: both data rows left
}

// Deleting only the header rows: LibreOffice 7.4, making that edit itself,
// keeps the tables' header rows, so that their first data rows become
// headers and drop out of every sum over the columns. The engine's tables
// have no header rows then, and LibreOffice opening the saved file sums all
// their data rows.
TEST(StructureTables, TablesWithoutHeaderRowsOpenInLibreOfficeWithAllTheirData) {
    TempDir tmp;
    const auto edited = tmp.path() / "edited.xlsx";
    {
        TableBook b;
        b.Sheet(0).DeleteRows(0, 0);
        b.book.SaveToFile(api_test::W(edited.string()));
    }
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const std::string ran =
        api_test::RunOfficeJobs(tmp.path(), {{edited, tmp.path() / "office", {}}});
    const auto csv = tmp.path() / "office.csv";
    ASSERT_TRUE(std::filesystem::exists(csv)) << ran;
    const auto rows = api_test::ReadCsv(csv);
    ASSERT_GE(rows.size(), 12u);
    EXPECT_EQ(rows[0][0], "a");
    const char* sums[] = {"60", "6", "60", "300"}; // J9:J12
    for (size_t k = 0; k < std::size(sums); ++k) {
        ASSERT_GE(rows[8 + k].size(), 10u) << k;
        EXPECT_EQ(rows[8 + k][9], sums[k]) << "J" << 9 + k;
    }
}

TEST(StructureTables, OtherSheetsNamesAndTableFiltersFollow) {
    TableBook b;
    TXc12Table& t1 = *b.Sheet(0).Xc12Sheet()->Tables.GetItems(0);
    t1.AutoFilter.FilterColumns.Add()->ColId = 2; // Qty
    t1.AutoFilter.FilterColumns.Add()->ColId = 1; // Price
    b.Sheet(0).DeleteColumns(1, 1);
    EXPECT_EQ(b.Formula(1, 0, 0), "SUM(#REF!,Table2[Y])");
    EXPECT_EQ(U8(b.Names().Find(u"PriceCol")->GetContent()), "#REF!");
    ASSERT_EQ(t1.AutoFilter.FilterColumns.Count(), 1);
    EXPECT_EQ(t1.AutoFilter.FilterColumns.GetItems(0)->ColId, 1);
    EXPECT_EQ(U8(CellAreaToAreaStr(t1.AutoFilter.Ref)), "A1:C4");

    TableBook c;
    c.Sheet(0).InsertRows(0, 2);
    c.Sheet(0).InsertColumns(0, 1);
    EXPECT_EQ(c.Formula(1, 0, 0), "SUM(Table1[Price],Table2[Y])");
    EXPECT_EQ(U8(c.Names().Find(u"PriceCol")->GetContent()), "Table1[Price]");
    // The tokens carry the tables' areas as they are now.
    TXLSCellItem cell = c.Sheet(1).Cells()->FindCell(0, 0);
    const uint8_t* ptgs = nullptr;
    ASSERT_GT(TXLSCellMMU::GetFormulaPtgs(cell, ptgs), 0);
    ASSERT_EQ(ptgs[0], xptgTableCol);
    EXPECT_EQ(XLSReadI32(ptgs + 6), 3);  // the first data row (4)
    EXPECT_EQ(XLSReadU16(ptgs + 14), 2); // column C
}

} // namespace

} // namespace XLSWorksheet5_structure_test
