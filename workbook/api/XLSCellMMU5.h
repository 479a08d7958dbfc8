#pragma once
// The cell store of one worksheet: every value and cell format of the sheet
// as packed bytes in the block memory, one vector per row, one item per
// column. Each item starts with a one-byte type code (its run's XLate); with
// the style flag (0x40) a 16-bit cell format index comes first:
//
//   code  styled  value                         cell type
//   1     65      none (a blank is always 65)   blank
//   2     66      int8                          number
//   3     67      int16                         number
//   4     68      int32                         number
//   5     69      int32 / 100 (read only)       number
//   6     70      int32 / 10000 (read only)     number
//   7     71      IEEE single (read only)       number
//   8     72      IEEE double                   number
//   9     73      shared-string index, uint16   text
//   10    74      shared-string index, int32    text
//   11    75      byte 1 / 0                    boolean
//   12    76      byte: TXc12CellError          error
//   20-23 84-87   formula record (extended item, code | 0x80)
//
// The items header of every row vector is the 6-byte row header.
//
// Use counts: every stored cell holds one use of its cell format and, for a
// text, one use of its shared string; every row holds one use of its row
// header's format. Replacing or deleting a cell gives its uses back.
//
// Positions outside the sheet (columns 0..16383, rows 0..1048575) raise
// VURORException in the operations that store; finds and reads treat
// negative positions as empty and raise for positions beyond the sheet.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "workbook/api/XLSFormulaHelper5.h"
#include "workbook/api/XLSMMU5.h"
#include "workbook/model/XLSFormulaModel5.h"
#include "workbook/model/Xc12StyleItems5.h"
#include "workbook/model/Xc12Utils5.h"

class TXc12DataSST;
class TXc12DataStyleSheet;
class TXc12XF;

enum TXLSRowOption : int32_t {
    xroHidden,
    xroCustomHeight,
    xroCollapsed,
    xroThickTop,
    xroThickBottom,
    xroPhonetic,
    // The file the row was read from gave it a height ("ht"), which goes
    // back also when it is the sheet's default height.
    xroHeightStated
};
using TXLSRowOptions = uint8_t; // bit n = TXLSRowOption n

#pragma pack(push, 1)
// The row header: options, format, outline level and height in twips
// (0xFFFF = no height given).
struct TXLSMMURowHeader {
    TXLSRowOptions Options;
    uint16_t Style;
    uint8_t OutlineLevel;
    uint16_t Height;
};
#pragma pack(pop)
static_assert(sizeof(TXLSMMURowHeader) == 6, "the row header is 6 bytes");

// A stored item: its XLate as stored (type code in bits 0-4, 0x40 style
// flag, 0x80 extended) and its bytes (a formula's size word). Valid until the
// next change of the same block.
struct TXLSCellItem {
    int32_t XLate = 0;
    uint8_t* Data = nullptr;
};

struct TXLSCellMMUIterate {
    int32_t Col = -1;
    int32_t Row = -1;
    int32_t LastRow = -1;
    bool Ended = true;
    TXLSMMURowHeader* RowHeader = nullptr;
    TXLSCellItem Cell;
    // The items after Cell in its run (of RunItemSize bytes each), while the
    // store's change count stays RunChanges: the next cells of a row walk.
    int32_t RunLeft = 0;
    int32_t RunItemSize = 0;
    uint64_t RunChanges = 0;
};

class TXLSCellMMU;

// The recording of a store's changes as text lines, and their replay
// (XLSCellMMU5_debug.cpp): "Blank:col:row:style", "Boolean:col:row:style:True",
// "Error:col:row:style:error", "Float:col:row:style:value",
// "Formula:col:row:style:text", "FormulaFloat:col:row:style:value:size",
// "Row:row:style", "String:col:row:style:index", "Delete:col:row".
class TXLSCellMMUDebugData {
public:
    explicit TXLSCellMMUDebugData(TXLSCellMMU* owner) : FOwner(owner) {}
    void AddBlank(int32_t col, int32_t row, int32_t style);
    void AddBoolean(int32_t col, int32_t row, int32_t style, bool value);
    void AddError(int32_t col, int32_t row, int32_t style, int32_t value);
    void AddFloat(int32_t col, int32_t row, int32_t style, double value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text);
    void AddFormulaFloat(int32_t col, int32_t row, int32_t style, double value, int32_t size);
    void AddRow(int32_t row, int32_t style);
    void AddString(int32_t col, int32_t row, int32_t style, int32_t index);
    void Delete(int32_t col, int32_t row);
    void Clear() { FList.clear(); }
    // Writes the lines to the file (through a temporary file).
    void Save(const UnicodeString& fileName) const;
    // Replays the file on the owner: for every trimmed line that is not
    // empty and does not begin with ";", by its first field in upper case:
    // DELETE col:row, BLANK col:row:style, MULBLANK col1:col2:row:style,
    // BOOLEAN col:row:style:value ("TRUE" in any case), FLOAT
    // col:row:style:value, FORMULA col:row:style:text (result 0), ROW
    // row:style, FORMULAFLOAT col:row:style:value:size; any other raises
    // "Invalid debug data: " with the field, a field that does not read as
    // its number "Invalid debug data: " with the line.
    void Load(const UnicodeString& fileName);
    const std::vector<UnicodeString>& Lines() const { return FList; }

    TXLSCellMMU* FOwner; // borrowed
    std::vector<UnicodeString> FList;
};

// The store answers the formula codec with the formulas of anchor cells.
class TXLSCellMMU : public TXLSFormulaCells {
public:
    // Storage codes of the items.
    enum : int32_t {
        xcBlank = 1,
        xcInt8 = 2,
        xcInt16 = 3,
        xcInt32 = 4,
        xcNum100 = 5,
        xcNum10000 = 6,
        xcSingle = 7,
        xcDouble = 8,
        xcString16 = 9,
        xcString32 = 10,
        xcBoolean = 11,
        xcError = 12,
        xcFloatFormula = 20,
        xcStringFormula = 21,
        xcBooleanFormula = 22,
        xcErrorFormula = 23,
        xcStyleFlag = 0x40,
        xcExtendedFlag = 0x80,
    };

    TXLSCellMMU(int32_t sheetIndex, TXc12DataSST* sst, TXc12DataStyleSheet* styles);
    // debugList (borrowed, may be null) takes the lines of the diagnostics.
    TXLSCellMMU(int32_t sheetIndex, std::vector<UnicodeString>* debugList, TXc12DataSST* sst,
                TXc12DataStyleSheet* styles);
    ~TXLSCellMMU() override;
    TXLSCellMMU(const TXLSCellMMU&) = delete;
    TXLSCellMMU& operator=(const TXLSCellMMU&) = delete;

    // Blocks.
    // Grows the block array to the row's block and selects it; true when the
    // row has no vector yet.
    bool ExtendBlocks(int32_t row) {
        int32_t b = row / XLS_MMU_BLOCKROWS;
        if (size_t(b) >= FBlocks.size()) AddBlocks(b);
        SelectBlock(b);
        return !FBlockManager->HasVector(row % XLS_MMU_BLOCKROWS);
    }
    // The store is about to be filled from a worksheet part of this many
    // bytes (a hint, as the part says it): room for the blocks of the rows it
    // may hold is reserved and the buffers' memory sized to fit, so that a
    // large sheet does not copy its block array as it grows nor fill small
    // pages first.
    void ExpectPart(int64_t bytes);
    int32_t FindBlock(int32_t row) const;
    void FreeBlock(int32_t index);
    void TrimEndBlocks();
    // Frees every cell and row (giving back their uses).
    void Clear();
    // Selects block 0.
    void Test() { SelectBlock(0); }
    int32_t BlockCount() const { return int32_t(FBlocks.size()); }

    // Storing; each replaces whatever cell was at the position.
    void StoreBlank(int32_t col, int32_t row, int32_t style, bool flag = false);
    void StoreBoolean(int32_t col, int32_t row, int32_t style, bool value);
    void StoreError(int32_t col, int32_t row, int32_t style, TXc12CellError error);
    void StoreFloat(int32_t col, int32_t row, int32_t style, double value);
    void StoreString(int32_t col, int32_t row, int32_t style, const UnicodeString& text);
    void StoreString(int32_t col, int32_t row, int32_t style, int32_t index);

    // Updating: an existing cell with a format keeps it.
    void UpdateFloat(int32_t col, int32_t row, double value, int32_t style);
    void UpdateBoolean(int32_t col, int32_t row, bool value, int32_t style);
    void UpdateError(int32_t col, int32_t row, TXc12CellError value, int32_t style);
    void UpdateString(int32_t col, int32_t row, const UnicodeString& text, int32_t style);
    void UpdateBlankOF(int32_t col, int32_t row, int32_t style);
    void UpdateBooleanOF(int32_t col, int32_t row, bool value, int32_t style);
    void UpdateErrorOF(int32_t col, int32_t row, TXc12CellError value, int32_t style);
    void UpdateFloatOF(int32_t col, int32_t row, double value, int32_t style);
    void UpdateStringOF(int32_t col, int32_t row, const UnicodeString& text, int32_t style);
    // The road of a value set as a sheet is filled row by row: the row's
    // header (the default one for a row without a header) when (col, row)
    // lies in the sheet and no cell of the row is at or behind col, else
    // null. Valid until the next change; nothing is changed.
    const TXLSMMURowHeader* BehindRow(int32_t col, int32_t row) const {
        if (uint32_t(col) > uint32_t(XLS_MAXCOL) || uint32_t(row) > uint32_t(XLS_MAXROW) ||
            FDebugSave) // recorded changes go through the Store operations
            return nullptr;
        const size_t b = size_t(row / XLS_MMU_BLOCKROWS);
        if (b >= FBlocks.size()) return &FDefaultRowHdr;
        const TXLSMMUBlock& block = FBlocks[b];
        const int32_t offs = block.VectorsOffs[row % XLS_MMU_BLOCKROWS];
        if (offs < 0) return &FDefaultRowHdr;
        const uint8_t* vector = block.Memory + offs;
        return col >= XLSReadU16(vector) ? reinterpret_cast<const TXLSMMURowHeader*>(vector + 6)
                                         : nullptr;
    }
    // Store* at a position BehindRow gave the header behind for, nothing
    // changed since: the same bytes, uses and errors, without looking for a
    // cell to replace.
    void StoreBooleanBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row, int32_t style,
                            bool value);
    void StoreFloatBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row, int32_t style,
                          double value);
    void StoreStringBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row, int32_t style,
                           const UnicodeString& text);
    // Changes the cell's format; an empty position gets a blank with the
    // format (nothing for format 0).
    void SetStyle(int32_t col, int32_t row, int32_t style);
    // The same for the cell found there (see Changes); returns the cell as it
    // is now, valid while the change count stays at what it is on return.
    TXLSCellItem SetStyle(int32_t col, int32_t row, const TXLSCellItem& cell, int32_t style);
    // The same with the format given as a cell format of the style sheet;
    // was, when given, is the cell format of the cell's format word as the
    // caller read it from the cell formats (the cell's use of it keeps it
    // there), through which the use is given back without a look-up.
    TXLSCellItem SetStyle(int32_t col, int32_t row, const TXLSCellItem& cell, TXc12XF* xf,
                          TXc12XF* was = nullptr);
    // The same by the general road only, which SetStyle's quick roads (the
    // format word rewritten in place, the first format of the cell just
    // appended) go round.
    [[gnu::noinline]] TXLSCellItem ChangeStyle(int32_t col, int32_t row, const TXLSCellItem& cell,
                                               TXc12XF* xf);

    // Reading.
    bool FindCell(int32_t col, int32_t row, TXLSCellItem& cell) {
        cell = TXLSCellItem{};
        if (!FindPos(col, row)) return false;
        SelectBlock(row / XLS_MMU_BLOCKROWS);
        cell.Data = FBlockManager->GetMem(row % XLS_MMU_BLOCKROWS, col, cell.XLate);
        return cell.Data != nullptr;
    }
    TXLSCellItem FindCell(int32_t col, int32_t row);
    // FindCell that keeps the cell it found, so that the next FindNoted of
    // the same position (a getter asking a cell's type, then its value)
    // takes it from the note while the change count stays at what it was.
    // A program reading a row cell by cell asks for the cell behind the one
    // found last: that one is taken from the note's run without a find.
    bool FindNoted(int32_t col, int32_t row, TXLSCellItem& cell) {
        if (row == FFound.Row && FFound.Changes == Changes() &&
            (col == FFound.Col || (col == FFound.Col + 1 && FoundBehind()))) {
            // Field by field, as in FindStored: FoundBehind has just stored
            // them one by one.
            cell.XLate = FFound.Cell.XLate;
            cell.Data = FFound.Cell.Data;
            return true;
        }
        return FindAndNote(col, row, cell);
    }
    // FindCell, the cell found noted for FindNoted.
    [[gnu::noinline]] bool FindAndNote(int32_t col, int32_t row, TXLSCellItem& cell) {
        if (!FindCell(col, row, cell)) return false;
        NoteFound(col, row, cell);
        return true;
    }
    // FindCell of the cell the last store behind its row (StoreBehindRow: the
    // value setters' road) put at (col, row), or of the cell behind the last
    // one whose first format grew its item in its row (PrefixStyle), from
    // the note that store left: true and the cell while the change count
    // stays at what it was then, as a found cell stays where it is (see
    // Changes); false when the note does not answer (FindCell then).
    bool FindStored(int32_t col, int32_t row, TXLSCellItem& cell) const {
        if (col != FStored.Col || row != FStored.Row || FStored.Changes != Changes()) return false;
        // Field by field: the note's fields were stored one by one, and a
        // load of the whole item at once would wait for them to reach the
        // cache instead of taking them from the stores.
        cell.XLate = FStored.Cell.XLate;
        cell.Data = FStored.Cell.Data;
        return true;
    }
    // FindStored of the cell behind the noted one, when the noted cell is
    // the one behind the last whose first format grew its item in its row
    // and its format word was rewritten in place since (a cell formatted
    // before its row was): the cell behind it, noted in its place; false
    // when the note does not answer (FindCell then).
    bool FindBehindStored(int32_t col, int32_t row, TXLSCellItem& cell) {
        if (col - 1 != FStored.Col || row != FStored.Row || FStored.Changes != Changes())
            return false;
        int32_t xlate = 0;
        uint8_t* const data = FBlockManager->NoteBehindNoted(FStored.Cell.Data, col - 1, xlate);
        if (!data) return false;
        FStored = {Changes(), col, row, {xlate, data}};
        cell.XLate = xlate;
        cell.Data = data;
        return true;
    }
    // FindStored of the first cell of the row the noted store put a cell
    // in, while nothing changed since and its row is the one selected (a
    // row formatted after its values, from its first cell): the cell, noted
    // so that its first format grows its item without a find (PrefixStyle);
    // false when the note does not answer (FindCell then).
    bool FindFirstOfStoredRow(int32_t col, int32_t row, TXLSCellItem& cell) {
        if (col != 0 || row != FStored.Row || FStored.Changes != Changes() ||
            FBlockManager->CurrentVector() != row % XLS_MMU_BLOCKROWS ||
            size_t(row / XLS_MMU_BLOCKROWS) >= FBlocks.size() ||
            FBlockManager->Block() != &FBlocks[size_t(row / XLS_MMU_BLOCKROWS)])
            return false;
        int32_t xlate = 0;
        uint8_t* const data = FBlockManager->NoteFirstItem(xlate);
        if (!data) return false;
        cell.XLate = xlate;
        cell.Data = data;
        return true;
    }
    // The cell type of each storage code (xctNone: no valid code), so that
    // the getters, which ask it of every cell they read, look it up without
    // a chain of branches.
    static const std::array<TXLSCellType, 32> kCellTypeOfCode;
    [[noreturn, gnu::noinline]] static void RaiseInvalidCellCode();
    static TXLSCellType CellType(const TXLSCellItem& cell) {
        return cell.Data ? XLateToCellType(cell.XLate) : xctNone;
    }
    static TXLSCellType XLateToCellType(int32_t code) {
        const TXLSCellType type = kCellTypeOfCode[size_t(code & 0x1F)];
        if (type == xctNone) RaiseInvalidCellCode();
        return type;
    }
    // (GetValue, GetFloat and GetStringSST are here, where the getters of
    // other files take them without a call.)
    static uint8_t* GetValue(const TXLSCellItem& cell) {
        uint8_t* p = cell.Data;
        if (cell.XLate & xcExtendedFlag) p += 3;
        if (cell.XLate & xcStyleFlag) p += 2;
        return p;
    }
    static int32_t GetStyle(const TXLSCellItem& cell) {
        if (!cell.Data || !(cell.XLate & xcStyleFlag)) return 0;
        return XLSReadU16((cell.XLate & xcExtendedFlag) ? cell.Data + 3 : cell.Data);
    }
    int32_t GetStyle(int32_t col, int32_t row);
    static double GetFloat(const TXLSCellItem& cell) {
        if (!cell.Data) return 0;
        const uint8_t* v = GetValue(cell);
        switch (cell.XLate & 0x1F) {
        case xcInt8:
            return int8_t(v[0]);
        case xcInt16:
            return int16_t(XLSReadU16(v));
        case xcInt32:
            return XLSReadI32(v);
        case xcNum100:
            return XLSReadI32(v) / 100.0;
        case xcNum10000:
            return XLSReadI32(v) / 10000.0;
        case xcSingle: {
            float f;
            std::memcpy(&f, v, 4);
            return f;
        }
        case xcDouble:
        case xcFloatFormula: {
            double d;
            std::memcpy(&d, v, 8);
            return d;
        }
        default:
            return 0;
        }
    }
    double GetFloat(int32_t col, int32_t row);
    static bool GetBoolean(const TXLSCellItem& cell);
    bool GetBoolean(int32_t col, int32_t row, bool& value);
    static TXc12CellError GetError(const TXLSCellItem& cell);
    bool GetError(int32_t col, int32_t row, TXc12CellError& value);
    UnicodeString GetString(const TXLSCellItem& cell) const;
    UnicodeString GetString(const TXLSCellItem& cell, const TXc12FontRun*& fontRuns,
                            int32_t& count) const;
    bool GetString(int32_t col, int32_t row, UnicodeString& text);
    static int32_t GetStringSST(const TXLSCellItem& cell) {
        if (!cell.Data) return -1;
        switch (cell.XLate & 0x1F) {
        case xcString16:
            return XLSReadU16(GetValue(cell));
        case xcString32:
            return XLSReadI32(GetValue(cell));
        default:
            return -1;
        }
    }
    // The number of a number cell (or numeric formula result); returns the
    // error of an error cell, else 0. empty: no cell, or a cell that has no
    // number.
    TXc12CellError AsFloat(int32_t col, int32_t row, double& value, bool& empty);
    // The cell as text; false for no cell or a blank.
    bool AsString(int32_t col, int32_t row, UnicodeString& text,
                  const UnicodeString& strTrue = G_StrTRUE,
                  const UnicodeString& strFalse = G_StrFALSE);
    bool EmptyCell(int32_t col, int32_t row);
    bool GetEmpty(int32_t col, int32_t row);
    bool GetBlank(int32_t col, int32_t row);

    // Deleting. A row left without cells is removed unless its header holds
    // anything but the defaults (height, options, outline level, format).
    void DeleteCell(int32_t col, int32_t row);
    // A blank keeping the format, or deleted when the cell has none.
    void ClearCell(int32_t col, int32_t row);
    // Frees a copy made by CopyCell (giving back its use of its string).
    void FreeCell(TXLSCellItem& cell);

    // Row headers. Callers may write Options, OutlineLevel and Height
    // directly into the header returned.
    // The row's header reset to the defaults with the format (cells stay).
    TXLSMMURowHeader* AddRow(int32_t row, int32_t style);
    // Changes only the format of the row's header.
    TXLSMMURowHeader* SetRowStyle(int32_t row, int32_t style);
    // A row read from a file: its header as given, one use of its format
    // taken (an existing row's format given back).
    TXLSMMURowHeader* StoreRowHeader(int32_t row, const TXLSMMURowHeader& header);
    TXLSMMURowHeader* FindRow(int32_t row);
    int32_t GetRowStyle(int32_t row);
    const TXLSMMURowHeader& DefaultRowHeader() const { return FDefaultRowHdr; }
    static bool IsDefaultRowHeader(const TXLSMMURowHeader& header);

    // Iteration: rows ascending (a row with only a header is yielded by
    // IterateNextRow and gives no cell), cells of a row ascending.
    void BeginIterateRow(int32_t row);
    bool IterateNextRow();
    void BeginIterateCol() {
        FIterate.Col = -1;
        FIterate.RunLeft = 0;
    }
    bool IterateNextCol();
    bool IterateNext();
    void BeginIterate(int32_t row);
    TXLSCellItem* IterCell() { return &FIterate.Cell; }
    int32_t IterCellCol() const { return FIterate.Col; }
    int32_t IterCellRow() const { return FIterate.Row; }
    TXLSMMURowHeader* IterRow() const { return FIterate.RowHeader; }
    UnicodeString IterRefStr() const { return ColRowToRefStr(FIterate.Col, FIterate.Row); }
    TXLSCellType IterCellType() const { return CellType(FIterate.Cell); }
    int32_t IterGetStyleIndex() const { return GetStyle(FIterate.Cell); }
    bool IterGetBoolean() const { return *GetValue(FIterate.Cell) != 0; }
    TXc12CellError IterGetError() const { return TXc12CellError(*GetValue(FIterate.Cell)); }
    double IterGetFloat() const;
    int32_t IterGetStringIndex() const;
    // The current formula cell's flags byte (kind in bits 0-4); raises "Cell
    // is not formula" for another cell.
    int32_t IterFormulaType() const;
    // The current formula loaded into the formula helper (its position set).
    void IterGetFormula();
    // The current formula's tokens (see GetFormulaPtgs).
    int32_t IterGetFormulaPtgs(const uint8_t*& ptgs) const {
        return GetFormulaPtgs(FIterate.Cell, ptgs);
    }

    // Dimension.
    int32_t GetLastRow() const;
    // True (and the dimension 0,0,0,0) when the store holds no cell.
    bool CalcDimensions();
    void CalcRowDimensions(int32_t row, int32_t& col1, int32_t& col2);
    bool IsEmpty() const { return FDimension.Col1 < 0 || FDimension.Row1 < 0; }
    const TXLSCellArea& Dimension() const { return FDimension; }
    // The sheet model hands a dimension read from a file to the store.
    void SetDimension(const TXLSCellArea& area) { FDimension = area; }

    // Row and column edits (arguments outside the sheet do nothing).
    // Refuses (raises) when a cell would be pushed past the last column.
    void InsertColumns(int32_t col, int32_t count);
    void DeleteColumns(int32_t col1, int32_t col2);
    void DeleteAndShiftColumns(int32_t col1, int32_t col2);
    // Refuses (raises) when a row would be pushed past the last row.
    void InsertRows(int32_t row, int32_t count);
    void InsertRows_ORIG(int32_t row, int32_t count) { InsertRows(row, count); }
    void DeleteRows(int32_t row1, int32_t row2);
    void DeleteAndShiftRows(int32_t row1, int32_t row2);

    // Single cells.
    // A detached copy of the cell (Data null when none); free it with FreeCell.
    TXLSCellItem CopyCell(int32_t col, int32_t row);
    void InsertCell(int32_t col, int32_t row, const TXLSCellItem& cell);
    void MoveCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow);
    // Swaps the two positions' contents.
    void ExchangeCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2);

    // Row headers of rows row1..row2 of source (the same workbook) to destRow on.
    void CopyRowHeaders(TXLSCellMMU& source, int32_t row1, int32_t row2, int32_t destRow);
    void CopyRowHeaders(int32_t row1, int32_t row2, int32_t destRow) {
        CopyRowHeaders(*this, row1, row2, destRow);
    }
    void ClearRowHeaders(int32_t row1, int32_t row2);

    // Consistency walk of every block (see TXLSMMUBlockManager::WalkVectors).
    bool CheckIntegrity(std::vector<UnicodeString>* list);

    // Diagnostics (XLSCellMMU5_debug.cpp): developer tools that write to the
    // debug list given at construction (nothing without one).
    // "walkvectors" (any case) walks the current block's vectors into list;
    // any other test adds "Unkown debug test: " and the test.
    bool DebugTest(const UnicodeString& test, std::vector<UnicodeString>* list);
    // The byte counter at 12 and "[Headers = 12 bytes]".
    void BeginDebug();
    // "Memory used: " and the byte counter.
    void EndDebug();
    // The run a number would be stored in, and its bytes; a run of n + 1
    // numbers; a gap of empty items; a formula with a numeric result and
    // size bytes of tokens. Each advances the byte and item counters.
    void DebugAddFloat(double value);
    void DebugAddFloat(const double* values, int32_t n);
    void DebugAddEmpty(int32_t count);
    void DebugAddFormulaFloat(double value, int32_t size);
    // A test item of code 20: a formula cell with the number as its result
    // whose tokens are the n bytes given (n bytes 0xDC without them), which
    // no reader of tokens takes.
    void DEBUG_AddFormulaFloat(int32_t col, int32_t row, int32_t style, double value,
                               const uint8_t* ptgs, int32_t n);
    // Recording of the changes (TXLSCellMMUDebugData): the lines so far go,
    // then it is on or off.
    void SetDebugSave(bool on);
    bool GetDebugSave() const { return FDebugSave; }
    void SaveDebug(const UnicodeString& fileName) const { FDebugData->Save(fileName); }
    void LoadDebug(const UnicodeString& fileName);
    TXLSCellMMUDebugData& DebugData() { return *FDebugData; }
    // Bytes held by the store (allocated block buffers and the block array).
    size_t MemoryUsed() const;

    // Formula cells (XLSCellMMU5_formulas.cpp). Every operation overwrites
    // the store's one formula helper.
    TXLSFormulaHelper& FormulaHelper() { return *FFormulaHelper; }
    // Stores the helper's formula at its cell, replacing what was there.
    void StoreFormula();
    // Loads a formula item into the helper (its cell position is not set).
    void RetriveFormula(const TXLSCellItem& cell);
    // A formula cell read from a file in its plainest form: a formula of the
    // cell's own (no shared formula, array or data table) whose text is 8-bit
    // (each byte one character), its cached result and the file's flags.
    struct TReadFormula {
        int32_t Col = 0;
        int32_t Style = 0;
        std::string_view Text;
        // The cell type the result gives: xctFloatFormula (Number, or none
        // when NoResult), xctBooleanFormula (Boolean) or xctStringFormula
        // (String, 8-bit like Text).
        TXLSCellType Type = xctFloatFormula;
        bool NoResult = false;
        bool Boolean = false;
        double Number = 0;
        std::string_view String;
        uint8_t Options = 0; // FOptions of the helper
    };
    // Stores the formula at (f.Col, row) as StoreFormula stores a helper
    // holding the same (a normal formula, not compiled, without cell
    // metadata): the same record and uses, without the helper, which is
    // left as it is.
    void StoreReadFormula(int32_t row, const TReadFormula& f);
    // A formula text or token string (borrowed) with its cached result; an
    // existing cell's format replaces style.
    void AddFormula(int32_t col, int32_t row, const UnicodeString& text, double value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                    double value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text, bool value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                    const UnicodeString& value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                    TXc12CellError value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs, int32_t size,
                    double value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs, int32_t size,
                    bool value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs, int32_t size,
                    const UnicodeString& value);
    void AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs, int32_t size,
                    TXc12CellError value);
    // Tokens of the older binary format, result 0.
    void AddFormula97(int32_t col, int32_t row, const uint8_t* ptgs, int32_t size, int32_t style);
    // A formula's new cached result; raises "Cell is not formula" for another cell.
    void AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row, double value);
    void AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row, bool value);
    void AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row,
                       const UnicodeString& value);
    void AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row, TXc12CellError value);
    // The same for the cell there; nothing when there is none.
    void AddFormulaVal(int32_t col, int32_t row, double value);
    void AddFormulaVal(int32_t col, int32_t row, bool value);
    void AddFormulaVal(int32_t col, int32_t row, const UnicodeString& value);
    void AddFormulaVal(int32_t col, int32_t row, TXc12CellError value);
    // New tokens for the formula cell, everything else kept.
    void SetFormulaPtgs(int32_t col, int32_t row, const TXLSCellItem& cell, const uint8_t* ptgs,
                        int32_t size);
    // A formula becomes its cached result with the formula's format.
    void ClearFormulaKeepValue(int32_t col, int32_t row);
    // The text of a formula that is not compiled.
    UnicodeString GetFormula(int32_t col, int32_t row);
    static UnicodeString GetFormula(const TXLSCellItem& cell);
    // The tokens of a compiled formula; returns their size.
    static int32_t GetFormulaPtgs(const TXLSCellItem& cell, const uint8_t*& ptgs);
    static bool IsFormula(const TXLSCellItem& cell);
    bool IsFormula(int32_t col, int32_t row);
    static bool IsFormulaCompiled(const TXLSCellItem& cell);
    bool IsFormulaCompiled(int32_t col, int32_t row);
    static TXLSCellFormulaType FormulaType(const TXLSCellItem& cell);
    // The area an array formula or data table fills; null when not given.
    static const TXLSFormulaArea* GetFormulaTargetArea(const TXLSCellItem& cell);
    // Cached results; 0, false, errUnknown or empty when the result is of another kind.
    static double GetFormulaValFloat(const TXLSCellItem& cell);
    static bool GetFormulaValBoolean(const TXLSCellItem& cell);
    static TXc12CellError GetFormulaValError(const TXLSCellItem& cell);
    static UnicodeString GetFormulaValString(const TXLSCellItem& cell);
    bool GetFormulaValFloat(int32_t col, int32_t row, double& value);
    bool GetFormulaValBoolean(int32_t col, int32_t row, bool& value);
    bool GetFormulaValError(int32_t col, int32_t row, TXc12CellError& value);
    bool GetFormulaValString(int32_t col, int32_t row, UnicodeString& value);
    bool GetAnchorFormula(int32_t col, int32_t row, const uint8_t*& ptgs, int32_t& size,
                          UnicodeString& text) const override;

    // Grows with every change that may move, rewrite or free a stored item
    // (see TXLSMMUBlockManager::Changes): a cell found while it stays the
    // same may be handed to SetStyle(col, row, cell, style) as it is.
    uint64_t Changes() const { return FBlockManager->Changes(); }
    // Set by every change of a value, a formula or a cell's place (not by a
    // format, nor by a formula's cached result); the workbook clears it after
    // a read and asks it before a save.
    bool GetEdited() const { return FEdited; }
    void SetEdited(bool value) { FEdited = value; }
    // Set once a formula is stored (read, set or copied in) until the store
    // is cleared: a store without it holds no formula.
    bool MayHoldFormulas() const { return FMayHoldFormulas; }

    // For the package reader and writer.
    TXLSMMUBlockManager& BlockManager() { return *FBlockManager; }
    int32_t SheetIndex() const { return FSheetIndex; }
    TXc12DataSST* SST() const { return FSST; }
    TXc12DataStyleSheet* Styles() const { return FStyles; }

    // ---- Cells read from a file (XLSCellMMU5_append.cpp) ----
    // The package reader stores each row's cells in ascending columns. A cell
    // behind the last cell of a row that already has cells is appended to the
    // row's bytes at once, without looking for a cell to replace; any other
    // cell goes through the Store* operation of its kind. Position and format
    // are checked as Store* checks them, and the bytes and use counts are
    // those Store* gives.
    void AppendBlank(int32_t col, int32_t row, int32_t style);
    void AppendBoolean(int32_t col, int32_t row, int32_t style, bool value);
    void AppendFloat(int32_t col, int32_t row, int32_t style, double value);
    // index: a shared string the table holds.
    void AppendString(int32_t col, int32_t row, int32_t style, int32_t index);
    // A cell of a row read from a file, for AppendCells.
    struct TReadCell {
        enum TKind : uint8_t { rcBlank, rcBoolean, rcNumber, rcString };
        int32_t Col = 0;
        int32_t Style = 0;
        TKind Kind = rcBlank;
        bool Boolean = false;
        int32_t Index = 0; // rcString: a shared string the table holds
        double Number = 0;
    };
    // The cells of one row in the order read: the same as the Append* call
    // of each cell in turn (a failing cell raises after the cells before it
    // are stored), with the row's bytes and the uses of a run of cells of one
    // format written once.
    void AppendCells(int32_t row, const TReadCell* cells, int32_t count);

private:
    // Room for an item of that code and format at the end of the row's bytes,
    // its uses taken; returns where its value goes, or null when the cell
    // is not appended (nothing is changed then).
    uint8_t* AppendItem(int32_t col, int32_t row, int32_t style, int32_t code, int32_t sstIndex);
    // Appends cells from the first on while the row's bytes can grow at their
    // end; the number appended (0 when the row has no cells yet or other
    // rows lie behind it, or the first cell is not appended at once).
    int32_t AppendRun(int32_t row, const TReadCell* cells, int32_t count);
    void AppendCell(int32_t row, const TReadCell& cell);
    // The storage code of a number and its value written as that code
    // stores it (XLSCellMMU5.cpp).
    static int32_t NumberCode(double value);
    static void WriteNumber(uint8_t* p, int32_t code, double value);

    // The empty-vector hook: a row whose last cell went keeps its vector
    // while its header holds anything but the defaults.
    static bool CheckIfRowHeaderAssigned(void* context, const uint8_t* header);
    void DebugLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Grows the block array through block index.
    void AddBlocks(int32_t index);
    void SelectBlock(int32_t index) {
        if (FBlockManager->Block() != &FBlocks[size_t(index)]) SwitchBlock(index);
    }
    void SwitchBlock(int32_t index);
    void CheckPos(int32_t col, int32_t row) const {
        if (uint32_t(col) > uint32_t(XLS_MAXCOL) || uint32_t(row) > uint32_t(XLS_MAXROW))
            RaiseOutside(col, row);
    }
    [[noreturn]] static void RaiseOutside(int32_t col, int32_t row);
    bool FindPos(int32_t col, int32_t row) const {
        if (col < 0 || row < 0) return false;
        CheckPos(col, row);
        return row / XLS_MMU_BLOCKROWS < BlockCount();
    }
    TXc12XF* CheckedStyle(int32_t style) const;
    // SetStyle(col, row, cell, xf) of a cell without a format word (its
    // format is 0), to a format other than 0: at once when it is the cell
    // just appended, else ChangeStyle.
    [[gnu::noinline]] TXLSCellItem PrefixStyle(int32_t col, int32_t row, const TXLSCellItem& cell,
                                               TXc12XF* xf, TXc12XF* was);
    // Gives back a use of the cell format at position old; was (see
    // SetStyle), when it has that position, saves the look-up.
    void FreeStyleOf(int32_t old, TXc12XF* was);
    // SetStyle of a cell whose item changes: its value moves into an item
    // with or without the format word.
    TXLSCellItem MoveToStyle(int32_t col, int32_t row, const TXLSCellItem& cell, int32_t old,
                             TXc12XF* xf);
    static int32_t ItemSize(int32_t xlate, const uint8_t* data, const TXLSMMUSettings& settings);
    void ReleaseItem(const TXLSCellItem& cell);
    // Gives back the uses of the item at the position (the row's block selected).
    void ReleaseOldItem(int32_t col, int32_t row) {
        int32_t slot = row % XLS_MMU_BLOCKROWS;
        if (!FBlockManager->HasVector(slot)) return;
        FBlockManager->SetVector(slot);
        if (col < FBlockManager->VectorItemsCount_()) ReleaseItemAt(slot, col);
    }
    void ReleaseItemAt(int32_t slot, int32_t col);
    // Before an item is stored at the position: takes its uses (format and
    // string), selects the row's block, and gives back the uses of the item
    // there (a new row takes one use of the default format for its header).
    void TakeUses(int32_t col, int32_t row, TXc12XF* xf, int32_t sstIndex);
    // Room for a formula record of that code and size (checked) at the cell,
    // of format style (xf, checked), its uses taken; where the record's
    // flags byte goes (XLSCellMMU5_formulas.cpp).
    uint8_t* AllocFormula(int32_t col, int32_t row, int32_t style, TXc12XF* xf, int32_t code,
                          int32_t size);
    // Room for an extended item of that XLate and size (the format's xf
    // checked, its use taken) behind the last cell of a row that has a
    // vector ending its block's buffer, when the buffer has room: the bytes
    // and uses AllocMemEx and TakeUses give there, written in place (nothing
    // moves; the finder is reset). Returns where the item's size word is, or
    // null (nothing changed) in any other case (XLSCellMMU5_append.cpp).
    uint8_t* AppendExtended(int32_t col, int32_t row, TXc12XF* xf, int32_t xlate, int32_t size);
    // The cell's format when it has one, else style.
    static int32_t StyleOr(const TXLSCellItem& cell, int32_t style);
    // Stores an item of that code and format (a string's index given) and
    // returns where its value goes. Position and format are checked unless
    // the format's XF comes with them (checked by the caller).
    uint8_t* StoreItem(int32_t col, int32_t row, int32_t style, int32_t code, int32_t sstIndex,
                       TXc12XF* xf = nullptr);
    void StoreStringIndex(int32_t col, int32_t row, int32_t style, TXc12XF* xf, int32_t index);
    // Stores an item of that code and format (xf checked) behind the row's
    // last cell, after BehindRow said so: the bytes and uses StoreItem gives
    // there (a new row's header takes a use of the default format). Returns
    // where its value goes.
    uint8_t* StoreBehindRow(int32_t col, int32_t row, int32_t style, TXc12XF* xf, int32_t code,
                            int32_t sstIndex);
    // StoreBehindRow's room for the item (its uses taken) where the row has
    // no vector yet or its bytes cannot grow in place.
    uint8_t* AppendBehindRow(int32_t col, int32_t row, int32_t xlate);
    // The room for an item of xlate at (col, row), behind the row BehindRow
    // gave the header behind for, when the row's bytes end their block's
    // buffer and it has room (as a sheet is filled row by row): the bytes
    // StoreBehindRow writes there, without uses, format word or note. Null
    // (nothing changed) otherwise. Calls nothing, so that the Store*Behind
    // keep their values in registers on this road.
    uint8_t* AppendInPlaceBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row,
                                 int32_t xlate);
    // Notes the item of xlate just stored at p for (col, row) (see
    // FindStored) and writes its format word; returns where its value goes.
    uint8_t* NoteStored(int32_t col, int32_t row, int32_t xlate, uint8_t* p, int32_t style);
    // StoreBehindRow after the item's uses are taken.
    uint8_t* AppendBehindRowNoted(int32_t col, int32_t row, int32_t style, int32_t xlate);
    // StoreFloatBehind where AppendInPlaceBehind leaves the item, its uses taken.
    void StoreFloatBehindRow(int32_t col, int32_t row, int32_t style, double value);
    void ReleaseRowItems(int32_t slot, int32_t col1, int32_t col2);
    void RemoveRowVector(int32_t row);
    void MoveRow(int32_t src, int32_t dst);
    int32_t HighestRowWithVector() const;
    // Removes the items of columns col1..col2 from every row; shift moves the
    // items behind them to the left.
    void RemoveColumns(int32_t col1, int32_t col2, bool shift);
    // The header of the row in that slot of the current block, null without one.
    TXLSMMURowHeader* RowHeader(int32_t slot) const {
        return reinterpret_cast<TXLSMMURowHeader*>(FBlockManager->GetItemsHeader(slot));
    }
    // Calls f(row, slot), with the row's block selected, for every row from
    // first to last that has a vector, in ascending order. f may remove rows
    // and move rows to lower positions.
    template <class F> void ForEachRow(int32_t first, int32_t last, F f) {
        last = std::min(last, BlockCount() * XLS_MMU_BLOCKROWS - 1);
        for (int32_t row = std::max(first, 0); row <= last; ++row) {
            int32_t b = row / XLS_MMU_BLOCKROWS, slot = row % XLS_MMU_BLOCKROWS;
            const TXLSMMUBlock& block = FBlocks[size_t(b)];
            if (!block.Memory) {
                row = (b + 1) * XLS_MMU_BLOCKROWS - 1; // the next block
                continue;
            }
            if (block.VectorsOffs[slot] < 0) continue;
            SelectBlock(b);
            f(row, slot);
        }
    }

    TXc12DataSST* FSST;
    TXc12DataStyleSheet* FStyles;
    // The cell StoreBehindRow stored last, or the cell behind the one
    // PrefixStyle gave a format in its row (see FindStored).
    struct TStored {
        uint64_t Changes = ~uint64_t(0); // none noted yet
        int32_t Col = -1;
        int32_t Row = -1;
        TXLSCellItem Cell;
    } FStored;
    // The cell FindNoted found last, with what stepping to the cell behind
    // it needs: the items behind it in its run and in its row, their size,
    // and where the run behind begins. The counts are those of when the
    // cell was found: a cell appended behind the row since (which leaves the
    // change count as it is) is found by FindCell.
    struct TFound : TStored {
        int32_t RunLeft = 0;           // items behind it in its run
        int32_t RowLeft = 0;           // items behind it in its row
        int32_t Size = 0;              // bytes of an item of its run
        const uint8_t* Next = nullptr; // the run behind its run
    } FFound;
    // Notes the cell FindCell just found (the finder stands on its run).
    void NoteFound(int32_t col, int32_t row, const TXLSCellItem& cell) {
        FFound.Changes = Changes();
        FFound.Col = col;
        FFound.Row = row;
        FFound.Cell = cell;
        FFound.RunLeft = FFound.RowLeft = 0; // an extended item: no step
        if (cell.XLate & xcExtendedFlag) return;
        const TXLSMMUVectorManager& vectors = FBlockManager->VectorManager();
        const TXLSMMUVectorIterator& finder = vectors.Finder();
        const int32_t count = finder.RunCount();
        FFound.Size = FSettings.XLateSizes[cell.XLate];
        FFound.RunLeft = finder.RunFirst() + count - 1 - col;
        FFound.RowLeft = vectors.ItemCount() - 1 - col;
        FFound.Next = vectors.Vector() + finder.Run() + 2 + count * FFound.Size;
    }
    // Moves the note to the cell behind it when that is an item; false, the
    // note as it was, otherwise (a gap). An extended item (a formula) is
    // noted as NoteFound notes one: no step behind it.
    bool FoundBehind() {
        TFound& f = FFound;
        if (f.RunLeft > 0) {
            --f.RunLeft;
            f.Cell.Data += f.Size;
        } else {
            if (f.RowLeft <= 0) return false;
            const uint8_t* const run = f.Next;
            const int32_t n = run[0], xlate = run[1];
            // (An empty run's count byte has bit 7 set, an extended one's
            // XLate byte; an extended run holds one item, found at its size
            // word.)
            if (n == 0 || (n & 0x80)) return false;
            if (xlate & xcExtendedFlag) {
                f.Cell.XLate = xlate;
                f.Cell.Data = const_cast<uint8_t*>(run) + 2;
                f.RunLeft = f.RowLeft = 0;
                ++f.Col;
                return true;
            }
            f.Size = FSettings.XLateSizes[xlate];
            f.RunLeft = n - 1;
            f.Cell.XLate = xlate;
            f.Cell.Data = const_cast<uint8_t*>(run) + 2;
            f.Next = run + 2 + n * f.Size;
        }
        --f.RowLeft;
        ++f.Col;
        return true;
    }
    TXLSMMURowHeader FDefaultRowHdr;
    TXLSMMUSettings FSettings;
    std::vector<TXLSMMUBlock> FBlocks;
    std::unique_ptr<TXLSMMUBlockManager> FBlockManager;
    TXLSCellArea FDimension;
    TXLSCellMMUIterate FIterate;
    int32_t FSheetIndex;
    std::unique_ptr<TXLSFormulaHelper> FFormulaHelper = std::make_unique<TXLSFormulaHelper>();
    // Diagnostics.
    std::vector<UnicodeString>* FDebugList = nullptr; // borrowed
    int32_t FDebugMem = 0;
    int32_t FDebugCnt = 0;
    bool FDebugLoad = false;
    bool FDebugSave = false;
    bool FEdited = false;
    bool FMayHoldFormulas = false;
    std::unique_ptr<TXLSCellMMUDebugData> FDebugData = std::make_unique<TXLSCellMMUDebugData>(this);
};
