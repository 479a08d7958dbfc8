/*
 * Tests PNG, JPEG and bitmap graphics: saving and loading, direct access to pixel rows, resizing,
 * and drawing one graphic onto another. Files are also decoded by Pillow where it is available, so
 * that the encoders are not judged by their own decoders alone. Both sides are turned into the
 * same hex text and compared as strings. Failure cases check the exception type and, for loading,
 * that the previous picture survives.
 */
#include "platform/vcl/graphics/images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "tests/common/gui_test_env.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace images_test {

namespace {

constexpr TColor red = 0x0000FF;
constexpr TColor blue = 0xFF0000;

// A small picture with a different colour (and alpha) in every pixel.
QImage testPicture(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 30, y * 40, (x * 7 + y * 11) % 256, 255 - x * y * 5));
    return image;
}

// Pillow's view of an image file: "W H MODE" and then every pixel as RGBA
// hex, row by row.
std::string pillowPixels(const std::filesystem::path& file) {
    // With -c, sys.argv[0] is "-c" itself, so the file name arrives as argv[1].
    const char* script = "import sys\n"
                         "from PIL import Image\n"
                         "im = Image.open(sys.argv[1])\n"
                         "print(im.size[0], im.size[1], im.mode)\n"
                         "im = im.convert('RGBA')\n"
                         "print(' '.join('%02x%02x%02x%02x' % p for p in im.getdata()))\n";
    const ProgramResult run = run_program({"/usr/bin/python3", "-c", script, file.string()});
    // An ASSERT cannot be used in a function that returns a value. After a failure the output is
    // still returned, and the caller's comparison fails too.
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Gives the pixel line in the format of the Pillow script: eight lower-case hex digits for each
// pixel, with single spaces between them. Without alpha the last two digits are ff.
std::string qtPixels(const QImage& image, bool alpha) {
    std::string out;
    // Eight digits and the terminating zero need 9 characters.
    char hex[10];
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            std::snprintf(hex, sizeof hex, "%02x%02x%02x%02x", qRed(c), qGreen(c), qBlue(c),
                          alpha ? qAlpha(c) : 255);
            out += (out.empty() ? "" : " ") + std::string(hex);
        }
    return out;
}

// The checksum that PNG chunks carry, worked out bit by bit from the lowest bit up. It starts with
// all bits set and is inverted at the end.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first.
std::string bigEndian(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The start of a PNG file whose header claims the given size.
std::string pngHeader(uint32_t width, uint32_t height) {
    // After the two sizes come bit depth 8, colour type 6 (RGBA) and three zero bytes, added as a
    // counted string because a literal would end at the first zero. That makes 4 + 4 + 2 + 3 = 13
    // bytes of data. The length field does not count the chunk name, but the checksum covers it.
    const std::string ihdr =
        "IHDR" + bigEndian(width) + bigEndian(height) + "\x08\x06" + std::string(3, '\0');
    return "\x89PNG\r\n\x1a\n" + bigEndian(13) + ihdr + bigEndian(crc32(ihdr));
}

} // namespace

TEST(Images, PngWrittenToAStreamReadsBackInPillowPixelForPixel) {
    TPngImage png;
    png.SetImage(testPicture(7, 5));
    std::ostringstream out;
    png.SaveToStream(out);
    const std::string bytes = out.str();
    // Byte 0 of the signature is 0x89, so the letters start at index 1.
    ASSERT_EQ(bytes.substr(1, 3), "PNG");

    TempDir dir;
    const auto file = dir.write("picture.png", bytes);
    // Keeps note of a missing tool, so that only the Pillow comparison is left out and reading
    // back from the stream is still tested. The macro at the end of the test acts on it.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::pillow})) {
        const std::string pillow = pillowPixels(file);
        // The final newline is the one Python's print adds after the pixels.
        EXPECT_EQ(pillow, "7 5 RGBA\n" + qtPixels(png.Image(), true) + "\n");
    }

    // And back into a PNG image from a stream.
    TPngImage again;
    std::istringstream in(bytes);
    again.LoadFromStream(in);
    EXPECT_EQ(again.Width(), 7);
    EXPECT_EQ(again.Height(), 5);
    EXPECT_EQ(qtPixels(again.Image(), true), qtPixels(png.Image(), true));
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

TEST(Images, JpegWrittenToAStreamReadsBackInPillowWithTheSameSize) {
    // Flat colour areas survive the compression closely.
    QImage picture(32, 16, QImage::Format_RGB32);
    // The left half stays red and the right half becomes blue. The border at x = 16 falls between
    // compression blocks, even where colour is stored at half resolution, so neither colour bleeds
    // into the other's blocks.
    picture.fill(QColor(200, 40, 40));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            picture.setPixel(x, y, qRgb(30, 60, 220));
    TJPEGImage jpeg;
    jpeg.SetImage(picture);
    jpeg.CompressionQuality = 95;
    const std::string bytes = jpeg.SaveToBytes();
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    TAVRO_SKIP_WITHOUT(outside_tools::pillow);
    TempDir dir;
    const std::string pillow = pillowPixels(dir.write("picture.jpg", bytes));
    ASSERT_EQ(pillow.substr(0, pillow.find('\n')), "32 16 RGB");
    // Pixel (4, 8) and (27, 8), as Pillow decodes them.
    const auto at = [&](int x, int y) {
        // A pixel takes 9 characters, eight digits and a space, after the first line. Pixel (4, 8)
        // is number 8 * 32 + 4 = 260 and starts 2340 characters in. Only its first six digits are
        // read, which leaves out the alpha.
        const size_t start = pillow.find('\n') + 1 + size_t(y * 32 + x) * 9;
        return QColor(QRgb(std::stoul(pillow.substr(start, 6), nullptr, 16)));
    };
    // JPEG is lossy, so each channel may be off by up to 8.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
               std::abs(a.blue() - b.blue()) <= 8;
    };
    EXPECT_TRUE(near(at(4, 8), QColor(200, 40, 40))) << at(4, 8).name().toStdString();
    EXPECT_TRUE(near(at(27, 8), QColor(30, 60, 220))) << at(27, 8).name().toStdString();

    TJPEGImage again;
    again.LoadFromBytes(bytes);
    EXPECT_EQ(again.Width(), 32);
    EXPECT_EQ(again.Height(), 16);
    EXPECT_TRUE(near(again.Image().pixelColor(27, 8), QColor(30, 60, 220)));
}

TEST(Images, BadStreamsRaiseAndKeepTheOldPicture) {
    TPngImage png;
    png.SetImage(testPicture(3, 3));
    const std::string good = png.SaveToBytes();
    TJPEGImage jpeg;
    jpeg.Assign(png);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The JPEG row is a valid picture of the wrong kind, which the PNG class must not accept. The
    // last two rows are headers with correct checksums but impossible sizes: one claims a huge
    // area, the other a small area with one very long side.
    const Case cases[] = {
        {"empty", ""},
        {"not an image", "hello, world"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a JPEG", jpeg.SaveToBytes()},
        {"too large", pngHeader(100000, 100000)},
        {"too wide", pngHeader(40000, 1)},
    };
    for (const Case& c : cases) {
        TPngImage target;
        target.SetImage(testPicture(2, 2));
        EXPECT_THROW(target.LoadFromBytes(c.bytes), EInvalidGraphic) << c.what;
        // The target held a 2 x 2 picture before the failed load, and its width shows that it is
        // still there.
        EXPECT_EQ(target.Width(), 2) << c.what;
    }
    // A graphic without a picture cannot be saved, and the JPEG class refuses PNG data just as the
    // PNG class refuses a JPEG.
    EXPECT_THROW(TPngImage().SaveToBytes(), EInvalidGraphic);
    EXPECT_THROW(TJPEGImage().LoadFromBytes(good), EInvalidGraphic);
}

TEST(Images, FilesAreWrittenWholeOrNotAtAll) {
    TempDir dir;
    TPngImage png;
    png.SetImage(testPicture(4, 4));
    const std::string name = (dir.path() / "view.png").string();
    png.SaveToFile(name);
    // Only the finished file may be in the folder, with no temporary file beside it.
    EXPECT_EQ(dir.entries(), 1);
    TPngImage again;
    again.LoadFromFile(name);
    EXPECT_EQ(qtPixels(again.Image(), true), qtPixels(png.Image(), true));
    EXPECT_THROW(again.LoadFromFile((dir.path() / "missing.png").string()), EInvalidGraphic);
    // The folder "no" does not exist. Saving must fail instead of creating it, and the entry count
    // below shows that nothing was left behind.
    EXPECT_THROW(png.SaveToFile((dir.path() / "no" / "folder.png").string()), EInvalidGraphic);
    EXPECT_EQ(dir.entries(), 1);
}

TEST(Images, BitmapScanLinesHaveTheWindowsLayout) {
    // A 2 x 1 picture given as red, green, blue bytes is stored blue first.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 1);
    const uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
    // Writing through this pointer changes the bitmap itself: the colours are read back through
    // Image() with no further call.
    uint8_t* line = bitmap.ScanLine(0);
    for (int i = 0; i < 2; ++i) {
        line[i * 3 + 0] = rgb[i * 3 + 2];
        line[i * 3 + 1] = rgb[i * 3 + 1];
        line[i * 3 + 2] = rgb[i * 3 + 0];
    }
    EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(bitmap.Image().pixel(1, 0), qRgb(40, 50, 60));
    // The bitmap has a single row, so index 1 is already out of range.
    EXPECT_THROW(bitmap.ScanLine(1), EVclError);

    // 32-bit rows: blue, green, red, alpha.
    TBitmap argb;
    argb.SetPixelFormat(pf32bit);
    argb.SetSize(1, 1);
    EXPECT_EQ(argb.Image().pixel(0, 0), qRgba(0, 0, 0, 0)); // starts transparent
    uint8_t* p = argb.ScanLine(0);
    // Bytes 1, 2, 3, 4 are blue, green, red and alpha, which qRgba takes in the order 3, 2, 1, 4.
    p[0] = 1, p[1] = 2, p[2] = 3, p[3] = 4;
    EXPECT_EQ(argb.Image().pixel(0, 0), qRgba(3, 2, 1, 4));
}

TEST(Images, BitmapSizeKeepsPixelsAndCanvasDrawsOnIt) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    bitmap.Canvas()->FillRect(TRect{0, 0, 5, 5}); // nothing to draw on: no effect
    bitmap.SetSize(4, 4);
    EXPECT_EQ(bitmap.Image().pixel(3, 3), qRgb(255, 255, 255));
    bitmap.Canvas()->Brush.Color = red;
    bitmap.Canvas()->FillRect(TRect{0, 0, 4, 4});
    // Wider but lower: pixel (3, 2) lies in the old area and stays red, while column 4 is new and
    // white.
    bitmap.SetSize(6, 3);
    EXPECT_EQ(pixel_color(bitmap.Image(), 3, 2), red);
    EXPECT_EQ(pixel_color(bitmap.Image(), 4, 2), 0xFFFFFF);
    // The canvas keeps drawing after the resize.
    bitmap.Canvas()->Brush.Color = blue;
    bitmap.Canvas()->FillRect(TRect{5, 0, 6, 3});
    EXPECT_EQ(pixel_color(bitmap.Image(), 5, 2), blue);
    // Changing the pixel format keeps the colours.
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(pixel_color(bitmap.Image(), 0, 0), red);
    bitmap.SetPixelFormat(pf32bit);
    // Going from 24 to 32 bits has to make the existing pixels opaque, unlike a fresh 32-bit
    // bitmap, which starts transparent.
    EXPECT_EQ(bitmap.Image().pixel(5, 0), qRgba(0, 0, 255, 255));
    EXPECT_THROW(bitmap.SetSize(MaxGraphicSide + 1, 1), EInvalidGraphic);
    // A copy taken from the bitmap does not change with later drawing.
    TPngImage png;
    png.Assign(bitmap);
    // The brush is still blue, so this paints over the red at (0, 0). The PNG must keep showing
    // red there.
    bitmap.Canvas()->FillRect(TRect{0, 0, 6, 3});
    EXPECT_EQ(pixel_color(png.Image(), 0, 0), red);
    // A font is not a picture, so assigning one raises the general EVclError.
    EXPECT_THROW(png.Assign(TFont()), EVclError);
}

TEST(Images, ViewPictureStretchedIntoA32BitBitmapBecomesAPngWithAlpha) {
    // Two opaque pictures side by side, stretched to half their size, into a
    // 32-bit bitmap one pixel wider than they cover: the pictures are opaque
    // in the PNG, the uncovered column transparent.
    TPngImage first, second;
    QImage a(20, 10, QImage::Format_RGB32), b(20, 10, QImage::Format_RGB32);
    a.fill(QColor(255, 0, 0));
    b.fill(QColor(0, 0, 255));
    first.SetImage(a);
    second.SetImage(b);
    TBitmap view;
    // Set before the size, so the new pixels start out transparent. Column 20, which neither
    // picture reaches, depends on that.
    view.SetPixelFormat(pf32bit);
    view.SetSize(21, 5);
    // Right edges are left out: the pictures cover columns 0 to 9 and 10 to 19 without a gap or an
    // overlap.
    view.Canvas()->StretchDraw(TRect{0, 0, 10, 5}, first);
    view.Canvas()->StretchDraw(TRect{10, 0, 20, 5}, second);
    TPngImage picture;
    picture.Assign(view);
    EXPECT_EQ(picture.Width(), 21);
    EXPECT_EQ(picture.Image().pixel(4, 2), qRgba(255, 0, 0, 255));
    EXPECT_EQ(picture.Image().pixel(15, 2), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(picture.Image().pixel(20, 2)), 0);

    TAVRO_SKIP_WITHOUT(outside_tools::pillow);
    TempDir dir;
    const std::string pillow = pillowPixels(dir.write("view.png", picture.SaveToBytes()));
    EXPECT_EQ(pillow.substr(0, pillow.find('\n')), "21 5 RGBA");
    EXPECT_EQ(pillow, "21 5 RGBA\n" + qtPixels(picture.Image(), true) + "\n");
}

TEST(Images, DrawingBlendsOnlyWhatHasAlpha) {
    QImage half(2, 2, QImage::Format_ARGB32);
    half.fill(qRgba(0, 0, 255, 128));
    TPngImage png;
    png.SetImage(half);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetImage(half);

    TBitmap target;
    target.SetSize(4, 2);
    target.Canvas()->Draw(0, 0, png);    // blended over white
    target.Canvas()->Draw(2, 0, bitmap); // alpha ignored: copied opaque
    // Alpha 128 over white leaves 255 - 128 = 127 in red and green.
    EXPECT_EQ(target.Image().pixel(0, 0), qRgb(127, 127, 255));
    EXPECT_EQ(target.Image().pixel(2, 0), qRgb(0, 0, 255));
    bitmap.AlphaFormat = afDefined; // now blended
    target.Canvas()->Draw(2, 0, bitmap);
    // Half-transparent blue over the solid blue of the previous copy is still solid blue.
    EXPECT_EQ(target.Image().pixel(2, 0), qRgb(0, 0, 255));
    // A bitmap drawn onto its own canvas reads a copy of itself.
    target.Canvas()->Draw(2, 0, target);
    // The copy of the target is placed 2 pixels to the right, so column 2 now shows what column 0
    // holds, the blend made by the first Draw.
    EXPECT_EQ(target.Image().pixel(2, 0), qRgb(127, 127, 255));
}

TEST(Images, BitmapStreamsAreWindowsBitmaps) {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    bitmap.Canvas()->Brush.Color = red;
    // Only the top left pixel is red. Bitmap files usually store the bottom row first, so a mix-up
    // of rows would move it, and the checks at two opposite corners would show that.
    bitmap.Canvas()->FillRect(TRect{0, 0, 1, 1});
    const std::string bytes = bitmap.SaveToBytes();
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    TBitmap again;
    again.LoadFromBytes(bytes);
    EXPECT_EQ(again.Width(), 3);
    EXPECT_EQ(pixel_color(again.Image(), 0, 0), red);
    EXPECT_EQ(pixel_color(again.Image(), 2, 1), 0xFFFFFF);
}

} // namespace images_test
