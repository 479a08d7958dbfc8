// What the formula codec sees of the workbook model: the model root's
// sheets, defined names and external links, and each sheet's tables.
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

// External links are kept as read, without their contents: formulas refer to
// them by number only.
int32_t TXc12Manager::ExternalBookCount() const {
    return FXLinks->Count();
}

int32_t TXc12Manager::FindBook(UnicodeStringView) const {
    return -1;
}

UnicodeString TXc12Manager::BookName(int32_t link) const {
    FXLinks->GetItems(link);
    return XLSIntToStr(int64_t(link) + 1);
}

int32_t TXc12Manager::FindExternalSheet(int32_t, UnicodeStringView) const {
    return -1;
}

UnicodeString TXc12Manager::ExternalSheetName(int32_t link, int32_t sheet) const {
    FXLinks->GetItems(link);
    throw VURORException("External workbook " + std::to_string(link + 1) + " has no sheet " +
                         std::to_string(sheet));
}
