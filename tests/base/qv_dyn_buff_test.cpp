/*
 * Checks that a growing buffer reuses its block for smaller requests, keeps its contents when
 * enlarged, and empties on reset.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/qv_dyn_buff.h"

TEST(QvDynBuff, OnlyGrows) {
    Qv_Dyn_Buff d;
    char* block = d.make_space(100);
    std::memcpy(block, "kept", 5);
    EXPECT_EQ(d.make_space(10), block);
    EXPECT_EQ(d.size, 100u);
    EXPECT_STREQ(d.make_space(1000), "kept");
    EXPECT_EQ(d.size, 1000u);
    d.reset();
    EXPECT_EQ(d.size, 0u);
    EXPECT_EQ(d.data, nullptr);
}
