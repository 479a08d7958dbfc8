// The settings of a format command: what a caller stated per category and
// the merges that combine it with the format being changed.
#include "workbook/api/XLSCmdFormatValues5.h"

#include <algorithm>
#include <clocale>
#include <cmath>

#include "platform/win/code_page.h"
#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"

namespace {

// The bit number must stay within 0 to 7, because the set is one byte and the casts drop anything
// higher. Other bits keep their state: setting bit 1 in 0x01 gives 0x03, and clearing bit 0 then
// gives 0x02.
void SetBit(uint8_t& set, int32_t bit, bool on) {
    set = on ? uint8_t(set | (1u << bit)) : uint8_t(set & ~(1u << bit));
}

// The swap is its own inverse, so the getter and the setter of TColor both use it: 0x112233
// becomes 0x332211 and back. The top byte, if there is one, is dropped.
uint32_t SwapRedBlue(uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

// Colour.

void TXLSCmdFormatColor::Clear() {
    *FColor = TXc12Color();
    // Changed is not called here, so clearing a colour never marks it as stated. The owner's own
    // Clear relies on that.
    FColor->ColorType = exctAuto;
    FColor->ARGB = 0;
}

void TXLSCmdFormatColor::SetColor(const TXc12Color& color) {
    // A colour equal to the present one returns before Changed, so it does not raise the owner's
    // flags. FColor points into the owner's font, fill or border data, so the assignment below
    // writes the owner's value directly.
    if (Xc12ColorEqual(*FColor, color)) return;
    *FColor = color;
    Changed();
}

uint32_t TXLSCmdFormatColor::GetRGB() const {
    return Xc12ColorToRGB(*FColor, 0, *FColors);
}

void TXLSCmdFormatColor::SetRGB(uint32_t rgb) {
    if (Xc12ColorEqual(*FColor, rgb)) return;
    *FColor = RGBColorToXc12(rgb);
    Changed();
}

uint32_t TXLSCmdFormatColor::GetTColor() const {
    return SwapRedBlue(GetRGB());
}

// TColor keeps red in the low byte and SetRGB expects it in the high one, so red arrives as
// 0x0000FF and is passed on as 0xFF0000.
void TXLSCmdFormatColor::SetTColor(uint32_t color) {
    SetRGB(SwapRedBlue(color));
}

TXc12IndexColor TXLSCmdFormatColor::GetIndexColor() const {
    // The Indexed field counts only while the type is exctIndexed; RGB, theme and automatic
    // colours all answer xcAutomatic.
    return FColor->ColorType == exctIndexed ? FColor->Indexed : xcAutomatic;
}

void TXLSCmdFormatColor::SetIndexColor(TXc12IndexColor index) {
    // The type is compared as well, because an index left in a colour of another type would
    // otherwise pass for a match.
    if (FColor->ColorType == exctIndexed && FColor->Indexed == index) return;
    *FColor = IndexColorToXc12(index, *FColors);
    Changed();
}

// Unlike the other setters this one has no equality test, so it reports a change on every call,
// even for the same theme colour and tint.
void TXLSCmdFormatColor::SetTheme(TXc12ClrSchemeColor theme, double tint) {
    ThemeColorToXc12(*FColor, theme, tint, *FColors);
    Changed();
}

// Picks a colour as from a palette grid, with theme colours as columns and tints as rows. Row 0 is
// the plain colour, rows 1 to 3 lighten it by 80, 60 and 40 percent, rows 4 and 5 darken it by 25
// and 50 percent. Positions outside the grid go to the nearest edge, so row 9 acts as row 5 with
// tint -0.5.
void TXLSCmdFormatColor::ExcelSwatch(int32_t color, int32_t tintRow) {
    static const double tints[6] = {0, 0.8, 0.6, 0.4, -0.25, -0.5};
    color = std::clamp(color, int32_t(cscLt1), int32_t(cscAccent6));
    tintRow = std::clamp(tintRow, 0, 5);
    SetTheme(TXc12ClrSchemeColor(color), tints[tintRow]);
}

// Font.

namespace {

// The owner's flag of the category, when there is an owner.
void SetOwnerStated(TXLSCmdFormat* owner, TXLSCmdFormat::Category category, bool value) {
    // A setting may stand alone without an owner. With one, this already runs while the setting is
    // being constructed, through its Clear, so the owner's flag array has to be initialised before
    // the settings are created; its place ahead of them in TXLSCmdFormat ensures that.
    if (owner) owner->SetStated(category, value);
}

} // namespace

TXLSCmdFormatFont::TXLSCmdFormatFont(TXLSCmdFormat* owner, TXc12Fonts* fonts)
    : FOwner(owner), FFonts(fonts),
      FColor(&FFont.GetPColor(), &fonts->FSheet->Colors(), [this] { SetAssigned(cffpColor); }) {
    // FColor now holds a pointer into FFont and a callback that captures this, so the object must
    // stay at its address for as long as the colour is used.
    Clear();
}

const TXc12WorkbookColors& TXLSCmdFormatFont::Colors() const {
    return FFonts->FSheet->Colors();
}

// Raises two flags: the one of the attribute, which Merge reads, and the font category of the
// owner, which tells that some font attribute is stated.
void TXLSCmdFormatFont::SetAssigned(TCmdFmtFontProp prop) {
    FAssigneds[prop] = true;
    SetOwnerStated(FOwner, TXLSCmdFormat::caFont, true);
}

void TXLSCmdFormatFont::SetName(const UnicodeString& name) {
    size_t first = 0, last = name.size();
    while (first < last && IsBlank(name[first]))
        ++first;
    while (last > first && IsBlank(name[last - 1]))
        --last;
    // A name that is empty or all blanks is ignored: the earlier name and its flag stay as they
    // were. Otherwise the trimmed name is stored, so "  Arial " becomes "Arial".
    if (first == last) return;
    FFont.SetName(name.substr(first, last - first));
    SetAssigned(cffpName);
}

void TXLSCmdFormatFont::SetSize(double points) {
    FFont.SetSize(points);
    SetAssigned(cffpSize);
}

// Starts from the style already held, so SetBold(true) followed by SetItalic(true) leaves both
// bits set.
void TXLSCmdFormatFont::SetBold(bool value) {
    TXc12FontStyles style = FFont.GetStyle();
    SetBit(style, xfsBold, value);
    SetStyle(style);
}

void TXLSCmdFormatFont::SetItalic(bool value) {
    TXc12FontStyles style = FFont.GetStyle();
    SetBit(style, xfsItalic, value);
    SetStyle(style);
}

// The whole style set is one attribute with one flag. Merge therefore replaces all style bits of
// the current font with those held here, not just the bit that was changed last.
void TXLSCmdFormatFont::SetStyle(TXc12FontStyles value) {
    FFont.SetStyle(value);
    SetAssigned(cffpStyle);
}

void TXLSCmdFormatFont::SetUnderline(TXc12Underline value) {
    FFont.SetUnderline(value);
    SetAssigned(cffpUnderline);
}

void TXLSCmdFormatFont::SetSubSuperscript(TXc12SubSuperscript value) {
    FFont.SetSubSuperscript(value);
    SetAssigned(cffpSubSuperscript);
}

void TXLSCmdFormatFont::SetCharset(int32_t value) {
    FFont.SetCharset(value);
    SetAssigned(cffpCharset);
}

// Resets values only. The flags stay, which is why Clear and Assign also call ClearAssigned.
void TXLSCmdFormatFont::SetDefault() {
    FFont.Assign(*FFonts->GetDefaultFont());
}

void TXLSCmdFormatFont::ClearAssigned() {
    std::fill(std::begin(FAssigneds), std::end(FAssigneds), false);
    SetOwnerStated(FOwner, TXLSCmdFormat::caFont, false);
}

void TXLSCmdFormatFont::Clear() {
    SetDefault();
    // Replaces the colour just taken from the default font with the automatic one. The flags are
    // lowered after this, as the last step, so nothing set on the way remains stated.
    FColor.Clear();
    ClearAssigned();
}

// States the attributes in which the given font differs from the default font, so that a later
// Merge carries over those differences. The flags must be cleared first, or statements from an
// earlier use would be mixed in.
void TXLSCmdFormatFont::Assign(const TXc12Font& font) {
    ClearAssigned();
    SetDefault();
    const TXc12Font& def = *FFonts->GetDefaultFont();
    if (font.GetName() != def.GetName()) SetName(font.GetName());
    if (font.GetSize() != def.GetSize()) SetSize(font.GetSize());
    const TXc12WorkbookColors& colors = Colors();
    // Compares the resolved RGB values, not the stored colours, so a theme colour and a plain RGB
    // colour that look the same count as equal. Only the flag is raised; the value comes with the
    // last Assign.
    if (Xc12ColorToRGB(font.GetColor(), 0, colors) != Xc12ColorToRGB(def.GetColor(), 0, colors))
        SetAssigned(cffpColor);
    TXc12FontStyles bits = Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsItalic);
    if ((font.GetStyle() & bits) != (def.GetStyle() & bits)) SetAssigned(cffpStyle);
    // Called whether or not the underline differs from the default, so after Assign the underline
    // is stated and the owner's font flag is up, even for a font equal to the default.
    SetUnderline(font.GetUnderline() != xulNone ? xulSingle : xulNone);
    // Copies every value of the font, replacing what the setters above stored; the flags they
    // raised stay and decide which values Merge uses.
    FFont.Assign(font);
}

// Starts from the full current font and lays the stated attributes over it. With only the size
// stated as 14, an Arial 10 bold font becomes Arial 14 bold.
void TXLSCmdFormatFont::Merge(const TXc12Font& current, TXc12Font& result) const {
    const TXc12Font& s = FFont;
    result.Assign(current);
    if (FAssigneds[cffpName]) result.SetName(s.GetName());
    if (FAssigneds[cffpSize]) result.SetSize(s.GetSize());
    if (FAssigneds[cffpColor]) result.SetColor(s.GetColor());
    if (FAssigneds[cffpStyle]) result.SetStyle(s.GetStyle());
    if (FAssigneds[cffpUnderline]) result.SetUnderline(s.GetUnderline());
    if (FAssigneds[cffpSubSuperscript]) result.SetSubSuperscript(s.GetSubSuperscript());
    if (FAssigneds[cffpCharset]) result.SetCharset(s.GetCharset());
    // The attributes were changed after Assign, so a hash taken over from the current font would
    // no longer match the contents when an equal shared font is looked up.
    result.FHashvalid = false;
}

// Fill.

TXLSCmdFormatFill::TXLSCmdFormatFill(TXLSCmdFormat* owner, TXc12Fills* fills,
                                     const TXc12WorkbookColors* colors)
    : FOwner(owner), FFills(fills),
      FBgColor(&FFill.GetPFgColor(), colors, [this] { BgColorChanged(); }),
      FPatColor(&FFill.GetPBgColor(), colors, [this] { PatColorChanged(); }) {
    // The cell's background colour is bound to the fill's foreground colour and the pattern colour
    // to its background colour, because a solid pattern is painted entirely in the foreground
    // colour.
    Clear();
}

void TXLSCmdFormatFill::Stated(bool value) {
    SetOwnerStated(FOwner, TXLSCmdFormat::caFill, value);
}

void TXLSCmdFormatFill::BgColorChanged() {
    FAssigneds[fgColor] = true;
    // With no pattern a colour would not show, so the fill becomes solid, and SetPatternStyle
    // raises the category flag itself. A pattern chosen earlier is kept.
    if (FFill.GetPatternType() == efpNone)
        SetPatternStyle(efpSolid);
    else
        Stated(true);
}

void TXLSCmdFormatFill::PatColorChanged() {
    // States both colours and the pattern together, so Merge takes the complete fill from here and
    // nothing of the current fill shows through.
    FAssigneds[fgColor] = FAssigneds[bgColor] = FAssigneds[pattern] = true;
    Stated(true);
}

void TXLSCmdFormatFill::SetPatternStyle(TXc12FillPattern value) {
    FFill.SetPatternType(value);
    FAssigneds[pattern] = true;
    Stated(true);
}

void TXLSCmdFormatFill::SetNoColor(bool value) {
    FNoColor = value;
    Stated(true);
}

void TXLSCmdFormatFill::Clear() {
    std::fill(std::begin(FAssigneds), std::end(FAssigneds), false);
    // Assigned directly to the fill and not through the colour settings, so no change callback
    // runs and the flags just lowered stay down.
    FFill.Assign(*FFills->DefaultFill());
    FNoColor = false;
    Stated(false);
}

// Attributes are taken one by one: a fill with only fgColor stated keeps the pattern and the
// background colour of the current one.
void TXLSCmdFormatFill::Merge(const TXc12Fill& current, TXc12Fill& result) const {
    result.Assign(current);
    if (FAssigneds[fgColor]) result.SetFgColor(FFill.GetFgColor());
    if (FAssigneds[bgColor]) result.SetBgColor(FFill.GetBgColor());
    if (FAssigneds[pattern]) result.SetPatternType(FFill.GetPatternType());
    result.FHashvalid = false;
}

// Border.

TXLSCmdFormatBorder::TXLSCmdFormatBorder(TXLSCmdFormat* owner, const TXc12Borders* borders,
                                         const TXc12WorkbookColors* colors)
    : FOwner(owner), FStyleBorders(borders), FCmdColor(&FColor, colors) {
    Clear();
}

void TXLSCmdFormatBorder::Stated(bool value) {
    SetOwnerStated(FOwner, TXLSCmdFormat::caBorder, value);
}

// Takes a snapshot of the present colour and style, so both must be chosen before the side is set;
// later changes do not reach sides already set. This is how one command can give different sides
// different lines.
void TXLSCmdFormatBorder::SetSide(TCmdBorderSide side, bool value) {
    FSides[side] = value ? ctsTrue : ctsFalse;
    FBorders[side].FColor = FColor;
    FBorders[side].FStyle = FStyle;
    Stated(true);
}

void TXLSCmdFormatBorder::Preset(TCmdBorderSidePreset preset) {
    switch (preset) {
    case cbspNone:
        // Every side, diagonals included, is stated as false, which removes existing lines on
        // merging. That differs from Clear, after which existing lines are left alone.
        for (int32_t s = 0; s < CMD_BORDER_SIDES; ++s)
            SetSide(TCmdBorderSide(s), false);
        break;
    case cbspOutlineAndInside:
    case cbspOutline:
        for (TCmdBorderSide s : {cbsLeft, cbsTop, cbsRight, cbsBottom})
            SetSide(s, true);
        // The outline stops here; cbspOutlineAndInside goes on into the inside lines. Neither of
        // them touches the diagonals.
        if (preset == cbspOutline) break;
        [[fallthrough]];
    case cbspInside:
        SetSide(cbsInsideVert, true);
        SetSide(cbsInsideHoriz, true);
        break;
    }
}

void TXLSCmdFormatBorder::Clear() {
    // FBorders needs no reset: it is read only for sides in state ctsTrue, and SetSide fills the
    // entry whenever it sets that state.
    std::fill(std::begin(FSides), std::end(FSides), ctsUnassigned);
    // The starting colour and style for the next sides come from the left edge of the default
    // border.
    const TXc12BorderPr& left = *FStyleBorders->DefaultBorder()->Edge(0);
    FColor = left.FColor;
    FStyle = left.FStyle;
    Stated(false);
}

// Collects only the sides stated to be drawn; a side stated as false is left out just like one
// never stated.
TCmdBorderSides TXLSCmdFormatBorder::TrueSides() const {
    TCmdBorderSides sides = 0;
    for (int32_t s = 0; s < CMD_BORDER_SIDES; ++s)
        if (FSides[s] == ctsTrue) sides |= CmdSideBit(TCmdBorderSide(s));
    return sides;
}

void TXLSCmdFormatBorder::MergeSide(TCmdBorderSide side, const TXc12BorderPr& current,
                                    TXc12BorderPr& result) const {
    // Three states are needed because "remove the line" and "leave the line alone" are different
    // requests: false clears the edge, unassigned copies the current one.
    switch (FSides[side]) {
    case ctsTrue:
        result.Assign(FBorders[side]);
        // A colour alone recolours an existing line and keeps its style.
        if (FBorders[side].FColor.ColorType != exctAuto && current.FStyle != cbsNone)
            result.FStyle = current.FStyle;
        break;
    case ctsFalse:
        result.Clear();
        break;
    case ctsUnassigned:
        result.Assign(current);
        break;
    }
}

// The positions tell which edges of the cell lie on the target's outline and which lie inside it.
// Only sides named there are considered; the other edges keep what Assign copied from the current
// border.
void TXLSCmdFormatBorder::Merge(const TXc12Border& current, TXc12Border& result,
                                TCmdBorderSides positions) const {
    result.Assign(current);
    auto in = [positions](TCmdBorderSide s) { return (positions & CmdSideBit(s)) != 0; };
    if (in(cbsLeft)) MergeSide(cbsLeft, current.FLeft, result.FLeft);
    if (in(cbsTop)) MergeSide(cbsTop, current.FTop, result.FTop);
    if (in(cbsRight)) MergeSide(cbsRight, current.FRight, result.FRight);
    if (in(cbsBottom)) MergeSide(cbsBottom, current.FBottom, result.FBottom);
    // An inside line is written as the bottom edge of the cell above it, never as the top edge of
    // the one below. A cell that also has cbsBottom lies on the outline, where the outline's
    // bottom side decides instead.
    if (in(cbsInsideHoriz) && !in(cbsBottom))
        MergeSide(cbsInsideHoriz, current.FBottom, result.FBottom);
    // The same rule for columns: the line between two columns goes to the right edge of the left
    // cell, and a cell on the outer right edge is left to the outline.
    if (in(cbsInsideVert) && !in(cbsRight)) MergeSide(cbsInsideVert, current.FRight, result.FRight);
    if (in(cbsDiagLeft)) {
        MergeSide(cbsDiagLeft, current.FDiagonal, result.FDiagonal);
        result.FOptions |= uint8_t(1u << ecboDiagonalDown);
    }
    if (in(cbsDiagRight)) {
        MergeSide(cbsDiagRight, current.FDiagonal, result.FDiagonal);
        result.FOptions |= uint8_t(1u << ecboDiagonalUp);
    }
    result.FHashvalid = false;
}

// Number format.

namespace {

struct TCurrencyData {
    int32_t LCID;
    const char16_t* Symbol;
    int32_t Position; // 0 before, 1 after, 2 before with a blank, 3 after with a blank
};

// The currency of the process's locale; an empty symbol when it has none.
TCurrencyData ProcessCurrency() {
    TCurrencyData data{0, u"", 0};
    // The returned data holds a bare pointer into this string, so it must outlive the call. The
    // next call overwrites it, so a caller that keeps the symbol has to copy it, as BuildFormat
    // does.
    static UnicodeString symbol;
    const std::lconv* conv = std::localeconv();
    // A program that never called setlocale runs in the "C" locale, whose currency symbol is
    // empty, and so gets no currency here.
    if (!conv || !conv->currency_symbol || !*conv->currency_symbol) return data;
    symbol = win::utf8_to_wide(conv->currency_symbol);
    // Only the value 1 counts as yes. An unspecified setting, which the C library reports as
    // CHAR_MAX, therefore puts the symbol after the number without a blank.
    bool before = conv->p_cs_precedes == 1, blank = conv->p_sep_by_space == 1;
    data.Symbol = symbol.c_str();
    data.Position = before ? (blank ? 2 : 0) : (blank ? 3 : 1);
    return data;
}

} // namespace

TXLSCmdFormatNumber::TXLSCmdFormatNumber(TXLSCmdFormat* owner, TXc12NumberFormats* numFmts,
                                         TXLSErrorManager* errors)
    : FOwner(owner), FNumFmts(numFmts), FErrors(errors) {
    Clear();
    FDecimals = -1;
}

void TXLSCmdFormatNumber::Stated(bool value) {
    SetOwnerStated(FOwner, TXLSCmdFormat::caNumber, value);
}

void TXLSCmdFormatNumber::SetFormat(const UnicodeString& code) {
    FNumFmt = code;
    FAssigned = true;
    Stated(true);
}

void TXLSCmdFormatNumber::SetDecimals(int32_t value) {
    FDecimals = value;
    Rebuild();
}
void TXLSCmdFormatNumber::SetThousands(bool value) {
    FThousands = value;
    Rebuild();
}
void TXLSCmdFormatNumber::SetNegColor(uint32_t value) {
    // The colours have red in the low byte, so 0x0000FF is red and 0xFF0000 is blue. Only colours
    // that BuildFormat can name in a format section are accepted; any other raises before anything
    // is stored, so the earlier colour stays.
    switch (value) {
    case 0x000000:
    case 0x0000FF:
    case 0x008000:
    case 0x00FFFF:
    case 0x800080:
    case 0xFF0000:
    case 0xFF00FF:
    case 0xFFFFFF:
    case XLS_NO_NEG_COLOR:
        break;
    default:
        throw VURORException("Invalid negative color");
    }
    FNegColor = value;
    Rebuild();
}
void TXLSCmdFormatNumber::SetNegColorSign(bool value) {
    FNegColorSign = value;
    Rebuild();
}
// A negative value means no currency, 0 the currency of the process's locale, and a positive one
// the locale with that LCID.
void TXLSCmdFormatNumber::SetCurrencySymbolLCID(int32_t value) {
    FCurrencyLCID = value;
    UnicodeString symbol;
    int32_t position = 0;
    // The lookup only checks that the locale is known, and its results are dropped; BuildFormat
    // asks again. An unknown locale gives a warning when there is an error manager, but the value
    // is kept.
    if (value > 0 && !XLSLocaleCurrency(value, symbol, position) && FErrors)
        FErrors->Warning(XLSIntToStr(value), kErrUnknownCurrencyLocale);
    Rebuild();
}
void TXLSCmdFormatNumber::SetPercentage(bool value) {
    FPercentage = value;
    Rebuild();
}
void TXLSCmdFormatNumber::SetFractions(TXLSNumFmtFractions value) {
    FFractions = value;
    Rebuild();
}
void TXLSCmdFormatNumber::SetScientific(bool value) {
    FScientific = value;
    Rebuild();
}

void TXLSCmdFormatNumber::Clear() {
    FNumFmt = FNumFmts->DefaultNumFmt()->GetValue();
    FAssigned = false;
    FDecimals = 0;
    FThousands = false;
    FNegColor = XLS_NO_NEG_COLOR;
    FNegColorSign = false;
    // Not 0, because 0 already selects the currency of the process's locale.
    FCurrencyLCID = -1;
    FPercentage = false;
    FFractions = xnffNone;
    FScientific = false;
    Stated(false);
}

// Builds the format code from the stated details. The special kinds return early in the order
// percentage, scientific, fractions, so with one of them thousands, negative colour and currency
// have no effect.
UnicodeString TXLSCmdFormatNumber::BuildFormat() const {
    UnicodeString decimals = u"0";
    // Two decimals give "0.00"; zero or a negative count leaves "0".
    if (FDecimals > 0) decimals = u"0." + UnicodeString(size_t(FDecimals), u'0');
    if (FPercentage) return decimals + u"%";
    if (FScientific) return decimals + u"E+00";
    // Indexed by the enum value, so the order of the entries must follow the enum. The backslash
    // before some question marks keeps two of them and a slash from being read as a trigraph,
    // which would turn into a backslash.
    static const char16_t* const fractions[] = {
        u"",          u"#\" \"?/?", u"#\" \"?\?/??", u"#\" \"??\?/???", u"#\" \"?/2",
        u"#\" \"?/4", u"#\" \"?/8", u"#\" \"?/16",   u"#\" \"?/10",     u"#\" \"?/100"};
    if (FFractions > xnffNone && FFractions <= xnffAsHundredths) return fractions[FFractions];

    // The prefix ends where the decimals begin with their own 0, so two decimals with thousands
    // become "#,##0.00".
    UnicodeString code = (FThousands ? u"#,##" : u"") + decimals;
    if (FNegColor != XLS_NO_NEG_COLOR) {
        // This initial section also serves 0x000000, which has no case of its own below.
        const char16_t* section = u";[Black]";
        switch (FNegColor) {
        case 0x0000FF:
            section = u";[Red]";
            break;
        case 0x008000:
            section = u";[Green]";
            break;
        case 0x00FFFF:
            section = u";[Yellow]";
            break;
        case 0x800080:
            section = u";[Purple]";
            break;
        case 0xFF0000:
            section = u";[Blue]";
            break;
        case 0xFF00FF:
            section = u";[Fuchsia]";
            break;
        case 0xFFFFFF:
            section = u";[White]";
            break;
        default:
            break;
        }
        code =
            FNegColorSign ? code + u"_ " + section + u"\\-" + code + u"\\ " : code + section + code;
    }
    UnicodeString symbol;
    int32_t position = 0;
    if (FCurrencyLCID == 0) {
        TCurrencyData currency = ProcessCurrency();
        symbol = currency.Symbol;
        position = currency.Position;
    } else if (FCurrencyLCID > 0) {
        XLSLocaleCurrency(FCurrencyLCID, symbol, position);
    }
    if (!symbol.empty()) {
        // One character behind a backslash (after a blank the blank takes
        // the backslash); a longer symbol quoted, as its letters and points
        // would read as format characters.
        UnicodeString single = u"\\" + symbol;
        if (symbol.size() > 1) {
            single = u"\"";
            for (char16_t c : symbol)
                single += c == u'"' ? UnicodeString(u"\"\\\"\"") : UnicodeString(1, c);
            single += u"\"";
            symbol = single;
        }
        switch (position) {
        case 0:
            code = single + code;
            break;
        case 1:
            code = code + single;
            break;
        case 2:
            code = single + u" " + code;
            break;
        default:
            code = code + u"\\ " + symbol;
            break;
        }
    }
    return code;
}

// Alignment.

TXLSCmdFormatAlignment::TXLSCmdFormatAlignment(TXLSCmdFormat* owner, TXc12XFs* xfs)
    : FOwner(owner), FXFs(xfs) {
    Clear();
}

void TXLSCmdFormatAlignment::Stated(Attr attr) {
    FAssigneds[attr] = true;
    SetOwnerStated(FOwner, TXLSCmdFormat::caAlignment, true);
}

// The option is the bit in the shared option byte, attr the flag of its own that Merge checks.
// Keeping them apart lets an option be stated as off.
void TXLSCmdFormatAlignment::SetOption(TXc12AlignmentOption option, Attr attr, bool value) {
    SetBit(Alignment().FOptions, option, value);
    Stated(attr);
}

void TXLSCmdFormatAlignment::SetHorizontal(TXc12HorizAlignment value) {
    Alignment().FHorizAlignment = value;
    Stated(aHoriz);
}
void TXLSCmdFormatAlignment::SetVertical(TXc12VertAlignment value) {
    Alignment().FVertAlignment = value;
    Stated(aVert);
}
void TXLSCmdFormatAlignment::SetIndent(int32_t value) {
    // A negative indent is ignored, and an indent stated earlier stays in force.
    if (value < 0) return;
    Alignment().FIndent = value;
    Stated(aIndent);
}
void TXLSCmdFormatAlignment::SetJustifyDistributed(bool value) {
    SetOption(foJustifyLastLine, aJustify, value);
}
void TXLSCmdFormatAlignment::SetWrapText(bool value) {
    SetOption(foWrapText, aWrap, value);
}
void TXLSCmdFormatAlignment::SetShrinkToFit(bool value) {
    SetOption(foShrinkToFit, aShrink, value);
}
void TXLSCmdFormatAlignment::SetMergeCells(bool value) {
    FMergeCells = value;
    Stated(aMerge);
}
void TXLSCmdFormatAlignment::SetRotation(int32_t value) {
    Alignment().FRotation = std::clamp(value, -180, 180);
    Stated(aRotation);
}
void TXLSCmdFormatAlignment::SetTextDirection(TXc12ReadOrder value) {
    Alignment().FReadingOrder = value;
    Stated(aDirection);
}

void TXLSCmdFormatAlignment::Clear() {
    std::fill(std::begin(FAssigneds), std::end(FAssigneds), false);
    // Restores the values from the default format, so an attribute stated later does not sit
    // beside leftovers of an earlier edit.
    Alignment().Assign(FXFs->DefaultXF()->GetAlignment());
    SetOwnerStated(FOwner, TXLSCmdFormat::caAlignment, false);
}

void TXLSCmdFormatAlignment::Merge(const TXc12CellAlignment& current,
                                   TXc12CellAlignment& result) const {
    const TXc12CellAlignment& s = Alignment();
    result.Assign(current);
    // The byte is built anew from the three options below, so a bit must be listed there to
    // survive the merge.
    result.FOptions = 0;
    result.FHorizAlignment = FAssigneds[aHoriz] ? s.FHorizAlignment : current.FHorizAlignment;
    result.FVertAlignment = FAssigneds[aVert] ? s.FVertAlignment : current.FVertAlignment;
    result.FIndent = FAssigneds[aIndent] ? s.FIndent : current.FIndent;
    const std::pair<TXc12AlignmentOption, Attr> options[] = {
        {foJustifyLastLine, aJustify}, {foWrapText, aWrap}, {foShrinkToFit, aShrink}};
    for (auto [option, attr] : options) {
        // The choice is made per option: with only wrapping stated, the wrap bit comes from the
        // setting, while the justify and shrink bits come from the current alignment.
        const TXc12CellAlignment& from = FAssigneds[attr] ? s : current;
        SetBit(result.FOptions, option, from.FOptions & (1u << option));
    }
    result.FRotation = FAssigneds[aRotation] ? s.FRotation : current.FRotation;
    result.FReadingOrder = FAssigneds[aDirection] ? s.FReadingOrder : current.FReadingOrder;
    result.FHashValid = false;
}

// Protection.

TXLSCmdFormatProtection::TXLSCmdFormatProtection(TXLSCmdFormat* owner, TXc12XFs* xfs)
    : FOwner(owner), FXFs(xfs) {
    Clear();
}

void TXLSCmdFormatProtection::Stated(bool value) {
    SetOwnerStated(FOwner, TXLSCmdFormat::caProtection, value);
}

void TXLSCmdFormatProtection::SetLocked(bool value) {
    FAssignLocked = value ? ctsTrue : ctsFalse;
    Stated(true);
}

void TXLSCmdFormatProtection::SetHidden(bool value) {
    FAssignHidden = value ? ctsTrue : ctsFalse;
    Stated(true);
}

void TXLSCmdFormatProtection::Clear() {
    // Unassigned is kept apart from false so that a command which says nothing about locking
    // leaves each cell as it is, while SetLocked(false) unlocks it.
    FAssignLocked = FAssignHidden = ctsUnassigned;
    FXF.SetProtection(FXFs->DefaultXF()->GetProtection());
    Stated(false);
}

TXc12CellProtections TXLSCmdFormatProtection::Merge(TXc12CellProtections current) const {
    TXc12CellProtections result = 0;
    auto merge = [&](TCmdTriState state, TXc12CellProtection p) {
        uint8_t bit = uint8_t(Xc12ProtectionBit(p));
        // A bit is set when stated true, or when unstated and already present. A locked cell with
        // only hidden stated true ends up locked and hidden; with locked stated false as well,
        // only hidden remains.
        if (state == ctsTrue || (state == ctsUnassigned && (current & bit))) result |= bit;
    };
    merge(FAssignHidden, cpHidden);
    merge(FAssignLocked, cpLocked);
    return result;
}
