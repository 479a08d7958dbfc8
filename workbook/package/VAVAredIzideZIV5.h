#pragma once
// The package's view of its ZIP archive: load an archive, look entries up,
// read one entry as a stream, add entries whole or streamed, finish the
// archive. Names may be given whole or as folder and file name.
#include <memory>
#include <string>

#include "base/wide_string.h"
#include "workbook/package/Streams.h"
#include "workbook/package/XLSZip5.h"

class TXLSZipArchiveIntf {
public:
    virtual ~TXLSZipArchiveIntf() = default;

    virtual int Count() = 0;
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual int Find(const UnicodeString& name) = 0;
    // A read stream over the entry's bytes, owned by the caller; raises
    // "Can not find file %s in ZIP" for a name the archive does not hold.
    virtual std::unique_ptr<TStream> OpenStream(const UnicodeString& name) = 0;
    virtual TStream* CreateStream(const UnicodeString& name) = 0;
    virtual TStream* CreateStream(const UnicodeString& folder, const UnicodeString& name) = 0;
    // Ends the streamed entry begun with that stream and destroys the stream;
    // raises "Stream is not TCompressionStream" for any other stream.
    virtual void CloseStream(TStream* stream) = 0;
    // Adds an entry holding the whole stream, from its start.
    virtual void Write(const UnicodeString& name, TStream& stream) = 0;
    virtual void Write(const UnicodeString& folder, const UnicodeString& name, TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    // The level the entries written from now on are deflated at.
    virtual void SetCompressionLevel(TCompressionLevel level) = 0;
    virtual void Close() = 0;

    // Opens the file for reading and loads it.
    void LoadFromFile(const std::string& fileName);

protected:
    std::unique_ptr<TFileStream> FZipStream;
};

// The interface over the engine's own ZIP archive.
class TXLSZipArchiveIntfXLS : public TXLSZipArchiveIntf {
public:
    int Count() override { return FZip.Count(); }
    void LoadFromStream(TStream& stream) override { FZip.OpenRead(stream); }
    // The entry of that name (letter case ignored); a name a relationship
    // gives with percent-encoded characters ("my%20sheet.xml") also finds
    // the entry stored under the decoded name ("my sheet.xml").
    int Find(const UnicodeString& name) override;
    std::unique_ptr<TStream> OpenStream(const UnicodeString& name) override;
    TStream* CreateStream(const UnicodeString& name) override;
    TStream* CreateStream(const UnicodeString& folder, const UnicodeString& name) override;
    void CloseStream(TStream* stream) override;
    void Write(const UnicodeString& name, TStream& stream) override;
    void Write(const UnicodeString& folder, const UnicodeString& name, TStream& stream) override;
    void SaveToStream(TStream& stream) override { FZip.OpenWrite(stream); }
    void SetCompressionLevel(TCompressionLevel level) override { FZip.SetCompressionLevel(level); }
    void Close() override { FZip.Close(); }

    TXLSZipArchive& Zip() { return FZip; }

private:
    TXLSZipArchive FZip;
};

// The read stream of one entry: positions and size are those of the entry's
// uncompressed bytes; a seek to 0 restarts the entry. Writing is refused.
class TXLSOwnerStream : public TStream {
public:
    TXLSOwnerStream(TXLSZipFile& entry, const UnicodeString& id);
    ~TXLSOwnerStream() override;

    int64_t GetSize() override { return FZipStream->GetSize(); }
    int64_t Read(void* buffer, int64_t count) override { return FZipStream->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override {
        return FZipStream->Write(buffer, count);
    }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override {
        return FZipStream->Seek(offset, origin);
    }

    const UnicodeString& Id() const { return FId; }

private:
    TXLSZipFile* FZipStream;
    UnicodeString FId;
};

// Splits a name at its last "/" after the first character (a leading "/"
// alone stays with the file name).
void SplitZipName(const UnicodeString& name, UnicodeString& folder, UnicodeString& file);
// folder + "/" + file, without a trailing "/" on the folder or a leading one on the file.
UnicodeString JoinZipName(const UnicodeString& folder, const UnicodeString& file);
