#pragma once
// The workbook's pictures as VCL bitmaps: the bitmap maker that the image
// store's CreateBitmap uses. A JPEG picture is decoded by the JPEG image, a
// PNG picture by the PNG image, and either is assigned to a new bitmap; an
// EMF picture is played by the metafile and drawn onto a new (white) bitmap
// of its size at the origin. Other pictures (WMF, GIF) give no bitmap.
//
// Nothing of the report asks for bitmaps of its workbook's pictures; a caller
// that wants them installs the maker (Install) for the process.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/vcl/graphics/images.h"
#include "platform/vcl/graphics/metafile.h"
#include "workbook/model/Xc12Graphics.h"

namespace exporter {

// A workbook picture decoded into a VCL bitmap.
class WorkbookBitmap : public TXc12Bitmap {
public:
    explicit WorkbookBitmap(std::unique_ptr<TBitmap> bitmap) : bitmap_(std::move(bitmap)) {}
    int32_t Width() const override { return bitmap_->Width(); }
    int32_t Height() const override { return bitmap_->Height(); }
    uint32_t Pixel(int32_t x, int32_t y) const override;
    // The VCL bitmap itself.
    TBitmap& Bitmap() { return *bitmap_; }

private:
    std::unique_ptr<TBitmap> bitmap_;
};

class WorkbookBitmaps : public TXc12BitmapMaker {
public:
    std::unique_ptr<TXc12Bitmap> MakeBitmap(TXc12ImageType type, const uint8_t* bytes,
                                            size_t size) const override;
    // Makes the one shared maker the image store's.
    static void Install();
};

} // namespace exporter
