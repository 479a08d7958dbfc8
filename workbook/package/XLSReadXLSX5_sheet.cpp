// The worksheet part of the xlsx reader ("xl/worksheets/sheetN.xml"). The
// cell grid is never built as a tree: TXLSReadSheetData takes each cell, row,
// column, merged range and hyperlink from the read events of the worksheet
// element while the part is parsed and stores it at once in the sheet's cell
// store and lists. Shared formulas are compiled once per master and moved per
// dependent cell; array formulas and data tables become a master cell plus
// member cells that point to it.
//
// Positions: a cell without "r" takes the column after the previous cell of
// its row (the first column for the first), a row without "r" the row after
// the previous row. Every position, style id and shared-string index is
// checked against the sheet and the lists read before.
#include <cmath>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"
#include "workbook/package/xpgPUtils.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {

// The first serial day of the 1904 date system in the 1900 system.
constexpr double kDate1904Offset = 1462;

template <class T> void SetBit(T& set, int bit, bool value) {
    if (value) set = T(set | (1u << bit));
}

// True for "true", "1" and "t" in any case; anything else is false.
bool CellBool(const UnicodeString& text) {
    bool value = false;
    if (XmlTryStrToBool(text, value)) return value;
    return text == u"1" || text == u"t" || text == u"T";
}

// A shared-string index; -1 when the text is none.
int32_t CellIndex(const UnicodeString& text) {
    int32_t value = -1;
    return XmlTryStrToInt(text, value) ? value : -1;
}

bool Inside(const TXLSCellArea& a, int32_t col, int32_t row) {
    return row >= a.Row1 && row <= a.Row2 && col >= a.Col1 && col <= a.Col2;
}

} // namespace

// The cell, row and column sink of one worksheet part.
class TXLSReadSheetData {
public:
    TXLSReadSheetData(TXLSReadXLSX* owner, TXc12DataWorksheet* sheet, x::TCT_Worksheet* ws)
        : FOwner(owner), FManager(owner->FManager), FSheet(sheet), FWorksheet(ws),
          FCells(*sheet->Cells) {}

    void Attach() {
        x::TCT_SheetData& data = FWorksheet->FSheetData;
        data.FOnReadRow = [this](TXpgElement* row) { OnRow(static_cast<x::TCT_Row&>(*row)); };
        data.FRow.FOnReadC = [this](TXpgElement* c) { OnCell(static_cast<x::TCT_Cell&>(*c)); };
        FOwner->FXML->FOnReadWorksheetColsCol = [this](TXpgElement* col) {
            OnCol(static_cast<x::TCT_Col&>(*col));
        };
        FWorksheet->FMergeCells.FOnReadMergeCell = [this](TXpgElement* m) {
            OnMergeCell(static_cast<x::TCT_MergeCell&>(*m));
        };
        FWorksheet->FHyperlinks.FOnReadHyperlink = [this](TXpgElement* h) {
            OnHyperlink(static_cast<x::TCT_Hyperlink&>(*h));
        };
    }

    void Detach() {
        x::TCT_SheetData& data = FWorksheet->FSheetData;
        data.FOnReadRow = nullptr;
        data.FRow.FOnReadC = nullptr;
        FOwner->FXML->FOnReadWorksheetColsCol = nullptr;
        FWorksheet->FMergeCells.FOnReadMergeCell = nullptr;
        FWorksheet->FHyperlinks.FOnReadHyperlink = nullptr;
    }

private:
    [[noreturn]] void Raise(const UnicodeString& text) const {
        throw VURORException(u"Sheet \"" + FSheet->Name + u"\": " + text);
    }
    void CheckStyle(int32_t style, const UnicodeString& where) const {
        const int32_t count = FManager->FStyleSheet->FXFs->Count();
        if (style < 0 || style >= count || !FManager->FStyleSheet->FXFs->GetItems(style))
            Raise(where + u" has style id " + XmlIntToStr(style) + u", but the style sheet has " +
                  XmlIntToStr(count) + u" cell formats");
    }
    // The row the current row element stands for (set at its first cell or
    // at its end, whichever comes first).
    int32_t CurrentRow(const x::TCT_Row& row) {
        if (!FInRow) {
            FInRow = true;
            if (row.FR != 0) {
                if (row.FR < 1 || row.FR > XLS_MAXROW + 1)
                    Raise(u"row number " + XmlIntToStr(row.FR) + u" is outside the sheet");
                FRow = row.FR - 1;
            } else {
                FRow = FLastRow + 1;
                if (FRow > XLS_MAXROW) Raise(u"more rows than the sheet holds");
            }
            FNextCol = 0;
        }
        return FRow;
    }

    void OnRow(x::TCT_Row& e);
    void OnCell(x::TCT_Cell& e);
    void OnCol(x::TCT_Col& e);
    void OnMergeCell(x::TCT_MergeCell& e);
    void OnHyperlink(x::TCT_Hyperlink& e);
    void StoreValue(x::TCT_Cell& e, int32_t col, int32_t row, int32_t style);
    void StoreFormula(x::TCT_Cell& e, int32_t col, int32_t row, int32_t style);
    // The cached result of a formula cell onto the formula record or the
    // event cell (both have the four setters).
    template <class TTarget>
    void SetResult(TTarget& target, const x::TCT_Cell& e, const UnicodeString& ref);
    void OnCellDirect(x::TCT_Cell& e, int32_t col, int32_t row);
    double DateValue(const UnicodeString& text, const UnicodeString& ref) const;
    // A shared-string index that the shared strings hold.
    int32_t SharedString(const UnicodeString& v, const UnicodeString& ref) const;
    TXLSCellArea Area(const UnicodeString& text, const char16_t* what) const;

    TXLSReadXLSX* FOwner;
    TXc12Manager* FManager;
    TXc12DataWorksheet* FSheet;
    x::TCT_Worksheet* FWorksheet;
    TXLSCellMMU& FCells;
    bool FInRow = false;
    int32_t FRow = 0;
    int32_t FLastRow = -1;
    int32_t FNextCol = 0;
    std::vector<uint8_t> FPtgs;
};

void TXLSReadSheetData::OnRow(x::TCT_Row& e) {
    const int32_t row = CurrentRow(e);
    FInRow = false;
    FLastRow = row;
    ++FOwner->FTotRows;
    if (FManager->FDirectRead) { // rows are not kept
        e.Clear();
        return;
    }
    TXLSMMURowHeader header = FCells.DefaultRowHeader();
    CheckStyle(e.FS, u"row " + XmlIntToStr(row + 1));
    header.Style = uint16_t(e.FS);
    if (e.FHt != 0) {
        // Points to twips, halves to the even neighbour.
        const double twips = std::nearbyint(e.FHt * 20);
        if (!(twips >= 0 && twips < 0xFFFF))
            Raise(u"row " + XmlIntToStr(row + 1) + u" has the height " + XmlFloatToStr(e.FHt) +
                  u", outside 0..3276 points");
        header.Height = uint16_t(twips);
    } else {
        header.Height = 0xFFFF;
    }
    TXLSRowOptions options = 0;
    SetBit(options, xroHidden, e.FHidden);
    SetBit(options, xroCustomHeight, e.FCustomHeight);
    SetBit(options, xroCollapsed, e.FCollapsed);
    SetBit(options, xroThickTop, e.FThickTop);
    SetBit(options, xroThickBottom, e.FThickBot);
    SetBit(options, xroPhonetic, e.FPh);
    header.Options = options;
    if (e.FOutlineLevel < 0 || e.FOutlineLevel > 7)
        Raise(u"row " + XmlIntToStr(row + 1) + u" has the outline level " +
              XmlIntToStr(e.FOutlineLevel) + u"; the sheet keeps at most 7 levels");
    header.OutlineLevel = uint8_t(e.FOutlineLevel);
    FCells.StoreRowHeader(row, header);
    e.Clear();
}

void TXLSReadSheetData::OnCell(x::TCT_Cell& e) {
    const x::TCT_Row& rowElement = FWorksheet->FSheetData.FRow;
    const int32_t rowOfRow = CurrentRow(rowElement);
    int32_t col = FNextCol, row = rowOfRow;
    if (!e.FR.empty()) {
        if (!RefStrToColRow(e.FR, col, row) || col < 0 || col > XLS_MAXCOL || row < 0 ||
            row > XLS_MAXROW)
            Raise(u"invalid cell reference \"" + e.FR + u"\"");
    } else if (col > XLS_MAXCOL) {
        Raise(u"row " + XmlIntToStr(row + 1) + u" has more cells than the sheet has columns");
    }
    FNextCol = col + 1;
    ++FOwner->FTotCells;
    if (FManager->FDirectRead) {
        OnCellDirect(e, col, row);
        return;
    }
    const int32_t style = e.FS;
    CheckStyle(style, u"cell " + ColRowToRefStr(col, row));
    if (e.FF.Available())
        StoreFormula(e, col, row, style);
    else
        StoreValue(e, col, row, style);
}

double TXLSReadSheetData::DateValue(const UnicodeString& text, const UnicodeString& ref) const {
    TDateTime value = 0;
    if (!XmlTryStrToDateTime(text, value))
        Raise(u"cell " + ref + u" holds the date \"" + text + u"\", which can not be read");
    // The serial numbers of the 1900 system; a 1904 workbook counts from 1904.
    return FManager->FWorkbook->WorkbookPr.Date1904 ? double(value) - kDate1904Offset
                                                    : double(value);
}

void TXLSReadSheetData::StoreValue(x::TCT_Cell& e, int32_t col, int32_t row, int32_t style) {
    // A cell inside an array formula or a data table is one of its members.
    for (const TXLSArrayFormulaArea& a : FOwner->FArrayFormulas) {
        if (!Inside(a.Area, col, row) || (a.Col == col && a.Row == row)) continue;
        TXLSFormulaHelper& h = FCells.FormulaHelper();
        h.Clear();
        h.FCol = col;
        h.FRow = row;
        h.FParentCol = a.Col;
        h.FParentRow = a.Row;
        h.FStyle = style;
        h.FFormulaType = a.IsArray ? xcftArrayChild : xcftDataTableChild;
        SetResult(h, e, ColRowToRefStr(col, row));
        FCells.StoreFormula();
        return;
    }
    const UnicodeString& v = e.FV;
    switch (e.FT) {
    case x::stctInlineStr:
        if (e.FIs.Available()) {
            FCells.StoreString(col, row, style, FOwner->AddRst(e.FIs));
            return;
        }
        break;
    case x::stctD:
        if (!v.empty()) {
            FCells.StoreFloat(col, row, style, DateValue(v, ColRowToRefStr(col, row)));
            return;
        }
        break;
    default:
        break;
    }
    if (v.empty()) {
        FCells.StoreBlank(col, row, style);
        return;
    }
    switch (e.FT) {
    case x::stctB:
        FCells.StoreBoolean(col, row, style, CellBool(v));
        break;
    case x::stctE:
        FCells.StoreError(col, row, style, ErrorTextToCellError(v));
        break;
    case x::stctS:
        FCells.StoreString(col, row, style, SharedString(v, ColRowToRefStr(col, row)));
        break;
    case x::stctStr:
    case x::stctInlineStr: // a value given instead of the inline text
        FCells.StoreString(col, row, style, v);
        break;
    default:
        FCells.StoreFloat(col, row, style, XmlStrToFloat(v));
        break;
    }
}

// The four setters of the event cell under the formula record's names.
struct TEventResult {
    TXLSEventCell& Cell;
    void SetAsBoolean(bool value) { Cell.SetBoolean(value); }
    void SetAsError(TXc12CellError value) { Cell.SetError(value); }
    void SetAsString(const UnicodeString& value) { Cell.SetString(value); }
    void SetAsFloat(double value) { Cell.SetFloat(value); }
};

template <class TTarget>
void TXLSReadSheetData::SetResult(TTarget& h, const x::TCT_Cell& e, const UnicodeString& ref) {
    const UnicodeString& v = e.FV;
    switch (e.FT) {
    case x::stctB:
        h.SetAsBoolean(CellBool(v));
        break;
    case x::stctE: {
        const TXc12CellError error = ErrorTextToCellError(v);
        if (error == errUnknown) Raise(u"cell " + ref + u": invalid error value \"" + v + u"\"");
        h.SetAsError(error);
        break;
    }
    case x::stctStr:
    case x::stctInlineStr:
        h.SetAsString(v);
        break;
    case x::stctS:
        h.SetAsString(FManager->FSST->GetItemText(SharedString(v, ref)));
        break;
    case x::stctD:
        h.SetAsFloat(v.empty() ? 0 : DateValue(v, ref));
        break;
    default:
        h.SetAsFloat(XmlStrToFloat(v));
        break;
    }
}

int32_t TXLSReadSheetData::SharedString(const UnicodeString& v, const UnicodeString& ref) const {
    const int32_t index = CellIndex(v);
    const int32_t count = FManager->FSST->GetTotalCount();
    if (index < 0 || index >= count || !FManager->FSST->GetItems(index))
        Raise(u"cell " + ref + u" refers to shared string " + v + u", but there are " +
              XmlIntToStr(count));
    return index;
}

TXLSCellArea TXLSReadSheetData::Area(const UnicodeString& text, const char16_t* what) const {
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (!AreaStrToColRow(text, col1, row1, col2, row2) || col1 < 0 || row1 < 0 ||
        col2 > XLS_MAXCOL || row2 > XLS_MAXROW || col1 > col2 || row1 > row2)
        Raise(UnicodeString(what) + u" has the invalid area \"" + text + u"\"");
    return TXLSCellArea{row1, row2, col1, col2};
}

void TXLSReadSheetData::StoreFormula(x::TCT_Cell& e, int32_t col, int32_t row, int32_t style) {
    const x::TCT_CellFormula& f = e.FF;
    const UnicodeString ref = ColRowToRefStr(col, row);
    TXLSFormulaHelper& h = FCells.FormulaHelper();
    h.Clear();
    h.FCol = col;
    h.FRow = row;
    h.FStyle = style;
    uint8_t options = 0;
    SetBit(options, 1, f.FBx);
    SetBit(options, 2, f.FCa);
    h.FFormulaType = xcftNormal;
    FPtgs.clear();
    switch (f.FT) {
    case x::stcftArray:
    case x::stcftDataTable: {
        const bool isArray = f.FT == x::stcftArray;
        const TXLSCellArea area =
            f.FRef.empty() ? TXLSCellArea{row, row, col, col}
                           : Area(f.FRef, isArray ? u"the array formula" : u"the data table");
        h.SetTargetRef(area.Col1, area.Row1, area.Col2, area.Row2);
        h.FFormula = f.FContent;
        FOwner->FArrayFormulas.push_back(TXLSArrayFormulaArea{area, col, row, isArray});
        if (isArray) {
            SetBit(options, 0, f.FAca);
            h.FFormulaType = xcftArray;
        } else {
            h.FFormulaType = xcftDataTable;
            uint8_t table = 0;
            SetBit(table, 0, f.FDel1);
            SetBit(table, 1, f.FDel2);
            SetBit(table, 2, f.FDt2D);
            SetBit(table, 3, f.FDtr);
            h.FTableOptions = table;
            h.FIsTABLE = true;
            if (!f.FR1.empty()) h.SetStrR1(f.FR1);
            if (!f.FR2.empty()) h.SetStrR2(f.FR2);
        }
        break;
    }
    case x::stcftShared:
        if (!f.FContent.empty()) {
            // The master: compiled once, kept for the cells that share it.
            TXLSSharedFormula master;
            master.Col = col;
            master.Row = row;
            master.ApplyArea = f.FRef.empty() ? TXLSCellArea{row, row, col, col}
                                              : Area(f.FRef, u"the shared formula");
            const int32_t size =
                FOwner->FFormulas->EncodeFormula(f.FContent, FPtgs, FSheet->FIndex, col, row, true);
            if (size > 0) {
                FPtgs.resize(size_t(size));
                master.Ptgs = FPtgs;
                h.AllocPtgs(FPtgs.data(), size);
            } else {
                // Kept as written; the cells sharing it keep their values.
                h.FFormula = f.FContent;
            }
            FOwner->FSharedFormulas.Insert(f.FSi, std::move(master));
        } else if (const TXLSSharedFormula* master = FOwner->FSharedFormulas.GetItems(f.FSi);
                   master && !master->Ptgs.empty() && Inside(master->ApplyArea, col, row)) {
            FPtgs = master->Ptgs;
            FOwner->FFormulas->AdjustCell(FPtgs.data(), int32_t(FPtgs.size()), col - master->Col,
                                          row - master->Row, false);
            h.AllocPtgs(FPtgs.data(), int32_t(FPtgs.size()));
        } else {
            // No master to share: the cached value alone.
            StoreValue(e, col, row, style);
            return;
        }
        break;
    default:
        h.FFormula = f.FContent;
        break;
    }
    h.FOptions = options;
    SetResult(h, e, ref);
    FCells.StoreFormula();
}

// Direct reading: every cell with a value goes to the model's read-cell
// event instead of the cell store. Members of array formulas and data tables
// and the masters of those give no event; a cell sharing a formula gets the
// master's formula moved to it, as text.
void TXLSReadSheetData::OnCellDirect(x::TCT_Cell& e, int32_t col, int32_t row) {
    TXLSEventCell& cell = *FManager->FEventCell;
    cell.Clear();
    cell.FSheetIndex = FSheet->FIndex;
    cell.FSheetName = FSheet->Name;
    cell.SetCol(col);
    cell.SetRow(row);
    const UnicodeString ref = ColRowToRefStr(col, row);
    TEventResult result{cell};
    if (e.FF.Available()) {
        const x::TCT_CellFormula& f = e.FF;
        switch (f.FT) {
        case x::stcftArray:
        case x::stcftDataTable: {
            const TXLSCellArea area = f.FRef.empty() ? TXLSCellArea{row, row, col, col}
                                                     : Area(f.FRef, u"an array formula");
            FOwner->FArrayFormulas.push_back(
                TXLSArrayFormulaArea{area, col, row, f.FT == x::stcftArray});
            return;
        }
        case x::stcftShared:
            if (!f.FContent.empty()) {
                TXLSSharedFormula master;
                master.Col = col;
                master.Row = row;
                master.ApplyArea = f.FRef.empty() ? TXLSCellArea{row, row, col, col}
                                                  : Area(f.FRef, u"the shared formula");
                const int32_t size = FOwner->FFormulas->EncodeFormula(
                    f.FContent, FPtgs, FSheet->FIndex, col, row, true);
                if (size > 0) master.Ptgs.assign(FPtgs.begin(), FPtgs.begin() + size);
                FOwner->FSharedFormulas.Insert(f.FSi, std::move(master));
                cell.SetFormula(f.FContent);
            } else if (const TXLSSharedFormula* master = FOwner->FSharedFormulas.GetItems(f.FSi);
                       master && !master->Ptgs.empty() && Inside(master->ApplyArea, col, row)) {
                FPtgs = master->Ptgs;
                FOwner->FFormulas->AdjustCell(FPtgs.data(), int32_t(FPtgs.size()),
                                              col - master->Col, row - master->Row, false);
                cell.SetFormula(FOwner->FFormulas->DecodeFormula(
                    &FCells, FSheet->FIndex, FPtgs.data(), int32_t(FPtgs.size()), true));
            }
            break;
        default:
            cell.SetFormula(f.FContent);
            break;
        }
        SetResult(result, e, ref);
        FManager->FireReadCellEvent();
        return;
    }
    for (const TXLSArrayFormulaArea& a : FOwner->FArrayFormulas)
        if (Inside(a.Area, col, row)) return;
    const UnicodeString& v = e.FV;
    if (e.FT == x::stctInlineStr) {
        if (!v.empty()) Raise(u"cell " + ref + u": unhandled string type in file");
        if (!e.FIs.Available()) return;
        UnicodeString text = e.FIs._FT;
        for (int i = 0; i < e.FIs.FRXpgList.Count(); ++i)
            text += e.FIs.FRXpgList.GetItems(i)->FT;
        cell.SetString(text);
    } else if (v.empty()) {
        return;
    } else {
        switch (e.FT) {
        case x::stctB:
            cell.SetBoolean(CellBool(v));
            break;
        case x::stctE:
            cell.SetError(ErrorTextToCellError(v));
            break;
        case x::stctS:
            cell.SetString(FManager->FSST->GetItemText(SharedString(v, ref)));
            break;
        case x::stctStr:
            cell.SetString(v);
            break;
        case x::stctD:
            cell.SetFloat(DateValue(v, ref));
            break;
        default:
            cell.SetFloat(XmlStrToFloat(v));
            break;
        }
    }
    FManager->FireReadCellEvent();
}

void TXLSReadSheetData::OnCol(x::TCT_Col& e) {
    if (FManager->FDirectRead) return; // columns are not kept
    if (e.FMin < 1 || e.FMax < e.FMin || e.FMax > XLS_MAXCOL + 1)
        Raise(u"the column range " + XmlIntToStr(e.FMin) + u".." + XmlIntToStr(e.FMax) +
              u" is outside the sheet");
    CheckStyle(e.FStyle, u"column " + XmlIntToStr(e.FMin));
    if (e.FOutlineLevel < 0 || e.FOutlineLevel > 7)
        Raise(u"column " + XmlIntToStr(e.FMin) + u" has the outline level " +
              XmlIntToStr(e.FOutlineLevel) + u"; the sheet keeps at most 7 levels");
    TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(e.FStyle);
    FManager->FStyleSheet->XFEditor().UseStyle(xf);
    TXc12Column& column = *FSheet->Columns.Add(xf);
    column.Min = e.FMin - 1;
    column.Max = e.FMax - 1;
    column.Width = std::isfinite(e.FWidth) ? e.FWidth : 0;
    column.OutlineLevel = e.FOutlineLevel;
    TXc12ColumnOptions options = 0;
    SetBit(options, xcoHidden, e.FHidden);
    SetBit(options, xcoBestFit, e.FBestFit);
    SetBit(options, xcoCustomWidth, e.FCustomWidth);
    SetBit(options, xcoPhonetic, e.FPhonetic);
    SetBit(options, xcoCollapsed, e.FCollapsed);
    column.Options = options;
}

void TXLSReadSheetData::OnMergeCell(x::TCT_MergeCell& e) {
    FSheet->MergedCells->Add(Area(e.FRef, u"a merged range"));
}

void TXLSReadSheetData::OnHyperlink(x::TCT_Hyperlink& e) {
    TXc12Hyperlink& link = *FSheet->Hyperlinks->Add();
    link.Ref = Area(e.FRef, u"a hyperlink");
    UnicodeString address = e.FLocation;
    if (!e.FR_Id.empty()) {
        address = FOwner->Package().FindSheetItemTarget(FSheet->RId, e.FR_Id);
        if (address.empty())
            Raise(u"the hyperlink at " + e.FRef + u" names the missing relationship \"" + e.FR_Id +
                  u"\"");
    }
    link.Location = e.FLocation;
    link.Display = e.FDisplay;
    link.Tooltip = e.FTooltip;
    link.SetRawAddress(address);
    // A link without a relationship leads into the workbook; the writer
    // gives only the others a relationship.
    if (link.HyperlinkType == xhltUnknown)
        link.HyperlinkType = e.FR_Id.empty() ? xhltWorkbook : xhltURL;
}

void TXLSReadXLSX::ReadSheet(const UnicodeString& rId) {
    FSharedFormulas.Clear();
    FArrayFormulas.clear();
    std::unique_ptr<TStream> stream = Package().OpenAndReadSheet(rId);
    x::TCT_Worksheet& ws = FXML->GetWorksheet();
    TXLSReadSheetData data(this, FCurrSheet, &ws);
    data.Attach();
    try {
        FXML->LoadFromStream(*stream);
    } catch (...) {
        data.Detach();
        ws.Clear();
        throw;
    }
    data.Detach();
    try {
        ReadSheetFilter(ws);
        ReadSheetRules(ws);
    } catch (...) {
        ws.Clear();
        throw;
    }

    const x::TCT_SheetFormatPr& f = ws.FSheetFormatPr;
    if (f.Available()) {
        TXc12SheetFormatPr& format = FCurrSheet->SheetFormatPr;
        format.BaseColWidth = f.FBaseColWidth;
        format.DefaultColWidth = f.FDefaultColWidth;
        if (f.FDefaultColWidth > 0) FCurrSheet->Columns.DefColWidth = f.FDefaultColWidth;
        const double twips = f.FDefaultRowHeight * 20;
        if (twips > 0 && twips < 0xFFFF) format.DefaultRowHeight = twips;
        format.CustomHeight = f.FCustomHeight;
        format.ZeroHeight = f.FZeroHeight;
        format.ThickTop = f.FThickTop;
        format.ThickBottom = f.FThickBottom;
        format.OutlineLevelRow = f.FOutlineLevelRow;
        format.OutlineLevelCol = f.FOutlineLevelCol;
    }
    FCurrSheet->SheetCalcPr.FullCalcOnLoad = ws.FSheetCalcPr.FFullCalcOnLoad;
    try {
        ReadSheetParts(ws);
        ReadSheetFeatures(ws);
    } catch (...) {
        ws.Clear();
        throw;
    }
    ws.Clear();
    stream.reset();
    Package().CloseSheet();
    FSharedFormulas.Clear();
    FArrayFormulas.clear();
}
