#pragma once
// The engine's formula evaluator: the value of a compiled formula (a token
// string) at a cell of a workbook, and the calculation of every formula cell,
// whose result becomes the cell's cached value.
//
// It knows the operators (arithmetic, comparison, text concatenation,
// percent, the reference operators range, union and intersection), cell and
// area references on any sheet of the workbook, defined names, array
// constants and these functions: SUM, AVERAGE, MIN, MAX, COUNT, COUNTA,
// COUNTBLANK, PRODUCT, SUMIF, COUNTIF, AVERAGEIF, IF, IFERROR, IFNA, AND, OR,
// NOT, XOR, TRUE, FALSE, CHOOSE, ABS, INT, ROUND, ROUNDUP, ROUNDDOWN, TRUNC,
// MOD, POWER, SQRT, EXP, LN, LOG, LOG10, PI, SIGN, LEN, LEFT, RIGHT, MID,
// UPPER, LOWER, TRIM, CONCATENATE, CONCAT, REPT, EXACT, VALUE, ISBLANK,
// ISNUMBER, ISTEXT, ISLOGICAL, ISERROR, ISERR, ISNA, NA, VLOOKUP, HLOOKUP,
// MATCH, INDEX, ROW, COLUMN, ROWS, COLUMNS, DATE, YEAR, MONTH, DAY, WEEKDAY,
// EDATE, TODAY, NOW, SEARCH, FIND and FLOOR. Any other function (and a
// structured reference, a reference into another workbook or a token string
// of the older binary format) gives #NAME? and a warning (3016) naming it,
// unless the user-function event answers for a function by name.
//
// Values follow the spreadsheet rules: texts that read as numbers count as
// numbers in arithmetic, booleans as 1 and 0, an empty cell as 0 or the empty
// text; errors pass through the operators; a reference to an area where one
// value is wanted is the cell of the area in the formula's row or column
// (else #VALUE!). Dates are serial days of the workbook's date system (1900,
// or 1904 when the workbook says so).
//
// It serves the formula cells, the defined names and the conditional
// formats' rules and thresholds alike.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/wide_string.h"
#include "workbook/api/XLSStructure5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Utils5.h"

class TXLSWorkbook;
class TXLSCellMMU;
struct TXLSCellItem;

// An area of a sheet (inclusive corners).
struct TXLSCalcArea {
    int32_t Sheet = 0;
    int32_t Col1 = 0, Row1 = 0, Col2 = 0, Row2 = 0;
};

// A value on the evaluator's stack.
struct TXLSCalcValue {
    enum TKind : uint8_t { cvEmpty, cvMissing, cvNumber, cvText, cvBoolean, cvError, cvRef, cvArray };
    TKind Kind = cvEmpty;
    double Number = 0;
    bool Boolean = false;
    TXc12CellError Error = errUnknown;
    UnicodeString Text;
    std::vector<TXLSCalcArea> Areas; // cvRef: one area, several after a union
    int32_t Cols = 0, Rows = 0;      // cvArray: its items row by row
    std::vector<TXLSCalcValue> Items;

    static TXLSCalcValue FromNumber(double value);
    static TXLSCalcValue FromText(const UnicodeString& value);
    static TXLSCalcValue FromBoolean(bool value);
    static TXLSCalcValue FromError(TXc12CellError value);
    static TXLSCalcValue FromArea(const TXLSCalcArea& area);
    bool IsError() const { return Kind == cvError; }
};

// Asked for a function the evaluator does not calculate: its name (without
// a file prefix), its argument values (references as they are), and the
// result to set. True when it set the result.
using TXLSUserFunctionEvent = std::function<bool(
    const UnicodeString& name, const std::vector<TXLSCalcValue>& args, TXLSCalcValue& result)>;

class TXLSFormulaEvaluator {
public:
    explicit TXLSFormulaEvaluator(TXLSWorkbook& book);

    // The value of the token string as the formula of (col, row) of the sheet
    // (a reference result stays a reference).
    TXLSCalcValue Evaluate(const uint8_t* ptgs, int32_t size, int32_t sheet, int32_t col,
                           int32_t row);
    // The formula cell's value, calculated (formula cells it refers to are
    // calculated first); not stored. A cell that holds no compiled formula,
    // and a member of an array formula or data table, gives an empty value.
    TXLSCalcValue CalculateCell(int32_t sheet, int32_t col, int32_t row);
    // Every formula cell of every sheet is calculated and its result stored
    // as its cached value (members of array formulas and data tables keep
    // theirs), with progress (xptCalculateFormulas). A circular reference
    // gives warning 3002 with the cell where it closes, which counts as 0
    // there.
    void CalculateAll();
    // CalculateAll for a save after the cells changed: a formula whose value
    // the evaluator cannot know in full is left without a result, for the
    // readers of the file to calculate: one that uses a function the
    // evaluator does not know or a reference of a kind it does not follow,
    // one in a circle, an array formula or data table with its cells, and
    // every formula that needs the value of such a one. Nothing is reported,
    // and no progress. True when a formula was left so.
    bool CalculateForSave();
    // The text of a value as a cell shows its result: numbers in the
    // shortest form, booleans as G_StrTRUE and G_StrFALSE, errors as their
    // text, the top-left value of an area or array, empty for nothing.
    UnicodeString ValueText(const TXLSCalcValue& value);
    // A reference or array reduced to the one value a cell holds.
    TXLSCalcValue CellResult(const TXLSCalcValue& value, int32_t col, int32_t row);

    TXLSUserFunctionEvent OnUserFunction;
    // While set, CalculateAll lists each formula cell of its last pass here
    // when it is calculated: after the cells it needs.
    std::vector<TXLSCalcChainItem>* FChain = nullptr;
    // Set when a volatile function (TODAY, NOW) was evaluated.
    bool FVolatile = false;

private:
    struct TFrame {
        int32_t Sheet, Col, Row;
    };
    using TArgs = std::vector<TXLSCalcValue>;

    TXLSCalcValue Run(const uint8_t* ptgs, int32_t size, const TFrame& at);
    TXLSCalcValue CellValue(int32_t sheet, int32_t col, int32_t row);
    TXLSCalcValue Scalar(const TXLSCalcValue& value, const TFrame& at);
    TXLSCalcValue NameValue(int32_t index, const TFrame& at);
    TXLSCalcValue Binary(uint8_t op, const TXLSCalcValue& a, const TXLSCalcValue& b,
                         const TFrame& at);
    TXLSCalcValue Call(int32_t id, TArgs& args, const TFrame& at);
    TXLSCalcValue CallFn(int32_t fn, TArgs& args, const TFrame& at);
    TXLSCalcValue CallByName(const UnicodeString& name, TArgs& args, const TFrame& at);
    TXLSCalcValue NotCalculated(const UnicodeString& what);
    // The tokens of a formula cell held as its text; false when it does not
    // compile.
    bool CompileText(int32_t sheet, int32_t col, int32_t row, const TXLSCellItem& cell,
                     std::vector<uint8_t>& ptgs);
    // A warning, unless the workbook's errors are ignored for the while
    // (TXLSErrorsIgnored: the rules of conditional formats, a save).
    void Warn(const UnicodeString& text, int32_t code);
    // The workbook counts its days from 1904; the days between the systems then.
    bool Date1904() const;
    double DateOffset() const;
    // Calls f(value, fromReference) for every value of the argument: the
    // stored cells of references, the items of arrays, a value itself.
    template <class F> void ForEach(const TXLSCalcValue& arg, F f);
    TXLSCalcValue Aggregate(int32_t kind, TArgs& args);
    TXLSCalcValue Lookup(int32_t kind, TArgs& args, const TFrame& at);
    TXLSCalcValue Conditional(int32_t kind, TArgs& args);
    // The value at (r, c) (0-based within) of an area or array argument.
    TXLSCalcValue ItemAt(const TXLSCalcValue& v, int32_t r, int32_t c);
    static void Extent(const TXLSCalcValue& v, int32_t& rows, int32_t& cols);
    TXLSCellMMU* Cells(int32_t sheet);
    static uint64_t Key(int32_t sheet, int32_t col, int32_t row) {
        return (uint64_t(uint32_t(sheet)) << 52) | (uint64_t(uint32_t(row)) << 20) | uint32_t(col);
    }

    // Formula cells calculated within one another at most; beyond, a cell
    // keeps its cached value for this pass. Each level takes several frames
    // of the caller's stack (up to 16 KB of it under the address sanitizer),
    // so the depth stays small and longer chains complete over more passes:
    // a chain of 64,000 cells still completes in one calculation.
    static constexpr int32_t kMaxDepth = 400;
    static constexpr int32_t kMaxPasses = 160;

    TXLSWorkbook& FBook;
    // Cells calculated in this run (true) or being calculated (false).
    std::unordered_map<uint64_t, bool> FState;
    bool FStoring = false;
    bool FForSave = false;
    // The value being calculated needs something the evaluator does not
    // know; the formula cells of this run calculated so.
    bool FUnknown = false;
    std::unordered_set<uint64_t> FUnknownCells;
    // The formula cells of the last CalculateAll, by sheet.
    std::vector<std::vector<TXLSCellPos>> FFormulaCells;
    int32_t FDepth = 0;
    int32_t FNameDepth = 0;
    bool FIncomplete = false;
};

// What a user function is handed through the formula handler's event: its
// arguments and its result.
class TXLSCalcUserFuncData : public TXLSUserFuncData {
public:
    TXLSCalcUserFuncData(const std::vector<TXLSCalcValue>& args, TXLSCalcValue& result)
        : Args(args), Result(result) {}
    const std::vector<TXLSCalcValue>& Args;
    TXLSCalcValue& Result;
};

// The engine's evaluator as the workbook's formula handler uses it: the
// calculation chain is built by calculating every formula once (each cell
// is listed after the cells it needs; the results stored before are kept
// aside for the comparison of CalculateAndVerify), then the handler
// evaluates the chain's cells in order. A union of areas as a cell's result
// shows as #VALUE!.
class TXLSFormulaEvaluatorImpl : public TXLSFormulaEvaluatorIntf {
public:
    explicit TXLSFormulaEvaluatorImpl(TXLSWorkbook& book) : FBook(book) {}

    void BuildChain(std::vector<TXLSCalcChainItem>& chain) override;
    TXLSFormulaValue Evaluate(int32_t sheetIndex, int32_t col, int32_t row, const uint8_t* ptgs,
                              int32_t size, const TXLSCellArea* targetArea) override;
    bool Volatile() const override { return FVolatile; }
    TXLSCalcCell ReadCell(const TXLSCalcChainItem& item) override;
    void StoreResult(const TXLSCalcChainItem& item, const TXLSFormulaValue& value) override;
    UnicodeString ValueText(const TXLSFormulaValue& value) override;
    UnicodeString CellName(const TXLSCalcChainItem& item) override;
    UnicodeString FormulaText(const TXLSCalcChainItem& item) override;
    void BeginProgress(int32_t count) override;
    void WorkProgress(int32_t step) override;
    void EndProgress() override;
    TXLSUserFuncEvent GetUserFuncEvent() const override { return FUserFunc; }
    // TXLSFormulaEvaluator::CalculateForSave with the user functions.
    bool CalculateForSave();
    void SetUserFuncEvent(const TXLSUserFuncEvent& event) override { FUserFunc = event; }

    static TXLSFormulaValue ToFormulaValue(const TXLSCalcValue& value);

private:
    void Prepare(TXLSFormulaEvaluator& evaluator);

    TXLSWorkbook& FBook;
    TXLSUserFuncEvent FUserFunc;
    bool FVolatile = false;
    // The results stored before the chain was built, by cell.
    std::unordered_map<uint64_t, TXLSFormulaValue> FStoredBefore;
};

// A text as a number in the spreadsheet's way: blanks around, the point as
// decimal separator, an exponent, a trailing percent sign; false when none.
bool XLSCalcTextToNumber(const UnicodeString& text, double& value);
