// The workbook's calculation and display options and its window data, bound
// to the current model root on every use (a read replaces it).
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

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
