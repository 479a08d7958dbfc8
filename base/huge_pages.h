#pragma once
// Memory straight from the system for large blocks that are filled at once:
// mapped on a 2 MB boundary and marked for transparent huge pages, so that
// writing a fresh block costs one page fault per 2 MB instead of one per
// 4 KB. Where huge pages are off the block has small pages; memory never
// written costs nothing.
#include <cstddef>
#include <new>

// The size of a huge page; mapped blocks are whole multiples of it.
inline constexpr std::size_t huge_page_size = std::size_t(2) << 20;

// bytes rounded up to whole huge pages.
inline std::size_t huge_pages_round(std::size_t bytes) {
    return (bytes + huge_page_size - 1) & ~(huge_page_size - 1);
}

// A block of huge_pages_round(bytes) bytes (bytes > 0), zeroed, aligned to a
// huge page. Raises std::bad_alloc when the system has no room.
void* huge_pages_map(std::size_t bytes);
// Gives back a block huge_pages_map made for the same bytes; null is ignored.
void huge_pages_unmap(void* block, std::size_t bytes);

// Maps the whole small pages inside the bytes from data on at once
// (MADV_POPULATE_WRITE), for a buffer about to be written through, instead
// of a page fault for each page as it is first written: on a virtual machine
// a fault costs several times a mapped page. Only advice: the bytes stay as
// they are, and a kernel without it leaves the faults.
void pages_map_ahead(void* data, std::size_t bytes);

// An allocator for containers that may grow large: blocks of a huge page and
// more are mapped as above, smaller ones come from the heap.
template <class T> class huge_pages_allocator {
public:
    using value_type = T;

    huge_pages_allocator() = default;
    template <class U> huge_pages_allocator(const huge_pages_allocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < huge_page_size) return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(huge_pages_map(bytes));
    }
    void deallocate(T* block, std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < huge_page_size)
            ::operator delete(block);
        else
            huge_pages_unmap(block, bytes);
    }

    template <class U> bool operator==(const huge_pages_allocator<U>&) const { return true; }
};
