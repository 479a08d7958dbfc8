#pragma once
// Qv_Circular_Buffer: a fixed ring of pointers for passing items from a
// producer to a consumer. In locked mode every operation holds the ring's lock
// for its whole work, so producer and consumer may run on different threads;
// unlocked, the ring is for one thread.
#include <cstdint>
#include <mutex>

class Qv_Circular_Buffer {
public:
    // A ring of `slots` slots (at least 1).
    Qv_Circular_Buffer(unsigned int slots, bool locked);
    Qv_Circular_Buffer(const Qv_Circular_Buffer&) = delete;
    Qv_Circular_Buffer& operator=(const Qv_Circular_Buffer&) = delete;
    ~Qv_Circular_Buffer();

    // Stores the item behind the last one; false when the ring is full.
    bool push_head(void* item);
    // Takes the oldest item; null when the ring is empty.
    void* pop_tail();
    bool is_empty();
    bool is_full();
    // A mark the producer sets when it has nothing more to give; nothing
    // clears it.
    void set_end_of_buffer();
    bool get_end_of_buffer();

private:
    std::unique_lock<std::mutex> hold();

    uint32_t slot_count;
    void** slots;
    int count = 0;
    uint32_t tail = 0;
    uint32_t head;
    bool locked;
    bool end_of_buffer = false;
    std::mutex lock;
};
