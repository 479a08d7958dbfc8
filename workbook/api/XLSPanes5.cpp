// Selection hit tests, pane mapping, protection passwords, the options'
// right-to-left setting and the window options of the first book view.
#include "workbook/api/XLSPanes5.h"

#include <algorithm>

#include "workbook/model/Xc12Utils5.h"

// ---- selection ---------------------------------------------------------------------------

TXLSCellArea TXLSSelectedArea::AsRect() const {
    TXLSCellArea area;
    area.Col1 = FCol1;
    area.Row1 = FRow1;
    area.Col2 = FCol2;
    area.Row2 = FRow2;
    return area;
}

// The corners are stored as given, neither swapped nor checked. Hit needs Col1 <= Col2 and Row1 <=
// Row2, so an area set with reversed corners contains no cell.
void TXLSSelectedArea::SetArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    FCol1 = col1;
    FRow1 = row1;
    FCol2 = col2;
    FRow2 = row2;
}

bool TXLSSelectedArea::Hit(int32_t col, int32_t row) const {
    return col >= FCol1 && col <= FCol2 && row >= FRow1 && row <= FRow2;
}

// Despite the name this is a union by bounding box: columns 2 to 4 grown by columns 6 to 7 become
// 2 to 7, and column 5, in neither area, is then covered too.
void TXLSSelectedArea::Intersect(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    FCol1 = std::min(FCol1, col1);
    FRow1 = std::min(FRow1, row1);
    FCol2 = std::max(FCol2, col2);
    FRow2 = std::max(FRow2, row2);
}

// Only the rows are tested, so one full column, several of them or the whole sheet all qualify.
bool TXLSSelectedArea::IsColumns() const {
    return FRow1 == 0 && FRow2 == XLS_MAXROW;
}

TXLSSelectedAreas::TXLSSelectedAreas() {
    Init(0, 0);
}

// The unchecked cast relies on CreateObject, which this class overrides to make TXLSSelectedArea
// entries. An override that makes another type would break Items as well.
TXLSSelectedArea* TXLSSelectedAreas::Add() {
    return static_cast<TXLSSelectedArea*>(TCellAreas::Add());
}

TXLSSelectedArea* TXLSSelectedAreas::Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TXLSSelectedArea* area = Add();
    area->SetArea(col1, row1, col2, row2);
    FActiveCol = col1;
    FActiveRow = row1;
    return area;
}

void TXLSSelectedAreas::Init(int32_t col, int32_t row) {
    Init(col, row, col, row, col, row);
}

void TXLSSelectedAreas::Init(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                             int32_t activeCol, int32_t activeRow) {
    Add()->SetArea(col1, row1, col2, row2);
    FActiveCol = activeCol;
    FActiveRow = activeRow;
}

// Clear has to come first because Init appends. Afterwards the list holds one area, which is what
// CursorVisible tests.
void TXLSSelectedAreas::CursorCell(int32_t col, int32_t row) {
    Clear();
    Init(col, row);
}

// Each flag records that some area holding the cell does not have it on that side, so overlapping
// or touching areas can jointly enclose a cell. With areas (0,0)-(1,1) and (1,1)-(2,2), cell (1,1)
// clears left and top in the first and right and bottom in the second. Unless it is the active
// cell, the result is sahInside with no edges and position 1.
int32_t TXLSSelectedAreas::CellInAreas(int32_t col, int32_t row, TSelectedEdgeHits& edges,
                                       TSelectedAreaHit& hit) const {
    hit = col == FActiveCol && row == FActiveRow ? sahActiveCell : sahNo;
    bool notLeft = false, notTop = false, notRight = false, notBottom = false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TXLSSelectedArea& area = *Items(i);
        if (!area.Hit(col, row)) continue;
        // The active cell outranks the other results: hit keeps sahActiveCell through the loop,
        // and the early return for an inside cell is skipped, so its edges are still worked out
        // below.
        if (hit != sahActiveCell) hit = sahEdge;
        notLeft = notLeft || col != area.FCol1;
        notRight = notRight || col != area.FCol2;
        notTop = notTop || row != area.FRow1;
        notBottom = notBottom || row != area.FRow2;
        if (hit != sahActiveCell && notLeft && notTop && notRight && notBottom) {
            edges = 0;
            hit = sahInside;
            return i;
        }
    }
    // For a cell that no area holds, the four flags are still false and all four edge bits get
    // set. Callers should look at hit before they use edges.
    edges = 0;
    if (!notLeft) edges |= SelectedEdgeBit(sehLeft);
    if (!notTop) edges |= SelectedEdgeBit(sehTop);
    if (!notRight) edges |= SelectedEdgeBit(sehRight);
    if (!notBottom) edges |= SelectedEdgeBit(sehBottom);
    return Count() > 0 ? Count() - 1 : 0;
}

// ---- pane --------------------------------------------------------------------------------

TActivePane TXLSPane::GetActivePane() const {
    switch (FXc12Pane->ActivePane) {
    case x12pBottomRight:
        return apBottomRight;
    case x12pTopRight:
        return apTopRight;
    case x12pTopLeft:
        return apTopLeft;
    default:
        return apBottomLeft;
    }
}

// A state outside the three cases reads as ptNone. SetPaneType(ptNone) leaves the state alone, so
// after it this still reports the earlier type.
TPaneType TXLSPane::GetPaneType() const {
    switch (FXc12Pane->State) {
    case x12psSplit:
        return ptSplit;
    case x12psFrozen:
        return ptFrozen;
    case x12psFrozenSplit:
        return ptFrozenSplit;
    }
    return ptNone;
}

void TXLSPane::SetPaneType(TPaneType value) {
    switch (value) {
    case ptFrozen:
        FXc12Pane->State = x12psFrozen;
        break;
    case ptSplit:
        FXc12Pane->State = x12psSplit;
        break;
    case ptFrozenSplit:
        FXc12Pane->State = x12psFrozenSplit;
        break;
    case ptNone:
        break;
    }
}

// The top left cell is kept as a one-cell area, hence both columns are written. On an unset cell,
// SetLeftCol(3) gives column 3, row 0 and XSplit 3. Since XSplit is overwritten here, a different
// split position must be set with SetSplitColX afterwards.
void TXLSPane::SetLeftCol(int32_t value) {
    TXLSCellArea& cell = FXc12Pane->TopLeftCell;
    cell.Col1 = cell.Col2 = value;
    if (cell.Row1 < 0) cell.Row1 = cell.Row2 = 0;
    FXc12Pane->XSplit = value;
}

void TXLSPane::SetTopRow(int32_t value) {
    TXLSCellArea& cell = FXc12Pane->TopLeftCell;
    cell.Row1 = cell.Row2 = value;
    if (cell.Col1 < 0) cell.Col1 = cell.Col2 = 0;
    FXc12Pane->YSplit = value;
}

// ---- protection and options ----------------------------------------------------------------

void TXLSSheetProtection::SetPasswordString(const UnicodeString& password) {
    FProtection->SetPasswordAsString(password);
    // An empty password leaves the three flags as they were, so it does not lift a protection
    // already switched on.
    if (!password.empty())
        FProtection->Sheet = FProtection->Objects = FProtection->Scenarios = true;
}

void TXLSOptionsDialog::ApplyRightToLeft(TXc12DataWorksheets& sheets) const {
    // Without this test, a setting nobody assigned would overwrite the direction each sheet view
    // already has with false.
    if (!FRightToLeftAssigned) return;
    for (int32_t i = 0; i < sheets.Count(); ++i) {
        TXc12SheetViews& views = sheets.GetItems(i)->SheetViews;
        for (int32_t v = 0; v < views.Count(); ++v)
            views.GetItems(v)->RightToLeft = FRightToLeft;
    }
}

TWorkbookOptions TXLSWorkbookData::GetOptions() const {
    const TXc12BookView& view = View();
    TWorkbookOptions options = 0;
    if (view.Visibility == x12vHidden || view.Visibility == x12vVeryHidden)
        options |= WorkbookOptionBit(woHidden);
    if (view.Minimized) options |= WorkbookOptionBit(woIconized);
    if (view.ShowHorizontalScroll) options |= WorkbookOptionBit(woHScroll);
    if (view.ShowVerticalScroll) options |= WorkbookOptionBit(woVScroll);
    if (view.ShowSheetTabs) options |= WorkbookOptionBit(woTabs);
    return options;
}

// All five settings are written, and a missing bit switches its setting off. To change one, start
// from the value of GetOptions: both scroll bars and the tabs are 4 + 8 + 16 = 28, and adding
// woIconized makes 30.
void TXLSWorkbookData::SetOptions(TWorkbookOptions value) {
    TXc12BookView& view = View();
    view.Visibility = value & WorkbookOptionBit(woHidden) ? x12vHidden : x12vVisible;
    view.Minimized = value & WorkbookOptionBit(woIconized);
    view.ShowHorizontalScroll = value & WorkbookOptionBit(woHScroll);
    view.ShowVerticalScroll = value & WorkbookOptionBit(woVScroll);
    view.ShowSheetTabs = value & WorkbookOptionBit(woTabs);
}
