// Rows: heights in twips, points and pixels, hidden and collapsed flags,
// outline levels and row formats, all kept in the cell store's row headers.
#include "workbook/api/XLSRows5.h"

#include <cmath>

int32_t XLSRoundEven(double value) {
    return int32_t(std::nearbyint(value));
}

TXLSRow::TXLSRow(TXLSRows* owner) : TXLSFormattedObj(owner->FStyles), FOwner(owner) {}

void TXLSRow::Changed(int32_t row) {
    FIndex = row;
    FRowItem = FOwner->FCells->FindRow(row);
    FXF = FStyles->FXFs->GetItems(FRowItem ? FRowItem->Style : 0);
}

TXLSMMURowHeader* TXLSRow::MakeHeader() {
    if (!FRowItem) FRowItem = FOwner->FCells->AddRow(FIndex, 0);
    return FRowItem;
}

int32_t TXLSRow::PixelsPerInchY() const {
    int32_t x = 96, y = 96;
    FStyles->PixelsPerInchXY(x, y);
    return y;
}

int32_t TXLSRow::GetHeight() const {
    if (!FRowItem || FRowItem->Height == 0xFFFF) return DefaultHeight;
    return FRowItem->Height;
}

void TXLSRow::SetHeight(int32_t twips) {
    if (!FRowItem && twips == DefaultHeight) return;
    MakeHeader()->Height = uint16_t(twips);
    SetOption(xroCustomHeight, twips != DefaultHeight);
}

void TXLSRow::SetHeightPt(double points) {
    SetHeight(XLSRoundEven(points * 20));
}

int32_t TXLSRow::GetPixelHeight() const {
    return XLSRoundEven(GetHeight() / 20.0 / (72.0 / PixelsPerInchY()));
}

void TXLSRow::SetPixelHeight(int32_t pixels) {
    SetHeight(XLSRoundEven(pixels * 72.0 / PixelsPerInchY() * 20));
}

void TXLSRow::SetOption(TXLSRowOption option, bool value) {
    uint8_t bit = uint8_t(1u << option);
    FRowItem->Options =
        value ? uint8_t(FRowItem->Options | bit) : uint8_t(FRowItem->Options & ~bit);
}

bool TXLSRow::GetHidden() const {
    return FRowItem && (FRowItem->Options & (1u << xroHidden));
}

void TXLSRow::SetHidden(bool value) {
    FRowItem = FOwner->FCells->FindRow(FIndex);
    if (!FRowItem && !value) return;
    MakeHeader();
    SetOption(xroHidden, value);
}

int32_t TXLSRow::GetOutlineLevel() const {
    return FRowItem ? FRowItem->OutlineLevel : 0;
}

void TXLSRow::SetOutlineLevel(int32_t value) {
    if (value < 0) return;
    MakeHeader()->OutlineLevel = uint8_t(value);
}

bool TXLSRow::GetCollapsedOutline() const {
    return FRowItem && (FRowItem->Options & (1u << xroCollapsed));
}

void TXLSRow::SetCollapsedOutline(bool value) {
    if (!FRowItem && !value) return;
    MakeHeader();
    SetOption(xroCollapsed, value);
}

bool TXLSRow::GetCustomHeight() const {
    return FRowItem && (FRowItem->Options & (1u << xroCustomHeight));
}

void TXLSRow::StyleChanged(TXc12XF* /*previous*/) {
    TXLSCellMMU& cells = *FOwner->FCells;
    FRowItem = cells.SetRowStyle(FIndex, FXF->GetIndex());
    if (!FOwner->FApplyStyleOnCells) return;
    int32_t col1 = -1, col2 = -1;
    cells.CalcRowDimensions(FIndex, col1, col2);
    for (int32_t col = col1; col >= 0 && col <= col2; ++col) {
        TXLSCellItem cell;
        if (cells.FindCell(col, FIndex, cell)) cells.SetStyle(col, FIndex, cell, FXF->GetIndex());
    }
    FRowItem = cells.FindRow(FIndex);
}

TXLSRows::TXLSRows(TXLSCellMMU* cells, TXc12DataStyleSheet* styles)
    : FCells(cells), FStyles(styles), FTheRow(this) {}

int32_t TXLSRows::DefaultPixelHeight() const {
    int32_t x = 96, y = 96;
    FStyles->PixelsPerInchXY(x, y);
    return XLSRoundEven(15 / (72.0 / y));
}
