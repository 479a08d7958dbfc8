// The chart sheets and dialog sheets of the xlsx reader. A chart sheet part
// is read into its sheet model: its properties, views, protection, custom
// views, margins, page setup (with its printer settings), header and footer,
// web publishing items, and the drawing that holds its chart (the chart's
// own parts stay as read, under the drawing written anew). A dialog sheet
// part is read to report what it holds that is not a dialog sheet's; the
// part stays as it was, with every part it names, and is written back so.
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSReadXLSX5.h"

namespace x = xpgParserXLSX;

void TXLSReadXLSX::ReadChartSheet(const UnicodeString& rId) {
    std::unique_ptr<TStream> stream = Package().OpenAndReadChartSheet(rId);
    x::TCT_Chartsheet& cs = FXML->GetChartsheet();
    TXc12DataWorksheet& sheet = *FCurrSheet;
    try {
        FXML->LoadFromStream(*stream);
        ReadChartSheetFeatures(cs);
        if (cs.FDrawing.Available() && SheetPartExists(u"drawing", cs.FDrawing.FR_Id))
            ReadDrawing(cs.FDrawing.FR_Id);
        if (cs.FLegacyDrawing.Available() &&
            SheetPartExists(u"vmlDrawing", cs.FLegacyDrawing.FR_Id))
            ReadVmlDrawing(cs.FLegacyDrawing.FR_Id);
        if (cs.FLegacyDrawingHF.Available()) {
            sheet.LegacyDrawingHFRId = cs.FLegacyDrawingHF.FR_Id;
            const TOPCItem* hf = Package().FCurrSheet->Find(sheet.LegacyDrawingHFRId);
            const TOPCItem* notes = cs.FLegacyDrawing.Available()
                                        ? Package().FCurrSheet->Find(cs.FLegacyDrawing.FR_Id)
                                        : nullptr;
            sheet.LegacyDrawingHFInVml =
                hf && notes && hf->AbsoluteTarget() == notes->AbsoluteTarget();
        }
        if (cs.FPicture.Available() && SheetPartExists(u"image", cs.FPicture.FR_Id))
            sheet.PictureRId = cs.FPicture.FR_Id;
        ReadExtensions(cs.FExtLst, sheet.ExtLst);
    } catch (...) {
        cs.Clear();
        throw;
    }
    cs.Clear();
    stream.reset();
    Package().CloseSheet();
}

void TXLSReadXLSX::ReadDialogSheet(const TXc12DataWorksheet& sheet) {
    // The kept part, read into a document of its own: its elements are
    // checked and what a dialog sheet does not hold is reported.
    const TXLSSavedFileDataList& kept = FManager->FFileData->FSavedWorkbook;
    for (int i = 0; i < kept.Count(); ++i) {
        const TXLSSavedFileData& part = *kept.Items(i);
        if (part.FId != sheet.RId || !part.FData) continue;
        std::unique_ptr<x::TXPGDocXLSX> doc = NewDocument();
        part.FData->SetPosition(0);
        try {
            doc->LoadFromStream(*part.FData);
        } catch (const std::exception& e) {
            HandleParseError(u"Sheet \"" + sheet.Name + u"\": the dialog sheet is kept as read: " +
                             win::utf8_to_wide(e.what()));
        }
        part.FData->SetPosition(0);
        return;
    }
}
