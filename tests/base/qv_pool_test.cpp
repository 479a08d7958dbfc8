/*
 * Checks a pool that hands out memory from chunks and a string pool that keeps one copy of equal
 * texts. The tests watch the chunk and text counts as well as the returned addresses, since
 * sharing shows in equal pointers.
 */
#include "base/qv_pool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/hash.h"

TEST(MemoryPool, ChunkExample) {
    QV::MemoryPool pool(16);
    auto* a = static_cast<uint8_t*>(pool.alloc(8));
    auto* b = static_cast<uint8_t*>(pool.alloc(7));
    EXPECT_EQ(b, a + 8); // the same chunk
    EXPECT_EQ(pool.chunk_count(), 1);
    // 8 + 7 + 1 = 16 equals the chunk size, and a request must leave room over, so a second chunk
    // is opened.
    auto* c = static_cast<uint8_t*>(pool.alloc(1)); // would fill the chunk exactly
    EXPECT_EQ(pool.chunk_count(), 2);
    EXPECT_NE(c, a + 15);
    pool.free_it();
    EXPECT_EQ(pool.chunk_count(), 0);
}

TEST(MemoryPool, LargeFirstRequestGetsTheSecondChunk) {
    QV::MemoryPool pool(16);
    void* big = pool.alloc(32);
    // The first chunk of 16 can't hold 32 bytes, so the request gets a chunk of its own size.
    EXPECT_EQ(pool.chunk_count(), 2);
    std::memset(big, 0xAB, 32); // the whole request is usable
    pool.alloc(1);
    EXPECT_EQ(pool.chunk_count(), 3); // the big chunk is never reused
}

TEST(MemoryPool, StrdupCopiesTheTerminator) {
    QV::MemoryPool pool(64);
    const char16_t* copy = pool.strdup(u"abc", -1);
    EXPECT_EQ(std::u16string(copy), u"abc");
    // A length beyond the text is cut to it.
    EXPECT_EQ(std::u16string(pool.strdup(u"xy", 40)), u"xy");
    EXPECT_EQ(std::u16string(pool.strdup(u"xyz", 2)), u"xy");
}

TEST(StringPool, InterningSharesEqualTexts) {
    QV::StringPool pool(2 * 1024 * 1024);
    const char16_t* empty = pool.alloc(nullptr, -1);
    EXPECT_EQ(pool.alloc(u"", 0), empty);
    EXPECT_EQ(*empty, 0);
    // The empty text, null included, is shared without taking memory from a chunk.
    EXPECT_EQ(pool.chunk_count(), 0);
    const char16_t text[] = u"Ściana";
    const char16_t* first = pool.alloc(text, 6);
    EXPECT_NE(first, text);
    EXPECT_EQ(pool.alloc(u"Ściana", 6), first);
    EXPECT_EQ(pool.size(), 1u);
    pool.clear();
    EXPECT_EQ(pool.size(), 0u);
    const char16_t* again = pool.alloc(u"Ściana", -1);
    EXPECT_EQ(std::u16string(again), u"Ściana");
}

namespace {

uint64_t constant_hash(const char16_t*) {
    return 42;
}

} // namespace

// A constant hash makes the two texts collide, so they stay apart only if the contents are
// compared as well.
TEST(StringPool, CollidingHashesKeepTextsApart) {
    QV::StringPool pool(1024, constant_hash);
    const char16_t* a = pool.alloc(u"beton", -1);
    const char16_t* b = pool.alloc(u"stal", -1);
    EXPECT_NE(a, b);
    EXPECT_EQ(std::u16string(a), u"beton");
    EXPECT_EQ(std::u16string(b), u"stal");
    EXPECT_EQ(pool.alloc(u"stal", -1), b);
    EXPECT_EQ(pool.alloc(u"beton", -1), a);
    EXPECT_EQ(pool.size(), 2u);
}
