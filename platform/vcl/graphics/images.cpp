/*
 * Moves pictures between encoded bytes, QImage pixels and device contexts. Loading runs from
 * readAll through decode to the class's own SetImage, which converts to the format that class
 * keeps; saving runs through encode. The file and byte helpers of TGraphic only wrap the virtual
 * stream methods, so the class, not the file name, decides the format. TBitmap also shares image_
 * with its canvas, and therefore releases the canvas before the pixels are read or replaced.
 */
#include "platform/vcl/graphics/images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace {

// Reads the whole stream, at most MaxGraphicBytes.
QByteArray readAll(std::istream& stream, const char* kind) {
    QByteArray bytes;
    char chunk[65536];
    while (stream) {
        stream.read(chunk, sizeof chunk);
        // The last read usually comes up short and sets the fail bit, so the byte count decides
        // whether there is data to keep; after the loop only bad() means an error.
        const std::streamsize got = stream.gcount();
        if (got <= 0) break;
        if (bytes.size() + got > MaxGraphicBytes)
            throw EInvalidGraphic(std::string("The ") + kind + " image is larger than " +
                                  std::to_string(MaxGraphicBytes >> 20) + " MB");
        bytes.append(chunk, qsizetype(got));
    }
    if (stream.bad()) throw EInvalidGraphic(std::string("Could not read the ") + kind + " image");
    return bytes;
}

// Decodes an image of the given format, checking its size first.
QImage decode(const QByteArray& bytes, const char* format, const char* kind) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only the named format is tried, so a PNG handed to the BMP loader is refused instead of
    // being recognised by its content.
    reader.setDecideFormatFromContent(false);
    const std::string what = std::string("Invalid ") + kind + " image";
    if (!reader.canRead()) throw EInvalidGraphic(what + ": the data is not a " + kind + " image");
    // The size comes from the header, before any pixels are decoded. A reader that cannot tell it
    // gives an invalid size, and then the allocation limit below is what bounds the read.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > MaxGraphicSide || size.height() > MaxGraphicSide ||
                           int64_t(size.width()) * size.height() > MaxGraphicPixels))
        throw EInvalidGraphic(what + ": " + std::to_string(size.width()) + " x " +
                              std::to_string(size.height()) + " pixels is too large");
    // The limit is in megabytes and holds for the whole process: 64 Mi pixels * 8 bytes >> 20 =
    // 512, room for the largest accepted picture even at 8 bytes per pixel.
    QImageReader::setAllocationLimit(int(MaxGraphicPixels * 8 >> 20));
    QImage image = reader.read();
    if (image.isNull()) throw EInvalidGraphic(what + ": " + reader.errorString().toStdString());
    return image;
}

void encode(const QImage& image, std::ostream& stream, const char* format, const char* kind,
            int quality = -1) {
    if (image.isNull())
        throw EInvalidGraphic(std::string("An empty ") + kind + " image cannot be written");
    // Encoding goes to memory first, so an encoder failure leaves the caller's stream untouched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image))
        throw EInvalidGraphic(std::string("Could not write the ") + kind +
                              " image: " + writer.errorString().toStdString());
    const QByteArray& bytes = buffer.data();
    stream.write(bytes.constData(), std::streamsize(bytes.size()));
    if (!stream) throw EInvalidGraphic(std::string("Could not write the ") + kind + " image");
}

// Format_BGR888 matches the blue, green, red byte order of pf24bit rows; the 32-bit formats hold
// blue first in memory on a little-endian machine.
QImage::Format imageFormat(TPixelFormat format) {
    switch (format) {
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
        return QImage::Format_ARGB32;
    default:
        return QImage::Format_RGB32;
    }
}

} // namespace

QImage OpaqueImage(const QImage& image) {
    if (!image.hasAlphaChannel()) return image;
    // Converting to plain ARGB32 undoes any premultiplication before the alpha is overwritten, so
    // 0x40102030 becomes 0xFF102030. Writing through scanLine detaches the copy, and the source
    // keeps its pixels.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    // Changes only the format label, not the pixels, so hasAlphaChannel() is false from here on.
    copy.reinterpretAsFormat(QImage::Format_RGB32);
    return copy;
}

// ---- TGraphic ----

void TGraphic::Draw(TDeviceContext& dc, const TRect& rect) const {
    if (Empty()) return;
    dc.DrawImage(rect, Image(), Blended());
}

void TGraphic::LoadFromBytes(std::string_view bytes) {
    std::string copy(bytes);
    std::istringstream stream(std::move(copy));
    LoadFromStream(stream);
}

std::string TGraphic::SaveToBytes() const {
    std::ostringstream stream;
    SaveToStream(stream);
    return std::move(stream).str();
}

void TGraphic::LoadFromFile(const std::string& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw EInvalidGraphic("Cannot open the image file " + fileName);
    LoadFromStream(file);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
    // Encoded before the file is opened, so a picture that cannot be written leaves the old file
    // alone. Without a successful commit, QSaveFile discards its temporary file.
    const std::string bytes = SaveToBytes();
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit())
        throw EInvalidGraphic("Cannot write the image file " + fileName + ": " +
                              file.errorString().toStdString());
}

void TGraphic::Assign(const TPersistent& source) {
    if (const auto* graphic = dynamic_cast<const TGraphic*>(&source)) {
        // Only pixels are taken over: the target keeps its own pixel format, AlphaFormat or
        // quality. Sources that are not graphics go to the base class.
        if (graphic != this) SetImage(graphic->Image());
        return;
    }
    TPersistent::Assign(source);
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;
// canvas_ is declared after image_ and so is destroyed first, while the image it points to still
// exists.
TBitmap::~TBitmap() = default;

// Const, with canvas_ mutable, so that Image() can call it. The canvas object itself is kept, and
// pointers returned by Canvas() remain valid until the bitmap is destroyed.
void TBitmap::release() const {
    if (canvas_) canvas_->Release();
}

TCanvas* TBitmap::Canvas() {
    // The canvas is given the address of the member, which stays the same when image_ is assigned
    // a new picture.
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(&image_);
    return canvas_.get();
}

const QImage& TBitmap::Image() const {
    release();
    return image_;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height()) return;
    if (width > MaxGraphicSide || height > MaxGraphicSide ||
        int64_t(width) * height > MaxGraphicPixels)
        throw EInvalidGraphic("A bitmap of " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels is too large");
    release();
    if (width == 0 || height == 0) {
        image_ = QImage();
        return;
    }
    // Built aside, so a failed allocation leaves the old pixels in place.
    QImage next(width, height, imageFormat(pixelFormat_));
    if (next.isNull()) throw EInvalidGraphic("Out of memory for a bitmap");
    next.fill(pixelFormat_ == pf32bit ? QColor(Qt::transparent) : QColor(Qt::white));
    if (!image_.isNull()) {
        // Raw copying works because image_ is kept in imageFormat(pixelFormat_) by each method
        // that sets it. Rows are copied singly since QImage pads them to 4 bytes: 5 pixels of 24
        // bits are 15 bytes in a 16-byte row.
        const int w = std::min(width, image_.width()), h = std::min(height, image_.height());
        const int bytes = w * next.depth() / 8;
        for (int y = 0; y < h; ++y)
            std::memcpy(next.scanLine(y), image_.constScanLine(y), size_t(bytes));
    }
    image_ = std::move(next);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == pixelFormat_) return;
    release();
    // Remembered even without pixels, since SetSize and SetImage choose their format by it.
    pixelFormat_ = format;
    if (!image_.isNull()) {
        // Pixels keep their colours; alpha comes in opaque and goes out dropped.
        image_ = format == pf32bit ? image_.convertToFormat(QImage::Format_ARGB32)
                                   : OpaqueImage(image_).convertToFormat(imageFormat(format));
    }
}

// The pointer covers one row and is good only until the pixels are replaced, as by SetSize,
// SetImage or SetPixelFormat.
uint8_t* TBitmap::ScanLine(int row) {
    if (row < 0 || row >= Height()) throw EVclError("Scan line index out of range");
    release();
    return image_.scanLine(row);
}

void TBitmap::SetImage(const QImage& image) {
    // Repeats the limits of decode because images also arrive here directly or through Assign.
    if (!image.isNull() && (image.width() > MaxGraphicSide || image.height() > MaxGraphicSide ||
                            int64_t(image.width()) * image.height() > MaxGraphicPixels))
        throw EInvalidGraphic("The image is too large for a bitmap");
    release();
    if (image.isNull()) {
        image_ = QImage();
        return;
    }
    image_ = pixelFormat_ == pf32bit
                 ? image.convertToFormat(QImage::Format_ARGB32)
                 : OpaqueImage(image).convertToFormat(imageFormat(pixelFormat_));
}

void TBitmap::LoadFromStream(std::istream& stream) {
    // Reading and decoding finish before SetImage runs, so when they throw, the old picture is
    // still there.
    SetImage(decode(readAll(stream, "BMP"), "bmp", "BMP"));
}

void TBitmap::SaveToStream(std::ostream& stream) const {
    // Goes through Image() rather than image_ so that the canvas is released before encoding.
    encode(Image(), stream, "bmp", "BMP");
}

// ---- TPngImage ----

void TPngImage::SetImage(const QImage& image) {
    // The format chosen here is what Blended() later reads: an image without an alpha channel is
    // stored as RGB32 and drawn unblended.
    if (image.isNull())
        image_ = QImage();
    else
        image_ = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                               : QImage::Format_RGB32);
}

void TPngImage::LoadFromStream(std::istream& stream) {
    SetImage(decode(readAll(stream, "PNG"), "png", "PNG"));
}

void TPngImage::SaveToStream(std::ostream& stream) const {
    encode(image_, stream, "png", "PNG");
}

// ---- TJPEGImage ----

void TJPEGImage::SetImage(const QImage& image) {
    image_ = image.isNull() ? QImage() : OpaqueImage(image).convertToFormat(QImage::Format_RGB32);
}

void TJPEGImage::LoadFromStream(std::istream& stream) {
    SetImage(decode(readAll(stream, "JPEG"), "jpeg", "JPEG"));
}

void TJPEGImage::SaveToStream(std::ostream& stream) const {
    // Clamping turns 0 or a negative quality into 1, so it never reaches encode as the -1 that
    // selects the writer's default.
    encode(image_, stream, "jpeg", "JPEG", std::clamp(CompressionQuality, 1, 100));
}
