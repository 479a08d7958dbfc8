// Deflating a stream in blocks on several threads: one valid deflate stream,
// the same bytes for any number of threads and any sizes of writes, as small
// as one stream within a hair, with the CRC-32 of the bytes; failures of the
// target are raised and an abandoned stream writes nothing more.
#include "workbook/package/XLSParallelDeflate.h"

#include <gtest/gtest.h>

#include <random>

#include "package_test_util.h"
#include "workbook/package/XLSZlibPas5.h"

namespace XLSParallelDeflate_test {

using namespace package_test;

namespace {

// Sheet-like bytes with repeats far apart (a row's texts come back rows
// later), over many blocks.
std::string SheetLike(size_t n) {
    std::mt19937 random(7);
    const char* const words[] = {"Wall", "Slab", "Ground floor", "Concrete", "existing"};
    std::string s;
    for (size_t row = 1; s.size() < n; ++row) {
        s += "<row r=\"" + std::to_string(row) + "\">";
        for (int c = 0; c < 6; ++c)
            s += "<c r=\"" + std::string(1, char('A' + c)) + std::to_string(row) + "\"><v>" +
                 (c % 2 ? words[random() % 5] : std::to_string(random() % 100000 / 8.0)) +
                 "</v></c>";
        s += "</row>";
    }
    s.resize(n);
    return s;
}

// The data deflated on `threads` threads, written `piece` bytes at a time,
// with a flush after `flushAt` bytes (when within the data); the CRC-32 and
// the bytes handed over at the end.
struct TDeflated {
    std::string bytes;
    uint32_t crc = 0;
    uint64_t handedOver = 0;
};
TDeflated Deflate(const std::string& data, unsigned threads, size_t piece,
                  size_t flushAt = std::string::npos) {
    TDeflated out;
    TXLSParallelDeflate z(6, threads, [&out](const uint8_t* p, size_t n) {
        out.bytes.append(reinterpret_cast<const char*>(p), n);
    });
    for (size_t at = 0; at < data.size(); at += piece) {
        const size_t n = std::min(piece, data.size() - at);
        z.Write(reinterpret_cast<const uint8_t*>(data.data()) + at, n);
        if (at < flushAt && flushAt <= at + n) z.Flush();
    }
    z.Finish();
    out.crc = z.Crc32();
    out.handedOver = z.HandedOver();
    return out;
}

// One zlib stream at the same level, for the size.
size_t OneStream(const std::string& data) {
    std::vector<uint8_t> out(compressBound(uLong(data.size())) + 64);
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    const size_t size = z.total_out;
    deflateEnd(&z);
    return size;
}

} // namespace

TEST(ParallelDeflate, AnyThreadsAndWritesGiveOneStreamOfTheSameBytes) {
    const std::string data = SheetLike(12 * TXLSParallelDeflate::kBlock + 12345);
    const uint32_t crc =
        uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    const TDeflated reference = Deflate(data, 1, data.size());
    EXPECT_EQ(ZlibInflate(reference.bytes, data.size()), data);
    EXPECT_EQ(Inflate(reference.bytes, data.size()), data);
    EXPECT_EQ(reference.crc, crc);
    EXPECT_EQ(reference.handedOver, data.size());
    // Primed with the bytes before them, the blocks lose next to nothing
    // against one stream (0.06 % here; unprimed they lose 0.8 %).
    EXPECT_LE(double(reference.bytes.size()), 1.002 * double(OneStream(data)));
    for (unsigned threads : {2u, 3u, 8u})
        for (size_t piece : {size_t(1), size_t(4099), TXLSParallelDeflate::kBlock, data.size()}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, writes of " + std::to_string(piece));
            if (piece == 1 && threads != 3) continue; // byte by byte once is enough
            const TDeflated d = Deflate(data, threads, piece);
            EXPECT_EQ(d.bytes, reference.bytes);
            EXPECT_EQ(d.crc, crc);
        }
    // A flush ends a short block; the stream stays one, with the same bytes.
    for (size_t flushAt : {size_t(1), size_t(40000), 3 * TXLSParallelDeflate::kBlock - 10}) {
        SCOPED_TRACE(flushAt);
        const TDeflated d = Deflate(data, 4, 1000, flushAt);
        EXPECT_EQ(ZlibInflate(d.bytes, data.size()), data);
        EXPECT_EQ(d.crc, crc);
    }
    // Nothing written is the empty final block.
    EXPECT_EQ(Deflate("", 3, 1).bytes, std::string("\x03\x00", 2));
}

// Through the compression stream of a ZIP entry: only in ZIP mode at a zlib
// level, before the first write; a failing target is raised (and nothing
// more is written), an abandoned stream writes nothing more.
TEST(ParallelDeflate, TheCompressionStreamRaisesAFailingTargetAndStopsWhenAbandoned) {
    const std::string data = SheetLike(40 * TXLSParallelDeflate::kBlock);
    {
        TMemoryStream out;
        TCompressionStream z(clDefault, out, true);
        z.SetParallel(4);
        for (size_t at = 0; at < data.size(); at += 100000)
            z.Write(data.data() + at, int64_t(std::min<size_t>(100000, data.size() - at)));
        z.Finish();
        EXPECT_EQ(z.UncompressedSize(), int64_t(data.size()));
        EXPECT_EQ(z.CRC32(),
                  uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
        EXPECT_EQ(ZlibInflate(out.AsString(), data.size()), data);
        EXPECT_GT(z.GetCompressionRate(), 50);
    }
    {
        TMemoryStream out;
        TCompressionStream fastest(clFastest, out, true);
        EXPECT_THROW(fastest.SetParallel(2), ECompressionError); // igzip's level
        TCompressionStream zlibMode(clDefault, out, false);
        EXPECT_THROW(zlibMode.SetParallel(2), ECompressionError);
        TCompressionStream written(clDefault, out, true);
        written.Write("a", 1);
        EXPECT_THROW(written.SetParallel(2), ECompressionError);
    }
    FullStream full(50000);
    {
        TCompressionStream z(clDefault, full, true);
        z.SetParallel(3);
        EXPECT_THROW(
            {
                for (size_t at = 0; at < data.size(); at += 4096)
                    z.Write(data.data() + at, 4096);
                z.Finish();
            },
            ECompressionError);
        EXPECT_THROW(z.Write("a", 1), ECompressionError);
    }
    EXPECT_LE(full.GetSize(), 50000);
    TMemoryStream out;
    {
        TCompressionStream z(clDefault, out, true);
        z.SetParallel(3);
        z.Write(data.data(), int64_t(data.size()));
        z.Abandon();
        const int64_t size = out.GetSize();
        EXPECT_THROW(z.Write("a", 1), ECompressionError);
        z.Finish();
        EXPECT_EQ(out.GetSize(), size);
    }
}

} // namespace XLSParallelDeflate_test
