#include "report/xls/sheet.h"

#include <algorithm>
#include <utility>

namespace xls {

int Sheet::SortColumn = 0;

Cells Cells::lent(Cell* cells, size_t count) {
    Cells lent;
    lent.cells = cells;
    lent.count = count;
    return lent;
}

Cells::Cells(Cells&& other) noexcept
    : own(std::move(other.own)), cells(std::exchange(other.cells, nullptr)),
      count(std::exchange(other.count, 0)) {}

Cells& Cells::operator=(Cells&& other) noexcept {
    if (this != &other) {
        own = std::move(other.own);
        cells = std::exchange(other.cells, nullptr);
        count = std::exchange(other.count, 0);
    }
    return *this;
}

void Cells::assign(size_t newCount, const Cell& cell) {
    std::unique_ptr<Cell[]> fresh = newCount ? std::make_unique<Cell[]>(newCount) : nullptr;
    for (size_t i = 0; i < newCount; ++i)
        fresh[i] = cell;
    own = std::move(fresh);
    cells = own.get();
    count = newCount;
}

void Cells::release() {
    own.reset();
    cells = nullptr;
    count = 0;
}

Cell* CellStore::take(size_t count) {
    while (current < chunks.size() && chunks[current].size - chunks[current].used < count)
        ++current;
    if (current == chunks.size()) {
        Chunk chunk;
        chunk.size = std::max<size_t>(count, 4096);
        chunk.cells = std::make_unique<Cell[]>(chunk.size);
        chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks[current];
    Cell* cells = chunk.cells.get() + chunk.used;
    chunk.used += count;
    // Cells of an earlier build: copying the default keeps a text's memory
    // for the text the cell takes next.
    static const Cell blank;
    for (size_t i = 0; i < count; ++i)
        cells[i] = blank;
    return cells;
}

void CellStore::reset() {
    for (Chunk& chunk : chunks)
        chunk.used = 0;
    current = 0;
}

void* RowStore::take() {
    while (current < chunks.size() && chunks[current].used == chunk_rows)
        ++current;
    if (current == chunks.size()) {
        Chunk chunk;
        chunk.memory = std::make_unique<Slot[]>(chunk_rows);
        chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = chunks[current];
    return chunk.memory[chunk.used++].bytes;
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
}

void Sheet::sortByColumn(int column, bool ascending) {
    SortColumn = column;
    if (column >= 0 && static_cast<size_t>(column) < columns.size())
        root.sortBranch(ascending ? &compareRowsAscending : &compareRowsDescending);
    root.numberingRows(UnicodeString());
}

namespace {

const Value& sortValue(const Row* row) {
    static const Value none;
    const size_t c = static_cast<size_t>(Sheet::SortColumn);
    return Sheet::SortColumn >= 0 && c < row->cells.size() ? row->cells[c].value : none;
}

} // namespace

bool Sheet::compareRowsAscending(Row* a, Row* b) {
    return sortValue(a) < sortValue(b);
}

bool Sheet::compareRowsDescending(Row* a, Row* b) {
    return sortValue(b) < sortValue(a);
}

bool Sheet::compareCountAscending(Row* a, Row* b) {
    return a->countCell.value < b->countCell.value;
}

bool Sheet::compareCountDescending(Row* a, Row* b) {
    return b->countCell.value < a->countCell.value;
}

int32_t Sheet::getRowCount() {
    if (rowCount != 0) return rowCount;
    int32_t count = 0;
    for (Smp_Node* row = root.first_child; row; row = row->get_next())
        ++count;
    rowCount = count;
    return count;
}

} // namespace xls
