// The column grid and its layout store: writing the order, widths and hidden
// states of its columns into a stored layout, and applying a stored layout
// (columns the grid lacks dropped, columns the layout lacks added with their
// set-up values, a layout that names a column twice refused).
#include <algorithm>
#include <set>

#include "grids/grids_config.h"
#include "grids/qv_column_grid.h"

// One store shared by every column grid. While it is null, both directions of the layout transfer
// do nothing.
config::GridsConfig* QV_column_grid::GridsConfig = nullptr;

void QV_column_grid::WriteColumnsToConfig() {
    // A layout is written only for a grid with the column mechanism, an assigned store and a
    // non-empty Id. The read below has the same guard, so the two stay symmetric.
    if (!column_mechanism || !GridsConfig || Id.empty()) return;
    GridsConfig->SaveGridColumns(this);
}

void QV_column_grid::ReadColumnsFromConfig() {
    if (!column_mechanism || !GridsConfig || Id.empty()) return;
    GridsConfig->LoadGridColumns(this);
}

int QV_column_grid::getColumnIdFromString(const std::string& id) const {
    // The first match wins and the comparison is exact, including case. The result is a column id,
    // not a shown position, and -1 means the grid has no such column.
    for (int i = 0; i < columns_.Count(); ++i)
        if (columns_.Column(i)->Id == id) return i;
    return -1;
}

// The list is indexed by column id, so it stays meaningful while the order of the columns changes
// between this call and restoreColEditors.
std::vector<TWinControl*> QV_column_grid::saveColEditors() const {
    std::vector<TWinControl*> editors;
    for (int id = 0; id < ColCount(); ++id)
        editors.push_back(getColEditors(id));
    return editors;
}

void QV_column_grid::restoreColEditors(const std::vector<TWinControl*>& editors) {
    // Every position is cleared first, so that no editor is bound twice.
    for (int pos = 0; pos < ColCount(); ++pos)
        QV_editors_grid::setColEditors(pos, nullptr);
    // Bound by id here, by position in the clearing loop above. A null entry needs no call because
    // its position is already empty.
    for (int id = 0; id < ColCount() && size_t(id) < editors.size(); ++id)
        if (editors[size_t(id)]) setColEditors(id, editors[size_t(id)]);
}

void QV_column_grid::SetColumnsToGridData(config::Grid* grid) {
    if (!grid) return;
    // Stored as a flag rather than a column: true when the align column is the one the grid was
    // set up with.
    grid->AlignCol = getAlignColId() == initGrid_.AlignColId;
    grid->OneLineList = OneLineList;
    config::Columns& stored = grid->getColumns();
    stored.Clear();
    for (int pos = 0; pos < ColCount(); ++pos) {
        // Entries go out in shown order while widths and hidden states are looked up by id. With
        // the order 2, 0, 1 the first entry describes column 2.
        const int id = get_col_id(pos);
        const QV_column* column = columns_.Column(id);
        config::Column* entry = stored.Add();
        // A position without a column object is named by its id as decimal text.
        entry->Id = column ? column->Id : std::to_string(id);
        entry->Width = size_t(id) < col_widths.size() ? col_widths[size_t(id)] : 0;
        entry->Hidden = getColHidden(id);
    }
}

void QV_column_grid::addMissingColumns(config::Grid* grid) {
    if (!grid) return;
    config::Columns& stored = grid->getColumns();
    for (int id = 0; id < columns_.Count(); ++id) {
        const QV_column* column = columns_.Column(id);
        if (stored.findColumnById(column->Id)) continue;
        // A missing column goes to the place of its own id, or to the end of a shorter list. With
        // "C", "A" stored for columns A, B, C, D, B is inserted at 1 and D at 3, giving C, B, A,
        // D.
        config::Column* entry = stored.Insert(std::min(id, stored.Count()));
        entry->Id = column->Id;
        entry->Width = column->Width;
        entry->Hidden = column->Hidden;
    }
}

// Returns false without touching the grid's columns when the layout can't be applied. Positions,
// widths and editors change only after the last refusal.
bool QV_column_grid::SetColumnsFromGridData(config::Grid* grid) {
    if (!grid || !column_mechanism || ColCount() != columns_.Count()) return false;
    if (grid->getColumns().Count() > config::MaxGridLayoutColumns) return false;

    // The layout is reconciled on a copy and checked before anything changes.
    config::Grid layout(nullptr);
    layout.Assign(*grid);
    config::Columns& stored = layout.getColumns();
    if (stored.Count() != ColCount()) addMissingColumns(&layout);
    std::vector<int> ids;
    std::set<int> seen;
    for (int k = 0; k < stored.Count();) {
        const int id = getColumnIdFromString(stored.getColumn(k)->Id);
        if (id < 0) {
            // After a deletion the next entry moves to k, so k advances only past entries that are
            // kept.
            stored.Delete(k);
            continue;
        }
        if (!seen.insert(id).second) return false; // a column named twice
        ids.push_back(id);
        ++k;
    }
    // Unknown names are gone and repeated ones refused, so an equal count proves that ids holds
    // each column once. The index writes below rely on that.
    if (int(ids.size()) != ColCount()) return false;
    // The caller's layout receives the reconciled list too.
    grid->setColumns(stored);

    const bool valid = ValidData();
    DontUpdateView();
    const std::vector<TWinControl*> editors = saveColEditors();
    // The sort column is remembered by id, because its position may be different after the
    // reordering.
    const int sortId = getSortColId();
    std::vector<bool> wasHidden(size_t(ColCount()), false);
    for (int id = 0; id < ColCount(); ++id)
        wasHidden[size_t(id)] = getColHidden(id);
    setAlignColId(-1);

    const std::string alignText = std::to_string(initGrid_.AlignColId);
    for (int k = 0; k < ColCount(); ++k) {
        const int id = ids[size_t(k)];
        // The two tables are inverses: col_ids maps position to id, col_nrs maps id to position.
        // For ids 2, 0, 1, col_nrs becomes 1, 2, 0. Both are complete before the next loop sets
        // widths.
        col_ids[size_t(k)] = id;
        col_nrs[size_t(id)] = k;
    }
    for (int k = 0; k < ColCount(); ++k) {
        const int id = ids[size_t(k)];
        const config::Column* entry = stored.getColumn(k);
        if (layout.AlignCol && entry->Id == alignText) {
            // The align column keeps its own width and state.
            SetColWidths(k, wasHidden[size_t(id)] ? -1 : std::max(0, col_widths[size_t(id)]));
            continue;
        }
        // A stored width is forced into 0 to 32767, so -5 becomes 0. Hiding is set separately from
        // the stored flag.
        set_width(id, std::clamp(entry->Width, 0, 32767));
        setColHidden(id, entry->Hidden);
    }
    setSortColNumber(get_col_nr(sortId));
    setAlignColId(layout.AlignCol ? initGrid_.AlignColId : -1);
    setOneLineList(layout.OneLineList);
    // The editors follow their columns, which needs the new position tables to be in place.
    restoreColEditors(editors);
    setFixedCols(fixedColsStored_);
    if (valid) UpdateView();
    return true;
}
