// The worksheet's comments, hyperlinks, locked-cell test, panes, selection,
// protection and print settings.
#include <algorithm>

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSComments5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSHyperlinks5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSPrintSettings5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

// Creates the sheet's helper objects over the model and carries out the calls for hyperlinks,
// locking, panes and selection. CreateFeatures has to run before the pane and selection calls,
// which use FPane and FSelectedAreas without a null test. The selection makes a round trip:
// SelectionFromSheetView loads it from the sheet view and keeps a snapshot, and
// SelectionToSheetView writes it back when it differs from that snapshot. Hyperlinks, panes and
// the lock test work on the model's own records, so they need no such write-back.
void TXLSWorksheet::CreateFeatures() {
    FComments = std::make_unique<TXLSComments>(FManager, &FSheet->Comments);
    if (TXLSHyperlinks* links = GetHyperlinks()) links->Bind(FManager);
    if (TXLSConditionalFormats* formats = GetConditionalFormats())
        formats->Bind(FManager, FOwner ? FOwner->Formulas() : nullptr);
    if (TXLSAutofilter* filter = GetAutofilter())
        filter->FNames = FOwner ? FOwner->GetNames() : nullptr;
    FPrintSettings =
        std::make_unique<TXLSPrintSettings>(FSheet, FOwner ? FOwner->GetNames() : nullptr);
    // A paper size already in the sheet is kept; the manager's default fills in when there is
    // none.
    if (FPrintSettings->GetPaperSize() == psNone)
        FPrintSettings->SetPaperSize(FManager->FDefaultPaperSz);
    FPane = std::make_unique<TXLSPane>();
    FProtection = std::make_unique<TXLSSheetProtection>(&FSheet->SheetProtection);
    FSelectedAreas = std::make_unique<TXLSSelectedAreas>();
    // Must follow the creation of FSelectedAreas, which it fills and then copies into the first
    // snapshot.
    SelectionFromSheetView();
}

// ---- hyperlinks ------------------------------------------------------------------------------

void TXLSWorksheet::SetAsHyperlink(int32_t col, int32_t row, const UnicodeString& address) {
    TXLSHyperlinks* links = GetHyperlinks();
    if (!links) throw VURORException("The sheet's hyperlinks are not the workbook API's");
    TXLSHyperlink* link = links->Find(col, row);
    // A link already found at the cell is reused, so setting an address twice changes one link
    // instead of adding a second.
    if (!link) link = links->Add();
    // Setting bit 0x20 folds ASCII capitals to small letters: 'W' is 0x57 and becomes 0x77, 'w'.
    // The length test comes first so that a shorter text isn't indexed past its end.
    const bool www = address.size() >= 3 && (address[0] | 0x20) == u'w' &&
                     (address[1] | 0x20) == u'w' && (address[2] | 0x20) == u'w';
    link->SetAddress(www ? u"http://" + address : address);
    // Both corners are set, so a reused link ends up covering just this cell, whatever area it
    // had.
    link->SetCol1(col);
    link->SetCol2(col);
    link->SetRow1(row);
    link->SetRow2(row);
}

void TXLSWorksheet::MakeHyperlink(int32_t col, int32_t row, const UnicodeString& address,
                                  const UnicodeString& text) {
    SetAsHyperlink(col, row, address);
    SetAsString(col, row, text);
    // The text is stored first so that there is a cell to format; if GetCell still returns null,
    // the link and text stay without the link look.
    if (TXLSCell* cell = GetCell(col, row)) {
        cell->SetFontColor(0x0000FF);
        cell->SetFontUnderline(xulSingle);
    }
}

void TXLSWorksheet::MakeHyperlink(int32_t col, int32_t row, const UnicodeString& address,
                                  const UnicodeString& text, const UnicodeString& tooltip) {
    SetAsHyperlink(col, row, address);
    // SetAsHyperlink returns nothing, so the link is looked up again. The list can't be null here,
    // since that call would have thrown.
    if (TXLSHyperlink* link = GetHyperlinks()->Find(col, row)) link->SetToolTip(tooltip);
    SetAsString(col, row, text);
    if (TXLSCell* cell = GetCell(col, row)) {
        cell->SetFontColor(0x0000FF);
        cell->SetFontUnderline(xulSingle);
    }
}

UnicodeString TXLSWorksheet::GetAsHyperlink(int32_t col, int32_t row) const {
    const TXLSHyperlinks* links = GetHyperlinks();
    const TXLSHyperlink* link = links ? links->Find(col, row) : nullptr;
    // Gives the address as stored, including a prefix SetAsHyperlink put before it. No link and no
    // list both read as an empty string.
    return link ? link->GetAddress() : UnicodeString();
}

// ---- protection --------------------------------------------------------------------------

bool TXLSWorksheet::IsCellLocked(int32_t col, int32_t row) {
    // The locked flag of a format has no effect until the sheet itself is protected.
    if (!FSheet->SheetProtection.Sheet) return false;
    int32_t style = 0;
    TXLSCellItem cell;
    if (Cells()->FindCell(col, row, cell)) {
        style = TXLSCellMMU::GetStyle(cell);
    } else {
        // A position without a stored cell takes its format from the column, then the row. With
        // column style 5 and row style 7 the result is 5; with column style 0, or no column
        // record, it is 7.
        const TXc12Column* column = FColumns->FindCol(col);
        if (column && column->Style && column->Style->GetIndex() != 0)
            style = column->Style->GetIndex();
        else
            style = Cells()->GetRowStyle(row);
    }
    const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(style);
    return (xf->GetProtection() & Xc12ProtectionBit(cpLocked)) != 0;
}

// ---- panes -------------------------------------------------------------------------------

TXLSPane* TXLSWorksheet::GetPane() {
    // Bound anew on each call because SheetView can return a different object once the sheet gains
    // a view of its own. Code here therefore reaches the pane through GetPane and not through
    // FPane.
    FPane->FXc12Pane = &SheetView().Pane;
    return FPane.get();
}

void TXLSWorksheet::FreezePanes(int32_t cols, int32_t rows) {
    TXLSPane& pane = *GetPane();
    // Clears what an earlier split or freeze left before the new values go in.
    pane.Clear();
    pane.SetSplitColX(cols);
    pane.SetSplitRowY(rows);
    // Columns and rows count from zero, so the number of frozen ones is also the index of the
    // first scrolling one. With cols 1 and rows 2, scrolling starts at column B and row 3, and the
    // bottom-right pane is active.
    pane.SetLeftCol(cols);
    pane.SetTopRow(rows);
    // The pane the freeze makes below and right of the frozen cells.
    pane.SetActivePane(cols > 0 && rows > 0 ? apBottomRight : cols > 0 ? apTopRight : apBottomLeft);
    pane.SetPaneType(ptFrozen);
}

void TXLSWorksheet::UnfreezePanes() {
    GetPane()->Clear();
}

void TXLSWorksheet::SplitPanes(double pointsWidth, double pointsHeight) {
    TXLSPane& pane = *GetPane();
    pane.Clear();
    pane.SetTopRow(0);
    pane.SetLeftCol(0);
    // Here the split is a distance in twentieths of a point, not a count of cells as in
    // FreezePanes: 72 points are stored as 1440.
    pane.SetSplitColX(pointsWidth * 20);
    pane.SetSplitRowY(pointsHeight * 20);
    pane.SetActivePane(apTopLeft);
    pane.SetPaneType(ptSplit);
}

void TXLSWorksheet::UnsplitPanes() {
    GetPane()->Clear();
}

// ---- selection -----------------------------------------------------------------------------

namespace {

// The pane a view's selection belongs to: the active one of a split or
// frozen view, else the top-left one.
TXc12PaneEnum SelectionPane(const TXc12SheetView& view) {
    const TXc12Pane& pane = view.Pane;
    return pane.XSplit > 0 || pane.YSplit > 0 ? pane.ActivePane : x12pTopLeft;
}

// Gives the first record for the pane, or null. The reader then falls back to the view's first
// record, while the writer adds a new one.
TXc12Selection* FindSelection(TXc12SheetView& view, TXc12PaneEnum pane) {
    for (int32_t i = 0; i < view.Selection.Count(); ++i)
        if (view.Selection.GetItems(i)->Pane == pane) return view.Selection.GetItems(i);
    return nullptr;
}

} // namespace

// Copies the areas by value, so a snapshot doesn't change along with the live selection.
TXLSWorksheet::TViewSelection TXLSWorksheet::CurrentSelection() const {
    TViewSelection current;
    for (int32_t i = 0; i < FSelectedAreas->Count(); ++i)
        current.Areas.push_back(FSelectedAreas->Items(i)->AsRect());
    current.ActiveCol = FSelectedAreas->GetActiveCol();
    current.ActiveRow = FSelectedAreas->GetActiveRow();
    return current;
}

bool TXLSWorksheet::TViewSelection::Same(const TViewSelection& other) const {
    if (ActiveCol != other.ActiveCol || ActiveRow != other.ActiveRow ||
        Areas.size() != other.Areas.size())
        return false;
    // Areas are compared by position in the list, so the same areas in another order count as a
    // change.
    for (size_t i = 0; i < Areas.size(); ++i) {
        const TXLSCellArea &a = Areas[i], &b = other.Areas[i];
        if (a.Col1 != b.Col1 || a.Row1 != b.Row1 || a.Col2 != b.Col2 || a.Row2 != b.Row2)
            return false;
    }
    return true;
}

void TXLSWorksheet::SelectionFromSheetView() {
    TXc12SheetView& view = SheetView();
    TXc12Selection* selection = FindSelection(view, SelectionPane(view));
    if (!selection && view.Selection.Count() > 0) selection = view.Selection.GetItems(0);
    // A record without areas leaves the current selection as it is.
    if (selection && selection->SQRef.Count() > 0) {
        TXLSSelectedAreas& areas = *FSelectedAreas;
        areas.Clear();
        for (int32_t i = 0; i < selection->SQRef.Count(); ++i) {
            const TCellArea& area = *selection->SQRef.GetItems(i);
            areas.Add(area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2());
        }
        // A negative coordinate in the active cell is read as 0, the first column or row.
        areas.SetActiveCol(std::max(selection->ActiveCell.Col1, 0));
        areas.SetActiveRow(std::max(selection->ActiveCell.Row1, 0));
    }
    // Taken even when nothing was read, so that an untouched selection later compares equal.
    FViewSelection = std::make_unique<TViewSelection>(CurrentSelection());
}

void TXLSWorksheet::SelectionToSheetView() {
    TViewSelection current = CurrentSelection();
    // An unchanged selection leaves the view's records exactly as read, including one that was
    // taken from another pane.
    if (FViewSelection && current.Same(*FViewSelection)) return;
    TXc12SheetView& view = SheetView();
    const TXc12PaneEnum pane = SelectionPane(view);
    const TXLSSelectedAreas& areas = *FSelectedAreas;
    TXc12Selection* selection = FindSelection(view, pane);
    if (!selection) {
        selection = view.Selection.Add();
        selection->Pane = pane;
    }
    selection->SQRef.Clear();
    for (int32_t i = 0; i < areas.Count(); ++i) {
        const TXLSSelectedArea& area = *areas.Items(i);
        selection->SQRef.Add(area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2());
    }
    // Without areas the active cell is the selection.
    if (areas.Count() == 0) selection->SQRef.Add(areas.GetActiveCol(), areas.GetActiveRow());
    SetCellArea(selection->ActiveCell, areas.GetActiveCol(), areas.GetActiveRow());
    // The area that holds the active cell; a read one stays when it still does.
    const int32_t id = selection->ActiveCellId;
    // The range test must come before GetItems uses the stored index. With areas A1:B2 and D4:E5
    // and active cell D4, a stored index of 0 fails, because the first area ends at column 1 and D
    // is column 3; the area is then searched for.
    const bool keep = id >= 0 && id < selection->SQRef.Count() &&
                      selection->SQRef.GetItems(id)->GetCol1() <= areas.GetActiveCol() &&
                      selection->SQRef.GetItems(id)->GetCol2() >= areas.GetActiveCol() &&
                      selection->SQRef.GetItems(id)->GetRow1() <= areas.GetActiveRow() &&
                      selection->SQRef.GetItems(id)->GetRow2() >= areas.GetActiveRow();
    if (!keep)
        selection->ActiveCellId =
            std::max(selection->SQRef.FindArea(areas.GetActiveCol(), areas.GetActiveRow()), 0);
    // The written state becomes the new baseline, so a second call without changes returns early.
    FViewSelection = std::make_unique<TViewSelection>(std::move(current));
}
