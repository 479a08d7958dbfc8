#pragma once
// The workbook's shared-string table: every text cell stores an index into
// it. Plain strings are stored once and shared by use count; formatted
// (rich) strings carry font runs and are never shared. A string whose last
// use is released is freed; its slot is reused by the next new plain string.
// Texts are kept exactly as given: escaping for the file is the writer's.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12StyleItems5.h"

class TXc12DataStyleSheet;
class TXc12Fonts;

// One string: a single heap block. RefCount (int32) at 0, Len (uint16,
// characters) at 4, Options at 6 (bit 0 16-bit characters, bit 2 extended
// data, bit 3 formatted). Plain strings keep their characters at 7 (one byte
// each, or UTF-16LE); formatted strings keep the run count (uint16) at 8, the
// characters at 10 and the runs (TXc12FontRun, 16 bytes each) at the next
// 8-byte boundary after the characters.
using PXLSString = uint8_t*;

// The head of a string record as it lies at the start of its block (packed,
// little-endian); the characters, and the run count and runs of a formatted
// string, follow it.
struct [[gnu::packed]] TXLSString {
    int32_t RefCount = 0;
    uint16_t Len = 0;    // characters
    uint8_t Options = 0; // bit 0 16-bit characters, bit 2 extended, bit 3 formatted

    // The head of a record / written over a record's first bytes.
    static TXLSString Of(const uint8_t* record) {
        TXLSString head;
        std::memcpy(&head, record, sizeof head);
        return head;
    }
    void WriteTo(uint8_t* record) const { std::memcpy(record, this, sizeof *this); }
};
static_assert(sizeof(TXLSString) == 7, "a string record's head is 7 bytes");

// The table's own text hash: chains of {text, value}, new entries first. The
// bucket count is a power of two, at least the one asked for, and doubles
// whenever the entries outnumber the buckets. An entry keeps its text in the
// same block, so a look-up reads the bucket and the entries of its chain only.
class TStringHash {
public:
    explicit TStringHash(uint32_t bucketCount);
    virtual ~TStringHash();
    TStringHash(const TStringHash&) = delete;
    TStringHash& operator=(const TStringHash&) = delete;

    virtual uint32_t HashOf(UnicodeStringView text) const;
    void Add(UnicodeStringView text, int32_t value) { Add(text, HashOf(text), value); }
    // The value of the first entry of the text, or -1.
    int32_t ValueOf(UnicodeStringView text) const { return ValueOf(text, HashOf(text)); }
    bool Modify(UnicodeStringView text, int32_t value);
    void Remove(UnicodeStringView text);
    // Removes the entry of exactly that text and value.
    void Remove(UnicodeStringView text, int32_t value) { Remove(text, HashOf(text), value); }
    void Clear();

    // The same with the text's hash given: hash must be HashOf(text).
    void Add(UnicodeStringView text, uint32_t hash, int32_t value);
    int32_t ValueOf(UnicodeStringView text, uint32_t hash) const {
        for (const Entry* e = FBuckets[hash & FMask]; e; e = e->Next)
            if (e->Hash == hash && e->Holds(text)) return e->Value;
        return -1;
    }
    void Remove(UnicodeStringView text, uint32_t hash, int32_t value);

protected:
    // Unaligned reads of a text's bytes.
    static uint64_t Load64(const unsigned char* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static uint32_t Load32(const unsigned char* p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

private:
    // One allocation: the entry, then its Length code units.
    struct Entry {
        Entry* Next;
        uint32_t Hash;
        int32_t Value;
        size_t Length;
        const char16_t* Key() const { return reinterpret_cast<const char16_t*>(this + 1); }
        char16_t* Key() { return reinterpret_cast<char16_t*>(this + 1); }
        bool Holds(UnicodeStringView text) const {
            return Length == text.size() && SameUnits(Key(), text.data(), Length);
        }
    };
    static bool SameUnits(const char16_t* a, const char16_t* b, size_t n) {
        // Eight bytes at a time, the last eight overlapping the ones before.
        const auto* x = reinterpret_cast<const unsigned char*>(a);
        const auto* y = reinterpret_cast<const unsigned char*>(b);
        const size_t bytes = 2 * n;
        if (bytes >= 8) {
            for (size_t i = 0; i + 8 < bytes; i += 8)
                if (Load64(x + i) != Load64(y + i)) return false;
            return Load64(x + bytes - 8) == Load64(y + bytes - 8);
        }
        if (bytes >= 4)
            return Load32(x) == Load32(y) && Load32(x + bytes - 4) == Load32(y + bytes - 4);
        return n == 0 || a[0] == b[0];
    }
    Entry** Find(UnicodeStringView text) const;
    static void Free(Entry* e);
    void Grow();
    std::vector<Entry*> FBuckets;
    size_t FMask; // the bucket count - 1
    size_t FCount = 0;
};

// The shared-string table's hash. Texts of one form ("Item 1", "Item 2", ...)
// collide often under the rotate-and-xor hash of TStringHash, so the table
// spreads them with a multiplicative hash that takes four code units per
// step and mixes the high bits into the low ones at the end. Final, so that
// the table's calls to Hash need no virtual call.
class TSSTStringHash final : public TStringHash {
public:
    using TStringHash::TStringHash;
    uint32_t HashOf(UnicodeStringView text) const override { return Hash(text); }
    static uint32_t Hash(UnicodeStringView text) {
        constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const size_t n = text.size(), bytes = 2 * n;
        uint64_t h = n * k;
        uint64_t tail;
        if (bytes >= 8) {
            size_t i = 0;
            for (; i + 8 < bytes; i += 8)
                h = Step(h, Load64(p + i));
            // The last four code units, overlapping the step before.
            tail = Load64(p + bytes - 8);
        } else {
            tail = 0;
            if (bytes >= 4)
                tail = Load32(p) | uint64_t(Load32(p + bytes - 4)) << 32;
            else if (n == 1)
                tail = text[0];
        }
        h = (h ^ tail) * k;
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        return uint32_t(h ^ (h >> 32));
    }

private:
    static uint64_t Step(uint64_t h, uint64_t chunk) {
        constexpr uint64_t k = 0x9E3779B97F4A7C15ull;
        return std::rotl((h ^ chunk) * k, 29);
    }
};

// The phonetic reading of a shared string (the kana over Japanese text):
// runs of reading text over the characters Sb to Eb of the string, and the
// reading's properties as the file gives them (font id, type and alignment
// in the order of the file's values; FontId -1: no properties).
struct TXc12SSTPhonetic {
    struct TRun {
        int32_t Sb = 0;
        int32_t Eb = 0;
        UnicodeString Text;
    };
    std::vector<TRun> Runs;
    int32_t FontId = -1;
    uint8_t Type = 1;      // fullwidth katakana
    uint8_t Alignment = 1; // left
};

class TXc12DataSST {
public:
    // Longest text a cell holds.
    static constexpr int32_t MaxTextLength = 32767;

    explicit TXc12DataSST(TXc12DataStyleSheet* styles);
    ~TXc12DataSST();
    TXc12DataSST(const TXc12DataSST&) = delete;
    TXc12DataSST& operator=(const TXc12DataSST&) = delete;

    // Find or add a plain string; no use is taken (callers take one per
    // stored cell with UsesString). A text longer than MaxTextLength raises.
    int32_t AddString(const UnicodeString& text);
    // Appends a plain string at the next index without looking for an equal
    // one (the reader: index = position in the shared-strings part).
    int32_t FileAddString(const UnicodeString& text);
    // Appends a formatted string; the runs' fonts already carry one use for
    // it, which the table gives back when the string goes.
    int32_t AddFormattedString(const UnicodeString& text, const TXc12FontRun* runs, int32_t count);
    // Appends a plain string of 8-bit characters (read as Latin-1) or of
    // UTF-16 code units, as the older binary format stores them, without
    // looking for an equal one. Control characters are dropped: the 8-bit
    // form keeps line feeds, the 16-bit form carriage returns.
    int32_t AddRawString(int32_t length, const uint8_t* chars);
    int32_t AddRawString(int32_t length, const char16_t* chars);

    // One use more / less of the string at index; an index that holds no
    // string raises "Index out of range". The last use frees the string.
    void UsesString(int32_t index) {
        PXLSString record = index >= 0 && index < FTotalCount ? FSST[size_t(index)] : nullptr;
        if (!record) RaiseIndex();
        XLSWriteI32(record, XLSReadI32(record) + 1);
    }
    void ReleaseString(int32_t index);

    // The record at index, nullptr for a free slot; raises "Index out of
    // range" unless 0 <= index < GetTotalCount().
    PXLSString GetItems(int32_t index) const {
        if (index < 0 || index >= FTotalCount) RaiseIndex();
        return FSST[size_t(index)];
    }
    UnicodeString GetItemText(int32_t index) const;
    bool GetIsFormatted(int32_t index) const;
    int32_t GetRefCount(int32_t index) const;

    static UnicodeString GetText(PXLSString record);
    // GetText into text, whose room serves again.
    static void AssignText(PXLSString record, UnicodeString& text);
    static bool SSTStringIsRichStr(PXLSString record);
    static const TXc12FontRun* GetFontRuns(PXLSString record);
    static int32_t GetFontRunsCount(PXLSString record);
    static int32_t GetLength(PXLSString record);
    static int32_t GetRecordRefCount(PXLSString record);
    static uint8_t* GetDataPointer(PXLSString record);

    // True when the text needs 16-bit characters.
    bool IsUnicode(UnicodeStringView text) const;
    // Protects the texts a reader of the shared-strings part would take for
    // an escaped character: before every "_x" + four hexadecimal digits +
    // "_" (the x in lower case) it puts "_x005F". The table itself keeps
    // texts as given, since the writer escapes them so when it writes them.
    static void EncodeString(UnicodeString& text);
    void BuildHash();
    void AfterRead() { BuildHash(); }
    // Frees every string (giving back the fonts of formatted strings).
    void Clear();

    int32_t GetTotalCount() const { return FTotalCount; }
    int32_t GetFreeCount() const { return FFreeCount; }
    // Slots allocated (they grow 255 at a time).
    int32_t GetAllocCount() const { return FAllocCount; }
    // The style sheet's fonts, which the runs of formatted strings use.
    TXc12Fonts* GetFonts() const { return FFonts; }
    bool GetCompress() const { return FCompress; }
    void SetCompress(bool value) { FCompress = value; }
    void SetIsExcel97(bool value) { FIsExcel97 = value; }

    // The phonetic reading kept with the string at index, for the file;
    // nullptr when it has none. A reading goes when its string is freed.
    void SetPhonetic(int32_t index, TXc12SSTPhonetic phonetic);
    const TXc12SSTPhonetic* GetPhonetic(int32_t index) const;

private:
    [[noreturn]] static void RaiseIndex();
    PXLSString MakeString(const UnicodeString& text) const;
    PXLSString MakeCompressedString(const UnicodeString& text) const;
    int32_t Append(PXLSString record);
    // AddString of a text the hash does not know (or not yet: an invalid
    // hash is built first); hash is TSSTStringHash::Hash(text).
    [[gnu::noinline]] int32_t AddNew(const UnicodeString& text, uint32_t hash);
    // A plain record of length characters, 8-bit or 16-bit.
    static PXLSString NewPlainRecord(size_t length, bool unicode);
    static void CheckLength(const UnicodeString& text) {
        if (text.size() > size_t(MaxTextLength)) RaiseTooLong(text.size());
    }
    [[noreturn]] static void RaiseTooLong(size_t length);
    void Grow();
    void FreeRecord(PXLSString record);

    std::unique_ptr<TSSTStringHash> FHashTable;
    bool FHashValid = false;
    TXc12DataStyleSheet* FStyles;
    TXc12Fonts* FFonts; // borrowed
    std::vector<PXLSString> FSST;
    int32_t FTotalCount = 0;
    int32_t FAllocCount = 0;
    int32_t FFreeCount = 0;
    int32_t FFirstFree = 0; // no free slot lies below this index
    bool FCompress = true;
    bool FIsExcel97 = false;
    std::unordered_map<int32_t, TXc12SSTPhonetic> FPhonetics;
};
