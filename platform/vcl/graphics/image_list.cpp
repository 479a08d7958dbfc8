/*
 * Cuts strips into cells of one size, stores them as premultiplied pictures and paints them by
 * index. Add and AddMasked first make a bitmap opaque and then zero its see-through pixels, while
 * AddImage takes the alpha as it comes; all three end in addPictures, which appends to images_. An
 * index is a position in that vector, so Delete shifts the pictures after it down by one.
 */
#include "platform/vcl/graphics/image_list.h"

#include <algorithm>

#include "platform/vcl/graphics/images.h"

TImageList::TImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(std::max(1, width)), height_(std::max(1, height)) {}

void TImageList::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    images_.clear();
}

int TImageList::addPictures(const QImage& strip) {
    if (strip.isNull()) return -1;
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int first = Count();
    // Only whole cells count: a strip 40 wide with width_ 16 gives 40 / 16 = 2 pictures and drops
    // the last 8 columns. A strip narrower than one cell still gives one picture, its remainder
    // left transparent.
    const int count = std::max(1, source.width() / width_);
    for (int i = 0; i < count; ++i) {
        QImage picture(width_, height_, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        const int w = std::min(width_, source.width() - i * width_);
        const int h = std::min(height_, source.height());
        for (int y = 0; y < h; ++y)
            std::copy_n(reinterpret_cast<const QRgb*>(source.constScanLine(y)) + i * width_, w,
                        reinterpret_cast<QRgb*>(picture.scanLine(y)));
        images_.push_back(std::move(picture));
    }
    return first;
}

int TImageList::Add(const TBitmap& image, const TBitmap* mask) {
    if (image.Empty()) return -1;
    QImage pixels = OpaqueImage(image.Image()).convertToFormat(QImage::Format_ARGB32);
    if (mask && !mask->Empty()) {
        const QImage m = mask->Image().convertToFormat(QImage::Format_RGB32);
        // Only the overlap is masked, so pixels beyond a smaller mask stay opaque.
        for (int y = 0; y < std::min(pixels.height(), m.height()); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            const auto* bits = reinterpret_cast<const QRgb*>(m.constScanLine(y));
            for (int x = 0; x < std::min(pixels.width(), m.width()); ++x)
                if ((bits[x] & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
        }
    }
    return addPictures(pixels);
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor) {
    if (image.Empty()) return -1;
    QImage pixels = OpaqueImage(image.Image()).convertToFormat(QImage::Format_ARGB32);
    // The comparison includes the alpha byte, which OpaqueImage has made 0xFF in the pixels, so
    // only a key with that alpha matches.
    const QRgb key = ColorToQRgb(maskColor);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (line[x] == key) line[x] = 0;
    }
    return addPictures(pixels);
}

int TImageList::AddImage(const QImage& image) {
    return addPictures(image);
}

void TImageList::Delete(int index) {
    if (index >= 0 && index < Count()) images_.erase(images_.begin() + index);
}

void TImageList::Clear() {
    images_.clear();
}

QImage TImageList::Picture(int index) const {
    if (index < 0 || index >= Count()) return QImage();
    return images_[size_t(index)];
}

void TImageList::Draw(TDeviceContext& dc, int x, int y, int index, bool enabled) const {
    if (index < 0 || index >= Count()) return;
    const QImage& picture = images_[size_t(index)];
    dc.DrawImage(TRect{x, y, x + width_, y + height_}, enabled ? picture : DisabledImage(picture),
                 true);
}

QImage DisabledImage(const QImage& image) {
    // Unpremultiplied, so the brightness comes from the true colour and a grey may exceed its
    // alpha.
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Black gives 128 and white gives 128 + 127 = 255, so the sum cannot overflow a
            // channel.
            const int g = 128 + qGray(line[x]) / 2;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return grey;
}
