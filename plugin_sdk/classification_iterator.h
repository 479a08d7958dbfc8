#pragma once
// classification::Iterator: the classification references of one object,
// walked as a forest with each classification above its references, parents
// above children as the host's parent handles link them.
//
//   classification::Iterator walk(plugin_id);
//   for (walk.begin(object); !walk.end(); walk.next())
//       if (const viewer::ClassificationReference* reference = walk.AsReference())
//           ... reference->identification, walk.current_classification ...
//
// A walk yields, for each classification the object's references lead to,
// the classification and then its references below it in pre-order. Nodes
// stay in the forest across walks: a classification or reference met again
// for another object is reused, and the host is asked about it only once.
#include <cstdint>
#include <unordered_map>

#include "base/smp_tree.h"
#include "plugin_sdk/viewer_types.h"

namespace classification {

template <class T> class Node : public Smp_Node {
public:
    T value;
};

class Iterator {
public:
    struct ClassificationReferenceData {
        bool classification = false; // a classification; otherwise a reference
        int32_t mark = 0;            // 1: the node belongs to the current walk
        union {
            viewer::ClassificationReference reference;
            viewer::Classification classification;
            unsigned char bytes[64];
        } data{};
    };
    using NodeType = Node<ClassificationReferenceData>;

    explicit Iterator(viewer::PluginId plugin_id) : plugin_id(plugin_id) {}
    ~Iterator();
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    void setPluginId(viewer::PluginId id) { plugin_id = id; }

    // Starts a walk over the object's references and positions on its first
    // node.
    void begin(viewer::ObjectId id);
    // The next node of the walk (null at the end); a classification passed
    // becomes the current classification.
    NodeType* next();
    bool end() const { return current == nullptr; }
    // The current node's record as a classification or as a reference; null
    // when the node is of the other kind (or at the end).
    const viewer::Classification* AsClassification() const;
    const viewer::ClassificationReference* AsReference() const;
    // Makes the current node the current classification when it is one.
    void updateLastClassification();
    // Marks the node and its ancestors, up to the first one already marked.
    static void MarkNode(NodeType* node);
    // Reads the object's references and marks their nodes, adding the nodes
    // (and their ancestors, asked from the host) that are new.
    void GetReferences();

    viewer::PluginId plugin_id;
    viewer::ObjectId object_id = 0;
    NodeType* first_root = nullptr;
    NodeType* current = nullptr;
    NodeType* current_classification = nullptr;
    std::unordered_map<viewer::Handle, NodeType*> nodes;

private:
    void add_root(NodeType* node);
    // Places a new reference node: climbs its parent handles until one is
    // known or is a classification; false (and the chain freed) when the
    // chain leads nowhere.
    void place(NodeType* node);
};

} // namespace classification
