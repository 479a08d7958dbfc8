// Runs arbitrary sequences of structure edits (rows, columns, cells and
// sheets inserted, deleted, copied, moved and cleared, between sheets too)
// over a small workbook with values, formulas (structured references too),
// names, merged cells, validations, conditional formats, tables and
// hyperlinks. Refused edits are expected; crashes, a cell store that fails
// its integrity walk, overlapping merged areas or tables, formulas or names
// that no longer decode, structured references whose tokens disagree with
// their tables, and areas of validations, conditional formats or tables
// outside the sheet are not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "base/exception.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataTable5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// Turns the input bytes into a script of edits on one workbook and stops the process at the first
// broken rule. LLVMFuzzerTestOneInput resets the shared workbook, plants the names and tables that
// kFormulas refers to, then alternates Edit and Check until the bytes or the step limit run out.
// Edit draws a sheet, an operation and its arguments from Input in turn, so the meaning of a byte
// depends on the ones before it. Check and its helpers read the model back and call std::abort on
// a violation, while exceptions from an edit count as refusals.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool More() const { return p_ < end_; }
    // Past the end this yields 0, so an edit that starts on the last byte still gets all its
    // arguments; the loop asks More only between edits.
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    // Mostly small positions, sometimes the last ones of the sheet.
    int32_t Pos(int32_t last) {
        uint8_t b = Byte();
        // Bytes 250 to 255 give last down to last - 5; the others wrap into 0 to 23, so 249
        // becomes 9. Staying within 24 positions makes edits hit the same cells, tables and areas
        // often.
        return b >= 250 ? last - (b - 250) : b % 24;
    }
    int32_t Col() { return Pos(XLS_MAXCOL); }
    int32_t Row() { return Pos(XLS_MAXROW); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The sheet, name, table and column names match what the set-up and AddTable create. Edits can
// remove or rename those targets, so an entry need not compile at every step.
const char16_t* const kFormulas[] = {
    u"A1+B2",
    u"SUM(A1:C3)",
    u"$A$1+A$2*$B3",
    u"Sheet2!B2*2",
    u"SUM(Sheet1:Sheet2!A1:B4)",
    u"Sheet1!C5&\"x\"",
    u"COUNT(B:B)+SUM(3:4)",
    u"Total*2",
    u"SUM(T1[C2],T2[[#All],[C1]])",
    u"T1[[#This Row],[C1]]*2",
    u"COUNTA(T2[[C1]:[C2]])+SUM(A2:A1048576)",
    u"[C2]+1",
};
constexpr uint8_t kFormulaCount = uint8_t(std::size(kFormulas));

// A table on the block unless it would overlap one of the sheet's tables:
// a header row with the names C1, C2, ... and the cells below.
void AddTable(TXLSWorksheet& s, int32_t col, int32_t row, int32_t width, int32_t height) {
    TXc12Tables& tables = s.Xc12Sheet()->Tables;
    const int32_t col2 = std::min(col + width - 1, XLS_MAXCOL);
    // The header row comes on top of height: row 1 with height 3 covers rows 1 to 4. At the last
    // row of the sheet the clipping can leave the header alone.
    const int32_t row2 = std::min(row + height, XLS_MAXROW);
    for (int32_t i = 0; i < tables.Count(); ++i) {
        const TXLSCellArea& r = tables.GetItems(i)->Ref;
        // Both ends are inclusive, so sharing a single cell counts as overlap. The test must run
        // before tables.Add(), because Check aborts on overlapping tables and a return after Add
        // would leave a half-built one.
        if (col <= r.Col2 && r.Col1 <= col2 && row <= r.Row2 && r.Row1 <= row2) return;
    }
    // Lives as long as the process, so ids keep rising across inputs even though the workbook is
    // cleared.
    static int32_t serial = 0;
    TXc12Table& t = *tables.Add();
    t.Id = ++serial;
    // Count already includes the table just added, so the first table of a sheet is T1.
    t.Name = t.DisplayName = u"T" + XLSIntToStr(tables.Count());
    t.Ref = SetCellArea(col, row, col2, row2);
    // One column entry for each sheet column after clipping: Check requires the two numbers to
    // agree. The header cell gets the same text as the column name.
    for (int32_t c = col; c <= col2; ++c) {
        TXc12TableColumn& column = *t.TableColumns.Add();
        column.Id = c - col + 1;
        column.Name = u"C" + XLSIntToStr(column.Id);
        s.SetAsString(c, row, column.Name);
    }
}

void Edit(DARAViroZuzudER5& book, Input& in) {
    // The modulo needs at least one sheet, which is why case 17 refuses to delete the last one.
    int32_t sheetIndex = in.Byte() % book.Count();
    TXLSWorksheet& s = *book.GetItems(sheetIndex);
    // Gives 0 to 22. Only 19 has no case of its own and lands in default, so a new operation needs
    // both a case and a larger modulus.
    const uint8_t op = in.Byte() % 23;
    switch (op) {
    case 0:
        s.SetAsFloat(in.Col(), in.Row(), in.Byte());
        break;
    case 1:
        // Hands the formula text straight to the cell store, unlike case 22, which goes through
        // the sheet's SetAsFormula.
        s.Cells()->AddFormula(in.Col(), in.Row(), kFormulas[in.Byte() % kFormulaCount], 0.0);
        break;
    case 20: {
        const int32_t col = in.Col(), row = in.Row();
        AddTable(s, col, row, 1 + in.Byte() % 4, 1 + in.Byte() % 4);
        break;
    }
    case 21: {
        TXc12ConditionalFormatting* cf = s.Xc12Sheet()->ConditionalFormatting->AddCF();
        cf->SQRef.Add(in.Col(), in.Row(), in.Col(), in.Row());
        // The corners are drawn independently and may come reversed, while CheckAreas aborts on an
        // area whose first corner lies beyond its second.
        cf->SQRef.NormalizeAll();
        TXc12CfRule* rule = cf->CfRules.Add();
        rule->Type = x12ctExpression;
        rule->SerFormulas(0, kFormulas[in.Byte() % kFormulaCount]);
        break;
    }
    case 22: // a compiled formula, which takes the tables as they are now
        try {
            s.SetAsFormula(in.Col(), in.Row(), kFormulas[in.Byte() % kFormulaCount]);
        } catch (const Exception&) {
        }
        break;
    case 2:
        // The count runs from 0 to 3, so inserting nothing is tried too.
        s.InsertRows(in.Row(), in.Byte() % 4);
        break;
    case 3:
        // The two rows are not sorted, so the first may be greater than the second; the same goes
        // for the other range edits here.
        s.DeleteRows(in.Row(), in.Row());
        break;
    case 4:
        s.InsertColumns(in.Col(), in.Byte() % 4);
        break;
    case 5:
        s.DeleteColumns(in.Col(), in.Col());
        break;
    case 6:
    case 7: {
        int32_t c1 = in.Col(), r1 = in.Row(), c2 = in.Col(), r2 = in.Row();
        int32_t dc = in.Col(), dr = in.Row();
        // Two bytes form a 16-bit value of which the low ten bits are kept: 0xFF and then 0x07
        // make 0x7FF, cut to 0x3FF.
        TCopyCellsOptions options = TCopyCellsOptions(in.Byte() | (in.Byte() << 8)) & 0x3FF;
        if (op == 6)
            s.CopyCells(c1, r1, c2, r2, dc, dr, options);
        else
            s.MoveCells(c1, r1, c2, r2, dc, dr, options);
        break;
    }
    case 8: // merging fills every cell of the area: small areas only
        // Plain bytes instead of Col and Row keep the corners within 0 to 23, so at most 24 by 24,
        // or 576, cells are merged.
        s.MergeCells(in.Byte() % 24, in.Byte() % 24, in.Byte() % 24, in.Byte() % 24);
        break;
    case 9: {
        TXc12DataValidation* dv = s.Xc12Sheet()->DataValidations->AddDV();
        dv->Sqref.Add(in.Col(), in.Row(), in.Col(), in.Row());
        dv->Sqref.NormalizeAll();
        // Stored as text without compiling; CheckText compiles it after the step.
        dv->Formula1 = kFormulas[in.Byte() % kFormulaCount];
        break;
    }
    case 10: {
        int32_t c = in.Col(), r = in.Row();
        s.Xc12Sheet()->Hyperlinks->Add()->SetSize(c, r, c, r);
        break;
    }
    case 11:
        if (in.Byte() & 1)
            s.CopyRows(in.Row(), in.Row(), in.Row());
        else
            s.MoveRows(in.Row(), in.Row(), in.Row());
        break;
    case 12:
        if (in.Byte() & 1)
            s.CopyColumns(in.Col(), in.Col(), in.Col());
        else
            s.MoveColumns(in.Col(), in.Col(), in.Col());
        break;
    case 13:
        s.ClearRows(in.Row(), in.Row());
        break;
    case 14:
        s.ClearColumns(in.Col(), in.Col());
        break;
    case 15:
        s.DeleteCells(in.Col(), in.Row(), in.Col(), in.Row(), TXLSDeleteOptions(in.Byte() & 127));
        break;
    case 16:
        // The position may equal Count, which is one past the last sheet. Starting from five
        // sheets, this can reach seven.
        if (book.Count() < 6) book.Insert(in.Byte() % (book.Count() + 1), 1 + in.Byte() % 2);
        break;
    case 17:
        if (book.Count() > 1) book.Delete(in.Byte() % book.Count(), 1);
        break;
    case 18: {
        // May equal sheetIndex, so copies within one sheet take this route as well.
        int32_t dest = in.Byte() % book.Count();
        book.CopyCells(sheetIndex, in.Col(), in.Row(), in.Col(), in.Row(), dest, in.Col(), in.Row(),
                       TCopyCellsOptions(in.Byte() | (in.Byte() << 8)) & 0x3FF);
        break;
    }
    default: {
        int32_t dest = in.Byte() % book.Count();
        switch (in.Byte() % 4) {
        case 0:
            book.MoveRows(sheetIndex, in.Row(), in.Row(), dest, in.Row());
            break;
        case 1:
            book.MoveColumns(sheetIndex, in.Col(), in.Col(), dest, in.Col());
            break;
        case 2:
            book.CopySheet(sheetIndex, dest);
            break;
        default:
            book.MoveCells(sheetIndex, in.Col(), in.Row(), in.Col(), in.Row(), dest, in.Col(),
                           in.Row(), XLS_COPY_ALL);
            break;
        }
        break;
    }
    }
}

// Positions are zero-based and inclusive; a single cell passes, a reversed area does not.
bool InSheet(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    return col1 >= 0 && row1 >= 0 && col2 <= XLS_MAXCOL && row2 <= XLS_MAXROW && col1 <= col2 &&
           row1 <= row2;
}

void CheckAreas(const TCellAreas& areas) {
    for (int32_t a = 0; a < areas.Count(); ++a) {
        const TCellArea& area = *areas.GetItems(a);
        if (!InSheet(area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2())) std::abort();
    }
}

// A formula text of a validation or rule: when it compiles, it decodes.
void CheckText(DARAViroZuzudER5& book, int32_t sheet, const UnicodeString& text) {
    if (text.empty()) return;
    std::vector<uint8_t> ptgs;
    int32_t size = 0;
    try {
        size = book.Formulas()->EncodeFormula(text, ptgs, sheet, -1, -1, true);
    } catch (const VURORException&) {
        // Text that does not compile is no failure, since an edit may have removed what it names.
        return;
    }
    if (size <= 0) return;
    try {
        book.Formulas()->DecodeFormula(nullptr, sheet, ptgs.data(), size, true);
    } catch (const VURORException&) {
        // The encoder has just produced these tokens from accepted text, so a decoder that refuses
        // them contradicts it.
        std::abort();
    }
}

// The table tokens of a formula on sheet `sheet` name tables that exist and
// carry their areas; its column tokens name columns those tables have.
void CheckTableTokens(DARAViroZuzudER5& book, int32_t sheet, const uint8_t* ptgs, int32_t size) {
    TXLSIteratePtgs walk(ptgs, size);
    const TXLSFormulaTables* own = book.GetManager()->SheetTables(sheet);
    // Column tokens come ahead of the table token they belong to, so they wait here until it
    // arrives, are compared with its index and are then cleared for the next reference.
    std::vector<std::pair<int32_t, int32_t>> columns; // table, column of pending parts
    while (walk.Next()) {
        const uint8_t* p = walk.CurrPtgs();
        if (p[0] == xptgTableCol) columns.push_back({XLSReadU16(p + 1), XLSReadU16(p + 3)});
        if (p[0] != xptgTable) continue;
        const uint16_t at = XLSReadU16(p + 3);
        // The token holds either a sheet index or a marker for the formula's own sheet, and the
        // table index counts within that sheet's list.
        const TXLSFormulaTables* tables =
            at == XLS_PTGS_OWN_SHEET ? own : book.GetManager()->SheetTables(at);
        const int32_t index = XLSReadU16(p + 1);
        if (!tables || index >= tables->TableCount()) std::abort();
        const TXLSFormulaTable t = tables->GetTable(index);
        // The stored last row leaves out the totals rows: a table on rows 4 to 6 with one totals
        // row must carry 5.
        if (XLSReadU16(p + 15) != t.Ref.Col1 || XLSReadU16(p + 17) != t.Ref.Col2 ||
            XLSReadI32(p + 11) != t.Ref.Row2 - t.TotalsRowCount)
            std::abort();
        for (const auto& [table, column] : columns)
            if (table != index || column >= tables->ColumnCount(index)) std::abort();
        columns.clear();
    }
}

void Check(DARAViroZuzudER5& book) {
    for (int32_t i = 0; i < book.Count(); ++i) {
        TXLSWorksheet& s = *book.GetItems(i);
        TXLSCellMMU& cells = *s.Cells();
        // Runs first, because the formula walk further down reads the same cell store.
        if (!cells.CheckIntegrity(nullptr)) std::abort();
        TXc12DataWorksheet& model = *s.Xc12Sheet();
        for (int32_t v = 0; v < model.DataValidations->Count(); ++v) {
            const TXc12DataValidation& dv = *model.DataValidations->GetItems(v);
            CheckAreas(dv.Sqref);
            CheckText(book, i, dv.Formula1);
            CheckText(book, i, dv.Formula2);
        }
        for (int32_t c = 0; c < model.ConditionalFormatting->Count(); ++c) {
            const TXc12ConditionalFormatting& cf = *model.ConditionalFormatting->GetItems(c);
            CheckAreas(cf.SQRef);
            for (int32_t r = 0; r < cf.CfRules.Count(); ++r)
                CheckText(book, i, cf.CfRules.GetItems(r)->GetFormulas(0));
        }
        const TXc12Tables& tables = model.Tables;
        for (int32_t t = 0; t < tables.Count(); ++t) {
            const TXc12Table& table = *tables.GetItems(t);
            const TXLSCellArea& r = table.Ref;
            if (!InSheet(r.Col1, r.Row1, r.Col2, r.Row2) ||
                table.TableColumns.Count() != r.Col2 - r.Col1 + 1)
                std::abort();
            // Starting at t + 1 compares each pair once and never a table with itself. Tables side
            // by side pass: one ending at column 3 and one starting at 4 do not overlap.
            for (int32_t u = t + 1; u < tables.Count(); ++u) {
                const TXLSCellArea& o = tables.GetItems(u)->Ref;
                if (r.Col1 <= o.Col2 && o.Col1 <= r.Col2 && r.Row1 <= o.Row2 && o.Row1 <= r.Row2)
                    std::abort();
            }
        }
        const TXc12MergedCells& merged = *s.Xc12Sheet()->MergedCells;
        for (int32_t a = 0; a < merged.Count(); ++a) {
            const TCellArea& area = *merged.GetItems(a);
            if (area.GetCol1() < 0 || area.GetRow1() < 0 || area.GetCol2() > XLS_MAXCOL ||
                area.GetRow2() > XLS_MAXROW || area.GetCol2() < area.GetCol1() ||
                area.GetRow2() < area.GetRow1())
                std::abort();
            for (int32_t b = a + 1; b < merged.Count(); ++b) {
                TXLSCellArea overlap;
                if (IntersectCellArea(area.GetAsRecArea(), merged.GetItems(b)->GetAsRecArea(),
                                      overlap))
                    std::abort();
            }
        }
        // Every compiled formula still decodes.
        s.ForEachFormula([&](uint8_t* ptgs, int32_t size) {
            try {
                book.Formulas()->DecodeFormula(&cells, i, ptgs, size, true);
            } catch (const VURORException&) {
                std::abort();
            }
            // Runs after the decode, so the token walk sees only formulas the decoder has
            // accepted.
            CheckTableTokens(book, i, ptgs, size);
        });
    }
    // So does every name.
    TXLSNames_Int& names = *book.GetNames();
    for (int32_t n = 0; n < names.Count(); ++n) {
        TXLSName* name = names.Items(n);
        // Deleted names and names without tokens have nothing to decode.
        if (name->Deleted || !name->Ptgs || name->PtgsSz <= 0) continue;
        try {
            book.Formulas()->DecodeFormula(nullptr, -1, name->Ptgs.get(), name->PtgsSz, true);
        } catch (const VURORException&) {
            std::abort();
        }
        CheckTableTokens(book, -1, name->Ptgs.get(), name->PtgsSz);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One component for every input (making one is slow): cleared to two
    // empty sheets and one name each time.
    static DARAViroZuzudER5* shared = [] {
        auto* b = new DARAViroZuzudER5;
        b->Errors().SetSaveToList(true);
        return b;
    }();
    DARAViroZuzudER5& book = *shared;
    // The workbook outlives the input, so errors gathered by the previous one are dropped here.
    book.Errors().Clear();
    book.Clear(2);
    book.GetNames()->Add(u"Total", u"Sheet1!$A$1:$B$3", -1);
    // Covers columns 1 to 3 and rows 1 to 4, with the header in row 1; the next call covers
    // columns 0 to 1 and rows 4 to 6 of the second sheet.
    AddTable(*book.GetItems(0), 1, 1, 3, 3);
    AddTable(*book.GetItems(1), 0, 4, 2, 2);
    // Has to follow the AddTable calls, since it refers to T1 and its column C2.
    book.GetNames()->Add(u"Col2", u"T1[C2]", -1);
    Input in(data, size);
    // Forty steps bound the time for a long input, as the whole workbook is checked after each
    // one.
    for (int32_t step = 0; step < 40 && in.More(); ++step) {
        try {
            Edit(book, in);
        } catch (const Exception&) {
            // a refused edit: the sheet must still be sound
        }
        // Stands outside the try, so an exception that escapes a check is not mistaken for a
        // refused edit. Checking after every step ties a failure to the edit that caused it.
        Check(book);
    }
    return 0;
}
