#pragma once
// The formula encoder: the tokenizer's token list into a compiled token
// string. Sheet names, defined names, functions, external workbooks and
// tables are resolved against the workbook; operators are put in postfix
// order with an operator stack, function arguments and array elements are
// counted, and for each token made the debug data may record where in the
// text it came from.
//
// Encoding fails (Encode returns 0 and the output is empty) when anything
// was reported to the error manager, when a character no rule accepted is
// met, and when the result would not be a whole formula: a caller never gets
// a truncated formula as a success.
#include <cstdint>
#include <set>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/XLSFormulaModel5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/XLSTokenizer5.h"

class TFmlaDebugItems;

class TXLSFormulaEncoder {
public:
    explicit TXLSFormulaEncoder(TXLSFormulaWorkbook& manager);

    // Compiles the tokens for sheet sheetId (-1: none) and the formula cell
    // (col, row) (-1: none). Returns the size of the token string left in
    // ptgs, or 0 on failure (ptgs is then empty).
    int32_t Encode(const TXLSTokenList& tokens, std::vector<uint8_t>& ptgs, int32_t sheetId,
                   int32_t col = -1, int32_t row = -1, TFmlaDebugItems* debugItems = nullptr);

    // The postfix list and the operator stack of the last Encode as text.
    UnicodeString Dump() const;
    UnicodeString DumpStack() const;

    // The table list of the formula's sheet; set by the caller, may be none.
    const TXLSFormulaTables* CurrTables = nullptr;
    bool StopOnError = true;

private:
    struct Made {
        int32_t Offs = 0;
        int32_t Size = 0;
        int32_t Blanks = 0;   // blanks written before the token
        int32_t ArgCount = 0; // functions: arguments; arrays: elements
        int32_t Rows = 0;     // arrays
        int32_t RowElems = 0; // arrays: elements of the current row
        int32_t Cols = -1;    // arrays: elements of the first row
        int64_t Base = 0;     // parenthesis-like: operands made before it opened
        bool Call = false;    // a function token without a name: calls the operand before
        bool Named = false;   // an operator that goes out as a function kept by name
    };
    struct TablePart;

    uint8_t* Ptgs(int32_t h) { return FBuffer.data() + FMade[size_t(h)].Offs; }
    uint8_t Code(int32_t h) const { return FBuffer[size_t(FMade[size_t(h)].Offs)]; }
    int32_t AllocPtgs(int32_t size, uint8_t code, const TXLSToken* from);
    int32_t AllocPtgs(int32_t size, uint8_t code, uint32_t p1, uint32_t p2);
    void Report(int32_t code, const UnicodeString& text = {});
    bool InfixToPostfix();
    bool ParseToken(int32_t& i);
    // The steps of ParseToken (XLSEncodeFmla5.cpp says what each is for).
    bool AddSeparator(const TXLSToken& t);
    bool CloseParenthesis(const TXLSToken& t);
    void AddConstant(const TXLSToken& t);
    void BeginArray(int32_t i, const TXLSToken& t);
    bool EndArray(const TXLSToken& t);
    void AddName(int32_t i, const TXLSToken& t);
    int32_t MakeNamedCall(UnicodeStringView name, uint8_t code, const TXLSToken* from);
    // The name tokens that are parameters of LAMBDA or LET calls.
    void FindParameters();
    void AddFunction(int32_t i, const TXLSToken& t);
    bool CheckOrder(TXLSTokenType type, bool call);
    void AddOperator(int32_t h);
    void AddPostfix(int32_t h);
    void ClosePar(int32_t h);
    void ToPostfix(int32_t h) { AddPostfix(h); }
    int32_t MakeOperator(uint8_t code, const TXLSToken& t);
    int32_t PStackTop() const { return FPStack.empty() ? -1 : FPStack.back(); }
    bool AddCellRef(int32_t& i);
    // The steps of AddCellRef.
    struct CellRefParts;
    void ReadCellRef(int32_t& i, CellRefParts& ref, int32_t& last) const;
    bool FindRefBook(const CellRefParts& ref, int32_t& link);
    bool FindRefSheets(const CellRefParts& ref, int32_t link, int32_t& sheetA, int32_t& sheetB);
    void WriteCellRef(const CellRefParts& ref, int32_t link, int32_t sheetA, int32_t sheetB,
                      uint32_t p1, uint32_t p2);
    void SaveName(const TXLSToken& name, int32_t sheet, bool external, uint32_t p1,
                  const UnicodeString& prefixText);
    void AddNameText(const UnicodeString& text, uint32_t p1, uint32_t p2);
    bool AddTable(int32_t& i);
    // The steps of AddTable.
    bool PrecheckTable(int32_t& i, std::vector<TablePart>& parts);
    bool CheckTableSpecials(const std::vector<TablePart>& parts);
    bool FindReferencedTable(const TXLSToken* name, const TXLSFormulaTables*& tables,
                             int32_t& index, int32_t& sheet);
    bool AddTableColumn(const TXLSFormulaTables& tables, int32_t index,
                        const TXLSFormulaTable& table, const TXLSToken& part);
    void AddTableSpecial(const TXLSFormulaTable& table, TXLSTableSpecialSpecifier kind,
                         const TXLSToken& part);
    bool SaveTable(const UnicodeString& name, uint32_t p1, uint32_t p2);
    int32_t CheckSheetIndex(int32_t index, const UnicodeString& name) const;
    void CountOperands(int32_t h);
    // The pending blanks as blanks after the value made last.
    void AddBlanksAfter();
    void CopyBuffer(std::vector<uint8_t>& out);
    UnicodeString DumpToken(int32_t h) const;
    TXLSTokenType NextSignificant(int32_t i) const;

    TXLSFormulaWorkbook& FManager;
    const TXLSTokenList* FTokens = nullptr;
    TXLSTokenType FPrevToken = xttNone; // the last handled token that is not a blank
    std::vector<uint8_t> FBuffer;
    std::vector<Made> FMade;
    std::vector<int32_t> FStack;
    std::vector<int32_t> FPStack;
    std::vector<int32_t> FPostfix;
    int32_t FAttrData = 0; // the pending blank prefix: blanks before the next token made
    int32_t FSheetId = -1;
    int32_t FCol = -1;
    int32_t FRow = -1;
    bool FDone = false;
    int64_t FOperands = 0;           // results the output has made so far
    std::vector<bool> FOperandConst; // for each of those: whether it is a constant
    bool FBroken = false;            // an operator or function did not find its operands
    bool FWantOperand = true;        // the next token must start an operand
    TFmlaDebugItems* FDebugItems = nullptr;
    std::set<int32_t> FParameters; // name tokens that are LAMBDA or LET parameters
};

// What a compiled definition of a defined name is: exactly one 3-D cell
// reference (xsntRef) or one 3-D area (xsntArea), with its sheet and
// coordinates in area; otherwise xsntNone.
TXc12SimpleNameType IsSimpleName(const uint8_t* ptgs, int32_t size, TXLS3dCellArea& area);
