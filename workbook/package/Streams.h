#pragma once
// Byte streams of the package layers: the abstract seekable stream, a stream
// held in memory, a read-only stream over memory of the caller's and a stream
// over a file. Positions and sizes are 64-bit.
// Errors are raised as the general Exception with the run-time texts
// "Stream read error", "Stream write error" and "Invalid stream operation";
// a file that can't be opened, created, written or put in place raises
// EFileError (base/exception.h) with the system's reason.
#include <cstdint>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Reads at most count bytes; returns how many arrived (0 at the end).
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    // Writes count bytes; returns how many were taken.
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    // Moves the position; returns the new position.
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    // The stream's length; the base version seeks to the end and back.
    virtual int64_t GetSize();
    // Changes the length; streams that cannot raise "Invalid stream operation".
    virtual void SetSize(int64_t size);

    int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

    // Reads exactly count bytes or raises "Stream read error".
    void ReadBuffer(void* buffer, int64_t count);
    // Writes exactly count bytes or raises "Stream write error".
    void WriteBuffer(const void* buffer, int64_t count);
    void WriteString(const std::string& bytes) { WriteBuffer(bytes.data(), int64_t(bytes.size())); }
    // Copies count bytes from the source's position; count 0 copies the whole
    // source from its start. Returns the bytes copied.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A growable stream held in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : data_(bytes.begin(), bytes.end()) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return int64_t(data_.size()); }
    void SetSize(int64_t size) override;

    const uint8_t* Memory() const { return data_.data(); }
    uint8_t* Memory() { return data_.data(); }
    std::string AsString() const { return std::string(data_.begin(), data_.end()); }
    void Clear();
    // Replaces the content with the whole of the source and rewinds.
    void LoadFromStream(TStream& source);
    // Writes the whole content into the target.
    void SaveToStream(TStream& target) const;

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};

// A read-only stream over memory that the caller owns and keeps alive while
// the stream reads it. Writing takes nothing, so WriteBuffer raises.
class TPointerMemoryStream : public TStream {
public:
    TPointerMemoryStream() = default;
    TPointerMemoryStream(const void* memory, int64_t size) { SetStreamData(memory, size); }

    // The stream reads these bytes from now on, from their start.
    void SetStreamData(const void* memory, int64_t size);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return size_; }

    const uint8_t* Memory() const { return memory_; }

private:
    const uint8_t* memory_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// A stream over a file. fmOpenRead opens an existing file for reading.
// fmCreate writes into a temporary file in the same folder; Commit renames it
// over the named file, and a stream destroyed without Commit leaves the named
// file untouched and removes the temporary.
class TFileStream : public TStream {
public:
    enum TFileMode { fmOpenRead, fmCreate };

    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override;
    void SetSize(int64_t size) override;

    // Finishes a created file: the temporary replaces the named file.
    void Commit();
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    std::string tempName_;
    int fd_ = -1;
    TFileMode mode_;
};
