#pragma once
// The formula decoder: a compiled token string back into formula text in A1
// notation, built on a stack of texts (operands push their text, operators
// and functions pop theirs and push the combination). Texts for files use
// the invariant separators and the "[n]" form of external workbooks; texts
// for the user take the separators of the process's formula locale.
#include <cstdint>
#include <vector>

#include "base/wide_string.h"
#include "workbook/model/XLSFormulaModel5.h"

// A sheet name as a formula prefix writes it: as it is when it consists of
// ASCII letters and digits only, does not start with a digit and does not
// read as a cell reference (A1, R1C1); else between apostrophes with each
// apostrophe doubled.
UnicodeString CheckNameChars(UnicodeStringView name);
bool SheetNameNeedsQuotes(UnicodeStringView name);
// The prefix before "!" of a reference: an optional workbook in brackets,
// one sheet or a first and last sheet, quoted as a whole when needed.
UnicodeString XLSSheetPrefix(UnicodeStringView book, UnicodeStringView first,
                             UnicodeStringView last);
// A number as formula text: the shortest text that reads back as the same
// value, "E" notation for very large and very small values.
UnicodeString XLSFormulaFloatToStr(double value, char16_t decimalSep);

// The stack of texts the decoder works on; it grows as needed.
class TStringStack {
public:
    void Push(UnicodeString text, bool tablePart = false);
    UnicodeString Pop();
    const UnicodeString& Peek() const;
    // text added at the end of the top entry.
    void AppendTop(UnicodeStringView text);
    int32_t Count() const { return FCount; }
    void Clear() { FCount = 0; }
    // a (below) and b (top) become a + op + b.
    void Op(const UnicodeString& op);
    void UnaryLeft(const UnicodeString& op);
    void UnaryRight(const UnicodeString& op);
    void Surround(const UnicodeString& left, const UnicodeString& right);
    // The top n entries become name(e1,e2,...); name() when n < 1.
    void Func(const UnicodeString& name, int32_t n, char16_t listSep);
    // The top n entries become name[part] or name[part1,part2]; name[]
    // when n < 1. atForm writes this row as a user does (name[@col]).
    void Table(const UnicodeString& name, int32_t n, char16_t listSep, bool atForm = false);
    // The entry below the top n (a function's result) called with them:
    // callee(e1,e2,...).
    void Call(int32_t n, char16_t listSep);
    // The top columns x rows entries, row by row, become {a,b;c,d}.
    void Array_(int32_t columns, int32_t rows, char16_t colSep, char16_t rowSep);

private:
    struct Entry {
        UnicodeString Text;
        bool TablePart = false; // one bracketed table part
    };
    void Need(int32_t n) const;
    // The top n entries become name + open + the entries joined by sep + close.
    void Join(const UnicodeString& name, int32_t n, char16_t open, char16_t close, char16_t sep);
    Entry& Top(int32_t fromTop = 0) { return FItems[size_t(FCount - 1 - fromTop)]; }

    std::vector<Entry> FItems; // entries past FCount are kept for reuse
    int32_t FCount = 0;
};

class TXLSFormulaDecoder {
public:
    explicit TXLSFormulaDecoder(TXLSFormulaWorkbook& manager);

    // The text of the token string ptgs of size bytes on sheet sheetIndex
    // (-1: none). cells gives the anchors of array and data-table members.
    // stopPtgs, when set, ends decoding after the token that ends there.
    // saveToFile selects the file form (invariant separators, [n] books).
    UnicodeString Decode(const TXLSFormulaCells* cells, int32_t sheetIndex, const uint8_t* ptgs,
                         const uint8_t* stopPtgs, int32_t size, bool saveToFile);

private:
    struct Anchor {
        int32_t Col;
        int32_t Row;
    };
    void DecodeTokens(TStringStack& stack, const uint8_t* ptgs, const uint8_t* stopPtgs,
                      int32_t size);
    // The steps of DecodeTokens, one per kind of token; each answers whether
    // the token was of its kind (XLSDecodeFmla5.cpp says what each writes).
    bool DecodeOperator(TStringStack& stack, const uint8_t* p, const UnicodeString& blanks) const;
    bool DecodeConstant(TStringStack& stack, const uint8_t* p, const UnicodeString& blanks) const;
    bool DecodeFunctionOrName(TStringStack& stack, const uint8_t* p,
                              const UnicodeString& blanks) const;
    bool DecodeReference(TStringStack& stack, const uint8_t* p, const UnicodeString& blanks);
    bool DecodeTablePart(TStringStack& stack, const uint8_t* p, const uint8_t* next,
                         const uint8_t* end, const UnicodeString& blanks) const;
    UnicodeString AnchorText(int32_t col, int32_t row);
    // The table list of the column part before p; named tells whether a
    // table token takes the part (else it is of the formula's own table).
    const TXLSFormulaTables* PartTables(const uint8_t* p, const uint8_t* end, bool& named) const;
    UnicodeString BookText(uint16_t link) const;
    // A function's name as the text shows it: in a file a newer function
    // carries its prefix.
    UnicodeString FunctionText(const UnicodeString& name) const;

    TXLSFormulaWorkbook& FManager;
    TStringStack FStack;
    const TXLSFormulaCells* FCells = nullptr;
    int32_t FSheetIndex = -1;
    bool FSaveToFile = false;
    TXLSFormulaLocale FLocale;
    std::vector<Anchor> FAnchors; // anchor cells being decoded, for cycles
};

// Decodes with a fresh decoder, not for a file.
UnicodeString XLSDecodeFormula(TXLSFormulaWorkbook& manager, const TXLSFormulaCells* cells,
                               int32_t sheetIndex, const uint8_t* ptgs, int32_t size);
