// Column record edits: the parts of records copied, cut or deleted by a
// column range, and the inserts, deletes, copies and moves of whole column
// ranges made of them. Every record holds one use of its format: a part
// made takes one, a record removed gives its use back.
#include <algorithm>

#include "workbook/api/XLSColumns5.h"
#include "workbook/model/Xc12Utils5.h"

// Cuts column records at the borders of a range and copies, drops or shifts the parts. Copy, Cut
// and Delete work on one record by its index; CopyHitList and DeleteHits run over the records that
// FindRange reports. Copies, moves and inserts first collect their parts, then shift them with
// OffsetList and put them back through InsertList, which sorts and joins. The range edits end by
// calling Changed with the cursor's own column, because the record the cursor held may have been
// split, joined or removed.
std::unique_ptr<TXc12Column> TXLSColumns::Copy(int32_t index, int32_t col1, int32_t col2) {
    const TXc12Column& source = *FCols->GetItems(index);
    std::unique_ptr<TXc12Column> part;
    switch (source.Hit(col1, col2)) {
    case xchCol2:
    case xchCol1Match:
        part = std::make_unique<TXc12Column>(source);
        part->Max = col2;
        break;
    case xchMatch:
    case xchTargetInside:
        part = std::make_unique<TXc12Column>(source);
        break;
    case xchCol2Match:
    case xchCol1:
        part = std::make_unique<TXc12Column>(source);
        part->Min = col1;
        break;
    case xchInside:
        part = std::make_unique<TXc12Column>(source);
        part->Min = col1;
        part->Max = col2;
        break;
    default:
        return nullptr;
    }
    if (part->Style) FStyles->XFEditor().UseStyle(part->Style);
    return part;
}

// Trims the record in place when one side of it survives and empties its slot when nothing does.
// The slot stays until the next Sort, so a caller can go on using its indices. A trimmed record
// keeps its use of the format.
void TXLSColumns::Delete(int32_t index, int32_t col1, int32_t col2) {
    TXc12Column& source = *FCols->GetItems(index);
    TXc12XFEditor& editor = FStyles->XFEditor();
    auto remove = [&] {
        if (source.Style) editor.FreeStyle(source.Style);
        FCols->NilAndDelete(index);
    };
    switch (source.Hit(col1, col2)) {
    case xchCol2:
    case xchCol1Match:
        // A range that reaches the record's end would leave Min above Max after a trim, so the
        // record goes as a whole.
        if (col2 >= source.Max)
            remove();
        else
            source.Min = col2 + 1;
        break;
    case xchMatch:
    case xchTargetInside:
        remove();
        break;
    case xchCol2Match:
    case xchCol1:
        if (col1 <= source.Min)
            remove();
        else
            source.Max = col1 - 1;
        break;
    case xchInside: {
        // The record keeps its left part, a copy takes its right part.
        const int32_t max = source.Max;
        if (col1 <= source.Min && col2 >= max) {
            remove();
            break;
        }
        if (col1 <= source.Min) {
            source.Min = col2 + 1;
            break;
        }
        if (col2 >= max) {
            source.Max = col1 - 1;
            break;
        }
        // Record 2..10 with the range 4..6 becomes 2..3, and the added copy holds 7..10. The old
        // end comes from max, because source.Max is already 3 when the copy is made.
        source.Max = col1 - 1;
        auto right = std::make_unique<TXc12Column>(source);
        right->Min = col2 + 1;
        right->Max = max;
        if (right->Style) editor.UseStyle(right->Style);
        // Read before the move below, which leaves right empty.
        TXc12XF* style = right->Style;
        FCols->Add(std::move(right), style);
        break;
    }
    default:
        break;
    }
}

std::unique_ptr<TXc12Column> TXLSColumns::Cut(int32_t index, int32_t col1, int32_t col2) {
    // The copy comes first: it takes its use of the format before Delete may give the source's
    // back, so the format stays in use throughout.
    std::unique_ptr<TXc12Column> part = Copy(index, col1, col2);
    if (part) Delete(index, col1, col2);
    return part;
}

TXLSColumnList TXLSColumns::CopyHitList(int32_t col1, int32_t col2) {
    TXLSColumnList parts;
    int32_t first = 0, last = 0;
    if (!FindRange(col1, col2, first, last)) return parts;
    for (int32_t i = first; i <= last; ++i)
        if (std::unique_ptr<TXc12Column> part = Copy(i, col1, col2)) parts.push_back(std::move(part));
    return parts;
}

void TXLSColumns::DeleteHits(int32_t col1, int32_t col2) {
    int32_t first = 0, last = 0;
    if (!FindRange(col1, col2, first, last)) return;
    // Emptied slots keep their place until the Sort, so the indices from FindRange stay good
    // during the loop. A right part added by Delete lies outside the range and needs no visit.
    for (int32_t i = last; i >= first; --i)
        Delete(i, col1, col2);
    FCols->Sort();
}

void TXLSColumns::OffsetList(TXLSColumnList& list, int32_t offset) {
    TXc12XFEditor& editor = FStyles->XFEditor();
    TXLSColumnList kept;
    for (auto& c : list) {
        // Summed in 64 bits so that a large offset cannot overflow. With an offset of 2, a record
        // 16380..16383 becomes 16382..16385 and is cut to 16382..16383, while a record at 16383
        // alone is dropped.
        const int64_t min = int64_t(c->Min) + offset, max = int64_t(c->Max) + offset;
        if (max < 0 || min > XLS_MAXCOL) {
            if (c->Style) editor.FreeStyle(c->Style);
            continue;
        }
        c->Min = int32_t(std::max<int64_t>(min, 0));
        c->Max = int32_t(std::min<int64_t>(max, XLS_MAXCOL));
        kept.push_back(std::move(c));
    }
    list = std::move(kept);
}

void TXLSColumns::CopyColumns(int32_t col1, int32_t col2, int32_t dest) {
    CheckValidColumns(col1, col2);
    CheckValidColumns(dest, dest);
    // Copied before the target is emptied, so that the ranges may overlap: with 2..4 copied to 3,
    // columns 3 and 4 are read before 3..5 is deleted.
    TXLSColumnList copies = CopyHitList(col1, col2);
    DeleteHits(dest, int32_t(std::min<int64_t>(int64_t(dest) + col2 - col1, XLS_MAXCOL)));
    OffsetList(copies, dest - col1);
    InsertList(copies);
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::MoveColumns(int32_t col1, int32_t col2, int32_t dest) {
    CheckValidColumns(col1, col2);
    CheckValidColumns(dest, dest);
    // The parts leave the collection before the target is cleared, so DeleteHits cannot touch them
    // where the ranges overlap. Source columns outside the target end up with no record.
    TXLSColumnList parts = CutHitList(col1, col2);
    DeleteHits(dest, int32_t(std::min<int64_t>(int64_t(dest) + col2 - col1, XLS_MAXCOL)));
    OffsetList(parts, dest - col1);
    InsertList(parts);
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::InsertColumns(int32_t col, int32_t count) {
    if (count <= 0) return;
    CheckValidColumns(col, col);
    // Every part from col on moves right by count; what passes the last
    // column is cut off.
    TXLSColumnList parts = CutHitList(col, XLS_MAXCOL);
    // A record lying across col was split by the cut, so only its right part is shifted. The new
    // columns have no record and thus the defaults.
    OffsetList(parts, count);
    InsertList(parts);
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::InsertColumnsKeepFmt(int32_t col, int32_t count) {
    // Inserting first leaves the new columns without records and the column before col in place,
    // so the record made below overlaps nothing.
    InsertColumns(col, count);
    if (count <= 0 || col <= 0) return;
    const TXc12Column* before = FindCol(col - 1);
    if (!before) return;
    const bool formatted = before->Style && before->Style->GetIndex() != 0;
    // The stored width is in characters; it is rounded back to 1/256 units to compare whole
    // numbers.
    if (!formatted && XLSRound(before->Width * 256) == FDefaultWidth) return;
    auto made = std::make_unique<TXc12Column>(*before);
    made->Min = col;
    made->Max = int32_t(std::min<int64_t>(int64_t(col) + count - 1, XLS_MAXCOL));
    made->OutlineLevel = 0;
    // Only the custom-width flag passes on, so the new columns are neither hidden nor collapsed
    // even when the column before them is.
    made->Options = uint8_t(before->Options & Xc12ColumnOptionBit(xcoCustomWidth));
    if (made->Style) FStyles->XFEditor().UseStyle(made->Style);
    TXLSColumnList one;
    one.push_back(std::move(made));
    InsertList(one);
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::DeleteColumns(int32_t col1, int32_t col2) {
    CheckValidColumns(col1, col2);
    DeleteHits(col1, col2);
    // After DeleteHits a record lies wholly left or wholly right of the range, so a plain shift is
    // enough. Deleting 3..5 gives n = 3, and a record 6..8 moves to 3..5.
    const int32_t n = col2 - col1 + 1;
    for (int32_t i = 0; i < FCols->Count(); ++i) {
        TXc12Column* c = FCols->GetItems(i);
        if (c && c->Min > col2) {
            c->Min -= n;
            c->Max -= n;
        }
    }
    FCols->Sort();
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::ClearColumns(int32_t col1, int32_t col2) {
    CheckValidColumns(col1, col2);
    DeleteHits(col1, col2);
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::Sort() {
    FCols->Sort();
}

void TXLSColumns::Clear() {
    TXc12XFEditor& editor = FStyles->XFEditor();
    // The uses must be given back while the records still exist; the list is emptied afterwards.
    for (int32_t i = 0; i < FCols->Count(); ++i)
        if (const TXc12Column* c = FCols->GetItems(i); c && c->Style) editor.FreeStyle(c->Style);
    FCols->Clear();
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::Assign(const TXLSColumns& other) {
    // Clear would otherwise empty the very records that are to be copied.
    if (&other == this) return;
    Clear();
    TXc12XFEditor& editor = FStyles->XFEditor();
    for (int32_t i = 0; i < other.FCols->Count(); ++i) {
        const TXc12Column* c = other.FCols->GetItems(i);
        if (!c) continue;
        auto copy = std::make_unique<TXc12Column>(*c);
        // The copy points to the same format object as its source, hence the need for one
        // workbook, and takes a use of its own.
        if (copy->Style) editor.UseStyle(copy->Style);
        TXc12XF* style = copy->Style;
        FCols->Add(std::move(copy), style);
    }
    FTheColumn.Changed(FTheColumn.Index());
}
