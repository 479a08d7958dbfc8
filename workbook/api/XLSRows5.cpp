// Rows: heights in twips, points and pixels, hidden and collapsed flags,
// outline levels and row formats, all kept in the cell store's row headers.
#include "workbook/api/XLSRows5.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/win/code_page.h"

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t XLSRoundEven(double value) {
    // A value past the integers (a width or height read from a file) gives
    // the nearest one, never a wrapped or undefined number.
    const double rounded = std::nearbyint(value);
    // Only a NaN differs from itself; it becomes 0. The limits are tested before the cast because
    // converting a double outside the int32_t range is undefined.
    if (!(rounded == rounded)) return 0;
    if (rounded >= 2147483647.0) return INT32_MAX;
    if (rounded <= -2147483648.0) return INT32_MIN;
    return int32_t(rounded);
}

TXLSRow::TXLSRow(TXLSRows* owner) : TXLSFormattedObj(owner->FStyles), FOwner(owner) {}

// Moves the row object to another row. When FLastVisibleRow is above 0, rows past it get no header
// and no lookup, so the getters report defaults for them. Without a header the format is style 0.
void TXLSRow::Changed(int32_t row) {
    FIndex = row;
    int32_t last = FOwner->FLastVisibleRow;
    FRowItem = last > 0 && last < row ? nullptr : FOwner->FCells->FindRow(row);
    FXF = FStyles->FXFs->GetItems(FRowItem ? FRowItem->Style : 0);
}

TXLSMMURowHeader* TXLSRow::MakeHeader() {
    // A new header starts with style 0. SetOption writes through FRowItem unchecked, so setters
    // call this first.
    if (!FRowItem) FRowItem = FOwner->FCells->AddRow(FIndex, 0);
    return FRowItem;
}

int32_t TXLSRow::PixelsPerInchY() const {
    int32_t x = 96, y = 96;
    FStyles->PixelsPerInchXY(x, y);
    return y;
}

int32_t TXLSRow::GetHeight() const {
    // 0xFFFF in a header marks a row without a height of its own.
    if (!FRowItem || FRowItem->Height == 0xFFFF) return DefaultHeight;
    return FRowItem->Height;
}

namespace {

[[noreturn]] void RaiseHeight(double twips) {
    throw VURORException("Invalid row height " + win::wide_to_utf8(XLSFloatToStr(twips)) +
                         " twips: a row is at least 0 twips high");
}

// A height in twips as the header keeps it: above the format's 409 points
// it is that; below 0 (or no number) it is refused.
int32_t HeightTwips(double twips) {
    // Written as a negated comparison so that a NaN is refused as well; twips < 0 would let it
    // through.
    if (!(twips >= 0)) RaiseHeight(twips);
    return twips >= TXLSRow::MaxHeight ? TXLSRow::MaxHeight : XLSRoundEven(twips);
}

} // namespace

void TXLSRow::SetHeight(int32_t twips) {
    twips = HeightTwips(twips);
    // A row without a header already reads as the default height, so none is made for it.
    if (!FRowItem && twips == DefaultHeight) return;
    MakeHeader()->Height = uint16_t(twips);
    SetOption(xroCustomHeight, twips != DefaultHeight);
}

void TXLSRow::SetHeightPt(double points) {
    // A point is 20 twips: 15.25 points give 305. The limits are applied while the value is still
    // a double, since SetHeight takes an integer.
    SetHeight(HeightTwips(points * 20));
}

int32_t TXLSRow::GetPixelHeight() const {
    // Twips to points to pixels: 300 twips are 15 points, and at 96 pixels per inch a pixel is
    // 0.75 points, which gives 20 pixels.
    return XLSRoundEven(GetHeight() / 20.0 / (72.0 / PixelsPerInchY()));
}

void TXLSRow::SetPixelHeight(int32_t pixels) {
    SetHeight(HeightTwips(pixels * 72.0 / PixelsPerInchY() * 20));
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
    // Looked up afresh, because Changed leaves FRowItem null for a row past the last visible one
    // even when it has a header.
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

// FXF already holds the new format here. The row header takes it first, then, if
// FApplyStyleOnCells is set, each existing cell of the row.
void TXLSRow::StyleChanged(TXc12XF* /*previous*/) {
    TXLSCellMMU& cells = *FOwner->FCells;
    FRowItem = cells.SetRowStyle(FIndex, FXF->GetIndex());
    if (!FOwner->FApplyStyleOnCells) return;
    int32_t col1 = -1, col2 = -1;
    cells.CalcRowDimensions(FIndex, col1, col2);
    // Bounds still at -1 mean no cells, and the loop does not run.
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

int32_t TXLSRows::CalcLastVisibleRow() {
    auto hidden = [this](int32_t row) {
        const TXLSMMURowHeader* h = FCells->FindRow(row);
        return h && (h->Options & (1u << xroHidden));
    };
    int32_t last = XLS_MAXROW;
    // Only a sheet hidden down to XLS_MAXROW97 gets a limit. If row 99 is visible and all rows
    // from 100 to there are hidden, the result is 99. A result of 0 counts as no limit in Changed.
    if (hidden(XLS_MAXROW97)) {
        last = XLS_MAXROW97;
        while (last > 0 && hidden(last))
            --last;
    }
    FLastVisibleRow = last;
    return last;
}

void TXLSRows::ToggleGrouped(int32_t row) {
    if (row <= 0 || row > XLS_MAXROW) return;
    const TXLSMMURowHeader* above = FCells->FindRow(row - 1);
    if (!above || above->OutlineLevel == 0) return;
    // Copied out now, since setting the button's flag may add a header and the pointer is not used
    // after that.
    int32_t level = above->OutlineLevel;
    TXLSRow* button = GetItems(row);
    bool expanding = button->GetCollapsedOutline();
    button->SetCollapsedOutline(!expanding);
    int32_t r = row - 1;
    while (r >= 0) {
        TXLSMMURowHeader* h = FCells->FindRow(r);
        // The group ends at the first row going up that has no header or a lower level.
        if (!h || h->OutlineLevel < level) break;
        uint8_t bit = uint8_t(1u << xroHidden);
        h->Options = expanding ? uint8_t(h->Options & ~bit) : uint8_t(h->Options | bit);
        bool collapsed = h->Options & (1u << xroCollapsed);
        --r;
        // Say rows 1 to 4 have levels 1, 2, 2, 1, row 4 is collapsed and row 5 is the button.
        // Expanding shows row 4, skips 3 and 2, and shows row 1.
        if (!collapsed || r < 0) continue;
        // This row is the button of a collapsed inner group: skip the group
        // (and the groups inside it) so that it keeps its state.
        const TXLSMMURowHeader* inner = FCells->FindRow(r);
        if (!inner || inner->OutlineLevel <= level) continue;
        int32_t innerLevel = inner->OutlineLevel;
        while (r >= 0) {
            const TXLSMMURowHeader* g = FCells->FindRow(r);
            if (!g || g->OutlineLevel < innerLevel) break;
            --r;
        }
    }
}

void TXLSRows::ToggleGroupedAll(int32_t level) {
    // Every row with a header, also one without cells.
    int32_t first = 0, last = FCells->GetLastRow();
    uint8_t hiddenBit = uint8_t(1u << xroHidden), collapsedBit = uint8_t(1u << xroCollapsed);
    for (int32_t row = last; row >= first && row >= 0; --row) {
        TXLSMMURowHeader* h = FCells->FindRow(row);
        if (!h || h->OutlineLevel == 0) continue;
        int32_t l = h->OutlineLevel;
        // With level 2, rows of level 1 are shown and those of level 2 and deeper hidden; rows of
        // level 0 are left alone.
        bool hidden = l >= level;
        h->Options = hidden ? uint8_t(h->Options | hiddenBit) : uint8_t(h->Options & ~hiddenBit);
        if (row == XLS_MAXROW) continue;
        TXLSMMURowHeader* below = FCells->FindRow(row + 1);
        // The row below carries the group's collapsed flag, so it needs a header even if it is
        // empty.
        if (!below) below = FCells->AddRow(row + 1, 0);
        // Only a lower level below marks the end of a group. With levels 2, 2, 1 and level 2 asked
        // for, the third row gets the flag and the second does not.
        if (below->OutlineLevel < l)
            below->Options = hidden ? uint8_t(below->Options | collapsedBit)
                                    : uint8_t(below->Options & ~collapsedBit);
    }
}
