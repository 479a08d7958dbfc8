// What the formula codec sees of the workbook model: the model root's
// sheets, defined names and external links, and each sheet's tables.
#include <algorithm>
#include <string>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataTable5.h"
#include "workbook/model/Xc12DataWorkbook5_names.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12StyleItems5.h"

TXLSFormulaTable TXc12Tables::GetTable(int32_t index) const {
    const TXc12Table& t = *GetItems(index);
    TXLSFormulaTable table;
    table.Name = t.Name;
    table.Ref = t.Ref;
    table.HeaderRowCount = t.HeaderRowCount;
    table.TotalsRowCount = t.TotalsRowCount;
    return table;
}

int32_t TXc12Tables::FindColumn(int32_t table, UnicodeStringView nameAsWritten) const {
    const UnicodeString wanted = FixupColNameFromFormula(UnicodeString(nameAsWritten));
    const TXc12TableColumns& columns = GetItems(table)->TableColumns;
    for (int32_t c = 0; c < columns.Count(); ++c)
        if (Xc12UpperCase(columns.GetItems(c)->Name) == wanted) return c;
    return -1;
}

int32_t TXc12Tables::ColumnCount(int32_t table) const {
    return GetItems(table)->TableColumns.Count();
}

UnicodeString TXc12Tables::ColumnName(int32_t table, int32_t column) const {
    return GetItems(table)->TableColumns.GetItems(column)->Name;
}

int32_t TXc12Manager::SheetCount() const {
    return FWorksheets->Count();
}

UnicodeString TXc12Manager::SheetName(int32_t index) const {
    return FWorksheets->GetItems(index)->Name;
}

int32_t TXc12Manager::FindSheet(UnicodeStringView name) const {
    return FWorksheets->Find(UnicodeString(name));
}

const TXLSFormulaTables* TXc12Manager::SheetTables(int32_t sheet) const {
    if (sheet < 0 || sheet >= FWorksheets->Count()) return nullptr;
    const TXc12Tables& tables = FWorksheets->GetItems(sheet)->Tables;
    return tables.Count() > 0 ? &tables : nullptr;
}

namespace {

// A built-in name (its entry has no text of its own) by its "_xlnm." text.
int32_t FindBuiltInName(const TXc12DefinedNames& names, UnicodeStringView name, int32_t sheetId) {
    const UnicodeString upper = Xc12UpperCase(name);
    for (int32_t i = 0; i < names.Count(); ++i) {
        const TXc12DefinedName& entry = *names.GetItems(i);
        if (!entry.Deleted && entry.BuiltIn != bnNone && entry.LocalSheetId == sheetId &&
            Xc12UpperCase(Xc12BuiltInNameText(entry.BuiltIn)) == upper)
            return i;
    }
    return -1;
}

} // namespace

int32_t TXc12Manager::FindName(UnicodeStringView name, int32_t sheetId) const {
    if (sheetId >= 0) {
        const int32_t local = FindNameInSheet(name, sheetId);
        if (local >= 0) return local;
    }
    return FindNameInSheet(name, -1);
}

int32_t TXc12Manager::FindNameInSheet(UnicodeStringView name, int32_t sheetId) const {
    const TXc12DefinedNames& names = *FWorkbook->DefinedNames;
    const int32_t found = names.FindIdInSheet(UnicodeString(name), sheetId);
    return found >= 0 ? found : FindBuiltInName(names, name, sheetId);
}

UnicodeString TXc12Manager::NameText(int32_t index) const {
    const TXc12DefinedName& name = *FWorkbook->DefinedNames->GetItems(index);
    return name.BuiltIn != bnNone ? Xc12BuiltInNameText(name.BuiltIn) : name.Name;
}

// External links: read from their parts (Xc12DataXLinks5.h); a book or
// sheet a formula names that they lack is added, and written at the next
// save.
int32_t TXc12Manager::ExternalBookCount() const {
    return FXLinks->Count();
}

int32_t TXc12Manager::FindBook(UnicodeStringView name) const {
    for (int32_t i = 0; i < FXLinks->Count(); ++i)
        if (FXLinks->GetItems(i)->Names(name)) return i;
    return -1;
}

UnicodeString TXc12Manager::BookName(int32_t link) const {
    const TXc12DataXLink& l = *FXLinks->GetItems(link);
    if (l.ExternalBook.FileName.empty()) return XLSIntToStr(int64_t(link) + 1);
    return l.Folder() + l.FileName();
}

int32_t TXc12Manager::FindSheetName(int32_t link, UnicodeStringView name) const {
    if (link < 0 || link >= FXLinks->Count()) return -1;
    return FXLinks->GetItems(link)->FindSheet(name);
}

UnicodeString TXc12Manager::ExternalSheetName(int32_t link, int32_t sheet) const {
    const TXc12DataXLink& l = *FXLinks->GetItems(link);
    const std::vector<UnicodeString>& sheets = l.ExternalBook.SheetNames;
    if (sheet < 0 || size_t(sheet) >= sheets.size())
        throw VURORException("External workbook " + std::to_string(link + 1) + " has no sheet " +
                             std::to_string(sheet));
    return sheets[size_t(sheet)];
}

int32_t TXc12Manager::AddExternalBook(UnicodeStringView name) {
    UnicodeString target(name);
    // An absolute path is a file URL in the package; a bare name is a
    // workbook beside this one.
    for (char16_t& c : target)
        if (c == u'\\') c = u'/';
    if (!target.empty() && target[0] == u'/') target = u"file://" + target;
    TXc12DataXLink& link = *FXLinks->Add();
    link.ExternalBook.FileName = target;
    return FXLinks->Count() - 1;
}

int32_t TXc12Manager::AddExternalSheet(int32_t link, UnicodeStringView name) {
    if (link < 0 || link >= FXLinks->Count() || name.empty()) return -1;
    TXc12DataXLink& l = *FXLinks->GetItems(link);
    // A sheet the formulas name that the book's link does not list
    // (LibreOffice writes a link without sheets when it has no values of
    // the book) is appended: the link's part names it from the next save on.
    if (l.ExternalBook.FileName.empty()) return -1;
    l.ExternalBook.SheetNames.emplace_back(name);
    return int32_t(l.ExternalBook.SheetNames.size()) - 1;
}

void TXc12Manager::RemoveExternalBooksFrom(int32_t count) {
    while (FXLinks->Count() > std::max(count, 0)) {
        if (!FXLinks->GetItems(FXLinks->Count() - 1)->RId.empty()) break; // a link of the file
        FXLinks->Delete(FXLinks->Count() - 1);
    }
}
