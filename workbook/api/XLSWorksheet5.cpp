// The worksheet object: cell values, merging, grouping, naming and the
// workspace options over the sheet model.
#include "workbook/api/XLSWorksheet5.h"

#include <algorithm>
#include <cmath>

#include "base/format_settings.h"

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSComments5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSMergedCells5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSPivotTables5.h"
#include "workbook/api/XLSPrintSettings5.h"
#include "workbook/api/XLSRange5.h"
#include "workbook/api/XLSValidate5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"

TXLSWorksheet::TXLSWorksheet(TXLSClassFactory* classFactory, TXLSWorkbook* owner,
                             TXc12Manager* manager, TXc12DataWorksheet* sheet)
    : FOwner(owner), FManager(manager), FClassFactory(classFactory), FSheet(sheet),
      FMergedCells(dynamic_cast<TXLSMergedCells*>(sheet->MergedCells.get())),
      FValidations(dynamic_cast<TXLSDataValidations*>(sheet->DataValidations.get())),
      FHyperlinks(dynamic_cast<TXLSHyperlinks*>(sheet->Hyperlinks.get())),
      FCondFormats(dynamic_cast<TXLSConditionalFormats*>(sheet->ConditionalFormatting.get())),
      FAutofilter(dynamic_cast<TXLSAutofilter*>(sheet->Autofilter.get())) {
    TXc12DataStyleSheet* styles = manager->FStyleSheet.get();
    FRows = std::make_unique<TXLSRows>(sheet->Cells.get(), styles);
    FColumns = std::make_unique<TXLSColumns>(&sheet->Columns, styles);
    FTheCell = std::make_unique<TXLSCell>(styles, sheet->Cells.get());
    FTheCellFormat = std::make_unique<TXLSFormattedCell>();
    FDrawing = std::make_unique<TXLSDrawing>(manager, sheet, manager->FErrors);
    FDrawing->SetProps(FColumns.get(), FRows.get());
    FDrawing->FAddImage97 = [this](xpgParseDrawing::TCT_TwoCellAnchor* anchor) {
        DrawingAddImage97(anchor);
    };
    FVisibleAreas = std::make_unique<TCellAreas>();
    FPivotTables = std::make_unique<TXLSPivotTables>();
    FColumns->SetOnColWidthChange(
        [this](void* sender, int32_t col1, int32_t col2) { ColWidthChanged(sender, col1, col2); });
    CreateFeatures();
}

TXLSWorksheet::~TXLSWorksheet() = default;

void TXLSWorksheet::DrawingAddImage97(xpgParseDrawing::TCT_TwoCellAnchor* anchor) {
    if (FOwner) FOwner->AddImage97(anchor, FIndex);
}

void* TXLSWorksheet::RequestObject(const std::type_info& cls) {
    if (cls == typeid(TXc12DataWorksheet)) return FSheet;
    if (cls == typeid(TCellAreas)) return static_cast<TCellAreas*>(FSelectedAreas.get());
    if (cls == typeid(TXLSColumns)) return FColumns.get();
    if (cls == typeid(TXLSRows)) return FRows.get();
    return nullptr;
}

int32_t TXLSWorksheet::GetDefaultFormat(int32_t col, int32_t row) {
    if (const TXLSDefaultFormat* def = FOwner ? FOwner->GetDefaultFormat() : nullptr)
        return def->XF()->GetIndex();
    const TXc12Column* column = FColumns->FindCol(col);
    if (column && column->Style && column->Style->GetIndex() != 0) return column->Style->GetIndex();
    return Cells()->GetRowStyle(row);
}

// The value setters: a value behind its row's last cell (as a sheet is
// filled row by row) goes straight behind it with the default format of the
// position, any other keeps the format of the cell it replaces.

namespace {

// GetDefaultFormat in a row of format rowStyle.
int32_t DefaultFormatOf(const TXLSWorkbook* owner, const TXLSColumns& columns, int32_t col,
                        int32_t rowStyle) {
    if (const TXLSDefaultFormat* def = owner ? owner->GetDefaultFormat() : nullptr)
        return def->XF()->GetIndex();
    const TXc12Column* column = columns.FindCol(col);
    if (column && column->Style && column->Style->GetIndex() != 0) return column->Style->GetIndex();
    return rowStyle;
}

// True when the default format of every position is its row's: a sheet
// without column records in a workbook without a default format.
inline bool RowFormatIsDefault(const TXLSWorkbook* owner, const TXc12DataWorksheet& sheet) {
    return sheet.Columns.Count() == 0 && !(owner && owner->GetDefaultFormat());
}

// GetDefaultFormat behind a row of format rowStyle.
inline int32_t DefaultFormatInRow(const TXLSWorkbook* owner, const TXc12DataWorksheet& sheet,
                                  const TXLSColumns& columns, int32_t col, int32_t rowStyle) {
    return RowFormatIsDefault(owner, sheet) ? rowStyle
                                            : DefaultFormatOf(owner, columns, col, rowStyle);
}

// The setters' road for a value anywhere but behind its row where the row's
// format is the default: kept out of line, so that the setters' own road
// holds nothing across a call.
[[gnu::noinline]] void StoreAnyString(TXLSWorksheet& ws, int32_t col, int32_t row,
                                      const TXLSMMURowHeader* behind, const UnicodeString& text) {
    TXLSCellMMU& cells = *ws.Cells();
    if (behind)
        cells.StoreStringBehind(behind, col, row,
                                DefaultFormatOf(ws.Owner(), *ws.GetColumns(), col, behind->Style),
                                text);
    else
        cells.UpdateStringOF(col, row, text, ws.GetDefaultFormat(col, row));
}

[[gnu::noinline]] void StoreAnyFloat(TXLSWorksheet& ws, int32_t col, int32_t row,
                                     const TXLSMMURowHeader* behind, double value) {
    TXLSCellMMU& cells = *ws.Cells();
    if (behind)
        cells.StoreFloatBehind(behind, col, row,
                               DefaultFormatOf(ws.Owner(), *ws.GetColumns(), col, behind->Style),
                               value);
    else
        cells.UpdateFloatOF(col, row, value, ws.GetDefaultFormat(col, row));
}

[[gnu::noinline]] void StoreAnyBoolean(TXLSWorksheet& ws, int32_t col, int32_t row,
                                       const TXLSMMURowHeader* behind, bool value) {
    TXLSCellMMU& cells = *ws.Cells();
    if (behind)
        cells.StoreBooleanBehind(behind, col, row,
                                 DefaultFormatOf(ws.Owner(), *ws.GetColumns(), col, behind->Style),
                                 value);
    else
        cells.UpdateBooleanOF(col, row, value, ws.GetDefaultFormat(col, row));
}

} // namespace

void TXLSWorksheet::SetAsString(int32_t col, int32_t row, const UnicodeString& text) {
    TXLSCellMMU& cells = *Cells();
    const TXLSMMURowHeader* behind = cells.BehindRow(col, row);
    if (behind && RowFormatIsDefault(FOwner, *FSheet))
        cells.StoreStringBehind(behind, col, row, behind->Style, text);
    else
        StoreAnyString(*this, col, row, behind, text);
}

void TXLSWorksheet::SetAsFloat(int32_t col, int32_t row, double value) {
    TXLSCellMMU& cells = *Cells();
    const TXLSMMURowHeader* behind = cells.BehindRow(col, row);
    if (behind && RowFormatIsDefault(FOwner, *FSheet))
        cells.StoreFloatBehind(behind, col, row, behind->Style, value);
    else
        StoreAnyFloat(*this, col, row, behind, value);
}

void TXLSWorksheet::SetAsBoolean(int32_t col, int32_t row, bool value) {
    TXLSCellMMU& cells = *Cells();
    const TXLSMMURowHeader* behind = cells.BehindRow(col, row);
    if (behind && RowFormatIsDefault(FOwner, *FSheet))
        cells.StoreBooleanBehind(behind, col, row, behind->Style, value);
    else
        StoreAnyBoolean(*this, col, row, behind, value);
}

void TXLSWorksheet::SetAsError(int32_t col, int32_t row, TXc12CellError value) {
    Cells()->UpdateErrorOF(col, row, value, GetDefaultFormat(col, row));
}

void TXLSWorksheet::SetAsBlank(int32_t col, int32_t row, bool /*value*/) {
    Cells()->UpdateBlankOF(col, row, GetDefaultFormat(col, row));
}

namespace {

// True when result is source with the built-in number format id instead of
// its own: what the format command makes of source for a date.
bool IsDateFormatOf(const TXc12XF* source, const TXc12XF* result, int32_t id) {
    return source && result && result->GetNumFmt() && result->GetNumFmt()->GetIndex() == id &&
           result->GetFont() == source->GetFont() && result->GetFill() == source->GetFill() &&
           result->GetBorder() == source->GetBorder() &&
           result->GetProtection() == source->GetProtection() &&
           result->GetQuotePrefix() == source->GetQuotePrefix() &&
           result->GetPivotButton() == source->GetPivotButton() &&
           result->GetAlignment().Equal(source->GetAlignment());
}

// The built-in number format of a date-time value: 22 (date and time) with
// whole days and a fraction, 14 (date) with whole days only, 20 (time) with
// no whole day. An infinity counts as whole days, NaN as days and a fraction.
int32_t DateTimeFormatId(double value) {
    const double size = std::fabs(value);
    if (size < 1) return 20;
    // Below 2^52 a value has a fraction when its whole part differs from it;
    // from there on every value is whole.
    if (size < 4503599627370496.0) return double(int64_t(value)) != value ? 22 : 14;
    return value == value ? 14 : 22;
}

} // namespace

void TXLSWorksheet::SetAsDateTime(int32_t col, int32_t row, double value) {
    if (FOwner && FOwner->GetDefaultFormat()) {
        SetAsFloat(col, row, value);
        return;
    }
    const int32_t id = DateTimeFormatId(value);
    TXLSCellMMU& cells = *Cells();
    // Behind its row's last cell the value goes straight behind it. Where
    // the row's format is the default, the date format made last time for
    // it still fits while no list of the style sheet changed since that was
    // checked: cell formats change only with their lists (PartChangeCount),
    // as the format editor's remembered edits rely on too.
    const TXLSMMURowHeader* behind = cells.BehindRow(col, row);
    if (behind && FSheet->Columns.Count() == 0 && behind->Style == FDateSource && id == FDateId &&
        FManager->FStyleSheet->PartChangeCount() == FDateChecked) {
        cells.StoreFloatBehind(behind, col, row, FDateResult, value);
        return;
    }
    SetAsDateTimeElsewhere(col, row, value, id, behind);
}

[[gnu::noinline]] void TXLSWorksheet::SetAsDateTimeElsewhere(int32_t col, int32_t row, double value,
                                                             int32_t id,
                                                             const TXLSMMURowHeader* behind) {
    TXLSCellMMU& cells = *Cells();
    TXLSCellItem cell;
    bool stored = !behind && cells.FindCell(col, row, cell);
    int32_t style = stored   ? TXLSCellMMU::GetStyle(cell)
                    : behind ? DefaultFormatInRow(FOwner, *FSheet, *FColumns, col, behind->Style)
                             : GetDefaultFormat(col, row);
    const TXc12XFs& xfs = *FManager->FStyleSheet->FXFs;
    const TXc12XF* xf = xfs.GetItems(style);
    if (xf->GetNumFmt() && xf->GetNumFmt()->GetIndex() == id) {
        if (behind)
            cells.StoreFloatBehind(behind, col, row, style, value);
        else
            cells.UpdateFloatOF(col, row, value, style);
        return;
    }
    // The date format the command made last time for the same format, when
    // that format is still what the command would make.
    if (FDateSource == style && FDateId == id && FDateResult < xfs.Count() &&
        IsDateFormatOf(xf, xfs.GetItems(FDateResult), id)) {
        FDateChecked = FManager->FStyleSheet->PartChangeCount();
        if (stored) cells.SetStyle(col, row, cell, FDateResult);
        if (behind)
            cells.StoreFloatBehind(behind, col, row, FDateResult, value);
        else
            cells.UpdateFloatOF(col, row, value, FDateResult);
        return;
    }
    // The same format freed by compaction since: the format editor puts it
    // back where the command would make it anew (no XF equals it).
    if (FDateSource == style && FDateId == id) {
        TXc12DataStyleSheet& sheet = *FManager->FStyleSheet;
        const TXc12NumberFormat* format =
            id < sheet.FNumFmts->Count() ? sheet.FNumFmts->GetItems(id) : nullptr;
        TXc12XF* back = nullptr;
        if (format && format->FValue == ExcelStandardNumFormats[id])
            back = sheet.XFEditor().PutBackEqual(xf, *xf, {format, true}, {xf->FFont, false},
                                                 {xf->FFill, false}, {xf->FBorder, false},
                                                 xf->FApply | Xc12ApplyBit(eafNumberFormat));
        if (back) {
            FDateResult = back->GetIndex();
            FDateChecked = sheet.PartChangeCount();
            if (stored) cells.SetStyle(col, row, cell, FDateResult);
            if (behind)
                cells.StoreFloatBehind(behind, col, row, FDateResult, value);
            else
                cells.UpdateFloatOF(col, row, value, FDateResult);
            return;
        }
    }
    // The cell (a blank for an empty position) takes the date format through
    // the workbook's format command.
    TXLSCmdFormat& command = FOwner->CmdFormat();
    command.BeginEdit(this);
    command.Number().SetFormat(ExcelStandardNumFormats[id]);
    command.Apply(col, row);
    int32_t result =
        cells.FindCell(col, row, cell) ? TXLSCellMMU::GetStyle(cell) : GetDefaultFormat(col, row);
    FDateSource = style;
    FDateId = id;
    FDateResult = result;
    FDateChecked = kDateUnchecked;
    cells.UpdateFloatOF(col, row, value, result);
}

UnicodeString TXLSWorksheet::GetAsString(int32_t col, int32_t row) {
    if (FOwner && FOwner->GetShowFormulas() && Cells()->IsFormula(col, row))
        return GetAsFormula(col, row);
    TXLSCellMMU& cells = *Cells();
    // A shared text, the cell most often asked for as text, is made where
    // it is returned.
    TXLSCellItem cell;
    if (cells.FindNoted(col, row, cell) && TXLSCellMMU::CellType(cell) == xctString)
        return cells.GetString(cell);
    UnicodeString text;
    cells.AsString(col, row, text);
    return text;
}

double XLSTextToFloat(UnicodeStringView text) {
    // The decimal separator of the process's settings is the point; a point
    // is no number when the settings have another separator.
    const char16_t sep = FormatSettings.DecimalSeparator;
    UnicodeString plain(text);
    if (sep != u'.') {
        if (plain.find(u'.') != UnicodeString::npos) return 0;
        std::replace(plain.begin(), plain.end(), sep, u'.');
    }
    double value = 0;
    return XLSTryStrToFloat(plain, value) ? value : 0;
}

double TXLSWorksheet::GetAsFloat(int32_t col, int32_t row) {
    TXLSCellMMU& cells = *Cells();
    TXLSCellItem cell;
    if (!cells.FindNoted(col, row, cell)) return 0;
    switch (TXLSCellMMU::CellType(cell)) {
    case xctString:
        return XLSTextToFloat(cells.GetString(cell));
    case xctStringFormula:
        return XLSTextToFloat(TXLSCellMMU::GetFormulaValString(cell));
    case xctFloat:
        return TXLSCellMMU::GetFloat(cell);
    case xctFloatFormula:
        return TXLSCellMMU::GetFormulaValFloat(cell);
    default:
        return 0;
    }
}

TXLSCellType TXLSWorksheet::GetCellType(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindNoted(col, row, cell)) return xctNone;
    return TXLSCellMMU::CellType(cell);
}

bool TXLSWorksheet::MergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return false;
    TCellArea* area = FSheet->MergedCells->Include(col1, row1, col2, row2);
    col1 = area->GetCol1();
    row1 = area->GetRow1();
    col2 = area->GetCol2();
    row2 = area->GetRow2();
    TXLSCellMMU& cells = *Cells();
    int32_t sourceCol = -1, sourceRow = -1;
    for (int32_t row = row1; row <= row2; ++row) {
        for (int32_t col = col1; col <= col2; ++col) {
            if (sourceCol < 0 && !cells.EmptyCell(col, row)) {
                sourceCol = col;
                sourceRow = row;
                continue;
            }
            SetAsBlank(col, row);
        }
    }
    if (sourceCol >= 0 && (sourceCol != col1 || sourceRow != row1))
        cells.MoveCell(sourceCol, sourceRow, col1, row1);
    return true;
}

void TXLSWorksheet::UnMergeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    NormalizeArea(col1, row1, col2, row2);
    FSheet->MergedCells->Delete(col1, row1, col2, row2);
}

void TXLSWorksheet::GroupRows(int32_t row1, int32_t row2, bool collapsed) {
    for (int32_t row = row1; row <= row2; ++row) {
        TXLSRow* r = FRows->GetItems(row);
        int32_t level = r->GetOutlineLevel() + 1;
        if (level > XLS_MAX_OUTLINE_LEVEL) throw VURORException("Row grouping level more than 7.");
        r->SetOutlineLevel(level);
        r->SetCollapsedOutline(collapsed);
    }
}

void TXLSWorksheet::GroupColumns(int32_t col1, int32_t col2, bool collapsed) {
    for (int32_t col = col1; col <= col2; ++col) {
        TXLSColumn* c = FColumns->GetItems(col);
        int32_t level = c->GetOutlineLevel() + 1;
        if (level > XLS_MAX_OUTLINE_LEVEL)
            throw VURORException("Column grouping level more than 7.");
        c->SetOutlineLevel(level);
        FColumns->GetItems(col)->SetCollapsedOutline(collapsed);
    }
}

bool TXLSWorksheet::UngroupRows(int32_t row1, int32_t row2) {
    if (row2 < row1) return false;
    int32_t level = FRows->GetItems(row1)->GetOutlineLevel();
    if (level == 0) return false;
    for (int32_t row = row1 + 1; row <= row2; ++row)
        if (FRows->GetItems(row)->GetOutlineLevel() != level) return false;
    for (int32_t row = row1; row <= row2; ++row)
        FRows->GetItems(row)->SetOutlineLevel(level - 1);
    return true;
}

TWorkspaceOptions TXLSWorksheet::GetWorkspaceOptions() const {
    const TXc12SheetPr& p = FSheet->SheetPr;
    auto bit = [](bool on, TWorkspaceOption o) { return on ? uint8_t(1u << o) : uint8_t(0); };
    return uint8_t(bit(p.PageSetupPr.AutoPageBreaks, woShowAutoBreaks) |
                   bit(p.OutlinePr.ApplyStyles, woApplyStyles) |
                   bit(p.OutlinePr.SummaryBelow, woRowSumsBelow) |
                   bit(p.OutlinePr.SummaryRight, woColSumsRight) |
                   bit(p.PageSetupPr.FitToPage, woFitToPage) |
                   bit(p.OutlinePr.ShowOutlineSymbols, woOutlineSymbols));
}

void TXLSWorksheet::SetWorkspaceOptions(TWorkspaceOptions value) {
    TXc12SheetPr& p = FSheet->SheetPr;
    auto on = [value](TWorkspaceOption o) { return (value & (1u << o)) != 0; };
    p.PageSetupPr.AutoPageBreaks = on(woShowAutoBreaks);
    p.OutlinePr.ApplyStyles = on(woApplyStyles);
    p.OutlinePr.SummaryBelow = on(woRowSumsBelow);
    p.OutlinePr.SummaryRight = on(woColSumsRight);
    p.PageSetupPr.FitToPage = on(woFitToPage);
    p.OutlinePr.ShowOutlineSymbols = on(woOutlineSymbols);
}

bool XLSValidSheetName(const UnicodeString& name) {
    if (name.empty() || name.size() > 31) return false;
    // An apostrophe quotes sheet names in formulas: a name may hold one,
    // but neither start nor end with one.
    if (name.front() == u'\'' || name.back() == u'\'') return false;
    return name.find_first_of(u"[]:*?/\\") == UnicodeString::npos;
}

void TXLSWorksheet::SetName(const UnicodeString& name) {
    UnicodeString cut = name.substr(0, 31);
    // Never half of a character outside the basic plane: the file can only
    // hold it escaped ("_xD83D_"), which other programs show as it stands,
    // a name longer than 31 characters.
    if (name.size() > 31 && cut.back() >= 0xD800 && cut.back() <= 0xDBFF) cut.pop_back();
    if (!XLSValidSheetName(cut)) {
        FManager->FErrors->Warning(cut, kErrInvalidSheetName);
        return;
    }
    if (FManager->FWorksheets->Find(cut) >= 0) {
        FManager->FErrors->Warning(cut, kErrSheetNameTaken);
        return;
    }
    FSheet->Name = cut;
}
