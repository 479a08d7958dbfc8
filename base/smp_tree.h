#pragma once
// The intrusive n-ary tree of the system. Every hierarchical thing derives its
// node class from Smp_Node (report rows, library nodes, XML elements, grid
// rows): the links live in the nodes, a node owns its children, and deleting a
// node deletes its branch. An Smp_Tree optionally owns a forest of roots and
// keeps a running count of its nodes, which bulk changes can suspend inside a
// begin_update / end_update bracket.
//
// Every insertion expects a detached node (no parent, siblings or tree: fresh,
// or after remove_prev_next_links) and returns it. Inserting a node that is
// not detached, or a node into its own branch, is outside the contract.
#include <cstdint>

class Smp_Tree;

// Visibility state kept in bits 0-1 of a node: two plain states whose meaning
// belongs to the node class, mixed (the branch holds both) and none.
enum VISIBLE_3_type : uint8_t { VIS3_STATE_0 = 0, VIS3_STATE_1 = 1, VIS3_MIXED = 2, VIS3_NONE = 3 };

// Where add_to_as / move_to_as put the given node, relative to this node. Any
// other value places nothing.
enum ADDND_type : int {
    ADDND_ROOT = 0, // the last root of this node's tree
    ADDND_FIRST_CHILD = 1,
    ADDND_LAST_CHILD = 2,
    ADDND_PREV = 3,          // directly before
    ADDND_NEXT = 4,          // directly after
    ADDND_FIRST_SIBLING = 5, // before the first node of the sibling chain
    ADDND_LAST_SIBLING = 6,  // after the last node of the sibling chain
};

class Smp_Node {
public:
    // Flag bits.
    static constexpr uint8_t VISIBILITY_MASK = 0x03;
    static constexpr uint8_t HIDDEN = 0x04;    // skipped by get_next_visible with its branch
    static constexpr uint8_t CHILDLESS = 0x08; // shown as a leaf
    static constexpr uint8_t EXPANDED = 0x10;  // children shown
    static constexpr uint8_t CHECKED = 0x20;

    using Compare = int (*)(Smp_Node**, Smp_Node**);
    using Less = bool (*)(Smp_Node* const&, Smp_Node* const&);
    using CopyCallback = void (*)(Smp_Node* source, Smp_Node* copy);

    Smp_Node() = default;
    Smp_Node(const Smp_Node&) = delete;
    Smp_Node& operator=(const Smp_Node&) = delete;
    // Deletes every child (first child first), then detaches the node.
    virtual ~Smp_Node();

    // Orders the children with a three-way comparator of two array elements;
    // equal children may end in any order. With `recursive`, every branch below
    // is sorted first. A null comparator does nothing.
    virtual void sort_branch(Compare compare, bool recursive);
    // A new detached copy of this node alone; null here (no copy).
    virtual Smp_Node* create_copy_node(CopyCallback callback);
    // A copy of the branch: create_copy_node, the callback with source and copy
    // (when both are non-null), then each child's branch copy appended.
    virtual Smp_Node* create_copy_branch(CopyCallback callback);
    virtual VISIBLE_3_type get_extern_visibility_3();
    virtual void set_extern_visibility_3(VISIBLE_3_type state);

    // Insertion.
    Smp_Node* add_first_child(Smp_Node* node);
    Smp_Node* add_last_child(Smp_Node* node);
    Smp_Node* add_next(Smp_Node* node);
    Smp_Node* add_prev(Smp_Node* node);
    Smp_Node* add_first_sibling(Smp_Node* node);
    Smp_Node* add_last_sibling(Smp_Node* node);
    Smp_Node* add_to_as(Smp_Node* node, ADDND_type where);
    // Detaches the given node, then add_to_as.
    Smp_Node* move_to_as(Smp_Node* node, ADDND_type where);

    // Removal.
    // Detaches the node with its branch (which stays intact below it): level 0
    // and no tree for the branch; the old tree's count follows.
    void remove_prev_next_links();
    // Deletes every child through its virtual destructor.
    void del_all_children();
    // Forgets the children without deleting them (their parent and tree become
    // null, level 0; they keep their sibling links); returns the former first
    // child.
    Smp_Node* remove_all_childs_links();

    // Navigation; null where there is nothing.
    Smp_Node* get_next();               // pre-order successor
    Smp_Node* get_prev();               // pre-order predecessor
    Smp_Node* get_next_visible();       // next row shown by a grid
    Smp_Node* get_next_parental_node(); // next sibling of this node or an ancestor
    Smp_Node* get_prev_parental_node();
    Smp_Node* get_first_sibling();
    Smp_Node* get_last_sibling();
    Smp_Node* get_last_last_child(); // the deepest last descendant (or this node)
    Smp_Node* get_main_parent();     // the topmost ancestor (or this node)
    uint32_t get_children_count();
    Smp_Node* get_child_no(unsigned int n); // 1-based
    bool has_parent(Smp_Node* node);        // whether node is a proper ancestor

    // State.
    void set_expanded(bool on);
    void set_hidden(bool on);
    void set_checked(bool on);
    void set_childless(bool on);
    bool is_expanded() const { return flags & EXPANDED; }
    bool is_hidden() const { return flags & HIDDEN; }
    bool is_checked() const { return flags & CHECKED; }
    bool is_childless() const { return flags & CHILDLESS; }
    // Expands this node and every ancestor.
    void expand();
    // Toggles expanded, except on a childless node.
    void change_state();
    // Whether every proper ancestor is expanded (true for a root).
    bool visible();
    // Clears hidden on this node and every node after it in pre-order.
    void show_all();
    void set_visible_3(VISIBLE_3_type state);
    VISIBLE_3_type get_visible_3() const { return VISIBLE_3_type(flags & VISIBILITY_MASK); }
    // Folds the children's branch states and the node's own extern state into
    // one (none, a plain state, or mixed), stores it and returns it.
    VISIBLE_3_type check_branch_visibility_3();
    // The tree-line pieces this node's row shows in the column of a level:
    // 0x01 the node's box (0x11 when it has children and is expanded); in its
    // parent's column 0x02, +0x10 when a sibling follows, +0x08 when a line comes
    // from above; further left 0x04 when a line passes through.
    unsigned int get_level_connection(unsigned short level);

    // Orders the children with a less-than predicate, keeping the order of
    // equal children; with `recursive`, every branch below too.
    void sort_branch_stable(Less less, bool recursive);

    // Enters a branch: sets level and tree of this node and (level + 1 and so
    // on) of its descendants, counting each node in the tree when there is one.
    void update_node_tree_and_level(unsigned short level, Smp_Tree* tree);

    Smp_Node* parent = nullptr;
    Smp_Node* first_child = nullptr;
    Smp_Node* last_child = nullptr;
    Smp_Node* prev = nullptr;
    Smp_Node* next = nullptr;
    Smp_Tree* tree = nullptr;
    uint16_t level = 0;
    uint8_t flags = 0;

private:
    Smp_Node* link_before(Smp_Node* node);
    Smp_Node* link_after(Smp_Node* node);
};

// A node with a user-data pointer, and copies whose callback gets a context.
class Smp_Node_Ex : public Smp_Node {
public:
    using CopyCallbackEx = void (*)(Smp_Node_Ex* source, Smp_Node_Ex* copy, void* context);

    Smp_Node_Ex() = default;
    explicit Smp_Node_Ex(void* data) : data(data) {}

    virtual Smp_Node_Ex* create_copy_node_ex(CopyCallbackEx callback, void* context);
    virtual Smp_Node_Ex* create_copy_branch_ex(CopyCallbackEx callback, void* context);

    void* data = nullptr;
};

class Smp_Tree {
public:
    Smp_Tree() = default;
    Smp_Tree(const Smp_Tree&) = delete;
    Smp_Tree& operator=(const Smp_Tree&) = delete;
    // Deletes the roots with their branches (no recounting on the way).
    virtual ~Smp_Tree();

    Smp_Node* add_root(Smp_Node* node);
    Smp_Node* add_first_root(Smp_Node* node);
    void del_all_nodes();
    Smp_Node* get_last_root();
    // The last child of the node (for null, the last root), found along the
    // sibling chain.
    Smp_Node* tree_get_last_child(Smp_Node* node);
    void show_all();
    // Sorts every root's branch (the roots keep their order).
    void sort(Smp_Node::Compare compare);
    void sort_stable(Smp_Node::Less less);

    // The count is exact while no update bracket is open.
    void begin_update();
    void end_update(); // recounts when the last bracket closes
    void calc_size();
    int32_t get_count() const { return count; }

    int32_t count = 0;
    Smp_Node* first_root = nullptr;
    int32_t update_counter = 0;
};

// Walks the proper descendants of one node in pre-order.
class Smp_Branch_Iterator {
public:
    Smp_Node* first_this(Smp_Node* node);
    Smp_Node* first_child(Smp_Node* node);
    Smp_Node* next();

    Smp_Node* current = nullptr;
    uint16_t start_level = 0;
};

// Walks a branch in pre-order, from a node itself (first_this) or from its
// first child (first_child), stepping over nodes for which is_valid_curr_node()
// is false; ends at the first node whose level is not greater than the start's
// (with `include_start_level`: less than it).
template <class T, class U = T> class Smp_Node_Iterator {
public:
    virtual ~Smp_Node_Iterator() = default;
    virtual bool is_valid_curr_node() { return true; }

    T* first_this(T* node) {
        current = node;
        if (node) start_level = node->level;
        return skip_invalid();
    }
    T* first_child(T* node) {
        current = node ? static_cast<T*>(node->first_child) : nullptr;
        if (node) start_level = node->level;
        return skip_invalid();
    }
    T* next() {
        step();
        return skip_invalid();
    }
    T* curr() const { return current; }

    T* current = nullptr;
    uint16_t start_level = 0;
    bool include_start_level = false;

private:
    void step() {
        if (!current) return;
        Smp_Node* n = current->get_next();
        const bool inside =
            n && (include_start_level ? n->level >= start_level : n->level > start_level);
        current = inside ? static_cast<T*>(n) : nullptr;
    }
    T* skip_invalid() {
        while (current && !is_valid_curr_node())
            step();
        return current;
    }
};
