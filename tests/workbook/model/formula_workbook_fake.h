/*
 * Lets a formula go from text to compiled bytes and back against data held in plain vectors and
 * maps. FormulaCodec owns one workbook and hands it to the tokenizer, encoder and decoder, so what
 * a test adds to the workbook is what the codec can look up. Lookups by name return a position or
 * -1, and that position is the index the matching getters take; getters raise an exception when it
 * is out of range. The workbook starts empty, so names, sheets and tables must be filled in before
 * formulas that use them are encoded.
 */
#pragma once
// A small workbook for the formula codec tests: named sheets with tables,
// defined names (global and local), external books with sheet lists and
// anchor cells of array formulas. FormulaWorkbook() holds what the corpus in
// tests/data/workbook/formulas/corpus.txt refers to.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormulaModel5.h"

// Widens each byte to one UTF-16 unit without decoding, so the input has to be ASCII.
inline UnicodeString U16(const std::string& s) {
    return UnicodeString(s.begin(), s.end());
}

// A list item by position; like the model's lists, a position outside the
// list raises the engine's exception.
template <typename T> const T& At(const std::vector<T>& items, int32_t index) {
    if (index < 0 || size_t(index) >= items.size())
        throw VURORException("List index out of bounds (" + std::to_string(index) + ")");
    return items[size_t(index)];
}

// Folds only a to z, by subtracting 32 (97 becomes 65); other letters keep their case, so names
// that differ in the case of an accented letter do not match.
inline UnicodeString UpperAscii16(UnicodeStringView s) {
    UnicodeString u(s);
    for (char16_t& c : u)
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    return u;
}

// The position of a name in Columns is the column index that FindColumn returns and ColumnName
// takes.
struct FakeTable {
    TXLSFormulaTable Table;
    std::vector<UnicodeString> Columns;
};

class FakeTables : public TXLSFormulaTables {
public:
    std::vector<FakeTable> Items;

    int32_t TableCount() const override { return int32_t(Items.size()); }
    TXLSFormulaTable GetTable(int32_t index) const override { return At(Items, index).Table; }
    int32_t FindTable(UnicodeStringView name) const override {
        // With duplicate names the first table added wins.
        for (size_t i = 0; i < Items.size(); ++i)
            if (UpperAscii16(Items[i].Table.Name) == UpperAscii16(name)) return int32_t(i);
        return -1;
    }
    int32_t FindTableAt(int32_t col, int32_t row) const override {
        for (size_t i = 0; i < Items.size(); ++i) {
            const TXLSCellArea& r = Items[i].Table.Ref;
            // Both ends of the area belong to the table, header row included: with Col1 = 1 and
            // Col2 = 3, column 3 is inside and column 4 is not.
            if (col >= r.Col1 && col <= r.Col2 && row >= r.Row1 && row <= r.Row2) return int32_t(i);
        }
        return -1;
    }
    int32_t FindColumn(int32_t table, UnicodeStringView written) const override {
        // "''" is one apostrophe; any other "'" escapes the character after it.
        UnicodeString name;
        // "It''s" skips the first apostrophe and appends the second, giving "It's"; "a'#b" gives
        // "a#b". An apostrophe at the very end has nothing to escape and is dropped.
        for (size_t i = 0; i < written.size(); ++i) {
            if (written[i] == u'\'' && i + 1 < written.size())
                ++i;
            else if (written[i] == u'\'')
                continue;
            name += written[i];
        }
        // A wrong table index raises the exception here, while an unknown column name gives -1.
        const auto& cols = At(Items, table).Columns;
        for (size_t c = 0; c < cols.size(); ++c)
            if (UpperAscii16(cols[c]) == UpperAscii16(name)) return int32_t(c);
        return -1;
    }
    int32_t ColumnCount(int32_t table) const override {
        return int32_t(At(Items, table).Columns.size());
    }
    UnicodeString ColumnName(int32_t table, int32_t column) const override {
        return At(At(Items, table).Columns, column);
    }
};

class FakeFormulaWorkbook : public TXLSFormulaWorkbook {
public:
    struct Name {
        UnicodeString Text;
        // -1 marks a global name; otherwise this is the index of the sheet the name is local to.
        int32_t LocalSheet = -1;
    };
    struct Book {
        UnicodeString FileName;
        std::vector<UnicodeString> Sheets;
    };

    TXLSErrorManager Errors;
    std::vector<UnicodeString> Sheets;
    // Keyed by sheet index. A sheet without tables has no entry, and map entries stay in place, so
    // a pointer from SheetTables survives adding tables to other sheets.
    std::map<int32_t, FakeTables> Tables;
    std::vector<Name> Names;
    std::vector<Book> Books;

    void AddTable(int32_t sheet, const char16_t* name, TXLSCellArea ref,
                  std::vector<UnicodeString> columns, int32_t headers = 1, int32_t totals = 0) {
        FakeTable t;
        t.Table.Name = name;
        t.Table.Ref = ref;
        t.Table.HeaderRowCount = headers;
        t.Table.TotalsRowCount = totals;
        t.Columns = std::move(columns);
        Tables[sheet].Items.push_back(std::move(t));
    }

    TXLSErrorManager& FormulaErrors() override { return Errors; }
    int32_t SheetCount() const override { return int32_t(Sheets.size()); }
    UnicodeString SheetName(int32_t index) const override { return At(Sheets, index); }
    int32_t FindSheet(UnicodeStringView name) const override {
        for (size_t i = 0; i < Sheets.size(); ++i)
            if (UpperAscii16(Sheets[i]) == UpperAscii16(name)) return int32_t(i);
        return -1;
    }
    const TXLSFormulaTables* SheetTables(int32_t sheet) const override {
        auto it = Tables.find(sheet);
        return it == Tables.end() ? nullptr : &it->second;
    }
    // A name local to the sheet hides a global one with the same text. A negative sheetId goes
    // straight to the global names.
    int32_t FindName(UnicodeStringView name, int32_t sheetId) const override {
        if (sheetId >= 0) {
            const int32_t local = FindNameInSheet(name, sheetId);
            if (local >= 0) return local;
        }
        return FindNameInSheet(name, -1);
    }
    // Matches the scope exactly, with no fallback to global names; passing -1 searches just those.
    int32_t FindNameInSheet(UnicodeStringView name, int32_t sheetId) const override {
        for (size_t i = 0; i < Names.size(); ++i)
            if (Names[i].LocalSheet == sheetId && UpperAscii16(Names[i].Text) == UpperAscii16(name))
                return int32_t(i);
        return -1;
    }
    UnicodeString NameText(int32_t index) const override { return At(Names, index).Text; }
    int32_t ExternalBookCount() const override { return int32_t(Books.size()); }
    // The position returned is the link that BookName, FindSheetName and ExternalSheetName expect.
    int32_t FindBook(UnicodeStringView name) const override {
        for (size_t i = 0; i < Books.size(); ++i)
            if (UpperAscii16(Books[i].FileName) == UpperAscii16(name)) return int32_t(i);
        return -1;
    }
    UnicodeString BookName(int32_t link) const override { return At(Books, link).FileName; }
    int32_t FindSheetName(int32_t link, UnicodeStringView name) const override {
        const auto& sheets = At(Books, link).Sheets;
        for (size_t i = 0; i < sheets.size(); ++i)
            if (UpperAscii16(sheets[i]) == UpperAscii16(name)) return int32_t(i);
        return -1;
    }
    UnicodeString ExternalSheetName(int32_t link, int32_t sheet) const override {
        return At(At(Books, link).Sheets, sheet);
    }
};

// Anchor cells of array formulas and data tables: compiled or as text.
class FakeFormulaCells : public TXLSFormulaCells {
public:
    struct Cell {
        std::vector<uint8_t> Ptgs;
        UnicodeString Text;
    };
    // The key is column first, then row.
    std::map<std::pair<int32_t, int32_t>, Cell> Cells;

    bool GetAnchorFormula(int32_t col, int32_t row, const uint8_t*& ptgs, int32_t& size,
                          UnicodeString& text) const override {
        auto it = Cells.find({col, row});
        if (it == Cells.end()) return false;
        // A cell held as text gives a null pointer and size 0. Otherwise the pointer leads into
        // the stored cell, so it holds only while that cell's bytes are left unchanged; nothing is
        // copied.
        ptgs = it->second.Ptgs.empty() ? nullptr : it->second.Ptgs.data();
        size = int32_t(it->second.Ptgs.size());
        text = it->second.Text;
        return true;
    }
};

// The workbook of the corpus: sheet 0 is "Sheet1", where formulas are compiled.
inline void FillCorpusWorkbook(FakeFormulaWorkbook& wb) {
    // The order fixes the sheet indexes: "Data" is 3 and "Sales" is 11. Inserting a sheet earlier
    // would shift the ones the tables below are attached to.
    for (const char16_t* s :
         {u"Sheet1", u"Sheet2", u"Sheet3",   u"Data",  u"My Sheet", u"It's",    u"Summary",
          u"Inputs", u"Lookup", u"Products", u"Rates", u"Sales",    u"Q1 2024", u"Cash Flow",
          u"2019",   u"2020",   u"Jan",      u"Feb",   u"Mar",      u"Apr",     u"May",
          u"Jun",    u"Jul",    u"Aug",      u"Sep",   u"Oct",      u"Nov",     u"Dec"})
        wb.Sheets.push_back(s);
    // "Sales" is at once a sheet, a global name and a table; each kind has its own lookup, so they
    // do not clash here.
    for (const char16_t* n :
         {u"TaxRate", u"Expenses", u"Income", u"Sales", u"Commission", u"Holidays", u"Rate",
          u"Term", u"Principal", u"Inflation", u"BaseYear"})
        wb.Names.push_back({n, -1});
    wb.Books.push_back({u"Budget 2023.xlsx", {u"Sheet1", u"Data"}});
    wb.AddTable(0, u"Table1", SetCellArea(1, 1, 3, 20), {u"Col1", u"Col2", u"Col3"});
    // 11 is the position of the "Sales" sheet in the list above.
    wb.AddTable(11, u"Sales", SetCellArea(0, 0, 2, 500), {u"Region", u"Amount", u"Date"});
}

#include <fstream>

#include "workbook/model/XLSDecodeFmla5.h"
#include "workbook/model/XLSEncodeFmla5.h"
#include "workbook/model/XLSTokenizer5.h"

// Tokenizer, encoder and decoder on one fake workbook; formulas are compiled
// for `sheet`.
struct FormulaCodec {
    // Must stay the first member: members are built in declaration order, and the three below are
    // constructed from it.
    FakeFormulaWorkbook wb;
    TXLSTokenizer tokenizer{wb.Errors};
    TXLSFormulaEncoder encoder{wb};
    TXLSFormulaDecoder decoder{wb};
    TXLSTokenList tokens;
    int32_t sheet = 0;

    std::vector<uint8_t> Encode(UnicodeStringView formula, int32_t col = -1, int32_t row = -1) {
        std::vector<uint8_t> out;
        tokenizer.SetFormula(formula);
        // A formula that fails to parse returns an empty vector and never reaches the encoder.
        if (!tokenizer.Parse(tokens)) return out;
        // Set on each call because the sheet may have changed since the last one; null when the
        // sheet has no tables.
        encoder.CurrTables = wb.SheetTables(sheet);
        encoder.Encode(tokens, out, sheet, col, row);
        return out;
    }
    UnicodeString Decode(const std::vector<uint8_t>& ptgs, bool toFile = true,
                         const TXLSFormulaCells* cells = nullptr) {
        return decoder.Decode(cells, sheet, ptgs.data(), nullptr, int32_t(ptgs.size()), toFile);
    }
};

#ifdef TAVRO_SOURCE_DIR
// The formulas of the corpus file, comments and empty lines left out.
inline std::vector<UnicodeString> LoadFormulaCorpus() {
    // If the file cannot be opened, the loop below ends at once and the list is empty, so a test
    // should check that it got formulas.
    std::ifstream in(std::string(TAVRO_SOURCE_DIR) + "/tests/data/workbook/formulas/corpus.txt");
    std::vector<UnicodeString> formulas;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') formulas.push_back(U16(line));
    return formulas;
}
#endif

// Reverses U16, one byte per UTF-16 unit.
inline std::string Utf8(const UnicodeString& s) {
    return std::string(s.begin(), s.end()); // the corpus is ASCII
}
