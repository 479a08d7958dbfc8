// The host's side of the list protocol: a small capacity is never exceeded.
#include <gtest/gtest.h>

#include <vector>

#include "host/api/list_answer.h"

namespace {

// Checks the count-then-fill templates for one list and for two parallel lists. A null buffer gets
// the whole count whatever the capacity; a real buffer gets the first items up to its capacity,
// and the number written is returned. Cells past that number must still hold the canary, a value
// that none of the items has.
constexpr int canary = -1;

TEST(ListAnswer, NullBufferAsksForTheWholeCount) {
    const std::vector<int> items{1, 2, 3, 4, 5};
    EXPECT_EQ(orvana::api::answer_list(items, static_cast<int*>(nullptr), 0), 5u);
    EXPECT_EQ(orvana::api::answer_list(items, static_cast<int*>(nullptr), 2), 5u);
}

TEST(ListAnswer, SmallCapacityIsNeverOverFilled) {
    const std::vector<int> items{1, 2, 3, 4, 5};
    for (uint32_t capacity : {0u, 1u, 2u, 5u, 7u}) {
        // Two cells more than the stated capacity, so a write past it lands inside the vector and
        // shows as a lost canary.
        std::vector<int> buffer(capacity + 2, canary);
        const uint32_t written = orvana::api::answer_list(items, buffer.data(), capacity);
        EXPECT_EQ(written, std::min<uint32_t>(capacity, 5));
        for (uint32_t i = 0; i < written; ++i)
            EXPECT_EQ(buffer[i], items[i]);
        for (size_t i = written; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], canary) << capacity;
    }
}

TEST(ListAnswer, ParallelListsShareOneCapacity) {
    const std::vector<const char*> codes{"A", "B", "C"}, names{"a", "b", "c"};
    const char* first[3] = {nullptr, nullptr, nullptr};
    const char* second[3] = {nullptr, nullptr, nullptr};
    EXPECT_EQ(orvana::api::answer_lists(codes, names, static_cast<const char**>(nullptr),
                                        static_cast<const char**>(nullptr), 0),
              3u);
    EXPECT_EQ(orvana::api::answer_lists(codes, names, first, second, 2), 2u);
    EXPECT_STREQ(first[1], "B");
    EXPECT_STREQ(second[1], "b");
    EXPECT_EQ(first[2], nullptr);
    EXPECT_EQ(second[2], nullptr);
}

} // namespace
