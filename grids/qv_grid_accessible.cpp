// What a screen reader hears of a column grid.
#include "grids/qv_grid_accessible.h"

#include "grids/qv_column_grid.h"

namespace QV {

namespace {

std::u16string trim_blanks(const std::u16string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

GridAccessible::GridAccessible(QV_column_grid* grid) : grid_(grid) {
    set_handle(grid ? grid->Widget() : nullptr);
}

// The new object serves the same grid but starts with its own lastCol of 0, so it tracks column
// changes separately.
Accessible* GridAccessible::create_new_instance() {
    return new GridAccessible(grid_);
}

int GridAccessible::get_child_count() {
    // This is a bound on the ids, not a tally of cells: 3 rows of 4 columns give 3004, while the
    // last cell's id is 2004.
    return grid_ ? grid_->RowCount() * 1000 + grid_->getColCount() : 0;
}

std::u16string GridAccessible::get_name(int child) {
    if (!grid_) return {};
    if (child == CHILDID_SELF) return grid_->Id;
    // Ids start at 1 because 0 is the grid itself, so one is taken off first: 2004 gives row 2
    // and, below, column 3.
    const int row = (child - 1) / 1000;
    if (row < 0 || row >= grid_->RowCount()) return {};
    // In this mode the column part of the id is ignored, so every id within a row yields the same
    // name.
    if (grid_->Options() & goRowSelect) {
        std::u16string name;
        for (int col = 0; col < grid_->getColCount(); ++col)
            name += u"\n- " + grid_->GetCellText(col, row);
        return name;
    }
    const int col = (child - 1) % 1000;
    if (col >= grid_->getColCount()) return {};
    std::u16string name = grid_->GetCellText(col, row);
    // The test looks at the grid's current column, while the header comes from the column asked
    // for. The new column is remembered even when its header is blank.
    if (lastCol != grid_->Col()) {
        lastCol = grid_->Col();
        const std::u16string header = trim_blanks(grid_->GetCellText(col, 0));
        if (!header.empty()) name = u"Kolumna:" + header + u":" + name;
    }
    return name;
}

int GridAccessible::get_role(int child) {
    if (child == CHILDID_SELF) return ROLE_SYSTEM_TABLE;
    return grid_ && (grid_->Options() & goRowSelect) ? ROLE_SYSTEM_ROW : ROLE_SYSTEM_CELL;
}

int GridAccessible::get_state(int child) {
    int state = int(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
    if (grid_ && child == get_selection() && grid_->Focused()) state |= int(STATE_SYSTEM_FOCUSED);
    return state;
}

int GridAccessible::get_selection() {
    return grid_ ? grid_->Row() * 1000 + grid_->Col() + 1 : 0;
}

} // namespace QV
