#pragma once
// Compiled formulas: the token codes and byte layouts of a token string, the
// table of fixed token sizes, the walker that steps through a token string and
// the worksheet-function table that maps function names to the ids stored in
// function tokens.
//
// A token string is a run of tokens in postfix order (operands before the
// operator or function that takes them), without header or terminator; its
// owner keeps its length. The first byte of a token is its code; fields are
// little-endian and unaligned. Columns are 16-bit (bit 15: absolute), rows
// 32-bit (bit 31: absolute), sheet indexes 8-bit positions in the workbook's
// worksheet list.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/wide_string.h"

using TXLSPtgs = uint8_t;

// Token codes. 0x03..0x1F keep the numbers of the older binary format's
// tokens; 0x80 and up are the engine's own.
enum : uint8_t {
    xptgAdd = 0x03,
    xptgSub = 0x04,
    xptgMul = 0x05,
    xptgDiv = 0x06,
    xptgPower = 0x07,
    xptgConcat = 0x08,
    xptgLT = 0x09,
    xptgLE = 0x0A,
    xptgEQ = 0x0B,
    xptgGE = 0x0C,
    xptgGT = 0x0D,
    xptgNE = 0x0E,
    xptgIsect = 0x0F,
    xptgUnion = 0x10,
    xptgRange = 0x11,
    xptgUPlus = 0x12,
    xptgUMinus = 0x13,
    xptgPercent = 0x14,
    xptgParen = 0x15,
    xptgErr = 0x1C,
    xptgBool = 0x1D,
    xptgNum = 0x1F,
    xptgArray = 0x80,
    xptgFunc = 0x81,
    xptgFuncVar = 0x82,
    xptgName = 0x83,
    xptgRef = 0x84,
    xptgArea = 0x86,
    xptgRefErr = 0x87,
    xptgAreaErr = 0x88,
    xptgInt = 0x89,
    xptgStr = 0x8A,
    xptgSpace = 0xA0,
    xptgRPar = 0xA1, // encoder only: closing parenthesis
    xptgRef3d = 0xA2,
    xptgRef3dRange = 0xA3,
    xptgRefExt = 0xA4,
    xptgRefExtRange = 0xA5,
    xptgArea3d = 0xA6,
    xptgArea3dRange = 0xA7,
    xptgAreaExt = 0xA8,
    xptgAreaExtRange = 0xA9,
    xptgRef3dErr = 0xB0,
    xptgRef3dRangeErr = 0xB1,
    xptgArea3dErr = 0xB2,
    xptgArea3dRangeErr = 0xB3,
    xptgArrayChild = 0xB8,
    xptgArrayChild97 = 0xB9,
    xptgDataTable = 0xBA,
    xptgDataTableChild = 0xBB,
    xptgTable = 0xBC,
    xptgTableCol = 0xBD,
    xptgTableSpecial = 0xBE,
    xptgListSep = 0xF0, // encoder only: list separator
    xptgMissArg = 0xF1,
    xptgFuncName = 0xF2,
    // A name that is not defined, kept by its text as written (with a sheet
    // or workbook prefix when it had one): [1..2] 16-bit n, [3..] n UTF-16
    // code units.
    xptgNameText = 0xF3,
    // Blanks after the text of the value before it, [1] byte count 1..255:
    // the blanks written before a closing parenthesis or brace, a separator
    // or the formula's end.
    xptgSpaceAfter = 0xF4,
    xptgBiffArray = 0xFE, // older-format tokens with trailing array constants
    xptgBiff = 0xFF,      // older-format tokens
};

// Sizes of the fixed layouts, code byte included.
constexpr int32_t XLS_PTGS_REF_SZ = 7; // [1..4] row, [5..6] column
constexpr int32_t XLS_PTGS_AREA_SZ =
    13; // [1..4] row 1, [5..8] row 2, [9..10] col 1, [11..12] col 2
constexpr int32_t XLS_PTGS_REF3D_SZ = 8;   // reference, [7] sheet
constexpr int32_t XLS_PTGS_AREA3D_SZ = 14; // area, [13] sheet
// Sheet indexes and external sheet indexes are one byte; 255 is never a sheet.
constexpr int32_t XLS_PTGS_MAX_SHEET = 254;
// The sheet field of a table token that found its table on the formula's own sheet.
constexpr uint16_t XLS_PTGS_OWN_SHEET = 0xFFFF;
// The index of a name token that names no defined name ("#NAME?").
constexpr uint16_t XLS_PTGS_NO_NAME = 0xFFFF;

// The layouts the reference, area, data-table and table tokens share, as
// records over a token's bytes (packed, fields little-endian as the engine's
// hosts store them): rows 32-bit with bit 31 absolute, columns 16-bit with
// bit 15 absolute.
#pragma pack(push, 1)
struct TXLSPtgsRef {
    uint8_t Code;
    uint32_t Row;
    uint16_t Col;
};
struct TXLSPtgsArea {
    uint8_t Code;
    uint32_t Row1;
    uint32_t Row2;
    uint16_t Col1;
    uint16_t Col2;
};
struct TXLSPtgsRef3d {
    TXLSPtgsRef Ref;
    uint8_t Sheet;
};
struct TXLSPtgsArea3d {
    TXLSPtgsArea Area;
    uint8_t Sheet;
};
// A data-table formula (xptgDataTable): its options (the xdto... bits) and
// its two input cells.
struct TXLSPtgsDataTableFmla {
    uint8_t Code;
    uint8_t Options;
    uint16_t Col1;
    uint32_t Row1;
    uint16_t Col2;
    uint32_t Row2;
};
// A structured reference to a table (xptgTable): the table's position in its
// sheet's list, the sheet (XLS_PTGS_OWN_SHEET: the formula's own), the
// number of parts before it and the area of the table's data rows.
struct TXLSPtgsTable {
    uint8_t Code;
    uint16_t Table;
    uint16_t Sheet;
    uint8_t Parts;
    TXLSPtgsArea Area; // its code is xptgArea
};
#pragma pack(pop)
static_assert(sizeof(TXLSPtgsRef) == 7 && sizeof(TXLSPtgsArea) == 13);
static_assert(sizeof(TXLSPtgsRef3d) == 8 && sizeof(TXLSPtgsArea3d) == 14);
static_assert(sizeof(TXLSPtgsDataTableFmla) == 14 && sizeof(TXLSPtgsTable) == 19);

// Field access by layout.
uint32_t PtgsRefRow(const uint8_t* p);
uint16_t PtgsRefCol(const uint8_t* p);
uint32_t PtgsAreaRow1(const uint8_t* p);
uint32_t PtgsAreaRow2(const uint8_t* p);
uint16_t PtgsAreaCol1(const uint8_t* p);
uint16_t PtgsAreaCol2(const uint8_t* p);
void PtgsSetRef(uint8_t* p, uint32_t row, uint16_t col);
void PtgsSetArea(uint8_t* p, uint32_t row1, uint32_t row2, uint16_t col1, uint16_t col2);

enum TXLSTableSpecialSpecifier : uint8_t {
    xtssNone = 0,
    xtssAll = 1,
    xtssData = 2,
    xtssHeaders = 3,
    xtssTotals = 4,
    xtssThisRow = 5,
};

// Options of a data-table token (xptgDataTable, byte 1).
enum : uint8_t {
    xdtoFirstDeleted = 0x01,
    xdtoSecondDeleted = 0x02,
    xdtoTwoInputs = 0x04,
    xdtoRowInput = 0x08,
};

// Fixed size of every code, -1 for variable sizes and codes without a size.
// Holds the engine's own codes and the older format's codes that may follow
// a leading xptgBiff.
extern const std::array<int32_t, 256> G_XLSPtgsSize;

// Steps through a borrowed token string. Next() moves to the following token
// and returns false when no bytes are left; CurrPtgs() is the token it moved
// to. Callers may change a token's bytes in place but not its size. Raises
// VURORException for code 0x00 ("Illegal ptgs"), a code without a known size
// ("Unknown ptgs %.2X") and a token that runs past the end of the string.
class TXLSIteratePtgs {
public:
    TXLSIteratePtgs(uint8_t* APtgs, int32_t APtgsSz) : FPtgs(APtgs), FPtgsSz(APtgsSz) {}
    TXLSIteratePtgs(const uint8_t* APtgs, int32_t APtgsSz)
        : FPtgs(const_cast<uint8_t*>(APtgs)), FPtgsSz(APtgsSz) {}

    bool Next();
    uint8_t* CurrPtgs() const { return FCurrPtgs; }
    // The size of the current token (1 for the leading byte of an older-format string).
    int32_t CurrSize() const { return FCurrSize; }

private:
    uint8_t* FPtgs;
    uint8_t* FCurrPtgs = nullptr;
    int32_t FPtgsSz;
    int32_t FCurrSize = 0;
};

// The size of the token at p with `left` bytes available, by the walker's
// rules; raises like the walker.
int32_t XLSPtgsSize(const uint8_t* p, int32_t left);

// The number of values a token of a token string takes as its operands
// (operands take none); every token but the blanks leaves one value.
int64_t XLSPtgsOperandsTaken(const uint8_t* p);

enum TXLSExcelFuncType : int32_t { xeftNormal = 0, xeftArray = 1 };
enum TXLSExcelFuncArgType : uint8_t {
    xefatNone = 0,
    xefatRef = 1,
    xefatArea = 2,
    xefatRange = 3,
    xefatValue = 4
};

// Argument types of a function, for a formula evaluator: what its result
// is and how it takes each of its first eleven arguments (a reference, an
// area, a range walked as a whole or a value).
struct TXLSExcelFuncArgs {
    int32_t FuncId;
    int32_t ArgCount; // the greatest argument count; 255: an open list
    TXLSExcelFuncArgType Result;
    TXLSExcelFuncArgType Args[11];
};

// One worksheet function.
struct TXc12FuncData {
    TXLSExcelFuncType Type_;
    const TXLSExcelFuncArgs* Args;
    int32_t Id;
    int32_t Min;
    int32_t Max; // 255 for an open list
    const char16_t* Name;
};

// The worksheet functions by id (0..873; ids without a function have an
// empty name) and by name, without regard to letter case.
class TXLSExcelFuncNames {
public:
    TXLSExcelFuncNames();
    TXLSExcelFuncNames(const TXLSExcelFuncNames&) = delete;
    TXLSExcelFuncNames& operator=(const TXLSExcelFuncNames&) = delete;

    // The id whose name equals name ignoring case; -1 when none.
    int32_t FindId(UnicodeStringView name) const;
    // The name at id; empty for an id without a function; raises outside 0..Count-1.
    UnicodeString FindName(int32_t id) const;
    // The record at id or nullptr; raises outside 0..Count-1.
    const TXc12FuncData* GetItems(int32_t index) const;
    // Min and Max of the function; true when they are equal. Raises
    // "Unknown function id \"%d\"" for an id without a function.
    bool ArgCount(int32_t id, int32_t& min, int32_t& max) const;
    int32_t ArgCount(int32_t id) const;
    bool FixedArgs(int32_t id) const;
    int32_t Count() const { return int32_t(FList.size()); }

private:
    const TXc12FuncData& Record(int32_t id) const;

    std::vector<const TXc12FuncData*> FList;
    std::vector<TXc12FuncData> FRecords;   // every function, its Args attached
    std::vector<TXLSExcelFuncArgs> FArgs; // the argument classes, one per function
    std::unordered_map<std::u16string, int32_t> FHash; // upper-case name -> id
};

// The process-wide function table, built on first use (thread-safe) and
// read-only afterwards.
const TXLSExcelFuncNames& G_XLSExcelFuncNames();

// Functions newer than the file format's first version are written in files
// with a prefix ("_xlfn.", and "_xlfn._xlws." for a few), so that programs
// that know them find them; formula texts for the user carry no prefix.
// The prefix a file gives the function of that name (without any prefix),
// empty for a function of the first version or an unknown one.
UnicodeStringView XLSNewerFunctionPrefix(UnicodeStringView name);
// The name with its file prefix stripped when the rest names a function the
// engine knows (in the function table or a newer one); an unknown prefixed
// name stays as written.
UnicodeStringView XLSStripFunctionPrefix(UnicodeStringView name);
// The least and greatest argument count of a worksheet function, by its
// name with or without its file prefix: a function of the table or one the
// engine knows outside it (kept in formulas by name). False for a name the
// engine does not know as a function.
bool XLSFunctionArgCounts(UnicodeStringView name, int32_t& min, int32_t& max);
// The functions known outside the table, upper case, in name order.
std::vector<UnicodeString> XLSNamedFunctionNames();
// A formula text held as written (not compiled) as a file needs it: every
// newer function called without its prefix gets it. Strings, quoted sheet
// names and bracketed parts are left as they are.
UnicodeString XLSPrefixNewerFunctions(UnicodeStringView text);
// A name without the "_xlpm." prefix files give the parameters of LAMBDA
// and LET.
UnicodeStringView StripParameterPrefix(UnicodeStringView name);
