#pragma once
// The events of the model root, apart from the root itself: progress kinds
// and states, the password event, and the cell of direct reading and writing
// with its event (the root's notify event stays with the root). Headers that
// name these events include this one alone, without the root's parts.
#include <cstdint>
#include <functional>

#include "base/wide_string.h"
#include "workbook/model/Xc12Utils5.h"

class TXc12XF;
class TXc12Manager;

enum TXLSProgressType : int32_t {
    xptReadFile,
    xptWriteFile,
    xptCompileFormulas,
    xptCalculateFormulas,
    xptExport,
    xptSortCells
};
enum TXLSProgressState : int32_t { xpsBegin, xpsWork, xpsEnd };

// (kind, state, fraction 0.0 .. 1.0)
using TXLSProgressEvent = std::function<void(TXLSProgressType, TXLSProgressState, double)>;
// Asks for a password; the handler sets the text.
using TStringEvent = std::function<void(TXc12Manager& sender, UnicodeString& text)>;
// The workbook component's password question: the model's, handed on to it.
using TXLSPasswordEvent = std::function<void(TXc12Manager& sender, UnicodeString& password)>;

// The cell of direct reading and writing.
class TXLSEventCell {
public:
    TXLSEventCell() { SetTargetArea(0, 0, 0, XLS_MAXCOL97, XLS_MAXROW97); }

    // Before a walk: just before the target area's first cell, no values.
    void Clear();
    void ClearValues();
    void Abort() {
        FAborted = true;
        FActive = false;
    }
    bool GetActive() const { return FActive && !FAborted; }
    void SetTargetArea(int32_t sheetIndex, int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // False (position unchanged) when the text is no cell reference.
    bool SetRef(const UnicodeString& ref);
    void SetCol(int32_t value) { FCol = value; }
    void SetRow(int32_t value) { FRow = value; }
    void ColDone() { FPrevCol = FCol; }
    void RowDone() { FPrevRow = FRow; }

    // A setter stores the value and its cell type (the formula kind after
    // SetFormula).
    bool GetBoolean() const { return FValBoolean; }
    void SetBoolean(bool value);
    TXc12CellError GetError() const { return FValError; }
    void SetError(TXc12CellError value);
    double GetFloat() const { return FValFloat; }
    void SetFloat(double value);
    const UnicodeString& GetString() const { return FValString; }
    void SetString(const UnicodeString& value);
    const UnicodeString& GetFormula() const { return FFormula; }
    // The formula text without "="; the cached result is set after it.
    void SetFormula(const UnicodeString& formula);
    TXLSCellType GetCellType() const { return FCellType; }

    int32_t FPrevCol = -1;
    int32_t FPrevRow = -1;
    bool FActive = false;
    bool FAborted = false;
    int32_t FSheetIndex = 0;
    UnicodeString FSheetName;
    int32_t FCol = 0;
    int32_t FRow = 0;
    TXLSCellArea FTargetArea;
    TXLSCellType FCellType = xctNone;
    bool FIsFormula = false;
    bool FValBoolean = false;
    TXc12CellError FValError = errUnknown;
    double FValFloat = 0;
    UnicodeString FValString;
    UnicodeString FFormula;
    TXc12XF* FXF = nullptr; // the format to write, or none
};

using TCellReadWriteEvent = std::function<void(TXLSEventCell& cell)>;
