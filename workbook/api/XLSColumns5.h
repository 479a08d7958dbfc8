#pragma once
// The columns of a worksheet: the column collection over the sheet model's
// column records and its one shared column cursor. Records cover ranges
// Min..Max, do not overlap and are kept sorted; a change to one column of a
// wider record splits it, and neighbours with equal properties are joined
// again. A column no record covers has the default width, format 0, level 0
// and no flags. Widths are in 1/256 characters of the standard font; pixel
// widths go through the standard font's digit width.
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/model/Xc12DataWorksheet5_cols.h"

class TXLSColumns;

// Column records taken out of the collection (owned by the list).
using TXLSColumnList = std::vector<std::unique_ptr<TXc12Column>>;
// The columns whose width or flags changed: first and last column.
// The columns col1..col2 of the sender changed.
using TTwoIntegerEvent = std::function<void(void* sender, int32_t col1, int32_t col2)>;

class TXLSColumn : public TXLSFormattedObj {
public:
    explicit TXLSColumn(TXLSColumns* owner);
    void Changed(int32_t col);
    int32_t Index() const { return FColIndex; }
    bool Assigned() const { return FCol != nullptr; }

    int32_t GetWidth() const;
    void SetWidth(int32_t value);
    double GetCharWidth() const;
    // The width in characters (no width change is raised).
    void SetCharWidth(double value);
    int32_t GetPixelWidth() const;
    int32_t GetPixelWidth2() const;
    // The pixel width as a whole number of characters.
    void SetPixelWidth(int32_t pixels);
    // The pixel width in points at the horizontal pixels per inch.
    double GetWidthPt() const;
    void SetWidthPt(double points);
    bool GetHidden() const;
    void SetHidden(bool value);
    int32_t GetOutlineLevel() const;
    void SetOutlineLevel(int32_t value);
    bool GetCollapsedOutline() const;
    void SetCollapsedOutline(bool value);

protected:
    void StyleChanged(TXc12XF* previous) override;

private:
    // The record of just this column: a wider record is split, a missing one
    // added with the default format and width.
    TXc12Column* OwnRecord();
    void SetOption(TXc12ColumnOption option, bool value);
    // Sorts and joins, finds the cursor's record again and, with event,
    // raises the width change for the record.
    void Tidy(bool event = true);

    TXLSColumns* FOwner;
    int32_t FColIndex = 0;
    TXc12Column* FCol = nullptr;
};

class TXLSColumns {
public:
    TXLSColumns(TXc12Columns* cols, TXc12DataStyleSheet* styles);
    TXLSColumn* GetItems(int32_t col) {
        FTheColumn.Changed(col);
        return &FTheColumn;
    }
    int32_t GetColWidth(int32_t col) { return GetItems(col)->GetWidth(); }
    int32_t GetColWidthPixels(int32_t col) { return GetItems(col)->GetPixelWidth(); }
    int32_t GetDefaultWidth() const { return FDefaultWidth; }
    void SetDefaultWidth(int32_t value);
    int32_t DefaultPixelWidth() const;
    // The record covering col, or nullptr; its position, -1 when none.
    TXc12Column* FindCol(int32_t col) const;
    int32_t FindColIndex(int32_t col) const;
    // Joins neighbouring records with equal properties (the list sorted).
    void Compact();
    // The standard font's digit width in pixels (at least 1).
    int32_t FontWidth() const;

    // Raised with the record's first and last column when a column's width,
    // flags, level or format changed through the cursor, and with the range
    // after SetColWidth.
    const TTwoIntegerEvent& GetOnColWidthChange() const { return FChangeEvent; }
    void SetOnColWidthChange(TTwoIntegerEvent event) { FChangeEvent = std::move(event); }
    // Raises OnColWidthChange (when set) for col1..col2.
    void ColWidthChange(int32_t col1, int32_t col2) {
        if (FChangeEvent) FChangeEvent(this, col1, col2);
    }

    // Range operations (XLSColumns5_ranges.cpp). Ranges outside 0..16383 or
    // reversed raise "Invalid columns".
    void SetColWidth(int32_t col1, int32_t col2, int32_t width);
    // Readies col1..col2 for new formats. When no record ends at or after
    // col1, a record for the range with the default width and xf (one use
    // taken) is appended and false returned. Otherwise the records of the
    // range are cut out into list, the gaps filled with default records, and
    // true returned: the caller gives each its format (moving the uses) and
    // hands the list to EndSetStyle, which puts the records back and joins.
    bool BeginSetStyle(int32_t col1, int32_t col2, TXc12XF* xf, TXLSColumnList& list);
    void EndSetStyle(TXLSColumnList& list);
    // The outline button right of a column group: collapses or expands the
    // group that ends left of col; collapsed inner groups keep their state.
    void ToggleGrouped(int32_t col);
    // Shows the outline levels below level and hides the others.
    void ToggleGroupedAll(int32_t level);

    // Record primitives; every record holds one use of its format.
    static void CheckValidColumns(int32_t col1, int32_t col2);
    // The first and last record overlapping col1..col2; false when none does.
    bool FindRange(int32_t col1, int32_t col2, int32_t& first, int32_t& last) const;
    // The parts of the records within col1..col2, cut out of the collection.
    TXLSColumnList CutHitList(int32_t col1, int32_t col2);
    // Default records for the gaps of the sorted list within col1..col2.
    void FillGaps(TXLSColumnList& list, int32_t col1, int32_t col2);
    // A detached record with the default format (one use taken).
    std::unique_ptr<TXc12Column> NewColumn(int32_t min, int32_t max, int32_t width);
    // Appends the records, sorts and joins.
    void InsertList(TXLSColumnList& list);
    // The part of the record at index within col1..col2 (see
    // TXc12Column::Hit): a new record (one use taken), or nullptr when the
    // record does not reach the range. Cut also takes the part out of the
    // record, Delete only does that (a record emptied leaves an empty slot
    // until the list is sorted).
    std::unique_ptr<TXc12Column> Copy(int32_t index, int32_t col1, int32_t col2);
    std::unique_ptr<TXc12Column> Cut(int32_t index, int32_t col1, int32_t col2);
    void Delete(int32_t index, int32_t col1, int32_t col2);
    // The parts of the records within col1..col2, copied.
    TXLSColumnList CopyHitList(int32_t col1, int32_t col2);
    // The parts within col1..col2 deleted (the list sorted afterwards).
    void DeleteHits(int32_t col1, int32_t col2);
    // Every record of the list moved by offset; a part left of column 0 or
    // right of the last column is cut off, a record wholly outside dropped.
    void OffsetList(TXLSColumnList& list, int32_t offset);

    // Column range edits (XLSColumns5_edits.cpp); ranges are checked with
    // CheckValidColumns. The records of col1..col2 copied (moved) to dest,
    // replacing what lay there; a copy is cut at the last column.
    void CopyColumns(int32_t col1, int32_t col2, int32_t dest);
    void MoveColumns(int32_t col1, int32_t col2, int32_t dest);
    // count columns inserted before col: every part from col on moves right.
    void InsertColumns(int32_t col, int32_t count);
    // The same; the new columns take the format and width of the column
    // before col when that one has a format or a width of its own.
    void InsertColumnsKeepFmt(int32_t col, int32_t count);
    // The columns leave the records and the parts right of them move left
    // (the records are sorted, not joined).
    void DeleteColumns(int32_t col1, int32_t col2);
    // The parts within the range go; nothing moves.
    void ClearColumns(int32_t col1, int32_t col2);
    void Sort();
    // Every record goes (its format's use given back).
    void Clear();
    // The records of other (of the same workbook), copied.
    void Assign(const TXLSColumns& other);
    void AddIfNone(int32_t /*col*/, int32_t /*count*/) {}

    TXc12Columns* FCols;          // borrowed
    TXc12DataStyleSheet* FStyles; // borrowed

private:
    int32_t FDefaultWidth;
    TTwoIntegerEvent FChangeEvent;
    TXLSColumn FTheColumn;
};
