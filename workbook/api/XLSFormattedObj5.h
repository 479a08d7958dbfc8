#pragma once
// Formatted objects: cursors that stand on one formatted thing of a sheet (a
// stored cell, a row or a column) with one setter per formatting attribute.
// A setter never changes the current cell format in place: it asks the style
// sheet's format editor for the shared format that differs in exactly that
// attribute and then lets the thing carry the new format (StyleChanged).
// Composite setters make several changes in one edit. Colours given as RGB
// are 0x00RRGGBB; palette indexes are those of the workbook's palette
// (xcAutomatic for automatic).
#include <bit>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

class TFont; // platform/vcl/core/graphics.h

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
    void SetBorderLeftColor(TXc12IndexColor index);
    void SetBorderTopColor(TXc12IndexColor index);
    void SetBorderRightColor(TXc12IndexColor index);
    void SetBorderBottomColor(TXc12IndexColor index);
    void SetBorderDiagColor(TXc12IndexColor index);
    void SetFillPatternForeColor(TXc12IndexColor index);
    void SetFillPatternBackColor(TXc12IndexColor index);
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
    void SetFontSubSuperScript(TXc12SubSuperscript v);
    void SetFontCharset(uint8_t v);
    void SetFontFamily(int32_t v);
    void SetHorizAlignment(TXc12HorizAlignment v);
    void SetVertAlignment(TXc12VertAlignment v);
    void SetIndent(int32_t v);
    void SetRotation(int32_t v);
    void SetWrapText(bool v);
    void SetShrinkToFit(bool v);
    void SetNumberFormat(const UnicodeString& v);
    void SetProtection(TXc12CellProtections v);

    // Composite setters: one edit, one new format. (Those a report sets on
    // every cell repeat one of their last two edits inline: EditAsLast.)
    void SetCellColorsRGB(uint32_t fill, uint32_t font);
    void SetCellColorsAndFontStyle(uint32_t fill, uint32_t font, TXc12FontStyles style) {
        if (!EditAsLast<opCellColorsAndFontStyle>(fill, font, style))
            SetCellColorsAndFontStyleAnew(fill, font, style);
    }
    void SetCellBorders(TXc12CellBorderStyle leftStyle, uint32_t left,
                        TXc12CellBorderStyle topStyle, uint32_t top,
                        TXc12CellBorderStyle rightStyle, uint32_t right,
                        TXc12CellBorderStyle bottomStyle, uint32_t bottom) {
        if (!EditAsLast<opCellBorders>(leftStyle, left, topStyle, top, rightStyle, right,
                                       bottomStyle, bottom))
            SetCellBordersAnew(leftStyle, left, topStyle, top, rightStyle, right, bottomStyle,
                               bottom);
    }

    // Format 0 (nothing when it already has it).
    void SetDefaultFormat();
    bool IsFormatted() const { return FXF && FXF->GetIndex() != 0; }
    // A cursor hands no platform font on: the font stays as it is.
    void CopyToTFont(TFont&) const {}

    // Getters of the current format (which must be set); borders by edge:
    // 0 left, 1 top, 2 right, 3 bottom, 4 diagonal.
    TXc12XF* XF() const { return FXF; }
    TXc12CellBorderStyle GetBorderStyle(int32_t edge) const;
    TXc12CellBorderStyle GetBorderLeftStyle() const { return GetBorderStyle(0); }
    TXc12CellBorderStyle GetBorderTopStyle() const { return GetBorderStyle(1); }
    TXc12CellBorderStyle GetBorderRightStyle() const { return GetBorderStyle(2); }
    TXc12CellBorderStyle GetBorderBottomStyle() const { return GetBorderStyle(3); }
    TXc12CellBorderStyle GetBorderDiagStyle() const { return GetBorderStyle(4); }
    // RGB, 0 for automatic.
    uint32_t GetBorderColorRGB(int32_t edge) const;
    uint32_t GetBorderLeftColorRGB() const { return GetBorderColorRGB(0); }
    uint32_t GetBorderTopColorRGB() const { return GetBorderColorRGB(1); }
    uint32_t GetBorderRightColorRGB() const { return GetBorderColorRGB(2); }
    uint32_t GetBorderBottomColorRGB() const { return GetBorderColorRGB(3); }
    uint32_t GetBorderDiagColorRGB() const { return GetBorderColorRGB(4); }
    // The palette index of an indexed colour, else 0.
    TXc12IndexColor GetBorderColor(int32_t edge) const;
    TXc12IndexColor GetBorderLeftColor() const { return GetBorderColor(0); }
    TXc12IndexColor GetBorderTopColor() const { return GetBorderColor(1); }
    TXc12IndexColor GetBorderRightColor() const { return GetBorderColor(2); }
    TXc12IndexColor GetBorderBottomColor() const { return GetBorderColor(3); }
    TXc12IndexColor GetBorderDiagColor() const { return GetBorderColor(4); }
    uint32_t GetFillPatternForeColorRGB() const;
    uint32_t GetCellColorRGB() const { return GetFillPatternForeColorRGB(); }
    uint32_t GetFillPatternBackColorRGB() const;
    TXc12IndexColor GetFillPatternForeColor() const;
    TXc12IndexColor GetFillPatternBackColor() const;
    TXc12FillPattern GetFillPatternPattern() const;
    UnicodeString GetFontName() const;
    double GetFontSize() const;
    // Twentieths of a point, halves to the even neighbour.
    int32_t GetFontSize20() const;
    uint32_t GetFontColor() const;
    TXc12Color GetFontColorXc12() const;
    TXc12FontStyles GetFontStyle() const;
    TXc12Underline GetFontUnderline() const;
    TXc12SubSuperscript GetFontSubSuperScript() const;
    int32_t GetFontCharset() const;
    int32_t GetFontFamily() const;
    TXc12HorizAlignment GetHorizAlignment() const;
    TXc12VertAlignment GetVertAlignment() const;
    int32_t GetIndent() const { return FXF->GetAlignment().FIndent; }
    int32_t GetRotation() const { return FXF->GetAlignment().FRotation; }
    bool GetWrapText() const;
    bool GetShrinkToFit() const;
    UnicodeString GetNumberFormat() const;
    TXc12CellProtections GetProtection() const { return FXF->GetProtection(); }

protected:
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
    // The words a value takes in a key: one, two for a double (its bits).
    template <class T> static constexpr size_t KeyWords() {
        return std::is_same_v<T, double> ? 2 : 1;
    }
    // The key of the edit by the setter op with values.
    template <class... V> static TXc12EditKey Key(uint32_t op, V... values) {
        static_assert((KeyWords<V>() + ... + 0) <=
                      std::tuple_size_v<decltype(TXc12EditKey::Values)>);
        TXc12EditKey key;
        key.Op = op;
        size_t i = 0;
        ((i = PutKeyValue(key, i, values)), ...);
        return key;
    }
    template <class T> static size_t PutKeyValue(TXc12EditKey& key, size_t i, T value) {
        if constexpr (std::is_same_v<T, double>) {
            const uint64_t bits = std::bit_cast<uint64_t>(value);
            key.Values[i] = uint32_t(bits);
            key.Values[i + 1] = uint32_t(bits >> 32);
            return i + 2;
        } else {
            key.Values[i] = uint32_t(value);
            return i + 1;
        }
    }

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
    // The same for an edit named by the setter Op with args:
    // change(editor, args...) makes it. Repeating it on the same format takes
    // the result the format editor remembered; repeating one of the setter's
    // last two edits needs no call (EditAsLast), others go through EditAnew.
    // (Defined with the setters.)
    template <uint32_t Op, class F, class... A> void Edit(F change, A... args);
    template <uint32_t Op, class F, class... A>
    [[gnu::noinline]] void EditAnew(F change, A... args);
    // The edit through the format editor's BeginEdit, setters and EndEdit;
    // returns the result.
    template <uint32_t Op, class F, class... A>
    [[gnu::noinline]] TXc12XF* EditFully(F change, A... args);
    // True when the edit by the setter Op with args repeats one of its last
    // two edits of the current format (TXc12XFEditor::LastResult): it is
    // then done but for carrying result.
    template <uint32_t Op, class... A> bool LastResultOf(TXc12XF*& result, A... args) {
        return FStyles->XFEditor().LastResult<(KeyWords<A>() + ... + 0)>(FXF, Key(Op, args...),
                                                                         result);
    }
    // The same, carrying the result.
    template <uint32_t Op, class... A> bool EditAsLast(A... args) {
        TXc12XF* result;
        if (!LastResultOf<Op>(result, args...)) return false;
        Carry(result);
        return true;
    }
    // Lets the thing carry result (nothing when it already does).
    void Carry(TXc12XF* result) {
        if (result == FXF) return;
        TXc12XF* previous = FXF;
        FXF = result;
        StyleChanged(previous);
    }

    // The composite setters' edits when not a repeat of their last two.
    void SetCellColorsAndFontStyleAnew(uint32_t fill, uint32_t font, TXc12FontStyles style);
    void SetCellBordersAnew(TXc12CellBorderStyle leftStyle, uint32_t left,
                            TXc12CellBorderStyle topStyle, uint32_t top,
                            TXc12CellBorderStyle rightStyle, uint32_t right,
                            TXc12CellBorderStyle bottomStyle, uint32_t bottom);

    TXc12DataStyleSheet* FStyles; // borrowed
    TXc12XF* FXF = nullptr;       // borrowed

private:
    // By edge: 0 left, 1 top, 2 right, 3 bottom, 4 diagonal.
    void SetBorderStyle(int32_t edge, TXc12CellBorderStyle v);
    void SetBorderColorRGB(int32_t edge, uint32_t rgb);
    void SetBorderColor(int32_t edge, TXc12IndexColor index);
    void SetAlignOptions(TXc12AlignmentOptions options);
};

// A read-only view of one format; each worksheet owns one for its
// CellFormat. Colours come as whole colour records.
class TXLSFormattedCell {
public:
    void SetXF(TXc12XF* xf) { FXF = xf; }
    TXc12XF* XF() const { return FXF; }
    TXc12CellBorderStyle GetBorderStyle(int32_t edge) const;
    TXc12CellBorderStyle GetBorderLeftStyle() const { return GetBorderStyle(0); }
    TXc12CellBorderStyle GetBorderTopStyle() const { return GetBorderStyle(1); }
    TXc12CellBorderStyle GetBorderRightStyle() const { return GetBorderStyle(2); }
    TXc12CellBorderStyle GetBorderBottomStyle() const { return GetBorderStyle(3); }
    TXc12CellBorderStyle GetBorderDiagStyle() const { return GetBorderStyle(4); }
    // 0 left, 1 top, 2 right, 3 bottom, 4 diagonal.
    TXc12Color GetBorderColor(int32_t edge) const;
    TXc12Color GetBorderLeftColor() const { return GetBorderColor(0); }
    TXc12Color GetBorderTopColor() const { return GetBorderColor(1); }
    TXc12Color GetBorderRightColor() const { return GetBorderColor(2); }
    TXc12Color GetBorderBottomColor() const { return GetBorderColor(3); }
    TXc12Color GetBorderDiagColor() const { return GetBorderColor(4); }
    TXc12Color GetFillPatternForeColor() const;
    TXc12Color GetFillPatternBackColor() const;
    TXc12FillPattern GetFillPatternPattern() const;
    UnicodeString GetFontName() const;
    double GetFontSize() const;
    int32_t GetFontSize20() const;
    TXc12Color GetFontColor() const;
    TXc12FontStyles GetFontStyle() const;
    TXc12Underline GetFontUnderline() const;
    TXc12SubSuperscript GetFontSubSuperScript() const;
    int32_t GetFontCharset() const;
    int32_t GetFontFamily() const;
    TXc12HorizAlignment GetHorizAlignment() const { return FXF->GetAlignment().FHorizAlignment; }
    TXc12VertAlignment GetVertAlignment() const { return FXF->GetAlignment().FVertAlignment; }
    int32_t GetIndent() const { return FXF->GetAlignment().FIndent; }
    int32_t GetRotation() const { return FXF->GetAlignment().FRotation; }
    bool GetWrapText() const { return FXF->GetAlignment().FOptions & (1u << foWrapText); }
    bool GetShrinkToFit() const { return FXF->GetAlignment().FOptions & (1u << foShrinkToFit); }
    UnicodeString GetNumberFormat() const;
    TXc12CellProtections GetProtection() const { return FXF->GetProtection(); }

private:
    TXc12XF* FXF = nullptr; // borrowed
};

// The cursor of one stored cell; each worksheet owns one.
class TXLSCell : public TXLSFormattedObj {
public:
    TXLSCell(TXc12DataStyleSheet* styles, TXLSCellMMU* cells)
        : TXLSFormattedObj(styles), FCells(cells) {}
    // Positions the cursor; itself, or nullptr when no cell is stored there.
    TXLSCell* GetItems(int32_t col, int32_t row) {
        // The cell the cursor stands on (as placed, or as its last change
        // left it) is still there while the store's change count stays; its
        // format word is read again, as another road may have rewritten it
        // in place.
        if (col == FCol && row == FRow && FChanges == FCells->Changes()) {
            FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(FItem));
            return this;
        }
        // Place sets FChanges only when it finds the cell.
        FChanges = NoCell;
        return Place(col, row);
    }
    int32_t Col() const { return FCol; }
    int32_t Row() const { return FRow; }

    // The composite setters a report sets on every cell, the same as
    // TXLSFormattedObj's; on a cell a repeated edit is carried by the
    // cell's StyleChanged without a virtual call, in the caller.
    [[gnu::always_inline]] void SetCellColorsAndFontStyle(uint32_t fill, uint32_t font,
                                                          TXc12FontStyles style) {
        TXc12XF* result;
        if (LastResultOf<opCellColorsAndFontStyle>(result, fill, font, style))
            CarryHere(result);
        else
            SetCellColorsAndFontStyleAnew(fill, font, style);
    }
    [[gnu::always_inline]] void SetCellBorders(TXc12CellBorderStyle leftStyle, uint32_t left,
                                               TXc12CellBorderStyle topStyle, uint32_t top,
                                               TXc12CellBorderStyle rightStyle, uint32_t right,
                                               TXc12CellBorderStyle bottomStyle, uint32_t bottom) {
        TXc12XF* result;
        if (LastResultOf<opCellBorders>(result, leftStyle, left, topStyle, top, rightStyle, right,
                                        bottomStyle, bottom))
            CarryHere(result);
        else
            SetCellBordersAnew(leftStyle, left, topStyle, top, rightStyle, right, bottomStyle,
                               bottom);
    }

protected:
    void StyleChanged(TXc12XF* previous) final {
        // The store moves the cell's use from the old format (previous, as
        // GetItems read it from the cell) to the new one and hands back the
        // cell where it is now; the cell found by GetItems is still where it
        // was unless the store changed since.
        if (FChanges == FCells->Changes()) {
            FItem = FCells->SetStyle(FCol, FRow, FItem, FXF, previous);
            FChanges = FCells->Changes();
        } else {
            StyleChangedAfterStoreChanged();
        }
    }

private:
    // Carry for a cell (StyleChanged is final here, so called directly).
    void CarryHere(TXc12XF* result) {
        if (result == FXF) return;
        TXc12XF* previous = FXF;
        FXF = result;
        StyleChanged(previous);
    }
    // GetItems on a cell the cursor does not stand on: finds it.
    TXLSCell* Place(int32_t col, int32_t row);
    // Place of a cell the store's note of the cell just stored does not
    // answer.
    [[gnu::noinline]] TXLSCell* PlaceUnstored(int32_t col, int32_t row);
    // StyleChanged when the cell may have moved or gone since it was found.
    [[gnu::noinline]] void StyleChangedAfterStoreChanged();

    TXLSCellMMU* FCells; // borrowed
    int32_t FCol = 0;
    int32_t FRow = 0;
    // The cell as found, valid while the store's change count is FChanges;
    // NoCell (which the count never reaches) while no cell is found.
    static constexpr uint64_t NoCell = ~uint64_t(0);
    TXLSCellItem FItem;
    uint64_t FChanges = NoCell;
};
