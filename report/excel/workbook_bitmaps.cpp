/*
 * Decodes the bytes of a workbook picture into a VCL bitmap and wraps it for the workbook model,
 * which reaches this code through the maker that Install registers.
 */
#include "report/excel/workbook_bitmaps.h"

#include <string_view>

namespace exporter {

uint32_t WorkbookBitmap::Pixel(int32_t x, int32_t y) const {
    return bitmap_->Image().pixel(x, y);
}

// Null stands for no bitmap: another picture type, a picture that is empty after loading, or an
// EVclError while loading or drawing. Other exceptions reach the caller.
std::unique_ptr<TXc12Bitmap> WorkbookBitmaps::MakeBitmap(TXc12ImageType type, const uint8_t* bytes,
                                                         size_t size) const {
    if (type == x12itEMF) {
        // The metafile drawn onto a new bitmap at its origin.
        try {
            TMetafile metafile;
            metafile.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes), size));
            auto bitmap = std::make_unique<TBitmap>();
            // The size is set before drawing, because a new bitmap has no pixels for the metafile
            // to land on.
            bitmap->SetSize(metafile.Width(), metafile.Height());
            bitmap->Canvas()->Draw(0, 0, metafile);
            return std::make_unique<WorkbookBitmap>(std::move(bitmap));
        } catch (const EVclError&) {
            return nullptr; // records that do not play
        }
    }
    std::unique_ptr<TGraphic> picture;
    if (type == x12itJPEG)
        picture = std::make_unique<TJPEGImage>();
    else if (type == x12itPNG)
        picture = std::make_unique<TPngImage>();
    else
        return nullptr;
    try {
        picture->LoadFromBytes(std::string_view(reinterpret_cast<const char*>(bytes), size));
        if (picture->Empty()) return nullptr;
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->Assign(*picture);
        return std::make_unique<WorkbookBitmap>(std::move(bitmap));
    } catch (const EVclError&) {
        return nullptr; // bytes that do not decode
    }
}

void WorkbookBitmaps::Install() {
    // Static, so the address handed over outlives this call and repeated calls pass the same
    // maker.
    static const WorkbookBitmaps maker;
    Xc12SetBitmapMaker(&maker);
}

} // namespace exporter
