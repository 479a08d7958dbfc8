#pragma once
// The settings of a format command, one object per category of formatting:
// font, fill, border, number format, alignment and protection, plus the
// colour object the first three use. Each setting remembers, attribute by
// attribute, what the caller stated; its merge writes the combined category
// into the command's scratch format: a stated attribute replaces the value
// of the format being changed, an unstated one keeps it. Every setting
// raises and lowers its category's flag in the owning command (FOwner),
// which runs only the merges of flagged categories; a setting made without
// a command raises no flag.
#include <cstdint>
#include <functional>
#include <memory>

#include "workbook/model/Xc12DataStyleSheet5.h"

class TFont; // platform/vcl/core/graphics.h
class TXLSCmdFormat;

enum TCmdTriState : int32_t { ctsTrue, ctsFalse, ctsUnassigned };

// Where a cell lies on the edges of the whole target of a command.
// cbsInsideHoriz: the cell's bottom edge is an inside line of the target;
// cbsInsideVert: its right edge is one.
enum TCmdBorderSide : int32_t {
    cbsTop,
    cbsLeft,
    cbsRight,
    cbsBottom,
    cbsInsideHoriz,
    cbsInsideVert,
    cbsDiagLeft,
    cbsDiagRight
};
using TCmdBorderSides = uint8_t; // bit n = TCmdBorderSide n
constexpr TCmdBorderSides CmdSideBit(TCmdBorderSide side) {
    return uint8_t(1u << side);
}
constexpr int32_t CMD_BORDER_SIDES = 8;

enum TCmdBorderSidePreset : int32_t { cbspNone, cbspOutline, cbspInside, cbspOutlineAndInside };

enum TXLSNumFmtFractions : int32_t {
    xnffNone,
    xnffOneDigit,
    xnffTwoDigits,
    xnffThreeDigits,
    xnffAsHalves,
    xnffAsQuarters,
    xnffAsEights,
    xnffAsSixtheenths,
    xnffAsTenths,
    xnffAsHundredths
};

enum TCmdFmtFontProp : int32_t {
    cffpName,
    cffpSize,
    cffpColor,
    cffpStyle,
    cffpUnderline,
    cffpSubSuperscript,
    cffpCharset
};
constexpr int32_t CMD_FONT_PROPS = 7;

// No colour for negative numbers (TXLSCmdFormatNumber::SetNegColor).
constexpr uint32_t XLS_NO_NEG_COLOR = 0x20000000;

// Edits one colour record owned by another setting; a change calls the
// notification, when there is one.
class TXLSCmdFormatColor {
public:
    TXLSCmdFormatColor(TXc12Color* color, const TXc12WorkbookColors* colors,
                       std::function<void()> changed = {})
        : FColor(color), FColors(colors), FChanged(std::move(changed)) {}

    // Automatic, without notification.
    void Clear();
    const TXc12Color& GetColor() const { return *FColor; }
    void SetColor(const TXc12Color& color);
    // 0x00RRGGBB; 0 for automatic.
    uint32_t GetRGB() const;
    void SetRGB(uint32_t rgb);
    // 0x00BBGGRR, the platform's colour order.
    uint32_t GetTColor() const;
    void SetTColor(uint32_t color);
    // The palette index of an indexed colour, else xcAutomatic.
    TXc12IndexColor GetIndexColor() const;
    void SetIndexColor(TXc12IndexColor index);
    // The tint is clamped to -1..1; always notifies.
    void SetTheme(TXc12ClrSchemeColor theme, double tint);
    // The colour picker's swatch: theme colour 0..9 (light 1 .. accent 6) and
    // tint row 0..5 (none, lighter 80, 60 and 40 percent, darker 25 and 50
    // percent), both clamped; always notifies.
    void ExcelSwatch(int32_t color, int32_t tintRow);

private:
    void Changed() {
        if (FChanged) FChanged();
    }

    TXc12Color* FColor;                 // borrowed
    const TXc12WorkbookColors* FColors; // borrowed
    std::function<void()> FChanged;
};

class TXLSCmdFormatFont {
public:
    // fonts: the style sheet's fonts (the default font, and its colours).
    TXLSCmdFormatFont(TXLSCmdFormat* owner, TXc12Fonts* fonts);

    // A name that is empty after trimming blanks is ignored.
    void SetName(const UnicodeString& name);
    const UnicodeString& GetName() const { return FFont.GetName(); }
    void SetSize(double points);
    double GetSize() const { return FFont.GetSize(); }
    void SetBold(bool value);
    bool GetBold() const { return FFont.GetStyle() & Xc12FontStyleBit(xfsBold); }
    void SetItalic(bool value);
    bool GetItalic() const { return FFont.GetStyle() & Xc12FontStyleBit(xfsItalic); }
    void SetStyle(TXc12FontStyles value);
    TXc12FontStyles GetStyle() const { return FFont.GetStyle(); }
    void SetUnderline(TXc12Underline value);
    TXc12Underline GetUnderline() const { return FFont.GetUnderline(); }
    void SetSubSuperscript(TXc12SubSuperscript value);
    TXc12SubSuperscript GetSubSuperscript() const { return FFont.GetSubSuperscript(); }
    void SetCharset(int32_t value);
    int32_t GetCharset() const { return FFont.GetCharset(); }
    TXLSCmdFormatColor& Color() { return FColor; }

    // The scratch font becomes the default font; nothing is stated.
    void SetDefault();
    void ClearAssigned();
    void Clear();
    // States what differs from the default font (the colour compared as
    // RGB) and always the underline (single or none); the scratch font then
    // becomes a copy of font, so that a stated style carries its whole set.
    void Assign(const TXc12Font& font);
    // The same for a platform font: its name, whole-point size, colour (a
    // system or default colour counts as the default font's), bold and
    // italic when they differ; the underline always.
    void Assign(const TFont& font);
    // The scratch font to a platform font: character set, name, size rounded
    // to whole points, bold, italic, underline (of any kind), strike-out and
    // the colour in the platform's 0x00BBGGRR order.
    void CopyToTFont(TFont& font) const;

    bool Assigned(TCmdFmtFontProp prop) const { return FAssigneds[prop]; }
    // The font merge: stated properties from the scratch font, the others
    // from current.
    void Merge(const TXc12Font& current, TXc12Font& result) const;

    TXLSCmdFormat* FOwner; // borrowed, may be nullptr
    TXc12Fonts* FFonts;    // borrowed

private:
    void SetAssigned(TCmdFmtFontProp prop);
    const TXc12WorkbookColors& Colors() const;

    TXc12Font FFont;
    TXLSCmdFormatColor FColor;
    bool FAssigneds[CMD_FONT_PROPS] = {};
};

class TXLSCmdFormatFill {
public:
    // fills: the style sheet's fills (the default fill); colors: its colours.
    TXLSCmdFormatFill(TXLSCmdFormat* owner, TXc12Fills* fills, const TXc12WorkbookColors* colors);

    // The colour a solid fill paints (the fill's foreground colour). Stating
    // it on a fill without a pattern makes the pattern solid.
    TXLSCmdFormatColor& BgColor() { return FBgColor; }
    // The second colour of a pattern (the fill's background colour); stating
    // it states the pattern and the foreground colour too.
    TXLSCmdFormatColor& PatColor() { return FPatColor; }
    void SetPatternStyle(TXc12FillPattern value);
    TXc12FillPattern GetPatternStyle() const { return FFill.GetPatternType(); }
    // The command gives the cells the default fill (no colour).
    void SetNoColor(bool value);
    bool GetNoColor() const { return FNoColor; }
    void Clear();

    // The fill merge: stated foreground colour, background colour and
    // pattern from the scratch fill, the others from current.
    void Merge(const TXc12Fill& current, TXc12Fill& result) const;

    TXLSCmdFormat* FOwner; // borrowed, may be nullptr
    TXc12Fills* FFills;    // borrowed

private:
    enum { fgColor, bgColor, pattern };
    void BgColorChanged();
    void PatColorChanged();
    void Stated(bool value);

    TXc12Fill FFill;
    TXLSCmdFormatColor FBgColor;
    TXLSCmdFormatColor FPatColor;
    bool FNoColor = false;
    bool FAssigneds[3] = {};
};

class TXLSCmdFormatBorder {
public:
    // borders: the style sheet's borders (the default border); colors: its
    // colours.
    TXLSCmdFormatBorder(TXLSCmdFormat* owner, const TXc12Borders* borders,
                        const TXc12WorkbookColors* colors);

    // The line style and colour that the next side statements take.
    void SetStyle(TXc12CellBorderStyle value) { FStyle = value; }
    TXc12CellBorderStyle GetStyle() const { return FStyle; }
    TXLSCmdFormatColor& Color() { return FCmdColor; }
    // States the side: true draws it with the current style and colour,
    // false removes it.
    void SetSide(TCmdBorderSide side, bool value);
    bool GetSide(TCmdBorderSide side) const { return FSides[side] == ctsTrue; }
    void Preset(TCmdBorderSidePreset preset);
    void Clear();
    // The sides stated as true.
    TCmdBorderSides TrueSides() const;

    // The border merge for a cell with the position set positions.
    void Merge(const TXc12Border& current, TXc12Border& result, TCmdBorderSides positions) const;

    TXLSCmdFormat* FOwner; // borrowed, may be nullptr

private:
    void MergeSide(TCmdBorderSide side, const TXc12BorderPr& current, TXc12BorderPr& result) const;
    void Stated(bool value);

    const TXc12Borders* FStyleBorders; // borrowed: the style sheet's borders
    TXc12CellBorderStyle FStyle = cbsNone;
    TXc12Color FColor;
    TXLSCmdFormatColor FCmdColor;
    TXc12BorderPr FBorders[CMD_BORDER_SIDES];
    TCmdTriState FSides[CMD_BORDER_SIDES];
};

// The currency symbol of a locale identifier and where it stands (0 before
// the amount, 1 after it, 2 before with a blank, 3 after with a blank);
// false for an identifier no locale has.
bool XLSLocaleCurrency(int32_t lcid, UnicodeString& symbol, int32_t& position);
// How many locale identifiers XLSLocaleCurrency knows.
int32_t XLSLocaleCurrencyCount();

class TXLSErrorManager;

class TXLSCmdFormatNumber {
public:
    // numFmts: the style sheet's number formats (the default format);
    // errors, when given, hears of a currency locale nobody knows.
    TXLSCmdFormatNumber(TXLSCmdFormat* owner, TXc12NumberFormats* numFmts,
                        TXLSErrorManager* errors = nullptr);

    void SetFormat(const UnicodeString& code);
    const UnicodeString& GetFormat() const { return FNumFmt; }
    bool Assigned() const { return FAssigned; }
    // Each of these stores its value and states the format code built from
    // all number settings.
    void SetDecimals(int32_t value);
    void SetThousands(bool value);
    // 0x00BBGGRR: black, red, green, yellow, purple, blue, fuchsia, white or
    // XLS_NO_NEG_COLOR; any other value raises "Invalid negative color".
    void SetNegColor(uint32_t value);
    void SetNegColorSign(bool value);
    // -1 no currency, 0 the process's currency, else a locale identifier; a
    // locale identifier nobody knows gives no symbol and warning 3015. A
    // symbol of one character goes into the code behind a backslash (or
    // behind the escaped blank after the amount), a longer one in double
    // quotes (so that the letters and points of "kr." or "CHF" are no format
    // characters).
    void SetCurrencySymbolLCID(int32_t value);
    void SetPercentage(bool value);
    void SetFractions(TXLSNumFmtFractions value);
    void SetScientific(bool value);
    void Clear();

    // The format code the number settings give.
    UnicodeString BuildFormat() const;

    TXLSCmdFormat* FOwner;          // borrowed, may be nullptr
    TXc12NumberFormats* FNumFmts; // borrowed

private:
    void Rebuild() { SetFormat(BuildFormat()); }
    void Stated(bool value);

    TXLSErrorManager* FErrors; // borrowed, may be nullptr
    UnicodeString FNumFmt;
    int32_t FDecimals = -1;
    bool FThousands = false;
    uint32_t FNegColor = XLS_NO_NEG_COLOR;
    bool FNegColorSign = false;
    int32_t FCurrencyLCID = -1;
    bool FPercentage = false;
    TXLSNumFmtFractions FFractions = xnffNone;
    bool FScientific = false;
    bool FAssigned = false;
};

class TXLSCmdFormatAlignment {
public:
    // xfs: the style sheet's cell formats (the default format's alignment).
    TXLSCmdFormatAlignment(TXLSCmdFormat* owner, TXc12XFs* xfs);

    void SetHorizontal(TXc12HorizAlignment value);
    TXc12HorizAlignment GetHorizontal() const { return Alignment().FHorizAlignment; }
    void SetVertical(TXc12VertAlignment value);
    TXc12VertAlignment GetVertical() const { return Alignment().FVertAlignment; }
    // A negative indent is ignored.
    void SetIndent(int32_t value);
    int32_t GetIndent() const { return Alignment().FIndent; }
    void SetJustifyDistributed(bool value);
    bool GetJustifyDistributed() const { return Option(foJustifyLastLine); }
    void SetWrapText(bool value);
    bool GetWrapText() const { return Option(foWrapText); }
    void SetShrinkToFit(bool value);
    bool GetShrinkToFit() const { return Option(foShrinkToFit); }
    // Kept for the caller; it enters no format.
    void SetMergeCells(bool value);
    bool GetMergeCells() const { return FMergeCells; }
    // Clamped to -180..180.
    void SetRotation(int32_t value);
    int32_t GetRotation() const { return Alignment().FRotation; }
    void SetTextDirection(TXc12ReadOrder value);
    TXc12ReadOrder GetTextDirection() const { return Alignment().FReadingOrder; }
    void Clear();

    void Merge(const TXc12CellAlignment& current, TXc12CellAlignment& result) const;

    TXLSCmdFormat* FOwner; // borrowed, may be nullptr
    TXc12XFs* FXFs;        // borrowed
    // The scratch format whose alignment holds the stated values.
    TXc12XF FXF;

private:
    enum Attr {
        aHoriz,
        aVert,
        aIndent,
        aJustify,
        aWrap,
        aShrink,
        aMerge,
        aRotation,
        aDirection,
        aCount
    };
    const TXc12CellAlignment& Alignment() const { return FXF.GetAlignment(); }
    TXc12CellAlignment& Alignment() { return FXF.GetAlignment(); }
    bool Option(TXc12AlignmentOption option) const {
        return Alignment().FOptions & (1u << option);
    }
    void SetOption(TXc12AlignmentOption option, Attr attr, bool value);
    void Stated(Attr attr);

    bool FMergeCells = false;
    bool FAssigneds[aCount] = {};
};

class TXLSCmdFormatProtection {
public:
    // xfs: the style sheet's cell formats (the default format's protection).
    TXLSCmdFormatProtection(TXLSCmdFormat* owner, TXc12XFs* xfs);

    void SetLocked(bool value);
    void SetHidden(bool value);
    // As stated; unstated, as the scratch format has it (the default
    // format's protection, which the cells keep).
    bool GetLocked() const { return Get(FAssignLocked, cpLocked); }
    bool GetHidden() const { return Get(FAssignHidden, cpHidden); }
    void Clear();

    TXc12CellProtections Merge(TXc12CellProtections current) const;

    TXLSCmdFormat* FOwner; // borrowed, may be nullptr
    TXc12XFs* FXFs;        // borrowed
    // The scratch format: the default format's protection (the setters
    // state tri-states, which the merge uses).
    TXc12XF FXF;

private:
    bool Get(TCmdTriState state, TXc12CellProtection p) const {
        return state == ctsUnassigned ? (FXF.GetProtection() & Xc12ProtectionBit(p)) != 0
                                      : state == ctsTrue;
    }
    void Stated(bool value);

    TCmdTriState FAssignLocked = ctsUnassigned;
    TCmdTriState FAssignHidden = ctsUnassigned;
};
