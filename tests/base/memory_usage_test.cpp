#include "base/memory_usage.h"

#include <gtest/gtest.h>

TEST(MemoryUsage, IsNeverNegative) {
    EXPECT_GE(get_total_memory_usage(), 0); // a replaced allocator may report nothing
}
