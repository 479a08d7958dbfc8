// The memory of the cell store's block buffers: size classes, buffers that
// never overlap and keep their bytes, and freed buffers used again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "workbook/api/XLSMMUArena5.h"

namespace {

TEST(XLSMMUArena, SizesRoundUpToFourClassesPerPowerOfTwo) {
    const struct {
        int32_t size, capacity;
    } cases[] = {{1, 64},
                 {64, 64},
                 {65, 80},
                 {112, 112},
                 {113, 128},
                 {129, 160},
                 {28000, 28672},
                 {32768, 32768},
                 {32769, 40960},
                 {TXLSMMUArena::MaxClass, TXLSMMUArena::MaxClass},
                 // Larger buffers come from the C heap with their own size.
                 {TXLSMMUArena::MaxClass + 1, TXLSMMUArena::MaxClass + 1}};
    TXLSMMUArena arena;
    for (const auto& c : cases) {
        EXPECT_EQ(TXLSMMUArena::ClassSize(c.size), c.capacity) << c.size;
        int32_t capacity = 0;
        uint8_t* buffer = arena.Alloc(c.size, capacity);
        EXPECT_EQ(capacity, c.capacity) << c.size;
        std::fill(buffer, buffer + capacity, uint8_t(0xA5)); // all of it is usable
        arena.Free(buffer, capacity);
    }
}

// Buffers of random sizes (small ones, block-sized ones, ones from the C
// heap) taken and given back at random, each filled with its own byte: no
// two buffers in use overlap, each keeps its bytes, and churn at a steady
// size takes no new chunks.
TEST(XLSMMUArena, BuffersInUseNeverOverlapAndKeepTheirBytes) {
    TXLSMMUArena arena;
    std::mt19937 random(11);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    struct Buffer {
        int32_t capacity;
        uint8_t fill;
    };
    std::map<uint8_t*, Buffer> live;
    auto check = [&](int32_t step) {
        const uint8_t* end = nullptr;
        for (const auto& [start, b] : live) {
            ASSERT_TRUE(end == nullptr || start >= end) << "overlap at step " << step;
            end = start + b.capacity;
            const uint8_t fill = b.fill;
            ASSERT_TRUE(
                std::all_of(start, start + b.capacity, [fill](uint8_t x) { return x == fill; }))
                << "bytes changed at step " << step;
        }
    };
    size_t steadyChunks = 0;
    for (int32_t step = 0; step < 6000; ++step) {
        if (step == 3000) steadyChunks = arena.ChunkBytes();
        if (!live.empty() && (live.size() > 60 || pick(0, 1) == 0)) {
            auto it = live.begin();
            std::advance(it, pick(0, int32_t(live.size()) - 1));
            arena.Free(it->first, it->second.capacity);
            live.erase(it);
        } else {
            const int32_t kind = pick(0, 99);
            const int32_t size =
                kind < 50   ? pick(1, 600)
                : kind < 97 ? pick(600, 40000)
                            : pick(TXLSMMUArena::MaxClass - 1000, TXLSMMUArena::MaxClass + 5000);
            int32_t capacity = 0;
            uint8_t* buffer = arena.Alloc(size, capacity);
            ASSERT_EQ(capacity, TXLSMMUArena::ClassSize(size));
            const uint8_t fill = uint8_t(step);
            std::fill(buffer, buffer + capacity, fill);
            live[buffer] = {capacity, fill};
        }
        if (step % 100 == 0) check(step);
    }
    check(6000);
    // The second half took and gave back the same mix as the first: the
    // freed buffers served it.
    EXPECT_LE(arena.ChunkBytes(), steadyChunks + (size_t(2) << 20));
    for (const auto& [start, b] : live)
        arena.Free(start, b.capacity);
}

// Buffers that grow one after another, as a sheet's blocks do while it is
// filled row by row: the arena's chunks stay near the bytes in use.
TEST(XLSMMUArena, GrowingBuffersLeaveLittleUnused) {
    TXLSMMUArena arena;
    std::vector<std::pair<uint8_t*, int32_t>> blocks;
    size_t inUse = 0;
    for (int32_t b = 0; b < 200; ++b) {
        int32_t capacity = 0;
        uint8_t* buffer = arena.Alloc(64, capacity);
        while (capacity < 30000) { // grows by half, copying, as the cell store does
            int32_t bigger = 0;
            uint8_t* moved = arena.Alloc(capacity + capacity / 2, bigger);
            std::copy(buffer, buffer + capacity, moved);
            arena.Free(buffer, capacity);
            buffer = moved;
            capacity = bigger;
        }
        blocks.emplace_back(buffer, capacity);
        inUse += size_t(capacity);
    }
    EXPECT_LE(arena.ChunkBytes(), inUse + inUse / 4 + (size_t(2) << 20));
    for (auto& [buffer, capacity] : blocks)
        arena.Free(buffer, capacity);
}

// Told of a megabyte or more of buffers, the arena takes its first chunk as
// a whole huge page; told of less, it starts small as ever.
TEST(XLSMMUArena, ExpectingMuchStartsWithAHugePageChunk) {
    const struct {
        size_t expected;
        size_t firstChunk;
    } cases[] = {{0, 64 * 1024},
                 {(size_t(1) << 20) - 1, 64 * 1024},
                 {size_t(1) << 20, size_t(2) << 20},
                 {size_t(1) << 40, size_t(2) << 20}};
    for (const auto& c : cases) {
        TXLSMMUArena arena;
        arena.Expect(c.expected);
        int32_t capacity = 0;
        uint8_t* buffer = arena.Alloc(100, capacity);
        EXPECT_EQ(arena.ChunkBytes(), c.firstChunk) << c.expected;
        buffer[capacity - 1] = 1;
        arena.Free(buffer, capacity);
    }
}

// A dying arena's 2 MB chunks serve the next arena before it maps new ones,
// up to MaxKeptBytes; ReleaseKept gives them back to the system.
TEST(XLSMMUArena, ADyingArenasHugeChunksServeTheNextOnes) {
    constexpr size_t kHuge = size_t(2) << 20;
    // The 2 MB chunks the buffers of an arena told to expect much lie in.
    auto chunksOf = [](int32_t buffers) {
        std::set<uintptr_t> chunks;
        TXLSMMUArena arena;
        arena.Expect(size_t(1) << 30);
        for (int32_t i = 0; i < buffers; ++i) {
            int32_t capacity = 0;
            chunks.insert(uintptr_t(arena.Alloc(TXLSMMUArena::MaxClass, capacity)) & ~(kHuge - 1));
        }
        return chunks; // (the buffers go with the arena, untouched)
    };
    TXLSMMUArena::ReleaseKept();
    const std::set<uintptr_t> first = chunksOf(10);
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(TXLSMMUArena::KeptBytes(), first.size() * kHuge);
    EXPECT_EQ(chunksOf(10), first); // the same chunks again, none new
    EXPECT_EQ(TXLSMMUArena::ReleaseKept(), first.size() * kHuge);
    EXPECT_EQ(TXLSMMUArena::KeptBytes(), 0u);
    // An arena larger than the bound leaves the bound's worth.
    const size_t many = chunksOf(int32_t(TXLSMMUArena::MaxKeptBytes / kHuge * 5)).size();
    ASSERT_GT(many * kHuge, TXLSMMUArena::MaxKeptBytes);
    EXPECT_EQ(TXLSMMUArena::KeptBytes(), TXLSMMUArena::MaxKeptBytes);
    TXLSMMUArena::ReleaseKept();
}

} // namespace
