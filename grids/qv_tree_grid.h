#pragma once
// QV_tree_grid: the last step of the grid chain and the grid of every
// plug-in window. Its data rows are the shown nodes of a tree of Smp_Node:
// the root and the nodes after it in pre-order, descending only into
// expanded nodes and skipping hidden ones. One column (the tree column)
// draws tree lines and an expand/collapse sign and indents its text by the
// node's depth.
//
// - Rows from the tree: every ForceRedraw rebuilds the row -> node list and
//   the node -> row map together, and setRoot rebuilds them at once, so a
//   window that clears the root (setRoot(nullptr)) before it frees its
//   nodes leaves the grid holding no pointer to them. Cell texts and drawing
//   take the node of a row from the rows as they stand when it is used,
//   even when the owner rebuilt them from within its cell-data handler.
// - Expanding and collapsing: a click on the sign, Shift+Right, Shift+Left
//   and Shift+Space on the current row, the header menu's expand-all and
//   collapse-all, and select_node; each goes through OnExpandCollapse.
// - Row checks are kept in the nodes.
// - Sorting by a header click sorts the children of the nodes (the roots
//   of an Smp_Tree keep their order) through the grid's OnSortCol.
#include <unordered_map>
#include <vector>

#include "base/smp_tree.h"
#include "grids/qv_common_grid.h"

enum TreeLinesType { tlSilver, tlGray };

using TTreeNodeCountEvent = std::function<void(TObject* sender, Smp_Node* node, bool& count)>;
using TNodeExpandCollapseEvent = std::function<bool(TObject* sender, Smp_Node* node, bool expand)>;

class QV_tree_grid : public QV_common_grid {
public:
    explicit QV_tree_grid(TComponent* owner);
    ~QV_tree_grid() override;

    // --- Properties and events --------------------------------------------------------
    // At most this many nodes of the root level are shown; 0 shows all.
    int RootCount() const { return rootCount_; }
    void setRootCount(int value);
    TreeLinesType TreeLines() const { return treeLines_; }
    void setTreeLines(TreeLinesType value);
    // May leave a node out of the rows (its shown children stay).
    TTreeNodeCountEvent OnNodeCount;
    // After a click on the sign; its result is the node's expanded state.
    TNodeExpandCollapseEvent OnTreeSignClick;
    // Before every expand or collapse; its result is the state applied.
    TNodeExpandCollapseEvent OnExpandCollapse;

    // --- Set-up and nodes ---------------------------------------------------------------
    void init_grid(const INIT_GRID* record, const GRID_COLUMN* columns, Smp_Node* root);
    using QV_column_grid::init_grid;
    void setRoot(Smp_Node* root);
    Smp_Node* getRoot() const { return roots.empty() ? nullptr : roots.front(); }
    // The node of a row (the adjusted row), null for none.
    Smp_Node* getNode(int row);
    Smp_Node* get_current_node() { return static_cast<Smp_Node*>(getItem(Row())); }
    // -1 when the node is not shown.
    int getRowFromNodesMap(Smp_Node* node) const;
    bool select_node(Smp_Node* node, bool expand_node);
    int GetNodeOffset(Smp_Node* node, bool with_sign) const;

    void expandWithEvent(Smp_Node* node, bool expand);
    void ChangeNodeState(Smp_Node* node, bool expand);
    void change_all_state(bool expand);
    bool expandParentNodes(Smp_Node* node, bool include_node);

    bool checkRow(int row, bool checked) override;
    virtual bool get_checks(int row);

    void setTreeColumnId(int id);
    int TreeColId() const { return treeColId_; }
    // The column that carries the tree: TreeColId, or the first shown
    // column after it when it is hidden.
    int RealTreeColId() const { return tree_col; }

    // --- Overridden hooks -------------------------------------------------------------
    int countGridRows() override;
    void sort() override;
    using QV_common_grid::sort;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;
    void ColWidthsChanged() override;
    void setEditorRect(TRect rect) override;

protected:
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    void drawCellBackground() override;
    void invokeCellDataEvent() override;

private:
    void updateRealTreeColId();
    void offsetTextRect();
    // The node of the cell being prepared, from the rows as they stand now.
    Smp_Node* cellNode();
    void expandCollapseOnClick(bool expand);

    std::vector<Smp_Node*> roots;
    std::unordered_map<Smp_Node*, int> node_rows;
    int treeColId_ = 1;
    int tree_col = 1;
    int rootCount_ = 0;
    TreeLinesType treeLines_ = tlSilver;
    TShiftState lastKeyShift_ = 0;
    std::vector<TMenuItem*> treeItems_;
};
