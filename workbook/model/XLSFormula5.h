#pragma once
// The formula handler: the workbook's single entry to its formulas. It
// compiles formula text into token strings, turns token strings back into
// text, and rewrites the references inside token strings when a formula is
// copied (shared formulas), when rows or columns are inserted or deleted and
// when sheets are inserted or deleted. Evaluation and recalculation go to
// the evaluator the workbook gives it (TXLSFormulaEvaluatorIntf); without
// one, Calculate and the evaluating calls raise "not supported".
//
// References are adjusted in place; a token never changes its size. A
// reference that no longer points at a cell becomes its error form, which
// decodes as "#REF!". A 3-D area whose sheet was deleted keeps its code
// xptgArea3dErr and gets XLS_PTGS_DELETED_SHEET as its sheet.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/XLSDecodeFmla5.h"
#include "workbook/model/XLSFormulaModel5.h"
#include "workbook/model/XLSTokenizer5.h"
#include "workbook/model/Xc12Utils5.h"

class TFmlaDebugItems;

// How the tables of one sheet changed in a row or column edit, for the
// structured references to them: each table by its position before the
// edit, with its position after it (-1: the table is gone), where each of
// its columns went (by position before; -1: the column is gone) and its
// area and header and totals rows after it.
struct TXLSTableEdit {
    struct Table {
        int32_t NewIndex = -1;
        std::vector<int32_t> Columns;
        TXLSFormulaTable After;
    };
    int32_t Sheet = -1;
    std::vector<Table> Tables;
};

// What an evaluated formula gives: the kind of its value, and what it refers
// to when its result is a reference.
enum TXLSFormulaValueType : uint8_t {
    xfvtUnknown,
    xfvtFloat,
    xfvtBoolean,
    xfvtError,
    xfvtString,
    xfvtAreaList
};
enum TXLSFormulaRefType : uint8_t { xfrtNone, xfrtRef, xfrtArea, xfrtAreaList };

struct TXLSFormulaValue {
    TXLSFormulaValueType ValType = xfvtUnknown;
    TXLSFormulaRefType RefType = xfrtNone;
    double vFloat = 0;
    bool vBoolean = false;
    TXc12CellError vError = errUnknown;
    UnicodeString vString;
    // The cell or area a reference result names (sheet -1: none).
    int32_t RefSheet = -1;
    TXLSCellArea RefArea{};
};

// A formula cell of the calculation chain.
struct TXLSCalcChainItem {
    uint16_t SheetIndex = 0;
    uint16_t Col = 0;
    int32_t Row = 0;
};

// What the evaluator hands a user function: its arguments and the place of
// its result, in the evaluator's own terms.
class TXLSUserFuncData {
public:
    virtual ~TXLSUserFuncData() = default;
};
// Asked for a function the evaluator does not know, by name; true when it
// set the result.
using TXLSUserFuncEvent = std::function<bool(const UnicodeString& name, TXLSUserFuncData& data)>;

// The formula cell of a chain item, as the calculation reads it.
struct TXLSCalcCell {
    enum TState : uint8_t { ccMissing, ccNotFormula, ccFormula };
    TState State = ccMissing;
    std::vector<uint8_t> Ptgs; // empty: the formula is not compiled
    bool HasTargetArea = false;
    TXLSCellArea TargetArea{};
    // The cell's stored result (xfvtUnknown for none).
    TXLSFormulaValue Stored;
};

// The calculation-chain builder: the formula cells of the workbook in the
// order they are calculated.
class TXLSCalcChainBuilder {
public:
    virtual ~TXLSCalcChainBuilder() = default;
    // Every formula cell to calculate, each after the cells it needs.
    virtual void BuildChain(std::vector<TXLSCalcChainItem>& chain) = 0;
};

// The formula evaluator, its calculation-chain builder and the cells they
// work on, as the workbook provides them to its formula handler.
class TXLSFormulaEvaluatorIntf : public TXLSCalcChainBuilder {
public:
    // The token string as the formula of (col, row) of the sheet, with the
    // formula's target area (nullptr: none).
    virtual TXLSFormulaValue Evaluate(int32_t sheetIndex, int32_t col, int32_t row,
                                      const uint8_t* ptgs, int32_t size,
                                      const TXLSCellArea* targetArea) = 0;
    // Whether the formula last evaluated is volatile (its result may
    // differ from one calculation to the next).
    virtual bool Volatile() const = 0;
    virtual TXLSCalcCell ReadCell(const TXLSCalcChainItem& item) = 0;
    // Stores the value as the formula cell's result.
    virtual void StoreResult(const TXLSCalcChainItem& item, const TXLSFormulaValue& value) = 0;
    // The value as a cell shows it.
    virtual UnicodeString ValueText(const TXLSFormulaValue& value) = 0;
    // "Sheet!A1" of the item, and its formula's text.
    virtual UnicodeString CellName(const TXLSCalcChainItem& item) = 0;
    virtual UnicodeString FormulaText(const TXLSCalcChainItem& item) = 0;
    // Progress of the calculation (kind xptCalculateFormulas).
    virtual void BeginProgress(int32_t count) = 0;
    virtual void WorkProgress(int32_t step) = 0;
    virtual void EndProgress() = 0;
    virtual TXLSUserFuncEvent GetUserFuncEvent() const = 0;
    virtual void SetUserFuncEvent(const TXLSUserFuncEvent& event) = 0;
};

// The sheet byte of an xptgArea3dErr whose sheet no longer exists.
constexpr uint8_t XLS_PTGS_DELETED_SHEET = 0xFF;

class TXLSFormulaHandler {
public:
    explicit TXLSFormulaHandler(TXLSFormulaWorkbook& manager);
    ~TXLSFormulaHandler();
    TXLSFormulaHandler(const TXLSFormulaHandler&) = delete;
    TXLSFormulaHandler& operator=(const TXLSFormulaHandler&) = delete;

    // Compiles formula for sheet sheetId (-1: none). Returns the size of the
    // token string left in ptgs; 0 (ptgs empty) for an empty or blank text
    // and when compiling failed (the reason is with the error manager).
    int32_t EncodeFormula(UnicodeStringView formula, std::vector<uint8_t>& ptgs, int32_t sheetId);
    // The same for the formula cell (col, row); strictMode selects the
    // invariant separators and stays set for later calls.
    int32_t EncodeFormula(UnicodeStringView formula, std::vector<uint8_t>& ptgs, int32_t sheetId,
                          int32_t col, int32_t row, bool strictMode);
    // The same, recording where each token came from.
    int32_t EncodeFormula(UnicodeStringView formula, std::vector<uint8_t>& ptgs, int32_t sheetId,
                          int32_t col, int32_t row, TFmlaDebugItems* debugItems);

    // The text of a token string; a lone array member decodes as its
    // anchor's formula. Token strings of the older binary format raise.
    UnicodeString DecodeFormula(const TXLSFormulaCells* cells, int32_t sheetIndex,
                                const uint8_t* ptgs, int32_t size, bool saveToFile);

    // A formula copied by (deltaCol, deltaRow): its relative references move
    // by that much. lockStartRow keeps the rows of references and the first
    // rows of areas.
    void AdjustCell(uint8_t* ptgs, int32_t size, int32_t deltaCol, int32_t deltaRow,
                    bool lockStartRow);
    // After columns were inserted (deltaCol > 0) or deleted (deltaCol < 0)
    // at col on sheet sheetIndex, for a formula on that sheet.
    void AdjustCellColsChanged(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t col,
                               int32_t deltaCol);
    void AdjustCellRowsChanged(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t row,
                               int32_t deltaRow);
    // The same for a formula on another sheet: only its 3-D references to
    // sheet sheetIndex change.
    void AdjustCellColsChanged1d(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t col,
                                 int32_t deltaCol);
    void AdjustCellRowsChanged1d(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t row,
                                 int32_t deltaRow);
    // After the cells of `block` on sheet sheetIndex were moved by (deltaCol,
    // deltaRow) on that sheet: a reference into the block, or an area lying
    // wholly inside it, follows the cells; every other reference stays (one
    // to the cells the block now covers goes on naming those cells). For a
    // formula on that sheet (ownSheet) or on another one (its 3-D references
    // only).
    void AdjustCellMoved(uint8_t* ptgs, int32_t size, int32_t sheetIndex, bool ownSheet,
                         const TXLSCellArea& block, int32_t deltaCol, int32_t deltaRow);
    // After count sheets were inserted at sheetIndex (count > 0) or -count
    // sheets deleted there (count < 0).
    void AdjustSheetIndex(uint8_t* ptgs, int32_t size, int32_t sheetIndex, int32_t count);

    // The structured references of a formula on sheet formulaSheet to the
    // tables of the edited sheet follow the edit: table and column positions
    // and the areas the tokens carry. A reference to a table or a column that
    // is gone becomes #REF! (the one place where a token string changes its
    // size). False when nothing changed.
    static bool AdjustTables(std::vector<uint8_t>& ptgs, int32_t formulaSheet,
                             const TXLSTableEdit& edit);
    // Whether the token string holds a structured reference.
    static bool HasTableRefs(const uint8_t* ptgs, int32_t size);
    // A formula of sheet fromSheet copied to another sheet: its named
    // structured references keep naming the tables of fromSheet; one without
    // a table name (the table of the formula's own cell) has no table there
    // and becomes #REF!. False when nothing changed.
    static bool KeepTablesOfSheet(std::vector<uint8_t>& ptgs, int32_t fromSheet);

    static uint8_t GetAreaErrorId(uint8_t code);
    // Appends the index of every defined-name token; true when names is not
    // empty afterwards.
    static bool CollectNames(std::vector<int32_t>& names, const uint8_t* ptgs, int32_t size);

    // The evaluator the handler hands evaluation to (borrowed; nullptr:
    // none, and the calls below raise "not supported").
    // The evaluator also builds the calculation chain (CCBuilder).
    void SetEvaluator(TXLSFormulaEvaluatorIntf* evaluator) {
        FEvaluator = evaluator;
        FCCBuilder = evaluator;
    }
    TXLSFormulaEvaluatorIntf* Evaluator() const { return FEvaluator; }
    TXLSCalcChainBuilder* CCBuilder() const { return FCCBuilder; }
    // The calculation chain of the last calculation (empty before one).
    const std::vector<TXLSCalcChainItem>& CalcChain() const { return FCalcChain; }

    // Recalculates every formula of the workbook in the order of the
    // calculation chain, with progress; each result becomes its cell's
    // cached value. A result that is a list of areas, or refers to
    // something other than a cell or area, fails with "Invalid formula
    // result".
    void Calculate();
    // The same, reporting every result that differs from the stored one as
    // hint 7001 (volatile formulas excepted) and, at the end, the message
    // "Calculated <n> formulas".
    void CalculateAndVerify();
    // The token string evaluated as if in that cell (no target area).
    TXLSFormulaValue EvaluateFormula(int32_t sheetIndex, int32_t col, int32_t row,
                                     const uint8_t* ptgs, int32_t size);
    // Evaluated with the cell's formula target area; the result as a cell
    // shows it.
    UnicodeString EvaluateFormulaStr(const TXLSFormulaCells* cells, int32_t sheetIndex,
                                     int32_t col, int32_t row, const uint8_t* ptgs, int32_t size);
    TXLSUserFuncEvent GetUserFuncEvent() const;
    void SetUserFuncEvent(const TXLSUserFuncEvent& event);

    void SetTables(const TXLSFormulaTables* tables) { FCurrTables = tables; }
    const TXLSFormulaTables* CurrTables() const { return FCurrTables; }

    // Structured references without a sheet resolve against `tables` while
    // the scope lives; the tables set before come back at its end, so the
    // handler never keeps the tables of a sheet that may be gone (a cleared
    // workbook's) for a later formula or name.
    class TablesScope {
    public:
        TablesScope(TXLSFormulaHandler& handler, const TXLSFormulaTables* tables)
            : FHandler(handler), FBefore(handler.FCurrTables) {
            handler.FCurrTables = tables;
        }
        ~TablesScope() { FHandler.FCurrTables = FBefore; }
        TablesScope(const TablesScope&) = delete;
        TablesScope& operator=(const TablesScope&) = delete;

    private:
        TXLSFormulaHandler& FHandler;
        const TXLSFormulaTables* FBefore;
    };

    // Whether the workbook's formulas still need calculating; kept for the
    // workbook, never changed here.
    bool FormulasUncalced = false;

private:
    int32_t Encode(UnicodeStringView formula, std::vector<uint8_t>& ptgs, int32_t sheetId,
                   int32_t col, int32_t row, TFmlaDebugItems* debugItems);
    TXLSFormulaEvaluatorIntf& NeedEvaluator() const;
    void DoCalculate(bool verify);

    TXLSFormulaWorkbook& FManager;
    std::unique_ptr<TXLSTokenizer> FTokenizer;
    std::unique_ptr<TXLSFormulaDecoder> FDecoder;
    const TXLSFormulaTables* FCurrTables = nullptr;
    TXLSFormulaEvaluatorIntf* FEvaluator = nullptr;
    TXLSCalcChainBuilder* FCCBuilder = nullptr;
    std::vector<TXLSCalcChainItem> FCalcChain;
};

// Compiles with a fresh tokenizer (strict mode) and without a table list, no
// cell; for texts outside the cells such as hyperlink targets.
int32_t NameEncodeFormula(TXLSFormulaWorkbook& manager, UnicodeStringView formula,
                          std::vector<uint8_t>& ptgs, int32_t sheetId);
