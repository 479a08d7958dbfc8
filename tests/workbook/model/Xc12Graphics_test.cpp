// The image store: types by name, sizes from headers (also of pictures made
// by Pillow), one image per content with counted references, bitmaps stored
// as PNG, failures reported, and media parts written once per save.
#include "workbook/model/Xc12Graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"

namespace {

// An absolute path, so the search path has no say in which interpreter runs.
const char kPython[] = "/usr/bin/python3";

// Builds a binary string from integers. Zero bytes are kept because characters are appended one at
// a time rather than copied from a C string, and values above 127 need no cast at the call.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += char(v);
    return s;
}

// A PNG header of that size (enough for the size reader).
std::string PngHeader(uint32_t width, uint32_t height) {
    // The eight signature bytes are followed by the length of the header chunk, 13, as a
    // big-endian number.
    std::string s = Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
    s += "IHDR";
    // Width and height are big-endian 32-bit numbers: 300 becomes 0, 0, 1, 44.
    for (uint32_t v : {width, height})
        s += Bytes({int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)});
    // Bit depth 8 and colour type 2 (RGB) are followed by three zero fields and a zero checksum.
    // The string ends after 33 bytes without image data, so it serves only code that reads the
    // size and does not verify the checksum.
    return s + Bytes({8, 2, 0, 0, 0, 0, 0, 0, 0});
}

// A JPEG with an APP0 segment of length 16 and then a frame header.
std::string Jpeg(int width, int height, int frame = 0xC0) {
    // The segment length of 16 counts its own two bytes, which is why 14 filler bytes follow.
    std::string s = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
    s += std::string(14, 'j');
    // The height comes before the width, both big-endian: 640 x 480 is written as 1, 224, 2, 128.
    // The frame length of 17 covers 8 bytes up to the component count and 3 bytes for each of 3
    // components; those 9 bytes come from the zero padding added next.
    s += Bytes({0xFF, frame, 0, 17, 8, height >> 8, height & 255, width >> 8, width & 255, 3});
    return s + std::string(16, 0);
}

// A 4 x 2 bitmap of 8 bits per pixel, run-length encoded, bottom row first:
// a run of 4 of colour 1, end of line, an absolute run of the colours 0, 1,
// 0, 1, end of bitmap.
std::string Rle8Bitmap() {
    // Palette entries are blue, green, red and a reserved byte, so colour 0 is red and colour 1 is
    // green.
    std::string palette = Bytes({0, 0, 255, 0, 0, 255, 0, 0});
    // A leading 0 is an escape: 0, 0 ends the line, 0, 4 announces four literal pixels and 0, 1
    // ends the bitmap. Four literals are an even number of bytes, so no padding byte follows them.
    std::string data = Bytes({4, 1, 0, 0, 0, 4, 0, 1, 0, 1, 0, 1});
    // The pixels start after the file header, the info header and the palette: 14 + 40 + 8 = 62.
    int offset = 14 + 40 + int(palette.size());
    // The fields are header size 40, width 4, height 2, one plane, 8 bits and compression 1
    // (RLE8). The colour count of 2 is needed because 0 would mean a full palette of 256 entries,
    // and the pixel data would then not start where the palette ends.
    std::string info = Bytes({40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0}) +
                       std::string(12, 0) + Bytes({2, 0, 0, 0}) + std::string(4, 0);
    return Bytes({'B', 'M'}) + std::string(8, 0) + Bytes({offset, 0, 0, 0}) + info + palette + data;
}

// An image store with its error reports at hand. The error manager is declared before the images
// because their constructor takes its address. The report list is attached in the constructor's
// body, when the members have all been built.
struct Store {
    TXLSErrorManager errors;
    TXc12GraphicImages images{&errors};
    TXLSErrorList reports;
    Store() { errors.SetErrorList(&reports); }
    // Returns null when the store refuses the picture; the reason is then in reports. The stream
    // ends with this call, but the image stays in the store until its last use is deleted.
    TXc12GraphicImage* Load(const std::string& bytes, const UnicodeString& name) {
        TMemoryStream stream(bytes);
        return images.LoadFromStream(stream, name);
    }
    // Reports pile up over a test, so the newest one is looked at; 0 means that nothing was
    // reported.
    int32_t LastCode() const { return reports.empty() ? 0 : reports.back().Code; }
};

TEST(ImageStore, TypesByName) {
    // The type comes from the text after the last dot, or from the whole name if it has no dot, in
    // either case of letters: "a.b.Wmf" is a WMF and a bare "jpg" a JPEG. A bitmap has no type of
    // its own here because loading one from a file turns it into a PNG.
    struct Case {
        const char16_t* name;
        TXc12ImageType type;
    } cases[] = {{u"photo.JPG", x12itJPEG}, {u"photo.jpeg", x12itJPEG},  {u"jpg", x12itJPEG},
                 {u"chart.emf", x12itEMF},  {u"a.b.Wmf", x12itWMF},      {u"x.gif", x12itGIF},
                 {u"Image.png", x12itPNG},  {u"scan.bmp", x12itUnknown}, {u"noext", x12itUnknown}};
    for (const Case& c : cases)
        EXPECT_EQ(TXc12GraphicImages::TypeFromExt(c.name), c.type) << win::wide_to_utf8(c.name);
    EXPECT_EQ(TXc12GraphicImages::ExtFromType(x12itGIF), u"gif");
    EXPECT_THROW(TXc12GraphicImages::ExtFromType(x12itUnknown), VURORException);
}

TEST(ImageStore, SizesFromHeaders) {
    int32_t w = 0, h = 0;
    TMemoryStream jpeg(Jpeg(640, 480));
    ASSERT_TRUE(GetJpegSize(jpeg, w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // Frame marker C2 (progressive) must be accepted as well as C0 (baseline).
    TMemoryStream progressive(Jpeg(31, 7, 0xC2));
    ASSERT_TRUE(GetJpegSize(progressive, w, h));
    EXPECT_EQ(w, 31);
    // Ends after the first height byte, so the frame is found but its size cannot be read.
    TMemoryStream tiny(Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0}));
    EXPECT_FALSE(GetJpegSize(tiny, w, h));
    // The image ends right after it starts. The 20 padding bytes make sure that it is refused for
    // lack of a frame and not for being too short.
    TMemoryStream noFrame(Bytes({0xFF, 0xD8, 0xFF, 0xD9}) + std::string(20, 0));
    EXPECT_FALSE(GetJpegSize(noFrame, w, h));
    TMemoryStream png(PngHeader(300, 200));
    ASSERT_TRUE(GetPNGSize(png, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    // Sizes are 32-bit: a 70,000-pixel-wide picture keeps its width.
    TMemoryStream wide(PngHeader(70000, 3));
    // 70,000 is stored as 0, 1, 17, 112; keeping the low 16 bits alone would give 4464.
    ASSERT_TRUE(GetPNGSize(wide, w, h));
    EXPECT_EQ(w, 70000);
    // The signature is read where the stream stands.
    TMemoryStream late(PngHeader(5, 5));
    // From position 1 the first byte seen is "P" instead of 0x89, so a caller must place the
    // stream at the start of the picture.
    late.SetPosition(1);
    EXPECT_FALSE(GetPNGSize(late, w, h));
    // GIF sizes follow the six signature bytes as little-endian 16-bit numbers, width first.
    TMemoryStream gif(std::string("GIF89a") + Bytes({33, 0, 17, 0, 0, 0, 0}));
    ASSERT_TRUE(GetGIFSize(gif, w, h));
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 17);
    // A placeable metafile of 2 x 1 inches at 1440 units per inch.
    TMemoryStream wmf(
        Bytes({0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05}) +
        std::string(8, 0));
    // Right is 0x0B40 = 2880 and bottom is 0x05A0 = 1440, with left and top at 0. At 1440 units
    // per inch and 96 pixels per inch this gives 2880 / 1440 * 96 = 192 and 1440 / 1440 * 96 = 96.
    ASSERT_TRUE(GetMetafileSize(wmf, w, h));
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 96);
    // An enhanced metafile whose frame is 25.4 x 12.7 mm.
    std::string emf = Bytes({1, 0, 0, 0, 108, 0, 0, 0}) + std::string(16, 0) +
                      Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xEC, 0x09, 0, 0, 0xF6, 0x04, 0, 0}) +
                      Bytes({' ', 'E', 'M', 'F'}) + std::string(64, 0);
    TMemoryStream emfStream(emf);
    // The frame is in hundredths of a millimetre: 0x09EC = 2540 is 25.4 mm, one inch or 96 pixels,
    // and 0x04F6 = 1270 is half of that. The " EMF" signature stands at offset 40, after the
    // bounds and the frame.
    ASSERT_TRUE(GetMetafileSize(emfStream, w, h));
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 48);
}

TEST(ImageStore, OneImagePerContentWithCountedReferences) {
    Store s;
    std::string first = PngHeader(10, 20), second = PngHeader(30, 40);
    // Every view image is called Image.png: different pictures stay apart.
    TXc12GraphicImage* a = s.Load(first, u"Image.png");
    TXc12GraphicImage* b = s.Load(second, u"Image.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->FWidth, 30);
    // The same picture under another name is the same image, one use more.
    EXPECT_EQ(s.Load(first, u"IMAGE.PNG"), a);
    EXPECT_EQ(a->FRefCount, 2);
    EXPECT_EQ(s.images.Count(), 2);
    EXPECT_EQ(a->FDescr, u"Image.png");
    EXPECT_EQ(a->FFileId, u"Image1.png");
    EXPECT_EQ(b->FFileId, u"Image2.png");
    EXPECT_EQ(a->UniqueName(), u"Image001.png");
    // Both images are described as Image.png; the search returns the first one added.
    EXPECT_EQ(s.images.FindByDescr(u"image.PNG"), a);
    // The first call takes back one of two uses and the image stays. The second removes it, and
    // the pointer must not be used after that.
    s.images.Delete(a);
    EXPECT_EQ(s.images.Count(), 2);
    s.images.Delete(a);
    ASSERT_EQ(s.images.Count(), 1);
    EXPECT_EQ(s.images.Items(0), b);
    EXPECT_EQ(b->GetIndex(), 0);
    // A new file id skips the ids in use.
    TMemoryStream third(PngHeader(1, 1));
    // One image is left, so counting would suggest Image2.png, but that id still belongs to the
    // second picture.
    EXPECT_EQ(s.images.Add(third, x12itPNG)->FFileId, u"Image3.png");
}

// A picture is found by the name it was loaded under whatever the case of
// its letters, accented and Cyrillic ones too.
TEST(ImageStore, NamesAreFoundWithoutRegardToCase) {
    Store s;
    TXc12GraphicImage* image = s.Load(PngHeader(3, 3), u"\u00C4rger \u0414\u043E\u043C.png");
    ASSERT_NE(image, nullptr);
    // The second name swaps the case of its letters throughout. The last one replaces the accented
    // letter by a plain A, which is a different letter and must not match.
    const struct {
        const char16_t* name;
        bool found;
    } cases[] = {
        {u"\u00C4rger \u0414\u043E\u043C.png", true},
        {u"\u00E4RGER \u0434\u041E\u041C.PNG", true},
        {u"\u00E4rger \u0434\u043E\u043C.png", true},
        {u"Arger \u0434\u043E\u043C.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.images.FindByDescr(c.name) == image, c.found) << win::wide_to_utf8(c.name);
}

TEST(ImageStore, ReadImagesAreMeasuredWhenLoadedAgain) {
    Store s;
    TMemoryStream read(Jpeg(64, 32));
    // An image taken from a package is stored with its relationship ids but not measured. Loading
    // the same bytes later finds it by content and fills in the missing size on this same object.
    TXc12GraphicImage* image =
        s.images.Xc12_Add(read, u"jpeg", u"../media/image1.jpeg", u"rId2", u"rId1");
    EXPECT_EQ(image->FWidth, 0);
    EXPECT_EQ(s.images.FindByRId(u"rId2", u"rId1"), image);
    // Both ids have to match: the first one is right here, but the second is not.
    EXPECT_EQ(s.images.FindByRId(u"rId2", u"rId9"), nullptr);
    EXPECT_EQ(s.Load(Jpeg(64, 32), u"again.jpg"), image);
    EXPECT_EQ(image->FWidth, 64);
    EXPECT_EQ(image->FHeight, 32);
}

TEST(ImageStore, FailuresAreReportedAndAddNothing) {
    Store s;
    // The bytes are a valid PNG header, but the type is decided by the name, and an unknown
    // extension gives code 3006 before the content matters. A known extension with unreadable
    // content gives 3008.
    EXPECT_EQ(s.Load(PngHeader(1, 1), u"picture.tiff"), nullptr);
    EXPECT_EQ(s.LastCode(), 3006);
    EXPECT_EQ(s.Load("not a picture at all", u"broken.png"), nullptr);
    EXPECT_EQ(s.LastCode(), 3008);
    // 26 bytes are the 20 before the frame and 6 of the frame itself, so the cut falls between the
    // two bytes of the height.
    EXPECT_EQ(s.Load(Jpeg(5, 5).substr(0, 26), u"cut.jpg"), nullptr);
    EXPECT_EQ(s.LastCode(), 3008);
    EXPECT_EQ(s.images.Count(), 0);
    EXPECT_EQ(s.reports.size(), 3u);
}

// Runs Python with the script; the test is skipped without Pillow.
bool RunPython(const std::string& script, std::string& output) {
    // Both output streams are joined so that a Python traceback appears in the message of a failed
    // check.
    ProgramResult r = run_program({kPython, "-c", script});
    output = r.out + r.err;
    return r.status == 0;
}

TEST(ImageStore, PicturesMadeByPillow) {
    TAVRO_SKIP_WITHOUT(outside_tools::pillow);
    TempDir dir;
    std::string folder = dir.path().string();
    std::string out;
    // The colours depend on the position, so a shifted, flipped or padded row would change the
    // pixels. The wide picture has one bit per pixel and two rows, which keeps it small.
    ASSERT_TRUE(RunPython("import sys\n"
                          "from PIL import Image\n"
                          "d = '" +
                              folder +
                              "'\n"
                              "def grad(mode, w, h):\n"
                              "    im = Image.new('RGB', (w, h))\n"
                              "    im.putdata([((x * 37) % 256, (y * 53) % 256, (x * y) % 256)\n"
                              "                for y in range(h) for x in range(w)])\n"
                              "    return im if mode == 'RGB' else im.convert(mode)\n"
                              "grad('RGB', 300, 200).save(d + '/a.png')\n"
                              "Image.new('1', (70000, 2)).save(d + '/wide.png')\n"
                              "grad('RGB', 640, 480).save(d + '/b.jpg', quality=80)\n"
                              "grad('RGB', 57, 31).save(d + '/c.jpg', progressive=True)\n"
                              "grad('P', 33, 17).save(d + '/d.gif')\n"
                              "for mode in ['RGB', 'P', 'L', '1', 'RGBA']:\n"
                              "    grad(mode, 13, 7).save(d + '/bmp_' + mode + '.bmp')\n",
                          out))
        << out;
    Store s;
    struct Case {
        const char* file;
        int32_t width, height;
    } cases[] = {{"a.png", 300, 200},
                 {"wide.png", 70000, 2},
                 {"b.jpg", 640, 480},
                 {"c.jpg", 57, 31},
                 {"d.gif", 33, 17}};
    for (const Case& c : cases) {
        TXc12GraphicImage* image = s.images.LoadFromFile(folder + "/" + c.file);
        ASSERT_NE(image, nullptr) << c.file;
        EXPECT_EQ(image->FWidth, c.width) << c.file;
        EXPECT_EQ(image->FHeight, c.height) << c.file;
    }
    // Bitmaps are stored as PNG images that Pillow reads with the same pixels.
    std::ofstream(folder + "/bmp_rle8.bmp", std::ios::binary) << Rle8Bitmap();
    // The loop adds one comparison per bitmap to this script, and Python runs once at the end over
    // the whole set.
    std::string check = "import sys\nfrom PIL import Image\nd = '" + folder + "'\nbad = []\n";
    // The five Pillow modes give bitmaps of 24, 8, 8, 1 and 32 bits per pixel; the sixth is the
    // run-length encoded one made above, which has its own size.
    for (const char* mode : {"RGB", "P", "L", "1", "RGBA", "rle8"}) {
        std::string name = std::string("bmp_") + mode;
        TXc12GraphicImage* image = s.images.LoadFromFile(folder + "/" + name + ".bmp");
        ASSERT_NE(image, nullptr) << mode;
        EXPECT_EQ(image->FImageType, x12itPNG);
        // The name becomes a PNG name (a bitmap of equal pixels shares the image).
        EXPECT_EQ(image->FDescr.substr(image->FDescr.size() - 4), u".png");
        bool rle = std::string(mode) == "rle8";
        EXPECT_EQ(image->FWidth, rle ? 4 : 13);
        EXPECT_EQ(image->FHeight, rle ? 2 : 7);
        std::ofstream(folder + "/" + name + "_out.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(image->FImage.data()),
                   std::streamsize(image->FImage.size()));
        // Both pictures are converted to RGB before comparing, so palette order and alpha play no
        // part. The call of load makes Pillow decode the stored PNG completely, where opening it
        // reads little more than the header.
        check += "a = Image.open(d + '/" + name +
                 ".bmp').convert('RGB')\n"
                 "b = Image.open(d + '/" +
                 name +
                 "_out.png')\n"
                 "b.load()\n"
                 "if list(a.getdata()) != list(b.convert('RGB').getdata()): bad.append('" +
                 name + "')\n";
    }
    // The exit status turns a difference into a failed RunPython, and the printed names tell which
    // bitmaps differ.
    check += "print(' '.join(bad))\nsys.exit(1 if bad else 0)\n";
    EXPECT_TRUE(RunPython(check, out)) << out;
}

TEST(ImageStore, BrokenBitmapsAreRefused) {
    TempDir dir;
    std::string header = Bytes({'B', 'M'}) + std::string(8, 0) + Bytes({54, 0, 0, 0, 40, 0, 0, 0});
    // Claims 65535 x 65535 pixels of 24 bits, about 12.9 billion bytes, but brings none of them.
    std::string huge = header + Bytes({0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 24, 0});
    // The 26 zeros complete the info header with 24 bytes and leave 2 of the 48 pixel bytes that a
    // 4 x 4 picture needs (four rows of 12).
    std::string cut = header + Bytes({4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0}) + std::string(26, 0);
    Store s;
    for (const std::string& bytes : {std::string("BM"), huge, cut}) {
        auto file = dir.write("x.bmp", bytes);
        EXPECT_EQ(s.images.LoadFromFile(file.string()), nullptr);
        EXPECT_EQ(s.LastCode(), 3008);
    }
    // A file that cannot be opened throws, unlike a file with bad content, which is reported and
    // gives null.
    EXPECT_THROW(s.images.LoadFromFile((dir.path() / "missing.png").string()), std::exception);
}

TEST(ImageStore, RunLengthEncodedBitmaps) {
    TMemoryStream source(Rle8Bitmap()), target;
    BmpToPng(source, target);
    TMemoryStream png;
    // The size reader starts where its stream stands, and the target has just been written to, so
    // the result is copied into a fresh stream first.
    png.LoadFromStream(target);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetPNGSize(png, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
}

TEST(GraphicManager, AnImageIsWrittenOncePerSaveWithARelationshipPerDrawing) {
    TXLSErrorManager errors;
    TXc12GraphicManager manager(&errors);
    TMemoryStream picture(PngHeader(2, 2));
    TXc12GraphicImage* image = manager.FImages->LoadFromStream(picture, u"Image.png");
    ASSERT_NE(image, nullptr);
    // Two saves with one manager and one image: the second package must receive the picture again
    // instead of having it taken as already written.
    for (int save = 0; save < 2; ++save) {
        TMemoryStream out;
        TOPC_XLSX opc;
        // The package lives for one pass of the loop, so the manager is pointed at the new one
        // before BeforeWrite prepares the save.
        manager.FXLSOPC = &opc;
        manager.BeforeWrite();
        opc.OpenWrite(out, false);
        opc.CreateWorkbook(false);
        TOPCItem* sheet = opc.CreateSheet(1);
        if (save == 1) {
            // A kept part already holds the store's media name.
            TOPCItem* kept = opc.ItemCreate(sheet, u"kept", u"../media/image1.png", u"");
            TMemoryStream bytes("kept");
            opc.ItemWrite(kept, bytes);
        }
        TOPCItem* first = opc.CreateDrawing(sheet, 1);
        // The call names no drawing: the relationship goes to the drawing created last, so the
        // order of CreateDrawing and SaveImageToOPC matters. A repeated call within one drawing
        // returns the same id and adds nothing.
        UnicodeString a = manager.SaveImageToOPC(image);
        UnicodeString again = manager.SaveImageToOPC(image);
        TOPCItem* second = opc.CreateDrawing(sheet, 2);
        UnicodeString b = manager.SaveImageToOPC(image);
        EXPECT_EQ(a, again);
        EXPECT_EQ(first->Count(), 1);
        EXPECT_EQ(second->Count(), 1);
        EXPECT_EQ(first->GetItems(0)->AbsoluteTarget(), second->GetItems(0)->AbsoluteTarget());
        opc.Close();
        int media = 0;
        for (auto& [name, data] : package_test::ReadZip(out.AsString())) {
            if (name.rfind("xl/media/", 0) != 0) continue;
            ++media;
            if (data != "kept") {
                EXPECT_EQ(data, PngHeader(2, 2)) << name;
            }
        }
        // The first save has the picture alone; the second also has the kept part, which must not
        // be overwritten.
        EXPECT_EQ(media, save == 0 ? 1 : 2);
        if (save == 1) {
            EXPECT_EQ(first->GetItems(0)->AbsoluteTarget(), u"xl/media/image2.png");
        }
    }
}

// An image names its type as the store has always named it ("GIF" in upper
// case); the media part of a GIF picture takes the lower-case extension its
// content type is registered under.
TEST(GraphicManager, TypeExtensionsAndTheMediaNameOfAGif) {
    const char16_t* exts[] = {u"jpeg", u"png", u"emf", u"wmf", u"GIF", u"???"};
    // The table is indexed by the enum's value, so its entries must stay in the order of the enum,
    // from JPEG to unknown.
    for (int t = x12itJPEG; t <= x12itUnknown; ++t) {
        TXc12GraphicImage image;
        image.FImageType = TXc12ImageType(t);
        EXPECT_EQ(image.TypeExt(), exts[t]);
    }
    TXLSErrorManager errors;
    TXc12GraphicManager manager(&errors);
    TMemoryStream gif(std::string("GIF89a") + Bytes({2, 0, 2, 0, 0, 0, 0}));
    TXc12GraphicImage* image = manager.FImages->Add(gif, x12itGIF);
    EXPECT_EQ(image->UniqueName(), u"Image001.GIF");
    TMemoryStream out;
    TOPC_XLSX opc;
    manager.FXLSOPC = &opc;
    manager.BeforeWrite();
    opc.OpenWrite(out, false);
    opc.CreateWorkbook(false);
    TOPCItem* sheet = opc.CreateSheet(1);
    TOPCItem* drawing = opc.CreateDrawing(sheet, 1);
    manager.SaveImageToOPC(image);
    EXPECT_EQ(drawing->GetItems(0)->AbsoluteTarget(), u"xl/media/image1.gif");
    opc.Close();
    const auto parts = package_test::ReadZip(out.AsString());
    // The checks inside the loop run only for entries that exist, so a missing media part is
    // caught by this flag.
    bool found = false;
    for (auto& [name, data] : parts) {
        if (name == "xl/media/image1.gif") found = true;
        if (name == "[Content_Types].xml") {
            EXPECT_NE(data.find("Extension=\"gif\" ContentType=\"image/gif\""), std::string::npos)
                << data;
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
