#pragma once
// xls::StoreChunks: the memory of a sheet's stores (its rows, cells and
// texts).
#include <cstddef>
#include <vector>

namespace xls {

// The memory of a sheet's stores: a first chunk of 64 KB from the heap (a
// small report needs no more), then chunks of 2 MB and more straight from
// the system with huge pages (base/huge_pages.h), so that a sheet's first
// build takes a few page faults for its rows and cells instead of one per
// 4 KB.
class StoreChunks {
public:
    StoreChunks() = default;
    ~StoreChunks();
    StoreChunks(const StoreChunks&) = delete;
    StoreChunks& operator=(const StoreChunks&) = delete;

    // Room for at least items items of itemSize bytes each, aligned for any
    // item of the stores; capacity receives the items it holds. The memory
    // stays until the chunks go.
    void* add(size_t items, size_t itemSize, size_t& capacity);

private:
    struct Chunk {
        void* memory;
        size_t bytes;
        bool mapped;
    };
    std::vector<Chunk> chunks;
    size_t next = 64 * 1024;
};

} // namespace xls
