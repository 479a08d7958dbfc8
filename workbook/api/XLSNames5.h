#pragma once
// The defined names as the API sees them: adding names with their checks,
// compiling a definition into formula tokens, recognising definitions that
// are one cell or one area of one sheet (simple names), the definition as
// text for callers and for the file, and keeping every name right when rows,
// columns or sheets are inserted or deleted. The class factory makes the
// workbook model's name list as TXLSNames_Int and its entries as TXLSName;
// the workbook binds the list to its model root and formula handler.
#include <cstdint>
#include <vector>

#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12Utils5.h"

class TXc12Manager;
class TXLSFormulaHandler;
struct TXLSTableEdit;
class TXLSNames;

class TXLSName : public TXc12DefinedName {
public:
    explicit TXLSName(TXLSNames* parent = nullptr) : FParent(parent) {}

    // Replaces the definition and compiles it.
    void SetDefinition(const UnicodeString& text);
    // Drops the tokens; the entry is no simple name any more.
    void ClearDefinition();
    // Compiles Content unless the entry has tokens already, then tells
    // whether the tokens are one cell or one area of one sheet. A text that
    // does not compile is reported (4011) and keeps no tokens.
    void Compile();
    // The simple-name test again, after the tokens were adjusted.
    void Update();
    // The sheet area of a simple name; nullptr for any other definition.
    const TXLS3dCellArea* GetArea() const;
    // The definition as the file writes it (invariant separators).
    UnicodeString GetContent() const override;
    // The definition as callers read it (the process's formula locale);
    // empty when the entry has no tokens.
    UnicodeString GetDefinition() const;
    // The cell lies on the simple name's cell or inside its area.
    bool Hit(int32_t sheetIndex, int32_t col, int32_t row) const;
    // Renames the entry unless a global name already carries the text
    // (4032, the name stays).
    void SetName(const UnicodeString& text);

    TXLSNames* FParent; // borrowed

private:
    UnicodeString SimpleText() const;
    UnicodeString Decode(bool saveToFile) const;
};

class TXLSNames : public TXc12DefinedNames {
public:
    TXLSNames(TXLSClassFactory* classFactory, TXc12Manager* manager, TXLSFormulaHandler* formulas)
        : TXc12DefinedNames(classFactory), FManager(manager), FFormulas(formulas) {}

    using TXc12DefinedNames::Add;
    // A name with its definition, global (-1) or local to a sheet; nullptr
    // after a reported error (4031, 4032, 4016, and 4011 for a definition
    // that does not compile: no entry is kept for it).
    TXLSName* Add(const UnicodeString& name, const UnicodeString& definition, int32_t localSheetId);
    TXLSName* Add(const UnicodeString& name, const UnicodeString& definition,
                  const UnicodeString& sheetName);
    // A global name for the absolute cell or area of that sheet (the sheet
    // name quoted in the definition).
    TXLSName* Add(const UnicodeString& name, const UnicodeString& sheetName, int32_t col,
                  int32_t row);
    TXLSName* Add(const UnicodeString& name, const UnicodeString& sheetName, int32_t col1,
                  int32_t row1, int32_t col2, int32_t row2);
    TXLSName* DoAdd(const UnicodeString& name, const UnicodeString& definition,
                    int32_t localSheetId);
    // The global name of that text (ignoring case), nullptr when none.
    TXLSName* Find(const UnicodeString& name);
    // The first simple name covering the cell, nullptr when none.
    TXLSName* Hit(int32_t sheetIndex, int32_t col, int32_t row) const;
    // The names of every entry global or local to the sheet, in list order
    // (built-in and deleted entries too), with their entries when asked.
    void ToStrings(int32_t sheetId, std::vector<UnicodeString>& list,
                   std::vector<TXLSName*>* objects = nullptr) const;
    // One line per entry: "name","definition","Workbook" or "sheet name".
    void DumpNames(std::vector<UnicodeString>& list) const;
    TXLSName* Items(int32_t index) const;

    TXc12Manager* FManager;        // borrowed
    TXLSFormulaHandler* FFormulas; // borrowed

protected:
    void Error(const UnicodeString& text, int32_t code) const;
    // Marks the entry a free slot (an add that did not complete).
    void DropEntry(TXLSName* entry);
};

class TXLSNames_Int : public TXLSNames {
public:
    using TXLSNames::TXLSNames;

    // Compiles every entry; after a package was read.
    void AfterRead();
    // count sheets inserted at sheetIndex (count > 0) or -count deleted there.
    void AdjustSheetIndex(int32_t sheetIndex, int32_t count);
    void AdjustSheetInsert(int32_t sheetIndex, int32_t count);
    void AdjustSheetDelete(int32_t sheetIndex, int32_t count);
    // Rows (columns) inserted (delta > 0) or deleted (delta < 0) at row
    // (col) of sheet sheetIndex: references into that sheet follow.
    void AdjustRowsChanged(int32_t sheetIndex, int32_t row, int32_t delta);
    void AdjustColumnsChanged(int32_t sheetIndex, int32_t col, int32_t delta);
    // The cells of block on sheet sheetIndex moved by the offsets: references
    // to them follow.
    void AdjustMoved(int32_t sheetIndex, const TXLSCellArea& block, int32_t deltaCol,
                     int32_t deltaRow);
    // The tables of a sheet changed in a row or column edit: structured
    // references follow.
    void AdjustTables(const TXLSTableEdit& edit);
};
