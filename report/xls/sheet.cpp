/*
 * Manages the cells and row memory of a report sheet and sorts, numbers and counts its row tree.
 * newStoredRow joins a run of cells from CellStore with a slot from RowStore. Both stores advance
 * to a chunk with room or add one, and reset rewinds them without giving memory back. Rows must
 * therefore be destroyed before the stores are reset, the order deleteRows keeps. A sort hands its
 * column to the comparators through the static SortColumn.
 */
#include "report/xls/sheet.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace xls {

// Static because sortBranch takes plain function pointers, which cannot carry a column; it is
// shared by all sheets and must be set before a sort by column.
int Sheet::SortColumn = 0;

Cells Cells::lent(Cell* cells, size_t count) {
    if (count > UINT32_MAX) throw std::length_error("too many cells in a row");
    // owned keeps its default of false, so release forgets these cells without deleting them.
    Cells lent;
    lent.cells = cells;
    lent.count = uint32_t(count);
    return lent;
}

// The source is left empty and owning nothing, so the cells are deleted once at most.
Cells::Cells(Cells&& other) noexcept
    : cells(std::exchange(other.cells, nullptr)), count(std::exchange(other.count, 0)),
      owned(std::exchange(other.owned, false)) {}

Cells& Cells::operator=(Cells&& other) noexcept {
    if (this != &other) {
        release();
        cells = std::exchange(other.cells, nullptr);
        count = std::exchange(other.count, 0);
        owned = std::exchange(other.owned, false);
    }
    return *this;
}

void Cells::assign(size_t newCount, const Cell& cell) {
    if (newCount > UINT32_MAX) throw std::length_error("too many cells in a row");
    // The new cells are complete before the old ones go: cell may be one of them, and if a copy
    // throws, the row keeps what it had. A count of 0 allocates nothing.
    std::unique_ptr<Cell[]> fresh = newCount ? std::make_unique<Cell[]>(newCount) : nullptr;
    for (size_t i = 0; i < newCount; ++i)
        fresh[i] = cell;
    release();
    cells = fresh.release();
    count = uint32_t(newCount);
    owned = cells != nullptr;
}

void Cells::release() {
    if (owned) delete[] cells;
    cells = nullptr;
    count = 0;
    owned = false;
}

static_assert(alignof(Row) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
              alignof(Cell) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__); // as the store chunks give

// The cells were constructed in raw chunk memory, so their destructors must be run by hand, and
// only for those below made.
CellStore::~CellStore() {
    for (Chunk& chunk : chunks)
        std::destroy_n(chunk.cells, chunk.made);
}

Cell* CellStore::take(size_t count) {
    while (current < chunks.size() && chunks[current].size - chunks[current].used < count)
        ++current;
    if (current == chunks.size()) {
        chunks.reserve(chunks.size() + 1);
        Chunk chunk;
        chunk.cells = static_cast<Cell*>(memory.add(count, sizeof(Cell), chunk.size));
        chunks.push_back(chunk);
    }
    Chunk& chunk = chunks[current];
    Cell* cells = chunk.cells + chunk.used;
    // Cells of an earlier build are made default again. Fresh memory gets its
    // cells made once, written once.
    static const Cell blank;
    // With used = 90, made = 100 and count = 20, cells 90 to 99 are reset by assignment, 100 to
    // 109 are constructed, and made becomes 110.
    const size_t end = chunk.used + count;
    for (size_t i = chunk.used; i < std::min(end, chunk.made); ++i)
        chunk.cells[i] = blank;
    if (end > chunk.made) {
        std::uninitialized_default_construct(chunk.cells + chunk.made, chunk.cells + end);
        chunk.made = end;
    }
    chunk.used = end;
    return cells;
}

// made stays as it is: the cells below it are still live objects, which take assigns over instead
// of constructing again.
void CellStore::reset() {
    for (Chunk& chunk : chunks)
        chunk.used = 0;
    current = 0;
}

// Returns raw bytes; the caller constructs the row in them.
void* RowStore::take() {
    while (current < chunks.size() && chunks[current].used == chunks[current].size)
        ++current;
    if (current == chunks.size()) {
        chunks.reserve(chunks.size() + 1);
        Chunk chunk;
        chunk.room = static_cast<Slot*>(memory.add(1, sizeof(Slot), chunk.size));
        chunks.push_back(chunk);
    }
    Chunk& chunk = chunks[current];
    return chunk.room[chunk.used++].bytes;
}

void RowStore::reset() {
    for (Chunk& chunk : chunks)
        chunk.used = 0;
    current = 0;
}

Sheet::Sheet() : root(1, 0) {}

Sheet::~Sheet() {
    // The rows first: they may use the stores.
    deleteRows();
    root.clear();
}

Row* Sheet::newStoredRow(size_t columnCount, uint64_t objectId) {
    return Row::stored(rowStore, Cells::lent(cellStore.take(columnCount), columnCount), objectId);
}

void Sheet::deleteRows() {
    root.del_all_children();
    cellStore.reset();
    rowStore.reset();
    texts.reset();
}

// SortColumn is set before the range check, so it changes even when nothing is sorted. The numbers
// follow a row's position, so they are written anew after the sort.
void Sheet::sortByColumn(int column, bool ascending) {
    SortColumn = column;
    if (column >= 0 && static_cast<size_t>(column) < columns.size())
        root.sortBranch(ascending ? &compareRowsAscending : &compareRowsDescending);
    root.numberingRows(UnicodeString());
}

namespace {

// A row with too few cells, or a negative column, yields one shared default value. It is static
// because a reference to it is returned.
const Value& sortValue(const Row* row) {
    static const Value none;
    const size_t c = static_cast<size_t>(Sheet::SortColumn);
    return Sheet::SortColumn >= 0 && c < row->cells.size() ? row->cells[c].value : none;
}

} // namespace

bool Sheet::compareRowsAscending(Row* a, Row* b) {
    return sortValue(a) < sortValue(b);
}

// Swaps the operands instead of negating the ascending result: equal values must be "not less"
// both ways, which a stable sort needs to keep their order.
bool Sheet::compareRowsDescending(Row* a, Row* b) {
    return sortValue(b) < sortValue(a);
}

// Reads the count cell, so it does not depend on SortColumn.
bool Sheet::compareCountAscending(Row* a, Row* b) {
    return a->countCell.value < b->countCell.value;
}

bool Sheet::compareCountDescending(Row* a, Row* b) {
    return b->countCell.value < a->countCell.value;
}

// Starts at the root's first child, so the root itself is not counted. As 0 also means "not
// counted", an empty sheet is walked on each call, which costs next to nothing.
int32_t Sheet::getRowCount() {
    if (rowCount != 0) return rowCount;
    int32_t count = 0;
    for (Smp_Node* row = root.first_child; row; row = row->get_next())
        ++count;
    rowCount = count;
    return count;
}

} // namespace xls
