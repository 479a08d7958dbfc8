#pragma once
// The carrier of one formula cell between the cell store and its users: the
// formula (text or compiled tokens), its kind, format, cached result and, for
// array formulas and data tables, their areas. The store keeps one and every
// formula operation of the store overwrites it.
//
// A formula cell is stored as one extended item, the formula record (after
// the item's size word):
//   flags   byte: bits 0-3 formula kind, 0x10 file flags part, 0x20 no stored result,
//           0x40 target area given, 0x80 data-table part
//   style   word, when the cell has a format
//   result  number: 8-byte double; text: word n + n UTF-16 units; boolean: byte; error: byte
//   body    word n, kind byte, n units: 0xFF compiled tokens; 1 8-bit text; 0 UTF-16 text.
//           Data tables and members of arrays and data tables store one private
//           token (0xBA, 0xB8, 0xB9, 0xBB) with their data or anchor cell.
//   target  12 bytes (col1 word, row1 uint32, col2 word, row2 uint32), with flag 0x40
//   table   13 bytes (options byte, r1 col word + row uint32, r2 the same), with flag 0x80
//   file    5 bytes (FOptions byte, FCellMeta uint32), with flag 0x10: only for a
//           formula read with such flags or a cell metadata index
#include <cstdint>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/Xc12Utils5.h"

#pragma pack(push, 1)
struct TXLSFormulaArea {
    uint16_t Col1;
    uint32_t Row1;
    uint16_t Col2;
    uint32_t Row2;
};
struct TXLSFormulaRef {
    uint16_t Col; // 0xFFFF: not given
    uint32_t Row;
};
#pragma pack(pop)
static_assert(sizeof(TXLSFormulaArea) == 12 && sizeof(TXLSFormulaRef) == 6);

enum TXLSCellFormulaType : int32_t {
    xcftNormal = 0,
    xcftArray = 1,
    xcftDataTable = 2,
    xcftArrayChild = 3,
    xcftArrayChild97 = 4,
    xcftDataTableChild = 5,
};

class TXLSFormulaHelper {
public:
    TXLSFormulaHelper() { Clear(); }
    TXLSFormulaHelper(const TXLSFormulaHelper&) = delete;
    TXLSFormulaHelper& operator=(const TXLSFormulaHelper&) = delete;

    // Back to no formula; the anchor cell, the data-table options and the
    // target area's coordinates stay.
    void Clear();

    // The cached result; each sets the cell type. An error must name one.
    // A formula that no program calculated yet has none: SetNoResult makes
    // it a number formula without a result (read as 0); each setter gives
    // it one.
    void SetNoResult();
    bool HasResult() const { return !FNoResult; }
    void SetAsFloat(double value);
    void SetAsString(const UnicodeString& text);
    void SetAsBoolean(bool value);
    void SetAsError(TXc12CellError error);
    void SetAsErrorStr(UnicodeStringView text);
    double GetAsFloat() const;
    bool GetAsBoolean() const { return (FResult & 0xFF) != 0; }
    TXc12CellError GetAsError() const { return TXc12CellError(FResult & 0xFF); }
    const UnicodeString& GetAsString() const { return FStrResult; }
    UnicodeString GetAsErrorStr() const { return CellErrorToErrorText(GetAsError()); }

    // Borrowed tokens (the caller sets FPtgsSize), or an owned copy.
    void SetPtgs(const uint8_t* ptgs);
    void AllocPtgs(const uint8_t* ptgs, int32_t size);
    // Tokens of the older binary format behind their marker byte 0xFF, or
    // behind 0xFE and the size of their trailing array constants.
    void AllocPtgs97(const uint8_t* ptgs, int32_t size);
    void AllocPtgsArrayConsts97(const uint8_t* ptgs, int32_t size, const uint8_t* consts,
                                int32_t constsSize);
    bool IsCompiled() const { return FPtgsSize > 0; }
    const uint8_t* Ptgs() const { return FPtgs; }

    // The cell as an A1 reference; false (cell unchanged) for another text.
    bool SetRef(UnicodeStringView ref);
    UnicodeString GetRef() const { return ColRowToRefStr(FCol, FRow); }
    void SetTargetRef(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Empty: no target area; else the area as A1 text (raises for another text).
    void SetStrTargetRef(UnicodeStringView ref);
    UnicodeString GetStrTargetRef() const;
    void SetR1(int32_t col, int32_t row) { FR1 = {uint16_t(col), uint32_t(row)}; }
    void SetR2(int32_t col, int32_t row) { FR2 = {uint16_t(col), uint32_t(row)}; }
    // A data table's input cells as A1 texts; the first marks the formula as a data table.
    void SetStrR1(UnicodeStringView ref);
    void SetStrR2(UnicodeStringView ref);
    UnicodeString GetStrR1() const { return RefText(FR1); }
    UnicodeString GetStrR2() const { return RefText(FR2); }

    // The size of the formula record; also tells whether the text fits 8 bits.
    int32_t AllocSize();

    int32_t FCol, FRow;
    int32_t FParentCol = 0, FParentRow = 0;
    int32_t FStyle;
    UnicodeString FFormula;
    bool FFmlaIs8Bit;
    int32_t FPtgsSize; // <= 0: not compiled
    TXLSCellType FCellType;
    TXLSCellFormulaType FFormulaType;
    TXLSFormulaArea FTargetRef{0, 0, 0, 0};
    bool FHasApply;
    int64_t FResult;
    UnicodeString FStrResult;
    TXLSFormulaRef FR1, FR2;
    bool FIsTABLE;
    uint8_t FOptions; // the file's formula flags: bit 0 "aca", 1 "bx", 2 "ca"
    // The file's cell metadata index ("cm" of the cell: its entry in the
    // workbook's cell metadata part, which marks a dynamic array formula);
    // 0 for none. A new formula has none.
    uint32_t FCellMeta = 0;
    uint8_t FTableOptions = 0;
    bool FNoResult = false;

private:
    static UnicodeString RefText(const TXLSFormulaRef& ref);
    static TXLSFormulaRef ParseRef(UnicodeStringView text);

    const uint8_t* FPtgs = nullptr;
    std::vector<uint8_t> FOwned; // FPtgs points here when the helper owns its tokens
};
