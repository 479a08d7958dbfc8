#pragma once
// Formatted objects: cursors that stand on one formatted thing of a sheet (a
// stored cell, a row or a column) with one setter per formatting attribute.
// A setter never changes the current cell format in place: it asks the style
// sheet's format editor for the shared format that differs in exactly that
// attribute and then lets the thing carry the new format (StyleChanged).
// Composite setters make several changes in one edit. Colours given as RGB
// are 0x00RRGGBB.
#include <cstdint>

#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

class TXLSCellMMU;

class TXLSFormattedObj {
public:
    explicit TXLSFormattedObj(TXc12DataStyleSheet* styles) : FStyles(styles) {}
    virtual ~TXLSFormattedObj() = default;
    TXLSFormattedObj(const TXLSFormattedObj&) = delete;
    TXLSFormattedObj& operator=(const TXLSFormattedObj&) = delete;

    // Single-attribute setters.
    void SetBorderLeftStyle(TXc12CellBorderStyle v);
    void SetBorderTopStyle(TXc12CellBorderStyle v);
    void SetBorderRightStyle(TXc12CellBorderStyle v);
    void SetBorderBottomStyle(TXc12CellBorderStyle v);
    void SetBorderDiagStyle(TXc12CellBorderStyle v);
    void SetBorderLeftColorRGB(uint32_t rgb);
    void SetBorderTopColorRGB(uint32_t rgb);
    void SetBorderRightColorRGB(uint32_t rgb);
    void SetBorderBottomColorRGB(uint32_t rgb);
    void SetBorderDiagColorRGB(uint32_t rgb);
    void SetFillPatternForeColorRGB(uint32_t rgb);
    void SetCellColorRGB(uint32_t rgb) { SetFillPatternForeColorRGB(rgb); }
    void SetFillPatternBackColorRGB(uint32_t rgb);
    void SetFillPatternPattern(TXc12FillPattern v);
    void SetFontName(const UnicodeString& v);
    void SetFontSize(double points);
    void SetFontSize20(int32_t twentieths) { SetFontSize(twentieths / 20.0); }
    void SetFontColor(uint32_t rgb);
    // The whole font colour record, through the format editor: formats that
    // share the current font keep their colour.
    void SetFontColorXc12(const TXc12Color& color);
    void SetFontStyle(TXc12FontStyles v);
    void SetFontUnderline(TXc12Underline v);
    void SetHorizAlignment(TXc12HorizAlignment v);
    void SetVertAlignment(TXc12VertAlignment v);
    void SetIndent(int32_t v);
    void SetRotation(int32_t v);
    void SetWrapText(bool v);
    void SetShrinkToFit(bool v);
    void SetNumberFormat(const UnicodeString& v);

    // Composite setters: one edit, one new format.
    void SetCellColorsRGB(uint32_t fill, uint32_t font);
    void SetCellColorsAndFontStyle(uint32_t fill, uint32_t font, TXc12FontStyles style);
    void SetCellBorders(TXc12CellBorderStyle leftStyle, uint32_t left,
                        TXc12CellBorderStyle topStyle, uint32_t top,
                        TXc12CellBorderStyle rightStyle, uint32_t right,
                        TXc12CellBorderStyle bottomStyle, uint32_t bottom);

    // Format 0 (nothing when it already has it).
    void SetDefaultFormat();
    bool IsFormatted() const { return FXF && FXF->GetIndex() != 0; }

    // Getters of the current format (which must be set).
    TXc12XF* XF() const { return FXF; }
    TXc12CellBorderStyle GetBorderStyle(int32_t edge) const;
    uint32_t GetFillPatternForeColorRGB() const;
    uint32_t GetFontColor() const;
    TXc12FontStyles GetFontStyle() const;
    TXc12HorizAlignment GetHorizAlignment() const;
    TXc12VertAlignment GetVertAlignment() const;
    bool GetWrapText() const;
    UnicodeString GetNumberFormat() const;

protected:
    // Called once the new shared format is in FXF; previous is the format
    // the thing carried before.
    virtual void StyleChanged(TXc12XF* previous) = 0;
    // Runs change on the format editor over the current format and lets the
    // thing carry the result.
    template <class F> void Edit(F change) {
        TXc12XFEditor& editor = FStyles->XFEditor();
        editor.BeginEdit(FXF);
        change(editor);
        TXc12XF* result = editor.EndEdit();
        if (result == FXF) return;
        TXc12XF* previous = FXF;
        FXF = result;
        StyleChanged(previous);
    }

    TXc12DataStyleSheet* FStyles; // borrowed
    TXc12XF* FXF = nullptr;       // borrowed
};

// The cursor of one stored cell; each worksheet owns one.
class TXLSCell : public TXLSFormattedObj {
public:
    TXLSCell(TXc12DataStyleSheet* styles, TXLSCellMMU* cells)
        : TXLSFormattedObj(styles), FCells(cells) {}
    // Positions the cursor; itself, or nullptr when no cell is stored there.
    TXLSCell* GetItems(int32_t col, int32_t row);
    int32_t Col() const { return FCol; }
    int32_t Row() const { return FRow; }

protected:
    void StyleChanged(TXc12XF* previous) override;

private:
    TXLSCellMMU* FCells; // borrowed
    int32_t FCol = 0;
    int32_t FRow = 0;
};
