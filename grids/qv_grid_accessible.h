#pragma once
// QV::GridAccessible: what a screen reader hears of a column grid. The grid
// is a table (child 0, named by the grid's Id); every cell is an element
// with the child id column + row x 1000 + 1 (positions), the numbering of
// the grid's focus and selection events. A cell is named by its text; the
// first cell asked for after the current column changed also names the
// column ("Kolumna:" + header text + ":" + cell text), so the reader says
// the header once. A grid that selects whole rows has rows as elements,
// named by their cells' texts, each after a line break, a dash and a blank.
//
// The column grid makes its object when its window is made and keeps it
// bound to that window (EnableAccessibility); elements outside the grid's
// cells have empty names.
#include "controls/qv_accessible.h"

class QV_column_grid;

namespace QV {

class GridAccessible : public Accessible {
public:
    // Bound to the grid's window.
    explicit GridAccessible(QV_column_grid* grid);

    QV_column_grid* grid() const { return grid_; }
    int LastCol() const { return lastCol; }

    Accessible* create_new_instance() override;
    // Row count x 1000 + column count.
    int get_child_count() override;
    std::u16string get_name(int child) override;
    int get_role(int child) override;
    int get_state(int child) override;
    // The current cell's child id.
    int get_selection() override;

private:
    QV_column_grid* grid_;
    int lastCol = 0;
};

} // namespace QV
