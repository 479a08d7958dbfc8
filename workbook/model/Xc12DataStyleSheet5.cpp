/*
 * Keeps the workbook's cell formats and the fonts, fills, borders and number formats they share. A
 * format holds plain pointers into the part lists, so Clear refills those lists before the formats
 * and the destructor frees the formats first. Clearing a list puts its locked defaults back from
 * position 0, which SetXFDefaultValues hands to new or reused formats. After a file is read,
 * AfterRead works out indexed colours; before writing, BeforeWrite compacts the formats and
 * renumbers the lists. AddExtern and CopyAndAdd bring in a format from another workbook by copying
 * its parts into this one's lists.
 */
#include "workbook/model/Xc12DataStyleSheet5.h"

#include "workbook/model/Xc12XFEditor5.h"

namespace {

// A missing part equals only another missing part. Two different objects are compared by value, so
// parts from separate lists can still match.
template <class T> bool SameByValue(const T* a, const T* b) {
    if (!a || !b) return a == b;
    return a == b || a->Equal(*b);
}

// Works the hash out anew on each call and ignores any stored one, so a part changed since the
// last call is taken into account. A missing part counts as 0.
uint32_t HashOf(TXLSStyleObject* item) {
    if (!item) return 0;
    item->CalcHash();
    return item->FHash;
}

// Gives a fresh font the properties of the comments' font: Tahoma 8 in black,
// bold or regular.
void SetCommentFontProperties(TXc12Font& font, bool bold) {
    font.FName = u"Tahoma";
    font.FSize = 8;
    font.FColor = RGBColorToXc12(0);
    font.FFamily = 2;
    // Nothing here clears the style, so the regular form depends on the font being fresh.
    if (bold) font.FStyle = Xc12FontStyleBit(xfsBold);
}

// Only an indexed colour within the palette gets its ARGB from it; other colours, and indexes
// outside the palette, stay as they are.
void FixupColor(TXc12Color& colour, const TXc12WorkbookColors& colors) {
    if (colour.ColorType == exctIndexed && colour.Indexed >= 0 &&
        colour.Indexed < XC12_PALETTE_SIZE)
        colour.ARGB = colors.IndexColor(colour.Indexed);
}

// An equal part of list, else a new copy appended to it.
template <class List, class Item> Item* FindOrAddCopy(List& list, const Item& item) {
    if (Item* found = list.Find(item)) return found;
    Item* copy = list.Add();
    copy->Assign(item);
    return copy;
}

// Position 0 of list when it equals item, else a new copy appended to it.
template <class List, class Item> Item* DefaultOrAddCopy(List& list, const Item& item) {
    // Only position 0 is compared. If the default is Calibri and an equal Arial already lies at
    // position 3, another Arial is still appended, where FindOrAddCopy would return the one at 3.
    Item* first = list.GetItems(0);
    if (first && first->Equal(item)) return first;
    Item* copy = list.Add();
    copy->Assign(item);
    return copy;
}

} // namespace

// Cell formats.

void TXc12XF::CalcHash() {
    // FExtLst is left out although Equal compares it, so formats that differ only there share a
    // hash and Equal has to tell them apart.
    uint32_t h = FAlignment.HashKey() ^ FProtection;
    h ^= HashOf(FNumFmt) ^ HashOf(FFont) ^ HashOf(FFill) ^ HashOf(FBorder);
    if (FXF) h ^= FXF->GetHash();
    // The two flags add 0, 1 or 2, so a format with only the quote prefix and one with only the
    // pivot button hash alike if all else is the same.
    h += FQuotePrefix + FPivotButton;
    FHash = h;
    FHashvalid = true;
}

bool TXc12XF::Equal(const TXLSStyleObject& other) const {
    // The cast is unchecked: other must really be a TXc12XF. The plain properties are compared
    // first, which often spares the comparison of the four parts by value.
    const auto& x = static_cast<const TXc12XF&>(other);
    if (!FAlignment.Equal(x.FAlignment) || FProtection != x.FProtection ||
        FQuotePrefix != x.FQuotePrefix || FPivotButton != x.FPivotButton || FExtLst != x.FExtLst)
        return false;
    if (!SameByValue(FNumFmt, x.FNumFmt) || !SameByValue(FFont, x.FFont) ||
        !SameByValue(FFill, x.FFill) || !SameByValue(FBorder, x.FBorder))
        return false;
    if (FXF && x.FXF) return FXF->FIndex == x.FXF->FIndex;
    return true;
}

// Copies the pointers to the parts, not the parts, so both formats must belong to the same style
// sheet. For a format from another workbook use AddExtern or CopyAndAdd.
void TXc12XF::Assign(const TXc12XF& source) {
    if (&source == this) return;
    AssignProps(source);
    FNumFmt = source.FNumFmt;
    FFont = source.FFont;
    FBorder = source.FBorder;
    FFill = source.FFill;
    SetXF(source.FXF);
}

// Copies what does not point into a style sheet's lists, which is why AddExtern can use it on a
// foreign format. The parts and the parent format are left alone.
void TXc12XF::AssignProps(const TXc12XF& source) {
    if (&source == this) return;
    FAlignment.Assign(source.FAlignment);
    FProtection = source.FProtection;
    FQuotePrefix = source.FQuotePrefix;
    FPivotButton = source.FPivotButton;
    FExtLst = source.FExtLst;
    FHashvalid = false;
}

// Setting the value it already has returns early and keeps the stored hash valid; a real change
// marks it out of date. The two setters below work the same way.
void TXc12XF::SetProtection(TXc12CellProtections value) {
    if (value == FProtection) return;
    FProtection = value;
    FHashvalid = false;
}

void TXc12XF::SetQuotePrefix(bool value) {
    if (value == FQuotePrefix) return;
    FQuotePrefix = value;
    FHashvalid = false;
}

void TXc12XF::SetPivotButton(bool value) {
    if (value == FPivotButton) return;
    FPivotButton = value;
    FHashvalid = false;
}

// Fonts.

TXc12Font* TXc12Fonts::Add() {
    auto* font = new TXc12Font(this);
    TIndexObjectList::Add(font);
    return font;
}

TXc12Font* TXc12Fonts::Add(TXc12Font* font) {
    font->FOwner = this;
    // The base class has to be named: a bare Add(font) would call this same method again without
    // end.
    TIndexObjectList::Add(font);
    return font;
}

TXc12Font* TXc12Fonts::Find(const TXc12Font& font) const {
    return static_cast<TXc12Font*>(FindEqual(font));
}

// The default font is put back at once, so position 0 is filled again before anyone asks for it.
void TXc12Fonts::Clear() {
    TIndexObjectList::Clear();
    SetIsDefault();
}

void TXc12Fonts::SetIsDefault() {
    TXc12Font* font = Add();
    font->FName = u"Calibri";
    // The theme colour is worked out from the sheet's colours, so these must be filled before this
    // runs; TXc12DataStyleSheet::Clear does that first.
    ThemeColorToXc12(font->FColor, cscDk1, 0, FSheet->Colors());
    font->FFamily = 2;
    font->FScheme = efsNone;
    font->FLocked = true;
    font->SetSize(11);
}

void TXc12Fonts::CalcStdFontWidthHeight() {
    // Without a font at position 0 the width stays 0, while the height keeps its earlier value.
    FStdFontWidth = 0;
    if (Count() == 0 || !GetItems(0)) return;
    TXc12Font* font = GetItems(0);
    int32_t x = 0, y = 0;
    FSheet->Metrics().PixelsPerInchXY(x, y);
    // Both measures use the vertical resolution y; x is fetched only because the call returns the
    // two together.
    FStdFontWidth = FSheet->Metrics().MaxDigitWidth(font->FName, font->FSize, font->FStyle, y);
    FStdFontHeight = font->LogFontHeight(y);
}

TXc12Font* TXc12Fonts::MakeCommentFont(bool bold) {
    // The probe only looks for an equal font; a new one is made in the list,
    // so the result never refers to the probe.
    TXc12Font probe;
    SetCommentFontProperties(probe, bold);
    TXc12Font* result = Find(probe);
    if (!result) {
        result = Add();
        SetCommentFontProperties(*result, bold);
    }
    // This also locks a font that was already in the list for other reasons and happened to match.
    result->FLocked = true;
    return result;
}

void TXc12Fonts::FixupColors(const TXc12WorkbookColors& colors) {
    // Lists can have null entries, so each one is tested before use.
    for (int32_t i = 0; i < Count(); ++i)
        if (TXc12Font* font = GetItems(i)) FixupColor(font->FColor, colors);
}

// Fills.

TXc12Fill* TXc12Fills::Add() {
    auto* fill = new TXc12Fill(this);
    TIndexObjectList::Add(fill);
    return fill;
}

TXc12Fill* TXc12Fills::Add(TXc12Fill* fill) {
    fill->FOwner = this;
    TIndexObjectList::Add(fill);
    return fill;
}

TXc12Fill* TXc12Fills::Find(const TXc12Fill& fill) const {
    return static_cast<TXc12Fill*>(FindEqual(fill));
}

void TXc12Fills::Clear() {
    TIndexObjectList::Clear();
    SetIsDefault();
}

// The order matters: the xlsx format reserves fill 0 for no pattern and fill 1 for the 12.5% gray
// one, and new formats take position 0.
void TXc12Fills::SetIsDefault() {
    TXc12Fill* none = Add();
    none->FPatternType = efpNone;
    none->FLocked = true;
    TXc12Fill* gray = Add();
    gray->FPatternType = efpGray125;
    gray->FLocked = true;
}

void TXc12Fills::FixupColors(const TXc12WorkbookColors& colors) {
    for (int32_t i = 0; i < Count(); ++i) {
        TXc12Fill* fill = GetItems(i);
        if (!fill) continue;
        FixupColor(fill->FFgColor, colors);
        FixupColor(fill->FBgColor, colors);
        // A gradient fill keeps its colours in its stops, so they are resolved as well as the two
        // pattern colours.
        if (fill->FGradientFill) {
            TXc12GradientStopList& stops = fill->FGradientFill->GetStops();
            for (int32_t k = 0; k < stops.Count(); ++k)
                FixupColor(stops.GetItems(k).FColor, colors);
        }
    }
}

// Borders.

TXc12Border* TXc12Borders::Add() {
    auto* border = new TXc12Border(this);
    TIndexObjectList::Add(border);
    return border;
}

TXc12Border* TXc12Borders::Find(const TXc12Border& border) const {
    return static_cast<TXc12Border*>(FindEqual(border));
}

void TXc12Borders::Clear() {
    TIndexObjectList::Clear();
    SetIsDefault();
}

void TXc12Borders::SetIsDefault() {
    // Position 0 is a border just as its constructor leaves it, which serves as the default for
    // new formats.
    Add()->FLocked = true;
}

// Number formats.

TXc12NumberFormat* TXc12NumberFormats::Add() {
    auto* format = new TXc12NumberFormat(this);
    TIndexObjectList::Add(format);
    return format;
}

// The id is the position in the list, so the range check also limits how far the list can be
// padded below.
TXc12NumberFormat* TXc12NumberFormats::Add(const UnicodeString& text, int32_t id) {
    if (id < 0 || id > MaxNumFmtId)
        throw VURORException("Number format id " + std::to_string(id) + " is out of range 0.." +
                             std::to_string(MaxNumFmtId));
    // A built-in format is changed in place and marked, so formats that already point to it take
    // on the new text.
    if (id < BuiltInCount()) {
        TXc12NumberFormat* format = GetItems(id);
        format->FValue = text;
        format->FStdRedefined = true;
        return format;
    }
    // Gaps are filled with blank formats to keep position and id equal. With 170 formats in the
    // list, id 172 adds three, at 170, 171 and 172. An id already present just has its text
    // replaced.
    while (Count() <= id)
        Add();
    TXc12NumberFormat* format = GetItems(id);
    format->FValue = text;
    return format;
}

TXc12NumberFormat* TXc12NumberFormats::AddDefault(const UnicodeString& text, bool locked) {
    TXc12NumberFormat* format = Add();
    format->FValue = text;
    format->FLocked = locked;
    return format;
}

TXc12NumberFormat* TXc12NumberFormats::Find(const TXc12NumberFormat& format) const {
    return static_cast<TXc12NumberFormat*>(FindEqual(format));
}

void TXc12NumberFormats::Clear() {
    TIndexObjectList::Clear();
    SetIsDefault();
}

void TXc12NumberFormats::SetIsDefault() {
    // The formats are appended in the order of the table, so the place of a text there becomes its
    // id.
    for (const char16_t* text : ExcelStandardNumFormats)
        AddDefault(text, true);
}

// Cell format lists.

TXc12XF* TXc12XFs::Add() {
    auto* xf = new TXc12XF(this);
    TIndexObjectList::Add(xf);
    return xf;
}

int32_t TXc12XFs::Add(TXc12XF* xf) {
    xf->FOwner = this;
    return TIndexObjectList::Add(xf);
}

TXc12XF* TXc12XFs::Find(const TXc12XF& xf) const {
    return static_cast<TXc12XF*>(FindEqual(xf));
}

void TXc12XFs::Clear() {
    TIndexObjectList::Clear();
    SetIsDefault();
}

void TXc12XFs::SetIsDefault() {
    TXc12XF* xf = Add();
    xf->FLocked = true;
    // Takes position 0 of each part list, so those lists must have their defaults before this one
    // is cleared.
    FOwner->SetXFDefaultValues(xf);
}

// Position 0 holds the default format and is never offered. A slot is free when it is null, or
// when its format is unlocked and has no uses; if none is found, the result is Count().
int32_t TXc12XFs::FirstFree() const {
    for (int32_t i = 1; i < Count(); ++i) {
        const TXc12XF* xf = GetItems(i);
        if (!xf || (!xf->FLocked && xf->FRefCount <= 0)) return i;
    }
    return Count();
}

TXc12XF* TXc12XFs::AddOrGetFree() {
    const int32_t i = FirstFree();
    if (i == Count()) return Add();
    TXc12XF* xf = GetItems(i);
    if (!xf) {
        xf = new TXc12XF(this);
        Put(i, xf);
    } else {
        NoteReused();
    }
    // Only the parts and the parent are reset, so a reused format still has its old alignment,
    // protection and flags, which the caller must set as CopyAndAdd does. Its use count is still
    // zero or below, so a use must be taken before the next call, or the same slot is handed out
    // again.
    FOwner->SetXFDefaultValues(xf);
    xf->FHashvalid = false;
    return xf;
}

void TXc12XFs::FreeAndNil(TXc12XF* xf) {
    // The format must really lie at its FIndex in this list; null, or a format of another list, is
    // ignored. The slot becomes a gap that AddOrGetFree can fill.
    if (xf && xf->FIndex >= 0 && xf->FIndex < Count() && GetItems(xf->FIndex) == xf)
        Put(xf->FIndex, nullptr);
}

TXc12XF* TXc12XFs::AddExtern(const TXc12XF& foreign) {
    TXc12DataStyleSheet& sheet = *FOwner;
    TXc12XF* xf = Add();
    // Each part is searched for by value in the whole list of this sheet and copied only if no
    // equal one exists. A part the foreign format lacks becomes the default.
    xf->FFill =
        foreign.FFill ? FindOrAddCopy(*sheet.FFills, *foreign.FFill) : sheet.FFills->DefaultFill();
    xf->FNumFmt = foreign.FNumFmt ? FindOrAddCopy(*sheet.FNumFmts, *foreign.FNumFmt)
                                  : sheet.FNumFmts->DefaultNumFmt();
    xf->FFont = foreign.FFont ? FindOrAddCopy(*sheet.FFonts, *foreign.FFont)
                              : sheet.FFonts->GetDefaultFont();
    xf->FBorder = foreign.FBorder ? FindOrAddCopy(*sheet.FBorders, *foreign.FBorder)
                                  : sheet.FBorders->DefaultBorder();
    // Assign would not do here, since it would copy pointers into the other workbook's part lists
    // over the ones just set.
    xf->AssignProps(foreign);
    // Extensions point into parts of the other workbook's package.
    xf->FExtLst.clear();
    return xf;
}

TXc12XF* TXc12XFs::CopyAndAdd(const TXc12XF& foreign) {
    TXc12DataStyleSheet& sheet = *FOwner;
    // Unlike AddExtern, this fills a free slot if there is one, and a part that differs from the
    // default gets a new copy on each call.
    TXc12XF* xf = AddOrGetFree();
    xf->FAlignment.Assign(foreign.FAlignment);
    xf->FProtection = foreign.FProtection;
    if (foreign.FNumFmt) xf->FNumFmt = DefaultOrAddCopy(*sheet.FNumFmts, *foreign.FNumFmt);
    if (foreign.FFont) xf->FFont = DefaultOrAddCopy(*sheet.FFonts, *foreign.FFont);
    if (foreign.FBorder) xf->FBorder = DefaultOrAddCopy(*sheet.FBorders, *foreign.FBorder);
    if (foreign.FFill) xf->FFill = DefaultOrAddCopy(*sheet.FFills, *foreign.FFill);
    // AddOrGetFree returns a newly appended format before it reaches SetXFDefaultValues, so parts
    // the foreign format lacks are filled in here.
    if (!xf->FNumFmt) xf->FNumFmt = sheet.FNumFmts->DefaultNumFmt();
    if (!xf->FFont) xf->FFont = sheet.FFonts->GetDefaultFont();
    if (!xf->FBorder) xf->FBorder = sheet.FBorders->DefaultBorder();
    if (!xf->FFill) xf->FFill = sheet.FFills->DefaultFill();
    xf->FApply = foreign.FApply;
    xf->FQuotePrefix = foreign.FQuotePrefix;
    xf->FPivotButton = foreign.FPivotButton;
    xf->FExtLst.clear(); // they point into the other workbook's parts
    // The fields were written directly and not through the setters, so the stored hash has to be
    // marked out of date by hand.
    xf->FHashvalid = false;
    return xf;
}

// The style sheet.

TXc12DataStyleSheet::TXc12DataStyleSheet(const TXLSFontMetrics* metrics)
    : FMetrics(metrics ? metrics : &TXLSFixedFontMetrics::Instance()) {
    FXFs = std::make_unique<TXc12XFs>(this);
    FDXFs = std::make_unique<TXc12DXFs>(this);
    FStyleXFs = std::make_unique<TXc12XFs>(this);
    FNumFmts = std::make_unique<TXc12NumberFormats>();
    FFonts = std::make_unique<TXc12Fonts>(this);
    FFills = std::make_unique<TXc12Fills>();
    FBorders = std::make_unique<TXc12Borders>();
    for (TXLSStyleObjectList* list :
         std::initializer_list<TXLSStyleObjectList*>{FXFs.get(), FStyleXFs.get(), FNumFmts.get(),
                                                     FFonts.get(), FFills.get(), FBorders.get()})
        list->AddChangesTo(&FPartChanges);
    FStyles = std::make_unique<TXc12CellStyles>();
    FTableStyles = std::make_unique<TXc12TableStyles>();
    FMruColors = std::make_unique<TXc12ColorObjs>();
    FInxColors = std::make_unique<TXc12IndexColorObjs>();
    FXFEditor = std::make_unique<TXc12XFEditor>(this);
    // Clear uses every list and the editor, so it can run only after all of them have been made.
    Clear();
}

// Freeing the lists in the body means the other members, such as FPartChanges and FColors, still
// exist meanwhile. A string table with formatted strings must go before this, because freeing them
// calls the editor.
TXc12DataStyleSheet::~TXc12DataStyleSheet() {
    // XFs point into the part lists: free them first.
    FXFs.reset();
    FDXFs.reset();
    FStyleXFs.reset();
    FNumFmts.reset();
    FFonts.reset();
    FFills.reset();
    FBorders.reset();
    FStyles.reset();
    FTableStyles.reset();
    FMruColors.reset();
    FInxColors.reset();
    FXFEditor.reset();
}

void TXc12DataStyleSheet::Clear() {
    // The colours come first because the default font takes its colour from them. The part lists
    // then come before the format lists, whose default format points to position 0 of each.
    FColors.FillDefaultColors();
    FNumFmts->Clear();
    FFonts->Clear();
    FFills->Clear();
    FBorders->Clear();
    FStyles->Clear();
    FTableStyles->Clear();
    FMruColors->Clear();
    FInxColors->Clear();
    FXFs->Clear();
    FStyleXFs->Clear();
    FDXFs->Clear();
    FExtLst.clear();
    FXFEditor->FCompactCount = 0;
    FXFEditor->Forget();
}

void TXc12DataStyleSheet::AfterRead() {
    FXFEditor->Forget();
    // The ARGB value of an indexed colour depends on the palette, so it is looked up once reading
    // has settled FColors.
    FFills->FixupColors(FColors);
    FMruColors->FixupColors(FColors);
    FFonts->FixupColors(FColors);
}

void TXc12DataStyleSheet::BeforeWrite() {
    FXFEditor->FCompactCount = 25;
    // Compacting comes before the ReIndex calls, so that the numbers they give match the lists as
    // they will be written.
    FXFEditor->CompactStyles();
    FNumFmts->ReIndex();
    FFonts->ReIndex();
    FFills->ReIndex();
    FBorders->ReIndex();
    FStyles->ReIndex();
    FTableStyles->ReIndex();
    FMruColors->ReIndex();
    FInxColors->ReIndex();
    FXFs->ReIndex();
    FStyleXFs->ReIndex();
    FDXFs->ReIndex();
}

// Overwrites the pointers without giving back any use of the old parts, and gives null for an
// empty list. The stored hash is not touched, so AddOrGetFree marks it itself.
void TXc12DataStyleSheet::SetXFDefaultValues(TXc12XF* xf) {
    xf->FBorder = FBorders->Count() > 0 ? FBorders->GetItems(0) : nullptr;
    xf->FFill = FFills->Count() > 0 ? FFills->GetItems(0) : nullptr;
    xf->FFont = FFonts->Count() > 0 ? FFonts->GetItems(0) : nullptr;
    xf->FNumFmt = FNumFmts->Count() > 0 ? FNumFmts->GetItems(0) : nullptr;
    xf->FXF = nullptr;
}

void TXc12DataStyleSheet::PixelsPerInchXY(int32_t& x, int32_t& y) const {
    // A handler, if set, takes the place of the metrics object's resolution.
    if (FPPIEvent)
        FPPIEvent(x, y);
    else
        FMetrics->PixelsPerInchXY(x, y);
}

// Null selects the shared fixed metrics. The pointer is kept, not copied, so the object must stay
// alive while the sheet uses it; the standard font's width and height are measured again because
// they came from the old metrics.
void TXc12DataStyleSheet::SetMetrics(const TXLSFontMetrics* metrics) {
    FMetrics = metrics ? metrics : &TXLSFixedFontMetrics::Instance();
    FFonts->CalcStdFontWidthHeight();
}
