#pragma once
// The workbook's shared-string table: every text cell stores an index into
// it. Plain strings are stored once and shared by use count; formatted
// (rich) strings carry font runs and are never shared. A string whose last
// use is released is freed; its slot is reused by the next new plain string.
// Texts are kept exactly as given: escaping for the file is the writer's.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12StyleItems5.h"

class TXc12DataStyleSheet;

// One string: a single heap block. RefCount (int32) at 0, Len (uint16,
// characters) at 4, Options at 6 (bit 0 16-bit characters, bit 2 extended
// data, bit 3 formatted). Plain strings keep their characters at 7 (one byte
// each, or UTF-16LE); formatted strings keep the run count (uint16) at 8, the
// characters at 10 and the runs (TXc12FontRun, 16 bytes each) at the next
// 8-byte boundary after the characters.
using PXLSString = uint8_t*;

// The table's own text hash: chains of {text, value}, new entries first. The
// bucket count is a power of two, at least the one asked for, and doubles
// whenever the entries outnumber the buckets.
class TStringHash {
public:
    explicit TStringHash(uint32_t bucketCount);
    virtual ~TStringHash();
    TStringHash(const TStringHash&) = delete;
    TStringHash& operator=(const TStringHash&) = delete;

    virtual uint32_t HashOf(UnicodeStringView text) const;
    void Add(UnicodeStringView text, int32_t value);
    // The value of the first entry of the text, or -1.
    int32_t ValueOf(UnicodeStringView text) const;
    bool Modify(UnicodeStringView text, int32_t value);
    void Remove(UnicodeStringView text);
    // Removes the entry of exactly that text and value.
    void Remove(UnicodeStringView text, int32_t value);
    void Clear();

private:
    struct Entry {
        Entry* Next;
        uint32_t Hash;
        int32_t Value;
        UnicodeString Key;
    };
    Entry** Find(UnicodeStringView text) const;
    Entry** Find(UnicodeStringView text, uint32_t hash) const;
    void Grow();
    std::vector<Entry*> FBuckets;
    size_t FCount = 0;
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
    PXLSString GetItems(int32_t index) const;
    UnicodeString GetItemText(int32_t index) const;
    bool GetIsFormatted(int32_t index) const;
    int32_t GetRefCount(int32_t index) const;

    static UnicodeString GetText(PXLSString record);
    static bool SSTStringIsRichStr(PXLSString record);
    static const TXc12FontRun* GetFontRuns(PXLSString record);
    static int32_t GetFontRunsCount(PXLSString record);
    static int32_t GetLength(PXLSString record);
    static int32_t GetRecordRefCount(PXLSString record);
    static uint8_t* GetDataPointer(PXLSString record);

    // True when the text needs 16-bit characters.
    bool IsUnicode(UnicodeStringView text) const;
    void BuildHash();
    void AfterRead() { BuildHash(); }
    // Frees every string (giving back the fonts of formatted strings).
    void Clear();

    int32_t GetTotalCount() const { return FTotalCount; }
    int32_t GetFreeCount() const { return FFreeCount; }
    bool GetCompress() const { return FCompress; }
    void SetCompress(bool value) { FCompress = value; }
    void SetIsExcel97(bool value) { FIsExcel97 = value; }

private:
    [[noreturn]] static void RaiseIndex();
    PXLSString MakeString(const UnicodeString& text) const;
    PXLSString MakeCompressedString(const UnicodeString& text) const;
    int32_t Append(PXLSString record);
    static void CheckLength(const UnicodeString& text) {
        if (text.size() > size_t(MaxTextLength)) RaiseTooLong(text.size());
    }
    [[noreturn]] static void RaiseTooLong(size_t length);
    void Grow();
    void FreeRecord(PXLSString record);

    std::unique_ptr<TStringHash> FHashTable;
    bool FHashValid = false;
    TXc12DataStyleSheet* FStyles;
    std::vector<PXLSString> FSST;
    int32_t FTotalCount = 0;
    int32_t FFreeCount = 0;
    int32_t FFirstFree = 0; // no free slot lies below this index
    bool FCompress = true;
    bool FIsExcel97 = false;
};
