#pragma once
// Small API objects over the sheet and workbook models: the panes of a
// worksheet's sheet view (frozen or split), the worksheet's selection (areas
// and an active cell), the sheet protection flags, the workbook-wide
// calculation and display options and the window data of the first book
// view. They hold no data of their own beyond a few flags; the worksheet and
// the workbook point them at the model objects they edit.
#include <cstdint>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/model/Xc12DataWorkbook5.h"
#include "workbook/model/Xc12DataWorksheet5.h"

enum TSelectedAreaHit : int32_t { sahNo, sahInside, sahEdge, sahActiveCell };
enum TSelectedEdgeHit : int32_t { sehLeft, sehTop, sehRight, sehBottom };
using TSelectedEdgeHits = uint8_t; // bit n = TSelectedEdgeHit n
constexpr TSelectedEdgeHits SelectedEdgeBit(TSelectedEdgeHit edge) {
    return uint8_t(1u << edge);
}

class TXLSSelectedArea : public TCellAreaImpl {
public:
    using TCellAreaImpl::TCellAreaImpl;

    TXLSCellArea AsRect() const;
    void SetArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    bool Hit(int32_t col, int32_t row) const;
    // Grows to the smallest area that covers the given one too.
    void Intersect(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Whole columns: rows 0 to the last row of the sheet.
    bool IsColumns() const;
};

class TXLSSelectedAreas : public TCellAreas {
public:
    // One area A1, the active cell A1.
    TXLSSelectedAreas();

    TCellArea* CreateObject() override { return new TXLSSelectedArea(); }
    TXLSSelectedArea* Add();
    // The area appended; its first cell becomes the active cell.
    TXLSSelectedArea* Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Appends the one-cell area (or the area) and sets the active cell; the
    // areas there are stay.
    void Init(int32_t col, int32_t row);
    void Init(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t activeCol,
              int32_t activeRow);
    // Only the cell, active.
    void CursorCell(int32_t col, int32_t row);
    bool CursorVisible() const { return Count() == 1; }
    TXLSSelectedArea* First() const { return Items(0); }
    TXLSSelectedArea* Last() const { return Items(Count() - 1); }
    TXLSSelectedArea* Items(int32_t index) const {
        return static_cast<TXLSSelectedArea*>(GetItems(index));
    }
    int32_t GetActiveCol() const { return FActiveCol; }
    void SetActiveCol(int32_t value) { FActiveCol = value; }
    int32_t GetActiveRow() const { return FActiveRow; }
    void SetActiveRow(int32_t value) { FActiveRow = value; }

    using TCellAreas::CellInAreas;
    // Where the cell lies in the selection: the active cell, inside an area,
    // on an edge or outside; the edges are those the cell lies on in every
    // area that holds it. Returns the area's position (the last area's when
    // the cell is not inside one).
    int32_t CellInAreas(int32_t col, int32_t row, TSelectedEdgeHits& edges,
                        TSelectedAreaHit& hit) const;

private:
    int32_t FActiveCol = 0;
    int32_t FActiveRow = 0;
};

enum TActivePane : int32_t { apBottomRight, apTopRight, apBottomLeft, apTopLeft };
enum TPaneType : int32_t { ptNone, ptFrozen, ptSplit, ptFrozenSplit };

class TXLSPane {
public:
    explicit TXLSPane(TXc12Pane* pane = nullptr) : FXc12Pane(pane) {}

    TActivePane GetActivePane() const;
    void SetActivePane(TActivePane value) { FXc12Pane->ActivePane = TXc12PaneEnum(value); }
    TPaneType GetPaneType() const;
    // ptNone changes nothing.
    void SetPaneType(TPaneType value);
    int32_t GetLeftCol() const { return FXc12Pane->TopLeftCell.Col1; }
    // Also the split column; an unset top row becomes 0.
    void SetLeftCol(int32_t value);
    int32_t GetTopRow() const { return FXc12Pane->TopLeftCell.Row1; }
    // Also the split row; an unset left column becomes 0.
    void SetTopRow(int32_t value);
    double GetSplitColX() const { return FXc12Pane->XSplit; }
    void SetSplitColX(double value) { FXc12Pane->XSplit = value; }
    double GetSplitRowY() const { return FXc12Pane->YSplit; }
    void SetSplitRowY(double value) { FXc12Pane->YSplit = value; }
    void Clear() { FXc12Pane->Clear(); }

    TXc12Pane* FXc12Pane; // borrowed
};

class TXLSSheetProtection {
public:
    explicit TXLSSheetProtection(TXc12SheetProtection* protection) : FProtection(protection) {}

    bool GetAutoFilter() const { return FProtection->AutoFilter; }
    void SetAutoFilter(bool v) { FProtection->AutoFilter = v; }
    bool GetDeleteColumns() const { return FProtection->DeleteColumns; }
    void SetDeleteColumns(bool v) { FProtection->DeleteColumns = v; }
    bool GetDeleteRows() const { return FProtection->DeleteRows; }
    void SetDeleteRows(bool v) { FProtection->DeleteRows = v; }
    bool GetFormatCells() const { return FProtection->FormatCells; }
    void SetFormatCells(bool v) { FProtection->FormatCells = v; }
    bool GetFormatColumns() const { return FProtection->FormatColumns; }
    void SetFormatColumns(bool v) { FProtection->FormatColumns = v; }
    bool GetFormatRows() const { return FProtection->FormatRows; }
    void SetFormatRows(bool v) { FProtection->FormatRows = v; }
    bool GetInsertColumns() const { return FProtection->InsertColumns; }
    void SetInsertColumns(bool v) { FProtection->InsertColumns = v; }
    bool GetInsertHyperlinks() const { return FProtection->InsertHyperlinks; }
    void SetInsertHyperlinks(bool v) { FProtection->InsertHyperlinks = v; }
    bool GetInsertRows() const { return FProtection->InsertRows; }
    void SetInsertRows(bool v) { FProtection->InsertRows = v; }
    bool GetObjects() const { return FProtection->Objects; }
    void SetObjects(bool v) { FProtection->Objects = v; }
    bool GetPivotTables() const { return FProtection->PivotTables; }
    void SetPivotTables(bool v) { FProtection->PivotTables = v; }
    bool GetScenarios() const { return FProtection->Scenarios; }
    void SetScenarios(bool v) { FProtection->Scenarios = v; }
    bool GetSelectLockedCells() const { return FProtection->SelectLockedCells; }
    void SetSelectLockedCells(bool v) { FProtection->SelectLockedCells = v; }
    bool GetSelectUnlockedCells() const { return FProtection->SelectUnlockedCells; }
    void SetSelectUnlockedCells(bool v) { FProtection->SelectUnlockedCells = v; }
    bool GetSheet() const { return FProtection->Sheet; }
    void SetSheet(bool v) { FProtection->Sheet = v; }
    bool GetSort() const { return FProtection->Sort; }
    void SetSort(bool v) { FProtection->Sort = v; }
    // Stores the password's verifier; a password that is not empty protects
    // the sheet, its objects and its scenarios.
    void SetPasswordString(const UnicodeString& password);
    void Clear() { FProtection->Clear(); }

    TXc12SheetProtection* FProtection; // borrowed
};

class TXLSOptionsDialog {
public:
    TXLSOptionsDialog(TXc12CalcPr* calcPr = nullptr, TXc12WorkbookPr* workbookPr = nullptr)
        : FCalcPr(calcPr), FWorkbookPr(workbookPr) {}

    TXc12CalcMode GetCalcMode() const { return FCalcPr->CalcMode; }
    void SetCalcMode(TXc12CalcMode v) { FCalcPr->CalcMode = v; }
    bool GetDate1904() const { return FWorkbookPr->Date1904; }
    void SetDate1904(bool v) { FWorkbookPr->Date1904 = v; }
    double GetDelta() const { return FCalcPr->IterateDelta; }
    void SetDelta(double v) { FCalcPr->IterateDelta = v; }
    bool GetIteration() const { return FCalcPr->Iterate; }
    void SetIteration(bool v) { FCalcPr->Iterate = v; }
    int32_t GetMaxIterations() const { return FCalcPr->IterateCount; }
    void SetMaxIterations(int32_t v) { FCalcPr->IterateCount = v; }
    bool GetPrecisionAsDisplayed() const { return !FCalcPr->FullPrecision; }
    void SetPrecisionAsDisplayed(bool v) { FCalcPr->FullPrecision = !v; }
    bool GetR1C1Mode() const { return FCalcPr->RefMode == x12rmR1C1; }
    void SetR1C1Mode(bool v) { FCalcPr->RefMode = v ? x12rmR1C1 : x12rmA1; }
    bool GetRecalcBeforeSave() const { return FCalcPr->CalcOnSave; }
    void SetRecalcBeforeSave(bool v) { FCalcPr->CalcOnSave = v; }
    // Every sheet view takes it when the workbook is written.
    bool GetRightToLeft() const { return FRightToLeft; }
    void SetRightToLeft(bool v) {
        FRightToLeft = v;
        FRightToLeftAssigned = true;
    }
    bool GetRightToLeftAssigned() const { return FRightToLeftAssigned; }
    bool GetSaveExtLinkVal() const { return FWorkbookPr->SaveExternalLinkValues; }
    void SetSaveExtLinkVal(bool v) { FWorkbookPr->SaveExternalLinkValues = v; }
    bool GetSaveRecalc() const { return FSaveRecalc; }
    void SetSaveRecalc(bool v) { FSaveRecalc = v; }
    TXc12Objects GetShowObjects() const { return FWorkbookPr->ShowObjects; }
    void SetShowObjects(TXc12Objects v) { FWorkbookPr->ShowObjects = v; }
    bool GetUncalced() const { return !FCalcPr->CalcCompleted; }
    void SetUncalced(bool v) { FCalcPr->CalcCompleted = !v; }
    void Clear() { FRightToLeftAssigned = FRightToLeft = FSaveRecalc = false; }
    // Gives every sheet view of the sheets the right-to-left setting when it
    // was set.
    void ApplyRightToLeft(TXc12DataWorksheets& sheets) const;

    TXc12CalcPr* FCalcPr;         // borrowed
    TXc12WorkbookPr* FWorkbookPr; // borrowed

private:
    bool FRightToLeftAssigned = false;
    bool FRightToLeft = false;
    bool FSaveRecalc = false;
};

enum TWorkbookOption : int32_t { woHidden, woIconized, woHScroll, woVScroll, woTabs };
using TWorkbookOptions = uint8_t; // bit n = TWorkbookOption n
constexpr TWorkbookOptions WorkbookOptionBit(TWorkbookOption option) {
    return uint8_t(1u << option);
}

// The first book view's window; a list without views raises the list's
// index error.
class TXLSWorkbookData {
public:
    explicit TXLSWorkbookData(TXc12BookViews* bookViews = nullptr) : FBookViews(bookViews) {}

    int32_t GetLeft() const { return View().XWindow; }
    void SetLeft(int32_t v) { View().XWindow = v; }
    int32_t GetTop() const { return View().YWindow; }
    void SetTop(int32_t v) { View().YWindow = v; }
    int32_t GetWidth() const { return View().WindowWidth; }
    void SetWidth(int32_t v) { View().WindowWidth = v; }
    int32_t GetHeight() const { return View().WindowHeight; }
    void SetHeight(int32_t v) { View().WindowHeight = v; }
    int32_t GetSelectedTab() const { return View().ActiveTab; }
    void SetSelectedTab(int32_t v) { View().ActiveTab = v; }
    TWorkbookOptions GetOptions() const;
    void SetOptions(TWorkbookOptions value);

    TXc12BookViews* FBookViews; // borrowed

private:
    TXc12BookView& View() const { return *FBookViews->GetItems(0); }
};
