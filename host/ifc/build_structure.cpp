// The spatial tree: parents from decomposition, containment, openings and
// ports; cycles broken; storeys and buildings found by climbing the tree.
#include "host/ifc/attributes.h"
#include "host/ifc/model_builder.h"

namespace orvana::ifc {

namespace {

// Lower numbers win when an object is given several parents.
enum Priority : int {
    kDecomposition = 1, // IfcRelAggregates, IfcRelNests
    kContainment = 2,   // IfcRelContainedInSpatialStructure
    kVoiding = 3,       // an opening in its element
    kFilling = 4,       // a door or window in its opening
    kPort = 5,          // a port of its element
};

} // namespace

void ModelBuilder::set_parent(std::size_t child, std::size_t parent, std::size_t relation,
                              int priority) {
    if (child == npos || parent == npos) return;
    ObjectId child_id = object_id_at(child);
    ObjectId parent_id = object_id_at(parent);
    if (!child_id || !parent_id) return;
    if (child_id == parent_id) {
        warn_at(relation, "an object cannot be part of itself");
        return;
    }
    std::size_t s = slot(child_id);
    if (parent_priority_[s] != 0 && parent_priority_[s] <= priority) return;
    model_.find(child_id)->parent = parent_id;
    parent_priority_[s] = std::uint8_t(priority);
    parent_relation_[s] = relation;
}

void ModelBuilder::read_structure() {
    StepArgs& a = args_;
    // The whole and its parts.
    for (Kind kind : {Kind::Aggregates, Kind::Nests}) {
        for (std::size_t rel : records_[std::size_t(kind)]) {
            if (!parse(rel, a)) continue;
            std::size_t whole = follow(a[rel_aggregates::kRelatingObject].ref(), rel);
            for (StepValue part : a[rel_aggregates::kRelatedObjects])
                set_parent(follow(part.ref(), rel), whole, rel, kDecomposition);
        }
    }
    // Elements in a structure.
    for (std::size_t rel : records_[std::size_t(Kind::Contained)]) {
        if (!parse(rel, a)) continue;
        std::size_t structure = follow(a[rel_contained::kRelatingStructure].ref(), rel);
        for (StepValue element : a[rel_contained::kRelatedElements])
            set_parent(follow(element.ref(), rel), structure, rel, kContainment);
    }
    // An element and its opening.
    for (std::size_t rel : records_[std::size_t(Kind::Voids)]) {
        if (!parse(rel, a)) continue;
        set_parent(follow(a[rel_voids::kRelatedOpeningElement].ref(), rel),
                   follow(a[rel_voids::kRelatingBuildingElement].ref(), rel), rel, kVoiding);
    }
    // An opening and the element that fills it.
    for (std::size_t rel : records_[std::size_t(Kind::Fills)]) {
        if (!parse(rel, a)) continue;
        set_parent(follow(a[rel_fills::kRelatedBuildingElement].ref(), rel),
                   follow(a[rel_fills::kRelatingOpeningElement].ref(), rel), rel, kFilling);
    }
    // A port of an element.
    for (std::size_t rel : records_[std::size_t(Kind::PortToElement)]) {
        if (!parse(rel, a)) continue;
        set_parent(follow(a[rel_port::kRelatingPort].ref(), rel),
                   follow(a[rel_port::kRelatedElement].ref(), rel), rel, kPort);
    }
    break_cycles();
    place_orphans();
    resolve_storeys();
}

// A chain of parents that comes back to where it started is cut where it
// closes, and the relationship that closed it is reported.
void ModelBuilder::break_cycles() {
    std::size_t count = record_of_.size();
    std::vector<std::uint8_t> state(count, 0); // 0 new, 1 on the current path, 2 done
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < count; ++start) {
        if (state[start]) continue;
        path.clear();
        std::size_t at = start;
        for (;;) {
            state[at] = 1;
            path.push_back(at);
            ObjectId parent = model_.find(first_id_ + at)->parent;
            if (parent < first_id_ || slot(parent) >= count) break;
            std::size_t next = slot(parent);
            if (state[next] == 2) break;
            if (state[next] == 1) {
                // `at` closes the cycle: cut its link.
                model_.find(first_id_ + at)->parent = model::kNoObject;
                parent_priority_[at] = 0;
                if (parent_relation_[at] != npos) {
                    warn_at(parent_relation_[at],
                            "this relationship would make a cycle in the spatial "
                            "tree; it is ignored");
                }
                break;
            }
            at = next;
        }
        for (std::size_t s : path)
            state[s] = 2;
    }
}

// Objects without a parent hang below their file's project; projects below
// the root.
void ModelBuilder::place_orphans() {
    for (std::size_t s = 0; s < record_of_.size(); ++s) {
        model::Object& object = *model_.find(first_id_ + s);
        if (object.kind == model::ObjectKind::ProjectInformation) {
            if (object.id == project_ || object.parent == model::kNoObject)
                object.parent = model::kAllObjectsId;
            continue;
        }
        if (object.parent == model::kNoObject) {
            object.parent = project_ ? project_ : model::kAllObjectsId;
        }
    }
    // The file's project may have been given a parent by a faulty file.
    if (project_) model_.find(project_)->parent = model::kAllObjectsId;
}

// The storey and building of an object are the nearest storey and building
// above it in the tree.
void ModelBuilder::resolve_storeys() {
    std::size_t count = record_of_.size();
    std::vector<std::uint8_t> done(count, 0);
    std::vector<std::size_t> chain;
    auto role = [&](ObjectId id) -> EntityRole {
        std::size_t s = slot(id);
        auto type = file_.record(record_of_[s]).type;
        return entity_of_type_[type] ? entity_of_type_[type]->role : EntityRole::Element;
    };
    for (std::size_t start = 0; start < count; ++start) {
        chain.clear();
        std::size_t at = start;
        // Climb to an object already resolved or to the top of this file's tree.
        while (!done[at] && chain.size() <= count) {
            chain.push_back(at);
            ObjectId parent = model_.find(first_id_ + at)->parent;
            if (parent < first_id_ || slot(parent) >= count) break;
            at = slot(parent);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            model::Object& object = *model_.find(first_id_ + *it);
            done[*it] = 1;
            ObjectId parent = object.parent;
            if (parent < first_id_ || slot(parent) >= count) continue;
            const model::Object& above = *model_.find(parent);
            EntityRole parent_role = role(parent);
            object.storey = parent_role == EntityRole::Storey ? parent : above.storey;
            object.building = parent_role == EntityRole::Building ? parent : above.building;
        }
    }
}

} // namespace orvana::ifc
