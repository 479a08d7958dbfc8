/*
 * Runs read_list and refill_list against a fake host list that answers a null buffer with its
 * length and fills a real buffer up to the given capacity. The fake logs the capacity of each
 * call, so the tests can check how many host calls were made and in what order, as well as the
 * values that came back. It is handed over through std::ref, because a copy would keep the log and
 * the fill count out of the test's reach.
 */
#include <gtest/gtest.h>

#include <vector>

#include "plugin_sdk/viewer_lists.h"

namespace {

// A host list that records how it was asked.
struct FakeList {
    explicit FakeList(std::vector<int> list = {}) : items(std::move(list)) {}

    std::vector<int> items;
    std::vector<uint32_t> capacities; // one per call; 0 with a null buffer
    int fills = 0;
    // The host may answer more than the capacity (a faulty host).
    bool overstate = false;

    uint32_t operator()(int* buffer, uint32_t capacity) {
        capacities.push_back(buffer ? capacity : 0);
        if (!buffer) return static_cast<uint32_t>(items.size());
        ++fills;
        const size_t count = std::min<size_t>(items.size(), capacity);
        for (size_t i = 0; i < count; ++i)
            buffer[i] = items[i];
        // With overstate set, the answer can exceed the number of items written, so entries past
        // the capacity were never filled.
        return overstate ? static_cast<uint32_t>(items.size()) : static_cast<uint32_t>(count);
    }
};

TEST(ReadList, EmptyListIsNeverAskedToFill) {
    FakeList host;
    EXPECT_TRUE(viewer::read_list<int>(std::ref(host)).empty());
    EXPECT_EQ(host.fills, 0);
    EXPECT_EQ(host.capacities.size(), 1u);
}

TEST(ReadList, CountThenFillExactly) {
    FakeList host({4, 5, 6});
    EXPECT_EQ(viewer::read_list<int>(std::ref(host)), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(host.capacities, (std::vector<uint32_t>{0, 3}));
}

TEST(ReadList, AnswerAboveCapacityIsNotTrusted) {
    FakeList host({1, 2, 3});
    host.overstate = true;
    int calls = 0;
    auto growing = [&](int* buffer, uint32_t capacity) -> uint32_t {
        // The list grows between the count and the fill.
        if (calls++ == 1) host.items.push_back(4);
        return host(buffer, capacity);
    };
    // The count call answers 3, then a fourth item arrives. The fill writes 3 items but answers 4,
    // so the result has to be cut to the capacity asked for.
    EXPECT_EQ(viewer::read_list<int>(growing), (std::vector<int>{1, 2, 3}));
}

TEST(RefillList, ShortListTakesOneCall) {
    FakeList host({1, 2, 3});
    std::vector<int> buffer(4);
    EXPECT_EQ(viewer::refill_list(buffer, std::ref(host)), 3u);
    EXPECT_EQ(host.capacities, (std::vector<uint32_t>{4}));
}

TEST(RefillList, FullBufferAsksAgain) {
    // A list exactly as long as the buffer may be longer: count, then fill.
    FakeList host({1, 2, 3, 4});
    std::vector<int> buffer(4);
    EXPECT_EQ(viewer::refill_list(buffer, std::ref(host)), 4u);
    EXPECT_EQ(host.capacities, (std::vector<uint32_t>{4, 0, 4}));
}

TEST(RefillList, BufferGrowsAndNeverShrinks) {
    FakeList host({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::vector<int> buffer(4);
    EXPECT_EQ(viewer::refill_list(buffer, std::ref(host)), 10u);
    EXPECT_EQ(buffer, host.items);
    host.items = {7, 8};
    EXPECT_EQ(viewer::refill_list(buffer, std::ref(host)), 2u);
    // The buffer keeps its 10 entries after a refill of 2, so only the returned count tells how
    // many are current.
    EXPECT_EQ(buffer.size(), 10u);
    EXPECT_EQ(buffer[0], 7);
}

TEST(RefillList, EmptyBufferStartsWithTheCount) {
    FakeList empty;
    std::vector<int> buffer;
    EXPECT_EQ(viewer::refill_list(buffer, std::ref(empty)), 0u);
    EXPECT_EQ(empty.fills, 0);
    FakeList host({1, 2});
    EXPECT_EQ(viewer::refill_list(buffer, std::ref(host)), 2u);
    EXPECT_EQ(host.capacities, (std::vector<uint32_t>{0, 2}));
}

} // namespace
