/*
 * Checks a fixed-size ring of pointers that are pushed at the head and popped at the tail, first
 * on one thread and then, with locking on, between a producer and a consumer.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/qv_circular_buffer.h"

TEST(QvCircularBuffer, KeepsOrderAndRefusesWhenFull) {
    Qv_Circular_Buffer ring(3, false);
    int items[5] = {};
    EXPECT_TRUE(ring.is_empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ring.push_head(&items[i]));
    EXPECT_TRUE(ring.is_full());
    EXPECT_FALSE(ring.push_head(&items[3]));
    EXPECT_EQ(ring.pop_tail(), &items[0]);
    EXPECT_TRUE(ring.push_head(&items[4])); // wraps round
    EXPECT_EQ(ring.pop_tail(), &items[1]);
    EXPECT_EQ(ring.pop_tail(), &items[2]);
    EXPECT_EQ(ring.pop_tail(), &items[4]);
    EXPECT_EQ(ring.pop_tail(), nullptr);
    EXPECT_FALSE(ring.get_end_of_buffer());
    ring.set_end_of_buffer();
    EXPECT_TRUE(ring.get_end_of_buffer());
}

TEST(QvCircularBuffer, LockedRingBetweenTwoThreads) {
    Qv_Circular_Buffer ring(4, true);
    constexpr int kItems = 20000;
    std::vector<int> values(kItems);
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) {
            // The value is stored before its pointer is pushed, so the consumer never sees an
            // unfinished item.
            values[i] = i;
            while (!ring.push_head(&values[i]))
                std::this_thread::yield();
        }
        ring.set_end_of_buffer();
    });
    int expected = 0;
    for (;;) {
        void* item = ring.pop_tail();
        if (item) {
            ASSERT_EQ(*static_cast<int*>(item), expected);
            // A null item alone may just mean that the producer is behind. The end flag is asked
            // first: once it is set no push follows, so an empty ring is then final.
            ++expected;
        } else if (ring.get_end_of_buffer() && ring.is_empty()) {
            break;
        } else {
            std::this_thread::yield();
        }
    }
    producer.join();
    EXPECT_EQ(expected, kItems);
}
