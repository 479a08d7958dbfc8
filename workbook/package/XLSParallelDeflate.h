#pragma once
// Deflating one stream on several threads, as a large ZIP entry (a sheet
// part) is written. The bytes are cut into blocks of kBlock bytes; each block
// is deflated on its own by one of the worker threads at a zlib level,
// primed with the 32 KiB that came before it (so that its matches reach back
// as far as in one stream), and ended with a sync flush (an empty stored
// block, to a byte boundary); the last block ends the deflate data. The
// blocks' output put together in their order is one raw deflate stream, the
// same bytes for any number of threads. The caller's thread hands the blocks
// over and writes the deflated ones out in their order through the sink; at
// most a few blocks per thread are on their way at once, so the memory taken
// stays small whatever the stream's length.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TXLSParallelDeflate {
public:
    static constexpr size_t kBlock = 256 * 1024;

    // Takes the deflated bytes in their order, on the caller's thread.
    using TSink = std::function<void(const uint8_t* data, size_t count)>;

    // zlib's level (1 to 9, or -1 for its default, 6) on that many worker
    // threads (at least one).
    TXLSParallelDeflate(int level, unsigned threads, TSink sink);
    // Stops the threads; what was not written out is dropped.
    ~TXLSParallelDeflate();
    TXLSParallelDeflate(const TXLSParallelDeflate&) = delete;
    TXLSParallelDeflate& operator=(const TXLSParallelDeflate&) = delete;

    // The bytes, handed over a block at a time. A failure of a worker (out of
    // memory) or of the sink is raised here or by a later call
    // (ECompressionError for a worker's); after a failure every call raises.
    void Write(const uint8_t* data, size_t count);
    // Hands the block being filled over, however short.
    void Flush();
    // Hands the rest over as the last block and writes everything out; later
    // writes fail.
    void Finish();
    // Drops everything not written out yet; later writes fail.
    void Abandon();

    // Bytes handed over so far (those of the block being filled are not).
    uint64_t HandedOver() const;
    // CRC-32 of the bytes written out so far: of all of them after Finish.
    uint32_t Crc32() const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
