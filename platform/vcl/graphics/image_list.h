#pragma once
// The image list: pictures of one size, drawn by index, enabled or greyed.
// Pictures are added from bitmaps (a bitmap wider than the list's width adds
// one picture per width, left to right), with a mask bitmap or a mask colour
// for transparency, or from images with alpha (PNG strips).
#include <QImage>
#include <vector>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/graphics/canvas.h"

class TBitmap;

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner = nullptr, int width = 16, int height = 16);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Changes the size of the pictures; the list is emptied.
    void SetSize(int width, int height);
    int Count() const { return int(images_.size()); }

    // Adds the pictures of a bitmap; the mask, when given, is transparent
    // where it is white. Returns the index of the first picture added (-1
    // for none).
    int Add(const TBitmap& image, const TBitmap* mask = nullptr);
    // Adds the pictures of a bitmap, its pixels of the mask colour
    // transparent.
    int AddMasked(const TBitmap& image, TColor maskColor);
    // Adds the pictures of an image, its alpha kept.
    int AddImage(const QImage& image);
    void Delete(int index);
    void Clear();

    // The picture at an index (a null image for an index out of range).
    QImage Picture(int index) const;

    // Draws a picture at (x, y): blended by its alpha, or greyed when not
    // enabled. Nothing for an index out of range.
    void Draw(TDeviceContext& dc, int x, int y, int index, bool enabled = true) const;

private:
    int addPictures(const QImage& strip);

    int width_;
    int height_;
    std::vector<QImage> images_; // premultiplied ARGB, width_ x height_
};

// The greyed form of a picture: its brightness as a light grey, its alpha
// kept.
QImage DisabledImage(const QImage& image);
