#pragma once
// cpp::ObjectTree<T>: the host's object hierarchy as a tree of nodes that
// each carry a value of type T, with a breadth-first walk over the
// descendants of a node.
//
//   cpp::ObjectTree<Colour> tree(plugin_id);
//   cpp::ObjectTree<Colour>::BFS_iterator walk;
//   for (walk.beginChildren(tree.root()); !walk.end(); walk.next()) {
//       Node* node = walk.current();
//       ... visit node ...
//       walk.queueChildren(node);
//   }
//
// The tree describes the model as it was when it was built.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"

namespace cpp {

template <class T> class ObjectTree {
public:
    struct Node {
        viewer::ObjectId id = 0;
        Node* parent = nullptr; // null for the root
        Node* first_child = nullptr;
        Node* next_sibling = nullptr;
        T value{};
    };

    // Builds the tree of the whole model from the all-objects root down,
    // asking the host for the children of every object. A child that is
    // already in the tree is passed over: every object gets one node, under
    // the first parent that lists it.
    explicit ObjectTree(viewer::PluginId plugin_id);
    ObjectTree(const ObjectTree&) = delete;
    ObjectTree& operator=(const ObjectTree&) = delete;

    Node* root() { return find(root_id); }
    // The node of an object of the model; null for any other id.
    Node* find(viewer::ObjectId id) {
        const auto found = nodes.find(id);
        return found == nodes.end() ? nullptr : &found->second;
    }

    // Breadth-first over the descendants of a start node, the start node
    // excluded: its children in order, then the children of the first child,
    // of the second child and so on, level by level. Each queued entry stands
    // for a chain of siblings.
    class BFS_iterator {
    public:
        void beginChildren(Node* node) {
            start = node;
            queue.clear();
            if (!node) return;
            queue.push_back(node);
            if (node->first_child) queue.push_back(node->first_child);
            next();
        }
        // Steps the front: the start node goes; any other front moves on to
        // its next sibling and goes only when it has none.
        void next() {
            if (queue.empty()) return;
            Node*& front = queue.front();
            if (front == start || !front->next_sibling)
                queue.pop_front();
            else
                front = front->next_sibling;
        }
        bool end() const { return queue.empty(); }
        // The node being visited.
        Node* current() const { return queue.empty() ? nullptr : queue.front(); }
        // Queues the children of a visited node.
        void queueChildren(Node* node) {
            if (node && node->first_child) queue.push_back(node->first_child);
        }

        Node* start = nullptr;
        std::deque<Node*> queue;
    };

    std::map<viewer::ObjectId, Node> nodes;
    viewer::ObjectId root_id = 0;
};

template <class T> ObjectTree<T>::ObjectTree(viewer::PluginId plugin_id) {
    root_id = get_all_objects_id(plugin_id);
    nodes[root_id].id = root_id;
    std::vector<viewer::ObjectId> stack{root_id};
    while (!stack.empty()) {
        const viewer::ObjectId id = stack.back();
        stack.pop_back();
        Node& node = nodes[id];
        const std::vector<viewer::ObjectId> children =
            viewer::read_list<viewer::ObjectId>([&](viewer::ObjectId* buffer, uint32_t capacity) {
                return get_childs(plugin_id, id, buffer, capacity);
            });
        Node* last = nullptr;
        for (viewer::ObjectId child_id : children) {
            const auto [entry, added] = nodes.try_emplace(child_id);
            if (!added) continue;
            Node& child = entry->second;
            child.id = child_id;
            child.parent = &node;
            if (last)
                last->next_sibling = &child;
            else
                node.first_child = &child;
            last = &child;
            stack.push_back(child_id);
        }
    }
}

} // namespace cpp
