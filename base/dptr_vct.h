#pragma once
// Dptr_vct: the base library's growable array of plain values (pointers and
// small records) over the C heap. It grows by twice its count (by the first
// step when empty) and keeps its capacity when cleared, so a reader that cuts
// line after line allocates only while lines get longer. When memory runs out
// the process ends through dispaly_out_of_memory_and_exit.
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "base/error_exit.h"

template <class T> class Dptr_vct {
    static_assert(std::is_trivially_copyable_v<T>, "Dptr_vct holds plain values");

public:
    Dptr_vct() = default;
    Dptr_vct(const Dptr_vct&) = delete;
    Dptr_vct& operator=(const Dptr_vct&) = delete;
    ~Dptr_vct() { std::free(items); }

    // Appends a value; returns its index.
    uint64_t add(const T& value) {
        if (count == capacity) grow();
        items[count] = value;
        return count++;
    }
    // Forgets the values; the capacity stays.
    void clear() { count = 0; }
    // Frees the array.
    void remove() {
        std::free(items);
        items = nullptr;
        count = capacity = 0;
    }
    T& operator[](uint64_t i) { return items[i]; }
    const T& operator[](uint64_t i) const { return items[i]; }
    uint64_t size() const { return count; }

    T* items = nullptr;
    uint64_t count = 0;
    uint64_t capacity = 0;
    uint64_t first_step = 1;
    uint64_t reserved = 0;

private:
    void grow() {
        const uint64_t more = count ? 2 * count : first_step;
        T* grown = static_cast<T*>(std::realloc(items, (capacity + more) * sizeof(T)));
        if (!grown) dispaly_out_of_memory_and_exit();
        items = grown;
        capacity += more;
    }
};
