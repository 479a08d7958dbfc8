/*
 * Written bytes pass through the combining buffer to DoWrite, which updates the CRC and runs the
 * deflater, and WriteOut sends FBuffer to the target. Background mode puts a queue and one worker
 * thread in front of DoWrite; parallel mode passes the bytes to a TXLSParallelDeflate instead.
 * Either mode is chosen before the first write, and Finish ends the data. Decompression pulls the
 * other way: Read asks igzip or zlib for output, and Refill loads FBuffer when their input runs
 * dry. Both directions keep their place in FStrmPos and return to it before using the underlying
 * stream, so others may move that stream between calls.
 */
#include "workbook/package/XLSZlibPas5.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <isa-l/igzip_lib.h>

#include "workbook/package/XLSCrc32.h"
#include "workbook/package/XLSParallelDeflate.h"

namespace {

constexpr size_t kBufferSize = 65536;
// Largest write held for combining, and the size of the buffer holding it; a longer one goes
// straight to the deflater.
constexpr size_t kCombine = 8191;
constexpr size_t kMaxBufOutput = size_t(1) << 30;
// Blocks handed to the deflating thread, and how many may wait.
constexpr size_t kBackgroundBlock = 256 * 1024;
// With four blocks waiting, one being deflated and one being filled, background mode holds at most
// six blocks: 6 * 256 KiB = 1.5 MiB.
constexpr size_t kBackgroundWaiting = 4;

int ZLevel(TCompressionLevel level) {
    switch (level) {
    case clNone:
        return 0;
    case clFastest:
        return 1;
    case clMax:
        return 9;
    default:
        return Z_DEFAULT_COMPRESSION;
    }
}

// The igzip level a ZIP-mode stream deflates at, or -1 where zlib deflates.
// igzip's levels 2 and 3 come nowhere near zlib's default size on sheet XML
// (workbook_package_bench compares them), so only the fastest level uses it.
int IgzipLevel(TCompressionLevel level) {
    return level == clFastest ? 1 : -1;
}

// zlib's error codes are negative, so Z_STREAM_END (1) and Z_NEED_DICT (2) pass and are returned
// for the caller to tell apart.
int CCheck(int code) {
    if (code < 0) throw ECompressionError("ZLib decompress error");
    return code;
}

int DCheck(int code) {
    if (code < 0) throw EDecompressionError("ZLib decompress error");
    return code;
}

} // namespace

TCustomZlibStream::TCustomZlibStream(TStream& strm) : TCustomZlibStream(strm, kBufferSize) {}

// Work starts wherever strm stands now, not at its beginning. The stream is not owned and must
// outlive this object, as the derived destructors may still use it.
TCustomZlibStream::TCustomZlibStream(TStream& strm, size_t bufferSize)
    : FStrm(&strm), FStrmPos(strm.GetPosition()), FBuffer(bufferSize) {}

// ---- compression --------------------------------------------------------------

// The deflating thread of a stream and the blocks waiting for it.
struct TCompressionStream::TBackground {
    // Guards waiting, spare, ending and failure. The block in filling belongs to the calling
    // thread alone and is used without the lock.
    std::mutex lock;
    // Signals both ways: to the worker that a block or the end has come, and to the caller that
    // the queue has room.
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> waiting;
    std::vector<uint8_t> filling; // the block the caller writes into
    // Deflated blocks, emptied, for the caller to fill again: the blocks go
    // round instead of each being taken from the heap and given back (which
    // made the heap shrink and grow anew, page faults each time).
    std::vector<std::vector<uint8_t>> spare;
    bool ending = false;
    // Set by the worker and never cleared; the caller meets it in HandOver or StopBackground.
    std::exception_ptr failure;
    std::thread worker;
};

// igzip's stream state and the working memory its level asks for.
struct TCompressionStream::TIgzip {
    isal_zstream strm{};
    // strm holds a raw pointer into this buffer, so it must not be resized once the pointer is
    // set.
    std::vector<uint8_t> levelBuffer;
};

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest, bool zipMode)
    : TCustomZlibStream(dest), FTempBuffer(kCombine), FZlibLevel(ZLevel(level)), FRaw(zipMode) {
    const int igzip = zipMode ? IgzipLevel(level) : -1;
    if (igzip >= 0) {
        FIgzip = std::make_unique<TIgzip>();
        isal_deflate_init(&FIgzip->strm);
        // This size belongs to igzip's level 1. If IgzipLevel ever returned 2 or 3, the buffer
        // would need ISA-L's size for that level.
        FIgzip->levelBuffer.resize(ISAL_DEF_LVL1_DEFAULT);
        FIgzip->strm.level = uint32_t(igzip);
        FIgzip->strm.level_buf = FIgzip->levelBuffer.data();
        FIgzip->strm.level_buf_size = uint32_t(FIgzip->levelBuffer.size());
        FIgzip->strm.next_out = FBuffer.data();
        FIgzip->strm.avail_out = uint32_t(FBuffer.size());
        return;
    }
    FZRec.next_out = FBuffer.data();
    FZRec.avail_out = uInt(FBuffer.size());
    // Negative window bits ask zlib for raw deflate data, here with a 32 KiB window, without the
    // zlib header and trailer.
    if (zipMode)
        CCheck(deflateInit2(&FZRec, ZLevel(level), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY));
    else
        CCheck(deflateInit(&FZRec, ZLevel(level)));
}

TCompressionStream::~TCompressionStream() {
    if (!FFinished) {
        try {
            Finish();
        } catch (...) {
        }
    }
    // Destroying a thread that is still joinable ends the process, so the worker is joined here
    // whatever happened in Finish. If it was joined before, the second stop does no harm.
    if (FBackground) {
        try {
            StopBackground(true);
        } catch (...) {
        }
    }
    // Its callback uses this object's stream and counters, so it goes while they still exist.
    FParallel.reset();
    // With igzip in use the constructor returned before initialising FZRec, so there is nothing of
    // zlib's to free.
    if (!FIgzip) deflateEnd(&FZRec);
}

void TCompressionStream::SetParallel(unsigned threads) {
    // Bytes already deflated or held for combining would not be part of the parallel blocks, so
    // the switch is refused once there are any. It also needs raw data and a zlib level.
    if (FIgzip || !FRaw || FBackground || FParallel || FFinished || FTotalIn > 0 ||
        FTempBufSz > 0)
        throw ECompressionError("Invalid stream operation");
    FParallel = std::make_unique<TXLSParallelDeflate>(
        FZlibLevel, threads, [this](const uint8_t* data, size_t count) {
            if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
            FStrm->WriteBuffer(data, int64_t(count));
            FStrmPos = FStrm->GetPosition();
            FTotalOut += count;
        });
}

int64_t TCompressionStream::UncompressedSize() const {
    if (FParallel) return int64_t(FParallel->HandedOver());
    // In background mode the worker advances FTotalIn, so the caller's own count is given instead.
    // Bytes in the block still being filled are not in it.
    return int64_t(FBackground ? FHandedOver : FTotalIn);
}

uint32_t TCompressionStream::CRC32() const {
    // In background mode the worker updates FCRC32, so the value is to be read after Finish has
    // joined that thread.
    return FParallel ? FParallel->Crc32() : FCRC32;
}

void TCompressionStream::SetBackground() {
    if (FBackground || FParallel || FFinished || FTotalIn > 0 || FTempBufSz > 0)
        throw ECompressionError("Invalid stream operation");
    FBackground = std::make_unique<TBackground>();
    FBackground->filling.reserve(kBackgroundBlock);
    // The thread reaches its state through FBackground, which therefore is set first. From here
    // until the join, the deflater, the output buffer, the totals, the CRC and the target are the
    // worker's to use.
    FBackground->worker = std::thread([this] {
        TBackground& b = *FBackground;
        std::unique_lock<std::mutex> guard(b.lock);
        for (;;) {
            b.changed.wait(guard, [&b] { return b.ending || !b.waiting.empty(); });
            // Only an empty queue ends the thread: blocks queued before ending was set are still
            // taken and deflated.
            if (b.waiting.empty()) return;
            std::vector<uint8_t> block = std::move(b.waiting.front());
            b.waiting.pop_front();
            b.changed.notify_all();
            if (b.failure) continue; // after a failure the rest is dropped
            // Deflating runs without the lock, so the caller can queue further blocks meanwhile.
            guard.unlock();
            std::exception_ptr failure;
            try {
                DoWrite(block.data(), block.size());
            } catch (...) {
                failure = std::current_exception();
            }
            guard.lock();
            if (failure) b.failure = failure;
            // clear keeps the capacity, so the caller can refill the block without a new
            // allocation.
            block.clear();
            b.spare.push_back(std::move(block));
        }
    });
}

void TCompressionStream::HandOver() {
    TBackground& b = *FBackground;
    if (b.filling.empty()) return;
    std::unique_lock<std::mutex> guard(b.lock);
    // The caller is held back while four blocks wait. A failure ends the wait too, since queued
    // blocks would only be dropped.
    b.changed.wait(guard, [&b] { return b.failure || b.waiting.size() < kBackgroundWaiting; });
    if (b.failure) {
        // StopBackground takes the same mutex, so it is released first. As the failure is set,
        // that call throws and the lines below are not reached.
        guard.unlock();
        StopBackground(false);
    }
    FHandedOver += b.filling.size();
    b.waiting.push_back(std::move(b.filling));
    if (!b.spare.empty()) {
        b.filling = std::move(b.spare.back());
        b.spare.pop_back();
    } else {
        b.filling = std::vector<uint8_t>();
        b.filling.reserve(kBackgroundBlock);
    }
    b.changed.notify_all();
}

void TCompressionStream::StopBackground(bool drop) {
    TBackground& b = *FBackground;
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> guard(b.lock);
        // Dropping empties the queue only; a block already in the deflater is completed before the
        // join returns.
        if (drop) b.waiting.clear();
        b.ending = true;
        b.changed.notify_all();
    }
    if (b.worker.joinable()) b.worker.join();
    // The join has ended the only other user of this field, so no lock is needed.
    failure = b.failure;
    if (failure && !drop) {
        FFinished = true; // the deflate data is broken: nothing more is written
        std::rethrow_exception(failure);
    }
}

void TCompressionStream::Abandon() {
    // The worker is stopped before FFinished is set, because DoWrite reads that flag on the
    // worker's thread.
    if (FBackground) StopBackground(true);
    if (FParallel) FParallel->Abandon();
    FFinished = true;
}

void TCompressionStream::WriteOut(size_t count) {
    if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
    FStrm->WriteBuffer(FBuffer.data(), int64_t(count));
    FStrmPos = FStrm->GetPosition();
    FTotalOut += count;
    if (FIgzip) {
        FIgzip->strm.next_out = FBuffer.data();
        FIgzip->strm.avail_out = uint32_t(FBuffer.size());
    } else {
        FZRec.next_out = FBuffer.data();
        FZRec.avail_out = uInt(FBuffer.size());
    }
    // FBackground stays set after its thread has ended, so the last buffers written by Finish are
    // not reported either.
    if (FOnProgress && !FBackground) FOnProgress();
}

void TCompressionStream::DoWrite(const uint8_t* data, size_t count) {
    if (FFinished) throw ECompressionError("Invalid stream operation");
    FCRC32 = XLSCrc32(FCRC32, data, count);
    FTotalIn += count;
    while (count > 0) {
        // The deflaters count input in 32 bits, so a larger write is split: 2.5 GiB goes in as 1
        // GiB, 1 GiB and 0.5 GiB.
        const uint32_t chunk = uint32_t(std::min<size_t>(count, 1u << 30));
        if (FIgzip) {
            // igzip takes all the input or fills the output on each call.
            isal_zstream& z = FIgzip->strm;
            z.next_in = const_cast<uint8_t*>(data);
            z.avail_in = chunk;
            z.end_of_stream = 0;
            while (z.avail_in > 0) {
                const uint32_t before = z.avail_in;
                if (isal_deflate(&z) != COMP_OK) CCheck(Z_STREAM_ERROR);
                if (z.avail_out == 0)
                    WriteOut(FBuffer.size());
                else if (z.avail_in == before)
                    CCheck(Z_STREAM_ERROR); // no progress with room to write
            }
        } else {
            FZRec.next_in = const_cast<Bytef*>(data);
            FZRec.avail_in = chunk;
            while (FZRec.avail_in > 0) {
                // WriteOut empties the buffer as soon as it is full, so deflate starts each call
                // with room for output. What it leaves in the buffer or holds inside stays there
                // until later calls or Finish.
                CCheck(deflate(&FZRec, Z_NO_FLUSH));
                if (FZRec.avail_out == 0) WriteOut(FBuffer.size());
            }
        }
        data += chunk;
        count -= chunk;
    }
}

int64_t TCompressionStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // Nothing written after the end can reach the target, not even bytes
    // small enough to be held for combining.
    if (FFinished) throw ECompressionError("Invalid stream operation");
    auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t n = size_t(count);
    if (FParallel) {
        FParallel->Write(bytes, n);
        return count;
    }
    if (FBackground) {
        std::vector<uint8_t>& filling = FBackground->filling;
        while (n > 0) {
            // With 200 KiB in the block, a write of 300 KiB adds 56 KiB, hands the full block over
            // and starts the next one with 244 KiB.
            const size_t part = std::min(n, kBackgroundBlock - filling.size());
            filling.insert(filling.end(), bytes, bytes + part);
            bytes += part;
            n -= part;
            if (filling.size() >= kBackgroundBlock) HandOver();
        }
        return count;
    }
    if (n <= kCombine) {
        // With 8000 bytes held, a write of 200 would make 8200, above 8191, so the 8000 are
        // deflated first and the 200 are then held.
        if (FTempBufSz + n > kCombine) Flush();
        std::memcpy(FTempBuffer.data() + FTempBufSz, bytes, n);
        FTempBufSz += n;
    } else {
        // The held bytes were written earlier and must reach the deflater before these.
        Flush();
        DoWrite(bytes, n);
    }
    return count;
}

void TCompressionStream::WriteStream(TStream& source) {
    Flush();
    source.SetPosition(0);
    std::vector<uint8_t> block(kBufferSize);
    for (;;) {
        int64_t got = source.Read(block.data(), int64_t(block.size()));
        if (got <= 0) break;
        // In these modes the deflater is not the caller's to run, so the blocks take the way of
        // ordinary writes. Otherwise DoWrite takes them directly, as combining would gain nothing
        // at this size.
        if (FBackground || FParallel)
            Write(block.data(), got);
        else
            DoWrite(block.data(), size_t(got));
    }
}

void TCompressionStream::Flush() {
    if (FParallel) {
        FParallel->Flush();
        return;
    }
    if (FBackground) {
        // A partly filled block is queued as it is; this does not wait until it has been deflated.
        HandOver();
        return;
    }
    if (FTempBufSz == 0) return;
    size_t n = FTempBufSz;
    // Cleared before the write, so that a DoWrite that throws does not get the same bytes again
    // from a later Flush.
    FTempBufSz = 0;
    DoWrite(FTempBuffer.data(), n);
}

void TCompressionStream::Finish() {
    if (FFinished) return;
    if (FParallel) {
        // Set before the call, so that if it throws, the destructor does not finish a second time.
        FFinished = true; // the deflate data is whole or broken: nothing more is written
        FParallel->Finish();
        return;
    }
    Flush();
    // The blocks handed over are deflated before the deflate data ends.
    if (FBackground) StopBackground(false);
    // Set only now, because DoWrite refuses to work once it is true, and both the flush above and
    // the worker's remaining blocks go through DoWrite.
    FFinished = true;
    if (FIgzip) {
        isal_zstream& z = FIgzip->strm;
        z.next_in = nullptr;
        z.avail_in = 0;
        z.end_of_stream = 1;
        // igzip may need several calls to put out what it holds, so its own state tells when the
        // data is complete.
        while (z.internal_state.state != ZSTATE_END) {
            const uint32_t before = z.avail_out;
            if (isal_deflate(&z) != COMP_OK) CCheck(Z_STREAM_ERROR);
            if (z.avail_out == 0)
                WriteOut(FBuffer.size());
            else if (z.avail_out == before && z.internal_state.state != ZSTATE_END)
                CCheck(Z_STREAM_ERROR);
        }
        const size_t used = FBuffer.size() - z.avail_out;
        if (used > 0) WriteOut(used);
        return;
    }
    FZRec.next_in = nullptr;
    FZRec.avail_in = 0;
    for (;;) {
        int code = deflate(&FZRec, Z_FINISH);
        if (code == Z_STREAM_END) break;
        // Z_OK and Z_BUF_ERROR both mean the end is not reached yet. A full buffer explains that
        // and is written out; Z_BUF_ERROR with room left is a real failure.
        if (code != Z_OK && code != Z_BUF_ERROR) CCheck(code);
        if (FZRec.avail_out == 0)
            WriteOut(FBuffer.size());
        else if (code == Z_BUF_ERROR)
            CCheck(code);
    }
    size_t used = FBuffer.size() - FZRec.avail_out;
    if (used > 0) WriteOut(used);
}

int64_t TCompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (offset == 0 && origin == TSeekOrigin::soCurrent) return UncompressedSize();
    throw ECompressionError("Invalid stream operation");
}

int64_t TCompressionStream::Read(void*, int64_t) {
    throw ECompressionError("Invalid stream operation");
}

double TCompressionStream::GetCompressionRate() const {
    const uint64_t in = FParallel ? FParallel->HandedOver() : FTotalIn;
    if (in == 0) return 0;
    // 1000 bytes deflated to 250 give 75; the result is negative when the output is larger than
    // the input.
    return (1.0 - double(FTotalOut) / double(in)) * 100.0;
}

// ---- decompression --------------------------------------------------------------

// igzip's inflate state (about 50 KiB, with its output history), set up by
// isal_inflate_init alone: zeroed first, every page of it was touched (and
// faulted in) even for a part of a few bytes, where the inflate uses a few.
struct TDecompressionStream::TIgzip {
    TIgzip() {
        isal_inflate_init(&state);
        // ReadZip and the destructor look at avail_in before any input was given, so it must start
        // at zero.
        state.next_in = nullptr;
        state.avail_in = 0;
    }
    inflate_state state;
    // Bytes igzip took past the end of the deflate data (it reads ahead).
    uint32_t ahead = 0;
};

TDecompressionStream::TDecompressionStream(TStream& source) : TCustomZlibStream(source) {
    FStart = FStrmPos;
    FSize = FFullSize = -1;
    DCheck(inflateInit(&FZRec));
}

// A part of 1000 compressed bytes gets a 1000-byte buffer. With a size of zero or less the buffer
// has the usual size, but Refill then reads nothing.
TDecompressionStream::TDecompressionStream(TStream& source, int64_t compressedSize)
    : TCustomZlibStream(source, compressedSize > 0 && compressedSize < int64_t(kBufferSize)
                                    ? size_t(compressedSize)
                                    : kBufferSize),
      FSize(compressedSize), FFullSize(compressedSize), FZipMode(true) {
    FStart = FStrmPos;
    FIgzip = std::make_unique<TIgzip>();
}

TDecompressionStream::~TDecompressionStream() {
    // Leave the source right after the compressed bytes that were used.
    try {
        // If the source was read up to 4096 and 96 bytes were not needed, it is set back to 4000.
        // With igzip, whole bytes already taken into its bit buffer count as unneeded too.
        const int64_t unused =
            FIgzip ? int64_t(FIgzip->state.avail_in) + FIgzip->ahead : int64_t(FZRec.avail_in);
        if (unused > 0) FStrm->SetPosition(FStrmPos - unused);
    } catch (...) {
    }
    if (!FIgzip) inflateEnd(&FZRec);
}

int64_t TDecompressionStream::Refill() {
    int64_t want = std::min(FRefillSize, int64_t(FBuffer.size()));
    FRefillSize = std::min(2 * FRefillSize, int64_t(FBuffer.size()));
    // The cap keeps the read within this entry's compressed bytes, so what follows them in the
    // source is not taken as deflate data.
    if (FZipMode) want = std::min(want, FSize);
    if (want <= 0) return 0;
    if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
    const int64_t got = FStrm->Read(FBuffer.data(), want);
    if (got <= 0) return 0; // the source ended: deliver what there is
    if (FZipMode) FSize -= got;
    FStrmPos = FStrm->GetPosition();
    if (FOnProgress) FOnProgress();
    return got;
}

int64_t TDecompressionStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || FEnded) return 0;
    // One call delivers at most 1 GiB, so a larger request comes back short and the caller has to
    // ask again.
    const auto asked = uint32_t(std::min<int64_t>(count, 1 << 30));
    auto* out = static_cast<uint8_t*>(buffer);
    const int64_t delivered = FIgzip ? ReadZip(out, asked) : Read_(out, asked);
    FDelivered += delivered;
    return delivered;
}

int64_t TDecompressionStream::ReadZip(uint8_t* buffer, uint32_t count) {
    inflate_state& z = FIgzip->state;
    z.next_out = buffer;
    z.avail_out = count;
    while (z.avail_out > 0) {
        // Once the input is all taken, igzip still delivers what it holds (its
        // bit buffer can carry the rest of a block): it is asked again with no
        // input, and reading stops only when nothing more comes out.
        if (z.avail_in == 0 && z.block_state < ISAL_BLOCK_INPUT_DONE) {
            const int64_t got = Refill();
            if (got > 0) {
                z.next_in = FBuffer.data();
                z.avail_in = uint32_t(got);
            }
        }
        const uint32_t beforeIn = z.avail_in, beforeOut = z.avail_out;
        const int code = isal_inflate(&z);
        if (code != ISAL_DECOMP_OK) CCheck(Z_DATA_ERROR); // damaged data or a dictionary asked
        FTotalInUsed += beforeIn - z.avail_in;
        if (z.block_state == ISAL_BLOCK_FINISH) {
            // igzip reads ahead, keeping whole bytes as bits: those are not
            // part of the deflate data.
            FIgzip->ahead = uint32_t(z.read_in_length > 0 ? z.read_in_length / 8 : 0);
            FTotalInUsed -= std::min<uint64_t>(FTotalInUsed, FIgzip->ahead);
            FEnded = true;
            break;
        }
        if (z.avail_in == beforeIn && z.avail_out == beforeOut) {
            if (z.avail_in > 0) CCheck(Z_DATA_ERROR); // input and room, yet no progress
            // Data that stops early gives a short count and no error here; AtEnd stays false,
            // which tells it from a proper end.
            break; // the input is taken and nothing more comes out
        }
    }
    return int64_t(count - z.avail_out);
}

int64_t TDecompressionStream::Read_(uint8_t* buffer, uint32_t count) {
    FZRec.next_out = buffer;
    FZRec.avail_out = count;
    while (FZRec.avail_out > 0) {
        if (FZRec.avail_in == 0) {
            const int64_t got = Refill();
            // As in ReadZip, a source that ends early gives a short count and leaves FEnded false.
            if (got <= 0) break;
            FZRec.next_in = FBuffer.data();
            FZRec.avail_in = uInt(got);
        }
        uInt before = FZRec.avail_in;
        int code = CCheck(inflate(&FZRec, Z_NO_FLUSH));
        FTotalInUsed += before - FZRec.avail_in;
        if (code == Z_STREAM_END) {
            FEnded = true;
            break;
        }
        // Z_NEED_DICT is a positive code that CCheck lets through, so it needs its own test.
        if (code == Z_NEED_DICT) throw ECompressionError("ZLib decompress error");
    }
    return int64_t(count - FZRec.avail_out);
}

void TDecompressionStream::Restart() {
    if (FIgzip) {
        isal_inflate_reset(&FIgzip->state);
        FIgzip->ahead = 0;
        FIgzip->state.avail_in = 0;
        FIgzip->state.next_in = nullptr;
    } else {
        DCheck(inflateReset(&FZRec));
        FZRec.avail_in = 0;
        FZRec.next_in = nullptr;
    }
    // The source itself is not moved here; the next Refill sees the different position and seeks.
    FStrmPos = FStart;
    FSize = FFullSize;
    FEnded = false;
    FDelivered = 0;
    FTotalInUsed = 0;
}

int64_t TDecompressionStream::Seek(int64_t offset, TSeekOrigin origin) {
    if (offset == 0 && origin == TSeekOrigin::soBeginning) {
        Restart();
        return 0;
    }
    int64_t skip = -1;
    if (origin == TSeekOrigin::soCurrent && offset >= 0) skip = offset;
    // After 100 delivered bytes, a seek to 150 skips 50. A seek back to 40 leaves skip at -1 and
    // is refused, since inflating only goes forward.
    if (origin == TSeekOrigin::soBeginning && offset >= FDelivered) skip = offset - FDelivered;
    if (skip < 0) throw EDecompressionError("Invalid stream operation");
    std::vector<uint8_t> discard(8192);
    while (skip > 0) {
        int64_t n = std::min<int64_t>(skip, int64_t(discard.size()));
        ReadBuffer(discard.data(), n);
        skip -= n;
    }
    // Reading the discarded bytes has advanced FDelivered, so it is now the new position.
    return FDelivered;
}

int64_t TDecompressionStream::Write(const void*, int64_t) {
    throw EDecompressionError("Invalid stream operation");
}

// ---- one-shot buffers --------------------------------------------------------------

std::vector<uint8_t> CompressBuf(const void* input, size_t length) {
    // Room for the input, a tenth more and 12 bytes, rounded up to a multiple of 256: 1000 bytes
    // give 1112, rounded to 1280.
    std::vector<uint8_t> out(((length + length / 10 + 12) + 255) / 256 * 256);
    z_stream z{};
    CCheck(deflateInit(&z, 9));
    z.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    z.avail_in = uInt(length);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    try {
        for (;;) {
            int code = CCheck(deflate(&z, Z_FINISH));
            if (code == Z_STREAM_END) break;
            // resize may move the data, so the bytes done so far are counted first and next_out is
            // set anew from that count.
            size_t used = out.size() - z.avail_out;
            out.resize(out.size() + 256);
            z.next_out = out.data() + used;
            z.avail_out = uInt(out.size() - used);
        }
    } catch (...) {
        deflateEnd(&z);
        throw;
    }
    out.resize(out.size() - z.avail_out);
    CCheck(deflateEnd(&z));
    return out;
}

std::vector<uint8_t> DecompressBuf(const void* input, size_t length, size_t estimate) {
    // The growth step is the input size rounded up to 256, and at least 256: 1000 bytes of input
    // give steps of 1024, empty input 256.
    size_t step = std::max<size_t>((length + 255) / 256 * 256, 256);
    std::vector<uint8_t> out(estimate > 0 ? estimate : step);
    z_stream z{};
    DCheck(inflateInit(&z));
    z.next_in = static_cast<Bytef*>(const_cast<void*>(input));
    z.avail_in = uInt(length);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    try {
        for (;;) {
            int code = inflate(&z, Z_NO_FLUSH);
            if (code == Z_STREAM_END) break;
            // Data made with a preset dictionary: none is ever given, and
            // zlib would ask again on every call.
            if (code == Z_NEED_DICT) DCheck(Z_DATA_ERROR);
            if (code == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out > 0)
                DCheck(Z_DATA_ERROR); // cut short
            // A Z_BUF_ERROR that gets this far is no damage: inflate needs more room, which the
            // growth below provides.
            if (code != Z_BUF_ERROR) DCheck(code);
            if (z.avail_out == 0) {
                size_t used = out.size();
                // Checked before growing, so that data which inflates without end raises an error
                // instead of using up the memory.
                if (used + step > kMaxBufOutput) DCheck(Z_MEM_ERROR);
                out.resize(used + step);
                z.next_out = out.data() + used;
                z.avail_out = uInt(step);
            }
        }
    } catch (...) {
        inflateEnd(&z);
        throw;
    }
    // The buffer is cut to the bytes inflated; avail_out is the unused rest at its end.
    out.resize(out.size() - z.avail_out);
    DCheck(inflateEnd(&z));
    return out;
}
