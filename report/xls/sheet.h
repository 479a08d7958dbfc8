#pragma once
// The in-memory report: xls::Sheet holds the column captions and a tree of
// rows (xls::Row) below one root row; each row holds one cell (xls::Cell) per
// template column plus a numbering cell and a count cell.
//
// The report builder fills the tree with data rows (one per object), group
// rows, summary rows and spacing rows; the preview shows and sorts it and
// the workbook writer writes it. A row marked childless is a distinct row:
// its children are the equal rows folded into it, which are counted, summed
// and numbered but never shown, sorted or written.
//
// Colours are Windows colour values (red in the lowest byte); NoColor means
// none.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "base/smp_tree.h"
#include "base/wide_string.h"
#include "report/xls/store_chunks.h"
#include "report/xls/value.h"

namespace xls {

inline constexpr uint32_t NoColor = 0x1FFFFFFF;

// One side of a cell's border: style 0 none, 1 thin, 2 medium. A colour
// takes 29 bits (NoColor is the largest), so a side fits in four bytes.
struct Border {
    int32_t style : 3 = 0;
    uint32_t color : 29 = NoColor;
};
static_assert(sizeof(Border) == 4);

// A report has millions of cells: the two flags share the word of the text
// colour, which needs 29 bits, and a cell takes 56 bytes.
struct Cell {
    enum Side { Left = 0, Top = 1, Right = 2, Bottom = 3 };

    Value value;
    uint32_t textColor : 29 = NoColor;  // theme text colour of the row's level
    bool bold : 1 = false;              // grouping values in group rows
    bool warning : 1 = false;           // red: a value that cannot be summed
    uint32_t backgroundColor = NoColor; // theme background of the row's level
    uint32_t gradientTextColor = NoColor;
    uint32_t gradientBackgroundColor = NoColor; // what the column's gradient gives
    Border borders[4];                          // left, top, right, bottom
};
static_assert(sizeof(Cell) == 56);

struct Column {
    UnicodeString caption;
};

// The cells of a row: a fixed run of cells that the row owns, or that a
// sheet's cell store lends it for one build (a build's rows then need no
// memory of their own).
class Cells {
public:
    Cells() = default;
    explicit Cells(size_t count) { assign(count, Cell()); }
    // Cells that stay the lender's and outlive these; at most UINT32_MAX.
    static Cells lent(Cell* cells, size_t count);
    ~Cells() { release(); }
    Cells(Cells&& other) noexcept;
    Cells& operator=(Cells&& other) noexcept;
    Cells(const Cells&) = delete;
    Cells& operator=(const Cells&) = delete;

    // count copies of the cell, in cells of its own; more than UINT32_MAX
    // throw std::length_error.
    void assign(size_t count, const Cell& cell);
    void clear() { release(); }

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    Cell& operator[](size_t index) { return cells[index]; }
    const Cell& operator[](size_t index) const { return cells[index]; }
    Cell* begin() { return cells; }
    Cell* end() { return cells + count; }
    const Cell* begin() const { return cells; }
    const Cell* end() const { return cells + count; }

private:
    void release();

    Cell* cells = nullptr; // made by new[] when owned, else the lender's
    uint32_t count = 0;
    bool owned = false;
};

// The cells a sheet lends the rows of one build, kept from build to build.
class CellStore {
public:
    CellStore() = default;
    ~CellStore();
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;

    // count default cells, lent until the next reset.
    Cell* take(size_t count);
    // Takes every lent cell back; the memory stays for the next build, where
    // take makes the cells default again. No row may use lent cells any more.
    void reset();

private:
    // Cells are made when first lent: those below made are alive.
    struct Chunk {
        Cell* cells = nullptr;
        size_t size = 0;
        size_t used = 0;
        size_t made = 0;
    };
    std::vector<Chunk> chunks;
    size_t current = 0;
    StoreChunks memory;
};

class RowStore;

class Row : public Smp_Node {
    // Declared first so that they take the room the node leaves at its end:
    // a report holds a row per object.
    bool inStore = false;

public:
    uint32_t color = NoColor; // of the object's coloured selector condition

    // A detached, expanded row with that many default cells.
    Row(uint64_t columnCount, uint64_t objectId);
    // The same with the given cells.
    Row(Cells cells, uint64_t objectId);
    ~Row() override = default;

    // A row in a sheet's row store (see Sheet::newStoredRow); it is destroyed
    // like any other row, and its memory goes back to the store.
    static Row* stored(RowStore& store, Cells cells, uint64_t objectId);
    // Frees the memory of a row made by new; a stored row's stays in the
    // store.
    static void operator delete(Row* row, std::destroying_delete_t);

    // Empties the cells, resets the number and count cells, forgets (without
    // deleting) the summary and spacing rows and the colour. The object id
    // and the links stay; delete the children first.
    void clear();

    Row* parentRow() const { return static_cast<Row*>(parent); }
    Row* firstChild() const { return static_cast<Row*>(first_child); }
    Row* nextRow() const { return static_cast<Row*>(next); }

    // Writes the count cells of the branch: a group counts the objects below
    // it, a distinct row itself with its folded rows; a row standing for one
    // object keeps an empty count cell. Returns the number of objects.
    int32_t countingRows();
    // Sums one column over the branch into group rows (summaryOnTop) or
    // summary rows. Texts and truth values cannot be summed: their cells and
    // the sums over them are marked as warnings, and true is returned.
    bool aggregateColumn(int column, bool summaryOnTop);
    // Stores a sum of the row's branch.
    void addSummaryRow(int column, double value, bool summaryOnTop, bool warning);
    // The summary row, made when missing (before the spacing row).
    Row* getOrAddSummaryRow();
    // Numbers the branch "1", "1.1", ... below the prefix (summary and spacing
    // rows keep an empty number). Returns the number of leaf rows, at least 1.
    int32_t numberingRows(const UnicodeString& prefix);
    // Sorts the branch stably; summary and spacing rows stay last, the rows
    // folded into a distinct row keep their order.
    void sortBranch(bool (*less)(Row*, Row*));

    // What a build does to its grouped tree, in one walk instead of one per
    // step and with the same results: countingRows, aggregateColumn of each
    // of the columns (each given once) in their order, then numberingRows
    // with the empty prefix. The long numbers go into the text block when
    // one is given (which must outlive them).
    void completeBranch(const std::vector<int>& sumColumns, bool summaryOnTop,
                        TextBlock* texts = nullptr);

    uint64_t objectId;
    Cell numberCell;
    Cell countCell;
    Cells cells;               // one per template column
    Row* summaryRow = nullptr; // a child: this row's sums below the group
    Row* spacingRow = nullptr; // a child: the empty row closing the group

private:
    struct Completion;

    // numberingRows with the number of this row in a buffer that the
    // branch shares.
    int32_t numberBranch(UnicodeString& number);
    // completeBranch below a row with children; counted: the row is
    // counted and numbered (it is no summary or spacing row, nor below one).
    int32_t completeRow(Completion& work, size_t depth, bool counted);
};

// The memory of the data rows of one build, kept from build to build: the
// rows lie side by side and are destroyed without freeing their memory.
class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Room for one row until the next reset.
    void* take();
    // Takes the memory back; every row made in it must be destroyed.
    void reset();

private:
    struct Slot {
        alignas(Row) unsigned char bytes[sizeof(Row)];
    };
    struct Chunk {
        Slot* room = nullptr;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Chunk> chunks;
    size_t current = 0;
    StoreChunks memory;
};

class Sheet {
public:
    // No columns; a root row with one cell.
    Sheet();
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Sorts the rows below the root by a column's values (an index out of
    // range sorts nothing), then renumbers the tree.
    void sortByColumn(int column, bool ascending);
    static bool compareRowsAscending(Row* a, Row* b);
    static bool compareRowsDescending(Row* a, Row* b);
    static bool compareCountAscending(Row* a, Row* b);
    static bool compareCountDescending(Row* a, Row* b);

    // The number of rows below the root (every kind), counted once after a
    // build and cached.
    int32_t getRowCount();

    // A detached row with default cells for a build, in the sheet's stores
    // (which it must not outlive).
    Row* newStoredRow(size_t columnCount, uint64_t objectId);
    // Deletes every row below the root and takes the stores' memory back.
    void deleteRows();

    // The column the row comparators read.
    static int SortColumn;

    std::vector<Column> columns;
    CellStore cellStore; // the cells of the built rows
    RowStore rowStore;   // the built data rows
    TextBlock texts;     // the long texts the builder put into the rows' cells
    Row root;
    int32_t rowCount = 0; // 0: not counted yet
};

// Walks rows of a branch in pre-order (every row).
using RowIterator = Smp_Node_Iterator<Row>;

} // namespace xls
