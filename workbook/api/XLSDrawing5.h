#pragma once
// The drawing of one worksheet: pictures anchored between two cells. A
// picture goes into the workbook's image store once per content; its anchor
// starts in a cell, moved by offsets given as fractions of that cell, and its
// end cell is found by walking the sheet's column widths and row heights in
// pixels. Positions within a cell are kept in EMU (914400 per inch). Every
// object of one drawing gets an id of its own. Each picture becomes a
// two-cell anchor holding a picture in the sheet model's drawing document,
// which the package writer saves as the sheet's drawing part.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"

class TXc12Manager;
class TXc12DataWorksheet;
class TXc12GraphicImage;
namespace xpgParseDrawing {
class TXPGDocXLSXDrawing;
class TCT_TwoCellAnchor;
} // namespace xpgParseDrawing
class TXLSColumns;
class TXLSRows;
class TStream;

// A cell and an offset within it, in EMU.
struct TXLSAnchorMarker {
    int32_t Col = 0;
    int64_t ColOff = 0;
    int32_t Row = 0;
    int64_t RowOff = 0;
};

class TXLSDrawingImage {
public:
    TXLSAnchorMarker From;
    TXLSAnchorMarker To;
    TXc12GraphicImage* Image = nullptr; // one reference held in the image store
    int32_t Id = 0;                     // unique within the drawing
    UnicodeString Name;                 // "Picture %d" of the id
    UnicodeString Descr;                // the name the picture was loaded under
    // The anchor in the sheet's drawing document (owned by the document).
    xpgParseDrawing::TCT_TwoCellAnchor* Anchor = nullptr;
};

class TXLSDrawing {
public:
    TXLSDrawing(TXc12Manager* manager, TXc12DataWorksheet* sheet, TXLSColumns* columns,
                TXLSRows* rows);
    ~TXLSDrawing();
    TXLSDrawing(const TXLSDrawing&) = delete;
    TXLSDrawing& operator=(const TXLSDrawing&) = delete;

    // Loads the picture (type from its data and name) and anchors it at
    // (col, row) moved by the offsets (fractions 0..1 of that cell); its size
    // is the picture's pixel size times scale. A picture the store can not
    // take raises "Image file is not valid".
    TXLSDrawingImage* InsertImage(const UnicodeString& name, TStream& stream, int32_t col,
                                  int32_t row, double colOffset, double rowOffset, double scale);
    TXLSDrawingImage* InsertImage(const std::string& fileName, int32_t col, int32_t row,
                                  double colOffset, double rowOffset, double scale);
    // Anchors an image of the store with a size in pixels.
    TXLSDrawingImage* DoInsertImage(TXc12GraphicImage* image, int32_t width, int32_t height,
                                    int32_t col, int32_t row, double colOffset, double rowOffset);
    // Gives the images' references back to the store and empties the
    // sheet's drawing.
    void Clear();
    // The sheet's drawing document, made when asked for.
    xpgParseDrawing::TXPGDocXLSXDrawing* Document();

    int32_t ImageCount() const { return int32_t(FImages.size()); }
    TXLSDrawingImage* Images(int32_t index) const { return FImages.at(size_t(index)).get(); }
    // The highest object id in use (1000 for an empty drawing).
    int32_t MaxShapeId() const { return FMaxShapeId; }

private:
    void ReleaseImages();
    TXLSDrawingImage* Sized(TXc12GraphicImage* image, double scale, int32_t col, int32_t row,
                            double colOffset, double rowOffset);

    TXc12Manager* FManager;
    TXc12DataWorksheet* FSheet;
    TXLSColumns* FColumns;
    TXLSRows* FRows;
    int32_t FMaxShapeId = 1000;
    std::vector<std::unique_ptr<TXLSDrawingImage>> FImages;
};

// Pixels to EMU and back at the given pixels per inch (truncating).
int64_t XLSPixelsToEMU(int32_t pixelsPerInch, int64_t pixels);
int64_t XLSEMUToPixels(int32_t pixelsPerInch, int64_t emu);
