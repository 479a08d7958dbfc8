// Defined names: adding with checks, compiling, simple names, definitions as
// text, and names kept right through row, column and sheet edits.
#include "workbook/api/XLSNames5.h"

#include <vector>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/model/XLSEncodeFmla5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/XLSTokenizer5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// True for a definition that refers to another workbook ("[1]Sheet1!$B$10").
bool RefersToOtherWorkbook(TXLSErrorManager& errors, const UnicodeString& text) {
    // The text is only probed here; AfterRead compiles it later and decides there whether errors
    // are reported.
    TXLSErrorsIgnored quiet(errors);
    TXLSTokenizer tokenizer(errors);
    tokenizer.SetFormula(text);
    TXLSTokenList tokens;
    try {
        // Text that can not be split into tokens counts as not external, so AfterRead takes it
        // down the path that reports its errors.
        if (!tokenizer.Parse(tokens)) return false;
    } catch (const VURORException&) {
        return false;
    }
    for (int32_t i = 0; i < tokens.Count(); ++i)
        if (tokens.GetItems(i).TokenType == xttWorkbookName) return true;
    return false;
}

// Strips spaces, tabs and line ends from both ends; text of nothing else gives an empty string,
// which is how DoAdd detects a blank name.
UnicodeString Trimmed(const UnicodeString& text) {
    size_t first = text.find_first_not_of(u" \t\r\n");
    if (first == UnicodeString::npos) return {};
    size_t last = text.find_last_not_of(u" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

// ---- one name ------------------------------------------------------------------------------

void TXLSName::ClearDefinition() {
    // Content is left alone, so that GetContent can still write back the text of a name whose
    // compilation failed. Resetting SimpleName also lifts xsntError, which Update would otherwise
    // keep for good.
    Ptgs.reset();
    PtgsSz = 0;
    SimpleName = xsntNone;
}

void TXLSName::SetDefinition(const UnicodeString& text) {
    // The old tokens must go first: Compile encodes Content only when no tokens are held, and
    // would otherwise keep the previous definition.
    ClearDefinition();
    Content = text;
    Compile();
}

// Turns Content into tokens unless the name already has some, then lets Update classify them. A
// failure shows either as a size of zero or less, reported here, or as an exception, which is left
// to the caller.
void TXLSName::Compile() {
    if (!Ptgs || PtgsSz <= 0) {
        std::vector<uint8_t> ptgs;
        int32_t size = FParent->FFormulas->EncodeFormula(Content, ptgs, -1, -1, -1, true);
        if (size <= 0) {
            ClearDefinition();
            FParent->FManager->FErrors->Error(u"", kErrFormulaSheetName);
            return;
        }
        Ptgs = Xc12CopyPtgs(ptgs.data(), size);
        PtgsSz = size;
    }
    Update();
}

// Derives SimpleName and Area from the tokens again. Every edit that changes tokens for rows,
// columns, tables or moved blocks has to end with this call, since Hit and the text of simple
// names read Area and not the tokens.
void TXLSName::Update() {
    if (SimpleName == xsntError) return; // its sheet is gone; the text stays "#REF!"
    SimpleName = Ptgs && PtgsSz > 0 ? IsSimpleName(Ptgs.get(), PtgsSz, Area) : xsntNone;
}

const TXLS3dCellArea* TXLSName::GetArea() const {
    // An xsntError name also returns its area, with SheetIndex -1 after a sheet edit, so a result
    // that is not null does not prove that the sheet exists.
    return SimpleName == xsntNone ? nullptr : &Area;
}

UnicodeString TXLSName::SimpleText() const {
    TXc12DataWorksheets& sheets = *FParent->FManager->FWorksheets;
    // Covers the index -1 that the sheet edits store as well as an index past the last sheet.
    if (Area.SheetIndex < 0 || Area.SheetIndex >= sheets.Count()) return u"#REF!";
    UnicodeString text = sheets.GetItems(Area.SheetIndex)->GetQuotedName() + u"!";
    // The top bit of each coordinate marks it absolute: 0x8000 for a column, bit 31 for a row. A
    // Col1 of 0x8002 is thus absolute and 0x0002 relative, which is why the flags are read from
    // Area itself while the positions come from the getters.
    if (SimpleName == xsntRef)
        return text + ColRowToRefStr(GetCol1(), GetRow1(), (Area.Col1 & 0x8000) != 0,
                                     (uint32_t(Area.Row1) & 0x80000000u) != 0);
    // Whole rows and whole columns keep their short forms ($1:$2, $A:$B),
    // the forms other programs read print titles in.
    const bool absRow1 = (uint32_t(Area.Row1) & 0x80000000u) != 0;
    const bool absRow2 = (uint32_t(Area.Row2) & 0x80000000u) != 0;
    const bool absCol1 = (Area.Col1 & 0x8000) != 0, absCol2 = (Area.Col2 & 0x8000) != 0;
    // An area over the whole sheet spans all columns and all rows, so it would fit both short
    // forms. The last condition here and in the next test keeps it out of them, and it gets the
    // full form at the end.
    if (GetCol1() == 0 && GetCol2() == XLS_MAXCOL && (GetRow1() != 0 || GetRow2() != XLS_MAXROW))
        return text + RowToRefStr(GetRow1(), absRow1) + u":" + RowToRefStr(GetRow2(), absRow2);
    if (GetRow1() == 0 && GetRow2() == XLS_MAXROW && (GetCol1() != 0 || GetCol2() != XLS_MAXCOL))
        return text + ColToRefStr(GetCol1(), absCol1) + u":" + ColToRefStr(GetCol2(), absCol2);
    // The raw fields go in with their absolute bits still set, as no separate flags are passed.
    return text + AreaToRefStrEnc(uint32_t(Area.Col1), uint32_t(Area.Row1), uint32_t(Area.Col2),
                                  uint32_t(Area.Row2));
}

UnicodeString TXLSName::Decode(bool saveToFile) const {
    return FParent->FFormulas->DecodeFormula(nullptr, -1, Ptgs.get(), PtgsSz, saveToFile);
}

// The text for the file. Simple names are built from Area, a lost sheet gives "#REF!", and the
// rest is decoded from the tokens in the form for saving.
UnicodeString TXLSName::GetContent() const {
    switch (SimpleName) {
    case xsntRef:
    case xsntArea:
        return SimpleText();
    case xsntError:
        return u"#REF!";
    default:
        // A definition that never compiled (an external reference, say) is
        // written back as it was read.
        if (!Ptgs || PtgsSz <= 0 || !FParent) return XLSPrefixNewerFunctions(Content);
        return Decode(true);
    }
}

// Follows the same cases as GetContent with two differences: tokens are decoded in the form not
// meant for saving, and a definition that never compiled gives an empty string instead of its
// original text.
UnicodeString TXLSName::GetDefinition() const {
    switch (SimpleName) {
    case xsntRef:
    case xsntArea:
        return SimpleText();
    case xsntError:
        return u"#REF!";
    default:
        if (!Ptgs || PtgsSz <= 0) return {};
        return Decode(false);
    }
}

bool TXLSName::Hit(int32_t sheetIndex, int32_t col, int32_t row) const {
    // Names defined by a formula or constant, and names whose sheet is gone, have no usable area
    // and never hit.
    if ((SimpleName != xsntRef && SimpleName != xsntArea) || sheetIndex != Area.SheetIndex)
        return false;
    if (SimpleName == xsntRef) return col == GetCol1() && row == GetRow1();
    // Both corners belong to the area.
    return col >= GetCol1() && col <= GetCol2() && row >= GetRow1() && row <= GetRow2();
}

void TXLSName::SetName(const UnicodeString& text) {
    // Find sees workbook-wide names only, so a name local to some sheet does not block the new
    // text.
    if (FParent->Find(text)) {
        FParent->FManager->FErrors->Error(text, kErrNameDefined);
        return;
    }
    TXc12DefinedName::SetName(text);
    // Lookup by name would otherwise go on working with the old text.
    FParent->HashValid = false;
}

// ---- the list ------------------------------------------------------------------------------

void TXLSNames::Error(const UnicodeString& text, int32_t code) const {
    FManager->FErrors->Error(text, code);
}

TXLSName* TXLSNames::Items(int32_t index) const {
    // The cast is unchecked and relies on the list holding TXLSName entries only.
    return static_cast<TXLSName*>(GetItems(index));
}

TXLSName* TXLSNames::DoAdd(const UnicodeString& name, const UnicodeString& definition,
                           int32_t localSheetId) {
    if (Trimmed(name).empty()) {
        Error(u"", kErrNameEmpty);
        return nullptr;
    }
    // A workbook-wide name blocks every new name of the same text, while a local one blocks only
    // its own sheet. With localSheetId 2, the same name local to sheet 1 is no obstacle.
    if ((localSheetId >= 0 && FindIdInSheet(name, localSheetId) >= 0) || Find(name)) {
        Error(name, kErrNameDefined);
        return nullptr;
    }
    auto* entry = static_cast<TXLSName*>(TXc12DefinedNames::Add(name, localSheetId));
    // Must come before SetDefinition, because Compile reaches the formula handler and the error
    // manager through FParent.
    entry->FParent = this;
    // When encoding yields no tokens the error is reported, but the entry stays in the list and is
    // returned with its text in Content. A non-null result therefore does not mean that the
    // definition compiled.
    entry->SetDefinition(definition);
    return entry;
}

TXLSName* TXLSNames::Add(const UnicodeString& name, const UnicodeString& definition,
                         int32_t localSheetId) {
    return DoAdd(name, definition, localSheetId);
}

TXLSName* TXLSNames::Add(const UnicodeString& name, const UnicodeString& definition,
                         const UnicodeString& sheetName) {
    // Here the sheet is the scope of the name: it becomes local to that sheet. In the overloads
    // with cell coordinates the sheet is only what the name refers to, and the name is
    // workbook-wide.
    int32_t sheet = FManager->FWorksheets->Find(sheetName);
    if (sheet < 0) {
        Error(sheetName, kErrUnknownSheet);
        return nullptr;
    }
    return DoAdd(name, definition, sheet);
}

TXLSName* TXLSNames::Add(const UnicodeString& name, const UnicodeString& sheetName, int32_t col,
                         int32_t row) {
    // Checked first so that a wrong sheet is reported under its own name and not as a formula
    // error.
    if (FManager->FWorksheets->Find(sheetName) < 0) {
        Error(sheetName, kErrUnknownSheet);
        return nullptr;
    }
    return DoAdd(name, sheetName + u"!" + ColRowToRefStr(col, row, true, true), -1);
}

TXLSName* TXLSNames::Add(const UnicodeString& name, const UnicodeString& sheetName, int32_t col1,
                         int32_t row1, int32_t col2, int32_t row2) {
    if (FManager->FWorksheets->Find(sheetName) < 0) {
        Error(sheetName, kErrUnknownSheet);
        return nullptr;
    }
    return DoAdd(
        name, sheetName + u"!" + AreaToRefStr(col1, row1, col2, row2, true, true, true, true), -1);
}

TXLSName* TXLSNames::Find(const UnicodeString& name) {
    int32_t index = FindId(name, -1);
    if (index < 0) return nullptr;
    TXLSName* entry = Items(index);
    // The lookup can land on a deleted or sheet-local entry; both count as not found, so callers
    // get live workbook-wide names only.
    return entry->Deleted || entry->LocalSheetId >= 0 ? nullptr : entry;
}

TXLSName* TXLSNames::Hit(int32_t sheetIndex, int32_t col, int32_t row) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->Hit(sheetIndex, col, row)) return Items(i);
    return nullptr;
}

void TXLSNames::ToStrings(int32_t sheetId, std::vector<UnicodeString>& list,
                          std::vector<TXLSName*>* objects) const {
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        // Keeps workbook-wide names and those local to sheetId; a sheetId of -1 therefore lists
        // the workbook-wide ones alone.
        if (entry->LocalSheetId >= 0 && entry->LocalSheetId != sheetId) continue;
        list.push_back(entry->Name);
        // Grows in step with list, so when both start empty the same index gives a name's text and
        // its object.
        if (objects) objects->push_back(entry);
    }
}

void TXLSNames::DumpNames(std::vector<UnicodeString>& list) const {
    const TXc12DataWorksheets& sheets = *FManager->FWorksheets;
    for (int32_t i = 0; i < Count(); ++i) {
        const TXLSName* entry = Items(i);
        // One line per name, such as "Rate","Sheet1!$B$2","Workbook". A local name shows its sheet
        // instead, or ? when its sheet index is past the last sheet.
        UnicodeString where = u"Workbook";
        if (entry->LocalSheetId >= 0)
            where = entry->LocalSheetId < sheets.Count()
                        ? sheets.GetItems(entry->LocalSheetId)->Name
                        : UnicodeString(u"?");
        list.push_back(u"\"" + entry->Name + u"\",\"" + entry->GetDefinition() + u"\",\"" + where +
                       u"\"");
    }
}

// ---- workbook-internal operations ----------------------------------------------------------

void TXLSNames_Int::AfterRead() {
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        // Set even for deleted entries, and before Compile, which depends on it.
        entry->FParent = this;
        if (entry->Deleted) continue;
        // Any other definition the engine can not compile keeps its text
        // too; the reason went to the error manager, naming the name.
        UnicodeString place = u"the defined name \"" +
                              (entry->BuiltIn != bnNone ? Xc12BuiltInNameText(entry->BuiltIn)
                                                        : entry->Name) +
                              u"\"";
        if (entry->LocalSheetId >= 0 && entry->LocalSheetId < FManager->FWorksheets->Count())
            place += u" of sheet \"" + FManager->FWorksheets->GetItems(entry->LocalSheetId)->Name +
                     u"\"";
        // Lives until the end of this pass of the loop, so that errors from either Compile below
        // are tied to this name.
        const TXLSErrorPlace at(*FManager->FErrors, place);
        // A reference into another workbook compiles against the file's
        // links; one to a workbook the file has no link to keeps its text
        // and is written back unchanged, which is no fault of the file.
        if (RefersToOtherWorkbook(*FManager->FErrors, entry->Content)) {
            TXLSErrorsIgnored quiet(*FManager->FErrors);
            try {
                entry->Compile();
            } catch (const VURORException&) {
                // Drops the tokens but not Content, which GetContent then returns as the text to
                // save.
                entry->ClearDefinition();
            }
            continue;
        }
        try {
            entry->Compile();
        } catch (const VURORException&) {
            // Caught inside the loop, so that one bad definition does not keep the remaining names
            // from being compiled.
            entry->ClearDefinition();
        }
    }
}

void TXLSNames_Int::AdjustSheetIndex(int32_t sheetIndex, int32_t count) {
    // The sign picks the direction: a count of -2 at sheet 1 deletes sheets 1 and 2, a count of 2
    // inserts two sheets before sheet 1.
    if (count < 0)
        AdjustSheetDelete(sheetIndex, -count);
    else
        AdjustSheetInsert(sheetIndex, count);
}

void TXLSNames_Int::AdjustSheetInsert(int32_t sheetIndex, int32_t count) {
    if (count <= 0) return;
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        if (entry->Deleted) continue;
        // The tokens move for every kind, so that a simple name read again
        // from its tokens after a row edit names the right sheet.
        if (entry->Ptgs && entry->PtgsSz > 0)
            FFormulas->AdjustSheetIndex(entry->Ptgs.get(), entry->PtgsSz, sheetIndex, count);
        if ((entry->SimpleName == xsntRef || entry->SimpleName == xsntArea) &&
            entry->Area.SheetIndex >= sheetIndex) {
            entry->Area.SheetIndex += count;
            // Pushed past the highest sheet index allowed in tokens, the reference is lost for
            // good: Update keeps xsntError, and the name reads "#REF!" until it gets a new
            // definition.
            if (entry->Area.SheetIndex > XLS_PTGS_MAX_SHEET) {
                entry->Area.SheetIndex = -1;
                entry->SimpleName = xsntError;
            }
        }
        // Workbook-wide names hold a negative id and stay below any valid sheetIndex, so they are
        // not shifted.
        if (entry->LocalSheetId >= sheetIndex) entry->LocalSheetId += count;
    }
    // Local names are looked up by sheet as well, and those sheet numbers may just have changed.
    HashValid = false;
}

void TXLSNames_Int::AdjustSheetDelete(int32_t sheetIndex, int32_t count) {
    if (count <= 0) return;
    // Deleting 2 sheets at index 1 gives end = 3: references to sheets 1 and 2 are lost, one to
    // sheet 3 becomes 1, and one to sheet 0 stays.
    const int32_t end = sheetIndex + count; // first sheet after the deleted ones
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        if (entry->Deleted) continue;
        if (entry->LocalSheetId >= sheetIndex && entry->LocalSheetId < end) {
            // Marked and not erased, so the other names keep their positions in the list. Its
            // tokens need no adjusting, as later edits skip deleted names.
            entry->Deleted = true;
            continue;
        }
        // Tokens and Area must shift by the same count, or the next Update would bring back a
        // different sheet.
        if (entry->Ptgs && entry->PtgsSz > 0)
            FFormulas->AdjustSheetIndex(entry->Ptgs.get(), entry->PtgsSz, sheetIndex, -count);
        if ((entry->SimpleName == xsntRef || entry->SimpleName == xsntArea) &&
            entry->Area.SheetIndex >= sheetIndex) {
            if (entry->Area.SheetIndex < end) {
                entry->Area.SheetIndex = -1;
                entry->SimpleName = xsntError;
            } else {
                entry->Area.SheetIndex -= count;
            }
        }
        // Ids within the deleted range were dealt with above, so only sheets behind it are left to
        // close the gap.
        if (entry->LocalSheetId >= end) entry->LocalSheetId -= count;
    }
    HashValid = false;
}

void TXLSNames_Int::AdjustRowsChanged(int32_t sheetIndex, int32_t row, int32_t delta) {
    if (delta == 0) return;
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        if (entry->Deleted || !entry->Ptgs || entry->PtgsSz <= 0) continue;
        FFormulas->AdjustCellRowsChanged1d(entry->Ptgs.get(), entry->PtgsSz, sheetIndex, row,
                                           delta);
        // Reads Area back from the shifted tokens. A name already lost to a sheet edit stays
        // "#REF!".
        entry->Update();
    }
}

void TXLSNames_Int::AdjustTables(const TXLSTableEdit& edit) {
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        if (entry->Deleted || !entry->Ptgs || entry->PtgsSz <= 0) continue;
        // Works on a copy because the edit may change the length of the tokens, while the name's
        // own buffer has a fixed size.
        std::vector<uint8_t> ptgs(entry->Ptgs.get(), entry->Ptgs.get() + entry->PtgsSz);
        // A name has no sheet of its own: its tables are named with theirs.
        if (!TXLSFormulaHandler::AdjustTables(ptgs, -1, edit)) continue;
        // Buffer and size are replaced together, and only after a real change; Update needs both
        // to agree.
        entry->Ptgs = Xc12CopyPtgs(ptgs.data(), int32_t(ptgs.size()));
        entry->PtgsSz = int32_t(ptgs.size());
        entry->Update();
    }
}

void TXLSNames_Int::AdjustColumnsChanged(int32_t sheetIndex, int32_t col, int32_t delta) {
    if (delta == 0) return;
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        if (entry->Deleted || !entry->Ptgs || entry->PtgsSz <= 0) continue;
        FFormulas->AdjustCellColsChanged1d(entry->Ptgs.get(), entry->PtgsSz, sheetIndex, col,
                                           delta);
        // Without this, Hit and GetDefinition would still use the columns from before the edit.
        entry->Update();
    }
}

void TXLSNames_Int::AdjustMoved(int32_t sheetIndex, const TXLSCellArea& block, int32_t deltaCol,
                                int32_t deltaRow) {
    for (int32_t i = 0; i < Count(); ++i) {
        TXLSName* entry = Items(i);
        if (entry->Deleted || !entry->Ptgs || entry->PtgsSz <= 0) continue;
        // Both offsets are applied in one call, so Area is read again only once, when the tokens
        // are final.
        FFormulas->AdjustCellMoved(entry->Ptgs.get(), entry->PtgsSz, sheetIndex, false, block,
                                   deltaCol, deltaRow);
        entry->Update();
    }
}
