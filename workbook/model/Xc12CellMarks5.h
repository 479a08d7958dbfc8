#pragma once
// What a file gives a few cells and rows beyond their values and formats,
// kept beside the cell store so that no cell grows for it:
//  - a cell's value metadata index ("vm": an entry of the metadata part, such
//    as a picture in the cell or a linked data type) and its show-phonetic
//    flag ("ph");
//  - a row's spans (the columns its block of rows uses: a hint for readers).
// Both lists stay in ascending order of row, then column. Inserting and
// deleting rows and columns moves the entries with their cells and drops
// those of deleted cells; a copied or moved cell takes its marks along and a
// deleted one loses them; the writer leaves out a span that no longer covers
// its row's cells and the value metadata of a cell given another value.
#include <cstdint>
#include <vector>

#include "base/wide_string.h"

struct TXLSCellItem;

struct TXc12CellMark {
    int32_t Row = 0;
    int32_t Col = 0;
    uint32_t Vm = 0; // 0: none
    bool Ph = false;
    // The cell's value as read (Xc12CellMarkValue): the value metadata
    // describes that value, and a cell given another value since (a number
    // where a picture was) goes without it.
    uint64_t Value = 0;
};

// A stored cell's kind and value as one number, to tell whether the cell
// still holds the value it was read with; a formula counts by its kind only
// (its result changes as it is calculated).
uint64_t Xc12CellMarkValue(const TXLSCellItem& cell);

// One span of a row: columns First..Last (0-based). A row with several
// spans has one entry for each, in the order read. Rows that follow each
// other with the same one span share an entry: Row is the first of them,
// Rows their count (a sheet's producer writes the same span on every row).
struct TXc12RowSpan {
    int32_t Row = 0;
    uint16_t First = 0;
    uint16_t Last = 0;
    int32_t Rows = 1;
    // The last row of the entry.
    int32_t End() const { return Row + Rows - 1; }
};

class TXc12CellMarks {
public:
    void Clear() {
        Cells.clear();
        RowSpans.clear();
    }
    bool Empty() const { return Cells.empty() && RowSpans.empty(); }

    // The marks of a cell; a cell without any (vm 0, ph false) has no entry
    // (nullptr is returned then), otherwise its entry.
    TXc12CellMark* SetCell(int32_t col, int32_t row, uint32_t vm, bool ph);
    // The entry of the cell, nullptr when it has none.
    const TXc12CellMark* FindCell(int32_t col, int32_t row) const;

    // Cell edits: the destination cell takes the marks of the source cell
    // of `from` (this list or another sheet's of the workbook), or loses its
    // own when the source has none; a moved cell's marks leave its old place.
    void CopyCell(const TXc12CellMarks& from, int32_t col, int32_t row, int32_t destCol,
                  int32_t destRow);
    void MoveCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow);
    // The marks of the cells col1..col2 x row1..row2 go.
    void ClearCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2);

    // The row's spans from their text ("1:5", or several separated by
    // blanks; columns 1-based as written). False, and nothing kept, for a
    // text that is no list of spans within the sheet.
    bool SetRowSpans(int32_t row, UnicodeStringView text);
    // The same for one span of 1-based columns.
    bool SetRowSpan(int32_t row, int32_t first, int32_t last);
    // The row's spans as written ("1:5"), empty when it has none.
    UnicodeString RowSpansText(int32_t row) const;
    // The position of the row's first span in RowSpans (an entry from
    // before the row when its rows reach it), else of the first entry after
    // the row, or RowSpans.size().
    size_t FindRowSpans(int32_t row) const;

    // Row and column edits of the worksheet: count rows or columns inserted
    // at `at` (entries pushed past the sheet go), or first..last deleted.
    void InsertRows(int32_t at, int32_t count);
    void DeleteRows(int32_t first, int32_t last);
    void InsertColumns(int32_t at, int32_t count);
    void DeleteColumns(int32_t first, int32_t last);

    std::vector<TXc12CellMark> Cells;
    std::vector<TXc12RowSpan> RowSpans;

private:
    void RemoveRowSpans(int32_t row);
    // The entry of several rows that holds the row split, so that the row
    // has an entry of its own.
    void SplitRowSpans(int32_t row);
};
