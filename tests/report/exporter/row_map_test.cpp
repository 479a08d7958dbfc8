// The rows of a built report by object id: finding, replacing, growing and
// ids in runs or in steps that share their low bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "report/exporter/row_map.h"

namespace row_map_test {

// A distinct stand-in row pointer for an id (never dereferenced).
xls::Row* rowOf(uint64_t id) {
    return reinterpret_cast<xls::Row*>(uintptr_t(id) * 8);
}

TEST(RowMap, FindsEveryIdItHoldsAndNothingElse) {
    const struct {
        const char* name;
        uint64_t first, step;
        size_t count, room;
    } cases[] = {
        {"a run", 2, 1, 5000, 5000},
        {"steps of 64", 64, 64, 5000, 5000},
        {"steps of 2^20", 1u << 20, 1u << 20, 3000, 3000},
        {"ids past 2^63", (1ull << 63) + 5, 977, 2000, 2000},
        {"more ids than room was made for", 1, 3, 5000, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exporter::RowMap map;
        map.reset(c.room);
        std::vector<uint64_t> ids;
        for (size_t i = 0; i < c.count; ++i)
            ids.push_back(c.first + c.step * i);
        for (uint64_t id : ids)
            EXPECT_TRUE(map.set(id, rowOf(id)));
        EXPECT_EQ(map.size(), ids.size());
        for (uint64_t id : ids)
            ASSERT_EQ(map.find(id), rowOf(id));
        EXPECT_EQ(map.find(c.first + c.step * c.count), nullptr);
        EXPECT_EQ(map.find(c.first + 1 + c.step * 7), c.step == 1 ? rowOf(c.first + 8) : nullptr);
    }
}

TEST(RowMap, ALaterRowReplacesAndZeroIsNoObject) {
    exporter::RowMap map;
    EXPECT_EQ(map.find(5), nullptr); // never filled
    map.reset(4);
    EXPECT_TRUE(map.set(5, rowOf(1)));
    EXPECT_FALSE(map.set(5, rowOf(2)));
    EXPECT_EQ(map.find(5), rowOf(2));
    EXPECT_EQ(map.size(), 1u);
    map.set(0, rowOf(3));
    EXPECT_EQ(map.find(0), nullptr);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(5), nullptr);
}

} // namespace row_map_test
