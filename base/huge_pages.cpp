// Blocks mapped on a huge-page boundary and marked for huge pages.
#include "base/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

void* huge_pages_map(std::size_t bytes) {
    const std::size_t size = huge_pages_round(bytes);
    if (size < bytes || size > SIZE_MAX - huge_page_size) throw std::bad_alloc(); // too large
    // A huge page's room to spare, then trimmed to the aligned range.
    void* raw = ::mmap(nullptr, size + huge_page_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start = std::uintptr_t(raw);
    const std::uintptr_t aligned = (start + huge_page_size - 1) & ~(huge_page_size - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + size, end = start + size + huge_page_size;
    if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off the block keeps small ones.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void huge_pages_unmap(void* block, std::size_t bytes) {
    if (block) ::munmap(block, huge_pages_round(bytes));
}

void pages_map_ahead(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t page = 4096;
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
    if (bytes > SIZE_MAX - at) return;
    const std::uintptr_t from = (at + page - 1) & ~(page - 1), to = (at + bytes) & ~(page - 1);
    if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}
