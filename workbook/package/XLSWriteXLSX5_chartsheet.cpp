// The chart sheets of the xlsx writer: a chart sheet is written as
// "xl/chartsheets/sheetN.xml", N its position among all sheets, after the
// parts kept for it, its drawing (whose chart goes back as it was read) and
// its VML drawing; the part holds its properties, views, protection, custom
// views, margins, page setup, header and footer and web publishing items.
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace x = xpgParserXLSX;

void TXLSWriteXLSX::WarnCellsNotSaved(const TXc12DataWorksheet& sheet, const char16_t* kind) {
    // A chart or dialog sheet holds no cells: those written into its cell
    // store are not in the file, and the caller is told so.
    if (!sheet.Cells || !FManager->FErrors || sheet.Cells->CalcDimensions()) return;
    FManager->FErrors->Warning(u"sheet \"" + sheet.Name + u"\", a " + kind + u": the cells " +
                                   CellAreaToAreaStr(sheet.GetDimension()) +
                                   u" written into it are not saved",
                               kErrCellValueRead);
}

void TXLSWriteXLSX::WriteChartSheet(int32_t index) {
    FCurrSheet = FManager->FWorksheets->GetItems(index);
    const TXc12DataWorksheet& sheet = *FCurrSheet;
    FOPCSheet = Package().CreateChartSheet(index + 1);
    WarnCellsNotSaved(sheet, u"chart sheet");
    FManager->FFileData->WriteUnusedDataSheet(sheet, FOPCSheet);

    x::TCT_Chartsheet& cs = FXML->GetChartsheet();
    cs.FDrawing.FR_Id = WriteDrawingPart(index);
    // A chart sheet has no comments part: the VML drawing alone.
    if (!sheet.VmlDrawing.Empty() || sheet.Comments.Count() > 0)
        cs.FLegacyDrawing.FR_Id = WriteVmlDrawing(FOPCSheet);
    WritePrinterSettings(sheet.PageSetup, cs.FPageSetup);
    SetRootAttributes(true);

    const TXc12SheetPr& pr = sheet.SheetPr;
    cs.FSheetPr.FPublished = pr.Published;
    cs.FSheetPr.FCodeName = pr.CodeName;
    if (pr.TabColor.ColorType != exctUnassigned) GetColor(pr.TabColor, cs.FSheetPr.FTabColor);

    for (int32_t i = 0; i < sheet.SheetViews.Count(); ++i) {
        const TXc12SheetView& v = *sheet.SheetViews.GetItems(i);
        x::TCT_ChartsheetView& e = *cs.FSheetViews.FSheetViewXpgList.Add();
        e.FTabSelected = v.TabSelected;
        e.FZoomScale = v.ZoomScale;
        e.FWorkbookViewId = v.WorkbookViewId;
        e.FZoomToFit = v.ZoomToFit;
        WriteExtensions(v.ExtLst, e.FExtLst);
    }
    if (sheet.SheetViews.Count() > 0)
        WriteExtensions(sheet.SheetViewsExtLst, cs.FSheetViews.FExtLst);

    // The contents flag of a chart sheet is the sheet flag of a worksheet's.
    cs.FSheetProtection.FPassword = sheet.SheetProtection.Password;
    cs.FSheetProtection.FContent = sheet.SheetProtection.Sheet;
    cs.FSheetProtection.FObjects = sheet.SheetProtection.Objects;

    for (int32_t i = 0; i < sheet.CustomSheetViews.Count(); ++i) {
        const TXc12CustomSheetView& v = *sheet.CustomSheetViews.GetItems(i);
        x::TCT_CustomChartsheetView& e = *cs.FCustomSheetViews.FCustomSheetViewXpgList.Add();
        e.FGuid = v.Guid;
        e.FScale = v.Scale;
        e.FState = uint8_t(v.State);
        e.FZoomToFit = v.ZoomToFit;
        WriteSheetPageMargins(v.PageMargins, e.FPageMargins);
        WriteCsPageSetup(v.PageSetup, e.FPageSetup);
        WritePrinterSettings(v.PageSetup, e.FPageSetup);
        WriteSheetHeaderFooter(v.HeaderFooter, e.FHeaderFooter);
    }

    WriteSheetPageMargins(sheet.PageMargins, cs.FPageMargins);
    WriteCsPageSetup(sheet.PageSetup, cs.FPageSetup);
    WriteSheetHeaderFooter(sheet.HeaderFooter, cs.FHeaderFooter);
    if (!sheet.PictureRId.empty()) cs.FPicture.FR_Id = sheet.PictureRId;
    if (sheet.LegacyDrawingHFInVml) {
        if (!cs.FLegacyDrawing.FR_Id.empty()) cs.FLegacyDrawingHF.FR_Id = cs.FLegacyDrawing.FR_Id;
    } else if (!sheet.LegacyDrawingHFRId.empty()) {
        cs.FLegacyDrawingHF.FR_Id = sheet.LegacyDrawingHFRId;
    }
    WriteWebPublishItems(sheet.WebPublishItems, cs.FWebPublishItems);
    WriteExtensions(sheet.ExtLst, cs.FExtLst);

    TStream* stream = Package().ItemCreateStream(FOPCSheet);
    FXML->SaveToStream(*stream, x::TCT_Chartsheet::StaticClass());
    Package().ItemCloseStream(FOPCSheet, stream);
    Package().ItemClose(FOPCSheet);
    cs.Clear();
}
