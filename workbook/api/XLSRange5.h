#pragma once
// A range: a cursor over a rectangular area of one worksheet with one
// write-only property per formatting attribute. Each setter formats the
// whole area at once through the range's own format command in merge mode:
// every cell keeps what the setter does not touch, empty cells of the area
// become blanks with the new format, and borders go by position (an outline
// goes around the area, inside lines run only between its cells). Every
// setter starts a fresh edit, so nothing carries over from one to the next.
//
// The worksheet owns one range and hands it out positioned on an area
// (TXLSWorksheet::GetRange); the next positioning moves it.
#include <cstdint>
#include <memory>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSCmdFormat5.h"

class TXc12Manager;
class TXLSWorksheet;

enum TXLSRangeType : int32_t { xrtCell, xrtColumn, xrtRow, xrtArea };

class TXLSRange : public TCellAreaImpl {
public:
    TXLSRange(TXc12Manager* manager, TXLSWorksheet* sheet);
    ~TXLSRange() override;
    TXLSRange(const TXLSRange&) = delete;
    TXLSRange& operator=(const TXLSRange&) = delete;

    // The area clipped to the sheet and ordered; an area wholly outside the
    // sheet raises "Range is outside sheet limits" and keeps the corners.
    TXLSRange* GetItems(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // An A1 area text ("A1:C5"), stored as parsed; a text that is no area
    // leaves what the parser gives.
    TXLSRange* GetItemsRef(const UnicodeString& area);
    TXLSRangeType GetRangeType() const { return FRangeType; }

    // Borders: line styles and colours (RGB 0x00RRGGBB). A colour setter
    // states the sides with the default line style, a style setter with the
    // automatic colour; an existing line keeps its style when only a colour
    // arrives.
    void SetBorderOutlineStyle(TXc12CellBorderStyle value);
    void SetBorderOutlineColor(uint32_t rgb);
    void SetBorderLeftStyle(TXc12CellBorderStyle value) { BorderStyle(value, cbsLeft); }
    void SetBorderTopStyle(TXc12CellBorderStyle value) { BorderStyle(value, cbsTop); }
    void SetBorderRightStyle(TXc12CellBorderStyle value) { BorderStyle(value, cbsRight); }
    void SetBorderBottomStyle(TXc12CellBorderStyle value) { BorderStyle(value, cbsBottom); }
    void SetBorderLeftColor(uint32_t rgb) { BorderColor(rgb, cbsLeft); }
    void SetBorderTopColor(uint32_t rgb) { BorderColor(rgb, cbsTop); }
    void SetBorderRightColor(uint32_t rgb) { BorderColor(rgb, cbsRight); }
    void SetBorderBottomColor(uint32_t rgb) { BorderColor(rgb, cbsBottom); }
    void SetBorderInsideHorizStyle(TXc12CellBorderStyle value) {
        BorderStyle(value, cbsInsideHoriz);
    }
    void SetBorderInsideVertStyle(TXc12CellBorderStyle value) { BorderStyle(value, cbsInsideVert); }
    void SetBorderInsideHorizColor(uint32_t rgb) { BorderColor(rgb, cbsInsideHoriz); }
    void SetBorderInsideVertColor(uint32_t rgb) { BorderColor(rgb, cbsInsideVert); }
    // Both diagonals.
    void SetBorderDiagStyle(TXc12CellBorderStyle value);
    void SetBorderDiagColor(uint32_t rgb);

    // The cell colour (also makes an unpatterned fill solid).
    void SetFillPatternForeColor(uint32_t rgb);
    // The pattern's second colour; states the foreground colour and the
    // pattern too, with the default fill's values.
    void SetFillPatternBackColor(uint32_t rgb);
    void SetFillPatternPattern(TXc12FillPattern value);

    // A blank name (after trimming) changes nothing.
    void SetFontName(const UnicodeString& value);
    void SetFontSize(double points);
    void SetFontSize20(int32_t twentieths) { SetFontSize(twentieths / 20.0); }
    void SetFontColor(uint32_t rgb);
    void SetFontStyle(TXc12FontStyles value);
    void SetFontUnderline(TXc12Underline value);
    void SetFontSubSuperScript(TXc12SubSuperscript value);
    void SetFontCharset(uint8_t value);
    // The font family is not kept by ranges: nothing is edited or applied.
    void SetFontFamily(int32_t) {}

    void SetHorizAlignment(TXc12HorizAlignment value);
    void SetVertAlignment(TXc12VertAlignment value);
    // A negative indent states nothing.
    void SetIndent(int32_t value);
    // Clamped to -180..180.
    void SetRotation(int32_t value);
    void SetWrapText(bool value);
    void SetShrinkToFit(bool value);
    void SetNumberFormat(const UnicodeString& value);
    // Members of the set are stated as true; the others stay as each cell
    // has them.
    void SetProtection(TXc12CellProtections value);

private:
    // BeginEdit, the statement, Apply over the range.
    template <class F> void Edit(F statement);
    void BorderStyle(TXc12CellBorderStyle value, TCmdBorderSide side);
    void BorderColor(uint32_t rgb, TCmdBorderSide side);
    void SetType();

    TXc12Manager* FManager; // borrowed
    TXLSWorksheet* FSheet;  // borrowed
    TXLSRangeType FRangeType = xrtCell;
    std::unique_ptr<TXLSCmdFormat> FCmdFormat;
};
