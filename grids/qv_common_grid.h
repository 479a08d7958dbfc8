#pragma once
// QV_common_grid: a column grid with what every list of the plug-in relies
// on: a row item per grid row (a pointer descendants fill; the tree grid
// puts its nodes there), a rebuild of the row count (ForceRedraw) that asks
// the virtual countGridRows, sorting by a click on a column header through
// a comparison event, and one hint window shared by all grids that shows
// the whole text of a cell whose text is clipped.
//
// - ForceRedraw keeps one empty data row when there is no data, and moves
//   the current row back onto the last row when the rows shrank.
// - A header click sorts only while OnSortCol is assigned; a second click
//   on the sorted column reverses the direction, a click on another column
//   keeps the direction. Presses in a header cell's sizing zone (4 pixels
//   from its edges, with column sizing on) do not sort.
// - The hint shows for a cell whose one-line text does not fit its text
//   rectangle less a fifth of its height; in one-line lists for every
//   column, otherwise (and while an editor is open) only for columns whose
//   Hint is set. Never in column 0 or in fixed rows.
// - The default font table (12 fonts of default_font_elem), the default
//   text elements and the hint window live from the first common grid's
//   construction to the last one's destruction.
#include <functional>
#include <vector>

#include "grids/qv_column_grid.h"
#include "platform/vcl/controls/hint_window.h"

// The hint window of the clipped texts: white, without the window's border.
class QV_HintWindow : public THintWindow {
public:
    explicit QV_HintWindow(TComponent* owner);
    // Paints instead of the default when set (nothing sets it).
    std::function<void(QV_HintWindow* sender)> OnPaint;
    // The text is word-wrapped (it was wider than the screen).
    bool wrap_text = false;
    void Paint() override;
};

// Negative, zero or positive for a before, equal to or after b (shown
// order sctDown).
using TSortColEvent = std::function<int(TObject* sender, int colId, void* a, void* b)>;
using TCanSortColEvent = std::function<bool(TObject* sender, int colId)>;

class QV_common_grid : public QV_column_grid {
public:
    // --- Class-wide objects -------------------------------------------------------------
    static int m_ref_count;
    static QV_FONT* DefFonts;
    // The text elements every grid is given that has none of its own: a
    // copy of default_text_elem made with the first grid, which the design
    // after the host's theme recolours.
    static TEXT_ELEM* DefElems;
    static QV_HintWindow* m_hint;
    static QV_common_grid* m_sort_grid;
    static int m_sort_col_id;
    static void initialize_static_variables();
    static void deinitialize_static_variables();

    explicit QV_common_grid(TComponent* owner);
    ~QV_common_grid() override;

    // Rows without an item after the counted ones.
    int AdditionalsRows = 0;
    TSortColEvent OnSortCol;
    TCanSortColEvent OnCanSortCol;

    // The number of rows the grid should have: here its row count;
    // descendants rebuild their rows here.
    virtual int countGridRows();
    // Rebuilds the row count from countGridRows.
    void ForceRedraw(bool update_view = true);
    // The item of a row, null outside the list.
    void* getItem(int row) const;
    int ItemCount() const { return int(item_list.size()); }

    // Chooses the sort column and direction, then sort(). Nothing without
    // OnSortCol.
    virtual void sort(int column_id);
    // Sorts by the current sort column: here only the shared sort state.
    virtual void sort();
    // The comparison handed to node and list sorting: OnSortCol of the grid
    // being sorted, reversed for sctUp; 0 without a handler.
    static int sort_col_proc(void* a, void* b);

    // The shared hint window is shown (for this or another grid).
    static bool HintShown();
    void HideHint();

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    bool HandleEvent(QEvent* event) override;

protected:
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    bool initCellSelecting(int col, int row) override;
    // Shows or hides the hint for the cell under a point.
    void updateHint(int x, int y);

    std::vector<void*> item_list;
};
