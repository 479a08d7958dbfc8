/*
 * Packs named entries into a ZIP archive on a stream and reads them back, one archive object and
 * its entries sharing that stream. When writing, an entry's local header goes out with zero CRC
 * and sizes, the data follows it, and the header is then overwritten in place with the final
 * figures; closing the archive appends the central directory and end record. When reading, the
 * directory is looked for from the end of the stream, and if none is found the local headers are
 * walked from offset 0 instead. Both routes fill the same entry list, and an entry then delivers
 * its own data with size and CRC checks. Entries borrow the archive's stream, so they can be read
 * only while the archive is open.
 */
#include "workbook/package/XLSZip5.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <thread>

#include "workbook/package/PackageError.h"
#include "workbook/package/XLSCrc32.h"
#include "workbook/package/xpgPUtils.h"

namespace {

// Record signatures as little-endian numbers: Put32 writes the low byte first, so 0x04034B50 lands
// on disk as 50 4B 03 04, which is "PK" followed by 3 and 4.
constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint32_t kDescriptorSig = 0x08074B50;
constexpr uint32_t kZip64EndSig = 0x06064B50;
constexpr uint32_t kZip64LocatorSig = 0x07064B50;
constexpr uint16_t kZip64ExtraId = 0x0001;
// Masks for the general purpose flag field: bit 0, bit 3 (CRC and sizes follow the data) and bit
// 11 (the name is UTF-8).
constexpr uint16_t kFlagEncrypted = 1;
constexpr uint16_t kFlagDescriptor = 8;
constexpr uint16_t kFlagUtf8 = 0x800;

// Low byte first whatever the byte order of the machine, as ZIP stores its numbers.
void Put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// The run of fields that the local and the central record share, in their
// order on disk (26 bytes: at offset 4 of a local header, 6 of a central
// one). f gets the field of each record given.
template <class F, class... Records> void SharedFields(F f, Records&... r) {
    // The order of these calls is the disk layout. GetShared and PutShared both walk it, so moving
    // a line or changing a field's width changes what is read and what is written.
    f(r.VersionNeededToExtract...);
    f(r.GeneralPurposeBitFlag...);
    f(r.CompressionMethod...);
    f(r.LastModFileTimeDate...);
    f(r.Crc32...);
    f(r.CompressedSize...);
    f(r.UncompressedSize...);
    f(r.FilenameLength...);
    f(r.ExtraFieldLength...);
}

// Fills the shared fields from 26 bytes at p. Nothing here knows where the buffer ends, so the
// caller must have read the whole fixed header first.
template <class Record> void GetShared(Record& r, const uint8_t* p) {
    SharedFields(
        [&p](auto& field) {
            // The declared width of the field decides how many bytes are taken, so the field types
            // of the record structs are part of the format.
            if constexpr (sizeof field == 2)
                field = XLSReadU16(p);
            else
                field = XLSReadU32(p);
            // p is captured by reference, so this step carries over to the next field's call.
            p += sizeof field;
        },
        r);
}

// Counterpart of GetShared: appends the same 26 bytes, and the caller writes what stands before
// and after them.
template <class Record> void PutShared(std::string& out, const Record& r) {
    SharedFields(
        [&out](auto field) {
            if constexpr (sizeof field == 2)
                Put16(out, field);
            else
                Put32(out, field);
        },
        r);
}

// The first record is the target. The lengths of name and extra field are copied but not the
// strings themselves, so callers set FileName and ExtraField on their own.
void CopyShared(TCentralDirectoryFile& c, const TLocalFile& l) {
    SharedFields([](auto& to, const auto& from) { to = from; }, c, l);
}

[[noreturn]] void NotValid() {
    RaisePackageError("File is not a valid ZIP file");
}
[[noreturn]] void Truncated() {
    RaisePackageError("ZIP file is truncated");
}

// Joins two 32-bit halves, the low one first.
uint64_t ReadU64(const uint8_t* p) {
    return uint64_t(XLSReadU32(p)) | uint64_t(XLSReadU32(p + 4)) << 32;
}

// What a compression method is called, for the message that refuses it.
std::string MethodName(uint16_t method) {
    // Used for the wording of an error only; a number not listed comes out plain, such as "method
    // 97".
    switch (method) {
    case 9: return "Deflate64 (method 9)";
    case 12: return "bzip2 (method 12)";
    case 14: return "LZMA (method 14)";
    case 93: return "Zstandard (method 93)";
    case 95: return "XZ (method 95)";
    case 98: return "PPMd (method 98)";
    case 99: return "AES encryption (method 99)";
    default: return "method " + std::to_string(method);
    }
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// MS-DOS time in the low word and date in the high word, local time now.
uint32_t DosNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    int year = local.tm_year + 1900;
    // The year is kept as an offset from 1980 in seven bits, which ends at 2107. A clock outside
    // that range gives 0 instead of a wrapped date.
    if (year < 1980 || year > 2107) return 0;
    // Seconds are halved to fit five bits, so an odd second is rounded down. 13:45:30 becomes 13
    // << 11 | 45 << 5 | 15 = 28079.
    uint32_t time = uint32_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    uint32_t date = uint32_t((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
    return date << 16 | time;
}

// Decides in BeginEntry whether the UTF-8 flag is set; an empty string counts as ASCII.
bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Ignores case for A to Z only. Bytes of 0x80 and up must match exactly, so two UTF-8 names that
// differ in the case of an accented letter are different names.
bool SameNameAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Reads exactly count bytes at the stream's position, or reports truncation.
void ReadExact(TStream& s, void* buffer, int64_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    // A stream may hand over less than was asked for, so the loop goes on until the count is used
    // up; a read that brings nothing means the file ended early.
    while (count > 0) {
        int64_t got = s.Read(bytes, count);
        if (got <= 0) Truncated();
        bytes += got;
        count -= got;
    }
}

// Takes length bytes as they are, with no conversion. The callers pass 16-bit length fields, so at
// most 65,535 bytes are allocated.
std::string ReadText(TStream& s, size_t length) {
    std::string text(length, '\0');
    if (length) ReadExact(s, text.data(), int64_t(length));
    return text;
}

} // namespace

UnicodeString ToZipName(const UnicodeString& name) {
    UnicodeString s = name;
    std::replace(s.begin(), s.end(), u'\\', u'/');
    // Only the start of a name is normalised: "//" or ":/" further in is part
    // of the name.
    size_t scheme = s.find(u":/");
    // Tested before the scheme, so a name that starts with two slashes loses its first two parts
    // even if ":/" occurs later in it.
    if (s.compare(0, 2, u"//") == 0) {
        // A server and a share name.
        s.erase(0, 2);
        // Each pass removes one part with its slash. If no slash is left the whole rest goes, so
        // "//srv" ends up empty.
        for (int i = 0; i < 2; ++i) {
            size_t slash = s.find(u'/');
            s.erase(0, slash == UnicodeString::npos ? s.size() : slash + 1);
        }
    } else if (scheme != UnicodeString::npos && scheme > 0) {
        bool drive = true; // a drive letter or a scheme such as "file"
        // The part before ":/" must start with a letter and go on with letters, digits, "+", "-"
        // or "."; otherwise the name is kept, as with "1a:/x".
        for (size_t i = 0; i < scheme && drive; ++i) {
            char16_t c = s[i];
            bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            drive = letter ||
                    (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
        }
        if (drive) s.erase(0, scheme + 2);
    }
    // A name made up of slashes alone becomes empty.
    size_t rooted = s.find_first_not_of(u'/');
    s.erase(0, rooted == UnicodeString::npos ? s.size() : rooted);
    return s;
}

UnicodeString ZipExtractFilePath(const UnicodeString& name) {
    // A name with an extension (a dot past its first character) and a
    // folder before that dot: everything through the last "/", which may lie
    // after the dot ("dir/sub.d/file" is in "dir/sub.d/").
    const size_t dot = name.rfind(u'.');
    // Names that do not fit the pattern come back whole, not empty: "dir/a.xml" gives "dir/", but
    // "a.xml" and "dir/file" are returned unchanged.
    if (dot == UnicodeString::npos || dot < 1) return name;
    if (name.rfind(u'/', dot) == UnicodeString::npos) return name;
    return name.substr(0, name.rfind(u'/') + 1);
}

// ---- entry --------------------------------------------------------------------------

TXLSZipFile::TXLSZipFile(TXLSZipArchive& parent) : FParent(&parent) {}

TXLSZipFile::~TXLSZipFile() = default;

UnicodeString TXLSZipFile::GetName() const {
    return win::utf8_to_wide(FCentralDirectoryFile.FileName);
}

// A central record is 46 fixed bytes plus its three variable parts. The length fields are added
// up, not the strings, so they must be set before this is called.
uint32_t TXLSZipFile::GetCentralEntrySize() const {
    return 46u + FCentralDirectoryFile.FilenameLength + FCentralDirectoryFile.ExtraFieldLength +
           FCentralDirectoryFile.FileCommentLength;
}

// Starts the entry at its first byte, also when it was partly read before. The checks run before
// FOpen is set, so an entry that is refused stays closed.
void TXLSZipFile::OpenRead() {
    Close();
    TStream* stream = FParent->Stream();
    if (!stream) RaisePackageError("ZIP file is not open");
    const std::string name = Quoted(NameUtf8());
    // The mark in either of the two records is enough to refuse the entry.
    if ((FCentralDirectoryFile.GeneralPurposeBitFlag | FLocalFile.GeneralPurposeBitFlag) &
        kFlagEncrypted)
        RaisePackageError(
            PackageMessage("ZIP entry %s is encrypted; encrypted packages can not be read", name));
    // Held in 64 bits so that the product with the ratio below can not wrap. The ratio counts only
    // above the grace size, which lets small, very repetitive entries through however well they
    // compress.
    int64_t stated = FLocalFile.UncompressedSize;
    int64_t compressed = FLocalFile.CompressedSize;
    if (stated > kZipMaxEntrySize ||
        (stated > kZipRatioGrace && stated > compressed * kZipMaxRatio))
        RaisePackageError(PackageMessage("ZIP entry %s inflates beyond the allowed size", name));
    if (int64_t(FLocalFile.CompressedDataPos) + compressed > stream->GetSize()) Truncated();
    uint16_t method = FCentralDirectoryFile.CompressionMethod;
    if (method != 0 && method != 8)
        RaisePackageError(PackageMessage("ZIP entry %s is compressed with " + MethodName(method) +
                                             "; only stored and deflated entries can be read",
                                         name));
    // Stored data is copied as it is, so its two sizes have to agree.
    if (method == 0 && compressed != stated)
        RaisePackageError(PackageMessage("ZIP entry %s is damaged", name));
    // The inflater is given a stream and a length but no offset, so the stream must stand on the
    // first compressed byte before the inflater is built.
    stream->SetPosition(FLocalFile.CompressedDataPos);
    if (method == 8) FDStream = std::make_unique<TDecompressionStream>(*stream, compressed);
    FOpen = true;
    FDelivered = 0;
    FCrc = 0;
}

// Also the first step of OpenRead, so it must work on an entry that was never opened; the resets
// then change nothing.
void TXLSZipFile::Close() {
    FDStream.reset();
    FOpen = false;
    FDelivered = 0;
    FCrc = 0;
}

// Delivers at most count bytes and never goes past the stated size; at the end, or for a count of
// zero or less, it returns 0. The CRC runs along with the delivered bytes and is compared when the
// last one is out, so an entry read only in part is not verified.
int64_t TXLSZipFile::Read(void* buffer, int64_t count) {
    uint16_t method = FCentralDirectoryFile.CompressionMethod;
    if (!FOpen || (method != 0 && method != 8)) RaisePackageError("ZIP file is not open");
    const int64_t size = FLocalFile.UncompressedSize;
    int64_t want = std::min(count, size - FDelivered);
    if (want <= 0) return 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int64_t got = 0;
    if (method == 0) {
        TStream* stream = FParent->Stream();
        // The position is set anew on each call, since reading another entry moves the shared
        // stream in between.
        stream->SetPosition(int64_t(FLocalFile.CompressedDataPos) + FDelivered);
        while (got < want) {
            int64_t n = stream->Read(bytes + got, want - got);
            if (n <= 0) break; // an empty read ends the loop
            got += n;
        }
    } else {
        try {
            // A decoder error is reported as a package error that names the entry, so callers have
            // one kind of failure to handle.
            got = FDStream->Read(bytes, want);
        } catch (const ECompressionError&) {
            RaisePackageError(PackageMessage("ZIP entry %s is damaged", Quoted(NameUtf8())));
        }
    }
    FCrc = XLSCrc32(FCrc, bytes, size_t(got));
    FDelivered += got;
    // The request was already cut to what the entry still owes, so a short result means that the
    // data ran out before the stated size.
    if (got < want)
        RaisePackageError(
            PackageMessage("ZIP entry %s is shorter than stated", Quoted(NameUtf8())));
    if (FDelivered == size) {
        if (FCrc != FLocalFile.Crc32)
            RaisePackageError(PackageMessage("CRC error in ZIP entry %s", Quoted(NameUtf8())));
        // All stated bytes are out, but the inflater may not have reached its end mark yet. Asking
        // for one more byte settles it: none means the entry ends here, while a byte, or an error
        // in what follows, means there is more data than stated.
        if (FDStream && !FDStream->AtEnd()) {
            uint8_t extra = 0;
            int64_t more = 0;
            try {
                more = FDStream->Read(&extra, 1);
            } catch (const ECompressionError&) {
                more = 1;
            }
            if (more > 0)
                RaisePackageError(
                    PackageMessage("ZIP entry %s is larger than stated", Quoted(NameUtf8())));
        }
    }
    return got;
}

// Entries are read-only streams; data is written through the archive's AddStream or CreateStream.
int64_t TXLSZipFile::Write(const void*, int64_t) {
    RaisePackageError("Not implemented, write");
}

// Moves forward, back to the start, or nowhere. Going back to another place raises: from 100, a
// seek to 50 fails, but a seek to 0 and then to 50 works.
int64_t TXLSZipFile::Seek(int64_t offset, TSeekOrigin origin) {
    if (!FOpen) RaisePackageError("ZIP file is not open");
    int64_t target = origin == TSeekOrigin::soBeginning ? offset
                     : origin == TSeekOrigin::soCurrent
                         ? FDelivered + offset
                         : int64_t(FLocalFile.UncompressedSize) + offset;
    if (target == FDelivered) return FDelivered;
    if (target == 0) {
        // A stored entry needs no rewind of its own, because Read works out its place from
        // FDelivered. The CRC restarts too, so that the check at the end covers one full pass.
        if (FDStream) FDStream->Seek(0, TSeekOrigin::soBeginning);
        FDelivered = 0;
        FCrc = 0;
        return 0;
    }
    if (target < FDelivered || target > int64_t(FLocalFile.UncompressedSize))
        throw Exception("Invalid stream operation");
    // Skipped bytes are read and thrown away: inflated data can not be jumped over, and the CRC
    // needs the bytes in between. The loop relies on Read to advance FDelivered.
    std::vector<uint8_t> discard(8192);
    while (FDelivered < target)
        ReadBuffer(discard.data(), std::min<int64_t>(target - FDelivered, 8192));
    return FDelivered;
}

// Copies the whole entry from its start and leaves it closed, whatever was read before. A CRC
// error is raised before the last block is written, so target may by then hold the earlier blocks.
void TXLSZipFile::SaveToStream_(TStream& target) {
    OpenRead();
    std::vector<uint8_t> block(4095);
    int64_t left = FLocalFile.UncompressedSize;
    while (left > 0) {
        int64_t got = Read(block.data(), std::min<int64_t>(left, int64_t(block.size())));
        if (got <= 0) break; // Read raises for an entry that ends early
        target.WriteBuffer(block.data(), got);
        left -= got;
    }
    Close();
}

// ---- archive: writing -----------------------------------------------------------------

TXLSZipArchive::TXLSZipArchive() = default;

TXLSZipArchive::~TXLSZipArchive() {
    // An archive still being written was given up (its save failed): nothing
    // more is written, since the target stream may be gone by now; a file the
    // archive created is removed.
    if (FOpenMode == xzomWrite) {
        // The unfinished deflate stream is told to give up before it is destroyed, as it writes to
        // the target and may have threads at work.
        if (FCurrStream) FCurrStream->Abandon();
        FCurrStream.reset();
        FItems.clear();
        FOwnsStream.reset();
        return;
    }
    // Here the archive is reading or closed, so Close writes nothing; an exception must still not
    // leave a destructor.
    try {
        Close();
    } catch (...) {
    }
}

// The stream stays the caller's and must live until Close. Entries are placed from offset 0,
// whatever its position was, and sizes are measured at its end, so it should hold no older data.
void TXLSZipArchive::OpenWrite(TStream& stream) {
    Close();
    FStream = &stream;
    FOpenMode = xzomWrite;
    ClearEndOfCentralDir();
    FRunningOffset = 0;
}

void TXLSZipArchive::ClearEndOfCentralDir() {
    FEndOfCentralDir = TEndOfCentralDir();
}

void TXLSZipArchive::OpenWrite(const std::string& fileName) {
    Close();
    auto file = std::make_unique<TFileStream>(fileName, TFileStream::fmCreate);
    OpenWrite(*file);
    // Ownership is taken last: the OpenWrite call above runs Close, which resets FOwnsStream and
    // would destroy the file just created.
    FOwnsStream = std::move(file);
}

// Runs twice for an entry, from BeginEntry with zero CRC and sizes and from FinishEntry with the
// final ones, at the same offset. Name and extra field must keep their length in between, or the
// second header would run into the data. The stream is left right behind the header.
void TXLSZipArchive::WriteLocalHeader(const TXLSZipFile& entry) {
    const TLocalFile& l = entry.FLocalFile;
    std::string h;
    h.reserve(30 + l.FileName.size() + l.ExtraField.size());
    Put32(h, kLocalSig);
    PutShared(h, l);
    h += l.FileName;
    h += l.ExtraField;
    FStream->SetPosition(entry.FCentralDirectoryFile.RelativeOffsetOfLocalHeader);
    FStream->WriteString(h);
}

// Opens an entry and returns it with the stream at the place where its data starts. The refusals
// come before anything is written or listed, so the archive is unchanged after one. FinishEntry
// must follow before the next entry begins.
TXLSZipFile& TXLSZipArchive::BeginEntry(const std::string& name, uint16_t method) {
    if (FOpenMode != xzomWrite) RaisePackageError("ZIP file is not open");
    // Find ignores ASCII case, so "A.xml" is refused when "a.xml" is already there.
    if (Find(win::utf8_to_wide(name)) >= 0)
        RaisePackageError(PackageMessage("Duplicate file \"%s\" in Zip", name));
    // The end record counts entries in 16 bits, the headers keep name lengths in 16 bits and
    // offsets in 32; these tests come before the values are narrowed.
    if (FItems.size() >= 65535) RaisePackageError("Too many files in Zip");
    if (name.size() > 65535) RaisePackageError("ZIP file name is too long");
    if (FRunningOffset > 0xFFFFFFFFll) RaisePackageError("ZIP file is too large");
    auto entry = std::make_unique<TXLSZipFile>(*this);
    uint16_t flags = IsAscii(name) ? 0 : kFlagUtf8;
    TLocalFile& l = entry->FLocalFile;
    l.GeneralPurposeBitFlag = flags;
    l.CompressionMethod = method;
    l.LastModFileTimeDate = DosNow();
    l.FileName = name;
    l.FilenameLength = uint16_t(name.size());
    TCentralDirectoryFile& c = entry->FCentralDirectoryFile;
    // Brings over flags, method, time and name length. CRC and sizes are still zero and are copied
    // again in FinishEntry.
    CopyShared(c, l);
    c.FileName = name;
    c.RelativeOffsetOfLocalHeader = uint32_t(FRunningOffset);
    FItems.push_back(std::move(entry));
    // The list holds pointers, so this reference stays valid when the list grows, which FCurrZip
    // and the callers of AddStreamFast depend on.
    TXLSZipFile& e = *FItems.back();
    WriteLocalHeader(e);
    // Capped so that the narrowing can not wrap; an archive grown that far is refused in
    // FinishEntry.
    e.FLocalFile.CompressedDataPos =
        uint32_t(std::min<int64_t>(FStream->GetPosition(), 0xFFFFFFFFll));
    return e;
}

// Expects the stream at the end of the entry's data. It patches the local header, brings the
// central record up to date and moves the offset for the next entry.
void TXLSZipArchive::FinishEntry(TXLSZipFile& entry, uint32_t crc, int64_t compressed,
                                 int64_t uncompressed) {
    // Noted first, because rewriting the header moves the stream back to the start of the entry.
    int64_t end = FStream->GetPosition();
    if (compressed > 0xFFFFFFFFll || uncompressed > 0xFFFFFFFFll || end > 0xFFFFFFFFll)
        RaisePackageError("ZIP file is too large");
    TLocalFile& l = entry.FLocalFile;
    l.Crc32 = crc;
    l.CompressedSize = uint32_t(compressed);
    l.UncompressedSize = uint32_t(uncompressed);
    CopyShared(entry.FCentralDirectoryFile, l);
    WriteLocalHeader(entry);
    FStream->SetPosition(end);
    FRunningOffset = end;
    // WriteCentralDirectory takes its counts from here, so an entry that was begun but never
    // finished would be in the list and not in the counts.
    ++FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk;
    ++FEndOfCentralDir.TotalNumberOfEntries;
}

// Counts the processors this process may run on, which can be fewer than the machine has. If that
// can not be asked, the hardware count is used; it may be 0 when unknown, hence the lower bound of
// 1.
unsigned ZipProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// With a single processor, deflating competes with the code that produces the data, so the fastest
// level is given there.
TCompressionLevel ZipDefaultLevel() {
    return ZipProcessors() > 1 ? clDefault : clFastest;
}

void TXLSZipArchive::AddStream(const UnicodeString& name, TStream& source) {
    AddStreamFast(name, source);
}

// Adds what source holds from its current position to its end, in one go and on the calling
// thread. It is refused while a stream from CreateStream is open, since both would write to the
// same place.
TXLSZipFile* TXLSZipArchive::AddStreamFast(const UnicodeString& name, TStream& source) {
    if (FCurrZip) RaisePackageError("There is an active zip");
    std::string stored = win::wide_to_utf8(ToZipName(name));
    int64_t size = source.GetSize() - source.GetPosition();
    // The method goes into the header at once, so it must be settled before any data is read.
    TXLSZipFile& entry = BeginEntry(stored, size > 0 ? 8 : 0);
    if (size <= 0) {
        // Nothing to deflate: the entry is stored, with both sizes 0 and the CRC of no bytes,
        // which is 0.
        FinishEntry(entry, 0, 0, 0);
        return &entry;
    }
    int64_t dataStart = FStream->GetPosition();
    TCompressionStream deflater(FLevel, *FStream, true);
    std::vector<uint8_t> block(65536);
    for (;;) {
        int64_t got = source.Read(block.data(), int64_t(block.size()));
        if (got <= 0) break;
        deflater.Write(block.data(), got);
    }
    // The tail of the deflated data comes out here, so the end of the stream and the totals mean
    // something only afterwards.
    deflater.Finish();
    FStream->Seek(0, TSeekOrigin::soEnd);
    // The compressed size is the distance from the first data byte to the end of the stream: a
    // start at 100 and an end at 350 give 250.
    FinishEntry(entry, deflater.CRC32(), FStream->GetPosition() - dataStart,
                deflater.UncompressedSize());
    return &entry;
}

// Opens an entry whose size is not known beforehand. The archive owns the returned stream; the
// caller writes to it and hands it to CloseStream. One such entry can be open at a time, and it is
// marked as deflated even if nothing is ever written.
TCompressionStream* TXLSZipArchive::CreateStream(const UnicodeString& name) {
    if (FCurrZip) RaisePackageError("There is an active zip");
    std::string stored = win::wide_to_utf8(ToZipName(name));
    TXLSZipFile& entry = BeginEntry(stored, 8);
    FCurrZip = &entry;
    FCurrStreamStart = FStream->GetPosition();
    FCurrStream = std::make_unique<TCompressionStream>(FLevel, *FStream, true);
    // A streamed entry (a worksheet, the shared strings) is deflated on
    // other threads while its writer goes on: at a zlib level in blocks on
    // every processor there is, else on a second thread; nothing else writes
    // to the archive while the entry is open.
    const unsigned processors = ZipProcessors();
    if (processors > 1 && (FLevel == clDefault || FLevel == clMax))
        FCurrStream->SetParallel(processors);
    else
        FCurrStream->SetBackground();
    return FCurrStream.get();
}

// Takes the pointer CreateStream returned; it is dead afterwards, because the stream is destroyed
// on return.
void TXLSZipArchive::CloseStream(TCompressionStream* stream) {
    if (!FCurrZip || stream != FCurrStream.get())
        RaisePackageError("There is no active zip for this stream");
    // The archive lets go of stream and entry before finishing them, so if Finish raises, no
    // half-closed entry is left active and the stream is still freed.
    std::unique_ptr<TCompressionStream> owned = std::move(FCurrStream);
    TXLSZipFile& entry = *FCurrZip;
    FCurrZip = nullptr;
    owned->Finish();
    FStream->Seek(0, TSeekOrigin::soEnd);
    FinishEntry(entry, owned->CRC32(), FStream->GetPosition() - FCurrStreamStart,
                owned->UncompressedSize());
}

// Builds the directory and the end record in one string and writes it behind the last entry.
// Nothing is written until the size checks have passed.
void TXLSZipArchive::WriteCentralDirectory() {
    FStream->Seek(0, TSeekOrigin::soEnd);
    int64_t start = FStream->GetPosition();
    if (start > 0xFFFFFFFFll) RaisePackageError("ZIP file is too large");
    std::string out;
    for (auto& item : FItems) {
        const TCentralDirectoryFile& c = item->FCentralDirectoryFile;
        Put32(out, kCentralSig);
        Put16(out, c.VersionMadeBy);
        PutShared(out, c);
        Put16(out, c.FileCommentLength);
        Put16(out, c.DiskNumberStart);
        Put16(out, c.InternalFileAttributes);
        Put32(out, c.ExternalFileAttributes);
        Put32(out, c.RelativeOffsetOfLocalHeader);
        out += c.FileName;
        out += c.ExtraField;
        out += c.FileComment;
    }
    FEndOfCentralDir.OffsetOfStartOfCentralDirectory = uint32_t(start);
    // Taken before the end record is appended to the same string, so it covers the directory
    // alone.
    FEndOfCentralDir.SizeOfTheCentralDirectory = uint32_t(out.size());
    if (start + int64_t(out.size()) > 0xFFFFFFFFll) RaisePackageError("ZIP file is too large");
    Put32(out, kEndSig);
    // Both disk numbers are zero, as the archive is in one piece; the zero at the very end is the
    // length of the archive comment.
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk);
    Put16(out, FEndOfCentralDir.TotalNumberOfEntries);
    Put32(out, FEndOfCentralDir.SizeOfTheCentralDirectory);
    Put32(out, FEndOfCentralDir.OffsetOfStartOfCentralDirectory);
    Put16(out, 0);
    FStream->WriteString(out);
}

// Runs at the start of every open as well, so opening again first completes an archive that was
// being written. If completing it raises, the mode stays at writing, and the destructor then gives
// the archive up instead of trying again.
void TXLSZipArchive::Close() {
    if (FOpenMode == xzomWrite) {
        // An entry still open is completed first, since its final sizes belong in the directory.
        if (FCurrZip) CloseStream(FCurrStream.get());
        WriteCentralDirectory();
        // Applies only to a file the archive created itself; a caller's stream is left to the
        // caller.
        if (FOwnsStream) FOwnsStream->Commit();
    }
    // The entries go first: an entry still open hands its unused input back
    // to the archive's stream when it is destroyed, so that stream must
    // outlive it.
    FItems.clear();
    FCurrZip = nullptr;
    FStream = nullptr;
    FOwnsStream.reset();
    FOpenMode = xzomClosed;
}

// ---- archive: reading ----------------------------------------------------------------

void TXLSZipArchive::OpenRead(TStream& stream) {
    Close();
    FStream = &stream;
    FOpenMode = xzomRead;
    try {
        ReadFile();
    } catch (...) {
        // A failed read leaves the archive closed and empty, with the entries dropped before the
        // stream pointer as in Close.
        FItems.clear();
        FStream = nullptr;
        FOpenMode = xzomClosed;
        throw;
    }
}

void TXLSZipArchive::OpenRead(const std::string& fileName) {
    Close();
    // Held locally until reading succeeds, so a file that is not a ZIP is closed again when the
    // error leaves this method.
    auto file = std::make_unique<TFileStream>(fileName, TFileStream::fmOpenRead);
    OpenRead(*file);
    // As with writing, this must come last, because the call above closes the archive and resets
    // FOwnsStream.
    FOwnsStream = std::move(file);
}

// Returns the index of the first match, or -1. "XL/Workbook.xml" finds "xl/workbook.xml", but
// slashes are not converted, so a name with backslashes must go through ToZipName first.
int TXLSZipArchive::Find(const UnicodeString& name) const {
    std::string wanted = win::wide_to_utf8(name);
    for (size_t i = 0; i < FItems.size(); ++i)
        if (SameNameAscii(FItems[i]->FCentralDirectoryFile.FileName, wanted)) return int(i);
    return -1;
}

void TXLSZipArchive::ReadFile() {
    // With a directory, entries come from it and are then tied to their local headers. Without
    // one, the local headers are all there is.
    if (FindCentralDirectory()) {
        ParseCentralHeaders();
        LoadLocalHeaders();
    } else {
        ParseLocalHeaders();
    }
}

bool TXLSZipArchive::FindCentralDirectory() {
    const int64_t size = FStream->GetSize();
    // 22 bytes is the size of an end record without a comment, so anything shorter can not hold
    // one.
    if (size < 22) return false;
    // The end record lies within the last 22 + 65,535 bytes (its comment).
    // Most archives have no comment: the last 4 KiB are looked at first, and
    // the whole range only when no record there holds, which then finds the
    // same record a search of the whole range from its end would.
    const int64_t widest = std::max<int64_t>(0, size - 22 - 65535);
    // For 1,000,000 bytes, widest is 934,443 and nearest 995,904. For a file of up to 4,096 bytes
    // both are 0, and the second search is skipped.
    const int64_t nearest = std::max<int64_t>(widest, size - 4096);
    return FindEndRecord(nearest, size) || (widest < nearest && FindEndRecord(widest, size));
}

// Goes backwards from the last place a full record fits, so the candidate nearest the end wins.
// Returns false, with the end record fields untouched, when none holds.
bool TXLSZipArchive::FindEndRecord(int64_t tailStart, int64_t size) {
    std::vector<uint8_t> tail(size_t(size - tailStart));
    FStream->SetPosition(tailStart);
    ReadExact(*FStream, tail.data(), int64_t(tail.size()));
    for (int64_t i = int64_t(tail.size()) - 22; i >= 0; --i) {
        const uint8_t* p = tail.data() + i;
        // The single-byte test rejects most positions before the four bytes are put together.
        if (p[0] != 'P' || XLSReadU32(p) != kEndSig) continue;
        TEndOfCentralDir e;
        e.NumberOfThisDisk = XLSReadU16(p + 4);
        e.NumberOfTheDiskWithTheStart = XLSReadU16(p + 6);
        e.TotalNumberOfEntriesOnThisDisk = XLSReadU16(p + 8);
        e.TotalNumberOfEntries = XLSReadU16(p + 10);
        e.SizeOfTheCentralDirectory = XLSReadU32(p + 12);
        e.OffsetOfStartOfCentralDirectory = XLSReadU32(p + 16);
        e.ZipfileCommentLength = XLSReadU16(p + 20);
        int64_t pos = tailStart + i;
        // A ZIP64 archive keeps the directory's place in a record of its own,
        // found through the locator right before this one.
        if (e.OffsetOfStartOfCentralDirectory == 0xFFFFFFFFu || e.TotalNumberOfEntries == 0xFFFF ||
            e.SizeOfTheCentralDirectory == 0xFFFFFFFFu) {
            // ReadZip64End has replaced the counts and places in e, and the directory now has to
            // end before the ZIP64 record, which stands ahead of this one. Without a locator the
            // values are taken as they stand: 65,535 entries can be a true count.
            if (ReadZip64End(pos, e)) pos = std::min<int64_t>(pos, FZip64EndPos);
        }
        // A signature inside entry data is passed over: the directory must
        // lie before the record.
        if (int64_t(e.OffsetOfStartOfCentralDirectory) + e.SizeOfTheCentralDirectory > pos)
            continue;
        FEndOfCentralDir = e;
        FEndOfCentralDirPos = uint32_t(pos);
        return true;
    }
    return false;
}

// Returns false when no locator stands in the 20 bytes before the end record. Once there is a
// locator, a record that does not fit it raises instead, since the archive has declared itself to
// be ZIP64.
bool TXLSZipArchive::ReadZip64End(int64_t endPos, TEndOfCentralDir& e) {
    if (endPos < 20) return false;
    uint8_t locator[20];
    FStream->SetPosition(endPos - 20);
    ReadExact(*FStream, locator, 20);
    if (XLSReadU32(locator) != kZip64LocatorSig) return false;
    const uint64_t at = ReadU64(locator + 8);
    if (at + 56 > uint64_t(endPos - 20)) NotValid();
    uint8_t r[56];
    FStream->SetPosition(int64_t(at));
    ReadExact(*FStream, r, 56);
    if (XLSReadU32(r) != kZip64EndSig) NotValid();
    const uint32_t disk = XLSReadU32(r + 16);
    const uint64_t onDisk = ReadU64(r + 24), total = ReadU64(r + 32);
    const uint64_t size = ReadU64(r + 40), offset = ReadU64(r + 48);
    // The archive is read with 32-bit places and at most 65,535 entries.
    if (total > 65535 || onDisk > 65535 || offset + size > 0xFFFFFFFFull)
        RaisePackageError("ZIP64 archive is too large: it holds more than 65,535 entries or 4 GB");
    // Capped rather than cut: 65,536 cut to 16 bits would be 0 and pass for the single disk that
    // ParseCentralHeaders asks for.
    e.NumberOfThisDisk = uint16_t(std::min<uint32_t>(disk, 0xFFFF));
    e.TotalNumberOfEntriesOnThisDisk = uint16_t(onDisk);
    e.TotalNumberOfEntries = uint16_t(total);
    e.SizeOfTheCentralDirectory = uint32_t(size);
    e.OffsetOfStartOfCentralDirectory = uint32_t(offset);
    FZip64EndPos = int64_t(at);
    return true;
}

void TXLSZipArchive::ReadZip64Extra(TCentralDirectoryFile& c) {
    // The ZIP64 extra field holds, in this order, each of the uncompressed
    // size, compressed size and local header offset that reads 0xFFFFFFFF.
    const std::string& extra = c.ExtraField;
    // The extra field is a chain of blocks, each with a 2-byte id, a 2-byte length and its data;
    // blocks with another id are stepped over by 4 + length.
    for (size_t p = 0; p + 4 <= extra.size();) {
        const auto* h = reinterpret_cast<const uint8_t*>(extra.data() + p);
        const uint16_t id = XLSReadU16(h), length = XLSReadU16(h + 2);
        // A block that claims more than is left ends the walk. The fields then keep 0xFFFFFFFF,
        // and ParseCentralHeaders refuses the entry.
        if (p + 4 + length > extra.size()) break;
        if (id == kZip64ExtraId) {
            const uint8_t* v = h + 4;
            const uint8_t* end = v + length;
            // Uses up 8 bytes only for a field that reads 0xFFFFFFFF, so the order of the calls
            // below matters. If just the header offset is marked, the first 8 bytes are that
            // offset.
            auto take = [&](uint32_t& field) {
                if (field != 0xFFFFFFFFu) return;
                if (v + 8 > end) NotValid();
                const uint64_t value = ReadU64(v);
                v += 8;
                if (value > 0xFFFFFFFFull)
                    RaisePackageError(PackageMessage(
                        "ZIP entry %s is larger than 4 GB and can not be read", Quoted(c.FileName)));
                field = uint32_t(value);
            };
            take(c.UncompressedSize);
            take(c.CompressedSize);
            take(c.RelativeOffsetOfLocalHeader);
            return;
        }
        p += 4 + length;
    }
}

void TXLSZipArchive::ParseCentralHeaders() {
    const TEndOfCentralDir& e = FEndOfCentralDir;
    // An archive split over several disks is not read.
    if (e.NumberOfThisDisk != 0 || e.TotalNumberOfEntriesOnThisDisk != e.TotalNumberOfEntries)
        NotValid();
    int64_t end = int64_t(e.OffsetOfStartOfCentralDirectory) + e.SizeOfTheCentralDirectory;
    FStream->SetPosition(e.OffsetOfStartOfCentralDirectory);
    for (unsigned i = 0; i < e.TotalNumberOfEntriesOnThisDisk; ++i) {
        uint8_t h[46];
        // A record has to lie inside the directory as the end record states it, not merely inside
        // the file.
        if (FStream->GetPosition() + 46 > end) NotValid();
        ReadExact(*FStream, h, 46);
        if (XLSReadU32(h) != kCentralSig) NotValid();
        auto entry = std::make_unique<TXLSZipFile>(*this);
        TCentralDirectoryFile& c = entry->FCentralDirectoryFile;
        c.VersionMadeBy = XLSReadU16(h + 4);
        // The shared run starts after the signature and the version, at 6, and its 26 bytes end at
        // 32, where the comment length follows.
        GetShared(c, h + 6); // the date is kept as stored; a zero date is fine
        c.FileCommentLength = XLSReadU16(h + 32);
        c.DiskNumberStart = XLSReadU16(h + 34);
        c.InternalFileAttributes = XLSReadU16(h + 36);
        c.ExternalFileAttributes = XLSReadU32(h + 38);
        c.RelativeOffsetOfLocalHeader = XLSReadU32(h + 42);
        // The three lengths come from the file, so their sum is held against the directory's end
        // before any text is read.
        if (FStream->GetPosition() + c.FilenameLength + c.ExtraFieldLength + c.FileCommentLength >
            end)
            NotValid();
        c.FileName = ReadText(*FStream, c.FilenameLength);
        c.ExtraField = ReadText(*FStream, c.ExtraFieldLength);
        c.FileComment = ReadText(*FStream, c.FileCommentLength);
        if (c.CompressedSize == 0xFFFFFFFFu || c.UncompressedSize == 0xFFFFFFFFu ||
            c.RelativeOffsetOfLocalHeader == 0xFFFFFFFFu)
            ReadZip64Extra(c);
        // Still 0xFFFFFFFF means that the extra field had no value for it, and a true size or
        // place is not known.
        if (c.CompressedSize == 0xFFFFFFFFu || c.UncompressedSize == 0xFFFFFFFFu ||
            c.RelativeOffsetOfLocalHeader == 0xFFFFFFFFu)
            NotValid();
        FItems.push_back(std::move(entry));
    }
    if (FItems.size() != e.TotalNumberOfEntries) NotValid();
}

// Runs after the whole directory has been read, because each jump to a local header moves the
// stream that ParseCentralHeaders reads in sequence.
void TXLSZipArchive::LoadLocalHeaders() {
    const int64_t size = FStream->GetSize();
    for (auto& item : FItems)
        GetLocalEntry(*item, size);
}

// Ties a directory entry to its local header. The place of the data can only be learned here,
// since the local extra field may differ in length from the one in the directory.
void TXLSZipArchive::GetLocalEntry(TXLSZipFile& item, int64_t size) {
    TCentralDirectoryFile& c = item.FCentralDirectoryFile;
    TLocalFile& l = item.FLocalFile;
    if (int64_t(c.RelativeOffsetOfLocalHeader) + 30 > size)
        RaisePackageError("Unknown zip file");
    FStream->SetPosition(c.RelativeOffsetOfLocalHeader);
    uint8_t h[30];
    ReadExact(*FStream, h, 30);
    if (XLSReadU32(h) != kLocalSig) RaisePackageError("Unknown zip file");
    GetShared(l, h + 4);
    l.FileName = ReadText(*FStream, l.FilenameLength);
    l.ExtraField = ReadText(*FStream, l.ExtraFieldLength);
    // An entry is one name: a local header naming another part than the
    // directory does is no entry of this archive.
    if (l.FileName != c.FileName)
        RaisePackageError(PackageMessage("ZIP entry %s is named " + Quoted(l.FileName) +
                                             " in its local header",
                                         Quoted(c.FileName)));
    l.CompressedDataPos = uint32_t(FStream->GetPosition());
    // The central record is authoritative for sizes and CRC, also when
    // the local header defers them to a data descriptor.
    l.Crc32 = c.Crc32;
    l.CompressedSize = c.CompressedSize;
    l.UncompressedSize = c.UncompressedSize;
    // An entry that reaches past the end of the file fails the opening of the archive, not just a
    // later read of that entry.
    if (int64_t(l.CompressedDataPos) + c.CompressedSize > size) Truncated();
}

// Rebuilds the entry list from the local headers alone. Each step must find where the entry's data
// ends, as that is where the next header is expected.
void TXLSZipArchive::ParseLocalHeaders() {
    int64_t size = FStream->GetSize();
    int64_t pos = 0;
    uint32_t centralSize = 0;
    while (pos + 4 <= size) {
        uint8_t h[30];
        FStream->SetPosition(pos);
        // Four bytes are read first, because what follows the last entry may be shorter than a
        // header. Another signature ends the walk without an error.
        ReadExact(*FStream, h, 4);
        if (XLSReadU32(h) != kLocalSig) break;
        if (pos + 30 > size) Truncated();
        ReadExact(*FStream, h + 4, 26);
        auto entry = std::make_unique<TXLSZipFile>(*this);
        TLocalFile& l = entry->FLocalFile;
        GetShared(l, h + 4);
        if (pos + 30 + l.FilenameLength + l.ExtraFieldLength > size) Truncated();
        l.FileName = ReadText(*FStream, l.FilenameLength);
        l.ExtraField = ReadText(*FStream, l.ExtraFieldLength);
        int64_t dataPos = FStream->GetPosition();
        if (dataPos > 0xFFFFFFFFll) RaisePackageError("ZIP file is too large");
        l.CompressedDataPos = uint32_t(dataPos);
        // Holds when the header states the size; for an entry with a data descriptor it is
        // replaced below.
        int64_t next = dataPos + l.CompressedSize;
        // Encrypted data can not be inflated to find its end, so such an entry keeps the size from
        // its header.
        if ((l.GeneralPurposeBitFlag & kFlagDescriptor) &&
            !(l.GeneralPurposeBitFlag & kFlagEncrypted)) {
            // Sizes and CRC follow the data; find where the data ends.
            int64_t dataEnd = -1;
            if (l.CompressionMethod == 8) {
                // The compressed size is unknown here, so the inflater may use the whole rest of
                // the file and stops at the end mark of the deflated data.
                TDecompressionStream inflater(*FStream, size - dataPos);
                std::vector<uint8_t> block(65536);
                int64_t total = 0;
                try {
                    while (!inflater.AtEnd()) {
                        int64_t got = inflater.Read(block.data(), int64_t(block.size()));
                        total += got;
                        // The same limits as in OpenRead, held against the compressed bytes used
                        // so far. The lower bound of 1 keeps the product from being zero before
                        // any are counted.
                        if (total > kZipMaxEntrySize ||
                            (total > kZipRatioGrace &&
                             total >
                                 kZipMaxRatio * std::max<int64_t>(inflater.CompressedUsed(), 1)))
                            RaisePackageError(
                                PackageMessage("ZIP entry %s inflates beyond the allowed size",
                                               Quoted(l.FileName)));
                        if (got <= 0) break;
                    }
                } catch (const ECompressionError&) {
                    RaisePackageError(
                        PackageMessage("ZIP entry %s is damaged", Quoted(l.FileName)));
                }
                if (!inflater.AtEnd()) Truncated();
                dataEnd = dataPos + inflater.CompressedUsed();
            } else if (l.CompressionMethod == 0) {
                // The descriptor whose compressed size is its distance from the data.
                std::vector<uint8_t> window(65536 + 16);
                // Steps of 65,536 with a window 16 bytes longer: a descriptor that straddles two
                // steps still lies whole in one window.
                for (int64_t at = dataPos; at + 12 <= size && dataEnd < 0; at += 65536) {
                    FStream->SetPosition(at);
                    int64_t got = FStream->Read(
                        window.data(), std::min<int64_t>(int64_t(window.size()), size - at));
                    for (int64_t i = 0; i + 16 <= got; ++i) {
                        const uint8_t* p = window.data() + i;
                        // All three must agree, because stored data may itself contain the
                        // signature. After 500 bytes of data, the record at distance 500 must
                        // state 500 for both sizes.
                        if (XLSReadU32(p) == kDescriptorSig &&
                            XLSReadU32(p + 8) == uint32_t(at + i - dataPos) &&
                            XLSReadU32(p + 12) == XLSReadU32(p + 8)) {
                            dataEnd = at + i;
                            break;
                        }
                    }
                }
                if (dataEnd < 0) Truncated();
            } else {
                NotValid();
            }
            uint8_t d[16];
            FStream->SetPosition(dataEnd);
            // 12 bytes is the shortest descriptor, one without a signature.
            if (dataEnd + 12 > size) Truncated();
            ReadExact(*FStream, d, 4);
            int64_t fields = dataEnd;
            // The signature is optional. With the data ending at 1000, the fields start at 1004
            // and the next entry at 1016 if it is there, or at 1000 and 1012 if not.
            if (XLSReadU32(d) == kDescriptorSig) fields += 4;
            if (fields + 12 > size) Truncated();
            FStream->SetPosition(fields);
            ReadExact(*FStream, d, 12);
            l.Crc32 = XLSReadU32(d);
            // The measured distance is used, not the compressed size the descriptor states.
            l.CompressedSize = uint32_t(dataEnd - dataPos);
            l.UncompressedSize = XLSReadU32(d + 8);
            next = fields + 12;
        }
        // Also catches an entry whose header states more data than the file holds.
        if (next > size) Truncated();
        TCentralDirectoryFile& c = entry->FCentralDirectoryFile;
        CopyShared(c, l);
        // No directory holds the attributes, so they follow from the name: a trailing slash gives
        // the MS-DOS directory bit, anything else the archive bit.
        c.ExternalFileAttributes = !l.FileName.empty() && l.FileName.back() == '/' ? 0x10 : 0x20;
        c.RelativeOffsetOfLocalHeader = uint32_t(pos);
        c.FileName = l.FileName;
        c.ExtraField = l.ExtraField;
        // Needs the lengths that CopyShared has just set.
        centralSize += entry->GetCentralEntrySize();
        FItems.push_back(std::move(entry));
        // Tested after adding, so exactly 65,535 entries pass, which is what the 16-bit counts
        // below can hold.
        if (FItems.size() > 65535) NotValid();
        pos = next;
    }
    // Describes the directory these entries would have, placed where the walk stopped, so that the
    // fields are filled as after a normal read.
    FEndOfCentralDir = TEndOfCentralDir();
    FEndOfCentralDir.TotalNumberOfEntriesOnThisDisk = uint16_t(FItems.size());
    FEndOfCentralDir.TotalNumberOfEntries = uint16_t(FItems.size());
    FEndOfCentralDir.SizeOfTheCentralDirectory = centralSize;
    FEndOfCentralDir.OffsetOfStartOfCentralDirectory =
        uint32_t(std::min<int64_t>(pos, 0xFFFFFFFFll));
}
