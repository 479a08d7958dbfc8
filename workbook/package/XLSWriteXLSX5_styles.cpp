// The style sheet part of the xlsx writer ("xl/styles.xml") and the
// converters of the model's fonts, fills, borders, colours, alignment and
// protection into their elements. The part is written index for index: the
// n-th font, fill, border, cell format and differential format of the model is
// the n-th element of its list, free slots included, so cells, rows and
// columns keep their style indexes.
#include "workbook/package/XLSWriteXLSX5.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

namespace x = xpgParserXLSX;

// The "not set" value of an 8-bit enumeration field, which GetEnum gives for
// a default.
static_assert(uint8_t(TXLSWriteXLSX::GetEnum(0, 0)) == x::kEnumNotSet);

namespace {

// The first id of the number formats a workbook defines itself.
constexpr int32_t kFirstCustomNumFmtId = 164;

bool Bit(uint32_t set, int bit) {
    return (set >> bit) & 1u;
}

// Whether a colour of a differential format was stated: one read from a
// file or given through the API. The plain automatic colour a new part has
// (without the Auto mark of a colour read as automatic) states nothing, and
// a differential format changes only the colours it states.
bool Stated(const TXc12Color& color) {
    return color.ColorType != exctAuto || color.Auto;
}

} // namespace

void TXLSWriteXLSX::GetColor(const TXc12Color& color, x::TCT_Color& element) {
    switch (color.ColorType) {
    case exctAuto:
        element.FAuto = true;
        break;
    case exctIndexed:
        element.FIndexed = int32_t(color.Indexed);
        break;
    case exctRgb:
        element.SetRgb(color.ArgbAsRead ? int32_t(color.OrigRGB) : XLSWrittenArgb(color.OrigRGB));
        break;
    case exctTheme:
        element.FTheme = int32_t(color.Theme);
        break;
    case exctUnassigned:
        break;
    }
    element.FTint = color.Tint;
}

namespace {

// The font settings that a cell font and a run's properties share.
template <class TElement> void FontCommon(const TXc12Font& font, TElement& e) {
    e.FCharset.FVal = font.GetCharset();
    e.FFamily.FVal = font.GetFamily();
    e.FSz.FVal = font.GetSize();
    TXLSWriteXLSX::GetColor(font.FColor, e.FColor);
    const uint32_t style = font.GetStyle();
    e.FB.FVal = Bit(style, xfsBold);
    e.FI.FVal = Bit(style, xfsItalic);
    e.FStrike.FVal = Bit(style, xfsStrikeOut);
    e.FOutline.FVal = Bit(style, xfsOutline);
    e.FShadow.FVal = Bit(style, xfsShadow);
    e.FCondense.FVal = Bit(style, xfsCondense);
    e.FExtend.FVal = Bit(style, xfsExtend);
    // The model lists none first, the markup single first.
    static const uint8_t kUnderline[] = {x::stuvNone, x::stuvSingle, x::stuvDouble,
                                         x::stuvSingleAccounting, x::stuvDoubleAccounting};
    const int u = int(font.GetUnderline());
    e.FU.FVal = u >= 0 && u < 5 ? kUnderline[u] : uint8_t(x::stuvNone);
    if (font.GetSubSuperscript() != xssNone) e.FVertAlign.FVal = uint8_t(font.GetSubSuperscript());
}

} // namespace

void TXLSWriteXLSX::GetFont(const TXc12Font& font, x::TCT_Font& element) {
    FontCommon(font, element);
    element.FName.FVal = font.GetName();
    element.FScheme.FVal = uint8_t(font.GetScheme());
}

void TXLSWriteXLSX::GetPrFont(const TXc12Font& font, x::TCT_RPrElt& element) {
    FontCommon(font, element);
    element.FRFont.FVal = font.GetName();
    if (font.GetScheme() != efsNone) element.FScheme.FVal = uint8_t(font.GetScheme());
}

void TXLSWriteXLSX::GetFill(const TXc12Fill& fill, x::TCT_Fill& element) {
    if (const TXc12GradientFill* g = fill.GetGradientFill()) {
        x::TCT_GradientFill& e = element.FGradientFill;
        const TXc12GradientStopList& stops = g->GetStops();
        for (int32_t i = 0; i < stops.Count(); ++i) {
            x::TCT_GradientStop* stop = e.FStopXpgList.Add();
            stop->FPosition = stops.GetItems(i).FPosition;
            GetColor(stops.GetItems(i).FColor, stop->FColor);
        }
        e.FType = uint8_t(GetEnum(g->GetGradientType(), gftLinear));
        e.FDegree = g->GetDegree();
        e.FLeft = g->GetLeft();
        e.FRight = g->GetRight();
        e.FTop = g->GetTop();
        e.FBottom = g->GetBottom();
        return;
    }
    x::TCT_PatternFill& e = element.FPatternFill;
    e.FPatternType = uint8_t(GetEnum(fill.GetPatternType(), efpNone));
    GetColor(fill.FFgColor, e.FFgColor);
    GetColor(fill.FBgColor, e.FBgColor);
}

void TXLSWriteXLSX::GetBorder(const TXc12BorderPr& side, x::TCT_BorderPr& element) {
    element.FStyle = uint8_t(GetEnum(side.GetStyle(), cbsNone));
    GetColor(side.FColor, element.FColor);
}

void TXLSWriteXLSX::GetBorders(const TXc12Border& border, x::TCT_Border& element) {
    const uint32_t options = border.GetOptions();
    element.FDiagonalUp = Bit(options, ecboDiagonalUp);
    element.FDiagonalDown = Bit(options, ecboDiagonalDown);
    element.FOutline = Bit(options, ecboOutline);
    GetBorder(border.FLeft, element.FLeft);
    GetBorder(border.FRight, element.FRight);
    GetBorder(border.FTop, element.FTop);
    GetBorder(border.FBottom, element.FBottom);
    GetBorder(border.FDiagonal, element.FDiagonal);
    GetBorder(border.FVertical, element.FVertical);
    GetBorder(border.FHorizontal, element.FHorizontal);
}

void TXLSWriteXLSX::GetAlignment(const TXc12CellAlignment& a, x::TCT_CellAlignment& element) {
    element.FHorizontal = uint8_t(GetEnum(a.FHorizAlignment, chaGeneral));
    element.FVertical = uint8_t(GetEnum(a.FVertAlignment, cvaBottom));
    element.FTextRotation = a.FRotation;
    element.FWrapText = Bit(a.FOptions, foWrapText);
    element.FShrinkToFit = Bit(a.FOptions, foShrinkToFit);
    element.FJustifyLastLine = Bit(a.FOptions, foJustifyLastLine);
    element.FIndent = a.FIndent;
    element.FRelativeIndent = a.FRelativeIndent;
    element.FReadingOrder = int32_t(a.FReadingOrder);
}

void TXLSWriteXLSX::GetProtection(TXc12CellProtections protection, x::TCT_CellProtection& element) {
    element.FLocked = Bit(protection, cpLocked);
    element.FHidden = Bit(protection, cpHidden);
}

void TXLSWriteXLSX::WriteStyles() {
    TOPCItem* item = Package().CreateStyles();
    SetRootAttributes(false);
    WriteNumberFormats();
    WriteFonts();
    WriteFills();
    WriteBorders();
    const TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    x::TCT_Stylesheet& sheet = FXML->GetStyleSheet();
    sheet.FCellStyleXfs.FCount = styles.FStyleXFs->Count();
    WriteXFs(*styles.FStyleXFs, sheet.FCellStyleXfs.FXfXpgList, nullptr);
    // The cell formats slot for slot (a free slot as an empty format), so
    // that cells, rows and columns name them by their positions.
    const TXc12XFs& xfs = *styles.FXFs;
    sheet.FCellXfs.FCount = xfs.Count();
    WriteXFs(xfs, sheet.FCellXfs.FXfXpgList, styles.FStyleXFs.get());
    WriteCellStyles();
    WriteDXFs();
    WriteTableStyles();
    WriteColors();
    WriteExtensions(styles.FExtLst, sheet.FExtLst);
    WritePart(item, x::TCT_Stylesheet::StaticClass(), true);
}

void TXLSWriteXLSX::WriteNumberFormats() {
    const TXc12NumberFormats& formats = *FManager->FStyleSheet->FNumFmts;
    x::TCT_NumFmts& e = FXML->GetStyleSheet().FNumFmts;
    for (int32_t i = 0; i < formats.Count(); ++i) {
        const TXc12NumberFormat* f = formats.GetItems(i);
        if (!f || !f->Assigned()) continue;
        x::TCT_NumFmt* n = e.FNumFmtXpgList.Add();
        n->FNumFmtId = i;
        n->FFormatCode = f->GetValue();
    }
    e.FCount = e.FNumFmtXpgList.Count();
}

void TXLSWriteXLSX::WriteFonts() {
    const TXc12Fonts& fonts = *FManager->FStyleSheet->FFonts;
    x::TCT_Fonts& e = FXML->GetStyleSheet().FFonts;
    e.FCount = fonts.Count();
    for (int32_t i = 0; i < fonts.Count(); ++i) {
        x::TCT_Font* font = e.FFontXpgList.Add();
        if (const TXc12Font* f = fonts.GetItems(i)) GetFont(*f, *font);
    }
}

void TXLSWriteXLSX::WriteFills() {
    const TXc12Fills& fills = *FManager->FStyleSheet->FFills;
    x::TCT_Fills& e = FXML->GetStyleSheet().FFills;
    e.FCount = fills.Count();
    for (int32_t i = 0; i < fills.Count(); ++i) {
        x::TCT_Fill* fill = e.FFillXpgList.Add();
        if (const TXc12Fill* f = fills.GetItems(i)) GetFill(*f, *fill);
    }
}

void TXLSWriteXLSX::WriteBorders() {
    const TXc12Borders& borders = *FManager->FStyleSheet->FBorders;
    x::TCT_Borders& e = FXML->GetStyleSheet().FBorders;
    e.FCount = borders.Count();
    for (int32_t i = 0; i < borders.Count(); ++i) {
        x::TCT_Border* border = e.FBorderXpgList.Add();
        if (const TXc12Border* b = borders.GetItems(i)) GetBorders(*b, *border);
    }
}

void TXLSWriteXLSX::WriteXFs(const TXc12XFs& xfs, x::TCT_XfXpgList& list, const TXc12XFs* styles) {
    for (int32_t i = 0; i < xfs.Count(); ++i) {
        const TXc12XF* xf = xfs.GetItems(i);
        // A free slot keeps its place as an empty format: the positions
        // after it keep their meaning.
        x::TCT_Xf* e = list.Add();
        if (!xf) continue; // a free slot keeps its place
        uint32_t apply = xf->GetApply();
        if (styles) {
            // A cell format applies what it has other than its cell style
            // (or the first cell style when it names none), as the flags
            // say to readers that honour them.
            const TXc12XF* parent = xf->GetXF();
            if (!parent && styles->Count() > 0) parent = styles->GetItems(0);
            auto index = [](const auto* part) { return part ? part->GetIndex() : -1; };
            auto differs = [&](auto get) {
                return !parent || index(get(xf)) != index(get(parent));
            };
            if (differs([](const TXc12XF* f) { return f->GetNumFmt(); }))
                apply |= 1u << eafNumberFormat;
            if (differs([](const TXc12XF* f) { return f->GetFont(); })) apply |= 1u << eafFont;
            if (differs([](const TXc12XF* f) { return f->GetFill(); })) apply |= 1u << eafFill;
            if (differs([](const TXc12XF* f) { return f->GetBorder(); })) apply |= 1u << eafBorder;
            if (!parent ? !xf->GetAlignment().Equal(TXc12CellAlignment())
                        : !xf->GetAlignment().Equal(parent->GetAlignment()))
                apply |= 1u << eafAlignment;
            if (xf->GetProtection() != (parent ? parent->GetProtection()
                                               : TXc12CellProtections(Xc12ProtectionBit(cpLocked))))
                apply |= 1u << eafProtection;
        }
        e->FApplyNumberFormat = Bit(apply, eafNumberFormat);
        e->FApplyFont = Bit(apply, eafFont);
        e->FApplyFill = Bit(apply, eafFill);
        e->FApplyBorder = Bit(apply, eafBorder);
        e->FApplyAlignment = Bit(apply, eafAlignment);
        e->FApplyProtection = Bit(apply, eafProtection);
        if (xf->GetFill()) e->FFillId = xf->GetFill()->GetIndex();
        if (xf->GetBorder()) e->FBorderId = xf->GetBorder()->GetIndex();
        if (xf->GetFont()) e->FFontId = xf->GetFont()->GetIndex();
        if (const TXc12NumberFormat* format = xf->GetNumFmt()) {
            // A format of the workbook's own without a code (a file may give
            // one) is not among the number formats written: it shows as
            // General, and is written as General, which any reader finds.
            e->FNumFmtId = format->GetIndex() >= kFirstCustomNumFmtId && !format->Assigned()
                               ? 0
                               : format->GetIndex();
        }
        if (xf->GetXF()) e->FXfId = xf->GetXF()->GetIndex();
        GetAlignment(xf->GetAlignment(), e->FAlignment);
        GetProtection(xf->GetProtection(), e->FProtection);
        e->FQuotePrefix = xf->GetQuotePrefix();
        e->FPivotButton = xf->GetPivotButton();
        WriteExtensions(xf->FExtLst, e->FExtLst);
    }
}

void TXLSWriteXLSX::WriteCellStyles() {
    const TXc12CellStyles& styles = *FManager->FStyleSheet->FStyles;
    x::TCT_CellStyles& e = FXML->GetStyleSheet().FCellStyles;
    e.FCount = styles.Count();
    for (int32_t i = 0; i < styles.Count(); ++i) {
        x::TCT_CellStyle* c = e.FCellStyleXpgList.Add();
        const TXc12CellStyle* s = styles.GetItems(i);
        if (!s) continue;
        c->FBuiltinId = s->GetBuiltInId();
        c->FCustomBuiltin = s->GetCustomBuiltIn();
        c->FHidden = s->GetHidden();
        c->FILevel = s->GetLevel();
        c->FXfId = s->GetXF() ? s->GetXF()->GetIndex() : 0;
        c->FName = s->GetName();
        WriteExtensions(s->FExtLst, c->FExtLst);
    }
}

namespace {

// The ids the number formats of differential formats are written with. A
// format the style sheet's list holds (built-in or not) takes the list's id;
// another one keeps the id it was read with while that is a custom id (up
// to the highest id a list takes) no format of the list and no other text
// has; the rest get new ids past every id in use. Equal texts get one id.
class TDxfNumFmtIds {
public:
    explicit TDxfNumFmtIds(const TXc12NumberFormats& formats)
        : FFormats(formats), FNext(std::max(kFirstCustomNumFmtId, formats.Count())) {}

    int32_t Id(const TXc12NumberFormat& format) {
        const UnicodeString& text = format.GetValue();
        for (int32_t i = 0; i < FFormats.Count(); ++i)
            if (const TXc12NumberFormat* f = FFormats.GetItems(i); f && f->GetValue() == text)
                return i;
        if (const auto known = FByText.find(text); known != FByText.end()) return known->second;
        int32_t id = format.GetIndex();
        if (id < kFirstCustomNumFmtId || id < FFormats.Count() ||
            id > TXc12NumberFormats::MaxNumFmtId || FTaken.count(id)) {
            while (FTaken.count(FNext))
                ++FNext;
            id = FNext++;
        }
        FTaken.insert(id);
        FByText.emplace(text, id);
        return id;
    }

private:
    const TXc12NumberFormats& FFormats;
    int32_t FNext;
    std::set<int32_t> FTaken;
    std::map<UnicodeString, int32_t> FByText;
};

} // namespace

void TXLSWriteXLSX::WriteDXFs() {
    const TXc12DXFs& dxfs = *FManager->FStyleSheet->FDXFs;
    x::TCT_Dxfs& e = FXML->GetStyleSheet().FDxfs;
    e.FCount = dxfs.Count();
    TDxfNumFmtIds numFmtIds(*FManager->FStyleSheet->FNumFmts);
    for (int32_t i = 0; i < dxfs.Count(); ++i) {
        x::TCT_Dxf* d = e.FDxfXpgList.Add();
        const TXc12DXF* dxf = dxfs.GetItems(i);
        if (!dxf) continue;
        if (const TXc12Font* font = dxf->GetFont()) {
            GetFont(*font, d->FFont);
            // A differential font names a scheme only when it has one (as a
            // run's properties do) or states none: scheme "none" would set
            // the cells' font. The same for the baseline position.
            if (font->GetScheme() == efsNone)
                d->FFont.FScheme.FVal = font->FSchemeStated ? uint8_t(x::stfsNone) : x::kEnumNotSet;
            if (font->FSubSuperscriptStated)
                d->FFont.FVertAlign.FVal = uint8_t(font->GetSubSuperscript());
            if (!Stated(font->FColor)) d->FFont.FColor.Clear();
            // A style the rule turns off is written as such (<b val="0"/>).
            const TXc12FontStyles stated = font->FStylesStated;
            d->FFont.FB.FStated = Bit(stated, xfsBold);
            d->FFont.FI.FStated = Bit(stated, xfsItalic);
            d->FFont.FStrike.FStated = Bit(stated, xfsStrikeOut);
            d->FFont.FOutline.FStated = Bit(stated, xfsOutline);
            d->FFont.FShadow.FStated = Bit(stated, xfsShadow);
            d->FFont.FCondense.FStated = Bit(stated, xfsCondense);
            d->FFont.FExtend.FStated = Bit(stated, xfsExtend);
            d->FFont.FU.FStated = font->FUnderlineStated;
        }
        if (dxf->GetNumFmt() && !dxf->GetNumFmt()->GetValue().empty()) {
            d->FNumFmt.FNumFmtId = numFmtIds.Id(*dxf->GetNumFmt());
            d->FNumFmt.FFormatCode = dxf->GetNumFmt()->GetValue();
        }
        if (const TXc12Fill* fill = dxf->GetFill()) {
            GetFill(*fill, d->FFill);
            if (!fill->GetGradientFill()) {
                if (fill->FPatternTypeStated)
                    d->FFill.FPatternFill.FPatternType = uint8_t(fill->GetPatternType());
                if (!Stated(fill->FFgColor)) d->FFill.FPatternFill.FFgColor.Clear();
                if (!Stated(fill->FBgColor)) d->FFill.FPatternFill.FBgColor.Clear();
            }
        }
        if (const TXc12CellAlignment* alignment = dxf->GetAlignment()) {
            GetAlignment(*alignment, d->FAlignment);
            if (alignment->FVertAlignmentStated)
                d->FAlignment.FVertical = uint8_t(alignment->GetVertAlignment());
        }
        if (const TXc12Border* border = dxf->GetBorder()) {
            GetBorders(*border, d->FBorder);
            // A colour the format does not state is left out, and a side it
            // says nothing of (no line, no colour) rather than written empty.
            const std::pair<const TXc12BorderPr*, x::TCT_BorderPr*> sides[] = {
                {&border->FLeft, &d->FBorder.FLeft},
                {&border->FRight, &d->FBorder.FRight},
                {&border->FTop, &d->FBorder.FTop},
                {&border->FBottom, &d->FBorder.FBottom},
                {&border->FDiagonal, &d->FBorder.FDiagonal},
                {&border->FVertical, &d->FBorder.FVertical},
                {&border->FHorizontal, &d->FBorder.FHorizontal}};
            for (const auto& [side, element] : sides) {
                if (Stated(side->FColor)) continue;
                element->FColor.Clear();
                if (side->GetStyle() == cbsNone) element->FStyle = x::stbsNone;
            }
        }
        if (dxf->HasProtection()) GetProtection(dxf->GetProtection(), d->FProtection);
        WriteExtensions(dxf->FExtLst, d->FExtLst);
    }
}

void TXLSWriteXLSX::WriteTableStyles() {
    const TXc12TableStyles& styles = *FManager->FStyleSheet->FTableStyles;
    x::TCT_TableStyles& e = FXML->GetStyleSheet().FTableStyles;
    e.FDefaultTableStyle = styles.FDefaultTableStyle;
    e.FDefaultPivotStyle = styles.FDefaultPivotStyle;
    e.FCount = styles.Count();
    for (int32_t i = 0; i < styles.Count(); ++i) {
        x::TCT_TableStyle* t = e.FTableStyleXpgList.Add();
        const TXc12TableStyle* s = styles.GetItems(i);
        if (!s) continue;
        t->FName = s->GetName();
        t->FPivot = s->GetPivot();
        t->FTable = s->GetTable();
        const TXc12TableStyleElements& elements = s->GetTableStyleElements();
        t->FCount = elements.Count();
        for (int32_t k = 0; k < elements.Count(); ++k) {
            const TXc12TableStyleElement* el = elements.GetItems(k);
            x::TCT_TableStyleElement* te = t->FTableStyleElementXpgList.Add();
            te->FType = uint8_t(el->GetType());
            te->FSize = el->GetSize();
            te->FDxfId = el->GetDXF() ? el->GetDXF()->GetIndex() : -1;
        }
    }
}

void TXLSWriteXLSX::WriteColors() {
    const TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    x::TCT_Colors& e = FXML->GetStyleSheet().FColors;
    x::TCT_RgbColorXpgList& indexed = e.FIndexedColors.FRgbColorXpgList;
    // A changed palette is written in place of the entries that were read;
    // what was read beyond the palette follows. (Written after the list read
    // whole, it grew by a palette at every load and save.)
    int32_t first = 0;
    if (FManager->FPaletteChanged) {
        indexed.Clear();
        for (int32_t i = 0; i < XC12_PALETTE_SIZE; ++i)
            indexed.Add()->FRgb = XLSWrittenArgb(styles.Colors().IndexColorRGB(i));
        first = XC12_PALETTE_SIZE;
    }
    for (int32_t i = first; i < styles.FInxColors->Count(); ++i)
        if (const TXc12IndexColorObj* c = styles.FInxColors->GetItems(i))
            indexed.Add()->FRgb = int32_t(c->GetRGB()); // as read, alpha and all
    for (int32_t i = 0; i < styles.FMruColors->Count(); ++i)
        if (const TXc12ColorObj* c = styles.FMruColors->GetItems(i))
            GetColor(c->GetColor(), *e.FMruColors.FColorXpgList.Add());
}
