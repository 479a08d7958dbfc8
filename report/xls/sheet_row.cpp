// The rows of the in-memory report and the operations on a branch:
// counting, summing, numbering and sorting.
#include <algorithm>
#include <charconv>
#include <string>

#include "report/xls/sheet.h"

namespace xls {

namespace {

void appendDecimal(UnicodeString& text, int32_t value) {
    // An int32_t needs at most 11 characters with its sign, so the buffer suffices. to_chars
    // writes no terminating zero, hence the two pointers below.
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(static_cast<const char*>(digits), static_cast<const char*>(end));
}

} // namespace

Row::Row(uint64_t columnCount, uint64_t objectId)
    : Row(Cells(static_cast<size_t>(columnCount)), objectId) {}

Row::Row(Cells cells, uint64_t objectId) : objectId(objectId), cells(std::move(cells)) {
    set_expanded(true);
}

Row* Row::stored(RowStore& store, Cells cells, uint64_t objectId) {
    Row* row = new (store.take()) Row(std::move(cells), objectId);
    // Tells operator delete that the memory belongs to the store, so that deleting the row ends
    // its life without freeing it.
    row->inStore = true;
    return row;
}

void Row::operator delete(Row* row, std::destroying_delete_t) {
    // A destroying delete gets the row still alive and runs the destructor itself; the flag is
    // read first because the row has no members after that.
    const bool inStore = row->inStore;
    row->~Row();
    if (!inStore) ::operator delete(row);
}

void Row::clear() {
    cells.clear();
    numberCell = Cell();
    countCell = Cell();
    summaryRow = nullptr;
    spacingRow = nullptr;
    color = NoColor;
}

// Counts from the bottom up. A row for which is_childless() holds adds itself, so with two plain
// rows below it gives 3. When nothing is counted the parent still gets 1, but countCell keeps what
// it had.
int32_t Row::countingRows() {
    int32_t sum = 0;
    for (Row* child = firstChild(); child; child = child->nextRow())
        if (child != summaryRow && child != spacingRow) sum += child->countingRows();
    if (is_childless()) sum += 1;
    if (sum == 0) return 1;
    countCell.value.setNumber(sum);
    return sum;
}

// Works depth first, so that a child branch has written its sum before this row reads it, from the
// child itself with summaryOnTop and otherwise from the child's summary row. The warning is
// returned separately, because a sum written over a text hides that text.
bool Row::aggregateColumn(int column, bool summaryOnTop) {
    const size_t c = static_cast<size_t>(column);
    double sum = 0;
    bool warning = false;
    // A text or a truth value cannot be summed; an empty cell counts nothing.
    const auto take = [&](Row& row) {
        if (c >= row.cells.size()) return;
        Cell& cell = row.cells[c];
        if (cell.value.type == Value::Text || cell.value.type == Value::Bool) {
            cell.warning = true;
            warning = true;
        } else if (cell.value.type == Value::Number) {
            sum += cell.value.number;
        }
    };
    for (Row* child = firstChild(); child; child = child->nextRow()) {
        if (!child->first_child) {
            take(*child);
            continue;
        }
        if (child->aggregateColumn(column, summaryOnTop)) warning = true;
        if (Row* sums = summaryOnTop ? child : child->summaryRow) take(*sums);
    }
    // The row's own value joins the sum before the sum replaces it: an own 5 with 2 and 3 below
    // becomes 10.
    if (is_childless() && c < cells.size()) {
        take(*this);
        cells[c].value.setNumber(sum);
    }
    addSummaryRow(column, sum, summaryOnTop, warning);
    return warning;
}

void Row::addSummaryRow(int column, double value, bool summaryOnTop, bool warning) {
    const size_t c = static_cast<size_t>(column);
    Row* target = summaryOnTop ? this : getOrAddSummaryRow();
    // A negative column has become a huge size_t and is dropped here too. Without summaryOnTop the
    // summary row exists by now even if it gets no sum.
    if (c >= cells.size() || c >= target->cells.size()) return;
    const Cell& own = cells[c];
    Cell& cell = target->cells[c];
    cell.value.setNumber(value);
    cell.backgroundColor = own.backgroundColor;
    if (warning)
        cell.warning = true;
    else
        cell.textColor = own.textColor;
    if (!summaryOnTop) {
        // The group row's heavy top border closes the group at the bottom.
        std::copy(std::begin(own.borders), std::end(own.borders), std::begin(cell.borders));
        cell.borders[Cell::Bottom] = own.borders[Cell::Top];
        // The copy also brought the group's top border to the top of the sum; the left border
        // takes its place there.
        cell.borders[Cell::Top] = own.borders[Cell::Left];
    }
}

Row* Row::getOrAddSummaryRow() {
    if (summaryRow) return summaryRow;
    // The tree owns its rows from here on.
    Row* row = std::make_unique<Row>(cells.size(), 0).release();
    // The spacing row stays behind the sum at the end of the children.
    if (spacingRow)
        spacingRow->add_prev(row);
    else
        add_last_child(row);
    summaryRow = row;
    return row;
}

int32_t Row::numberingRows(const UnicodeString& prefix) {
    UnicodeString number = prefix;
    number.reserve(64);
    return numberBranch(number);
}

// With "2" coming in, the children get "2.1", "2.2" and so on; with an empty number they get "1"
// and "2" without a dot. All levels share the one buffer, which is handed back as it came. Returns
// the number of rows at the ends of the branch, at least 1.
int32_t Row::numberBranch(UnicodeString& number) {
    numberCell.value.setText(number);
    const size_t length = number.size();
    if (length > 0) number += u'.';
    const size_t stem = number.size();
    int32_t index = 0, total = 0;
    for (Row* child = firstChild(); child; child = child->nextRow()) {
        if (child == summaryRow || child == spacingRow) continue;
        number.resize(stem);
        appendDecimal(number, ++index);
        total += child->numberBranch(number);
    }
    number.resize(length);
    return total == 0 ? 1 : total;
}

void Row::sortBranch(bool (*less)(Row*, Row*)) {
    if (is_childless() || !first_child) return;
    if (first_child == last_child) {
        firstChild()->sortBranch(less);
        return;
    }
    std::vector<Row*> sorted;
    for (Row* child = firstChild(); child; child = child->nextRow()) {
        if (child == summaryRow || child == spacingRow) continue;
        if (child->first_child) child->sortBranch(less);
        sorted.push_back(child);
    }
    if (sorted.empty()) return;
    // Rows that less finds equal keep their order. It must be a strict order, false for a row
    // against itself.
    std::stable_sort(sorted.begin(), sorted.end(), less);
    if (summaryRow) sorted.push_back(summaryRow);
    if (spacingRow) sorted.push_back(spacingRow);
    // The rows are relinked, not copied, so pointers to them stay good. Every old sibling link is
    // cleared before the first row is added again.
    remove_all_childs_links();
    for (Row* child : sorted)
        child->prev = child->next = nullptr;
    for (Row* child : sorted)
        add_last_child(child);
}

// The state of one completeBranch walk.
struct Row::Completion {
    const std::vector<int>& columns;
    bool summaryOnTop;
    TextBlock* texts; // where long numbers go, if anywhere
    UnicodeString number;
    // The sums and warnings of the rows on the path, one run of columns per
    // depth.
    std::vector<double> sums;
    // Both vectors use the index depth * columns.size() + i: with 3 columns, column 1 at depth 2
    // is slot 7.
    std::vector<char> warnings;

    // What a child row without children gives its parent's sum of column i
    // at depth (as aggregateColumn looks at it).
    void take(Row& row, size_t depth, size_t i) {
        const size_t c = static_cast<size_t>(columns[i]);
        if (c >= row.cells.size()) return;
        Cell& cell = row.cells[c];
        if (cell.value.type == Value::Text || cell.value.type == Value::Bool) {
            cell.warning = true;
            warnings[depth * columns.size() + i] = true;
        } else if (cell.value.type == Value::Number) {
            sums[depth * columns.size() + i] += cell.value.number;
        }
    }
};

// Does in one walk what countingRows, numberingRows with an empty prefix and an aggregateColumn
// per column do in several. The root's number is set here, since completeRow numbers only the
// children.
void Row::completeBranch(const std::vector<int>& sumColumns, bool summaryOnTop, TextBlock* texts) {
    Completion work{sumColumns, summaryOnTop, texts, UnicodeString(), {}, {}};
    work.number.reserve(64);
    numberCell.value.setText(work.number);
    completeRow(work, 0, true);
}

int32_t Row::completeRow(Completion& work, size_t depth, bool counted) {
    const size_t k = work.columns.size();
    // A deeper call can grow these vectors and move their contents, so sums and warnings are
    // reached by index and no reference is held.
    if (work.sums.size() < (depth + 1) * k) {
        work.sums.resize((depth + 1) * k);
        work.warnings.resize((depth + 1) * k);
    }
    // A sibling branch finished earlier may have left its sums at this depth.
    std::fill_n(work.sums.begin() + std::ptrdiff_t(depth * k), k, 0.0);
    std::fill_n(work.warnings.begin() + std::ptrdiff_t(depth * k), k, char(0));

    UnicodeString& number = work.number;
    const size_t length = number.size();
    if (length > 0) number += u'.';
    const size_t stem = number.size();
    int32_t index = 0, count = 0;
    for (Row* child = firstChild(); child; child = child->nextRow()) {
        // Summary and spacing rows are neither counted nor numbered.
        const bool countedChild = counted && child != summaryRow && child != spacingRow;
        if (countedChild) {
            number.resize(stem);
            appendDecimal(number, ++index);
            if (work.texts)
                child->numberCell.value.setText(number, *work.texts);
            else
                child->numberCell.value.setText(number);
        }
        if (!child->first_child) {
            if (countedChild) {
                ++count;
                // A distinct row into which nothing was folded counts itself.
                if (child->is_childless()) child->countCell.value.setNumber(1);
            }
            for (size_t i = 0; i < k; ++i)
                work.take(*child, depth, i);
            continue;
        }
        const int32_t below = child->completeRow(work, depth + 1, countedChild);
        if (countedChild) count += below;
        Row* sums = work.summaryOnTop ? child : child->summaryRow;
        for (size_t i = 0; i < k; ++i) {
            // The warning comes from the child's slot, which stays intact until the next sibling
            // branch starts. With summaryOnTop the child's cell already holds the sum and no
            // longer the text behind the warning.
            if (work.warnings[(depth + 1) * k + i]) work.warnings[depth * k + i] = true;
            if (sums) work.take(*sums, depth, i);
        }
    }
    number.resize(length);

    if (is_childless()) count += 1;
    // Branches below a summary or spacing row arrive with counted false: they are summed, but get
    // no count.
    if (counted && count != 0) countCell.value.setNumber(count);
    for (size_t i = 0; i < k; ++i) {
        const size_t c = static_cast<size_t>(work.columns[i]);
        if (is_childless() && c < cells.size()) {
            work.take(*this, depth, i);
            cells[c].value.setNumber(work.sums[depth * k + i]);
        }
        addSummaryRow(work.columns[i], work.sums[depth * k + i], work.summaryOnTop,
                      work.warnings[depth * k + i] != 0);
    }
    return count == 0 ? 1 : count;
}

} // namespace xls
