// The style sheet part of the xlsx reader ("xl/styles.xml") and the
// converters of its elements into the model's fonts, fills, borders, colours,
// alignment and protection. The n-th font, fill, border, cell format and
// differential format of the part becomes the n-th item of its model list:
// the model's default items at the front of a list are replaced in place,
// the rest appended, so the ids that cells, rows and columns carry stay
// valid. A part with fewer items than the defaults keeps the remaining
// defaults. An id that points past its list ends the load.
#include "workbook/package/XLSReadXLSX5.h"

#include <algorithm>
#include <cmath>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5_enums.h"

namespace x = xpgParserXLSX;

namespace {

using xlsx_reader::Enum;
using xlsx_reader::kNotSet;
using xlsx_reader::SetBit;

// Ends the load by throwing. The index is the zero-based position of the item being read, id is
// what it asked for and count is the size of the target list. For example, "Style sheet: cell
// format 4 refers to font 9, but there are 6" means the fifth cell format named font 9 while valid
// ids ran from 0 to 5. It never returns, which lets NumFmtAt end with this call and no return
// value.
[[noreturn]] void RaiseStyleIndex(const char* where, int32_t index, const char* what, int32_t id,
                                  int32_t count) {
    throw VURORException(std::string("Style sheet: ") + where + " " + std::to_string(index) +
                         " refers to " + what + " " + std::to_string(id) + ", but there are " +
                         std::to_string(count));
}

// The item at the position of a style list read so far: a default item
// cleared for reuse, or a new one.
template <class List, class Item> Item* Slot(List& list, int32_t position) {
    // Positions must be asked for in rising order from 0, because past the defaults the item is
    // simply appended. With two defaults and five fonts in the part, positions 0 and 1 reuse items
    // and positions 2 to 4 are added, so each font lands at its own index. The second test guards
    // against a list that holds fewer items than its default count.
    if (position < list.DefaultCount() && position < list.Count())
        if (auto* item = static_cast<Item*>(list.GetItems(position))) {
            // Clearing matters because the converters skip some settings the file leaves out:
            // without it, a default font's size or family would show through in the font that
            // replaces it.
            item->Clear();
            return item;
        }
    return static_cast<Item*>(list.Add());
}

} // namespace

// ---- converters ---------------------------------------------------------------------------

void TXLSReadXLSX::GetColor(const x::TCT_Color& e, TXc12Color& color) const {
    // The sources are tried in a fixed order: automatic, theme, indexed, then RGB. The first
    // usable one wins, so an element with both an index and an RGB value takes the index. A theme
    // number at or above XC12_SCHEME_SIZE does not count as usable and falls through to the index
    // or RGB value beside it.
    const TXc12WorkbookColors& colors = FManager->FStyleSheet->Colors();
    if (e.FAuto) {
        color = MakeXc12ColorAuto(0);
    } else if (e.FTheme >= 0 && e.FTheme < XC12_SCHEME_SIZE) {
        // The tint is passed into the theme conversion here, so this branch returns before the
        // tint assignment at the end, which serves the other branches.
        ThemeColorToXc12(color, TXc12ClrSchemeColor(e.FTheme), e.FTint, colors);
        return;
    } else if (e.FIndexed < 0) {
        // The assigned flag is tested rather than the value, because an RGB value of 0 is a
        // legitimate colour and could not be told from a missing one.
        if (e.FRgbAssigned) {
            RGBColorToXc12(uint32_t(e.FRgb), color);
            color.ArgbAsRead = true;
        } else
            color = MakeXc12ColorAuto(0); // a theme past the scheme or nothing at all
    } else {
        color = IndexColorToXc12(e.FIndexed, colors);
    }
    // NaN has to be tested on its own, since clamping does not remove it. Other values are held
    // between -1 and 1, so 1.5 becomes 1 and -3 becomes -1.
    color.Tint = std::isnan(e.FTint) ? 0 : std::clamp(e.FTint, -1.0, 1.0);
}

namespace {

// The font settings that a cell font and a run's properties share.
template <class TElement>
void FontCommon(const TXLSReadXLSX& reader, const TElement& e, TXc12Font& font) {
    // Charset, family, scheme, underline, vertical alignment and size are written only when the
    // element states them; otherwise the font keeps what it held before. Colour and style bits
    // differ: they are always assigned, so an absent colour becomes automatic.
    if (e.FCharset.Available()) font.FCharset = e.FCharset.FVal;
    if (e.FColor.Available())
        reader.GetColor(e.FColor, font.FColor);
    else
        font.FColor = MakeXc12ColorAuto(0);
    if (e.FFamily.Available()) font.FFamily = e.FFamily.FVal;
    if (e.FScheme.Available()) font.FScheme = Enum(e.FScheme.FVal, efsNone);
    // The markup lists single first, the model none first.
    if (e.FU.Available()) {
        // Each value is mapped by name because the two enumerations are ordered differently and a
        // cast would shift them. A value that matches none of the four named ones gives xulNone.
        const uint8_t u = e.FU.FVal;
        font.FUnderline = u == x::stuvSingle             ? xulSingle
                          : u == x::stuvDouble           ? xulDouble
                          : u == x::stuvSingleAccounting ? xulSingleAccount
                          : u == x::stuvDoubleAccounting ? xulDoubleAccount
                                                         : xulNone;
    }
    if (e.FVertAlign.Available()) font.FSubSuperscript = Enum(e.FVertAlign.FVal, xssNone);
    if (e.FSz.Available()) font.FSize = e.FSz.FVal;
    // The set is built from zero and assigned whole, so no bit of an earlier style survives. A bit
    // needs the element to be present and its value to be true: a bold element with value 0 leaves
    // the bold bit clear, just as a missing one does. ReadDXFs records the difference between
    // those two cases separately.
    TXc12FontStyles style = 0;
    SetBit(style, xfsBold, e.FB.Available() && e.FB.FVal);
    SetBit(style, xfsItalic, e.FI.Available() && e.FI.FVal);
    SetBit(style, xfsStrikeOut, e.FStrike.Available() && e.FStrike.FVal);
    SetBit(style, xfsOutline, e.FOutline.Available() && e.FOutline.FVal);
    SetBit(style, xfsShadow, e.FShadow.Available() && e.FShadow.FVal);
    SetBit(style, xfsCondense, e.FCondense.Available() && e.FCondense.FVal);
    SetBit(style, xfsExtend, e.FExtend.Available() && e.FExtend.FVal);
    font.FStyle = style;
}

} // namespace

// Cell fonts and run properties are different parser types with the same setting names, so the
// template handles both and only the name is taken here. GetPrFont does the same, but its element
// keeps the name in FRFont.
void TXLSReadXLSX::GetFont(const x::TCT_Font& e, TXc12Font& font) const {
    FontCommon(*this, e, font);
    font.FName = e.FName.FVal;
}

void TXLSReadXLSX::GetPrFont(const x::TCT_RPrElt& e, TXc12Font& font) const {
    FontCommon(*this, e, font);
    font.FName = e.FRFont.FVal;
}

void TXLSReadXLSX::GetFill(const x::TCT_Fill& e, TXc12Fill& fill) const {
    // The pattern branch also takes an element with neither kind of fill, so the gradient branch
    // runs only for a gradient without a pattern. If both are present, the pattern wins and the
    // gradient is ignored.
    if (e.FPatternFill.Available() || !e.FGradientFill.Available()) {
        const x::TCT_PatternFill& p = e.FPatternFill;
        fill.FPatternType = Enum(p.FPatternType, efpNone);
        if (p.FFgColor.Available())
            GetColor(p.FFgColor, fill.FFgColor);
        else
            fill.FFgColor = MakeXc12ColorAuto(0);
        if (p.FBgColor.Available())
            GetColor(p.FBgColor, fill.FBgColor);
        else
            fill.FBgColor = MakeXc12ColorAuto(0);
        return;
    }
    const x::TCT_GradientFill& g = e.FGradientFill;
    // The fill must be switched to gradient before GetGradientFill is dereferenced. ReadDXFs later
    // tells the two kinds apart by whether that pointer is null.
    fill.SetIsGradientFill(true);
    TXc12GradientFill& gradient = *fill.GetGradientFill();
    for (int i = 0; i < g.FStopXpgList.Count(); ++i) {
        const x::TCT_GradientStop& stop = *g.FStopXpgList.GetItems(i);
        // The colour is made afresh for each stop, so a stop without a colour becomes automatic
        // instead of repeating the colour of the stop before it.
        TXc12Color color = MakeXc12ColorAuto(0);
        if (stop.FColor.Available()) GetColor(stop.FColor, color);
        gradient.GetStops().Add(color, stop.FPosition);
    }
    gradient.SetGradientType(Enum(g.FType, gftLinear));
    gradient.SetDegree(g.FDegree);
    gradient.SetLeft(g.FLeft);
    gradient.SetRight(g.FRight);
    gradient.SetTop(g.FTop);
    gradient.SetBottom(g.FBottom);
}

void TXLSReadXLSX::GetBorders(const x::TCT_Border& e, TXc12Border& border) const {
    TXc12CellBorderOptions options = 0;
    SetBit(options, ecboDiagonalDown, e.FDiagonalDown);
    SetBit(options, ecboDiagonalUp, e.FDiagonalUp);
    SetBit(options, ecboOutline, e.FOutline);
    border.FOptions = options;
    // One converter serves all seven lines of the border. A style that is not set becomes cbsNone
    // and a missing colour becomes automatic, so both fields of every side are overwritten
    // whatever the border held before.
    auto side = [this](const x::TCT_BorderPr& s, TXc12BorderPr& pr) {
        pr.FStyle = Enum(s.FStyle, cbsNone);
        if (s.FColor.Available())
            GetColor(s.FColor, pr.FColor);
        else
            pr.FColor = MakeXc12ColorAuto(0);
    };
    side(e.FLeft, border.FLeft);
    side(e.FRight, border.FRight);
    side(e.FTop, border.FTop);
    side(e.FBottom, border.FBottom);
    side(e.FDiagonal, border.FDiagonal);
    side(e.FVertical, border.FVertical);
    side(e.FHorizontal, border.FHorizontal);
}

void TXLSReadXLSX::GetAlignment(const x::TCT_CellAlignment& e, TXc12CellAlignment& a) {
    // Unset enumerations fall back to general horizontally and bottom vertically. After this the
    // result no longer shows whether the file stated them, which is why ReadDXFs looks at the
    // parsed element again for the vertical one.
    a.FHorizAlignment = Enum(e.FHorizontal, chaGeneral);
    a.FVertAlignment = Enum(e.FVertical, cvaBottom);
    a.FRotation = e.FTextRotation;
    TXc12AlignmentOptions options = 0;
    SetBit(options, foWrapText, e.FWrapText);
    SetBit(options, foShrinkToFit, e.FShrinkToFit);
    SetBit(options, foJustifyLastLine, e.FJustifyLastLine);
    a.FOptions = options;
    a.FIndent = e.FIndent;
    a.FRelativeIndent = e.FRelativeIndent;
    // The reading order arrives as a plain number, so its range is checked before the cast. A
    // number outside the three known orders becomes context dependent rather than an enumeration
    // value without a name.
    a.FReadingOrder = e.FReadingOrder >= xroContextDependent && e.FReadingOrder <= xroRightToLeft
                          ? TXc12ReadOrder(e.FReadingOrder)
                          : xroContextDependent;
    // The fields have just changed, so a hash computed from the old ones must not be used again.
    a.FHashValid = false;
}

TXc12CellProtections TXLSReadXLSX::GetProtections(const x::TCT_CellProtection& e) {
    TXc12CellProtections protection = 0;
    SetBit(protection, cpLocked, e.FLocked);
    SetBit(protection, cpHidden, e.FHidden);
    return protection;
}

// ---- the style sheet --------------------------------------------------------------------

void TXLSReadXLSX::ReadStyles() {
    // A package without a style part is accepted: the model then keeps its default items
    // untouched.
    std::unique_ptr<TStream> stream = Package().ReadStyles();
    if (!stream) return;
    FXML->LoadFromStream(*stream);
    x::TCT_Stylesheet& sheet = FXML->GetStyleSheet();
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;

    const x::TCT_NumFmtXpgList& formats = sheet.FNumFmts.FNumFmtXpgList;
    for (int i = 0; i < formats.Count(); ++i)
        styles.FNumFmts->Add(formats.GetItems(i)->FFormatCode, formats.GetItems(i)->FNumFmtId);

    // Fonts, fills and borders must be complete before ReadXFs runs, because the formats look them
    // up by position and an id beyond the current list ends the load.
    const x::TCT_FontXpgList& fonts = sheet.FFonts.FFontXpgList;
    for (int i = 0; i < fonts.Count(); ++i)
        GetFont(*fonts.GetItems(i), *Slot<TXc12Fonts, TXc12Font>(*styles.FFonts, i));
    const x::TCT_FillXpgList& fills = sheet.FFills.FFillXpgList;
    for (int i = 0; i < fills.Count(); ++i)
        GetFill(*fills.GetItems(i), *Slot<TXc12Fills, TXc12Fill>(*styles.FFills, i));
    const x::TCT_BorderXpgList& borders = sheet.FBorders.FBorderXpgList;
    for (int i = 0; i < borders.Count(); ++i)
        GetBorders(*borders.GetItems(i), *Slot<TXc12Borders, TXc12Border>(*styles.FBorders, i));

    // The order of these calls carries the references. Cell style formats come before cell
    // formats, which name them as parents, and before the cell styles, which name them too.
    // Differential formats come before table styles, whose elements point at them.
    ReadXFs(sheet.FCellStyleXfs.FXfXpgList, *styles.FStyleXFs, false);
    ReadXFs(sheet.FCellXfs.FXfXpgList, *styles.FXFs, true);
    ReadCellStyles();
    ReadDXFs();
    ReadTableStyles();
    ReadColors();
    ReadExtensions(sheet.FExtLst, styles.FExtLst);
    // Runs after the fonts are read, so that the measurement uses the workbook's own fonts and not
    // the defaults they replaced.
    styles.FFonts->CalcStdFontWidthHeight();
    // The parsed elements are dropped only now, since the readers above take references straight
    // into this sheet.
    sheet.Clear();
}

// Looks the format up using its id as the list position. A position may be empty, so a null item
// is treated like an id past the end. A missing id below 164 gets an entry with an empty code,
// while a missing id such as 200 ends the load, because a custom format has to be defined by the
// part itself.
TXc12NumberFormat* TXLSReadXLSX::NumFmtAt(int32_t id, const char* where, int32_t index) {
    TXc12NumberFormats& formats = *FManager->FStyleSheet->FNumFmts;
    TXc12NumberFormat* format = id >= 0 && id < formats.Count() ? formats.GetItems(id) : nullptr;
    if (format) return format;
    // Ids below the first custom one (164) are built-in formats whose code
    // depends on the reader's locale: kept by id, shown as General.
    if (id >= 0 && id < 164) return formats.Add(UnicodeString(), id);
    RaiseStyleIndex(where, index, "number format", id, formats.Count());
}

// Reads both lists of formats; cellFormats selects the wording of errors and whether a parent is
// required. Fonts, fills, borders and number formats must already be in the style sheet, and for
// cell formats the cell style formats as well.
void TXLSReadXLSX::ReadXFs(const x::TCT_XfXpgList& list, TXc12XFs& xfs, bool cellFormats) {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const char* where = cellFormats ? "cell format" : "cell style format";
    const int32_t defaults = xfs.DefaultCount();
    for (int i = 0; i < list.Count(); ++i) {
        const x::TCT_Xf& e = *list.GetItems(i);
        TXc12XF* xf = nullptr;
        // A default format is taken over as it stands, without clearing. A new one gets its
        // default values first, so that the assignments below override them and the settings the
        // element does not state keep a defined value.
        if (i < defaults && i < xfs.Count() && xfs.GetItems(i)) {
            xf = xfs.GetItems(i);
        } else {
            xf = xfs.Add();
            styles.SetXFDefaultValues(xf);
        }
        // The apply flags are only recorded. They do not decide whether an id is followed: a
        // format with its font flag off still has its font id checked and stored.
        TXc12ApplyFormats apply = 0;
        SetBit(apply, eafNumberFormat, e.FApplyNumberFormat);
        SetBit(apply, eafFont, e.FApplyFont);
        SetBit(apply, eafFill, e.FApplyFill);
        SetBit(apply, eafBorder, e.FApplyBorder);
        SetBit(apply, eafAlignment, e.FApplyAlignment);
        SetBit(apply, eafProtection, e.FApplyProtection);
        xf->FApply = apply;
        // The ids are checked before any lookup. With six fills in the list, ids 0 to 5 pass, and
        // 6 or a negative id ends the load.
        if (e.FFillId < 0 || e.FFillId >= styles.FFills->Count())
            RaiseStyleIndex(where, i, "fill", e.FFillId, styles.FFills->Count());
        if (e.FBorderId < 0 || e.FBorderId >= styles.FBorders->Count())
            RaiseStyleIndex(where, i, "border", e.FBorderId, styles.FBorders->Count());
        if (e.FFontId < 0 || e.FFontId >= styles.FFonts->Count())
            RaiseStyleIndex(where, i, "font", e.FFontId, styles.FFonts->Count());
        xf->FFill = styles.FFills->GetItems(e.FFillId);
        xf->FBorder = styles.FBorders->GetItems(e.FBorderId);
        xf->FFont = styles.FFonts->GetItems(e.FFontId);
        xf->FNumFmt = NumFmtAt(e.FNumFmtId, where, i);
        if (cellFormats) {
            const TXc12XFs& parents = *styles.FStyleXFs;
            // Only cell formats have a parent. An empty position among the cell style formats is
            // refused like an id past the end, so SetXF never gets a null parent.
            if (e.FXfId < 0 || e.FXfId >= parents.Count() || !parents.GetItems(e.FXfId))
                RaiseStyleIndex(where, i, "cell style format", e.FXfId, parents.Count());
            xf->SetXF(parents.GetItems(e.FXfId));
        }
        // Alignment and protection are replaced only when stated; otherwise the format keeps those
        // it already has.
        if (e.FAlignment.Available()) GetAlignment(e.FAlignment, xf->FAlignment);
        if (e.FProtection.Available()) xf->FProtection = GetProtections(e.FProtection);
        xf->FQuotePrefix = e.FQuotePrefix;
        xf->FPivotButton = e.FPivotButton;
        ReadExtensions(e.FExtLst, xf->FExtLst);
        // Cleared last, after the fields have been filled, so that the hash is worked out again
        // from the new contents.
        xf->FHashvalid = false;
    }
}

void TXLSReadXLSX::ReadCellStyles() {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const x::TCT_CellStyleXpgList& list = FXML->GetStyleSheet().FCellStyles.FCellStyleXpgList;
    TXc12CellStyles& cellStyles = *styles.FStyles;
    for (int i = 0; i < list.Count(); ++i) {
        const x::TCT_CellStyle& e = *list.GetItems(i);
        const TXc12XFs& xfs = *styles.FStyleXFs;
        // The lookup is checked here, before a style is taken or added, so a bad id leaves no
        // half-filled style behind and the format used below cannot be null.
        if (e.FXfId < 0 || e.FXfId >= xfs.Count() || !xfs.GetItems(e.FXfId))
            RaiseStyleIndex("cell style", i, "cell style format", e.FXfId, xfs.Count());
        // The file's styles replace the default "Normal" rather than follow
        // it, so that a workbook read and saved again keeps one of each.
        TXc12CellStyle* style = i < cellStyles.DefaultCount() && i < cellStyles.Count()
                                    ? cellStyles.GetItems(i)
                                    : nullptr;
        if (!style) style = cellStyles.Add();
        style->FName = e.FName;
        style->FBuiltInId = e.FBuiltinId;
        style->FCustomBuiltIn = e.FCustomBuiltin;
        style->FHidden = e.FHidden;
        style->FLevel = e.FILevel;
        ReadExtensions(e.FExtLst, style->FExtLst);
        TXc12XF* xf = xfs.GetItems(e.FXfId);
        style->FXF = xf;
        styles.XFEditor().UseStyle(xf);
    }
}

namespace {

// A colour a differential format does not state is the plain automatic
// colour (without the Auto mark of one read as automatic): the format leaves
// that colour of the cell as it is, and is written without it.
void KeepUnstated(const x::TCT_Color& e, TXc12Color& color) {
    // Works on the parsed element rather than the converted colour, because the converters have
    // already turned a missing colour into the automatic one. It therefore has to run after
    // GetFont, GetFill or GetBorders; run earlier, its result would be overwritten.
    if (!e.Available()) color = TXc12Color();
}

} // namespace

void TXLSReadXLSX::ReadDXFs() {
    TXc12DXFs& dxfs = *FManager->FStyleSheet->FDXFs;
    const x::TCT_DxfXpgList& list = FXML->GetStyleSheet().FDxfs.FDxfXpgList;
    for (int i = 0; i < list.Count(); ++i) {
        const x::TCT_Dxf& e = *list.GetItems(i);
        // An item is added for each element, even one that states nothing, because differential
        // format ids count the elements of the part and skipping one would shift those after it.
        TXc12DXF* dxf = dxfs.Add();
        if (e.FFont.Available()) {
            TXc12Font& font = *dxf->AddFont();
            GetFont(e.FFont, font);
            KeepUnstated(e.FFont.FColor, font.FColor);
            // What the rule turns on or off, both kept: <b val="0"/> turns
            // bold off on a cell whose own font is bold.
            const x::TCT_Font& f = e.FFont;
            // These bits say that a setting was stated, while FStyle says whether it is on. An
            // absent bold element leaves both bits clear; bold with value 0 sets the stated bit
            // only; bold with value 1 sets both.
            SetBit(font.FStylesStated, xfsBold, f.FB.Available());
            SetBit(font.FStylesStated, xfsItalic, f.FI.Available());
            SetBit(font.FStylesStated, xfsStrikeOut, f.FStrike.Available());
            SetBit(font.FStylesStated, xfsOutline, f.FOutline.Available());
            SetBit(font.FStylesStated, xfsShadow, f.FShadow.Available());
            SetBit(font.FStylesStated, xfsCondense, f.FCondense.Available());
            SetBit(font.FStylesStated, xfsExtend, f.FExtend.Available());
            font.FSubSuperscriptStated = f.FVertAlign.Available();
            font.FSchemeStated = f.FScheme.Available();
            font.FUnderlineStated = f.FU.Available();
        }
        if (e.FNumFmt.Available()) {
            // The format belongs to no list: its index keeps the id it was
            // read with, which the writer gives it again where it can.
            TXc12NumberFormat& format = *dxf->AddNumFmt();
            format.FValue = e.FNumFmt.FFormatCode;
            format.FIndex = e.FNumFmt.FNumFmtId;
        }
        if (e.FFill.Available()) {
            TXc12Fill& fill = *dxf->AddFill();
            GetFill(e.FFill, fill);
            // Only a pattern fill has these two colours and a pattern type. An unset type has been
            // read as efpNone, so the flag is what separates a format that asks for no pattern
            // from one that says nothing about it.
            if (!fill.GetGradientFill()) {
                fill.FPatternTypeStated = e.FFill.FPatternFill.FPatternType != x::kEnumNotSet;
                KeepUnstated(e.FFill.FPatternFill.FFgColor, fill.FFgColor);
                KeepUnstated(e.FFill.FPatternFill.FBgColor, fill.FBgColor);
            }
        }
        if (e.FAlignment.Available()) {
            TXc12CellAlignment& alignment = *dxf->AddAlignment();
            GetAlignment(e.FAlignment, alignment);
            // An unset vertical alignment has been read as bottom, so this flag keeps an explicit
            // bottom apart from none given.
            alignment.FVertAlignmentStated = e.FAlignment.FVertical != x::kEnumNotSet;
        }
        if (e.FBorder.Available()) {
            TXc12Border& border = *dxf->AddBorder();
            GetBorders(e.FBorder, border);
            const x::TCT_Border& b = e.FBorder;
            KeepUnstated(b.FLeft.FColor, border.FLeft.FColor);
            KeepUnstated(b.FRight.FColor, border.FRight.FColor);
            KeepUnstated(b.FTop.FColor, border.FTop.FColor);
            KeepUnstated(b.FBottom.FColor, border.FBottom.FColor);
            KeepUnstated(b.FDiagonal.FColor, border.FDiagonal.FColor);
            KeepUnstated(b.FVertical.FColor, border.FVertical.FColor);
            KeepUnstated(b.FHorizontal.FColor, border.FHorizontal.FColor);
        }
        if (e.FProtection.Available()) dxf->SetProtection(GetProtections(e.FProtection));
        ReadExtensions(e.FExtLst, dxf->FExtLst);
    }
}

void TXLSReadXLSX::ReadTableStyles() {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const x::TCT_TableStyles& e = FXML->GetStyleSheet().FTableStyles;
    TXc12TableStyles& tableStyles = *styles.FTableStyles;
    tableStyles.FDefaultTableStyle = e.FDefaultTableStyle;
    tableStyles.FDefaultPivotStyle = e.FDefaultPivotStyle;
    for (int i = 0; i < e.FTableStyleXpgList.Count(); ++i) {
        const x::TCT_TableStyle& s = *e.FTableStyleXpgList.GetItems(i);
        TXc12TableStyle* style = tableStyles.Add();
        style->FName = s.FName;
        style->FPivot = s.FPivot;
        style->FTable = s.FTable;
        for (int k = 0; k < s.FTableStyleElementXpgList.Count(); ++k) {
            const x::TCT_TableStyleElement& el = *s.FTableStyleElementXpgList.GetItems(k);
            // No dxfId: the element has no differential format.
            const bool formatted = el.FDxfId != -1;
            // The check comes before the element is added. The error names the position of the
            // table style, not that of the element inside it.
            if (formatted && (el.FDxfId < 0 || el.FDxfId >= styles.FDXFs->Count()))
                RaiseStyleIndex("table style", i, "differential format", el.FDxfId,
                                styles.FDXFs->Count());
            TXc12TableStyleElement* element = style->GetTableStyleElements().Add();
            element->FType = Enum(el.FType, sttstNotSet);
            element->FSize = el.FSize;
            element->FDXF = formatted ? styles.FDXFs->GetItems(el.FDxfId) : nullptr;
        }
    }
}

void TXLSReadXLSX::ReadColors() {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    const x::TCT_Colors& e = FXML->GetStyleSheet().FColors;
    const x::TCT_RgbColorXpgList& indexed = e.FIndexedColors.FRgbColorXpgList;
    for (int i = 0; i < indexed.Count(); ++i) {
        // Each entry goes into the list of indexed colours in ARGB order, as read. The palette
        // copy swaps red and blue and drops alpha: 0xFF112233 becomes 0x00332211. Entries from
        // XC12_PALETTE_SIZE on are kept in the list but do not reach the palette.
        const uint32_t argb = uint32_t(indexed.GetItems(i)->FRgb);
        styles.FInxColors->Add(argb);
        // The palette of this workbook takes the first entries (COLORREF order).
        const uint32_t colorref =
            ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
        if (i < XC12_PALETTE_SIZE) styles.Colors().SetIndexColor(i, colorref);
    }
    const x::TCT_ColorXpgList& mru = e.FMruColors.FColorXpgList;
    for (int i = 0; i < mru.Count(); ++i) {
        TXc12Color color;
        GetColor(*mru.GetItems(i), color);
        styles.FMruColors->Add(color);
    }
}
