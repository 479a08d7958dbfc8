/*
 * Keeps the workbook's cell texts as single heap records in an array addressed by index, with a
 * chained hash that finds equal plain texts. AddString consults the hash; the file and raw adds
 * append without looking and mark it invalid, so BuildHash or the next AddString must rebuild it
 * from the array. Records start with a use count of 0, and ReleaseString frees one when its count
 * drops to zero or below, leaving a null slot or shortening the table. Formatted strings stay out
 * of the hash and hand their fonts back to the style sheet's editor when freed.
 */
#include "workbook/model/Xc12DataSST5.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

constexpr uint8_t kUnicode = 1;
constexpr uint8_t kExtended = 4;
constexpr uint8_t kFormatted = 8;

// Rounds up to a multiple of 8: 15 gives 16, 16 stays 16 and 17 gives 24.
size_t Align8(size_t n) {
    return (n + 7) & ~size_t(7);
}

// Offset of the characters of a record.
size_t CharsOffset(uint8_t options) {
    if (options & kFormatted) return (options & kExtended) ? 16 : 10;
    return (options & kExtended) ? 12 : 7;
}

size_t CharsSize(const uint8_t* record) {
    return size_t(XLSReadU16(record + 4)) * ((record[6] & kUnicode) ? 2 : 1);
}

// Must agree with the layout AddFormattedString writes. Five one-byte characters end at 10 + 5 =
// 15, so the runs start at 16; five 16-bit ones end at 20, so they start at 24.
size_t RunsOffset(const uint8_t* record) {
    return Align8(CharsOffset(record[6]) + CharsSize(record));
}

uint8_t* Allocate(size_t size) {
    // calloc zeroes the padding before the runs as well as the head. Records must therefore be
    // released with std::free, as FreeRecord does, and not with delete.
    auto* p = static_cast<uint8_t*>(std::calloc(1, size));
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

// The text hash.

TStringHash::TStringHash(uint32_t bucketCount)
    : FBuckets(std::bit_ceil(std::max<size_t>(bucketCount, 1)), nullptr),
      FMask(FBuckets.size() - 1) {}

TStringHash::~TStringHash() {
    Clear();
}

// Rotates left by two bits, then xors in the next code unit. For "AB": 0x41 becomes 0x104, and xor
// 0x42 gives 0x146.
uint32_t TStringHash::HashOf(UnicodeStringView text) const {
    uint32_t h = 0;
    for (char16_t c : text)
        h = ((h << 2) | (h >> 30)) ^ c;
    return h;
}

// Returns the address of the pointer that leads to the entry, or of the null pointer ending the
// chain. Remove can then unlink a first entry and a later one in the same way.
TStringHash::Entry** TStringHash::Find(UnicodeStringView text) const {
    const uint32_t hash = HashOf(text);
    Entry** link = const_cast<Entry**>(&FBuckets[hash & FMask]);
    while (*link && ((*link)->Hash != hash || !(*link)->Holds(text)))
        link = &(*link)->Next;
    return link;
}

void TStringHash::Free(Entry* e) {
    ::operator delete(e);
}

void TStringHash::Add(UnicodeStringView text, uint32_t hash, int32_t value) {
    // Growing changes FMask, so it has to come before the bucket is chosen. With 1024 buckets, the
    // 1025th entry doubles them to 2048. Equal texts are not looked for: a second entry simply
    // hides the older one from ValueOf.
    if (FCount >= FBuckets.size()) Grow();
    auto* e = static_cast<Entry*>(::operator new(sizeof(Entry) + text.size() * sizeof(char16_t)));
    Entry*& head = FBuckets[hash & FMask];
    e->Next = head;
    e->Hash = hash;
    e->Value = value;
    e->Length = text.size();
    if (!text.empty()) std::memcpy(e->Key(), text.data(), text.size() * sizeof(char16_t));
    head = e;
    ++FCount;
}

void TStringHash::Grow() {
    // Entries of one text keep their order (the newest first).
    std::vector<Entry*> buckets(FBuckets.size() * 2, nullptr);
    std::vector<Entry*> chain;
    for (Entry* head : FBuckets) {
        chain.clear();
        for (Entry* e = head; e; e = e->Next)
            chain.push_back(e);
        // Each entry is pushed at the front of its new chain, which reverses the order, so the old
        // chain is walked from its end to keep the newest entry first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            Entry*& to = buckets[(*it)->Hash & (buckets.size() - 1)];
            (*it)->Next = to;
            to = *it;
        }
    }
    FBuckets.swap(buckets);
    FMask = FBuckets.size() - 1;
}

// Changes only the newest entry of the text; older entries with the same text keep their values.
bool TStringHash::Modify(UnicodeStringView text, int32_t value) {
    Entry* e = *Find(text);
    if (!e) return false;
    e->Value = value;
    return true;
}

void TStringHash::Remove(UnicodeStringView text) {
    Entry** link = Find(text);
    if (Entry* e = *link) {
        *link = e->Next;
        Free(e);
        --FCount;
    }
}

// The value matters because one text can be stored at several indexes after file or raw adds.
// Releasing one index must leave the entries of the others; when nothing matches, nothing happens.
void TStringHash::Remove(UnicodeStringView text, uint32_t hash, int32_t value) {
    Entry** link = &FBuckets[hash & FMask];
    while (*link && ((*link)->Hash != hash || (*link)->Value != value || !(*link)->Holds(text)))
        link = &(*link)->Next;
    if (Entry* e = *link) {
        *link = e->Next;
        Free(e);
        --FCount;
    }
}

void TStringHash::Clear() {
    // The loop works on a reference to the bucket, so each bucket ends up null. The bucket array
    // keeps its size for the next filling.
    for (Entry*& head : FBuckets) {
        while (head) {
            Entry* next = head->Next;
            Free(head);
            head = next;
        }
    }
    FCount = 0;
}

// The table.

TXc12DataSST::TXc12DataSST(TXc12DataStyleSheet* styles)
    : FHashTable(std::make_unique<TSSTStringHash>(1024)), FStyles(styles),
      FFonts(styles ? styles->FFonts.get() : nullptr) {}

// Freeing formatted strings calls the style sheet's editor, so a style sheet given to the
// constructor must still exist here if such strings remain.
TXc12DataSST::~TXc12DataSST() {
    Clear();
}

void TXc12DataSST::RaiseTooLong(size_t length) {
    throw VURORException("A text of " + std::to_string(length) + " characters is longer than the " +
                         std::to_string(MaxTextLength) + " characters a cell can hold");
}

void TXc12DataSST::RaiseIndex() {
    throw VURORException("Index out of range");
}

// The limit is 128, although one-byte records are widened as Latin-1 when read: "é" (0xE9) already
// gets a 16-bit record. With compression off, even plain ASCII does.
bool TXc12DataSST::IsUnicode(UnicodeStringView text) const {
    if (!FCompress) return true;
    for (char16_t c : text)
        if (c >= 128) return true;
    return false;
}

PXLSString TXc12DataSST::NewPlainRecord(size_t length, bool unicode) {
    // The characters start at 7, so the block has one spare byte: "ABC" in one-byte form takes 11
    // bytes and uses 10. The length must already be checked, since Len holds 16 bits.
    uint8_t* p = Allocate(8 + length * (unicode ? 2 : 1));
    TXLSString head;
    head.Len = uint16_t(length);
    head.Options = unicode ? kUnicode : 0;
    head.WriteTo(p);
    return p;
}

PXLSString TXc12DataSST::MakeString(const UnicodeString& text) const {
    uint8_t* p = NewPlainRecord(text.size(), true);
    // The 16-bit characters lie at an odd offset, so they are copied as bytes and never accessed
    // through a char16_t pointer.
    std::memcpy(p + 7, text.data(), 2 * text.size());
    return p;
}

PXLSString TXc12DataSST::MakeCompressedString(const UnicodeString& text) const {
    uint8_t* p = NewPlainRecord(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i)
        p[7 + i] = uint8_t(text[i]);
    return p;
}

void TXc12DataSST::Grow() {
    FSST.resize(FSST.size() + 255, nullptr);
    FAllocCount = int32_t(FSST.size());
}

int32_t TXc12DataSST::AddRawString(int32_t length, const uint8_t* chars) {
    std::string kept;
    for (int32_t i = 0; i < std::max(length, 0); ++i)
        if (chars[i] >= 32 || chars[i] == 10) kept += char(chars[i]);
    // The limit applies to what is left after dropping control characters, so a longer raw input
    // can still be accepted.
    if (kept.size() > size_t(MaxTextLength)) RaiseTooLong(kept.size());
    PXLSString record = NewPlainRecord(kept.size(), false);
    std::memcpy(record + 7, kept.data(), kept.size());
    // The new record is not entered in the hash. Clearing the flag makes the next AddString
    // rebuild it, so the text can be found again.
    FHashValid = false;
    return Append(record);
}

int32_t TXc12DataSST::AddRawString(int32_t length, const char16_t* chars) {
    UnicodeString kept;
    for (int32_t i = 0; i < std::max(length, 0); ++i)
        if (chars[i] >= 32 || chars[i] == 13) kept += chars[i];
    CheckLength(kept);
    FHashValid = false;
    return Append(MakeString(kept));
}

void TXc12DataSST::EncodeString(UnicodeString& text) {
    auto hex = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    // 0-based: the seven characters from i are "_x", four digits and "_".
    size_t i = 0;
    // Adding to i, and not subtracting from the unsigned size, keeps texts shorter than seven
    // characters from wrapping round. For "_x000D_" the test passes once, at 0, and the result is
    // "_x005F_x000D_".
    while (i + 7 <= text.size()) {
        if (text[i] == u'_' && text[i + 1] == u'x' && text[i + 6] == u'_' && hex(text[i + 2]) &&
            hex(text[i + 3]) && hex(text[i + 4]) && hex(text[i + 5])) {
            text.insert(i, u"_x005F");
            i += 13; // past the inserted text and the seven characters
        } else {
            ++i;
        }
    }
}

// Free slots are passed over: the record goes to the index after the last one in use, which the
// file reader relies on for its numbering.
int32_t TXc12DataSST::Append(PXLSString record) {
    if (size_t(FTotalCount) >= FSST.size()) Grow();
    FSST[size_t(FTotalCount)] = record;
    return FTotalCount++;
}

int32_t TXc12DataSST::AddString(const UnicodeString& text) {
    CheckLength(text);
    const uint32_t hash = TSSTStringHash::Hash(text);
    if (FHashValid) {
        const int32_t found = FHashTable->ValueOf(text, hash);
        if (found >= 0) return found;
    }
    return AddNew(text, hash);
}

int32_t TXc12DataSST::AddNew(const UnicodeString& text, uint32_t hash) {
    // AddString skipped its look-up because the hash was invalid, so it is repeated here after the
    // rebuild; otherwise an equal text already in the table would be stored twice.
    if (!FHashValid) {
        BuildHash();
        const int32_t found = FHashTable->ValueOf(text, hash);
        if (found >= 0) return found;
    }
    PXLSString record = IsUnicode(text) ? MakeString(text) : MakeCompressedString(text);
    int32_t index = -1;
    if (FFreeCount > 0) {
        // Nothing below FFirstFree is free, so the scan starts there. After slot i is filled, the
        // mark moves to i + 1, which keeps that rule true without a new scan.
        for (int32_t i = FFirstFree; i < FTotalCount; ++i) {
            if (!FSST[size_t(i)]) {
                index = i;
                break;
            }
        }
    }
    if (index >= 0) {
        --FFreeCount;
        FFirstFree = index + 1;
        FSST[size_t(index)] = record;
    } else {
        index = Append(record);
    }
    FHashTable->Add(text, hash, index);
    return index;
}

int32_t TXc12DataSST::FileAddString(const UnicodeString& text) {
    CheckLength(text);
    FHashValid = false;
    return Append(IsUnicode(text) ? MakeString(text) : MakeCompressedString(text));
}

int32_t TXc12DataSST::AddFormattedString(const UnicodeString& text, const TXc12FontRun* runs,
                                         int32_t count) {
    CheckLength(text);
    // The run count is stored in 16 bits, hence the upper limit of 65535. The hash stays valid
    // here, because formatted strings are never entered in it.
    if (count < 0 || count > 0xFFFF) throw VURORException("Invalid font run count");
    bool unicode = IsUnicode(text);
    size_t charsSize = text.size() * (unicode ? 2 : 1);
    // Offset 10 is where CharsOffset places the characters for these options. Four one-byte
    // characters end at 14, so the runs start at 16, and two runs make a block of 48 bytes.
    size_t runsAt = Align8(10 + charsSize);
    uint8_t* p = Allocate(runsAt + sizeof(TXc12FontRun) * size_t(count));
    TXLSString head;
    head.Len = uint16_t(text.size());
    head.Options = uint8_t(kFormatted | (unicode ? kUnicode : 0));
    head.WriteTo(p);
    XLSWriteU16(p + 8, uint16_t(count));
    if (unicode) {
        std::memcpy(p + 10, text.data(), charsSize);
    } else {
        for (size_t i = 0; i < text.size(); ++i)
            p[10 + i] = uint8_t(text[i]);
    }
    if (count > 0) std::memcpy(p + runsAt, runs, sizeof(TXc12FontRun) * size_t(count));
    return Append(p);
}

UnicodeString TXc12DataSST::GetItemText(int32_t index) const {
    PXLSString record = GetItems(index);
    return record ? GetText(record) : UnicodeString();
}

bool TXc12DataSST::GetIsFormatted(int32_t index) const {
    PXLSString record = GetItems(index);
    return record && SSTStringIsRichStr(record);
}

// A free slot gives 0, and so does a stored string that no cell has used yet; GetItems tells the
// two apart.
int32_t TXc12DataSST::GetRefCount(int32_t index) const {
    PXLSString record = GetItems(index);
    return record ? XLSReadI32(record) : 0;
}

void TXc12DataSST::ReleaseString(int32_t index) {
    PXLSString record = GetItems(index);
    if (!record) throw VURORException("Index out of range");
    int32_t count = XLSReadI32(record) - 1;
    XLSWriteI32(record, count);
    if (count > 0) return;
    // The text has to be read and its hash entry removed before the record is freed. If the hash
    // is invalid this may find nothing, which does no harm, as BuildHash starts from an empty one.
    if (!SSTStringIsRichStr(record)) {
        const UnicodeString text = GetText(record);
        FHashTable->Remove(text, TSSTStringHash::Hash(text), index);
    }
    FreeRecord(record);
    FSST[size_t(index)] = nullptr;
    FPhonetics.erase(index);
    if (index == FTotalCount - 1) {
        // Free slots at the end are dropped with it.
        --FTotalCount;
        // With six slots of which 3 and 4 are free, releasing 5 brings the total to 3 and the free
        // count from 2 to 0. The last slot below FTotalCount is thus never a free one.
        while (FTotalCount > 0 && !FSST[size_t(FTotalCount - 1)]) {
            --FTotalCount;
            --FFreeCount;
        }
    } else {
        ++FFreeCount;
        if (index < FFirstFree) FFirstFree = index;
    }
}

void TXc12DataSST::FreeRecord(PXLSString record) {
    // The runs lie inside the record, so the fonts are given back before the block is freed.
    // Without a style sheet only the memory is released.
    if (SSTStringIsRichStr(record) && FStyles)
        FStyles->XFEditor().FreeFonts(GetFontRuns(record), GetFontRunsCount(record));
    std::free(record);
}

UnicodeString TXc12DataSST::GetText(PXLSString record) {
    // Made in place: one-byte characters widen as the text is made.
    const uint8_t* chars = GetDataPointer(record);
    const size_t len = XLSReadU16(record + 4);
    if (!(record[6] & kUnicode)) return UnicodeString(chars, chars + len);
    UnicodeString text(len, u'\0');
    std::memcpy(text.data(), chars, 2 * len);
    return text;
}

void TXc12DataSST::AssignText(PXLSString record, UnicodeString& text) {
    const uint8_t* chars = GetDataPointer(record);
    size_t len = XLSReadU16(record + 4);
    // One-byte characters widen as the text is made (no zeroed text first,
    // and no temporary text, which an assign from them would make).
    if (!(record[6] & kUnicode)) {
        text = UnicodeString(chars, chars + len);
        return;
    }
    text.resize(len);
    std::memcpy(text.data(), chars, 2 * len);
}

// Accepts the formatted bit alone or together with the 16-bit and extended bits; a record with
// other bits set does not count as formatted.
bool TXc12DataSST::SSTStringIsRichStr(PXLSString record) {
    uint8_t o = record[6];
    return o == 8 || o == 9 || o == 12 || o == 13;
}

// The pointer leads into the record and is valid only until the string is freed. The number of
// runs comes from GetFontRunsCount.
const TXc12FontRun* TXc12DataSST::GetFontRuns(PXLSString record) {
    if (!SSTStringIsRichStr(record)) return nullptr;
    return reinterpret_cast<const TXc12FontRun*>(record + RunsOffset(record));
}

int32_t TXc12DataSST::GetFontRunsCount(PXLSString record) {
    return (record[6] & kFormatted) ? XLSReadU16(record + 8) : 0;
}

int32_t TXc12DataSST::GetLength(PXLSString record) {
    return XLSReadU16(record + 4);
}

int32_t TXc12DataSST::GetRecordRefCount(PXLSString record) {
    return XLSReadI32(record);
}

uint8_t* TXc12DataSST::GetDataPointer(PXLSString record) {
    switch (record[6]) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 8:
    case 9:
    case 12:
    case 13:
        return record + CharsOffset(record[6]);
    default:
        throw VURORException("SST: Unhandled string type.");
    }
}

// Goes through the indexes upwards and the hash puts new entries first, so for a text stored at 0
// and 5 a look-up gives 5.
void TXc12DataSST::BuildHash() {
    FHashTable->Clear();
    for (int32_t i = 0; i < FTotalCount; ++i) {
        PXLSString record = FSST[size_t(i)];
        if (record && !SSTStringIsRichStr(record)) {
            const UnicodeString text = GetText(record);
            FHashTable->Add(text, TSSTStringHash::Hash(text), i);
        }
    }
    FHashValid = true;
}

void TXc12DataSST::Clear() {
    // Frees the records whatever their use counts are, so indexes still held by cells mean nothing
    // afterwards.
    for (int32_t i = 0; i < FTotalCount; ++i)
        if (FSST[size_t(i)]) FreeRecord(FSST[size_t(i)]);
    FSST.clear();
    FSST.shrink_to_fit();
    FTotalCount = FFreeCount = FFirstFree = FAllocCount = 0;
    FHashTable->Clear();
    FHashValid = false;
    FPhonetics.clear();
}

void TXc12DataSST::SetPhonetic(int32_t index, TXc12SSTPhonetic phonetic) {
    // GetItems raises for an index outside the table, and this test raises for a free slot, so a
    // reading is never attached to a missing string. An earlier reading is replaced.
    if (!GetItems(index)) RaiseIndex();
    FPhonetics[index] = std::move(phonetic);
}

const TXc12SSTPhonetic* TXc12DataSST::GetPhonetic(int32_t index) const {
    if (FPhonetics.empty()) return nullptr;
    auto found = FPhonetics.find(index);
    return found == FPhonetics.end() ? nullptr : &found->second;
}
