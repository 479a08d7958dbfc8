/*
 * Maintains a tree of linked nodes together with a running node count. Insertions end in
 * add_only_child, link_after, link_before or the empty-tree case of add_root, which finish by
 * pushing level and tree down the inserted branch and so raise the count. Nodes leave through
 * remove_prev_next_links, which the destructor calls too, so deleting a node deletes its branch
 * and repairs its neighbours. Between begin_update and end_update removals leave the count alone,
 * and the outermost end_update recounts.
 */
#include "base/smp_tree.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/error_exit.h"

// ---- Smp_Node: life and insertion

Smp_Node::~Smp_Node() {
    // Each child's destructor unlinks it and moves first_child on, which is what ends this loop.
    // This node is unlinked last, when it has no children left, so the count drops by one without
    // a full recount.
    while (first_child)
        delete first_child;
    remove_prev_next_links();
}

void Smp_Node::update_node_tree_and_level(unsigned short new_level, Smp_Tree* new_tree) {
    // Adds to the new tree's count but takes nothing off the old one, so the branch must have been
    // unlinked first. Linking a node with three descendants raises the count by 4.
    level = new_level;
    tree = new_tree;
    if (new_tree) ++new_tree->count;
    for (Smp_Node* c = first_child; c; c = c->next)
        c->update_node_tree_and_level(static_cast<unsigned short>(new_level + 1), new_tree);
}

Smp_Node* Smp_Node::add_only_child(Smp_Node* node) {
    node->parent = this;
    node->prev = node->next = nullptr;
    first_child = last_child = node;
    node->update_node_tree_and_level(static_cast<unsigned short>(level + 1), tree);
    return node;
}

Smp_Node* Smp_Node::add_first_child(Smp_Node* node) {
    if (!node) return node;
    return first_child ? first_child->link_before(node) : add_only_child(node);
}

Smp_Node* Smp_Node::add_last_child(Smp_Node* node) {
    if (!node) return node;
    return last_child ? last_child->link_after(node) : add_only_child(node);
}

Smp_Node* Smp_Node::link_after(Smp_Node* node) {
    // The node must not be linked anywhere, as its old neighbours are not told. Its own pointers
    // are set before this node's next is overwritten.
    node->parent = parent;
    node->prev = this;
    node->next = next;
    if (next)
        next->prev = node;
    else if (parent)
        parent->last_child = node;
    next = node;
    node->update_node_tree_and_level(level, tree);
    return node;
}

Smp_Node* Smp_Node::link_before(Smp_Node* node) {
    node->parent = parent;
    node->next = this;
    node->prev = prev;
    if (prev) {
        prev->next = node;
    } else if (parent) {
        parent->first_child = node;
    } else if (tree && tree->first_root == this) {
        // Only the first root is stored in the tree, so this pointer must follow when something is
        // put before it.
        tree->first_root = node;
    }
    prev = node;
    node->update_node_tree_and_level(level, tree);
    return node;
}

Smp_Node* Smp_Node::add_next(Smp_Node* node) {
    return node ? link_after(node) : node;
}

Smp_Node* Smp_Node::add_prev(Smp_Node* node) {
    return node ? link_before(node) : node;
}

Smp_Node* Smp_Node::add_first_sibling(Smp_Node* node) {
    return node ? get_first_sibling()->link_before(node) : node;
}

Smp_Node* Smp_Node::add_last_sibling(Smp_Node* node) {
    return node ? get_last_sibling()->link_after(node) : node;
}

Smp_Node* Smp_Node::add_to_as(Smp_Node* node, ADDND_type where) {
    // The node is returned even when it was not linked, as for ADDND_ROOT on a node without a
    // tree.
    switch (where) {
    case ADDND_ROOT:
        if (tree) tree->add_root(node);
        break;
    case ADDND_FIRST_CHILD:
        add_first_child(node);
        break;
    case ADDND_LAST_CHILD:
        add_last_child(node);
        break;
    case ADDND_PREV:
        add_prev(node);
        break;
    case ADDND_NEXT:
        add_next(node);
        break;
    case ADDND_FIRST_SIBLING:
        add_first_sibling(node);
        break;
    case ADDND_LAST_SIBLING:
        add_last_sibling(node);
        break;
    default:
        break;
    }
    return node;
}

Smp_Node* Smp_Node::move_to_as(Smp_Node* node, ADDND_type where) {
    // Unlinking clears the branch's tree and level, and the insertion sets and counts them anew.
    // This node must lie outside the moved branch, or the moved node would become its own
    // ancestor.
    if (node) node->remove_prev_next_links();
    return add_to_as(node, where);
}

// ---- removal

void Smp_Node::remove_prev_next_links() {
    if (prev)
        prev->next = next;
    else if (parent)
        parent->first_child = next;
    else if (tree && tree->first_root == this)
        tree->first_root = next;
    if (next)
        next->prev = prev;
    else if (parent)
        parent->last_child = prev;
    parent = prev = next = nullptr;
    // Runs after the links are repaired, so that a recount no longer meets the branch, and before
    // the tree pointer is cleared below. A node without children costs one decrement, one with
    // children a walk over the whole tree.
    if (tree && tree->update_counter == 0) {
        if (first_child)
            tree->calc_size();
        else
            --tree->count;
    }
    update_node_tree_and_level(0, nullptr);
}

void Smp_Node::del_all_children() {
    while (first_child)
        delete first_child;
}

Smp_Node* Smp_Node::remove_all_childs_links() {
    // The children stay chained through prev and next, so the returned first one leads to the
    // rest. The caller takes them over: this node's destructor no longer reaches them.
    Smp_Node* first = first_child;
    for (Smp_Node* c = first_child; c; c = c->next) {
        c->parent = nullptr;
        c->tree = nullptr;
        c->level = 0;
    }
    first_child = last_child = nullptr;
    return first;
}

// ---- navigation

Smp_Node* Smp_Node::get_next() {
    // Depth-first order, parent before children, whether or not nodes are expanded or hidden;
    // calc_size, show_all and the branch iterator rely on it.
    if (first_child) return first_child;
    return get_next_parental_node();
}

Smp_Node* Smp_Node::get_prev() {
    if (prev) return prev->get_last_last_child();
    return parent;
}

Smp_Node* Smp_Node::get_next_parental_node() {
    // Leaves out this node's children and climbs until a node has a next sibling; null means that
    // nothing follows the branch.
    for (Smp_Node* n = this; n; n = n->parent)
        if (n->next) return n->next;
    return nullptr;
}

Smp_Node* Smp_Node::get_prev_parental_node() {
    for (Smp_Node* n = this; n; n = n->parent)
        if (n->prev) return n->prev;
    return nullptr;
}

Smp_Node* Smp_Node::get_next_visible() {
    Smp_Node* candidate =
        (is_expanded() && first_child && !is_childless()) ? first_child : get_next_parental_node();
    // A hidden node is passed over with its whole branch, because the next candidate is sought
    // beside or above it, not among its children.
    while (candidate && candidate->is_hidden())
        candidate = candidate->get_next_parental_node();
    return candidate;
}

Smp_Node* Smp_Node::get_first_sibling() {
    if (parent) return parent->first_child;
    Smp_Node* n = this;
    while (n->prev)
        n = n->prev;
    return n;
}

Smp_Node* Smp_Node::get_last_sibling() {
    if (parent) return parent->last_child;
    Smp_Node* n = this;
    while (n->next)
        n = n->next;
    return n;
}

Smp_Node* Smp_Node::get_last_last_child() {
    Smp_Node* n = this;
    while (n->last_child)
        n = n->last_child;
    return n;
}

Smp_Node* Smp_Node::get_main_parent() {
    Smp_Node* n = this;
    while (n->parent)
        n = n->parent;
    return n;
}

uint32_t Smp_Node::get_children_count() {
    uint32_t n = 0;
    for (Smp_Node* c = first_child; c; c = c->next)
        ++n;
    return n;
}

Smp_Node* Smp_Node::get_child_no(unsigned int n) {
    // Counts from 1: with n = 2 the loop steps once and gives the second child. 0 and numbers past
    // the end give null.
    if (n == 0) return nullptr;
    Smp_Node* c = first_child;
    while (c && --n > 0)
        c = c->next;
    return c;
}

bool Smp_Node::has_parent(Smp_Node* node) {
    for (Smp_Node* p = parent; p; p = p->parent)
        if (p == node) return true;
    return false;
}

// ---- state

void Smp_Node::set_expanded(bool on) {
    flags = on ? flags | EXPANDED : flags & ~EXPANDED;
}
void Smp_Node::set_hidden(bool on) {
    flags = on ? flags | HIDDEN : flags & ~HIDDEN;
}
void Smp_Node::set_checked(bool on) {
    flags = on ? flags | CHECKED : flags & ~CHECKED;
}
void Smp_Node::set_childless(bool on) {
    flags = on ? flags | CHILDLESS : flags & ~CHILDLESS;
}

void Smp_Node::expand() {
    for (Smp_Node* n = this; n; n = n->parent)
        n->set_expanded(true);
}

void Smp_Node::change_state() {
    if (!is_childless()) set_expanded(!is_expanded());
}

bool Smp_Node::visible() {
    // Only the expanded flags of the ancestors count; hidden flags and this node's own state are
    // not looked at.
    for (Smp_Node* p = parent; p; p = p->parent)
        if (!p->is_expanded()) return false;
    return true;
}

void Smp_Node::show_all() {
    // Goes on past this branch to the last node of the tree, since get_next climbs out of it;
    // started at the first root it reaches every node.
    for (Smp_Node* n = this; n; n = n->get_next())
        n->set_hidden(false);
}

void Smp_Node::set_visible_3(VISIBLE_3_type state) {
    flags = static_cast<uint8_t>((flags & ~VISIBILITY_MASK) | (state & VISIBILITY_MASK));
}

VISIBLE_3_type Smp_Node::get_extern_visibility_3() {
    return get_visible_3();
}

void Smp_Node::set_extern_visibility_3(VISIBLE_3_type state) {
    set_visible_3(state);
}

VISIBLE_3_type Smp_Node::check_branch_visibility_3() {
    auto fold = [](VISIBLE_3_type running, VISIBLE_3_type value) {
        if (value == VIS3_NONE) return running;
        if (running == VIS3_NONE) return value;
        return running == value ? running : VIS3_MIXED;
    };
    VISIBLE_3_type state = VIS3_NONE;
    for (Smp_Node* c = first_child; c; c = c->next)
        state = fold(state, c->check_branch_visibility_3());
    // The node's own state joins in last, so a leaf keeps its value. VIS3_NONE changes nothing,
    // equal states stay, and two different ones give VIS3_MIXED.
    state = fold(state, get_extern_visibility_3());
    set_visible_3(state);
    return state;
}

unsigned int Smp_Node::get_level_connection(unsigned short column) {
    if (level == column) return (first_child && is_expanded()) ? 0x11 : 0x01;
    if (level == column + 1) {
        // A level 3 node with a parent and a next sibling gives 0x02 | 0x10 | 0x08 = 0x1A in
        // column 2.
        unsigned int bits = 0x02;
        if (next) bits |= 0x10;
        if (parent || prev) bits |= 0x08;
        return bits;
    }
    // For smaller columns an ancestor decides: with level 3 and column 0 the walk passes the
    // parent at level 2 and stops at level 1, giving 0x04 only if that ancestor has a next
    // sibling.
    for (Smp_Node* a = parent; a; a = a->parent)
        if (a->level <= column + 1) return a->next ? 0x04 : 0;
    return 0x04;
}

// ---- sorting

namespace {

std::vector<Smp_Node*> collect_children(Smp_Node* node) {
    std::vector<Smp_Node*> children;
    try {
        for (Smp_Node* c = node->first_child; c; c = c->next)
            children.push_back(c);
    } catch (const std::bad_alloc&) {
        dispaly_out_of_memory_and_exit();
    }
    return children;
}

void relink(Smp_Node* node, const std::vector<Smp_Node*>& children) {
    // Needs at least one child, as the last one is used after the loop; both callers return
    // earlier for fewer than two. Parent, level and count stay valid because the same nodes are
    // only rechained.
    Smp_Node* before = nullptr;
    for (Smp_Node* c : children) {
        c->prev = before;
        if (before)
            before->next = c;
        else
            node->first_child = c;
        before = c;
    }
    before->next = nullptr;
    node->last_child = before;
}

// A stable bottom-up merge sort that reads and writes only inside the array
// and its scratch copy, whatever the comparison answers: a comparison that is
// no consistent order gives some order of the same nodes, never a fault.
template <class Before> void merge_sort(std::vector<Smp_Node*>& items, Before before) {
    const size_t n = items.size();
    std::vector<Smp_Node*> scratch(n);
    std::vector<Smp_Node*>* from = &items;
    std::vector<Smp_Node*>* to = &scratch;
    // Sorted runs of 1, 2, 4 and so on are merged in pairs. For 5 items the pass of width 4 merges
    // positions 0 to 3 with position 4; min keeps the run ends within n.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            const size_t middle = std::min(low + width, n);
            const size_t high = std::min(low + 2 * width, n);
            size_t left = low, right = middle, out = low;
            while (left < middle && right < high) {
                // The right one goes first only when it is strictly before.
                if (before((*from)[right], (*from)[left]))
                    (*to)[out++] = (*from)[right++];
                else
                    (*to)[out++] = (*from)[left++];
            }
            while (left < middle)
                (*to)[out++] = (*from)[left++];
            while (right < high)
                (*to)[out++] = (*from)[right++];
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in the scratch array; 5 items take three.
    if (from != &items) items.swap(*from);
}

} // namespace

void Smp_Node::sort_branch(Compare compare, bool recursive) {
    if (!compare || !first_child) return;
    if (first_child == last_child) {
        if (recursive) first_child->sort_branch(compare, true);
        return;
    }
    std::vector<Smp_Node*> children = collect_children(this);
    if (recursive)
        for (Smp_Node* c : children)
            if (c->first_child) c->sort_branch(compare, true);
    // The comparison gets pointers to the node pointers, as a qsort callback does. Only a negative
    // answer means "before", so equal nodes keep their order.
    merge_sort(children, [compare](Smp_Node* a, Smp_Node* b) { return compare(&a, &b) < 0; });
    relink(this, children);
}

void Smp_Node::sort_branch_stable(Less less, bool recursive) {
    if (!less || !first_child) return;
    if (first_child == last_child) {
        if (recursive) first_child->sort_branch_stable(less, true);
        return;
    }
    std::vector<Smp_Node*> children = collect_children(this);
    if (recursive)
        for (Smp_Node* c : children)
            if (c->first_child) c->sort_branch_stable(less, true);
    merge_sort(children, [less](Smp_Node* a, Smp_Node* b) { return less(a, b); });
    relink(this, children);
}

// ---- copying

Smp_Node* Smp_Node::create_copy_node(CopyCallback) {
    return nullptr;
}

Smp_Node* Smp_Node::create_copy_branch(CopyCallback callback) {
    Smp_Node* copy = create_copy_node(callback);
    // The callback runs before the children's copies are added. A child that yields no copy is
    // left out with its whole branch.
    if (callback && copy) callback(this, copy);
    if (!copy) return nullptr;
    for (Smp_Node* c = first_child; c; c = c->next)
        if (Smp_Node* branch = c->create_copy_branch(callback)) copy->add_last_child(branch);
    return copy;
}

Smp_Node_Ex* Smp_Node_Ex::create_copy_node_ex(CopyCallbackEx, void*) {
    return nullptr;
}

Smp_Node_Ex* Smp_Node_Ex::create_copy_branch_ex(CopyCallbackEx callback, void* context) {
    Smp_Node_Ex* copy = create_copy_node_ex(callback, context);
    if (callback && copy) callback(this, copy, context);
    if (!copy) return nullptr;
    for (Smp_Node* c = first_child; c; c = c->next) {
        auto* child = dynamic_cast<Smp_Node_Ex*>(c);
        // A child of another node type is skipped together with everything below it.
        if (!child) continue;
        if (Smp_Node_Ex* branch = child->create_copy_branch_ex(callback, context))
            copy->add_last_child(branch);
    }
    return copy;
}

// ---- Smp_Tree

Smp_Tree::~Smp_Tree() {
    // A counter above 0 keeps the removals from updating a count that is about to vanish.
    update_counter = 1;
    while (first_root)
        delete first_root;
}

Smp_Node* Smp_Tree::add_root(Smp_Node* node) {
    if (!node) return node;
    if (!first_root) {
        node->parent = node->prev = node->next = nullptr;
        first_root = node;
        node->update_node_tree_and_level(0, this);
        return node;
    }
    return get_last_root()->add_next(node);
}

Smp_Node* Smp_Tree::add_first_root(Smp_Node* node) {
    if (!node) return node;
    if (!first_root) return add_root(node);
    return first_root->add_prev(node);
}

void Smp_Tree::del_all_nodes() {
    while (first_root)
        delete first_root;
}

Smp_Node* Smp_Tree::get_last_root() {
    return first_root ? first_root->get_last_sibling() : nullptr;
}

Smp_Node* Smp_Tree::tree_get_last_child(Smp_Node* node) {
    Smp_Node* n = node ? node->first_child : first_root;
    if (!n) return nullptr;
    while (n->next)
        n = n->next;
    return n;
}

void Smp_Tree::show_all() {
    if (first_root) first_root->show_all();
}

void Smp_Tree::sort(Smp_Node::Compare compare) {
    // Sorts below each root; the roots themselves keep their order.
    for (Smp_Node* r = first_root; r; r = r->next)
        r->sort_branch(compare, true);
}

void Smp_Tree::sort_stable(Smp_Node::Less less) {
    for (Smp_Node* r = first_root; r; r = r->next)
        r->sort_branch_stable(less, true);
}

void Smp_Tree::begin_update() {
    ++update_counter;
}

void Smp_Tree::end_update() {
    // Calls nest, and only the outermost end recounts. An end without a begin gives -1, which
    // skips the recount and is set back to 0.
    if (--update_counter == 0) calc_size();
    if (update_counter < 0) update_counter = 0;
}

void Smp_Tree::calc_size() {
    count = 0;
    for (Smp_Node* n = first_root; n; n = n->get_next())
        ++count;
}

// ---- iterators

Smp_Node* Smp_Branch_Iterator::first_this(Smp_Node* node) {
    current = node;
    // The start node's level bounds the walk: next() ends at the first node that is not deeper.
    if (node) start_level = node->level;
    return node;
}

Smp_Node* Smp_Branch_Iterator::first_child(Smp_Node* node) {
    current = node ? node->first_child : nullptr;
    if (node) start_level = node->level;
    return current;
}

Smp_Node* Smp_Branch_Iterator::next() {
    if (!current) return nullptr;
    // The step starts from the current node, which must therefore still be linked in the tree.
    Smp_Node* n = current->get_next();
    current = (n && n->level > start_level) ? n : nullptr;
    return current;
}
