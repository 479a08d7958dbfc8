#pragma once
// Deflate and inflate streams, in ZIP mode (raw deflate data as a ZIP entry
// holds it) or zlib mode (with the zlib header and trailer), and two one-shot
// buffer functions in zlib mode. In ZIP mode the fastest level deflates and
// every level inflates through ISA-L's igzip, several times faster than zlib
// on sheet XML; zlib does everything else.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <zlib.h>

#include "base/default_init_allocator.h"
#include "base/exception.h"
#include "workbook/package/Streams.h"

class TXLSParallelDeflate;

// clNone, clDefault and clMax are zlib levels 0, -1 (zlib's default, 6) and
// 9. clFastest is zlib's level 1 in zlib mode and igzip's level 1 in ZIP
// mode: on sheet XML about six times as fast as zlib's level 1 with a smaller
// result, though a quarter larger than zlib's default.
enum TCompressionLevel { clNone, clFastest, clDefault, clMax };

// Failures while deflating ("ZLib decompress error", "Invalid stream operation").
class ECompressionError : public Exception {
public:
    using Exception::Exception;
};
// Failures while inflating.
class EDecompressionError : public Exception {
public:
    using Exception::Exception;
};

class TCustomZlibStream : public TStream {
public:
    ~TCustomZlibStream() override = default;
    // Called after each buffer (at most 64 KiB) that goes to or comes from
    // the stream.
    std::function<void()> FOnProgress;

protected:
    explicit TCustomZlibStream(TStream& strm);
    // With a buffer of bufferSize bytes (a part smaller than the usual
    // buffer needs no more).
    TCustomZlibStream(TStream& strm, size_t bufferSize);

    TStream* FStrm;
    int64_t FStrmPos;
    z_stream FZRec{};
    // Written by a read of the source, or by the deflater, before it is
    // looked at: not zeroed first.
    std::vector<uint8_t, default_init_allocator<uint8_t>> FBuffer;
};

// A write-only stream that deflates into the target stream and keeps the
// CRC-32 of the bytes written. Small writes are combined into blocks of about
// 8 KiB before they reach the deflater.
class TCompressionStream : public TCustomZlibStream {
public:
    TCompressionStream(TCompressionLevel level, TStream& dest, bool zipMode);
    // Finishes the deflate data when Finish was not called; errors are lost
    // there, so writers that care call Finish.
    ~TCompressionStream() override;

    int64_t Write(const void* buffer, int64_t count) override;
    // Only a seek of 0 from the current position, giving UncompressedSize.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Read(void* buffer, int64_t count) override;
    int64_t GetSize() override { return UncompressedSize(); }

    // Deflates on a second thread from now on (before the first write): the
    // written bytes are handed over in blocks of 256 KiB, at most a few
    // waiting, while the caller writes the next ones. A failure of the
    // deflater or the target is raised by a later write or by Finish.
    // FOnProgress is not called in this mode.
    void SetBackground();
    // Deflates on that many threads from now on (before the first write):
    // ZIP mode at a zlib level only, in independent blocks put together into
    // one deflate stream (see XLSParallelDeflate.h), the caller's thread
    // writing them out in order. A failure is raised by a later write or by
    // Finish. FOnProgress is not called in this mode.
    void SetParallel(unsigned threads);
    // Deflates the whole source from its start, in 64 KiB blocks.
    void WriteStream(TStream& source);
    // Deflates the bytes held in the combining buffer.
    void Flush();
    // Flushes and ends the deflate data; later writes fail.
    void Finish();
    // Gives the deflate data up: nothing more reaches the target, not even
    // from the destructor.
    void Abandon();
    // Bytes deflated so far (held bytes are not counted until flushed).
    int64_t UncompressedSize() const;
    double GetCompressionRate() const;
    uint32_t CRC32() const;

private:
    struct TBackground;
    struct TIgzip; // the igzip deflater, when this stream uses it

    void DoWrite(const uint8_t* data, size_t count);
    // Hands the block being filled to the deflating thread.
    void HandOver();
    // Ends the deflating thread once the blocks handed over are deflated
    // (or dropped, when drop is set); raises its failure unless dropping.
    void StopBackground(bool drop);
    // Writes the first count bytes of the output buffer to the target and
    // hands the whole buffer to the deflater again.
    void WriteOut(size_t count);

    uint32_t FCRC32 = 0;
    std::vector<uint8_t> FTempBuffer;
    size_t FTempBufSz = 0;
    uint64_t FTotalIn = 0;
    uint64_t FTotalOut = 0;
    bool FFinished = false;
    std::unique_ptr<TBackground> FBackground;
    uint64_t FHandedOver = 0; // bytes handed to the deflating thread
    std::unique_ptr<TIgzip> FIgzip;
    int FZlibLevel = Z_DEFAULT_COMPRESSION;
    bool FRaw = false; // ZIP mode
    std::unique_ptr<TXLSParallelDeflate> FParallel;
};

// A read-only stream that inflates from the source stream. In ZIP mode it
// takes no more than the given number of compressed bytes from the source.
class TDecompressionStream : public TCustomZlibStream {
public:
    explicit TDecompressionStream(TStream& source);
    TDecompressionStream(TStream& source, int64_t compressedSize);
    // Moves the source back by the bytes taken but not used.
    ~TDecompressionStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    // 0 from the beginning restarts; a forward move reads and discards.
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Write(const void* buffer, int64_t count) override;

    // True once the end of the deflate data was reached.
    bool AtEnd() const { return FEnded; }
    // Compressed bytes used so far.
    int64_t CompressedUsed() const { return int64_t(FTotalInUsed); }
    int64_t Delivered() const { return FDelivered; }

private:
    struct TIgzip; // the igzip inflater of ZIP mode

    void Restart();
    // The zlib-mode read (zlib's inflate) and the ZIP-mode read (igzip over
    // raw deflate data).
    int64_t Read_(uint8_t* buffer, uint32_t count);
    int64_t ReadZip(uint8_t* buffer, uint32_t count);
    // Reads the next block of compressed bytes into FBuffer; 0 at the end.
    // The first block is 4 KiB and each next one twice the one before, up to
    // the buffer's size: a reader after a part's first bytes (its root tag)
    // neither reads nor inflates much more of a large part.
    int64_t Refill();

    std::unique_ptr<TIgzip> FIgzip;
    int64_t FSize = 0;
    int64_t FFullSize = 0;
    int64_t FStart = 0;
    bool FZipMode = false;
    bool FEnded = false;
    int64_t FDelivered = 0;
    uint64_t FTotalInUsed = 0;
    int64_t FRefillSize = 4096;
};

// zlib-format compression at level 9 of a whole buffer.
std::vector<uint8_t> CompressBuf(const void* input, size_t length);
// zlib-format decompression of a whole buffer; the estimate sizes the first
// output buffer, which grows as needed (up to 1 GiB).
std::vector<uint8_t> DecompressBuf(const void* input, size_t length, size_t estimate);
