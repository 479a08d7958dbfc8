/*
 * Implements the column ranges of a sheet and the lists of its columns, merged cells and
 * hyperlinks. A column record covers Min to Max and can tell how another range lies against it,
 * which is what splitting or joining ranges needs. Columns can be deleted leaving empty slots,
 * which Pack or Sort later removes. Merged cells and hyperlinks are created through the class
 * factory, so the lists can hold derived kinds.
 */
#include "workbook/model/Xc12DataWorksheet5_cols.h"

#include <algorithm>

// Both ends are inclusive, so a cleared record still covers column 0 and is not an empty range.
void TXc12Column::Clear() {
    Min = 0;
    Max = 0;
    Width = 0;
    Style = nullptr;
    OutlineLevel = 0;
    Options = 0;
}

bool TXc12Column::Equal(const TXc12Column& other) const {
    return Min == other.Min && Max == other.Max && EqualProps(other);
}

// Leaves the range out, so two neighbouring columns can be compared. Styles are compared by
// pointer, so equal formats held in two objects count as different, and widths must match exactly.
bool TXc12Column::EqualProps(const TXc12Column& other) const {
    return Width == other.Width && Style == other.Style && OutlineLevel == other.OutlineLevel &&
           Options == other.Options;
}

TXc12ColumnHit TXc12Column::Hit(int32_t col1, int32_t col2) const {
    auto in = [this](int32_t c) { return Min <= c && c <= Max; };
    if (col1 < Min && col2 < Min) return xchLess;
    if (col1 < Min && Min <= col2 && col2 <= Max) return xchCol2;
    if (col1 == Min && col2 == Max) return xchMatch;
    if (col1 == Min && Min <= col2 && col2 <= Max) return xchCol1Match;
    if (col1 < Min && col2 > Max) return xchTargetInside;
    if (in(col1) && col2 == Max) return xchCol2Match;
    if (in(col1) && in(col2)) return xchInside;
    if (in(col1) && Max < col2) return xchCol1;
    if (col1 > Max && col2 > Max) return xchGreater;
    // With both ranges in ascending order one of the tests above applies. A reversed range such as
    // 5..1 against 3..6 ends here.
    throw VURORException("Column hit error");
}

// Gives xchInside even when the record covers just this column, never xchMatch.
TXc12ColumnHit TXc12Column::Hit(int32_t col) const {
    if (col < Min) return xchLess;
    if (col > Max) return xchGreater;
    return xchInside;
}

TXc12Column* TXc12Columns::Add(TXc12XF* style) {
    TXc12Column* column = Add();
    column->Style = style;
    return column;
}

// The list takes the column over, and style replaces the one it carried, even when null.
TXc12Column* TXc12Columns::Add(std::unique_ptr<TXc12Column> column, TXc12XF* style) {
    column->Style = style;
    return Append(std::move(column));
}

// Leaves a null slot so that the other indexes hold during a loop; the slot stays until Pack. The
// GetItems call serves only to check the index.
void TXc12Columns::NilAndDelete(int32_t index) {
    GetItems(index);
    FItems[size_t(index)].reset();
}

// Moves later columns down, so indexes taken before are no longer good.
void TXc12Columns::Pack() {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
}

void TXc12Columns::Sort() {
    // Needed first, as the comparison dereferences each slot. Columns with the same Min keep their
    // order.
    Pack();
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->Min < b->Min; });
}

// ---- merged cells ------------------------------------------------------------------------

std::unique_ptr<TXc12MergedCell> TXc12MergedCells::CreateMember() {
    if (!ClassFactory) return std::make_unique<TXc12MergedCell>();
    return ClassFactory->Create<TXc12MergedCell>(xcftMergedCellsMember, nullptr);
}

TXc12MergedCell* TXc12MergedCells::Add(const TXLSCellArea& area) {
    FItems.push_back(CreateMember());
    // The cast relies on CreateMember being the source of the new item.
    auto* cell = static_cast<TXc12MergedCell*>(FItems.back().get());
    cell->Ref = area;
    return cell;
}

// ---- hyperlinks --------------------------------------------------------------------------

void TXc12Hyperlink::Clear() {
    HyperlinkType = xhltUnknown;
    Display.clear();
    Address.clear();
    Location.clear();
    ClearCellArea(Ref);
    Tooltip.clear();
}

void TXc12Hyperlink::Assign(const TXc12Hyperlink& source) {
    if (&source == this) return;
    HyperlinkType = source.HyperlinkType;
    Display = source.Display;
    Address = source.Address;
    Location = source.Location;
    Ref = source.Ref;
    Tooltip = source.Tooltip;
    // Clear leaves these three alone, but a copy takes them over.
    TargetFrame = source.TargetFrame;
    ScreenTip = source.ScreenTip;
    HyperlinkEnc = source.HyperlinkEnc;
}

// Setting Address directly would skip Parse. Assign needs no parsing, since it copies the other
// fields along with the address.
void TXc12Hyperlink::SetRawAddress(const UnicodeString& address) {
    Address = address;
    Parse();
}

// Needs a class factory, unlike the merged cells, which fall back to the plain class.
std::unique_ptr<TXc12Hyperlink> TXc12Hyperlinks::CreateMember() {
    return ClassFactory->Create<TXc12Hyperlink>(xcftHyperlinksMember, this);
}

TXc12Hyperlink* TXc12Hyperlinks::Add() {
    std::unique_ptr<TXc12Hyperlink> link = CreateMember();
    link->Clear();
    FItems.push_back(std::move(link));
    return static_cast<TXc12Hyperlink*>(FItems.back().get());
}

void TXc12Hyperlinks::Assign(const TXc12Hyperlinks& source) {
    // Without this test, Clear would empty the source before it is copied.
    if (&source == this) return;
    Clear();
    for (int32_t i = 0; i < source.Count(); ++i)
        Add()->Assign(*source.GetItems(i));
}
