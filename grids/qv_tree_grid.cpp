// The tree grid: rows from the tree, the node <-> row maps, expanding and
// collapsing, selecting a node, the tree column, checks in the nodes and
// sorting the nodes.
#include "grids/qv_tree_grid.h"

#include <algorithm>

#include "base/localization.h"
#include "controls/cmpt_common.h"

namespace {

// The node sort passes pointers to the node pointers, so one level is taken off before the grid's
// own column comparison is called.
int tree_grid_compare(Smp_Node** a, Smp_Node** b) {
    return QV_common_grid::sort_col_proc(*a, *b);
}

} // namespace

QV_tree_grid::QV_tree_grid(TComponent* owner) : QV_common_grid(owner) {
    // The separator is kept with the two commands, so that init_grid can hide the three together
    // when the grid has no tree.
    treeItems_.push_back(addMenuItem(u"-", -1, nullptr));
    treeItems_.push_back(addMenuItem(GetLocalizationText(TextId::grid_expand_all), 4,
                                     [this](TObject*) { expandCollapseOnClick(true); }));
    treeItems_.push_back(addMenuItem(GetLocalizationText(TextId::grid_collapse_all), 5,
                                     [this](TObject*) { expandCollapseOnClick(false); }));
}

QV_tree_grid::~QV_tree_grid() {
    roots.clear();
    node_rows.clear();
    // item_list is not a member of this class but of a base, which is destroyed later. Emptying it
    // here leaves the base's own clean-up no pointers to nodes.
    item_list.clear();
}

// --- Set-up --------------------------------------------------------------------------------------

void QV_tree_grid::init_grid(const INIT_GRID* record, const GRID_COLUMN* columns, Smp_Node* root) {
    if (!record) return;
    // The columns have to be in place before updateRealTreeColId asks which of them are hidden.
    // The root comes after both, as setting it rebuilds the rows.
    QV_column_grid::init_grid(record, columns);
    treeColId_ = record->TreeColId;
    updateRealTreeColId();
    setRoot(root);
    for (TMenuItem* item : treeItems_)
        item->Visible = root != nullptr;
}

void QV_tree_grid::setRoot(Smp_Node* root) {
    // roots holds one entry even for a null root. getRoot then returns null and countGridRows
    // passes over the entry, which leaves no node rows.
    roots.assign(1, root);
    ForceRedraw(true);
}

void QV_tree_grid::setRootCount(int value) {
    if (value == rootCount_) return;
    rootCount_ = value;
    ForceRedraw(true);
}

void QV_tree_grid::setTreeLines(TreeLinesType value) {
    if (value == treeLines_) return;
    treeLines_ = value;
    // The line style changes the look but not the rows, so a repaint is enough; setRootCount has
    // to rebuild them.
    Invalidate();
}

void QV_tree_grid::setTreeColumnId(int id) {
    if (id == treeColId_) return;
    treeColId_ = id;
    updateRealTreeColId();
    Invalidate();
}

void QV_tree_grid::updateRealTreeColId() {
    tree_col = getColHidden(treeColId_) ? GetFirstVisibleColId(treeColId_) : treeColId_;
}

void QV_tree_grid::ColWidthsChanged() {
    QV_common_grid::ColWidthsChanged();
    // Worked out again once the base has taken in the new widths, in case the tree column was
    // hidden or shown along with them.
    updateRealTreeColId();
}

// --- Rows from the tree
// ------------------------------------------------------------------------------

int QV_tree_grid::countGridRows() {
    int rows = FixedRows();
    // The fixed rows take the first places with null nodes, so that an index in item_list is the
    // grid's row number. With one fixed row the first node is item_list[1] and node_rows gives 1
    // for it. The loop below must add to both together to keep that true.
    item_list.assign(size_t(rows), nullptr);
    node_rows.clear();
    int shown = 0;
    for (Smp_Node* r : roots) {
        Smp_Node* p = r;
        // A hidden node at the start has to be stepped over here, since get_next_visible is first
        // called from the node the walk begins at.
        while (p && p->is_hidden())
            p = p->next;
        if (!p) continue;
        const uint16_t level0 = r->level;
        while (p && p->level >= level0) {
            // The limit is tested when the next root-level node comes up, so the last one shown
            // keeps its children. With a limit of 2, the walk ends at the first root-level node
            // after two have been counted; those OnNodeCount left out do not count.
            if (rootCount_ != 0 && p->level == level0 && shown >= rootCount_) break;
            bool count = true;
            if (OnNodeCount) OnNodeCount(this, p, count);
            if (count) {
                if (p->level == level0) ++shown;
                node_rows[p] = rows;
                item_list.push_back(p);
                ++rows;
            }
            p = p->get_next_visible();
        }
    }
    if (AdditionalsRows > 0) {
        // The additional rows go at the end with null nodes, so code that takes a row's node must
        // expect null there as well as in the fixed rows.
        item_list.resize(item_list.size() + size_t(AdditionalsRows), nullptr);
        rows += AdditionalsRows;
    }
    return rows;
}

Smp_Node* QV_tree_grid::getNode(int row) {
    return static_cast<Smp_Node*>(getItem(AdjustRowNumber(row)));
}

int QV_tree_grid::getRowFromNodesMap(Smp_Node* node) const {
    const auto found = node_rows.find(node);
    return found == node_rows.end() ? -1 : found->second;
}

int QV_tree_grid::GetNodeOffset(Smp_Node* node, bool with_sign) const {
    const Smp_Node* root = getRoot();
    if (!node || !root) return 0;
    // The depth is measured from the root's level, so a root taken from deep inside a larger tree
    // still starts at the left edge.
    return ::GetNodeOffset(node, root->level, with_sign);
}

// --- Expanding and collapsing
// -----------------------------------------------------------------------

void QV_tree_grid::expandWithEvent(Smp_Node* node, bool expand) {
    // This changes the node's state but does not rebuild the rows. Callers follow with
    // ForceRedraw, once for a whole batch of nodes.
    if (!node) return;
    if (OnExpandCollapse) expand = OnExpandCollapse(this, node, expand);
    node->set_expanded(expand);
}

// Walks the nodes that follow in order and stops at the first one that is not deeper than the
// start. From a node of level 2, followers of levels 3, 4 and 3 are handled and the next one of
// level 2 ends the walk. Nodes without children are passed over, so the owner gets no event for
// them.
void QV_tree_grid::ChangeNodeState(Smp_Node* node, bool expand) {
    if (!node) return;
    const uint16_t level = node->level;
    for (Smp_Node* n = node; n; n = n->get_next()) {
        if (n != node && n->level <= level) break;
        if (n->first_child && !n->is_childless()) expandWithEvent(n, expand);
    }
}

void QV_tree_grid::change_all_state(bool expand) {
    for (Smp_Node* n = getRoot(); n; n = n->next)
        ChangeNodeState(n, expand);
    ForceRedraw(true);
}

void QV_tree_grid::expandCollapseOnClick(bool expand) {
    change_all_state(expand);
}

// Goes up from the node or its parent to the top. True means that some collapsed node was put
// through expandWithEvent, which tells select_node to rebuild the rows; the owner's handler may
// still have kept it collapsed.
bool QV_tree_grid::expandParentNodes(Smp_Node* node, bool include_node) {
    if (!node) return false;
    bool expanded = false;
    for (Smp_Node* p = include_node ? node : node->parent; p; p = p->parent) {
        if (!p->is_expanded()) {
            expandWithEvent(p, true);
            expanded = true;
        }
    }
    return expanded;
}

// Selects the node's row, opening branches first where needed. The result tells whether something
// was to be expanded, not whether a row was selected: a node already in the rows and not to be
// expanded is selected and gives false.
bool QV_tree_grid::select_node(Smp_Node* node, bool expand_node) {
    if (!node) return false;
    const bool skipped = skipPaint;
    // Painting is held back while rows and selection are out of step. The earlier value is put
    // back at the end, so a caller that had set skipPaint itself keeps it.
    skipPaint = true;
    bool result = false;
    int row = getRowFromNodesMap(node);
    if (row == -1) {
        if (expandParentNodes(node, expand_node)) {
            ForceRedraw(true);
            // The rebuild renumbers the rows, so the row is looked up again. It can still be -1,
            // for instance when OnNodeCount leaves the node out, and then the selection stays as
            // it was.
            row = getRowFromNodesMap(node);
            result = true;
            if (row != -1) SelectRow(row);
        }
    } else if (expand_node && !node->is_expanded()) {
        expandWithEvent(node, true);
        ForceRedraw(true);
        row = getRowFromNodesMap(node);
        if (row != -1) SelectRow(row);
        result = true;
    } else {
        SelectRow(row);
    }
    skipPaint = skipped;
    Invalidate();
    return result;
}

// --- Checks
// ------------------------------------------------------------------------------------------

bool QV_tree_grid::checkRow(int row, bool checked) {
    const bool result = QV_common_grid::checkRow(row, checked);
    // The check is stored in the node as well as in the base, because get_checks asks the node
    // first. Rows without a node rely on the base alone.
    if (Smp_Node* node = static_cast<Smp_Node*>(getItem(row))) node->set_checked(checked);
    return result;
}

bool QV_tree_grid::get_checks(int row) {
    if (!UseChecks()) return false;
    if (Smp_Node* node = static_cast<Smp_Node*>(getItem(row))) return node->is_checked();
    return getChecks(row);
}

// --- Sorting
// -------------------------------------------------------------------------------------------

void QV_tree_grid::sort() {
    QV_common_grid::sort();
    Smp_Node* root = getRoot();
    // Without a comparison the nodes keep their order.
    if (!root || !OnSortCol) return;
    // A root that belongs to a tree has the whole tree sorted, otherwise its own branch is sorted.
    // This reorders the nodes; item_list and node_rows take up the new order when countGridRows
    // next runs.
    if (root->tree)
        root->tree->sort(tree_grid_compare);
    else
        root->sort_branch(tree_grid_compare, true);
}

// --- The tree column
// --------------------------------------------------------------------------------------

bool QV_tree_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) {
    if (!QV_common_grid::initCellDrawing(col, row, rect, drawState)) return false;
    // The mark is set after the base has prepared the cell. The text offset and the tree lines
    // depend on it, and MouseDown looks for it in the cell's state.
    if (get_col_id(col) == tree_col) cellData.AddStateFlag(GCS_TREE);
    return true;
}

Smp_Node* QV_tree_grid::cellNode() {
    // The tag was the row's node before the owner's handler ran; the handler
    // may have rebuilt the rows (and freed that node), so the node is taken
    // from the rows as they stand now.
    if (cellData.tag == 0) return nullptr;
    return static_cast<Smp_Node*>(getItem(cellData.row));
}

void QV_tree_grid::invokeCellDataEvent() {
    QV_common_grid::invokeCellDataEvent();
    // The indent is added after the owner's handler has run, so it is based on the rows that
    // handler left behind.
    offsetTextRect();
}

void QV_tree_grid::offsetTextRect() {
    if (!(cellData.stateFlags & GCS_TREE)) return;
    // The left edge alone moves, so the text loses the width of the indent and still ends at the
    // same place.
    if (Smp_Node* node = cellNode()) textRect.Left += GetNodeOffset(node, true);
}

void QV_tree_grid::drawCellBackground() {
    QV_common_grid::drawCellBackground();
    if (!(cellData.stateFlags & GCS_TREE)) return;
    Smp_Node* node = static_cast<Smp_Node*>(getItem(cellData.row));
    if (!node) return;
    Smp_Node* next = static_cast<Smp_Node*>(getItem(cellData.row + 1));
    // The lines go over the finished background and under the text, which drawCell draws later.
    DrawTreeStructure(bitmap().Canvas()->Handle(), bitmapRect, node, next, getRoot(),
                      rootCount_ == 1, 0, treeLines_ == tlGray);
}

void QV_tree_grid::setEditorRect(TRect rect) {
    if (get_col_id(editCol_) == tree_col) {
        // The editor follows the indent of the current node but starts 2 pixels before the text:
        // an offset of 36 moves its left edge by 34.
        if (Smp_Node* node = get_current_node()) rect.Left += GetNodeOffset(node, true) - 2;
    }
    QV_common_grid::setEditorRect(rect);
}

// --- Mouse and keys
// ----------------------------------------------------------------------------------------

void QV_tree_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        if (col >= 0 && row >= 0) {
            const uint32_t state = GetCellState(col, row);
            Smp_Node* node = getNode(row);
            if ((state & GCS_TREE) && node && node->first_child) {
                const int x0 = CellRect(col, row).Left + GetNodeOffset(node, true);
                // The sign lies in the 17 pixels before the text. With the cell at 100 and an
                // offset of 36, x0 is 136 and a click from 119 to 135 hits it.
                if (x > x0 - 18 && x < x0) {
                    if (!node->is_childless()) expandWithEvent(node, !node->is_expanded());
                    // The handler runs after the change, and for a childless node too. Its result
                    // is set directly, without another OnExpandCollapse, so it has the last word.
                    if (OnTreeSignClick)
                        node->set_expanded(OnTreeSignClick(this, node, node->is_expanded()));
                    // The base sees the click when it lands on a cell other than the current one.
                    // The rows are rebuilt further down, after that, so that x and y still fit the
                    // rows that were clicked.
                    if (col != Col() || row != Row())
                        QV_common_grid::MouseDown(mbLeft, shift, x, y);
                    setRow(row);
                    ForceRedraw(true);
                    return;
                }
            }
        }
    }
    QV_common_grid::MouseDown(button, shift, x, y);
}

void QV_tree_grid::KeyDown(WORD& key, TShiftState shift) {
    // KeyPress is given no shift state, so it is remembered here for the character that follows.
    lastKeyShift_ = shift;
    if ((shift & ssShift) && (key == VK_RIGHT || key == VK_LEFT || key == VK_SPACE)) {
        if (Smp_Node* node = get_current_node()) {
            const bool expand = key == VK_RIGHT  ? true
                                : key == VK_LEFT ? false
                                                 : !node->is_expanded();
            expandWithEvent(node, expand);
            ForceRedraw(true);
            // Zero marks the key as used. Without a current node the key goes on to the base
            // instead.
            key = 0;
            return;
        }
    }
    QV_common_grid::KeyDown(key, shift);
}

void QV_tree_grid::KeyPress(char16_t& key) {
    // Shift+Space has been dealt with as a command in KeyDown, so its character is dropped here
    // and does not reach the base as typed text.
    if (key == u' ' && (lastKeyShift_ & ssShift)) {
        key = 0;
        return;
    }
    QV_common_grid::KeyPress(key);
}
