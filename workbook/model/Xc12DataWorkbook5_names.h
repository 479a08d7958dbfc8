#pragma once
// The workbook's defined names (definedNames/definedName): user names and the
// built-in names (print area, print titles, filter database and the others),
// each global or local to one sheet, with its formula text and, once the
// names API has compiled it, its formula tokens. Formula tokens refer to
// names by their position in the list, so positions never change: deleting
// a name marks its entry deleted, and the next added name reuses the first
// deleted entry. The list and its entries come from the class factory.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12Utils5.h"

// The text of a built-in name ("_xlnm.Print_Area"); empty for bnNone.
UnicodeString Xc12BuiltInNameText(TXc12BuiltInName builtIn);

class TXc12DefinedName : public TXLSObject {
public:
    TXc12DefinedName() { Clear(); }
    void Clear();
    // Stores the text. A text beginning with "_xlnm." (exact case) that
    // names a built-in name sets BuiltIn and leaves Name empty; any other
    // text is a name of its own (BuiltIn bnNone).
    void SetName(const UnicodeString& name);
    virtual UnicodeString GetContent() const { return Content; }
    void SetContent(const UnicodeString& content) { Content = content; }
    int32_t GetSheetIndex() const { return Area.SheetIndex; }
    int32_t GetRow1() const { return int32_t(uint32_t(Area.Row1) & 0x7FFFFFFFu); }
    int32_t GetRow2() const { return int32_t(uint32_t(Area.Row2) & 0x7FFFFFFFu); }
    int32_t GetCol1() const { return Area.Col1 & 0x7FFF; }
    int32_t GetCol2() const { return Area.Col2 & 0x7FFF; }
    // Every field, the tokens into a buffer of its own.
    void Assign(const TXc12DefinedName& source);

    UnicodeString Name; // empty for a built-in name
    UnicodeString Comment;
    UnicodeString CustomMenu;
    UnicodeString Description;
    UnicodeString Help;
    UnicodeString StatusBar;
    int32_t LocalSheetId; // -1: global
    bool Hidden;
    bool Function;
    bool VbProcedure;
    bool Xlm;
    int32_t FunctionGroupId;
    UnicodeString ShortcutKey;
    bool PublishToServer;
    bool WorkbookParameter;
    TXc12BuiltInName BuiltIn;
    UnicodeString Content; // the definition's formula text
    TXc12SimpleNameType SimpleName = xsntNone;
    TXLS3dCellArea Area;
    TXc12Ptgs Ptgs;
    int32_t PtgsSz = 0;
    bool Deleted; // the entry is a free slot
    uint8_t Unused97 = 0;
};

class TXc12DefinedNames : public TXLSObject {
public:
    explicit TXc12DefinedNames(TXLSClassFactory* classFactory) : ClassFactory(classFactory) {}
    TXc12DefinedNames(const TXc12DefinedNames&) = delete;
    TXc12DefinedNames& operator=(const TXc12DefinedNames&) = delete;

    // A cleared entry (a free one reused) with the name and local sheet id.
    TXc12DefinedName* Add(const UnicodeString& name, int32_t localSheetId);
    TXc12DefinedName* Add(TXc12BuiltInName builtIn, int32_t localSheetId);
    // The first deleted entry, or a new one of the class factory.
    TXc12DefinedName* AddOrGetFree();
    // A name local to the sheet hides a global name of the same text.
    int32_t FindId(const UnicodeString& name, int32_t sheetId);
    int32_t FindIdInSheet(const UnicodeString& name, int32_t sheetId) const;
    TXc12DefinedName* FindBuiltIn(TXc12BuiltInName builtIn, int32_t sheetId) const;
    // The global name of that text (nothing when none).
    void Delete(const UnicodeString& name);
    void Delete(const UnicodeString& name, int32_t localSheetId);
    void Delete(TXc12BuiltInName builtIn, int32_t localSheetId);
    // Marks the entry at index deleted; it stays at its position.
    void DoDelete(int32_t index);
    void BuildHash();
    // Appends copies of the source's live entries.
    void Assign(const TXc12DefinedNames& source);
    TXc12DefinedName* GetItems(int32_t index) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    // Frees every entry.
    virtual void Clear();

    // Upper-cased global name -> position.
    std::unordered_map<UnicodeString, int32_t> Hash;
    TXLSClassFactory* ClassFactory; // borrowed
    bool HashValid = false;

protected:
    std::vector<std::unique_ptr<TXc12DefinedName>> FItems;
};
