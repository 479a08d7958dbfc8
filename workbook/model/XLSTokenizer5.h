#pragma once
// The formula tokenizer: the text of a formula in A1 notation, without the
// leading "=", into a flat list of lexical tokens (constants, operators,
// parentheses, separators, references with their sheet and workbook
// prefixes, names, function names and structured table references), each
// with its kind, its value and the 1-based positions of its first and last
// character in the text. Nothing is resolved against a workbook here.
//
// Problems are reported to the error manager (codes 4001..4014); by default
// it raises VURORException, which ends tokenizing.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/XLSFormulaModel5.h"

class TXLSErrorManager;

enum TXLSTokenType : uint8_t {
    xttNone = 0, // a character that no rule accepted (vChar)
    xttWhitespace = 1,
    xttComma = 2,
    xttColon = 3,
    xttSemicolon = 4,
    xttSpaceOp = 5,
    xttExclamation = 6,
    xttLPar = 7,
    xttRPar = 8,
    xttLSqBracket = 9,
    xttRSqBracket = 10,
    xttAphostrophe = 11,
    xttSpace = 12,
    xttConstErrNull = 13,
    xttConstErrDiv0 = 14,
    xttConstErrValue = 15,
    xttConstErrRef = 16,
    xttConstErrName = 17,
    xttConstErrNum = 18,
    xttConstErrNA = 19,
    xttConstErrGettingData = 20,
    xttConstLogicalTrue = 21,
    xttConstLogicalFalse = 22,
    xttConstString = 23,
    xttConstArrayBegin = 24,
    xttConstArrayEnd = 25,
    xttConstNumber = 26,
    xttOpHat = 27,
    xttOpMult = 28,
    xttOpDiv = 29,
    xttOpPlus = 30,
    xttOpMinus = 31,
    xttOpUMinus = 32,
    xttOpUPlus = 33,
    xttOpAmp = 34,
    xttOpEqual = 35,
    xttOpNotEqual = 36,
    xttOpLess = 37,
    xttOpLessEqual = 38,
    xttOpGreater = 39,
    xttOpGreaterEqual = 40,
    xttOpPercent = 41,
    xttOpRange = 42,
    xttOpISect = 43,
    xttRelCol = 44,
    xttAbsCol = 45,
    xttRelRow = 46,
    xttAbsRow = 47,
    xttR1C1RelCol = 48,
    xttR1C1AbsCol = 49,
    xttR1C1RelRow = 50,
    xttR1C1AbsRow = 51,
    xttName = 52,
    xttFuncName = 53,
    xttSheetName = 54,
    xttWorkbookName = 55,
    xttTable = 56,
    xttTableCol = 57,
    xttTableSpecial = 58,
    // Newer syntax: "@" before an operand (implicit intersection, which a
    // file writes as the function SINGLE) and "#" after a cell (the range a
    // dynamic array spills into, the function ANCHORARRAY in a file).
    xttOpImplicit = 59,
    xttOpSpill = 60,
};

enum TXLSTokenValType : uint8_t {
    xtvtNone = 0,
    xtvtInteger = 1,
    xtvtFloat = 2,
    xtvtChar = 3,
    xtvtString = 4,
    // Kinds of value a token may be given but that the tokenizer never
    // produces: an identifier and a nested list of tokens.
    xtvtIdetifier = 5,
    xtvtTokenList = 6,
};

// 1-based positions of a token's first and last character; 0 for tokens
// without a place in the text: blanks (also those of an intersection),
// the end of a table reference and characters no rule took.
struct TXLSTokenPos {
    uint32_t P1 = 0;
    uint32_t P2 = 0;
};

struct TXLSToken {
    TXLSTokenPos Pos;
    TXLSTokenType TokenType = xttNone;
    TXLSTokenValType ValueType = xtvtNone;
    int32_t vInteger = 0;
    double vFloat = 0;
    char16_t vChar = 0;
    UnicodeString vStr;
};

inline bool IsErrorTokenType(TXLSTokenType t) {
    return t >= xttConstErrNull && t <= xttConstErrGettingData;
}
inline bool IsColTokenType(TXLSTokenType t) {
    return t == xttRelCol || t == xttAbsCol;
}
inline bool IsRowTokenType(TXLSTokenType t) {
    return t == xttRelRow || t == xttAbsRow;
}

class TXLSTokenList {
public:
    int32_t Count() const { return int32_t(FItems.size()); }
    const TXLSToken& GetItems(int32_t i) const { return FItems[size_t(i)]; }
    TXLSToken& GetItems(int32_t i) { return FItems[size_t(i)]; }
    int32_t GetAsInteger(int32_t i) const { return GetItems(i).vInteger; }
    double GetAsFloat(int32_t i) const { return GetItems(i).vFloat; }
    char16_t GetAsChar(int32_t i) const { return GetItems(i).vChar; }
    const UnicodeString& GetAsString(int32_t i) const { return GetItems(i).vStr; }
    // The last token, nullptr when empty.
    TXLSToken* Last() { return FItems.empty() ? nullptr : &FItems.back(); }
    // The type of the last token that is not xttSpace; xttNone when none.
    TXLSTokenType LastTokenType() const;
    // The type of the first token after i that is not xttSpace; xttNone when none.
    TXLSTokenType NextTokenType(int32_t i) const;

    TXLSToken& Add(TXLSTokenType type, TXLSTokenPos pos);
    TXLSToken& Add(TXLSTokenType type, uint32_t pos) { return Add(type, {pos, pos}); }
    void AddCol(int32_t col, bool absolute, TXLSTokenPos pos);
    void AddRow(int32_t row, bool absolute, TXLSTokenPos pos);
    void AddR1C1Col(int32_t value, bool absolute, TXLSTokenPos pos);
    void AddR1C1Row(int32_t value, bool absolute, TXLSTokenPos pos);
    void AddConstError(int32_t code, TXLSTokenPos pos);
    void AddConstLogical(bool value, TXLSTokenPos pos);
    void AddConstNumber(double value, TXLSTokenPos pos);
    void AddStringVal(TXLSTokenType type, UnicodeString text, TXLSTokenPos pos);
    // The tokens with a text, each through AddStringVal with its type.
    void AddConstString(UnicodeString text, TXLSTokenPos pos) {
        AddStringVal(xttConstString, std::move(text), pos);
    }
    void AddName(UnicodeString text, TXLSTokenPos pos) {
        AddStringVal(xttName, std::move(text), pos);
    }
    void AddSheetName(UnicodeString text, TXLSTokenPos pos) {
        AddStringVal(xttSheetName, std::move(text), pos);
    }
    void AddWorkbookName(UnicodeString text, TXLSTokenPos pos) {
        AddStringVal(xttWorkbookName, std::move(text), pos);
    }
    void AddTableCol(UnicodeString text, TXLSTokenPos pos) {
        AddStringVal(xttTableCol, std::move(text), pos);
    }
    void AddTableSpecial(UnicodeString text, TXLSTokenPos pos) {
        AddStringVal(xttTableSpecial, std::move(text), pos);
    }
    void AddTableEnd(uint32_t pos) { Add(xttRSqBracket, pos); }
    void AddUnknown(char16_t c, uint32_t pos);
    void AddSpace(int32_t count, bool isWhitespace);
    // Drops the tokens from position count on.
    void Truncate(int32_t count) { FItems.resize(size_t(count)); }
    void Clear() { FItems.clear(); }

    // One descriptive line per token, for debugging.
    void Dump(std::vector<UnicodeString>& lines) const;

private:
    std::vector<TXLSToken> FItems;
};

// The token's string value.
UnicodeString TokenAsString(const TXLSToken& token);

class TXLSTokenizer {
public:
    // Strict mode is on: "." and "," whatever the formula locale.
    explicit TXLSTokenizer(TXLSErrorManager& errors);

    void SetFormula(UnicodeStringView text);
    // On: the invariant separators; off: those of the process's formula locale.
    void SetStrictMode(bool on);
    bool GetStrictMode() const { return FStrictMode; }
    // Tokenizes the stored text; false for a text that is empty or blank.
    // The list is emptied first; references into it stay valid until the
    // next Parse. Problems are reported through the error manager; when it
    // records them instead of raising, the list is still made (an unreadable
    // character stands as an unknown token) and Reported() tells.
    bool Parse(TXLSTokenList& list);
    // Whether the last Parse reported a problem: its tokens are no formula.
    bool Reported() const { return FReports > 0; }

    bool R1C1Mode = false;

private:
    struct Mark {
        size_t index;
        int32_t count;
    };

    char16_t Ch(size_t i) const { return i < FEnd ? FFormula[i] : u'\0'; }
    char16_t Cur() const { return Ch(FIndex); }
    bool AtEnd() const { return FIndex >= FEnd; }
    uint32_t Pos(size_t i) const { return uint32_t(i + 1); }
    Mark Save() const { return {FIndex, FTokenList->Count()}; }
    void Restore(Mark m);
    void Report(int32_t code, const UnicodeString& text = {});

    void DoToken();
    // TryExpression; one that reads nothing is reported ("Error in formula").
    bool TryFormula();
    bool TryExpression();
    // The text from the current position is a sheet prefix starting with a
    // digit: characters of a sheet name, not all digits, then "!".
    bool DigitLeadingSheetPrefix() const;
    bool TryPrefixOperator();
    bool TryInfixOperator();
    bool TryConstant();
    bool TryErrorConstant(bool report);
    bool TryLogical();
    bool TryRowRange();
    bool TryNumber();
    bool TryString();
    bool TryArray();
    bool TryArrayElement();
    bool TryCellReference();
    bool TryWorkSheetPrefix();
    bool TryQuotedPrefix();
    bool TryPlainPrefix(size_t bookStart, const UnicodeString* book, TXLSTokenPos bookPos);
    bool TryA1Reference();
    bool TryR1C1Reference();
    bool TryName();
    bool TryTable();
    bool TryTableParts();
    bool TryTableCol();
    // The text between the quote at the current position and its closing
    // quote (a doubled quote stands for one); false without a closing quote.
    bool ReadQuoted(UnicodeString& text, size_t& close) const;
    int32_t SkipBlanks();
    void Postcheck();

    TXLSErrorManager& FErrors;
    UnicodeString FFormula;
    size_t FIndex = 0;
    size_t FEnd = 0;
    TXLSTokenList* FTokenList = nullptr;
    int32_t FReports = 0;
    bool FStrictMode = true;
    TXLSFormulaLocale FLocale;
    int32_t FDepth = 0;
    int32_t FCallClose = -1; // the token that closed the last call
};
