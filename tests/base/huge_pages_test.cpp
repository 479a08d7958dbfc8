#include "base/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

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

} // namespace huge_pages_test
