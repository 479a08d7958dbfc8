#include "workbook/model/Xc12DataWorkbook5_names.h"

#include "workbook/model/Xc12StyleItems5.h"

namespace {

// The built-in names by TXc12BuiltInName.
const char16_t* const kBuiltInNames[] = {
    u"_xlnm.Consolidate_Area", u"_xlnm.Extract",         u"_xlnm.Database",
    u"_xlnm.Criteria",         u"_xlnm.Print_Area",      u"_xlnm.Print_Titles",
    u"_xlnm.Sheet_Title",      u"_xlnm._FilterDatabase",
};

} // namespace

UnicodeString Xc12BuiltInNameText(TXc12BuiltInName builtIn) {
    if (builtIn < bnConsolidateArea || builtIn >= bnNone) return UnicodeString();
    return kBuiltInNames[builtIn];
}

void TXc12DefinedName::Clear() {
    Name.clear();
    Comment.clear();
    CustomMenu.clear();
    Description.clear();
    Help.clear();
    StatusBar.clear();
    LocalSheetId = -1;
    Hidden = false;
    Function = false;
    VbProcedure = false;
    Xlm = false;
    FunctionGroupId = 0;
    ShortcutKey.clear();
    PublishToServer = false;
    WorkbookParameter = false;
    BuiltIn = bnNone;
    Content.clear();
    // A reused entry must not keep the tokens of the name it held before.
    SimpleName = xsntNone;
    Area = TXLS3dCellArea();
    Ptgs.reset();
    PtgsSz = 0;
    Deleted = false;
}

void TXc12DefinedName::SetName(const UnicodeString& name) {
    Name = name;
    BuiltIn = bnNone;
    if (name.compare(0, 6, u"_xlnm.") != 0) return;
    for (int i = bnConsolidateArea; i < bnNone; ++i) {
        if (name == kBuiltInNames[i]) {
            BuiltIn = TXc12BuiltInName(i);
            Name.clear();
            return;
        }
    }
    // Another "_xlnm." name (such as _xlnm.Auto_Open) stays a name of its
    // own, so that it is written back as it was read.
}

void TXc12DefinedName::Assign(const TXc12DefinedName& source) {
    if (&source == this) return;
    Name = source.Name;
    Comment = source.Comment;
    CustomMenu = source.CustomMenu;
    Description = source.Description;
    Help = source.Help;
    StatusBar = source.StatusBar;
    LocalSheetId = source.LocalSheetId;
    Hidden = source.Hidden;
    Function = source.Function;
    VbProcedure = source.VbProcedure;
    Xlm = source.Xlm;
    FunctionGroupId = source.FunctionGroupId;
    ShortcutKey = source.ShortcutKey;
    PublishToServer = source.PublishToServer;
    WorkbookParameter = source.WorkbookParameter;
    BuiltIn = source.BuiltIn;
    Content = source.Content;
    SimpleName = source.SimpleName;
    Area = source.Area;
    Ptgs = Xc12CopyPtgs(source.Ptgs.get(), source.PtgsSz);
    PtgsSz = Ptgs ? source.PtgsSz : 0;
    Deleted = source.Deleted;
    Unused97 = source.Unused97;
}

// ---- the list ----------------------------------------------------------------------------

TXc12DefinedName* TXc12DefinedNames::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) Xc12RaiseListIndex(index);
    return FItems[size_t(index)].get();
}

TXc12DefinedName* TXc12DefinedNames::AddOrGetFree() {
    for (auto& entry : FItems)
        if (entry->Deleted) return entry.get();
    FItems.push_back(ClassFactory->Create<TXc12DefinedName>(xcftNamesMember, this));
    return FItems.back().get();
}

TXc12DefinedName* TXc12DefinedNames::Add(const UnicodeString& name, int32_t localSheetId) {
    TXc12DefinedName* entry = AddOrGetFree();
    entry->Clear();
    entry->SetName(name);
    entry->LocalSheetId = localSheetId;
    HashValid = false;
    return entry;
}

TXc12DefinedName* TXc12DefinedNames::Add(TXc12BuiltInName builtIn, int32_t localSheetId) {
    TXc12DefinedName* entry = AddOrGetFree();
    entry->Clear();
    entry->BuiltIn = builtIn;
    entry->LocalSheetId = localSheetId;
    return entry;
}

int32_t TXc12DefinedNames::FindIdInSheet(const UnicodeString& name, int32_t sheetId) const {
    UnicodeString upper = Xc12UpperCase(name);
    for (int32_t i = 0; i < Count(); ++i) {
        const TXc12DefinedName& entry = *FItems[size_t(i)];
        if (!entry.Deleted && entry.LocalSheetId == sheetId && Xc12UpperCase(entry.Name) == upper)
            return i;
    }
    return -1;
}

int32_t TXc12DefinedNames::FindId(const UnicodeString& name, int32_t sheetId) {
    if (sheetId >= 0) {
        int32_t local = FindIdInSheet(name, sheetId);
        if (local >= 0) return local;
    }
    BuildHash();
    auto it = Hash.find(Xc12UpperCase(name));
    return it == Hash.end() ? -1 : it->second;
}

TXc12DefinedName* TXc12DefinedNames::FindBuiltIn(TXc12BuiltInName builtIn, int32_t sheetId) const {
    for (const auto& entry : FItems)
        if (entry->BuiltIn == builtIn && entry->LocalSheetId == sheetId) return entry.get();
    return nullptr;
}

void TXc12DefinedNames::Delete(const UnicodeString& name) {
    BuildHash();
    auto it = Hash.find(Xc12UpperCase(name));
    if (it != Hash.end()) DoDelete(it->second);
}

void TXc12DefinedNames::Delete(const UnicodeString& name, int32_t localSheetId) {
    UnicodeString upper = Xc12UpperCase(name);
    for (int32_t i = 0; i < Count(); ++i) {
        const TXc12DefinedName& entry = *FItems[size_t(i)];
        if (entry.LocalSheetId == localSheetId && Xc12UpperCase(entry.Name) == upper) {
            DoDelete(i);
            return;
        }
    }
}

void TXc12DefinedNames::Delete(TXc12BuiltInName builtIn, int32_t localSheetId) {
    for (int32_t i = 0; i < Count(); ++i) {
        const TXc12DefinedName& entry = *FItems[size_t(i)];
        if (entry.BuiltIn == builtIn && entry.LocalSheetId == localSheetId) {
            DoDelete(i);
            return;
        }
    }
}

void TXc12DefinedNames::DoDelete(int32_t index) {
    TXc12DefinedName* entry = GetItems(index);
    entry->SetName(UnicodeString());
    entry->Deleted = true;
    entry->BuiltIn = bnNone;
    entry->Ptgs.reset();
    entry->PtgsSz = 0;
    HashValid = false;
}

void TXc12DefinedNames::BuildHash() {
    if (HashValid) return;
    Hash.clear();
    for (int32_t i = 0; i < Count(); ++i) {
        const TXc12DefinedName& entry = *FItems[size_t(i)];
        // The first entry of a text keeps its place.
        if (entry.LocalSheetId == -1) Hash.emplace(Xc12UpperCase(entry.Name), i);
    }
    HashValid = true;
}

void TXc12DefinedNames::Assign(const TXc12DefinedNames& source) {
    if (&source == this) return;
    for (const auto& entry : source.FItems) {
        if (entry->Deleted) continue;
        FItems.push_back(ClassFactory->Create<TXc12DefinedName>(xcftNamesMember, this));
        FItems.back()->Assign(*entry);
    }
    HashValid = false;
}

void TXc12DefinedNames::Clear() {
    FItems.clear();
    Hash.clear();
    HashValid = false;
}
