// Diagnostic texts of style items and the CSS rules of cell formats and fonts.
#include <charconv>

#include "workbook/model/Xc12DataStyleSheet5.h"

namespace {

// Indexed directly by FPatternType in TXc12Fill::AsString, so the entries must stay in the order
// of the pattern values from efpNone to efpGray0625.
const char16_t* const kPatternNames[] = {
    u"None",           u"Solid",           u"MediumGray",    u"DarkGray",  u"LightGray",
    u"DarkHorizontal", u"DarkVertical",    u"DarkDown",      u"DarkUp",    u"DarkGrid",
    u"DarkTrellis",    u"LightHorizontal", u"LightVertical", u"LightDown", u"LightUp",
    u"LightGrid",      u"LightTrellis",    u"Gray125",       u"Gray0625"};

// Indexed by an edge's FStyle, from cbsNone to cbsSlantedDashDot; a new line style needs its name
// at the matching position.
const char16_t* const kBorderStyleNames[] = {u"None",
                                             u"Thin",
                                             u"Medium",
                                             u"Dashed",
                                             u"Dotted",
                                             u"Thick",
                                             u"Double",
                                             u"Hair",
                                             u"MediumDashed",
                                             u"DashDot",
                                             u"MediumDashDot",
                                             u"DashDotDot",
                                             u"MediumDashDotDot",
                                             u"SlantedDashDot"};

// Entry i names the edge that TXc12Border::Edge(i) returns, so both must keep the same order.
const char16_t* const kEdgeNames[] = {u"Left: ",     u"Top: ",        u"Right: ",   u"Bottom: ",
                                      u"Diagonal: ", u"Horizontal: ", u"Vertical: "};

// Ends the text with a lone carriage return, no line feed. Since each piece carries its own line
// end, the AsString methods can join nested texts by plain concatenation.
UnicodeString Line(int32_t indent, const UnicodeString& text) {
    return MakeIndent(indent) + text + u"\r";
}

// Fills the string from the right, one hex digit for every four bits, over a background of zeros.
// Short values are therefore padded and bits beyond the requested digits are dropped: 0x1A with 6
// digits gives "00001A".
UnicodeString Hex(uint32_t value, int digits, bool upper) {
    const char16_t* chars = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
    UnicodeString s(size_t(digits), u'0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        s[size_t(i)] = chars[value & 15];
    return s;
}

// std::to_chars ignores the locale, so the decimal separator is a point everywhere, which CSS
// sizes require. Fixed(11, 1) gives "11.0".
UnicodeString Fixed(double value, int decimals) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
    return UnicodeString(buf, res.ptr);
}

// A missing item gives -1, which cannot be mistaken for list position 0.
UnicodeString Pos(const TIndexObject* item) {
    return XLSIntToStr(item ? item->FIndex : -1);
}

// The colour as 0x00RRGGBB for CSS.
uint32_t CssColor(const TXc12Color& colour, const TXc12WorkbookColors& colors) {
    uint32_t value = Xc12ColorToRGB(colour, 0, colors);
    // Indexed and theme colours go through one more conversion, TColorToRGB; the other colour
    // types keep the value Xc12ColorToRGB returned.
    if (colour.ColorType == exctIndexed || colour.ColorType == exctTheme)
        value = TColorToRGB(value);
    // Drops the top byte, so that six hex digits hold the whole value.
    return value & 0xFFFFFF;
}

} // namespace

// Builds the text in three steps: width from the first switch, line kind from the second, then
// colour. CSS has fewer line kinds than the workbook, so several styles share one:
// cbsMediumDashDot in pure red becomes "1pt dashed #FF0000;", while cbsDashDot differs from it
// only in its ".5pt" width. The "none" result has no closing semicolon, unlike the others.
UnicodeString TXc12XF::GetCSSBorder(const TXc12BorderPr& edge, const TXc12WorkbookColors& colors) {
    if (edge.FStyle == cbsNone) return u"none";
    UnicodeString s;
    switch (edge.FStyle) {
    case cbsMedium:
    case cbsMediumDashed:
    case cbsMediumDashDot:
    case cbsMediumDashDotDot:
        s = u"1pt";
        break;
    case cbsThick:
    case cbsDouble:
        s = u"1.5pt";
        break;
    default:
        s = u".5pt";
    }
    switch (edge.FStyle) {
    case cbsThin:
    case cbsMedium:
    case cbsThick:
    case cbsHair:
        s += u" solid";
        break;
    case cbsDashed:
    case cbsMediumDashed:
    case cbsDashDot:
    case cbsMediumDashDot:
    case cbsSlantedDashDot:
        s += u" dashed";
        break;
    case cbsDotted:
    case cbsDashDotDot:
    case cbsMediumDashDotDot:
        s += u" dotted";
        break;
    // cbsDouble ends up here, as does a style value that has no case above.
    default:
        s += u" double";
    }
    // An automatic colour has no fixed RGB value, so the CSS system colour for window text is
    // written and the palette is not consulted.
    if (edge.FColor.ColorType == exctAuto)
        s += u" windowtext;";
    else
        s += u" #" + Hex(CssColor(edge.FColor, colors), 6, true) + u";";
    return s;
}

// Edges without a line are left out instead of being written as "none", so a thin automatic top
// edge alone gives "border-top:.5pt solid windowtext;". The result is empty when the XF has no
// border item. The two arrays run in parallel and must keep the same order.
UnicodeString TXc12XF::BordersAsCSS(const TXc12WorkbookColors& colors) const {
    UnicodeString s;
    if (!FBorder) return s;
    const TXc12BorderPr* edges[] = {&FBorder->FTop, &FBorder->FRight, &FBorder->FBottom,
                                    &FBorder->FLeft};
    const char16_t* names[] = {u"border-top:", u"border-right:", u"border-bottom:",
                               u"border-left:"};
    for (int i = 0; i < 4; ++i)
        if (edges[i]->FStyle != cbsNone) s += names[i] + GetCSSBorder(*edges[i], colors);
    return s;
}

// Prints the resolved ARGB value and the tint for every colour, then one line that depends on the
// type. For an RGB colour that line shows OrigRGB, a separate field from ARGB, so the two can be
// compared.
UnicodeString Xc12ColorAsString(int32_t indent, const TXc12Color& color) {
    UnicodeString s = Line(indent, u"ARGB: " + Hex(color.ARGB, 8, true));
    s += Line(indent, u"Tint: " + Fixed(color.Tint, 2));
    s += Line(indent, u"Color type:");
    switch (color.ColorType) {
    case exctAuto:
        return s + Line(indent, u"Auto");
    case exctIndexed:
        return s + Line(indent, u"Indexed: " + XLSIntToStr(color.Indexed));
    case exctRgb:
        return s + Line(indent, u"RGB: " + Hex(color.OrigRGB, 8, true));
    case exctTheme:
        return s + Line(indent, u"Theme: " + XLSIntToStr(color.Theme));
    default:
        return s + Line(indent, u"!UNASSIGNED!");
    }
}

// An empty format text is shown as "@", so the line is never blank.
UnicodeString TXc12NumberFormat::AsString(int32_t indent) const {
    return Line(indent, FValue.empty() ? UnicodeString(u"@") : FValue);
}

UnicodeString TXc12Fill::AsString(int32_t indent) const {
    if (FGradientFill) return Line(indent, u"[Gradient - not shown]");
    UnicodeString s = Line(indent, u"Pattern:");
    // A pattern value outside the table is shown as entry 0, which keeps the array index in range.
    int32_t p = FPatternType >= efpNone && FPatternType <= efpGray0625 ? FPatternType : 0;
    s += Line(indent + 1, kPatternNames[p]);
    s += Line(indent, u"Foreground color:") + Xc12ColorAsString(indent + 1, FFgColor);
    s += Line(indent, u"Background color:") + Xc12ColorAsString(indent + 1, FBgColor);
    return s;
}

// Settings that are zero or unset are omitted, so the number of lines varies from font to font;
// name, size and colour are always printed.
UnicodeString TXc12Font::AsString(int32_t indent) const {
    static const char16_t* const kStyles[] = {u"Bold",   u"Italic",   u"StrikeOut", u"Outline",
                                              u"Shadow", u"Condense", u"Extend"};
    static const char16_t* const kUnderlines[] = {u"", u"Single", u"Double", u"SingleAccount",
                                                  u"DoubleAccount"};
    UnicodeString s = Line(indent, u"Name   : " + FName);
    s += Line(indent, u"Size   : " + XLSFloatToStr(FSize));
    if (FCharset != 0) s += Line(indent, u"CharSet: " + XLSIntToStr(FCharset));
    if (FFamily != 0) s += Line(indent, u"Family : " + XLSIntToStr(FFamily));
    if (FStyle) {
        s += Line(indent, u"Style  :");
        // Bit i of FStyle selects name i: a value of 5 has bits 0 and 2 set and prints Bold and
        // StrikeOut.
        for (int i = 0; i < 7; ++i)
            if (FStyle & (1u << i)) s += Line(indent + 1, kStyles[i]);
    }
    // The range test keeps the index inside kUnderlines and also skips xulNone, so the empty first
    // entry is never printed.
    if (FUnderline > xulNone && FUnderline <= xulDoubleAccount)
        s += Line(indent, UnicodeString(u"Underline: ") + kUnderlines[FUnderline]);
    if (FSubSuperscript == xssSuperscript) s += Line(indent, u"SubSuperscript: Superscript");
    if (FSubSuperscript == xssSubscript) s += Line(indent, u"SubSuperscript: Subscript");
    if (FScheme == efsMajor) s += Line(indent, u"Scheme : Major");
    if (FScheme == efsMinor) s += Line(indent, u"Scheme : Minor");
    s += Line(indent, u"Color  :") + Xc12ColorAsString(indent + 1, FColor);
    return s;
}

// Gives an empty string for a border with no options and no lines, because edges with cbsNone are
// skipped.
UnicodeString TXc12Border::AsString(int32_t indent) const {
    static const char16_t* const kOptions[] = {u"DiagonalDown", u"DiagonalUp", u"Outline"};
    UnicodeString s;
    if (FOptions) {
        s += Line(indent, u"Options: ");
        for (int i = 0; i < 3; ++i)
            if (FOptions & (1u << i)) s += Line(indent + 1, kOptions[i]);
    }
    for (int32_t i = 0; i < 7; ++i) {
        const TXc12BorderPr* edge = Edge(i);
        if (edge->FStyle == cbsNone) continue;
        // As with fill patterns, a style value outside the table falls back to entry 0.
        int32_t st =
            edge->FStyle >= cbsNone && edge->FStyle <= cbsSlantedDashDot ? edge->FStyle : 0;
        s += Line(indent, kEdgeNames[i]);
        s += Line(indent + 1, UnicodeString(u"Style: ") + kBorderStyleNames[st]);
        s += Line(indent + 1, u"Color: ") + Xc12ColorAsString(indent + 2, edge->FColor);
    }
    return s;
}

// Each part is printed as its list position followed by its own text one level deeper. A null part
// shows position -1 and no details.
UnicodeString TXc12XF::AsString(int32_t indent) const {
    UnicodeString s = Line(indent, u"This XF: " + Pos(this));
    s += Line(indent, u"NumberFormat: " + Pos(FNumFmt));
    if (FNumFmt) s += FNumFmt->AsString(indent + 1);
    s += Line(indent, u"Font: " + Pos(FFont));
    if (FFont) s += FFont->AsString(indent + 1);
    s += Line(indent, u"Fill: " + Pos(FFill));
    if (FFill) s += FFill->AsString(indent + 1);
    s += Line(indent, u"Border: " + Pos(FBorder));
    if (FBorder) s += FBorder->AsString(indent + 1);
    s += Line(indent, u"Alignment: ") + FAlignment.AsString(indent + 1);
    // The parent is shown by position only; its contents are not expanded, so the text does not
    // grow with the chain of parents.
    if (FXF) s += Line(indent, u"XF: " + Pos(FXF));
    if (FProtection) {
        s += Line(indent, u"Protection:");
        if (FProtection & Xc12ProtectionBit(cpLocked)) s += Line(indent + 1, u"Locked");
        if (FProtection & Xc12ProtectionBit(cpHidden)) s += Line(indent + 1, u"Hidden");
    }
    if (FQuotePrefix) s += Line(indent, u"QuotePrfix: True");
    if (FPivotButton) s += Line(indent, u"PivotButton: True");
    return s;
}

UnicodeString TXc12Font::CSSSelector() const {
    // Widened to 64 bits before adding one, so the largest position cannot overflow. Position 0
    // gives "Font1".
    return u"Font" + XLSIntToStr(int64_t(FIndex) + 1);
}

UnicodeString TXc12Font::AsCSS(bool withSelector) const {
    const TXc12WorkbookColors* colors = &Xc12DefaultColors();
    // A font in a style sheet's font list uses that workbook's palette and theme colours. A font
    // with no owner, or with an owner of another type, keeps the default colours.
    if (auto* fonts = dynamic_cast<TXc12Fonts*>(FOwner)) colors = &fonts->FSheet->Colors();
    UnicodeString s;
    if (withSelector) s += CSSSelector() + u" {";
    s += u"font-family:" + FName + u";";
    s += u"font-size:" + Fixed(FSize, 1) + u"pt;";
    s += u"color:#" + Hex(CssColor(FColor, *colors), 6, false) + u";";
    if (FStyle & Xc12FontStyleBit(xfsBold)) s += u"font-weight:bold;";
    if (FStyle & Xc12FontStyleBit(xfsItalic)) s += u"font-style:italic;";
    if (withSelector) s += u"}";
    return s;
}

UnicodeString TXc12XF::CSSSelector() const {
    return u"xf" + XLSIntToStr(int64_t(FIndex) + 1);
}

// Joins the pieces in a fixed order: font, borders, background, then horizontal and vertical
// alignment. Parts that are null add nothing, so an XF without parts still gives a complete rule
// with its selector and braces.
UnicodeString TXc12XF::AsCSS(const TXc12WorkbookColors& colors) const {
    UnicodeString s = CSSSelector() + u" {";
    // Font 0 is the default font of the list, so formats that use it get no font properties in
    // their rule.
    if (FFont && FFont->FIndex != 0) s += FFont->AsCSS(false);
    s += BordersAsCSS(colors);
    if (FFill) {
        // The background is taken from the fill's foreground colour, which is the colour a solid
        // pattern shows. Automatic colours, whether by type or as the index xcAutomatic, write no
        // background.
        const TXc12Color& fg = FFill->FFgColor;
        if (fg.ColorType != exctAuto && !(fg.ColorType == exctIndexed && fg.Indexed == xcAutomatic))
            s += u"background: #" + Hex(CssColor(fg, colors), 6, true) + u";";
    }
    // text-align has fewer values than the workbook, so centre-across and distributed are both
    // written as center. Alignments without a case write nothing and leave the choice to the page.
    switch (FAlignment.FHorizAlignment) {
    case chaLeft:
        s += u" text-align:left;";
        break;
    case chaCenter:
    case chaCenterContinuous:
    case chaDistributed:
        s += u" text-align:center;";
        break;
    case chaRight:
        s += u" text-align:right;";
        break;
    case chaJustify:
        s += u" text-align:justify;";
        break;
    default:
        break;
    }
    if (FFont && FFont->FSubSuperscript == xssSuperscript) {
        s += u" vertical-align:sup;";
    } else if (FFont && FFont->FSubSuperscript == xssSubscript) {
        s += u" vertical-align:sub;";
    } else {
        // Reached only when the font is neither superscript nor subscript: both settings use the
        // vertical-align property, and the font's takes precedence. Justified is written as top
        // and distributed as middle; alignments without a case write nothing.
        switch (FAlignment.FVertAlignment) {
        case cvaTop:
        case cvaJustify:
            s += u" vertical-align:top;";
            break;
        case cvaCenter:
        case cvaDistributed:
            s += u" vertical-align:middle;";
            break;
        default:
            break;
        }
    }
    return s + u"}";
}
