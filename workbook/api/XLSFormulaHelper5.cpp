// The formula helper: the fields of one formula cell and the size of its record.
#include "workbook/api/XLSFormulaHelper5.h"

#include <cstring>

#include "workbook/api/XLSUtils5.h"

// Fills and resets the carrier of one formula cell and computes how many bytes its record takes.
// The result setters write the value together with FCellType, which tells whether FResult or
// FStrResult holds it. Tokens are either borrowed or copied into FOwned, with FPtgs pointing at
// whichever is in use. AllocSize reads all these fields, so it belongs after the last setter;
// Clear comes before the next formula, since one helper is reused.
void TXLSFormulaHelper::Clear() {
    FOwned.clear();
    FPtgs = nullptr;
    FCol = FRow = -1;
    // Not 0, so AllocSize counts the two style bytes unless the caller sets the style to 0.
    FStyle = 64;
    FFormula.clear();
    FFmlaIs8Bit = false;
    FPtgsSize = -1;
    FCellType = xctNone;
    FFormulaType = xcftNormal;
    FHasApply = false;
    FResult = 0;
    FStrResult.clear();
    FR1 = FR2 = {0xFFFF, 0};
    FIsTABLE = false;
    FOptions = 0;
    FCellMeta = 0;
    FNoResult = false;
}

void TXLSFormulaHelper::SetNoResult() {
    SetAsFloat(0);
    // Has to follow SetAsFloat, which clears the flag.
    FNoResult = true;
}

void TXLSFormulaHelper::SetAsFloat(double value) {
    // Keeps the bit pattern of the double, not a rounded integer: 1.0 is held as
    // 0x3FF0000000000000.
    std::memcpy(&FResult, &value, 8);
    FCellType = xctFloatFormula;
    FNoResult = false;
}

double TXLSFormulaHelper::GetAsFloat() const {
    double d;
    std::memcpy(&d, &FResult, 8);
    return d;
}

void TXLSFormulaHelper::SetAsString(const UnicodeString& text) {
    // The record keeps the length in a 16-bit word. The check comes first, so a refused text
    // changes no field.
    if (text.size() > 0xFFFF) throw VURORException("Formula result text is too long");
    FStrResult = text;
    FCellType = xctStringFormula;
    FNoResult = false;
}

void TXLSFormulaHelper::SetAsBoolean(bool value) {
    FResult = value ? 1 : 0;
    FCellType = xctBooleanFormula;
    FNoResult = false;
}

void TXLSFormulaHelper::SetAsError(TXc12CellError error) {
    // The record and GetAsError keep one byte of the code, so a larger one would come back as
    // another error.
    if (error == errUnknown || int32_t(error) < 0 || int32_t(error) > 0xFF)
        throw VURORException("Invalid error value");
    FResult = int64_t(error);
    FCellType = xctErrorFormula;
    FNoResult = false;
}

void TXLSFormulaHelper::SetAsErrorStr(UnicodeStringView text) {
    SetAsError(ErrorTextToCellError(text));
}

// The caller's buffer must outlive its use here, and FPtgsSize still has the old size until the
// caller sets it.
void TXLSFormulaHelper::SetPtgs(const uint8_t* ptgs) {
    FOwned.clear();
    FPtgs = ptgs;
}

void TXLSFormulaHelper::AllocPtgs(const uint8_t* ptgs, int32_t size) {
    // Copied before FOwned is replaced, so ptgs may point into the helper's own tokens.
    std::vector<uint8_t> copy(ptgs, ptgs + size);
    FOwned = std::move(copy);
    FPtgs = FOwned.data();
    FPtgsSize = size;
}

void TXLSFormulaHelper::AllocPtgs97(const uint8_t* ptgs, int32_t size) {
    std::vector<uint8_t> copy{0xFF};
    copy.insert(copy.end(), ptgs, ptgs + size);
    FOwned = std::move(copy);
    FPtgs = FOwned.data();
    // The marker byte counts: 10 token bytes give a size of 11.
    FPtgsSize = size + 1;
}

void TXLSFormulaHelper::AllocPtgsArrayConsts97(const uint8_t* ptgs, int32_t size,
                                               const uint8_t* consts, int32_t constsSize) {
    // The constants' size follows the marker, low byte first: 300 is stored as 0x2C, 0x01. With 20
    // token bytes the total is 20 + 300 + 3 = 323.
    std::vector<uint8_t> copy{0xFE, uint8_t(constsSize), uint8_t(constsSize >> 8)};
    copy.insert(copy.end(), ptgs, ptgs + size);
    copy.insert(copy.end(), consts, consts + constsSize);
    FOwned = std::move(copy);
    FPtgs = FOwned.data();
    FPtgsSize = size + constsSize + 3;
}

bool TXLSFormulaHelper::SetRef(UnicodeStringView ref) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(ref, col, row)) return false;
    FCol = col;
    FRow = row;
    return true;
}

void TXLSFormulaHelper::SetTargetRef(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // A target set is stored with the formula (an array formula's range).
    FHasApply = true;
    FTargetRef = {uint16_t(col1), uint32_t(row1), uint16_t(col2), uint32_t(row2)};
}

void TXLSFormulaHelper::SetStrTargetRef(UnicodeStringView ref) {
    // An empty text only switches the target off; the old coordinates stay in FTargetRef.
    FHasApply = !ref.empty();
    if (!FHasApply) return;
    int32_t col1 = 0, row1 = 0, col2 = 0, row2 = 0;
    if (!AreaStrToColRow(ref, col1, row1, col2, row2))
        throw VURORException(u"Invalid area \"" + UnicodeString(ref) + u"\"");
    SetTargetRef(col1, row1, col2, row2);
}

UnicodeString TXLSFormulaHelper::GetStrTargetRef() const {
    return AreaToRefStr(FTargetRef.Col1, int32_t(FTargetRef.Row1), FTargetRef.Col2,
                        int32_t(FTargetRef.Row2));
}

TXLSFormulaRef TXLSFormulaHelper::ParseRef(UnicodeStringView text) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(text, col, row))
        throw VURORException(u"Invalid cell reference \"" + UnicodeString(text) + u"\"");
    return {uint16_t(col), uint32_t(row)};
}

void TXLSFormulaHelper::SetStrR1(UnicodeStringView ref) {
    // ParseRef raises for an invalid text, so the formula is marked as a data table only after a
    // good reference.
    FR1 = ParseRef(ref);
    FIsTABLE = true;
}

void TXLSFormulaHelper::SetStrR2(UnicodeStringView ref) {
    FR2 = ParseRef(ref);
}

UnicodeString TXLSFormulaHelper::RefText(const TXLSFormulaRef& ref) {
    return ref.Col == 0xFFFF ? UnicodeString() : ColRowToRefStr(ref.Col, int32_t(ref.Row));
}

// A formatted number formula with the 5-character text A1+B1 takes 1 + 2 + 8 + 3 + 5 = 19 bytes.
int32_t TXLSFormulaHelper::AllocSize() {
    int32_t size = 1 + (FStyle != 0 ? 2 : 0);
    switch (FCellType) {
    // A formula without a result also comes here, because SetNoResult makes it a number formula.
    case xctFloatFormula:
        size += 8;
        break;
    case xctStringFormula:
        size += 2 + 2 * int32_t(FStrResult.size());
        break;
    default:
        size += 1;
        break;
    }
    FFmlaIs8Bit = true;
    for (char16_t c : FFormula)
        if (c > 0xFF) FFmlaIs8Bit = false;
    switch (FFormulaType) {
    case xcftDataTable:
        size += 2 + 15;
        break;
    case xcftArrayChild:
    case xcftArrayChild97:
    case xcftDataTableChild:
        size += 2 + 8;
        break;
    default:
        // Compiled tokens replace the text in the record, so only one of the two is counted; the 3
        // bytes are the length word and the kind byte.
        if (FPtgsSize > 0)
            size += 3 + FPtgsSize;
        else
            size += 3 + int32_t(FFormula.size()) * (FFmlaIs8Bit ? 1 : 2);
        break;
    }
    if (FHasApply) size += 12;
    if (FIsTABLE) size += 13;
    if (FOptions != 0 || FCellMeta != 0) size += 5;
    return size;
}
