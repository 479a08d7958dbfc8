/*
 * Hands out raw memory in chunks and records for each whether it was mapped or came from the heap,
 * since the destructor must return it the same way.
 */
#include "report/xls/store_chunks.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "base/huge_pages.h"

namespace xls {

StoreChunks::~StoreChunks() {
    for (const Chunk& chunk : chunks) {
        if (chunk.mapped)
            huge_pages_unmap(chunk.memory, chunk.bytes);
        else
            ::operator delete(chunk.memory);
    }
}

void* StoreChunks::add(size_t items, size_t itemSize, size_t& capacity) {
    if (items > SIZE_MAX / itemSize) throw std::bad_alloc();
    size_t bytes = std::max(items * itemSize, next);
    chunks.reserve(chunks.size() + 1); // nothing allocated is lost when this throws
    Chunk chunk{nullptr, bytes, bytes >= huge_page_size};
    if (chunk.mapped) {
        chunk.bytes = huge_pages_round(bytes);
        chunk.memory = huge_pages_map(chunk.bytes);
    } else {
        chunk.memory = ::operator new(bytes);
    }
    chunks.push_back(chunk);
    next = huge_page_size;
    // A first request for 10 items of 24 bytes still takes 64 KB, so capacity becomes 65536 / 24 =
    // 2730.
    capacity = chunk.bytes / itemSize;
    return chunk.memory;
}

} // namespace xls
