// The rows of the in-memory report and the operations on a branch:
// counting, summing, numbering and sorting.
#include <algorithm>
#include <cstdio>
#include <string>

#include "report/xls/sheet.h"

namespace xls {

namespace {

void appendDecimal(UnicodeString& text, int32_t value) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", value);
    text.append(digits, digits + length);
}

} // namespace

Row::Row(uint64_t columnCount, uint64_t objectId)
    : Row(Cells(static_cast<size_t>(columnCount)), objectId) {}

Row::Row(Cells cells, uint64_t objectId) : objectId(objectId), cells(std::move(cells)) {
    set_expanded(true);
}

void Row::clear() {
    cells.clear();
    numberCell = Cell();
    countCell = Cell();
    summaryRow = nullptr;
    spacingRow = nullptr;
    color = NoColor;
}

int32_t Row::countingRows() {
    int32_t sum = 0;
    for (Row* child = firstChild(); child; child = child->nextRow())
        if (child != summaryRow && child != spacingRow) sum += child->countingRows();
    if (is_childless()) sum += 1;
    if (sum == 0) return 1;
    countCell.value.setNumber(sum);
    return sum;
}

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
        cell.borders[Cell::Top] = own.borders[Cell::Left];
    }
}

Row* Row::getOrAddSummaryRow() {
    if (summaryRow) return summaryRow;
    Row* row = new Row(cells.size(), 0);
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
    std::stable_sort(sorted.begin(), sorted.end(), less);
    if (summaryRow) sorted.push_back(summaryRow);
    if (spacingRow) sorted.push_back(spacingRow);
    remove_all_childs_links();
    for (Row* child : sorted)
        child->prev = child->next = nullptr;
    for (Row* child : sorted)
        add_last_child(child);
}

} // namespace xls
