#pragma once
// Small shared pieces of the workbook engine: its exception class, little-endian
// access to packed records, the style hash CRC, text helpers, unit conversions,
// colour byte-order helpers, file-type detection by leading bytes, span
// adjustment after deletions and the index-keeping object list.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/exception.h"
#include "base/wide_string.h"
#include "platform/win/code_page.h"

class TStream; // workbook/package/Streams.h

// The engine's exception: a message text, nothing more. Wrong use of the API,
// broken input and unrecoverable states raise it; callers catch it like any
// exception.
class VURORException : public Exception {
public:
    explicit VURORException(const UnicodeString& message) : Exception(message) {}
    explicit VURORException(const char* utf8) : Exception(utf8) {}
    explicit VURORException(const std::string& utf8) : Exception(utf8) {}
};

// Unaligned little-endian access to packed records: cell-store vectors,
// shared strings and archive headers.
static_assert(std::endian::native == std::endian::little, "packed records are little-endian");
inline uint16_t XLSReadU16(const void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline int32_t XLSReadI32(const void* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint32_t XLSReadU32(const void* p) {
    return uint32_t(XLSReadI32(p));
}
inline void XLSWriteU16(void* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
inline void XLSWriteI32(void* p, int32_t v) {
    std::memcpy(p, &v, 4);
}

// Locale-free decimal text of a number as a cell shows it: at most 15
// significant digits, "." as the decimal separator, "E", a sign and at
// least two digits for an exponent (1E+20, 1.5E-07).
UnicodeString XLSFloatToStr(double value);
// Locale-free parse of a whole text as a number ("." only, optional exponent,
// surrounding blanks allowed); false when the text is no number.
bool XLSTryStrToFloat(UnicodeStringView text, double& value);
// Decimal text of an integer.
UnicodeString XLSIntToStr(int64_t value);

// CRC-32 register after the bytes without the final inversion (initial value
// 0xFFFFFFFF; "123456789" gives 0x340BC6D9). The style sheet hashes number
// format and cell style texts with it.
uint32_t XLSCalcCRC32(const void* bytes, int32_t count);

// 1-based position of the first / last occurrence of c, -1 when absent.
int32_t CPos(char16_t c, UnicodeStringView text);
int32_t RCPos(char16_t c, UnicodeStringView text);
// Returns the text before the first c and leaves the text after it in text;
// without c returns the whole text and leaves text empty.
UnicodeString SplitAtChar(char16_t c, UnicodeString& text);
// Returns the text before the first line break (CR, LF or CR LF) and leaves
// the text after the break in text; without a break returns the whole text,
// leaves text empty and found false.
UnicodeString SplitAtCRLF(UnicodeString& text, bool& found);
// A text of two or more characters that starts and ends with the same quote
// (" or ') loses both.
UnicodeString StripQuotes(const UnicodeString& text);
// ASCII letters compared without regard to case.
bool SameTextAscii(UnicodeStringView a, UnicodeStringView b);
// The text with ASCII capitals made small.
UnicodeString LowerTextAscii(UnicodeStringView text);
// An ASCII capital made small; every other character as it is.
inline char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}
// True when no character is above 255.
bool UnicodeIs8Bit(UnicodeStringView text);
// 2 x n blanks.
UnicodeString MakeIndent(int32_t n);
// "0A,FF": each byte as two upper-case hex digits, separated by ",".
UnicodeString BytesToHexStr(const void* bytes, int32_t count);

double EmuToCm(int64_t emu);
int64_t CmToEmu(double cm);
// x rounded to the given number of decimals, halves away from zero.
double RoundToDecimal(double x, int32_t digits);
// Rounds to the nearest integer, halves to the even neighbour.
int64_t XLSRound(double x);
// Sorts ascending in place.
void SortDoubleArray(std::vector<double>& values);
// value clamped to low..high.
double Fork(double value, double low, double high);
int32_t Fork(int32_t value, int32_t low, int32_t high);

// COLORREF order (red in the low byte) and 0x00RRGGBB into each other.
uint32_t TColorToRGB(uint32_t colour);
uint32_t RGBToTColor(uint32_t colour);
// Per channel round(c1 + (c2 - c1) x t); colours are 0x00RRGGBB.
uint32_t MakeGradientColor(uint32_t c1, uint32_t c2, double t);
// HSL (fractions 0..1) to 0x00RRGGBB.
uint32_t HSLToRGB(double h, double s, double l);
// HSL packed as h << 16 | s << 8 | l, each component a byte 0..255 standing
// for the fraction byte / 255.
uint32_t HSLToRGB(uint32_t packed);

// The 16-bit legacy password hash of sheet and workbook protection, over the
// first 15 characters of the text taken as 8-bit characters.
uint16_t MakePasswordHash(const UnicodeString& password);

// The trimmed text as an amount of money: the currency symbol where the
// position puts it (0 before the number, 1 after it, 2 before with a blank,
// 3 after with a blank; blanks between symbol and number are allowed
// either way) and a number with the process's decimal separator
// (FormatSettings) in the rest; false (value untouched) otherwise.
bool TryCurrencyStrToFloat(const UnicodeString& text, double& value, const UnicodeString& symbol,
                           int32_t position);
// The same with the currency of the process's locale (no symbol: false).
bool TryCurrencyStrToFloat(const UnicodeString& text, double& value);
// The UTF-8 bytes of the text read back through the ANSI code page (UTF-8
// here, so the text comes back with any lone surrogate as U+FFFD).
UnicodeString XLSUTF8Encode(const UnicodeString& text);

// File types by leading bytes.
enum TXLSFileType : int32_t {
    xftUnknown = 0,
    xftCompoundFile = 1, // older binary workbook or encrypted package
    xftZip = 2,          // xlsx package
    xftRTF = 6,
};
// Reads high index + 1 bytes (at most 16) from the current position and
// compares them with bytes; the stream is left at position 0.
bool TestMagic(TStream& stream, const uint8_t* bytes, int32_t highIndex);
// The type of the stream's content; the stream is left at position 0.
TXLSFileType FileTypeFromMagic(TStream& stream);
TXLSFileType FileTypeFromMagic(const void* bytes, size_t count);

// Adjusts the span first..last for the deletion of delFirst..delLast; false
// when the span disappears.
bool AdjustDeleteRowsCols(int32_t& first, int32_t& last, int32_t delFirst, int32_t delLast);

// The common root of the objects the class factory makes by kind and of the
// owners it hands them: an object made by kind is freed, and checked for its
// class, through this root.
class TXLSObject {
public:
    virtual ~TXLSObject() = default;
};

// An item that knows its position in its owning list.
class TIndexObject : public TXLSObject {
public:
    // An object of the class cls that the item holds (a worksheet its sheet
    // model, selection, columns and rows), or nullptr; RequestObjectAs gives
    // it typed.
    virtual void* RequestObject(const std::type_info& /*cls*/) { return nullptr; }
    int32_t GetIndex() const { return FIndex; }

    int32_t FIndex = 0;
};

template <class T> T* RequestObjectAs(TIndexObject* item) {
    return item ? static_cast<T*>(item->RequestObject(typeid(T))) : nullptr;
}

// An owning list that keeps every item's FIndex equal to its position. Slots
// may hold no item (Put with nullptr); they are skipped when renumbering.
class TIndexObjectList {
public:
    TIndexObjectList() = default;
    TIndexObjectList(const TIndexObjectList&) = delete;
    TIndexObjectList& operator=(const TIndexObjectList&) = delete;
    virtual ~TIndexObjectList();

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    // Appends (taking ownership) and returns the position.
    int32_t Add(TIndexObject* item);
    // Frees the item at index and renumbers.
    void Delete(int32_t index);
    // Removes the item at index without freeing it; the caller owns it.
    TIndexObject* Extract(int32_t index);
    // Empties the slot at index without freeing its item (the caller owns
    // it); the other items keep their positions.
    TIndexObject* Release(int32_t index);
    // Puts item into the empty slot at index (the others keep their
    // positions).
    void PutEmpty(int32_t index, TIndexObject* item);
    // Frees the item at index and puts item (may be nullptr) in its place.
    void Put(int32_t index, TIndexObject* item);
    // Frees every item.
    virtual void Clear();
    // The item at index (nullptr for an empty slot); raises "List index out
    // of bounds" outside 0..Count-1.
    TIndexObject* Get(int32_t index) const {
        if (uint32_t(index) >= FItems.size()) CheckIndex(index);
        return Item(index);
    }
    // The same without the range check, for callers that checked.
    TIndexObject* Item(int32_t index) const { return FItems[size_t(index)].get(); }
    // Sets every item's FIndex to its position.
    void ReIndex() { Enumerate(0); }
    void Enumerate(int32_t start);

protected:
    // Called after every change of the list.
    virtual void Changed() {}
    void CheckIndex(int32_t index) const;

    std::vector<std::unique_ptr<TIndexObject>> FItems;
    // Set while Clear frees the items, and from the start of the list's
    // destruction on: Enumerate does nothing meanwhile.
    bool FIsClearing = false;
    bool FIsDestroying = false;
};

// A list of signed 32-bit integers.
class TIntegerList {
public:
    void Add(int32_t value) { FItems.push_back(value); }
    int32_t GetItems(int32_t index) const;
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    void Clear() { FItems.clear(); }

protected:
    std::vector<int32_t> FItems;
};

class TIntegerStack : public TIntegerList {
public:
    void Push(int32_t value) { Add(value); }
    int32_t Pop();
    int32_t Peek() const;
};
