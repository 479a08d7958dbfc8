// Worksheet structure edits: inserting, deleting, copying, moving and
// clearing rows, columns and blocks of cells, with everything that hangs on
// cell positions kept in step: the formulas of every sheet and the defined
// names, column records, row headers, merged cells, hyperlinks, data
// validations, conditional formats, comments, the cells' and rows' marks
// kept from a file and the autofilter.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataTable5.h"
#include "workbook/model/Xc12FileData5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12PivotTables5.h"
#include "workbook/model/Xc12StyleItems5.h"
#include "workbook/package/Streams.h"

std::vector<TXLSCellPos> XLSStoredCells(TXLSCellMMU& cells, int32_t col1, int32_t row1,
                                        int32_t col2, int32_t row2) {
    std::vector<TXLSCellPos> found;
    if (col2 < col1 || row2 < row1) return found;
    cells.BeginIterate(std::max(row1, 0));
    while (cells.IterateNext()) {
        if (cells.IterCellRow() > row2) break;
        int32_t col = cells.IterCellCol();
        if (col >= col1 && col <= col2) found.push_back({col, cells.IterCellRow()});
    }
    return found;
}

namespace {

// ---- positions along one axis ------------------------------------------------------------

// One axis of an edit: rows or columns.
struct Axis {
    bool Rows;
    int32_t Last() const { return Rows ? XLS_MAXROW : XLS_MAXCOL; }
    int32_t First(const TCellArea& a) const { return Rows ? a.GetRow1() : a.GetCol1(); }
    int32_t Second(const TCellArea& a) const { return Rows ? a.GetRow2() : a.GetCol2(); }
    void Set(TCellArea& a, int32_t first, int32_t second) const {
        if (Rows)
            a.SetSize(a.GetCol1(), first, a.GetCol2(), second);
        else
            a.SetSize(first, a.GetRow1(), second, a.GetRow2());
    }
};

// count positions inserted at `at`: a span from `at` on moves, one across
// `at` grows. False when the span was pushed off the sheet.
bool InsertSpan(int32_t& first, int32_t& last, int32_t at, int32_t count, int32_t limit) {
    if (first >= at) first += count;
    if (last >= at) last += count;
    if (first > limit) return false;
    last = std::min(last, limit);
    return true;
}

// Positions del1..del2 deleted: a span behind them moves back, one across
// them shrinks; false when the span lay wholly inside them.
bool DeleteSpan(int32_t& first, int32_t& last, int32_t del1, int32_t del2) {
    return AdjustDeleteRowsCols(first, last, del1, del2);
}

// The edit applied to one area; false when the area must go.
struct Edit {
    Axis axis;
    bool insert;
    int32_t a, b; // insert: at, count; delete: first, last

    bool Apply(TCellArea& area) const {
        int32_t first = axis.First(area), last = axis.Second(area);
        bool keep =
            insert ? InsertSpan(first, last, a, b, axis.Last()) : DeleteSpan(first, last, a, b);
        if (keep) axis.Set(area, first, last);
        return keep;
    }
    bool Apply(int32_t& position) const {
        int32_t first = position, last = position;
        bool keep =
            insert ? InsertSpan(first, last, a, b, axis.Last()) : DeleteSpan(first, last, a, b);
        position = first;
        return keep;
    }
};

void EditAreas(TBaseCellAreas& areas, const Edit& edit) {
    for (int32_t i = areas.Count() - 1; i >= 0; --i)
        if (!edit.Apply(*areas.GetItems(i))) areas.DeleteItem(i);
}

// The cell areas of a validation or a conditional format.
TCellAreas* ItemAreas(TXLSMoveCopyItem* item) {
    if (auto* dv = dynamic_cast<TXc12DataValidation*>(item)) return &dv->Sqref;
    if (auto* cf = dynamic_cast<TXc12ConditionalFormatting*>(item)) return &cf->SQRef;
    return nullptr;
}

// Items left without any cell are removed from the list.
void DropEmptyItems(TXLSMoveCopyList& list) {
    for (int32_t i = list.Count() - 1; i >= 0; --i) {
        TCellAreas* areas = ItemAreas(list.Items(i));
        if (areas && areas->Count() == 0) list.Delete(i);
    }
}

void EditItems(TXLSMoveCopyList& list, const Edit& edit) {
    for (int32_t i = 0; i < list.Count(); ++i)
        if (TCellAreas* areas = ItemAreas(list.Items(i))) EditAreas(*areas, edit);
    DropEmptyItems(list);
}

// A row or column edit may not cut through a pivot table (insert inside it
// or delete any of its rows or columns): its cells are laid out by its
// fields, which the engine keeps as read and can not lay out anew. Raises
// before anything changes.
void CheckPivotTables(const TXc12DataWorksheet& sheet, const Edit& edit) {
    for (int32_t i = 0; i < sheet.PivotTables.Count(); ++i) {
        // The table with its page fields above it, which its definition
        // places there: an edit may not delete them or set them apart.
        TXLSCellArea location;
        if (!sheet.PivotTables.GetItems(i)->GetExtent(location)) continue;
        const TCellAreaImpl area(location.Col1, location.Row1, location.Col2, location.Row2);
        const int32_t first = edit.axis.First(area), last = edit.axis.Second(area);
        const bool cut = edit.insert ? edit.a > first && edit.a <= last
                                     : edit.a <= last && edit.b >= first;
        if (cut) throw VURORException("Can not change part of a pivot table");
    }
}

// The pivot tables move with their cells: the location of each kept part
// follows the edit (its cache stays as it is).
void EditPivotTables(TXc12DataWorksheet& sheet, const Edit& edit) {
    for (int32_t i = 0; i < sheet.PivotTables.Count(); ++i) {
        TXc12PivotTableDefinition& table = *sheet.PivotTables.GetItems(i);
        TXLSCellArea location;
        if (!table.GetLocation(location)) continue;
        TCellAreaImpl area(location.Col1, location.Row1, location.Col2, location.Row2);
        if (edit.Apply(area)) table.SetLocation(area.GetAsRecArea());
    }
}

// The source cells of the pivot caches on the edited sheet follow the edit,
// so that a refresh reads the same records (the cache's definition part is
// kept as read; only its <worksheetSource ref> changes). A source whose
// cells are all deleted stays as it was.
void EditPivotCaches(TXc12Manager& manager, const UnicodeString& sheetName, const Edit& edit) {
    const TXc12PivotCacheDefinitions& caches = manager.FWorkbook->PivotCaches;
    TXLSSavedFileDataList& kept = manager.FFileData->FSavedWorkbook;
    for (int32_t i = 0; i < caches.Count(); ++i) {
        const TXc12PivotCacheDefinition& cache = *caches.GetItems(i);
        for (int j = 0; j < kept.Count(); ++j) {
            TXLSSavedFileData& part = *kept.Items(j);
            if (part.FId != cache.RId || part.FExternal || !part.FData) continue;
            TStream& stream = *part.FData;
            std::string bytes(size_t(stream.GetSize()), '\0');
            stream.SetPosition(0);
            if (!bytes.empty()) stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
            UnicodeString sheet;
            TXLSCellArea source;
            if (!XLSPivotCacheSource(bytes, sheet, source) ||
                Xc12UpperCase(sheet) != Xc12UpperCase(sheetName))
                break;
            TCellAreaImpl area(source.Col1, source.Row1, source.Col2, source.Row2);
            if (!edit.Apply(area) || !XLSSetPivotCacheSource(bytes, area.GetAsRecArea())) break;
            auto changed = std::make_unique<TMemoryStream>();
            changed->WriteBuffer(bytes.data(), int64_t(bytes.size()));
            changed->SetPosition(0);
            part.FData = std::move(changed);
            break;
        }
    }
}

// Everything on cell positions follows an insert or delete of whole rows or
// columns; what lay in deleted ones goes.
void EditSheetObjects(TXc12DataWorksheet& sheet, const Edit& edit) {
    EditAreas(*sheet.MergedCells, edit);
    EditAreas(*sheet.Hyperlinks, edit);
    EditItems(*sheet.DataValidations, edit);
    EditItems(*sheet.ConditionalFormatting, edit);
    for (int32_t i = sheet.Comments.Count() - 1; i >= 0; --i) {
        TXc12Comment* comment = sheet.Comments.GetItems(i);
        int32_t position = edit.axis.Rows ? comment->Row : comment->Col;
        if (!edit.Apply(position)) {
            sheet.Comments.Delete(i);
            continue;
        }
        if (edit.axis.Rows)
            comment->SetRow(position);
        else
            comment->SetCol(position);
    }
    EditPivotTables(sheet, edit);
    TXc12CellMarks& marks = sheet.CellMarks;
    if (edit.axis.Rows && edit.insert)
        marks.InsertRows(edit.a, edit.b);
    else if (edit.axis.Rows)
        marks.DeleteRows(edit.a, edit.b);
    else if (edit.insert)
        marks.InsertColumns(edit.a, edit.b);
    else
        marks.DeleteColumns(edit.a, edit.b);
    TXc12AutoFilter& filter = *sheet.Autofilter;
    if (filter.Active()) {
        TCellAreaImpl area(filter.Ref.Col1, filter.Ref.Row1, filter.Ref.Col2, filter.Ref.Row2);
        if (edit.Apply(area))
            filter.Ref = area.GetAsRecArea();
        else
            filter.Clear();
    }
}

// ---- column records ------------------------------------------------------------------------

// Appends the records, each with the format use it holds.
void AddColumnRecords(TXc12Columns& cols, std::vector<std::unique_ptr<TXc12Column>>& records) {
    for (auto& c : records) {
        TXc12XF* style = c->Style;
        cols.Add(std::move(c), style);
    }
}

// Cuts columns col1..col2 out of the records (a record across the range is
// split); the records' format uses follow.
void CutColumnRecords(TXc12Columns& cols, TXc12XFEditor& editor, int32_t col1, int32_t col2) {
    std::vector<std::unique_ptr<TXc12Column>> added;
    for (int32_t i = cols.Count() - 1; i >= 0; --i) {
        TXc12Column* c = cols.GetItems(i);
        if (c->Max < col1 || c->Min > col2) continue;
        if (c->Min >= col1 && c->Max <= col2) {
            if (c->Style) editor.FreeStyle(c->Style);
            cols.Delete(i);
            continue;
        }
        if (c->Min < col1 && c->Max > col2) {
            auto right = std::make_unique<TXc12Column>(*c);
            right->Min = col2 + 1;
            if (right->Style) editor.UseStyle(right->Style);
            added.push_back(std::move(right));
            c->Max = col1 - 1;
        } else if (c->Min < col1) {
            c->Max = col1 - 1;
        } else {
            c->Min = col2 + 1;
        }
    }
    AddColumnRecords(cols, added);
}

// The edit of delta rows (columns) inserted (> 0) or deleted (< 0) at `at`.
Edit EditOf(bool rows, int32_t at, int32_t delta) {
    return delta > 0 ? Edit{Axis{rows}, true, at, delta}
                     : Edit{Axis{rows}, false, at, at - delta - 1};
}

// Array formulas and data tables after a row or column edit: the area an
// anchor fills moves with it, and every member's token follows its anchor,
// so that neither is left pointing at cells that moved away.
void EditAnchors(TXLSCellMMU& cells, const Edit& edit) {
    cells.BeginIterate(0);
    while (cells.IterateNext()) {
        const TXLSCellItem& cell = *cells.IterCell();
        if (!TXLSCellMMU::IsFormula(cell)) continue;
        if (const TXLSFormulaArea* target = TXLSCellMMU::GetFormulaTargetArea(cell)) {
            TCellAreaImpl area(target->Col1, int32_t(target->Row1), target->Col2,
                               int32_t(target->Row2));
            if (edit.Apply(area)) {
                // The record keeps its size: the area is rewritten in place.
                auto* t = const_cast<TXLSFormulaArea*>(target);
                t->Col1 = uint16_t(area.FCol1);
                t->Row1 = uint32_t(area.FRow1);
                t->Col2 = uint16_t(area.FCol2);
                t->Row2 = uint32_t(area.FRow2);
            }
        }
        if (!TXLSCellMMU::IsFormulaCompiled(cell)) continue;
        const uint8_t* ptgs = nullptr;
        int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        if (size != 7 || (ptgs[0] != xptgArrayChild && ptgs[0] != xptgArrayChild97 &&
                          ptgs[0] != xptgDataTableChild))
            continue;
        auto* p = const_cast<uint8_t*>(ptgs);
        int32_t position = edit.axis.Rows ? XLSReadI32(p + 3) : XLSReadU16(p + 1);
        if (!edit.Apply(position)) continue; // the anchor went with the deleted cells
        if (edit.axis.Rows)
            XLSWriteI32(p + 3, position);
        else
            XLSWriteU16(p + 1, uint16_t(position));
    }
}

// Cell positions in the order of the rows, then of the columns of a row.
bool RowThenColumn(const TXLSCellPos& a, const TXLSCellPos& b) {
    return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col;
}

// Array formulas and data tables in a moved block: an anchor that moved
// (its area starts where it stood) takes its area along, and a member
// naming an anchor of the block names it where it went.
void MoveAnchors(TXLSCellMMU& cells, const TXLSCellArea& block, int32_t deltaCol,
                 int32_t deltaRow) {
    auto inBlock = [&](int64_t col, int64_t row) {
        return col >= block.Col1 && col <= block.Col2 && row >= block.Row1 && row <= block.Row2;
    };
    cells.BeginIterate(0);
    while (cells.IterateNext()) {
        const TXLSCellItem& cell = *cells.IterCell();
        if (!TXLSCellMMU::IsFormula(cell)) continue;
        if (const TXLSFormulaArea* target = TXLSCellMMU::GetFormulaTargetArea(cell)) {
            const int64_t c1 = target->Col1, r1 = target->Row1;
            const int64_t c2 = int64_t(target->Col2) + deltaCol,
                          r2 = int64_t(target->Row2) + deltaRow;
            if (inBlock(c1, r1) && c1 + deltaCol == cells.IterCellCol() &&
                r1 + deltaRow == cells.IterCellRow() && c2 >= 0 && c2 <= XLS_MAXCOL &&
                r2 >= 0 && r2 <= XLS_MAXROW) {
                // The record keeps its size: the area is rewritten in place.
                auto* t = const_cast<TXLSFormulaArea*>(target);
                t->Col1 = uint16_t(c1 + deltaCol);
                t->Row1 = uint32_t(r1 + deltaRow);
                t->Col2 = uint16_t(c2);
                t->Row2 = uint32_t(r2);
            }
        }
        if (!TXLSCellMMU::IsFormulaCompiled(cell)) continue;
        const uint8_t* ptgs = nullptr;
        const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        if (size != 7 || (ptgs[0] != xptgArrayChild && ptgs[0] != xptgArrayChild97 &&
                          ptgs[0] != xptgDataTableChild))
            continue;
        auto* p = const_cast<uint8_t*>(ptgs);
        const int64_t col = XLSReadU16(p + 1), row = XLSReadI32(p + 3);
        if (!inBlock(col, row)) continue;
        XLSWriteU16(p + 1, uint16_t(col + deltaCol));
        XLSWriteI32(p + 3, int32_t(row + deltaRow));
    }
}

// A formula text of a validation or conditional format on sheet `sheet`
// with its references moved by `adjust`. A text that does not compile, or
// whose references do not change, stays as it was written.
void AdjustFormulaText(TXLSFormulaHandler& formulas, int32_t sheet, UnicodeString& text,
                       const std::function<void(uint8_t*, int32_t)>& adjust) {
    if (text.empty()) return;
    std::vector<uint8_t> ptgs;
    int32_t size = 0;
    try {
        size = formulas.EncodeFormula(text, ptgs, sheet, -1, -1, true);
    } catch (const VURORException&) {
        return;
    }
    if (size <= 0) return;
    const std::vector<uint8_t> before = ptgs;
    adjust(ptgs.data(), size);
    if (ptgs != before) text = formulas.DecodeFormula(nullptr, sheet, ptgs.data(), size, true);
}

// The references of a token string of sheet `sheet` changed in place; own
// is true for the edited sheet's own formulas.
using SheetAdjust = std::function<void(uint8_t* ptgs, int32_t size, bool own)>;

// An edit on sheet `edited`: the formulas of every sheet's validations and
// conditional formats follow, as cell formulas do.
void AdjustObjectFormulas(TXLSWorkbook& book, int32_t edited, const SheetAdjust& edit) {
    TXLSFormulaHandler& formulas = *book.Formulas();
    for (int32_t i = 0; i < book.Count(); ++i) {
        TXc12DataWorksheet& sheet = *book.GetItems(i)->Xc12Sheet();
        const bool own = i == edited;
        auto adjust = [&](uint8_t* ptgs, int32_t size) { edit(ptgs, size, own); };
        const TXLSFormulaHandler::TablesScope tables(formulas, book.Manager()->SheetTables(i));
        for (int32_t v = 0; v < sheet.DataValidations->Count(); ++v) {
            TXc12DataValidation& dv = *sheet.DataValidations->GetItems(v);
            AdjustFormulaText(formulas, i, dv.Formula1, adjust);
            AdjustFormulaText(formulas, i, dv.Formula2, adjust);
        }
        for (int32_t c = 0; c < sheet.ConditionalFormatting->Count(); ++c) {
            TXc12CfRules& rules = sheet.ConditionalFormatting->GetItems(c)->CfRules;
            for (int32_t r = 0; r < rules.Count(); ++r) {
                TXc12CfRule& rule = *rules.GetItems(r);
                for (int32_t f = 0; f < TXc12CfRule::FormulaMaxCount(); ++f) {
                    UnicodeString text = rule.GetFormulas(f);
                    AdjustFormulaText(formulas, i, text, adjust);
                    if (text != rule.GetFormulas(f)) rule.SerFormulas(f, text);
                }
            }
        }
    }
}

// ---- the cell the formulas of validations and conditional formats are written for -----

// The formulas of a conditional format or a validation are written for the
// top-left cell of all its areas. When a move, copy or delete of cells
// changes that cell, each formula is written anew for the new one, so that
// every cell keeps what its rule says of it: the formula as it applied to
// the cell that is now the top-left one (before the edit, where that cell
// came from), with the references into a moved block following it.
struct TObjectAnchor {
    TXLSMoveCopyItem* Item;
    int32_t Col, Row;                   // the top-left cell before the edit
    std::vector<UnicodeString> Formulas; // as before the edit
};

// Visits each formula text of a conditional format or validation.
void ForEachObjectFormula(TXLSMoveCopyItem& item, const std::function<void(UnicodeString&)>& f) {
    if (auto* dv = dynamic_cast<TXc12DataValidation*>(&item)) {
        f(dv->Formula1);
        f(dv->Formula2);
        return;
    }
    auto* cf = dynamic_cast<TXc12ConditionalFormatting*>(&item);
    if (!cf) return;
    for (int32_t r = 0; r < cf->CfRules.Count(); ++r) {
        TXc12CfRule& rule = *cf->CfRules.GetItems(r);
        for (int32_t k = 0; k < TXc12CfRule::FormulaMaxCount(); ++k) {
            UnicodeString text = rule.GetFormulas(k);
            f(text);
            if (text != rule.GetFormulas(k)) rule.SerFormulas(k, text);
        }
    }
}

TCellAreas* ObjectAreas(TXLSMoveCopyItem& item) {
    if (auto* dv = dynamic_cast<TXc12DataValidation*>(&item)) return &dv->Sqref;
    if (auto* cf = dynamic_cast<TXc12ConditionalFormatting*>(&item)) return &cf->SQRef;
    return nullptr;
}

void SnapshotAnchors(TXLSMoveCopyList& list, std::vector<TObjectAnchor>& out) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        TXLSMoveCopyItem& item = *list.Items(i);
        const TCellAreas* areas = ObjectAreas(item);
        if (!areas || areas->Count() == 0) continue;
        const TXLSCellArea extent = areas->TotExtent();
        TObjectAnchor a{&item, extent.Col1, extent.Row1, {}};
        ForEachObjectFormula(item, [&](UnicodeString& text) { a.Formulas.push_back(text); });
        out.push_back(std::move(a));
    }
}

// After the edit: for each item still in its list whose top-left cell is
// another one, `source` tells where the new top-left cell's rule came from
// (the cell it applied to before the edit) and `follow` (may be empty) lets
// the references follow moved cells.
void Reanchor(TXLSWorkbook& book, int32_t sheet, const TXLSMoveCopyList& list,
              const std::vector<TObjectAnchor>& before,
              const std::function<TXLSCellPos(int32_t col, int32_t row)>& source,
              const std::function<void(uint8_t*, int32_t)>& follow) {
    TXLSFormulaHandler& formulas = *book.Formulas();
    const TXLSFormulaHandler::TablesScope tables(formulas, book.Manager()->SheetTables(sheet));
    for (const TObjectAnchor& a : before) {
        bool present = false;
        for (int32_t i = 0; i < list.Count() && !present; ++i)
            present = list.Items(i) == a.Item;
        if (!present) continue;
        const TCellAreas* areas = ObjectAreas(*a.Item);
        if (!areas || areas->Count() == 0) continue;
        const TXLSCellArea extent = areas->TotExtent();
        const TXLSCellPos from = source(extent.Col1, extent.Row1);
        if (from.Col == a.Col && from.Row == a.Row) continue; // the same cell's rule
        size_t k = 0;
        ForEachObjectFormula(*a.Item, [&](UnicodeString& text) {
            UnicodeString written = k < a.Formulas.size() ? a.Formulas[k] : text;
            ++k;
            if (written.empty()) return;
            AdjustFormulaText(formulas, sheet, written, [&](uint8_t* ptgs, int32_t size) {
                formulas.AdjustCell(ptgs, size, from.Col - a.Col, from.Row - a.Row, false);
                if (follow) follow(ptgs, size);
            });
            text = written;
        });
    }
}

// ---- tables ---------------------------------------------------------------------------------

// A header cell of a column inserted inside a table, and the column's name.
struct THeaderName {
    int32_t Col, Row;
    UnicodeString Name;
};

// An area of a table's own (its autofilter, sort state) after the edit; a
// sort condition whose cells are gone goes.
bool EditTableArea(TXLSCellArea& ref, const Edit& edit) {
    TCellAreaImpl area(ref.Col1, ref.Row1, ref.Col2, ref.Row2);
    if (!edit.Apply(area)) return false;
    ref = area.GetAsRecArea();
    return true;
}

// The tables of the sheet follow a row or column edit as the cells do: a
// table moves with its cells, grows by rows or columns inserted inside it
// (a new column gets a free name "ColumnN"), shrinks by those deleted (one
// whose header row is deleted then has no header row and no filter, one
// whose totals row is deleted no totals row), and goes when all its cells
// go. The structured references of every formula
// and name follow (TXLSFormulaHandler::AdjustTables). Returns the header
// cells of new columns, for the caller to name once the cells are in place.
std::vector<THeaderName> EditTables(TXLSWorkbook& book, int32_t sheetIndex,
                                    TXc12DataWorksheet& sheet, const Edit& edit) {
    std::vector<THeaderName> headers;
    TXc12Tables& tables = sheet.Tables;
    if (tables.Count() == 0) return headers;
    TXLSTableEdit te;
    te.Sheet = sheetIndex;
    int32_t next = 0;
    for (int32_t i = 0; i < tables.Count(); ++i) {
        const TXc12Table& t = *tables.GetItems(i);
        TXLSTableEdit::Table entry;
        TCellAreaImpl area(t.Ref.Col1, t.Ref.Row1, t.Ref.Col2, t.Ref.Row2);
        const int32_t width = t.Ref.Col2 - t.Ref.Col1 + 1;
        entry.Columns.assign(size_t(std::max(width, 0)), -1);
        if (edit.Apply(area)) {
            entry.NewIndex = next++;
            // A table whose header (totals) row is deleted has none after:
            // the first (last) data row stays data.
            int32_t header = t.HeaderRowCount, totals = t.TotalsRowCount;
            if (edit.axis.Rows && !edit.insert) {
                if (header > 0 && t.Ref.Row1 <= edit.b && t.Ref.Row1 + header - 1 >= edit.a)
                    header = 0;
                if (totals > 0 && t.Ref.Row2 - totals + 1 <= edit.b && t.Ref.Row2 >= edit.a)
                    totals = 0;
            }
            entry.After = TXLSFormulaTable{t.Name, area.GetAsRecArea(), header, totals};
            for (int32_t k = 0; k < width; ++k) {
                int32_t position = t.Ref.Col1 + k;
                if (edit.axis.Rows)
                    entry.Columns[size_t(k)] = k;
                else if (edit.Apply(position))
                    entry.Columns[size_t(k)] = position - area.FCol1;
            }
        }
        te.Tables.push_back(std::move(entry));
    }

    // Formulas of every sheet and the names, while the tables are as before.
    book.AdjustTables(te);

    // Then the tables themselves, last to first so that positions hold.
    for (int32_t i = tables.Count() - 1; i >= 0; --i) {
        const TXLSTableEdit::Table& entry = te.Tables[size_t(i)];
        if (entry.NewIndex < 0) {
            tables.Delete(i);
            continue;
        }
        TXc12Table& t = *tables.GetItems(i);
        t.Ref = entry.After.Ref;
        if (t.HeaderRowCount > 0 && entry.After.HeaderRowCount == 0) {
            // The filter buttons sit in the header row: without it the table
            // has no filter.
            t.HeaderRowCount = 0;
            t.AutoFilter.Clear();
        }
        t.TotalsRowCount = entry.After.TotalsRowCount;
        if (!edit.axis.Rows) {
            // The columns by their new positions; inserted ones are new.
            const int32_t width = t.Ref.Col2 - t.Ref.Col1 + 1;
            std::vector<int32_t> from(size_t(width), -1);
            for (size_t k = 0; k < entry.Columns.size(); ++k)
                if (entry.Columns[k] >= 0 && entry.Columns[k] < width)
                    from[size_t(entry.Columns[k])] = int32_t(k);
            int32_t maxId = 0;
            std::vector<UnicodeString> taken; // column names, upper case
            for (int32_t c = 0; c < t.TableColumns.Count(); ++c) {
                maxId = std::max(maxId, t.TableColumns.GetItems(c)->Id);
                taken.push_back(Xc12UpperCase(t.TableColumns.GetItems(c)->Name));
            }
            TXc12TableColumns columns;
            for (int32_t k = 0; k < width; ++k) {
                TXc12TableColumn& column = *columns.Add();
                if (from[size_t(k)] >= 0 && from[size_t(k)] < t.TableColumns.Count()) {
                    column.Assign(*t.TableColumns.GetItems(from[size_t(k)]));
                    continue;
                }
                column.Id = ++maxId;
                UnicodeString name;
                for (int32_t n = k + 1;; ++n) {
                    name = u"Column" + XLSIntToStr(n);
                    if (std::find(taken.begin(), taken.end(), Xc12UpperCase(name)) == taken.end())
                        break;
                }
                column.Name = name;
                taken.push_back(Xc12UpperCase(name));
                if (t.HeaderRowCount > 0) headers.push_back({t.Ref.Col1 + k, t.Ref.Row1, name});
            }
            t.TableColumns.Assign(columns);
            // Filter columns count from the table's first column.
            TXc12FilterColumns& filters = t.AutoFilter.FilterColumns;
            for (int32_t f = filters.Count() - 1; f >= 0; --f) {
                TXc12FilterColumn& fc = *filters.GetItems(f);
                const int32_t moved = fc.ColId >= 0 && size_t(fc.ColId) < entry.Columns.size()
                                          ? entry.Columns[size_t(fc.ColId)]
                                          : -1;
                if (moved < 0)
                    filters.Delete(f);
                else
                    fc.ColId = moved;
            }
        }
        if (t.AutoFilter.Active())
            SetCellArea(t.AutoFilter.Ref, t.Ref.Col1, t.Ref.Row1, t.Ref.Col2,
                        t.Ref.Row2 - t.TotalsRowCount);
        TXc12SortConditions& conditions = t.SortState.SortConditions;
        for (int32_t c = conditions.Count() - 1; c >= 0; --c)
            if (!EditTableArea(conditions.GetItems(c)->Ref, edit)) conditions.Delete(c);
        if (conditions.Count() > 0) EditTableArea(t.SortState.Ref, edit);
    }
    return headers;
}

// Names the header cells of columns inserted inside tables.
void NameTableHeaders(TXLSWorksheet& ws, const std::vector<THeaderName>& headers) {
    for (const THeaderName& h : headers)
        ws.SetAsString(h.Col, h.Row, h.Name);
}

} // namespace

// ---- formulas ------------------------------------------------------------------------------

void TXLSWorksheet::CompileFormulas() {
    TXLSCellMMU& cells = *Cells();
    struct Pos {
        int32_t Col, Row;
    };
    std::vector<Pos> texts;
    cells.BeginIterate(0);
    while (cells.IterateNext()) {
        const TXLSCellItem& cell = *cells.IterCell();
        if (TXLSCellMMU::IsFormula(cell) && !TXLSCellMMU::IsFormulaCompiled(cell))
            texts.push_back({cells.IterCellCol(), cells.IterCellRow()});
    }
    if (texts.empty()) return;
    TXLSFormulaHandler& formulas = *FOwner->Formulas();
    const TXLSFormulaHandler::TablesScope tables(formulas, FManager->SheetTables(Index()));
    for (const Pos& p : texts)
        CompileFormula(p.Col, p.Row);
}

bool TXLSWorksheet::CompileFormula(int32_t col, int32_t row) {
    TXLSCellMMU& cells = *Cells();
    TXLSCellItem cell;
    if (!cells.FindCell(col, row, cell) || !TXLSCellMMU::IsFormula(cell)) return false;
    if (TXLSCellMMU::IsFormulaCompiled(cell)) return true;
    TXLSFormulaHandler& formulas = *FOwner->Formulas();
    const TXLSFormulaHandler::TablesScope tables(formulas, FManager->SheetTables(Index()));
    std::vector<uint8_t> ptgs;
    int32_t size = 0;
    // A formula the engine can not compile (one into another workbook, say)
    // must not stop the edit of the whole sheet: it keeps its text, with a
    // warning that its references were not adjusted.
    try {
        size = formulas.EncodeFormula(TXLSCellMMU::GetFormula(cell), ptgs, Index(), col, row, true);
    } catch (const VURORException&) {
        size = 0;
    }
    if (size <= 0) {
        FManager->FErrors->Warning(GetName() + u"!" + ColRowToRefStr(col, row),
                                   kErrFormulaNotCompiled);
        return false;
    }
    cells.SetFormulaPtgs(col, row, cell, ptgs.data(), size);
    return true;
}

void TXLSWorksheet::ForEachFormula(const std::function<void(uint8_t* ptgs, int32_t size)>& f) {
    ForEachFormulaCell([&](int32_t, int32_t, uint8_t* ptgs, int32_t size) { f(ptgs, size); });
}

void TXLSWorksheet::ForEachFormulaCell(
    const std::function<void(int32_t col, int32_t row, uint8_t* ptgs, int32_t size)>& f) {
    TXLSCellMMU& cells = *Cells();
    cells.BeginIterate(0);
    while (cells.IterateNext()) {
        const TXLSCellItem& cell = *cells.IterCell();
        if (!TXLSCellMMU::IsFormula(cell) || !TXLSCellMMU::IsFormulaCompiled(cell)) continue;
        const uint8_t* ptgs = nullptr;
        int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        // The handler rewrites references in place and never changes a
        // token's size, so the record stays as it is stored.
        if (size > 0) f(cells.IterCellCol(), cells.IterCellRow(), const_cast<uint8_t*>(ptgs), size);
    }
}

void TXLSWorksheet::AdjustCell(int32_t srcCol, int32_t srcRow, int32_t col, int32_t row,
                               bool lockStartRow) {
    if (!CompileFormula(col, row)) return;
    TXLSCellItem cell = Cells()->FindCell(col, row);
    const uint8_t* ptgs = nullptr;
    int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
    if (size > 0)
        FOwner->Formulas()->AdjustCell(const_cast<uint8_t*>(ptgs), size, col - srcCol, row - srcRow,
                                       lockStartRow);
}

void TXLSWorksheet::AdjustRowsFormulas(int32_t row, int32_t delta) {
    if (delta == 0) return;
    CompileFormulas();
    TXLSFormulaHandler& formulas = *FOwner->Formulas();
    int32_t sheet = Index();
    ForEachFormula([&](uint8_t* ptgs, int32_t size) {
        formulas.AdjustCellRowsChanged(ptgs, size, sheet, row, delta);
    });
    EditAnchors(*Cells(), EditOf(true, row, delta));
    FOwner->AdjustRowsFormulas1d(sheet, row, delta);
    if (TXLSNames_Int* names = FOwner->GetNames()) names->AdjustRowsChanged(sheet, row, delta);
    AdjustObjectFormulas(*FOwner, sheet, [&](uint8_t* ptgs, int32_t size, bool own) {
        if (own)
            formulas.AdjustCellRowsChanged(ptgs, size, sheet, row, delta);
        else
            formulas.AdjustCellRowsChanged1d(ptgs, size, sheet, row, delta);
    });
}

void TXLSWorksheet::AdjustColumnsFormulas(int32_t col, int32_t delta) {
    if (delta == 0) return;
    CompileFormulas();
    TXLSFormulaHandler& formulas = *FOwner->Formulas();
    int32_t sheet = Index();
    ForEachFormula([&](uint8_t* ptgs, int32_t size) {
        formulas.AdjustCellColsChanged(ptgs, size, sheet, col, delta);
    });
    EditAnchors(*Cells(), EditOf(false, col, delta));
    FOwner->AdjustColumnsFormulas1d(sheet, col, delta);
    if (TXLSNames_Int* names = FOwner->GetNames()) names->AdjustColumnsChanged(sheet, col, delta);
    AdjustObjectFormulas(*FOwner, sheet, [&](uint8_t* ptgs, int32_t size, bool own) {
        if (own)
            formulas.AdjustCellColsChanged(ptgs, size, sheet, col, delta);
        else
            formulas.AdjustCellColsChanged1d(ptgs, size, sheet, col, delta);
    });
}

void TXLSWorksheet::AdjustMovedFormulas(const TXLSCellArea& block, int32_t deltaCol,
                                        int32_t deltaRow,
                                        const std::vector<TXLSCellPos>& adjusted) {
    TXLSFormulaHandler& formulas = *FOwner->Formulas();
    const int32_t sheet = Index();
    const auto follow = [&](uint8_t* ptgs, int32_t size, bool own) {
        formulas.AdjustCellMoved(ptgs, size, sheet, own, block, deltaCol, deltaRow);
    };
    const auto wasAdjusted = [&](int32_t col, int32_t row) {
        return std::binary_search(adjusted.begin(), adjusted.end(), TXLSCellPos{col, row},
                                  RowThenColumn);
    };
    for (int32_t i = 0; i < FOwner->Count(); ++i) {
        TXLSWorksheet& ws = *FOwner->GetItems(i);
        ws.ForEachFormulaCell([&](int32_t col, int32_t row, uint8_t* ptgs, int32_t size) {
            if (i != sheet || !wasAdjusted(col, row)) follow(ptgs, size, i == sheet);
        });
    }
    MoveAnchors(*Cells(), block, deltaCol, deltaRow);
    if (TXLSNames_Int* names = FOwner->GetNames()) names->AdjustMoved(sheet, block, deltaCol, deltaRow);
    AdjustObjectFormulas(*FOwner, sheet, follow);
}

// ---- rows and columns ----------------------------------------------------------------------

void TXLSWorksheet::InsertRows(int32_t row, int32_t count) {
    if (count <= 0 || row < 0 || row > XLS_MAXROW) return;
    CheckPivotTables(*FSheet, Edit{Axis{true}, true, row, count});
    // Every formula is compiled before anything moves, so that the tokens
    // can follow the edit.
    FOwner->CompileFormulas();
    TXLSCellMMU& cells = *Cells();
    cells.InsertRows(row, count);
    EditSheetObjects(*FSheet, Edit{Axis{true}, true, row, count});
    EditPivotCaches(*FManager, FSheet->Name, Edit{Axis{true}, true, row, count});
    EditTables(*FOwner, Index(), *FSheet, Edit{Axis{true}, true, row, count});
    AdjustRowsFormulas(row, count);
    if (row == 0) return;
    // The new rows take the formats of the row above them.
    int32_t last = int32_t(std::min<int64_t>(int64_t(row) + count - 1, XLS_MAXROW));
    if (TXLSMMURowHeader* above = cells.FindRow(row - 1)) {
        int32_t style = above->Style;
        for (int32_t r = row; r <= last; ++r)
            cells.AddRow(r, style);
    }
    for (const TXLSCellPos& p : XLSStoredCells(cells, 0, row - 1, XLS_MAXCOL, row - 1)) {
        int32_t style = cells.GetStyle(p.Col, p.Row);
        if (style == 0) continue;
        for (int32_t r = row; r <= last; ++r)
            cells.StoreBlank(p.Col, r, style);
    }
}

void TXLSWorksheet::InsertColumns(int32_t col, int32_t count) {
    if (count <= 0 || col < 0 || col > XLS_MAXCOL) return;
    CheckPivotTables(*FSheet, Edit{Axis{false}, true, col, count});
    FOwner->CompileFormulas();
    TXLSCellMMU& cells = *Cells();
    cells.InsertColumns(col, count);
    EditSheetObjects(*FSheet, Edit{Axis{false}, true, col, count});
    EditPivotCaches(*FManager, FSheet->Name, Edit{Axis{false}, true, col, count});
    const std::vector<THeaderName> headers =
        EditTables(*FOwner, Index(), *FSheet, Edit{Axis{false}, true, col, count});
    // Column records from col on move right; a record across col grows, and
    // one ending just before col lends its format to the new columns.
    TXc12Columns& cols = FSheet->Columns;
    TXc12XFEditor& editor = FManager->FStyleSheet->XFEditor();
    const TXc12Column* before = nullptr;
    for (int32_t i = cols.Count() - 1; i >= 0; --i) {
        TXc12Column* c = cols.GetItems(i);
        if (c->Max == col - 1) before = c;
        if (!InsertSpan(c->Min, c->Max, col, count, XLS_MAXCOL)) {
            if (c->Style) editor.FreeStyle(c->Style);
            cols.Delete(i);
        }
    }
    if (before) {
        auto copy = std::make_unique<TXc12Column>(*before);
        copy->Min = col;
        copy->Max = int32_t(std::min<int64_t>(int64_t(col) + count - 1, XLS_MAXCOL));
        if (copy->Style) editor.UseStyle(copy->Style);
        std::vector<std::unique_ptr<TXc12Column>> added;
        added.push_back(std::move(copy));
        AddColumnRecords(cols, added);
    }
    cols.Sort();
    FColumns->Compact();
    AdjustColumnsFormulas(col, count);
    if (col > 0) {
        // The new columns take the cell formats of the column before them.
        int32_t last = int32_t(std::min<int64_t>(int64_t(col) + count - 1, XLS_MAXCOL));
        for (const TXLSCellPos& p : XLSStoredCells(cells, col - 1, 0, col - 1, XLS_MAXROW)) {
            int32_t style = cells.GetStyle(p.Col, p.Row);
            if (style == 0) continue;
            for (int32_t c = col; c <= last; ++c)
                cells.StoreBlank(c, p.Row, style);
        }
    }
    NameTableHeaders(*this, headers);
}

void TXLSWorksheet::DeleteRows(int32_t row1, int32_t row2) {
    if (row2 < row1) return;
    row1 = std::max(row1, 0);
    row2 = std::min(row2, XLS_MAXROW);
    if (row2 < row1) return;
    CheckPivotTables(*FSheet, Edit{Axis{true}, false, row1, row2});
    FOwner->CompileFormulas();
    Cells()->DeleteAndShiftRows(row1, row2);
    // Only rows are deleted: merged areas reaching the last column keep
    // their columns, and what lies below the deleted rows moves up.
    EditSheetObjects(*FSheet, Edit{Axis{true}, false, row1, row2});
    EditPivotCaches(*FManager, FSheet->Name, Edit{Axis{true}, false, row1, row2});
    EditTables(*FOwner, Index(), *FSheet, Edit{Axis{true}, false, row1, row2});
    AdjustRowsFormulas(row1, -(row2 - row1 + 1));
}

void TXLSWorksheet::DeleteColumns(int32_t col1, int32_t col2) {
    if (col2 < col1) return;
    col1 = std::max(col1, 0);
    col2 = std::min(col2, XLS_MAXCOL);
    if (col2 < col1) return;
    CheckPivotTables(*FSheet, Edit{Axis{false}, false, col1, col2});
    FOwner->CompileFormulas();
    // The column records lose the deleted columns and those right of them
    // move left; records that meet there are not joined.
    FColumns->DeleteColumns(col1, col2);
    Cells()->DeleteAndShiftColumns(col1, col2);
    EditSheetObjects(*FSheet, Edit{Axis{false}, false, col1, col2});
    EditPivotCaches(*FManager, FSheet->Name, Edit{Axis{false}, false, col1, col2});
    EditTables(*FOwner, Index(), *FSheet, Edit{Axis{false}, false, col1, col2});
    AdjustColumnsFormulas(col1, -(col2 - col1 + 1));
}

void TXLSWorksheet::CopyRows(int32_t row1, int32_t row2, int32_t destRow) {
    if (destRow == row1 || row2 < row1) return;
    Cells()->CopyRowHeaders(row1, row2, destRow);
    CopyCells(0, row1, XLS_MAXCOL, row2, 0, destRow, XLS_COPY_ROWS_COLUMNS);
}

void TXLSWorksheet::MoveRows(int32_t row1, int32_t row2, int32_t destRow) {
    if (destRow == row1 || row2 < row1) return;
    TXLSCellMMU& cells = *Cells();
    cells.CopyRowHeaders(row1, row2, destRow);
    // Only the source rows the destination does not cover lose their headers.
    int64_t destLast = int64_t(destRow) + (row2 - row1);
    if (destRow > row1)
        cells.ClearRowHeaders(row1, std::min(row2, destRow - 1));
    else
        cells.ClearRowHeaders(int32_t(std::max<int64_t>(destLast + 1, row1)), row2);
    MoveCells(0, row1, XLS_MAXCOL, row2, 0, destRow, XLS_COPY_ROWS_COLUMNS);
}

void TXLSWorksheet::CopyColumns(int32_t col1, int32_t col2, int32_t destCol) {
    if (destCol == col1 || col2 < col1) return;
    CopyCells(col1, 0, col2, XLS_MAXROW, destCol, 0, XLS_COPY_ROWS_COLUMNS);
    CopyColumnRecords(FSheet->Columns, col1, col2, destCol);
}

void TXLSWorksheet::MoveColumns(int32_t col1, int32_t col2, int32_t destCol) {
    if (destCol == col1 || col2 < col1) return;
    MoveCells(col1, 0, col2, XLS_MAXROW, destCol, 0, XLS_COPY_ROWS_COLUMNS);
    // The records are taken before the source range is emptied.
    TXc12Columns moved;
    for (int32_t i = 0; i < FSheet->Columns.Count(); ++i)
        moved.Add()->Assign(*FSheet->Columns.GetItems(i));
    ClearColumnRecords(col1, col2);
    CopyColumnRecords(moved, col1, col2, destCol);
}

void TXLSWorksheet::ClearRows(int32_t row1, int32_t row2) {
    if (row2 < row1) return;
    DeleteCells(0, row1, XLS_MAXCOL, row2, XLS_DELETE_ALL);
    Cells()->ClearRowHeaders(row1, row2);
}

void TXLSWorksheet::ClearColumns(int32_t col1, int32_t col2) {
    if (col2 < col1) return;
    DeleteCells(col1, 0, col2, XLS_MAXROW, XLS_DELETE_ALL);
    ClearColumnRecords(col1, col2);
}

bool TXLSWorksheet::UngroupColumns(int32_t col1, int32_t col2) {
    if (col2 < col1) return false;
    int32_t level = FColumns->GetItems(col1)->GetOutlineLevel();
    if (level == 0) return false;
    for (int32_t col = col1 + 1; col <= col2; ++col)
        if (FColumns->GetItems(col)->GetOutlineLevel() != level) return false;
    for (int32_t col = col1; col <= col2; ++col)
        FColumns->GetItems(col)->SetOutlineLevel(level - 1);
    return true;
}

void TXLSWorksheet::ClearColumnRecords(int32_t col1, int32_t col2) {
    CutColumnRecords(FSheet->Columns, FManager->FStyleSheet->XFEditor(), col1, col2);
}

void TXLSWorksheet::CopyColumnRecords(const TXc12Columns& source, int32_t col1, int32_t col2,
                                      int32_t destCol) {
    TXc12XFEditor& editor = FManager->FStyleSheet->XFEditor();
    const int32_t delta = destCol - col1;
    std::vector<std::unique_ptr<TXc12Column>> copies;
    for (int32_t i = 0; i < source.Count(); ++i) {
        const TXc12Column* c = source.GetItems(i);
        int32_t min = std::max(c->Min, col1) + delta, max = std::min(c->Max, col2) + delta;
        if (c->Max < col1 || c->Min > col2 || max < 0 || min > XLS_MAXCOL) continue;
        auto copy = std::make_unique<TXc12Column>(*c);
        copy->Min = std::max(min, 0);
        copy->Max = std::min(max, XLS_MAXCOL);
        if (copy->Style) editor.UseStyle(copy->Style);
        copies.push_back(std::move(copy));
    }
    ClearColumnRecords(destCol,
                       int32_t(std::min<int64_t>(int64_t(destCol) + (col2 - col1), XLS_MAXCOL)));
    AddColumnRecords(FSheet->Columns, copies);
    FSheet->Columns.Sort();
    FColumns->Compact();
}

// ---- cells ---------------------------------------------------------------------------------

void TXLSWorksheet::CopyCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow,
                             bool lockStartRow, bool clearFormula) {
    if (!InsideExtent(destCol, destRow)) return;
    TXLSCellMMU& cells = *Cells();
    TXLSCellItem copy = cells.CopyCell(col, row);
    if (!copy.Data) return;
    try {
        cells.InsertCell(destCol, destRow, copy);
    } catch (...) {
        cells.FreeCell(copy);
        throw;
    }
    cells.FreeCell(copy);
    FSheet->CellMarks.CopyCell(FSheet->CellMarks, col, row, destCol, destRow);
    if (clearFormula)
        cells.ClearFormulaKeepValue(destCol, destRow);
    else
        AdjustCell(col, row, destCol, destRow, lockStartRow);
}

void TXLSWorksheet::MoveCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow,
                             bool adjustCell, bool lockStartRow) {
    if (!InsideExtent(destCol, destRow)) return;
    Cells()->MoveCell(col, row, destCol, destRow);
    FSheet->CellMarks.MoveCell(col, row, destCol, destRow);
    if (adjustCell || lockStartRow) AdjustCell(col, row, destCol, destRow, lockStartRow);
}

namespace {

// The stored cells of the block in an order that never overwrites a source
// cell before it was read: rows from the last when moving down, columns from
// the last when moving right.
std::vector<TXLSCellPos> ShiftOrder(TXLSCellMMU& cells, int32_t col1, int32_t row1, int32_t col2,
                                    int32_t row2, int32_t deltaCol, int32_t deltaRow) {
    std::vector<TXLSCellPos> cellsToShift = XLSStoredCells(cells, col1, row1, col2, row2);
    std::stable_sort(cellsToShift.begin(), cellsToShift.end(),
                     [&](const TXLSCellPos& a, const TXLSCellPos& b) {
                         if (a.Row != b.Row) return deltaRow > 0 ? a.Row > b.Row : a.Row < b.Row;
                         return deltaCol > 0 ? a.Col > b.Col : a.Col < b.Col;
                     });
    return cellsToShift;
}

// The hyperlinks lying within the area: moved by the offset, or copied there.
void MoveHyperlinks(TXc12Hyperlinks& links, int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                    int32_t deltaCol, int32_t deltaRow, bool copy) {
    const int32_t count = links.Count();
    for (int32_t i = count - 1; i >= 0; --i) {
        TXc12Hyperlink* link = links.GetItems(i);
        if (!link->InArea(col1, row1, col2, row2)) continue;
        int64_t c1 = int64_t(link->GetCol1()) + deltaCol, r1 = int64_t(link->GetRow1()) + deltaRow;
        int64_t c2 = int64_t(link->GetCol2()) + deltaCol, r2 = int64_t(link->GetRow2()) + deltaRow;
        bool inside = c1 >= 0 && r1 >= 0 && c2 <= XLS_MAXCOL && r2 <= XLS_MAXROW;
        if (copy) {
            if (!inside) continue;
            TXc12Hyperlink* added = links.Add();
            added->Assign(*link);
            added->SetSize(int32_t(c1), int32_t(r1), int32_t(c2), int32_t(r2));
        } else if (inside) {
            link->SetSize(int32_t(c1), int32_t(r1), int32_t(c2), int32_t(r2));
        } else {
            links.DeleteItem(i); // moved off the sheet
        }
    }
}

// The hyperlinks meeting the rectangle keep what lies outside it: each piece
// left carries the link on.
void DeleteHyperlinksIn(TXc12Hyperlinks& links, int32_t col1, int32_t row1, int32_t col2,
                        int32_t row2) {
    const TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    for (int32_t i = links.Count() - 1; i >= 0; --i) {
        TXc12Hyperlink* link = links.GetItems(i);
        TXLSCellArea overlap;
        if (!TBaseCellAreas::IntersectArea(link->GetAsRecArea(), rect, overlap)) continue;
        TXLSCellArea pieces[4];
        const int32_t count = links.Split(i, rect, pieces);
        for (int32_t k = 0; k < count; ++k) {
            TXc12Hyperlink* piece = links.Add();
            piece->Assign(*link);
            piece->SetAsRecArea(pieces[k]);
            piece->Parse();
        }
        links.DeleteItem(i);
    }
}

// A block of cells moved on its sheet: the merged areas inside it go along,
// and those wholly inside its destination go, as their cells are overwritten.
// Other areas stay where they are (a move that cuts one is refused before).
void MoveMergedBlock(TBaseCellAreas& areas, int32_t col1, int32_t row1, int32_t col2,
                     int32_t row2, int32_t deltaCol, int32_t deltaRow) {
    int32_t dc1 = col1 + deltaCol, dr1 = row1 + deltaRow, dc2 = col2 + deltaCol,
            dr2 = row2 + deltaRow;
    const bool destOnSheet = ClipAreaToSheet(dc1, dr1, dc2, dr2);
    std::vector<TXLSCellArea> moved;
    for (int32_t i = areas.Count() - 1; i >= 0; --i) {
        const TCellArea& area = *areas.GetItems(i);
        if (area.InArea(col1, row1, col2, row2)) {
            const int64_t c1 = int64_t(area.GetCol1()) + deltaCol,
                          r1 = int64_t(area.GetRow1()) + deltaRow,
                          c2 = int64_t(area.GetCol2()) + deltaCol,
                          r2 = int64_t(area.GetRow2()) + deltaRow;
            // A merged area moved off the sheet can not be kept.
            if (c1 >= 0 && r1 >= 0 && c2 <= XLS_MAXCOL && r2 <= XLS_MAXROW)
                moved.push_back(SetCellArea(int32_t(c1), int32_t(r1), int32_t(c2), int32_t(r2)));
            areas.DeleteItem(i);
        } else if (destOnSheet && area.InArea(dc1, dr1, dc2, dr2)) {
            areas.DeleteItem(i);
        }
    }
    for (const TXLSCellArea& a : moved)
        areas.Include(a.Col1, a.Row1, a.Col2, a.Row2);
}

} // namespace

void TXLSWorksheet::ClearMoveDestination(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                         int32_t deltaCol, int32_t deltaRow) {
    int32_t dc1 = col1 + deltaCol, dr1 = row1 + deltaRow, dc2 = col2 + deltaCol,
            dr2 = row2 + deltaRow;
    if (!ClipAreaToSheet(dc1, dr1, dc2, dr2)) return;
    TXLSCellMMU& cells = *Cells();
    for (const TXLSCellPos& p : XLSStoredCells(cells, dc1, dr1, dc2, dr2))
        if (p.Col < col1 || p.Col > col2 || p.Row < row1 || p.Row > row2) {
            cells.DeleteCell(p.Col, p.Row);
            FSheet->CellMarks.SetCell(p.Col, p.Row, 0, false);
        }
}

void TXLSWorksheet::MoveCellObjects(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                    int32_t deltaCol, int32_t deltaRow) {
    FSheet->DataValidations->MoveLocal(col1, row1, col2, row2, deltaCol, deltaRow);
    DropEmptyItems(*FSheet->DataValidations);
    FSheet->ConditionalFormatting->MoveLocal(col1, row1, col2, row2, deltaCol, deltaRow);
    DropEmptyItems(*FSheet->ConditionalFormatting);
    FSheet->MergedCells->Move(col1, row1, col2, row2, deltaCol, deltaRow);
    MoveHyperlinks(*FSheet->Hyperlinks, col1, row1, col2, row2, deltaCol, deltaRow, false);
}

void TXLSWorksheet::CopyCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                              int32_t destCol, int32_t destRow, TCopyCellsOptions options) {
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return;
    const int32_t deltaCol = destCol - col1, deltaRow = destRow - row1;
    if (deltaCol == 0 && deltaRow == 0) return;
    TXLSCellMMU& cells = *Cells();
    std::vector<TObjectAnchor> validations, formats;
    if (HasCopyOption(options, ccoCopyValidations))
        SnapshotAnchors(*FSheet->DataValidations, validations);
    if (HasCopyOption(options, ccoCopyCondFmt))
        SnapshotAnchors(*FSheet->ConditionalFormatting, formats);
    if (HasCopyOption(options, ccoCopyValues)) {
        const bool lock = HasCopyOption(options, ccoLockStartRow);
        const bool clear = HasCopyOption(options, ccoCopyClearFormulas);
        for (const TXLSCellPos& p : ShiftOrder(cells, col1, row1, col2, row2, deltaCol, deltaRow))
            CopyCell(p.Col, p.Row, p.Col + deltaCol, p.Row + deltaRow, lock, clear);
    }
    if (HasCopyOption(options, ccoCopyValidations)) {
        FSheet->DataValidations->CopyLocal(col1, row1, col2, row2, destCol, destRow);
        DropEmptyItems(*FSheet->DataValidations);
    }
    if (HasCopyOption(options, ccoCopyMerged)) {
        FSheet->MergedCells->Copy(col1, row1, col2, row2, deltaCol, deltaRow);
        if (FSheet->MergedCells->FCopyFailed) FManager->FErrors->Warning(u"", kErrPartOfMergedCell);
    }
    MoveHyperlinks(*FSheet->Hyperlinks, col1, row1, col2, row2, deltaCol, deltaRow, true);
    if (HasCopyOption(options, ccoCopyCondFmt)) {
        FSheet->ConditionalFormatting->CopyLocal(col1, row1, col2, row2, destCol, destRow);
        DropEmptyItems(*FSheet->ConditionalFormatting);
    }
    // A copied cell's rule is its source's, moved as a copied formula is:
    // written for the new top-left cell wherever that came from.
    const auto same = [](int32_t col, int32_t row) { return TXLSCellPos{col, row}; };
    Reanchor(*FOwner, Index(), *FSheet->DataValidations, validations, same, nullptr);
    Reanchor(*FOwner, Index(), *FSheet->ConditionalFormatting, formats, same, nullptr);
}

void TXLSWorksheet::MoveCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                              int32_t destCol, int32_t destRow, TCopyCellsOptions options) {
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return;
    const int32_t deltaCol = destCol - col1, deltaRow = destRow - row1;
    if (deltaCol == 0 && deltaRow == 0) return;
    TXLSCellMMU& cells = *Cells();
    // The validations and conditional formats as they were, for their
    // formulas to be written anew when their top-left cell changes.
    std::vector<TObjectAnchor> validations, formats;
    if (HasCopyOption(options, ccoCopyValidations))
        SnapshotAnchors(*FSheet->DataValidations, validations);
    if (HasCopyOption(options, ccoCopyCondFmt))
        SnapshotAnchors(*FSheet->ConditionalFormatting, formats);
    // A move that would cut a merged area is refused before anything moves.
    if (HasCopyOption(options, ccoCopyMerged)) {
        const TXc12MergedCells& merged = *FSheet->MergedCells;
        const TXLSCellArea block = SetCellArea(col1, row1, col2, row2);
        for (int32_t i = 0; i < merged.Count(); ++i) {
            const TCellArea& area = *merged.GetItems(i);
            TXLSCellArea overlap;
            if (IntersectCellArea(area.GetAsRecArea(), block, overlap) &&
                !area.InArea(col1, row1, col2, row2))
                throw VURORException("Can not change part of a merged cell");
        }
        // Nor may the moved block cover part of a merged area at its destination.
        int32_t dc1 = col1 + deltaCol, dr1 = row1 + deltaRow, dc2 = col2 + deltaCol,
                dr2 = row2 + deltaRow;
        if (ClipAreaToSheet(dc1, dr1, dc2, dr2)) {
            const TXLSCellArea dest = SetCellArea(dc1, dr1, dc2, dr2);
            for (int32_t i = 0; i < merged.Count(); ++i) {
                const TCellArea& area = *merged.GetItems(i);
                TXLSCellArea overlap;
                if (!area.InArea(col1, row1, col2, row2) &&
                    IntersectCellArea(area.GetAsRecArea(), dest, overlap) &&
                    !area.InArea(dc1, dr1, dc2, dr2))
                    throw VURORException("Can not change part of a merged cell");
            }
        }
    }
    if (HasCopyOption(options, ccoCopyValues)) {
        // Every formula is compiled before anything moves, so that the
        // references to the moved cells can follow them.
        FOwner->CompileFormulas();
        // The block replaces its whole destination, as a cut and paste does:
        // a cell there whose place in the block is empty is emptied too
        // (value and format).
        ClearMoveDestination(col1, row1, col2, row2, deltaCol, deltaRow);
        // With ccoAdjustCells (ccoLockStartRow) the moved formulas have
        // their references moved as the caller asked, and are left out of
        // the references that follow the block.
        const bool adjust = HasCopyOption(options, ccoAdjustCells);
        const bool lock = HasCopyOption(options, ccoLockStartRow);
        std::vector<TXLSCellPos> adjusted;
        for (const TXLSCellPos& p : ShiftOrder(cells, col1, row1, col2, row2, deltaCol, deltaRow)) {
            MoveCell(p.Col, p.Row, p.Col + deltaCol, p.Row + deltaRow, adjust, lock);
            if ((adjust || lock) && InsideExtent(p.Col + deltaCol, p.Row + deltaRow))
                adjusted.push_back({p.Col + deltaCol, p.Row + deltaRow});
        }
        std::sort(adjusted.begin(), adjusted.end(), RowThenColumn);
        // The part of the block whose cells landed on the sheet; a cell whose
        // place would be off the sheet stays where it is.
        const TXLSCellArea moved = SetCellArea(
            std::max(col1, -deltaCol), std::max(row1, -deltaRow),
            int32_t(std::min<int64_t>(col2, int64_t(XLS_MAXCOL) - deltaCol)),
            int32_t(std::min<int64_t>(row2, int64_t(XLS_MAXROW) - deltaRow)));
        if (moved.Col1 <= moved.Col2 && moved.Row1 <= moved.Row2)
            AdjustMovedFormulas(moved, deltaCol, deltaRow, adjusted);
    }
    if (HasCopyOption(options, ccoCopyValidations)) {
        FSheet->DataValidations->MoveLocal(col1, row1, col2, row2, deltaCol, deltaRow);
        DropEmptyItems(*FSheet->DataValidations);
    }
    if (HasCopyOption(options, ccoCopyMerged))
        MoveMergedBlock(*FSheet->MergedCells, col1, row1, col2, row2, deltaCol, deltaRow);
    MoveHyperlinks(*FSheet->Hyperlinks, col1, row1, col2, row2, deltaCol, deltaRow, false);
    if (HasCopyOption(options, ccoCopyCondFmt)) {
        FSheet->ConditionalFormatting->MoveLocal(col1, row1, col2, row2, deltaCol, deltaRow);
        DropEmptyItems(*FSheet->ConditionalFormatting);
    }
    // A top-left cell that came with the block had its rule where it stood.
    const TXLSCellArea moved = SetCellArea(col1, row1, col2, row2);
    const auto source = [&](int32_t col, int32_t row) {
        const int64_t c = int64_t(col) - deltaCol, r = int64_t(row) - deltaRow;
        if (c >= moved.Col1 && c <= moved.Col2 && r >= moved.Row1 && r <= moved.Row2)
            return TXLSCellPos{int32_t(c), int32_t(r)};
        return TXLSCellPos{col, row};
    };
    TXLSFormulaHandler& handler = *FOwner->Formulas();
    const int32_t sheet = Index();
    const auto follow = [&](uint8_t* ptgs, int32_t size) {
        if (HasCopyOption(options, ccoCopyValues))
            handler.AdjustCellMoved(ptgs, size, sheet, true, moved, deltaCol, deltaRow);
    };
    Reanchor(*FOwner, sheet, *FSheet->DataValidations, validations, source, follow);
    Reanchor(*FOwner, sheet, *FSheet->ConditionalFormatting, formats, source, follow);
}

void TXLSWorksheet::DeleteCell(int32_t col, int32_t row, TXLSDeleteOptions options) {
    DeleteCells(col, row, col, row, options);
}

void TXLSWorksheet::DeleteCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                TXLSDeleteOptions options) {
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return;
    TXLSCellMMU& cells = *Cells();
    const bool values = HasDeleteOption(options, xdoCellValues);
    const bool formats = HasDeleteOption(options, xdoFormats);
    if (values && FSheet->MergedCells->CutsArea(col1, row1, col2, row2))
        throw VURORException("Can not change part of a merged cell");
    if (col1 == 0 && col2 == XLS_MAXCOL) {
        cells.DeleteRows(row1, row2);
    } else if (values) {
        for (const TXLSCellPos& p : XLSStoredCells(cells, col1, row1, col2, row2)) {
            if (formats)
                cells.DeleteCell(p.Col, p.Row);
            else
                cells.ClearCell(p.Col, p.Row);
        }
    }
    // A cell deleted whole (value and format) loses its marks; one that
    // keeps its format keeps its show-phonetic flag, as it would a format.
    if (values && formats) FSheet->CellMarks.ClearCells(col1, row1, col2, row2);
    if (values) {
        // Merged areas and hyperlinks within the block go; one that reaches
        // out of it keeps what lies outside (a merged area only when that is
        // one rectangle, as checked above).
        FSheet->MergedCells->Delete(col1, row1, col2, row2);
        DeleteHyperlinksIn(*FSheet->Hyperlinks, col1, row1, col2, row2);
    }
    if (HasDeleteOption(options, xdoComments)) {
        for (int32_t i = FSheet->Comments.Count() - 1; i >= 0; --i) {
            const TXc12Comment* c = FSheet->Comments.GetItems(i);
            if (c->Col >= col1 && c->Col <= col2 && c->Row >= row1 && c->Row <= row2)
                FSheet->Comments.Delete(i);
        }
    }
    std::vector<TObjectAnchor> validationAnchors, formatAnchors;
    if (HasDeleteOption(options, xdoDataValidations)) {
        SnapshotAnchors(*FSheet->DataValidations, validationAnchors);
        FSheet->DataValidations->DeleteLocal(col1, row1, col2, row2);
        DropEmptyItems(*FSheet->DataValidations);
    }
    if (HasDeleteOption(options, xdoConditionalFormats)) {
        SnapshotAnchors(*FSheet->ConditionalFormatting, formatAnchors);
        FSheet->ConditionalFormatting->DeleteLocal(col1, row1, col2, row2);
        DropEmptyItems(*FSheet->ConditionalFormatting);
    }
    // What is left of an item keeps its rule, written for its top-left cell.
    if (!validationAnchors.empty() || !formatAnchors.empty()) {
        const auto same = [](int32_t col, int32_t row) { return TXLSCellPos{col, row}; };
        Reanchor(*FOwner, Index(), *FSheet->DataValidations, validationAnchors, same, nullptr);
        Reanchor(*FOwner, Index(), *FSheet->ConditionalFormatting, formatAnchors, same, nullptr);
    }
}
