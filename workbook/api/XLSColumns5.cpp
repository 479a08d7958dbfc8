// Columns: widths in characters, 1/256 characters and pixels, hidden and
// collapsed flags, outline levels and column formats on the sheet model's
// column records.
#include "workbook/api/XLSColumns5.h"

#include <algorithm>
#include <cmath>

#include "workbook/api/XLSRows5.h"

// The base takes the style sheet from the owner, so the owner's FStyles must already be set when
// this runs.
TXLSColumn::TXLSColumn(TXLSColumns* owner) : TXLSFormattedObj(owner->FStyles), FOwner(owner) {}

// Points this object at a column; the getters and setters work on what is cached here. FCol stays
// null for a column no record covers, and the format then falls back to the default one.
void TXLSColumn::Changed(int32_t col) {
    FColIndex = col;
    FCol = FOwner->FindCol(col);
    FXF = FCol && FCol->Style ? FCol->Style : FStyles->FXFs->DefaultXF();
}

int32_t TXLSColumn::GetWidth() const {
    return FCol ? XLSRoundEven(FCol->Width * 256) : FOwner->GetDefaultWidth();
}

double TXLSColumn::GetCharWidth() const {
    return FCol ? FCol->Width : FOwner->GetDefaultWidth() / 256.0;
}

// Without a record the column already has the default width, so stating that width creates
// nothing. A record that already has this width is kept whole, since only its custom-width flag
// can change; otherwise the column is split off first.
void TXLSColumn::SetCharWidth(double value) {
    double def = FOwner->GetDefaultWidth() / 256.0;
    if (!FCol && value == def) return;
    TXc12Column* record = FCol && FCol->Width == value ? FCol : OwnRecord();
    record->Width = value;
    uint8_t bit = Xc12ColumnOptionBit(xcoCustomWidth);
    record->Options =
        value != def ? uint8_t(record->Options | bit) : uint8_t(record->Options & ~bit);
    // Sorts and joins as SetWidth does, but without the width-change event.
    Tidy(false);
}

int32_t TXLSColumn::GetPixelWidth() const {
    int32_t fw = FOwner->FontWidth();
    // 128 / fw is an integer division. With a width of 2340 and a font width of 7 it adds 18, and
    // 2358 / 256 * 7 = 64.48 gives 64 pixels; without it the result would be 63.
    return int32_t(std::trunc((double(GetWidth()) + 128 / fw) / 256.0 * fw));
}

int32_t TXLSColumn::GetPixelWidth2() const {
    int32_t fw = FOwner->FontWidth();
    return XLSRoundEven((GetWidth() / 256.0 * 100 - 0.5) / 100 * fw + 5);
}

void TXLSColumn::SetPixelWidth(int32_t pixels) {
    int32_t fw = FOwner->FontWidth();
    // The 5 pixels of padding come off first, and the result is stored in whole characters: 69
    // pixels at font width 7 give 9.14, so 9 characters or 2304 units.
    double chars = std::trunc((pixels - 5) / double(fw) * 100 + 0.5) / 100;
    // A column narrower than its padding is no character wide, never less.
    SetWidth(std::max(XLSRoundEven(chars), 0) * 256);
}

namespace {
int32_t PixelsPerInchX(const TXc12DataStyleSheet& styles) {
    // 96 stands unless the style sheet supplies a positive resolution, so the callers never divide
    // by zero.
    int32_t x = 96, y = 96;
    styles.PixelsPerInchXY(x, y);
    return x > 0 ? x : 96;
}
} // namespace

double TXLSColumn::GetWidthPt() const {
    return GetPixelWidth() / double(PixelsPerInchX(*FStyles)) * 72;
}

void TXLSColumn::SetWidthPt(double points) {
    SetPixelWidth(XLSRoundEven(points / 72 * PixelsPerInchX(*FStyles)));
}

void TXLSColumn::SetWidth(int32_t value) {
    if (!FCol && value == FOwner->GetDefaultWidth()) return;
    TXc12Column* record = FCol && FCol->Width == value / 256.0 ? FCol : OwnRecord();
    record->Width = value / 256.0;
    uint8_t bit = Xc12ColumnOptionBit(xcoCustomWidth);
    record->Options = value != FOwner->GetDefaultWidth() ? uint8_t(record->Options | bit)
                                                         : uint8_t(record->Options & ~bit);
    // A one-column record may now equal a neighbour: sort and join always.
    Tidy();
}

// Returns a record that covers this column alone, creating or splitting one as needed. The records
// may be out of order afterwards, so the caller must finish with Tidy.
TXc12Column* TXLSColumn::OwnRecord() {
    TXc12Columns& cols = *FOwner->FCols;
    TXc12XFEditor& editor = FStyles->XFEditor();
    if (!FCol) {
        TXc12Column* record = cols.Add(editor.UseDefault());
        record->Min = record->Max = FColIndex;
        record->Width = FOwner->GetDefaultWidth() / 256.0;
        FCol = record;
        return record;
    }
    if (FCol->Min == FCol->Max) return FCol;
    // The copy keeps the old range and style, because FCol's bounds are changed below while
    // source.Max is still needed.
    TXc12Column source = *FCol;
    auto part = [&](int32_t min, int32_t max) {
        auto copy = std::make_unique<TXc12Column>(source);
        copy->Min = min;
        copy->Max = max;
        // Each new record holds its own use of the style, which Compact gives back when it joins
        // records.
        if (copy->Style) editor.UseStyle(copy->Style);
        return cols.Add(std::move(copy), source.Style);
    };
    TXc12Column* own = part(FColIndex, FColIndex);
    if (FColIndex == source.Min) {
        FCol->Min = FColIndex + 1;
    } else if (FColIndex == source.Max) {
        FCol->Max = FColIndex - 1;
    } else {
        // A column inside the range leaves three records: column 5 of 3..8 gives 3..4, 5..5 and
        // 6..8.
        FCol->Max = FColIndex - 1;
        part(FColIndex + 1, source.Max);
    }
    FCol = own;
    return own;
}

// The order matters: Compact compares neighbours and needs sorted records, and it may delete the
// one FCol points to, so Changed looks it up again. The event reports the whole joined range.
void TXLSColumn::Tidy(bool event) {
    FOwner->FCols->Sort();
    FOwner->Compact();
    Changed(FColIndex);
    if (event && FCol) FOwner->ColWidthChange(FCol->Min, FCol->Max);
}

void TXLSColumn::SetOption(TXc12ColumnOption option, bool value) {
    if (FCol && bool(FCol->Options & Xc12ColumnOptionBit(option)) == value) return;
    // A column without a record has every option off.
    if (!FCol && !value) return;
    TXc12Column* record = OwnRecord();
    uint8_t bit = Xc12ColumnOptionBit(option);
    record->Options = value ? uint8_t(record->Options | bit) : uint8_t(record->Options & ~bit);
    Tidy();
}

bool TXLSColumn::GetHidden() const {
    return FCol && (FCol->Options & Xc12ColumnOptionBit(xcoHidden));
}
void TXLSColumn::SetHidden(bool value) {
    SetOption(xcoHidden, value);
}
bool TXLSColumn::GetCollapsedOutline() const {
    return FCol && (FCol->Options & Xc12ColumnOptionBit(xcoCollapsed));
}
void TXLSColumn::SetCollapsedOutline(bool value) {
    SetOption(xcoCollapsed, value);
}

int32_t TXLSColumn::GetOutlineLevel() const {
    return FCol ? FCol->OutlineLevel : 0;
}

void TXLSColumn::SetOutlineLevel(int32_t value) {
    if (value < 0 || (FCol && FCol->OutlineLevel == value)) return;
    OwnRecord()->OutlineLevel = value;
    Tidy();
}

void TXLSColumn::StyleChanged(TXc12XF* previous) {
    TXc12XFEditor& editor = FStyles->XFEditor();
    TXc12XF* xf = FXF;
    // Format 0 on a column without a record needs no record.
    if (!FCol && xf->GetIndex() == 0) return;
    if (FCol && FCol->Style == xf) return;
    (void)previous;
    TXc12Column* record = OwnRecord();
    // The record gives up its use of the old format and takes one of the new, keeping the editor's
    // use counts right.
    if (record->Style) editor.FreeStyle(record->Style);
    editor.UseStyle(xf);
    record->Style = xf;
    Tidy();
}

// A stored default width of 0 counts as unstated and gives 2340, about 9.14 characters.
// FTheColumn's constructor reads FStyles through this object, so the class must declare FStyles
// before FTheColumn.
TXLSColumns::TXLSColumns(TXc12Columns* cols, TXc12DataStyleSheet* styles)
    : FCols(cols), FStyles(styles),
      FDefaultWidth(cols->DefColWidth != 0 ? XLSRoundEven(cols->DefColWidth * 256) : 2340),
      FTheColumn(this) {}

// Keeps both forms in step: 1/256 characters here, whole characters in the model.
void TXLSColumns::SetDefaultWidth(int32_t value) {
    FDefaultWidth = value;
    FCols->DefColWidth = value / 256.0;
}

// At least 1, because the pixel conversions divide by it.
int32_t TXLSColumns::FontWidth() const {
    int32_t fw = FStyles->GetStdFontWidth();
    return fw > 0 ? fw : 1;
}

int32_t TXLSColumns::DefaultPixelWidth() const {
    return XLSRoundEven((FDefaultWidth / 256.0 * 100 - 0.5) / 100 * FontWidth() + 5);
}

// Binary search, which relies on records sorted by Min with no overlap. A column in a gap between
// records gives -1.
int32_t TXLSColumns::FindColIndex(int32_t col) const {
    int32_t lo = 0, hi = FCols->Count() - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        const TXc12Column* c = FCols->GetItems(mid);
        if (c->Min <= col && col <= c->Max) return mid;
        if (col < c->Min)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

TXc12Column* TXLSColumns::FindCol(int32_t col) const {
    int32_t i = FindColIndex(col);
    return i < 0 ? nullptr : FCols->GetItems(i);
}

// Joins touching records with equal properties, so 1..2, 3..3 and 4..6 become 1..6. The list must
// be sorted.
void TXLSColumns::Compact() {
    TXc12XFEditor& editor = FStyles->XFEditor();
    // The last surviving record, which need not be i - 1, as that one may just have been deleted.
    int32_t prev = 0;
    for (int32_t i = 1; i < FCols->Count(); ++i) {
        TXc12Column* p = FCols->GetItems(prev);
        TXc12Column* c = FCols->GetItems(i);
        if (c->Min == p->Max + 1 && c->EqualProps(*p)) {
            p->Max = c->Max;
            if (c->Style) editor.FreeStyle(c->Style);
            FCols->NilAndDelete(i);
        } else {
            prev = i;
        }
    }
    // Closes the gaps only after the loop, so that the indexes stay valid during it.
    FCols->Pack();
}
