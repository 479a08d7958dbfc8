#pragma once
// exporter::RowMap: the rows of a built report by object id, for the
// preview's selection. One open-addressed table of ids and rows that a build
// fills in one go: no memory of its own per entry, and cleared without
// freeing for the next build. Ids that follow each other take neighbouring
// entries (runs of 64 share a block; the blocks are spread by a hash), so
// filling the map in object order writes the table front to back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/huge_pages.h"

namespace xls {
class Row;
}

namespace exporter {

class RowMap {
public:
    // Empties the map and makes room for about count ids.
    void reset(size_t count);
    void clear() { reset(0); }
    // The row of the id (not 0) becomes row, replacing an earlier one;
    // false when it replaced one.
    bool set(uint64_t id, xls::Row* row);
    // The row of the id, or null.
    xls::Row* find(uint64_t id) const;
    size_t size() const { return used; }
    bool empty() const { return used == 0; }

private:
    struct Entry {
        uint64_t id = 0; // 0: free
        xls::Row* row = nullptr;
    };
    size_t slotOf(uint64_t id) const;
    void grow();

    // A power of two in size, or none; a large table takes huge pages, so that
    // a first build does not pay a page fault for every 4 KB of it.
    std::vector<Entry, huge_pages_allocator<Entry>> entries;
    size_t used = 0;
};

} // namespace exporter
