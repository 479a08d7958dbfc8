/*
 * Gives the style sheet's secondary lists their value semantics: hashing, comparison, copying and
 * the creation of entries. CalcHash condenses an object into one number and Equal gives the exact
 * answer, so fields that a hash leaves out, such as the extension lists, still count in Equal. The
 * Add methods create an object with the list as its owner, put it into the list and hand it back
 * for the caller to fill. Cell styles and table style elements hold plain pointers to formats
 * owned elsewhere, and copying them copies the pointer, not the format.
 */
#include "workbook/model/Xc12StyleLists5.h"

#include "workbook/model/Xc12DataStyleSheet5.h"

namespace {

// Two absent parts count as equal, an absent and a present one as different; only two present
// parts are compared by value.
template <class T> bool SamePart(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
    if (!a || !b) return !a && !b;
    return a->Equal(*b);
}

template <class T> uint32_t PartHash(const std::unique_ptr<T>& part) {
    if (!part) return 0;
    // The part's hash is worked out anew on each call, because a part can be changed through the
    // pointer its owner hands out.
    part->CalcHash();
    return part->FHash;
}

bool IsAsciiLetterOfName(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool SameAsciiIgnoreCase(const UnicodeString& a, const UnicodeString& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        // The letter test has to come before the bit is set: 'A' (0x41) becomes 'a' (0x61), but
        // without the test '@' (0x40) would also match '`' (0x60). Letters outside ASCII must
        // match exactly.
        if (IsAsciiLetterOfName(x)) x = char16_t(x | 0x20);
        if (IsAsciiLetterOfName(y)) y = char16_t(y | 0x20);
        if (x != y) return false;
    }
    return true;
}

} // namespace

// Differential formats.

void TXc12DXF::CalcHash() {
    uint32_t h = PartHash(FFont) ^ PartHash(FNumFmt) ^ PartHash(FFill) ^ PartHash(FBorder);
    if (FAlignment) h ^= FAlignment->HashKey();
    // The protection bits take the values 0 to 3, so the added 4 keeps "set, but no bit on" (4)
    // apart from "not set" (0). FExtLst stays out of the hash; formats that differ only there
    // share a hash and are told apart by Equal.
    FHash = h + FProtection + (FHasProtection ? 4u : 0u);
}

// The cast is unchecked, so other must be a TXc12DXF.
bool TXc12DXF::Equal(const TXLSStyleObject& other) const {
    const auto& d = static_cast<const TXc12DXF&>(other);
    if (FProtection != d.FProtection || FHasProtection != d.FHasProtection || FExtLst != d.FExtLst)
        return false;
    if (!SamePart(FFont, d.FFont) || !SamePart(FNumFmt, d.FNumFmt) || !SamePart(FFill, d.FFill) ||
        !SamePart(FBorder, d.FBorder))
        return false;
    if (!FAlignment || !d.FAlignment) return !FAlignment && !d.FAlignment;
    return FAlignment->Equal(*d.FAlignment);
}

// Repeated calls return the same object, here and in the four methods below. The DXF keeps
// ownership, so callers must not delete the result.
TXc12Font* TXc12DXF::AddFont() {
    if (!FFont) FFont = std::make_unique<TXc12Font>();
    return FFont.get();
}

TXc12NumberFormat* TXc12DXF::AddNumFmt() {
    if (!FNumFmt) FNumFmt = std::make_unique<TXc12NumberFormat>();
    return FNumFmt.get();
}

TXc12Fill* TXc12DXF::AddFill() {
    if (!FFill) FFill = std::make_unique<TXc12Fill>();
    return FFill.get();
}

TXc12Border* TXc12DXF::AddBorder() {
    if (!FBorder) FBorder = std::make_unique<TXc12Border>();
    return FBorder.get();
}

TXc12CellAlignment* TXc12DXF::AddAlignment() {
    if (!FAlignment) FAlignment = std::make_unique<TXc12CellAlignment>();
    return FAlignment.get();
}

// Works as a merge: with a font and a fill here and only a border in the source, the result has
// all three. Parts are copied into objects of this DXF's own, so the two never share one.
void TXc12DXF::Assign(const TXc12DXF& source) {
    if (&source == this) return;
    if (source.FFont) AddFont()->Assign(*source.FFont);
    if (source.FNumFmt) AddNumFmt()->Assign(*source.FNumFmt);
    if (source.FFill) AddFill()->Assign(*source.FFill);
    if (source.FBorder) AddBorder()->Assign(*source.FBorder);
    if (source.FAlignment) AddAlignment()->Assign(*source.FAlignment);
    // Goes through the setter only when the source has protection, so a source without it cannot
    // switch FHasProtection on or wipe existing bits.
    if (source.FHasProtection) SetProtection(source.FProtection);
    if (!source.FExtLst.empty()) FExtLst = source.FExtLst;
    // The parts may have changed, so a hash stored earlier no longer fits.
    FHashvalid = false;
}

TXc12DXF* TXc12DXFs::Add() {
    auto* dxf = new TXc12DXF(this);
    TIndexObjectList::Add(dxf);
    return dxf;
}

int32_t TXc12DXFs::Add(TXc12DXF* dxf) {
    // The format may come from elsewhere or have no owner yet, so it is bound to this list before
    // it goes in.
    dxf->FOwner = this;
    // The base class has to be named: a plain Add(dxf) would pick this same overload and call
    // itself without end.
    return TIndexObjectList::Add(dxf);
}

TXc12DXF* TXc12DXFs::Find(const TXc12DXF& dxf) const {
    return static_cast<TXc12DXF*>(FindEqual(dxf));
}

void TXc12DXFs::Clear() {
    TIndexObjectList::Clear();
}

// Named cell styles.

void TXc12CellStyle::CalcHash() {
    // The length passed to the checksum is in bytes, two for each UTF-16 unit. The name goes in
    // with its letter case, in step with Equal, which is stricter about case than
    // TXc12CellStyles::Find.
    uint32_t h = uint32_t(FBuiltInId) + FCustomBuiltIn + FHidden + uint32_t(FLevel) +
                 XLSCalcCRC32(FName.data(), int32_t(FName.size() * sizeof(char16_t)));
    if (FXF) h ^= FXF->GetHash();
    FHash = h;
}

bool TXc12CellStyle::Equal(const TXLSStyleObject& other) const {
    const auto& s = static_cast<const TXc12CellStyle&>(other);
    if (FBuiltInId != s.FBuiltInId || FCustomBuiltIn != s.FCustomBuiltIn || FHidden != s.FHidden ||
        FLevel != s.FLevel || FName != s.FName || FExtLst != s.FExtLst)
        return false;
    // The formats are compared by value, so styles that point to different but equal XF objects
    // are equal.
    if (!FXF || !s.FXF) return !FXF && !s.FXF;
    return FXF->Equal(*s.FXF);
}

// Both styles point to the same XF afterwards. FLocked is not copied, so the target keeps its own
// lock state.
void TXc12CellStyle::Assign(const TXc12CellStyle& source) {
    FBuiltInId = source.FBuiltInId;
    FCustomBuiltIn = source.FCustomBuiltIn;
    FHidden = source.FHidden;
    FLevel = source.FLevel;
    FName = source.FName;
    FXF = source.FXF;
    FExtLst = source.FExtLst;
}

TXc12CellStyle* TXc12CellStyles::Add() {
    auto* style = new TXc12CellStyle(this);
    TIndexObjectList::Add(style);
    return style;
}

// A linear search that skips empty slots.
TXc12CellStyle* TXc12CellStyles::Find(const UnicodeString& name) const {
    for (int32_t i = 0; i < Count(); ++i) {
        TXc12CellStyle* style = GetItems(i);
        if (style && SameAsciiIgnoreCase(style->FName, name)) return style;
    }
    return nullptr;
}

// The spelling stored first wins: asking for "heading 1" when "Heading 1" exists returns that
// style and leaves its name alone. A style created here has the built-in id -1 until the caller
// sets one.
TXc12CellStyle* TXc12CellStyles::AddOrGet(const UnicodeString& name) {
    if (TXc12CellStyle* style = Find(name)) return style;
    TXc12CellStyle* style = Add();
    style->FName = name;
    return style;
}

void TXc12CellStyles::Clear() {
    // The base list is emptied first; the other way round, the new "Normal" would be removed
    // again.
    TIndexObjectList::Clear();
    SetIsDefault();
}

// Also runs from the constructor, so a new list already holds this style. It appends without
// looking for an existing "Normal" and therefore expects an empty list.
void TXc12CellStyles::SetIsDefault() {
    TXc12CellStyle* normal = Add();
    normal->FName = u"Normal";
    normal->FBuiltInId = 0;
    normal->FLocked = true;
}

// Table styles.

void TXc12TableStyleElement::Clear() {
    FType = sttstNotSet;
    FSize = 1;
    FDXF = nullptr;
}

void TXc12TableStyleElement::Assign(const TXc12TableStyleElement& source) {
    FType = source.FType;
    FSize = source.FSize;
    // Only the pointer is copied; the DXF must outlive both elements.
    FDXF = source.FDXF;
}

bool TXc12TableStyleElement::Equal(const TXc12TableStyleElement& other) const {
    if (FType != other.FType || FSize != other.FSize) return false;
    if (!FDXF || !other.FDXF) return !FDXF && !other.FDXF;
    return FDXF->Equal(*other.FDXF);
}

TXc12TableStyleElement* TXc12TableStyleElements::Add() {
    // Each element is allocated separately, so pointers handed out earlier stay valid when the
    // vector grows. Clear ends their life.
    return FItems.emplace_back(std::make_unique<TXc12TableStyleElement>()).get();
}

TXc12TableStyleElement* TXc12TableStyleElements::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) throw VURORException("List index out of bounds");
    return FItems[size_t(index)].get();
}

void TXc12TableStyle::CalcHash() {
    uint32_t h = XLSCalcCRC32(FName.data(), int32_t(FName.size() * sizeof(char16_t)));
    // Only the number of elements goes into the hash. Styles with the same name, flags and count
    // but other elements collide, and Equal then compares them one by one.
    h += FPivot + FTable + uint32_t(FTableStyleElements.Count());
    FHash = h;
}

bool TXc12TableStyle::Equal(const TXLSStyleObject& other) const {
    const auto& t = static_cast<const TXc12TableStyle&>(other);
    if (FName != t.FName || FPivot != t.FPivot || FTable != t.FTable ||
        FTableStyleElements.Count() != t.FTableStyleElements.Count())
        return false;
    // Elements are compared by position, so the same elements in another order make a different
    // style. The counts were matched above, which keeps GetItems from throwing on the other style.
    for (int32_t i = 0; i < FTableStyleElements.Count(); ++i)
        if (!FTableStyleElements.GetItems(i)->Equal(*t.FTableStyleElements.GetItems(i)))
            return false;
    return true;
}

void TXc12TableStyle::Assign(const TXc12TableStyle& source) {
    // Without this test, assigning a style to itself would clear the elements before they could be
    // copied.
    if (&source == this) return;
    FName = source.FName;
    FPivot = source.FPivot;
    FTable = source.FTable;
    FTableStyleElements.Clear();
    for (int32_t i = 0; i < source.FTableStyleElements.Count(); ++i)
        FTableStyleElements.Add()->Assign(*source.FTableStyleElements.GetItems(i));
}

void TXc12TableStyle::Clear() {
    FTableStyleElements.Clear();
    FName.clear();
    FPivot = true;
    FTable = true;
}

TXc12TableStyle* TXc12TableStyles::Add() {
    auto* style = new TXc12TableStyle(this);
    TIndexObjectList::Add(style);
    return style;
}

void TXc12TableStyles::Clear() {
    TIndexObjectList::Clear();
    // The default names refer to styles by name, so they are dropped together with the list.
    FDefaultTableStyle.clear();
    FDefaultPivotStyle.clear();
}

// Colour lists.

TXc12ColorObj* TXc12ColorObjs::Add() {
    auto* obj = new TXc12ColorObj(this);
    TIndexObjectList::Add(obj);
    return obj;
}

TXc12ColorObj* TXc12ColorObjs::Add(const TXc12Color& colour) {
    TXc12ColorObj* obj = Add();
    obj->FColor = colour;
    return obj;
}

void TXc12ColorObjs::FixupColors(const TXc12WorkbookColors& colors) {
    for (int32_t i = 0; i < Count(); ++i) {
        TXc12ColorObj* obj = GetItems(i);
        // Only indexes from 0 to XC12_PALETTE_SIZE - 1 are looked up; a colour with another index
        // or of another type keeps its ARGB. As the index itself is kept, the method can run again
        // after the palette has changed.
        if (obj && obj->FColor.ColorType == exctIndexed && obj->FColor.Indexed >= 0 &&
            obj->FColor.Indexed < XC12_PALETTE_SIZE)
            obj->FColor.ARGB = colors.IndexColor(obj->FColor.Indexed);
    }
}

TXc12IndexColorObj* TXc12IndexColorObjs::Add() {
    auto* obj = new TXc12IndexColorObj(this);
    TIndexObjectList::Add(obj);
    return obj;
}

TXc12IndexColorObj* TXc12IndexColorObjs::Add(uint32_t rgb) {
    TXc12IndexColorObj* obj = Add();
    obj->FRGB = rgb;
    return obj;
}
