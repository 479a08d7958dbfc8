// Formatted objects: every setter edits the current cell format through the
// style sheet's format editor and hands the resulting shared format to the
// thing the cursor stands on.
#include "workbook/api/XLSFormattedObj5.h"

#include "workbook/api/XLSCellMMU5.h"

void TXLSFormattedObj::SetBorderLeftStyle(TXc12CellBorderStyle v) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderLeftStyle(v); });
}
void TXLSFormattedObj::SetBorderTopStyle(TXc12CellBorderStyle v) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderTopStyle(v); });
}
void TXLSFormattedObj::SetBorderRightStyle(TXc12CellBorderStyle v) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderRightStyle(v); });
}
void TXLSFormattedObj::SetBorderBottomStyle(TXc12CellBorderStyle v) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderBottomStyle(v); });
}
void TXLSFormattedObj::SetBorderDiagStyle(TXc12CellBorderStyle v) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderDiagStyle(v); });
}
void TXLSFormattedObj::SetBorderLeftColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderLeftColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderTopColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderTopColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderRightColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderRightColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderBottomColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderBottomColorRGB(rgb); });
}
void TXLSFormattedObj::SetBorderDiagColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetBorderDiagColorRGB(rgb); });
}
void TXLSFormattedObj::SetFillPatternForeColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetFillColorRGB(rgb); });
}
void TXLSFormattedObj::SetFillPatternBackColorRGB(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetFillBgColorRGB(rgb); });
}
void TXLSFormattedObj::SetFillPatternPattern(TXc12FillPattern v) {
    Edit([&](TXc12XFEditor& e) { e.SetFillPattern(v); });
}
void TXLSFormattedObj::SetFontName(const UnicodeString& v) {
    Edit([&](TXc12XFEditor& e) { e.SetFontName(v); });
}
void TXLSFormattedObj::SetFontSize(double points) {
    Edit([&](TXc12XFEditor& e) { e.SetFontSize(points); });
}
void TXLSFormattedObj::SetFontColor(uint32_t rgb) {
    Edit([&](TXc12XFEditor& e) { e.SetFontColorRGB(rgb); });
}
void TXLSFormattedObj::SetFontColorXc12(const TXc12Color& color) {
    Edit([&](TXc12XFEditor& e) { e.SetFontColor(color); });
}
void TXLSFormattedObj::SetFontStyle(TXc12FontStyles v) {
    Edit([&](TXc12XFEditor& e) { e.SetFontStyle(v); });
}
void TXLSFormattedObj::SetFontUnderline(TXc12Underline v) {
    Edit([&](TXc12XFEditor& e) { e.SetFontUnderline(v); });
}
void TXLSFormattedObj::SetHorizAlignment(TXc12HorizAlignment v) {
    Edit([&](TXc12XFEditor& e) { e.SetAlignHoriz(v); });
}
void TXLSFormattedObj::SetVertAlignment(TXc12VertAlignment v) {
    Edit([&](TXc12XFEditor& e) { e.SetAlignVert(v); });
}
void TXLSFormattedObj::SetIndent(int32_t v) {
    Edit([&](TXc12XFEditor& e) { e.SetAlignIndent(v); });
}
void TXLSFormattedObj::SetRotation(int32_t v) {
    Edit([&](TXc12XFEditor& e) { e.SetAlignRotation(v); });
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
    Edit([&](TXc12XFEditor& e) { e.SetAlignOptions(options); });
}
void TXLSFormattedObj::SetShrinkToFit(bool v) {
    TXc12AlignmentOptions options = WithOption(FXF, foShrinkToFit, v);
    Edit([&](TXc12XFEditor& e) { e.SetAlignOptions(options); });
}
void TXLSFormattedObj::SetNumberFormat(const UnicodeString& v) {
    Edit([&](TXc12XFEditor& e) { e.SetNumberFormat(v); });
}

void TXLSFormattedObj::SetCellColorsRGB(uint32_t fill, uint32_t font) {
    Edit([&](TXc12XFEditor& e) {
        e.SetFillColorRGB(fill);
        e.SetFontColorRGB(font);
    });
}

void TXLSFormattedObj::SetCellColorsAndFontStyle(uint32_t fill, uint32_t font,
                                                 TXc12FontStyles style) {
    Edit([&](TXc12XFEditor& e) {
        e.SetFillColorRGB(fill);
        e.SetFontColorRGB(font);
        e.SetFontStyle(style);
    });
}

void TXLSFormattedObj::SetCellBorders(TXc12CellBorderStyle leftStyle, uint32_t left,
                                      TXc12CellBorderStyle topStyle, uint32_t top,
                                      TXc12CellBorderStyle rightStyle, uint32_t right,
                                      TXc12CellBorderStyle bottomStyle, uint32_t bottom) {
    Edit([&](TXc12XFEditor& e) {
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

TXc12CellBorderStyle TXLSFormattedObj::GetBorderStyle(int32_t edge) const {
    const TXc12Border* border = FXF->GetBorder();
    return border ? border->Edge(edge)->GetStyle() : cbsNone;
}

uint32_t TXLSFormattedObj::GetFillPatternForeColorRGB() const {
    const TXc12Fill* fill = FXF->GetFill();
    return fill ? Xc12ColorToRGB(fill->GetFgColor(), 0) : 0;
}

uint32_t TXLSFormattedObj::GetFontColor() const {
    const TXc12Font* font = FXF->GetFont();
    return font ? Xc12ColorToRGB(font->GetColor(), 0) : 0;
}

TXc12FontStyles TXLSFormattedObj::GetFontStyle() const {
    const TXc12Font* font = FXF->GetFont();
    return font ? font->GetStyle() : TXc12FontStyles(0);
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

UnicodeString TXLSFormattedObj::GetNumberFormat() const {
    const TXc12NumberFormat* format = FXF->GetNumFmt();
    return format ? format->GetValue() : UnicodeString();
}

TXLSCell* TXLSCell::GetItems(int32_t col, int32_t row) {
    FCol = col;
    FRow = row;
    TXLSCellItem cell;
    if (!FCells->FindCell(col, row, cell)) {
        FXF = nullptr;
        return nullptr;
    }
    FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    return this;
}

void TXLSCell::StyleChanged(TXc12XF* /*previous*/) {
    // The store moves the cell's use from the old format to the new one.
    FCells->SetStyle(FCol, FRow, FXF->GetIndex());
}
