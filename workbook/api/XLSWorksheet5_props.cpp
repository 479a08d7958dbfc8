// The worksheet's sheet-level properties: tab colour, view options, zoom,
// scroll position, visibility, default sizes and ignored errors.
#include <algorithm>
#include <cmath>

#include "workbook/api/XLSRows5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

// Reads and writes sheet-wide settings directly in the model and works out the used range. View
// settings go through SheetView, which returns the sheet's first view or, when it has none, a
// spare one held by the worksheet. GetZoom and GetLeftCol are const, so they test the view list
// themselves and answer with a default when it is empty.
void TXLSWorksheet::CalcDimensions() {
    Cells()->CalcDimensions();
}

void TXLSWorksheet::CalcDimensionsEx() {
    TXLSCellArea area;
    // The area starts inverted so that the first non-blank cell replaces all four bounds.
    area.Col1 = area.Row1 = 2147483647;
    area.Col2 = area.Row2 = -2147483646;
    TXLSCellMMU& cells = *Cells();
    cells.BeginIterateRow(-1);
    while (cells.IterateNextRow()) {
        cells.BeginIterateCol();
        bool any = false;
        while (cells.IterateNextCol()) {
            // Cells with a format but no value don't count. With values in B2 and D5 and a blank
            // in F9, the area is columns 1 to 3 and rows 1 to 4.
            if (cells.IterCellType() == xctBlank) continue;
            any = true;
            area.Col1 = std::min(area.Col1, cells.IterCellCol());
            area.Col2 = std::max(area.Col2, cells.IterCellCol());
        }
        if (!any) continue;
        area.Row1 = std::min(area.Row1, cells.IterCellRow());
        area.Row2 = std::max(area.Row2, cells.IterCellRow());
    }
    FSheet->SetDimension(area);
}

bool TXLSWorksheet::IsEmpty() {
    return Cells()->CalcDimensions();
}

TXc12SheetView& TXLSWorksheet::SheetView() {
    if (FSheet->SheetViews.Count() > 0) return *FSheet->SheetViews.GetItems(0);
    // Created once and kept, so settings made on a sheet without views last between calls. A view
    // added to the sheet later takes precedence over it.
    if (!FXc12SheetView) FXc12SheetView = std::make_unique<TXc12SheetView>();
    return *FXc12SheetView;
}

uint32_t TXLSWorksheet::GetTabColor() const {
    const TXc12Color& c = FSheet->SheetPr.TabColor;
    // These two colour types hold no colour to convert, so FTabColor is returned instead.
    if (c.ColorType == exctAuto || c.ColorType == exctUnassigned) return FTabColor;
    return Xc12ColorToRGB(c, 0, FManager->FStyleSheet->Colors());
}

void TXLSWorksheet::SetTabColor(uint32_t rgb) {
    FSheet->SheetPr.TabColor = RGBColorToXc12(rgb);
}

TXLSSheetOptions TXLSWorksheet::GetOptions() {
    const TXc12SheetView& v = SheetView();
    // An option's enum value is its bit position in the set, and SetOptions decodes it the same
    // way.
    auto bit = [](bool on, TXLSSheetOption o) { return on ? uint8_t(1u << o) : uint8_t(0); };
    return uint8_t(bit(v.ShowGridLines, soGridlines) | bit(v.ShowRowColHeaders, soRowColHeadings) |
                   bit(v.ShowFormulas, soShowFormulas) | bit(v.ShowZeros, soShowZeros));
}

void TXLSWorksheet::SetOptions(TXLSSheetOptions value) {
    TXc12SheetView& v = SheetView();
    auto on = [value](TXLSSheetOption o) { return (value & (1u << o)) != 0; };
    // The four flags are overwritten together, so an option absent from the set is turned off. To
    // change one, start from GetOptions.
    v.ShowGridLines = on(soGridlines);
    v.ShowRowColHeaders = on(soRowColHeadings);
    v.ShowFormulas = on(soShowFormulas);
    v.ShowZeros = on(soShowZeros);
}

int32_t TXLSWorksheet::GetZoom() const {
    if (FSheet->SheetViews.Count() == 0) return 100;
    return FSheet->SheetViews.GetItems(0)->ZoomScale;
}

void TXLSWorksheet::SetZoom(int32_t value) {
    SheetView().ZoomScale = value;
}

void TXLSWorksheet::SetZoomPreview(int32_t value) {
    // The page layout view has its own zoom, separate from the one SetZoom writes.
    SheetView().ZoomScalePageLayoutView = value;
}

int32_t TXLSWorksheet::GetLeftCol() const {
    if (FSheet->SheetViews.Count() == 0) return 0;
    return std::max(FSheet->SheetViews.GetItems(0)->TopLeftCell.Col1, 0);
}

void TXLSWorksheet::SetLeftCol(int32_t value) {
    TXLSCellArea& cell = SheetView().TopLeftCell;
    cell.Col1 = cell.Col2 = value;
    // A negative row means the cell isn't set yet. Setting left column 4 on such a cell gives
    // column 4, row 0, a complete position.
    if (cell.Row1 < 0) cell.Row1 = cell.Row2 = 0;
}

int32_t TXLSWorksheet::GetTopRow() {
    return std::max(SheetView().TopLeftCell.Row1, 0);
}

void TXLSWorksheet::SetTopRow(int32_t value) {
    TXLSCellArea& cell = SheetView().TopLeftCell;
    cell.Row1 = cell.Row2 = value;
    if (cell.Col1 < 0) cell.Col1 = cell.Col2 = 0;
}

int32_t TXLSWorksheet::GetDefaultColWidth() const {
    // Under the default rounding mode halves go to the even number: 8.5 gives 8 and 9.5 gives 10.
    return int32_t(std::nearbyint(FSheet->SheetFormatPr.DefaultColWidth));
}

void TXLSWorksheet::SetDefaultColWidth(int32_t value) {
    FSheet->SheetFormatPr.DefaultColWidth = value;
}

int32_t TXLSWorksheet::GetDefaultRowHeight() const {
    double height = FSheet->SheetFormatPr.DefaultRowHeight;
    // A height of zero or less counts as not set and gives the standard row height.
    return height > 0 ? int32_t(std::nearbyint(height)) : TXLSRow::DefaultHeight;
}

void TXLSWorksheet::SetDefaultRowHeight(int32_t value) {
    FSheet->SheetFormatPr.DefaultRowHeight = value;
}

void TXLSWorksheet::SetIgnoreErrorNumbersAsText(bool /*value*/) {
    FSheet->IgnoredErrors.Clear();
    TXc12IgnoredError* entry = FSheet->IgnoredErrors.Add();
    entry->Sqref.Add(0, 0, XLS_MAXCOL, XLS_MAXROW);
    entry->NumberStoredAsText = true;
}
