/*
 * Keeps a forest of classifications and references and walks the part of it that belongs to one
 * object. begin clears the old marks, marks the nodes of the object's references with their
 * ancestors, and creates what is missing from the host's answers; next then goes through the tree
 * and stops only at marked nodes. The map finds nodes by handle, but the roots own them, so a node
 * must be in a tree before it enters the map.
 */
#include "plugin_sdk/classification_iterator.h"

#include <unordered_set>
#include <vector>

#include "plugin_sdk/viewer.h"
#include "plugin_sdk/viewer_lists.h"

namespace classification {

namespace {

using NodeType = Iterator::NodeType;

NodeType* as_node(Smp_Node* node) {
    return static_cast<NodeType*>(node);
}

} // namespace

Iterator::~Iterator() {
    while (first_root) {
        // The link to the next root is read first, because it goes with the deleted node.
        NodeType* next_root = as_node(first_root->next);
        delete first_root; // with its branch
        first_root = next_root;
    }
}

void Iterator::add_root(NodeType* node) {
    if (first_root)
        first_root->add_last_sibling(node);
    else
        first_root = node;
}

void Iterator::MarkNode(NodeType* node) {
    for (Smp_Node* n = node; n; n = n->parent) {
        NodeType* typed = as_node(n);
        // A marked ancestor ends the climb, since whatever is above it was marked along with it.
        // The start node is exempt from the test: place may pass one whose mark is already set.
        if (typed != node && typed->value.mark) break;
        typed->value.mark = 1;
    }
}

void Iterator::place(NodeType* node) {
    std::vector<NodeType*> chain{node}; // bottom up; they enter the map once attached
    NodeType* top = node;
    viewer::Handle key = node->value.data.reference.parent;
    // The new node's own handle counts as climbed, so a reference that names itself as parent is
    // recognised at the first step.
    std::unordered_set<viewer::Handle> climbed{node->value.data.reference.handle};
    // Each round resolves one parent handle. If reference 7 has parent 5, and 5 has parent 3, a
    // classification, the rounds add 5 and then 3, and 3 becomes a root. If 5 is in the map
    // already, 7 is hung below it and the climb ends in the first round.
    for (;;) {
        if (const auto known = nodes.find(key); known != nodes.end()) {
            known->second->add_last_child(top);
            MarkNode(known->second);
            break;
        }
        auto* parent = new NodeType;
        parent->add_last_child(top);
        ClassificationReferenceData& data = parent->value;
        data.mark = 1;
        // A parent chain that runs in a circle leads nowhere, like one that
        // ends in a handle the host does not know.
        if (climbed.insert(key).second &&
            get_classification_reference_data(plugin_id, key, &data.data.reference)) {
            chain.push_back(parent);
            top = parent;
            key = data.data.reference.parent;
            continue;
        }
        // The union was just offered to the host as a reference, so it is emptied before it is
        // filled as a classification.
        data.data = {};
        if (get_classification_data(plugin_id, key, &data.data.classification)) {
            data.classification = true;
            chain.push_back(parent);
            add_root(parent);
            // The classification enters the map under the handle it was asked by; the loop at the
            // end leaves it out because its union holds no reference to take a handle from.
            nodes[key] = parent;
            break;
        }
        // None of these nodes is in the map yet, so no entry is left pointing at freed memory. The
        // reference is simply absent from the walk.
        delete parent; // with the chain below it
        return;
    }
    for (NodeType* placed : chain)
        if (!placed->value.classification) nodes[placed->value.data.reference.handle] = placed;
}

void Iterator::GetReferences() {
    for (auto& [handle, node] : nodes)
        node->value.mark = 0;
    const std::vector<viewer::ClassificationReference> references =
        viewer::read_list<viewer::ClassificationReference>(
            [&](viewer::ClassificationReference* buffer, uint32_t capacity) {
                return get_object_classification_references(plugin_id, object_id, buffer, capacity);
            });
    for (const viewer::ClassificationReference& reference : references) {
        // A handle listed twice, or placed before as the ancestor of another reference, is found
        // here and only needs its mark.
        if (const auto known = nodes.find(reference.handle); known != nodes.end()) {
            MarkNode(known->second);
            continue;
        }
        auto* node = new NodeType;
        node->value.mark = 1;
        node->value.data.reference = reference;
        place(node);
    }
}

void Iterator::begin(viewer::ObjectId id) {
    object_id = id;
    current_classification = nullptr;
    GetReferences();
    current = first_root;
    if (current && current->value.classification) current_classification = current;
    // The first root may belong to earlier objects only; next then moves on to the first marked
    // node, or to the end if there is none.
    if (current && !current->value.mark) next();
}

NodeType* Iterator::next() {
    if (!current) return nullptr;
    do {
        current = as_node(current->get_next());
    } while (current && !current->value.mark);
    // At the end current is null, and current_classification keeps its last value.
    if (current && current->value.classification) current_classification = current;
    return current;
}

const viewer::Classification* Iterator::AsClassification() const {
    return current && current->value.classification ? &current->value.data.classification : nullptr;
}

const viewer::ClassificationReference* Iterator::AsReference() const {
    return current && !current->value.classification ? &current->value.data.reference : nullptr;
}

void Iterator::updateLastClassification() {
    if (current && current->value.classification) current_classification = current;
}

} // namespace classification
