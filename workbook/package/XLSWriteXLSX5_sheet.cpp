// The worksheet part of the xlsx writer ("xl/worksheets/sheetN.xml"). The
// cell grid is never built as a tree: TXLSWriteSheetData feeds the rows,
// cells and column runs one at a time from the sheet's cell store and column
// list to the pull events of the worksheet element while the part is written
// straight into its ZIP entry, so a sheet of any size needs one reusable row,
// cell and column element.
#include "workbook/package/XLSWriteXLSX5_sheet.h"

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

void TXLSWriteSheetData::Initiate() {
    FSheetData->FOnWriteRow = [this](TXpgElement* row, bool& more) { OnWriteRow(row, more); };
    FSheetData->FRow.FOnWriteC = [this](TXpgElement* c, bool& more) { OnWriteCell(c, more); };
    FCurrSheet->Cells->BeginIterateRow(-1);
    FCurrCol = 0;
}

void TXLSWriteSheetData::OnWriteRow(TXpgElement* item, bool& more) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    more = cells.IterateNextRow();
    if (!more || !item) return;
    auto& row = static_cast<x::TCT_Row&>(*item);
    row.Clear();
    const TXLSMMURowHeader& header = *cells.IterRow();
    row.FR = cells.IterCellRow() + 1;
    if (header.Height != 0xFFFF) row.FHt = header.Height / 20.0;
    const uint32_t options = header.Options;
    row.FHidden = Bit(options, xroHidden);
    row.FCustomHeight = Bit(options, xroCustomHeight);
    row.FCollapsed = Bit(options, xroCollapsed);
    row.FThickTop = Bit(options, xroThickTop);
    row.FThickBot = Bit(options, xroThickBottom);
    row.FPh = Bit(options, xroPhonetic);
    row.FCustomFormat = header.Style != 0;
    if (header.Style != 0) row.FS = header.Style;
    row.FOutlineLevel = header.OutlineLevel;
    cells.BeginIterateCol();
}

void TXLSWriteSheetData::OnWriteCell(TXpgElement* item, bool& more) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    more = cells.IterateNextCol();
    if (!more || !item) return;
    auto& c = static_cast<x::TCT_Cell&>(*item);
    c.FR = cells.IterRefStr();
    const TXLSCellItem& cell = *cells.IterCell();
    if (cell.XLate & TXLSCellMMU::xcStyleFlag) {
        const int32_t style = cells.IterGetStyleIndex();
        if (style != 0) c.FS = style;
    }
    switch (cells.IterCellType()) {
    case xctBoolean:
        c.FT = x::stctB;
        c.FV = cells.IterGetBoolean() ? u"1" : u"0";
        break;
    case xctError:
        c.FT = x::stctE;
        c.FV = CellErrorToErrorText(cells.IterGetError());
        break;
    case xctString:
        c.FT = x::stctS;
        c.FV = XmlIntToStr(cells.IterGetStringIndex());
        break;
    case xctFloat:
        c.FV = XmlFloatToStr(cells.IterGetFloat());
        break;
    case xctFloatFormula:
    case xctStringFormula:
    case xctBooleanFormula:
    case xctErrorFormula:
        WriteFormulaCell(c);
        break;
    case xctBlank:
    case xctNone:
        break;
    }
}

void TXLSWriteSheetData::WriteFormulaCell(x::TCT_Cell& c) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    cells.RetriveFormula(*cells.IterCell());
    const TXLSFormulaHelper& h = cells.FormulaHelper();
    // The cells of an array formula's or a data table's range other than
    // the one holding it carry their cached values only.
    if (h.FFormulaType != xcftArrayChild && h.FFormulaType != xcftArrayChild97 &&
        h.FFormulaType != xcftDataTableChild)
        WriteFormula(h, c.FF);
    switch (h.FCellType) {
    case xctStringFormula:
        c.FT = x::stctStr;
        c.FV = h.GetAsString();
        break;
    case xctBooleanFormula:
        c.FT = x::stctB;
        c.FV = h.GetAsBoolean() ? u"1" : u"0";
        break;
    case xctErrorFormula:
        c.FT = x::stctE;
        c.FV = h.GetAsErrorStr();
        break;
    default:
        c.FV = XmlFloatToStr(h.GetAsFloat());
        break;
    }
}

void TXLSWriteSheetData::WriteFormula(const TXLSFormulaHelper& h, x::TCT_CellFormula& f) {
    switch (h.FFormulaType) {
    case xcftArray:
        f.FT = x::stcftArray;
        break;
    case xcftDataTable:
        f.FT = x::stcftDataTable;
        break;
    default:
        break;
    }
    if (h.FHasApply) f.FRef = h.GetStrTargetRef();
    if (h.FIsTABLE) {
        f.FR1 = h.GetStrR1();
        f.FR2 = h.GetStrR2();
        f.FDel1 = Bit(h.FTableOptions, 0);
        f.FDel2 = Bit(h.FTableOptions, 1);
        f.FDt2D = Bit(h.FTableOptions, 2);
        f.FDtr = Bit(h.FTableOptions, 3);
    } else if (h.IsCompiled()) {
        f.FContent = FOwner->Formulas().DecodeFormula(
            FCurrSheet->Cells.get(), FCurrSheet->GetIndex(), h.Ptgs(), h.FPtgsSize, true);
    } else {
        // The markup holds a formula without its leading "=".
        f.FContent =
            !h.FFormula.empty() && h.FFormula[0] == u'=' ? h.FFormula.substr(1) : h.FFormula;
    }
    f.FAca = Bit(h.FOptions, 0);
    f.FBx = Bit(h.FOptions, 1);
    f.FCa = FOwner->Formulas().FormulasUncalced;
}

void TXLSWriteSheetData::OnWriteCol(TXpgElement* item, bool& more) {
    const TXc12Columns& columns = FCurrSheet->Columns;
    more = FCurrCol < columns.Count();
    if (!more || !item) return;
    const TXc12Column& run = *columns.GetItems(FCurrCol++);
    auto& col = static_cast<x::TCT_Col&>(*item);
    col.Clear();
    col.FMin = run.Min + 1;
    col.FMax = run.Max + 1;
    col.FWidth = run.Width;
    col.FStyle = run.Style ? run.Style->GetIndex() : 0;
    const uint32_t options = run.Options;
    col.FHidden = Bit(options, xcoHidden);
    col.FBestFit = Bit(options, xcoBestFit);
    col.FCustomWidth = Bit(options, xcoCustomWidth);
    col.FPhonetic = Bit(options, xcoPhonetic);
    col.FCollapsed = Bit(options, xcoCollapsed);
    col.FOutlineLevel = run.OutlineLevel;
}

void TXLSWriteXLSX::WriteSheet(int32_t index) {
    FCurrSheet = FManager->FWorksheets->GetItems(index);
    FCurrMergeCell = 0;
    FCurrHyperlink = 0;
    FOPCSheet = Package().CreateSheet(index + 1);
    // The parts kept for this sheet from a read package go back under it first.
    FManager->FFileData->WriteUnusedDataSheet(*FCurrSheet, FOPCSheet);

    x::TCT_Worksheet& ws = FXML->GetWorksheet();
    TXc12DataWorksheet& sheet = *FCurrSheet;
    // The parts the worksheet names by relationship id come first: the note
    // shapes, the comments and the tables.
    if (!sheet.VmlDrawing.Empty() || sheet.Comments.Count() > 0)
        ws.FLegacyDrawing.FR_Id = WriteVmlDrawing(FOPCSheet);
    if (sheet.Comments.Count() > 0) {
        TXLSWriteSheetData comments(this, FCurrSheet, nullptr);
        comments.WriteComments(FOPCSheet);
    }
    for (int32_t i = 0; i < sheet.Tables.Count(); ++i)
        ws.FTableParts.FTablePartXpgList.Add()->FR_Id =
            WriteSheetTable(*sheet.Tables.GetItems(i), FOPCSheet);
    ws.FTableParts.FCount = sheet.Tables.Count();
    WriteSheetKept(ws);
    SetRootAttributes(true);

    ws.FDimension.FRef = CellAreaToAreaStr(sheet.GetDimension());
    const TXc12SheetFormatPr& format = sheet.SheetFormatPr;
    x::TCT_SheetFormatPr& f = ws.FSheetFormatPr;
    f.FBaseColWidth = format.BaseColWidth;
    f.FDefaultColWidth =
        sheet.Columns.DefColWidth > 0 ? sheet.Columns.DefColWidth : format.DefaultColWidth;
    f.FDefaultRowHeight = format.DefaultRowHeight / 20.0;
    f.FCustomHeight = format.CustomHeight;
    f.FZeroHeight = format.ZeroHeight;
    f.FThickTop = format.ThickTop;
    f.FThickBottom = format.ThickBottom;
    f.FOutlineLevelRow = format.OutlineLevelRow;
    f.FOutlineLevelCol = format.OutlineLevelCol;
    ws.FSheetCalcPr.FFullCalcOnLoad = sheet.SheetCalcPr.FullCalcOnLoad;

    WriteSheetFeatures(ws);
    WriteDrawing(index, ws);
    WriteSheetFilter(ws);
    WriteSheetRules(ws);

    TStream* stream = Package().ItemCreateStream(FOPCSheet);
    TXLSWriteSheetData data(this, FCurrSheet, &ws.FSheetData);
    FXML->FOnWriteWorksheetColsCol = [&data](TXpgElement* col, bool& more) {
        data.OnWriteCol(col, more);
    };
    if (sheet.Columns.Count() > 0) ws.FColsXpgList.Add();
    data.Initiate();
    FXML->SaveToStream(*stream, x::TCT_Worksheet::StaticClass());
    FXML->FOnWriteWorksheetColsCol = nullptr;
    ws.FSheetData.FOnWriteRow = nullptr;
    ws.FSheetData.FRow.FOnWriteC = nullptr;
    Package().ItemCloseStream(FOPCSheet, stream);
    Package().ItemClose(FOPCSheet);
    ws.Clear();
}

void TXLSWriteXLSX::OnWriteMergeCell(TXpgElement* item, bool& more) {
    const TXc12MergedCells& merged = *FCurrSheet->MergedCells;
    if (!item) {
        more = merged.Count() > 0;
        return;
    }
    more = FCurrMergeCell < merged.Count();
    if (!more) return;
    const TXc12MergedCell& m = *merged.GetItems(FCurrMergeCell++);
    static_cast<x::TCT_MergeCell&>(*item).FRef = CellAreaToAreaStr(m.Ref);
}

void TXLSWriteXLSX::OnWriteHyperlink(TXpgElement* item, bool& more) {
    const TXc12Hyperlinks& links = *FCurrSheet->Hyperlinks;
    if (!item) {
        more = links.Count() > 0;
        return;
    }
    more = FCurrHyperlink < links.Count();
    if (!more) return;
    const auto& h = static_cast<const TXc12Hyperlink&>(*links.GetItems(FCurrHyperlink++));
    auto& e = static_cast<x::TCT_Hyperlink&>(*item);
    e.FRef = CellAreaToAreaStr(h.Ref);
    e.FTooltip = h.Tooltip;
    e.FDisplay = h.Display;
    if (h.HyperlinkType == xhltWorkbook) {
        e.FLocation = h.Address;
    } else {
        e.FLocation = h.Location;
        // Every hyperlink gets its own relationship, also when addresses repeat.
        e.FR_Id = Package().CreateHyperlink(FOPCSheet, h.Address)->GetId();
    }
}
