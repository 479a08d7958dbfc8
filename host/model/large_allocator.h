#pragma once
// An allocator for the large arrays of the model and its reader. Blocks of two
// megabytes and more come straight from the system, aligned to and marked for
// huge pages, so that filling them costs a few page faults instead of
// thousands; capacity that is never written costs no memory. Smaller blocks
// come from the heap.
#include <cstddef>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace orvana::model {

template <class T> class LargeAllocator {
public:
    using value_type = T;
    static constexpr std::size_t kLarge = std::size_t(2) << 20;
    static constexpr std::size_t kHuge = std::size_t(2) << 20;

    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(std::size_t n) {
        std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
        // Aligned to a huge page, so that the whole block can use them.
        std::size_t size = round_up(bytes);
        void* block = ::mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        char* start = static_cast<char*>(block);
        char* aligned = reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(start)));
        if (aligned > start) ::munmap(start, std::size_t(aligned - start));
        char* end = start + size + kHuge;
        if (end > aligned + size) ::munmap(aligned + size, std::size_t(end - (aligned + size)));
        ::madvise(aligned, size, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, std::size_t n) {
        std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge) {
            ::operator delete(p);
        } else {
            ::munmap(p, round_up(bytes));
        }
    }

    template <class U> bool operator==(const LargeAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const LargeAllocator<U>&) const { return false; }

private:
    static std::size_t round_up(std::size_t value) { return (value + kHuge - 1) & ~(kHuge - 1); }
};

} // namespace orvana::model
