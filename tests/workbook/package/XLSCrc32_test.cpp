// The CRC-32 of ZIP entries: every road this processor can take gives zlib's
// crc32_z on runs of every length, start alignment and starting CRC, also
// when a run is taken in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "workbook/package/XLSCrc32.h"

namespace {

// The reference each road is held against.
uint32_t Zlib(uint32_t crc, const uint8_t* p, size_t n) {
    return uint32_t(crc32_z(crc, p, n));
}

// The numbers depend on the seed alone, so a failure can be repeated. The product wraps at 32
// bits, and bits 16 to 23 are taken because the low bits of such a generator repeat after short
// periods.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

// Roads the processor lacks are left out: XLSCrc32On would give way to another road for them, and
// the run would prove nothing about the one named.
std::vector<TCrc32Road> Roads() {
    std::vector<TCrc32Road> roads;
    for (TCrc32Road road : {crLibrary, crCarryless, crCarrylessWide, crIgzip})
        if (XLSCrc32Can(road)) roads.push_back(road);
    return roads;
}

} // namespace

TEST(Crc32, GivesTheCheckValueOfTheZipCrc) {
    const std::string nine = "123456789";
    std::string nines;
    for (int i = 0; i < 100; ++i)
        nines += nine;
    for (TCrc32Road road : Roads()) {
        SCOPED_TRACE(road);
        // 0xCBF43926 is the published check value of CRC-32 for the text "123456789", so this
        // holds without relying on zlib.
        EXPECT_EQ(XLSCrc32On(road, 0, nine.data(), nine.size()), 0xCBF43926u);
        EXPECT_EQ(XLSCrc32On(road, 0, nines.data(), nines.size()),
                  Zlib(0, reinterpret_cast<const uint8_t*>(nines.data()), nines.size()));
        // An empty run gives back the starting CRC, and its pointer may be null.
        EXPECT_EQ(XLSCrc32On(road, 0x1234u, nullptr, 0), 0x1234u);
    }
    EXPECT_EQ(XLSCrc32(0, nine.data(), nine.size()), 0xCBF43926u);
    EXPECT_TRUE(XLSCrc32Can(crLibrary));
    EXPECT_TRUE(XLSCrc32Can(crIgzip));
    // A road the processor lacks gives way instead of failing.
    for (TCrc32Road road : {crLibrary, crCarryless, crCarrylessWide, crIgzip})
        EXPECT_EQ(XLSCrc32On(road, 0, nines.data(), nines.size()),
                  Zlib(0, reinterpret_cast<const uint8_t*>(nines.data()), nines.size()));
}

TEST(Crc32, EveryRoadGivesZlibsCrcForEveryLengthAlignmentAndStart) {
    // The 64 bytes to spare allow for the offsets: the run of 1 << 20 bytes from offset 64 ends
    // exactly at the end of the vector.
    const std::vector<uint8_t> noise = Noise((1 << 20) + 64, 7);
    const std::vector<uint8_t> ones(2048, 0xFF), zeros(2048, 0);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 600; ++n)
        lengths.push_back(n);
    for (size_t n : {1023, 1024, 1025, 1151, 4103, 65536, 65549})
        lengths.push_back(n);
    const uint32_t starts[] = {0, 0xFFFFFFFFu, 0x80000001u, 0x9E3779B9u};
    for (TCrc32Road road : Roads()) {
        SCOPED_TRACE(road);
        int wrong = 0;
        for (size_t n : lengths)
            for (size_t align = 0; align < (n <= 600 ? 32u : 3u); ++align)
                for (uint32_t start : starts) {
                    const uint8_t* p = noise.data() + align;
                    // Each mismatch is counted, but the first five per road are printed; the count
                    // is checked after the loops.
                    if (XLSCrc32On(road, start, p, n) != Zlib(start, p, n) && ++wrong <= 5)
                        ADD_FAILURE()
                            << "length " << n << ", offset " << align << ", start " << start;
                }
        for (const std::vector<uint8_t>* same : {&ones, &zeros})
            for (size_t n = 0; n <= same->size(); n += 7)
                EXPECT_EQ(XLSCrc32On(road, 0, same->data(), n), Zlib(0, same->data(), n)) << n;
        EXPECT_EQ(XLSCrc32On(road, 5, noise.data() + 64, 1 << 20),
                  Zlib(5, noise.data() + 64, 1 << 20));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Crc32, ARunTakenInPiecesHasTheCrcOfTheWholeRun) {
    const std::vector<uint8_t> noise = Noise(300000, 11);
    const uint32_t whole = Zlib(0, noise.data(), noise.size());
    uint32_t seed = 3;
    for (size_t most : {size_t(1), size_t(70), size_t(300), size_t(5000), size_t(70000)}) {
        SCOPED_TRACE(most);
        uint32_t crc = 0;
        for (size_t at = 0; at < noise.size();) {
            // A piece has 1 to `most` bytes, cut to what is left. It is never empty, so the loop
            // ends; with `most` 1 the run goes byte by byte.
            size_t n = std::min(noise.size() - at, 1 + (seed = seed * 1103515245u + 12345u) % most);
            crc = XLSCrc32(crc, noise.data() + at, n);
            at += n;
        }
        EXPECT_EQ(crc, whole);
    }
}
