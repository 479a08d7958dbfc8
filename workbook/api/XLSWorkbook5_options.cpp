// The workbook's calculation and display options and its window data, bound
// to the current model root on every use (a read replaces it).
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"

// Gives access to settings kept in the model root and runs a text search across the sheets. The
// options and window objects are made once and kept, but their pointers into the root are set anew
// by each getter call, so after a read they are stale until the getter is called again. The other
// properties go straight to the root, its style sheet or the formula handler. The search keeps its
// place in FCurrFindSheet, which BeginFindText must reset first.
TXLSOptionsDialog* TXLSWorkbook::GetOptionsDialog() {
    if (!FOptionsDialog) FOptionsDialog = std::make_unique<TXLSOptionsDialog>();
    FOptionsDialog->FCalcPr = &FManager->FWorkbook->CalcPr;
    FOptionsDialog->FWorkbookPr = &FManager->FWorkbook->WorkbookPr;
    return FOptionsDialog.get();
}

TXLSWorkbookData* TXLSWorkbook::GetWorkbookData() {
    if (!FWorkbookData) FWorkbookData = std::make_unique<TXLSWorkbookData>();
    FWorkbookData->FBookViews = &FManager->FWorkbook->BookViews;
    return FWorkbookData.get();
}

int32_t TXLSWorkbook::GetSelectedTab() {
    return GetWorkbookData()->GetSelectedTab();
}

void TXLSWorkbook::SetSelectedTab(int32_t value) {
    GetWorkbookData()->SetSelectedTab(value);
}

// ---- workbook properties ----

bool TXLSWorkbook::GetBackup() const {
    return FManager->FWorkbook->WorkbookPr.BackupFile;
}

void TXLSWorkbook::SetBackup(bool value) {
    FManager->FWorkbook->WorkbookPr.BackupFile = value;
}

bool TXLSWorkbook::GetRefreshAll() const {
    return FManager->FWorkbook->WorkbookPr.RefreshAllConnections;
}

void TXLSWorkbook::SetRefreshAll(bool value) {
    FManager->FWorkbook->WorkbookPr.RefreshAllConnections = value;
}

UnicodeString TXLSWorkbook::GetUserName() const {
    return FManager->FWorkbook->UserName;
}

void TXLSWorkbook::SetUserName(const UnicodeString& value) {
    FManager->FWorkbook->UserName = value;
}

// The flag lives in the formula handler, so it is lost when BindFormulas makes a new one;
// Calculate clears it.
bool TXLSWorkbook::GetFormulasUncalced() const {
    return FFormulas->FormulasUncalced;
}

void TXLSWorkbook::SetFormulasUncalced(bool value) {
    FFormulas->FormulasUncalced = value;
}

TXc12Font* TXLSWorkbook::GetFont() const {
    return FManager->FStyleSheet->FFonts->GetDefaultFont();
}

TXc12DocProps* TXLSWorkbook::GetDocProps() const {
    return FManager->FDocProps.get();
}

uint32_t TXLSWorkbook::GetPalette(int32_t index) const {
    return FManager->FStyleSheet->Colors().IndexColor(index);
}

void TXLSWorkbook::SetPalette(int32_t index, uint32_t colorref) {
    // An index outside 0 to XC12_PALETTE_SIZE - 1 is ignored and does not mark the palette as
    // changed.
    if (index < 0 || index >= XC12_PALETTE_SIZE) return;
    FManager->FStyleSheet->Colors().SetIndexColor(index, colorref);
    FManager->FPaletteChanged = true;
}

// ---- text search over the sheets ----

void TXLSWorkbook::BeginFindText() {
    for (auto& sheet : FItems)
        sheet->BeginFindText();
    FCurrFindSheet = 0;
}

// A hit leaves FCurrFindSheet where it is, so the next call goes on in the same sheet. Only a
// sheet without a further hit moves it on: with three sheets it ends at 3, and calls then return
// false until BeginFindText.
bool TXLSWorkbook::FindText(const UnicodeString& text, bool caseInsensitive) {
    while (FCurrFindSheet >= 0 && FCurrFindSheet < Count()) {
        if (FItems[size_t(FCurrFindSheet)]->FindText(text, caseInsensitive)) return true;
        ++FCurrFindSheet;
    }
    return false;
}

void TXLSWorkbook::GetFindData(int32_t& sheet, int32_t& col, int32_t& row, int32_t& textPos,
                               UnicodeString& text) {
    // Meaningful only after FindText returned true; once the search has run out, FCurrFindSheet
    // equals Count() and names no sheet.
    GetItems(FCurrFindSheet)->GetFindData(col, row, textPos, text);
    sheet = FCurrFindSheet;
}
