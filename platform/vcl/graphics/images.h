#pragma once
// Pictures: the bitmap (a QImage with a canvas), PNG and JPEG images, and
// their reading from and writing to byte streams and files.
//
// A bitmap's pixels are laid out as a Windows bitmap's: pf24bit rows of blue,
// green, red bytes; pf32bit (and the device format) rows of blue, green, red,
// alpha. A bitmap draws as opaque pixels unless its AlphaFormat says the
// alpha is defined; PNG images draw blended; JPEG images are opaque.
//
// Reading is bounded: at most MaxGraphicBytes are read from a stream or file,
// and an image's width and height are checked against MaxGraphicSide and
// MaxGraphicPixels before its pixels are allocated. Every failure raises
// EInvalidGraphic, and the graphic keeps what it held before. Files are
// written to a temporary file in the same folder and renamed over the old one.
#include <QImage>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/graphics/canvas.h"

class EInvalidGraphic : public EVclError {
public:
    using EVclError::EVclError;
};

constexpr int64_t MaxGraphicBytes = int64_t(256) << 20;
constexpr int MaxGraphicSide = 32768;
constexpr int64_t MaxGraphicPixels = int64_t(64) << 20;

enum TPixelFormat { pfDevice, pf24bit, pf32bit };
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // The pixels, top row first.
    virtual const QImage& Image() const = 0;
    // Replaces the pixels (converted to the graphic's own format).
    virtual void SetImage(const QImage& image) = 0;
    // Whether drawing blends the pixels by their alpha.
    virtual bool Blended() const = 0;

    // Draws into a rectangle of a device context, scaled to it.
    virtual void Draw(TDeviceContext& dc, const TRect& rect) const;

    virtual void LoadFromStream(std::istream& stream) = 0;
    virtual void SaveToStream(std::ostream& stream) const = 0;
    void LoadFromBytes(std::string_view bytes);
    std::string SaveToBytes() const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

    // Takes the pixels of another graphic.
    void Assign(const TPersistent& source) override;
};

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    // Resizes, keeping the pixels that remain inside; new pixels are white,
    // or transparent black in pf32bit.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // Converts the pixels to another format.
    void SetPixelFormat(TPixelFormat format);
    TAlphaFormat AlphaFormat = afIgnored;

    // The canvas that draws on the bitmap, made on first use.
    TCanvas* Canvas();
    // A row of pixels for reading and writing (see the layout above).
    uint8_t* ScanLine(int row);

    const QImage& Image() const override;
    void SetImage(const QImage& image) override;
    bool Blended() const override { return AlphaFormat != afIgnored; }

    // Windows bitmap (.bmp) streams.
    void LoadFromStream(std::istream& stream) override;
    void SaveToStream(std::ostream& stream) const override;

private:
    void release() const;

    QImage image_;
    TPixelFormat pixelFormat_ = pfDevice;
    mutable std::unique_ptr<TCanvas> canvas_;
};

class TPngImage : public TGraphic {
public:
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    const QImage& Image() const override { return image_; }
    // Keeps the alpha of an image that has one (a pf32bit bitmap's too).
    void SetImage(const QImage& image) override;
    bool Blended() const override { return image_.hasAlphaChannel(); }

    void LoadFromStream(std::istream& stream) override;
    void SaveToStream(std::ostream& stream) const override;

private:
    QImage image_;
};

class TJPEGImage : public TGraphic {
public:
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    const QImage& Image() const override { return image_; }
    // Any alpha is dropped: the colours are kept as they are.
    void SetImage(const QImage& image) override;
    bool Blended() const override { return false; }

    // 1 (smallest) to 100 (best) for writing.
    int CompressionQuality = 90;

    void LoadFromStream(std::istream& stream) override;
    void SaveToStream(std::ostream& stream) const override;

private:
    QImage image_;
};

// An image with every pixel made opaque, its colours kept as they are (the
// way GDI copies a bitmap whose alpha it ignores).
QImage OpaqueImage(const QImage& image);
