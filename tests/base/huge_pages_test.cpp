#include "base/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace huge_pages_test {

TEST(HugePages, BlocksAreAlignedZeroedWholePagesThatHoldWhatIsWritten) {
    const struct {
        std::size_t bytes, rounded;
    } cases[] = {{1, huge_page_size},
                 {huge_page_size, huge_page_size},
                 {huge_page_size + 1, 2 * huge_page_size},
                 {5 * huge_page_size - 4096, 5 * huge_page_size}};
    for (const auto& c : cases) {
        EXPECT_EQ(huge_pages_round(c.bytes), c.rounded) << c.bytes;
        auto* block = static_cast<unsigned char*>(huge_pages_map(c.bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::uintptr_t(block) % huge_page_size, 0u) << c.bytes;
        // The whole rounded range is the block's: zeroed, and writable.
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[c.rounded - 1], 0);
        std::memset(block, 0xA5, c.rounded);
        EXPECT_EQ(block[c.rounded / 2], 0xA5);
        huge_pages_unmap(block, c.bytes);
    }
    huge_pages_unmap(nullptr, huge_page_size); // ignored
}

TEST(HugePages, ASizeTheSystemCannotGiveRaises) {
    EXPECT_THROW(huge_pages_map(SIZE_MAX - 4096), std::bad_alloc); // the rounding overflows
    EXPECT_THROW(huge_pages_map(std::size_t(1) << 62), std::bad_alloc);
}

// Mapping pages ahead changes no byte: neither the bytes written before nor
// the fresh ones, also at the edges of a range that starts and ends inside
// pages, in heap memory and in mapped memory.
TEST(HugePages, PagesMappedAheadKeepTheirBytes) {
    std::vector<unsigned char> heap(300 * 1024);
    for (std::size_t i = 0; i < heap.size(); ++i)
        heap[i] = static_cast<unsigned char>(i * 131 + 7);
    const std::vector<unsigned char> before = heap;
    pages_map_ahead(heap.data() + 1000, heap.size() - 5000);
    pages_map_ahead(heap.data(), 0);
    pages_map_ahead(heap.data() + 10, 100); // within one page: nothing to map
    EXPECT_EQ(heap, before);

    auto* block = static_cast<unsigned char*>(huge_pages_map(huge_page_size));
    block[5] = 0x5A;
    pages_map_ahead(block + 3, huge_page_size - 3);
    EXPECT_EQ(block[5], 0x5A);
    EXPECT_EQ(block[huge_page_size - 1], 0);
    EXPECT_EQ(std::count(block, block + huge_page_size, 0), std::ptrdiff_t(huge_page_size - 1));
    huge_pages_unmap(block, huge_page_size);
}

} // namespace huge_pages_test
