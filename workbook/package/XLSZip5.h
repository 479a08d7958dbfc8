#pragma once
// The ZIP container of a package: reads archives (through the central
// directory, or by scanning the local headers when there is none) and writes
// them with deflated entries, one pass per entry. No ZIP64, no encryption, no
// folder entries, no archive comment.
//
// Reading never trusts the sizes an archive states: an entry delivers at most
// its stated size, that size may not pass kZipMaxEntrySize nor, beyond
// kZipRatioGrace bytes, kZipMaxRatio times its compressed size; the CRC-32 is
// checked when the last byte is delivered; encrypted entries are refused.
// Entry names are texts with "/" between folders and are never used as paths
// of the file system.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSZlibPas5.h"

constexpr int64_t kZipMaxEntrySize = int64_t(1) << 30; // 1 GiB
constexpr int64_t kZipMaxRatio = 500;
constexpr int64_t kZipRatioGrace = 256 * 1024;
// The processors this process may run on (at least one).
unsigned ZipProcessors();
// The level a written archive deflates at unless its caller sets another.
// With more than one processor, zlib's default level (clDefault): the
// streamed entries (a sheet, the shared strings) are deflated in blocks on
// as many threads as there are processors, for a file about a fifth smaller
// than igzip's fastest. On one processor, igzip's fastest (clFastest), which
// writes a large sheet several times faster than zlib's default level does
// there.
TCompressionLevel ZipDefaultLevel();

struct TLocalFile {
    uint32_t LocalFileHeaderSignature = 0x04034B50;
    uint16_t VersionNeededToExtract = 20;
    uint16_t GeneralPurposeBitFlag = 0;
    uint16_t CompressionMethod = 0;
    uint32_t LastModFileTimeDate = 0;
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint16_t FilenameLength = 0;
    uint16_t ExtraFieldLength = 0;
    std::string FileName; // stored bytes (UTF-8)
    std::string ExtraField;
    uint32_t CompressedDataPos = 0; // not on disk: where the entry's data begins
};

struct TCentralDirectoryFile {
    uint32_t CentralFileHeaderSignature = 0x02014B50;
    uint16_t VersionMadeBy = 20;
    uint16_t VersionNeededToExtract = 20;
    uint16_t GeneralPurposeBitFlag = 0;
    uint16_t CompressionMethod = 0;
    uint32_t LastModFileTimeDate = 0;
    uint32_t Crc32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint16_t FilenameLength = 0;
    uint16_t ExtraFieldLength = 0;
    uint16_t FileCommentLength = 0;
    uint16_t DiskNumberStart = 0;
    uint16_t InternalFileAttributes = 0;
    uint32_t ExternalFileAttributes = 0x20;
    uint32_t RelativeOffsetOfLocalHeader = 0;
    std::string FileName;
    std::string ExtraField;
    std::string FileComment;
};

struct TEndOfCentralDir {
    uint32_t EndOfCentralDirSignature = 0x06054B50;
    uint16_t NumberOfThisDisk = 0;
    uint16_t NumberOfTheDiskWithTheStart = 0;
    uint16_t TotalNumberOfEntriesOnThisDisk = 0;
    uint16_t TotalNumberOfEntries = 0;
    uint32_t SizeOfTheCentralDirectory = 0;
    uint32_t OffsetOfStartOfCentralDirectory = 0;
    uint16_t ZipfileCommentLength = 0;
};

enum TXLSZipOpenMode { xzomClosed, xzomRead, xzomWrite };

class TXLSZipArchive;

// One entry of an archive, readable as a stream of its uncompressed bytes
// once opened. Entries belong to their archive.
class TXLSZipFile : public TStream {
public:
    TXLSZipFile(TXLSZipArchive& parent);
    ~TXLSZipFile() override;

    UnicodeString GetName() const;
    // Positions on the entry's data and sets up inflation. Raises for an
    // encrypted entry and for stated sizes beyond the limits, and for an
    // entry of another method than stored or deflated with a message that
    // names the method ("bzip2 (method 12)"), not "ZIP file is not open".
    void OpenRead();
    void Close();
    bool IsOpen() const { return FOpen; }

    // Raises "ZIP file is not open" when not open or the method is neither
    // stored (0) nor deflated (8); a damaged entry raises a clear error.
    int64_t Read(void* buffer, int64_t count) override;
    // Raises "Not implemented, write".
    int64_t Write(const void* buffer, int64_t count) override;
    // 0 from the beginning restarts the entry; forward moves read and discard.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // The uncompressed size the archive states.
    int64_t GetSize() override { return FLocalFile.UncompressedSize; }

    // Copies the whole entry into the target.
    void SaveToStream_(TStream& target);
    // Length of the central record on disk.
    uint32_t GetCentralEntrySize() const;

    TCentralDirectoryFile FCentralDirectoryFile;
    TLocalFile FLocalFile;

private:
    std::string NameUtf8() const { return FCentralDirectoryFile.FileName; }

    TXLSZipArchive* FParent;
    std::unique_ptr<TDecompressionStream> FDStream;
    bool FOpen = false;
    int64_t FDelivered = 0;
    uint32_t FCrc = 0;
};

class TXLSZipArchive {
public:
    TXLSZipArchive();
    ~TXLSZipArchive();
    TXLSZipArchive(const TXLSZipArchive&) = delete;
    TXLSZipArchive& operator=(const TXLSZipArchive&) = delete;

    // Names keep their folders, relative to the archive's root: both are
    // set from the start and nothing changes them.
    bool FStoreFolders = true;
    bool FStoreRelativePath = true;

    // Starts a new archive at offset 0 of the stream (not owned).
    void OpenWrite(TStream& stream);
    // The end record back to its signature and every other field 0.
    void ClearEndOfCentralDir();
    // Starts a new archive in a file; Close puts the file in place.
    void OpenWrite(const std::string& fileName);
    // Adds an entry holding the source's bytes from its position to its end
    // (deflated; stored when there are none). "Duplicate file "%s" in Zip".
    void AddStream(const UnicodeString& name, TStream& source);
    TXLSZipFile* AddStreamFast(const UnicodeString& name, TStream& source);
    // Begins a streamed entry; write its bytes into the returned stream and
    // end it with CloseStream. One at a time ("There is an active zip").
    TCompressionStream* CreateStream(const UnicodeString& name);
    // Ends the streamed entry and destroys its stream.
    void CloseStream(TCompressionStream* stream);
    // The level entries are deflated at from now on (ZipDefaultLevel() unless
    // set). Streamed entries at a zlib level other than clNone are deflated
    // on ZipProcessors() threads when there are more than one.
    void SetCompressionLevel(TCompressionLevel level) { FLevel = level; }
    TCompressionLevel CompressionLevel() const { return FLevel; }

    // Opens the archive held in the stream (not owned) and reads its directory.
    void OpenRead(TStream& stream);
    void OpenRead(const std::string& fileName);

    // Index of the entry with that name, ASCII letters without regard to case; -1.
    int Find(const UnicodeString& name) const;
    TXLSZipFile* GetItems(int index) const { return FItems.at(size_t(index)).get(); }
    int Count() const { return int(FItems.size()); }
    TXLSZipOpenMode OpenMode() const { return FOpenMode; }

    // Writes the central directory of a written archive (putting a created
    // file in place); forgets every entry. An archive destroyed while being
    // written writes nothing more.
    void Close();

    TStream* Stream() const { return FStream; }

private:
    void ReadFile();
    bool FindCentralDirectory();
    // The end record nearest the end among the bytes from tailStart to size
    // whose directory lies before it, into FEndOfCentralDir; false when none.
    bool FindEndRecord(int64_t tailStart, int64_t size);
    // The ZIP64 end record named by the locator before the end record at
    // endPos, into e; false when there is none. An archive too large for
    // 32-bit places raises.
    bool ReadZip64End(int64_t endPos, TEndOfCentralDir& e);
    // The sizes and the offset a ZIP64 extra field holds for the entry.
    static void ReadZip64Extra(TCentralDirectoryFile& c);
    void ParseCentralHeaders();
    void LoadLocalHeaders();
    // The local header of an entry, read at the place its central record
    // gives, into its local record.
    void GetLocalEntry(TXLSZipFile& entry, int64_t archiveSize);
    void ParseLocalHeaders();
    void WriteCentralDirectory();
    TXLSZipFile& BeginEntry(const std::string& name, uint16_t method);
    void FinishEntry(TXLSZipFile& entry, uint32_t crc, int64_t compressed, int64_t uncompressed);
    void WriteLocalHeader(const TXLSZipFile& entry);

    // The file the file-name overloads of OpenRead and OpenWrite open, which
    // Close frees (none for a stream the caller gives). Declared before the
    // entries and the entry being written, which use it until they are
    // destroyed.
    std::unique_ptr<TFileStream> FOwnsStream;
    std::vector<std::unique_ptr<TXLSZipFile>> FItems;
    TXLSZipOpenMode FOpenMode = xzomClosed;
    TStream* FStream = nullptr;
    uint32_t FEndOfCentralDirPos = 0;
    int64_t FZip64EndPos = 0; // where a ZIP64 end record starts
    TEndOfCentralDir FEndOfCentralDir;
    int64_t FRunningOffset = 0;
    TXLSZipFile* FCurrZip = nullptr;
    std::unique_ptr<TCompressionStream> FCurrStream;
    int64_t FCurrStreamStart = 0;
    TCompressionLevel FLevel = ZipDefaultLevel();
};

// The stored form of a name: "\" becomes "/"; at its start a drive or scheme
// ("C:/", "file:/"), a server and share ("//server/share/") and any other
// leading "/" are removed. The rest of the name stays as given.
UnicodeString ToZipName(const UnicodeString& name);
// The folder part of a name (through its last "/") when it has an extension
// (a "." after its first character) with a "/" before it; otherwise the whole
// name.
UnicodeString ZipExtractFilePath(const UnicodeString& name);
