// The tree grid on the offscreen platform: rows from the tree (hidden first
// nodes, RootCount, OnNodeCount, an empty root), the sign's click bounds,
// Shift+Right/Left/Space, selecting a node inside collapsed ancestors,
// sorting the nodes by header clicks, the tree column moving past a hidden
// one, checks kept in the nodes, and a window rebuilding its tree from its
// cell-data handler while the grid paints.
#include "grids/qv_tree_grid.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "controls/qv_line_edit.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_grid.h"

namespace qv_tree_grid_test {

// Adds a name to Smp_Node, which the tests use as the row's text. Nodes read back from the grid
// are cast to this type with static_cast and no check, so each node put in a tested tree must be a
// NamedNode.
struct NamedNode : Smp_Node {
    explicit NamedNode(std::u16string name) : name(std::move(name)) {}
    std::u16string name;
};

// The new node goes behind the parent's existing children, so calls made in order give rows in
// order. The pointer returned is only a handle: the node belongs to the tree and is freed with its
// branch.
NamedNode* add(Smp_Node* parent, const char16_t* name, bool expanded = false) {
    auto* node = new NamedNode(name);
    node->set_expanded(expanded);
    parent->add_last_child(node);
    return node;
}

// Adds at the end of the chain whichever sibling is passed: sibling(a, B) and then sibling(a, C)
// give A, B, C, not A, C, B.
NamedNode* sibling(Smp_Node* before, const char16_t* name, bool expanded = false) {
    auto* node = new NamedNode(name);
    node->set_expanded(expanded);
    before->get_last_sibling()->add_next(node);
    return node;
}

// A forest: A (expanded) { A1 (expanded) { A1a, A1b }, A2 }, B, C { C1 { C1a } }.
struct Forest {
    // Only A and A1 are expanded, so seven nodes are shown at first: A, A1, A1a, A1b, A2, B and C.
    // C1 and C1a exist but sit below a collapsed C.
    Forest() {
        a = new NamedNode(u"A");
        a->set_expanded(true);
        a1 = add(a, u"A1", true);
        add(a1, u"A1a");
        add(a1, u"A1b");
        add(a, u"A2");
        b = sibling(a, u"B");
        c = sibling(a, u"C");
        c1 = add(c, u"C1");
        c1a = add(c1, u"C1a");
    }
    ~Forest() {
        // The roots are siblings: each goes with its branch.
        std::vector<Smp_Node*> roots;
        // The roots are gathered before the first delete, because reading next from a freed node
        // would be invalid. Roots that a test appends later, such as D and E, are found here too.
        for (Smp_Node* n = a; n; n = n->next)
            roots.push_back(n);
        for (Smp_Node* n : roots) {
            // Each root is cut from its neighbours before it goes, so that no root still waiting
            // in the list stays linked to a freed one.
            n->remove_prev_next_links();
            delete n;
        }
    }
    // Handles to the nodes the tests name most. They do not follow the tree's changes, so one must
    // not be used after its node is deleted.
    NamedNode *a, *a1, *b, *c, *c1, *c1a;
};

const INIT_GRID kInit = {3, 2, -1, 1, 1, "Tree", 1, false};
// A column's index in this table is the id the tests use: 0 for the checks, 1 for the names and
// the tree, 2 for the values.
const GRID_COLUMN kColumns[] = {{"Check", u"", nullptr, 20, false},
                                {"Name", u"Name", nullptr, 150, false},
                                {"Value", u"Value", nullptr, 80, false}};

// Joins the grid of the base class with a forest of its own. Tests change the nodes directly and
// then compare rows() with the names expected.
struct TreeOwner : owner_grid::OwnerGridOf<QV_tree_grid> {
    TreeOwner() : OwnerGridOf(1, 1, 400, 300) {
        // The header and rows past the nodes have no item, hence the null check. Set before
        // init_grid, so cells asked for from then on already find their text.
        style = [this](GridCellData& d) {
            if (auto* n = static_cast<NamedNode*>(grid.getItem(d.row)); n && d.colId == 1)
                d.text = n->name;
        };
        grid.init_grid(&kInit, kColumns, forest.a);
        Focus();
    }
    // The forest is a member of this class and the grid one of the base, so the nodes are freed
    // first. The grid therefore has to let go of them here, before either is destroyed.
    ~TreeOwner() { grid.setRoot(nullptr); }
    // Lists the data rows from top to bottom, skipping the fixed header. A row without a node
    // becomes "-", which keeps empty rows visible in the comparison.
    std::vector<std::u16string> rows() {
        std::vector<std::u16string> names;
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
            auto* n = static_cast<NamedNode*>(grid.getNode(r));
            names.push_back(n ? n->name : u"-");
        }
        return names;
    }
    // Runs the pending events after the key, so that whatever it set going is done before the test
    // looks at the result.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        x_keys::click(grid.ScrollArea(), k, mods);
        QApplication::processEvents();
    }
    Forest forest;
};

using Names = std::vector<std::u16string>;

TEST(QvTreeGridTest, RowsAreTheShownNodesInPreOrder) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A1", u"A1a", u"A1b", u"A2", u"B", u"C"}));
    // Row 0 is the header. For the others the node-to-row map must be the exact inverse of
    // getNode.
    for (int r = 1; r < grid.RowCount(); ++r)
        EXPECT_EQ(grid.getRowFromNodesMap(grid.getNode(r)), r);
    // C1 lies below the collapsed C, so it has no row and the map answers -1.
    EXPECT_EQ(grid.getRowFromNodesMap(owner.forest.c1), -1);
    EXPECT_EQ(grid.getRoot(), owner.forest.a);
    // Hidden first nodes: the rows start with the first shown sibling.
    owner.forest.a->set_hidden(true);
    // Hiding changes just the node; the rows are rebuilt here before they are read. A takes its
    // whole branch with it, although A1 and the rest are not hidden themselves.
    grid.ForceRedraw(true);
    EXPECT_EQ(owner.rows(), (Names{u"B", u"C"}));
    owner.forest.a->set_hidden(false);
    // A refused node leaves its shown children.
    grid.OnNodeCount = [](TObject*, Smp_Node* node, bool& count) {
        count = static_cast<NamedNode*>(node)->name != u"A1";
    };
    grid.ForceRedraw(true);
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A1a", u"A1b", u"A2", u"B", u"C"}));
    // No redraw here: the one after AdditionalsRows is set picks up both changes, which is why A1
    // is back in the last list.
    grid.OnNodeCount = nullptr;
    // Rows without an item after the nodes.
    grid.AdditionalsRows = 2;
    grid.ForceRedraw(true);
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A1", u"A1a", u"A1b", u"A2", u"B", u"C", u"-", u"-"}));
}

TEST(QvTreeGridTest, RootCountLimitsTheTopLevelNodes) {
    TreeOwner owner;
    sibling(owner.forest.a, u"D");
    sibling(owner.forest.a, u"E");
    // The limit counts top-level nodes, not rows: A and B fill it, while A's four shown
    // descendants come free.
    owner.grid.setRootCount(2);
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A1", u"A1a", u"A1b", u"A2", u"B"}));
    // Zero lifts the limit: the seven rows of the forest plus D and E make nine.
    owner.grid.setRootCount(0);
    EXPECT_EQ(owner.rows().size(), 9u);
}

TEST(QvTreeGridTest, AnEmptyRootLeavesOneDataRow) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    // Row 6 is B. It will not exist once the root is gone, so the current row has to be pulled
    // back to the one data row that remains.
    grid.setRow(6);
    grid.setRoot(nullptr);
    EXPECT_EQ(grid.RowCount(), grid.FixedRows() + 1);
    EXPECT_EQ(grid.Row(), grid.FixedRows());
    EXPECT_EQ(grid.getRoot(), nullptr);
    // Three ways to have no node: the empty data row, the header and an index past the end.
    EXPECT_EQ(grid.getNode(1), nullptr);
    EXPECT_EQ(grid.getNode(0), nullptr);
    EXPECT_EQ(grid.getNode(99), nullptr);
    EXPECT_EQ(grid.get_current_node(), nullptr);
    // A is still alive but no longer belongs to the grid, so it has neither an indent nor a row.
    EXPECT_EQ(grid.GetNodeOffset(owner.forest.a, true), 0);
    EXPECT_EQ(grid.getRowFromNodesMap(owner.forest.a), -1);
    EXPECT_FALSE(grid.select_node(nullptr, true));
    owner.paint(); // draws the empty row
}

TEST(QvTreeGridTest, TheSignTakesClicksStrictlyInsideItsBounds) {
    struct Case {
        int dx; // from x0, the end of the node's offset
        bool toggles;
    };
    // The values straddle both bounds: x0 - 18 and x0 itself are outside, x0 - 17 and x0 - 1 are
    // the outermost pixels that count.
    for (const Case& c : {Case{-18, false}, Case{-17, true}, Case{-1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.dx);
        // A new owner for each case, since a click that toggles leaves the tree changed.
        TreeOwner owner;
        QV_tree_grid& grid = owner.grid;
        Smp_Node* node = owner.forest.a1; // level 1, expanded
        const int row = grid.getRowFromNodesMap(node);
        const TRect cell = grid.CellRect(1, row);
        const int x0 = cell.Left + grid.GetNodeOffset(node, true);
        QTest::mouseClick(owner.viewport(), Qt::LeftButton, {},
                          QPoint(x0 + c.dx, (cell.Top + cell.Bottom) / 2));
        QApplication::processEvents();
        EXPECT_EQ(node->is_expanded(), !c.toggles);
        // Index 2 is the row after A and A1: A1a while A1 is open, A2 once it is closed.
        EXPECT_EQ(owner.rows()[2], c.toggles ? u"A2" : u"A1a");
        if (c.toggles) {
            EXPECT_EQ(grid.Row(), row);
        }
    }
}

TEST(QvTreeGridTest, ShiftKeysExpandCollapseAndToggle) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    Smp_Node* c = owner.forest.c;
    // C is the last row and has one child, so the last name alone tells its state: C1 when open, C
    // when closed.
    grid.FocusCell(1, grid.getRowFromNodesMap(c));
    owner.key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(c->is_expanded());
    EXPECT_EQ(owner.rows().back(), u"C1");
    owner.key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(c->is_expanded());
    owner.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(c->is_expanded());
    owner.key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_FALSE(c->is_expanded());
    EXPECT_EQ(owner.rows().back(), u"C");
    // OnExpandCollapse decides the state applied.
    grid.OnExpandCollapse = [](TObject*, Smp_Node*, bool) { return false; };
    // C is collapsed, so the key asks for an expansion; the handler's false wins and C stays
    // closed.
    owner.key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(c->is_expanded());
    grid.OnExpandCollapse = nullptr;
    // Space alone is the grid's own key: no expansion, no editor.
    owner.key(Qt::Key_Space);
    EXPECT_FALSE(c->is_expanded());
}

TEST(QvTreeGridTest, SelectingAHiddenNodeExpandsItsAncestors) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    NamedNode* c1a = owner.forest.c1a;
    // The result tells whether a node had to be opened on the way: true here for C and C1, false
    // below for B, which already has a row.
    EXPECT_TRUE(grid.select_node(c1a, false));
    EXPECT_TRUE(owner.forest.c->is_expanded());
    EXPECT_TRUE(owner.forest.c1->is_expanded());
    EXPECT_FALSE(c1a->is_expanded());
    EXPECT_EQ(grid.Row(), grid.getRowFromNodesMap(c1a));
    EXPECT_EQ(grid.get_current_node(), c1a);
    // A shown node is only selected.
    EXPECT_FALSE(grid.select_node(owner.forest.b, false));
    // The current node moves to B even though the call returned false, so false does not mean that
    // the selection failed.
    EXPECT_EQ(grid.get_current_node(), owner.forest.b);
    // With expand_node a shown collapsed node opens.
    owner.forest.c->set_expanded(false);
    grid.ForceRedraw(true);
    EXPECT_TRUE(grid.select_node(owner.forest.c, true));
    EXPECT_TRUE(owner.forest.c->is_expanded());
    EXPECT_EQ(grid.get_current_node(), owner.forest.c);
}

TEST(QvTreeGridTest, ExpandAllAndCollapseAllReachEveryBranch) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    // Records the order of the questions too: a parent is asked before its children, and siblings
    // in turn.
    std::vector<std::u16string> asked;
    grid.OnExpandCollapse = [&](TObject*, Smp_Node* node, bool expand) {
        asked.push_back(static_cast<NamedNode*>(node)->name);
        return expand;
    };
    grid.change_all_state(true);
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A1", u"A1a", u"A1b", u"A2", u"B", u"C", u"C1", u"C1a"}));
    // Only nodes with children are asked.
    EXPECT_EQ(asked, (Names{u"A", u"A1", u"C", u"C1"}));
    grid.change_all_state(false);
    EXPECT_EQ(owner.rows(), (Names{u"A", u"B", u"C"}));
    // C1 is out of sight under C, so the rows cannot tell whether it was closed as well; the node
    // is asked instead.
    EXPECT_FALSE(owner.forest.c1->is_expanded());
}

TEST(QvTreeGridTest, TheTreeColumnsEditorStartsAfterTheIndent) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    QV_standard_edit edit(nullptr);
    grid.setColEditors(1, &edit);
    Smp_Node* node = owner.forest.a1;
    const int row = grid.getRowFromNodesMap(node);
    grid.FocusCell(1, row);
    owner.key(Qt::Key_X);
    ASSERT_TRUE(edit.Visible());
    const TRect cell = grid.CellRect(1, row);
    // The indent moves only the left edge. The right edge stays one pixel past the cell, so the
    // editor gets narrower as the node gets deeper.
    EXPECT_EQ(edit.Left(), cell.Left - 1 + grid.GetNodeOffset(node, true) - 2);
    EXPECT_EQ(edit.Left() + edit.Width(), cell.Right + 1);
    // The editor is declared after the owner and so is destroyed first; the grid must drop its
    // pointer before that.
    grid.setColEditors(1, nullptr);
}

TEST(QvTreeGridTest, HeaderClicksSortTheChildrenBothWays) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    grid.OnSortCol = [](TObject*, int colId, void* a, void* b) {
        EXPECT_EQ(colId, 1);
        const auto& x = static_cast<NamedNode*>(a)->name;
        const auto& y = static_cast<NamedNode*>(b)->name;
        return x < y ? -1 : x > y ? 1 : 0;
    };
    // Starting from sctUp, the first click turns the column to sctDown, which gives the names from
    // A to Z. The second click returns to sctUp and the reverse order.
    grid.SortColType = sctUp;
    grid.SortColNumber = 1;
    const QPoint header = owner.at(1, 0, 40, 5);
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, header);
    QApplication::processEvents();
    EXPECT_EQ(grid.SortColType, sctDown);
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A1", u"A1a", u"A1b", u"A2", u"B", u"C"}));
    // The delay of 600 ms separates the clicks, so that the second is not taken for a double
    // click.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, header, 600);
    QApplication::processEvents();
    EXPECT_EQ(grid.SortColType, sctUp);
    // The children are reversed; the top-level nodes keep their order.
    EXPECT_EQ(owner.rows(), (Names{u"A", u"A2", u"A1", u"A1b", u"A1a", u"B", u"C"}));
    // Sorting moves nodes to other rows, so the map has to be rebuilt with them.
    for (int r = 1; r < grid.RowCount(); ++r)
        EXPECT_EQ(grid.getRowFromNodesMap(grid.getNode(r)), r);
}

TEST(QvTreeGridTest, AHiddenTreeColumnMovesTheTreeRight) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    EXPECT_TRUE(grid.GetCellState(1, 2) & GCS_TREE);
    EXPECT_FALSE(grid.GetCellState(2, 2) & GCS_TREE);
    // With column 1 hidden, the next shown column takes over the tree; showing column 1 again
    // gives it back.
    grid.setColHidden(1, true);
    EXPECT_EQ(grid.RealTreeColId(), 2);
    EXPECT_TRUE(grid.GetCellState(2, 2) & GCS_TREE);
    grid.setColHidden(1, false);
    EXPECT_EQ(grid.RealTreeColId(), 1);
}

TEST(QvTreeGridTest, ChecksAreKeptInTheNodes) {
    TreeOwner owner;
    QV_tree_grid& grid = owner.grid;
    const int row = grid.getRowFromNodesMap(owner.forest.b);
    EXPECT_TRUE(grid.checkRow(row, true));
    EXPECT_TRUE(owner.forest.b->is_checked());
    EXPECT_TRUE(grid.get_checks(row));
    // Changed on the node behind the grid's back and without a redraw: get_checks must see it at
    // once, so the grid may not keep a copy of its own.
    owner.forest.b->set_checked(false);
    EXPECT_FALSE(grid.get_checks(row));
    // With checks switched off the grid answers false even for a node that is checked.
    grid.setUseChecks(false);
    owner.forest.b->set_checked(true);
    EXPECT_FALSE(grid.get_checks(row));
}

TEST(QvTreeGridTest, ATreeRebuiltWhileTheGridPaintsIsNeverReadFreed) {
    // A window that edits its nodes from its cell-data handler while the
    // grid paints, and rebuilds the rows at once: the node of the cell being
    // prepared is freed by the time the handler returns.
    struct Case {
        const char* how;
        bool clearRootFirst; // setRoot(nullptr) before freeing, setRoot after
    };
    for (const Case& c : {Case{"ForceRedraw(false)", false}, Case{"setRoot", true}}) {
        SCOPED_TRACE(c.how);
        TreeOwner owner;
        QV_tree_grid& grid = owner.grid;
        bool rebuilt = false;
        owner.style = [&](GridCellData& d) {
            // Row 3 is A1a. Calls made while the grid is measuring are passed over, so that the
            // rebuild falls into the painting, and it happens once only.
            if (!rebuilt && d.row == 3 && d.colId == 1 && !grid.isMetering()) {
                // Set before the rebuild, because the rebuild may call this handler again for the
                // same cell and would otherwise start over.
                rebuilt = true;
                if (c.clearRootFirst) grid.setRoot(nullptr);
                owner.forest.a1->del_all_children(); // frees A1a (this row) and A1b
                owner.forest.c->set_expanded(true);
                owner.forest.c1->set_expanded(true);
                if (c.clearRootFirst)
                    grid.setRoot(owner.forest.a);
                else
                    grid.ForceRedraw(false);
            }
            // The node is looked up after the rebuild, not before: row 3 was A1a and is now A2,
            // and a pointer taken earlier would be dangling.
            if (auto* n = static_cast<NamedNode*>(grid.getItem(d.row)); n && d.colId == 1)
                d.text = n->name;
        };
        grid.Invalidate();
        owner.paint();
        EXPECT_TRUE(rebuilt);
        // Two rows went and two came, so there are still seven; only the names show that the rows
        // are the new ones.
        EXPECT_EQ(owner.rows(), (Names{u"A", u"A1", u"A2", u"B", u"C", u"C1", u"C1a"}));
        owner.paint();
        for (int r = 1; r < grid.RowCount(); ++r)
            EXPECT_EQ(grid.getRowFromNodesMap(grid.getNode(r)), r);
        // The handler refers to rebuilt and c, which end before the owner does, so it is removed
        // while they still exist.
        owner.style = nullptr;
    }
}

} // namespace qv_tree_grid_test
