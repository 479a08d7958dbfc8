#pragma once
// The image store: every picture of a workbook is held once, with its type
// and pixel size, and written once per save as a media part beside the
// drawings. The size comes from the picture's header (JPEG frame header, PNG
// header, GIF screen descriptor, metafile header) without decoding it; a
// bitmap file is turned into a PNG image when it is loaded.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/wide_string.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/Streams.h"

class TOPC_XLSX;

enum TXc12ImageType : int32_t {
    x12itJPEG,
    x12itPNG,
    x12itEMF,
    x12itWMF,
    x12itGIF,
    x12itUnknown,
};

// Pixel sizes read from the stream; false when the data has none. The
// stream is read from its start.
bool GetJpegSize(TStream& stream, int32_t& width, int32_t& height);
// The PNG signature is read from the stream's current position.
bool GetPNGSize(TStream& stream, int32_t& width, int32_t& height);
bool GetGIFSize(TStream& stream, int32_t& width, int32_t& height);
// An enhanced metafile (its frame) or a placeable Windows metafile (its
// bounding box), in pixels at 96 per inch.
bool GetMetafileSize(TStream& stream, int32_t& width, int32_t& height);
// Two bytes, the first the high one; raises the stream read error at the end.
uint16_t ReadBigEndian(TStream& stream);
// A Windows bitmap (uncompressed or run-length encoded, 1 to 32 bits per
// pixel) as a PNG image in target, which is positioned at 0. A bitmap that
// can not be read raises VURORException "Invalid bitmap".
void BmpToPng(TStream& source, TStream& target);

// A picture shown as the platform's bitmap. The engine decodes no pictures
// itself: a layer that has image classes installs a maker of bitmaps
// (Xc12SetBitmapMaker), and its bitmaps are of this kind.
class TXc12Bitmap {
public:
    virtual ~TXc12Bitmap() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The colour at (x, y) as 0xAARRGGBB; (0, 0) is the top left pixel.
    virtual uint32_t Pixel(int32_t x, int32_t y) const = 0;
};

class TXc12BitmapMaker {
public:
    virtual ~TXc12BitmapMaker() = default;
    // The bitmap of a picture of that type, or nullptr when its bytes do not
    // decode (or the type is one the maker does not draw).
    virtual std::unique_ptr<TXc12Bitmap> MakeBitmap(TXc12ImageType type, const uint8_t* bytes,
                                                    size_t size) const = 0;
};

// The maker TXc12GraphicImage::CreateBitmap uses, for the whole process
// (nullptr: none, no picture is shown). The maker must outlive its use.
void Xc12SetBitmapMaker(const TXc12BitmapMaker* maker);
const TXc12BitmapMaker* Xc12GetBitmapMaker();

class TXc12GraphicImage : public TIndexObject {
public:
    // "jpeg", "png", "emf", "wmf", "GIF"; for an image of another type read
    // from a file the extension it had, else "???" (the media part takes it in
    // lower case).
    UnicodeString TypeExt() const;
    // "Image%.3d.%s" of the position + 1 and TypeExt.
    UnicodeString UniqueName() const;
    void IncRefCount() { ++FRefCount; }
    void DecRefCount() { --FRefCount; }
    // A new bitmap showing a JPEG, PNG or EMF picture, owned by the caller;
    // nullptr for GIF, WMF and unknown pictures, for bytes that do not
    // decode, and when no bitmap maker is installed.
    std::unique_ptr<TXc12Bitmap> CreateBitmap() const;

    UnicodeString FDrawingRId; // read images: the worksheet's relationship id
    UnicodeString FRId;        // read images: the image's id within that drawing
    int32_t FRefCount = 1;
    TXc12ImageType FImageType = x12itUnknown;
    std::vector<uint8_t> FImage;
    int32_t FImageSize = 0;
    UnicodeString FFileId; // read images: the part's target; loaded: "Image%d.%s"
    UnicodeString FDescr;  // loaded images: the name they were loaded under
    bool FWritten = false; // the media part is written in the current save
    // The media target the current save gave the image.
    UnicodeString FMediaTarget;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    // An image of another type read from a file (bitmap, TIFF, SVG...): its
    // extension in lower case and its content type, written back as read.
    UnicodeString FExtension;
    UnicodeString FContentType;
};

class TXc12GraphicImages : public TIndexObjectList {
public:
    // Largest picture the store takes.
    static constexpr int64_t MaxImageBytes = int64_t(256) << 20;

    explicit TXc12GraphicImages(TXLSErrorManager* errors) : FErrors(errors) {}

    TXc12GraphicImage* Items(int32_t index) const {
        return static_cast<TXc12GraphicImage*>(Get(index));
    }

    // The image of a file, a bitmap file being stored as PNG under the name
    // with ".png"; nullptr (reported) when it can not be taken. A file that
    // can not be opened raises.
    TXc12GraphicImage* LoadFromFile(const std::string& fileName);
    // The image of the whole stream under the name: an image of equal bytes
    // is reused (one reference more); a new one is measured and added. An
    // unknown type (warning 3006), data without a readable size or any
    // failure (warning 3008) give nullptr, with nothing added.
    TXc12GraphicImage* LoadFromStream(TStream& stream, const UnicodeString& name);
    // A new image of the whole stream: file id "Image%d.%s" with the first
    // number from count + 1 that no image has.
    TXc12GraphicImage* Add(TStream& stream, TXc12ImageType type);
    // An image read from a sheet's drawing; one of a type the store does
    // not know keeps its extension and content type.
    TXc12GraphicImage* Xc12_Add(TStream& stream, const UnicodeString& extension,
                                const UnicodeString& fileId, const UnicodeString& sheetRId,
                                const UnicodeString& rId,
                                const UnicodeString& contentType = UnicodeString());
    // One reference less; the last one frees the image.
    void Delete(TXc12GraphicImage* image);
    // Names compared ignoring case.
    TXc12GraphicImage* FindByDescr(const UnicodeString& name) const;
    TXc12GraphicImage* FindByFileId(const UnicodeString& id) const;
    TXc12GraphicImage* FindByRId(const UnicodeString& sheetRId, const UnicodeString& rId) const;
    // An image of that type with exactly these bytes.
    TXc12GraphicImage* FindByContent(TXc12ImageType type, const uint8_t* bytes, size_t count) const;
    // The stream is positioned at 0 afterwards.
    static bool GetImageSize(TStream& stream, TXc12ImageType type, int32_t& width, int32_t& height);
    // By the text after the last "." (the whole text without one), ignoring case.
    static TXc12ImageType TypeFromExt(const UnicodeString& text);
    // Raises "Unknown image type" for x12itUnknown.
    static UnicodeString ExtFromType(TXc12ImageType type);
    void SetWritten(bool value);

    TXLSErrorManager* FErrors; // borrowed
};

class TXc12GraphicManager {
public:
    explicit TXc12GraphicManager(TXLSErrorManager* errors);
    virtual ~TXc12GraphicManager();
    TXc12GraphicManager(const TXc12GraphicManager&) = delete;
    TXc12GraphicManager& operator=(const TXc12GraphicManager&) = delete;

    void Clear() { FImages->Clear(); }
    // Before every save: no image is written yet.
    void BeforeWrite();
    // The relationship id under which the drawing (or chart) being written
    // refers to the image; the image's bytes go into a media part the first
    // time in a save, and images of equal bytes share that part. A media
    // name that a kept part already holds is not taken twice.
    UnicodeString SaveImageToOPC(TXc12GraphicImage* image);
    // A relative-cells object for the reference; none here.
    virtual TXLSObject* CreateRelativeCells(const UnicodeString& reference);

    TXLSErrorManager* FErrors; // borrowed
    std::unique_ptr<TXc12GraphicImages> FImages;
    TOPC_XLSX* FXLSOPC = nullptr; // the package being read or written (borrowed)
};
