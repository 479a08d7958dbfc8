#include "workbook/package/XLSZlibPas5.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "workbook/package/XLSCrc32.h"

namespace {

constexpr size_t kBufferSize = 65536;
constexpr size_t kCombine = 8191;
constexpr size_t kMaxBufOutput = size_t(1) << 30;
// Blocks handed to the deflating thread, and how many may wait.
constexpr size_t kBackgroundBlock = 256 * 1024;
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

int CCheck(int code) {
    if (code < 0) throw ECompressionError("ZLib decompress error");
    return code;
}

int DCheck(int code) {
    if (code < 0) throw EDecompressionError("ZLib decompress error");
    return code;
}

} // namespace

TCustomZlibStream::TCustomZlibStream(TStream& strm)
    : FStrm(&strm), FStrmPos(strm.GetPosition()), FBuffer(kBufferSize) {}

// ---- compression --------------------------------------------------------------

// The deflating thread of a stream and the blocks waiting for it.
struct TCompressionStream::TBackground {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> waiting;
    std::vector<uint8_t> filling; // the block the caller writes into
    bool ending = false;
    std::exception_ptr failure;
    std::thread worker;
};

TCompressionStream::TCompressionStream(TCompressionLevel level, TStream& dest, bool zipMode)
    : TCustomZlibStream(dest), FTempBuffer(kCombine) {
    FZRec.next_out = FBuffer.data();
    FZRec.avail_out = uInt(FBuffer.size());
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
    if (FBackground) {
        try {
            StopBackground(true);
        } catch (...) {
        }
    }
    deflateEnd(&FZRec);
}

void TCompressionStream::SetBackground() {
    if (FBackground || FFinished || FTotalIn > 0 || FTempBufSz > 0)
        throw ECompressionError("Invalid stream operation");
    FBackground = std::make_unique<TBackground>();
    FBackground->filling.reserve(kBackgroundBlock);
    FBackground->worker = std::thread([this] {
        TBackground& b = *FBackground;
        std::unique_lock<std::mutex> guard(b.lock);
        for (;;) {
            b.changed.wait(guard, [&b] { return b.ending || !b.waiting.empty(); });
            if (b.waiting.empty()) return;
            std::vector<uint8_t> block = std::move(b.waiting.front());
            b.waiting.pop_front();
            b.changed.notify_all();
            if (b.failure) continue; // after a failure the rest is dropped
            guard.unlock();
            std::exception_ptr failure;
            try {
                DoWrite(block.data(), block.size());
            } catch (...) {
                failure = std::current_exception();
            }
            guard.lock();
            if (failure) b.failure = failure;
        }
    });
}

void TCompressionStream::HandOver() {
    TBackground& b = *FBackground;
    if (b.filling.empty()) return;
    std::unique_lock<std::mutex> guard(b.lock);
    b.changed.wait(guard, [&b] { return b.failure || b.waiting.size() < kBackgroundWaiting; });
    if (b.failure) {
        guard.unlock();
        StopBackground(false);
    }
    FHandedOver += b.filling.size();
    b.waiting.push_back(std::move(b.filling));
    b.filling = std::vector<uint8_t>();
    b.filling.reserve(kBackgroundBlock);
    b.changed.notify_all();
}

void TCompressionStream::StopBackground(bool drop) {
    TBackground& b = *FBackground;
    std::exception_ptr failure;
    {
        std::lock_guard<std::mutex> guard(b.lock);
        if (drop) b.waiting.clear();
        b.ending = true;
        b.changed.notify_all();
    }
    if (b.worker.joinable()) b.worker.join();
    failure = b.failure;
    if (failure && !drop) {
        FFinished = true; // the deflate data is broken: nothing more is written
        std::rethrow_exception(failure);
    }
}

void TCompressionStream::Abandon() {
    if (FBackground) StopBackground(true);
    FFinished = true;
}

void TCompressionStream::WriteOut(size_t count) {
    if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
    FStrm->WriteBuffer(FBuffer.data(), int64_t(count));
    FStrmPos = FStrm->GetPosition();
    FTotalOut += count;
    FZRec.next_out = FBuffer.data();
    FZRec.avail_out = uInt(FBuffer.size());
    if (FOnProgress && !FBackground) FOnProgress();
}

void TCompressionStream::DoWrite(const uint8_t* data, size_t count) {
    if (FFinished) throw ECompressionError("Invalid stream operation");
    FCRC32 = XLSCrc32(FCRC32, data, count);
    FTotalIn += count;
    while (count > 0) {
        uInt chunk = uInt(std::min<size_t>(count, 1u << 30));
        FZRec.next_in = const_cast<Bytef*>(data);
        FZRec.avail_in = chunk;
        while (FZRec.avail_in > 0) {
            CCheck(deflate(&FZRec, Z_NO_FLUSH));
            if (FZRec.avail_out == 0) WriteOut(FBuffer.size());
        }
        data += chunk;
        count -= chunk;
    }
}

int64_t TCompressionStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t n = size_t(count);
    if (FBackground) {
        if (FFinished) throw ECompressionError("Invalid stream operation");
        std::vector<uint8_t>& filling = FBackground->filling;
        while (n > 0) {
            const size_t part = std::min(n, kBackgroundBlock - filling.size());
            filling.insert(filling.end(), bytes, bytes + part);
            bytes += part;
            n -= part;
            if (filling.size() >= kBackgroundBlock) HandOver();
        }
        return count;
    }
    if (n <= kCombine) {
        if (FTempBufSz + n > kCombine) Flush();
        std::memcpy(FTempBuffer.data() + FTempBufSz, bytes, n);
        FTempBufSz += n;
    } else {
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
        if (FBackground)
            Write(block.data(), got);
        else
            DoWrite(block.data(), size_t(got));
    }
}

void TCompressionStream::Flush() {
    if (FBackground) {
        HandOver();
        return;
    }
    if (FTempBufSz == 0) return;
    size_t n = FTempBufSz;
    FTempBufSz = 0;
    DoWrite(FTempBuffer.data(), n);
}

void TCompressionStream::Finish() {
    if (FFinished) return;
    Flush();
    // The blocks handed over are deflated before the deflate data ends.
    if (FBackground) StopBackground(false);
    FFinished = true;
    FZRec.next_in = nullptr;
    FZRec.avail_in = 0;
    for (;;) {
        int code = deflate(&FZRec, Z_FINISH);
        if (code == Z_STREAM_END) break;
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
    if (FTotalIn == 0) return 0;
    return (1.0 - double(FTotalOut) / double(FTotalIn)) * 100.0;
}

// ---- decompression --------------------------------------------------------------

TDecompressionStream::TDecompressionStream(TStream& source) : TCustomZlibStream(source) {
    FStart = FStrmPos;
    FSize = FFullSize = -1;
    DCheck(inflateInit(&FZRec));
}

TDecompressionStream::TDecompressionStream(TStream& source, int64_t compressedSize)
    : TCustomZlibStream(source), FSize(compressedSize), FFullSize(compressedSize), FZipMode(true) {
    FStart = FStrmPos;
    DCheck(inflateInit2(&FZRec, -15));
}

TDecompressionStream::~TDecompressionStream() {
    // Leave the source right after the compressed bytes that were used.
    try {
        if (FZRec.avail_in > 0) FStrm->SetPosition(FStrmPos - int64_t(FZRec.avail_in));
    } catch (...) {
    }
    inflateEnd(&FZRec);
}

int64_t TDecompressionStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || FEnded) return 0;
    FZRec.next_out = static_cast<Bytef*>(buffer);
    FZRec.avail_out = uInt(std::min<int64_t>(count, 1 << 30));
    uInt asked = FZRec.avail_out;
    while (FZRec.avail_out > 0) {
        if (FZRec.avail_in == 0) {
            int64_t want = int64_t(FBuffer.size());
            if (FZipMode) want = std::min(want, FSize);
            if (want <= 0) break;
            if (FStrm->GetPosition() != FStrmPos) FStrm->SetPosition(FStrmPos);
            int64_t got = FStrm->Read(FBuffer.data(), want);
            if (got <= 0) break; // the source ended: deliver what there is
            if (FZipMode) FSize -= got;
            FStrmPos = FStrm->GetPosition();
            FZRec.next_in = FBuffer.data();
            FZRec.avail_in = uInt(got);
            if (FOnProgress) FOnProgress();
        }
        uInt before = FZRec.avail_in;
        int code = CCheck(inflate(&FZRec, Z_NO_FLUSH));
        FTotalInUsed += before - FZRec.avail_in;
        if (code == Z_STREAM_END) {
            FEnded = true;
            break;
        }
        if (code == Z_NEED_DICT) throw ECompressionError("ZLib decompress error");
    }
    int64_t delivered = int64_t(asked - FZRec.avail_out);
    FDelivered += delivered;
    return delivered;
}

void TDecompressionStream::Restart() {
    DCheck(inflateReset(&FZRec));
    FZRec.avail_in = 0;
    FZRec.next_in = nullptr;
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
    if (origin == TSeekOrigin::soBeginning && offset >= FDelivered) skip = offset - FDelivered;
    if (skip < 0) throw EDecompressionError("Invalid stream operation");
    std::vector<uint8_t> discard(8192);
    while (skip > 0) {
        int64_t n = std::min<int64_t>(skip, int64_t(discard.size()));
        ReadBuffer(discard.data(), n);
        skip -= n;
    }
    return FDelivered;
}

int64_t TDecompressionStream::Write(const void*, int64_t) {
    throw EDecompressionError("Invalid stream operation");
}

// ---- one-shot buffers --------------------------------------------------------------

std::vector<uint8_t> CompressBuf(const void* input, size_t length) {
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
            if (code == Z_BUF_ERROR && z.avail_in == 0 && z.avail_out > 0)
                DCheck(Z_DATA_ERROR); // cut short
            if (code != Z_BUF_ERROR) DCheck(code);
            if (z.avail_out == 0) {
                size_t used = out.size();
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
    out.resize(out.size() - z.avail_out);
    DCheck(inflateEnd(&z));
    return out;
}
