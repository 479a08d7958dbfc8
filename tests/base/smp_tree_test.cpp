/*
 * Builds small forests and checks the links, levels, counts and walking order after nodes are
 * added, moved, sorted, copied or deleted. Nodes are created on the heap; once attached they
 * belong to their parent or tree, and a detached node belongs to the caller, who has to delete it.
 * Most checks turn a forest into a string of names in pre-order, so one comparison covers the
 * structure. Named counts its live objects to show that none is left over, and Copyable adds the
 * copying that the base node does not do.
 */
#include "base/smp_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A node with a name, counting the nodes alive.
struct Named : Smp_Node {
    explicit Named(std::string n) : name(std::move(n)) { ++alive; }
    // Runs for a delete through a Smp_Node pointer as well, so nodes freed by a tree or a parent
    // are counted too.
    ~Named() override { --alive; }
    std::string name;
    static int alive;
};
int Named::alive = 0;

Named* node(const char* name) {
    return new Named(name);
}
// The cast is unchecked: pass only nodes made as Named, or null, which gives "-".
std::string name_of(Smp_Node* n) {
    return n ? static_cast<Named*>(n)->name : "-";
}

// Names in pre-order from a node to the end of the forest.
std::string walk(Smp_Node* from) {
    std::string out;
    // Goes on past the end of the starting branch into later siblings and roots.
    for (Smp_Node* n = from; n; n = n->get_next())
        out += name_of(n) + " ";
    return out;
}

std::string visible_walk(Smp_Node* from) {
    std::string out;
    // The starting node is listed without a check; visibility decides only about the nodes after
    // it.
    for (Smp_Node* n = from; n; n = n->get_next_visible())
        out += name_of(n) + " ";
    return out;
}

// a(b(c,d),e)
Named* small_branch(const char* a, const char* b, const char* c, const char* d, const char* e) {
    // Built without a tree. Adding the top as a root afterwards has to give the whole branch its
    // tree and levels.
    Named* top = node(a);
    // Adding returns the added node, which lets the next lines hang children under it.
    Smp_Node* second = top->add_last_child(node(b));
    second->add_last_child(node(c));
    second->add_last_child(node(d));
    top->add_last_child(node(e));
    return top;
}

// The parameters are pointers to node pointers, in the manner of qsort.
int by_name(Smp_Node** x, Smp_Node** y) {
    return name_of(*x).compare(name_of(*y));
}
bool by_first_letter(Smp_Node* const& x, Smp_Node* const& y) {
    // Only the first letter counts, so b1 and b2 are equal and their order shows whether a sort is
    // stable.
    return name_of(x)[0] < name_of(y)[0];
}

} // namespace

TEST(SmpTree, CountsRootsAndBranches) {
    {
        // The inner scope ends the tree before the live nodes are counted at the bottom of the
        // test.
        Smp_Tree tree;
        Smp_Node* root = tree.add_root(node("r"));
        EXPECT_EQ(root->level, 0);
        EXPECT_EQ(root->tree, &tree);
        EXPECT_EQ(tree.count, 1);
        Named* branch = node("x");
        // Makes x(y(z)), since the inner call returns y.
        branch->add_last_child(node("y"))->add_last_child(node("z"));
        tree.add_root(branch);
        // Adding a branch counts all its nodes: 1 + 3 = 4.
        EXPECT_EQ(tree.count, 4);
        EXPECT_EQ(branch->first_child->first_child->level, 2);
        EXPECT_EQ(branch->first_child->first_child->tree, &tree);
        EXPECT_EQ(tree.get_last_root(), branch);

        // Detaching a leaf lowers the count by one; a branch recounts.
        Smp_Node* z = branch->first_child->first_child;
        z->remove_prev_next_links();
        EXPECT_EQ(tree.count, 3);
        // Detached, so the tree no longer frees it.
        delete z;
        Smp_Node* y = branch->first_child;
        y->add_last_child(node("z2"));
        y->add_last_child(node("z3"));
        EXPECT_EQ(tree.count, 5);
        y->remove_prev_next_links();
        // Of r, x, y, z2 and z3 the branch of y takes three away, which leaves 2.
        EXPECT_EQ(tree.count, 2);
        // A detached branch: level 0 on top, 1 below, no tree.
        EXPECT_EQ(y->level, 0);
        EXPECT_EQ(y->tree, nullptr);
        EXPECT_EQ(y->first_child->level, 1);
        EXPECT_EQ(y->first_child->tree, nullptr);
        // Takes z2 and z3 with it; if it did not, the final count of live nodes would not be 0.
        delete y;
    }
    EXPECT_EQ(Named::alive, 0);
}

TEST(SmpTree, CountInsideUpdateBracketsIsRecountedAtTheEnd) {
    Smp_Tree tree;
    Smp_Node* root = tree.add_root(small_branch("a", "b", "c", "d", "e"));
    EXPECT_EQ(tree.count, 5);
    tree.begin_update();
    // Brackets nest, and only the outermost end brings the count up to date.
    tree.begin_update();
    Smp_Node* b = root->first_child;
    // Takes c and d along, so two nodes remain while the count still says 5.
    b->remove_prev_next_links();
    EXPECT_EQ(tree.count, 5); // left alone inside the bracket
    // With b gone, e is the one child left and has no children, so it is also the deepest last
    // node.
    Smp_Node* e = root->get_last_last_child();
    e->remove_prev_next_links();
    EXPECT_EQ(tree.count, 5);
    tree.end_update();
    EXPECT_EQ(tree.count, 5); // still inside the outer bracket
    tree.end_update();
    EXPECT_EQ(tree.count, 1);
    // Both were detached inside the bracket and so have to be deleted by hand.
    delete b;
    delete e;
    EXPECT_EQ(root->first_child, nullptr);
    tree.del_all_nodes();
    EXPECT_EQ(tree.count, 0);
    EXPECT_EQ(tree.first_root, nullptr);
}

TEST(SmpTree, DeletingNodesKeepsLinksAndCount) {
    Smp_Tree tree;
    Smp_Node* a = tree.add_root(small_branch("a", "b", "c", "d", "e"));
    tree.add_root(node("f"));
    // Deleting an attached node unlinks it first and frees its children: 6 - 3 = 3.
    delete a->first_child; // b with c and d
    EXPECT_EQ(tree.count, 3);
    EXPECT_EQ(walk(tree.first_root), "a e f ");
    delete a;
    EXPECT_EQ(tree.count, 1);
    // The first root was deleted, so the tree has to point to the next one.
    EXPECT_EQ(name_of(tree.first_root), "f");
}

TEST(SmpTree, InsertionPlacements) {
    Smp_Tree tree;
    Smp_Node* a = tree.add_root(node("a"));
    Smp_Node* c = a->add_last_child(node("c"));
    c->add_prev(node("b"));
    // The next node goes directly after c, so d, added second, ends up between c and e.
    c->add_next(node("e"));
    c->add_next(node("d"));
    a->add_first_child(node("0"));
    // Goes in front of "0", which was the first child until now, and the parent's first_child has
    // to follow.
    c->add_first_sibling(node("first"));
    c->add_last_sibling(node("last"));
    EXPECT_EQ(walk(a), "a first 0 b c d e last ");
    EXPECT_EQ(name_of(a->first_child), "first");
    EXPECT_EQ(name_of(a->last_child), "last");
    a->add_prev(node("r0"));
    EXPECT_EQ(name_of(tree.first_root), "r0");
    tree.add_first_root(node("top"));
    EXPECT_EQ(walk(tree.first_root), "top r0 a first 0 b c d e last ");
    EXPECT_EQ(tree.count, 10);

    // Placements are relative to c. It has no children, and a child of c and its next sibling both
    // follow c in pre-order, so three rows expect the same string.
    struct Case {
        ADDND_type where;
        const char* expected;
    } cases[] = {
        {ADDND_ROOT, "top r0 a first 0 b c d e last new "},
        {ADDND_FIRST_CHILD, "top r0 a first 0 b c new d e last "},
        {ADDND_LAST_CHILD, "top r0 a first 0 b c new d e last "},
        {ADDND_PREV, "top r0 a first 0 b new c d e last "},
        {ADDND_NEXT, "top r0 a first 0 b c new d e last "},
        {ADDND_FIRST_SIBLING, "top r0 a new first 0 b c d e last "},
        {ADDND_LAST_SIBLING, "top r0 a first 0 b c d e last new "},
    };
    for (const auto& k : cases) {
        Smp_Node* n = c->add_to_as(node("new"), k.where);
        EXPECT_EQ(walk(tree.first_root), k.expected) << k.where;
        EXPECT_EQ(tree.count, 11);
        // Puts the forest back to its ten nodes, so the rows do not affect one another.
        delete n;
    }
    // Placement 0 without a tree and values above 6 place nothing.
    Named loose("loose");
    Named* n1 = node("n1");
    // The node comes back in this case too, so a result that is not null does not prove that it
    // was placed. It still belongs to the caller, who deletes it below.
    EXPECT_EQ(loose.add_to_as(n1, ADDND_ROOT), n1);
    EXPECT_EQ(n1->parent, nullptr);
    EXPECT_EQ(c->add_to_as(n1, static_cast<ADDND_type>(7)), n1);
    EXPECT_EQ(n1->parent, nullptr);
    delete n1;
    // move_to_as detaches first.
    Smp_Node* d = c->next;
    a->move_to_as(d, ADDND_FIRST_CHILD);
    EXPECT_EQ(walk(tree.first_root), "top r0 a d first 0 b c e last ");
    EXPECT_EQ(tree.count, 10);
}

TEST(SmpTree, Navigation) {
    Smp_Tree tree;
    Smp_Node* a = tree.add_root(small_branch("a", "b", "c", "d", "e"));
    Smp_Node* b = a->first_child;
    Smp_Node* e = a->last_child;
    EXPECT_EQ(b->get_prev(), a);            // first child: its parent
    EXPECT_EQ(name_of(e->get_prev()), "d"); // deepest last descendant of b
    EXPECT_EQ(name_of(b->last_child->get_next()), "e");
    EXPECT_EQ(e->get_next(), nullptr);
    // Skips to the next sibling of the nearest ancestor that has one: d is the last child of b,
    // and e follows b.
    EXPECT_EQ(name_of(b->last_child->get_next_parental_node()), "e");
    // Stops at the sibling b itself, where get_prev goes down to d.
    EXPECT_EQ(name_of(e->get_prev_parental_node()), "b");
    EXPECT_EQ(b->get_children_count(), 2u);
    // Children are numbered from 1, so 0 and 3 are both outside the two children.
    EXPECT_EQ(b->get_child_no(0), nullptr);
    EXPECT_EQ(name_of(b->get_child_no(2)), "d");
    EXPECT_EQ(b->get_child_no(3), nullptr);
    EXPECT_EQ(b->first_child->get_main_parent(), a);
    EXPECT_TRUE(b->first_child->has_parent(a));
    // A node is not its own parent.
    EXPECT_FALSE(b->has_parent(b));
    // For null the roots count as the children, so the last root is returned.
    EXPECT_EQ(tree.tree_get_last_child(nullptr), a);
    EXPECT_EQ(tree.tree_get_last_child(b), b->last_child);
    Smp_Tree empty;
    EXPECT_EQ(empty.get_last_root(), nullptr);
    EXPECT_EQ(empty.tree_get_last_child(nullptr), nullptr);
}

TEST(SmpTree, VisibleWalkSkipsCollapsedChildlessAndHidden) {
    Smp_Tree tree;
    // r(a(a1,a2), b(b1), c(c1), d)
    Smp_Node* r = tree.add_root(node("r"));
    Smp_Node* a = r->add_last_child(node("a"));
    a->add_last_child(node("a1"));
    a->add_last_child(node("a2"));
    Smp_Node* b = r->add_last_child(node("b"));
    b->add_last_child(node("b1"));
    Smp_Node* c = r->add_last_child(node("c"));
    c->add_last_child(node("c1"));
    r->add_last_child(node("d"));
    // Needed before anything below r can show, because its children start out of sight.
    r->set_expanded(true);
    EXPECT_EQ(visible_walk(r), "r a b c d "); // all collapsed
    a->set_expanded(true);
    b->set_expanded(true);
    b->set_childless(true); // expanded but shown as a leaf
    c->set_expanded(true);
    c->set_hidden(true); // skipped with its branch
    // Open a shows a1 and a2, b shows without b1, and c is left out together with c1.
    EXPECT_EQ(visible_walk(r), "r a a1 a2 b d ");
    b->change_state();
    EXPECT_TRUE(b->is_expanded()); // childless: unchanged
    a->change_state();
    EXPECT_FALSE(a->is_expanded());
    // Opens the way to a1: its parent a, closed just before, is expanded again.
    a->first_child->expand();
    EXPECT_TRUE(a->is_expanded());
    EXPECT_TRUE(a->first_child->visible());
    r->set_expanded(false);
    // Every ancestor has to be expanded. Here a still is, but r is not.
    EXPECT_FALSE(a->first_child->visible());
    // A root has no ancestor that could close it, so its own state does not matter.
    EXPECT_TRUE(r->visible());
    tree.show_all();
    EXPECT_FALSE(c->is_hidden());
}

TEST(SmpTree, SortingKeepsRootsAndSortsDeep) {
    Smp_Tree tree;
    tree.add_root(small_branch("z", "y", "c2", "c1", "a"));
    tree.add_root(small_branch("m", "q", "p2", "p1", "b"));
    tree.sort(by_name);
    // The root z stays ahead of m although it sorts after it. Below it a comes before y, and y's
    // own children go from c2 c1 to c1 c2.
    EXPECT_EQ(walk(tree.first_root), "z a y c1 c2 m b q p1 p2 ");
    // A single child's own children are still sorted.
    Named single("s");
    Smp_Node* only = single.add_last_child(node("only"));
    only->add_last_child(node("2"));
    only->add_last_child(node("1"));
    // The second argument asks for the deeper levels. One child needs no sorting itself, but the
    // descent must not stop there.
    single.sort_branch(by_name, true);
    EXPECT_EQ(walk(&single), "s only 1 2 ");
    // Without a comparison the call returns and leaves the order as it is.
    single.sort_branch(nullptr, true); // nothing
    // Stable sort keeps equal children in order.
    Named parent("p");
    for (const char* n : {"b1", "a1", "b2", "a2", "b3"})
        parent.add_last_child(node(n));
    parent.sort_branch_stable(by_first_letter, false);
    EXPECT_EQ(walk(&parent), "p a1 a2 b1 b2 b3 ");
    EXPECT_EQ(name_of(parent.last_child), "b3");
    // Sorting rebuilds the sibling links, so the ends must not keep pointers from their former
    // places.
    EXPECT_EQ(parent.last_child->next, nullptr);
    EXPECT_EQ(parent.first_child->prev, nullptr);
}

// The children and their links after a sort: every child once, the sibling
// chain in both directions matching, first and last child at its ends.
void expect_whole_branch(Named& parent, size_t count) {
    std::vector<Smp_Node*> forward;
    // The size limit ends the loop if the links form a ring; the list then has count + 1 entries
    // and the next check fails instead of running forever.
    for (Smp_Node* c = parent.first_child; c && forward.size() <= count; c = c->next)
        forward.push_back(c);
    // Stops this helper on a mismatch, before the indexing below. The count has to be at least 1,
    // since front and back need an element.
    ASSERT_EQ(forward.size(), count);
    EXPECT_EQ(parent.last_child, forward.back());
    EXPECT_EQ(forward.front()->prev, nullptr);
    for (size_t i = 1; i < count; ++i)
        EXPECT_EQ(forward[i]->prev, forward[i - 1]);
    std::vector<std::string> names;
    for (Smp_Node* c : forward) {
        EXPECT_EQ(c->parent, &parent);
        names.push_back(name_of(c));
    }
    // After sorting, equal names lie side by side, so a child linked twice is found. This relies
    // on the caller giving the children different names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// Comparisons that are no consistent order, as a window's sort may give:
// sorting stays inside the children and keeps every one of them.
TEST(SmpTree, SortingSurvivesAComparisonThatIsNoOrder) {
    // Static, because the comparisons are plain function pointers and cannot capture a local. The
    // fixed start makes each run give the same sequence.
    static unsigned state = 1;
    const Smp_Node::Compare comparisons[] = {
        [](Smp_Node**, Smp_Node**) { return -1; },
        [](Smp_Node**, Smp_Node**) { return 1; },
        [](Smp_Node**, Smp_Node**) {
            // Unsigned arithmetic wraps around, which a generator of this kind relies on.
            state = state * 1103515245u + 12345u;
            // Uses the upper bits, as the low ones repeat after a short period. The remainder 0, 1
            // or 2 becomes -1, 0 or 1.
            return int((state >> 16) % 3) - 1;
        },
    };
    for (const Smp_Node::Compare compare : comparisons) {
        // From the smallest pair to sizes at which a sort that trusts the comparison could run
        // past the end of its array.
        for (size_t count : {2u, 20u, 200u, 2000u}) {
            Named parent("p");
            for (size_t i = 0; i < count; ++i)
                parent.add_last_child(node(std::to_string(i).c_str()));
            parent.sort_branch(compare, true);
            expect_whole_branch(parent, count);
            // Starts from whatever order the sort above left; only completeness and links are
            // checked, not an order.
            parent.sort_branch_stable(
                [](Smp_Node* const&, Smp_Node* const&) {
                    state = state * 1103515245u + 12345u;
                    return (state >> 16) % 2 == 0;
                },
                false);
            expect_whole_branch(parent, count);
        }
    }
}

TEST(SmpTree, BranchVisibilityState) {
    // The top is a local object, and its heap children are deleted by its destructor.
    Named top("t");
    Smp_Node* x = top.add_last_child(node("x"));
    Smp_Node* y = top.add_last_child(node("y"));
    x->set_visible_3(VIS3_STATE_0);
    y->set_visible_3(VIS3_STATE_1);
    // Cleared before the check, so the result has to come from the children and not from an
    // earlier value.
    top.set_visible_3(VIS3_NONE);
    EXPECT_EQ(top.check_branch_visibility_3(), VIS3_MIXED);
    // The check also stores its result in the node.
    EXPECT_EQ(top.get_visible_3(), VIS3_MIXED);
    y->set_visible_3(VIS3_STATE_0);
    top.set_visible_3(VIS3_NONE);
    EXPECT_EQ(top.check_branch_visibility_3(), VIS3_STATE_0);
    Named leaf("l");
    leaf.set_visible_3(VIS3_STATE_1);
    leaf.set_checked(true);
    // Without children there is nothing to combine, and the node's own state is kept.
    EXPECT_EQ(leaf.check_branch_visibility_3(), VIS3_STATE_1);
    EXPECT_TRUE(leaf.is_checked());
}

TEST(SmpTree, LevelConnections) {
    Named r("r");
    Smp_Node* a = r.add_last_child(node("a"));
    Smp_Node* a1 = a->add_last_child(node("a1"));
    r.add_last_child(node("b"));
    a->set_expanded(true);
    EXPECT_EQ(a->get_level_connection(1), 0x11u);
    EXPECT_EQ(a1->get_level_connection(2), 0x01u);
    EXPECT_EQ(a->get_level_connection(0), 0x02u | 0x10u | 0x08u);
    // Lacks the 0x10 that a has: b is the last child and has no children, while a is expanded with
    // a child and followed by b.
    EXPECT_EQ(r.last_child->get_level_connection(0), 0x02u | 0x08u);
    EXPECT_EQ(a1->get_level_connection(0), 0x04u); // a has a next sibling
    EXPECT_EQ(r.last_child->first_child, nullptr);
}

TEST(SmpTree, IteratorsStayInsideTheBranch) {
    Smp_Tree tree;
    Smp_Node* a = tree.add_root(small_branch("a", "b", "c", "d", "e"));
    tree.add_root(node("f"));
    Smp_Branch_Iterator it;
    std::string seen;
    for (Smp_Node* n = it.first_child(a); n; n = it.next())
        seen += name_of(n) + " ";
    // In pre-order f comes after e, but it lies outside the branch of a, so the iterator ends
    // before it.
    EXPECT_EQ(seen, "b c d e ");
    seen.clear();
    // Includes the starting node, unlike first_child, and ends before b's sibling e.
    for (Smp_Node* n = it.first_this(a->first_child); n; n = it.next())
        seen += name_of(n) + " ";
    EXPECT_EQ(seen, "b c d ");

    struct SkipD : Smp_Node_Iterator<Smp_Node, Smp_Node> {
        // A node that fails this test is passed over and the walk goes on, so e is still reached
        // after d.
        bool is_valid_curr_node() override { return name_of(current) != "d"; }
    } skip;
    seen.clear();
    for (Smp_Node* n = skip.first_this(a); n; n = skip.next())
        seen += name_of(n) + " ";
    EXPECT_EQ(seen, "a b c e ");
}

TEST(SmpTree, RemoveAllChildsLinks) {
    Named top("t");
    Smp_Node* x = top.add_last_child(node("x"));
    top.add_last_child(node("y"));
    // Returns the head of the detached chain, the only way to reach the children afterwards, as
    // the parent has forgotten them.
    Smp_Node* first = top.remove_all_childs_links();
    EXPECT_EQ(first, x);
    EXPECT_EQ(top.first_child, nullptr);
    EXPECT_EQ(x->parent, nullptr);
    EXPECT_EQ(name_of(x->next), "y");
    // They keep their sibling links: delete them as a chain.
    Smp_Node* second = x->next;
    // With the link cut in both directions neither delete can reach the other node.
    x->next = nullptr;
    second->prev = nullptr;
    delete x;
    delete second;
}

namespace smp_tree_test {

// A node class that copies itself, except the nodes named "no copy".
struct Copyable : Smp_Node_Ex {
    explicit Copyable(std::string n) : name(std::move(n)) {}
    std::string name;
    // The callback is not called here; the branch copy does that once the copy exists.
    Smp_Node* create_copy_node(CopyCallback) override { return copy(); }
    Smp_Node_Ex* create_copy_node_ex(CopyCallbackEx, void*) override { return copy(); }
    // Null tells the branch copy to leave this node out. The added mark tells a copy from its
    // source in the expected strings.
    Copyable* copy() { return name == "no copy" ? nullptr : new Copyable(name + "'"); }
};

std::string copy_names(Smp_Node* from) {
    std::string out;
    for (Smp_Node* n = from; n; n = n->get_next())
        out += static_cast<Copyable*>(n)->name + " ";
    return out;
}

// Global because this callback has no context argument. It has to be cleared before use.
std::string calls;
void record(Smp_Node* source, Smp_Node* copy) {
    calls += static_cast<Copyable*>(source)->name + ">" + static_cast<Copyable*>(copy)->name + " ";
}
// Here the caller's pointer carries the target string, so no global is needed; it must point to a
// std::string.
void record_ex(Smp_Node_Ex* source, Smp_Node_Ex* copy, void* context) {
    *static_cast<std::string*>(context) +=
        static_cast<Copyable*>(source)->name + ">" + static_cast<Copyable*>(copy)->name + " ";
}

} // namespace smp_tree_test

TEST(SmpTree, BranchCopiesSkipTheNodesThatMakeNoCopy) {
    using namespace smp_tree_test;
    Copyable a("a");
    Smp_Node* b = a.add_last_child(new Copyable("b"));
    b->add_last_child(new Copyable("c"));
    // Hangs "lost" under the node that refuses, which shows that its children are dropped with it
    // and not moved up to a.
    a.add_last_child(new Copyable("no copy"))->add_last_child(new Copyable("lost"));
    a.add_last_child(new Copyable("d"));

    calls.clear();
    Smp_Node* copy = a.create_copy_branch(record);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy_names(copy), "a' b' c' d' ");
    // One call for a copied node, parents before children, and none for the two left out.
    EXPECT_EQ(calls, "a>a' b>b' c>c' d>d' ");
    EXPECT_EQ(copy->first_child->first_child->level, 2);
    // The copy is a separate branch that belongs to the caller.
    delete copy;

    std::string context;
    Smp_Node_Ex* copy_ex = a.create_copy_branch_ex(record_ex, &context);
    ASSERT_NE(copy_ex, nullptr);
    EXPECT_EQ(copy_names(copy_ex), "a' b' c' d' ");
    EXPECT_EQ(context, "a>a' b>b' c>c' d>d' ");
    delete copy_ex;

    // Without a callback the copies are made all the same; the base class makes none.
    Smp_Node* quiet = a.create_copy_branch(nullptr);
    EXPECT_EQ(copy_names(quiet), "a' b' c' d' ");
    delete quiet;
    Smp_Node plain;
    plain.add_last_child(new Smp_Node);
    // The top node makes no copy, so there is nothing to attach the rest to and the result is
    // null.
    EXPECT_EQ(plain.create_copy_branch(record), nullptr);
}
