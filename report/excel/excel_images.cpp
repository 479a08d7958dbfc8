// The report workbook's view pictures: the host's pictures of the template's
// view preset, scaled and combined into one picture (in one row, or two by
// two on a sheet of their own), placed at the top left of the report sheet or
// of the views sheet.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/vcl/graphics/images.h"
#include "plugin_sdk/vcl/screenshot.h"
#include "report/excel/excel.h"
#include "report/objects/info.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/api/XLSWorkbook5.h"

namespace exporter {

vcl_qv::View exporterViewToApiView(View view) {
    switch (view) {
    case View::Default:
        return vcl_qv::View::Default;
    case View::Isometric:
        return vcl_qv::View::Isometric;
    case View::Facades:
        return vcl_qv::View::Facades;
    case View::Oblique:
        return vcl_qv::View::Oblique;
    default:
        return vcl_qv::View::Current;
    }
}

void Excel::createViewImages() {
    if (!templ->addView) return;
    viewImages = vcl_qv::GetView(objectsInfo.getPluginId(), exporterViewToApiView(templ->view));
    createViewPicture();
}

void Excel::createViewPicture() {
    viewPicture.reset();
    // Without a picture from the host there is nothing to show.
    if (viewImages.empty()) return;
    const double scale = getViewImageScale();
    const auto [width, height] = getViewImageSize();
    if (width <= 0 || height <= 0) return;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(width, height);
    const bool twoByTwo = templ->viewsOnSeparateSheet && viewImages.size() > 2;
    int32_t x = 0, y = 0;
    for (size_t i = 0; i < viewImages.size(); ++i) {
        const TPngImage& image = *viewImages[i];
        const TRect rect{x, y, x + int32_t(image.Width() * scale),
                         y + int32_t(image.Height() * scale)};
        bitmap.Canvas()->StretchDraw(rect, image);
        if (i == 1 && twoByTwo) {
            x = 0;
            y = rect.Bottom;
        } else {
            x = rect.Right;
        }
    }
    viewPicture = std::make_unique<TPngImage>();
    viewPicture->SetImage(bitmap.Image());
}

double Excel::getViewImageScale() const {
    if (!templ->viewsOnSeparateSheet) return 0.4;
    switch (viewImages.size()) {
    case 0:
    case 1:
        return 1.0;
    case 2:
        return 0.7;
    default:
        return 0.5;
    }
}

std::pair<int32_t, int32_t> Excel::getViewImageSize() const {
    if (viewImages.empty()) return {0, 0};
    const double scale = getViewImageScale();
    const double w0 = viewImages.front()->Width(), h0 = viewImages.front()->Height();
    if (templ->viewsOnSeparateSheet && viewImages.size() > 2)
        return {int32_t(w0 * scale * 2), int32_t(h0 * scale * 2)};
    return {int32_t(w0 * scale * double(viewImages.size())), int32_t(h0 * scale)};
}

void Excel::exportImages() {
    if (!templ->addView) return;
    if (templ->viewsOnSeparateSheet) {
        sheet = workbook->Add();
        sheet->SetName(getText("text.Views"));
    }
    if (viewPicture) exportImage(*viewPicture, 0, 0, 1.0);
}

void Excel::exportImage(const TPngImage& image, int32_t column, int32_t row, double scale) {
    TMemoryStream stream(image.SaveToBytes());
    sheet->GetDrawing()->InsertImage(u"Image.png", stream, column, row, 0.0, 0.0, scale);
}

} // namespace exporter
