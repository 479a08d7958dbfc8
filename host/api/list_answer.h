#pragma once
// The host's side of the list protocol: a null buffer asks for the number of
// elements of the whole list; a buffer is filled with at most capacity
// elements, from the first, and the answer is the number written. A list is
// never written beyond the caller's capacity.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace orvana::api {

template <class T> uint32_t answer_list(const std::vector<T>& items, T* buffer, uint32_t capacity) {
    const size_t most = std::numeric_limits<uint32_t>::max();
    if (!buffer) return static_cast<uint32_t>(std::min(items.size(), most));
    const size_t count = std::min<size_t>(items.size(), capacity);
    std::copy_n(items.begin(), count, buffer);
    return static_cast<uint32_t>(count);
}

// Two parallel lists filled through one capacity (identifications and names
// of classification references). Either buffer may be null when the other
// is given.
template <class T>
uint32_t answer_lists(const std::vector<T>& first, const std::vector<T>& second, T* first_buffer,
                      T* second_buffer, uint32_t capacity) {
    const size_t most = std::numeric_limits<uint32_t>::max();
    const size_t size = std::min(first.size(), second.size());
    if (!first_buffer && !second_buffer) return static_cast<uint32_t>(std::min(size, most));
    const size_t count = std::min<size_t>(size, capacity);
    if (first_buffer) std::copy_n(first.begin(), count, first_buffer);
    if (second_buffer) std::copy_n(second.begin(), count, second_buffer);
    return static_cast<uint32_t>(count);
}

} // namespace orvana::api
