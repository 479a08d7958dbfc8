// The drawing part of a worksheet: the sheet's drawing document is written
// as "xl/drawings/drawingN.xml" under the sheet, and each picture's image as
// a media part under the drawing, once per save whatever the number of
// pictures that show it.
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/XLSWriteXLSX5.h"

void TXLSWriteXLSX::WriteDrawing(int32_t index, xpgParserXLSX::TCT_Worksheet& ws) {
    const UnicodeString id = WriteDrawingPart(index);
    if (!id.empty()) ws.FDrawing.FR_Id = id;
}

UnicodeString TXLSWriteXLSX::WriteDrawingPart(int32_t index) {
    auto* doc = dynamic_cast<xpgParseDrawing::TXPGDocXLSXDrawing*>(FCurrSheet->Drawing.get());
    if (!doc) return UnicodeString();
    // A drawing without anchors is written when the part read for it owns
    // parts kept as read (a chart): they go back with it.
    const TXLSSavedFileDataList* owned =
        FCurrSheet->DrawingPartName.empty()
            ? nullptr
            : FManager->FFileData->SavedOwnedBy(FCurrSheet->DrawingPartName);
    if (!doc->GetWsDr().HasData() && !(owned && owned->Count() > 0)) return UnicodeString();
    TOPC_XLSX& opc = Package();
    TOPCItem* item = opc.CreateDrawing(FOPCSheet, index + 1);
    // The images reach the package through the graphic manager while the
    // drawing is written; it lets go of the package afterwards, also when the
    // drawing fails.
    TXc12GraphicManager& graphics = *FManager->FGrManager;
    doc->FGrManager = &graphics;
    struct Release {
        TXc12GraphicManager& g;
        ~Release() { g.FXLSOPC = nullptr; }
    } release{graphics};
    graphics.FXLSOPC = &opc;
    // The root declares the namespaces its tables use, whatever the file
    // that was read declared.
    doc->FRoot.FRootAttributes.Clear();
    // The charts of a drawing read with the package stay as they were read,
    // under the ids the drawing's frames name; the images the drawing writes
    // take ids past them.
    if (!FCurrSheet->DrawingPartName.empty())
        FManager->FFileData->WriteUnusedDataOwnedBy(FCurrSheet->DrawingPartName, item);
    TMemoryStream stream;
    doc->SaveToStream(stream, false);
    stream.SetPosition(0);
    opc.ItemWrite(item, stream);
    opc.CloseDrawing();
    return item->GetId();
}
