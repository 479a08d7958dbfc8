#pragma once
// The list protocol of the host interface.
//
// Every host function that returns a list (ids, records or texts) takes a
// buffer and a capacity (number of elements) as its last two arguments. Called
// with a null buffer and capacity 0 it answers the number of elements of the
// whole list; called with a buffer it fills at most capacity elements, from
// the first, and answers how many it wrote.
//
// Both helpers take the host call as a function of (buffer, capacity), e.g.
//   auto ids = viewer::read_list<viewer::ObjectId>(
//       [&](viewer::ObjectId* buffer, uint32_t capacity) {
//           return get_all_objects(plugin_id, buffer, capacity);
//       });
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace viewer {

// Count, then fill: asks for the count; when it is above 0, sizes a buffer to
// exactly that many elements and asks again. A count of 0 never asks for a
// fill. An answer above the capacity is not trusted beyond the capacity.
template <class T, class HostCall> std::vector<T> read_list(HostCall&& call) {
    std::vector<T> items;
    const uint32_t count = call(static_cast<T*>(nullptr), uint32_t{0});
    if (count == 0) return items;
    items.resize(count);
    const uint32_t written = call(items.data(), count);
    items.resize(std::min(written, count));
    return items;
}

// Fill, then retry: fills the caller's reusable buffer first; only when the
// answer reaches the buffer's capacity (the list may be longer) asks for the
// count, grows the buffer to it and fills again. The buffer only ever grows.
// Answers the number of valid elements at the front of the buffer.
template <class T, class HostCall> uint32_t refill_list(std::vector<T>& buffer, HostCall&& call) {
    constexpr size_t most = std::numeric_limits<uint32_t>::max();
    uint32_t capacity = static_cast<uint32_t>(std::min(buffer.size(), most));
    if (capacity > 0) {
        const uint32_t written = call(buffer.data(), capacity);
        if (written < capacity) return written;
    }
    const uint32_t count = call(static_cast<T*>(nullptr), uint32_t{0});
    if (count == 0) return 0;
    if (count > buffer.size()) buffer.resize(count);
    capacity = static_cast<uint32_t>(std::min(buffer.size(), most));
    return std::min(call(buffer.data(), capacity), capacity);
}

} // namespace viewer
