#pragma once
// What the formula codec needs of the workbook it compiles for: worksheet
// names and positions, defined names, external links, the tables of each
// sheet and, for the members of array formulas and data tables, the anchor
// cells of a sheet. The model root and the sheet models answer these; the
// codec never reaches further into the model. Also the separators that
// formula texts use outside files.
#include <cstdint>

#include "base/wide_string.h"
#include "workbook/model/Xc12Utils5.h"

class TXLSErrorManager;

// Separators of formula texts. Files always use the invariant set; texts
// shown to or typed by the user use the process's formula locale.
struct TXLSFormulaLocale {
    char16_t DecimalSep = u'.';
    char16_t ListSep = u',';
    char16_t ArrayColSep = u','; // between the elements of an array row
    char16_t ArrayRowSep = u';'; // between the rows of an array
};

// ".", ",", "," and ";", whatever the locale.
inline constexpr TXLSFormulaLocale XLSInvariantFormulaLocale{};
// The separators for a locale with the given decimal and list separators:
// arrays separate columns with "\" where the decimal separator is ",", and
// rows with ";" (with "," as list separator) or the list separator.
TXLSFormulaLocale XLSMakeFormulaLocale(char16_t decimalSep, char16_t listSep);
// The process's formula locale; starts invariant, the program may change it.
TXLSFormulaLocale& G_XLSFormulaLocale();

// One table (list object) as a structured reference sees it.
struct TXLSFormulaTable {
    UnicodeString Name;
    TXLSCellArea Ref;           // header and totals rows included
    int32_t HeaderRowCount = 1; // 0 or 1
    int32_t TotalsRowCount = 0; // 0 or 1
};

// The area the token of a table column (`xptgTableCol`) or of a special part
// (`xptgTableSpecial`, its kind already in the token) carries for the table
// as it is: a column's data rows; the rows of #All, #Data, #Headers or
// #Totals, none for #This Row, and the error #REF! for header or totals rows
// the table lacks. Readers that know no tables find the cells through it.
void XLSSetTableColArea(uint8_t* ptg, const TXLSFormulaTable& table, int32_t column);
void XLSSetTableSpecialArea(uint8_t* ptg, const TXLSFormulaTable& table);

// The tables of one sheet, by position in that sheet's list.
class TXLSFormulaTables {
public:
    virtual ~TXLSFormulaTables() = default;
    virtual int32_t TableCount() const = 0;
    // Raises for a position outside the list.
    virtual TXLSFormulaTable GetTable(int32_t index) const = 0;
    // The first table whose name equals name ignoring case; -1 when none.
    virtual int32_t FindTable(UnicodeStringView name) const = 0;
    // The first table whose area holds the cell; -1 when none.
    virtual int32_t FindTableAt(int32_t col, int32_t row) const = 0;
    // The column of that table named as written in a formula (with its "'"
    // escapes), ignoring case; its position in the table, -1 when none.
    virtual int32_t FindColumn(int32_t table, UnicodeStringView nameAsWritten) const = 0;
    virtual int32_t ColumnCount(int32_t table) const = 0;
    // Raises for a position outside the lists.
    virtual UnicodeString ColumnName(int32_t table, int32_t column) const = 0;
};

// The workbook a formula belongs to.
class TXLSFormulaWorkbook {
public:
    virtual ~TXLSFormulaWorkbook() = default;

    // Where errors of tokenizing and encoding are reported.
    virtual TXLSErrorManager& FormulaErrors() = 0;

    // Worksheets in workbook order.
    virtual int32_t SheetCount() const = 0;
    // Raises for a position outside the list.
    virtual UnicodeString SheetName(int32_t index) const = 0;
    // The sheet whose name equals name ignoring case; -1 when none.
    virtual int32_t FindSheet(UnicodeStringView name) const = 0;
    // The sheet's tables; nullptr when it has none or there is no such sheet.
    virtual const TXLSFormulaTables* SheetTables(int32_t sheet) const = 0;

    // Defined names by position (a position never changes). The name local
    // to sheetId when there is one, else the global one; -1 when none.
    virtual int32_t FindName(UnicodeStringView name, int32_t sheetId) const = 0;
    // Only the names local to sheetId; -1 when none.
    virtual int32_t FindNameInSheet(UnicodeStringView name, int32_t sheetId) const = 0;
    // The name as formulas write it; raises for a position outside the list.
    virtual UnicodeString NameText(int32_t index) const = 0;

    // External workbooks by position.
    virtual int32_t ExternalBookCount() const = 0;
    // The link whose workbook file name equals name; -1 when none.
    virtual int32_t FindBook(UnicodeStringView name) const = 0;
    // The link's file name; raises for a position outside the list.
    virtual UnicodeString BookName(int32_t link) const = 0;
    // A sheet of the external workbook by name ignoring case; -1 when none.
    virtual int32_t FindSheetName(int32_t link, UnicodeStringView name) const = 0;
    // Raises for a position outside the lists.
    virtual UnicodeString ExternalSheetName(int32_t link, int32_t sheet) const = 0;
    // A link to a workbook a formula names that has none yet, without
    // sheets; its position, -1 where no link can be made.
    virtual int32_t AddExternalBook(UnicodeStringView) { return -1; }
    // A sheet of a linked workbook that its link does not list yet; its
    // position, -1 where none can be added.
    virtual int32_t AddExternalSheet(int32_t, UnicodeStringView) { return -1; }
    // Forgets the links from position count on: those a formula made that
    // did not compile after all.
    virtual void RemoveExternalBooksFrom(int32_t) {}
};

// The cells of one sheet as the members of array formulas and data tables
// need them: the formula of an anchor cell.
class TXLSFormulaCells {
public:
    virtual ~TXLSFormulaCells() = default;
    // The anchor cell's formula: its token string (ptgs, size) when it is
    // compiled, else its text in `text` with size 0. False when the cell is
    // missing or holds no formula.
    virtual bool GetAnchorFormula(int32_t col, int32_t row, const uint8_t*& ptgs, int32_t& size,
                                  UnicodeString& text) const = 0;
};
