// Formatted objects: every setter edits the current cell format through the
// style sheet's format editor and hands the resulting shared format to the
// thing the cursor stands on.
#include "workbook/api/XLSFormattedObj5.h"

#include <cmath>

#include "workbook/api/XLSCellMMU5.h"

namespace {

// Works out the whole option set with one option switched, leaving the others as they are. The
// option is a bit number, not a mask: with options 5 and option number 1 the bit is 2, so on gives
// 7 and off gives 5. A null format counts as having no options. The casts bring the result back to
// eight bits, since the bit operators work on int.
TXc12AlignmentOptions WithOption(const TXc12XF* xf, TXc12AlignmentOption option, bool on) {
    TXc12AlignmentOptions options = xf ? xf->GetAlignment().FOptions : 0;
    uint8_t bit = uint8_t(1u << option);
    return on ? uint8_t(options | bit) : uint8_t(options & ~bit);
}

// The editor's setters of one border edge, by edge (0 left, 1 top, 2 right,
// 3 bottom, 4 diagonal).
using TEdgeStyleSetter = void (TXc12XFEditor::*)(TXc12CellBorderStyle);
using TEdgeColorSetter = void (TXc12XFEditor::*)(const TXc12Color&);
using TEdgeRGBSetter = void (TXc12XFEditor::*)(uint32_t);
// The position in this table is the edge number, and the two colour tables below keep the same
// order. The setters index them without a range check, so an edge must be 0 to 4, and a new edge
// needs an entry at the same position in each table.
constexpr TEdgeStyleSetter EdgeStyleSetters[] = {
    &TXc12XFEditor::SetBorderLeftStyle, &TXc12XFEditor::SetBorderTopStyle,
    &TXc12XFEditor::SetBorderRightStyle, &TXc12XFEditor::SetBorderBottomStyle,
    &TXc12XFEditor::SetBorderDiagStyle};
constexpr TEdgeColorSetter EdgeColorSetters[] = {
    &TXc12XFEditor::SetBorderLeftColor, &TXc12XFEditor::SetBorderTopColor,
    &TXc12XFEditor::SetBorderRightColor, &TXc12XFEditor::SetBorderBottomColor,
    &TXc12XFEditor::SetBorderDiagColor};
constexpr TEdgeRGBSetter EdgeRGBSetters[] = {
    &TXc12XFEditor::SetBorderLeftColorRGB, &TXc12XFEditor::SetBorderTopColorRGB,
    &TXc12XFEditor::SetBorderRightColorRGB, &TXc12XFEditor::SetBorderBottomColorRGB,
    &TXc12XFEditor::SetBorderDiagColorRGB};

} // namespace

// The operation and its arguments together identify an edit. EditAsLast gets the first chance to
// settle it from these alone, and only when it returns false does the longer way through EditAnew
// run. The change itself may therefore not run at all, so whatever distinguishes one edit from
// another has to be among the arguments and not just captured by the lambda.
template <uint32_t Op, class F, class... A> void TXLSFormattedObj::Edit(F change, A... args) {
    if (!EditAsLast<Op>(args...)) EditAnew<Op>(change, args...);
}

// Gets the resulting format either from the editor's LastResultAnew or from EditFully, then passes
// it on in one place. The variable starts without a value because one of the two ways fills it
// before Carry reads it. The fold adds up the key words of the argument types at compile time, and
// its 0 makes the sum valid for an edit without arguments.
template <uint32_t Op, class F, class... A> void TXLSFormattedObj::EditAnew(F change, A... args) {
    TXc12XF* result;
    // A repeated edit that is not one of its setter's last two, or whose
    // count makes a compaction due while compaction would free nothing.
    if (!FStyles->XFEditor().LastResultAnew<(KeyWords<A>() + ... + 0)>(FXF, Key(Op, args...),
                                                                      result))
        result = EditFully<Op>(change, args...);
    Carry(result);
}

// Asks the editor for a known result before doing the work. A non-null answer from BeginEdit is
// the finished format, and neither the change nor EndEdit runs.
template <uint32_t Op, class F, class... A> TXc12XF* TXLSFormattedObj::EditFully(F change, A... args) {
    TXc12XFEditor& editor = FStyles->XFEditor();
    TXc12XF* result = editor.BeginEdit(FXF, Key(Op, args...));
    // Null means the edit is now open: the change goes to the editor's setters one by one, and
    // EndEdit turns them into the resulting format.
    if (!result) {
        change(editor, args...);
        result = editor.EndEdit();
    }
    return result;
}

// The edge is passed as an argument, not captured, so that it becomes part of the key; otherwise
// the same style on the left and on the top edge would look like one edit. Edge 2, for example,
// picks SetBorderRightStyle from the table.
void TXLSFormattedObj::SetBorderStyle(int32_t edge, TXc12CellBorderStyle v) {
    Edit<opBorderStyle>([](TXc12XFEditor& e, int32_t edge,
                           TXc12CellBorderStyle v) { (e.*EdgeStyleSetters[edge])(v); },
                        edge, v);
}
void TXLSFormattedObj::SetBorderColorRGB(int32_t edge, uint32_t rgb) {
    Edit<opBorderColorRGB>(
        [](TXc12XFEditor& e, int32_t edge, uint32_t rgb) { (e.*EdgeRGBSetters[edge])(rgb); }, edge,
        rgb);
}
// The index is turned into a colour inside the change, so the conversion is skipped when the
// result is already known. The key holds the index and not the colour it stands for.
void TXLSFormattedObj::SetBorderColor(int32_t edge, TXc12IndexColor index) {
    Edit<opBorderColor>(
        [this](TXc12XFEditor& e, int32_t edge, TXc12IndexColor index) {
            (e.*EdgeColorSetters[edge])(IndexColorToXc12(index, FStyles->Colors()));
        },
        edge, index);
}
// The named border setters from here on only fix the edge number, which has to agree with the
// order of the setter tables: 0 left, 1 top, 2 right, 3 bottom, 4 diagonal.
void TXLSFormattedObj::SetBorderLeftStyle(TXc12CellBorderStyle v) {
    SetBorderStyle(0, v);
}
void TXLSFormattedObj::SetBorderTopStyle(TXc12CellBorderStyle v) {
    SetBorderStyle(1, v);
}
void TXLSFormattedObj::SetBorderRightStyle(TXc12CellBorderStyle v) {
    SetBorderStyle(2, v);
}
void TXLSFormattedObj::SetBorderBottomStyle(TXc12CellBorderStyle v) {
    SetBorderStyle(3, v);
}
void TXLSFormattedObj::SetBorderDiagStyle(TXc12CellBorderStyle v) {
    SetBorderStyle(4, v);
}
void TXLSFormattedObj::SetBorderLeftColorRGB(uint32_t rgb) {
    SetBorderColorRGB(0, rgb);
}
void TXLSFormattedObj::SetBorderTopColorRGB(uint32_t rgb) {
    SetBorderColorRGB(1, rgb);
}
void TXLSFormattedObj::SetBorderRightColorRGB(uint32_t rgb) {
    SetBorderColorRGB(2, rgb);
}
void TXLSFormattedObj::SetBorderBottomColorRGB(uint32_t rgb) {
    SetBorderColorRGB(3, rgb);
}
void TXLSFormattedObj::SetBorderDiagColorRGB(uint32_t rgb) {
    SetBorderColorRGB(4, rgb);
}
void TXLSFormattedObj::SetBorderLeftColor(TXc12IndexColor index) {
    SetBorderColor(0, index);
}
void TXLSFormattedObj::SetBorderTopColor(TXc12IndexColor index) {
    SetBorderColor(1, index);
}
void TXLSFormattedObj::SetBorderRightColor(TXc12IndexColor index) {
    SetBorderColor(2, index);
}
void TXLSFormattedObj::SetBorderBottomColor(TXc12IndexColor index) {
    SetBorderColor(3, index);
}
void TXLSFormattedObj::SetBorderDiagColor(TXc12IndexColor index) {
    SetBorderColor(4, index);
}
// Setting by index and setting by RGB use separate operations, so an index and an RGB value that
// happen to be the same number are not taken for the same edit.
void TXLSFormattedObj::SetFillPatternForeColor(TXc12IndexColor index) {
    Edit<opFillColor>(
        [this](TXc12XFEditor& e, TXc12IndexColor index) {
            e.SetFillColor(IndexColorToXc12(index, FStyles->Colors()));
        },
        index);
}
void TXLSFormattedObj::SetFillPatternBackColor(TXc12IndexColor index) {
    Edit<opFillBgColor>(
        [this](TXc12XFEditor& e, TXc12IndexColor index) {
            e.SetFillBgColor(IndexColorToXc12(index, FStyles->Colors()));
        },
        index);
}
void TXLSFormattedObj::SetFillPatternForeColorRGB(uint32_t rgb) {
    Edit<opFillColorRGB>([](TXc12XFEditor& e, uint32_t rgb) { e.SetFillColorRGB(rgb); }, rgb);
}
void TXLSFormattedObj::SetFillPatternBackColorRGB(uint32_t rgb) {
    Edit<opFillBgColorRGB>([](TXc12XFEditor& e, uint32_t rgb) { e.SetFillBgColorRGB(rgb); }, rgb);
}
void TXLSFormattedObj::SetFillPatternPattern(TXc12FillPattern v) {
    Edit<opFillPattern>([](TXc12XFEditor& e, TXc12FillPattern v) { e.SetFillPattern(v); }, v);
}
// The text is captured by reference, and this form of Edit is given neither an operation nor
// arguments, unlike the setters whose values go into a key. SetFontColorXc12 and SetNumberFormat
// work the same way.
void TXLSFormattedObj::SetFontName(const UnicodeString& v) {
    Edit([&](TXc12XFEditor& e) { e.SetFontName(v); });
}
void TXLSFormattedObj::SetFontSize(double points) {
    Edit<opFontSize>([](TXc12XFEditor& e, double points) { e.SetFontSize(points); }, points);
}
void TXLSFormattedObj::SetFontColor(uint32_t rgb) {
    Edit<opFontColorRGB>([](TXc12XFEditor& e, uint32_t rgb) { e.SetFontColorRGB(rgb); }, rgb);
}
void TXLSFormattedObj::SetFontColorXc12(const TXc12Color& color) {
    Edit([&](TXc12XFEditor& e) { e.SetFontColor(color); });
}
void TXLSFormattedObj::SetFontStyle(TXc12FontStyles v) {
    Edit<opFontStyle>([](TXc12XFEditor& e, TXc12FontStyles v) { e.SetFontStyle(v); }, v);
}
void TXLSFormattedObj::SetFontUnderline(TXc12Underline v) {
    Edit<opFontUnderline>([](TXc12XFEditor& e, TXc12Underline v) { e.SetFontUnderline(v); }, v);
}
void TXLSFormattedObj::SetFontSubSuperScript(TXc12SubSuperscript v) {
    Edit<opFontSubSuperScript>(
        [](TXc12XFEditor& e, TXc12SubSuperscript v) { e.SetFontSubSuperScript(v); }, v);
}
void TXLSFormattedObj::SetFontCharset(uint8_t v) {
    Edit<opFontCharset>([](TXc12XFEditor& e, uint8_t v) { e.SetFontCharset(v); }, v);
}
void TXLSFormattedObj::SetFontFamily(int32_t v) {
    Edit<opFontFamily>([](TXc12XFEditor& e, int32_t v) { e.SetFontFamily(v); }, v);
}
void TXLSFormattedObj::SetHorizAlignment(TXc12HorizAlignment v) {
    Edit<opHorizAlignment>([](TXc12XFEditor& e, TXc12HorizAlignment v) { e.SetAlignHoriz(v); }, v);
}
void TXLSFormattedObj::SetVertAlignment(TXc12VertAlignment v) {
    Edit<opVertAlignment>([](TXc12XFEditor& e, TXc12VertAlignment v) { e.SetAlignVert(v); }, v);
}
void TXLSFormattedObj::SetIndent(int32_t v) {
    Edit<opIndent>([](TXc12XFEditor& e, int32_t v) { e.SetAlignIndent(v); }, v);
}
void TXLSFormattedObj::SetRotation(int32_t v) {
    Edit<opRotation>([](TXc12XFEditor& e, int32_t v) { e.SetAlignRotation(v); }, v);
}

// Replaces the complete option set. A caller that wants to switch a single option has to merge it
// with the current ones first, as SetWrapText and SetShrinkToFit do.
void TXLSFormattedObj::SetAlignOptions(TXc12AlignmentOptions options) {
    Edit<opAlignOptions>(
        [](TXc12XFEditor& e, TXc12AlignmentOptions options) { e.SetAlignOptions(options); },
        options);
}
// The merge reads the current format before the edit starts, so the key carries the full resulting
// set. Shrink to fit and the other options survive.
void TXLSFormattedObj::SetWrapText(bool v) {
    SetAlignOptions(WithOption(FXF, foWrapText, v));
}
void TXLSFormattedObj::SetShrinkToFit(bool v) {
    SetAlignOptions(WithOption(FXF, foShrinkToFit, v));
}
void TXLSFormattedObj::SetNumberFormat(const UnicodeString& v) {
    Edit([&](TXc12XFEditor& e) { e.SetNumberFormat(v); });
}

// Writes both flags each time, so a flag missing from v is switched off and not kept: a value of 0
// clears locked as well as hidden.
void TXLSFormattedObj::SetProtection(TXc12CellProtections v) {
    Edit<opProtection>(
        [](TXc12XFEditor& e, TXc12CellProtections v) {
            e.SetProtectionLocked(v & Xc12ProtectionBit(cpLocked));
            e.SetProtectionHidden(v & Xc12ProtectionBit(cpHidden));
        },
        v);
}

// Both colours go through a single edit, so the cell gets one new format and is restyled once. Two
// separate setters would first produce a format with only the fill changed.
void TXLSFormattedObj::SetCellColorsRGB(uint32_t fill, uint32_t font) {
    Edit<opCellColors>(
        [](TXc12XFEditor& e, uint32_t fill, uint32_t font) {
            e.SetFillColorRGB(fill);
            e.SetFontColorRGB(font);
        },
        fill, font);
}

// Starts at EditAnew and so leaves out the EditAsLast attempt that Edit makes first. The three
// changes form one edit with one key.
void TXLSFormattedObj::SetCellColorsAndFontStyleAnew(uint32_t fill, uint32_t font,
                                                     TXc12FontStyles style) {
    EditAnew<opCellColorsAndFontStyle>(
        [](TXc12XFEditor& e, uint32_t fill, uint32_t font, TXc12FontStyles style) {
            e.SetFillColorRGB(fill);
            e.SetFontColorRGB(font);
            e.SetFontStyle(style);
        },
        fill, font, style);
}

// Sets style and colour of the four outer edges as one edit, without touching the diagonal. The
// lambda's parameters, the key arguments and this signature must keep the same order: styles and
// colours alternate, so two swapped edges would still compile and put the border on the wrong
// side.
void TXLSFormattedObj::SetCellBordersAnew(TXc12CellBorderStyle leftStyle, uint32_t left,
                                          TXc12CellBorderStyle topStyle, uint32_t top,
                                          TXc12CellBorderStyle rightStyle, uint32_t right,
                                          TXc12CellBorderStyle bottomStyle, uint32_t bottom) {
    EditAnew<opCellBorders>(
        [](TXc12XFEditor& e, TXc12CellBorderStyle leftStyle, uint32_t left,
           TXc12CellBorderStyle topStyle, uint32_t top, TXc12CellBorderStyle rightStyle,
           uint32_t right, TXc12CellBorderStyle bottomStyle, uint32_t bottom) {
            e.SetBorderLeftStyle(leftStyle);
            e.SetBorderLeftColorRGB(left);
            e.SetBorderTopStyle(topStyle);
            e.SetBorderTopColorRGB(top);
            e.SetBorderRightStyle(rightStyle);
            e.SetBorderRightColorRGB(right);
            e.SetBorderBottomStyle(bottomStyle);
            e.SetBorderBottomColorRGB(bottom);
        },
        leftStyle, left, topStyle, top, rightStyle, right, bottomStyle, bottom);
}
// Needs no edit, since the default format already exists as a shared one. When the cursor has it
// already, nothing is stored.
void TXLSFormattedObj::SetDefaultFormat() {
    TXc12XF* xf0 = FStyles->FXFs->DefaultXF();
    if (FXF == xf0) return;
    TXc12XF* previous = FXF;
    // The new format is put in place before StyleChanged is called, because storing a style reads
    // it from FXF; the old one is handed over separately, as it can no longer be found there.
    FXF = xf0;
    StyleChanged(previous);
}

// Reading a format, shared by the cursors and the read-only view.
namespace {

// A format without a font reads as a default-constructed one, so the getters need no null check of
// their own. The static object lets the function return a reference that stays valid after the
// call. The format itself must not be null.
const TXc12Font& FontOf(const TXc12XF* xf) {
    static const TXc12Font none;
    return xf->GetFont() ? *xf->GetFont() : none;
}
const TXc12Fill& FillOf(const TXc12XF* xf) {
    static const TXc12Fill none;
    return xf->GetFill() ? *xf->GetFill() : none;
}
// Returns a copy, unlike FontOf and FillOf, because the edge of a format without a border is a
// temporary that a reference would not outlive.
TXc12BorderPr EdgeOf(const TXc12XF* xf, int32_t edge) {
    const TXc12Border* border = xf->GetBorder();
    return border ? *border->Edge(edge) : TXc12BorderPr();
}
// A colour that is not stored as an index gives xc0, so a caller cannot tell it from a colour that
// really has index xc0.
TXc12IndexColor IndexOf(const TXc12Color& c) {
    return c.ColorType == exctIndexed ? c.Indexed : xc0;
}
UnicodeString NumberFormatOf(const TXc12XF* xf) {
    const TXc12NumberFormat* format = xf->GetNumFmt();
    return format ? format->GetValue() : UnicodeString();
}
// Size in twentieths of a point, rounded to the nearest whole number. In the default rounding mode
// halves go to the even neighbour: 10.125 points is 202.5 and gives 202, while 10.375 is 207.5 and
// gives 208.
int32_t Size20(double points) {
    return int32_t(std::nearbyint(points * 20));
}

} // namespace

// This getter and those after it read through FXF without a check, so the cursor must have a
// format. WithOption accepts null, these do not.
TXc12CellBorderStyle TXLSFormattedObj::GetBorderStyle(int32_t edge) const {
    return EdgeOf(FXF, edge).FStyle;
}
// Resolves the stored colour with the style sheet's colours, so an indexed colour also comes out
// as RGB. GetBorderColor, in contrast, reports only the index.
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
// The option is a bit number and is shifted into a mask here, matching how WithOption sets it.
bool TXLSFormattedObj::GetWrapText() const {
    return (FXF->GetAlignment().FOptions & (1u << foWrapText)) != 0;
}
bool TXLSFormattedObj::GetShrinkToFit() const {
    return (FXF->GetAlignment().FOptions & (1u << foShrinkToFit)) != 0;
}
UnicodeString TXLSFormattedObj::GetNumberFormat() const {
    return NumberFormatOf(FXF);
}

// The read-only view shares the helpers above but returns colours in their stored form. Turning
// them into RGB or an index is left to the caller, so these getters do not need the style sheet.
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

// Moves the cursor and loads the cell's item and format, or returns null when there is no cell.
// The position is kept even then, so that a format set afterwards can still be stored there.
TXLSCell* TXLSCell::Place(int32_t col, int32_t row) {
    FCol = col;
    FRow = row;
    // A cell the worksheet's value setter has just stored is answered from
    // the store's note of it: the cell FindCell finds while nothing changed.
    if (!FCells->FindStored(col, row, FItem)) return PlaceUnstored(col, row);
    // Notes the store's change count at which FItem was found. FItem can be relied on only as long
    // as the count has not moved on.
    FChanges = FCells->Changes();
    FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(FItem));
    return this;
}

// Tries the store's two remaining notes before the general search. The order matters for speed:
// the conditions stop at the first hit, so FindCell runs only when both notes fail. Each lookup
// that succeeds leaves the cell in FItem, which the style lookup below reads.
TXLSCell* TXLSCell::PlaceUnstored(int32_t col, int32_t row) {
    // So is the cell behind a noted one whose format changed in place, and
    // the first cell of the row just stored.
    if (!FCells->FindBehindStored(col, row, FItem) &&
        !FCells->FindFirstOfStoredRow(col, row, FItem) && !FCells->FindCell(col, row, FItem)) {
        // Clears the format of the previous position, which would otherwise be read or edited as
        // if it belonged to this one.
        FXF = nullptr;
        FChanges = ~uint64_t(0); // no cell to keep
        return nullptr;
    }
    FChanges = FCells->Changes();
    FXF = FStyles->FXFs->GetItems(TXLSCellMMU::GetStyle(FItem));
    return this;
}

// Puts the cursor's format into the store when the item held may be out of date. The cell is
// therefore searched again by position before anything is written.
void TXLSCell::StyleChangedAfterStoreChanged() {
    if (FCells->FindCell(FCol, FRow, FItem)) {
        // The item is replaced by the one SetStyle returns, and the change count is read only
        // afterwards, so that it includes this write. Read earlier, it could make the fresh item
        // look outdated.
        FItem = FCells->SetStyle(FCol, FRow, FItem, FXF);
        FChanges = FCells->Changes();
    } else {
        // An empty position gets a blank with the format.
        FChanges = NoCell;
        // Here the store takes the format's index instead of the format itself. FItem is not
        // filled for the new blank, which is why the cursor was marked as holding no cell.
        FCells->SetStyle(FCol, FRow, FXF->GetIndex());
    }
}
