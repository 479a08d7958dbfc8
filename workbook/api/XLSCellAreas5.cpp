/*
 * Keeps rectangles of cells, single references and lists of both, and carries out the deleting,
 * copying and moving of areas when cells change. Bounds are inclusive, and the tests expect
 * ordered corners, which Normalize restores. The base list owns its areas and supplies searching,
 * clipping and Split, which cuts an area around a rectangle; the deletes of both derived lists
 * build on it. TCellAreas cuts what is hit into pieces and joins copied or moved parts to a
 * fitting neighbour, while TSolidCellAreas keeps its areas whole and throws when a change would
 * break one. Many changes rebuild or erase from the list, so a pointer to an area may not outlive
 * them.
 */
#include "workbook/api/XLSCellAreas5.h"

#include <algorithm>

#include "base/exception.h"
#include "workbook/api/XLSUtils5.h"

namespace {

// Bounds are inclusive: columns 0-2 and 2-4 meet in column 2, while 0-2 and 3-5 only lie side by
// side and do not count.
bool Intersects(const TCellArea& a, int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    return a.GetCol1() <= col2 && a.GetCol2() >= col1 && a.GetRow1() <= row2 && a.GetRow2() >= row1;
}

// Callers add the shift in 64 bits and pin the result here, so a far move ends at the limit
// instead of wrapping round to the other side.
int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

// One area.

void TCellArea::Assign(const TCellArea& source) {
    // Both areas refer to the same FObject afterwards; FTag is not carried over.
    SetRow1(source.GetRow1());
    SetRow2(source.GetRow2());
    SetCol1(source.GetCol1());
    SetCol2(source.GetCol2());
    FObject = source.FObject;
}

bool TCellArea::CellInArea(int32_t col, int32_t row) const {
    return col >= GetCol1() && col <= GetCol2() && row >= GetRow1() && row <= GetRow2();
}

// Asks whether this whole area lies within the given rectangle, the opposite direction to
// CellInArea; a partial overlap gives false.
bool TCellArea::InArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    return GetCol1() >= col1 && GetCol2() <= col2 && GetRow1() >= row1 && GetRow2() <= row2;
}

// Border cells do not count: of columns 1-3 only column 2 can qualify, so an area less than three
// cells wide or high has no such cell.
bool TCellArea::FullInside(int32_t col, int32_t row) const {
    return GetCol1() < col && col < GetCol2() && GetRow1() < row && row < GetRow2();
}

// Looks for corners of this area within the rectangle. Two areas that cross like a plus sign
// overlap without such a corner and give false, so this is no general overlap test.
bool TCellArea::CornerInArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    auto in = [&](int32_t c, int32_t r) {
        return c >= col1 && c <= col2 && r >= row1 && r <= row2;
    };
    return in(GetCol1(), GetRow1()) || in(GetCol2(), GetRow1()) || in(GetCol1(), GetRow2()) ||
           in(GetCol2(), GetRow2());
}

bool TCellArea::CornerInArea(const TCellArea& area) const {
    return CornerInArea(area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2());
}

bool TCellArea::Equal(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    return GetCol1() == col1 && GetRow1() == row1 && GetCol2() == col2 && GetRow2() == row2;
}

// Adds 1 for the left edge, 2 for the top, 4 for the right and 8 for the bottom. The top left cell
// of a larger area gives 3, an area of one cell gives 15. An inner cell gives 0, the same as a
// cell outside.
int32_t TCellArea::GetEdges(int32_t col, int32_t row) const {
    if (!CellInArea(col, row)) return 0;
    return (col == GetCol1() ? 1 : 0) + (row == GetRow1() ? 2 : 0) + (col == GetCol2() ? 4 : 0) +
           (row == GetRow2() ? 8 : 0);
}

void TCellArea::Normalize() {
    // Columns and rows are put in order separately, so an area given from any corner to the
    // opposite one comes out right.
    if (GetCol1() > GetCol2()) {
        int32_t c = GetCol1();
        SetCol1(GetCol2());
        SetCol2(c);
    }
    if (GetRow1() > GetRow2()) {
        int32_t r = GetRow1();
        SetRow1(GetRow2());
        SetRow2(r);
    }
}

TXLSCellArea TCellArea::GetAsRecArea() const {
    return SetCellArea(GetCol1(), GetRow1(), GetCol2(), GetRow2());
}

void TCellArea::SetAsRecArea(const TXLSCellArea& area) {
    SetCol1(area.Col1);
    SetRow1(area.Row1);
    SetCol2(area.Col2);
    SetRow2(area.Row2);
}

UnicodeString TCellArea::GetAsString() const {
    // A single cell is written as one reference instead of a range with two equal ends.
    if (GetCol1() == GetCol2() && GetRow1() == GetRow2())
        return ColRowToRefStr(GetCol1(), GetRow1());
    return AreaToRefStr(GetCol1(), GetRow1(), GetCol2(), GetRow2());
}

UnicodeString TCellArea::GetAsStringAbs() const {
    if (GetCol1() == GetCol2() && GetRow1() == GetRow2())
        return ColRowToRefStr(GetCol1(), GetRow1(), true, true);
    return AreaToRefStr(GetCol1(), GetRow1(), GetCol2(), GetRow2(), true, true, true, true);
}

void TCellArea::SetSize(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    SetCol1(col1);
    SetRow1(row1);
    SetCol2(col2);
    SetRow2(row2);
}

// Cell references.

bool TCellRef::SetAsString(const UnicodeString& text) {
    int32_t col, row;
    // The locals protect the old position: an unreadable text returns false and changes nothing.
    if (!RefStrToColRow(text, col, row)) return false;
    FCol = col;
    FRow = row;
    return true;
}

TCellRef* TCellRefs::Add(const UnicodeString& text) {
    auto ref = std::make_unique<TCellRef>();
    ref->SetAsString(text);
    FItems.push_back(std::move(ref));
    // The list holds owning pointers, so the returned one stays good while further references are
    // added.
    return FItems.back().get();
}

TCellRef* TCellRefs::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) throw VURORException("List index out of bounds");
    return FItems[size_t(index)].get();
}

// Lists.

TCellArea* TBaseCellAreas::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) throw VURORException("List index out of bounds");
    return FItems[size_t(index)].get();
}

void TBaseCellAreas::DeleteItem(int32_t index) {
    if (index < 0 || index >= Count()) throw VURORException("List index out of bounds");
    FItems.erase(FItems.begin() + index);
}

TCellArea* TBaseCellAreas::Add() {
    // CreateObject supplies the area and the list takes ownership. The pointer handed out survives
    // later additions, but not the removal of the area.
    FItems.emplace_back(CreateObject());
    return FItems.back().get();
}

TCellArea* TBaseCellAreas::Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TCellArea* area = Add();
    area->SetSize(col1, row1, col2, row2);
    return area;
}

TCellArea* TBaseCellAreas::Add(const TXLSCellArea& area) {
    return Add(area.Col1, area.Row1, area.Col2, area.Row2);
}

// Reads a range, or a single cell as a range with equal corners. Unreadable text returns null and
// adds nothing, because parsing comes before the insertion.
TCellArea* TBaseCellAreas::Add(const UnicodeString& text) {
    int32_t col1, row1, col2, row2;
    size_t colon = text.find(u':');
    if (colon != UnicodeString::npos && colon >= 1) {
        if (!AreaStrToColRow(text, col1, row1, col2, row2)) return nullptr;
    } else {
        if (!RefStrToColRow(text, col1, row1)) return nullptr;
        col2 = col1;
        row2 = row1;
    }
    return Add(col1, row1, col2, row2);
}

void TBaseCellAreas::Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                         const TBaseCellAreas& areas) {
    for (const auto& area : areas.FItems)
        if (area->InArea(col1, row1, col2, row2)) Add(col1, row1, col2, row2);
}

void TBaseCellAreas::Assign(const TBaseCellAreas& other) {
    // Clear would empty the source as well if a list were assigned to itself.
    if (&other == this) return;
    Clear();
    for (const auto& area : other.FItems)
        Add()->Assign(*area);
}

UnicodeString TBaseCellAreas::GetDelimitedText() const {
    UnicodeString text;
    for (const auto& area : FItems) {
        if (!text.empty()) text += u' ';
        text += area->GetAsString();
    }
    return text;
}

void TBaseCellAreas::SetDelimitedText(const UnicodeString& text) {
    // The old areas go first, even if the new text holds nothing readable.
    Clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(FDelimiter, start);
        if (end == UnicodeString::npos) end = text.size();
        // Two delimiters in a row give an empty piece, which is passed over; a piece that Add can
        // not read is left out without an error.
        if (end > start) Add(text.substr(start, end - start));
        // After the last piece end equals the text's size, so start goes one past it and the loop
        // ends.
        start = end + 1;
    }
}

// Where areas overlap, the first one in list order wins; -1 means that none holds the cell.
int32_t TBaseCellAreas::FindArea(int32_t col, int32_t row) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->CellInArea(col, row)) return int32_t(i);
    return -1;
}

// Looks for an area with exactly these corners; overlapping or enclosing areas do not count.
int32_t TBaseCellAreas::FindArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Equal(col1, row1, col2, row2)) return int32_t(i);
    return -1;
}

// One shared cell is enough here, unlike FindArea with four bounds, which needs equal corners.
bool TBaseCellAreas::AreaInAreas(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    for (const auto& area : FItems)
        if (Intersects(*area, col1, row1, col2, row2)) return true;
    return false;
}

bool TBaseCellAreas::AreaInAreas(const TCellArea& area) const {
    return AreaInAreas(area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2());
}

bool TBaseCellAreas::IntersectArea(const TXLSCellArea& a, const TXLSCellArea& b,
                                   TXLSCellArea& result) {
    return IntersectCellArea(a, b, result);
}

// Collects copies of the areas that lie wholly within the rectangle. They are appended, and the
// result looks at the list's total count, so only a list passed in empty tells whether this call
// found something.
bool TBaseCellAreas::FillHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                 TBaseCellAreas& list) const {
    for (const auto& area : FItems)
        if (area->InArea(col1, row1, col2, row2)) list.Add()->Assign(*area);
    return list.Count() > 0;
}

// Unlike FillHitList, this takes areas that are only partly hit and adds just the overlap. An area
// of columns 0-5 against a rectangle of columns 4-9 adds columns 4-5.
bool TBaseCellAreas::FillAndClipHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                        TBaseCellAreas& list, void* obj) const {
    TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    for (size_t i = 0; i < FItems.size(); ++i) {
        TXLSCellArea overlap;
        if (!IntersectCellArea(FItems[i]->GetAsRecArea(), rect, overlap)) continue;
        TCellArea* area = list.Add(overlap);
        if (obj) {
            area->FObject = obj;
            // The tag is the source's index in this list, which leads back from a clipped part to
            // its area; it holds only until this list changes.
            area->FTag = int32_t(i);
        }
    }
    return list.Count() > 0;
}

// Cells shared by overlapping areas count once for each area.
int64_t TBaseCellAreas::CellCount() const {
    int64_t total = 0;
    for (const auto& area : FItems)
        total += area->CellCount();
    return total;
}

int32_t TBaseCellAreas::MaxWidth() const {
    int32_t w = 0;
    for (const auto& area : FItems)
        w = std::max(w, area->Width());
    return w;
}

int32_t TBaseCellAreas::MaxHeight() const {
    int32_t h = 0;
    for (const auto& area : FItems)
        h = std::max(h, area->Height());
    return h;
}

void TBaseCellAreas::NormalizeAll() {
    for (auto& area : FItems)
        area->Normalize();
}

TXLSCellArea TBaseCellAreas::TotExtent() const {
    // The start values give way to the first area's bounds. An empty list returns them unchanged,
    // with the first column and row greater than the last.
    TXLSCellArea r = SetCellArea(2147483647, 2147483647, 0, 0);
    for (const auto& area : FItems) {
        r.Col1 = std::min(r.Col1, area->GetCol1());
        r.Row1 = std::min(r.Row1, area->GetRow1());
        r.Col2 = std::max(r.Col2, area->GetCol2());
        r.Row2 = std::max(r.Row2, area->GetRow2());
    }
    return r;
}

// Writes what is left of the area around the rectangle and returns the number of pieces, 0 when it
// is covered. The rectangle must intersect the area, or the pieces would reach beyond it. Columns
// and rows 0-4 around a hole of columns and rows 1-2 give row 0 and rows 3-4 in full width, then
// column 0 and columns 3-4 for rows 1-2.
int32_t TBaseCellAreas::Split(int32_t index, const TXLSCellArea& rect,
                              TXLSCellArea pieces[4]) const {
    TXLSCellArea a = GetItems(index)->GetAsRecArea();
    int32_t n = 0;
    // The strips above and below take the full width; top and bottom then shrink to the rows left,
    // so the side pieces do not overlap them.
    int32_t top = a.Row1, bottom = a.Row2;
    if (a.Row1 < rect.Row1) {
        pieces[n++] = SetCellArea(a.Col1, a.Row1, a.Col2, rect.Row1 - 1);
        top = rect.Row1;
    }
    if (rect.Row2 < a.Row2) {
        pieces[n++] = SetCellArea(a.Col1, rect.Row2 + 1, a.Col2, a.Row2);
        bottom = rect.Row2;
    }
    if (a.Col1 < rect.Col1) pieces[n++] = SetCellArea(a.Col1, top, rect.Col1 - 1, bottom);
    if (rect.Col2 < a.Col2) pieces[n++] = SetCellArea(rect.Col2 + 1, top, a.Col2, bottom);
    return n;
}

// Overlapping areas.

bool TCellAreas::CheckAndClip(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2) {
    // The corners are passed by reference and come back cut to the sheet; callers drop the area
    // when this returns false.
    return ClipAreaToSheet(col1, row1, col2, row2);
}

// Tries to take the rectangle into an existing area, true meaning that nothing is left to add. The
// first fitting area is used, and only one side of it grows, so a rectangle reaching beyond it at
// both ends is not joined.
bool TCellAreas::Combine(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    for (auto& area : FItems) {
        // This test has to come first. With equal columns, new rows 6-7 within rows 5-8 would
        // otherwise pass the next test and shrink the area to rows 6-8.
        if (area->GetCol1() <= col1 && area->GetCol2() >= col2 && area->GetRow1() <= row1 &&
            area->GetRow2() >= row2)
            return true;
        if (area->GetCol1() == col1 && area->GetCol2() == col2) {
            // The "- 1" also lets rows that merely adjoin be joined: an area of rows 5-8 and new
            // rows 2-4 become rows 2-8.
            if (row2 >= area->GetRow1() - 1 && row2 <= area->GetRow2()) {
                area->SetRow1(row1);
                return true;
            }
            if (row1 >= area->GetRow1() && row1 <= area->GetRow2() + 1) {
                area->SetRow2(row2);
                return true;
            }
        }
        // The same for equal rows, growing to the left or to the right.
        if (area->GetRow1() == row1 && area->GetRow2() == row2) {
            if (col2 >= area->GetCol1() - 1 && col2 <= area->GetCol2()) {
                area->SetCol1(col1);
                return true;
            }
            if (col1 >= area->GetCol1() && col1 <= area->GetCol2() + 1) {
                area->SetCol2(col2);
                return true;
            }
        }
    }
    return false;
}

// Untouched areas keep their order, while the remains of the cut ones follow at the end as new
// areas, without the FObject of their source.
void TCellAreas::Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    std::vector<std::unique_ptr<TCellArea>> kept;
    std::vector<TXLSCellArea> added;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (!Intersects(*FItems[i], col1, row1, col2, row2)) {
            kept.push_back(std::move(FItems[i]));
            continue;
        }
        TXLSCellArea pieces[4];
        // Split reads item i through the list, which works because only items already passed have
        // been moved out of it.
        int32_t n = Split(int32_t(i), rect, pieces);
        added.insert(added.end(), pieces, pieces + n);
    }
    // Pieces are added only after the list is replaced; added during the walk, they would be lost
    // with the old contents or be walked over themselves.
    FItems = std::move(kept);
    for (const TXLSCellArea& piece : added)
        TBaseCellAreas::Add(piece);
}

// Clips the list to the rectangle: each area shrinks to its overlap and those outside are dropped.
// No new area is made, in contrast to the method of this name in TSolidCellAreas.
TCellArea* TCellAreas::Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    std::vector<std::unique_ptr<TCellArea>> kept;
    for (auto& area : FItems) {
        TXLSCellArea overlap;
        if (!IntersectCellArea(area->GetAsRecArea(), rect, overlap)) continue;
        area->SetAsRecArea(overlap);
        kept.push_back(std::move(area));
    }
    FItems = std::move(kept);
    return Last();
}

void TCellAreas::Move(int32_t deltaCol, int32_t deltaRow) {
    std::vector<std::unique_ptr<TCellArea>> kept;
    for (auto& area : FItems) {
        int32_t c1 = Clamp32(int64_t(area->GetCol1()) + deltaCol);
        int32_t r1 = Clamp32(int64_t(area->GetRow1()) + deltaRow);
        int32_t c2 = Clamp32(int64_t(area->GetCol2()) + deltaCol);
        int32_t r2 = Clamp32(int64_t(area->GetRow2()) + deltaRow);
        // An area partly off the sheet keeps the part that is still on it; one wholly outside is
        // left out of kept and destroyed with the old list.
        if (!CheckAndClip(c1, r1, c2, r2)) continue;
        area->SetSize(c1, r1, c2, r2);
        kept.push_back(std::move(area));
    }
    FItems = std::move(kept);
}

void TCellAreas::Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                      int32_t deltaRow) {
    TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    // The overlaps are gathered before anything is added, since adding changes FItems during a
    // walk and a copy landing in the source rectangle would be copied again.
    std::vector<TXLSCellArea> sources;
    for (const auto& area : FItems) {
        TXLSCellArea overlap;
        if (IntersectCellArea(area->GetAsRecArea(), rect, overlap)) sources.push_back(overlap);
    }
    for (const TXLSCellArea& s : sources) {
        int32_t c1 = Clamp32(int64_t(s.Col1) + deltaCol), r1 = Clamp32(int64_t(s.Row1) + deltaRow);
        int32_t c2 = Clamp32(int64_t(s.Col2) + deltaCol), r2 = Clamp32(int64_t(s.Row2) + deltaRow);
        if (!CheckAndClip(c1, r1, c2, r2) || Combine(c1, r1, c2, r2)) continue;
        // Where no join was possible, the target is cut free first, so the added copy replaces
        // what was there and lies on top of no other area.
        Delete(c1, r1, c2, r2);
        TBaseCellAreas::Add(c1, r1, c2, r2);
    }
}

void TCellAreas::Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                      int32_t deltaRow) {
    TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    // The pointers are noted beforehand because the loop below erases and adds areas.
    std::vector<TCellArea*> originals;
    for (const auto& area : FItems)
        originals.push_back(area.get());
    for (TCellArea* original : originals) {
        // An earlier pass may have destroyed this area through Delete, so its address is looked up
        // in the list before anything is read through it.
        auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& a) { return a.get() == original; });
        if (it == FItems.end() || !Intersects(*original, col1, row1, col2, row2)) continue;
        int32_t index = int32_t(it - FItems.begin());
        TXLSCellArea pieces[4];
        int32_t n = Split(index, rect, pieces);
        TXLSCellArea overlap;
        // The overlap must be taken before the erase below, which destroys the original. The
        // result needs no check, as Intersects has already been true.
        IntersectCellArea(original->GetAsRecArea(), rect, overlap);
        FItems.erase(FItems.begin() + index);
        // The parts outside the rectangle stay where they are; only the overlap is shifted.
        for (int32_t k = 0; k < n; ++k)
            TBaseCellAreas::Add(pieces[k]);
        int32_t c1 = Clamp32(int64_t(overlap.Col1) + deltaCol);
        int32_t r1 = Clamp32(int64_t(overlap.Row1) + deltaRow);
        int32_t c2 = Clamp32(int64_t(overlap.Col2) + deltaCol);
        int32_t r2 = Clamp32(int64_t(overlap.Row2) + deltaRow);
        if (!CheckAndClip(c1, r1, c2, r2) || Combine(c1, r1, c2, r2)) continue;
        Delete(c1, r1, c2, r2);
        TBaseCellAreas::Add(c1, r1, c2, r2);
    }
}

// Areas kept apart.

void TSolidCellAreas::Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                           int32_t deltaRow) {
    // Without a shift every copy would hit its own source and be reported as failed. The flag
    // keeps its earlier value in this case.
    if (deltaCol == 0 && deltaRow == 0) return;
    FCopyFailed = false;
    std::vector<TXLSCellArea> copies;
    for (const auto& area : FItems) {
        // Only areas wholly within the rectangle are copied, since part of one would no longer be
        // the same merged area.
        if (!area->InArea(col1, row1, col2, row2)) continue;
        int64_t c1 = int64_t(area->GetCol1()) + deltaCol, r1 = int64_t(area->GetRow1()) + deltaRow;
        int64_t c2 = int64_t(area->GetCol2()) + deltaCol, r2 = int64_t(area->GetRow2()) + deltaRow;
        // A copy that would leave the sheet is dropped whole, not clipped, and does not count as
        // failed.
        if (c1 < 0 || r1 < 0 || c2 > XLS_MAXCOL || r2 > XLS_MAXROW) continue;
        copies.push_back(SetCellArea(int32_t(c1), int32_t(r1), int32_t(c2), int32_t(r2)));
    }
    // All copies are tested before the first is added, so a conflict leaves the list unchanged.
    // The sources count too: columns 0-1 shifted by 1 hit their own column 1. The copies need no
    // test against each other, as they all have the same shift.
    for (const TXLSCellArea& c : copies) {
        if (AreaInAreas(c.Col1, c.Row1, c.Col2, c.Row2)) {
            FCopyFailed = true;
            return;
        }
    }
    for (const TXLSCellArea& c : copies)
        TBaseCellAreas::Add(c);
}

// True when taking out the rectangle would leave some area in more than one piece. Cutting columns
// 2-5 off an area of columns 0-3 over its full height leaves one piece and is allowed; cutting off
// just a corner leaves two.
bool TSolidCellAreas::CutsArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    const TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    for (int32_t i = 0; i < Count(); ++i) {
        const TCellArea& area = *FItems[size_t(i)];
        if (area.InArea(col1, row1, col2, row2) || !Intersects(area, col1, row1, col2, row2))
            continue;
        TXLSCellArea pieces[4];
        if (Split(i, rect, pieces) > 1) return true;
    }
    return false;
}

void TSolidCellAreas::Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // The test runs before any change, so the list is still complete when this throws.
    if (CutsArea(col1, row1, col2, row2))
        throw VURORException("Can not change part of a merged cell");
    TXLSCellArea rect = SetCellArea(col1, row1, col2, row2);
    for (int32_t i = 0; i < Count();) {
        TCellArea* area = FItems[size_t(i)].get();
        if (area->InArea(col1, row1, col2, row2)) {
            FItems.erase(FItems.begin() + i);
            continue;
        }
        if (Intersects(*area, col1, row1, col2, row2)) {
            TXLSCellArea pieces[4];
            Split(i, rect, pieces);
            // Exactly one piece exists here: the area is not covered whole, and CutsArea has ruled
            // out more than one. Resizing in place keeps the area's identity and its FObject.
            area->SetAsRecArea(pieces[0]);
        }
        ++i;
    }
}

void TSolidCellAreas::DeleteAndAdjust(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Going backwards keeps the indexes still to be visited valid when an area is erased.
    for (int32_t i = Count() - 1; i >= 0; --i) {
        TCellArea* area = FItems[size_t(i)].get();
        int32_t r1 = area->GetRow1(), r2 = area->GetRow2(), c1 = area->GetCol1(),
                c2 = area->GetCol2();
        // Rows and columns are adjusted in turn on local copies; when either call returns false,
        // the area is removed.
        if (!AdjustDeleteRowsCols(r1, r2, row1, row2) ||
            !AdjustDeleteRowsCols(c1, c2, col1, col2)) {
            FItems.erase(FItems.begin() + i);
            continue;
        }
        area->SetSize(c1, r1, c2, r2);
    }
}

// Returns one new area that bounds the given rectangle and all areas it met, even where it covers
// cells that belonged to none of them.
TCellArea* TSolidCellAreas::Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Every area the new one touches joins it; the joined area may then
    // touch areas passed over before, so the walk repeats until none does
    // (the areas never overlap each other).
    TXLSCellArea bound = SetCellArea(col1, row1, col2, row2);
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < FItems.size();) {
            // With areas of columns 5-6, rows 3-4 and columns 3-5, rows 0-2, including columns
            // 2-3, rows 0-3 passes the first and joins the second. The bound is then columns 2-5,
            // rows 0-3 and meets the first at column 5, row 3, which the next walk finds.
            if (Intersects(*FItems[i], bound.Col1, bound.Row1, bound.Col2, bound.Row2)) {
                ExtendCellArea(bound, FItems[i]->GetAsRecArea(), bound);
                FItems.erase(FItems.begin() + std::ptrdiff_t(i));
                grown = true;
            } else {
                ++i;
            }
        }
    }
    return TBaseCellAreas::Add(bound);
}

void TSolidCellAreas::Move(int32_t, int32_t) {
    throw VURORException("TSolidCellAreas.Move not implemented");
}

void TSolidCellAreas::Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                           int32_t deltaRow) {
    // Refused when a corner of the moved rectangle lies strictly inside an area. This loop is
    // separate from the one that moves, so nothing has changed yet when it throws.
    for (const auto& area : FItems) {
        if (area->FullInside(col1, row1) || area->FullInside(col2, row1) ||
            area->FullInside(col1, row2) || area->FullInside(col2, row2))
            throw Exception("Can not change part of a merged cell");
    }
    std::vector<std::unique_ptr<TCellArea>> kept;
    for (auto& area : FItems) {
        int64_t c1 = area->GetCol1(), r1 = area->GetRow1(), c2 = area->GetCol2(),
                r2 = area->GetRow2();
        // The sums are in 64 bits, so a large shift can not wrap round and slip past the sheet
        // test below.
        int64_t nc1 = c1, nr1 = r1, nc2 = c2, nr2 = r2;
        // Each edge moves on its own, so an area reaching out of the rectangle is stretched or
        // shrunk: moving columns 3-5 by 2 turns an area of columns 2-4 into 2-6.
        if (c1 >= col1 && c1 <= col2) nc1 += deltaCol;
        if (r1 >= row1 && r1 <= row2) nr1 += deltaRow;
        if ((c2 >= col1 && c2 <= col2) || (c2 == int64_t(col1) + deltaCol && c2 <= col2))
            nc2 += deltaCol;
        if ((r2 >= row1 && r2 <= row2) || (r2 == int64_t(row1) + deltaRow && r2 <= row2))
            nr2 += deltaRow;
        // The edges have passed each other and nothing is left: moving columns 3-5 by -3 turns an
        // area of columns 2-3 into 2-0.
        if (nc2 < nc1 || nr2 < nr1) continue;
        // A merged area moved off the sheet can not be kept.
        if (nc1 < 0 || nr1 < 0 || nc2 > XLS_MAXCOL || nr2 > XLS_MAXROW) continue;
        area->SetSize(int32_t(nc1), int32_t(nr1), int32_t(nc2), int32_t(nr2));
        kept.push_back(std::move(area));
    }
    // Areas skipped above still belong to the old list and are destroyed here.
    FItems = std::move(kept);
}
