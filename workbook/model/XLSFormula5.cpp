// The formula handler: compiling, decoding and adjusting the references of
// token strings.
#include "workbook/model/XLSFormula5.h"

#include <algorithm>
#include <cmath>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSEncodeFmla5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

constexpr uint16_t kColAbs = 0x8000;
constexpr uint32_t kRowAbs = 0x80000000u;

bool IsOlderFormat(const uint8_t* ptgs, int32_t size) {
    return size > 0 && (ptgs[0] == xptgBiff || ptgs[0] == xptgBiffArray);
}

// One axis of a reference token: where its values are, how wide they are
// and the largest value the sheet has.
struct TokenAxis {
    bool Rows;
    int32_t Max() const { return Rows ? XLS_MAXROW : XLS_MAXCOL; }
};

int64_t AxisValue(const uint8_t* p, int32_t at, TokenAxis a) {
    return a.Rows ? int64_t(XLSReadU32(p + at) & ~kRowAbs) : int64_t(XLSReadU16(p + at) & ~kColAbs);
}
bool AxisAbs(const uint8_t* p, int32_t at, TokenAxis a) {
    return a.Rows ? (XLSReadU32(p + at) & kRowAbs) != 0 : (XLSReadU16(p + at) & kColAbs) != 0;
}
void SetAxisValue(uint8_t* p, int32_t at, TokenAxis a, int64_t v) {
    if (a.Rows)
        XLSWriteI32(p + at, int32_t(uint32_t(v) | (XLSReadU32(p + at) & kRowAbs)));
    else
        XLSWriteU16(p + at, uint16_t(uint16_t(v) | (XLSReadU16(p + at) & kColAbs)));
}
// The offsets of an axis in the reference and area layouts.
int32_t RefAt(TokenAxis a) {
    return a.Rows ? 1 : 5;
}
int32_t AreaAt1(TokenAxis a) {
    return a.Rows ? 1 : 9;
}
int32_t AreaAt2(TokenAxis a) {
    return a.Rows ? 5 : 11;
}

// An area spanning the whole sheet along the axis (A:A along rows, 2:3 along
// columns) keeps that span whatever moves.
bool WholeAlong(const uint8_t* p, TokenAxis a) {
    return a.Rows ? (XLSReadU32(p + 1) == 0 && XLSReadU32(p + 5) == uint32_t(XLS_MAXROW))
                  : (XLSReadU16(p + 9) == 0 && XLSReadU16(p + 11) == uint16_t(XLS_MAXCOL));
}

bool IsRefCode(uint8_t c) {
    return c == xptgRef || c == xptgRef3d || c == xptgRef3dRange;
}
bool IsAreaCode(uint8_t c) {
    return c == xptgArea || c == xptgArea3d || c == xptgArea3dRange;
}

// The token's error form, size kept.
void Invalidate(uint8_t* p) {
    switch (p[0]) {
    case xptgRef:
        p[0] = xptgRefErr;
        break;
    case xptgArea:
        p[0] = xptgAreaErr;
        break;
    case xptgRef3d:
        p[0] = xptgRef3dErr;
        p[7] = errRef;
        break;
    case xptgRef3dRange:
        p[0] = xptgRef3dRangeErr;
        p[7] = errRef;
        p[8] = errRef;
        break;
    case xptgArea3d:
        p[0] = xptgArea3dErr; // the sheet byte stays
        break;
    case xptgArea3dRange:
        p[0] = xptgArea3dRangeErr;
        p[13] = errRef;
        p[14] = errRef;
        break;
    default:
        break;
    }
}

// Moves the relative parts of a copied reference or area.
void MoveRelative(uint8_t* p, int32_t deltaCol, int32_t deltaRow, bool lockStartRow) {
    const TokenAxis cols{false}, rows{true};
    bool outside = false;
    auto move = [&](int32_t at, TokenAxis a, int32_t delta) {
        if (delta == 0 || AxisAbs(p, at, a)) return;
        const int64_t v = AxisValue(p, at, a) + delta;
        if (v < 0 || v > a.Max())
            outside = true;
        else
            SetAxisValue(p, at, a, v);
    };
    if (IsRefCode(p[0])) {
        move(RefAt(cols), cols, deltaCol);
        if (!lockStartRow) move(RefAt(rows), rows, deltaRow);
    } else {
        if (!WholeAlong(p, cols)) {
            move(AreaAt1(cols), cols, deltaCol);
            move(AreaAt2(cols), cols, deltaCol);
        }
        if (!WholeAlong(p, rows)) {
            if (!lockStartRow) move(AreaAt1(rows), rows, deltaRow);
            move(AreaAt2(rows), rows, deltaRow);
        }
    }
    if (outside) Invalidate(p);
}

// The references of one sheet after `delta` rows or columns were inserted
// (delta > 0) or deleted (delta < 0) at `at`.
void MoveForEdit(uint8_t* p, TokenAxis a, int32_t at, int32_t delta) {
    const int64_t last = int64_t(at) - delta - 1; // the last deleted one
    if (IsRefCode(p[0])) {
        const int64_t v = AxisValue(p, RefAt(a), a);
        if (v < at) return;
        if (delta < 0 && v <= last) return Invalidate(p);
        if (v + delta > a.Max()) return Invalidate(p);
        SetAxisValue(p, RefAt(a), a, v + delta);
        return;
    }
    if (WholeAlong(p, a)) return;
    int64_t v1 = AxisValue(p, AreaAt1(a), a), v2 = AxisValue(p, AreaAt2(a), a);
    if (delta < 0) {
        if (v1 >= at && v2 <= last) return Invalidate(p);
        // An area from before the sheet's last row (column) to it keeps that
        // end when rows before it go: the sheet still ends there.
        const bool toEnd = v2 == a.Max() && v1 < a.Max();
        if (v1 > last)
            v1 += delta;
        else if (v1 >= at)
            v1 = at; // the first one after the deleted ones moves here
        if (v2 > last)
            v2 = toEnd ? v2 : v2 + delta;
        else if (v2 >= at)
            v2 = int64_t(at) - 1;
    } else {
        // An area that ends on the sheet's last row (column) keeps that end:
        // what is pushed off the sheet is gone, the area still reaches the end.
        const bool toEnd = v2 == a.Max();
        if (v1 >= at) v1 += delta;
        if (v2 >= at) v2 = toEnd ? v2 : v2 + delta;
    }
    if (v1 < 0 || v2 > a.Max() || v2 < v1) return Invalidate(p);
    SetAxisValue(p, AreaAt1(a), a, v1);
    SetAxisValue(p, AreaAt2(a), a, v2);
}

// The sheet byte of a 3-D reference or area; -1 for other tokens.
int32_t SheetOf(const uint8_t* p) {
    if (p[0] == xptgRef3d) return p[7];
    if (p[0] == xptgArea3d) return p[13];
    return -1;
}

// Calls f with each reference and area of the token string that names cells
// of sheet sheetIndex: its 3-D ones to that sheet and, for a formula of that
// sheet (ownSheet), its plain ones.
template <class F>
void ForEachRefToSheet(uint8_t* ptgs, int32_t size, int32_t sheetIndex, bool ownSheet, F f) {
    if (IsOlderFormat(ptgs, size)) return;
    TXLSIteratePtgs walk(ptgs, size);
    while (walk.Next()) {
        uint8_t* p = walk.CurrPtgs();
        const uint8_t c = p[0];
        if (c == xptgRef3d || c == xptgArea3d) {
            if (SheetOf(p) != sheetIndex) continue;
        } else if (!ownSheet || (c != xptgRef && c != xptgArea)) {
            continue;
        }
        f(p);
    }
}

void AdjustForEdit(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t at, int32_t delta,
                   TokenAxis a, bool ownSheet) {
    if (delta == 0) return;
    ForEachRefToSheet(ptgs, size, sheetIndex, ownSheet,
                      [&](uint8_t* p) { MoveForEdit(p, a, at, delta); });
}

// A reference or area lying wholly inside the moved block follows it.
void MoveWithBlock(uint8_t* p, const TXLSCellArea& block, int32_t deltaCol, int32_t deltaRow) {
    const TokenAxis cols{false}, rows{true};
    const bool ref = IsRefCode(p[0]);
    const int64_t c1 = AxisValue(p, ref ? RefAt(cols) : AreaAt1(cols), cols);
    const int64_t c2 = ref ? c1 : AxisValue(p, AreaAt2(cols), cols);
    const int64_t r1 = AxisValue(p, ref ? RefAt(rows) : AreaAt1(rows), rows);
    const int64_t r2 = ref ? r1 : AxisValue(p, AreaAt2(rows), rows);
    if (c1 < block.Col1 || c2 > block.Col2 || r1 < block.Row1 || r2 > block.Row2) return;
    // The block lies on the sheet after the move: so does all of it.
    if (ref) {
        SetAxisValue(p, RefAt(cols), cols, c1 + deltaCol);
        SetAxisValue(p, RefAt(rows), rows, r1 + deltaRow);
        return;
    }
    SetAxisValue(p, AreaAt1(cols), cols, c1 + deltaCol);
    SetAxisValue(p, AreaAt2(cols), cols, c2 + deltaCol);
    SetAxisValue(p, AreaAt1(rows), rows, r1 + deltaRow);
    SetAxisValue(p, AreaAt2(rows), rows, r2 + deltaRow);
}

// Where sheet s went after count sheets were inserted (count > 0) or
// deleted (count < 0) at index; false when it was deleted.
// False when the sheet was deleted or, for one-byte sheet fields, when an
// insert pushes it past the last sheet a token can name (a wrapped byte would
// name another sheet).
bool CheckAdjustSheetIndex(int32_t s, int32_t index, int32_t count, int32_t& t,
                           int32_t maxSheet = XLS_PTGS_MAX_SHEET) {
    if (s < index) {
        t = s;
        return true;
    }
    if (count <= 0 && s < index - count) return false;
    t = s + count;
    return t <= maxSheet;
}

// A sheet range's two sheet bytes at first and first + 1.
void AdjustSheetRange(uint8_t* p, int32_t first, int32_t index, int32_t count, uint8_t errCode) {
    int32_t t1 = 0, t2 = 0;
    const bool keep1 = CheckAdjustSheetIndex(p[first], index, count, t1);
    const bool keep2 = CheckAdjustSheetIndex(p[first + 1], index, count, t2);
    // Both ends deleted, or an insert pushing an end past the last sheet.
    if ((!keep1 && !keep2) || (count > 0 && !(keep1 && keep2))) {
        p[0] = errCode;
        p[first] = errRef;
        p[first + 1] = errRef;
        return;
    }
    // A deleted end moves to the nearest sheet that is left inside the range.
    if (!keep1) t1 = index;
    if (!keep2) t2 = index - 1;
    p[first] = uint8_t(t1);
    p[first + 1] = uint8_t(t2);
}

} // namespace

TXLSFormulaHandler::TXLSFormulaHandler(TXLSFormulaWorkbook& manager)
    : FManager(manager), FTokenizer(std::make_unique<TXLSTokenizer>(manager.FormulaErrors())),
      FDecoder(std::make_unique<TXLSFormulaDecoder>(manager)) {}

TXLSFormulaHandler::~TXLSFormulaHandler() = default;

int32_t TXLSFormulaHandler::Encode(UnicodeStringView formula, std::vector<uint8_t>& ptgs,
                                   int32_t sheetId, int32_t col, int32_t row,
                                   TFmlaDebugItems* debugItems) {
    ptgs.clear();
    TXLSTokenList tokens;
    FTokenizer->SetFormula(formula);
    // A text the tokenizer found fault with (a number out of range, say) is
    // no formula, also where the problems are only recorded.
    if (!FTokenizer->Parse(tokens) || FTokenizer->Reported()) return 0;
    TXLSFormulaEncoder encoder(FManager);
    encoder.CurrTables = FCurrTables;
    return encoder.Encode(tokens, ptgs, sheetId, col, row, debugItems);
}

int32_t TXLSFormulaHandler::EncodeFormula(UnicodeStringView formula, std::vector<uint8_t>& ptgs,
                                          int32_t sheetId) {
    return Encode(formula, ptgs, sheetId, -1, -1, nullptr);
}

int32_t TXLSFormulaHandler::EncodeFormula(UnicodeStringView formula, std::vector<uint8_t>& ptgs,
                                          int32_t sheetId, int32_t col, int32_t row,
                                          bool strictMode) {
    FTokenizer->SetStrictMode(strictMode);
    return Encode(formula, ptgs, sheetId, col, row, nullptr);
}

int32_t TXLSFormulaHandler::EncodeFormula(UnicodeStringView formula, std::vector<uint8_t>& ptgs,
                                          int32_t sheetId, int32_t col, int32_t row,
                                          TFmlaDebugItems* debugItems) {
    return Encode(formula, ptgs, sheetId, col, row, debugItems);
}

UnicodeString TXLSFormulaHandler::DecodeFormula(const TXLSFormulaCells* cells, int32_t sheetIndex,
                                                const uint8_t* ptgs, int32_t size,
                                                bool saveToFile) {
    return FDecoder->Decode(cells, sheetIndex, ptgs, nullptr, size, saveToFile);
}

void TXLSFormulaHandler::AdjustCell(uint8_t* ptgs, int32_t size, int32_t deltaCol, int32_t deltaRow,
                                    bool lockStartRow) {
    if (IsOlderFormat(ptgs, size)) return;
    TXLSIteratePtgs walk(ptgs, size);
    while (walk.Next()) {
        uint8_t* p = walk.CurrPtgs();
        if (IsRefCode(p[0]) || IsAreaCode(p[0])) MoveRelative(p, deltaCol, deltaRow, lockStartRow);
    }
}

void TXLSFormulaHandler::AdjustCellColsChanged(uint8_t* ptgs, int32_t size, int32_t sheetIndex,
                                               int32_t col, int32_t deltaCol) {
    AdjustForEdit(ptgs, size, sheetIndex, col, deltaCol, TokenAxis{false}, true);
}

void TXLSFormulaHandler::AdjustCellRowsChanged(uint8_t* ptgs, int32_t size, int32_t sheetIndex,
                                               int32_t row, int32_t deltaRow) {
    AdjustForEdit(ptgs, size, sheetIndex, row, deltaRow, TokenAxis{true}, true);
}

void TXLSFormulaHandler::AdjustCellColsChanged1d(uint8_t* ptgs, int32_t size, int32_t sheetIndex,
                                                 int32_t col, int32_t deltaCol) {
    AdjustForEdit(ptgs, size, sheetIndex, col, deltaCol, TokenAxis{false}, false);
}

void TXLSFormulaHandler::AdjustCellRowsChanged1d(uint8_t* ptgs, int32_t size, int32_t sheetIndex,
                                                 int32_t row, int32_t deltaRow) {
    AdjustForEdit(ptgs, size, sheetIndex, row, deltaRow, TokenAxis{true}, false);
}

void TXLSFormulaHandler::AdjustCellMoved(uint8_t* ptgs, int32_t size, int32_t sheetIndex,
                                         bool ownSheet, const TXLSCellArea& block,
                                         int32_t deltaCol, int32_t deltaRow) {
    if (deltaCol == 0 && deltaRow == 0) return;
    ForEachRefToSheet(ptgs, size, sheetIndex, ownSheet,
                      [&](uint8_t* p) { MoveWithBlock(p, block, deltaCol, deltaRow); });
}

void TXLSFormulaHandler::AdjustSheetIndex(uint8_t* ptgs, int32_t size, int32_t sheetIndex,
                                          int32_t count) {
    if (count == 0 || IsOlderFormat(ptgs, size)) return;
    TXLSIteratePtgs walk(ptgs, size);
    while (walk.Next()) {
        uint8_t* p = walk.CurrPtgs();
        int32_t t = 0;
        switch (p[0]) {
        case xptgRef3d:
            if (CheckAdjustSheetIndex(p[7], sheetIndex, count, t)) {
                p[7] = uint8_t(t);
            } else {
                p[0] = xptgRef3dErr;
                p[7] = errRef;
            }
            break;
        case xptgArea3d:
        case xptgArea3dErr:
            if (p[13] == XLS_PTGS_DELETED_SHEET) break;
            if (CheckAdjustSheetIndex(p[13], sheetIndex, count, t)) {
                p[13] = uint8_t(t);
            } else {
                p[0] = xptgArea3dErr;
                p[13] = XLS_PTGS_DELETED_SHEET;
            }
            break;
        case xptgRef3dRange:
            AdjustSheetRange(p, 7, sheetIndex, count, xptgRef3dRangeErr);
            break;
        case xptgArea3dRange:
            AdjustSheetRange(p, 13, sheetIndex, count, xptgArea3dRangeErr);
            break;
        case xptgTable: {
            const uint16_t sheet = XLSReadU16(p + 3);
            if (sheet != XLS_PTGS_OWN_SHEET &&
                CheckAdjustSheetIndex(sheet, sheetIndex, count, t, 0xFFFE))
                XLSWriteU16(p + 3, uint16_t(t));
            break;
        }
        default:
            break;
        }
    }
}

namespace {

bool IsTablePart(uint8_t c) {
    return c == xptgTableCol || c == xptgTableSpecial;
}

// The tokens of a token string: where each starts, its size and its code.
struct PtgsToken {
    int32_t At, Size;
    uint8_t Code;
};
std::vector<PtgsToken> TokensOf(const std::vector<uint8_t>& ptgs) {
    std::vector<PtgsToken> tokens;
    TXLSIteratePtgs walk(ptgs.data(), int32_t(ptgs.size()));
    while (walk.Next())
        tokens.push_back(
            {int32_t(walk.CurrPtgs() - ptgs.data()), walk.CurrSize(), walk.CurrPtgs()[0]});
    return tokens;
}

// For each token, the table token that takes it as one of its parts (its
// place in tokens), or -1. A part that no table token takes belongs to the
// table of the formula's cell, even where a named reference follows it
// ("[Col2]+Sales[Amount]" puts the two parts side by side).
std::vector<int32_t> TablePartOwners(const std::vector<uint8_t>& ptgs,
                                     const std::vector<PtgsToken>& tokens) {
    std::vector<int32_t> owners(tokens.size(), -1);
    // Each value on the stack, with the parts it holds: a part alone, or
    // parts joined by the range operator.
    std::vector<std::vector<int32_t>> stack;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const uint8_t* p = ptgs.data() + tokens[k].At;
        const uint8_t c = tokens[k].Code;
        if (c == xptgSpace || c == xptgSpaceAfter) continue;
        const size_t takes =
            size_t(std::min<int64_t>(XLSPtgsOperandsTaken(p), int64_t(stack.size())));
        std::vector<int32_t> parts;
        for (size_t n = stack.size() - takes; n < stack.size(); ++n)
            parts.insert(parts.end(), stack[n].begin(), stack[n].end());
        stack.resize(stack.size() - takes);
        if (c == xptgTable) {
            for (int32_t part : parts)
                owners[size_t(part)] = int32_t(k);
            parts.clear();
        } else if (IsTablePart(c)) {
            parts = {int32_t(k)};
        } else if (c != xptgRange) {
            parts.clear();
        }
        stack.push_back(std::move(parts));
    }
    return owners;
}

void SetTableArea(uint8_t* p, const TXLSFormulaTable& t) {
    XLSWriteI32(p + 7, t.Ref.Row1 + t.HeaderRowCount);
    XLSWriteI32(p + 11, t.Ref.Row2 - t.TotalsRowCount);
    XLSWriteU16(p + 15, uint16_t(t.Ref.Col1));
    XLSWriteU16(p + 17, uint16_t(t.Ref.Col2));
}

} // namespace

bool TXLSFormulaHandler::HasTableRefs(const uint8_t* ptgs, int32_t size) {
    if (IsOlderFormat(ptgs, size)) return false;
    TXLSIteratePtgs walk(ptgs, size);
    while (walk.Next()) {
        const uint8_t c = walk.CurrPtgs()[0];
        if (IsTablePart(c) || c == xptgTable) return true;
    }
    return false;
}

bool TXLSFormulaHandler::AdjustTables(std::vector<uint8_t>& ptgs, int32_t formulaSheet,
                                      const TXLSTableEdit& edit) {
    const int32_t size = int32_t(ptgs.size());
    if (!HasTableRefs(ptgs.data(), size)) return false;
    const std::vector<PtgsToken> tokens = TokensOf(ptgs);
    const std::vector<int32_t> owners = TablePartOwners(ptgs, tokens);
    std::vector<uint8_t> out;
    out.reserve(ptgs.size());
    bool changed = false;
    auto copy = [&](size_t from, size_t to) { // tokens [from, to)
        for (size_t k = from; k < to; ++k)
            out.insert(out.end(), ptgs.begin() + tokens[k].At,
                       ptgs.begin() + tokens[k].At + tokens[k].Size);
    };
    auto table = [&](uint16_t index) -> const TXLSTableEdit::Table* {
        return index < edit.Tables.size() ? &edit.Tables[index] : nullptr;
    };
    size_t i = 0;
    while (i < tokens.size()) {
        if (!IsTablePart(tokens[i].Code) && tokens[i].Code != xptgTable) {
            copy(i, i + 1);
            ++i;
            continue;
        }
        // The run of a structured reference: its parts (with the ranges and
        // blanks between them), then the table token when the table is named.
        size_t end = i, parts = 0, ranges = 0;
        while (end < tokens.size()) {
            const uint8_t c = tokens[end].Code;
            if (IsTablePart(c)) {
                // The parts of the next reference start a run of their own.
                if (owners[end] != owners[i]) break;
                ++parts;
            } else if (c == xptgRange && parts > 0) {
                ++ranges;
            } else if (c == xptgSpace) {
                size_t next = end + 1;
                while (next < tokens.size() && tokens[next].Code == xptgSpace)
                    ++next;
                if (next == tokens.size() ||
                    !(IsTablePart(tokens[next].Code) || tokens[next].Code == xptgTable))
                    break;
            } else {
                break;
            }
            ++end;
        }
        const bool named = end < tokens.size() && tokens[end].Code == xptgTable;
        const size_t last = named ? end + 1 : end;
        // Whose tables: a named table's sheet, else the formula's own.
        int32_t sheet = formulaSheet;
        int32_t tableIndex = -1;
        if (named) {
            const uint8_t* t = ptgs.data() + tokens[end].At;
            const uint16_t s = XLSReadU16(t + 3);
            if (s != XLS_PTGS_OWN_SHEET) sheet = s;
            tableIndex = XLSReadU16(t + 1);
        }
        if (sheet != edit.Sheet || last == i) {
            copy(i, std::max(last, i + 1));
            i = std::max(last, i + 1);
            continue;
        }
        // Check every column and table of the run; rewrite them in a copy.
        std::vector<uint8_t> run;
        bool gone = false;
        const TXLSTableEdit::Table* named_ = named ? table(uint16_t(tableIndex)) : nullptr;
        if (named && (!named_ || named_->NewIndex < 0)) gone = true;
        for (size_t k = i; k < last && !gone; ++k) {
            const size_t before = run.size();
            run.insert(run.end(), ptgs.begin() + tokens[k].At,
                       ptgs.begin() + tokens[k].At + tokens[k].Size);
            uint8_t* p = run.data() + before;
            if (p[0] == xptgTableCol) {
                const TXLSTableEdit::Table* t = named ? named_ : table(XLSReadU16(p + 1));
                if (!t || t->NewIndex < 0) {
                    gone = true;
                    break;
                }
                const uint16_t column = XLSReadU16(p + 3);
                const int32_t moved = column < t->Columns.size() ? t->Columns[column] : -1;
                if (moved < 0) {
                    gone = true;
                    break;
                }
                XLSWriteU16(p + 1, uint16_t(t->NewIndex));
                XLSWriteU16(p + 3, uint16_t(moved));
                XLSSetTableColArea(p, t->After, moved);
            } else if (p[0] == xptgTableSpecial && named_) {
                XLSSetTableSpecialArea(p, named_->After);
            } else if (p[0] == xptgTable) {
                XLSWriteU16(p + 1, uint16_t(named_->NewIndex));
                SetTableArea(p, named_->After);
            }
        }
        if (gone) {
            // Each value the run leaves becomes #REF!.
            const size_t values = named ? 1 : parts - std::min(ranges, parts - 1);
            for (size_t v = 0; v < values; ++v) {
                out.push_back(xptgAreaErr);
                out.insert(out.end(), 12, 0);
            }
            changed = true;
        } else {
            if (!std::equal(run.begin(), run.end(), ptgs.begin() + tokens[i].At)) changed = true;
            out.insert(out.end(), run.begin(), run.end());
        }
        i = last;
    }
    if (!changed) return false;
    ptgs.swap(out);
    return true;
}

bool TXLSFormulaHandler::KeepTablesOfSheet(std::vector<uint8_t>& ptgs, int32_t fromSheet) {
    const int32_t size = int32_t(ptgs.size());
    if (!HasTableRefs(ptgs.data(), size) || fromSheet < 0 || fromSheet > 0xFFFE) return false;
    const std::vector<PtgsToken> tokens = TokensOf(ptgs);
    const std::vector<int32_t> owners = TablePartOwners(ptgs, tokens);
    std::vector<uint8_t> out;
    bool changed = false;
    size_t i = 0;
    while (i < tokens.size()) {
        const PtgsToken& t = tokens[i];
        if (!IsTablePart(t.Code) && t.Code != xptgTable) {
            out.insert(out.end(), ptgs.begin() + t.At, ptgs.begin() + t.At + t.Size);
            ++i;
            continue;
        }
        // The parts of a reference, with the ranges between them.
        size_t end = i, parts = 0, ranges = 0;
        while (end < tokens.size() &&
               ((IsTablePart(tokens[end].Code) && owners[end] == owners[i]) ||
                (tokens[end].Code == xptgRange && parts > 0))) {
            if (IsTablePart(tokens[end].Code))
                ++parts;
            else
                ++ranges;
            ++end;
        }
        size_t next = end;
        while (next < tokens.size() && tokens[next].Code == xptgSpace)
            ++next;
        if (next < tokens.size() && tokens[next].Code == xptgTable) {
            // Named: the table token names the sheet.
            for (size_t k = i; k <= next; ++k)
                out.insert(out.end(), ptgs.begin() + tokens[k].At,
                           ptgs.begin() + tokens[k].At + tokens[k].Size);
            uint8_t* table = out.data() + out.size() - tokens[next].Size;
            if (XLSReadU16(table + 3) == XLS_PTGS_OWN_SHEET) {
                XLSWriteU16(table + 3, uint16_t(fromSheet));
                changed = true;
            }
            i = next + 1;
            continue;
        }
        // Without a name: each value the run leaves is #REF!.
        for (size_t v = 0; v < parts - std::min(ranges, parts - 1); ++v) {
            out.push_back(xptgAreaErr);
            out.insert(out.end(), 12, 0);
        }
        changed = true;
        i = end;
    }
    if (!changed) return false;
    ptgs.swap(out);
    return true;
}

uint8_t TXLSFormulaHandler::GetAreaErrorId(uint8_t code) {
    return code == xptgArea3d ? xptgArea3dErr : xptgAreaErr;
}

bool TXLSFormulaHandler::CollectNames(std::vector<int32_t>& names, const uint8_t* ptgs,
                                      int32_t size) {
    if (!IsOlderFormat(ptgs, size)) {
        TXLSIteratePtgs walk(ptgs, size);
        while (walk.Next())
            if (walk.CurrPtgs()[0] == xptgName) names.push_back(XLSReadU16(walk.CurrPtgs() + 1));
    }
    return !names.empty();
}

TXLSFormulaEvaluatorIntf& TXLSFormulaHandler::NeedEvaluator() const {
    if (!FEvaluator) throw VURORException("Calculating formulas is not supported");
    return *FEvaluator;
}

void TXLSFormulaHandler::Calculate() {
    DoCalculate(false);
}

void TXLSFormulaHandler::CalculateAndVerify() {
    DoCalculate(true);
}

namespace {

// Whether a new result differs from the one stored.
bool ResultDiffers(const TXLSFormulaValue& stored, const TXLSFormulaValue& value) {
    if (stored.ValType != value.ValType) return true;
    switch (value.ValType) {
    case xfvtFloat:
        return std::abs(stored.vFloat - value.vFloat) >= 1e-7;
    case xfvtBoolean:
        return stored.vBoolean != value.vBoolean;
    case xfvtError:
        return stored.vError != value.vError;
    case xfvtString:
        return stored.vString != value.vString;
    default:
        return false;
    }
}

} // namespace

void TXLSFormulaHandler::DoCalculate(bool verify) {
    TXLSFormulaEvaluatorIntf& evaluator = NeedEvaluator();
    FCalcChain.clear();
    FCCBuilder->BuildChain(FCalcChain);
    const std::vector<TXLSCalcChainItem>& chain = FCalcChain;
    const int32_t count = int32_t(chain.size());
    const int32_t every = std::max(count / 25, 1);
    evaluator.BeginProgress(count);
    try {
        for (int32_t i = 0; i < count; ++i) {
            const TXLSCalcChainItem& item = chain[size_t(i)];
            if (i % every == 0) evaluator.WorkProgress(i);
            TXLSCalcCell cell = evaluator.ReadCell(item);
            if (cell.State == TXLSCalcCell::ccMissing) {
                if (verify) throw VURORException("Cell is missing");
                continue;
            }
            if (cell.State == TXLSCalcCell::ccNotFormula) {
                if (verify) throw VURORException("Cell is not formula");
                continue;
            }
            if (cell.Ptgs.empty()) {
                if (verify)
                    FManager.FormulaErrors().Hint(
                        evaluator.CellName(item) + u", [Error not compiled]",
                        kErrFormulaResultMismatch);
                continue;
            }
            const TXLSFormulaValue value = evaluator.Evaluate(
                item.SheetIndex, item.Col, item.Row, cell.Ptgs.data(), int32_t(cell.Ptgs.size()),
                cell.HasTargetArea ? &cell.TargetArea : nullptr);
            if (value.RefType != xfrtNone && value.RefType != xfrtRef && value.RefType != xfrtArea)
                throw VURORException("Invalid formula result");
            if (value.ValType == xfvtAreaList) throw VURORException("Invalid formula result");
            if (verify && !evaluator.Volatile() && ResultDiffers(cell.Stored, value))
                FManager.FormulaErrors().Hint(evaluator.CellName(item) + u", #" +
                                                  XLSIntToStr(i) + u" " +
                                                  evaluator.FormulaText(item),
                                              kErrFormulaResultMismatch);
            switch (value.ValType) {
            case xfvtFloat:
            case xfvtBoolean:
            case xfvtError:
            case xfvtString:
                evaluator.StoreResult(item, value);
                break;
            default:
                break; // nothing to store
            }
        }
    } catch (...) {
        evaluator.EndProgress();
        throw;
    }
    evaluator.EndProgress();
    if (verify)
        FManager.FormulaErrors().Message(u"Calculated " + XLSIntToStr(count) + u" formulas");
}

TXLSFormulaValue TXLSFormulaHandler::EvaluateFormula(int32_t sheetIndex, int32_t col, int32_t row,
                                                     const uint8_t* ptgs, int32_t size) {
    return NeedEvaluator().Evaluate(sheetIndex, col, row, ptgs, size, nullptr);
}

UnicodeString TXLSFormulaHandler::EvaluateFormulaStr(const TXLSFormulaCells* /*cells*/,
                                                     int32_t sheetIndex, int32_t col, int32_t row,
                                                     const uint8_t* ptgs, int32_t size) {
    TXLSFormulaEvaluatorIntf& evaluator = NeedEvaluator();
    TXLSCalcChainItem item;
    item.SheetIndex = uint16_t(sheetIndex);
    item.Col = uint16_t(col);
    item.Row = row;
    const TXLSCalcCell cell = evaluator.ReadCell(item);
    return evaluator.ValueText(evaluator.Evaluate(
        sheetIndex, col, row, ptgs, size, cell.HasTargetArea ? &cell.TargetArea : nullptr));
}

TXLSUserFuncEvent TXLSFormulaHandler::GetUserFuncEvent() const {
    return FEvaluator ? FEvaluator->GetUserFuncEvent() : TXLSUserFuncEvent();
}

void TXLSFormulaHandler::SetUserFuncEvent(const TXLSUserFuncEvent& event) {
    NeedEvaluator().SetUserFuncEvent(event);
}

int32_t NameEncodeFormula(TXLSFormulaWorkbook& manager, UnicodeStringView formula,
                          std::vector<uint8_t>& ptgs, int32_t sheetId) {
    ptgs.clear();
    TXLSTokenizer tokenizer(manager.FormulaErrors());
    TXLSTokenList tokens;
    tokenizer.SetFormula(formula);
    if (!tokenizer.Parse(tokens) || tokenizer.Reported()) return 0;
    TXLSFormulaEncoder encoder(manager);
    encoder.CurrTables = nullptr;
    return encoder.Encode(tokens, ptgs, sheetId, -1, -1, nullptr);
}
