/*
 * Keeps rows by object id in a linearly probed table: set and find start at the same hashed slot
 * and step on until they meet the id or a free entry. Both loops end because set keeps at least
 * half of the entries free.
 */
#include "report/exporter/row_map.h"

#include <algorithm>
#include <bit>

namespace exporter {

void RowMap::reset(size_t count) {
    used = 0;
    // At most half full.
    const size_t size = count == 0 ? 0 : std::bit_ceil(std::max<size_t>(count * 2, 16));
    if (entries.size() == size)
        std::fill(entries.begin(), entries.end(), Entry());
    else
        entries.assign(size, Entry());
}

size_t RowMap::slotOf(uint64_t id) const {
    uint64_t block = (id >> 6) * 0x9E3779B97F4A7C15ull;
    block ^= block >> 29;
    // The low six bits of the id stay unhashed: in a table of 16, id 70 starts at slot 6.
    return size_t((block << 6) | (id & 63)) & (entries.size() - 1);
}

bool RowMap::set(uint64_t id, xls::Row* row) {
    if (id == 0) return true;
    // With 16 entries, the ninth id doubles the table to 32.
    if ((used + 1) * 2 > entries.size()) grow();
    for (size_t slot = slotOf(id);; slot = (slot + 1) & (entries.size() - 1)) {
        Entry& entry = entries[slot];
        if (entry.id == id) {
            entry.row = row;
            return false;
        }
        if (entry.id == 0) {
            entry = Entry{id, row};
            ++used;
            return true;
        }
    }
}

xls::Row* RowMap::find(uint64_t id) const {
    if (id == 0 || entries.empty()) return nullptr;
    for (size_t slot = slotOf(id);; slot = (slot + 1) & (entries.size() - 1)) {
        const Entry& entry = entries[slot];
        if (entry.id == id) return entry.row;
        if (entry.id == 0) return nullptr;
    }
}

void RowMap::grow() {
    // Moved out first, since set refills the member table and counts each entry again.
    auto old = std::move(entries);
    entries.assign(std::max<size_t>(old.size() * 2, 16), Entry());
    used = 0;
    for (const Entry& entry : old)
        if (entry.id != 0) set(entry.id, entry.row);
}

} // namespace exporter
