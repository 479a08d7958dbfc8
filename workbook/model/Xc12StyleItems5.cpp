/*
 * Compares, hashes, copies and clears the records a cell format is built from, and holds the texts
 * of the built-in number formats. CalcHash condenses an item's fields into FHash, and different
 * contents can give the same number, so Equal has the last word. Equal casts its argument without
 * a check, so both items must be of the same class. Font setters, and the Clear and Assign of
 * fonts, fills and borders, drop FHashvalid to mark the stored hash as stale. Fonts also reach
 * through their owning list: font 0 triggers a new measurement there, and Width takes the sheet's
 * metrics from it.
 */
#include "workbook/model/Xc12StyleItems5.h"

#include <algorithm>
#include <cmath>

#include "platform/win/logical_compare.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

// The position in the table is the format id, so entries cannot be moved or dropped: 9 is "0%", 14
// "m/d/yy", 49 "@". IsDate, IsTime and IsDateTime test the same ids by range. The backslash in
// entry 13 keeps two question marks and a slash from being read as a trigraph; the text itself
// holds no backslash.
const char16_t* const ExcelStandardNumFormats[50] = {
    u"",
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"",
    u"",
    u"",
    u"",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"# ?/?",
    u"# ?\?/??",
    u"m/d/yy",
    u"d-mmm-y",
    u"d-mmm",
    u"mmmm-yy",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"h:mm",
    u"h:mm:SS",
    u"m/d/yy h:mm",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"",
    u"_(#,##0_);(#,##0)",
    u"_(#,##0_);[Red](#,##0)",
    u"_(#,##0.00_);(#,##0.00)",
    u"_(#,##0.00_);[Red](#,##0.00)",
    u"",
    u"",
    u"",
    u"",
    u"mm:ss",
    u"[h]:mm:ss",
    u"mm:ss.0",
    u"# #0.0E+0",
    u"@",
};

// Maps one UTF-16 unit at a time, so the length stays the same and no letter grows into two.
UnicodeString Xc12UpperCase(UnicodeStringView text) {
    UnicodeString out(text);
    for (char16_t& c : out)
        c = win::to_upper(c);
    return out;
}

bool Xc12SameTextIgnoreCase(UnicodeStringView a, UnicodeStringView b) {
    // Since mapping works unit by unit, texts of different lengths cannot match. The loop then
    // maps case just for units that differ, and builds no upper-case copies.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && win::to_upper(a[i]) != win::to_upper(b[i])) return false;
    return true;
}

// Fonts.

void TXc12Font::CalcHash() {
    // A plain sum that wraps at 32 bits and ignores order: the names "AB" and "BA" add the same
    // amount. The four Stated fields are left out, so fonts that differ just there share a hash
    // and are told apart by Equal.
    uint32_t h = 0;
    for (char16_t c : FName)
        h += c;
    h += uint32_t(FCharset) + uint32_t(FFamily) + FStyle + uint32_t(FUnderline) +
         uint32_t(FSubSuperscript) + Xc12ColorHash(FColor);
    // The size counts in hundredths of a point: 10.5 adds 1050. Sizes 10.001 and 10.002 both add
    // 1000, though Equal, which compares sizes exactly, keeps them apart.
    h += uint32_t(XLSRound(FSize * 100));
    h += uint32_t(FScheme);
    FHash = h;
}

bool TXc12Font::Equal(const TXLSStyleObject& other) const {
    const auto& f = static_cast<const TXc12Font&>(other);
    return Xc12SameTextIgnoreCase(FName, f.FName) && FCharset == f.FCharset &&
           FFamily == f.FFamily && FStyle == f.FStyle && FUnderline == f.FUnderline &&
           FSubSuperscript == f.FSubSuperscript && Xc12ColorEqual(FColor, f.FColor) &&
           FSize == f.FSize && FScheme == f.FScheme && FStylesStated == f.FStylesStated &&
           FSubSuperscriptStated == f.FSubSuperscriptStated && FSchemeStated == f.FSchemeStated &&
           FUnderlineStated == f.FUnderlineStated;
}

// Like the other font setters, this marks the hash as stale. Writing to the public field, or to
// the colour through GetPColor, leaves the flag as it was.
void TXc12Font::SetName(const UnicodeString& value) {
    FName = value;
    FHashvalid = false;
}
void TXc12Font::SetCharset(int32_t value) {
    FCharset = value;
    FHashvalid = false;
}
void TXc12Font::SetFamily(int32_t value) {
    FFamily = value;
    FHashvalid = false;
}
void TXc12Font::SetStyle(TXc12FontStyles value) {
    FStyle = value;
    FHashvalid = false;
}
void TXc12Font::SetUnderline(TXc12Underline value) {
    FUnderline = value;
    FHashvalid = false;
}
void TXc12Font::SetSubSuperscript(TXc12SubSuperscript value) {
    FSubSuperscript = value;
    FHashvalid = false;
}
void TXc12Font::SetColor(const TXc12Color& value) {
    FColor = value;
    FHashvalid = false;
}
void TXc12Font::SetScheme(TXc12FontScheme value) {
    FScheme = value;
    FHashvalid = false;
}

void TXc12Font::SetSize(double points) {
    FSize = points;
    FHashvalid = false;
    // Font 0 is the one the list measures as its standard font, so other positions need no new
    // measurement. The cast gives null for a font with no owner or another kind of owner, and then
    // nothing is measured.
    if (points > 0 && FIndex == 0) {
        if (auto* fonts = dynamic_cast<TXc12Fonts*>(FOwner)) fonts->CalcStdFontWidthHeight();
    }
}

void TXc12Font::Clear() {
    FName.clear();
    FCharset = 0;
    FFamily = 0;
    FStyle = 0;
    FUnderline = xulNone;
    FSubSuperscript = xssNone;
    // Just the kind of colour is reset; the other members of FColor keep their old values.
    FColor.ColorType = exctAuto;
    FSize = 0;
    FScheme = efsNone;
    FStylesStated = 0;
    FSubSuperscriptStated = false;
    FSchemeStated = false;
    FUnderlineStated = false;
    FHashvalid = false;
}

void TXc12Font::Assign(const TXc12Font& source) {
    // The list position and the owner are not copied, so a font that sits in a list keeps its
    // place there when it takes over another font's values.
    if (&source == this) return;
    FName = source.FName;
    FCharset = source.FCharset;
    FFamily = source.FFamily;
    FStyle = source.FStyle;
    FUnderline = source.FUnderline;
    FSubSuperscript = source.FSubSuperscript;
    FColor = source.FColor;
    FSize = source.FSize;
    FScheme = source.FScheme;
    FStylesStated = source.FStylesStated;
    FSubSuperscriptStated = source.FSubSuperscriptStated;
    FSchemeStated = source.FSchemeStated;
    FUnderlineStated = source.FUnderlineStated;
    FHashvalid = false;
}

int32_t TXc12Font::LogFontHeight(int32_t pixelsPerInch) const {
    int64_t twips = XLSRound(FSize * 20);
    // Without a usable resolution the result is the height in twips, and positive: 11 points give
    // 220. Callers can tell it from a pixel height by the sign.
    if (pixelsPerInch <= 0) return int32_t(twips);
    // Integer division drops the part of a point: 10.5 points are 210 twips and become 10 points
    // here.
    int64_t points = twips / 20;
    // MulDiv: the product scaled with rounding to nearest.
    int64_t num = points * pixelsPerInch;
    // Adding half of 72 before dividing rounds to the nearest pixel: 10 points at 96 give (960 +
    // 36) / 72 = 13, and 11 points give (1056 + 36) / 72 = 15.
    int64_t pixels = (num + 36) / 72;
    return -int32_t(pixels);
}

void TXc12Font::CopyToLOGFONT(TXc12LogFont& lf, uint32_t& colour) const {
    // Starting from a fresh record clears the face name, so what follows the copied characters is
    // zero even when the caller reuses a record.
    lf = TXc12LogFont();
    lf.lfCharSet = uint8_t(FCharset);
    // The array holds 32 units; stopping at 31 leaves the last one as the terminator. A name of 40
    // units loses its last 9.
    const size_t n = std::min<size_t>(FName.size(), 31);
    std::copy_n(FName.begin(), n, lf.lfFaceName);
    lf.lfHeight = int32_t(XLSRound(FSize * 20));
    lf.lfItalic = (FStyle & Xc12FontStyleBit(xfsItalic)) ? 1 : 0;
    lf.lfUnderline = FUnderline == xulSingle ? 1 : 0;
    lf.lfWeight = (FStyle & Xc12FontStyleBit(xfsBold)) ? 700 : 400;
    lf.lfStrikeOut = (FStyle & Xc12FontStyleBit(xfsStrikeOut)) ? 1 : 0;
    // The stored word is handed over whatever the colour's kind; no theme or palette lookup takes
    // place here.
    colour = FColor.ARGB;
}

int32_t TXc12Font::Width() const {
    // A font outside a font list falls back to the fixed metrics. One inside a list uses its
    // sheet's, so FSheet must be set by then.
    const TXLSFontMetrics* metrics = &TXLSFixedFontMetrics::Instance();
    if (auto* fonts = dynamic_cast<TXc12Fonts*>(FOwner)) metrics = &fonts->FSheet->Metrics();
    int32_t x = 0, y = 0;
    metrics->PixelsPerInchXY(x, y);
    // Just the vertical resolution is used; x is fetched because the call returns both.
    return metrics->MaxDigitWidth(FName, FSize, FStyle, y);
}

// Gradient stops.

TXc12GradientStop& TXc12GradientStopList::Add() {
    // The reference points into the vector, so it holds until the next Add or Clear. The same goes
    // for the other overload.
    return FItems.emplace_back();
}

TXc12GradientStop& TXc12GradientStopList::Add(const TXc12Color& colour, double position) {
    TXc12GradientStop& stop = FItems.emplace_back();
    stop.FColor = colour;
    stop.FPosition = position;
    return stop;
}

TXc12GradientStop& TXc12GradientStopList::GetItems(int32_t index) {
    // The check comes before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (index < 0 || index >= Count()) throw VURORException("List index out of bounds");
    return FItems[size_t(index)];
}

const TXc12GradientStop& TXc12GradientStopList::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) throw VURORException("List index out of bounds");
    return FItems[size_t(index)];
}

bool TXc12GradientStopList::Equal(const TXc12GradientStopList& other) const {
    if (Count() != other.Count()) return false;
    for (size_t i = 0; i < FItems.size(); ++i) {
        // Stops are compared position by position, so the same stops in another order count as
        // different.
        if (!Xc12ColorEqual(FItems[i].FColor, other.FItems[i].FColor)) return false;
        if (std::fabs(FItems[i].FPosition - other.FItems[i].FPosition) > 1e-6) return false;
    }
    return true;
}

// Gradients.

void TXc12GradientFill::CalcHash() {}

bool TXc12GradientFill::Equal(const TXLSStyleObject& other) const {
    const auto& g = static_cast<const TXc12GradientFill&>(other);
    // Positions and angles are doubles, so a difference of up to 1e-6 still counts as equal. The
    // corner marks take no part in the comparison.
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-6; };
    return FStops.Equal(g.FStops) && FGradientType == g.FGradientType && near(FDegree, g.FDegree) &&
           near(FLeft, g.FLeft) && near(FRight, g.FRight) && near(FTop, g.FTop) &&
           near(FBottom, g.FBottom);
}

void TXc12GradientFill::Clear() {
    FStops.Clear();
    FGradientType = gftLinear;
    FDegree = FLeft = FRight = FTop = FBottom = 0;
    FCorners = 0;
}

void TXc12GradientFill::Assign(const TXc12GradientFill& source) {
    if (&source == this) return;
    FStops = source.FStops;
    FGradientType = source.FGradientType;
    FDegree = source.FDegree;
    SetLeft(source.FLeft);
    SetRight(source.FRight);
    SetTop(source.FTop);
    SetBottom(source.FBottom);
}

void TXc12GradientFill::SetLeft(double value) {
    FLeft = value;
    SetCorners(gfcLeft, true);
}
void TXc12GradientFill::SetRight(double value) {
    FRight = value;
    SetCorners(gfcRight, true);
}
void TXc12GradientFill::SetTop(double value) {
    FTop = value;
    SetCorners(gfcTop, true);
}
void TXc12GradientFill::SetBottom(double value) {
    FBottom = value;
    SetCorners(gfcBottom, true);
}

void TXc12GradientFill::SetCorners(TXc12GradientFillCorners corner, bool value) {
    if (value)
        FCorners = uint8_t(FCorners | (1u << corner));
    else
        FCorners = uint8_t(FCorners & ~(1u << corner));
}

// Fills.

void TXc12Fill::CalcHash() {
    if (FGradientFill)
        FHash = FGradientFill->FHash;
    else
        FHash = Xc12ColorHash(FFgColor) + Xc12ColorHash(FBgColor) + uint32_t(FPatternType);
}

bool TXc12Fill::Equal(const TXLSStyleObject& other) const {
    const auto& f = static_cast<const TXc12Fill&>(other);
    // A gradient on one side alone makes the fills unequal. With one on both sides the gradients
    // decide, and the pattern and colours underneath are ignored.
    if (FGradientFill || f.FGradientFill) {
        if (!FGradientFill || !f.FGradientFill) return false;
        return FGradientFill->Equal(*f.FGradientFill);
    }
    return FPatternType == f.FPatternType && Xc12ColorEqual(FFgColor, f.FFgColor) &&
           Xc12ColorEqual(FBgColor, f.FBgColor) && FPatternTypeStated == f.FPatternTypeStated;
}

void TXc12Fill::SetIsGradientFill(bool value) {
    // Asking for a gradient again keeps the existing one with its stops. Passing false frees it,
    // so a pointer obtained from GetGradientFill is no longer valid.
    if (value && !FGradientFill)
        FGradientFill = std::make_unique<TXc12GradientFill>();
    else if (!value)
        FGradientFill.reset();
}

void TXc12Fill::Clear() {
    FGradientFill.reset();
    FPatternType = efpNone;
    FFgColor.ColorType = exctAuto;
    FBgColor.ColorType = exctAuto;
    FPatternTypeStated = false;
    FHashvalid = false;
}

void TXc12Fill::Assign(const TXc12Fill& source) {
    if (&source == this) return;
    if (source.FGradientFill) {
        // The gradient is copied into an object of this fill's own, never shared. This fill's
        // pattern and colours stay as they were, which Equal and CalcHash ignore while a gradient
        // is present.
        SetIsGradientFill(true);
        FGradientFill->Assign(*source.FGradientFill);
    } else {
        FGradientFill.reset();
        FPatternType = source.FPatternType;
        FFgColor = source.FFgColor;
        FBgColor = source.FBgColor;
        FPatternTypeStated = source.FPatternTypeStated;
    }
    FHashvalid = false;
}

// Borders.

void TXc12BorderPr::Clear() {
    FColor.ColorType = exctAuto;
    FStyle = cbsNone;
}

void TXc12BorderPr::Assign(const TXc12BorderPr& source) {
    FColor = source.FColor;
    FStyle = source.FStyle;
}

bool TXc12BorderPr::Equal(const TXc12BorderPr& other) const {
    return FStyle == other.FStyle && Xc12ColorEqual(FColor, other.FColor);
}

uint32_t TXc12BorderPr::Hash() const {
    return Xc12ColorHash(FColor) + uint32_t(FStyle);
}

uint32_t TXc12BorderPr::GetColorRGB(const TXc12WorkbookColors& colors) const {
    return Xc12ColorToRGB(FColor, 0, colors);
}

void TXc12BorderPr::SetColorRGB(uint32_t rgb) {
    FColor = RGBColorToXc12(rgb);
}

TXc12BorderPr* TXc12Border::Edge(int32_t i) {
    // CalcHash, Equal, Clear and Assign walk this array with a fixed count of 7, so a new edge
    // means changing the array, the bound below and those loops.
    TXc12BorderPr* edges[] = {&FLeft,     &FTop,        &FRight,   &FBottom,
                              &FDiagonal, &FHorizontal, &FVertical};
    return i >= 0 && i < 7 ? edges[i] : nullptr;
}

const TXc12BorderPr* TXc12Border::Edge(int32_t i) const {
    // The cast is harmless because the other overload changes nothing, and the result is const
    // again.
    return const_cast<TXc12Border*>(this)->Edge(i);
}

void TXc12Border::CalcHash() {
    uint32_t h = FOptions;
    // Edges are combined by exclusive or, so equal ones cancel in pairs: four identical outer
    // edges add nothing to the hash. Which side an edge is on does not count here, but it does in
    // Equal.
    for (int32_t i = 0; i < 7; ++i)
        h ^= Edge(i)->Hash();
    FHash = h;
}

bool TXc12Border::Equal(const TXLSStyleObject& other) const {
    const auto& b = static_cast<const TXc12Border&>(other);
    if (FOptions != b.FOptions) return false;
    for (int32_t i = 0; i < 7; ++i)
        if (!Edge(i)->Equal(*b.Edge(i))) return false;
    return true;
}

void TXc12Border::Clear() {
    FOptions = 0;
    for (int32_t i = 0; i < 7; ++i)
        Edge(i)->Clear();
    FHashvalid = false;
}

void TXc12Border::Assign(const TXc12Border& source) {
    if (&source == this) return;
    FOptions = source.FOptions;
    for (int32_t i = 0; i < 7; ++i)
        Edge(i)->Assign(*source.Edge(i));
    FHashvalid = false;
}

// Number formats.

void TXc12NumberFormat::CalcHash() {
    // The length is passed in bytes, two per unit: "0.00" is hashed over 8 bytes.
    FHash = XLSCalcCRC32(FValue.data(), int32_t(FValue.size() * sizeof(char16_t)));
}

bool TXc12NumberFormat::Equal(const TXLSStyleObject& other) const {
    return FValue == static_cast<const TXc12NumberFormat&>(other).FValue;
}

void TXc12NumberFormat::Assign(const TXc12NumberFormat& source) {
    if (!FLocked) FValue = source.FValue;
}

bool TXc12NumberFormat::Assigned() const {
    if (FValue.empty()) return false;
    // The range test guards the table. Id 14 with "m/d/yy" gives false and with "0.0" true; id 5
    // has an empty entry, so any text there gives true, as does any text on id 50 or above.
    if (FIndex >= 0 && FIndex < 50) return FValue != ExcelStandardNumFormats[FIndex];
    return true;
}

// Alignment.

void TXc12CellAlignment::Assign(const TXc12CellAlignment& source) {
    FHorizAlignment = source.FHorizAlignment;
    FVertAlignment = source.FVertAlignment;
    FRotation = source.FRotation;
    FOptions = source.FOptions;
    FIndent = source.FIndent;
    FRelativeIndent = source.FRelativeIndent;
    FReadingOrder = source.FReadingOrder;
    FVertAlignmentStated = source.FVertAlignmentStated;
    FHashValid = false;
}

bool TXc12CellAlignment::Equal(const TXc12CellAlignment& other) const {
    // The stored hash and its flag are not compared, since they are derived from these values.
    return FHorizAlignment == other.FHorizAlignment && FVertAlignment == other.FVertAlignment &&
           FRotation == other.FRotation && FOptions == other.FOptions && FIndent == other.FIndent &&
           FRelativeIndent == other.FRelativeIndent && FReadingOrder == other.FReadingOrder &&
           FVertAlignmentStated == other.FVertAlignmentStated;
}

uint32_t TXc12CellAlignment::HashKey() {
    // Fields are public and change freely, so the hash is always recomputed.
    FHash = uint32_t(FHorizAlignment) + uint32_t(FVertAlignment) + uint32_t(FRotation) + FOptions +
            uint32_t(FIndent) + uint32_t(FRelativeIndent) + uint32_t(FReadingOrder);
    FHashValid = true;
    return FHash;
}

bool TXc12CellAlignment::IsWrapText() const {
    // Justified and distributed text counts as wrapped even without the option bit, but a rotation
    // cancels it: chaJustify with no options gives true at rotation 0 and false at 45.
    bool wrap = (FOptions & (1u << foWrapText)) || FHorizAlignment == chaJustify ||
                FHorizAlignment == chaDistributed;
    return wrap && FRotation == 0;
}

// Colour entries.

bool TXc12ColorObj::Equal(const TXLSStyleObject& other) const {
    return Xc12ColorEqual(FColor, static_cast<const TXc12ColorObj&>(other).FColor);
}

bool TXc12IndexColorObj::Equal(const TXLSStyleObject& other) const {
    // Palette entries compare by the whole stored word, with no tolerance.
    return FRGB == static_cast<const TXc12IndexColorObj&>(other).FRGB;
}
