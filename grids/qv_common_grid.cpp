// The common grid: the shared font and text element tables and hint window,
// the row items, the row rebuild, sorting by a header click and the hint
// for clipped cell texts.
#include "grids/qv_common_grid.h"

#include <QEvent>
#include <algorithm>
#include <iterator>

#include "platform/vcl/core/forms.h"
#include "platform/vcl/graphics/draw_text.h"

namespace {
// Static storage behind DefElems, so that pointer is valid before the first grid exists. The
// contents arrive with initialize_static_variables.
TEXT_ELEM shared_text_elem[DefaultTextElemCount];
} // namespace

// Counts the living common grids. The constructor and destructor create and free the shared
// objects at the change from and to zero.
int QV_common_grid::m_ref_count = 0;
QV_FONT* QV_common_grid::DefFonts = nullptr;
TEXT_ELEM* QV_common_grid::DefElems = shared_text_elem;
QV_HintWindow* QV_common_grid::m_hint = nullptr;
// The sort state is static because sort_col_proc receives just two items and has no other way to
// find its grid and column.
QV_common_grid* QV_common_grid::m_sort_grid = nullptr;
int QV_common_grid::m_sort_col_id = -1;

// --- The hint window -----------------------------------------------------------------------------

QV_HintWindow::QV_HintWindow(TComponent* owner) : THintWindow(owner) {
    SetColor(clWhite);
    SetBorder(false);
}

void QV_HintWindow::Paint() {
    if (OnPaint) {
        OnPaint(this);
        return;
    }
    TCanvas* canvas = Canvas();
    if (!canvas) return;
    const TRect client{0, 0, Width(), Height()};
    canvas->Rectangle(client);
    TRect text = client;
    // Text wider than the screen is broken into lines, other text is centred on one. DT_NOPREFIX
    // keeps an ampersand visible, as in the measuring in updateHint.
    const uint32_t flags = wrap_text ? DT_WORDBREAK | DT_EDITCONTROL
                                     : DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_EDITCONTROL;
    DrawText(canvas->Handle(), Caption(), text, flags | DT_NOPREFIX);
}

// --- Shared objects
// --------------------------------------------------------------------------------

void QV_common_grid::initialize_static_variables() {
    // Copied anew each time a first grid appears, so changes made to the shared elements end with
    // the last grid.
    std::copy(std::begin(default_text_elem), std::end(default_text_elem), shared_text_elem);
    DefFonts = new QV_FONT[DefaultFontElemCount];
    for (int i = 0; i < DefaultFontElemCount; ++i)
        SetQvFont(DefFonts, default_font_elem[i], i);
    m_hint = new QV_HintWindow(nullptr);
}

void QV_common_grid::deinitialize_static_variables() {
    delete[] DefFonts;
    // The pointers are cleared because another first grid may come later, and HintShown tests
    // m_hint for null.
    DefFonts = nullptr;
    delete m_hint;
    m_hint = nullptr;
}

QV_common_grid::QV_common_grid(TComponent* owner) : QV_column_grid(owner) {
    // The shared tables must exist before the lines below hand them to the grid. A grid that
    // already has its own tables keeps them.
    if (m_ref_count == 0) initialize_static_variables();
    ++m_ref_count;
    if (!FontTable()) SetFontTable(DefFonts);
    if (!TextElemTable()) SetTextElemTable(DefElems);
}

QV_common_grid::~QV_common_grid() {
    // Without this, a later comparison could reach the destroyed grid through the static pointer.
    if (m_sort_grid == this) m_sort_grid = nullptr;
    if (--m_ref_count == 0) deinitialize_static_variables();
}

// --- Rows and items
// ----------------------------------------------------------------------------------

int QV_common_grid::countGridRows() {
    return RowCount();
}

void QV_common_grid::ForceRedraw(bool update_view) {
    // Repainting is allowed again at the end only if it was allowed on entry, so a caller that has
    // switched it off keeps it off.
    const bool couldRepaint = CanRepaint();
    DenyRepaint();
    DontUpdateView();
    // Asked before the flags below are set, since a descendant may rebuild its rows inside this
    // call.
    const int n = countGridRows();
    // Changing the row count can move the selection and repaint. Both flags keep that quiet while
    // the rows are in between states.
    noWinEvents = true;
    skipPaint = true;
    // A grid without data keeps one empty data row.
    const int rows = std::max(n == FixedRows() ? n + 1 : n, FixedRows() + 1);
    // With one fixed row, counts of 0 and 1 both give 2 rows, and a count of 5 stays 5.
    SetRowCount(rows);
    noWinEvents = false;
    skipPaint = false;
    // If the rows shrink from 10 to 4 while row 8 is current, row 3 becomes current.
    if (Row() >= RowCount()) setRow(RowCount() - 1);
    if (update_view) UpdateView();
    if (couldRepaint) AllowRepaint();
}

void* QV_common_grid::getItem(int row) const {
    // The list is indexed by grid row, fixed rows included, so row 0 is entry 0. Rows beyond the
    // list have no item.
    if (row < 0 || size_t(row) >= item_list.size()) return nullptr;
    return item_list[size_t(row)];
}

bool QV_common_grid::initCellDrawing(int col, int row, const TRect& rect,
                                     TGridDrawState drawState) {
    if (!QV_column_grid::initCellDrawing(col, row, rect, drawState)) return false;
    if (row >= 0 && size_t(row) < item_list.size())
        cellData.tag = int64_t(reinterpret_cast<intptr_t>(item_list[size_t(row)]));
    return true;
}

bool QV_common_grid::initCellSelecting(int col, int row) {
    if (!QV_column_grid::initCellSelecting(col, row)) return false;
    selectCell.rowObject = getItem(row);
    return true;
}

// --- Sorting
// -----------------------------------------------------------------------------------------

void QV_common_grid::sort(int column_id) {
    // Without a comparison there is nothing to sort by.
    if (!OnSortCol) return;
    // SortColNumber holds a position, so the id is translated before the comparison. With position
    // 2 sorted down, a click there turns it up, while a click on position 4 sorts that column,
    // still down.
    const int pos = get_col_nr(column_id);
    if (pos == SortColNumber)
        setSortColType(SortColType == sctDown ? sctUp : sctDown);
    else
        setSortColNumber(pos);
    sort();
}

void QV_common_grid::sort() {
    m_sort_grid = this;
    // Kept as an id, because OnSortCol expects one. Descendants that do the actual sorting need
    // this state set before sort_col_proc is called.
    m_sort_col_id = get_col_id(SortColNumber);
}

int QV_common_grid::sort_col_proc(void* a, void* b) {
    QV_common_grid* grid = m_sort_grid;
    if (!grid || !grid->OnSortCol) return 0;
    const int r = grid->OnSortCol(grid, m_sort_col_id, a, b);
    // The handler compares for the downward order. For sctUp its sign is turned, so -1 becomes 1
    // and equal items stay equal.
    return grid->SortColType == sctUp ? -r : r;
}

void QV_common_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    HideHint();
    QV_column_grid::MouseDown(button, shift, x, y);
    // The inherited press comes first, because it decides whether the menu button took the click.
    if (!OnSortCol || button != mbLeft || MenuButtonDown()) return;
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col < 0 || row < 0 || row >= FixedRows()) return;
    if (Options() & goColSizing) {
        const TRect cell = CellRect(col, row);
        // These pixels belong to resizing. In a cell from 100 to 180, presses at 103 and 177 don't
        // sort, while 104 and 176 do.
        if (x - cell.Left < 4 || cell.Right - x < 4) return;
    }
    const int id = get_col_id(col);
    if (OnCanSortCol && !OnCanSortCol(this, id)) return;
    // The grid isn't painted while its rows are out of order. ForceRedraw shows the finished
    // result once.
    DenyRepaint();
    sort(id);
    AllowRepaint();
    ForceRedraw(true);
}

// --- The hint for clipped texts
// --------------------------------------------------------------------

bool QV_common_grid::HintShown() {
    return m_hint && m_hint->Active();
}

void QV_common_grid::HideHint() {
    // The window is shared, so this also closes a hint that another grid has opened.
    if (HintShown()) m_hint->ReleaseHandle();
}

void QV_common_grid::MouseMove(TShiftState shift, int x, int y) {
    updateHint(x, y);
    QV_column_grid::MouseMove(shift, x, y);
}

void QV_common_grid::updateHint(int x, int y) {
    if (!m_hint) return;
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col <= 0 || row < FixedRows()) {
        HideHint();
        return;
    }
    // While an editor is open or cells have several lines, a column must ask for the hint. Without
    // the column mechanism there is no such column, so no hint appears.
    if (getActiveEditor() || !OneLineList) {
        const QV_column* column = ColumnMechanism() ? Columns().Column(get_col_id(col)) : nullptr;
        if (!column || !column->Hint) {
            HideHint();
            return;
        }
    }
    const TRect cell = CellRect(col, row);
    // The cell is prepared as for drawing, so text and font are those the user sees. This
    // overwrites cellData, which later code in a paint must not expect to survive.
    if (!initCellDrawing(col, AdjustRowNumber(row), cell, getGridDrawState(col, row))) return;
    invokeCellDataEvent();
    cellData.UpdateFontAndColors();
    const std::u16string text = cellData.text;
    if (text.empty()) {
        HideHint();
        return;
    }
    TCanvas* canvas = measuringCanvas();
    const QV_FONT& font = getQvFont(cellData.textElem.fontIndex);
    if (font.font) {
        // The measuring canvas and the hint get the same font, otherwise the measured width would
        // not match the shown text.
        canvas->Font.Assign(*font.font);
        m_hint->Font.Assign(*font.font);
        m_hint->FontChanged();
    }
    // Measured as the cell and the hint show it: an ampersand as it is.
    TRect measured{0, 0, 0, 0};
    DrawText(canvas->Handle(), text, measured,
             DT_CALCRECT | DT_SINGLELINE | DT_EDITCONTROL | DT_NOPREFIX);
    // A fifth of the height is kept as reserve. A text rectangle of 100 by 20 holds up to 95
    // pixels without a hint, and a text of 96 brings one up.
    if (textRect.Width() - textRect.Height() / 5 > measured.Width()) {
        HideHint();
        return;
    }
    // The offsets place the hint's text over the cell's own text, so it seems to extend out of the
    // cell.
    const int dx = cellData.rect.Left + textRect.Left;
    const int dy = cellData.rect.Top + textRect.Top;
    TPoint topLeft = ClientToScreen(TPoint{measured.Left + dx - 1, measured.Top + dy - 1});
    TPoint bottomRight = ClientToScreen(TPoint{measured.Right + 5 + dx + 1, cell.Bottom - 3});
    TRect rect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
    const TRect desktop = Screen()->DesktopRect();
    if (rect.Width() > desktop.Width()) {
        // The hint spans the desktop less a pixel at each side, and its height comes from wrapping
        // the text to that width. On 1920 pixels it runs from 1 to 1919.
        rect.Left = 1;
        rect.Right = desktop.Width() - 1;
        TRect wrapped{0, 0, rect.Width(), 0};
        DrawText(canvas->Handle(), text, wrapped,
                 DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        rect.Bottom = rect.Top + wrapped.Height() + 2;
        // Set before ActivateHint, since Paint chooses its drawing flags from it.
        m_hint->wrap_text = true;
    } else {
        m_hint->wrap_text = false;
    }
    m_hint->ActivateHint(rect, text);
}

bool QV_common_grid::HandleEvent(QEvent* event) {
    // A hint must not stay on screen when the grid loses the focus. The event still goes on to the
    // inherited handling.
    if (event->type() == QEvent::FocusOut) HideHint();
    return QV_column_grid::HandleEvent(event);
}
