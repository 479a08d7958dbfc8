#pragma once
// The enhanced metafile (.emf) as a graphic: its records played into pixels
// when it is loaded, so that it draws like any other picture.
//
// Its size is the header's frame (hundredths of a millimetre) at 96 pixels per
// inch. The records drawn are the outlines and fills a metafile of shapes is
// made of: rectangles, ellipses, polygons, polylines and lists of them (32-
// and 16-bit points), Bezier curves, moves and lines; solid, dashed, hatched
// and hollow pens and brushes (made, selected, deleted; the stock ones too),
// the polygon fill mode, saved and restored states, and the window and
// viewport origins and extents of every mapping mode. Text, bitmaps, paths,
// clipping and world transforms are records it passes over; the pixels they
// would cover stay transparent.
//
// Reading is bounded like the other images': at most MaxGraphicBytes, a side
// of at most MaxGraphicSide pixels and MaxGraphicPixels in all; and so is the
// playing: the records together may draw at most MaxMetafileDrawnPixels,
// each shape counted before it is drawn by the pixels of the picture it may
// touch (a fill its bounding box and the rows its edges cross, an outline
// its length times the pen's width and the round ends and corners of its
// lines, each a square of the width) and what drawing it takes besides, all
// in pixels of a solid fill; the picture's pixels are made only in the rows
// the records reach, and those count too. A
// record whose size is not a multiple of 4 or runs past the data, a header
// without the metafile's signature or with a frame or device of no size, and
// records that would draw more raise EInvalidGraphic, and the metafile keeps
// what it held before.
#include <QImage>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/vcl/graphics/images.h"

// Twice the pixels of the largest picture.
constexpr int64_t MaxMetafileDrawnPixels = 2 * MaxGraphicPixels;

class TMetafile : public TGraphic {
public:
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    // The played records over transparent pixels.
    const QImage& Image() const override { return image_; }
    // Pixels given to a metafile replace its records: it has none to write.
    void SetImage(const QImage& image) override;
    bool Blended() const override { return true; }

    void LoadFromStream(std::istream& stream) override;
    // The records as loaded; a metafile without records raises.
    void SaveToStream(std::ostream& stream) const override;

private:
    QImage image_;
    std::string records_;
};
