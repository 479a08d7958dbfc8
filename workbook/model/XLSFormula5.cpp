// The formula handler: compiling, decoding and adjusting the references of
// token strings.
#include "workbook/model/XLSFormula5.h"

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
        if (v1 > last)
            v1 += delta;
        else if (v1 >= at)
            v1 = at; // the first one after the deleted ones moves here
        if (v2 > last)
            v2 += delta;
        else if (v2 >= at)
            v2 = int64_t(at) - 1;
    } else {
        if (v1 >= at) v1 += delta;
        if (v2 >= at) v2 += delta;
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

void AdjustForEdit(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t at, int32_t delta,
                   TokenAxis a, bool ownSheet) {
    if (delta == 0 || IsOlderFormat(ptgs, size)) return;
    TXLSIteratePtgs walk(ptgs, size);
    while (walk.Next()) {
        uint8_t* p = walk.CurrPtgs();
        const uint8_t c = p[0];
        if (c == xptgRef3d || c == xptgArea3d) {
            if (SheetOf(p) != sheetIndex) continue;
        } else if (!ownSheet || (c != xptgRef && c != xptgArea)) {
            continue;
        }
        MoveForEdit(p, a, at, delta);
    }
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
    if (!FTokenizer->Parse(tokens)) return 0;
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

void TXLSFormulaHandler::Calculate() {
    throw VURORException("Calculating formulas is not supported");
}

void TXLSFormulaHandler::CalculateAndVerify() {
    throw VURORException("Calculating formulas is not supported");
}

int32_t NameEncodeFormula(TXLSFormulaWorkbook& manager, UnicodeStringView formula,
                          std::vector<uint8_t>& ptgs, int32_t sheetId) {
    ptgs.clear();
    TXLSTokenizer tokenizer(manager.FormulaErrors());
    TXLSTokenList tokens;
    tokenizer.SetFormula(formula);
    if (!tokenizer.Parse(tokens)) return 0;
    TXLSFormulaEncoder encoder(manager);
    encoder.CurrTables = nullptr;
    return encoder.Encode(tokens, ptgs, sheetId, -1, -1, nullptr);
}
