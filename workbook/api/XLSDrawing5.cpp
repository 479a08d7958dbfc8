// Picture insertion: the image store holds the picture, the drawing anchors
// it by walking pixel widths and heights from its start cell.
#include "workbook/api/XLSDrawing5.h"

#include <algorithm>
#include <cmath>

#include "platform/win/code_page.h"
#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook/model/Xc12Manager5.h"

using namespace xpgParseDrawing;

int64_t XLSPixelsToEMU(int32_t pixelsPerInch, int64_t pixels) {
    return pixels * 914400 / pixelsPerInch;
}

int64_t XLSEMUToPixels(int32_t pixelsPerInch, int64_t emu) {
    return emu * pixelsPerInch / 914400;
}

TXLSDrawing::TXLSDrawing(TXc12Manager* manager, TXc12DataWorksheet* sheet, TXLSColumns* columns,
                         TXLSRows* rows)
    : FManager(manager), FSheet(sheet), FColumns(columns), FRows(rows) {}

TXPGDocXLSXDrawing* TXLSDrawing::Document() {
    if (!FSheet) return nullptr;
    if (!FSheet->Drawing)
        FSheet->Drawing = std::make_unique<TXPGDocXLSXDrawing>(FManager->FGrManager.get());
    return dynamic_cast<TXPGDocXLSXDrawing*>(FSheet->Drawing.get());
}

TXLSDrawing::~TXLSDrawing() {
    // The image store goes with the model root; give references back only
    // while it is there.
    if (FManager->FGrManager) ReleaseImages();
}

void TXLSDrawing::ReleaseImages() {
    for (auto& image : FImages)
        if (image->Image) FManager->FGrManager->FImages->Delete(image->Image);
    FImages.clear();
    FMaxShapeId = 1000;
}

void TXLSDrawing::Clear() {
    ReleaseImages();
    if (FSheet && FSheet->Drawing)
        if (auto* doc = dynamic_cast<TXPGDocXLSXDrawing*>(FSheet->Drawing.get()))
            doc->GetWsDr().Clear();
}

namespace {

// A two-cell anchor holding the picture: its markers, its id, name and
// description, a locked aspect ratio, its image stretched over a rectangle.
TCT_TwoCellAnchor* AnchorPicture(TXPGDocXLSXDrawing& doc, const TXLSDrawingImage& picture) {
    TCT_TwoCellAnchor* anchor = doc.GetWsDr().FEG_Anchor.AddTwoCell();
    auto marker = [](TCT_Marker_Pos& m, const TXLSAnchorMarker& from) {
        m.FCol = from.Col;
        m.FColOff = int32_t(std::min<int64_t>(from.ColOff, INT32_MAX));
        m.FRow = from.Row;
        m.FRowOff = int32_t(std::min<int64_t>(from.RowOff, INT32_MAX));
    };
    marker(anchor->FFrom, picture.From);
    marker(anchor->FTo, picture.To);
    TCT_Picture* pic = anchor->FEG_ObjectChoices.Create_Pic();
    pic->Clear();
    TCT_PictureNonVisual* nv = pic->Create_NvPicPr();
    xpgParseDrawingCommon::TCT_NonVisualDrawingProps* props = nv->Create_CNvPr();
    props->FId = picture.Id;
    props->FName = picture.Name;
    props->FDescr = picture.Descr;
    nv->Create_CNvPicPr()->Create_A_PicLocks()->FNoChangeAspect = true;
    xpgParseDrawingCommon::TCT_BlipFillProperties* fill = pic->Create_BlipFill();
    fill->Create_Blip()->FImage = picture.Image;
    fill->FA_EG_FillModeProperties.Create_Stretch();
    pic->Create_SpPr()->FA_EG_Geometry.Create_PrstGeom()->FPrst = xpgParseDrawingCommon::ststRect;
    return anchor;
}

} // namespace

TXLSDrawingImage* TXLSDrawing::InsertImage(const UnicodeString& name, TStream& stream, int32_t col,
                                           int32_t row, double colOffset, double rowOffset,
                                           double scale) {
    TXc12GraphicImage* image = FManager->FGrManager->FImages->LoadFromStream(stream, name);
    return Sized(image, scale, col, row, colOffset, rowOffset);
}

TXLSDrawingImage* TXLSDrawing::InsertImage(const std::string& fileName, int32_t col, int32_t row,
                                           double colOffset, double rowOffset, double scale) {
    TXc12GraphicImage* image = FManager->FGrManager->FImages->LoadFromFile(fileName);
    return Sized(image, scale, col, row, colOffset, rowOffset);
}

TXLSDrawingImage* TXLSDrawing::Sized(TXc12GraphicImage* image, double scale, int32_t col,
                                     int32_t row, double colOffset, double rowOffset) {
    if (!image) throw VURORException("Image file is not valid");
    try {
        return DoInsertImage(image, XLSRoundEven(image->FWidth * scale),
                             XLSRoundEven(image->FHeight * scale), col, row, colOffset, rowOffset);
    } catch (...) {
        FManager->FGrManager->FImages->Delete(image);
        throw;
    }
}

TXLSDrawingImage* TXLSDrawing::DoInsertImage(TXc12GraphicImage* image, int32_t width,
                                             int32_t height, int32_t col, int32_t row,
                                             double colOffset, double rowOffset) {
    if (col < 0 || col > XLS_MAXCOL || row < 0 || row > XLS_MAXROW)
        throw VURORException("Picture position outside the sheet");
    colOffset = std::clamp(colOffset, 0.0, 1.0);
    rowOffset = std::clamp(rowOffset, 0.0, 1.0);
    int32_t ppiX = 96, ppiY = 96;
    FManager->FStyleSheet->PixelsPerInchXY(ppiX, ppiY);
    int64_t x0 = XLSRoundEven(FColumns->GetItems(col)->GetPixelWidth() * colOffset);
    int64_t y0 = XLSRoundEven(FRows->GetItems(row)->GetPixelHeight() * rowOffset);
    x0 = std::min<int64_t>(x0, width);
    y0 = std::min<int64_t>(y0, height);
    auto picture = std::make_unique<TXLSDrawingImage>();
    picture->From = {col, XLSPixelsToEMU(ppiX, x0), row, XLSPixelsToEMU(ppiY, y0)};
    int64_t w = width + x0, h = height + y0;
    for (int32_t px; col < XLS_MAXCOL && w - (px = FColumns->GetItems(col)->GetPixelWidth()) >= 0;
         ++col)
        w -= px;
    for (int32_t px; row < XLS_MAXROW && h - (px = FRows->GetItems(row)->GetPixelHeight()) >= 0;
         ++row)
        h -= px;
    picture->To = {col, XLSPixelsToEMU(ppiX, w), row, XLSPixelsToEMU(ppiY, h)};
    picture->Image = image;
    picture->Id = ++FMaxShapeId;
    picture->Name = u"Picture " + win::utf8_to_wide(std::to_string(picture->Id));
    picture->Descr = image->FDescr;
    if (TXPGDocXLSXDrawing* doc = Document()) picture->Anchor = AnchorPicture(*doc, *picture);
    FImages.push_back(std::move(picture));
    return FImages.back().get();
}
