// Formatted objects: every setter edits the current cell format through the
// style sheet's format editor and hands the resulting shared format to the
// thing the cursor stands on.
#include "workbook/api/XLSFormattedObj5.h"

#include <bit>
#include <cmath>
#include <tuple>

#include "workbook/api/XLSCellMMU5.h"

namespace {

// The setters' names in the keys of remembered edits.
enum TEditOp : uint32_t {
    opBorderStyle = 1,
    opBorderColorRGB,
    opBorderColor,
    opFillColor,
    opFillBgColor,
    opFillColorRGB,
    opFillBgColorRGB,
    opFillPattern,
    opFontSize,
    opFontColorRGB,
    opFontStyle,
    opFontUnderline,
    opFontSubSuperScript,
    opFontCharset,
    opFontFamily,
    opHorizAlignment,
    opVertAlignment,
    opIndent,
    opRotation,
    opAlignOptions,
    opProtection,
    opCellColors,
    opCellColorsAndFontStyle,
    opCellBorders,
};

template <class... V> TXc12EditKey Key(TEditOp op, V... values) {
    static_assert(sizeof...(V) <= std::tuple_size_v<decltype(TXc12EditKey::Values)>);
    TXc12EditKey key;
    key.Op = op;
    size_t i = 0;
    ((key.Values[i++] = uint32_t(values)), ...);
    return key;
}

uint32_t Low(double value) {
    return uint32_t(std::bit_cast<uint64_t>(value));
}
uint32_t High(double value) {
    return uint32_t(std::bit_cast<uint64_t>(value) >> 32);
}

} // namespace

void TXLSFormattedObj::SetBorderLeftStyle(TXc12CellBorderStyle v) {
    Edit(Key(opBorderStyle, 0, v), [&](TXc12XFEditor& e) { e.SetBorderLeftStyle(v); });
}
void TXLSFormattedObj::SetBorderTopStyle(TXc12CellBorderStyle v) {
    Edit(Key(opBorderStyle, 1, v), [&](TXc12XFEditor& e) { e.SetBorderTopStyle(v); });
}
void TXLSFormattedObj::SetBorderRightStyle(TXc12CellBorderStyle v) {
    Edit(Key(opBorderStyle, 2, v), [&](TXc12XFEditor& e) { e.SetBorderRightStyle(v); });
}
void TXLSFormattedObj::SetBorderBottomStyle(TXc12CellBorderStyle v) {
    Edit(Key(opBorderStyle, 3, v), [&](TXc12XFEditor& e) { e.SetBorderBottomStyle(v); });
}
void TXLSFormattedObj::SetBorderDiagStyle(TXc12CellBorderStyle v) {
    Edit(Key(opBorderStyle, 4, v), [&](TXc12XFEditor& e) { e.SetBorderDiagStyle(v); });
}
void TXLSFormattedObj::SetBorderLeftColorRGB(uint32_t rgb) {
    Edit(Key(opBorderColorRGB, 0, rgb), [&](TXc12XFEditor& e) { e.SetBorderLeftColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderTopColorRGB(uint32_t rgb) {
    Edit(Key(opBorderColorRGB, 1, rgb), [&](TXc12XFEditor& e) { e.SetBorderTopColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderRightColorRGB(uint32_t rgb) {
    Edit(Key(opBorderColorRGB, 2, rgb), [&](TXc12XFEditor& e) { e.SetBorderRightColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderBottomColorRGB(uint32_t rgb) {
    Edit(Key(opBorderColorRGB, 3, rgb), [&](TXc12XFEditor& e) { e.SetBorderBottomColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderDiagColorRGB(uint32_t rgb) {
    Edit(Key(opBorderColorRGB, 4, rgb), [&](TXc12XFEditor& e) { e.SetBorderDiagColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderLeftColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opBorderColor, 0, index), [&](TXc12XFEditor& e) { e.SetBorderLeftColor(c); });
}
void TXLSFormattedObj::SetBorderTopColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opBorderColor, 1, index), [&](TXc12XFEditor& e) { e.SetBorderTopColor(c); });
}
void TXLSFormattedObj::SetBorderRightColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opBorderColor, 2, index), [&](TXc12XFEditor& e) { e.SetBorderRightColor(c); });
}
void TXLSFormattedObj::SetBorderBottomColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opBorderColor, 3, index), [&](TXc12XFEditor& e) { e.SetBorderBottomColor(c); });
}
void TXLSFormattedObj::SetBorderDiagColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opBorderColor, 4, index), [&](TXc12XFEditor& e) { e.SetBorderDiagColor(c); });
}
void TXLSFormattedObj::SetFillPatternForeColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opFillColor, index), [&](TXc12XFEditor& e) { e.SetFillColor(c); });
}
void TXLSFormattedObj::SetFillPatternBackColor(TXc12IndexColor index) {
    TXc12Color c = IndexColorToXc12(index, FStyles->Colors());
    Edit(Key(opFillBgColor, index), [&](TXc12XFEditor& e) { e.SetFillBgColor(c); });
}
void TXLSFormattedObj::SetFillPatternForeColorRGB(uint32_t rgb) {
    Edit(Key(opFillColorRGB, rgb), [&](TXc12XFEditor& e) { e.SetFillColorRGB(rgb); });
}
void TXLSFormattedObj::SetFillPatternBackColorRGB(uint32_t rgb) {
    Edit(Key(opFillBgColorRGB, rgb), [&](TXc12XFEditor& e) { e.SetFillBgColorRGB(rgb); });
}
void TXLSFormattedObj::SetFillPatternPattern(TXc12FillPattern v) {
    Edit(Key(opFillPattern, v), [&](TXc12XFEditor& e) { e.SetFillPattern(v); });
}
void TXLSFormattedObj::SetFontName(const UnicodeString& v) {
    Edit([&](TXc12XFEditor& e) { e.SetFontName(v); });
}
void TXLSFormattedObj::SetFontSize(double points) {
    Edit(Key(opFontSize, Low(points), High(points)),
         [&](TXc12XFEditor& e) { e.SetFontSize(points); });
}
void TXLSFormattedObj::SetFontColor(uint32_t rgb) {
    Edit(Key(opFontColorRGB, rgb), [&](TXc12XFEditor& e) { e.SetFontColorRGB(rgb); });
}
void TXLSFormattedObj::SetFontColorXc12(const TXc12Color& color) {
    Edit([&](TXc12XFEditor& e) { e.SetFontColor(color); });
}
void TXLSFormattedObj::SetFontStyle(TXc12FontStyles v) {
    Edit(Key(opFontStyle, v), [&](TXc12XFEditor& e) { e.SetFontStyle(v); });
}
void TXLSFormattedObj::SetFontUnderline(TXc12Underline v) {
    Edit(Key(opFontUnderline, v), [&](TXc12XFEditor& e) { e.SetFontUnderline(v); });
}
void TXLSFormattedObj::SetFontSubSuperScript(TXc12SubSuperscript v) {
    Edit(Key(opFontSubSuperScript, v), [&](TXc12XFEditor& e) { e.SetFontSubSuperScript(v); });
}
void TXLSFormattedObj::SetFontCharset(uint8_t v) {
    Edit(Key(opFontCharset, v), [&](TXc12XFEditor& e) { e.SetFontCharset(v); });
}
void TXLSFormattedObj::SetFontFamily(int32_t v) {
    Edit(Key(opFontFamily, v), [&](TXc12XFEditor& e) { e.SetFontFamily(v); });
}
void TXLSFormattedObj::SetHorizAlignment(TXc12HorizAlignment v) {
    Edit(Key(opHorizAlignment, v), [&](TXc12XFEditor& e) { e.SetAlignHoriz(v); });
}
void TXLSFormattedObj::SetVertAlignment(TXc12VertAlignment v) {
    Edit(Key(opVertAlignment, v), [&](TXc12XFEditor& e) { e.SetAlignVert(v); });
}
void TXLSFormattedObj::SetIndent(int32_t v) {
    Edit(Key(opIndent, v), [&](TXc12XFEditor& e) { e.SetAlignIndent(v); });
}
void TXLSFormattedObj::SetRotation(int32_t v) {
    Edit(Key(opRotation, v), [&](TXc12XFEditor& e) { e.SetAlignRotation(v); });
}

namespace {
TXc12AlignmentOptions WithOption(const TXc12XF* xf, TXc12AlignmentOption option, bool on) {
    TXc12AlignmentOptions options = xf ? xf->GetAlignment().FOptions : 0;
    uint8_t bit = uint8_t(1u << option);
    return on ? uint8_t(options | bit) : uint8_t(options & ~bit);
}
} // namespace

void TXLSFormattedObj::SetWrapText(bool v) {
    TXc12AlignmentOptions options = WithOption(FXF, foWrapText, v);
    Edit(Key(opAlignOptions, options), [&](TXc12XFEditor& e) { e.SetAlignOptions(options); });
}
void TXLSFormattedObj::SetShrinkToFit(bool v) {
    TXc12AlignmentOptions options = WithOption(FXF, foShrinkToFit, v);
    Edit(Key(opAlignOptions, options), [&](TXc12XFEditor& e) { e.SetAlignOptions(options); });
}
void TXLSFormattedObj::SetNumberFormat(const UnicodeString& v) {
    Edit([&](TXc12XFEditor& e) { e.SetNumberFormat(v); });
}

void TXLSFormattedObj::SetProtection(TXc12CellProtections v) {
    Edit(Key(opProtection, v), [&](TXc12XFEditor& e) {
        e.SetProtectionLocked(v & Xc12ProtectionBit(cpLocked));
        e.SetProtectionHidden(v & Xc12ProtectionBit(cpHidden));
    });
}

void TXLSFormattedObj::SetCellColorsRGB(uint32_t fill, uint32_t font) {
    Edit(Key(opCellColors, fill, font), [&](TXc12XFEditor& e) {
        e.SetFillColorRGB(fill);
        e.SetFontColorRGB(font);
    });
}

void TXLSFormattedObj::SetCellColorsAndFontStyle(uint32_t fill, uint32_t font,
                                                 TXc12FontStyles style) {
    Edit(Key(opCellColorsAndFontStyle, fill, font, style), [&](TXc12XFEditor& e) {
        e.SetFillColorRGB(fill);
        e.SetFontColorRGB(font);
        e.SetFontStyle(style);
    });
}

void TXLSFormattedObj::SetCellBorders(TXc12CellBorderStyle leftStyle, uint32_t left,
                                      TXc12CellBorderStyle topStyle, uint32_t top,
                                      TXc12CellBorderStyle rightStyle, uint32_t right,
                                      TXc12CellBorderStyle bottomStyle, uint32_t bottom) {
    Edit(Key(opCellBorders, leftStyle, left, topStyle, top, rightStyle, right, bottomStyle, bottom),
         [&](TXc12XFEditor& e) {
             e.SetBorderLeftStyle(leftStyle);
             e.SetBorderLeftColorRGB(left);
             e.SetBorderTopStyle(topStyle);
             e.SetBorderTopColorRGB(top);
             e.SetBorderRightStyle(rightStyle);
             e.SetBorderRightColorRGB(right);
             e.SetBorderBottomStyle(bottomStyle);
             e.SetBorderBottomColorRGB(bottom);
         });
}

void TXLSFormattedObj::SetDefaultFormat() {
    TXc12XF* xf0 = FStyles->FXFs->DefaultXF();
    if (FXF == xf0) return;
    TXc12XF* previous = FXF;
    FXF = xf0;
    StyleChanged(previous);
}

// Reading a format, shared by the cursors and the read-only view.
namespace {

const TXc12Font& FontOf(const TXc12XF* xf) {
    static const TXc12Font none;
    return xf->GetFont() ? *xf->GetFont() : none;
}
const TXc12Fill& FillOf(const TXc12XF* xf) {
    static const TXc12Fill none;
    return xf->GetFill() ? *xf->GetFill() : none;
}
TXc12BorderPr EdgeOf(const TXc12XF* xf, int32_t edge) {
    const TXc12Border* border = xf->GetBorder();
    return border ? *border->Edge(edge) : TXc12BorderPr();
}
TXc12IndexColor IndexOf(const TXc12Color& c) {
    return c.ColorType == exctIndexed ? c.Indexed : xc0;
}
UnicodeString NumberFormatOf(const TXc12XF* xf) {
    const TXc12NumberFormat* format = xf->GetNumFmt();
    return format ? format->GetValue() : UnicodeString();
}
int32_t Size20(double points) {
    return int32_t(std::nearbyint(points * 20));
}

} // namespace

TXc12CellBorderStyle TXLSFormattedObj::GetBorderStyle(int32_t edge) const {
    return EdgeOf(FXF, edge).FStyle;
}
uint32_t TXLSFormattedObj::GetBorderColorRGB(int32_t edge) const {
    return Xc12ColorToRGB(EdgeOf(FXF, edge).FColor, 0, FStyles->Colors());
}
TXc12IndexColor TXLSFormattedObj::GetBorderColor(int32_t edge) const {
    return IndexOf(EdgeOf(FXF, edge).FColor);
}
uint32_t TXLSFormattedObj::GetFillPatternForeColorRGB() const {
    return Xc12ColorToRGB(FillOf(FXF).GetFgColor(), 0, FStyles->Colors());
}
uint32_t TXLSFormattedObj::GetFillPatternBackColorRGB() const {
    return Xc12ColorToRGB(FillOf(FXF).GetBgColor(), 0, FStyles->Colors());
}
TXc12IndexColor TXLSFormattedObj::GetFillPatternForeColor() const {
    return IndexOf(FillOf(FXF).GetFgColor());
}
TXc12IndexColor TXLSFormattedObj::GetFillPatternBackColor() const {
    return IndexOf(FillOf(FXF).GetBgColor());
}
TXc12FillPattern TXLSFormattedObj::GetFillPatternPattern() const {
    return FillOf(FXF).GetPatternType();
}
UnicodeString TXLSFormattedObj::GetFontName() const {
    return FontOf(FXF).GetName();
}
double TXLSFormattedObj::GetFontSize() const {
    return FontOf(FXF).GetSize();
}
int32_t TXLSFormattedObj::GetFontSize20() const {
    return Size20(GetFontSize());
}
uint32_t TXLSFormattedObj::GetFontColor() const {
    return Xc12ColorToRGB(FontOf(FXF).GetColor(), 0, FStyles->Colors());
}
TXc12Color TXLSFormattedObj::GetFontColorXc12() const {
    return FontOf(FXF).GetColor();
}
TXc12FontStyles TXLSFormattedObj::GetFontStyle() const {
    return FontOf(FXF).GetStyle();
}
TXc12Underline TXLSFormattedObj::GetFontUnderline() const {
    return FontOf(FXF).GetUnderline();
}
TXc12SubSuperscript TXLSFormattedObj::GetFontSubSuperScript() const {
    return FontOf(FXF).GetSubSuperscript();
}
int32_t TXLSFormattedObj::GetFontCharset() const {
    return FontOf(FXF).GetCharset();
}
int32_t TXLSFormattedObj::GetFontFamily() const {
    return FontOf(FXF).GetFamily();
}
TXc12HorizAlignment TXLSFormattedObj::GetHorizAlignment() const {
    return FXF->GetAlignment().FHorizAlignment;
}
TXc12VertAlignment TXLSFormattedObj::GetVertAlignment() const {
    return FXF->GetAlignment().FVertAlignment;
}
bool TXLSFormattedObj::GetWrapText() const {
    return (FXF->GetAlignment().FOptions & (1u << foWrapText)) != 0;
}
bool TXLSFormattedObj::GetShrinkToFit() const {
    return (FXF->GetAlignment().FOptions & (1u << foShrinkToFit)) != 0;
}
UnicodeString TXLSFormattedObj::GetNumberFormat() const {
    return NumberFormatOf(FXF);
}

TXc12CellBorderStyle TXLSFormattedCell::GetBorderStyle(int32_t edge) const {
    return EdgeOf(FXF, edge).FStyle;
}
TXc12Color TXLSFormattedCell::GetBorderColor(int32_t edge) const {
    return EdgeOf(FXF, edge).FColor;
}
TXc12Color TXLSFormattedCell::GetFillPatternForeColor() const {
    return FillOf(FXF).GetFgColor();
}
TXc12Color TXLSFormattedCell::GetFillPatternBackColor() const {
    return FillOf(FXF).GetBgColor();
}
TXc12FillPattern TXLSFormattedCell::GetFillPatternPattern() const {
    return FillOf(FXF).GetPatternType();
}
UnicodeString TXLSFormattedCell::GetFontName() const {
    return FontOf(FXF).GetName();
}
double TXLSFormattedCell::GetFontSize() const {
    return FontOf(FXF).GetSize();
}
int32_t TXLSFormattedCell::GetFontSize20() const {
    return Size20(GetFontSize());
}
TXc12Color TXLSFormattedCell::GetFontColor() const {
    return FontOf(FXF).GetColor();
}
TXc12FontStyles TXLSFormattedCell::GetFontStyle() const {
    return FontOf(FXF).GetStyle();
}
TXc12Underline TXLSFormattedCell::GetFontUnderline() const {
    return FontOf(FXF).GetUnderline();
}
TXc12SubSuperscript TXLSFormattedCell::GetFontSubSuperScript() const {
    return FontOf(FXF).GetSubSuperscript();
}
int32_t TXLSFormattedCell::GetFontCharset() const {
    return FontOf(FXF).GetCharset();
}
int32_t TXLSFormattedCell::GetFontFamily() const {
    return FontOf(FXF).GetFamily();
}
UnicodeString TXLSFormattedCell::GetNumberFormat() const {
    return NumberFormatOf(FXF);
}

TXLSCell* TXLSCell::GetItems(int32_t col, int32_t row) {
    // The cell the cursor stands on (as placed, or as its last change left
    // it) is still there while the store's change count stays; its format
    // word is read again, as another road may have rewritten it in place.
    if (col == FCol && row == FRow && FItem.Data && FChanges == FCells->Changes()) {
        FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(FItem));
        return this;
    }
    FCol = col;
    FRow = row;
    if (!FCells->FindCell(col, row, FItem)) {
        FXF = nullptr;
        return nullptr;
    }
    FChanges = FCells->Changes();
    FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(FItem));
    return this;
}

void TXLSCell::StyleChanged(TXc12XF* /*previous*/) {
    // The store moves the cell's use from the old format to the new one and
    // hands back the cell where it is now; the cell found by GetItems is
    // still where it was unless the store changed since.
    if ((FItem.Data && FChanges == FCells->Changes()) || FCells->FindCell(FCol, FRow, FItem)) {
        FItem = FCells->SetStyle(FCol, FRow, FItem, FXF);
        FChanges = FCells->Changes();
    } else {
        // An empty position gets a blank with the format.
        FCells->SetStyle(FCol, FRow, FXF->GetIndex());
    }
}
