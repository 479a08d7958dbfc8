// The worksheet's operations that read many cells: sorting the rows of a
// block, finding a text in the cells' texts one hit after another, and
// applying the sheet's autofilter.
#include <algorithm>

#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// Numbers first, then texts, booleans, errors, blanks and empty positions.
int32_t CellPri(TXLSCellType type) {
    // A formula ranks with the constants of its result type, so 5 and a formula yielding 7 are
    // compared by value. CompareCells relies on this: equal ranks mean that both cells hold the
    // same kind of value.
    switch (type) {
    case xctFloat:
    case xctFloatFormula:
        return 0;
    case xctString:
    case xctStringFormula:
        return 1;
    case xctBoolean:
    case xctBooleanFormula:
        return 2;
    case xctError:
    case xctErrorFormula:
        return 3;
    case xctBlank:
        return 4;
    default:
        return 5;
    }
}

TXLSCellType TypeOf(const TXLSCellItem& cell) {
    // An empty position has no Data to read a type from, so it counts as xctNone and takes the
    // last rank, 5.
    return cell.Data ? TXLSCellMMU::CellType(cell) : xctNone;
}

// Ordinal comparison, or with ASCII letters folded to small ones.
int32_t CompareTexts(const UnicodeString& a, const UnicodeString& b, bool caseSensitive) {
    if (caseSensitive) return a < b ? -1 : (b < a ? 1 : 0);
    // Folding changes the order as well as equality: "B" (66) sorts before "a" (97) by code, but
    // after it once both are small letters.
    UnicodeString la = LowerTextAscii(a), lb = LowerTextAscii(b);
    return la < lb ? -1 : (lb < la ? 1 : 0);
}

// The cells of one column of a block, read before any is written.
struct SortEntry {
    // A copy that the sort owns and gives back through FreeCell; exchanging entries leaves the
    // sheet itself alone.
    TXLSCellItem Key;
    // The row the key was copied from. It leads to the row's other cells, both for breaking ties
    // and for copying the remaining columns after the sort.
    int32_t SourceRow;
};

} // namespace

int32_t TXLSWorksheet::CompareCells(const TXLSCellItem& a, const TXLSCellItem& b,
                                    bool caseSensitive) {
    TXLSCellType ta = TypeOf(a), tb = TypeOf(b);
    int32_t pa = CellPri(ta), pb = CellPri(tb);
    // Different kinds are settled by rank alone: a number against a text gives 0 - 1 = -1,
    // whatever their values. Below this line b has the same kind as a, so switching on ta is
    // enough.
    if (pa != pb) return pa - pb;
    switch (ta) {
    case xctBoolean:
    case xctBooleanFormula: {
        bool va =
            ta == xctBoolean ? TXLSCellMMU::GetBoolean(a) : TXLSCellMMU::GetFormulaValBoolean(a);
        bool vb =
            tb == xctBoolean ? TXLSCellMMU::GetBoolean(b) : TXLSCellMMU::GetFormulaValBoolean(b);
        return int32_t(va) - int32_t(vb);
    }
    case xctString:
    case xctStringFormula: {
        UnicodeString va =
            ta == xctString ? Cells()->GetString(a) : TXLSCellMMU::GetFormulaValString(a);
        UnicodeString vb =
            tb == xctString ? Cells()->GetString(b) : TXLSCellMMU::GetFormulaValString(b);
        return CompareTexts(va, vb, caseSensitive);
    }
    case xctFloat:
    case xctFloatFormula: {
        double va = ta == xctFloat ? TXLSCellMMU::GetFloat(a) : TXLSCellMMU::GetFormulaValFloat(a);
        double vb = tb == xctFloat ? TXLSCellMMU::GetFloat(b) : TXLSCellMMU::GetFormulaValFloat(b);
        // A NaN is neither above nor below another number and therefore counts as equal here.
        return va > vb ? 1 : (va < vb ? -1 : 0);
    }
    default:
        // Two errors, two blanks or two empty positions count as equal, which leaves the decision
        // to the next column.
        return 0;
    }
}

int32_t TXLSWorksheet::CompareRowCells(const TXLSCellItem& a, const TXLSCellItem& b, int32_t rowA,
                                       int32_t rowB, int32_t col1, int32_t col2, bool ascending,
                                       bool caseSensitive) {
    // The keys decide first; on a tie the columns col1..col2 of both source rows are compared from
    // left to right until one differs. These cells are read from the sheet, so it must stay
    // unchanged until the entries are in order.
    int32_t result = CompareCells(a, b, caseSensitive);
    for (int32_t col = col1; result == 0 && col <= col2; ++col)
        result =
            CompareCells(Cells()->FindCell(col, rowA), Cells()->FindCell(col, rowB), caseSensitive);
    // The negation reverses the ranks too: in descending order empty keys come first and numbers
    // last.
    return ascending ? result : -result;
}

void TXLSWorksheet::Sort(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool ascending,
                         bool caseSensitive) {
    NormalizeArea(col1, row1, col2, row2);
    if (!ClipAreaToSheet(col1, row1, col2, row2)) return;
    // Only the rows from the first to the last stored key take part.
    int32_t first = -1, last = -1;
    // With keys stored in rows 2, 3 and 6 of a block 0..9, rows 2..6 are ordered, including 4 and
    // 5 with their empty keys; rows 0, 1 and 7..9 keep their cells.
    for (int32_t row = row1; row <= row2; ++row) {
        if (!Cells()->FindCell(col1, row).Data) continue;
        if (first < 0) first = row;
        last = row;
    }
    if (first < 0 || last - first + 1 < 2) return;
    const int32_t count = last - first + 1;
    // Multiplied in 64 bits, since 1,000,000 rows by 3,000 columns already exceed a signed 32-bit
    // number; the progress total is capped for the same reason.
    const int64_t cells = int64_t(row2 - row1 + 1) * (col2 - col1 + 1);
    const int32_t progressCount = int32_t(std::min<int64_t>(cells / 2, INT32_MAX));
    if (cells > 10000) FManager->BeginProgress(xptSortCells, progressCount);
    std::vector<SortEntry> entries(static_cast<size_t>(count));
    auto freeAll = [&](std::vector<TXLSCellItem>& items) {
        for (TXLSCellItem& item : items)
            Cells()->FreeCell(item);
    };
    std::vector<TXLSCellItem> keys;
    try {
        for (int32_t i = 0; i < count; ++i) {
            entries[size_t(i)].Key = Cells()->CopyCell(col1, first + i);
            entries[size_t(i)].SourceRow = first + i;
        }
        // Shell sort: each entry against the one a gap further on, moving
        // back by the gap after an exchange. Two rows start at gap 1.
        int64_t work = 0;
        // Ten rows use the gaps 4, 2 and 1. The last pass compares neighbours and is what
        // guarantees the order. The method is not stable: rows that compare equal in every column
        // may change places.
        for (int32_t gap = std::max(1, (count - 1) / 2); gap >= 1; gap /= 2) {
            for (int32_t i = 0; i + gap < count; ++i) {
                for (int32_t j = i; j >= 0; j -= gap) {
                    SortEntry& a = entries[size_t(j)];
                    SortEntry& b = entries[size_t(j + gap)];
                    ++work;
                    // Entries further back at this gap are already in order, so the first pair
                    // that fits ends the walk.
                    if (CompareRowCells(a.Key, b.Key, a.SourceRow, b.SourceRow, col1 + 1, col2,
                                        ascending, caseSensitive) <= 0)
                        break;
                    std::swap(a, b);
                }
            }
            FManager->WorkProgress(int32_t(std::min<int64_t>(work, progressCount)));
        }
        for (SortEntry& e : entries)
            keys.push_back(e.Key);
        // The copies now belong to keys. Emptying the entries keeps the handler below from freeing
        // the same data twice; SourceRow survives because the column loop still needs it.
        for (SortEntry& e : entries)
            e.Key = {};
        // The key column, then every other column in the same order.
        auto write = [&](int32_t col, std::vector<TXLSCellItem>& items) {
            for (int32_t i = 0; i < count; ++i) {
                // The target is emptied first, so an item without Data leaves a gap: empty
                // positions move along with their row.
                Cells()->DeleteCell(col, first + i);
                if (items[size_t(i)].Data) Cells()->InsertCell(col, first + i, items[size_t(i)]);
            }
            freeAll(items);
        };
        write(col1, keys);
        for (int32_t col = col1 + 1; col <= col2; ++col) {
            std::vector<TXLSCellItem> items;
            items.reserve(size_t(count));
            try {
                // The column is copied completely, in the new order, before write touches it,
                // because its rows are sources and targets at once. With source rows 3, 1, 2 and
                // first = 1, row 1 receives the cell of row 3 while its own old cell is still
                // needed for row 2.
                for (const SortEntry& e : entries)
                    items.push_back(Cells()->CopyCell(col, e.SourceRow));
            } catch (...) {
                freeAll(items);
                throw;
            }
            write(col, items);
        }
    } catch (...) {
        for (SortEntry& e : entries)
            Cells()->FreeCell(e.Key);
        freeAll(keys);
        FManager->EndProgress();
        throw;
    }
    FManager->EndProgress();
}

void TXLSWorksheet::Sort(bool ascending, bool caseSensitive) {
    if (FSelectedAreas->Count() != 1) {
        FManager->FErrors->Warning(u"Sort", kErrMultipleAreas);
        return;
    }
    const TXLSSelectedArea& area = *FSelectedAreas->First();
    Sort(area.GetCol1(), area.GetRow1(), area.GetCol2(), area.GetRow2(), ascending, caseSensitive);
}

void TXLSWorksheet::ApplyAutofilter() {
    const TXLSAutofilter* filter = GetAutofilter();
    // Without an active filter the rows keep their present visibility; rows hidden earlier are not
    // shown again here.
    if (!filter || filter->FilterColumns.Count() == 0 || !filter->Active()) return;
    const TXLSCellArea area = filter->Ref;
    // The filter columns by their column on the sheet.
    std::vector<std::pair<int32_t, const TXLSAutofilterColumn*>> columns;
    for (int32_t i = 0; i < filter->FilterColumns.Count(); ++i) {
        const auto* column =
            dynamic_cast<const TXLSAutofilterColumn*>(filter->FilterColumns.GetItems(i));
        // ColId counts from the left edge of the filter's area: Col1 = 2 and ColId = 1 give sheet
        // column 3. The 64-bit sum cannot wrap for a large ColId, and columns outside the area are
        // ignored.
        const int64_t col = int64_t(area.Col1) + (column ? column->ColId : -1);
        if (column && col >= area.Col1 && col <= area.Col2)
            columns.emplace_back(int32_t(col), column);
    }
    TXLSCellMMU& cells = *Cells();
    // The first row holds the filter buttons: it is shown, never tested.
    FRows->GetItems(area.Row1)->SetHidden(false);
    for (int32_t row = area.Row1 + 1; row <= area.Row2; ++row) {
        bool passes = true;
        for (size_t i = 0; passes && i < columns.size(); ++i) {
            const TXLSAutofilterColumn& column = *columns[i].second;
            TXLSCellItem cell;
            // A position without a stored cell passes, so a row is hidden only by a stored
            // boolean, text or number that its column's filter rejects.
            if (!cells.FindCell(columns[i].first, row, cell)) continue;
            switch (TXLSCellMMU::CellType(cell)) {
            case xctBoolean:
                passes = column.Apply(TXLSCellMMU::GetBoolean(cell));
                break;
            case xctBooleanFormula:
                passes = column.Apply(TXLSCellMMU::GetFormulaValBoolean(cell));
                break;
            case xctString:
                passes = column.Apply(cells.GetString(cell));
                break;
            case xctStringFormula:
                passes = column.Apply(TXLSCellMMU::GetFormulaValString(cell));
                break;
            case xctFloat:
                passes = column.Apply(TXLSCellMMU::GetFloat(cell));
                break;
            case xctFloatFormula:
                passes = column.Apply(TXLSCellMMU::GetFormulaValFloat(cell));
                break;
            default: // blanks, errors: every filter lets them pass
                break;
            }
        }
        // Set in both directions, so a row that passes again reappears. GetItems moves the one
        // shared cursor, hence the result is used at once and not kept.
        FRows->GetItems(row)->SetHidden(!passes);
    }
}

void TXLSWorksheet::BeginFindText() {
    CalcDimensions();
    // Together these three fields are the search position shared with FindText and GetFindData; -1
    // means that there is no current hit.
    FCurrFindPos = -1;
    FCurrFindCol = 0;
    FCurrFindRow = 0;
}

bool TXLSWorksheet::FindText(const UnicodeString& text, bool caseInsensitive) {
    if (Cells()->IsEmpty()) return false;
    const UnicodeString needle = caseInsensitive ? Xc12UpperCase(text) : text;
    // FCurrFindPos is 1-based, so used as a 0-based offset it points one character past the start
    // of the last hit. Overlapping hits are found: "aa" in "aaaa" is reported at 1, 2 and 3.
    size_t offset = FCurrFindPos > 0 ? size_t(FCurrFindPos) : 0;
    int32_t col = FCurrFindCol;
    for (int32_t row = FCurrFindRow; row <= LastRow(); ++row) {
        for (; col <= LastCol(); ++col) {
            UnicodeString cellText;
            if (Cells()->AsString(col, row, cellText) && !cellText.empty()) {
                // The cell may have become shorter since the last hit; substr raises for a start
                // beyond the end, so the offset is limited.
                UnicodeString part = cellText.substr(std::min(offset, cellText.size()));
                if (caseInsensitive) part = Xc12UpperCase(part);
                size_t hit = part.find(needle);
                if (hit != UnicodeString::npos) {
                    FCurrFindCol = col;
                    FCurrFindRow = row;
                    FCurrFindPos = int32_t(offset + hit + 1);
                    return true;
                }
            }
            // The offset belongs to the cell of the last hit alone; later cells are searched from
            // their first character.
            offset = 0;
            FCurrFindPos = -1;
        }
        col = FirstCol();
    }
    // Column and row stay on the last hit, so a new search through the whole sheet has to start
    // with BeginFindText.
    FCurrFindPos = -1;
    return false;
}

void TXLSWorksheet::GetFindData(int32_t& col, int32_t& row, int32_t& textPos, UnicodeString& text) {
    UnicodeString cellText;
    // Valid only after a FindText that returned true. It also raises when the cell has since been
    // removed; the output arguments are then untouched.
    if (FCurrFindPos < 1 || !Cells()->FindCell(FCurrFindCol, FCurrFindRow).Data)
        throw VURORException("There is no text found");
    Cells()->AsString(FCurrFindCol, FCurrFindRow, cellText);
    col = FCurrFindCol;
    row = FCurrFindRow;
    textPos = FCurrFindPos;
    text = cellText;
}
