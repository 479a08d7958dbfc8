// The workbook's pictures shown as VCL bitmaps through the image store's
// CreateBitmap: PNG and JPEG pictures decoded, EMF pictures played onto a
// white bitmap, nothing for other types, for bytes that do not decode and
// while no maker is installed.
#include "report/excel/workbook_bitmaps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "tests/common/emf_builder.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/package/Streams.h"

namespace {

struct Store {
    TXLSErrorManager errors;
    TXLSErrorList reports;
    TXc12GraphicImages images{&errors};
    Store() { errors.SetErrorList(&reports); }
    TXc12GraphicImage* Load(const std::string& bytes, const UnicodeString& name) {
        TMemoryStream stream(bytes);
        return images.LoadFromStream(stream, name);
    }
};

// The maker installed for one test, none afterwards.
struct Installed {
    Installed() { exporter::WorkbookBitmaps::Install(); }
    ~Installed() { Xc12SetBitmapMaker(nullptr); }
};

std::string Encode(TGraphic& graphic, const QImage& image) {
    graphic.SetImage(image);
    return graphic.SaveToBytes();
}

TEST(WorkbookBitmaps, PngPicturesShowTheirPixels) {
    QImage image(3, 2, QImage::Format_ARGB32);
    const QRgb colours[2][3] = {{0xFFFF0000, 0xFF00FF00, 0xFF0000FF},
                                {0xFF000000, 0xFFFFFFFF, 0xFF808080}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, colours[y][x]);
    TPngImage png;
    Store store;
    TXc12GraphicImage* picture = store.Load(Encode(png, image), u"a.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CreateBitmap(), nullptr) << "no maker installed";

    Installed installed;
    std::unique_ptr<TXc12Bitmap> bitmap = picture->CreateBitmap();
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), 3);
    ASSERT_EQ(bitmap->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap->Pixel(x, y) & 0xFFFFFF, colours[y][x] & 0xFFFFFF) << x << "," << y;
    // Each call makes a bitmap of its own for the caller.
    auto* own = dynamic_cast<exporter::WorkbookBitmap*>(bitmap.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Bitmap().Width(), 3);
    EXPECT_NE(picture->CreateBitmap(), bitmap);
}

TEST(WorkbookBitmaps, JpegPicturesShowTheirColours) {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xC0));
    TJPEGImage jpeg;
    jpeg.CompressionQuality = 100;
    Store store;
    TXc12GraphicImage* picture = store.Load(Encode(jpeg, image), u"b.jpg");
    ASSERT_NE(picture, nullptr);
    Installed installed;
    std::unique_ptr<TXc12Bitmap> bitmap = picture->CreateBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 16);
    EXPECT_EQ(bitmap->Height(), 8);
    const QRgb c = bitmap->Pixel(7, 3);
    EXPECT_NEAR(qRed(c), 0x20, 4);
    EXPECT_NEAR(qGreen(c), 0x60, 4);
    EXPECT_NEAR(qBlue(c), 0xC0, 4);
}

TEST(WorkbookBitmaps, NoBitmapForOtherTypesOrBrokenBytes) {
    Installed installed;
    Store store;
    // A PNG whose header reads (so the store takes it) but whose pixels are
    // cut off.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    TPngImage png;
    const std::string whole = Encode(png, image);
    TXc12GraphicImage* cut = store.Load(whole.substr(0, 40), u"cut.png");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->CreateBitmap(), nullptr);
    // Types without a drawer here, and PNG bytes taken for a metafile.
    for (TXc12ImageType type : {x12itGIF, x12itWMF, x12itEMF, x12itUnknown}) {
        TXc12GraphicImage other;
        other.FImageType = type;
        other.FImage.assign(whole.begin(), whole.end());
        EXPECT_EQ(other.CreateBitmap(), nullptr) << type;
    }
}

// An EMF picture of the store is played onto a white bitmap of its size:
// its red rectangle in the left half, white where it draws nothing.
TEST(WorkbookBitmaps, EmfPicturesAreDrawnOntoWhite) {
    Installed installed;
    Store store;
    emf_test::EmfBuilder emf(100, 50);
    emf.Record(39, {1, 0, emf_test::ColorRef(255, 0, 0), 0});
    emf.Record(37, {1});
    emf.Record(37, {int32_t(0x80000008u)}); // no outline
    emf.Record(43, {0, 0, 50, 50});
    TXc12GraphicImage* picture = store.Load(emf.Bytes(), u"drawing.emf");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->FWidth, 100);
    std::unique_ptr<TXc12Bitmap> bitmap = picture->CreateBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 100);
    EXPECT_EQ(bitmap->Height(), 50);
    EXPECT_EQ(bitmap->Pixel(20, 20), 0xFFFF0000u);
    EXPECT_EQ(bitmap->Pixel(80, 20), 0xFFFFFFFFu);
}

// An EMF picture whose records would draw past the player's bound (1,000
// rectangles over a frame of 8192 x 8192 pixels) gives no bitmap; the store
// keeps the picture as it was read.
TEST(WorkbookBitmaps, EmfPicturesDrawingPastTheBoundGiveNoBitmap) {
    Installed installed;
    Store store;
    emf_test::EmfBuilder emf(8192, 8192);
    emf.Record(39, {1, 0, emf_test::ColorRef(255, 0, 0), 0});
    emf.Record(37, {1});
    for (int i = 0; i < 1000; ++i)
        emf.Record(43, {0, 0, 8192, 8192});
    const std::string bytes = emf.Bytes();
    TXc12GraphicImage* picture = store.Load(bytes, u"flood.emf");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CreateBitmap(), nullptr);
    EXPECT_EQ(std::string(picture->FImage.begin(), picture->FImage.end()), bytes);
}

} // namespace
