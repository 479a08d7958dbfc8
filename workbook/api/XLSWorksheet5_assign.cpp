// Clearing a worksheet (all of it, or only its data) and making it a copy of
// another worksheet, of this workbook or of another one.
#include <map>
#include <vector>

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSComments5.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSPivotTables5.h"
#include "workbook/api/XLSPrintSettings5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"

void TXLSWorksheet::Clear() {
    // What lives outside the sheet model goes first: the autofilter's and
    // the print settings' names, the uses of the column formats. The
    // drawing's objects go after the sheet's drawing document is emptied, so
    // that the images its pictures showed go back to the image store.
    if (TXLSAutofilter* filter = GetAutofilter()) filter->Clear();
    FPrintSettings->Clear();
    ClearColumnRecords(0, XLS_MAXCOL);
    FSheet->Clear();
    FDrawing->Clear();
    if (FXc12SheetView) FXc12SheetView = std::make_unique<TXc12SheetView>();
    FRows->Clear();
    GetPane()->Clear();
    FProtection->Clear();
    FComments->Clear();
    FVisibleAreas->Clear();
    FPivotTables->Clear();
    // As on a new sheet: the cell A1, which the new view holds too.
    FSelectedAreas->CursorCell(0, 0);
    SelectionFromSheetView();
    if (FPrintSettings->GetPaperSize() == psNone)
        FPrintSettings->SetPaperSize(FManager->FDefaultPaperSz);
    FCurrFindPos = -1;
    FCurrFindCol = FCurrFindRow = 0;
    FTabColor = 0x20000000;
    TXLSCellArea none;
    SetCellArea(none, 0, 0, 0, 0);
    FSheet->SetDimension(none);
}

void TXLSWorksheet::ClearData() {
    // The merged areas and hyperlinks go first: a merged area reaching past
    // the used cells would otherwise refuse to be cut.
    FSheet->MergedCells->Clear();
    FSheet->Hyperlinks->Clear();
    CalcDimensions();
    if (!Cells()->IsEmpty())
        DeleteCells(FirstCol(), FirstRow(), LastCol(), LastRow(), XLS_DELETE_ALL);
    FSheet->DataValidations->Clear();
    FSheet->ConditionalFormatting->Clear();
    if (TXLSAutofilter* filter = GetAutofilter()) filter->Clear();
    FComments->Clear();
    Cells()->ClearRowHeaders(0, XLS_MAXROW);
    FRows->Clear();
    ClearColumnRecords(0, XLS_MAXCOL);
    CalcDimensions();
}

namespace {

[[noreturn]] void InvalidXLate(const char* kind) {
    throw VURORException(std::string("Invalid ") + kind + " XLate");
}

} // namespace

void TXLSWorksheet::Assign(TXLSWorksheet& source) {
    if (&source == this) return;
    Clear();
    source.CalcDimensions();
    // The copied formulas are texts until compiled.
    if (FOwner) FOwner->SetCompiled(false);
    const bool foreign = source.FManager != FManager;
    if (foreign) AssignNames(source);

    // Cell formats of another workbook are found in this style sheet, or
    // added to it; each once.
    TXc12XFs& xfs = *FManager->FStyleSheet->FXFs;
    const TXc12XFs& sourceXfs = *source.FManager->FStyleSheet->FXFs;
    std::map<int32_t, int32_t> styles;
    auto style = [&](int32_t index) {
        if (!foreign) return index;
        auto at = styles.find(index);
        if (at != styles.end()) return at->second;
        const TXc12XF* xf =
            index >= 0 && index < sourceXfs.Count() ? sourceXfs.GetItems(index) : nullptr;
        TXc12XF* mine = xf ? xfs.Find(*xf) : nullptr;
        if (!mine && xf) mine = xfs.AddExtern(*xf);
        return styles[index] = mine ? mine->GetIndex() : 0;
    };

    TXLSCellMMU& from = *source.Cells();
    TXLSCellMMU& to = *Cells();
    if (!from.IsEmpty()) {
        const TXLSCellArea dim = from.Dimension();
        int32_t lastRow = -1;
        for (const TXLSCellPos& p : XLSStoredCells(from, dim.Col1, dim.Row1, dim.Col2, dim.Row2)) {
            if (p.Row != lastRow) {
                lastRow = p.Row;
                if (const TXLSMMURowHeader* header = from.FindRow(p.Row)) {
                    TXLSMMURowHeader copy = *header;
                    copy.Style = uint16_t(style(header->Style));
                    to.StoreRowHeader(p.Row, copy);
                }
            }
            const TXLSCellItem cell = from.FindCell(p.Col, p.Row);
            if (!cell.Data) continue;
            const int32_t xf = style(TXLSCellMMU::GetStyle(cell));
            const int32_t code = cell.XLate & 0x1F;
            // A formula kept as text goes over as it is stored (an external
            // book by its number, as the file needs it); a compiled one as
            // its text.
            auto formula = [&] {
                return TXLSCellMMU::IsFormulaCompiled(cell) ? source.GetAsFormula(p.Col, p.Row)
                                                            : TXLSCellMMU::GetFormula(cell);
            };
            switch (TXLSCellMMU::CellType(cell)) {
            case xctBlank:
                to.StoreBlank(p.Col, p.Row, xf);
                break;
            case xctBoolean:
                to.StoreBoolean(p.Col, p.Row, xf, TXLSCellMMU::GetBoolean(cell));
                break;
            case xctError:
                to.StoreError(p.Col, p.Row, xf, TXLSCellMMU::GetError(cell));
                break;
            case xctString:
                if (code != TXLSCellMMU::xcString16 && code != TXLSCellMMU::xcString32)
                    InvalidXLate("string");
                // The text alone: its font runs stay behind.
                to.StoreString(p.Col, p.Row, xf, from.GetString(cell));
                break;
            case xctFloat:
                if (code < TXLSCellMMU::xcInt8 || code > TXLSCellMMU::xcDouble)
                    InvalidXLate("float");
                to.StoreFloat(p.Col, p.Row, xf, TXLSCellMMU::GetFloat(cell));
                break;
            case xctFloatFormula:
                to.AddFormula(p.Col, p.Row, xf, formula(), TXLSCellMMU::GetFormulaValFloat(cell));
                break;
            case xctStringFormula:
                to.AddFormula(p.Col, p.Row, xf, formula(), TXLSCellMMU::GetFormulaValString(cell));
                break;
            case xctBooleanFormula:
                to.AddFormula(p.Col, p.Row, xf, formula(), TXLSCellMMU::GetFormulaValBoolean(cell));
                break;
            case xctErrorFormula:
                to.AddFormula(p.Col, p.Row, xf, formula(), TXLSCellMMU::GetFormulaValError(cell));
                break;
            default:
                break;
            }
            // A formula that was compiled there is compiled here too, so that
            // the file gets it in its own form (an external book by its
            // number) and not as the text it shows.
            if (TXLSCellMMU::IsFormula(cell) && TXLSCellMMU::IsFormulaCompiled(cell))
                CompileFormula(p.Col, p.Row);
        }
    }

    // Column records, their formats mapped like the cells'.
    TXc12Columns columns;
    for (int32_t i = 0; i < source.FSheet->Columns.Count(); ++i) {
        const TXc12Column* column = source.FSheet->Columns.GetItems(i);
        if (!column) continue;
        TXc12Column* copy = columns.Add();
        copy->Assign(*column);
        if (foreign && column->Style) copy->Style = xfs.GetItems(style(column->Style->GetIndex()));
    }
    CopyColumnRecords(columns, 0, XLS_MAXCOL, 0);

    TXc12DataWorksheet& sheet = *source.FSheet;
    FSheet->MergedCells->Assign(*sheet.MergedCells);
    FSheet->Hyperlinks->Assign(*sheet.Hyperlinks);
    FComments->Assign(*source.FComments);
    FSheet->DataValidations->Assign(*sheet.DataValidations);
    FSheet->ConditionalFormatting->Assign(*sheet.ConditionalFormatting);
    TXLSAutofilter* filter = GetAutofilter();
    if (filter && sheet.Autofilter->Active()) {
        const TXLSCellArea& ref = sheet.Autofilter->Ref;
        filter->Add(ref.Col1, ref.Row1, ref.Col2, ref.Row2);
        filter->TXc12AutoFilter::Assign(*sheet.Autofilter, FManager->FStyleSheet.get());
    }
    CalcDimensions();
}

void TXLSWorksheet::AssignNames(TXLSWorksheet& source) {
    TXLSNames* names = FOwner ? FOwner->GetNames() : nullptr;
    const TXLSNames* from = source.FOwner ? source.FOwner->GetNames() : nullptr;
    if (!names || !from) return;
    // References to the source sheet become references to this one.
    const UnicodeString sourceRef = source.FSheet->GetQuotedName() + u"!";
    const UnicodeString ownRef = FSheet->GetQuotedName() + u"!";
    // Each name left out, with its definition.
    std::vector<UnicodeString> failed;
    {
        TXLSErrorsIgnored quiet(*FManager->FErrors);
        // The source workbook's own names, global or local to the source
        // sheet, that this workbook lacks; built-in names (print settings,
        // the autofilter's) belong to what is not copied or is made again.
        for (int32_t i = 0; i < from->Count(); ++i) {
            const TXLSName* name = from->Items(i);
            if (!name || name->Deleted || name->BuiltIn != bnNone || name->Name.empty()) continue;
            const bool global = name->LocalSheetId < 0;
            if (!global && name->LocalSheetId != source.Index()) continue;
            const int32_t scope = global ? -1 : Index();
            if (global ? names->Find(name->Name) != nullptr
                       : names->FindIdInSheet(name->Name, scope) >= 0)
                continue;
            UnicodeString definition =
                name->Ptgs ? name->GetDefinition() : name->TXc12DefinedName::GetContent();
            for (size_t at = definition.find(sourceRef); at != UnicodeString::npos;
                 at = definition.find(sourceRef, at + ownRef.size()))
                definition.replace(at, sourceRef.size(), ownRef);
            TXLSName* added = names->Add(name->Name, definition, scope);
            if (!added || !added->Ptgs) {
                // Another sheet of the source workbook, or anything else
                // this workbook cannot resolve: the name is left out.
                if (added) names->Delete(name->Name, scope);
                failed.push_back(name->Name + u"=" + definition);
                continue;
            }
            added->Comment = name->Comment;
            added->Hidden = name->Hidden;
        }
    }
    // Mostly a sheet of the source workbook that this one lacks.
    for (const UnicodeString& name : failed)
        FManager->FErrors->Warning(name, kErrUnknownSheet);
}
