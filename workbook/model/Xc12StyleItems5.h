#pragma once
// The value records cell formats are made of: fonts, pattern and gradient
// fills, borders, number formats (with the built-in formats), cell alignment
// and the style sheet's colour entries. Every item compares by value (Equal)
// and copies by value (Assign); the style sheet finds and shares them.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "workbook/model/Xc12Colors5.h"
#include "workbook/model/Xc12Common5.h"

enum TXc12FontStyle : int32_t {
    xfsBold,
    xfsItalic,
    xfsStrikeOut,
    xfsOutline,
    xfsShadow,
    xfsCondense,
    xfsExtend
};
using TXc12FontStyles = uint8_t; // bit n = TXc12FontStyle n
constexpr TXc12FontStyles Xc12FontStyleBit(TXc12FontStyle s) {
    return uint8_t(1u << s);
}

enum TXc12Underline : int32_t { xulNone, xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount };
enum TXc12SubSuperscript : int32_t { xssNone, xssSuperscript, xssSubscript };
enum TXc12FontScheme : int32_t { efsNone, efsMajor, efsMinor };
enum TXc12FillPattern : int32_t {
    efpNone,
    efpSolid,
    efpMediumGray,
    efpDarkGray,
    efpLightGray,
    efpDarkHorizontal,
    efpDarkVertical,
    efpDarkDown,
    efpDarkUp,
    efpDarkGrid,
    efpDarkTrellis,
    efpLightHorizontal,
    efpLightVertical,
    efpLightDown,
    efpLightUp,
    efpLightGrid,
    efpLightTrellis,
    efpGray125,
    efpGray0625
};
enum TXc12GradientFillType : int32_t { gftLinear, gftPath };
enum TXc12GradientFillCorners : int32_t { gfcLeft, gfcRight, gfcTop, gfcBottom };
enum TXc12CellBorderStyle : int32_t {
    cbsNone,
    cbsThin,
    cbsMedium,
    cbsDashed,
    cbsDotted,
    cbsThick,
    cbsDouble,
    cbsHair,
    cbsMediumDashed,
    cbsDashDot,
    cbsMediumDashDot,
    cbsDashDotDot,
    cbsMediumDashDotDot,
    cbsSlantedDashDot
};
enum TXc12CellBorderOption : int32_t { ecboDiagonalDown, ecboDiagonalUp, ecboOutline };
using TXc12CellBorderOptions = uint8_t;
enum TXc12HorizAlignment : int32_t {
    chaGeneral,
    chaLeft,
    chaCenter,
    chaRight,
    chaFill,
    chaJustify,
    chaCenterContinuous,
    chaDistributed
};
enum TXc12VertAlignment : int32_t { cvaTop, cvaCenter, cvaBottom, cvaJustify, cvaDistributed };
enum TXc12AlignmentOption : int32_t { foWrapText, foShrinkToFit, foJustifyLastLine };
using TXc12AlignmentOptions = uint8_t;
enum TXc12ReadOrder : int32_t { xroContextDependent, xroLeftToRight, xroRightToLeft };

// Texts of the built-in number formats, ids 0..49 (empty where none).
extern const char16_t* const ExcelStandardNumFormats[50];

class TXc12Fonts;
class TFont; // platform/vcl/core/graphics.h

// A font as a Windows log font describes it: the fields a font fills in
// (the others of the record stay zero on every platform).
struct TXc12LogFont {
    int32_t lfHeight = 0; // twips: the size x 20
    int32_t lfWeight = 0; // 700 bold, 400 otherwise
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    char16_t lfFaceName[32] = {}; // at most 31 characters, then zeros
};

class TXc12Font : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;
    UnicodeString AsString(int32_t indent) const override;

    const UnicodeString& GetName() const { return FName; }
    void SetName(const UnicodeString& value);
    int32_t GetCharset() const { return FCharset; }
    void SetCharset(int32_t value);
    int32_t GetFamily() const { return FFamily; }
    void SetFamily(int32_t value);
    TXc12FontStyles GetStyle() const { return FStyle; }
    void SetStyle(TXc12FontStyles value);
    TXc12Underline GetUnderline() const { return FUnderline; }
    void SetUnderline(TXc12Underline value);
    TXc12SubSuperscript GetSubSuperscript() const { return FSubSuperscript; }
    void SetSubSuperscript(TXc12SubSuperscript value);
    TXc12Color GetColor() const { return FColor; }
    TXc12Color& GetPColor() { return FColor; }
    void SetColor(const TXc12Color& value);
    double GetSize() const { return FSize; }
    // Font 0 of a font list with a size above 0 makes the list measure the
    // standard font again.
    void SetSize(double points);
    TXc12FontScheme GetScheme() const { return FScheme; }
    void SetScheme(TXc12FontScheme value);

    void Use() { IncRef(); }
    void Clear();
    void Assign(const TXc12Font& source);
    // The log-font height of the font at the given pixels per inch: negative
    // pixels of whole points (10.5 points at 96 give -13, 11 give -15).
    int32_t LogFontHeight(int32_t pixelsPerInch) const;
    // The log font of this font (height in twips, rounded half to even;
    // underline only for a single one) and its colour's ARGB word.
    void CopyToLOGFONT(TXc12LogFont& lf, uint32_t& colour) const;
    // The platform font of this font: name, charset, whole points, bold,
    // italic, underline (any kind), strike-out and the colour's RGB as a
    // platform colour. Defined beside the format command's font setting
    // (workbook/api/XLSCmdFormatValues5_font.cpp), which hands its font over
    // the same way.
    void CopyToTFont(TFont& font) const;
    // Whether the platform font is this font: none is when this one has a
    // shadow, is condensed or extended, or has another underline than a
    // single one; otherwise the names (ignoring case), the character sets,
    // bold, italic, a single underline and strike-out, no sub- or
    // superscript, an RGB colour of the platform font's RGB and the platform
    // font's whole points equal to the size. Defined beside CopyToTFont.
    bool EqualTFont(const TFont& font) const;
    // Pixel width of the widest digit of this font, measured as the style
    // sheet measures font 0.
    int32_t Width() const;

    // "Font" + (position + 1).
    UnicodeString CSSSelector() const;
    UnicodeString AsCSS(bool withSelector) const;

    UnicodeString FName;
    int32_t FCharset = 0;
    int32_t FFamily = 0;
    TXc12FontStyles FStyle = 0;
    TXc12Underline FUnderline = xulNone;
    TXc12SubSuperscript FSubSuperscript = xssNone;
    TXc12Color FColor;
    double FSize = 0;
    TXc12FontScheme FScheme = efsNone;
    // The styles a differential format states, on or off: one that turns
    // bold off for the cells of its rule holds xfsBold here and not in
    // FStyle. Always 0 for the fonts of cells.
    TXc12FontStyles FStylesStated = 0;
    // Whether a differential format states its baseline position
    // (<vertAlign val="baseline"/>), its scheme none (<scheme val="none"/>) or
    // no underline (<u val="none"/>): such a format is written with what it
    // stated. Always false for the fonts of cells.
    bool FSubSuperscriptStated = false;
    bool FSchemeStated = false;
    bool FUnderlineStated = false;
};

struct TXc12GradientStop {
    TXc12Color FColor;
    double FPosition = 0;

    TXc12Color GetColor() const { return FColor; }
    void SetColor(const TXc12Color& value) { FColor = value; }
    double GetPosition() const { return FPosition; }
    void SetPosition(double value) { FPosition = value; }
};

class TXc12GradientStopList {
public:
    TXc12GradientStop& Add();
    TXc12GradientStop& Add(const TXc12Color& colour, double position);
    TXc12GradientStop& GetItems(int32_t index);
    const TXc12GradientStop& GetItems(int32_t index) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }
    // Same count, equal colours and positions within 1e-6.
    bool Equal(const TXc12GradientStopList& other) const;

private:
    std::vector<TXc12GradientStop> FItems;
};

// A gradient of a fill; owned by its fill, never in a list.
class TXc12GradientFill : public TXLSStyleObject {
public:
    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;

    void Clear();
    void Assign(const TXc12GradientFill& source);

    TXc12GradientStopList& GetStops() { return FStops; }
    const TXc12GradientStopList& GetStops() const { return FStops; }
    TXc12GradientFillType GetGradientType() const { return FGradientType; }
    void SetGradientType(TXc12GradientFillType value) { FGradientType = value; }
    double GetDegree() const { return FDegree; }
    void SetDegree(double value) { FDegree = value; }
    double GetLeft() const { return FLeft; }
    double GetRight() const { return FRight; }
    double GetTop() const { return FTop; }
    double GetBottom() const { return FBottom; }
    // The edge setters also mark the edge as given.
    void SetLeft(double value);
    void SetRight(double value);
    void SetTop(double value);
    void SetBottom(double value);
    bool GetCorners(TXc12GradientFillCorners corner) const { return FCorners & (1u << corner); }
    void SetCorners(TXc12GradientFillCorners corner, bool value);

    TXc12GradientStopList FStops;
    TXc12GradientFillType FGradientType = gftLinear;
    double FDegree = 0, FLeft = 0, FRight = 0, FTop = 0, FBottom = 0;
    uint8_t FCorners = 0;
};

class TXc12Fill : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;
    UnicodeString AsString(int32_t indent) const override;

    bool GetIsGradientFill() const { return FGradientFill != nullptr; }
    void SetIsGradientFill(bool value);
    TXc12GradientFill* GetGradientFill() const { return FGradientFill.get(); }
    // The fill takes the gradient over (a pattern fill again for none).
    void SetGradientFill(std::unique_ptr<TXc12GradientFill> value) {
        FGradientFill = std::move(value);
    }
    TXc12FillPattern GetPatternType() const { return FPatternType; }
    void SetPatternType(TXc12FillPattern value) { FPatternType = value; }
    TXc12Color GetFgColor() const { return FFgColor; }
    TXc12Color GetBgColor() const { return FBgColor; }
    TXc12Color& GetPFgColor() { return FFgColor; }
    TXc12Color& GetPBgColor() { return FBgColor; }
    void SetFgColor(const TXc12Color& value) { FFgColor = value; }
    void SetBgColor(const TXc12Color& value) { FBgColor = value; }

    void Clear();
    void Assign(const TXc12Fill& source);

    std::unique_ptr<TXc12GradientFill> FGradientFill;
    TXc12FillPattern FPatternType = efpNone;
    TXc12Color FFgColor;
    TXc12Color FBgColor;
    // Whether a differential format states its pattern (patternType="none"
    // included): written with what it stated. Always false for the fills
    // of cells.
    bool FPatternTypeStated = false;
};

// One edge of a border.
struct TXc12BorderPr {
    TXc12Color FColor;
    TXc12CellBorderStyle FStyle = cbsNone;

    void Clear();
    void Assign(const TXc12BorderPr& source);
    bool Equal(const TXc12BorderPr& other) const;
    uint32_t Hash() const;
    // The plain colour, 0 for automatic.
    uint32_t GetColorRGB(const TXc12WorkbookColors& colors = Xc12DefaultColors()) const;
    void SetColorRGB(uint32_t rgb);
    TXc12Color GetColor() const { return FColor; }
    void SetColor(const TXc12Color& value) { FColor = value; }
    TXc12CellBorderStyle GetStyle() const { return FStyle; }
    void SetStyle(TXc12CellBorderStyle value) { FStyle = value; }
};

class TXc12Border : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;
    UnicodeString AsString(int32_t indent) const override;

    TXc12CellBorderOptions GetOptions() const { return FOptions; }
    void SetOptions(TXc12CellBorderOptions value) { FOptions = value; }
    void Clear();
    void Assign(const TXc12Border& source);
    // The seven edges in the order left, top, right, bottom, diagonal,
    // horizontal, vertical.
    TXc12BorderPr* Edge(int32_t i);
    const TXc12BorderPr* Edge(int32_t i) const;
    // Each edge by name; a setter copies the edge's colour and line style.
    TXc12BorderPr* GetLeft() { return &FLeft; }
    TXc12BorderPr* GetTop() { return &FTop; }
    TXc12BorderPr* GetRight() { return &FRight; }
    TXc12BorderPr* GetBottom() { return &FBottom; }
    TXc12BorderPr* GetDiagonal() { return &FDiagonal; }
    TXc12BorderPr* GetHorizontal() { return &FHorizontal; }
    TXc12BorderPr* GetVertical() { return &FVertical; }
    void SetLeft(const TXc12BorderPr& value) { FLeft.Assign(value); }
    void SetTop(const TXc12BorderPr& value) { FTop.Assign(value); }
    void SetRight(const TXc12BorderPr& value) { FRight.Assign(value); }
    void SetBottom(const TXc12BorderPr& value) { FBottom.Assign(value); }
    void SetDiagonal(const TXc12BorderPr& value) { FDiagonal.Assign(value); }
    void SetHorizontal(const TXc12BorderPr& value) { FHorizontal.Assign(value); }
    void SetVertical(const TXc12BorderPr& value) { FVertical.Assign(value); }

    TXc12CellBorderOptions FOptions = 0;
    TXc12BorderPr FLeft, FTop, FRight, FBottom, FDiagonal, FHorizontal, FVertical;
};

// A number format; its id is its list position.
class TXc12NumberFormat : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;
    UnicodeString AsString(int32_t indent) const override;

    const UnicodeString& GetValue() const { return FValue; }
    void SetValue(const UnicodeString& value) { FValue = value; }
    // Copies the text unless this format is locked.
    void Assign(const TXc12NumberFormat& source);
    // True when the writer must write the format: a built-in id with another
    // text than its built-in one, or any other id with a text.
    bool Assigned() const;
    bool IsDate() const { return FIndex >= 14 && FIndex <= 17; }
    bool IsTime() const { return FIndex >= 18 && FIndex <= 21; }
    bool IsDateTime() const { return FIndex >= 14 && FIndex <= 22; }
    // A flag kept with the format; nothing sets or reads it.
    bool GetIsDateTime() const { return FIsDateTime; }
    void SetIsDateTime(bool value) { FIsDateTime = value; }
    // A built-in id whose text came from a file.
    bool GetStdRedefined() const { return FStdRedefined; }
    void SetStdRedefined(bool value) { FStdRedefined = value; }

    UnicodeString FValue;
    bool FIsDateTime = false;
    bool FStdRedefined = false;
};

// Alignment of one cell format (owned by exactly one XF or DXF).
class TXc12CellAlignment {
public:
    void Assign(const TXc12CellAlignment& source);
    bool Equal(const TXc12CellAlignment& other) const;
    uint32_t HashKey();
    bool IsWrapText() const;
    UnicodeString AsString(int32_t) const { return {}; }

    // The seven values; a setter makes the hash be computed again.
    TXc12HorizAlignment GetHorizAlignment() const { return FHorizAlignment; }
    void SetHorizAlignment(TXc12HorizAlignment value) { Set(FHorizAlignment, value); }
    TXc12VertAlignment GetVertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TXc12VertAlignment value) { Set(FVertAlignment, value); }
    int32_t GetRotation() const { return FRotation; }
    void SetRotation(int32_t value) { Set(FRotation, value); }
    TXc12AlignmentOptions GetOptions() const { return FOptions; }
    void SetOptions(TXc12AlignmentOptions value) { Set(FOptions, value); }
    int32_t GetIndent() const { return FIndent; }
    void SetIndent(int32_t value) { Set(FIndent, value); }
    int32_t GetRelativeIndent() const { return FRelativeIndent; }
    void SetRelativeIndent(int32_t value) { Set(FRelativeIndent, value); }
    TXc12ReadOrder GetReadingOrder() const { return FReadingOrder; }
    void SetReadingOrder(TXc12ReadOrder value) { Set(FReadingOrder, value); }

    TXc12HorizAlignment FHorizAlignment = chaGeneral;
    TXc12VertAlignment FVertAlignment = cvaBottom;
    int32_t FRotation = 0;
    TXc12AlignmentOptions FOptions = 0;
    int32_t FIndent = 0;
    int32_t FRelativeIndent = 0;
    TXc12ReadOrder FReadingOrder = xroContextDependent;
    // Whether a differential format states its vertical alignment (bottom
    // included): written with what it stated. Always false for cells.
    bool FVertAlignmentStated = false;
    uint32_t FHash = 0;
    bool FHashValid = false;

private:
    template <class T> void Set(T& field, T value) {
        field = value;
        FHashValid = false;
    }
};

// One of the most recently used colours.
class TXc12ColorObj : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;
    void CalcHash() override { FHash = Xc12ColorHash(FColor); }
    bool Equal(const TXLSStyleObject& other) const override;
    TXc12Color GetColor() const { return FColor; }
    TXc12Color& GetPColor() { return FColor; }
    void Assign(const TXc12ColorObj& source) { FColor = source.FColor; }

    TXc12Color FColor;
};

// One entry of the workbook's indexed palette as read.
class TXc12IndexColorObj : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;
    void CalcHash() override { FHash = FRGB; }
    bool Equal(const TXLSStyleObject& other) const override;
    uint32_t GetRGB() const { return FRGB; }
    void SetRGB(uint32_t value) { FRGB = value; }
    void Assign(const TXc12IndexColorObj& source) { FRGB = source.FRGB; }

    uint32_t FRGB = 0;
};

// Upper case by the locale's mapping (Latin, Greek and Cyrillic letters), for
// names compared ignoring case.
UnicodeString Xc12UpperCase(UnicodeStringView text);
bool Xc12SameTextIgnoreCase(UnicodeStringView a, UnicodeStringView b);
// The diagnostic text of a colour, used by the items' AsString.
UnicodeString Xc12ColorAsString(int32_t indent, const TXc12Color& color);

// One font run of a formatted string: the 0-based index of the first
// character it formats and the font (an item of the style sheet's fonts).
struct TXc12FontRun {
    int32_t Index = 0;
    int32_t Reserved = 0;
    TXc12Font* Font = nullptr;
};
static_assert(sizeof(TXc12FontRun) == 16, "a font run is 16 bytes");
