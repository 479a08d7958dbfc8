/*
 * Keeps two sorted side lists for a sheet: cell marks (a vm number and a ph flag per cell),
 * ordered by row then column, and the column spans of rows, ordered by row. Lookups are binary
 * searches, so edits must leave both lists in order; shifts of rows and columns do so without
 * sorting again. Consecutive rows with the same single span can share one entry, which is split
 * before one of its rows changes. Readers that deliver cells and rows in ascending order take a
 * quick path that appends at the end.
 */
#include "workbook/model/Xc12CellMarks5.h"

#include <algorithm>
#include <cstring>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

// The sort order of the cell marks: row first, then column. Each binary search over them depends
// on it.
bool Before(const TXc12CellMark& mark, int32_t col, int32_t row) {
    return mark.Row < row || (mark.Row == row && mark.Col < col);
}

// A 1-based column of a span as written: digits only, within the sheet.
bool SpanColumn(UnicodeStringView text, int32_t& col) {
    // Five characters at most keep the sum far from overflow; the range test at the end then
    // rejects 0 and columns past the sheet. On failure col may hold a partial number.
    if (text.empty() || text.size() > 5) return false;
    col = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        col = col * 10 + (c - u'0');
    }
    return col >= 1 && col <= XLS_MAXCOL + 1;
}

// Removes the entries f says go, keeping the order of the others.
template <class T, class F> void RemoveIf(std::vector<T>& list, F f) {
    list.erase(std::remove_if(list.begin(), list.end(), f), list.end());
}

} // namespace

// Condenses a cell's content into one number that can be compared later. Mixing in the type keeps
// equal bits of different types apart: the Boolean true and the string with index 1 both have bits
// 1 but give different results.
uint64_t Xc12CellMarkValue(const TXLSCellItem& cell) {
    TXLSCellType type = TXLSCellMMU::CellType(cell);
    uint64_t bits = 0;
    switch (type) {
    case xctFloat: {
        const double value = TXLSCellMMU::GetFloat(cell);
        // The raw bits are taken, not a rounded value, so 0.0 and -0.0 count as different.
        std::memcpy(&bits, &value, sizeof bits);
        break;
    }
    case xctString:
        bits = uint64_t(uint32_t(TXLSCellMMU::GetStringSST(cell)));
        break;
    case xctBoolean:
        bits = TXLSCellMMU::GetBoolean(cell) ? 1 : 0;
        break;
    case xctError:
        bits = uint64_t(TXLSCellMMU::GetError(cell));
        break;
    case xctFloatFormula:
    case xctStringFormula:
    case xctBooleanFormula:
    case xctErrorFormula:
        // The formula kinds share one type and leave bits at 0, so a recalculated result, even one
        // of another kind, does not change the number.
        type = xctFloatFormula;
        break;
    default:
        break;
    }
    return bits ^ (uint64_t(type) * 0x9E3779B97F4A7C15ull);
}

// A mark with vm 0 and no ph carries nothing, so setting that removes the entry and returns
// nullptr. Otherwise the pointer leads into the vector and holds only until entries are next
// inserted or removed.
TXc12CellMark* TXc12CellMarks::SetCell(int32_t col, int32_t row, uint32_t vm, bool ph) {
    // Cells are read in ascending order: the new one goes last.
    auto at =
        !Cells.empty() && Before(Cells.back(), col, row)
            ? Cells.end()
            : std::lower_bound(Cells.begin(), Cells.end(), std::pair(col, row),
                               [](const TXc12CellMark& m, const std::pair<int32_t, int32_t>& p) {
                                   return Before(m, p.first, p.second);
                               });
    const bool found = at != Cells.end() && at->Row == row && at->Col == col;
    if (vm == 0 && !ph) {
        if (found) Cells.erase(at);
        return nullptr;
    }
    // A new entry starts with Value 0, while an existing one keeps its Value; the caller sets it
    // through the returned pointer.
    if (!found) at = Cells.insert(at, TXc12CellMark{row, col, 0, false, 0});
    at->Vm = vm;
    at->Ph = ph;
    return &*at;
}

const TXc12CellMark* TXc12CellMarks::FindCell(int32_t col, int32_t row) const {
    auto at = std::lower_bound(Cells.begin(), Cells.end(), std::pair(col, row),
                               [](const TXc12CellMark& m, const std::pair<int32_t, int32_t>& p) {
                                   return Before(m, p.first, p.second);
                               });
    return at != Cells.end() && at->Row == row && at->Col == col ? &*at : nullptr;
}

void TXc12CellMarks::CopyCell(const TXc12CellMarks& from, int32_t col, int32_t row,
                              int32_t destCol, int32_t destRow) {
    if (from.Cells.empty() && Cells.empty()) return;
    const TXc12CellMark* source = from.FindCell(col, row);
    // An unmarked source clears the destination, so a copy never leaves the old mark behind.
    if (!source) {
        SetCell(destCol, destRow, 0, false);
        return;
    }
    // A copy: the source may be an entry of this list, which the insert moves.
    const TXc12CellMark mark = *source;
    if (TXc12CellMark* to = SetCell(destCol, destRow, mark.Vm, mark.Ph)) to->Value = mark.Value;
}

void TXc12CellMarks::MoveCell(int32_t col, int32_t row, int32_t destCol, int32_t destRow) {
    // Moving a cell onto itself must stop here, since the last step would erase the mark just
    // copied.
    if (Cells.empty() || (col == destCol && row == destRow)) return;
    CopyCell(*this, col, row, destCol, destRow);
    SetCell(col, row, 0, false);
}

// Both bounds are inclusive. The row spans stay as they are.
void TXc12CellMarks::ClearCells(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    RemoveIf(Cells, [&](const TXc12CellMark& m) {
        return m.Row >= row1 && m.Row <= row2 && m.Col >= col1 && m.Col <= col2;
    });
}

// Gives the first entry that ends at or after the row. That entry may begin after the row, or be
// the end of the list, so callers check its Row before using it.
size_t TXc12CellMarks::FindRowSpans(int32_t row) const {
    // The entries' last rows rise as their first rows do (entries of
    // several rows hold a row's only span).
    auto at = !RowSpans.empty() && RowSpans.back().End() < row
                  ? RowSpans.end()
                  : std::lower_bound(RowSpans.begin(), RowSpans.end(), row,
                                     [](const TXc12RowSpan& s, int32_t r) { return s.End() < r; });
    return size_t(at - RowSpans.begin());
}

// Gives the row an entry of its own when it lies in one of several rows. For rows 3 to 7 split at
// 5, the parts are 3 to 4 (5 - 3 = 2 rows), 5 alone, and 6 to 7 (7 - 5 = 2 rows).
void TXc12CellMarks::SplitRowSpans(int32_t row) {
    const size_t at = FindRowSpans(row);
    if (at == RowSpans.size() || RowSpans[at].Rows == 1 || RowSpans[at].Row > row) return;
    const TXc12RowSpan s = RowSpans[at];
    TXc12RowSpan parts[3];
    size_t n = 0;
    if (s.Row < row) parts[n++] = TXc12RowSpan{s.Row, s.First, s.Last, row - s.Row};
    parts[n++] = TXc12RowSpan{row, s.First, s.Last, 1};
    if (s.End() > row) parts[n++] = TXc12RowSpan{row + 1, s.First, s.Last, s.End() - row};
    RowSpans[at] = parts[0];
    RowSpans.insert(RowSpans.begin() + ptrdiff_t(at + 1), parts + 1, parts + n);
}

void TXc12CellMarks::RemoveRowSpans(int32_t row) {
    // After the split, the row's spans are entries that begin at this row, so the loop can match
    // on Row alone and the neighbouring rows keep theirs.
    SplitRowSpans(row);
    size_t first = FindRowSpans(row), last = first;
    while (last < RowSpans.size() && RowSpans[last].Row == row)
        ++last;
    RowSpans.erase(RowSpans.begin() + ptrdiff_t(first), RowSpans.begin() + ptrdiff_t(last));
}

// Takes 1-based columns and stores them 0-based, replacing what the row had. A bad range returns
// false, and by then earlier spans of the row are gone.
bool TXc12CellMarks::SetRowSpan(int32_t row, int32_t first, int32_t last) {
    // A reader sets them row after row: a row behind the last has none yet,
    // and the row right behind an entry of the same one span joins it.
    if (RowSpans.empty() || RowSpans.back().End() < row) {
        if (first < 1 || last < first || last > XLS_MAXCOL + 1) return false;
        const TXc12RowSpan span{row, uint16_t(first - 1), uint16_t(last - 1), 1};
        if (!RowSpans.empty()) {
            TXc12RowSpan& back = RowSpans.back();
            const size_t n = RowSpans.size();
            // Only a row with a single span may be extended; otherwise an entry of several rows
            // would stand beside another span of its row. Row 4 with 2:5 followed by row 5 with
            // 2:5 becomes one entry: Row 4, First 1, Last 4, Rows 2.
            const bool alone = n < 2 || RowSpans[n - 2].Row != back.Row;
            if (alone && back.End() + 1 == row && back.First == span.First &&
                back.Last == span.Last) {
                ++back.Rows;
                return true;
            }
        }
        RowSpans.push_back(span);
        return true;
    }
    RemoveRowSpans(row);
    if (first < 1 || last < first || last > XLS_MAXCOL + 1) return false;
    RowSpans.insert(RowSpans.begin() + ptrdiff_t(FindRowSpans(row)),
                    TXc12RowSpan{row, uint16_t(first - 1), uint16_t(last - 1), 1});
    return true;
}

// Parses blank-separated items such as "1:3 5:8", stored as 0 to 2 and 4 to 7. The spans are
// collected apart first, so a malformed item adds none of them; the row's old ones are removed in
// any case.
bool TXc12CellMarks::SetRowSpans(int32_t row, UnicodeStringView text) {
    RemoveRowSpans(row);
    std::vector<TXc12RowSpan> spans;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n') {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && text[end] != u' ' && text[end] != u'\t' && text[end] != u'\r' &&
               text[end] != u'\n')
            ++end;
        const UnicodeStringView item = text.substr(at, end - at);
        const size_t colon = item.find(u':');
        int32_t first = 0, last = 0;
        if (colon == UnicodeStringView::npos || !SpanColumn(item.substr(0, colon), first) ||
            !SpanColumn(item.substr(colon + 1), last) || last < first)
            return false;
        spans.push_back(TXc12RowSpan{row, uint16_t(first - 1), uint16_t(last - 1), 1});
        at = end;
    }
    if (spans.empty()) return false;
    RowSpans.insert(RowSpans.begin() + ptrdiff_t(FindRowSpans(row)), spans.begin(), spans.end());
    return true;
}

UnicodeString TXc12CellMarks::RowSpansText(int32_t row) const {
    UnicodeString text;
    // An entry found here that begins at or before the row covers it, so rows inside a shared
    // entry give their text too.
    for (size_t i = FindRowSpans(row); i < RowSpans.size() && RowSpans[i].Row <= row; ++i) {
        if (!text.empty()) text += u' ';
        text += XLSIntToStr(RowSpans[i].First + 1) + u":" + XLSIntToStr(RowSpans[i].Last + 1);
    }
    return text;
}

// Rows from at on move down, and the inserted rows get no marks or spans. An entry for rows 3 to 7
// with 2 rows inserted at 5 ends up as 3 to 4, 7, and 8 to 9.
void TXc12CellMarks::InsertRows(int32_t at, int32_t count) {
    if (count <= 0) return;
    for (TXc12CellMark& m : Cells)
        if (m.Row >= at) m.Row += count;
    SplitRowSpans(at); // an entry across the row parts there
    for (TXc12RowSpan& s : RowSpans)
        if (s.Row >= at) s.Row += count;
    RemoveIf(Cells, [](const TXc12CellMark& m) { return m.Row > XLS_MAXROW; });
    RemoveIf(RowSpans, [](TXc12RowSpan& s) {
        if (s.Row > XLS_MAXROW) return true;
        s.Rows = std::min(s.Rows, XLS_MAXROW - s.Row + 1); // the rows pushed off go
        return false;
    });
}

void TXc12CellMarks::DeleteRows(int32_t first, int32_t last) {
    if (last < first) return;
    const int32_t n = last - first + 1;
    // The deleted rows' marks must go before the later ones move up, or the moved marks would fall
    // into the range and be removed too.
    RemoveIf(Cells, [&](const TXc12CellMark& m) { return m.Row >= first && m.Row <= last; });
    // An entry keeps its rows outside first..last; those after them move up
    // to join those before.
    RemoveIf(RowSpans, [&](TXc12RowSpan& s) {
        if (s.Row > last) {
            s.Row -= n;
            return false;
        }
        if (s.End() < first) return false;
        // Counts the rows that survive on each side. Deleting 5 to 6 from an entry for 3 to 10
        // leaves 2 before and 4 after, so it becomes 3 to 8.
        const int32_t before = std::max(0, first - s.Row);
        const int32_t after = std::max(0, s.End() - last);
        if (before + after == 0) return true;
        // With no rows left before the cut, the remaining ones start where the deleted range did:
        // 5 to 10 without 4 to 6 becomes 4 to 7.
        if (before == 0) s.Row = first;
        s.Rows = before + after;
        return false;
    });
    for (TXc12CellMark& m : Cells)
        if (m.Row > last) m.Row -= n;
}

void TXc12CellMarks::InsertColumns(int32_t at, int32_t count) {
    if (count <= 0) return;
    for (TXc12CellMark& m : Cells)
        if (m.Col >= at) m.Col += count;
    RemoveIf(Cells, [](const TXc12CellMark& m) { return m.Col > XLS_MAXCOL; });
    // A span from the column on moves, one across it grows; a span pushed
    // off the sheet goes.
    RemoveIf(RowSpans, [&](TXc12RowSpan& s) {
        // Worked out in int32_t, so the sheet limit is tested before narrowing to uint16_t. With 3
        // columns inserted at 4, a span of 2 to 5 grows to 2 to 8.
        int32_t first = s.First, last = s.Last;
        if (first >= at) first += count;
        if (last >= at) last += count;
        if (first > XLS_MAXCOL) return true;
        s.First = uint16_t(first);
        s.Last = uint16_t(std::min(last, XLS_MAXCOL));
        return false;
    });
}

void TXc12CellMarks::DeleteColumns(int32_t first, int32_t last) {
    if (last < first) return;
    const int32_t n = last - first + 1;
    RemoveIf(Cells, [&](const TXc12CellMark& m) { return m.Col >= first && m.Col <= last; });
    for (TXc12CellMark& m : Cells)
        if (m.Col > last) m.Col -= n;
    RemoveIf(RowSpans, [&](TXc12RowSpan& s) {
        int32_t f = s.First, l = s.Last;
        // A false result drops the span; otherwise the adjusted bounds are written back.
        if (!AdjustDeleteRowsCols(f, l, first, last)) return true;
        s.First = uint16_t(f);
        s.Last = uint16_t(l);
        return false;
    });
}
