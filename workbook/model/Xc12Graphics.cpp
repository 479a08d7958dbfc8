#include "workbook/model/Xc12Graphics.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/win/code_page.h"
#include "platform/win/logical_compare.h"
#include "workbook/package/DIDAredIriroZIR5_xlsx.h"
#include "workbook/package/xpgPUtils.h"

namespace {

// The extensions of the types: as an image names its type (TypeExt) and as
// files and media parts take it (ExtFromType, lower case throughout).
const char16_t* const kTypeExt[] = {u"jpeg", u"png", u"emf", u"wmf", u"GIF", u"???"};
const char16_t* const kFileExt[] = {u"jpeg", u"png", u"emf", u"wmf", u"gif", u"???"};

UnicodeString Narrow(const char* text) {
    return win::utf8_to_wide(text);
}

// The whole stream, from its start; raises when it is larger than the store takes.
std::vector<uint8_t> ReadAll(TStream& stream) {
    int64_t size = stream.GetSize();
    if (size < 0 || size > TXc12GraphicImages::MaxImageBytes)
        throw VURORException("Image is too large");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    stream.SetPosition(0);
    if (size > 0) stream.ReadBuffer(bytes.data(), size);
    return bytes;
}

// A read stream over bytes held elsewhere.
TMemoryStream StreamOver(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    return stream;
}

} // namespace

// ---- one image ---------------------------------------------------------------------------

UnicodeString TXc12GraphicImage::TypeExt() const {
    if (FImageType == x12itUnknown && !FExtension.empty()) return FExtension;
    return kTypeExt[FImageType >= x12itJPEG && FImageType <= x12itUnknown ? FImageType
                                                                          : x12itUnknown];
}

namespace {
std::atomic<const TXc12BitmapMaker*> gBitmapMaker{nullptr};
} // namespace

void Xc12SetBitmapMaker(const TXc12BitmapMaker* maker) {
    gBitmapMaker.store(maker);
}

const TXc12BitmapMaker* Xc12GetBitmapMaker() {
    return gBitmapMaker.load();
}

std::unique_ptr<TXc12Bitmap> TXc12GraphicImage::CreateBitmap() const {
    if (FImageType != x12itJPEG && FImageType != x12itPNG && FImageType != x12itEMF) return nullptr;
    const TXc12BitmapMaker* maker = Xc12GetBitmapMaker();
    if (!maker || FImage.empty()) return nullptr;
    return maker->MakeBitmap(FImageType, FImage.data(), FImage.size());
}

UnicodeString TXc12GraphicImage::UniqueName() const {
    char number[16];
    std::snprintf(number, sizeof number, "%.3d", FIndex + 1);
    return u"Image" + Narrow(number) + u"." + TypeExt();
}

// ---- the store ---------------------------------------------------------------------------

TXc12ImageType TXc12GraphicImages::TypeFromExt(const UnicodeString& text) {
    size_t dot = text.rfind(u'.');
    UnicodeString ext = LowerTextAscii(dot == UnicodeString::npos ? text : text.substr(dot + 1));
    if (ext == u"jpg" || ext == u"jpeg") return x12itJPEG;
    if (ext == u"png") return x12itPNG;
    if (ext == u"gif") return x12itGIF;
    if (ext == u"emf") return x12itEMF;
    if (ext == u"wmf") return x12itWMF;
    return x12itUnknown;
}

UnicodeString TXc12GraphicImages::ExtFromType(TXc12ImageType type) {
    if (type < x12itJPEG || type >= x12itUnknown) throw VURORException("Unknown image type");
    return kFileExt[type];
}

bool TXc12GraphicImages::GetImageSize(TStream& stream, TXc12ImageType type, int32_t& width,
                                      int32_t& height) {
    bool found = false;
    switch (type) {
    case x12itJPEG:
        found = GetJpegSize(stream, width, height);
        break;
    case x12itPNG:
        found = GetPNGSize(stream, width, height);
        break;
    case x12itGIF:
        found = GetGIFSize(stream, width, height);
        break;
    case x12itEMF:
    case x12itWMF:
        found = GetMetafileSize(stream, width, height);
        break;
    case x12itUnknown:
        break;
    }
    stream.SetPosition(0);
    return found;
}

TXc12GraphicImage* TXc12GraphicImages::Add(TStream& stream, TXc12ImageType type) {
    UnicodeString ext = ExtFromType(type);
    UnicodeString fileId;
    for (int32_t n = Count() + 1;; ++n) {
        fileId = u"Image" + XLSIntToStr(n) + u"." + ext;
        if (!FindByFileId(fileId)) break;
    }
    auto image = std::make_unique<TXc12GraphicImage>();
    image->FImage = ReadAll(stream);
    image->FImageSize = int32_t(image->FImage.size());
    image->FImageType = type;
    image->FFileId = fileId;
    image->FRefCount = 1;
    TXc12GraphicImage* result = image.get();
    TIndexObjectList::Add(image.release());
    return result;
}

TXc12GraphicImage* TXc12GraphicImages::Xc12_Add(TStream& stream, const UnicodeString& extension,
                                                const UnicodeString& fileId,
                                                const UnicodeString& sheetRId,
                                                const UnicodeString& rId,
                                                const UnicodeString& contentType) {
    auto image = std::make_unique<TXc12GraphicImage>();
    image->FImage = ReadAll(stream);
    image->FImageSize = int32_t(image->FImage.size());
    image->FDrawingRId = sheetRId;
    image->FRId = rId;
    image->FFileId = fileId;
    image->FImageType = TypeFromExt(extension);
    if (image->FImageType == x12itUnknown) {
        image->FExtension = LowerTextAscii(extension);
        image->FContentType = contentType;
    }
    image->FRefCount = 1;
    TXc12GraphicImage* result = image.get();
    TIndexObjectList::Add(image.release());
    return result;
}

TXc12GraphicImage* TXc12GraphicImages::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    UnicodeString name = win::utf8_to_wide(fileName);
    size_t dot = name.rfind(u'.');
    size_t slash = name.rfind(u'/');
    bool hasExt = dot != UnicodeString::npos && (slash == UnicodeString::npos || dot > slash);
    if (hasExt && LowerTextAscii(name.substr(dot)) == u".bmp") {
        name = name.substr(0, dot) + u".png";
        TMemoryStream png;
        try {
            if (file.GetSize() > MaxImageBytes) throw VURORException("Image is too large");
            BmpToPng(file, png);
        } catch (const std::exception& e) {
            if (FErrors) FErrors->Warning(win::utf8_to_wide(e.what()), kErrImage);
            return nullptr;
        }
        return LoadFromStream(png, name);
    }
    return LoadFromStream(file, name);
}

TXc12GraphicImage* TXc12GraphicImages::LoadFromStream(TStream& stream, const UnicodeString& name) {
    TXc12ImageType type = TypeFromExt(name);
    if (type == x12itUnknown) {
        if (FErrors) FErrors->Warning(name, kErrUnknownImageType);
        return nullptr;
    }
    TXc12GraphicImage* added = nullptr;
    try {
        std::vector<uint8_t> bytes = ReadAll(stream);
        int32_t width = 0, height = 0;
        if (TXc12GraphicImage* same = FindByContent(type, bytes.data(), bytes.size())) {
            same->IncRefCount();
            if (same->FWidth <= 0 || same->FHeight <= 0) {
                TMemoryStream data = StreamOver(same->FImage);
                if (GetImageSize(data, same->FImageType, width, height)) {
                    same->FWidth = width;
                    same->FHeight = height;
                } else if (FErrors) {
                    FErrors->Warning(name, kErrImage);
                }
            }
            return same;
        }
        TMemoryStream data = StreamOver(bytes);
        if (!GetImageSize(data, type, width, height)) {
            if (FErrors) FErrors->Warning(name, kErrImage);
            return nullptr;
        }
        added = Add(data, type);
        added->FDescr = name;
        added->FWidth = width;
        added->FHeight = height;
        return added;
    } catch (const std::exception& e) {
        if (added) Delete(added);
        if (FErrors) FErrors->Warning(win::utf8_to_wide(e.what()), kErrImage);
        return nullptr;
    }
}

void TXc12GraphicImages::Delete(TXc12GraphicImage* image) {
    for (int32_t i = 0; i < Count(); ++i) {
        if (Items(i) != image) continue;
        image->DecRefCount();
        if (image->FRefCount <= 0) TIndexObjectList::Delete(i);
        return;
    }
}

namespace {

// A name with its capitals made small, accented and other alphabets' letters
// included ("Ärger.PNG" and "ärger.png" name one picture).
UnicodeString LowerName(const UnicodeString& name) {
    UnicodeString lower(name);
    for (char16_t& c : lower)
        c = win::to_lower(c);
    return lower;
}

} // namespace

TXc12GraphicImage* TXc12GraphicImages::FindByDescr(const UnicodeString& name) const {
    const UnicodeString lower = LowerName(name);
    for (int32_t i = 0; i < Count(); ++i)
        if (LowerName(Items(i)->FDescr) == lower) return Items(i);
    return nullptr;
}

TXc12GraphicImage* TXc12GraphicImages::FindByFileId(const UnicodeString& id) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->FFileId == id) return Items(i);
    return nullptr;
}

TXc12GraphicImage* TXc12GraphicImages::FindByRId(const UnicodeString& sheetRId,
                                                 const UnicodeString& rId) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->FDrawingRId == sheetRId && Items(i)->FRId == rId) return Items(i);
    return nullptr;
}

TXc12GraphicImage* TXc12GraphicImages::FindByContent(TXc12ImageType type, const uint8_t* bytes,
                                                     size_t count) const {
    for (int32_t i = 0; i < Count(); ++i) {
        TXc12GraphicImage* image = Items(i);
        if (image->FImageType == type && image->FImage.size() == count &&
            (count == 0 || std::memcmp(image->FImage.data(), bytes, count) == 0))
            return image;
    }
    return nullptr;
}

void TXc12GraphicImages::SetWritten(bool value) {
    for (int32_t i = 0; i < Count(); ++i) {
        Items(i)->FWritten = value;
        if (!value) Items(i)->FMediaTarget.clear();
    }
}

// ---- the graphic manager -----------------------------------------------------------------

TXc12GraphicManager::TXc12GraphicManager(TXLSErrorManager* errors)
    : FErrors(errors), FImages(std::make_unique<TXc12GraphicImages>(errors)) {}

TXc12GraphicManager::~TXc12GraphicManager() = default;

void TXc12GraphicManager::BeforeWrite() {
    FImages->SetWritten(false);
}

TXLSObject* TXc12GraphicManager::CreateRelativeCells(const UnicodeString& reference) {
    (void)reference;
    return nullptr;
}

UnicodeString TXc12GraphicManager::SaveImageToOPC(TXc12GraphicImage* image) {
    if (!FXLSOPC) throw VURORException("OPC drawing is not open.");
    if (image->FMediaTarget.empty()) {
        // The same picture shown by another sheet (read once per sheet) was
        // written before in this save: its part serves this one too.
        for (int32_t i = 0; i < FImages->Count(); ++i) {
            const TXc12GraphicImage* other = FImages->Items(i);
            if (other != image && other->FWritten && !other->FMediaTarget.empty() &&
                other->FImageType == image->FImageType &&
                other->FExtension == image->FExtension && other->FImage == image->FImage) {
                image->FMediaTarget = other->FMediaTarget;
                image->FWritten = true;
                break;
            }
        }
    }
    TOPCItem* item = nullptr;
    if (!image->FMediaTarget.empty()) {
        // Written before in this save: the owner refers to that part.
        TOPCItem* owner = FXLSOPC->FCurrChart ? FXLSOPC->FCurrChart : FXLSOPC->FCurrDrawing;
        if (owner) item = owner->FindByTarget(image->FMediaTarget);
    }
    if (!item) {
        item = FXLSOPC->CreateImage(image->FIndex + 1, LowerTextAscii(image->TypeExt()),
                                    image->FContentType);
        if (!image->FMediaTarget.empty()) item->SetTarget(image->FMediaTarget);
    }
    if (!image->FWritten) {
        // A kept part of the package already took this media name: the
        // image goes to the first free number after the store's own.
        TXLSZipArchiveIntf* zip = FXLSOPC->Zip();
        for (int32_t n = FImages->Count() + 1; zip && zip->Find(item->AbsoluteTarget()) >= 0; ++n)
            item->SetTarget(u"../media/image" + XLSIntToStr(n) + u"." +
                            LowerTextAscii(image->TypeExt()));
        TMemoryStream data = StreamOver(image->FImage);
        FXLSOPC->ItemWrite(item, data);
        FXLSOPC->ItemClose(item);
        image->FWritten = true;
        image->FMediaTarget = item->GetTarget();
    }
    return item->GetId();
}
