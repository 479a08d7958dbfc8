/*
 * Passes pointers in first-in, first-out order through a fixed ring. head is the slot last filled
 * and tail the next to take; count tells a full ring from an empty one, where the two indexes
 * stand alike. The items are neither owned nor freed. The end mark is independent of count, so a
 * consumer may still find items after it is set.
 */
#include "base/qv_circular_buffer.h"

#include <cstdlib>

#include "base/error_exit.h"

// head starts at the last slot because push_head advances before storing: with 4 slots, 3 becomes
// 0, where tail waits.
Qv_Circular_Buffer::Qv_Circular_Buffer(unsigned int slots_wanted, bool locked_mode)
    : slot_count(slots_wanted ? slots_wanted : 1), head(slot_count - 1), locked(locked_mode) {
    slots = static_cast<void**>(std::calloc(slot_count, sizeof(void*)));
    if (!slots) dispaly_out_of_memory_and_exit();
}

Qv_Circular_Buffer::~Qv_Circular_Buffer() {
    std::free(slots);
}

// Unlocked mode returns a guard that holds no mutex. The mutex isn't recursive, so a method
// holding the guard must not call another that takes it.
std::unique_lock<std::mutex> Qv_Circular_Buffer::hold() {
    return locked ? std::unique_lock<std::mutex>(lock) : std::unique_lock<std::mutex>();
}

bool Qv_Circular_Buffer::push_head(void* item) {
    auto guard = hold();
    if (uint32_t(count) >= slot_count) return false;
    head = (head + 1) % slot_count;
    slots[head] = item;
    ++count;
    return true;
}

void* Qv_Circular_Buffer::pop_tail() {
    auto guard = hold();
    if (count == 0) return nullptr;
    void* item = slots[tail];
    tail = (tail + 1) % slot_count;
    --count;
    return item;
}

bool Qv_Circular_Buffer::is_empty() {
    auto guard = hold();
    return count == 0;
}

bool Qv_Circular_Buffer::is_full() {
    auto guard = hold();
    return uint32_t(count) == slot_count;
}

void Qv_Circular_Buffer::set_end_of_buffer() {
    auto guard = hold();
    end_of_buffer = true;
}

bool Qv_Circular_Buffer::get_end_of_buffer() {
    auto guard = hold();
    return end_of_buffer;
}
