#pragma once
// Rectangles of cells and owning lists of them: merged cells, selections,
// the cells of conditional formats and validations, hyperlinks. The text
// form is blank-separated A1 areas ("A1:B2 D4"). TCellAreas allows areas to
// overlap; TSolidCellAreas keeps them apart (the base of merged cells).
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Utils5.h"

class TCellArea : public TXLSObject {
public:
    virtual int32_t GetCol1() const = 0;
    virtual int32_t GetRow1() const = 0;
    virtual int32_t GetCol2() const = 0;
    virtual int32_t GetRow2() const = 0;
    virtual void SetCol1(int32_t value) = 0;
    virtual void SetRow1(int32_t value) = 0;
    virtual void SetCol2(int32_t value) = 0;
    virtual void SetRow2(int32_t value) = 0;

    // Copies the corners and FObject (not FTag).
    void Assign(const TCellArea& source);
    int32_t Width() const { return GetCol2() - GetCol1() + 1; }
    int32_t Height() const { return GetRow2() - GetRow1() + 1; }
    int64_t CellCount() const { return int64_t(Width()) * Height(); }
    bool CellInArea(int32_t col, int32_t row) const;
    // This area lies within the rectangle.
    bool InArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;
    // Strictly inside the area.
    bool FullInside(int32_t col, int32_t row) const;
    // One of this area's corners lies in the rectangle.
    bool CornerInArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;
    bool CornerInArea(const TCellArea& area) const;
    bool Equal(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;
    // 0 outside; else 1 (first column) + 2 (first row) + 4 (last column) + 8 (last row).
    int32_t GetEdges(int32_t col, int32_t row) const;
    bool IsColumn() const { return GetRow1() == 0 && GetRow2() == XLS_MAXROW; }
    bool IsRow() const { return GetCol1() == 0 && GetCol2() == XLS_MAXCOL; }
    void Normalize();
    TXLSCellArea GetAsRecArea() const;
    void SetAsRecArea(const TXLSCellArea& area);
    // "A1" for one cell, "A1:B2" otherwise; the Abs form with "$" markers.
    UnicodeString GetAsString() const;
    UnicodeString GetAsStringAbs() const;
    void SetSize(int32_t col, int32_t row) { SetSize(col, row, col, row); }
    void SetSize(int32_t col1, int32_t row1, int32_t col2, int32_t row2);

    int32_t FTag = 0;
    void* FObject = nullptr; // not owned
};

class TCellAreaImpl : public TCellArea {
public:
    TCellAreaImpl() = default;
    TCellAreaImpl(int32_t col1, int32_t row1, int32_t col2, int32_t row2)
        : FCol1(col1), FRow1(row1), FCol2(col2), FRow2(row2) {}
    int32_t GetCol1() const override { return FCol1; }
    int32_t GetRow1() const override { return FRow1; }
    int32_t GetCol2() const override { return FCol2; }
    int32_t GetRow2() const override { return FRow2; }
    void SetCol1(int32_t value) override { FCol1 = value; }
    void SetRow1(int32_t value) override { FRow1 = value; }
    void SetCol2(int32_t value) override { FCol2 = value; }
    void SetRow2(int32_t value) override { FRow2 = value; }

    int32_t FCol1 = 0, FRow1 = 0, FCol2 = 0, FRow2 = 0;
};

class TCellRef {
public:
    void Clear() { FCol = FRow = 0; }
    UnicodeString GetAsString() const { return ColRowToRefStr(FCol, FRow); }
    // False (and nothing changed) when the text is no cell reference.
    bool SetAsString(const UnicodeString& text);

    int32_t FCol = 0;
    int32_t FRow = 0;
};

class TCellRefs {
public:
    TCellRef* Add(const UnicodeString& text);
    TCellRef* GetItems(int32_t index) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TCellRef>> FItems;
};

class TBaseCellAreas : public TXLSObject {
public:
    TBaseCellAreas() = default;
    TBaseCellAreas(const TBaseCellAreas&) = delete;
    TBaseCellAreas& operator=(const TBaseCellAreas&) = delete;

    // The list's area class.
    virtual TCellArea* CreateObject() { return new TCellAreaImpl(); }
    virtual void Copy(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
    virtual void Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void DeleteAndAdjust(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual TCellArea* Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) = 0;
    virtual void Move(int32_t deltaCol, int32_t deltaRow) = 0;
    virtual void Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                      int32_t deltaRow) = 0;

    int32_t Count() const { return int32_t(FItems.size()); }
    TCellArea* GetItems(int32_t index) const;
    void Clear() { FItems.clear(); }
    // Removes (frees) the area at index.
    void DeleteItem(int32_t index);

    TCellArea* Add();
    TCellArea* Add(int32_t col, int32_t row) { return Add(col, row, col, row); }
    // Appended unchanged: no merging, no check.
    TCellArea* Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    TCellArea* Add(const TXLSCellArea& area);
    // An area ("A1:B2") or a cell ("A1"); nullptr when the text is neither.
    TCellArea* Add(const UnicodeString& text);
    // The rectangle once for every area of areas that lies within it.
    void Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2, const TBaseCellAreas& areas);
    void Assign(const TBaseCellAreas& other);

    UnicodeString GetDelimitedText() const;
    // Clears, then adds every part of the text between delimiters.
    void SetDelimitedText(const UnicodeString& text);

    // Index of the first area holding the cell / equal to the rectangle, -1 when none.
    int32_t CellInAreas(int32_t col, int32_t row) const { return FindArea(col, row); }
    int32_t FindArea(int32_t col, int32_t row) const;
    int32_t FindArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;
    // Some area intersects the rectangle.
    bool AreaInAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;
    bool AreaInAreas(const TCellArea& area) const;
    static bool IntersectArea(const TXLSCellArea& a, const TXLSCellArea& b, TXLSCellArea& result);
    // Appends copies of the areas lying within the rectangle.
    bool FillHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                     TBaseCellAreas& list) const;
    // Appends the overlaps of the areas meeting the rectangle; with obj, each
    // gets FObject = obj and FTag = the source area's index.
    bool FillAndClipHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                            TBaseCellAreas& list, void* obj) const;
    int64_t CellCount() const;
    int32_t MaxWidth() const;
    int32_t MaxHeight() const;
    void NormalizeAll();
    // The bounding area; an empty list gives Col1 = Row1 = 2147483647 and
    // Col2 = Row2 = 0.
    TXLSCellArea TotExtent() const;
    // The 0..4 pieces of area index that remain when rect is cut out.
    int32_t Split(int32_t index, const TXLSCellArea& rect, TXLSCellArea pieces[4]) const;

    char16_t FDelimiter = u' ';
    int32_t FTag = 0;

protected:
    std::vector<std::unique_ptr<TCellArea>> FItems;
};

class TCellAreas : public TBaseCellAreas {
public:
    void Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
              int32_t deltaRow) override;
    // Areas meeting the rectangle are replaced by the pieces outside it.
    void Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void DeleteAndAdjust(int32_t, int32_t, int32_t, int32_t) override {}
    // Every area cut to the rectangle; the last area kept, nullptr when none.
    TCellArea* Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    void Move(int32_t deltaCol, int32_t deltaRow) override;
    void Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
              int32_t deltaRow) override;
    // Extends an area that the rectangle continues; false when none does.
    bool Combine(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // False when nothing of the rectangle is on the sheet; else clips it.
    static bool CheckAndClip(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2);
    TCellArea* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
};

class TSolidCellAreas : public TBaseCellAreas {
public:
    // Copies the areas within the rectangle by the offset, unless a copy
    // would overlap an area (FCopyFailed).
    void Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
              int32_t deltaRow) override;
    // Removes the areas within the rectangle and cuts those it meets to what
    // lies outside; raises "Can not change part of a merged cell", before
    // any change, when an area would be cut into more than one piece.
    void Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    // Whether Delete of the rectangle would cut an area into more than one
    // piece.
    bool CutsArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const;
    // Rows row1..row2 and columns col1..col2 are deleted.
    void DeleteAndAdjust(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    // One area bounding the rectangle and every area it meets.
    TCellArea* Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) override;
    // Not provided: raises.
    void Move(int32_t deltaCol, int32_t deltaRow) override;
    void Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
              int32_t deltaRow) override;

    bool FCopyFailed = false;
};
