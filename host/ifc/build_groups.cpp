// Layers (presentation layer assignments reached through an object's shape
// representations) and systems, groups and zones (IfcRelAssignsToGroup,
// groups nested in groups included).
#include <algorithm>
#include <unordered_set>

#include "host/ifc/attributes.h"
#include "host/ifc/model_builder.h"

namespace orvana::ifc {

namespace {

using model::GroupingKind;

// Fills the model's groupings and ties them to objects in both directions. Layers are found by
// going from an object's shape to its representations, their items and mapped geometry, and
// looking up each record in a table of layer assignments. Groups are created first, then their
// direct members are collected from the relations, and a walk through the nested groups gives each
// group its full list of objects. The table here maps entity names to the kind of grouping, which
// later decides whether an object lists the handle under systems, zones or groups.
const GroupEntity kGroups[] = {
    {"IfcZone", GroupingKind::Zone},
    {"IfcSystem", GroupingKind::System},
    {"IfcDistributionSystem", GroupingKind::System},
    {"IfcDistributionCircuit", GroupingKind::System},
    {"IfcBuildingSystem", GroupingKind::System},
    {"IfcBuiltSystem", GroupingKind::System},
    {"IfcElectricalCircuit", GroupingKind::System},
    {"IfcStructuralAnalysisModel", GroupingKind::System},
    {"IfcGroup", GroupingKind::Group},
    {"IfcAsset", GroupingKind::Group},
    {"IfcInventory", GroupingKind::Group},
    {"IfcStructuralLoadGroup", GroupingKind::Group},
    {"IfcStructuralLoadCase", GroupingKind::Group},
    {"IfcStructuralResultGroup", GroupingKind::Group},
};

// Only the first argument is folded, and only its ASCII letters, so the second must already be in
// upper case: "IfcZone" matches "IFCZONE" but not "IfcZone".
bool equals_upper(std::string_view readable, std::string_view upper) {
    if (readable.size() != upper.size()) return false;
    for (std::size_t i = 0; i < readable.size(); ++i) {
        char c = readable[i];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        if (c != upper[i]) return false;
    }
    return true;
}

} // namespace

// Gives null for a name that isn't in the table. The result points into the static table, so it
// may be kept.
const GroupEntity* group_entity(std::string_view upper_name) {
    for (const GroupEntity& g : kGroups) {
        if (equals_upper(g.name, upper_name)) return &g;
    }
    return nullptr;
}

// Works in three passes: the assignments fill layers_of, each object's shape is looked up in it,
// and the layers then collect their objects from what the objects were given. An object thus
// counts as a member of a layer as soon as one part of its shape is assigned to it.
void ModelBuilder::read_layers() {
    // Layer handles by the record they are assigned to.
    std::unordered_map<std::size_t, std::vector<model::Handle>> layers_of;
    StepArgs a;
    for (std::size_t record : records_[std::size_t(Kind::LayerAssignment)]) {
        model::Grouping& layer = model_.add_grouping(GroupingKind::Layer);
        layer.file = file_index_;
        layer.entity = type_name(record) == "IFCPRESENTATIONLAYERWITHSTYLE"
                           ? "IfcPresentationLayerWithStyle"
                           : "IfcPresentationLayerAssignment";
        if (!parse(record, a)) continue;
        layer.name = intern_text(a[presentation_layer_assignment::kName]);
        layer.description = store_text(a[presentation_layer_assignment::kDescription]);
        model::Handle handle = layer.handle;
        for (StepValue ref : a[presentation_layer_assignment::kAssignedItems]) {
            std::size_t item = follow(ref.ref(), record);
            if (item == npos) continue;
            auto& list = layers_of[item];
            // A layer that lists the same item twice is entered once.
            if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
        }
    }
    // Without an assigned item no object can have a layer, so the shapes needn't be looked at. The
    // layers added above stay in the model, without objects.
    if (layers_of.empty()) return;

    // The layers of a shape representation: its own, its items' and, for
    // mapped geometry, those of the representation it maps. Shapes and
    // representations shared by many objects are looked at once.
    const std::uint32_t mapped_item = file_.type_index("IFCMAPPEDITEM");
    // Both caches are keyed by record. Adding entries to an unordered_map doesn't move the
    // existing ones, so the references handed out by representation_layers stay valid while more
    // are cached.
    std::unordered_map<std::size_t, std::vector<model::Handle>> of_representation, of_shape;
    auto add = [&](std::vector<model::Handle>& out, std::size_t record) {
        auto it = layers_of.find(record);
        if (it != layers_of.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    };
    auto unique = [](std::vector<model::Handle>& list) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    };
    // One argument buffer for each level: the items of a representation are still being iterated
    // while mapped items and their maps are parsed into the other two.
    StepArgs shape, representation, mapped, map;
    auto representation_layers = [&](std::size_t rep) -> const std::vector<model::Handle>& {
        auto cached = of_representation.find(rep);
        if (cached != of_representation.end()) return cached->second;
        std::vector<model::Handle> out;
        add(out, rep);
        if (parse(rep, representation)) {
            for (StepValue item_ref : representation[shape_representation::kItems]) {
                std::size_t item = file_.find(item_ref.ref());
                if (item == npos) continue;
                add(out, item);
                // Only mapped items lead further. The name before :: below is looked up as a
                // namespace or type, so the local variable mapped_item doesn't hide it.
                if (file_.record(item).type != mapped_item || !parse(item, mapped)) continue;
                std::size_t source = file_.find(mapped[mapped_item::kMappingSource].ref());
                if (source == npos || !parse(source, map)) continue;
                std::size_t target =
                    file_.find(map[representation_map::kMappedRepresentation].ref());
                // Adds the layers assigned to the mapped representation itself; its items are not
                // searched.
                if (target != npos) add(out, target);
            }
        }
        unique(out);
        return of_representation.emplace(rep, std::move(out)).first->second;
    };
    for (std::size_t s = 0; s < record_of_.size(); ++s) {
        // Zero means that the object has no reference to a shape.
        if (!representation_of_[s]) continue;
        std::size_t definition = follow(representation_of_[s], record_of_[s]);
        if (definition == npos) continue;
        auto cached = of_shape.find(definition);
        if (cached == of_shape.end()) {
            std::vector<model::Handle> found;
            if (parse(definition, shape)) {
                std::vector<std::size_t> reps;
                for (StepValue rep_ref : shape[product_definition_shape::kRepresentations])
                    reps.push_back(follow(rep_ref.ref(), definition));
                for (std::size_t rep : reps) {
                    if (rep == npos) continue;
                    const auto& layers = representation_layers(rep);
                    found.insert(found.end(), layers.begin(), layers.end());
                }
            }
            unique(found);
            // An empty result is cached as well, so a shape without layers isn't searched again
            // for the next object that shares it.
            cached = of_shape.emplace(definition, std::move(found)).first;
        }
        if (!cached->second.empty() && spend(cached->second.size())) {
            model_.find(first_id_ + s)->layers = cached->second;
        }
    }
    // Members of each layer, in model order.
    for (std::size_t s = 0; s < record_of_.size(); ++s) {
        // Built from object.layers and not from the search, so an object whose layers were refused
        // by the budget is missing on both sides.
        model::Object& object = *model_.find(first_id_ + s);
        for (model::Handle handle : object.layers) {
            model_.grouping(handle)->objects.push_back(object.id);
        }
    }
}

// Creates the groups, sorts the related members into objects and nested groups, and then walks
// down from each group to gather what it holds. Nested membership is flattened: an object in a
// circuit that belongs to a system is listed by both, and lists both handles itself.
void ModelBuilder::read_groups() {
    std::unordered_map<std::size_t, model::Handle> handle_of;
    StepArgs a;
    auto add_group = [&](std::size_t record, GroupingKind kind, std::string_view entity) {
        model::Grouping& group = model_.add_grouping(kind);
        group.file = file_index_;
        group.entity = entity;
        if (parse(record, a)) {
            group.guid = store_text(a[root::kGlobalId]);
            group.name = intern_text(a[root::kName]);
            group.description = store_text(a[root::kDescription]);
        }
        handle_of.emplace(record, group.handle);
        return group.handle;
    };
    for (std::size_t record : records_[std::size_t(Kind::Group)]) {
        const GroupEntity* entity = group_entity(type_name(record));
        // The entry is used without a null check, so the types that kind_of counts as Kind::Group
        // must be in kGroups.
        add_group(record, entity->kind, entity->name);
    }

    // Direct members: objects and nested groups.
    std::unordered_map<model::Handle, std::vector<ObjectId>> objects;
    std::unordered_map<model::Handle, std::vector<model::Handle>> nested;
    // Kept apart from a, which add_group overwrites: a group may be added below while the related
    // objects of rel are still to be read.
    StepArgs rel;
    for (std::size_t record : records_[std::size_t(Kind::AssignsToGroup)]) {
        if (!parse(record, rel)) continue;
        std::size_t group_record = follow(rel[rel_assigns_to_group::kRelatingGroup].ref(), record);
        if (group_record == npos) continue;
        auto known = handle_of.find(group_record);
        model::Handle handle;
        if (known != handle_of.end()) {
            handle = known->second;
        } else {
            // A record of a kind known for something else is refused. One of no known kind is
            // taken as a plain group, and the warning comes once for each entity type.
            if (kind_of(group_record) != Kind::None) {
                warn_at(record, "the group of an IfcRelAssignsToGroup is not a group");
                continue;
            }
            std::uint32_t type = file_.record(group_record).type;
            if (!reported_type_[type]) {
                reported_type_[type] = true;
                warn_at(group_record, "unknown group type " + std::string(file_.type_name(type)) +
                                          " taken as a group");
            }
            handle = add_group(group_record, GroupingKind::Group,
                               model_.texts().intern(type_name(group_record)));
        }
        for (StepValue ref : rel[rel_assigns_to_group::kRelatedObjects]) {
            std::size_t member = follow(ref.ref(), record);
            if (member == npos) continue;
            if (ObjectId id = object_id_at(member)) {
                objects[handle].push_back(id);
            } else if (auto group = handle_of.find(member); group != handle_of.end()) {
                // A group that lists itself as a member is ignored.
                if (group->second != handle) nested[handle].push_back(group->second);
            }
        }
    }
    if (objects.empty()) return;

    // Each group holds its own objects and those of the groups nested in it.
    std::vector<model::Handle> order;
    for (const auto& [record, handle] : handle_of)
        order.push_back(handle);
    // The order of an unordered_map is unspecified. Sorting fixes the order in which groups draw
    // on the budget and in which their handles reach the objects.
    std::sort(order.begin(), order.end());
    std::vector<ObjectId> members;
    std::vector<model::Handle> stack;
    std::unordered_set<model::Handle> seen;
    for (model::Handle handle : order) {
        members.clear();
        seen.clear();
        stack.assign(1, handle);
        // seen ends the walk on cycles and keeps shared groups from counting twice: if 1 holds 2
        // and 3 and both hold 4, the objects of 4 are added once.
        seen.insert(handle);
        bool complete = true;
        while (!stack.empty()) {
            model::Handle g = stack.back();
            stack.pop_back();
            if (auto it = objects.find(g); it != objects.end()) {
                // The group itself comes off the stack first, so its own members are in before a
                // nested group is weighed. With a budget of 100, 90 own members and 20 nested
                // ones, 110 is too many and the group keeps its 90.
                if (g != handle && members.size() + it->second.size() > budget_) {
                    complete = false; // too many: only the group's own members
                    break;
                }
                members.insert(members.end(), it->second.begin(), it->second.end());
            }
            if (auto it = nested.find(g); it != nested.end()) {
                for (model::Handle inner : it->second) {
                    if (seen.insert(inner).second) stack.push_back(inner);
                }
            }
        }
        if (!complete) {
            spend(budget_ + 1); // reports it
            members.clear();
            if (auto it = objects.find(handle); it != objects.end()) members = it->second;
        }
        std::sort(members.begin(), members.end());
        // An object may be in a group and again in one nested in it; unique needs the sorted order
        // to find such repeats.
        members.erase(std::unique(members.begin(), members.end()), members.end());
        if (complete) spend(members.size());
        model::Grouping& group = *model_.grouping(handle);
        group.objects = members;
        for (ObjectId id : members) {
            model::Object& object = *model_.find(id);
            // The kind is that of the group being filled, not of the nested group through which
            // the object was reached.
            switch (group.kind) {
            case GroupingKind::System:
                object.systems.push_back(handle);
                break;
            case GroupingKind::Zone:
                object.zones.push_back(handle);
                break;
            default:
                object.groups.push_back(handle);
                break;
            }
        }
    }
}

} // namespace orvana::ifc
