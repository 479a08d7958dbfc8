// The worksheet part of the xlsx writer ("xl/worksheets/sheetN.xml"). The
// cell grid is never built as a tree: TXLSWriteSheetData feeds the rows,
// cells and column runs one at a time from the sheet's cell store and column
// list to the pull events of the worksheet element while the part is written
// straight into its ZIP entry, so a sheet of any size needs one reusable row,
// cell and column element.
#include "workbook/package/XLSWriteXLSX5_sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

namespace x = xpgParserXLSX;
using xpgPElement::TXpgElement;

namespace {

// Rows and cells gather into blocks of about this size before they go to
// the XML writer (and on into the ZIP entry) in one write.
constexpr size_t kFlushBytes = 64 * 1024;

void Append(std::string& out, std::string_view text) {
    out.append(text.data(), text.size());
}

void AppendInt(std::string& out, int64_t value) {
    char buf[24];
    auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    (void)error;
    out.append(buf, size_t(end - buf));
}

// One cell element put together with a plain pointer: its longest form
// (a column of three letters, a row of seven digits, a format index, a
// number of kXmlFloatChars) takes well under the room it has.
class TCellText {
public:
    void Put(std::string_view text) {
        std::memcpy(FEnd, text.data(), text.size());
        FEnd += text.size();
    }
    void PutInt(int64_t value) { FEnd = std::to_chars(FEnd, FText + sizeof FText, value).ptr; }
    void PutFloat(double value) { FEnd += XmlFloatToChars(value, FEnd); }
    // A column's letters ("A", "AB", "XFD"), as ColToRefStr writes them.
    void PutColumn(int32_t col) {
        if (col <= 25) {
            *FEnd++ = char('A' + col);
        } else if (col <= 701) {
            *FEnd++ = char('A' + col / 26 - 1);
            *FEnd++ = char('A' + col % 26);
        } else {
            const int32_t k = (col - 702) / 676;
            const int32_t rest = col - (k * 676 + 702);
            *FEnd++ = char('A' + k);
            *FEnd++ = char('A' + rest / 26);
            *FEnd++ = char('A' + rest % 26);
        }
    }
    void AppendTo(std::string& out) const { out.append(FText, size_t(FEnd - FText)); }

private:
    char FText[160];
    char* FEnd = FText;
};

// The sheet's default row height in twips as written in its format: its
// own, or the cell store's default row height for a sheet without one, so
// that readers give rows without a height of their own the engine's height.
double DefaultRowTwips(const TXc12DataWorksheet& sheet) {
    const double own = sheet.SheetFormatPr.DefaultRowHeight;
    return own > 0 ? own : sheet.Cells->DefaultRowHeader().Height;
}

// The height written as "ht" (points; 0 writes none). A row of the sheet's
// default height that is not marked as of custom height needs none: readers
// give it that height. A row read with a height keeps it as it was read.
double RowHeightPoints(const TXc12DataWorksheet& sheet, const TXLSMMURowHeader& header) {
    if (header.Height == 0xFFFF) return 0;
    if (header.Height == DefaultRowTwips(sheet) &&
        !TXLSWriteSheetData::Bit(header.Options, xroCustomHeight) &&
        !TXLSWriteSheetData::Bit(header.Options, xroHeightStated))
        return 0;
    return header.Height / 20.0;
}

} // namespace

UnicodeString TXLSWriteSheetData::WrittenErrorText(TXc12CellError error) {
    // An error without a text goes out as #N/A, the error other programs
    // read an unknown text as.
    return Xc12IsKnownCellError(error) ? CellErrorToErrorText(error) : UnicodeString(u"#N/A");
}

void TXLSWriteSheetData::Initiate() {
    TXLSEventCell& event = *FManager->FEventCell;
    if (FManager->FDirectWrite && event.FSheetIndex == FCurrSheet->GetIndex()) {
        event.Clear();
        FDirectRow = -1;
        FSheetData->FOnWriteRow = [this](TXpgElement* row, bool& more) {
            OnWriteRowDirect(row, more);
        };
        FSheetData->FRow.FOnWriteC = [this](TXpgElement* c, bool& more) {
            OnWriteCellDirect(c, more);
        };
        FCurrCol = 0;
        return;
    }
    if (FOwner->FGridThroughElements) {
        FSheetData->FOnWriteRow = [this](TXpgElement* row, bool& more) { OnWriteRow(row, more); };
        FSheetData->FRow.FOnWriteC = [this](TXpgElement* c, bool& more) { OnWriteCell(c, more); };
    } else {
        FSheetData->FOnWriteRows = [this](TXpgWriteXML& writer) { WriteRows(writer); };
    }
    FCurrSheet->Cells->BeginIterateRow(-1);
    FCurrCol = 0;
    FNextMark = FNextSpan = 0;
    FMarkRow = -1;
    FRowMarks = false;
}

bool TXLSWriteSheetData::BeginRowMarks(int32_t row) {
    const std::vector<TXc12CellMark>& marks = FCurrSheet->CellMarks.Cells;
    while (FNextMark < marks.size() && marks[FNextMark].Row < row)
        ++FNextMark;
    FMarkRow = row;
    FRowMarks = FNextMark < marks.size() && marks[FNextMark].Row == row;
    return FRowMarks;
}

const TXc12CellMark* TXLSWriteSheetData::CellMark(int32_t col) {
    if (!FRowMarks) return nullptr;
    const std::vector<TXc12CellMark>& marks = FCurrSheet->CellMarks.Cells;
    while (FNextMark < marks.size() && marks[FNextMark].Row == FMarkRow &&
           marks[FNextMark].Col < col)
        ++FNextMark;
    if (FNextMark < marks.size() && marks[FNextMark].Row == FMarkRow && marks[FNextMark].Col == col)
        return &marks[FNextMark];
    return nullptr;
}

UnicodeString TXLSWriteSheetData::RowSpans(int32_t row) {
    const std::vector<TXc12RowSpan>& spans = FCurrSheet->CellMarks.RowSpans;
    while (FNextSpan < spans.size() && spans[FNextSpan].End() < row)
        ++FNextSpan;
    if (FNextSpan == spans.size() || spans[FNextSpan].Row > row) return {};
    int32_t first = XLS_MAXCOL, last = 0;
    for (size_t i = FNextSpan; i < spans.size() && spans[i].Row <= row; ++i) {
        first = std::min<int32_t>(first, spans[i].First);
        last = std::max<int32_t>(last, spans[i].Last);
    }
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    cells.BeginIterateCol();
    while (cells.IterateNextCol())
        if (cells.IterCellCol() < first || cells.IterCellCol() > last) return {};
    return FCurrSheet->CellMarks.RowSpansText(row);
}

void TXLSWriteSheetData::WriteRows(TXpgWriteXML& writer) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    FBytes.clear();
    FBytes.reserve(kFlushBytes + 4096);
    const bool marks = !FCurrSheet->CellMarks.Empty();
    while (cells.IterateNextRow()) {
        if (marks) BeginRowMarks(cells.IterCellRow());
        AppendRowStart(*cells.IterRow(), cells.IterCellRow());
        cells.BeginIterateCol();
        AppendCells(writer);
        Append(FBytes, "</row>\r");
        if (FBytes.size() >= kFlushBytes) Flush(writer);
    }
    Flush(writer);
}

void TXLSWriteSheetData::Flush(TXpgWriteXML& writer) {
    if (FBytes.empty()) return;
    writer.WriteString(FBytes.data(), FBytes.size());
    FBytes.clear();
}

// The attributes in the order and form the row element writes them: each
// one only when it differs from its initial value, truth values as "1", a
// blank before each and none before ">".
void TXLSWriteSheetData::AppendRowStart(const TXLSMMURowHeader& header, int32_t row) {
    auto [end, error] = std::to_chars(FRowText, FRowText + sizeof FRowText, int64_t(row) + 1);
    (void)error;
    FRowTextSize = size_t(end - FRowText);
    std::string& out = FBytes;
    Append(out, "<row r=\"");
    out.append(FRowText, FRowTextSize);
    out += '"';
    if (!FCurrSheet->CellMarks.RowSpans.empty()) {
        if (const UnicodeString spans = RowSpans(row); !spans.empty()) {
            Append(out, " spans=\"");
            for (char16_t c : spans)
                out += char(c); // digits, colons and blanks
            out += '"';
        }
    }
    if (header.Style != 0) {
        Append(out, " s=\"");
        AppendInt(out, header.Style);
        Append(out, "\" customFormat=\"1\"");
    }
    if (const double ht = RowHeightPoints(*FCurrSheet, header); ht != 0) {
        char buf[kXmlFloatChars];
        Append(out, " ht=\"");
        out.append(buf, XmlFloatToChars(ht, buf));
        out += '"';
    }
    const uint32_t options = header.Options;
    if (Bit(options, xroHidden)) Append(out, " hidden=\"1\"");
    if (Bit(options, xroCustomHeight)) Append(out, " customHeight=\"1\"");
    if (header.OutlineLevel != 0) {
        Append(out, " outlineLevel=\"");
        AppendInt(out, header.OutlineLevel);
        out += '"';
    }
    if (Bit(options, xroCollapsed)) Append(out, " collapsed=\"1\"");
    if (Bit(options, xroThickTop)) Append(out, " thickTop=\"1\"");
    if (Bit(options, xroThickBottom)) Append(out, " thickBot=\"1\"");
    if (Bit(options, xroPhonetic)) Append(out, " ph=\"1\"");
    Append(out, ">\r");
}

// A cell as the cell element writes it: "r", "s" when not 0 and "t" when not
// a number, then its value between start and end tag, or an empty element
// for a blank.
void TXLSWriteSheetData::AppendCells(TXpgWriteXML& writer) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    std::string& out = FBytes;
    while (cells.IterateNextCol()) {
        const TXLSCellType type = cells.IterCellType();
        if ((type >= xctFloatFormula && type <= xctErrorFormula) ||
            (FRowMarks && CellMark(cells.IterCellCol()))) {
            // Formula cells and cells with kept marks through the reusable
            // cell element, in order.
            Flush(writer);
            x::TCT_Cell& c = FSheetData->FRow.FC;
            c.Clear();
            OnWriteCellAt(c);
            c.WriteItem(writer, u"c");
            c.Clear();
            continue;
        }
        // The cell is put together here and appended in one piece (an
        // error's text, of any length, goes straight to out).
        TCellText t;
        t.Put("<c r=\"");
        t.PutColumn(cells.IterCellCol());
        t.Put(std::string_view(FRowText, FRowTextSize));
        t.Put("\"");
        if (cells.IterCell()->XLate & TXLSCellMMU::xcStyleFlag) {
            if (const int32_t style = cells.IterGetStyleIndex(); style != 0) {
                t.Put(" s=\"");
                t.PutInt(style);
                t.Put("\"");
            }
        }
        switch (type) {
        case xctBoolean:
            t.Put(cells.IterGetBoolean() ? " t=\"b\">\r<v>1</v>\r</c>\r"
                                         : " t=\"b\">\r<v>0</v>\r</c>\r");
            break;
        case xctError:
            t.Put(" t=\"e\">\r<v>");
            t.AppendTo(out);
            XpgAppendEscaped(out, WrittenErrorText(cells.IterGetError()));
            Append(out, "</v>\r</c>\r");
            continue;
        case xctString:
            t.Put(" t=\"s\">\r<v>");
            t.PutInt(cells.IterGetStringIndex());
            t.Put("</v>\r</c>\r");
            break;
        case xctFloat: {
            const double value = cells.IterGetFloat();
            if (!std::isfinite(value)) { // a number no reader takes
                t.Put(" t=\"e\">\r<v>#NUM!</v>\r</c>\r");
                break;
            }
            t.Put(">\r<v>");
            t.PutFloat(value);
            t.Put("</v>\r</c>\r");
            break;
        }
        default: // blank
            t.Put("/>\r");
            break;
        }
        t.AppendTo(out);
    }
}

void TXLSWriteSheetData::OnWriteRow(TXpgElement* item, bool& more) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    more = cells.IterateNextRow();
    if (!more || !item) return;
    auto& row = static_cast<x::TCT_Row&>(*item);
    row.Clear();
    const TXLSMMURowHeader& header = *cells.IterRow();
    row.FR = cells.IterCellRow() + 1;
    if (!FCurrSheet->CellMarks.Empty()) {
        BeginRowMarks(cells.IterCellRow());
        if (!FCurrSheet->CellMarks.RowSpans.empty()) {
            const UnicodeString spans = RowSpans(cells.IterCellRow());
            if (!spans.empty()) row.FSpansXpgList.SetDelimitedText(spans);
        }
    }
    row.FHt = RowHeightPoints(*FCurrSheet, header);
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

void TXLSWriteSheetData::OnWriteRowDirect(TXpgElement* item, bool& more) {
    TXLSEventCell& event = *FManager->FEventCell;
    FManager->FireWriteCellEvent(true);
    more = event.GetActive();
    if (!more) return;
    if (!FManager->CheckDirectWrite()) {
        FManager->FErrors->Error(UnicodeString(), kErrDirectWriteSameCell);
        event.Abort();
        more = false;
        return;
    }
    FDirectRow = event.FRow;
    if (!item) return;
    auto& row = static_cast<x::TCT_Row&>(*item);
    row.Clear();
    row.FR = event.FRow + 1;
}

void TXLSWriteSheetData::OnWriteCellDirect(TXpgElement* item, bool& more) {
    TXLSEventCell& event = *FManager->FEventCell;
    FManager->FireWriteCellEvent(false);
    more = event.GetActive();
    if (!more) return;
    // A cell must lie behind the one before it, in the row being written.
    if (event.FRow != FDirectRow || !FManager->CheckDirectWrite()) {
        event.ClearValues();
        FManager->FErrors->Error(UnicodeString(), kErrDirectWriteSameCell);
        event.Abort();
        more = false;
        return;
    }
    if (item) {
        auto& c = static_cast<x::TCT_Cell&>(*item);
        c.FR = ColRowToRefStr(event.FCol, event.FRow);
        if (event.FXF) c.FS = event.FXF->GetIndex();
        if (event.FIsFormula) c.FF.FContent = XLSPrefixNewerFunctions(event.GetFormula());
        switch (event.GetCellType()) {
        case xctBoolean:
        case xctBooleanFormula:
            c.FT = x::stctB;
            c.FV = event.GetBoolean() ? u"1" : u"0";
            break;
        case xctError:
        case xctErrorFormula:
            c.FT = x::stctE;
            c.FV = WrittenErrorText(event.GetError());
            break;
        case xctString:
        case xctStringFormula:
            c.FT = x::stctStr;
            c.FV = event.GetString();
            break;
        case xctFloat:
        case xctFloatFormula:
            c.FV = XmlFloatToStr(event.GetFloat());
            break;
        default:
            break;
        }
    }
    event.ClearValues();
}

void TXLSWriteSheetData::OnWriteCell(TXpgElement* item, bool& more) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    more = cells.IterateNextCol();
    if (!more || !item) return;
    OnWriteCellAt(static_cast<x::TCT_Cell&>(*item));
}

void TXLSWriteSheetData::OnWriteCellAt(x::TCT_Cell& c) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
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
        c.FV = WrittenErrorText(cells.IterGetError());
        break;
    case xctString:
        c.FT = x::stctS;
        c.FV = XmlIntToStr(cells.IterGetStringIndex());
        break;
    case xctFloat:
        SetNumber(c, cells.IterGetFloat());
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
    if (const TXc12CellMark* mark = CellMark(cells.IterCellCol())) {
        // The value metadata goes back with the value it describes only.
        if (mark->Value == Xc12CellMarkValue(*cells.IterCell())) c.FVm = int32_t(mark->Vm);
        c.FPh = mark->Ph;
    }
}

void TXLSWriteSheetData::WriteFormulaCell(x::TCT_Cell& c) {
    TXLSCellMMU& cells = *FCurrSheet->Cells;
    cells.RetriveFormula(*cells.IterCell());
    const TXLSFormulaHelper& h = cells.FormulaHelper();
    // The cells of an array formula's or a data table's range other than
    // the one holding it carry their cached values only.
    if (h.FFormulaType != xcftArrayChild && h.FFormulaType != xcftArrayChild97 &&
        h.FFormulaType != xcftDataTableChild) {
        WriteFormula(h, c.FF);
        // The cell's metadata index goes back with the formula it was read with.
        c.FCm = int32_t(h.FCellMeta);
    }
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
        c.FV = WrittenErrorText(h.GetAsError());
        break;
    default:
        // A formula no program calculated yet is written without a value,
        // not with an invented 0.
        if (h.HasResult())
            SetNumber(c, h.GetAsFloat());
        else
            FOwner->FResultsMissing = true;
        break;
    }
}

void TXLSWriteSheetData::SetNumber(x::TCT_Cell& c, double value) {
    if (std::isfinite(value)) {
        c.FV = XmlFloatToStr(value);
    } else { // a number no reader takes
        c.FT = x::stctE;
        c.FV = CellErrorToErrorText(errNum);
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
        // The markup holds a formula without its leading "=", newer
        // functions with their prefix.
        f.FContent = XLSPrefixNewerFunctions(
            !h.FFormula.empty() && h.FFormula[0] == u'=' ? h.FFormula.substr(1) : h.FFormula);
    }
    f.FAca = Bit(h.FOptions, 0);
    f.FBx = Bit(h.FOptions, 1);
    f.FCa = Bit(h.FOptions, 2) || FOwner->Formulas().FormulasUncalced;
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
    const uint32_t options = run.Options;
    // A width of 0 the column was given (it hides the column) is written.
    col.FWidthSet = run.Width != 0 || Bit(options, xcoCustomWidth);
    col.FStyle = run.Style ? run.Style->GetIndex() : 0;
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
    // The parts the worksheet names by relationship id come first, in this
    // order (their relationship ids follow it): the drawing, the note
    // shapes, the printer settings, the comments, the tables, the pivot tables.
    WriteDrawing(index, ws);
    if (!sheet.VmlDrawing.Empty() || sheet.Comments.Count() > 0)
        ws.FLegacyDrawing.FR_Id = WriteVmlDrawing(FOPCSheet);
    WritePrinterSettings(sheet.PageSetup, ws.FPageSetup);
    if (sheet.Comments.Count() > 0) {
        TXLSWriteSheetData comments(this, FCurrSheet, nullptr, &FXML->GetComments());
        comments.WriteComments(FOPCSheet);
    }
    for (int32_t i = 0; i < sheet.Tables.Count(); ++i)
        ws.FTableParts.FTablePartXpgList.Add()->FR_Id =
            WriteSheetTable(*sheet.Tables.GetItems(i), FOPCSheet);
    WriteSheetPivotTables();
    WriteSheetKept(ws);
    SetRootAttributes(true);

    ws.FDimension.FRef = CellAreaToAreaStr(sheet.GetDimension());
    const TXc12SheetFormatPr& format = sheet.SheetFormatPr;
    x::TCT_SheetFormatPr& f = ws.FSheetFormatPr;
    f.FBaseColWidth = format.BaseColWidth;
    f.FDefaultColWidth =
        sheet.Columns.DefColWidth > 0 ? sheet.Columns.DefColWidth : format.DefaultColWidth;
    f.FDefaultRowHeight = DefaultRowTwips(sheet) / 20.0;
    f.FCustomHeight = format.CustomHeight;
    f.FZeroHeight = format.ZeroHeight;
    f.FThickTop = format.ThickTop;
    f.FThickBottom = format.ThickBottom;
    f.FOutlineLevelRow = format.OutlineLevelRow;
    f.FOutlineLevelCol = format.OutlineLevelCol;
    ws.FSheetCalcPr.FFullCalcOnLoad = sheet.SheetCalcPr.FullCalcOnLoad;
    ws.FMergeCells.FCount = sheet.MergedCells->Count();

    WriteSheetFeatures(ws);
    WriteSheetFilter(ws);
    WriteSheetRules(ws);

    TStream* stream = Package().ItemCreateStream(FOPCSheet);
    TXLSWriteSheetData data(this, FCurrSheet, &ws.FSheetData, &FXML->GetComments());
    FXML->FOnWriteWorksheetColsCol = [&data](TXpgElement* col, bool& more) {
        data.OnWriteCol(col, more);
    };
    if (sheet.Columns.Count() > 0) ws.FColsXpgList.Add();
    data.Initiate();
    FXML->SaveToStream(*stream, x::TCT_Worksheet::StaticClass());
    FXML->FOnWriteWorksheetColsCol = nullptr;
    ws.FSheetData.FOnWriteRow = nullptr;
    ws.FSheetData.FOnWriteRows = nullptr;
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
        // Every hyperlink gets its own relationship, also when addresses
        // repeat. A link without an address (a file may hold one with
        // neither a relationship nor a location) gets none: a relationship
        // without a target is one that no reader can follow.
        if (!h.Address.empty()) e.FR_Id = Package().CreateHyperlink(FOPCSheet, h.Address)->GetId();
    }
}
