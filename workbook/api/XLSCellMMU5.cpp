// The cell store: blocks, storing, updating, reading and deleting cells, and
// row headers.
#include "workbook/api/XLSCellMMU5.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "workbook/api/XLSExcelMask5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

TXLSCellMMU::TXLSCellMMU(int32_t sheetIndex, TXc12DataSST* sst, TXc12DataStyleSheet* styles)
    : FSST(sst), FStyles(styles), FSheetIndex(sheetIndex) {
    FDefaultRowHdr = {0, 0, 0, 300};
    FSettings.EmptyVectorHook = &TXLSCellMMU::CheckIfRowHeaderAssigned;
    FSettings.HookContext = this;
    FSettings.SetXLate(xcBlank | xcStyleFlag, 2);
    const int32_t sizes[][2] = {{xcInt8, 1},     {xcInt16, 2},   {xcInt32, 4},  {xcNum100, 4},
                                {xcNum10000, 4}, {xcSingle, 4},  {xcDouble, 8}, {xcString16, 2},
                                {xcString32, 4}, {xcBoolean, 1}, {xcError, 1}};
    for (const auto& [code, size] : sizes) {
        FSettings.SetXLate(code, size);
        FSettings.SetXLate(code | xcStyleFlag, size + 2);
    }
    FSettings.SetItemsHeaderSize(6, reinterpret_cast<const uint8_t*>(&FDefaultRowHdr), 6);
    FBlockManager = std::make_unique<TXLSMMUBlockManager>(FSettings);
    ExtendBlocks(0);
}

TXLSCellMMU::TXLSCellMMU(int32_t sheetIndex, std::vector<UnicodeString>* debugList,
                         TXc12DataSST* sst, TXc12DataStyleSheet* styles)
    : TXLSCellMMU(sheetIndex, sst, styles) {
    FDebugList = debugList;
}

TXLSCellMMU::~TXLSCellMMU() {
    for (TXLSMMUBlock& block : FBlocks)
        FBlockManager->FreeBlockMemory(block);
}

bool TXLSCellMMU::CheckIfRowHeaderAssigned(void* /*context*/, const uint8_t* header) {
    TXLSMMURowHeader h;
    std::memcpy(&h, header, sizeof(h));
    return !IsDefaultRowHeader(h);
}

bool TXLSCellMMU::IsDefaultRowHeader(const TXLSMMURowHeader& header) {
    return header.Options == 0 && header.Style == 0 && header.OutlineLevel == 0 &&
           (header.Height == 300 || header.Height == 0xFFFF);
}

// Blocks.

void TXLSCellMMU::SwitchBlock(int32_t index) {
    TXLSMMUBlock* block = &FBlocks[size_t(index)];
    FBlockManager->SetBlock(block);
    // When a sheet is filled in order, the block before predicts the size.
    FBlockManager->SetGrowHint(index > 0 && !block->Memory ? FBlocks[size_t(index) - 1].MemSize
                                                           : 0);
}

void TXLSCellMMU::AddBlocks(int32_t index) {
    // A sheet past its first blocks is being filled at length: the array
    // takes room for every block a sheet can have at once (only the part in
    // use is ever touched), instead of moving to fresh memory each time it
    // doubles.
    constexpr size_t kAllBlocks = size_t(XLS_MAXROW / XLS_MMU_BLOCKROWS) + 1;
    if (index >= 64 && FBlocks.capacity() < kAllBlocks) FBlocks.reserve(kAllBlocks);
#ifdef MADV_POPULATE_WRITE
    if (index >= 64) {
        // Blocks made one by one touch the array's fresh pages one by one,
        // each a page fault; when the new blocks reach the next 64 KiB of
        // the room, its pages are mapped at once instead (about a quarter of
        // the cost of their faults). Only advice: the bytes stay as they are.
        constexpr uintptr_t kAhead = uintptr_t(64) << 10;
        const auto base = reinterpret_cast<uintptr_t>(FBlocks.data());
        const uintptr_t used = base + FBlocks.size() * sizeof(TXLSMMUBlock);
        const uintptr_t needed = base + (size_t(index) + 1) * sizeof(TXLSMMUBlock);
        const uintptr_t room = (base + FBlocks.capacity() * sizeof(TXLSMMUBlock)) & ~(kAhead - 1);
        const uintptr_t from = (used + kAhead - 1) & ~(kAhead - 1);
        if (needed > from && from < room)
            madvise(reinterpret_cast<void*>(from), std::min(kAhead, room - from),
                    MADV_POPULATE_WRITE);
    }
#endif
    FBlocks.resize(size_t(index) + 1);
    FBlockManager->SetBlock(nullptr); // the array moved
}

void TXLSCellMMU::ExpectPart(int64_t bytes) {
    if (bytes <= 0) return;
    // A row of a cell takes some 30 bytes of XML and its block's share of
    // the array; the cells some 8 bytes of buffer for 40 of XML. The array's
    // room is only reserved (its pages are touched as blocks are made), and
    // at most the sheet's blocks.
    constexpr int64_t kMaxBlocks = (int64_t(XLS_MAXROW) + 1) / XLS_MMU_BLOCKROWS;
    const int64_t blocks = std::min(kMaxBlocks, bytes / 30 / XLS_MMU_BLOCKROWS + 1);
    if (size_t(blocks) > FBlocks.capacity()) {
        // The array moves: the block manager's block is selected again.
        const TXLSMMUBlock* current = FBlockManager->Block();
        int32_t index = -1;
        for (size_t i = 0; i < FBlocks.size() && index < 0; ++i)
            if (&FBlocks[i] == current) index = int32_t(i);
        FBlocks.reserve(size_t(blocks));
        FBlockManager->SetBlock(nullptr);
        if (index >= 0) SwitchBlock(index);
    }
    FBlockManager->Expect(size_t(bytes / 5));
}

int32_t TXLSCellMMU::FindBlock(int32_t row) const {
    if (FBlocks.empty()) return -1;
    return std::min(row / XLS_MMU_BLOCKROWS, int32_t(FBlocks.size()) - 1);
}

void TXLSCellMMU::FreeBlock(int32_t index) {
    TXLSMMUBlock& block = FBlocks[size_t(index)];
    FBlockManager->FreeBlockMemory(block);
    block.Init();
    FBlockManager->Changed();
    if (FBlockManager->Block() == &block) FBlockManager->SetBlock(&block);
}

void TXLSCellMMU::TrimEndBlocks() {
    while (!FBlocks.empty() && !FBlocks.back().Memory)
        FBlocks.pop_back();
    FBlockManager->SetBlock(nullptr);
}

void TXLSCellMMU::Clear() {
    FEdited = true;
    FMayHoldFormulas = false;
    ForEachRow(0, XLS_MAXROW, [this](int32_t row, int32_t) { RemoveRowVector(row); });
    for (TXLSMMUBlock& block : FBlocks)
        FBlockManager->FreeBlockMemory(block);
    FBlocks.clear();
    FBlockManager->SetBlock(nullptr);
    FBlockManager->Changed(); // no cell found before stays
    ClearCellArea(FDimension);
    FIterate = TXLSCellMMUIterate{};
    ExtendBlocks(0);
}

// Checks.

void TXLSCellMMU::RaiseOutside(int32_t col, int32_t row) {
    throw VURORException("Cell position (column " + std::to_string(col) + ", row " +
                         std::to_string(row) +
                         ") is outside the sheet of 16384 columns and 1048576 rows");
}

namespace {
[[noreturn]] void RaiseInvalidStyle(int32_t style) {
    throw VURORException("Invalid cell format index " + std::to_string(style));
}
} // namespace

namespace {
// The cell format at position style of the style sheet; raises when there
// is none. (CheckedStyle without a call, for the roads every cell takes.)
[[gnu::always_inline]] inline TXc12XF* CellStyleAt(const TXc12DataStyleSheet& styles,
                                                   int32_t style) {
    const TXc12XFs& xfs = *styles.FXFs;
    TXc12XF* xf = style >= 0 && style <= 0xFFFF && style < xfs.Count()
                      ? static_cast<TXc12XF*>(xfs.Item(style))
                      : nullptr;
    if (!xf) RaiseInvalidStyle(style);
    return xf;
}
// TXLSCellMMU::FreeStyleOf without a call.
[[gnu::always_inline]] inline void FreeCellStyle(TXc12XFEditor& editor, int32_t old, TXc12XF* was) {
    if (was && was->GetIndex() == old)
        editor.FreeStyle(was);
    else
        editor.FreeStyle(old);
}
} // namespace

TXc12XF* TXLSCellMMU::CheckedStyle(int32_t style) const {
    return CellStyleAt(*FStyles, style);
}

int32_t TXLSCellMMU::ItemSize(int32_t xlate, const uint8_t* data, const TXLSMMUSettings& settings) {
    if (xlate & xcExtendedFlag) return 2 + XLSReadU16(data);
    int32_t size = settings.XLateSizes[xlate & 0xFF];
    if (size <= 0) throw VURORException("Invalid XLate value \"" + std::to_string(xlate) + "\"");
    return size;
}

// Use counts.

void TXLSCellMMU::ReleaseItem(const TXLSCellItem& cell) {
    FStyles->XFEditor().FreeStyle(GetStyle(cell));
    int32_t index = GetStringSST(cell);
    if (index >= 0) FSST->ReleaseString(index);
}

void TXLSCellMMU::ReleaseItemAt(int32_t slot, int32_t col) {
    TXLSCellItem cell;
    cell.Data = FBlockManager->GetMem(slot, col, cell.XLate);
    if (cell.Data) ReleaseItem(cell);
}

void TXLSCellMMU::TakeUses(int32_t col, int32_t row, TXc12XF* xf, int32_t sstIndex) {
    TXc12XFEditor& editor = FStyles->XFEditor();
    if (sstIndex >= 0) FSST->UsesString(sstIndex);
    editor.UseStyle(xf);
    if (ExtendBlocks(row))
        editor.UseDefault(); // the row's header
    else
        ReleaseOldItem(col, row);
}

uint8_t* TXLSCellMMU::StoreItem(int32_t col, int32_t row, int32_t style, int32_t code,
                                int32_t sstIndex, TXc12XF* xf) {
    if (!xf) {
        CheckPos(col, row);
        xf = CheckedStyle(style);
    }
    FEdited = true;
    TakeUses(col, row, xf, sstIndex);
    int32_t xlate = (style != 0 || code == xcBlank) ? code | xcStyleFlag : code;
    uint8_t* p = FBlockManager->AllocMem(row % XLS_MMU_BLOCKROWS, col, xlate);
    if (xlate & xcStyleFlag) {
        XLSWriteU16(p, style);
        p += 2;
    }
    return p;
}

uint8_t* TXLSCellMMU::AppendBehindRow(int32_t col, int32_t row, int32_t xlate) {
    TXc12XFEditor& editor = FStyles->XFEditor();
    const size_t b = size_t(uint32_t(row) / XLS_MMU_BLOCKROWS);
    const int32_t slot = int32_t(uint32_t(row) % XLS_MMU_BLOCKROWS);
    uint8_t* p = nullptr;
    if (b < FBlocks.size()) {
        TXLSMMUBlock& block = FBlocks[b];
        if (block.VectorsOffs[slot] < 0) {
            // A new row's vector is made at its block's end, with the
            // default header.
            editor.UseDefault(); // the new row's header
            SelectBlock(int32_t(b));
            FBlockManager->NewVector(slot);
            p = FBlockManager->AppendInPlace(block, slot, col, xlate);
        }
    }
    if (!p) {
        if (ExtendBlocks(row)) editor.UseDefault(); // the new row's header
        FBlockManager->SetVector(slot);
        p = FBlockManager->VectorManager().AllocBehind(col, xlate);
    }
    return p;
}

[[gnu::always_inline]] inline uint8_t*
TXLSCellMMU::NoteStored(int32_t col, int32_t row, int32_t xlate, uint8_t* p, int32_t style) {
    // The cell as FindCell finds it from now on, until the next change.
    FEdited = true;
    FStored = {Changes(), col, row, {xlate, p}};
    if (xlate & xcStyleFlag) {
        XLSWriteU16(p, uint16_t(style));
        p += 2;
    }
    return p;
}

[[gnu::always_inline]] inline uint8_t* TXLSCellMMU::StoreBehindRow(int32_t col, int32_t row,
                                                                   int32_t style, TXc12XF* xf,
                                                                   int32_t code, int32_t sstIndex) {
    // The uses TakeUses takes where the row has no cell at or behind col.
    if (sstIndex >= 0) FSST->UsesString(sstIndex);
    FStyles->XFEditor().UseStyle(xf);
    return AppendBehindRowNoted(col, row, style,
                                (style != 0 || code == xcBlank) ? code | xcStyleFlag : code);
}

uint8_t* TXLSCellMMU::AppendBehindRowNoted(int32_t col, int32_t row, int32_t style, int32_t xlate) {
    const size_t b = size_t(uint32_t(row) / XLS_MMU_BLOCKROWS);
    const int32_t slot = int32_t(uint32_t(row) % XLS_MMU_BLOCKROWS);
    // As a sheet is filled row by row, the row's bytes end its block's buffer.
    uint8_t* p = nullptr;
    if (b < FBlocks.size() && FBlocks[b].VectorsOffs[slot] >= 0)
        p = FBlockManager->AppendInPlace(FBlocks[b], slot, col, xlate);
    if (!p) p = AppendBehindRow(col, row, xlate);
    return NoteStored(col, row, xlate, p, style);
}

[[gnu::always_inline]] inline uint8_t*
TXLSCellMMU::AppendInPlaceBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row,
                                 int32_t xlate) {
    // A row with a vector has its own header: BehindRow found its block.
    if (behind == &FDefaultRowHdr) return nullptr;
    return FBlockManager->AppendNextInPlace(FBlocks[size_t(uint32_t(row) / XLS_MMU_BLOCKROWS)],
                                            int32_t(uint32_t(row) % XLS_MMU_BLOCKROWS), col, xlate);
}

// The Store*Behind take the uses of the item first, as the general road
// does, then put it in place behind the row's bytes when it can go there
// (AppendInPlaceBehind, calling nothing); anywhere else they go on by the
// general road behind the row, out of line, so that their own road holds
// nothing across a call.

void TXLSCellMMU::StoreBooleanBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row,
                                     int32_t style, bool value) {
    FStyles->XFEditor().UseStyle(CellStyleAt(*FStyles, style));
    const int32_t xlate = style != 0 ? xcBoolean | xcStyleFlag : xcBoolean;
    uint8_t* p = AppendInPlaceBehind(behind, col, row, xlate);
    p = p ? NoteStored(col, row, xlate, p, style) : AppendBehindRowNoted(col, row, style, xlate);
    *p = value ? 1 : 0;
}

void TXLSCellMMU::StoreFloatBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row,
                                   int32_t style, double value) {
    FStyles->XFEditor().UseStyle(CellStyleAt(*FStyles, style));
    const int32_t code = NumberCode(value);
    const int32_t xlate = style != 0 ? code | xcStyleFlag : code;
    uint8_t* const p = AppendInPlaceBehind(behind, col, row, xlate);
    if (!p) return StoreFloatBehindRow(col, row, style, value);
    WriteNumber(NoteStored(col, row, xlate, p, style), code, value);
}

[[gnu::noinline]] void TXLSCellMMU::StoreFloatBehindRow(int32_t col, int32_t row, int32_t style,
                                                        double value) {
    const int32_t code = NumberCode(value);
    WriteNumber(AppendBehindRowNoted(col, row, style, style != 0 ? code | xcStyleFlag : code), code,
                value);
}

void TXLSCellMMU::StoreStringBehind(const TXLSMMURowHeader* behind, int32_t col, int32_t row,
                                    int32_t style, const UnicodeString& text) {
    // The format is checked before the text joins the table.
    TXc12XF* const xf = CellStyleAt(*FStyles, style);
    const int32_t index = FSST->AddString(text);
    FSST->UsesString(index);
    FStyles->XFEditor().UseStyle(xf);
    const int32_t code = index <= 0xFFFF ? xcString16 : xcString32;
    const int32_t xlate = style != 0 ? code | xcStyleFlag : code;
    uint8_t* p = AppendInPlaceBehind(behind, col, row, xlate);
    p = p ? NoteStored(col, row, xlate, p, style) : AppendBehindRowNoted(col, row, style, xlate);
    if (code == xcString16)
        XLSWriteU16(p, uint16_t(index));
    else
        XLSWriteI32(p, index);
}

// Storing.

void TXLSCellMMU::StoreBlank(int32_t col, int32_t row, int32_t style, bool) {
    if (FDebugSave) FDebugData->AddBlank(col, row, style);
    StoreItem(col, row, style, xcBlank, -1);
}

void TXLSCellMMU::StoreBoolean(int32_t col, int32_t row, int32_t style, bool value) {
    if (FDebugSave) FDebugData->AddBoolean(col, row, style, value);
    *StoreItem(col, row, style, xcBoolean, -1) = value ? 1 : 0;
}

void TXLSCellMMU::StoreError(int32_t col, int32_t row, int32_t style, TXc12CellError error) {
    if (FDebugSave) FDebugData->AddError(col, row, style, error);
    *StoreItem(col, row, style, xcError, -1) = uint8_t(error);
}

// The storage code of a number: whole numbers take 1, 2 or 4 bytes,
// everything else (zero included) a double.
int32_t TXLSCellMMU::NumberCode(double value) {
    // NaN fails the range test.
    if (!(value >= -2147483646.0 && value <= 2147483647.0)) return xcDouble;
    const int32_t whole = int32_t(value);
    if (value == 0 || double(whole) != value) return xcDouble; // fractions too
    if (whole >= -128 && whole <= 127) return xcInt8;
    if (whole >= -32768 && whole <= 32767) return xcInt16;
    return xcInt32;
}

void TXLSCellMMU::WriteNumber(uint8_t* p, int32_t code, double value) {
    switch (code) {
    case xcInt8:
        p[0] = uint8_t(int8_t(value));
        break;
    case xcInt16:
        XLSWriteU16(p, int32_t(value));
        break;
    case xcInt32:
        XLSWriteI32(p, int32_t(value));
        break;
    default:
        std::memcpy(p, &value, 8);
        break;
    }
}

void TXLSCellMMU::StoreFloat(int32_t col, int32_t row, int32_t style, double value) {
    if (FDebugSave) FDebugData->AddFloat(col, row, style, value);
    const int32_t code = NumberCode(value);
    WriteNumber(StoreItem(col, row, style, code, -1), code, value);
}

void TXLSCellMMU::StoreString(int32_t col, int32_t row, int32_t style, const UnicodeString& text) {
    // Position and format are checked before the text joins the table.
    CheckPos(col, row);
    TXc12XF* xf = CheckedStyle(style);
    StoreStringIndex(col, row, style, xf, FSST->AddString(text));
}

void TXLSCellMMU::StoreString(int32_t col, int32_t row, int32_t style, int32_t index) {
    if (index < 0) throw VURORException("Index out of range");
    CheckPos(col, row);
    StoreStringIndex(col, row, style, CheckedStyle(style), index);
}

void TXLSCellMMU::StoreStringIndex(int32_t col, int32_t row, int32_t style, TXc12XF* xf,
                                   int32_t index) {
    if (FDebugSave) FDebugData->AddString(col, row, style, index);
    if (index <= 0xFFFF)
        XLSWriteU16(StoreItem(col, row, style, xcString16, index, xf), uint16_t(index));
    else
        XLSWriteI32(StoreItem(col, row, style, xcString32, index, xf), index);
}

// Updating.

int32_t TXLSCellMMU::StyleOr(const TXLSCellItem& cell, int32_t style) {
    int32_t kept = GetStyle(cell);
    return kept != 0 ? kept : style;
}

// The plain updates give a formula cell a new result and keep its formula;
// the ...OF forms below replace the formula.

void TXLSCellMMU::UpdateFloat(int32_t col, int32_t row, double value, int32_t style) {
    TXLSCellItem cell = FindCell(col, row);
    if (cell.Data && IsFormula(cell))
        AddFormulaVal(cell, col, row, value);
    else
        StoreFloat(col, row, StyleOr(cell, style), value);
}

void TXLSCellMMU::UpdateBoolean(int32_t col, int32_t row, bool value, int32_t style) {
    TXLSCellItem cell = FindCell(col, row);
    if (cell.Data && (cell.XLate & 0x1F) == xcBoolean) {
        *GetValue(cell) = value ? 1 : 0;
        FEdited = true;
    } else if (cell.Data && IsFormula(cell)) {
        AddFormulaVal(cell, col, row, value);
    } else {
        StoreBoolean(col, row, StyleOr(cell, style), value);
    }
}

void TXLSCellMMU::UpdateError(int32_t col, int32_t row, TXc12CellError value, int32_t style) {
    TXLSCellItem cell = FindCell(col, row);
    if (cell.Data && (cell.XLate & 0x1F) == xcError) {
        *GetValue(cell) = uint8_t(value);
        FEdited = true;
    } else if (cell.Data && IsFormula(cell)) {
        AddFormulaVal(cell, col, row, value);
    } else {
        StoreError(col, row, StyleOr(cell, style), value);
    }
}

void TXLSCellMMU::UpdateString(int32_t col, int32_t row, const UnicodeString& text, int32_t style) {
    TXLSCellItem cell = FindCell(col, row);
    if (cell.Data && IsFormula(cell)) {
        AddFormulaVal(cell, col, row, text);
        return;
    }
    int32_t old = GetStringSST(cell);
    if (old < 0) {
        StoreString(col, row, StyleOr(cell, style), text);
        return;
    }
    int32_t index = FSST->AddString(text);
    if (index == old) return;
    if ((index <= 0xFFFF) == (old <= 0xFFFF)) {
        FEdited = true;
        FSST->UsesString(index);
        uint8_t* value = GetValue(cell);
        if (index <= 0xFFFF)
            XLSWriteU16(value, index);
        else
            XLSWriteI32(value, index);
        FSST->ReleaseString(old);
    } else {
        StoreString(col, row, GetStyle(cell), index);
    }
}

// Behind a row's last cell there is no cell whose format to keep: the value
// goes straight behind it.

void TXLSCellMMU::UpdateBlankOF(int32_t col, int32_t row, int32_t style) {
    if (BehindRow(col, row))
        StoreBehindRow(col, row, style, CheckedStyle(style), xcBlank, -1);
    else
        StoreBlank(col, row, StyleOr(FindCell(col, row), style));
}

void TXLSCellMMU::UpdateBooleanOF(int32_t col, int32_t row, bool value, int32_t style) {
    if (const TXLSMMURowHeader* behind = BehindRow(col, row))
        StoreBooleanBehind(behind, col, row, style, value);
    else
        StoreBoolean(col, row, StyleOr(FindCell(col, row), style), value);
}

void TXLSCellMMU::UpdateErrorOF(int32_t col, int32_t row, TXc12CellError value, int32_t style) {
    if (BehindRow(col, row))
        *StoreBehindRow(col, row, style, CheckedStyle(style), xcError, -1) = uint8_t(value);
    else
        StoreError(col, row, StyleOr(FindCell(col, row), style), value);
}

void TXLSCellMMU::UpdateFloatOF(int32_t col, int32_t row, double value, int32_t style) {
    if (const TXLSMMURowHeader* behind = BehindRow(col, row))
        StoreFloatBehind(behind, col, row, style, value);
    else
        StoreFloat(col, row, StyleOr(FindCell(col, row), style), value);
}

void TXLSCellMMU::UpdateStringOF(int32_t col, int32_t row, const UnicodeString& text,
                                 int32_t style) {
    if (const TXLSMMURowHeader* behind = BehindRow(col, row))
        StoreStringBehind(behind, col, row, style, text);
    else
        StoreString(col, row, StyleOr(FindCell(col, row), style), text);
}

void TXLSCellMMU::SetStyle(int32_t col, int32_t row, int32_t style) {
    TXLSCellItem cell;
    if (FindCell(col, row, cell))
        SetStyle(col, row, cell, style);
    else if (style != 0)
        StoreBlank(col, row, style);
}

TXLSCellItem TXLSCellMMU::SetStyle(int32_t col, int32_t row, const TXLSCellItem& cell,
                                   int32_t style) {
    if (GetStyle(cell) == style) return cell;
    return SetStyle(col, row, cell, CheckedStyle(style));
}

void TXLSCellMMU::FreeStyleOf(int32_t old, TXc12XF* was) {
    FreeCellStyle(FStyles->XFEditor(), old, was);
}

TXLSCellItem TXLSCellMMU::SetStyle(int32_t col, int32_t row, const TXLSCellItem& cell, TXc12XF* xf,
                                   TXc12XF* was) {
    // The two changes of a sheet being filled go round the general road
    // (ChangeStyle) with what it does there, step by step: a cell's format
    // word rewritten in place, here without a call, and the first format of
    // the cell just appended (PrefixStyle).
    const int32_t style = xf->GetIndex();
    if (cell.Data && uint32_t(style - 1) < 0xFFFF) {
        const int32_t flags = cell.XLate & (xcStyleFlag | xcExtendedFlag);
        if (!flags) return PrefixStyle(col, row, cell, xf, was);
        if (flags & xcStyleFlag) {
            uint8_t* const word = (flags & xcExtendedFlag) ? cell.Data + 3 : cell.Data;
            const int32_t old = XLSReadU16(word);
            if (old != 0 && old != style) {
                FStyles->XFEditor().UseStyle(xf);
                XLSWriteU16(word, style);
                FreeCellStyle(FStyles->XFEditor(), old, was);
                return cell;
            }
        }
    }
    return ChangeStyle(col, row, cell, xf);
}

TXLSCellItem TXLSCellMMU::PrefixStyle(int32_t col, int32_t row, const TXLSCellItem& cell,
                                      TXc12XF* xf, TXc12XF* was) {
    const int32_t xlate = cell.XLate | xcStyleFlag;
    uint8_t* p = FBlockManager->PrefixAppended(cell.Data, xlate);
    // A cell found in its row (a row formatted after its values): its item
    // grows where it is, when the row's vector is the one selected (or when
    // the cell is the one behind the cell that grew last).
    if (!p && FBlockManager->IsPrefixNoted(cell.Data, col)) {
        uint8_t* next;
        int32_t nextXLate = 0;
        p = FBlockManager->PrefixNoted(xlate, next, nextXLate);
        if (p && next) FStored = {Changes(), col + 1, row, {nextXLate, next}};
    } else if (!p && FBlockManager->CurrentVector() == row % XLS_MMU_BLOCKROWS &&
               size_t(row / XLS_MMU_BLOCKROWS) < FBlocks.size() &&
               FBlockManager->Block() == &FBlocks[size_t(row / XLS_MMU_BLOCKROWS)]) {
        uint8_t* next;
        int32_t nextXLate = 0;
        p = FBlockManager->PrefixFound(cell.Data, col, xlate, next, nextXLate);
        // The cell behind it, on whose run the finder now stands, is noted
        // for the next find (as the row's next cell is formatted).
        if (p && next) FStored = {Changes(), col + 1, row, {nextXLate, next}};
    }
    if (p) {
        XLSWriteU16(p, xf->GetIndex());
        FStyles->XFEditor().UseStyle(xf);
        FreeCellStyle(FStyles->XFEditor(), 0, was);
        return {xlate, p};
    }
    return ChangeStyle(col, row, cell, xf);
}

TXLSCellItem TXLSCellMMU::ChangeStyle(int32_t col, int32_t row, const TXLSCellItem& cell,
                                      TXc12XF* xf) {
    const int32_t old = GetStyle(cell), style = xf->GetIndex();
    if (old == style) return cell;
    if (uint32_t(style) > 0xFFFF) RaiseInvalidStyle(style);
    TXc12XFEditor& editor = FStyles->XFEditor();
    if (old == 0 || style == 0) {
        // The first format of the last cell of the row selected (as a sheet
        // is filled): the format word goes before its value, which stays;
        // at once when the cell is the one just appended.
        if (!(cell.XLate & (xcExtendedFlag | xcStyleFlag))) {
            const int32_t xlate = cell.XLate | xcStyleFlag;
            // (The cell behind the row's last item: MoveToStyle.)
            if (uint8_t* p = FBlockManager->PrefixAppended(cell.Data, xlate)) {
                XLSWriteU16(p, style);
                editor.UseStyle(xf);
                editor.FreeStyle(old);
                return {xlate, p};
            }
        }
        return MoveToStyle(col, row, cell, old, xf);
    }
    // The format word there only changes.
    editor.UseStyle(xf);
    XLSWriteU16((cell.XLate & xcExtendedFlag) ? cell.Data + 3 : cell.Data, style);
    editor.FreeStyle(old);
    return cell;
}

TXLSCellItem TXLSCellMMU::MoveToStyle(int32_t col, int32_t row, const TXLSCellItem& cell,
                                      int32_t old, TXc12XF* xf) {
    const int32_t style = xf->GetIndex();
    TXc12XFEditor& editor = FStyles->XFEditor();
    if (!(cell.XLate & (xcExtendedFlag | xcStyleFlag)) && style != 0) {
        // The row's last cell (as a sheet is filled) takes its first format:
        // the format word goes before its value, which stays. The row's
        // vector is usually the one selected already (the cell was just
        // stored or found): selecting it again moves nothing.
        const int32_t xlate = cell.XLate | xcStyleFlag;
        CheckPos(col, row);
        ExtendBlocks(row);
        FBlockManager->SetVector(row % XLS_MMU_BLOCKROWS);
        if (uint8_t* p = FBlockManager->VectorManager().PrefixLast(cell.Data, xlate)) {
            XLSWriteU16(p, style);
            editor.UseStyle(xf);
            editor.FreeStyle(old);
            return {xlate, p};
        }
    }
    if (!(cell.XLate & xcExtendedFlag)) {
        // The value moves into an item with (or without) the format word;
        // its string keeps its use.
        CheckPos(col, row);
        const int32_t code = cell.XLate & 0x1F;
        const int32_t size = FSettings.XLateSizes[cell.XLate] - (cell.XLate & xcStyleFlag ? 2 : 0);
        uint8_t value[16];
        std::memcpy(value, GetValue(cell), size_t(size));
        const int32_t xlate = style != 0 || code == xcBlank ? code | xcStyleFlag : code;
        ExtendBlocks(row);
        uint8_t* p = FBlockManager->AllocMem(row % XLS_MMU_BLOCKROWS, col, xlate);
        const TXLSCellItem result{xlate, p};
        if (xlate & xcStyleFlag) {
            XLSWriteU16(p, style);
            p += 2;
        }
        std::memcpy(p, value, size_t(size));
        editor.UseStyle(xf);
        editor.FreeStyle(old);
        return result;
    }
    // A formula: the record again, with or without its style word.
    const uint8_t* rec = cell.Data + 2;
    int32_t size = XLSReadU16(cell.Data);
    int32_t rest = size - 1 - (old != 0 ? 2 : 0);
    std::vector<uint8_t> record;
    record.push_back(rec[0]);
    if (style != 0) record.insert(record.end(), {uint8_t(style), uint8_t(style >> 8)});
    record.insert(record.end(), rec + 1 + (old != 0 ? 2 : 0), rec + 1 + (old != 0 ? 2 : 0) + rest);
    int32_t xlate = (cell.XLate & 0x1F) | (style != 0 ? xcStyleFlag : 0);
    editor.UseStyle(xf);
    ExtendBlocks(row);
    uint8_t* p =
        FBlockManager->AllocMemEx(row % XLS_MMU_BLOCKROWS, col, xlate, int32_t(record.size()));
    std::memcpy(p + 2, record.data(), record.size());
    editor.FreeStyle(old);
    return {xlate | xcExtendedFlag, p};
}

// Reading.

TXLSCellItem TXLSCellMMU::FindCell(int32_t col, int32_t row) {
    TXLSCellItem cell;
    FindCell(col, row, cell);
    return cell;
}

constinit const std::array<TXLSCellType, 32> TXLSCellMMU::kCellTypeOfCode = [] {
    std::array<TXLSCellType, 32> types{};
    types.fill(xctNone);
    types[TXLSCellMMU::xcBlank] = xctBlank;
    for (int32_t code :
         {TXLSCellMMU::xcInt8, TXLSCellMMU::xcInt16, TXLSCellMMU::xcInt32, TXLSCellMMU::xcNum100,
          TXLSCellMMU::xcNum10000, TXLSCellMMU::xcSingle, TXLSCellMMU::xcDouble})
        types[size_t(code)] = xctFloat;
    types[TXLSCellMMU::xcString16] = xctString;
    types[TXLSCellMMU::xcString32] = xctString;
    types[TXLSCellMMU::xcBoolean] = xctBoolean;
    types[TXLSCellMMU::xcError] = xctError;
    types[TXLSCellMMU::xcFloatFormula] = xctFloatFormula;
    types[TXLSCellMMU::xcStringFormula] = xctStringFormula;
    types[TXLSCellMMU::xcBooleanFormula] = xctBooleanFormula;
    types[TXLSCellMMU::xcErrorFormula] = xctErrorFormula;
    return types;
}();

void TXLSCellMMU::RaiseInvalidCellCode() {
    throw VURORException("Invalid XLate code");
}

int32_t TXLSCellMMU::GetStyle(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return FindCell(col, row, cell) ? GetStyle(cell) : 0;
}

double TXLSCellMMU::GetFloat(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return FindCell(col, row, cell) ? GetFloat(cell) : 0;
}

bool TXLSCellMMU::GetBoolean(const TXLSCellItem& cell) {
    return cell.Data && (cell.XLate & 0x1F) == xcBoolean && *GetValue(cell) == 1;
}

bool TXLSCellMMU::GetBoolean(int32_t col, int32_t row, bool& value) {
    TXLSCellItem cell;
    value = false;
    if (!FindCell(col, row, cell) || (cell.XLate & 0x1F) != xcBoolean) return false;
    value = GetBoolean(cell);
    return true;
}

TXc12CellError TXLSCellMMU::GetError(const TXLSCellItem& cell) {
    if (!cell.Data || (cell.XLate & 0x1F) != xcError) return errUnknown;
    return TXc12CellError(*GetValue(cell));
}

bool TXLSCellMMU::GetError(int32_t col, int32_t row, TXc12CellError& value) {
    TXLSCellItem cell;
    value = errUnknown;
    if (!FindCell(col, row, cell) || (cell.XLate & 0x1F) != xcError) return false;
    value = GetError(cell);
    return true;
}

UnicodeString TXLSCellMMU::GetString(const TXLSCellItem& cell) const {
    int32_t index = GetStringSST(cell);
    return index >= 0 ? FSST->GetItemText(index) : UnicodeString();
}

UnicodeString TXLSCellMMU::GetString(const TXLSCellItem& cell, const TXc12FontRun*& fontRuns,
                                     int32_t& count) const {
    fontRuns = nullptr;
    count = 0;
    int32_t index = GetStringSST(cell);
    if (index < 0) return {};
    PXLSString record = FSST->GetItems(index);
    if (!record) return {};
    count = TXc12DataSST::GetFontRunsCount(record);
    if (count > 0) fontRuns = TXc12DataSST::GetFontRuns(record);
    return TXc12DataSST::GetText(record);
}

bool TXLSCellMMU::GetString(int32_t col, int32_t row, UnicodeString& text) {
    TXLSCellItem cell;
    text.clear();
    if (!FindCell(col, row, cell)) return false;
    text = GetString(cell);
    return true;
}

TXc12CellError TXLSCellMMU::AsFloat(int32_t col, int32_t row, double& value, bool& empty) {
    TXLSCellItem cell;
    value = 0;
    empty = true;
    if (!FindNoted(col, row, cell)) return errUnknown;
    switch (CellType(cell)) {
    case xctFloat:
    case xctFloatFormula:
        value = GetFloat(cell);
        empty = false;
        return errUnknown;
    case xctError:
        empty = false;
        return GetError(cell);
    case xctErrorFormula:
        empty = false;
        return TXc12CellError(*GetValue(cell));
    default:
        return errUnknown;
    }
}

bool TXLSCellMMU::AsString(int32_t col, int32_t row, UnicodeString& text,
                           const UnicodeString& strTrue, const UnicodeString& strFalse) {
    TXLSCellItem cell;
    text.clear();
    if (!FindNoted(col, row, cell)) return false;
    const uint8_t* v = GetValue(cell);
    switch (CellType(cell)) {
    case xctBlank:
        return false;
    case xctBoolean:
    case xctBooleanFormula:
        text = *v ? strTrue : strFalse;
        break;
    case xctError:
    case xctErrorFormula:
        text = CellErrorToErrorText(TXc12CellError(*v));
        break;
    case xctString: {
        const int32_t index = GetStringSST(cell);
        if (const PXLSString record = index >= 0 ? FSST->GetItems(index) : nullptr)
            TXc12DataSST::AssignText(record, text);
        break;
    }
    case xctFloat:
    case xctFloatFormula:
        // With the decimal separator of the process's settings, as a
        // number is shown.
        text = XLSGeneralNumberText(GetFloat(cell));
        break;
    case xctStringFormula: {
        int32_t n = XLSReadU16(v);
        text.resize(size_t(n));
        std::memcpy(text.data(), v + 2, size_t(n) * 2);
        break;
    }
    default:
        break;
    }
    return true;
}

bool TXLSCellMMU::EmptyCell(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return !FindCell(col, row, cell);
}

bool TXLSCellMMU::GetEmpty(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return !FindCell(col, row, cell) || (cell.XLate & 0x1F) == xcBlank;
}

bool TXLSCellMMU::GetBlank(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return FindCell(col, row, cell) && (cell.XLate & 0x1F) == xcBlank;
}

// Deleting.

void TXLSCellMMU::DeleteCell(int32_t col, int32_t row) {
    if (FDebugSave) FDebugData->Delete(col, row);
    if (!FindPos(col, row)) return;
    FEdited = true;
    SelectBlock(row / XLS_MMU_BLOCKROWS);
    int32_t slot = row % XLS_MMU_BLOCKROWS;
    if (!FBlockManager->HasVector(slot)) return;
    int32_t headerStyle = RowHeader(slot)->Style;
    TXLSCellItem cell;
    cell.Data = FBlockManager->GetMem(slot, col, cell.XLate);
    if (cell.Data) {
        ReleaseItem(cell);
        FBlockManager->FreeMem(slot, col);
    } else if (FBlockManager->VectorItemsCount_() > 0) {
        return;
    }
    TXc12XFEditor& editor = FStyles->XFEditor();
    if (!FBlockManager->HasVector(slot)) {
        editor.FreeStyle(headerStyle);
        return;
    }
    FBlockManager->SetVector(slot);
    if (FBlockManager->VectorItemsCount_() == 0 && IsDefaultRowHeader(*RowHeader(slot))) {
        FBlockManager->FreeVector(slot);
        editor.FreeStyle(headerStyle);
    }
}

void TXLSCellMMU::ClearCell(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!FindCell(col, row, cell) || (cell.XLate & 0x1F) == xcBlank) return;
    int32_t style = GetStyle(cell);
    if (style != 0)
        StoreBlank(col, row, style);
    else
        DeleteCell(col, row);
}

void TXLSCellMMU::FreeCell(TXLSCellItem& cell) {
    if (!cell.Data) return;
    int32_t index = GetStringSST(cell);
    if (index >= 0) FSST->ReleaseString(index);
    std::free(cell.Data);
    cell.Data = nullptr;
}

// Row headers.

TXLSMMURowHeader* TXLSCellMMU::AddRow(int32_t row, int32_t style) {
    if (FDebugSave) FDebugData->AddRow(row, style);
    TXLSMMURowHeader header = FDefaultRowHdr;
    header.Style = uint16_t(style);
    CheckedStyle(style);
    return StoreRowHeader(row, header);
}

TXLSMMURowHeader* TXLSCellMMU::SetRowStyle(int32_t row, int32_t style) {
    CheckPos(0, row);
    CheckedStyle(style);
    TXLSMMURowHeader header = FDefaultRowHdr;
    if (TXLSMMURowHeader* existing = FindRow(row)) header = *existing;
    header.Style = uint16_t(style);
    return StoreRowHeader(row, header);
}

TXLSMMURowHeader* TXLSCellMMU::StoreRowHeader(int32_t row, const TXLSMMURowHeader& header) {
    CheckPos(0, row);
    TXc12XF* xf = CheckedStyle(header.Style);
    TXc12XFEditor& editor = FStyles->XFEditor();
    editor.UseStyle(xf);
    bool newRow = ExtendBlocks(row);
    int32_t slot = row % XLS_MMU_BLOCKROWS;
    if (!newRow) editor.FreeStyle(RowHeader(slot)->Style);
    auto* h = reinterpret_cast<TXLSMMURowHeader*>(FBlockManager->NewVector(slot));
    *h = header;
    return h;
}

TXLSMMURowHeader* TXLSCellMMU::FindRow(int32_t row) {
    if (!FindPos(0, row)) return nullptr;
    SelectBlock(row / XLS_MMU_BLOCKROWS);
    return RowHeader(row % XLS_MMU_BLOCKROWS);
}

int32_t TXLSCellMMU::GetRowStyle(int32_t row) {
    TXLSMMURowHeader* header = FindRow(row);
    return header ? header->Style : 0;
}

size_t TXLSCellMMU::MemoryUsed() const {
    size_t total = FBlocks.capacity() * sizeof(TXLSMMUBlock);
    for (const TXLSMMUBlock& block : FBlocks)
        total += size_t(block.AllocSize);
    return total;
}
