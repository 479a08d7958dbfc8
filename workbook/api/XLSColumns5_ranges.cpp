// Column ranges: widths and formats of many columns at once, the record
// primitives they are made of, and the outline buttons of column groups.
#include <algorithm>

#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/model/Xc12Utils5.h"

// Changes the width, format and outline state of column ranges by cutting the records at the
// range's borders. CutHitList takes the covered parts out, FillGaps adds default records where
// none lay, and InsertList puts the changed parts back, sorts and joins them. SetColWidth does
// this in one go, while BeginSetStyle and EndSetStyle let the caller set formats in between. The
// outline toggles go through the one shared cursor, so a pointer from GetItems stands for its
// column only until the next GetItems call.
void TXLSColumns::CheckValidColumns(int32_t col1, int32_t col2) {
    if (col1 < 0 || col1 > XLS_MAXCOL || col2 < 0 || col2 > XLS_MAXCOL || col2 < col1)
        throw VURORException("Invalid columns");
}

bool TXLSColumns::FindRange(int32_t col1, int32_t col2, int32_t& first, int32_t& last) const {
    // Needs a sorted list without empty slots: only then does every record from first to last
    // overlap the range. With records 0..2, 5..8 and 9..9, the range 6..9 gives first = 1 and last
    // = 2.
    first = last = -1;
    for (int32_t i = 0; i < FCols->Count(); ++i) {
        const TXc12Column* c = FCols->GetItems(i);
        if (c->Max < col1 || c->Min > col2) continue;
        if (first < 0) first = i;
        last = i;
    }
    return first >= 0;
}

std::unique_ptr<TXc12Column> TXLSColumns::NewColumn(int32_t min, int32_t max, int32_t width) {
    auto column = std::make_unique<TXc12Column>();
    column->Min = min;
    column->Max = max;
    column->Style = FStyles->XFEditor().UseDefault();
    column->Width = width / 256.0;
    // The flag is set only for a width other than the default; a width of 2560 is stored as 10.0
    // characters.
    column->Options = width != FDefaultWidth ? Xc12ColumnOptionBit(xcoCustomWidth) : 0;
    return column;
}

TXLSColumnList TXLSColumns::CutHitList(int32_t col1, int32_t col2) {
    TXLSColumnList parts;
    int32_t first = 0, last = 0;
    if (!FindRange(col1, col2, first, last)) return parts;
    TXc12XFEditor& editor = FStyles->XFEditor();
    for (int32_t i = first; i <= last; ++i) {
        TXc12Column* source = FCols->GetItems(i);
        // Kept apart because the source is trimmed below while the right part still needs the old
        // end.
        int32_t min = source->Min, max = source->Max;
        auto part = std::make_unique<TXc12Column>(*source);
        part->Min = std::max(min, col1);
        part->Max = std::min(max, col2);
        if (part->Style) editor.UseStyle(part->Style);
        parts.push_back(std::move(part));
        // Both are true only when one record reaches past the range on both sides. Cutting 4..6
        // out of 2..10 gives the part 4..6, leaves 2..3 in the source and adds 7..10.
        bool left = min<col1, right = max> col2;
        if (left && right) {
            // The source keeps its left part; a copy takes its right part.
            source->Max = col1 - 1;
            auto rest = std::make_unique<TXc12Column>(*source);
            rest->Min = col2 + 1;
            rest->Max = max;
            if (rest->Style) editor.UseStyle(rest->Style);
            FCols->Add(std::move(rest), source->Style);
        } else if (left) {
            source->Max = col1 - 1;
        } else if (right) {
            source->Min = col2 + 1;
        } else {
            // The part already holds its own use, so giving back the source's does not release the
            // format.
            if (source->Style) editor.FreeStyle(source->Style);
            FCols->NilAndDelete(i);
        }
    }
    FCols->Sort();
    return parts;
}

void TXLSColumns::FillGaps(TXLSColumnList& list, int32_t col1, int32_t col2) {
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->Min < b->Min; });
    TXLSColumnList gaps;
    // next is the first column not yet covered. For the range 2..9 and a list holding only 4..5,
    // the gaps are 2..3 and 6..9. The list must lie within the range and not overlap itself.
    int32_t next = col1;
    for (const auto& c : list) {
        if (c->Min > next) gaps.push_back(NewColumn(next, c->Min - 1, FDefaultWidth));
        next = c->Max + 1;
    }
    if (next <= col2) gaps.push_back(NewColumn(next, col2, FDefaultWidth));
    // Appended only now, since growing the list inside the loop above would invalidate its
    // iterators.
    for (auto& gap : gaps)
        list.push_back(std::move(gap));
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a->Min < b->Min; });
}

void TXLSColumns::InsertList(TXLSColumnList& list) {
    for (auto& c : list) {
        // Read before the move, which leaves c empty.
        TXc12XF* style = c->Style;
        FCols->Add(std::move(c), style);
    }
    list.clear();
    // Compact compares neighbours, so the list has to be sorted first.
    FCols->Sort();
    Compact();
}

void TXLSColumns::SetColWidth(int32_t col1, int32_t col2, int32_t width) {
    CheckValidColumns(col1, col2);
    int32_t count = FCols->Count();
    // In a sorted list the last record ends furthest right; if it ends before col1, no record
    // reaches the range.
    if (count > 0 && FCols->GetItems(count - 1)->Max >= col1) {
        TXLSColumnList parts = CutHitList(col1, col2);
        // Columns without a record already have the default width, so gaps need records only for
        // another width.
        if (width != FDefaultWidth) FillGaps(parts, col1, col2);
        // The custom-width flag follows the new width, so that the parts
        // and the filled gaps agree and join.
        uint8_t custom = Xc12ColumnOptionBit(xcoCustomWidth);
        for (auto& c : parts) {
            c->Width = width / 256.0;
            c->Options = width != FDefaultWidth ? uint8_t(c->Options | custom)
                                                : uint8_t(c->Options & ~custom);
        }
        InsertList(parts);
    } else if (width != FDefaultWidth) {
        TXLSColumnList one;
        one.push_back(NewColumn(col1, col2, width));
        InsertList(one);
    } else {
        // The range has no records and so already has this width: nothing is stored and no event
        // is raised.
        return;
    }
    FTheColumn.Changed(FTheColumn.Index());
    ColWidthChange(col1, col2);
}

bool TXLSColumns::BeginSetStyle(int32_t col1, int32_t col2, TXc12XF* xf, TXLSColumnList& list) {
    CheckValidColumns(col1, col2);
    list.clear();
    int32_t count = FCols->Count();
    // The new record lies right of all others, so the list stays sorted without a Sort. The out
    // list is empty here, leaving nothing for EndSetStyle to put back.
    if (count == 0 || FCols->GetItems(count - 1)->Max < col1) {
        FStyles->XFEditor().UseStyle(xf);
        TXc12Column* c = FCols->Add(xf);
        c->Min = col1;
        c->Max = col2;
        c->Width = FDefaultWidth / 256.0;
        FTheColumn.Changed(FTheColumn.Index());
        return false;
    }
    // From here until EndSetStyle the range has no records in the collection; the caller's list
    // owns them.
    list = CutHitList(col1, col2);
    FillGaps(list, col1, col2);
    return true;
}

void TXLSColumns::EndSetStyle(TXLSColumnList& list) {
    InsertList(list);
    FTheColumn.Changed(FTheColumn.Index());
}

void TXLSColumns::ToggleGrouped(int32_t col) {
    if (col <= 0 || col > XLS_MAXCOL) return;
    int32_t level = GetItems(col - 1)->GetOutlineLevel();
    if (level == 0) return;
    TXLSColumn* button = GetItems(col);
    // Read before any other GetItems call moves the cursor that button points to.
    bool expanding = button->GetCollapsedOutline();
    button->SetCollapsedOutline(!expanding);
    int32_t c = col - 1;
    while (c >= 0) {
        TXLSColumn* column = GetItems(c);
        int32_t l = column->GetOutlineLevel();
        if (l < level) break;
        column->SetHidden(!expanding);
        --c;
        if (!GetItems(c + 1)->GetCollapsedOutline() || c < 0) continue;
        // A collapsed inner group ends left of this column: skip it (and the
        // collapsed groups inside it) so that it keeps its state.
        int32_t inner = GetItems(c)->GetOutlineLevel();
        // With level 1 in columns 1..5 except level 2 in 2..3, column 4 collapsed and the button
        // at 6, columns 5, 4 and 1 change while 3 and 2 are skipped. The skip runs only for a
        // level deeper than the toggled one.
        while (c >= 0 && GetItems(c)->GetOutlineLevel() >= inner && inner > level)
            --c;
    }
}

void TXLSColumns::ToggleGroupedAll(int32_t level) {
    // Levels do not change here: take the grouped columns first, right to left.
    std::vector<std::pair<int32_t, int32_t>> grouped;
    // SetHidden can split and join records, so the columns are noted before the first change;
    // record pointers and indices would not last through the second loop.
    for (int32_t i = FCols->Count() - 1; i >= 0; --i) {
        const TXc12Column* record = FCols->GetItems(i);
        if (record->OutlineLevel > 0)
            for (int32_t c = record->Max; c >= record->Min; --c)
                grouped.emplace_back(c, record->OutlineLevel);
    }
    for (auto [c, l] : grouped) {
        // Level 2 shows the columns of level 1 and hides those of level 2 and deeper; level 1
        // hides every grouped column.
        bool hidden = l >= level;
        GetItems(c)->SetHidden(hidden);
        // A drop in level marks the end of a group, and the column after it carries the collapsed
        // flag.
        if (c < XLS_MAXCOL && GetItems(c + 1)->GetOutlineLevel() < l)
            GetItems(c + 1)->SetCollapsedOutline(hidden);
    }
}
